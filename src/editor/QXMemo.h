#pragma once
// The editor control: TQXCustomMemo holds the text buffer, the caret and selection state,
// the events to its host and the background-thread control; TQXMemo is the concrete
// control the host creates. The control has no toolkit in it: it receives TMessage values
// (EditorMessages.h), paints on a Surface, and reaches timers, scroll bars, the caret and
// the pointer through its ControlHost. Its member functions are spread over several files:
//   QXMemoCreate.cpp  construction, defaults, destruction, row accessors, unit helpers
//   QXMemoEvents.cpp  events and host services, buffer services, messages
//   QXMemoThread.cpp  background-thread control, job requests and the editor's lock
//   QXMemoCaret.cpp   the caret setters, caret stops and visual columns
//   QXMemoSelection.cpp  the selection: set, clear, extend, read
//   CharClasses.cpp   delimiter sets and the character tests built on them
//   QXMemoMove.cpp    caret movement: character, word, row, home/end and page steps
//   QXMemoScroll.cpp  keeping the caret visible, scrolling, the wheel and the scroll bars
//   QXMemoStandIns.cpp  least stand-ins for what other areas build (see there)
//   QXMemoMouse.cpp   mouse press, release and double click, the gutter hit tests
//   QXMemoDrag.cpp    mouse moves: hover, drag selection, auto-scroll, word stops
#include "editor/BackgroundThread.h"
#include "editor/EditorMessages.h"
#include "editor/MemoEvents.h"
#include "platform/ControlHost.h"
#include "platform/SurfaceTypes.h"
#include "textbuf/CodePageUndoHost.h"
#include "textbuf/MemoServices.h"
#include "textbuf/MemoTextHost.h"
#include "textbuf/MultiCursorPos.h"
#include "view/FontWeight.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TQXMemoStrings;
class TQXUndoList;
class TMacroHolder;
class THashedStringList;
class TLSPHoverHintForm;
class TAttribute;

namespace zelvo {
class EditorClipboard;
class LineUndoHost;
class Surface;
class ImageSurface;
class HexViewLayout;
template <class T>
class CompactArray;
} // namespace zelvo
struct TSpellRec;
using TSpellList = zelvo::CompactArray<TSpellRec>; // a row's spelling errors (textbuf/QXMemoStrings.h)

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollMode : std::uint8_t { smAuto, smStrict };
// The document's text kind; the other kinds come with the loading and saving code.
enum TTextCoding : std::uint8_t { tcAnsi };
enum TAutoHintParameters : std::uint8_t { hpNone, hpAuto };
enum TDocMapDrawType : std::uint8_t { dmrNone, dmrAllow, dmrRepaint, dmrUpdate, dmrForce };
// ===== caret, cursor line and line panel: types =====
enum TMarginLineType : std::uint8_t { mNone, mDotted, mSolid, m3d };
enum TFontQuality : std::uint8_t {
    fqDefault,
    fqDraft,
    fqProof,
    fqNonAntialiased,
    fqAntialiased,
    fqClearType,
    fqClearTypeNatural
};

// Colours and decoration of a kind of text (links in the text).
struct TCharStyle {
    TColor TextColor = clBlack;
    TColor BkColor = clWhite;
    bool Underline = false;
    bool Bold = false;
    bool Italic = false;
};

// A highlight colour with its text colour.
struct TColorPair {
    TColor Color = clNone;
    TColor TextColor = clNone;
};

// A position with a length (bracket and tag positions).
struct TPosLen {
    TPoint Pos{-1, -1};
    int Len = 0;
};

struct TTagPosData {
    TPosLen Start;
    TPosLen End;
};

struct TSmartHighlightOptions {
    bool Enabled = false;
    bool CaseSensitive = false;
    bool OnlyWholeWords = true;
};

// The painter's permission to scroll the bitmap by an offset instead of repainting.
enum TOffsetScrollMode : std::uint8_t { osmNone, osmAllow, osmNotAllow };

// The complex-script tab definition the painter uses: stops every FTabInt pixels.
struct TTabDef {
    int cTabStops = 1;
    int iScale = 4;
    int iTabOrigin = 0;
};

// ===== text metrics and layout: types =====
// The character cell of an editor in pixels.
struct TCellSize {
    int W = 0;
    int H = 0;
    friend bool operator==(const TCellSize&, const TCellSize&) = default;
};

// A text position: column x, row or line Y.
struct TFullPos {
    int x = 0;
    int Y = 0;
    friend bool operator==(const TFullPos&, const TFullPos&) = default;
};

// The document map's geometry: its column width and line height, the editor's page in it,
// and the strip width that the layout computes.
struct DocumentMapRecord {
    int CharWidth = 0;
    int LineHeight = 0;
    int PageDragLine = 0;
    int PageStartLine = 0;
    int PageStartTop = 0;
    int PageEndLine = 0;
    int TopLine = 0;
    int Width = 0;
    int Y = 0;
};

// How the host's main window stands, for the relayout: minimised windows are not laid out,
// and a maximise still in progress (maximised but narrower than its monitor) is not re-wrapped.
enum TMainFormState : std::uint8_t { mfsNormal, mfsMinimized, mfsMaximizing };

// ===== paint cycle, line drawing and segment output: types =====
// The target a row is drawn for: the screen, HTML export, the printer, RTF export.
enum TDrawMode : std::uint8_t { dmScreen, dmHTML, dmPrinter, dmRTF };
struct TStyle;
namespace zelvo {
struct LineDrawState; // the state one DrawLine call shares with its segments (view/LineDrawState.h)
}

class TQXCustomMemo : public TObject, public zelvo::MemoServices, public zelvo::MemoTextHost {
public:
    // Creates the control on its host. Everything the Parts' constructor creates exists when
    // it returns; the background thread is started and halted.
    explicit TQXCustomMemo(zelvo::ControlHost& host);
    ~TQXCustomMemo() override;
    TQXCustomMemo(const TQXCustomMemo&) = delete;
    TQXCustomMemo& operator=(const TQXCustomMemo&) = delete;

    // The process-wide data folder the editors build their paths on ("/Data/Macros/").
    static void SetDataFolder(std::u16string_view szDataFolder);
    static std::u16string GetDataFolder();

    // --- platform operations -----------------------------------------------------------
    // Asks the host to repaint the whole control (nothing while closing).
    virtual void Invalidate();
    // Takes the focus when the control can and has not got it.
    virtual void SetFocus();
    // One paint pass: the visible rows through the off-screen text image onto Canvas, whose
    // clip is the area to repaint (view/QXMemoPaint.cpp).
    virtual void Paint(zelvo::Surface& Canvas);
    // One message from the host; Result carries the answer.
    virtual void WndProc(TMessage& Message);

    // --- virtual operations of the control ---------------------------------------------
    virtual bool CanEdit() { return true; }
    virtual void InvalidateNodes() {}
    virtual bool IsWhiteSpaceChar(char16_t c);
    virtual void RefreshNodes() {}
    virtual void SelectionChanged();
    virtual void StatusChanged();
    virtual void ResizeEditor();

    // --- buffer and undo (columns of the row accessors are 1-based)
    // ----------------------------------------------------------------
    TQXMemoStrings* GetInternalLines() const { return FLines.get(); }
    TQXMemoStrings* Lines() const { return FLines.get(); }
    TQXUndoList* GetInternalUndoList() const { return FUndoList.get(); }
    TAttribute* GetLineAttributes(int Index);
    char16_t GetCharAt(int line, int index);
    std::u16string GetStringAt(int line, int index, int len, bool bTrim = false);
    int DeleteAt(int line, int index, int len);
    int GetLineLength(int Index) const;
    TMacroHolder* MacroHolder() const { return FMacroHolder.get(); }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool BinaryMode() const override { return FBinaryMode; }

