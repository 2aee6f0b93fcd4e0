#include "textbuf/QXMemoUndoReplace.h"

#include "textbuf/HeldLines.h"
#include "textbuf/LineBreaks.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/ReplayProgress.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using zelvo::ReplaceAllUndoHost;

namespace {

constexpr char16_t kEscape = u'\x001B';

ReplaceAllUndoHost& HostOf(zelvo::UndoHost* memo)
{
    auto* host = dynamic_cast<ReplaceAllUndoHost*>(memo);
    if (host == nullptr)
        throw std::logic_error("the editor cannot replay a rewrite of its lines");
    return *host;
}

bool IsConvertingKind(char16_t kind)
{
    return kind == zelvo::kRewriteTabsToSpaces || kind == zelvo::kRewriteSpacesToTabs ||
           kind == zelvo::kRewriteLeadingSpacesToTabs;
}

// The kinds whose entries keep each changed line's old text.
bool KeepsOldLines(char16_t kind)
{
    return IsConvertingKind(kind) || kind == zelvo::kRewriteRemoveCharacters ||
           kind == zelvo::kRewriteInsertText || kind == zelvo::kRewriteZeroWidthSpaces;
}

bool IsMatchList(char16_t kind)
{
    return !KeepsOldLines(kind) && kind != zelvo::kRewriteWholeDocument &&
           kind != zelvo::kRewriteTrailingWhiteSpace;
}

// Chars that separate the parts of the formats: inside a kept text they follow an escape.
bool NeedsEscape(char16_t c)
{
    return c == u'|' || c == kEscape || (c < u' ' && c != u'\t');
}

// Whether any char of text needs an escape, eight chars at a time in one vector: a whole
// document's old lines pass through here.
bool AnyNeedsEscape(std::u16string_view text)
{
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint16_t);
    // Scalars of the lanes' own type: a char16_t beside the vector crashes one compiler.
    constexpr std::uint16_t kBar = u'|', kSpace = u' ', kTab = u'\t';
    Lanes odd{};
    std::size_t i = 0;
    for (; i + kLanes <= text.size(); i += kLanes) {
        Lanes c;
        std::memcpy(&c, text.data() + i, sizeof c);
        odd |= reinterpret_cast<Lanes>(c == kBar) |
               (reinterpret_cast<Lanes>(c < kSpace) & reinterpret_cast<Lanes>(c != kTab));
    }
    bool any = false;
    for (std::size_t j = 0; j < kLanes; ++j)
        any = any || odd[j] != 0;
    return any || std::any_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), NeedsEscape);
}

void AppendEscaped(std::u16string& out, std::u16string_view text)
{
    if (!AnyNeedsEscape(text)) {
        out.append(text);
        return;
    }
    for (const char16_t c : text) {
        if (NeedsEscape(c))
            out += kEscape;
        out += c;
    }
}

// The text from `at` up to the first unescaped `stop` (or the end) into out, or with no out
// passed over; `at` ends on the stop.
void ReadEscapedInto(std::u16string_view text, size_t& at, char16_t stop, std::u16string* out)
{
    if (out != nullptr)
        out->clear();
    // Most texts hold no escape before their stop: taken whole.
    const size_t end = std::min(text.find(stop, std::min(at, text.size())), text.size());
    const std::u16string_view plain = text.substr(std::min(at, text.size()), end - std::min(at, text.size()));
    if (plain.find(kEscape) == std::u16string_view::npos) {
        if (out != nullptr)
            out->assign(plain);
        at = std::max(at, end);
        return;
    }
    for (; at < text.size() && text[at] != stop; ++at) {
        if (text[at] == kEscape && at + 1 < text.size())
            ++at;
        if (out != nullptr)
            *out += text[at];
    }
}

std::u16string ReadEscaped(std::u16string_view text, size_t& at, char16_t stop)
{
    std::u16string out;
    ReadEscapedInto(text, at, stop, &out);
    return out;
}

// A decimal number of the formats; -1 for anything else.
int ReadCount(std::u16string_view s)
{
    bool ok = false;
    const int n = zelvo::ReadNumber(s, ok);
    return ok ? n : -1;
}

// Every well-formed entry of a change list in order, read into one change that is handed to
// Each (its strings keep their buffers from entry to entry); stops when Each answers false.
template <class Each> void ForEachReplaceChange(std::u16string_view Changes, Each each)
{
    zelvo::ReplaceChange change;
    size_t at = 0;
    while (at < Changes.size()) {
        ReadEscapedInto(Changes, at, u'\x0004', &change.Old);
        ++at;
        ReadEscapedInto(Changes, at, u'\x0004', &change.New);
        ++at;
        const size_t sep = Changes.find(u'\x0004', std::min(at, Changes.size()));
        const size_t end = Changes.find(u'\x0001', std::min(at, Changes.size()));
        if (sep == std::u16string_view::npos || end == std::u16string_view::npos || sep > end)
            return;
        change.Before = ReadCount(Changes.substr(at, sep - at));
        change.After = ReadCount(Changes.substr(sep + 1, end - sep - 1));
        at = end + 1;
        if (change.Before >= 1 && change.After >= 1 && !each(change))
            return;
    }
}

