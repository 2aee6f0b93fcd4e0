// Crash recovery, sessions and the program's end: the autosave's schedule against a fake
// clock, the set a killed process leaves and the restore at the next start, the session's
// files, and what the window writes when it closes.
#include "app/CommandLine.h"
#include "app/DocumentOpening.h"
#include "app/Recovery.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/MainForm.h"
#include "app/forms/RecoveryController.h"
#include "search/forms/SearchController.h"
#include "app/forms/RunOnce.h"
#include "app/forms/TerminationSignals.h"
#include "editor/QXMemo.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/SearchBars.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace {

using zelvo::test::ProcessUntil;
using zelvo::test::TempDir;

// Reads the string as UTF-8, which is what QString::fromStdString does with its bytes.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Gives the document as one string whatever line ends its file had, since the lines are joined
// with '\n' here. Each UTF-16 unit is cut down to a char, so the result is right for ASCII text
// and the test documents must keep to that.
std::string Text(TQXMemo* memo)
{
    std::string text;
    for (int i = 0; i < memo->Lines()->Count(); ++i) {
        const std::u16string line = memo->Lines()->Strings(i);
        text += std::string(line.begin(), line.end());
        // The separator goes between lines and not after the last: two lines "a" and "b" give
        // "a\nb".
        if (i + 1 < memo->Lines()->Count())
            text += '\n';
    }
    return text;
}

// Puts the character in front of the whole document, wherever the caret was. So typing '1' and
// later '2' into "text" gives "21text", and the order of the edits can be read from the result.
void Type(TQXMemo* memo, char16_t c)
{
    memo->SetTextCursor(0, 0, true);
    memo->InsertChar(c);
}

// The files of a set, its lock left out.
std::set<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    // With the error code given, a folder that does not exist yields an empty set instead of an
    // exception. The walk does not go into subfolders but lists their names, so on settings/temp
    // this returns the names of the set folders.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().filename() != zelvo::FileNameToNative(zelvo::kRecoveryLock))
            names.insert(e.path().filename().string());
    return names;
}

// The window's own recovery set, relative to the test's folder.
std::string OwnSet(TMainForm& form)
{
    // The prefix is 14 characters long, and the restore test that declines cuts it off with
    // substr(14) to get the bare folder name. Change both together.
    return "settings/temp/" +
           std::filesystem::path(zelvo::FileNameToNative(form.Recovery().TempFolder())).filename().string();
}

std::vector<zelvo::RecoveryRecord> ListIn(const TempDir& dir, const std::string& list)
{
    return zelvo::ParseRecoveryList(dir.Read(list));
}

// The records hold UTF-16 names, while TempDir and std::filesystem are given native ones here.
std::string Name(const std::u16string& name)
{
    return zelvo::FileNameToNative(name);
}

// The settings file as the next start reads it.
std::string Stored(const TempDir& dir, std::u16string_view section, std::u16string_view key)
{
    // A new object loads the file from disk, so a value that a form still holds in memory and has
    // not flushed does not show up. A missing key and an empty value both come back as "".
    TMemIniFileW ini(dir.File16("settings/Zelvo.ini"));
    const std::u16string value = ini.ReadString(section, key, u"");
    return std::string(value.begin(), value.end());
}

// Finds the timer by its object name among the form's descendants. A name that no timer bears
// counts as not running, so a wait on it ends at once; the strings passed here must follow the
// names the form gives its timers.
bool TimerRunning(const TMainForm& form, const char* name)
{
    const auto* timer = form.findChild<QTimer*>(QString::fromLatin1(name));
    return timer && timer->isActive();
}

// The questions the window asked, answered from a list (Yes once it runs out).
struct Questions {
    std::vector<std::u16string> asked;
    std::vector<int> answers;
    void Attach(TMainForm& form)
    {
        // The handler keeps a pointer to this object, so the object must neither move nor go away
        // while the form can still ask.
        form.SetPromptHandler(
            [this](const std::u16string&, const std::u16string& prompt, TMsgDlgButtons, TMsgDlgType) {
                asked.push_back(prompt);
                if (answers.empty())
                    return static_cast<int>(mrYes);
                // Answers are used up from the front: with {mrYes, mrNo} the first question gets
                // Yes, the second No, and a third falls back to Yes.
                const int answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            });
    }
};

// A form started over a folder a previous run left, after its restore ran.
void StartAndRestore(TMainForm& form)
{
    // The wait runs the event loop until the restore's timer is no longer active. A failed
    // assertion here leaves this helper but not the test that called it, which then goes on to its
    // own checks.
    form.show();
    ASSERT_TRUE(ProcessUntil([&] { return !TimerRunning(form, "CrashOpenTimer"); }));
}

// The same, every question (then and later) answered Yes: how many the restore asked.
std::size_t RestoreAnsweringYes(TMainForm& form)
{
    // The count is shared with the handler because the form keeps the handler after this function
    // has returned; a local variable would be gone by the next question.
    auto asked = std::make_shared<std::size_t>(0);
    form.SetPromptHandler([asked](const std::u16string&, const std::u16string&, TMsgDlgButtons, TMsgDlgType) {
        ++*asked;
        return static_cast<int>(mrYes);
    });
    StartAndRestore(form);
    // A plain number taken now: questions asked later still raise the shared count but do not
    // change what the caller got.
    return *asked;
}

