// The theme manager opened from the window: what Cancel, Apply and OK leave in the settings
// file and the store, the theme and profile commands, the tab colours it shows and applies,
// and its place.
#include "app/forms/DocumentTabBar.h"
#include "app/forms/MainForm.h"
#include "platform/qt/QtSurface.h"
#include "ui/forms/ColorThemeForm.h"
#include "ui/forms/ThemesForm.h"
#include "settings/forms/WebColorDlg.h"
#include "settings/Settings.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"
#include "ui/forms/InputQuery.h"
#include "ui/forms/VisualStyles.h"

#include "IniText.h"
#include "ModalAnswer.h"
#include "ThemeFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QLabel>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using zelvo::test::Keys;
using zelvo::test::ThemeFolder;

// Opens the theme manager from Environment > Themes > Customize... and runs script on it,
// which must close it; the windows on top while the script runs (the input box) go to nested.
void RunThemeManager(TMainForm& form, const std::function<void(TThemesForm&)>& script,
                     const std::function<void(QWidget*)>& nested = {})
{
    bool ran = false;
    zelvo::test::ModalAnswer answer([&](QWidget* modal) {
        if (auto* manager = qobject_cast<TThemesForm*>(modal)) {
            if (ran) {
                ADD_FAILURE() << "the script left the theme manager open";
                manager->btnCancel->click();
                return;
            }
            ran = true;
            // A timer does not fire again inside its own handler: the windows the script
            // opens are answered by a timer of their own.
            std::optional<zelvo::test::ModalAnswer> inner;
            if (nested)
                inner.emplace(nested);
            script(*manager);
        }
    });
    form.MenuItem(QStringLiteral("emvCustomize"))->trigger();
    EXPECT_TRUE(ran);
}

int IndexOf(const QComboBox& box, const QString& text)
{
    return box.findText(text);
}

void ChooseTheme(TThemesForm& d, const QString& theme)
{
    const int i = IndexOf(*d.cboThemes, theme);
    ASSERT_GE(i, 0) << theme.toStdString();
    d.cboThemes->setCurrentIndex(i);
    emit d.cboThemes->activated(i);
}

void AnswerPrompts(TMainForm& form, int answer, std::vector<std::u16string>* texts = nullptr)
{
    form.SetPromptHandler(
        [answer, texts](std::u16string_view, std::u16string_view text, TMsgDlgButtons, TMsgDlgType) {
            if (texts)
                texts->emplace_back(text);
            return answer;
        });
}

// The settings of one theme of the plain look besides Windows, active, with extra keys.
Keys ThemeKeys(const std::u16string& theme, Keys extra)
{
    extra.insert(extra.begin(), {{u"VisualThemes/Themes", u"Windows," + theme},
                                 {u"VisualThemes/ActiveTheme", theme},
                                 {u"VisualThemes/" + theme, u"Windows,VCLStyle"}});
    return extra;
}

// Each test leaves the plain look behind for the next.
class ThemesFormTest : public ::testing::Test {
protected:
    void TearDown() override { zelvo::SetApplicationStyle(zelvo::kPlainStyleName); }
};

// Cancel drops every edit made in the dialog: element keys, a profile added, a theme deleted,
// and the sections filled from theme files on the way, by the dialog (a theme chosen) or by
// the window (the active theme's colours put in force again with a profile): while the dialog
// is open these go into the store only.
TEST_F(ThemesFormTest, CancelLeavesTheFileAndTheStoreAsTheyWereButTheWindowKeys)
{
    const ThemeFolder f(Keys{{u"VisualThemes/Themes", u"Windows,Zelvo Light,Zelvo Dark,Old"},
                             {u"VisualThemes/ActiveTheme", u"Old"},
                             {u"VisualThemes/Old", u"Windows,VCLStyle"},
                             {u"Theme_Old/CommentColor", u"9"},
                             {u"Theme_Old #1/CommentColor", u"10"}});
    TMainForm form(f.folder);
    form.show();
    ASSERT_TRUE(form.OpenFile(f.Write("a.c", "/* a */\n")));
    TMemIniFileW& store = form.SettingsStore();
    ASSERT_FALSE(store.SectionExists(u"Theme_Zelvo Dark"));
    AnswerPrompts(form, mrYes);
    std::string fileAtOpening;
    RunThemeManager(form, [&](TThemesForm& d) {
        fileAtOpening = f.dir.Read("Zelvo.ini");
        // An element's colour edited, a profile added.
        store.WriteString(u"Theme_Old", u"CommentColor", u"100");
        ASSERT_EQ(d.cboProfiles->count(), 1);
        d.mProfileAdd->trigger();
        EXPECT_EQ(store.ReadString(u"Theme_Old #2", u"CommentColor", u""), u"100")
            << "none chosen: the theme's own";
        // A theme whose section is filled from its file, the active theme deleted.
        ChooseTheme(d, QStringLiteral("Zelvo Dark"));
        EXPECT_TRUE(store.SectionExists(u"Theme_Zelvo Dark"));
        ChooseTheme(d, QStringLiteral("Old"));
        d.btnDeleteTheme->click();
        EXPECT_FALSE(store.SectionExists(u"Theme_Old"));
        EXPECT_FALSE(store.SectionExists(u"Theme_Old #1"));
        EXPECT_EQ(d.cboThemes->findText(QStringLiteral("Old")), -1);
        // A profile chosen: its section filled, and the window's, which puts the active
        // theme's colours in force again.
        d.cboProfiles->setCurrentIndex(0);
        emit d.cboProfiles->activated(0);
        EXPECT_TRUE(store.SectionExists(u"Theme_Old #1"));
        EXPECT_TRUE(store.SectionExists(u"Theme_Old"));
        EXPECT_EQ(f.dir.Read("Zelvo.ini"), fileAtOpening) << "nothing written before OK or Apply";
        d.RzPageControl1->setCurrentIndex(2);
        d.resize(700, 650);
        d.btnCancel->click();
    });
    EXPECT_EQ(f.dir.Read("Zelvo.ini"), fileAtOpening);
    TMemIniFileW expected(f.Ini());
    expected.WriteInteger(u"Window", u"ThemeManagerPage", 2);
    expected.WriteInteger(u"Window", u"ThemeManagerWidth", 700);
    expected.WriteInteger(u"Window", u"ThemeManagerHeight", 650);
    EXPECT_EQ(zelvo::test::IniDump(store), zelvo::test::IniDump(expected));
    EXPECT_EQ(store.ReadString(u"Theme_Old", u"CommentColor", u""), u"9");
    // The window's profile menu follows the store again.
    EXPECT_EQ(form.Submenu(QStringLiteral("mColorSchemes"))->actions().size(), 3);
}

