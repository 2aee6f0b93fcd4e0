/*
 * Builds the find-in-files form, fills it from the settings store and, on OK, saves its state and
 * starts the search. The constructor creates the controls and calls FormShow last, because
 * FormShow looks the check boxes up by object name. btnOkClick first writes histories and options
 * to the store, then StartSearch copies the same controls into the WindowSearch object reached
 * through the controller, and only then does the dialog close. One option table drives creating,
 * loading, saving and searching, so the four steps stay in line.
 */
#include "search/forms/FindInFilesDialog.h"

#include "search/forms/SearchController.h"
#include "search/forms/SearchWindowHost.h"
#include "search/forms/SearchBars.h"
#include "search/forms/SearchDialogParts.h"
#include "textbuf/MemIni.h"

#include <QMainWindow>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvo {

namespace {

constexpr std::u16string_view kSection = u"FindInFiles";

// Ties a check box and its settings key to the search option it sets. The member pointer lets
// StartSearch write the field without naming each one.
struct FileOption {
    StoredOption stored;
    bool TAdvSearchOptions::*field;
};
// The row order is the order of the boxes in the options group. A row added here is also loaded,
// saved and passed to the search, with no further code.
const FileOption kOptions[] = {
    {{"cbMatchCase", u"Case", u"006", u"Match case"}, &TAdvSearchOptions::bCase},
    {{"cbMatchWord", u"Word", u"005", u"Match whole word"}, &TAdvSearchOptions::bMatchWord},
    {{"cbRegEx", u"RegEx", u"015", u"Regular expression"}, &TAdvSearchOptions::bRegular},
    {{"cbSkipComments", u"SkipComments", u"210", u"Skip comments"}, &TAdvSearchOptions::bSkipComments},
    {{"cbSkipStrings", u"SkipStrings", u"211", u"Skip strings"}, &TAdvSearchOptions::bSkipStrings},
    {{"cbSkipTags", u"SkipTags", u"016", u"Skip tags"}, &TAdvSearchOptions::bSkipTags},
};
// Kept out of kOptions because it has no field in TAdvSearchOptions: StartSearch passes it as an
// argument, and its box sits in the folder group.
const StoredOption kSubFolders = {"cbIncludeSubFolders", u"IncludeSubFolders", u"023", u"Include subfolders"};

} // namespace

