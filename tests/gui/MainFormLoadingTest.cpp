// Opening a large file: the window is on screen first, the status bar shows the loader's
// progress, the editor stays out of the half-built rows until the load ends, the first screen
// of text paints as soon as it does, and the user can stop the load.
#include "app/forms/CommandLineController.h"
#include "app/forms/MainForm.h"
#include "app/forms/OpeningController.h"
#include "app/forms/TabBarController.h"
#include "editor/MemoEventHandlers.h"
#include "editor/MemoThreadState.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"

#include "EditorProbe.h"
#include "PaintCounter.h"
#include "TempDir.h"

#include "ProcessUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using zelvo::test::PaintCounter;
using zelvo::test::ProcessUntil;
// A load of the test files takes well under a second; a slow machine may take longer.
constexpr int kLoadWait = 60000;

// Numbered lines of C-like text, well above the size from which the loader reports progress.
std::string LargeText(int lines)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 48);
    for (int i = 0; i < lines; ++i)
        text +=
            "line " + std::to_string(i) + ": int value = compute(value, " + std::to_string(i % 97) + ");\n";
    return text;
}

constexpr int kLines = 120000; // about 6 MB, which the loader reports on a dozen times

// Whether every pixel of the image has one colour.
bool Uniform(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// The widget as its own paint draws it, without its children (the scroll bars).
QImage PaintedAlone(QWidget* widget)
{
    QPixmap pixmap(widget->size());
    pixmap.fill(Qt::magenta);
    widget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return pixmap.toImage();
}

// Counts the dark pixels of the image: the glyphs of painted text.
int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
                ++dark;
    return dark;
}

class MainFormLoading : public ::testing::Test {
protected:
    MainFormLoading()
    {
        dir.Write("large.txt", LargeText(kLines));
        path = QString::fromStdString(dir.File("large.txt"));
        form.resize(800, 500);
        QObject::connect(&form.Opening(), &zelvo::OpeningController::LoadEnded, [this](bool loaded) {
            ++ended;
            lastLoaded = loaded;
        });
    }

    // Starts the load as the program does and waits for it to end.
    void OpenAsTheProgramDoes(const QString& file)
    {
        form.CommandLine().ShowAndOpenCommandLineFile({QStringLiteral("zelvo"), file});
        ASSERT_TRUE(ProcessUntil([&] { return ended > 0; }, kLoadWait));
    }

    zelvo::test::TempDir dir;
    QString path;
    TMainForm form;
    int ended = 0;
    bool lastLoaded = false;
};

// The files of the command line wait for the window to be on screen, and no longer: the first
// paint of the window starts them, not a timer running on after it.
TEST_F(MainFormLoading, TheCommandLineFilesOpenOnceTheWindowHasPainted)
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    form.installEventFilter(&counter);
    dir.Write("small.txt", "x\n");
    form.CommandLine().ShowAndOpenCommandLineFile(
        {QStringLiteral("zelvo"), QString::fromStdString(dir.File("small.txt"))});
    EXPECT_TRUE(form.CommandLine().ParamsPending());
    ASSERT_TRUE(ProcessUntil([&] { return counter.paints > 0; }, kLoadWait));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.CommandLine().ParamsPending()) << "the first paint hands the files on at once";
    ASSERT_TRUE(ProcessUntil([&] { return ended > 0; }, kLoadWait));
    EXPECT_EQ(form.GetPageCount(), 1);
    form.removeEventFilter(&counter);
}

