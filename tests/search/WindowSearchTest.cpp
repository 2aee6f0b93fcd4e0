// Find next and previous in the active editor: the selected text, hex groups, the question
// about going on from the other end, and the expression search over windows of lines with
// its escapes, line breaks and engine errors.
#include "search/SearchState.h"

#include "editor/Macro.h"
#include "search/SearchText.h"
#include "view/HexViewLayout.h"

#include "../editor/MarkedMemo.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using zelvo::FindPanelToggles;
using zelvo::WindowSearch;

using zelvo::test::Ascii;

struct Asked {
    std::u16string caption, prompt;
    TMsgDlgButtons buttons;
    TMsgDlgType type;
};

// A hex view's layout, for an editor to be in hex view.
struct HexLayout : zelvo::HexViewLayout {
    int CharWidth() const override { return 8; }
    int CharHeight() const override { return 16; }
    TRect TextRect() const override { return {0, 0, 400, 300}; }
    int BytesPerRow() const override { return 16; }
    int GetMaxLineLength() const override { return 70; }
};

class WindowSearchTest : public MarkedMemo {
protected:
    WindowSearchTest()
    {
        zelvo::SearchHost host;
        host.ActiveMemo = [this] { return memo.get(); };
        host.Prompt = [this](const std::u16string& caption, const std::u16string& prompt,
                             TMsgDlgButtons buttons, TMsgDlgType type) {
            asked.push_back({caption, prompt, buttons, type});
            return answer;
        };
        host.ReadBool = [this](std::u16string_view section, std::u16string_view key, bool def) {
            const auto found = settings.find(std::u16string(section) + u"." + std::u16string(key));
            return found == settings.end() ? def : found->second;
        };
        host.FindComboText = [this] { return combo; };
        host.ReplaceComboText = [this] { return replaceCombo; };
        host.PanelToggles = [this] { return toggles; };
        search = std::make_unique<WindowSearch>(std::move(host));
        search->ConnectMemoRegExEvents(*memo);
    }

    // Rows "line 0" .. "line N-1", with other rows put in.
    void Lines(int count, const std::map<int, std::u16string>& rows)
    {
        std::u16string picture;
        for (int i = 0; i < count; ++i) {
            const auto found = rows.find(i);
            picture += found != rows.end() ? found->second : u"line " + std::u16string(1, u'0' + i % 10);
            if (i + 1 < count)
                picture += u"\n";
        }
        Load(picture);
    }

    // An expression search from the caret as a continued search does it.
    int Expression(const std::u16string& text, bool up)
    {
        search->FFindText = text;
        search->FFindOptions = static_cast<TQXFindOptions>(frRegExp | (up ? frUpward : frDownward));
        return up ? search->RegExFindUp(*memo) : search->RegExFindDown(*memo);
    }

    std::unique_ptr<WindowSearch> search;
    std::vector<Asked> asked;
    int answer = mrYes;
    std::map<std::u16string, bool> settings;
    std::u16string combo, replaceCombo;
    FindPanelToggles toggles;
};

TEST_F(WindowSearchTest, AContinuedSearchTakesTheSelectedTextUnlessItIsAnExpression)
{
    const struct {
        bool regex;
        std::u16string find, second;
    } cases[] = {
        {false, u"alpha", u"alpha beta alpha [beta|] alpha"},
        {true, u"alph.", u"alpha beta [alpha|] beta alpha"},
    };
    for (const auto& c : cases) {
        Load(u"alpha beta alpha beta alpha");
        search->FFindNew = true;
        search->FFindOptions = 0;
        combo = c.find;
        toggles.RegEx = c.regex;
        ASSERT_TRUE(search->FindNext(false, u""));
        EXPECT_EQ(Picture(), u"[alpha|] beta alpha beta alpha");
        // The user selects the first "beta" and presses F3 again.
        memo->PlaceCaretAndSelection(10, 0, 6, 0, 10, 0);
        ASSERT_TRUE(search->FindNext(false, u""));
        EXPECT_EQ(Picture(), c.second) << c.regex;
    }
    // Switched off in the settings, the find text stays.
    settings[u"Search.SelectedText"] = false;
    Load(u"alpha beta alpha beta");
    search->FFindNew = true;
    toggles.RegEx = false;
    combo = u"alpha";
    ASSERT_TRUE(search->FindNext(false, u""));
    memo->PlaceCaretAndSelection(10, 0, 6, 0, 10, 0);
    ASSERT_TRUE(search->FindNext(false, u""));
    EXPECT_EQ(Picture(), u"alpha beta [alpha|] beta");
}

