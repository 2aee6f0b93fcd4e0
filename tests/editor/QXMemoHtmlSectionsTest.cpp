// Pages with embedded languages, loaded as the window loads them (the shipped HTML,
// JavaScript, CSS and PHP definitions and a small SVG one): which set, script type and
// section the row states carry at a position, the queries at a position, the comment strings
// taken at the caret line, the folds of each language, and the background thread scanning
// such a page beside the painter (the HtmlSectionThreads case runs under ThreadSanitizer).
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include "DrainUntil.h"
#include "FoldScanMemo.h"
#include "HtmlLanguages.h"
#include "RowStates.h"
#include "ThreadedRepaints.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::test::FoldScanMemo;
using zelvo::test::HtmlLanguagesFolder;

using zelvo::test::Ascii;

class HtmlSectionsTest : public ::testing::Test {
protected:
    HtmlSectionsTest() : memo(std::make_unique<FoldScanMemo>(host))
    {
        memo->FontChanged(); // rows are scanned only once the editor can paint
        pages.Load(*memo);
    }
    ~HtmlSectionsTest() override { memo.reset(); }

    // The rows of a text ("\n" between them); the caret goes where its "|" stands.
    void Load(std::u16string_view picture)
    {
        std::u16string text(picture);
        const auto bar = text.find(u'|');
        if (bar != std::u16string::npos) {
            text.erase(bar, 1);
            const auto lineStart = text.rfind(u'\n', bar == 0 ? 0 : bar - 1);
            caretY = static_cast<int>(
                std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bar), u'\n'));
            caretX =
                static_cast<int>(lineStart == std::u16string::npos || bar == 0 ? bar : bar - lineStart - 1);
        } else {
            caretX = caretY = 0;
        }
        memo->SetMemoTextLF(text);
        memo->PlaceCaretAndSelection(caretX, caretY, caretX, caretY, caretX, caretY);
    }
    // The state at the caret, and the set in effect there.
    TStyle StateAtCaret()
    {
        TStyle state;
        memo->ScriptTypeAt(caretY, caretX, state);
        return state;
    }
    const TQXCustomMemoStyles* SetInEffect(const TStyle& state)
    {
        return memo->StylesForState(memo->SyntaxStyles(), state);
    }
    zelvo::HeadlessControlHost host;
    std::unique_ptr<FoldScanMemo> memo;
    HtmlLanguagesFolder pages;
    int caretX = 0, caretY = 0;
};

TEST_F(HtmlSectionsTest, TheStatesCarryTheSectionAndTheSetInEffect)
{
    ASSERT_NE(memo->HtmlStyle(scSVG), nullptr);
    struct Case {
        std::u16string text;
        TScriptType set; // the slot of the set in effect
        TScriptType type;
        bool inScript;
        TScriptType old = scNone; // checked when not scNone
    };
    const std::vector<Case> cases = {
        {u"<script>var a = <?php echo 1; ?>; if (a) {}|", scJS, scJS, true, scHtml},
        {u"<script>\nvar a = <?php\necho 1; ?>;\nif (a) {}|", scJS, scJS, true, scHtml},
        {u"<script>var a = <?php echo 1;|", scPHP, scPHP, true, scJS},
        {u"<?php $a = 1; ?>|<p>", scHtml, scHtml, false},
        {u"<svg><circle r=\"1\"/>|", scSVG, scSVG, false, scHtml},
        {u"<svg>\n<circle r=\"1\"/>|", scSVG, scSVG, false, scHtml},
        {u"<svg><script>x|", scJS, scJS, true, scSVG},
        {u"<svg><script>x</script>|", scSVG, scSVG, false, scHtml},
        {u"<svg><script>\nx\n</script>|", scSVG, scSVG, false, scHtml},
        {u"<svg></svg>|", scHtml, scHtml, false},
        // The tag that opens a script inside SVG is SVG's until its ">".
        {u"<svg><script type=\"x\"|", scSVG, scJS, false, scSVG},
        // A server-side section in a script in SVG returns to the script, and the script's
        // end to SVG.
        {u"<svg><script>a <?php x(); ?> b|", scJS, scJS, true, scSVG},
        {u"<svg><script>a <?php x(); ?> b</script>|", scSVG, scSVG, false, scHtml},
        {u"<svg><?php x(); ?>|", scSVG, scSVG, false, scHtml},
        {u"<style>p {|", scCSS, scCSS, true, scHtml},
    };
    for (const Case& c : cases) {
        Load(c.text);
        const TStyle state = StateAtCaret();
        const TStyleProperties& p = state.Properties;
        const std::string what = Ascii(c.text);
        EXPECT_EQ(SetInEffect(state), memo->HtmlStyle(c.set)) << what;
        EXPECT_EQ(p.ScriptType, c.type) << what;
        EXPECT_EQ(p.GetValue(TStyleProperties::InScript), c.inScript) << what;
        if (c.old != scNone) {
            EXPECT_EQ(p.ScriptTypeOld, c.old) << what;
        }
    }
}

