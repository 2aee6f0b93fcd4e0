/*
 * Decides, position by position, where blocks and heredocs open, nest and close within one row.
 * Step picks a start through Candidate, records it in the caller's BlockState, then looks for the
 * open block's end: in the whole rest of the row for a forced block, only at the current position
 * for another. StopsWord puts similar questions for plain blocks without changing the state.
 * HereDocStep marks an open heredoc with id -2 and keeps its terminator beside it. Pattern blocks
 * go through BlockPatterns, which holds its entries per style set and gives a pattern up after one
 * failure.
 */
#include "syntax/BlockScan.h"

#include "syntax/QXMemoStyles.h"
#include "syntax/ScanText.h"

#include <algorithm>

namespace zelvo::blocks {

namespace {

bool IsWordChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsPattern(const TBlock& b)
{
    return !b.Name.empty() && b.Name[0] == u'#';
}

// A line block whose end is "$" ends with the row, never at a position.
bool EndsWithRow(const TBlock& b)
{
    return b.LineBlock && b.Stop == u"$";
}

char16_t EscapeOf(const TQXCustomMemoStyles& set)
{
    return set.FBlockEsc.empty() ? char16_t{0} : set.FBlockEsc[0];
}

bool EscapedAt(const Row& row, int pos)
{
    const char16_t esc = EscapeOf(row.set);
    return esc != 0 && pos > 1 && row.s[static_cast<std::size_t>(pos - 2)] == esc;
}

// Patterns are tried only where the row is longer than they are: a cheap bound on rows that
// cannot hold a start at all.
int PatternAt(const Row& row, std::size_t index, bool stop, int pos)
{
    const TBlock& b = *row.set.FBlocks[index];
    const std::u16string& pattern = stop ? b.Stop : b.Start;
    if (!row.patterns || pattern.empty() || static_cast<int>(pattern.size()) >= row.len || pos > row.len)
        return 0;
    return row.patterns->At(&row.set, index, stop, pattern, row.s, pos, row.len, row.report);
}

int StartLength(const Row& row, std::size_t index, int pos)
{
    const TBlock& b = *row.set.FBlocks[index];
    if (IsPattern(b))
        return PatternAt(row, index, false, pos);
    return MatchWordAt(b.Start, row.s, pos, row.len) ? static_cast<int>(b.Start.size()) : 0;
}

// The length of block index's end text at pos, 0 when it does not stand there.
int EndLength(const Row& row, std::size_t index, int pos)
{
    const TBlock& b = *row.set.FBlocks[index];
    if (b.Stop.empty() || EndsWithRow(b))
        return 0;
    if (IsPattern(b))
        return PatternAt(row, index, true, pos);
    return MatchWordAt(b.Stop, row.s, pos, row.len) ? static_cast<int>(b.Stop.size()) : 0;
}

// Whether a start at pos counts by the block's place rules.
bool PlaceCounts(const Row& row, const TBlock& b, int pos)
{
    // A painter's run may start inside the row, so the column counts the chars before it: with
    // rowOffset 4, pos 1 is column 5 and not the row's start.
    const int column = row.rowOffset + pos;
    if (b.FirstOnLine) {
        if (!row.firstOnLineAfterBlanks)
            return column == 1;
        for (int p = 1; p < pos; ++p)
            if (!zelvo::scan::IsShownBlank(row.s[static_cast<std::size_t>(p - 1)]))
                return false;
    }
    // A start in column 1 needs no char before it. Otherwise blanks are stepped over backwards to
    // the nearest other char: with OnlyAfter "=(" and the row "x = /", pos 5 skips the blank at 4
    // and accepts the "=" at 3. Blanks alone before pos refuse the start.
    if (!b.OnlyAfter.empty() && column > 1) {
        int p = pos - 1;
        while (p >= 1 && zelvo::scan::IsShownBlank(row.s[static_cast<std::size_t>(p - 1)]))
            --p;
        if (p < 1 || b.OnlyAfter.find(row.s[static_cast<std::size_t>(p - 1)]) == std::u16string::npos)
            return false;
    }
    return true;
}

// The first block whose start counts at pos, -1 when none; its start's length in length.
int Candidate(const Row& row, int pos, int& length)
{
    const auto& blocks = row.set.FBlocks;
    // Blocks are tried in the set's order and the first that counts wins, not the longest: a block
    // starting with "<" listed before one starting with "<!" hides it wherever its own place rules
    // hold. length is written only on success.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const int n = StartLength(row, i, pos);
        if (n > 0 && PlaceCounts(row, *blocks[i], pos)) {
            length = n;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Goes back to the enclosing block, or to none when the cache is empty or absent. force can be
// cleared without looking, since Step nests only in a block that is not forced.
void Pop(BlockState& state)
{
    state.force = false;
    state.isLine = false;
    if (!state.cache || state.cache->empty()) {
        state.id = -1;
        return;
    }
    state.id = state.cache->back();
    state.cache->pop_back();
}

// The open block closes at its end text at `at`.
Move Closed(Move m, int at, int length, BlockState& state)
{
    // m keeps the start and paint fields Step filled in, which describe the block now closing; the
    // state changes only in Pop. An end of length 2 at 5 gives next 7.
    m.endAt = at;
    m.endLength = length;
    m.next = m.paintTo = at + length;
    m.result = 1;
    Pop(state);
    return m;
}

int SkipBlanks(const Row& row, int pos)
{
    while (pos <= row.len && zelvo::scan::IsShownBlank(row.s[static_cast<std::size_t>(pos - 1)]))
        ++pos;
    return pos;
}

// The forced block's end searched from pos: its position (0 when none) and length.
int FindEnd(const Row& row, std::size_t index, int pos, int& length)
{
    const TBlock& b = *row.set.FBlocks[index];
    if (b.Stop.empty() || pos > row.len)
        return 0;
    // The row's last char serves as the end, so Closed moves next to row.len + 1.
    if (EndsWithRow(b)) {
        length = 1;
        return row.len;
    }
    if (IsPattern(b)) {
        if (!row.patterns)
            return 0;
        return row.patterns->Find(&row.set, index, b.Stop, row.s, pos, row.len, length, row.report);
    }
    const std::u16string_view text = row.s.substr(0, static_cast<std::size_t>(row.len));
    for (std::size_t from = static_cast<std::size_t>(pos - 1);;) {
        const std::size_t at = text.find(b.Stop, from);
        if (at == std::u16string_view::npos)
            return 0;
        const int f = static_cast<int>(at) + 1;
        if (!EscapedAt(row, f)) {
            length = static_cast<int>(b.Stop.size());
            return f;
        }
        from = at + 1;
    }
}

} // namespace

bool IsOpenBlockChar(char16_t c)
{
    return c == u'#' || c == u'$' || c == u'%' || c == u'&' || IsWordChar(c);
}

bool MatchWordAt(std::u16string_view Values, std::u16string_view S, int Pos, int Len)
{
    if (Values.empty() || Pos < 1)
        return false;
    std::size_t spaces = 0;
    while (spaces < Values.size() && Values[spaces] == u' ')
        ++spaces;
    const std::u16string_view rest = Values.substr(spaces);
    if (rest.empty() || Pos - 1 + static_cast<int>(rest.size()) > std::min(Len, static_cast<int>(S.size())))
        return false;
    if (S.substr(static_cast<std::size_t>(Pos - 1), rest.size()) != rest)
        return false;
    if (spaces == 0)
        return true;
    // Exactly that many spaces before Pos: one more, or the row's start within them, fails.
    const int first = Pos - static_cast<int>(spaces);
    if (first < 1)
        return false;
    for (int p = first; p < Pos; ++p)
        if (S[static_cast<std::size_t>(p - 1)] != u' ')
            return false;
    // For two spaces and "x" at Pos 4, first is 2: chars 2 and 3 must be spaces and char 1 must
    // not be.
    return first == 1 || S[static_cast<std::size_t>(first - 2)] != u' ';
}

std::u16string HereDocTerminator(std::u16string_view Rest)
{
    auto trim = [](std::u16string_view t) {
        while (!t.empty() && t.front() <= u' ')
            t.remove_prefix(1);
        while (!t.empty() && t.back() <= u' ')
            t.remove_suffix(1);
        return t;
    };
    std::u16string_view t = trim(Rest);
    // "<<-" lets the shells indent the terminator; the word may be quoted after it.
    if (!t.empty() && t[0] == u'-')
        t = trim(t.substr(1));
    if (t.empty())
        return {};
    // With a closing quote the token runs up to and including it, so blanks inside the quotes
    // survive and "EOT"; loses its semicolon. Without one the token ends at the first space.
    if ((t[0] == u'"' || t[0] == u'\'') && t.find(t[0], 1) != std::u16string_view::npos) {
        t = t.substr(0, t.find(t[0], 1) + 1);
    } else {
        const auto space = t.find(u' ');
        if (space != std::u16string_view::npos)
            t = t.substr(0, space);
    }
    if (!t.empty() && (t[0] == u'"' || t[0] == u'\'')) {
        const char16_t q = t[0];
        t.remove_prefix(1);
        if (!t.empty() && t.back() == q)
            t.remove_suffix(1);
    }
    t = trim(t);
    // A terminator is a word that begins with no digit.
    if (t.empty() || (t[0] >= u'0' && t[0] <= u'9') || !std::all_of(t.begin(), t.end(), IsWordChar))
        return {};
    return std::u16string(t);
}

bool HereDocEndsAt(std::u16string_view S, int Pos, int Len, std::u16string_view Terminator,
                   bool FirstNonBlank)
{
    if (!FirstNonBlank || Terminator.empty() || Pos < 1)
        return false;
    const int end = Pos + static_cast<int>(Terminator.size());
    if (end - 1 > std::min(Len, static_cast<int>(S.size())))
        return false;
    if (S.substr(static_cast<std::size_t>(Pos - 1), Terminator.size()) != Terminator)
        return false;
    // Ending with the row is enough; else the next char decides, so "EOT;" closes and "EOTX" does
    // not.
    return end > Len || !IsWordChar(S[static_cast<std::size_t>(end - 1)]);
}

// Marks the entry failed so that Match returns at once from then on, which also keeps a bad
// pattern from being told again at each position.
bool BlockPatterns::Failed(RegExGroups::Entry& e, const std::u16string& text, const Report& report)
{
    if (!e.reported && report)
        report(text + e.regex->Error());
    e.reported = true;
    e.failed = true;
    return false;
}

RegExGroups& BlockPatterns::Groups(const void* Set)
{
    // Sets are told apart by address alone. The reference is good only until another set is added,
    // when the vector may move its elements; At and Find finish with it before that can happen.
    for (auto& [set, groups] : groups_)
        if (set == Set)
            return groups;
    return groups_.emplace_back(Set, RegExGroups{}).second;
}

bool BlockPatterns::Match(RegExGroups::Entry& e, const std::u16string& text, std::u16string_view S, int Pos,
                          int Len, int& Start, int& Length, const Report& report)
{
    if (e.failed)
        return false;
    if (!e.regex->Valid())
        return Failed(e, text, report);
    const std::u16string_view subject = S.substr(0, static_cast<std::size_t>(std::min<int>(Len, S.size())));
    if (Pos < 1 || Pos > static_cast<int>(subject.size()))
        return false;
    std::size_t start = 0, length = 0;
    const auto r = e.regex->Match(subject, static_cast<std::size_t>(Pos - 1), start, length);
    if (r == RegEx16::Result::Error)
        return Failed(e, text, report);
    Start = static_cast<int>(start) + 1;
    Length = static_cast<int>(length);
    return r == RegEx16::Result::Match;
}

int BlockPatterns::At(const void* Set, std::size_t Index, bool Stop, std::u16string_view Pattern,
                      std::u16string_view S, int Pos, int Len, const Report& report)
{
    // Each block has three entries: start, end tried at a position, end searched for. Block index
    // 2 uses 6, 7 and 8. The end has two because Find passes a different last flag from At.
    RegExGroups::Entry& e = Groups(Set).Get(Index * 3 + (Stop ? 1 : 0), Pattern, true, true);
    int start = 0, length = 0;
    return Match(e, texts_.at, S, Pos, Len, start, length, report) ? length : 0;
}

int BlockPatterns::Find(const void* Set, std::size_t Index, std::u16string_view Pattern,
                        std::u16string_view S, int From, int Len, int& Length, const Report& report)
{
    RegExGroups::Entry& e = Groups(Set).Get(Index * 3 + 2, Pattern, true, false);
    int start = 0, length = 0;
    // An empty match is no end: the block would close where it stands.
    if (!Match(e, texts_.find, S, From, Len, start, length, report) || length == 0)
        return 0;
    Length = length;
    return start;
}

const TBlock* OpenBlock(const TQXCustomMemoStyles& set, int id)
{
    // id counts from 1 while FBlocks counts from 0. -1, -2 and a number beyond the set's blocks
    // give null, so callers need no range test of their own.
    return id > 0 && id <= static_cast<int>(set.FBlocks.size())
               ? set.FBlocks[static_cast<std::size_t>(id - 1)].get()
               : nullptr;
}

void CopySwitches(const TQXCustomMemoStyles& set, int id, bool& keywords, bool& symbols, bool& blocks,
                  bool& numbers, bool& strings, bool& chars)
{
    const TBlock* b = OpenBlock(set, id);
    if (!b)
        return;
    keywords = b->HighlightKeywords;
    symbols = b->HighlightSymbols;
    blocks = b->HighlightBlocks;
    numbers = b->HighlightNumbers;
    strings = b->HighlightStrings;
    chars = b->HighlightChars;
}

Move Step(const Row& row, int Pos, bool StartsAllowed, BlockState& state)
{
    Move m;
    m.next = Pos;
    const auto& blocks = row.set.FBlocks;
    if (blocks.empty() || Pos > row.len)
        return m;
    // From here on open is an index from 0 and state.id a number from 1: id 3 is open 2. An id
    // that names no block counts as none open.
    int open = OpenBlock(row.set, state.id) ? state.id - 1 : -1;
    int pos = Pos;

    // A start: anywhere outside blocks, and inside an open block that is not forced unless the
    // candidate's own end stands here too (a quote-like block closes, it does not nest).
    if (StartsAllowed && !(open >= 0 && state.force)) {
        int length = 0;
        const int c = Candidate(row, pos, length);
        if (c >= 0 && (open < 0 || EndLength(row, static_cast<std::size_t>(c), pos) == 0)) {
            const TBlock& b = *blocks[static_cast<std::size_t>(c)];
            m.result = 1;
            m.startAt = pos;
            m.startLength = length;
            if (open < 0 && EscapedAt(row, pos)) {
                // An escaped start is stepped over as text.
                m.escaped = true;
                m.next = pos + length;
                return m;
            }
            if (open >= 0 && state.cache)
                state.cache->push_back(static_cast<std::int8_t>(state.id));
            state.id = c + 1;
            state.isLine = b.LineBlock;
            // A block without an end is forced whatever its ForceColor says, which sends it to the
            // word loop below.
            state.force = b.Stop.empty() ? true : b.ForceColor;
            open = c;
            // Blanks after the start are passed before the end is looked for, so one call can both
            // open and close a block.
            pos = SkipBlanks(row, pos + length);
        }
    }
    if (open < 0)
        return m;
    const TBlock& b = *blocks[static_cast<std::size_t>(open)];
    // Taken before Closed or Pop changes the state, so the spans are painted as the block they
    // belong to.
    m.paintId = state.id;
    m.paintForce = state.force;
    m.paintIsLine = state.isLine;

    if (state.force) {
        int length = 0;
        int f = FindEnd(row, static_cast<std::size_t>(open), pos, length);
        if (f > 0) {
            // A longer run of the end text ends where the run does ("````" after "```").
            if (length > 1) {
                // For the end "```" and a row whose last four chars, 10 to 13, are "````", f moves
                // from 10 to 11 and stops, as a match at 12 would need char 14. The end stays 3
                // long and next is 14.
                if (IsPattern(b)) {
                    while (f + length <= row.len &&
                           PatternAt(row, static_cast<std::size_t>(open), true, f + 1) > 0)
                        ++f;
                } else {
                    while (MatchWordAt(b.Stop, row.s, f + 1, row.len))
                        ++f;
                }
            }
            return Closed(m, f, length, state);
        }
        // The end is not in this row: the rest belongs to the block and the state is left open for
        // the next row.
        if (!b.Stop.empty()) {
            m.next = m.paintTo = row.len + 1;
            m.result = 2;
            return m;
        }
        // A block without an end ends with its word.
        const std::u16string& ends = row.set.FEndOpenBlockAt;
        while (pos <= row.len) {
            const char16_t c = row.s[static_cast<std::size_t>(pos - 1)];
            const bool goesOn = ends.empty()
                                    ? IsOpenBlockChar(c)
                                    : c != u'\t' && c != u' ' && ends.find(c) == std::u16string::npos;
            if (!goesOn)
                break;
            ++pos;
        }
        // For "@foo bar" with the start "@" at 1, pos stops at 5 and next becomes 6: the blank
        // between is painted in the state after the Pop.
        m.paintTo = pos;
        m.word = true;
        m.next = SkipBlanks(row, pos);
        m.result = 1;
        Pop(state);
        return m;
    }

    // The end of an unforced block is tried at pos alone; where neither a start nor an end stands,
    // result stays 0 and the text is the caller's to read.
    const int length = EndLength(row, static_cast<std::size_t>(open), pos);
    if (length > 0 && !EscapedAt(row, pos))
        return Closed(m, pos, length, state);
    m.next = m.paintTo = pos;
    if (m.result == 1 && pos > row.len)
        m.result = 2;
    return m;
}

bool StopsWord(const Row& row, int Pos, bool StartsAllowed, const BlockState& state)
{
    const TBlock* open = OpenBlock(row.set, state.id);
    if (open && !state.force && !IsPattern(*open) && !EndsWithRow(*open) &&
        MatchWordAt(open->Stop, row.s, Pos, row.len) && !EscapedAt(row, Pos))
        return true;
    if (!StartsAllowed || (open && state.force))
        return false;
    // The escape is not tested for a start: the word stops there all the same, and Step makes that
    // test itself.
    for (const auto& b : row.set.FBlocks)
        if (!IsPattern(*b) && MatchWordAt(b->Start, row.s, Pos, row.len) && PlaceCounts(row, *b, Pos))
            return true;
    return false;
}

HereDocMove HereDocStep(const TQXCustomMemoStyles& set, std::u16string_view S, int Pos, int Len,
                        bool FirstNonBlank, bool StringOpen, BlockState& state)
{
    HereDocMove m;
    if (set.FHereDocSymbol.empty() || Pos > Len)
        return m;
    if (state.id >= 0 || state.id == -2 || StringOpen) {
        if (state.id == -2 && state.hereDoc && HereDocEndsAt(S, Pos, Len, *state.hereDoc, FirstNonBlank)) {
            m.result = 1;
            m.length = static_cast<int>(state.hereDoc->size());
            state.id = -1;
            state.force = false;
            state.isLine = false;
            state.hereDoc->clear();
        } else if (state.id != -2 && state.hereDoc) {
            // A terminator left over while a block or string is open is dropped, so it cannot be
            // taken for an open heredoc's.
            state.hereDoc->clear();
        }
        return m;
    }
    const std::u16string& symbol = set.FHereDocSymbol;
    if (Pos - 1 + static_cast<int>(symbol.size()) > Len ||
        S.substr(static_cast<std::size_t>(Pos - 1), symbol.size()) != symbol)
        return m;
    const std::size_t after = static_cast<std::size_t>(Pos - 1) + symbol.size();
    std::u16string terminator =
        HereDocTerminator(S.substr(after, static_cast<std::size_t>(Len) - std::min<std::size_t>(after, Len)));
    // Without a place to keep the terminator nothing opens, since no later row could find the end.
    if (terminator.empty() || !state.hereDoc)
        return m;
    *state.hereDoc = std::move(terminator);
    state.id = -2;
    state.force = false;
    state.isLine = false;
    m.result = 1;
    m.opened = true;
    return m;
}

} // namespace zelvo::blocks
