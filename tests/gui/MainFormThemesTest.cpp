// The window's Themes menu: the theme items, a theme chosen (its interface style, the editors'
// colours, the settings), a theme whose style cannot be put in force, the Editor colors
// submenu of the active theme's profiles and a profile chosen there; the interface styles.
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/MemIni.h"
#include "ui/forms/LanguageController.h"
#include "ui/forms/ThemesForm.h"
#include "ui/forms/VisualStyles.h"

#include "ModalAnswer.h"
#include "ThemeFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QToolBar>
#include <QImage>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using zelvo::test::Keys;
using zelvo::test::TempDir;
using zelvo::test::ThemeFolder;

// Each test leaves the plain look behind for the next.
class MainFormThemes : public ::testing::Test {
protected:
    // The style, sheet and palette belong to the application, not to a window, so destroying a
    // test's form does not undo them. Without this reset the next test would start in whatever
    // theme this one chose last.
    void TearDown() override { zelvo::SetApplicationStyle(zelvo::kPlainStyleName); }
};

// Skips the four fixed actions at the head of the menu (Customize, separator, colour submenu,
// separator), so index 4 is the first theme. If a fixed action is added or removed, the 4 here and
// the size of 7 expected after a rebuild must change with it.
QStringList ThemeItems(const TMainForm& form)
{
    QStringList items;
    const QList<QAction*> all = form.Submenu(QStringLiteral("emiThemes"))->actions();
    for (qsizetype i = 4; i < all.size(); ++i)
        items << all[i]->text();
    return items;
}

// Looks at the whole menu, the fixed actions included, so a check left on a wrong item or on two
// themes at once shows up in the comparison with a one-element list.
QStringList CheckedThemes(const TMainForm& form)
{
    QStringList checked;
    for (QAction* item : form.Submenu(QStringLiteral("emiThemes"))->actions())
        if (item->isChecked())
            checked << item->text();
    return checked;
}

// Matches the caption exactly as the menu holds it, so a theme named with an ampersand would have
// to be asked for with it doubled. The callers trigger the result without testing it for null, so
// they must name a theme that is in the menu.
QAction* ThemeItem(const TMainForm& form, const QString& caption)
{
    for (QAction* item : form.Submenu(QStringLiteral("emiThemes"))->actions())
        if (item->text() == caption)
            return item;
    return nullptr;
}

