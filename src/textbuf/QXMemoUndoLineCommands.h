#pragma once
// The undo records of the commands that move, split, join, duplicate, delete, reorder or
// re-indent whole lines, or line up their text in columns: TMoveLinesUpUndo,
// TMoveLinesDownUndo, TSplitLinesUndo, TJoinLinesUndo, TDuplicateLinesExUndo,
// TDeleteBlankLinesUndo, TCompressLinesUndo, TDeleteTrailingBlankLinesUndo,
// TDelBookmarkedLinesUndo, TDeleteLinesUndo, TSortUndo, TIndentByFoldUndo, TAlignColumnsUndo
// and the hex-editing marker TEnterHexEditUndo.
//
// They work in logical lines throughout (a stored line is a logical line index, positions are
// (char index in the line, line)), so that word wrap may lay the lines out anew between an
// edit and its undo: a line is removed or put back with all of its rows. Undo edits the lines
// directly inside one line rewrite of the editor (zelvo::LineRewrite); redo either edits them
// again or runs the command again on the stored block through the editor's
// zelvo::LineCommandRunner.
#include "textbuf/HeldLines.h"
#include "textbuf/QXMemoUndoBlock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TQXMemoStrings;

namespace zelvo {

class HeldLines;

// The commands a record runs again: on the editor's selection (caret), as the menu runs them.
class LineCommandRunner {
public:
    virtual ~LineCommandRunner() = default;
    virtual void MoveLinesUp() = 0;
    virtual void MoveLinesDown() = 0;
    // Lines: the lines the join takes, CR LF between, as its record keeps them, when the caller
    // has them (a redo): read from there instead of from the rows, if the rows still hold them.
    // Held: the same lines held where they lie, as a record holds them.
    virtual void JoinLines(bool bAllLines, bool bNoSpace, bool bSkipBlankLines, bool bRemoveLeadingSpaces,
                           bool bTrimFirstLine, const std::shared_ptr<const std::u16string>& Lines,
                           const std::shared_ptr<const HeldLines>& Held) = 0;
    virtual void DuplicateLineTimes(int Count) = 0;
    // Known: the blank lines, as numbered now, where the caller has them (a redo): only those
    // are read, to see that they are still blank.
    virtual void DeleteBlankLines(int FirstLine, int LastLine, const std::vector<int>* Known) = 0;
    // On the selected lines, or with bSelectedLines false on the whole document.
    virtual void CompressLines(bool bPreserveOneBlankLine, bool bSelectedLines) = 0;
    virtual void RemoveTrailingBlankLines() = 0;
    virtual void IndentByFold() = 0;
    virtual void ColumnAlignText(const std::u16string& Separator, bool bUseTab, bool bRemoveString,
                                 int TabSize) = 0;
    virtual void RemoveCharactersFromText(const std::u16string& Chars) = 0;
    virtual void RemoveZeroWidthSpaces() = 0;
    // On the lines FirstLine .. LastLine, whatever is selected.
    virtual void InsertTextOnLines(const std::u16string& Start, const std::u16string& End,
                                   bool bNonBlankStart, bool bTrimStart, bool bTrimEnd, bool bSkipBlankLines,
                                   int Increment, int FirstLine, int LastLine) = 0;
};

// What a line carries on its first row besides its text.
struct RowMarks {
    int Bookmark = -1;
    int BookmarkOffset = -1;
    bool Linemark = false;
    int ChangeHistory = 0;
    int ChangeLastSavedAt = 0;
    bool Changed = false;
    bool ChangeSaved = false;
    friend bool operator==(const RowMarks&, const RowMarks&) = default;
};
RowMarks ReadRowMarks(const TQXMemoStrings& Lines, int Row);

// One line of a rearranged block: a line of the document as it stands (From, with its
// bookmark and marks), or a new line holding Text (From < 0) with Marks when given.
struct LineSource {
    int From = -1;
    std::u16string Text;
    std::optional<RowMarks> Marks{};
};

// Lines First .. First + Count - 1 replaced by Texts; the first text keeps line First's
// bookmark and marks, the others are new lines. Count and Texts hold one line at least.
struct LineRun {
    int First = 0;
    int Count = 1;
    std::vector<std::u16string> Texts;
    // In place of Texts when those are empty: views of the texts, which must stay readable
    // until the runs are put in (never chars of a row's own that a run rewrites). Chars the
    // buffer's text blocks hold (pieces of a loaded row) are borrowed where they stand, with
    // no copy; others are copied once, straight into their rows.
    std::vector<std::u16string_view> Pieces;
    // In place of Pieces when those are empty, read the same way: views held in one list for
    // all the runs, where a hundred thousand runs of a few lines each would make as many lists.
    std::span<const std::u16string_view> Views{};
    // In place of both when both are empty: the one line of the run, one row now, cut where it
    // lies into the texts that end at these places (ascending, the last its length), which
    // must stay readable until the runs are put in. Its pieces keep the row's chars as they
    // are held, one byte a char in a narrow row: no text is read or copied to cut it.
    std::span<const std::size_t> Cuts{};
    // In place of all three when they are empty: lines an undo record held where they lie,
    // which must stay readable until the runs are put in. They go back as Pieces do, a loaded
    // line of one byte a char borrowing its bytes again: the document comes back as the load
    // left it, with no copy of a line, nor a block of a row's own for the next change to free.
    const HeldLines* Held = nullptr;
    std::size_t Size() const
    {
        if (!Texts.empty())
            return Texts.size();
        if (!Pieces.empty())
            return Pieces.size();
        if (!Views.empty())
            return Views.size();
        return Held && Cuts.empty() ? Held->Count() : Cuts.size();
    }
};

// The change marks of one logical line (those of its first row).
struct LineMarks {
    int ChangeHistory = 0;
    bool ChangeSaved = false;
    friend bool operator==(const LineMarks&, const LineMarks&) = default;
};

// What the line records need of their editor beyond the line rewrite of ReplaceAllUndoHost
// and the block selection of BlockUndoHost. Lines are logical lines; the editing calls run
// inside a line rewrite and mark what they change.
class LineCommandUndoHost {
public:
    virtual ~LineCommandUndoHost() = default;
    // The installed commands; null while the editor has none (a redo that must run one fails).
    virtual LineCommandRunner* LineCommands() = 0;
    // A new line before line Line (at the end for Line = the line count).
    virtual void InsertLogicalLine(int Line, const std::u16string& Text) = 0;
    // Line Line with all its rows; the last line of a one-line document becomes empty.
    virtual void DeleteLogicalLine(int Line) = 0;
    virtual void MarkLogicalLine(int Line) = 0;
    // Lines First .. First + Count - 1 replaced by Lines, in order (their number may differ).
    virtual void ArrangeLines(int First, int Count, const std::vector<LineSource>& Lines) = 0;
    // Lines First .. First + From.size() - 1 put in the order where place k holds the line
    // that stood at First + From[k], each moving with its row as it is (text, attribute and
    // marks), then marked changed: a reorder that copies nothing, as a sort moves its rows.
    // False, with nothing moved, where a line takes more rows than one or From is no order of
    // those lines; ArrangeLines does it then.
    virtual bool PermuteLines(int /*First*/, const std::vector<int>& /*From*/) { return false; }
    // Many runs in one pass, in ascending order and apart, numbered as before the call: the
    // rows below move once, not once for every line put in or taken out.
    virtual void ReplaceLineRuns(const std::vector<LineRun>& Runs) = 0;
    // Lines Lines[k] (ascending) each replaced where it stands by Texts[k], keeping its marks:
    // one walk down the rows, the lines that stay one row put a batch at a time. Texts are read
    // as runs' Pieces are (chars the text blocks hold borrowed where they stand).
    virtual void ReplaceLinesInPlace(std::span<const int> Lines,
                                     std::span<const std::u16string_view> Texts) = 0;
    // The editor may let its rows borrow the chars of Text, which stays unchanged, for runs
    // whose Pieces view it: no copy of each line, and nothing to free when they change again.
    virtual void LendText(std::shared_ptr<const std::u16string> /*Text*/) {}
    // The same with the marks of every text (Marks[run][text]; none: a new line's, also for a
    // run's first text): lines put back with what they carried, all in one pass.
    virtual void ReplaceMarkedLineRuns(const std::vector<LineRun>& Runs,
                                       const std::vector<std::vector<std::optional<RowMarks>>>& Marks) = 0;
    // MarkLogicalLine for each of Lines, with the lines counted once (a line listed twice is
    // marked twice).
    virtual void MarkLogicalLines(std::vector<int> Lines) = 0;
    virtual bool WordWrapOn() const = 0;
    virtual void SetWordWrapOn(bool Value) = 0;
    // The whole text with LF breaks, and the text set from one (rows and marks made anew).
    virtual std::u16string DocumentTextLF() = 0;
    virtual void SetDocumentTextLF(const std::u16string& Text) = 0;
    virtual std::vector<LineMarks> DocumentLineMarks() = 0;
    // Each line's marks in order, handed one at a time: no list of millions of them is made.
    virtual void VisitDocumentLineMarks(const std::function<void(const LineMarks& Marks)>& Visit)
    {
        for (const LineMarks& m : DocumentLineMarks())
            Visit(m);
    }
    // The marks of the first Marks.size() lines; lines past the end are passed over.
    virtual void SetDocumentLineMarks(const std::vector<LineMarks>& Marks) = 0;
    // The marks of the listed lines, and the same lines' marks set to Marks[k]: one walk down
    // the rows where the lines ascend. A line past the end reads as unmarked and is not set.
    virtual std::vector<LineMarks> LineMarksOf(std::span<const int> Lines) = 0;
    virtual void SetLineMarksOf(std::span<const int> Lines, std::span<const LineMarks> Marks) = 0;
    // Bookmark Number (0-9) taken off every row and kept in use, for a line that comes back
    // with it: a number stands on one row, also when it was set elsewhere meanwhile.
    virtual void ClaimBookmark(int Number) = 0;
    virtual void BeginHexEdit() = 0;
    virtual void EndHexEdit() = 0;
};

// The texts of lines made one after the other in Made, the k-th ending at Ends[k].
std::vector<std::u16string_view> LinesMadeIn(std::u16string_view Made, std::span<const std::size_t> Ends);
// Lines[k] (ascending) replaced where it stands by Texts[k], views of Made (when given): lent
// to the editor when they are many, so that their rows borrow the chars where they lie, and put
// in with one walk down the rows.
void PutLinesMadeIn(LineCommandUndoHost& Host, std::shared_ptr<const std::u16string> Made,
                    std::span<const int> Lines, std::span<const std::u16string_view> Texts);

// The records of this unit: no caret frame, logical positions stored as they are.
class LineCommandUndo : public BlockUndo {
public:
    void Undo() override;
    void Redo() override;