    // --- background thread ----------------------------------------------------------
    // Halts (acknowledged: returns once no job pass runs) or resumes the thread; forced to
    // halt in binary mode. A resume without a live thread starts a new one. Never halt while
    // holding the buffer's lock: a job pass may be waiting for it.
    void SuspendThread(bool bSuspend);
    void StopBackgroundThread(bool bFree);
    void StopTimersAndThreads(bool bFreeThreads);
    TBackgroundThread* BkThread() const { return FBkThread.get(); }
    void Lock() { FLock.lock(); }
    void Unlock() { FLock.unlock(); }
    void SetUpdateCodeExplorer(bool Value);
    void SetUpdateSpelling(bool Value);
    void SetUpdateCodeExplorerTags(bool Value);
    void SetUpdateFolding(bool Value);
    void SetUpdateMemo(bool Value) { FUpdate = Value; }
    // One job pass of the background thread, on that thread (see BackgroundThread.h).
    void RunBackgroundJobs(TBackgroundThread& Thread);
    // Extra analysis run after the built-in jobs of every pass, on the thread; the syntax
    // subsystem's analysis plugs in here. It must return soon after Thread.ShouldYield().
    // Assign it, and the handlers the thread raises (OnSpellCheck, OnAllowSpellCheck),
    // while the thread is halted.
    std::function<void(TBackgroundThread& Thread)> BkThreadJob;

    // --- host services -----------------------------------------------------------------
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
    // Tells the host whether undo and redo are available.
    void UndoChange();
    void DebugWrite(const std::u16string& ws, bool bHeading);

    // --- caret (setters: see the caret and selection model below) --------------------------
    int CurX() const override { return FCurX; }
    int CurY() const override { return FCurY; }
    void SetCurX(int Value) override;
    void SetCurY(int Value) override;

    // --- what the buffer asks of its control -----------------------------------------------
    bool PreserveTabs() const override { return FPreserveTab; }
    std::u16string ExpandTabs(std::u16string_view s) const override;
    void SetLetRefresh(bool value) override { FLetRefresh = value; }
    void LinesChanged(bool bFirst, bool bSecond, bool bThird) override;
    void SetUpdate(bool value) override { FUpdate = value; }
    bool GetRegionNodes() const override { return FRegionNodes; }
    bool AllowNodes() const override { return FAllowNodes; }
    void CheckForNodes(int nStart) override;
    void GetUpStyle(int stopat, bool bFolding) override;
    void Refresh() override { Invalidate(); }
    bool WordWrap() const override { return FWordWrap; }
    bool ForceWrap() const override { return FForceWrap; }
    bool HardWrapAtRightMargin() const override { return FHardWrapAtRightMargin; }
    bool HexView() const override { return FHexView; }
    int TopLine() const override { return FTopLine; }
    int RealTopLine() const override { return FRealTopLine; }
    void SetRealTopLine(int line) override { FRealTopLine = line; }
    bool ColumnMode() const override { return FColumnMode; }
    int SelStartX() const override { return FSelStartX; }
    int SelStartY() const override { return FSelStartY; }
    int SelEndX() const override { return FSelEndX; }
    int SelEndY() const override { return FSelEndY; }
    int TabSize() const override { return FTabSize; }
    int CellWidth() const override { return FCellSize.W; }
    bool IsASCII() const override { return FIsASCII; }
    std::u16string FontName() const override { return FFont.family; }
    // The control is its buffer's text host: wrap, parse, load and save read its fields.
    zelvo::MemoTextHost* TextHost() override { return this; }
    int VisibleTextColumns() const override;
    void ClearUndo() override { ClearUndoList(); }

    // Forgets the values an .editorconfig file gave (not the options set from them).
    void ClearEditorConfigProperties();

    zelvo::ControlHost& Host() const { return FHost; }
    // The control the host placed this one in (the document's tab sheet); the Sender of
    // OnFocused. Set by the host; none by default.
    TObject* FParent = nullptr;

    // ===== text metrics and position mapping (view/QXMemoMetrics.cpp) =====
    // Recompute the cell and the measuring fonts from the main or the alternate font; the
    // host calls them after it assigned the fonts, and on zoom, quality, spacing, column-mode
    // and DPI changes.
    void FontChanged();
    void AltFontChanged();
    // Pixel width of the first CharX characters of a row.
    int TextLength(int ALine, int CharX, bool bPrinter, bool bDocumentMap);
    // Pixel x of three columns of one row (columns in, pixels out), measured in one analysis.
    void TextPoints(int ALine, int& x1, int& x2, int& x3, bool bDocumentMap, zelvo::Surface* Canvas = nullptr);
    // Column and line under x pixels from the row text's start and Y pixels from the first
    // visible row; ws replaces the row's text when given.
    TFullPos CharXYFromPos(int x, int Y, bool bPrinter, const std::u16string* ws = nullptr);
    int CharXFromPos(int line, int x, const std::u16string* ws = nullptr);
    // The text position (X column, Y row) under a client pixel.
    void CharXYToPos(int X, int Y, TPoint& Result, bool bClamp, bool bPrinter);
    // Client rectangle of the character cell at column, line.
    TRect CharRect(int column, int line);
    // The underline extents (x1, x2) of a row's misspelt words, from one analysis of the row.
    void SpellWordExtents(int ALine, TSpellList& List);
    // The spelling wave from x1 to x2 two pixels above the row's bottom.
    void DrawSpellWave(zelvo::Surface& Canvas, int x1, int x2, int RowBottom);
    // String index of visual column vx (tabs expanded) in a row, or in sv when given.
    int ToRealCursorPos(int line, int vx, const std::u16string* sv = nullptr);
    // How many characters of W from the zero-based offset indx fit in vx visual columns;
    // ALen bounds the string (negative: the whole string).
    int ToRealStringPos(int vx, const std::u16string& W, int indx, int ALen);
    const TCellSize& CellSize() const { return FCellSize; }

