/*
 * Keeps one spell checker for the window and serves it to a menu of dictionaries, to the editors
 * and to the editor's context menu. FillSpellMenu has to run before ChooseSavedDictionary, because
 * the saved name is looked up among the menu's captions. A choice goes through SpellerItemClick to
 * LoadSpellDictionary, and RefreshSpellChecking then makes the open documents check again. Editors
 * joined by ConnectMemo ask MemoAllowSpellCheck and MemoSpellCheck, which share the checker and
 * FSpellUnderline with the context menu. That menu is built once, and its captions, states and
 * suggestions are renewed at each opening.
 */
#include "app/forms/SpellingController.h"

#include "app/SpellDictionaries.h"
#include "app/forms/SpellingWindowHost.h"
#include "app/SpellingDocument.h"
#include "platform/qt/QtMemoHost.h"
#include "syntax/NHunspell.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUnicodeStrings.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>

#include <algorithm>
#include <exception>
#include <vector>

namespace zelvo {

namespace {

// Tags kept in QAction::data. The first two tell the entries of the dictionaries menu apart, the
// third marks suggestions in the text menu. Two of them are equal, which works because no code
// looks for both kinds in the same menu.
constexpr int kDictionaryTag = 10;
constexpr int kNoneTag = 11;
constexpr int kSuggestionTag = 10;

// The text menu: object name, caption key (section Menu unless named), command; a null name
// is a separator, a level of 1 an entry of the submenu opened last.
struct PopupItem {
    int level;
    const char* name;
    const char16_t* section;
    const char16_t* key;
    const char* action;
};

// Read twice: BuildPopupMenu creates the entries in this order, and PopupMenuPopup finds them
// again by object name, so a name has to be unique. A named row without a command opens a submenu,
// and its level 1 rows must follow it before the next such row.
constexpr PopupItem kPopupItems[] = {
    {0, "popSave", u"Menu", u"0004", "SaveAction"},
    {0, "popSaveAs", u"Menu", u"0005", "SaveAsAction"},
    {0, nullptr, nullptr, nullptr, nullptr},
    {0, "popCut", u"Menu", u"1003", "CutAction"},
    {0, "popCopy", u"Menu", u"1004", "CopyAction"},
    {0, "popPaste", u"Menu", u"1005", "PasteAction"},
    {0, "popDelete", u"Menu", u"1006", "DeleteAction"},
    {0, nullptr, nullptr, nullptr, nullptr},
    {0, "popSelectAll", u"Menu", u"1008", "SelectAllAction"},
    {0, nullptr, nullptr, nullptr, nullptr},
    {0, "popCase", u"Menu", u"4034", nullptr},
    {1, "popCapitalize", u"Menu", u"4009", "CapitalizeAction"},
    {1, "PopUpperCase", u"Menu", u"4003", "UppercaseAction"},
    {1, "PopLowerCase", u"Menu", u"4004", "LowercaseAction"},
    {1, "popInvertCase", u"Menu", u"4036", "InvertCaseAction"},
    {0, nullptr, nullptr, nullptr, nullptr},
    {0, "popHighlight", u"Menu", u"2022", nullptr},
    {1, "popHighlightWord", u"Menu", u"2019", "HighlightWordAction"},
    {1, "popHighlightSelection", u"Menu", u"2023", "HighlightSelectionAction"},
    {1, nullptr, nullptr, nullptr, nullptr},
    {1, "popUnhighlightWord", u"Menu", u"2020", "UnhighlightWordAction"},
    {1, "popUnhighlightSelection", u"Menu", u"2024", "UnhighlightSelectionAction"},
    {1, "popUnhighlightSearch", u"Menu", u"2021", "UnhighlightSearchAction"},
    {1, nullptr, nullptr, nullptr, nullptr},
    {1, "popUnhighlightAll", u"Menu", u"2025", "UnhighlightAllAction"},
    {0, nullptr, nullptr, nullptr, nullptr},
    {0, "popLines", u"Menu", u"1047", nullptr},
    {1, "popLinesUp", u"Menu", u"1043", "MoveLineUpAction"},
    {1, "popLinesDown", u"Menu", u"1044", "MoveLineDownAction"},
    {1, "popJoinLines", u"Menu", u"1046", "JoinLinesAction"},
    {1, "popSplitLines", u"Menu", u"1045", "SplitLinesAction"},
    {1, "popIndent", u"Menu", u"4000", "IndentAction"},
    {1, "popUnindent", u"Menu", u"4001", "UnindentAction"},
    {1, "popWrap", u"Menu", u"4005", "WrapLinesAtMarginAction"},
    {0, "popGotoLine", u"Menu", u"2007", "GotoAction"},
    {0, "popSync", u"Hints", u"032", "SyncEditModeAction"},
    {0, "popSort", u"Menu", u"10015", nullptr},
    {1, "popSortAdv", u"Menu", u"4037", "SortAction"},
    {1, "popSortAsc", u"Menu", u"4010", "SortAscAction"},
    {1, "popSortDesc", u"Menu", u"4011", "SortDescAction"},
    {1, "popSortAscNum", u"Menu", u"4020", "SortAscNumAction"},
    {1, "popSortDescNum", u"Menu", u"4021", "SortDescNumAction"},
    {0, nullptr, nullptr, nullptr, nullptr},
    {0, "popReadOnly", u"Messages", u"016", "ReadOnlyAction"},
    {0, nullptr, nullptr, nullptr, nullptr},
    {0, "PopFold", u"Menu", u"10001", nullptr},
    {1, "PopFoldNearest", u"Menu", u"10003", "FoldNearestAction"},
    {1, "PopFoldNearestRegion", u"Menu", u"10004", "FoldNearestRegionAction"},
    {1, nullptr, nullptr, nullptr, nullptr},
    {1, "popFoldNested", u"Menu", u"10007", "FoldNestedAction"},
    {1, "popFoldNestedRegion", u"Menu", u"10008", "FoldNestedRegionsAction"},
    {1, nullptr, nullptr, nullptr, nullptr},
    {1, "popFoldFromSelection", u"Menu", u"10017", "FoldFromSelectionAction"},
    {1, "popRemoveSelFold", u"Menu", u"10018", "RemoveSelectionFoldAction"},
    {1, nullptr, nullptr, nullptr, nullptr},
    {1, "PopFoldAll", u"Menu", u"10005", "FoldAllAction"},
    {0, "PopUnfold", u"Menu", u"10002", nullptr},
    {1, "PopUnfoldNearest", u"Menu", u"10003", "UnfoldNearestAction"},
    {1, "PopUnfoldNearestRegion", u"Menu", u"10004", "UnfoldNearestRegionAction"},
    {1, nullptr, nullptr, nullptr, nullptr},
    {1, "PopUnfoldAll", u"Menu", u"10005", "UnfoldAllAction"},
    {0, nullptr, nullptr, nullptr, nullptr},
    {0, "popRefresh", u"Hints", u"204", "RefreshMemoAction"},
    {0, nullptr, nullptr, nullptr, nullptr},
    {0, "PopClose", u"Menu", u"0015", "CloseAction"},
};

} // namespace

// The host is held by reference and has to outlive the controller. No QObject parent is given, so
// the lifetime is in the hands of whoever creates it.
SpellingController::SpellingController(SpellingWindowHost& host)
    : QObject(nullptr), FHost(host), FBEHunspell1(std::make_unique<TNHunspell>())
{
}

// Defined here because the header only forward declares TNHunspell, and unique_ptr needs the
// complete type to delete it.
SpellingController::~SpellingController() = default;

// Copies the setting into an atomic flag, so that MemoAllowSpellCheck can answer from a background
// thread without touching the settings store.
void SpellingController::ApplySettings()
{
    FSpellUnderline = FHost.SettingsStore().ReadBool(u"Customize", u"SpellUnderline", true);
}

// Rebuilds the dictionaries menu from the folders on disk. The new entries start unchecked;
// SpellerItemClick sets the mark.
void SpellingController::FillSpellMenu()
{
    ApplySettings();
    QMenu* menu = FHost.Submenu(QStringLiteral("emiSpellers"));
    if (!menu)
        return;
    // Clearing deletes the actions the menu owns, so a QAction pointer kept from an earlier fill
    // is no longer valid.
    menu->clear();
    // The submenu offers something only when a dictionary was found.
    menu->menuAction()->setEnabled(false);
    // Without a settings folder this stays empty and just the system folder is searched. Appending
    // "/Spell" to an empty folder would give a path at the root of the file system.
    const std::u16string spellFolder =
        FHost.SettingsFolder().empty() ? u"" : FHost.SettingsFolder() + u"/Spell";
    std::vector<std::u16string> folders;
    if (!spellFolder.empty())
        folders.push_back(spellFolder);
    folders.push_back(kSystemSpellFolder);
    const std::vector<SpellDictionary> dictionaries = ListSpellDictionaries(folders);
    if (dictionaries.empty())
        return;
    menu->menuAction()->setEnabled(true);
    // An action group is exclusive by default: checking one entry unchecks the one before, which
    // SpellerItemClick relies on.
    auto* group = new QActionGroup(menu);
    // The path travels with the action as a property, since the caption holds just the name. The
    // slot hangs on triggered, which setChecked does not emit, so marking an entry in
    // SpellerItemClick does not call it again.
    const auto add = [this, menu, group](const QString& caption, int tag, const QString& path) {
        QAction* item = menu->addAction(caption);
        item->setCheckable(true);
        item->setData(tag);
        item->setProperty("dictionaryPath", path);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { SpellerItemClick(item); });
    };
    add(FHost.LanguageText(u"Misc", u"024", u"(None)"), kNoneTag, QString());
    for (const SpellDictionary& d : dictionaries)
        add(QString::fromStdU16String(d.name), kDictionaryTag, QString::fromStdU16String(d.basePath));
}