TEST_F(WindowSearchTest, HexGroupsAreCharactersInHexViewAndBinaryMode)
{
    HexLayout layout;
    Load(u"xxAB");
    memo->SetHexViewLayout(&layout);
    search->PrepareFindText(u"0041 0042");
    EXPECT_EQ(search->FFindText, u"AB");
    // Text that is no hex stays text; the search dialog's way falls back to what it was given.
    search->PrepareFindText(u"0041 x");
    EXPECT_EQ(search->FFindText, u"0041 x");
    search->SetFindText(u"4G");
    EXPECT_EQ(search->FFindText, u"4G");
    memo->SetHexViewLayout(nullptr);

    memo->SetBinaryMode(true);
    search->PrepareFindText(u"414");
    EXPECT_EQ(search->FFindText, u"\x41\x40");
    search->SetFindText(u"41\u001F\u00BB");
    EXPECT_EQ(search->FFindText, u"41\u001F\u00BB");
    memo->SetBinaryMode(false);
    // In a text document hex digits are text.
    search->PrepareFindText(u"414");
    EXPECT_EQ(search->FFindText, u"414");
}

TEST_F(WindowSearchTest, NoAtTheWrapQuestionKeepsTheCaretAndTheNextSearchIsNew)
{
    Load(u"foo one\ntw|o");
    search->FAdvSearchOpt.bFromCursor = true;
    combo = u"foo";
    answer = mrNo;
    EXPECT_FALSE(search->FindNext(false, u""));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, u"Zelvo");
    EXPECT_EQ(asked[0].prompt, kSearchWrapQuestion);
    EXPECT_EQ(asked[0].buttons, mbYes | mbNo);
    EXPECT_EQ(asked[0].type, mtCustom);
    EXPECT_EQ(Picture(), u"foo one\ntw|o");
    EXPECT_TRUE(search->FFindNew);
    // Yes goes on from the top.
    answer = mrYes;
    EXPECT_TRUE(search->FindNext(false, u""));
    EXPECT_EQ(Picture(), u"[foo|] one\ntwo");
    EXPECT_FALSE(search->FFindNew);
    // Without the question the search goes on by itself, beeping only when asked to.
    settings[u"Search.ContinueMessage"] = false;
    EXPECT_TRUE(search->FindNext(false, u""));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Picture(), u"[foo|] one\ntwo");
    // Nothing anywhere: the caret goes back.
    Load(u"ab|c");
    search->FFindNew = true;
    combo = u"zzz";
    EXPECT_FALSE(search->FindNext(false, u""));
    EXPECT_EQ(Picture(), u"ab|c");
    EXPECT_FALSE(search->FFindNew);
}

TEST_F(WindowSearchTest, FindPreviousOfANewSearchWrapsToTheEndOfTheLastLine)
{
    for (const bool regex : {false, true}) {
        Load(u"foo\nbar\nfoo b|ar");
        search->FFindNew = true;
        search->FAdvSearchOpt.bFromCursor = false;
        combo = regex ? u"f.o" : u"foo";
        toggles.RegEx = regex;
        asked.clear();
        EXPECT_TRUE(search->FindNext(true, u""));
        EXPECT_EQ(asked.size(), 1u) << regex;
        EXPECT_EQ(Picture(), u"foo\nbar\n[foo|] bar") << regex;
        EXPECT_TRUE(search->FindNext(true, u""));
        EXPECT_EQ(asked.size(), 1u) << regex;
        EXPECT_EQ(Picture(), u"[foo|]\nbar\nfoo bar") << regex;
    }
}