    // A column block the command kept selected over the lines it moved: its anchor and
    // moving end in visual columns of lines, before the command (selected again by undo) and
    // after it (by redo). Under wrap, where a line's columns span rows, the caret is kept in
    // the text instead.
    struct ColumnBlockEnds {
        int X0 = 0, Line0 = 0, X = 0, Line = 0;
        friend bool operator==(const ColumnBlockEnds&, const ColumnBlockEnds&) = default;
    };
    std::optional<ColumnBlockEnds> BlockBefore, BlockAfter;

protected:
    void CopyBlocks(const TUndo& AItem);
    // False, selecting nothing, without a block or under wrap.
    bool SelectBlock(const std::optional<ColumnBlockEnds>& Block);
    // The replay selects what it changed, or runs a command that places caret and selection;
    // otherwise the caret is kept in the text afterwards (KeepCaretInText).
    virtual bool PlacesCaret(bool /*bUndo*/) const { return false; }
    LineCommandUndoHost& Lines() const;
    // The caret kept on its line (on the last line when its line is gone) with no selection:
    // for the replays that neither select what they changed nor run a command that does.
    void KeepCaretInText();
    LineCommandRunner& Commands() const;
    // The stored rectangle's lines selected whole, column 0 to the end of its last line.
    void SelectRectangleLines();
};

// Entries "line=text" of a line list; the text is taken whole (it may hold "=").
struct NumberedLine {
    int Line = 0;
    std::u16string Text;
    // The marks the line had, for a line taken out whole that comes back with them.
    std::optional<RowMarks> Marks{};
    friend bool operator==(const NumberedLine&, const NumberedLine&) = default;
};

class LineRewrite;

// Lines numbered as before their removal put back in one pass, in front of the lines that
// now stand at their numbers less the lines put back before them (at the end past the last
// line); with bMarkLineBefore the line in front of each is marked changed. With bEmptied the
// one empty line that stood for a text whose every line went goes once they are back.
void PutNumberedLinesBack(LineCommandUndoHost& Lines, LineRewrite& Rewrite,
                          const std::vector<NumberedLine>& Removed, bool bMarkLineBefore,
                          bool bEmptied = false);
// The same for lines with no marks, views whose chars the rows borrow where the buffer's text
// blocks hold them (a lent text), or copy once; Numbers ascending, one for each piece.
void PutNumberedPiecesBack(LineCommandUndoHost& Lines, LineRewrite& Rewrite, const std::vector<int>& Numbers,
                           const std::vector<std::u16string_view>& Pieces);
// The lines named (as they stand, each once, in any order) as runs of lines that follow one
// another, to be taken out with ReplaceLineRuns.
std::vector<LineRun> RunsOfLines(std::vector<int> Lines);

// Numbers each followed by "|" ("3|7|"); what is not a number is passed over.
std::vector<int> ReadBarNumbers(const std::u16string& Text);
std::u16string WriteBarNumbers(const std::vector<int>& Numbers);

} // namespace zelvo

