// Which language handles the text at a position of a page with embedded languages, and the
// tag and style attribute around a position. Read-only: the states come from the row cache,
// the row of the position scanned up to it.
#include "editor/QXMemo.h"

#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::u16string_view kStyleAttribute = u"style=\"";

} // namespace

TScriptType TQXCustomMemo::ScriptTypeAt(int LineNo, int Col, TStyle& AStyle)
{
    if (FClosing)
        return scNone;
    AStyle = GetUpStyle(LineNo - 1, false);
    // Scanned as a prefix even up to the row's end: a line comment open at the position
    // still counts there.
    if (Col > 0 && LineNo >= 0 && LineNo < FLines->Count())
        GetUpLineStyle(LineNo, 1, std::min(Col, FLines->GetLineLength(LineNo)), AStyle, false);
    const TScriptType type = AStyle.Properties.ScriptType;
    if (type == scHtml && IsInsideStyleAttribute(LineNo, Col))
        return scCSS;
    return type;
}

TScriptType TQXCustomMemo::ScriptTypeAtCursor(TStyle& AStyle)
{
    return ScriptTypeAt(FCurY, FCurX, AStyle);
}

TQXCustomMemoStyles* TQXCustomMemo::GetStyleAt(int cx, int cy, TStyle& AStyle)
{
    if (!FStyles)
        return nullptr;
    TQXCustomMemoStyles* set = SyntaxStylesForScriptType(ScriptTypeAt(cy, cx, AStyle));
    return set ? set : FStyles;
}

TQXCustomMemoStyles* TQXCustomMemo::StyleAtCursor()
{
    TStyle state;
    return GetStyleAt(FCurX, FCurY, state);
}

TQXCustomMemoStyles* TQXCustomMemo::GetStylesAtCaretLine()
{
    if (!FStyles || FLines->Count() == 0)
        return FStyles;
    int x = FCurX, line = FCurY;
    GetUnwrappedPos(x, line);
    return GetStylesAtLine(line);
}

TQXCustomMemoStyles* TQXCustomMemo::GetStylesAtLine(int Line)
{
    if (!FStyles || FLines->Count() == 0)
        return FStyles;
    // A line begins on the first row it wraps from.
    TStyle state;
    return GetStyleAt(0, FLines->GetWrapIndex(std::clamp(Line, 0, FLines->Count() - 1)), state);
}

std::u16string TQXCustomMemo::GetHTMLTagNameAt(int& row, int& x, bool bStrict)
{
    if (!FHtml || row < 0 || row >= FLines->Count())
        return {};
    const std::u16string_view start = FLines->View(row);
    const int from = std::clamp(x, 0, static_cast<int>(start.size()));
    if (from > 0 && start[static_cast<std::size_t>(from - 1)] == u'<')
        return {};
    auto serverMark = [](char16_t c) { return c == u'%' || c == u'?'; };
    std::u16string scratch; // the rows passed over stay narrow
    for (int r = row; r >= 0; --r) {
        const std::u16string_view text = FLines->Read(r, scratch);
        for (int i = (r == row ? from : static_cast<int>(text.size())) - 1; i >= 0; --i) {
            const char16_t c = text[static_cast<std::size_t>(i)];
            // The end of a tag before the position: it lies outside any tag. The ends of
            // server-side sections ("?>", "%>") are no tag ends.
            if (c == u'>' && !(i > 0 && serverMark(text[static_cast<std::size_t>(i - 1)])))
                return {};
            if (c != u'<' ||
                (i + 1 < static_cast<int>(text.size()) && serverMark(text[static_cast<std::size_t>(i + 1)])))
                continue;
            int end = i + 1;
            while (end < static_cast<int>(text.size())) {
                const char16_t e = text[static_cast<std::size_t>(end)];
                if (e == u' ' || e == u'\t' || e == u'>' ||
                    (e == u'/' && end + 1 < static_cast<int>(text.size()) &&
                     text[static_cast<std::size_t>(end + 1)] == u'>'))
                    break;
                ++end;
            }
            // Strict: on its own row the position must lie past the name.
            if (bStrict && r == row && from < end)
                return {};
            row = r;
            x = i + 1;
            return std::u16string(
                text.substr(static_cast<std::size_t>(i + 1), static_cast<std::size_t>(end - i - 1)));
        }
    }
    return {};
}

