// The results list: file items with their own paths and counts, line and address labels,
// the header with its totals, and the distinct matches a count hands to its window.
#include "search/SearchResults.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using zelvo::SearchResults;
using zelvo::TSearchItem;

// Stands in for the program's text lookup: a key found in the table gives its entry, any other key
// gives the default passed in, so an unlisted text still comes out readable.
std::u16string Text(std::u16string_view key, std::u16string_view def)
{
    // The views point at string literals, which live as long as the program, so the static map may
    // hold them without copying.
    static const std::map<std::u16string_view, std::u16string_view> texts = {
        {u"114", u"hits"},
        {u"116", u"%n hits in %1 of %2 files"},
        {u"118", u"Found %1 matches."},
        {u"136", u"Search"},
        {u"170", u"Replace"},
        {u"189", u"Matched texts:"}};
    const auto found = texts.find(key);
    return std::u16string(found == texts.end() ? def : found->second);
}

TSearchItem Hit(std::u16string file, int line, std::u16string match = u"ab", std::u16string hex = u"")
{
    TSearchItem item;
    item.sFile = std::move(file);
    item.line = line;
    item.wsMatch = std::move(match);
    item.sHexAddress = std::move(hex);
    return item;
}

struct CountWindow : zelvo::SearchCountWindow {
    std::u16string total, caption;
    std::vector<std::u16string> matches;
    int shown = 0;
    // Copies its arguments, so the test can check them after Done has returned; the counter would
    // reveal a second call.
    void ShowCount(const std::u16string& t, const std::u16string& c,
                   const std::vector<std::u16string>& m) override
    {
        total = t;
        caption = c;
        matches = m;
        ++shown;
    }
};

TEST(SearchResultsTest, FileItemsKeepTheirOwnPathsAndCounts)
{
    SearchResults results(Text);
    TAdvSearchOptions o;
    o.bListItemsFound = true;
    o.sFind = u"ab";
    results.Start(o);
    // One path is the beginning of the other; the unsaved documents share the empty path.
    for (const TSearchItem& item : {Hit(u"/a/x.txt", 0), Hit(u"/a/x.txt", 4), Hit(u"/a/x.txt.bak", 1),
                                    Hit(u"", 2), Hit(u"/a/y", 3), Hit(u"", 0x10, u"ab", u"0x00000010")})
        results.AddSearchItem(o, item);
    // Six hits fall under four paths, kept in order of first appearance: index 2 is the empty
    // path, whose two hits were not added in a row.
    ASSERT_EQ(results.FileCount(), 4);
    EXPECT_EQ(results.FileText(results.Files()[0]), u"/a/x.txt (hits: 2)");
    EXPECT_EQ(results.FileText(results.Files()[1]), u"/a/x.txt.bak (hits: 1)");
    EXPECT_EQ(results.FileText(results.Files()[2]), u" (hits: 2)");
    EXPECT_EQ(results.Files()[0].Children[0].FExName, u"Line 1:     ");
    // The tag is one more than the index of the file that holds the hit: 0 gives 1 here, 2 gives 3
    // below.
    EXPECT_EQ(results.Files()[0].Children[0].FExTag, 1);
    // A hit with a hex address is labelled by it instead of by its line number.
    EXPECT_EQ(results.Files()[2].Children[1].FExName, u"Address 0x00000010:     ");
    EXPECT_EQ(results.Files()[2].Children[1].FExTag, 3);
    zelvo::TAdvSearchResult done;
    done.Searched = 9;
    // Hits and files come from the list, while the 9 comes from the result passed in.
    EXPECT_EQ(results.Done(o, done, u"now", nullptr), u"Search  \"ab\"  (6 hits in 4 of 9 files)  -  now");
    o.bReplace = true;
    o.sReplace = u"cd";
    EXPECT_EQ(results.Done(o, done, u"now", nullptr),
              u"Replace  \"ab\" => \"cd\"  (6 hits in 4 of 9 files)  -  now");

    // The next listing starts empty.
    o.bReplace = false;
    results.Start(o);
    EXPECT_EQ(results.FileCount(), 0);
    EXPECT_EQ(results.Total(), 0);
}

TEST(SearchResultsTest, CountHandsDistinctMatchesToItsWindow)
{
    SearchResults results(Text);
    TAdvSearchOptions list;
    list.bListItemsFound = true;
    results.Start(list);
    // This entry gives the later count something to leave in place; a cleared list would report 0
    // files.
    results.AddSearchItem(list, Hit(u"f", 0));
    TAdvSearchOptions o;
    o.bCount = true;
    results.Start(o);
    for (const auto* m : {u"word", u"Word", u"word", u"word"})
        results.AddSearchItem(o, Hit(u"f", 0, m));
    CountWindow window;
    EXPECT_EQ(results.Done(o, {}, u"now", &window), u"");
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(window.total, u"Found 4 matches.");
    EXPECT_EQ(window.caption, u"Matched texts:");
    // Four hits leave two texts: case keeps them apart, and they stay in the order found, since
    // sorting by code unit would put "Word" first.
    EXPECT_EQ(window.matches, (std::vector<std::u16string>{u"word", u"Word"}));
    EXPECT_EQ(results.FileCount(), 1) << "a count leaves the list alone";
}

} // namespace