// Inside SVG the tag names are SVG's: a name only SVG lists is a tag there and nowhere else.
TEST_F(HtmlSectionsTest, InsideSvgTheSvgSetNamesTheTags)
{
    Load(u"<svg><rect|");
    EXPECT_TRUE(StateAtCaret().Properties.GetValue(TStyleProperties::InTag));
    Load(u"<rect|");
    EXPECT_FALSE(StateAtCaret().Properties.GetValue(TStyleProperties::InTag));
    Load(u"<svg></svg><rect|");
    EXPECT_FALSE(StateAtCaret().Properties.GetValue(TStyleProperties::InTag));
}

// A style section whose language is not loaded keeps the page's set, and its end still closes
// it: the tags after it are tags again.
TEST_F(HtmlSectionsTest, AStyleSectionWithoutItsLanguageEndsAtItsClosingTag)
{
    HtmlLanguagesFolder withoutCss(false);
    withoutCss.Load(*memo);
    ASSERT_EQ(memo->HtmlStyle(scCSS), nullptr);
    Load(u"<style>p {|");
    TStyle state = StateAtCaret();
    EXPECT_EQ(SetInEffect(state), memo->HtmlStyle(scHtml));
    EXPECT_EQ(state.Properties.ScriptType, scCSS);
    EXPECT_TRUE(state.Properties.GetValue(TStyleProperties::InScript));
    Load(u"<style>p {</style>|<p");
    state = StateAtCaret();
    EXPECT_FALSE(state.Properties.GetValue(TStyleProperties::InScript));
    EXPECT_EQ(state.Properties.ScriptType, scHtml);
    Load(u"<style>p {</style><p|");
    EXPECT_TRUE(StateAtCaret().Properties.GetValue(TStyleProperties::InTag));
}

TEST_F(HtmlSectionsTest, WithoutEmbeddedLanguagesAScriptIsThePagesText)
{
    pages.Load(*memo, false);
    Load(u"<script>x|");
    const TStyle state = StateAtCaret();
    EXPECT_EQ(SetInEffect(state), memo->SyntaxStyles());
    EXPECT_FALSE(state.Properties.GetValue(TStyleProperties::InScript));
}

