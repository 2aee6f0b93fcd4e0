// Typing aids: brackets and quotes closed as they are typed (fixed pairs without a syntax,
// the syntax's pairs with one, never in a comment), block keywords closed below, tags closed
// when their ">" is typed, a selection enclosed by a typed bracket or quote, and autocorrect.
#include "CSyntax.h"
#include "MemoEditFixture.h"

#include "editor/AutoCorrect.h"
#include "editor/EditorMessages.h"
#include "syntax/QXMemoStyles.h"

namespace {

// A control whose lexer state can be faked: inside markup everywhere, as an HTML tag's text
// would be.
class StyledMemo : public FoldRecordingMemo {
public:
    using FoldRecordingMemo::FoldRecordingMemo;
    TStyle StyleAtCaretRow(int Col) override
    {
        TStyle s = FoldRecordingMemo::StyleAtCaretRow(Col);
        if (inMarkup)
            s.Properties.SetValue(TStyleProperties::InTag, true);
        return s;
    }
    bool inMarkup = false;
};

class AutoCloseTest : public EditTest {
protected:
    AutoCloseTest()
    {
        memo = std::make_unique<StyledMemo>(host);
        memo->FontChanged();
        zelvo::test::SetCLexicalRules(syntax);
        syntax.FAutoCloseBraceStart = u"([{\"'";
        syntax.FAutoCloseBraceEnd = u")]}\"'";
        syntax.FAutoCloseBlockStart = u"begin";
        syntax.FAutoCloseBlockEnd = u"end";
        syntax.FAutoCompleteTags = true;
    }

    StyledMemo& Styled() { return static_cast<StyledMemo&>(*memo); }

    void UseSyntax()
    {
        memo->Options().FStyles = &syntax;
        memo->Options().FStylesThread = &syntax;
    }

    void Type(std::u16string_view text)
    {
        for (char16_t c : text) {
            TMessage m{WM_CHAR, c, 0, 0};
            memo->WndProc(m);
        }
    }

    struct Case {
        const char* name;
        std::u16string_view before;
        std::u16string_view typed;
        std::u16string_view after;
    };
    // Each case typed into its picture; undoing everything gives the picture's text back.
    void ExpectTyped(const Case* cases, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            Load(c.before);
            const std::u16string text = Text();
            Type(c.typed);
            EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Picture()));
            while (memo->CanUndo())
                memo->Undo();
            EXPECT_EQ(Narrow(text), Narrow(Text())) << "after undoing everything";
        }
    }

    TQXCustomMemoStyles syntax;
};

TEST_F(AutoCloseTest, FixedPairsCloseWithoutASyntax)
{
    memo->Options().FAutoCloseBracesText = true;
    const Case cases[] = {
        {"a bracket at the row end pairs", u"a|", u"(", u"a(|)"},
        {"its closer steps over", u"a|", u"()", u"a()|"},
        {"a brace before a space pairs", u"|  x", u"{", u"{|}  x"},
        {"a bracket before a letter stays single", u"|ab", u"(", u"(|ab"},
        {"a quote after a letter stays single", u"ab|", u"\"", u"ab\"|"},
        {"a quote after a space at the row end pairs", u"a |", u"\"", u"a \"|\""},
        {"a quote between two quotes steps over", u"\"|\"", u"\"", u"\"\"|"},
        {"a quote before a closing bracket pairs", u"(|)", u"\"", u"(\"|\")"},
        {"a quote before a letter stays single", u"|a", u"\"", u"\"|a"},
    };
    ExpectTyped(cases, std::size(cases));
    memo->Options().FAutoCloseBracesText = false;
    const Case off[] = {{"switched off nothing pairs", u"a|", u"(", u"a(|"}};
    ExpectTyped(off, std::size(off));
}