// Goes through SpellerItemClick as a user's click would, so loading, the error message and the
// refresh are the same. A saved name that matches no caption exactly changes nothing.
void SpellingController::ChooseSavedDictionary()
{
    const std::u16string saved = FHost.SettingsStore().ReadString(u"Customize", u"Dictionary", u"");
    QMenu* menu = FHost.Submenu(QStringLiteral("emiSpellers"));
    if (saved.empty() || !menu)
        return;
    for (QAction* item : menu->actions())
        if (item->text().toStdU16String() == saved) {
            // The first match wins. If two folders offer the same name, the entry added earlier is
            // taken.
            SpellerItemClick(item);
            return;
        }
}

// FSpellLanguage is empty until an entry has been chosen successfully, and then the stored setting
// is left as it is.
void SpellingController::StoreDictionary()
{
    if (!FSpellLanguage.empty() && FHost.SettingsStore().ReadBool(u"Customize", u"SaveDictionary", true))
        FHost.SettingsStore().WriteString(u"Customize", u"Dictionary", FSpellLanguage);
}

// Switches the checker to the entry's dictionary, or to none. Called by the menu and by
// ChooseSavedDictionary.
void SpellingController::SpellerItemClick(QAction* item)
{
    QMenu* menu = FHost.Submenu(QStringLiteral("emiSpellers"));
    const std::u16string name = item->text().toStdU16String();
    // The tag decides, not the caption, because the caption of the entry for no dictionary is
    // translated.
    const bool load = item->data().toInt() == kDictionaryTag;
    try {
        LoadSpellDictionary(load, item->property("dictionaryPath").toString().toStdU16String());
    } catch (const std::exception& e) {
        // Nothing is recorded: the window goes on without a dictionary, and a start does
        // not try the failed one again.
        FBEHunspell1->Unload();
        FHost.Prompt(QString(),
                     QStringLiteral("The spell checker could not be selected.\r\n") +
                         QString::fromUtf8(e.what()),
                     mbOK, mtError);
        // The click has already checked the failed entry. Checking the one for no dictionary moves
        // the mark, through the exclusive group, to what the checker now holds.
        if (menu)
            for (QAction* entry : menu->actions())
                if (entry->data().toInt() == kNoneTag)
                    entry->setChecked(true);
        RefreshSpellChecking();
        return;
    }
    // Reached only when the load did not throw. The name has to be set before the refresh, which
    // hands it to the documents.
    FSpellLanguage = name;
    // A click has checked the entry already, but ChooseSavedDictionary comes here without one.
    item->setChecked(true);
    RefreshSpellChecking();
}

