// Drawing one row of the editor: its background, its text cut into runs at shown tabs and
// into segments, the selection cells past its end, the current-line border and the
// row decorations. The printer's rows are drawn in QXMemoPrint.cpp, the exported ones in
// QXMemoExport.cpp.
#include "editor/QXMemo.h"
#include "editor/LinkText.h"

#include "platform/Surface.h"
#include "platform/SurfaceScript.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/HashedStringList.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/ShownSpaces.h"
#include "view/LineDrawState.h"

namespace {

bool IsBlankChar(char16_t c)
{
    return c == u'\t' || c == u' ' || c == kMiddleDot;
}

bool IsLineEndMark(char16_t c)
{
    return c == 0x00B6 || c == 0x00A4 || c == 0x00AC; // the marks of CR LF, CR and LF
}

} // namespace

bool TQXCustomMemo::IsBlankPrefix(std::u16string_view Text, int Position, int Limit)
{
    const int length = static_cast<int>(Text.size());
    if (Position < 0 || Position > length)
        return false;
    for (int i = 0; i < Position; ++i)
        if (!IsBlankChar(Text[static_cast<std::size_t>(i)]))
            return false;
    return Position == Limit + 1 || Position >= length ||
           !IsBlankChar(Text[static_cast<std::size_t>(Position)]);
}

void TQXCustomMemo::PlaceRowRect(zelvo::LineDrawState& S, int line, const TRect& Rect)
{
    if (!S.InRect) {
        // The row's own area last: it leaves the row's wrap indent in FLineWrapIndent.
        const int top = EditorRect(false, -1).Top + GetRowFromLine(line) * FCellSize.H;
        const TRect area = EditorRect(false, std::max(line, 0));
        S.RowRect = {area.Left < 2 ? 0 : area.Left, top, area.Right, top + FCellSize.H};
    } else {
        S.RowRect = Rect;
        FLineWrapIndent = 0;
    }
}

bool TQXCustomMemo::FillRowBackground(zelvo::LineDrawState& S, int line)
{
    zelvo::Surface& Canvas = *S.Canvas;
    const TQXCustomMemoStyles* set = S.Styles;
    if (line == FCurY && FHighlightLine && !FSyncEdit) {
        if (set && set->FLineHighlightColor != set->FBkColor) {
            FBkColor = set->FLineHighlightColor;
            S.CurrentLine = true;
        } else if (FLineHighlightColor != FBkColor) {
            FBkColor = FLineHighlightColor;
            S.CurrentLine = true;
        }
    }
    if (!S.CurrentLine && !S.InRect && set)
        FBkColor = set->FBkColor;
    S.RowBk = ColorToRGB(FBkColor);
    Canvas.SetBrushColor(ColorToRGB(FBkColor));
    if (FMonospacedFont)
        Canvas.FillRect(S.RowRect);
    if (line < 0 || line >= FLines->Count()) {
        Canvas.FillRect(S.RowRect);
        return false;
    }
    return true;
}

void TQXCustomMemo::ReadRowText(zelvo::LineDrawState& S, int line)
{
    const int n = FLines->GetVisualBuffer(FS, line, FShowTabs, FShowCRLF,
                                          FShowSpaces && FCtrlColorFollowSyntax, false, true);
    S.RowLength = n;
    if (static_cast<int>(FST.size()) < n) {
        FST.resize(static_cast<std::size_t>(n) + 100);
        FWT.resize(static_cast<std::size_t>(n) + 100);
    }
    if (n > FMaxLength - 40) {
        FMaxLength = n + 100;
        ResizeScrollBars(false, 0);
    }
}

void TQXCustomMemo::OrderRowSelection(zelvo::LineDrawState& S, int line)
{
    S.SelX1 = FromRealCursorPos(FColumnMode ? FSelStartY : line, FSelStartX);
    S.SelY1 = FSelStartY;
    S.SelX2 = FromRealCursorPos(FColumnMode ? FSelEndY : line, FSelEndX);
    S.SelY2 = FSelEndY;
    OrderPoints(S.SelX1, S.SelY1, S.SelX2, S.SelY2, FColumnMode);
    S.HasSelection = S.SelX1 != S.SelX2 || S.SelY1 != S.SelY2;
}

