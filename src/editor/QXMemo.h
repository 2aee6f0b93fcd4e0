#pragma once
// The editor control: TQXCustomMemo holds the text buffer, the caret and selection state,
// the events to its host and the background-thread control; TQXMemo is the concrete
// control the host creates. The control has no toolkit in it: it receives TMessage values
// (EditorMessages.h), paints on a Surface, and reaches timers, scroll bars, the caret and
// the pointer through its ControlHost. Its member functions are spread over these files, one
// a line under its folder (scripts/check-includes.sh keeps this list equal to the files that
// define members):
// editor/
//   QXMemoCreate.cpp  construction, defaults, destruction, row accessors, unit helpers
//   QXMemoEvents.cpp  events and host services, buffer services, messages
//   QXMemoMessages.cpp  the messages the control answers itself, repaint requests of edits
//   QXMemoThread.cpp  background-thread control, job requests and the editor's lock
//   QXMemoBackgroundJobs.cpp  the thread's job pass, the full rescan, the hand-over
//   QXMemoCaretJobs.cpp  the thread's jobs that follow the caret: its fold, brackets and word
//   QXMemoRowScan.cpp  the row state machine (one row from the state above)
//   QXMemoFoldScanPass.cpp  the thread's fold scan, phase by phase (its rules: FoldScan.cpp)
//   QXMemoFoldScanMemory.cpp  the twins the fold scan writes, its memory for the next pass
//   QXMemoUpdateRegion.cpp  whether an edit may have changed the folds around its row
//   QXMemoLineStyles.cpp  the lexer state stored at the end of each row
//   QXMemoSyntaxSets.cpp  the style sets the editor owns and their switches
//   QXMemoHtmlQueries.cpp  which embedded language is in effect where, the tag around a position
//   QXMemoCaret.cpp   the caret setters, caret stops and visual columns
//   QXMemoSelection.cpp  the selection: set, clear, extend, read
//   QXMemoMultiCaret.cpp  extra carets and the walk that serves each of them
//   CharClasses.cpp   delimiter sets and the character tests built on them
//   QXMemoWordQueries.cpp  the words and tokens around a position, the queries of completion
//   QXMemoCodeQueries.cpp  the class and the start of the method around a row
//   QXMemoMove.cpp    caret movement: character, word, row, home/end and page steps
//   QXMemoNavigation.cpp  the caret-moving and selecting commands of menus and macros
//   QXMemoScroll.cpp  keeping the caret visible, scrolling, the wheel and the scroll bars
//   QXMemoKeys.cpp    key down, char and key up, the editing-key dispatcher, Alt codes
//   QXMemoTyping.cpp  one typed char: insert and overwrite
//   QXMemoAutoClose.cpp  closing brackets, quotes, block ends and tags as they are typed
//   QXMemoEnter.cpp   the Enter and Tab keys, whole-line insertions
//   QXMemoInsert.cpp  inserting text and the change history of every edit
//   QXMemoDelete.cpp  Delete and Backspace, words, the selection, lines, cut
//   QXMemoColumnBlock.cpp  column blocks: text put in, removed and read
//   QXMemoClipboard.cpp  copy, clipboard text, paste
//   QXMemoClips.cpp   clip mode: a clip's tab stops, their markers, the mode's end
//   QXMemoDrop.cpp    text dropped on the control, the caret that follows a drag
//   QXMemoMouse.cpp   mouse press, release and double click, the gutter hit tests
//   QXMemoDrag.cpp    mouse moves: hover, drag selection, auto-scroll, word stops
//   QXMemoLinks.cpp   links in the text, Ctrl+click and the hover test
//   QXMemoFind.cpp    the text search, the find bar's events, next and previous occurrence
//   QXMemoHighlightWords.cpp  the words the user highlights
//   QXMemoHighlightPaint.cpp  the highlight marks drawn over a row's text
//   QXMemoBraces.cpp  bracket and quote matching at the caret, the jump to the partner
//   QXMemoTags.cpp    tag matching in pages and XML, the jump and the selection commands
//   QXMemoTagTree.cpp  the tag tree built on the thread and handed to the host
//   QXMemoTodoList.cpp  the TODO list gathered on the thread and handed to the host
//   QXMemoBookmarks.cpp  numbered bookmarks and line marks
//   QXMemoComment.cpp  commenting and uncommenting lines
//   QXMemoLineCommands.cpp  block indent, case change, duplication, tags around the selection
//   QXMemoIndentGuides.cpp  the indent guides and the one along the fold at the caret
//   QXMemoSyncEdit.cpp  sync edit: a word kept in step in a marked block
//   QXMemoUndoRedo.cpp  undo and redo, the queries that enable the edit commands
//   QXMemoDocument.cpp  the document: attributes, whole text, modified state, encoding
//   QXMemoEditorConfig.cpp  .editorconfig values, the read-only state, log monitoring
//   QXMemoHexView.cpp  switching to and from the hex view, its settings
//   QXMemoGutterHost.cpp  the control's side of the gutter: what it reads, the fold marks
//   QXMemoColorValues.cpp  colour values in the text: their boxes, the value at a position
//   QXMemoColorHint.cpp  the colour hint window and the conversions it offers
//   QXMemoCompletion.cpp  autocompletion's timer and trigger characters, the list's keys
//   QXMemoCompletionCollect.cpp  what the completion list offers, one collector per kind
//   QXMemoCompletionList.cpp  the completion list opened, narrowed and forwarded to
//   QXMemoHelpInsight.cpp  the help beside the list, the code hint, image preview, abbreviation balloon
//   QXMemoParameterHint.cpp  the parameter hint: the signatures of the call at the caret
//   QXMemoLSPHover.cpp  the language-server hover window: filled, placed, its way back
//   QXMemoFunctionList.cpp  the functions and classes of the document from its fold heads
//   QXMemoSpelling.cpp  spelling: the marks of a row's misspelled words, the word at the caret
//   QXMemoLSP.cpp     the language-server hooks: change log, diagnostics, triggers, signature help
//   QXMemoOffsets.cpp  character offsets of positions and back
// view/
//   QXMemoMetrics.cpp  the character cell and the mapping of positions to pixels
//   QXMemoFonts.cpp   the fonts, zoom and row spacing
//   QXMemoLayout.cpp  the client area's parts, the top row and first column, scroll ranges
//   QXMemoWrap.cpp    soft word wrap
//   QXMemoWrapBreak.cpp  where a line is cut into rows
//   QXMemoPaint.cpp   one paint pass through the off-screen image
//   QXMemoLinePaint.cpp  one row
//   QXMemoTokenizer.cpp  a row's styled segments
//   QXMemoSegments.cpp  one segment on the screen
//   QXMemoSegmentColors.cpp  a segment's colours
//   QXMemoRowDecorations.cpp  what is drawn over a row's text
//   QXMemoCaretView.cpp  the system caret, the cursor line, the top-line panel
//   QXMemoRuler.cpp   the ruler
//   QXMemoAnnotationBar.cpp  the annotation bar
//   QXMemoFolds.cpp   fold data and hidden rows
//   QXMemoFoldData.cpp  the thread's folds applied
//   QXMemoFoldCommands.cpp  the fold commands
//   QXMemoPrint.cpp   printing row by row: the paper's colours, the part of a line on a row
//   QXMemoExport.cpp  the document as HTML, XHTML and RTF
//   QXMemoDocumentMap.cpp  the document map: the miniature, its band and its preview
// commands/
//   QXMemoCommands.cpp  what every command shares: guards, macro items
//   QXMemoLineSet.cpp  the line-set transaction
//   QXMemoRewrite.cpp  the whole-document rewrite
//   QXMemoLineSetCommands.cpp  deleting and copying sets of lines
//   QXMemoMoveLines.cpp  moving lines, indenting them from the fold marks
//   QXMemoSplitJoin.cpp  hard wrap and joining lines
//   QXMemoReformat.cpp  reformatting and aligning to the right margin
//   QXMemoAlignColumns.cpp  lining delimited text up in columns
//   QXMemoAdvancedSort.cpp  the advanced sort
//   QXMemoCaseIndent.cpp  the case and indentation commands
//   QXMemoWhiteSpace.cpp  TABs, spaces and trailing white space
//   QXMemoInsertRemoveText.cpp  text around lines, chars and zero-width chars taken out
//   QXMemoInsertNumbers.cpp  numbered sequences down a column or at every caret
//   QXMemoSmallCommands.cpp  the small commands: fill, clear, delete what a selection names
//   QXMemoClipboardCommands.cpp  append, exchange, paste selected, capture
//   QXMemoMultiSelection.cpp  carets from a word's occurrences, right-to-left entry
//   QXMemoFileLinks.cpp  files brought into the text
//   QXMemoTextTools.cpp  JSON format and minify, column statistics
//   QXMemoWordCount.cpp  the word count
//   QXMemoCompare.cpp  compare mode: differences, copying blocks, reports
//   QXMemoSave.cpp    the save: clean-ups, backup, the buffer's writer, the next encoding
#include "commands/MemoCommandState.h"
#include "editor/BackgroundThread.h"
#include "editor/EditorMessages.h"
#include "editor/BraceSearch.h"
#include "editor/DiagnosticItem.h"
#include "editor/MemoAbbreviationRole.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoCommandRole.h"
#include "editor/MemoCompletionState.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoEventHandlers.h"
#include "editor/MemoEvents.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoFindState.h"
#include "editor/MemoHintState.h"
#include "editor/MemoInputState.h"
#include "editor/MemoOptions.h"
#include "editor/MemoPopupWindows.h"
#include "editor/MemoPrintRole.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "editor/MemoSyntaxState.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoThreadState.h"
#include "editor/MemoTimers.h"
#include "editor/MemoTypes.h"
#include "editor/MemoViewRole.h"
#include "platform/ControlHost.h"
#include "platform/SurfaceTypes.h"
#include "search/FindOptions.h"
#include "settings/ColorValues.h"
#include "syntax/HtmlSections.h"
#include "textbuf/CodePageUndoHost.h"
#include "textbuf/MemoServices.h"
#include "textbuf/MemoTextHost.h"
#include "textbuf/MultiCursorPos.h"
#include "view/ExportText.h"
#include "view/FontWeight.h"
#include "view/MemoFoldState.h"
#include "view/MemoGutterState.h"
#include "view/MemoScrollState.h"
#include "view/MemoViewState.h"
#include "view/MemoWrapState.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TQXMemoStrings;
class TQXUndoList;
class TQXHexView;
class TUndo;
class TReplaceAllUndo;
class TMacroHolder;
enum TMacroCmd : std::uint8_t;
class THashedStringList;
class TQXCustomMemoStyles;
class TLSPHoverHintForm;
class LSPHoverHintOwner;
struct TLinkItemRec;
class TQXBitmap;
class TLSPTextDocumentContentChangeEvent;
struct TLSPCompletionItem;
class TColorHintForm;
class TImageHintForm;
class TQXHintWindow;
class TQFindForm;
class TAttribute;
struct TAdvancedSortOptions;
namespace zelvo {
struct AdvancedSortPlan;
class SortLines;
class HeldLines;
class NarrowLines;
struct LineBreakCount;
struct HeldPiece;
class LineCommandUndo;
struct NumberedLine;
} // namespace zelvo
class TTextAttribute;

namespace zelvo {
class EditorClipboard;
class MemoUndoView;
class LineUndoHost;
struct ColumnBlock;
class Surface;
class ImageSurface;
class HexViewLayout;
class HexViewCommands;
class GutterHost;
class EditorConfigProperties;
struct FileEncoding;
class RowAttributeRef;
class MultiEditMarkerUndo;
template <class T> class CompactArray;
} // namespace zelvo
struct TSpellRec;
using TSpellList = zelvo::CompactArray<TSpellRec>; // a row's spelling errors (textbuf/QXMemoStrings.h)

struct TStyle;
class TAutoCorrect;
namespace zelvo {
struct LineDrawState;   // the state one DrawLine call shares with its segments (view/LineDrawState.h)
struct HighlightEntry;  // one text the row painter marks (view/HighlightMarks.h)
enum class BkJob;       // a job of the background thread (editor/BackgroundJobs.h)
enum class TagTreeKind; // the tag trees (editor/TagTree.h)
class TagTreeRows;
struct ColorRowScan; // the box recogniser's walk over one row (editor/QXMemoColorValues.cpp)
} // namespace zelvo

// A colour value the painter draws a box behind: characters Start..End (0-based, End
// exclusive) of its row, and the colour as "#" + RRGGBB (+ AA with an opacity).
struct TColorValueBox {
    int Start = 0, End = 0;
    std::u16string Value;
};

