#pragma once
// What a test that drives the main window reads of a document's editor (its text, rows, caret,
// selection, whether it is modified) and the few ways it places them, defined out of line in
// EditorProbe.cpp: such a test reaches the control through this and not through the control's
// whole header, so that a change to that header does not rebuild it. The names are the
// control's own; tests of the control itself use the control.
#include "editor/EditorMessages.h"
#include "platform/SurfaceTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LSPHoverHintOwner;
class TLSPHoverHintForm;
class TObject;
class TQFindForm;
class TQXCustomMemoStyles;
struct TDiagnosticItem;
struct THighlightExpression;
struct TLinkItemRec;
struct TMessage;
struct TQXCompletionItem;
class TQXHexView;
class TQXMemo;

namespace zelvo {
class ControlHost;
class MemoSearchRole;
class MemoSettingsRole;
} // namespace zelvo

namespace zelvo::test {

class EditorProbe {
public:
    explicit EditorProbe(TQXMemo& memo) : memo_(memo) {}

    TQXMemo& Memo() const { return memo_; }

    // The rows joined by CR LF or by LF, and the whole text replaced (rows split at CR LF, CR
    // or LF).
    std::u16string MemoText() const;
    std::u16string MemoTextLF() const;
    void SetMemoText(std::u16string_view text) const;
    void SetMemoTextLF(std::u16string_view text) const;
    void InsertText(const std::u16string& text) const;
    int RowCount() const;
    std::u16string Row(int row) const;
    // The length of the line a row starts, its wrapped rows joined.
    int LineLength(int row) const;
    const std::u16string& FilePath() const;
    bool Modified() const;
    bool ReadOnly() const;
    // A document File > New made, not yet saved; one that follows its file's growth.
    bool NewDocument() const;
    bool MonitorLogFileMode() const;
    bool BinaryMode() const;
    // Every character of the text as loaded lies below U+0080.
    bool IsASCII() const;
    // The code page the document is saved in.
    int SaveCodePage() const;
    double FileTimeStamp() const;

    // The first row in view, and the views the document is shown in.
    int TopLine() const;
    bool HexView() const;
    bool TextDiffMode() const;
    bool HasFocus() const;
    bool WordWrap() const;
    // Whether the editor takes the window's shortcuts as commands.
    bool ProcessShortcuts() const;
    // How many records the undo history holds.
    int UndoCount() const;

    // The caret and the selection's ends as the control keeps them (0-based column and row).
    int CurX() const;
    int CurY() const;
    int SelStartX() const;
    int SelStartY() const;
    int SelEndX() const;
    int SelEndY() const;
    bool SelectionExists() const;
    std::size_t MultiCursorCount() const;
    // The selected text, rows joined by CR LF.
    std::u16string Selection() const;
    // Where a character's cell lies in the control, in pixels.
    TRect CharRect(int col, int row) const;

    void SetTextCursor(int col, int row, bool clearSelection) const;
    void SetSelection2(int startCol, int startRow, int endCol, int endRow) const;
    void PlaceCaretAndSelection(int curCol, int curRow, int startCol, int startRow, int endCol,
                                int endRow) const;
    // Everything selected, the caret left where it was and nothing repainted or announced.
    void SelectAll() const;
    void SetReadOnly(bool on) const;
    void SetColumnMode(bool on) const;
    bool ColumnMode() const;
    void SetMonospacedFont(bool on) const;
    void Undo() const;