// The text on one side of a rewrite made from the text on the other, one change at a time.
class ChangeApplier {
public:
    ChangeApplier(const std::u16string& From, bool bAfter, std::u16string& Result)
        : from_(From), after_(bAfter), result_(Result)
    {
        // One allocation for the usual case: the other side is rarely much longer.
        result_.clear();
        result_.reserve(From.size() + From.size() / 4 + 16);
    }
    bool Put(const zelvo::ReplaceChange& c)
    {
        const std::u16string& gone = after_ ? c.Old : c.New;
        const std::u16string& put = after_ ? c.New : c.Old;
        const size_t at = static_cast<size_t>((after_ ? c.Before : c.After) - 1);
        if (at < read_ || at > from_.size() || from_.compare(at, gone.size(), gone) != 0)
            return false;
        result_.append(from_, read_, at - read_);
        result_ += put;
        read_ = at + gone.size();
        return true;
    }
    void Finish() { result_.append(from_, read_, std::u16string::npos); }

private:
    const std::u16string& from_;
    bool after_;
    std::u16string& result_;
    size_t read_ = 0;
};

zelvo::LineCommandUndoHost& LinesOf(zelvo::UndoHost* memo)
{
    auto* host = dynamic_cast<zelvo::LineCommandUndoHost*>(memo);
    if (host == nullptr)
        throw std::logic_error("the editor cannot replay a replace-all");
    return *host;
}

zelvo::LineCommandRunner& CommandsOf(zelvo::UndoHost* memo)
{
    zelvo::LineCommandRunner* commands = LinesOf(memo).LineCommands();
    if (commands == nullptr)
        throw std::logic_error("the editor has no line commands to run again");
    return *commands;
}

// Texts (views of a text that lives until they are in, not longer) made views of one text of
// their own, lent to the editor when they are many lines, whose rows borrow them there. A text
// longer than a row borrows stays where it is, to be copied into its row; few texts are all
// left so.
void LendPieces(zelvo::LineCommandUndoHost& Lines, std::vector<std::u16string_view>& Texts)
{
    if (Texts.size() < static_cast<size_t>(TQXMemoStrings::kLendLinesFrom))
        return;
    auto lent = [](std::u16string_view text) { return text.size() <= zelvo::WideText::kMaxBorrowed; };
    size_t chars = 0;
    for (const std::u16string_view text : Texts)
        chars += lent(text) ? text.size() : 0;
    auto held = std::make_shared<std::u16string>();
    held->reserve(chars);
    for (std::u16string_view& text : Texts) {
        if (!lent(text))
            continue;
        const size_t at = held->size();
        held->append(text);
        text = std::u16string_view(*held).substr(at, text.size());
    }
    Lines.LendText(std::move(held));
}

// A run of standing lines (First, Count of them) that becomes the texts From .. To - 1 of a
// list of views.
struct PlannedRun {
    int First = 0, Count = 0;
    std::size_t From = 0, To = 0;
};

// The runs that make the standing lines those of Now in one pass over the rows, read before any
// line is put: each line that stays heads a run with the lines taken out after it (Gone, as they
// stand), its text in Now and the lines put in after it (In, as numbered in Now), so that it
// keeps its row, its bookmark and its folds; a line that only differs is a run of its own.
// Views gets the runs' texts, in order. False where lines go or come before the first line that
// stays, or the lines do not add up to Now's: the lines are put one set after the other then.
bool PlanLineRuns(zelvo::LineRewrite& Rewrite, const std::u16string& Now, const std::vector<int>& Gone,
                  const std::vector<int>& In, zelvo::ReplayProgress& Progress, std::vector<PlannedRun>& Runs,
                  std::vector<std::u16string_view>& Views)
{
    const int count = Rewrite.Count();
    if ((!Gone.empty() && Gone.front() == 0) || (!In.empty() && In.front() == 0))
        return false;
    size_t from = 0, g = 0, n = 0;
    // Now's next line, from where the one before ended.
    auto take = [&] {
        const size_t to = zelvo::FindLineBreak(Now, from, false);
        const std::u16string_view text(Now.data() + from, to - from);
        from = to + 1;
        return text;
    };
    std::u16string scratch;
    int i = 0, j = 0;
    for (; i < count && from <= Now.size(); ++j) {
        // Reading is half the work: the runs put are the other half.
        Progress.At(i / 2);
        const size_t at = Views.size();
        Views.push_back(take());
        int span = 1;
        for (; g < Gone.size() && Gone[g] == i + span; ++g)
            ++span;
        for (; n < In.size() && In[n] == j + 1 && from <= Now.size(); ++n, ++j)
            Views.push_back(take());
        if (span > 1 || Views.size() > at + 1 || Rewrite.View(i, scratch) != Views[at])
            Runs.push_back({i, span, at, Views.size()});
        else
            Views.pop_back();
        i += span;
    }
    return i == count && from == Now.size() + 1 && g == Gone.size() && n == In.size();
}

} // namespace