void TQXCustomMemo::PlaceRowText(zelvo::LineDrawState& S, int line, int wrapIndent)
{
    int X = S.RowRect.Left;
    const int scroll = FLeftCol * FCellSize.W;
    if (!S.InRect) {
        if (wrapIndent > 0 && scroll <= X) {
            const bool inSelection = S.HasSelection && !FColumnMode && line > S.SelY1 && line <= S.SelY2;
            S.Canvas->SetBrushColor(ColorToRGB(inSelection ? FSelBkColor : S.RowBk));
            S.Canvas->FillRect({0, S.RowRect.Top, X, S.RowRect.Bottom});
            S.Canvas->SetBrushColor(ColorToRGB(S.RowBk));
            X -= scroll;
            S.PenX = X;
        } else if (wrapIndent > 0) {
            X = X - wrapIndent - 1;
            S.PenX = X - scroll + wrapIndent + 1;
        } else {
            S.PenX = X - scroll + 1;
        }
    } else {
        S.PenX = X;
    }
    S.TextRect = {X, S.RowRect.Top, S.RowRect.Right, S.RowRect.Bottom};
}

void TQXCustomMemo::StoreRowEndState(int line, const TQXCustomMemoStyles* set, TStyle& state)
{
    if (!set || set->FSyntaxName.empty())
        return;
    bool cached = false;
    if (!FUpdate)
        cached = FLines->LineStyleCached(line);
    if (cached) {
        const auto guard = FLines->Guard(); // the thread may store states meanwhile
        state = FLines->GetLineStyle(line);
    } else {
        GetUpLineStyle(line, 0, -1, state, FShowIndentLines);
        if (line == 0 || FLines->LineStyleCached(line - 1))
            SetLineStyle(line, state);
    }
}

void TQXCustomMemo::FillRowPastText(zelvo::LineDrawState& S, int line)
{
    zelvo::Surface& Canvas = *S.Canvas;
    const TQXCustomMemoStyles* set = S.Styles;
    const int W = FCellSize.W;
    Canvas.SetBrushColor(ColorToRGB(S.RowBk));
    if (S.SyncLine) {
        DrawSyncEditFrames(Canvas, line, static_cast<TDrawMode>(S.Mode),
                           {S.RowRect.Left + 1, S.RowRect.Top, S.RowRect.Right, S.RowRect.Bottom});
        Canvas.SetBrushColor(ColorToRGB(set ? set->FSyncEditBkColor : FSyncEditBkColor));
    }
    const bool lastLine = line == FLines->Count() - 1;
    if (!FSyncEdit && !FColumnMode && !lastLine && S.HasSelection && line >= S.SelY1 && line < S.SelY2) {
        int left = S.PenX;
        if (left <= 2)
            left = FMonospacedFont ? 0 : 1;
        const int right = FExtendedSelection ? S.RowRect.Right : S.PenX + W;
        Canvas.SetBrushColor(ColorToRGB(FSelBkColor));
        Canvas.FillRect({left, S.RowRect.Top, right, S.RowRect.Bottom});
        Canvas.SetBrushColor(ColorToRGB(S.RowBk));
        S.TextRect.Left = right;
    }
    if (!FMonospacedFont && S.TextRect.Left < S.RowRect.Right)
        Canvas.FillRect({S.TextRect.Left, S.RowRect.Top, S.RowRect.Right, S.RowRect.Bottom});
    if (!FSyncEdit && FColumnMode && !S.InRect && line >= S.SelY1 && line <= S.SelY2) {
        const int SX = S.SelX1;
        const int EX = S.SelX2;
        // The columns drawn, a shown line-end mark included: L lies past it too.
        const int t = FromRealCursorPos(line, S.Column);
        const int L = S.TextRect.Left;
        const int C = FLeftCol;
        if (SX < EX && EX > t) {
            TRect block{0, S.RowRect.Top, 0, S.RowRect.Bottom};
            if (SX > t && C > t)
                block.Left = L + (SX - C) * W + 1, block.Right = L + (EX - C) * W + 2;
            else if (SX > t && t > 0)
                block.Left = L + (SX - t) * W, block.Right = L + (EX - t) * W + 1;
            else if (SX > t)
                block.Left = L + (SX - t) * W + 1, block.Right = L + (EX - t) * W + 2;
            else
                block.Left = L, block.Right = L + (EX - (C > t ? C : t)) * W;
            Canvas.SetBrushColor(ColorToRGB(FSelBkColor));
            Canvas.FillRect(block);
            Canvas.SetBrushColor(ColorToRGB(S.RowBk));
        } else if (SX == EX && S.SelY1 != S.SelY2) {
            const int x = S.RowRect.Left - FLeftCol * W + SX * W + 1;
            Canvas.SetPenColor(ColorToRGB(FSelBkColor));
            Canvas.SetPenWidth(1);
            Canvas.MoveTo(x, S.RowRect.Top);
            Canvas.LineTo(x, S.RowRect.Bottom);
        }
    }
}