    // ===== layout and scrolling (view/QXMemoLayout.cpp) =====
    // The text area: the control less gutter, margin, ruler, map strip and visible bars; with
    // bMemoWindow False the gutter and ruler are ignored. line (a continuation row) adds the
    // wrap indent.
    TRect EditorRect(bool bMemoWindow, int line);
    // Indexes of GetVisibleCount.
    enum TVisibleCountIndex : int { vcVisiblePosCount = 0, vcVisibleRowMax = 1, vcLastVisiblePos = 2,
                                    vcLastVisibleLine = 3 };
    int GetVisibleCount(int Index);
    int VisiblePosCount() { return GetVisibleCount(vcVisiblePosCount); }
    int VisibleRowMax() { return GetVisibleCount(vcVisibleRowMax); }
    int LastVisiblePos() { return GetVisibleCount(vcLastVisiblePos); }
    int LastVisibleLine() { return GetVisibleCount(vcLastVisibleLine); }
    int GetMaxTopLine();
    int GetTopLine() const { return std::max(FTopLine, 0); }
    void SetTopLine(int Value);
    void SetTopRow(int Value);
    void ResetTopLine();
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int Value);
    void ResizeScrollBars(bool bRedraw, int AMaxLen);
    void CheckMaxLength(int Index);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    void SetAutoHideHorzScrollBar(bool Value);
    void SetAutoHideVertScrollBar(bool Value);
    // The change handlers of the bars, their mouse enter and leave, and their hide timers.
    void ScrollBarVertChange();
    void ScrollBarHorzChange();
    void ScrollBarMouseEnter(zelvo::ScrollBar& Bar);
    void ScrollBarMouseLeave(zelvo::ScrollBar& Bar);
    void ScrollVTimerOffTimer();
    void ScrollHTimerOffTimer();

    // ===== stand-ins for operations of the folding, wrap, ruler and caret code =====
    // Least forms of operations other parts of the view and the buffer own; replace them
    // with those when they arrive. Row mapping without folds in force (view/QXMemoStandIns.cpp).
    int GetLineFromRow(int row, bool bClamp);
    int GetRowFromLine(int line);
    int GetPrevVisibleLine(int from, int line);
    int GetVisibleLines(int nFrom, int nTo);
    int GetShownLineCount();
    // Pixel width of the leading white space of the row group's main row (the buffer's
    // GetMainLineIndent measures only once the control hands the buffer its text host).
    int GetMainLineIndentStandIn(int row);
    // Re-wraps the document to the window width (nothing until word wrap exists).
    virtual void RefreshWrap() {}
    // Places the ruler strip (the ruler keeps no bounds of its own yet).
    void UpdateRulerBoundsStandIn() {}
    int RulerHeight() const { return FShowRuler ? FRulerHeight : 0; }
    // Re-creates a visible caret at the current cell height.

    // ===== caret and selection model =====
    // Places the caret through the setters (FMoveCaretXY set), optionally clearing the
    // selection, and shows it: the usual way to put the caret somewhere.
    void SetTextCursor(int cx, int cy, bool bClearSelection);
    // Stores the two caret fields and nothing else.
    void SetTextCursorValues(int aCurX, int aCurY);
    // Nothing for a row past the end; through the setters with bRefresh, else stored; then
    // the selection is cleared.
    void SetCursor(int aCurX, int aCurY, bool bRefresh);
    // Anchor, moving end and the last selection update all go to the caret.
    virtual void ClearSelection(bool bRedraw);
    void UpdateSelection(bool bRedraw);
    // The moving end follows the caret (with smart highlighting of a one-row selection).
    virtual void ExpandSelection(bool bInvalidateAll, bool bSetOldCurX, bool bInvalidateOnly,
                                 bool bAllowSmartHighlight);
    void SelectAll(bool Silent);
    void SetLineSelection(int line, int ax, int ALen);
    // Selection by character offsets into the whole text; the caret stays.
    void SetSelection(int Start, int len, bool bSilent);
    // Selection by positions; the caret goes to the moving end (centred with bFind).
    void SetSelection2(int StartX, int StartY, int EndX, int EndY, bool bRedraw, bool bFind);
    int SelStart();
    void SetSelStart(int Value);
    int SelLength();
    void SetSelLength(int Value);
    int GetSelectionLength(bool bIncludeCRLF, bool bRealCRLF);
    // The selected text (rows joined by CR LF).
    std::u16string Selection();
    // Replaces the selection by Value (inserts at the caret without one); a column block
    // takes it row by row.
    void SetSelection(const std::u16string& Value);
    // The selected row ranges as "first=last" entries; returns the number of rows.
    int GetSelectionRanges(TElWideStringList& List);
    void SelectCaretLine();
    // A zero-width column block at visual column vx over rows StartLine..EndLine.
    void SetEmptyColumnBlock(int vx, int StartLine, int EndLine);
    // The visual column (TABs expanded to the tab size) of char column x on a row.
    int FromRealCursorPos(int line, int x);
    // The caret (or word) stop at or after Column on a row (the caret row when Row < 0),
    // else the row length; and the one at or before Column on the caret row, else 0.
    int NextCaretStop(int Column, bool bWordStop, int Row = -1);
    int PrevCaretStop(int Column, bool bWordStop);
    // Anchor and moving end exist apart (the stored fields, whatever the mode).
    bool SelectionExists() const { return FSelStartX != FSelEndX || FSelStartY != FSelEndY; }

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
    const std::u16string& UserDelimiters() const { return FUserDelimiters; }
    void SetUserDelimiters(std::u16string_view Value) { FUserDelimiters = std::u16string(Value); }
    const std::u16string& SelectDelimiters() const { return FSelectDelimiters; }
    void SetSelectDelimiters(std::u16string_view Value);
    const std::u16string& SelectDelimitersAlt() const { return FSelectDelimitersAlt; }
    void SetSelectDelimitersAlt(std::u16string_view Value);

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

    // ===== stand-ins for operations other areas build (replaced when they land) =====
    // Folding (visible-row stepping over hidden rows), painting requests and the caret.
    int GetVisibleLineCount(int a, int b);
    int GetNextVisibleLine(int from, int a);
    virtual void UpdateLineAndBraces(int oldline, int newline, bool bChange);
    void ShowCaret(bool bShow);
    // Line command, character-offset query and the column block's text.
    void RemoveTrailing(int line);
    void PosFromText(int TextPos, int& x, int& y);
    std::u16string GetColumnSelText();

    // ===== document text and state =====
    TAttribute* GetLineAttributesFromThread(int Index);
    void SetLineAttributes(int Index, const TAttribute* Value);
    TMacroHolder* GetMacroHolder() const { return FMacroHolder.get(); }
    void ConvertAsciiLinesToString();
    // The whole text with CR LF (MemoText) or LF (MemoTextLF) between lines; the setters
    // replace the whole buffer with the background thread halted.
    std::u16string MemoText() const;
    std::u16string MemoTextLF() const;
    void SetMemoText(std::u16string_view Value);
    void SetMemoTextLF(std::u16string_view Value);
    std::u16string StringToVisual(const std::u16string& S) const;
    // Derived from the undo list's save point: True exactly away from it.
    bool Modified();
    void SetModified(bool Value);
    bool ModifiedAndSaved() const { return FModifiedAndSaved; }
    void SetModifiedAndSaved(bool Value) { FModifiedAndSaved = Value; }
    void Saved(bool bSilent);
    void ClearAndSetModified(bool bClear, bool bOnlyIfModified);
    void ClearUndoList();
    void SetUndoSize(int Value);
    void Clear(bool bAddFirstLine, bool bInvalidate);
    // Reloads from FFilePath (or the crash-recovery copy) keeping caret, top line,
    // bookmarks and line marks where they still fit. Load errors propagate.
    void ReloadFile(bool bTempFile);
    void SetBinaryMode(bool Value);
    void CloneFromMemo(TQXCustomMemo& AMemo);
    void SetDefaultEncoding(int Value);
    int DefaultEncoding() const { return FDefaultEncoding; }
    void SetFilePath(const std::u16string& Value);
    const std::u16string& FilePath() const { return FFilePath; }
    void SetUseBOM(bool Value);
    bool UseBOM() const { return FUseBOM; }
    void SetHasLoaded(bool Value) { FHasLoaded = Value; }
    bool HasLoaded() const { return FHasLoaded; }
    bool LetRefresh() const { return FLetRefresh; }
    void SetCaseSensitive(bool Value);

    // ===== window messages, repaint requests and focus =====
    // The control's own message handlers; False for a message they leave to the default
    // handling (WndProc's dispatch).
    bool HandleControlMessage(TMessage& Message);
    void DoInvalidate();
    virtual void InvalidateLines(int ay, int by);
    void RedrawLine(int line);
    virtual void InvalidateLine(int LineNo);
    bool HasFocus() const;
    bool IsValid() const;
    zelvo::CursorShape Cursor() const { return FCursor; }
    void SetCursor(zelvo::CursorShape Value);
    bool MemoActive() const { return FMemoActive; }
    void SetMemoActive(bool Value);
    // Where the input method shows its composition: the caret in client pixels.
    TPoint ImeCompositionPos() const { return FImeCompositionPos; }
    bool HandleScrollMessage(TMessage& Message);
    // The pointer shape over a client point; the tool-tip text for a mouse position.
    zelvo::CursorShape CursorAt(int x, int y) const;
    void ShowHintAt(THintInfo& Info);

    // ===== stand-ins for what other parts of the control provide (replaced on merge) =====
    // Bracket enclosing, pasting, wrapping and folding.
    bool EncloseSelection(char16_t Key);
    void PasteFromClipboard(bool bAddLineBreak);
    void DoWrap(bool bRepaint);
    void UnWrap(bool bRepaint);
    void SetWordWrap(bool Value);
    void OpenAllFoldsSilentStub();

    // ===== inserting text and typing one char =====
    // Types C at the caret, replacing the selection; the chars put on the row (0 when the
    // char went through InsertSelection, 1 for a column block).
    int InsertChar(char16_t C);
    void OverwriteChar(char16_t C);
    void SetOverwrite(bool Value);
    bool Overwrite() const { return FOverwrite; }
    // Unicode white space; TAB counts only with bIncludeTab.
    static bool CharIsWhiteSpace(char16_t ch, bool bIncludeTab);
    // Inserts AText at the caret or over the selection (the primitive behind Enter, paste,
    // drop and most commands).
    void InsertSelection(const std::u16string& AText, bool bEnter = false, bool bSelect = false,
                         bool bInsertAtBOL = false, bool bDragDrop = false, bool bMoveCaret = false);
    // Replaces the selection by AValue (splitting rows only at CR LF): no record, no caret
    // move, no repaint; the caller (replace-all and its undo) does those.
    void InsertSelectionSilent(const std::u16string& AValue);
    void InsertText(const std::u16string& AValue, bool bInsertAtBOL = false);
    void OverwriteWithString(const std::u16string& AString);
    // Records an edit of one row: modified state, spelling and the change marks.
    virtual void ChangeLineHistory(int line);
    // Moves a row's fold data, marks and bookmark to another row (a split inside the
    // leading blanks moves them down with the text).
    void MoveLineAttributes(int from, int to);
    // The view of this control that the undo records replay through.
    zelvo::LineUndoHost* UndoView();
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
    bool JoinClosedFold(int row, int OldX, int OldY, bool fromBackspace);
    void Backspace();
    int SmartBackspaceTarget();
    void DeleteRangeOnRow(int row, int from, int to, int caretX);
    void DeleteWordLeft();
    void DeleteWordRight();
    void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent = false, bool bMultiDelete = false);
    void DeleteSelectionSilent();
    bool DeleteLine(int index);
    bool DeleteCurrentLine();
    std::u16string CutToClipboard();

    // ===== undo, redo and edit-state queries =====
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    bool CanCopy() const;
    bool CanPaste();

    // ===== stand-ins until the syntax, folding, wrap, column-block,
    // sync-edit, multi-caret, Enter and clipboard units land =====
    // Each is the least that the editing primitives need; the full versions replace them.
    virtual void ClearLineStylesFrom(int row);
    virtual void UpdateRegion(int line, bool bForce, bool bInvalidate);
    virtual void InvalidateWrap(int from, int last, bool bRepaint, bool bAllowHardWrap, bool bWrapAll = false);
    virtual void ToggleNode(int row);
    virtual void ToggleRegion(int row);
    virtual void OpenNearestNode(int row);
    virtual bool UpdateTagPosData(int Delta);
    virtual void ClipLinesAdded(int) {}
    virtual void ClipLinesRemoved(int) {}
    virtual void SetColSelText(const std::u16string& AText, bool bAllColumns, bool bUndo);
    virtual void DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace);
    virtual void SyncEditInsert(char16_t) {}
    virtual void SyncEditDelete(bool /*bBackspace*/) {}
    virtual void SyncEditDeleteSelection() {}
    virtual void MultiCaretDeleteSelection() {}
    virtual std::u16string CopyToClipboard();

    // ===== paint cycle, line drawing and segment output (view/QXMemoPaint.cpp,
    // view/QXMemoLinePaint.cpp, view/QXMemoSegments.cpp) =====
    // Draws one row for a target; state enters as the lexer state before the row and leaves as
    // the state after it. Rect and bInRect draw into a given rectangle (document-map rows).
    // Returns 1.
    int DrawLine(zelvo::Surface& Canvas, int line, TStyle& state, TDrawMode mode, const TRect& Rect = {},
                 bool bInRect = false, int WrapPart = 0);
    // The row's text split into runs at shown tabs, each run handed to the segment cutter, then
    // the line-end mark.
    void DrawTextRuns(zelvo::LineDrawState& S);
    // Draws the segment held in FBuffer/FBufferLength and advances pen x, the text rectangle's
    // left edge and the column.
    void OutputSegment(zelvo::LineDrawState& S);
    // One piece of a segment on the tabbed-text path; returns its width.
    int OutputTextRun(zelvo::LineDrawState& S, int First, int Count, bool bSelected);
    // The gutter (all of it), the left text margin, and the right-margin line from Left to Right
    // over Top..Bottom of the text image.
    void PaintGutter(zelvo::Surface* Canvas);
    void PaintLeftMargin(zelvo::Surface* Canvas);
    void DrawRightMarginLine(zelvo::Surface& Canvas, int Bottom, int Top, int Left, int Right);
    // The language-server diagnostics of a row: the list stays empty, so nothing is drawn.
    void DrawDiagnosticErrors(int line, const TRect& RowRect);
    // True when every character of Text before Position is a tab, a space or a middle dot and
    // the one at Position is not (or Position is just past Limit).
    static bool IsBlankPrefix(std::u16string_view Text, int Position, int Limit);
    // Stand-in for the caret placement of the caret code: the caret to its cell.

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
    // Leaves a temporary column mode (one switched on by Shift+Alt+arrow).
    void ReleaseTemporaryColumnMode();
    // Stand-ins for the multi-caret, block-indent, line-duplication, completion and
    // auto-close units; each does the least the key handlers need until its unit lands.
    virtual void ExitMultiEditMode();
    virtual void IndentSelectedBlock(bool bFullLines);
    virtual void UnIndentSelectedBlock(bool bFullLines);
    virtual void DuplicateCurrentLine();
    virtual bool AutoCloseBracesStub(char16_t) { return false; }
    virtual void AutoCloseAfterTypingStub(char16_t) {}
    virtual void AutoCorrectStub(char16_t) {}
    bool CompletionActiveStub() const { return false; }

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
    // The shift state of a mouse message: its key and button flags (MK_ALT included, or the
    // keyboard's Alt when the host does not report it).
    TShiftState MouseShiftState(const TMessage& Message) const;
    // The row whose gutter band, fold-node square or region square lies under a client
    // point, else -1.
    int GutterLineAt(int X, int Y);
    int NodeMarkAt(int X, int Y);
    int RegionMarkAt(int X, int Y);
    // Stand-in for the word and character queries: the position lies inside the selection
    // (both ends included).
    bool IsPosInSelection(int x, int row);
    // Stand-in for the multi-caret unit: a Ctrl+click's caret or selection becomes a cursor.
    void AddSelectionAsMultiSelectionStub();

    // ===== mouse moves, drag selection and auto-scroll =====
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // The OnTimer handler of FScrollTimer.
    void ScrollTimerTick();
    // The previous and the next word stop from the caret for the word-wise drag (column, row).
    TPoint WordStopLeft();
    TPoint WordStopRight();
    // The row whose fold mark lies under the last mouse point, or -1.
    int FoldMarkUnderMouse();
    // Sets the pointer shape for a client point (the hover and the end of a drag step).
    void UpdateMouseCursor(int X, int Y);
    // Stand-in for the view's fold hint: remembers the collapsed fold's row the hint is for
    // (-1: hidden).
    void ShowFoldHintStandIn(int row);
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
    // Width at 96 dpi, scaled to the monitor in steps of 1/15; 0 = automatic.
    void SetCaretWidth(int Value);
    int CaretWidth() const { return FCaretWidth; }
    void SetShowCursorLine(bool Value);
    void SetCursorLineColor(TColor Value);
    void SetCursorLineType(TMarginLineType Value);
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
    void SetFont(const zelvo::FontSpec& Font);
    void SetAltFont(const zelvo::FontSpec& Font);
    void SetFontHeight(int Value);
    void SetAltFontHeight(int Value);
    void SetOldFontHeight(int Value) { FOldFontHeight = Value; }
    void SetFontQuality(TFontQuality Value);
    // Zoom offset in points added to the screen fonts.
    void SetFontIncreaseValue(int Value);
    int FontIncreaseValue() const { return FFontIncreaseValue; }
    // Extra row spacing in pixels at 96 dpi.
    void SetCharSpaceEx(int Value);
    void acnToggleFont();
    // Step the font height by one pixel at 96 dpi (the decrease stops below 5 points).
    void acnIncreaseFontSize(bool bAltFont);
    void acnDecreaseFontSize(bool bAltFont);
    // Simple view properties: each stores and repaints.
    void SetColor(int Index, TColor Value); // 0 background, 1 selection text, 2 selection
    void SetRightMargin(int Value);
    void SetRightMarginColor(TColor Value);
    void SetActiveLine(int Value);
    void SetHighlightLine(bool Value) { FHighlightLine = Value; }
    void SetIndentLineWidth(int Value) { FIndentLineWidth = Value; }
    void SetThemeDark(TColor Value) { FThemeDark = Value; }
    void SetThemeFace(TColor Value) { FThemeFace = Value; }
    void SetThemeLight(TColor Value) { FThemeLight = Value; }
    // Recomputes the metrics from the font in use (the alternate one while it is switched on).
    void RecomputeFontInUse();
    // The named-weight sets of the main and the alternate font (rebuilt with the metrics).
    void RebuildFontWeights(bool bAltFont);
    TFontWeight* FontWeight(bool bAltFont) const { return bAltFont ? FFontWeightAlt.get() : FFontWeight.get(); }

    // ===== owned objects =====================================================================
    std::unique_ptr<TQXMemoStrings> FLines;
    std::unique_ptr<TQXMemoStrings> Html; // output list of the HTML and RTF export
    std::unique_ptr<TQXUndoList> FUndoList;
    std::unique_ptr<TMacroHolder> FMacroHolder;
    std::unique_ptr<TBackgroundThread> FBkThread;
    std::unique_ptr<TLSPHoverHintForm> FLSPHoverHint;
    std::unique_ptr<zelvo::ScrollBar> sbVert;
    std::unique_ptr<zelvo::ScrollBar> sbHorz;
    std::unique_ptr<zelvo::ImageSurface> FBmpOut;
    std::unique_ptr<zelvo::ImageSurface> FBmpOutTemp;
    bool FBmpOutComplete = false; // FBmpOut holds every row of a whole pass (it can be shifted)
    std::unique_ptr<zelvo::ImageSurface> FBmpDocMapOut;
    std::unique_ptr<zelvo::ImageSurface> FLineBitmap;
    std::unique_ptr<TElWideStringList> MonitorLogFileOptions;
    std::unique_ptr<TElWideStringList> FCodeExplorerTagsList;
    std::unique_ptr<TElWideStringList> FFolderList;
    std::unique_ptr<TElWideStringList> FLSPDiagnostics;
    std::unique_ptr<TElWideStringList> FHighlightExpressionList;
    std::unique_ptr<TElWideStringList> TodoList;
    std::unique_ptr<TElWideStringList> FAutoCompleteList;
    std::unique_ptr<THashedStringList> FHighlightSelections;
    std::unique_ptr<THashedStringList> FHighlightWords;
    std::unique_ptr<THashedStringList> FHighlightFinds;
    std::vector<TMultiCursorPos> FMultiCursorList;
    std::vector<TPoint> FSyncPositions; // the sync-edit position list
    std::vector<int> FWWList;
    std::vector<std::u16string> FLSPHighlightList; // language-server lists: kept empty
    std::vector<std::u16string> FMemoChanges;
    zelvo::FontSpec FFont;
    zelvo::FontSpec FAltFont;
    zelvo::FontSpec FPrintFont;
    TColor FFontColor = clBlack;
    int FFontHeight = 0; // remembered character heights of FFont and FAltFont, in pixels
    int FAltFontHeight = 0;
    TCharStyle FUrlStyle;

    // Timers, owned, created disabled.
    std::unique_ptr<zelvo::Timer> FoldNodeFadeTimer;
    std::unique_ptr<zelvo::Timer> FDocumentMapPreviewTimer;
    std::unique_ptr<zelvo::Timer> FAbbreviationHintTimer;
    std::unique_ptr<zelvo::Timer> FAutoCompletionHintTimer;
    std::unique_ptr<zelvo::Timer> FJSONTimer;
    std::unique_ptr<zelvo::Timer> FMultiCursorTimer;
    std::unique_ptr<zelvo::Timer> FScrollTimer;
    std::unique_ptr<zelvo::Timer> FColorHintTimer;
    std::unique_ptr<zelvo::Timer> FScrollVTimerOff;
    std::unique_ptr<zelvo::Timer> FScrollHTimerOff;
    std::unique_ptr<zelvo::Timer> FAutoCompleteTimer;

    // ===== document and text =====
    // The document file, the default code page, the declared code page, the mark, OEM bytes,
    // forced wrap and detection live in the zelvo::MemoTextHost base (the buffer reads them).
    std::u16string FTempFilePath, FServerPath;
    TTextCoding FTextCoding = tcAnsi;
    std::atomic<bool> FBinaryMode{false};
    bool FIsOpenedAsBinaryFile = false;
    bool FHasLoaded = false;
    bool FNewDocument = false, FNewAtStartup = false;
    bool FModified = false;
    bool FModifiedAndSaved = false;
    bool FResetUndoBuffer = false;
    bool FReadOnly = false;
    std::atomic<bool> FClosing{false};
    bool FLetRefresh = true;
    bool FSuspendPainting = false;
    bool FUpdate = false;
    int FVersion = 0;
    std::u16string FBuffer, FFindBuf; // scratch strings
    std::array<std::u16string, 9> FPaintScratch;

    // ===== caret, selection and scrolling =====
    int FCurX = 0, FCurY = 0, FOldCurX = 0, FPreviousCurY = 0, FLeftCol = 0, FLastLeftCol = 0;
    int FTopLine = 0, FRealTopLine = 0;
    int FSelStartX = 0, FSelStartY = 0, FSelEndX = 0, FSelEndY = 0;
    TPoint FSelCharPos{-1, -1};
    bool FColumnMode = false, FSelectionMode = false, FExtendedSelection = false;
    int FCaretWidth = 1;
    int FCaretScrollDistance = 10;
    int FCaretScrollVDistance = 1;
    bool FHasCaret = false, FCaretVisible = false, FletgetCaretTime = true;
    int FDoubleClickTime = 500;
    TPoint FDoubleClickStart{-1, -1}, FDoubleClickEnd{-1, -1};
    bool FDoubleClick = false;
    bool FTripleClickToSelectLine = true;
    bool FHomeKeyToLineStart = false;
    TScrollMode FScrollMode = smAuto;
    bool FKeepTrailing = false;
    bool FAllowDragText = true;
    bool FSelectionMoveCaret = false;
    int FActiveLine = -1;
    int FCurrentNavigateY = -1000, FPrevNavigateY = -1000;
    int FNavigationHistoryOffset = 0;
    int BSelLine = -1, BSelStart = -1, BSelLen = -1;
    TPosLen FLeftBrace, FRightBrace;
    TTagPosData FTagPosData;
    int FSkipLine = -1;
    bool FHasCursorMoved = true;

    // ===== typing and editing =====
    bool FAutoIndent = true;
    bool FTabAsSpaces = true, FPreserveTab = true, FWantTab = true, FOverwrite = false;
    bool FEncloseSelectionWithParenthesis = true, FEncloseSelectionWithQuotes = true;
    bool FOverwritePasteMode = false, FPasteDoNotMoveCursor = false;
    bool FProcessShortcuts = false;
    bool FCaseSensitive = false;
    std::u16string FLeftBraces, FRightBraces;
    std::u16string FCachedDelimiters, FSelectDelimiters, FSelectDelimitersAlt;
    bool FEndTagsAtCompletion = false;
    int KeyboardCodePage = -1;
    bool FMultiEditMode = false, FRecordMacro = false;
    bool FChangeHistoryUndo = false, FChangeHistoryRedo = false;
    std::u16string FSpellLanguage;

    // ===== wrap and layout =====
    // Word wrap, its margins and the tab size live in the zelvo::MemoTextHost base.
    bool FHardWrapAtRightMargin = false;
    TColor FRightMarginColor = 0xE2E2E2;
    int FGutterWidth = 32;
    int FMargin = 1;
    bool FEnableLeftMargin = true, FLineNumbers = false;
    int FLineNumberStart = 1;
    int FZoomValue = 100;
    int FCharSpaceEx = 0;
    TFontQuality FFontQuality = fqClearTypeNatural;
    bool FUseAltFont = false;
    std::u16string FListFontName = u"Tahoma";
    int FListFontSize = 10;
    TScrollStyle FScrollBars = ssBoth;
    bool FAutoHideHorzScrollBar = false, FAutoHideVertScrollBar = false;
    bool FShowDocumentMap = false;
    int FDocumentMapWidth = 180;
    TDocMapDrawType FDocMapDrawType = dmrForce;
    TColor FDocumentMapBkColor = 0xFFFFFF, FDocumentMapPageColor = 0x808080;
    int FOldDocMapLine = -1;
    bool FMemoActive = false;
    bool FLetShowDocumentMapHandle = false;
    TTabDef FTabDef;
    int FTabInt = 0;

    // ===== marks and colours =====
    TColor FBkColor = 0xFFFFFF, FSelColor = 0xFFFFFF, FSelBkColor = 0x800000;
    TColor FSelectionColor = clHighlight;
    bool FSystemSelectionColors = false, FTransparentSelection = true;
    TColor FThemeLight = 0xFFFFFF, FThemeDark = clGradientActiveCaption, FThemeFace = clBtnFace;
    TColor FLineHighlightColor = 0xF0FBFF;
    bool FHighlightLine = true, FHighlightLineBorder = true;
    TColor FLineHighlightBorderColor = clNone;
    bool FHighlightBraces = true, FHighlightBracesWhenInside = true, FHighlightWordInsideMethod = true;
    bool FAlternateLineBackgroundColor = true;
    bool FShowTabs = false, FShowCRLF = false, FShowIndentLinesDotted = true;
    int FIndentLineWidth = 1, FIndentGuideWidth = 1;
    bool FHighlightCurrentNode = false, FHighlightCurrentNodeAll = true;
    int FHighlightCurrentNodeMin = 3;
    bool FShowIndentLineOnActiveNode = false, FBlockShow = true;
    TColor FBlockLineColor = 0x808080, FNodeColor = 0xF0A080, FRgnColor = 0x808080,
           FSyncEditBkColor = 0xFFFCE0;
    TColor FTagHighlightColor = RGBColor(0, 200, 255);
    TColorPair FHighlightFindColor{RGBColor(255, 120, 0), 0xFFFFFF};
    TColorPair FHighlightSelectionColor{RGBColor(80, 180, 80), 0xFFFFFF};
    TColorPair FHighlightWordsColor{0x0000FF, 0x00FFFF};
    TColorPair FAutoHighlightWordsColor{0x008000, 0xFFFFFF};
    TColor FErrorLineColor = RGBColor(220, 80, 120), FWarningLineColor = RGBColor(250, 180, 80);
    TColor FInformationLineColor = RGBColor(80, 120, 250), FHintLineColor = RGBColor(80, 250, 120);
    TColor FSpellLineColor = 0x0000FF;
    int FSpellLineWidth = 1;
    TColor FHexGutterColor = 0xFFFFFF, FHexGutterTextColor = 0x800000, FHexAnsiColor = 0x808080,
           FHexGutterCurrentLineColor = 0x808080;
    bool FHexView = false, FUrlAware = false, FAllowURLClick = false, FHighlightColorValues = true;
    TSmartHighlightOptions FSmartHighlightOptions;
    TColor FGutterColor = clBtnFace, FGutterColorTo = 0xFFFFFF, FGutterTextColor = clBlack;

    // ===== folding =====
    bool FAllowNodes = false, FRegionNodes = true, FAlwaysShowFoldNodes = true, FFoldNodesVisible = true;
    bool FAllowFoldHint = true, FFoldComments = false, FHighlightFoldBlock = true;
    int FFoldHighlightCurrent = -1, FFoldHighlightMatching = -1;
    int FCurFoldStart = -1, FCurFoldEnd = -1, FOldFoldLine = -1;
    bool FIgnoreSmallFolds = false;
    int FIgnoreSmallFoldsNr = 5;
    bool FOnlyDisplayNamedFolds = false, FOpenAndFoldAll = false, FOpenAndFoldNested = false;
    int NodeIndex = 2;
    std::array<int, 21> FTaglines{};
    std::array<bool, 10> FBookmarkList{};
    bool FBookmarksModified = true;

    // ===== hints and completion =====
    int FAutoHintParameterDelay = 2500;
    TAutoHintParameters FAutoHintParameters = hpAuto;
    bool FEnableColorHint = false, FEnableCodeHint = false, FEnableImageHint = false,
         FEnableParamHint = false;
    bool FShowCodeHintBelow = false, FShowParamHintBelow = false;
    bool FAutoCompleteDot = false, FAutoCompleteIncludeEmmet = false;
    int FHintLeft = -1;
    bool FHintShowing = false, FShowMiniToolbar = false;
    int FAutoCompletionHeight = 0;
    bool FXML = false;

    // ===== background work =====
    std::atomic<bool> FHaltBkThread{true};
    std::atomic<bool> FUpdateCodeExplorer{true};
    std::atomic<bool> FUpdateSpelling{false};
    std::atomic<bool> FUpdateCodeExplorerTags{false};
    std::atomic<bool> FUpdateFolding{false};
    std::atomic<bool> FDoThreadInvalidate{false};
    std::recursive_mutex FLock;

    // ===== EditorConfig values =====
    std::u16string FEdCfg_IndentStyle, FEdCfg_Charset, FEdCfg_TrimTrailingWhitespace,
        FEdCfg_InsertFinalNewline;
    int FEdCfg_IndentSize = -1, FEdCfg_TabWidth = -1;

    // ===== caret and selection model: fields =====
    int FPrevSelX = 0, FPrevSelY = 0;
    bool FColumnModeRelease = false;
    bool FNotepadCursor = false;
    std::u16string FAutoHighlightWordString;
    // Transient flags the caret setters read.
    bool FMoveCaretXY = false, FDoNotScroll = false, FFindScroll = false, FSelectionDrag = false;
    bool FKeyUp = false, FKeyDown = false;
    int InvalidateCounter = 0;
    bool UpdateInvalidate = false, FUpdateDocumentMapInvalidate = false;
    bool FCanUpdatePreviewFile = false, FUpdatePreviewFile = false;
    TOffsetScrollMode FOffsetScrollMode = osmNone;
    std::u16string FCaretStopBuffer; // the row a caret-stop query analyses
    std::u16string FUserDelimiters;

    // ===== caret movement and scrolling: fields =====
    bool FBackSpace = false;
    bool FReplaceAll = false;
    bool FDocumentMapScroll = false;

    // ===== stand-in fields for other areas (replaced when they land) =====
    bool FSyncEdit = false;
    bool FHighlightHTMLTags = false, FHighlightXMLTags = false;
    std::u16string FStyleSymbols; // the current syntax's symbol string (FStyles.FSymbols)

    // ===== document text and state: fields =====
    bool FHasAnnotationPanel = false;

    // ===== window messages and focus: fields =====
    bool FDocumentMapHandleVisible = false;
    bool FLeftButtonDown = false;
    bool FCompletionPopupShowing = false; // a completion popup for a dot is open
    zelvo::CursorShape FCursor = zelvo::CursorShape::IBeam;
    zelvo::CursorShape FOldCursor = zelvo::CursorShape::IBeam;
    TPoint FLastHintPos{-1, -1};
    TPoint FRememberedCaretPos{-1, -1}; // where the caret was last placed; $FFFF forces a move
    TPoint FImeCompositionPos{0, 0};

    // ===== events =====
    TNotifyEvent OnChange, OnCursorChange, OnStatusChange;
    TMemoSelectionChangeEvent OnSelectionChange;
    TUndoChangeEvent OnUndoChange;
    TMemoColumnModeChange OnColumnModeChange;
    TAllowEvent OnOverwriteToggle;
    TMemoHexEditEvent OnHexEditChange;
    TMemoFocusedEvent OnFocused;
    TMemoMonitorLogFileEvent OnFollowTail;
    TGetMonitorLogFileOptionsEvent OnGetFollowTailOptions;
    TMemoBackupErrorEvent OnBackupError;
    TMemoScrollEvent OnVScrollChange, OnHScrollChange;
    TMemoMouseWheelDownEvent OnMouseWheelDown;
    TMemoMouseWheelUpEvent OnMouseWheelUp;
    TMemoClickEvent OnMemoClickEvent;
    TURLClick OnURLClick;
    TMemoDebugWrite OnDebugWrite;
    TMemoUpdateCodeExplorerTagsListEvent OnUpdateCodeExplorerTagsList;
    TMemoUpdateTodoListEvent OnUpdateTodoList;
    TMemoCodeExplorerUpdateEvent OnCodeExplorerUpdate;
    TMemoAnnotationPanelClickEvent OnAnnotationClickEvent;
    TReadLanguageSettingEvent OnMemoReadLanguageValue;
    TReadBooleanSettingEvent OnMemoReadBooleanSetting;
    TWriteBooleanSettingEvent OnMemoWriteBooleanSetting;
    TMemoClipEvent OnClipboard;
    TGetImageListEvent OnGetToolbarImages, OnGetAutoCompleteImages, OnGetNodeImages;
    TMemoGetAutoCompletionHeight OnGetAutoCompletionHeight;
    TMemoSaveAutoCompletionHeight OnSaveAutoCompletionHeight;
    TMemoGetHTMLColor OnGetHTMLColor;
    TShowColorDialogEvent OnShowColorDialog;
    TMemoSpellCheckEvent OnSpellCheck;
    TMemoAllowSpellCheckEvent OnAllowSpellCheck;
    TRegExSubjectEvent OnRegExSubject, OnRegExSubjectThread;
    TRegExMatchEvent OnRegExMatch, OnRegExMatchThread;
    TRegExMatchNextEvent OnRegExMatchNext, OnRegExMatchNextThread;
    TMemoHintEvent OnHintForWord, OnHintForToken;
    TOnHoverRequest OnHoverRequest;
    TMemoExpandAbbreviationEvent OnExpandAbbreviation;
    TExpandAbbreviationAtCursorEvent OnExpandAbbreviationAtCursor;
    TNotifyEvent OnStartAutoCompletion;
    TMemoBeforeCompleteEvent OnBeforeAutoCompletion;
    TMemoGetCompletionListEvent OnGetAutoCompletionList;
    TMemoClassCompletionEntryEvent OnClassCompletionEntry;
    TMemoInsertCompletionEntryEvent OnAutoCompletion, OnInsertAutoCompletionEntry;
    TMemoInsertCompletionEntryEvent OnInsertTagCompletionEntry, OnInsertTagKeyCompletionEntry,
        OnInsertStopTagCompletionEntry;
    TMemoGetTagCompletionListEvent OnGetTagCompletionList, OnGetTagKeyCompletionList,
        OnGetStopTagCompletionList;
    TNotifyEvent OnCanceltAutoCompletion;
    TMemoWordEvent OnWordComplete;
    TMemoShowParameterHintEvent OnShowParameterHint;
    TMemoGetParameterHintEvent OnGetParameterHint;
    TMemoAutoMacroEvent OnAutoMacroExecute;
    TMemoSortCompletionListEvent OnSortAutoCompletionList;
    TMemoChangeEvent OnMemoChange;
    TMemoCompletionLSPEvent OnMemoCompletionLSP;
    TMemoCompletionResolveLSPEvent OnMemoCompletionResolveLSP;
    TMemoSignatureHintLSPEvent OnLSPSignatureHint;
    TLSPHoverLinkActionEvent OnMemoLSPHoverLinkAction;
    TMemoDiffUpdateEvent OnTextDiffUpdate;
    TMemoGotoDeclarationLSPEvent OnGotoDeclarationLSP;
    TNotifyEvent OnFind, OnReplace;
    TMemoIncrementalChange OnIncrementalChange;
    TGutterClickEvent OnGutterClick, OnGutterRightClick;
    TMemoGetKeyboardCodePage OnGetKeyboardCodePage;
    TLogOutputEvent OnLogOutputEvent;
    TMemoProgressEvent OnMemoWorkProgress;
    // Platform input events, published unchanged.
    TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDock, OnEndDrag;
    TStartDragEvent OnStartDock, OnStartDrag;

    // ===== text metrics and position mapping: fields =====
    TCellSize FCellSize;                 // 0 x 0 until a font was measured
    bool FDisableBoldItalic = false;     // bold would change the advance: paint without it
    bool FInternalFontLeading = false;
    int FDocMapTabInt = 0;               // tab width of rows drawn in the document map
    int FTextLead = 0;                   // vertical text offset inside a row taller by FCharSpaceEx
    int FFontIncreaseValue = 0;          // zoom offset in points for the screen fonts
    bool FUseRTL = false;                // right-to-left reading order
    bool FShowSpaces = false;
    zelvo::FontSpec FCanvasFont;         // the font the control's own canvas paints with
    zelvo::Surface* FPrinterCanvas = nullptr; // set while printing
    int FCurrentDPI = 96;                // the monitor's pixels per inch
    std::u16string FMeasureBuffer;       // scratch row text of the measuring operations

    // ===== layout and scrolling: fields =====
    int FPrevTopLine = 0;                // vertical bar position before the current scroll
    TAttribute* FTopLineObject = nullptr; // attribute of the top row
    bool FUpdateDraw = false;            // a scroll is being drawn (the painter clears it)
    int FLineWrapIndent = 0;             // indent of the continuation row asked about last
    DocumentMapRecord FDocumentMapInfo;
    int FMaxTextWidth = 0;               // widest painted text, scrolled-off part included
    bool FGreedyVerticalScroll = false;  // the last row may be scrolled to the top
    bool FCanShowVScrollbar = false;
    bool FDocumentmapHideScrollbar = false;
    bool FNoResize = false;
    bool FSizeMove = false;              // a window move/size loop is running
    bool FRepositionCaret = false;
    TRect FLastSize;                     // client rectangle at the last re-wrap
    TRect FGutterBounds;                 // where the gutter strip stands
    // The host's main window state; without an answer it is taken as normal.
    std::function<TMainFormState()> OnGetMainFormState;
    zelvo::HexViewLayout* FHexViewer = nullptr; // the hex view, when it exists

    // ===== stand-ins: ruler fields =====
    bool FShowRuler = false;
    int FRulerHeight = 14;

    // ===== inserting, typing and deleting =====
    bool FUpdateSyntax = false;
    char16_t FStringSymbol = 0; // the loaded syntax's string delimiter; 0 = none
    int FStyleInvalidFrom = 0x7FFFFFFF; // stand-in: first row whose cached lexer state is stale
    bool FSmartBackspace = true, FHideCaret = false;
    bool FSetDropUndo = false, FNoUpdate = false, FCopyLineToClipboard = true;
    std::shared_ptr<zelvo::LineUndoHost> FUndoView; // made by the constructor (UndoView)
    // The clipboard the cut and copy commands use (not owned); none: nothing is copied.
    zelvo::EditorClipboard* FClipboard = nullptr;
    // Stand-in for the plain message box the undo list shows on a failed step.
    std::function<void(const std::u16string&)> ShowMessageStub;

    // ===== paint cycle, line drawing and segment output: fields =====
    int FKeyScroll = 0;                  // passes that scrolled while a key was held (0..2)
    bool FKeyIsDown = false;             // a key is held (set by the key handling)
    TColor FHighlightMatchingWordColor = clNone; // recomputed by every paint pass
    std::u16string FtmpNoStart, FtmpNo, FtmpNoHex, FTempdelimiters; // tokenizer character sets
    bool FCanSaveFileInfo = false, FUpdateDocumentMap = false;
    bool UpdateMemo = false;
    bool FCtl3D = false;                 // the control draws a sunken frame
    int FOffset = 0;
    std::u16string FS, FST, FWT;         // the row's visual text and its run buffers (only grow)
    int FBufferLength = 0;               // length of the current segment in FBuffer
    std::u16string FSymbolBuffer;
    TColor FCtrlColor = 0x808080, FCtrlColorBk = clNone; // marks of spaces, tabs and line ends
    bool FCtrlColorFollowSyntax = false; // marks take the colours of their segment
    bool FShowControlCharactersInSelection = false;

    // ===== keyboard input and key commands: fields =====
    std::u16string FAltCode; // number-pad digits typed while only Alt is held
    bool FLetShowAutoCompletion = true;
    // Backspace and Delete with a selection delete it (the editor control's default).
    bool FDelErase = true;
    // A find-and-replace highlight that the next key command removes.
    bool FFindReplaceHighlight = false;

    // ===== Enter, auto-indent and the Tab key: fields =====
    bool FSmartTab = false;        // Tab types spaces up to the next word start of the row above
    bool FShowIndentLines = false; // indent guides shown (Enter then re-reads the folds)

    // ===== mouse input: fields =====
    int FX = 0, FY = 0;                    // the last mouse point the control acted on
    bool FGutterSelection = false;         // the drag selects whole rows
    std::uint32_t FLastDblClick = 0;       // tick count of the last double click
    int FDoubleX = -1, FDoubleY = -1;      // its client point
    bool FFileDrag = false, FDocumentHandleDrag = false, FPanning = false;
    int FTimerInterval = 50;               // the auto-scroll timer's last interval
    bool FAllowMultiEditMode = false;
    // A press on the selection waits for the drag threshold: a move past it starts a text
    // drag, a release places the caret.
    bool FDragPending = false;
    int FFoldHintRow = -1;                 // stand-in: the row the fold hint shows for

    // ===== caret, cursor line and line panel: fields =====
    int FCaretX = 0xFFFF, FCaretY = 0xFFFF; // client position of the caret last set
    bool FMultiCursorSolid = false;
    // The one-pixel vertical line through the caret column.
    struct TCursorLineShape {
        TRect Bounds;
        bool Visible = false;
        TColor Color = 0x808080;
        bool Dotted = false;
    } FCursorLine;
    bool FShowCursorLine = false;
    TColor FCursorLineColor = 0x808080;
    TMarginLineType FCursorLineType = mSolid;
    struct TLinePanelShape {
        TRect Bounds{0, 0, 100, 26};
        bool Visible = false;
        std::u16string Caption;
    } FLinePanel;
    std::u16string FLinePanelString = u"Line: ";

    // ===== fonts, named weights and zoom: fields =====
    std::unique_ptr<TFontWeight> FFontWeight, FFontWeightAlt;
    int FOldFontHeight = 0, FOldAltFontHeight = 0;
    int FCharSpaceExTemp = 0; // the row spacing as configured, at 96 dpi