// Here name is the dictionary's base path, folder included, not the caption. With bLoad false it
// is not read.
void SpellingController::LoadSpellDictionary(bool bLoad, const std::u16string& name)
{
    if (!bLoad) {
        FBEHunspell1->Unload();
        return;
    }
    // The user's words live in the settings folder's Spell/, whichever folder holds the
    // dictionary.
    const std::u16string base = name.substr(name.rfind(u'/') + 1);
    const std::u16string& folder = FHost.SettingsFolder();
    // With the settings folder "/cfg" and the base "en_US" the second path is
    // "/cfg/Spell/en_US.user". Without a settings folder an empty path is passed.
    FBEHunspell1->LoadDictionary(name,
                                 folder.empty() ? std::u16string() : folder + u"/Spell/" + base + u".user");
}

// Needed after whatever changes the checker's answers: another dictionary, none, or an added word.
// Pages without an editor host or without a spelling document are skipped.
void SpellingController::RefreshSpellChecking()
{
    for (int page = 0; page < FHost.PageCount(); ++page)
        if (QtMemoHost* host = FHost.HostOfPage(page))
            if (const auto document = SpellingDocumentOf(host->Memo()))
                document->CheckAgain(FSpellLanguage);
}

// Both are needed: the user wants the marks and a dictionary is loaded. It reads the stored flag,
// so a changed setting counts from the next ApplySettings.
bool SpellingController::MemoAllowSpellCheck() const
{
    return FSpellUnderline && FBEHunspell1->Loaded();
}

