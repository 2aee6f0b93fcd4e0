// Links in the text: the link under a position, the flags of the soft-wrap rows a link runs
// into, the hover test, and the hand-over of a clicked link to the host.
#include "MarkedMemo.h"

#include "editor/LinkText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives the memo's link code on small loaded texts and compares the results with literal columns,
// rows and strings. The constructor turns link clicking on, and the one test of the disabled state
// turns it off again. Tests of wrapped links work in a fixed order: WrappedLine loads the rows and
// marks them as continuations, UrlCheckRows or UrlCheck sets the flags on the row attributes, and
// UrlRows reads them back. The click test goes on through the memo's event into zelvo::OpenLink
// and checks what the host was asked and what it opened.
class LinksTest : public MarkedMemo {
protected:
    LinksTest() { memo->SetAllowURLClick(true); }

    TAttribute& Attr(int row) { return *memo->Lines()->GetLineAttribute(row); }
    // Rows after the first are soft-wrap continuations of one line.
    void WrappedLine(std::initializer_list<std::u16string> rows)
    {
        std::u16string picture;
        for (const std::u16string& r : rows)
            picture += r + u"\n";
        // Drops the newline after the last row, so no extra empty row is loaded. The list must
        // hold at least one row, since pop_back on an empty string is undefined.
        picture.pop_back();
        Load(picture);
        // Starts at 1 because row 0 begins the line and is not a continuation.
        for (int r = 1; r < memo->Lines()->Count(); ++r)
            Attr(r).SetWrapped(true);
    }
    std::vector<int> UrlRows()
    {
        return RowsWhere([](const TAttribute& a) { return a.URL(); });
    }
};

// The selection in each picture marks the link expected at the caret; none, no link.
TEST_F(LinksTest, TheLinkUnderTheCaretEndsAtTheFirstDelimiter)
{
    for (std::u16string_view picture : {
             u"see [http://a.b/c|d], more",  // before a comma
             u"(see [http://a.b/c|d]) more", // before a closing parenthesis
             u"[http://x.org|], y",          // caret right after the link
             u"[|mailto:me@x.org]",          // caret at the scheme
             u"[HTTPS://X.Y/|z]",            // scheme in capitals
             u"<[file:///tmp/a|.txt]>",      // file scheme
             u"www.example|.com",            // host name without a scheme
             u"http://x.org, ab|c",          // a word after a link
             u"|",                           // empty row
         }) {
        SCOPED_TRACE(std::string(picture.begin(), picture.end()));
        Load(picture);
        // A picture without brackets leaves the selection empty, so the same comparison also
        // covers the cases with no link.
        const std::u16string expected = memo->Selection();
        EXPECT_EQ(memo->GetURLStringAt(memo->CaretState().FCurX, memo->CaretState().FCurY), expected);
    }
}

TEST_F(LinksTest, ALinkWrappedOverThreeRowsFlagsTheContinuationsAndIsReadWhole)
{
    WrappedLine({u"see http://exa", u"mple.com/pa", u"th/x and more"});
    memo->UrlCheckRows(0, 2);
    // Row 0 holds the start of the link but stays unflagged: the flag only says that a link runs
    // in from the row above.
    EXPECT_EQ(UrlRows(), (std::vector<int>{1, 2}));
    // One position per row, each inside the link. All three must give the whole text, joined from
    // the row pieces and cut at the space after "th/x".
    for (auto [cx, cy] : {std::pair{6, 0}, std::pair{2, 1}, std::pair{1, 2}})
        EXPECT_EQ(memo->GetURLStringAt(cx, cy), u"http://example.com/path/x") << cy;
}

