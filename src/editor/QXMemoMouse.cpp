// Mouse input: the press (caret placement, stream, column and row selection, gutter actions,
// the ruler), the release and the double click (word, run and brace-pair selection), and the
// gutter hit tests they share. The moves and the auto-scroll of a drag are in QXMemoDrag.cpp.
#include "editor/QXMemo.h"

#include "editor/EditorClipboard.h"
#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"
#include "platform/Caret.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <algorithm>

namespace {

constexpr int kDragInterval = 50; // the auto-scroll timer's first interval, ms

} // namespace

// The left button is down over the text or the gutter: the moves drag from here on.
void TQXCustomMemo::BeginDrag()
{
    FLeftButtonDown = true;
    FTimerInterval = kDragInterval;
    FScrollTimer->SetInterval(kDragInterval);
}

TShiftState TQXCustomMemo::MouseShiftState(const TMessage& Message) const
{
    TShiftState shift = 0;
    if (Message.WParam & MK_SHIFT)
        shift |= ssShift;
    if (Message.WParam & MK_CONTROL)
        shift |= ssCtrl;
    if (Message.WParam & MK_LBUTTON)
        shift |= ssLeft;
    if (Message.WParam & MK_RBUTTON)
        shift |= ssRight;
    if (Message.WParam & MK_MBUTTON)
        shift |= ssMiddle;
    if ((Message.WParam & MK_ALT) || FHost.KeyPressed(VK_MENU))
        shift |= ssAlt;
    return shift;
}

// --- hit tests ------------------------------------------------------------------------------------

namespace {

// The row under a client y and the top of its rectangle; a point above the rows counts as
// the first row.
struct RowHit {
    int line = -1;
    int top = 0;
};

} // namespace

static RowHit RowUnder(TQXCustomMemo& memo, int Y)
{
    const TRect area = memo.EditorRect(true, -1);
    const int h = std::max(memo.CellSize().H, 1);
    const int row = std::max(Y - area.Top, 0) / h;
    RowHit hit;
    hit.top = area.Top + row * h;
    const int line = memo.GetLineFromRow(row, false);
    if (line >= 0 && line < memo.Lines()->Count())
        hit.line = line;
    return hit;
}

int TQXCustomMemo::GutterLineAt(int X, int Y)
{
    const RowHit hit = RowUnder(*this, Y);
    if (hit.line < 0)
        return -1;
    const TRect band{0, hit.top, FGutterWidth - FCellSize.H + 2, hit.top + FCellSize.H};
    return PointInRectIncl({X, Y}, band) ? hit.line : -1;
}

// The fold squares stand at the gutter's right end, cell height - 2 pixels high, one pixel
// below the row's top.
static int FoldSquareAt(TQXCustomMemo& memo, int X, int Y, bool bRegion)
{
    if (!memo.Options().FAllowNodes)
        return -1;
    const RowHit hit = RowUnder(memo, Y);
    if (hit.line < 0)
        return -1;
    const TAttribute* a = memo.Lines()->GetLineAttribute(hit.line);
    if (bRegion ? !a->Rgn_Begin() : !(a->NodeHead() || a->SelNodeHead()))
        return -1;
    const int h = memo.CellSize().H;
    const int gutter = memo.ViewState().FGutterWidth;
    const TRect square{gutter - h + 2, hit.top + 1, gutter, hit.top + h - 1};
    return PointInRectIncl({X, Y}, square) ? hit.line : -1;
}

int TQXCustomMemo::NodeMarkAt(int X, int Y)
{
    return FoldSquareAt(*this, X, Y, false);
}

int TQXCustomMemo::RegionMarkAt(int X, int Y)
{
    return FoldSquareAt(*this, X, Y, true);
}

bool TQXCustomMemo::IsPosInSelection(int x, int row)
{
    if (!SelectionExists())
        return false;
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderPoints(sx, sy, ex, ey, false);
    if (row < sy || row > ey || x < 0 || row >= FLines->Count() || x > GetLineLength(row))
        return false;
    if (sy == ey)
        return sx <= x && x <= ex;
    return (row == sy && x >= sx) || (row == ey && x <= ex) || (row > sy && row < ey);
}

// --- press ----------------------------------------------------------------------------------------

void TQXCustomMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FClosing)
        return;
    // The hex view handles its own mouse.
    if (FHexView && FHexViewer) {
        if (TQXHexView* view = OwnHexView())
            view->HexMouseDown(Button, Shift, X, Y);
        return;
    }
    HideDocumentMapPreview();
    // The list belongs to the caret the click moves away from.
    HideFormAutoCompletion();
    FColorHintTimer->SetEnabled(false);
    HideColorHint();
    HideImageHint();
    FFileDrag = false;
    FSelectionDrag = false;
    FDragPending = false;
    FX = X;
    FY = Y;
    // A click ends the parameter hint, and it follows the caret no more.
    if (FAllowAutoHint) {
        HideHint();
        FAllowAutoHint = false;
    }
    FAutoCompleteDot = false;
    if (!HasFocus())
        SetFocus();

    if (Button == mbRight && SelectionExists()) {
        // The selection stays for the context menu; a click elsewhere moves the caret.
        TPoint p;
        CharXYToPos(X, Y, p, false, false);
        if (IsPosInSelection(p.X, p.Y) || X < EditorRect(true, -1).Left - 3)
            return;
        MouseSelect(Button, Shift, false, X, Y);
        ClearSelection(true);
        return;
    }

    if (Button == mbLeft) {
        // A third click at the double click's point within the double-click time.
        if (!FTripleClickToSelectLine) {
            FLastDblClick = 0;
        } else if (Shift == ssLeft && FLastDblClick != 0) {
            if (FHost.TickCount() - FLastDblClick < static_cast<std::uint32_t>(FDoubleClickTime) &&
                X == FDoubleX && Y == FDoubleY) {
                SelectCaretLine();
                return;
            }
            FLastDblClick = 0;
        }
        // A press on the ruler sets the right margin there and goes on.
        if (FShowRuler && Y >= 0 && Y <= RulerHeight() && X >= FGutterWidth && FCellSize.W > 0) {
            FRightMargin = (X + FCellSize.W * FLeftCol - FGutterWidth - FMargin) / FCellSize.W;
            if (FWordWrap) {
                FRightMargin = std::max(FRightMargin, 16);
                FWrapAtRightMargin = true;
                OpenAllNodes(true, true);
                InvalidateWrap(0, -1, true, true, true);
            } else {
                Invalidate();
            }
        }
        // A press in the map strip scrolls there (and on the page's band starts its drag).
        if (DocumentMapMouseDown(X, Y))
            return;
        FDocumentMapInfo.Y = -1;
        if ((Shift & ssCtrl) && FAllowMultiEditMode && FMultiCursorList.empty()) {
            // The first Ctrl+click keeps the current caret and selection as the first cursor.
            TMultiCursorPos first;
            first.aCurY = FCurY;
            first.aCurX = FCurX;
            first.aSelStartX = FSelStartX;
            first.aSelStartY = FSelStartY;
            first.aSelEndX = FSelEndX;
            first.aSelEndY = FSelEndY;
            first.aSelectMode = CanCopy();
            FMultiCursorList.push_back(first);
            FMultiEditMode = true;
            ShowCaret(false);
        }
        if (MouseSelect(Button, Shift, true, X, Y) || (FAllowMultiEditMode && (Shift & ssCtrl)))
            FLeftButtonDown = true;
    } else if (Button == mbRight) {
        MouseSelect(Button, Shift, false, X, Y);
    } else if (Button == mbMiddle && FHost.HasPrimarySelection()) {
        PastePrimarySelection(X, Y);
    }
    // A middle press pastes the primary selection, as Linux programs do; no panning mode
    // starts, so without a primary selection it does nothing.
}

void TQXCustomMemo::PastePrimarySelection(int X, int Y)
{
    if (FReadOnly || !CanEdit() || X < EditorRect(true, -1).Left - 3)
        return;
    // Read as every paste reads: a NUL ends it outside binary mode, the size is bounded.
    zelvo::ClipboardPasteText read = zelvo::ReadClipboardText(FHost.PrimarySelectionText(), FBinaryMode);
    if (read.Text.empty())
        return;
    // The text goes where the click is, as after a plain click there: not over a selection of
    // this editor, and at one caret.
    if (!FMultiCursorList.empty())
        ExitMultiEditMode();
    FMultiEditMode = false;
    MouseSelect(mbLeft, TShiftState(), false, X, Y);
    const zelvo::FlagGuard paint(FLetRefresh, true);
    SmartPasteText(read.Text, false, false);
}