TEST_F(AutoCloseTest, TheSyntaxPairsCloseInCodeOnly)
{
    UseSyntax();
    memo->Options().FAutoCloseBraces = true;
    const Case cases[] = {
        {"a bracket in code pairs", u"f|", u"(", u"f(|)"},
        {"a bracket after a space pairs", u"x = |", u"[", u"x = \\[|\\]"},
        {"an apostrophe after a space pairs", u"x = |", u"'", u"x = '|'"},
        {"an apostrophe after a letter stays single", u"x = a|", u"'", u"x = a'|"},
        {"an apostrophe in a line comment stays single", u"// a |", u"'", u"// a '|"},
        {"an apostrophe in a block comment stays single", u"/* a |", u"'", u"/* a '|"},
        {"a bracket in a string stays single", u"s = \"a |", u"(", u"s = \"a (|"},
        {"a bracket before a letter stays single", u"|x", u"[", u"\\[|x"},
    };
    ExpectTyped(cases, std::size(cases));
}

TEST_F(AutoCloseTest, ABlockKeywordClosesOnAnIndentedRowBelow)
{
    UseSyntax();
    memo->Options().FAutoCloseBlocks = true;
    memo->SetTabSize(4);
    memo->Options().FTabAsSpaces = true;
    const Case cases[] = {
        {"the keyword at the row end", u"  begi|", u"n", u"  begin\n    |\n  end"},
        {"the keyword inside a word", u"xbegi|", u"n", u"xbegin|"},
        {"the keyword before text", u"begi|x", u"n", u"begin|x"},
        {"the keyword in a comment", u"// begi|", u"n", u"// begin|"},
    };
    ExpectTyped(cases, std::size(cases));
    memo->Options().FTabAsSpaces = false;
    const Case tabs[] = {{"with TABs the inner row is indented by a TAB", u"\tbegi|", u"n", u"\tbegin\n\t\t|\n\tend"}};
    ExpectTyped(tabs, std::size(tabs));
}

TEST_F(AutoCloseTest, TheGreaterThanOfAStartTagClosesTheTag)
{
    UseSyntax();
    memo->Options().FHtml = true;
    Styled().inMarkup = true;
    const Case cases[] = {
        {"a div with a class", u"<div class=\"x\"|", u">", u"<div class=\"x\">|</div>"},
        {"a tag over two rows", u"<div\nid=1|", u">", u"<div\nid=1>|</div>"},
        {"a self-closing tag", u"<br/|", u">", u"<br/>|"},
        {"a self-closing tag with a space", u"<br /|", u">", u"<br />|"},
        {"a closing tag", u"</div|", u">", u"</div>|"},
        {"text right after the caret", u"<p|x", u">", u"<p>|x"},
    };
    ExpectTyped(cases, std::size(cases));
    Styled().inMarkup = false;
    const Case outside[] = {{"outside markup", u"a <p|", u">", u"a <p>|"}};
    ExpectTyped(outside, std::size(outside));
}

TEST_F(AutoCloseTest, ATypedBracketOrQuoteEnclosesTheSelection)
{
    memo->Options().FEncloseSelectionWithQuotes = true;
    memo->Options().FEncloseSelectionWithParenthesis = true;
    const Case cases[] = {
        {"a double quote", u"a[bc|]d", u"\"", u"a\"bc\"|d"},
        {"a parenthesis", u"a[bc|]d", u"(", u"a(bc)|d"},
        {"a curly quote closes with its own closer", u"[b|]", u"\u201C", u"\u201Cb\u201D|"},
        {"nothing selected: the quote is typed", u"a|b", u"\"", u"a\"|b"},
    };
    ExpectTyped(cases, std::size(cases));
    memo->Options().FEncloseSelectionWithQuotes = false;
    const Case off[] = {{"quotes switched off replace the selection", u"a[bc|]d", u"\"", u"a\"|d"}};
    ExpectTyped(off, std::size(off));
}

TEST_F(AutoCloseTest, AutocorrectReplacesTheWordBeforeTheSpace)
{
    const Case none[] = {{"empty lists change nothing", u"teh|", u" ", u"teh |"}};
    ExpectTyped(none, std::size(none));
    memo->AutoCorrect().SetOldValue({u"teh"});
    memo->AutoCorrect().SetNewValue({u"the"});
    const Case cases[] = {
        {"a listed word", u"teh|", u" ", u"the |"},
        {"a word that is not listed", u"tea|", u" ", u"tea |"},
        {"a listed word is matched whole", u"xteh|", u" ", u"xteh |"},
    };
    ExpectTyped(cases, std::size(cases));
}

} // namespace
