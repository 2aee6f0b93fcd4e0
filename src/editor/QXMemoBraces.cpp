// Bracket and quote matching at the caret: the pair next to the caret found with the lexer
// state (a bracket in a comment or a string pairs with none outside it), the repaint of the
// old and new pair's rows when the caret moves, the jump to the partner and the selection
// of the text a pair encloses. The rows between a bracket and its partner are passed by the
// brackets their last scan recorded (editor/BraceSearch.h).
#include "editor/BraceRecords.h"
#include "editor/BraceSearch.h"
#include "editor/QXMemo.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kOpen = u"({[";
constexpr std::u16string_view kClose = u")}]";

bool IsOneChar(const std::u16string& s, char16_t c)
{
    return s.size() == 1 && s[0] == c;
}

bool SamePair(const TPosLen& a, const TPosLen& b)
{
    return a.Pos == b.Pos && a.Len == b.Len;
}

bool IsSet(const TPosLen& b)
{
    return b.Pos.X >= 0 && b.Pos.Y >= 0;
}

bool IsAsciiIdentifierChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A server section ("<?" to "?>", "<%" to "%>") inside an attribute value holds quotes of its
// own that close nothing: the walk for the value's closing quote starts past every section
// that opens before the row's next double quote. Columns are 1-based.
int PastServerSections(std::u16string_view text, int from)
{
    const int n = static_cast<int>(text.size());
    for (;;) {
        const std::size_t quote = text.find(u'"', static_cast<std::size_t>(std::max(from - 1, 0)));
        const int limit = quote == std::u16string_view::npos ? n : static_cast<int>(quote);
        int open = -1;
        for (int i = std::max(from - 1, 0); i + 1 < n && i < limit; ++i)
            if (text[static_cast<std::size_t>(i)] == u'<' &&
                (text[static_cast<std::size_t>(i + 1)] == u'?' ||
                 text[static_cast<std::size_t>(i + 1)] == u'%')) {
                open = i;
                break;
            }
        if (open < 0)
            return from;
        const char16_t end[] = {text[static_cast<std::size_t>(open + 1)], u'>'};
        const std::size_t close = text.find(std::u16string_view(end, 2), static_cast<std::size_t>(open + 2));
        if (close == std::u16string_view::npos)
            return from;
        from = static_cast<int>(close) + 3; // the column after its ">"
    }
}

// The same towards the row's front: the backward walk from column from starts before every
// section that ends after the previous double quote.
int BeforeServerSections(std::u16string_view text, int from)
{
    for (;;) {
        if (from < 2)
            return from;
        const std::u16string_view head =
            text.substr(0, static_cast<std::size_t>(std::min<int>(from, static_cast<int>(text.size()))));
        const std::size_t quote = head.rfind(u'"');
        const std::size_t a = head.rfind(u"?>"), b = head.rfind(u"%>");
        std::size_t close = a == std::u16string_view::npos   ? b
                            : b == std::u16string_view::npos ? a
                                                             : std::max(a, b);
        if (close == std::u16string_view::npos || (quote != std::u16string_view::npos && close < quote))
            return from;
        const char16_t start[] = {u'<', head[close]};
        const std::size_t open = head.substr(0, close).rfind(std::u16string_view(start, 2));
        if (open == std::u16string_view::npos)
            return from;
        from = static_cast<int>(open); // the column before its "<"
    }
}

} // namespace

void AddListedRow(std::array<int, 21>& rows, int row)
{
    if (row < 0)
        return;
    for (int& slot : rows) {
        if (slot == row)
            return;
        if (slot < 0) {
            slot = row;
            return;
        }
    }
}

