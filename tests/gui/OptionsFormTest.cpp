// The options dialog over a settings folder: what Cancel, the close box, Apply and OK leave
// in the store and the file, the search box and its result list, the size and page it keeps,
// the context help, and the special controls.
#include "app/forms/MainForm.h"
#include "app/forms/StatusPanels.h"
#include "settings/HighlighterSettings.h"
#include "settings/OptionControls.h"
#include "settings/SettingsKeys.h"
#include "ui/forms/OptionsForm.h"
#include "ui/forms/OptionsFormHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUnicodeStrings.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/VisualStyles.h"
#include "platform/SurfaceScript.h"
#include "platform/qt/QtSurface.h"
#include "settings/ColorHelpers.h"

#include "ModalAnswer.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <QWhatsThis>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::test::TempDir;

// Runs the options dialog over a temporary settings folder and compares what a control shows, what
// the store in memory holds and what the file on disk holds. HostState carries what the dialog is
// told and what it reports, and TestHost passes both on. The fixture owns the stores, makes the
// dialog on first demand and keeps it for later shows in the same test. Tests write keys, show the
// dialog, drive controls by name, read keys back and close it. Further helpers measure painted
// colours and cut captions, and the last test goes through the main window's command.
std::string Narrow(const QString& s)
{
    return s.toStdString();
}

// Everything of the store in one text, sections and keys in their order.
std::u16string Dump(TMemIniFileW& store)
{
    TElWideStringList sections;
    store.ReadSections(&sections);
    std::u16string text;
    for (int i = 0; i < sections.Count(); ++i) {
        text += u"[" + std::u16string(sections.View(i)) + u"]\n";
        TElWideStringList lines;
        store.ReadSectionValues(sections.View(i), &lines);
        for (int j = 0; j < lines.Count(); ++j)
            text += std::u16string(lines.View(j)) + u"\n";
    }
    return text;
}

// Shared between a test and the dialog's host, so a test can change an answer while the dialog is
// open and read what was reported. The raw pointers own nothing; the fixture sets them before the
// dialog is made.
struct HostState {
    std::u16string folder;
    TMemIniFileW* store = nullptr;
    zelvo::LanguageStores* language = nullptr;
    QWidget* window = nullptr;
    int dpi = 96;
    int lastPage = 0;
    // Counts the calls that put the settings in force, which tells Apply from Cancel.
    int customized = 0;
    QString colorAnswer; // empty: the colour dialog is cancelled
    // The colour text the dialog last passed to the colour dialog as its starting value.
    QString seenSeed;
    // The syntax catalogue, from which the display names of highlighters are read by section.
    std::unique_ptr<TMemIniFileW> catalogue;
};

// The dialog owns this object but the object refers to the fixture's state, so the state has to
// outlive the dialog.
class TestHost final : public zelvo::OptionsFormHost {
public:
    explicit TestHost(HostState& s) : s_(s) {}
    QWidget& Window() override { return *s_.window; }
    TMemIniFileW& SettingsStore() const override { return *s_.store; }
    const std::u16string& SettingsFolder() const override { return s_.folder; }
    zelvo::LanguageStores& Language() const override { return *s_.language; }
    int MonitorDpi() const override { return s_.dpi; }
    void SetCustomize(bool, bool, bool) override { ++s_.customized; }
    std::u16string SyntaxDisplayName(std::u16string_view section) override
    {
        // A section the catalogue does not name is shown under its own section name.
        return s_.catalogue->ReadString(section, u"Name", section);
    }
    QString SyntaxFromCaption(const QString& caption) override
    {
        // The way back from a shown caption to a section; the one caption that differs is mapped,
        // others pass through unchanged.
        return caption == QStringLiteral("C/C++") ? QStringLiteral("Cpp") : caption;
    }
    // Reports that no folder was chosen, without opening a window.
    bool SelectFolder(QString&) override { return false; }
    QString UnicodeDescription(char32_t code) override { return zelvo::UnicodeDescription(s_.folder, code); }
    bool WebColorDialog(const QString& seed, QString& chosen) override
    {
        s_.seenSeed = seed;
        chosen = s_.colorAnswer;
        // An empty answer reports a cancelled dialog. Other text counts as accepted even when it
        // is no colour, which leaves the check to the options dialog.
        return !chosen.isEmpty();
    }
    QFont MenuFont() const override { return QApplication::font(); }
    int LastOptionPage() const override { return s_.lastPage; }
    void SetLastOptionPage(int page) override { s_.lastPage = page; }

private:
    HostState& s_;
};

class OptionsFormTest : public ::testing::Test {
protected:
    OptionsFormTest()
    {
        // The folder is set first because the store, the language files and the catalogue are all
        // opened by paths under it.
        state.folder = zelvo::test::ProvidedFolder(dir);
        store = std::make_unique<TMemIniFileW>(state.folder + u"/Zelvo.ini");
        EXPECT_TRUE(language.Load(state.folder, u"eng.ini"));
        state.store = store.get();
        state.language = &language;
        state.window = &window;
        state.catalogue = std::make_unique<TMemIniFileW>(state.folder + u"/Syntax/_list.ver");
        // The dialog's own size, so that closing it writes what is there already.
        store->WriteInteger(u"Window", u"OptionsWidth", 900);
        store->WriteInteger(u"Window", u"OptionsHeight", 650);
        // Saves the two keys so that the file and the store start out the same.
        store->UpdateFile();
    }
    // The dialog has the window as its parent and works on the state and the stores, so it is
    // deleted while they still exist.
    ~OptionsFormTest() override { dialog.reset(); }

