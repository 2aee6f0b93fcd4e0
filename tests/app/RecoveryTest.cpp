/*
 * Exercises the autosave timer, the text of the recovery list, the naming of copies, and the
 * folders that hold both on a real disk. The schedule tests run on a fake clock and the list tests
 * on values alone, while the folder tests work in a temporary directory that the fixture removes
 * before and after each test. A set is built in a fixed order: the copies are written first, then
 * CommitSet writes the list that names them, and ListToRestore leads back to that list. The owner
 * tests use the same directory as a root in which every RecoveryOwner has a folder of its own, and
 * follow a set from Create through its owner's end to ClaimUnowned and Remove.
 */
#include "app/Recovery.h"
#include "platform/FileIO.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelvo;

namespace {

struct FakeClock {
    std::int64_t now = 1'000'000;
    AutosaveSchedule::Clock Get()
    {
        // The lambda holds a pointer to this object, so the schedule sees each later change of
        // now. The clock must outlive the schedule and stay at its address.
        return [this] { return now; };
    }
};

// Lists one level, subfolders included, as a set so that the order on disk does not matter. The
// iterator throws if the folder is missing, so a check for an empty result also shows that the
// folder itself still exists.
std::set<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// dir and folder name the same place, one as a native path for the checks, the other as the object
// under test.
class RecoveryFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name comes without its suite, so tests of this fixture and of those derived
        // from it need different names to keep their directories apart.
        dir = std::filesystem::temp_directory_path() /
              ("zelvo-recovery-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that broke off may have left. The directory is not made again here:
        // Put or RecoveryOwner::Create does that.
        std::filesystem::remove_all(dir);
        folder = std::make_unique<RecoveryFolder>(FileNameFromNative(dir.string()));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Put(const std::u16string& name, const std::string& bytes)
    {
        // A failed ASSERT returns from Put alone; the calling test records the failure and goes
        // on.
        ASSERT_TRUE(folder->Ensure());
        ASSERT_TRUE(WriteFileAtomic(folder->PathOf(name), bytes));
    }
    std::filesystem::path dir;
    std::unique_ptr<RecoveryFolder> folder;
};

TEST(AutosaveScheduleTest, IdleAfterTenFullSecondsActiveEveryTwentyAndFifteenMinutesAfterAPass)
{
    FakeClock clock;
    AutosaveSchedule schedule(clock.Get());
    EXPECT_EQ(schedule.Interval(), 10000);
    // Typing every second: no pass, the timer comes back every 20 s.
    for (int i = 0; i < 30; ++i) {
        // Thirty steps of 1000 ms add up to 30 s, well past the idle limit, yet no tick starts a
        // pass because each NoteInput begins the idle time anew.
        clock.now += 1000;
        schedule.NoteInput();
        EXPECT_FALSE(schedule.Tick(false));
        EXPECT_EQ(schedule.Interval(), 20000);
    }
    // 9999 ms after the last input is still active, and one more makes 10000, which is idle: the
    // limit itself counts.
    clock.now += 9999;
    EXPECT_FALSE(schedule.IsUserIdle());
    clock.now += 1;
    EXPECT_TRUE(schedule.IsUserIdle());
    EXPECT_TRUE(schedule.Tick(false));
    schedule.PassEnded(true);
    EXPECT_EQ(schedule.Interval(), 900000);
    // Brings the interval back to 20000, so that the 900000 expected below must come from
    // Tick(true) and not from the earlier PassEnded(true).
    schedule.PassEnded(false);
    EXPECT_EQ(schedule.Interval(), 20000);
    // A minimised or hidden window skips the pass and waits as long as after one.
    EXPECT_FALSE(schedule.Tick(true));
    EXPECT_EQ(schedule.Interval(), 900000);
}

TEST(RecoveryListTest, RecordsSurviveTheirTextAndStopAtTheFirstMissingNumber)
{
    // One modified document with a copy and a time, one unmodified without a copy, and one without
    // a folder or a time, whose stamp is 0.
    const std::vector<RecoveryRecord> records = {
        {u"1-a_0_a.txt", u"/home/u/one/a.txt", u"", true, ParseStampText(u"2026-03-04 05:06:07")},
        {u"", u"/home/u/b.txt", u"", false, ParseStampText(u"2026-03-04")},
        {u"1-a_2_Untitled1.txt", u"Untitled1.txt", u"", true, 0},
    };
    const std::string text = FormatRecoveryList(records);
    // Fixes the exact bytes: a UTF-8 mark, CR LF line ends, -1 for true, and an empty line before
    // the next section.
    EXPECT_TRUE(
        text.starts_with("\xEF\xBB\xBF[0]\r\nName=1-a_0_a.txt\r\nPath=/home/u/one/a.txt\r\nRemote=\r\n"
                         "Modified=-1\r\nDateTime=2026-03-04 05:06:07\r\n\r\n[1]"));
    EXPECT_NE(text.find("DateTime=2026-03-04\r\n"), std::string::npos) << "midnight leaves the time out";
    const auto back = ParseRecoveryList(text);
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].name, records[i].name);
        EXPECT_EQ(back[i].path, records[i].path);
        EXPECT_EQ(back[i].modified, records[i].modified);
        EXPECT_FALSE(StampsDiffer(back[i].stamp, records[i].stamp));
    }
    // A gap ends the list; a missing Modified counts as modified; a bad time is 0.
    const auto gap = ParseRecoveryList("[0]\nName=x\nPath=/x\nDateTime=yesterday\n[2]\nName=y\n");
    // Sections are read by counting up from 0. [1] is absent, so [2] is not reached and y is lost.
    // The input also shows that neither the mark nor CR is needed for reading.
    ASSERT_EQ(gap.size(), 1u);
    EXPECT_TRUE(gap[0].modified);
    EXPECT_EQ(gap[0].stamp, 0);
}

