// The document as a coloured HTML page, a black-and-white XHTML page or an RTF document. The
// colour forms go through the screen's tokenizer: every styled run it cuts is handed to the
// HTML or the RTF run writer instead of being drawn. The output is gathered line by line in
// Html(), from where it is saved, copied or taken by the clipboard.
#include "editor/QXMemo.h"
#include "editor/LinkText.h"

#include "platform/CodePages.h"
#include "platform/Utf8.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/ExportText.h"
#include "view/LineDrawState.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

using Bit = TStyleProperties::Bit;
using zelvo::exporttext::AppendHtml;
using zelvo::exporttext::AppendRtf;

constexpr std::size_t npos = std::u16string_view::npos;

std::u16string Number(long long n)
{
    const std::string s = std::to_string(n);
    return {s.begin(), s.end()};
}

// The kinds of text a run can be coloured as; the first ten in the order of a set's RTF colour
// group.
enum class RunKind {
    Text,
    Char,
    String,
    Symbol,
    Number,
    HexNumber,
    Comment,
    Attribute,
    AttributeValue,
    Url,
    Block,
    Tag,
    Keyword,
    Grey
};

struct RunStyle {
    RunKind kind = RunKind::Text;
    int index = 0; // a block's 0-based number, a tag or keyword group's index
    TColor color = 0;
    TColor bk = 0;
    TFontStyles style;
};

// What decides a run's colours besides its state.
struct RunContext {
    const TQXCustomMemoStyles* set = nullptr;     // the run's style set
    const TQXCustomMemoStyles* htmlSet = nullptr; // the HTML set of the document, if any
    bool html = false;                            // FHtml
    TColor rowBk = 0;
    TColor fontColor = 0;
    TFontStyles fontStyle;
    const TCharStyle* urlStyle = nullptr;
};

bool HtmlLike(const TQXCustomMemoStyles& set)
{
    return set.ScriptType == scHtml || set.ScriptType == scSVG;
}

// The style of a run by its state: later rules win over earlier ones.
RunStyle ChooseRunStyle(const RunContext& c, const TStyle& state, bool empty)
{
    RunStyle r;
    const TQXCustomMemoStyles* set = c.set;
    const TStyleProperties& p = state.Properties;
    const bool url = p.GetValue(Bit::UrlSegment);
    auto charStyle = [&](RunKind kind, const TCharStyle& s) {
        r.kind = kind;
        r.color = s.TextColor;
        r.bk = s.BkColor == clNone ? c.rowBk : s.BkColor;
        r.style = s.Style;
    };
    auto group = [&](RunKind kind, int index, TColor color, TFontStyles style) {
        r.kind = kind;
        r.index = index;
        r.color = color;
        r.bk = c.rowBk;
        r.style = style;
    };
    r.bk = c.rowBk;
    if (!set) {
        r.color = c.fontColor;
        r.style = c.fontStyle;
        if (!empty && url && c.urlStyle)
            charStyle(RunKind::Url, *c.urlStyle);
        return r;
    }
    r.color = set->FTextColor;
    r.style = set->FTextStyle;
    if (empty)
        return r;
    auto symbolClass = [&] {
        switch (p.Index) {
        case 0:
            charStyle(RunKind::Char, set->FCharStyle);
            break;
        case 1:
            charStyle(RunKind::String, set->FStringStyle);
            break;
        case 2:
            charStyle(RunKind::Symbol, set->FSymbolsStyle);
            break;
        case 3:
            group(RunKind::Grey, 0, 0x808080, {});
            break;
        default:
            group(RunKind::Text, 0, set->FTextColor, set->FTextStyle);
            break;
        }
    };
    const int blocks = static_cast<int>(set->FBlocks.size());
    const int block = state.Block.Id; // 1-based
    const bool namedBlock = block >= 1 && block <= blocks;
    const bool attributeContext = c.html && p.GetValue(Bit::InTag) && !p.GetValue(Bit::KeywordSegment);
    if (p.GetValue(Bit::InComment) && !url) {
        charStyle(RunKind::Comment, set->FCommentStyle);
    } else if (state.Block.Force && namedBlock) {
        const TBlock& b = *set->FBlocks[static_cast<std::size_t>(block) - 1];
        group(RunKind::Block, block - 1, b.Color, b.Style);
    } else if (p.BracketId == -1 || url) {
        if (namedBlock) {
            const TBlock& b = *set->FBlocks[static_cast<std::size_t>(block) - 1];
            group(RunKind::Block, block - 1, b.Color, b.Style);
        }
        if (p.GetValue(Bit::NumberSegment))
            charStyle(RunKind::Number, set->FNumberStyle);
        if (p.GetValue(Bit::HexNumberSegment))
            charStyle(RunKind::HexNumber, set->FHexNumberStyle);
        if (attributeContext && c.htmlSet)
            charStyle(RunKind::Attribute, c.htmlSet->FAttributeName);
        if (p.GetValue(Bit::SymbolSegment))
            symbolClass();
        if (p.GetValue(Bit::TagSegment) && HtmlLike(*set) && p.Index >= 0 &&
            p.Index < static_cast<int>(set->FTags.size())) {
            const TKeyWord& g = *set->FTags[static_cast<std::size_t>(p.Index)];
            group(RunKind::Tag, p.Index, g.Color, g.Style);
        }
        if (p.GetValue(Bit::KeywordSegment) && p.Index >= 0 &&
            p.Index < static_cast<int>(set->FKeyWords.size())) {
            const TKeyWord& g = *set->FKeyWords[static_cast<std::size_t>(p.Index)];
            group(RunKind::Keyword, p.Index, g.Color, g.Style);
        }
        if (url && c.urlStyle)
            charStyle(RunKind::Url, *c.urlStyle);
    } else if (attributeContext) {
        charStyle(RunKind::AttributeValue, set->FAttributeValue);
    } else {
        symbolClass();
    }
    return r;
}