TEST_F(HtmlSectionsTest, ScriptTypeAtAndTheSetThere)
{
    Load(u"<p style=\"color: red\">\n<script>\nvar a;\n</script>");
    TStyle state;
    EXPECT_EQ(memo->ScriptTypeAt(0, 12, state), scCSS) << "between the quotes";
    EXPECT_EQ(memo->GetStyleAt(12, 0, state), memo->HtmlStyle(scCSS));
    EXPECT_EQ(memo->ScriptTypeAt(0, 21, state), scHtml) << "after them";
    EXPECT_EQ(memo->GetStyleAt(21, 0, state), memo->HtmlStyle(scHtml));
    EXPECT_EQ(memo->ScriptTypeAt(2, 3, state), scJS);
    EXPECT_EQ(memo->GetStyleAt(3, 2, state), memo->HtmlStyle(scJS));
    memo->PlaceCaretAndSelection(3, 2, 3, 2, 3, 2);
    EXPECT_EQ(memo->StyleAtCursor(), memo->HtmlStyle(scJS));
    EXPECT_EQ(memo->ScriptTypeAtCursor(state), scJS);
    EXPECT_EQ(memo->GetStylesAtCaretLine(), memo->HtmlStyle(scJS));
    memo->PlaceCaretAndSelection(3, 3, 3, 3, 3, 3);
    EXPECT_EQ(memo->GetStylesAtCaretLine(), memo->HtmlStyle(scJS))
        << "the closing tag's row begins in the script";
    state.Properties.ScriptType = scPHP;
    memo->StopTimersAndThreads(false); // the editor is closing
    EXPECT_EQ(memo->ScriptTypeAt(2, 3, state), scNone);
    EXPECT_EQ(state.Properties.ScriptType, scPHP) << "left alone";
}

// A script's or style sheet's closing tag ends a string or comment open in front of it: at a
// position inside the tag no string or comment is open, also where the position cuts the tag
// short.
TEST_F(HtmlSectionsTest, AClosingTagAfterAnOpenStringOrCommentIsMarkupAtEachOfItsColumns)
{
    struct Case {
        const char16_t* row;
        int col;
        bool markup;
    };
    const Case cases[] = {
        {u"<script>var s = 'a</script><p>", 18, false},
        {u"<script>var s = 'a</script><p>", 19, true},
        {u"<script>var s = 'a</script><p>", 22, true},
        {u"<script>var s = 'a</script><p>", 30, true},
        {u"<style>/* a</style>", 11, false},
        {u"<style>/* a</style>", 12, true},
        {u"<style>/* a</style>", 16, true},
    };
    for (const Case& c : cases) {
        Load(c.row);
        TStyle state;
        memo->ScriptTypeAt(0, c.col, state);
        const TStyleProperties& p = state.Properties;
        EXPECT_EQ(p.BracketId < 0 && !p.GetValue(TStyleProperties::InComment), c.markup)
            << Ascii(c.row) << " at " << c.col;
    }
}

TEST_F(HtmlSectionsTest, TheTagAroundAPositionAndItsStyleAttribute)
{
    Load(u"<div\n  class=\"a\"\n  style=\"b\" x\n<p style=\"color: red\"> a <b");
    struct Case {
        int row, x;
        bool strict;
        const char* name; // "" for none
        int tagRow, tagX;
    };
    const std::vector<Case> cases = {
        {2, 10, false, "div", 0, 1}, {2, 10, true, "div", 0, 1}, {3, 1, false, "", 3, 1}, // on the "<"
        {0, 2, true, "", 0, 2},                                 // strict: not past the name
        {0, 2, false, "div", 0, 1},  {0, 4, true, "div", 0, 1}, // right after the name
        {3, 2, true, "p", 3, 1},     {3, 25, false, "", 3, 25}, // after the tag's ">"
        {3, 27, false, "b", 3, 26},
    };
    for (const Case& c : cases) {
        int row = c.row, x = c.x;
        EXPECT_EQ(Ascii(memo->GetHTMLTagNameAt(row, x, c.strict)), c.name) << c.row << ":" << c.x;
        EXPECT_EQ(row, c.tagRow) << c.row << ":" << c.x;
        EXPECT_EQ(x, c.tagX) << c.row << ":" << c.x;
    }
    EXPECT_TRUE(memo->IsInsideStyleAttribute(3, 10)) << "right after the opening quote";
    EXPECT_TRUE(memo->IsInsideStyleAttribute(3, 20));
    EXPECT_FALSE(memo->IsInsideStyleAttribute(3, 22)) << "after the closing quote";
    EXPECT_FALSE(memo->IsInsideStyleAttribute(3, 9)) << "before the opening quote";
    EXPECT_TRUE(memo->IsInsideStyleAttribute(2, 9)) << "an attribute rows below its tag";
    EXPECT_FALSE(memo->IsInsideStyleAttribute(1, 10)) << "another attribute";
}

