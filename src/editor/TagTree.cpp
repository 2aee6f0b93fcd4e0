// The tag-tree builder: a scanner per document kind that reads logical lines in order and
// carries across them what is still open (a comment, a server section, a script, a tag).
#include "editor/TagTree.h"

#include "editor/CharClasses.h"
#include "textbuf/QXUnicodeStrings.h"

#include <algorithm>
#include <array>

namespace zelvo {
namespace {

constexpr std::size_t npos = std::u16string_view::npos;

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool StartsNoCase(std::u16string_view s, std::u16string_view prefix)
{
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char16_t a, char16_t b) { return Lower(a) == Lower(b); });
}

std::size_t FindNoCase(std::u16string_view s, std::u16string_view what, std::size_t from)
{
    for (std::size_t i = s.find(what[0], from); i != npos; i = s.find(what[0], i + 1))
        if (StartsNoCase(s.substr(i), what))
            return i;
    // The first character in the other case.
    const char16_t other = what[0] >= u'a' && what[0] <= u'z' ? static_cast<char16_t>(what[0] - 32) : what[0];
    if (other == what[0])
        return npos;
    for (std::size_t i = s.find(other, from); i != npos; i = s.find(other, i + 1))
        if (StartsNoCase(s.substr(i), what))
            return i;
    return npos;
}

bool EndsName(char16_t c)
{
    return IsSpaceOrTab(c) || c == u'/' || c == u'>' || c == u'<';
}

bool IsQuote(char16_t c)
{
    return c == u'"' || c == u'\'';
}

// Where a tag that starts at its name (from) ends on the line: at a ">" or "<" outside its
// quoted values, or at the line's end (Open then names the value's quote still open, or 0).
// A quote opens a value only right after "=" (blanks between): a quote elsewhere, as in an
// unquoted value, is text.
struct TagEnd {
    std::size_t at = npos;                                  // the ">" or "<"; npos: not on this line
    char16_t open = 0;                                      // the value's quote open at the line's end
    std::size_t firstQuote = npos, firstDoubleQuote = npos; // value quotes, opening
    std::size_t firstQuoteEnd = npos, firstDoubleQuoteEnd = npos;
};

// Goes on with a tag from position from, quote q open (0 none).
TagEnd FindTagEnd(std::u16string_view line, std::size_t from, char16_t q)
{
    TagEnd e;
    std::size_t opened = npos;
    bool afterEquals = false;
    for (std::size_t i = from; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (q) {
            if (c == q) {
                if (opened == e.firstQuote && e.firstQuoteEnd == npos)
                    e.firstQuoteEnd = i;
                if (opened == e.firstDoubleQuote && e.firstDoubleQuoteEnd == npos)
                    e.firstDoubleQuoteEnd = i;
                q = 0;
            }
            continue;
        }
        if (c == u'>' || c == u'<') {
            e.at = i;
            return e;
        }
        if (IsQuote(c) && afterEquals) {
            q = c;
            opened = i;
            if (e.firstQuote == npos)
                e.firstQuote = i;
            if (c == u'"' && e.firstDoubleQuote == npos)
                e.firstDoubleQuote = i;
            afterEquals = false;
            continue;
        }
        if (c == u'=')
            afterEquals = true;
        else if (!IsSpaceOrTab(c))
            afterEquals = false;
    }
    e.open = q;
    return e;
}

class Builder {
public:
    Builder(TagTreeKind kind, TagTreeRows& rows, TElWideStringList& list)
        : kind_(kind), rows_(rows), list_(list)
    {
    }

    // Scans the logical line from row; returns the row's tag id.
    int Scan(std::u16string_view line, int row)
    {
        id_ = 0;
        row_ = row;
        switch (kind_) {
        case TagTreeKind::Html:
        case TagTreeKind::Xml:
            ScanMarkup(line);
            break;
        case TagTreeKind::Json:
            ScanJson(line);
            break;
        }
        return id_;
    }

private:
    enum class Open { None, Comment, CData, Section, Script, Tag };

    void Add(std::u16string_view text)
    {
        entry_.assign(path_);
        entry_.append(text);
        list_.Add(entry_);
        id_ = list_.Count();
    }
    void Deeper() { path_.push_back(u'\t'); }
    void Shallower()
    {
        if (!path_.empty())
            path_.pop_back();
    }

    // --- pages and XML -------------------------------------------------------------------