// Whether a bracket of kind takes part under the lexer state at its column: a bracket that is
// a comment delimiter of its own counts outside strings and line comments, one that opens or
// closes a block outside comments and strings, and a symbol bracket outside comments, and
// outside strings unless the search itself runs inside one.
bool TQXCustomMemo::BracketCounts(int kind, const TStyle& S, bool bInsideString) const
{
    const TStyleProperties& p = S.Properties;
    if (FHtml && !p.GetValue(TStyleProperties::InScript))
        return false;
    const TQXCustomMemoStyles* set = SyntaxStylesForScriptType(p.ScriptType);
    if (!set || kind < 1 || kind > 3)
        return true;
    const char16_t open = kOpen[static_cast<std::size_t>(kind - 1)];
    const char16_t close = kClose[static_cast<std::size_t>(kind - 1)];
    const bool noString = p.BracketId < 0;
    const bool comment = p.GetValue(TStyleProperties::InComment);
    const bool lineComment = p.GetValue(TStyleProperties::InLineComment);
    if (IsOneChar(set->FCommentStartA, open) || IsOneChar(set->FCommentStartB, open) ||
        IsOneChar(set->FCommentEndA, close) || IsOneChar(set->FCommentEndB, close))
        return noString && !lineComment && S.Block.Id < 0;
    for (const auto& block : set->FBlocks)
        if ((IsOneChar(block->Start, open) && !block->Stop.empty()) ||
            (IsOneChar(block->Stop, close) && !block->Start.empty()))
            return !comment && noString && !lineComment;
    if (set->FSymbols.find(open) == std::u16string::npos || set->FSymbols.find(close) == std::u16string::npos)
        return false;
    const bool forcedBlock = S.Block.Force && !set->FBlocks.empty() && !set->FBlocks.back()->Stop.empty();
    return !comment && !lineComment && (noString || bInsideString) && !forcedBlock;
}

TStyle TQXCustomMemo::StateAtColumn(int row, int col)
{
    TStyle state;
    ScriptTypeAt(row, col, state);
    return state;
}

bool zelvo::ReadBracketRecords(const TQXMemoStrings& Lines, int Row, unsigned Kinds, std::u16string& Out)
{
    Out.clear();
    bool scanned = false;
    // A row not scanned since it changed has no records to trust: its text is read instead.
    Lines.VisitScannedRows(Row, 1, 1, [&](const TAttribute& a) {
        scanned = true;
        // Only the kinds asked for: each kind's list is an allocation of its own, and reading
        // it is most of what a row costs the walk.
        int kind = 1;
        for (const auto* list : {&a.Braces1, &a.Braces2, &a.Braces3})
            if (Kinds & BracketKindBit(kind++))
                Out.append(list->begin(), list->end());
        return true;
    });
    return scanned;
}

int zelvo::VisitBracketRecords(const TQXMemoStrings& Lines, int Row, int Step, int Limit, unsigned Kinds,
                               BracketRecordVisitor& Visit)
{
    auto of = [Kinds](int kind, const zelvo::CompactArray<char16_t>& list) {
        return Kinds & BracketKindBit(kind) ? std::u16string_view(list.data(), list.size())
                                            : std::u16string_view();
    };
    return Lines.VisitScannedRows(Row, Step, Limit, [&](const TAttribute& a) {
        return Visit.Visit({of(1, a.Braces1), of(2, a.Braces2), of(3, a.Braces3)});
    });
}

bool TQXCustomMemo::ReadBraceRecords(int row, std::u16string& out)
{
    return zelvo::ReadBracketRecords(*FLines, row, zelvo::kAllBracketKinds, out);
}

zelvo::BraceRowsOf TQXCustomMemo::BraceRowsFor(bool bRecords, std::function<bool(int, int, int)> Counts)
{
    zelvo::BraceRowsOf rows;
    rows.count = [this] {
        const auto guard = FLines->Guard();
        return FLines->Count();
    };
    rows.text = [this](int row) {
        const auto guard = FLines->Guard();
        return row >= 0 && row < FLines->Count() ? FLines->GetLineString(row) : std::u16string();
    };
    if (bRecords) {
        rows.recorded = [this](int row, std::u16string& out) { return ReadBraceRecords(row, out); };
        rows.visitRecords = [this](int Row, int Step, int Limit, unsigned Kinds,
                                   zelvo::BracketRecordVisitor& Visit) {
            return zelvo::VisitBracketRecords(*FLines, Row, Step, Limit, Kinds, Visit);
        };
    }
    rows.counts = std::move(Counts);
    return rows;
}

// --- the pair at the caret ------------------------------------------------------------------