// Drives the autosave by hand: the fake clock says how much time has passed, and calling the
// timer's method stands for a tick, so no real waiting is needed.
TEST(Autosave, TypingRunsNoPassAndAPassRunsTenSecondsAfterTheLastKey)
{
    TempDir dir;
    dir.Write("a.txt", "abc");
    TMainForm form(dir.File16("settings"));
    form.show();
    ASSERT_TRUE(form.OpenFile(Q(dir.File("a.txt"))));
    std::int64_t now = 5'000'000;
    // The clock reads the variable by reference, so adding to it is all it takes to move time on.
    // It counts in milliseconds.
    form.Recovery().SetRecoveryClock([&now] { return now; });
    zelvo::QtMemoHost* host = form.MemoHost();
    const std::string own = OwnSet(form);
    // Forty keys 800 ms apart make 32 seconds of typing, longer than the 20 second tick interval.
    // A schedule that counted from the first key or from the last tick would write a set in here;
    // one that counts from the last key never gets past 800 ms.
    for (int i = 0; i < 40; ++i) {
        now += 800;
        // A real key event goes through the host widget, unlike Type(), because the point is that
        // the input itself puts the pass off.
        QTest::keyClick(host, Qt::Key_X);
        form.Recovery().TempSaveTimerTimer();
        ASSERT_FALSE(std::filesystem::exists(dir.File(own + "/_left.ini"))) << "pass while typing, key " << i;
        EXPECT_EQ(form.Recovery().TempSaveTimerObject()->interval(), 20000);
    }
    // The last key came at the clock's present value, so this is one millisecond short of the ten
    // idle seconds; the single millisecond added below reaches the limit exactly.
    now += 9999;
    form.Recovery().TempSaveTimerTimer();
    EXPECT_FALSE(std::filesystem::exists(dir.File(own + "/_left.ini")));
    now += 1;
    form.Recovery().TempSaveTimerTimer();
    const auto list = ListIn(dir, own + "/_left.ini");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, dir.File16("a.txt"));
    EXPECT_TRUE(list[0].modified);
    // The copy holds the text as edited, forty x in front of "abc", although a.txt on disk still
    // reads "abc".
    EXPECT_EQ(dir.Read(own + "/" + Name(list[0].name)), std::string(40, 'x') + "abc");
    // A completed pass moves the timer from its 20 second interval to 15 minutes.
    EXPECT_EQ(form.Recovery().TempSaveTimerObject()->interval(), 900000);
    // The copy is no save: the document stays modified under its own path.
    EXPECT_TRUE(form.MemoHost()->Memo()->Modified());
    EXPECT_EQ(form.MemoHost()->Memo()->FilePath(), dir.File16("a.txt"));
    EXPECT_EQ(dir.Read("a.txt"), "abc");
}

// Runs three passes over the same three documents: a complete one, one cut short by input, and one
// that completes what was cut. The list must name a whole set after each of them, since a crash
// may come at any moment.
TEST(Autosave, APassCutShortKeepsTheLastSetAndTheNextIdleMomentCompletesIt)
{
    TempDir dir;
    for (const char* name : {"one/a.txt", "two/a.txt", "b.txt"})
        dir.Write(name, "text");
    TMainForm form(dir.File16("settings"));
    form.show();
    for (const char* name : {"one/a.txt", "two/a.txt", "b.txt"}) {
        ASSERT_TRUE(form.OpenFile(Q(dir.File(name))));
        Type(form.MemoHost()->Memo(), u'1');
    }
    std::int64_t now = 0;
    // The clock doubles as a probe: the autosave reads it as it goes, so counting the readings
    // gives a point inside a pass at which to inject input. With -1 nothing is injected, because
    // the count starts at 1 and goes up.
    int calls = 0, inputAt = -1;
    form.Recovery().SetRecoveryClock([&] {
        // Input that arrives while the pass writes its copies.
        if (++calls == inputAt) {
            // Disarmed first, so the input arrives once and the later pass at 30000 can run
            // through.
            inputAt = -1;
            form.Recovery().Autosave().NoteInput();
        }
        return now;
    });
    now += 10000;
    form.Recovery().TempSaveTimerTimer();
    const std::string own = OwnSet(form);
    const auto first = ListIn(dir, own + "/_left.ini");
    ASSERT_EQ(first.size(), 3u);
    // Copies are told apart by more than the file's own name; sharing one would let the second
    // a.txt overwrite the first.
    EXPECT_NE(first[0].name, first[1].name) << "two a.txt share no copy";
    // Changes all three documents again, so a copy from the first pass reads "1text" and a new one
    // "21text". The checks below tell old from new by that.
    for (int page = 0; page < 3; ++page) {
        form.PageControl()->setCurrentIndex(page);
        Type(form.MemoHost()->Memo(), u'2');
    }
    // Taken before the cut pass, so that the files it adds can be counted afterwards.
    const std::set<std::string> before = FilesIn(dir.File(own));
    now += 10000;
    // The readings of the first pass must not count, or the fourth reading would not be the one
    // before the third tab. If the autosave comes to read the clock more or less often, the number
    // below has to change with it.
    calls = 0;
    inputAt = 4; // the tick's check, the first tab's, the second's: input before the third tab
    form.Recovery().TempSaveTimerTimer();
    // A pass that did not finish leaves the short interval in force, so the rest is not put off
    // for 15 minutes.
    EXPECT_EQ(form.Recovery().TempSaveTimerObject()->interval(), 20000);
    const auto during = ListIn(dir, own + "/_left.ini");
    ASSERT_EQ(during.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(during[i].name, first[i].name) << "the old set stays whole";
        // The new copies got names of their own instead of overwriting these, which is why the old
        // list still leads to matching contents.
        EXPECT_EQ(dir.Read(own + "/" + Name(first[i].name)), "1text");
    }
    EXPECT_GT(FilesIn(dir.File(own)).size(), before.size()) << "the cut pass wrote copies of its own";
    // The injected input came at 20000, so at 30000 the ten idle seconds have just passed again.
    now += 10000;
    form.Recovery().TempSaveTimerTimer();
    EXPECT_EQ(form.Recovery().TempSaveTimerObject()->interval(), 900000);
    const auto after = ListIn(dir, own + "/_left.ini");
    ASSERT_EQ(after.size(), 3u);
    // Starts with the list itself and takes in the name of each copy it refers to. Comparing this
    // with the folder shows both that nothing referred to is missing and that nothing left from
    // the first or the cut pass remains.
    std::set<std::string> expected{"_left.ini"};
    for (const auto& r : after) {
        EXPECT_EQ(dir.Read(own + "/" + Name(r.name)), "21text");
        expected.insert(Name(r.name));
    }
    EXPECT_EQ(FilesIn(dir.File(own)), expected) << "older copies are gone";
}