// Separators come out as "-" so that a comparison with a literal list also fixes where the line
// stands among the items.
QStringList SchemeItems(const TMainForm& form)
{
    QStringList items;
    for (QAction* item : form.Submenu(QStringLiteral("mColorSchemes"))->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return items;
}

// Null while the window has no document in front; the pointer is borrowed from the host and must
// not be deleted.
TQXMemo* Shown(const TMainForm& form)
{
    return form.MemoHost() ? form.MemoHost()->Memo() : nullptr;
}

// Reads the comment colour from the syntax styles of the document shown and falls back to clNone
// when there is no editor or it has no styles. Values are TColor, with red in the low byte:
// "#0000FF" in a theme file is expected as 0xFF0000, and 7898224 is 0x788470, that is #708478.
TColor CommentColour(const TMainForm& form)
{
    const TQXMemo* memo = Shown(form);
    return memo && memo->SyntaxStyles() ? memo->SyntaxStyles()->FCommentStyle.TextColor : clNone;
}

TEST_F(MainFormThemes, TheThemeItemsFollowTheFixedOnesWithTheActiveOneChecked)
{
    // The first list has a trailing comma and "Windows" in the middle: the comma must give no
    // empty item, and "Windows" must move to the end. The second case has no list and no active
    // theme, so the built-in three appear with "Windows" checked.
    const struct {
        Keys keys;
        bool withoutList;
        QStringList items;
        QStringList checked;
    } cases[] = {
        {{{u"VisualThemes/Themes", u"Beta,Windows,Alpha Dark,"}, {u"VisualThemes/ActiveTheme", u"Beta"}},
         false,
         {QStringLiteral("Beta"), QStringLiteral("Alpha Dark"), QStringLiteral("Windows")},
         {QStringLiteral("Beta")}},
        {{},
         true,
         {QStringLiteral("Zelvo Light"), QStringLiteral("Zelvo Dark"), QStringLiteral("Windows")},
         {QStringLiteral("Windows")}},
        // A theme named with "&" shows it as a character.
        {{{u"VisualThemes/Themes", u"R&D"}, {u"VisualThemes/ActiveTheme", u"R&D"}},
         false,
         {QStringLiteral("R&&D")},
         {QStringLiteral("R&&D")}},
    };
    for (const auto& c : cases) {
        // A fresh folder and window for each case, so that settings written for one case cannot
        // reach the next.
        const ThemeFolder f(c.keys, c.withoutList ? std::vector<std::u16string>{u"Themes"}
                                                  : std::vector<std::u16string>{});
        TMainForm form(f.folder);
        const QList<QAction*> all = form.Submenu(QStringLiteral("emiThemes"))->actions();
        // The checks below index the first four actions, so a shorter menu has to end the test
        // here rather than read past the list.
        ASSERT_GE(all.size(), 4);
        EXPECT_EQ(all[0]->objectName(), QStringLiteral("emvCustomize"));
        EXPECT_TRUE(all[0]->isEnabled());
        EXPECT_TRUE(all[1]->isSeparator());
        // The third action is the submenu's own entry; comparing the menus proves that the Editor
        // colors submenu hangs here and is the one found by name.
        EXPECT_EQ(all[2]->menu(), form.Submenu(QStringLiteral("mColorSchemes")));
        EXPECT_TRUE(all[3]->isSeparator());
        EXPECT_EQ(ThemeItems(form), c.items);
        EXPECT_EQ(CheckedThemes(form), c.checked);
    }
}

// A new user's Zelvo Dark: the dark sheet over the window, the editor in the theme's colours,
// the choice in the file; the next start puts it in force again.
TEST_F(MainFormThemes, ChoosingZelvoDarkTurnsTheWindowAndTheEditorDarkAndStays)
{
    const ThemeFolder f;
    {
        // The window lives in a block of its own so that it is gone before the second start, which
        // then has only the settings folder to learn the choice from.
        TMainForm form(f.folder);
        form.show();
        // A C++ source with a comment is opened because the colour checks need a document that has
        // syntax styles; CommentColour would give clNone without them.
        ASSERT_TRUE(form.OpenFile(f.Write("a.cpp", "/* a */\nint a;\n")));
        ASSERT_EQ(CommentColour(form), 0x008000); // Windows.xml's
        // Taken before any theme is chosen, as the reference both for the change to dark and for
        // the exact return to the plain look.
        const QColor plainWindow = QApplication::palette().color(QPalette::Window);
        ThemeItem(form, QStringLiteral("Zelvo Dark"))->trigger();
        EXPECT_EQ(zelvo::ApplicationStyleName(), QStringLiteral("ZelvoDark"));
        EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#20232a")));
        // The same #20232a is looked for in the sheet and in the palette, since code that paints
        // by itself reads the palette and does not see the sheet.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x20, 0x23, 0x2a));
        EXPECT_NE(QApplication::palette().color(QPalette::Window), plainWindow);
        EXPECT_EQ(CommentColour(form), 7898224);
        // 2367003 is 0x241E1B, so with red in the low byte the editor's background is #1B1E24,
        // close to the window's #20232a but not the same colour.
        EXPECT_EQ(Shown(form)->ViewState().FBkColor, 2367003);
        EXPECT_EQ(CheckedThemes(form), QStringList{QStringLiteral("Zelvo Dark")});
        // Compared while the window is still open, so choosing the theme must itself store the
        // three values, without waiting for the window to close.
        EXPECT_EQ(f.Stored(u"VisualThemes", u"ActiveTheme"), u"Zelvo Dark");
        EXPECT_EQ(f.Stored(u"VisualThemes", u"ActiveVCLStyle"), u"ZelvoDark");
        EXPECT_EQ(f.Stored(u"VisualThemes", u"ActiveDockPanelStyle"), u"VCLStyle");
        // Back to the plain look: no sheet, the palette the program started with.
        ThemeItem(form, QStringLiteral("Windows"))->trigger();
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), plainWindow);
        EXPECT_EQ(CommentColour(form), 0x008000);
        // Dark is chosen once more so that it is the stored theme when the window goes; the step
        // back to "Windows" would otherwise be what the next start finds.
        ThemeItem(form, QStringLiteral("Zelvo Dark"))->trigger();
    }
    // Needed for the next check to mean anything: the dark style is still in force in this
    // process, and the second window would seem to have applied it even if it did nothing.
    zelvo::SetApplicationStyle(zelvo::kPlainStyleName);
    // The window is not shown here, so putting the stored theme in force must be the work of its
    // construction.
    TMainForm again(f.folder);
    EXPECT_EQ(zelvo::ApplicationStyleName(), QStringLiteral("ZelvoDark"));
    EXPECT_EQ(CheckedThemes(again), QStringList{QStringLiteral("Zelvo Dark")});
}

