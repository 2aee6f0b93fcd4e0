#pragma once
// The editor control: TQXCustomMemo holds the text buffer, the caret and selection state,
// the events to its host and the background-thread control; TQXMemo is the concrete
// control the host creates. The control has no toolkit in it: it receives TMessage values
// (EditorMessages.h), paints on a Surface, and reaches timers, scroll bars, the caret and
// the pointer through its ControlHost. Its member functions are spread over several files:
//   QXMemoCreate.cpp  construction, defaults, destruction, row accessors, unit helpers
//   QXMemoEvents.cpp  events and host services, buffer services, messages, least painting
//   QXMemoThread.cpp  background-thread control, job requests and the editor's lock
#include "editor/BackgroundThread.h"
#include "editor/EditorMessages.h"
#include "editor/MemoEvents.h"
#include "platform/ControlHost.h"
#include "platform/SurfaceTypes.h"
#include "textbuf/MemoServices.h"
#include "textbuf/MultiCursorPos.h"

#include <array>
#include <atomic>
#include <cstdint>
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
} // namespace zelvo

enum TOffsetScrollMode : std::uint8_t { osmNone, osmAllow, osmNotAllow };
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollMode : std::uint8_t { smAuto, smStrict };
// The document's text kind; the other kinds come with the loading and saving code.
enum TTextCoding : std::uint8_t { tcAnsi };
enum TAutoHintParameters : std::uint8_t { hpNone, hpAuto };
enum TDocMapDrawType : std::uint8_t { dmrNone, dmrAllow, dmrRepaint, dmrUpdate, dmrForce };
enum TFontQuality : std::uint8_t { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType,
                                   fqClearTypeNatural };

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
    bool WholeWords = true;
};

// The complex-script tab definition the painter uses: stops every FTabInt pixels.
struct TTabDef {
    int cTabStops = 1;
    int iScale = 4;
    int iTabOrigin = 0;
};

class TQXCustomMemo : public TObject, public zelvo::MemoServices {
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
    // The least painting: background, gutter band and the visible rows' text.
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

    // --- buffer and undo (columns of the row accessors are 1-based) ----------------------------------------------------------------
    TQXMemoStrings* GetInternalLines() const { return FLines.get(); }
    TQXMemoStrings* Lines() const { return FLines.get(); }
    TQXUndoList* GetInternalUndoList() const { return FUndoList.get(); }
    TAttribute* GetLineAttributes(int Index);
    char16_t GetCharAt(int line, int index);
    std::u16string GetStringAt(int line, int index, int len, bool bTrim = false);
    int DeleteAt(int line, int index, int len);
    int GetLineLength(int Index) const;
    TMacroHolder* MacroHolder() const { return FMacroHolder.get(); }

