// Printing a document row by row: the paper's fixed colours, the part of a source line that
// fits one row of the page (broken at a word when long lines go on over further rows), and
// the print call that gives the control the printer's cell and colours for one row and hands
// the screen's back however the row ends.
#include "editor/QXMemo.h"
#include "editor/LinkText.h"

#include "platform/Surface.h"
#include "syntax/LineStrings.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/LineDrawState.h"
#include "view/QXHexView.h"

#include <array>

namespace {

using Bit = TStyleProperties::Bit;

constexpr int kPaletteSize = 20;
using Palette = std::array<TColor, kPaletteSize>;

constexpr Palette kTagPalette = {0x800080, 0x003390, 0x008000, 0x0066FF, 0x808080, 0x0000FF, 0x804080,
                                 0x403390, 0x208020, 0x4066FF, 0x8080A0, 0x2040FF, 0x8040A0, 0x406690,
                                 0x208040, 0x6666FF, 0x80A080, 0x3333FF, 0x806680, 0x663390};
constexpr Palette kKeywordPalette = {0xFF0000, 0xFF6633, 0x0066FF, 0x003399, 0x008000, 0x800080, 0xFF00FF,
                                     0x808080, 0x993333, 0x4066FF, 0x8080A0, 0x2040FF, 0x8040A0, 0x406690,
                                     0x208040, 0x6666FF, 0x80A080, 0x3333FF, 0x806680, 0x663390};
constexpr Palette kBlockPalette = {0xFF0000, 0x008000, 0x800080, 0xFF00FF, 0x0066FF, 0x800080, 0xFF00FF,
                                   0x808080, 0x993333, 0x4066FF, 0x8080A0, 0x2040FF, 0x8040A0, 0x406690,
                                   0x208040, 0x6666FF, 0x80A080, 0x3333FF, 0x806680, 0x663390};

// Calls its action when the scope is left, by a return or by an exception.
template <class F> class OnScopeExit {
public:
    explicit OnScopeExit(F f) : f_(std::move(f)) {}
    ~OnScopeExit() { f_(); }
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;

private:
    F f_;
};

void SetColors(StyleRecord& r, TColor color, TColor bk)
{
    r.Color = color;
    r.ColorBk = bk;
}

// Colour on white, neither bold nor italic nor underlined.
void SetPlain(StyleRecord& r, TColor color)
{
    SetColors(r, color, clWhite);
    r.Bold = r.Italic = r.Underline = false;
}

void FillList(std::vector<StyleRecord>& list, std::size_t count, const Palette& palette)
{
    list.resize(std::max<std::size_t>(count, kPaletteSize));
    for (std::size_t i = 0; i < list.size(); ++i)
        SetPlain(list[i], i < palette.size() ? palette[i] : clGray);
}

// The text of a row as wide as the page measures it: each TAB as the "h"s up to its stop.
std::u16string MeasuringCopy(std::u16string_view text, int tabSize, bool& hadTab)
{
    const std::size_t stop = static_cast<std::size_t>(std::max(tabSize, 1));
    std::u16string out;
    out.reserve(text.size());
    hadTab = false;
    for (char16_t c : text) {
        if (c != u'\t') {
            out.push_back(c);
            continue;
        }
        hadTab = true;
        out.append(stop - out.size() % stop, u'h');
    }
    return out;
}

} // namespace

