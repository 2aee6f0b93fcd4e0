#pragma once
// Replace all in one document, in two halves: the new text with everything that goes with it
// is computed on copies (on the search worker), and then put into the editor in one step
// with one undo record (on the user-interface thread). The document is not touched until the
// second half, which refuses a document whose text changed meanwhile.
#include "search/AdvSearchThread.h"
#include "search/FindOptions.h"
#include "textbuf/QXMemoUndoLineCommands.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvo {

class MemoSearchRole;

// What a replace all makes of its subject, the document not yet changed.
struct ReplaceAllPlan {
    std::u16string Text;            // the new text, LF between lines
    std::u16string Changes;         // the undo record's change list (none when made by lines)
    std::vector<int> Removed;       // line slots taken out, numbered in the old text
    std::vector<int> Inserted;      // line slots put in, numbered in the new text
    std::vector<LineMarks> Marks;   // the change marks of every new line (empty: none given)
    std::vector<TSearchItem> Items; // one per replacement, when the options list them
    int Count = 0;                  // replacements made
    // Made line by line (ReplaceLines): no Text, slots or marks; every line a replacement
    // wrote, by its number, ascending (no line comes or goes), and its new text, which views
    // LineText: the new lines one after the other, for the rows to borrow.
    bool ByLines = false;
    std::vector<int> Lines;
    std::vector<std::u16string_view> LineTexts;
    std::shared_ptr<std::u16string> LineText;
};

// Replaces every hit of Options.sFind from Start (an offset in Subject, whose lines end in LF)
// by Options.sReplace: plain text with the whole-word and tag tests, the case of each hit
// taken over with bReplacePreserveCase, or an expression with $n groups (no filters). Marks
// are the change marks of Subject's lines (may be empty). Skip, when set, keeps a plain hit
// at an index as it is (in a comment, say). Step runs before each replacement with the
// number made so far and may throw to stop; an expression the engine refuses throws
// RegExError. The output grows as it is written.
// A listed replacement shows its line as it reads afterwards; in a binary document
// (BytesPerRow above 0) it shows the hex row that holds it, the replacement spliced in, cut
// to a row's length.
ReplaceAllPlan ReplaceSubject(const std::u16string& Subject, const TAdvSearchOptions& Options,
                              std::size_t Start, const std::vector<LineMarks>& Marks,
                              const std::u16string& File,
                              const std::function<bool(std::size_t Index)>& Skip = {},
                              const std::function<void(int Done)>& Step = {}, int BytesPerRow = 0);

// True when a replace all with these options can be made line by line: a plain text (no
// expression, no tag test) that neither finds nor puts a line break, in a text document.
// Such a replace reads the document in batches of lines and keeps only the lines it
// rewrites, not a copy of the whole text before and after.
bool ReplacesByLines(const TAdvSearchOptions& Options, bool bBinary);

// Reads a document's logical lines in batches, from the user-interface thread; between two
// reads the document may be used (the apply refuses a document that changed meanwhile).
class ReplaceAllLineReader {
public:
    ReplaceAllLineReader() = default;
    // The lines of rows FirstRow (a line's first row) up to EndRow (another's, or the end) only,
    // numbered from 0 at FirstRow.
    ReplaceAllLineReader(int FirstRow, int EndRow) : row_(FirstRow), end_(EndRow) {}
    // Whole lines from where the last read ended, about Chars chars of them, into Text, a LF
    // after each but the document's last; FirstLine their first line. False at the end.
    bool Read(MemoSearchRole& Memo, std::u16string& Text, int& FirstLine,
              std::size_t Chars = std::size_t{1} << 20);
    // The lines read so far.
    int LinesRead() const { return line_; }
    // From now on a line of one row that borrows its chars one byte a char and cannot hold
    // Find (matched with letter case) is read as an empty line: only its number is needed.
    void OnlyLinesHolding(std::u16string_view Find);

private:
    int row_ = 0, line_ = 0;
    int end_ = -1; // none: the document's end
    bool filter_ = false;
    bool wide_ = false; // Find holds a char no narrow line holds
    std::string find_;  // else its chars, one byte each
};

// ReplaceSubject over the batches Next hands (see ReplaceAllLineReader; false when none
// is left), from column StartColumn of line StartLine: the plan by lines, its listed items
// numbered by the document's lines. Options as ReplacesByLines allows.
ReplaceAllPlan ReplaceLines(const std::function<bool(std::u16string& Text, int& FirstLine)>& Next,
                            const TAdvSearchOptions& Options, int StartLine, std::size_t StartColumn,
                            const std::u16string& File, const std::function<void(int Done)>& Step = {});

// The offset in Subject (the editor's text with LF breaks) of the caret, or of the
// selection's start when there is one.
std::size_t SubjectStartAtCaret(MemoSearchRole& Memo, const std::u16string& Subject);

// What the document was when its text was copied for a replace all.
struct ReplaceAllSource {
    std::u16string Subject;       // its text, LF between lines
    std::vector<LineMarks> Marks; // its lines' change marks
    std::uint64_t Revision = 0;   // its undo list's revision
    std::size_t Start = 0;        // where the replace starts in Subject
    // Read by lines (ReplacesByLines): no Subject and no Marks; the start as a line and a
    // column, and the counts of lines and rows the apply checks.
    bool ByLines = false;
    int StartLine = 0;
    std::size_t StartColumn = 0;
    int LineCount = 0, RowCount = 0;
};
// The text, marks and revision of the editor, and the start: 0, or with bFromCursor the caret
// (the selection's start when there is one). With Options that ReplacesByLines allows, only
// the revision, the start and the counts (ByLines).
ReplaceAllSource CopyReplaceAllSource(MemoSearchRole& Memo, bool bFromCursor,
                                      const TAdvSearchOptions* Options = nullptr);

// The whole replace all made on the user-interface thread (a macro's, say): the plan by
// lines where the options allow it, else from a copy of the text.
ReplaceAllPlan ReplaceAllNow(MemoSearchRole& Memo, const ReplaceAllSource& Source,
                             const TAdvSearchOptions& Options, const std::u16string& File);

// The plan put into the editor as one undo step, the editor marked modified and the caret
// kept on its row. False, and nothing changed, when the editor's text is not the one the
// plan was made from (its undo list moved on) or when the plan changes nothing. A failure
// half way puts the source's text and marks back and throws on.
bool ApplyReplaceAll(MemoSearchRole& Memo, const ReplaceAllSource& Source, ReplaceAllPlan& Plan);

} // namespace zelvo
