#include "platform/FileIO.h"
#include "platform/Utf8.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace zelvo {
namespace {

class FileIOTest : public ::testing::Test {
protected:
    // A test may take the write permission away; the folder must still be removable.
    void TearDown() override { std::filesystem::permissions(dir_, std::filesystem::perms::owner_all); }
    std::u16string Path(const std::string& leaf) const { return FileNameFromNative(temp_.File(leaf)); }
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
    std::string bytes("\xFF\xFE" "a\0b", 5);
    ASSERT_TRUE(WriteFileAtomic(name, bytes));
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(ReadFileBytes(name), bytes);
    ::chmod(FileNameToNative(name).c_str(), 0600);
    ASSERT_TRUE(WriteFileAtomic(name, "new"));
    EXPECT_EQ(ReadFileBytes(name), "new");
    struct stat st;
    ASSERT_EQ(::stat(FileNameToNative(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(EntryCount(), 1u);  // no temporary file left behind
}

TEST(FileNames, EveryByteNameRoundTrips)
{
    const std::string names[] = {"plain.txt", "n\xC3\xA4me", "emoji-\xF0\x9F\x98\x80", "latin1-\xE4\xFC",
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
    if (::geteuid() != 0) {  // root writes into read-only folders anyway
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(WriteFileAtomic(name, "replacement", &error));
        EXPECT_NE(error.find("keep.txt"), std::string::npos) << error;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        EXPECT_EQ(ReadFileBytes(name), "original");
    }
    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/x.txt"), "x", &error));
    EXPECT_NE(error.find("x.txt"), std::string::npos) << error;
    EXPECT_EQ(EntryCount(), 1u);
}

} // namespace
} // namespace zelvo
