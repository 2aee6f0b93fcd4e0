// The main window's search of the current document: its search state bound to the window,
// the find and replace bars of the bottom panel with their stored histories and toggles, the
// Find, Replace, Find Next and Find Previous commands.
#include "search/forms/SearchController.h"

#include "search/forms/SearchWindowHost.h"
#include "platform/qt/QtText.h"

#include "editor/MemoSearchRole.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtUiQueue.h"
#include "search/AdvSearchThread.h"
#include "editor/MacroPlayer.h"
#include "search/SearchDocument.h"
#include "search/SearchText.h"
#include "search/forms/ReplaceToolForm.h"
#include "search/forms/SearchBars.h"
#include "textbuf/MemIni.h"

#include <QMainWindow>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeySequence>
#include <QLineEdit>
#include <QToolBar>

namespace {

// The toggles in the [Find] section, each with its key.
struct StoredToggle {
    std::u16string_view key;
    bool zelvo::FindPanelToggles::*field;
};
// ReadSearchOptions and StoreSearchOptions both walk this table, so a new row is loaded and saved
// without further code. A changed key loses the value users have stored under the old one, and the
// toggle then reads as off.
constexpr StoredToggle kStoredToggles[] = {
    {u"MatchCase", &zelvo::FindPanelToggles::Case},
    {u"PreserveCase", &zelvo::FindPanelToggles::PreserveCase},
    {u"MatchWord", &zelvo::FindPanelToggles::WholeWord},
    {u"RegEx", &zelvo::FindPanelToggles::RegEx},
    {u"SkipComments", &zelvo::FindPanelToggles::SkipComments},
    {u"SkipStrings", &zelvo::FindPanelToggles::SkipStrings},
    {u"SkipTags", &zelvo::FindPanelToggles::SkipTags},
};

} // namespace