namespace zelvo {

void AppendRewriteEntry(std::u16string& Entries, int Line, std::u16string_view Text)
{
    // Written in one piece: a whole-document rewrite appends one entry for each of a million
    // lines.
    char number[16];
    const char* end = std::to_chars(number, number + sizeof number, Line).ptr;
    const auto digits = static_cast<size_t>(end - number);
    if (AnyNeedsEscape(Text)) {
        Entries.append(static_cast<const char*>(number), end);
        Entries += u':';
        AppendEscaped(Entries, Text);
        Entries += u'|';
        return;
    }
    const size_t at = Entries.size();
    Entries.resize(at + digits + Text.size() + 2);
    char16_t* out = Entries.data() + at;
    out = std::copy(static_cast<const char*>(number), end, out);
    *out++ = u':';
    out = std::copy(Text.begin(), Text.end(), out);
    *out = u'|';
}

void ForEachRewriteEntry(std::u16string_view Entries, char16_t End, bool bTexts,
                         const std::function<void(int Line, const std::u16string& Text)>& Each)
{
    // One string for every text: a record of a million lines is read without a heap block
    // per line, and a step that needs only the numbers skips the texts.
    std::u16string text;
    size_t at = 0;
    while (at < Entries.size() && Entries[at] != End) {
        bool number = at < Entries.size() && Entries[at] >= u'0' && Entries[at] <= u'9';
        long long line = 0;
        for (; at < Entries.size() && Entries[at] >= u'0' && Entries[at] <= u'9'; ++at)
            line = std::min<long long>(line * 10 + (Entries[at] - u'0'), 1LL << 31);
        if (at >= Entries.size() || Entries[at] != u':')
            number = false;
        else
            ++at;
        ReadEscapedInto(Entries, at, u'|', bTexts ? &text : nullptr);
        ++at; // the "|"
        if (number && line < (1LL << 31))
            Each(static_cast<int>(line), text);
    }
}

std::vector<RewriteEntry> ReadRewriteEntries(std::u16string_view Entries, char16_t End)
{
    // Sized once, by the entries' ends (an escaped "|" counts too): a record of a million
    // lines grown by doubling moved its entries twenty times.
    std::vector<RewriteEntry> out;
    out.reserve(static_cast<size_t>(std::count(Entries.begin(), Entries.end(), u'|')));
    ForEachRewriteEntry(Entries, End, true, [&out](int Line, const std::u16string& Text) {
        out.push_back({Line, Text});
    });
    return out;
}

void AppendReplaceChange(std::u16string& Changes, const ReplaceChange& Change)
{
    AppendReplaceChange(Changes, Change.Old, Change.New, Change.Before, Change.After);
}

void AppendReplaceChange(std::u16string& Changes, std::u16string_view Old, std::u16string_view New,
                         long long Before, long long After)
{
    // Written in place: a replace all appends one entry per replacement, millions of them.
    auto number = [&Changes](long long value) {
        char16_t digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        } while (value > 0 && n < 24);
        while (n > 0)
            Changes += digits[--n];
    };
    AppendEscaped(Changes, Old);
    Changes += u'\x0004';
    AppendEscaped(Changes, New);
    Changes += u'\x0004';
    number(Before);
    Changes += u'\x0004';
    number(After);
    Changes += u'\x0001';
}

std::vector<ReplaceChange> ReadReplaceChanges(std::u16string_view Changes)
{
    std::vector<ReplaceChange> out;
    ForEachReplaceChange(Changes, [&out](const ReplaceChange& change) {
        out.push_back(change);
        return true;
    });
    return out;
}

bool ApplyReplaceChanges(const std::u16string& From, const std::vector<ReplaceChange>& Changes, bool bAfter,
                         std::u16string& Result)
{
    ChangeApplier apply(From, bAfter, Result);
    for (const ReplaceChange& c : Changes)
        if (!apply.Put(c))
            return false;
    apply.Finish();
    return true;
}

bool ApplyReplaceChanges(const std::u16string& From, std::u16string_view Changes, bool bAfter,
                         std::u16string& Result)
{
    ChangeApplier apply(From, bAfter, Result);
    bool fits = true;
    ForEachReplaceChange(Changes, [&](const ReplaceChange& c) { return fits = apply.Put(c); });
    if (fits)
        apply.Finish();
    return fits;
}

namespace {

// The numbers, a run of three or more that follow one another written as "first:last|".
std::u16string WriteSlotNumbers(const std::vector<int>& Numbers)
{
    std::u16string out;
    for (size_t k = 0; k < Numbers.size();) {
        size_t end = k + 1;
        while (end < Numbers.size() && Numbers[end] == Numbers[end - 1] + 1)
            ++end;
        if (end - k >= 3) {
            out += WDecimal(Numbers[k]) + u":" + WDecimal(Numbers[end - 1]) + u"|";
            k = end;
        } else {
            out += WDecimal(Numbers[k++]) + u"|";
        }
    }
    return out;
}

} // namespace

