/*
 * Parses ini text into sections of raw lines, edits single lines and joins them back into text.
 * Parse cuts the lines, and ParseLine sorts them into headers, keys and the rest, noting where
 * each value lies inside its raw line. Two hash indexes lead from folded names to positions, so a
 * change that shifts lines or sections must be followed by a reindex. Values are encoded on the
 * way in and decoded on the way out, while names are written unescaped and therefore checked
 * first.
 */
#include "platform/IniDocument.h"

#include "platform/CodePages.h"
#include "platform/StrToInt.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <utility>

namespace zelvo {

namespace {

bool IsBlank(char16_t c)
{
    // Tabs and the other control characters below the space count as blank too; DEL and the
    // no-break space do not.
    return c <= u' ';
}

std::u16string_view Trim(std::u16string_view s)
{
    // The result is a view into the caller's text, and is empty when the text is all blanks.
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A surrogate without its partner: UTF-8 files cannot hold it as it is.
bool IsLoneSurrogateAt(std::u16string_view s, size_t i)
{
    if (IsHighSurrogate(s[i]))
        return i + 1 == s.size() || !IsLowSurrogate(s[i + 1]);
    if (IsLowSurrogate(s[i]))
        return i == 0 || !IsHighSurrogate(s[i - 1]);
    return false;
}

// Whether text written in the encoding reads back as it was. UTF-8 and UTF-16 hold every
// character (lone surrogates are dealt with apart); an ANSI code page only its own.
bool Holds(TextEncoding encoding, std::u16string_view s)
{
    if (encoding != TextEncoding::Ansi)
        return true;
    // ASCII is the same in every ANSI code page; the lines' own syntax relies on it.
    if (std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; }))
        return true;
    const int codePage = SystemAnsiCodePage();
    std::string bytes;
    bool lossless = false;
    // Two tests must pass: the conversion reports no loss, and the bytes decode to the very same
    // text.
    WideToMultiByte(codePage, s.data(), s.size(), bytes, &lossless);
    if (!lossless)
        return false;
    std::u16string back;
    MultiByteToWide(codePage, bytes.data(), bytes.size(), back);
    return back == s;
}

// Names are written as they are, so whatever the line would read back differently makes
// a name unwritable: a line break, a lone surrogate, a character the file's encoding
// lacks, and the characters that end or mark a name where a line is read.
bool CanHoldName(std::u16string_view name, TextEncoding encoding)
{
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] == u'\r' || name[i] == u'\n' || IsLoneSurrogateAt(name, i))
            return false;
    return Holds(encoding, name);
}

bool IsWritableSection(std::u16string_view section, TextEncoding encoding)
{
    // An empty name passes, unlike for keys: it is written as "[]", which ParseLine reads back as
    // a header with an empty name.
    auto t = Trim(section);
    return CanHoldName(t, encoding) && t.find(u']') == std::u16string_view::npos;
}

bool IsWritableKey(std::u16string_view key, TextEncoding encoding)
{
    auto t = Trim(key);
    // "[" and ";" are refused only in front, because ParseLine looks for them only at a line's
    // first non-blank character.
    return CanHoldName(t, encoding) && !t.empty() && t[0] != u'[' && t[0] != u';' &&
           t.find(u'=') == std::u16string_view::npos;
}

// The quotes that the profile functions remove from a value.
bool IsQuoted(std::u16string_view s)
{
    // The length test keeps a single quote character from counting as both ends of a pair.
    return s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front();
}

constexpr char16_t kEscape = 0x7F;

} // namespace

std::u16string EncodeIniValue(std::u16string_view value, TextEncoding encoding)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    // Character by character only when the whole value does not fit the code page.
    const bool lacking = !Holds(encoding, value);
    std::u16string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
        const char16_t c = value[i];
        // A surrogate pair is judged and stepped over as one character; taken alone, each half
        // would look like something the code page lacks.
        const size_t n = IsHighSurrogate(c) && !IsLoneSurrogateAt(value, i) ? 2 : 1;
        // A blank needs the escape only at the ends, where ParseLine would trim it: in " a b" the
        // first space becomes DEL 0020 and the inner one stays.
        bool escape = c == u'\r' || c == u'\n' || c == kEscape || IsLoneSurrogateAt(value, i) ||
                      (IsBlank(c) && (i == 0 || i + 1 == value.size())) ||
                      (lacking && !Holds(encoding, value.substr(i, n)));
        for (size_t k = i; k < i + n; ++k) {
            if (!escape) {
                out += value[k];
                continue;
            }
            out += kEscape;
            // The highest four bits come first, so LF (0x000A) gives the digits 0, 0, 0, A.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(value[k] >> shift) & 0xF];
        }
        i += n;
    }
    return out;
}