// A block of lines moved one line up (down): the rectangle is the block's lines after the
// move, the caret after the caret column on its first line.
class TMoveLinesUpUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TMoveLinesUpUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }

protected:
    bool PlacesCaret(bool) const override { return true; }
    void PerformUndo() override;
    void PerformRedo() override;
};

class TMoveLinesDownUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TMoveLinesDownUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }

protected:
    bool PlacesCaret(bool) const override { return true; }
    void PerformUndo() override;
    void PerformRedo() override;
};

// Lines split in two: the text holds, per split in line order, "line|column|" (the first
// part's line as numbered after all splits, the 1-based char index where the second part
// began).
class TSplitLinesUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TSplitLinesUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    void AddSplit(int Line, int Column);
    // Room for about Count more breaks, made once: a whole-document wrap adds millions.
    void ReserveSplits(std::size_t Count) { FUndoText.reserve(FUndoText.size() + Count * 14); }

    bool FHardWrap = false;       // the split came from hard wrapping at the right margin
    bool FHardWrapIndent = false; // the second part got the first part's indentation

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// Lines joined into one: FZipText the lines before (CR LF between them), or the lines held
// where the text blocks hold them, starting at the rectangle's first line; FNumLines the
// further lines the joined result spans.
class TJoinLinesUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TJoinLinesUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    int FNumLines = 0;
    bool FNoSpace = false, FRemoveLeadingSpaces = false, FSkipBlankLines = false;
    // The first line's leading blanks went too: redo must take them again.
    bool FTrimFirstLine = false;
    // The joined lines' text (as FZipText) shared with another holder of it.
    void ShareText(std::shared_ptr<const std::u16string> Text)
    {
        FZipText.clear();
        FLent = std::move(Text);
    }
    // The joined lines held where they lie (each was a row of its own), in place of a copy:
    // a whole document's, in pages fresh to the process, cost more than the join.
    void HoldLines(std::shared_ptr<const zelvo::HeldLines> Lines)
    {
        FZipText.clear();
        FLent.reset();
        FHeld = std::move(Lines);
    }

