// The options dialog's computations without its controls: colour texts, the search index,
// the delimiter character's label, the encoding entries, the journal of its writes and the
// consistency of its control table.
#include "settings/HighlighterSettings.h"
#include "settings/OptionControls.h"
#include "settings/Options.h"
#include "settings/OptionsJournal.h"

#include "platform/Utf8.h"
#include "textbuf/MemIni.h"
#include "textbuf/unitCharsetMap.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zelvo;

// Converts to UTF-8 instead of cutting units down, so characters outside ASCII stay readable in
// failure messages.
std::string Narrow(std::u16string_view s)
{
    return Utf16ToUtf8(s);
}

TEST(OptionsColorText, ColorToHexAndBack)
{
    EXPECT_EQ(ColorToHex(-1, true), u"#-1");
    EXPECT_EQ(ColorToHex(-1, false), u"-1");
    // A colour number has red in its lowest byte, while the text starts with red. So 255, which is
    // 0x0000FF, becomes FF0000, and 0x0A0B0C comes out with its bytes reversed.
    EXPECT_EQ(ColorToHex(255, true), u"#FF0000");
    EXPECT_EQ(ColorToHex(0x0A0B0C, false), u"0C0B0A"); // single digits padded
    // clWindow names a system colour and not an RGB value, so it has to be resolved before its
    // bytes can be written as digits.
    EXPECT_EQ(ColorToHex(clWindow, true), ColorToHex(ColorToRGB(clWindow), true));

    // "-1" does not read back as -1 but as 536870911, the number that stands for no colour in the
    // settings, so this value makes no round trip.
    EXPECT_EQ(HexToColor(u"#-1"), 536870911);
    EXPECT_EQ(HexToColor(u"#-1234"), 536870911);
    EXPECT_EQ(HexToColor(u"00FF00"), 65280);
    EXPECT_EQ(HexToColor(u"#ff0000"), 255);
    EXPECT_EQ(HexToColor(ColorToHex(0x123456, true)), 0x123456);
    // Bad text has to throw and not give a colour made from the part that could be read: "#12345G"
    // has five good digits before the wrong one.
    for (std::u16string_view bad : {u"zz", u"", u"#", u"12 345", u"#12345G"})
        EXPECT_THROW(HexToColor(bad), std::invalid_argument) << Narrow(bad);
}

TEST(OptionsSearchIndex, SortedWithoutDuplicatesInAnyLetterCase)
{
    OptionSearchIndex index;
    // Add tells whether the entry went in. Texts that differ only in letter case count as the
    // same, so "SIZE:" is refused and the first spelling stays.
    EXPECT_TRUE(index.Add(OptionSearchIndex::Text(u"Font and tabs", u"Size:"), {}));
    EXPECT_FALSE(index.Add(OptionSearchIndex::Text(u"Font and tabs", u"Size:"), {}));
    EXPECT_FALSE(index.Add(OptionSearchIndex::Text(u"Font and tabs", u"SIZE:"), {}));
    EXPECT_TRUE(index.Add(OptionSearchIndex::Text(u"Font and tabs", u"Font:"), {}));
    EXPECT_TRUE(index.Add(u"b", {}));
    EXPECT_TRUE(index.Add(u"A", {}));
    ASSERT_EQ(index.Size(), 4u);
    // The sorting ignores case as well: by character code "Font" would stand before "b", since
    // capitals have the lower codes.
    EXPECT_EQ(index.At(0).text, u"A");
    EXPECT_EQ(index.At(1).text, u"b");
    EXPECT_EQ(index.At(2).text, u"Font and tabs \u2192 Font:");
    EXPECT_EQ(index.At(3).text, u"Font and tabs \u2192 Size:");
}

TEST(OptionsSearchIndex, FilterMatchesEveryLetterCaseAndKeepsTheOrder)
{
    OptionSearchIndex index;
    for (std::u16string_view caption :
         {u"Tabs", u"Tab insert spaces", u"Smart tab", u"Fonts", u"Use max TAB width"})
        index.Add(OptionSearchIndex::Text(u"Font and tabs", caption), {});
    index.Add(OptionSearchIndex::Text(u"Search", u"Show message"), {});
    std::vector<std::u16string> found;
    for (const auto* e : index.Filter(u"TAB"))
        found.push_back(e->text);
    // The page caption holds "tab" too: every entry of that page matches.
    EXPECT_EQ(found.size(), 5u);
    // Only "Smart tab" contains this text. The empty filter on the next line matches nothing,
    // where a plain substring search would match every entry.
    EXPECT_EQ(index.Filter(u"smart").size(), 1u);
    EXPECT_TRUE(index.Filter(u"").empty());
    EXPECT_TRUE(index.Filter(u"nothing like it").empty());
    // The position is that of the first match, counted from 0 over the whole text: the "tabs" of
    // the page caption starts at 9, before the one after the arrow.
    EXPECT_EQ(OptionSearchIndex::MatchAt(u"Font and tabs \u2192 Tabs", u"TAB"), 9u);
    EXPECT_EQ(OptionSearchIndex::MatchAt(u"abc", u"abcd"), std::u16string_view::npos);
}