bool OnlyBlanks(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char16_t c) { return c == u'\t' || c == u' ' || c == 0xA0; });
}

std::u16string FileNamePart(const std::u16string& path)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == npos ? path : path.substr(slash + 1);
}

std::string Utf8(const std::u16string& s)
{
    return zelvo::Utf16ToUtf8(s);
}

// The character set and the title of both pages, one entry each.
void AddPageIdentity(TQXMemoStrings& out, int CodePage, const std::u16string& FilePath)
{
    out.Add(u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
            zelvo::exporttext::Html(CodePageToCharsetName(CodePage), true) + u"\" />");
    out.Add(u"<title>" + zelvo::exporttext::Html(FileNamePart(FilePath)) + u"</title>");
}

// "</pre>" closes the last line's entry: on a line of its own it would stand after one more
// line break than the document has. (An HTML reader drops the break after "<pre>" itself.)
void ClosePre(TQXMemoStrings& out)
{
    const int last = out.Count() - 1;
    out.Put(last, out.Get(last) + u"</pre>");
}

// The "<pre>" tag of both pages, in the face and size the editor shows the text in. A reader
// without that face still sets the text in its own fixed-pitch one.
std::u16string PreTag(const zelvo::FontSpec& painted)
{
    return u"<pre style=\"font-family: " + zelvo::exporttext::Html(painted.family, true) +
           u", monospace;font-size: " + Number(std::lround(painted.pointSize)) + u"pt;\">";
}

// The three class lines of the colour page's style sheet.
constexpr std::array<std::u16string_view, 3> kClassLines = {u"  .bold {font-weight: bold}",
                                                            u"  .italic {font-style: italic}",
                                                            u"  .underline {text-decoration: underline}"};

} // namespace

TQXMemoStrings& TQXCustomMemo::HtmlLines()
{
    if (!FHtmlLines)
        FHtmlLines = std::make_unique<TQXMemoStrings>();
    return *FHtmlLines;
}

const TQXMemoStrings& TQXCustomMemo::Html() const
{
    return const_cast<TQXCustomMemo*>(this)->HtmlLines();
}

