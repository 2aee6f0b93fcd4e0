// Autocompletion as the editor drives it, with a popup of the tests' own that shows what it is
// given: the characters that start the completion timer, what the timer opens where, the
// document's words, and the keys and clicks of the shown list that filter it and insert the
// chosen item.
#include "FakeCompletionPopup.h"
#include "MarkedMemo.h"

#include "editor/AutoCompletion.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"

#include "CSyntax.h"
#include "HtmlLanguages.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using FakePopup = zelvo::test::FakeCompletionPopup;

// The hooks of the windows and clips that come later, recorded.
class HookedMemo : public TQXMemo {
public:
    explicit HookedMemo(zelvo::ControlHost& host) : TQXMemo(host) {}
    ~HookedMemo() override { StopTimersAndThreads(true); }
    void ExpandClip(int Clip, const std::u16string& Value) override
    {
        clip = Clip;
        clipValue = Value;
    }
    void InsertExpandedAbbreviation(const std::u16string& Value, bool) override { abbreviation = Value; }
    void UpdateParameterHint() override { ++parameterHints; }
    int clip = -1;
    std::u16string clipValue, abbreviation;
    int parameterHints = 0;
};

class CompletionTest : public MarkedMemo {
protected:
    CompletionTest()
    {
        memo.reset();
        auto hooked = std::make_unique<HookedMemo>(host);
        hooks = hooked.get();
        memo = std::move(hooked);
        memo->FontChanged();
        auto fake = std::make_unique<FakePopup>();
        popup = fake.get();
        memo->SetCompletionPopup(std::move(fake));
    }
    void LoadShipped(const char* file, std::u16string_view name)
    {
        const std::string path = std::string(ZELVO_PROGRAM_DATA) + "/Syntax/" + file;
        TQXSyntax loader;
        loader.LoadStyleFromFile(memo.get(), std::u16string(path.begin(), path.end()), name, 1, u"");
    }
    void LoadHtml() { pages.Load(*memo); }
    zelvo::Timer& Timer() { return *memo->Timers().FAutoCompleteTimer; }
    // Types the characters of s as the window's char messages do, the timer stopped first as
    // every key-down stops it.
    void Type(std::u16string_view s)
    {
        for (char16_t c : s) {
            Timer().SetEnabled(false);
            char16_t key = c;
            memo->KeyPress(key);
        }
    }
    // The timer's tick with the popup offering items; true when it was opened.
    bool OpenWith(std::vector<FakePopup::Item> items)
    {
        popup->items = std::move(items);
        popup->selected = 0;
        const int before = popup->shows;
        Timer().SetEnabled(true);
        Timer().Fire();
        return popup->shows > before && popup->Visible();
    }
    void KeyDown(std::uint16_t key, TShiftState shift = 0)
    {
        memo->CompletionListKeyDown(nullptr, key, shift);
    }
    void KeyPress(char16_t key) { memo->CompletionListKeyPress(nullptr, key); }

    zelvo::test::HtmlLanguagesFolder pages;
    HookedMemo* hooks = nullptr;
    FakePopup* popup = nullptr;
};

// --- the timer's start by the typed character ---------------------------------------------------

TEST_F(CompletionTest, TypedCharactersStartTheTimerInAPage)
{
    LoadHtml();
    struct Case {
        const char* name;
        std::u16string before; // the text, the caret at its end
        std::u16string typed;  // the last character starts it or not
        bool starts;
    };
    const std::vector<Case> cases = {
        {"a tag's start", u"", u"<", true},
        {"a space in a tag", u"<div", u" ", true},
        {"a quote after an equals sign in a tag", u"<a href=", u"\"", true},
        {"a quote elsewhere in a tag", u"<a href", u"\"", false},
        {"a slash after a tag's start", u"<p>x<", u"/", true},
        {"a slash in text", u"<p>x", u"/", false},
        {"a space in text", u"<p>x", u" ", false},
        {"a space in a style sheet", u"<style>\np {", u" ", true},
        {"an arrow", u"<p>-", u">", true},
    };
    for (const Case& c : cases) {
        Load(c.before + u"|");
        memo->SetTextCursorValues(static_cast<int>(memo->Lines()->Get(memo->Lines()->Count() - 1).size()),
                                  memo->Lines()->Count() - 1);
        memo->AutoCompletion().FWordComplete = true;
        Type(c.typed);
        EXPECT_EQ(Timer().Enabled(), c.starts) << c.name;
        if (c.starts && c.typed != u">") {
            EXPECT_FALSE(memo->CompletionState().FAutoCompletion->FWordComplete) << c.name;
        }
    }
}

