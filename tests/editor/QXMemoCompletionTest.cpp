// Autocompletion as the editor drives it, the list's items offered by a host of the tests' own
// for the key at the caret: the characters that start the completion timer, what the timer
// opens where, the document's words, and the keys and clicks of the shown list that filter it
// and insert the chosen item.
#include "MarkedMemo.h"

#include "editor/AutoCompletion.h"
#include "editor/EditorMessages.h"
#include "platform/RecordingSurface.h"
#include "view/QXMemoColors.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"

#include "CSyntax.h"
#include "HtmlLanguages.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The hooks of the windows and clips that come later, recorded.
class HookedMemo : public TQXMemo {
public:
    explicit HookedMemo(zelvo::ControlHost& host) : TQXMemo(host) {}
    // Stopped here, while the object is still a HookedMemo: a call made during the stop reaches
    // the overrides below, which it would no longer do from the base destructor.
    ~HookedMemo() override { StopTimersAndThreads(true); }
    void ExpandClip(const std::u16string& Name, const std::u16string& Value, int Tabs) override
    {
        // Nothing is inserted here, so the text and the selection stay as the editor left them
        // just before the call, and a test can read from them what the clip would have replaced.
        clip = Tabs;
        clipName = Name;
        clipValue = Value;
    }
    bool InsertExpandedAbbreviation(const std::u16string& Value, bool) override
    {
        // Recorded and reported as done, while the memo's text stays unchanged; tests read the
        // expansion from this field instead of from the picture.
        abbreviation = Value;
        return true;
    }
    // Counted and not shown. Tests compare the number of requests, either with a fixed number or
    // with the count taken just before the key.
    void UpdateParameterHint(bool, bool) override { ++parameterHints; }
    // -1 stands for no ExpandClip call so far, which a real call with 0 tabs could not be confused
    // with.
    int clip = -1;
    std::u16string clipName, clipValue, abbreviation;
    int parameterHints = 0;
};

// Puts a HookedMemo in the place of the base fixture's memo and answers the editor's request for
// items from the items field. A test loads a syntax, loads a picture with the caret at "|", opens
// the list with OpenWith and then sends keys to the list. The syntax comes first because what the
// timer opens depends on it.
class CompletionTest : public MarkedMemo {
protected:
    CompletionTest()
    {
        // The base fixture's memo goes before the new one is built, so the host never serves two
        // memos at once.
        memo.reset();
        auto hooked = std::make_unique<HookedMemo>(host);
        // The plain pointer is taken before the move, since hooked is empty afterwards.
        hooks = hooked.get();
        memo = std::move(hooked);
        memo->FontChanged();
        host.SetBoundsRect({0, 0, 640, 480});
        memo->FontChanged();
        // The host offers the items of the next opening for the key at the caret.
        memo->Events().OnGetAutoCompletionList = [this](TObject*, const std::u16string& token,
                                                        TElWideStringList* list, bool) {
            // The request for Emmet items is refused without using up the offer, so the ordinary
            // request still gets the items whichever of the two comes first. After one answer the
            // offered flag keeps a further request in the same opening from adding the items
            // twice.
            if (token == u"#emmet#" || offered)
                return;
            offered = true;
            for (const Item& item : items) {
                // Stays null for an item without a value; the list then inserts the item's text
                // itself.
                std::unique_ptr<TQXBitmap> entry;
                if (!item.value.empty()) {
                    entry = std::make_unique<TQXBitmap>();
                    entry->sValue = item.value;
                    entry->IsLSPClipAsSnippet = item.snippet;
                }
                zelvo::AddCompletionEntry(*list, item.text, std::move(entry));
            }
        };
    }
    struct Item {
        // Not explicit, so that offers can be written as nested braces. {{u"length"}} is a vector
        // of one Item; the inner braces are needed because a literal would otherwise take two
        // user-defined conversions, to the string and to the Item.
        Item(std::u16string Text, std::u16string Value = {}, bool Snippet = false)
            : text(std::move(Text)), value(std::move(Value)), snippet(Snippet)
        {
        }
        std::u16string text;
        std::u16string value; // inserted instead of the text
        bool snippet;         // the value is a language server's snippet
    };
    bool Visible() const { return memo->CompletionPopupVisible(); }
    void LoadShipped(const char* file, std::u16string_view name)
    {
        // The path is widened below one byte to one char16_t, which is right for a path in ASCII.
        const std::string path = std::string(ZELVO_PROGRAM_DATA) + "/Syntax/" + file;
        TQXSyntax loader;
        // The name picks the language within the file: CSS.syx is loaded both as "CSS" and as
        // "sass" in the tests below.
        loader.LoadStyleFromFile(memo.get(), std::u16string(path.begin(), path.end()), name, 1, u"");
    }
    void LoadHtml() { pages.Load(*memo); }
    zelvo::Timer& Timer() { return *memo->Timers().FAutoCompleteTimer; }
    // Types the characters of s as the window's char messages do, the timer stopped first as
    // every key-down stops it.
    void Type(std::u16string_view s)
    {
        // Because the timer is stopped before each character, its state after the call tells about
        // the last character alone. It also means that a timer started in one row of a table
        // cannot make the next row pass.
        for (char16_t c : s) {
            Timer().SetEnabled(false);
            char16_t key = c;
            memo->KeyPress(key);
        }
    }
    // The timer's tick with the host offering items; true when the list was opened.
    bool OpenWith(std::vector<Item> offer)
    {
        // The items and the cleared flag must be in place before the tick, as the host's handler
        // is asked during it.
        items = std::move(offer);
        offered = false;
        // A list left from an earlier opening is closed first; otherwise the result could be true
        // without the tick having opened anything.
        memo->HideFormAutoCompletion();
        Timer().SetEnabled(true);
        // The tick is made by hand, so the result can be read at once and no test waits for the
        // interval.
        Timer().Fire();
        return Visible();
    }
    void KeyDown(std::uint16_t key, TShiftState shift = 0)
    {
        // Goes to the shown list's handler, past the memo's own KeyDown. The key is passed by
        // value here, so a test that wants to see whether the list used the key calls
        // AutoCompletionKeyDown with a variable.
        memo->CompletionListKeyDown(nullptr, key, shift);
    }
    void KeyPress(char16_t key) { memo->CompletionListKeyPress(nullptr, key); }

    zelvo::test::HtmlLanguagesFolder pages;
    // Not owned: it points into memo and is valid as long as the memo built in the constructor
    // lives.
    HookedMemo* hooks = nullptr;
    std::vector<Item> items;
    // True once the handler has answered. A test that opens the list without OpenWith has to clear
    // it itself, or the host offers nothing.
    bool offered = false;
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
        // Set to the opposite of what is expected, so the check below sees the typed character
        // clear it.
        memo->AutoCompletion().FWordComplete = true;
        Type(c.typed);
        EXPECT_EQ(Timer().Enabled(), c.starts) << c.name;
        // The arrow starts the timer too, but what it does to the flag is left out of the check.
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
    // In a picture the square brackets mark the selection and "|" the caret, so "[obj|]" is obj
    // selected with the caret at its end. The two rows with ">" differ in the character before it:
    // "p-" makes an arrow, "a " does not.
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
    // The same dot that started the timer in the first row must now leave it stopped, so the
    // switch is the sole difference.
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
    // Both flags start with the wrong value; the letter has to turn the user menu off and word
    // completion on.
    memo->AutoCompletion().FUserMenu = true;
    memo->AutoCompletion().FWordComplete = false;
    Type(u"c");
    EXPECT_TRUE(Timer().Enabled());
    EXPECT_TRUE(memo->AutoCompletion().FWordComplete);
    EXPECT_FALSE(memo->AutoCompletion().FUserMenu);
    EXPECT_EQ(Picture(), u"x = abc|");

