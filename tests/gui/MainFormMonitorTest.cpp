// A monitored log in the window: its rules from Data/TailKeywords.ini as painted, the lines
// the file gains, a file that starts again; and the editor events the window answers: the
// Ctrl+wheel zoom, an undo over the entry into hex editing, the quick find options.
#include "app/forms/MainForm.h"
#include "app/forms/SavingController.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/QuickFindBar.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using zelvo::test::ProcessUntil;

// Puts a real main window over a temporary folder and judges it by what comes out: painted pixels,
// editor text, stored settings. The folder is both the window's settings folder and the place of
// the opened files, so each rule test writes Data/TailKeywords.ini there before Monitor opens a
// log and turns monitoring on. Changes made to the log afterwards reach the editor only while
// events run, so those tests wait with ProcessUntil instead of checking at once. The zoom, hex and
// quick find tests use the same window with a plain file and no monitoring.
class MainFormMonitor : public ::testing::Test {
protected:
    MainFormMonitor() : form(dir.Path().u16string()) { form.show(); }

    // The checks are EXPECT because gtest's ASSERT macros return without a value and so cannot
    // stand in a function that returns one. After a failure the helper still goes on and returns
    // the editor of the current document.
    TQXMemo* Monitor(const std::string& name, const std::string& bytes)
    {
        dir.Write(name, bytes);
        EXPECT_TRUE(form.OpenFile(QString::fromStdString(dir.File(name))));
        EXPECT_TRUE(form.Saving().SetMonitorMode(true));
        return form.MemoHost()->Memo();
    }
    // Binary mode keeps each "\n" a single byte on every platform. The stream closes on return, so
    // the bytes are written out before the caller starts waiting for them.
    void Append(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(dir.File(name), std::ios::binary | std::ios::app);
        out << bytes;
    }
    // The colours of one text row as painted: how many pixels of the colour the row has.
    int PixelsOfRow(int row, QRgb colour)
    {
        zelvo::QtMemoHost* host = form.MemoHost();
        // RGB32 gives every pixel full alpha, as qRgb does, so the comparison below is a plain
        // equality. Only exact matches count: blended pixels at the edges of letters are missed,
        // which is why the tests expect far fewer text pixels than background pixels.
        const QImage image = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TRect r = zelvo::test::EditorProbe(*host->Memo()).CharRect(0, row);
        int count = 0;
        // The rows' edges are left out: a neighbour's background may reach a pixel in.
        for (int y = r.Top + 2; y < r.Top + r.Height() - 2 && y < image.height(); ++y)
            for (int x = r.Left; x < image.width() / 2; ++x)
                count += image.pixel(x, y) == colour;
        return count;
    }
    // Sends one wheel event however many notches are asked for: an angle delta of 120 is one
    // notch, so 3 would arrive as a single event of 360. Tests that need several events call this
    // several times. sendEvent returns after the handling, so the zoom can be read straight away.
    void Wheel(int notches, Qt::KeyboardModifiers keys)
    {
        zelvo::QtMemoHost* host = form.MemoHost();
        form.activateWindow();
        host->setFocus();
        EXPECT_TRUE(ProcessUntil([&] { return host->hasFocus(); }));
        const QPointF p(20, 20);
        QWheelEvent e(p, host->mapToGlobal(p), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host, &e);
    }
    int Zoom() { return form.SettingsStore().ReadInteger(u"EditorMisc", u"EditorFontIncrease", 0); }

    // The folder is declared before the window because members are built in this order and
    // destroyed in reverse: its path must exist when the window is made, and the window must be
    // gone before the folder is.
    zelvo::test::TempDir dir;
    TMainForm form;
};

// The later matching rule wins the text colour; a transparent one keeps the earlier one's
// background. A rule without keys is white on navy.
TEST_F(MainFormMonitor, TheRulesOfTheKeywordFileColourTheLines)
{
    // The colour numbers hold red in the low byte, so 255 is pure red. "Error: disk full" matches
    // both [error], ignoring case, and [disk]: it gets black text from the second and keeps the
    // red background of the first.
    dir.Write("Data/TailKeywords.ini", "[error]\nColorBk=255\n[disk]\nTransparent=1\nColorText=0\n[plain]\n");
    zelvo::test::ProbedMemo memo = Monitor("app.log", "Error: disk full\nplain line\nother\n");
    ASSERT_EQ(memo->Search().DocumentState().MonitorLogFileOptions.size(), 3u);
    EXPECT_EQ(memo->Search().DocumentState().MonitorLogFileOptions[0].Keyword, u"error");
    EXPECT_TRUE(memo->Search().DocumentState().MonitorLogFileOptions[0].Option.IgnoreCase);

    const QRgb red = qRgb(255, 0, 0), black = qRgb(0, 0, 0), navy = qRgb(0, 0, 128),
               white = qRgb(255, 255, 255);
    EXPECT_GT(PixelsOfRow(0, red), 100) << "the first rule's background";
    EXPECT_GT(PixelsOfRow(0, black), 10) << "the second rule's text";
    EXPECT_GT(PixelsOfRow(1, navy), 100);
    EXPECT_GT(PixelsOfRow(1, white), 10);
    EXPECT_EQ(PixelsOfRow(2, red) + PixelsOfRow(2, navy), 0) << "no rule, no colour";
}