protected:
    // The buffer's change event.
    void OnLinesChanged(TObject* Sender);
    void OnBkThreadTerminate(TBackgroundThread* Sender);
    void OnJSONTimer();
    std::unique_ptr<TBackgroundThread> NewBkThread();
    std::unique_ptr<zelvo::Timer> NewTimer(int Interval, std::function<void()> Handler = {});
    bool IsDestroying() const { return FClosing; }

    zelvo::ControlHost& FHost;

private:
    void SetFieldDefaults();
    void SpellCheckRows(TBackgroundThread& Thread);
    void DispatchKey(TMessage& Message);
    void DispatchMouse(TMessage& Message);

    // ===== text metrics and position mapping: helpers =====
    // Cell, tab width and measuring fonts from one font (the main or the alternate one).
    void ComputeCell(zelvo::FontSpec& Font, int Height96, bool bAltFont);
    // The row's text as it is displayed and measured (control characters as symbols).
    // Filled into FMeasureBuffer, which the next measuring call reuses.
    std::u16string& DisplayText(int line);
    void SubstituteForDisplay(std::u16string& s);
    zelvo::RunOptions ScreenRunOptions() const;
    // Re-applies the main font when no cell was measured yet; False when there is still none.
    bool EnsureCell();
    int ScratchCapacity() const { return FForcewrapLength + 100; }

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
    void AttachScrollBarHandlers();
    void AttachMouseHandlers(zelvo::ScrollBar& Bar, bool bAttach);
    TMainFormState MainFormState() const { return OnGetMainFormState ? OnGetMainFormState() : mfsNormal; }
    int ClientWidth() const { return FHost.BoundsRect().Width(); }
    int ClientHeight() const { return FHost.BoundsRect().Height(); }
};