    // Cleared again, since the letter above has set it; "=" is no word character and must leave it
    // cleared.
    memo->AutoCompletion().FWordComplete = false;
    Type(u"=");
    EXPECT_FALSE(Timer().Enabled());
    EXPECT_FALSE(memo->AutoCompletion().FWordComplete);

    // The tick opens the document's words.
    Load(u"abcdef;\nx = abc|");
    // Set by hand in place of typing a letter, so that the tick looks for words.
    memo->AutoCompletion().FWordComplete = true;
    EXPECT_TRUE(OpenWith({}));
    // The host offers nothing, so the one item comes from the text: abcdef starts with abc, while
    // x does not and the abc at the caret is the word being typed.
    ASSERT_EQ(memo->CompletionForm().FList.Count(), 1);
    EXPECT_EQ(memo->CompletionForm().FList.At(0).text, u"abcdef");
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
    // The same "obj." stands in each row and only what surrounds it changes. The single quote is
    // the exception among the quotes: the list still opens after it.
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
        memo->HideFormAutoCompletion();
        EXPECT_EQ(OpenWith({{u"length"}}), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(memo->CompletionForm().FList.At(0).text, u"length") << c.name;
            EXPECT_TRUE(memo->Options().FAutoCompleteDot) << c.name;
            // Nothing is typed after the dot yet, so the column where the list's word starts is
            // the caret's own, column 8 in "x = obj.". Later keys measure what was typed from this
            // point.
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
    // A quoted value of an attribute opens the list although it is a string to the eye, while a
    // string inside the page's script does not: the rule follows the language at the caret.
    const std::vector<Case> cases = {
        {"an attribute value", u"<a href=\"|", true},
        {"a style attribute's value", u"<p style=\"val|", true},
        {"a comment", u"<!-- x|", false},
        {"a script's string", u"<script>\nx = \"a|", false},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        memo->HideFormAutoCompletion();
        EXPECT_EQ(OpenWith({{u"value"}}), c.opens) << c.name;
    }
}

// --- the shown list ---------------------------------------------------------------------------

TEST_F(CompletionTest, ACancellingCharacterClosesThePopup)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"f(obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    // The bracket closes the list and is used up by it, so neither the item nor the character
    // reaches the text.
    KeyPress(u')');
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Picture(), u"f(obj.|") << "the bracket is not typed";

    // ";" accepts the item and is typed after it.
    Load(u"obj.le|");
    // Column 4 is just behind the dot of "obj.le", which makes "le" the typed part. Accepting then
    // replaces "le" by "length" and gives "obj.length;" and not "obj.lelength;".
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
    // Typed in upper case on purpose: the text keeps "lE" as typed, while the filter string is
    // kept in lower case, "le".
    KeyPress(u'E');
    EXPECT_EQ(Picture(), u"obj.lE|");
    EXPECT_EQ(memo->CompletionState().FAutoCompleteString, u"le");
    EXPECT_TRUE(memo->Timers().FAutoCompletionHintTimer->Enabled());
}

TEST_F(CompletionTest, BackspacePastTheDotColumnHides)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    KeyPress(u'l');
    // The dot column is 4. The letter moved the caret to 5, this Backspace brings it back to 4,
    // where the list stays with an empty filter; the next one removes the dot, the caret is at 3,
    // left of the column, and the list closes.
    KeyDown(VK_BACK);
    EXPECT_TRUE(Visible()) << "at the dot column";
    EXPECT_EQ(memo->CompletionState().FAutoCompleteString, u"");
    KeyDown(VK_BACK);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Picture(), u"obj|");
    EXPECT_FALSE(memo->Options().FAutoCompleteDot);
}

TEST_F(CompletionTest, AcceptingAnAttributePutsTheCaretBetweenItsQuotes)
{
    // The page with its reference data.
    for (const char* name : {"HTML.ini", "HTML.Json"})
        std::filesystem::copy_file(std::filesystem::path(ZELVO_PROGRAM_DATA) / "Syntax" / name,
                                   pages.Folder() / name);
    LoadHtml();
    Load(u"<a hr|");
    // The attributes of a from the page's reference data.
    ASSERT_TRUE(OpenWith({}));
    // Narrowed so that the first item, the one Enter takes, is certain.
    memo->FilterAutoCompletionList(u"href");
    ASSERT_EQ(memo->CompletionForm().FList.At(0).text, u"href");
    // Stopped before the key, so that a running timer afterwards can only have been started by
    // accepting the item.
    Timer().SetEnabled(false);
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"<a href=\"|\"");
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(Timer().Enabled()) << "the attribute's values come next";
}

TEST_F(CompletionTest, AQuestionMarkInTheItemIsWhereTheCaretGoes)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"x = ma|;");
    // The "?" is a mark and does not reach the text: "max(?, 0)" replaces the typed "ma", and the
    // caret lands where the mark stood, before the comma.
    ASSERT_TRUE(OpenWith({{u"max(?, 0)"}}));
    KeyDown(VK_TAB);
    EXPECT_EQ(Picture(), u"x = max(|, 0);");
    // Once for the caret placed in the arguments, once as after every accepting key.
    EXPECT_EQ(hooks->parameterHints, 2);

    // An item's value goes in instead of its caption, its "\f" as a line break.
    Load(u"i|");
    // In the value "\\f" is a backslash and the letter f, two characters and not a form feed. It
    // becomes the line break, the "?" becomes the caret, and the caption "if" is not inserted.
    ASSERT_TRUE(OpenWith({{u"if", u"if (?) {\\f}"}}));
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"if (|) {\n}");
}

TEST_F(CompletionTest, AcceptingInAStyleSheet)
{
    LoadShipped("CSS.syx", u"CSS");
    // A property: its values come next.
    // The host's items join the sheet's properties; the list narrowed to the host's.
    Load(u"p { co|");
    ASSERT_TRUE(OpenWith({{u"color:"}}));
    // Without this the first item could be another property starting with "co", and Enter would
    // take that one.
    memo->FilterAutoCompletionList(u"color:");
    // Stopped so that the check after Enter shows a timer started by the accepted property.
    Timer().SetEnabled(false);
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"p { color:|");
    EXPECT_TRUE(Timer().Enabled());

    // A word where no property is: Tab goes to the editor, which may expand it.
    std::vector<std::uint16_t> keys;
    // Records the key and sets it to 0, so the editor does nothing further with it. Without that,
    // the Tab passed on after "div" could change the text compared below.
    memo->Events().OnKeyDown = [&keys](TObject*, std::uint16_t& key, TShiftState) {
        keys.push_back(key);
        key = 0;
    };
    // Outside a rule's braces no property is being typed, which is what sends the accepted word on
    // as a Tab.
    Load(u"di|");
    ASSERT_TRUE(OpenWith({{u"div"}}));
    memo->FilterAutoCompletionList(u"div");
    Timer().SetEnabled(false);
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"div|");
    // The list was given Enter, but the editor receives Tab: the key is made by the accepting
    // step, not handed through.
    EXPECT_EQ(keys, std::vector<std::uint16_t>{VK_TAB});
    EXPECT_FALSE(Timer().Enabled());

    // A value after its property: nothing more.
    keys.clear();
    Load(u"p { color: re|");
    ASSERT_TRUE(OpenWith({{u"red"}}));
    memo->FilterAutoCompletionList(u"red");
    KeyDown(VK_RETURN);
    EXPECT_EQ(Picture(), u"p { color: red|");
    EXPECT_TRUE(keys.empty());
}

