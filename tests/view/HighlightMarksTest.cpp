// The row rules of the highlight marks: where an entry occurs, what counts as a whole word,
// what a selection leaves of a hit, and the colours of the word and selection marks.
#include "view/HighlightMarks.h"

#include "view/QXMemoColors.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using zelvo::HitPieces;
using zelvo::RowSelection;

// Angle brackets are not delimiters here, so the "<b>" case between two letters shows that a tag
// counts as whole without any delimiter around it.
bool Delimiter(char16_t c)
{
    return c == u' ' || c == u',' || c == u'.' || c == u'(' || c == u')';
}

// Every occurrence as "start-end", whole words only when asked.
std::string Occurrences(std::u16string_view row, std::u16string_view entry, bool caseSensitive,
                        bool wholeWords)
{
    // Drops the end mark \x7F of an instant entry. Hit ends are computed from this text and not
    // from the entry, or each would be one column too far; an entry holding only the mark becomes
    // empty and must find nothing.
    const std::u16string_view what = zelvo::HighlightEntryText(entry);
    std::string out;
    // The search goes on one column after the last hit's start, not after its end, so overlapping
    // hits are all listed: "aa" in "aaaa" gives 0-2, 1-3 and 2-4.
    for (std::size_t at = zelvo::FindHighlightText(row, what, 0, caseSensitive);
         at != std::u16string_view::npos; at = zelvo::FindHighlightText(row, what, at + 1, caseSensitive)) {
        if (wholeWords && !zelvo::IsWholeHighlightWord(row, at, at + what.size(), Delimiter))
            continue;
        out += (out.empty() ? "" : " ") + std::to_string(at) + "-" + std::to_string(at + what.size());
    }
    return out;
}

