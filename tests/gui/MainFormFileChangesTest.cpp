// Files changed or deleted by another program while their documents are open: which are
// asked about, what each answer does, and the check's start on the program's activation.
#include "app/DocumentOpening.h"
#include "app/forms/MainForm.h"
#include "app/forms/FileChangeController.h"
#include "app/forms/SavingController.h"
#include "app/forms/TabBarController.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"

#include "EditorProbe.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives the main form's check for files changed behind its back, with the user's answers
// scripted. The fixture replaces the question box with a handler that logs each question and hands
// back the next queued answer. A test opens files from a temporary folder, alters them on disk,
// queues answers, calls CheckExternalChanges and then compares the log with the editor's text,
// time stamp and modified flag. Answers must be queued before the check, in the order the
// questions will come.
constexpr int kYes = 1, kNo = 2, kYesToAll = 3;

// What one question showed: its wording, and whether it offered the Always choice. The handler's
// first argument is not kept.
struct Question {
    QString text;
    bool withAlways;
};

// Members are destroyed in reverse order, so dir, declared first, outlives the form and the folder
// is still there while the form shuts down.
class MainFormFileChanges : public ::testing::Test {
protected:
    MainFormFileChanges()
    {
        form.FileChanges().SetFileChangeQuestion(
            [this](const QString&, const QString& text, bool withAlways) {
                asked.push_back({text, withAlways});
                // An unexpected question is still logged but gets 0, which is none of the three
                // answers, so a test sees it in the size of asked rather than waiting on a dialog.
                if (answers.empty())
                    return 0;
                const int next = answers.front();
                answers.erase(answers.begin());
                return next;
            });
        form.show();
    }

    TQXMemo* Memo() { return form.MemoHost() ? form.MemoHost()->Memo() : nullptr; }
    QString Path(const std::string& leaf) const { return QString::fromStdString(dir.File(leaf)); }
    // Writes the file before opening it, so the document starts out in step with the disk. The
    // memo returned is the one current after opening; a failed open is reported but does not stop
    // the test.
    TQXMemo* Open(const std::string& leaf, const std::string& text)
    {
        dir.Write(leaf, text);
        EXPECT_TRUE(form.OpenFile(Path(leaf)));
        return Memo();
    }
    // The file gets new contents and a write time the given seconds after its current one.
    void Touch(const std::string& leaf, const std::string& text, int seconds)
    {
        // The old time is read before the write below, which would replace it. A missing file
        // counts from now, and negative seconds give a time earlier than the old one.
        const auto before = std::filesystem::exists(dir.File(leaf))
                                ? std::filesystem::last_write_time(dir.File(leaf))
                                : std::filesystem::file_time_type::clock::now();
        dir.Write(leaf, text);
        std::filesystem::last_write_time(dir.File(leaf), before + std::chrono::seconds(seconds));
    }
    double StampOf(const std::string& leaf) const { return zelvo::FileTimeStampOf(dir.File16(leaf)); }

    zelvo::test::TempDir dir;
    TMainForm form;
    std::vector<Question> asked;
    std::vector<int> answers;
};

TEST_F(MainFormFileChanges, AnyOtherWriteTimeOrSizeIsAskedAbout)
{
    // "one" and "two" are both three bytes, so those rows differ by time alone, while "longer" at
    // 0 seconds differs by size alone. The -1 row shows that an older time counts as a change too.
    struct Case {
        int seconds;
        const char* text;
        bool asked;
    } cases[] = {
        {0, "one", false}, // a write in the same tick of a coarse clock with the same size cannot be told
        {0, "longer", true}, {1, "two", true}, {-1, "two", true}, {8, "two", true}, {3600, "two", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " " + c.text);
        TQXMemo* memo = Open("a.txt", "one");
        Touch("a.txt", c.text, c.seconds);
        asked.clear();
        // Assigned anew each round, because a case that asks nothing leaves its answer in the
        // queue.
        answers = {kNo};
        form.FileChanges().CheckExternalChanges();
        EXPECT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_TRUE(asked[0].withAlways) << "a change question offers Always";
            EXPECT_TRUE(asked[0].text.endsWith(QStringLiteral("a.txt")));
        }
        // Leaves no document open, so the next round's check meets only the file it opens itself.
        form.Saving().CloseDocument(memo);
    }
}