TEST_F(CompletionTest, ThePopupsHeightStaysBetweenTenAndFourHundred)
{
    // Pairs of the height given and the height left after the resize. 450 is cut to 400 and 220
    // stays. At the lower end 5 is raised to 10, but 8 and 9 are kept as given, so the lower
    // correction starts somewhere between 5 and 8.
    const std::vector<std::pair<int, int>> cases = {{9, 9}, {8, 8}, {5, 10}, {450, 400}, {220, 220}};
    for (const auto& [given, kept] : cases) {
        memo->CompletionForm().SetHeight(given);
        // The resize handler is called directly, as setting the height is not relied on to call
        // it.
        memo->AutoCompletionFormResize(nullptr);
        EXPECT_EQ(memo->CompletionForm().Height(), kept) << given;
    }
}

TEST_F(CompletionTest, AnAbbreviationOverASelectionIsExpandedByTheHost)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    std::vector<std::u16string> asked;
    // The title the host answers with decides the way in: a number sends the expansion to
    // ExpandClip with that number as its tabs, an empty title to InsertExpandedAbbreviation.
    std::u16string answerTitle = u"3";
    // Writes down what the editor passes in before overwriting value and title, which are the
    // answer's way back.
    memo->Events().OnExpandAbbreviation = [&](TObject*, const std::u16string& abbrev, std::u16string& value,
                                              std::u16string& title, bool, bool&) {
        asked.push_back(abbrev + u"|" + value + u"|" + title);
        value = u"<b>x</b>";
        title = answerTitle;
    };
    Load(u"x = |\nab"); // nothing typed at the caret: the list opens whole
    ASSERT_TRUE(OpenWith({{u" ul>li "}}));
    // Set on the open list, so that Enter has the item expanded by the host instead of inserting
    // it as it stands.
    memo->AutoCompletion().FAbbreviations = true;
    memo->SetSelection2(0, 1, 2, 1, false, false);
    KeyDown(VK_RETURN);
    // The item was offered as " ul>li " and arrives without its blanks; the value comes in as "1"
    // and the title as "#".
    EXPECT_EQ(asked, std::vector<std::u16string>{u"ul>li|1|#"});
    EXPECT_EQ(hooks->clip, 3);
    EXPECT_EQ(hooks->clipName, u"ul>li") << "a clip of the clip file goes in under its name";
    EXPECT_EQ(hooks->clipValue, u"<b>x</b>");
    EXPECT_FALSE(Visible());

    answerTitle.clear();
    Load(u"x = |\nab");
    ASSERT_TRUE(OpenWith({{u"ul>li"}}));
    memo->AutoCompletion().FAbbreviations = true;
    memo->SetSelection2(0, 1, 2, 1, false, false);
    KeyDown(VK_RETURN);
    // Read from the other hook. The clip fields still hold the first half's values, so they would
    // say nothing about this one.
    EXPECT_EQ(hooks->abbreviation, u"<b>x</b>") << "no clip: the expansion goes in";
}

TEST_F(CompletionTest, EscapeAndSpaceClose)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    KeyDown(VK_ESCAPE);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Picture(), u"obj.|");
    // After Escape the text and caret are as before, so the same offer must open again.
    ASSERT_TRUE(OpenWith({{u"length"}}));
    // Unlike ";" in the earlier test, a blank does not accept the item: the list closes and the
    // blank goes into the text.
    KeyDown(VK_SPACE);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Picture(), u"obj. |");
}

TEST_F(CompletionTest, HidingReportsTheHeight)
{
    std::vector<int> heights;
    memo->Events().OnSaveAutoCompletionHeight = [&heights](TObject*, int v) { heights.push_back(v); };
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    memo->CompletionForm().SetHeight(123);
    memo->HideFormAutoCompletion();
    // The second call finds no shown list and must not report again. The hiding at the start of
    // OpenWith is silent for the same reason, so 123 is the single entry.
    memo->HideFormAutoCompletion();
    EXPECT_EQ(heights, std::vector<int>{123}) << "only a shown popup";
}

// --- the document's words ------------------------------------------------------------------------

TEST_F(CompletionTest, DocumentWordsStartingWithThePrefix)
{
    auto set = std::make_unique<TQXCustomMemoStyles>();
    zelvo::test::SetCBracketRules(*set);
    // The memo takes the styles over; owned is a plain pointer to them, used to make them the
    // current syntax.
    TQXCustomMemoStyles* owned = memo->AdoptStyles(std::move(set));
    memo->SetSyntaxStyles(owned);
    struct Case {
        const char* name;
        std::u16string picture, prefix;
        std::vector<std::u16string> words;
    };
    // The words come back in alphabetical order, not in that of the text: getValue stands first in
    // the first picture and second in the result. Spellings that differ in case count as one, the
    // first kept. The prefix alone gives an empty list but stays when other words match, except
    // that a one-letter word is dropped. In "geo ge|t" the word around the caret, get, is left
    // out.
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
        // The list starts empty for each row, so the returned count is the number of words found.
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
    // An entry put in beforehand stays first, and the returned count covers the whole list: first,
    // getA and getB make 3. The getC at the caret is not collected.
    list.Add(u"first");
    EXPECT_EQ(memo->CollectDocumentWords(u"ge", list), 3);
    EXPECT_EQ(list.Get(1), u"getA");
    EXPECT_EQ(list.Get(2), u"getB");
}

} // namespace

