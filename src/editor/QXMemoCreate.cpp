// Construction, field defaults, destruction and the small row accessors of the editor.
#include "editor/QXMemo.h"
#include <utility>

#include "editor/AutoCorrect.h"
#include "lsp/LSPHint.h"
#include "editor/Macro.h"
#include "editor/QXMemoUndoView.h"
#include "platform/Surface.h"
#include "search/QFind.h"
#include "syntax/RegEx16.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/HashedStringList.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "view/QXHexView.h"
#include "view/QXHintWindow.h"
#include "view/QXMemoGutter.h"
#include "view/ColorHintForm.h"
#include "view/SurfaceMeasure.h"

namespace {

// The process-wide data folder; set and read on the user-interface thread.
std::u16string& DataFolder()
{
    static std::u16string folder;
    return folder;
}

} // namespace

void TQXCustomMemo::SetDataFolder(std::u16string_view szDataFolder)
{
    DataFolder() = std::u16string(szDataFolder);
}

std::u16string TQXCustomMemo::GetDataFolder()
{
    return DataFolder();
}

std::unique_ptr<zelvo::Timer> TQXCustomMemo::NewTimer(int Interval, std::function<void()> Handler)
{
    auto timer = FHost.CreateTimer();
    timer->SetEnabled(false);
    if (Interval > 0)
        timer->SetInterval(Interval);
    timer->OnTimer = std::move(Handler);
    return timer;
}

std::unique_ptr<TBackgroundThread> TQXCustomMemo::NewBkThread()
{
    auto thread = std::make_unique<TBackgroundThread>(this, FCodeExplorerTagsList.get(), FHost.Queue());
    thread->FOnTerminate = [this](TBackgroundThread* Sender) { OnBkThreadTerminate(Sender); };
    return thread;
}

void TQXCustomMemo::SetFieldDefaults()
{
    FCachedDelimiters = u"!\"#\u00A4%&/()=?@\u00A3${}[]*;:,.<>|\\-+~'";
    FSelectDelimiters = FCachedDelimiters + u" \t";
    FSelectDelimitersAlt = u"{}[]<>.,;: \t";
    FBookmarkList.fill(false);
    // The control's own defaults of the fields its text host base shares with the buffer.
    FTabSize = 4;
    FIndentWrappedLines = true;
    FMonospacedFont = false;
    FDetectUTF8 = false;
    FDefaultEncoding = LocaleAnsiCodePage();
    FDoubleClickTime = FHost.DoubleClickTime();
    FTabInt = FTabSize;
    // No strip between the gutter and the text, from the start: the first paint takes any
    // away, and rows wrapped to the window before it kept a width one pixel short.
    FMargin = 0;
    // Scratch strings sized for the longest forced-wrap row.
    FBuffer.assign(static_cast<std::size_t>(FForcewrapLength + 10), u' ');
    FFindBuf.assign(static_cast<std::size_t>(FForcewrapLength + 100), u' ');
}

