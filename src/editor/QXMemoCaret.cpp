// The caret: its two setters (clamping, caret-stop snapping, trailing blanks of the row
// left, scrolling, events), the ways other code places it, caret stops and visual columns.
#include "editor/QXMemo.h"

#include "lsp/LSPHint.h"
#include "editor/QXMemoEditScope.h"
#include "platform/SurfaceScript.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "view/QXHintWindow.h"

#include <algorithm>

namespace {

// The setters show a caret that exists and is hidden, and raise no event for it.
void ShowIfHidden(zelvo::Caret& caret, bool& visibleFlag)
{
    if (caret.Exists() && !caret.Visible()) {
        caret.Show();
        visibleFlag = true;
    }
}

} // namespace

void TQXCustomMemo::SetCurX(int Value)
{
    const bool confined = FWordWrap || FForceWrap || FNotepadCursor;
    if (!confined && Value == FCurX)
        return;
    Value = std::max(Value, 0);

    const bool rowExists = FCurY >= 0 && FCurY < FLines->Count();
    if (rowExists && GetLineLength(FCurY) >= Value + 1) {
        // Only a stretch that leaves Latin-1 is analysed for grapheme boundaries.
        if (FCurX < Value) {
            if (!FLines->IsAnsiBetween(FCurY, FCurX + 1, Value + 1))
                Value = NextCaretStop(Value, false, -1);
        } else if (!FLines->IsAnsiBetween(FCurY, Value + 1, FCurX + 1)) {
            Value = PrevCaretStop(Value, false);
        }
    }

    FCurX = Value;
    {
        zelvo::FlagGuard noRefresh(FLetRefresh, false);
        if (rowExists && FCurX > GetLineLength(FCurY) && CaretConfinedToText())
            FCurX = GetLineLength(FCurY);
    }

    const int oldLeftCol = FLeftCol;
    if (!FSelectionDrag) {
        ScrollCaretIntoView(true, !FDoNotScroll && !FMoveCaretXY);
        sbHorz->SetPosition(FLeftCol);
    }
    StatusChanged();
    InvalidateCounter = 0;

    if ((FHighlightBraces || FHighlightHTMLTags || FHighlightXMLTags) && !SelectionExists() &&
        FLeftCol == oldLeftCol)
        UpdateLineAndBraces(FCurY, FCurY, false);
    else if (!FMoveCaretXY)
        ShowIfHidden(FHost.GetCaret(), FCaretVisible);

    FHasCursorMoved = true;
    PublishCaretForThread();
    if (OnCursorChange && SelLength() <= 0)
        OnCursorChange(this);
    // A shown parameter hint follows the caret along the row.
    if (FAutoHintParameters == hpAuto && FAllowAutoHint && FHintForm->Visible())
        UpdateParameterHint();
}

void TQXCustomMemo::SetCurY(int Value)
{
    if (FLines->Count() == 0)
        FLines->Add(u"");
    if (FCellSize.H <= 0)
        FontChanged();

    const int count = FLines->Count();
    Value = std::min(Value, count - 1);
    const int visualX = FromRealCursorPos(FCurY, FCurX);
    const int oldY = FCurY;
    FPreviousCurY = oldY;

    // A held Up or Down key jumps by the vertical scroll distance.
    if (FKeyUp)
        Value = Value + 1 - FCaretScrollVDistance;
    else if (FKeyDown)
        Value = Value + FCaretScrollVDistance - 1;
    FCurY = std::clamp(Value, 0, count - 1);

    {
        zelvo::FlagGuard noRefresh(FLetRefresh, false);
        if (FCurY != oldY && oldY >= 0 && oldY < count && !FWordWrap && !FForceWrap && !FNotepadCursor &&
            !FKeepTrailing)
            RemoveTrailing(oldY);
        if (FCurY != oldY && FHintForm->Visible())
            HideHint();
        FLSPHoverHint->Hide();
    }

    // The caret keeps its visual column across rows with different TAB layouts.
    if (!FMoveCaretXY)
        FCurX = ToRealCursorPos(FCurY, visualX);
    if (FLines->GetHiddenLine(FCurY))
        FCurY = GetPrevVisibleLine(FCurY, FCurY - 1);
    // Where the caret is confined to the text (wrap modes, Notepad caret) the new row's end
    // stops it as the column setter does: past it, Backspace would act on the next row.
    if (CaretConfinedToText() && FCurX > GetLineLength(FCurY))
        FCurX = GetLineLength(FCurY);
    if (!SelectionExists())
        UpdateLineAndBraces(oldY, FCurY, false);

    FHasCursorMoved = true;
    PublishCaretForThread();
    if (FCurY != oldY)
        DrawAnnotationLine(FCurY);
    if (!FDoNotScroll)
        ScrollCaretIntoView(!FMoveCaretXY, true);
    StatusChanged();
    InvalidateCounter = 0;

    if (FBlockShow && FShowIndentLineOnActiveNode) {
        auto nodeEdge = [this](int row) {
            if (row < 0 || row >= FLines->Count())
                return false;
            const TAttribute* a = FLines->GetLineAttribute(row);
            return a->NodeEnd() || a->NodeHead();
        };
        if (nodeEdge(FCurY) || nodeEdge(oldY))
            UpdateInvalidate = true;
    }

    if (OnCursorChange)
        OnCursorChange(this);
    if (!FMoveCaretXY)
        ShowIfHidden(FHost.GetCaret(), FCaretVisible);
}