TEST_F(MainFormLoading, TheWindowIsOnScreenFirstAndTheBarFollowsTheLoadToItsEnd)
{
    form.Opening().SetLoadRepaintInterval(0); // every report of the loader reaches the bar
    QProgressBar* bar = form.Opening().LoadProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    struct Seen {
        int value;
        bool barVisible;
        bool windowVisible;
        bool windowExposed;
        bool loading;
    };
    std::vector<Seen> seen;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        seen.push_back({value, bar->isVisible(), form.isVisible(),
                        form.windowHandle() && form.windowHandle()->isExposed(), form.Opening().Loading()});
    });

    // The loader reports what it has placed every few milliseconds, so a busy machine sees
    // fewer reports of a file: this one is long enough to be reported on many times even then.
    constexpr int kLongerLines = 8 * kLines;
    dir.Write("large.txt", LargeText(kLongerLines));
    form.CommandLine().ShowAndOpenCommandLineFile({QStringLiteral("zelvo"), path});
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Opening().Loading()) << "the load waits for the event loop";
    EXPECT_EQ(form.GetPageCount(), 0);
    ASSERT_TRUE(ProcessUntil([&] { return ended > 0; }, kLoadWait));
    EXPECT_TRUE(lastLoaded);

    ASSERT_GE(seen.size(), 5u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].loading);
        EXPECT_TRUE(seen[i].barVisible);
        EXPECT_TRUE(seen[i].windowVisible);
        if (i > 0) {
            EXPECT_GT(seen[i].value, seen[i - 1].value);
            // Once the window has been exposed it stays on screen for the rest of the load.
            EXPECT_TRUE(seen[i].windowExposed);
        }
    }
    EXPECT_GT(seen.back().value, bar->maximum() / 2);
    EXPECT_LE(seen.back().value, bar->maximum());

    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(form.Opening().Loading());
    EXPECT_FALSE(form.MemoHost()->Loading());
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty());
    zelvo::test::ProbedMemo memo = form.MemoHost()->Memo();
    EXPECT_EQ(memo->Search().Lines()->Count(), kLongerLines + 1);
    EXPECT_EQ(std::u16string(memo->Search().Lines()->View(0)), u"line 0: int value = compute(value, 0);");
    EXPECT_EQ(form.GetPageCount(), 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelvo - ") + QDir::toNativeSeparators(path));
}

TEST_F(MainFormLoading, TheFirstScreenOfTextPaintsOnceTheLoadEnds)
{
    // The document's editor is made for the load; its paints are counted from the load's end.
    zelvo::QtMemoHost* host = nullptr;
    std::unique_ptr<PaintCounter> counter;
    QElapsedTimer sinceEnd;
    QObject::connect(&form.Opening(), &zelvo::OpeningController::LoadEnded, [&](bool) {
        host = form.HostAt(form.PageControl()->currentIndex());
        counter = std::make_unique<PaintCounter>(host);
        sinceEnd.start();
    });
    OpenAsTheProgramDoes(path);
    ASSERT_NE(host, nullptr);
    // The load asked for the paint: the event loop paints the text next, with no input or
    // timer needed to bring it.
    ASSERT_TRUE(ProcessUntil([&] { return counter->paints > 0; }, 2000));
    EXPECT_LT(sinceEnd.elapsed(), 1000);
    EXPECT_GT(DarkPixels(PaintedAlone(host)), 500) << "the first rows are painted";
    EXPECT_EQ(zelvo::test::EditorProbe(*host->Memo()).CurY(), 0);
    EXPECT_EQ(zelvo::test::EditorProbe(*host->Memo()).TopLine(), 0);
}

