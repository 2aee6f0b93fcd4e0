/*
 * Runs the main window over a temporary settings folder and checks both directions: what Zelvo.ini
 * sets in the window, its menus, tabs and editor, and what the window writes back. The folder's
 * files are prepared first and the TMainForm is constructed after them, so it starts from what the
 * test has written. From there a setting has three places: the file, the window's SettingsStore()
 * in memory, and the controls. Stored() reads the disk through an ini object of its own, so an
 * unsaved change isn't taken for a saved one. The last test does without a folder.
 */
#include "app/SettingsFolder.h"
#include "app/forms/MainForm.h"
#include "ui/forms/LanguageController.h"
#include "editor/MemoEventHandlers.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"
#include "ui/MainMenu.h"

#include "EditorProbe.h"
#include "CodePageLocale.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <filesystem>
#include <fstream>

namespace {

// A settings folder made as the program makes one: the program's data, and the fixture's
// Zelvo.ini with the changes a test asks for.
struct SettingsFolder {
    // Declared before folder, which is initialised from its path: members are built in the order
    // of their declaration.
    zelvo::test::TempDir dir;
    std::u16string folder = dir.Path().u16string();
    // The changes are added as raw text behind the end of the fixture, so their keys need a
    // section header in front of them.
    explicit SettingsFolder(std::string_view iniChanges = {})
    {
        std::string error;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return from the function and can't
        // be used in a constructor. After a failure the setup goes on and the message carries the
        // reason.
        EXPECT_TRUE(zelvo::ProvideDataFiles(folder, zelvo::FileNameFromNative(ZELVO_PROGRAM_DATA), &error))
            << error;
        std::ifstream fixture(ZELVO_TEST_DATA "/Zelvo.ini", std::ios::binary);
        // The extra parentheses keep this from being parsed as the declaration of a function.
        std::string ini((std::istreambuf_iterator<char>(fixture)), {});
        ini += iniChanges;
        dir.Write("Zelvo.ini", ini);
    }
    // What the file on disk holds now.
    std::u16string Stored(std::u16string_view section, std::u16string_view key)
    {
        // A new ini object for each call, so nothing read earlier is kept. A missing key gives
        // "(none)", which lets a test tell it from a key with an empty value.
        TMemIniFileW ini(folder + u"/Zelvo.ini");
        return ini.ReadString(section, key, u"(none)");
    }
};

// Answers the next message box with its default button, counting the boxes shown.
struct BoxCounter {
    int shown = 0;
    QString text;
    QTimer timer;
    BoxCounter()
    {
        // The timer repeats, so a second box would be closed and counted too instead of blocking
        // the test for good.
        timer.setInterval(10);
        // The lambda holds this, so a BoxCounter must stay where it was made; the timer is a
        // member and stops with it.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++shown;
                // Qt gives the text label of a QMessageBox this object name. The lookup isn't
                // checked for null, so the modal widget has to be such a box.
                text =
                    box->findChild<QWidget*>(QStringLiteral("qt_msgbox_label"))->property("text").toString();
                // Closing ends the box's own event loop, and the call that opened the box returns
                // to the test. In a box with one button that button counts as pressed.
                box->close();
            }
        });
        timer.start();
    }
};

TEST(MainFormSettings, TheSettingsFileReachesTheWindowAndTheEditor)
{
    // A legacy system page, so that a UTF-8 file read without the UTF-8 check shows it.
    const zelvo::test::CodePageLocale locale("C");
    struct Case {
        std::string_view changes;
        bool toolbar, lineNumbers, tabTrigger;
        std::u16string_view loaded; // a UTF-8 file without a mark, as the detection setting reads it
    } cases[] = {
        {"", false, true, true, u"caf\u00E9"},
        {"[Window]\r\nShowToolbar=1\r\n[EditorMisc]\r\nShowLineNumbers=0\r\nExpandAbbreviationWithTab=0\r\n"
         "DetectUTF8=0\r\n",
         true, false, false, u"caf\u00C3\u00A9"},
    };
    for (const Case& c : cases) {
        // Made before the form and so destroyed after it: the folder is still there while the
        // window goes.
        SettingsFolder f(c.changes);
        // The two bytes C3 A9 are one character in UTF-8. With detection on, the text loads as
        // four characters ending in U+00E9; with DetectUTF8=0 each byte becomes a character,
        // giving five, the last two U+00C3 and U+00A9.
        f.dir.Write("text.txt", "caf\xC3\xA9");
        TMainForm form(f.folder);
        form.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(form.Toolbar()->isVisible(), c.toolbar);
        // The same expected value as for the toolbar itself, so the check mark in the menu can't
        // differ from what is shown.
        EXPECT_EQ(form.MenuItem(QStringLiteral("emvShowToolbar"))->isChecked(), c.toolbar);
        EXPECT_EQ(form.MenuItem(QStringLiteral("emvShowLineNumbers"))->isChecked(), c.lineNumbers);
        EXPECT_EQ(form.MenuItem(QStringLiteral("emfTabTrigger"))->isChecked(), c.tabTrigger);
        ASSERT_TRUE(form.LoadFile(QString::fromStdString(f.dir.File("text.txt"))));
        EXPECT_EQ(zelvo::test::EditorProbe(*form.MemoHost()->Memo()).MemoTextLF(), c.loaded);
    }
}

