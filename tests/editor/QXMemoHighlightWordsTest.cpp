// The word and selection highlight lists and the commands that fill and empty them, and the
// switches that steer the matching-word highlight.
#include "MarkedMemo.h"

#include "textbuf/HashedStringList.h"
#include "view/HexViewLayout.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// These tests drive the memo through text pictures, in which "[" and "]" enclose the selection and
// "|" is the caret. Load puts a picture into the memo, a command or list call runs, and the
// resulting list is compared with the expected entries, in some tests together with the picture
// read back. Entries turns the memo's own list type into a vector, so that one comparison checks
// texts, order and duplicates at once. Tests that run many cases over the word and selection lists
// call Recreate first, because entries outlive a Load and would leak into the next case.
std::vector<std::u16string> Entries(const THashedStringList& List)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < List.GetCount(); ++i)
        out.push_back(List.Get(i));
    return out;
}

using Words = std::vector<std::u16string>;

class HighlightWordsTest : public MarkedMemo {
protected:
    // Returns a copy, so a value read before a command does not follow the list when the command
    // changes it.
    Words HighlightWords() const { return Entries(memo->HighlightWords()); }
    Words HighlightSelections() const { return Entries(memo->HighlightSelections()); }
};

TEST_F(HighlightWordsTest, HighlightTextTakesTheWholeWordOfAOneRowSelectionOrTheWordAtTheCaret)
{
    struct Case {
        const char* name;
        std::u16string picture;
        // How often the command runs on the same memo. With 2, the second run starts from the
        // selection the first one widened: "t[w|]o" has become "[two|]", and the same word must
        // not be added again.
        int times;
        Words words;
        // Widening moves the selection as well as filling the list. Without a selection the word
        // is still added, but the picture stays as it was loaded.
        std::u16string after;
    };
    // In the first case the selection covers only column 5, the "w"; both its ends move out to the
    // word's edges, columns 4 and 7, and "two" is added. Over two words each end moves to the edge
    // of its own word, so "e t" becomes "one two".
    const std::vector<Case> cases = {
        {"part of a word widens to the word, caret at its end",
         u"one t[w|]o three",
         1,
         {u"two"},
         u"one [two|] three"},
        {"a backward selection widens the same way", u"one t[|w]o three", 1, {u"two"}, u"one [two|] three"},
        {"a selection over two words takes both whole", u"on[e t|]wo", 1, {u"one two"}, u"[one two|]"},
        {"the word at the caret without a selection", u"one tw|o", 1, {u"two"}, u"one tw|o"},
        {"a two-row selection does nothing", u"on[e\nt|]wo", 1, {}, u"on[e\nt|]wo"},
        {"twice on one word keeps one entry", u"one t[w|]o", 2, {u"two"}, u"one [two|]"},
        {"on spaces only: nothing", u"one  |  two", 1, {}, u"one  |  two"},
    };
    for (const Case& c : cases) {
        Recreate();
        Load(c.picture);
        for (int i = 0; i < c.times; ++i)
            memo->acnHighlightText(false);
        EXPECT_EQ(HighlightWords(), c.words) << c.name;
        EXPECT_EQ(Picture(), c.after) << c.name;
        // The word command must not write to the selection list, which takes the same kind of
        // text.
        EXPECT_TRUE(HighlightSelections().empty()) << c.name;
    }
}

TEST_F(HighlightWordsTest, UnhighlightRemovesTheTextAtTheCaretOrElseEmptiesTheList)
{
    struct Case {
        const char* name;
        std::u16string picture;
        // What remains of the starting entries "one" and "two" in the list the command works on.
        Words left;
    };
    // With the caret in "one" that entry goes and "two" is left. "three" is not held, so there is
    // no single entry to take out and the whole list is emptied; a selection over two rows ends
    // the same way.
    const std::vector<Case> cases = {
        {"on a highlighted word only that one goes", u"on|e two three", {u"two"}},
        {"on a word not highlighted all go", u"one two thr|ee", {}},
        {"a multi-row selection (no text) removes all", u"o[ne\ntw|]o", {}},
        {"a one-row selection of a highlighted text removes it", u"one [two|]", {u"one"}},
    };
    for (const Case& c : cases) {
        for (const bool words : {true, false}) {
            Recreate();
            Load(c.picture);
            // Both lists start with the same two texts, so a command that reached into the wrong
            // list would show in the second expectation.
            for (const char16_t* w : {u"one", u"two"}) {
                memo->AddHighlightWordToList(w);
                memo->AddHighlightSelectionToList(w);
            }
            if (words)
                memo->acnUnHighlightText();
            else
                memo->acnUnHighlightSelection();
            const Words all = {u"one", u"two"};
            EXPECT_EQ(words ? HighlightWords() : HighlightSelections(), c.left) << c.name;
            EXPECT_EQ(words ? HighlightSelections() : HighlightWords(), all)
                << c.name << ": the other list stays";
        }
    }
}