// How light a tool-bar button's icon is: the mean lightness of its drawn pixels.
int IconLightness(const TMainForm& form, const char* command)
{
    // Finds the button by its action's object name. The result is -1 both when the bar has no such
    // action and when the icon has no pixel opaque enough to count, so callers must rule out -1
    // before comparing.
    for (const QAction* action : form.Toolbar()->actions())
        if (action->objectName() == QString::fromLatin1(command)) {
            const QImage image = action->icon().pixmap(22, 22).toImage();
            // Only pixels with alpha above 128 enter the mean, which keeps the transparent ground
            // and the faint rims of the strokes out of it. The division truncates: two pixels of
            // 200 and 221 give 210.
            long long sum = 0, count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QColor c = image.pixelColor(x, y); c.alpha() > 128) {
                        sum += c.lightness();
                        ++count;
                    }
            return count > 0 ? static_cast<int>(sum / count) : -1;
        }
    return -1;
}

// The tool bar's icons follow the palette: light on Zelvo Dark's window, dark on the light
// themes' ones. They were dark on dark.
TEST_F(MainFormThemes, TheToolBarIconsStandOutOnEveryThemesWindow)
{
    const ThemeFolder f;
    TMainForm form(f.folder);
    form.show();
    // Zelvo Dark stands at both ends of the list so that the icons are checked after a change from
    // a light theme to the dark one too, not just after the start.
    for (const QString& theme : {QStringLiteral("Zelvo Dark"), QStringLiteral("Windows"),
                                 QStringLiteral("Zelvo Light"), QStringLiteral("Zelvo Dark")}) {
        ThemeItem(form, theme)->trigger();
        // Lets the events that the change of style has queued be handled before the icons are
        // read.
        QCoreApplication::processEvents();
        const int window = QApplication::palette().color(QPalette::Window).lightness();
        for (const char* command : {"NewAction", "OpenAction", "SaveAction", "UndoAction", "PasteAction"}) {
            const int icon = IconLightness(form, command);
            // A result of -1 would lie far from a light window's lightness and pass the next
            // check, so it has to stop the test first.
            ASSERT_GE(icon, 0) << command;
            // Zelvo Dark's window #20232a has lightness (42 + 32) / 2 = 37. No icon can be more
            // than 60 darker than that, so there the mean must be 98 or more.
            EXPECT_GT(std::abs(icon - window), 60)
                << theme.toStdString() << " " << command << ": icon " << icon << " on " << window;
        }
    }
    ThemeItem(form, QStringLiteral("Windows"))->trigger();
}

// Runs check in a window on each shipped theme in turn, its style in force; the plain look
// again at the end.
void OnEveryThemesWindow(const std::function<void(TMainForm&, const QString&)>& check)
{
    const ThemeFolder f;
    TMainForm form(f.folder);
    form.show();
    for (const QString& theme :
         {QStringLiteral("Zelvo Dark"), QStringLiteral("Zelvo Light"), QStringLiteral("Windows")}) {
        ThemeItem(form, theme)->trigger();
        QCoreApplication::processEvents();
        // Called with the style already applied and its events handled. An ASSERT inside the
        // callback returns from the callback alone, so the remaining themes are still tried.
        check(form, theme);
    }
    ThemeItem(form, QStringLiteral("Windows"))->trigger();
}