TQXCustomMemo::TQXCustomMemo(zelvo::ControlHost& host) : FHost(host)
{
    SetFieldDefaults();

    // The thread exists from here on but starts only at the end, halted.
    FCodeExplorerTagsList = std::make_unique<TElWideStringList>();
    FBkThread = NewBkThread();

    ClearEditorConfigProperties();
    SetLSPHoverHintFactory({});
    FHintForm = std::make_unique<TQXHintWindow>(FHost);

    FJSONTimer = NewTimer(5000, [this] { OnJSONTimer(); });
    FMultiCursorTimer = NewTimer(500, [this] { OnMultiCursorBlinkTimer(); });

    auto& surfaces = FHost.Surfaces();
    FBmpOut = surfaces.CreateImage(1, 1);
    FTextMeasure = std::make_unique<zelvo::SurfaceMeasure>(FBmpOut, FCanvasFont);
    FBmpOutTemp = surfaces.CreateImage(1, 1);
    FBmpDocMapOut = surfaces.CreateImage(1, 1);
    FGutter = std::make_unique<TQXGutter>(MakeGutterHost());

    FHost.SetCursorShape(zelvo::CursorShape::IBeam);

    FMacroHolder = std::make_unique<TMacroHolder>(GetDataFolder() + u"/Data/Macros/");

    FHighlightFinds = std::make_unique<THashedStringList>();
    FHighlightWords = std::make_unique<THashedStringList>();
    FHighlightSelections = std::make_unique<THashedStringList>();
    FAutoCorrect = std::make_unique<TAutoCorrect>();
    FScrollTimer = NewTimer(0);
    FUrlStyle = TCharStyle{0, 0xFF0000, 0xFFFFFF, {fsUnderline}};
    const TRect bounds = FHost.BoundsRect();
    FHost.SetBoundsRect({bounds.Left, bounds.Top, bounds.Left + 100, bounds.Top + 40});

    FFont = zelvo::FontSpec{};
    FFont.family = u"Courier New";
    FFont.pointSize = 10;
    FAltFont = FFont;
    FPrintFont = FFont;
    FPrintFont.pointSize = 0;
    FFontHeight = FAltFontHeight = static_cast<int>(FFont.pointSize * surfaces.MonitorDpi() / 72.0 + 0.5);

    FLines = std::make_unique<TQXMemoStrings>(this);
    FLines->Add(u"");
    AttachLinesChanged();

    FColorHintTimer = NewTimer(800, [this] { OnColorHintTimer(); });
    sbVert = FHost.CreateScrollBar(zelvo::ScrollBarKind::Vertical);
    sbHorz = FHost.CreateScrollBar(zelvo::ScrollBarKind::Horizontal);
    for (auto* bar : {sbVert.get(), sbHorz.get()}) {
        bar->SetVisible(false);
        bar->SetThickness(17);
        bar->SetSmallChange(1);
    }
    FScrollVTimerOff = NewTimer(3000);
    FScrollHTimerOff = NewTimer(3000);
    AttachScrollBarHandlers();

    FUndoList = std::make_unique<TQXUndoList>();
    // The undo records replay through the control's view of itself.
    FUndoView = std::make_shared<zelvo::MemoUndoView>(*this);
    FUndoList->SetMasterMemo(FUndoView.get());
    FAutoCompleteTimer = NewTimer(1000, [this] { OnAutoCompleteTimer(); });
    FAbbreviationHintTimer = NewTimer(300, [this] { OnAbbreviationHintTimer(); });
    FAutoCompletionHintTimer = NewTimer(400, [this] { OnAutoCompletionHintTimer(); });
    // The completion window lives as long as the editor; only its height comes from the host
    // (which connects its handlers later, so the default stands at first).
    FormAutoCompletion = std::make_unique<TAutoForm>(FHost);
    FAutoCompletionHeight = 220;
    if (OnGetAutoCompletionHeight)
        OnGetAutoCompletionHeight(this, FAutoCompletionHeight);
    FormAutoCompletion->SetBounds(0, 0, 250, FAutoCompletionHeight);
    FoldNodeFadeTimer = NewTimer(10, [this] { OnFoldNodeFadeTimer(); });
    FDocumentMapPreviewTimer = NewTimer(300, [this] { OnDocumentMapPreviewTimer(); });
    FDocumentMapInfo.Y = -1; // no press on the map yet

    // Started and at once halted: the host resumes it after loading the document.
    FBkThread->Start();
    SuspendThread(true);
}

TQXCustomMemo::~TQXCustomMemo()
{
    FClosing = true;
    StopTimersAndThreads(true);
    FBkThread.reset(); // a never-started or self-ended thread is reaped here

    FMultiCursorList.clear();

    // No host handler may run while the control comes apart.
    OnGetAutoCompletionList = nullptr;
    OnInsertAutoCompletionEntry = nullptr;
    OnGetTagCompletionList = nullptr;
    OnGetTagKeyCompletionList = nullptr;
    OnGetStopTagCompletionList = nullptr;
    OnInsertTagCompletionEntry = nullptr;
    OnInsertTagKeyCompletionEntry = nullptr;
    OnInsertStopTagCompletionEntry = nullptr;
    OnMouseUp = nullptr;
    OnURLClick = nullptr;
    OnDragOver = nullptr;
    OnDragDrop = nullptr;
    OnAutoCompletion = nullptr;

    FSyncPositions.clear();
    if (FLines)
        FLines->OnChange = nullptr;

    FScrollVTimerOff.reset();
    FScrollHTimerOff.reset();
    FCodeExplorerTagsList.reset();
    // The bar calls back into the editor: it goes first.
    FFindForm.reset();
    FHighlightFinds.reset();
    FMacroHolder.reset();
    FLines.reset();
    FUndoList.reset();
    if (FScrollTimer)
        FScrollTimer->SetEnabled(false);

    FLetRefresh = false;
    FBmpOut.reset();
    FBmpOutTemp.reset();
    FBmpDocMapOut.reset();
    FHost.GetCaret().Destroy();
}

