// Text metrics of the editor: the character cell measured from the fonts, and the mapping
// between text positions (row, column in UTF-16 code units) and pixels on the screen, the
// printer and the document map. Fixed-pitch rows without tabs and wide characters are
// measured as whole cells; everything else goes through a shaped run, so proportional fonts,
// tabs and complex scripts land where the painter draws them.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "view/PlainCells.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The fixed-pitch face taken in place of a proportional one where every cell must be equal
// (column blocks, binary rows).
constexpr char16_t kMonospacedFallback[] = u"Consolas";

// The pitch-and-family byte of a proportional sans face: its average width runs one pixel
// short of its real advances.
constexpr int kSwissVariablePitch = 0x27;

bool IsTerminalFace(std::u16string_view family)
{
    constexpr std::u16string_view terminal = u"terminal";
    return family.size() == terminal.size() &&
           std::equal(family.begin(), family.end(), terminal.begin(), [](char16_t a, char16_t b) {
               return (a >= u'A' && a <= u'Z' ? static_cast<char16_t>(a + 32) : a) == b;
           });
}

bool SameFace(const zelvo::FontSpec& a, const zelvo::FontSpec& b)
{
    return a.family == b.family && a.pointSize == b.pointSize;
}

// The leading edge of column c in a row's run, or the run's full width for a column outside
// it, then whole cells for the part past the row's end; an empty row is all whole cells.
int ColumnX(const zelvo::ShapedRun* run, int c, int length, int unit)
{
    if (length == 0)
        return c * unit;
    int x = 0;
    if (run)
        x = c >= 0 && c < length ? run->CpToX(c, false) : run->Width();
    if (c > length)
        x += (c - length) * unit;
    return x;
}

// The wave under a misspelt word: up one pixel, back, down one, back, every four pixels.

// The text index reached after vx visual columns, walking text from `from`; characters at or
// past `bound` count one column each. A tab ends the walk before itself when vx lies in the
// first half of its span.
int WalkVisualColumns(std::u16string_view text, int from, int bound, int vx, int tabSize)
{
    int n = 0;
    int i = from;
    while (n < vx) {
        if (i < bound && text[static_cast<std::size_t>(i)] == u'\t' && tabSize > 0) {
            n = (n / tabSize + 1) * tabSize;
            if (vx < n - tabSize / 2)
                break;
        } else {
            ++n;
        }
        ++i;
    }
    return i;
}

} // namespace

// --- display text -----------------------------------------------------------------------

void TQXCustomMemo::SubstituteForDisplay(std::u16string& s)
{
    // A "Terminal" font in ASCII display mode has glyphs for the control codes themselves.
    if (FIsASCII && IsTerminalFace(FFont.family))
        return;
    TQXUniUtils::WSubstituteControlCharsB(s, static_cast<int>(s.size()), FShowSpaces, FIsASCII,
                                          FBinaryMode || FIsASCII);
}

int TQXCustomMemo::PaintedWidth(const std::u16string& Text)
{
    if (Text.empty() || !EnsureCell() || !FBmpOut)
        return 0;
    // Plain cells of a fixed-pitch face are as wide as the caret's columns take them: the
    // alignment of a large table measures millions of pieces, nearly all of them so.
    if (FMonospacedFont && !FUseRTL && !FIsASCII && !FBinaryMode && zelvo::IsPlainCellRow(Text))
        return static_cast<int>(Text.size()) * FCellSize.W;
    std::u16string shown = Text;
    SubstituteForDisplay(shown);
    const auto run = FBmpOut->AnalyseRun(shown, ScreenRunOptions());
    return run ? run->Width() : 0;
}

std::u16string& TQXCustomMemo::DisplayText(int line)
{
    FMeasureBuffer.reserve(static_cast<std::size_t>(ScratchCapacity()));
    FMeasureBuffer.clear();
    if (line >= 0 && line < FLines->Count())
        FMeasureBuffer.assign(FLines->View(line).substr(0, static_cast<std::size_t>(ScratchCapacity())));
    SubstituteForDisplay(FMeasureBuffer);
    return FMeasureBuffer;
}

zelvo::RunOptions TQXCustomMemo::ScreenRunOptions() const
{
    zelvo::RunOptions options;
    options.tabWidth = FTabInt;
    options.tabOrigin = 0;
    options.rightToLeft = FUseRTL;
    options.fallbackFonts = true;
    return options;
}