    // One scan for both: comments and closing tags alike; a page passes its server sections,
    // scripts and styles, an XML document follows a tag over several lines.
    void ScanMarkup(std::u16string_view line)
    {
        const bool html = kind_ == TagTreeKind::Html;
        for (std::size_t i = 0; i < line.size();) {
            if (open_ != Open::None) {
                if (!Closes(line, i))
                    return;
                continue;
            }
            const std::size_t p = line.find(u'<', i);
            if (p == npos)
                return;
            const std::u16string_view rest = line.substr(p);
            if (rest.starts_with(u"<!--")) {
                open_ = Open::Comment;
                i = p + 4;
            } else if (rest.starts_with(u"<![CDATA[")) {
                // Character data: its "<" and ">" are text up to "]]>".
                open_ = Open::CData;
                i = p + 9;
            } else if (html && (rest.starts_with(u"<?") || rest.starts_with(u"<%"))) {
                open_ = Open::Section;
                mark_ = rest[1];
                i = p + 2;
            } else if (html && (StartsNoCase(rest, u"<script") || StartsNoCase(rest, u"<style"))) {
                open_ = Open::Script;
                const bool script = StartsNoCase(rest, u"<script");
                closer_ = script ? u"</script" : u"</style";
                i = p + (script ? 7 : 6); // past "<script" or "<style"
            } else if (rest.starts_with(u"</")) {
                if (!html || !KeepsDepthWhenClosed(rest.substr(1)))
                    Shallower();
                i = p + 2;
            } else {
                i = html ? HtmlTag(line, p) : XmlTag(line, p);
            }
        }
    }

    // Goes on with what is open from i: true with i past its end, false when the line ends
    // first.
    bool Closes(std::u16string_view line, std::size_t& i)
    {
        std::size_t p = npos, past = 0;
        switch (open_) {
        case Open::Comment:
            p = line.find(u"-->", i);
            past = 3;
            break;
        case Open::CData:
            p = line.find(u"]]>", i);
            past = 3;
            break;
        case Open::Section:
            p = SectionEnd(line, i);
            past = 2;
            break;
        case Open::Script:
            // Closed in either case: a page that writes "<SCRIPT>" closes it so too.
            p = FindNoCase(line, closer_, i);
            past = closer_.size();
            break;
        case Open::Tag:
            return TagCloses(line, i);
        case Open::None:
            return true;
        }
        if (p == npos)
            return false;
        open_ = Open::None;
        i = p + past;
        return true;
    }

    // An XML tag begun on an earlier line: its ">" outside quoted values ends it.
    bool TagCloses(std::u16string_view line, std::size_t& i)
    {
        const TagEnd end = FindTagEnd(line, i, quote_);
        quote_ = end.open;
        if (end.at == npos)
            return false;
        open_ = Open::None;
        quote_ = 0;
        if (line[end.at] == u'<') {
            i = end.at; // another tag begins before this one ended: it stays as it is
            return true;
        }
        if ((end.at > 0 && line[end.at - 1] == u'/') || bang_)
            Shallower();
        i = end.at + 1;
        return true;
    }

    // The first mark_ + ">" from i on that the document's state lets end the section.
    std::size_t SectionEnd(std::u16string_view line, std::size_t i)
    {
        for (std::size_t p = line.find(mark_, i); p != npos && p + 1 < line.size();
             p = line.find(mark_, p + 1))
            if (line[p + 1] == u'>' && rows_.SectionEndCounts(row_, static_cast<int>(p) + 1, mark_ == u'?'))
                return p;
        return npos;
    }

    // Elements a page never closes, and colgroup, frameset and the like, which begin as they
    // do: their tags take no depth.
    static bool IsVoid(std::u16string_view text)
    {
        static constexpr std::array<std::u16string_view, 13> kNames = {
            u"br",    u"meta",  u"hr",   u"area",  u"base", u"basefont", u"col",
            u"frame", u"input", u"link", u"param", u"img",  u"wbr"};
        return std::any_of(kNames.begin(), kNames.end(),
                           [text](std::u16string_view name) { return StartsNoCase(text, name); });
    }
    // The closing tags that give no depth back ("</br>" is not among them: it does).
    static bool KeepsDepthWhenClosed(std::u16string_view fromSlash)
    {
        static constexpr std::array<std::u16string_view, 11> kNames = {
            u"/meta", u"/hr",    u"/img",   u"/area", u"/base", u"/basefont",
            u"/col",  u"/frame", u"/input", u"/link", u"/param"};
        return std::any_of(kNames.begin(), kNames.end(),
                           [fromSlash](std::u16string_view name) { return StartsNoCase(fromSlash, name); });
    }

    // An opening tag whose "<" is at p: where its name begins and ends, and where it ends.
    struct OpeningTag {
        std::size_t name, nameEnd;
        TagEnd end;
        bool bang; // it starts with "!" or "?"
    };
    static OpeningTag Opening(std::u16string_view line, std::size_t p)
    {
        OpeningTag t;
        t.name = p + 1;
        t.nameEnd = t.name;
        while (t.nameEnd < line.size() && !EndsName(line[t.nameEnd]))
            ++t.nameEnd;
        t.end = FindTagEnd(line, t.nameEnd, 0);
        t.bang = t.name < line.size() && (line[t.name] == u'!' || line[t.name] == u'?');
        return t;
    }