namespace {

// --- the completion window ------------------------------------------------------------------------

// The list of the window as the editor fills it.
std::vector<std::u16string> Shown(const TQXCustomMemo& m)
{
    // A copy of the texts now in the list, after filtering and in their order, so it can still be
    // compared once the list changes.
    std::vector<std::u16string> out;
    for (const auto& item : m.CompletionForm().FList.Items())
        out.push_back(item.text);
    return out;
}

bool Has(const std::vector<std::u16string>& list, std::u16string_view text)
{
    // The whole text has to match: Has(list, u"color") is false for a list that holds just
    // "color:". Tests that accept a longer item compare its start instead.
    return std::find(list.begin(), list.end(), text) != list.end();
}

class CompletionWindowTest : public CompletionTest {
protected:
    // Ctrl+Space in CtrlSpace below goes through the memo's KeyDown, which handles it as a
    // shortcut with this option on.
    CompletionWindowTest() { memo->Options().FProcessShortcuts = true; }
    void CtrlSpace()
    {
        std::uint16_t key = VK_SPACE;
        memo->KeyDown(key, ssCtrl);
    }
    // n items named item0, item1 ... offered at "x.|" in JavaScript.
    void OpenItems(int n, std::u16string prefix = u"item")
    {
        std::vector<Item> offer;
        // The suffix is a letter, not a number: 0 gives itema, 3 gives itemd, and 26 starts again
        // at itema. From 27 items on the offer therefore holds repeated names, which count as
        // separate rows.
        for (int i = 0; i < n; ++i)
            offer.push_back({prefix + std::u16string(1, static_cast<char16_t>(u'a' + i % 26))});
        // A failed ASSERT leaves this helper but not the test that called it, so a test that
        // cannot go on without the list checks Visible() again.
        ASSERT_TRUE(OpenWith(offer));
    }
    zelvo::HeadlessControlHost& Host() { return host; }
};

TEST_F(CompletionWindowTest, AReadOnlyEditorOpensNoList)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    // Ways to open the list, each as a call without arguments, so one loop can try them first in a
    // read-only memo and then in an editable one.
    const std::vector<std::pair<const char*, std::function<void()>>> openings = {
        {"Ctrl+Space", [this] { CtrlSpace(); }},
        {"acnAutoComplete", [this] { memo->acnAutoComplete(); }},
        {"acnAutoCompleteEmmet", [this] { memo->acnAutoCompleteEmmet(); }},
        {"acnShowWordComplete", [this] { memo->acnShowWordComplete(); }},
        {"the timer", [this] { OpenWith({{u"valueOf"}}); }},
    };
    for (const auto& [name, open] : openings) {
        Load(u"value;\nobj.va|");
        memo->SetReadOnly(true);
        // Set by hand, as the commands and Ctrl+Space do not pass through OpenWith.
        items = {{u"valueOf"}};
        offered = false;
        open();
        EXPECT_FALSE(Visible()) << name;
        memo->SetReadOnly(false);
        // The same opening in an editable editor shows the list.
        memo->HideFormAutoCompletion();
        // The attempt on the read-only memo may already have used up the offer, which would leave
        // the second opening without items.
        offered = false;
        open();
        // Proves that the read-only state kept the list away and not a picture where nothing would
        // open. The Emmet command is let off, since it need not show a list for this offer.
        EXPECT_TRUE(Visible() || std::string(name) == "acnAutoCompleteEmmet") << name << " when editable";
        memo->HideFormAutoCompletion();
    }
}

// A click in the text moves the caret away from the list's place: the list goes, and Enter
// then breaks the row at the new caret.
TEST_F(CompletionWindowTest, AClickInTheTextHidesTheList)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"x.|\n\n\nabc");
    OpenItems(3);
    ASSERT_TRUE(Visible());
    // The point lies 2 pixels inside the fourth row, three rows below the top of the text, and 2
    // pixels from its left edge. That is nearer to the front of "abc" than to the next column, so
    // the caret goes before the a.
    const TRect text = memo->EditorRect(true, -1);
    const int x = text.Left + 2, y = text.Top + 3 * memo->CellSize().H + 2;
    TMessage down{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y), 0}, up{WM_LBUTTONUP, 0, MAKELPARAM(x, y), 0};
    memo->WndProc(down);
    memo->WndProc(up);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Picture(), u"x.\n\n\n|abc");
}

TEST_F(CompletionWindowTest, TheListsSizeFollowsItsItems)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"x.|");
    // Item height: the text's 16 pixels + 4.
    OpenItems(100);
    // 14 rows of 20 pixels make 280; the 100 items offered would need 2000, so the height is held
    // at 14 rows.
    EXPECT_EQ(memo->CompletionForm().Height(), 280) << "14 rows";
    EXPECT_EQ(memo->CompletionForm().FList.ItemHeight, 20);
    const int bar = Host().VerticalScrollBarWidth();
    // Widest "itema" 5 cells of 8, images on (+20), + 100.
    EXPECT_EQ(memo->CompletionForm().Width(), bar + 5 * 8 + 20 + 100);
    OpenItems(3);
    // Three rows of 20 make 60, and 2 pixels are added to them.
    EXPECT_EQ(memo->CompletionForm().Height(), 62);
    // At most three quarters of the editor's width.
    OpenItems(2, std::u16string(100, u'w'));
    EXPECT_EQ(memo->CompletionForm().Width(), 640 * 3 / 4);
}

// Narrowing the list reuses the widths measured at its opening: the width must still follow
// the widest item shown, and a list filled anew is measured anew.
TEST_F(CompletionWindowTest, TheWidthFollowsTheNarrowedList)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"x.|");
    ASSERT_TRUE(OpenWith({{u"ab"}, {u"abcdefghij"}, {u"abd"}}));
    const int bar = Host().VerticalScrollBarWidth();
    // The expected width for a widest item of the given number of cells, with the same additions
    // as in the test above: the scroll bar, 20 for the images and 100.
    auto width = [&](int cells) { return bar + cells * 8 + 20 + 100; };
    EXPECT_EQ(memo->CompletionForm().Width(), width(10));
    memo->FilterAutoCompletionList(u"abd");
    EXPECT_EQ(memo->CompletionForm().Width(), width(3));
    // Widening the filter again brings back the ten-letter item, whose width must be found
    // although the list has just been sized for three cells.
    memo->FilterAutoCompletionList(u"ab");
    EXPECT_EQ(memo->CompletionForm().Width(), width(10));
    memo->SetFuzzyAutoCompleteSearch(true);
    // Matches letters in order with gaps: a and d occur so in abcdefghij and abd, but ab has no d.
    // The kept items no longer stand at the positions they had at the opening, so a width looked
    // up by position alone would be wrong.
    memo->FilterAutoCompletionList(u"ad");
    EXPECT_EQ(Shown(*memo), (std::vector<std::u16string>{u"abcdefghij", u"abd"}));
    EXPECT_EQ(memo->CompletionForm().Width(), width(10));
    // Fuzzy, "bd" keeps the same two items. With fuzzy matching off, "abd" has to match from the
    // start and leaves the three-cell item.
    memo->FilterAutoCompletionList(u"bd");
    memo->SetFuzzyAutoCompleteSearch(false);
    memo->FilterAutoCompletionList(u"abd");
    EXPECT_EQ(memo->CompletionForm().Width(), width(3));
    // Reopened with other items at the same positions, they are measured anew.
    ASSERT_TRUE(OpenWith({{u"abcdefghijklmn"}, {u"a"}, {u"abc"}}));
    EXPECT_EQ(memo->CompletionForm().Width(), width(14));
    // Keeps abcdefghijklmn and abc and drops a, so the widest item is still the one of 14 cells.
    memo->FilterAutoCompletionList(u"abc");
    EXPECT_EQ(memo->CompletionForm().Width(), width(14));
}

TEST_F(CompletionWindowTest, TheListStaysInsideTheEditor)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    // Near the right edge it ends 5 pixels inside the text area.
    Load(std::u16string(70, u' ') + u"x.|");
    OpenItems(3);
    const TRect text = memo->EditorRect(true, 0);
    EXPECT_EQ(memo->CompletionForm().BoundsRect().Right, text.Right - 5);
    // Below the caret row otherwise, 1 pixel under it.
    Load(u"x.|");
    OpenItems(3);
    // A row is 16 pixels high, so the row below the caret's starts at 16.
    EXPECT_EQ(memo->CompletionForm().Top(), 16 + 1);
    // On the last visible row it opens above that row, its bottom on the row's top.
    std::u16string many;
    const int rows = text.Height() / 16;
    // One break fewer than there are rows puts the last line, index rows - 1, on the last row that
    // fits without scrolling.
    for (int i = 0; i < rows - 1; ++i)
        many += u"\n";
    Load(many + u"x.|");
    // Guards the setup: if the caret were on another row, the position checked below would mean
    // nothing.
    ASSERT_EQ(memo->GetRowFromLine(memo->CaretState().FCurY), rows - 1);
    OpenItems(3);
    EXPECT_EQ(memo->CompletionForm().BoundsRect().Bottom, (rows - 1) * 16);
}