    // Whether the completion list is shown, and closing it; its items are the popup windows'
    // role of the control (editor/MemoPopupWindows.h). Whether the timer that opens the list
    // after a pause is running.
    bool CompletionPopupVisible() const;
    void HideFormAutoCompletion() const;
    bool CompletionTimerRunning() const;
    // Carets added beside the main one (caret, anchor and moving end of each), the multi-caret
    // edit mode, and whether several carets edit at once.
    void AddMultiCursorPos(int cx, int cy, int ssx, int ssy, int sex, int sey) const;
    void SetMultiEditMode(bool on) const;
    bool MultiCaretsActive() const;
    // The hex view's bytes a row, and the view itself.
    int HexBytesPerRow() const;
    TQXHexView& HexViewObject() const;
    // Typing a character at the caret, and the undo history's redo and whether it has a step.
    int InsertChar(char16_t c) const;
    void Redo() const;
    bool CanUndo() const;
    // Saving: binary mode, the byte-order mark, and a bookmark number marked as used.
    void SetBinaryMode(bool on) const;
    bool UseBOM() const;
    void SetBookmarkListValue(int n, bool used) const;
    // The line mark on the caret's row, and the highlighted expressions.
    void SetLinemark() const;
    void AddHighlightExpression(const std::u16string& text, bool matchCase, bool wholeWord, bool regEx,
                                TColor background, TColor textColor) const;
    const std::vector<THighlightExpression>& HighlightExpressionList() const;
    // The find bar (null before it opened), and the steps the font was enlarged by.
    TQFindForm* FindForm() const;
    int FontIncreaseValue() const;
    // A message handed to the editor as its host hands it; the document map's left edge; the
    // language server's hover hint shown for an item with its links.
    void WndProc(TMessage& message) const;
    int DocumentMapLeft() const;
    void ShowLSPHoverHint(const TQXCompletionItem& item, const std::vector<TLinkItemRec>& links) const;
    // The language server's diagnostics handed over, and the error shown for a row.
    void SetLSPDiagnostics(std::vector<TDiagnosticItem> items) const;
    std::u16string GetDiagnosticErrorAtLine(int line) const;
    // The row and column a logical line's column is shown at (wrapped rows counted).
    void GetWrappedPos(int& column, int& line) const;
    // The editor as the sender its events name.
    TObject* Sender() const;
    // The caret placed through its setters; overwrite mode; the hex view switched; whether
    // the editor is the window's active one.
    void SetCurX(int x) const;
    void SetCurY(int y) const;
    bool Overwrite() const;
    void SetHexView(bool on) const;
    bool MemoActive() const;
    // A mouse button pressed and let go at a point of the control; the rectangle of the text
    // area (bMemoWindow: in the control's coordinates) from a line down.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) const;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) const;
    TRect EditorRect(bool memoWindow, int line) const;
    // The row a bookmark stands on (-1 when unset), and sync edit's positions collected.
    int GetBookmark(int index) const;
    bool SyncCollectPositions() const;
    // The document marked modified as an edit marks it; the flag of a modified document whose
    // changes were saved; the timers and the background thread stopped (the threads kept).
    void MarkDocumentModified() const;
    void SetModifiedAndSaved(bool on) const;
    void StopTimersAndThreads(bool freeThreads) const;
    // The balloon that offers to expand an abbreviation, closed.
    void HideAbbreviationHint() const;
    // The columns a TAB stands for.
    int TabSize() const;

    // The roles the code under test takes: the text, caret, selection and finds the search
    // and the Go To lists read, and the options, colours and syntax the settings apply.
    MemoSearchRole& Search() const;
    MemoSettingsRole& Settings() const;

    // The set-ups a test of such code makes: the fonts measured again (the cell a wrap or a
    // paint measures with), no scroll bars, the file the document has, a bookmark on a row,
    // word wrap, and the document taken as loaded (a paint or a scan waits for it).
    void FontChanged() const;
    void HideScrollBars() const;
    void SetFilePath(const std::u16string& path) const;
    void SetBookmark(int index, int row) const;
    void SetWordWrap(bool on) const;
    void SetHasLoaded(bool on) const;
    // Sync edit of the selection on or off.
    void SetSyncEdit(bool on) const;
    // The editor's own request for the colour dialog, as its colour hint makes it.
    void RequestColorDialog() const;
    // The language server's hover window: how the editor makes it, and the one made (null
    // before).
    void SetLSPHoverHintFactory(
        std::function<std::unique_ptr<TLSPHoverHintForm>(LSPHoverHintOwner*)> factory) const;
    TLSPHoverHintForm* LSPHoverHint() const;

    // The style set that paints a lexer script type: an embedded language's, the page's or the
    // syntax's own.
    TQXCustomMemoStyles* SyntaxStylesForScriptType(std::uint8_t type) const;

private:
    TQXMemo& memo_;
};

// An editor of a test's own on the host it gives, made and destroyed out of line, read and set
// through its probe: for a test of code that takes one of the control's roles. With a data
// folder, the process-wide one is set first, as the program's host does.
class HeadlessEditor {
public:
    explicit HeadlessEditor(ControlHost& host);
    HeadlessEditor(ControlHost& host, std::u16string_view dataFolder);
    ~HeadlessEditor();
    HeadlessEditor(const HeadlessEditor&) = delete;
    HeadlessEditor& operator=(const HeadlessEditor&) = delete;

    const EditorProbe* operator->() const { return &probe_; }
    const EditorProbe& operator*() const { return probe_; }

private:
    std::unique_ptr<TQXMemo> memo_;
    EditorProbe probe_;
};

// An editor's pointer that reads it through its probe (memo->MemoText() ...): compared with
// null, assigned, and handed on to what takes the editor as the pointer it is.
class ProbedMemo {
public:
    ProbedMemo(TQXMemo* memo = nullptr) : memo_(memo) {}
    operator TQXMemo*() const { return memo_; }

    // The probe, made for each use: it holds no state of its own.
    class Arrow {
    public:
        explicit Arrow(TQXMemo& memo) : probe_(memo) {}
        const EditorProbe* operator->() const { return &probe_; }

    private:
        EditorProbe probe_;
    };
    Arrow operator->() const { return Arrow(*memo_); }
    EditorProbe operator*() const { return EditorProbe(*memo_); }

private:
    TQXMemo* memo_;
};

// The editor of the document a main window shows.
template <class Window> EditorProbe ShownEditor(const Window& window)
{
    return EditorProbe(*window.MemoHost()->Memo());
}

} // namespace zelvo::test