// The two windows share one recovery set kept by the main form. Closing the secondary one must not
// remove it, as the main window's modified document still depends on it.
TEST(Autosave, ASecondaryWindowsCloseLeavesTheProcesssSetAlone)
{
    TempDir dir;
    dir.Write("a.txt", "a");
    dir.Write("b.txt", "b");
    TMainForm form(dir.File16("settings"));
    Questions questions;
    questions.answers = {mrNo};
    questions.Attach(form);
    form.show();
    ASSERT_TRUE(form.OpenFile(Q(dir.File("a.txt"))));
    Type(form.MemoHost()->Memo(), u'1');
    TMainForm* other = form.CreateExtForm({Q(dir.File("b.txt"))});
    // The new window opens its file from the event loop, so its memo can be used only once the
    // page is there.
    ASSERT_TRUE(ProcessUntil([other] { return other->GetPageCount() == 1 && other->MemoHost(); }));
    // The secondary window has a handler of its own. Answering No discards its change, so that
    // close() goes through without saving b.txt.
    other->SetPromptHandler([](const std::u16string&, const std::u16string&, TMsgDlgButtons, TMsgDlgType) {
        return static_cast<int>(mrNo);
    });
    Type(other->MemoHost()->Memo(), u'2');
    std::int64_t now = 0;
    form.Recovery().SetRecoveryClock([&now] { return now; });
    now += 10000;
    form.Recovery().TempSaveTimerTimer();
    const std::string own = OwnSet(form);
    ASSERT_EQ(ListIn(dir, own + "/_left.ini").size(), 2u) << "one set for both windows";
    // Compares the names in the folder before and after the close; both windows' copies stay, that
    // of the closed window included.
    const std::set<std::string> set = FilesIn(dir.File(own));
    ASSERT_TRUE(other->close());
    // Waits for the main form to drop the window from its list, so the comparison also covers what
    // happens after close() has returned.
    ASSERT_TRUE(ProcessUntil([&] { return form.ExtForms().empty(); }));
    EXPECT_EQ(FilesIn(dir.File(own)), set);
}

// The second run of this binary: a window with two modified documents, one of them in a
// secondary window, writes its recovery set and waits for its end.
TEST(RecoveryChild, Run)
{
    // In a normal run of the tests the variable is not set and this test skips itself; the parent
    // test sets it when it starts this binary again.
    const QString role = qEnvironmentVariable("ZELVO_RECOVERY_CHILD");
    if (role.isEmpty())
        GTEST_SKIP() << "run by the recovery tests only";
    // The value has the form role|settings folder|main file|side file, so a path with '|' in it
    // would break the count of four. The first part is not used further.
    const QStringList parts = role.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 4);
    TMainForm form(parts[1].toStdU16String());
    form.show();
    ASSERT_TRUE(form.OpenFile(parts[2]));
    Type(form.MemoHost()->Memo(), u'M');
    TMainForm* other = form.CreateExtForm({parts[3]});
    ASSERT_TRUE(ProcessUntil([other] { return other->GetPageCount() == 1 && other->MemoHost(); }));
    Type(other->MemoHost()->Memo(), u'S');
    std::int64_t now = 0;
    form.Recovery().SetRecoveryClock([&now] { return now; });
    // Ten idle seconds on the fake clock make the tick below write the set at once.
    now += 10000;
    form.Recovery().TempSaveTimerTimer();
    // The handler is installed before "ready" is printed, since the parent sends its signal as
    // soon as it reads that word.
    ASSERT_TRUE(zelvo::InstallTerminationSignals([&form] { form.Recovery().EndOnSignal(); }));
    std::printf("ready\n");
    // Standard output is a pipe here and would be buffered; without the flush the parent would not
    // see the word while the event loop runs.
    std::fflush(stdout);
    QCoreApplication::exec();
}

// One way for the child to end, with what the next start is expected to do about it.
struct Ending {
    // Becomes the last part of the test's name, so it must be made of characters that GoogleTest
    // allows there.
    const char* name;
    int signal;
    bool asks; // the restore question at the next start
};

// Carries no state of its own: the parameter is all the test needs.
class RecoveryAfterEnd : public ::testing::TestWithParam<Ending> {};