TEST_F(MainFormLoading, TheEditorNeitherPaintsNorTakesInputWhileTheRowsAreRebuilt)
{
    form.Opening().SetLoadRepaintInterval(0);
    zelvo::QtMemoHost* host = nullptr;
    bool probed = false;
    bool uniformDuringLoad = false;
    bool hostLoading = false;
    bool threadResting = false;
    int keysHeard = 0;
    QObject::connect(form.Opening().LoadProgressBar(), &QProgressBar::valueChanged, [&](int) {
        if (probed)
            return;
        probed = true;
        // The document's tab is there from the start of its load; its editor is being filled.
        host = form.HostAt(form.PageControl()->currentIndex());
        ASSERT_NE(host, nullptr);
        zelvo::SearchRoleOf(*host->Memo()).Events().OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) {
            ++keysHeard;
        };
        hostLoading = host->Loading();
        // The background thread does not go over rows still being placed (and the load's
        // end does not wait for its pass).
        threadResting = zelvo::SettingsRoleOf(*host->Memo()).ThreadState().FHaltBkThread;
        const QImage painted = PaintedAlone(host);
        uniformDuringLoad = Uniform(painted) && painted.pixel(0, 0) != QColor(Qt::magenta).rgb();
        QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(host, &x);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 100), host->mapToGlobal(QPointF(200, 100)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 100),
                            host->mapToGlobal(QPointF(200, 100)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(host, &release);
        QWheelEvent wheel(QPointF(200, 100), host->mapToGlobal(QPointF(200, 100)), QPoint(), QPoint(0, -360),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host, &wheel);
    });
    OpenAsTheProgramDoes(path);
    ASSERT_TRUE(probed);
    ASSERT_EQ(host, form.MemoHost());
    zelvo::test::ProbedMemo memo = host->Memo();
    EXPECT_TRUE(hostLoading);
    EXPECT_TRUE(threadResting);
    EXPECT_FALSE(memo->Settings().ThreadState().FHaltBkThread)
        << "it works again once the document is set up";
    EXPECT_TRUE(uniformDuringLoad) << "a background, not half of the new text";
    EXPECT_EQ(keysHeard, 0);
    EXPECT_EQ(std::u16string(memo->Search().Lines()->View(0)), u"line 0: int value = compute(value, 0);");
    EXPECT_EQ(memo->CurX(), 0);
    EXPECT_EQ(memo->CurY(), 0);
    EXPECT_EQ(memo->TopLine(), 0);

    // Afterwards the editor is its own again.
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(host, &x);
    EXPECT_EQ(keysHeard, 1);
    EXPECT_EQ(std::u16string(memo->Search().Lines()->View(0)), u"xline 0: int value = compute(value, 0);");
}

TEST_F(MainFormLoading, ClosingTheWindowDuringTheLoadClosesItWhenTheLoadEnds)
{
    bool closedDuringLoad = true;
    bool visibleAfterClose = false;
    QObject::connect(form.Opening().LoadProgressBar(), &QProgressBar::valueChanged, [&](int) {
        if (!visibleAfterClose && form.isVisible()) {
            closedDuringLoad = form.close();
            visibleAfterClose = form.isVisible();
        }
    });
    form.Opening().SetLoadRepaintInterval(0);
    OpenAsTheProgramDoes(path);
    EXPECT_FALSE(closedDuringLoad);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(lastLoaded);
    EXPECT_EQ(zelvo::SearchRoleOf(*form.MemoHost()->Memo()).Lines()->Count(), kLines + 1);
    EXPECT_TRUE(ProcessUntil([&] { return !form.isVisible(); }, 5000)) << "the close asked for comes after";
}

// Closing the first window takes the newest secondary window's documents into it, and that
// window goes: not while it loads, as its load runs further down the stack.
TEST_F(MainFormLoading, TheFirstWindowDoesNotTakeInASecondWindowThatIsLoading)
{
    dir.Write("small.txt", "small\n");
    form.show();
    ASSERT_TRUE(form.LoadFile(QString::fromStdString(dir.File("small.txt"))));
    form.TabControl().tabOpenInWindowClick();
    ASSERT_EQ(form.ExtForms().size(), 1u);
    const QPointer<TMainForm> second = form.ExtForms().front();
    second->Opening().SetLoadRepaintInterval(0);
    bool closed = true;
    bool asked = false;
    QObject::connect(second->Opening().LoadProgressBar(), &QProgressBar::valueChanged, [&](int) {
        if (!std::exchange(asked, true))
            closed = form.close();
    });
    EXPECT_TRUE(second->LoadFile(path));
    ASSERT_TRUE(asked);
    EXPECT_FALSE(closed);
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->GetPageCount(), 2);
    EXPECT_EQ(zelvo::SearchRoleOf(*second->MemoHost()->Memo()).Lines()->Count(), kLines + 1);
    // Once it has loaded, the close takes it in.
    form.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.ExtForms().empty());
    EXPECT_EQ(form.GetPageCount(), 2);
}

