// The main window's menus and tool bar, and the message box every unit asks
// the user with.
#include "app/forms/MainForm.h"
#include "app/forms/CommandTableController.h"
#include "app/forms/MacroController.h"
#include "app/forms/HexController.h"
#include "app/forms/SavingController.h"
#include "app/forms/CompareController.h"
#include "app/forms/PrintController.h"
#include "app/forms/TextToolsController.h"
#include "app/forms/EmmetController.h"
#include "app/forms/OpeningController.h"
#include "app/forms/ViewController.h"
#include "platform/qt/QtText.h"
#include "search/forms/SearchController.h"
#include "ui/forms/LanguageController.h"

#include "platform/FileIO.h"
#include "platform/qt/QtIconTheme.h"
#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"
#include "ui/MainMenu.h"
#include "ui/ProjectInfo.h"
#include "ui/forms/AboutBox.h"
#include "app/SettingsFolder.h"
#include "editor/LinkText.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {

// Submenus that other parts of the window fill (recent files, new-document kinds, colour
// schemes, dictionaries, highlighters): empty until they do.
bool IsFilledSubmenu(std::u16string_view name)
{
    // Names are matched whole and case-sensitively against the entry's name, not its command. A
    // match makes CreateMenus build a submenu even where no deeper entry follows, and leaves it
    // disabled at first unless it is LanguagesMenu.
    for (std::u16string_view filled :
         {u"mruReopen", u"emfNewFile", u"mColorSchemes", u"emiSpellers", u"emiSyntax", u"LanguagesMenu"})
        if (name == filled)
            return true;
    return false;
}