int TQXCustomMemo::DrawExportRow(int row, TStyle& state, TDrawMode mode)
{
    FExportLine.clear();
    FExportLineOpen = true;
    if (row < 0 || row >= FLines->Count())
        return 1;
    int rows = 1;
    const std::u16string whole = FLines->GetUnwrappedLine(row, rows);
    rows = std::max(rows, 1);

    // The part of the line the selection holds, in code units of the stored line.
    std::size_t from = 0;
    std::size_t to = whole.size();
    if (SelectionExists()) {
        // A corner as (first row of its line, column from the line's start).
        auto lineCorner = [&](int x, int y) {
            for (; y > 0 && FLines->GetWrapped(y); --y)
                x += FLines->GetLineLength(y - 1);
            return std::pair<int, int>{y, x};
        };
        if (FColumnMode) {
            int x1 = FromRealCursorPos(FSelStartY, FSelStartX), y1 = FSelStartY;
            int x2 = FromRealCursorPos(FSelEndY, FSelEndX), y2 = FSelEndY;
            OrderPoints(x1, y1, x2, y2, true);
            if (row >= y1 && row <= y2) {
                from = static_cast<std::size_t>(std::max(ToRealCursorPos(row, x1, &whole), 0));
                to = static_cast<std::size_t>(std::max(ToRealCursorPos(row, x2, &whole), 0));
            } else {
                to = 0;
            }
        } else {
            int x1 = FSelStartX, y1 = FSelStartY, x2 = FSelEndX, y2 = FSelEndY;
            OrderPoints(x1, y1, x2, y2, false);
            const auto [firstRow, firstColumn] = lineCorner(x1, y1);
            const auto [lastRow, lastColumn] = lineCorner(x2, y2);
            if (row == firstRow)
                from = static_cast<std::size_t>(std::max(firstColumn, 0));
            if (row == lastRow)
                to = static_cast<std::size_t>(std::max(lastColumn, 0));
            if (row < firstRow || row > lastRow)
                to = 0;
        }
        to = std::min(to, whole.size());
        from = std::min(from, to);
    }
    const std::u16string text = zelvo::exporttext::ExpandTabs(whole, FTabSize, from, to);

    const TStyle start = state;
    TStyle work = state;
    zelvo::LineDrawState S;
    S.State = &work;
    S.Mode = mode;
    S.Line = row;
    const TQXCustomMemoStyles* set = StylesForState(FStyles, state);
    S.Styles = set;
    S.RowBk = set ? set->FBkColor : FBkColor;
    S.RowLength = static_cast<int>(text.size());
    S.TextRect = {0, 0, 0, 0};
    S.BraceDepth[0] = state.Properties.Brace1Level;
    S.BraceDepth[1] = state.Properties.Brace2Level;
    S.BraceDepth[2] = state.Properties.Brace3Level;
    S.FirstNonBlank = 1;
    while (S.FirstNonBlank <= S.RowLength && (text[static_cast<std::size_t>(S.FirstNonBlank) - 1] == u' '))
        ++S.FirstNonBlank;
    S.RowText = text;
    FSymbolBuffer.clear();

    // The text before, between and after links; each link a run of its own.
    TStyleProperties& props = work.Properties;
    auto draw = [&](std::size_t a, std::size_t b, bool link) {
        if (b <= a)
            return;
        props.SetValue(Bit::UrlSegment, link);
        DrawSegments(S, std::u16string_view(text).substr(a, b - a), nullptr);
    };
    std::size_t pos = 0;
    if (FAllowURLClick) {
        const std::u16string_view view(text);
        for (std::size_t begin; (begin = zelvo::FindLinkStart(view, pos)) != npos;) {
            draw(pos, begin, false);
            std::size_t end = begin;
            while (end < view.size() && !zelvo::IsLinkCutChar(view[end]))
                ++end;
            draw(begin, end, true);
            pos = end;
        }
    }
    draw(pos, text.size(), false);

    // The state after the line: the stored one where valid, else the rows scanned now.
    TStyle after = start;
    if (FStyles && !FStyles->FSyntaxName.empty()) {
        const int last = row + rows - 1;
        if (FLines->LineStyleCached(last)) {
            const auto guard = FLines->Guard();
            after = FLines->GetLineStyle(last);
        } else {
            for (int r = row; r <= last; ++r) {
                GetUpLineStyle(r, 0, -1, after, false);
                if (r == 0 || FLines->LineStyleCached(r - 1))
                    SetLineStyle(r, after);
            }
        }
    }
    state = after;
    return rows;
}

