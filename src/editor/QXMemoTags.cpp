// Tag matching in pages and XML: the opening tag at the caret paired with its closing tag
// and back, a server section's start with its end; the pair remembered for the painter, the
// jump and the selection commands, its columns shifted while the user types inside it, and
// the rows of the old and new pair repainted when the caret moves. A "<" or ">" inside a
// comment or a string is no markup: each is judged by the lexer state at its column.
#include "editor/QXMemo.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

using Bit = TStyleProperties::Bit;

constexpr int kRowEnd = INT_MAX;

char16_t At(std::u16string_view t, int col) // 1-based
{
    return col >= 1 && col <= static_cast<int>(t.size()) ? t[static_cast<std::size_t>(col - 1)] : char16_t(0);
}

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix)
{
    return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00A0;
}

// A tag's name from 1-based column col: up to a blank, "/", ">" or "<"; a name that begins
// with "?" or "%" is that one character, one that begins with "!--" is "!--".
std::u16string NameAt(std::u16string_view t, int col)
{
    if (col < 1 || col > static_cast<int>(t.size()))
        return {};
    const std::u16string_view rest = t.substr(static_cast<std::size_t>(col - 1));
    if (rest[0] == u'?' || rest[0] == u'%')
        return std::u16string(1, rest[0]);
    if (rest.substr(0, 3) == u"!--")
        return u"!--";
    std::size_t n = 0;
    while (n < rest.size() && !IsBlank(rest[n]) && rest[n] != u'/' && rest[n] != u'>' && rest[n] != u'<' &&
           rest[n] != u'?' && rest[n] != u'%')
        ++n;
    return std::u16string(rest.substr(0, n));
}

// Elements a page never closes: their opening tag pairs with itself.
bool HasNoClosingTag(std::u16string_view name)
{
    static constexpr std::array<std::u16string_view, 13> kNames = {
        u"!doctype", u"area", u"base",  u"basefont", u"br",   u"col",  u"frame",
        u"hr",       u"img",  u"input", u"link",     u"meta", u"param"};
    return std::any_of(kNames.begin(), kNames.end(),
                       [name](std::u16string_view n) { return SameName(n, name); });
}

bool Before(int y1, int x1, int y2, int x2)
{
    return y1 < y2 || (y1 == y2 && x1 < x2);
}

} // namespace

// The two kinds of tagged documents. Both definitions complete tags and both have tag groups,
// so those switches are on in either; XML names its tags case-sensitively, a page does not.
bool TQXCustomMemo::IsXmlDocument() const
{
    return FXML && FTagsCaseSensitive;
}

bool TQXCustomMemo::IsHtmlDocument() const
{
    return FHtml && !IsXmlDocument();
}

bool TQXCustomMemo::IsMarkupAt(int row, int col)
{
    const TStyle s = StateAtColumn(row, col);
    const TStyleProperties& p = s.Properties;
    // Inside a block (XML's character data) "<" and ">" are text.
    return !p.GetValue(Bit::InComment) && !p.GetValue(Bit::InLineComment) && p.BracketId < 0 &&
           s.Block.Id <= 0;
}

// --- the section or tag at the caret ---------------------------------------------------------

std::u16string TQXCustomMemo::HtmlTokenAt(int cx, int cy, int& col)
{
    col = -1;
    if (cy < 0 || cy >= FLines->Count())
        return {};
    const std::u16string text = FLines->GetLineString(cy);
    const int n = static_cast<int>(text.size());
    if (cx > n)
        return {};
    static constexpr std::array<std::u16string_view, 7> kTokens = {u"<?php", u"<?=", u"<%=", u"<?",
                                                                   u"<%",    u"?>",  u"%>"};
    std::u16string_view best;
    // A token touches the caret when the caret stands at or after its first character and
    // at or before its end; the longest one wins ("<?php" over "<?").
    for (int start = std::max(0, cx - 5); start <= cx && start < n; ++start)
        for (std::u16string_view token : kTokens) {
            const auto size = static_cast<int>(token.size());
            if (start + size >= cx && size > static_cast<int>(best.size()) &&
                StartsWithNoCase(std::u16string_view(text).substr(static_cast<std::size_t>(start)), token)) {
                best = token;
                col = start + 1;
            }
        }
    return std::u16string(best);
}

