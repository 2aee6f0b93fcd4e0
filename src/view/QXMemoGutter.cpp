// The gutter: its width rule, its paint (background, the line beside the fold column, and
// row by row the numbers, bookmarks, change bars, wrap markers and fold marks), the fold
// marker shapes, the fade of the markers, and the control's gutter settings.
//
// Layout of one gutter row, left to right: the number area (bookmark box, line number), a
// margin M, the change bar C, the fold column F. The fold column's centre line is at W - S.
#include "view/QXMemoGutter.h"

#include "editor/MemoCaretState.h"
#include "platform/Surface.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "view/GutterHost.h"
#include "view/MemoFoldState.h"
#include "view/MemoGutterState.h"
#include "view/MemoViewState.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Scaled sizes round to the nearest pixel with halves to even, so 120 dpi gives a change bar
// of 5 and a margin of 2 (2.5 goes down).
int RoundScaled(int Value, int Dpi)
{
    const double v = static_cast<double>(Value) * Dpi / 96.0;
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return static_cast<int>(f) + 1;
    if (diff < 0.5)
        return static_cast<int>(f);
    // Exactly half: an even floor stays and an odd one goes up, so 1.5 and 2.5 both give 2.
    return static_cast<int>(f) % 2 == 0 ? static_cast<int>(f) : static_cast<int>(f) + 1;
}

// An empty document is numbered like one of a single row: its caret still stands on row 1.
int DecimalDigits(int Count)
{
    // Counts divisions by ten: 999 gives 3 and 1000 gives 4. A 32-bit int has at most ten digits,
    // which is the length of the row of zeros the width rules cut from.
    int digits = 1;
    for (int n = std::max(Count, 1); n >= 10; n /= 10)
        ++digits;
    return digits;
}

// Stands in the number area of a row whose number is not shown.
constexpr char16_t kDot = u'\u00B7';
constexpr char16_t kWrapMark = u'\u00A6';

} // namespace

// --- the gutter object ----------------------------------------------------------------------

MemoGutterState::MemoGutterState() = default;
MemoGutterState::~MemoGutterState() = default;

// Host refers into the object FHostObject owns, so FHostObject has to be initialised first, which
// the order of declaration in the class decides. AHost must not be null, as it is dereferenced at
// once.
TQXGutter::TQXGutter(std::unique_ptr<zelvo::GutterHost> AHost)
    : FHostObject(std::move(AHost)), Host(*FHostObject)
{
    // One pixel high to begin with: the image also serves to measure text, and Paint enlarges it
    // to the band it needs.
    bmp = Host.CreateImage(FWidth, 1);
}

TQXGutter::~TQXGutter() = default;

bool TQXGutter::HasFoldColumn() const
{
    return Host.FoldingInForce();
}

int TQXGutter::FoldColumnWidth() const
{
    // A row of 20 pixels gives a column of 18; rows of 17 pixels or less get the minimum of 15.
    return std::max(View().FCellSize.H - 2, 15);
}

int TQXGutter::PenWidth() const
{
    // At 144 dpi the pen is 2 pixels wide (1.5 rounds to even), and it does not drop below 1 at
    // low resolutions.
    return std::max(RoundScaled(1, View().FCurrentDPI), 1);
}

// The height is not among the bounds: Paint works it out from the client height and the ruler.
void TQXGutter::SetBounds(int Left, int Top, int Width)
{
    FLeft = Left;
    FTop = Top;
    FWidth = Width;
}

TRect TQXGutter::FullRect() const
{
    // With the left margin off the rectangle keeps its corner and height but has no width.
    if (!Settings().FEnableLeftMargin)
        return {FLeft, FTop, FLeft, FTop + FHeight};
    return {FLeft, FTop, FLeft + FWidth, FTop + FHeight};
}

// A first width measured in the canvas font. Paint replaces it through CalcSetGutterWidth, which
// counts in character cells instead.
void TQXGutter::Init()
{
    int width = 0;
    if (Settings().FEnableLeftMargin) {
        if (Settings().FLineNumbers) {
            bmp->SetFont(View().FCanvasFont);
            const int count = Host.Lines().Count();
            width = bmp->TextWidth(std::u16string(std::u16string_view(u"0000000000", DecimalDigits(count))));
            // Three digits measuring 24 pixels give 56 with a fold column and 44 without; one
            // digit of 8 without it gives 28, raised to 40.
            width = std::max(width + (HasFoldColumn() ? 32 : 20), 40);
        } else {
            width = Host.Styles() ? 40 : 24;
        }
    }
    Host.SetGutterWidth(FWidth = width);
}