TEST(RecoveryListTest, StampsAndCopyNames)
{
    // Stamps count days, so the cases below divide seconds by 86400. A shift of 0.0004 s is less
    // than half a millisecond and is no change; 0.001 s is one, and an earlier time differs as
    // much as a later one.
    const double t = ParseStampText(u"2026-01-02 03:04:05");
    struct Case {
        double a, b;
        bool differ;
    };
    // The list keeps milliseconds: a write a second, or a millisecond, after the last look is a change.
    for (const Case& c :
         {Case{t, t, false}, Case{t, t + 0.0004 / 86400, false}, Case{t, t + 1.0 / 86400, true},
          Case{t, t + 0.001 / 86400, true}, Case{t, t - 1.0 / 86400, true}, Case{t, t + 7.0 / 86400, true}})
        EXPECT_EQ(StampsDiffer(c.a, c.b), c.differ) << (c.b - c.a) * 86400;
    // A time with milliseconds goes through the list's text as the same millisecond.
    const double withMs = t + 0.25 / 86400;
    // A quarter of a second is written as three digits, .250, while a whole second gets no
    // fraction at all.
    EXPECT_EQ(FormatStampText(withMs), u"2026-01-02 03:04:05.250");
    EXPECT_FALSE(StampsDiffer(ParseStampText(FormatStampText(withMs)), withMs));
    EXPECT_TRUE(StampsDiffer(ParseStampText(FormatStampText(withMs)), t));
    // A fraction needs exactly three digits. Anything else makes the whole text invalid, giving 0
    // rather than the time without its fraction.
    for (std::u16string_view bad : {u"2026-01-02 03:04:05.", u"2026-01-02 03:04:05.25",
                                    u"2026-01-02 03:04:05.2500", u"2026-01-02 03:04:05.x25"})
        EXPECT_EQ(ParseStampText(bad), 0) << std::string(bad.begin(), bad.end());
    for (std::u16string_view bad : {u"", u"2026-13-01", u"2026-02-30 01:02:03", u"2026-01-01 25:00:00", u"x"})
        EXPECT_EQ(ParseStampText(bad), 0) << std::string(bad.begin(), bad.end());
    // Same file name in two folders: two copies.
    EXPECT_NE(RecoveryCopyName(u"p", 0, u"/one/a.txt"), RecoveryCopyName(u"p", 1, u"/two/a.txt"));
    // Prefix, record number and the last part of the path are joined by underscores. The number
    // keeps two files called a.txt apart.
    EXPECT_EQ(RecoveryCopyName(u"p", 3, u"Untitled1.txt"), u"p_3_Untitled1.txt");
}

