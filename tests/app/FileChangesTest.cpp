/*
 * Checks how a change of a file on disk is noticed: FileStampOf takes a file's write time and
 * size, and FileStampChanged compares a kept stamp with a current one. Times are compared exactly,
 * without tolerance in either direction. FileCheckSkipsName sorts out names that have no file to
 * look at.
 */
#include "app/FileChanges.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kDay = 46000.5; // any date past 1899
// Times count in days. Doubles near 46000 lie about 7e-12 apart and a millisecond is about 1.2e-8
// of a day, so even that step stays visible.
constexpr double kSecond = 1.0 / 86400.0;

TEST(FileChanges, AnyOtherTimeOrSizeIsAChangeAndSoIsAFileThatAppeared)
{
    struct Case {
        zelvo::FileStamp stored, current;
        bool changed;
        const char* what;
    } cases[] = {
        {{kDay, 10}, {kDay, 10}, false, "same time and size"},
        {{kDay, 10}, {kDay + kSecond, 10}, true, "a second later: a formatter right after the save"},
        {{kDay, 10}, {kDay - kSecond, 10}, true, "a second earlier: an older file put back"},
        {{kDay, 10}, {kDay + kSecond / 1000, 10}, true, "a millisecond later"},
        {{kDay, 10}, {kDay + 7 * kSecond, 10}, true, "seven seconds later"},
        {{kDay, 10}, {kDay, 11}, true, "the same tick of a coarse clock, another size"},
        {{kDay, -1}, {kDay, 11}, false, "no size kept: the time alone tells"},
        {{kDay, 10}, {0, -1}, true, "the file is gone"},
        {{0, -1}, {kDay, 3}, true, "a document never read from its path whose file appeared"},
        {{0, -1}, {0, -1}, false, "neither a stamp nor a file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelvo::FileStampChanged(c.stored, c.current), c.changed) << c.what;
}

TEST(FileChanges, AFilesStampIsItsOwnWriteTimeAndSizeTheSameEachTime)
{
    zelvo::test::TempDir dir;
    dir.Write("a.txt", "12345");
    const zelvo::FileStamp first = zelvo::FileStampOf(dir.File16("a.txt"));
    EXPECT_EQ(first.size, 5);
    // A loose lower bound of 16000.5 days: enough to tell a real time from the 0 of a missing
    // file.
    EXPECT_GT(first.time, kDay - 30000);
    const zelvo::FileStamp again = zelvo::FileStampOf(dir.File16("a.txt"));
    EXPECT_EQ(again.time, first.time) << "one write time gives one number";
    EXPECT_FALSE(zelvo::FileStampChanged(first, again));
    const zelvo::FileStamp missing = zelvo::FileStampOf(dir.File16("none.txt"));
    EXPECT_EQ(missing.time, 0);
    EXPECT_EQ(missing.size, -1);
}

TEST(FileChanges, NamesWithoutAFileBehindThemAreSkipped)
{
    // What counts is a folder separator, slash or backslash: New1.txt alone is skipped, while
    // ./a.txt is checked.
    struct Case {
        std::u16string path;
        bool skipped;
    } cases[] = {
        {u"", true},           {u"*Search results", true}, {u"New1.txt", true}, {u"/tmp/a.txt", false},
        {u"C:\\a.txt", false}, {u"./a.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelvo::FileCheckSkipsName(c.path), c.skipped) << std::string(c.path.begin(), c.path.end());
}

} // namespace