// The width rule that painting uses. It also refreshes the change bar and margin widths that
// PaintLine and PaintNumber read, so it must run before a row is painted.
void TQXGutter::CalcSetGutterWidth()
{
    if (!Settings().FEnableLeftMargin) {
        Host.SetGutterWidth(FWidth = 0);
        return;
    }
    const int F = FoldColumnWidth();
    const bool fold = HasFoldColumn();
    FLineChangeWidth = RoundScaled(4, View().FCurrentDPI);
    FLineNumberMargin = RoundScaled(2, View().FCurrentDPI);
    const int C = FLineChangeWidth, M = FLineNumberMargin;
    int width;
    if (!Settings().FLineNumbers) {
        // Without numbers the minimum of 40 does not apply: a fold column of 16 gives a gutter of
        // 32.
        width = fold ? 2 * F : C + M + 2;
    } else {
        const int digits = DecimalDigits(Host.Lines().Count()) * View().FCellSize.W;
        // At 96 dpi with cells of 8 by 18 and 250 rows, F is 16, the digits take 24, C is 4 and M
        // is 2: 50 with the fold column, and 36 raised to 40 without it.
        width = std::max(fold ? F + digits + C + M + 4 : digits + C + M + 6, 40);
    }
    if (width != View().FGutterWidth)
        Host.RepositionCaret();
    Host.SetGutterWidth(FWidth = width);
}

// FWidth becomes an estimate here, without the fold column's share and without telling the host;
// the next Paint sets the real width. With the left margin off the rectangle passed on is empty.
void TQXGutter::Invalidate()
{
    if (Settings().FEnableLeftMargin) {
        if (Settings().FLineNumbers) {
            bmp->SetFont(View().FCanvasFont);
            FWidth = bmp->TextWidth(std::u16string(
                         std::u16string_view(u"0000000000", DecimalDigits(Host.Lines().Count())))) +
                     24;
        } else {
            FWidth = Host.Styles() ? 40 : 24;
        }
    }
    const TRect r = FullRect();
    Host.InvalidateRect(r);
}

int TQXGutter::FadePercent() const
{
    const auto& fade = Folds().FoldNodesVisibilityRec;
    // Testing for steps left also keeps the divisions below from dividing by zero.
    if (Folds().FAlwaysShowFoldNodes || fade.Inc <= 0)
        return 100;
    // Inc counts down from 3, so fading in gives 26, 40 and 80 percent and fading out 74, 60 and
    // 20, in whole numbers.
    return fade.FadeIn ? 80 / fade.Inc : 100 - 80 / fade.Inc;
}

// X is the line's left edge, and a thicker pen grows to the right. The brush keeps Color
// afterwards, so a caller that goes on filling must set its own colour again.
void TQXGutter::DrawVerticalLine(int X, int Top, int Bottom, TColor Color)
{
    bmp->SetBrushColor(Color);
    bmp->FillRect({X, Top, X + PenWidth(), Bottom});
}

// --- paint ------------------------------------------------------------------------------------