    // Made on first demand, so a test can write keys before the dialog exists. Later calls return
    // the same object, which is how control pointers stay valid across shows, until a test resets
    // it.
    TOptionDialog& Dialog()
    {
        if (!dialog)
            dialog = std::make_unique<TOptionDialog>(std::make_unique<TestHost>(state), &window);
        return *dialog;
    }
    // Showing loads the controls from the store. The events are processed so that the work queued
    // by the show is done before a test looks at the dialog.
    TOptionDialog& Show()
    {
        TOptionDialog& d = Dialog();
        d.show();
        QApplication::processEvents();
        return d;
    }
    std::u16string FileText() const
    {
        // A new object reads the file itself; the fixture's store would give its values in memory.
        TMemIniFileW file(state.folder + u"/Zelvo.ini");
        return Dump(file);
    }
    std::u16string Stored(std::u16string_view section, std::u16string_view key) const
    {
        // The marker text tells an absent key from one stored empty, which many tests depend on.
        return store->ValueExists(section, key) ? store->ReadString(section, key, u"") : u"(none)";
    }
    std::u16string OnDisk(std::u16string_view section, std::u16string_view key) const
    {
        // Read from the file anew, so a value that has not been saved yet does not show up here.
        TMemIniFileW file(state.folder + u"/Zelvo.ini");
        return file.ValueExists(section, key) ? file.ReadString(section, key, u"") : u"(none)";
    }
    // Looks a control up by name and type. A missing one fails the test with its name in the
    // message before the null goes back.
    template <class T> T* Find(TOptionDialog& d, const char* name)
    {
        T* control = d.Control<T>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // The highlight-and-margin page (3) or the font page (4), which puts the chooser on the global values.
    void ShowPage(TOptionDialog& d, int page)
    {
        // In the first group of the tree the row number is the page number for these two pages.
        // The second group starts at page 6, so its row 1 is page 7.
        d.ElTree1->setCurrentItem(d.ElTree1->topLevelItem(0)->child(page));
        ASSERT_EQ(d.ActivePage(), page);
    }
    void Choose(TOptionDialog& d, int entry)
    {
        QComboBox* chooser = d.Control<QComboBox>(QStringLiteral("cboHighlighter"));
        chooser->setCurrentIndex(entry);
        // Setting the index in code does not emit this signal, which the combo box keeps for a
        // choice by the user, so it is sent by hand.
        emit chooser->activated(entry);
    }
    // Two highlighters in the chooser: "C/C++" (section Cpp) at entry 4, "HTML" at entry 5.
    void ListHighlighters()
    {
        // Must be written before the show, as the chooser is filled then. Four entries stand ahead
        // of the listed ones: the global values, "Text", "ASCII Art" and a separator.
        store->WriteInteger(u"Syntaxlist", u"Count", 2);
        store->WriteString(u"Syntaxlist", u"List", u"Cpp|HTML|");
    }
    // The dialog on page 3 or 4 with a chooser entry chosen.
    TOptionDialog& ShowChosen(int page, int entry)
    {
        ListHighlighters();
        TOptionDialog& d = Show();
        ShowPage(d, page);
        // Comes after the page, because showing the page puts the chooser back on the global
        // values.
        Choose(d, entry);
        return d;
    }
    QStringList Results(TOptionDialog& d)
    {
        QStringList texts;
        for (int i = 0; i < d.ListBoxFind->count(); ++i)
            texts << d.ListBoxFind->item(i)->text();
        return texts;
    }

    // First of the members and so the last destroyed: the folder stays until the stores and the
    // dialog are gone.
    TempDir dir;
    QWidget window;
    HostState state;
    std::unique_ptr<TMemIniFileW> store;
    zelvo::LanguageStores language;
    std::unique_ptr<TOptionDialog> dialog;
};

TEST_F(OptionsFormTest, CancelLeavesTheFileAndTheStoreAsTheShowWroteThem)
{
    store->WriteString(u"Customize", u"Language", u"eng.ini");
    const std::u16string before = Dump(*store);
    TOptionDialog& d = Show();
    // The language was written to memory alone, so the file can match only if the show saved the
    // store. The match also shows that the values written back by loading have not reached the
    // file.
    EXPECT_EQ(FileText(), before);
    // Loading wrote the shown values back: an absent switch is stored with the dialog's default.
    EXPECT_EQ(Stored(u"Search", u"AutoComplete"), u"0");
    // The values that loading added are recorded as changes, which is what lets Cancel take them
    // back.
    EXPECT_GT(d.Journal().Size(), 0u);
    d.BitBtn2->click();
    EXPECT_FALSE(d.isVisible());
    // The "0" seen above is gone again: Cancel removes a key that the dialog itself added rather
    // than leaving its default behind.
    EXPECT_EQ(Dump(*store), before);
    EXPECT_EQ(FileText(), before);
}

TEST_F(OptionsFormTest, ApplyKeepsTheFirstChangeCancelDropsTheSecond)
{
    TOptionDialog& d = Show();
    Find<QCheckBox>(d, "cbSearchAutoComplete")->click();
    // Enabled by hand to spare the wait for the timer that would do it.
    d.btnApply->setEnabled(true);
    d.btnApply->click();
    EXPECT_EQ(state.customized, 1);
    EXPECT_FALSE(d.btnApply->isEnabled());
    Find<QCheckBox>(d, "cbBackupFolder")->click();
    // The box writes to the store at once, so Cancel has something to undo.
    EXPECT_EQ(Stored(u"Save", u"BackupToFolder"), u"1");
    d.BitBtn2->click();
    EXPECT_EQ(Stored(u"Search", u"AutoComplete"), u"1");
    EXPECT_EQ(OnDisk(u"Search", u"AutoComplete"), u"1");
    // Cancel goes back to the moment of Apply, not of the show. The key is therefore "0", the
    // default that loading wrote and Apply kept, and not absent.
    EXPECT_EQ(Stored(u"Save", u"BackupToFolder"), u"0");
    EXPECT_EQ(OnDisk(u"Save", u"BackupToFolder"), u"0");
    // Still one: Cancel after an Apply does not put the settings in force a second time.
    EXPECT_EQ(state.customized, 1);
}

TEST_F(OptionsFormTest, WhatOthersWroteSurvivesCancelAndTheCloseBox)
{
    for (bool closeBox : {false, true}) {
        TOptionDialog& d = Show();
        Find<QCheckBox>(d, "cbSearchAutoComplete")->setChecked(true);
        // Written past the dialog while it is open. Cancel has to undo the dialog's own changes
        // one by one; putting back a copy of the whole store would lose this key.
        store->WriteString(u"Other", closeBox ? u"viaClose" : u"viaCancel", u"kept");
        if (closeBox)
            d.close();
        else
            d.BitBtn2->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(Stored(u"Other", closeBox ? u"viaClose" : u"viaCancel"), u"kept");
        EXPECT_EQ(OnDisk(u"Other", closeBox ? u"viaClose" : u"viaCancel"), u"kept");
        // The dialog's change is gone, from the store and the file.
        EXPECT_EQ(OnDisk(u"Search", u"AutoComplete"), u"(none)");
        EXPECT_EQ(Stored(u"Search", u"AutoComplete"), u"(none)");
    }
    // Neither way of leaving puts settings in force.
    EXPECT_EQ(state.customized, 0);
}

TEST_F(OptionsFormTest, OkStoresAndCloses)
{
    TOptionDialog& d = Show();
    Find<QLineEdit>(d, "txtBackupFolder")->setText(QStringLiteral("/tmp/backups"));
    EXPECT_EQ(Stored(u"Save", u"BackupFolderPath"), u"(none)"); // the folder boxes wait for OK
    d.BitBtn1->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(OnDisk(u"Save", u"BackupFolderPath"), u"/tmp/backups");
    // This value and the next were not touched by the test: OK also keeps the defaults that
    // loading wrote.
    EXPECT_EQ(OnDisk(u"EditorMisc", u"AutoCompleteDelay"), u"-2");
    EXPECT_EQ(OnDisk(u"Search", u"AutoComplete"), u"0");
}

TEST_F(OptionsFormTest, TheResultListTakesOkCancelEnterAndEsc)
{
    TOptionDialog& d = Show();
    struct Case {
        const char* how;
        std::function<void()> act;
        bool goes; // to the option (else the search is only emptied)
    };
    const Case cases[] = {
        {"Enter", [&] { QTest::keyClick(d.txtFind, Qt::Key_Return); }, true},
        {"OK", [&] { d.BitBtn1->click(); }, true},
        {"Esc", [&] { QTest::keyClick(d.ListBoxFind, Qt::Key_Escape); }, false},
        {"Esc in the box", [&] { QTest::keyClick(d.txtFind, Qt::Key_Escape); }, false},
        {"Cancel", [&] { d.BitBtn2->click(); }, false},
    };
    for (const Case& c : cases) {
        // The start is page 7, away from the option's page 0, so the page reached tells going to
        // the option from merely leaving the search.
        d.ElTree1->setCurrentItem(d.ElTree1->topLevelItem(1)->child(1)); // Printing
        ASSERT_EQ(d.ActivePage(), 7);
        // Collapsed on purpose: going to the option has to open the panel, and the other ways have
        // to leave it closed.
        d.Panel(QStringLiteral("scExPanel4"))->SetExpanded(false);
        d.txtFind->setFocus();
        QTest::keyClicks(d.txtFind, QStringLiteral("wrap"));
        ASSERT_TRUE(d.ListBoxFind->isVisible()) << c.how;
        EXPECT_EQ(d.ListBoxFind->currentRow(), 0);
        // Down moves the highlight without going anywhere.
        QTest::keyClick(d.txtFind, Qt::Key_Down);
        QTest::keyClick(d.txtFind, Qt::Key_Up);
        EXPECT_EQ(d.ListBoxFind->currentRow(), 0);
        // "wrap" may match several options, so the wanted row is found by its whole text and not
        // by its place in the list.
        const QList<QListWidgetItem*> panel =
            d.ListBoxFind->findItems(QStringLiteral("General \u2192 Wordwrap"), Qt::MatchExactly);
        ASSERT_EQ(panel.size(), 1) << c.how;
        d.ListBoxFind->setCurrentItem(panel.front());
        c.act();
        // While the results are shown, OK and Cancel act on the search and leave the dialog open.
        EXPECT_TRUE(d.isVisible()) << c.how;
        EXPECT_TRUE(d.txtFind->text().isEmpty()) << c.how;
        EXPECT_FALSE(d.ListBoxFind->isVisible()) << c.how;
        EXPECT_EQ(d.ActivePage(), c.goes ? 0 : 7) << c.how;
        EXPECT_EQ(d.Panel(QStringLiteral("scExPanel4"))->Expanded(), c.goes) << c.how;
    }
}

TEST_F(OptionsFormTest, SearchIndexMatchesAnyLetterCaseWithoutDuplicates)
{
    TOptionDialog& d = Show();
    // Typed in capitals while the captions are not, so a match proves that letter case is ignored.
    QTest::keyClicks(d.txtFind, QStringLiteral("TAB"));
    const QStringList found = Results(d);
    EXPECT_TRUE(found.contains(QStringLiteral("Font and tabs \u2192 Tabs")));
    for (const QString& text : found)
        EXPECT_TRUE(text.contains(QStringLiteral("tab"), Qt::CaseInsensitive)) << Narrow(text);
    d.txtFind->clear();
    QTest::keyClicks(d.txtFind, QStringLiteral("size:"));
    // Four "Size:" labels on the font page give one entry.
    EXPECT_EQ(Results(d).count(QStringLiteral("Font and tabs \u2192 Size:")), 1);
    d.txtFind->clear();
    QTest::keyClicks(d.txtFind, QStringLiteral("no such option"));
    // A text without matches keeps the list open but empty; emptying the box is what hides it.
    EXPECT_TRUE(d.ListBoxFind->isVisible());
    EXPECT_EQ(d.ListBoxFind->count(), 0);
    d.txtFind->clear();
    EXPECT_FALSE(d.ListBoxFind->isVisible());
}

TEST_F(OptionsFormTest, GoingToAnOptionFocusesTheControlOrTheLabelsBuddy)
{
    TOptionDialog& d = Show();
    QTest::keyClicks(d.txtFind, QStringLiteral("use system fonts"));
    QTest::keyClick(d.txtFind, Qt::Key_Return);
    EXPECT_EQ(d.ActivePage(), 8);
    // The search text is the box's own caption, so the box itself takes the focus.
    EXPECT_EQ(QApplication::focusWidget(), d.Control<QCheckBox>(QStringLiteral("cbxSystemFonts")));
    QTest::keyClicks(d.txtFind, QStringLiteral("default save folder"));
    QTest::keyClick(d.txtFind, Qt::Key_Return);
    EXPECT_EQ(d.ActivePage(), 1);
    // Here the text belongs to a label, which cannot be edited, so the focus goes to the line edit
    // the label is for.
    EXPECT_EQ(QApplication::focusWidget(), d.Control<QLineEdit>(QStringLiteral("txtNewFileSaveFolder")));
}

TEST_F(OptionsFormTest, AnAbsentSwitchIsWrittenAndTheTimerEnablesApply)
{
    ASSERT_FALSE(store->ValueExists(u"Search", u"AutoComplete"));
    TOptionDialog& d = Show();
    EXPECT_EQ(Stored(u"Search", u"AutoComplete"), u"0");
    EXPECT_FALSE(d.btnApply->isEnabled());
    // Nothing has been changed by hand. The defaults written while loading count as changes, and
    // the dialog's timer enables Apply for them within this wait.
    QTest::qWait(2300);
    EXPECT_TRUE(d.btnApply->isEnabled());
}

TEST_F(OptionsFormTest, SizeInNinetySixDpiUnitsAndTheLastPage)
{
    // One and a half times 96, the factor behind the sizes below.
    state.dpi = 144;
    TOptionDialog& d = Show();
    d.ElTree1->setCurrentItem(d.ElTree1->topLevelItem(0)->child(4)); // Font and tabs
    EXPECT_EQ(d.ActivePage(), 4);
    d.resize(1380, 900);
    d.BitBtn2->click();
    // Sizes are stored in 96 dpi units: 1380 / 1.5 = 920 and 900 / 1.5 = 600.
    EXPECT_EQ(Stored(u"Window", u"OptionsWidth"), u"920");
    EXPECT_EQ(Stored(u"Window", u"OptionsHeight"), u"600");
    EXPECT_EQ(state.lastPage, 4);
    // Changed while closed, so the width found after the next show must come from the store: 920 *
    // 1.5 = 1380.
    d.resize(500, 400);
    Show();
    EXPECT_EQ(d.width(), 1380);
    EXPECT_EQ(d.ActivePage(), 4);
    // The font-size boxes were emptied at closing and show the chosen highlighter's again.
    EXPECT_EQ(d.Control<QComboBox>(QStringLiteral("TextFontSize"))->currentText(), QStringLiteral("10"));
    // The tree's rows: the height of "Tq" and 8 pixels at 96 dpi, scaled.
    const int row = QFontMetrics(d.ElTree1->font()).boundingRect(QStringLiteral("Tq")).height() + 12;
    EXPECT_EQ(d.ElTree1->visualItemRect(d.ElTree1->topLevelItem(0)->child(0)).height(), row);
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, ApplyTakesAnUnreadableInterfaceFontSizeAsEight)
{
    store->WriteString(u"Customize", u"GUIFont", u"DejaVu Sans");
    // Not a number, so Apply has to fall back to 8 points rather than use 0 or fail.
    store->WriteString(u"Customize", u"GUIFontSize", u"big");
    TOptionDialog& d = Show();
    d.btnApply->setEnabled(true);
    d.btnApply->click();
    EXPECT_EQ(d.font().pointSize(), 8);
    EXPECT_EQ(state.customized, 1);
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, StartOptionsFileOnlyWhenItExists)
{
    const std::filesystem::path start = dir.Path() / "Data" / "StartOptions.ini";
    std::filesystem::remove(start);
    Show().BitBtn1->click();
    // OK must not create the file; it is a file the user may choose to have.
    EXPECT_FALSE(std::filesystem::exists(start));
    // An empty file is enough: its presence makes OK write both switches into it.
    dir.Write("Data/StartOptions.ini", "");
    Show().BitBtn1->click();
    TMemIniFileW file(start.u16string());
    // The "-" default would show up if the key had not been written.
    EXPECT_EQ(file.ReadString(u"Misc", u"OnlyOneInstance", u"-"), u"1");
    EXPECT_EQ(file.ReadString(u"Misc", u"AllowOneInstancePerDesktop", u"-"), u"0");
}

TEST_F(OptionsFormTest, ContextHelpShowsTheHintOfTheControlsNumber)
{
    TOptionDialog& d = Show();
    d.ElTree1->setCurrentItem(d.ElTree1->topLevelItem(1)->child(2)); // Style and fonts
    QCheckBox* system = Find<QCheckBox>(d, "cbxSystemFonts");
    const QPoint pointer = system->mapToGlobal(QPoint(5, 5));
    d.btnHelp->click();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // Sent by hand in place of the click that What's This mode waits for, with the pointer's
    // position inside the box and on the screen.
    QHelpEvent help(QEvent::WhatsThis, QPoint(5, 5), pointer);
    QApplication::sendEvent(system, &help);
    // The next click goes to the dialog again.
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    ASSERT_NE(d.FHintWnd, nullptr);
    EXPECT_TRUE(d.FHintWnd->isVisible());
    // The hint is looked up under the help number of the control, here 10402.
    EXPECT_EQ(d.FHintWnd->text().toStdU16String(), language.Text(u"ContextHints", u"10402"));
    EXPECT_LE(d.FHintWnd->width(), d.width() / 3);
    // bottom() is the last row inside the window, so adding 1 gives its lower edge, which lies 2
    // pixels below the pointer.
    EXPECT_EQ(d.FHintWnd->geometry().bottom() + 1, pointer.y() + 2);
    d.BitBtn2->click();
    EXPECT_FALSE(d.FHintWnd->isVisible());
}

TEST_F(OptionsFormTest, HighlighterListsAndTheBlankHighlighter)
{
    // The count rules, not the list: with 0 the named "Cpp" is not offered and entry 4 is the
    // first built-in script highlighter.
    store->WriteInteger(u"Syntaxlist", u"Count", 0);
    store->WriteString(u"Syntaxlist", u"List", u"Cpp|");
    TOptionDialog& d = Show();
    QComboBox* chooser = Find<QComboBox>(d, "cboHighlighter");
    EXPECT_EQ(chooser->count(), 8);
    EXPECT_EQ(chooser->itemText(4), QStringLiteral("FastScriptCpp"));
    d.BitBtn2->click();

    store->WriteInteger(u"Syntaxlist", u"Count", 1);
    store->WriteString(u"EditorMisc", u"BlankHighlighter", u"Cpp");
    // The second show fills the chooser anew. The pointer taken above still holds, since the
    // dialog and its controls are the same.
    Show();
    EXPECT_EQ(chooser->count(), 9);
    QComboBox* blank = Find<QComboBox>(d, "cboBlankHighlighter");
    // The key stores the section "Cpp", while the box shows the caption the catalogue gives it.
    EXPECT_EQ(blank->currentText(), QStringLiteral("C/C++"));
    emit blank->activated(0);
    // The first entry means no highlighter and is stored as "0", not as an empty text.
    EXPECT_EQ(Stored(u"EditorMisc", u"BlankHighlighter"), u"0");
    const int cpp = blank->findText(QStringLiteral("C/C++"));
    blank->setCurrentIndex(cpp);
    emit blank->activated(cpp);
    // The section name is stored, so the caption has been translated back.
    EXPECT_EQ(Stored(u"EditorMisc", u"BlankHighlighter"), u"Cpp");
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, HighlighterPagesWriteTheChosenHighlightersSections)
{
    TOptionDialog& d = Show();
    d.ElTree1->setCurrentItem(d.ElTree1->topLevelItem(0)->child(3)); // Highlight and margins
    ASSERT_EQ(d.ActivePage(), 3);
    // A flag that neither the global section nor a highlighter holds shows its default.
    QCheckBox* line = Find<QCheckBox>(d, "cbLineHighlight");
    EXPECT_TRUE(line->isChecked());
    line->click();
    EXPECT_EQ(Stored(u"Default", u"LineHighlightEnabled"), u"0");
    // Any change on this page also sets this marker in the section it writes to.
    EXPECT_EQ(Stored(u"Default", u"ThemeColorStyle"), u"1");

    QCheckBox* brace = Find<QCheckBox>(d, "cbBraceHighlight");
    EXPECT_TRUE(Find<QCheckBox>(d, "cbAlwaysBraceHighlight")->isEnabled());
    brace->click();
    // The second box refines the first, so it has no effect and is disabled while the first is
    // off.
    EXPECT_FALSE(Find<QCheckBox>(d, "cbAlwaysBraceHighlight")->isEnabled());

    // The "Text" entry: the margin flags go to its own gutter section.
    QComboBox* chooser = Find<QComboBox>(d, "cboHighlighter");
    chooser->setCurrentIndex(1);
    emit chooser->activated(1);
    EXPECT_FALSE(line->isChecked()); // falls back to the global value just written
    QCheckBox* margin = Find<QCheckBox>(d, "cbShowLeftMargin");
    EXPECT_TRUE(margin->isChecked());
    margin->click();
    EXPECT_EQ(Stored(u"Text Gutter", u"Enabled"), u"0");
    EXPECT_EQ(Stored(u"Text Gutter", u"ThemeColorStyle"), u"1");
    // The change stayed in the section of "Text"; the global gutter section did not get the key.
    EXPECT_EQ(Stored(u"Default Gutter", u"Enabled"), u"(none)");
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, TabsAsSpacesOffKeepsTabCharacters)
{
    TOptionDialog& d = Show();
    d.ElTree1->setCurrentItem(d.ElTree1->topLevelItem(0)->child(4)); // Font and tabs
    ASSERT_EQ(d.ActivePage(), 4);
    QCheckBox* spaces = Find<QCheckBox>(d, "cbTabAsSpaces");
    QCheckBox* preserve = Find<QCheckBox>(d, "cbPreserveTabs");
    // Tab inserts spaces unless the settings say otherwise.
    EXPECT_TRUE(spaces->isChecked());
    EXPECT_TRUE(preserve->isChecked());
    EXPECT_TRUE(preserve->isEnabled());
    spaces->click();
    // Without tabs as spaces there is nothing to convert, so the second box is forced on and
    // locked.
    EXPECT_TRUE(preserve->isChecked());
    EXPECT_FALSE(preserve->isEnabled());
    EXPECT_EQ(Stored(u"Default FontAndTabs", u"TabAsSpaces"), u"0");
    spaces->click();
    EXPECT_TRUE(preserve->isEnabled());
    // Turned off while it may be, so that the next click on the first box has a value to force
    // back.
    preserve->click();
    EXPECT_EQ(Stored(u"Default FontAndTabs", u"PreserveTabs"), u"0");
    spaces->click();
    EXPECT_TRUE(preserve->isChecked());
    EXPECT_FALSE(preserve->isEnabled());
    EXPECT_EQ(Stored(u"Default FontAndTabs", u"TabAsSpaces"), u"0");
    // The forced state is stored as well as shown, replacing the "0" written a moment ago.
    EXPECT_EQ(Stored(u"Default FontAndTabs", u"PreserveTabs"), u"1");

    QComboBox* map = Find<QComboBox>(d, "cboDocumentMapFontSize");
    EXPECT_EQ(map->currentIndex(), 0); // automatic
    map->setCurrentIndex(3);
    // This list stores the index of the entry, and it writes on a change of the index without the
    // user's signal.
    EXPECT_EQ(Stored(u"Default FontAndTabs", u"DocumentMapFontSize"), u"3");

    QLineEdit* delimiters = Find<QLineEdit>(d, "txtSelectDelimiters");
    EXPECT_FALSE(delimiters->text().isEmpty());
    delimiters->setText(QStringLiteral(",;"));
    EXPECT_EQ(Stored(u"Default FontAndTabs", u"SelectDelimiters"), u",;");
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, EncodingAndLineBreakLists)
{
    TOptionDialog& d = Show();
    QComboBox* encoding = Find<QComboBox>(d, "cboDefaultEncoding");
    EXPECT_EQ(encoding->itemText(0).toStdU16String(), language.Text(u"Options EditMisc", u"042"));
    const int utf8 = encoding->findText(QStringLiteral("Unicode (UTF-8)"));
    ASSERT_GT(utf8, 0);
    encoding->setCurrentIndex(utf8);
    emit encoding->activated(utf8);
    // The code page number is stored, not the place in the list, so the order of the entries can
    // change without harm to stored settings.
    EXPECT_EQ(Stored(u"EditorMisc", u"DefaultEncoding"), u"65001");
    encoding->setCurrentIndex(0);
    emit encoding->activated(0);
    EXPECT_EQ(Stored(u"EditorMisc", u"DefaultEncoding"), u"0");

    QComboBox* breaks = Find<QComboBox>(d, "cboNewDefaultType");
    breaks->setCurrentIndex(1);
    emit breaks->activated(1);
    // One choice is spread over three keys, so the two others have to be written as "0" along with
    // it.
    EXPECT_EQ(Stored(u"EditorMisc", u"TypeUnix"), u"1");
    EXPECT_EQ(Stored(u"EditorMisc", u"TypeWin"), u"0");
    EXPECT_EQ(Stored(u"EditorMisc", u"TypeMac"), u"0");
    d.BitBtn2->click();

    // A stored code page shows its entry; an unknown one the first.
    store->WriteInteger(u"EditorMisc", u"DefaultEncoding", 65001);
    // 4242 is not among the offered code pages.
    store->WriteInteger(u"EditorMisc", u"DefaultOpenEncoding", 4242);
    Show();
    EXPECT_EQ(encoding->currentIndex(), utf8);
    EXPECT_EQ(Find<QComboBox>(d, "cboDefaultOpenEncoding")->currentIndex(), 0);
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, FieldMenuAppendsToTheBoxOfItsButton)
{
    TOptionDialog& d = Show();
    QLineEdit* centre = Find<QLineEdit>(d, "txtPageFCenter");
    EXPECT_EQ(centre->text(), QString()); // the design text gave way to the absent key
    // The one menu serves several boxes; the button clicked decides which box receives the field.
    Find<QPushButton>(d, "btnPageFCenter")->click();
    EXPECT_TRUE(d.popPageOptions->isVisible());
    const QList<QAction*> items = d.popPageOptions->actions();
    ASSERT_EQ(items.size(), 9); // seven fields, two separators
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_TRUE(items[6]->isSeparator());
    EXPECT_EQ(items[0]->text().toStdU16String(), language.Text(u"Print", u"035"));
    EXPECT_EQ(items[0]->text(), QStringLiteral("File name"));
    EXPECT_EQ(items[4]->text(), QStringLiteral("Page number"));
    items[4]->trigger();
    // Triggering an action in code does not close the menu as a click would.
    d.popPageOptions->hide();
    EXPECT_EQ(centre->text(), QStringLiteral("$(PageNumber)"));
    // The box writes its key as the field is added, before OK.
    EXPECT_EQ(Stored(u"Printing", u"FooterCenter"), u"$(PageNumber)");
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, KeyFiltersDropOtherCharactersTypedOrPasted)
{
    TOptionDialog& d = Show();
    QLineEdit* remove = Find<QLineEdit>(d, "txtRemoveCharacters");
    remove->setFocus();
    // The letter is dropped, while the semicolon and the digit pass.
    QTest::keyClicks(remove, QStringLiteral("a;1"));
    EXPECT_EQ(remove->text(), QStringLiteral(";1"));
    remove->clear();
    // Text put in as a whole takes another way than typed keys and has to be filtered too: of
    // "x9;y" the part "9;" stays.
    remove->insert(QStringLiteral("x9;y"));
    EXPECT_EQ(remove->text(), QStringLiteral("9;"));
    EXPECT_EQ(Stored(u"Save", u"RemoveCharactersString"), u"9;");
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, EnablingRulesAndTheSystemFonts)
{
    TOptionDialog& d = Show();
    QCheckBox* system = Find<QCheckBox>(d, "cbxSystemFonts");
    EXPECT_TRUE(system->isChecked()); // absent means true
    EXPECT_FALSE(Find<QFontComboBox>(d, "cboMenuFont")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(d, "cboMenuFontSize")->isEnabled());
    // The two font boxes matter only when the system's font is not used, so unchecking this
    // enables them.
    system->click();
    EXPECT_TRUE(Find<QFontComboBox>(d, "cboMenuFont")->isEnabled());
    EXPECT_EQ(Stored(u"Customize", u"SystemFont"), u"0");
    QCheckBox* backup = Find<QCheckBox>(d, "cbBackupFolder");
    EXPECT_FALSE(Find<QLineEdit>(d, "txtBackupFolder")->isEnabled());
    backup->click();
    EXPECT_TRUE(Find<QLineEdit>(d, "txtBackupFolder")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(d, "btnFolder")->isEnabled());
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, DelimiterCharacterLabel)
{
    TOptionDialog& d = Show();
    QLineEdit* box = Find<QLineEdit>(d, "txtEditDelimiters");
    QLabel* label = Find<QLabel>(d, "lblEditDelimiterChar");
    box->setText(QStringLiteral("ab~"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    // With the caret at the end no character follows it, which the label shows as a dash.
    EXPECT_EQ(label->text(), QStringLiteral("-"));
    QTest::keyClick(box, Qt::Key_Left);
    // One step left puts the caret before "~": its code is 7E in hexadecimal, 126 in decimal,
    // followed by the Unicode name.
    EXPECT_EQ(label->text(), QStringLiteral("~  ($7E=126) TILDE"));
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, ColourBoxesOpenTheColourDialogAndWriteTheInteger)
{
    TOptionDialog& d = Show();
    auto* fold = Find<TOptionColorBox>(d, "ColorPickerFoldBorder");
    // 8421504 is 808080 in hexadecimal, a grey, and the seed seen below is the same value as text.
    EXPECT_EQ(fold->Color(), 8421504);
    state.colorAnswer = QStringLiteral("FF0000");
    fold->click();
    EXPECT_EQ(state.seenSeed, QStringLiteral("808080"));
    // The text holds red first, the integer holds it in the lowest byte: "FF0000" becomes 0000FF,
    // which is 255.
    EXPECT_EQ(fold->Color(), 255);
    EXPECT_EQ(Stored(u"Customize", u"FoldBorderColor"), u"255");
    state.colorAnswer = QString(); // cancelled: nothing changes
    fold->click();
    EXPECT_EQ(fold->Color(), 255);
    state.colorAnswer = QStringLiteral("zz"); // not hexadecimal: the colour stays
    EXPECT_EQ(d.ColorSelection(255), 255);
    d.BitBtn2->click();
}

// The window's command opens its one dialog, and OK puts the settings in force.
// Every row that writes on its change, on an empty settings file: it sits on its page and
// in its panel, shows the key's default, writes the key's stored form when the user changes
// it, and has an English caption and help text where the row names them.
TEST_F(OptionsFormTest, EveryRowShowsItsDefaultAndWritesItsKey)
{
    TOptionDialog& d = Show();
    auto text = [](const zelvo::SettingInfo& key) {
        return QString::fromStdU16String(std::u16string(key.fallback));
    };
    auto stored = [&](const zelvo::SettingInfo& key) {
        return QString::fromStdU16String(Stored(key.section, key.key));
    };
    // Picks the rows this test can check: those with a key, outside the per-highlighter settings,
    // which have their own test, and written at once rather than at OK.
    auto writes = [](const zelvo::OptionControl& row) {
        return row.key && !row.key->perHighlighter && row.write == zelvo::OptionWrite::OnChange;
    };
    auto controlOf = [&](const zelvo::OptionControl& row) {
        return d.Control<QWidget>(QString::fromStdU16String(std::u16string(row.name)));
    };
    // First what the dialog shows, before any change can move a coupled key.
    for (const zelvo::OptionControl& row : zelvo::OptionControls()) {
        SCOPED_TRACE(Narrow(QString::fromStdU16String(std::u16string(row.name))));
        QWidget* control = controlOf(row);
        ASSERT_NE(control, nullptr);
        // The chooser moves with the page shown.
        if (row.name != u"lblHighlighterInfo" && row.name != u"cboHighlighter" &&
            row.name != u"lblHighlighterMode") {
            EXPECT_TRUE(d.PageControl->widget(row.page)->isAncestorOf(control));
            EXPECT_TRUE(d.Panel(QString::fromStdU16String(std::u16string(row.panel)))->isAncestorOf(control));
        }
        if (!row.captionKey.empty()) {
            EXPECT_FALSE(language.Text(row.captionSection, row.captionKey).empty());
        }
        // Zero means that the row has no help text.
        if (row.help != 0) {
            EXPECT_FALSE(language.Text(u"ContextHints", QString::number(row.help).toStdU16String()).empty());
        }
        if (!writes(row))
            continue;
        const zelvo::SettingInfo& key = *row.key;
        // A radio button is checked when its key's default equals the button's value, and the
        // second key's as well if the row has one.
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            EXPECT_EQ(radio->isChecked(),
                      text(key).toInt() == row.value && (!row.also || text(*row.also).toInt() == row.value));
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            // An inverse box shows the opposite of its key: a default of "1" means that it must be
            // unchecked.
            EXPECT_EQ((check->isChecked() != row.inverse) ? QStringLiteral("1") : QStringLiteral("0"),
                      text(key));
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(edit->text(), text(key));
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            EXPECT_EQ(QString::number(spin->value()), text(key));
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            EXPECT_EQ(list->currentText(), text(key));
        }
    }
    // Then what a change writes.
    for (const zelvo::OptionControl& row : zelvo::OptionControls()) {
        if (!writes(row))
            continue;
        SCOPED_TRACE(Narrow(QString::fromStdU16String(std::u16string(row.name))));
        QWidget* control = controlOf(row);
        const zelvo::SettingInfo& key = *row.key;
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            radio->click();
            EXPECT_TRUE(radio->isChecked());
            EXPECT_EQ(stored(key), QString::number(row.value));
            // A button over two keys writes its value to both.
            if (row.also) {
                EXPECT_EQ(stored(*row.also), QString::number(row.value));
            }
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->click();
            EXPECT_EQ(stored(key),
                      (check->isChecked() != row.inverse) ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // Digits pass the character filter of the box for removed characters too, so one text
            // serves all rows.
            edit->setText(QStringLiteral("42"));
            EXPECT_EQ(stored(key), QStringLiteral("42"));
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            spin->setValue(spin->value() + 1);
            EXPECT_EQ(stored(key), QString::number(spin->value()));
        } else if (auto* list = qobject_cast<QComboBox*>(control);
                   list && row.kind == zelvo::OptionKind::List) {
            ASSERT_GT(list->count(), 1);
            // Picks an entry other than the current one, so that the choice is a real change.
            const int other = list->currentIndex() == 0 ? 1 : 0;
            list->setCurrentIndex(other);
            emit list->activated(other);
            // These lists store the text of the entry, unlike the ones that store an index or a
            // code page.
            EXPECT_EQ(stored(key), list->itemText(other));
        }
    }
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, CoupledBoxesAndRadioGroupsFollowTheirKeys)
{
    TOptionDialog& d = Show();
    QCheckBox* keep = Find<QCheckBox>(d, "cbKeepTrailing");
    QCheckBox* notepad = Find<QCheckBox>(d, "cbAllowCursorBeyondEOL");
    EXPECT_TRUE(notepad->isChecked());
    // The two boxes exclude each other: checking one writes "0" to the other's key and clears its
    // mark on the screen.
    keep->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"KeepTrailing"), u"1");
    EXPECT_EQ(Stored(u"EditorMisc", u"NotepadCursor"), u"0");
    EXPECT_FALSE(notepad->isChecked());
    notepad->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"KeepTrailing"), u"0");
    EXPECT_FALSE(keep->isChecked());

    // Three buttons share two keys: at a column is 1 and 0, at the right margin 0 and 1, at the
    // window edge 0 and 0. A click has to write both, or an old "1" would leave two choices set.
    Find<QRadioButton>(d, "rbWrapAtColumn")->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"WrapAtColumn"), u"1");
    EXPECT_EQ(Stored(u"EditorMisc", u"WrapAtRightMargin"), u"0");
    Find<QRadioButton>(d, "rbWrapRightMargin")->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"WrapAtColumn"), u"0");
    EXPECT_EQ(Stored(u"EditorMisc", u"WrapAtRightMargin"), u"1");
    Find<QRadioButton>(d, "rbWrapWindowEdge")->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"WrapAtColumn"), u"0");
    EXPECT_EQ(Stored(u"EditorMisc", u"WrapAtRightMargin"), u"0");

    // Each group box holds its own choice.
    QRadioButton* vb = Find<QRadioButton>(d, "rbVBNET");
    EXPECT_TRUE(Find<QRadioButton>(d, "rbCSharp")->isChecked());
    vb->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"ASPLang"), u"2");
    EXPECT_TRUE(Find<QRadioButton>(d, "rbWrapWindowEdge")->isChecked());

    Find<QRadioButton>(d, "rbFoldAllOnOpen")->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"Fold1"), u"1");
    // The same scheme as for wrapping: nested is 0 and 1, none is 0 and 0.
    Find<QRadioButton>(d, "rbFoldNestedOnOpen")->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"Fold1"), u"0");
    EXPECT_EQ(Stored(u"EditorMisc", u"Fold2"), u"1");
    Find<QRadioButton>(d, "rbFoldNoneOnOpen")->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"Fold1"), u"0");
    EXPECT_EQ(Stored(u"EditorMisc", u"Fold2"), u"0");

    // Two boxes over one key, the second storing the opposite of its state.
    QCheckBox* both = Find<QCheckBox>(d, "cbHighlightStructVertHorz");
    QCheckBox* vertical = Find<QCheckBox>(d, "cbHighlightStructVert");
    EXPECT_TRUE(both->isChecked());
    EXPECT_FALSE(vertical->isChecked());
    vertical->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"HighlightStructVertHorz"), u"0");
    EXPECT_FALSE(both->isChecked());
    both->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"HighlightStructVertHorz"), u"1");
    EXPECT_FALSE(vertical->isChecked());

    QCheckBox* dotted = Find<QCheckBox>(d, "cbEdMiscIndentDotted");
    QCheckBox* dashed = Find<QCheckBox>(d, "cbEdMiscIndentDashed");
    // Set in code, so that the click on the other box has a mark to clear.
    dotted->setChecked(true);
    dashed->click();
    EXPECT_TRUE(dashed->isChecked());
    EXPECT_FALSE(dotted->isChecked());
    EXPECT_EQ(Stored(u"EditorMisc", u"IndentLinesDotted"), u"0");

    EXPECT_TRUE(Find<QRadioButton>(d, "rbHexViewFile")->isChecked());
    // The file choice is stored as "1" and the buffer choice as "0".
    Find<QRadioButton>(d, "rbHexViewBuffer")->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"HexViewReopen"), u"0");
    Find<QRadioButton>(d, "rbHexViewFile")->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"HexViewReopen"), u"1");
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, RadioChosenFromTheFileAndSharedCaptions)
{
    // Both keys are written before the dialog is made, so the buttons must take their state from
    // the store and not from the design.
    store->WriteString(u"EditorMisc", u"WrapAtColumn", u"1");
    store->WriteString(u"EditorMisc", u"ASPLang", u"2");
    TOptionDialog& d = Show();
    EXPECT_TRUE(Find<QRadioButton>(d, "rbWrapAtColumn")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(d, "rbWrapWindowEdge")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(d, "rbVBNET")->isChecked());
    // The two "Ignore symbols" boxes: one caption and help number, two keys.
    QCheckBox* cursor = Find<QCheckBox>(d, "cbWordCursorIgnoreSymbols");
    QCheckBox* del = Find<QCheckBox>(d, "cbWordDeleteIgnoreSymbols");
    EXPECT_EQ(cursor->text(), del->text());
    EXPECT_FALSE(cursor->text().isEmpty());
    EXPECT_EQ(cursor->property("HelpContext").toInt(), 1055);
    EXPECT_EQ(del->property("HelpContext").toInt(), 1055);
    cursor->click();
    EXPECT_EQ(Stored(u"EditorMisc", u"WordCursorIgnoreSymbols"), cursor->isChecked() ? u"1" : u"0");
    // Compared with the box's own state, which shows that the click on the first box left the
    // second key alone.
    EXPECT_EQ(Stored(u"EditorMisc", u"WordDeleteIgnoreSymbols"), del->isChecked() ? u"1" : u"0");
    // The two start equal, so a click on one must leave them different.
    EXPECT_NE(cursor->isChecked(), del->isChecked());
    // A caption with quote characters inside is read whole.
    EXPECT_TRUE(
        Find<QCheckBox>(d, "cbEncloseSelectionWithQuotes")->text().endsWith(QStringLiteral("\u201D )")));
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, ACaptionNeitherLanguageFileHoldsStaysEmpty)
{
    {
        // The inner block ends both objects once they have saved, before the language is loaded
        // from the same files.
        TMemIniFileW english(state.folder + u"/Language/eng.ini");
        // Makes sure that the caption existed; otherwise an empty text later would prove nothing.
        ASSERT_FALSE(english.ReadString(u"Options EditMisc", u"107", u"").empty());
        english.DeleteKey(u"Options EditMisc", u"107");
        english.UpdateFile();
        TMemIniFileW other(state.folder + u"/Language/test.ini");
        // The single entry this test writes to the chosen file, so other captions have to come
        // from somewhere else.
        other.WriteString(u"Options EditMisc", u"175", u"Smart highlighting on");
        other.UpdateFile();
    }
    ASSERT_TRUE(language.Load(state.folder, u"test.ini"));
    TOptionDialog& d = Show();
    // The design caption is not kept.
    EXPECT_TRUE(Find<QCheckBox>(d, "cbSelectionMoveCaret")->text().isEmpty());
    EXPECT_EQ(Find<QCheckBox>(d, "cbSmartHighlightEnable")->text(), QStringLiteral("Smart highlighting on"));
    // What the chosen file lacks comes from the English one.
    EXPECT_EQ(Find<QCheckBox>(d, "cbSmartHighlightCase")->text().toStdU16String(),
              language.Text(u"Options EditMisc", u"176"));
    EXPECT_FALSE(Find<QCheckBox>(d, "cbSmartHighlightCase")->text().isEmpty());
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, ProgramPagesChoicesAndTheirStoredValues)
{
    store->WriteString(u"Customize", u"TabCloseBtn", u"1");
    TOptionDialog& d = Show();
    EXPECT_TRUE(Find<QRadioButton>(d, "rbTabActive")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(d, "rbTabAll")->isChecked());
    Find<QRadioButton>(d, "rbTabNone")->click();
    EXPECT_EQ(Stored(u"Customize", u"TabCloseBtn"), u"2");

    Find<QRadioButton>(d, "rbSearchDialog")->click();
    EXPECT_EQ(Stored(u"FindReplace", u"ModalSearch"), u"1");
    Find<QRadioButton>(d, "rbSearchbar")->click();
    EXPECT_EQ(Stored(u"FindReplace", u"ModalSearch"), u"0");

    // Checked while files handed over open in the running window.
    QCheckBox* single = Find<QCheckBox>(d, "TntCheckBox6");
    EXPECT_TRUE(single->isChecked());
    // The box is the opposite of its key: unchecked stores "1", open in a new window.
    single->click();
    EXPECT_EQ(Stored(u"Window", u"OpenInNewWindow"), u"1");

    struct Style {
        const char* radio;
        const char16_t* stored;
    };
    // The number in a button's name is not the value it stores: MenuStyle1 stores "6".
    for (const Style& style :
         {Style{"MenuStyle2", u"2"}, Style{"MenuStyle3", u"3"}, Style{"MenuStyle4", u"4"},
          Style{"MenuStyle5", u"5"}, Style{"MenuStyle1", u"6"}}) {
        Find<QRadioButton>(d, style.radio)->click();
        EXPECT_EQ(Stored(u"Customize", u"MenuStyle"), style.stored) << style.radio;
    }
    // The menu styles name no other system or product.
    for (const char* radio : {"MenuStyle1", "MenuStyle2", "MenuStyle3", "MenuStyle4", "MenuStyle5"})
        for (const char* other : {"Windows", "Office", "Vista", "XP"})
            EXPECT_FALSE(Find<QRadioButton>(d, radio)->text().contains(QLatin1String(other))) << radio;

    QCheckBox* tray = Find<QCheckBox>(d, "cbCloseToTray");
    QCheckBox* minimized = Find<QCheckBox>(d, "cbCloseToMinimized");
    tray->click();
    // Closing can go to one place only, so checking the second box clears the first and its key.
    minimized->click();
    EXPECT_FALSE(tray->isChecked());
    EXPECT_EQ(Stored(u"Customize", u"CloseToTray"), u"0");
    EXPECT_EQ(Stored(u"Customize", u"CloseToMinimized"), u"1");
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, TheWheelOverAnUnfocusedNumberScrollsThePageInstead)
{
    TOptionDialog& d = Show();
    QSpinBox* width = Find<QSpinBox>(d, "spinDocumentmapWidth");
    const int before = width->value();
    const QPoint at = width->rect().center();
    // One notch of the wheel downwards, sent straight to the box while the focus is elsewhere.
    QWheelEvent wheel(at, width->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(width, &wheel);
    EXPECT_EQ(width->value(), before);
    // The key holds the value that loading wrote back, so the wheel has not written another.
    EXPECT_EQ(Stored(u"Options EditMisc", u"DocumentmapWidth"), QString::number(before).toStdU16String());
    // With the focus the same notch is meant for the number and has to change it.
    width->setFocus();
    QWheelEvent focused(at, width->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(width, &focused);
    EXPECT_NE(width->value(), before);
    d.BitBtn2->click();
}

// Places in the chooser after ListHighlighters has been called; without it these entries hold
// something else.
constexpr int kCpp = 4;
constexpr int kHtml = 5;

// The individual box of a per-highlighter row's key group.
const zelvo::OptionControl* IndividualBoxOf(const zelvo::OptionControl& row)
{
    // Several keys can share one box, as a font and its size do. The box belongs to the first key
    // of the group, so the row's key is first led to that head and the two are compared by
    // address. The row must have a key.
    for (const zelvo::OptionControl& box : zelvo::OptionControls())
        if (box.place == zelvo::OptionPlace::Individual &&
            box.key == zelvo::HighlighterSettings::GroupHead(*row.key))
            return &box;
    return nullptr;
}

std::vector<QCheckBox*> IndividualBoxes(TOptionDialog& d)
{
    // Collected from both highlighter pages, since one chooser sets the mode for the two.
    std::vector<QCheckBox*> boxes;
    for (const zelvo::OptionControl& row : zelvo::OptionControls())
        if (row.place == zelvo::OptionPlace::Individual)
            boxes.push_back(d.Control<QCheckBox>(QString::fromStdU16String(std::u16string(row.name))));
    return boxes;
}

TEST_F(OptionsFormTest, ChooserEntriesSetTheModeOfBothPages)
{
    ListHighlighters();
    TOptionDialog& d = Show();
    ShowPage(d, 3);
    QLabel* info = Find<QLabel>(d, "lblHighlighterMode");
    QCheckBox* plainText = Find<QCheckBox>(d, "cbAllowPlainTextHighlighting");
    auto infoText = [&](std::u16string_view key) {
        return QString::fromStdU16String(language.Text(u"Options EditMisc", key));
    };
    // Global values: no individual boxes at all.
    EXPECT_EQ(d.Styles.Section, u"Default");
    EXPECT_EQ(info->text(), infoText(u"222"));
    for (QCheckBox* box : IndividualBoxes(d)) {
        EXPECT_TRUE(box->isHidden()) << Narrow(box->objectName());
        EXPECT_FALSE(box->isChecked()) << Narrow(box->objectName());
    }
    EXPECT_TRUE(plainText->isHidden());

    // The separator line lands on "ASCII Art": the boxes stay hidden and count as checked, so
    // every control is enabled and its shown value is copied into the Terminal sections.
    Choose(d, 3);
    // The separator was entry 3; the chooser steps back to entry 2.
    EXPECT_EQ(Find<QComboBox>(d, "cboHighlighter")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>(d, "cboHighlighter")->currentText(), QStringLiteral("ASCII Art"));
    EXPECT_EQ(d.Styles.Section, u"Terminal");
    EXPECT_EQ(d.FHighlighterIndex, 2);
    EXPECT_EQ(info->text(), infoText(u"224"));
    for (QCheckBox* box : IndividualBoxes(d))
        EXPECT_TRUE(box->isHidden()) << Narrow(box->objectName());
    EXPECT_TRUE(Find<QComboBox>(d, "txtMarginPosition")->isEnabled());
    // The value was copied by the choice alone, without a change by the user, which is why the
    // marker is still absent below.
    EXPECT_EQ(Stored(u"Terminal Gutter", u"RightMarginPosition"), u"80");
    EXPECT_EQ(Stored(u"Terminal", u"LineHighlightEnabled"), u"1");
    EXPECT_EQ(Stored(u"Terminal Gutter", u"ThemeColorStyle"), u"(none)");
    EXPECT_TRUE(plainText->isHidden());

    // "Text" shows plain text's own switch, which writes its section and the marker.
    Choose(d, 1);
    EXPECT_EQ(d.Styles.Section, u"Text");
    EXPECT_EQ(info->text(), infoText(u"223"));
    EXPECT_FALSE(plainText->isHidden());
    EXPECT_FALSE(plainText->isChecked());
    plainText->click();
    EXPECT_EQ(Stored(u"Text", u"TextHighlightEnabled"), u"1");
    EXPECT_EQ(Stored(u"Text", u"ThemeColorStyle"), u"1");

    // A highlighter: the boxes show, the plain text switch goes.
    Choose(d, kCpp);
    EXPECT_EQ(d.Styles.Section, u"Cpp");
    EXPECT_EQ(info->text(), infoText(u"225"));
    EXPECT_TRUE(plainText->isHidden());
    for (QCheckBox* box : IndividualBoxes(d)) {
        EXPECT_FALSE(box->isHidden()) << Narrow(box->objectName());
        EXPECT_FALSE(box->isChecked()) << Narrow(box->objectName());
    }

    // The font page starts on the global values again.
    ShowPage(d, 4);
    EXPECT_EQ(d.Styles.Section, u"Default");
    EXPECT_EQ(Find<QComboBox>(d, "cboHighlighter")->currentIndex(), 0);
    EXPECT_TRUE(Find<QCheckBox>(d, "clfFont")->isHidden());
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, IndividualFontBoxCopiesTheGlobalFontAndTakesItAway)
{
    // A global font unlike the default, so that a copied or inherited value can be told from a
    // built-in one.
    store->WriteString(u"Default FontAndTabs", u"Font", u"DejaVu Serif");
    TOptionDialog& d = ShowChosen(4, kHtml);
    QCheckBox* own = Find<QCheckBox>(d, "clfFont");
    QFontComboBox* font = Find<QFontComboBox>(d, "TextFont");
    QComboBox* size = Find<QComboBox>(d, "TextFontSize");
    // What the two font boxes show, and whether they take changes.
    auto boxes = [&] {
        return QStringLiteral("%1 %2 %3")
            .arg(font->currentFont().family(), size->currentText(),
                 font->isEnabled() && size->isEnabled() ? QStringLiteral("enabled")
                                                        : QStringLiteral("disabled"));
    };
    // The highlighter's own font, size and marker in one text, "(none)" for what it does not
    // store; each step below compares all three at once.
    auto highlighters = [&] {
        return Stored(u"HTML FontAndTabs", u"Font") + u" " + Stored(u"HTML FontAndTabs", u"FontSize") + u" " +
               Stored(u"HTML FontAndTabs", u"ThemeColorStyle");
    };
    // Unchecked: the font boxes are disabled and show the global font.
    EXPECT_FALSE(own->isHidden());
    EXPECT_FALSE(own->isChecked());
    EXPECT_EQ(boxes(), QStringLiteral("DejaVu Serif 10 disabled"));
    EXPECT_EQ(highlighters(), u"(none) (none) (none)");

    // Checking it copies both keys at once, without the marker.
    own->click();
    EXPECT_EQ(boxes(), QStringLiteral("DejaVu Serif 10 enabled"));
    EXPECT_EQ(highlighters(), u"DejaVu Serif 10 (none)");
    // A change of the font adds the marker.
    font->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    EXPECT_EQ(highlighters(), u"DejaVu Sans Mono 10 1");
    EXPECT_EQ(Stored(u"Default FontAndTabs", u"Font"), u"DejaVu Serif");

    // Unchecking deletes both keys and keeps the marker; the boxes show the global font again.
    own->click();
    EXPECT_EQ(highlighters(), u"(none) (none) 1");
    EXPECT_EQ(boxes(), QStringLiteral("DejaVu Serif 10 disabled"));

    // Choosing the highlighter again finds its own value by the group's first key.
    store->WriteString(u"HTML FontAndTabs", u"Font", u"DejaVu Sans Mono");
    // Going to another highlighter and back makes the dialog load this one's keys again.
    Choose(d, kCpp);
    Choose(d, kHtml);
    EXPECT_TRUE(own->isChecked());
    EXPECT_EQ(font->currentFont().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(Stored(u"HTML FontAndTabs", u"FontSize"), u"10"); // copied with it
    d.BitBtn2->click();
}

// A configured name that stands for the machine's fixed face shows as the face the editor
// paints it with, the one its exports and printouts name; showing it writes nothing.
TEST_F(OptionsFormTest, FontBoxesShowTheFaceTheEditorPaintsTheConfiguredNameWith)
{
    for (const char16_t* name : {u"Consolas", u"Fixedsys", u"Courier New"}) {
        const std::u16string configured(name);
        SCOPED_TRACE(QString::fromStdU16String(configured).toStdString());
        store->WriteString(u"Default FontAndTabs", u"Font", configured);
        store->WriteString(u"Default FontAndTabs", u"PrintFont", configured);
        store->UpdateFile();
        zelvo::FontSpec request;
        request.family = configured;
        const QString face = QString::fromStdU16String(zelvo::FontFaceOf(request, zelvo::QtSurfaceFactory()));
        // If the name were shown as it is, the checks below could not tell the two faces apart.
        ASSERT_NE(face, QString::fromStdU16String(configured));
        // The same dialog is shown again on each pass and loads the name written above.
        TOptionDialog& d = ShowChosen(4, 0);
        EXPECT_EQ(Find<QFontComboBox>(d, "TextFont")->currentFont().family(), face);
        EXPECT_EQ(Find<QFontComboBox>(d, "PrintFont")->currentFont().family(), face);
        d.BitBtn2->click();
        // Reading it after the close shows that the face on display did not replace the configured
        // name.
        EXPECT_EQ(Stored(u"Default FontAndTabs", u"Font"), configured);
    }
}

TEST_F(OptionsFormTest, AnEditorFontOfLettersOfDifferentWidthsIsNoted)
{
    TOptionDialog& d = ShowChosen(4, 0);
    QFontComboBox* font = Find<QFontComboBox>(d, "TextFont");
    QLabel* message = Find<QLabel>(d, "lblFontMessage");
    const QString note = QString::fromStdU16String(language.Text(u"Messages", u"086"));
    ASSERT_FALSE(note.isEmpty());
    // Its letters differ in width, so the note appears; the next font gives them one width and the
    // note goes.
    font->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(message->text(), note);
    font->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    EXPECT_EQ(message->text(), QString());
    font->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
    // Plain text is no source code: any font will do there.
    Choose(d, 1);
    EXPECT_EQ(message->text(), QString());
    Choose(d, kCpp);
    // C/C++ has no font of its own here and shows the global one, so the note comes back.
    EXPECT_EQ(message->text(), note);
    d.BitBtn2->click();
}

// Before a highlighter page has been shown the hex font is the hex view's own, and the map's
// font size the editors' one.
TEST_F(OptionsFormTest, WithoutAHighlighterChosenTheHexAndMapFontsKeepTheirOwnKeys)
{
    TOptionDialog& d = Show();
    // The premise of the test: neither highlighter page has been shown, so no section is in force.
    ASSERT_TRUE(d.Styles.Section.empty());
    Find<QFontComboBox>(d, "HexFont")->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(Stored(u"Hex General", u"Font"), u"DejaVu Serif");
    // The size was not touched; a change of the font writes it along.
    EXPECT_EQ(Stored(u"Hex General", u"FontSize"), u"10");
    Find<QComboBox>(d, "HexFontSize")->setEditText(QStringLiteral("12"));
    EXPECT_EQ(Stored(u"Hex General", u"FontSize"), u"12");
    Find<QComboBox>(d, "cboDocumentMapFontSize")->setCurrentIndex(2);
    EXPECT_EQ(Stored(u"EditorMisc", u"DocumentMapFontSize"), u"2");
    // The global highlighter section must stay without these keys, as no highlighter was in force.
    EXPECT_EQ(Stored(u"Default FontAndTabs", u"HexViewFont"), u"(none)");
    EXPECT_EQ(Stored(u"Default FontAndTabs", u"DocumentMapFontSize"), u"(none)");
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, RightMarginForOneHighlighterAndForAll)
{
    TOptionDialog& d = ShowChosen(3, kHtml);
    QComboBox* margin = Find<QComboBox>(d, "txtMarginPosition");
    QCheckBox* own = Find<QCheckBox>(d, "clmRightPosition");
    // Locked while the highlighter follows the global margin; its own box unlocks it.
    EXPECT_FALSE(margin->isEnabled());
    own->click();
    ASSERT_TRUE(margin->isEnabled());
    margin->setEditText(QStringLiteral("100"));
    EXPECT_EQ(Stored(u"HTML Gutter", u"RightMarginPosition"), u"100");
    EXPECT_EQ(Stored(u"HTML Gutter", u"ThemeColorStyle"), u"1");
    EXPECT_EQ(Stored(u"Default Gutter", u"RightMarginPosition"), u"(none)");

    // A flag absent from the highlighter's section and the global one shows checked, for the
    // global value and for the highlighter's own once its box is checked.
    QCheckBox* line = Find<QCheckBox>(d, "cbLineHighlight");
    EXPECT_TRUE(line->isChecked());
    EXPECT_FALSE(line->isEnabled());
    Find<QCheckBox>(d, "clmLine")->click();
    EXPECT_TRUE(line->isChecked());
    EXPECT_TRUE(line->isEnabled());
    EXPECT_EQ(Stored(u"HTML", u"LineHighlightEnabled"), u"1");

    Choose(d, 0);
    EXPECT_TRUE(margin->isEnabled());
    // The global value is still the default 80, so the 100 given to HTML did not leak into it.
    EXPECT_EQ(margin->currentText(), QStringLiteral("80"));
    margin->setEditText(QStringLiteral("100"));
    EXPECT_EQ(Stored(u"Default Gutter", u"RightMarginPosition"), u"100");
    EXPECT_EQ(Stored(u"Default Gutter", u"ThemeColorStyle"), u"1");
    // The other direction: a global change leaves the highlighter's own value in place.
    EXPECT_EQ(Stored(u"HTML Gutter", u"RightMarginPosition"), u"100");
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, TabsRuleKeepsNoKeyForAHighlighterShowingTheGlobalValue)
{
    store->WriteString(u"Default FontAndTabs", u"TabAsSpaces", u"1");
    TOptionDialog& d = ShowChosen(4, kHtml);
    QCheckBox* spaces = Find<QCheckBox>(d, "cbTabAsSpaces");
    QCheckBox* preserve = Find<QCheckBox>(d, "cbPreserveTabs");
    // Gives the highlighter its own value for this switch but not for the one that keeps tabs.
    Find<QCheckBox>(d, "clfTabInsertSpaces")->click();
    ASSERT_TRUE(spaces->isChecked());
    spaces->click();
    EXPECT_TRUE(preserve->isChecked());
    EXPECT_FALSE(preserve->isEnabled());
    EXPECT_EQ(Stored(u"HTML FontAndTabs", u"TabAsSpaces"), u"0");
    // The rule changes what the box shows, yet the highlighter still follows the global value, so
    // no key may be added for it.
    EXPECT_EQ(Stored(u"HTML FontAndTabs", u"PreserveTabs"), u"(none)");
    // With its own box checked the rule writes the highlighter's key.
    Find<QCheckBox>(d, "clfPreserveTabs")->click();
    // Two clicks, on and off again, because the rule acts when the first box is switched off.
    spaces->click();
    spaces->click();
    EXPECT_EQ(Stored(u"HTML FontAndTabs", u"PreserveTabs"), u"1");
    EXPECT_FALSE(preserve->isEnabled());
    d.BitBtn2->click();
}

TEST_F(OptionsFormTest, GoingToADisabledControlOfAHighlighterPageShowsTheGlobalValues)
{
    TOptionDialog& d = ShowChosen(4, kHtml);
    QFontComboBox* font = Find<QFontComboBox>(d, "HexFont");
    // The premise: for HTML the box is locked, so the focus could not go to it as things stand.
    ASSERT_FALSE(font->isEnabled());
    QTest::keyClicks(d.txtFind, QStringLiteral("hex font"));
    QTest::keyClick(d.txtFind, Qt::Key_Return);
    EXPECT_EQ(d.ActivePage(), 4);
    // The dialog left HTML for the global values, where the box can be used, and then gave it the
    // focus.
    EXPECT_EQ(d.Styles.Section, u"Default");
    EXPECT_EQ(Find<QComboBox>(d, "cboHighlighter")->currentIndex(), 0);
    EXPECT_TRUE(font->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), font);
    d.BitBtn2->click();
}

// Every per-highlighter row, on the global values and then for a highlighter with the row's
// individual box checked: it shows the key's default, and a change writes the key's stored
// form into the section of K that the key belongs to, with that section's marker.
TEST_F(OptionsFormTest, EveryHighlighterRowWritesItsSectionAndTheMarker)
{
    ListHighlighters();
    TOptionDialog& d = Show();
    auto controlOf = [&](const zelvo::OptionControl& row) {
        return d.Control<QWidget>(QString::fromStdU16String(std::u16string(row.name)));
    };
    // The value of a control in stored form. The font box is asked before the plain list because
    // it is itself a combo box and would match there; an editable list gives its text, a fixed one
    // its index.
    auto shown = [](QWidget* control) {
        if (auto* check = qobject_cast<QCheckBox*>(control))
            return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return edit->text();
        if (auto* spin = qobject_cast<QSpinBox*>(control))
            return QString::number(spin->value());
        if (auto* font = qobject_cast<QFontComboBox*>(control))
            return font->currentFont().family();
        if (auto* list = qobject_cast<QComboBox*>(control))
            return list->isEditable() ? list->currentText() : QString::number(list->currentIndex());
        return QString();
    };
    // The default in stored form: the key's own, else the one it borrows.
    auto defaultOf = [](const zelvo::SettingInfo& key) {
        const zelvo::SettingInfo& from = key.defaultFrom && key.fallback.empty() ? *key.defaultFrom : key;
        return QString::fromStdU16String(
            std::u16string(from.defaultFrom ? from.defaultFrom->fallback : from.fallback));
    };
    for (const int entry : {0, kHtml}) {
        const std::u16string highlighter = entry == 0 ? u"Default" : u"HTML";
        for (const zelvo::OptionControl& row : zelvo::OptionControls()) {
            // Left out are the individual boxes, which are operated below as part of their rows,
            // and plain text's switch, which is shown for "Text" alone.
            if (!row.key || !row.key->perHighlighter || row.place == zelvo::OptionPlace::Individual ||
                row.key == &zelvo::kHighlighterTextHighlightEnabled.info)
                continue;
            SCOPED_TRACE(Narrow(QString::fromStdU16String(std::u16string(row.name))) + " for " +
                         Narrow(QString::fromStdU16String(highlighter)));
            // The page first, then the entry, since a change of page puts the chooser back on the
            // global values.
            if (d.ActivePage() != row.page || d.FHighlighterIndex != entry) {
                ShowPage(d, row.page);
                Choose(d, entry);
            }
            QWidget* control = controlOf(row);
            const zelvo::SettingInfo& key = *row.key;
            // Font boxes are not compared, since they may show another face than the one the key
            // names.
            if (entry == 0 && !qobject_cast<QFontComboBox*>(control)) {
                EXPECT_EQ(shown(control), defaultOf(key));
            }
            if (entry != 0) {
                const zelvo::OptionControl* box = IndividualBoxOf(row);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->page, row.page);
                auto* own = qobject_cast<QCheckBox*>(controlOf(*box));
                // Rows of one group share the box, so it may be checked already, and a second
                // click would take the highlighter's values away.
                if (!own->isChecked())
                    own->click();
            }
            // Partners whose rule disables the row first let it be changed.
            if (row.name == u"cbPreserveTabs" && !Find<QCheckBox>(d, "cbTabAsSpaces")->isChecked())
                Find<QCheckBox>(d, "cbTabAsSpaces")->click();
            // The box is locked while its partner is off, so the partner is switched on first.
            if (row.name == u"cbAlwaysBraceHighlight" && !Find<QCheckBox>(d, "cbBraceHighlight")->isChecked())
                Find<QCheckBox>(d, "cbBraceHighlight")->click();
            ASSERT_TRUE(control->isEnabled());
            // Each change has to bring its section's marker, whatever an earlier row wrote.
            const std::u16string section = zelvo::HighlighterSettings::SectionOf(highlighter, key);
            // Removed before the change, so that the marker found afterwards was written by this
            // row.
            store->DeleteKey(section, u"ThemeColorStyle");
            QString expected;
            if (auto* check = qobject_cast<QCheckBox*>(control)) {
                check->click();
                expected = check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                // The two passes use different texts. The highlighter starts with a copy of the
                // global value, so the same text would be no change and would write nothing.
                expected = entry == 0 ? QStringLiteral("#;") : QStringLiteral("#,");
                edit->setText(expected);
            } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
                spin->setValue(spin->value() + 1);
                expected = QString::number(spin->value());
            } else if (auto* font = qobject_cast<QFontComboBox*>(control)) {
                const QString other = font->currentFont().family() == QStringLiteral("DejaVu Serif")
                                          ? QStringLiteral("DejaVu Sans")
                                          : QStringLiteral("DejaVu Serif");
                font->setCurrentFont(QFont(other));
                expected = other;
            } else if (auto* list = qobject_cast<QComboBox*>(control); list && list->isEditable()) {
                expected = entry == 0 ? QStringLiteral("120") : QStringLiteral("140");
                list->setEditText(expected);
            } else if (auto* list = qobject_cast<QComboBox*>(control)) {
                // Again two values: the first pass leaves 3 in the global section, which the
                // highlighter copies, so 5 is a change there.
                list->setCurrentIndex(entry == 0 ? 3 : 5);
                expected = QString::number(list->currentIndex());
            }
            EXPECT_EQ(Stored(section, key.key), expected.toStdU16String());
            EXPECT_EQ(Stored(section, u"ThemeColorStyle"), u"1");
        }
    }
    d.BitBtn2->click();
}