// --- the cell -------------------------------------------------------------------------------

void TQXCustomMemo::FontChanged()
{
    ComputeCell(FFont, FFontHeight, false);
}

void TQXCustomMemo::AltFontChanged()
{
    ComputeCell(FAltFont, FAltFontHeight, true);
}

void TQXCustomMemo::ReapplyFonts()
{
    if (FUseAltFont) {
        FontChanged();
        AltFontChanged();
    } else {
        AltFontChanged();
        FontChanged();
    }
}

void TQXCustomMemo::ComputeCell(zelvo::FontSpec& Font, int Height96, bool bAltFont)
{
    if (FClosing || !FBmpOut || !FBmpDocMapOut)
        return;
    const zelvo::FontSpec before = FCanvasFont;
    const int ppi = FHost.Surfaces().SystemPpi();
    const bool antialiased = FFontQuality != fqNonAntialiased;

    // The configured height is at 96 dpi; the screen fonts take it at the monitor's.
    Font.pixelHeight = MulDivRound(FCurrentDPI, std::abs(Height96), ppi);
    Font.antialiased = antialiased;
    const int points = MulDivRound(Font.pixelHeight, 72, ppi);

    zelvo::FontSpec screen;
    screen.family = Font.family;
    screen.pointSize = points + FFontIncreaseValue;
    screen.antialiased = antialiased;
    zelvo::FontSpec map = screen;
    map.pointSize = points; // the map does not zoom
    FCanvasFont = screen;
    FBmpOut->SetFont(screen);
    FBmpDocMapOut->SetFont(map);

    const zelvo::TextMetric plain = FBmpOut->GetTextMetrics();
    zelvo::FontSpec bold = screen;
    bold.weight = 700;
    FBmpOut->SetFont(bold);
    const zelvo::TextMetric boldMetric = FBmpOut->GetTextMetrics();
    FBmpOut->SetFont(screen);
    FDisableBoldItalic = boldMetric.overhang > 0 || plain.aveCharWidth < boldMetric.aveCharWidth;

    const int pitch = plain.pitchAndFamily;
    const bool fixedPitch = bAltFont ? pitch == 0x36 || pitch == 0x30 : (pitch & 1) == 0;
    TCellSize cell;
    if (fixedPitch) {
        cell.W = FBmpOut->TextWidth(u"W");
        if (bAltFont) {
            cell.H = plain.height;
        } else {
            zelvo::FontSpec italic = screen;
            italic.italic = true;
            FBmpOut->SetFont(italic);
            cell.H = FBmpOut->TextHeight(u"^W_");
            FBmpOut->SetFont(screen);
        }
        FMonospacedFont = true;
    } else {
        if (FColumnMode || (!bAltFont && FBinaryMode)) {
            zelvo::FontSpec fallback = screen;
            fallback.family = kMonospacedFallback;
            fallback.fixedPitch = true;
            FCanvasFont = fallback;
            FBmpOut->SetFont(fallback);
            cell.W = FBmpOut->TextWidth(u"W");
            FMonospacedFont = true;
        } else {
            cell.W = plain.aveCharWidth + (!bAltFont && pitch == kSwissVariablePitch ? 1 : 0);
            FMonospacedFont = false;
        }
        cell.H = plain.height;
    }
    FTabInt = FTabSize * cell.W;
    if (bAltFont)
        FDocMapTabInt = cell.W / 2;
    FTextLead = FCharSpaceEx / 2;
    cell.H += FCharSpaceEx;
    FInternalFontLeading = plain.internalLeading > 0;
    FCellSize = cell;
    FCellSizeW = cell.W; // what the buffer's column wrap measures with
    RebuildFontWeights(bAltFont);

    if (SameFace(before, FCanvasFont))
        return;
    // Cached analyses and fold positions were measured with the old face.
    FLines->ClearSSA();
    FFoldScanWhole = true;
    SetUpdateFolding(true);
    FDoThreadInvalidate = true;
    if (FLetRefresh) {
        ResizeScrollBars(false, 0);
        Invalidate();
        RefreshCaret();
    }
}

bool TQXCustomMemo::EnsureCell()
{
    if (FCellSize.H == 0)
        FontChanged();
    return FCellSize.W > 0 && FCellSize.H > 0;
}

// --- widths -----------------------------------------------------------------------------------

