#include "platform/FileIO.h"
#include "platform/Utf8.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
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

class FileIOTest : public ::testing::Test {
protected:
    // A test may take the write permission away; the folder must still be removable.
    void TearDown() override { std::filesystem::permissions(dir_, std::filesystem::perms::owner_all); }
    std::u16string Path(const std::string& leaf) const { return FileNameFromNative(temp_.File(leaf)); }
    std::string File(const std::string& leaf) const { return temp_.File(leaf); }
    size_t EntryCount() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
    }
    test::TempDir temp_;
    const std::filesystem::path dir_ = temp_.Path();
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
    if (::geteuid() != 0) { // root writes into read-only folders anyway
        std::filesystem::permissions(dir_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(WriteFileAtomic(name, "replacement", &error));
        EXPECT_NE(error.find("keep.txt"), std::string::npos) << error;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        EXPECT_EQ(ReadFileBytes(name), "original");
    }
    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/x.txt"), "x", &error));
    EXPECT_NE(error.find("x.txt"), std::string::npos) << error;
    EXPECT_EQ(EntryCount(), 1u);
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

} // namespace
} // namespace zelvo
