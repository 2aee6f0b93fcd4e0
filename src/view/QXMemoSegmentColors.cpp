// The colours of one painted segment: the plain text colours, the row backgrounds that win
// over them, the colour of each syntax kind from the segment's lexer state and the row's
// style set, the braces (by depth, and the highlighted pair), the matching word and the
// log-monitor rules. Also what is drawn over a plain row's text: the highlighted brace pair
// of rows without a style set, and the wavy underline of misspelled words.
#include "editor/FoldSpans.h"
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/RegEx16.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/LineDrawState.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <array>

namespace {

using Bit = TStyleProperties::Bit;

constexpr int kBold = 700;
// Other braces by depth: the three kinds start one colour apart, so that neighbouring pairs
// of different kinds differ too.
constexpr std::array<TColor, 13> kBraceColors = {0x0000FF, 0x008CFF, 0xFFBF00, 0x228B22, 0xDB7093,
                                                 0x008CFF, 0xE16941, 0x228B22, 0xCD5A6A, 0x008CFF,
                                                 0xE16941, 0x228B22, 0xCD5A6A};
constexpr std::u16string_view kOpenBraces = u"({[";
constexpr std::u16string_view kCloseBraces = u")}]";

bool HtmlLike(const TQXCustomMemoStyles& set)
{
    return set.ScriptType == scHtml || set.ScriptType == scSVG;
}

// A set whose names in angle brackets are tags: the page's own (HTML, SVG), or a document's
// own definition with tag groups that is no embedded language (XML): its tag names, attribute
// names and values take the tag colours as a page's do.
bool TagLike(const TQXCustomMemoStyles& set)
{
    return HtmlLike(set) || (set.ScriptType == scNone && !set.FTags.empty());
}

bool HasPosition(const TPosLen& brace)
{
    return brace.Pos.X >= 0 || brace.Pos.Y >= 0;
}

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool ContainsNoCase(std::u16string_view text, std::u16string_view word)
{
    if (word.empty() || word.size() > text.size())
        return word.empty();
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [](char16_t a, char16_t b) { return FoldAscii(a) == FoldAscii(b); }) != text.end();
}

// Sets the colour, the background and the font style a style asks for, each as far as the
// segment allows: without colouring (a collapsed region's head) only the style.
struct Painter {
    zelvo::LineDrawState& S;
    bool colouring;
    bool bkAllowed; // the segment may show a style's own background

    void Apply(TColor color, TColor bk, TFontStyles style, int boldness) const
    {
        if (colouring)
            S.SegColor = color;
        if (bkAllowed && colouring && bk != clNone)
            S.SegBk = bk;
        S.SegStyle = style;
        S.Boldness = style.Contains(fsBold) && boldness > 0 ? boldness : kBold;
    }
    void Apply(const TCharStyle& style) const
    {
        Apply(style.TextColor, style.BkColor, style.Style, style.Boldness);
    }
};

} // namespace

bool TQXCustomMemo::IsClosedNode(const TTextAttribute& a)
{
    return (a.NodeHead() && a.NodeClosed()) || (a.SelNodeHead() && a.SelNodeClosed());
}

bool TQXCustomMemo::IsClosedRegion(const TTextAttribute& a)
{
    return a.Rgn_Begin() && a.Rgn_Closed();
}

bool TQXCustomMemo::IsFoldHead(const TTextAttribute& a)
{
    return zelvo::IsFoldHeadRow(a);
}