// As a new user: Zelvo Dark chosen, its active tab's first colour changed, Apply. The window
// takes the dark style and the tab colour; both outlive Cancel and the next opening.
TEST_F(ThemesFormTest, ApplyPutsTheThemeAndItsTabColourInForceAndCancelKeepsThem)
{
    const ThemeFolder f;
    TMainForm form(f.folder);
    form.show();
    ASSERT_TRUE(form.OpenFile(f.Write("a.c", "/* a */\n")));
    const TColor orange = RGBColor(255, 128, 0);
    RunThemeManager(form, [&](TThemesForm& d) {
        EXPECT_FALSE(d.btnApply->isEnabled());
        ChooseTheme(d, QStringLiteral("Zelvo Dark"));
        EXPECT_EQ(d.cboStyles->currentText(), QStringLiteral("ZelvoDark"));
        d.ColorActiveTab->SetColor(orange);
        emit d.ColorActiveTab->colorChanged(orange);
        EXPECT_TRUE(d.btnApply->isEnabled());
        d.btnApply->click();
        EXPECT_TRUE(d.isVisible()) << "the style is in force: the dialog stays";
        EXPECT_FALSE(d.btnApply->isEnabled());
        EXPECT_EQ(zelvo::ApplicationStyleName(), QStringLiteral("ZelvoDark"));
        EXPECT_EQ(form.TabBar()->ActiveTabColor(), zelvo::ToQColor(orange));
        EXPECT_EQ(f.Stored(u"VisualThemes", u"ActiveTheme"), u"Zelvo Dark");
        EXPECT_EQ(f.Stored(u"Theme_Zelvo Dark", u"ActiveEditorTabColor"), WDecimal(orange));
        d.btnCancel->click();
    });
    EXPECT_EQ(zelvo::ApplicationStyleName(), QStringLiteral("ZelvoDark"));
    EXPECT_EQ(form.SettingsStore().ReadString(u"VisualThemes", u"ActiveTheme", u""), u"Zelvo Dark");
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"Theme_Zelvo Dark", u"ActiveEditorTabColor", 0), orange);
    EXPECT_EQ(form.TabBar()->ActiveTabColor(), zelvo::ToQColor(orange));
    RunThemeManager(form, [&](TThemesForm& d) {
        EXPECT_EQ(d.cboThemes->currentText(), QStringLiteral("Zelvo Dark"));
        EXPECT_EQ(d.cboStyles->currentText(), QStringLiteral("ZelvoDark"));
        EXPECT_EQ(d.ColorActiveTab->Color(), orange);
        d.btnCancel->click();
    });
}

TEST_F(ThemesFormTest, OkAppliesAndCloses)
{
    const ThemeFolder f;
    TMainForm form(f.folder);
    form.show();
    RunThemeManager(form, [&](TThemesForm& d) {
        ChooseTheme(d, QStringLiteral("Zelvo Light"));
        d.cbThemeBorder->setChecked(false);
        d.btnOK->click();
        EXPECT_EQ(d.result(), TThemesForm::mrOk);
    });
    EXPECT_EQ(zelvo::ApplicationStyleName(), QStringLiteral("ZelvoLight"));
    EXPECT_EQ(f.Stored(u"VisualThemes", u"ActiveTheme"), u"Zelvo Light");
    EXPECT_EQ(f.Stored(u"VisualThemes", u"Zelvo Light"), u"ZelvoLight,VCLStyle");
    EXPECT_EQ(f.Stored(u"VisualThemes", u"StyleBorder"), u"0");
}

