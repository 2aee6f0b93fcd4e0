// The last step of the row painter: one styled segment on the screen. The segment is split
// by the selection and drawn either through tabbed text output (fixed-pitch text that needs no
// shaping, the fast path) or as a shaped run (complex scripts and proportional fonts), with
// the marks of spaces, tabs and line ends.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "platform/SurfaceScript.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/ShownSpaces.h"
#include "view/LineDrawState.h"
#include "view/QXMemoColors.h"

#include <optional>

namespace {

constexpr char16_t kTabMark = 0x00BB;

bool IsSpaceChar(char16_t c)
{
    return c == u' ' || c == kNoBreakSpace || c == kMiddleDot;
}

void SetFontColorIfChanged(zelvo::Surface& canvas, TColor color)
{
    if (canvas.FontColor() != color)
        canvas.SetFontColor(color);
}

TColor TransparentSelectionColor(const zelvo::LineDrawState& S)
{
    return S.SelectedColor != clNone ? S.SelectedColor : S.SegColor;
}

} // namespace

void TQXCustomMemo::SelectSegmentFont(zelvo::Surface& Canvas, TFontStyles Style, int Boldness)
{
    const bool bold = Style.Contains(fsBold);
    const bool italic = FCanvasFont.italic || Style.Contains(fsItalic);
    const bool underline = FCanvasFont.underline || Style.Contains(fsUnderline);
    const bool strikeOut = FCanvasFont.strikeOut || Style.Contains(fsStrikeOut);
    TFontWeight* weights = FUseAltFont ? FFontWeightAlt.get() : FFontWeight.get();
    const bool named = bold && Boldness != 700 && Boldness > 0 && weights;
    const int weight = bold && !named ? 700 : FCanvasFont.weight;
    // Most segments keep the font of the one before: compared in place, not copied.
    const zelvo::FontSpec& current = Canvas.Font();
    if (!named && current.weight == weight && current.italic == italic && current.underline == underline &&
        current.strikeOut == strikeOut && current.family == FCanvasFont.family &&
        current.pointSize == FCanvasFont.pointSize)
        return;
    zelvo::FontSpec want = FCanvasFont;
    want.weight = weight;
    want.italic = italic;
    want.underline = underline;
    want.strikeOut = strikeOut;
    if (Canvas.Font() != want)
        Canvas.SetFont(want);
    // A named weight may be a face of its own: the weight object picks it from the regular
    // font with this segment's slant and lines.
    if (named)
        weights->SetCanvasFontWeight(Canvas, Boldness);
}