TEST(OptionsDelimiterChar, TheCharacterAfterTheCaret)
{
    // The name lookup is passed in, so the test needs no real table of character names; here only
    // 0x7E has one.
    auto name = [](char32_t code) { return code == 0x7E ? std::u16string(u"TILDE") : std::u16string(); };
    // Caret 2 stands behind both characters, so nothing follows it and the label is a lone dash.
    // At caret 1 the tilde follows and is shown with its code in hex and decimal.
    EXPECT_EQ(DelimiterCharText(u"a~", 2, name), u"-");
    EXPECT_EQ(DelimiterCharText(u"", 0, name), u"-");
    EXPECT_EQ(DelimiterCharText(u"a~", 1, name), u"~  ($7E=126) TILDE");
    // No name: the label ends after ") ".
    EXPECT_EQ(DelimiterCharText(u"\u00AB", 0, name), u"\u00AB  ($AB=171) ");
    // A character above U+FFFF is taken whole.
    EXPECT_EQ(DelimiterCharText(u"\U0001F600x", 0, name), u"\U0001F600  ($1F600=128512) ");
    // A lone surrogate is a character of its own.
    EXPECT_EQ(DelimiterCharText(u"\xD83D", 0, name), u"\xD83D  ($D83D=55357) ");
}

TEST(OptionsEncodings, EntriesAndCodePages)
{
    std::vector<std::u16string> entries;
    FillEncodingList(entries, false, false);
    ASSERT_GT(entries.size(), 4u);
    // UTF-8 is looked up by its code page, so the test does not depend on the order of the list.
    // The search starts at 1 because entry 0 stands for code page 0.
    const int utf8 = [&] {
        for (std::size_t i = 1; i < entries.size(); ++i)
            if (EncodingNameToCodePage(entries[i], 0) == 65001)
                return static_cast<int>(i);
        return -1;
    }();
    ASSERT_GT(utf8, 0);
    EXPECT_EQ(EncodingEntryCodePage(entries, 0), 0);
    EXPECT_EQ(EncodingEntryCodePage(entries, utf8), 65001);
    // The way back from code page to entry. Numbers without an entry, such as -5 and 987654, give
    // entry 0, so the result is still a valid index.
    EXPECT_EQ(EncodingEntryOf(entries, 65001), utf8);
    EXPECT_EQ(EncodingEntryOf(entries, 0), 0);
    EXPECT_EQ(EncodingEntryOf(entries, -5), 0);
    EXPECT_EQ(EncodingEntryOf(entries, 987654), 0);
    // A name the table does not know writes 50001.
    std::vector<std::u16string> odd{u"first", u"No such encoding"};
    EXPECT_EQ(EncodingEntryCodePage(odd, 1), 50001);
}

class OptionsJournalTest : public ::testing::Test {
protected:
    TMemIniFileW store;
    // Bound to store, which therefore has to be declared first. The tests also write to store
    // directly, past the journal.
    OptionsJournal journal{store};
};

TEST_F(OptionsJournalTest, RollbackPutsBackExactlyTheKeysWritten)
{
    // Written past the journal, so these are the states to return to: a changed value, a deleted
    // key and a key that exists with empty text.
    store.WriteString(u"A", u"kept", u"old");
    store.WriteString(u"A", u"deleted", u"there");
    store.WriteString(u"A", u"empty", u"");
    journal.WriteString(u"A", u"kept", u"new");
    journal.WriteString(u"a", u"KEPT", u"newer"); // the same key: its first value stays the one to return to
    journal.WriteString(u"A", u"added", u"1");
    journal.DeleteKey(u"A", u"deleted");
    journal.WriteString(u"A", u"empty", u"filled");
    journal.WriteString(u"New", u"k", u"v");
    // Somebody else writes while the dialog is open.
    store.WriteString(u"B", u"other", u"x");
    // Six calls but five keys, because "a"/"KEPT" is the same key as "A"/"kept". The direct write
    // to B is not counted.
    EXPECT_EQ(journal.Size(), 5u);

    // Only the recorded keys are put back, not a copy of the whole store, which is why the foreign
    // write to B survives.
    journal.Rollback();
    EXPECT_EQ(journal.Size(), 0u);
    EXPECT_EQ(store.ReadString(u"A", u"kept", u"-"), u"old");
    EXPECT_FALSE(store.ValueExists(u"A", u"added"));
    EXPECT_EQ(store.ReadString(u"A", u"deleted", u"-"), u"there");
    // A key with empty text and an absent key are different states. ReadString gives its default
    // for both, so ValueExists has to tell them apart.
    EXPECT_TRUE(store.ValueExists(u"A", u"empty"));
    EXPECT_EQ(store.ReadString(u"A", u"empty", u"-"), u"-"); // empty again, as before
    EXPECT_EQ(store.ReadString(u"B", u"other", u"-"), u"x");
    // A section the dialog made goes with its last key.
    EXPECT_FALSE(store.SectionExists(u"New"));
}