// One memo serves all three steps and Load does not empty the lists, so the entries add up: "w"
// first, then the two-row text, then no more.
TEST_F(HighlightWordsTest, HighlightSelectionTakesTheWholeSelectedText)
{
    Load(u"one t[w|]o");
    memo->acnHighlightSelection(false);
    memo->acnHighlightSelection(false);
    EXPECT_EQ(HighlightSelections(), Words{u"w"}) << "not widened, and held once";
    EXPECT_EQ(Picture(), u"one t[w|]o");

    Load(u"on[e\nt|]wo");
    memo->acnHighlightSelection(false);
    // The row break loaded as "\n" is held in the entry as CR LF, so a text compared with such an
    // entry needs both characters.
    EXPECT_EQ(HighlightSelections(), (Words{u"w", u"e\r\nt"})) << "several rows are allowed";

    // Unlike acnHighlightText, this command does not fall back to the word at the caret when
    // nothing is selected.
    Load(u"one| two");
    memo->acnHighlightSelection(false);
    EXPECT_EQ(HighlightSelections().size(), 2U) << "nothing selected: nothing added";
    EXPECT_TRUE(HighlightWords().empty());
}

// Only the hex view's presence matters to these commands.
class HexLayoutStub final : public zelvo::HexViewLayout {
public:
    int CharWidth() const override { return 8; }
    int CharHeight() const override { return 16; }
    TRect TextRect() const override { return {0, 0, 400, 320}; }
    int BytesPerRow() const override { return 16; }
    int GetMaxLineLength() const override { return 70; }
};

TEST_F(HighlightWordsTest, HighlightCommandsDoNothingInTheHexViewAndLeaveMultiCaretModeFirst)
{
    Load(u"a [bc|] d");
    HexLayoutStub hex;
    memo->SetHexViewLayout(&hex);
    memo->acnHighlightSelection(false);
    memo->acnHighlightText(false);
    EXPECT_TRUE(HighlightSelections().empty());
    EXPECT_TRUE(HighlightWords().empty());
    // The memo holds a plain pointer to the local stub. Taking it away ends the hex view for the
    // second half of the test and leaves no pointer to the stub after it is destroyed.
    memo->SetHexViewLayout(nullptr);

    memo->Options().FAllowMultiEditMode = true;
    memo->SetMultiEditMode(true);
    std::vector<TMultiCursorPos> carets(2);
    // The second caret stands at column 1 of row 0 with its selection start and end on the same
    // spot, so it selects nothing itself.
    carets[1].aCurY = carets[1].aSelStartY = carets[1].aSelEndY = 0;
    carets[1].aCurX = carets[1].aSelStartX = carets[1].aSelEndX = 1;
    memo->SetMultiCursorList(carets);
    memo->acnHighlightSelection(false);
    EXPECT_FALSE(memo->MultiCaretsActive());
    EXPECT_TRUE(memo->CaretState().FMultiCursorList.empty()) << "multi-caret mode is left first";
    // "bc" was selected by the Load at the top. The hex view part added nothing, so this is the
    // only entry.
    EXPECT_EQ(HighlightSelections(), Words{u"bc"}) << "then the remaining selection is taken";
}

TEST_F(HighlightWordsTest, UnhighlightAllEmptiesWordsSelectionsAndFinds)
{
    Load(u"one two|");
    memo->AddHighlightWordToList(u"one");
    memo->AddHighlightSelectionToList(u"two");
    memo->AddHighlightFindToList(u"two", false, false, false);
    memo->acnUnhighlightAll();
    EXPECT_TRUE(HighlightWords().empty());
    EXPECT_TRUE(HighlightSelections().empty());
    EXPECT_EQ(memo->GetHighlightFindRows(), 0);
}

TEST_F(HighlightWordsTest, MatchingWordClearsAtOnceWhenSwitchedOffAndWaitsForTheThreadWhenOn)
{
    Load(u"int x|;\nx = 1;");
    memo->SetHighlightWordInsideMethod(true);
    // The test hands over the result itself instead of waiting for the thread: the word "x" with
    // the range 0 to 1, which the getters must give back unchanged.
    memo->UpdateMatchingWordsInMethod(u"x", 0, 1);
    EXPECT_EQ(memo->HighlightMatchingWord(), u"x");
    EXPECT_EQ(memo->HighlightMatchingWordStart(), 0);
    EXPECT_EQ(memo->HighlightMatchingWordEnd(), 1);

    // Forgets the repaints asked for so far, so that the check below sees only those caused by
    // switching off.
    host.ClearInvalidated();
    memo->SetHighlightWordInsideMethod(false);
    EXPECT_TRUE(memo->HighlightMatchingWord().empty()) << "off clears at once";
    EXPECT_FALSE(host.Invalidated().empty()) << "and repaints";

    // The earlier "x" must not come back with the switch; a new result has to arrive first.
    memo->SetHighlightWordInsideMethod(true);
    EXPECT_TRUE(memo->HighlightMatchingWord().empty()) << "on shows nothing before the thread's result";
    memo->UpdateMatchingWordsInMethod(u"x", 0, 1);
    EXPECT_EQ(memo->HighlightMatchingWord(), u"x");
}

