// The entry list of the whole-document rewrite record: any line text comes back whole, and
// a copied record keeps what its replay needs.
#include "textbuf/QXMemoUndoReplace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RewriteEntries, AnyLineTextComesBackWhole)
{
    // Each text holds something the format uses itself: a colon, closing bars, the escape char
    // together with a bar, and the end mark given to the reader below. The last number is the
    // largest 32-bit int.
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
    // The end mark may be missing; the end of the string then closes the list just as well.
    EXPECT_EQ(zelvo::ReadRewriteEntries(list, u'\x0001'), entries);
}

TEST(RewriteEntries, ATextWithoutBarsReadsAsWrittenAndBadNumbersAreSkipped)
{
    const std::vector<zelvo::RewriteEntry> expected{{3, u"x:y"}, {10, u""}};
    // The first colon parts number and text, so 3 keeps x:y. abc and the empty number are passed
    // over, 10 has an empty text, and the end mark hides 9:z. The space after \x0004 is needed, or
    // the 9 would belong to the hex escape.
    EXPECT_EQ(zelvo::ReadRewriteEntries(u"3:x:y|abc:d|:e|10:|\x0004 9:z|", u'\x0004'), expected);
}

TEST(RewriteEntries, ConvertLineTabsFollowsTheKind)
{
    struct Case {
        char16_t kind;
        std::u16string_view line, after;
        bool changed;
    };
    // The tab width is 4. In a\tb the tab starts at column 1 and reaches column 4, so it becomes 3
    // spaces. In the third case y stands at column 9: tabs reach 4 and 8, and one space is left
    // over.
    const Case cases[] = {
        {zelvo::kRewriteTabsToSpaces, u"a\tb", u"a   b", true},
        {zelvo::kRewriteTabsToSpaces, u"ab", u"ab", false},
        {zelvo::kRewriteSpacesToTabs, u"x        y", u"x\t\t y", true},
        {zelvo::kRewriteLeadingSpacesToTabs, u"x        y", u"x        y", false},
        {zelvo::kRewriteLeadingSpacesToTabs, u"        x", u"\t\tx", true},
        {zelvo::kRewriteTrailingWhiteSpace, u"a\t", u"a\t", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a call that never sets it fails.
        bool changed = !c.changed;
        EXPECT_EQ(zelvo::ConvertLineTabs(c.kind, std::u16string(c.line), 4, changed), c.after);
        EXPECT_EQ(changed, c.changed);
    }
}

// Line slots come back as written; runs that follow one another are written short.
TEST(LineSlots, ComeBackAsWrittenWithRunsWrittenShort)
{
    struct Case {
        const char* name;
        std::vector<int> removed, inserted;
        std::u16string_view written;
    };
    // A minus opens the removed numbers and a plus the inserted ones. From three in a row on, a
    // run is written first:last, so 0, 1, 2, 3 becomes 0:3 while 4, 5 stays 4|5.
    const Case cases[] = {
        {"single numbers", {2}, {2}, u"-2|+2|"},
        {"two in a row stay numbers", {4, 5}, {}, u"-4|5|"},
        {"a run of three", {}, {7, 8, 9}, u"+7:9|"},
        {"runs and numbers mixed",
         {0, 1, 2, 3, 9, 11, 12, 13},
         {1, 100, 101, 102},
         u"-0:3|9|11:13|+1|100:102|"},
        {"nothing", {}, {}, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(c.written), zelvo::WriteLineSlots(c.removed, c.inserted)) << c.name;
        std::vector<int> removed, inserted;
        zelvo::ReadLineSlots(c.written, removed, inserted);
        EXPECT_EQ(c.removed, removed) << c.name;
        EXPECT_EQ(c.inserted, inserted) << c.name;
    }
    // What is no number or run is passed over.
    std::vector<int> removed, inserted;
    // x and the run 4: without an end give nothing. 5:6 is read although the writer does not
    // shorten two in a row, and the colon before the 2 does not keep that number from being read.
    zelvo::ReadLineSlots(u"-x|3|4:|5:6|+:2|", removed, inserted);
    EXPECT_EQ((std::vector<int>{3, 5, 6}), removed);
    EXPECT_EQ((std::vector<int>{2}), inserted);
}

TEST(ReplaceAllUndo, ACopyKeepsItsKindEntriesAndTabWidth)
{
    TReplaceAllUndo record;
    // The kind is stored as the single char of FUndoText, while the entries go to FZipText and are
    // closed by their end mark.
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

// Entries whose texts hold the separators, read with their texts and by their numbers alone:
// the same lines either way, an entry without a number passed over, nothing after the end.
TEST(ReplaceAllUndo, EntriesAreReadWholeOrByTheirNumbersAlone)
{
    // Holds a bar, the escape char and a colon, each of which would cut the entry in the wrong
    // place if it were taken as part of the format.
    const std::u16string odd = u"|\x0001\x001B|\x001B\t:";
    std::u16string list;
    zelvo::AppendRewriteEntry(list, 3, odd);
    list += u"x:no number|";
    zelvo::AppendRewriteEntry(list, 17, u"");
    zelvo::AppendRewriteEntry(list, 250, u"plain");
    list += zelvo::kRewriteEntriesEnd;
    list += u"9:after the end|";
    const std::vector<zelvo::RewriteEntry> whole{{3, odd}, {17, u""}, {250, u"plain"}};
    EXPECT_EQ(zelvo::ReadRewriteEntries(list, zelvo::kRewriteEntriesEnd), whole);
    std::vector<int> numbers;
    // With false the texts are not handed over, yet the reader still has to step over the escaped
    // bars in odd; taking one for the end of the entry would upset the numbers that follow.
    zelvo::ForEachRewriteEntry(list, zelvo::kRewriteEntriesEnd, false,
                               [&numbers](int Line, const std::u16string& Text) {
                                   numbers.push_back(Line);
                                   EXPECT_TRUE(Text.empty());
                               });
    EXPECT_EQ(numbers, (std::vector<int>{3, 17, 250}));
}

// Texts holding the separators of the formats come back whole.
TEST(ReplaceAllUndo, ChangesAndMatchesKeepAnyText)
{
    const std::u16string odd = u"|\x0001\x0002\x0003\x0004\x0005\x0008\x000B\x001B\t";
    // Old text, new text, position in the old line, position in the new one. The positions here
    // need not fit together, since only writing and reading the list is tested.
    const std::vector<zelvo::ReplaceChange> changes{
        {u"a\nb", odd, 3, 3}, {odd, u"", 40, 31}, {u"", u"x", 50, 41}};
    std::u16string list;
    for (const auto& c : changes)
        zelvo::AppendReplaceChange(list, c);
    EXPECT_EQ(zelvo::ReadReplaceChanges(list), changes);

    const std::vector<zelvo::MatchEntry> matches{{0, 1, odd}, {2, 14, u"plain"}};
    std::u16string replacement;
    std::vector<zelvo::MatchEntry> read;
    ASSERT_TRUE(zelvo::ReadMatchList(zelvo::WriteMatchList(odd, matches), replacement, read));
    EXPECT_EQ(replacement, odd);
    EXPECT_EQ(read, matches);
    // An entry without its line, or with a column below 1, is passed over.
    ASSERT_TRUE(zelvo::ReadMatchList(u"r\x0003"
                                     u"5\x0002x\x0002"
                                     u"1|0\x0002y\x0002"
                                     u"3|2\x0002z\x0002",
                                     replacement, read));
    // read still held the two matches from above, so this also shows that it is emptied first. Of
    // the three entries, the 5 has no bar and 1|0 has column 0, which leaves 3|2.
    EXPECT_EQ(read, (std::vector<zelvo::MatchEntry>{{3, 2, u"z"}}));
    EXPECT_FALSE(zelvo::ReadMatchList(u"no list", replacement, read));
}

TEST(ReplaceAllUndo, ChangesApplyOnlyToTheTextTheyFit)
{
    const std::vector<zelvo::ReplaceChange> changes{{u"b", u"XY", 2, 2}, {u"d", u"", 4, 5}};
    std::u16string out;
    // Positions count from 1. Forward, the third field is used: b at 2 becomes XY and d at 4 goes.
    ASSERT_TRUE(zelvo::ApplyReplaceChanges(u"abcde", changes, true, out));
    EXPECT_EQ(out, u"aXYce");
    // Backward, the fourth field is used: XY at 2 turns into b again, and d returns at 5, in front
    // of the e, one further on because XY is longer than b.
    ASSERT_TRUE(zelvo::ApplyReplaceChanges(u"aXYce", changes, false, out));
    EXPECT_EQ(out, u"abcde");
    // Position 4 holds z where the change expects d, so the text is refused although the first
    // change fits; ab ends before position 4 is reached.
    EXPECT_FALSE(zelvo::ApplyReplaceChanges(u"abcze", changes, true, out));
    EXPECT_FALSE(zelvo::ApplyReplaceChanges(u"ab", changes, true, out));
}

// The change list applied as it is read gives what the changes read first give, escaped
// texts included, and refuses the same texts.
TEST(ReplaceAllUndo, AChangeListAppliesAsItIsRead)
{
    const std::u16string odd = u"|\x0001\x0004\x001B";
    const std::vector<zelvo::ReplaceChange> changes{
        {u"b", u"XY", 2, 2}, {u"d", odd, 4, 5}, {u"", u"!", 6, 11}};
    std::u16string list;
    for (const auto& c : changes)
        zelvo::AppendReplaceChange(list, c);
    struct Case {
        std::u16string from;
        bool after;
    } cases[] = {{u"abcde", true}, {u"aXYc" + odd + u"e", false}, {u"abcze", true}, {u"ab", true}};
    for (const Case& c : cases) {
        std::u16string read, streamed;
        const bool fits = zelvo::ApplyReplaceChanges(c.from, changes, c.after, read);
        // Both ways must agree on whether the text fits. The results are compared only if it does,
        // as nothing is promised about the output after a refusal.
        EXPECT_EQ(zelvo::ApplyReplaceChanges(c.from, std::u16string_view(list), c.after, streamed), fits);
        if (fits) {
            EXPECT_EQ(streamed, read);
        }
    }
    std::u16string out;
    // The loop only compares the two ways with each other and would pass if both refused
    // everything, so the result is also checked against a written-out text. Position 6 is just
    // behind the five chars, which puts the ! at the end.
    ASSERT_TRUE(zelvo::ApplyReplaceChanges(u"abcde", std::u16string_view(list), true, out));
    EXPECT_EQ(out, u"aXYc" + odd + u"e!");
}

TEST(ReplaceAllUndo, ACopyKeepsTheMarksAndTheInsertTextFields)
{
    TReplaceAllUndo record;
    record.SetChangedLineCount(3);
    record.SetChangedLine(1, true, 4);
    record.SetChangedLine(3, true, 9); // past the count: ignored
    record.FStartLine = 2;
    record.FEndLine = 5;
    record.FIncrement = 10;
    record.FTrimStart = record.FNonBlankStart = true;
    const auto copy = CloneUndo(record, nullptr);
    const auto* same = dynamic_cast<const TReplaceAllUndo*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->FLineCount, 3);
    EXPECT_EQ(same->FChangedLinesArray, (std::vector<int>{0, 4, 0}));
    EXPECT_EQ(same->FSavedChangedLinesArray, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(same->FEndLine, 5);
    EXPECT_EQ(same->FIncrement, 10);
    // FTrimEnd was never set and must stay false, which shows that the copy does not mix up the
    // flags.
    EXPECT_TRUE(same->FTrimStart && same->FNonBlankStart && !same->FTrimEnd);
}

} // namespace