// The colours of the pages, the panels' headers and bodies and the tree, read off what the
// dialog draws: white pages in the plain look, the style's panel colour and its shades under a
// style; the style's frame around the dialog only while [VisualThemes] StyleBorder is on.
TEST_F(OptionsFormTest, PagesPanelsAndTreeTakeTheColoursOfTheStyleInForce)
{
    struct Look {
        QColor page, header, body, tree, corner;
    };
    auto look = [](TOptionDialog& d) {
        // Lets the repaints after a change of style happen before the pictures are taken.
        QApplication::processEvents();
        auto* scroll = static_cast<QScrollArea*>(d.PageControl->currentWidget());
        const QImage page = scroll->widget()->grab().toImage();
        TCollapsiblePanel* panel = scroll->widget()->findChildren<TCollapsiblePanel*>().first();
        const QImage header = panel->Header()->grab().toImage();
        const QImage body = panel->Body()->grab().toImage();
        const QImage tree = d.ElTree1->viewport()->grab().toImage();
        const QImage whole = d.grab().toImage();
        // The points lie close to the edges, clear of captions and controls, so they give the bare
        // background; the dialog's own corner shows whether it has a frame.
        return Look{page.pixelColor(2, 2), header.pixelColor(header.width() - 3, header.height() / 2),
                    body.pixelColor(body.width() - 2, 2),
                    tree.pixelColor(tree.width() - 3, tree.height() - 3), whole.pixelColor(0, 0)};
    };
    auto colour = [](TColor c) { return zelvo::ToQColor(c); };
    TOptionDialog& d = Show();
    const QPalette plain = QApplication::palette();
    Look seen = look(d);
    EXPECT_EQ(seen.page, QColor(Qt::white));
    EXPECT_EQ(seen.header, plain.color(QPalette::Button));
    EXPECT_EQ(seen.body, plain.color(QPalette::Base));
    EXPECT_EQ(seen.tree, colour(zelvo::LightenColor(zelvo::FromQColor(plain.color(QPalette::Button)), 8)));
    EXPECT_EQ(seen.corner, plain.color(QPalette::Button)) << "no frame of a style in the plain look";
    // The switch is on by default, even in the plain look, where there is no frame to draw.
    EXPECT_TRUE(d.StyleBorder());

    // The style belongs to the whole application, so it is put back by a destructor, which also
    // runs when a failed ASSERT leaves the test early.
    struct PlainLookAfter {
        ~PlainLookAfter() { zelvo::SetApplicationStyle(zelvo::kPlainStyleName); }
    } plainLookAfter;
    ASSERT_TRUE(zelvo::ApplyThemeStyle(QString::fromStdU16String(state.folder), QStringLiteral("ZelvoDark")));
    d.UpdateThemes();
    // Read after the style is in force; the expected shades are all reckoned from this colour.
    const TColor panel = zelvo::FromQColor(QApplication::palette().color(QPalette::Window));
    seen = look(d);
    EXPECT_EQ(seen.page, colour(panel));
    EXPECT_EQ(seen.header, colour(zelvo::DarkenColor(panel, 8)));
    EXPECT_EQ(seen.body, colour(zelvo::LightenColor(panel, 4)));
    EXPECT_EQ(seen.tree, colour(zelvo::LightenColor(panel, 8)));
    EXPECT_EQ(seen.corner, colour(zelvo::LightenColor(panel, 48))) << "the style's frame";

    // The dialog reads the key again in UpdateThemes, so the frame goes without a new dialog.
    store->WriteBool(u"VisualThemes", u"StyleBorder", false);
    d.UpdateThemes();
    EXPECT_FALSE(d.StyleBorder());
    EXPECT_NE(look(d).corner, colour(zelvo::LightenColor(panel, 48)));
    zelvo::SetApplicationStyle(zelvo::kPlainStyleName);
    d.UpdateThemes();
    EXPECT_EQ(look(d).page, QColor(Qt::white));
}