std::u16string TQXCustomMemo::HtmlTokenAtCaret(int& col)
{
    return HtmlTokenAt(FCurX, FCurY, col);
}

// The first mark followed by ">" after 1-based column col of row, across rows, that no
// heredoc holds: 1-based column and row, or row -1.
TPoint TQXCustomMemo::FindSectionEnd(int row, int col, char16_t mark)
{
    for (int r = row; r < FLines->Count(); ++r) {
        const std::u16string text = FLines->GetLineString(r);
        for (int c = r == row ? col : 1; c < static_cast<int>(text.size()); ++c)
            if (At(text, c) == mark && At(text, c + 1) == u'>') {
                const TStyle s = StateAtColumn(r, c);
                if (!(s.Block.Id == -2 && !s.Block.HereDocString.empty()))
                    return {c, r};
            }
    }
    return {-1, -1};
}

// The nearest "<" followed by mark before 1-based column col of row, across rows, that no
// heredoc holds; its token length in len ("<" and the run of "%", "=", "?", "h", "p").
TPoint TQXCustomMemo::FindSectionStart(int row, int col, char16_t mark, int& len)
{
    for (int r = row; r >= 0; --r) {
        const std::u16string text = FLines->GetLineString(r);
        const int n = static_cast<int>(text.size());
        for (int c = r == row ? std::min(col, n - 1) : n - 1; c >= 1; --c)
            if (At(text, c) == u'<' && At(text, c + 1) == mark) {
                const TStyle s = StateAtColumn(r, c);
                if (s.Block.Id == -2 && !s.Block.HereDocString.empty())
                    continue;
                len = 1;
                while (std::u16string_view(u"%=?hpHP").find(At(text, c + len)) != std::u16string_view::npos &&
                       At(text, c + len))
                    ++len;
                return {c, r};
            }
    }
    return {-1, -1};
}

std::u16string TQXCustomMemo::TagFromCursor(int& cx, int& cy)
{
    const bool xml = IsXmlDocument();
    const bool tagged = xml || IsHtmlDocument();
    int col = cx;
    for (int r = cy; r >= 0; --r, col = kRowEnd) {
        const std::u16string text = FLines->GetLineString(r);
        const int n = static_cast<int>(text.size());
        for (int c = std::min(col, n); c >= 1; --c) {
            const char16_t ch = At(text, c);
            if (ch == u'>') {
                // A ">" inside a tag (a server section's, say) does not end it, nor does the
                // tag's own ">" right of the caret: the caret before it is still inside.
                if ((r == cy && c == cx) || (!xml && StateAtColumn(r, c).Properties.GetValue(Bit::InTag)))
                    continue;
                return {};
            }
            if (ch != u'<' || c == n)
                continue;
            const char16_t next = At(text, c + 1);
            if (next == u'/') {
                cx = c;
                cy = r;
                return u"/" + NameAt(text, c + 2);
            }
            if (next == u'?' || next == u'%')
                continue;
            TStyle s = StateAtColumn(r, c);
            if ((tagged || s.Properties.ScriptType == scHtml) && !s.Properties.GetValue(Bit::InComment) &&
                s.Properties.BracketId <= 0) {
                cx = c;
                cy = r;
                return NameAt(text, c + 1);
            }
        }
    }
    cy = -1;
    return {};
}

// --- the partner's search --------------------------------------------------------------------