    // A page's opening tag at p; returns where the search for the next "<" goes on.
    std::size_t HtmlTag(std::u16string_view line, std::size_t p)
    {
        const std::size_t n = line.size();
        const OpeningTag t = Opening(line, p);
        const std::size_t tagEnd = t.end.at == npos ? n : t.end.at;
        std::u16string_view text;
        std::size_t next;
        if (t.nameEnd < tagEnd) {
            if (t.end.firstQuote != npos) {
                // From the name to the first value's closing quote, or to the line's end.
                const std::size_t last = t.end.firstQuoteEnd == npos ? n - 1 : t.end.firstQuoteEnd;
                text = line.substr(t.name, last + 1 - t.name);
                next = last + 1;
            } else {
                text = line.substr(t.name, t.nameEnd - t.name);
                next = t.nameEnd;
            }
        } else {
            text = line.substr(t.name, tagEnd - t.name);
            next = tagEnd;
        }
        if (!text.empty()) {
            Add(text);
            Deeper();
            if (IsVoid(text) || (tagEnd > t.name && line[tagEnd - 1] == u'/') || t.bang)
                Shallower();
        }
        return std::max(next, p + 1);
    }

    // An XML document's opening tag at p; returns where the search for the next "<" goes on.
    std::size_t XmlTag(std::u16string_view line, std::size_t p)
    {
        const std::size_t n = line.size();
        const OpeningTag t = Opening(line, p);
        if (t.end.at == npos) {
            // A value left open on the line, or a "<" that ends it: no entry, nothing more of
            // the line.
            if (t.end.open || t.name >= n)
                return n;
            // The tag goes on on the next lines; the depth it takes is settled at its ">".
            Add(line.substr(t.name));
            Deeper();
            open_ = Open::Tag;
            quote_ = 0;
            bang_ = t.bang;
            return n;
        }
        if (line[t.end.at] == u'<')
            return t.end.at; // ended by another tag: no entry
        std::u16string_view text;
        if (t.nameEnd < t.end.at) {
            if (t.end.firstDoubleQuote != npos) {
                text = line.substr(t.name, t.end.firstDoubleQuoteEnd + 1 - t.name);
            } else {
                text = line.substr(t.name, t.end.at - t.name);
                if (text.ends_with(u'/'))
                    text.remove_suffix(1);
            }
        } else {
            text = line.substr(t.name, t.nameEnd - t.name);
        }
        if (!text.empty()) {
            Add(text);
            Deeper();
            if (line[t.end.at - 1] == u'/' || t.bang)
                Shallower();
        }
        return t.end.at + 1;
    }

    // --- JSON ----------------------------------------------------------------------------

    // A quote ends a string when an even number of backslashes stands before it.
    static bool Escaped(std::u16string_view line, std::size_t at)
    {
        std::size_t k = at;
        while (k > 0 && line[k - 1] == u'\\')
            --k;
        return (at - k) % 2 == 1;
    }
    // The quote closing the string opened at i, or npos.
    static std::size_t StringEnd(std::u16string_view line, std::size_t i)
    {
        for (std::size_t p = line.find(u'"', i + 1); p != npos; p = line.find(u'"', p + 1))
            if (!Escaped(line, p))
                return p;
        return npos;
    }
    static bool EndsValue(char16_t c) { return IsSpaceOrTab(c) || c == u',' || c == u']' || c == u'}'; }
    static bool IsBracket(char16_t c)
    {
        return c == u',' || c == u'[' || c == u']' || c == u'{' || c == u'}';
    }
    // A key's opening quote stands at the line's start or after a blank, ",", "[" or "{".
    static bool OpensKey(std::u16string_view line, std::size_t q)
    {
        if (q == 0)
            return true;
        const char16_t c = line[q - 1];
        return IsSpaceOrTab(c) || c == u',' || c == u'[' || c == u'{';
    }
    // The nearest quote before position to that may open a key, or npos.
    static std::size_t KeyOpening(std::u16string_view line, std::size_t to)
    {
        for (std::size_t q = to; q-- > 0;)
            if (line[q] == u'"' && OpensKey(line, q))
                return q;
        return npos;
    }