void TQXCustomMemo::OfferPrimarySelection()
{
    // The selections of extra carets are gathered only by a copy, which moves the main
    // selection as it goes: they are not offered.
    if (!FHost.HasPrimarySelection() || FLeftButtonDown || FHexView || MultiCaretsActive())
        return;
    if (!SelectionExists()) {
        std::fill(std::begin(FPrimaryOffered), std::end(FPrimaryOffered), -1);
        return;
    }
    const int ends[4] = {FSelStartX, FSelStartY, FSelEndX, FSelEndY};
    if (std::equal(std::begin(ends), std::end(ends), std::begin(FPrimaryOffered)))
        return;
    std::copy(std::begin(ends), std::end(ends), std::begin(FPrimaryOffered));
    FHost.SetPrimarySelection(Selection());
}

bool TQXCustomMemo::MouseSelect(TMouseButton Button, TShiftState Shift, bool bAllowDrag, int X, int Y)
{
    FOffsetScrollMode = osmNotAllow;
    FocusedForSpelling();
    const int last = FLines->Count() - 1;
    if (last < 0)
        return true;

    if (X >= EditorRect(true, -1).Left - 3) {
        TPoint p;
        CharXYToPos(X, Y, p, false, false);
        // With dragging switched off a press on the selection is a press like any other.
        if (bAllowDrag && FAllowDragText && IsPosInSelection(p.X, p.Y)) {
            // A text drag starts once the mouse moves past the threshold (MouseMove).
            FDragPending = true;
            return true;
        }
        const int column = std::max(p.X, 0);
        const int row = std::clamp(p.Y, 0, last);
        if (FRecordMacro && FMacroHolder) {
            FMacroHolder->AddItem(cmdCaretMoveY, row - FCurY, u"");
            FMacroHolder->AddItem(cmdCaretMoveX, column - FCurX, u"");
        }
        SetTextCursor(column, row, false);
        FOldCurX = TextLength(FCurY, FCurX, false, false);
        LeaveSyncBlockOutside(FCurY);
        if (Button == mbLeft) {
            // The fold around the pressed row: the bar marks its head and end, and the gutter
            // paints its block, both from the rows just found.
            if (CheckFoldHighlight()) {
                InvalidateAnnotationNodes();
                InvalidateNodes(true, -1, -1);
            }
            if ((Shift & ssShift) && (Shift & ssAlt) && !SelectionExists() && !FColumnMode &&
                !FColumnModeRelease) {
                // Alt+Shift+click: a column block from the caret to the click.
                BeginTemporaryColumnMode();
                ExpandSelection(true, true, false, true);
            } else if (!(Shift & ssShift) || (Shift & ssAlt)) {
                ClearSelection(true);
                if (FHighlightBraces || FHighlightHTMLTags || FHighlightXMLTags)
                    UpdateLineAndBraces(FCurY, FCurY, false);
            } else {
                ExpandSelection(true, true, false, true);
            }
        }
        if (Shift & ssCtrl)
            return false;
        if (bAllowDrag)
            BeginDrag();
    } else {
        const int band = GutterLineAt(X, Y);
        if ((Shift & ssAlt) && band >= 0) {
            // Alt+click on the gutter toggles the row's line mark.
            FCurY = band;
            TAttribute* a = FLines->GetLineAttribute(band);
            a->SetLinemark(!a->Linemark());
            InvalidateNodes(false, -1, -1);
            Invalidate();
        } else if (Button == mbRight || (Shift & ssAlt) || band < 0) {
            if (const int node = NodeMarkAt(X, Y); node >= 0) {
                HideFoldHint();
                ToggleNode(node, false, false);
                Invalidate();
            } else if (const int region = RegionMarkAt(X, Y); region >= 0) {
                HideFoldHint();
                ToggleRegion(region, false, false);
                Invalidate();
            }
        } else {
            SelectGutterRows(band, Shift);
        }
    }

    zelvo::Caret& caret = FHost.GetCaret();
    if (!caret.Exists() || !caret.Visible()) {
        MakeCaret();
        ShowCaret(true);
    }
    return true;
}