// The control's state lives in the parts it inherits, one per concern; member code names
// their fields directly. Callers read a part through its const view (CaretState(), ...),
// write options through Options() and assign handlers through Events(); everything else
// changes through the setters, which keep the control's other state in step.
class TQXCustomMemo : public TObject,
                      public zelvo::MemoServices,
                      public zelvo::MemoPopupWindows,
                      public zelvo::MemoTextRole,
                      public zelvo::MemoViewRole,
                      public zelvo::MemoFileRole,
                      public zelvo::MemoPrintRole,
                      public zelvo::MemoAbbreviationRole,
                      public zelvo::MemoCommandRole,
                      public zelvo::MemoSearchRole,
                      public zelvo::MemoSettingsRole,
                      protected zelvo::MemoTextHost,
                      protected MemoCaretState,
                      protected MemoOptions,
                      protected MemoSyntaxState,
                      protected MemoInputState,
                      protected MemoDocumentState,
                      protected MemoThreadState,
                      protected MemoTimers,
                      protected MemoEventHandlers,
                      protected MemoViewState,
                      protected MemoScrollState,
                      protected MemoFoldState,
                      protected MemoGutterState,
                      protected MemoWrapState,
                      protected MemoFindState,
                      protected MemoCompletionState,
                      protected MemoHintState {
    // The thread counts the editor's repaint ticks with its own.
    friend class TBackgroundThread;

public:
    // ===== construction and the data folder =====
    // Creates the control on its host with every owned object in place; the background
    // thread is started and halted.
    explicit TQXCustomMemo(zelvo::ControlHost& host);
    ~TQXCustomMemo() override;
    TQXCustomMemo(const TQXCustomMemo&) = delete;
    TQXCustomMemo& operator=(const TQXCustomMemo&) = delete;

    // The process-wide data folder the editors build their paths on ("/Data/Macros/").
    static void SetDataFolder(std::u16string_view szDataFolder);
    static std::u16string GetDataFolder();

    // ===== MemoTextRole: the document's text and caret as the window's readers see them =====
    // The colour written at 1-based position X of line Y, in every notation, into cHintInfo;
    // the colour, or clNone when there is none there.
    TColor GetColorAtXY(int X, int Y, TColorHintInfo& cHintInfo) override;

    // Key, caret, selection and clipboard commands are recorded into the macro holder.
    void SetRecordMacro(bool Value) override { FRecordMacro = Value; }
    TAttribute* GetLineAttributes(int Index);
    char16_t GetCharAt(int line, int index);
    std::u16string GetStringAt(int line, int index, int len, bool bTrim = false);
    int DeleteAt(int line, int index, int len);
    TMacroHolder* MacroHolder() const final { return FMacroHolder.get(); }

    // The word around column cx of row cy (empty on a delimiter, at or past the row's end);
    // bSelect selects it.
    std::u16string SpellWordAt(int cx, int cy, bool bSelect);
    std::u16string SpellWordAtCursor(bool bSelect) override;

    // Selects the word at the caret and replaces it with W.
    void SpellReplaceWordAtCursor(const std::u16string& W) override;

    // Every row's marks are due again (a changed dictionary or word list); the rows in view
    // are checked by the next spelling pass, the others once they come into view.
    void UpdateSpellCheck();
    void RefreshSpelling() override;
    const std::u16string& SpellLanguage() const { return FSpellLanguage; }

    // A language other than the one the rows were checked in makes their marks due.
    void SetSpellLanguage(const std::u16string& Value) override;

    int TabSize() const override { return FTabSize; }
    bool IsASCII() const override { return FIsASCII; }

    int SelStart() override;
    void SetSelStart(int Value);
    int GetSelectionLength(bool bIncludeCRLF, bool bRealCRLF) override;

    // The selected row ranges as "first=last" entries; returns the number of rows.
    int GetSelectionRanges(TElWideStringList& List) override;
    void SelectCaretLine();

    // The visual column (TABs expanded to the tab size) of char column x on a row.
    int FromRealCursorPos(int line, int x) override;

    // The next or previous occurrence of W, case-insensitive; an empty W is first filled with
    // the selected text, else the token at or left of the caret.
    bool acnNextOccurrence(std::u16string& W) override;
    bool acnPreviousOccurrence(std::u16string& W) override;

    void TextFromPos(int x, int y, int& TextPos) const final;

    // Character offsets of positions and back (two per line break, none per soft break;
    // editor/QXMemoOffsets.cpp).
    void PosFromText(int TextPos, int& x, int& y) override;
    void TextFromPos(int x, int y, int& TextPos) final;

    // Removes the column block of the selection, or with bDelChar one char per block row (at
    // the block's column, or left of it with bBackSpace); leaves a zero-width block at the
    // left edge in column mode. Nothing with word wrap, in sync edit or when read-only.
    void DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace) override;

    // The one door pasted text comes in by: overwriting (overwrite mode with
    // FOverwritePasteMode), the sync-edit block, a column block (column mode), re-indented
    // (FSmartPaste or bForce: every line after the first goes in with the base column's
    // spaces in front, leading TABs expanded), or plainly; bInsertAtBOL puts it at the start
    // of the caret line.
    void SmartPasteText(const std::u16string& str, bool bInsertAtBOL, bool bForce) override;

    // The code of the character at the caret for the status bar; at a row's end the break
    // after it: -13 CR, -10 LF, -20 CR LF or a soft break; -1 at the text's end or outside it.
    int CharValueAtCursor() const override;

    void SetOverwrite(bool Value) override;
    bool Overwrite() const override { return FOverwrite; }

    // Replaces the selection by AValue (splitting rows only at CR LF): no record, no caret
    // move, no repaint; the caller (replace-all and its undo) does those.
    void InsertSelectionSilent(const std::u16string& AValue);
    void InsertText(const std::u16string& AValue, bool bInsertAtBOL = false) override;
    void OverwriteWithString(const std::u16string& AString);

    void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent = false, bool bMultiDelete = false) override;

    void SyncDeleteSelection() override;

    void MultiEditDelete() override;
    void MultiEditEnterPress();
    void MultiEditPaste(const std::u16string& wc);

    // Several carets take what is typed, deleted and pasted.
    bool MultiCaretsActive() const override { return FMultiEditMode && !FMultiCursorList.empty(); }

    // A position as a char offset into the whole text.
    int TextFromPos(int x, int y) const override;

    // The sets the user-interface thread and the background thread scan with; null: no
    // syntax. Neither setter changes who owns the set, and both are ignored while closing.
    TQXCustomMemoStyles* SyntaxStyles() const final { return FStyles; }

    // The set that handles the text at (cx, cy): the script type's embedded set, else the
    // main set; null without a syntax.
    TQXCustomMemoStyles* GetStyleAt(int cx, int cy, TStyle& AStyle);
    TQXCustomMemoStyles* StyleAtCursor() override;

    // ===== MemoViewRole: what the window shows of the editor and sets on it =====
    // Asks the host to repaint the whole control (nothing while closing).
    void Invalidate() override;

    bool BinaryMode() const override { return FBinaryMode; }

    // Halts (acknowledged: returns once no job pass runs) or resumes the thread; forced to
    // halt in binary mode. A resume without a live thread starts a new one. Never halt while
    // holding the buffer's lock: a job pass may be waiting for it.
    void SuspendThread(bool bSuspend) final;
    void StopBackgroundThread(bool bFree);
    void StopTimersAndThreads(bool bFreeThreads) override;
    TBackgroundThread* BkThread() const { return FBkThread.get(); }

    // The fold marks the scan computed, copied into the rows that no closed fold holds (the
    // folds the user closed survive every scan), then the state remembered for the file,
    // applied once (view/QXMemoFoldData.cpp). bRedraw repaints the fold marks.
    void UpdateFoldData(bool bRedraw) override;
    void CopyTempToLineAttribute(int index);

    void LinesChanged(bool bFirst, bool bSecond, bool bThird) override;

    bool WordWrap() const override { return FWordWrap; }
    bool HexView() const override { return FHexView; }
    int TopLine() const override { return FTopLine; }

    // The control is its buffer's text host: wrap, parse, load and save read its fields.
    // Callers read them here and change them through the setters below or the wrap, tab and
    // margin setters; only the buffer writes through TextHost().
    const zelvo::MemoTextHost& TextHostState() const override { return *this; }

    int GetTopLine() const override { return std::max(FTopLine, 0); }
    void SetTopLine(int Value) override;
    void SetTopRow(int Value);

    // The top row counted anew after the rows above it changed, clamped to the document. With
    // bFillView no further than the row that fills the window down to the last row, also where
    // the last row may be scrolled to the top: a document that lost most of its lines under a
    // view scrolled far down would otherwise show a window of nothing but its last row.
    void ResetTopLine(bool bFillView = false);
    int LeftCol() const override { return FLeftCol; }

    // Never past the last column the horizontal bar's thumb reaches.
    void SetLeftCol(int Value) override;

    void ResizeScrollBars(bool bRedraw, int AMaxLen) override;
    void CheckMaxLength(int Index);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);

    void SetHasAnnotationPanel(bool Value) override { FHasAnnotationPanel = Value; }

    // The view asks for the annotation bar (compare mode shows one whether or not).
    bool HasAnnotationPanel() const override { return FHasAnnotationPanel; }

    bool MemoActive() const { return FMemoActive; }
    void SetMemoActive(bool Value) override;

    // The same for the rows written since it last ran, at the end of an edit or a replay:
    // forced wrap goes on and they are cut before any later step records rows. The rows an
    // insertion has measured already (FMeasuredRows) are passed over.
    void CutWrittenRowsPastForcedWidth();
    void SetWordWrap(bool Value) override;

    void SetFont(const zelvo::FontSpec& Font) final;
    void SetAltFont(const zelvo::FontSpec& Font) final;
    void SetFontHeight(int Value) override;
    void SetAltFontHeight(int Value) override;
    void SetOldFontHeight(int Value) override { FOldFontHeight = Value; }

    // Zoom offset in points added to the screen fonts.
    void SetFontIncreaseValue(int Value) final;
    int FontIncreaseValue() const { return FFontIncreaseValue; }

    void acnToggleFont() override;

    int RightMargin() const override { return FRightMargin; }
    void SetRightMargin(int Value) final;

    void SetShowDocumentMap(bool Value) final;

    // The editor's own hex view, made on first use; SetHexView shows the document through
    // it (the background thread halts meanwhile) or as text again.
    TQXHexView& HexViewObject() override;
    void SetHexView(bool Value) override;
    int HexBytesPerRow() const override { return FHexBytesPerRow; }
    void SetHexBytesPerRow(int Value) final;
    int HexBytesPerColumn() const override { return FHexBytesPerColumn; }
    void SetHexBytesPerColumn(int Value) final;
    bool HexTextAsAscii() const override { return FHexTextAsAscii; }
    void SetHexTextAsAscii(bool Value) final;

    void SetThemeDark(TColor Value) override { FThemeDark = Value; }
    void SetThemeFace(TColor Value) override { FThemeFace = Value; }
    void SetThemeLight(TColor Value) override { FThemeLight = Value; }

    void SetLineNumbers(bool Value) final;
    void SetLineNumberStart(int Value);

    const MemoGutterState& GutterState() const final { return *this; }

    const MemoOptions& Options() const final { return *this; }
    MemoOptions& Options() final { return *this; }
    MemoEventHandlers& Events() final { return *this; }
    const MemoViewState& ViewState() const final { return *this; }
    const MemoScrollState& ScrollState() const { return *this; }

    // ===== MemoFileRole: the file behind the document, loading, saving, exports =====
    TQXUndoList* GetInternalUndoList() const final { return FUndoList.get(); }
    TLSPHoverHintForm* LSPHoverHint() const { return FLSPHoverHint.get(); }

    bool ReadOnly() const final { return FReadOnly; }

    // Forced on while a log file is monitored.
    void SetReadOnly(bool Value) final;

    // Whether the current syntax allows folding (see RegionNodes); computed on every read.
    bool GetRegionNodes() const override;
    bool AllowNodes() const override { return FAllowNodes; }

    // The rows hold bytes as chars 0-255 (a DOS page's text); the syntax stays as it is
    // (SetDocumentIsASCII also switches between the plain and the terminal syntax).
    void SetAsciiText(bool Value) final { FIsASCII = Value; }

    // Derived from the undo list's save point: True exactly away from it.
    bool Modified() override;
    void SetModified(bool Value) final;
    bool ModifiedAndSaved() const override { return FModifiedAndSaved; }
    void SetModifiedAndSaved(bool Value) override { FModifiedAndSaved = Value; }
    void Saved(bool bSilent);
    void ClearAndSetModified(bool bClear, bool bOnlyIfModified) override;
    void ClearUndoList();

    // Reloads from FFilePath (or the crash-recovery copy) keeping caret, top line,
    // bookmarks and line marks where they still fit. Load errors propagate.
    void ReloadFile(bool bTempFile) override;
    void SetBinaryMode(bool Value) override;
    void CloneFromMemo(TQXCustomMemo& AMemo);
    void SetFilePath(const std::u16string& Value) override;
    const std::u16string& FilePath() const final { return FFilePath; }
    void SetUseBOM(bool Value) override;

    // The encoding an opening decided, before the load: the buffer's code page, the page the
    // file declares, the mark and whether the rows hold bytes as chars.
    void SetFileEncoding(const zelvo::FileEncoding& Value) override;
    bool UseBOM() const override { return FUseBOM; }
    void SetHasLoaded(bool Value) override { FHasLoaded = Value; }

    // A new document (never saved), and one the program made at start-up.
    void SetNewDocument(bool Value) override { FNewDocument = Value; }
    void SetNewAtStartup(bool Value) { FNewAtStartup = Value; }
    void SetOpenedAsBinaryFile(bool Value) override { FIsOpenedAsBinaryFile = Value; }

    // The crash-recovery copy ReloadFile(True) reads.
    void SetTempFilePath(const std::u16string& Value) override { FTempFilePath = Value; }

    // What the host remembered of the file, set after loading and applied once by the first
    // fold data: closed folds, regions and selection folds, bookmarks and line marks, and the
    // caret (a column or row above 0 counts) and selection to show first.
    void SetRememberedFolds(std::u16string Folds, std::u16string Regions, std::u16string SelFolds) override
    {
        FFoldLines = std::move(Folds);
        FRegionLines = std::move(Regions);
        FSelFoldLines = std::move(SelFolds);
    }
    void SetRememberedMarks(std::u16string Bookmarks, std::u16string Linemarks) override
    {
        FBookmarkLines = std::move(Bookmarks);
        FLinemarkLines = std::move(Linemarks);
    }
    void SetOpenPosition(int CurX, int CurY, TPoint SelStart, TPoint SelEnd) override
    {
        FOpenCurX = CurX;
        FOpenCurY = CurY;
        FOpenSelStart = SelStart;
        FOpenSelEnd = SelEnd;
    }

    // Bookmark n (0..9) is in use; the buffer reports bookmarks a silent text replacement put
    // back on their rows.
    void SetBookmarkListValue(int n, bool used) override;

    bool HasLoaded() const { return FHasLoaded; }

    // The whole document written to FileName in the document's code page; False (and the
    // reason in ExportError()) when the file could not be written.
    bool SaveToHTML(const std::u16string& FileName) override;
    bool SaveToHtmlBW(const std::u16string& FileName) override;
    bool SaveToRTF(const std::u16string& FileName) override;
    const std::string& ExportError() const override { return FExportError; }

    const MemoDocumentState& DocumentState() const final { return *this; }

    // The highlighted expressions: a text added twice is held twice; removal takes the first.
    const std::vector<THighlightExpression>& HighlightExpressionList() const override
    {
        return FHighlightExpressionList;
    }
    void AddHighlightExpression(const std::u16string& AString, bool bMatchCase, bool bMatchWholeWord,
                                bool bMatchRegEx, TColor BackgroundColor, TColor TextColor);
    void RemoveHighlightExpression(const std::u16string& AString);

    // The whole list at once, as the per-file memory gives it back.
    void SetHighlightExpressionList(std::vector<THighlightExpression> List) override;

    // ===== MemoPrintRole: rows laid out and drawn on a printer's canvas =====
    TStyle GetUpStyle(int stopat, bool bFolding) override;

    // Fills FPrintStyles with the paper's colours: dark text on white, a fixed colour per
    // syntax kind and per position of the block, keyword and tag lists (at least 20 each,
    // as many as the largest style set taking part has).
    void InitPrinting() override;
    const StylesRecord& PrintStyles() const { return FPrintStyles; }
    std::u16string FontFace(const zelvo::FontSpec& Font) const override;

    // Prints one row of the source line that starts at row `line` into Rect (one text row of
    // the page) in syntax colours. off: where in the line the row starts; it receives where
    // the next row starts (0: the line is done). hstl is the run state the line goes on in,
    // pt the hex view's walk, Styles the style set carried from line to line (null at the
    // first). bCalculate only measures: off is computed, nothing is drawn. Whatever happens,
    // the screen's cell, tab stop, colours and style set are left as they were.
    void PrintLine(zelvo::Surface& PrinterCanvas, int line, const TRect& Rect, int& off, TStyle& hstl,
                   TPoint& pt, bool bWrap, TQXCustomMemoStyles*& Styles, bool bCalculate) override;

    // The same in black and white: the run state is cleared before each row.
    void PrintLineBW(zelvo::Surface& PrinterCanvas, int line, const TRect& Rect, int& off, TStyle& hstl,
                     TPoint& pt, bool bWrap, bool bCalculate) override;

    // ===== MemoAbbreviationRole: abbreviations, clips and the completion list they open =====
    // The Emmet abbreviation that ends at the caret (a complete tag before it is no part of
    // it; the host's expression events find one); bSetSelection selects it.
    std::u16string ExtractAbbreviationAtCursor(bool bSetSelection) override;

    // The completion popup is shown.
    bool CompletionPopupVisible() const override
    {
        return FormAutoCompletion && FormAutoCompletion->Visible();
    }

    // Clip mode, which TQXMemo implements (editor/QXMemoClips.cpp): a clip text inserted
    // over the selection with its tab stops to step through (AName: the abbreviation of a
    // clip of the clip file, whose later lines take the first line's indentation; empty for
    // an expanded abbreviation), and leaving the mode.
    void ExpandClip(const std::u16string& AName, const std::u16string& AValue, int ATabs) override
    {
        (void)AName, (void)AValue, (void)ATabs;
    }
    virtual void ExitExpandClip() {}

    // An expanded abbreviation (caret marks "|", stops "${n}" and "${n:text}", CR LF breaks)
    // inserted over the selection as a clip: its later lines indented to the insertion
    // column, its marks made tab stops (with bMultiCursorTabs every line counts from stop 1).
    // False, and nothing changed, when a stop's number is no number.
    bool InsertExpandedAbbreviation(const std::u16string& Value, bool bMultiCursorTabs) override;

    // The balloon with Title in bold over Value, right of the caret.
    void ShowAbbreviationHint(const std::u16string& Title, const std::u16string& Value) override;
    void HideAbbreviationHint();

    void acnAutoCompleteEmmet() override;
    void acnShowWordComplete();
    void ShowCompletion(bool bSpace);

    // ===== MemoCommandRole: the window's editing commands, one operation each =====
    void CheckForNodes(int nStart) override;

    void OpenAllNodes(bool bSilent, bool bResetNodeData) override;

    // The closed fold that holds or heads row cy (the caret row when negative).
    void OpenNearestNode(int cy, bool bSilent) override;
    void OpenNearestRegion(int cy, bool bSilent) override;
    void OpenNodesInRange(int from, int to);

    void CloseAllNodes() override;
    void CloseAllNestedNodes();
    void CloseNearestNode() override;
    void CloseNearestRegion() override;
    void CloseNestedNodes(int Start);
    void CloseNestedRegions(int Start);

    void acnCloseCurrentNestedNodes() override;
    void acnCloseCurrentNestedRegions() override;
    void acnFindNextNode();
    void acnFindPreviousNode();
    void acnAddSelectionFold() override;
    void acnRemoveSelectionFold() override;
    void SelNodesAdd(int ns, int ne);
    void SelNodesRemove(int line);

    // Column (block) selection on or off: announces the mode, measures the fonts again and
    // brings the caret into view.
    void SetColumnMode(bool Value) override;

    // The moving end follows the caret (with smart highlighting of a one-row selection).
    virtual void ExpandSelection(bool bInvalidateAll, bool bSetOldCurX, bool bInvalidateOnly,
                                 bool bAllowSmartHighlight);
    void SelectAll(bool Silent) override;

    // Replaces the selection by Value (inserts at the caret without one); a column block
    // takes it row by row.
    void SetSelection(const std::u16string& Value) final;

    void acnUnHighlightFoundText() override;

    // Frees the ten numbers and, unless bFlagsOnly, takes every row's number off.
    void ClearBookmarks(bool bFlagsOnly) override;

    // Copies the selection (a column block's rows filled up to its width); without one the
    // whole logical caret line with CR LF and the line marker (no marker in binary mode), or
    // with FCopyLineToClipboard off the token at the caret. Returns the text written (empty
    // when nothing was); bRefused: the clipboard could not be had and the user was told.
    std::u16string CopyToClipboard() override;
    std::u16string CopyToClipboard(bool& bRefused);

    // Pastes the clipboard's text through SmartPasteText, with CR LF added by bAddLineFeed; a
    // whole-line copy goes in at the start of the caret line. False only when the clipboard
    // could not be had (the user has been told).
    bool PasteFromClipboard(bool bAddLineFeed) override;

    // The host's smart paste: a paste with FSmartPaste on.
    void SmartPasteFromClipboard() override;

    // Inserts AText at the caret or over the selection (the primitive behind Enter, paste,
    // drop and most commands).
    void InsertSelection(const std::u16string& AText, bool bEnter = false, bool bSelect = false,
                         bool bInsertAtBOL = false, bool bDragDrop = false, bool bMoveCaret = false) override;

    bool DeleteCurrentLine() override;
    std::u16string CutToClipboard() override;

    void Undo() override;
    void Redo() override;
    bool CanUndo() const;
    bool CanRedo() const;

    // The mode on or off; smart highlighting rests while it is on.
    void SetSyncEdit(bool Value) override;

    // Enters the selected block (mode on) or leaves it (mode off); leaving records everything
    // the block went through as one replace step.
    void DrawSyncBlock() override;

    // The caret line, or the selected lines, copied below themselves; the copy of a selection
    // is selected.
    void DuplicateCurrentLine() override;

    // Comments the selected lines, or the caret line, with the language's comment strings,
    // or takes them out when the lines are commented already.
    void ToggleCommentBlock() override;

    // ===== MemoSearchRole: the find, the highlighted finds, the replace's edit =====
    // The next (frUpward: previous) occurrence of the plain text SearchStr from the caret,
    // row by row, never wrapping round; frRegExp is ignored. CR, LF and CR LF in SearchStr
    // end lines that must match whole rows, and a trailing LF asks for a row after the hit.
    // A hit is unfolded and becomes the selection with the caret at its end, centred. The
    // x-values bound the search in columns and rows (all -1: the whole document). A miss
    // leaves the caret and collapses the selection. bInc has no effect.
    bool FindText(const std::u16string& SearchStr, TQXFindOptions Options, int xSelStartX, int xSelStartY,
                  int xSelEndX, int xSelEndY, bool bInc) final;

    // Opens the find bar (made on first use) with ws as its text.
    void acnIncrementalSearch(const std::u16string& ws) final;

    // The find highlights: every row's marks cleared and the list emptied (no repaint); the
    // number of highlighted finds; and the same removal with a repaint.
    void RemoveHighlightFindsFromList() final;
    int GetHighlightFindRows() const;

    // Selects nLen characters from column nPosX of logical line nLine and shows them.
    void ShowFindSelection(int nLine, int nPosX, int nLen) final;
    TQFindForm* FindForm() const { return FFindForm.get(); }

    // How the find bar's window is made (see MemoFindState).
    void SetFindFormFactory(std::function<std::unique_ptr<TQFindForm>()> Factory) final
    {
        FFindFormFactory = std::move(Factory);
    }

    // Where the text ends at the right (the document map and the vertical bar lie beyond).
    int TextAreaRight() final { return EditorRect(false, -1).Right; }

    // What the window's search reads and sets (editor/QXMemoFind.cpp): the search whose hits
    // are painted as highlighted finds; a text added to the highlighted finds; the text offset
    // of (x, y), 2 for each line break above and nothing between the rows of a wrapped line;
    // and a hit the window found, selected from a text offset with the caret at its end,
    // centred (in hex view only the caret fields move).
    const TFindAllSettings& FindAllSettings() const final { return FFindAllSettings; }
    void SetFindAllSettings(const TFindAllSettings& Value) final { FFindAllSettings = Value; }
    void AddHighlightFindToList(const std::u16string& ws, bool bCase, bool bWord, bool bSkipTags) final;
    void SelectFound(int Start, int Len) final;

    // The word around the caret bounded by white space (by the fixed delimiters while sync
    // edit runs); Pos: the 1-based position of its first character. bSetSelection selects it
    // with the caret at its end. A caret row past the text is first clamped.
    std::u16string WordAtCursorPos(int& Pos, bool bSetSelection);
    std::u16string WordAtCursor(bool bSetSelection) final;

    // The view of this control that the undo records replay through.
    zelvo::LineUndoHost* UndoView() final;

    // The state stored on the row (on the nearest enabled row at or above it), bCashed its
    // valid mark; a cleared state, not valid, above the first row and while closing.
    TStyle GetLineStyle(int index, bool& bCashed) const final;

    // Scans row LineNo from Style and leaves in Style the state at the end of what was
    // scanned: the whole row (Start 0, Stop -1) or its first Stop chars (Start 1, or Stop
    // below the row length). A whole-row scan also records the row's brackets, indentation
    // and TODO mark in its attribute. bThread / bThreadInSync: called by the background
    // thread (its style set, the locked row accessors, and a halt abandons the row). The
    // result is always False.
    bool GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding,
                                  bool bCheckSpelling, bool bThread, bool bThreadInSync) final;

    // ===== MemoSettingsRole: the options, fonts, colours and modes the settings apply =====
    // Boxes behind the colour values of the text; on only for the syntaxes the host names.
    bool HighlightColorValues() const { return FHighlightColorValues; }
    void SetHighlightColorValues(bool Value) final;

    // Quoted fields of .csv, .psv and .tsv files may span lines.
    void SetHandleCSV(bool Value) final { FHandleCSV = Value; }

    // What the load of a file without a byte-order mark asks the detection.
    void SetDetectUTF8(bool Value) final { FDetectUTF8 = Value; }
    void SetDetectAll(bool Value) final { FDetectAll = Value; }

    void SetAutoHideHorzScrollBar(bool Value) final;
    void SetAutoHideVertScrollBar(bool Value) final;

    void SetAllowNodes(bool Value) final { FAllowNodes = Value; }
    int NodeIndex() const { return FNodeIndex; }
    void SetNodeIndex(int Value) final;
    bool FoldNodesVisible() const { return FFoldNodesVisible; }
    void SetFoldNodesVisible(bool Value);

    void SetSearchContinue(bool Value) final { FSearchContinue = Value; }
    void SetSearchContinueBeep(bool Value) final { FSearchContinueBeep = Value; }
    void SetSearchContinueMessage(const std::u16string& Value) final { FSearchContinueMessage = Value; }
    const MemoFindState& FindState() const { return *this; }

    const std::u16string& UserDelimiters() const { return FUserDelimiters; }
    void SetUserDelimiters(std::u16string_view Value) final { FUserDelimiters = std::u16string(Value); }
    const std::u16string& SelectDelimiters() const { return FSelectDelimiters; }
    void SetSelectDelimiters(std::u16string_view Value) final;
    const std::u16string& SelectDelimitersAlt() const { return FSelectDelimitersAlt; }
    void SetSelectDelimitersAlt(std::u16string_view Value) final;

    void SetUndoSize(int Value) final;

    void SetDefaultEncoding(int Value) final;
    int DefaultEncoding() const { return FDefaultEncoding; }

    // How the background thread folds the document once its fold data is there: every fold,
    // or the folds nested in others.
    void SetOpenAndFold(bool All, bool Nested) final
    {
        FOpenAndFoldAll = All;
        FOpenAndFoldNested = Nested;
    }

    // Tab stops every Value columns, at least one; a tab width (else an indent size) an
    // .editorconfig file gave wins over the host's value, except in binary mode.
    void SetTabSize(int Value) final;

    // Existing TABs kept (bPreserve) and TABs typed as spaces (bAsSpaces); an .editorconfig
    // indent_style decides the second. Typed TABs always keep the existing ones.
    void SetTabOptions(bool bPreserve, bool bAsSpaces) final;

    // The face and size of the completion list.
    void SetListFont(std::u16string_view Name, int Size) final
    {
        FListFontName = Name;
        FListFontSize = Size;
    }

    // The flag alone, without wrapping or unwrapping.
    void SetWordwrapField(bool Value) { FWordWrap = Value; }
    void SetForcewrapLength(int Value) final;
    int ForcewrapLength() const { return FForcewrapLength; }

    // Wrapping at a fixed column and at the right margin exclude each other.
    void SetWrapAtColumn(bool Value) final;
    void SetWrapAtColumnValue(int Value) final { FWrapAtColumnValue = Value; }
    void SetWrapAtRightMargin(bool Value) final;

    // Taken only outside binary mode and with wrapping at the margin or a column.
    void SetHardWrapAtRightMargin(bool Value) final;
    void SetIndentWrappedLines(bool Value) final { FIndentWrappedLines = Value; }
    void SetWrapAtComplexBreakpoints(bool Value) final { FWrapAtComplexBreakpoints = Value; }
    void SetWrapAtAbsoluteMargin(bool Value) final { FWrapAtAbsoluteMargin = Value; }

    // Typed letters open word completion; also the settings' next opening.
    void SetWordCompleteActive(bool Value) final;

    // The typing timer's interval; a negative value switches automatic completion off.
    void SetAutoCompleteDelay(int Value) final;
    void SetAutoCompleteIncludeEmmet(bool Value) final { FAutoCompleteIncludeEmmet = Value; }
    void SetAutoCompleteActive(bool Value) final { FAutoCompletion->FActive = Value; }

    // Width at 96 dpi, scaled to the monitor in steps of 1/15; 0 = automatic.
    void SetCaretWidth(int Value) final;
    int CaretWidth() const { return FCaretWidth; }
    void SetShowCursorLine(bool Value) final;
    void SetCursorLineColor(TColor Value) final;
    void SetCursorLineType(TMarginLineType Value) final;

    void SetFontQuality(TFontQuality Value) final;

    // Extra row spacing in pixels at 96 dpi.
    void SetCharSpaceEx(int Value) final;

    // Simple view properties: each stores and repaints.
    void SetColor(int Index, TColor Value) final; // 0 background, 1 selection text, 2 selection

    // A theme's many colours and colour switches of the view at once, with one repaint.
    // Change may write colours and switches only: fonts, metrics and the paint pass's own
    // state have their setters, which measure again.
    void ChangeColors(const std::function<void(MemoViewState&)>& Change) final;
    void SetRightMarginColor(TColor Value) final;
    void SetRightMarginLine(TMarginLineType Value) final;
    void SetActiveLine(int Value);
    void SetHighlightLine(bool Value) final;
    void SetHighlightLineBorder(bool Value) final;
    void SetTransparentSelection(bool Value) final;
    void SetFontColor(TColor Value);
    void SetSpellLineColor(TColor Value) final;
    void SetSpellLineWidth(int Value) final;

    // Braces other than the highlighted pair coloured by their depth.
    void SetMultiColorBraces(bool Value) final;

    // Marks of spaces, tabs and line ends, and whether they take their segment's colours.
    void SetCtrlColorFollowSyntax(bool Value) final;
    void SetShowSpaces(bool Value) final;
    void SetShowTabs(bool Value) final;
    void SetShowCRLF(bool Value) final;
    void SetGutterWidth(int Value);

    // The strips beside the text: each stores and, once the document is loaded, lays the
    // control out again. The document map is not shown in binary mode.
    void SetShowRuler(bool Value) final;
    void SetDocumentMapWidth(int Value) final;

    // The vertical bar beside the document map is hidden (the map scrolls).
    void SetDocumentMapHideScrollbar(bool Value) final;

    // The map's font height in pixels (0: chosen from the strip's width), and whether its
    // preview opens only while Ctrl is held.
    void SetDocumentMapFontSize(int Value) final;
    void SetMapHintCtrl(bool Value) final { FMapHintCtrl = Value; }

    // The face and size the hex view measures and paints its cells with.
    void SetHexFont(const std::u16string& Name, int Size) final;

    // The font printouts use.
    void SetPrintFont(const zelvo::FontSpec& Value) final { FPrintFont = Value; }
    void SetIndentLineWidth(int Value) final { FIndentLineWidth = Value; }

    // Each stores and repaints when the value changed (a negative start is ignored).
    void SetGutterColor(TColor Value) final;
    void SetGutterColorTo(TColor Value) final;
    void SetGutterTextColor(TColor Value) final { FGutterTextColor = Value; }
    void SetEnableLeftMargin(bool Value) final;
    void SetNumEveryLine(bool Value) final;
    void SetShowLineChanges(bool Value) final;
    void SetLineChangedColors(TColor Changed, TColor ChangedAndSaved) final;
    void SetBookmarkColor(TColor Value) final;
    void SetDisplayWrapMarkers(bool Value) final;
    void SetMarginLine(TMarginLineType Value, TColor Color) final;
    void SetNodeColor(TColor Value) final;
    void SetHighlightFoldBlock(bool Value) final;

    // The brace pair is highlighted also while the caret stands between the braces; the word
    // under the caret is marked inside its method. Both are read by the background thread.
    void SetHighlightBracesWhenInside(bool Value) final { FHighlightBracesWhenInside = Value; }
    void SetAlwaysShowFoldNodes(bool Value) final;
    const TQXGutter* Gutter() const { return FGutter.get(); }

    // Smart highlight on or off; the value is also the one sync editing restores when it ends.
    void SetSmartHighlight(bool Value) final
    {
        FSmartHighlightOptions.Enabled = Value;
        FOldHighlightSelectedWords = Value;
    }
    bool SmartHighlight() const { return FSmartHighlightOptions.Enabled; }
    void SetSmartHighlightCase(bool Value) { FSmartHighlightOptions.CaseSensitive = Value; }
    void SetSmartHighlightWholeWords(bool Value) { FSmartHighlightOptions.OnlyWholeWords = Value; }
    const TSmartHighlightOptions& SmartHighlightOptions() const { return FSmartHighlightOptions; }
    void SetHighlightWordInsideMethod(bool Value) final;
    bool HighlightWordInsideMethod() const { return FHighlightWordInsideMethod; }

    void SetHighlightWordsColors(TColor Bk, TColor Text) final;
    TColor HighlightWordsColor() const { return FHighlightWordsColor; }
    TColor HighlightWordsColorText() const { return FHighlightWordsColorText; }
    TColor HighlightSelectionColor() const { return FHighlightSelectionColor; }
    TColor HighlightSelectionColorText() const { return FHighlightSelectionColorText; }
    void SetHighlightSelectionColors(TColor Bk, TColor Text) final;

    // The structure around the caret (its fold node) is marked by the background thread.
    void SetHighlightCurrentNode(bool Value) final { FHighlightCurrentNode = Value; }

    // ===== MemoSyntaxRole: the style sets and switches a syntax brings =====
    void SetLetRefresh(bool value) override { FLetRefresh = value; }

    // The highlighter in use ("Text", "Terminal" for OEM text ...).
    void SetSyntaxType(const std::u16string& Value) final { FSyntaxType = Value; }
    void SetManualHighlighter(bool Value) final { FManualHighlighter = Value; }

    bool LetRefresh() const final { return FLetRefresh; }

    // Modes other units switch on around an edit they make: the deletion is the source half
    // of a text drop; the insertion belongs to a replace-all.
    void SetDropUndo(bool Value) { FSetDropUndo = Value; }
    void SetReplaceAll(bool Value) { FReplaceAll = Value; }
    void SetCaseSensitive(bool Value) final;

    void SetSyntaxStyles(TQXCustomMemoStyles* Value) final;
    void SetSyntaxStylesThread(TQXCustomMemoStyles* Value) final;

    // The editor owns Set from now on, until FreeStyles or FreeSyntaxStyles; returns it.
    TQXCustomMemoStyles* AdoptStyles(std::unique_ptr<TQXCustomMemoStyles> Set) final;

    // Clears every pointer to Set and frees it when the editor owns it.
    void FreeStyles(TQXCustomMemoStyles* Set) final;

    // Frees every set the editor owns, each once, and clears the main pointers and all slots.
    void FreeSyntaxStyles() final;

    // The embedded-language slot of a script type (scHtml: the HTML document's own set).
    TQXCustomMemoStyles* HtmlStyle(TScriptType Slot) const final;
    void SetHtmlStyle(TScriptType Slot, TQXCustomMemoStyles* Value) final;

    // The rules by which this document's tags open and close sections; Main names the tags
    // where the document has no HTML set (null: FStyles).
    zelvo::html::SectionRules HtmlSectionRules(const TQXCustomMemoStyles* Main = nullptr) const;
    void SetASPLanguage(std::u16string_view Value) final;
    void SetTagsCaseSensitive(bool Value) final;

    void SetUrlAware(bool Value) final; // repaints when it changes

    void SetIsHtml(bool Value) final;
    void SetASPXLanguage(int Value) final { FASPXLanguage = Value; }
    void SetCompletionShowImages(bool Value) final;

    // The background thread's rescan stores a row's lexer state; nothing while closing.
    bool SetLineStyleFromThread(int Index, const TStyle& LineStyle, std::uint64_t Generation);
    const MemoSyntaxState& SyntaxState() const final { return *this; }

    bool TagsCaseSensitive() const { return FTagsCaseSensitive; }

    // ===== MemoCaretView: rows, caret and selection, shared by the text and search roles =====
    TQXMemoStrings* Lines() const final { return FLines.get(); }

    int GetLineLength(int Index) const final;

    int CurX() const override { return FCurX; }
    int CurY() const override { return FCurY; }

    bool ColumnMode() const override { return FColumnMode; }
    int SelStartX() const override { return FSelStartX; }
    int SelStartY() const override { return FSelStartY; }
    int SelEndX() const override { return FSelEndX; }
    int SelEndY() const override { return FSelEndY; }

    // Places the caret through the setters (FMoveCaretXY set), optionally clearing the
    // selection, and shows it: the usual way to put the caret somewhere.
    void SetTextCursor(int cx, int cy, bool bClearSelection) final;

    // Anchor, moving end and the last selection update all go to the caret.
    void ClearSelection(bool bRedraw) override;
    void UpdateSelection(bool bRedraw);

    // Selection by character offsets into the whole text; the caret stays.
    void SetSelection(int Start, int len, bool bSilent);

    // Selection by positions; the caret goes to the moving end (centred with bFind).
    void SetSelection2(int StartX, int StartY, int EndX, int EndY, bool bRedraw, bool bFind) final;

    // The selected text (rows joined by CR LF).
    std::u16string Selection() final;

    // Anchor and moving end exist apart (the stored fields, whatever the mode).
    bool SelectionExists() const final { return FSelStartX != FSelEndX || FSelStartY != FSelEndY; }

    void GetUnwrappedPos(int& column, int& row) const final;
    void GetUnwrappedLinePos(int& row) const;
    void GetWrappedPos(int& column, int& line) const;

    bool CanCopy() const final;
    bool CanPaste();

    const MemoCaretState& CaretState() const final { return *this; }
    const MemoInputState& InputState() const final { return *this; }

    // ===== MemoTextAccess: the search's reading of text, caret and selection =====
    // Takes the focus when the control can and has not got it.
    void SetFocus() override;

    bool ForceWrap() const override { return FForceWrap; }

    // Stores caret, anchor and moving end as given, with no clamping, scrolling, repaint or
    // event, and takes the caret as the last selection update: for restoring a saved state
    // in one step (the setters would announce and scroll to every intermediate position).
    void PlaceCaretAndSelection(int aCurX, int aCurY, int aSelStartX, int aSelStartY, int aSelEndX,
                                int aSelEndY) final;

    // Nothing for a row past the end; through the setters with bRefresh, else stored; then
    // the selection is cleared.
    void SetCursor(int aCurX, int aCurY, bool bRefresh) final;

    int SelLength() final;
    void SetSelLength(int Value);

    std::u16string MemoTextLF() const final;
    void SetMemoText(std::u16string_view Value);
    void SetMemoTextLF(std::u16string_view Value);
    std::u16string StringToVisual(const std::u16string& S) const;

    void InvalidateLine(int LineNo) override;

    zelvo::CursorShape Cursor() const { return FCursor; }
    void SetCursor(zelvo::CursorShape Value);

    // The run of characters around column x of row Y bounded by word delimiters (symbol
    // boundaries with bSymbolBoundary), trimmed of control characters and spaces; empty on a
    // boundary, at or past the row's end and outside the rows.
    std::u16string TokenAtXY(int x, int Y, bool bSymbolBoundary);
    std::u16string TokenAtCursor() final;

    // AList is cleared and gets one entry per fold head that names an item, in row order: the
    // names of the enclosing items, each followed by " : ", then the item's name, with a new
    // TFunctionListObject as its object. Nothing without a style set.
    void GetFunctionList(TElWideStrings& AList) final;
    // Whether that list would have an entry: the rows are read up to the first.
    bool HasFunctionList() final;

    // ===== MemoThreadControl: the background thread halted and resumed around big changes =====
    const MemoThreadState& ThreadState() const final { return *this; }
    const MemoTimers& Timers() const { return *this; }

    // ===== MemoPopupWindows: paint and input of the editor's small windows =====
    // The colour hint's window once made; its paint and input, from the host.
    TColorHintForm* ColorHint() const override { return FColorHint.get(); }
    void ColorHintPaint(zelvo::Surface& Canvas) override;

    // The completion window: its list, place and size.
    TAutoForm& CompletionForm() const override { return *FormAutoCompletion; }

    // The image preview (null before its first use), its paint and the keys it receives, as
    // the platform's window forwards them.
    const TImageHintForm* ImageHint() const override { return FImageHint.get(); }
    void ImageHintPaint(zelvo::Surface& Canvas) override;
    void ImageHintKey(std::uint32_t Msg, std::uintptr_t Key) override;

    // The window's paint (in its own client coordinates) and a click on it, as the platform's
    // window forwards them.
    void HintWindowPaint(zelvo::Surface& Canvas) override;
    void HintWindowClick() override;

    // The window's paint and its input, as the platform's window forwards them (coordinates in
    // the window's own client area). Keys the editor's list handlers leave go to the list.
    void AutoCompletionPaint(zelvo::Surface& Canvas) override;
    void AutoCompletionKeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void AutoCompletionKeyPress(char16_t& Key) override;
    void AutoCompletionKeyUp(std::uint16_t& Key, TShiftState Shift) override;
    void AutoCompletionMouseDown(int X, int Y) override;
    void AutoCompletionMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // Wheel notches (positive: up) and the scroll bar move the shown items.
    void AutoCompletionWheel(int Notches) override;
    void AutoCompletionScrollTo(int TopIndex) override;

    // Opens the preview at the control's point (X, Y) over the map, or moves it there.
    void UpdateDocumentMapPreview(int X, int Y);
    void OnDocumentMapPreviewTimer();
    void HideDocumentMapPreview() override;

    // Paints the preview window's client area: readable rows around the previewed line.
    void DocumentMapPreviewPaint(zelvo::Surface& Canvas, const TRect& ClientRect) override;

    // ===== MemoServices: what the text buffer asks of the control that owns it =====
    void SetCurX(int Value) override;
    void SetCurY(int Value) override;

    bool PreserveTabs() const override { return FPreserveTab; }
    std::u16string ExpandTabs(std::u16string_view s) const override;
    void SetUpdate(bool value) override { FUpdate = value; }

    void Refresh() override { Invalidate(); }
    bool HardWrapAtRightMargin() const override { return FHardWrapAtRightMargin; }
    int RealTopLine() const override { return FRealTopLine; }
    void SetRealTopLine(int line) override { FRealTopLine = line; }
    int CellWidth() const override { return FCellSize.W; }
    std::u16string FontName() const override { return FFont.family; }

    // Records an edit of one row: modified state, spelling and the change marks.
    void ChangeLineHistory(int line) override;

    // ===== MemoTextHost: the fields and calls the buffer uses while it wraps and loads =====
    // The buffer measures on the text image in the screen font.
    const zelvo::TextMeasure* Measure() const override { return FTextMeasure.get(); }
    int VisibleTextColumns() const override;
    void ClearUndo() override { ClearUndoList(); }

    // ===== platform operations =====
    // One paint pass: the visible rows through the off-screen text image onto Canvas, whose
    // clip is the area to repaint (view/QXMemoPaint.cpp).
    virtual void Paint(zelvo::Surface& Canvas);
    // One message from the host; Result carries the answer.
    virtual void WndProc(TMessage& Message);

    // ===== virtual operations of the control =====
    virtual bool CanEdit() { return true; }
    // Two documents are being compared (TQXMemo): the commands that put text in refuse.
    virtual bool InCompareMode() const { return false; }
    // Repaints the gutter's fold area (TQXMemo): rows ay..by, or with both -1 the fold-marker
    // column (the whole gutter with bFullPaint).
    virtual void InvalidateNodes(bool /*bFullPaint*/, int /*ay*/, int /*by*/) {}
    virtual bool IsWhiteSpaceChar(char16_t c);
    virtual void RefreshNodes() {}
    virtual void SelectionChanged();
    virtual void StatusChanged();
    virtual void ResizeEditor();

    // ===== the language-server hover window (editor/QXMemoLSPHover.cpp) =====
    // The editor starts with a window that shows nothing; a factory gives it one of the
    // platform's, which replaces the window it had.
    using LSPHoverHintFactory = std::function<std::unique_ptr<TLSPHoverHintForm>(LSPHoverHintOwner* Owner)>;
    void SetLSPHoverHintFactory(LSPHoverHintFactory Factory);
    // Shows item's label, detail and documentation with the links in the hover window, centred
    // on the mouse just above the row under it (below it where the screen ends above); an
    // item whose data is "-2" is a diagnostic of severity kind.
    void ShowLSPHoverHint(const TQXCompletionItem& item, const std::vector<TLinkItemRec>& links);

    // ===== language-server hooks (editor/QXMemoLSP.cpp) =====
    // While LSPSyncronized is on, every change of the document is logged as change events in
    // the protocol's form: each replaces whole lines of the text as it stood after the events
    // before it, so that a copy of the text kept in step with the log stays equal to the
    // document. The events of one editing operation are logged when it ends, and
    // OnMemoChange then fires once; reading the log brings it up to date first.
    bool LSPSyncronized() const { return FLSPSyncronized; }
    void SetLSPSyncronized(bool Value);
    const std::vector<std::unique_ptr<TLSPTextDocumentContentChangeEvent>>& MemoChanges();
    // The events logged so far, handed over: the log is empty afterwards.
    std::vector<std::unique_ptr<TLSPTextDocumentContentChangeEvent>> TakeMemoChanges();
    // The recorders: rows startY..endY changed in place, inserted or removed; All: the whole
    // document replaced. bChangeEvent fires OnMemoChange. Each line's text is followed by the
    // break that ends it, the document's last line by none.
    void LSPMemoChangeSet(int startY, int endY, bool bChangeEvent);
    void LSPMemoChangeInsert(int startY, int endY, bool bChangeEvent);
    void LSPMemoChangeDelete(int startY, int endY, bool bChangeEvent);
    void LSPMemoChangeAll();
    // Logs what changed since the log was last brought up to date and fires OnMemoChange when
    // anything did: the end of an editing operation.
    void LSPFlushChanges();
    // A text edit from the server, undone by one undo.
    void ApplyChange(const std::u16string& newText, const TLSPRange& range);
    // The document's diagnostics, owned by the editor; the host replaces them.
    const std::vector<TDiagnosticItem>& LSPDiagnostics() const { return FLSPDiagnostics; }
    void SetLSPDiagnostics(std::vector<TDiagnosticItem> Items);
    // The wavy underlines of the diagnostics that start on a row.
    void DrawDiagnosticErrors(zelvo::Surface& Canvas, int line, const TRect& lineRect);
    // The gutter's hint for a row: one entry per diagnostic starting there, joined by CR LF.
    std::u16string GetDiagnosticErrorAtLine(int line);
    // The mark colour of a row (cx 0: any diagnostic starting there, else one covering column
    // cx); clNone without one.
    TColor GetLSPDiagnosticColorAt(int line, int cx);
    // The messages of the diagnostics starting on unwrapped line `line` (cx 0: all, each
    // followed by CR LF; else the first covering cx).
    std::u16string GetLSPDiagnosticMessageAt(int line, int cx) const;
    // A copy of the last diagnostic under the mouse, or nothing.
    std::optional<TDiagnosticItem> IsMouseOnDiagnostics();
    // The underline colour of a severity (1 error, 2 warning, 3 information, 4 hint); clNone
    // for any other.
    TColor DiagnosticLineColor(int Severity) const;
    // The severity's colour blended half with the background; clNone for other severities.
    TColor DiagnosticSeverityColor(int Severity) const;
    // Strings whose typing asks for completion besides the syntax's trigger characters.
    void SetLSPTriggerArray(const std::vector<std::u16string>& Arr) { FLSPTriggerArray = Arr; }
    const std::vector<std::u16string>& LSPTriggerArray() const { return FLSPTriggerArray; }
    // The signatures of a signature help shown as the parameter hint.
    void ShowSignatureHelp(const std::vector<std::u16string>& AList);
    // The open list's entry for AItem takes its detail and documentation, and its hint shows.
    void UpdateCompletionItem(const TLSPCompletionItem& AItem);

