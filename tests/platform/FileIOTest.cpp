#include "platform/FileIO.h"
#include "platform/Utf8.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zelvo {
namespace {

namespace fs = std::filesystem;

// The names in a folder, sorted.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat Stat(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Text of the given size whose every byte depends on seed, so that two texts differ everywhere.
std::string Text(std::size_t size, char seed)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(seed)) % 26);
    return text;
}

// The id of a process that has ended.
pid_t DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What a fault hook answers to have the process killed at that step.
constexpr int kKill = -1;

// Runs save in a child process whose file steps go through hook, which may have it killed;
// true when it was killed.
bool KilledDuring(const std::function<void()>& save,
                  const std::function<int(FileStep, const std::string&)>& hook)
{
    const pid_t child = ::fork();
    if (child == 0) {
        SetFileFaultHook([&](FileStep step, const std::string& path) {
            const int answer = hook(step, path);
            if (answer == kKill)
                ::raise(SIGKILL);
            return answer;
        });
        save();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Counts the calls that match and answers true at the nth.
std::function<bool(FileStep, const std::string&)> NthStep(FileStep step, std::string path, int nth)
{
    auto seen = std::make_shared<int>(0);
    return [=](FileStep s, const std::string& p) { return s == step && p == path && ++*seen == nth; };
}

class FileIOTest : public ::testing::Test {
protected:
    // New texts that cannot go beside their file go to a state folder of the test's own, or
    // to a temporary folder of its own.
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            oldState_ = old;
        if (const char* old = std::getenv("TMPDIR"))
            oldTmp_ = old;
        ::setenv("XDG_STATE_HOME", state_.Path().c_str(), 1);
        ::setenv("TMPDIR", tmp_.Path().c_str(), 1);
    }
    // A test may take the write permission away; the folder must still be removable.
    void TearDown() override
    {
        SetFileFaultHook(nullptr);
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        if (oldState_)
            ::setenv("XDG_STATE_HOME", oldState_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        if (oldTmp_)
            ::setenv("TMPDIR", oldTmp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    std::u16string Path(const std::string& leaf) const { return FileNameFromNative(temp_.File(leaf)); }
    // As the writer names it, links in the temporary folder's path resolved.
    std::string File(const std::string& leaf) const { return (fs::canonical(dir_) / leaf).string(); }
    size_t EntryCount() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
    }
    // Files kept in the state folder (or the temporary folder), wherever below it they lie.
    static std::vector<std::string> FilesBelow(const test::TempDir& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            if (entry.is_regular_file())
                names.push_back(entry.path().string());
        return names;
    }
    std::vector<std::string> StateFiles() const { return FilesBelow(state_); }
    // The new text kept beside a.txt, in the state folder or in the temporary folder while an
    // in-place write of it runs; empty when there is none.
    std::string ReadyText() const
    {
        std::vector<std::string> found = FilesBelow(state_);
        for (const std::string& path : FilesBelow(tmp_))
            found.push_back(path);
        for (const std::string& name : Entries(dir_))
            found.push_back(File(name));
        std::string text;
        for (const std::string& path : found) {
            if (path.find(".zelvo-new-") == std::string::npos)
                continue;
            EXPECT_EQ(text, "") << "a second one: " << path;
            std::ifstream in(path, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        return text;
    }
    // a.txt with the given bytes and a second name b.txt.
    void HardLinked(const std::string& bytes, mode_t mode = 0644) const
    {
        temp_.Write("a.txt", bytes);
        ASSERT_EQ(::chmod(File("a.txt").c_str(), mode), 0);
        ASSERT_EQ(::link(File("a.txt").c_str(), File("b.txt").c_str()), 0);
    }
    // A folder that does not let new files in: for the superuser, whom permissions do not
    // bind, by failing the creation of files there.
    void LockFolder() const
    {
        const std::string folder = File("");
        SetFileFaultHook([folder](FileStep step, const std::string& path) {
            return step == FileStep::Create && path.starts_with(folder) ? EACCES : 0;
        });
    }
    test::TempDir temp_;
    test::TempDir state_;
    test::TempDir tmp_;
    const std::filesystem::path dir_ = temp_.Path();
    std::optional<std::string> oldState_, oldTmp_;
};

TEST_F(FileIOTest, WritesReadsAndKeepsTheMode)
{
    auto name = Path("n\u00e4me.ini");
    std::string bytes("\xFF\xFE"
                      "a\0b",
                      5);
    ASSERT_TRUE(WriteFileAtomic(name, bytes));
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(ReadFileBytes(name), bytes);
    ::chmod(FileNameToNative(name).c_str(), 0600);
    ASSERT_TRUE(WriteFileAtomic(name, "new"));
    EXPECT_EQ(ReadFileBytes(name), "new");
    struct stat st;
    ASSERT_EQ(::stat(FileNameToNative(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(EntryCount(), 1u); // no temporary file left behind
}

TEST(FileNames, EveryByteNameRoundTrips)
{
    const std::string names[] = {
        "plain.txt",    "n\xC3\xA4me",       "emoji-\xF0\x9F\x98\x80", "latin1-\xE4\xFC",
        "cut-\xE2\x82", "overlong-\xC0\xAF", "surrogate-\xED\xA0\x80", "\xFF\xFE"};
    for (const auto& n : names)
        EXPECT_EQ(FileNameToNative(FileNameFromNative(n)), n);
    EXPECT_EQ(FileNameFromNative("n\xC3\xA4me"), u"n\u00e4me");
    EXPECT_EQ(FileNameFromNative("\xE4"), u"\xDCE4");
    bool valid = true;
    Utf8ToUtf16("ok\xE4", &valid);
    EXPECT_FALSE(valid);
    Utf8ToUtf16("ok\xC3\xA4", &valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(FileNameToNative(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST_F(FileIOTest, FailuresNameTheFileAndKeepTheOriginal)
{
    std::string error;
    EXPECT_EQ(ReadFileBytes(Path("missing.txt"), &error), std::nullopt);
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;

    auto name = Path("keep.txt");
    ASSERT_TRUE(WriteFileAtomic(name, "original"));
    // A folder without write access takes no new file.
    if (::geteuid() != 0) { // root writes into read-only folders anyway
        std::filesystem::permissions(dir_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(WriteFileAtomic(Path("new.txt"), "replacement", &error));
        EXPECT_NE(error.find("new.txt"), std::string::npos) << error;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    }
    LockFolder();
    EXPECT_FALSE(WriteFileAtomic(Path("new.txt"), "replacement", &error));
    EXPECT_NE(error.find("new.txt"), std::string::npos) << error;
    SetFileFaultHook(nullptr);
    EXPECT_EQ(ReadFileBytes(name), "original");

    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/x.txt"), "x", &error));
    EXPECT_NE(error.find("x.txt"), std::string::npos) << error;
    EXPECT_EQ(EntryCount(), 1u);
}

// --- files that a rename would not serve ------------------------------------------------------

TEST_F(FileIOTest, EveryNameOfAHardLinkedFileSeesTheSavedText)
{
    struct Case {
        const char* what;
        std::string old, now;
        mode_t mode;
        std::size_t pieces; // the new text is handed over in this many writes
    };
    const Case cases[] = {
        {"longer", "old text", Text(3'000'000, 1), 0644, 1},
        {"shorter, in pieces", Text(2'500'000, 2), "new", 0640, 3},
        {"empty", "old text", "", 0600, 1},
        {"read-only", "old text", "new text", 0444, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HardLinked(c.old, c.mode);
        const ino_t inode = Stat(File("a.txt")).st_ino;
        // At every step of the file, its whole new text lies beside it until it is flushed.
        int steps = 0;
        SetFileFaultHook([&](FileStep, const std::string& path) {
            if (path == File("a.txt")) {
                ++steps;
                EXPECT_EQ(ReadyText(), c.now);
                const auto entries = Entries(dir_);
                EXPECT_EQ(entries.size(), 3u);
                EXPECT_TRUE(entries.size() == 3 && entries[1].starts_with("a.txt.zelvo-new-"));
            }
            return 0;
        });
        {
            ReplacingFile file(File("a.txt"));
            const std::size_t piece = c.now.size() / c.pieces + 1;
            for (std::size_t at = 0; at < c.now.size(); at += piece)
                ASSERT_TRUE(file.Write(c.now.data() + at, std::min(piece, c.now.size() - at)))
                    << file.Error();
            ASSERT_TRUE(file.Commit()) << file.Error();
        }
        SetFileFaultHook(nullptr);
        EXPECT_GE(steps, 2); // a resize and a flush at least
        EXPECT_EQ(temp_.Read("b.txt"), c.now);
        EXPECT_EQ(temp_.Read("a.txt"), c.now);
        EXPECT_EQ(Stat(File("a.txt")).st_ino, inode);
        EXPECT_EQ(Stat(File("a.txt")).st_nlink, 2u);
        EXPECT_EQ(Stat(File("a.txt")).st_mode & 07777, c.mode);
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.txt", "b.txt"}));
        fs::remove(File("a.txt"));
        fs::remove(File("b.txt"));
    }
}

TEST_F(FileIOTest, AWritableFileInAFolderWithoutWriteAccessIsWrittenInPlace)
{
    struct Case {
        const char* what;
        bool byPermissions;
        bool stateFolder; // else no state folder can be made, and the temporary folder serves
    };
    const Case cases[] = {
        {"folder without write permission", true, true},
        {"folder that refuses new files", false, true},
        {"folder that refuses new files, no state folder", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.byPermissions && ::geteuid() == 0)
            continue; // permissions do not bind the superuser; the other case stands in
        temp_.Write("a.txt", "old text");
        ASSERT_EQ(::chmod(File("a.txt").c_str(), 0640), 0);
        const ino_t inode = Stat(File("a.txt")).st_ino;
        // A state folder below a plain file cannot be made.
        if (!c.stateFolder)
            ::setenv("XDG_STATE_HOME", (File("a.txt") + "/state").c_str(), 1);
        std::vector<std::string> kept;
        SetFileFaultHook([&](FileStep step, const std::string& path) {
            if (step == FileStep::Flush && path == File("a.txt")) {
                kept = FilesBelow(c.stateFolder ? state_ : tmp_);
                EXPECT_EQ(ReadyText(), "new text");
            }
            return !c.byPermissions && step == FileStep::Create && path.starts_with(File("")) ? EACCES : 0;
        });
        if (c.byPermissions)
            fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        std::string error;
        EXPECT_TRUE(WriteFileAtomic(Path("a.txt"), "new text", &error)) << error;
        fs::permissions(dir_, fs::perms::owner_all);
        SetFileFaultHook(nullptr);
        EXPECT_EQ(temp_.Read("a.txt"), "new text");
        EXPECT_EQ(Stat(File("a.txt")).st_ino, inode);
        EXPECT_EQ(Stat(File("a.txt")).st_mode & 07777, 0640u);
        // The new text was kept in the state or temporary folder until it was in the file.
        ::setenv("XDG_STATE_HOME", state_.Path().c_str(), 1);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(kept[0].find(".zelvo-new-"), std::string::npos) << kept[0];
        EXPECT_EQ(StateFiles(), std::vector<std::string>{});
        EXPECT_EQ(FilesBelow(tmp_), std::vector<std::string>{});
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.txt"});
        fs::remove(File("a.txt"));
    }
}

TEST_F(FileIOTest, AFailedInPlaceWritePutsTheOldBytesBack)
{
    const std::string old = Text(1'500'000, 3);
    const std::string now = Text(2'500'000, 4);
    struct Case {
        const char* what;
        FileStep step;
        int nth;
        int error;
    };
    const Case cases[] = {
        {"first write", FileStep::Write, 1, ENOSPC},
        {"write part way", FileStep::Write, 2, EIO},
        {"resize", FileStep::Resize, 1, EFBIG},
        {"flush", FileStep::Flush, 1, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HardLinked(old, 0640);
        const auto fail = NthStep(c.step, File("a.txt"), c.nth);
        SetFileFaultHook(
            [&](FileStep step, const std::string& path) { return fail(step, path) ? c.error : 0; });
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(Path("a.txt"), now, &error));
        SetFileFaultHook(nullptr);
        EXPECT_NE(error.find("a.txt"), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(c.error)), std::string::npos) << error;
        EXPECT_EQ(temp_.Read("a.txt"), old);
        EXPECT_EQ(temp_.Read("b.txt"), old);
        EXPECT_EQ(Stat(File("a.txt")).st_mode & 07777, 0640u);
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.txt", "b.txt"}));
        fs::remove(File("a.txt"));
        fs::remove(File("b.txt"));
    }
}

using zelvo::test::FileSizeLimit;

TEST_F(FileIOTest, AnInPlaceWriteThatRunsOutOfRoomPutsTheOldBytesBack)
{
    HardLinked("the old text");
    std::string error;
    {
        const FileSizeLimit limit(1'000'000);
        EXPECT_FALSE(WriteFileAtomic(Path("a.txt"), Text(3'000'000, 5), &error));
    }
    EXPECT_NE(error.find("a.txt"), std::string::npos) << error;
    EXPECT_EQ(temp_.Read("a.txt"), "the old text");
    EXPECT_EQ(temp_.Read("b.txt"), "the old text");
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FileIOTest, NoWholeNewTextOnTheDiskNoInPlaceWrite)
{
    struct Case {
        const char* what;
        std::function<int(FileStep, const std::string&)> fault;
    };
    const std::string a = File("a.txt");
    const Case cases[] = {
        {"new text not created",
         [](FileStep step, const std::string&) { return step == FileStep::Create ? ENOSPC : 0; }},
        {"new text refused everywhere",
         [](FileStep step, const std::string&) { return step == FileStep::Create ? EACCES : 0; }},
        {"new text not written",
         [a](FileStep step, const std::string& path) {
             return step == FileStep::Write && path != a ? ENOSPC : 0;
         }},
        {"new text not flushed",
         [a](FileStep step, const std::string& path) {
             return step == FileStep::Flush && path != a ? EIO : 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HardLinked("old text");
        int targetWrites = 0;
        SetFileFaultHook([&](FileStep step, const std::string& path) {
            targetWrites += step == FileStep::Write && path == a;
            return c.fault(step, path);
        });
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(Path("a.txt"), "new text", &error));
        SetFileFaultHook(nullptr);
        EXPECT_EQ(targetWrites, 0);
        EXPECT_NE(error.find("a.txt"), std::string::npos) << error;
        EXPECT_EQ(temp_.Read("b.txt"), "old text");
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.txt", "b.txt"}));
        EXPECT_EQ(StateFiles(), std::vector<std::string>{});
        EXPECT_EQ(FilesBelow(tmp_), std::vector<std::string>{});
        fs::remove(File("a.txt"));
        fs::remove(File("b.txt"));
    }
}

TEST_F(FileIOTest, WhenTheOldBytesCannotBePutBackTheNewTextStaysForTheNextReadOrSave)
{
    const std::string old = Text(1'500'000, 6);
    const std::string a = File("a.txt");
    for (const bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "save" : "read");
        HardLinked(old);
        // The first piece goes in; every later write of the file fails, putting back included.
        int writes = 0;
        SetFileFaultHook([&](FileStep step, const std::string& path) {
            return step == FileStep::Write && path == a && ++writes > 1 ? EIO : 0;
        });
        std::string error;
        const std::string now = Text(2'500'000, 7);
        EXPECT_FALSE(WriteFileAtomic(Path("a.txt"), now, &error));
        SetFileFaultHook(nullptr);
        EXPECT_NE(temp_.Read("b.txt"), old);
        EXPECT_NE(temp_.Read("b.txt"), now);
        const auto entries = Entries(dir_);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_TRUE(entries[1].starts_with("a.txt.zelvo-new-")) << entries[1];
        EXPECT_NE(error.find(entries[1]), std::string::npos) << error; // the message says where the text is
        EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;
        EXPECT_EQ(temp_.Read(entries[1]), now);

        if (bySave) {
            // The text cannot be finished this time either; the save that follows succeeds and
            // makes it obsolete, so that nothing later writes it over the saved one.
            int failures = 0;
            SetFileFaultHook([&](FileStep step, const std::string& path) {
                return step == FileStep::Write && path == a && ++failures == 1 ? EIO : 0;
            });
            EXPECT_TRUE(WriteFileAtomic(Path("a.txt"), "saved", &error)) << error;
            SetFileFaultHook(nullptr);
            EXPECT_EQ(failures, 2);
        }
        // Else the next read finishes the write.
        EXPECT_EQ(ReadFileBytes(Path("a.txt")), bySave ? "saved" : now);
        EXPECT_EQ(temp_.Read("b.txt"), bySave ? "saved" : now);
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.txt", "b.txt"}));
        fs::remove(a);
        fs::remove(File("b.txt"));
    }
}

TEST_F(FileIOTest, ADanglingLinkIsFollowedToTheFileItNames)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name, where it points
        std::string target;
    };
    const Case cases[] = {
        {"absolute", {{"link.txt", File("real.txt")}}, "real.txt"},
        {"relative into a folder", {{"link.txt", "sub/real.txt"}}, "sub/real.txt"},
        {"chain", {{"link.txt", "mid.txt"}, {"mid.txt", "sub/../real.txt"}}, "real.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directory(dir_ / "sub");
        for (const auto& [name, to] : c.links)
            fs::create_symlink(to, dir_ / name);
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(Path("link.txt"), "saved", &error)) << error;
        for (const auto& [name, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
            EXPECT_EQ(fs::read_symlink(dir_ / name), to);
        }
        EXPECT_EQ(temp_.Read(c.target), "saved");
        EXPECT_EQ(S_ISREG(Stat(File(c.target)).st_mode), true);
        EXPECT_EQ(Entries(dir_ / "sub").size(), c.target.starts_with("sub/") ? 1u : 0u);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
    // Links in a ring lead nowhere: nothing is written and the message names the file.
    fs::create_symlink("ring2", dir_ / "ring1");
    fs::create_symlink("ring1", dir_ / "ring2");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(Path("ring1"), "x", &error));
    EXPECT_NE(error.find("ring1"), std::string::npos) << error;
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"ring1", "ring2"}));
}

// --- saves cut short ------------------------------------------------------------------------

TEST_F(FileIOTest, TheNewFileOfAKilledSaveIsRemovedByTheNextReadOrSave)
{
    for (const bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "save" : "read");
        temp_.Write("a.txt", "old text");
        const std::string a = File("a.txt");
        // Killed after some of the new bytes went into the new file beside it.
        const pid_t child = ::fork();
        if (child == 0) {
            ReplacingFile file(a);
            const std::string now = Text(100'000, 8);
            file.Write(now.data(), now.size());
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(EntryCount(), 2u);
        EXPECT_NE(Entries(dir_)[1].find(std::to_string(child)), std::string::npos) << Entries(dir_)[1];
        if (bySave) {
            EXPECT_TRUE(WriteFileAtomic(Path("a.txt"), "new text"));
        }
        EXPECT_EQ(ReadFileBytes(Path("a.txt")), bySave ? "new text" : "old text");
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.txt"});
        fs::remove(a);
    }
}

TEST_F(FileIOTest, AnInPlaceWriteCutShortByAKillIsSettledByTheNextRead)
{
    const std::string old = Text(1'500'000, 9);
    const std::string now = Text(2'500'000, 10);
    struct Case {
        const char* what;
        FileStep step;
        bool ofTheFile; // else of the new text written first
        int nth;
        bool lockedFolder; // the new text goes to the state folder
        // Killed at a step of the file itself, the new text was whole on the disk, and the
        // next read finishes the write; before, the file keeps its old text.
    };
    const Case cases[] = {
        {"while the new text is written", FileStep::Write, false, 1, false},
        {"while the new text is flushed", FileStep::Flush, false, 1, false},
        {"while the new text is written to the state folder", FileStep::Write, false, 2, true},
        {"before the file is written", FileStep::Write, true, 1, false},
        {"part way", FileStep::Write, true, 2, false},
        {"part way, new text in the state folder", FileStep::Write, true, 2, true},
        {"written, not cut to length", FileStep::Resize, true, 1, false},
        {"written, not flushed", FileStep::Flush, true, 1, false},
        {"before the flush, new text in the state folder", FileStep::Flush, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HardLinked(old);
        const std::string a = File("a.txt");
        int copyWrites = 0;
        const auto atFile = NthStep(c.step, a, c.nth);
        const std::string folder = File("");
        const bool killed =
            KilledDuring([&] { WriteFileAtomic(Path("a.txt"), now); },
                         [&](FileStep step, const std::string& path) {
                             if (c.lockedFolder && step == FileStep::Create && path.starts_with(folder))
                                 return EACCES;
                             const bool kill = c.ofTheFile
                                                   ? atFile(step, path)
                                                   : step == c.step && path != a && ++copyWrites == c.nth;
                             return kill ? kKill : 0;
                         });
        ASSERT_TRUE(killed);
        // Left behind: the new text, whole or not, beside the file or in the state folder.
        EXPECT_EQ(StateFiles().size(), c.lockedFolder ? 1u : 0u);
        EXPECT_EQ(EntryCount(), c.lockedFolder ? 2u : 3u);
        if (c.ofTheFile) {
            EXPECT_EQ(ReadyText(), now);
        }
        if (c.ofTheFile && c.nth == 2) {
            EXPECT_NE(temp_.Read("b.txt"), old); // half written
            EXPECT_NE(temp_.Read("b.txt"), now);
        }
        EXPECT_EQ(ReadFileBytes(Path("a.txt")), c.ofTheFile ? now : old);
        EXPECT_EQ(temp_.Read("b.txt"), c.ofTheFile ? now : old);
        EXPECT_EQ(Stat(a).st_nlink, 2u);
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.txt", "b.txt"}));
        EXPECT_EQ(StateFiles(), std::vector<std::string>{});
        fs::remove(a);
        fs::remove(File("b.txt"));
    }
}

TEST_F(FileIOTest, TheFilesOfASaveStillRunningAreLeftAlone)
{
    temp_.Write("a.txt", "old text");
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ReplacingFile file(File("a.txt"));
        file.Write("child", 5);
        char byte = 'r';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(go[0], &byte, 1);
        ::_exit(file.Commit() ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), "old text");
    EXPECT_TRUE(WriteFileAtomic(Path("a.txt"), "parent"));
    EXPECT_EQ(EntryCount(), 2u); // the child's new file is still there
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The file changed while the child saved: it says so rather than replace what was written.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), "parent");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.txt"});
    for (const int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
}

TEST_F(FileIOTest, OnlyStaleLeftoversOfTheSameFileAreTouched)
{
    temp_.Write("a.txt", "the text");
    temp_.Write("secret", "not for a.txt");
    const std::string dead = std::to_string(DeadPid());
    const std::string hash = "0123456789abcdef";
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"a.txt.zelvo-save-" + dead + "-Ab12Cd", true},
        {"a.txt.zelvo-save-" + dead + "-LOCKED", false}, // its lock is held: a writer lives
        {"a.txt.zelvo-save-1-Ab12Cd", false},            // a live process
        {"a.txt.zelvo-save-Ab12Cd", false},              // no process id: not ours to judge
        {"a.txt.zelvo-save-0-Ab12Cd", false},
        {"a.txt.zelvo-save-" + dead + "-Ab1", false},
        {"a.txt.zelvo-save-" + dead + "-Ab12Cd.bak", false},
        {"b.txt.zelvo-save-" + dead + "-Ab12Cd", false},               // another file's
        {"a.txt.zelvo-new-" + dead + "-8-" + hash + "-Ab12Cd", false}, // a second name of "secret"
    };
    int locked = -1;
    for (const Case& c : cases) {
        if (c.name.find("-new-") != std::string::npos) {
            ASSERT_EQ(::link(File("secret").c_str(), File(c.name).c_str()), 0);
            continue;
        }
        temp_.Write(c.name, "leftover");
        if (c.name.ends_with("LOCKED")) {
            locked = ::open(File(c.name).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0);
        }
    }
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), "the text");
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
    EXPECT_EQ(temp_.Read("secret"), "not for a.txt");
    // A save leaves them as they are too.
    EXPECT_TRUE(WriteFileAtomic(Path("a.txt"), "saved"));
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
    EXPECT_EQ(temp_.Read("secret"), "not for a.txt");
    ::close(locked);
}

// --- what is not a regular file, and files changed from outside ---------------------------------

TEST_F(FileIOTest, APipeASocketOrADeviceIsNeverReplaced)
{
    struct Case {
        const char* what;
        mode_t type;
        dev_t device;
        const char* kind; // as the message names it
    };
    const Case cases[] = {
        {"FIFO", S_IFIFO, 0, "named pipe"},
        {"socket", S_IFSOCK, 0, "socket"},
        {"character device (as /dev/null)", S_IFCHR, makedev(1, 3), "character device"},
        {"block device", S_IFBLK, makedev(7, 200), "block device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string node = File("node");
        if (::mknod(node.c_str(), c.type | 0666, c.device) != 0) {
            ASSERT_NE(c.type, S_IFIFO) << std::strerror(errno);
            continue; // devices need the superuser
        }
        ASSERT_EQ(::symlink("node", File("link").c_str()), 0);
        for (const char* name : {"node", "link"}) {
            std::string error;
            EXPECT_FALSE(WriteFileAtomic(Path(name), "text", &error)) << name;
            EXPECT_NE(error.find(node), std::string::npos) << error;
            EXPECT_NE(error.find(c.kind), std::string::npos) << error;
            temp_.Write("in.txt", "text");
            EXPECT_FALSE(CopyFileAtomic(Path("in.txt"), Path(name), &error)) << name;
            EXPECT_EQ(Stat(node).st_mode & S_IFMT, c.type) << name;
            EXPECT_EQ(Stat(node).st_rdev, c.device) << name;
        }
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"in.txt", "link", "node"}));
        fs::remove(node);
        fs::remove(File("link"));
    }
}

// Another program truncates or rewrites the file while a save runs: the save says so and
// does not report success.
TEST_F(FileIOTest, AFileChangedFromOutsideDuringTheSaveIsReportedNotSaved)
{
    const std::string old = Text(2'500'000, 3);
    const std::string now = Text(3'000'000, 4);
    enum Change { Truncate, RewriteSameSize, AppendByte };
    struct Case {
        const char* what;
        bool hardLinked; // written in place, else replaced by a rename
        FileStep step;
        bool ofTheFile; // at a step of the file itself, else of the new file
        int nth;
        Change change;
    };
    const Case cases[] = {
        {"rename: truncated while the new file is written", false, FileStep::Write, false, 2, Truncate},
        {"rename: rewritten at the same size", false, FileStep::Flush, false, 1, RewriteSameSize},
        {"in place: truncated while the new text is written", true, FileStep::Write, false, 1, Truncate},
        {"in place: rewritten while the new text is flushed", true, FileStep::Flush, false, 1,
         RewriteSameSize},
        {"in place: truncated half way through the write", true, FileStep::Write, true, 2, Truncate},
        {"in place: a byte appended before the flush", true, FileStep::Flush, true, 1, AppendByte},
        {"in place: rewritten before the flush", true, FileStep::Flush, true, 1, RewriteSameSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hardLinked)
            HardLinked(old);
        else
            temp_.Write("a.txt", old);
        const std::string a = File("a.txt");
        std::string theirs;
        int seen = 0;
        SetFileFaultHook([&](FileStep step, const std::string& path) {
            if (step != c.step || (path == a) != c.ofTheFile || ++seen != c.nth)
                return 0;
            // Another program's writes: a second open of the file, as it would have.
            const int fd = ::open(a.c_str(), O_WRONLY | O_CLOEXEC);
            EXPECT_GE(fd, 0);
            ::usleep(10000); // a later time, where the file system's clock is coarse
            if (c.change == Truncate) {
                EXPECT_EQ(::ftruncate(fd, 0), 0);
            } else if (c.change == RewriteSameSize) {
                EXPECT_EQ(::pwrite(fd, "THEIRS", 6, 0), 6);
            } else {
                struct stat st;
                ::fstat(fd, &st);
                EXPECT_EQ(::pwrite(fd, "!", 1, st.st_size), 1);
            }
            ::close(fd);
            theirs = temp_.Read("a.txt");
            return 0;
        });
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(Path("a.txt"), now, &error));
        SetFileFaultHook(nullptr);
        EXPECT_NE(error.find("changed by another program"), std::string::npos) << error;
        EXPECT_NE(error.find(a), std::string::npos) << error;
        ASSERT_FALSE(theirs.empty() && c.change != Truncate) << "the change was made";
        // Before anything was written, the other program's text stays as it left it.
        if (!(c.hardLinked && c.ofTheFile && c.step == FileStep::Write)) {
            EXPECT_EQ(temp_.Read("a.txt"), theirs);
        }
        EXPECT_NE(temp_.Read("a.txt"), now);
        // No leftover to undo the other program's write later.
        EXPECT_EQ(Entries(dir_), c.hardLinked ? (std::vector<std::string>{"a.txt", "b.txt"})
                                              : std::vector<std::string>{"a.txt"});
        EXPECT_EQ(StateFiles(), std::vector<std::string>{});
        fs::remove(a);
        fs::remove(File("b.txt"));
    }
    // Without a change from outside both kinds of save succeed.
    HardLinked(old);
    EXPECT_TRUE(WriteFileAtomic(Path("a.txt"), now));
    EXPECT_EQ(temp_.Read("b.txt"), now);
    fs::remove(File("b.txt"));
    EXPECT_TRUE(WriteFileAtomic(Path("a.txt"), old));
    EXPECT_EQ(temp_.Read("a.txt"), old);
}

// Another program renames a file over the name, or removes the name, while a save runs: the
// save says so and does not report success, whether it replaces the file by a rename or, for a
// file of two names, writes into it. The other program's file is left as it made it, and the
// file's other name keeps the old text.
TEST_F(FileIOTest, ANameRenamedOverOrRemovedDuringTheSaveIsReportedNotSaved)
{
    const std::string old = Text(1'500'000, 5);
    const std::string now = Text(2'500'000, 6);
    const std::string theirs = "their text\n";
    enum Change { RenameOver, Remove };
    struct Step {
        const char* what;
        FileStep step;
        bool ofTheFile; // a step of the file itself (the in-place copy), else of the new file
    };
    const Step steps[] = {
        {"the new file made", FileStep::Create, false},   {"the new text written", FileStep::Write, false},
        {"the new text flushed", FileStep::Flush, false}, {"the new text copied in", FileStep::Write, true},
        {"the copy flushed", FileStep::Flush, true},
    };
    for (const bool hardLinked : {false, true})
        for (const Step& step : steps)
            for (const Change change : {RenameOver, Remove}) {
                // A file replaced by a rename has no steps of its own.
                if (step.ofTheFile && !hardLinked)
                    continue;
                SCOPED_TRACE(testing::Message() << (hardLinked ? "in place, " : "by rename, ") << step.what
                                                << (change == RenameOver ? ", renamed over" : ", removed"));
                if (hardLinked)
                    HardLinked(old);
                else
                    temp_.Write("a.txt", old);
                const std::string a = File("a.txt");
                ino_t theirInode = 0;
                bool done = false;
                SetFileFaultHook([&](FileStep s, const std::string& path) {
                    if (done || s != step.step || (path == a) != step.ofTheFile)
                        return 0;
                    done = true;
                    if (change == Remove) {
                        EXPECT_EQ(::unlink(a.c_str()), 0);
                        return 0;
                    }
                    temp_.Write("theirs.tmp", theirs);
                    theirInode = Stat(File("theirs.tmp")).st_ino;
                    EXPECT_EQ(::rename(File("theirs.tmp").c_str(), a.c_str()), 0);
                    return 0;
                });
                std::string error;
                EXPECT_FALSE(WriteFileAtomic(Path("a.txt"), now, &error));
                SetFileFaultHook(nullptr);
                ASSERT_TRUE(done) << "the step came";
                EXPECT_NE(error.find("changed by another program"), std::string::npos) << error;
                EXPECT_NE(error.find(change == RenameOver ? "another file was put in its place"
                                                          : "its name was removed"),
                          std::string::npos)
                    << error;
                EXPECT_NE(error.find(a), std::string::npos) << error;
                std::vector<std::string> left;
                if (change == RenameOver) {
                    EXPECT_EQ(temp_.Read("a.txt"), theirs);
                    EXPECT_EQ(Stat(a).st_ino, theirInode);
                    left.push_back("a.txt");
                } else {
                    EXPECT_FALSE(fs::exists(a));
                }
                if (hardLinked) {
                    EXPECT_EQ(temp_.Read("b.txt"), old) << "the other name keeps the old text";
                    left.push_back("b.txt");
                }
                // No leftover for a later read to finish through the name.
                EXPECT_EQ(Entries(dir_), left);
                EXPECT_EQ(StateFiles(), std::vector<std::string>{});
                fs::remove(a);
                fs::remove(File("b.txt"));
            }
}

// Real kills from outside at times spread over a save that takes a while: afterwards the file
// holds its old text or its new one once the next read has settled what the save left, under
// both names of a hard-linked file, and nothing is left beside it.
TEST_F(FileIOTest, KillsAtAnyMomentOfASaveLeaveTheOldOrTheNewText)
{
    const std::string old = Text(6'000'000, 5);
    const std::string now = Text(7'000'000, 6);
    int sawOld = 0, sawNew = 0, sawTorn = 0;
    for (const bool hardLinked : {true, false}) {
        // How long a save takes here, so that the kills fall before, during and after it.
        const auto saving = [&] {
            // Each piece of a write takes a while, so that a kill finds the save part way.
            SetFileFaultHook([](FileStep, const std::string&) {
                ::usleep(3000);
                return 0;
            });
            WriteFileAtomic(Path("a.txt"), now);
            ::_exit(0);
        };
        if (hardLinked)
            HardLinked(old);
        else
            temp_.Write("a.txt", old);
        const auto started = std::chrono::steady_clock::now();
        const pid_t timed = ::fork();
        if (timed == 0)
            saving();
        ::waitpid(timed, nullptr, 0);
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        ASSERT_EQ(temp_.Read("a.txt"), now);
        fs::remove(File("a.txt"));
        fs::remove(File("b.txt"));
        for (int k = 0; k < 12; ++k) {
            SCOPED_TRACE(testing::Message() << (hardLinked ? "in place" : "by rename") << ", kill " << k);
            if (hardLinked)
                HardLinked(old);
            else
                temp_.Write("a.txt", old);
            const pid_t child = ::fork();
            if (child == 0)
                saving();
            ::usleep(static_cast<useconds_t>(took.count() * k / 10));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            const std::string before = temp_.Read("a.txt");
            sawOld += before == old;
            sawNew += before == now;
            sawTorn += before != old && before != now;
            if (!hardLinked) {
                EXPECT_TRUE(before == old || before == now) << "a rename never tears";
            } else if (before != old && before != now) {
                EXPECT_EQ(ReadyText(), now) << "a torn file has its whole new text beside it";
            }
            const std::optional<std::string> read = ReadFileBytes(Path("a.txt"));
            ASSERT_TRUE(read.has_value());
            EXPECT_TRUE(*read == old || *read == now) << "size " << read->size();
            if (hardLinked) {
                EXPECT_EQ(temp_.Read("b.txt"), *read);
            }
            EXPECT_EQ(Entries(dir_), hardLinked ? (std::vector<std::string>{"a.txt", "b.txt"})
                                                : std::vector<std::string>{"a.txt"});
            fs::remove(File("a.txt"));
            fs::remove(File("b.txt"));
        }
    }
    // The kills fell before, during and after the writing.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew + sawTorn, 0);
}

} // namespace
} // namespace zelvo