// The window-wide settings: the menu font, close buttons on the active tab only, the tab
// bar's theme look, the limits kept for later; a theme change keeps the fonts.
TEST(MainFormSettings, TheWindowWideSettingsReachTheMenusAndTheTabs)
{
    SettingsFolder f("[Theme_Windows]\r\nBoldFontActiveTab=1\r\n");
    std::string ini = f.dir.Read("Zelvo.ini");
    // 11 is the length of "[Customize]", so the keys land directly behind the header. The inserted
    // text therefore begins with a line break and ends without one: the header's own line break
    // follows it. The fixture must contain this section.
    ini.insert(ini.find("[Customize]") + 11,
               "\r\nSystemFont=0\r\nFont=Zelvo Test Serif\r\nFontSize=13\r\n"
               "TabCloseBtn=1\r\nMenuStyle=1\r\nMenuRecent=7\r\nStoreEncoding=1");
    f.dir.Write("Zelvo.ini", ini);
    f.dir.Write("one.txt", "1");
    f.dir.Write("two.txt", "2");
    TMainForm form(f.folder);
    form.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.LoadFile(QString::fromStdString(f.dir.File("one.txt"))));
    ASSERT_TRUE(form.LoadFile(QString::fromStdString(f.dir.File("two.txt"))));
    EXPECT_EQ(form.menuBar()->font().family(), QStringLiteral("Zelvo Test Serif"));
    EXPECT_EQ(form.menuBar()->font().pointSize(), 13);
    // The file says MenuStyle=1, yet the window and its store both hold 6: the value is converted
    // while loading, and the converted one takes its place in the store.
    EXPECT_EQ(form.MenuStyle(), 6);
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"Customize", u"MenuStyle", 0), 6);
    EXPECT_EQ(form.RecentFileLimits().shown, 7);
    EXPECT_TRUE(form.FileMemorySwitches().storeEncoding);
    EXPECT_TRUE(form.PageControl()->tabBar()->styleSheet().contains(QStringLiteral("font-weight: bold")));

    // Only the active tab shows its close button; pressing it closes that document.
    QTabBar* bar = form.PageControl()->tabBar();
    auto closeButton = [bar](int i) { return bar->tabButton(i, QTabBar::RightSide); };
    ASSERT_NE(closeButton(1), nullptr);
    // isVisibleTo(bar) asks about the button in relation to the bar, so the answer doesn't hang on
    // the window being on screen. Tab 1, the file loaded last, is the active one.
    EXPECT_FALSE(closeButton(0)->isVisibleTo(bar));
    EXPECT_TRUE(closeButton(1)->isVisibleTo(bar));
    form.PageControl()->setCurrentIndex(0);
    EXPECT_TRUE(closeButton(0)->isVisibleTo(bar));
    EXPECT_FALSE(closeButton(1)->isVisibleTo(bar));
    // tabButton() returns a plain QWidget, and click() needs the button type.
    static_cast<QAbstractButton*>(closeButton(0))->click();
    ASSERT_EQ(form.GetPageCount(), 1);
    EXPECT_EQ(zelvo::test::EditorProbe(*form.MemoHost()->Memo()).MemoTextLF(), u"2");

    form.SettingsStore().WriteString(u"Customize", u"FontSize", u"20");
    form.SettingsStore().WriteInteger(u"Customize", u"TabCloseBtn", 2);
    // Writing to the store alone changes nothing on screen. With true the call leaves the font at
    // 13 and the close buttons in place, though the store already says 20 and 2; the call without
    // an argument below takes up both.
    form.SetCustomize(true);
    EXPECT_EQ(form.menuBar()->font().pointSize(), 13);
    EXPECT_TRUE(form.PageControl()->tabsClosable());
    form.SetCustomize();
    EXPECT_EQ(form.menuBar()->font().pointSize(), 20);
    EXPECT_FALSE(form.PageControl()->tabsClosable());
}

