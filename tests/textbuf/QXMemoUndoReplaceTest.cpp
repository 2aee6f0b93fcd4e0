// The entry list of the whole-document rewrite record: any line text comes back whole, and
// a copied record keeps what its replay needs.
#include "textbuf/QXMemoUndoReplace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RewriteEntries, AnyLineTextComesBackWhole)
{
    const std::vector<zelvo::RewriteEntry> entries{
        {0, u""},
        {7, u"plain text: with a colon"},
        {12, u"a|b||"},
        {13, u"\x001B|\x001B\x001B"},
        {2147483647, u"\x0001 and \x0004 inside"},
    };
    std::u16string list;
    for (const auto& e : entries)
        zelvo::AppendRewriteEntry(list, e.Line, e.Text);
    EXPECT_EQ(zelvo::ReadRewriteEntries(list + u'\x0001', u'\x0001'), entries);
    EXPECT_EQ(zelvo::ReadRewriteEntries(list, u'\x0001'), entries);
}

TEST(RewriteEntries, ATextWithoutBarsReadsAsWrittenAndBadNumbersAreSkipped)
{
    const std::vector<zelvo::RewriteEntry> expected{{3, u"x:y"}, {10, u""}};
    EXPECT_EQ(zelvo::ReadRewriteEntries(u"3:x:y|abc:d|:e|10:|\x0004 9:z|", u'\x0004'), expected);
}

TEST(RewriteEntries, ConvertLineTabsFollowsTheKind)
{
    struct Case {
        char16_t kind;
        std::u16string_view line, after;
        bool changed;
    };
    const Case cases[] = {
        {zelvo::kRewriteTabsToSpaces, u"a\tb", u"a   b", true},
        {zelvo::kRewriteTabsToSpaces, u"ab", u"ab", false},
        {zelvo::kRewriteSpacesToTabs, u"x        y", u"x\t\t y", true},
        {zelvo::kRewriteLeadingSpacesToTabs, u"x        y", u"x        y", false},
        {zelvo::kRewriteLeadingSpacesToTabs, u"        x", u"\t\tx", true},
        {zelvo::kRewriteTrailingWhiteSpace, u"a\t", u"a\t", false},
    };
    for (const Case& c : cases) {
        bool changed = !c.changed;
        EXPECT_EQ(zelvo::ConvertLineTabs(c.kind, std::u16string(c.line), 4, changed), c.after);
        EXPECT_EQ(changed, c.changed);
    }
}

TEST(ReplaceAllUndo, ACopyKeepsItsKindEntriesAndTabWidth)
{
    TReplaceAllUndo record;
    record.FUndoText = std::u16string(1, zelvo::kRewriteSpacesToTabs);
    zelvo::AppendRewriteEntry(record.FZipText, 4, u"a  |  b");
    record.FZipText += zelvo::kRewriteEntriesEnd;
    record.FTabSize = 3;
    const auto copy = CloneUndo(record, nullptr);
    const auto* same = dynamic_cast<const TReplaceAllUndo*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->Kind(), zelvo::kRewriteSpacesToTabs);
    EXPECT_EQ(same->FTabSize, 3);
    EXPECT_EQ(same->Entries(), record.Entries());
    EXPECT_EQ(std::u16string(same->Action()), u"016");
}

} // namespace
