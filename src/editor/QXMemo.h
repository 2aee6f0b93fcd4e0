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
#include "textbuf/CodePageUndoHost.h"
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
class Surface;
class ImageSurface;
} // namespace zelvo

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
    void InvalidateLine(int LineNo);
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
    virtual void KeyPress(char16_t& Key);
    bool EncloseSelection(char16_t Key);
    void InsertText(const std::u16string& AValue, bool bInsertAtBOL);
    void SetSelection(const std::u16string& Value);
    void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete);
    bool SelAvail() const;
    void ClearSelection(bool bRedraw);
    void SelectAll();
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int Value);
    void SetSelLength(int Value);
    TPoint PosFromText(int Offset) const;
    int TextFromPos(int x, int y) const;
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard(bool bAddLineBreak);
    void Undo();
    void DoWrap(bool bRepaint);
    void UnWrap(bool bRepaint);
    void SetWordWrap(bool Value);
    void ResizeScrollBars(int a, int b);
    void SetTopLine(int Value);
    void ClearLineStylesFrom(int Row);
    void LoadFromFileStub(const std::u16string& FileName);
    void OpenAllFoldsSilentStub();
    void ConvertAnsiLinesToAnsiStub(int cp);
    void ConvertStringLinesToAsciiStub(int cp);
    void ConvertAsciiLinesToStringStub();
    void ConvertStringLinesToAnsiStub(int cp);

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

    // ===== document text and state: fields =====
    bool FHasAnnotationPanel = false;

    // ===== window messages and focus: fields =====
    bool FRepositionCaret = false;
    bool FLetShowDocumentMapHandle = false;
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
