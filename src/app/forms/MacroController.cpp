// Keyboard macros from the window: a quick recording in the current editor, its stop, and
// its replay as one undo step. The editor records its own commands; the window keeps which
// editor records and answers the replayed steps that are the window's.
#include "app/forms/MacroController.h"
#include "app/forms/MacroWindowHost.h"
#include "search/forms/SearchController.h"

#include "editor/Macro.h"
#include "editor/MacroPlayer.h"
#include "editor/MemoTextRole.h"
#include "platform/qt/QtMemoHost.h"

#include <QMainWindow>
#include <QStatusBar>

#include <exception>

namespace {

// The replayed steps that belong to the window.
class WindowMacroHost final : public zelvo::MacroPlayerHost {
public:
    explicit WindowMacroHost(zelvo::MacroWindowHost& form) : form_(form) {}

    std::u16string FindText() const override { return form_.Searching().Search().FFindText; }
    // The state itself: the search dialog's way in also drops the selection, which would
    // undo the hit a find step has just selected.
    void SetFindText(const std::u16string& Text) override { form_.Searching().Search().FFindText = Text; }
    TQXFindOptions FindOptions() const override { return form_.Searching().Search().FFindOptions; }
    void SetFindOptions(TQXFindOptions Options) override
    {
        form_.Searching().Search().FFindOptions = Options;
    }
    void FindNextInMemo(bool bUp) override
    {
        form_.Searching().Search().FindNextInMemo(bUp, false, false, false);
    }
    void ReplaceAll(const zelvo::MacroReplaceAll& Request) override
    {
        form_.Searching().MacroReplaceAll(Request);
    }
    void ShowGotoDialog() override { form_.ShowGotoDialog(); }
    void ShowColorDialog() override { form_.ShowColorDialog(); }
    // The window's column-fill command: it asks for the text and fills the block.
    void FillColumns() override { form_.FillColumns(); }

private:
    zelvo::MacroWindowHost& form_;
};

} // namespace

namespace zelvo {

MacroController::MacroController(MacroWindowHost& host) : FHost(host) {}

MacroController::~MacroController() = default;

void MacroController::ConnectMacroHandlers()
{
    FHost.OnCommand("MacroQuickRecAction", [this] { MacroQuickRecActionExecute(); });
    FHost.OnCommand("MacroStopAction", [this] { MacroStopActionExecute(); });
    FHost.OnCommand("MacroPlayAction", [this] { MacroPlayActionExecute(); });
}

void MacroController::SetMacroRecording(bool Value)
{
    FMacroRecording = Value;
    if (Value) {
        FMacroMemo = FHost.ActiveMemo();
        zelvo::TextRoleOf(*FMacroMemo).SetRecordMacro(true);
        zelvo::TextRoleOf(*FMacroMemo).MacroHolder()->Clear();
    } else if (FMacroMemo) {
        zelvo::TextRoleOf(*FMacroMemo).SetRecordMacro(false);
        FMacroMemo = nullptr;
    }
    // The recording belongs to one document: the others cannot be switched to meanwhile.
    FHost.LockTabs(Value);
    FHost.RequestActionUpdate();
}

void MacroController::MacroQuickRecActionExecute()
{
    if (!FHost.IsTextMemoActive() || FMacroRecording || !zelvo::TextRoleOf(*FHost.ActiveMemo()).MacroHolder())
        return;
    const std::u16string name = FHost.LanguageText(u"Macro", u"010", u"_QuickMacro").toStdU16String();
    const std::u16string folder = zelvo::TextRoleOf(*FHost.ActiveMemo()).MacroHolder()->SavePath();
    FMacroName = name;
    FMacroShortcut = zelvo::MacroShortcut(folder, name).value_or(0);
    SetMacroRecording(true);
    try {
        zelvo::AddMacroToList(folder, FMacroName, FMacroShortcut);
    } catch (const std::exception& e) {
        // The recording goes on: only the list that names the macro could not be written.
        FHost.Window().statusBar()->showMessage(QString::fromUtf8(e.what()));
    }
}

void MacroController::MacroStopActionExecute()
{
    if (!FMacroRecording)
        return;
    TQXMemo* memo = FMacroMemo;
    SetMacroRecording(false);
    if (!memo)
        return;
    try {
        zelvo::TextRoleOf(*memo).MacroHolder()->SaveMacro(FMacroName);
    } catch (const std::exception& e) {
        // The recorded lines stay in the editor; only the file is missing.
        FHost.Window().statusBar()->showMessage(QString::fromUtf8(e.what()));
    }
    FHost.RequestActionUpdate();
}

void MacroController::MacroPlayActionExecute()
{
    if (!FHost.IsTextMemoActive() || FMacroRecording)
        return;
    WindowMacroHost host(FHost);
    try {
        zelvo::PlayMacro(*FHost.ActiveMemo(), host);
    } catch (const std::exception& e) {
        // What ran before the failing step stays, and one Undo takes it back.
        FHost.Window().statusBar()->showMessage(
            QStringLiteral("The macro stopped: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace zelvo