private:
    struct LSPChangeLog;
    struct LSPChangeLogDeleter {
        void operator()(LSPChangeLog* Log) const;
    };
    // A diagnostic's start mapped to rows: its row and the columns there, by row.
    struct LSPDiagnosticPlace {
        int Row = 0;
        int StartColumn = 0; // 1-based
        int EndColumn = 0;
        int Index = 0; // in FLSPDiagnostics
    };
    bool FLSPSyncronized = false;
    std::unique_ptr<LSPChangeLog, LSPChangeLogDeleter> FLSPLog;
    std::vector<TDiagnosticItem> FLSPDiagnostics;
    std::vector<LSPDiagnosticPlace> FLSPDiagnosticPlaces; // ordered by row, then list order
    std::uint64_t FLSPPlacesMark = 0; // the rows' change count they were mapped at; 0 none
    int FLSPPlacesCount = -1;
    std::size_t FLSPPlacesCursor = 0; // where the last look-up ended
    std::vector<std::u16string> FLSPTriggerArray;
    // The places of the diagnostics starting on a row, mapped anew when rows changed.
    std::pair<const LSPDiagnosticPlace*, const LSPDiagnosticPlace*> LSPPlacesOnRow(int Row);
    bool LSPRecording() const;
    // The server's text taken as the document is now.
    void LSPResync();
    // The whole lines from the one holding firstRow through the one whose first row is at or
    // before lastRow, as the log writes them.
    std::u16string LSPLinesText(int firstRow, int lastRow) const;
    void LSPRecord(TLSPRange Range, std::u16string Text, std::uint32_t RangeLength, bool bChangeEvent);

public:
    // ===== colour values in the text and the colour hint =====
    // (editor/QXMemoColorValues.cpp, editor/QXMemoColorHint.cpp)
    // The colour values of a row the painter draws boxes behind, in the style set given (the
    // one in effect for the row); none without a set.
    std::vector<TColorValueBox> FindColorValues(int line, const TQXCustomMemoStyles* set);
    // The last value the hint read (its PosX, PosY and PosLen locate it in the text).
    const TColorHintInfo& ColorHintInfo() const { return FColorHintInfo; }
    // The colour hint for the value under the pointer (after the pointer rested on it).
    void ShowColorHint();
    void HideColorHint();
    void OnColorHintTimer();
    // The value under the pointer replaced with s, as one undo step.
    void ConvertColorUnderCursor(const std::u16string& s);
    // The value under the pointer selected and handed to the host's colour dialog.
    void OpenColorDialog();
    // The find highlights that the next key command removes.
    THashedStringList* HighlightFinds() const { return FHighlightFinds.get(); }
    // The clipboard the cut and copy commands use (not owned); none: nothing is copied.
    void SetClipboard(zelvo::EditorClipboard* Value) { FClipboard = Value; }

    // ===== background thread =====
    // Published by the host for the background thread, which reads no widget: whether this
    // editor is the one its window shows, and whether its tabs are being rearranged.
    void SetIsActiveTab(bool Value);
    void SetTabsUpdating(bool Value);
    // Something came that may give the thread work (input, an edit, a caret move, a request):
    // a thread waiting for work takes up its ticks again. Any thread.
    void ThreadWorkCame();
    // A rescan is asked for: the thread keeps its ticks until it has run.
    bool ThreadWorkPending() const { return FUpdateSyntax || FUpdateFolding; }
    // The editor's lock, held for the guard's lifetime.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> LockGuard() { return std::unique_lock(FLock); }
    void SetUpdateCodeExplorer(bool Value);
    void SetUpdateSpelling(bool Value);
    void SetUpdateCodeExplorerTags(bool Value);
    void SetUpdateFolding(bool Value);
    void SetUpdateMemo(bool Value) { FUpdate = Value; }
    // One job pass of the background thread, on that thread (see BackgroundThread.h): the
    // job its counters and the requests choose, then the BkThreadJob handler. False when the
    // pass must not count as a tick (a job broke off).
    bool RunBackgroundJobs(TBackgroundThread& Thread);
    bool RunBackgroundJob(TBackgroundThread& Thread, zelvo::BkJob Job);
    // After each job, once no rescan or fold scan is due: the index of row starts that the
    // caret's char offset goes through, made ahead to the last row a batch per hold of the
    // buffer's lock (a first offset near the end of millions of rows walked them all on the
    // user-interface thread).
    void FillCharOffsets(TBackgroundThread& Thread);
    // On the thread: the lexer state of every row from the first invalid one on, each stored
    // as it is computed; a change meanwhile makes the rescan ask for itself again. With
    // bHandOver the fold data is handed over at the end.
    virtual void RescanSyntax(TBackgroundThread& Thread, bool bHandOver);
    // The spelling pass: the rows in view that were changed or checked under an older
    // dictionary state; false when a halt or a stop broke it off.
    bool CheckSpelling(TBackgroundThread& Thread);
    // On the thread: the folds of the whole document (comment blocks, the syntax's fold
    // definitions, functions found by their look, indentation blocks) into the rows' Temp
    // twins, handed over with UpdateFoldData when the scan was not broken off. The twins are
    // cleared first whatever bClearTemp says (QXMemoFoldScanPass.cpp).
    virtual void ScanFolds(TBackgroundThread& Thread, bool bClearTemp);

private:
    // One fold scan, in its phases.
    class FoldScanPass;

public:
    // A new fold id: per editor, counting up from 1, so that the ids of two folds never
    // collide and a head pairs with its end by id. Safe from either thread.
    int NextFoldId();
    // Empty the Temp twins of the fold marks: of the given attribute, else of the row's; of
    // rows nStart to nEnd (clamped to the rows; a negative nEnd is the last row). A row whose
    // twins are clear already is not given an attribute of its own.
    void ClearTempLineAttribute(int index, TAttribute* attribute);
    void ClearTempLineAttributes(int nStart, int nEnd);
    // Row's fold twins were written: the next hand-over copies it into the live marks.
    void NoteTwinsWritten(int Row) noexcept;
    // On the thread: the list of the rows whose comments hold a "NOTE" or "TODO" marker
    // (TQXMemo builds it, editor/QXMemoTodoList.cpp).
    virtual void ScanTodoList(TBackgroundThread&) {}
    // On the thread: the tag tree of a page, an XML or a JSON document into
    // FCodeExplorerTagsList, each row stamped with its TagId (editor/QXMemoTagTree.cpp).
    // bFirst: the tree that comes with the first rescan of the thread's life.
    virtual void BuildTagTree(TBackgroundThread& Thread, bool bFirst);
    // With bHandOver the finished tree is handed to the host, the thread waiting for its
    // answer (UpdateCodeExplorerTagsList); a tree the host did not take is built again.
    void BuildHtmlTagTree(TBackgroundThread& Thread, bool bHandOver);
    void BuildXmlTagTree(TBackgroundThread& Thread, bool bHandOver);
    void BuildJsonTagTree(TBackgroundThread& Thread, bool bHandOver);
    // The caret jobs (editor/QXMemoCaretJobs.cpp): the fold around the caret row, the
    // bracket pair around the caret, each handed over only when it changed. They read the
    // rows under the buffer's lock and write no live mark.
    virtual void UpdateFoldHighlight(TBackgroundThread& Thread);
    virtual void FindEnclosingBraces(TBackgroundThread& Thread);
    virtual void FindMatchingWordInMethod(TBackgroundThread&) {}
    // The fold around the published caret row into FCurFoldStart/FCurFoldEnd: true when it
    // changed. A caret row beyond the rows gives none and moves nothing.
    bool FindCurrentNode(TBackgroundThread& Thread);
    // The lexer state after the first col characters of row, as the thread sees it: from the
    // state stored on the row above.
    TStyle ThreadStateAtColumn(int row, int col);
    // ... and their receivers on the user-interface thread.
    // The finished tag tree to the host (OnUpdateCodeExplorerTagsList), which answers in
    // bReturn whether it took it; bNew: the thread's first tree.
    void UpdateCodeExplorerTagsList(bool bNew, bool& bReturn);
    // The tag pair at the caret searched again, the rows of the old and the new pair
    // repainted and marked on the annotation bar (editor/QXMemoTags.cpp).
    virtual void CheckTagsToHighlight();
    // The rows of a hand-over still to copy (FFoldCopyNext to FFoldCopyLast) into the live
    // marks: all of them, or with Sliced those a slice of a few milliseconds reaches; true
    // when none is left.
    bool CopyFoldTwins(bool Sliced);
    // The next slice of a hand-over's copy, queued behind the window's events; the last one
    // applies the rest of the fold data. A halt holds the copy until the thread is resumed.
    void QueueFoldCopy();
    void ResumeFoldCopy();
    // What UpdateFoldData does once the twins are copied: the state remembered for the file,
    // the repaint.
    void FinishFoldData();
    // The bracket pair the thread found around the caret: stored, and the rows of the old and
    // the new pair repainted.
    void UpdateBraceLines(int xLeft, int yLeft, int xRight, int yRight);
    // Forgets the bracket pair, unless the enclosing-bracket mode owns it.
    void ClearLineAndBraces(bool ARedraw);
    // The fold around the caret row, for the fold-block highlight: true when it changed.
    bool CheckFoldHighlight();
    // The innermost shown fold whose head is at or above row and whose end is at or below it.
    bool FindEnclosingFold(int row, int& start, int& end);
    // The same with the end of a head's fold found by EndOf; Stop breaks the walk off.
    bool FindEnclosingFold(int row, int& start, int& end, const std::function<int(int)>& EndOf,
                           const std::function<bool()>& Stop);
    // The end row of the fold headed at row from (from when none), matched by the head's id
    // or an end row's id list, without storing anything; bListMatch tells which. Stop, when
    // given, breaks the walk off (from is returned).
    int FindNodeEnd(int from, bool& bListMatch, const std::function<bool()>& Stop = nullptr) const;
    // From the thread: Call runs later on the user-interface thread, unless by then the
    // thread was told to end or the editor halted it or is closing. A result that must not
    // be lost to a halt names what to do instead (Dropped, run on the user-interface thread
    // in place of Call while the editor is halted).
    void HandOver(TBackgroundThread& Thread, std::function<void()> Call,
                  std::function<void()> Dropped = nullptr);
    // The receiver of the thread's repaint: the states from the caret row on are computed
    // again, and the editor repainted.
    void InvalidateFromThread();

    // ===== host services =====
    // The host's text for a section and key; Default without a handler.
    std::u16string ReadLanguageValue(const std::u16string& Section, const std::u16string& Key,
                                     const std::u16string& Default);
    // The two lines of the completion hint: expand and found-in-document.
    std::u16string CompletionHintExpandText();
    std::u16string CompletionHintFoundText();
    // The prefix of the line panel shown while the scroll thumb is dragged, and its caption.
    std::u16string LinePanelPrefix();
    std::u16string LinePanelCaption(int LineNo);
    // The quick-find bar's three requests, passed on to the host unchanged with the bar as
    // Sender; a boolean read offers the bar's preset value as the default.
    void ForwardReadBooleanSetting(TObject* Bar, const std::u16string& section, const std::u16string& key,
                                   bool& value);
    void ForwardWriteBooleanSetting(TObject* Bar, const std::u16string& section, const std::u16string& key,
                                    bool value);
    void ForwardReadLanguageValue(TObject* Bar, const std::u16string& section, const std::u16string& key,
                                  std::u16string& value);
    // Asks the host through OnAllowSpellCheck; False without a handler. Any thread.
    bool AllowSpellCheck();
    // Asks the host whether aWord is misspelt; on the background thread.
    bool SpellCheckWord(const std::u16string& aWord, TElWideStringList* aList);

    // ===== spelling (editor/QXMemoSpelling.cpp) =====
    // Checks the words of Run, the row's text from its one-based column lx, and appends a
    // mark for each misspelled one to List. Empties List when spelling is not allowed.
    void SpellCheck(std::u16string_view Run, int lx, TSpellList& List);
    // The rows the window shows now, for the spelling pass; a change requests the pass.
    void PublishVisibleRowsForThread();
    // Tells the host whether undo and redo are available.
    void UndoChange();
    void DebugWrite(const std::u16string& ws, bool bHeading);

    // ===== what the buffer asks of its control =====
    // The code page an XML or HTML declaration of the file names; -1 none.
    void SetCodePageXML(int Value) { FCodePageXML = Value; }
    // Whether the font's chars all have one width, as FontChanged measures it.
    void SetMonospacedFont(bool Value) { FMonospacedFont = Value; }
    // The widest row the scroll range allows for, as a load or a paint leaves it.
    void SetMaxLength(int Value) { FMaxLength = Value; }
    // The flags alone, as a load of overlong lines and a wrap that left too little width
    // leave them, without wrapping or unwrapping (see SetWordwrapField).
    void SetForceWrapField(bool Value) { FForceWrap = Value; }
    void SetWordWrapHScroll(bool Value) { FWordWrapHScroll = Value; }

    // Forgets the values an .editorconfig file gave (not the options set from them).
    void ClearEditorConfigProperties();

    zelvo::ControlHost& Host() const { return FHost; }
    // The control the host placed this one in (the document's tab sheet); the Sender of
    // OnFocused. Set by the host; none by default.
    TObject* Parent() const { return FParent; }
    void SetParent(TObject* Value) { FParent = Value; }

    // ===== text metrics and position mapping (view/QXMemoMetrics.cpp) =====
    // Recompute the cell and the measuring fonts from the main or the alternate font; the
    // host calls them after it assigned the fonts, and on zoom, quality, spacing, column-mode
    // and DPI changes.
    void FontChanged();
    void AltFontChanged();
    // Both of the above, the font in use last so that its cell is the one the control keeps.
    void ReapplyFonts();
    // Pixel width of the first CharX characters of a row.
    int TextLength(int ALine, int CharX, bool bPrinter, bool bDocumentMap);
    // Pixel x of three columns of one row (columns in, pixels out), measured in one analysis.
    void TextPoints(int ALine, int& x1, int& x2, int& x3, bool bDocumentMap,
                    zelvo::Surface* Canvas = nullptr);
    // The same for any number of columns of a screen row, or with bInRect of a row drawn in a
    // given rectangle (the map, its preview) in Canvas's font. Both give the row's display text
    // they measured, valid until the next measuring call.
    const std::u16string& TextPointsList(int ALine, std::vector<int>& Columns,
                                         zelvo::Surface* Canvas = nullptr, bool bInRect = false);
    const std::u16string& ColumnOffsets(int ALine, std::vector<int>& Columns, bool bDocumentMap,
                                        zelvo::Surface* Canvas);
    // Column and line under x pixels from the row text's start and Y pixels from the first
    // visible row; ws replaces the row's text when given. The column is the caret column
    // nearest x, or with bCharacter the character x lies on.
    TFullPos CharXYFromPos(int x, int Y, bool bPrinter, const std::u16string* ws = nullptr,
                           bool bCharacter = false);
    int CharXFromPos(int line, int x, const std::u16string* ws = nullptr);
    // The text position (X column, Y row) under a client pixel.
    void CharXYToPos(int X, int Y, TPoint& Result, bool bClamp, bool bPrinter);
    // Client rectangle of the character cell at column, line.
    TRect CharRect(int column, int line);
    // String index of visual column vx (tabs expanded) in a row, or in sv when given.
    int ToRealCursorPos(int line, int vx, const std::u16string* sv = nullptr);
    // How many characters of W from the zero-based offset indx fit in vx visual columns;
    // ALen bounds the string (negative: the whole string).
    int ToRealStringPos(int vx, std::u16string_view W, int indx, int ALen);
    const TCellSize& CellSize() const { return FCellSize; }

    // ===== layout and scrolling (view/QXMemoLayout.cpp) =====
    // The text area: the control less gutter, margin, ruler, map strip and visible bars; with
    // bMemoWindow False the gutter and ruler are ignored. line (a continuation row) adds the
    // wrap indent.
    TRect EditorRect(bool bMemoWindow, int line);
    // Indexes of GetVisibleCount.
    enum TVisibleCountIndex : int {
        vcVisiblePosCount = 0,
        vcVisibleRowMax = 1,
        vcLastVisiblePos = 2,
        vcLastVisibleLine = 3
    };
    int GetVisibleCount(int Index);
    int VisiblePosCount() { return GetVisibleCount(vcVisiblePosCount); }
    int VisibleRowMax() { return GetVisibleCount(vcVisibleRowMax); }
    int LastVisiblePos() { return GetVisibleCount(vcLastVisiblePos); }
    int LastVisibleLine() { return GetVisibleCount(vcLastVisibleLine); }
    int GetMaxTopLine();
    // The horizontal extent in columns: up to the column right after the widest text (the
    // hex view's longest row), or AMaxLen when that is more.
    int HorizontalRange(int AMaxLen = 0);
    // The last first-visible column: the horizontal bar's last thumb position.
    int LastLeftCol() const;
    // The change handlers of the bars, their mouse enter and leave, and their hide timers.
    void ScrollBarVertChange();
    void ScrollBarHorzChange();
    void ScrollBarMouseEnter(zelvo::ScrollBar& Bar);
    void ScrollBarMouseLeave(zelvo::ScrollBar& Bar);
    void ScrollVTimerOffTimer();
    void ScrollHTimerOffTimer();

    // ===== fold data, hidden rows and row mapping (view/QXMemoFolds.cpp) =====
    // Folding is in force while AllowNodes and RegionNodes are both on. Rows are buffer rows;
    // a screen row counts only shown rows from the top row.
    bool FoldingInForce() const { return FAllowNodes && FRegionNodes; }
    // Folding in force and some row hidden: the row mappings must look at the rows.
    bool RowsMayBeHidden();
    // A closed node or selection-fold head, a closed region begin (False while folding is off).
    bool IsClosedNode(int Index) const;
    bool IsClosedRegion(int Index) const;
    bool IsLineHidden(int line) const;
    virtual bool HasFoldMarksInRange(int from, int to) const;
    // The nearest shown fold head at or above Index: Kind 0 nodes and selection folds,
    // 1 regions, 2 any; -1 when none. The fold need not reach down to Index.
    int FindNearestNodeStart(int Index, int Kind) const;
    // The end row of the fold headed by from (with bWrap the last row of its wrapped line);
    // from itself when it heads none or its end is gone.
    int GetNodeEndFromTopLine(int from, bool bWrap);
    // The head of the fold that ends on from; from itself when none.
    int GetNodeTopFromEndLine(int from) const;
    // The buffer row shown at a screen row, and the screen row of a buffer row (negative
    // above the top row; a hidden row maps to the screen row below its fold's head).
    int GetLineFromRow(int row, bool bClamp);
    int GetRowFromLine(int line);
    // The row (line - from) shown rows below from, and (from - line) shown rows above it.
    int GetNextVisibleLine(int from, int line);
    int GetPrevVisibleLine(int from, int line);
    // Shown rows from the smaller row up to the larger one: signed, and unsigned.
    int GetVisibleLines(int nFrom, int nTo);
    int GetVisibleLineCount(int a, int b);
    // Shown rows of the document (the scroll range).
    int GetShownLineCount();
    // Sets or clears a row's Hidden mark through the buffer, which keeps its shown-row count.
    void SetHiddenLine(int index, bool bHidden);
    // Forgets a row's fold data (opening its closed fold first with bCheckNode).
    void ClearLineAttribute(int index, bool bCheckNode);
    bool RegionNodes();
    void SetRegionNodes(bool Value);
    // The mouse at client x X: the fold marks fade in over the gutter and out beyond it.
    void FadeFoldMarksAt(int X);
    const MemoFoldState& FoldState() const { return *this; }

    // ===== fold commands and the fold hint (view/QXMemoFoldCommands.cpp) =====
    // Each does nothing while folding is not in force (the hint excepted).
    virtual void ToggleNode(int Index, bool bSilent, bool bClearInner);
    virtual void ToggleRegion(int Index, bool bSilent, bool bClearInner);
    void OpenNode(int Index, bool bOpen, bool bSilent, bool bRepaint);
    void OpenRegion(int Index, bool bOpen, bool bRepaint);
    // The whole fold that hides line opens, nested folds included.
    void OpenNodesOnHiddenLine(int line);
    // Opens the closed fold whose "{...}" mark lies under a client point.
    bool PointOnFoldMark(TPoint P);
    // The hint under a closed head (Text empty), or a given text one row higher.
    void ShowFoldHint(int Index, const std::u16string& Text = {});
    void HideFoldHint();
    // The hint is drawn over everything else by the paint pass.
    void PaintFoldHint(zelvo::Surface& Canvas);
    // ===== the ruler (view/QXMemoRuler.cpp) =====
    // Its right edge follows the control, and its height the face of the control's font
    // (that face's "8" at 8 points plus 8 pixels).
    void UpdateRulerBounds();
    int RulerHeight() const { return FShowRuler ? FRulerHeight : 0; }
    void SetRulerHeight(int Value);
    // Draws the ruler onto Canvas; without one the window is asked to repaint the strip.
    virtual void PaintRuler(zelvo::Surface* Canvas);
    // Asks for the caret mark's old and new place to be repainted when it moved, appeared or
    // went (a selection hides it).
    void UpdateRuler();
    // Re-creates a visible caret at the current cell height.

    // ===== caret and selection model =====
    // Stores the two caret fields and nothing else.
    void SetTextCursorValues(int aCurX, int aCurY);
    // Sticky selection: caret moves extend the selection without Shift.
    void SetSelectionMode(bool Value) { FSelectionMode = Value; }
    void SetLineSelection(int line, int ax, int ALen);
    // A zero-width column block at visual column vx over rows StartLine..EndLine.
    void SetEmptyColumnBlock(int vx, int StartLine, int EndLine);
    // The caret (or word) stop at or after Column on a row (the caret row when Row < 0),
    // else the row length; and the one at or before Column on the caret row, else 0.
    int NextCaretStop(int Column, bool bWordStop, int Row = -1);
    int PrevCaretStop(int Column, bool bWordStop);

    // ===== the text search and the find bar (editor/QXMemoFind.cpp) =====
    // The lexer's verdict at a 1-based column of a row: 1 in a comment, 2 inside a lexer
    // bracket pair such as a string, else 0 (always 0 without a syntax).
    int IsInCommentOrStringAt(int LineNo, int Col);
    // A character that ends a word for a whole-word find (the user delimiters included).
    bool IsFindWordDelimiter(char16_t ch) const;
    // The find bar's events: its text or an option changed, the next or previous hit, and its
    // close (the editor takes the focus back); its replacement text replaces a selection.
    void IncrementSearch(TObject* Sender, bool& bFound);
    void IncrementSearchNext(TObject* Sender, bool bDown, bool& bFound);
    void CloseFindForm(TObject* Sender);
    void FindFormReplace(TObject* Sender, const std::u16string& Value);

    // ===== character classes and delimiter sets =====
    bool IsSelectDelimiter(char16_t ch) const;
    bool IsSelectDelimiterAlt(char16_t ch) const;
    bool IsCachedDelimiter(char16_t ch) const;
    bool IsSymbolBoundary(char16_t ch) const;
    virtual bool IsDelimiterChar(char16_t ch);
    virtual bool IsWordDelimiter(char16_t ch);
    // Index is 1-based into S; Col is a 1-based column of row Line.
    bool IsWholeWordInString(std::u16string_view S, int Index, int Len) const;
    bool IsWholeWordAt(int Line, int Col, int Len);
    bool IsTagNameStart(int Line, int Col);

    // ===== caret movement =====
    // dx columns (one word step with Ctrl), dY rows; ends by extending or clearing the
    // selection.
    void MoveCursor(int dx, int dY, TShiftState Shift, bool bSkipWordSymbols, bool bOnlyBeginningOfWord,
                    bool bDeleteWord);
    void GoHome(TShiftState Shift, bool bHandleWrappedLines);
    void GoEnd(TShiftState Shift, bool bHandleWrappedLines);
    void MovePage(int dP, TShiftState Shift);
    // The word movers of Ctrl+Right and Ctrl+Left and their variants.
    void WordRight(bool bSkipWordSymbols);
    void WordEndRightForDelete(bool bSkipWordSymbols);
    void WordLeft(bool bSkipWordSymbols);
    void WordStartLeft(bool bSkipWordSymbols);
    void WordStartRight(bool bSkipWordSymbols);

    // ===== scrolling and caret visibility =====
    void ScrollCaretIntoView(bool bHorizontal, bool bVertical);
    // Before typed text goes in: a caret outside the view is brought into it as it stands.
    void ShowCaretBeforeTyping();
    // By rows on the vertical bar, by columns on the horizontal one.
    void ScrollBy(zelvo::ScrollBar* Bar, int Value);
    void ScrollByPages(zelvo::ScrollBar* Bar, int Value);
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    void DoMouseWheelLeft(TShiftState Shift, TPoint MousePos);
    void DoMouseWheelRight(TShiftState Shift, TPoint MousePos);
    void WMMouseWheel(TMessage& Message);
    void WMMouseHWheel(TMessage& Message);
    // The OnScroll handler of both scroll bars.
    void ScrollBarScroll(zelvo::ScrollBar* Sender, zelvo::TScrollCode ScrollCode, int& ScrollPos);

    // ===== bracket matching at the caret (editor/QXMemoBraces.cpp) =====
    // The caret moved from row oldline to newline (bChange: text changed): the bracket pair
    // at the caret found again, the tag check asked for, and the rows of the old and new
    // pair and of the caret repainted.
    virtual void UpdateLineAndBraces(int oldline, int newline, bool bChange);
    // The bracket or quote pair at caret position (cx, cy) (-1: the caret's), stored as the
    // highlighted pair; true when it changed. Nothing while the background thread finds the
    // pair around the caret (HighlightBracesWhenInside).
    virtual bool FindMatchingBraces(int cx, int cy);
    // The highlighted pair (1-based columns; a point of -1: none there).
    void SetMatchingBraces(const TPosLen& Left, const TPosLen& Right);
    // The caret to the partner of the bracket at the caret, else to the other end of the
    // fold around the caret when it stands on the fold's head or end row.
    virtual void JumpToMatch();
    // False also forgets the pair.
    void SetHighlightBraces(bool Value);
    // The run of ASCII word characters holding the character right of the caret; empty when
    // that character is none.
    std::u16string IdentifierAtCursor();
    std::u16string IdentifierAt(int x, int y);
    // The caret's position and whether a selection exists, as the background thread reads
    // them; the user-interface thread publishes them whenever the caret moves.
    void PublishCaretForThread();
    // Whether a bracket of kind (1 round, 2 curly, 3 square) takes part in matching under
    // the lexer state S at its column; bInsideString: the search runs inside a string.
    bool BracketCounts(int kind, const TStyle& S, bool bInsideString) const;
    // The lexer state after the first col characters of row.
    TStyle StateAtColumn(int row, int col);
    // The brackets row's last scan recorded, all kinds; false when its state is not cached
    // (then the records may be behind its text). Takes the buffer's lock.
    bool ReadBraceRecords(int row, std::u16string& out);
    // The rows as a bracket walk reads them: text under the buffer's lock, the records with
    // bRecords, and Counts judging each bracket.
    zelvo::BraceRowsOf BraceRowsFor(bool bRecords, std::function<bool(int, int, int)> Counts);

    // ===== tag matching (editor/QXMemoTags.cpp) =====
    // The tag pair at caret position (cx, cy) (-1: the caret's) into FTagPosData: an opening
    // tag with its closing tag, a closing tag with its opening tag, a server section's start
    // with its end; true when the pair changed. bForce searches with highlighting off.
    bool FindMatchingTags(int cx, int cy, bool bForce);
    // The name of the tag holding or preceding 1-based column cx of row cy (a closing tag's
    // with its "/"), and in cx, cy its "<"; empty after a finished tag, cy -1 above the rows.
    std::u16string TagFromCursor(int& cx, int& cy);
    // The server-section mark touching the caret ("<?", "<?=", "<?php", "<%", "<%=", "?>",
    // "%>") and in col its 1-based column; empty when none.
    std::u16string HtmlTokenAtCaret(int& col);
    std::u16string HtmlTokenAt(int cx, int cy, int& col);
    // A page (tags named without regard to case) or an XML document.
    bool IsHtmlDocument() const;
    bool IsXmlDocument() const;
    // The document's syntax is JSON.
    bool IsJSON() const;