// Apply whose style cannot be put in force closes the dialog with its own answer.
TEST_F(ThemesFormTest, ApplyClosesWithFourWhenTheChosenStyleIsNotInForce)
{
    const ThemeFolder f(
        Keys{{u"VisualThemes/Themes", u"Windows,Zelvo Dark,Gone"}, {u"VisualThemes/Gone", u"Gone,VCLStyle"}});
    f.Write("Styles/Gone.qss", "QWidget { color: red; }");
    zelvo::LoadStyleFiles(QString::fromStdU16String(f.folder));
    std::filesystem::remove(f.dir.File("Styles/Gone.qss"));
    TMainForm form(f.folder);
    form.show();
    std::vector<std::u16string> messages;
    AnswerPrompts(form, mrOk, &messages);
    int result = -1;
    RunThemeManager(form, [&](TThemesForm& d) {
        ChooseTheme(d, QStringLiteral("Gone"));
        EXPECT_EQ(d.cboStyles->currentText(), QStringLiteral("Gone"));
        d.btnApply->click();
        result = d.result();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(result, TThemesForm::mrApply);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(zelvo::ApplicationStyleName(), zelvo::kPlainStyleName);
}

TEST_F(ThemesFormTest, TheDeleteButtonIsOffForWindowsAndANewThemeNeedsANewName)
{
    const ThemeFolder f;
    TMainForm form(f.folder);
    form.show();
    QString answer;
    RunThemeManager(
        form,
        [&](TThemesForm& d) {
            ASSERT_EQ(d.cboThemes->itemText(0), QStringLiteral("Windows"));
            ChooseTheme(d, QStringLiteral("Windows"));
            EXPECT_FALSE(d.btnDeleteTheme->isEnabled());
            ChooseTheme(d, QStringLiteral("Zelvo Dark"));
            EXPECT_TRUE(d.btnDeleteTheme->isEnabled());
            const int count = d.cboThemes->count();
            answer = QStringLiteral("windows");
            d.btnNewTheme->click();
            EXPECT_EQ(d.cboThemes->count(), count) << "listed in another letter case";
            EXPECT_EQ(d.cboThemes->currentText(), QStringLiteral("Zelvo Dark"));
            answer = QStringLiteral("Fresh");
            d.btnNewTheme->click();
            EXPECT_EQ(d.cboThemes->count(), count + 1);
            EXPECT_EQ(d.cboThemes->currentText(), QStringLiteral("Fresh"));
            EXPECT_TRUE(form.SettingsStore().SectionExists(u"Theme_Fresh"));
            d.btnCancel->click();
        },
        [&](QWidget* modal) {
            if (auto* input = qobject_cast<TInputQ*>(modal)) {
                input->Edit->setText(answer);
                input->btnOk->click();
            }
        });
    EXPECT_FALSE(form.SettingsStore().SectionExists(u"Theme_Fresh"));
}

// The colours the style preview shows: a frame with no controls drawn in it has one or two.
int PreviewColours(const TThemesForm& d)
{
    const QImage shot = d.FPreview->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Windows, and a new theme made from it, show the style's controls in the preview: both
// showed an empty frame.
TEST_F(ThemesFormTest, ThePreviewShowsTheWindowsStyleForItAndForANewThemeBasedOnIt)
{
    const ThemeFolder f;
    TMainForm form(f.folder);
    form.show();
    RunThemeManager(
        form,
        [&](TThemesForm& d) {
            ChooseTheme(d, QStringLiteral("Windows"));
            QApplication::processEvents();
            EXPECT_TRUE(d.FPreview->isVisible());
            EXPECT_GT(PreviewColours(d), 8);
            d.btnNewTheme->click();
            EXPECT_EQ(d.cboThemes->currentText(), QStringLiteral("Fresh"));
            QApplication::processEvents();
            EXPECT_TRUE(d.FPreview->isVisible());
            EXPECT_GT(PreviewColours(d), 8);
            d.btnCancel->click();
        },
        [&](QWidget* modal) {
            if (auto* input = qobject_cast<TInputQ*>(modal)) {
                input->Edit->setText(QStringLiteral("Fresh"));
                input->btnOk->click();
            }
        });
}

// The preview's controls are captioned in the user's language; what the language lacks is
// English.
TEST_F(ThemesFormTest, ThePreviewsControlsSpeakTheLanguage)
{
    const ThemeFolder f(Keys{{u"Customize/Language", u"tst.ini"}});
    f.dir.Write("Language/tst.ini", "[Style Preview]\r\n001=Knopf\r\n002=Aus\r\n004=K\xC3\xA4stchen\r\n");
    TMainForm form(f.folder);
    form.show();
    RunThemeManager(form, [&](TThemesForm& d) {
        QStringList buttons, checks, radios;
        for (const QPushButton* b : d.FPreview->findChildren<QPushButton*>())
            buttons << b->text();
        for (const QCheckBox* c : d.FPreview->findChildren<QCheckBox*>())
            checks << c->text();
        for (const QRadioButton* r : d.FPreview->findChildren<QRadioButton*>())
            radios << r->text();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("Knopf"), QStringLiteral("Aus")}));
        EXPECT_EQ(checks, QStringList{QStringLiteral("K\u00E4stchen")});
        EXPECT_EQ(radios, QStringList{QStringLiteral("Radio button")});
        d.btnCancel->click();
    });
}

TEST_F(ThemesFormTest, TheProfileMenuOffersDeleteWithMoreThanFourEntries)
{
    const struct {
        int profiles;
        bool offered;
        QString caption;
    } cases[] = {{4, true, QStringLiteral("Delete... (#4)")}, {3, false, QString()}};
    for (const auto& c : cases) {
        Keys keys{{u"VisualThemes/ActiveTheme", u"Zelvo Dark"}};
        for (int n = 1; n <= c.profiles; ++n)
            keys.push_back({u"Theme_Zelvo Dark #" + WDecimal(n) + u"/A", u"1"});
        const ThemeFolder f(keys);
        TMainForm form(f.folder);
        form.show();
        RunThemeManager(form, [&](TThemesForm& d) {
            EXPECT_EQ(d.cboProfiles->count(), c.profiles + 1);
            emit d.colorsMenu->aboutToShow();
            EXPECT_EQ(d.mProfileDelete->isVisible(), c.offered) << c.profiles;
            if (c.offered) {
                EXPECT_EQ(d.mProfileDelete->text(), c.caption);
            }
            d.btnCancel->click();
        });
    }
}

// A theme without its own file lists its profiles by number: Add makes the next number from
// the selected profile, Delete takes the highest once confirmed, and No changes nothing.
TEST_F(ThemesFormTest, ProfilesOfAThemeWithoutFileGoByTheirNumbers)
{
    const ThemeFolder f(ThemeKeys(
        u"Dusk", {{u"Theme_Dusk/A", u"0"}, {u"Theme_Dusk #1/A", u"1"}, {u"Theme_Dusk #2/A", u"2"}}));
    TMainForm form(f.folder);
    form.show();
    TMemIniFileW& store = form.SettingsStore();
    RunThemeManager(form, [&](TThemesForm& d) {
        ASSERT_EQ(d.cboProfiles->count(), 2);
        EXPECT_EQ(d.cboProfiles->itemText(0), QStringLiteral("Color profile #1"));
        d.cboProfiles->setCurrentIndex(0);
        emit d.cboProfiles->activated(0);
        d.mProfileAdd->trigger();
        ASSERT_EQ(d.cboProfiles->count(), 3);
        EXPECT_EQ(d.cboProfiles->itemText(2), QStringLiteral("Color profile #3"));
        EXPECT_EQ(d.cboProfiles->currentIndex(), 2);
        EXPECT_EQ(store.ReadString(u"Theme_Dusk #3", u"A", u""), u"1");
        EXPECT_EQ(store.ReadString(u"Theme_Dusk #2", u"A", u""), u"2");
        EXPECT_EQ(store.ReadInteger(u"VisualThemes", u"ActiveColorScheme", 0), 3);

        AnswerPrompts(form, mrNo);
        const std::u16string before = zelvo::test::IniDump(store);
        d.mProfileDelete->trigger();
        EXPECT_EQ(d.cboProfiles->count(), 3) << "No changes nothing";
        EXPECT_EQ(zelvo::test::IniDump(store), before);

        AnswerPrompts(form, mrYes);
        d.mProfileDelete->trigger();
        EXPECT_EQ(d.cboProfiles->count(), 2);
        EXPECT_FALSE(store.SectionExists(u"Theme_Dusk #3"));
        EXPECT_EQ(store.ReadString(u"Theme_Dusk #2", u"A", u""), u"2");
        d.btnCancel->click();
    });
}