TEST_F(HighlightWordsTest, TagsCaseSensitiveRepaintsOnlyWhenItChanges)
{
    Load(u"<a>|");
    // The values cover setting the same value again and changing it in both directions. The value
    // before each call is read from the memo, so the expectation does not depend on the default.
    for (const bool value : {false, true, true, false}) {
        const bool before = memo->TagsCaseSensitive();
        host.ClearInvalidated();
        memo->SetTagsCaseSensitive(value);
        EXPECT_EQ(memo->TagsCaseSensitive(), value);
        EXPECT_EQ(host.Invalidated().empty(), before == value) << "value " << value;
    }
}

// The word and selection lists follow one rule; each case runs on both.
TEST_F(HighlightWordsTest, AddAndRemoveKeepEachTextOnceAndTakeInstantEntriesTogether)
{
    // The mark counts only at the end of an entry: "\x7Fx", which begins with it, is an ordinary
    // entry and survives an instant removal.
    const std::u16string instant = u"ab\x7F";
    struct Case {
        const char* name;
        Words before;
        std::u16string add;                   // added first (empty: nothing)
        std::u16string remove;                // then removed
        bool greedy = false, instant = false; // with these flags
        // Needed as a flag of its own because removing an empty text is itself a case: with
        // bGreedy it empties the list.
        bool removes = true;                  // (false: no removal)
        Words after;
    };
    // In the bInstant case the text "one" and bGreedy are both passed, yet "one" stays: with
    // bInstant the end mark alone decides which entries go.
    const std::vector<Case> cases = {
        {"the same text added twice is kept once", {u"one"}, u"one", u"", false, false, false, {u"one"}},
        {"a held text is removed alone", {u"one", u"two"}, u"", u"one", true, false, true, {u"two"}},
        {"an absent text with bGreedy empties the list",
         {u"one", u"two"},
         u"",
         u"three",
         true,
         false,
         true,
         {}},
        {"an absent text without bGreedy leaves it",
         {u"one", u"two"},
         u"",
         u"three",
         false,
         false,
         true,
         (Words{u"one", u"two"})},
        {"an empty text with bGreedy empties the list", {u"one"}, u"", u"", true, false, true, {}},
        {"an empty text without bGreedy leaves it", {u"one"}, u"", u"", false, false, true, {u"one"}},
        {"bInstant removes every instant entry and nothing else",
         {u"one", instant, u"two", u"cd\x7F", u"\x7Fx"},
         u"",
         u"one",
         true,
         true,
         true,
         (Words{u"one", u"two", u"\x7Fx"})},
        {"an instant entry is an entry of its own",
         {u"ab"},
         instant,
         u"",
         false,
         false,
         false,
         (Words{u"ab", instant})},
    };
    for (const Case& c : cases) {
        for (const bool words : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (words ? " (words)" : " (selections)"));
            Recreate();
            // Adds to the list under test through the public call, for the starting entries as
            // well, so they pass the same check for duplicates.
            const auto add = [&](const std::u16string& w) {
                if (words)
                    memo->AddHighlightWordToList(w);
                else
                    memo->AddHighlightSelectionToList(w);
            };
            for (const std::u16string& w : c.before)
                add(w);
            if (!c.add.empty())
                add(c.add);
            if (c.removes) {
                if (words)
                    memo->RemoveHighlightWordsFromList(c.remove, c.greedy, c.instant);
                else
                    memo->RemoveHighlightSelectionFromList(c.remove, c.greedy, c.instant);
            }
            EXPECT_EQ(words ? HighlightWords() : HighlightSelections(), c.after);
        }
    }
}

TEST_F(HighlightWordsTest, InstantCommandsAddTheTextWithItsEndMark)
{
    Load(u"one t[w|]o");
    memo->acnHighlightText(true);
    EXPECT_EQ(HighlightWords(), Words{u"two\x7F"});
    // The command above left the whole word selected, so this one, which does not widen, takes
    // "two" and not "w".
    memo->acnHighlightSelection(true);
    EXPECT_EQ(HighlightSelections(), Words{u"two\x7F"});
    // An empty text without bGreedy would otherwise remove nothing; bInstant is what clears the
    // marked entry here.
    memo->RemoveHighlightWordsFromList({}, false, true);
    EXPECT_TRUE(HighlightWords().empty());
}