// A real process is needed because a killed one must not get to run any destructor or closing
// code. The child writes its set and waits, this test ends it with the given signal, and a form in
// this process then plays the next start.
TEST_P(RecoveryAfterEnd, TheNextStartRestoresBothWindowsDocuments)
{
    const Ending& ending = GetParam();
    TempDir dir;
    dir.Write("main.txt", "main");
    dir.Write("side.txt", "side");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELVO_RECOVERY_CHILD"),
               QStringLiteral("run|%1|%2|%3")
                   .arg(Q(dir.File("settings")), Q(dir.File("main.txt")), Q(dir.File("side.txt"))));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // Starts this same test binary again, limited to the one test that plays the child.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecoveryChild.Run")});
    ASSERT_TRUE(child.waitForStarted());
    // NotRunning has the value 0, so the wait also ends when the child dies early instead of
    // lasting the full minute. The state check that follows tells the two apart.
    ASSERT_TRUE(ProcessUntil(
        [&] { return child.readAllStandardOutput().contains("ready") || !child.state(); }, 60000));
    ASSERT_EQ(child.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(child.processId()), ending.signal);
    ASSERT_TRUE(child.waitForFinished(30000));
    // SIGTERM can be handled, so here the child has to end in good order, with exit code 0 and the
    // session end's marker in its set. SIGKILL gives it no chance to do either.
    if (ending.signal == SIGTERM) {
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        // The listing names the set folders under temp, one for each set, so its size is the
        // number of sets.
        const std::set<std::string> sets = FilesIn(dir.File("settings/temp"));
        ASSERT_EQ(sets.size(), 1u) << "the child's own set";
        EXPECT_TRUE(
            std::filesystem::exists(dir.File("settings/temp/" + *sets.begin() + "/_QueryEndSession.txt")));
    }
    EXPECT_EQ(dir.Read("main.txt"), "main") << "nothing saved over the files";

    TMainForm next(dir.File16("settings"));
    Questions questions;
    questions.Attach(next);
    StartAndRestore(next);
    EXPECT_EQ(questions.asked.size(), ending.asks ? 1u : 0u);
    ASSERT_EQ(next.GetPageCount(), 2);
    // The child typed 'M' and 'S' at the start of "main" and "side". Both documents come back as
    // pages of one window, the main window's first, though one of them was in a secondary window.
    const char* expected[][2] = {{"main.txt", "Mmain"}, {"side.txt", "Sside"}};
    for (int page = 0; page < 2; ++page) {
        next.PageControl()->setCurrentIndex(page);
        TQXMemo* memo = next.MemoHost()->Memo();
        EXPECT_EQ(memo->FilePath(), dir.File16(expected[page][0]));
        EXPECT_EQ(Text(memo), expected[page][1]);
        EXPECT_TRUE(memo->Modified());
        EXPECT_EQ(next.PageControl()->tabText(page), Q(expected[page][0]));
    }
    EXPECT_TRUE(FilesIn(dir.File("settings/temp")).empty()) << "the restored copies are gone";
}

// The two cases differ in the question: after a kill the next start asks once, after a termination
// signal it restores without asking.
INSTANTIATE_TEST_SUITE_P(Signals, RecoveryAfterEnd,
                         ::testing::Values(Ending{"Kill", SIGKILL, true}, Ending{"Term", SIGTERM, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The documents of every set with a list under the settings folder's temp/, by folder.
std::map<std::string, std::vector<std::u16string>> ListedSets(const TempDir& dir, const std::string& settings)
{
    std::map<std::string, std::vector<std::u16string>> sets;
    // The temp folder itself is looked at as well as its subfolders, because a set can also lie
    // directly in it, as LeaveSet() writes one.
    std::vector<std::filesystem::path> folders{dir.File(settings + "/temp")};
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folders[0], ec))
        if (e.is_directory())
            folders.push_back(e.path());
    for (const auto& folder : folders) {
        const zelvo::RecoveryFolder set(zelvo::FileNameFromNative(folder.string()));
        // A folder without a list to restore gets no entry, so the size of the result counts the
        // sets with a list and not the folders.
        if (const std::u16string list = set.ListToRestore(); !list.empty()) {
            auto& paths = sets[folder.filename().string()];
            for (const auto& r : ListIn(dir, Name(list)))
                paths.push_back(r.path);
        }
    }
    return sets;
}

// Two starts of the built program on two displays share one settings folder: each display has
// an instance of its own, and so each has its own recovery set. The second start offers nothing
// of the running first one's and leaves its set whole; once the first is killed, the next
// start offers exactly its documents.
TEST(Instances, AnotherDisplaysStartLeavesTheRunningInstancesSetUntilItIsKilled)
{
    TempDir dir;
    dir.Write("work/a.txt", "a\n");
    dir.Write("work/b.txt", "b\n");
    std::filesystem::create_directories(dir.File("run"));
    // A runtime directory has to belong to its user with no access for others, which is mode 0700.
    std::filesystem::permissions(dir.File("run"), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir.File("cfg"));
    QProcess first, second;
    auto start = [&](QProcess& p, const char* display, const char* file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        // With this one gone, DISPLAY is what tells the two starts apart. The displays need not
        // exist, as the offscreen platform connects to none.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Q(dir.File("run")));
        // Puts the settings of both instances in cfg/Zelvo, the folder the listings and the last
        // form below use.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Q(dir.File("cfg")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // The file is passed by its bare name, so it is found through the working directory.
        p.setWorkingDirectory(Q(dir.File("work")));
        p.start(QStringLiteral(ZELVO_BIN_DIR "/zelvo"), {QString::fromLatin1(file)});
        return p.waitForStarted(5000);
    };
    // Ends the processes on every way out of the test, a failed assertion included. Declared after
    // the processes, the guards are destroyed before them, so the references still hold.
    struct Stop {
        QProcess& p;
        ~Stop()
        {
            p.kill();
            p.waitForFinished(5000);
        }
    } stopFirst{first}, stopSecond{second};
    const std::vector<std::u16string> a{dir.File16("work/a.txt")}, b{dir.File16("work/b.txt")};
    // The set an instance's own autosave pass writes, ten idle seconds after its start.
    auto setListing = [&](const std::vector<std::u16string>& documents) {
        // Looks for a set that lists exactly these documents and returns its folder's name. An
        // empty string means there is none yet, which is what the waits poll for.
        for (const auto& [folder, listed] : ListedSets(dir, "cfg/Zelvo"))
            if (listed == documents)
                return folder;
        return std::string();
    };
    // These are real processes on the real clock, so the set appears after ten seconds at the
    // earliest; the wait below allows a minute.
    ASSERT_TRUE(start(first, ":181", "a.txt"));
    ASSERT_TRUE(ProcessUntil([&] { return !setListing(a).empty(); }, 60000));
    const std::string firstSet = setListing(a);

    // No question keeps the second start's restore waiting: its own pass comes.
    ASSERT_TRUE(start(second, ":182", "b.txt"));
    ASSERT_TRUE(ProcessUntil([&] { return !setListing(b).empty(); }, 60000))
        << "the second start asks about the first one's documents";
    EXPECT_EQ(first.state(), QProcess::Running) << "a start of its own, not a hand-over";
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_EQ(setListing(a), firstSet) << "the running first instance keeps its set";
    EXPECT_NE(setListing(b), firstSet);

    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));
    // The next start on the first display.
    TMainForm next(dir.File16("cfg/Zelvo"));
    // One question for the one set whose owner is dead. A question about the second instance's
    // set, or its b.txt as a second page, would fail here or just below.
    EXPECT_EQ(RestoreAnsweringYes(next), 1u);
    ASSERT_EQ(next.GetPageCount(), 1);
    EXPECT_EQ(next.MemoHost()->Memo()->FilePath(), a[0]);
    const auto left = ListedSets(dir, "cfg/Zelvo");
    ASSERT_EQ(left.size(), 1u) << "the killed instance's set is gone";
    EXPECT_EQ(left.begin()->second, b) << "the running second instance keeps its set";
}