TEST_F(CompletionWindowTest, FilteringFromTheStartOrFuzzy)
{
    struct Case {
        const char* name;
        bool fuzzy;
        std::u16string filter;
        std::vector<std::u16string> kept;
    };
    // "gtv" finds g, t and V in getValue whatever their case, but getX has no v. In the third row
    // the kept items stay in the order offered and are not ranked by how well they match.
    const std::vector<Case> cases = {
        {"fuzzy", true, u"gtv", {u"getValue"}},
        {"from the start, any case", false, u"GET", {u"getValue", u"getX"}},
        {"fuzzy keeps the order", true, u"v", {u"getValue", u"value"}},
        {"nothing typed keeps all", false, u"", {u"getValue", u"getX", u"value"}},
    };
    LoadShipped("JavaScript.syx", u"JavaScript");
    for (const Case& c : cases) {
        memo->SetFuzzyAutoCompleteSearch(c.fuzzy);
        Load(u"x.|");
        ASSERT_TRUE(OpenWith({{u"getValue"}, {u"getX"}, {u"value"}})) << c.name;
        memo->FilterAutoCompletionList(c.filter);
        EXPECT_EQ(Shown(*memo), c.kept) << c.name;
    }
    // The filter is the first argument and the item's text the second. "vg" fails on getValue
    // because no g follows the V.
    EXPECT_TRUE(IsFuzzyMatch(u"gtv", u"getValue"));
    EXPECT_FALSE(IsFuzzyMatch(u"gtv", u"value"));
    EXPECT_FALSE(IsFuzzyMatch(u"vg", u"getValue")) << "in order";
}

TEST_F(CompletionWindowTest, FuzzyMatchingTintsTheBackground)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"x.|");
    ASSERT_TRUE(OpenWith({{u"getValue"}}));
    // Read before the switch, as the tint is mixed from this colour and replaces it.
    const TColor plain = memo->CompletionForm().FList.FColorBk;
    memo->SetFuzzyAutoCompleteSearch(true);
    // Switching the search recolours the list that is already open; no new opening is needed.
    EXPECT_EQ(memo->CompletionForm().FList.FColorBk, BlendColors(RGBColor(40, 160, 40), plain, 20));
}

TEST_F(CompletionWindowTest, TheLastCharacterMatchingNothingClosesTheList)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"obj.|");
    ASSERT_TRUE(OpenWith({{u"length"}}));
    // Checked first, so that the loss of the focus further down is a change and not the state from
    // the start.
    ASSERT_TRUE(Host().CompletionListFocused());
    KeyPress(u'l');
    EXPECT_TRUE(Visible());
    // No item contains "lq" at its start, so the list goes, but the character is still typed:
    // unlike the closing bracket it is not swallowed.
    KeyPress(u'q');
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Host().CompletionListFocused());
    EXPECT_TRUE(Host().Focused()) << "the focus is back in the editor";
    EXPECT_EQ(Picture(), u"obj.lq|");
}

TEST_F(CompletionWindowTest, KeysMoveTheSelection)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"x.|");
    OpenItems(30);
    TAutoCompletionListBox& box = memo->CompletionForm().FList;
    EXPECT_EQ(box.ItemIndex, 0);
    std::uint16_t down = VK_DOWN;
    memo->AutoCompletionKeyDown(down, 0);
    // A key set to 0 has been used by the list; a key left as it was is for the caller to pass on.
    EXPECT_EQ(down, 0);
    EXPECT_EQ(box.ItemIndex, 1);
    std::uint16_t end = VK_END;
    memo->AutoCompletionKeyDown(end, 0);
    EXPECT_EQ(box.ItemIndex, 29);
    // The last item stands on the bottom row: with 14 rows shown, the first visible one would be
    // item 16.
    EXPECT_EQ(box.TopIndex, 30 - memo->CompletionForm().Rows());
    std::uint16_t enter = VK_RETURN;
    memo->AutoCompletionKeyDown(enter, 0);
    // Index 29 is named by 29 % 26 = 3, the letter d.
    EXPECT_EQ(Picture(), u"x.itemd|");
    EXPECT_FALSE(Visible());
}

// The item's runs on the recording surface: bold name, plain arguments, a type in the key colour.
TEST_F(CompletionWindowTest, AnItemIsDrawnInRuns)
{
    struct Case {
        const char* name;
        std::u16string text;
        bool html;
        std::vector<std::string> runs; // "text|b(old) or p(lain)|colour"
    };
    // A name is drawn bold up to its bracket or colon and the rest plain, with the type after the
    // colon in FColorKey1. With Html on, the text is not split and the call is one bold run.
    const std::vector<Case> cases = {
        {"a call", u"substr(string, start)", false, {"substr|b|$000000", "(string, start)|p|$000000"}},
        {"a typed name",
         u"Count : Integer",
         false,
         {"Count|b|$000000", " : |p|$000000", "Integer|p|$FF0000"}},
        {"a plain word", u"value", false, {"value|b|$000000"}},
        {"html", u"substr(string, start)", true, {"substr(string, start)|b|$000000"}},
    };
    for (const Case& c : cases) {
        // A list box on its own, without a memo or a window, drawn onto a surface that records its
        // calls.
        TAutoCompletionListBox box;
        box.FColorKey1 = 0xFF0000;
        box.Html = c.html;
        box.Add(c.text, nullptr);
        zelvo::RecordingSurface canvas(200, 20);
        box.DrawItem(canvas, 0, {0, 0, 200, 20}, false, clHighlight, clHighlightText);
        // Each run as its text, b(old) or p(lain), and its colour.
        std::vector<std::string> runs;
        for (const std::string& line : canvas.LogOf("TabbedTextOut")) {
            // The drawn text is taken from between the first two quotes of the log line, so the
            // texts in the table must not contain a quote themselves.
            const std::size_t open = line.find('"'), close = line.find('"', open + 1);
            // 6 is the length of "color=", which leaves the index at the first character of the
            // colour; it is read up to the next blank.
            const std::size_t color = line.find("color=") + 6;
            runs.push_back(line.substr(open + 1, close - open - 1) +
                           (line.find("weight=700") != std::string::npos ? "|b|" : "|p|") +
                           line.substr(color, line.find(' ', color) - color));
        }
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}

TEST_F(CompletionWindowTest, EmmetItemsWaitForATypedCharacter)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    memo->SetAutoCompleteIncludeEmmet(true);
    // Replaces the fixture's handler: it answers both requests, with an Emmet item for "#emmet#"
    // and an ordinary one otherwise, so each item's origin shows in its text.
    memo->Events().OnGetAutoCompletionList = [](TObject*, const std::u16string& token,
                                                TElWideStringList* list, bool) {
        auto entry = std::make_unique<TQXBitmap>();
        entry->IsEmmet = token == u"#emmet#";
        const std::u16string text = entry->IsEmmet ? u"ul>li" : u"length";
        zelvo::AddCompletionEntry(*list, text, std::move(entry));
    };
    Load(u"obj.|");
    ASSERT_TRUE(OpenWith({}));
    EXPECT_EQ(Shown(*memo), std::vector<std::u16string>{u"length"});
    // The u ends the wait for Emmet items and is the filter as well: length does not start with
    // it, ul>li does.
    KeyPress(u'u');
    EXPECT_EQ(Shown(*memo), std::vector<std::u16string>{u"ul>li"});
    // A list handed over keeps its Emmet items.
    memo->HideFormAutoCompletion();
    Load(u"obj.|");
    // Opened by this call instead of the timer, the list shows its Emmet item with nothing typed.
    memo->ShowCompletion(false);
    EXPECT_TRUE(Has(Shown(*memo), u"ul>li"));
}