void TQXCustomMemo::DrawRowDecorations(zelvo::LineDrawState& S, int line, TStyle& state, bool enabled,
                                       int wrapIndent)
{
    zelvo::Surface& Canvas = *S.Canvas;
    // Current-line border: dotted, and only while nothing is selected.
    if (line == FCurY && FHighlightLineBorder && !FSyncEdit && !CanCopy()) {
        Canvas.SetPenColor(FLineHighlightBorderColor == clNone ? clGray
                                                               : ColorToRGB(FLineHighlightBorderColor));
        Canvas.SetPenWidth(1);
        Canvas.SetPenStyle(zelvo::PenStyle::Dot);
        const int from = S.RowRect.Left - (wrapIndent > 0 ? wrapIndent : FLeftCol * FCellSize.W);
        Canvas.MoveTo(from, S.RowRect.Top);
        Canvas.LineTo(S.RowRect.Right, S.RowRect.Top);
        Canvas.MoveTo(from, S.RowRect.Bottom - 1);
        Canvas.LineTo(S.RowRect.Right, S.RowRect.Bottom - 1);
        Canvas.SetPenStyle(zelvo::PenStyle::Solid);
        Canvas.SetPenColor(clGray);
    }
    // The margin line reads the pixels under it, which only an image has.
    if (auto* image = dynamic_cast<zelvo::ImageSurface*>(&Canvas))
        DrawRightMargin(*image, S.RowRect.Top, S.RowRect.Bottom);
    if (IsClosedNode(line) || IsClosedRegion(line))
        DrawCollapsedMark(Canvas, line, S.RowRect);
    DrawIndentLines(Canvas, line, state, S.RowRect);
    if (enabled)
        DrawSpellingUnderlines(S);
    DrawDiagnosticErrors(Canvas, line, S.RowRect);
    // A bordered control closes its rows with a shadow line down their right edge.
    if (FBorderStyle != bsNone) {
        Canvas.SetPenColor(ColorToRGB(clBtnShadow));
        Canvas.SetPenWidth(1);
        Canvas.SetPenStyle(zelvo::PenStyle::Solid);
        Canvas.MoveTo(S.RowRect.Right - 1, S.RowRect.Top);
        Canvas.LineTo(S.RowRect.Right - 1, S.RowRect.Bottom);
    }
}