bool TQXCustomMemo::FindMatchingQuote(char16_t q, int cx, int cy, const TQXCustomMemoStyles& set)
{
    const TPosLen oldLeft = FLeftBrace, oldRight = FRightBrace;
    const TStyle after = StateAtColumn(cy, cx + 1);
    const std::int8_t stringId = after.Properties.ScriptStringId;
    const char16_t stop = stringId == 0 ? u'\'' : stringId > 0 ? u'"' : 0;
    const char16_t escape = set.FEscape.empty() ? 0 : set.FEscape[0];
    const bool verbatim = after.Properties.GetValue(TStyleProperties::VerbatimString);
    const int rows = FLines->Count();
    auto at = [](const std::u16string& t, int col) {
        return col >= 1 && col <= static_cast<int>(t.size()) ? t[static_cast<std::size_t>(col - 1)]
                                                             : char16_t(0);
    };
    // A quote of the other kind that ends the section's string ends the search: no pair.
    auto stopped = [&](char16_t c) {
        if (stop && q != stop && c == stop) {
            FLeftBrace = FRightBrace = {};
            return true;
        }
        return false;
    };
    const bool sections = FHtml && FAllowSyntaxInStrings;
    if (after.Properties.GetValue(TStyleProperties::StringOpened)) {
        FLeftBrace = {{cx + 1, cy}, 0};
        FRightBrace = {};
        for (int r = cy; r < rows; ++r) {
            const std::u16string text = FLines->GetLineString(r);
            int first = 1;
            if (r == cy)
                first = sections ? PastServerSections(text, cx + 2) : cx + 2;
            for (int c = first; c <= static_cast<int>(text.size()); ++c) {
                const char16_t ch = at(text, c);
                if (stopped(ch))
                    return true;
                // A quote after an escape is text; after two escapes it closes.
                const bool closes = verbatim || !escape || c == 1 || (c == 2 && at(text, 1) != escape) ||
                                    (c >= 3 && !(at(text, c - 1) == escape && at(text, c - 2) != escape));
                if (ch == q && closes) {
                    FRightBrace = {{c, r}, 0};
                    return !SamePair(FLeftBrace, oldLeft) || !SamePair(FRightBrace, oldRight);
                }
            }
        }
        return !SamePair(FLeftBrace, oldLeft) || !SamePair(FRightBrace, oldRight);
    }
    if (!StateAtColumn(cy, cx).Properties.GetValue(TStyleProperties::StringClosed))
        return false;
    FRightBrace = {{cx, cy}, 0};
    FLeftBrace = {};
    for (int r = cy; r >= 0; --r) {
        const std::u16string text = FLines->GetLineString(r);
        int first = static_cast<int>(text.size());
        if (r == cy)
            first = sections ? BeforeServerSections(text, cx - 1) : cx - 1;
        for (int c = first; c >= 1; --c) {
            const char16_t ch = at(text, c);
            if (stopped(ch))
                return true;
            if (ch == q && !(escape && at(text, c - 1) == escape)) {
                FLeftBrace = {{c, r}, 0};
                return !SamePair(FLeftBrace, oldLeft) || !SamePair(FRightBrace, oldRight);
            }
        }
    }
    return !SamePair(FLeftBrace, oldLeft) || !SamePair(FRightBrace, oldRight);
}

void TQXCustomMemo::SetMatchingBraces(const TPosLen& Left, const TPosLen& Right)
{
    FLeftBrace = Left;
    FRightBrace = Right;
}