void TQXGutter::Paint(zelvo::Surface& Canvas, int fromY, bool onlyFoldColumn, int toY)
{
    // Paints the band of the gutter that the clip touches into bmp, then copies it to the canvas
    // in one piece. Within bmp, y is counted from clip.Top, not from the top of the client area.
    if (!Settings().FEnableLeftMargin) {
        Host.SetGutterWidth(FWidth = 0);
        return;
    }
    const int H = View().FCellSize.H;
    // H divides below and is the step of the row loop, so a height of zero cannot go further.
    if (H <= 0)
        return;
    FTop = View().FShowRuler ? Host.RulerHeight() + 1 : 0;
    FHeight = Host.ClientHeight() - FTop;
    const int widthBefore = View().FGutterWidth;

    TRect clip = Canvas.HasClip() ? Canvas.ClipRect() : TRect{};
    // The canvas's own clip takes precedence; onlyFoldColumn, fromY and toY matter just when there
    // is none. A negative fromY or toY leaves that side at the gutter's edge.
    if (clip.IsEmpty()) {
        clip = {0, FTop, FLeft + FWidth, FTop + FHeight};
        if (onlyFoldColumn) {
            clip.Left = FWidth - FoldColumnWidth();
            if (fromY >= 0)
                clip.Top = fromY;
            if (toY >= 0)
                clip.Bottom = toY;
        }
    }
    if (FLeft + FWidth < clip.Left || clip.Bottom < FTop)
        return;
    clip.Top = std::max(clip.Top, FTop);
    // One row more than the clip, so an empty clip shows up as 1 or less. The final copy leaves
    // the extra row out.
    const int bandHeight = clip.Height() + 1;
    if (bandHeight <= 1)
        return;

    // From here on the width may differ from the one the clip was tested against, so W is read
    // after this call.
    CalcSetGutterWidth();
    const int W = FWidth;
    const int F = FoldColumnWidth();
    const bool fold = HasFoldColumn();
    // The margin line runs through the middle of the fold column (9 from the right edge when F is
    // 16), or along the last pixel when there is no column.
    const int S = fold ? F / 2 + 1 : 1;
    const int P = PenWidth();
    bmp->Grow(W + FLeft - 1, bandHeight);
    zelvo::FontSpec font = View().FCanvasFont;
    // Numbers are drawn upright and in normal weight, whatever style the canvas font has.
    font.weight = 400;
    font.italic = font.underline = font.strikeOut = false;
    bmp->SetFont(font);
    bmp->SetFontColor(Settings().FGutterTextColor);

    // Background: a repaint that starts well inside the strip only concerns the fold column,
    // which it fills plainly.
    const bool partial = clip.Left > FLeft + 20;
    const bool gradient = Settings().FGutterColorTo != clNone;
    if (partial || !gradient) {
        bmp->SetBrushColor(View().FGutterColor);
        bmp->FillRect({partial ? clip.Left : 0, 0, W + 1, bandHeight});
    } else {
        // The last k pixels are filled plainly with the colour the gradient ends in, so the two
        // meet without an edge, and fold marks can use that one colour as their background.
        const int k = fold ? F - 2 : 2;
        bmp->SetBrushColor(Settings().FGutterColorTo);
        bmp->FillRect({W - k, 0, W + 1, bandHeight});
        GradientFillRect(*bmp, View().FGutterColor, Settings().FGutterColorTo, true,
                         {0, 0, W - k, bandHeight}, std::max(W - k, 1));
    }

    // The line beside the fold column. The dots keep their parity by the client y, so that
    // partial repaints continue the pattern.
    const int lineX = W - S;
    switch (Settings().FMarginLine) {
    case mSolid:
        DrawVerticalLine(lineX, 0, bandHeight, Settings().FMarginLineColor);
        break;
    case mDotted:
        // The gaps between the dots take the text area's background colour, not the gutter's.
        DrawVerticalLine(lineX, 0, bandHeight, View().FBkColor);
        bmp->SetBrushColor(Settings().FMarginLineColor);
        // Dots fall on client rows of the same parity as FTop: with FTop 0, a band from 7 starts
        // at y 1 and a band from 8 at y 0, and both put a dot on client row 8.
        for (int y = (clip.Top + FTop) % 2; y < bandHeight; y += 2)
            bmp->FillRect({lineX, y, lineX + P, y + 1});
        break;
    case m3d:
        // Shadow and light side by side, so that both show.
        DrawVerticalLine(lineX, 0, bandHeight, clGray);
        DrawVerticalLine(lineX + P, 0, bandHeight, clWhite);
        break;
    case mNone:
        break;
    }

    TQXMemoStrings& lines = Host.Lines();
    const int count = lines.Count();
    const int firstRow = std::max((clip.Top - FTop) / H, 0);
    // The row may map past the end of the text; the test on the next line and the loop's condition
    // both allow for that.
    int line = count > 0 ? Host.GetLineFromRow(firstRow) : 0;
    int realLine = line < count ? lines.GetRealLine(line) : 0;
    // Zero or negative, since the first row may begin above the band: with H 18, FTop 0 and
    // clip.Top 40, row 2 starts at -4.
    int y = firstRow * H + FTop - clip.Top;

    const TQXCustomMemoStyles* set = Host.Styles();
    const bool markers = Folds().FFoldNodesVisible && fold;
    const int blockStart = Host.CaretState().FCurFoldStart, blockEnd = Host.CaretState().FCurFoldEnd;
    // A true highlight implies that set is not null, which the colour reads in the loop depend on.
    const bool highlight =
        markers && Host.HighlightFoldBlock() && set && blockStart >= 0 && blockStart != blockEnd;
    const int fade = FadePercent();
    // Hidden rows advance line but not y, so the rows after a closed fold move up directly below
    // its head.
    while (y < bandHeight && line < count) {
        const TTextAttribute& a = lines.ReadLineAttribute(line);
        const bool hidden = fold && a.Hidden();
        RowColors colors;
        if (highlight && line >= blockStart && line <= blockEnd) {
            if (line == blockStart || line == blockEnd) {
                colors.Mark = colors.End = set->FFoldHighlightColor;
            } else {
                // Mark and End differ on the inner rows and are equal on the block's first and
                // last; PaintFoldMarks tells the two cases apart by that.
                colors.Mark = set->FFoldHighlightColor2;
                colors.End = set->FFoldHighlightColor;
                if (!hidden)
                    DrawVerticalLine(lineX, y, y + H,
                                     BlendColors(set->FFoldHighlightColor, View().FGutterColor, fade));
            }
        }
        // A partial repaint passes a left edge of 40, which makes PaintLine and PaintNumber leave
        // out everything but the fold marks. The block's line is drawn before this, so a marker
        // covers it.
        if (!hidden)
            PaintLine(a, line, realLine, {partial ? 40 : 0, y, W, y + H}, colors, gradient);
        if (!hidden)
            y += H;
        ++line;
        // The line number moves on unless the next row is a wrapped continuation or a placeholder.
        // Hidden rows do count, so the numbers jump across a closed fold.
        if (line < count && !lines.GetWrapped(line) && lines.GetLineEnabled(line))
            ++realLine;
    }

    bmp->SetFontColor(View().FFontColor);
    Canvas.DrawImage(0, clip.Top, *bmp, {0, 0, std::min(bmp->Width(), W + FLeft - 1), clip.Height()});

    // One step of the markers' fade per paint; the timer runs while steps remain.
    Host.FoldMarkerFadeStep();
    // The width is compared with the one read before CalcSetGutterWidth, so a change made during
    // this paint is noticed.
    if (View().FGutterWidth != widthBefore)
        Host.RepositionCaret();
}