TEST_F(CompletionWindowTest, InAStyleSheet)
{
    LoadShipped("CSS.syx", u"CSS");
    // With no host to ask, what the list shows comes from the syntax's own data.
    memo->Events().OnGetAutoCompletionList = nullptr;
    // The values of the property before the caret.
    Load(u"p { color: |");
    ASSERT_TRUE(OpenWith({}));
    EXPECT_TRUE(Has(Shown(*memo), u"red")) << "color's values";
    // The whole text is compared, so this says that the property's name is not mixed in with its
    // values.
    EXPECT_FALSE(Has(Shown(*memo), u"color"));
    // Ctrl+Space on an empty line: every property and the user menu.
    memo->HideFormAutoCompletion();
    Load(u"|");
    CtrlSpace();
    ASSERT_TRUE(Visible());
    const std::vector<std::u16string> all = Shown(*memo);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                            [](const std::u16string& s) { return s.rfind(u"color", 0) == 0; }));
    EXPECT_GT(all.size(), 100u);
}

TEST_F(CompletionWindowTest, TheListOpensFilteredByTheWordLeftOfTheCaretWithItsFirstMatchSelected)
{
    LoadShipped("CSS.syx", u"CSS");
    memo->Events().OnGetAutoCompletionList = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> openings = {
        {"Ctrl+Space", [this] { CtrlSpace(); }},
        {"the timer", [this] { OpenWith({}); }},
    };
    for (const auto& [name, open] : openings) {
        SCOPED_TRACE(name);
        memo->HideFormAutoCompletion();
        Load(u"p { color: r|");
        open();
        ASSERT_TRUE(Visible());
        const std::vector<std::u16string> shown = Shown(*memo);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(Has(shown, u"red"));
        // Checks that the typed r has already filtered the list when it opens, on both ways in,
        // without a further key.
        for (const std::u16string& s : shown)
            EXPECT_EQ(s.substr(0, 1), u"r") << std::string(s.begin(), s.end());
        EXPECT_EQ(memo->CompletionForm().FList.ItemIndex, 0);
    }
}

TEST_F(CompletionWindowTest, EmmetInAStyleSheetOnlyBeforeAColon)
{
    LoadShipped("CSS.syx", u"CSS");
    memo->SetAutoCompleteIncludeEmmet(true);
    std::vector<std::u16string> asked;
    memo->Events().OnGetAutoCompletionList = [&asked](TObject*, const std::u16string& token,
                                                      TElWideStringList*, bool) { asked.push_back(token); };
    Load(u"p { co|");
    // The result is not checked: the host's handler adds nothing and merely notes what it was
    // asked for, which is the point here.
    OpenWith({});
    EXPECT_TRUE(Has(asked, u"#emmet#")) << "no colon left of the caret";
    // The first opening has put "#emmet#" into the list, which would hide that the second one does
    // not ask.
    asked.clear();
    memo->HideFormAutoCompletion();
    Load(u"p { color: r|");
    OpenWith({});
    EXPECT_FALSE(Has(asked, u"#emmet#")) << "after a colon";
}

TEST_F(CompletionWindowTest, ASassSetWithoutAPropertyGoesToTheKeywordCollector)
{
    // The sass language of the same file, not CSS.
    LoadShipped("CSS.syx", u"sass");
    std::vector<std::u16string> keys;
    memo->Events().OnGetAutoCompletionList = [&keys](TObject*, const std::u16string& token,
                                                     TElWideStringList*, bool userMenu) {
        // Requests for the user menu are left out, so the last key is the one of the member or
        // keyword collector.
        if (!userMenu)
            keys.push_back(token);
    };
    // After a blank no property or value is being typed: the style sheet's collector has
    // nothing, the keyword collector asks for the word before the caret.
    Load(u"@include |");
    OpenWith({});
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().rfind(u"@include", 0), 0u) << "the keyword collector's key";
}

TEST_F(CompletionWindowTest, InAPage)
{
    LoadShipped("HTML.syx", u"HTML");
    // Switched on, so that the missing "#emmet#" request is due to the caret's place in a tag and
    // not to the option.
    memo->SetAutoCompleteIncludeEmmet(true);
    std::vector<std::u16string> asked;
    memo->Events().OnGetAutoCompletionList = [&asked](TObject*, const std::u16string& token,
                                                      TElWideStringList*, bool) { asked.push_back(token); };
    struct Case {
        const char* name;
        std::u16string picture;
        std::u16string offered, notOffered;
    };
    const std::vector<Case> cases = {
        {"after <", u"<|", u"br", u"href"},
        // The closing tags, no empty element among them.
        {"after </", u"<p></|", u"div", u"br"},
        {"an attribute of a", u"<a h|", u"href", u"div"},
        {"a value of type", u"<input type=\"|", u"checkbox", u"href"},
    };
    for (const Case& c : cases) {
        asked.clear();
        memo->HideFormAutoCompletion();
        Load(c.picture);
        OpenWith({});
        const std::vector<std::u16string> shown = Shown(*memo);
        // The offered item is compared by its start, since an item's text may go on after the
        // name; the one not offered has to be missing as a whole text.
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::u16string& s) {
            return s.rfind(c.offered, 0) == 0;
        })) << c.name;
        EXPECT_FALSE(Has(shown, c.notOffered)) << c.name;
        EXPECT_FALSE(Has(asked, u"#emmet#")) << c.name << ": no Emmet items inside a tag";
    }
}

TEST_F(CompletionWindowTest, MembersAfterTheTriggerCharacter)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    std::vector<std::u16string> keys;
    memo->Events().OnGetAutoCompletionList = [&keys](TObject*, const std::u16string& token,
                                                     TElWideStringList*, bool userMenu) {
        if (!userMenu)
            keys.push_back(token);
    };
    // [AutoComplete] Math. of the syntax's companion file.
    Load(u"Math.|");
    // The host adds nothing, so floor(x) comes from the syntax's data, while the key noted shows
    // that the host was asked as well.
    ASSERT_TRUE(OpenWith({}));
    EXPECT_EQ(keys.back(), u"Math.") << "a case-sensitive syntax keeps the case";
    EXPECT_TRUE(Has(Shown(*memo), u"floor(x)"));
    // Two more letters filter it.
    KeyPress(u'f');
    KeyPress(u'l');
    EXPECT_EQ(Shown(*memo), std::vector<std::u16string>{u"floor(x)"});
    memo->HideFormAutoCompletion();
    Load(u"|");
    // Put in as text, as the brackets in a picture would be read as the marks of a selection.
    memo->InsertText(u"items[0].");
    OpenWith({});
    // The index is taken out of the key, so items[0]. and items[1]. ask for the same members.
    EXPECT_EQ(keys.back(), u"items[].");
    // Nested brackets go with their contents: [b[1]] becomes [] and (x(y)) becomes ().
    EXPECT_EQ(TQXCustomMemo::StripBracketContents(u"a[b[1]](x(y))"), u"a[]()");
}