TEST_F(ThemesFormTest, TheTabFieldsShowTheDefaultsOfThePlainLook)
{
    const struct {
        Keys keys;
        TColor activeTab;
    } cases[] = {
        {{}, 0xCCFFCC},
        {{{u"Customize/ActiveEditorTabColor", u"255"}}, 255},
    };
    for (const auto& c : cases) {
        const ThemeFolder f(c.keys);
        TMainForm form(f.folder);
        form.show();
        RunThemeManager(form, [&](TThemesForm& d) {
            EXPECT_EQ(d.cboThemes->currentText(), QStringLiteral("Windows"));
            EXPECT_EQ(d.ColorActiveTab->Color(), c.activeTab);
            EXPECT_EQ(d.ColorActiveTabTo->Color(), 0xFFFFFF);
            EXPECT_EQ(d.ColorActiveTabText->Color(), 0x000000);
            EXPECT_EQ(d.ColorTabText->Color(), clGrayText);
            EXPECT_FALSE(d.cbBoldFontActiveTab->isChecked());
            EXPECT_EQ(d.ColorCaptureTab->Color(), 0xF0C8FF);
            EXPECT_EQ(d.ColorCaptureTabTo->Color(), 0xB496CD);
            d.btnCancel->click();
        });
    }
}

TEST_F(ThemesFormTest, TheDialogOpensAtItsStoredSizeAndPage)
{
    const ThemeFolder f(Keys{{u"Window/ThemeManagerWidth", u"720"},
                             {u"Window/ThemeManagerHeight", u"640"},
                             {u"Window/ThemeManagerPage", u"2"}});
    TMainForm form(f.folder);
    form.show();
    RunThemeManager(form, [&](TThemesForm& d) {
        EXPECT_EQ(d.width(), 720);
        EXPECT_EQ(d.height(), 640);
        EXPECT_EQ(d.RzPageControl1->currentIndex(), 2);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Theme Manager"));
        EXPECT_EQ(d.cboHighlighter->itemText(1), QStringLiteral("-----------------------"));
        EXPECT_GT(d.ListView1->count(), 20);
        if (const char* shots = std::getenv("ZELVO_SCREENSHOT_DIR"))
            for (int page = 0; page < 3; ++page) {
                d.RzPageControl1->setCurrentIndex(page);
                EXPECT_TRUE(d.grab().save(QString::fromLocal8Bit(shots) +
                                          QStringLiteral("/ThemesForm%1.png").arg(page)));
            }
        d.btnCancel->click();
    });
    // Smaller than the least size: the least.
    form.SettingsStore().WriteInteger(u"Window", u"ThemeManagerWidth", 300);
    RunThemeManager(form, [&](TThemesForm& d) {
        EXPECT_EQ(d.width(), 610);
        d.btnCancel->click();
    });
}

// Export asks for name and author (kept in the store only) and the file; import fills the
// chosen theme's section from a file, and a file that is no theme changes nothing and says why.
TEST_F(ThemesFormTest, ExportAndImportGoThroughTheProfileMenu)
{
    const ThemeFolder f(Keys{{u"VisualThemes/ActiveTheme", u"Zelvo Dark"}});
    const QString bad = f.Write("bad.xml", "<NoTheme/>");
    const QString good =
        f.Write("good.xml", "<ColorTheme author='g'><Comment color='#00FF00'/></ColorTheme>");
    const QString exported = QString::fromStdString(f.dir.File("out.xml"));
    TMainForm form(f.folder);
    form.show();
    TMemIniFileW& store = form.SettingsStore();
    std::vector<std::u16string> messages;
    AnswerPrompts(form, mrOk, &messages);
    QString file;
    RunThemeManager(
        form,
        [&](TThemesForm& d) {
            const std::string atOpening = f.dir.Read("Zelvo.ini");
            file = exported;
            d.menuExportToFile->trigger();
            EXPECT_EQ(store.ReadString(u"Theme_Zelvo Dark", u"Author", u""), u"Ann");
            EXPECT_NE(f.dir.Read("out.xml").find("author=\"Ann\""), std::string::npos);
            file = bad;
            d.menuImportFromFile->trigger();
            EXPECT_EQ(messages.size(), 1u);
            EXPECT_EQ(store.ReadInteger(u"Theme_Zelvo Dark", u"CommentColor", 0), 7898224);
            file = good;
            d.menuImportFromFile->trigger();
            EXPECT_EQ(store.ReadInteger(u"Theme_Zelvo Dark", u"CommentColor", 0), 0x00FF00);
            EXPECT_EQ(store.ReadString(u"Theme_Zelvo Dark", u"Author", u""), u"g");
            EXPECT_TRUE(d.btnApply->isEnabled());
            EXPECT_EQ(f.dir.Read("Zelvo.ini"), atOpening);
            d.btnCancel->click();
        },
        [&](QWidget* modal) {
            if (auto* names = qobject_cast<TColorThemeForm*>(modal)) {
                names->txtAuthor->setText(QStringLiteral("Ann"));
                names->btnOk->click();
            } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                zelvo::test::ChooseFile(*files, file);
            }
        });
    EXPECT_NE(store.ReadString(u"Theme_Zelvo Dark", u"Author", u""), u"g") << "not applied";
}