namespace zelvo {

SearchController::SearchController(SearchWindowHost& host) : FHost(host)
{
    CreateSearch();
}

SearchController::~SearchController()
{
    // Releases the search thread object while the other members still exist; left to the members'
    // own destruction, its turn would depend on the order of declaration.
    FAdvSearchThread.reset();
}

QtMemoHost* SearchController::MemoHost() const
{
    return FHost.ActiveHost();
}

void SearchController::CreateSearch()
{
    // The bars come first because the callbacks below read them. They take the main window as Qt
    // parent, and the destructor does not delete them.
    FSearchBars = new zelvo::SearchBars(&FHost.Window());
    FSearchBars->hide();
    zelvo::SearchHost host;
    // Looked up on each call, so the search follows a change of the active document. It gets null
    // when there is no document window or the window has no memo.
    host.ActiveMemo = [this]() -> zelvo::MemoSearchRole* {
        zelvo::QtMemoHost* sheet = MemoHost();
        return sheet && sheet->Memo() ? &zelvo::SearchRoleOf(*sheet->Memo()) : nullptr;
    };
    host.Prompt = [this](const std::u16string& caption, const std::u16string& prompt, TMsgDlgButtons buttons,
                         TMsgDlgType type) { return FHost.Prompt(Q(caption), Q(prompt), buttons, type); };
    host.ReadLanguage = [this](std::u16string_view section, std::u16string_view key,
                               std::u16string_view def) {
        std::u16string text;
        FHost.ReadWideString(section, key, def, text);
        return text;
    };
    host.ReadBool = [this](std::u16string_view section, std::u16string_view key, bool def) {
        return FHost.SettingsStore().ReadBool(section, key, def);
    };
    host.Beep = [] { QApplication::beep(); };
    host.FindComboText = [this] { return FSearchBars->cboFind()->currentText().toStdU16String(); };
    host.ReplaceComboText = [this] { return FSearchBars->cboReplace()->currentText().toStdU16String(); };
    host.AddFindHistory = [this](const std::u16string& text) {
        zelvo::SearchBars::AddToHistory(FSearchBars->cboFind(), Q(text));
    };
    host.AddReplaceHistory = [this](const std::u16string& text) {
        zelvo::SearchBars::AddToHistory(FSearchBars->cboReplace(), Q(text));
    };
    host.PanelToggles = [this] { return FSearchBars->Toggles(); };
    // The callbacks keep a pointer to this controller, which owns the search and so must not be
    // moved or copied while they are in use.
    FSearch = std::make_unique<zelvo::WindowSearch>(std::move(host));
}

void SearchController::ConnectSearchHandlers()
{
    FHost.OnCommand("FindAction", [this] { FindActionExecute(); });
    FHost.OnCommand("FindNextAction", [this] { FindNextActionExecute(); });
    FHost.OnCommand("FindPreviousAction", [this] { FindPreviousActionExecute(); });
    FHost.OnCommand("ReplaceAction", [this] { ReplaceActionExecute(); });
    ConnectSearchDialogHandlers();

    zelvo::SearchBars* bars = FSearchBars;
    // Marks the search as new, so a changed text or toggle does not continue the previous one.
    connect(bars, &zelvo::SearchBars::SearchChanged, this, [this] { FSearch->FFindNew = true; });
    connect(bars, &zelvo::SearchBars::FindNextClicked, this, [this](bool up) {
        if (MemoHost())
            FSearch->FindNext(up, FindComboText().toStdU16String());
        UpdateFindActions();
    });
    connect(bars, &zelvo::SearchBars::FindAllClicked, this, &SearchController::FindAllActionExecute);
    connect(bars, &zelvo::SearchBars::ReplaceClicked, this, [this] {
        if (MemoHost())
            FSearch->ReplaceAndFindNext(false, FindComboText().toStdU16String());
        UpdateFindActions();
    });
    connect(bars, &zelvo::SearchBars::ReplaceAllClicked, this, &SearchController::ReplaceAllActionExecute);
    // Hides the whole dock and leaves the bars themselves shown inside it; ShowSearchPanel brings
    // the dock back.
    connect(bars, &zelvo::SearchBars::CloseClicked, this, [this] { FResultsDock->hide(); });
    UpdateFindActions();
}

// What find may do changed: the update pass settles it with every other command.
void SearchController::UpdateFindActions()
{
    FHost.RequestActionUpdate();
}

QString SearchController::FindComboText() const
{
    return FSearchBars->cboFind()->currentText();
}

void SearchController::SetFindComboText(const QString& text)
{
    // Compared before the box changes, as afterwards both texts would be equal. Setting the flag
    // here does not depend on ConnectSearchHandlers having run.
    if (text != FindComboText())
        FSearch->FFindNew = true;
    FSearchBars->cboFind()->setEditText(text);
}

void SearchController::SetFindToggles(const zelvo::FindPanelToggles& toggles)
{
    // SetToggles holds back SearchChanged, so the flag has to be set here, and the comparison must
    // come before the bars take the new state.
    if (!(toggles == FSearchBars->Toggles()))
        FSearch->FFindNew = true;
    FSearchBars->SetToggles(toggles);
}

void SearchController::FindActionExecute()
{
    ShowSearchPanel(false);
}

void SearchController::ReplaceActionExecute()
{
    ShowSearchPanel(true);
}

void SearchController::ReadSearchOptions()
{
    // Reading a second time would replace the entries and toggles the user has changed since with
    // the stored ones. StoreSearchOptions tests the same flag.
    if (FHasReadSearchOptions)
        return;
    FHasReadSearchOptions = true;
    auto history = [this](std::u16string_view key) {
        return zelvo::SearchBars::SplitHistory(Q(FHost.SettingsStore().ReadString(u"Find", key, u"")));
    };
    FSearchBars->SetHistories(history(u"FindMRU"), history(u"ReplaceMRU"));
    FSearchBars->SetAutoComplete(FHost.SettingsStore().ReadBool(u"Search", u"AutoComplete", true));
    zelvo::FindPanelToggles toggles;
    for (const StoredToggle& t : kStoredToggles)
        toggles.*t.field = FHost.SettingsStore().ReadBool(u"Find", t.key, false);
    FSearchBars->SetToggles(toggles);
}

void SearchController::StoreSearchOptions()
{
    // Bars never opened hold nothing of the stored lists: they stay as they are.
    if (!FHasReadSearchOptions)
        return;
    // Without a setting 15 entries are kept of each list. A setting of 0 or less writes both lists
    // empty.
    const int max = std::max(FHost.SettingsStore().ReadInteger(u"Search", u"FindHistoryMax", 15), 0);
    FHost.SettingsStore().WriteString(
        u"Find", u"FindMRU",
        zelvo::SearchBars::JoinHistory(FSearchBars->FindHistory(), max).toStdU16String());
    FHost.SettingsStore().WriteString(
        u"Find", u"ReplaceMRU",
        zelvo::SearchBars::JoinHistory(FSearchBars->ReplaceHistory(), max).toStdU16String());
    const zelvo::FindPanelToggles toggles = FSearchBars->Toggles();
    for (const StoredToggle& t : kStoredToggles)
        FHost.SettingsStore().WriteBool(u"Find", t.key, toggles.*t.field);
}

void SearchController::ShowSearchPanel(bool bReplace)
{
    // With this setting the dialog opens for both Find and Replace, even with no document, and
    // bReplace plays no part.
    if (FHost.SettingsStore().ReadBool(u"FindReplace", u"ModalSearch", false)) {
        ShowSearchDialog();
        return;
    }
    if (!MemoHost())
        return;
    FHost.LoadLanguage();
    ShowResultsPanel(false);
    // Has to come before the texts are added to the histories, because the first read clears both
    // lists and fills them from the settings.
    ReadSearchOptions();
    zelvo::SearchBars& bars = *FSearchBars;
    // Saves what the boxes hold before the code below overwrites it.
    for (QComboBox* box : {bars.cboFind(), bars.cboReplace()})
        zelvo::SearchBars::AddToHistory(box, box->currentText());
    // With foo selected on one line, the find box gets foo and the replace box is emptied.
    // Otherwise each box takes the top entry of its history, or keeps its text if the list is
    // empty. Without a search document both stay as they are.
    if (const std::unique_ptr<SearchDocument> document = SearchDocumentOf(MemoHost()->Memo())) {
        if (std::u16string selection; document->OneLineSelection(selection)) {
            bars.cboFind()->setEditText(Q(selection));
            bars.cboReplace()->setEditText(QString());
        } else {
            for (QComboBox* box : {bars.cboFind(), bars.cboReplace()})
                if (box->count() > 0)
                    box->setEditText(box->itemText(0));
        }
    }
    FSearch->FFindNew = true;
    // Must come before the dock is resized, since BarsHeight depends on it: 31 for the find bar
    // alone, 62 with the replace bar.
    bars.ShowReplace(bReplace);
    bars.show();
    FResultsDock->show();
    FHost.Window().resizeDocks({FResultsDock}, {bars.BarsHeight()}, Qt::Vertical);
    bars.cboFind()->setFocus(Qt::ShortcutFocusReason);
    // The whole text is selected so that typing replaces it.
    bars.cboFind()->lineEdit()->selectAll();
}

void SearchController::ShowReplaceToolWindow()
{
    // The window deletes itself on closing, so this test decides between a new one and the one
    // still open. An open window goes back to its stored place.
    if (!FReplaceToolWindow)
        FReplaceToolWindow = new zelvo::ReplaceToolForm(*this);
    FReplaceToolWindow->ShowAtStoredPlace();
}

zelvo::ReplaceToolForm* SearchController::ReplaceToolWindow() const
{
    return FReplaceToolWindow.data();
}

void SearchController::CloseReplaceToolWindow()
{
    // Going through close lets the window store its position in closeEvent.
    if (FReplaceToolWindow)
        FReplaceToolWindow->close();
}

// A macro's steps run one after another: its replace all is made here and now, inside the
// macro's undo step, rather than on the worker, where the steps after it would overtake it.
void SearchController::MacroReplaceAll(const zelvo::MacroReplaceAll& request)
{
    zelvo::QtMemoHost* host = MemoHost();
    // A missing host is passed on as a null memo, and the test below then ends the call, as it
    // does for a read-only document.
    const std::unique_ptr<SearchDocument> document = SearchDocumentOf(host ? host->Memo() : nullptr);
    if (!document || document->ReadOnly())
        return;
    // Options not set here keep the defaults of TAdvSearchOptions. The start at the cursor is not
    // among them and goes to ReplaceAllNow as its own argument.
    TAdvSearchOptions o;
    o.bCurrent = o.bReplace = true;
    o.bCase = request.bCase;
    o.bMatchWord = request.bMatchWord;
    o.bRegular = request.bRegular;
    o.bSkipTags = request.bSkipTags;
    o.sFind = zelvo::ConvertFindMarks(request.sFind);
    o.sReplace = zelvo::ConvertFindMarks(request.sReplace);
    document->ReplaceAllNow(o, request.bFromCursor);
}

void SearchController::ReplaceAllActionExecute()
{
    if (!MemoHost())
        return;
    const std::u16string find = FindComboText().toStdU16String();
    const std::u16string replacement = FSearchBars->cboReplace()->currentText().toStdU16String();
    // The texts are kept in the search as well as passed on, because the replace tool window's
    // Replace All takes them from there.
    FSearch->FFindText = find;
    FSearch->FReplaceText = replacement;
    FSearch->SetSearchOptionsFromPanel();
    FSearch->ReplaceAll(false, find, replacement);
}

void SearchController::FindNextActionExecute()
{
    // The text comes from the find box even while the bars are hidden. With no document nothing is
    // searched, but the commands are still updated.
    if (MemoHost())
        FSearch->FindNext(false, FindComboText().toStdU16String());
    UpdateFindActions();
}

void SearchController::FindPreviousActionExecute()
{
    if (MemoHost())
        FSearch->FindNext(true, FindComboText().toStdU16String());
    UpdateFindActions();
}

} // namespace zelvo