void TQXCustomMemo::SetSegmentColors(zelvo::LineDrawState& S)
{
    const TQXCustomMemoStyles* set = S.Styles;
    const TStyle& state = *S.State;
    const TStyleProperties& p = state.Properties;
    const std::u16string_view text(FBuffer.data(), static_cast<std::size_t>(std::max(FBufferLength, 0)));
    const int column = S.Column + 1; // the segment's first column, 1-based
    S.Framed = false;
    S.SelectedColor = clNone;
    S.TagHighlight = false;

    // Plain text.
    TColor tagColor = clNone;
    if (!S.AddedMark) {
        if (set) {
            S.SegColor = set->FTextColor;
            S.SegStyle = set->FTextStyle;
            S.Boldness =
                set->FTextStyle.Contains(fsBold) && set->FTextBoldness > 0 ? set->FTextBoldness : kBold;
        } else {
            S.SegColor = FFontColor;
            S.SegStyle = {};
            if (FFont.Bold())
                S.SegStyle.Include(fsBold);
            if (FFont.italic)
                S.SegStyle.Include(fsItalic);
            if (FFont.underline)
                S.SegStyle.Include(fsUnderline);
            if (FFont.strikeOut)
                S.SegStyle.Include(fsStrikeOut);
            S.Boldness = kBold;
        }
        if (!S.InRect)
            tagColor = TagHighlightColor(S.Line, column);
        if (S.SyncLine && !S.InRect) {
            S.SegBk = set ? set->FSyncEditBkColor : FSyncEditBkColor;
        } else if (tagColor != clNone) {
            S.SegBk = tagColor;
            S.TagHighlight = true;
        } else if (S.CurrentLine || S.InRect) {
            S.SegBk = S.RowBk;
        } else {
            const TColor bk = set ? set->FTextColorBK : FBkTextColor;
            S.SegBk = bk == clNone ? S.RowBk : bk;
        }
    } else {
        S.SegColor = set ? set->FTextColor : FFontColor;
        S.SegBk = S.RowBk;
        S.SegStyle = {};
        S.Boldness = kBold;
    }
    if (S.LineEnd)
        S.SegStyle = {};

    const bool link = p.GetValue(Bit::UrlSegment);
    // A style's own background shows only where no row background (in-rect drawing, the
    // current line, a sync-edit row, the tag highlight) claims the segment.
    const bool bkAllowed = !S.InRect && !S.CurrentLine && !S.SyncLine && !S.TagHighlight;
    if (set && !set->FSyntaxName.empty()) {
        const bool collapsed = S.Mode == dmScreen && S.CollapsedHead;
        if (collapsed)
            S.SegColor = FRgnColor;
        const Painter paint{S, !collapsed, bkAllowed};
        auto block = [&](int id) {
            if (id < 1 || id > static_cast<int>(set->FBlocks.size()))
                return;
            const TBlock& b = *set->FBlocks[static_cast<std::size_t>(id - 1)];
            paint.Apply(b.Color, b.ColorBk, b.Style, b.Boldness);
        };
        auto group = [&](const std::vector<std::unique_ptr<TKeyWord>>& groups, int index) {
            if (index < 0 || index >= static_cast<int>(groups.size()))
                return false; // left in the colours chosen so far
            const TKeyWord& g = *groups[static_cast<std::size_t>(index)];
            paint.Apply(g.Color, g.ColorBk, g.Style, g.Boldness);
            return true;
        };

        if (!p.GetValue(Bit::InComment) || link || S.AddedMark) {
            if (S.AddedMark) {
                // An added line-end mark takes no syntax kind.
            } else if (state.Block.Force && state.Block.Id > 0) {
                block(state.Block.Id);
            } else if (p.BracketId < 0 || link) {
                if (state.Block.Id > 0)
                    block(state.Block.Id);
                else if (state.Block.Id == -2)
                    paint.Apply(set->FStringStyle);
                if (p.GetValue(Bit::NumberSegment))
                    paint.Apply(set->FNumberStyle);
                if (p.GetValue(Bit::HexNumberSegment))
                    paint.Apply(set->FHexNumberStyle);
                if (FHtml && p.GetValue(Bit::InTag) && !p.GetValue(Bit::KeywordSegment) &&
                    !p.GetValue(Bit::InScript) && TagLike(*set))
                    paint.Apply(set->FAttributeName);
                if (p.GetValue(Bit::SymbolSegment))
                    SetSymbolColors(S, paint.colouring, paint.bkAllowed);
                // A tag in the tag highlight keeps the highlight's background.
                if (p.GetValue(Bit::TagSegment) && TagLike(*set) && group(set->FTags, p.Index) &&
                    S.TagHighlight)
                    S.SegBk = tagColor;
                if (p.GetValue(Bit::KeywordSegment))
                    group(set->FKeyWords, p.Index);
                if (link)
                    paint.Apply(FUrlStyle);
            } else if (TagLike(*set)) {
                // Inside an attribute value.
                if (p.GetValue(Bit::InTag) || p.GetValue(Bit::KeywordSegment))
                    SetSymbolColors(S, paint.colouring, paint.bkAllowed);
                else
                    paint.Apply(set->FAttributeValue);
            } else {
                SetSymbolColors(S, paint.colouring, paint.bkAllowed);
            }
        } else if (state.Block.Id == -2) {
            TCharStyle italic = set->FStringStyle;
            italic.Style.Include(fsItalic);
            paint.Apply(italic);
        } else if (p.GetValue(Bit::InLineComment)) {
            paint.Apply(set->FLineCommentStyle);
        } else {
            paint.Apply(set->FCommentStyle);
        }
    } else if (link) {
        const Painter paint{S, true, bkAllowed};
        paint.Apply(FUrlStyle);
    }

    // The word under the caret, marked inside its method: exactly equal text only.
    if (!FHighlightMatchingWord.empty() && S.Line >= FHighlightMatchingWordStart &&
        S.Line <= FHighlightMatchingWordEnd && text == FHighlightMatchingWord)
        S.SegBk = FHighlightMatchingWordColor;

    // Log-monitor rules, found once per row by the line painter.
    if (S.LogMatch) {
        S.SegColor = S.LogColor;
        S.SegStyle = S.LogStyle;
        if (S.LogBk != clNone)
            S.SegBk = S.LogBk;
    }
    // The tag pair's box is the theme's colour whatever the syntax paints on it: the text keeps
    // its colour as far as it reads there.
    if (S.TagHighlight && S.SegBk == tagColor)
        S.SegColor = ReadableTextColor(S.SegColor, S.SegBk);
    S.SegColor = ColorToRGB(S.SegColor);
    S.SegBk = ColorToRGB(S.SegBk);
}