// The comment commands take the strings of the language in effect at the caret's line.
TEST_F(HtmlSectionsTest, ToggleCommentUsesTheLanguageOfTheCaretLine)
{
    struct Case {
        int row;
        const char* after;
    };
    const std::vector<Case> cases = {
        {1, "//  var a = 1;"},
        {4, "  /*color: red;*/"},
        {6, "<!--<p>x</p>-->"},
    };
    for (const Case& c : cases) {
        Load(u"<script>\n  var a = 1;\n</script>\n<style>\n  color: red;\n</style>\n<p>x</p>");
        memo->PlaceCaretAndSelection(2, c.row, 2, c.row, 2, c.row);
        memo->ToggleCommentBlock();
        EXPECT_EQ(Ascii(memo->Lines()->Get(c.row)), c.after);
    }
}

// Rows selected across a section's end are commented in the language of the first of them,
// whichever end the caret is on: the redo, which selects the rows with the caret at their end,
// puts in what the command put in, and a second toggle takes it out again.
TEST_F(HtmlSectionsTest, SelectedRowsAreCommentedInTheLanguageOfTheFirstBothWays)
{
    const std::u16string page = u"<style>\np { }\n</style>\n<p>x</p>\n<script>\nf();\n</script>\n<p>y</p>";
    struct Case {
        int firstRow;
        int lastRow; // selected to its end
        const char* commented;
    };
    const std::vector<Case> cases = {
        {2, 3, "<style>\np { }\n/*</style>\n<p>x</p>*/\n<script>\nf();\n</script>\n<p>y</p>"},
        {6, 7, "<style>\np { }\n</style>\n<p>x</p>\n<script>\nf();\n//</script>\n//<p>y</p>"},
    };
    for (const Case& c : cases) {
        for (const bool caretAtFirst : {true, false}) {
            const std::string what = std::to_string(c.firstRow) + (caretAtFirst ? " upwards" : " downwards");
            Load(page);
            const int endX = static_cast<int>(memo->Lines()->Get(c.lastRow).size());
            if (caretAtFirst)
                memo->SetSelection2(endX, c.lastRow, 0, c.firstRow, false, false);
            else
                memo->SetSelection2(0, c.firstRow, endX, c.lastRow, false, false);
            memo->ToggleCommentBlock();
            EXPECT_EQ(Ascii(memo->MemoTextLF()), c.commented) << what;
            memo->Undo();
            EXPECT_EQ(memo->MemoTextLF(), page) << what;
            memo->Redo();
            EXPECT_EQ(Ascii(memo->MemoTextLF()), c.commented) << what << ", redone";
            memo->ToggleCommentBlock();
            EXPECT_EQ(memo->MemoTextLF(), page) << what << ", toggled back";
        }
    }
}

// Each language's definitions fold its own text; the script and style elements keep theirs.
TEST_F(HtmlSectionsTest, TheFoldScanTakesEachRowsLanguage)
{
    Load(u"<script>\nfunction f() {\n  return 1;\n}\n</script>\n<style>\np {\n  color: "
         u"red;\n}\n</style>\n<p>x</p>");
    memo->Scan();
    std::vector<std::string> folds;
    for (const zelvo::test::TempFold& f : zelvo::test::TempFolds(*memo->Lines()))
        folds.push_back(std::to_string(f.head) + "-" + std::to_string(f.end) + " " + std::to_string(f.kind));
    const std::vector<std::string> expected = {
        "0-4 " + std::to_string(ceTagScript), "1-3 " + std::to_string(ceFunction),
        "5-9 " + std::to_string(ceTagStyle), "6-8 " + std::to_string(ceClass)};
    EXPECT_EQ(folds, expected);
}