// The end of the opening tag whose "<" is at 1-based column c of row: its ">" (len 1) or the
// "/" of its "/>" (len 2); row -1 when another tag begins first.
TPoint TQXCustomMemo::FindOpeningTagEnd(int row, int c, int& len)
{
    const bool tagged = IsHtmlDocument() || IsXmlDocument();
    auto ends = [&](int r, int col) {
        const TStyleProperties p = StateAtColumn(r, col).Properties;
        if (!tagged) {
            const TScriptType t = p.ScriptType;
            const bool inTag = p.GetValue(Bit::InTag);
            if (!(t == scHtml || t == scSVG || ((t == scCSS || t == scJS || t == scHyperscript) && inTag)))
                return false;
        }
        return !p.GetValue(Bit::InComment) && p.BracketId <= 0;
    };
    const int rows = FLines->Count();
    int r = row, col = c + 1;
    std::u16string text = FLines->GetLineString(r);
    for (;;) {
        const int n = static_cast<int>(text.size());
        if (col > n) {
            if (++r >= rows)
                return {-1, -1};
            text = FLines->GetLineString(r);
            col = 1;
            continue;
        }
        const char16_t ch = At(text, col), next = At(text, col + 1);
        if (ch == u'>' && At(text, col - 1) != u'%' && At(text, col - 1) != u'?' && ends(r, col)) {
            len = 1;
            return {col, r};
        }
        if (ch == u'/' && next == u'>' && ends(r, col)) {
            len = 2;
            return {col, r};
        }
        if (ch == u'<' && next == u'?') {
            const TPoint end = FindSectionEnd(r, col + 2, u'?');
            if (end.Y < 0)
                return {-1, -1};
            if (end.Y != r)
                text = FLines->GetLineString(end.Y);
            r = end.Y;
            col = end.X + 2;
            continue;
        }
        if (ch == u'<' && (next != u'%' || col == n)) {
            const TStyleProperties p = StateAtColumn(r, col).Properties;
            if ((tagged || p.ScriptType == scHtml || p.ScriptType == scSVG) && !p.GetValue(Bit::InComment) &&
                p.BracketId <= 0)
                return {-1, -1};
        }
        ++col;
    }
}

// Backward from the closing tag whose "<" is at 1-based column c of row: the opening tag
// named name at depth zero, tags of that name closed on the way deepening it.
TPoint TQXCustomMemo::FindOpeningTag(int row, int c, std::u16string_view name)
{
    bool comment = c > 1 && StateAtColumn(row, c - 1).Properties.GetValue(Bit::InComment);
    int depth = 0;
    int col = c - 1;
    for (int r = row; r >= 0; --r, col = kRowEnd) {
        const std::u16string text = FLines->GetLineString(r);
        col = std::min(col, static_cast<int>(text.size()));
        while (col >= 1) {
            if (comment) {
                const std::size_t open =
                    std::u16string_view(text).substr(0, static_cast<std::size_t>(col)).rfind(u"<!--");
                if (open == std::u16string_view::npos)
                    break;
                comment = false;
                col = static_cast<int>(open); // the column before its "<"
                continue;
            }
            const char16_t ch = At(text, col);
            if (ch == u'-' && At(text, col + 1) == u'-' && At(text, col + 2) == u'>') {
                comment = true;
                --col;
                continue;
            }
            if (ch == u'<' && col < static_cast<int>(text.size())) {
                if (At(text, col + 1) == u'/') {
                    if (SameName(NameAt(text, col + 2), name) && IsMarkupAt(r, col))
                        ++depth;
                } else if (SameName(NameAt(text, col + 1), name) && IsMarkupAt(r, col)) {
                    if (depth == 0)
                        return {col, r};
                    --depth;
                }
            }
            --col;
        }
    }
    return {-1, -1};
}

