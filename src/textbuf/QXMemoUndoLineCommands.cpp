#include "textbuf/QXMemoUndoLineCommands.h"

#include "textbuf/HeldLines.h"
#include "textbuf/LineBreaks.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <charconv>
#include <array>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

using zelvo::LineRewrite;
using zelvo::NumberedLine;
using zelvo::ReadNumber;

namespace {

zelvo::BlockUndoHost& BlockOf(zelvo::UndoHost* memo)
{
    auto* host = dynamic_cast<zelvo::BlockUndoHost*>(memo);
    if (host == nullptr)
        throw std::logic_error("the editor cannot select lines for a line command");
    return *host;
}

int LineLength(zelvo::UndoHost* memo, int line)
{
    auto& host = zelvo::LineRewriteHostOf(memo);
    if (line < 0 || line >= host.LogicalLineCount())
        return 0;
    return static_cast<int>(host.LogicalLineText(line).size());
}

// The column mode the command ran in, for the length of a replay.
class ColumnModeScope {
public:
    ColumnModeScope(zelvo::UndoHost& memo, bool value) : memo_(memo), old_(memo.ColumnModeFlag())
    {
        memo_.SetColumnMode(value);
    }
    ~ColumnModeScope() { memo_.SetColumnMode(old_); }
    ColumnModeScope(const ColumnModeScope&) = delete;
    ColumnModeScope& operator=(const ColumnModeScope&) = delete;

private:
    zelvo::UndoHost& memo_;
    bool old_;
};

// The lines numbered as they stand taken out in one pass (each once, a number past the text
// passed over), the line in front of each marked changed. When every line goes the first
// stays, emptied: bare with bEmptied, else with its marks.
void RemoveLines(zelvo::LineCommandUndoHost& lines, LineRewrite& rewrite,
                 const std::vector<NumberedLine>& removed, bool bEmptied = false)
{
    const int standing = rewrite.Count();
    std::vector<int> gone;
    for (const NumberedLine& e : removed)
        if (e.Line >= 0 && e.Line < standing)
            gone.push_back(e.Line);
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    if (gone.empty())
        return;
    std::vector<int> before;
    for (const int line : gone)
        if (line > 0)
            before.push_back(line - 1);
    lines.MarkLogicalLines(std::move(before));
    const bool all = static_cast<int>(gone.size()) == standing;
    if (all)
        gone.erase(gone.begin());
    if (!gone.empty())
        lines.ReplaceLineRuns(zelvo::RunsOfLines(std::move(gone)));
    if (!all)
        return;
    if (bEmptied)
        lines.ArrangeLines(0, 1, {zelvo::LineSource{-1, u"", std::nullopt}});
    else
        lines.DeleteLogicalLine(0);
}

// A sort record's lines as the order it put in: place i of the block took the line at
// First + Order[i]. Nothing where a line is named twice or out of the Count lines of the
// block (the record's own lines unless given).
std::optional<std::vector<int>> SortOrderOf(const std::vector<int>& Lines, int First, int Count = -1)
{
    const int n = Count < 0 ? static_cast<int>(Lines.size()) : Count;
    std::vector<int> order(Lines.size());
    std::vector<bool> used(static_cast<size_t>(std::max(n, 0)), false);
    for (size_t i = 0; i < Lines.size(); ++i) {
        const int at = Lines[i] - First;
        if (at < 0 || at >= n || used[static_cast<size_t>(at)])
            return std::nullopt;
        used[static_cast<size_t>(at)] = true;
        order[i] = at;
    }
    return order;
}

} // namespace

const TUndoClass TMoveLinesUpUndo::ClassInfo{"TMoveLinesUpUndo", "TSelUndo", u"026",
                                             &MakeUndoRecord<TMoveLinesUpUndo>};
const TUndoClass TMoveLinesDownUndo::ClassInfo{"TMoveLinesDownUndo", "TSelUndo", u"025",
                                               &MakeUndoRecord<TMoveLinesDownUndo>};
const TUndoClass TSplitLinesUndo::ClassInfo{"TSplitLinesUndo", "TSelUndo", u"029",
                                            &MakeUndoRecord<TSplitLinesUndo>};
const TUndoClass TJoinLinesUndo::ClassInfo{"TJoinLinesUndo", "TSelUndo", u"024",
                                           &MakeUndoRecord<TJoinLinesUndo>};
const TUndoClass TDuplicateLinesExUndo::ClassInfo{"TDuplicateLinesExUndo", "TSelUndo", u"007",
                                                  &MakeUndoRecord<TDuplicateLinesExUndo>};
const TUndoClass TDeleteBlankLinesUndo::ClassInfo{"TDeleteBlankLinesUndo", "TSelUndo", u"022",
                                                  &MakeUndoRecord<TDeleteBlankLinesUndo>};
const TUndoClass TCompressLinesUndo::ClassInfo{"TCompressLinesUndo", "TDeleteBlankLinesUndo", u"030",
                                               &MakeUndoRecord<TCompressLinesUndo>};
const TUndoClass TDeleteTrailingBlankLinesUndo::ClassInfo{"TDeleteTrailingBlankLinesUndo", "TSelUndo", u"030",
                                                          &MakeUndoRecord<TDeleteTrailingBlankLinesUndo>};
const TUndoClass TDelBookmarkedLinesUndo::ClassInfo{"TDelBookmarkedLinesUndo", "TSelUndo", u"021",
                                                    &MakeUndoRecord<TDelBookmarkedLinesUndo>};
const TUndoClass TDeleteLinesUndo::ClassInfo{"TDeleteLinesUndo", "TSelUndo", u"031",
                                             &MakeUndoRecord<TDeleteLinesUndo>};