protected:
    // The quote pair at (cx, cy) for quote q next to it: a string the character right of
    // the caret opens, or one the character left of it closes; true when the pair changed.
    bool FindMatchingQuote(char16_t q, int cx, int cy, const TQXCustomMemoStyles& set);
    // Whether the "<" or ">" at 1-based column col of row is markup: no comment, no string.
    bool IsMarkupAt(int row, int col);
    // The first "?>" or "%>" (mark and ">") from 1-based column col on, and the nearest "<?"
    // or "<%" before it with its token's length: 1-based column and row, row -1 when none.
    TPoint FindSectionEnd(int row, int col, char16_t mark);
    TPoint FindSectionStart(int row, int col, char16_t mark, int& len);
    // The ">" or "/>" ending the opening tag whose "<" is at (c, row), len 1 or 2.
    TPoint FindOpeningTagEnd(int row, int c, int& len);
    // The partner of the closing tag or of the opening tag whose "<" is at (c, row).
    TPoint FindOpeningTag(int row, int c, std::u16string_view name);
    TPoint FindClosingTag(int row, int c, std::u16string_view name, bool& selfClosed);
    // Whether the caret stands inside the remembered opening tag or closing tag.
    bool CaretInRememberedTag() const;

    // ===== the tag tree (editor/QXMemoTagTree.cpp) =====
    // The rows as the thread reads them for a tag tree.
    class ThreadTagRows;
    std::unique_ptr<zelvo::TagTreeRows> ThreadTagTreeRows(TBackgroundThread& Thread);
    // A tree of Kind from Rows: a build that reaches the end hands over with bHandOver; one
    // that finds the row count changed hands nothing over and asks for a new build.
    void BuildTagTreeFrom(TBackgroundThread& Thread, zelvo::TagTreeKind Kind, zelvo::TagTreeRows& Rows,
                          bool bHandOver);

public:
    // ===== the system caret (view/QXMemoCaretView.cpp) =====
    // The system caret shown or hidden (view/QXMemoCaretView.cpp).
    void ShowCaret(bool bShow);

    // ===== column blocks (editor/QXMemoColumnBlock.cpp) =====
    // Puts AValue into the column block of the selection, one line per row (with bAllColumns
    // its first line into every row): a block with width is replaced, a zero-width block or
    // the caret gets the text inserted at its column; rows missing at the end are appended.
    // bSelect selects the text put in; bPaste keeps a leading TAB a TAB; bDropMoveText marks
    // the target half of a drag move. Nothing with word wrap or in sync edit.
    virtual void SetColSelText(const std::u16string& AValue, bool bAllColumns, bool bUndo,
                               bool bSelect = false, bool bPaste = false, bool bDropMoveText = false);
    // Rows AStartY..AEndY, each the AStringLen chars of its TAB-expanded text from the
    // 1-based visual column AStartX (fewer where the row ends earlier), each followed by CR.
    std::u16string GetColLineText(int AStartX, int AStartY, int AEndY, int AStringLen);
    // The block's text: its rows joined by CR LF, each filled with spaces to the block's
    // width on that row when the block spans several rows.
    std::u16string GetColumnSelText();
    // The selection as a block of visual columns, ordered; and a block made the selection.
    zelvo::ColumnBlock ColumnSelectionBlock();
    void SelectColumnBlock(const zelvo::ColumnBlock& Block);
    // The workers of SetColSelText and DeleteColSelection on a given block (the block's rows
    // are the rows of the layout now). DeleteColumnBlock returns what it removed as column
    // block text (textbuf/QXMemoUndoColumns.h).
    void PutColumnText(const std::u16string& AValue, const zelvo::ColumnBlock& Block, bool bAllColumns,
                       bool bUndo, bool bSelect, bool bPaste, bool bDropMoveText);
    std::u16string DeleteColumnBlock(const zelvo::ColumnBlock& Block, bool bRepaint, bool bUndo,
                                     bool bDelChar, bool bBackSpace);

    // ===== document text and state =====
    TAttribute* GetLineAttributesFromThread(int Index);
    // A scan's reference to a row's attribute, used under the buffer's lock: a row without an
    // attribute of its own is written through a copy that the buffer may let the row share
    // (TQXMemoStrings::StoreLineAttribute). From the background thread (bThread) nothing is
    // written once the editor halts the thread or closes. A scan must change no row's
    // Wrapped or Hidden flag through it.
    zelvo::RowAttributeRef ScanAttribute(int Row, bool bThread);
    void SetLineAttributes(int Index, const TAttribute* Value);
    void ConvertAsciiLinesToString();
    // The whole text with CR LF (MemoText) or LF (MemoTextLF) between lines; the setters
    // replace the whole buffer with the background thread halted.
    std::u16string MemoText() const;
    // Empties the document down to one empty row.
    void Clear(bool bAddFirstLine, bool bInvalidate);
    // Gives an emptied buffer its one empty row (an editor always has a row).
    void EnsureRow();

    // ===== bookmarks and line marks (editor/QXMemoBookmarks.cpp) =====
    // A row's bookmark number, -1 for none or a row outside the text.
    int GetBookmark(int index) const;
    // Whether bookmark index is in use; False outside 0..9.
    bool GetBookmarkListValue(int index) const;
    // Toggles bookmark Value on the first row of row index's line: a number used elsewhere
    // moves here, and the row's line mark or other number goes.
    virtual void SetBookmark(int index, int Value);
    // Caret to bookmark index (its row back at the screen position it was set at); raises
    // "Invalid bookmark index" outside 0..9.
    virtual void GotoBookmark(int index);
    // Holds painting and the change announcements off (while the host rebuilds its window).
    void SetSuspendPainting(bool Value) { FSuspendPainting = Value; }

    // ===== window messages, repaint requests and focus =====
    // The control's own message handlers; False for a message they leave to the default
    // handling (WndProc's dispatch).
    bool HandleControlMessage(TMessage& Message);

private:
    // The edit-control queries and the selection setter (EM_GETLINE ... EM_SETSEL).
    bool HandleEditControlMessage(TMessage& Message);

public:
    void DoInvalidate();
    virtual void InvalidateLines(int ay, int by);
    void RedrawLine(int line);
    // ===== the annotation bar beside the control (view/QXMemoAnnotationBar.cpp) =====
    // A row this control redraws is due on the bar too (when the host shows one); the
    // background thread's tick then paints the bar once for a burst of them.
    void DrawAnnotationLine(int line);
    // The queued receiver of that tick: the bar painted again.
    void DoInvalidateAnnotationBar();
    // The fold around the caret (CheckFoldHighlight) becomes the pair the bar marks.
    void InvalidateAnnotationNodes();
    bool HasFocus() const;
    bool IsValid() const;
    // Where the input method shows its composition: the caret in client pixels.
    TPoint ImeCompositionPos() const { return FImeCompositionPos; }
    bool HandleScrollMessage(TMessage& Message);
    // The pointer shape over a client point; the tool-tip text for a mouse position.
    zelvo::CursorShape CursorAt(int x, int y) const;
    void ShowHintAt(THintInfo& Info);

    // ===== the clipboard and smart paste (editor/QXMemoClipboard.cpp) =====
    // The whole logical line of the caret with CR LF, as a whole-line copy takes it; empty
    // when the caret is on no row.
    std::u16string CaretLineWithBreak() const;
    // The clipboard's text as a paste takes it (cut at a NUL outside binary mode); lineCopy:
    // it ends with the line marker; bRefused, when given: the clipboard could not be had.
    std::u16string GetClipboardText(bool& lineCopy, bool* bRefused = nullptr);
    // What a paste takes: the host's OnClipboard text when it gives one, else the clipboard's;
    // False when the clipboard could not be had (the user has been told).
    bool ReadPasteText(std::u16string& text, bool& lineCopy);
    // 1 + the CR LF pairs in Text.
    static int CountCRLFLines(std::u16string_view Text);

    // ===== word and token queries (editor/QXMemoWordQueries.cpp) =====
    // The character left of the caret (at 1-based position x of the caret row for
    // CharAtPosX); U+0000 outside the row.
    char16_t CharAtCursor() const;
    char16_t CharAtPosX(int x) const;
    // The word around column x of row Y bounded by white space.
    std::u16string WordAtXY(int x, int Y);
    // The word around the caret bounded by space and TAB (and by the tag brackets in an HTML
    // document). A caret row past the text is first clamped.
    std::u16string FullWordAtCursor();
    // The run that ends at column x of row Y, for completion: word delimiters end it unless
    // strAllow holds them; with bWordComplete and a style set only the set's symbols (and
    // blanks, apostrophe, U+00A0, U+00B7) can end it; with bCheckLeftPoint it begins no
    // further left than the completion's dot point. Empty outside the rows or past the row.
    std::u16string TokenAtLeftOfXY(int x, int Y, bool bCheckLeftPoint, bool bWordComplete,
                                   const std::u16string& strAllow);
    // Where the text a completion replaces begins (column, row).
    void SetDotPoint(const TPoint& Value) { FDotPoint = Value; }
    // The character under the last mouse point is above U+0020.
    bool IsWordAtMouseCursor();

    // ===== text queries at the caret for completion, hints and Emmet =====
    // (editor/QXMemoWordQueries.cpp). Each has its own character rules; the completion list,
    // the replaced range and the hints depend on exactly which characters are taken. Empty
    // results mean nothing found; the caret row is clamped to the last row where noted.
    // The filter word for completion in a syntax named scType (clamps the caret row): for
    // the style sheets the word left of the caret up to a ":" before it (the ":" included);
    // for others the expression left of the caret with the contents of its last call or
    // index group dropped (f(x).b gives f().b); in HTML only an entity's "&".
    std::u16string LeftAutoCompleteWordAtCursor(std::u16string_view scType);
    // The word that ends at column x of row y (y clamped) up to a stop character: with
    // bCheckTokenBoundary blanks, quotes, brackets, ">" and ";"; else with bNoTokenCheck
    // blanks only; else blanks, "(", "{" and ">". bIgnoreLeftSpace: a space just left of x is
    // skipped over and kept at the word's end.
    std::u16string LeftWordAt(int x, int y, bool bIgnoreLeftSpace, bool bNoTokenCheck,
                              bool bCheckTokenBoundary);
    std::u16string LeftWordAtCursor(bool bCheckTokenBoundary, bool bNoTokenCheck, bool bIgnoreLeftSpace);
    // The CSS property before the caret with its leading blanks and its ":" (empty when none
    // is there) and the partial value being typed; in an HTML document a value's leading
    // style attribute and its quote are dropped.
    void GetCSSPropertyAtCursor(std::u16string& AProperty, std::u16string& AValue);
    // The column where the token right of the caret ends: the first character after it that
    // is no ASCII word character; an opening bracket there is returned in bracket (else 0).
    int GetTokenEndRightOfCaret(char16_t& bracket);
    // The leading quoted string of s with its quotes, else its first word.
    static std::u16string ExtractQuotedToken(const std::u16string& s);
    // The expression at column cx of row cy, with the contents of the calls and indexes in it
    // dropped (obj.items(1, 2).length gives obj.items().length); xstart: its first column.
    std::u16string CodeAtPosXY(int cx, int cy, int& xstart);
    // The letters directly left of the caret (clamps the caret row).
    std::u16string GetEmmetWordLeftOfCaret();
    // The column after the nearest word delimiter left of the caret, else 0.
    int FindBeginOfToken();

private:
    // The last top row: with bGreedy the last row itself, else the row that fills the window
    // down to the last row.
    int MaxTopLine(bool bGreedy);
    // A whole tag (matched through the host's expression events) ends at the ">" at column gt.
    bool CompleteTagEndsAt(std::u16string_view row, int gt);

public:
    // ===== soft word wrap (view/QXMemoWrap.cpp) =====
    // A line wider than the wrap width is its first row and continuation rows marked Wrapped.
    // Rows from..last (a negative last: the last row) are laid out again line by line; the
    // whole document in one pass with bWrapAll or when the range covers it. The background
    // thread is halted meanwhile. bAllowHardWrap: with HardWrapAtRightMargin real line breaks
    // go in instead (one undoable insertion). Only the user-interface thread wraps.
    virtual void InvalidateWrap(int from, int last, bool bRepaint, bool bAllowHardWrap,
                                bool bWrapAll = false);
    // Lays out the line that holds row again; the change in its number of rows.
    int WrapLine(int row, bool bAllowHardWrap);
    // Before the line whose first row is First (text Line, oldRows rows) is laid out in rows
    // of these lengths: each closed fold headed on a continuation row that the layout takes
    // away or gives other text is opened, silently.
    void OpenFoldsOnRelaidRows(int First, int oldRows, std::u16string_view Line,
                               const std::vector<int>& Lengths);
    // Every line laid out again; with hard wrap in force the lines are then broken for real
    // where their rows would end (HardWrapDocument).
    void WrapAll(bool bRepaint);
    void DoWrap(bool bRepaint);
    // With hard wrap in force: each line wider than the wrap width broken where soft wrap would
    // end its rows, the new lines indented like their line when IndentWrappedLines is on, as
    // one undo step; a document whose lines fit is left as it is, with no record. The line
    // commands do it (TQXMemo); the plain control breaks nothing.
    virtual void HardWrapDocument() {}
    // Re-wraps every line after a width or font change.
    virtual void RefreshWrap();
    // Re-wraps when the text area holds another number of columns than the document was
    // wrapped to (the gutter grew, a bar came or went).
    void FollowTextAreaWidth();
    // Joins every line back into one row, the caret and selection on the same characters.
    void UnWrap(bool bRepaint);
    // When forced wrap is on and no line is longer than its width any more, forced wrap goes
    // off and the longest line is counted again, as a load of the same text would have left
    // them; true when it went off. For steps that may have taken the long lines out. The rows
    // KnownFirst..KnownLast are whole lines no longer than KnownLongest, not measured again.
    bool EndForcedWrapNoLineNeeds(int KnownFirst = 0, int KnownLast = -1, std::size_t KnownLongest = 0);
    // When a row of First..Last has grown past the forced width with no wrap on, forced wrap
    // goes on at once (the caller lays the rows out); true when it went on. Left whole, the
    // line would be cut by a later step halfway through its own, under records naming rows.
    bool StartForcedWrapForLongRows(int First, int Last);
    // Rows and lines: identity while nothing wraps (and with hard wrap, where rows are lines).
    bool GetWrapped(int row) const;
    void SetWrapped(int row, bool Value);
    int GetWrapStartLine(int row) const;
    int GetRealLine(int row) const;
    // The line of row, counted in main rows from anchor, a main row of line `line`.
    int GetUnwrappedLine(int row, int line, int anchor) const;
    // The first row of line `line`, counted from anchor, a main row of line line0.
    int FindRealLine(int line, int line0, int anchor) const;
    // A range on one line: the row is chosen by column1, both columns reduced alike.
    void GetWrappedPos(int& column1, int& column2, int& line) const;
    // The character offset of a position counted from firstRow (a line break counts 2, a
    // soft break nothing), and back: an offset on a soft break lands on the next row.
    void TextOffset(int column, int row, int& offset, int firstRow) const;
    void LinePosFromOffset(int offset, int firstRow, int& row, int& column) const;
    const MemoWrapState& WrapState() const { return *this; }
    // Lines that grow past the margin get real line breaks instead of soft rows.
    bool HardWrapInForce() const;
    // The row lengths the current wrap settings give a line's text (an empty line: one row of
    // none).
    std::vector<int> WrapLayout(std::u16string_view Line)
    {
        std::vector<int> lengths;
        LayoutWrappedLine(Line, WrapLayoutWidth(), lengths);
        return lengths;
    }
    // The width WrapLayout lays lines out in: the fixed cuts of binary mode and forced wrap
    // read no window width.
    int WrapLayoutWidth() { return FBinaryMode || (FForceWrap && !FWordWrap) ? 0 : VisiblePosCount(); }

    // ===== inserting text and typing one char =====
    // Types C at the caret, replacing the selection; the chars put on the row (0 when the
    // char went through InsertSelection, 1 for a column block).
    int InsertChar(char16_t C);
    void OverwriteChar(char16_t C);
    // The same for one character of one or two UTF-16 units (a surrogate pair is typed,
    // overwritten and recorded as one character).
    int InsertCharacter(std::u16string_view Ch);
    void OverwriteCharacter(std::u16string_view Ch);
    // Insert and overwrite mode swapped, then OnOverwriteToggle told the new mode, which it
    // may change.
    void ToggleOverwrite();
    // Unicode white space; TAB counts only with bIncludeTab.
    static bool CharIsWhiteSpace(char16_t ch, bool bIncludeTab);
    // C was typed or deleted: a syntax char, or a letter or digit where words end the
    // document's heredocs or blocks, may change the state of the rows below, which then
    // repaint in the background thread's repaint pass.
    void RepaintLaterRowsFor(char16_t C);
    // InsertSelection(AText) over a selection the caller has just read: Selected is the text
    // between sx, sy and ex, ey (the ordered selection), which the undo record takes as it is
    // instead of reading the selection a second time.
    void ReplaceReadSelection(const std::u16string& AText, std::u16string Selected, int sx, int sy, int ex,
                              int ey);
    // The same with AText handed over: its lines are put in as they lie in it (the buffer keeps
    // it), not copied, when no TAB in it is to be expanded. Counted, when its maker knew them:
    // AText's line breaks, TABs and longest line, which are then neither counted nor measured.
    void ReplaceReadSelection(std::u16string&& AText, std::u16string Selected, int sx, int sy, int ex, int ey,
                              const zelvo::LineBreakCount* Counted = nullptr);
    // The same with the text written one byte a char into this document's blocks (Lines, made
    // over Lines()->Blocks()), whose rows name their lines where they lie; Counted is required.
    void ReplaceReadSelection(const zelvo::NarrowLines& Lines, std::u16string Selected, int sx, int sy,
                              int ex, int ey, const zelvo::LineBreakCount& Counted);
    // A text put over the selection goes in (not while read-only or editing in step): what
    // is written into the document's blocks for it is written only then.
    bool TakesText() const { return !FReadOnly && !FSyncEdit; }
    // The same with the selection's lines held where the text blocks hold them (HoldSelection),
    // which the undo record keeps as they are instead of a copy; AText is made as their spans
    // are, each line as long as the one it replaces (see ReadSelectionText::shaped).
    void ReplaceHeldSelection(std::u16string&& AText, std::shared_ptr<const zelvo::HeldLines> Held, int sx,
                              int sy, int ex, int ey);
    // The ordered selection's lines where the text blocks hold them, each row joined to the
    // next by CR LF; null when nothing is selected or a selected row owns its chars.
    std::shared_ptr<const zelvo::HeldLines> HoldSelection() const;

private:
    // Both of the above; Read: the selection's text as the caller read it, and where (sx, sy, ex,
    // ey), used when the selection stands there, moved into the undo record when one is kept.
    // With held (the text empty): the selected lines where the text blocks hold them, which the
    // record keeps as they are. Shaped: the text put in is made as the held lines' spans are,
    // each line as long as the one it replaces (a change of case); each row takes its line
    // where it lies in it.
    struct ReadSelectionText {
        std::u16string* text;
        int at[4];
        std::shared_ptr<const zelvo::HeldLines> held = nullptr;
        bool shaped = false;
        const zelvo::LineBreakCount* counted = nullptr;
        // The text one byte a char in the document's blocks, in place of AText (empty).
        const zelvo::NarrowLines* placed = nullptr;
    };
    // Rows whole lines within the forced width, as an insertion measured them before the
    // lines-changed reaction, which need not measure them again; none when Last < First.
    int FMeasuredRows[2] = {0, -1};
    // The state the phases of InsertSelectionOver share, and the phases (QXMemoInsert.cpp).
    struct InsertPass;
    // Lendable: AText itself, which the buffer may keep for the rows to read.
    void InsertSelectionOver(const std::u16string& AText, const ReadSelectionText* Read, bool bEnter,
                             bool bSelect, bool bInsertAtBOL, bool bDragDrop, bool bMoveCaret,
                             const std::shared_ptr<const std::u16string>& Lendable = nullptr);