// A set as a killed run leaves it: the copies and the pass list.
void LeaveSet(const TempDir& dir, const std::vector<std::pair<zelvo::RecoveryRecord, std::string>>& set)
{
    // Writes straight into the temp folder and not into a subfolder for one process.
    const zelvo::RecoveryFolder folder(dir.File16("settings/temp"));
    ASSERT_TRUE(folder.Ensure());
    std::vector<zelvo::RecoveryRecord> records;
    for (const auto& [record, copy] : set) {
        // A record without a copy name stands for an unmodified file, which the restore opens from
        // its own path; there is nothing to write for it.
        if (!record.name.empty()) {
            ASSERT_TRUE(zelvo::WriteFileAtomic(folder.PathOf(record.name), copy));
        }
        records.push_back(record);
    }
    // The list comes last, after the copies it names.
    ASSERT_TRUE(folder.CommitSet(zelvo::kRecoveryPassList, records, false));
}

TEST(Restore, AFileChangedSinceItsCopyAsksWhichToOpen)
{
    struct Case {
        int answer;
        const char* text;
        bool modified;
    };
    // Yes takes the file as it is on disk, which is then unmodified; No takes the copy, which
    // stays modified because it has not been saved.
    for (const Case& c : {Case{mrYes, "disk", false}, Case{mrNo, "copy", true}}) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        dir.Write("a.txt", "disk");
        const double onDisk = zelvo::FileTimeStampOf(dir.File16("a.txt"));
        // The list's stamp is one less than the file's, so the file counts as changed since the
        // copy was made.
        LeaveSet(dir, {{{u"p_0_a.txt", dir.File16("a.txt"), u"", true, onDisk - 1}, "copy"}});
        TMainForm form(dir.File16("settings"));
        Questions questions;
        // The first answer agrees to the restore as a whole, the second chooses between the file
        // and its copy.
        questions.answers = {mrYes, c.answer};
        questions.Attach(form);
        StartAndRestore(form);
        ASSERT_EQ(questions.asked.size(), 2u);
        // The question opens with the file's name and an empty line: five characters for "a.txt"
        // and four for the two line ends make nine.
        EXPECT_EQ(questions.asked[1].substr(0, 9), u"a.txt\r\n\r\n");
        ASSERT_EQ(form.GetPageCount(), 1);
        TQXMemo* memo = form.MemoHost()->Memo();
        EXPECT_EQ(Text(memo), c.text);
        EXPECT_EQ(memo->Modified(), c.modified);
        EXPECT_EQ(memo->FilePath(), dir.File16("a.txt"));
        // Whichever text was chosen, the memo carries the file's present stamp and not the older
        // one from the list.
        EXPECT_FALSE(zelvo::StampsDiffer(memo->FileTimeStamp(), onDisk));
    }
}