TEST(RecoveryListTest, ValuesOfAnyCharactersReadBackAsThemselves)
{
    // Linux takes every byte but "/" and NUL in a name: none may end a value or make a line.
    struct Case {
        const char* what;
        std::u16string path;
    };
    // The DEL case is written as two literals because a C++ hex escape takes in every hex digit
    // that follows it. The last path holds lone low surrogates, which have no valid UTF-8 form, so
    // a plain conversion would not bring them back.
    const Case cases[] = {
        {"a line break and a key", u"/home/u/a\nModified=0\nName=x.txt"},
        {"CR LF and a section", u"/home/u/a\r\n[0]\r\nPath=/etc/passwd"},
        {"a trailing blank", u"/home/u/notes "},
        {"a trailing TAB", u"/home/u/notes\t"},
        {"a leading blank", u" notes.txt"},
        {"DEL and hex digits", u"/home/u/a\x7F"
                               u"000A.txt"},
        {"an equals sign and brackets", u"/home/u/[1]=x"},
        {"not UTF-8", u"/home/u/\xDCFF\xDCFEz"},
    };
    for (const Case& c : cases) {
        // Each path is tried in three values: within the copy's name, as the path, and as the
        // remote with a line feed added. The second record catches spilling: a value that broke
        // out of its line could change the number of sections or the path read for /b.txt.
        const std::vector<RecoveryRecord> records = {
            {RecoveryCopyName(u"7-x", 0, c.path), c.path, c.path + u"\n", true, 0},
            {u"", u"/b.txt", u"", false, 0},
        };
        const std::string text = FormatRecoveryList(records);
        const auto back = ParseRecoveryList(text);
        ASSERT_EQ(back.size(), 2u) << c.what;
        EXPECT_EQ(back[0].name, records[0].name) << c.what;
        EXPECT_EQ(back[0].path, c.path) << c.what;
        EXPECT_EQ(back[0].remote, records[0].remote) << c.what;
        EXPECT_TRUE(back[0].modified) << c.what;
        EXPECT_EQ(back[1].path, u"/b.txt") << c.what;
    }
}

TEST(RecoveryListTest, CopyNamesStayWithinTheFileSystemsLimit)
{
    struct Case {
        const char* what;
        std::u16string leaf;
        std::u16string_view ending; // what the copy's name ends with
    };
    const std::u16string cjk(85, u'\u4E2D'); // 255 bytes
    std::u16string astral;
    for (int i = 0; i < 63; ++i)
        astral += u"\U0001F600"; // 252 bytes
    const Case cases[] = {
        {"ASCII at the limit", std::u16string(255, u'a'), u"a"},
        {"ASCII with an extension", std::u16string(250, u'b') + u".txt", u"b.txt"},
        {"three-byte characters", cjk + u".md", u"\u4E2D.md"},
        {"four-byte characters", astral + u".c", u"\U0001F600.c"},
        {"a long extension goes with the stem", u"x." + std::u16string(253, u'e'), u"e"},
        {"not UTF-8", std::u16string(255, u'\xDCFF'), u"\xDCFF"},
    };
    for (const Case& c : cases) {
        // The prefix 123-abcdefgh_41_ takes 16 bytes, so a leaf of 255 bytes would make a name of
        // 271 if it were not cut.
        const std::u16string name = RecoveryCopyName(u"123-abcdefgh", 41, u"/home/u/" + c.leaf);
        EXPECT_LE(FileNameToNative(name).size(), kMaxFileNameBytes) << c.what;
        // Up to 3 bytes may stay unused, because a four-byte character that lacks room for its
        // last byte is left out whole. A wider gap would mean that more was cut than necessary.
        EXPECT_GE(FileNameToNative(name).size(), kMaxFileNameBytes - 3) << c.what;
        EXPECT_TRUE(name.starts_with(u"123-abcdefgh_41_")) << c.what;
        EXPECT_TRUE(name.ends_with(c.ending)) << c.what;
        // Going to bytes and back shows that the cut falls between characters, and it must hold
        // for the lone surrogates of the last case too.
        EXPECT_EQ(Utf8ToUtf16(FileNameToNative(name)), name) << c.what << ": no half character";
    }
    EXPECT_EQ(RecoveryCopyName(u"p", 3, u"/a/short.txt"), u"p_3_short.txt");
}