// A changed text reaches the page's size one layout at a time, from the control up to the
// scroll area.
void SettleLayouts()
{
    // A layout that is done can ask its parent for another, so one pass is not enough; ten passes
    // cover the depth of the nesting. The null receiver means the requests of all objects.
    for (int level = 0; level < 10; ++level)
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// How a control of the page shown is cut, empty when its caption reads whole: a caption
// wider (or, wrapped, taller) than the room its control was given, or a control that reaches
// past the page's right edge, where only a sideways scroll would show the rest. A list counts
// when one of its entries would not fit in its box.
std::string CutCaption(TOptionDialog& d, const QWidget* w)
{
    QString text;
    int needs = 0, has = 0;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        text = label->text();
        // A wrapped label can always grow downwards, so its height at the given width is what
        // counts; a single line is judged by its width.
        needs = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().width();
        has = label->wordWrap() ? label->height() : label->width();
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w);
               button && (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
                          w->property("panelPart").toString() == QStringLiteral("header"))) {
        text = button->text();
        needs = button->sizeHint().width();
        has = button->width();
    } else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        text = group->title();
        needs = group->minimumSizeHint().width();
        has = group->width();
    } else if (auto* list = qobject_cast<const QComboBox*>(w);
               list && !qobject_cast<const QFontComboBox*>(w)) {
        text = list->currentText();
        // The hint covers the widest entry, not just the current one, so a short current entry
        // does not hide a long one that would be cut.
        needs = list->sizeHint().width();
        has = list->width();
    } else {
        return {};
    }
    // Measured against the visible part of the scroll area. The page inside it may be wider, and a
    // control out there would look whole by its own width.
    const QWidget* viewport = static_cast<QScrollArea*>(d.PageControl->currentWidget())->viewport();
    const int right = w->mapTo(viewport, QPoint(w->width(), 0)).x();
    if (needs <= has && right <= viewport->width())
        return {};
    return Narrow(QStringLiteral("%1 \"%2\" needs %3, has %4, ends at %5 of %6\n")
                      .arg(w->objectName(), text)
                      .arg(needs)
                      .arg(has)
                      .arg(right)
                      .arg(viewport->width()));
}