// The commands this window answers today; the others' items stay disabled until their
// commands exist.
bool IsAnswered(std::u16string_view command)
{
    // The list holds command names, not item names, and serves the menu and the tool bar alike.
    // For a command that has an action of its own, a match marks that action as handled. For a
    // plain item or button, a match decides whether it starts enabled, so a new command of that
    // sort needs its name here as well as its handler.
    for (std::u16string_view answered : {u"ExitAction",
                                         u"NewAction",
                                         u"OpenAction",
                                         u"emvShowToolbarClick",
                                         u"emiThemesClick",
                                         u"emiOptionsClick",
                                         u"emvCustomizeClick",
                                         u"emhChangesClick",
                                         u"emhAboutClick",
                                         u"emhForumClick",
                                         u"emhDonateClick",
                                         u"emiKeyboardClick",
                                         u"WordwrapModeAction",
                                         u"ConvertTabsToSpacesAction",
                                         u"SelectWordAction",
                                         u"SelectLineAction",
                                         u"SelectBraceEnclosedAction",
                                         u"SelectBraceEnclosed2Action",
                                         u"MatchingBracketAction",
                                         u"SelectTagAction",
                                         u"SelectToBeginOfLineAction",
                                         u"SelectToEndOfLineAction",
                                         u"SelectToBeginOfSentenceAction",
                                         u"SelectToEndOfSentenceAction",
                                         u"SelectSentenceAction",
                                         u"SelectParagraphAction",
                                         u"NextChangeAction",
                                         u"PreviousChangeAction",
                                         u"GotoAction",
                                         u"ConvertSpacesToTabsAction",
                                         u"ConvertLeadingSpacesToTabsAction",
                                         u"RemoveTrailingSpacesAction",
                                         u"ShowWhiteSpacesAction",
                                         u"CutAction",
                                         u"CopyAction",
                                         u"PasteAction",
                                         u"SmartPasteAction",
                                         u"SaveAction",
                                         u"SaveAsAction",
                                         u"SaveAllAction",
                                         u"CloseAction",
                                         u"CloseAllAction",
                                         u"ReadOnlyAction",
                                         u"emfAnsiClick",
                                         u"emfUTF8Click",
                                         u"emfUTF8woClick",
                                         u"emfUTF16Click",
                                         u"emfUTF16woClick",
                                         u"emfUTF16BEClick",
                                         u"emfUTF16BEwoClick",
                                         u"emfCRLFClick",
                                         u"emfLFClick",
                                         u"emfCRClick",
                                         u"NextOccurenceAction",
                                         u"PreviousOccurenceAction",
                                         u"DupLineAction",
                                         u"IndentAction",
                                         u"UnindentAction",
                                         u"ToggleCommentsAction",
                                         u"CapitalizeAction",
                                         u"UppercaseAction",
                                         u"LowercaseAction",
                                         u"InvertCaseAction",
                                         u"ToggleBookmarkAction",
                                         u"NextBookmarkAction",
                                         u"PreviousBookmarkAction",
                                         u"ClearAllBookmarksAction",
                                         u"BookmarksDuplicatedLinesAction",
                                         u"MacroQuickRecAction",
                                         u"MacroStopAction",
                                         u"MacroPlayAction",
                                         u"FindAction",
                                         u"FindNextAction",
                                         u"FindPreviousAction",
                                         u"SyncEditModeAction",
                                         u"EvaluateAction",
                                         u"EvaluateAndPasteAction",
                                         u"EvaluateAndReplaceAction",
                                         u"ToggleHexViewAction",
                                         u"SplitLinesAction",
                                         u"JoinLinesAction",
                                         u"WrapLinesAtMarginAction",
                                         u"UnwrapLinesAction",
                                         u"SortAscAction",
                                         u"SortDescAction",
                                         u"SortAscNumAction",
                                         u"SortDescNumAction",
                                         u"SortUniqueAscAction",
                                         u"SortUniqueDescAction",
                                         u"CompressLinesAction",
                                         u"DeleteRedundantBlankLinesAction",
                                         u"DeleteBlankLinesAction",
                                         u"DeleteDuplicateLinesAction",
                                         u"CopyBookmarkedLinesAction",
                                         u"CutBookmarkedLinesAction",
                                         u"DeleteBookmarkedLinesAction",
                                         u"emsShowSearchResultClick",
                                         u"ColumnsStatisticsAction",
                                         u"ReplaceAction",
                                         u"DeleteAction",
                                         u"InsertDateTimeAction",
                                         u"ShowIndentLinesAction",
                                         u"ShowDocumentMapAction",
                                         u"ShowAnnotationBarAction",
                                         u"ShowRulerAction",
                                         u"ShowLineBreaksAction",
                                         u"ShowCursorLineAction",
                                         u"ShowLineNumbersAction",
                                         u"ZoomInAction",
                                         u"ZoomOutAction",
                                         u"ZoomResetAction",
                                         u"UseAltFontAction",
                                         u"FindInFilesAction",
                                         u"QuickFindAction",

                                         u"MoveLineUpAction",
                                         u"MoveLineDownAction",
                                         u"IndentByFoldAction",
                                         u"SortAction",
                                         u"HighlightWordAction",
                                         u"HighlightSelectionAction",
                                         u"ReformatParagraphAction",
                                         u"ReformatParagraphIndentAction",
                                         u"ReformatParagraphIndent2Action",
                                         u"ReformatBlockAction",
                                         u"ReformatBlockIndentAction",
                                         u"ReformatLeftAlignAction",
                                         u"ReformatRightAlignAction",
                                         u"ReformatCenterAlignAction",

                                         u"AlignedColumnsAction",
                                         u"InsertAscNumbersAction"})
        if (command == answered)
            return true;
    return false;
}

} // namespace