TEST_F(LinksTest, FlagsOfContinuationRows)
{
    struct Case {
        const char* name;
        std::initializer_list<std::u16string> rows;
        std::vector<int> flagged;
    };
    const Case cases[] = {
        {"a row starting with a space loses its flag", {u"go http://a.b/c", u" next"}, {}},
        {"a delimiter in the last column ends the link", {u"go http://a.b/c ", u"next"}, {}},
        {"a link ended before the row's end", {u"http://a.b x", u"next"}, {}},
        {"a second link on the row runs on", {u"http://a.b x http://c", u".d/e"}, {1}},
        {"a comma ends the continuation", {u"x http://a", u"b.c,d", u"e"}, {1}},
        {"an unbroken continuation runs on", {u"x http://a", u"bcdef", u"gh"}, {1, 2}},
        {"no link", {u"plain text", u"more"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WrappedLine(k.rows);
        memo->UrlCheckRows(0, memo->Lines()->Count() - 1);
        EXPECT_EQ(UrlRows(), k.flagged);
    }
}

TEST_F(LinksTest, AFlaggedContinuationStartingWithASpaceLosesItsFlagWhenScanned)
{
    WrappedLine({u"go http://a.b/c", u" next"});
    // Sets the flag by hand, so the scan has something to remove; the row's leading space rules
    // out a continuation.
    Attr(1).SetURL(true);
    memo->UrlCheck(1, Attr(1));
    EXPECT_EQ(UrlRows(), (std::vector<int>{}));
}

TEST_F(LinksTest, NothingIsFlaggedWithLinksOff)
{
    memo->SetAllowURLClick(false);
    WrappedLine({u"x http://a", u"bcdef"});
    memo->UrlCheckRows(0, 1);
    EXPECT_EQ(UrlRows(), (std::vector<int>{}));
    // Column 2 lies inside the link and would count as a hit with links on.
    EXPECT_EQ(memo->IsURLAt(u"http://a", 2, Attr(0)), false);
}

TEST_F(LinksTest, HoverCoversExactlyTheLinkCharacters)
{
    struct Case {
        const char* name;
        std::u16string_view text;
        bool continuation;
        std::vector<int> on; // the columns on a link, every other column of the text is off
    };
    // Hover has its own end rule: in the continuation "ab) c" the parenthesis at column 2 still
    // counts, although a closing parenthesis ends the text GetURLStringAt returns.
    const Case cases[] = {
        {"one link", u"a http://b c", false, {2, 3, 4, 5, 6, 7, 8, 9}},
        {"a second link on the row",
         u"ftp://x y ftp://z",
         false,
         {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16}},
        {"link characters stop it", u"http://a%b", false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"a continuation's link part", u"ab) c", true, {0, 1, 2}},
        {"a continuation starting outside the set", u" ab", true, {0, 1, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TAttribute attr;
        attr.SetURL(k.continuation);
        // Runs one column past the last character, which must be off even when the link fills the
        // text to its end.
        for (int x = 0; x <= static_cast<int>(k.text.size()); ++x) {
            const bool on = std::find(k.on.begin(), k.on.end(), x) != k.on.end();
            EXPECT_EQ(memo->IsURLAt(k.text, x, attr), on) << x;
        }
    }
}

TEST_F(LinksTest, AClickedLinkGoesToTheHandlerAndOnlyTrustedSchemesOpenUnasked)
{
    Load(u"see http://a.b, mailto:c@d, file:///bin/sh, x");
    // With no handler assigned the click reports false, even on a link.
    EXPECT_EQ(memo->URLClickAt(6, 0), false);
    std::vector<std::u16string> clicked;
    memo->Events().OnURLClick = [&](TObject*, const std::u16string& URL) {
        clicked.push_back(URL);
        zelvo::OpenLink(host, URL);
    };
    EXPECT_EQ(memo->URLClickAt(6, 0), true);
    EXPECT_EQ(memo->URLClickAt(20, 0), true);
    // Column 45 is the row's end after "x", where there is no link, so the handler is not called.
    EXPECT_EQ(memo->URLClickAt(45, 0), false);
    EXPECT_EQ(host.Questions().size(), 0u);
    // True means the handler got the link, not that it was opened: the file link raises a question
    // and is missing from OpenedUrls below.
    EXPECT_EQ(memo->URLClickAt(30, 0), true);
    EXPECT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(clicked, (std::vector<std::u16string>{u"http://a.b", u"mailto:c@d", u"file:///bin/sh"}));
    EXPECT_EQ(host.OpenedUrls(), (std::vector<std::u16string>{u"http://a.b", u"mailto:c@d"}));
    host.SetAnswerYes(true);
    // Once the answer is yes, a scheme outside the accepted ones opens too.
    EXPECT_EQ(zelvo::OpenLink(host, u"javascript:alert(1)"), true);
    EXPECT_EQ(host.OpenedUrls().back(), u"javascript:alert(1)");
}

TEST_F(LinksTest, TrustedSchemes)
{
    for (std::u16string_view url : {u"http://a", u"HTTPS://a", u"ftp://a", u"mailto:a"})
        EXPECT_EQ(zelvo::IsTrustedLinkScheme(url), true) << std::string(url.begin(), url.end());
    for (std::u16string_view url : {u"file:///a", u"/usr/bin/x", u"javascript:x", u"httpx://a", u""})
        EXPECT_EQ(zelvo::IsTrustedLinkScheme(url), false) << std::string(url.begin(), url.end());
}

} // namespace
