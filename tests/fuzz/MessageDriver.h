#pragma once
// A headless editor control driven through its window messages the way the Qt host drives
// it (key down, the characters the key types, key up; mouse presses, moves, releases and
// double clicks with their key flags; paint passes), with the checks every step must pass.
// The editing fuzz target and the editor suite's seeded and scripted tests share it.
#include "editor/EditorClipboard.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"

#include "search/SearchState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TQXCustomMemoStyles;

namespace zelvo::fuzz {

class StandInLineCommands;

class MessageDriver {
public:
    // Surfaces: what the control measures and paints on (the recording cells when null).
    explicit MessageDriver(SurfaceFactory* surfaces = nullptr);
    ~MessageDriver();
    MessageDriver(const MessageDriver&) = delete;
    MessageDriver& operator=(const MessageDriver&) = delete;

    TQXMemo& Memo() { return *memo_; }
    // The stand-ins of the line commands the editor runs again on redo, installed in it.
    StandInLineCommands& LineCommands() { return *lineCommands_; }
    HeadlessControlHost& Host() { return host_; }

    // Replaces the text (rows split at LF) with the caret at the start and an empty history
    // without a limit, so that everything done afterwards can be undone.
    void Load(std::u16string_view text);
    // The same text loaded as a UTF-8 file: the rows the loader makes (lines whose chars all
    // lie below U+0100 one byte a char, after the first), LF breaks.
    void LoadFile(std::u16string_view text);

    // A key as the host delivers it: the modifiers held, key down, one character message
    // per UTF-16 unit of the text the key types (Ctrl with a letter types its control
    // character), key up.
    void Key(int vk, TShiftState shift = 0);
    // Text typed without a key of its own (an input method, a character the keyboard has
    // no key for): one character message per UTF-16 unit, a pair for a character outside
    // the BMP.
    void Type(std::u16string_view text);

    // Mouse input at a text position (column, row of the visible view; the column may lie
    // past a row's end). Flags add MK_SHIFT, MK_CONTROL, MK_ALT.
    void Press(int col, int row, std::uintptr_t flags = 0);
    void Drag(int col, int row, std::uintptr_t flags = 0); // a move with the left button down
    void Release(int col, int row, std::uintptr_t flags = 0);
    void Click(int col, int row, std::uintptr_t flags = 0);
    void DoubleClick(int col, int row, std::uintptr_t flags = 0);
    // Press, a move halfway, a move to the end, release.
    void DragFromTo(int col, int row, int col2, int row2, std::uintptr_t flags = 0);
    // The selection dragged and dropped at a text position as the host drops it: moved, or
    // with Ctrl copied.
    void Drop(int col, int row, std::uintptr_t flags = 0);
    // A middle click at a text position: the host keeps a primary selection as the window
    // system does (what the session selected last; "mid", a break and "dle" at first), which
    // the click pastes there.
    void MiddleClick(int col, int row);

    // A paint pass on an off-screen surface of the control's size, repeated while the pass
    // asks for another (at most three).
    void Paint();

    // A fold command as the main window's Fold and Unfold commands give it: "AddSelectionFold"
    // (the selected rows), "ToggleFold" (the nearest fold head at or above the caret),
    // "CloseAllFolds", "OpenAllFolds". False for another name.
    bool Fold(std::u16string_view command);

