// The growing end of a log file: new bytes decoded in the document's page, characters cut
// between two writes, and a file that got shorter.
#include "app/LogTail.h"

#include "platform/CodePages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Gives a test its own file in the temp directory; the test's name in the path keeps the cases
// from sharing one.
class LogTailTest : public ::testing::Test {
protected:
    LogTailTest()
    {
        path = std::filesystem::temp_directory_path() /
               ("logtail-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
    }
    ~LogTailTest() override
    {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    void Write(const std::string& bytes, bool append)
    {
        // Binary mode keeps "\n" one byte, so the offsets given to the tail match the file. The
        // stream closes on return, so the bytes are written out before the next Poll.
        std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
        out << bytes;
    }
    std::filesystem::path path;
};

TEST_F(LogTailTest, NewBytesComeOnceAndACutCharacterWaitsForTheRest)
{
    Write("start\n", false);
    // 6 is the length of "start\n": the tail begins at the file's end.
    zelvo::LogTail tail(path.u16string(), 6, zelvo::kCodePageUtf8);
    std::u16string added;
    EXPECT_EQ(tail.Poll(added), zelvo::LogTail::Change::None);

    // 0xC3 opens the two-byte UTF-8 form of U+00E9; its second byte, 0xA9, comes with the next
    // write.
    Write("caf\xC3", true);
    EXPECT_EQ(tail.Poll(added), zelvo::LogTail::Change::Grown);
    EXPECT_EQ(added, u"caf");
    Write("\xA9 ok\n", true);
    EXPECT_EQ(tail.Poll(added), zelvo::LogTail::Change::Grown);
    EXPECT_EQ(added, u"\u00E9 ok\n");
    EXPECT_EQ(tail.Poll(added), zelvo::LogTail::Change::None);
    EXPECT_EQ(added, u"");
}

TEST_F(LogTailTest, ASingleBytePageDecodesItsBytes)
{
    Write("", false);
    zelvo::LogTail tail(path.u16string(), 0, 1252);
    Write("\x80 \xE9\n", true);
    std::u16string added;
    EXPECT_EQ(tail.Poll(added), zelvo::LogTail::Change::Grown);
    EXPECT_EQ(added, u"\u20AC \u00E9\n");
}

TEST_F(LogTailTest, AShorterFileIsToBeReadAgainAndAGoneOneIsNoChange)
{
    Write("one\ntwo\n", false);
    zelvo::LogTail tail(path.u16string(), 8, zelvo::kCodePageUtf8);
    // Truncates 8 bytes to 4, which puts the end before the tail's position.
    Write("new\n", false);
    std::u16string added;
    EXPECT_EQ(tail.Poll(added), zelvo::LogTail::Change::Shrunk);
    // 4 is the length of "new\n", so the next Poll gives only what is appended after it.
    tail.Restart(4);
    Write("more\n", true);
    EXPECT_EQ(tail.Poll(added), zelvo::LogTail::Change::Grown);
    EXPECT_EQ(added, u"more\n");

    std::filesystem::remove(path);
    EXPECT_EQ(tail.Poll(added), zelvo::LogTail::Change::None);
}

} // namespace