const TUndoClass TSortUndo::ClassInfo{"TSortUndo", "TSelUndo", u"034", &MakeUndoRecord<TSortUndo>};
const TUndoClass TIndentByFoldUndo::ClassInfo{"TIndentByFoldUndo", "TSelUndo", u"041",
                                              &MakeUndoRecord<TIndentByFoldUndo>};
const TUndoClass TAlignColumnsUndo::ClassInfo{"TAlignColumnsUndo", "TSelUndo", u"017",
                                              &MakeUndoRecord<TAlignColumnsUndo>};
const TUndoClass TEnterHexEditUndo::ClassInfo{"TEnterHexEditUndo", "TSelUndo", u"040",
                                              &MakeUndoRecord<TEnterHexEditUndo>};

namespace zelvo {

LineCommandUndoHost& LineCommandUndo::Lines() const
{
    auto* host = dynamic_cast<LineCommandUndoHost*>(FMasterMemo);
    if (host == nullptr)
        throw std::logic_error("the editor cannot replay a line command");
    return *host;
}

LineCommandRunner& LineCommandUndo::Commands() const
{
    LineCommandRunner* commands = Lines().LineCommands();
    if (commands == nullptr)
        throw std::logic_error("the editor has no line commands to run again");
    return *commands;
}

void LineCommandUndo::Undo()
{
    BlockUndo::Undo();
    if (FMasterMemo != nullptr && FMasterMemo->IsQXMemo() && !SelectBlock(BlockBefore) && !PlacesCaret(true))
        KeepCaretInText();
}

void LineCommandUndo::Redo()
{
    BlockUndo::Redo();
    if (FMasterMemo != nullptr && FMasterMemo->IsQXMemo() && !SelectBlock(BlockAfter) && !PlacesCaret(false))
        KeepCaretInText();
}

bool LineCommandUndo::SelectBlock(const std::optional<ColumnBlockEnds>& Block)
{
    if (!Block || FMasterMemo->WordOrForceWrap())
        return false;
    BlockOf(FMasterMemo).SelectColumnLines(Block->X0, Block->Line0, Block->X, Block->Line);
    return true;
}

void LineCommandUndo::CopyBlocks(const TUndo& AItem)
{
    if (const auto* item = dynamic_cast<const LineCommandUndo*>(&AItem)) {
        BlockBefore = item->BlockBefore;
        BlockAfter = item->BlockAfter;
    }
}

void LineCommandUndo::KeepCaretInText()
{
    UndoHost& memo = *FMasterMemo;
    int x = memo.CurX();
    int y = std::clamp(memo.CurY(), 0, std::max(memo.RowCount() - 1, 0));
    if (y != memo.CurY())
        x = 0;
    memo.GetUnwrappedPos(x, y);
    BlockOf(FMasterMemo).SelectLinePositions(x, y, x, y);
}

void LineCommandUndo::SelectRectangleLines()
{
    const int first = std::min(FOldUndoSelStartY, FOldUndoSelEndY);
    const int last = std::max(FOldUndoSelStartY, FOldUndoSelEndY);
    BlockOf(FMasterMemo).SelectLinePositions(0, first, LineLength(FMasterMemo, last), last);
}

std::vector<int> ReadBarNumbers(const std::u16string& Text)
{
    // Read in place: the record of a whole-document wrap holds millions of numbers, and a
    // string made for each cost its redo a fifth of its time.
    std::vector<int> out;
    out.reserve(static_cast<size_t>(std::count(Text.begin(), Text.end(), u'|')));
    std::u16string_view rest(Text);
    for (size_t bar = rest.find(u'|'); bar != std::u16string_view::npos; bar = rest.find(u'|')) {
        bool ok = false;
        const int n = ReadNumber(rest.substr(0, bar), ok);
        if (ok)
            out.push_back(n);
        rest.remove_prefix(bar + 1);
    }
    return out;
}

std::u16string WriteBarNumbers(const std::vector<int>& Numbers)
{
    std::u16string out;
    for (const int n : Numbers)
        out += WDecimal(n) + u"|";
    return out;
}

namespace {

// Where the lines numbered as before their removal go back, one after the other: the k-th in
// front of the line that stands now at its number less k (at the end past the last line), a
// number at or below the one before it standing for the line after that one.
class PlaceBack {
public:
    explicit PlaceBack(int Standing) : standing_(Standing) {}
    // The next line's run (opened in Runs when it goes in front of another line than the one
    // before); where it stands once all are back.
    int Next(std::vector<LineRun>& Runs, int Number)
    {
        const int place = std::clamp(Number, previous_ + 1, standing_ + put_);
        const int at = place - put_;
        if (Runs.empty() || Runs.back().First != at)
            Runs.push_back({at, 0, {}, {}});
        ++put_;
        previous_ = place;
        return place;
    }

private:
    int standing_;
    int put_ = 0;
    int previous_ = -1; // where the line put back before stands once all are back
};

} // namespace

// Lines numbered as before their removal, in ascending order, put back in one pass: the k-th
// goes in front of the line that stands now at its number less k (at the end past the last
// line), so that every number names the line it was made for, and the rows below move
// once. A number at or below the one before it stands for the line after that one. A line
// comes back with all its rows and with the marks it carried when they were kept; a bookmark
// number stands on one row, the last line that brings it back. With bMarkLineBefore the line
// in front of each line put back is marked changed, as the removal marked it.
// With bEmptied every line had gone and one empty line stood alone: it goes again once the
// lines are back, and comes again (bare) when they go.
void PutNumberedLinesBack(LineCommandUndoHost& lines, LineRewrite& rewrite,
                          const std::vector<NumberedLine>& removed, bool bMarkLineBefore, bool bEmptied)
{
    if (removed.empty())
        return;
    const int standing = rewrite.Count();
    const bool alone = bEmptied && standing == 1 && rewrite.Text(0).empty();
    constexpr int kBookmarks = 10;
    std::array<size_t, kBookmarks> holder;
    holder.fill(removed.size());
    for (size_t k = 0; k < removed.size(); ++k)
        if (const auto& m = removed[k].Marks; m && m->Bookmark >= 0 && m->Bookmark < kBookmarks)
            holder[static_cast<size_t>(m->Bookmark)] = k;
    for (int number = 0; number < kBookmarks; ++number)
        if (holder[static_cast<size_t>(number)] < removed.size())
            lines.ClaimBookmark(number);
    std::vector<LineRun> runs;
    std::vector<std::vector<std::optional<RowMarks>>> marks;
    std::vector<int> before;
    PlaceBack places(standing);
    for (size_t k = 0; k < removed.size(); ++k) {
        const NumberedLine& e = removed[k];
        const int place = places.Next(runs, e.Line);
        if (marks.size() < runs.size())
            marks.emplace_back();
        runs.back().Texts.push_back(e.Text);
        std::optional<RowMarks> m = e.Marks;
        if (m && m->Bookmark >= 0 && m->Bookmark < kBookmarks &&
            holder[static_cast<size_t>(m->Bookmark)] != k) {
            m->Bookmark = -1;
            m->BookmarkOffset = -1;
        }
        marks.back().push_back(m);
        if (bMarkLineBefore && place > 0)
            before.push_back(place - 1);
    }
    lines.ReplaceMarkedLineRuns(runs, marks);
    lines.MarkLogicalLines(std::move(before));
    if (alone && rewrite.Count() > 1)
        lines.DeleteLogicalLine(rewrite.Count() - 1);
}

void PutNumberedPiecesBack(LineCommandUndoHost& Lines, LineRewrite& Rewrite, const std::vector<int>& Numbers,
                           const std::vector<std::u16string_view>& Pieces)
{
    std::vector<LineRun> runs;
    PlaceBack places(Rewrite.Count());
    for (size_t k = 0; k < Numbers.size() && k < Pieces.size(); ++k) {
        places.Next(runs, Numbers[k]);
        runs.back().Pieces.push_back(Pieces[k]);
    }
    if (!runs.empty())
        Lines.ReplaceLineRuns(runs);
}

std::vector<LineRun> RunsOfLines(std::vector<int> Lines)
{
    std::sort(Lines.begin(), Lines.end());
    Lines.erase(std::unique(Lines.begin(), Lines.end()), Lines.end());
    std::vector<LineRun> runs;
    for (const int line : Lines) {
        if (!runs.empty() && runs.back().First + runs.back().Count == line)
            ++runs.back().Count;
        else
            runs.push_back({line, 1, {}, {}});
    }
    return runs;
}

} // namespace zelvo