TEST_F(HighlightWordsTest, AFindTextGivesOneEntryPerLineAndReplacesThePreviousOnes)
{
    // CR LF counts as one break, so "ab\r\ncd\r\nef" gives three entries and no empty ones. Unlike
    // the word and selection lists, this list keeps equal lines, so "x\nx" gives two.
    const struct {
        const char* name;
        std::u16string text;
        Words entries;
    } cases[] = {
        {"three lines, CR LF", u"ab\r\ncd\r\nef", {u"ab", u"cd", u"ef"}},
        {"LF and CR alone", u"ab\ncd\ref", {u"ab", u"cd", u"ef"}},
        {"one line", u"a b", {u"a b"}},
        {"equal lines are each kept", u"x\nx", {u"x", u"x"}},
        {"nothing", u"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts in an entry that each case must replace; with the empty text the list ends up empty
        // instead of keeping "old".
        memo->AddHighlightFindToList(u"old", false, false, false);
        // Settings the add call has no parameters for. It may overwrite only bCase, bWord and
        // bSkipTags and must leave these as stored.
        TFindAllSettings s;
        s.bFindReplace = s.bRegEx = true;
        s.StartX = 4;
        memo->SetFindAllSettings(s);
        memo->AddHighlightFindToList(c.text, true, true, false);
        EXPECT_EQ(Entries(*memo->HighlightFinds()), c.entries);
        const TFindAllSettings& stored = memo->FindAllSettings();
        EXPECT_TRUE(stored.bCase);
        EXPECT_TRUE(stored.bWord);
        EXPECT_FALSE(stored.bSkipTags);
        EXPECT_TRUE(stored.bFindReplace && stored.bRegEx) << "the search's own settings stay";
        EXPECT_EQ(stored.StartX, 4);
    }
    // Each of the three flags is now the opposite of the calls in the loop, so a flag that was
    // only ever set and never cleared would show.
    memo->AddHighlightFindToList(u"a", false, false, true);
    EXPECT_FALSE(memo->FindAllSettings().bCase);
    EXPECT_FALSE(memo->FindAllSettings().bWord);
    EXPECT_TRUE(memo->FindAllSettings().bSkipTags);
}

TEST_F(HighlightWordsTest, ExpressionsOfOneTextAreBothKeptAndRemovalTakesTheFirst)
{
    // The two "a+" entries differ in flags and colours, which is how the checks tell them apart.
    // Removing the first from "a+", "b", "a+" leaves "b", "a+" in that order.
    memo->AddHighlightExpression(u"a+", true, false, true, 0x0000FF, 0xFFFFFF);
    memo->AddHighlightExpression(u"b", false, true, false, 0x00FF00, 0x000000);
    memo->AddHighlightExpression(u"a+", false, false, false, 0xFF0000, 0x000000);
    ASSERT_EQ(memo->HighlightExpressionList().size(), 3U);
    memo->RemoveHighlightExpression(u"a+");
    const auto& list = memo->HighlightExpressionList();
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].Text, u"b");
    EXPECT_TRUE(list[0].Option.MatchWholeWord);
    EXPECT_EQ(list[1].Text, u"a+");
    EXPECT_EQ(list[1].Option.BackgroundColor, 0xFF0000) << "the second entry stays";
    EXPECT_FALSE(list[1].Option.MatchRegEx);
    memo->RemoveHighlightExpression(u"zz");
    EXPECT_EQ(memo->HighlightExpressionList().size(), 2U) << "an absent text removes nothing";
}

TEST_F(HighlightWordsTest, SyncEditingSwitchesSmartHighlightOffAndBackToTheValueSetLast)
{
    // With true, the switch-off during sync editing is visible; with false, leaving sync editing
    // must not turn the highlight on.
    for (const bool value : {true, false}) {
        SCOPED_TRACE(value);
        memo->SetSmartHighlight(value);
        memo->SetSyncEdit(true);
        EXPECT_FALSE(memo->SmartHighlight());
        memo->SetSyncEdit(false);
        EXPECT_EQ(memo->SmartHighlight(), value);
    }
    // Set while sync editing, the value is the one that comes back.
    memo->SetSmartHighlight(false);
    // Smart highlight is off when sync editing starts, so the true expected at the end can only
    // come from the call made during it.
    memo->SetSyncEdit(true);
    memo->SetSmartHighlight(true);
    memo->SetSyncEdit(false);
    EXPECT_TRUE(memo->SmartHighlight());
}

} // namespace
