#include "RowStateAgreement.h"

// The whole control, here alone: a row is painted through the control's own tokenizer
// (DrawSegments) and the set its state selects (StylesForState), which no role of the control
// offers; the files that compare row states include only the declarations above.
#include "editor/QXMemo.h"
#include "platform/RecordingSurface.h"
#include "syntax/HtmlSections.h"
#include "textbuf/QXMemoStrings.h"
#include "view/LineDrawState.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace zelvo::test {

TStyle Carried(TStyle s)
{
    // The marks of the row scanned (a section's closing tag on it) speak of that row only: the
    // row scan clears them before it reads the next row, and the painter keeps none.
    s.SetValue(1, false);
    s.SetValue(zelvo::html::kScriptEndedBit, false);
    TStyleProperties& p = s.Properties;
    // The painter counts a line comment as a comment too.
    if (p.GetValue(TStyleProperties::InLineComment))
        p.SetValue(TStyleProperties::InComment, false);
    // At the end of a row that the next one does not continue: a line comment, a string that
    // ends with its line and a line block end there.
    p.SetValue(TStyleProperties::InLineComment, false);
    if (p.GetValue(TStyleProperties::StringToLineEnd)) {
        p.BracketId = -1;
        p.ScriptStringId = -1; // the script string of a section whose syntax runs on in strings
    }
    p.SetValue(TStyleProperties::StringToLineEnd, false);
    // A line block still open at the row's end ends with it.
    if (s.Block.IsLine && s.Block.Id > 0) {
        s.Block.Id = -1;
        s.Block.Force = false;
    }
    s.Block.IsLine = false;
    for (int bit :
         {TStyleProperties::StringClosed, TStyleProperties::StringOpened, TStyleProperties::SymbolSegment,
          TStyleProperties::HexNumberSegment, TStyleProperties::KeywordSegment,
          TStyleProperties::NumberSegment, TStyleProperties::TagSegment, TStyleProperties::UrlSegment})
        p.SetValue(bit, false);
    p.Index = 0;
    if (!p.GetValue(TStyleProperties::InTag))
        p.TagNr = 0;
    p.Brace1Level = p.Brace2Level = p.Brace3Level = 0;
    s.NodeStyles.clear();
    s.RegionStyles.clear();
    return s;
}

std::string Describe(const TStyle& s)
{
    const TStyleProperties& p = s.Properties;
    std::ostringstream out;
    out << "flags=" << p.FBooleanArray << " script=" << int{p.ScriptType}
        << " hsEnd=" << int{p.HyperscriptEnd} << " bracket=" << int{p.BracketId}
        << " cachedBracket=" << int{p.CachedBracketId} << " tagNr=" << int{p.TagNr}
        << " commentStyle=" << int{p.CommentStyle} << " nested=" << int{p.NestedCommentIndex}
        << " scriptString=" << int{p.ScriptStringId} << " block=" << int{s.Block.Id}
        << (s.Block.Force ? "F" : "") << " hereDoc=u\"";
    for (char16_t c : s.Block.HereDocString)
        out << (c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    out << "\" rowFlags=" << s.FBooleanArray << " section=" << s.NodeSection;
    return out.str();
}

TStyle PaintedRowState(TQXCustomMemo& memo, int row, const TStyle& from,
                       zelvo::RecordingSurface* canvasOrNull)
{
    TStyle state = from;
    const std::u16string_view text = memo.Lines()->View(row);
    zelvo::RecordingSurface ownCanvas(400, 16);
    zelvo::RecordingSurface& canvas = canvasOrNull ? *canvasOrNull : ownCanvas;
    zelvo::LineDrawState S;
    S.Canvas = &canvas;
    S.RowRect = {0, 0, 400, 16};
    S.State = &state;
    S.Styles = memo.StylesForState(memo.SyntaxStyles(), from);
    S.TextRect = {0, 0, INT_MAX / 2, 16};
    S.Mode = dmScreen;
    S.Line = row;
    // The first column that is no blank, as the row's drawing finds it.
    const auto first = std::find_if(text.begin(), text.end(),
                                    [](char16_t c) { return c != u' ' && c != u'\t' && c != 0x00B7; });
    S.FirstNonBlank = static_cast<int>(first - text.begin()) + 1;
    memo.DrawSegments(S, text, nullptr);
    return state;
}

} // namespace zelvo::test