// Turns a flat list of entries, each with a depth, into nested menus. The vector of open menus
// works as a stack. For depths 0, 1, 2, 1 the first entry pushes the top menu, the second pushes a
// submenu, the third lands in that submenu, and the fourth cuts the stack back to one menu and
// lands in the top menu again.
void TMainForm::CreateMenus()
{
    const auto entries = zelvo::MainMenuEntries();
    std::vector<QMenu*> open; // the menu of each depth on the way to the current entry
    // The name of the top menu being built. Entries at any depth below it are handed to the
    // language controller under this name, which is also the name used to caption them when that
    // menu opens.
    QString top;
    // Kept across entries, so that neighbouring radio items can join the group the first of them
    // made.
    QActionGroup* radios = nullptr;
    for (size_t i = 0; i < entries.size(); ++i) {
        const zelvo::MainMenuEntry& e = entries[i];
        const QString name = Q(e.name);
        // Nothing in an entry says that it has children: it is a parent when the next entry lies
        // deeper. The index test comes first because the last entry has no next one.
        const bool parent =
            (i + 1 < entries.size() && entries[i + 1].depth > e.depth) || IsFilledSubmenu(e.name);
        // Drops the menus deeper than this entry, leaving its parent on top. It relies on depths
        // going down one level at a time: a jump from 0 to 2 would grow the vector and put a null
        // pointer where the parent should be.
        open.resize(static_cast<size_t>(e.depth));
        if (e.depth == 0) {
            QMenu* menu = menuBar()->addMenu(QString());
            menu->setObjectName(name);
            // A menu is kept twice under one name, as the menu itself for those who fill it or
            // watch it open, and as its action for those who enable, hide or caption it.
            FSubmenus.insert(name, menu);
            FMenuItems.insert(name, menu->menuAction());
            open.push_back(menu);
            top = name;
            // Menus are made without a title or captions, and the language controller is asked for
            // them each time the top menu is about to show. The name is captured by value because
            // the handler outlives this pass of the loop.
            connect(menu, &QMenu::aboutToShow, this, [this, name] { FLanguages->CaptionTopMenu(name); });
            continue;
        }
        // The parent of an entry at depth 1 or more. The list has to begin with an entry of depth
        // 0, or there is no menu here to add to.
        QMenu* in = open.back();
        // A separator gets no name and no caption and is not registered. It does not end a radio
        // group either: radio items on both sides of it in one menu still exclude each other.
        if (e.kind == zelvo::MenuItemKind::Separator) {
            in->addSeparator();
            continue;
        }
        // Registered before the item is made, since captions go by the entry and its top menu.
        // Separators have already been left out.
        FLanguages->AddTopMenuEntry(top, &e);
        QAction* item = nullptr;
        if (parent) {
            QMenu* sub = in->addMenu(QString());
            sub->setObjectName(name);
            FSubmenus.insert(name, sub);
            // Pushed so that the following entry, one level deeper, finds this submenu on top.
            // When a submenu has no entries of its own, the next entry's resize takes it off
            // again.
            open.push_back(sub);
            item = sub->menuAction();
            // A submenu that nothing fills yet has nothing to offer.
            item->setEnabled(!IsFilledSubmenu(e.name) || e.name == u"LanguagesMenu");
        } else if (QAction* command = Action(Q(e.command))) {
            // The command's own action: the update pass enables it.
            item = command;
            // The menu and the tool bar share this one action, so its enabled and checked states
            // agree in both without any copying.
            in->addAction(item);
            // Handled actions are marked by the action's own object name, which need not be the
            // name of the menu entry. This runs before the naming step below, so the action must
            // already carry its name.
            if (IsAnswered(e.command))
                FCommands->MarkActionHandled(item->objectName());
        } else {
            // An entry whose command has no action gets a plain item. Its enabled state is decided
            // once here, and ConnectOwnHandlers changes it later for some of the help items.
            item = in->addAction(Q(e.fixedCaption));
            item->setEnabled(IsAnswered(e.command));
        }
        // An action that already has a name keeps it, because the handled mark above goes by that
        // name. Plain items and the actions of submenus have none yet and take the entry's name.
        if (item->objectName().isEmpty())
            item->setObjectName(name);
        // The key is the entry's name even when the action is called something else, so look-ups
        // by menu name work for shared commands too.
        FMenuItems.insert(name, item);
        if (e.kind == zelvo::MenuItemKind::Check) {
            item->setCheckable(true);
        } else if (e.kind == zelvo::MenuItemKind::Radio) {
            // One group for each run of radio items in the same menu. The group is a child of its
            // menu, so comparing its parent tells whether the run has moved to another menu. If a
            // submenu with radio items of its own comes between, the items after it start a second
            // group and no longer exclude the first ones.
            if (!radios || radios->parent() != in)
                radios = new QActionGroup(in);
            // An action group is exclusive by default: checking one item unchecks the others in
            // it.
            item->setCheckable(true);
            radios->addAction(item);
        }
    }
    // These two come after the loop, when all the entries' submenus have been made and registered.
    FLanguages->CreateLanguageMenu();
    SetThemesMenu(false);
}