TEST_F(CompletionTest, TriggerCharactersOfTheSyntaxStartTheTimer)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    struct Case {
        const char* name;
        std::u16string before, typed;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"the member dot", u"obj|", u".", true},
        {"an arrow", u"p-|", u">", true},
        {"a greater-than sign alone", u"a |", u">", false},
        {"a letter", u"ab|", u"c", false},
        {"a dot over a selection", u"[obj|]", u".", false},
    };
    for (const Case& c : cases) {
        Load(c.before);
        Type(c.typed);
        EXPECT_EQ(Timer().Enabled(), c.starts) << c.name;
    }
    memo->AutoCompletion().FActive = false;
    Load(u"obj|");
    Type(u".");
    EXPECT_FALSE(Timer().Enabled()) << "completion switched off";
}

TEST_F(CompletionTest, WordCompletionStartsForWordCharactersOnly)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    memo->SetWordCompleteActive(true);
    Load(u"x = ab|");
    memo->AutoCompletion().FUserMenu = true;
    memo->AutoCompletion().FWordComplete = false;
    Type(u"c");
    EXPECT_TRUE(Timer().Enabled());
    EXPECT_TRUE(memo->AutoCompletion().FWordComplete);
    EXPECT_FALSE(memo->AutoCompletion().FUserMenu);
    EXPECT_EQ(Picture(), u"x = abc|");

    memo->AutoCompletion().FWordComplete = false;
    Type(u"=");
    EXPECT_FALSE(Timer().Enabled());
    EXPECT_FALSE(memo->AutoCompletion().FWordComplete);

    // The tick opens the document's words.
    memo->AutoCompletion().FWordComplete = true;
    EXPECT_TRUE(OpenWith({{u"abcdef"}}));
    EXPECT_TRUE(popup->wordCompletion);
    EXPECT_FALSE(memo->CompletionState().FWordComplete) << "only while the popup is filled";
}

// --- what the timer opens where ----------------------------------------------------------------

TEST_F(CompletionTest, TheTimerOpensNoPopupInCommentsAndStrings)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    struct Case {
        const char* name;
        std::u16string picture;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"code", u"x = obj.|", true},
        {"a line comment", u"x; // obj.|", false},
        {"a block comment", u"/* obj.|", false},
        {"a string", u"x = \"obj.|", false},
        {"a template string", u"x = `obj.|", false},
        {"a char quote", u"x = 'obj.|", true},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        popup->Hide();
        EXPECT_EQ(OpenWith({{u"length"}}), c.opens) << c.name;
        if (c.opens) {
            EXPECT_FALSE(popup->wordCompletion) << c.name;
            EXPECT_TRUE(memo->Options().FAutoCompleteDot) << c.name;
            EXPECT_EQ(memo->InputState().FDotPoint.X, memo->CaretState().FCurX) << c.name;
            EXPECT_TRUE(memo->CompletionListEventsAttached()) << c.name;
        }
    }
}

TEST_F(CompletionTest, InAPageAttributeValuesAndStyleAttributesOpenThePopup)
{
    LoadHtml();
    struct Case {
        const char* name;
        std::u16string picture;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"an attribute value", u"<a href=\"x|", true},
        {"a style attribute's value", u"<p style=\"col|", true},
        {"a comment", u"<!-- x|", false},
        {"a script's string", u"<script>\nx = \"a|", false},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        popup->Hide();
        EXPECT_EQ(OpenWith({{u"value"}}), c.opens) << c.name;
    }
}

// --- the shown list ---------------------------------------------------------------------------