public:
    // ===== the change history and row attributes of an edit =====
    // ChangeLineHistory for each of the rows first .. last, in one pass over them.
    void ChangeLinesHistory(int first, int last);
    // Moves a row's fold data, marks and bookmark to another row (a split inside the
    // leading blanks moves them down with the text).
    void MoveLineAttributes(int from, int to);
    // Attaches the buffer's change event to OnLinesChanged again.
    void AttachLinesChanged();
    // The ordered selection; negative coordinates read as 0.
    void OrderedSelection(int& sx, int& sy, int& ex, int& ey) const;
    // The text between two positions (rows joined by CR LF, continuation rows without).
    std::u16string TextBetween(int sx, int sy, int ex, int ey) const;
    // The width of a row's leading blanks in columns; -1 for an empty row.
    int LeadingBlankColumns(int row) const;

    // ===== deleting text =====
    void DeleteChar(int OldX, int OldY);
    bool JoinClosedFold(int row, bool fromBackspace);
    // Opens, silently, the closed fold that row Index heads (its node or selection fold,
    // else its region); false when it heads none.
    bool OpenClosedFold(int Index);
    void Backspace();
    int SmartBackspaceTarget();
    void DeleteRangeOnRow(int row, int from, int to, int caretX);
    void DeleteWordLeft();
    void DeleteWordRight();
    // A selection from the end of a closed fold head's text is set to start behind the fold,
    // where its deletion starts: what replaces it and its record take the same text.
    void StartSelectionBehindClosedFold();
    void DeleteSelectionSilent();
    bool DeleteLine(int index);
    // What a cut takes out once its text is on the clipboard: every caret's selection, the
    // sync-edit block, the column block or the selection; without a selection, and only with
    // FCopyLineToClipboard, the caret's whole logical line with its break.
    void DeleteCopiedText();
    // Cuts the trailing blanks (spaces up to a TAB) of a row edited since the last save, as
    // one undo step; the caret setter calls it for the row the caret leaves.
    void RemoveTrailing(int line);

    // ===== row lexer states (QXMemoLineStyles.cpp) =====
    // The state a row is scanned from when nothing is known above it: flags, comment, string,
    // block, script and bracket parts reset; the fold part too with bFolding.
    static void ClearStyle(TStyle& aStyle, bool bFolding);
    static TStyle CopyStyle(const TStyle& Style, bool bFolding);
    // Stores the state on the row and marks it valid; nothing while the row scan stands still
    // (RowScanPaused).
    void SetLineStyle(int index, const TStyle& LineStyle);
    // The user-interface thread's row scan stands still in the hex view and while painting is
    // suspended: a state it "scans" then is the one it started from, which stored as valid
    // would stay on the rows once the scan runs again.
    bool RowScanPaused() const { return FSuspendPainting || FHexView; }
    // Marks the stored states of rows row (negative: 0) to the last invalid after an edit:
    // the rescan from row computes them again as far as they change (the rows below the
    // changed ones keep theirs once a state found there agrees with the one stored).
    virtual void ClearLineStylesFrom(int row);
    // Marks every stored state from row on invalid, the rows below the changed ones too:
    // what no row records changed (the syntax, its options).
    void ClearLineStyles(int row = 0);

private:
    void LineStylesAskedFor(); // the rescan and the fold scan after the marks went

public:
    // ===== the row state machine (QXMemoRowScan.cpp) =====
    // GetUpLineStyleFromThread's scan; with SpellRuns, the runs of prose the scan passes over
    // and the row's text as scanned, writing no mark into the row. False when nothing was
    // scanned.
    bool ScanRow(int LineNo, int Start, int Stop, TStyle& Style, bool bThread, bool bThreadInSync,
                 std::vector<std::pair<int, int>>* SpellRuns, std::u16string* ScannedText);
    // The user-interface thread's scan.
    virtual bool GetUpLineStyle(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding);
    // Appends ch to the row's Braces1, Braces2 or Braces3 by its place among the first three
    // of FLeftBraces (else FRightBraces), through the scan's reference to the row's attribute
    // (null: the row's own).
    void AddBraceToLine(char16_t ch, int row, zelvo::RowAttributeRef* attribute);

    // ===== what the editing primitives ask after an edit: the rows to scan again
    // (editor/QXMemoUpdateRegion.cpp), the tag pair's columns, clip mode's rows =====
    virtual void UpdateRegion(int line, bool bForce, bool bInvalidate);
    // After an edit of Delta characters at the caret: the remembered tag pair's columns
    // behind the caret on its row follow the text; true when one moved
    // (editor/QXMemoTags.cpp).
    virtual bool UpdateTagPosData(int Delta);
    // Rows added or removed by an insertion or deletion, for the clip mode's range; and the
    // clip mode's marker boxes painted over a row's text.
    virtual void ClipLinesAdded(int) {}
    virtual void ClipLinesRemoved(int) {}
    virtual void PaintClipRow(zelvo::Surface& Canvas, int Row, const TRect& Rect)
    {
        (void)Canvas, (void)Row, (void)Rect;
    }
    // ===== sync edit (editor/QXMemoSyncEdit.cpp) =====
    // The word (or one-row selection) at the caret and its occurrences in the block; True
    // when the view needs a repaint.
    bool SyncCollectPositions();
    // The block's corners from its lines to the rows as laid out now (True when they moved,
    // and the occurrences found before with them) and back.
    bool SyncBlockToRows();
    void SyncBlockToLines();
    // Once the block is left: the whole wrap asked for while it was open, the caret kept in
    // its line.
    void WrapAfterSyncEdit();
    // The edits at the caret, made alike in every occurrence.
    virtual void SyncInsertChar(char16_t ch);
    virtual void SyncInsertString(const std::u16string& Value);
    void SyncDeleteChar();
    // Leaves the block when row lies outside its rows (or the mode went off meanwhile).
    void LeaveSyncBlockOutside(int row);
    const std::u16string& SyncBlock() const { return FSyncBlock; }
    enum class SyncChange { Insert, DeleteChar, DeleteSelection };
    // The edit at the caret made in the synchronised word, then in every occurrence.
    void SyncEditAtCaret(SyncChange Change, const std::u16string& Value);
    // Rewrites every occurrence of oldWordAtCaret as WordAtCaret (no undo record).
    void SyncApply();

    // ===== dropped and dragged text (editor/QXMemoDrop.cpp) =====
    // Text dropped at client point (x, Y): moved out of SourceMemo's selection with bDel,
    // copied otherwise; srcText is text from elsewhere (empty: the source's selection).
    // The text goes in selected; a move is undone and redone as one step.
    void DropText(int x, int Y, bool bDel, TQXCustomMemo* SourceMemo, const std::u16string& srcText);
    // A drop that changes nothing: the caret back at the selection's moving end, where the
    // drag began.
    void RefuseDrop();
    // The caret follows the mouse while something is dragged over the control.
    void SetMCaretPos(int x, int Y, bool bClearSelection);
    // A drag over the control with Alt held takes the focus and counts as a held button.
    void DragOver();
    // The text a dropped link becomes: an anchor element in markup (HTML, XML), else the title,
    // a line break and the link (the link alone without a title).
    static std::u16string DroppedLinkText(const std::u16string& Link, const std::u16string& Title,
                                          bool bMarkup);

    // ===== paint cycle, line drawing and segment output (view/QXMemoPaint.cpp,
    // view/QXMemoLinePaint.cpp, view/QXMemoSegments.cpp) =====
    // Draws one row for a target; state enters as the lexer state before the row and leaves as
    // the state after it. Rect and bInRect draw into a given rectangle (document-map rows).
    // Returns 1.
    int DrawLine(zelvo::Surface& Canvas, int line, TStyle& state, TDrawMode mode, const TRect& Rect = {},
                 bool bInRect = false, int WrapPart = 0);

private:
    // Paint's rows: those of the text area under R (A the text area, client the control's
    // client area) drawn into the text image, with the area below the last row.
    void PaintTextRows(zelvo::Surface& Canvas, const TRect& R, const TRect& A, const TRect& client,
                       bool scrollingDown);
    // DrawLine's phases on the screen: the row's rectangle, its background (False: no text
    // row there, the background is all), its display text, the ordered selection, where its
    // text starts, the lexer state it leaves, what lies past its text (the selection and the
    // sync-edit frames), and the row's decorations.
    void PlaceRowRect(zelvo::LineDrawState& S, int line, const TRect& Rect);
    bool FillRowBackground(zelvo::LineDrawState& S, int line);
    void ReadRowText(zelvo::LineDrawState& S, int line);
    void OrderRowSelection(zelvo::LineDrawState& S, int line);
    void PlaceRowText(zelvo::LineDrawState& S, int line, int wrapIndent);
    void StoreRowEndState(int line, const TQXCustomMemoStyles* set, TStyle& state);
    void FillRowPastText(zelvo::LineDrawState& S, int line);
    void DrawRowDecorations(zelvo::LineDrawState& S, int line, TStyle& state, bool enabled, int wrapIndent);

public:
    // The row's text split into runs at shown tabs, each run handed to the segment cutter, then
    // the line-end mark.
    void DrawTextRuns(zelvo::LineDrawState& S);
    // Draws the segment held in FBuffer/FBufferLength and advances pen x, the text rectangle's
    // left edge and the column.
    void OutputSegment(zelvo::LineDrawState& S);
    // One piece of a segment on the tabbed-text path; returns its width.
    int OutputTextRun(zelvo::LineDrawState& S, int First, int Count, bool bSelected);
    // Selects the screen font with a segment's style into the canvas, when it differs.
    void SelectSegmentFont(zelvo::Surface& Canvas, TFontStyles Style, int Boldness);

    // ===== HTML, XHTML and RTF export (view/QXMemoExport.cpp) =====
    // Each builder clears Html() and fills it line by line: the coloured HTML page, the
    // black-and-white XHTML page and the RTF document of the whole document (which clears the
    // selection) or, with bSelection, of the selection only (HTML: a fragment without the
    // page's head).
    void OutputHTML(bool bSelection);
    void OutputHTMLBW(bool bSelection);
    void OutputRTF(bool bSelection);
    // The whole document's page copied into List; SetListAsHtml empties Html() afterwards.
    void SetListAsHtml(TElWideStrings& List);
    void SetListAsHtmlBW(TElWideStrings& List);
    // One logical line as HTML: with bSyntax painted in mode DM from Style (which leaves as the
    // state after the line), else its plain text with TABs expanded and leading blanks kept.
    std::u16string GetHTMLLine(int LineNo, TStyle& Style, TDrawMode DM, const TRect& PR, bool bSyntax);
    // What the last export built, one entry per output line.
    const TQXMemoStrings& Html() const;
    const TRTFTableRanges& RTFTableRanges() const { return FRTFTableRanges; }
    // One run of the line being exported, appended in the run's colours.
    void OutputHTMLRun(std::u16string_view Text, const zelvo::LineDrawState& S);
    void OutputRTFRun(std::u16string_view Text, const zelvo::LineDrawState& S);

    // ===== printing (view/QXMemoPrint.cpp) =====
    // What both print calls share; Styles null prints in black and white.
    void PrintSourceRow(zelvo::Surface& PrinterCanvas, int line, const TRect& Rect, int& off, TStyle& hstl,
                        TPoint& pt, bool bWrap, TQXCustomMemoStyles** Styles, bool bCalculate);
    // One printed row of a source line from FOffset on, fitted to Rect's width (and broken at
    // a word with FPrintWrap); FOffset moves on. bCalculate stops after the fit.
    void DrawPrinterRow(zelvo::Surface& Canvas, int line, TStyle& state, const TRect& Rect, bool bCalculate);
    // A segment on the page: print colours, no background, the run shaped from the row's left.
    void OutputPrinterSegment(zelvo::LineDrawState& S);
    // The print colours of the current segment, from FPrintStyles by the screen's precedence.
    void SetPrintSegmentColors(zelvo::LineDrawState& S);
    // The gutter (all of it) and the left text margin.
    void PaintGutter(zelvo::Surface* Canvas);
    void PaintLeftMargin(zelvo::Surface* Canvas);

    // ===== row decorations (view/QXMemoRowDecorations.cpp) =====
    // The margin line from pixel column Left + 2 to Right + 2 over Top..Bottom of the text
    // image, set only on pixels that show a background; dotted lines keep their dots on the
    // same document pixel rows whatever the scroll.
    void DrawRightMarginLine(zelvo::ImageSurface& Bitmap, int Bottom, int Top, int Left, int Right);
    // The margin line at FRightMargin, as wide as the monitor's dpi asks, over Top..Bottom.
    void DrawRightMargin(zelvo::ImageSurface& Bitmap, int Top, int Bottom);
    // The mark after the text of a collapsed fold's head row.
    void DrawCollapsedMark(zelvo::Surface& Canvas, int line, const TRect& RowRect);
    // Where that mark begins, from the left margin's start: 20 pixels past the row's text as
    // scrolled. The painter and the double click both place it from here.
    int CollapsedMarkOffset(int line);
    // Frames round the synchronised word's occurrences on a row while sync editing; Rect's
    // left and top are the row's text origin. On the printer (dmPrinter) in a navy pen.
    void DrawSyncEditFrames(zelvo::Surface& Canvas, int line, TDrawMode Mode, const TRect& Rect);
    // The selections and carets of the extra carets on a row.
    void DrawMultiCursors(zelvo::Surface& Canvas, int line, bool bInRect, const TRect& RowRect);
    // True when every character of Text before Position is a tab, a space or a middle dot and
    // the one at Position is not (or Position is just past Limit).
    static bool IsBlankPrefix(std::u16string_view Text, int Position, int Limit);

    // ===== the paint tokenizer (view/QXMemoTokenizer.cpp) =====
    // Cuts one run of a row into styled segments and hands each to OutputSegment, advancing
    // the lexer state *S.State as the row scan does. Styles null: the row's set (S.Styles).
    // Returns the 1-based position after the last character painted.
    int DrawSegments(zelvo::LineDrawState& S, std::u16string_view Run, const TQXCustomMemoStyles* Styles);
    // One segment of the run (Start 1-based, Length chars) in the state *S.State. Consecutive
    // symbol characters wait in FSymbolBuffer and are drawn as one segment with what follows.
    void AddSegment(zelvo::LineDrawState& S, std::u16string_view Run, int Start, int Length);
    // ===== wrap break search (view/QXMemoWrapBreak.cpp) =====
    // Positions are 1-based; each gives the last character that stays on a row cut at the
    // margin, looking back at most nOffset characters (never below position 9) for a break
    // character: space, TAB and ",.:;=)}]>" end their row, "({[<" start the next one. With
    // none, the margin less one. A text that fits gives its length.
    // The first len characters of W.
    static int FindLineBreakFromBuffer(std::u16string_view W, int len, int nMargin, int nOffset);
    // The same, and a block-comment terminator of the style set is never split or left at a
    // row's end: the row lexer must see it whole.
    int FindLineBreakFromString(std::u16string_view W, int nMargin, int nOffset) const;
    // From the end of W backwards (breaks at or past the margin are passed over); with
    // WrapAtComplexBreakpoints the line-break rules of the text's scripts may give a later
    // break. W's control characters become their display symbols.
    int FindLineBreak(std::u16string& W, int nMargin, int nOffset);
    // The row end after the last break opportunity at or before the zero-based Index (after
    // white space, before a character a line may break before); 1 when there is none.
    int FindSoftBreakBefore(std::u16string& W, int Index);
    // The pixel wrap's cut: fit (the characters that fit) moved back by at most 15 to a break
    // character, or kept when there is none.
    static int PixelRowBreak(std::u16string_view Segment, int Fit);

    // ===== segment colours (view/QXMemoSegmentColors.cpp) =====
    // Font colour, font style, boldness and background of the segment in FBuffer, from the
    // row's set and the segment's state; the choice is left in S (SegColor, SegBk, SegStyle,
    // Boldness, Framed).
    void SetSegmentColors(zelvo::LineDrawState& S);
    // The highlighted brace pair of a row without a style set, drawn over its text; true when
    // a brace was drawn.
    bool DrawPlainBraces(zelvo::LineDrawState& S);
    // The wavy underlines of the row's misspelled words.
    void DrawSpellingUnderlines(zelvo::LineDrawState& S);
    // ===== indent guides (editor/QXMemoIndentGuides.cpp) =====
    // The guides of one row: at every tab stop inside its indent, and the highlighted guide
    // of the fold around the caret.
    virtual void DrawIndentLines(zelvo::Surface& Canvas, int line, const TStyle& state, const TRect& Rect);
    // One guide at x pixels from the text's column 0; turn: the fold's guide turns here.
    // False when nothing could be drawn.
    virtual bool DrawIndentLine(zelvo::Surface& Canvas, int x, bool turn, bool highlighted, int level,
                                const TRect& Rect, int line);
    // ===== highlight marks (editor/QXMemoHighlightPaint.cpp) =====
    // The marks of every kind on a row, drawn over its text in the order smart word, words,
    // find hits, selections, expressions (later marks cover earlier ones). TextLeft is the x
    // of the row's column 0 (Rect's left in rect).
    void DrawHighlights(zelvo::Surface& Canvas, int line, bool bInRect, const TRect& Rect, int TextLeft);
    // The marks of one kind on a row, appended to the row's marks: the smart word (bSmart),
    // the highlighted words, the find hits (bFinds), the highlighted selections
    // (bNoWholeWord alone) or the highlighted expressions (bExpressions).
    void AddHighlightMarks(int line, bool bExpressions, bool bSmart, bool bNoWholeWord, bool bCaseSensitive,
                           bool bFinds);

private:
    // Its find pass: the find text's entry and its hits on the row, with the parts of hits
    // wrapped in from above or on below (False: the marks are off). Its words and selections:
    // their entries listed anew when they changed (False: there are none).
    bool ListFindHits(int line, std::u16string_view row);
    bool KeepListedHighlights(bool bNoWholeWord, TColor background);

public:
    // Which line of the find text row line holds (1-based; 0 none), looking at most LookUp
    // rows up for the lines before.
    int HighlightFindIdOf(int line, int LookUp);
    // A hit of the one-line find text that begins on row upper and runs on into its
    // continuation row: where it begins, and how many of its characters lie below.
    bool WrappedFindHit(int upper, int& start, int& lengthBelow);
    // The hits of Entry on a row that its kind's tests accept, appended in order; FindId
    // picks the rules of a further line of a multi-line find text.
    void HighlightHits(int line, std::u16string_view row, const zelvo::HighlightEntry& Entry, bool bFinds,
                       int FindId, std::vector<std::pair<int, int>>& Hits);
    // The next occurrence of Entry from column from of row: s..e (exclusive). A regular
    // expression searches the copies of the row and itself that HighlightHits made.
    bool NextHighlightHit(std::u16string_view row, const zelvo::HighlightEntry& Entry, int from, int& s,
                          int& e);
    // A find hit s..e passes the whole-word, tag, comment and string tests and the range the
    // search was limited to.
    bool FindHitPasses(int line, std::u16string_view row, int s, int e);
    // A wave from Left to Right along Y in the spelling pen.
    void DrawWave(zelvo::Surface& Canvas, int Left, int Right, int Y);
    // ===== colour values in the text (editor/QXMemoColorValues.cpp) =====
    // A box in its colour behind every colour value of the row, its text drawn again on it in
    // black or white; set is the style set in effect for the row, TextLeft as DrawHighlights.
    void DrawColorValues(zelvo::Surface& Canvas, int line, const TQXCustomMemoStyles* set, bool bInRect,
                         const TRect& Rect, int TextLeft);
    // The head of a collapsed node or region.
    static bool IsClosedNode(const TTextAttribute& a);
    static bool IsClosedRegion(const TTextAttribute& a);
    // The row heads a node, selection fold or region that does not also end on it.
    static bool IsFoldHead(const TTextAttribute& a);

private:
    // Parts of SetSegmentColors: symbols by kind, braces by depth and the highlighted pair.
    void SetSymbolColors(zelvo::LineDrawState& S, bool colouring, bool bkAllowed);
    void SetBraceColors(zelvo::LineDrawState& S, bool colouring);
    // The tag-highlight colour at a 1-based column of a row, or none.
    TColor TagHighlightColor(int row, int column) const;
    // The log-monitor rules that match the row, in S.
    void FindLogRules(zelvo::LineDrawState& S, std::u16string_view row);
    bool LogRuleMatches(std::size_t index, std::u16string_view row);