std::u16string WriteLineSlots(const std::vector<int>& Removed, const std::vector<int>& Inserted)
{
    std::u16string out;
    if (!Removed.empty())
        out += u"-" + WriteSlotNumbers(Removed);
    if (!Inserted.empty())
        out += u"+" + WriteSlotNumbers(Inserted);
    return out;
}

void ReadLineSlots(std::u16string_view Text, std::vector<int>& Removed, std::vector<int>& Inserted)
{
    Removed.clear();
    Inserted.clear();
    std::vector<int>* side = nullptr;
    // Read as written: a number, or a run "first:last", each ended by "|"; what is neither
    // is passed over.
    long long first = -1, number = -1;
    for (const char16_t c : Text) {
        if (c == u'-' || c == u'+') {
            side = c == u'-' ? &Removed : &Inserted;
            first = number = -1;
        } else if (c >= u'0' && c <= u'9') {
            number = std::min<long long>((number < 0 ? 0 : number * 10) + (c - u'0'), INT_MAX);
        } else if (c == u':') {
            first = number;
            number = -1;
        } else if (c == u'|') {
            if (side && number >= 0) {
                for (long long n = first >= 0 ? first : number; n <= number; ++n)
                    side->push_back(static_cast<int>(n));
            }
            first = number = -1;
        } else {
            first = number = -1;
        }
    }
}

std::u16string WriteMatchList(const std::u16string& Replacement, const std::vector<MatchEntry>& Matches)
{
    std::u16string out;
    AppendEscaped(out, Replacement);
    out += kRewriteMatchList;
    for (const MatchEntry& m : Matches) {
        out += WDecimal(m.Line) + u"|" + WDecimal(m.Column) + u'\x0002';
        AppendEscaped(out, m.Matched);
        out += u'\x0002';
    }
    return out;
}

bool ReadMatchList(std::u16string_view Text, std::u16string& Replacement, std::vector<MatchEntry>& Matches)
{
    Matches.clear();
    size_t at = 0;
    Replacement = ReadEscaped(Text, at, kRewriteMatchList);
    if (at >= Text.size())
        return false;
    ++at;
    while (at < Text.size()) {
        const size_t bar = Text.find(u'|', at);
        const size_t sep = Text.find(u'\x0002', at);
        if (sep == std::u16string_view::npos)
            break;
        MatchEntry m;
        size_t from = sep + 1;
        m.Matched = ReadEscaped(Text, from, u'\x0002');
        const bool valid = bar != std::u16string_view::npos && bar < sep;
        if (valid) {
            m.Line = ReadCount(Text.substr(at, bar - at));
            m.Column = ReadCount(Text.substr(bar + 1, sep - bar - 1));
        }
        at = from + 1;
        // An entry without a line, or with a bad line or column, is passed over.
        if (valid && m.Line >= 0 && m.Column >= 1)
            Matches.push_back(std::move(m));
    }
    return true;
}

std::u16string ConvertLineTabs(char16_t Kind, const std::u16string& Line, int TabSize, bool& Changed)
{
    Changed = false;
    if (Kind == kRewriteTabsToSpaces)
        return TQXUniUtils::WConvertTabToSpace(Line, TabSize, Changed, u' ');
    if (Kind == kRewriteSpacesToTabs || Kind == kRewriteLeadingSpacesToTabs)
        return TQXUniUtils::WConvertSpaceToTab(Line, TabSize, Kind == kRewriteLeadingSpacesToTabs, Changed);
    return Line;
}

} // namespace zelvo

const TUndoClass TReplaceAllUndo::ClassInfo{"TReplaceAllUndo", "TUndo", u"016",
                                            [] { return std::unique_ptr<TUndo>(new TReplaceAllUndo); }};

void TReplaceAllUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TReplaceAllUndo*>(&AItem)) {
        FTabSize = item->FTabSize;
        FHeldLines = item->FHeldLines;
        FLinesInPlace = item->FLinesInPlace;
        FChangedLinesArray = item->FChangedLinesArray;
        FSavedChangedLinesArray = item->FSavedChangedLinesArray;
        FLineCount = item->FLineCount;
        FStartLine = item->FStartLine;
        FEndLine = item->FEndLine;
        FIncrement = item->FIncrement;
        FSkipBlankLines = item->FSkipBlankLines;
        FTrimEnd = item->FTrimEnd;
        FTrimStart = item->FTrimStart;
        FNonBlankStart = item->FNonBlankStart;
    }
}

void TReplaceAllUndo::SetChangedLineCount(int Count)
{
    FLineCount = std::max(Count, 0);
    FChangedLinesArray.assign(static_cast<size_t>(FLineCount), 0);
    FSavedChangedLinesArray.assign(static_cast<size_t>(FLineCount), false);
}

void TReplaceAllUndo::SetChangedLine(int Index, bool bSaved, int nChangeValue)
{
    if (Index < 0 || Index >= FLineCount)
        return;
    FChangedLinesArray[static_cast<size_t>(Index)] = nChangeValue;
    FSavedChangedLinesArray[static_cast<size_t>(Index)] = bSaved;
}