    // A command of the Format menu: "TabsToSpaces", "SpacesToTabs", "LeadingSpacesToTabs",
    // "TrimTrailingSpaces", "EncodingUtf16", "EncodingUtf8" (the mark switched each time), or
    // "SaveCopy", or "SyncEdit" (sync edit switched: on with the selection as its block, off
    // recording the block's change); or a line command of the stand-ins: "MoveLinesUp",
    // "MoveLinesDown", "JoinLines", "DuplicateLineTwice", "DeleteBlankLines",
    // "RemoveTrailingBlankLines", "IndentByFold", "AlignColumns" (at spaces), "UniqueSort";
    // or "AlignColumnsRemoveTabs" (at commas, tabs, the commas taken out), "InsertNumbers"
    // (at the carets or down a column block), "InsertRomanNumbersInColumn" (column mode on),
    // "InsertTextNumbered", "InsertTextNonBlank", "RemoveCharacters" (TABs, spaces, a code
    // that is no number and U+1F600), "RemoveZeroWidthSpaces";
    // the word's carets "MultiAddWord", "MultiSkipWord", "MultiUndoAddWord"; "RightToLeftEntry"
    // (the dialog puts a line in front of the text and says OK);
    // or a line-set command of the editor: "CompressLines", "DeleteRedundantBlankLines",
    // "DeleteBlankLinesCommand", "DeleteDuplicateLines", "RemoveTrailingBlankLinesAtSave",
    // "DuplicateLineThreeTimes", "CutBookmarkedLines", "DeleteBookmarkedLines", "SortAscending",
    // "SortUniqueDescending", "SortNumeric"; "StripTags", "AddHtmlLineBreaks", "InsertModeSwitch";
    // "InsertTag" (a tag pair with a TAB between, the caret after the TAB);
    // or a deletion (see DeleteBy); or compare mode (see Compare). False for another name.
    bool Command(std::u16string_view command);
    // Compare mode with another document: "Compare" (this editor the left one, the other
    // one made from this text with its first line changed, a middle line gone and a line
    // added), "CompareCopyToOther" (the caret's block, or with "CompareCopyLineToOther" its
    // row), "CompareCopyFromOther" (the other editor copies the block at the same row here),
    // "NextDiff", "PreviousDiff", "EndCompare". Nothing outside compare mode.
    // A mark command: "ToggleLinemark", "Bookmark3" (on the caret row), "NextBookmark",
    // "PreviousBookmark", "BookmarkDuplicates". False for another name.
    bool Marks(std::u16string_view command);
    // The caret-moving and selecting commands; False for a name that is none of them.
    bool Navigate(std::u16string_view command);
    // Two nested keys with repeated lines removed, or keeping only first-key duplicates and
    // removing second-key ones.
    void AdvancedSort(bool bKeyDuplicates);
    // What a deletion command removes: "DeleteToLineStart", "DeleteToLineEnd", "DeleteToRowStart",
    // "DeleteToRowEnd", "DeleteSentence", "DeleteToSentenceStart", "DeleteToSentenceEnd",
    // "DeletePreviousWord", "DeleteWord", "DeleteWordSkippingSymbols". False for another name.
    bool DeleteBy(std::u16string_view command);
    // The search's replace all, run at once rather than on the worker: plain text that joins
    // lines, or an expression that both joins and splits them.
    void ReplaceAll(bool bExpression);
    void ReplaceAllInLines();
    void ReplaceAllWith(const TAdvSearchOptions& o);
    // A crash-recovery copy of the document with the save clean-ups forced.
    void SaveCopy();
    // The document shown in hex, edited there by keys (digits, characters, moves, Shift
    // selections, Delete, Backspace, Tab, Shift+Enter), and shown as text again.
    void HexEdit();

