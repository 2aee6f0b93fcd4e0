// Text put at the start and end of the selected lines, characters taken out of every line by
// their codes, and the zero-width characters found and taken out: rewrites of lines as one
// TReplaceAllUndo each, whose redo runs the command again.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoReplace.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A start text that counts: what stands before its first run of digits, the run's value in
// decimal (no leading zeros; "0" without a run) and what follows it.
struct NumberedText {
    std::u16string prefix, digits, suffix;
};

NumberedText SplitAtFirstNumber(const std::u16string& s)
{
    const auto first = std::find_if(s.begin(), s.end(), IsDigit);
    if (first == s.end())
        return {s, u"0", u""};
    const auto last = std::find_if_not(first, s.end(), IsDigit);
    std::u16string digits(first, last);
    digits.erase(0, std::min(digits.find_first_not_of(u'0'), digits.size() - 1));
    return {std::u16string(s.begin(), first), digits, std::u16string(last, s.end())};
}

// Decimal digits plus a number, exactly: a start number of any length keeps counting.
std::u16string PlusDecimal(std::u16string digits, unsigned long long add)
{
    size_t i = digits.size();
    while (add > 0) {
        if (i == 0) {
            digits.insert(digits.begin(), u'0');
            i = 1;
        }
        --i;
        const unsigned long long v = static_cast<unsigned long long>(digits[i] - u'0') + add;
        digits[i] = static_cast<char16_t>(u'0' + v % 10);
        add = v / 10;
    }
    return digits;
}

// The character a decimal code names (a surrogate pair above U+FFFF); False with the message
// for the user when the code is no decimal number or names no character.
bool CharacterOfCode(const std::u16string& wc, std::u16string& Character, std::u16string& Message)
{
    size_t from = wc.find_first_not_of(u' ');
    size_t to = wc.find_last_not_of(u' ');
    const std::u16string_view digits = from == std::u16string::npos
                                           ? std::u16string_view()
                                           : std::u16string_view(wc).substr(from, to - from + 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
        Message = u"'" + wc + u"' is not a valid integer value";
        return false;
    }
    unsigned long code = 0;
    for (const char16_t c : digits) {
        code = code * 10 + static_cast<unsigned long>(c - u'0');
        if (code > 0x10FFFF) {
            Message = u"'" + wc + u"' is not a valid character code";
            return false;
        }
    }
    Character.clear();
    if (code > 0xFFFF) {
        code -= 0x10000;
        Character += static_cast<char16_t>(0xD800 + (code >> 10));
        Character += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        Character += static_cast<char16_t>(code);
    }
    return true;
}

// The zero-width characters in the order the check lists them, with their list text.
constexpr std::array<char16_t, 4> kZeroWidth{u'\u200B', u'\u200C', u'\u200D', u'\uFEFF'};
constexpr std::array<std::u16string_view, 4> kZeroWidthNames{u" * [#8203]", u" * [#8204]", u" * [#8205]",
                                                             u" * [#65279]"};

bool HoldsZeroWidth(std::u16string_view s)
{
    return s.find_first_of(std::u16string_view(kZeroWidth.data(), kZeroWidth.size())) !=
           std::u16string_view::npos;
}

// The text without its line breaks: what goes into a line must not split it (a CR left in a
// row would be a break that no row boundary stands for).
std::u16string WithoutBreaks(std::u16string s)
{
    std::erase_if(s, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    return s;
}

} // namespace

void TQXMemo::PutRewrittenLine(int First, int Line, const std::u16string& Old, const std::u16string& New,
                               std::u16string& Entries, bool bOldHeld)
{
    const size_t mark = Entries.size();
    zelvo::AppendRewriteEntry(Entries, Line, bOldHeld ? std::u16string_view() : std::u16string_view(Old));
    try {
        PutLogicalLineAt(First, New);
    } catch (...) {
        int rows = 0;
        if (LogicalLineAt(First, rows) == Old)
            Entries.resize(mark);
        throw;
    }
    ChangeLineHistory(First);
}

void TQXMemo::acnInsertText(const std::u16string& wStart, const std::u16string& wEnd, bool bNonBlankStart,
                            bool bTrimStart, bool bTrimEnd, bool bSkipBlankLines, int nInc)
{
    int sx = FCurX, sy = FCurY, ex = FCurX, ey = FCurY;
    if (SelectionExists()) {
        sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderPoints(sx, sy, ex, ey, false);
    }
    GetUnwrappedPos(sx, sy);
    GetUnwrappedPos(ex, ey);
    if (SelectionExists() && ey > sy && ex == 0)
        --ey;
    InsertTextOnLineRange(wStart, wEnd, bNonBlankStart, bTrimStart, bTrimEnd, bSkipBlankLines, nInc, sy, ey);
}