// The New and Open buttons drop a menu down from an arrow beside their icon: on both style
// sheets' windows the arrow's part was a black block over the icon's right half.
TEST_F(MainFormThemes, TheDropDownButtonsShowTheirIconAndArrowOnEveryThemesWindow)
{
    OnEveryThemesWindow([](TMainForm& form, const QString& theme) {
        for (const char* command : {"NewAction", "OpenAction"}) {
            QWidget* button = nullptr;
            // The bar keeps actions, not buttons, so the widget is asked for through the action
            // whose object name matches.
            for (QAction* action : form.Toolbar()->actions())
                if (action->objectName() == QString::fromLatin1(command))
                    button = form.Toolbar()->widgetForAction(action);
            ASSERT_NE(button, nullptr) << command;
            // From the bar, which paints what the button leaves transparent.
            const QImage image = form.Toolbar()->grab(button->geometry()).toImage();
            // Counts pixels whose red, green and blue are all below 16. Zelvo Dark's own window
            // colour has 32 as its lowest channel, so a dark background does not count as black.
            long long black = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QColor c = image.pixelColor(x, y);
                        std::max({c.red(), c.green(), c.blue()}) < 16)
                        ++black;
            // Less than a twentieth of the button may be black, written as a product to avoid a
            // rounding division: of 40x30 = 1200 pixels, 59 pass (1180) and 60 fail (1200).
            EXPECT_LT(black * 20, static_cast<long long>(image.width()) * image.height())
                << theme.toStdString() << " " << command << ": " << black << " black pixels of "
                << image.width() << "x" << image.height();
        }
    });
}

// A check box and a round button, both checked or neither, shown on a page of their own.
std::pair<QCheckBox*, QRadioButton*> ShownBoxes(QWidget& page, bool checked)
{
    // The page goes through showing and layout as usual but no window appears on the screen;
    // grab() can still paint its children.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    auto* check = new QCheckBox(QStringLiteral("Box"), &page);
    auto* radio = new QRadioButton(QStringLiteral("Box"), &page);
    // Both boxes start at the page's corner; moving this one down 30 pixels keeps them apart on
    // the 80x60 page.
    radio->move(0, 30);
    check->setChecked(checked);
    radio->setChecked(checked);
    page.resize(80, 60);
    page.show();
    QCoreApplication::processEvents();
    // The page owns both buttons, so the pointers are good only as long as the caller's page
    // lives.
    return {check, radio};
}

// An empty check box and an unchosen round button show their edge on every theme's window: on
// Zelvo Dark's they were a faint outline, a shade off the page.
TEST_F(MainFormThemes, AnEmptyCheckBoxShowsItsEdgeOnEveryThemesWindow)
{
    OnEveryThemesWindow([](TMainForm&, const QString& theme) {
        QWidget page;
        const auto [check, radio] = ShownBoxes(page, false);
        const int window = QApplication::palette().color(QPalette::Window).lightness();
        for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{check, radio}) {
            const QImage image = box->grab().toImage();
            // Holds the greatest lightness difference from the window found in the indicator's
            // strip. One clear pixel is enough; the width limit keeps the caption's letters from
            // supplying it.
            int most = 0;
            // The indicator stands at the box's left, before its text.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < std::min(image.width(), box->iconSize().width() + 4); ++x)
                    most = std::max(most, std::abs(image.pixelColor(x, y).lightness() - window));
            // With Zelvo Dark's window at lightness 37, a pixel can differ by more than 40 only by
            // being lighter, at 78 or above.
            EXPECT_GT(most, 40) << theme.toStdString() << " " << box->metaObject()->className();
        }
    });
}

// A checked box and a chosen round button show their edge all round on every theme's window:
// on Zelvo Dark's the base style drew it a shade off the page, and only the mark inside showed.
TEST_F(MainFormThemes, ACheckedBoxShowsItsEdgeOnEveryThemesWindow)
{
    OnEveryThemesWindow([](TMainForm&, const QString& theme) {
        QWidget page;
        const auto [check, radio] = ShownBoxes(page, true);
        const int window = QApplication::palette().color(QPalette::Window).lightness();
        const struct {
            QAbstractButton* box;
            QStyle::SubElement indicator;
        } boxes[] = {{check, QStyle::SE_CheckBoxIndicator}, {radio, QStyle::SE_RadioButtonIndicator}};
        for (const auto& [box, indicator] : boxes) {
            // The indicator's place is asked of the style instead of being assumed, since sheets
            // may size and place it differently. initFrom copies the general widget state but not
            // the check mark or the text, so both are added by hand.
            QStyleOptionButton option;
            option.initFrom(box);
            option.state |= QStyle::State_On;
            option.text = box->text();
            const QRect r = box->style()->subElementRect(indicator, &option, box);
            const QImage image = box->grab().toImage();
            // The two outermost pixels at the middle of each side: the edge, not the mark.
            const QPoint sides[][2] = {{{r.center().x(), r.top()}, {r.center().x(), r.top() + 1}},
                                       {{r.center().x(), r.bottom()}, {r.center().x(), r.bottom() - 1}},
                                       {{r.left(), r.center().y()}, {r.left() + 1, r.center().y()}},
                                       {{r.right(), r.center().y()}, {r.right() - 1, r.center().y()}}};
            // The four sides are judged separately, so one missing edge fails even when the others
            // are clear. Either of a side's two pixels may give the contrast, which allows for a
            // soft outermost row. QRect's right() and bottom() are the last pixels inside, hence
            // the step of minus one there.
            for (const auto& side : sides) {
                int most = 0;
                for (const QPoint& at : side)
                    most = std::max(most, std::abs(image.pixelColor(at).lightness() - window));
                EXPECT_GT(most, 40) << theme.toStdString() << " " << box->metaObject()->className() << " at "
                                    << side[0].x() << "," << side[0].y();
            }
        }
    });
}

