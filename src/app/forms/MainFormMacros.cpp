// Keyboard macros from the window: a quick recording in the current editor, its stop, and
// its replay as one undo step. The editor records its own commands; the window keeps which
// editor records and answers the replayed steps that are the window's.
#include "app/forms/MainForm.h"
#include "search/forms/SearchController.h"

#include "editor/Macro.h"
#include "editor/MacroPlayer.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"

#include <QAction>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <exception>

namespace {

// The replayed steps that belong to the window.
class WindowMacroHost final : public zelvo::MacroPlayerHost {
public:
    explicit WindowMacroHost(TMainForm& form) : form_(form) {}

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
    void ShowGotoDialog() override { form_.MacroShowGotoDialog(); }
    void ShowColorDialog() override {}
    // The window's column-fill command: it asks for the text and fills the block.
    void FillColumns() override { form_.ColumnsInsertActionExecute(); }

private:
    TMainForm& form_;
};

} // namespace

void TMainForm::ConnectMacroHandlers()
{
    OnAction("MacroQuickRecAction", [this] { MacroQuickRecActionExecute(); });
    OnAction("MacroStopAction", [this] { MacroStopActionExecute(); });
    OnAction("MacroPlayAction", [this] { MacroPlayActionExecute(); });
}

bool TMainForm::IsTextMemoActive() const
{
    return FMemo && !FMemo->BinaryMode() && !FMemo->HexView();
}

void TMainForm::SetMacroRecording(bool Value)
{
    FMacroRecording = Value;
    if (Value) {
        FMacroMemo = FMemo;
        FMacroMemo->SetRecordMacro(true);
        FMacroMemo->MacroHolder()->Clear();
    } else if (FMacroMemo) {
        FMacroMemo->SetRecordMacro(false);
        FMacroMemo = nullptr;
    }
    // The recording belongs to one document: the others cannot be switched to meanwhile.
    PageControl1->tabBar()->setEnabled(!Value);
    ShowTabCloseButtons();
    RequestActionUpdate();
}

void TMainForm::MacroQuickRecActionExecute()
{
    if (!IsTextMemoActive() || FMacroRecording || !FMemo->MacroHolder())
        return;
    const std::u16string name = LanguageText(u"Macro", u"010", u"_QuickMacro").toStdU16String();
    const std::u16string folder = FMemo->MacroHolder()->SavePath();
    FMacroName = name;
    FMacroShortcut = zelvo::MacroShortcut(folder, name).value_or(0);
    SetMacroRecording(true);
    try {
        zelvo::AddMacroToList(folder, FMacroName, FMacroShortcut);
    } catch (const std::exception& e) {
        // The recording goes on: only the list that names the macro could not be written.
        statusBar()->showMessage(QString::fromUtf8(e.what()));
    }
}

void TMainForm::MacroStopActionExecute()
{
    if (!FMacroRecording)
        return;
    TQXMemo* memo = FMacroMemo;
    SetMacroRecording(false);
    if (!memo)
        return;
    try {
        memo->MacroHolder()->SaveMacro(FMacroName);
    } catch (const std::exception& e) {
        // The recorded lines stay in the editor; only the file is missing.
        statusBar()->showMessage(QString::fromUtf8(e.what()));
    }
    RequestActionUpdate();
}

void TMainForm::MacroPlayActionExecute()
{
    if (!IsTextMemoActive() || FMacroRecording)
        return;
    WindowMacroHost host(*this);
    try {
        zelvo::PlayMacro(*FMemo, host);
    } catch (const std::exception& e) {
        // What ran before the failing step stays, and one Undo takes it back.
        statusBar()->showMessage(QStringLiteral("The macro stopped: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TMainForm::MacroShowGotoDialog()
{
    GotoActionExecute();
}