// --- moving lines ----------------------------------------------------------------------------

namespace {

// The moved block selected again with its first line at First: whole lines, or the caret
// alone on a one-line block.
void SelectMovedBlock(const TUndo& rec, int First)
{
    const int span = std::abs(rec.FOldUndoSelEndY - rec.FOldUndoSelStartY);
    auto& block = BlockOf(rec.FMasterMemo);
    if (span > 0)
        block.SelectLinePositions(0, First, LineLength(rec.FMasterMemo, First + span), First + span);
    else
        block.SelectLinePositions(rec.FOldUndoCurX, First, rec.FOldUndoCurX, First);
}

int TopOf(const TUndo& rec)
{
    return std::min(rec.FOldUndoSelStartY, rec.FOldUndoSelEndY);
}

} // namespace

void TMoveLinesUpUndo::PerformUndo()
{
    if (TopOf(*this) < 0)
        return;
    SelectMovedBlock(*this, TopOf(*this));
    Commands().MoveLinesDown();
}

void TMoveLinesUpUndo::PerformRedo()
{
    if (TopOf(*this) < 0)
        return;
    SelectMovedBlock(*this, TopOf(*this) + 1);
    Commands().MoveLinesUp();
}

void TMoveLinesDownUndo::PerformUndo()
{
    if (TopOf(*this) < 0)
        return;
    SelectMovedBlock(*this, TopOf(*this));
    Commands().MoveLinesUp();
}

void TMoveLinesDownUndo::PerformRedo()
{
    if (TopOf(*this) < 1)
        return;
    SelectMovedBlock(*this, TopOf(*this) - 1);
    Commands().MoveLinesDown();
}

// --- splitting and joining -------------------------------------------------------------------

void TSplitLinesUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TSplitLinesUndo*>(&AItem)) {
        FHardWrap = item->FHardWrap;
        FHardWrapIndent = item->FHardWrapIndent;
    }
}

void TSplitLinesUndo::AddSplit(int Line, int Column)
{
    // Appended in place: a whole-document wrap adds a million of them.
    for (const int n : {Line, Column}) {
        char digits[16];
        const char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        FUndoText.append(static_cast<const char*>(digits), end);
        FUndoText += u'|';
    }
}