// The colour setting and the sheet file are changed behind the window's back, then the item
// already checked is triggered again. Both changes must show, so choosing the active theme may not
// be skipped as a change to the same thing.
TEST_F(MainFormThemes, TheActiveThemeChosenAgainAppliesItsStyleAndColoursAgain)
{
    const ThemeFolder f;
    TMainForm form(f.folder);
    form.show();
    ASSERT_TRUE(form.OpenFile(f.Write("a.c", "/* a */\n")));
    ThemeItem(form, QStringLiteral("Zelvo Light"))->trigger();
    EXPECT_EQ(CommentColour(form), 5800008);
    // Written through the window's own settings store, the one its theme code works with. As a
    // TColor, 0x0000FF is pure red.
    form.SettingsStore().WriteInteger(u"Theme_Zelvo Light", u"CommentColor", 0x0000FF);
    // Replaces the sheet file after it has already been applied once, so the expected text can
    // only come from reading the file again.
    f.Write("Styles/ZelvoLight.qss", "QWidget { color: #123456; }");
    ThemeItem(form, QStringLiteral("Zelvo Light"))->trigger();
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QWidget { color: #123456; }"));
    EXPECT_EQ(CommentColour(form), 0x0000FF);
    EXPECT_EQ(CheckedThemes(form), QStringList{QStringLiteral("Zelvo Light")});
}

// The theme manager's update: the theme items built anew from the list, the active theme's
// chosen again.
TEST_F(MainFormThemes, RebuildingTheThemeItemsChoosesTheActiveThemeAgain)
{
    const ThemeFolder f(Keys{{u"VisualThemes/ActiveTheme", u"Zelvo Dark"}});
    TMainForm form(f.folder);
    form.show();
    ASSERT_TRUE(form.OpenFile(f.Write("a.c", "/* a */\n")));
    EXPECT_EQ(CheckedThemes(form), QStringList{QStringLiteral("Zelvo Dark")});
    // The stored list has "Windows" first, while the menu is expected to show it last. The final
    // check on the stored list makes sure that this ordering stays in the menu and is not written
    // back.
    form.SettingsStore().WriteString(u"VisualThemes", u"Themes", u"Windows,Zelvo Dark,Added");
    form.SettingsStore().WriteInteger(u"Theme_Zelvo Dark", u"CommentColor", 0x00FF00);
    f.Write("Styles/ZelvoDark.qss", "QWidget { color: #654321; }");
    // The list, the colour and the sheet have all been changed by now; this one call has to pick
    // up the three of them without any item being triggered.
    form.SetThemesMenu(true);
    EXPECT_EQ(ThemeItems(form), (QStringList{QStringLiteral("Zelvo Dark"), QStringLiteral("Added"),
                                             QStringLiteral("Windows")}));
    // Four fixed actions and three themes; a larger number would mean that the old theme items
    // were left beside the new ones.
    EXPECT_EQ(form.Submenu(QStringLiteral("emiThemes"))->actions().size(), 7);
    EXPECT_EQ(CheckedThemes(form), QStringList{QStringLiteral("Zelvo Dark")});
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QWidget { color: #654321; }"));
    EXPECT_EQ(CommentColour(form), 0x00FF00);
    EXPECT_EQ(f.Stored(u"VisualThemes", u"Themes"), u"Windows,Zelvo Dark,Added");
}

TEST_F(MainFormThemes, AThemeWithoutAPanelStyleWritesItEmpty)
{
    // A theme's entry holds its interface style and, after a comma, its panel style. "Plain" has
    // just the first part, and "Old" is stored beforehand so that an untouched panel setting can
    // be told from one written empty.
    const ThemeFolder f(Keys{{u"VisualThemes/Themes", u"Plain,Windows"},
                             {u"VisualThemes/Plain", u"Windows"},
                             {u"VisualThemes/ActiveDockPanelStyle", u"Old"}});
    TMainForm form(f.folder);
    ThemeItem(form, QStringLiteral("Plain"))->trigger();
    EXPECT_EQ(f.Stored(u"VisualThemes", u"ActiveTheme"), u"Plain");
    EXPECT_EQ(f.Stored(u"VisualThemes", u"ActiveVCLStyle"), u"Windows");
    // Reading with an empty default gives the same answer for a missing key and an empty one, so
    // the file is opened directly and the key's presence is checked first.
    TMemIniFileW stored(f.Ini());
    EXPECT_TRUE(stored.ValueExists(u"VisualThemes", u"ActiveDockPanelStyle"));
    EXPECT_EQ(stored.ReadString(u"VisualThemes", u"ActiveDockPanelStyle", u""), u"");
}

// A style that cannot be put in force is reported; the theme in force stays, with its
// settings, its check and its colours.
TEST_F(MainFormThemes, AThemeWhoseStyleCannotBeAppliedLeavesThePreviousTheme)
{
    const struct {
        const char* what;
        std::u16string style;
        const char* sheetFolder; // a folder where the sheet should be: no file to read
    } cases[] = {
        {"no sheet, no such Qt style", u"Broken", nullptr},
        {"a sheet that cannot be read", u"Unreadable", "Styles/Unreadable.qss"},
        {"no style named", u"", nullptr},
    };
    for (const auto& c : cases) {
        // The style under test fills the first part of Broken's entry; in the last case the entry
        // is just ",VCLStyle", with nothing before the comma.
        const ThemeFolder f(Keys{{u"VisualThemes/Themes", u"Windows,Zelvo Dark,Broken"},
                                 {u"VisualThemes/Broken", c.style + u",VCLStyle"}});
        if (c.sheetFolder)
            std::filesystem::create_directories(f.dir.File(c.sheetFolder));
        TMainForm form(f.folder);
        form.show();
        ASSERT_TRUE(form.OpenFile(f.Write("a.c", "/* a */\n")));
        std::vector<std::u16string> messages;
        // Takes the place of the message box: it records the text and answers OK, so the test can
        // count the reports and goes on without a user.
        form.SetPromptHandler(
            [&](std::u16string_view, std::u16string_view text, TMsgDlgButtons, TMsgDlgType) {
                messages.emplace_back(text);
                return mrOk;
            });
        // A theme other than the default is put in force first, so that staying on the previous
        // theme can be told from falling back to "Windows".
        ThemeItem(form, QStringLiteral("Zelvo Dark"))->trigger();
        ThemeItem(form, QStringLiteral("Broken"))->trigger();
        // Exactly one report for the two choices: Zelvo Dark must raise none and Broken one. It
        // also guards the access to the first message below.
        ASSERT_EQ(messages.size(), 1u) << c.what;
        const QString message = QString::fromStdU16String(messages[0]);
        EXPECT_TRUE(message.contains(QStringLiteral("\"Broken\""))) << message.toStdString();
        // The style's name must appear in quotes; with no style named, the text must hold an empty
        // pair of quotes.
        EXPECT_TRUE(
            message.contains(QLatin1Char('"') + QString::fromStdU16String(c.style) + QLatin1Char('"')))
            << message.toStdString();
        // Both the window's settings store and the stored file are checked, since a failed choice
        // could have changed one and not the other.
        EXPECT_EQ(form.SettingsStore().ReadString(u"VisualThemes", u"ActiveTheme", u""), u"Zelvo Dark")
            << c.what;
        EXPECT_EQ(form.SettingsStore().ReadString(u"VisualThemes", u"ActiveVCLStyle", u""), u"ZelvoDark");
        EXPECT_EQ(f.Stored(u"VisualThemes", u"ActiveTheme"), u"Zelvo Dark");
        EXPECT_EQ(CheckedThemes(form), QStringList{QStringLiteral("Zelvo Dark")});
        EXPECT_EQ(zelvo::ApplicationStyleName(), QStringLiteral("ZelvoDark"));
        EXPECT_EQ(CommentColour(form), 7898224);
    }
}

TEST_F(MainFormThemes, TheColourSubmenuListsTheActiveThemesProfiles)
{
    // In the first case there is no Night.xml, so no default item appears, and the section for #3,
    // with no #2 before it, adds no item either. The second case has the plain file and #1, and
    // both are listed.
    const struct {
        std::vector<const char*> files; // under "Syntax color themes/"
        std::u16string section;         // a profile held as a section
        QStringList items;
    } cases[] = {
        {{"Night #1.xml"},
         u"Theme_Night #3",
         {QStringLiteral("Customize..."), QStringLiteral("-"), QStringLiteral("Color profile #1")}},
        {{"Night.xml", "Night #1.xml"},
         u"",
         {QStringLiteral("Customize..."), QStringLiteral("-"), QStringLiteral("Color profile (default)"),
          QStringLiteral("Color profile #1")}},
    };
    for (const auto& c : cases) {
        Keys keys{{u"VisualThemes/ActiveTheme", u"Night"}};
        if (!c.section.empty())
            keys.push_back({c.section + u"/CommentColor", u"255"});
        // The profile files are written after the folder exists but before the window is made, so
        // that they are there when it builds the submenu.
        const ThemeFolder f(keys);
        for (const char* file : c.files)
            f.Write((std::string("Syntax color themes/") + file).c_str(), "<ColorTheme/>");
        TMainForm form(f.folder);
        form.show();
        EXPECT_EQ(SchemeItems(form), c.items);
        EXPECT_TRUE(form.Submenu(QStringLiteral("mColorSchemes"))->menuAction()->isEnabled());
        EXPECT_TRUE(form.Submenu(QStringLiteral("mColorSchemes"))->actions()[0]->isEnabled());
        // Its Customize... opens the theme manager on its second page.
        int page = -1;
        // Set up before the trigger because the dialog is modal and the trigger returns only once
        // it is closed. Cancel closes it from inside; page stays -1 if the theme manager was not
        // what opened.
        zelvo::test::ModalAnswer answer([&](QWidget* modal) {
            if (auto* manager = qobject_cast<TThemesForm*>(modal)) {
                page = manager->RzPageControl1->currentIndex();
                manager->btnCancel->click();
            }
        });
        form.Submenu(QStringLiteral("mColorSchemes"))->actions()[0]->trigger();
        EXPECT_EQ(page, 1);
        // Pages count from 0, so 1 is the second. The value is there although the dialog was
        // cancelled, and the default of 0 tells it from a missing key.
        EXPECT_EQ(form.SettingsStore().ReadInteger(u"Window", u"ThemeManagerPage", 0), 1);
    }
}

TEST_F(MainFormThemes, OpeningTheSubmenuChecksTheActiveProfile)
{
    const ThemeFolder f(
        Keys{{u"VisualThemes/ActiveTheme", u"Night"}, {u"VisualThemes/ActiveColorScheme", u"2"}});
    for (const char* file : {"Night.xml", "Night #1.xml", "Night #2.xml"})
        f.Write((std::string("Syntax color themes/") + file).c_str(), "<ColorTheme/>");
    TMainForm form(f.folder);
    form.show();
    QMenu* schemes = form.Submenu(QStringLiteral("mColorSchemes"));
    // Customize, the separator, the default profile, #1 and #2: profile n stands at index n + 2,
    // so the active profile 2 is expected at index 4.
    ASSERT_EQ(schemes->actions().size(), 5);
    // The menu is not really popped up, so the signal is sent by hand; the checks are expected to
    // be right once its handlers have run.
    emit schemes->aboutToShow();
    for (qsizetype i = 0; i < schemes->actions().size(); ++i)
        EXPECT_EQ(schemes->actions()[i]->isChecked(), i == 4) << i;
}

TEST_F(MainFormThemes, AProfileChosenIsFilledFromItsFileAndRecoloursTheEditors)
{
    const ThemeFolder f(Keys{{u"VisualThemes/ActiveTheme", u"Zelvo Dark"}});
    f.Write("Syntax color themes/Zelvo Dark #1.xml",
            "<ColorTheme author='p1'><Comment color='#0000FF'/></ColorTheme>");
    TMainForm form(f.folder);
    form.show();
    ASSERT_TRUE(form.OpenFile(f.Write("a.c", "/* a */\n")));
    EXPECT_EQ(CommentColour(form), 7898224);
    QMenu* schemes = form.Submenu(QStringLiteral("mColorSchemes"));
    ASSERT_EQ(SchemeItems(form),
              (QStringList{QStringLiteral("Customize..."), QStringLiteral("-"),
                           QStringLiteral("Color profile (default)"), QStringLiteral("Color profile #1")}));
    // Index 3 is profile #1, after Customize, the separator and the default profile. Its section
    // does not exist yet, so choosing it has to import the file, which the author "p1" in the
    // stored section then proves.
    schemes->actions()[3]->trigger();
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"VisualThemes", u"ActiveColorScheme", 0), 1);
    EXPECT_EQ(f.Stored(u"Theme_Zelvo Dark #1", u"Author"), u"p1");
    EXPECT_EQ(CommentColour(form), 0xFF0000);
    // The default profile again: its section is there, nothing imported.
    schemes = form.Submenu(QStringLiteral("mColorSchemes"));
    schemes->actions()[2]->trigger();
    // The default of -1 differs from the expected 0, so a missing key cannot pass for the default
    // profile; above, 0 does the same for an expected 1.
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"VisualThemes", u"ActiveColorScheme", -1), 0);
    EXPECT_EQ(CommentColour(form), 7898224);
}