int TQXCustomMemo::TextLength(int ALine, int CharX, bool bPrinter, bool bDocumentMap)
{
    if (ALine < 0 || ALine >= FLines->Count() || CharX <= 0)
        return 0;
    zelvo::Surface* canvas = bDocumentMap ? static_cast<zelvo::Surface*>(FBmpDocMapOut.get()) : FBmpOut.get();
    const int unit = bDocumentMap ? FDocumentMapInfo.CharWidth : FCellSize.W;
    if (FLines->GetLineLength(ALine) == 0 || FBinaryMode)
        return CharX * unit;
    if (bPrinter) {
        if (!FPrinterCanvas)
            return 0;
        canvas = FPrinterCanvas;
    }

    // Plain cells need no shaping; on the screen they need no measuring at all.
    const bool plainCells = (bPrinter || FMonospacedFont) && !FUseRTL && FLines->IsAnsiBetween(ALine, 1, 0);
    if (plainCells && !bPrinter && !bDocumentMap)
        return CharX * unit;
    std::u16string& text = DisplayText(ALine);
    if (static_cast<int>(text.size()) < CharX)
        text.resize(static_cast<std::size_t>(std::min(CharX, ScratchCapacity())), u' ');
    if (plainCells)
        return canvas->TextWidth(std::u16string_view(text).substr(0, static_cast<std::size_t>(CharX)));
    auto run = canvas->AnalyseRun(text, ScreenRunOptions());
    return run ? run->CpToX(CharX - 1, true) : 0;
}

void TQXCustomMemo::TextPoints(int ALine, int& x1, int& x2, int& x3, bool bDocumentMap,
                               zelvo::Surface* Canvas)
{
    if (std::max({x1, x2, x3}) <= 0)
        return;
    std::vector<int> columns{x1, x2, x3};
    ColumnOffsets(ALine, columns, bDocumentMap, Canvas);
    x1 = columns[0];
    x2 = columns[1];
    x3 = columns[2];
}

const std::u16string& TQXCustomMemo::TextPointsList(int ALine, std::vector<int>& Columns,
                                                    zelvo::Surface* Canvas, bool bInRect)
{
    return ColumnOffsets(ALine, Columns, bInRect, Canvas);
}

const std::u16string& TQXCustomMemo::ColumnOffsets(int ALine, std::vector<int>& Columns, bool bDocumentMap,
                                                   zelvo::Surface* Canvas)
{
    // A row in a rectangle of its own is drawn in that canvas's font, not in the editor's cell.
    const int unit = !bDocumentMap ? FCellSize.W
                     : Canvas      ? std::max(Canvas->TextWidth(u"W"), 1)
                                   : FDocumentMapInfo.CharWidth;
    if (!bDocumentMap && FMonospacedFont && !FUseRTL && !FIsASCII && !FBinaryMode && ALine >= 0 &&
        ALine < FLines->Count() && zelvo::IsPlainCellRow(FLines->View(ALine))) {
        // The common case needs no analysis: the row shows its own characters, a cell each.
        std::u16string& text = FMeasureBuffer;
        text.assign(FLines->View(ALine).substr(0, static_cast<std::size_t>(ScratchCapacity())));
        if (FShowSpaces)
            SubstituteForDisplay(text);
        const int length = static_cast<int>(text.size());
        for (int& x : Columns)
            x = (x < 0 && length > 0 ? length : x) * unit;
        return text;
    }
    const std::u16string& text = DisplayText(ALine);
    const int length = static_cast<int>(text.size());
    zelvo::Surface* canvas = Canvas         ? Canvas
                             : bDocumentMap ? static_cast<zelvo::Surface*>(FBmpDocMapOut.get())
                                            : FBmpOut.get();
    const auto run = length > 0 ? canvas->AnalyseRun(text, ScreenRunOptions()) : nullptr;
    for (int& x : Columns)
        x = ColumnX(run.get(), x, length, unit);
    return text;
}

// --- pixels to positions ---------------------------------------------------------------------