FindInFilesDialog::FindInFilesDialog(SearchController& form)
    : NamedControlsDialog(&form.Host().Window(), "FindInFilesForm",
                          LanguageText(form.Host(), u"FindReplace", u"201", u"Find in files")),
      FForm(form)
{
    // The lambda holds the controller by reference, as FForm does, so the controller must outlive
    // the dialog.
    SelectFolder = [&form](QString& folder) { return form.SelectFolder(folder); };
    auto* layout = new QVBoxLayout(this);
    auto* findLabel = new QLabel(LanguageText(form.Host(), u"FindReplace", u"003", u"Text to find"), this);
    FFind = SearchBars::HistoryCombo("cboFind", this);
    findLabel->setBuddy(FFind);
    layout->addWidget(findLabel);
    layout->addWidget(FFind);

    auto* groups = new QHBoxLayout;
    layout->addLayout(groups);
    auto* options = new QGroupBox(LanguageText(form.Host(), u"FindReplace", u"142", u"Options"), this);
    options->setObjectName(QStringLiteral("gbOptions"));
    auto* optionsLayout = new QVBoxLayout(options);
    for (const FileOption& o : kOptions)
        optionsLayout->addWidget(OptionBox(form.Host(), o.stored, options));
    groups->addWidget(options);

    // ScopeGroup fills the array in the order of the list: index 0 is the open files, index 1 the
    // folder. Reordering the list would swap the two members below.
    QRadioButton* scopes[2];
    QGroupBox* scope =
        ScopeGroup(form.Host(), "gbScope",
                   {{"rbAllOpen", u"021", u"All open files"}, {"rbFolder", u"036", u"Folder"}}, scopes, this);
    FAllOpen = scopes[0];
    FFolderScope = scopes[1];
    // The cast is unchecked and relies on ScopeGroup laying out its group with a QVBoxLayout.
    auto* scopeLayout = static_cast<QVBoxLayout*>(scope->layout());

    // The folder options follow the scope; the controls in the group follow the group.
    FFolderOptions =
        new QGroupBox(LanguageText(form.Host(), u"FindReplace", u"143", u"Folder options"), scope);
    FFolderOptions->setObjectName(QStringLiteral("gbFolderOptions"));
    auto* folderLayout = new QGridLayout(FFolderOptions);
    FMask = SearchBars::HistoryCombo("cboFileMask", FFolderOptions);
    // A placeholder is not text: currentText() stays empty while it shows, and StartSearch then
    // uses "*.*", not these masks.
    FMask->lineEdit()->setPlaceholderText(QStringLiteral("*.c;*.cpp;*.h;*.hpp"));
    FFolder = SearchBars::HistoryCombo("cboFolder", FFolderOptions);
    auto* folderButton = new QPushButton(QStringLiteral("..."), FFolderOptions);
    folderButton->setObjectName(QStringLiteral("btnFolder"));
    // Push buttons in a QDialog are auto-default, so without this Enter on the focused "..."
    // button would open the folder picker instead of pressing OK.
    folderButton->setAutoDefault(false);
    auto* maskLabel =
        new QLabel(LanguageText(form.Host(), u"FindReplace", u"014", u"File mask"), FFolderOptions);
    maskLabel->setBuddy(FMask);
    auto* folderLabel =
        new QLabel(LanguageText(form.Host(), u"FindReplace", u"151", u"Folder"), FFolderOptions);
    folderLabel->setBuddy(FFolder);
    folderLayout->addWidget(maskLabel, 0, 0);
    folderLayout->addWidget(FMask, 0, 1, 1, 2);
    folderLayout->addWidget(folderLabel, 1, 0);
    folderLayout->addWidget(FFolder, 1, 1);
    folderLayout->addWidget(folderButton, 1, 2);
    folderLayout->addWidget(OptionBox(form.Host(), kSubFolders, FFolderOptions), 2, 0, 1, 3);
    scopeLayout->addWidget(FFolderOptions);
    groups->addWidget(scope, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(LanguageText(form.Host(), u"Buttons", u"100", u"OK"),
                                         QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(LanguageText(form.Host(), u"Buttons", u"101", u"Cancel"),
                                             QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);

    // toggled fires on checking and on unchecking, so this one connection both disables and
    // re-enables the folder options.
    connect(FAllOpen, &QRadioButton::toggled, FFolderOptions,
            [this](bool allOpen) { FFolderOptions->setEnabled(!allOpen); });
    connect(folderButton, &QPushButton::clicked, this, &FindInFilesDialog::btnFolderClick);
    connect(ok, &QPushButton::clicked, this, &FindInFilesDialog::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &NamedControlsDialog::reject);
    FormShow();
}

// Loads the stored state into the controls. A flag missing from the store counts as off, except
// auto-complete, which counts as on and is read from section "Search" instead of the dialog's own.
void FindInFilesDialog::FormShow()
{
    TMemIniFileW& ini = FForm.Host().SettingsStore();
    for (const FileOption& o : kOptions)
        Option(QString::fromLatin1(o.stored.name))->setChecked(ini.ReadBool(kSection, o.stored.key, false));
    LoadHistory(ini, kSection, u"FindMRU", FFind);
    LoadHistory(ini, kSection, u"FileMaskMRU", FMask);
    LoadHistory(ini, kSection, u"FolderMRU", FFolder);
    SearchBars::SetAutoComplete(FFind, ini.ReadBool(u"Search", u"AutoComplete", true));
    Option(QString::fromLatin1(kSubFolders.name))->setChecked(ini.ReadBool(kSection, kSubFolders.key, false));
    // The scope is not remembered: every opening starts with the open documents.
    FAllOpen->setChecked(true);
    // setChecked emits toggled only when the state changes, so the group is disabled here too in
    // case the button was already checked.
    FFolderOptions->setEnabled(false);
    FFind->lineEdit()->selectAll();
    FFind->setFocus(Qt::OtherFocusReason);
}

// The picker starts at the typed folder and changes its argument in place; a false result leaves
// the box as it was. The first test matters because calling an empty std::function throws.
void FindInFilesDialog::btnFolderClick()
{
    QString folder = FFolder->currentText();
    if (SelectFolder && SelectFolder(folder))
        FFolder->setEditText(folder);
}

void FindInFilesDialog::btnOkClick()
{
    TMemIniFileW& ini = FForm.Host().SettingsStore();
    // One limit serves all three histories.
    const int max = FindHistoryMax(ini);
    StoreHistory(ini, kSection, u"FindMRU", FFind, max);
    StoreHistory(ini, kSection, u"FileMaskMRU", FMask, max);
    StoreHistory(ini, kSection, u"FolderMRU", FFolder, max);
    ini.WriteBool(kSection, kSubFolders.key, Option(QString::fromLatin1(kSubFolders.name))->isChecked());
    for (const FileOption& o : kOptions)
        ini.WriteBool(kSection, o.stored.key, Option(QString::fromLatin1(o.stored.name))->isChecked());
    StartSearch();
    accept();
}

// Copies the controls into the search state and starts the run. Only the fields assigned here
// change; other members of FAdvSearchOpt keep what they held.
void FindInFilesDialog::StartSearch()
{
    // An empty mask means every name with "*.*". The replacement is used for this search only and
    // is not put back into the box, so the history was given the empty text.
    const QString mask = FMask->currentText().isEmpty() ? QStringLiteral("*.*") : FMask->currentText();
    WindowSearch& search = FForm.Search();
    search.FFindText = FFind->currentText().toStdU16String();
    TAdvSearchOptions& o = search.FAdvSearchOpt;
    for (const FileOption& f : kOptions)
        o.*f.field = Option(QString::fromLatin1(f.stored.name))->isChecked();
    o.sFolder = FFolder->currentText().toStdU16String();
    // The masks go over as UTF-8, while the folder and the find text stay UTF-16.
    o.sFileTypes = mask.toStdString();
    FForm.FindInFiles(FAllOpen->isChecked(), Option(QString::fromLatin1(kSubFolders.name))->isChecked());
}

} // namespace zelvo