TEST_F(MainFormLoading, AnotherLoadAskedForDuringALoadIsRefused)
{
    dir.Write("other.txt", "other\n");
    const QString other = QString::fromStdString(dir.File("other.txt"));
    bool asked = false;
    bool nestedLoaded = true;
    QString nestedError;
    QObject::connect(form.Opening().LoadProgressBar(), &QProgressBar::valueChanged, [&](int) {
        if (asked)
            return;
        asked = true;
        nestedLoaded = form.LoadFile(other, &nestedError);
    });
    form.Opening().SetLoadRepaintInterval(0);
    OpenAsTheProgramDoes(path);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(nestedLoaded);
    EXPECT_EQ(nestedError, QStringLiteral("Cannot open \"%1\": another file is still loading")
                               .arg(QDir::toNativeSeparators(other)));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(zelvo::SearchRoleOf(*form.MemoHost()->Memo()).Lines()->Count(), kLines + 1);
    EXPECT_TRUE(form.LoadFile(other));
    EXPECT_EQ(std::u16string(zelvo::SearchRoleOf(*form.MemoHost()->Memo()).Lines()->View(0)), u"other");
}

// Stopping a load: the Cancel button beside the bar, Escape in the window, closing its tab,
// File > Close and File > Close All each end it at the next piece; the half-loaded tab goes, the file is only
// read, the document in front before it is in front again and nothing names the file as
// recent. The window takes a new load afterwards.
TEST_F(MainFormLoading, ALoadCancelledClosesItsTabAndLeavesTheFileAlone)
{
    dir.Write("small.txt", "small\n");
    const QString small = QString::fromStdString(dir.File("small.txt"));
    const std::string before = dir.Read("large.txt");
    const QDateTime modified = QFileInfo(path).lastModified();
    struct Way {
        const char* name;
        std::function<void(TMainForm&)> cancel;
    };
    const std::vector<Way> ways{
        {"the Cancel button",
         [](TMainForm& f) { QTest::mouseClick(f.Opening().CancelLoadButton(), Qt::LeftButton); }},
        {"Escape", [](TMainForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"the tab's close button",
         [](TMainForm& f) { emit f.PageControl()->tabCloseRequested(f.PageControl()->currentIndex()); }},
        {"File > Close", [](TMainForm& f) { f.MenuItem(QStringLiteral("emfClose"))->trigger(); }},
        {"Close All", [](TMainForm& f) { f.MenuItem(QStringLiteral("emfCloseAll"))->trigger(); }},
    };
    form.show();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(form.LoadFile(small));
        ASSERT_EQ(form.GetPageCount(), 1);
        form.RecentFiles().ClearList();
        form.Opening().SetLoadRepaintInterval(0);
        bool buttonShown = false;
        int reports = 0;
        int reportsAfterCancel = 0;
        const auto connection =
            QObject::connect(form.Opening().LoadProgressBar(), &QProgressBar::valueChanged, [&](int) {
                if (++reports == 2) {
                    buttonShown = form.Opening().CancelLoadButton()->isVisible();
                    way.cancel(form);
                } else if (reports > 2) {
                    ++reportsAfterCancel;
                }
            });
        QString error;
        EXPECT_FALSE(form.LoadFile(path, &error));
        QObject::disconnect(connection);
        EXPECT_EQ(
            error,
            QStringLiteral("Cannot open \"%1\": the load was cancelled").arg(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(buttonShown);
        EXPECT_LE(reportsAfterCancel, 1) << "the load stops at its next piece";
        EXPECT_FALSE(form.Opening().Loading());
        EXPECT_FALSE(form.Opening().LoadProgressBar()->isVisible());
        EXPECT_FALSE(form.Opening().CancelLoadButton()->isVisible());
        if (std::string(way.name) == "Close All") {
            EXPECT_EQ(form.GetPageCount(), 0) << "the other documents closed, the loading one with its load";
        } else {
            ASSERT_EQ(form.GetPageCount(), 1);
            EXPECT_EQ(std::u16string(zelvo::SearchRoleOf(*form.MemoHost()->Memo()).Lines()->View(0)),
                      u"small");
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelvo - ") + QDir::toNativeSeparators(small))
                << "the window follows the document in front again";
        }
        for (const std::u16string& recent : form.RecentFiles().Items())
            EXPECT_NE(QString::fromStdU16String(recent), QDir::toNativeSeparators(path));
        EXPECT_EQ(dir.Read("large.txt"), before);
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
        form.MenuItem(QStringLiteral("emfCloseAll"))->trigger();
        ASSERT_EQ(form.GetPageCount(), 0);
    }
    // Nothing of a cancel stays behind for the next load.
    EXPECT_TRUE(form.LoadFile(path));
    EXPECT_EQ(zelvo::SearchRoleOf(*form.MemoHost()->Memo()).Lines()->Count(), kLines + 1);
}

// Escape closes a menu opened during the load, not the load.
TEST_F(MainFormLoading, EscapeInAMenuOpenedDuringTheLoadClosesOnlyTheMenu)
{
    form.Opening().SetLoadRepaintInterval(0);
    QMenu* menu = form.Submenu(QStringLiteral("emFile"));
    ASSERT_NE(menu, nullptr);
    bool opened = false;
    bool closedByEscape = false;
    QObject::connect(form.Opening().LoadProgressBar(), &QProgressBar::valueChanged, [&](int) {
        if (opened)
            return;
        opened = true;
        menu->popup(form.mapToGlobal(QPoint(10, 10)));
        QTest::keyClick(menu, Qt::Key_Escape);
        closedByEscape = !menu->isVisible();
    });
    OpenAsTheProgramDoes(path);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(closedByEscape);
    EXPECT_TRUE(lastLoaded);
    EXPECT_EQ(zelvo::SearchRoleOf(*form.MemoHost()->Memo()).Lines()->Count(), kLines + 1);
}

TEST_F(MainFormLoading, WithTheDefaultRepaintIntervalTheBarStillShowsAndHides)
{
    QProgressBar* bar = form.Opening().LoadProgressBar();
    bool shown = false;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int) { shown = shown || bar->isVisible(); });
    // The first report shows the bar at 0 without a value change; the status text says so too.
    QString message;
    QObject::connect(form.statusBar(), &QStatusBar::messageChanged, [&](const QString& text) {
        if (!text.isEmpty())
            message = text;
        shown = shown || bar->isVisible();
    });
    OpenAsTheProgramDoes(path);
    EXPECT_TRUE(lastLoaded);
    EXPECT_TRUE(shown);
    EXPECT_EQ(message, QStringLiteral("Loading large.txt\u2026"));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty());
}