// Forward from the opening tag whose "<" is at 1-based column c of row: its closing tag.
// Without one, selfClosed tells a page's element that never has one (answered with the
// tag's own position) or a tag that closed itself with "/>".
TPoint TQXCustomMemo::FindClosingTag(int row, int c, std::u16string_view name, bool& selfClosed)
{
    selfClosed = false;
    if (IsHtmlDocument() && HasNoClosingTag(name)) {
        selfClosed = true;
        return {c, row};
    }
    bool comment = StateAtColumn(row, c + 1).Properties.GetValue(Bit::InComment);
    int open = 0, named = 0; // elements opened since the tag, and those of its name
    const int rows = FLines->Count();
    int r = row, col = c + 1;
    std::u16string text = FLines->GetLineString(r);
    while (open >= -1) {
        const int n = static_cast<int>(text.size());
        if (col > n) {
            if (++r >= rows)
                break;
            text = FLines->GetLineString(r);
            col = 1;
            continue;
        }
        if (comment) {
            const std::size_t end = text.find(u"-->", static_cast<std::size_t>(col - 1));
            col = end == std::u16string::npos ? n + 1 : static_cast<int>(end) + 4;
            comment = end == std::u16string::npos;
            continue;
        }
        const char16_t ch = At(text, col), next = At(text, col + 1);
        if (ch == u'/' && next == u'>' && IsMarkupAt(r, col)) {
            if (open == 0) {
                selfClosed = true;
                return {-1, -1};
            }
            --open;
            col += 2;
            continue;
        }
        if (ch == u'<' && next == u'/') {
            if (IsMarkupAt(r, col)) {
                const bool same = SameName(NameAt(text, col + 2), name);
                const bool decisive = open < 0 || named != 0 ? open < 0 : same;
                if (decisive)
                    return named == 0 && same ? TPoint{col, r} : TPoint{-1, -1};
                if (same)
                    --named;
                --open;
            }
        } else if (ch == u'<' && next == u'?') {
            const TPoint end = FindSectionEnd(r, col + 2, u'?');
            if (end.Y < 0)
                break;
            if (end.Y != r)
                text = FLines->GetLineString(end.Y);
            r = end.Y;
            col = end.X + 2;
            continue;
        } else if (ch == u'<' &&
                   std::u16string_view(text).substr(static_cast<std::size_t>(col - 1), 4) == u"<!--") {
            comment = true;
            col += 4;
            continue;
        } else if (ch == u'<' &&
                   std::u16string_view(text).substr(static_cast<std::size_t>(col - 1), 9) == u"<![CDATA[") {
            ++col; // character data opens no element; what it holds is no markup
        } else if (ch == u'<' && IsMarkupAt(r, col)) {
            ++open;
            if (SameName(NameAt(text, col + 1), name))
                ++named;
        }
        ++col;
    }
    return {-1, -1};
}

// --- the pair at the caret -------------------------------------------------------------------

bool TQXCustomMemo::CaretInRememberedTag() const
{
    const TTagPosData& t = FTagPosData;
    // After the opening tag's "<" and before its ">", on any of its rows.
    if (t.StartY >= 0 && t.StartEndY >= 0 && !Before(FCurY, FCurX, t.StartY, t.StartX) &&
        Before(FCurY, FCurX, t.StartEndY, t.StartEndX))
        return true;
    // From the closing tag's "<" to before its ">".
    return t.EndY >= 0 && t.EndLen > 0 && FCurY == t.EndY && FCurX >= t.EndX - 1 &&
           FCurX <= t.EndX + t.EndLen - 2 && !(t.EndY == t.StartEndY && t.EndX == t.StartEndX);
}