TEST_F(RecoveryFolderTest, ACommittedSetReplacesTheOldOneAndRemovesWhatItDoesNotName)
{
    Put(u"old_0_a.txt", "old");
    ASSERT_TRUE(folder->CommitSet(kRecoveryPassList, {{u"old_0_a.txt", u"/a.txt", u"", true, 0}}, false));
    // A pass cut short wrote a copy but no list: the old set is whole.
    Put(u"new_0_a.txt", "new");
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"_left.ini", "old_0_a.txt", "new_0_a.txt"}));
    EXPECT_EQ(ParseRecoveryList(*ReadFileBytes(folder->PathOf(kRecoveryPassList)))[0].name, u"old_0_a.txt");
    // The next pass commits: the older set's copies go.
    Put(u"new2_0_a.txt", "newer");
    // Both older copies go, the one from the committed set and the one from the pass cut short,
    // since the new list names neither.
    ASSERT_TRUE(folder->CommitSet(kRecoveryPassList, {{u"new2_0_a.txt", u"/a.txt", u"", true, 0}}, false));
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"_left.ini", "new2_0_a.txt"}));
    EXPECT_FALSE(folder->EndedWithSession());
    // With true as the last argument a marker file is written beside the list, and
    // EndedWithSession then answers yes. The end list takes the place of the pass list, so one
    // list exists at a time.
    ASSERT_TRUE(folder->CommitSet(kRecoveryEndList, {{u"new2_0_a.txt", u"/a.txt", u"", true, 0}}, true));
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"_left.txt", "_QueryEndSession.txt", "new2_0_a.txt"}));
    EXPECT_TRUE(folder->EndedWithSession());
    EXPECT_EQ(folder->ListToRestore(), folder->PathOf(kRecoveryEndList));
    // No documents: nothing for the next start to ask about.
    ASSERT_TRUE(folder->CommitSet(kRecoveryPassList, {}, false));
    // An empty set removes the list, the marker and the copies, but leaves the directory.
    EXPECT_TRUE(FilesIn(dir).empty());
    EXPECT_TRUE(folder->ListToRestore().empty());
}

TEST_F(RecoveryFolderTest, FinishingARestoreKeepsTheCopiesItDidNotTake)
{
    Put(u"p_0_a.txt", "a");
    Put(u"p_1_b.txt", "b");
    const std::vector<RecoveryRecord> records = {{u"p_0_a.txt", u"/a.txt", u"", true, 0},
                                                 {u"p_1_b.txt", u"/b.txt", u"", true, 0}};
    ASSERT_TRUE(folder->CommitSet(kRecoveryEndList, records, true));
    // The first argument names the copies that were taken and can go, the second the records to
    // keep. What is kept is written as a pass list, so the end list and its marker disappear.
    folder->FinishRestore({u"p_0_a.txt"}, {records[1]});
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"_left.ini", "p_1_b.txt"}));
    const auto left = ParseRecoveryList(*ReadFileBytes(folder->PathOf(kRecoveryPassList)));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, u"p_1_b.txt");
    folder->FinishRestore({u"p_1_b.txt"}, {});
    EXPECT_TRUE(FilesIn(dir).empty());
    EXPECT_TRUE(folder->ListToRestore().empty());
    // A file that no list names, which Clear must remove as well.
    Put(u"x", "x");
    folder->Clear();
    EXPECT_TRUE(FilesIn(dir).empty());
}