void TQXCustomMemo::InitPrinting()
{
    StylesRecord& p = FPrintStyles;
    p.Section = u"Default";
    SetPlain(p.DefaultStyle, clBlack);
    SetColors(p.SelectionStyle, clHighlightText, clHighlight);
    SetColors(p.HTMLTagHighlightStyle, 0xFFB9DC, 0xCCFFCC);
    p.HTMLTagHighlightStyle.ColorBkError = 0xAABEFF;
    p.HTMLTagHighlightStyle.Enabled = true;
    SetColors(p.XMLTagHighlightStyle, 0xFFCC99, 0xCCFFCC);
    p.XMLTagHighlightStyle.ColorBkError = 0xAABEFF;
    p.XMLTagHighlightStyle.Enabled = true;
    SetColors(p.ControlCharStyle, clGray, clWhite);
    p.ControlCharStyle.Enabled = true;
    SetColors(p.LineHighlightStyle, clBlack, 0xF0FBFF);
    p.LineHighlightStyle.Enabled = true;
    p.LineHighlightStyle.Border = true;
    SetPlain(p.BraceHighlightStyle, 0x800000);
    p.BraceHighlightStyle.Bold = true;
    p.BraceHighlightStyle.Enabled = true;
    SetPlain(p.BraceHighlightErrorStyle, 0x0000FF);
    p.BraceHighlightErrorStyle.Bold = true;
    SetColors(p.FoldHighlightStyle, clBlack, 0xF8F1E4);
    p.FoldHighlightStyle.Enabled = true;
    SetColors(p.SyncEditStyle, clBlack, 0xFFFCE0);
    SetPlain(p.CharStyle, 0x0000FF);
    SetPlain(p.StringStyle, 0x800080);
    SetPlain(p.SymbolStyle, 0x808000);
    SetPlain(p.SymbolStyleA, clBlack);
    SetPlain(p.SymbolStyleB, clBlack);
    SetPlain(p.SymbolStyleC, clBlack);
    SetPlain(p.CommentStyle, clGray);
    SetPlain(p.LineCommentStyle, 0x008000);
    SetColors(p.NumberStyle, 0xFF00FF, clWhite);
    p.NumberStyle.Bold = true;
    SetColors(p.HexNumberStyle, 0x003300, clWhite);
    p.HexNumberStyle.Bold = true;
    SetPlain(p.TextStyle, clBlack);
    SetColors(p.URLStyle, 0xFF6633, clWhite);
    p.URLStyle.Underline = true;
    SetPlain(p.AttributeStyle, 0x5F5FCD);
    SetPlain(p.AttributeValueStyle, 0xFF0000);
    SetPlain(p.ASPTagStyle, 0xFF0000);
    SetPlain(p.PHPTagStyle, 0xFF0000);
    SetColors(p.LeftMarginStyle, clBlack, 0xF0F0F0);
    p.LeftMarginStyle.Gradient = true;
    p.BookmarkStyle.ColorBk = 0xFFDCC8;
    p.ChangedLineStyle.Color = 0x00FFFF;
    p.ChangedSavedLineStyle.Color = 0x00FF00;
    for (StyleRecord* r : {&p.LeftMarginLineStyle, &p.RightMarginLineStyle}) {
        r->Color = clGray;
        r->LineNone = false;
        r->LineDotted = true;
        r->LineSolid = false;
    }
    p.LeftMarginLineStyle.Node = 0;
    if (FStyles) {
        // As long as the largest set taking part needs: an HTML document's embedded languages
        // print (and export) with these lists too.
        std::size_t tags = FStyles->FTags.size(), keywords = FStyles->FKeyWords.size(),
                    blocks = FStyles->FBlocks.size();
        if (FHtml && FHtmlMultiSyntax)
            for (TScriptType slot : {scHtml, scASP, scPHP, scJS, scVB, scCSS, scCF, scSVG, scHyperscript})
                if (const TQXCustomMemoStyles* set = HtmlStyle(slot)) {
                    tags = std::max(tags, set->FTags.size());
                    keywords = std::max(keywords, set->FKeyWords.size());
                    blocks = std::max(blocks, set->FBlocks.size());
                }
        FillList(p.TagStyles, tags, kTagPalette);
        FillList(p.KeywordStyles, keywords, kKeywordPalette);
        FillList(p.BlockStyles, blocks, kBlockPalette);
    }
}

void TQXCustomMemo::PrintLine(zelvo::Surface& PrinterCanvas, int line, const TRect& Rect, int& off,
                              TStyle& hstl, TPoint& pt, bool bWrap, TQXCustomMemoStyles*& Styles,
                              bool bCalculate)
{
    PrintSourceRow(PrinterCanvas, line, Rect, off, hstl, pt, bWrap, &Styles, bCalculate);
}

void TQXCustomMemo::PrintLineBW(zelvo::Surface& PrinterCanvas, int line, const TRect& Rect, int& off,
                                TStyle& hstl, TPoint& pt, bool bWrap, bool bCalculate)
{
    PrintSourceRow(PrinterCanvas, line, Rect, off, hstl, pt, bWrap, nullptr, bCalculate);
}