TEST_F(MainFormFileChanges, AWriteASecondAfterTheEditorsOwnSaveIsAskedAbout)
{
    // A formatter or a checkout right after a save: the next save would overwrite it unasked.
    TQXMemo* memo = Open("a.txt", "one");
    zelvo::test::EditorProbe(*memo).InsertText(u"x");
    ASSERT_TRUE(form.Saving().SaveDocument(memo));
    // Counts from the time the save left on the file, so the stamp is exactly one second later
    // than the editor's own write.
    Touch("a.txt", "formatted", 1);
    answers = {kNo};
    form.FileChanges().CheckExternalChanges();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.startsWith(QStringLiteral("The file was changed by another program.")))
        << "065";
    EXPECT_EQ(zelvo::test::EditorProbe(*memo).FileTimeStamp(), StampOf("a.txt")) << "No takes the new time";
    // No answer is queued here, yet a repeated question would still raise the count to 2.
    form.FileChanges().CheckExternalChanges();
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(MainFormFileChanges, ADocumentNeverReadFromItsPathIsAskedOnceTheFileAppears)
{
    TQXMemo* memo = form.NewDocument(Path("later.txt"), zelvo::kCodePageAutoDetect, false);
    ASSERT_NE(memo, nullptr);
    // Unlike a file deleted after opening, a path that never had a file raises no question.
    form.FileChanges().CheckExternalChanges();
    EXPECT_TRUE(asked.empty()) << "no file yet";
    dir.Write("later.txt", "from elsewhere");
    answers = {kYes};
    form.FileChanges().CheckExternalChanges();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(zelvo::test::EditorProbe(*memo).MemoText(), u"from elsewhere");
    EXPECT_EQ(zelvo::test::EditorProbe(*memo).FileTimeStamp(), StampOf("later.txt"));
}

TEST_F(MainFormFileChanges, NoKeepsTheTextAndTheNewTimeSoTheQuestionDoesNotComeBack)
{
    TQXMemo* memo = Open("a.txt", "one");
    Touch("a.txt", "two", 60);
    answers = {kNo};
    form.FileChanges().CheckExternalChanges();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(zelvo::test::EditorProbe(*memo).MemoText(), u"one");
    EXPECT_EQ(zelvo::test::EditorProbe(*memo).FileTimeStamp(), StampOf("a.txt"));
    form.FileChanges().CheckExternalChanges();
    EXPECT_EQ(asked.size(), 1u) << "the file did not change again";
    // Sixty seconds past the time that No accepted, so this is a new change and is asked about
    // again.
    Touch("a.txt", "three", 60);
    answers = {kYes};
    form.FileChanges().CheckExternalChanges();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(zelvo::test::EditorProbe(*memo).MemoText(), u"three");
    EXPECT_FALSE(zelvo::test::EditorProbe(*memo).Modified());
}

TEST_F(MainFormFileChanges, ADeletedFileAnsweredNoStaysOpenModifiedAndIsNotAskedAgain)
{
    TQXMemo* memo = Open("gone.txt", "kept");
    std::filesystem::remove(dir.File("gone.txt"));
    answers = {kNo};
    form.FileChanges().CheckExternalChanges();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].withAlways) << "the close question has no Always";
    EXPECT_TRUE(asked[0].text.contains(Path("gone.txt")));
    EXPECT_EQ(form.GetPageCount(), 1);
    // Nobody typed anything, but the file is gone and the editor holds the only copy, so the
    // document counts as unsaved.
    EXPECT_TRUE(zelvo::test::EditorProbe(*memo).Modified());
    EXPECT_EQ(zelvo::test::EditorProbe(*memo).MemoText(), u"kept");
    form.FileChanges().CheckExternalChanges();
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(MainFormFileChanges, ADeletedFileAnsweredYesIsClosed)
{
    Open("gone.txt", "text");
    Open("stays.txt", "text");
    std::filesystem::remove(dir.File("gone.txt"));
    answers = {kYes};
    form.FileChanges().CheckExternalChanges();
    ASSERT_EQ(form.GetPageCount(), 1);
    EXPECT_EQ(zelvo::test::EditorProbe(*Memo()).FilePath(), dir.File16("stays.txt"));
}