TEST_F(WindowSearchTest, ExpressionsUpwardTakeTheLastMatchBeforeTheSelection)
{
    Load(u"aa[a|]");
    EXPECT_EQ(Expression(u"a", true), 1);
    EXPECT_EQ(Picture(), u"a[a|]a");
    EXPECT_EQ(Expression(u"a", true), 1);
    EXPECT_EQ(Picture(), u"[a|]aa");
    EXPECT_EQ(Expression(u"a", true), 0);
    // Far up, through windows that hold nothing.
    Lines(400, {{10, u"needle 10"}, {350, u"needle 350"}});
    memo->SetTextCursor(3, 300, true);
    EXPECT_EQ(Expression(u"needle \\d+", true), 1);
    EXPECT_EQ(memo->Selection(), u"needle 10");
    EXPECT_EQ(memo->CurY(), 10);
    // And down again past them.
    memo->SetTextCursor(0, 11, true);
    EXPECT_GT(Expression(u"needle \\d+", false), 0);
    EXPECT_EQ(memo->Selection(), u"needle 350");
    EXPECT_EQ(Expression(u"needle \\d+", false), 0);
}

TEST_F(WindowSearchTest, ExpressionsMatchLineBreaksAsCrLf)
{
    const struct {
        std::u16string find, picture;
    } cases[] = {
        {u"a\\r\\nb", u"x[a\nb|]c\nd"}, {u"a\\nb", u"x[a\nb|]c\nd"}, {u"a\\x0D\\x0A[b]", u"x[a\nb|]c\nd"},
        {u"c\\x0D", u"xa\nb[c|]\nd"}, // a lone CR at the end of the match is not selected
        {u"c\\r\\n", u"xa\nb[c\n|]d"},  {u"^b", u"xa\n[b|]c\nd"}, // lines begin after each break
    };
    for (const auto& c : cases) {
        Load(u"|xa\nbc\nd");
        EXPECT_GT(Expression(c.find, false), 0) << Ascii(c.find);
        EXPECT_EQ(Picture(), c.picture) << Ascii(c.find);
        // The find text stays as typed: the escapes are converted again at every search.
        EXPECT_EQ(search->FFindText, c.find);
    }
    // An escaped backslash before n is the engine's \n, a lone LF, at every search; it never
    // becomes the CR LF of a converted \n.
    for (int i = 0; i < 2; ++i) {
        Load(u"|a\nb");
        EXPECT_EQ(Expression(u"a\\x5Cn", false), 0) << i;
        EXPECT_EQ(search->FFindText, u"a\\x5Cn");
    }
}

TEST_F(WindowSearchTest, AMatchRunningPastAWindowsEndIsFound)
{
    for (const bool up : {false, true}) {
        Lines(120, {{49, u"begin"}, {53, u"end"}, {110, u"start"}});
        memo->SetTextCursor(up ? 5 : 0, up ? 110 : 0, true);
        EXPECT_EQ(Expression(u"begin[\\s\\S]*?end", up) > 0, true) << up;
        EXPECT_EQ(memo->CaretState().FSelStartY, 49) << up;
        EXPECT_EQ(memo->CaretState().FSelEndY, 53) << up;
        EXPECT_EQ(memo->CaretState().FSelEndX, 3) << up;
    }
}

TEST_F(WindowSearchTest, EngineErrorsAreShownAndLeaveTheSearchAsItWas)
{
    const struct {
        std::u16string pattern, subject, said;
    } cases[] = {
        {u"(ab", u"|abc", u"missing closing parenthesis"},
        {u"(a+)+$", u"|" + std::u16string(40, u'a') + u"b", u"limit"},
    };
    for (const auto& c : cases) {
        Load(c.subject);
        asked.clear();
        search->FFindNew = true;
        combo = c.pattern;
        toggles.RegEx = true;
        search->SetSearchOptionsFromPanel();
        search->PrepareFindText(u"");
        EXPECT_LT(search->FindNextInMemo(false, false, true, false), 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].prompt.find(c.said), std::u16string::npos) << Ascii(asked[0].prompt);
        EXPECT_EQ(asked[0].buttons, mbOK);
        EXPECT_EQ(asked[0].type, mtError);
        EXPECT_TRUE(search->FFindNew);
        EXPECT_FALSE(memo->SelectionExists());
    }
}