TEST(MainFormSettings, EveryMenuShowsACaptionOnceOpened)
{
    SettingsFolder f;
    TMainForm form(f.folder);
    form.show();
    QCoreApplication::processEvents();
    for (const zelvo::MainMenuEntry& e : zelvo::MainMenuEntries()) {
        if (e.depth == 0) {
            EXPECT_NE(form.MenuItem(QString::fromStdU16String(std::u16string(e.name)))->text(), QString());
            // Fills in the captions below a top menu without popping it up. This has to be done
            // for each top menu before the loop over the actions, which expects their texts.
            form.Languages().CaptionTopMenu(QString::fromStdU16String(std::u16string(e.name)));
        }
    }
    EXPECT_EQ(form.MenuItem(QStringLiteral("emFile"))->text(), QStringLiteral("&File"));
    EXPECT_EQ(form.MenuItem(QStringLiteral("emeReadOnly"))->text(), QStringLiteral("Read only"));
    EXPECT_EQ(form.MenuItem(QStringLiteral("emfMixed"))->text(), QStringLiteral("*Mixed"));
    for (QAction* item : form.findChildren<QAction*>()) {
        if (item->isSeparator() || item->objectName().isEmpty())
            continue;
        // A command that only keys reach shows no caption anywhere.
        const auto shown = item->associatedObjects();
        // Both conditions are needed: a command that also sits in a menu must have a caption, and
        // so must a named item that Action() doesn't know.
        if (form.Action(item->objectName()) &&
            std::none_of(shown.begin(), shown.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); }))
            continue;
        EXPECT_NE(item->text(), QString()) << item->objectName().toStdString();
    }
    EXPECT_EQ(form.CommandItem(QStringLiteral("tbOpen"))->toolTip(), QStringLiteral("Open a file"));
}

TEST(MainFormSettings, TheLanguageMenuOffersTheListedLanguagesAndStoresTheChoice)
{
    SettingsFolder f("[Customize]\r\nLanguage=eng.ini\r\n");
    f.dir.Write("Language/_list.ver",
                std::string("\xFF\xFE", 2) + std::string("[\0e\0n\0g\0]\0\r\0\n\0N\0a\0m\0e\0=\0E\0n\0g\0"
                                                         "l\0i\0s\0h\0\r\0\n\0[\0t\0s\0t\0]\0\r\0\n\0"
                                                         "N\0a\0m\0e\0=\0T\0e\0s\0t\0\r\0\n\0",
                                                         92));
    // Holds one caption only, that of the File menu, so the Edit menu further down has to fall
    // back to another text.
    f.dir.Write("Language/tst.ini", "[Menu]\r\nm00=&Fichier\r\n");
    TMainForm form(f.folder);
    form.Languages().CaptionTopMenu(QStringLiteral("emEnvironment"));
    const QList<QAction*> languages = form.Submenu(QStringLiteral("LanguagesMenu"))->actions();
    // An ASSERT, since the lines below index both entries. The file name isn't part of the
    // caption: "[tst] - Test" is the entry that stores tst.ini.
    ASSERT_EQ(languages.size(), 2);
    EXPECT_EQ(languages[0]->text(), QStringLiteral("[eng] - English"));
    EXPECT_TRUE(languages[0]->isChecked());
    EXPECT_EQ(languages[1]->text(), QStringLiteral("[tst] - Test"));
    EXPECT_FALSE(languages[1]->isChecked());

    // The choice is stored at once, and what the chosen file lacks comes from English.
    languages[1]->trigger();
    EXPECT_TRUE(languages[1]->isChecked());
    EXPECT_EQ(form.MenuItem(QStringLiteral("emFile"))->text(), QStringLiteral("&Fichier"));
    EXPECT_EQ(form.MenuItem(QStringLiteral("emEdit"))->text(), QStringLiteral("&Edit"));
    // Read from the disk while the window is still open, so the write can't have come from closing
    // it.
    EXPECT_EQ(f.Stored(u"Customize", u"Language"), u"tst.ini");
    // The menu is built once.
    form.Languages().CaptionTopMenu(QStringLiteral("emEnvironment"));
    EXPECT_EQ(form.Submenu(QStringLiteral("LanguagesMenu"))->actions().size(), 2);
}