bool TQXCustomMemo::FindMatchingBraces(int cx, int cy)
{
    if (FHighlightBracesWhenInside || FClosing)
        return false;
    if (cy < 0)
        cy = FCurY;
    if (cx < 0)
        cx = FCurX;
    const TPosLen oldLeft = FLeftBrace, oldRight = FRightBrace;
    FLeftBrace = FRightBrace = {};
    if (!FHighlightBraces || cy < 0 || cy >= FLines->Count() || cx < 0 || cx > FLines->GetLineLength(cy))
        return false;
    const std::u16string text = FLines->GetLineString(cy);
    const char16_t R = cx < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(cx)] : 0;
    const char16_t L = cx > 0 ? text[static_cast<std::size_t>(cx - 1)] : 0;
    TStyle caret;
    const TQXCustomMemoStyles* set = GetStyleAt(cx, cy, caret);
    if (set && set->FSyntaxName.empty())
        set = nullptr;
    auto changed = [&] { return !SamePair(FLeftBrace, oldLeft) || !SamePair(FRightBrace, oldRight); };

    if (set) {
        auto isQuote = [set](char16_t c) { return c && (c == set->FCharSymbol || c == set->FStringSymbol); };
        if (isQuote(L)) {
            if (isQuote(R) && StateAtColumn(cy, cx + 1).Properties.GetValue(TStyleProperties::StringOpened) &&
                FindMatchingQuote(R, cx, cy, *set))
                return true;
            if (FindMatchingQuote(L, cx, cy, *set))
                return true;
        }
        if (isQuote(R) && FindMatchingQuote(R, cx, cy, *set))
            return true;
    }

    // Inside a string its brackets pair among themselves, and its quote ends the search.
    const bool inString = set && caret.Properties.BracketId >= 0;
    auto rows = BraceRowsFor(set != nullptr, [this, set, inString](int row, int col, int kind) {
        return !set || BracketCounts(kind, StateAtColumn(row, col), inString);
    });
    if (inString)
        rows.stopQuote = caret.Properties.BracketId == 0 ? u'\'' : u'"';
    auto counts = [&](int kind) { return !set || BracketCounts(kind, caret, inString); };
    auto store = [&](TPoint left, TPoint right) { SetMatchingBraces({left, 0}, {right, 0}); };
    // Each walk looks for one kind: the rows between are read by that kind's records only.
    auto opener = [&](int kind, int from) {
        const zelvo::BracketPoint p = zelvo::FindOpeningBracket(rows, cy, from, zelvo::BracketKindBit(kind));
        return TPoint{p.x, p.y};
    };
    auto closer = [&](int kind, int from) {
        const zelvo::BracketPoint p = zelvo::FindClosingBracket(rows, cy, from, kind);
        return TPoint{p.x, p.y};
    };

    // One hold of the buffer's lock for the whole walk: each row's records are read under it,
    // and taking it afresh for every row of a long walk cost more than reading them.
    const auto guard = FLines->Guard();
    int pR = zelvo::OpeningBracketKind(R);
    int pL = pR ? 0 : zelvo::OpeningBracketKind(L);
    if (R && R == L) {
        pL = pR;
        pR = 0;
    }
    if ((pR > 0 || pL > 0) && counts(std::max(pR, pL))) {
        if (pR > 0)
            pL = zelvo::ClosingBracketKind(L);
        if (pR > 0 && pL > 0) // a closer left of the caret and an opener right of it
            store(opener(pL, cx - 1), {cx, cy});
        else if (pL > 0)
            store({cx, cy}, closer(pL, cx + 1));
        else
            store({cx + 1, cy}, closer(pR, cx + 2));
        return changed();
    }
    int pC = zelvo::ClosingBracketKind(L);
    int at = cx;
    if (!pC) {
        pC = zelvo::ClosingBracketKind(R);
        at = cx + 1;
    }
    if (pC > 0 && counts(pC)) {
        store(opener(pC, at - 1), {at, cy});
        return changed();
    }
    return false;
}

void TQXCustomMemo::SetHighlightBraces(bool Value)
{
    FHighlightBraces = Value;
    if (!Value)
        FLeftBrace = FRightBrace = {};
    ThreadWorkCame();
}