// A left press on the gutter band selects the clicked row with its line break (the whole
// logical line under word wrap); with Shift it extends the selection by rows.
void TQXCustomMemo::SelectGutterRows(int v, TShiftState Shift)
{
    FGutterSelection = true;
    const int last = FLines->Count() - 1;
    int endX = GetLineLength(v), endY = v;
    if (v != last) {
        if ((Shift & ssShift) && SelectionExists() && v < FSelStartY) {
            // Turn the selection so that it extends upwards from its lower end.
            const int oldEndX = FSelEndX;
            FSelStartY = std::max(FSelStartY, FSelEndY);
            FSelStartX = oldEndX;
            if (FSelStartX > 0) {
                FSelStartX = 0;
                FSelStartY = GetNextVisibleLine(FSelStartY, FSelStartY + 1);
            }
            endX = 0;
            endY = v;
        } else {
            FSelStartX = 0;
            FSelEndX = 0;
            int w = v;
            if (FWordWrap || FForceWrap)
                while (w < last && FLines->GetWrapped(w + 1))
                    ++w;
            const int next = GetNextVisibleLine(w, w + 1);
            if (next > w) {
                endX = 0;
                endY = next;
            } else {
                endX = GetLineLength(w);
                endY = w;
            }
        }
    }
    SetTextCursor(endX, endY, false);
    FSelEndX = FCurX;
    FSelEndY = FCurY;
    if (Shift & ssShift) {
        ExpandSelection(true, true, false, true);
    } else {
        FSelStartX = 0;
        FSelStartY = v;
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
    }
    BeginDrag();
    if (OnSelectionChange)
        OnSelectionChange(this, false);
    Invalidate();
}

// --- release --------------------------------------------------------------------------------------

void TQXCustomMemo::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FClosing)
        return;
    if (FHexView && FHexViewer) {
        if (TQXHexView* view = OwnHexView())
            view->HexMouseUp(Button, Shift, X, Y);
        return;
    }
    if (FDragPending) {
        // Pressed on the selection and released without a drag: the caret goes there.
        FDragPending = false;
        MouseSelect(Button, Shift, false, X, Y);
    }
    if (Button == mbLeft && !(Shift & ssAlt) && FColumnModeRelease) {
        FColumnModeRelease = false;
        FColumnMode = false;
        if (OnColumnModeChange)
            OnColumnModeChange(this, FColumnMode);
    }
    FDoubleClickStart = FDoubleClickEnd = {-1, -1};
    if (FDocumentHandleDrag)
        HideLinePanel();
    FDocumentHandleDrag = false;
    FDocumentMapPressed = false;
    FDoubleClick = false;
    FFileDrag = false;
    FLeftButtonDown = false;
    FGutterSelection = false;
    FSelectionDrag = false;
    FScrollTimer->SetEnabled(false);
    HideAbbreviationHint();
    if (FSyncEdit) {
        // A release inside the block picks the word to keep in step; outside, the block ends.
        if (FCurY >= FSyncData.yStart && FCurY <= FSyncData.yEnd) {
            if (SyncCollectPositions())
                Invalidate();
        } else {
            LeaveSyncBlockOutside(FCurY);
        }
    }
    // A click outside the clip's rows ends clip mode.
    if (FClipTabs > 0 && (FCurY < FClipStartLine || FCurY > FClipEndLine))
        ExitExpandClip();

    if (!FHost.GetCaret().Visible()) {
        // After a press on the map the caret stays where it is: placing it would scroll the
        // view back to it, undoing the map's scroll.
        if (SelectionExists() && FDocumentMapInfo.Y < 0) {
            if (FRecordMacro && FMacroHolder) {
                FMacroHolder->AddItem(cmdCaretMoveY, FSelEndY - FSelStartY, u"");
                FMacroHolder->AddItem(cmdCaretMoveX, FSelEndX - FSelStartX, u"");
            }
            // The drag moved the caret fields only: place it for real (and announce it).
            SetTextCursor(FSelEndX, FSelEndY, false);
        }
        ShowCaret(true);
    }
    // Ctrl+click on a link opens it (the press placed the caret on it) instead of adding a caret.
    const bool linkOpened =
        Button == mbLeft && (Shift & ssCtrl) && FAllowURLClick && URLClickAt(FCurX, FCurY);
    if (!linkOpened && Button == mbLeft && (Shift & ssCtrl) && FAllowMultiEditMode) {
        AddSelectionAsMultiSelection(false, false);
        if (FMultiEditMode)
            ShowCaret(false);
        Invalidate();
    } else if (Button == mbLeft && (linkOpened || !(Shift & ssCtrl)) && (FMultiEditMode || linkOpened)) {
        // A plain left release leaves multi-cursor mode.
        if (!FMultiCursorList.empty())
            ExitMultiEditMode();
        FMultiEditMode = false;
        FMultiCursorTimer->SetEnabled(false);
        ShowCaret(true);
        Invalidate();
    }
    if (FMultiEditMode)
        FMultiCursorTimer->SetEnabled(true);
    if (FHost.MapPreviewVisible())
        UpdateDocumentMapPreview(X, Y);
    FColorHintTimer->SetEnabled(true);
}