void TQXCustomMemo::PrintSourceRow(zelvo::Surface& PrinterCanvas, int line, const TRect& Rect, int& off,
                                   TStyle& hstl, TPoint& pt, bool bWrap, TQXCustomMemoStyles** Styles,
                                   bool bCalculate)
{
    const bool colors = Styles != nullptr;
    TQXHexView* hex = FHexView ? OwnHexView() : nullptr;

    // Every field the call changes goes back on every way out: the screen must not go on
    // with the printer's cell or colours after a row that failed.
    const TCellSize savedCell = FCellSize;
    const int savedTabInt = FTabInt;
    const int savedHexW = hex ? hex->CharWidth() : 0;
    const int savedHexH = hex ? hex->CharHeight() : 0;
    const TColor savedHex[5] = {FHexAnsiColor, FHexGutterColor, FHexGutterTextColor, FHexTextColor,
                                FHexGutterCurrentLineColor};
    const TColor savedBk = FBkColor;
    TQXCustomMemoStyles* const savedStyles = FStyles;
    zelvo::Surface* const savedCanvas = FPrinterCanvas;
    const bool savedSyntax = FPrintSyntax;
    const bool savedWrap = FPrintWrap;
    const int savedOffset = FOffset;
    const OnScopeExit restore([&] {
        FCellSize = savedCell;
        FTabInt = savedTabInt;
        if (hex)
            hex->SetCharSize(savedHexW, savedHexH);
        FHexAnsiColor = savedHex[0];
        FHexGutterColor = savedHex[1];
        FHexGutterTextColor = savedHex[2];
        FHexTextColor = savedHex[3];
        FHexGutterCurrentLineColor = savedHex[4];
        FBkColor = savedBk;
        FStyles = savedStyles;
        FPrinterCanvas = savedCanvas;
        FPrintSyntax = savedSyntax;
        FPrintWrap = savedWrap;
        FOffset = savedOffset;
    });

    // The hex view's print colours.
    FHexAnsiColor = colors ? 0x800080 : RGBColor(60, 60, 60);
    FHexGutterColor = clWhite;
    FHexGutterTextColor = colors ? 0x800000 : RGBColor(120, 120, 120);
    FHexTextColor = clBlack;
    FHexGutterCurrentLineColor = clWhite;

    // The style set carried from the line before (HTML sections switch with the run state
    // when the row picks its set).
    if (colors && *Styles)
        FStyles = *Styles;
    FBkColor = colors && FStyles ? FStyles->FBkColor : clWhite;
    FPrinterCanvas = &PrinterCanvas;
    FPrintSyntax = colors;
    FPrintWrap = bWrap;
    FOffset = off;

    // The printer's cell: a proportional face by its average width, a fixed one by "W".
    const zelvo::TextMetric tm = PrinterCanvas.GetTextMetrics();
    const int cellW = colors && !tm.FixedPitch() ? tm.aveCharWidth : PrinterCanvas.TextWidth(u"W");
    const int cellH = PrinterCanvas.TextExtent(u"Tg").cy + 4;
    if (hex)
        hex->SetCharSize(cellW, cellH);
    else
        FCellSize = {cellW, cellH};
    FTabInt = FTabSize * cellW;

    if (hex) {
        hex->HexDrawRow(PrinterCanvas, line * hex->BytesPerRow() + 1, !bCalculate, pt, Rect, line);
    } else {
        FSymbolBuffer.clear();
        DrawPrinterRow(PrinterCanvas, line, hstl, Rect, bCalculate);
    }
    off = FOffset;
    if (colors)
        *Styles = FStyles;
}

