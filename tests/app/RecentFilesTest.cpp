// The recent files: which paths enter, how many are kept and shown, the menu captions, and
// the list file's bytes.
#include "app/RecentFiles.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace zelvo;

std::u16string Path(int i)
{
    const std::string text = "/f" + std::to_string(i) + ".txt";
    return std::u16string(text.begin(), text.end());
}

TEST(RecentFiles, WhichPathsEnterAndHowManyAreKeptAndShown)
{
    TQXMRUList list;
    list.SetCapacity(50);
    list.SetMaxDisplay(20);
    list.AddFile(u"New1.txt"); // a new document's bare name
    list.AddFile(u"relative/a.txt");
    EXPECT_TRUE(list.Items().empty());
    for (int i = 1; i <= 60; ++i)
        list.AddFile(Path(i));
    ASSERT_EQ(list.Items().size(), 50u);
    EXPECT_EQ(list.Items().front(), Path(60));
    EXPECT_EQ(list.Items().back(), Path(11));
    EXPECT_EQ(list.MenuEntries(true).size(), 20u);
    // Listed again: moved to the front, once; another letter case is another file here.
    list.AddFile(Path(30));
    list.AddFile(u"/F30.TXT");
    EXPECT_EQ(list.Items()[0], u"/F30.TXT");
    EXPECT_EQ(list.Items()[1], Path(30));
    EXPECT_EQ(std::count(list.Items().begin(), list.Items().end(), Path(30)), 1);
}

TEST(RecentFiles, CaptionsCarryAcceleratorsAndTheirPaths)
{
    TQXMRUList list;
    list.SetCapacity(50);
    for (int i = 40; i >= 1; --i)
        list.AddFile(Path(i));
    list.AddFile(u"/a&b.txt");
    list.AddFile(u"host|/remote.txt");
    const auto menu = list.MenuEntries(true);
    ASSERT_EQ(menu.size(), 42u);
    EXPECT_EQ(menu[0].caption, u"&0 host|/remote.txt");
    EXPECT_EQ(menu[1].caption, u"&1 /a&&b.txt");
    EXPECT_EQ(menu[1].path, u"/a&b.txt");
    EXPECT_EQ(menu[10].caption, u"&A " + Path(9));
    EXPECT_EQ(menu[35].caption, u"&Z " + Path(34));
    EXPECT_EQ(menu[36].caption, u"& " + Path(35));
    EXPECT_EQ(list.MenuEntries(false)[0].caption, u"&0 host?/remote.txt");
}

TEST(RecentFiles, MissingFilesAreDroppedWhenAsked)
{
    test::TempDir dir;
    dir.Write("here.txt", "x");
    TQXMRUList list;
    list.SetCapacity(10);
    list.AddFile(dir.File16("gone.txt"));
    list.AddFile(dir.File16("here.txt"));
    EXPECT_EQ(list.MenuEntries(true).size(), 2u);
    list.SetRemoveInvalid(true);
    const auto menu = list.MenuEntries(true);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].path, dir.File16("here.txt"));
    EXPECT_EQ(list.Items().size(), 1u);
}

TEST(RecentFiles, TheListFileIsUtf16WithAMarkAndCrLf)
{
    test::TempDir dir;
    TQXMRUList list;
    list.SetFilename(dir.File16("MRU.txt"));
    EXPECT_TRUE(list.Items().empty());
    list.SetCapacity(5);
    list.AddFile(u"/b.txt");
    list.AddFile(u"/\u00e9.txt");
    ASSERT_TRUE(list.SaveList());
    const std::string bytes = dir.Read("MRU.txt");
    EXPECT_EQ(bytes, std::string("\xFF\xFE/\0\xE9\0.\0t\0x\0t\0\r\0\n\0/\0b\0.\0t\0x\0t\0\r\0\n\0", 34));

    TQXMRUList again;
    again.SetFilename(dir.File16("MRU.txt"));
    ASSERT_EQ(again.Items().size(), 2u);
    EXPECT_EQ(again.Items()[0], u"/\u00e9.txt");
    // Clearing writes an empty list at once.
    ASSERT_TRUE(again.ClearList());
    EXPECT_EQ(dir.Read("MRU.txt"), "\xFF\xFE");

    // A write that keeps failing is tried twice and reported.
    TQXMRUList blocked;
    int waits = 0;
    blocked.RetryWait = [&waits] { ++waits; };
    // A file stands where the list's folder would be made.
    dir.Write("plain", "x");
    blocked.SetFilename(dir.File16("plain/MRU.txt"));
    EXPECT_FALSE(blocked.SaveList());
    EXPECT_EQ(waits, 1);
}

} // namespace