void TQXCustomMemo::SetSymbolColors(zelvo::LineDrawState& S, bool colouring, bool bkAllowed)
{
    const TQXCustomMemoStyles& set = *S.Styles;
    const TStyle& state = *S.State;
    const Painter paint{S, colouring, bkAllowed};
    auto plain = [&] { paint.Apply(set.FTextColor, clNone, set.FTextStyle, set.FTextBoldness); };
    switch (state.Properties.Index) {
    case 0:
        paint.Apply(set.FCharStyle);
        break;
    case 1:
        paint.Apply(set.FStringStyle);
        break;
    case 2:
        paint.Apply(set.FSymbolsStyle);
        if (FBufferLength == 1)
            SetBraceColors(S, colouring);
        break;
    case 3:
        paint.Apply(set.FTagColor, set.FTagColorBk, set.FTagStyle, set.FTagBoldness);
        break;
    case 10:
        paint.Apply(set.FSymbolWordsAStyle);
        break;
    case 11:
        paint.Apply(set.FSymbolWordsBStyle);
        break;
    case 12:
        paint.Apply(set.FSymbolWordsCStyle);
        break;
    default:
        if (state.Block.Id == -2)
            paint.Apply(set.FStringStyle);
        else
            plain();
        break;
    }
}

void TQXCustomMemo::SetBraceColors(zelvo::LineDrawState& S, bool colouring)
{
    const char16_t c = FBuffer[0];
    std::size_t kind = kOpenBraces.find(c);
    const bool opening = kind != std::u16string_view::npos;
    if (!opening)
        kind = kCloseBraces.find(c);
    if (kind == std::u16string_view::npos)
        return;
    int& depth = S.BraceDepth[kind];
    if (opening)
        ++depth;
    const int d = depth;
    if (!opening)
        --depth;

    const TQXCustomMemoStyles* set = S.Styles;
    const int column = S.Column + 1;
    const bool isLeft = FLeftBrace.Pos.Y == S.Line && FLeftBrace.Pos.X == column;
    const bool isRight = FRightBrace.Pos.Y == S.Line && FRightBrace.Pos.X == column;
    const bool highlighted = isLeft || isRight;
    const bool missing = !HasPosition(FLeftBrace) || !HasPosition(FRightBrace);
    const TColor highlightBk = set ? set->FBraceHighlightColor : FBraceHighlightColor;
    const TColor highlightText = set ? set->FBraceHighlightTextColor : FBraceHighlightTextColor;
    const TColor highlightTextE = set ? set->FBraceHighlightTextColorE : FBraceHighlightTextColorE;
    const bool anyMode = FBraceHighlightBold || FBraceHighlightRectangle || FBraceHighlightUnderline;

    // Text colour.
    if (colouring) {
        if (highlighted)
            S.SelectedColor = S.SegColor;
        if (highlighted && highlightBk != clNone && !FBraceHighlightRectangle && !FBraceHighlightUnderline) {
            S.SegColor = missing ? highlightTextE : highlightText;
        } else if (FMultiColorBraces && !anyMode) {
            if (highlighted) {
                S.SegColor = missing ? highlightTextE : highlightText;
            } else {
                const int i = d > 0 ? d + static_cast<int>(kind) : d;
                if (i >= 0 && i < static_cast<int>(kBraceColors.size()))
                    S.SegColor = kBraceColors[static_cast<std::size_t>(i)];
            }
        }
    }
    if (highlighted && FBraceHighlightBold) {
        S.SegStyle.Include(fsBold);
        S.Boldness = kBold;
    }
    if (highlighted && FBraceHighlightUnderline)
        S.SegStyle.Include(fsUnderline);

    // Background.
    if (S.InRect || S.TagHighlight || S.SyncLine)
        return;
    // Inside the fold around the caret, with current-node highlighting, the pair takes the
    // highlighted guide's colour, so that the pair and the guide read as one.
    const bool inCurrentNode = FHighlightCurrentNode && FCurFoldStart != FCurFoldEnd &&
                               ((S.Line >= FCurFoldStart && S.Line <= FCurFoldEnd &&
                                 std::abs(FRightBrace.Pos.Y - FLeftBrace.Pos.Y) > 1) ||
                                (S.Line == FCurFoldEnd + 1 && FRightBrace.Pos.Y == S.Line));
    TColor bk = S.RowBk;
    if (highlighted) {
        if (FBraceHighlightRectangle) {
            S.Framed = true;
            S.FrameColor = inCurrentNode && FIndentGuideColor != clNone ? FIndentGuideColor : highlightText;
        }
        TColor want = missing ? (set ? set->FBraceHighlightColorE : FBraceHighlightColorE) : highlightBk;
        // No guide drawn yet leaves the colour none: the pair then keeps the highlight, as
        // its text colour was chosen for it (on the row's own background it would vanish).
        if (inCurrentNode && FIndentGuideColor != clNone)
            want = FIndentGuideColor;
        if (want != clNone)
            bk = want;
    }
    S.SegBk = bk;
}