// Builds the tool bar from its own table and leaves it hidden. Like CreateMenus, it reuses a
// command's action where there is one and makes a separate one where there is not.
void TMainForm::CreateToolbar()
{
    zelvo::UseIconThemes(); // also for a window made without the program's start
    FToolbar = new QToolBar(this);
    FToolbar->setObjectName(QStringLiteral("RzToolbar1"));
    FToolbar->setMovable(false);
    for (const zelvo::ToolButtonEntry& b : zelvo::ToolButtonEntries()) {
        QAction* button = Action(Q(b.command));
        // The icon is set on the shared action, so the menu item has the same icon even though the
        // menu does not draw it.
        if (button) {
            // The command's own action, as in the menu; the menu shows no icon.
            button->setIcon(QIcon::fromTheme(Q(b.icon)));
            FToolbar->addAction(button);
            if (IsAnswered(b.command))
                FCommands->MarkActionHandled(button->objectName());
        } else {
            // The button has no command action, so it is made with an icon and an empty text. Its
            // name comes from the table, and its enabled state is settled here, as for a plain
            // menu item.
            button = FToolbar->addAction(QIcon::fromTheme(Q(b.icon)), QString());
            button->setObjectName(Q(b.name));
            button->setEnabled(IsAnswered(b.command));
        }
        // These buttons show a state that is on or off. Where the button is a shared command
        // action, its menu item becomes checkable with it.
        if (b.name == u"tbDocumentMap" || b.name == u"tbWordwrap" || b.name == u"tbHexView")
            button->setCheckable(true);
        // Registered under the table's name, not the object name, which for a shared action is the
        // command's. CommandItem finds buttons by this name.
        FCommands->AddToolButton(Q(b.name), button);
    }
    addToolBar(Qt::TopToolBarArea, FToolbar);
    // Hidden until something shows it, as emvShowToolbarClick does.
    FToolbar->hide();
}