TQXMemo::TQXMemo(zelvo::ControlHost& host) : TQXCustomMemo(host)
{
    FCurrentDPI = host.Surfaces().MonitorDpi();
    FHost.SetBoundsRect({0, 0, 250, 350});
    SetBkColor(0xFFFFFF);
    SetReadOnly(false);
    FFont.family = u"COURIER NEW";
    FFont.pixelHeight = 13;
    FFontColor = clBlack;
    FFont.weight = 400;
    FFont.italic = FFont.underline = FFont.strikeOut = false;
    FFontHeight = 13;
    // FGutter->Init();
    OnGutterClick = [this](TObject* Sender, int LineNo) { GutterClick(Sender, LineNo); };
    OnChange = [this](TObject* Sender) { BufferChanged(Sender); };
    FClipboardCaptureTimer = NewTimer(100, [this] { ClipboardCaptureTimer(); });
    FTodoList = std::make_unique<TElWideStringList>();
}

TQXMemo::~TQXMemo()
{
    // The thread goes first: it calls this editor's virtual members, and must neither see the
    // code-explorer lists go nor run while the object is being taken apart.
    StopTimersAndThreads(true);
    // The clipboard outlives the control: it must not announce changes to it any more.
    if (FCaptureClipboard)
        acnRemoveClipboardCapture();
    // A partner in compare mode holds undo records that name this editor: its mode ends.
    if (TQXMemo* partner = std::exchange(FTextDiffMemo, nullptr); partner && partner->FTextDiffMemo == this)
        partner->SetTextDiffMode(false);
    OnGutterClick = nullptr;
    OnChange = nullptr;
}

std::unique_ptr<TQXMemo> TQXMemo::CreateAndSetDataFolder(zelvo::ControlHost& host,
                                                         std::u16string_view szDataFolder)
{
    SetDataFolder(szDataFolder);
    return std::make_unique<TQXMemo>(host);
}

void TQXMemo::SetBkColor(TColor Value)
{
    if (FBkColor == Value)
        return;
    FBkColor = Value;
    Invalidate();
}

void TQXMemo::GutterClick(TObject*, int LineNo)
{
    SetCurY(LineNo);
}

void TQXMemo::BufferChanged(TObject*)
{
    Invalidate();
}

void TQXCustomMemo::SetReadOnly(bool Value)
{
    // A monitored log is shown, not edited.
    FReadOnly = Value || FMonitorLogFileMode;
}

void TQXCustomMemo::ClearEditorConfigProperties()
{
    FEdCfg_IndentStyle.clear();
    FEdCfg_EndOfLine.clear();
    FEdCfg_Charset.clear();
    FEdCfg_TrimTrailingWhitespace.clear();
    FEdCfg_InsertFinalNewline.clear();
    FEdCfg_IndentSize = -1;
    FEdCfg_TabWidth = -1;
}

// --- row accessors -------------------------------------------------------------------------

char16_t TQXCustomMemo::GetCharAt(int line, int index)
{
    if (line < 0 || line >= FLines->Count())
        return 0;
    const std::u16string_view row = FLines->View(line);
    return index >= 1 && index <= static_cast<int>(row.size()) ? row[static_cast<std::size_t>(index - 1)] : 0;
}

std::u16string TQXCustomMemo::GetStringAt(int line, int index, int len, bool bTrim)
{
    if (line < 0 || line >= FLines->Count() || index < 1 || len <= 0)
        return {};
    const std::u16string_view row = FLines->View(line);
    if (index > static_cast<int>(row.size()))
        return {};
    std::u16string_view part = row.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(len));
    if (bTrim) {
        auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; };
        while (!part.empty() && blank(part.front()))
            part.remove_prefix(1);
        while (!part.empty() && blank(part.back()))
            part.remove_suffix(1);
    }
    return std::u16string(part);
}

int TQXCustomMemo::DeleteAt(int line, int index, int len)
{
    return FLines->DeleteAt(line, index, len);
}

int TQXCustomMemo::GetLineLength(int Index) const
{
    return FLines->GetLineLength(Index);
}
