// One instance per user: a later start of the built program hands its arguments over and
// ends; other programs paste through the same socket (tests/tools/ZelvoSend.cpp).
#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include "app/CommandLine.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/MainForm.h"
#include "app/forms/RunOnce.h"
#include "platform/qt/QtMemoHost.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <utility>

using zelvo::test::ProcessUntil;

namespace {

const QString kBinDir = QStringLiteral(ZELVO_BIN_DIR);

// A runtime and a settings folder of the test's own, for this process and the ones it starts.
class HandOver : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.Path() / "run");
        std::filesystem::permissions(dir.Path() / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(dir.Path() / "cfg");
        std::filesystem::create_directories(dir.Path() / "work");
        kept = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_CONFIG_HOME")};
        keptDisplay = {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.File("run")));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("cfg")));
    }
    void TearDown() override
    {
        for (QProcess* p : {&first, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        qputenv("XDG_RUNTIME_DIR", kept.first);
        qputenv("XDG_CONFIG_HOME", kept.second);
        for (const auto& [name, value] :
             {std::pair{"DISPLAY", keptDisplay.first}, std::pair{"WAYLAND_DISPLAY", keptDisplay.second}}) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    // On display when given: the process's DISPLAY, without a Wayland display.
    static QProcessEnvironment Environment(const QString& display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!display.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), display);
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        return env;
    }
    void Start(QProcess& p, const QStringList& arguments, const QString& display = {})
    {
        QProcessEnvironment env = Environment(display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(dir.File("work")));
        p.start(kBinDir + QStringLiteral("/zelvo"), arguments);
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    // The client's exit code, the event loop running meanwhile (the server may be ours).
    int Send(const QStringList& arguments, const QString& display = {})
    {
        QProcess client;
        client.setProcessEnvironment(Environment(display));
        client.start(kBinDir + QStringLiteral("/zelvo-send"), arguments);
        if (!client.waitForStarted(5000))
            return -1;
        if (!ProcessUntil([&] { return client.state() == QProcess::NotRunning; }, 15000))
            return -2;
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -3;
    }

    // Arguments of a later start in the work folder, handed to the window; it counts its readings.
    std::uint32_t HandTo(TMainForm& form, const std::vector<std::u16string>& arguments)
    {
        if (!watched.contains(&form)) {
            watched << &form;
            QObject::connect(&form.CommandLine(), &zelvo::CommandLineController::ParamsProcessed,
                             [this] { ++runs; });
        }
        return form.CommandLine().WMCopyData(zelvo::kHandOverFiles,
                                             zelvo::HandOverText(arguments, dir.File16("work")));
    }

    zelvo::test::TempDir dir;
    QList<TMainForm*> watched;
    int runs = 0;
    std::pair<QByteArray, QByteArray> kept, keptDisplay;
    QProcess first, second;
};

std::string Lines(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST_F(HandOver, ALaterStartHandsItsFilesToTheFirstWindowAndEnds)
{
    zelvo::TRunOnce guard(QStringLiteral("Zelvo"));
    ASSERT_TRUE(guard.Check()) << guard.LastError().toStdString();
    TMainForm form;
    form.show();
    ASSERT_EQ(guard.GetWinHandle(), &form);
    dir.Write("work/a.txt", Lines(20));

    Start(second, {QStringLiteral("a.txt"), QStringLiteral("/L:10")});
    ASSERT_TRUE(ProcessUntil([&] { return second.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    ASSERT_TRUE(
        ProcessUntil([&] { return form.GetPageCount() == 1 && !form.CommandLine().ParamsPending(); }, 5000));
    const zelvo::test::EditorProbe memo = zelvo::test::ShownEditor(form);
    EXPECT_EQ(memo.FilePath(), dir.File16("work/a.txt"));
    EXPECT_EQ(memo.CurY(), 9);
}

// One user's starts on two displays keep to themselves: the second display's start becomes the
// first instance there, and what is handed over on each display reaches that display's window.
// A start on the first display, named with its screen, hands over to the first window.
TEST_F(HandOver, DisplaysKeepToThemselves)
{
    qputenv("DISPLAY", ":71");
    qunsetenv("WAYLAND_DISPLAY");
    zelvo::TRunOnce guard(QStringLiteral("Zelvo"));
    ASSERT_TRUE(guard.Check()) << guard.LastError().toStdString();
    TMainForm form;
    form.show();
    dir.Write("work/a.txt", Lines(3));
    dir.Write("work/b.txt", Lines(3));

    Start(second, {QStringLiteral("a.txt")}, QStringLiteral(":72"));
    // Its own window answers on its own display.
    ASSERT_TRUE(ProcessUntil([&] { return Send({QStringLiteral("")}, QStringLiteral(":72")) == 0; }, 20000));
    EXPECT_EQ(second.state(), QProcess::Running) << second.readAllStandardError().toStdString();
    EXPECT_EQ(form.GetPageCount(), 0) << "nothing came over from the other display";

    Start(first, {QStringLiteral("b.txt")}, QStringLiteral(":71.0"));
    ASSERT_TRUE(ProcessUntil([&] { return first.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(
        ProcessUntil([&] { return form.GetPageCount() == 1 && !form.CommandLine().ParamsPending(); }, 5000));
    EXPECT_EQ(zelvo::test::ShownEditor(form).FilePath(), dir.File16("work/b.txt"));
}

TEST_F(HandOver, ALaterStartWaitsForTheFirstWindow)
{
    zelvo::TRunOnce guard(QStringLiteral("Zelvo"));
    ASSERT_TRUE(guard.Check());
    dir.Write("work/a.txt", Lines(3));
    Start(second, {QStringLiteral("a.txt")});
    // The socket listens, but nothing is taken until a window is there.
    ProcessUntil([] { return false; }, 400);
    EXPECT_EQ(second.state(), QProcess::Running);
    TMainForm form;
    form.show();
    ASSERT_TRUE(ProcessUntil([&] { return second.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(ProcessUntil([&] { return form.GetPageCount() == 1; }, 5000));
}

TEST_F(HandOver, SwitchesOfAHandOverReachTheDocument)
{
    TMainForm form;
    form.show();
    form.showMinimized();
    dir.Write("work/log.txt", Lines(3));
    dir.Write("work/r.txt", Lines(3));
    HandTo(form, {u"/monitor", u"log.txt"});
    EXPECT_FALSE(form.isMinimized()) << "a minimised window is restored";
    ASSERT_TRUE(ProcessUntil([&] { return runs == 1; }, 5000));
    EXPECT_TRUE(zelvo::test::ShownEditor(form).MonitorLogFileMode());
    HandTo(form, {u"/R", u"r.txt"});
    ASSERT_TRUE(ProcessUntil([&] { return runs == 2; }, 5000));
    EXPECT_TRUE(zelvo::test::ShownEditor(form).ReadOnly());
    EXPECT_FALSE(zelvo::test::ShownEditor(form).MonitorLogFileMode());
}

TEST_F(HandOver, APatternsFilesOpenSortedBeforeThePlainNames)
{
    TMainForm form;
    form.show();
    for (const char* name : {"work/b.log", "work/A.log", "work/c.txt"})
        dir.Write(name, "x\n");
    HandTo(form, {u"z.txt", u"*.log"});
    ASSERT_TRUE(ProcessUntil([&] { return runs == 1; }, 5000));
    ASSERT_EQ(form.GetPageCount(), 3);
    const char* order[] = {"work/A.log", "work/b.log", "work/z.txt"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(zelvo::test::EditorProbe(*form.GetMemoControl(i)->Memo()).FilePath(), dir.File16(order[i]))
            << i;
}

TEST_F(HandOver, AKilledInstanceIsTakenOver)
{
    Start(first, {});
    // Answered once the first window is there.
    ASSERT_TRUE(ProcessUntil([&] { return Send({QStringLiteral("")}) == 0; }, 20000));
    first.kill(); // SIGKILL: the lock and the socket stay behind
    ASSERT_TRUE(first.waitForFinished(5000));

    Start(second, {});
    ASSERT_TRUE(ProcessUntil([&] { return Send({QStringLiteral("")}) == 0; }, 20000));
    EXPECT_EQ(second.state(), QProcess::Running) << "the new start became the first instance";
}

TEST_F(HandOver, PastedTextIsReindentedAtTheCaretAndAlwaysAnswered)
{
    zelvo::TRunOnce guard(QStringLiteral("Zelvo"));
    ASSERT_TRUE(guard.Check());
    TMainForm form;
    form.show();

    // No document: nothing is pasted, and the sender still hears 2001.
    EXPECT_EQ(Send({QStringLiteral("lost")}), 0);
    EXPECT_EQ(form.GetPageCount(), 0);

    dir.Write("work/p.txt", "    \nend\n");
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("work/p.txt"))));
    const zelvo::test::EditorProbe memo = zelvo::test::ShownEditor(form);
    memo.SetTextCursor(4, 0, true);
    EXPECT_EQ(Send({QStringLiteral("a\\nb")}), 0);
    EXPECT_EQ(memo.MemoTextLF(), u"    a\n    b\nend\n");

    // A selection, the caret at its later end: the text takes the selection's place.
    memo.PlaceCaretAndSelection(3, 2, 1, 2, 3, 2);
    EXPECT_EQ(Send({QStringLiteral("X")}), 0);
    EXPECT_EQ(memo.MemoTextLF().substr(12), u"eX\n");
}

// Other programs of the user cannot make the instance hold what they declare: a frame above
// its kind's limit is refused at its header, only a few senders are served at once, and one
// that stalls is dropped.
TEST_F(HandOver, SendersAreBoundedInNumberFrameSizeAndTime)
{
    zelvo::TRunOnce guard(QStringLiteral("Zelvo"));
    ASSERT_TRUE(guard.Check());
    guard.SetClientTimeout(2000);
    TMainForm form;
    form.show();
    const auto header = [](std::uint32_t code, std::uint32_t length) {
        return QByteArray::fromStdString(zelvo::EncodeHandOverAnswer(code) +
                                         zelvo::EncodeHandOverAnswer(length));
    };
    const auto connected = [](const std::vector<std::unique_ptr<QLocalSocket>>& clients) {
        return std::count_if(clients.begin(), clients.end(),
                             [](const auto& c) { return c->state() == QLocalSocket::ConnectedState; });
    };

    // A declared 64 MB paste, or a file list above its limit, is refused at once.
    for (const QByteArray& declared : {header(zelvo::kHandOverPaste, 64u << 20),
                                       header(zelvo::kHandOverFiles, zelvo::kHandOverMaxFileListBytes + 2)}) {
        std::vector<std::unique_ptr<QLocalSocket>> clients;
        clients.push_back(std::make_unique<QLocalSocket>());
        clients[0]->connectToServer(guard.ServerName());
        ASSERT_TRUE(clients[0]->waitForConnected(1000));
        clients[0]->write(declared + QByteArray(4096, 'x'));
        clients[0]->flush();
        EXPECT_TRUE(ProcessUntil([&] { return connected(clients) == 0; }, 400))
            << "dropped before any timeout";
    }

    // Forty senders of a frame within the limit that never finish it: a few are served, the
    // rest closed, and the few dropped once they stall.
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    int most = 0;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(guard.ServerName());
        clients.back()->waitForConnected(200);
        clients.back()->write(header(zelvo::kHandOverPaste, 1u << 20) + QByteArray(1000, 'y'));
        clients.back()->flush();
        ProcessUntil([] { return false; }, 5);
        most = std::max(most, guard.ClientCount());
    }
    ProcessUntil([] { return false; }, 100);
    EXPECT_LE(most, zelvo::TRunOnce::kMaxClients);
    EXPECT_EQ(guard.ClientCount(), zelvo::TRunOnce::kMaxClients);
    EXPECT_LE(connected(clients), zelvo::TRunOnce::kMaxClients);
    ASSERT_TRUE(ProcessUntil([&] { return guard.ClientCount() == 0 && connected(clients) == 0; }, 8000));

    // Room again: a well-behaved sender is answered.
    dir.Write("work/p.txt", "\n");
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("work/p.txt"))));
    EXPECT_EQ(Send({QStringLiteral("after")}), 0);
    EXPECT_EQ(zelvo::test::ShownEditor(form).MemoTextLF(), u"after\n");
}

TEST_F(HandOver, HandOversInOneBurstAreReadByOneTimerRun)
{
    TMainForm form;
    form.show();
    dir.Write("work/a.txt", Lines(30));
    dir.Write("work/b.txt", Lines(30));

    HandTo(form, {u"a.txt", u"/L:25"});
    ProcessUntil([] { return false; }, 200);
    EXPECT_EQ(HandTo(form, {u"b.txt"}), zelvo::kHandOverAnswer);
    ASSERT_TRUE(ProcessUntil([&] { return runs > 0; }, 5000));
    ProcessUntil([] { return false; }, 700);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(form.GetPageCount(), 2);
    EXPECT_EQ(zelvo::test::ShownEditor(form).FilePath(), dir.File16("work/b.txt"))
        << "sorted: b is opened last";
    EXPECT_EQ(zelvo::test::ShownEditor(form).CurY(), 24);

    // A later hand-over without /L leaves the caret where the file's memory puts it.
    dir.Write("work/c.txt", Lines(30));
    HandTo(form, {u"c.txt"});
    ASSERT_TRUE(ProcessUntil([&] { return runs == 2; }, 5000));
    EXPECT_EQ(zelvo::test::ShownEditor(form).FilePath(), dir.File16("work/c.txt"));
    EXPECT_EQ(zelvo::test::ShownEditor(form).CurY(), 0);
}

TEST_F(HandOver, TheFirstStartsCommandLineCreatesMissingFilesAndReportsBadSwitches)
{
    TMainForm form;
    dir.Write("work/a.txt", Lines(3));
    const QString missing = QString::fromStdString(dir.File("work/new.txt"));
    form.CommandLine().ShowAndOpenCommandLineFile({QStringLiteral("zelvo"), QStringLiteral("/L:x"), missing,
                                                   QString::fromStdString(dir.File("work/a.txt"))});
    EXPECT_EQ(form.GetPageCount(), 0) << "the command line waits for its timer";
    ASSERT_TRUE(
        ProcessUntil([&] { return form.GetPageCount() == 2 && !form.CommandLine().ParamsPending(); }, 5000));
    EXPECT_EQ(zelvo::test::ShownEditor(form).FilePath(), missing.toStdU16String());
    EXPECT_TRUE(zelvo::test::ShownEditor(form).NewDocument());
    EXPECT_FALSE(std::filesystem::exists(missing.toStdString())) << "nothing is written before a save";
    EXPECT_TRUE(form.statusBar()->currentMessage().contains(QStringLiteral("/L:x")))
        << form.statusBar()->currentMessage().toStdString();
}

} // namespace