// Later parts cover earlier ones: the bookmark box, the number, the box's frame and digit, the
// change bar, the diagnostic square, the wrap marker and last the fold marks.
void TQXGutter::PaintLine(const TTextAttribute& Attr, int Line, int RealLine, const TRect& Rect,
                          RowColors Colors, bool bGradient)
{
    if (Host.Closing() || Line < 0 || Line >= Host.Lines().Count())
        return;
    const bool fold = HasFoldColumn();
    if (fold && Attr.Hidden())
        return;
    const int W = FWidth;
    const int F = FoldColumnWidth();
    const int C = FLineChangeWidth, M = FLineNumberMargin;
    const int left = Rect.Left;
    if (left < 20) {
        const bool marked = Attr.Bookmark >= 0 || Attr.Linemark();
        const int boxRight = fold ? W - (C + F + M) : W - (C + M + 1);
        // The box is filled before the number and framed after it, so the text lies on the fill
        // and the frame stays whole.
        if (marked) {
            bmp->SetBrushColor(Settings().FBookmarkColor);
            bmp->FillRect({left + 2, Rect.Top, boxRight, Rect.Bottom});
        }
        // A compare-mode placeholder is no line of the document and has no number.
        if (Attr.Enabled)
            PaintNumber(Attr, RealLine, Rect);
        if (marked) {
            bmp->SetBrushColor(clBlack);
            bmp->FrameRect(
                {left + 2, Rect.Top - (View().FInternalFontLeading ? 0 : 1), boxRight + 1, Rect.Bottom});
            if (Attr.Bookmark >= 0) {
                // The bookmark's digit is four points smaller than the numbers: at 96 dpi that
                // takes 5 pixels off a pixel height. The floors of 4 pixels and 3 points keep the
                // size positive.
                zelvo::FontSpec small = bmp->Font();
                if (small.pixelHeight > 0)
                    small.pixelHeight =
                        std::max(small.pixelHeight - MulDivRound(4, View().FCurrentDPI, 72), 4);
                else
                    small.pointSize = std::max(small.pointSize - 4, 3.0);
                const zelvo::FontSpec regular = bmp->Font();
                bmp->SetFont(small);
                bmp->SetBrushStyle(zelvo::BrushStyle::Clear);
                // Just the last digit is shown, so bookmark 12 appears as 2.
                bmp->TextOut(left + 3, Rect.Top,
                             std::u16string(1, static_cast<char16_t>(u'0' + Attr.Bookmark % 10)));
                // The rows that follow draw their numbers with this same image, so the normal font
                // must be back.
                bmp->SetFont(regular);
            }
        }
        if (Settings().FShowLineChanges) {
            // An unmarked row fills its bar with the background colour. Saved is tested first, so
            // a row with both marks shows the saved colour.
            TColor bar = bGradient ? Settings().FGutterColorTo : View().FGutterColor;
            if (Attr.ChangeSaved())
                bar = Settings().FLineChangedSavedColor;
            else if (Attr.Changed())
                bar = Settings().FLineChangedColor;
            // With W 50, F 16 and C 4 the bar runs from 30 to 34; the number area ends at 28,
            // which leaves the margin of 2 between them.
            const int barLeft = fold ? W - F - C : W - 2 - C;
            bmp->SetBrushColor(bar);
            bmp->FillRect({barLeft, Rect.Top, barLeft + C, Rect.Bottom});
        }
        // A diagnostic's mark: a square inside the row at the gutter's left edge, framed in its
        // colour blended again with the background, over the change bar of a narrow gutter.
        if (const TColor mark = Host.DiagnosticColorAt(Line); mark != clNone) {
            const int side = std::max(Rect.Height() - 4, 2);
            const TRect box{left + 2, Rect.Top + 2, left + 2 + side, Rect.Top + 2 + side};
            bmp->SetBrushColor(mark);
            bmp->FillRect(box);
            bmp->SetBrushColor(BlendColors(mark, Host.ViewState().FBkColor, 50));
            bmp->FrameRect(box);
        }
        // Wrapped rows are the ones PaintNumber skips, so the marker and a number do not meet.
        if (Settings().FDisplayWrapMarkers && (Host.WordWrap() || Host.ForceWrap()) && Attr.Wrapped()) {
            const std::u16string mark(1, kWrapMark);
            const int right = fold ? W - F - 2 : W - 2;
            bmp->SetBrushStyle(zelvo::BrushStyle::Clear);
            bmp->TextRect({left + 3, Rect.Top, right, Rect.Bottom}, right - bmp->TextWidth(mark),
                          Rect.Top + View().FTextLead, mark, {true, false});
        }
    }
    PaintFoldMarks(Attr, Rect, Colors, bGradient);
}