// Returns true for a word that is wrong, not for a correct one. aList may be null when just the
// verdict is wanted, and then no suggestions are requested. For a correct word the list keeps its
// former contents.
bool SpellingController::MemoSpellCheck(const std::u16string& aWord, TElWideStringList* aList)
{
    std::vector<std::u16string> suggestions;
    const bool miss = FBEHunspell1->CheckWord(aWord, aList ? &suggestions : nullptr);
    if (miss && aList) {
        aList->Clear();
        for (const std::u16string& s : suggestions)
            aList->Add(s);
    }
    return miss;
}

// Both callbacks capture this, so the controller has to exist for as long as the document may ask.
void SpellingController::ConnectMemo(TQXMemo& memo)
{
    // Asked from the editor's background thread too: the answers read only the checker
    // (under its lock) and a flag.
    if (const auto document = SpellingDocumentOf(&memo))
        document->AskThrough([this] { return MemoAllowSpellCheck(); },
                             [this](const std::u16string& aWord, TElWideStringList* aList) {
                                 return MemoSpellCheck(aWord, aList);
                             });
}

// Built at the first request, so callers use this method rather than the field, which is null
// until then.
QMenu* SpellingController::PopupMenu()
{
    if (!FPopupMenu)
        BuildPopupMenu();
    return FPopupMenu;
}