class TQXMemo : public TQXCustomMemo, public zelvo::CodePageUndoHost {
public:
    explicit TQXMemo(zelvo::ControlHost& host);
    ~TQXMemo() override;

    // Sets the process-wide data folder, then creates the control: the host's way.
    static std::unique_ptr<TQXMemo> CreateAndSetDataFolder(zelvo::ControlHost& host,
                                                           std::u16string_view szDataFolder);

    void RefreshNodes() override;
    // From the background thread: runs Method on the UI thread while the thread is working,
    // returns when it has run; does nothing while the thread is halted or gone.
    bool Synchronize(std::function<void()> Method);
    void ResizeEditor() override;
    void SetBkColor(TColor Value);

    // The main font as the control uses it, with its colour.
    void BufferChanged(TObject* Sender);
    void GutterClick(TObject* Sender, int LineNo);

    std::unique_ptr<zelvo::Timer> FClipboardCaptureTimer;
    std::unique_ptr<TElWideStringList> FCEList1, FCEList2, FCEFavoriteList;
    bool FMonitorLogFileFollowTail = true, FMonitorLogFileMode = false;
    bool FTabShouldExpandAbbreviations = true, FSpaceShouldExpandAbbreviations = false;
    bool FUpdateAnnotationBar = false;
    bool FHaveSelNodes = false;
    int FMaxBackupFiles = 3;
    bool FHomeEndKeysIgnoreSoftBreaks = false, FInitClipboardCapture = false;
    int FCodeExplorerView = -1;
    int FLocalRemoteID = 0;
    bool FNumEveryLine = false;
    TColor FBookmarkColor = RGBColor(200, 220, 255), FLineChangedSavedColor = 0x00FF00,
           FLineChangedColor = 0x00FFFF;
    int FClipStartLine = -1, FClipEndLine = -1, FClipTabIndex = -1;
    int FInBrackets = -1;
    bool FInComment = false, FAddToMRU = true;
    int FTabCharsReplaced = 0, FTabCharsChangedLines = 0;
    bool FAllwaysCloseNestedNodes = false, FShowLineChanges = true;
    bool FSaveTabsAsSpaces = false, FSaveWithoutTrailingBlankLines = false, FSaveAndRemoveCharacters = false;
    std::u16string FRemoveCharsString;
    int FTextModeEncoding = 0;
    bool FTextModeEncodingBOM = false;
    double FTextModeFileTimeStamp = 0;
    bool FTextModeWordWrap = false;
    TRect FClientRectNoWrap; // the client rectangle remembered while word wrap is off