std::u16string DecodeIniValue(std::u16string_view written)
{
    size_t at = written.find(kEscape);
    // Without a DEL there is nothing to decode, which is the usual case.
    if (at == std::u16string_view::npos)
        return std::u16string(written);
    std::u16string out(written.substr(0, at));
    for (size_t i = at; i < written.size(); ++i) {
        char16_t c = written[i];
        // Four characters must follow the DEL. When fewer do, or one of them is no hex digit, the
        // DEL is copied as ordinary text and reading goes on right after it.
        if (c == kEscape && i + 4 < written.size()) {
            int unit = 0;
            for (size_t k = 1; k <= 4 && unit >= 0; ++k) {
                int d = HexDigitValue(written[i + k]);
                // The digits 0041 build up as 0, 0, 4, 65, which is "A"; -1 marks a bad digit and
                // ends the loop.
                unit = d < 0 ? -1 : unit * 16 + d;
            }
            if (unit >= 0) {
                out += static_cast<char16_t>(unit);
                i += 4;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::u16string FoldIniName(std::u16string_view name)
{
    std::u16string out(name);
    // Each code unit folds to exactly one, so the length stays the same. Surrogate halves fold to
    // themselves, so letters written as surrogate pairs still compare with regard to case.
    for (auto& c : out)
        c = static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    return out;
}

std::u16string IniNameKey(std::u16string_view name)
{
    // Both indexes are filled and searched with this form; a lookup by any other form would miss.
    return FoldIniName(Trim(name));
}

IniDocument::IniDocument(std::u16string_view text, IniQuotes quotes) : quotes_(quotes)
{
    Parse(text);
}

void IniDocument::Clear()
{
    sections_.clear();
    // Section 0 has to exist even in an empty document, since named sections are counted from 1.
    sections_.emplace_back();
    ReindexSections();
}

IniDocument::Line IniDocument::ParseLine(std::u16string_view raw, bool& isHeader, std::u16string& headerName)
{
    Line line;
    line.raw = raw;
    isHeader = false;
    auto t = Trim(raw);
    if (t.empty() || t[0] == u';')
        return line;
    if (t[0] == u'[') {
        isHeader = true;
        // Text after the "]" is left out of the name but stays in raw. Without a "]" the rest of
        // the line is the name, so "[abc" opens section abc.
        auto close = t.find(u']');
        headerName =
            Trim(t.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
        return line;
    }
    // Searched in raw rather than in the trimmed text, because valueStart is an offset into raw.
    // The first "=" decides: "a=b=c" is key a with value "b=c".
    auto eq = raw.find(u'=');
    if (eq == std::u16string_view::npos)
        return line;
    auto key = Trim(raw.substr(0, eq));
    if (key.empty())
        return line;
    line.isKey = true;
    line.key = key;
    // For " k = v " the "=" is at 3, vb moves from 4 to 5 and ve from 7 to 6, so the value starts
    // at 5 with length 1.
    size_t vb = eq + 1, ve = raw.size();
    while (vb < ve && IsBlank(raw[vb]))
        ++vb;
    while (ve > vb && IsBlank(raw[ve - 1]))
        --ve;
    line.valueStart = vb;
    line.valueLength = ve - vb;
    return line;
}

IniDocument::Line IniDocument::MakeKeyLine(std::u16string_view key, std::u16string_view value)
{
    // The offsets are computed, not parsed, so key must come trimmed and value already encoded;
    // encoding leaves no bare blank at either end of it.
    Line line;
    line.raw.reserve(key.size() + 1 + value.size());
    line.raw.append(key).append(u"=").append(value);
    line.key = key;
    line.isKey = true;
    line.valueStart = key.size() + 1;
    line.valueLength = value.size();
    return line;
}

void IniDocument::Parse(std::u16string_view text)
{
    sections_.clear();
    sections_.emplace_back();
    size_t pos = 0;
    // A line break at the very end of the text starts no further line, so text that Text() wrote
    // parses to the same number of lines.
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        bool isHeader = false;
        std::u16string name;
        Line line = ParseLine(text.substr(pos, end - pos), isHeader, name);
        if (isHeader) {
            Section s;
            s.name = std::move(name);
            s.header = std::move(line);
            sections_.push_back(std::move(s));
        } else {
            sections_.back().lines.push_back(std::move(line));
        }
        pos = end;
        // CR and then LF are each skipped if present, so CR LF counts as one break, while LF CR
        // counts as two.
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;
    }
    for (auto& s : sections_)
        s.Reindex();
    ReindexSections();
}

void IniDocument::Section::Reindex()
{
    // emplace leaves an existing entry alone, so of several equal keys the first line keeps its
    // place in the index.
    keyIndex.clear();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].isKey)
            keyIndex.emplace(IniNameKey(lines[i].key), i);
}

void IniDocument::ReindexSections()
{
    sectionIndex_.clear();
    // The lines before the first header belong to no section that can be named.
    for (size_t i = 1; i < sections_.size(); ++i)
        sectionIndex_.emplace(IniNameKey(sections_[i].name), i);
}

std::u16string IniDocument::Text() const
{
    size_t size = 0;
    for (const auto& s : sections_) {
        if (s.header)
            size += s.header->raw.size() + 2;
        for (const auto& l : s.lines)
            size += l.raw.size() + 2;
    }
    std::u16string out;
    out.reserve(size);
    for (const auto& s : sections_) {
        if (s.header)
            out.append(s.header->raw).append(u"\r\n");
        for (const auto& l : s.lines)
            out.append(l.raw).append(u"\r\n");
    }
    return out;
}

const IniDocument::Section* IniDocument::Find(std::u16string_view section) const
{
    auto it = sectionIndex_.find(IniNameKey(section));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

IniDocument::Section* IniDocument::Find(std::u16string_view section)
{
    // The cast is sound because this overload runs only on a document that is not const.
    return const_cast<Section*>(std::as_const(*this).Find(section));
}

std::optional<std::u16string> IniDocument::Value(std::u16string_view section, std::u16string_view key) const
{
    const Section* s = Find(section);
    if (!s)
        return std::nullopt;
    auto it = s->keyIndex.find(IniNameKey(key));
    if (it == s->keyIndex.end())
        return std::nullopt;
    const Line& l = s->lines[it->second];
    auto written = std::u16string_view(l.raw).substr(l.valueStart, l.valueLength);
    // Quotes come off before decoding, so a quote character that an escape yields is never taken
    // for an enclosing one.
    if (quotes_ == IniQuotes::Stripped && IsQuoted(written))
        written = written.substr(1, written.size() - 2);
    return DecodeIniValue(written);
}

bool IniDocument::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    // Both names are checked before anything is touched, so a refusal leaves no half-added section
    // behind.
    if (!IsWritableSection(section, encoding_) || !IsWritableKey(key, encoding_))
        return false;
    auto written = EncodeIniValue(value, encoding_);
    // The value "x" with its own quotes is written as ""x"", and Value takes off just the outer
    // pair.
    if (quotes_ == IniQuotes::Stripped && IsQuoted(written))
        written = u'"' + written + u'"';
    // A document constructed without text holds no sections at all until now, and the code below
    // calls sections_.back().
    if (sections_.empty())
        Clear();
    Section* s = Find(section);
    if (!s) {
        // Keep a blank line between sections, as a hand-written file has.
        auto& last = sections_.back();
        bool lastIsBlank = !last.lines.empty() && Trim(last.lines.back().raw).empty();
        // With nothing before it, the first section gets no blank line, so a new file starts with
        // its header.
        if ((last.header || !last.lines.empty()) && !lastIsBlank)
            last.lines.emplace_back();
        Section added;
        added.name = Trim(section);
        added.header = Line{};
        added.header->raw = u"[" + added.name + u"]";
        sections_.push_back(std::move(added));
        // Appending moves no other section's position, so one new entry is enough here. The
        // pointer is taken after the push_back, which may have moved the sections in memory.
        sectionIndex_.emplace(IniNameKey(sections_.back().name), sections_.size() - 1);
        s = &sections_.back();
    }
    auto it = s->keyIndex.find(IniNameKey(key));
    if (it != s->keyIndex.end()) {
        Line& l = s->lines[it->second];
        // The key keeps the spelling it has in the file, though blanks around "=" go. The new line
        // is complete before it replaces the one its key is read from, and the index stays valid
        // because the position is unchanged.
        l = MakeKeyLine(l.key, written);
        return true;
    }
    // After the last key line, so that comments and blank lines closing the section stay
    // last; in a section without keys, after its last non-blank line.
    size_t at = s->lines.size();
    // With the lines "a=1", "" and "; end" this stops at 1, and the new key goes directly below
    // "a=1".
    while (at > 0 && !s->lines[at - 1].isKey)
        --at;
    if (at == 0) {
        at = s->lines.size();
        while (at > 0 && Trim(s->lines[at - 1].raw).empty())
            --at;
    }
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), MakeKeyLine(Trim(key), written));
    s->Reindex();
    return true;
}