public:
    // ===== keyboard input and key commands =====
    // The key-down, character and key-up handlers (each raises its public event first; a
    // handler that zeroes Key suppresses the control's own handling) and the dispatcher of
    // the editing and paging keys, fed with virtual keys and with control characters.
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char16_t& Key);
    virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);
    void DoKeyCommand(std::uint16_t Key, TShiftState Shift);
    // S is non-empty and stands immediately left of the caret.
    bool TextBeforeCaretIs(std::u16string_view S);
    // One typed character (a surrogate pair counts as one): inserted, or overwriting in
    // overwrite mode.
    void TypeCharacter(std::u16string_view Ch);
    // A lead surrogate still waiting for its trail is typed on its own.
    void TypePendingLeadSurrogate();
    // A temporary column mode for a block the mouse makes with Alt held.
    void BeginTemporaryColumnMode();
    // Leaves a temporary column mode (one switched on by Shift+Alt+arrow).
    void ReleaseTemporaryColumnMode();
    // Leaves multi-caret mode: the list emptied, the ordinary caret shown again.
    virtual void ExitMultiEditMode();

    // ===== completion triggers and list handling (editor/QXMemoCompletion.cpp) =====
    // What the collectors gathered for the open list, in the list's order.
    const TElWideStringList& AutoCompleteList() const { return *FAutoCompleteList; }
    TAutoCompletion& AutoCompletion() { return *FAutoCompletion; }
    // The syntax the popup was filled for ("css", "html" ...); the filling sets it.
    void SetAutoSyntaxName(const std::u16string& Value) { FAutoSyntaxName = Value; }
    const MemoCompletionState& CompletionState() const { return *this; }
    // Fuzzy instead of prefix filtering; an open list is filtered again.
    void SetFuzzyAutoCompleteSearch(bool Value);
    // The completion timer: a pause after typing opens the popup where the text allows it.
    void OnAutoCompleteTimer();
    // Restarts the completion timer at its interval.
    void StartAutoCompleteTimer();
    // ch opens completion in the style set (bSkipSyntaxChars: only the language server's).
    bool IsTriggerChar(char16_t ch, bool bSkipSyntaxChars) const;
    // Adds the document's words that start with prefix (any case) to list, at least two
    // characters long, none holding the caret; returns list's count.
    int CollectDocumentWords(const std::u16string& prefix, TElWideStringList& list);
    // The popup's keys and clicks come to the handlers below while it is shown.
    void AttachCompletionListEvents();
    void DetachCompletionListEvents();
    bool CompletionListEventsAttached() const { return FCompletionListEvents; }
    // The list's events; a handled key is consumed (set to 0).
    void CompletionListKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
    void CompletionListKeyPress(TObject* Sender, char16_t& Key);
    void CompletionListKeyUp(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
    void CompletionListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The popup's own events: closing only hides it; a height is kept between 10 and 400.
    void AutoCompletionFormClose(TObject* Sender);
    void AutoCompletionFormDeactivate(TObject* Sender);
    void AutoCompletionFormResize(TObject* Sender);
    // Hides the popup and its hints, leaves dot mode, reports the popup's height.
    void HideFormAutoCompletion();
    // Hides the parameter hint and the hover window; the hint's anchor and the signatures
    // prepared for it are forgotten.
    void HideHint();
    void OnAbbreviationHintTimer();
    void OnAutoCompletionHintTimer();
    // A language server's snippet ("${n:text}", "${n|one,two|}", "$n", "$0" for the caret's
    // last place) inserted the same way, indented with spaces only and every line counting
    // from stop 1. False, and nothing changed, when a stop's number is no number.
    bool InsertSnippet(const std::u16string& ASnippet);

    // ===== the help and code hints (editor/QXMemoHelpInsight.cpp) =====
    // The hint window explains AString, the selected completion item (bEmmet: an Emmet
    // abbreviation; bWordInText: a word of the document), beside the list; with AString
    // empty it explains the code under the pointer (the code hint) or previews the image whose
    // file name is there. Nothing while closing or with both hints switched off.
    void ShowHelpInsightHint(const std::u16string& AString, bool bEmmet, bool bWordInText,
                             TObject* Item = nullptr);
    // The command that asks the host for the hint of the call at the caret; the program's host
    // answers none, so it changes nothing there.
    void acnShowParameterHint();
    void HideImageHint();

    // ===== the parameter hint (editor/QXMemoParameterHint.cpp) =====
    // Shows, moves or hides the signature hint of the call at the caret. bUseHintString takes
    // the signatures prepared in HintString() (a non-empty one always does); bSignatureList
    // takes the style set's hint list as plain signatures handed over from outside. Virtual
    // for the tests that only count the editor's requests.
    virtual void UpdateParameterHint(bool bUseHintString = false, bool bSignatureList = false);
    // Fills the hint window's lines and parts for the call at the caret; False when no hint
    // applies there.
    bool BuildParameterHint(bool bUseHintString, bool bSignatureList);
    // When the hint shows: it hides at once.
    void SetAutoHintParameters(TAutoHintParameters Value);
    const MemoHintState& HintState() const { return *this; }
    const TQXHintWindow& HintWindow() const { return *FHintForm; }
    // The type of the variable before the first "." of Expression, from the nearest assignment
    // to it in the rows above Row (-1: the caret row) within the current method, for the
    // JavaScript and Python syntaxes: Prefix becomes the type word and a ".". False, Prefix
    // empty, when nothing is found.
    bool GuessVariableType(const std::u16string& Expression, std::u16string& Prefix, int Row,
                           std::u16string_view SyntaxName);
    std::u16string GuessJavaScriptType(const std::u16string& Variable, int Row);
    std::u16string GuessPythonType(const std::u16string& Variable, int Row);

    // ===== the completion list (editor/QXMemoCompletionList.cpp) =====
    // Collects the items for the text at the caret, fills, sizes, places and shows the list.
    // bFlag is the callers' and changes nothing; with bKeepList a list handed over filled is
    // kept and the collectors load nothing more.
    void ShowFormAutoCompletion(bool bFlag, bool bKeepList);
    // Shows the items that match AFilter (fuzzy or from the start); hides an emptied list.
    void FilterAutoCompletionList(const std::u16string& AFilter);
    // The completion commands: the list with the user menu, Emmet abbreviations, the
    // document's words, and the list asked for from outside (bSpace: as an explicit request).
    void acnAutoComplete();
    // Inserts a member chosen from a list: a call's name with empty brackets, the caret between
    // them and its signature as the parameter hint.
    void InsertAutoClassMember(const std::u16string& s);
    // The parameter hint's signatures ("¦" between them), prepared by a command or a chosen item.
    const std::u16string& HintString() const { return FHintString; }
    // The contents of top-level square brackets, then of top-level parentheses, dropped:
    // a[b[1]](x(y)) gives a[]().
    static std::u16string StripBracketContents(const std::u16string& s);

private:
    // The nearest assignment's type for Variable above Row by the rules of one language.
    std::u16string GuessTypeAbove(const std::u16string& Variable, int Row, bool bPython);
    // One showing of the help or code hint: what it explains and where (editor/QXMemoHelpInsight.cpp).
    struct HelpInsightRun;
    class ImageHintOwnerView;
    bool PlaceHelpBesideList(HelpInsightRun& r);
    // A language server's item: its text, detail and documentation.
    void LSPItemHelpInsight(HelpInsightRun& r, TQXBitmap& Item);
    bool PrepareCodeHint(HelpInsightRun& r, std::u16string& Text);
    bool ShowImagePathHint(HelpInsightRun& r);
    void CssHelpInsight(HelpInsightRun& r, const std::u16string& Text);
    void HtmlHelpInsight(HelpInsightRun& r, std::u16string Text);
    void EmmetHelpInsight(HelpInsightRun& r, const std::u16string& AString);
    // The [Hints] entries for Word: the lines they give; False when none matched.
    bool HintParameterText(HelpInsightRun& r, const std::u16string& Word);
    void LayoutHelpInsight(HelpInsightRun& r);
    void PlaceHelpInsight(HelpInsightRun& r);
    struct CompletionRequest;
    // The collector for the style set at the caret; False when nothing is to be shown.
    bool CollectAutoCompletionItems(CompletionRequest& r);
    bool CollectEmmetItems(CompletionRequest& r);
    bool CollectCssItems(CompletionRequest& r);
    bool CollectHtmlItems(CompletionRequest& r);
    bool CollectKeywordItems(CompletionRequest& r);
    // Asks the host whether an automatic opening goes on, then empties the list to load.
    bool BeforeLoading(CompletionRequest& r);
    void AskHostForItems(const std::u16string& Token, bool bUserMenu);
    void LoadUserMenuItems();
    // The list's size from its items and its place under (or above) the caret.
    void SizeAndPlaceAutoCompletion();
    void SetAutoCompletionColors();
    // The step after KeyPress typed Key: the completion timer started where it applies.
    void CompletionTriggers(char16_t Key);
    // Accepts the selected item (Enter, Tab or a click); True when it ended by showing the caret
    // after a key.
    bool AcceptCompletionItem(bool bKey, TShiftState Shift);
    // The filter the list is narrowed by after the caret moved or a character was typed.
    std::u16string CompletionFilterAtCaret(std::u16string_view allowed);
    // The visual column a clip goes in at: the selection's start, else the caret.
    int ClipInsertionColumn();

public:
    // ===== auto-close, enclosing and autocorrect (editor/QXMemoAutoClose.cpp) =====
    // Typing aids around a typed char; True when the char was handled (typed with its closer,
    // or stepped over).
    bool AutoCloseBracesPlain(char16_t C);
    bool AutoCloseBraces(char16_t C);
    // After C was typed: the block keyword's end, the tag's closing tag.
    void AutoCloseBlock(char16_t C);
    void AutoCloseTag();
    // The selection between C and its closer; False when that is not for C.
    bool EncloseSelection(char16_t AStartChar);
    bool EncloseSelection(const std::u16string& AStartString);
    // Tab, Enter or Space: the word at the caret replaced by its autocorrect entry.
    void AutoCorrectWord();
    TAutoCorrect& AutoCorrect() { return *FAutoCorrect; }
    // The lexer state after the first Col chars of the caret row.
    virtual TStyle StyleAtCaretRow(int Col);
    // A char an aid types, and a caret step, at every caret.
    void TypeAidChar(char16_t C);
    void StepCarets(int dx);
    // C typed, then its closer with the carets between the two when Closes agrees.
    template <class Pred> bool TypeWithCloser(char16_t C, char16_t Closer, Pred Closes);

    // ===== block indent, case change and line commands (editor/QXMemoLineCommands.cpp) =====
    // One indent unit in front of every non-empty selected line (a selection that ends at the
    // start of a line leaves that line alone): spaces up to the first line's next tab stop
    // with TabAsSpaces, else a TAB. Unindent takes back to the first line's previous tab stop
    // (leading spaces, or one TAB). With bFullLines the new selection starts at column 0.
    virtual void IndentSelectedBlock(bool bFullLines);
    virtual void UnIndentSelectedBlock(bool bFullLines);
    // The selection's case changed in place (the char at the caret, which becomes the
    // selection, when nothing is selected).
    void SelToCase(TCaseType ctype);
    // Title case: W's, or with W empty the selection's (replaced in place).
    void CapitalizeText(std::u16string& W);
    // W put in place of the selection (at the caret without one; in column mode on every row
    // of the block) with the caret Dx chars into it, a TAB counted as the chars it became;
    // a recording macro records MacroCmd (with Dx and W for cmdInsertTag).
    void InsertTagShortcut(const std::u16string& W, int Dx, TMacroCmd MacroCmd);
    // The logical line whose first row is First (Rows set to its rows), and its replacement
    // laid out again as wrap asks, TABs kept; the row after it.
    std::u16string LogicalLineAt(int First, int& Rows) const;
    int PutLogicalLineAt(int First, const std::u16string& Text);
    // The same for a view of the text (LineRun's Pieces): a line that stays one row takes it
    // without a copy between, borrowing chars the buffer's text blocks hold.
    int PutLogicalLinePieceAt(int First, std::u16string_view Piece);
    // The same for a line an undo record held: a narrow one borrows its bytes again.
    int PutHeldLineAt(int First, const zelvo::HeldPiece& Piece);
    // The logical line whose first row is First is one row, and Text put there stays one.
    bool StaysOneRow(int First, std::u16string_view Text);
    // The leading Lines that stay one row each, put in rows First, First + 1, ... as
    // PutLogicalLinePieceAt (bShared) or PutLogicalLineAt puts them, under one hold of the
    // buffer's lock; how many were put (0 when the first line would not stay one row).
    std::size_t PutOneRowLinesAt(int First, std::span<const std::u16string_view> Lines, bool bShared);
    // The same for lines an undo record held: with bShared a line of one byte a char borrows
    // its bytes again where the text blocks hold them.
    std::size_t PutOneRowLinesAt(int First, std::span<const zelvo::HeldPiece> Lines, bool bShared);
    // The one-row line at First cut where it lies into the lines that end at Ends, rows First,
    // First + 1, ... (opened empty after it), when each stays one row (LineRun's Cuts); false,
    // with nothing changed, when one would not.
    bool PutOneRowCutsAt(int First, std::span<const std::size_t> Ends);
    // Tail added to the end of the one-row line at First where the row borrows its chars and
    // Tail's stand right after them (see TQXMemoStrings::ExtendRowInPlace), when the longer
    // line stays one row; false, with nothing changed, otherwise.
    bool ExtendOneRowLineAt(int First, std::u16string_view Tail);
    // PutLogicalLineAt for a line that does not stay one row (or is not one now).
    int PutLaidOutLineAt(int First, const std::u16string& Text);
    // The ordered selection in logical lines (columns clamped to the lines), and a selection
    // from such positions, the caret on the second and brought into view.
    void OrderedLineSelection(int& sx, int& sy, int& ex, int& ey);
    void SelectLinePositions(int sx, int sy, int ex, int ey);
    // Column mode on and a column block selected from (vx0, Line0) to (vx, Line), in visual
    // columns (TABs expanded) of lines clamped to the lines, the caret on the second. Every
    // line must be one row (no wrap laid out), as a line's columns span rows under wrap.
    // The caret is brought into view.
    void SelectColumnLines(int vx0, int Line0, int vx, int Line);
    // The text of logical line Line, and its replacement (marked changed).
    std::u16string LineText(int Line);
    void PutLineText(int Line, const std::u16string& Text);
    // The lines a line command acts on, sy..ey without the last when the selection ends at
    // its start, each through Edit (true when it changed the text); the changed lines are put
    // back with the background thread halted and their styles cleared once. True when any
    // line changed.
    bool RewriteSelectedLines(int sy, int ey, int ex,
                              const std::function<bool(int Line, std::u16string& Text)>& Edit);

    // ===== comment and uncomment (editor/QXMemoComment.cpp) =====
    // With both strings empty they come from the language. A string of alternatives
    // separated by "|" comments with the first; uncommenting knows every one.
    void CommentBlock(const std::u16string& Value, const std::u16string& value2);
    void UnCommentBlock(const std::u16string& Value, const std::u16string& value2);
    // CommentBlock that gives back the strings it put in (Start empty: nothing was done).
    void CommentSelection(std::u16string& Start, std::u16string& End);
    // The 1-based column where s begins with sub (after its leading TABs, spaces and
    // no-break spaces with skipBlanks), else 0.
    static int LineStartsWithString(std::u16string_view sub, std::u16string_view s, bool skipBlanks);

    // ===== Enter, auto-indent and the Tab key =====
    virtual void EnterPress();
    std::u16string GetAutoIndentString();
    void InsertTab();
    // The next word start (visual column, or with bVisual False a char index of the caret
    // row) in the nearest non-blank row at or above Index, right of vx; -1 when none.
    int GetSmartTabPosition(int Index, int vx, bool bVisual);
    void UnIndentFromCursor();
    virtual void InsertLine(int line, const std::u16string& Text);
    void InsertIndentedText(const std::u16string& s);

    // ===== mouse input =====
    // The press, release and double click (the public mouse events are raised first, by the
    // message dispatch). Shift carries ssLeft/ssRight/ssMiddle for the buttons held.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The press worker: caret placement, selection, gutter actions. False when Ctrl was held
    // over the text.
    bool MouseSelect(TMouseButton Button, TShiftState Shift, bool bAllowDrag, int X, int Y);
    // The press on the gutter band: row selection (with Shift extended by rows).
    void SelectGutterRows(int v, TShiftState Shift);
    void WMLButtonDblClk(TMessage& Message);
    // A selection made by the mouse or the keys is offered as the host's primary selection
    // when the gesture ends (a button or a key released), once for each new selection.
    void OfferPrimarySelection();
    // A middle click where the host has a primary selection: the caret goes to the click
    // (in the text area) and the primary selection's text is pasted there.
    void PastePrimarySelection(int X, int Y);
    // The shift state of a mouse message: its key and button flags (MK_ALT included, or the
    // keyboard's Alt when the host does not report it).
    TShiftState MouseShiftState(const TMessage& Message) const;
    // The row whose gutter band, fold-node square or region square lies under a client
    // point, else -1.
    int GutterLineAt(int X, int Y);
    int NodeMarkAt(int X, int Y);
    int RegionMarkAt(int X, int Y);
    // The position lies inside the selection (both ends included).
    bool IsPosInSelection(int x, int row);
    // The mode and the carets as an undo record restores them, stored without repaint.
    void SetMultiEditMode(bool Value) { FMultiEditMode = Value; }
    void SetMultiCursorList(const std::vector<TMultiCursorPos>& List) { FMultiCursorList = List; }

    // ===== multiple carets (editor/QXMemoMultiCaret.cpp) =====
    // A caret with its selection (anchor ss, moving end se) joins the list in caret order: a
    // selection overlapping an entry's replaces that entry's, a caret equal to an entry's
    // takes that entry away; OnSelectionChange fires (with bFireEvent) when one was appended.
    void AddMultiCursorPos(int cx, int cy, int ssx, int ssy, int sex, int sey, bool bFireEvent = true);
    // The control's caret, or its selection, becomes an entry (a whole-row selection whose
    // first row starts an entry's selection takes that entry away); the mode goes on.
    void AddSelectionAsMultiSelection(bool bRedraw, bool bFireEvent = true);
    // Every caret moved or extended as the ordinary caret would be; no undo, no text change.
    void MultiEditMoveCursors(int dx, int dy, TShiftState Shift, bool bSkipWordSymbols,
                              bool bOnlyBeginningOfWord);
    void MultiEditSelectHomeEnd(bool bHome);
    void MultiEditSelectWord(bool bForward, bool bSkipWordSymbols, bool bOnlyBeginningOfWord,
                             bool bDeleteWord);
    // The edits at every caret, as one undo step that puts every caret back.
    void MultiEditInsertChar(std::u16string_view Ch);
    void MultiEditOverwriteChar(std::u16string_view Ch);
    void MultiEditBackspace();
    void MultiEditDeleteChar(int OldX, int OldY);
    // One line per caret when the text has as many lines as there are carets.
    void MultiEditSmartPasteText(const std::u16string& str, bool bInsertAtBOL, bool bForce);
    void MultiEditChangeCase(TCaseType ctype);
    void MultiEditIndent();
    void MultiEditUnIndent();
    // The carets' selections, CR LF between them where the text before does not end a line.
    std::u16string GetMultiCursorSelText();
    // How the walk keeps the carets after the one being edited in step with the text: moved
    // by what each edit added and removed (a Delete at a row end joins the next row), or
    // not moved, with or without taking back the edited caret.
    enum TCaretBookkeeping { cbTrack, cbDeleteChar, cbKeep, cbNone };
    // Edit once per caret, each caret lent to the control's caret and selection, between a
    // start and an end marker of one undo group; the change event stays detached meanwhile.
    void MultiEditRun(const std::function<void(std::size_t Index)>& Edit, TCaretBookkeeping Shift);
    void LendCaret(const TMultiCursorPos& c);
    void TakeCaret(TMultiCursorPos& c) const;
    // Move once per caret, the caret lent and taken back; bSelecting marks every caret as
    // holding a selection afterwards.
    void MultiEditMoveEach(const std::function<void()>& Move, bool bSelecting);
    // A group marker holding the caret and a copy of the list, added to the undo list.
    void AddMultiEditMarker(std::unique_ptr<zelvo::MultiEditMarkerUndo> Marker);
    // The row holding the text after the lent caret's edit point (the next row for a Delete
    // at a row end with bDeleteAtRowEnd).
    int TailRowOfCaret(bool bDeleteAtRowEnd) const;
    // A position, and every caret's, moved into the rows (and into the row's text where the
    // caret has no virtual space).
    void ClampPosition(int& x, int& y) const;
    void ClampCarets();
    // No virtual space: wrapping, or the Notepad caret outside column mode, keeps the caret
    // inside its row's text.
    bool CaretConfinedToText() const { return FWordWrap || FForceWrap || (FNotepadCursor && !FColumnMode); }

    // ===== mouse moves, drag selection and auto-scroll =====
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // The OnTimer handler of FScrollTimer.
    void ScrollTimerTick();
    // The previous and the next word stop from the caret for the word-wise drag (column, row).
    TPoint WordStopLeft();
    TPoint WordStopRight();
    // The row whose fold mark lies under the last mouse point, or -1.
    int FoldMarkUnderMouse();
    // The colour, image, hover and help hints hidden once the pointer moves on.
    void HideHoverHints();
    // True while the colour hint shows and (X, Y) lies on the pointer's way from the value to
    // the hint: the value's cells, the hint's window and what lies between them.
    bool OnTheWayToColorHint(int X, int Y) const;
    // Sets the pointer shape for a client point (the hover and the end of a drag step).
    void UpdateMouseCursor(int X, int Y);
    // The drag steps: the view's edges and the point in text pixels, and the three kinds of
    // selection that follow the mouse.
    struct DragGeometry;
    DragGeometry DragGeometryAt(int X, int Y);
    void DragWords(const DragGeometry& g);
    void DragRows(const DragGeometry& g);
    void DragChars(const DragGeometry& g);
    void ShowAutoHiddenBars();
    // (Re)starts the auto-scroll timer at Interval ms.
    void StartScrollTimer(int Interval);

    // ===== caret, cursor line and line panel (view/QXMemoCaretView.cpp) =====
    // Creates the system caret from the cell and the caret width, and shows it when it can.
    virtual void MakeCaret();
    // Destroys and re-creates the system caret (after font, width or mode changes).
    void RefreshCaret();
    // The panel at the right edge that names the top line while the view is dragged.
    void ShowLinePanel();
    void UpdateLinePanel();
    void HideLinePanel();
    // The cursor line, the extra carets and the line panel stand over the text; the paint
    // pass draws them last.
    void PaintCaretOverlays(zelvo::Surface& Canvas);
    // Blinks the extra carets of multi-caret editing.
    void OnMultiCursorBlinkTimer();
    // (column, line) under the last mouse position; (0, 0) outside the text.
    TPoint GetCaretXYAtCursor();

    // ===== fonts, named weights and zoom (view/QXMemoFonts.cpp) =====
    // Step the font height by one pixel at 96 dpi (the decrease stops below 5 points).
    void acnIncreaseFontSize(bool bAltFont);
    void acnDecreaseFontSize(bool bAltFont);

    // ===== the document map (view/QXMemoDocumentMap.cpp) =====
    // The map's font height in pixels for a strip StripWidth pixels wide at Dpi, or FontSize
    // when that is positive.
    static int DocumentMapFontHeight(int StripWidth, int Dpi, int FontSize);
    // The first shown row the map draws: the map scrolls in proportion to the editor when the
    // document is taller than the map (Max, Page and Pos of the vertical bar).
    static int DocumentMapFirstRow(int Max, int Page, int Pos, int MapHeight, int LineHeight);
    // Draws the map into its own image; with bScrolling an image still fitting the strip is
    // shifted by the rows the map scrolled and only the uncovered rows are drawn. The two
    // lines are not used: the visible part of the map is always drawn.
    void DocumentMapPaint(int startLine, int endLine, bool bScrolling);
    // A repaint of the strip alone (the thread's requests); nothing while the buffer is locked.
    void DoInvalidateDocumentMap();
    // Rows changed on screen: the strip is repainted with them (the map shown).
    void InvalidateDocumentMapRows();
    // Scrolls the editor so that the map's y (in the strip, from its top) is the page's middle.
    void ScrollToDocumentMapPos(int Y);
    // The point (client pixels) lies on the document map, away from its edges.
    bool PointerOverDocumentMap(const TPoint& At);
    // The fonts of the map and of its preview.
    zelvo::FontSpec DocumentMapFont();
    zelvo::FontSpec DocumentMapPreviewFont() const;
    // The map image as last painted (its first DocumentMapImageSize() pixels are the strip).
    const zelvo::ImageSurface* DocumentMapImage() const { return FBmpDocMapOut.get(); }
    TSize DocumentMapImageSize() const { return {FDocMapImageWidth, FDocMapImageHeight}; }
    // Rows the last map paint drew, and the line the preview shows around (-1 none).
    int DocumentMapRowsDrawn() const { return FDocMapRowsDrawn; }
    int DocumentMapPreviewLine() const { return FOldDocMapLine; }
    // The strip in client coordinates: where it begins, ends (before a visible vertical bar)
    // and the y of its first pixel row (below the ruler).
    int DocumentMapLeft();
    int DocumentMapRight() const;
    int DocumentMapTop() const;
    // The handle band over the page the editor shows, in map coordinates.
    TRect DocumentMapHandleBand() const;
    // The mouse over the map: a press there, a move dragging the handle or hovering, a double
    // click there. Each returns whether it handled the event.
    bool DocumentMapMouseDown(int X, int Y);
    bool DocumentMapMouseMove(TShiftState Shift, int X, int Y);
    bool DocumentMapDoubleClick(int X, int Y);

private:
    // The map image and its handle band copied into the text image at x = Left.
    void ComposeDocumentMap(zelvo::ImageSurface& Bitmap, int Left);
    // The line shown at the map's row Row (a shown-row index counted from the document's start).
    int DocumentMapLineOfRow(int Row);
    // The map press's scroll: the clicked row to the page's middle.
    void DocumentMapScrollTo(int MapY);

public:
    // ===== the print job's canvas and the hex view's parts =====
    // The canvas of the print job in progress; none when not printing.
    void SetPrinterCanvas(zelvo::Surface* Canvas) { FPrinterCanvas = Canvas; }
    // The hex view's layout the document is shown through (none: as text).
    void SetHexViewLayout(zelvo::HexViewLayout* Layout)
    {
        FHexViewer = Layout;
        FHexView = Layout != nullptr;
    }
    // What the navigation commands and queries ask of the hex view (none: they do nothing
    // there).
    void SetHexViewCommands(zelvo::HexViewCommands* Commands) { FHexCommands = Commands; }
    // ===== hex view (QXMemoHexView.cpp) =====
    // Recomputes the metrics from the font in use (the alternate one while it is switched on).
    void RecomputeFontInUse();
    // The named-weight sets of the main and the alternate font (rebuilt with the metrics).
    void RebuildFontWeights(bool bAltFont);
    TFontWeight* FontWeight(bool bAltFont) const
    {
        return bAltFont ? FFontWeightAlt.get() : FFontWeight.get();
    }

    // ===== the gutter (view/QXMemoGutter.cpp) =====
    // The width for the current rows, font and resolution (the paint pass asks before each
    // frame); nothing for a control without a gutter.
    void CalcSetGutterWidth();
    // A fold marker of kind 0..13 (any other kind draws nothing) in the fold-column cell Rect
    // of a row: State 1 closed, 2 open; Color clNone takes the kind's default colour.
    void DrawFoldMarker(zelvo::Surface& Canvas, TColor Color, TColor Border, int State, int Kind,
                        const TRect& Rect);
    // The row's change marks; False for a row outside the text.
    bool IsLineChanged(int line) const;
    bool IsLineChangedAndSaved(int line) const;
    // Where the pointer takes the gutter's shape, for the text rectangle textRect.
    TRect GetGutterRect(const TRect& textRect) const;
    // The gutter's place after a frame change: inside a single border (a pixel further in
    // with the sunken frame), else at the control's edge and two pixels wider.
    void UpdateGutterBounds();
    void SetBorderStyle(TBorderStyle Value);
    void SetCtl3D(bool Value);

    // ===== style sets and what a definition switches (editor/QXMemoSyntaxSets.cpp) =====
    // The set that paints text of a script type; the top bit of Type is ignored. An empty
    // slot, or a type beyond the known ones, falls back to the main set.
    TQXCustomMemoStyles* SyntaxStylesForScriptType(std::uint8_t Type) const;
    // The set in effect for a lexer state: in an HTML document with embedded languages the
    // set of the section the state has open, else the HTML set; otherwise Main.
    const TQXCustomMemoStyles* StylesForState(const TQXCustomMemoStyles* Main, const TStyle& State) const;
    // ===== which language is in effect where (editor/QXMemoHtmlQueries.cpp) =====
    // The script type at column Col of row LineNo, and in AStyle the state there (the state at
    // the end of the row above, the row scanned up to Col). A page's text inside the value of
    // a style attribute counts as CSS. A closing editor answers scNone and leaves AStyle.
    TScriptType ScriptTypeAt(int LineNo, int Col, TStyle& AStyle);
    TScriptType ScriptTypeAtCursor(TStyle& AStyle);
    // The set in effect at column 0 of the caret's line, and of a line (logical, clamped to the
    // lines): the comment commands take the strings of the first selected line's set.
    TQXCustomMemoStyles* GetStylesAtCaretLine();
    TQXCustomMemoStyles* GetStylesAtLine(int Line);
    // The tag around column x (0-based: the text before it is searched) of row `row`, searched
    // back over the rows above: its name (a closing tag's with its "/"), and row and x moved to
    // the name's first character. Empty, with row and x unchanged, outside a tag, on a "<",
    // outside HTML mode, and with bStrict when the position is not past the name on its row.
    std::u16string GetHTMLTagNameAt(int& row, int& x, bool bStrict);
    // Whether column x of row `row` lies inside the double-quoted value of a tag's style
    // attribute.
    bool IsInsideStyleAttribute(int row, int x);
    // The lexer state at column x of row `row`: the state at the end of the row above with the
    // row's first x characters scanned.
    TStyle StateAt(int row, int x);
    // In an HTML document, whether column X of row Y lies in a tag; otherwise in an open block
    // of the style set. X is a visual column unless bRealPos. False without a syntax.
    bool IsInTagOrBlock(int X, int Y, bool bRealPos);
    // In an HTML document, whether column X of row Y lies in a tag (not in its double-quoted
    // attribute values) or just after a "<" or "</", or in a style attribute's value.
    bool IsInsideTagAt(int X, int Y);
    bool IsCaretInTag();
    // As IsInsideTagAt without the style attribute, a tag name's own segment counting too.
    bool IsHTMLTagAt(int X, int Y);
    // The quoted text around column x of row `row` (x limited to the row), in path; True when it
    // names an image file by its extension.
    bool GetImagePathAt(int x, int row, std::u16string& path);

    // ===== classes and methods around a row (editor/QXMemoCodeQueries.cpp) =====
    // The class of the method on row nStart: the qualifier on the row itself (TFoo.Bar,
    // Foo::bar), else the name on the nearest class row above.
    std::u16string FindMethodClass(int nStart);
    // The nearest row above Y (row 0 at least) that heads a method, class, structure, name
    // space or property; -1 when none does.
    int FindMethodStartLine(int Y);
    // The class name a class row declares (the part before "=", or the word after "class");
    // the text itself when it names none.
    static std::u16string ExtractClassName(const std::u16string& text);

private:
    bool TagAtPosition(int X, int Y, bool bTagSegment);

public:
    // ===== links in the text (editor/QXMemoLinks.cpp) =====
    // Updates the URL flags of row LineNo (la is its attribute) and of the row after it: a
    // link that runs to the end of a row continues into the soft-wrap row below.
    void UrlCheck(int LineNo, TAttribute& la);
    // The flags of rows from..to, a re-wrapped stretch, made again from their text.
    void UrlCheckRows(int from, int to);
    // The link at column cx of row cy, with its parts on the continuation rows; empty when none.
    std::u16string GetURLStringAt(int cx, int cy) const;
    // Hands the link at column cx of row cy to OnURLClick; False without a link or a handler.
    bool URLClickAt(int cx, int cy);
    // Column x of a row's text (attr its attribute) lies on a link.
    bool IsURLAt(std::u16string_view text, int x, const TAttribute& attr) const;
    // Links recognised and clickable; also drawn as links.
    void SetAllowURLClick(bool Value);

    // ===== the state parts =====================================================================
    // The width in pixels of Text painted as a row from the text's start (display
    // substitutions, the screen's tab stops and reading direction); 0 before the first paint.
    int PaintedWidth(const std::u16string& Text);

private:
    // What the own hex view asks of the control (QXMemoHexView.cpp).
    class HexHost;
    // What the gutter asks of the control (editor/QXMemoGutterHost.cpp), made for the gutter.
    class GutterHostView;
    std::unique_ptr<zelvo::GutterHost> MakeGutterHost();
    // The own hex view while it shows the document, else null: the one that takes the keys
    // and the mouse.
    TQXHexView* OwnHexView() const;
    void HexCellsChanged();
    std::unique_ptr<TQXHexView> FHexViewObject; // made on first use (HexViewObject)
    int FHexBytesPerRow = 16;
    int FHexBytesPerColumn = 1;
    bool FHexTextAsAscii = false;

protected:
    // ===== bookmarks: helpers =====
    // The first row holding bookmark Value, -1 when none.
    int FindBookmarkRow(int Value) const;
    // Up from a soft-wrap continuation row to the first row of its line.
    int FirstRowOfLine(int row) const;
    // A row with a bookmark or a line mark.
    bool IsMarkedRow(int row) const;

    // The undo records replay through the control's own view of itself, which works on the
    // same state as the control's members do.
    friend class zelvo::MemoUndoView;

    // ===== HTML, XHTML and RTF export: helpers (view/QXMemoExport.cpp) =====
    // The logical line that starts at row `row` (its selected part while exporting a
    // selection) tokenized from state into FExportLine in mode dmHTML or dmRTF; state leaves
    // as the state after the line. Returns the number of rows the line takes.
    int DrawExportRow(int row, TStyle& state, TDrawMode mode);
    // The lines of the document (or of the selection) through DrawExportRow into Html().
    void ExportLines(bool bSelection, TDrawMode mode);
    bool SaveExport(const std::u16string& FileName, void (TQXCustomMemo::*Build)(bool));
    TQXMemoStrings& HtmlLines();
    std::unique_ptr<TQXMemoStrings> FHtmlLines;
    std::u16string FExportLine; // the line being exported
    bool FExportLineOpen = false;
    bool FExportSelection = false; // the line is cut to the selection
    TRTFTableRanges FRTFTableRanges;
    int FRTFColorCount = 0; // the entries of the RTF colour table, the automatic one not counted
    std::string FExportError;

    // ===== owned objects =========================================================================
    std::unique_ptr<TQXMemoStrings> FLines;
    std::unique_ptr<TQXUndoList> FUndoList;
    // The normal undo list while compare mode uses one of its own.
    std::unique_ptr<TQXUndoList> FNormalUndoList;
    std::unique_ptr<TMacroHolder> FMacroHolder;
    std::unique_ptr<TBackgroundThread> FBkThread;
    std::unique_ptr<TElWideStringList> FCodeExplorerTagsList; // the tags the thread collects
    // The hover window's way back to the control, made before the window and gone after it.
    class LSPHoverHintOwnerView;
    std::unique_ptr<LSPHoverHintOwner> FLSPHoverHintOwner;
    std::unique_ptr<TLSPHoverHintForm> FLSPHoverHint;
    // The colour hint's window, made on first use with its way back to the control.
    class ColorHintOwnerView;
    std::unique_ptr<TColorHintForm> FColorHint;
    TColorHintInfo FColorHintInfo;
    // Where the shown colour hint came from and where it stands, in client pixels: the point
    // the pointer rested at, the value's cells and the hint's window.
    struct ColorHintWay {
        TPoint rest;
        TRect value, hint;
    };
    ColorHintWay FColorHintWay;
    bool FHighlightColorValues = false;
    std::vector<TColorValueBox> FColorBoxes; // the painted row's values
    std::vector<int> FColorBoxColumns;
    // The next colour value of the walk from 0-based position From; false when none follows.
    bool NextColorValue(zelvo::ColorRowScan& Scan, int From, TColorValueBox& Found);
    std::unique_ptr<THashedStringList> FHighlightFinds;
    std::unique_ptr<TAutoCorrect> FAutoCorrect;
    std::unique_ptr<TQFindForm> FFindForm;            // the find bar, made on first use
    std::shared_ptr<zelvo::LineUndoHost> FUndoView;   // made by the constructor (UndoView)
    std::unique_ptr<zelvo::TextMeasure> FTextMeasure; // over FBmpOut, made with it
    // The clipboard the cut and copy commands use (not owned); none: nothing is copied.
    zelvo::EditorClipboard* FClipboard = nullptr;
    TObject* FParent = nullptr;

    // The buffer's change event.
    void OnLinesChanged(TObject* Sender);
    void OnBkThreadTerminate(TBackgroundThread* Sender);
    void OnJSONTimer();
    // A tick of the fold markers' fade.
    void OnFoldNodeFadeTimer();
    std::unique_ptr<TBackgroundThread> NewBkThread();
    std::unique_ptr<zelvo::Timer> NewTimer(int Interval, std::function<void()> Handler = {});
    bool IsDestroying() const { return FClosing; }

    zelvo::ControlHost& FHost;

    // The buffer's channel to the fields above (see TextHostState).
    zelvo::MemoTextHost* TextHost() override { return this; }

private:
    void SetFieldDefaults();

    // ===== the text search: helpers (editor/QXMemoFind.cpp) =====
    struct FindRequest;
    // The candidate at column c of row Y passes the skip and whole-word tests; FFindBuf holds
    // the row's text and its continuation up to lineLen.
    bool FindCandidatePasses(const FindRequest& R, int Y, int c, int lineLen);
    // Rows Y+1 .. hold the search's further lines, the candidate ending row Y.
    bool FindFollowingLinesMatch(const FindRequest& R, int Y, int c, int rowLen);
    // Inside a tag at column c of row Y: the nearest tag-scan delimiter at or before it, on
    // its row or a row its line wraps from, is a less-than sign.
    bool InsideTagAt(int Y, int c) const;
    // The find bar's text; its edit box back in the window colour, and with no text no
    // selection either. Empty without a bar.
    std::u16string FindBarText();
    // The miss of the find bar: a beep and the edit box turned salmon.
    void FindBarMissed();
    // The find bar's options for a search in the given direction.
    TQXFindOptions FindBarOptions(bool bDown) const;
    // A text run [first, second) of a row (one-based columns) whose words the checker reads.
    using SpellRun = std::pair<int, int>;
    // Checks the runs of Text, row LineNo as it was read, and keeps the marks on the row when
    // it still holds that text.
    void StoreSpelling(int LineNo, const std::u16string& Text, const std::vector<SpellRun>& Runs,
                       std::uint16_t Generation);
    // Asks the host for the window's dictionary name when the editor gains the focus.
    void FocusedForSpelling();
    void DispatchKey(TMessage& Message);
    void DispatchMouse(TMessage& Message);

    // ===== fold commands: helpers (view/QXMemoFoldCommands.cpp) =====
    int FoldEnd(int Index);
    void SetToggledRows(int Index, int E, bool C, bool bClearInner);
    void AfterToggle(int Index, bool C, bool bNode);
    void OpenFold(int Index, bool bNode, bool bOpen, bool bSilent, bool bRepaint);
    void OpenNearestFold(int cy, bool bSilent, bool bNode);
    void CloseFoldsIn(int from, int to, bool bSilentNodes,
                      const std::function<int(const TAttribute&)>& Wanted);
    int EnclosingFoldHead(int Kind, const std::function<bool(int)>& Encloses) const;
    void MoveToFoldHead(int Step);

    // ===== text metrics and position mapping: helpers =====
    // Cell, tab width and measuring fonts from one font (the main or the alternate one).
    void ComputeCell(zelvo::FontSpec& Font, int Height96, bool bAltFont);
    // The main font as the editor paints it, zoom aside: the face installed for it and its
    // size in whole points, as the exports name it.
    zelvo::FontSpec PaintedFont() const;
    // The row's text as it is displayed and measured (control characters as symbols).
    // Filled into FMeasureBuffer, which the next measuring call reuses.
    std::u16string& DisplayText(int line);
    void SubstituteForDisplay(std::u16string& s);
    zelvo::RunOptions ScreenRunOptions() const;
    // Re-applies the main font when no cell was measured yet; False when there is still none.
    bool EnsureCell();
    int ScratchCapacity() const { return FForcewrapLength + 100; }

    // ===== soft word wrap: helpers =====
    // The row lengths of a line as the current wrap settings cut it, Visible the window's
    // columns (asked once per wrap: the question lays the window out).
    void LayoutWrappedLine(std::u16string_view Line, int Visible, std::vector<int>& Lengths);
    void ColumnWrapRows(std::u16string_view Line, int Width, bool bFixed, std::vector<int>& Lengths);
    void PixelWrapRows(std::u16string_view Line, int Visible, std::vector<int>& Lengths);
    // The most characters the column method puts on one row of a line without TABs.
    int ColumnRowLimit(int Width, bool bFixed) const;
    // The rows a line would take as real lines: one undoable insertion of line breaks.
    void HardWrapLine(int First, const std::u16string& Line, const std::vector<int>& Lengths);
    // The layout decides by the window's width (not a fixed or forced width).
    bool WrapFollowsWindow() const;

    // ===== the paint tokenizer: helpers =====
    // Length characters of Text from Start (1-based) drawn as segments of at most 1024
    // characters, cut at break characters, in the state *S.State.
    void DrawSegmentPieces(zelvo::LineDrawState& S, std::u16string_view Text, int Start, int Length);
    // The pending symbol characters drawn as one symbol segment.
    void FlushSymbolBuffer(zelvo::LineDrawState& S);
    // The tokenizer's character sets taken again when the set's own texts changed.
    void RefreshTokenizerSets(const TQXCustomMemoStyles& Set);

    // ===== caret movement: helpers =====
    // A move about to happen extends the selection (Shift or selection mode, with the caret
    // still at the selection's moving end).
    bool ExtendsSelection(TShiftState Shift) const;
    // Extends the selection after a home, end or page move, or clears it and takes the new
    // goal x.
    void ExtendOrClear(bool extend, bool bInvalidateAll);
    // From the trimmed end of the caret row to the first char of the next visible row that
    // is neither space nor TAB; False when there is no such row.
    bool ToNextRowText();
    // The rightward word scan until stop(char left, char right) holds.
    template <typename Stop> void ScanWordRight(Stop stop);
    // The common start of Home and End; whether the move extends the selection.
    bool StartRowEndMove(TShiftState Shift);

    // ===== mouse and wheel: helpers =====
    // The left button is down over the text or the gutter: the moves drag from here on.
    void BeginDrag();
    // The vertical wheel, bDown turned towards the user.
    bool WheelVertical(bool bDown, TShiftState Shift, TPoint MousePos);

    // ===== layout and scrolling: helpers =====
    // The range of the vertical bar: rows, plus a page less two rows when greedy.
    int VerticalRange();
    // Stores the top row with its line and attribute.
    void StoreTopLine(int Value);
    bool HasVerticalBar() const { return FScrollBars == ssVertical || FScrollBars == ssBoth; }
    bool HasHorizontalBar() const { return FScrollBars == ssHorizontal || FScrollBars == ssBoth; }
    void LayoutParts();
    void ResizeVerticalBar(const TRect& R);
    void ResizeHorizontalBar(int AMaxLen);
    // The horizontal range grew (the caret went past the widest text): the bar follows.
    void WidenHorizontalBar();
    void AttachScrollBarHandlers();
    void AttachMouseHandlers(zelvo::ScrollBar& Bar, bool bAttach);
    TMainFormState MainFormState() const { return OnGetMainFormState ? OnGetMainFormState() : mfsNormal; }
    int ClientWidth() const { return FHost.BoundsRect().Width(); }
    int ClientHeight() const { return FHost.BoundsRect().Height(); }

public:
    // ===== highlighted words, selections and the matching word (editor/QXMemoHighlightWords.cpp)
    const THashedStringList& HighlightWords() const { return *FHighlightWords; }
    const THashedStringList& HighlightSelections() const { return *FHighlightSelections; }
    // Each text is held at most once; an empty text is not added.
    void AddHighlightWordToList(const std::u16string& ws);
    void AddHighlightSelectionToList(const std::u16string& ws);
    // bInstant: removes every instant entry (ending in U+007F) and nothing else. Otherwise
    // removes ws when held, or with bGreedy empties the list.
    void RemoveHighlightWordsFromList(const std::u16string& ws, bool bGreedy, bool bInstant);
    void RemoveHighlightSelectionFromList(const std::u16string& ws, bool bGreedy, bool bInstant);
    // The background thread's result, on the user-interface thread: AWord is marked on rows
    // AStartY..AEndY.
    void UpdateMatchingWordsInMethod(const std::u16string& AWord, int AStartY, int AEndY);
    const std::u16string& HighlightMatchingWord() const { return FHighlightMatchingWord; }
    int HighlightMatchingWordStart() const { return FHighlightMatchingWordStart; }
    int HighlightMatchingWordEnd() const { return FHighlightMatchingWordEnd; }

    // ===== fold and region refresh after an edit (editor/QXMemoUpdateRegion.cpp) =====
    // 0: nothing changed; 1: the fold structure may have changed at the row; 2: the row above
    // closed differently; 3: the row starts or ends a node or region.
    int RegionChangeClass(int line);
    // The caret of row line stands in a tag name ("<na|me").
    bool CaretInTagName(int line) const;
    // The next caret placement marks the preview file for an update.
    bool CanUpdatePreviewFile() const { return FCanUpdatePreviewFile; }
    void SetCanUpdatePreviewFile(bool Value) { FCanUpdatePreviewFile = Value; }

protected:
    std::unique_ptr<THashedStringList> FHighlightWords;
    std::unique_ptr<THashedStringList> FHighlightSelections;
    std::vector<THighlightExpression> FHighlightExpressionList;
    bool FCanUpdatePreviewFile = false;
    // The base colours of the highlighted words' and selections' marks (each entry turns the
    // hue its own way), and the text colours the settings keep for them.
    TColor FHighlightWordsColor = 0x80FFFF, FHighlightWordsColorText = clNone;
    TColor FHighlightSelectionColor = 0xFFD8A8, FHighlightSelectionColorText = clNone;
};