const zelvo::TListItemEx* Item(const TThemesForm& d, std::u16string_view name)
{
    for (const zelvo::TListItemEx& item : d.Items())
        if (item.Name == name)
            return &item;
    return nullptr;
}

void ChooseHighlighter(TThemesForm& d, int index)
{
    d.cboHighlighter->setCurrentIndex(index);
    emit d.cboHighlighter->activated(index);
}

// The element rows follow the chosen highlighter: their captions in the list,
// their colours resolved from the chosen section, the highlighter's own keys marking a row.
TEST_F(ThemesFormTest, TheElementRowsFollowTheChosenHighlighter)
{
    const ThemeFolder f(ThemeKeys(u"Old", {{u"Theme_Old/CommentColor", u"9"},
                                           {u"Theme_Old/Text_CommentColor", u"10"},
                                           {u"Theme_Old/Text_CommentColorBk", u"11"}}));
    TMainForm form(f.folder);
    form.show();
    RunThemeManager(form, [&](TThemesForm& d) {
        ASSERT_EQ(d.ListView1->count(), static_cast<int>(d.Items().size()));
        for (int i = 0; i < d.ListView1->count(); ++i)
            EXPECT_EQ(d.ListView1->item(i)->text(),
                      QString::fromStdU16String(d.Items()[static_cast<size_t>(i)].Caption));
        ASSERT_NE(Item(d, u"Comment"), nullptr);
        EXPECT_EQ(Item(d, u"Comment")->Color, 9);
        EXPECT_FALSE(Item(d, u"Comment")->Individual);
        ChooseHighlighter(d, 2);
        EXPECT_EQ(Item(d, u"Comment")->Color, 10) << "plain text";
        EXPECT_EQ(Item(d, u"Comment")->ColorBk, 11);
        EXPECT_TRUE(Item(d, u"Comment")->Individual);
        EXPECT_FALSE(Item(d, u"String")->Individual);
        ChooseHighlighter(d, 0);
        EXPECT_EQ(Item(d, u"Comment")->Color, 9) << "all languages again";
        d.btnCancel->click();
    });
}

int RowOf(const TThemesForm& d, std::u16string_view name, zelvo::TElementType kind)
{
    for (size_t i = 0; i < d.Items().size(); ++i)
        if (d.Items()[i].Name == name && d.Items()[i].ElementType == kind)
            return static_cast<int>(i);
    return -1;
}

// The elements page shown with a row in view; its rectangle in the list's viewport.
QRect ShowRow(TThemesForm& d, int row)
{
    d.RzPageControl1->setCurrentWidget(d.TabSheet5);
    d.ListView1->scrollToItem(d.ListView1->item(row));
    return d.ListView1->visualRect(d.ListView1->model()->index(row, 0));
}

// The middle of the part with that code in a row.
QPoint PartCentre(const TThemesForm& d, int row, const QRect& rect, int code)
{
    for (const zelvo::ElementPiece& p : d.ElementRowParts(row, rect))
        if (p.code == code)
            return {(p.rect.Left + p.rect.Right) / 2, (p.rect.Top + p.rect.Bottom) / 2};
    ADD_FAILURE() << "no part " << code << " in row " << row;
    return {};
}

// A row is drawn where the hit test finds its parts: the colour and background cells hold the
// element's colours, the caption is in the element column.
TEST_F(ThemesFormTest, TheElementRowsAreDrawnWhereTheirPartsAre)
{
    const ThemeFolder f(ThemeKeys(u"Old", {{u"Theme_Old/CommentColor", u"255"},
                                           {u"Theme_Old/CommentColorBk", u"16711680"},
                                           {u"Theme_Old/StringColorBk", u"536870911"}}));
    TMainForm form(f.folder);
    form.show();
    RunThemeManager(form, [&](TThemesForm& d) {
        d.resize(900, 600);
        const int comment = RowOf(d, u"Comment", zelvo::elmSyntax);
        ASSERT_GE(comment, 0);
        const QRect rect = ShowRow(d, comment);
        const QImage image = d.ListView1->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        auto pixel = [&](QPoint p) { return image.pixelColor(int(p.x() * ratio), int(p.y() * ratio)); };
        const QPoint colour = PartCentre(d, comment, rect, zelvo::epColor);
        EXPECT_EQ(d.ElementPartAt(colour.x(), colour.y()), zelvo::epColor);
        EXPECT_EQ(pixel(colour), QColor(255, 0, 0));
        EXPECT_EQ(pixel(PartCentre(d, comment, rect, zelvo::epColorBk)), QColor(0, 0, 255));
        const int string = RowOf(d, u"String", zelvo::elmSyntax);
        const QRect stringRect = d.ListView1->visualRect(d.ListView1->model()->index(string, 0));
        EXPECT_EQ(pixel(PartCentre(d, string, stringRect, zelvo::epColorBk)), zelvo::ToQColor(clWindow))
            << "none shows the window colour";
        EXPECT_EQ(d.ElementPartAt(rect.left() + 1, rect.center().y()), zelvo::epNone)
            << "all languages: no marker";
        d.btnCancel->click();
    });
}

// Answers the web colour dialog: keeps the colour it was opened on and chooses code with OK.
struct ColorAnswer {
    QString code = QStringLiteral("#123456");
    std::vector<std::u16string> seeds;
    bool alphaShown = false;

    void operator()(QWidget* modal)
    {
        auto* dialog = qobject_cast<TWebColorForm*>(modal);
        if (!dialog)
            return;
        seeds.push_back(dialog->FInitColorString);
        alphaShown = alphaShown || !dialog->TrackBar4->isHidden() || !dialog->LabelAlpha->isHidden();
        dialog->Edit1->setText(code);
        emit dialog->Edit1->textEdited(code);
        dialog->btnOK->click();
    }
};