TEST(MainFormSettings, AMissingLanguageListIsReportedOnce)
{
    SettingsFolder f;
    std::filesystem::remove(f.dir.Path() / "Language/_list.ver");
    TMainForm form(f.folder);
    // Has to exist before the menu is captioned, since the message box holds up that call until
    // the timer closes it.
    BoxCounter boxes;
    form.Languages().CaptionTopMenu(QStringLiteral("emEnvironment"));
    // The second opening must stay silent, which keeps the count at 1.
    form.Languages().CaptionTopMenu(QStringLiteral("emEnvironment"));
    EXPECT_EQ(boxes.shown, 1);
    EXPECT_TRUE(boxes.text.contains(QString::fromStdU16String(zelvo::LanguageListPath(f.folder))))
        << boxes.text.toStdString();
    EXPECT_TRUE(form.Submenu(QStringLiteral("LanguagesMenu"))->actions().isEmpty());
}

TEST(MainFormSettings, ChangedSettingsAreWrittenAtOnceAndAtClose)
{
    SettingsFolder f;
    {
        TMainForm form(f.folder);
        form.show();
        QCoreApplication::processEvents();
        form.MenuItem(QStringLiteral("emvShowToolbar"))->trigger();
        EXPECT_TRUE(form.Toolbar()->isVisible());
        EXPECT_EQ(f.Stored(u"Window", u"ShowToolbar"), u"1");
        // A change no command writes reaches the file when the window closes.
        form.SettingsStore().WriteString(u"Search", u"FindHistoryMax", u"12");
        // The store has the 12 by now, but the disk still lacks the key.
        EXPECT_EQ(f.Stored(u"Search", u"FindHistoryMax"), u"(none)");
        EXPECT_TRUE(form.close());
        EXPECT_EQ(f.Stored(u"Search", u"FindHistoryMax"), u"12");
    }
    // The fixture's own keys and comment survive, and a file written by hand without a mark
    // is read as UTF-8 (not as UTF-16) and kept so.
    TMemIniFileW ini(f.folder + u"/Zelvo.ini");
    EXPECT_EQ(ini.ReadString(u"Customize", u"Language", u""), u"eng.ini");
    EXPECT_EQ(ini.Encoding(), zelvo::TextEncoding::Utf8);
    // The fixture starts with this comment at offset 0. After saving it is found at 3, behind the
    // three bytes of the UTF-8 mark that writing puts in front.
    EXPECT_EQ(f.dir.Read("Zelvo.ini").find("; Settings of a test window"), 3u);

    // A new settings file is UTF-16 LE with its mark.
    SettingsFolder fresh;
    // Removed before the window starts, so there is no earlier encoding to keep.
    std::filesystem::remove(fresh.dir.Path() / "Zelvo.ini");
    {
        TMainForm form(fresh.folder);
        form.SettingsStore().WriteString(u"Search", u"FindHistoryMax", u"7");
        EXPECT_TRUE(form.close());
    }
    EXPECT_EQ(fresh.dir.Read("Zelvo.ini").substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(fresh.Stored(u"Search", u"FindHistoryMax"), u"7");
}

TEST(MainFormSettings, WithoutAFolderNothingIsWrittenAndTheEditorKeepsItsOwnTexts)
{
    TMainForm form;
    form.NewFileMenuItemClick();
    // Handed over by reference, so the handler could replace it; an unchanged value means that the
    // editor's own text stands.
    std::u16string value = u"own";
    zelvo::SearchRoleOf(*form.MemoHost()->Memo())
        .Events()
        .OnMemoReadLanguageValue(nullptr, u"Misc", u"476", value);
    EXPECT_EQ(value, u"own");
    // Having no folder to write to counts as success, not as a failed write.
    EXPECT_TRUE(form.WriteSettings());
}

} // namespace
