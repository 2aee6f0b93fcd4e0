/*
 * Checks how a sample line is proposed as sort columns, by turning each proposal into one string
 * and comparing the lists.
 */
#include "commands/SortColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "number:start-end text" per proposed column.
std::vector<std::string> Proposals(std::u16string_view line)
{
    std::vector<std::string> out;
    // Each unit of the text is narrowed to a char, so expected column texts have to be ASCII.
    for (const zelvo::ProposedColumn& c : zelvo::ProposeSortColumns(line))
        out.push_back(std::to_string(c.Number) + ":" + std::to_string(c.Start) + "-" + std::to_string(c.End) +
                      " " + std::string(c.Text.begin(), c.Text.end()));
    return out;
}

TEST(SortColumns, CutsTheSampleAtDoubleSpacesAndTabs)
{
    // Positions count from 1, include the end and cover the separators, which the text leaves out:
    // "a" and its two spaces are 1-3. A skipped comma or bar belongs to no column, hence 1-5 and
    // then 7-9.
    const struct {
        const char* name;
        std::u16string line;
        std::vector<std::string> columns;
    } cases[] = {
        {"two spaces, then a TAB", u"a  bbb\tcc", {"1:1-3 a", "2:4-7 bbb", "3:8-9 cc"}},
        {"a comma before the next column is left out", u"aaa  ,bbb", {"1:1-5 aaa", "2:7-9 bbb"}},
        {"single spaces keep one column", u"one two three", {"1:1-13 one two three"}},
        {"an empty line", u"", {}},
        {"separators at the end leave no empty column", u"ab  cd  ", {"1:1-4 ab", "2:5-8 cd"}},
        {"two spaces come before an earlier TAB", u"x\ty  z", {"1:1-5 x\ty", "2:6-6 z"}},
        {"no-break spaces and bars separate", u"k  \u00A0|v", {"1:1-4 k", "2:6-6 v"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Proposals(c.line), c.columns);
    }
}

} // namespace