// The section name is the pattern. The "!" at the end of the line keeps $ from matching after the
// run of word characters, so a backtracking matcher would try every way of splitting that run
// between the nested repeats. The second rule must still paint the line: 65280 is 0x00FF00, pure
// green.
TEST_F(MainFormMonitor, AHopelessPatternIsReportedAndSkippedWhileTheOthersColour)
{
    dir.Write("Data/TailKeywords.ini", "[(\\w+\\w+)+$]\nRegEx=1\nColorBk=255\n[line]\nColorBk=65280\n");
    zelvo::test::ProbedMemo memo =
        Monitor("app.log", "a linexxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx!\n");
    const QRgb green = qRgb(0, 255, 0);
    EXPECT_GT(PixelsOfRow(0, green), 100);
    EXPECT_NE(form.statusBar()->currentMessage().indexOf(QStringLiteral("skipped")), -1)
        << form.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(memo->MonitorLogFileMode());
}

TEST_F(MainFormMonitor, LinesWrittenToTheFileAppearAtTheEndWithTheCaret)
{
    // The file ends inside a line, so the first appended bytes have to continue "second" and not
    // start a new line.
    zelvo::test::ProbedMemo memo = Monitor("app.log", "first\nsecond");
    ASSERT_EQ(memo->MemoTextLF(), u"first\nsecond");
    Append("app.log", " half\nthird line\n");
    ASSERT_TRUE(ProcessUntil([&] { return memo->MemoTextLF() == u"first\nsecond half\nthird line\n"; }))
        << std::string(memo->MemoTextLF().begin(), memo->MemoTextLF().end());
    // Rows count from 0: the three lines are rows 0 to 2, and the newline at the end leaves an
    // empty row 3 for the caret.
    EXPECT_EQ(memo->CurY(), 3) << "the caret follows to the end";
    EXPECT_TRUE(memo->ReadOnly());
    // Lines taken in from the file are not edits: they neither mark the document as changed nor
    // leave an undo step.
    EXPECT_FALSE(memo->Modified());
    EXPECT_FALSE(memo->CanUndo());

    // A log started again (emptied and rewritten) is read again whole.
    dir.Write("app.log", "new\n");
    ASSERT_TRUE(ProcessUntil([&] { return memo->MemoTextLF() == u"new\n"; }));
    // Appended only once the restart has been seen, so this shows that following goes on from the
    // new, shorter length.
    Append("app.log", "more\n");
    ASSERT_TRUE(ProcessUntil([&] { return memo->MemoTextLF() == u"new\nmore\n"; }));
    EXPECT_TRUE(memo->MonitorLogFileMode());
}

TEST_F(MainFormMonitor, CtrlWheelZoomsOneStepPerEventWhenAllowed)
{
    dir.Write("a.txt", "a");
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("a.txt"))));
    for (int i = 0; i < 3; ++i)
        Wheel(1, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 3);
    // The step is checked in both places: the stored setting and the font increase the editor
    // itself works with.
    EXPECT_EQ(zelvo::test::EditorProbe(*form.MemoHost()->Memo()).FontIncreaseValue(), 3);
    Wheel(-1, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 2);
    Wheel(1, Qt::NoModifier);
    EXPECT_EQ(Zoom(), 2) << "the wheel alone scrolls";
    form.SettingsStore().WriteBool(u"EditorMisc", u"AllowWheelZoom", false);
    Wheel(1, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 2);
}

// Undoing every change of a document edited in hex view leaves the hex view with the step
// that entered it.
TEST_F(MainFormMonitor, UndoPastTheEntryIntoHexEditingLeavesTheHexView)
{
    form.SettingsStore().WriteBool(u"EditorMisc", u"HexViewReopen", false);
    dir.Write("a.txt", "abc");
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("a.txt"))));
    zelvo::test::ProbedMemo memo = form.MemoHost()->Memo();
    memo->SetTextCursor(3, 0, true);
    // This makes an ordinary edit, "abcd", before the hex view is entered, so the undo loop below
    // has to pass the entry step and go on to the text change.
    memo->InsertChar(u'd');
    ASSERT_TRUE(memo->Modified());
    // QAction::trigger does nothing on a disabled action, so the action states are refreshed
    // before it is used.
    form.UpdateActions();
    QAction* hex = form.Action(QStringLiteral("ToggleHexViewAction"));
    hex->trigger();
    ASSERT_TRUE(memo->HexView());
    while (memo->CanUndo())
        memo->Undo();
    // Lets queued events run before the view and the action's check mark are compared.
    QCoreApplication::processEvents();
    EXPECT_FALSE(memo->HexView());
    EXPECT_FALSE(hex->isChecked());
    EXPECT_EQ(memo->MemoTextLF(), u"abc");
}

TEST_F(MainFormMonitor, TheQuickFindOptionsAreKeptInTheSettings)
{
    dir.Write("a.txt", "needle");
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("a.txt"))));
    form.UpdateActions();
    form.Action(QStringLiteral("QuickFindAction"))->trigger();
    auto* bar =
        dynamic_cast<zelvo::QuickFindBar*>(zelvo::test::EditorProbe(*form.MemoHost()->Memo()).FindForm());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->MenuItem(QStringLiteral("mHighlight"))->isChecked());
    for (const char* name : {"mStartFromCursor", "mSkipTags"})
        EXPECT_FALSE(bar->MenuItem(QString::fromLatin1(name))->isChecked()) << name;
    for (const char* name : {"mCase", "mWord"})
        EXPECT_FALSE(bar->Button(QString::fromLatin1(name))->isChecked()) << name;

    bar->Button(QStringLiteral("mCase"))->click();
    bar->MenuItem(QStringLiteral("mHighlight"))->trigger();
    TMemIniFileW& settings = form.SettingsStore();
    // Each default passed here is the opposite of the expected value, so a key that was never
    // written fails the check.
    EXPECT_TRUE(settings.ReadBool(u"Search", u"IncrementCase", false));
    EXPECT_FALSE(settings.ReadBool(u"Search", u"IncrementHighlightAll", true));
}

} // namespace