void TQXMemo::InsertTextOnLineRange(const std::u16string& wStartText, const std::u16string& wEndText,
                                    bool bNonBlankStart, bool bTrimStart, bool bTrimEnd, bool bSkipBlankLines,
                                    int nInc, int sy, int ey)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode))
        return;
    const std::u16string wStart = WithoutBreaks(wStartText), wEnd = WithoutBreaks(wEndText);
    const bool numbering = nInc > 0;
    const NumberedText numbered = SplitAtFirstNumber(wStart);
    unsigned long long done = 0;
    LineRewriteRun run;
    run.Kind = std::u16string(1, zelvo::kRewriteInsertText);
    run.FirstLine = sy;
    run.LastLine = ey;
    run.bKeepSelection = true;
    run.bAlwaysRecord = true;
    run.Fill = [&](TReplaceAllUndo& record) {
        record.FStartString = wStart;
        record.FEndString = wEnd;
        record.FNonBlankStart = bNonBlankStart;
        record.FTrimStart = bTrimStart;
        record.FTrimEnd = bTrimEnd;
        record.FSkipBlankLines = bSkipBlankLines;
        record.FIncrement = nInc;
        record.FStartLine = sy;
        record.FEndLine = ey;
    };
    RewriteLines(run, [&](int First, int, int Line, std::u16string& Entries) {
        int rows = 0;
        const std::u16string old = LogicalLineAt(First, rows);
        if (bSkipBlankLines && old.empty())
            return 0;
        std::u16string text = bTrimStart ? TrimLeftBlanks(old, false) : old;
        if (bTrimEnd)
            EraseRightBlanks(text);
        const std::u16string start =
            numbering ? numbered.prefix +
                            PlusDecimal(numbered.digits, static_cast<unsigned long long>(nInc) * done) +
                            numbered.suffix
                      : wStart;
        ++done;
        size_t at = 0;
        if (bNonBlankStart)
            while (at + 1 < text.size() && (text[at] == u'\t' || text[at] == u' '))
                ++at;
        text.insert(at, start);
        text += wEnd;
        if (text != old)
            PutRewrittenLine(First, Line, old, text, Entries);
        return 0;
    });
}

void TQXMemo::RemoveFromEveryLine(const std::u16string& Kind,
                                  const std::function<bool(std::u16string_view)>& Holds,
                                  const std::function<std::u16string(const std::u16string&)>& Remove)
{
    LineRewriteRun run;
    run.Kind = Kind;
    std::u16string scratch;
    RewriteLines(run, [&](int First, int Rows, int Line, std::u16string& Entries) {
        bool held = false;
        for (int k = 0; k < Rows && !held; ++k)
            held = Holds(FLines->Read(First + k, scratch));
        if (!held)
            return 0; // most lines of most documents: nothing to copy
        int rows = 0;
        const std::u16string old = LogicalLineAt(First, rows);
        const std::u16string text = Remove(old);
        if (text != old)
            PutRewrittenLine(First, Line, old, text, Entries);
        return 0;
    });
}

void TQXMemo::acnRemoveCharactersFromText(const std::u16string& ws)
{
    size_t from = 0;
    while (from < ws.size()) {
        const size_t end = std::min(ws.find(u';', from), ws.size());
        acnRemoveCharacterFromText(ws.substr(from, end - from));
        from = end + 1;
    }
}

void TQXMemo::acnRemoveCharacterFromText(const std::u16string& wc)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode))
        return;
    std::u16string character, message;
    if (!CharacterOfCode(wc, character, message)) {
        if (ShowMessageStub)
            ShowMessageStub(message);
        return;
    }
    // A pair's halves may stand in two rows of a wrapped line: its first half finds the line.
    const char16_t first = character.front();
    RemoveFromEveryLine(
        zelvo::kRewriteRemoveCharacters + wc,
        [first](std::u16string_view row) { return row.find(first) != std::u16string_view::npos; },
        [&character](const std::u16string& line) {
            return TQXUniUtils::WStringReplace(line, character, u"", rfReplaceAll);
        });
}

bool TQXMemo::CheckForZeroWidthSpaces(std::u16string& wCodePoints) const
{
    std::array<long long, kZeroWidth.size()> counts{};
    std::u16string scratch;
    for (int row = 0; row < FLines->Count(); ++row) {
        const std::u16string_view text = FLines->Read(row, scratch);
        if (!HoldsZeroWidth(text))
            continue;
        for (size_t k = 0; k < kZeroWidth.size(); ++k)
            counts[k] += std::count(text.begin(), text.end(), kZeroWidth[k]);
    }
    wCodePoints.clear();
    for (size_t k = 0; k < kZeroWidth.size(); ++k) {
        if (counts[k] == 0)
            continue;
        const std::string count = std::to_string(counts[k]);
        wCodePoints.append(count.begin(), count.end());
        wCodePoints += kZeroWidthNames[k];
        wCodePoints += u"\r\n";
    }
    return !wCodePoints.empty();
}

void TQXMemo::acnRemoveZeroWidthSpaces()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView))
        return;
    RemoveFromEveryLine(std::u16string(1, zelvo::kRewriteZeroWidthSpaces), HoldsZeroWidth,
                        [](const std::u16string& line) {
                            bool changed = false;
                            return TQXUniUtils::WRemoveZeroWidthSpaces(line, changed);
                        });
}