TEST_F(OptionsJournalTest, ForgetMakesTheStoreThePointToReturnTo)
{
    journal.WriteString(u"A", u"k", u"1");
    journal.Forget();
    journal.WriteString(u"A", u"k", u"2");
    // Erasing a section can be undone too. What comes back is the value at the time of Forget, 1,
    // and not the 2 that was erased.
    journal.EraseSection(u"A");
    journal.Rollback();
    EXPECT_EQ(store.ReadString(u"A", u"k", u"-"), u"1");
}

TEST(OptionTable, RowsNameTheirPanelsBuddiesAndRules)
{
    // The panels are gathered first, because the rows are checked against their names.
    std::set<std::u16string_view> panels, names;
    for (const OptionPanel& panel : OptionPanels()) {
        EXPECT_TRUE(panels.insert(panel.name).second) << Narrow(panel.name);
        EXPECT_GE(panel.page, 0);
        EXPECT_LT(panel.page, kOptionPageCount);
        EXPECT_FALSE(panel.captionKey.empty()) << Narrow(panel.name);
    }
    for (const OptionControl& row : OptionControls()) {
        EXPECT_TRUE(names.insert(row.name).second) << Narrow(row.name);
        EXPECT_TRUE(panels.count(row.panel)) << Narrow(row.name);
        // A known panel name is not enough: the panel must also lie on the same page as the row
        // that names it.
        const bool panelOnPage = [&] {
            for (const OptionPanel& panel : OptionPanels())
                if (panel.name == row.panel)
                    return panel.page == row.page;
            return false;
        }();
        EXPECT_TRUE(panelOnPage) << Narrow(row.name);
    }
    // A second pass, since a buddy may stand further down the table than the row that names it;
    // names has to be complete first.
    for (const OptionControl& row : OptionControls()) {
        if (!row.buddy.empty()) {
            EXPECT_TRUE(names.count(row.buddy)) << Narrow(row.name);
        }
    }
    for (const OptionEnabling& rule : OptionEnablings()) {
        // ASSERT and not EXPECT, because the next line reads through the pointer.
        ASSERT_NE(FindOptionControl(rule.check), nullptr) << Narrow(rule.check);
        EXPECT_EQ(FindOptionControl(rule.check)->kind, OptionKind::Check);
        EXPECT_NE(FindOptionControl(rule.control), nullptr) << Narrow(rule.control);
    }
    // Group items of the tree lead to no page, so they are left out of the count.
    int pages = 0;
    for (const OptionPage& page : OptionTree())
        pages += page.group ? 0 : 1;
    EXPECT_EQ(pages, kOptionPageCount);
    // Tree items are counted with the groups, so page 0 is item 1, and by page 6 the shift has
    // grown to two.
    EXPECT_EQ(OptionTreeItemOfPage(0), 1);
    EXPECT_EQ(OptionTreeItemOfPage(6), 8);
}

// Each key group of the per-highlighter pages has one individual box, named after the
// group's first key and standing on the page of its controls; plain text's own switch has none.
TEST(OptionTable, EveryHighlighterKeyGroupHasOneIndividualBox)
{
    for (const OptionControl& row : OptionControls()) {
        // Passes over rows without a key, keys that do not vary by highlighter and the boxes
        // themselves. row.key is tested first because the next test reads through it.
        if (!row.key || !row.key->perHighlighter || row.place == OptionPlace::Individual)
            continue;
        // The box is matched to its group by the address of the key, so both sides must point at
        // the same SettingInfo.
        const SettingInfo* head = HighlighterSettings::GroupHead(*row.key);
        int boxes = 0;
        for (const OptionControl& box : OptionControls())
            if (box.place == OptionPlace::Individual && box.key == head) {
                ++boxes;
                EXPECT_EQ(box.page, row.page) << Narrow(box.name);
                EXPECT_EQ(box.kind, OptionKind::Check) << Narrow(box.name);
            }
        const int expected = row.key == &kHighlighterTextHighlightEnabled.info ? 0 : 1;
        EXPECT_EQ(boxes, expected) << Narrow(row.name);
    }
    for (const OptionControl& box : OptionControls())
        if (box.place == OptionPlace::Individual) {
            // The check in the other direction: a box tied to a later key of a group would not be
            // its own head.
            EXPECT_EQ(HighlighterSettings::GroupHead(*box.key), box.key) << Narrow(box.name);
        }
}

TEST(OptionTable, KeyFilters)
{
    EXPECT_TRUE(OptionFilterAccepts(OptionFilter::Digits, u'7'));
    EXPECT_FALSE(OptionFilterAccepts(OptionFilter::Digits, u';'));
    EXPECT_TRUE(OptionFilterAccepts(OptionFilter::DigitsAndSemicolon, u';'));
    EXPECT_FALSE(OptionFilterAccepts(OptionFilter::DigitsAndSemicolon, u'a'));
    // None means that no filter applies, so a letter passes; it does not mean that nothing is
    // accepted.
    EXPECT_TRUE(OptionFilterAccepts(OptionFilter::None, u'a'));
}

} // namespace
