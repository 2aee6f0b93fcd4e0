// The Qt host widget of the editor control: it shows the control, forwards input and
// focus as the control's messages, and gives it working timers and scroll bars.
#include "platform/qt/QtMemoHost.h"
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXMemoColors.h"

#include "PaintCounter.h"
#include "ProcessUntil.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QTabWidget>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>

#include <atomic>
#include <string>
#include <vector>

namespace {

using zelvo::QtMemoHost;

using zelvo::test::PaintCounter;
using zelvo::test::ProcessUntil;

// Drives the Qt host widget with synthetic Qt events and checks what the editor control inside it
// saw or did. Each test builds a host, directly or through the main window, takes the control from
// Memo(), and compares the control's state with the Qt side: its palette, pixels or QScrollBar
// children. The control lives no longer than its host, so references to it hold only while the
// host does. Events passed to sendEvent are handled before the call returns; timers, posted
// repaints and work handed over by the background thread need the event loop to run first.
TEST(QtMemoHost, MainWindowShowsAnEmptyDocumentPaintedByTheControl)
{
    TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    form.NewFileMenuItemClick();
    QCoreApplication::processEvents();
    QtMemoHost* host = form.MemoHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(form.HostAt(form.PageControl()->currentIndex()), host);
    ASSERT_NE(host->Memo(), nullptr);
    // An empty document still holds one line, so the count is 1 and not 0.
    EXPECT_EQ(host->Memo()->Lines()->Count(), 1);
    // A platform may refuse the window focus. The check then asks only that the background thread
    // is halted, so it holds with or without focus.
    EXPECT_TRUE(host->Memo()->ThreadState().FHaltBkThread || host->hasFocus());

    const QImage image = host->grab().toImage();
    ASSERT_GT(image.width(), 100);
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 255, 255)); // text area
    // clWindow names a system colour; it has to be resolved to RGB before its components can be
    // compared with a pixel.
    const TColor face = ColorToRGB(clWindow);
    // The gutter takes the theme's colour, which is the window's without a theme of its own.
    EXPECT_EQ(image.pixelColor(0, image.height() / 2),
              QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
}

TEST(QtMemoHost, ForwardsKeysMouseAndFocusAsMessages)
{
    // The events go straight to the host, so the test does not depend on the window system
    // delivering input.
    QtMemoHost host(u"");
    host.resize(300, 200);
    host.show();
    TQXMemo& memo = *host.Memo();
    std::vector<std::string> seen;
    memo.Events().OnKeyDown = [&](TObject* Sender, std::uint16_t& Key, TShiftState) {
        EXPECT_EQ(Sender, &memo);
        seen.push_back("down " + std::to_string(Key));
    };
    memo.Events().OnKeyPress = [&](TObject*, char16_t& Key) {
        seen.push_back("press " + std::to_string(Key));
    };
    memo.Events().OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        seen.push_back("mouse " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };

    // The arrow carries no text, so it yields a key-down alone (37). The letter yields a key-down
    // with its virtual key 65 and then a key-press with the character 97.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &left);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&host, &a);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 25), host.mapToGlobal(QPointF(40, 25)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &press);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 37", "down 65", "press 97", "mouse 1 40,25"}));

    // Gaining focus lets the background thread run and shows the caret. Losing it halts the thread
    // again and destroys the caret rather than hiding it, hence Exists() below instead of
    // Visible().
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&host, &in);
    EXPECT_FALSE(memo.ThreadState().FHaltBkThread);
    EXPECT_TRUE(host.GetCaret().Visible());
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&host, &out);
    EXPECT_TRUE(memo.ThreadState().FHaltBkThread);
    EXPECT_FALSE(host.GetCaret().Exists());
}

