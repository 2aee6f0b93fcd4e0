#pragma once
// The undo record of a rewrite of lines over the whole document (TReplaceAllUndo), and the
// editor services it replays through (zelvo::ReplaceAllUndoHost). The first char of
// FUndoText names the rewrite:
// - U+0001 (or an empty text): a replace-all; FUndoText is U+0001, an optional line-count
//   list ("-" lines removed or "+" lines inserted, each number followed by "|"), U+0001;
//   FZipText the changes (see ReplaceChange) and the record the change marks of the lines;
//   a replace-all made line by line (FLinesInPlace) keeps its lines instead;
// - U+0004: trailing white space cut; entries after the kind: the white space cut per line;
// - U+0005 to U+0008, U+000B and U+000C: commands that changed lines; FZipText the old lines
//   (for U+0005 to U+0007 the entries may keep no texts: FHeldLines holds them, in order);
// - anything else: a replace-all in a selection; FUndoText the replacement, U+0003, then per
//   match line "|" column (1-based) U+0002 matched text U+0002.
//
// Line entries are "line:text|": the line's number among the logical lines in decimal, ":",
// the text the record keeps and "|". A "|", an escape char or a control char of the formats
// inside a kept text is preceded by the escape char, so that any line comes back whole; a
// text without them reads as it is written.
#include "textbuf/HeldLines.h"
#include "textbuf/QXMemoUndo.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvo {

struct LineMarks;
struct LinesRewrittenInPlace;
class ReplayProgress;

// The rewrites the record knows.
inline constexpr char16_t kRewriteTrailingWhiteSpace = u'\x0004'; // entries: the white space cut
inline constexpr char16_t kRewriteTabsToSpaces = u'\x0005';       // entries: the whole old line
inline constexpr char16_t kRewriteSpacesToTabs = u'\x0006';
inline constexpr char16_t kRewriteLeadingSpacesToTabs = u'\x0007';
inline constexpr char16_t kRewriteRemoveCharacters = u'\x0008'; // the chars to remove follow the kind
inline constexpr char16_t kRewriteInsertText = u'\x000B';       // the insert-text fields of the record
inline constexpr char16_t kRewriteZeroWidthSpaces = u'\x000C';  // no field: redo removes them all again
inline constexpr char16_t kRewriteWholeDocument = u'\x0001';
inline constexpr char16_t kRewriteMatchList = u'\x0003';
// Ends the entry list of the line-converting kinds.
inline constexpr char16_t kRewriteEntriesEnd = u'\x0001';

struct RewriteEntry {
    int Line = 0;
    std::u16string Text;
    friend bool operator==(const RewriteEntry&, const RewriteEntry&) = default;
};

void AppendRewriteEntry(std::u16string& Entries, int Line, std::u16string_view Text);
// The entries up to the first unescaped end char (`End`, or the end of the text); an entry
// whose number cannot be read is skipped.
std::vector<RewriteEntry> ReadRewriteEntries(std::u16string_view Entries, char16_t End);
// The same entries handed to Each in order, without a list; Text stays empty unless bTexts.
void ForEachRewriteEntry(std::u16string_view Entries, char16_t End, bool bTexts,
                         const std::function<void(int Line, const std::u16string& Text)>& Each);

// One change of a replace-all: the text replaced and its replacement, at 1-based char offsets
// into the whole text (every line break one LF) before and after the rewrite.
struct ReplaceChange {
    std::u16string Old, New;
    int Before = 1, After = 1;
    friend bool operator==(const ReplaceChange&, const ReplaceChange&) = default;
};
void AppendReplaceChange(std::u16string& Changes, const ReplaceChange& Change);
void AppendReplaceChange(std::u16string& Changes, std::u16string_view Old, std::u16string_view New,
                         long long Before, long long After);
std::vector<ReplaceChange> ReadReplaceChanges(std::u16string_view Changes);
// The text after (bAfter) or before the changes from the text on the other side; False when
// the changes do not fit that text (nothing is made then).
bool ApplyReplaceChanges(const std::u16string& From, const std::vector<ReplaceChange>& Changes, bool bAfter,
                         std::u16string& Result);
// The same straight from a change list as AppendReplaceChange writes it, read as it is
// applied.
bool ApplyReplaceChanges(const std::u16string& From, std::u16string_view Changes, bool bAfter,
                         std::u16string& Result);