void TQXGutter::PaintNumber(const TTextAttribute& Attr, int RealLine, const TRect& Rect)
{
    if (!Settings().FLineNumbers || Attr.Wrapped() || Rect.Left >= 20)
        return;
    const int W = FWidth;
    const int numberEnd = HasFoldColumn() ? W - (FoldColumnWidth() + FLineChangeWidth + FLineNumberMargin)
                                          : W - (FLineChangeWidth + FLineNumberMargin + 2);
    const int value = Settings().FLineNumberStart + RealLine;
    const bool bookmarked = Attr.Bookmark >= 0;
    bool number;
    if (Settings().FNumEveryLine) {
        // A bookmarked row gives up its number, since the bookmark's digit is drawn in the same
        // box.
        number = !bookmarked;
    } else {
        // The caret's line keeps its number, on its first row.
        const int caretLine = Host.CaretState().FCurY >= 0 && Host.CaretState().FCurY < Host.Lines().Count()
                                  ? Host.Lines().GetRealLine(Host.CaretState().FCurY)
                                  : -1;
        // Otherwise numbers appear at 1, at multiples of ten and on the caret's line. Of the rest,
        // values ending in 5 get a dash and the others a dot.
        number = !bookmarked && (value % 10 == 0 || value == 1 || RealLine == caretLine);
    }
    std::u16string text;
    int right = numberEnd;
    if (number) {
        const std::string digits = std::to_string(value);
        text.assign(digits.begin(), digits.end());
    } else {
        text.assign(1, !bookmarked && !Settings().FNumEveryLine && value % 10 == 5 ? u'-' : kDot);
        right -= 2;
    }
    bmp->SetBrushStyle(zelvo::BrushStyle::Clear);
    // The start is the right edge less the text's width, so numbers of different lengths line up
    // at the right.
    bmp->TextRect({Rect.Left + 1, Rect.Top, right, Rect.Bottom}, right - bmp->TextWidth(text),
                  Rect.Top + View().FTextLead, text, {true, false});
}