void TQXCustomMemo::OutputSegment(zelvo::LineDrawState& S)
{
    if (S.Mode == dmPrinter && S.Canvas) {
        OutputPrinterSegment(S);
        return;
    }
    if (S.Mode == dmHTML || S.Mode == dmRTF) {
        const std::u16string_view text(FBuffer.data(), static_cast<std::size_t>(std::max(FBufferLength, 0)));
        if (S.Mode == dmHTML)
            OutputHTMLRun(text, S);
        else
            OutputRTFRun(text, S);
        S.Column += static_cast<int>(text.size());
        return;
    }
    const int length = FBufferLength;
    if (S.Mode != dmScreen || length <= 0 || !S.Canvas)
        return;
    zelvo::Surface& canvas = *S.Canvas;
    const std::u16string_view text(FBuffer.data(), static_cast<std::size_t>(length));

    SetSegmentColors(S);
    TFontStyles style = S.SegStyle;
    if (FDisableBoldItalic && !FMonitorLogFileMode)
        style = {};
    // A lone quote leans into its neighbour when italic.
    if (length == 1 && (text[0] == u'"' || text[0] == u'\''))
        style.Exclude(fsItalic);
    SelectSegmentFont(canvas, style, S.Boldness);
    const bool italic = style.Contains(fsItalic);

    // Selection split: characters before, inside and after the selection.
    int before = length;
    int inside = 0;
    if (S.AddedMark) {
        before = 0;
        inside = length;
    } else if (S.HasSelection && S.Line >= S.SelY1 && S.Line <= S.SelY2) {
        int from = 0;
        int to = length;
        if (FColumnMode) {
            from = ToRealCursorPos(S.Line, S.SelX1) - S.Column;
            to = ToRealCursorPos(S.Line, S.SelX2) - S.Column;
        } else {
            if (S.Line == S.SelY1)
                from = ToRealCursorPos(S.Line, S.SelX1) - S.Column;
            if (S.Line == S.SelY2)
                to = ToRealCursorPos(S.Line, S.SelX2) - S.Column;
        }
        from = std::clamp(from, 0, length);
        to = std::clamp(to, 0, length);
        before = from;
        inside = std::max(to - from, 0);
    }

    // The output path.
    bool complex;
    if (FBinaryMode)
        complex = false;
    else if (!FMonospacedFont)
        complex = true;
    else {
        // Symbols and numbers keep their cells whatever their script.
        const bool symbolOrNumber =
            S.State && (S.State->Properties.GetValue(TStyleProperties::SymbolSegment) ||
                        S.State->Properties.GetValue(TStyleProperties::NumberSegment));
        bool nonAnsi = false;
        for (char16_t c : text)
            nonAnsi = nonAnsi || c > 0xFF;
        complex = !symbolOrNumber && nonAnsi && zelvo::IsComplexText(text);
    }

    const int top = S.RowRect.Top + FTextLead;
    int width = 0;
    if (complex) {
        zelvo::RunOptions options;
        options.tabWidth = FTabInt;
        options.tabOrigin = FLeftCol * FCellSize.W + S.PenX - S.RowRect.Left - 1;
        options.rightToLeft = FUseRTL;
        options.fallbackFonts = true;
        std::u16string shown(text);
        if (FShowSpaces)
            for (char16_t& c : shown)
                if (c == u' ' || c == kNoBreakSpace)
                    c = kMiddleDot;
        SetFontColorIfChanged(canvas, S.SegColor);
        canvas.SetBrushColor(S.SegBk);
        if (auto run = canvas.AnalyseRun(shown, options)) {
            width = run->Width();
            if (S.TextRect.Left < S.PenX + width && S.TextRect.Left < S.TextRect.Right) {
                zelvo::RunSelection selection;
                selection.start = before;
                selection.end = before + inside;
                selection.backColor = ColorToRGB(FSelBkColor);
                selection.textColor =
                    FTransparentSelection ? TransparentSelectionColor(S) : ColorToRGB(FSelColor);
                // Only the segment's own extent is made opaque: what follows draws itself.
                const TRect clip{S.TextRect.Left, S.RowRect.Top, std::min(S.TextRect.Right, S.PenX + width),
                                 S.RowRect.Bottom};
                run->Draw(S.PenX, top, clip, {.clipped = true, .opaque = true}, selection);
            }
        }
        const bool selected = inside > 0;
        if (length == 1 && text[0] == u'\t' &&
            (FShowTabs || (selected && FShowControlCharactersInSelection))) {
            canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
            SetFontColorIfChanged(canvas, selected ? ColorToRGB(FSelColor) : S.SegColor);
            canvas.TextOut(S.PenX, top, std::u16string_view(&kTabMark, 1));
            canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
        }
        S.TextRect.Left = S.PenX + width;
    } else {
        int x = S.PenX;
        const int pieces[3] = {before, inside, length - before - inside};
        int first = 0;
        for (int k = 0; k < 3; ++k) {
            if (pieces[k] <= 0)
                continue;
            const int w = OutputTextRun(S, first, pieces[k], k == 1);
            S.PenX += w;
            S.TextRect.Left = S.PenX;
            first += pieces[k];
        }
        width = S.PenX - x;
        S.PenX = x;
        S.TextRect.Left = S.PenX + width;
        SetFontColorIfChanged(canvas, S.SegColor);
        canvas.SetBrushColor(S.SegBk);
    }
    if (S.Framed && !complex) {
        canvas.SetBrushColor(ColorToRGB(S.FrameColor));
        canvas.FrameRect({S.PenX - 1, S.RowRect.Top, S.PenX + width, S.RowRect.Bottom});
        canvas.SetBrushColor(S.SegBk);
    }
    // An italic segment leans past its last cell unless it ends in a blank.
    if (italic && text.back() != u' ' && text.back() != u'\t')
        ++S.TextRect.Left;
    S.PenX += width;
    S.Column += length;
}

