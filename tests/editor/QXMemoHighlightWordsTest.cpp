// The word and selection highlight lists and the commands that fill and empty them, and the
// switches that steer the matching-word highlight.
#include "MarkedMemo.h"

#include "textbuf/HashedStringList.h"
#include "view/HexViewLayout.h"

#include <functional>
#include <string>
#include <vector>

namespace {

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
    Words HighlightWords() const { return Entries(memo->HighlightWords()); }
    Words HighlightSelections() const { return Entries(memo->HighlightSelections()); }
};

TEST_F(HighlightWordsTest, HighlightTextTakesTheWholeWordOfAOneRowSelectionOrTheWordAtTheCaret)
{
    struct Case {
        const char* name;
        std::u16string picture;
        int times;
        Words words;
        std::u16string after;
    };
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
        EXPECT_TRUE(HighlightSelections().empty()) << c.name;
    }
}

TEST_F(HighlightWordsTest, UnhighlightRemovesTheTextAtTheCaretOrElseEmptiesTheList)
{
    struct Case {
        const char* name;
        std::u16string picture;
        Words left;
    };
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

TEST_F(HighlightWordsTest, HighlightSelectionTakesTheWholeSelectedText)
{
    Load(u"one t[w|]o");
    memo->acnHighlightSelection(false);
    memo->acnHighlightSelection(false);
    EXPECT_EQ(HighlightSelections(), Words{u"w"}) << "not widened, and held once";
    EXPECT_EQ(Picture(), u"one t[w|]o");

    Load(u"on[e\nt|]wo");
    memo->acnHighlightSelection(false);
    EXPECT_EQ(HighlightSelections(), (Words{u"w", u"e\r\nt"})) << "several rows are allowed";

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
    memo->SetHexViewLayout(nullptr);

    memo->Options().FAllowMultiEditMode = true;
    memo->SetMultiEditMode(true);
    std::vector<TMultiCursorPos> carets(2);
    carets[1].aCurY = carets[1].aSelStartY = carets[1].aSelEndY = 0;
    carets[1].aCurX = carets[1].aSelStartX = carets[1].aSelEndX = 1;
    memo->SetMultiCursorList(carets);
    memo->acnHighlightSelection(false);
    EXPECT_FALSE(memo->MultiCaretsActive());
    EXPECT_TRUE(memo->CaretState().FMultiCursorList.empty()) << "multi-caret mode is left first";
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
    memo->UpdateMatchingWordsInMethod(u"x", 0, 1);
    EXPECT_EQ(memo->HighlightMatchingWord(), u"x");
    EXPECT_EQ(memo->HighlightMatchingWordStart(), 0);
    EXPECT_EQ(memo->HighlightMatchingWordEnd(), 1);

    host.ClearInvalidated();
    memo->SetHighlightWordInsideMethod(false);
    EXPECT_TRUE(memo->HighlightMatchingWord().empty()) << "off clears at once";
    EXPECT_FALSE(host.Invalidated().empty()) << "and repaints";

    memo->SetHighlightWordInsideMethod(true);
    EXPECT_TRUE(memo->HighlightMatchingWord().empty()) << "on shows nothing before the thread's result";
    memo->UpdateMatchingWordsInMethod(u"x", 0, 1);
    EXPECT_EQ(memo->HighlightMatchingWord(), u"x");
}

TEST_F(HighlightWordsTest, TagsCaseSensitiveRepaintsOnlyWhenItChanges)
{
    Load(u"<a>|");
    for (const bool value : {false, true, true, false}) {
        const bool before = memo->TagsCaseSensitive();
        host.ClearInvalidated();
        memo->SetTagsCaseSensitive(value);
        EXPECT_EQ(memo->TagsCaseSensitive(), value);
        EXPECT_EQ(host.Invalidated().empty(), before == value) << "value " << value;
    }
}

TEST_F(HighlightWordsTest, SmartHighlightOptionsAreStored)
{
    memo->SetSmartHighlightCase(true);
    memo->SetSmartHighlightWholeWords(false);
    EXPECT_TRUE(memo->SmartHighlightOptions().CaseSensitive);
    EXPECT_FALSE(memo->SmartHighlightOptions().OnlyWholeWords);
}

} // namespace
