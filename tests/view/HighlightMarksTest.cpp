// Where a row shows its highlighted texts: occurrences by kind, later kinds over earlier
// ones, the selection left out.
#include "view/HighlightMarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelvo::HighlightEntry;
using zelvo::HighlightMark;

bool Delimiter(char16_t c)
{
    return c == u' ' || c == u',' || c == u'.' || c == u'(' || c == u')';
}

// The marks as "start-end:bk" items.
std::string Shown(const std::vector<HighlightMark>& marks)
{
    std::string out;
    for (const HighlightMark& m : marks)
        out += (out.empty() ? "" : " ") + std::to_string(m.start) + "-" + std::to_string(m.end) + ":" +
               std::to_string(m.bk);
    return out;
}

TEST(HighlightMarks, OccurrencesByKindWithTheSelectionLeftOut)
{
    const struct {
        const char* name;
        std::u16string row;
        std::vector<HighlightEntry> entries;
        int selFrom, selTo;
        std::string marks;
    } cases[] = {
        {"whole words only", u"cat concat cat.", {{u"cat", true, true, 1}}, 0, 0, "0-3:1 11-14:1"},
        {"inside words too", u"cat concat", {{u"cat", false, true, 1}}, 0, 0, "0-3:1 7-10:1"},
        {"any case", u"Cat CAT cat", {{u"cAt", true, false, 1}}, 0, 0, "0-3:1 4-7:1 8-11:1"},
        {"as written", u"Cat CAT cat", {{u"cat", true, true, 1}}, 0, 0, "8-11:1"},
        {"a whole tag", u"x<b>y", {{u"<b>", true, true, 1}}, 0, 0, "1-4:1"},
        {"an instant entry without its end mark",
         u"ab ab",
         {{u"ab\x7F", true, true, 1}},
         0,
         0,
         "0-2:1 3-5:1"},
        {"the selection keeps its look", u"ab ab ab", {{u"ab", true, true, 1}}, 3, 5, "0-2:1 6-8:1"},
        {"a mark cut by the selection", u"abcd", {{u"abcd", false, true, 1}}, 1, 3, "0-1:1 3-4:1"},
        {"a later kind over an earlier",
         u"one two",
         {{u"one two", false, true, 1}, {u"two", true, true, 2}},
         0,
         0,
         "0-4:1 4-7:2"},
        {"nothing found", u"abc", {{u"x", false, true, 1}, {u"", false, true, 2}}, 0, 0, ""},
        {"longer than the row", u"ab", {{u"abc", false, true, 1}}, 0, 0, ""},
        {"overlapping occurrences", u"aaaa", {{u"aa", false, true, 1}}, 0, 0, "0-4:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(zelvo::FindHighlightMarks(c.row, c.entries, Delimiter, c.selFrom, c.selTo)), c.marks);
    }
}

} // namespace