bool TQXCustomMemo::FindMatchingTags(int cx, int cy, bool bForce)
{
    if (FClosing || !FStyles || FStyles->FSyntaxName.empty())
        return false;
    if (cy < 0)
        cy = FCurY;
    if (cx < 0)
        cx = FCurX;
    const int rows = FLines->Count();
    TTagPosData& t = FTagPosData;
    const bool inRows = cy >= 0 && cy < rows && cx >= 0 && cx <= FLines->GetLineLength(cy);
    if (!inRows || (!bForce && !FHighlightHTMLTags && !FHighlightXMLTags)) {
        t = {};
        return false;
    }
    for (int* y : {&t.StartY, &t.StartEndY, &t.EndY})
        if (*y >= rows)
            *y = -1;
    // Typing inside a tag would otherwise search again after every key.
    if (CaretInRememberedTag())
        return false;
    const TTagPosData old = t;
    t = {};
    auto changed = [&] {
        return t.StartX != old.StartX || t.StartY != old.StartY || t.StartEndX != old.StartEndX ||
               t.StartEndY != old.StartEndY || t.EndX != old.EndX || t.EndY != old.EndY;
    };
    const bool html = IsHtmlDocument(), xml = IsXmlDocument();
    if (!((bForce && (html || xml)) || (FHighlightHTMLTags && html) || (FHighlightXMLTags && xml)) ||
        FLines->GetLineLength(cy) == 0)
        return changed();
    const TStyle S = StateAtColumn(cy, cx);
    if (S.Properties.GetValue(Bit::InComment) || S.Properties.BracketId > 0 || S.Block.Id > 0)
        return changed();

    // A server section's start and end.
    if (html) {
        int col = -1;
        const std::u16string T = HtmlTokenAt(cx, cy, col);
        auto section = [&](TPoint start, int startLen, TPoint end) {
            t.StartX = start.X;
            t.StartY = start.Y;
            t.StartLen = startLen;
            t.EndX = end.X;
            t.EndY = end.Y;
            t.EndLen = 2;
            return changed();
        };
        if (T == u"<?" || T == u"<?=" || SameName(T, u"<?php") || T == u"<%" || T == u"<%=") {
            const TPoint end = FindSectionEnd(cy, cx + 1, T[1]);
            if (end.Y >= 0)
                return section({col, cy}, static_cast<int>(T.size()) - 1, end);
        } else if (T == u"?>" || T == u"%>") {
            int len = 0;
            const TPoint start = FindSectionStart(cy, cx, T[0], len);
            if (start.Y >= 0)
                return section(start, len - 1, {col, cy});
        }
    }

    const TScriptType language = S.Properties.ScriptType;
    if (html && language != scNone && language != scHtml && language != scSVG)
        return changed();
    int x = cx + 1, y = cy; // the tag the character right of the caret belongs to
    const std::u16string N = TagFromCursor(x, y);
    if (y < 0 || N.empty() || N == u"!--" || N == u"%" || N == u"?" || SameName(N, u"?php"))
        return changed();
    const std::u16string text = FLines->GetLineString(y);
    // The nearest "<" or ">" at or left of the tag's position that is markup.
    int c = std::min(x, static_cast<int>(text.size()));
    for (; c >= 1; --c) {
        const char16_t ch = At(text, c);
        if (ch != u'<' && ch != u'>')
            continue;
        const TStyleProperties p = StateAtColumn(y, c).Properties;
        if (!p.GetValue(Bit::InComment) && p.BracketId <= 0)
            break;
    }
    if (c < 1 || At(text, c) != u'<')
        return changed();
    std::u16string name;
    TPoint start{-1, -1}, startEnd{-1, -1}, end{-1, -1};
    int startEndLen = 1;
    bool selfClosed = false;
    if (At(text, c + 1) == u'/') {
        end = {c, y};
        name = NameAt(text, c + 2);
        start = FindOpeningTag(y, c, name);
        if (start.Y >= 0)
            startEnd = FindOpeningTagEnd(start.Y, start.X, startEndLen);
    } else {
        if (xml && (At(text, c + 1) == u'!' || At(text, c + 1) == u'?'))
            return changed();
        start = {c, y};
        startEnd = FindOpeningTagEnd(y, c, startEndLen);
        if (startEnd.Y >= 0) {
            name = NameAt(text, c + 1);
            end = FindClosingTag(y, c, name, selfClosed);
        }
    }
    t.StartX = start.X;
    t.StartY = start.Y;
    t.StartLen = static_cast<int>(name.size());
    t.StartEndX = startEnd.X;
    t.StartEndY = startEnd.Y;
    t.StartEndLen = startEnd.Y >= 0 ? startEndLen : 0;
    if (startEnd.Y >= 0 && (startEndLen == 2 || (selfClosed && html && end.Y >= 0))) {
        t.EndX = t.StartEndX;
        t.EndY = t.StartEndY;
        t.EndLen = t.StartEndLen;
    } else {
        t.EndX = end.X;
        t.EndY = end.Y;
        t.EndLen = end.Y >= 0 ? static_cast<int>(name.size()) + 3 : 0;
    }
    return changed();
}