TEST(QtMemoHost, SelectionTakesThePalettesHighlightWhereItReadsWell)
{
    QtMemoHost host(u"");
    // Held by reference, so the checks after each setPalette read the colours as they are then.
    const MemoViewState& view = host.Memo()->ViewState();
    EXPECT_FALSE(view.FTransparentSelection) << "the text takes the selection's own colour";
    EXPECT_GE(ContrastRatio(view.FSelColor, view.FSelBkColor), kReadableContrast);

    // Black on yellow is a strong contrast, so the palette's pair is taken over unchanged.
    QPalette readable = host.palette();
    readable.setColor(QPalette::Active, QPalette::Highlight, QColor(255, 255, 0));
    readable.setColor(QPalette::Active, QPalette::HighlightedText, QColor(0, 0, 0));
    host.setPalette(readable);
    EXPECT_EQ(view.FSelBkColor, RGBColor(255, 255, 0));
    EXPECT_EQ(view.FSelColor, clBlack);

    // Too faint a pair is replaced as a whole by white on navy, so that text and background are
    // known to go together.
    QPalette pale = host.palette();
    pale.setColor(QPalette::Active, QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    pale.setColor(QPalette::Active, QPalette::HighlightedText, QColor(255, 255, 255));
    host.setPalette(pale);
    EXPECT_EQ(view.FSelBkColor, clNavy) << "white on this blue reads too faintly";
    EXPECT_EQ(view.FSelColor, clWhite);
}

TEST(QtMemoHost, VirtualKeysOfQtKeys)
{
    struct Case {
        int qt;
        int vk;
    };
    // Covers the letter and digit ranges, function keys counted from F1 (F5 is VK_F1 + 4), and Qt
    // keys that share one virtual key: Return with the number pad's Enter, and Backtab, which Qt
    // reports for Shift+Tab, with Tab. An unknown key gives 0.
    for (const Case& c :
         {Case{Qt::Key_Q, 'Q'}, Case{Qt::Key_7, '7'}, Case{Qt::Key_F5, VK_F1 + 4},
          Case{Qt::Key_Return, VK_RETURN}, Case{Qt::Key_Enter, VK_RETURN}, Case{Qt::Key_Backtab, VK_TAB},
          Case{Qt::Key_PageDown, VK_NEXT}, Case{Qt::Key_Delete, VK_DELETE},
          Case{Qt::Key_BracketLeft, VK_OEM_4}, Case{Qt::Key_unknown, 0}})
        EXPECT_EQ(zelvo::VirtualKeyForQtKey(c.qt), c.vk) << c.qt;
}

// The host shown at the size given with the text loaded, as the window shows a document once
// the font is assigned.
TQXMemo& ShowText(QtMemoHost& host, int width, int height, const std::u16string& text)
{
    host.resize(width, height);
    host.show();
    // The host owns the control, so the reference returned must not be used after the host is
    // gone.
    TQXMemo& memo = *host.Memo();
    memo.FontChanged();
    memo.SetMemoText(text);
    memo.SetHasLoaded(true);
    return memo;
}

TEST(QtMemoHost, OneClickInTheTroughScrollsOnePage)
{
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"row\r\n";
    QtMemoHost host(u"");
    TQXMemo& memo = ShowText(host, 300, 200, text);
    // No events are processed in this test, so the bars are brought up to date by a direct call.
    memo.ResizeScrollBars(false, 0);
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : host.findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical)
            bar = b;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    // One bar width up from the bottom clears a square arrow button, and 4 pixels more clear its
    // edge. On a bar 17 wide and 200 high that is y = 179, far below a thumb resting at the top.
    const QPoint below(bar->width() / 2, bar->height() - bar->width() - 4); // under the thumb
    QMouseEvent press(QEvent::MouseButtonPress, below, bar->mapToGlobal(below), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    // The release follows at once, with no event processing between, so auto-repeat gets no chance
    // to add a second page.
    QMouseEvent release(QEvent::MouseButtonRelease, below, bar->mapToGlobal(below), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
    // The view starts at row 0, so after exactly one page the top line equals the page size.
    EXPECT_EQ(memo.GetTopLine(), memo.VisibleRowMax());
    EXPECT_EQ(bar->value(), memo.GetTopLine());
}

// The control hands its bars over after every key; a bar is painted again only when it would
// look different (a paint of the styled bar costs more than the row the key changed).
TEST(QtMemoHost, KeysRepaintAScrollBarOnlyWhenItChanged)
{
    std::u16string text;
    // 5000 rows of 64 characters overflow a 300 by 200 view both ways, so both bars show.
    for (int i = 0; i < 5000; ++i)
        text += u"row " + std::u16string(60, u'w') + u"\r\n";
    QtMemoHost host(u"");
    TQXMemo& memo = ShowText(host, 300, 200, text);
    host.setFocus();
    host.repaint();
    QCoreApplication::processEvents();
    QScrollBar* vertical = nullptr;
    QScrollBar* horizontal = nullptr;
    for (QScrollBar* b : host.findChildren<QScrollBar*>())
        (b->orientation() == Qt::Vertical ? vertical : horizontal) = b;
    ASSERT_TRUE(vertical && vertical->isVisible());
    ASSERT_TRUE(horizontal && horizontal->isVisible());
    PaintCounter verticalPaints(vertical), horizontalPaints(horizontal);
    auto key = [&](int qtKey, const QString& typed = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(&host, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(&host, &release);
        QCoreApplication::processEvents();
        // A second round gives repaints posted during the first a chance to arrive before the
        // counters are read.
        QCoreApplication::processEvents();
    };
    // The first key settles what showing the window left (the bars' page sizes among it).
    key(Qt::Key_Down);
    verticalPaints.paints = horizontalPaints.paints = 0;
    // Caret moves inside the view: the rows they touch are painted, the bars are not.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    // One Down before the counters were cleared and two after it make row 3; Right and Left cancel
    // out.
    EXPECT_EQ(memo.CaretState().FCurY, 3);
    EXPECT_EQ(verticalPaints.paints, 0);
    EXPECT_EQ(horizontalPaints.paints, 0);
    // A row more among thousands lengthens the range with the thumb on the same pixels; a new
    // place moves the thumb.
    zelvo::ScrollBar& bar = *memo.ScrollState().sbVert;
    const int rows = vertical->maximum();
    // The new maximum must reach the Qt bar even though nothing is painted, which is why value and
    // paint count are checked separately.
    bar.SetParams(bar.Min(), bar.Max() + 1, bar.PageSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(vertical->maximum(), rows + 1);
    EXPECT_EQ(verticalPaints.paints, 0);
    bar.SetPosition(bar.Max() / 2);
    QCoreApplication::processEvents();
    EXPECT_GT(vertical->value(), 0);
    EXPECT_GE(verticalPaints.paints, 1) << "the thumb moved";
    // A letter that makes its row the widest lengthens the horizontal bar's range.
    const int widest = horizontal->maximum();
    // The caret's row grows from 64 to 65 characters and so becomes the widest.
    key(Qt::Key_X, "x");
    EXPECT_GT(horizontal->maximum(), widest);
    EXPECT_GE(horizontalPaints.paints, 1);
}

TEST(QtMemoHost, DraggingTheThumbToTheEndShowsTheEndOfTheWidestRow)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += i == 5 ? std::u16string(112, u'7') + u"\r\n" : u"short\r\n";
    QtMemoHost host(u"");
    TQXMemo& memo = ShowText(host, 600, 300, text);
    QCoreApplication::processEvents();
    host.repaint(); // the painter measures the rows and the bar takes the widest in
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : host.findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Horizontal)
            bar = b;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());

    // Press on the thumb and drag it past the bar's right end.
    const int y = bar->height() / 2;
    auto send = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &e);
    };
    // x = 30 lies past the left arrow button, on the thumb, which rests at the left end while the
    // view is unscrolled.
    send(QEvent::MouseButtonPress, 30, Qt::LeftButton, Qt::LeftButton);
    // The moves run 40 pixels beyond the bar, so the position must stop at its maximum instead of
    // following the pointer.
    for (int x = 40; x <= bar->width() + 40; x += 20)
        send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, bar->width() + 40, Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(memo.LeftCol(), memo.LastLeftCol());
    EXPECT_EQ(bar->value(), memo.LeftCol()) << "the thumb and the view agree";
    const TRect area = memo.EditorRect(true, -1);
    // The row's 112 characters fill columns 0 to 111; column 112 is the cell where the caret
    // stands after the last one.
    EXPECT_GE(memo.CharRect(111, 5).Left, area.Left) << "the row's last character shows";
    EXPECT_LE(memo.CharRect(112, 5).Right, area.Right) << "and the caret cell after it";
    EXPECT_LT(memo.CharRect(110, 5).Left, area.Left + 80 * memo.CellSize().W) << "no blank stretch after it";
}