// A closing script or style tag marks its row's state; the next row's state is clear of it.
// After an edit inside a style section the states stored from the cache are those of a full
// scan from the top.
TEST_F(HtmlSectionsTest, TheScriptEndedMarkAndTheStatesAfterAnEdit)
{
    Load(u"<style>\np { color: red; }\n</style>\n<p>x</p>\n<script>\nf();\n</script>");
    memo->Scan();
    std::vector<bool> ended;
    for (int row = 0; row < memo->Lines()->Count(); ++row)
        ended.push_back(memo->Lines()->GetLineStyle(row).GetValue(zelvo::html::kScriptEndedBit));
    EXPECT_EQ(ended, (std::vector<bool>{false, false, true, false, false, false, true}));

    // The edit ends the style sheet early and opens a script: every row below reads otherwise.
    memo->PlaceCaretAndSelection(0, 1, 0, 1, 0, 1);
    memo->InsertSelection(u"</style><script>");
    memo->GetUpStyle(memo->Lines()->Count() - 1, false);
    const std::vector<TStyle> full = zelvo::test::RowScanStates(*memo);
    for (int row = 0; row < memo->Lines()->Count(); ++row) {
        const TStyle& stored = memo->Lines()->GetLineStyle(row);
        EXPECT_TRUE(memo->Lines()->LineStyleCached(row)) << row;
        EXPECT_EQ(stored.Properties, full[static_cast<std::size_t>(row)].Properties) << row;
        EXPECT_EQ(stored.GetValue(zelvo::html::kScriptEndedBit),
                  full[static_cast<std::size_t>(row)].GetValue(zelvo::html::kScriptEndedBit))
            << row;
    }
    EXPECT_EQ(memo->Lines()->GetLineStyle(1).Properties.ScriptType, scJS);
}

// In the hex view and while painting is suspended the rows are not scanned: a state asked for
// then is stored on no row, so that once the scan runs again the rows read as they are.
TEST_F(HtmlSectionsTest, NoStateIsStoredWhileTheRowScanStandsStill)
{
    struct Case {
        const char* name;
        std::function<void(bool)> pause;
    };
    const std::vector<Case> cases = {
        {"hex view", [this](bool on) { memo->SetHexView(on); }},
        {"painting suspended", [this](bool on) { memo->SetSuspendPainting(on); }},
    };
    for (const Case& c : cases) {
        Load(u"<p>x</p>\n<style>\np { }\n</style>\n<p>y</p>");
        c.pause(true);
        memo->GetUpStyle(memo->Lines()->Count() - 1, false);
        c.pause(false);
        const std::vector<TStyle> full = zelvo::test::RowScanStates(*memo);
        for (int row = 0; row < memo->Lines()->Count(); ++row) {
            if (memo->Lines()->LineStyleCached(row)) {
                EXPECT_EQ(memo->Lines()->GetLineStyle(row).Properties,
                          full[static_cast<std::size_t>(row)].Properties)
                    << c.name << ", row " << row;
            }
        }
        EXPECT_EQ(memo->GetStylesAtLine(2), memo->HtmlStyle(scCSS)) << c.name;
    }
}

// The region update hears of a closing tag that ended a section on the edited row: the folds
// are asked for again. (Small folds are left out here, so that the row ends no fold.)
TEST_F(HtmlSectionsTest, AnEditOnTheRowThatEndsAScriptAsksForTheFolds)
{
    memo->Options().FIgnoreSmallFolds = true;
    memo->Options().FIgnoreSmallFoldsNr = 10;
    Load(u"<p>a</p>\n<script>\nf();\n</script> x\n<p>b</p>");
    memo->Scan();
    memo->TQXMemo::UpdateFoldData(true); // the live marks as the thread's hand-over leaves them
    ASSERT_FALSE(memo->Lines()->ReadLineAttribute(3).NodeEnd());
    memo->SetUpdateFolding(false);
    memo->UpdateRegion(3, false, false);
    EXPECT_TRUE(memo->ThreadState().FUpdateFolding);
    memo->SetUpdateFolding(false);
    memo->UpdateRegion(4, false, false);
    EXPECT_FALSE(memo->ThreadState().FUpdateFolding) << "a row of the page";
}