// Connects the window's own commands, then lets the controllers connect theirs. Items and buttons
// are looked up by the names that CreateMenus and CreateToolbar register, so both have to run
// first, and the controllers called directly at the end must exist by then. Commands are connected
// through OnAction by action name, and plain items through their triggered signal.
void TMainForm::ConnectOwnHandlers()
{
    OnAction("ExitAction", [this] { close(); });
    OnAction("NewAction", [this] { NewFileMenuItemClick(); });
    OnAction("OpenAction", [this] { FOpening->emfOpenClick(); });
    connect(MenuItem(QStringLiteral("emvShowToolbar")), &QAction::triggered, this,
            &TMainForm::emvShowToolbarClick);
    connect(MenuItem(QStringLiteral("emhChanges")), &QAction::triggered, this, &TMainForm::emhChangesClick);
    // Help > About: the about box, modal, with the settings folder's logo or else the program's.
    connect(MenuItem(QStringLiteral("emhAbout")), &QAction::triggered, this, [this] {
        // With an empty settings folder this path would be /Images/Logo.svg at the root of the
        // file system. The empty test therefore comes before the existence test and sends that
        // case straight to the program's data folder.
        QString logo = QString::fromStdU16String(FSettingsFolder + u"/Images/Logo.svg");
        if (FSettingsFolder.empty() || !QFileInfo::exists(logo))
            logo = QString::fromStdU16String(zelvo::ProgramDataFolder() + u"/Images/Logo.svg");
        TAboutBox box(Language(), logo, this);
        box.exec();
    });
    // The project's addresses the build was given; a page it was not given is not shown.
    const struct {
        const char* item;
        std::u16string_view address;
    } pages[] = {{"emhForum", zelvo::ProjectForumUrl()}, {"emhDonate", zelvo::ProjectDonateUrl()}};
    // The two items are treated alike: an address whose scheme is not accepted both disables and
    // hides its item. This overrides the enabled state CreateMenus gave it.
    for (const auto& page : pages) {
        QAction* item = MenuItem(QString::fromLatin1(page.item));
        const bool offered = zelvo::IsTrustedLinkScheme(page.address);
        item->setEnabled(offered);
        item->setVisible(offered);
        // The handler runs long after this function has returned, so it captures a string of its
        // own and not the view held in the local table.
        const std::u16string address(page.address);
        connect(item, &QAction::triggered, this, [address] { zelvo::OpenProjectAddress(address); });
    }
    connect(MenuItem(QStringLiteral("emiKeyboard")), &QAction::triggered, this, &TMainForm::emiKeyboardClick);
    connect(MenuItem(QStringLiteral("emvCustomize")), &QAction::triggered, this,
            &TMainForm::emvCustomizeClick);
    // The menu item and the tool button are separate actions with one handler. CommandItem sends
    // emiOptions to the menu items and tbOptions to the tool buttons.
    for (const char* options : {"emiOptions", "tbOptions"})
        connect(CommandItem(QString::fromLatin1(options)), &QAction::triggered, this,
                &TMainForm::emiOptionsClick);
    OnAction("WordwrapModeAction", [this](bool checked) { WordwrapModeActionExecute(checked); });
    OnAction("OpenColorDlgAction", [this] { ShowColorDialog(); });
    OnAction("OpenHelpAction", [this] { ShowHelp(QString(), 0); });
    OnAction("OpenCmdPromptAction", [this] { OpenCmdPromptActionExecute(); });
    // The help page's sections: keyboard shortcuts, Emmet and regular expressions.
    const struct {
        const char* item;
        const char* topic;
        int context;
    } topics[] = {{"emhKeys", "keyboardshortcuts.htm", 20},
                  {"emhEmmet", "emmetcheatsheet.htm", 40},
                  {"emhRegular", "quickreference.htm", 50}};
    for (const auto& t : topics) {
        QAction* item = MenuItem(QString::fromLatin1(t.item));
        // Enabled outright, whatever CreateMenus decided from the list of answered commands.
        item->setEnabled(true);
        // The topic and its context number are copied into the handler, because the table they
        // come from is local to this function.
        connect(
            item, &QAction::triggered, this,
            [this, topic = QString::fromLatin1(t.topic), context = t.context] { ShowHelp(topic, context); });
    }
    // Both submenus are brought up to date when they open, not when they are built. The
    // mColorSchemes submenu starts out disabled and has to be enabled before it can open and reach
    // its handler.
    connect(Submenu(QStringLiteral("emiThemes")), &QMenu::aboutToShow, this, &TMainForm::CaptionThemesMenu);
    connect(Submenu(QStringLiteral("mColorSchemes")), &QMenu::aboutToShow, this,
            &TMainForm::mColorSchemesSubMenuPopup);
    FTextTools->ConnectCommandHandlers();
    FPrint->ConnectCommandHandlers();
    FEmmet->ConnectCommandHandlers();
    FView->ConnectViewCommandHandlers();
    FCompare->ConnectCompareHandlers();
    CreateStatusPanels();
    FSaving->ConnectSaveHandlers();
    // The checked state comes from the action. The controller is reached through the window when
    // the command runs, not captured here.
    OnAction("ToggleHexViewAction", [this](bool checked) { FHex->ToggleHexViewExecute(checked); });
    FMacros->ConnectMacroHandlers();
    FSearching->ConnectSearchHandlers();
}