TEST(QtMemoHost, TimersTickAndScrollBarsShowAtTheirEdge)
{
    QtMemoHost host(u"");
    host.resize(300, 200);
    host.show();
    TQXMemo& memo = *host.Memo();
    memo.Timers().FJSONTimer->SetInterval(1);
    memo.Timers().FJSONTimer->SetEnabled(true);
    // The timer switches itself off when it fires, so Enabled() turning false shows that it
    // ticked; the flag checked next is what the tick leaves behind.
    EXPECT_TRUE(ProcessUntil([&] { return !memo.Timers().FJSONTimer->Enabled(); }));
    EXPECT_TRUE(memo.ThreadState().FUpdateCodeExplorerTags);

    memo.ScrollState().sbVert->SetParams(0, 100, 10);
    memo.ScrollState().sbVert->SetVisible(true);
    const auto bars = host.findChildren<QScrollBar*>();
    QScrollBar* shown = nullptr;
    for (QScrollBar* bar : bars)
        if (bar->isVisible())
            shown = bar;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->orientation(), Qt::Vertical);
    // A bar 17 pixels wide sits against the right edge: x = 300 - 17 = 283, over the full height
    // since no horizontal bar shows.
    EXPECT_EQ(shown->geometry(), QRect(300 - 17, 0, 17, 200));

    // No position can be -1 in a range from 0 to 100, so the value also tells whether the handler
    // ran.
    int scrolled = -1;
    // The handler gets the proposed position by reference, before it is final. It leaves it alone
    // here, so the bar ends at 1, one step from 0.
    memo.ScrollState().sbVert->OnScroll = [&](zelvo::TScrollCode code, int& pos) {
        EXPECT_EQ(code, zelvo::scLineDown);
        scrolled = pos;
    };
    shown->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(memo.ScrollState().sbVert->Position(), 1);
}

TEST(QtMemoHost, ClosingTheWidgetWhileTheThreadHandsWorkBack)
{
    // Written by the background thread and read by this one, hence atomic. It is declared before
    // the host so that it outlives the host, and with it the job that counts in it, even when an
    // assertion returns early.
    std::atomic<int> queued{0};
    auto host = std::make_unique<QtMemoHost>(u"");
    TQXMemo* memo = host->Memo();
    memo->Events().BkThreadJob = [memo, &queued](TBackgroundThread& thread) {
        // Each touches the editor: neither may run once it is gone.
        thread.QueueMemo([memo] { memo->SetTextCursorValues(0, 0); });
        thread.SynchronizeMemo([memo] { memo->SetTextCursorValues(0, 0); });
        ++queued;
    };
    memo->SuspendThread(false);
    // The count rises after both hand-overs, so more than 3 means the job has gone through at
    // least four times and the thread is busy when the host is destroyed.
    ASSERT_TRUE(ProcessUntil([&] { return queued > 3; }));
    host.reset();
    QCoreApplication::processEvents(); // what is still queued must not touch the editor
    // Getting here is the result: a deadlock or a crash while closing would have stopped the test
    // earlier.
    SUCCEED();
}

} // namespace