// A restored copy stands for its file: it gets the caret and the marks the memory holds for
// that file.
TEST(Restore, ARestoredCopyGetsTheRememberedStateOfItsFile)
{
    TempDir dir;
    dir.Write("a.txt", "1\n2\n3\n4\n5\n6\n7\n");
    const double stamp = zelvo::FileTimeStampOf(dir.File16("a.txt"));
    // Positions are stored counting from 0: CurY 4 is the fifth line, and "2=1" puts bookmark 1 on
    // the third.
    dir.Write("settings/Data/FileInfo.xml", "<Files><File LocalFile=\"" + dir.File("a.txt") +
                                                "\" CurX=\"1\" CurY=\"4\" BookmarkLines=\"2=1|\"/></Files>");
    // The copy has the same seven lines as the file with one of them changed, so the remembered
    // positions still fit. The equal stamp keeps the question about a changed file away.
    LeaveSet(dir, {{{u"p_0_a.txt", dir.File16("a.txt"), u"", true, stamp}, "1\n2\n3 changed\n4\n5\n6\n7\n"}});
    TMainForm form(dir.File16("settings"));
    Questions questions;
    questions.Attach(form);
    StartAndRestore(form);
    ASSERT_EQ(form.GetPageCount(), 1);
    TQXMemo* memo = form.MemoHost()->Memo();
    EXPECT_EQ(memo->FilePath(), dir.File16("a.txt"));
    EXPECT_TRUE(memo->Modified());
    // The remembered state arrives after the page has opened, so the caret and the bookmark are
    // looked at only once this flag is set.
    ASSERT_TRUE(ProcessUntil([memo] { return memo->DocumentState().FCanSaveFileInfo; }));
    EXPECT_EQ(memo->CurY(), 4) << "caret on line 5";
    EXPECT_EQ(memo->CurX(), 1);
    EXPECT_EQ(memo->GetBookmark(2), 1) << "bookmark 1 on line 3";
    // Compared exactly and not through StampsDiffer, so a stamp that lost precision on its way
    // through the list would fail.
    EXPECT_EQ(memo->FileTimeStamp(), stamp) << "the file's own stamp, not the list's";
}

TEST(Restore, SameNamesNewDocumentsAndUnmodifiedFilesComeBackAndDecliningKeepsTheCopies)
{
    TempDir dir;
    dir.Write("one/a.txt", "one");
    dir.Write("two/a.txt", "two");
    dir.Write("plain.txt", "plain");
    const auto stamp = [&](const char* name) { return zelvo::FileTimeStampOf(dir.File16(name)); };
    // Five records for five cases: two files with the same name, an unmodified file without a
    // copy, a new document whose path is a bare name with stamp 0, and an unmodified file that no
    // longer exists.
    const std::vector<std::pair<zelvo::RecoveryRecord, std::string>> set = {
        {{u"p_0_a.txt", dir.File16("one/a.txt"), u"", true, stamp("one/a.txt")}, "one changed"},
        {{u"p_1_a.txt", dir.File16("two/a.txt"), u"", true, stamp("two/a.txt")}, "two changed"},
        {{u"", dir.File16("plain.txt"), u"", false, stamp("plain.txt")}, ""},
        {{u"p_3_Untitled1.txt", u"Untitled1.txt", u"", true, 0}, "new"},
        {{u"", dir.File16("gone.txt"), u"", false, 0}, ""},
    };
    LeaveSet(dir, set);
    {
        // No: nothing opens and nothing asks again, but no copy is lost yet.
        TMainForm form(dir.File16("settings"));
        Questions questions;
        questions.answers = {mrNo};
        questions.Attach(form);
        StartAndRestore(form);
        EXPECT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(form.GetPageCount(), 0);
        // They join the window's own set, whose next pass replaces them.
        const std::string own = OwnSet(form);
        // The temp folder now holds nothing but the window's own set: the copies have moved out of
        // the place where LeaveSet() put them.
        EXPECT_EQ(FilesIn(dir.File("settings/temp")), std::set<std::string>{own.substr(14)});
        // No list is among the files, which fits with nothing being offered again, while the three
        // copies are still there.
        EXPECT_EQ(FilesIn(dir.File(own)),
                  (std::set<std::string>{"p_0_a.txt", "p_1_a.txt", "p_3_Untitled1.txt"}));
    }
    // The declined copies were moved, so the set is written anew for the run that accepts it.
    LeaveSet(dir, set);
    TMainForm form(dir.File16("settings"));
    EXPECT_EQ(RestoreAnsweringYes(form), 1u);
    // Four pages from five records: gone.txt is passed over, and the count above shows that no
    // question was asked about it.
    ASSERT_EQ(form.GetPageCount(), 4);
    const std::pair<std::u16string, std::string> expected[] = {
        {dir.File16("one/a.txt"), "one changed"},
        {dir.File16("two/a.txt"), "two changed"},
        {dir.File16("plain.txt"), "plain"},
        {u"Untitled1.txt", "new"},
    };
    for (int page = 0; page < 4; ++page) {
        form.PageControl()->setCurrentIndex(page);
        TQXMemo* memo = form.MemoHost()->Memo();
        EXPECT_EQ(memo->FilePath(), expected[page].first);
        EXPECT_EQ(Text(memo), expected[page].second);
        // Page 2 is plain.txt, opened from its own file; the other three came from copies and are
        // still unsaved.
        EXPECT_EQ(memo->Modified(), page != 2);
    }
    EXPECT_EQ(form.PageControl()->tabText(3), QStringLiteral("Untitled1.txt"));
    EXPECT_TRUE(FilesIn(dir.File("settings/temp")).empty());
}