struct TColumnStat;
struct TWordCountData;
namespace zelvo {
struct WordList;
}

// A class deriving from this one that overrides what the background thread calls stops the
// thread in its own destructor (StopTimersAndThreads): by the time this destructor runs, the
// overrides are gone while the thread may still be calling them.
class TQXMemo : public TQXCustomMemo, public zelvo::CodePageUndoHost, protected MemoCommandState {
public:
    // ===== construction =====
    explicit TQXMemo(zelvo::ControlHost& host);
    ~TQXMemo() override;

    // Sets the process-wide data folder, then creates the control: the host's way.
    static std::unique_ptr<TQXMemo> CreateAndSetDataFolder(zelvo::ControlHost& host,
                                                           std::u16string_view szDataFolder);

    // ===== MemoTextRole: the document's text and caret as the window's readers see them =====
    void ClearUndoRedoAndLineHistory() override;

    // line 1-based (0 too means the first, past the end the last), column 0-based and carried
    // across soft-wrap rows; False when there is no row to go to. In the hex view line is a
    // unit offset and the hex view answers.
    bool acnGotoLine(int line, int column, bool bExtendSelection) override;

    // Insert and overwrite mode swapped; OnOverwriteToggle sees the new mode and may change it.
    void acnInsert() override;

    // ===== MemoViewRole: what the window shows of the editor and sets on it =====
    void EnterSizeMove() override;
    void ExitSizeMove() override;
    void UpdateDPI(int newDPI, int oldDPI) override;
    void ResetButtons() override { FLeftButtonDown = false; }
    void MsgKeyDown(std::uint16_t& Key, TShiftState Shift);
    void MsgKeyPress(char16_t& Key);
    void MsgKeyUp(std::uint16_t& Key, TShiftState Shift);

    // On: rows carry difference kinds and placeholders; off: both go, and the partner too.
    void SetTextDiffMode(bool Value);
    bool TextDiffMode() const override { return FTextDiffMode; }
    bool InCompareMode() const override { return FTextDiffMode; }
    TQXMemo* TextDiffMemo() const { return FTextDiffMemo; }
    void SetTextDiffMemo(TQXMemo* Value) { FTextDiffMemo = Value; }

    void FindFirstDiff() override;
    void FindLastDiff();

    // ===== MemoFileRole: the file behind the document, loading, saving, exports =====
    double FileTimeStamp() const override;
    void SetFileTimeStamp(double Value) override;

    // The file's size in bytes when the stamp was taken; -1 not known.
    std::int64_t FileSize() const override;
    void SetFileSize(std::int64_t Value) override;
    double TempFileTimeStamp() const override;
    void SetTempFileTimeStamp(double Value) override;

    void MarkDocumentModified() override;

    // Whether the document holds U+200B, U+200C, U+200D or U+FEFF; wCodePoints lists, in that
    // order, the count of each held ("2 * [#8203]" and CR LF).
    bool CheckForZeroWidthSpaces(std::u16string& wCodePoints) const override;

    // Those characters out of every line as one record (none when there were none).
    void acnRemoveZeroWidthSpaces() override;

    // From now on every change of the clipboard that leaves text on it (not the text there
    // now) is pasted with CR LF, 100 ms after the last of a burst, into this editor.
    void acnSetClipboardCapture();
    void acnRemoveClipboardCapture() override;
    bool CaptureClipboard() const override { return FCaptureClipboard; }

    // Writes the document to FileName with the background thread halted, in this order: the
    // clean-ups the save options name (for a save the user asked for, neither silent nor a
    // crash-recovery copy, not binary; or always with bAlwaysRunSaveFunctions), each its own
    // undo step; nothing more for a silent automatic save of an unchanged document (False);
    // with bBackup a copy of the file being replaced (in sBackupFolder when given, see
    // zelvo::BackupTargetFor), the oldest beyond the maximum removed; the buffer's writer;
    // the save point, unless a crash-recovery copy (bSaveTempFile) was written. A backup that
    // cannot be made never stops the save. False when the file could not be written (the
    // reason in Error when given): the file is then as it was.
    bool SaveToFile(const std::u16string& FileName, bool bBackup, bool bBackupExt, bool bSilent,
                    bool bSaveTempFile, const std::u16string& sBackupFolder, bool bAutoSave,
                    bool bAlwaysRunSaveFunctions, std::string* Error = nullptr) override;

    // SaveToFile under the document's own path.
    bool SaveDocument(bool bBackup, bool bBackupExt, bool bSilent, bool bSaveTempFile,
                      const std::u16string& sBackupFolder, bool bAutoSave, bool bAlwaysRunSaveFunctions,
                      std::string* Error = nullptr) override;

    // The code page and byte-order mark the next save writes, as one undo step; the rows stay
    // (an OEM document's rows become plain text first, which no step records). Marks the
    // document modified.
    void ConvertEncoding(int CodePage, bool bUseBOM) override;

    void SetEdCfg_EndOfLine(const std::u16string& Value) { FEdCfg_EndOfLine = Value; }
    void SetEdCfg_Charset(const std::u16string& Value) { FEdCfg_Charset = Value; }
    void SetEdCfg_TrimTrailingWhitespace(const std::u16string& Value);
    void SetEdCfg_InsertFinalNewline(const std::u16string& Value);
    const std::u16string& EdCfg_EndOfLine() const override { return FEdCfg_EndOfLine; }
    const std::u16string& EdCfg_Charset() const override { return FEdCfg_Charset; }

    // What the host's EditorConfig reader writes into.
    std::unique_ptr<zelvo::EditorConfigProperties> EditorConfigTarget() override;
    bool MonitorLogFileMode() const override { return FMonitorLogFileMode; }

    // Monitoring on: the caret at the end, the colouring rules asked for (OnGetFollowTailOptions),
    // read-only; off: the read-only state from before. OnFollowTail reports the change. A
    // modified document is refused (False): the host asks the user first, then saves it or
    // reloads it, so that no edit is dropped unasked.
    bool SetMonitorLogFileMode(bool Value) override;
    void SetMonitorLogFileFollowTail(bool Value) { FMonitorLogFileFollowTail = Value; }

    // Text the monitored file gained goes on at the end of the document (its first part
    // continues the last line), with no undo step and the document unmodified; the caret
    // follows to the end. Nothing unless monitoring.
    void AppendLogTail(std::u16string_view Text) override;

    // ===== MemoAbbreviationRole: abbreviations, clips and the completion list they open =====
    // The clip and everything done in its tab stops until the mode ends is one undo step.
    void ExpandClip(const std::u16string& AName, const std::u16string& AValue, int ATabs) override;

    // ===== MemoCommandRole: the window's editing commands, one operation each =====
    // Puts anchor and moving end in text order and the caret on the moving end.
    void OrderSelection() override;

    // The caret to the next (previous) empty attribute value, spot between two tags, or
    // blank row.
    void acnEmmetNextEditPoint() override;
    void acnEmmetPreviousEditPoint() override;

    // Caret to column 0 of the next (previous) row with a bookmark or a line mark, going
    // round the end once; the macro item is recorded also when none is found.
    void NextBookmark() override;
    void PreviousBookmark() override;

    // Toggles the line mark of the caret's line, taking its bookmark off.
    void SetLinemark() override;

    // Line-marks every row of the selected rows (all rows without a row selection) whose
    // text an earlier row of them has; empty rows never match.
    void acnBookmarkDuplicatedLines() override;

    void FindNextDiff() override;
    void FindPreviousDiff() override;

    // The next and previous fold node, or in compare mode the next and previous difference.
    void FindNodeOrDiff(bool bForward) override;
    bool IsDiffLineAtCursor() const;
    void CopyDiffLinesToMemo(bool bOnlyCurrentLine) override;
    void CopyDiffLineToMemo() override { CopyDiffLinesToMemo(true); }
    void CopyDiffLinesToClipboard() override;
    void CopyAllDiffLinesToClipboard() override;

    // Each works on every caret in multi-caret mode unless it says it leaves that mode,
    // and appends its macro item while a macro is recorded. In the hex view each is handed
    // to the hex view's own move (none for the word, sentence and paragraph commands) and
    // records nothing.
    void acnHome() override;
    void acnEnd() override;
    void acnDocumentBeginning() override;
    void acnDocumentEnd() override;
    void acnNextWord(bool bSkipSymbols, bool bOnlyBeginningOfWord) override;
    void acnPreviousWord(bool bSkipSymbols, bool bOnlyBeginningOfWord) override;
    void acnSelectLeft();
    void acnSelectRight();
    void acnSelectUp();
    void acnSelectDown();
    void acnSelectNextWord(bool bSkipSymbols, bool bOnlyBeginningOfWord, bool bDeleteWord) override;
    void acnSelectPreviousWord(bool bSkipSymbols, bool bOnlyBeginningOfWord) override;
    void acnSelectToBOL() override;
    void acnSelectToEOL() override;
    void acnSelectHome();
    void acnSelectEnd();

    // The caret row as a line, or the run between select delimiters at the caret.
    void AcnSelectCurrentLine() override;
    void AcnSelectCurrentWord() override;

    // Sentences end at "." "!" "?" or the ideographic full stop when it ends its row or a
    // space follows it, and at empty rows; with no boundary the text's start or end is one.
    void acnSelectSentence() override;
    void acnSelectSentenceEnd() override;
    void acnSelectSentenceHome() override;
    void acnSelectToBeginOfScreenLine();
    void acnSelectToEndOfScreenLine();

    // The run of non-blank rows around the caret row.
    void acnSelectParagraph() override;

    // The caret to the next or previous shown row with unsaved changes (or any changes with
    // bIncludeSavedChanges); no wrap-around.
    void acnFindNextChangedLine(bool bIncludeSavedChanges) override;
    void acnFindPreviousChangedLine(bool bIncludeSavedChanges) override;

    void acnConvertTabsToSpaces(bool bSave) override;
    void acnConvertSpacesToTabs(bool bLeadingOnly) override;
    void acnRemoveTrailingWhiteSpaces(bool bSave) override;

    void acnSplitLines() override;

    // The selected lines, the caret line with the next, or every line (bAll) made one;
    // bSkipBlankLines keeps blank lines as paragraph separators. One TJoinLinesUndo per run.
    // Known: the lines it takes, CR LF between, or KnownHeld: held where they lie, where the
    // caller has them (see LineCommandRunner::JoinLines).
    void JoinLines(bool bAll, bool bNoSpace, bool bSkipBlankLines, bool bRemoveLeadingSpaces,
                   bool bRemoveLeadingSpacesFromFirstLine,
                   const std::shared_ptr<const std::u16string>& Known = nullptr,
                   const std::shared_ptr<const zelvo::HeldLines>& KnownHeld = nullptr);
    void JoinAllLines(bool bSkipBlankLines);
    void acnJoinLines(bool bNoSpace) override;

    // Each paragraph of the selection (nothing selected: of the document) made one line.
    void UnwrapLines() override;

    // The wrap dialog's choice carried out on the selection (nothing selected: the document):
    // at the window edge, the right margin, a typed column (80 when no number, 0 when empty)
    // or as soft wrap shows the lines; soft wrap ends off, the margin options as they were,
    // the document modified.
    enum : int { kWrapAtWindowEdge = 0, kWrapAtRightMargin = 1, kWrapAtColumn = 2, kWrapAsDisplayed = 3 };
    void WrapLinesAt(int Option, std::u16string_view ColumnText, bool bIndentWrap) override;
    static int WrapColumnOfText(std::u16string_view Text);

    // Case of the selection (the char at the caret without one), on the main caret.
    void acnUpperCase() override;
    void acnLowerCase() override;
    void acnInvertCase() override;
    void acnCapitalize() override;

    // The selected lines indented or unindented; in column mode indent types a TAB and
    // unindent moves the caret a word left.
    void acnIndent() override;
    void acnUnIndent() override;

    // Refill the paragraphs around the caret or in the selection (blank lines stay), or the
    // selected lines as one stream of words, to lines that fit mRight columns of the font's
    // cells; one undo step, no macro item.
    void acnReformatParagraph(int mLeft, int mRight, bool bIndentFirst, bool bIndentFollowing) override;
    void acnReformatBlock(int mLeft, int mRight, bool bIndent) override;

    // Each selected line (the whole document without a selection) moved to the left margin,
    // centred or right-aligned within mRight columns; one undo step, no macro item.
    void acnBlockAlignLeft(int mLeft, int mRight) override;
    void acnBlockAlignCenter(int mLeft, int mRight) override;
    void acnBlockAlignRight(int mLeft, int mRight) override;

    // The selected lines (the whole document when the selection lies in one line, the last
    // line included even when the selection ends at its start) by the option's keys, as one
    // sort record. An invalid key throws ESuperSortError before anything changes.
    void acnAdvancedSort(const TAdvancedSortOptions& SortOpt) override;

    // The selected lines (the whole document without a selection over several lines; a
    // selection ending at a line's start leaves that line out) by the whole line, blanks
    // at both ends ignored, as text in natural order or by the number at the line's start.
    // bUnique: repeated lines then go as a second undo record (empty lines all stay). In
    // multi-caret mode every caret's lines are sorted among themselves.
    void acnSortSelectedLines(bool bUnique) override;
    void acnSortSelectedLinesDesc(bool bUnique) override;
    void acnSortSelectedLinesNumeric() override;
    void acnSortSelectedLinesNumericDesc() override;

    void acnMoveLinesUp() override;
    void acnMoveLinesDown() override;

    // Every line of the selection (of the document without one, the selection collapsing
    // onto the caret) indented anew from the fold marks of its first row: one level per fold
    // it stands in, counted from the range's first line. One TIndentByFoldUndo.
    void IndentByFold();
    void acnIndentByFold() override;

    // The selected lines (all lines without a selection) lined up at every occurrence of del,
    // padded with tabs or with spaces to multiples of aSize (at least 1), del taken out
    // afterwards with bRemoveString. One TAlignColumnsUndo, none when no line changed; the
    // extra carets stay.
    void acnColumnAlignText(const std::u16string& del, bool bTabs, bool bRemoveString, int aSize) override;