std::u16string_view TReplaceAllUndo::EntryText(char16_t& End) const
{
    const char16_t kind = Kind();
    End = kind == zelvo::kRewriteTrailingWhiteSpace ? kind : zelvo::kRewriteEntriesEnd;
    if (kind == zelvo::kRewriteTrailingWhiteSpace)
        return std::u16string_view(FUndoText).substr(1);
    if (KeepsOldLines(kind))
        return FZipText;
    return {};
}

std::vector<zelvo::RewriteEntry> TReplaceAllUndo::Entries() const
{
    char16_t end = 0;
    std::vector<zelvo::RewriteEntry> entries = zelvo::ReadRewriteEntries(EntryText(end), end);
    if (HoldsOldLines()) {
        size_t k = 0;
        FHeldLines->ForEach([&](std::u16string_view line) {
            if (k < entries.size())
                entries[k++].Text = line;
        });
    }
    return entries;
}

bool TReplaceAllUndo::HoldsOldLines() const
{
    return FHeldLines != nullptr && IsConvertingKind(Kind());
}

void TReplaceAllUndo::Undo()
{
    Step(true, [this] { RunPerformUndo(); });
}

void TReplaceAllUndo::Redo()
{
    Step(false, [this] { RunPerformRedo(); });
}

void TReplaceAllUndo::ApplyWholeDocument(const std::u16string& Text)
{
    Step(false, [this, &Text] { PutWholeDocument(Text, false); });
}

void TReplaceAllUndo::SetWholeDocument(std::u16string Changes, const std::vector<int>& Removed,
                                       const std::vector<int>& Inserted,
                                       const std::vector<zelvo::LineMarks>& Marks)
{
    FZipText = std::move(Changes);
    FUndoText = std::u16string(1, zelvo::kRewriteWholeDocument) + zelvo::WriteLineSlots(Removed, Inserted) +
                zelvo::kRewriteWholeDocument;
    // The marks to put on the new lines; the step keeps the old ones in their place.
    KeepLineMarks(Marks);
}

void TReplaceAllUndo::ApplyLines(std::shared_ptr<const std::u16string> Text, std::vector<int> Lines,
                                 std::vector<std::u16string_view> Texts)
{
    Step(false, [&] { PutLines(std::move(Text), std::move(Lines), std::move(Texts)); });
}

// The caret keeps its row and its visual column; the lines change under it.
void TReplaceAllUndo::Step(bool /*bUndo*/, const std::function<void()>& Replay)
{
    zelvo::UndoHost* memo = FMasterMemo;
    if (memo == nullptr || !memo->IsQXMemo())
        return;
    ReplaceAllUndoHost& host = HostOf(memo);
    const int row = memo->CurY();
    const int visual = host.FromRealCursorPos(row, memo->CurX());
    {
        const bool columnMode = memo->ColumnModeFlag();
        memo->SetColumnModeFlag(FColumn);
        struct Back {
            zelvo::UndoHost* memo;
            bool columnMode;
            ~Back() { memo->SetColumnMode(columnMode); }
        } back{memo, columnMode};
        Replay();
    }
    const int y = std::clamp(row, 0, std::max(memo->RowCount() - 1, 0));
    memo->SetTextCursor(host.ToRealColumn(y, visual), y, false);
    memo->ClearSelection(true);
}

void TReplaceAllUndo::PerformUndo()
{
    if (FLinesInPlace) {
        ReplayLinesInPlace(true);
        return;
    }
    const char16_t kind = Kind();
    if (ReplayTextForms(true))
        return;
    if (HoldsOldLines()) {
        // The old lines go back as views of where they are held: rows whose chars lay in the
        // text blocks borrow them there again, with no copy.
        std::vector<zelvo::HeldPiece> old;
        old.reserve(FHeldLines->Count());
        FHeldLines->ForEachPiece([&old](const zelvo::HeldPiece& line) { old.push_back(line); });
        // The entries ascend: those past the document's end, which ForEachEntry passes over,
        // are the last ones.
        size_t k = 0;
        ForEachEntry(false, [&](ReplaceAllUndoHost& host, int Line, const std::u16string&) {
            if (k < old.size())
                host.PutHeldLine(Line, old[k++]);
        });
        return;
    }
    ForEachEntry(true, [kind](ReplaceAllUndoHost& host, int Line, const std::u16string& Text) {
        if (kind == zelvo::kRewriteTrailingWhiteSpace)
            host.AppendToLogicalLine(Line, Text);
        else
            host.PutLogicalLine(Line, Text);
    });
}