// Clicks the part with that code of a row.
void ClickPart(TThemesForm& d, std::u16string_view name, zelvo::TElementType kind, int code)
{
    const int row = RowOf(d, name, kind);
    ASSERT_GE(row, 0) << std::string(name.begin(), name.end());
    const QRect rect = ShowRow(d, row);
    const QPoint p = PartCentre(d, row, rect, code);
    ASSERT_EQ(d.ElementPartAt(p.x(), p.y()), code);
    QTest::mouseClick(d.ListView1->viewport(), Qt::LeftButton, {}, p);
}

// Picking colours through the web colour dialog, without its alpha: the dialog starts on the
// colour the cell shows, the chosen one is written at once, into the highlighter's keys when
// one is chosen, except for the tag highlights; the marker click takes the highlighter's keys
// away and shows the theme's values again.
TEST_F(ThemesFormTest, ColoursArePickedIntoTheChosenSectionAndTheMarkerResetsThem)
{
    const ThemeFolder f(ThemeKeys(
        u"Old", {{u"Theme_Old/SearchColorBk", u"536870911"}, {u"Theme_Old/DefaultColorBk", u"-16777211"}}));
    TMainForm form(f.folder);
    form.show();
    TMemIniFileW& store = form.SettingsStore();
    ColorAnswer colours;
    RunThemeManager(
        form,
        [&](TThemesForm& d) {
            d.resize(1000, 600);
            const std::u16string before = zelvo::test::IniDump(store);
            // All languages: no marker, nothing at the row's left edge.
            const int comment = RowOf(d, u"Comment", zelvo::elmSyntax);
            const QRect rect = ShowRow(d, comment);
            QTest::mouseClick(d.ListView1->viewport(), Qt::LeftButton, {},
                              QPoint(rect.left() + 1, rect.center().y()));
            // A background that is none, on a row without the box: nothing to pick.
            ClickPart(d, u"Search", zelvo::elmColorXX, zelvo::epColorBk);
            EXPECT_EQ(zelvo::test::IniDump(store), before);
            EXPECT_TRUE(colours.seeds.empty());

            // The dialog starts on the colour shown: Comment's default, a none background
            // shown as the window, the window colour itself.
            ClickPart(d, u"Comment", zelvo::elmSyntax, zelvo::epColor);
            EXPECT_EQ(store.ReadInteger(u"Theme_Old", u"CommentColor", 0), 0x563412);
            // The background box on: the background stays none until one is picked; off: none.
            ClickPart(d, u"Comment", zelvo::elmSyntax, zelvo::epEnableColorBk);
            EXPECT_EQ(store.ReadInteger(u"Theme_Old", u"CommentColorBk", 0), 536870911);
            EXPECT_TRUE(Item(d, u"Comment")->EnableColorBk);
            ClickPart(d, u"Comment", zelvo::elmSyntax, zelvo::epColorBk);
            EXPECT_EQ(store.ReadInteger(u"Theme_Old", u"CommentColorBk", 0), 0x563412);
            ClickPart(d, u"Comment", zelvo::elmSyntax, zelvo::epEnableColorBk);
            EXPECT_EQ(store.ReadInteger(u"Theme_Old", u"CommentColorBk", 0), 536870911);
            ClickPart(d, u"Default", zelvo::elmBackground, zelvo::epColorBk);
            const std::u16string window = zelvo::ColorSeedText(clWindow);
            EXPECT_EQ(colours.seeds, (std::vector<std::u16string>{u"008000", window, window}));
            EXPECT_EQ(window, u"FFFFFF") << "the plain look's window";
            EXPECT_FALSE(colours.alphaShown);

            // Plain text: the highlighter's keys, the row its own; the marker takes them away.
            ChooseHighlighter(d, 2);
            store.DeleteKey(u"Theme_Old", u"CommentColor");
            store.DeleteKey(u"Theme_Old", u"CommentColorBk");
            ChooseHighlighter(d, 2);
            ClickPart(d, u"Comment", zelvo::elmSyntax, zelvo::epColor);
            EXPECT_EQ(store.ReadInteger(u"Theme_Old", u"Text_CommentColor", 0), 0x563412);
            EXPECT_TRUE(Item(d, u"Comment")->Individual);
            ClickPart(d, u"Comment", zelvo::elmSyntax, zelvo::epIndividual);
            EXPECT_FALSE(store.ValueExists(u"Theme_Old", u"Text_CommentColor"));
            EXPECT_FALSE(store.ValueExists(u"Theme_Old", u"Text_CommentColorBk"));
            EXPECT_FALSE(Item(d, u"Comment")->Individual);
            EXPECT_EQ(Item(d, u"Comment")->Color, 0x008000) << "the catalogue's default, not a fixed red";
            EXPECT_EQ(Item(d, u"Comment")->ColorBk, clNone);
            d.btnCancel->click();
        },
        std::ref(colours));
}