void TQXCustomMemo::DrawPrinterRow(zelvo::Surface& Canvas, int line, TStyle& state, const TRect& Rect,
                                   bool bCalculate)
{
    const TQXCustomMemoStyles* set = StylesForState(FStyles, state);
    const TColor savedBk = FBkColor;
    const OnScopeExit restoreBk([&] { FBkColor = savedBk; });
    FBkColor = set ? set->FBkColor : clWhite;
    if (line < 0 || line >= FLines->Count()) {
        if (!bCalculate) {
            Canvas.SetBrushColor(ColorToRGB(FBkColor));
            Canvas.FillRect(Rect);
        }
        return;
    }

    // What is left of the line after the rows printed so far.
    int rows = 0;
    const std::u16string whole = FLines->GetUnwrappedLine(line, rows);
    const int from = std::clamp(FOffset, 0, static_cast<int>(whole.size()));
    const std::u16string rest = whole.substr(static_cast<std::size_t>(from));
    const int length = static_cast<int>(rest.size());
    if (length == 0) {
        FOffset = 0;
        return;
    }

    // How much of it fits the row.
    bool hadTab = false;
    const std::u16string measure = MeasuringCopy(rest, FTabSize, hadTab);
    int count = Canvas.TextFit(measure, Rect.Width());
    if (hadTab)
        count = ToRealCursorPos(line, count, &rest);
    if (count >= length) {
        count = length;
    } else {
        if (FPrintWrap && count >= 1) {
            std::u16string copy = rest; // the break search rewrites control characters
            const int at = FindLineBreak(copy, count, 20);
            if (at >= 1 && at <= count)
                count = at;
        }
        // A row narrower than one character still takes one: the job must get to the end.
        count = std::max(count, 1);
    }
    FOffset = count >= length ? 0 : from + count;
    if (bCalculate)
        return;

    TStyleProperties& props = state.Properties;
    if (!FPrintSyntax) {
        for (int bit : {Bit::InComment, Bit::InLineComment, Bit::NumberSegment, Bit::KeywordSegment,
                        Bit::TagSegment, Bit::SymbolSegment, Bit::UrlSegment, Bit::InTag, Bit::InScript})
            props.SetValue(bit, false);
        props.BracketId = -1;
        props.CommentStyle = -1;
        props.Index = 0;
        state.Block.Id = -1;
        state.Block.Force = false;
    }

    zelvo::LineDrawState S(Canvas, state, dmPrinter, line);
    S.Styles = set;
    S.RowRect = Rect;
    S.TextRect = Rect;
    S.PenX = Rect.Left;
    S.RowBk = clWhite;
    S.RowLength = count;
    S.BaseFont = Canvas.Font();
    S.BraceDepth[0] = props.Brace1Level;
    S.BraceDepth[1] = props.Brace2Level;
    S.BraceDepth[2] = props.Brace3Level;
    const std::u16string_view row(rest.data(), static_cast<std::size_t>(count));
    S.RowText = row;
    S.FirstNonBlank = 1;
    while (S.FirstNonBlank <= count && (row[static_cast<std::size_t>(S.FirstNonBlank) - 1] == u' ' ||
                                        row[static_cast<std::size_t>(S.FirstNonBlank) - 1] == u'\t'))
        ++S.FirstNonBlank;

    // The row's pieces: links apart from the text around them when links are marked.
    auto draw = [&](std::size_t a, std::size_t b, bool link) {
        if (b <= a)
            return;
        props.SetValue(Bit::UrlSegment, link);
        DrawSegments(S, row.substr(a, b - a), nullptr);
    };
    std::size_t pos = 0;
    if (FAllowURLClick && FPrintSyntax) {
        for (std::size_t start; (start = zelvo::FindLinkStart(row, pos)) != std::u16string_view::npos;) {
            draw(pos, start, false);
            std::size_t end = start;
            while (end < row.size() && !zelvo::IsLinkCutChar(row[end]))
                ++end;
            draw(start, end, true);
            pos = end;
        }
    }
    draw(pos, row.size(), false);
    props.SetValue(Bit::UrlSegment, false);
    if (Canvas.Font() != S.BaseFont)
        Canvas.SetFont(S.BaseFont); // the next row measures its cell on the job's own font

    // The end of the source line closes what lasts to a line's end; a line that goes on over
    // further rows keeps its state.
    if (!FPrintWrap || FOffset == 0) {
        if (props.GetValue(Bit::InLineComment)) {
            props.SetValue(Bit::InComment, false);
            props.SetValue(Bit::InLineComment, false);
        }
        if (state.Block.IsLine) {
            state.Block.IsLine = false;
            state.Block.Id = -1;
        }
        // Unless an escape ending the line carries the string on, as the row scan reads it.
        if (props.GetValue(Bit::StringToLineEnd) &&
            !(S.Styles &&
              zelvo::scan::LineCarriesString(*S.Styles, whole, props.GetValue(Bit::VerbatimString)))) {
            props.SetValue(Bit::StringToLineEnd, false);
            props.BracketId = -1;
            props.ScriptStringId = -1;
        }
    }
    if (FSyncEdit && line >= FSyncData.yStart && line <= FSyncData.yEnd)
        DrawSyncEditFrames(Canvas, line, dmPrinter, Rect);
}

void TQXCustomMemo::OutputPrinterSegment(zelvo::LineDrawState& S)
{
    const int length = FBufferLength;
    if (length <= 0)
        return;
    if (S.PenX >= S.RowRect.Right) {
        S.Column += length;
        return;
    }
    zelvo::Surface& canvas = *S.Canvas;
    SetPrintSegmentColors(S);
    zelvo::FontSpec font = S.BaseFont;
    if (S.SegStyle.Contains(fsBold))
        font.weight = 700;
    font.italic = font.italic || S.SegStyle.Contains(fsItalic);
    font.underline = font.underline || S.SegStyle.Contains(fsUnderline);
    if (canvas.Font() != font)
        canvas.SetFont(font);
    // No background on paper, and white text would not show on it.
    if (canvas.GetBrushStyle() != zelvo::BrushStyle::Clear)
        canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
    const TColor color = S.SegColor == clWhite ? clBlack : S.SegColor;
    if (canvas.FontColor() != color)
        canvas.SetFontColor(color);

    zelvo::RunOptions options;
    options.tabWidth = FTabInt;
    options.tabOrigin = S.PenX - S.RowRect.Left;
    options.rightToLeft = FUseRTL;
    options.fallbackFonts = true;
    int width = 0;
    if (auto run = canvas.AnalyseRun(std::u16string_view(FBuffer.data(), static_cast<std::size_t>(length)),
                                     options)) {
        width = run->Width();
        run->Draw(S.PenX, S.RowRect.Top, S.TextRect, {.clipped = true, .opaque = false});
    }
    S.PenX += width;
    S.TextRect.Left = S.PenX;
    S.Column += length;
}