// Several instances' sets in one recovery root.
class RecoveryOwnerTest : public RecoveryFolderTest {
protected:
    std::u16string Root() const { return folder->Folder(); }
    // A set as an autosave pass leaves it: one modified document with its copy.
    static void Leave(const RecoveryOwner& owner, const std::u16string& document, const std::string& text)
    {
        // Needs no Ensure, unlike Put: Create has already made the owner's folder. All owners use
        // the prefix p here, and their separate folders keep equal copy names apart.
        const RecoveryFolder& set = owner.Folder();
        const std::u16string copy = RecoveryCopyName(u"p", 0, document);
        ASSERT_TRUE(WriteFileAtomic(set.PathOf(copy), text));
        ASSERT_TRUE(set.CommitSet(kRecoveryPassList, {{copy, document, u"", true, 0}}, false));
    }
    static std::vector<std::u16string> Documents(const RecoveryOwner& set)
    {
        std::vector<std::u16string> paths;
        // Call this only for a set that has a list, because the result of the read is dereferenced
        // unchecked.
        for (const RecoveryRecord& r : ParseRecoveryList(*ReadFileBytes(set.Folder().ListToRestore())))
            paths.push_back(r.path);
        return paths;
    }
    std::set<std::string> Entries() const { return FilesIn(dir); }
    static std::string NameOf(const RecoveryOwner& owner)
    {
        return std::filesystem::path(FileNameToNative(owner.Folder().Folder())).filename().string();
    }
};

TEST_F(RecoveryOwnerTest, ALiveOwnersSetIsNeitherOfferedNorRemoved)
{
    const auto first = RecoveryOwner::Create(Root());
    ASSERT_TRUE(first);
    Leave(*first, u"/a.txt", "a changed");
    const auto second = RecoveryOwner::Create(Root());
    ASSERT_TRUE(second);
    EXPECT_NE(first->Folder().Folder(), second->Folder().Folder());
    // Taken before the claim, so that the comparison covers the lock file, the list and the copy
    // together.
    const std::set<std::string> before = FilesIn(FileNameToNative(first->Folder().Folder()));
    EXPECT_TRUE(RecoveryOwner::ClaimUnowned(Root()).empty());
    EXPECT_EQ(FilesIn(FileNameToNative(first->Folder().Folder())), before);
    EXPECT_EQ(Entries().size(), 2u) << "the empty set of the live second owner stays too";
    // A set being restored is held by the start that restores it: another start leaves it.
    auto third = RecoveryOwner::Create(Root());
    ASSERT_TRUE(third);
    Leave(*third, u"/c.txt", "c");
    // Lets go without Remove: the folder and its list stay on disk, but nobody holds them.
    third.reset();
    // claimed must stay alive past the next call, since its entries are what holds the set.
    const auto claimed = RecoveryOwner::ClaimUnowned(Root());
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_TRUE(RecoveryOwner::ClaimUnowned(Root()).empty());
}

// However the owner ended without removing its set, the set is offered exactly once: to
// the first start that claims it, with that owner's documents only.
TEST_F(RecoveryOwnerTest, AnEndedOwnersSetIsOfferedWithItsDocumentsOnly)
{
    enum class End { LetGo, Killed };
    for (const End end : {End::LetGo, End::Killed}) {
        SCOPED_TRACE(end == End::LetGo ? "let go" : "killed");
        // Both rounds share one directory, so the second must not find folders from the first.
        std::filesystem::remove_all(dir);
        const auto live = RecoveryOwner::Create(Root());
        ASSERT_TRUE(live);
        Leave(*live, u"/live.txt", "live");
        if (end == End::LetGo) {
            auto ended = RecoveryOwner::Create(Root());
            ASSERT_TRUE(ended);
            Leave(*ended, u"/a.txt", "a changed");
            ended.reset();
        } else {
            // Another process that holds a set and dies of SIGKILL.
            int ready[2];
            // The pipe tells the parent when the child's set is complete. Without it the claim
            // below could run before the child holds anything.
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const auto owner = RecoveryOwner::Create(Root());
                if (owner) {
                    Leave(*owner, u"/a.txt", "a changed");
                    const char byte = 'r';
                    [[maybe_unused]] const auto written = ::write(ready[1], &byte, 1);
                }
                // The child must not leave this branch, or it would run the rest of the tests and
                // the fixture's clean-up on the shared directory. The loop is there because pause
                // returns after a handled signal.
                for (;;)
                    ::pause();
            }
            char byte = 0;
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
            ::close(ready[0]);
            ::close(ready[1]);
            EXPECT_TRUE(RecoveryOwner::ClaimUnowned(Root()).empty()) << "held by the running child";
            ::kill(child, SIGKILL);
            // kill only sends the signal. Waiting for the child makes sure that it is gone, and
            // its hold with it, before the claim. SIGKILL cannot be caught, so no destructor in
            // the child has let go of the set.
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
        }
        auto claimed = RecoveryOwner::ClaimUnowned(Root());
        ASSERT_EQ(claimed.size(), 1u);
        EXPECT_EQ(Documents(*claimed[0]), std::vector<std::u16string>{u"/a.txt"});
        claimed[0]->Remove();
        EXPECT_TRUE(RecoveryOwner::ClaimUnowned(Root()).empty()) << "offered once";
        EXPECT_EQ(Entries(), std::set<std::string>{NameOf(*live)}) << "only the live owner's set is left";
        EXPECT_EQ(ParseRecoveryList(*ReadFileBytes(live->Folder().ListToRestore()))[0].path, u"/live.txt");
        // The owner's normal end leaves nothing to offer.
        live->Remove();
        EXPECT_TRUE(Entries().empty());
    }
}