TColor TQXCustomMemo::TagHighlightColor(int row, int column) const
{
    const TTagPosData& t = FTagPosData;
    if (t.StartY < 0 || t.StartX < 0 || t.EndY < 0 || t.EndX < 0)
        return clNone;
    if ((t.StartY == row && t.StartX <= column && column <= t.StartX + t.StartLen) ||
        (t.StartEndY == row && column == t.StartEndX) ||
        (t.EndY == row && t.EndX <= column && column < t.EndX + t.EndLen))
        return FInTagHighlightColor;
    // The rest of the opening tag: its attributes up to the closing bracket.
    if (t.StartEndY >= t.StartY) {
        const bool afterName =
            row == t.StartY && column > t.StartX + t.StartLen && (t.StartEndY != row || column < t.StartEndX);
        const bool between = row > t.StartY && row < t.StartEndY;
        const bool beforeEnd = row == t.StartEndY && row != t.StartY && column < t.StartEndX;
        if (afterName || between || beforeEnd)
            return FInTagHighlightColor2;
    }
    return clNone;
}

void TQXCustomMemo::FindLogRules(zelvo::LineDrawState& S, std::u16string_view row)
{
    S.LogMatch = false;
    S.LogBk = clNone;
    for (std::size_t i = 0; i < MonitorLogFileOptions.size(); ++i) {
        const TMonitorLogFileRule& rule = MonitorLogFileOptions[i];
        const TMonitorLogFileOption& o = rule.Option;
        bool found;
        if (o.RegEx)
            found = LogRuleMatches(i, row);
        else if (o.IgnoreCase)
            found = ContainsNoCase(row, rule.Keyword);
        else
            found = !rule.Keyword.empty() && row.find(rule.Keyword) != std::u16string_view::npos;
        if (!found)
            continue;
        S.LogMatch = true;
        S.LogColor = o.ColorText;
        S.LogStyle = o.FontStyles;
        if (!o.Transparent)
            S.LogBk = o.ColorBk;
    }
}