void TQXCustomMemo::UpdateLineAndBraces(int oldline, int newline, bool bChange)
{
    PublishCaretForThread();
    if (FClosing || FHexView)
        return;
    const int oldLeftX = FLeftBrace.Pos.X, oldRightX = FRightBrace.Pos.X;
    const int oldLeftY = FLeftBrace.Pos.Y, oldRightY = FRightBrace.Pos.Y;
    const TTagPosData oldTag = FTagPosData;
    const bool caretShown = FHost.GetCaret().Visible();
    const bool inside = FHighlightBracesWhenInside;

    FAlines.fill(-1);
    auto add = [this](int row) { AddListedRow(FAlines, row); };
    // The pair's rows other than the caret rows, which are repainted anyway. Both brackets'
    // rows: a pair across rows leaves a highlight on each.
    auto addPair = [&](int leftY, int rightY) {
        for (int row : {leftY, rightY})
            if (row != oldline && row != newline)
                add(row);
    };
    if (!inside && FHighlightBraces) {
        addPair(oldLeftY, oldRightY);
        if (FindMatchingBraces(-1, -1))
            addPair(FLeftBrace.Pos.Y, FRightBrace.Pos.Y);
    } else if (!inside) {
        FLeftBrace = FRightBrace = {};
    }
    FUpdateCheckTagsToHighlight = true;

    const bool bracketMoved = FLeftBrace.Pos.X != oldLeftX || FRightBrace.Pos.X != oldRightX;
    const bool tagMoved = FTagPosData.StartX != oldTag.StartX || FTagPosData.StartEndX != oldTag.StartEndX ||
                          FTagPosData.EndX != oldTag.EndX;
    auto repaint = [&] {
        for (int row : FAlines) {
            if (row < 0)
                break;
            if (bChange)
                InvalidateLine(row);
            else
                RedrawLine(row);
            DrawAnnotationLine(row);
        }
    };
    if (oldline == newline && ((!inside && bracketMoved) || tagMoved)) {
        add(oldline);
        repaint();
    } else if (oldline != newline) {
        if (FWordWrap || FForceWrap) {
            const int a = GetWrapStartLine(oldline), b = GetWrapStartLine(newline);
            if (a != oldline)
                add(a);
            if (b != newline)
                add(b);
        }
        add(oldline);
        add(newline);
        repaint();
    } else {
        repaint();
        if (!bChange && caretShown && !FHost.GetCaret().Visible())
            ShowCaret(true);
    }
}

void TQXCustomMemo::PublishCaretForThread()
{
    const std::uint64_t caret = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(FCurY)) << 32) |
                                static_cast<std::uint32_t>(FCurX);
    const bool moved = FThreadCaret.exchange(caret) != caret;
    if (moved)
        FHasCursorMoved = true;
    const bool selection = SelectionExists();
    if (FThreadSelection.exchange(selection) != selection || moved)
        ThreadWorkCame();
}

std::u16string TQXCustomMemo::IdentifierAtCursor()
{
    return IdentifierAt(FCurX, FCurY);
}