TEST_F(MainFormFileChanges, YesToAllReloadsTheChangedFilesButTheDeletedOneIsStillAsked)
{
    std::vector<TQXMemo*> memos;
    for (const char* leaf : {"1.txt", "2.txt", "3.txt"})
        memos.push_back(Open(leaf, "old"));
    Open("4.txt", "old");
    for (const char* leaf : {"1.txt", "2.txt", "3.txt"})
        Touch(leaf, "new", 60);
    std::filesystem::remove(dir.File("4.txt"));
    // The third answer is never needed: after Yes to All on 3.txt, 2.txt and 1.txt reload unasked.
    // Opening the files in another order would need the queue reordered.
    answers = {kNo, kYesToAll}; // the last tab comes first: the deleted one, then 3.txt
    form.FileChanges().CheckExternalChanges();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].withAlways);
    EXPECT_TRUE(asked[1].withAlways);
    for (TQXMemo* memo : memos)
        EXPECT_EQ(zelvo::test::EditorProbe(*memo).MemoText(), u"new");
    EXPECT_EQ(form.GetPageCount(), 4);
}

TEST_F(MainFormFileChanges, AnEarlierYesToAllStillAsksAboutUnsavedChanges)
{
    TQXMemo* edited = Open("edited.txt", "old");
    Open("plain.txt", "old");
    // Puts the caret at the start, so the insertion turns "old" into "mine old".
    zelvo::test::EditorProbe(*edited).SetTextCursor(0, 0, true);
    zelvo::test::EditorProbe(*edited).InsertText(u"mine ");
    ASSERT_TRUE(zelvo::test::EditorProbe(*edited).Modified());
    Touch("edited.txt", "new", 60);
    Touch("plain.txt", "new", 60);
    // plain.txt was opened last and is asked about first, taking Yes to All; edited.txt then gets
    // its own question and the No.
    answers = {kYesToAll, kNo};
    form.FileChanges().CheckExternalChanges();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].text.contains(QStringLiteral("unsaved")));
    EXPECT_TRUE(asked[1].text.contains(QStringLiteral("unsaved"))) << asked[1].text.toStdString();
    EXPECT_EQ(zelvo::test::EditorProbe(*edited).MemoText(), u"mine old");
    EXPECT_TRUE(zelvo::test::EditorProbe(*edited).Modified());
}

TEST_F(MainFormFileChanges, DocumentsWithoutAFileOfTheirOwnAreNeverLookedAt)
{
    TQXMemo* source = Open("source.txt", "text");
    ASSERT_NE(source, nullptr);
    form.TabControl().tabCloneDocumentClick();
    // Copied now, since Memo() returns another document once the next ones are created.
    const std::u16string clonePath = zelvo::test::EditorProbe(*Memo()).FilePath();
    ASSERT_NE(clonePath, zelvo::test::EditorProbe(*source).FilePath());
    form.NewDocument(QStringLiteral("*Results"), zelvo::kCodePageAutoDetect, false);
    form.NewDocument(QStringLiteral("Unnamed.txt"), zelvo::kCodePageAutoDetect, false);
    // A file appears under the clone's name.
    dir.Write(std::filesystem::path(clonePath).filename().string(), "someone else's");
    // source.txt is unchanged, so any question would have to come from the clone or the two new
    // documents.
    form.FileChanges().CheckExternalChanges();
    EXPECT_TRUE(asked.empty());
}

TEST_F(MainFormFileChanges, WarnChangeOffRunsNoCheck)
{
    Open("a.txt", "one");
    Touch("a.txt", "two", 60);
    form.SettingsStore().WriteBool(u"EditorMisc", u"WarnChange", false);
    // The stored value is applied by SetCustomize, so it follows each write to the settings.
    form.SetCustomize();
    form.FileChanges().CheckExternalChanges();
    EXPECT_TRUE(asked.empty());
    form.SettingsStore().WriteBool(u"EditorMisc", u"WarnChange", true);
    form.SetCustomize();
    answers = {kNo};
    // The change made while checking was off is still found: the skipped check did not take over
    // the file's new time.
    form.FileChanges().CheckExternalChanges();
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(MainFormFileChanges, ActivationStartsTheCheckTimerAndDeactivationStopsIt)
{
    QTimer* timer = form.FileChanges().ExternalTimerObject();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    // Emitted by hand, so the result does not depend on the desktop giving the window focus. Only
    // the timer's state is examined; the test does not wait for the 400 ms to pass.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 400);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(timer->isActive());
}

} // namespace