TFullPos TQXCustomMemo::CharXYFromPos(int x, int Y, bool bPrinter, const std::u16string* ws, bool bCharacter)
{
    if (!EnsureCell())
        return {0, 0};
    const int row = Y / FCellSize.H;
    const int line = bPrinter ? row : GetLineFromRow(row, true);
    const auto padding = static_cast<std::size_t>(std::clamp(x / FCellSize.W, 0, ScratchCapacity()));

    std::u16string& text = FMeasureBuffer;
    text.clear();
    if (line < 0 || line >= FLines->Count()) {
        text.assign(padding, u' ');
    } else if (ws) {
        text.assign(*ws, 0, static_cast<std::size_t>(ScratchCapacity()));
        text.append(5, u' ');
    } else {
        // Spaces past the end make clicks beyond the text land on virtual columns.
        text.assign(FLines->View(line));
        text.append(padding, u' ');
    }
    if (static_cast<int>(text.size()) > ScratchCapacity())
        text.resize(static_cast<std::size_t>(ScratchCapacity()));
    if (text.empty())
        return {0, line};
    SubstituteForDisplay(text);

    zelvo::Surface* canvas = bPrinter && FPrinterCanvas ? FPrinterCanvas : FBmpOut.get();
    const auto run = canvas->AnalyseRun(text, ScreenRunOptions());
    if (!run)
        return {0, line};
    const zelvo::RunHit hit = run->XToCp(x);
    return {hit.cp + (bCharacter ? 0 : hit.trailing), line};
}

int TQXCustomMemo::CharXFromPos(int line, int x, const std::u16string* ws)
{
    return CharXYFromPos(x, GetRowFromLine(line) * FCellSize.H, false, ws).x;
}

void TQXCustomMemo::CharXYToPos(int X, int Y, TPoint& Result, bool bClamp, bool bPrinter)
{
    TRect area = EditorRect(true, -1);
    Result = {0, 0};
    if (!EnsureCell())
        return;
    const int W = FCellSize.W;
    const int line = std::max(GetLineFromRow((Y - area.Top) / FCellSize.H, bClamp), 0);
    const std::u16string& text = DisplayText(line);
    area = EditorRect(true, line); // a continuation row's wrap indent moves its text
    const int d = FLeftCol * W + X - area.Left;

    int column = 0;
    if (text.empty() || (!bPrinter && FBinaryMode)) {
        // Whole cells; a click past the middle of a cell lands after it.
        if (d > 0)
            column = d / W + (d % W > W / 2 ? 1 : 0);
    } else if (d > 0) {
        zelvo::Surface* canvas = bPrinter && FPrinterCanvas ? FPrinterCanvas : FBmpOut.get();
        const auto run = canvas->AnalyseRun(text, ScreenRunOptions());
        const int width = run ? run->Width() : 0;
        if (d < width) {
            const zelvo::RunHit hit = run->XToCp(d);
            column = hit.cp + hit.trailing;
        } else {
            const int space = FBmpOut->TextWidth(u" ");
            column = static_cast<int>(text.size()) + (d - width) / (space > 0 ? space : W);
        }
    }
    Result = {column, line};
}

TRect TQXCustomMemo::CharRect(int column, int line)
{
    column = std::max(column, 0);
    line = std::max(line, 0);
    const int x0 = line < FLines->Count() ? TextLength(line, column, false, false) : column * FCellSize.W;
    const int row = GetRowFromLine(line);
    const TRect area = EditorRect(true, line);
    TRect r;
    r.Left = area.Left + x0 - FLeftCol * FCellSize.W;
    r.Top = row * FCellSize.H + area.Top + 1;
    r.Right = r.Left + FCellSize.W;
    r.Bottom = r.Top + FCellSize.H;
    return r;
}

// --- visual columns with tabs ----------------------------------------------------------------

int TQXCustomMemo::ToRealCursorPos(int line, int vx, const std::u16string* sv)
{
    if (vx < 1)
        return vx;
    if (!sv && (line < 0 || line >= FLines->Count()))
        return vx;
    const std::u16string_view text = sv ? std::u16string_view(*sv) : FLines->View(line);
    return WalkVisualColumns(text, 0, static_cast<int>(text.size()), vx, FTabSize);
}

int TQXCustomMemo::ToRealStringPos(int vx, std::u16string_view W, int indx, int ALen)
{
    const int length = static_cast<int>(W.size());
    const int bound = ALen < 0 || ALen > length ? length : ALen;
    if (vx <= 0 || W.empty() || bound <= 0 || bound < indx + 1 || indx < 0)
        return vx;
    return WalkVisualColumns(W, indx, bound, vx, FTabSize) - indx;
}

int TQXCustomMemo::VisibleTextColumns() const
{
    // The layout queries are not const; the count itself changes nothing.
    return const_cast<TQXCustomMemo*>(this)->VisiblePosCount();
}