// The boxes, choices and buttons of the rows: each click changes its element and writes it at
// once; the line styles and fold-mark styles go round, the brace marks are the theme's own.
TEST_F(ThemesFormTest, TheRowsBoxesAndButtonsChangeTheirElementAtOnce)
{
    const ThemeFolder f(ThemeKeys(u"Old", {{u"VisualThemes/ActiveColorScheme", u"2"},
                                           {u"Theme_Old #2/SelectionColorTransparent", u"1"},
                                           {u"Theme_Old #2/GutterLineNodeType", u"0"}}));
    TMainForm form(f.folder);
    form.show();
    TMemIniFileW& store = form.SettingsStore();
    ColorAnswer colours;
    RunThemeManager(
        form,
        [&](TThemesForm& d) {
            d.resize(1000, 600);
            const std::u16string_view section = u"Theme_Old #2";
            ClickPart(d, u"Comment", zelvo::elmSyntax, zelvo::epColor);
            EXPECT_EQ(store.ReadInteger(section, u"CommentColor", 0), 0x563412)
                << "the active profile's section";
            EXPECT_NE(store.ReadInteger(u"Theme_Old", u"CommentColor", 0), 0x563412);
            ClickPart(d, u"Comment", zelvo::elmSyntax, zelvo::epItalic);
            EXPECT_EQ(store.ReadInteger(section, u"CommentItalic", 0), 1);

            // The cursor guide only goes between dotted and solid; the other lines reach none.
            std::vector<int> styles;
            for (int code : {zelvo::epCursorLinePlus, zelvo::epCursorLinePlus, zelvo::epCursorLineMinus,
                             zelvo::epCursorLineMinus}) {
                ClickPart(d, u"CursorLine", zelvo::elmCursorLine, code);
                styles.push_back(store.ReadInteger(section, u"CursorLineType", -1));
            }
            EXPECT_EQ(styles, (std::vector<int>{2, 1, 2, 1}));
            styles.clear();
            for (int code : {zelvo::epGutterLineMinus, zelvo::epGutterLineMinus, zelvo::epGutterLinePlus}) {
                ClickPart(d, u"GutterLine", zelvo::elmGutterLine, code);
                styles.push_back(store.ReadInteger(section, u"GutterLineType", -1));
            }
            EXPECT_EQ(styles, (std::vector<int>{0, 2, 0}));
            ClickPart(d, u"RightMarginLine", zelvo::elmMarginLine, zelvo::epMarginLinePlus);
            EXPECT_EQ(store.ReadInteger(section, u"RightMarginLineType", -1), 2);

            // The fold marks: "−" at 0 gives the last style, "+" there the first again.
            const int fold = RowOf(d, u"GutterLine", zelvo::elmGutterFold);
            auto foldText = [&] {
                for (const zelvo::ElementPiece& p : d.ElementRowParts(fold, ShowRow(d, fold)))
                    if (p.kind == zelvo::ElementPieceKind::FoldText)
                        return p.text;
                return std::u16string();
            };
            EXPECT_EQ(foldText(), u"( 0 / 13 )");
            ClickPart(d, u"GutterLine", zelvo::elmGutterFold, zelvo::epFoldMinus);
            EXPECT_EQ(store.ReadInteger(section, u"GutterLineNodeType", -1), 13);
            EXPECT_EQ(foldText(), u"( 13 / 13 )");
            ClickPart(d, u"GutterLine", zelvo::elmGutterFold, zelvo::epFoldPlus);
            EXPECT_EQ(store.ReadInteger(section, u"GutterLineNodeType", -1), 0);

            // The selection's background cell picks its transparent background while that is on.
            ClickPart(d, u"Selection", zelvo::elmColorSelection, zelvo::epColorBk);
            EXPECT_EQ(store.ReadInteger(section, u"SelectionColorBkT", 0), 0x563412);
            ClickPart(d, u"Selection", zelvo::elmColorSelection, zelvo::epWindowEdge);
            EXPECT_EQ(store.ReadInteger(section, u"SelectionWindowEdge", -1), 0);

            // A highlighter chosen: the brace marks and the tag highlight stay the theme's own.
            const int html = d.cboHighlighter->findText(QStringLiteral("HTML"));
            ASSERT_GT(html, 1);
            ChooseHighlighter(d, html);
            ClickPart(d, u"BraceHighlight", zelvo::elmBraceHighlight, zelvo::epBraceFrame);
            EXPECT_EQ(store.ReadInteger(section, u"BraceHighlightFramed", -1), 1);
            EXPECT_EQ(store.ReadInteger(section, u"BraceHighlightBoldText", -1), 0);
            EXPECT_EQ(store.ReadInteger(section, u"BraceHighlightUnderlined", -1), 0);
            EXPECT_FALSE(store.ValueExists(section, u"HTML_BraceHighlightFramed"));
            ClickPart(d, u"HighlightHTMLTag", zelvo::elmColor, zelvo::epColor);
            EXPECT_EQ(store.ReadInteger(section, u"HighlightHTMLTagColor", 0), 0x563412);
            EXPECT_FALSE(store.ValueExists(section, u"HTML_HighlightHTMLTagColor"));
            EXPECT_FALSE(Item(d, u"HighlightHTMLTag")->Individual);
            ClickPart(d, u"String", zelvo::elmSyntax, zelvo::epBold);
            EXPECT_EQ(store.ReadInteger(section, u"HTML_StringBold", 0), 1);
            EXPECT_TRUE(Item(d, u"String")->Individual);
            EXPECT_TRUE(d.btnApply->isEnabled());
            d.btnCancel->click();
        },
        std::ref(colours));
}

// The removal question names the theme it would remove, and the element column is as wide as
// its widest caption needs, at the size the dialog opens and narrower: the question went
// without the name and a caption wider than a quarter of the dialog was cut short.
TEST_F(ThemesFormTest, TheRemovalQuestionNamesTheThemeAndEveryCaptionShowsWhole)
{
    const ThemeFolder f;
    TMainForm form(f.folder);
    form.show();
    std::vector<std::u16string> questions;
    AnswerPrompts(form, mrNo, &questions);
    RunThemeManager(form, [&](TThemesForm& d) {
        ChooseTheme(d, QStringLiteral("Zelvo Dark"));
        d.btnDeleteTheme->click();
        EXPECT_EQ(questions, std::vector<std::u16string>{u"Remove theme \"Zelvo Dark\"?"});
        EXPECT_GE(IndexOf(*d.cboThemes, QStringLiteral("Zelvo Dark")), 0) << "answered No";

        const QFontMetrics metrics(d.ListView1->font());
        const auto advance = [&](const std::u16string& text) {
            return metrics.horizontalAdvance(QString::fromStdU16String(text));
        };
        int widest = 0;
        for (const zelvo::TListItemEx& item : d.Items())
            widest = std::max(widest, advance(item.Caption));
        ASSERT_GT(widest, 0);
        for (const int width : {d.width(), 4 * widest - 40}) {
            d.resize(width, d.height());
            SCOPED_TRACE(d.width());
            ShowRow(d, 0);
            for (int row = 0; row < static_cast<int>(d.Items().size()); ++row) {
                const QRect rect = d.ListView1->visualRect(d.ListView1->model()->index(row, 0));
                for (const zelvo::ElementPiece& p : d.ElementRowParts(row, rect)) {
                    if (p.kind == zelvo::ElementPieceKind::Caption) {
                        EXPECT_GE(p.rect.Right - p.rect.Left, advance(p.text))
                            << std::string(p.text.begin(), p.text.end());
                    }
                }
            }
        }
        d.btnCancel->click();
    });
}