void TReplaceAllUndo::PerformRedo()
{
    if (FLinesInPlace) {
        ReplayLinesInPlace(false);
        return;
    }
    const char16_t kind = Kind();
    if (ReplayTextForms(false))
        return;
    if (kind == zelvo::kRewriteRemoveCharacters) {
        if (FUndoText.size() > 1)
            CommandsOf(FMasterMemo).RemoveCharactersFromText(FUndoText.substr(1));
        return;
    }
    if (kind == zelvo::kRewriteZeroWidthSpaces) {
        CommandsOf(FMasterMemo).RemoveZeroWidthSpaces();
        return;
    }
    if (kind == zelvo::kRewriteInsertText) {
        // The lines themselves: a selection cannot take in an empty last line that a column
        // block took in.
        const int count = std::max(HostOf(FMasterMemo).LogicalLineCount(), 1);
        const int last = std::clamp(FEndLine, 0, count - 1);
        CommandsOf(FMasterMemo)
            .InsertTextOnLines(FStartString, FEndString, FNonBlankStart, FTrimStart, FTrimEnd,
                               FSkipBlankLines, FIncrement, std::clamp(FStartLine, 0, last), last);
        return;
    }
    // The lines are converted again from what they are now: the old texts are not read.
    ForEachEntry(false, [this, kind](ReplaceAllUndoHost& host, int Line, const std::u16string&) {
        if (kind == zelvo::kRewriteTrailingWhiteSpace) {
            host.TrimLogicalLine(Line);
            return;
        }
        bool changed = false;
        const std::u16string text =
            zelvo::ConvertLineTabs(kind, host.LogicalLineText(Line), FTabSize, changed);
        if (changed)
            host.PutLogicalLine(Line, text);
    });
}

void TReplaceAllUndo::ForEachEntry(
    bool bTexts,
    const std::function<void(ReplaceAllUndoHost& Host, int Line, const std::u16string& Text)>& Each)
{
    ReplaceAllUndoHost& host = HostOf(FMasterMemo);
    char16_t endMark = 0;
    const std::u16string_view entries = EntryText(endMark);
    host.BeginLineRewrite();
    struct End {
        ReplaceAllUndoHost& host;
        ~End() { host.EndLineRewrite(); }
    } end{host};
    // Lines past the document's end (it got shorter since) are left alone.
    const int lines = host.LogicalLineCount();
    zelvo::ForEachRewriteEntry(entries, endMark, bTexts, [&](int Line, const std::u16string& Text) {
        if (Line < lines)
            Each(host, Line, Text);
    });
}

bool TReplaceAllUndo::ReplayTextForms(bool bUndo)
{
    if (Kind() == zelvo::kRewriteWholeDocument)
        ReplayWholeDocument(bUndo);
    else if (IsMatchList(Kind()))
        ReplayMatchList(bUndo);
    else
        return false;
    return true;
}

// The text is rebuilt from the change list; the lines the rewrite removed or inserted are
// removed or inserted first, so that every other line keeps its row and with it its bookmark,
// and the change marks the lines had on the other side of the rewrite are put back.
void TReplaceAllUndo::ReplayWholeDocument(bool bUndo)
{
    if (FUndoText.size() < 2 || FUndoText.find(zelvo::kRewriteWholeDocument, 1) == std::u16string::npos)
        return;
    // The bar shows from the start: the whole text is copied and rebuilt before a line is put.
    zelvo::ReplayProgress progress(FMasterMemo, HostOf(FMasterMemo).LogicalLineCount());
    std::u16string now;
    // The list is read and applied in one pass: millions of replacements, each read into the
    // same two strings.
    if (!zelvo::ApplyReplaceChanges(LinesOf(FMasterMemo).DocumentTextLF(), std::u16string_view(FZipText),
                                    !bUndo, now))
        return;
    PutWholeDocument(now, bUndo, &progress);
}

void TReplaceAllUndo::PutWholeDocument(const std::u16string& Now, bool bUndo, zelvo::ReplayProgress* Progress)
{
    const size_t second =
        FUndoText.size() < 2 ? std::u16string::npos : FUndoText.find(zelvo::kRewriteWholeDocument, 1);
    if (second == std::u16string::npos)
        return;
    zelvo::LineCommandUndoHost& lines = LinesOf(FMasterMemo);
    zelvo::LineRewrite rewrite(FMasterMemo);
    const std::vector<zelvo::LineMarks> before = lines.DocumentLineMarks();

    // Slots out are numbered in the text as it is, slots in as in the text it becomes.
    std::vector<int> removed, inserted;
    zelvo::ReadLineSlots(std::u16string_view(FUndoText).substr(1, second - 1), removed, inserted);
    const std::vector<int>& out = bUndo ? inserted : removed;
    const std::vector<int>& in = bUndo ? removed : inserted;
    std::vector<int> gone;
    {
        const int standing = rewrite.Count();
        for (const int n : out)
            if (n >= 0 && n < standing)
                gone.push_back(n);
        std::sort(gone.begin(), gone.end());
        gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
        gone.resize(std::min(gone.size(), static_cast<size_t>(std::max(standing - 1, 0))));
    }
    // The lines out, in and changed go as runs in one pass over the rows, however many lines
    // a replace joined or split; their texts as views of one text holding them all, lent to
    // the editor when they are many, whose rows then borrow them where they stand. Neither a
    // heap string nor a list per line is kept, nor the whole of Now.
    std::optional<zelvo::ReplayProgress> own;
    if (!Progress)
        Progress = &own.emplace(FMasterMemo, rewrite.Count());
    std::vector<PlannedRun> planned;
    std::vector<std::u16string_view> texts;
    if (PlanLineRuns(rewrite, Now, gone, in, *Progress, planned, texts)) {
        LendPieces(lines, texts);
        std::vector<zelvo::LineRun> runs;
        runs.reserve(planned.size());
        for (const PlannedRun& p : planned) {
            zelvo::LineRun& run = runs.emplace_back();
            run.First = p.First;
            run.Count = p.Count;
            run.Views = std::span<const std::u16string_view>(texts).subspan(p.From, p.To - p.From);
        }
        if (!runs.empty())
            lines.ReplaceLineRuns(runs);
    } else {
        PutLineSetsApart(Now, gone, in, *Progress);
    }

    std::vector<zelvo::LineMarks> stored;
    stored.reserve(static_cast<size_t>(FLineCount));
    for (int i = 0; i < FLineCount; ++i)
        stored.push_back(
            {FChangedLinesArray[static_cast<size_t>(i)], FSavedChangedLinesArray[static_cast<size_t>(i)]});
    lines.SetDocumentLineMarks(stored);
    KeepLineMarks(before);
}