// The restore's question is a modal dialog: the window's timers go on while it waits. A file
// named on the command line (or in the last session) opens only after the restore, so it meets
// its restored copy's tab instead of a second tab of the same file.
TEST(Restore, TheCommandLineAndTheSessionWaitWhileTheRestoreAsks)
{
    TempDir dir;
    dir.Write("a.txt", "disk");
    const double stamp = zelvo::FileTimeStampOf(dir.File16("a.txt"));
    for (const bool session : {false, true}) {
        SCOPED_TRACE(session ? "session" : "command line");
        // Written again for each round, because a restore that is accepted uses the set up.
        LeaveSet(dir, {{{u"p_0_a.txt", dir.File16("a.txt"), u"", true, stamp}, "copy"}});
        TMainForm form(dir.File16("settings"));
        if (session) {
            // The session's file list goes into the form's store before show(), as reopening it
            // begins with the start.
            form.SettingsStore().WriteBool(u"EditorMisc", u"ReopenLastDoc", true);
            form.SettingsStore().WriteString(u"Window", u"OpenFiles", dir.File16("a.txt"));
        }
        form.SetPromptHandler([](const std::u16string&, const std::u16string&, TMsgDlgButtons, TMsgDlgType) {
            // qWait() runs the event loop inside the handler, as a modal dialog does. The timers
            // that open the session's files and the command line's file thus get their chance to
            // fire too early.
            QTest::qWait(1200); // a user reading the question
            return static_cast<int>(mrYes);
        });
        if (session)
            form.show();
        else
            form.CommandLine().ShowAndOpenCommandLineFile({QStringLiteral("zelvo"), Q(dir.File("a.txt"))});
        // All three ways of opening files must have finished; a second tab that came late would
        // otherwise escape the count below.
        ASSERT_TRUE(ProcessUntil([&] {
            return !TimerRunning(form, "CrashOpenTimer") && !TimerRunning(form, "LastOpenTimer") &&
                   !form.CommandLine().ParamsPending();
        }));
        ASSERT_EQ(form.GetPageCount(), 1);
        // The text is the copy's "copy" and not the file's "disk", so opening the file again has
        // not replaced the restored content.
        EXPECT_EQ(Text(form.MemoHost()->Memo()), "copy");
        EXPECT_TRUE(form.MemoHost()->Memo()->Modified());
    }
}

TEST(Session, FilesReopenSkippingClonesAndMissingFilesAndTheLastPageComesToTheFront)
{
    TempDir dir;
    dir.Write("a.txt", "a");
    dir.Write("b.txt", "b");
    dir.Write("c.txt", "c");
    {
        // The form lives in a block of its own so that it is gone before the settings file is
        // edited below.
        TMainForm form(dir.File16("settings"));
        form.show();
        form.SettingsStore().WriteBool(u"EditorMisc", u"ReopenLastDoc", true);
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            ASSERT_TRUE(form.OpenFile(Q(dir.File(name))));
        // The new document has no file and is not expected in the stored list, which names just
        // the three opened ones.
        form.NewFileMenuItemClick();
        form.PageControl()->setCurrentIndex(1);
        ASSERT_TRUE(form.close());
    }
    EXPECT_EQ(Stored(dir, u"Window", u"OpenFiles"),
              dir.File("a.txt") + "|" + dir.File("b.txt") + "|" + dir.File("c.txt"));
    EXPECT_EQ(Stored(dir, u"Window", u"LastPage"), "1");
    // Edited by hand: a clone's name, a file gone, empty parts.
    std::filesystem::remove(dir.File("a.txt"));
    TMemIniFileW store(dir.File16("settings/Zelvo.ini"));
    // The list reads *b||a|b|c|. The clone, the empty parts and the deleted a.txt fall out without
    // a question, and b.txt and c.txt remain.
    store.WriteString(u"Window", u"OpenFiles",
                      u"*" + dir.File16("b.txt") + u"||" + dir.File16("a.txt") + u"|" + dir.File16("b.txt") +
                          u"|" + dir.File16("c.txt") + u"|");
    ASSERT_TRUE(store.UpdateFile());
    TMainForm form(dir.File16("settings"));
    Questions questions;
    questions.Attach(form);
    form.show();
    ASSERT_TRUE(ProcessUntil([&] { return !TimerRunning(form, "LastOpenTimer"); }));
    EXPECT_TRUE(questions.asked.empty());
    ASSERT_EQ(form.GetPageCount(), 2);
    // LastPage is still 1 from the first run. It is an index into the pages that did open, so it
    // now means c.txt where it meant b.txt before.
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
    EXPECT_EQ(form.MemoHost()->Memo()->FilePath(), dir.File16("c.txt"));
}

