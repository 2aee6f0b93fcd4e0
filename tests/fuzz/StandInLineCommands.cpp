/*
 * Implements the line-command interface on top of a memo and installs itself there for as long as
 * it lives. Calls are mostly forwarded to the memo's own methods, and some also leave a line in
 * calls that tells which arguments arrived. UniqueSort is built here instead: it works out an
 * order, then runs two transactions, each of which changes lines through the undo host and hands
 * back the record describing the change.
 */
#include "StandInLineCommands.h"

#include "MessageDriver.h"

#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLines.h"

#include <algorithm>
#include <numeric>

namespace zelvo::fuzz {

// Needs a memo whose undo view also implements the line-command host; for another view the
// reference cast throws std::bad_cast.
zelvo::LineCommandUndoHost& LinesOf(TQXMemo& memo)
{
    return dynamic_cast<zelvo::LineCommandUndoHost&>(*memo.UndoView());
}

LineSelection SelectedLines(TQXMemo& memo)
{
    LineSelection s;
    memo.OrderedLineSelection(s.sx, s.sy, s.ex, s.ey);
    return s;
}

StandInLineCommands::StandInLineCommands(TQXMemo& memo) : memo_(memo)
{
    // The memo keeps a pointer to this object, so the memo must outlive it; the destructor takes
    // the pointer out again.
    memo_.SetLineCommands(this);
}

StandInLineCommands::~StandInLineCommands()
{
    memo_.SetLineCommands(nullptr);
}

// Work reports a change by setting record. With no record, first goes back to -1, so Work must not
// change lines and leave the record empty.
void StandInLineCommands::Transaction(
    const std::function<void(zelvo::LineRewrite&, std::unique_ptr<TUndo>&)>& Work)
{
    memo_.LineSetTransaction(false, [&](std::unique_ptr<TUndo>& record, int& first) {
        first = 0; // lines may change from here on
        {
            // The inner block ends the rewrite before the record is looked at and before the
            // transaction goes on.
            zelvo::LineRewrite rw(memo_.UndoView());
            Work(rw, record);
        }
        if (!record)
            first = -1;
    });
}

void StandInLineCommands::MoveLinesUp()
{
    memo_.MoveLinesUp();
}

void StandInLineCommands::MoveLinesDown()
{
    memo_.MoveLinesDown();
}

void StandInLineCommands::JoinLines(bool bAllLines, bool bNoSpace, bool bSkipBlankLines,
                                    bool bRemoveLeadingSpaces, bool bTrimFirstLine,
                                    const std::shared_ptr<const std::u16string>& Lines,
                                    const std::shared_ptr<const zelvo::HeldLines>& Held)
{
    memo_.JoinLines(bAllLines, bNoSpace, bSkipBlankLines, bRemoveLeadingSpaces, bTrimFirstLine, Lines, Held);
}

void StandInLineCommands::DuplicateLineTimes(int Count)
{
    memo_.DuplicateLines(Count);
}

void StandInLineCommands::DeleteBlankLines(int FirstLine, int LastLine, const std::vector<int>* Known)
{
    memo_.DeleteBlankLines(FirstLine, LastLine, Known);
}

void StandInLineCommands::CompressLines(bool bPreserveOneBlankLine, bool bSelectedLines)
{
    memo_.CompressLines(bPreserveOneBlankLine, bSelectedLines);
}

void StandInLineCommands::RemoveTrailingBlankLines()
{
    memo_.DeleteTrailingBlankLines(false);
}

void StandInLineCommands::IndentByFold()
{
    memo_.IndentByFold();
    calls.push_back("indent by fold");
}

void StandInLineCommands::ColumnAlignText(const std::u16string& Separator, bool bUseTab, bool bRemoveString,
                                          int TabSize)
{
    // For a comma with both switches on, size 4 and column mode, the entry reads "align , tab
    // remove 4 column".
    calls.push_back("align " + Narrow(Separator) + (bUseTab ? " tab" : "") +
                    (bRemoveString ? " remove" : "") + " " + std::to_string(TabSize) +
                    (memo_.ColumnMode() ? " column" : ""));
    memo_.acnColumnAlignText(Separator, bUseTab, bRemoveString, TabSize);
}

void StandInLineCommands::RemoveCharactersFromText(const std::u16string& Chars)
{
    calls.push_back("remove " + Narrow(Chars));
    memo_.acnRemoveCharactersFromText(Chars);
}

void StandInLineCommands::RemoveZeroWidthSpaces()
{
    calls.push_back("remove zero-width");
    memo_.acnRemoveZeroWidthSpaces();
}

void StandInLineCommands::InsertTextOnLines(const std::u16string& Start, const std::u16string& End,
                                            bool bNonBlankStart, bool bTrimStart, bool bTrimEnd,
                                            bool bSkipBlankLines, int Increment, int FirstLine, int LastLine)
{
    calls.push_back("insert " + Narrow(Start) + " " + std::to_string(FirstLine) + ".." +
                    std::to_string(LastLine));
    memo_.InsertTextOnLineRange(Start, End, bNonBlankStart, bTrimStart, bTrimEnd, bSkipBlankLines, Increment,
                                FirstLine, LastLine);
}

void StandInLineCommands::UniqueSort()
{
    // As the editor's sorts: an open sync-edit block keeps its lines where they are.
    if (memo_.CaretState().FSyncEdit)
        return;
    const int count = static_cast<int>(LinesOf(memo_).DocumentLineMarks().size());
    std::vector<std::u16string> texts;
    for (int line = 0; line < count; ++line)
        texts.push_back(memo_.LineText(line));
    // Sorts line numbers, not texts, so order[i] is the old line that ends up at i. Texts compare
    // by UTF-16 unit, and the stable sort keeps equal lines in document order, so the earliest
    // comes first. Lines b, a, b give 1, 0, 2.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return texts[static_cast<size_t>(a)] < texts[static_cast<size_t>(b)];
    });
    Transaction([&](zelvo::LineRewrite&, std::unique_ptr<TUndo>& record) {
        std::vector<zelvo::LineSource> block;
        for (const int line : order)
            block.push_back({line, {}});
        LinesOf(memo_).ArrangeLines(0, count, block);
        auto rec = std::make_unique<TSortUndo>();
        rec->SetLineRectangle(0, 0, 0, count - 1);
        rec->nLines = order;
        rec->Unique = true;
        record = std::move(rec);
    });
    Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
        auto rec = std::make_unique<TDeleteLinesUndo>();
        rec->Unique = true;
        for (int line = 1; line < rw.Count(); ++line)
            if (rw.Text(line) == rw.Text(line - 1))
                rec->wStrings.push_back({line, rw.Text(line)});
        // Deletes from the bottom up, because the recorded numbers are those before any deletion
        // and removing a lower line leaves the ones above it unshifted.
        for (auto e = rec->wStrings.rbegin(); e != rec->wStrings.rend(); ++e)
            LinesOf(memo_).DeleteLogicalLine(e->Line);
        record = std::move(rec);
    });
}

} // namespace zelvo::fuzz