void TSplitLinesUndo::PerformUndo()
{
    const std::vector<int> numbers = zelvo::ReadBarNumbers(FUndoText);
    if (FHardWrap)
        Lines().SetWordWrapOn(false);
    LineRewrite rewrite(FMasterMemo);
    // A line broken several times has its breaks on lines that follow each other: they
    // join back as one run. The lines are numbered as they stand now.
    // The joined lines are made one after the other in one text, lent to the editor when they
    // are many, which their rows borrow: no heap block for each line, which a redo would free
    // again line by line.
    auto joinedText = std::make_shared<std::u16string>();
    std::vector<zelvo::LineRun> runs;
    std::vector<std::size_t> starts;
    // Counted once: the lines are only read until the runs go in, and under wrap a count walks
    // the rows (a long line broken into a hundred thousand pieces took minutes to join back).
    const int count = rewrite.Count();
    for (size_t k = 0; k + 1 < numbers.size(); k += 2) {
        const int line = numbers[k];
        if (line < 0 || line + 1 >= count)
            continue;
        const bool chained = !runs.empty() && runs.back().First + runs.back().Count - 1 == line;
        if (!chained) {
            runs.push_back({line, 1, {}, {}});
            starts.push_back(joinedText->size());
            *joinedText += rewrite.Text(line);
        }
        std::u16string second = rewrite.Text(line + 1);
        if (FHardWrapIndent) {
            const std::u16string_view joined = std::u16string_view(*joinedText).substr(starts.back());
            const std::u16string_view indent = TQXMemoStrings::LeadingBlanksOf(joined);
            if (std::u16string_view(second).substr(0, indent.size()) == indent)
                second.erase(0, indent.size());
        }
        *joinedText += second;
        ++runs.back().Count;
    }
    starts.push_back(joinedText->size());
    const std::u16string_view all = *joinedText;
    const bool lend = runs.size() >= static_cast<size_t>(TQXMemoStrings::kLendLinesFrom);
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::u16string_view joined = all.substr(starts[i], starts[i + 1] - starts[i]);
        if (lend)
            runs[i].Pieces.push_back(joined);
        else
            runs[i].Texts.emplace_back(joined);
    }
    if (lend)
        Lines().LendText(joinedText);
    Lines().ReplaceLineRuns(runs);
}

void TSplitLinesUndo::PerformRedo()
{
    const std::vector<int> numbers = zelvo::ReadBarNumbers(FUndoText);
    {
        LineRewrite rewrite(FMasterMemo);
        // Each break is numbered as the lines stood after the breaks before it: less those,
        // it names the line as it stands now. Later breaks of one line cut its last piece,
        // which is kept as a prefix (the indentation given to each piece) and a place in the
        // line's text, not as a copy: a long line broken into many pieces would otherwise be
        // copied again for each of them.
        // The pieces go in as views: of the line read, or, with an indentation in front, of
        // the piece made. Both are held where they stay until the runs are in.
        std::vector<zelvo::LineRun> runs;
        std::deque<std::u16string> held;
        std::u16string_view source;
        std::u16string prefix, indent;
        size_t offset = 0;
        auto piece = [&](std::u16string_view Front, std::u16string_view Rest) {
            if (Front.empty()) {
                runs.back().Pieces.push_back(Rest);
                return;
            }
            std::u16string& made = held.emplace_back(Front);
            made += Rest;
            runs.back().Pieces.push_back(made);
        };
        auto finishRun = [&] {
            if (!runs.empty())
                piece(prefix, source.substr(offset));
        };
        int applied = 0;
        // Counted once, as in the undo: the lines are only read until the runs go in.
        const int count = rewrite.Count();
        for (size_t k = 0; k + 1 < numbers.size(); k += 2) {
            const int line = numbers[k] - applied;
            if (runs.empty() || runs.back().First != line) {
                if (line < 0 || line >= count || (!runs.empty() && line < runs.back().First))
                    continue;
                finishRun();
                runs.push_back({line, 1, {}, {}});
                source = held.emplace_back(rewrite.Text(line));
                prefix.clear();
                offset = 0;
                indent = FHardWrapIndent ? TQXMemoStrings::LeadingBlanksOf(source) : u"";
            }
            const size_t length = prefix.size() + source.size() - offset;
            const size_t at =
                std::clamp<size_t>(static_cast<size_t>(std::max(numbers[k + 1] - 1, 0)), 0, length);
            if (at >= prefix.size()) {
                piece(prefix, source.substr(offset, at - prefix.size()));
                offset += at - prefix.size();
                prefix = indent;
            } else {
                piece(std::u16string_view(prefix).substr(0, at), u"");
                prefix = indent + prefix.substr(at);
            }
            ++applied;
        }
        finishRun();
        Lines().ReplaceLineRuns(runs);
    }
    if (FHardWrap)
        Lines().SetWordWrapOn(true);
}

void TJoinLinesUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TJoinLinesUndo*>(&AItem)) {
        FNumLines = item->FNumLines;
        FNoSpace = item->FNoSpace;
        FRemoveLeadingSpaces = item->FRemoveLeadingSpaces;
        FTrimFirstLine = item->FTrimFirstLine;
        FSkipBlankLines = item->FSkipBlankLines;
        FLent = item->FLent;
        FHeld = item->FHeld;
    }
}

void TJoinLinesUndo::PerformUndo()
{
    const int first = std::min(FOldUndoSelStartY, FOldUndoSelEndY);
    // The lines go in as views of the record's text, lent to the editor, whose rows borrow
    // them where they stand: a whole document is a million of them, and a redo that takes
    // them again has no row of its own to free. Held lines are borrowed where they lie.
    std::vector<zelvo::LineRun> runs(1);
    std::vector<std::u16string_view>& lines = runs[0].Pieces;
    std::size_t count = 0, lastLength = 0;
    if (FHeld) {
        runs[0].Held = FHeld.get();
        count = FHeld->Count();
        lastLength = FHeld->LastLength();
    } else {
        if (!FLent)
            FLent = std::make_shared<const std::u16string>(std::exchange(FZipText, std::u16string()));
        const std::u16string_view zip = *FLent;
        for (size_t from = 0;;) {
            const size_t at = zelvo::FindCrLf(zip, from);
            lines.push_back(
                zip.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from));
            if (at == std::u16string_view::npos)
                break;
            from = at + 2;
        }
        count = lines.size();
        lastLength = lines.back().size();
    }
    if (count == 0)
        return;
    {
        LineRewrite rewrite(FMasterMemo);
        if (!rewrite.Exists(first))
            return;
        runs[0].First = first;
        runs[0].Count = std::clamp(FNumLines, 0, rewrite.Count() - 1 - first) + 1;
        if (FLent)
            Lines().LendText(FLent);
        Lines().ReplaceLineRuns(runs);
    }
    const int last = first + static_cast<int>(count) - 1;
    BlockOf(FMasterMemo).SelectLinePositions(0, first, static_cast<int>(lastLength), last);
}