private:
    // FZipText from the first undo on, lent to the editor at each undo: the rows it puts back
    // borrow it. FZipText itself is empty then, and a copy of the record shares it.
    std::shared_ptr<const std::u16string> FLent;
    std::shared_ptr<const zelvo::HeldLines> FHeld;

protected:
    bool PlacesCaret(bool) const override { return true; }
    void PerformUndo() override;
    void PerformRedo() override;
};

// Copies of the caret line: the text is their number; the caret before is on the copied
// line, the caret after on the last copy.
class TDuplicateLinesExUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TDuplicateLinesExUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }

protected:
    bool PlacesCaret(bool) const override { return true; }
    void PerformUndo() override;
    void PerformRedo() override;
};

// Blank lines removed from the rectangle's lines: FBlankLines their texts and the text their
// numbers (before the removal, ascending, each followed by "|"); FBlankMarks what each line
// carried, put back with it (none kept: it comes back bare).
class TDeleteBlankLinesUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TDeleteBlankLinesUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    void AddRemoved(int Line, const std::u16string& Text, const std::optional<zelvo::RowMarks>& Marks = {});

    std::vector<std::u16string> FBlankLines;
    std::vector<std::optional<zelvo::RowMarks>> FBlankMarks;

protected:
    bool PlacesCaret(bool bUndo) const override { return !bUndo; }
    void PerformUndo() override;
    void PerformRedo() override;
    // The removed lines put back at their numbers.
    void PutBack(bool bMarkLineBefore);
};