void TQXCustomMemo::ExportLines(bool bSelection, TDrawMode mode)
{
    TQXMemoStrings& out = HtmlLines();
    int first = 0;
    int last = FLines->Count() - 1;
    TStyle state;
    if (bSelection && SelectionExists()) {
        int x1 = FSelStartX, y1 = FSelStartY, x2 = FSelEndX, y2 = FSelEndY;
        OrderPoints(x1, y1, x2, y2, FColumnMode);
        first = std::clamp(y1, 0, std::max(last, 0));
        while (first > 0 && FLines->GetWrapped(first))
            --first;
        last = std::min(y2, last);
        state = GetUpStyle(first - 1, false);
    } else {
        ClearStyle(state, false);
    }
    for (int row = first; row <= last;) {
        const int rows = DrawExportRow(row, state, mode);
        if (mode == dmRTF)
            out.Add(u"{\\pard " + FExportLine + u"\\par}");
        else
            out.Add(FExportLine);
        row += rows;
    }
    FExportLine.clear();
    FExportLineOpen = false;
}

void TQXCustomMemo::OutputHTMLRun(std::u16string_view Text, const zelvo::LineDrawState& S)
{
    if (FClosing || !FExportLineOpen)
        return;
    RunContext c;
    c.set = S.Styles;
    c.htmlSet = HtmlStyle(scHtml) ? HtmlStyle(scHtml) : (FHtml ? FStyles : nullptr);
    c.html = FHtml;
    c.rowBk = S.RowBk;
    c.fontColor = FFontColor;
    if (FFont.Bold())
        c.fontStyle.Include(fsBold);
    if (FFont.italic)
        c.fontStyle.Include(fsItalic);
    if (FFont.underline)
        c.fontStyle.Include(fsUnderline);
    c.urlStyle = &FUrlStyle;
    const RunStyle r = ChooseRunStyle(c, *S.State, Text.empty());

    std::u16string& line = FExportLine;
    if (OnlyBlanks(Text)) {
        line.append(Text);
        return;
    }
    std::uint8_t classes = 0;
    if (r.style.Contains(fsBold))
        classes |= hcaBold;
    if (r.style.Contains(fsItalic))
        classes |= hcaItalic;
    if (r.style.Contains(fsUnderline))
        classes |= hcaUnderline;
    line += u"<span ";
    line += HtmlClassAttribute(classes);
    line += u"style=\"";
    if (ColorToRGB(r.bk) != ColorToRGB(S.RowBk))
        line += u"background-color: " + ColorToHtmlColor(r.bk) + u";";
    line += u"color: " + ColorToHtmlColor(r.color) + u";\">";
    if (S.State->Properties.GetValue(Bit::UrlSegment)) {
        line += u"<a href=\"";
        AppendHtml(line, Text, true);
        line += u"\">";
        AppendHtml(line, Text);
        line += u"</a>";
    } else {
        AppendHtml(line, Text);
    }
    line += u"</span>";
}