void TJoinLinesUndo::PerformRedo()
{
    BlockOf(FMasterMemo)
        .SelectLinePositions(FOldUndoSelStartX, FOldUndoSelStartY, FOldUndoSelEndX, FOldUndoSelEndY);
    // The lines the undo put back are the record's text or held lines: the join reads them from
    // there, not copied or held out of the rows again into a record that the list drops.
    Commands().JoinLines(FAllLines, FNoSpace, FSkipBlankLines, FRemoveLeadingSpaces, FTrimFirstLine, FLent,
                         FHeld);
}

// --- duplicating -----------------------------------------------------------------------------

void TDuplicateLinesExUndo::PerformUndo()
{
    {
        LineRewrite rewrite(FMasterMemo);
        // The copies, each with all its rows, and nothing after the last of them.
        const int first = FOldUndoCurY0 + 1;
        const int copies = std::min(FOldUndoCurY - FOldUndoCurY0, rewrite.Count() - first);
        if (first >= 0 && copies > 0)
            Lines().ReplaceLineRuns({{first, copies, {}, {}}});
    }
    BlockOf(FMasterMemo).SelectLinePositions(FOldUndoCurX0, FOldUndoCurY0, FOldUndoCurX0, FOldUndoCurY0);
}

void TDuplicateLinesExUndo::PerformRedo()
{
    bool ok = false;
    const int count = ReadNumber(FUndoText, ok);
    if (!ok || count <= 0)
        return;
    BlockOf(FMasterMemo).SelectLinePositions(FOldUndoCurX0, FOldUndoCurY0, FOldUndoCurX0, FOldUndoCurY0);
    Commands().DuplicateLineTimes(count);
}

// --- removing lines --------------------------------------------------------------------------

void TDeleteBlankLinesUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TDeleteBlankLinesUndo*>(&AItem)) {
        FBlankLines = item->FBlankLines;
        FBlankMarks = item->FBlankMarks;
    }
}

void TDeleteBlankLinesUndo::AddRemoved(int Line, const std::u16string& Text,
                                       const std::optional<zelvo::RowMarks>& Marks)
{
    FUndoText += WDecimal(Line) + u"|";
    FBlankLines.push_back(Text);
    FBlankMarks.resize(FBlankLines.size() - 1);
    FBlankMarks.push_back(Marks);
}

void TDeleteBlankLinesUndo::PutBack(bool bMarkLineBefore)
{
    const std::vector<int> numbers = zelvo::ReadBarNumbers(FUndoText);
    std::vector<NumberedLine> removed;
    removed.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        removed.push_back({numbers[i], i < FBlankLines.size() ? FBlankLines[i] : u"",
                           i < FBlankMarks.size() ? FBlankMarks[i] : std::nullopt});
    LineRewrite rewrite(FMasterMemo);
    zelvo::PutNumberedLinesBack(Lines(), rewrite, removed, bMarkLineBefore);
}

void TDeleteBlankLinesUndo::PerformUndo()
{
    if (!zelvo::ReadBarNumbers(FUndoText).empty())
        PutBack(true);
}

void TDeleteBlankLinesUndo::PerformRedo()
{
    // The lines the undo put back are the record's: the command need not read every line
    // again to find them.
    const std::vector<int> known = zelvo::ReadBarNumbers(FUndoText);
    Commands().DeleteBlankLines(std::min(FOldUndoSelStartY, FOldUndoSelEndY),
                                std::max(FOldUndoSelStartY, FOldUndoSelEndY), &known);
}

void TCompressLinesUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TDeleteBlankLinesUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TCompressLinesUndo*>(&AItem)) {
        FPreserveOneBlankLine = item->FPreserveOneBlankLine;
        FSelectedLines = item->FSelectedLines;
    }
}

void TCompressLinesUndo::PerformUndo()
{
    PutBack(false);
    LineRewrite rewrite(FMasterMemo);
    // Counted once: marking lines makes none come or go, and under wrap a count walks the rows.
    const int count = rewrite.Count();
    int first = std::min(FOldUndoSelStartY, FOldUndoSelEndY);
    int last = std::max(FOldUndoSelStartY, FOldUndoSelEndY);
    if (first == last) {
        first = 0;
        last = count - 1;
    }
    for (int line = std::max(first, 0); line <= last && line < count; ++line)
        Lines().MarkLogicalLine(line);
}

void TCompressLinesUndo::PerformRedo()
{
    // The range is the stored selection's lines as a stream selection gives them, whatever
    // the mode is now.
    const ColumnModeScope columnMode(*FMasterMemo, false);
    SelectRectangle();
    Commands().CompressLines(FPreserveOneBlankLine, FSelectedLines);
}