int TQXCustomMemo::DrawLine(zelvo::Surface& Canvas, int line, TStyle& state, TDrawMode mode,
                            const TRect& Rect, bool bInRect, int /*WrapPart*/)
{
    if (FClosing)
        return 1;
    FSymbolBuffer.clear();
    if (mode == dmPrinter) {
        DrawPrinterRow(Canvas, line, state, Rect, false);
        return 1;
    }
    if (mode == dmHTML || mode == dmRTF) {
        DrawExportRow(line, state, mode);
        return 1;
    }
    if (mode != dmScreen)
        return 1;

    zelvo::LineDrawState S(Canvas, state, mode, line);
    S.InRect = bInRect;
    PlaceRowRect(S, line, Rect);
    const int wrapIndent = FLineWrapIndent;

    // The row's style set: in an HTML document, that of the section the row begins in.
    const TQXCustomMemoStyles* set = StylesForState(FStyles, state);
    S.Styles = set;
    S.BraceDepth[0] = state.Properties.Brace1Level;
    S.BraceDepth[1] = state.Properties.Brace2Level;
    S.BraceDepth[2] = state.Properties.Brace3Level;

    // Line background; FBkColor stands for the row's background until the row is done.
    const TColor savedBk = FBkColor;
    if (!FillRowBackground(S, line)) {
        FBkColor = savedBk;
        return 1;
    }
    ReadRowText(S, line);
    // Selection corners in visual columns, then where the text starts.
    OrderRowSelection(S, line);
    PlaceRowText(S, line, wrapIndent);

    // The tokenizer paints from a copy of the row's start state; what the row leaves is
    // computed below from the start state itself, whatever part of the row was painted.
    TStyle work = state;
    S.State = &work;
    const TTextAttribute& attribute = FLines->ReadLineAttribute(line);
    S.CollapsedHead = IsClosedRegion(attribute);
    S.SyncLine =
        FSyncEdit && !bInRect && attribute.Enabled && line >= FSyncData.yStart && line <= FSyncData.yEnd;
    if (FMonitorLogFileMode && !MonitorLogFileOptions.empty())
        FindLogRules(S, FLines->View(line));
    const bool enabled = attribute.Enabled;
    const int textStart = S.PenX;
    if (enabled) {
        DrawTextRuns(S);
        // The horizontal range follows the widest text, measured from where it starts; not
        // from the selection filled past it, which reaches the window's edge wherever the
        // view stands.
        if (!bInRect)
            FMaxTextWidth = std::max(FMaxTextWidth, S.PenX - textStart);
    }
    if (Canvas.Font() != FCanvasFont)
        Canvas.SetFont(FCanvasFont);
    if (!set && !bInRect)
        DrawPlainBraces(S);

    // The state at the end of the row: the stored one while it is valid, else scanned now.
    // It is stored only when the row started from a valid state: a screen painted from a
    // guess (a restart at a blank row far down) must not leave its guesses marked valid.
    StoreRowEndState(line, set, state);

    // The rest of the row; a row of the sync-edit block frames the synchronised words first.
    FillRowPastText(S, line);
    if (!bInRect)
        DrawRowDecorations(S, line, state, enabled, wrapIndent);
    if (enabled) {
        // Highlight marks over the text, later kinds over earlier ones; their colours are
        // chosen against the editor's background, not the row's.
        const TColor rowBk = FBkColor;
        FBkColor = savedBk;
        const int left = textStart - 1;
        DrawHighlights(Canvas, line, bInRect, S.RowRect, left);
        FBkColor = rowBk;
        // Colour values written in the text, on boxes of their colour.
        DrawColorValues(Canvas, line, set, bInRect, S.RowRect, left);
    }
    if (enabled && !bInRect)
        PaintClipRow(Canvas, line, S.RowRect);
    if (FMultiEditMode)
        DrawMultiCursors(Canvas, line, bInRect, S.RowRect);
    FBkColor = savedBk;
    return 1;
}

namespace {

// The painter's link end also stops at the shown-space mark.
bool IsLinkEnd(char16_t c)
{
    return c == u'\u00B7' || zelvo::IsLinkEndChar(c);
}

using zelvo::FindLinkStart;

std::size_t FindLinkEnd(std::u16string_view run, std::size_t from)
{
    while (from < run.size() && !IsLinkEnd(run[from]))
        ++from;
    return from;
}

} // namespace