    // ===== caret and selection model =====
    // Puts anchor and moving end in text order and the caret on the moving end.
    void OrderSelection();

    // ===== document text and state (TQXMemo) =====
    void UpdateForCodePage(int cp);
    void InvalidateSearchDone(int x, int y, int sx, int sy, int ex, int ey);
    void ClearUndoRedoAndLineHistory();
    double FileTimeStamp() const;
    void SetFileTimeStamp(double Value);
    double TempFileTimeStamp() const;
    void SetTempFileTimeStamp(double Value);
    std::u16string FSyntaxType = u"Text"; // the highlighter in use: "Text", "Terminal" for OEM text
    // What a code-page record replays.
    int DocumentCodePage() const override;
    void SetDocumentCodePage(int cp) override;
    bool DocumentUseBOM() const override;
    void SetDocumentUseBOM(bool Value) override;
    bool DocumentIsASCII() const override { return FIsASCII; }
    // The OEM flag with the matching kind: OEM text shows as "Terminal", other plain text as "Text".
    void SetDocumentIsASCII(bool Value) override;
    void MarkDocumentModified() override;
    void ConvertDocumentToCodePage(int cp) override { UpdateForCodePage(cp); }
    void DocumentRowsChanged() override { LinesChanged(true, false, true); }

    // ===== window messages and focus (TQXMemo) =====
    void EnterSizeMove();
    void ExitSizeMove();
    void UpdateDPI(int newDPI, int oldDPI);
    void ResetButtons() { FLeftButtonDown = false; }
    void MsgKeyDown(std::uint16_t& Key, TShiftState Shift);
    void MsgKeyPress(char16_t& Key);
    void MsgKeyUp(std::uint16_t& Key, TShiftState Shift);
    bool FCreating = false;