std::u16string TQXCustomMemo::IdentifierAt(int x, int y)
{
    if (y < 0 || y >= FLines->Count())
        return {};
    const std::u16string_view row = FLines->View(y);
    const int n = static_cast<int>(row.size());
    if (x < 0 || x >= n || !IsAsciiIdentifierChar(row[static_cast<std::size_t>(x)]))
        return {};
    int start = x, end = x + 1;
    while (start > 0 && IsAsciiIdentifierChar(row[static_cast<std::size_t>(start - 1)]))
        --start;
    while (end < n && IsAsciiIdentifierChar(row[static_cast<std::size_t>(end)]))
        ++end;
    return std::u16string(row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// --- jump and selection ---------------------------------------------------------------------

void TQXCustomMemo::JumpToMatch()
{
    const TTagPosData& t = FTagPosData;
    if (t.StartLen > 0 || t.EndLen > 0) {
        if (FCurY == t.StartY && t.StartX - 1 <= FCurX && FCurX <= t.StartX + t.StartLen) {
            SetTextCursor(t.EndX, t.EndY, true);
            return;
        }
        if (FCurY == t.EndY && t.EndX - 1 <= FCurX && FCurX <= t.EndX + t.EndLen) {
            SetTextCursor(t.StartX, t.StartY, true);
            return;
        }
    }
    auto touches = [this](const TPosLen& b) {
        return b.Pos.Y == FCurY && (b.Pos.X == FCurX || b.Pos.X == FCurX + 1);
    };
    if (touches(FLeftBrace)) {
        if (IsSet(FRightBrace))
            SetTextCursor(FRightBrace.Pos.X, FRightBrace.Pos.Y, true);
        return;
    }
    if (touches(FRightBrace)) {
        if (IsSet(FLeftBrace))
            SetTextCursor(FLeftBrace.Pos.X - 1, FLeftBrace.Pos.Y, true);
        return;
    }
    int row = -1;
    if (FCurY == FCurFoldStart)
        row = FCurFoldEnd;
    else if (FCurY == FCurFoldEnd)
        row = FCurFoldStart;
    if (row < 0 || row >= FLines->Count())
        return;
    const std::u16string_view text = FLines->View(row);
    const std::size_t first = text.find_first_not_of(u" \t");
    SetTextCursor(first == std::u16string_view::npos ? 0 : static_cast<int>(first), row, true);
}

void TQXMemo::acnMatchingBrace()
{
    if (InHexView(nullptr))
        return;
    if (FMultiEditMode)
        ExitMultiEditMode();
    JumpToMatch();
}

void TQXMemo::AcnSelectBraceEnclosed(bool bIncludeBraces)
{
    if (InHexView(nullptr) || FCurY < 0 || FCurY >= FLines->Count())
        return;
    // In pages and XML, markup selects the tag or the element instead.
    if (SelectTagEnclosed(bIncludeBraces))
        return;
    const int cx = FCurX, cy = FCurY;
    auto encloses = [&] {
        const TPoint l = FLeftBrace.Pos, r = FRightBrace.Pos;
        if (l.Y < 0 || r.Y < 0)
            return false;
        if (l.Y == r.Y)
            return l.Y == cy && l.X <= cx && cx < r.X;
        return (cy > l.Y && cy < r.Y) || (cy == l.Y && cx >= l.X) || (cy == r.Y && cx < r.X);
    };
    const TQXCustomMemoStyles* set = FStyles && !FStyles->FSyntaxName.empty() ? FStyles : nullptr;
    const TPosLen oldLeft = FLeftBrace, oldRight = FRightBrace;
    bool found = false;
    if (set && FHighlightBracesWhenInside) {
        // The pair the background thread found around the caret.
        found = encloses();
    } else if (set) {
        for (int r = cy; r >= 0 && !found; --r) {
            const std::u16string text = FLines->GetLineString(r);
            for (int c = r == cy ? std::min(cx, static_cast<int>(text.size()))
                                 : static_cast<int>(text.size());
                 c >= 1 && !found; --c) {
                if (std::u16string_view(u"\"'([{").find(text[static_cast<std::size_t>(c - 1)]) ==
                    std::u16string_view::npos)
                    continue;
                FindMatchingBraces(c - 1, r);
                found = encloses();
            }
        }
    } else {
        // Without a syntax: the nearest opener left of the caret and the first closer of its
        // kind right of it, nothing counted.
        const std::u16string_view openers = u"\"([{", closers = u"\")]}";
        std::size_t kind = std::u16string_view::npos;
        TPoint left{-1, -1}, right{-1, -1};
        for (int r = cy; r >= 0 && kind == std::u16string_view::npos; --r) {
            const std::u16string text = FLines->GetLineString(r);
            for (int c = r == cy ? std::min(cx, static_cast<int>(text.size()))
                                 : static_cast<int>(text.size());
                 c >= 1; --c)
                if ((kind = openers.find(text[static_cast<std::size_t>(c - 1)])) !=
                    std::u16string_view::npos) {
                    left = {c, r};
                    break;
                }
        }
        for (int r = cy; r < FLines->Count() && kind != std::u16string_view::npos && right.Y < 0; ++r) {
            const std::u16string text = FLines->GetLineString(r);
            for (int c = r == cy ? std::max(cx, 1) : 1; c <= static_cast<int>(text.size()); ++c)
                if (text[static_cast<std::size_t>(c - 1)] == closers[kind]) {
                    right = {c, r};
                    break;
                }
        }
        found = left.Y >= 0 && right.Y >= 0;
        FLeftBrace = {left, 1};
        FRightBrace = {right, 1};
    }
    if (!found || FLeftBrace.Pos == FRightBrace.Pos) {
        FLeftBrace = oldLeft;
        FRightBrace = oldRight;
        return;
    }
    int sx = FLeftBrace.Pos.X, sy = FLeftBrace.Pos.Y, ex = FRightBrace.Pos.X, ey = FRightBrace.Pos.Y;
    OrderPoints(sx, sy, ex, ey, false);
    if (bIncludeBraces)
        --sx;
    else
        --ex;
    // The thread's pair stays its own: it hands a pair over only when it changes.
    if (!FHighlightBracesWhenInside)
        FLeftBrace = FRightBrace = {};
    SelectFoundRange(sx, sy, ex, ey);
}