// Every cut caption of the page shown, a line each.
std::string CutCaptions(TOptionDialog& d)
{
    // Captions may have changed just before, and widths read ahead of the layouts would be old
    // ones.
    SettleLayouts();
    std::string cut;
    // Hidden controls are skipped, since they need not have been given their room.
    for (const QWidget* w : d.PageControl->currentWidget()->findChildren<QWidget*>())
        if (w->isVisibleTo(&d))
            cut += CutCaption(d, w);
    return cut;
}

// At the size the dialog opens with, in the plain look and under each style sheet, every
// caption of every page reads whole, and so does the name of every default delimiter (and of
// one with a long name) shown for the character after the delimiter box's caret.
TEST_F(OptionsFormTest, EveryCaptionReadsWholeAtTheOpeningSize)
{
    // The fixture stored a size of its own; without the keys the dialog opens at its default one,
    // which is the size to be judged.
    store->DeleteKey(u"Window", u"OptionsWidth");
    store->DeleteKey(u"Window", u"OptionsHeight");
    store->UpdateFile();
    struct PlainLookAfter {
        ~PlainLookAfter() { zelvo::SetApplicationStyle(zelvo::kPlainStyleName); }
    } plainLookAfter;
    for (const QString& style :
         {zelvo::kPlainStyleName, QStringLiteral("ZelvoLight"), QStringLiteral("ZelvoDark")}) {
        SCOPED_TRACE(Narrow(style));
        ASSERT_TRUE(zelvo::ApplyThemeStyle(QString::fromStdU16String(state.folder), style));
        // Built anew under each style, after the style is applied, so no measure is left from the
        // style before.
        dialog.reset();
        TOptionDialog& d = Show();
        for (QTreeWidgetItemIterator it(d.ElTree1); *it; ++it) {
            // The row's x includes the indent, so indent and text together have to fit in the
            // tree.
            const QRect row = d.ElTree1->visualItemRect(*it);
            EXPECT_LE(row.x() + d.ElTree1->fontMetrics().horizontalAdvance((*it)->text(0)),
                      d.ElTree1->viewport()->width())
                << Narrow((*it)->text(0));
        }
        for (QTreeWidgetItemIterator it(d.ElTree1); *it; ++it) {
            // A row stores its page number plus one. A group row without a page gives 0, thus -1,
            // and is passed over.
            const int page = (*it)->data(0, Qt::UserRole).toInt() - 1;
            if (page < 0)
                continue;
            SCOPED_TRACE(page);
            d.ElTree1->setCurrentItem(*it);
            ASSERT_EQ(d.ActivePage(), page);
            EXPECT_EQ(CutCaptions(d), "");
        }
        ShowPage(d, 0);
        QLineEdit* box = Find<QLineEdit>(d, "txtEditDelimiters");
        QLabel* label = Find<QLabel>(d, "lblEditDelimiterChar");
        // Behind the defaults, a character whose name is wider than the page.
        box->setText(box->text() + QChar(0x2B81));
        box->setFocus();
        // The label names the character after the caret, so going from the start to the right
        // visits the characters in order, the last one added included.
        QTest::keyClick(box, Qt::Key_Home);
        for (int at = 0; at < box->text().size(); ++at) {
            // Shows that the label has followed the caret; a label left unchanged could fit and
            // hide a cut name.
            ASSERT_TRUE(label->text().startsWith(box->text().at(at))) << Narrow(label->text());
            SettleLayouts();
            EXPECT_EQ(CutCaption(d, label), "");
            QTest::keyClick(box, Qt::Key_Right);
        }
        d.BitBtn2->click();
    }
}