void TQXGutter::PaintFoldMarks(const TTextAttribute& Attr, const TRect& Rect, RowColors Colors,
                               bool bGradient)
{
    if (!Folds().FFoldNodesVisible || !HasFoldColumn() || (!Host.FoldComments() && Attr.NodeComment()))
        return;
    // A row where each kind of fold either both starts and ends or does neither gets no mark. One
    // unbalanced kind is enough to go on, and then starts and ends of all three kinds are
    // considered.
    if (Attr.NodeHead() == Attr.NodeEnd() && Attr.Rgn_Begin() == Attr.Rgn_End() &&
        Attr.SelNodeHead() == Attr.SelNodeEnd())
        return;
    const int W = FWidth;
    const int F = FoldColumnWidth();
    const int S = F / 2 + 1;
    const int centre = W - S;
    const TColor background = bGradient ? Settings().FGutterColorTo : View().FGutterColor;

    const bool start = Attr.NodeHead() || Attr.Rgn_Begin() || Attr.SelNodeHead();
    if (start) {
        TColor color = Colors.Mark != clNone ? Colors.Mark : Settings().FMarginLineColor;
        // Inside a highlighted block the whole marker takes the block's colour.
        TColor border = Colors.Mark != clNone ? clNone : Settings().FNodeColor;
        const int fade = FadePercent();
        if (fade < 100) {
            // clNone stands for no colour and is passed on as it is, not blended.
            for (TColor* c : {&color, &border})
                if (*c != clNone)
                    *c = BlendColors(ColorToRGB(*c), ColorToRGB(background), static_cast<std::uint8_t>(fade));
        }
        const bool selectionOnly = !Attr.NodeHead() && !Attr.Rgn_Begin();
        // Where a selection fold is the row's sole head, its own closed mark decides; otherwise
        // any one of the three closes the marker.
        const bool closed = selectionOnly ? Attr.SelNodeClosed()
                                          : Attr.NodeClosed() || Attr.Rgn_Closed() || Attr.SelNodeClosed();
        const int side = F + 2;
        const int top = Rect.Top + (Rect.Height() - side) / 2;
        // The square wipes out the margin line behind the marker. For rows of 17 pixels or more
        // its side equals the row height; in lower rows it reaches beyond the row.
        bmp->SetBrushColor(background);
        bmp->FillRect({W - F - 1, top, W - F - 1 + side, top + side});
        // The host draws the shape, with 1 for a closed fold and 2 for an open one.
        Host.DrawFoldMarker(*bmp, color, border, closed ? 1 : 2, Folds().FNodeIndex,
                            {W - F, Rect.Top, W, Rect.Bottom});
    }

    // A fold's end is a short stroke to the right of the centre line, near the row's bottom. A row
    // may have both a marker and this stroke.
    if (Attr.NodeEnd() || Attr.Rgn_End() || Attr.SelNodeEnd()) {
        const int y = Rect.Bottom - 5;
        const int length = RoundScaled(6, View().FCurrentDPI);
        const int P = PenWidth();
        const bool dotted = Settings().FMarginLine == mDotted;
        if (Colors.End == clNone) {
            bmp->SetBrushColor(Settings().FMarginLineColor);
            if (dotted) {
                // A length of 6 gives three dots, at 2, 4 and 6 pixels from the centre.
                for (int x = centre + 2; x < centre + 1 + length; x += 2)
                    bmp->FillRect({x, y, x + 1, y + 1});
            } else {
                bmp->FillRect({centre + 1, y, centre + 1 + length, y + P});
            }
        } else {
            bmp->SetBrushColor(Colors.Mark);
            // The first and last rows of a highlighted block get a solid stroke even when the
            // margin line is dotted.
            if (Colors.Mark == Colors.End || !dotted) {
                bmp->FillRect({centre + 1, y, centre + 1 + length, y + P});
            } else {
                for (int x = centre + 2; x < centre + 1 + length; x += 2)
                    bmp->FillRect({x, y, x + 1, y + 1});
            }
            // Paint draws no highlight line on the block's last row, so this piece continues it
            // from the row's top down to the stroke.
            if (!Attr.Hidden())
                DrawVerticalLine(centre, Rect.Top, Rect.Bottom - 4 + P / 2, Colors.End);
        }
    }
}