    // Numbers nStartAt, nStartAt + nIncBy, ... down the column block (column mode only, a
    // zero-width column caret over the rows afterwards) or at every caret in multi-caret mode.
    void acnColumnInsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                                bool bLowerCase, bool bLeadingZeros) override;
    void InsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha, bool bLowerCase,
                       bool bLeadingZeros);
    void MultiEditInsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                                bool bLowerCase, bool bLeadingZeros);

    // The numbers of the selected lines, read with the locale's decimal separator.
    void acnColumnStatistics(TColumnStat& AColStat) override;

    // The selection (its text becomes FHighlightSelectionWord) and the next occurrence of that
    // text below it added as carets with their selections.
    void acnMultiSelectionAddWord() override;

    // The next occurrence selected without keeping the current one (with no selection the
    // last caret added goes); it joins the carets only when there are any.
    void acnMultiSelectionSkipWord() override;

    // The caret added last taken back, the selection back on the occurrence before it.
    void acnMultiSelectionUndoAddWord() override;
    const std::u16string& HighlightSelectionWord() const { return FHighlightSelectionWord; }

    // Lines are logical lines; a blank line holds only white space, an empty one nothing.
    // Every run of blank lines of the selected lines (the document without a selection)
    // keeps only its last line, and that only when the run had several lines or with
    // bPreserveOneBlankLine; the range ends selected; one record also when nothing went.
    void acnCompressLines(bool bPreserveOneBlankLine) override;
    void CompressLines(bool bPreserveOneBlankLine);

    // The blank (DeleteDuplicateLines: repeated non-empty, the first kept) lines of lines
    // nFrom..nTo, or with nFrom < 0 of the selected lines (the document when the selection
    // lies in one row, which then ends without a selection); no record when none went.
    void acnDeleteBlankLines() override;

    // Known: see LineCommandRunner::DeleteBlankLines.
    void DeleteBlankLines(int nFrom, int nTo, const std::vector<int>* Known = nullptr);
    void acnDeleteDuplicateLines() override;
    void DeleteDuplicateLines(int nFrom, int nTo, bool bUnique);

    // The lines with a bookmark or a line mark: to the clipboard (each ending with the
    // document's line break; False when the clipboard could not be had), cut, deleted (one
    // record, also when none is marked). A document that loses every line keeps one empty.
    void acnCopyBookmarkedLines() override;
    void acnCutBookmarkedLines() override;
    void acnDelBookmarkedLines() override;
    bool CopyBookmarkedLinesToClipboard();
    void DeleteBookmarkedLines();

    // The column block (column mode only) replaced by s on every row of it; cleared to spaces
    // (a block without width stays as it is). One undo step each.
    void acnColumnFill(const std::u16string& s) override;
    void acnColumnClear() override;

    // Back to the previous word, or on to the next one: a selection (a column block) goes
    // instead; a zero-width block loses one char per row. A caret in virtual space (no wrap)
    // first fills its row with spaces up to itself, so that what follows joins it there.
    void acnDeletePreviousWord(bool bSkipSymbols, bool bOnlyBeginningOfWord) override;
    void acnDeleteWord(bool bIgnoreSymbols, bool bWordBeginning) override;

    // The file's text at the caret, the selection cleared first; a file that cannot be read
    // is reported through the host's error box and changes nothing.
    void AcnInsertFile(const std::u16string& sFile) override;

    void acnHighlightText(bool bInstant) override;
    void acnHighlightSelection(bool bInstant) override;
    void acnUnHighlightText() override;
    void acnUnHighlightSelection() override;
    void acnUnhighlightAll() override;

    // Ctrl+.: leaves multi-caret mode, then JumpToMatch; not in the hex view.
    void acnMatchingBrace() override;

    // Selects the text inside the nearest pair around the caret, with its brackets when
    // bIncludeBraces; in pages and XML, markup at the caret selects its tag or element.
    void AcnSelectBraceEnclosed(bool bIncludeBraces) override;

    // Selects the content of the element around the caret (without the blanks at its ends),
    // or the element with its tags.
    void AcnSelectTag(bool bIncludeTags) override;

    // ===== MemoSettingsRole: the options, fonts, colours and modes the settings apply =====
    void SetSaveTabsAsSpaces(bool Value) final { FSaveTabsAsSpaces = Value; }

    // An .editorconfig trim_trailing_whitespace of "true" or "false" overrides Value.
    void SetSaveWithoutTrailingSpaces(bool Value) final;
    bool SaveWithoutTrailingSpaces() const { return FSaveWithoutTrailingSpaces; }
    void SetMaxBackupFiles(int Value) final { FMaxBackupFiles = Value; }
    bool InsertFinalNewline() const { return FInsertFinalNewline; }

    void SetSaveAndRemoveCharacters(bool Value) final { FSaveAndRemoveCharacters = Value; }
    void SetRemoveCharsString(const std::u16string& Value) final { FRemoveCharsString = Value; }

    void SetSaveWithoutTrailingBlankLines(bool Value) final { FSaveWithoutTrailingBlankLines = Value; }
    void SetAllowTrailingBlankLineAtSave(bool Value) final { FAllowTrailingBlankLineAtSave = Value; }

    // ===== MemoPopupWindows: paint and input of the editor's small windows =====
    // Paints the bar whose client rectangle is ClientRect onto Canvas, ClipRect the area to
    // repaint: the whole document at once as marks, or in compare mode the differing rows.
    void AnnotationBarPaint(zelvo::Surface& Canvas, const TRect& ClientRect, const TRect& ClipRect) override;

    // A click at Y (bar coordinates) on the bar of ClientRect: the caret to the start of
    // that line, the editor focused, and OnAnnotationClickEvent told the line.
    void AnnotationPanelBarClick(int Y, const TRect& ClientRect) override;

    // ===== CodePageUndoHost: what a code-page conversion record replays =====
    // What a code-page record replays.
    int DocumentCodePage() const override;
    void SetDocumentCodePage(int cp) override;
    bool DocumentUseBOM() const override;
    void SetDocumentUseBOM(bool Value) override;
    bool DocumentIsASCII() const override { return FIsASCII; }

    // The OEM flag with the matching kind: OEM text shows as "Terminal", other plain text as "Text".
    void SetDocumentIsASCII(bool Value) override;
    void ConvertDocumentToCodePage(int cp) override { UpdateForCodePage(cp); }
    void DocumentRowsChanged() override { LinesChanged(true, false, true); }

    // ===== the control's own hooks, the thread's hand-over, the buffer's events (TQXMemo) =====
    void RefreshNodes() override;
    void InvalidateNodes(bool bFullPaint, int ay, int by) override;
    // From the background thread: runs Method on the UI thread while the thread is working,
    // returns when it has run; does nothing while the thread is halted or gone.
    bool Synchronize(std::function<void()> Method);
    void ResizeEditor() override;
    void HardWrapDocument() override;
    void SetBkColor(TColor Value);

    // The main font as the control uses it, with its colour.
    void BufferChanged(TObject* Sender);
    void GutterClick(TObject* Sender, int LineNo);

    // ===== document text and state (TQXMemo) =====
    void UpdateForCodePage(int cp);
    // The caret to the place the background thread prepared (SetThreadResult), centred;
    // run on the user-interface thread through Synchronize.
    void MoveToThreadResult();
    void SetThreadResult(int x, int y)
    {
        FThreadCurX = x;
        FThreadCurY = y;
    }
    void InvalidateSearchDone(int x, int y, int sx, int sy, int ex, int ey);

    // ===== clip mode and edit points (editor/QXMemoClips.cpp) =====
    // Every marker left becomes its default text; the caret stays on its character.
    void ExitExpandClip() override;
    // Selects the next tab stop (all its places at once as carets when it has several);
    // False, and the mode ended, when there is none.
    bool SelectClipTabPos();
    void ClipLinesAdded(int n) override;
    void ClipLinesRemoved(int n) override;
    void PaintClipRow(zelvo::Surface& Canvas, int Row, const TRect& Rect) override;

    // ===== keyboard input: abbreviations and clips (TQXMemo) =====
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;
    // The abbreviation left of the caret may be expanded here (white space before the caret
    // ends it; after the caret only white space or nothing may follow).
    bool CanExpandAbbreviationHere();
    // Tab may expand: the option says so, or the caret stands in a style sheet.
    bool TabExpandsAbbreviationsHere();

    // ===== command conventions (commands/QXMemoCommands.cpp) =====
    // The states in which a command does nothing; each command names the ones it tests.
    enum TCommandGuard : unsigned { cgReadOnly = 1, cgCompareMode = 2, cgHexView = 4 };
    bool CommandGuarded(unsigned Guards) const;
    // A command without a multi-caret variant works on the main caret only.
    void LeaveMultiEditMode();
    // One macro item for a command, while a macro is being recorded.
    void RecordCommand(TMacroCmd Cmd, int Nr = 0);
    // The command a recorded macro item stands for, run with its number and value; False
    // for an item that is none of the editor's commands.
    bool PlayMacroCommand(TMacroCmd Cmd, int Nr, const std::u16string& Value);
    const MemoCommandState& CommandState() const { return *this; }
    // ===== compare mode (commands/QXMemoCompare.cpp) =====
    // Keeps the state at the start of compare mode and gives the mode an undo list of its
    // own; the normal list comes back when the mode ends, with the session as one step.
    void SetDiffModeUndo(bool bLeft);
    // The report: normal diff format with bUnixDiffFile (this document new, the partner
    // old), else our own; empty without a partner.
    std::u16string GetDiffLines(bool bUnixDiffFile);
    // The rows (first, last) of the block of adjacent rows of row's kind.
    std::pair<int, int> DiffBlockOf(int row) const;
    // The kind of every shown row from the top one, as many as fit Rows screen rows.
    std::vector<std::int8_t> VisibleDiffKinds(int Rows);
    // The caret to column 0 of row, scrolled as for a search hit.
    void SetDiffCaretRow(int row);

private:
    // Where the bar puts each row (view/QXMemoAnnotationBar.cpp), shared by paint and click.
    struct AnnotationGeometry;
    AnnotationGeometry AnnotationBarGeometry(const TRect& ClientRect);

public:
    // ===== line commands, the line-set transaction and hard wrap =====
    // The line commands the records of line commands run again (none: such a redo fails).
    void SetLineCommands(zelvo::LineCommandRunner* Value) { FLineCommands = Value; }
    zelvo::LineCommandRunner* LineCommands() const { return FLineCommands; }
    // A line-set transaction: Work changes whole lines silently, marking each changed row, and
    // sets the first row it touched (stays negative: nothing changed) and its record. Painting
    // is held and the change event detached (with the background thread halted when asked)
    // however Work ends; the record goes to the undo list, also when Work fails after
    // changing rows, and the editor is told once that lines changed.
    using LineSetWork = std::function<void(std::unique_ptr<TUndo>& Record, int& FirstRow)>;
    void LineSetTransaction(bool bHaltThread, const LineSetWork& Work);
    // The hard wrap's width for a margin argument, the characters of Text within nColumns
    // cells, and the wrap itself (bMeasure: nWidth in cells, else in characters). bWrapPass:
    // the soft wrap's own pass over the document, which adds no record when nothing broke
    // and leaves the caret on its character rather than selecting the lines.
    int HardWrapMargin(int nRightMargin) const;
    int HardWrapFitCount(std::u16string_view Text, int nColumns) const;
    void HardWrapLines(bool bAll, int nWidth, bool bIndentWrap, bool bMeasure, bool bWrapPass = false);

private:
    // HardWrapLines's phases: the rows soft wrap shows, each broken into a line, or the
    // lines broken at the width.
    struct HardWrapBatch;
    void GatherShownRows(HardWrapBatch& B);
    void BreakShownRows(HardWrapBatch& B);
    void BreakLinesAtWidth(HardWrapBatch& B, int nWidth, bool bIndentWrap, bool bMeasure);

public:
    // ===== navigation and selection commands (editor/QXMemoNavigation.cpp) =====
    // A page of rows up or down, extending the selection from its anchor; at the view's
    // first or last page the text's first or last row.
    void acnSelectPageUp();
    void acnSelectPageDown();
    // The view a page up or down with the caret on the same screen row, the selection
    // cleared; when everything fits, the caret to the start of the first or last row. Leaves
    // multi-caret mode; no macro item.
    void acnScrollPageUp();
    void acnScrollPageDown();
    // The replay of a recorded navigation or selection item (a line number: cmdGoLine with
    // Nr above 0); False for any other item.
    bool PlayNavigationCommand(TMacroCmd Cmd, int Nr);

    // ===== the whole-document rewrite (commands/QXMemoRewrite.cpp) =====
    // One logical line's work in a rewrite: the line starts at row First and has Rows rows
    // and number Line. It changes the line, or leaves it, and appends its undo entry to
    // Entries exactly when the line changed, also when it fails part way. It may go on
    // through the one-row lines after it in the same way: it answers how many it went
    // through besides its own, which the rewrite then passes over.
    using LineRewrite = std::function<int(int First, int Rows, int Line, std::u16string& Entries)>;
    // Every logical line through Rewrite, as one undo step of the given kind (none when no
    // line changed); bKeepSelection: run by a save, which keeps the selection; bSkipDisabled:
    // compare-mode placeholder rows are passed over. A failure still adds the record for the
    // lines already changed, and is passed on.
    void RewriteWholeDocument(char16_t Kind, bool bKeepSelection, bool bSkipDisabled,
                              const LineRewrite& Rewrite);
    // A rewrite of logical lines FirstLine..LastLine: Kind is the record's whole kind text
    // (what follows the kind char included); with bAlwaysRecord the record is added also when
    // no line changed; Fill adds the command's own fields to the record.
    struct LineRewriteRun {
        std::u16string Kind;
        int FirstLine = 0;
        int LastLine = std::numeric_limits<int>::max();
        bool bKeepSelection = false, bSkipDisabled = false, bAlwaysRecord = false;
        std::function<void(TReplaceAllUndo& Record)> Fill;
    };
    void RewriteLines(const LineRewriteRun& Run, const LineRewrite& Rewrite);
    // Cuts the trailing white space off the line whose first row is First, in place on its
    // last row where that row keeps text; what was cut.
    std::u16string TrimLogicalLineAt(int First);
    // A rewrite's change of one line (first row First, number Line) from Old to New: its
    // entry, the new text and the line's change mark; no entry stays when the write fails.
    // bOldHeld: the record holds Old apart, and the entry keeps no text.
    void PutRewrittenLine(int First, int Line, const std::u16string& Old, const std::u16string& New,
                          std::u16string& Entries, bool bOldHeld = false);
    // Every line that Holds finds in one of its rows becomes what Remove makes of it, as one
    // record of the kind (none when no line changed); the selection goes first.
    void RemoveFromEveryLine(const std::u16string& Kind,
                             const std::function<bool(std::u16string_view)>& Holds,
                             const std::function<std::u16string(const std::u16string&)>& Remove);

    // ===== text on lines, characters removed (commands/QXMemoInsertRemoveText.cpp) =====
    // wStart before and wEnd after the text of every selected line (the caret's line without
    // a selection; a selection ending at column 0 leaves that line out), as one record that
    // is added also when no line changed. bTrimStart and bTrimEnd cut the line's spaces and
    // no-break spaces first; bNonBlankStart puts wStart after the line's leading TABs and
    // spaces; bSkipBlankLines passes over empty lines. With nInc above 0 the first run of
    // digits in wStart (0 without one) counts up by nInc from line to line.
    void acnInsertText(const std::u16string& wStart, const std::u16string& wEnd, bool bNonBlankStart,
                       bool bTrimStart, bool bTrimEnd, bool bSkipBlankLines, int nInc);
    // The same on the lines FirstLine .. LastLine, which no selection may be able to name (an
    // empty last line taken in by a column block): its redo runs here.
    void InsertTextOnLineRange(const std::u16string& wStart, const std::u16string& wEnd, bool bNonBlankStart,
                               bool bTrimStart, bool bTrimEnd, bool bSkipBlankLines, int nInc, int FirstLine,
                               int LastLine);
    // The characters of a ";"-separated list of decimal codes out of every line, each code
    // its own record (none when no line held it); a code that is no number or no character
    // is reported through the message box and passed over.
    void acnRemoveCharactersFromText(const std::u16string& ws);
    void acnRemoveCharacterFromText(const std::u16string& wc);

    // ===== hard wrap and joining lines (commands/QXMemoSplitJoin.cpp) =====
    // The selected lines (bAll: every line) broken where they pass the width: SplitLines
    // measures nRightMargin columns of the character cell with the font (at least 8),
    // SplitLinesAtColumn counts characters; 0 or less takes the editor's margin. With soft
    // wrap on, the rows shown become lines (with hard wrap in force, the rows soft wrap would
    // show). bIndentWrap: new lines get their line's indentation. One TSplitLinesUndo per run,
    // also when nothing broke.
    void SplitLines(bool bAll, int nRightMargin, bool bIndentWrap);
    void SplitLinesAtColumn(bool bAll, int nColumn, bool bIndentWrap);
    void SplitAllLinesAtMargin(int nMargin, bool bIndentWrap);
    // The columns between the gutter and the window's right edge, less a little air.
    int WindowEdgeColumns() const;

    // ===== reformatting and block alignment (commands/QXMemoReformat.cpp) =====
    // How much of Rest one output line of nColumns cells takes.
    int ReformatBreak(std::u16string_view Rest, int nColumns) const;

private:
    void ReformatText(int mLeft, int mRight, int firstRow, int lastRow, bool bParagraphs, bool bIndentFirst,
                      bool bIndentFollowing);
    void BlockAlign(const std::function<std::u16string(std::u16string_view Line)>& Aligned);

public:
    // ===== the advanced sort (commands/QXMemoAdvancedSort.cpp) =====
    // The selected lines (the whole document without a selection over several lines; a
    // selection ending at a line's start leaves that line out, also over a column block) by
    // the columns c1 to c2 (1-based decimal texts), natural text order or the number at c1.
    // bNoDuplicates: every later exact repeat of a line in the range goes, in the same
    // record. Leaves multi-caret mode; records no macro step. Columns that are not whole
    // numbers throw ESuperSortError before any row moves or any record is added.
    void acnSort(const std::u16string& c1, const std::u16string& c2, bool bAsc, bool bIgnoreCase,
                 bool bNumeric, bool bNoDuplicates);

    // ===== moving lines and indenting by fold level (commands/QXMemoMoveLines.cpp) =====
    // The selection's rows (the caret's row without one), widened to whole lines, moved past
    // the whole line above or below; the moved lines end selected, the caret at the start of
    // the first. Nothing, and no record, at the document's first or last line. The acn
    // commands run at every caret in multi-caret mode (moving down from the last caret up)
    // and record their macro item.
    void MoveLinesUp();
    void MoveLinesDown();

    // (commands/QXMemoAlignColumns.cpp, commands/QXMemoInsertNumbers.cpp)

    // ===== JSON, column statistics and files brought into the text =====
    // (commands/QXMemoTextTools.cpp, commands/QXMemoFileLinks.cpp)
    // The selection (nothing selected: the whole text with bAllOnNoSelection, else nothing)
    // pretty-printed or minified as one undoable replacement; no guards, no macro item.
    void acnJSONPrettyPrint(bool bAllOnNoSelection);
    void acnJSONMinify(bool bAllOnNoSelection);
    // Counts the document and its selection into AWordCountData; with bAddWords the words go
    // to AList too. Changes nothing.
    void acnWordCount(TWordCountData& AWordCountData, zelvo::WordList& AList, bool bAddWords);
    // A file's text: UTF-16 by its byte-order mark (the marks at its start dropped), UTF-8 by
    // its mark or by the UTF-8 test, else the system's ANSI code page. Throws
    // std::runtime_error naming the file when it cannot be read.
    static std::u16string LoadFileAsText(const std::u16string& FileName);
    // The HTML reference to a file, relative to the document's folder: an img tag with the
    // picture's size, or a link; empty for an empty name. Throws std::runtime_error naming the
    // file when a picture cannot be read.
    std::u16string GetFileHtmlLink(const std::u16string& FileName);
    // The reference (the references on lines of their own) over the selection as one
    // undoable edit, and the focus to the editor; a file that fails changes nothing.
    void InsertFileAsHtmlLink(const std::u16string& sFile);
    void InsertFilesAsHtmlLink(const std::vector<std::u16string>& Files);

    // ===== clipboard commands and capture (commands/QXMemoClipboardCommands.cpp) =====
    // The text to copy (the carets' selections, else the selection; with neither, and with
    // FCopyLineToClipboard, the caret's line and CR LF as a whole line) put after the
    // clipboard's text, the whole marked as a whole line when either part was. A host that
    // takes the clipboard (OnClipboard) is given its text and the system clipboard stays.
    // The new text; empty when nothing was written (no text, or no clipboard to be had).
    std::u16string acnCopyAndAppend();
    // The same, then what was appended leaves the document as a cut's text does.
    std::u16string acnCutAndAppend();
    // The clipboard pasted over the selection, and the selection that was there put on the
    // clipboard (without one, with FCopyLineToClipboard, the caret's line after the paste);
    // the text put there.
    std::u16string acnCopyAndPaste();
    // The clipboard's text over the selection and left selected; a whole-line marker counts
    // for nothing here.
    void acnPasteAndSelect();
    // The clipboard changed while capturing: a beep, and the paste timer started again.
    void WMDrawClipboard();
    // The paste timer's tick.
    void ClipboardCaptureTimer();

    // ===== multi-selection by word and right-to-left entry (commands/QXMemoMultiSelection.cpp) =====
    // The selection (without one the caret's row, selected) edited right to left in the host's
    // dialog; OK writes the text back as one edit.
    void acnShowRTL();
    void SetRTLDialog(TRTLDialog Dialog) { FRTLDialog = std::move(Dialog); }

private:
    // The next (frDownward) or previous (frUpward) occurrence of Text from the selection,
    // selected and shown.
    bool FindOccurrence(const std::u16string& Text, TQXFindOptions Direction);

public:
    // ===== line-set deletions and copies (commands/QXMemoLineSetCommands.cpp) =====
    // The same on the selected lines (a selection past their ends included), or with
    // bSelectedLines false on the whole document, whatever is selected.
    void CompressLines(bool bPreserveOneBlankLine, bool bSelectedLines);
    // The empty lines at the document's end; the first line always stays, and with bSave
    // and FAllowTrailingBlankLineAtSave one empty last line too.
    void acnRemoveTrailingBlankLines();
    void DeleteTrailingBlankLines(bool bSave);
    // Count copies of the caret's line below it, the caret on the last copy.
    void acnDuplicateLineTimes(int nr);
    void DuplicateLines(int Count);

    // ===== column block, deletions and small edits (commands/QXMemoSmallCommands.cpp) =====
    // s written before the block on every row of it, the block's rows pushed right.
    void acnColumnInsertBefore(const std::u16string& s);
    // What the selection command of the same name selects from the caret, deleted as one
    // undo step; the selection command and the deletion each record their macro item.
    void acnDeleteToBeginOfLine();
    void acnDeleteToEndOfLine();
    void acnDeleteToBeginOfScreenLine();
    void acnDeleteToEndOfScreenLine();
    void acnDeleteSentence();
    void acnDeleteToSentenceHome();
    void acnDeleteToSentenceEnd();
    // The selection without its HTML tags (a tag may run over a line break, which stays).
    void acnStripTags();
    // The selected lines each ending in "<br />", the selection made whole lines first.
    void acnAddHtmlLineBreaks();

private:
    // The selection a selection command makes from the caret, deleted with undo; painting
    // held and the caret hidden meanwhile.
    void DeleteBySelection(const std::function<void()>& Select);
    // The column block's rows, s on each, joined by CR LF.
    std::u16string ColumnRowsOf(const std::u16string& s);
    void SortLinesByEngine(bool bDescending, bool bNumeric, bool bUnique, TMacroCmd Cmd);
    // Step -1 moves up, 1 down; the per-caret wrapper visits the carets in that direction.
    void MoveLines(int Step);
    void MoveLinesAtCarets(int Step, TMacroCmd Cmd);
    void SortSelectedLinesByEngine(bool bDescending, bool bNumeric, bool bUnique);
    // Lines sy..ey (all with whole, the selection cleared afterwards) put in the order Plan
    // gives, its dropped lines removed, as one sort record; a wrapped line moves whole. With
    // bUnique the repeated lines then go as a record of their own. The sorted lines end
    // selected whole; in column mode the column block stays selected as it was instead (its
    // lower end moved up by the lines that went), also after undo and redo.
    using SortPlanner = std::function<zelvo::AdvancedSortPlan(const zelvo::SortLines&)>;
    void SortLineRange(int sy, int ey, bool whole, const SortPlanner& Plan, bool bUnique = false,
                       bool bHaltThread = false);
    // Rows FirstRow..LastRow are about to move or go: every fold over or next to them opens
    // first, so that no hidden row ends up under a row that does not head it.
    void OpenFoldsOverRows(int FirstRow, int LastRow);
    // The lines a deletion works on (see DeleteBlankLines); False when there is nothing to do.
    bool DeletionRangeOf(int nFrom, int nTo, int& First, int& Last, bool& bSelection);
    // The lines of that range that Pick flags (one flag per text) taken out as one record
    // that MakeRecord makes from them; nothing, and no record, when none is flagged. Known:
    // the lines Pick flags, as numbered now, where the caller has them and Pick judges each
    // line alone; only they are read, and Pick sees each on its own (any it does not flag,
    // or one outside the range, and the whole range is read as without them).
    void DeleteLinesWhere(int nFrom, int nTo, bool bHaltThread,
                          const std::function<std::vector<char>(const std::vector<std::u16string>&)>& Pick,
                          const std::function<std::unique_ptr<zelvo::LineCommandUndo>(
                              const std::vector<zelvo::NumberedLine>& Gone)>& MakeRecord,
                          const std::vector<int>* Known = nullptr);

public:
    // ===== EditorConfig values, read-only state and log monitoring (editor/QXMemoEditorConfig.cpp) =====
    // The values an .editorconfig file gives, each with the option it rules (see
    // zelvo::EditorConfigProperties for the order the reader sets them in).
    void SetEdCfg_IndentStyle(const std::u16string& Value);
    void SetEdCfg_IndentSize(int Value);
    void SetEdCfg_TabWidth(int Value);
    // Asks the host for the rules again; bUpdate repaints.
    void SetMonitorLogFileOptions(bool bUpdate);

private:
    // The caret to the nearest marked row in direction step (1 or -1), recording Cmd.
    void MoveToMarkedRow(int step, TMacroCmd Cmd);
    // Op once per caret of the list in multi-caret mode (each caret and its selection lent
    // to the control), else once; then the macro item when Cmd is not negative.
    void PerCaret(const std::function<void()>& Op, int Cmd);
    bool SentenceStart(int x, int y, int& sx, int& sy) const;
    bool SentenceEnd(int x, int y, int& ex, int& ey) const;
    // Without a selection the anchor is put at the caret, so that a move extends from there.
    void AnchorAtCaret();
    // The caret to (x, y) when bFound, extending the selection from its anchor.
    void SelectToSentenceEdge(bool bFound, int x, int y, int Cmd);
    void SelectPage(int Direction);
    void ScrollPage(int Direction);
    // True in the hex view, after running Op on it when it exists.
    bool InHexView(const std::function<void(zelvo::HexViewCommands&)>& Op);
    void FindChangedLine(bool bIncludeSavedChanges, int step);
    void ChangeCase(TCaseType Case, TMacroCmd Cmd);
    // Converts the TABs or spaces of every line by the kind of rewrite.
    void ConvertTabsOfDocument(char16_t Kind, bool bKeepSelection);

public:
    // ===== highlighted words and selections (editor/QXMemoHighlightWords.cpp) =====
    // The text the highlight commands work on: the one-row selection (widened to whole words
    // and selected so with bWiden), else the word at the caret; empty for several rows.
    std::u16string HighlightTextAtCursor(bool bWiden);
    // The thread's turn for the word at the caret: the identifier at the caret and the
    // rows of the nearest method, struct or property head above it that encloses the caret,
    // handed over only when the word changed (editor/QXMemoCaretJobs.cpp).
    void FindMatchingWordInMethod(TBackgroundThread& Thread) override;

private:
    // The tag pair of the nearest element around the caret into FTagPosData, tried at each
    // "<" left of the caret and above it; with bTagItself a tag holding the caret counts too.
    bool FindTagAroundCaret(bool bTagItself);
    // The opening or closing tag holding the caret, with or without its "<" and ">".
    void SelectTagUnderCaret(bool bIncludeBrackets);
    // The tag or element selection of the bracket commands in pages and XML; false where
    // the brackets are to be matched.
    bool SelectTagEnclosed(bool bIncludeBrackets);
    // Selects from (sx, sy) to (ex, ey), the caret at the end, and shows it.
    void SelectFoundRange(int sx, int sy, int ex, int ey);

public:
    // ===== the TODO list (editor/QXMemoTodoList.cpp) =====
    // On the thread: the rows the row scan flagged whose marker stands in a comment with text
    // after it, as "row. marker text" with a TCEListObjectType each; handed over whole when
    // it changed, and to the host when the editor is the one its window shows. After a load
    // or a change of syntax every row is read; after that only the rows changed or scanned
    // again since the last pass (TakeTodoRows), the entries below them moved.
    void ScanTodoList(TBackgroundThread& Thread) override;
    // The TODO list to the host (OnUpdateTodoList); with bBookmarks no list, for the host to
    // read the bookmarks again.
    void UpdateTodoList(bool bBookmarks);
    // The list as last handed over; read on the user-interface thread.
    TElWideStringList* TodoList() const { return FTodoList.get(); }

protected:
    // The next pass reads every row again.
    void ForgetTodoRows() { FTodoRows.reset(); }

private:
    std::unique_ptr<TElWideStringList> FTodoList;
    // The thread's entries by row as last handed over (QXMemoTodoList.cpp); none: read every row.
    struct TodoRows;
    std::shared_ptr<TodoRows> FTodoRows;
};

// ===== helpers the editor's units share =====
// Orders two positions so that the start comes first (by line, then column); with bColumn
// the columns are also ordered, which makes the two the corners of a column block.
void OrderPoints(int& X1, int& Y1, int& X2, int& Y2, bool bColumn);
// Adds row (when not negative) to a list of rows to repaint that ends at its first -1: once,
// and only while there is room.
void AddListedRow(std::array<int, 21>& rows, int row);
void SwapInt(int& A, int& B);
// Edges included.
bool PointInRectIncl(const TPoint& P, const TRect& R);
// S without leading spaces and no-break spaces, and TABs too with bTabs.
std::u16string TrimLeftBlanks(const std::u16string& S, bool bTabs);
// S without trailing spaces and no-break spaces (TABs stay).
std::u16string TrimRightBlanks(const std::u16string& S);
void EraseRightBlanks(std::u16string& S);
