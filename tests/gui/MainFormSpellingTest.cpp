// Spelling in the main window: the Dictionaries menu (the settings folder's Spell/ first,
// then the system's), a failed choice, the choice kept from one start to the next, and the
// editor's text menu with its suggestions, over a stand-in library or the real one.
#include "app/forms/MainForm.h"
#include "app/forms/HexController.h"
#include "app/forms/SpellingController.h"
#include "editor/MemoEventHandlers.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "syntax/NHunspell.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include "EditorProbe.h"
#include "FakeHunspell.h"
#include "ModalAnswer.h"
#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include <string>
#include <vector>

namespace {

using zelvo::test::ProcessUntil;
using zelvo::test::TempDir;

QStringList MenuItemTexts(QMenu* menu)
{
    QStringList list;
    for (const QAction* item : menu->actions())
        list << item->text();
    return list;
}

QAction* Entry(QMenu* menu, const QString& caption)
{
    for (QAction* item : menu->actions())
        if (item->text() == caption)
            return item;
    return nullptr;
}

// A dictionary of the library's own format.
void WriteDictionary(const TempDir& dir, const std::string& base, const std::string& words)
{
    dir.Write(base + ".aff", "SET UTF-8\nTRY abcdefghijklmnopqrstuvwxyz\n");
    dir.Write(base + ".dic", words);
}

TEST(MainFormSpelling, TheMenuListsTheSettingsFolderFirstAndTheChoiceOutlivesTheWindow)
{
    TempDir dir;
    WriteDictionary(dir, "Spell/zz_fixture", "2\nhello\nworld\n");
    {
        TMainForm form(dir.Path().u16string());
        form.show();
        QMenu* menu = form.Submenu(QStringLiteral("emiSpellers"));
        const QStringList captions = MenuItemTexts(menu);
        ASSERT_GE(captions.size(), 3);
        EXPECT_EQ(captions[0], QStringLiteral("(None)"));
        EXPECT_EQ(captions[1], QStringLiteral("zz_fixture"));
        EXPECT_TRUE(captions.contains(QStringLiteral("en_US")));
        Entry(menu, QStringLiteral("zz_fixture"))->trigger();
        EXPECT_TRUE(Entry(menu, QStringLiteral("zz_fixture"))->isChecked());
        EXPECT_TRUE(form.Spelling().Checker().Loaded());
        EXPECT_TRUE(form.Spelling().Checker().CheckWord(u"helo", nullptr));
        EXPECT_FALSE(form.Spelling().Checker().CheckWord(u"hello", nullptr));
        Entry(menu, QStringLiteral("en_US"))->trigger();
        EXPECT_FALSE(form.Spelling().Checker().CheckWord(u"spelling", nullptr));
        EXPECT_TRUE(form.close());
    }
    {
        TMainForm form(dir.Path().u16string());
        form.show();
        QMenu* menu = form.Submenu(QStringLiteral("emiSpellers"));
        EXPECT_TRUE(Entry(menu, QStringLiteral("en_US"))->isChecked());
        EXPECT_TRUE(form.Spelling().Checker().Loaded());
        // "(None)" is a choice like the others: kept at close, chosen again at the next start.
        Entry(menu, QStringLiteral("(None)"))->trigger();
        EXPECT_FALSE(form.Spelling().Checker().Loaded());
        EXPECT_TRUE(form.close());
    }
    TMainForm form(dir.Path().u16string());
    form.show();
    EXPECT_EQ(form.SettingsStore().ReadString(u"Customize", u"Dictionary", u""), u"(None)");
    EXPECT_TRUE(Entry(form.Submenu(QStringLiteral("emiSpellers")), QStringLiteral("(None)"))->isChecked());
    EXPECT_FALSE(form.Spelling().Checker().Loaded());
}

// A failed choice was kept as chosen (a missing library even silently) and tried again, in
// silence, at every start; it now says why, falls back to "(None)" and records nothing.
TEST(MainFormSpelling, AFailedChoiceSaysWhyChecksNoneAndRecordsNothing)
{
    struct Case {
        const char* what;
        bool missingLibrary;
        QString entry;
        QString reason;
    };
    const Case cases[] = {
        {".dic missing", false, QStringLiteral("broken"), QStringLiteral("broken.dic\" does not exist")},
        {"no library", true, QStringLiteral("zz_fixture"), QStringLiteral("libhunspell-1.7.so.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteDictionary(dir, "Spell/zz_fixture", "1\nhello\n");
        dir.Write("Spell/broken.aff", "SET UTF-8\n");
        TMainForm form(dir.Path().u16string());
        form.show();
        QMenu* menu = form.Submenu(QStringLiteral("emiSpellers"));
        Entry(menu, QStringLiteral("en_US"))->trigger();
        ASSERT_TRUE(form.Spelling().Checker().Loaded());
        std::unique_ptr<zelvo::test::FakeHunspellGuard> missing;
        if (c.missingLibrary)
            missing = std::make_unique<zelvo::test::FakeHunspellGuard>(true);
        zelvo::test::ModalAnswer answer([](QWidget* modal) { zelvo::test::Press(modal, QMessageBox::Ok); });
        Entry(menu, c.entry)->trigger();
        EXPECT_EQ(answer.shown, 1);
        EXPECT_TRUE(answer.text.startsWith(QStringLiteral("The spell checker could not be selected.\r\n")))
            << answer.text.toStdString();
        EXPECT_TRUE(answer.text.contains(c.reason)) << answer.text.toStdString();
        EXPECT_TRUE(Entry(menu, QStringLiteral("(None)"))->isChecked());
        EXPECT_FALSE(form.Spelling().Checker().Loaded());
        EXPECT_EQ(form.Spelling().SpellLanguage(), u"en_US");
        missing.reset();
        EXPECT_TRUE(form.close());
        EXPECT_EQ(form.SettingsStore().ReadString(u"Customize", u"Dictionary", u""), u"en_US");
    }
}

class SpellingMenu : public ::testing::Test {
protected:
    SpellingMenu()
    {
        WriteDictionary(dir, "Spell/fake", "1\nhello\n");
        // The settings folder with the language texts, as a first start leaves it.
        form = std::make_unique<TMainForm>(zelvo::test::ProvidedFolder(dir));
        form->show();
        fake.State().known = {"a", "good", "word"};
        Entry(form->Submenu(QStringLiteral("emiSpellers")), QStringLiteral("fake"))->trigger();
        form->NewFileMenuItemClick();
        memo = form->MemoHost()->Memo();
    }
    ~SpellingMenu() override
    {
        form.reset();
        EXPECT_EQ(fake.State().spelledWithoutHandle, 0) << "a thread asked a checker that was gone";
    }
    // The text menu as the right button opens it with the caret at column x.
    QMenu* Open(int x)
    {
        memo->SetCurY(0);
        memo->SetCurX(x);
        form->Spelling().MemoContextPopup(form->MemoHost(), 10, 10);
        QMenu* menu = form->Spelling().PopupMenu();
        EXPECT_TRUE(ProcessUntil([menu] { return menu->isVisible(); }));
        menu->hide();
        return menu;
    }
    QStringList Suggestions(QMenu* menu)
    {
        QStringList list;
        for (const QAction* item : menu->actions())
            if (!item->isSeparator() && item->data().toInt() == 10)
                list << item->text();
        return list;
    }
    bool Shown(QMenu* menu, const char* name)
    {
        return menu->findChild<QAction*>(QString::fromLatin1(name))->isVisible();
    }

    zelvo::test::FakeHunspellGuard fake;
    TempDir dir;
    std::unique_ptr<TMainForm> form;
    zelvo::test::ProbedMemo memo = nullptr;
};

TEST_F(SpellingMenu, SuggestionsAtTheTopAsManyAsTheSettingAllowsAtLeastTwo)
{
    memo->SetMemoText(u"a wrd here");
    struct Case {
        int setting;
        std::vector<std::string> suggestions;
        QStringList shown;
    };
    const Case cases[] = {
        {0, {"word", "ward", "wired"}, {QStringLiteral("word"), QStringLiteral("ward")}},
        {1, {"word", "ward", "wired"}, {QStringLiteral("word"), QStringLiteral("ward")}},
        {10,
         {"word", "ward", "wired"},
         {QStringLiteral("word"), QStringLiteral("ward"), QStringLiteral("wired")}},
        {3, {"word"}, {QStringLiteral("word")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        form->SettingsStore().WriteInteger(u"Customize", u"SpellSuggestions", c.setting);
        fake.State().suggestions = c.suggestions;
        QMenu* menu = Open(3);
        EXPECT_EQ(Suggestions(menu), c.shown);
        // Above the separator, in the checker's order, one set however often it opens.
        EXPECT_EQ(menu->actions().at(c.shown.size())->objectName(), QStringLiteral("mDiv01"));
        EXPECT_TRUE(Shown(menu, "mDiv01"));
        EXPECT_TRUE(Shown(menu, "popAddSpellWord"));
        EXPECT_TRUE(Shown(menu, "mDiv02"));
        menu = Open(2);
        EXPECT_EQ(Suggestions(menu), c.shown);
    }
}

TEST_F(SpellingMenu, AWordWithoutSuggestionsACorrectWordASelectionAndNoWord)
{
    memo->SetMemoText(u"a wrd good  x");
    QMenu* menu = Open(3);
    EXPECT_TRUE(Suggestions(menu).isEmpty());
    EXPECT_TRUE(Shown(menu, "popAddSpellWord"));
    EXPECT_TRUE(Shown(menu, "mDiv02"));
    EXPECT_FALSE(Shown(menu, "mDiv01"));
    for (int x : {7, 11}) { // a correct word; a blank
        menu = Open(3);
        menu = Open(x);
        EXPECT_FALSE(Shown(menu, "popAddSpellWord")) << x;
        EXPECT_FALSE(Shown(menu, "mDiv02")) << x;
    }
    menu = Open(3);
    memo->SetSelection2(2, 0, 5, 0);
    form->Spelling().MemoContextPopup(form->MemoHost(), 10, 10);
    EXPECT_FALSE(Shown(menu, "popAddSpellWord"));
    EXPECT_FALSE(Shown(menu, "mDiv02"));
    menu->hide();
    // The captions come from the language file at every opening.
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("popGotoLine"))->text(),
              QStringLiteral("&Go To Line..."));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("popReadOnly"))->text(), QStringLiteral("Read only"));
}

TEST_F(SpellingMenu, ASuggestionReplacesTheWordInOneUndoStep)
{
    memo->SetMemoText(u"a wrd here");
    fake.State().suggestions = {"word", "ward"};
    QMenu* menu = Open(3);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(memo->Search().Lines()->Get(0), u"a ward here");
    memo->Undo();
    EXPECT_EQ(memo->Search().Lines()->Get(0), u"a wrd here");
}

TEST_F(SpellingMenu, TheMouseOpensTheTextMenuOnlyForTheRightButtonAndTheHexMenuForBytes)
{
    memo->SetMemoText(u"a wrd here");
    QMenu* menu = form->Spelling().PopupMenu();
    for (TMouseButton button : {mbLeft, mbMiddle}) {
        memo->Search().Events().OnMouseUp(memo->Sender(), button, TShiftState(), 10, 10);
        QCoreApplication::processEvents();
        EXPECT_FALSE(menu->isVisible());
    }
    memo->Search().Events().OnMouseUp(memo->Sender(), mbRight, TShiftState(), 10, 10);
    EXPECT_TRUE(ProcessUntil([menu] { return menu->isVisible(); }));
    menu->hide();
    zelvo::test::ProbedMemo bytes = form->NewDocument(QStringLiteral("bytes.bin"), 0, false, true);
    ASSERT_TRUE(ProcessUntil([&] { return form->MemoHost() && form->MemoHost()->Memo() == bytes; }));
    bytes->Search().Events().OnMouseUp(bytes->Sender(), mbRight, TShiftState(), 10, 10);
    EXPECT_TRUE(ProcessUntil([&] { return form->Hex().HexPopupMenu()->isVisible(); }));
    EXPECT_FALSE(menu->isVisible());
    form->Hex().HexPopupMenu()->hide();
}

// A window deleted while its editor's thread spells the rows in view: the thread ends before
// the window's checker goes. It used to go on asking the checker after it was freed, which
// only a sanitizer sees every time; now and then the window's end waited for ever on the lock
// of the freed checker.
TEST_F(SpellingMenu, AWindowDeletedWhileItsEditorSpellsAsksNoCheckerThatIsGone)
{
    std::u16string text;
    for (int i = 0; i < 2000; ++i)
        text += u"zork flub blah quux grue\n";
    memo->SetMemoText(text);
    const auto spelled = [this] {
        const std::lock_guard<std::mutex> guard(fake.State().lock);
        return !fake.State().checked.empty();
    };
    ASSERT_TRUE(ProcessUntil(spelled, 10000));
    fake.State().spellMicroseconds = 2000;   // a pass over the rows in view takes a while
    form->Spelling().RefreshSpellChecking(); // the thread spells again as the window goes
    const auto count = [this] {
        const std::lock_guard<std::mutex> guard(fake.State().lock);
        return fake.State().checked.size();
    };
    const auto before = count();
    ASSERT_TRUE(ProcessUntil([&] { return count() > before; }, 5000)); // in the middle of its pass
}

// The word added is the one the menu checked, while the editors' threads check others; every
// editor of the window checks its rows again.
TEST_F(SpellingMenu, AddWordAddsTheMenusWordAndEveryEditorChecksAgain)
{
    memo->SetMemoText(u"zork\nflub blah\nquux");
    zelvo::test::ProbedMemo first = memo;
    form->NewFileMenuItemClick();
    zelvo::test::ProbedMemo second = form->MemoHost()->Memo();
    second->SetMemoText(u"zork grue");
    ASSERT_NE(first, second);
    const auto marked = [](zelvo::test::ProbedMemo m, int row) {
        TSpellList list;
        return m->Search().Lines()->GetSpellList(row, list);
    };
    ASSERT_TRUE(ProcessUntil([&] { return marked(second, 0) == 2; }, 10000));
    form->Spelling().RefreshSpellChecking(); // the threads check again meanwhile
    memo = second;
    QMenu* menu = Open(1);
    menu->findChild<QAction*>(QStringLiteral("popAddSpellWord"))->trigger();
    EXPECT_EQ(fake.State().added, std::vector<std::string>{"zork"});
    // The editor has the focus back once the menu is gone: its thread runs again.
    const auto focus = [&form = *form] {
        form.activateWindow();
        form.MemoHost()->setFocus();
        return ProcessUntil([&form] { return form.MemoHost()->hasFocus(); });
    };
    ASSERT_TRUE(focus());
    EXPECT_TRUE(ProcessUntil([&] { return marked(second, 0) == 1; }, 10000));
    form->PageControl()->setCurrentIndex(0);
    ASSERT_TRUE(focus());
    EXPECT_TRUE(ProcessUntil([&] { return marked(first, 0) == 0 && marked(first, 1) == 2; }, 10000));
    EXPECT_EQ(form->Spelling().Checker().UserWords(), std::vector<std::u16string>{u"zork"});
}

} // namespace