void TDeleteTrailingBlankLinesUndo::PerformUndo()
{
    bool ok = false;
    const int count = ReadNumber(FUndoText, ok);
    if (!ok || count <= 0)
        return;
    LineRewrite rewrite(FMasterMemo);
    const int standing = rewrite.Count();
    std::vector<NumberedLine> removed;
    for (int k = 0; k < count; ++k)
        removed.push_back({standing + k, u"",
                           static_cast<size_t>(k) < FMarks.size()
                               ? std::optional(FMarks[static_cast<size_t>(k)])
                               : std::nullopt});
    zelvo::PutNumberedLinesBack(Lines(), rewrite, removed, false);
}

void TDeleteTrailingBlankLinesUndo::PerformRedo()
{
    bool ok = false;
    const int count = ReadNumber(FUndoText, ok);
    if (!ok || count <= 0)
        return;
    LineRewrite rewrite(FMasterMemo);
    for (int k = 0; k < count && rewrite.Count() > 1 && rewrite.Text(rewrite.Count() - 1).empty(); ++k)
        Lines().DeleteLogicalLine(rewrite.Count() - 1);
}

void TDeleteTrailingBlankLinesUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TDeleteTrailingBlankLinesUndo*>(&AItem))
        FMarks = item->FMarks;
}

void TDelBookmarkedLinesUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TDelBookmarkedLinesUndo*>(&AItem)) {
        FMarks = item->FMarks;
        Emptied = item->Emptied;
    }
}

void TDelBookmarkedLinesUndo::AddRemoved(int Line, const std::u16string& Text,
                                         const std::optional<zelvo::RowMarks>& Marks)
{
    FMarks.resize(Removed().size());
    if (!FUndoText.empty())
        FUndoText += u"\r\n";
    FUndoText += WDecimal(Line) + u"\r\n" + Text;
    FMarks.push_back(Marks);
}

std::vector<NumberedLine> TDelBookmarkedLinesUndo::Removed() const
{
    std::vector<NumberedLine> out;
    if (FUndoText.empty())
        return out;
    const std::vector<std::u16string> parts = WSplitAtCrLf(FUndoText);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        bool ok = false;
        const int line = ReadNumber(parts[i], ok);
        if (ok)
            out.push_back(
                {line, parts[i + 1],
                 out.size() < FMarks.size() ? FMarks[out.size()] : std::optional<zelvo::RowMarks>()});
    }
    return out;
}

void TDelBookmarkedLinesUndo::PerformUndo()
{
    LineRewrite rewrite(FMasterMemo);
    zelvo::PutNumberedLinesBack(Lines(), rewrite, Removed(), true, Emptied);
}

void TDelBookmarkedLinesUndo::PerformRedo()
{
    LineRewrite rewrite(FMasterMemo);
    RemoveLines(Lines(), rewrite, Removed(), Emptied);
}

void TDeleteLinesUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TDeleteLinesUndo*>(&AItem)) {
        wStrings = item->wStrings;
        Unique = item->Unique;
    }
    CopyBlocks(AItem);
}

void TDeleteLinesUndo::PerformUndo()
{
    LineRewrite rewrite(FMasterMemo);
    zelvo::PutNumberedLinesBack(Lines(), rewrite, wStrings, true);
}

void TDeleteLinesUndo::PerformRedo()
{
    LineRewrite rewrite(FMasterMemo);
    RemoveLines(Lines(), rewrite, wStrings);
}

// --- sorting ---------------------------------------------------------------------------------

void TSortUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TSortUndo*>(&AItem)) {
        nLines = item->nLines;
        wStrings = item->wStrings;
        Unique = item->Unique;
        Emptied = item->Emptied;
    }
    CopyBlocks(AItem);
}

void TSortUndo::PerformUndo()
{
    const int first = std::min(FOldUndoSelStartY, FOldUndoSelEndY);
    const int sorted = static_cast<int>(nLines.size());
    // Nothing dropped: the rows the sort moved go back by the inverse of its order, each with
    // what it carries, none copied or made anew, nor a source listed for each.
    std::vector<int> back;
    const bool moves = wStrings.empty() && !Emptied;
    if (moves) {
        const std::optional<std::vector<int>> order = SortOrderOf(nLines, first);
        if (!order)
            return;
        back.resize(order->size());
        for (size_t i = 0; i < order->size(); ++i)
            back[static_cast<size_t>((*order)[i])] = static_cast<int>(i);
    }
    // The block as it was: every sorted line back at its former number, every dropped line
    // back as it was. A record that does not name each former line once changes nothing.
    auto former = [&]() -> std::optional<std::vector<zelvo::LineSource>> {
        const int count = sorted + static_cast<int>(wStrings.size());
        std::vector<zelvo::LineSource> block(static_cast<size_t>(count), zelvo::LineSource{-2, {}});
        auto place = [&](int line, zelvo::LineSource source) {
            const int at = line - first;
            if (at < 0 || at >= count || block[static_cast<size_t>(at)].From != -2)
                return false;
            block[static_cast<size_t>(at)] = std::move(source);
            return true;
        };
        for (int i = 0; i < sorted; ++i)
            if (!place(nLines[static_cast<size_t>(i)], {first + i, {}}))
                return std::nullopt;
        for (const NumberedLine& w : wStrings)
            if (!place(w.Line, {-1, w.Text, w.Marks}))
                return std::nullopt;
        return block;
    };
    std::optional<std::vector<zelvo::LineSource>> block;
    if (!moves && !(block = former()))
        return;
    LineRewrite rewrite(FMasterMemo);
    const int standing = Emptied && sorted == 0 ? 1 : sorted;
    if (first < 0 || first + standing > rewrite.Count())
        return;
    if (moves && Lines().PermuteLines(first, back))
        return;
    if (block || (block = former()))
        Lines().ArrangeLines(first, standing, *block);
}

