#pragma once
// Stand-ins of the line commands the editor does not have yet (a unique sort that keeps the
// first of equal lines in place); the editor's own moves, re-indenting by fold, aligning
// columns, duplicating, blank-line and trailing-line removals pass through. Each stand-in is one
// line-set transaction of the editor that changes whole lines through the editor's line
// undo host and leaves the undo record the real command would, so that the records and
// their replay can be exercised, also in random editing sessions. Installed in the editor
// for the records that run their command again.
#include "editor/QXMemo.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoUndoLineCommands.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelvo::fuzz {

zelvo::LineCommandUndoHost& LinesOf(TQXMemo& memo);

// The ordered selection in logical lines; without one the caret's line. As in every line-set
// transaction, the lines it touches are its lines, also the one it ends at column 0 of.
struct LineSelection {
    int sx = 0, sy = 0, ex = 0, ey = 0;
};
LineSelection SelectedLines(TQXMemo& memo);

class StandInLineCommands : public zelvo::LineCommandRunner {
public:
    explicit StandInLineCommands(TQXMemo& memo);
    ~StandInLineCommands() override;

    void MoveLinesUp() override;
    void MoveLinesDown() override;
    // The editor's own join.
    void JoinLines(bool bAllLines, bool bNoSpace, bool bSkipBlankLines, bool bRemoveLeadingSpaces,
                   bool bTrimFirstLine, const std::shared_ptr<const std::u16string>& Lines,
                   const std::shared_ptr<const zelvo::HeldLines>& Held) override;
    void DuplicateLineTimes(int Count) override;
    void DeleteBlankLines(int FirstLine, int LastLine, const std::vector<int>* Known) override;
    void CompressLines(bool bPreserveOneBlankLine, bool bSelectedLines) override;
    void RemoveTrailingBlankLines() override;
    void IndentByFold() override;
    // The editor's own alignment, the call logged.
    void ColumnAlignText(const std::u16string& Separator, bool bUseTab, bool bRemoveString,
                         int TabSize) override;
    // The editor's own commands, the calls logged.
    void RemoveCharactersFromText(const std::u16string& Chars) override;
    void RemoveZeroWidthSpaces() override;
    void InsertTextOnLines(const std::u16string& Start, const std::u16string& End, bool bNonBlankStart,
                           bool bTrimStart, bool bTrimEnd, bool bSkipBlankLines, int Increment, int FirstLine,
                           int LastLine) override;

    // The whole document sorted (a TSortUndo), then the later copy of each repeated line
    // removed (a TDeleteLinesUndo), as one command.
    void UniqueSort();

    // One transaction of the editor, its lines changed inside one line rewrite; Work sets the
    // record (none: nothing changed).
    void Transaction(const std::function<void(zelvo::LineRewrite&, std::unique_ptr<TUndo>&)>& Work);

    // What the commands that only report were asked to do.
    std::vector<std::string> calls;

private:
    TQXMemo& memo_;
};

} // namespace zelvo::fuzz