TEST_F(CompletionWindowTest, WordCompletionByCtrlSpace)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    memo->SetWordCompleteActive(true);
    Load(u"x = getValue;\ngetVa| = 1");
    CtrlSpace();
    ASSERT_TRUE(Visible());
    // The unfinished getVa at the caret is not offered as a word of its own.
    EXPECT_EQ(Shown(*memo), std::vector<std::u16string>{u"getValue"});
    std::uint16_t enter = VK_RETURN;
    memo->AutoCompletionKeyDown(enter, 0);
    // The five typed letters are replaced, not added to, and the text after the caret stays.
    EXPECT_EQ(Picture(), u"x = getValue;\ngetValue| = 1");
}

TEST_F(CompletionWindowTest, CtrlSpaceOverTheTypingListAsksForTheFullList)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    memo->SetWordCompleteActive(true);
    Load(u"alpha getValue value getter\n|");
    Type(u"ge");
    // No host items are offered, so the list holds the document's words that start with the typed
    // "ge".
    ASSERT_TRUE(OpenWith({})) << "the typing timer's word list";
    EXPECT_TRUE(Has(Shown(*memo), u"getValue"));

    std::uint16_t key = VK_SPACE;
    // Goes to the open list, as a key does while it shows. The list has to use it up: passed on,
    // it would type a blank and close the list.
    memo->AutoCompletionKeyDown(key, ssCtrl);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Picture(), u"alpha getValue value getter\nge|") << "no blank typed";
    ASSERT_TRUE(Visible()) << "the explicit request's list";
    EXPECT_TRUE(Has(Shown(*memo), u"getValue"));

    // Ctrl+Shift+Space asks for the parameter hint, and a plain Space still types its blank.
    Load(u"alpha getValue value getter\nge|");
    ASSERT_TRUE(OpenWith({}));
    // Compared with the count before the key, since typing and opening may have asked for hints
    // already.
    const int hints = hooks->parameterHints;
    key = VK_SPACE;
    memo->AutoCompletionKeyDown(key, ssCtrl | ssShift);
    EXPECT_EQ(hooks->parameterHints, hints + 1);
    EXPECT_EQ(Picture(), u"alpha getValue value getter\nge|");
    // Opened again, so that the plain Space meets a shown list too.
    ASSERT_TRUE(OpenWith({}));
    key = VK_SPACE;
    memo->AutoCompletionKeyDown(key, 0);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Picture(), u"alpha getValue value getter\nge |");
}

TEST_F(CompletionWindowTest, ASnippetItemGoesInAsAClipOverWhatWasTyped)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"value;\nobj.va|");
    ASSERT_TRUE(OpenWith({{u"valueOf", u"valueOf(${1:radix})$0", true}}));
    std::uint16_t enter = VK_RETURN;
    memo->AutoCompletionKeyDown(enter, 0);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(hooks->clipName, u"");
    // The snippet's ${1:radix} becomes {#1 radix}, and $0, the place where the caret ends, takes
    // the next number, {#2}. Two stops in all, which is the 2 handed over as the clip's tabs.
    EXPECT_EQ(hooks->clipValue, u"valueOf({#1 radix}){#2}");
    EXPECT_EQ(hooks->clip, 2);
    // The recording hook inserts nothing, so the selection the editor made for the clip is still
    // there to be read.
    EXPECT_EQ(memo->Selection(), u"va") << "what the clip replaces";
}

TEST_F(CompletionWindowTest, AClassMemberGoesInWithItsBrackets)
{
    Load(u"s.|");
    // The arguments are not typed: the text gets empty brackets with the caret between them, and
    // the full signature is kept as the hint. A member without brackets, as below, goes in as it
    // stands.
    memo->InsertAutoClassMember(u"substr(string, start)");
    EXPECT_EQ(Picture(), u"s.substr(|)");
    EXPECT_EQ(memo->HintString(), u"substr(string, start)");
    Load(u"s.|");
    memo->InsertAutoClassMember(u"length");
    EXPECT_EQ(Picture(), u"s.length|");
}