int TQXCustomMemo::OutputTextRun(zelvo::LineDrawState& S, int First, int Count, bool bSelected)
{
    zelvo::Surface& canvas = *S.Canvas;
    const std::u16string_view text(FBuffer.data() + First, static_cast<std::size_t>(Count));
    const int top = S.RowRect.Top + FTextLead;
    // Stops count from where the row's text starts, as on the shaped path, so a tab and the
    // same columns of spaces end at the same pixel.
    const int tabOrigin = S.InRect ? S.RowRect.Left : S.RowRect.Left - FLeftCol * FCellSize.W + 1;
    const TColor textColor =
        bSelected ? (FTransparentSelection ? TransparentSelectionColor(S) : ColorToRGB(FSelColor))
                  : S.SegColor;
    const TColor back = bSelected ? ColorToRGB(FSelBkColor) : S.SegBk;
    const TColor ctrlColor = ColorToRGB(FCtrlColor);
    // Marks shown in the selection even where their options are off.
    const bool selMarks = bSelected && FShowControlCharactersInSelection;

    int width;
    if (FBinaryMode)
        width = Count * FCellSize.W;
    else
        width = canvas.TabbedTextWidth(text, FTabInt, tabOrigin - S.PenX);

    if (back != S.RowBk || bSelected) {
        // One pixel to the left, under the edge of the glyph before; an italic segment's fill
        // starts at its pen and leaves that edge as it was drawn.
        const int left = canvas.Font().italic ? S.TextRect.Left : S.TextRect.Left - 1;
        canvas.SetBrushColor(back);
        canvas.FillRect({left, S.RowRect.Top, S.PenX + width + 1, S.RowRect.Bottom});
    }
    canvas.SetBrushStyle(zelvo::BrushStyle::Clear);

    auto plain = [&](int x, std::u16string_view piece, TColor color) {
        SetFontColorIfChanged(canvas, color);
        return canvas.TabbedTextOut(x, top, piece, FTabInt, tabOrigin);
    };
    auto mark = [&](int x, int w, std::u16string_view shown) {
        if (FCtrlColorBk != clNone && !bSelected) {
            canvas.SetBrushColor(ColorToRGB(FCtrlColorBk));
            canvas.FillRect({x, S.RowRect.Top, x + w, S.RowRect.Bottom});
            canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
        }
        SetFontColorIfChanged(canvas, bSelected ? textColor : ctrlColor);
        canvas.TextOut(x, top, shown);
    };

    const bool singleTab = Count == 1 && text[0] == u'\t';
    if (S.InRect && FDocMapPainting && FCanvasFont.pixelHeight <= 1) {
        // Map rows too small for letters: each word is a line in its colour, half faded.
        const int rowHeight = S.RowRect.Height();
        const int pen = rowHeight < 3 ? 1 : rowHeight - 2;
        // A pen this wide centred half its width below the row's top.
        const int top = S.RowRect.Top;
        const int cw = std::max(FDocumentMapInfo.CharWidth, 1);
        canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
        canvas.SetBrushColor(BlendColors(textColor, ColorToRGB(S.RowBk), 50));
        int x = S.PenX;
        std::size_t i = 0;
        while (i < text.size()) {
            const bool blank = IsSpaceChar(text[i]) || text[i] == u'\t';
            std::size_t end = i;
            while (end < text.size() && (IsSpaceChar(text[end]) || text[end] == u'\t') == blank)
                ++end;
            const int w = static_cast<int>(end - i) * cw;
            if (!blank)
                canvas.FillRect({x, top, x + w, top + pen});
            x += w;
            i = end;
        }
        canvas.SetBrushColor(S.SegBk);
        return static_cast<int>(text.size()) * cw;
    }
    if (FBinaryMode) {
        SetFontColorIfChanged(canvas, textColor);
        for (int i = 0; i < Count; ++i)
            canvas.TextOut(S.PenX + i * FCellSize.W, top, text.substr(static_cast<std::size_t>(i), 1));
    } else if (FCtrlColorFollowSyntax) {
        if (singleTab && (FShowTabs || selMarks)) {
            SetFontColorIfChanged(canvas, textColor);
            canvas.TextOut(S.PenX, top, std::u16string_view(&kTabMark, 1));
        } else {
            plain(S.PenX, text, textColor);
        }
    } else if (S.LineEnd && Count == 1) {
        mark(S.PenX, width, text);
    } else if (singleTab && (FShowTabs || selMarks)) {
        mark(S.PenX, width, std::u16string_view(&kTabMark, 1));
    } else if (FShowSpaces || selMarks) {
        // Words in the segment's colours; every space of a blank stretch as a dot in the mark
        // colours. Tabs inside a stretch keep their advance.
        int x = S.PenX;
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t end = i;
            const bool blank = IsSpaceChar(text[i]) || text[i] == u'\t';
            while (end < text.size() && (IsSpaceChar(text[end]) || text[end] == u'\t') == blank)
                ++end;
            const std::u16string_view piece = text.substr(i, end - i);
            if (!blank) {
                x += plain(x, piece, textColor);
            } else {
                for (char16_t c : piece) {
                    if (c == u'\t') {
                        x += canvas.TabbedTextWidth(u"\t", FTabInt, tabOrigin - x);
                        continue;
                    }
                    const int w = canvas.TextWidth(std::u16string_view(&c, 1));
                    mark(x, w, std::u16string_view(&kMiddleDot, 1));
                    x += w;
                }
            }
            i = end;
        }
    } else {
        plain(S.PenX, text, textColor);
    }
    canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
    canvas.SetBrushColor(S.SegBk);
    return width;
}