bool TQXCustomMemo::LogRuleMatches(std::size_t index, std::u16string_view row)
{
    const TMonitorLogFileRule& rule = MonitorLogFileOptions[index];
    if (!FRegExLogRules)
        FRegExLogRules = std::make_unique<zelvo::RegExGroups>();
    zelvo::RegExGroups::Entry& entry =
        FRegExLogRules->Get(index, rule.Keyword, rule.Option.IgnoreCase, false);
    // A rule that failed once (a broken pattern, or one that gave up on its work limit) is
    // skipped from then on: a pattern that backtracks without end must not cost every row.
    if (entry.reported)
        return false;
    std::size_t start = 0, length = 0;
    const auto result = entry.regex->Match(row, 0, start, length);
    if (result == zelvo::RegEx16::Result::Error) {
        entry.reported = true;
        const std::u16string message = u"Log rule [" + rule.Keyword + u"] skipped: " + entry.regex->Error();
        DebugWrite(message, false);
        if (OnLogOutputEvent)
            OnLogOutputEvent(this, message);
    }
    return result == zelvo::RegEx16::Result::Match;
}

bool TQXCustomMemo::DrawPlainBraces(zelvo::LineDrawState& S)
{
    if (S.InRect || !S.Canvas)
        return false;
    // Nothing inside a stream selection that covers the row.
    if (S.HasSelection && !FColumnMode && S.Line > S.SelY1 && S.Line < S.SelY2)
        return false;
    zelvo::Surface& canvas = *S.Canvas;
    const std::u16string_view row = FLines->View(S.Line);
    const bool missing = !HasPosition(FLeftBrace) || !HasPosition(FRightBrace);
    bool drawn = false;
    auto draw = [&](const TPosLen& brace, bool right) {
        if (brace.Pos.Y != S.Line || brace.Pos.X < 1 || brace.Pos.X > static_cast<int>(row.size()))
            return;
        const int index = brace.Pos.X - 1;
        if (S.HasSelection) {
            const int vx = FromRealCursorPos(S.Line, index);
            const bool afterStart = S.Line > S.SelY1 || (S.Line == S.SelY1 && vx >= S.SelX1);
            const bool beforeEnd = S.Line < S.SelY2 || (S.Line == S.SelY2 && vx < S.SelX2);
            if (afterStart && beforeEnd)
                return;
        }
        const std::u16string_view ch = row.substr(static_cast<std::size_t>(index), 1);
        int x = index, unused1 = index, unused2 = index;
        TextPoints(S.Line, x, unused1, unused2, false);
        // With no tab before it the columns are plain cells: one pixel in, as the text is.
        if (row.substr(0, static_cast<std::size_t>(index)).find(u'\t') == std::u16string_view::npos)
            ++x;
        x += S.RowRect.Left - FLeftCol * FCellSize.W;
        const int w = canvas.TextWidth(ch);
        TRect cell{x, S.RowRect.Top, x + w, S.RowRect.Bottom};
        if (FBraceHighlightUnderline)
            ++cell.Top;
        TColor bk = missing ? FBraceHighlightColorE : FBraceHighlightColor;
        TColor pen = missing ? FBraceHighlightTextColorE : FBraceHighlightTextColor;
        // The highlight's text colour is chosen against its background: without one the
        // brace stands on the row's own, where that colour may not be read (white on white),
        // and keeps the text's colour, as a row with a syntax keeps its symbol colour.
        if (bk == clNone) {
            bk = S.RowBk;
            pen = FFontColor;
        }
        canvas.SetBrushColor(ColorToRGB(bk));
        canvas.FillRect(cell);
        const int top = S.RowRect.Top + FTextLead;
        canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
        if (FBraceHighlightBold) {
            zelvo::FontSpec bold = canvas.Font();
            bold.weight = kBold;
            canvas.SetFont(bold);
            canvas.SetFontColor(ColorToRGB(pen));
            canvas.TextOut(x, top, ch);
            bold.weight = FCanvasFont.weight;
            canvas.SetFont(bold);
        } else {
            canvas.SetPenColor(ColorToRGB(right ? FBraceHighlightTextColor : pen));
            canvas.SetPenWidth(1);
            if (FBraceHighlightUnderline) {
                canvas.MoveTo(cell.Left, cell.Bottom - 1);
                canvas.LineTo(cell.Right, cell.Bottom - 1);
            } else if (FBraceHighlightRectangle) {
                canvas.SetBrushColor(ColorToRGB(right ? FBraceHighlightTextColor : pen));
                canvas.FrameRect(cell);
            }
            canvas.SetFontColor(ColorToRGB(pen));
            canvas.TextOut(x, top, ch);
        }
        canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
        drawn = true;
    };
    draw(FLeftBrace, false);
    draw(FRightBrace, true);
    return drawn;
}