void TSortUndo::PerformRedo()
{
    FMasterMemo->ClearSelection(false);
    const int first = std::min(FOldUndoSelStartY, FOldUndoSelEndY);
    const int former = static_cast<int>(nLines.size() + wStrings.size());
    // Nothing dropped: the sort's order again, the rows moved as the command moved them.
    const bool moves = wStrings.empty() && !Emptied;
    const std::optional<std::vector<int>> order = SortOrderOf(nLines, first, former);
    if (!order)
        return;
    LineRewrite rewrite(FMasterMemo);
    if (first < 0 || first + former > rewrite.Count())
        return;
    if (moves && Lines().PermuteLines(first, *order))
        return;
    std::vector<zelvo::LineSource> block;
    block.reserve(nLines.size());
    for (const int line : nLines)
        block.push_back({line, {}});
    if (Emptied && block.empty())
        block.push_back({-1, {}});
    Lines().ArrangeLines(first, former, block);
}

// --- indentation and columns -----------------------------------------------------------------

void TIndentByFoldUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TIndentByFoldUndo*>(&AItem)) {
        FIndentList = item->FIndentList;
        FNewIndentList = item->FNewIndentList;
    }
}

void TIndentByFoldUndo::AddIndent(int NewLength, const std::u16string& Old)
{
    FIndentList.push_back(WDecimal(NewLength) + u"=" + Old);
}

void TIndentByFoldUndo::AddIndent(const std::u16string& New, const std::u16string& Old)
{
    AddIndent(static_cast<int>(New.size()), Old);
    FNewIndentList.push_back(New);
}

void TIndentByFoldUndo::SelectRange()
{
    if (FOldUndoCurX0 != FOldUndoCurX || FOldUndoCurY0 != FOldUndoCurY)
        BlockOf(FMasterMemo).SelectLinePositions(FOldUndoCurX0, FOldUndoCurY0, FOldUndoCurX, FOldUndoCurY);
}

void TIndentByFoldUndo::ForEachEntry(
    const std::function<void(size_t Index, int NewLength, const std::u16string& Old, std::u16string& Text)>&
        Rewrite)
{
    LineRewrite rewrite(FMasterMemo);
    // Counted once: a line's indentation put back or again makes no line come or go, and under
    // wrap a count walks the rows.
    const int count = rewrite.Count();
    const bool whole = FOldUndoCurX0 == FOldUndoCurX && FOldUndoCurY0 == FOldUndoCurY;
    const int first = whole ? 0 : std::min(FOldUndoCurY0, FOldUndoCurY);
    const int last = whole ? count - 1 : std::max(FOldUndoCurY0, FOldUndoCurY);
    size_t next = 0;
    for (int line = std::max(first, 0); line <= last && line < count && next < FIndentList.size(); ++line) {
        const size_t index = next++;
        const std::u16string& entry = FIndentList[index];
        const size_t eq = entry.find(u'=');
        bool ok = false;
        const int n =
            eq == std::u16string::npos ? 0 : ReadNumber(std::u16string_view(entry).substr(0, eq), ok);
        if (!ok)
            continue;
        const std::u16string before = rewrite.Text(line);
        std::u16string text = before;
        Rewrite(index, n, entry.substr(eq + 1), text);
        if (text != before)
            rewrite.Put(line, text);
    }
}

void TIndentByFoldUndo::PerformUndo()
{
    if (FUndoText.empty())
        return;
    ForEachEntry([](size_t, int n, const std::u16string& old, std::u16string& text) {
        text = old + text.substr(std::min(static_cast<size_t>(n), text.size()));
    });
    SelectRange();
}

void TIndentByFoldUndo::PerformRedo()
{
    SelectRange();
    // A record without the new indentations can only run the command again.
    if (FNewIndentList.size() != FIndentList.size() || FIndentList.empty()) {
        Commands().IndentByFold();
        return;
    }
    ForEachEntry([this](size_t index, int, const std::u16string& old, std::u16string& text) {
        if (text.compare(0, old.size(), old) == 0)
            text = FNewIndentList[index] + text.substr(old.size());
    });
    SelectRange();
    // The whole document: the caret stays on its row, within the row's new text.
    if (FOldUndoCurX0 == FOldUndoCurX && FOldUndoCurY0 == FOldUndoCurY)
        KeepCaretInText();
}

void TAlignColumnsUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TAlignColumnsUndo*>(&AItem)) {
        FSeparatorString = item->FSeparatorString;
        FUseTab = item->FUseTab;
        FaSize = item->FaSize;
        FRemoveString = item->FRemoveString;
        FColMode = item->FColMode;
        FPads = item->FPads;
        FPaddedLines = item->FPaddedLines;
        FNextLine = item->FNextLine;
    }
}

void TAlignColumnsUndo::AddChangedLine(int Line, std::u16string_view OldText)
{
    FUndoText += WDecimal(Line);
    FUndoText += u'|';
    FZipText += OldText;
    FZipText += u"\r\n";
}

void TAlignColumnsUndo::PutNumber(std::size_t N)
{
    for (; N >= 0x80; N >>= 7)
        FPads.push_back(static_cast<std::uint8_t>(0x80 | (N & 0x7F)));
    FPads.push_back(static_cast<std::uint8_t>(N));
}

void TAlignColumnsUndo::AddPaddedLine(int Line, std::size_t Pads)
{
    PutNumber(static_cast<std::size_t>(Line - FNextLine));
    PutNumber(Pads);
    FNextLine = Line + 1;
    ++FPaddedLines;
}