TEST(Closing, TheWindowStoresItsNormalRectangleTheTrimmedHistoriesAndFlushesDespiteABadValue)
{
    struct Case {
        const char* historyMax; // nullptr: missing
        std::size_t kept;
    };
    // A limit that is missing or not a number falls back to 15. The twenty items below exceed both
    // limits, so the trimming shows in each case.
    for (const Case& c : {Case{nullptr, 15}, Case{"abc", 15}, Case{"3", 3}}) {
        SCOPED_TRACE(c.historyMax ? c.historyMax : "missing");
        TempDir dir;
        dir.Write("a.txt", "a");
        QStringList items;
        for (int i = 0; i < 20; ++i)
            items << QStringLiteral("item%1").arg(i);
        std::string ini =
            "[Find]\nFindMRU=" + zelvo::SearchBars::JoinHistory(items, 100).toStdString() + "\n";
        if (c.historyMax)
            ini += std::string("[Search]\nFindHistoryMax=") + c.historyMax + "\n";
        dir.Write("settings/Zelvo.ini", ini);
        // A stray file without a list, which a normal end has to clear away too.
        dir.Write("settings/temp/leftover.txt", "x");
        QRect normal;
        int dpi = 96;
        {
            TMainForm form(dir.File16("settings"));
            form.show();
            ASSERT_TRUE(form.OpenFile(Q(dir.File("a.txt"))));
            form.Searching().ShowSearchPanel(false);
            form.setGeometry(100, 120, 640, 480);
            ASSERT_TRUE(ProcessUntil([&] { return form.geometry() == QRect(100, 120, 640, 480); }));
            // Taken before the window is maximized, since this is the rectangle that must be
            // stored.
            normal = form.normalGeometry();
            dpi = form.MonitorDpi();
            form.showMaximized();
            // The result is not checked: whether or not the platform changes the geometry in time,
            // the stored values must match the normal rectangle.
            ProcessUntil([&] { return form.geometry() != normal; }, 500);
            ASSERT_TRUE(form.close());
        }
        const std::string file = dir.Read("settings/Zelvo.ini");
        const auto mru = file.find("FindMRU=");
        ASSERT_NE(mru, std::string::npos);
        // "FindMRU=" has eight characters. The value runs up to the '\r' of the line end that the
        // settings file is written with, although the test wrote its own lines with '\n'.
        const std::string line = file.substr(mru + 8, file.find('\r', mru) - mru - 8);
        EXPECT_EQ(zelvo::SearchBars::SplitHistory(Q(line)).size(), c.kept) << line;
        {
            // The next start's bars hold them all.
            TMainForm next(dir.File16("settings"));
            next.show();
            ASSERT_TRUE(next.OpenFile(Q(dir.File("a.txt"))));
            next.Searching().ShowSearchPanel(false);
            EXPECT_EQ(next.findChild<QComboBox*>(QStringLiteral("cboFind"))->count(),
                      static_cast<int>(c.kept));
        }
        EXPECT_EQ(Stored(dir, u"Window", u"Left"), std::to_string(normal.left()));
        EXPECT_EQ(Stored(dir, u"Window", u"Top"), std::to_string(normal.top()));
        // Sizes are stored as if at 96 dpi and positions as they are: at 144 dpi a width of 640 is
        // stored as 427.
        EXPECT_EQ(Stored(dir, u"Window", u"Width"), std::to_string(std::lround(normal.width() * 96.0 / dpi)));
        EXPECT_EQ(Stored(dir, u"Window", u"Height"),
                  std::to_string(std::lround(normal.height() * 96.0 / dpi)));
        EXPECT_EQ(Stored(dir, u"Window", u"Maximized"), "") << "not written";
        EXPECT_TRUE(std::filesystem::exists(dir.File("settings/Data/Zelvo.kb")));
        EXPECT_TRUE(FilesIn(dir.File("settings/temp")).empty()) << "a normal end leaves no recovery set";
    }
}

TEST(Closing, TheSessionEndWritesTheSetAndAsksOnlyWhenAllowed)
{
    // With questions allowed, the user cancels and the window lives on. Without them, the session
    // end must go through unasked, with the set left for the next start.
    for (const bool interaction : {false, true}) {
        SCOPED_TRACE(interaction);
        TempDir dir;
        dir.Write("a.txt", "a");
        {
            TMainForm form(dir.File16("settings"));
            Questions questions;
            questions.answers = {mrCancel};
            questions.Attach(form);
            form.show();
            ASSERT_TRUE(form.OpenFile(Q(dir.File("a.txt"))));
            Type(form.MemoHost()->Memo(), u'x');
            // Cancelled, the window goes on as before; allowed no questions, it ends.
            EXPECT_EQ(form.Recovery().SessionEnding(interaction), !interaction);
            EXPECT_EQ(questions.asked.size(), interaction ? 1u : 0u);
            const std::string own = OwnSet(form);
            // The session end writes its list as _left.txt, a different name from the _left.ini of
            // the timed passes. It is there in both cases, even when the user then cancels.
            const auto list = ListIn(dir, own + "/_left.txt");
            ASSERT_EQ(list.size(), 1u);
            // The marker stands for an end that really goes ahead, so a cancelled one must not
            // leave it.
            EXPECT_EQ(std::filesystem::exists(dir.File(own + "/_QueryEndSession.txt")), !interaction);
            if (!interaction) {
                EXPECT_TRUE(form.close());
                EXPECT_EQ(questions.asked.size(), 0u) << "the close after a session end asks nothing";
            } else {
                EXPECT_EQ(form.GetPageCount(), 1);
            }
        }
        // After a cancelled session end the form goes away in the normal manner and clears its
        // set; after a real one the copies have to outlast it.
        EXPECT_EQ(FilesIn(dir.File("settings/temp")).empty(), interaction) << "a session end keeps the set";
    }
}

TEST(Closing, TheLastWindowReleasesTheSingleInstanceLock)
{
    TempDir dir;
    // Set before the guard is made, so that the lock goes into the test's own folder and not the
    // user's real runtime directory.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.File("rt")));
    std::filesystem::create_directories(dir.File("rt"));
    std::filesystem::permissions(dir.File("rt"), std::filesystem::perms::owner_all);
    zelvo::TRunOnce guard(QStringLiteral("ZelvoRecoveryTest"));
    ASSERT_TRUE(guard.Check());
    const QString lock =
        QString::fromStdString(zelvo::HandOverSocketPath("ZelvoRecoveryTest")) + QStringLiteral(".lock");
    {
        TMainForm form(dir.File16("settings"));
        form.show();
        // A second lock object on the same path plays another start. A timeout of 0 makes it try
        // once without waiting.
        QLockFile later(lock);
        EXPECT_FALSE(later.tryLock(0));
        ASSERT_TRUE(form.close());
    }
    // The guard object is still alive here, so the lock was given up by the window's close and not
    // by the guard's destructor.
    EXPECT_FALSE(guard.IsFirstInstance());
    QLockFile later(lock);
    EXPECT_TRUE(later.tryLock(0)) << "a later start is the first instance at once";
}

} // namespace
