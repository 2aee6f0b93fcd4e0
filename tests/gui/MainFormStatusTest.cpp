// The status bar's panels, their widths and clicks, the caret hint, the find toggles in a hex
// view, a change of the monitor's DPI, the pause while resizing and the notification area.
#include "app/SettingsFolder.h"
#include "app/forms/DocumentTabBar.h"
#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "app/forms/SavingController.h"
#include "app/forms/TabBarController.h"
#include "search/forms/SearchController.h"
#include "app/forms/StatusPanels.h"
#include "editor/MemoOptions.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/FileIO.h"
#include "platform/ProfileFiles.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/SearchBars.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include "EditorProbe.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenuBar>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <fstream>

namespace {

using zelvo::test::TempDir;

// Reads the bytes as UTF-8, so paths and texts kept as std::string can go to the form's QString
// calls.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The margin is 50 pixels at 96 DPI, scaled and rounded to the nearest whole number, with exact
// halves going to the even one: 120 gives 62.5 and so 62, 168 gives 87.5 and so 88. The image size
// does not scale smoothly but moves in steps: 143 still gives 20 and 144 gives 24, 192 still gives
// 24 and 196 gives 32.
TEST(StatusPanelsMath, MarginImageSizeAndScalingRoundHalvesToEven)
{
    struct Case {
        int dpi, margin, images;
    } const cases[] = {{96, 50, 16},  {120, 62, 20},  {143, 74, 20},  {144, 75, 24},
                       {168, 88, 24}, {192, 100, 24}, {196, 102, 32}, {288, 150, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(zelvo::StatusPanelMargin(c.dpi), c.margin);
        EXPECT_EQ(zelvo::ToolbarImageSize(c.dpi), c.images);
    }
    // The arguments are the value, the new DPI and the old one. The first two lines belong
    // together: 13.5 goes up and 16.5 goes down, which neither plain rounding up nor cutting off
    // would give.
    EXPECT_EQ(zelvo::ScaleToDpi(9, 144, 96), 14);  // 13.5: the even neighbour
    EXPECT_EQ(zelvo::ScaleToDpi(11, 144, 96), 16); // 16.5
    EXPECT_EQ(zelvo::ScaleToDpi(14, 96, 144), 9);  // 9.33
    EXPECT_EQ(zelvo::ScaleToDpi(9, 96, 0), 9);     // no old DPI: left alone
}

// At 144 DPI the margin is 75, so the six panels after the first take 115, 75, 105, 105, 165 and
// 95, together 660. In a window of 800 the first panel gets 800 - 75 - 660 = 65, although its own
// text and margin would need 125. At 500 the same sum is -235, so it keeps its 125.
TEST(StatusPanelsMath, PanelOneTakesTheFreeRoomOnlyWhenThereIsSome)
{
    const int m = zelvo::StatusPanelMargin(144);
    const std::vector<int> texts = {50, 40, 0, 30, 30, 90, 20};
    const std::vector<int> widths = zelvo::StatusPanelWidths(texts, m, 800);
    ASSERT_EQ(widths.size(), texts.size());
    int others = 0;
    for (std::size_t i = 1; i < widths.size(); ++i) {
        // A panel with an empty text still gets the margin: the third one has a text width of 0
        // and comes out at 75.
        EXPECT_EQ(widths[i], texts[i] + m);
        others += widths[i];
    }
    EXPECT_EQ(widths[0], 800 - m - others);
    // Too narrow a window: the widths stay as measured.
    const std::vector<int> narrow = zelvo::StatusPanelWidths(texts, m, 500);
    EXPECT_EQ(narrow[0], 50 + m);
}

// A panel owns the x values from the sum of the widths before it up to, but not including, the sum
// with its own width. The sums here are 2, 102, 152, 202, 262, 322 and 522, so 261 is still panel
// 4 and 262 is already panel 5. The last panel does not end at its own sum of 602 but 20 pixels
// before the bar's right edge, 700 - 20 = 680; from there on the answer is -1.
TEST(StatusPanelsMath, AClickHitsThePanelWhoseRunningSumPassesIt)
{
    const std::vector<int> widths = {2, 100, 50, 50, 60, 60, 200, 80};
    struct Case {
        int x, panel;
    } const cases[] = {{0, 0},   {1, 0},   {2, 1},   {101, 1}, {102, 2},  {261, 4}, {262, 5},
                       {500, 6}, {521, 6}, {522, 7}, {679, 7}, {680, -1}, {700, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(zelvo::StatusPanelAt(widths, c.x, 700), c.panel); // the last panel ends at 680
    }
    EXPECT_EQ(zelvo::StatusPanelAt({}, 5, 700), -1);
}

// Builds a caret state for the text tests. The line and the selection start count from 0 and are
// shown one higher, while the column is shown as given: Status(11, 5, ...) reads "Ln 12, Col 5".
// The defaults stand for no glyph, one line and no selection.
zelvo::CursorStatus Status(int line, int column, int charValue, const char* glyph = "", int lines = 1,
                           int selLength = 0, bool hasSelection = false, int selStart = 0)
{
    zelvo::CursorStatus s;
    s.line = line;
    s.column = column;
    s.charValue = charValue;
    s.glyph = QString::fromUtf8(glyph);
    s.lines = lines;
    s.selLength = selLength;
    s.hasSelection = hasSelection;
    s.selStart = selStart;
    return s;
}

// A positive character value is shown with its glyph, in hex and in decimal. The negative ones are
// markers: -20, -13 and -10 select the three line break signs, and -1 leaves the character part
// out. With the selection switched on, the count appears even when it is 0, and the number of
// lines joins it only when there is more than one, as in "(17 | 2)".
TEST(StatusPanelsText, CaretPanelAndHint)
{
    struct Case {
        zelvo::CursorStatus s;
        bool selection;
        QString panel;
    } const cases[] = {
        {Status(11, 5, 65, "A"), false, QStringLiteral("Ln 12, Col 5 A ($41=65)")},
        {Status(2, 80, -20), false, QStringLiteral("Ln 3, Col 80 \u00B6 (CRLF)")},
        {Status(0, 1, -13), false, QStringLiteral("Ln 1, Col 1 \u00A4 (CR)")},
        {Status(0, 1, -10), false, QStringLiteral("Ln 1, Col 1 \u00AC (LF)")},
        {Status(6, 3, -1), false, QStringLiteral("Ln 7, Col 3")},
        {Status(6, 3, -1), true, QStringLiteral("Ln 7, Col 3 (0)")},
        {Status(3, 9, 0x1F600, "X", 2, 17), true, QStringLiteral("Ln 4, Col 9 (17 | 2) X ($1F600=128512)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel.toStdString());
        EXPECT_EQ(zelvo::CursorStatusText(c.s, c.selection), c.panel);
    }
    const zelvo::StatusTexts texts;
    // The hint's parts are separated by \r: the character's name, its glyph line, an empty line
    // and then the position. An unknown name or character leaves its line empty but does not
    // remove it, hence the three \r at the start of the next cases. The selection start of 9 is
    // shown as position 10.
    EXPECT_EQ(zelvo::CursorHintText(Status(2, 4, -20, "", 1, 0, false, 9), QStringLiteral("CR + LF"), texts),
              QStringLiteral("CR + LF\r\u00B6 (CRLF)\r\rLine: 3\rColumn: 4\rChar position: 10"));
    EXPECT_EQ(zelvo::CursorHintText(Status(0, 1, -1), QString(), texts),
              QStringLiteral("\r\r\rLine: 1\rColumn: 1\rChar position: 1"));
    // A selection replaces the character position with a block of its own. Its "Lines" entry is
    // dropped when the selection stays within one line, which the next check covers.
    EXPECT_EQ(zelvo::CursorHintText(Status(1, 2, -1, "", 3, 20, true), QString(), texts),
              QStringLiteral("\r\r\rLine: 2\rColumn: 2\r\rSelection\rLines: 3\rChars: 20"));
    EXPECT_TRUE(zelvo::CursorHintText(Status(0, 1, -1, "", 1, 4, true), QString(), texts)
                    .endsWith(QStringLiteral("\r\rSelection\rChars: 4")));
}

// The key is the code point in upper case hex, padded to at least four digits. The file is written
// after the first lookups in the same folder, so its absence must not be remembered. Once it
// exists it decides alone: U+0042 is missing from it and gives an empty name, with no return to
// ICU.
TEST(StatusPanelsText, CharacterNamesFromTheDataFileElseFromIcu)
{
    EXPECT_EQ(zelvo::UnicodeKey(0x41), QStringLiteral("0041"));
    EXPECT_EQ(zelvo::UnicodeKey(0xfeff), QStringLiteral("FEFF"));
    EXPECT_EQ(zelvo::UnicodeKey(0x1f600), QStringLiteral("1F600"));
    TempDir dir;
    const std::u16string folder = Q(dir.Path().string()).toStdU16String();
    EXPECT_EQ(zelvo::UnicodeDescription(folder, 0x41), QStringLiteral("LATIN CAPITAL LETTER A"));
    EXPECT_FALSE(zelvo::UnicodeDescription(folder, 0x0D).isEmpty()); // a control: its alias or its kind
    EXPECT_EQ(zelvo::UnicodeDescription(folder, 0x1F600), QStringLiteral("GRINNING FACE"));
    dir.Write("Data/UnicodeData.ini", "[Descriptions]\n0041=Capital A\n1F600=Smile\n");
    EXPECT_EQ(zelvo::UnicodeDescription(folder, 0x41), QStringLiteral("Capital A"));
    EXPECT_EQ(zelvo::UnicodeDescription(folder, 0x1F600), QStringLiteral("Smile"));
    EXPECT_EQ(zelvo::UnicodeDescription(folder, 0x42), QString()); // the file holds no name for it
}

// The names the build writes from the system's character database reach a new settings
// folder, and the caret panel's hint names the character from that file.
TEST(StatusPanelsText, TheShippedCharacterNamesNameTheCaretsCharacter)
{
    TempDir dir;
    std::string error;
    const std::u16string folder = Q(dir.Path().string()).toStdU16String();
    // The checks below read what this call puts into the folder, so a failure ends the test here
    // and prints the error text.
    ASSERT_TRUE(zelvo::ProvideDataFiles(folder, zelvo::FileNameFromNative(ZELVO_BUILT_DATA), &error))
        << error;
    const std::u16string file = folder + u"/Data/UnicodeData.ini";
    struct Case {
        std::u16string key;
        QString name;
    } const cases[] = {
        {u"00E9", QStringLiteral("LATIN SMALL LETTER E WITH ACUTE")},
        {u"1F600", QStringLiteral("GRINNING FACE")},
        {u"000A", QStringLiteral("LINE FEED (LF)")}, // a control character: its old name
        {u"0041", QStringLiteral("LATIN CAPITAL LETTER A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto stored = zelvo::ProfileReadString(file, u"Descriptions", c.key);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(QString::fromStdU16String(*stored), c.name);
    }
    // A range the database gives by its ends only has no entries of its own.
    EXPECT_FALSE(zelvo::ProfileReadString(file, u"Descriptions", u"4E00").has_value());

    // The bytes are the UTF-8 forms of U+00E9 and U+1F600, two of the keys checked above. The form
    // is built on the same folder, after the data file is in place.
    dir.Write("e.txt", "\xC3\xA9\xF0\x9F\x98\x80");
    TMainForm form(folder);
    form.resize(900, 500);
    form.show();
    ASSERT_TRUE(form.OpenFile(Q(dir.File("e.txt"))));
    QCoreApplication::processEvents();
    zelvo::test::ProbedMemo memo = form.MemoHost()->Memo();
    const QWidget* panel = form.Status().StatusPanel(zelvo::spCursor);
    // The hint is asked for by an x position within the status bar, so the middle of the caret
    // panel stands in for the mouse pointer.
    const int x = panel->x() + panel->width() / 2;
    memo->SetTextCursor(0, 0, true);
    EXPECT_TRUE(
        form.Status().StatusBarHint(x).startsWith(QStringLiteral("LATIN SMALL LETTER E WITH ACUTE\r")));
    // The first character takes one UTF-16 unit, so index 1 is the start of the surrogate pair.
    // The hint must join both halves to find the key 1F600; half a pair would have no such name.
    memo->SetTextCursor(1, 0, true);
    EXPECT_TRUE(form.Status().StatusBarHint(x).startsWith(QStringLiteral("GRINNING FACE\r")));
}

// Gives each test a shown main form and a temporary folder. Tests open a document with Open, act
// on the returned editor or on the status controller, and read the result through Panel or
// CaretPanel. Events have to be processed between an action and a check wherever the form reacts
// later than the call.
class MainFormStatus : public ::testing::Test {
protected:
    // The window is shown and its events are handled before a test starts, because ClickX relies
    // on panels that already have their place and width.
    MainFormStatus()
    {
        form.resize(900, 500);
        form.show();
        QCoreApplication::processEvents();
    }
    // Writes the file, opens it and returns the editor that is then current, so a second call
    // returns the second document's editor. The check is an EXPECT because a gtest ASSERT cannot
    // be used in a function that returns a value.
    zelvo::test::ProbedMemo Open(const char* name, const char* text)
    {
        dir.Write(name, text);
        EXPECT_TRUE(form.OpenFile(Q(dir.File(name))));
        QCoreApplication::processEvents();
        return form.MemoHost()->Memo();
    }
    QString Panel(int index) { return form.Status().StatusPanel(index)->text(); }
    // The caret's panel once the events of the moment are handled: it follows the caret after
    // the editor's repaint.
    QString CaretPanel()
    {
        QCoreApplication::processEvents();
        return Panel(zelvo::spCursor);
    }
    // The x is worked out anew on each call, since a change of one panel's text can move the
    // panels beside it. A value kept from before a click may point at a neighbour.
    int ClickX(int index)
    {
        const QWidget* panel = form.Status().StatusPanel(index);
        return panel->x() + panel->width() / 2;
    }

    // Members are destroyed in reverse order, so with the folder declared first the form is gone
    // before the folder with its open files is removed.
    TempDir dir;
    TMainForm form;
};

TEST_F(MainFormStatus, PanelsFollowTheCaretModesAndDocument)
{
    // Switched off so that the first cases show the caret part without a selection count; it is
    // switched on again below for the selection itself.
    form.SettingsStore().WriteBool(u"Customize", u"DisplaySelectionInStatus", false);
    std::string text;
    for (int i = 0; i < 11; ++i)
        text += "line\r\n";
    text += "\tAbc\r\nend";
    zelvo::test::ProbedMemo memo = Open("a.txt", text.c_str());
    struct Case {
        int x, y;
        QString panel;
    } const cases[] = {
        {2, 11,
         QStringLiteral("Ln 12, Col %1 b ($62=98)").arg(memo->TabSize() + 2)}, // the tab counts its width
        {1, 11, QStringLiteral("Ln 12, Col %1 A ($41=65)").arg(memo->TabSize() + 1)},
        {4, 0, QStringLiteral("Ln 1, Col 5 \u00B6 (CRLF)")},
        {3, 12, QStringLiteral("Ln 13, Col 4")}, // the end of the text: no character part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel.toStdString());
        memo->SetTextCursor(c.x, c.y, true);
        EXPECT_EQ(CaretPanel(), c.panel);
    }
    form.SettingsStore().WriteBool(u"Customize", u"DisplaySelectionInStatus", true);
    // Selects from the start of the text to index 2 of the second line. That is "line", the two
    // characters of the break and "li", 4 + 2 + 2 = 8 over 2 lines. The caret ends up before the
    // n.
    memo->Search().SetSelection2(0, 0, 2, 1, false, false);
    EXPECT_EQ(CaretPanel(), QStringLiteral("Ln 2, Col 3 (8 | 2) n ($6E=110)"));

    EXPECT_EQ(Panel(zelvo::spInsertMode), QStringLiteral("Insert"));
    EXPECT_EQ(Panel(zelvo::spSelectionMode), QStringLiteral("Row"));
    EXPECT_EQ(Panel(zelvo::spModified), QString());
    EXPECT_FALSE(Panel(zelvo::spEncoding).isEmpty());
    EXPECT_TRUE(Panel(zelvo::spSyntax).endsWith(QStringLiteral("(Windows)")));
    EXPECT_EQ(form.Status().GetStatusSyntaxName() + QStringLiteral("(Windows)"), Panel(zelvo::spSyntax));

    memo->Settings().Options().FAllowMultiEditMode = true;
    memo->SetMultiEditMode(true);
    memo->AddMultiCursorPos(1, 0, 1, 0, 1, 0);
    memo->AddMultiCursorPos(1, 1, 1, 1, 1, 1);
    memo->AddMultiCursorPos(1, 2, 1, 2, 1, 2);
    // The mode is set on the editor directly, so the test has the panel refreshed itself before
    // reading it. The number in brackets is the count of carets added above.
    form.Status().UpdateStatusEditMode();
    EXPECT_EQ(Panel(zelvo::spSelectionMode), QStringLiteral("Row (3)"));
    EXPECT_EQ(form.Status().StatusPanel(zelvo::spSelectionMode)->FillColor(), QColor(80, 20, 120));
    EXPECT_EQ(form.Status().StatusPanel(zelvo::spSelectionMode)->TextColor(), QColor(Qt::white));
    // The colours above are only stored values; this draws the panel and looks at a pixel near its
    // top right corner, in the margin away from the text, to prove that the fill is really
    // painted.
    const QImage drawn = form.Status().StatusPanel(zelvo::spSelectionMode)->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, 1), QColor(80, 20, 120));

    memo->SetMultiEditMode(false);
    memo->SetColumnMode(true);
    form.Status().UpdateStatusEditMode();
    EXPECT_EQ(Panel(zelvo::spSelectionMode), QStringLiteral("Column"));
    EXPECT_EQ(form.Status().StatusPanel(zelvo::spSelectionMode)->FillColor(), QColor(30, 120, 40));
    memo->SetColumnMode(false);

    // The arguments are modified and read-only. When both are true, read-only wins and the
    // modified text is not shown.
    form.Status().UpdateStatusModified(true, false);
    EXPECT_EQ(Panel(zelvo::spModified), QStringLiteral("Modified"));
    form.Status().UpdateStatusModified(true, true);
    EXPECT_EQ(Panel(zelvo::spModified), QStringLiteral("Read only"));
}

TEST_F(MainFormStatus, WidthsFollowTheTextsAndTheDpi)
{
    Open("a.txt", "abc\n");
    form.FormAfterMonitorDpiChanged(96, 144);
    // Makes the window wide enough that free room is left over for the syntax panel, which is the
    // case the sum below describes.
    form.resize(2000, 500);
    QCoreApplication::processEvents();
    const int width = form.frameGeometry().width();
    int others = 0;
    // Starts at 2 to pass over the spacer and the syntax panel, which do not follow the rule of
    // text plus margin. The 75 is the margin at 144 DPI. The syntax panel gets what remains of the
    // outer frame's width after one margin and the other panels, and the spacer has a fixed width
    // of 2.
    for (int i = 2; i < zelvo::spCount; ++i) {
        const zelvo::StatusPanel* panel = form.Status().StatusPanel(i);
        EXPECT_EQ(panel->PanelWidth(), panel->TextWidth() + 75) << i;
        others += panel->PanelWidth();
    }
    EXPECT_EQ(form.Status().StatusPanel(zelvo::spSyntax)->PanelWidth(), width - 75 - others);
    EXPECT_EQ(form.Status().StatusPanel(zelvo::spSpacer)->PanelWidth(), 2);
    // A DPI change also scales the application's font, which is shared by the whole process, so
    // the step is taken back for the tests that follow.
    form.FormAfterMonitorDpiChanged(144, 96);
}

TEST_F(MainFormStatus, ClicksToggleInsertAndColumnModeOnlyOnTheirPanels)
{
    zelvo::test::ProbedMemo memo = Open("a.txt", "abc\n");
    const QString before = Panel(zelvo::spCursor);
    // Clicks on these panels must leave both modes alone and must not move the caret, which the
    // unchanged caret text shows.
    for (int panel : {zelvo::spCursor, zelvo::spEncoding, zelvo::spSyntax, zelvo::spModified}) {
        SCOPED_TRACE(panel);
        form.Status().StatusBarClick(ClickX(panel));
        EXPECT_FALSE(memo->Overwrite());
        EXPECT_FALSE(memo->Search().ColumnMode());
        EXPECT_EQ(Panel(zelvo::spCursor), before);
    }
    // Right of the bar's width - 20, on the last panel: nothing.
    form.Status().StatusBarClick(form.statusBar()->width() - 5);
    EXPECT_FALSE(memo->Overwrite());

    form.Status().StatusBarClick(ClickX(zelvo::spInsertMode));
    EXPECT_TRUE(memo->Overwrite());
    EXPECT_EQ(Panel(zelvo::spInsertMode), QStringLiteral("Overwrite"));
    EXPECT_EQ(form.Status().StatusPanel(zelvo::spInsertMode)->FillColor(), QColor(30, 70, 120));
    // ClickX is called again and not reused, because the panel's text has just changed from
    // "Insert" to "Overwrite" and its width with it.
    form.Status().StatusBarClick(ClickX(zelvo::spInsertMode));
    EXPECT_FALSE(memo->Overwrite());
    EXPECT_EQ(Panel(zelvo::spInsertMode), QStringLiteral("Insert"));

    form.Status().StatusBarClick(ClickX(zelvo::spSelectionMode));
    EXPECT_TRUE(memo->Search().ColumnMode());
    EXPECT_EQ(Panel(zelvo::spSelectionMode), QStringLiteral("Column"));
    form.Status().StatusBarClick(ClickX(zelvo::spSelectionMode));
    EXPECT_FALSE(memo->Search().ColumnMode());
}

// A binary is patched in place: in the hex view the insert panel and Insert switch to
// overwrite, typing then keeps the size, and the mode stays across the switch both ways.
TEST_F(MainFormStatus, TheHexViewTypesOverInOverwriteMode)
{
    // Sixteen characters, so the size of 16 checked below shows at once whether typing replaced
    // bytes or added some.
    zelvo::test::ProbedMemo memo = Open("b.txt", "0123456789abcdef");
    form.Status().StatusBarClick(ClickX(zelvo::spInsertMode));
    ASSERT_TRUE(memo->Overwrite());
    // Triggering a disabled QAction does nothing, so the actions' enabled state is brought up to
    // date before each trigger in this test.
    form.UpdateActions();
    form.Action(QStringLiteral("ToggleHexViewAction"))->trigger();
    ASSERT_TRUE(memo->HexView());
    EXPECT_TRUE(memo->Overwrite()) << "kept across the switch";
    EXPECT_EQ(Panel(zelvo::spInsertMode), QStringLiteral("Overwrite"));
    memo->HexViewObject().HexGotoAddress(0, false);
    // Two hex digits make one byte, so the eight keys write DE AD BE EF over "0123" and leave the
    // "4" after them untouched. Inserting would have raised the count from 16 to 20.
    for (char16_t c : std::u16string(u"deadbeef"))
        memo->HexViewObject().HexKeyPress(c);
    EXPECT_EQ(memo->Search().Lines()->TotalHexCount(), 16);
    // The literal is split because a hex escape takes as many hex digits as follow: written in one
    // piece, \xEF4 would be read as a single character.
    EXPECT_EQ(memo->Search().Lines()->Get(0).substr(0, 5), std::u16string(u"\xDE\xAD\xBE\xEF"
                                                                          u"4"));
    // The panel switches the mode in the hex view too.
    form.Status().StatusBarClick(ClickX(zelvo::spInsertMode));
    EXPECT_FALSE(memo->Overwrite());
    EXPECT_EQ(Panel(zelvo::spInsertMode), QStringLiteral("Insert"));
    form.UpdateActions();
    EXPECT_TRUE(form.Action(QStringLiteral("InsertModeAction"))->isEnabled());
    form.Action(QStringLiteral("InsertModeAction"))->trigger();
    EXPECT_TRUE(memo->Overwrite());
    form.UpdateActions();
    form.Action(QStringLiteral("ToggleHexViewAction"))->trigger();
    ASSERT_FALSE(memo->HexView());
    EXPECT_TRUE(memo->Overwrite());
    EXPECT_EQ(Panel(zelvo::spInsertMode), QStringLiteral("Overwrite"));
}

TEST_F(MainFormStatus, HintNamesTheCharacterOnlyOverTheCaretPanel)
{
    zelvo::test::ProbedMemo memo = Open("a.txt", "Ab\r\ncd");
    memo->SetTextCursor(0, 0, true);
    EXPECT_EQ(form.Status().StatusBarHint(ClickX(zelvo::spEncoding)), QString());
    EXPECT_TRUE(form.Status()
                    .StatusBarHint(ClickX(zelvo::spCursor))
                    .startsWith(QStringLiteral("LATIN CAPITAL LETTER A\rA ($41=65)\r\rLine: 1\rColumn: 1")));
    // Index 2 is the end of "Ab", where the caret stands on the line break. A CRLF has no name of
    // its own, so the hint joins the names of its two characters with " + ". The expected names
    // come from the same lookup, as they depend on the source in use.
    memo->SetTextCursor(2, 0, true);
    EXPECT_TRUE(form.Status()
                    .StatusBarHint(ClickX(zelvo::spCursor))
                    .startsWith(form.Status().GetUnicodeDescription(QStringLiteral("000D")) +
                                QStringLiteral(" + ") +
                                form.Status().GetUnicodeDescription(QStringLiteral("000A")) +
                                QStringLiteral("\r\u00B6 (CRLF)")));
    dir.Write("Data/UnicodeData.ini", "[Descriptions]\n000D=cr\n000A=lf\n");
    // A second form, built on the folder that now holds a data file. It takes its names from
    // there, and a character the file lacks gets an empty name, not the one that the first form
    // shows.
    TMainForm withData(Q(dir.Path().string()).toStdU16String());
    EXPECT_EQ(withData.Status().GetUnicodeDescription(QStringLiteral("000D")), QStringLiteral("cr"));
    EXPECT_EQ(withData.Status().GetUnicodeDescription(QStringLiteral("0041")), QString());
}

// The hint's offset is the caret's place in the file: a break counts as the characters it
// is stored as.
TEST_F(MainFormStatus, HintCountsEachLineBreakAsTheFileStoresIt)
{
    // The caret stands before the f, with two full lines ahead of it. With one-character breaks
    // that is 3 + 3 + 1 = 7 characters, shown as position 8; with CRLF it is 4 + 4 + 1 = 9, shown
    // as 10.
    struct Case {
        const char* text;
        const char* offset;
    } cases[] = {{"ab\ncd\nef", "Char position: 8"},
                 {"ab\r\ncd\r\nef", "Char position: 10"},
                 {"ab\rcd\ref", "Char position: 8"}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case a file of its own, so that a document still open from an
        // earlier case is not met again.
        zelvo::test::ProbedMemo memo = Open(("a" + std::to_string(n++) + ".txt").c_str(), c.text);
        memo->SetTextCursor(1, 2, true);
        EXPECT_TRUE(
            form.Status().StatusBarHint(ClickX(zelvo::spCursor)).endsWith(QString::fromLatin1(c.offset)))
            << c.text;
    }
}

// The Delete key and undo change the character under a caret that does not move: the
// panel names the character that stands there now.
TEST_F(MainFormStatus, CaretPanelFollowsAnEditThatLeavesTheCaretInPlace)
{
    zelvo::test::ProbedMemo memo = Open("d.txt", "abc");
    memo->SetTextCursor(1, 0, true);
    EXPECT_EQ(CaretPanel(), QStringLiteral("Ln 1, Col 2 (0) b ($62=98)"));
    QTest::keyClick(form.MemoHost(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    // Confirms first that the key reached the editor. Without this, a wrong panel text below could
    // mean either a lost key or a panel that did not follow.
    ASSERT_EQ(memo->Search().Lines()->Get(0), u"ac");
    EXPECT_EQ(CaretPanel(), QStringLiteral("Ln 1, Col 2 (0) c ($63=99)"));
    QTest::keyClick(form.MemoHost(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(memo->Search().Lines()->Get(0), u"abc");
    EXPECT_EQ(CaretPanel(), QStringLiteral("Ln 1, Col 2 (0) b ($62=98)"));
}

TEST_F(MainFormStatus, FindTogglesComeBackAfterABinaryHexView)
{
    // The binary is opened first and so becomes page 0, with the text file as page 1; the page
    // switches below depend on that order. The modes seen are 1 for a binary in hex, 0 for plain
    // text and 2 for a text file in hex.
    zelvo::test::ProbedMemo binary = Open("b.bin", "ab");
    binary->SetBinaryMode(true);
    binary->SetHexView(true);
    Open("t.txt", "text\n");
    const QStringList toggles = {"cbCase", "cbWholeWord", "cbRegEx", "cbSkipTags"};
    // Collects the names of the toggles that can be used, in the order of the list, so the result
    // can be compared with it directly. Qt sets WA_Disabled on a widget also when its parent is
    // disabled, so a bar switched off as a whole counts too.
    auto enabled = [&] {
        QStringList on;
        for (const QString& name : toggles)
            if (!form.Searching().SearchBars()->Toggle(name)->testAttribute(Qt::WA_Disabled))
                on << name;
        return on;
    };
    form.PageControl()->setCurrentIndex(0);
    EXPECT_EQ(form.HexViewMode(), 1);
    EXPECT_EQ(enabled(), QStringList());
    form.PageControl()->setCurrentIndex(1);
    EXPECT_EQ(form.HexViewMode(), 0);
    EXPECT_EQ(enabled(), toggles) << enabled().join(QLatin1Char(',')).toStdString();
    // A text file in hex: the toggles stay.
    zelvo::test::EditorProbe(*form.MemoHost()->Memo()).SetHexView(true);
    // The hex view was set on the editor directly, so the form is told of the focused editor again
    // to make it work out the mode anew.
    form.MemoFocused(form.MemoHost()->Memo());
    EXPECT_EQ(form.HexViewMode(), 2);
    EXPECT_EQ(enabled(), toggles);
    // The expression toggle's own rule still holds once they are back.
    form.SetHexViewMode(1);
    // The toggle is checked while the binary mode has the toggles disabled. When mode 0 brings
    // them back, a checked expression toggle must still keep whole word and skip tags off, so two
    // of the four remain.
    form.Searching().SearchBars()->Toggle(QStringLiteral("cbRegEx"))->setChecked(true);
    form.SetHexViewMode(0);
    EXPECT_EQ(enabled(), (QStringList{"cbCase", "cbRegEx"}));
}

TEST_F(MainFormStatus, ADpiChangeRescalesFontsTabsEditorsAndImages)
{
    Open("a.txt", "abc\n");
    // The font belongs to the application and not to the form, so it is saved here and put back at
    // the end. Nine points make the rounding visible: 9 * 144 / 96 = 13.5, which becomes 14.
    const QFont saved = QApplication::font();
    QFont nine = saved;
    nine.setPointSize(9);
    QApplication::setFont(nine);
    // Measured before the change, because the size hint follows the font and would be larger
    // afterwards.
    const int tabHeight = form.TabBar()->sizeHint().height();
    form.FormAfterMonitorDpiChanged(96, 144);
    EXPECT_EQ(QApplication::font().pointSize(), 14);
    EXPECT_EQ(form.menuBar()->font().pointSize(), 14);
    EXPECT_EQ(form.TabBar()->font().pointSize(), 14);
    EXPECT_EQ(form.TabBar()->minimumHeight(), zelvo::ScaleToDpi(tabHeight, 144, 96));
    EXPECT_EQ(form.ToolbarImageSize(), 24);
    EXPECT_EQ(form.Toolbar()->iconSize(), QSize(24, 24));
    // From 144 to 192 DPI the images stay at 24, as both values fall in the same step; going back
    // to 96 brings 16 again.
    form.FormAfterMonitorDpiChanged(144, 192);
    EXPECT_EQ(form.ToolbarImageSize(), 24);
    form.FormAfterMonitorDpiChanged(192, 96);
    EXPECT_EQ(form.ToolbarImageSize(), 16);
    QApplication::setFont(saved);
}

TEST_F(MainFormStatus, ResizingPausesTheEditorsUntilTheSizeStandsStill)
{
    zelvo::test::ProbedMemo memo = Open("a.txt", "abc\n");
    ASSERT_TRUE(memo->MemoActive());
    // No events are processed between the resize and the checks, so the timer that ends the pause
    // cannot run in between. The end is then called directly, which spares the test a wait.
    form.resize(700, 400);
    EXPECT_TRUE(form.SizeMoveActive());
    EXPECT_FALSE(memo->MemoActive());
    form.WMExitSizeMove(); // what the timer does once the size stood still
    EXPECT_FALSE(form.SizeMoveActive());
    EXPECT_TRUE(memo->MemoActive());
}

TEST_F(MainFormStatus, TrayRoundTrip)
{
    form.SettingsStore().WriteBool(u"Customize", u"MinimizeToTray", true);
    // Replaces the system's own answer on whether there is a notification area, 1 for yes and 0
    // for no, so the result does not depend on the desktop the test runs on.
    form.SetTrayAvailableForTest(1);
    form.MinimizeMainWindow();
    EXPECT_FALSE(form.isVisible());
    ASSERT_NE(form.TrayIcon(), nullptr);
    EXPECT_TRUE(form.TrayIcon()->isVisible());
    // Opening a document while the window is hidden has to bring it back and remove the icon.
    Open("a.txt", "abc\n");
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TrayIcon()->isVisible());

    // Without a notification area, or without the setting: a plain minimise.
    for (const auto& [tray, setting] : {std::pair{0, true}, std::pair{1, false}}) {
        form.SetTrayAvailableForTest(tray);
        form.SettingsStore().WriteBool(u"Customize", u"MinimizeToTray", setting);
        form.MinimizeMainWindow();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.isMinimized() || form.windowState().testFlag(Qt::WindowMinimized));
        EXPECT_FALSE(form.TrayIcon()->isVisible());
        // Puts the window back to normal, so the next case and the close below do not start from a
        // minimised one.
        form.showNormal();
    }
    // The last document closed with the minimise setting: to the tray.
    form.SetTrayAvailableForTest(1);
    form.SettingsStore().WriteBool(u"Customize", u"MinimizeToTray", true);
    form.SettingsStore().WriteBool(u"Customize", u"MinimizeNoFiles", true);
    // Only one document was opened in this test, so closing it leaves none and the setting for
    // that case takes effect.
    ASSERT_TRUE(form.Saving().CloseDocument());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.TrayIcon()->isVisible());
}

TEST_F(MainFormStatus, TheWheelReachesWhatIsUnderThePointer)
{
    // The document map is painted inside its editor: the wheel over it scrolls that editor.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line\n";
    zelvo::test::ProbedMemo memo = Open("a.txt", text.c_str());
    memo->Settings().SetShowDocumentMap(true);
    QWidget* host = form.MemoHost();
    // A point 10 pixels inside the right edge at half height, where the map is expected. The event
    // goes to the editor's host, since the map is no widget of its own.
    const QPoint overMap(host->width() - 10, host->height() / 2);
    // An angle of -120 is one notch of a usual wheel, turned towards the user, which scrolls down.
    QWheelEvent down(overMap, host->mapToGlobal(overMap), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host, &down);
    EXPECT_GT(memo->TopLine(), 0);

    // A check box in a scroll area: the area scrolls.
    QScrollArea area;
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    QCheckBox* box = nullptr;
    // Sixty boxes are far taller than the area's 150 pixels, so there is something to scroll.
    for (int i = 0; i < 60; ++i)
        box = new QCheckBox(QStringLiteral("option %1").arg(i), inner), layout->addWidget(box);
    // The layout is filled before this call because a scroll area that does not resize its widget
    // takes the size from it here. The area also takes ownership of the widget, so nothing has to
    // be deleted by hand.
    area.setWidget(inner);
    area.resize(200, 150);
    area.show();
    QCoreApplication::processEvents();
    QCheckBox* first = inner->findChildren<QCheckBox*>().front();
    QWheelEvent wheel(QPointF(5, 5), first->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A check box has no use for the wheel and leaves the event ignored; Qt then passes it on to
    // the parents until the scroll area takes it.
    QApplication::sendEvent(first, &wheel);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
}

// Moves a document to a window of its own, closes that window and then sends a wheel and a key
// event to the main window's editor. If the closed window still took part in event handling, these
// events would reach a destroyed object.
TEST_F(MainFormStatus, AClosedSecondaryWindowSeesNoFurtherEvents)
{
    Open("a.txt", "abc\n");
    Open("b.txt", "abc\n");
    form.TabControl().tabOpenInWindowClick();
    ASSERT_EQ(form.ExtForms().size(), 1u);
    // A QPointer becomes null when its object is destroyed, which makes the deletion itself
    // something the test can check.
    const QPointer<TMainForm> ext = form.ExtForms().front();
    EXPECT_TRUE(ext->close());
    // Closing leaves the deletion to a posted DeferredDelete event. Qt handles such events only
    // under certain conditions of the event loop, so the test sends them out explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(ext.isNull());
    QWidget* host = form.MemoHost();
    QWheelEvent wheel(QPointF(5, 5), host->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host, &wheel);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(host, &key);
    // There is no value to compare at the end: the test passes by getting here without a crash.
    SUCCEED();
}

} // namespace