    // A text tool with the parameters a user or a macro may give it, as one step
    // "Name(a,b,...)" without spaces: numbers (negative ones too; 0 and 1 for the switches)
    // and quoted texts (with \uXXXX escapes). "ReformatParagraph(left,right,indentFirst,
    // indentFollowing)", "ReformatBlock(left,right,indent)", "BlockAlignLeft(left,right)",
    // "BlockAlignCenter(left,right)", "BlockAlignRight(left,right)", "SplitLines(all,margin,indent)",
    // "SplitLinesAtColumn(all,column,indent)", "JoinLines(all,noSpace,skipBlank,trimNext,trimFirst)",
    // "AlignColumns(delimiter,tabs,remove,size)", "InsertNumbers(start,step,right,roman,alpha,lower,
    // zeros)", "InsertText(start,end,nonBlank,trimStart,trimEnd,skipBlank,step)",
    // "RemoveCharacters(codes)", "SortColumns(startA,endA,startB,endB,options)" (the options'
    // bits: A descending, A numeric, B numeric, A's duplicate keys removed, only B's kept,
    // repeated lines removed), "ColumnSort(start,end,options)" (the line sort by columns; the
    // options' bits: descending, ignoring case, numeric, repeated lines removed),
    // "WrapAtColumn(columns)" (soft wrap at that column, 0 at the
    // window's edge), "HardWrap(margin,indent)" (lines broken for real at that right margin,
    // continuation lines indented as their line with indent, 0 for none; word wrap switched
    // off and on so the whole document is wrapped), "WordWrap(on)", "ColumnMode(on)", "BinaryMode()" (only
    // while there is nothing to undo, as the window opens a file in binary mode), "HexView(keys)" (the
    // document shown in hex, one key per character of keys, see HexKeys, and shown as text
    // again), "Complete(item,kind,keys)" (see Complete). False for a step of another form; throws
    // std::invalid_argument on a malformed one.
    bool Tool(std::u16string_view step);
    // The keys of "HexView": 0-9 and a-f typed, q and space typed, < > ^ v the arrows, { } the
    // arrows with Shift left and right, A and V with Shift up and down, [ ] Home and End, X
    // Delete, x Shift+Delete, B Backspace, T Tab, N Shift+Enter, I Insert, Z Ctrl+Z, Y Ctrl+Y,
    // G the middle of the document.
    void HexKeys(std::u16string_view keys);

    // The completion list as the window shows it after a pause in typing, with one item, and
    // keys given to the list while it is shown, until it hides: the item is text of kind 0
    // (a completion at the caret), 1 (one of the document's words, the list opened for word
    // completion), 2 (an entry of the reference data that inserts text as its value) or 3 (an
    // abbreviation entry). The keys: letters, digits and the other characters typed into the
    // list (which filter it, and some of which accept the item and follow it), B Backspace,
    // L and R the arrows left and right, D Delete, E Enter, T Tab, C a click on the item, S
    // Space, Q Escape, U the arrow down. A list still shown after the keys is closed by
    // Escape, as the user would.
    void Complete(std::u16string_view item, int kind, std::u16string_view keys);

    // A column-block command as the column commands give it, on the block of the selection and
    // only in column mode: "ColumnLines" (three lines of different lengths, one per row),
    // "ColumnFill" (one text into every row), "ColumnSelect" (two lines, selected afterwards),
    // "ColumnDeleteChars" (one char per block row); or a column command of the editor (in any mode):
    // "ColumnFillCommand" (x), "ColumnClear", "ColumnInsertBefore". False for another name.
    bool Column(std::u16string_view command);

    // A clipboard command as the Edit menu gives it: "Copy", "Cut", "Paste", "PasteLine" (with a
    // line break added), "SmartPaste", "CopyAndAppend", "CutAndAppend", "CopyAndPaste",
    // "PasteAndSelect", "CapturePaste" (a change while capturing and its paste); or text that another program
    // put on the clipboard: "ClipboardLines" (indented lines ending with a break), "ClipboardLineCopy" (a
    // whole-line copy with its marker), "ClipboardNul" (an embedded NUL), "ClipboardPair" (a character
    // outside the BMP and a break). False for another name.
    bool Clipboard(std::u16string_view command);

    // The pointer rests on a text position until the colour hint's timer fires; when the hint
    // shows, its notation target (0 web, 1 name, 2 rgb, 3 hsv, 4 hsl) or, for 5, its swatch
    // is clicked.
    void ColorHint(int col, int row, int target);