TEST_F(MainFormLoading, ASmallFileLoadsWithoutABar)
{
    dir.Write("small.txt", "one\ntwo\n");
    bool shown = false;
    QObject::connect(form.Opening().LoadProgressBar(), &QProgressBar::valueChanged,
                     [&](int) { shown = true; });
    OpenAsTheProgramDoes(QString::fromStdString(dir.File("small.txt")));
    EXPECT_TRUE(lastLoaded);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(form.Opening().LoadProgressBar()->isVisible());
    EXPECT_EQ(zelvo::SearchRoleOf(*form.MemoHost()->Memo()).Lines()->Count(), 3);
}

TEST_F(MainFormLoading, AFileThatCannotBeOpenedIsStillReportedInTheStatusBar)
{
    // A missing name becomes a new document; a folder is no file to open.
    dir.Write("folder/inside.txt", "x");
    const QString missing = QString::fromStdString(dir.File("folder"));
    form.CommandLine().ShowAndOpenCommandLineFile({QStringLiteral("zelvo"), missing});
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty()) << "the load waits for the event loop";
    const QString expected =
        QStringLiteral("Cannot open \"%1\": Is a directory").arg(QDir::toNativeSeparators(missing));
    ASSERT_TRUE(ProcessUntil([&] { return !form.statusBar()->currentMessage().isEmpty(); }, 5000));
    EXPECT_EQ(form.statusBar()->currentMessage(), expected);
    EXPECT_FALSE(form.Opening().LoadProgressBar()->isVisible());
    EXPECT_FALSE(form.Opening().Loading());
}

} // namespace
