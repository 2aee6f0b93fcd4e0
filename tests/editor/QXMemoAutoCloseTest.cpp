// Typing aids: brackets and quotes closed as they are typed (fixed pairs without a syntax,
// the syntax's pairs with one, never in a comment), block keywords closed below, tags closed
// when their ">" is typed, a selection enclosed by a typed bracket or quote, and autocorrect.
#include "CSyntax.h"
#include "HtmlLanguages.h"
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

    void Type(std::u16string_view text)
    {
        for (char16_t c : text) {
            TMessage m{WM_CHAR, c, 0, 0};
            memo->WndProc(m);
        }
    }

    // The aids a case switches on.
    enum Aid : unsigned {
        kPairs = 1,    // the fixed pairs, no syntax
        kSyntax = 2,   // the syntax's pairs
        kBlocks = 4,   // block keywords, indented with spaces
        kTabs = 8,     // block keywords, indented with TABs
        kTags = 16,    // tags, the caret inside markup
        kEnclose = 32, // brackets and quotes enclose the selection
        kMarkup = 64,  // the lexer says markup everywhere
    };
    struct Case {
        const char* name;
        unsigned aids;
        std::u16string_view before;
        std::u16string_view typed;
        std::u16string_view after;
    };

    // Each case typed into its picture with its aids on (and no others); undoing everything
    // gives the picture's text back.
    void ExpectTyped(const Case* cases, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            MemoOptions& o = memo->Options();
            const bool syntaxOn = c.aids & (kSyntax | kBlocks | kTabs | kTags);
            o.FStyles = o.FStylesThread = syntaxOn ? &syntax : nullptr;
            o.FAutoCloseBracesText = c.aids & kPairs;
            o.FAutoCloseBraces = c.aids & kSyntax;
            o.FAutoCloseBlocks = c.aids & (kBlocks | kTabs);
            o.FTabAsSpaces = !(c.aids & kTabs);
            o.FHtml = c.aids & kTags;
            o.FEncloseSelectionWithQuotes = o.FEncloseSelectionWithParenthesis = c.aids & kEnclose;
            Styled().inMarkup = c.aids & kMarkup;
            memo->SetTabSize(4);
            ExpectTypedInto(c.before, c.typed, c.after);
        }
    }

    // typed into the picture before gives the picture after; undoing everything gives the
    // text before back.
    void ExpectTypedInto(std::u16string_view before, std::u16string_view typed, std::u16string_view after)
    {
        Load(before);
        const std::u16string text = Text();
        Type(typed);
        EXPECT_EQ(Narrow(std::u16string(after)), Narrow(Picture()));
        while (memo->CanUndo())
            memo->Undo();
        EXPECT_EQ(Narrow(text), Narrow(Text())) << "after undoing everything";
    }

    TQXCustomMemoStyles syntax;
};

