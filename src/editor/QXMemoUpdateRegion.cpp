// After an edit: whether the fold structure around the edited row may have changed. At most
// three rows are scanned here; the full fold scan is left to the background thread and only
// requested when the rows say it is needed.
#include "editor/QXMemo.h"
#include "editor/QXMemoEditScope.h"

#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// The kinds of document whose preview follows the text.
bool HasPreview(std::u16string_view syntax)
{
    return zelvo::IsCssFamily(syntax) || zelvo::SyntaxIs(syntax, u"Markdown");
}

} // namespace

bool TQXCustomMemo::CaretInTagName(int line) const
{
    if (line < 0 || line >= FLines->Count())
        return false;
    const std::u16string_view text = FLines->View(line);
    int c = std::clamp(FCurX, 0, static_cast<int>(text.size()));
    while (c > 0) {
        const char16_t ch = text[static_cast<std::size_t>(c - 1)];
        if (ch == u' ' || ch == u'\t' || ch == u'<')
            break;
        --c;
    }
    return c >= 1 && text[static_cast<std::size_t>(c - 1)] == u'<';
}

int TQXCustomMemo::RegionChangeClass(int line)
{
    const int count = FLines->Count();
    if (line < 0 || line >= count)
        return 1;
    FUpdate = false;
    ClearTempLineAttributes(std::max(line - 1, 0), line);

    TStyle S;
    if (line >= 2)
        S = GetUpStyle(line - 2, true);
    else
        ClearStyle(S, true);
    for (int r = std::max(line - 1, 0); r <= line; ++r)
        GetUpLineStyle(r, 0, -1, S, true);
    TStyle N;
    const bool hasNext = line + 1 < count;
    if (hasNext) {
        N = CopyStyle(S, true);
        GetUpLineStyle(line + 1, 0, -1, N, true);
    }

    const TAttribute& la = FLines->ReadLineAttribute(line);
    int r = 0;
    if (!S.RegionStyles.empty()) {
        const TRegionStyle& last = S.RegionStyles.back();
        r = (la.Rgn_Begin() == (last.nBegin == line) && la.Rgn_End() == (last.nEnd == line)) ? 0 : 3;
    } else if (la.Rgn_Begin() || la.Rgn_End()) {
        r = 3;
    }
    if (!S.NodeStyles.empty()) {
        const TNodeStyle& last = S.NodeStyles.back();
        if (la.NodeHead() != (last.Id == line))
            return 1;
        if ((FHtml || FXML) && CaretInTagName(line))
            return 1;
        if (la.NodeBegin() != (last.Start == line) || la.NodeEnd() != (last.Stop == line))
            return 1;
    }
    if (hasNext && !N.NodeStyles.empty() && la.NodeHead() != (N.NodeStyles.back().Id == line))
        return 1;
    if (la.NodeHead() || la.NodeBegin() || la.NodeEnd() != la.TempNodeEnd())
        return 3;
    if (S.GetValue(zelvo::html::kScriptEndedBit) && !la.NodeEnd())
        return 1;
    if (r != 0)
        return r;
    if (line > 0) {
        const TAttribute& above = FLines->ReadLineAttribute(line - 1);
        if (above.NodeEnd() != above.TempNodeEnd())
            return 2;
    }
    return 0;
}

void TQXCustomMemo::UpdateRegion(int line, bool bForce, bool /*bInvalidate*/)
{
    if (FClosing)
        return;
    if (FRegionNodes) {
        const bool known = bForce || line < 0;
        const int change = known ? 1 : RegionChangeClass(line);
        // Rows changed since the fold scan last took them (the edit's, and those whose fold
        // marks the check cleared) are the next scan's to go through, whatever the check
        // found. Left to wait, their record would join that of the next edit anywhere else
        // in the document, and the scan after that edit would go through every row between.
        const bool rowsChanged = FLines->GetChangedRows().First != std::numeric_limits<int>::max();
        const bool onRow = line >= 0 && line < FLines->Count() && FAllowNodes;
        const TAttribute* la = onRow ? &FLines->ReadLineAttribute(line) : nullptr;
        // A fold opened here puts the caret on its head. The row the edit left the caret on
        // keeps its trailing blanks for now: the edit's record is not in the list yet, and a
        // trim recorded before it would be undone after it, on text that is not there.
        const zelvo::FlagGuard keep(FKeepTrailing, true);
        if (change == 1 && la) {
            if (la->NodeHead() && la->NodeClosed())
                ToggleNode(line, false, true);
            else if (la->Rgn_Begin() && la->Rgn_Closed())
                ToggleRegion(line, false, true);
        } else if (change == 3 && la && la->Rgn_Begin() && la->Rgn_Closed()) {
            ToggleRegion(line, false, true);
        }
        if (change != 0 || rowsChanged)
            SetUpdateFolding(true);
    }
    if (FHtml || FXML)
        SetUpdateCodeExplorerTags(true);
    if (FHtml || (FStyles && HasPreview(FStyles->FSyntaxName)))
        FCanUpdatePreviewFile = true;
}