// The lines out, then the lines in, each set in one pass over the rows, then each line that
// differs put on its own: for the steps whose lines cannot go as runs.
void TReplaceAllUndo::PutLineSetsApart(const std::u16string& Now, const std::vector<int>& Gone,
                                       const std::vector<int>& In, zelvo::ReplayProgress& Progress)
{
    zelvo::LineCommandUndoHost& lines = LinesOf(FMasterMemo);
    zelvo::LineRewrite rewrite(FMasterMemo);
    // Each set in one pass over the rows, however many lines a replace joined or split: the
    // lines out as they stand (the text keeps one line at least), then the lines in where
    // their numbers put them, with their texts in Now (none to put again below).
    if (!Gone.empty())
        lines.ReplaceLineRuns(zelvo::RunsOfLines(Gone));
    // Where the line after the one at From starts in Now (past its end after the last line).
    auto next = [&Now](size_t From) { return zelvo::FindLineBreak(Now, From, false) + 1; };
    // The lines in, then the lines that differ, go in as views: of one text holding them all,
    // lent to the editor when they are many, whose rows then borrow them where they stand.
    // Neither a heap string per line nor the whole of Now is kept.
    std::vector<std::u16string_view> texts;
    texts.reserve(In.size());
    {
        size_t start = 0;
        int line = 0;
        for (const int n : In) {
            for (; line < n && start <= Now.size(); ++line)
                start = next(start);
            if (line == n && start <= Now.size())
                texts.push_back(std::u16string_view(Now).substr(start, next(start) - 1 - start));
            else
                texts.emplace_back();
        }
    }
    LendPieces(lines, texts);
    zelvo::PutNumberedPiecesBack(lines, rewrite, In, texts);

    // Counted once: under wrap the count walks the rows, and a line put changes none.
    const int count = rewrite.Count();
    // Read before any is put: a line put anew changes no other line.
    std::vector<int> differing;
    texts.clear();
    std::u16string scratch;
    size_t from = 0;
    int i = 0;
    for (; i < count && from <= Now.size(); ++i) {
        Progress.At(i / 2);
        const size_t to = next(from) - 1;
        const std::u16string_view text(Now.data() + from, to - from);
        if (rewrite.View(i, scratch) != text) {
            differing.push_back(i);
            texts.push_back(text);
        }
        from = to + 1;
    }
    // Lines as many as Now has: each line that differs is put.
    if (i == count && from == Now.size() + 1) {
        LendPieces(lines, texts);
        for (size_t k = 0; k < differing.size(); ++k) {
            Progress.At((count + differing[k]) / 2);
            rewrite.PutPiece(differing[k], texts[k]);
        }
    } else {
        lines.SetDocumentTextLF(Now);
    }
}

void TReplaceAllUndo::KeepLineMarks(const std::vector<zelvo::LineMarks>& Marks)
{
    SetChangedLineCount(static_cast<int>(Marks.size()));
    for (size_t i = 0; i < Marks.size(); ++i)
        SetChangedLine(static_cast<int>(i), Marks[i].ChangeSaved, Marks[i].ChangeHistory);
}

namespace zelvo {

struct LinesRewrittenInPlace {
    std::vector<int> Lines; // ascending
    // The new lines one after the other, which the rows borrow, and line k's text in it.
    std::shared_ptr<const std::u16string> Made;
    std::vector<std::u16string_view> Texts;
    // The old lines where they lie (a loaded line's one byte a char), or all of them copied
    // when one was too long to hold.
    HeldLines Old;
    std::vector<std::u16string> OldCopies;
    // The marks of the lines before the replace and after it.
    std::vector<LineMarks> MarksBefore, MarksAfter;
};

} // namespace zelvo