void TQXCustomMemo::OutputRTFRun(std::u16string_view Text, const zelvo::LineDrawState& S)
{
    if (FClosing || !FExportLineOpen)
        return;
    std::u16string& line = FExportLine;
    const TQXCustomMemoStyles* set = S.Styles;
    const bool url = S.State->Properties.GetValue(Bit::UrlSegment);
    if (!set) {
        line += url ? u"\\cf10 " : u"\\cf1 ";
        AppendRtf(line, Text);
        return;
    }
    RunContext c;
    c.set = set;
    c.htmlSet = HtmlStyle(scHtml) ? HtmlStyle(scHtml) : (FHtml ? FStyles : nullptr);
    c.html = FHtml;
    c.rowBk = S.RowBk;
    c.urlStyle = &FUrlStyle;
    const RunStyle r = ChooseRunStyle(c, *S.State, Text.empty());

    // The first entry of the run's set in the colour table.
    int b = 0;
    if (set != HtmlStyle(scHtml)) {
        const std::pair<TScriptType, std::int32_t> slots[] = {
            {scASP, FRTFTableRanges.nASP}, {scPHP, FRTFTableRanges.nPHP}, {scJS, FRTFTableRanges.nJS},
            {scVB, FRTFTableRanges.nVB},   {scCSS, FRTFTableRanges.nCSS}, {scCF, FRTFTableRanges.nCF},
            {scSVG, FRTFTableRanges.nSVG}};
        for (const auto& [slot, first] : slots)
            if (HtmlStyle(slot) == set && first >= 0)
                b = first;
    }
    const int blocks = static_cast<int>(set->FBlocks.size());
    const int tags = static_cast<int>(set->FTags.size());
    int n;
    switch (r.kind) {
    case RunKind::Attribute: // the HTML set's own entries
        n = 9;
        break;
    case RunKind::AttributeValue:
        n = 10;
        break;
    case RunKind::Grey:
        n = 1;
        break;
    case RunKind::Block:
        n = b + 12 + r.index;
        break;
    case RunKind::Tag:
        n = b + 12 + blocks + r.index;
        break;
    case RunKind::Keyword:
        n = b + 12 + blocks + tags + r.index;
        break;
    default: // Text to Comment, and Url, in the group's order
        n = b + 2 + static_cast<int>(r.kind);
        break;
    }
    // A set the table has no group for (an embedded language beyond the eight) must not name
    // an entry past the table's end.
    if (n > FRTFColorCount)
        n = 1;
    // The font-style words on before the text and off after it.
    std::u16string on, off;
    const std::pair<TFontStyle, std::u16string_view> words[] = {
        {fsBold, u"\\b"}, {fsItalic, u"\\i"}, {fsUnderline, u"\\ul"}};
    for (const auto& [style, word] : words)
        if (r.kind != RunKind::Grey && r.style.Contains(style)) {
            on += word;
            off += word;
            off += u'0';
        }
    line += u"\\cf" + Number(n) + u" ";
    if (!on.empty())
        line += on + u" ";
    AppendRtf(line, Text);
    line += off;
}

void TQXCustomMemo::OutputHTML(bool bSelection)
{
    TQXMemoStrings& out = HtmlLines();
    out.Clear();
    if (!bSelection)
        ClearSelection(true);
    const TColor pageBk = FStyles ? FStyles->FBkColor : FBkColor;
    if (!bSelection) {
        out.Add(u"<!DOCTYPE html>");
        out.Add(u"<html>");
        out.Add(u"<head>");
        AddPageIdentity(out, static_cast<int>(FLines->SaveFormat().FCodePage), FFilePath);
        out.Add(u"<style type=\"text/css\">");
        out.Add(u"  BODY {background: " + ColorToHtmlColor(pageBk) + u"}");
        const std::u16string link = ColorToHtmlColor(FUrlStyle.TextColor);
        out.Add(u"  A:link { color: " + link + u"}");
        out.Add(u"  A:visited { color: " + link + u"}");
        out.Add(u"  A:Active { color: " + link + u"}");
        for (std::u16string_view l : kClassLines)
            out.Add(std::u16string(l));
        out.Add(u"</style>");
        out.Add(u"</head>");
        out.Add(u"<body>");
    } else {
        out.Add(u"<!-- You may want to put these lines in your style sheet section");
        out.Add(u"<style type=\"text/css\">");
        for (std::u16string_view l : kClassLines)
            out.Add(std::u16string(l));
        out.Add(u"</style>");
        out.Add(u"-->");
    }
    out.Add(PreTag(PaintedFont()));
    ExportLines(bSelection, dmHTML);
    ClosePre(out);
    if (!bSelection) {
        out.Add(u"</body>");
        out.Add(u"</html>");
    }
}