// Runs of blank lines compressed (one kept with FPreserveOneBlankLine). FSelectedLines: the
// command ran on the rectangle's lines, not on the whole document. The rectangle alone cannot
// tell: a selection lying wholly past its lines' ends is empty once its columns are char
// indexes, and redo would then take the whole document.
class TCompressLinesUndo : public TDeleteBlankLinesUndo {
public:
    static const TUndoClass ClassInfo;
    TCompressLinesUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    bool FPreserveOneBlankLine = false;
    bool FSelectedLines = false;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// Empty lines removed from the document's end: the text is their number, FMarks what they
// carried, from the top one down. Redo takes the same number again, so that a removal that
// let one empty line stay (at a save) repeats exactly.
class TDeleteTrailingBlankLinesUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TDeleteTrailingBlankLinesUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    std::vector<zelvo::RowMarks> FMarks;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// Bookmarked lines removed: the text is, CR LF between them, alternately a line number (before
// the removal, ascending) and the text of that line; FMarks the marks of each, in the same
// order. Emptied: every line went and one empty line was left in their place.
class TDelBookmarkedLinesUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TDelBookmarkedLinesUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    void AddRemoved(int Line, const std::u16string& Text, const std::optional<zelvo::RowMarks>& Marks = {});
    std::vector<zelvo::NumberedLine> Removed() const;

    std::vector<std::optional<zelvo::RowMarks>> FMarks;
    bool Emptied = false;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// Lines removed by number (the duplicates of a unique sort): wStrings in ascending line
// order, each line as numbered before the removal. With Unique the sort's record before it
// is undone and redone together with it.
class TDeleteLinesUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TDeleteLinesUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;
    bool UndoesWithOlder() const override { return Unique; }

    std::vector<zelvo::NumberedLine> wStrings;
    bool Unique = false;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// Lines reordered: the block starts at the rectangle's first line; position i of the sorted
// block holds the line that stood at line nLines[i] before. wStrings are lines the sort
// dropped, with their former numbers. With Unique a TDeleteLinesUndo follows it.
class TSortUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TSortUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;
    bool RedoesWithNewer() const override { return Unique; }