void TQXCustomMemo::DrawSpellingUnderlines(zelvo::LineDrawState& S)
{
    if (S.InRect || !S.Canvas)
        return;
    TSpellList list;
    if (FLines->GetSpellList(S.Line, list) == 0)
        return;
    zelvo::Surface& canvas = *S.Canvas;
    const int scroll = FLeftCol * FCellSize.W;
    bool measured = false;
    for (TSpellRec& rec : list) {
        if (rec.x1 < 0 || rec.x2 < 0) {
            int x1 = rec.nx - 1, x2 = rec.nx + rec.nl - 1, x3 = std::max(rec.nx + rec.nl - 2, 0);
            TextPoints(S.Line, x1, x2, x3, false);
            if (x3 < x1 && x3 < x2) // right-to-left text
                x2 = x3;
            rec.x1 = x1;
            rec.x2 = x2;
            measured = true;
        }
        int left = S.RowRect.Left + rec.x1 - scroll;
        int right = S.RowRect.Left + rec.x2 - scroll;
        if (left > right)
            std::swap(left, right);
        if (right < S.RowRect.Left)
            continue;
        if (left > S.RowRect.Right)
            break; // the rest lie further right
        left = std::max(left, S.RowRect.Left);
        DrawWave(canvas, left, right, S.RowRect.Bottom - 2);
    }
    // The offsets are kept with the row until its text or the font changes, unless the
    // spelling pass stored other errors for the row meanwhile.
    if (measured) {
        const auto guard = FLines->Guard();
        TSpellList& stored = FLines->GetLineAttribute(S.Line)->SpellList;
        const bool same =
            stored.size() == list.size() &&
            std::equal(stored.begin(), stored.end(), list.begin(),
                       [](const TSpellRec& a, const TSpellRec& b) { return a.nx == b.nx && a.nl == b.nl; });
        if (same)
            stored = list;
    }
}