void TAlignColumnsUndo::ForEachPaddedLine(
    const std::function<void(int Line, std::span<const std::pair<std::size_t, std::size_t>> Pads)>& Each)
    const
{
    std::size_t at = 0;
    const auto number = [&] {
        std::size_t n = 0;
        for (unsigned shift = 0; at < FPads.size(); shift += 7) {
            const std::uint8_t b = FPads[at++];
            n |= static_cast<std::size_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                break;
        }
        return n;
    };
    std::vector<std::pair<std::size_t, std::size_t>> pads;
    int line = 0;
    for (std::size_t k = 0; k < FPaddedLines && at < FPads.size(); ++k) {
        line += static_cast<int>(number());
        pads.resize(number());
        for (auto& [kept, count] : pads) {
            kept = number();
            count = number();
        }
        Each(line++, pads);
    }
}

std::vector<int> TAlignColumnsUndo::ChangedLines() const
{
    std::vector<int> lines = zelvo::ReadBarNumbers(FUndoText);
    ForEachPaddedLine([&](int Line, auto) { lines.push_back(Line); });
    return lines;
}

namespace {

// Text with Pads taken out (Undo: each count of padding chars after its kept chars) or put in
// (Pad chars after each kept piece), appended to Out; false, Out as it was, when Text is not a
// text the padding fits (a line that was not left as the record saw it).
bool Repad(std::u16string_view Text, std::span<const std::pair<std::size_t, std::size_t>> Pads, bool Undo,
           char16_t Pad, std::u16string& Out)
{
    const std::size_t size = Out.size();
    std::size_t at = 0;
    for (const auto& [kept, count] : Pads) {
        if (kept > Text.size() - at) {
            Out.resize(size);
            return false;
        }
        Out.append(Text.substr(at, kept));
        at += kept;
        if (!Undo) {
            Out.append(count, Pad);
            continue;
        }
        if (count > Text.size() - at ||
            Text.substr(at, count).find_first_not_of(Pad) != std::u16string_view::npos) {
            Out.resize(size);
            return false;
        }
        at += count;
    }
    Out.append(Text.substr(at));
    return true;
}

} // namespace

std::vector<std::u16string_view> zelvo::LinesMadeIn(std::u16string_view Made,
                                                    std::span<const std::size_t> Ends)
{
    std::vector<std::u16string_view> texts(Ends.size());
    for (std::size_t k = 0, from = 0; k < Ends.size(); from = Ends[k++])
        texts[k] = Made.substr(from, Ends[k] - from);
    return texts;
}

void zelvo::PutLinesMadeIn(zelvo::LineCommandUndoHost& Host, std::shared_ptr<const std::u16string> Made,
                           std::span<const int> Lines, std::span<const std::u16string_view> Texts)
{
    if (Made && Lines.size() >= static_cast<std::size_t>(TQXMemoStrings::kLendLinesFrom))
        Host.LendText(std::move(Made));
    Host.ReplaceLinesInPlace(Lines, Texts);
}

void TAlignColumnsUndo::RepadLines(bool Undo)
{
    // The lines made one after the other in one text, lent to the editor when they are many,
    // which their rows borrow, and put in with one walk down the rows.
    auto made = std::make_shared<std::u16string>();
    std::vector<int> lines;
    std::vector<std::size_t> ends;
    lines.reserve(FPaddedLines);
    ends.reserve(FPaddedLines);
    {
        LineRewrite rewrite(FMasterMemo);
        const int count = rewrite.Count();
        std::u16string scratch;
        ForEachPaddedLine([&](int Line, std::span<const std::pair<std::size_t, std::size_t>> Pads) {
            if (Line >= count)
                return;
            if (!Repad(rewrite.View(Line, scratch), Pads, Undo, FUseTab ? u'\t' : u' ', *made))
                return;
            lines.push_back(Line);
            ends.push_back(made->size());
        });
        zelvo::PutLinesMadeIn(Lines(), made, lines, zelvo::LinesMadeIn(*made, ends));
    }
}

void TAlignColumnsUndo::PerformUndo()
{
    if (FPaddedLines > 0) {
        RepadLines(true);
    } else {
        const std::vector<int> numbers = zelvo::ReadBarNumbers(FUndoText);
        const std::vector<std::u16string> texts = WSplitAtCrLf(FZipText);
        LineRewrite rewrite(FMasterMemo);
        // Counted once: the lines' old texts go back in their places, none comes or goes, and
        // under wrap a count walks the rows (40,000 aligned lines took seven seconds to undo).
        const int count = rewrite.Count();
        for (size_t i = 0; i < numbers.size() && i < texts.size(); ++i)
            if (numbers[i] >= 0 && numbers[i] < count)
                rewrite.Put(numbers[i], texts[i]);
    }
    const int last = std::max(FOldUndoCurY0, FOldUndoCurY);
    BlockOf(FMasterMemo)
        .SelectLinePositions(0, std::min(FOldUndoCurY0, FOldUndoCurY), LineLength(FMasterMemo, last), last);
}

void TAlignColumnsUndo::PerformRedo()
{
    FMasterMemo->ClearSelection(false);
    if (FPaddedLines > 0) {
        RepadLines(false);
        // The longer lines may be laid out in more rows under wrap: the caret goes to the end of
        // the last line aligned (as the undo puts it at the end of the old one), not where it
        // stood in the rows before the redo.
        SelectRectangleLines();
        FMasterMemo->ClearSelection(false);
        return;
    }
    SelectRectangleLines();
    const ColumnModeScope columnMode(*FMasterMemo, FColMode);
    Commands().ColumnAlignText(FSeparatorString, FUseTab, FRemoveString, FaSize);
}

// --- hex editing -----------------------------------------------------------------------------

void TEnterHexEditUndo::PerformUndo()
{
    Lines().BeginHexEdit();
}

void TEnterHexEditUndo::PerformRedo()
{
    Lines().EndHexEdit();
}