TEST_F(CompletionTest, ACancellingCharacterClosesThePopup)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"f(obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    KeyPress(u')');
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(Picture(), u"f(obj.|") << "the bracket is not typed";

    // ";" accepts the item and is typed after it.
    Load(u"obj.le|");
    memo->SetDotPoint({4, 0});
    ASSERT_TRUE(OpenWith({{u"length"}}));
    KeyPress(u';');
    EXPECT_EQ(Picture(), u"obj.length;|");
}

TEST_F(CompletionTest, TypedCharactersFilterTheList)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    KeyPress(u'l');
    KeyPress(u'E');
    EXPECT_EQ(Picture(), u"obj.lE|");
    EXPECT_EQ(popup->filters, (std::vector<std::u16string>{u"l", u"le"}));
    EXPECT_TRUE(memo->Timers().FAutoCompletionHintTimer->Enabled());
}

TEST_F(CompletionTest, BackspacePastTheDotColumnHides)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    KeyPress(u'a');
    KeyDown(VK_BACK);
    EXPECT_TRUE(popup->Visible()) << "at the dot column";
    EXPECT_EQ(popup->filters.back(), u"");
    KeyDown(VK_BACK);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(Picture(), u"obj|");
    EXPECT_FALSE(memo->Options().FAutoCompleteDot);
}

TEST_F(CompletionTest, AcceptingAnAttributePutsTheCaretBetweenItsQuotes)
{
    LoadHtml();
    Load(u"<a hr|");
    popup->onShow = [this] { memo->SetDotPoint({3, 0}); };
    ASSERT_TRUE(OpenWith({{u"href=\"\""}}));
    Timer().SetEnabled(false);
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"<a href=\"|\"");
    EXPECT_FALSE(popup->Visible());
    EXPECT_TRUE(Timer().Enabled()) << "the attribute's values come next";
}

TEST_F(CompletionTest, AQuestionMarkInTheItemIsWhereTheCaretGoes)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"x = ma|;");
    ASSERT_TRUE(OpenWith({{u"max(?, 0)"}}));
    KeyDown(VK_TAB);
    EXPECT_EQ(Picture(), u"x = max(|, 0);");
    // Once for the caret placed in the arguments, once as after every accepting key.
    EXPECT_EQ(hooks->parameterHints, 2);

    // An item's value goes in instead of its caption, its "\f" as a line break.
    TQXBitmap item;
    item.sValue = u"if (?) {\\f}";
    Load(u"i|");
    ASSERT_TRUE(OpenWith({{u"if", &item}}));
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"if (|) {\n}");
}

TEST_F(CompletionTest, AcceptingInAStyleSheet)
{
    LoadShipped("CSS.syx", u"CSS");
    // A property: its values come next.
    Load(u"p { co|");
    popup->onShow = [this] { memo->SetDotPoint({4, 0}); };
    ASSERT_TRUE(OpenWith({{u"color:"}}));
    Timer().SetEnabled(false);
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"p { color:|");
    EXPECT_TRUE(Timer().Enabled());

    // A word where no property is: Tab goes to the editor, which may expand it.
    std::vector<std::uint16_t> keys;
    memo->Events().OnKeyDown = [&keys](TObject*, std::uint16_t& key, TShiftState) {
        keys.push_back(key);
        key = 0;
    };
    Load(u"di|");
    popup->onShow = [this] { memo->SetDotPoint({0, 0}); };
    ASSERT_TRUE(OpenWith({{u"div"}}));
    Timer().SetEnabled(false);
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"div|");
    EXPECT_EQ(keys, std::vector<std::uint16_t>{VK_TAB});
    EXPECT_FALSE(Timer().Enabled());

    // A value after its property: nothing more.
    keys.clear();
    Load(u"p { color: re|");
    popup->onShow = [this] { memo->SetDotPoint({11, 0}); };
    ASSERT_TRUE(OpenWith({{u"red"}}));
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"p { color: red|");
    EXPECT_TRUE(keys.empty());
}

TEST_F(CompletionTest, ThePopupsHeightStaysBetweenTenAndFourHundred)
{
    const std::vector<std::pair<int, int>> cases = {{9, 9}, {8, 8}, {5, 10}, {450, 400}, {220, 220}};
    for (const auto& [given, kept] : cases) {
        popup->SetHeight(given);
        memo->AutoCompletionFormResize(nullptr);
        EXPECT_EQ(popup->Height(), kept) << given;
    }
}

