#include "app/FileChanges.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kDay = 46000.5; // any date past 1899
constexpr double kSecond = 1.0 / 86400.0;

TEST(FileChanges, StampsDifferByMoreThanTheToleranceOrTheFileAppeared)
{
    struct Case {
        double stored, current;
        bool changed;
        const char* what;
    } cases[] = {
        {kDay, kDay, false, "same time"},
        {kDay, kDay + 6 * kSecond, false, "six seconds later is within the tolerance"},
        {kDay, kDay - 6 * kSecond, false, "six seconds earlier too"},
        {kDay, kDay + 7 * kSecond, true, "seven seconds later is beyond it"},
        {kDay, kDay - 7 * kSecond, true, "an older file is a change as well"},
        {kDay, 0, true, "the file is gone"},
        {0, kDay, true, "a document never read from its path whose file appeared"},
        {0, 0, false, "neither a stamp nor a file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelvo::FileStampChanged(c.stored, c.current), c.changed) << c.what;
}

TEST(FileChanges, NamesWithoutAFileBehindThemAreSkipped)
{
    struct Case {
        std::u16string path;
        bool skipped;
    } cases[] = {
        {u"", true},          {u"*Search results", true}, {u"New1.txt", true},
        {u"/tmp/a.txt", false}, {u"C:\\a.txt", false},    {u"./a.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelvo::FileCheckSkipsName(c.path), c.skipped) << std::string(c.path.begin(), c.path.end());
}

} // namespace