// Creates the entries without captions or states; PopupMenuPopup fills those in before the menu is
// shown. The window owns the menu as its child.
void SpellingController::BuildPopupMenu()
{
    FPopupMenu = new QMenu(&FHost.Window());
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto separator = [](QMenu* menu, const char* name) {
        QAction* item = menu->addSeparator();
        if (name)
            item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    // The two dividers enclose Add word, and suggestions are later inserted above the first. They
    // start hidden, as does Add word, until a misspelled word is found.
    separator(FPopupMenu, "mDiv01")->setVisible(false);
    QAction* add = FPopupMenu->addAction(QStringLiteral("Add word to spell checker"));
    add->setObjectName(QStringLiteral("popAddSpellWord"));
    add->setVisible(false);
    connect(add, &QAction::triggered, this, [this] { popAddSpellWordClick(); });
    separator(FPopupMenu, "mDiv02")->setVisible(false);
    QMenu* sub = nullptr;
    for (const PopupItem& i : kPopupItems) {
        // A level 0 row goes to the main menu even while sub still points to the last submenu. So
        // popGotoLine, after popWrap, lands outside popLines.
        QMenu* menu = i.level == 1 && sub ? sub : FPopupMenu;
        if (!i.name) {
            separator(menu, nullptr);
            continue;
        }
        if (!i.action) {
            sub = menu->addMenu(QString());
            sub->setObjectName(QString::fromLatin1(i.name));
            // PopupMenuPopup searches for QAction objects, so the submenu's own action needs the
            // name too. Setting its text sets the submenu's title.
            sub->menuAction()->setObjectName(QString::fromLatin1(i.name));
            continue;
        }
        QAction* item = menu->addAction(QString());
        item->setObjectName(QString::fromLatin1(i.name));
        const QString action = QString::fromLatin1(i.action);
        // The command is looked up at the click, not now, so it need not exist when the menu is
        // built. A missing one is ignored.
        connect(item, &QAction::triggered, this, [this, action] {
            if (QAction* command = FHost.Action(action))
                command->trigger();
        });
    }
}

// Brings the menu up to date before it is shown. The command entries come first, then the spelling
// part, which is reset and filled again if the word at the caret is wrong.
void SpellingController::PopupMenuPopup()
{
    QMenu* menu = PopupMenu();
    const auto find = [menu](const char* name) {
        return menu->findChild<QAction*>(QString::fromLatin1(name));
    };
    for (const PopupItem& i : kPopupItems) {
        if (!i.name)
            continue;
        QAction* item = find(i.name);
        if (!item)
            continue;
        // Just the read-only row has this key, and it gets an English fallback; the other rows
        // fall back to an empty caption.
        const bool readOnly = std::u16string_view(i.key) == u"016";
        item->setText(FHost.LanguageText(i.section, i.key, readOnly ? u"Read only" : u""));
        // Submenu rows have no command, so they get a caption and stay enabled. The others mirror
        // their command, and one whose command is missing is disabled.
        if (i.action) {
            const QAction* command = FHost.Action(QString::fromLatin1(i.action));
            item->setEnabled(command && command->isEnabled());
            // Set before the check mark, which has a meaning only on a checkable action. Changing
            // the mark emits toggled, not triggered, so no command runs here.
            item->setCheckable(command && command->isCheckable());
            item->setChecked(command && command->isChecked());
        }
    }
    QAction* add = find("popAddSpellWord");
    add->setText(FHost.LanguageText(u"Menu", u"10016", u"Add word to spell checker"));
    // The suggestions of the last opening go.
    while (!menu->actions().isEmpty() && menu->actions().first()->data().toInt() == kSuggestionTag &&
           !menu->actions().first()->isSeparator()) {
        // Suggestions stand at the front, so the loop stops at mDiv01, which carries no tag.
        // removeAction takes the entry out at once, which lets the loop advance, while deleteLater
        // frees it once the event loop runs.
        QAction* old = menu->actions().first();
        menu->removeAction(old);
        old->deleteLater();
    }
    QAction* div1 = find("mDiv01");
    QAction* div2 = find("mDiv02");
    const auto hide = [add, div1, div2] {
        add->setVisible(false);
        div1->setVisible(false);
        div2->setVisible(false);
    };
    // Hidden also with a selection or no word: left as the last opening had them, Add word
    // would add that opening's word.
    hide();
    const auto document = SpellingDocumentOf(FHost.ActiveMemo());
    // Read again here, so that the test below follows the current setting.
    ApplySettings();
    if (!document || document->HasSelection() || !FSpellUnderline)
        return;
    const std::u16string word = document->WordAtCaret();
    if (word.empty())
        return;
    std::vector<std::u16string> suggestions;
    // False means the word is not reported as wrong, and the spelling entries stay hidden.
    if (!FBEHunspell1->CheckWord(word, &suggestions))
        return;
    add->setVisible(true);
    div2->setVisible(true);
    // At least two are allowed whatever the setting says: a setting of 0 gives 2. With the default
    // 5 and three suggestions found, n is 3.
    const int most = std::max(FHost.SettingsStore().ReadInteger(u"Customize", u"SpellSuggestions", 5), 2);
    const int n = std::min(most, static_cast<int>(suggestions.size()));
    // Add word and the divider below it are already visible, so a wrong word without suggestions
    // can still be added.
    if (n <= 0)
        return;
    div1->setVisible(true);
    // Runs backwards because each new entry goes to the very top. With a, b, c the inserts are c,
    // b, a, and the menu reads a, b, c.
    for (int i = n - 1; i >= 0; --i) {
        auto* item = new QAction(QString::fromStdU16String(suggestions[static_cast<std::size_t>(i)]), menu);
        item->setData(kSuggestionTag);
        // The active editor is fetched at the click, not captured, so no pointer to an editor is
        // kept in the menu between openings.
        connect(item, &QAction::triggered, this, [this, item] {
            const auto active = SpellingDocumentOf(FHost.ActiveMemo());
            if (active && !item->text().isEmpty())
                active->ReplaceWordAtCaret(item->text().toStdU16String());
        });
        menu->insertAction(menu->actions().first(), item);
    }
}

// The position is relative to the host widget and is mapped to the screen, as QMenu::popup
// expects. An editor without a spelling document, or one that shows bytes, gets no menu.
void SpellingController::MemoContextPopup(QtMemoHost* host, int x, int y)
{
    const auto document = SpellingDocumentOf(host ? host->Memo() : nullptr);
    if (!document || document->ShowsBytes())
        return;
    // Has to come before popup, which would otherwise show the captions, states and suggestions of
    // the last opening.
    PopupMenuPopup();
    PopupMenu()->popup(host->mapToGlobal(QPoint(x, y)));
}

void SpellingController::popAddSpellWordClick()
{
    // The word comes from the checker, not from the caret. An empty one adds nothing, but the
    // documents are still checked again.
    const std::u16string word = FBEHunspell1->CurrentWord();
    if (!word.empty()) {
        try {
            FBEHunspell1->Add(word);
        } catch (const std::exception& e) {
            // A failed Add is reported and goes no further, so no exception leaves the slot.
            FHost.Prompt(QString(), QString::fromUtf8(e.what()), mbOK, mtError);
        }
    }
    RefreshSpellChecking();
}

} // namespace zelvo