// The hover text of the part with that code of a row, as the list shows it.
QString HoverText(TThemesForm& d, std::u16string_view name, zelvo::TElementType kind, int code)
{
    const int row = RowOf(d, name, kind);
    if (row < 0) {
        ADD_FAILURE() << "no row " << std::string(name.begin(), name.end());
        return {};
    }
    const QRect rect = ShowRow(d, row);
    const QPoint p = PartCentre(d, row, rect, code);
    EXPECT_EQ(d.ElementPartAt(p.x(), p.y()), code);
    QWidget* viewport = d.ListView1->viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(viewport->mapToGlobal(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    return viewport->toolTip();
}

// Resting the mouse on a part of an element row says what a click there does, in the words
// of the language file's [Hints] 400 to 409; the parts without a hint show none.
TEST_F(ThemesFormTest, ThePartsOfTheElementRowsSayWhatAClickDoes)
{
    const ThemeFolder f(ThemeKeys(u"Old", {}));
    TMainForm form(f.folder);
    form.show();
    RunThemeManager(form, [&](TThemesForm& d) {
        d.resize(1000, 600);
        struct Case {
            std::u16string_view name;
            zelvo::TElementType kind;
            int code;
            const char* text;
        };
        const Case cases[] = {
            {u"Comment", zelvo::elmSyntax, zelvo::epColor, "Click to choose the colour"},
            {u"Comment", zelvo::elmSyntax, zelvo::epEnableColorBk, "Give it a background colour of its own"},
            {u"Comment", zelvo::elmSyntax, zelvo::epColorBk, "Click to choose the background colour"},
            {u"Comment", zelvo::elmSyntax, zelvo::epBold, "Bold"},
            {u"Comment", zelvo::elmSyntax, zelvo::epItalic, "Italic"},
            {u"Comment", zelvo::elmSyntax, zelvo::epUnderline, "Underline"},
            {u"Gutter", zelvo::elmGutter, zelvo::epGradient, "Gradient"},
            {u"GutterLine", zelvo::elmGutterLine, zelvo::epGutterLinePlus, "Change the line style"},
            {u"GutterLine", zelvo::elmGutterLine, zelvo::epGutterLineMinus, "Change the line style"},
            {u"CursorLine", zelvo::elmCursorLine, zelvo::epCursorLinePlus, "Change the line style"},
            {u"GutterLine", zelvo::elmGutterFold, zelvo::epFoldMinus, "Change the fold marker style"},
            {u"GutterLine", zelvo::elmGutterFold, zelvo::epFoldPlus, "Change the fold marker style"},
            {u"Selection", zelvo::elmColorSelection, zelvo::epTransparent, ""},
            {u"Comment", zelvo::elmSyntax, zelvo::epColor, "Click to choose the colour"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name.begin(), c.name.end()) + " part " + std::to_string(c.code));
            EXPECT_EQ(HoverText(d, c.name, c.kind, c.code).toStdString(), c.text);
        }
        // A highlighter chosen: the marker before a row takes the row back to every language's colours.
        ChooseHighlighter(d, 2);
        EXPECT_EQ(HoverText(d, u"Comment", zelvo::elmSyntax, zelvo::epIndividual).toStdString(),
                  "Use the colours of all languages again");
        d.btnCancel->click();
    });
}

// The dialog opens the first time as wide as its rows need, within the screen, and every row's
// boxes and labels lie inside the element list; narrower, the list scrolls across to them; a
// width the user left it at is kept the next time: the selection's "Control characters" and
// the brace mark's last choice ran past the list's right edge, where no scrolling reached them.
TEST_F(ThemesFormTest, EveryRowLiesWithinTheListAtTheOpeningSizeAndNarrower)
{
    const ThemeFolder f;
    TMainForm form(f.folder);
    form.show();
    // The rightmost end of any row's part, from the row's left, and how far the list reaches.
    const auto rightmost = [](TThemesForm& d) {
        int right = 0;
        for (int row = 0; row < static_cast<int>(d.Items().size()); ++row) {
            const QRect rect = d.ListView1->visualRect(d.ListView1->model()->index(row, 0));
            const std::u16string& caption = d.Items()[static_cast<size_t>(row)].Caption;
            for (const zelvo::ElementPiece& p : d.ElementRowParts(row, rect)) {
                EXPECT_GE(p.rect.Left, rect.left()) << std::string(caption.begin(), caption.end());
                right = std::max(right, p.rect.Right - rect.left());
            }
        }
        return right;
    };
    int narrow = 0;
    RunThemeManager(form, [&](TThemesForm& d) {
        ShowRow(d, 0);
        QCoreApplication::sendPostedEvents();
        EXPECT_GE(d.width(), zelvo::ScaleFrom96(685, form.MonitorDpi()));
        EXPECT_LE(d.width(), d.screen()->availableGeometry().width());
        EXPECT_LE(rightmost(d), d.ListView1->viewport()->width()) << "as it opens";
        narrow = d.minimumWidth();
        d.resize(narrow, d.height());
        QCoreApplication::sendPostedEvents();
        QScrollBar& across = *d.ListView1->horizontalScrollBar();
        const int right = rightmost(d);
        EXPECT_GT(right, d.ListView1->viewport()->width()) << "narrower than its rows";
        // Scrolled to its end, the list shows the rightmost label's end.
        across.setValue(across.maximum());
        const QRect first = d.ListView1->visualRect(d.ListView1->model()->index(0, 0));
        EXPECT_LE(first.left() + right, d.ListView1->viewport()->width());
        across.setValue(0);
        d.btnCancel->click();
    });
    RunThemeManager(form, [&](TThemesForm& d) {
        EXPECT_EQ(d.width(), narrow) << "the width it was left at";
        d.btnCancel->click();
    });
}

} // namespace
