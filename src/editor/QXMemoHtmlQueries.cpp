// Which language handles the text at a position of a page with embedded languages, and the
// tag and style attribute around a position. Read-only: the states come from the row cache,
// the row of the position scanned up to it.
#include "editor/QXMemo.h"

#include "syntax/QXMemoStyles.h"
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
    // The caret's line begins on the first row it wraps from.
    int x = FCurX, line = FCurY;
    GetUnwrappedPos(x, line);
    TStyle state;
    return GetStyleAt(0, FLines->GetWrapIndex(line), state);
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
    for (int r = row; r >= 0; --r) {
        const std::u16string_view text = FLines->View(r);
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