// The line slots a replace-all took out (numbered as lines of the text before it) and put in
// (numbered as lines of the text after it), both ascending: every other line keeps its slot
// in order. Written "-" and the removed numbers, then "+" and the inserted ones, each number
// followed by "|", a run of three or more that follow one another as "first:last|" (a text
// put in as millions of lines keeps a few chars); a side without numbers is left out.
std::u16string WriteLineSlots(const std::vector<int>& Removed, const std::vector<int>& Inserted);
void ReadLineSlots(std::u16string_view Text, std::vector<int>& Removed, std::vector<int>& Inserted);

// One match of a replace-all in a selection.
struct MatchEntry {
    int Line = 0;
    int Column = 1; // 1-based
    std::u16string Matched;
    friend bool operator==(const MatchEntry&, const MatchEntry&) = default;
};
std::u16string WriteMatchList(const std::u16string& Replacement, const std::vector<MatchEntry>& Matches);
// False when Text holds no match list.
bool ReadMatchList(std::u16string_view Text, std::u16string& Replacement, std::vector<MatchEntry>& Matches);

// The new text of a line under a converting kind (TABs to spaces, spaces to TABs, leading
// spaces to TABs) at a tab width; Changed tells whether it differs from Line.
std::u16string ConvertLineTabs(char16_t Kind, const std::u16string& Line, int TabSize, bool& Changed);

// What the record needs of its editor beyond UndoHost. Lines are logical lines.
class ReplaceAllUndoHost {
public:
    virtual ~ReplaceAllUndoHost() = default;
    // Painting and the change notification held off for a replay, and given back (the view
    // repainted, its lines announced as changed) however it ends.
    virtual void BeginLineRewrite() = 0;
    virtual void EndLineRewrite() = 0;
    virtual int LogicalLineCount() = 0;
    virtual std::u16string LogicalLineText(int Line) = 0;
    // Lines First .. Last appended to Out, each but the first after Separator, with where
    // each begins in Out added to Starts: one walk over the rows instead of one look-up of
    // each line's first row.
    virtual void AppendLogicalLines(int First, int Last, std::u16string_view Separator, std::u16string& Out,
                                    std::vector<std::size_t>& Starts)
    {
        for (int line = First; line <= Last; ++line) {
            if (line > First)
                Out += Separator;
            Starts.push_back(Out.size());
            Out += LogicalLineText(line);
        }
    }
    // The line's chars where they stay put until the document is emptied (one row whose chars
    // the text blocks hold, as a loaded document's rows), so that a caller may keep them
    // without a copy; nothing otherwise.
    virtual std::optional<std::u16string_view> LogicalLineInBlocks(int /*Line*/) { return std::nullopt; }
    // Lines (in the text) added to Out as they lie, one byte a char where a loaded row holds
    // them so, copied where they lie nowhere they stay: a million old lines kept for a moment
    // without a copy of each. False, with Out unfinished, when a line is too long to hold or
    // lies outside the text.
    virtual bool HoldLogicalLines(std::span<const int> Lines, zelvo::HeldLines& Out)
    {
        for (const int line : Lines)
            if (!Out.AddCopy(LogicalLineText(line)))
                return false;
        return true;
    }
    // The line's text for reading before it changes: its one row's chars where they stand,
    // or Scratch holding its rows joined.
    virtual std::u16string_view LogicalLineView(int Line, std::u16string& Scratch)
    {
        return Scratch = LogicalLineText(Line);
    }
    // Replaces the line (its rows laid out again under wrap, TABs kept as given) and marks
    // it changed.
    virtual void PutLogicalLine(int Line, const std::u16string& Text) = 0;
    // The same from a view whose chars, where the buffer's text blocks hold them (a lent
    // text), a line that stays one row borrows with no copy.
    virtual void PutLogicalLinePiece(int Line, std::u16string_view Text)
    {
        PutLogicalLine(Line, std::u16string(Text));
    }
    // The same from a line an undo record held where it lay: a narrow one's chars, where the
    // text blocks hold them, a line that stays one row borrows one byte a char again.
    virtual void PutHeldLine(int Line, const zelvo::HeldPiece& Piece)
    {
        std::u16string scratch;
        PutLogicalLinePiece(Line, Piece.Read(scratch));
    }
    // Tail added to the line's end, marking it changed: where a trim cut it off a loaded
    // line, its chars still stand after the line's, and the row takes them back uncopied.
    virtual void AppendToLogicalLine(int Line, std::u16string_view Tail)
    {
        PutLogicalLine(Line, LogicalLineText(Line) + std::u16string(Tail));
    }
    // Cuts the trailing white space off the line, marking it changed; what was cut.
    virtual std::u16string TrimLogicalLine(int Line) = 0;
    // The visual column (TABs expanded) of char column X of a row, and back.
    virtual int FromRealCursorPos(int Row, int X) = 0;
    virtual int ToRealColumn(int Row, int Visual) = 0;
};

} // namespace zelvo

class TReplaceAllUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TReplaceAllUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    // Caret row and visual column stay across the step; the selection is cleared.
    void Undo() override;
    void Redo() override;
    // A replace-all's first step: the document becomes Text (LF breaks), which the changes
    // make of it, as a redo would; the caret as for Redo.
    void ApplyWholeDocument(const std::u16string& Text);
    // A replace-all's first step when no line comes or goes: line Lines[k] becomes Texts[k]
    // in place, the others are not touched; the caret as for Redo. Lines ascending; Texts view
    // Text, which the rows may borrow. The record keeps the lines (FLinesInPlace), not a change
    // list. A failure half way puts the old texts and marks back and throws on.
    void ApplyLines(std::shared_ptr<const std::u16string> Text, std::vector<int> Lines,
                    std::vector<std::u16string_view> Texts);
    // A whole-document step before ApplyWholeDocument: Changes (see ReplaceChange), the line
    // slots taken out and put in (see WriteLineSlots) and the change marks of the new lines.
    void SetWholeDocument(std::u16string Changes, const std::vector<int>& Removed,
                          const std::vector<int>& Inserted, const std::vector<zelvo::LineMarks>& Marks);

    char16_t Kind() const { return FUndoText.empty() ? zelvo::kRewriteEntriesEnd : FUndoText.front(); }
    // The entries, each with its text (a held old line's where the record holds them).
    std::vector<zelvo::RewriteEntry> Entries() const;
    // The entries keep no texts: FHeldLines holds the old lines.
    bool HoldsOldLines() const;
    // The text holding the entries of the kinds that keep them, and the char that ends them.
    std::u16string_view EntryText(char16_t& End) const;

    // The tab width the conversion ran with: a redo converts the same way whatever the
    // editor's width is by then.
    int FTabSize = 8;
    // A conversion's old lines, where its entries keep no texts: entry k's text is line k.
    // The lines stay where the text blocks hold them (a loaded document's rows), not copied.
    std::shared_ptr<const zelvo::HeldLines> FHeldLines;

    // A replace-all made line by line: its lines, their old texts where they lie, their new
    // ones in the text the rows borrow, and the lines' marks on either side. Undo and redo put
    // these lines alone: no copy of the document, nor marks for the lines it left alone.
    std::shared_ptr<const zelvo::LinesRewrittenInPlace> FLinesInPlace;

    // Replace-all: the change marks of the lines, entry i for logical line i.
    void SetChangedLineCount(int Count);
    void SetChangedLine(int Index, bool bSaved, int nChangeValue);
    std::vector<int> FChangedLinesArray;
    std::vector<bool> FSavedChangedLinesArray;
    int FLineCount = 0;

    // The insert-text command: its lines and options.
    int FStartLine = 0, FEndLine = 0;
    int FIncrement = 0;
    bool FSkipBlankLines = false, FTrimEnd = false, FTrimStart = false, FNonBlankStart = false;

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    void Step(bool bUndo, const std::function<void()>& Replay);
    // The forms that keep texts rather than lines; False for the others.
    bool ReplayTextForms(bool bUndo);
    void ReplayWholeDocument(bool bUndo);
    // The lines become those of Now; slots out and in as the line-count list says for the
    // direction, and the other side's change marks put back.
    // Progress: the replay's own, told of the lines put; none makes one for the lines.
    void PutWholeDocument(const std::u16string& Now, bool bUndo, zelvo::ReplayProgress* Progress = nullptr);
    // The lines out (Gone, as they stand) and in (In, as numbered in Now) put one set after
    // the other, then each line that differs from Now's.
    void PutLineSetsApart(const std::u16string& Now, const std::vector<int>& Gone, const std::vector<int>& In,
                          zelvo::ReplayProgress& Progress);
    void PutLines(std::shared_ptr<const std::u16string> Text, std::vector<int> Lines,
                  std::vector<std::u16string_view> Texts);
    void ReplayLinesInPlace(bool bUndo);
    // The record keeps Marks, the marks of the lines on the other side of the step.
    void KeepLineMarks(const std::vector<zelvo::LineMarks>& Marks);
    void ReplayMatchList(bool bUndo);
    // Each entry whose line still exists, inside one line rewrite of the view.
    // Text is the entry's text when bTexts, empty otherwise.
    void ForEachEntry(bool bTexts, const std::function<void(zelvo::ReplaceAllUndoHost& Host, int Line,
                                                            const std::u16string& Text)>& Each);
};