TEST_F(CompletionTest, AnAbbreviationOverASelectionIsExpandedByTheHost)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    std::vector<std::u16string> asked;
    std::u16string answerTitle = u"3";
    memo->Events().OnExpandAbbreviation = [&](TObject*, const std::u16string& abbrev, std::u16string& value,
                                              std::u16string& title, bool, bool&) {
        asked.push_back(abbrev + u"|" + value + u"|" + title);
        value = u"<b>x</b>";
        title = answerTitle;
    };
    Load(u"x = ab|");
    ASSERT_TRUE(OpenWith({{u" ul>li "}}));
    memo->AutoCompletion().FAbbreviations = true;
    memo->SetSelection2(4, 0, 6, 0, false, false);
    KeyDown(VK_RETURN);
    EXPECT_EQ(asked, std::vector<std::u16string>{u"ul>li|1|#"});
    EXPECT_EQ(hooks->clip, 3);
    EXPECT_EQ(hooks->clipValue, u"<b>x</b>");
    EXPECT_FALSE(popup->Visible());

    answerTitle.clear();
    ASSERT_TRUE(OpenWith({{u"ul>li"}}));
    memo->AutoCompletion().FAbbreviations = true;
    KeyDown(VK_RETURN);
    EXPECT_EQ(hooks->abbreviation, u"<b>x</b>") << "no clip: the expansion goes in";
}

TEST_F(CompletionTest, EscapeAndSpaceClose)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    KeyDown(VK_ESCAPE);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(Picture(), u"obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    KeyDown(VK_SPACE);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(Picture(), u"obj. |");
}

TEST_F(CompletionTest, HidingReportsTheHeight)
{
    std::vector<int> heights;
    memo->Events().OnSaveAutoCompletionHeight = [&heights](TObject*, int v) { heights.push_back(v); };
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    popup->SetHeight(123);
    memo->HideFormAutoCompletion();
    memo->HideFormAutoCompletion();
    EXPECT_EQ(heights, std::vector<int>{123}) << "only a shown popup";
}

// --- the document's words ------------------------------------------------------------------------

TEST_F(CompletionTest, DocumentWordsStartingWithThePrefix)
{
    auto set = std::make_unique<TQXCustomMemoStyles>();
    zelvo::test::SetCBracketRules(*set);
    TQXCustomMemoStyles* owned = memo->AdoptStyles(std::move(set));
    memo->SetSyntaxStyles(owned);
    struct Case {
        const char* name;
        std::u16string picture, prefix;
        std::vector<std::u16string> words;
    };
    const std::vector<Case> cases = {
        {"after delimiters", u"getValue = getName(a.getX);\nge|", u"ge", {u"getName", u"getValue", u"getX"}},
        {"any case, once each", u"GetA getA geta GETA\nx|", u"ge", {u"GetA"}},
        {"a dot goes on the word", u"a = get.b.c + g;\n|", u"ge", {u"get.b.c"}},
        {"only the prefix itself", u"ge;\nx|", u"ge", {}},
        {"the prefix among others", u"ge getX\nx|", u"ge", {u"ge", u"getX"}},
        {"one-letter words", u"g g2 gx\n|", u"g", {u"g2", u"gx"}},
        {"the word at the caret", u"geo ge|t", u"ge", {u"geo"}},
        {"not inside a word", u"age bridge\n|", u"ge", {}},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        TElWideStringList list;
        EXPECT_EQ(memo->CollectDocumentWords(c.prefix, list), static_cast<int>(c.words.size())) << c.name;
        std::vector<std::u16string> got;
        for (int i = 0; i < list.Count(); ++i)
            got.push_back(list.Get(i));
        EXPECT_EQ(got, c.words) << c.name;
    }
}

TEST_F(CompletionTest, DocumentWordsWithoutASyntaxEndAtTheEditorsDelimiters)
{
    Load(u"(getA) [getB]; getC|");
    TElWideStringList list;
    list.Add(u"first");
    EXPECT_EQ(memo->CollectDocumentWords(u"ge", list), 3);
    EXPECT_EQ(list.Get(1), u"getA");
    EXPECT_EQ(list.Get(2), u"getB");
}

} // namespace