bool TQXCustomMemo::UpdateTagPosData(int Delta)
{
    if ((!FHighlightHTMLTags && !FHighlightXMLTags) || FCurY < 0 || FCurY >= FLines->Count() ||
        FCurX > FLines->GetLineLength(FCurY))
        return false;
    TTagPosData& t = FTagPosData;
    bool moved = false;
    const bool inOneRowTag =
        t.StartY == FCurY && FCurY == t.StartEndY && t.StartX < FCurX && FCurX < t.StartEndX;
    const bool onLastRowOfTag =
        t.StartY >= 0 && t.StartY < t.StartEndY && t.StartEndY == FCurY && FCurX < t.StartEndX;
    if (inOneRowTag || onLastRowOfTag) {
        t.StartEndX += Delta;
        moved = true;
    }
    if (t.EndY == FCurY && FCurX < t.EndX) {
        t.EndX += Delta;
        moved = true;
    }
    return moved;
}

void TQXCustomMemo::CheckTagsToHighlight()
{
    FUpdateCheckTagsToHighlight = false;
    if (FClosing)
        return;
    if (FindMatchingTags(-1, -1, false)) {
        TTagPosData& t = FTagPosData;
        const int rows = FLines->Count();
        if (t.StartEndY >= rows)
            t.StartEndY = t.StartY;
        if (t.EndY >= rows)
            t.EndY = -1;
        // The rows of the opening tag, which may span several, and the closing tag's row;
        // the list still holds the previous pair's rows.
        if (t.StartY >= 0)
            for (int r = t.StartY; r <= std::max(t.StartY, t.StartEndY); ++r)
                AddListedRow(FTaglines, r);
        AddListedRow(FTaglines, t.EndY);
    }
    for (int row : FTaglines) {
        if (row < 0)
            break;
        RedrawLine(row);
        DrawAnnotationLine(row);
    }
    FTaglines.fill(-1);
    for (int row : {FTagPosData.StartY, FTagPosData.StartEndY, FTagPosData.EndY})
        AddListedRow(FTaglines, row);
}

// --- selecting an element or a tag -----------------------------------------------------------

namespace {

// Whether the caret (x, y) lies in the opening tag, from after its "<" to after its ">".
bool InOpeningTag(const TTagPosData& t, int x, int y)
{
    return t.StartY >= 0 && t.StartEndY >= 0 && !Before(y, x, t.StartY, t.StartX) &&
           !Before(t.StartEndY, t.StartEndX + t.StartEndLen - 1, y, x);
}

// An element's closing tag: not the opening tag's own end, which stands for it where there
// is none.
bool HasClosingTag(const TTagPosData& t)
{
    return t.EndY >= 0 && t.EndLen > 0 && !(t.EndY == t.StartEndY && t.EndX == t.StartEndX);
}

bool InClosingTag(const TTagPosData& t, int x, int y)
{
    return HasClosingTag(t) && y == t.EndY && x >= t.EndX && x <= t.EndX + t.EndLen - 1;
}

// Whether the element spans the caret: from after its "<" to before the ">" of its closing
// tag (the caret after that ">" stands outside, as it does before the "<").
bool ElementHolds(const TTagPosData& t, int x, int y)
{
    if (t.StartY < 0 || !HasClosingTag(t))
        return false;
    const int end = t.EndX + t.EndLen - 1;
    if (t.StartY == t.EndY)
        return y == t.StartY && t.StartX <= x && x < end;
    return (y > t.StartY && y < t.EndY) || (y == t.StartY && x >= t.StartX) || (y == t.EndY && x < end);
}

} // namespace

bool TQXMemo::FindTagAroundCaret(bool bTagItself)
{
    const int cx = FCurX, cy = FCurY;
    for (int r = std::min(cy, FLines->Count() - 1); r >= 0; --r) {
        const std::u16string text = FLines->GetLineString(r);
        const int n = static_cast<int>(text.size());
        for (int c = r == cy ? std::min(cx, n) : n; c >= 1; --c) {
            if (text[static_cast<std::size_t>(c - 1)] != u'<')
                continue;
            FindMatchingTags(c, r, true);
            const TTagPosData& t = FTagPosData;
            if (ElementHolds(t, cx, cy) ||
                (bTagItself && (InOpeningTag(t, cx, cy) || InClosingTag(t, cx, cy))))
                return true;
            FTagPosData = {};
        }
    }
    return false;
}