    // Runs a script of space-separated steps: a key with optional modifiers ("Shift+Ctrl+End",
    // "Delete", "A"), a quoted text typed by character messages ("\"abc\"", with \uXXXX
    // escapes), "Undo" / "Redo" (Ctrl+Z, Ctrl+Y), "Paint", a fold command (see Fold), a Format
    // command (see Command), a column command (see Column), a clipboard command (see
    // Clipboard), or mouse input at text positions with
    // optional modifiers ("Click:4,0", "Shift+Click:1,1", "DoubleClick:2,0", "MiddleClick:3,0",
    // "Drag:0,0-3,1", "Drop:2,1" with Ctrl a copy), or a text tool with its parameters (see
    // Tool). Throws std::invalid_argument on an unknown step.
    void Run(std::u16string_view script);

    // What must hold after every step: the buffer's own invariants, at least one row, no line
    // break inside a row (outside binary mode), caret and selection inside the rows (the caret
    // inside its row where wrapping or the Notepad caret confine it), the history position
    // inside the history, every hidden row below a shown closed fold head, and with word or
    // forced wrap every line cut into the rows its wrap gives it. Empty when all hold, else the first broken
    // one.
    std::string Check() const;
    // The background thread has settled after the step (its scans done, what they found
    // handed over and copied): Check then also asks every row that no closed fold holds to
    // show the fold marks the scans found for it.
    void SetThreadSettled(bool Settled) { threadSettled_ = Settled; }

    std::vector<std::u16string> Rows() const;
    // The lines joined by LF (a continuation row follows its row directly).
    std::u16string Text() const;

private:
    // What a load ends with: a line past the forced width cut, the caret at the start, the
    // history emptied.
    void Loaded();
    std::string CheckWrapSettled() const;
    std::string CheckFoldMarksSettled() const;
    void Send(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam = 0);
    void Hold(TShiftState shift, bool down);
    void Mouse(std::uint32_t msg, int col, int row, std::uintptr_t flags);
    void MouseStep(std::u16string_view kind, std::u16string_view where, TShiftState shift);

    // What Ctrl+C and Ctrl+X copy and Ctrl+V pastes.
    class HeldText : public EditorClipboard {
    public:
        void SetText(const std::u16string& Text) override { text_ = Text; }
        std::u16string GetText() override { return text_; }

    private:
        std::u16string text_;
    };

    // Find next and previous of the window's search, made on first use; every question to go
    // on from the other end is answered Yes.
    bool Search(std::u16string_view command);

    // The scanners' loops that stood still before this driver began (a process-wide count).
    long stuckLoopsBefore_;
    HeadlessControlHost host_;
    HeldText clipboard_;
    // The syntax a document without one completes in, and the item the host offers while a
    // "Complete" step opens the list, with its kind.
    std::unique_ptr<TQXCustomMemoStyles> completionSyntax_;
    std::u16string completionItem_;
    int completionKind_ = 0;
    std::unique_ptr<TQXMemo> memo_;
    std::unique_ptr<WindowSearch> search_;
    std::unique_ptr<StandInLineCommands> lineCommands_; // gone before the editor it is installed in
    // The other document of "Compare", made on first use; gone before this editor.
    HeadlessControlHost partnerHost_;
    std::unique_ptr<TQXMemo> partner_;
    bool Compare(std::u16string_view command);
    bool threadSettled_ = false;
};

// Text for failure messages: printable ASCII and LF as they are, every other unit as \uXXXX
// (so that a lone surrogate shows).
std::string Narrow(std::u16string_view text);

// A text for a script: quoted, every unit but printable ASCII as \uXXXX (Quoted); as a
// parameter of a Tool step also every unit but letters and digits (spaces, commas and
// quotes among them).
std::u16string Quoted(std::u16string_view text, bool bToolParameter = false);
inline std::u16string ToolText(std::u16string_view text)
{
    return Quoted(text, true);
}

} // namespace zelvo::fuzz