// In a page, a section's own language closes its pairs: the script's and the style sheet's
// braces pair inside their sections, the page's text around them stays as typed, and a tag
// that opens a section still gets its closing tag.
TEST_F(AutoCloseTest, AnEmbeddedLanguageClosesItsOwnPairs)
{
    zelvo::test::HtmlLanguagesFolder pages;
    pages.Load(*memo);
    memo->Options().FAutoCloseBraces = true;
    const Case cases[] = {
        {"a script's brace", 0, u"<script>\nif (a) |\n</script>", u"{", u"<script>\nif (a) {|}\n</script>"},
        {"a style sheet's brace", 0, u"<style>\np |\n</style>", u"{", u"<style>\np {|}\n</style>"},
        {"the page's text", 0, u"<p>x</p>\na |", u"{", u"<p>x</p>\na {|"},
        {"a tag", 0, u"|", u"<div>", u"<div>|</div>"},
        {"a tag that opens a script", 0, u"|", u"<script>", u"<script>|</script>"},
        {"a tag that opens a style sheet", 0, u"|", u"<style>", u"<style>|</style>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectTypedInto(c.before, c.typed, c.after);
    }
}

TEST_F(AutoCloseTest, TypedCharsCloseTheirPairsBlocksAndTagsOrEncloseTheSelection)
{
    const Case cases[] = {
        // the fixed pairs of a document without a syntax
        {"a bracket at the row end pairs", kPairs, u"a|", u"(", u"a(|)"},
        {"its closer steps over", kPairs, u"a|", u"()", u"a()|"},
        {"a brace before a space pairs", kPairs, u"|  x", u"{", u"{|}  x"},
        {"a bracket before a letter stays single", kPairs, u"|ab", u"(", u"(|ab"},
        {"a quote after a letter stays single", kPairs, u"ab|", u"\"", u"ab\"|"},
        {"a quote after a space at the row end pairs", kPairs, u"a |", u"\"", u"a \"|\""},
        {"a quote between two quotes steps over", kPairs, u"\"|\"", u"\"", u"\"\"|"},
        {"a quote before a closing bracket pairs", kPairs, u"(|)", u"\"", u"(\"|\")"},
        {"a quote before a letter stays single", kPairs, u"|a", u"\"", u"\"|a"},
        {"switched off nothing pairs", 0, u"a|", u"(", u"a(|"},
        // the syntax's pairs, in code only
        {"a bracket in code pairs", kSyntax, u"f|", u"(", u"f(|)"},
        {"a bracket after a space pairs", kSyntax, u"x = |", u"[", u"x = \\[|\\]"},
        {"an apostrophe after a space pairs", kSyntax, u"x = |", u"'", u"x = '|'"},
        {"an apostrophe after a letter stays single", kSyntax, u"x = a|", u"'", u"x = a'|"},
        {"an apostrophe in a line comment stays single", kSyntax, u"// a |", u"'", u"// a '|"},
        {"an apostrophe in a block comment stays single", kSyntax, u"/* a |", u"'", u"/* a '|"},
        {"a bracket in a string stays single", kSyntax, u"s = \"a |", u"(", u"s = \"a (|"},
        {"a bracket before a letter stays single with a syntax", kSyntax, u"|x", u"[", u"\\[|x"},
        // block keywords
        {"the keyword at the row end", kBlocks, u"  begi|", u"n", u"  begin\n    |\n  end"},
        {"the keyword inside a word", kBlocks, u"xbegi|", u"n", u"xbegin|"},
        {"the keyword before text", kBlocks, u"begi|x", u"n", u"begin|x"},
        {"the keyword in a comment", kBlocks, u"// begi|", u"n", u"// begin|"},
        {"with TABs the inner row is indented by a TAB", kTabs, u"\tbegi|", u"n", u"\tbegin\n\t\t|\n\tend"},
        // tags
        {"a div with a class", kTags | kMarkup, u"<div class=\"x\"|", u">", u"<div class=\"x\">|</div>"},
        {"a tag over two rows", kTags | kMarkup, u"<div\nid=1|", u">", u"<div\nid=1>|</div>"},
        {"a self-closing tag", kTags | kMarkup, u"<br/|", u">", u"<br/>|"},
        {"a self-closing tag with a space", kTags | kMarkup, u"<br /|", u">", u"<br />|"},
        {"a closing tag", kTags | kMarkup, u"</div|", u">", u"</div>|"},
        {"text right after the caret", kTags | kMarkup, u"<p|x", u">", u"<p>|x"},
        // The lexer now follows tags itself: "<p" is markup without the fake, and a ">" in
        // text between tags closes nothing.
        {"a tag the lexer finds", kTags, u"a <p|", u">", u"a <p>|</p>"},
        {"outside markup", kTags, u"a p|", u">", u"a p>|"},
        // enclosing the selection
        {"a double quote encloses", kEnclose, u"a[bc|]d", u"\"", u"a\"bc\"|d"},
        {"a parenthesis encloses", kEnclose, u"a[bc|]d", u"(", u"a(bc)|d"},
        {"a curly quote closes with its own closer", kEnclose, u"[b|]", u"\u201C", u"\u201Cb\u201D|"},
        {"nothing selected: the quote is typed", kEnclose, u"a|b", u"\"", u"a\"|b"},
        {"enclosing off: the quote replaces the selection", 0, u"a[bc|]d", u"\"", u"a\"|d"},
    };
    ExpectTyped(cases, std::size(cases));
}

TEST_F(AutoCloseTest, AutocorrectReplacesTheWordBeforeTheSpace)
{
    const Case none[] = {{"empty lists change nothing", 0, u"teh|", u" ", u"teh |"}};
    ExpectTyped(none, std::size(none));
    memo->AutoCorrect().SetOldValue({u"teh"});
    memo->AutoCorrect().SetNewValue({u"the"});
    const Case cases[] = {
        {"a listed word", 0, u"teh|", u" ", u"the |"},
        {"a word that is not listed", 0, u"tea|", u" ", u"tea |"},
        {"a listed word is matched whole", 0, u"xteh|", u" ", u"xteh |"},
    };
    ExpectTyped(cases, std::size(cases));
}

} // namespace