// The prefix alone chooses where to look, and it is case-sensitive. A menu entry whose name began
// with tb would be searched for among the tool buttons and not found here.
QAction* TMainForm::CommandItem(const QString& name) const
{
    return name.startsWith(QLatin1String("tb")) ? FCommands->ToolButton(name) : MenuItem(name);
}

void TMainForm::ReadWideString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                               std::u16string& value) const
{
    FLanguage->ReadWideString(section, key, def, value);
}

// The form of ReadWideString that returns its text, for callers that want a QString, such as the
// default name of a quick macro. The default is passed on to the language file's reader.
QString TMainForm::LanguageText(std::u16string_view section, std::u16string_view key,
                                std::u16string_view def) const
{
    std::u16string text;
    ReadWideString(section, key, def, text);
    return QString::fromStdU16String(text);
}

void TMainForm::LoadLanguage()
{
    FLanguages->LoadLanguage();
}

void TMainForm::emvShowToolbarClick()
{
    // Qt flips a checkable action before it emits triggered, so this already reads the new state
    // and must not be inverted.
    const bool show = MenuItem(QStringLiteral("emvShowToolbar"))->isChecked();
    FToolbar->setVisible(show);
    // The value goes into the settings first and WriteSettings follows, so that the write includes
    // it.
    FSettings->WriteBool(u"Window", u"ShowToolbar", show);
    WriteSettings();
}

void TMainForm::emhChangesClick()
{
    OpenDataFile(u"/ReadMe/History.txt");
}

void TMainForm::emiKeyboardClick()
{
    OpenDataFile(u"/Data/Zelvo.kb");
}

// Shows a modal question and returns the result code of the button pressed. The buttons come as a
// set of flags, so mbYes and mbNo together give a box with two buttons that answers mrYes or mrNo.
int TMainForm::Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons, TMsgDlgType type)
{
    // When a handler is set it answers in place of the box: nothing is shown, and its result is
    // returned unchanged.
    if (FPromptHandler)
        return FPromptHandler(caption.toStdU16String(), prompt.toStdU16String(), buttons, type);
    QMessageBox box(this);
    // Indexed by the dialog type, so the order here must follow the order of the TMsgDlgType
    // values. The type is not range-checked: it has to be 0 to 4, and 3, for instance, picks the
    // question icon.
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Information, QMessageBox::Question,
                                                  QMessageBox::NoIcon};
    box.setIcon(icons[type]);
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Zelvo") : caption);
    box.setText(prompt);
    struct Button {
        TMsgDlgBtn flag;
        QMessageBox::StandardButton standard;
        TModalResult result;
    };
    // Each row ties a flag of the request to Qt's standard button and to the code returned for it.
    // The order of the rows does not fix the order on screen, as the message box lays its buttons
    // out by role and platform.
    static constexpr Button standard[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},
        {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
        {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
        {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
        {mbHelp, QMessageBox::Help, mrHelp},
        {mbClose, QMessageBox::Close, mrClose},
    };
    // Maps the buttons of this box to result codes, so the answer can be found from the button
    // clicked. The box owns the buttons; the map only refers to them and is used while the box
    // still exists.
    QHash<QAbstractButton*, int> results;
    for (const Button& b : standard)
        if (buttons & b.flag)
            results.insert(box.addButton(b.standard), b.result);
    // Qt has no standard button for All, so it is made from a text and given the accept role.
    if (buttons & mbAll)
        results.insert(box.addButton(QStringLiteral("&All"), QMessageBox::AcceptRole), mrAll);
    // Without any known flag the box still needs a button. Qt would supply an OK by itself, but
    // that one would be missing from the map and the answer would be mrNone, so it is added here
    // with mrOk.
    if (results.isEmpty())
        results.insert(box.addButton(QMessageBox::Ok), mrOk);
    box.exec();
    // If the box is dismissed without a button, the clicked button is null and is not in the map.
    // The answer is then mrCancel when Cancel was among the choices, otherwise mrNone, which
    // callers have to take as no choice made.
    return results.value(box.clickedButton(), buttons & mbCancel ? mrCancel : mrNone);
}