    bool Modified() const { return FModified; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool BinaryMode() const override { return FBinaryMode; }

    // --- background thread ----------------------------------------------------------
    // Halts (acknowledged: returns once no job pass runs) or resumes the thread; forced to
    // halt in binary mode. A resume without a live thread starts a new one.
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
    // Asks the host through OnAllowSpellCheck; False without a handler. Any thread.
    bool AllowSpellCheck();
    // Asks the host whether aWord is misspelt; on the background thread.
    bool SpellCheckWord(const std::u16string& aWord, TElWideStringList* aList);
    // Tells the host whether undo and redo are available.
    void UndoChange();
    void DebugWrite(const std::u16string& ws, bool bHeading);

    // --- caret (the least: clamped and announced) ----------------------------------------
    int CurX() const override { return FCurX; }
    int CurY() const override { return FCurY; }
    void SetCurX(int x) override;
    void SetCurY(int y) override;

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

    // Forgets the values an .editorconfig file gave (not the options set from them).
    void ClearEditorConfigProperties();

    zelvo::ControlHost& Host() const { return FHost; }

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
    bool SelectionEmpty() const { return FSelStartX == FSelEndX && FSelStartY == FSelEndY; }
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

    // ===== stand-ins until the caret, view, syntax and command units land =====
    // Each is the least that the editing primitives need; the full versions replace them.
    virtual void SetTextCursor(int cx, int cy, bool bClearSelection);
    virtual void MakeCaret();
    virtual void ClearSelection(bool bRepaint);
    virtual void ClearLineStylesFrom(int row);
    virtual void UpdateRegion(int line, bool bForce, bool bInvalidate);
    virtual void InvalidateWrap(int from, int last, bool bRepaint, bool bAllowHardWrap, bool bWrapAll = false);
    virtual void InvalidateLine(int row);
    virtual void InvalidateLines(int from, int last);
    virtual void ToggleNode(int row);
    virtual void ToggleRegion(int row);
    virtual void OpenNearestNode(int row);
    virtual int GetNextVisibleLine(int from, int a);
    virtual void GetWrappedPos(int& cx, int& cy);
    virtual void GetUnwrappedPos(int& cx, int& cy);
    virtual void CheckMaxLength(int row);
    virtual bool UpdateTagPosData(int Delta);
    virtual void ResizeScrollBars() {}
    virtual void ClipLinesAdded(int) {}
    virtual void ClipLinesRemoved(int) {}
    virtual void SetColSelText(const std::u16string& AText, bool bAllColumns, bool bUndo);
    virtual void DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace);
    virtual void SyncEditInsert(char16_t) {}
    virtual void SyncEditDelete(bool /*bBackspace*/) {}
    virtual void SyncEditDeleteSelection() {}
    virtual void MultiCaretDeleteSelection() {}
    virtual void EnterPress();
    virtual void InsertLine(int row, const std::u16string& text);
    virtual void MoveCursor(int dx, int dy);
    virtual int NextCaretStop(int row, int x);
    virtual std::u16string CopyToClipboard();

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
    int FFontHeight = 0;    // remembered character heights of FFont and FAltFont, in pixels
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
    std::u16string FFilePath, FTempFilePath, FServerPath;
    int FDefaultEncoding = 0;
    int FCodePageXML = -1;
    TTextCoding FTextCoding = tcAnsi;
    bool FUseBOM = false;
    std::atomic<bool> FBinaryMode{false};
    bool FIsASCII = false;
    bool FIsOpenedAsBinaryFile = false;
    bool FHasLoaded = false;
    bool FNewDocument = false, FNewAtStartup = false;
    bool FModified = false;
    bool FModifiedAndSaved = false;
    bool FResetUndoBuffer = false;
    bool FReadOnly = false;
    int FForcewrapLength = 4096;
    bool FForceWrap = false;
    int FMaxLength = 0;
    bool FDetectAll = false, FDetectUTF8 = false, FHandleCSV = false;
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
    int FTabSize = 4;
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
    bool FWordWrap = false, FWrapAtRightMargin = false, FHardWrapAtRightMargin = false;
    bool FWrapAtComplexBreakpoints = false, FWrapAtColumn = false;
    int FWrapAtColumnValue = 80;
    bool FWrapAtAbsoluteMargin = false, FIndentWrappedLines = true;
    int FRightMargin = 80;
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
    TColor FBlockLineColor = 0x808080, FNodeColor = 0xF0A080, FRgnColor = 0x808080, FSyncEditBkColor = 0xFFFCE0;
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
    bool FEnableColorHint = false, FEnableCodeHint = false, FEnableImageHint = false, FEnableParamHint = false;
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
    std::u16string FEdCfg_IndentStyle, FEdCfg_EndOfLine, FEdCfg_Charset, FEdCfg_TrimTrailingWhitespace,
        FEdCfg_InsertFinalNewline;
    int FEdCfg_IndentSize = -1, FEdCfg_TabWidth = -1;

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
    TMemoGetTagCompletionListEvent OnGetTagCompletionList, OnGetTagKeyCompletionList, OnGetStopTagCompletionList;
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

    // ===== inserting, typing and deleting =====
    bool FSyncEdit = false, FNotepadCursor = false, FReplaceAll = false;
    TOffsetScrollMode FOffsetScrollMode = osmNone;
    bool FRepositionCaret = false, FUpdateSyntax = false, FSelectionDrag = false;
    int InvalidateCounter = 0;
    bool UpdateInvalidate = false;
    char16_t FStringSymbol = 0; // the loaded syntax's string delimiter; 0 = none
    int FStyleInvalidFrom = 0x7FFFFFFF; // stand-in: first row whose cached lexer state is stale
    bool FSmartBackspace = true, FBackSpace = false, FHideCaret = false, FMoveCaretXY = false;
    bool FSetDropUndo = false, FNoUpdate = false, FCopyLineToClipboard = true;
    std::shared_ptr<zelvo::LineUndoHost> FUndoView; // made on first use (UndoView)
    // The clipboard the cut and copy commands use (not owned); none: nothing is copied.
    zelvo::EditorClipboard* FClipboard = nullptr;
    // Stand-in for the plain message box the undo list shows on a failed step.
    std::function<void(const std::u16string&)> ShowMessageStub;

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
};

class TQXMemo : public TQXCustomMemo {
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
    int FCurrentDPI = 96;
    bool FMonitorLogFileFollowTail = true, FMonitorLogFileMode = false;
    bool FTabShouldExpandAbbreviations = true, FSpaceShouldExpandAbbreviations = false;
    bool FUpdateAnnotationBar = false;
    bool FHaveSelNodes = false;
    int FMaxBackupFiles = 3;
    bool FHomeEndKeysIgnoreSoftBreaks = false, FInitClipboardCapture = false;
    int FCodeExplorerView = -1;
    int FLocalRemoteID = 0;
    bool FDelErase = true, FSizeMove = false, FNumEveryLine = false;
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
};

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