bool IniDocument::DeleteKey(std::u16string_view section, std::u16string_view key)
{
    Section* s = Find(section);
    if (!s)
        return false;
    auto folded = IniNameKey(key);
    if (!s->keyIndex.contains(folded))
        return false;
    // Every line of that key goes, so that a duplicate cannot come to be read in its place.
    std::erase_if(s->lines, [&](const Line& l) { return l.isKey && IniNameKey(l.key) == folded; });
    s->Reindex();
    return true;
}

bool IniDocument::EraseSection(std::u16string_view section)
{
    auto folded = IniNameKey(section);
    bool erased = false;
    // Every section of that name goes, so that a duplicate cannot reappear in its place.
    for (size_t i = sections_.size(); i > 1; --i)
        if (IniNameKey(sections_[i - 1].name) == folded) {
            // Walking from the end, an erase shifts only sections already checked. Index 0 is
            // never reached, so the lines before the first header survive even when the name given
            // is empty.
            sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i - 1));
            erased = true;
        }
    if (erased)
        ReindexSections();
    return erased;
}

bool IniDocument::SectionExists(std::u16string_view section) const
{
    return Find(section) != nullptr;
}

bool IniDocument::ValueExists(std::u16string_view section, std::u16string_view key) const
{
    // A key with nothing after its "=" exists too: its value is an empty string, not a missing
    // one.
    return Value(section, key).has_value();
}

std::vector<std::u16string> IniDocument::SectionNames() const
{
    std::vector<std::u16string> names;
    for (size_t i = 1; i < sections_.size(); ++i) {
        // Only the section that the index points to is listed, so "[a]" followed later by "[A]"
        // gives just "a".
        auto it = sectionIndex_.find(IniNameKey(sections_[i].name));
        if (it != sectionIndex_.end() && it->second == i)
            names.push_back(sections_[i].name);
    }
    return names;
}

std::vector<std::u16string> IniDocument::Keys(std::u16string_view section) const
{
    // A repeated key is listed once per line, although Value reads only the first; an unknown
    // section gives an empty list.
    std::vector<std::u16string> keys;
    if (const Section* s = Find(section))
        for (const auto& l : s->lines)
            if (l.isKey)
                keys.push_back(l.key);
    return keys;
}

std::vector<std::u16string> IniDocument::SectionValues(std::u16string_view section) const
{
    std::vector<std::u16string> values;
    if (const Section* s = Find(section))
        for (const auto& l : s->lines)
            if (l.isKey)
                values.push_back(
                    l.key + u"=" +
                    DecodeIniValue(std::u16string_view(l.raw).substr(l.valueStart, l.valueLength)));
    return values;
}

} // namespace zelvo