    // ===== keyboard input: abbreviations and clips (TQXMemo) =====
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;
    // The abbreviation left of the caret may be expanded here (white space before the caret
    // ends it; after the caret only white space or nothing may follow).
    bool CanExpandAbbreviationHere();
    bool FAbbreviationExpanded = false;
    int FClipTabs = 0;
};

// ===== text metrics: shared helper =====
// Number x Numerator / Denominator rounded to the nearest integer (0 for a zero denominator):
// DPI scaling and point-to-pixel conversions.
int MulDivRound(int Number, int Numerator, int Denominator);

// --- helpers the editor's units share -----------------------------------------------------
// Orders two positions so that the start comes first (by line, then column); with bColumn
// the columns are also ordered, which makes the two the corners of a column block.
void OrderPoints(int& X1, int& Y1, int& X2, int& Y2, bool bColumn);
void SwapInt(int& A, int& B);
// Edges included.
bool PointInRectIncl(const TPoint& P, const TRect& R);
// S without leading spaces and no-break spaces, and TABs too with bTabs.
std::u16string TrimLeftBlanks(const std::u16string& S, bool bTabs);
// S without trailing spaces and no-break spaces (TABs stay).
std::u16string TrimRightBlanks(const std::u16string& S);
// S in a code page's bytes; empty for an empty string.
std::string WideToAnsiCP(const std::u16string& S, int CodePage);
// Bytes of a code page as text; False for empty input (see CodePageToWide).
bool AnsiToWideCP(const std::string& Bytes, int CodePage, std::u16string& Result);