// In "cat concat cat." the hit at 7 has a letter before it and drops out for whole words, while
// the one at 11 stays because the full stop is a delimiter.
TEST(HighlightMarks, OccurrencesByCaseAndWholeWords)
{
    const struct {
        const char* name;
        std::u16string row, entry;
        bool caseSensitive, wholeWords;
        std::string found;
    } cases[] = {
        {"whole words only", u"cat concat cat.", u"cat", true, true, "0-3 11-14"},
        {"inside words too", u"cat concat", u"cat", true, false, "0-3 7-10"},
        {"any case", u"Cat CAT cat", u"cAt", false, true, "0-3 4-7 8-11"},
        {"as written", u"Cat CAT cat", u"cat", true, true, "8-11"},
        {"a whole tag", u"x<b>y", u"<b>", true, true, "1-4"},
        {"an instant entry without its end mark", u"ab ab", u"ab\x7F", true, true, "0-2 3-5"},
        {"only the mark: nothing", u"ab", u"\x7F", true, false, ""},
        {"nothing found", u"abc", u"x", true, false, ""},
        {"longer than the row", u"ab", u"abc", true, false, ""},
        {"overlapping occurrences", u"aaaa", u"aa", true, false, "0-2 1-3 2-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Occurrences(c.row, c.entry, c.caseSensitive, c.wholeWords), c.found);
    }
}

// The one pass over a row finds, for each entry, every place FindHighlightText finds it from.
TEST(HighlightMarks, OnePassOverTheRowFindsWhatEachEntrysOwnSearchFinds)
{
    using zelvo::HighlightEntry;
    using zelvo::HighlightRule;
    // The reference result: a separate search for each entry, with overlaps, to hold against the
    // scan. Expression entries get an empty list because the text scan leaves them out.
    auto expected = [](std::u16string_view row, const HighlightEntry& e) {
        std::vector<int> starts;
        if (e.rule == HighlightRule::RegEx)
            return starts;
        for (std::size_t at = zelvo::FindHighlightText(row, e.text, 0, e.rule == HighlightRule::Exact);
             at != std::u16string_view::npos;
             at = zelvo::FindHighlightText(row, e.text, at + 1, e.rule == HighlightRule::Exact))
            starts.push_back(static_cast<int>(at));
        return starts;
    };
    // An entry without a rule of its own is Exact. In the last case U+0161 and 'a', U+0061, have
    // the same low byte, so a scan that sorts characters by their low bits must still compare them
    // in full.
    const struct {
        const char* name;
        std::u16string row;
        std::vector<std::u16string> texts;
        std::vector<HighlightRule> rules;
    } cases[] = {
        {"overlapping and nested entries", u"aaaa abab", {u"aa", u"a", u"aaa", u"ab"}, {}},
        {"one first character, several entries", u"alpha alp al", {u"alp", u"al", u"alpha"}, {}},
        {"any case, letters beyond ASCII",
         u"\u00C4b \u00E4B \u03A3\u03C2 \u03C3\u03C3",
         {u"\u00E4b", u"\u03C3\u03C3", u"AB"},
         {HighlightRule::Caseless, HighlightRule::Caseless, HighlightRule::Exact}},
        {"an entry at the row's end and one longer than the row", u"xy", {u"y", u"xyz", u"xy"}, {}},
        {"a regular expression gets none", u"ab", {u"a"}, {HighlightRule::RegEx}},
        {"a surrogate pair", u"a\U0001F600b\U0001F600", {u"\U0001F600", u"\U0001F600b"}, {}},
        {"characters sharing their low bits", u"\u0161a \u0061a Qa qa", {u"aa", u"qa", u"\u0161a"}, {}},
    };
    // One scan object serves all cases and rounds, so anything kept from an earlier set of entries
    // would show up as a wrong hit.
    zelvo::HighlightTextScan scan;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HighlightEntry> entries;
        for (std::size_t k = 0; k < c.texts.size(); ++k)
            entries.push_back({c.texts[k], k < c.rules.size() ? c.rules[k] : HighlightRule::Exact});
        scan.Run(c.row, entries.data(), entries.size());
        for (std::size_t k = 0; k < entries.size(); ++k)
            EXPECT_EQ(scan.Starts(k), expected(c.row, entries[k])) << "entry " << k;
    }
    // Seeded rows and entries over a few letters in both cases, more than one group of
    // entries, the tables kept from row to row while the entries stay.
    std::mt19937 random(7);
    // Few letters make hits and overlaps frequent. The sigma comes in three forms, capital, small
    // and final, which a caseless comparison has to handle alike in both searches. The fixed seed
    // repeats the same rows on each run.
    const std::u16string letters = u"aAbB\u00E4\u00C4\u03C3\u03A3\u03C2 ";
    auto text = [&](std::size_t length) {
        std::u16string s;
        while (s.size() < length)
            s += letters[random() % letters.size()];
        return s;
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<std::u16string> texts;
        std::vector<HighlightEntry> entries;
        const std::size_t count = 1 + random() % 90;
        // All texts are in place before the first entry is made, so an entry that merely refers to
        // its text cannot be left pointing at a string the growing vector has moved.
        for (std::size_t k = 0; k < count; ++k)
            texts.push_back(text(1 + random() % 3));
        for (std::size_t k = 0; k < count; ++k)
            entries.push_back({texts[k], random() % 2 ? HighlightRule::Exact : HighlightRule::Caseless});
        // Five rows with the same entries use the tables again; the next round brings new entries,
        // for which they must be rebuilt. A row has 0 to 59 characters, so it may be empty.
        for (int r = 0; r < 5; ++r) {
            const std::u16string row = text(random() % 60);
            scan.Run(row, entries.data(), entries.size());
            // Stops at the first mismatch, since one wrong table would otherwise report for every
            // entry that follows.
            for (std::size_t k = 0; k < count; ++k)
                ASSERT_EQ(scan.Starts(k), expected(row, entries[k])) << "round " << round << " entry " << k;
        }
    }
}

// Turns the result of a cut into one text, such as "1-3 5-7" or "resume 5". A negative ResumeAt
// means the search need not jump; an empty text means nothing is shown and the row simply goes on.
std::string ShownHits(const HitPieces& p)
{
    std::vector<std::string> parts;
    for (int i = 0; i < p.Count; ++i)
        parts.push_back(std::to_string(p.Start[i]) + "-" + std::to_string(p.End[i]));
    if (p.ResumeAt >= 0)
        parts.push_back("resume " + std::to_string(p.ResumeAt));
    if (p.EndsRow)
        parts.push_back("ends");
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : " ") + part;
    return out;
}