    // The key of the object or array whose bracket is at b: "name : ", the text before an
    // "=" and a blank, or nothing.
    static std::u16string KeyBefore(std::u16string_view line, std::size_t b)
    {
        for (std::size_t k = b; k-- > 0;) {
            const char16_t c = line[k];
            if (IsBracket(c))
                return {};
            if (c == u'=') {
                std::size_t s = k;
                while (s > 0 && !IsQuote(line[s - 1]) && !IsBracket(line[s - 1]))
                    --s;
                std::u16string_view text = line.substr(s, k - s);
                while (!text.empty() && IsSpaceOrTab(text.front()))
                    text.remove_prefix(1);
                while (!text.empty() && IsSpaceOrTab(text.back()))
                    text.remove_suffix(1);
                return text.empty() ? std::u16string() : std::u16string(text) + u" ";
            }
            if (c == u':') {
                const std::size_t close = line.rfind(u'"', k);
                if (close == npos || close == 0)
                    return {};
                const std::size_t open = KeyOpening(line, close);
                if (open == npos)
                    return {};
                return std::u16string(line.substr(open + 1, close - open - 1)) + u" : ";
            }
        }
        return {};
    }

    // A key's value after the colon at c: the entry from the key's opening quote to the
    // value's end, and the position after it; npos when the colon gives no entry.
    std::size_t KeyValue(std::u16string_view line, std::size_t c)
    {
        const std::size_t n = line.size();
        std::size_t v = c + 1;
        while (v < n && IsSpaceOrTab(line[v]))
            ++v;
        if (v >= n)
            return npos;
        std::size_t end;
        const char16_t f = line[v];
        if ((f >= u'0' && f <= u'9') || f == u'l' || f == u'n' || f == u'u') {
            end = v;
            while (end < n && !EndsValue(line[end]))
                ++end;
        } else if (f == u'"') {
            end = npos;
            for (std::size_t p = StringEnd(line, v); p != npos; p = StringEnd(line, p))
                if (p + 1 == n || EndsValue(line[p + 1])) {
                    end = p + 1;
                    break;
                }
            if (end == npos)
                return npos;
        } else {
            return npos;
        }
        // The key: its closing quote with only blanks before the colon, its opening quote
        // where a key may begin.
        std::size_t k = c;
        while (k > 0 && IsSpaceOrTab(line[k - 1]))
            --k;
        if (k == 0 || line[k - 1] != u'"')
            return npos;
        const std::size_t open = KeyOpening(line, k - 1);
        if (open == npos)
            return npos;
        Add(line.substr(open, end - open));
        return end;
    }

    void ScanJson(std::u16string_view line)
    {
        const std::size_t n = line.size();
        for (std::size_t i = 0; i < n;) {
            const char16_t c = line[i];
            switch (c) {
            case u'"': {
                const std::size_t e = StringEnd(line, i);
                i = e == npos ? n : e + 1;
                continue;
            }
            case u'{':
            case u'[':
                Add(KeyBefore(line, i) + (c == u'{' ? u"{}" : u"[]"));
                Deeper();
                break;
            case u'}':
            case u']':
                Shallower();
                break;
            case u':':
                if (const std::size_t e = KeyValue(line, i); e != npos) {
                    i = e;
                    continue;
                }
                break;
            default:
                if (const std::size_t len = LiteralAt(line.substr(i))) {
                    Add(line.substr(i, len));
                    i += len;
                    continue;
                }
                break;
            }
            ++i;
        }
    }
    // The length of the literal "null", "true" or "false" (in any case) s begins with, or 0.
    static std::size_t LiteralAt(std::u16string_view s)
    {
        for (std::u16string_view literal : {u"null", u"true", u"false"})
            if (StartsNoCase(s, literal))
                return literal.size();
        return 0;
    }

    TagTreeKind kind_;
    TagTreeRows& rows_;
    TElWideStringList& list_;
    std::u16string path_, entry_;
    int id_ = 0, row_ = 0;
    Open open_ = Open::None;
    char16_t mark_ = 0;          // a server section's end mark: "?" or "%"
    std::u16string_view closer_; // what ends a script or style section
    char16_t quote_ = 0;         // a spanning tag's value quote still open
    bool bang_ = false;          // a spanning tag that starts with "!" or "?"
};

} // namespace

TagTreeResult BuildTagTree(TagTreeKind Kind, TagTreeRows& Rows, TElWideStringList& List)
{
    List.Clear();
    Builder builder(Kind, Rows, List);
    const int n = Rows.Count();
    std::u16string text;
    for (int row = 0; row < n;) {
        if (Rows.Stopped())
            return TagTreeResult::Stopped;
        int rows = 1;
        Rows.Line(row, text, rows);
        Rows.SetTagId(row, builder.Scan(text, row));
        row += std::max(rows, 1);
        if (Rows.Count() != n)
            return TagTreeResult::RowsChanged;
    }
    return TagTreeResult::Done;
}

} // namespace zelvo