// Keywords compare with their own definition's case: JavaScript's is on, the page's is off.
TEST_F(HtmlSectionsTest, EachSetsKeywordListsTakeItsCase)
{
    const TQXCustomMemoStyles* js = memo->HtmlStyle(scJS);
    const TQXCustomMemoStyles* page = memo->HtmlStyle(scHtml);
    ASSERT_TRUE(js && page);
    EXPECT_TRUE(js->FKeywordCase);
    EXPECT_FALSE(page->FKeywordCase);
    for (const auto& group : js->FKeyWords)
        EXPECT_TRUE(group->RegEx || group->KeyWords.FCaseSensitive) << Ascii(group->Name);
    for (const auto& group : page->FKeyWords)
        EXPECT_TRUE(group->RegEx || !group->KeyWords.FCaseSensitive) << Ascii(group->Name);
}

// The colours of the tag around the caret come from the set in effect once the document is
// marked HTML (the theme has given them to the set).
TEST_F(HtmlSectionsTest, MarkingADocumentHtmlTakesItsSetsTagHighlightColours)
{
    TQXCustomMemoStyles& set = *memo->SyntaxStyles();
    set.FHTMLTagHighlightColor1 = 0x010203;
    set.FHTMLTagHighlightColor2 = 0x040506;
    set.FHTMLTagHighlightColor3 = 0x070809;
    memo->SetIsHtml(true);
    EXPECT_EQ(memo->ViewState().FInTagHighlightColor, 0x010203);
    EXPECT_EQ(memo->ViewState().FInTagHighlightColor2, 0x040506);
    EXPECT_EQ(memo->ViewState().FInTagHighlightColor3, 0x070809);
}

// The background thread rescans and fold-scans a page holding every kind of section while
// the user-interface thread paints it and edits it.
TEST_F(HtmlSectionsTest, HtmlSectionThreads)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text +=
            u"<p title=\"<?php echo 1; ?>\">a</p>\n<script>\nfunction f() {\n  if (a) { x = <?= $y ?>; }\n}\n"
            u"</script>\n<style>\np { color: red; }\n</style>\n<svg><circle r=\"1\"/>\n<script>g();</script>"
            u"</svg>\n<div style=\"color: blue\"><% b %></div>\n";
    Load(text);
    ASSERT_TRUE(
        zelvo::test::EditAndPaintWhileTheThreadScans(*memo, host.ManualQueue(), 30, 400, [](int round) {
            return std::u16string(round % 2 ? u"<?php z(); ?>" : u"</script><style>");
        }));
    memo->SuspendThread(true);
    host.ManualQueue().Drain();
}

// Inside a heredoc of a PHP section no section ends or starts: its body may name "?>" or a
// closing script tag; the terminator's row ends the heredoc and the section goes on.
TEST_F(HtmlSectionsTest, AHeredocHoldsTheSectionsEndMarks)
{
    struct Case {
        std::u16string text;
        TScriptType set;
        int block;
    };
    const std::vector<Case> cases = {
        {u"<?php $a = <<<EOT\nx ?> <p>|", scPHP, -2},
        {u"<script>var a = <?php $b = <<<EOT\n</script> <?php|", scPHP, -2},
        {u"<?php $a = <<<EOT\nx ?>\nEOT;\n$c = 1;|", scPHP, -1},
        {u"<?php $a = <<<EOT\nx ?>\nEOT;\n?>|", scHtml, -1},
    };
    for (const Case& c : cases) {
        Load(c.text);
        const TStyle state = StateAtCaret();
        EXPECT_EQ(SetInEffect(state), memo->HtmlStyle(c.set)) << Ascii(c.text);
        EXPECT_EQ(state.Block.Id, c.block) << Ascii(c.text);
    }
}

} // namespace