// A variable without members of its own offers those of the type its assignment above gives it.
TEST_F(CompletionWindowTest, TheGuessedTypeOfAVariableOffersItsMembers)
{
    struct Case {
        const char* syntax;
        std::u16string name;
        std::u16string picture;
        std::u16string member; // empty: no list opens
    };
    // The right side of the assignment decides. In Python the braces are told apart by the colon,
    // {1: 2} giving get and {1, 2} giving add; in JavaScript x * 2 counts as a number, while a
    // bare x tells nothing and opens no list. The brackets are escaped because plain ones mark a
    // selection in a picture.
    const std::vector<Case> cases = {
        {"JavaScript.syx", u"JavaScript", u"var s = \"abc\";\ns.|", u"substring(indexStart, indexEnd)"},
        {"JavaScript.syx", u"JavaScript", u"var a = \\[1, 2\\];\na.|", u"push(...items)"},
        {"JavaScript.syx", u"JavaScript", u"var d = new Date();\nd.|", u"getFullYear()"},
        {"JavaScript.syx", u"JavaScript", u"var n = x * 2;\nn.|", u"toFixed(digits)"},
        {"JavaScript.syx", u"JavaScript", u"var u = x;\nu.|", u""},
        {"Python.syx", u"Python", u"f = open(\"x\")\nf.|", u"readline(size=-1)"},
        {"Python.syx", u"Python", u"l = \\[1\\]\nl.|", u"append(x)"},
        {"Python.syx", u"Python", u"d = {1: 2}\nd.|", u"get(key, default=None)"},
        {"Python.syx", u"Python", u"t = {1, 2}\nt.|", u"add(elem)"},
        {"Python.syx", u"Python", u"s = 'x'\ns.|", u"split(sep=None, maxsplit=-1)"},
        {"Python.syx", u"Python", u"n = 3\nn.|", u"bit_length()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture.begin(), c.picture.end()));
        // Loaded for each row, as the rows change between two languages.
        LoadShipped(c.syntax, c.name);
        Load(c.picture);
        // The host offers nothing, so whether a list opens depends on the guessed type alone.
        EXPECT_EQ(OpenWith({}), !c.member.empty());
        if (!c.member.empty()) {
            EXPECT_TRUE(Has(Shown(*memo), c.member));
        }
        memo->HideFormAutoCompletion();
    }
    // Asked for with Ctrl+Space, the user menu shows, the type noted as the member token.
    LoadShipped("JavaScript.syx", u"JavaScript");
    Load(u"var s = \"abc\";\ns.|");
    CtrlSpace();
    EXPECT_TRUE(Visible());
    // The token is the type's name with the dot and not the variable's "s.".
    EXPECT_EQ(memo->CompletionState().FAutoCompletionToken, u"string.");
}

// --- Enter after an abbreviation's expansion --------------------------------------------------

// A page with the shipped reference data, its abbreviations expanded as the window expands
// them: the abbreviation before the caret taken, the expander's text with its caret mark put
// in its place as a clip, which starts the completion timer.
class ExpansionTest : public MarkedMemo {
protected:
    // Built on the base fixture's memo and not on a HookedMemo, because here the expansion has to
    // reach the text.
    ExpansionTest()
    {
        for (const char* name : {"HTML.ini", "HTML.Json"})
            std::filesystem::copy_file(std::filesystem::path(ZELVO_PROGRAM_DATA) / "Syntax" / name,
                                       pages.Folder() / name);
        pages.Load(*memo);
        host.SetBoundsRect({0, 0, 640, 480});
        memo->FontChanged();
        memo->Options().FProcessShortcuts = true;
        // As the window sets them by default.
        memo->SetAutoCompleteIncludeEmmet(true);
        memo->Options().FTabShouldExpandAbbreviations = true;
        memo->Options().FTabAsSpaces = false;
        // bExpanded carries the answer back to the editor: whether the key has been used for an
        // expansion.
        memo->Events().OnExpandAbbreviationAtCursor = [this](TObject*, bool& bExpanded) {
            bExpanded = ExpandAtCaret();
        };
    }
    bool ExpandAtCaret()
    {
        const std::u16string abbreviation = memo->ExtractAbbreviationAtCursor(true);
        // The "|" in an expansion marks the caret. An abbreviation not named here gives an empty
        // string, which the return below turns into false without inserting anything.
        const std::u16string expansion = abbreviation == u"div"      ? u"<div>|</div>"
                                         : abbreviation == u"span.x" ? u"<span class=\"x\">|</span>"
                                         : abbreviation == u"ul>li"  ? u"<ul>\n\t<li>|</li>\n</ul>"
                                                                     : u"";
        return !expansion.empty() && memo->InsertExpandedAbbreviation(expansion, false);
    }
    bool Visible() const { return memo->CompletionPopupVisible(); }
    zelvo::Timer& Timer() { return *memo->Timers().FAutoCompleteTimer; }
    // A key as the window hands it on: to the list while it shows (its character only when
    // the list left the key), else to the editor with its character.
    void Press(std::uint16_t key, TShiftState shift = 0, char16_t ch = 0)
    {
        if (Visible()) {
            memo->AutoCompletionKeyDown(key, shift);
            // The character follows when the list left the key and it is printable: the '\r' of
            // Enter and the '\t' of Tab are below the blank and are held back from the list.
            if (key != 0 && ch >= u' ')
                memo->AutoCompletionKeyPress(ch);
            return;
        }
        // With no list shown the character is sent after the key in any case, so the editor itself
        // has to cope with the '\r' that follows an Enter it has already used.
        memo->KeyDown(key, shift);
        if (ch != 0)
            memo->KeyPress(ch);
    }
    // The pause after the expansion: the timer ticks when it was started.
    void Pause()
    {
        // Unlike OpenWith, this does not start the timer. A stopped timer stays silent, as it
        // would for a user who waits, so the tests see just what the expansion set going.
        if (Timer().Enabled())
            Timer().Fire();
    }

    zelvo::test::HtmlLanguagesFolder pages;
};

// The expansion leaves the caret between its tags and its clip starts the completion timer.
// However the abbreviation was expanded, Enter after the pause breaks the row: the timer opens
// no list right after a tag, where the list's first item took the key and cut the tag.
TEST_F(ExpansionTest, EnterAfterThePauseLeavesTheTagWhole)
{
    // How the expansion is started: by Tab in the text, by Enter on the shown hint, or by the
    // expanding call itself without a key.
    enum class Way { Tab, Balloon, Command };
    struct Case {
        const char* name;
        std::u16string before;
        Way way;
        std::u16string expanded; // before the pause
        std::u16string after;    // after the pause and Enter
    };
    const std::vector<Case> cases = {
        {"div and Tab", u"div|", Way::Tab, u"<div>|</div>", u"<div>\n|</div>"},
        {"span.x and Tab", u"span.x|", Way::Tab, u"<span class=\"x\">|</span>",
         u"<span class=\"x\">\n|</span>"},
        {"the balloon's Enter", u"ul>li|", Way::Balloon, u"<ul>\n\t<li>|</li>\n</ul>",
         u"<ul>\n\t<li>\n\t|</li>\n</ul>"},
        // Shift+Enter and the abbreviation popup: the window's commands expand without a key
        // to the editor.
        {"a command", u"span.x|", Way::Command, u"<span class=\"x\">|</span>",
         u"<span class=\"x\">\n|</span>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->HideFormAutoCompletion();
        Load(c.before);
        switch (c.way) {
        case Way::Tab:
            Press(VK_TAB, 0, u'\t');
            break;
        case Way::Balloon:
            // The hint is put up by hand, so that the Enter after it is taken as the order to
            // expand and does not break the row.
            memo->ShowAbbreviationHint(u"Press [ENTER] to expand", u"");
            Press(VK_RETURN, 0, u'\r');
            break;
        case Way::Command:
            ASSERT_TRUE(ExpandAtCaret());
            break;
        }
        EXPECT_EQ(Picture(), c.expanded);
        Pause();
        Press(VK_RETURN, 0, u'\r');
        // The break goes between the tags and leaves both whole. In the ul>li row the new line
        // also takes over the tab that indents its own row.
        EXPECT_EQ(Picture(), c.after);
        EXPECT_FALSE(Visible());
    }
}

// A list the user asks for, and moves in, takes its item with Enter; an item that opens with
// "<" replaces what was typed of it and takes the "<" before that along, but never a tag's ">"
// or a blank that stands there.
TEST_F(ExpansionTest, AnItemStartingWithATagsOpeningReplacesOnlyWhatWasTyped)
{
    struct Case {
        const char* name;
        std::u16string before;
        std::u16string filter; // typed into the list, then Down and Up
        std::u16string after;
    };
    const std::vector<Case> cases = {
        {"between the tags", u"<div>|</div>", u"span", u"<div><span>|</span></div>"},
        {"a word typed after a blank", u"hello di|", u"v", u"hello <div>|</div>"},
        {"right after a tag", u"<p>x</p>di|", u"v", u"<p>x</p><div>|</div>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->HideFormAutoCompletion();
        Load(c.before);
        std::uint16_t space = VK_SPACE;
        memo->KeyDown(space, ssCtrl);
        ASSERT_TRUE(Visible());
        // Sent straight to the list, so the characters are typed into the text and filter the
        // items at the same time: "di" and "v" make div.
        for (char16_t ch : c.filter)
            memo->AutoCompletionKeyPress(ch);
        // Down and Up end on the first item again, but the user has moved in the list, which makes
        // the Enter that follows take the item.
        Press(VK_DOWN);
        Press(VK_UP);
        ASSERT_TRUE(Visible());
        Press(VK_RETURN, 0, u'\r');
        // The item brings its own "<". In "hello di|" it replaces the three typed letters and
        // keeps the blank; after "</p>" it keeps that tag's ">".
        EXPECT_EQ(Picture(), c.after);
        EXPECT_FALSE(Visible());
    }
}

TEST_F(CompletionWindowTest, ANegativeDelaySwitchesCompletionOff)
{
    memo->SetAutoCompleteDelay(300);
    EXPECT_EQ(memo->Timers().FAutoCompleteTimer->Interval(), 300);
    EXPECT_TRUE(memo->AutoCompletion().FActive);
    // A negative delay is not stored: completion goes off and the delay becomes 0, while 300 above
    // is the timer's interval with completion on.
    memo->SetAutoCompleteDelay(-1);
    EXPECT_FALSE(memo->AutoCompletion().FActive);
    EXPECT_EQ(memo->AutoCompletion().FDelay, 0);
}

} // namespace