TEST_F(WindowSearchTest, ANewSearchOverASelectionOfSeveralLinesStaysInsideIt)
{
    // As the replace tool and the macro player search: with the find text as it is, and the
    // selection the user made (the find bar's preparation would clear it).
    Load(u"foo\n[foo\nba|]r\nfoo");
    search->FFindText = u"foo";
    EXPECT_EQ(search->FindNextInMemo(false, false, true, false), 1);
    EXPECT_EQ(Picture(), u"foo\n[foo|]\nbar\nfoo");
    // Going on, the whole document counts again.
    EXPECT_EQ(search->FindNextInMemo(false, false, true, false), 1);
    EXPECT_EQ(Picture(), u"foo\nfoo\nbar\n[foo|]");
    // A box with no hit in it ends at the question.
    Load(u"foo\n[bar\nba|]r\nfoo");
    search->FFindText = u"foo";
    search->FFindNew = true;
    answer = mrNo;
    EXPECT_EQ(search->FindNextInMemo(false, false, true, false), 0);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(WindowSearchTest, FindAllHandsTheCurrentDocumentToTheWorker)
{
    struct Worker : zelvo::SearchWorker {
        std::vector<TAdvSearchOptions> started;
        void StartAdvSearchThread(const TAdvSearchOptions& Options) override { started.push_back(Options); }
    } worker;
    int shown = 0;
    zelvo::SearchHost host;
    host.ActiveMemo = [this] { return memo.get(); };
    host.ShowResults = [&shown] { ++shown; };
    host.Worker = &worker;
    WindowSearch window(std::move(host));
    Load(u"a\tb");
    window.FFindText = u"a\u001F\u00BBb";
    window.FReplaceText = u"x";
    window.FAdvSearchOpt.bRegular = true;
    window.FAdvSearchOpt.bFolder = window.FAdvSearchOpt.bReplace = true;
    window.FindAll(true, false, false);
    ASSERT_EQ(worker.started.size(), 1u);
    const TAdvSearchOptions& o = worker.started[0];
    EXPECT_EQ(o.sFind, u"a\tb");
    EXPECT_EQ(o.sReplace, u"x");
    EXPECT_TRUE(o.bCurrent && o.bFromCursor && o.bListItemsFound && o.bRegular);
    EXPECT_FALSE(o.bCount || o.bFolder || o.bReplace || o.bFromSelection);
    EXPECT_EQ(shown, 1);
    // Counting shows no results panel; in hex view the text is hex groups.
    HexLayout layout;
    memo->SetHexViewLayout(&layout);
    window.FFindText = u"0041 0042";
    window.FindAll(false, false, true);
    memo->SetHexViewLayout(nullptr);
    ASSERT_EQ(worker.started.size(), 2u);
    EXPECT_EQ(worker.started[1].sFind, u"AB");
    EXPECT_TRUE(worker.started[1].bCount);
    EXPECT_FALSE(worker.started[1].bListItemsFound || worker.started[1].bFromCursor);
    EXPECT_EQ(shown, 1);
}

TEST_F(WindowSearchTest, ARecordedFindKeepsItsOptionsAndText)
{
    Load(u"one two one");
    memo->SetRecordMacro(true);
    combo = u"one";
    toggles = {};
    toggles.Case = true;
    ASSERT_TRUE(search->FindNext(false, u""));
    ASSERT_TRUE(search->FindNext(true, u""));
    const TMacroHolder& macro = *memo->MacroHolder();
    ASSERT_EQ(macro.ItemCount(), 2);
    TMacroCmd cmd{};
    std::int32_t nr = 0;
    std::u16string value;
    ASSERT_TRUE(macro.ReadItem(0, cmd, nr, value));
    EXPECT_EQ(cmd, cmdFindNext);
    EXPECT_EQ(nr, 1 + 64);
    EXPECT_EQ(value, u"one");
    ASSERT_TRUE(macro.ReadItem(1, cmd, nr, value));
    EXPECT_EQ(cmd, cmdFindPrevious);
    EXPECT_EQ(nr, 1);
}

TEST_F(WindowSearchTest, TheEditorsExpressionEventsAnswerWithOffsetsFromOne)
{
    Load(u"id = 42 and 7");
    std::u16string text = u"old";
    EXPECT_EQ(memo->Lines()->WRegexPosAt(0, u"\\d+", 1, text), 6);
    EXPECT_EQ(text, u"42");
    EXPECT_EQ(memo->Lines()->WRegexPosAt(0, u"\\d+", 8, text), 13);
    EXPECT_EQ(memo->Lines()->WRegexPosAt(0, u"(", 1, text), -1) << "a broken pattern finds nothing";
    EXPECT_EQ(text, u"");

    MemoEventHandlers& events = memo->Events();
    const std::u16string row = u"Ab ab AB";
    int position = 0;
    events.OnRegExSubject(row.data(), 5); // matching stops at the fifth character
    events.OnRegExMatch(u"ab", 1, text, position);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(text, u"Ab");
    events.OnRegExMatchNext(text, position);
    EXPECT_EQ(position, 4);
    events.OnRegExMatchNext(text, position);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(text, u"");
    events.OnRegExMatch(u"", 1, text, position);
    EXPECT_EQ(position, -1);
    events.OnRegExMatch(u"[", 1, text, position);
    EXPECT_EQ(position, -1);
}

// The find bar's Replace: a hit is replaced and the next one found; a selection that is no hit
// (made by hand) is found first and never replaced as it stands.
TEST_F(WindowSearchTest, ReplaceAndFindNextReplacesHitsOnly)
{
    const struct {
        const char* name;
        std::u16string picture, find, replace;
        FindPanelToggles toggles;
        int presses;
        std::u16string expected;
    } cases[] = {
        {"a new search finds first", u"foo foo foo", u"foo", u"X", {}, 1, u"X [foo|] foo"},
        {"then each press replaces the hit", u"foo foo foo", u"foo", u"X", {}, 2, u"X X [foo|]"},
        {"a selection made by hand is passed over", u"foo [bar|] foo", u"foo", u"X", {}, 1, u"foo bar X|"},
        {"preserve case", u"Foo foo", u"foo", u"bar", {.PreserveCase = true}, 1, u"Bar [foo|]"},
        {"expression groups", u"a=b c=d", u"(\\w)=(\\w)", u"$2=$1", {.RegEx = true}, 1, u"b=a [c=d|]"},
    };
    for (const auto& c : cases) {
        Load(c.picture);
        search->FFindNew = true;
        search->FFindOptions = 0;
        combo = c.find;
        replaceCombo = c.replace;
        toggles = c.toggles;
        answer = mrNo; // past the last hit: stay
        if (c.picture.find(u'[') != std::u16string::npos)
            search->FFindNew = false;
        for (int i = 0; i < c.presses; ++i)
            search->ReplaceAndFindNext(false, c.find);
        EXPECT_EQ(Picture(), c.expected) << c.name;
    }
}

TEST_F(WindowSearchTest, ReplaceOnceLeavesReadOnlyDocumentsAndShowsExpressionErrors)
{
    Load(u"[foo|] foo");
    search->FFindText = u"foo";
    search->FReplaceText = u"X";
    search->FFindOptions = 0;
    memo->SetReadOnly(true);
    EXPECT_EQ(search->ReplaceInMemo(false), 0);
    EXPECT_EQ(Picture(), u"[foo|] foo");
    memo->SetReadOnly(false);
    EXPECT_EQ(search->ReplaceInMemo(false), 0);
    EXPECT_EQ(Picture(), u"X| foo");

    // A replacement the engine refuses: the message, and the hit stays.
    Load(u"a=b");
    combo = u"(a)=(b)";
    replaceCombo = u"$9";
    toggles = {.RegEx = true};
    search->FFindNew = true;
    asked.clear();
    EXPECT_FALSE(search->ReplaceAndFindNext(false, combo));
    EXPECT_EQ(Picture(), u"[a=b|]");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type, mtError);
}

} // namespace