bool TQXCustomMemo::IsInsideStyleAttribute(int row, int x)
{
    int tagRow = row, tagX = x;
    if (GetHTMLTagNameAt(tagRow, tagX, true).empty())
        return false;
    // The attribute's opening quote: on the tag's row after the name, else on a row below.
    int quoteRow = -1, quoteX = -1;
    for (int r = tagRow; r <= row && quoteRow < 0; ++r) {
        const std::u16string_view text = FLines->View(r);
        const auto at = text.find(kStyleAttribute, r == tagRow ? static_cast<std::size_t>(tagX) : 0);
        if (at != std::u16string_view::npos) {
            quoteRow = r;
            quoteX = static_cast<int>(at + kStyleAttribute.size()) - 1;
        }
    }
    if (quoteRow < 0)
        return false;
    // Inside its value when the nearest double quote before the position is that one.
    for (int r = row; r >= quoteRow; --r) {
        const std::u16string_view text = FLines->View(r);
        const int last =
            r == row ? std::min(x, static_cast<int>(text.size())) : static_cast<int>(text.size());
        for (int i = last - 1; i >= 0; --i)
            if (text[static_cast<std::size_t>(i)] == u'"')
                return r == quoteRow && i == quoteX;
    }
    return false;
}

TStyle TQXCustomMemo::StateAt(int row, int x)
{
    TStyle state = GetUpStyle(row - 1, false);
    if (x > 0 && row >= 0 && row < FLines->Count())
        GetUpLineStyle(row, 1, std::min(x, FLines->GetLineLength(row)), state, false);
    return state;
}

bool TQXCustomMemo::IsJSON() const
{
    return FStyles && zelvo::SyntaxIs(FStyles->FSyntaxName, u"JSON");
}

bool TQXCustomMemo::IsInTagOrBlock(int X, int Y, bool bRealPos)
{
    if (!FStyles || Y < 0 || Y >= FLines->Count())
        return false;
    const int x = bRealPos ? X : ToRealCursorPos(Y, X);
    const TStyle state = StateAt(Y, x);
    if (FHtml)
        return state.Properties.GetValue(TStyleProperties::InTag) ||
               state.Properties.GetValue(TStyleProperties::TagSegment);
    return state.Block.Id > 0;
}

bool TQXCustomMemo::TagAtPosition(int X, int Y, bool bTagSegment)
{
    if (Y < 0 || Y >= FLines->Count())
        return false;
    const std::u16string_view row = FLines->View(Y);
    if (X < 0 || X > static_cast<int>(row.size()))
        return false;
    const TStyle state = StateAt(Y, X);
    const TStyleProperties& p = state.Properties;
    const bool inTag =
        p.GetValue(TStyleProperties::InTag) || (bTagSegment && p.GetValue(TStyleProperties::TagSegment));
    if (p.GetValue(TStyleProperties::InScript) && !p.GetValue(TStyleProperties::InTag))
        return false;
    // X counts the characters before the position: the one at X (1-based) is left of it.
    const char16_t before = X >= 1 ? row[static_cast<std::size_t>(X - 1)] : u'\0';
    const bool closingStart = X >= 2 && row[static_cast<std::size_t>(X - 2)] == u'<' && before == u'/';
    return p.BracketId != 1 && (before == u'<' || closingStart || inTag);
}

bool TQXCustomMemo::IsInsideTagAt(int X, int Y)
{
    if (!FHtml)
        return false;
    if (IsInsideStyleAttribute(Y, X))
        return true;
    return TagAtPosition(X, Y, false);
}

bool TQXCustomMemo::IsCaretInTag()
{
    return IsInsideTagAt(FCurX, FCurY);
}

bool TQXCustomMemo::IsHTMLTagAt(int X, int Y)
{
    return FHtml && TagAtPosition(X, Y, true);
}

bool TQXCustomMemo::GetImagePathAt(int x, int row, std::u16string& path)
{
    path.clear();
    if (FClosing || row < 0 || row >= FLines->Count())
        return false;
    const std::u16string_view text = FLines->View(row);
    x = std::clamp(x, 0, static_cast<int>(text.size()));
    constexpr std::u16string_view kQuotes = u"\"'";
    const std::size_t left =
        x == 0 ? std::u16string_view::npos : text.find_last_of(kQuotes, static_cast<std::size_t>(x - 1));
    const std::size_t right = text.find_first_of(kQuotes, static_cast<std::size_t>(x));
    if (left == std::u16string_view::npos || right == std::u16string_view::npos)
        return false;
    path = std::u16string(text.substr(left + 1, right - left - 1));
    const std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos)
        return false;
    std::u16string extension = path.substr(dot);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    for (std::u16string_view image : {u".png", u".jpg", u".jpeg", u".ico", u".bmp", u".gif"})
        if (extension == image)
            return true;
    return false;
}