// --- double click ---------------------------------------------------------------------------------

void TQXCustomMemo::WMLButtonDblClk(TMessage& Message)
{
    if (FClosing || FSyncEdit || (FHexView && FHexViewer))
        return;
    const int X = GET_X_LPARAM(Message.LParam);
    const int Y = GET_Y_LPARAM(Message.LParam);
    const TShiftState Shift = MouseShiftState(Message);
    const TRect area = EditorRect(true, -1);
    if (X < FGutterWidth || Y < area.Top || Y > area.Bottom || X > ClientWidth())
        return;
    // The second press may have landed on the selection: a double click is no text drag.
    FDragPending = false;
    if (DocumentMapDoubleClick(X, Y))
        return;
    // The "{...}" after a closed head opens its fold, and that is all the double click does.
    if (PointOnFoldMark({X, Y}))
        return;
    FLastDblClick = FHost.TickCount();
    FDoubleX = X;
    FDoubleY = Y;
    if (FCurY < 0 || FCurY >= FLines->Count() || FCurX >= GetLineLength(FCurY))
        return;

    const std::u16string_view row = FLines->View(FCurY);
    int sx = FCurX, sy = FCurY, ex = FCurX, ey = FCurY;
    const bool onBrace = FLeftBrace.Pos.Y >= 0 && FRightBrace.Pos.Y >= 0 &&
                         (FCurY == FLeftBrace.Pos.Y || FCurY == FRightBrace.Pos.Y) &&
                         (FCurX == FLeftBrace.Pos.X || FCurX == FRightBrace.Pos.X) &&
                         !(FLeftBrace.Pos == FRightBrace.Pos);
    if (onBrace) {
        // The brace positions are 1-based: both braces, or with Alt the text between them.
        const bool inner = Shift & ssAlt;
        sx = inner ? FLeftBrace.Pos.X : FLeftBrace.Pos.X - 1;
        sy = FLeftBrace.Pos.Y;
        ex = inner ? FRightBrace.Pos.X - 1 : FRightBrace.Pos.X;
        ey = FRightBrace.Pos.Y;
    } else {
        const bool alt = Shift & (ssShift | ssAlt);
        auto delimiter = [&](char16_t c) { return alt ? IsSelectDelimiterAlt(c) : IsSelectDelimiter(c); };
        const char16_t c = row[static_cast<std::size_t>(FCurX)];
        const bool ws = CharIsWhiteSpace(c, true);
        auto grows = [&](char16_t d) { return ws ? CharIsWhiteSpace(d, true) : !delimiter(d); };
        const int n = static_cast<int>(row.size());
        if (delimiter(c) && !ws) {
            ex = sx + 1;
        } else {
            while (ex < n && grows(row[static_cast<std::size_t>(ex)]))
                ++ex;
            while (sx > 0 && grows(row[static_cast<std::size_t>(sx - 1)]))
                --sx;
        }
    }

    ClearSelection(false);
    if (sx != ex || sy != ey) {
        FSelStartX = sx;
        FSelStartY = sy;
        SetTextCursor(ex, ey, false);
        FSelEndX = FCurX;
        FSelEndY = FCurY;
        FOldCurX = TextLength(FCurY, FCurX, false, false);
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
    }
    SelectionChanged();
    ExpandSelection(false, true, true, true);
    FDoubleClick = true;
    // The button still down goes on as a word-wise drag. The host keeps the mouse captured
    // while a button is held, so no press of our own is needed (a press would replace the
    // word just selected).
    if (Message.WParam & MK_LBUTTON)
        FLeftButtonDown = true;
}