void TQXMemo::SelectFoundRange(int sx, int sy, int ex, int ey)
{
    FTagPosData = {};
    FSelStartX = sx;
    FSelStartY = sy;
    SetTextCursor(ex, ey, false);
    FSelEndX = FCurX;
    FSelEndY = FCurY;
    FLetRefresh = true;
    ExpandSelection(true, true, true, false);
}

void TQXMemo::AcnSelectTag(bool bIncludeTags)
{
    if (InHexView(nullptr) || FCurY < 0 || FCurY >= FLines->Count() || !FindTagAroundCaret(false))
        return;
    const TTagPosData t = FTagPosData;
    int sx = t.StartX - 1, sy = t.StartY, ex = t.EndX + t.EndLen - 1, ey = t.EndY;
    if (!bIncludeTags) {
        // The content, without the blanks and blank rows at either end. A server section
        // has no opening tag's ">": its content starts right after its opening "<?php".
        sx = t.StartEndY >= 0 ? t.StartEndX + t.StartEndLen - 1 : t.StartX + t.StartLen;
        sy = t.StartEndY >= 0 ? t.StartEndY : t.StartY;
        ex = t.EndX - 1;
        for (;;) {
            const std::u16string_view row = FLines->View(sy);
            while (sx < static_cast<int>(row.size()) && IsBlank(row[static_cast<std::size_t>(sx)]))
                ++sx;
            if (sx < static_cast<int>(row.size()) || sy >= ey)
                break;
            ++sy;
            sx = 0;
        }
        for (;;) {
            const std::u16string_view row = FLines->View(ey);
            while (ex > 0 && IsBlank(row[static_cast<std::size_t>(ex - 1)]))
                --ex;
            if (ex > 0 || ey <= sy)
                break;
            --ey;
            ex = FLines->GetLineLength(ey);
        }
    }
    if (sx == ex && sy == ey) {
        FTagPosData = {};
        return;
    }
    OrderPoints(sx, sy, ex, ey, false);
    SelectFoundRange(sx, sy, ex, ey);
}

void TQXMemo::SelectTagUnderCaret(bool bIncludeBrackets)
{
    if (!FindTagAroundCaret(true))
        return;
    const TTagPosData t = FTagPosData;
    int sx, sy, ex, ey;
    if (InOpeningTag(t, FCurX, FCurY)) {
        sx = t.StartX - 1;
        sy = t.StartY;
        ex = t.StartEndX + t.StartEndLen - 1;
        ey = t.StartEndY;
    } else if (InClosingTag(t, FCurX, FCurY)) {
        sx = t.EndX - 1;
        ex = t.EndX + t.EndLen - 1;
        sy = ey = t.EndY;
    } else {
        FTagPosData = {};
        return;
    }
    if (!bIncludeBrackets) {
        ++sx;
        --ex;
    }
    SelectFoundRange(sx, sy, ex, ey);
}

bool TQXMemo::SelectTagEnclosed(bool bIncludeBrackets)
{
    if (!IsHtmlDocument() && !IsXmlDocument())
        return false;
    const TStyleProperties p = StateAtColumn(FCurY, FCurX).Properties;
    if (p.ScriptType == scHtml && p.BracketId < 1) {
        if (p.GetValue(Bit::InTag) || FTagPosData.StartY >= 0)
            SelectTagUnderCaret(bIncludeBrackets);
        else
            AcnSelectTag(bIncludeBrackets);
        return true;
    }
    if (IsXmlDocument() && p.BracketId < 1) {
        if (!bIncludeBrackets && (p.GetValue(Bit::InTag) || p.GetValue(Bit::TagSegment)))
            SelectTagUnderCaret(false);
        else
            AcnSelectTag(bIncludeBrackets);
        return true;
    }
    return false;
}