void TQXCustomMemo::DrawWave(zelvo::Surface& Canvas, int Left, int Right, int Y)
{
    Canvas.SetPenColor(ColorToRGB(FSpellLineColor));
    Canvas.SetPenWidth(FSpellLineWidth);
    std::vector<TPoint> points;
    const int step = 2;
    for (int x = Left, k = 0; x <= Right; x += step, ++k)
        points.push_back({x, (k & 1) ? Y - step : Y});
    if (points.size() == 1)
        points.push_back({Right, Y});
    Canvas.Polyline(points);
    Canvas.SetPenWidth(1);
}

void TQXCustomMemo::SetPrintSegmentColors(zelvo::LineDrawState& S)
{
    const StylesRecord& ps = FPrintStyles;
    const TQXCustomMemoStyles* set = S.Styles;
    const TStyle& state = *S.State;
    const TStyleProperties& p = state.Properties;
    const bool link = p.GetValue(Bit::UrlSegment);
    const StyleRecord* r = S.LineEnd ? &ps.ControlCharStyle : &ps.TextStyle;
    bool italic = false;
    // A list entry; a position the list does not reach keeps what was chosen so far.
    auto listed = [&r](const std::vector<StyleRecord>& list, int i) {
        if (i >= 0 && i < static_cast<int>(list.size()))
            r = &list[static_cast<std::size_t>(i)];
    };
    auto symbols = [&] {
        switch (p.Index) {
        case 0:
            r = &ps.CharStyle;
            break;
        case 1:
            r = &ps.StringStyle;
            break;
        case 2:
            r = state.Block.Id == -2 ? &ps.StringStyle : &ps.SymbolStyle;
            break;
        case 3:
            r = &ps.PHPTagStyle;
            break;
        case 10:
            r = &ps.SymbolStyleA;
            break;
        case 11:
            r = &ps.SymbolStyleB;
            break;
        case 12:
            r = &ps.SymbolStyleC;
            break;
        default:
            r = &ps.TextStyle;
            break;
        }
    };
    if (set && !set->FSyntaxName.empty()) {
        if (!p.GetValue(Bit::InComment) || link) {
            if (state.Block.Force && state.Block.Id > 0) {
                listed(ps.BlockStyles, state.Block.Id - 1);
            } else if (p.BracketId < 0 || link) {
                if (state.Block.Id > 0)
                    listed(ps.BlockStyles, state.Block.Id - 1);
                else if (state.Block.Id == -2)
                    r = &ps.StringStyle;
                if (p.GetValue(Bit::NumberSegment))
                    r = &ps.NumberStyle;
                if (p.GetValue(Bit::HexNumberSegment))
                    r = &ps.HexNumberStyle;
                if (FHtml && p.GetValue(Bit::InTag) && !p.GetValue(Bit::KeywordSegment) &&
                    !p.GetValue(Bit::InScript) && TagLike(*set))
                    r = &ps.AttributeStyle;
                if (p.GetValue(Bit::SymbolSegment))
                    symbols();
                if (p.GetValue(Bit::TagSegment) && HtmlLike(*set))
                    listed(ps.TagStyles, p.Index);
                if (p.GetValue(Bit::KeywordSegment))
                    listed(ps.KeywordStyles, p.Index);
                if (link)
                    r = &ps.URLStyle;
            } else if (TagLike(*set)) {
                if (p.GetValue(Bit::InTag) || p.GetValue(Bit::KeywordSegment))
                    symbols();
                else
                    r = &ps.AttributeValueStyle;
            } else {
                symbols();
            }
        } else if (state.Block.Id == -2) {
            r = &ps.StringStyle;
            italic = true;
        } else if (p.GetValue(Bit::InLineComment)) {
            r = &ps.LineCommentStyle;
        } else {
            r = &ps.CommentStyle;
        }
    } else if (link) {
        r = &ps.URLStyle;
    }
    S.SegColor = S.LineEnd ? clGray : ColorToRGB(r->Color);
    S.SegBk = clWhite;
    S.SegStyle = {};
    if (r->Bold)
        S.SegStyle.Include(fsBold);
    if (r->Italic || italic)
        S.SegStyle.Include(fsItalic);
    if (r->Underline || link)
        S.SegStyle.Include(fsUnderline);
    S.Boldness = kBold;
}