void TQXCustomMemo::SetTextCursor(int cx, int cy, bool bClearSelection)
{
    zelvo::Caret& caret = FHost.GetCaret();
    if (caret.Visible())
        ShowCaret(false);
    {
        zelvo::FlagGuard moveXY(FMoveCaretXY, true);
        SetCurY(cy);
        SetCurX(cx);
    }
    if (bClearSelection)
        ClearSelection(true);
    ShowCaret(true);
}

void TQXCustomMemo::SetTextCursorValues(int aCurX, int aCurY)
{
    FCurX = aCurX;
    FCurY = aCurY;
}

void TQXCustomMemo::PlaceCaretAndSelection(int aCurX, int aCurY, int aSelStartX, int aSelStartY, int aSelEndX,
                                           int aSelEndY)
{
    FCurX = aCurX;
    FCurY = aCurY;
    FSelStartX = aSelStartX;
    FSelStartY = aSelStartY;
    FSelEndX = aSelEndX;
    FSelEndY = aSelEndY;
    FPrevSelX = aCurX;
    FPrevSelY = aCurY;
}

void TQXCustomMemo::SetCursor(int aCurX, int aCurY, bool bRefresh)
{
    if (aCurY >= FLines->Count())
        return;
    if (bRefresh) {
        SetCurY(aCurY);
        SetCurX(aCurX);
    } else {
        SetTextCursorValues(aCurX, aCurY);
    }
    ClearSelection(true);
}

int TQXCustomMemo::FromRealCursorPos(int line, int x)
{
    if (line < 0 || line >= FLines->Count() || x <= 0)
        return x;
    const std::u16string_view row = FLines->View(line);
    const int tab = std::max(FTabSize, 1);
    int vx = 0;
    for (int i = 0; i < x; ++i) {
        if (i < static_cast<int>(row.size()) && row[static_cast<std::size_t>(i)] == u'\t')
            vx = (vx / tab + 1) * tab;
        else
            ++vx;
    }
    return vx;
}

// --- caret stops ---------------------------------------------------------------------------

namespace {

// The caret or word stop flag of every unit of a row, from the platform's break analysis.
std::vector<bool> StopFlags(const std::u16string& row, bool bWordStop)
{
    const std::vector<zelvo::LogAttr> attrs = zelvo::TextLogAttributes(row);
    std::vector<bool> stops(attrs.size());
    for (std::size_t i = 0; i < attrs.size(); ++i)
        stops[i] = bWordStop ? attrs[i].wordStop : attrs[i].charStop;
    return stops;
}

// The row as it is displayed: control characters show as symbols, except in OEM mode with
// a font that is not "Terminal", which draws them raw.
const std::u16string& DisplayRow(const TQXCustomMemo& memo, int row, std::u16string& buffer)
{
    buffer = memo.Lines()->Get(row);
    const bool ascii = memo.IsASCII();
    if (!(ascii && memo.ViewState().FFont.family != u"Terminal"))
        TQXUniUtils::WSubstituteControlCharsB(buffer, static_cast<int>(buffer.size()), false, ascii, false);
    return buffer;
}

} // namespace

int TQXCustomMemo::NextCaretStop(int Column, bool bWordStop, int Row)
{
    if (Row < 0)
        Row = FCurY;
    if (Row < 0 || Row >= FLines->Count())
        return Column;
    const std::u16string& row = DisplayRow(*this, Row, FCaretStopBuffer);
    const auto n = static_cast<int>(row.size());
    if (Column < 0 || n == 0)
        return Column < 0 ? Column : 0;
    Column = std::min(Column, n);
    const std::vector<bool> stops = StopFlags(row, bWordStop);
    for (int p = Column; p < n; ++p)
        if (stops[static_cast<std::size_t>(p)])
            return p;
    return n;
}

int TQXCustomMemo::PrevCaretStop(int Column, bool bWordStop)
{
    if (FCurY < 0 || FCurY >= FLines->Count())
        return 0;
    const std::u16string& row = DisplayRow(*this, FCurY, FCaretStopBuffer);
    const auto n = static_cast<int>(row.size());
    if (Column <= 0 || n == 0)
        return 0;
    Column = std::min(Column, n);
    if (Column == n)
        return n;
    const std::vector<bool> stops = StopFlags(row, bWordStop);
    for (int p = Column; p >= 1; --p)
        if (stops[static_cast<std::size_t>(p)])
            return p;
    return 0;
}