// The panel buttons stand beside the search box, one pixel above and below it.
TEST_F(OptionsFormTest, ThePanelButtonsFrameTheSearchBoxsHeight)
{
    TOptionDialog& d = Show();
    QApplication::processEvents();
    for (QToolButton* button : {d.btnOpenAllPanels, d.btnCloseAllPanels}) {
        // One pixel above and one below make the button 2 higher than the box, starting 1 above
        // it.
        EXPECT_EQ(button->height(), d.txtFind->height() + 2);
        EXPECT_EQ(button->y(), d.txtFind->y() - 1);
    }
}

TEST(OptionsFromTheWindow, EnvironmentOptionsOpensTheDialog)
{
    TempDir dir;
    TMainForm form(zelvo::test::ProvidedFolder(dir));
    form.show();
    QAction* options = form.MenuItem(QStringLiteral("emiOptions"));
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isEnabled());
    EXPECT_TRUE(form.CommandItem(QStringLiteral("tbOptions"))->isEnabled());
    int shown = 0;
    // Answers while the command is still running: the dialog is modal, so trigger returns after OK
    // has closed it. Other modal windows are not counted.
    zelvo::test::ModalAnswer answer([&](QWidget* modal) {
        if (auto* d = qobject_cast<TOptionDialog*>(modal)) {
            ++shown;
            d->BitBtn1->click();
        }
    });
    options->trigger();
    TOptionDialog* first = form.OptionDialog();
    ASSERT_NE(first, nullptr);
    form.CommandItem(QStringLiteral("tbOptions"))->trigger();
    // The menu item and the toolbar item each opened it once.
    EXPECT_EQ(shown, 2);
    // The window keeps one dialog for both commands and does not build a second.
    EXPECT_EQ(form.OptionDialog(), first);
    EXPECT_EQ(form.SettingsStore().ReadString(u"EditorMisc", u"AutoCompleteDelay", u""), u"-2");
    // The window's settings put in force reach the dialog it keeps: the style's border switch.
    EXPECT_TRUE(first->StyleBorder());
    form.SettingsStore().WriteBool(u"VisualThemes", u"StyleBorder", false);
    // Putting the settings in force must reach the dialog even while it is closed.
    form.SetCustomize(false, false, false);
    EXPECT_FALSE(first->StyleBorder());
}

} // namespace