void TQXCustomMemo::OutputHTMLBW(bool bSelection)
{
    TQXMemoStrings& out = HtmlLines();
    out.Clear();
    int first = 0;
    int last = FLines->Count() - 1;
    if (!bSelection) {
        ClearSelection(true);
        out.Add(u"<!DOCTYPE html");
        out.Add(u"PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"");
        out.Add(u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
        // The namespace makes a browser show the page as XHTML, not as a tree of unknown
        // elements.
        out.Add(u"<html xmlns=\"http://www.w3.org/1999/xhtml\">");
        out.Add(u"<head>");
        AddPageIdentity(out, static_cast<int>(FLines->SaveFormat().FCodePage), FFilePath);
        out.Add(u"<style type=\"text/css\">");
        out.Add(u"  BODY {background: white}");
        out.Add(u"</style>");
        out.Add(u"</head>");
        out.Add(u"<body>");
    } else {
        int x1 = FSelStartX, y1 = FSelStartY, x2 = FSelEndX, y2 = FSelEndY;
        OrderPoints(x1, y1, x2, y2, FColumnMode);
        first = std::clamp(y1, 0, std::max(last, 0));
        last = std::min(y2, last);
    }
    while (first > 0 && FLines->GetWrapped(first))
        --first;
    out.Add(PreTag(PaintedFont()));
    // The first line stands on the tag's row: an XML reader keeps a break after "<pre>", an
    // HTML reader drops it, and only no break there reads the same in both. An empty first
    // line still leaves its break after the tag; a comment there keeps an HTML reader from
    // dropping it.
    const int tag = out.Count() - 1;
    for (int row = first; row <= last;) {
        int rows = 1;
        const std::u16string line = zelvo::exporttext::Html(FLines->GetUnwrappedLine(row, rows));
        const bool onTagRow = row == first;
        row += std::max(rows, 1);
        if (!onTagRow)
            out.Add(line);
        else
            out.Put(tag, out.Get(tag) + (line.empty() && row <= last ? u"<!---->" : line));
    }
    ClosePre(out);
    if (!bSelection) {
        out.Add(u"</body>");
        out.Add(u"</html>");
    }
}

void TQXCustomMemo::OutputRTF(bool bSelection)
{
    FRTFTableRanges = {};
    InitPrinting();
    TQXMemoStrings& out = HtmlLines();
    out.Clear();
    if (!bSelection)
        ClearSelection(true);
    std::u16string font;
    zelvo::exporttext::AppendRtfName(font, PaintedFont().family);
    out.Add(u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 " + font + u";}}");
    out.Add(u"{\\colortbl;");
    const StylesRecord& p = FPrintStyles;
    using zelvo::exporttext::RtfColor;
    int counted = 0; // entries after the default one
    auto entry = [&](TColor color) {
        out.Add(RtfColor(color));
        ++counted;
    };
    out.Add(RtfColor(p.DefaultStyle.Color));
    if (FStyles) {
        const bool attributes = FHtml; // the document has an HTML set: its own, or the slot's
        auto groupOf = [&](const TQXCustomMemoStyles& set) {
            for (const StyleRecord* s : {&p.TextStyle, &p.CharStyle, &p.StringStyle, &p.SymbolStyle,
                                         &p.NumberStyle, &p.HexNumberStyle, &p.CommentStyle})
                entry(s->Color);
            if (attributes) {
                entry(p.AttributeStyle.Color);
                entry(p.AttributeValueStyle.Color);
            } else {
                entry(clBlack);
                entry(clBlack);
            }
            entry(p.URLStyle.Color);
            auto list = [&](const std::vector<StyleRecord>& records, std::size_t count) {
                for (std::size_t i = 0; i < count; ++i) {
                    if (i < records.size())
                        entry(records[i].Color);
                    else
                        ++counted; // counted, as the run writer counts it, but no colour of its own
                }
            };
            list(p.BlockStyles, set.FBlocks.size());
            list(p.TagStyles, set.FTags.size());
            list(p.KeywordStyles, set.FKeyWords.size());
        };
        if (FHtml && FHtmlMultiSyntax) {
            std::int32_t* next[] = {&FRTFTableRanges.nASP, &FRTFTableRanges.nPHP, &FRTFTableRanges.nJS,
                                    &FRTFTableRanges.nVB,  &FRTFTableRanges.nCSS, &FRTFTableRanges.nCF,
                                    &FRTFTableRanges.nSVG};
            const TScriptType slots[] = {scHtml, scASP, scPHP, scJS, scVB, scCSS, scCF, scSVG};
            // Each next set's first entry is stored whether or not the set before exists: a
            // missing ASP set must not leave the PHP runs pointing into the HTML group.
            for (std::size_t i = 0; i < std::size(slots); ++i) {
                if (const TQXCustomMemoStyles* set = HtmlStyle(slots[i]))
                    groupOf(*set);
                if (i < std::size(next))
                    *next[i] = counted;
            }
        } else {
            groupOf(*FStyles);
        }
    } else {
        for (int i = 0; i < 8; ++i)
            entry(p.DefaultStyle.Color);
        entry(FAllowURLClick ? p.URLStyle.Color : p.DefaultStyle.Color);
    }
    FRTFColorCount = counted + 1;
    out.Add(u"}");
    ExportLines(bSelection, dmRTF);
    out.Add(u"}");
}

bool TQXCustomMemo::SaveExport(const std::u16string& FileName, void (TQXCustomMemo::*Build)(bool))
{
    FExportError.clear();
    (this->*Build)(false);
    TQXMemoStrings& out = HtmlLines();
    // An RTF document is 7-bit text whatever the document's encoding (every character is
    // escaped): a UTF-16 file, or a byte-order mark, would make it unreadable.
    const bool rtf = Build == &TQXCustomMemo::OutputRTF;
    out.SetCodePage(rtf ? zelvo::kCodePageUtf8 : FLines->SaveFormat().FCodePage);
    out.SetUseBOM(!rtf && FLines->SaveFormat().FUseBOM);
    // The export's own rows carry no breaks of their own: a document of mixed breaks gives the
    // export its main kind.
    TSysTextType breaks = FLines->SaveFormat().FSysTextType;
    if (breaks == sttMixedWindows)
        breaks = sttWindows;
    else if (breaks == sttMixedUnix)
        breaks = sttUnix;
    else if (breaks == sttMixedMac)
        breaks = sttMac;
    out.SetSysTextType(breaks);
    if (!out.SaveToFile(Utf8(FileName), nullptr)) {
        FExportError = out.LastError().empty() ? "The file could not be written." : out.LastError();
        return false;
    }
    return true;
}

bool TQXCustomMemo::SaveToHTML(const std::u16string& FileName)
{
    return SaveExport(FileName, &TQXCustomMemo::OutputHTML);
}

bool TQXCustomMemo::SaveToHtmlBW(const std::u16string& FileName)
{
    return SaveExport(FileName, &TQXCustomMemo::OutputHTMLBW);
}

bool TQXCustomMemo::SaveToRTF(const std::u16string& FileName)
{
    return SaveExport(FileName, &TQXCustomMemo::OutputRTF);
}

namespace {

// The lines only: the buffer's objects are its own row attributes, which no other list may own.
void CopyLines(const TQXMemoStrings& From, TElWideStrings& To)
{
    To.BeginUpdate();
    To.Clear();
    for (int i = 0; i < From.Count(); ++i)
        To.Add(From.Get(i));
    To.EndUpdate();
}

} // namespace

void TQXCustomMemo::SetListAsHtml(TElWideStrings& List)
{
    OutputHTML(false);
    CopyLines(HtmlLines(), List);
    HtmlLines().Clear();
}

void TQXCustomMemo::SetListAsHtmlBW(TElWideStrings& List)
{
    OutputHTMLBW(false);
    CopyLines(HtmlLines(), List);
}

std::u16string TQXCustomMemo::GetHTMLLine(int LineNo, TStyle& Style, TDrawMode DM, const TRect& /*PR*/,
                                          bool bSyntax)
{
    TQXMemoStrings& out = HtmlLines();
    out.Clear();
    out.Add(u"");
    if (bSyntax) {
        DrawExportRow(LineNo, Style, DM);
        out.Put(0, FExportLine);
    } else if (LineNo >= 0 && LineNo < FLines->Count()) {
        int rows = 1;
        std::u16string text = zelvo::exporttext::ExpandTabs(FLines->GetUnwrappedLine(LineNo, rows), FTabSize);
        const std::size_t blanks = std::min(text.find_first_not_of(u' '), text.size());
        std::fill_n(text.begin(), blanks, u'\u00A0');
        out.Put(0, zelvo::exporttext::Html(text));
    }
    FExportLine.clear();
    FExportLineOpen = false;
    return out.Get(0);
}