    std::vector<int> nLines;
    std::vector<zelvo::NumberedLine> wStrings;
    bool Unique = false;
    // Every line of the document was dropped: the one empty line left is not one of them.
    bool Emptied = false;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// Lines re-indented by fold level: FIndentList holds per processed line, in order, the length
// of the new indentation, "=" and the indentation the line had. The carets name the range
// (equal carets: the whole document).
class TIndentByFoldUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TIndentByFoldUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    void AddIndent(int NewLength, const std::u16string& Old);
    // The same with the new indentation itself: redo then writes it back as it was, not as
    // the fold marks of the moment would have it.
    void AddIndent(const std::u16string& New, const std::u16string& Old);

    std::vector<std::u16string> FIndentList;
    std::vector<std::u16string> FNewIndentList; // one per entry of FIndentList, or none

protected:
    bool PlacesCaret(bool bUndo) const override
    {
        return !bUndo || FOldUndoCurX0 != FOldUndoCurX || FOldUndoCurY0 != FOldUndoCurY;
    }
    void PerformUndo() override;
    void PerformRedo() override;

private:
    void SelectRange();
    // Each line of the recorded range with its entry: the index, the new indentation's
    // length and the old indentation; Rewrite gives the line's text and may change it.
    void ForEachEntry(const std::function<void(size_t Index, int NewLength, const std::u16string& Old,
                                               std::u16string& Text)>& Rewrite);
};

// Text lined up in columns, kept one of two ways. FZipText the old texts of the changed lines,
// each followed by CR LF, and the text their numbers, each followed by "|", in the same order:
// redo runs the command again. Or, where every changed line only took padding, the padding
// each took (a few bytes a line where the old texts were twice the size of a loaded document):
// undo takes it out again and redo puts it back in, from the record alone, so that both give
// back exactly the text they saw however the rows would be measured by then.
class TAlignColumnsUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TAlignColumnsUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    void AddChangedLine(int Line, std::u16string_view OldText);
    // Line Line (after those added before) took Pads runs of padding: the AddPad calls that
    // follow give each, in order.
    void AddPaddedLine(int Line, std::size_t Pads);
    // Count padding chars put in after Kept chars of the old line that followed the padding
    // before (or the line's start).
    void AddPad(std::size_t Kept, std::size_t Count)
    {
        PutNumber(Kept);
        PutNumber(Count);
    }
    // Room for Lines more padded lines with Pads pads among them, made once: a table of a
    // million lines.
    void ReservePadding(std::size_t Lines, std::size_t Pads)
    {
        FPads.reserve(FPads.size() + 2 * (Lines + Pads));
    }
    std::size_t PaddedLines() const noexcept { return FPaddedLines; }
    // The numbers of the lines the record changed, in order.
    std::vector<int> ChangedLines() const;
    // Each padded line in order, with its padding as (kept, count) pairs.
    void ForEachPaddedLine(
        const std::function<void(int Line, std::span<const std::pair<std::size_t, std::size_t>> Pads)>& Each)
        const;

    std::u16string FSeparatorString;
    bool FUseTab = false;
    int FaSize = 4;
    bool FRemoveString = false;
    bool FColMode = false;

protected:
    bool PlacesCaret(bool) const override { return true; }
    void PerformUndo() override;
    void PerformRedo() override;

private:
    void PutNumber(std::size_t N);
    // The padded lines rewritten, their padding taken out (Undo) or put in.
    void RepadLines(bool Undo);

    // Per padded line: the distance from the line after the one before (from line 0 for the
    // first), the number of pads and each pad's kept and count, seven bits a byte.
    std::vector<std::uint8_t> FPads;
    std::size_t FPaddedLines = 0;
    int FNextLine = 0;
};

// The hex editing of a modified document began (undo) or ended (redo).
class TEnterHexEditUndo : public zelvo::LineCommandUndo {
public:
    static const TUndoClass ClassInfo;
    TEnterHexEditUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};