TEST_F(RecoveryOwnerTest, TheEarlierVersionsSingleSetIsOfferedAsAnEndedOnes)
{
    const auto live = RecoveryOwner::Create(Root());
    ASSERT_TRUE(live);
    Leave(*live, u"/live.txt", "live");
    // The earlier layout: the list and the copies in the root itself, no lock.
    Put(u"p_0_a.txt", "a changed");
    // This commit works in the root, where the live owner's folder also lies. It clears files its
    // list does not name but must leave that folder alone, which the last look at the live
    // documents confirms.
    ASSERT_TRUE(folder->CommitSet(kRecoveryPassList, {{u"p_0_a.txt", u"/a.txt", u"", true, 0}}, false));
    auto claimed = RecoveryOwner::ClaimUnowned(Root());
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0]->Folder().Folder(), Root());
    EXPECT_EQ(Documents(*claimed[0]), std::vector<std::u16string>{u"/a.txt"});
    EXPECT_TRUE(RecoveryOwner::ClaimUnowned(Root()).empty()) << "held while it is offered";
    // Here the set's folder is the root itself, so Remove may take the list and the copy but not
    // the other owner's folder.
    claimed[0]->Remove();
    EXPECT_EQ(Entries(), std::set<std::string>{NameOf(*live)}) << "only the live owner's set is left";
    EXPECT_TRUE(RecoveryOwner::ClaimUnowned(Root()).empty());
    EXPECT_EQ(Documents(*live), std::vector<std::u16string>{u"/live.txt"});
    // Files of the earlier layout without a list are nothing to offer, and go.
    Put(u"leftover.txt", "x");
    // The call returns nothing and still cleans up: leftover.txt is gone afterwards.
    EXPECT_TRUE(RecoveryOwner::ClaimUnowned(Root()).empty());
    EXPECT_EQ(Entries(), std::set<std::string>{NameOf(*live)});
}

TEST_F(RecoveryOwnerTest, DeclinedCopiesJoinTheOwnSetUntilItsNextPass)
{
    auto ended = RecoveryOwner::Create(Root());
    ASSERT_TRUE(ended);
    Leave(*ended, u"/a.txt", "a changed");
    ended.reset();
    const auto own = RecoveryOwner::Create(Root());
    ASSERT_TRUE(own);
    auto claimed = RecoveryOwner::ClaimUnowned(Root());
    ASSERT_EQ(claimed.size(), 1u);
    // Moves the copies without their list, so they remain on disk for the user while no later
    // start is asked to restore them.
    own->TakeCopiesOf(*claimed[0]);
    const std::filesystem::path ownFolder = FileNameToNative(own->Folder().Folder());
    EXPECT_EQ(FilesIn(ownFolder), (std::set<std::string>{"_owner.lock", "p_0_a.txt"}));
    EXPECT_EQ(Entries(), std::set<std::string>{NameOf(*own)}) << "the ended set is gone";
    EXPECT_TRUE(own->Folder().ListToRestore().empty()) << "nothing asks again";
    // The new list does not name p_0_a.txt, so the commit removes it. The lock file is not named
    // either, yet it stays, because the owner still holds the folder.
    ASSERT_TRUE(own->Folder().CommitSet(kRecoveryPassList, {{u"", u"/b.txt", u"", false, 0}}, false));
    EXPECT_EQ(FilesIn(ownFolder), (std::set<std::string>{"_owner.lock", "_left.ini"}));
}

} // namespace