TEST(HighlightMarks, TheSelectedColumnsAreNeverMarked)
{
    // The three kinds of row: a selection within one row, the first row of a longer one, whose end
    // lies far past any column, and the last row, selected from column 0.
    RowSelection oneRow{3, 5, false, true};
    RowSelection runsOn{3, 1 << 30, true, true};
    RowSelection lastRow{0, 5, false, false};
    // Only what lies outside the selected columns is left of a hit: 1-7 around 3-5 gives 1-3 and
    // 5-7. A hit that begins inside and runs out shows nothing itself, not even 5-7, but sends the
    // search back to column 5, where the selection ends.
    const struct {
        const char* name;
        int s, e;
        const RowSelection* selection;
        std::string pieces;
    } cases[] = {
        {"no selection", 0, 2, nullptr, "0-2"},
        {"clear of it", 6, 8, &oneRow, "6-8"},
        {"ends where it begins", 1, 3, &oneRow, "1-3"},
        {"runs into it: cut where it begins", 1, 4, &oneRow, "1-3"},
        {"begins inside and runs out: resumes after it", 4, 7, &oneRow, "resume 5"},
        {"holds it: the pieces either side", 1, 7, &oneRow, "1-3 5-7"},
        {"wholly inside a one-row selection: the row goes on", 3, 5, &oneRow, ""},
        {"wholly inside on the first of several rows: the row ends", 4, 6, &runsOn, "ends"},
        {"wholly inside on the last row", 1, 3, &lastRow, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shown = ShownHits(zelvo::CutBySelection(c.s, c.e, c.selection));
        EXPECT_EQ(shown, c.pieces);
    }
}

// Each entry turns the hue its own way; past the table the turn grows by 23 degrees an entry
// and goes round the circle as often as it needs.
TEST(HighlightMarks, TheHueOfEveryEntryStaysOnTheCircle)
{
    for (const double hue : {0.0, 120.0, 300.0, 359.0}) {
        // Entry 60 turns 60 * 23 = 1380 degrees. From hue 359 that is 1739, four full circles and
        // 299, so taking off 360 once would not bring it back below 360.
        for (int k = 0; k <= 60; ++k) {
            const double turned = zelvo::TurnedHighlightHue(hue, k);
            EXPECT_GE(turned, 0.0) << "hue " << hue << " entry " << k;
            EXPECT_LT(turned, 360.0) << "hue " << hue << " entry " << k;
        }
    }
    EXPECT_DOUBLE_EQ(zelvo::TurnedHighlightHue(300, 20), 40.0) << "300 + 460 = 760, twice round less 360";
    // Entry 1 lies inside the table and turns 200 degrees: 10 becomes 210.
    EXPECT_DOUBLE_EQ(zelvo::TurnedHighlightHue(10, 1), 210.0);
}

TEST(HighlightMarks, TheFirstEntryIsTheBaseBlendedHalfWithTheBackground)
{
    const TColor background = 0xFFFFFF, base = 0x0000FF;
    EXPECT_EQ(zelvo::RotatedHighlightColor(base, background, 0), BlendColors(background, base, 50));
    // Entry 20 turns 460 degrees, entry 3 turns 100: one colour.
    EXPECT_EQ(zelvo::RotatedHighlightColor(base, background, 20),
              zelvo::RotatedHighlightColor(base, background, 3));
    EXPECT_NE(zelvo::RotatedHighlightColor(base, background, 1),
              zelvo::RotatedHighlightColor(base, background, 0));
    // Both greys have equal channels, so the choice rests on brightness alone: white text on the
    // dark one, black on the light one.
    EXPECT_EQ(zelvo::HighlightTextColorOn(0x202020), TColor(0xFFFFFF));
    EXPECT_EQ(zelvo::HighlightTextColorOn(0xF0F0F0), TColor(0x000000));
}

} // namespace