namespace {

// The old lines put back where they stood (lines outside the document passed over).
void PutOldLines(zelvo::UndoHost* Memo, zelvo::LineRewrite& Rewrite, const zelvo::LinesRewrittenInPlace& Kept)
{
    const int count = Rewrite.Count();
    zelvo::ReplayProgress progress(Memo, static_cast<std::ptrdiff_t>(Kept.Lines.size()));
    std::size_t k = 0;
    Kept.Old.ForEachPiece([&](const zelvo::HeldPiece& piece) {
        if (Kept.Lines[k] >= 0 && Kept.Lines[k] < count)
            Rewrite.Host().PutHeldLine(Kept.Lines[k], piece);
        progress.At(static_cast<std::ptrdiff_t>(++k));
    });
    for (k = 0; k < Kept.OldCopies.size(); ++k) {
        if (Kept.Lines[k] >= 0 && Kept.Lines[k] < count)
            Rewrite.Put(Kept.Lines[k], Kept.OldCopies[k]);
        progress.At(static_cast<std::ptrdiff_t>(k + 1));
    }
}

} // namespace

// Each line put marks itself changed once more, as the whole document's step marks the lines
// its replacements wrote.
void TReplaceAllUndo::PutLines(std::shared_ptr<const std::u16string> Text, std::vector<int> Lines,
                               std::vector<std::u16string_view> Texts)
{
    zelvo::LineCommandUndoHost& lines = LinesOf(FMasterMemo);
    zelvo::LineRewrite rewrite(FMasterMemo);
    // Counted once: a replace by lines makes no line come or go, and under wrap the count
    // walks the rows.
    const int count = rewrite.Count();
    if (!Lines.empty() && (Lines.front() < 0 || Lines.back() >= count))
        throw std::out_of_range("a replaced line past the document's end");
    auto kept = std::make_shared<zelvo::LinesRewrittenInPlace>();
    kept->Lines = std::move(Lines);
    kept->Made = std::move(Text);
    kept->Texts = std::move(Texts);
    // What each line held, for the undo and should a put fail: its chars where they stay in
    // the text blocks (a loaded line's, one byte a char where it was loaded so), copied only
    // where its row owned them; all copied when one is too long to hold.
    if (!rewrite.Host().HoldLogicalLines(kept->Lines, kept->Old)) {
        kept->Old = zelvo::HeldLines();
        kept->OldCopies.reserve(kept->Lines.size());
        for (const int line : kept->Lines)
            kept->OldCopies.push_back(rewrite.Text(line));
    }
    kept->MarksBefore = lines.LineMarksOf(kept->Lines);
    // The new lines lie one after the other in Made: the rows borrow them there, with no text
    // of their own for each of a million lines.
    try {
        zelvo::PutLinesMadeIn(lines, kept->Made, kept->Lines, kept->Texts);
        kept->MarksAfter = lines.LineMarksOf(kept->Lines);
    } catch (...) {
        PutOldLines(FMasterMemo, rewrite, *kept);
        lines.SetLineMarksOf(kept->Lines, kept->MarksBefore);
        throw;
    }
    FLinesInPlace = std::move(kept);
}

void TReplaceAllUndo::ReplayLinesInPlace(bool bUndo)
{
    const zelvo::LinesRewrittenInPlace& kept = *FLinesInPlace;
    zelvo::LineCommandUndoHost& lines = LinesOf(FMasterMemo);
    zelvo::LineRewrite rewrite(FMasterMemo);
    if (bUndo)
        PutOldLines(FMasterMemo, rewrite, kept);
    else
        zelvo::PutLinesMadeIn(lines, kept.Made, kept.Lines, kept.Texts);
    lines.SetLineMarksOf(kept.Lines, bUndo ? kept.MarksBefore : kept.MarksAfter);
}

// Redo replaces each match again, shifted by what the replacements before it on its line
// changed; undo goes through the matches in the same order, each before those after it.
void TReplaceAllUndo::ReplayMatchList(bool bUndo)
{
    std::u16string replacement;
    std::vector<zelvo::MatchEntry> matches;
    if (!zelvo::ReadMatchList(FUndoText, replacement, matches))
        return;
    zelvo::LineRewrite rewrite(FMasterMemo);
    int shift = 0;
    int previous = -1;
    for (const zelvo::MatchEntry& m : matches) {
        if (m.Line != previous)
            shift = 0;
        previous = m.Line;
        if (!rewrite.Exists(m.Line))
            continue;
        const std::u16string& gone = bUndo ? replacement : m.Matched;
        const std::u16string& put = bUndo ? m.Matched : replacement;
        const size_t at = static_cast<size_t>(std::max(m.Column - 1 + (bUndo ? 0 : shift), 0));
        std::u16string text = rewrite.Text(m.Line);
        if (at > text.size() || text.compare(at, gone.size(), gone) != 0)
            continue; // the line no longer holds what the record names: left as it is
        text.replace(at, gone.size(), put);
        rewrite.Put(m.Line, text);
        shift += static_cast<int>(replacement.size()) - static_cast<int>(m.Matched.size());
    }
}