void TQXCustomMemo::DrawTextRuns(zelvo::LineDrawState& S)
{
    const int n = S.RowLength;
    const bool lastLine = S.Line >= FLines->Count() - 1;
    // The display text is one longer than the row when the buffer appended the mark.
    const bool markInText = FShowCRLF && !lastLine && n > static_cast<int>(FLines->View(S.Line).size()) &&
                            IsLineEndMark(FS[static_cast<std::size_t>(n) - 1]);
    const int textEnd = markInText ? n - 1 : n;
    const std::u16string_view text(FS.data(), static_cast<std::size_t>(textEnd));
    // Tabs end runs when they are shown, or when selected ones show their marks.
    const bool tabsSplit = FShowTabs || (FShowControlCharactersInSelection && S.HasSelection);

    // The row's set and its first non-blank column, unless the row's drawing gave them.
    if (!S.Styles)
        S.Styles = FStyles;
    if (S.FirstNonBlank <= 0) {
        S.FirstNonBlank = 1;
        while (S.FirstNonBlank <= textEnd && IsBlankChar(text[static_cast<std::size_t>(S.FirstNonBlank) - 1]))
            ++S.FirstNonBlank;
    }
    S.RowText = text;
    S.RegexTo = 0;
    auto plain = [&](std::size_t from, std::size_t to) {
        if (to > from)
            DrawSegments(S, text.substr(from, to - from), nullptr);
    };
    // A link is one segment, drawn with the link bit of the state set.
    auto link = [&](std::size_t from, std::size_t to) {
        S.State->Properties.SetValue(TStyleProperties::UrlSegment, true);
        DrawSegments(S, text.substr(from, to - from), nullptr);
        S.State->Properties.SetValue(TStyleProperties::UrlSegment, false);
    };
    // A row that begins inside a link: its first characters are the link's end; after them
    // the row is searched no further.
    bool linkAtStart = FAllowURLClick && FLines->GetLineAttribute(S.Line)->URL();
    bool searchLinks = FAllowURLClick && !linkAtStart;
    auto run = [&](std::size_t from, std::size_t to) {
        if (linkAtStart) {
            linkAtStart = false;
            const std::size_t end = FindLinkEnd(text.substr(0, to), from);
            if (end > from)
                link(from, end);
            plain(end, to);
            return;
        }
        const std::u16string_view r = text.substr(0, to);
        while (searchLinks && from < to) {
            const std::size_t start = FindLinkStart(r, from);
            if (start == std::u16string_view::npos)
                break;
            plain(from, start);
            const std::size_t end = FindLinkEnd(r, start);
            link(start, end);
            from = end;
        }
        plain(from, to);
    };

    int i = 0;
    while (i < textEnd) {
        int end = textEnd;
        if (tabsSplit) {
            const auto tab = text.find(u'\t', static_cast<std::size_t>(i));
            end = tab == std::u16string_view::npos ? textEnd : static_cast<int>(tab);
        }
        if (end > i)
            run(static_cast<std::size_t>(i), static_cast<std::size_t>(end));
        if (end < textEnd) {
            AddSegment(S, text, end + 1, 1); // the tab that ended the run
            ++end;
        }
        i = end;
    }

    // Line end: the shown mark, or a mark for a selected line end.
    if (markInText) {
        S.LineEnd = true;
        FBuffer.assign(1, FS[static_cast<std::size_t>(n) - 1]);
        FBufferLength = 1;
        OutputSegment(S);
        S.LineEnd = false;
    } else if (!lastLine && FShowControlCharactersInSelection && FExtendedSelection && !FColumnMode &&
               S.HasSelection && S.Line >= S.SelY1 && S.Line < S.SelY2) {
        const TAttribute* next = FLines->GetLineAttribute(S.Line + 1);
        char16_t mark = 0;
        if (next->LinefeedCR() && next->LinefeedLF())
            mark = 0x00B6;
        else if (next->LinefeedCR())
            mark = 0x00A4;
        else if (next->LinefeedLF())
            mark = 0x00AC;
        if (mark) {
            S.LineEnd = S.AddedMark = true;
            FBuffer.assign(1, mark);
            FBufferLength = 1;
            OutputSegment(S);
            S.LineEnd = S.AddedMark = false;
        }
    }
}
