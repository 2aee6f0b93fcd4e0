// The main window's search of the current document: its search state bound to the window,
// and the Find, Find Next and Find Previous commands. Until the find bar exists, a small
// dialog stands in for its text box and toggles.
#include "app/forms/MainForm.h"

#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Puts a new text first. A text already in the list keeps its place and is not moved up: with [b,
// a], adding "a" changes nothing, while "A" gives [A, b, a], since the comparison is
// case-sensitive.
void AddToHistory(QStringList& history, const std::u16string& text)
{
    const QString item = Q(text);
    if (!history.contains(item))
        history.prepend(item);
}

} // namespace

// Gives the search its view of the window as callbacks, so it asks for the memo, text and toggles
// when it needs them. They capture this, so FSearch must not be used after the window is gone. It
// must also exist before SetFindComboText or SetFindToggles sees a change, as both then write to
// it.
void TMainForm::CreateSearch()
{
    zelvo::SearchHost host;
    // Looked up on each call, because the current document can change; null when there is none.
    host.ActiveMemo = [this]() -> TQXMemo* {
        zelvo::QtMemoHost* sheet = MemoHost();
        return sheet ? sheet->Memo() : nullptr;
    };
    host.Prompt = [this](const std::u16string& caption, const std::u16string& prompt, TMsgDlgButtons buttons,
                         TMsgDlgType type) { return Prompt(Q(caption), Q(prompt), buttons, type); };
    host.ReadLanguage = [this](std::u16string_view section, std::u16string_view key,
                               std::u16string_view def) {
        std::u16string text;
        ReadWideString(section, key, def, text);
        return text;
    };
    host.ReadBool = [this](std::u16string_view section, std::u16string_view key, bool def) {
        return FSettings->ReadBool(section, key, def);
    };
    host.Beep = [] { QApplication::beep(); };
    host.FindComboText = [this] { return FFindComboText.toStdU16String(); };
    host.ReplaceComboText = [] { return std::u16string(); };
    host.AddFindHistory = [this](const std::u16string& text) { AddToHistory(FFindHistory, text); };
    host.AddReplaceHistory = [this](const std::u16string& text) { AddToHistory(FReplaceHistory, text); };
    host.PanelToggles = [this] { return FFindToggles; };
    // host is moved from here, so every callback has to be set above this line.
    FSearch = std::make_unique<zelvo::WindowSearch>(std::move(host));
}

void TMainForm::ConnectSearchHandlers()
{
    OnAction("FindAction", [this] { FindActionExecute(); });
    OnAction("FindNextAction", [this] { FindNextActionExecute(); });
    OnAction("FindPreviousAction", [this] { FindPreviousActionExecute(); });
}

// What find may do changed: the update pass settles it with every other command.
void TMainForm::UpdateFindActions()
{
    RequestActionUpdate();
}

// FFindNew is raised only when the text differs. Setting the same text again leaves the flag alone
// and does not clear it.
void TMainForm::SetFindComboText(const QString& text)
{
    if (text != FFindComboText)
        FSearch->FFindNew = true;
    FFindComboText = text;
}

void TMainForm::SetFindToggles(const zelvo::FindPanelToggles& toggles)
{
    if (!(toggles == FFindToggles))
        FSearch->FFindNew = true;
    FFindToggles = toggles;
}

// Asks for text and toggles, stores them, then runs the command of the button pressed. Without a
// document it does nothing, and Cancel leaves text and toggles unchanged.
void TMainForm::FindActionExecute()
{
    if (!MemoHost())
        return;
    auto text = [this](std::u16string_view key, std::u16string_view def) {
        std::u16string value;
        ReadWideString(u"FindReplace", key, def, value);
        return Q(value);
    };
    // The dialog lives on the stack and owns its child widgets, so edit and boxes can still be
    // read after exec() returns and go away with it.
    QDialog dialog(this);
    dialog.setWindowTitle(text(u"001", u"Find"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(text(u"003", u"Text to find"), &dialog));
    auto* edit = new QLineEdit(FFindComboText, &dialog);
    edit->selectAll();
    layout->addWidget(edit);
    struct Toggle {
        std::u16string_view key, def;
        bool zelvo::FindPanelToggles::*field;
    };
    static constexpr Toggle toggles[] = {
        {u"006", u"Match case", &zelvo::FindPanelToggles::Case},
        {u"005", u"Match whole word", &zelvo::FindPanelToggles::WholeWord},
        {u"015", u"Regular expression", &zelvo::FindPanelToggles::RegEx},
        {u"016", u"Skip tags", &zelvo::FindPanelToggles::SkipTags},
    };
    // boxes[i] belongs to toggles[i]; the loop after exec() relies on the same order.
    std::vector<QCheckBox*> boxes;
    for (const Toggle& t : toggles) {
        auto* box = new QCheckBox(text(t.key, t.def), &dialog);
        box->setChecked(FFindToggles.*t.field);
        layout->addWidget(box);
        boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The listings of the find bar: each closes the dialog with its own result.
    enum { kFindAll = 2, kCount, kAllOpen };
    const std::pair<int, QString> listings[] = {
        {kFindAll, text(u"010", u"Find All")}, {kCount, text(u"137", u"Count")}, {kAllOpen, text(u"021", u"All open files")}};
    for (const auto& [result, caption] : listings) {
        QPushButton* button = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        // A structured binding cannot be captured by a lambda before C++20, so its value is
        // copied. The lambda takes the copy by value because it runs long after this loop.
        const int code = result;
        connect(button, &QPushButton::clicked, &dialog, [&dialog, code] { dialog.done(code); });
    }
    layout->addWidget(buttons);
    // Cancel gives 0 and OK gives 1 (QDialog::Rejected and Accepted). The listings start at 2 so
    // that they cannot be taken for either.
    const int chosenAction = dialog.exec();
    if (chosenAction == QDialog::Rejected)
        return;
    // Starts as a copy of the current toggles, so a field without a box here keeps its value.
    zelvo::FindPanelToggles chosen = FFindToggles;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        chosen.*toggles[i].field = boxes[i]->isChecked();
    // Both setters come before the commands below, which read the stored text and toggles and not
    // the dialog.
    SetFindToggles(chosen);
    SetFindComboText(edit->text());
    if (chosenAction == kFindAll || chosenAction == kCount)
        FindAllActionExecute(chosenAction == kCount);
    else if (chosenAction == kAllOpen)
        FindInOpenDocumentsActionExecute();
    else
        FindNextActionExecute();
}

// The first argument of FindNext is the direction: false for next, true for previous. The action
// update is requested even when no document is open.
void TMainForm::FindNextActionExecute()
{
    if (MemoHost())
        FSearch->FindNext(false, FFindComboText.toStdU16String());
    UpdateFindActions();
}

void TMainForm::FindPreviousActionExecute()
{
    if (MemoHost())
        FSearch->FindNext(true, FFindComboText.toStdU16String());
    UpdateFindActions();
}