// A language chosen later reaches the submenu's captions when the Themes menu opens.
TEST_F(MainFormThemes, TheSubmenusCaptionsFollowTheLanguageWhenTheMenuOpens)
{
    const ThemeFolder f(
        Keys{{u"VisualThemes/ActiveTheme", u"Zelvo Dark"}, {u"Customize/Language", u"eng.ini"}});
    f.Write("Syntax color themes/Zelvo Dark #1.xml", "<ColorTheme/>");
    f.dir.Write("Language/_list.ver",
                std::string("\xFF\xFE", 2) + std::string("[\0e\0n\0g\0]\0\r\0\n\0N\0a\0m\0e\0=\0E\0n\0g\0"
                                                         "l\0i\0s\0h\0\r\0\n\0[\0t\0s\0t\0]\0\r\0\n\0"
                                                         "N\0a\0m\0e\0=\0T\0e\0s\0t\0\r\0\n\0",
                                                         92));
    // Captions for the submenu under the keys 5011, 5013 and 5014. The last is only the stem of
    // the numbered profiles, to which the menu adds the number: "Profil" becomes "Profil #1".
    f.Write("Language/tst.ini", "[Menu]\r\n5011=Anpassen...\r\n5013=Profil (Standard)\r\n5014=Profil\r\n");
    TMainForm form(f.folder);
    form.show();
    const QStringList english{QStringLiteral("Customize..."), QStringLiteral("-"),
                              QStringLiteral("Color profile (default)"), QStringLiteral("Color profile #1")};
    // The captions before the change, so that the later comparison shows a real switch of
    // language.
    EXPECT_EQ(SchemeItems(form), english);
    form.Languages().CaptionTopMenu(QStringLiteral("emEnvironment"));
    const QList<QAction*> languages = form.Submenu(QStringLiteral("LanguagesMenu"))->actions();
    ASSERT_EQ(languages.size(), 2);
    // The second entry is the test language, following English; the size check before it keeps the
    // index valid.
    languages[1]->trigger();
    // The captions are renewed as the Themes menu opens, so the signal that opening would send is
    // given by hand before they are read.
    emit form.Submenu(QStringLiteral("emiThemes"))->aboutToShow();
    EXPECT_EQ(SchemeItems(form),
              (QStringList{QStringLiteral("Anpassen..."), QStringLiteral("-"),
                           QStringLiteral("Profil (Standard)"), QStringLiteral("Profil #1")}));
}

// Loads style files and asks which names are known, without putting a style in force, so it needs
// no reset afterwards. A sheet is known by its file name without the extension, Qt's own styles
// are found whatever the case of the letters, and an empty name is no style.
TEST(VisualStyles, StyleExistsForThePlainLookQtsStylesAndLoadedSheets)
{
    const TempDir dir;
    dir.Write("Styles/Sheet One.qss", "QWidget { color: red; }");
    zelvo::LoadStyleFiles(QString::fromStdString(dir.Path().string()));
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"Windows", true},   {"Fusion", true},   {"fusion", true},
        {"Sheet One", true}, {"Nowhere", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelvo::StyleExists(QString::fromLatin1(c.name)), c.exists) << c.name;
}

} // namespace
