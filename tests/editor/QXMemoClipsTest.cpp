// Clip mode: a clip's insertion with its tab stops, Tab through the stops, the ways the mode
// ends, the clip as one undo step, the marker boxes, and the Emmet edit points.
#include "MemoEditFixture.h"

#include "editor/EditorMessages.h"
#include "platform/RecordingSurface.h"
#include "textbuf/QXMemoUndo.h"
#include "view/QXMemoColors.h"

namespace {

// The members are public because the lambdas of the undo test call Type, Tab and Key through a
// ClipsTest&; from the class derived for that test, protected members could not be reached that
// way.
class ClipsTest : public EditTest {
public:
    // As the window sets the editors up: several carets allowed.
    ClipsTest() { memo->Options().FAllowMultiEditMode = true; }

    // Calls the window procedure directly, so the message has been handled when this returns and
    // the test can check the result at once.
    void Send(std::uint32_t msg, std::uintptr_t w, std::intptr_t l = 0)
    {
        TMessage m{msg, w, l, 0};
        memo->WndProc(m);
    }
    // Nothing translates a key down into a char here, so a key that types must bring its ch;
    // Escape has none. WM_CHAR goes between down and up, as in a real key press.
    void Key(int vk, char16_t ch = 0)
    {
        Send(WM_KEYDOWN, vk);
        if (ch != 0)
            Send(WM_CHAR, ch);
        Send(WM_KEYUP, vk);
    }
    void Tab() { Key(VK_TAB, u'\t'); }
    void Type(std::u16string_view s)
    {
        for (char16_t c : s)
            Send(WM_CHAR, c);
    }
    std::u16string Selected() { return memo->Selection(); }
    // The number of the clip's stops while clip mode is on, not of those still to visit: it stays
    // 3 while Tab moves through three stops. 0 means the mode is off.
    int ClipTabs() const { return memo->InputState().FClipTabs; }
    std::u16string Joined() const
    {
        std::u16string s;
        for (const auto& r : Rows())
            s += (s.empty() ? u"" : u"/") + r;
        return s;
    }
    // The three-stop clip of the clip file.
    static constexpr std::u16string_view kThreeStops = u"<{#1 a} x=\"{#2}\">{#3 c}</{#1 a}>";
};

TEST_F(ClipsTest, TabSelectsTheStopsInTurnAndThenActsAsTab)
{
    // With spaces for TABs and the expansion of abbreviations off, the Tab that ends the mode
    // types a plain TAB, which the last check can see.
    memo->Options().FTabAsSpaces = false;
    memo->Options().FTabShouldExpandAbbreviations = false;
    Load(u"|");
    memo->ExpandClip(u"", std::u16string(kThreeStops), 3);
    EXPECT_EQ(u"<a x=\"{#2}\">{#3 c}</a>", Rows()[0]) << "every place of stop 1 is replaced";
    EXPECT_EQ(3, ClipTabs());
    EXPECT_TRUE(memo->CaretState().FMultiEditMode) << "stop 1 stands twice: both are edited together";
    Tab();
    EXPECT_FALSE(memo->CaretState().FMultiEditMode);
    // A stop's marker stays in the row as literal text until Tab reaches it: {#2} has no default
    // and is now gone, {#3 c} still stands there. The caret is between the quotes, behind six
    // chars.
    EXPECT_EQ(u"<a x=\"\">{#3 c}</a>", Rows()[0]);
    EXPECT_EQ(u"", Selected());
    EXPECT_EQ(6, memo->CaretState().FCurX);
    Tab();
    EXPECT_EQ(u"<a x=\"\">c</a>", Rows()[0]);
    EXPECT_EQ(u"c", Selected());
    EXPECT_EQ(3, ClipTabs());
    Tab();
    EXPECT_EQ(0, ClipTabs()) << "the third Tab ends clip mode";
    EXPECT_EQ(u"<a x=\"\">c\t</a>", Rows()[0]) << "and then types its TAB";
}

TEST_F(ClipsTest, TypingIntoTheLastStopEndsClipMode)
{
    Load(u"|");
    memo->ExpandClip(u"", u"{#1 a}-{#2 b}", 2);
    EXPECT_EQ(u"a", Selected());
    Type(u"x");
    EXPECT_EQ(2, ClipTabs()) << "typing into stop 1 keeps the mode";
    Tab();
    EXPECT_EQ(u"b", Selected());
    Type(u"y");
    EXPECT_EQ(0, ClipTabs());
    EXPECT_EQ(u"x-y", Rows()[0]);
}

TEST_F(ClipsTest, AClipOverTheSelectedStopOfAnotherReplacesIt)
{
    Load(u"|");
    memo->ExpandClip(u"", u"{#1 a}-{#2 b}", 2);
    ASSERT_EQ(u"a", Selected());
    memo->ExpandClip(u"", u"<{#1}>", 1);
    // Starting the second clip ends the first, which fills {#2 b} with its default b. The caret
    // then goes to the empty stop behind <, at column 1.
    EXPECT_EQ(u"<>-b", Rows()[0]) << "the first clip ended, its selected stop replaced by the second";
    EXPECT_EQ(1, ClipTabs());
    EXPECT_EQ(1, memo->CaretState().FCurX);

    // A marker before the selection on its row moves it.
    Load(u"|");
    memo->ExpandClip(u"", u"{#2 long}-{#1 a}", 2);
    ASSERT_EQ(u"a", Selected());
    // Filling {#2 long} with long shortens the row by 5 chars, so the selected a moves from column
    // 10 to 5, and X has to replace it there.
    memo->ExpandClip(u"", u"X", 0);
    EXPECT_EQ(u"long-X", Rows()[0]);
}

// A marker the editor cannot replace (it takes no text in sync edit) is passed over, not
// tried again for ever.
TEST_F(ClipsTest, AMarkerThatCannotBeReplacedIsPassedOver)
{
    Load(u"|");
    memo->ExpandClip(u"", u"{#1 a}-{#2}", 2);
    memo->SetSyncEdit(true);
    memo->ExitExpandClip();
    EXPECT_EQ(0, ClipTabs());
    EXPECT_EQ(u"a-{#2}", Rows()[0]);
    memo->SetSyncEdit(false);
}

TEST_F(ClipsTest, AStopUsedTwiceIsEditedAtBothPlaces)
{
    Load(u"|");
    memo->ExpandClip(u"", u"<{#1 div}></{#1 div}>", 1);
    Type(u"p");
    EXPECT_EQ(u"<p></p>", Rows()[0]);
}

TEST_F(ClipsTest, EscapeFillsTheDefaultsAndLeavesTheCaret)
{
    Load(u"|");
    memo->ExpandClip(u"", u"{#1 one} {#2 two} {#3 three}", 3);
    Type(u"X");
    Key(VK_ESCAPE);
    EXPECT_EQ(0, ClipTabs());
    // The X typed over the first default stays, the stops not yet visited get theirs, and the
    // caret stays behind the X.
    EXPECT_EQ(u"X two three", Rows()[0]);
    EXPECT_EQ(1, memo->CaretState().FCurX);
    EXPECT_FALSE(memo->SelectionExists());
}

TEST_F(ClipsTest, StopTenIsNeverTakenForStopOne)
{
    Load(u"|");
    std::u16string clip;
    // Builds {#10 s} down to {#2 s}, nine markers in front of {#1 first}. A search for the bare
    // prefix {#1 would hit {#10 s} before it.
    for (int i = 10; i >= 2; --i) {
        const std::string n = std::to_string(i);
        clip += u"{#" + std::u16string(n.begin(), n.end()) + u" s}";
    }
    clip += u"{#1 first}{#10 ten}";
    memo->ExpandClip(u"", clip, 10);
    EXPECT_EQ(u"first", Selected());
    Key(VK_ESCAPE);
    EXPECT_EQ(u"sssssssssfirstten", Rows()[0]);
}

TEST_F(ClipsTest, AMarkerWithoutItsBraceStaysText)
{
    Load(u"|");
    memo->ExpandClip(u"", u"{#1 a} {#2 b", 2);
    Key(VK_ESCAPE);
    EXPECT_EQ(u"a {#2 b", Rows()[0]);
}

TEST_F(ClipsTest, ALaterLineOfANamedClipTakesTheIndentation)
{
    memo->Options().FTabAsSpaces = true;
    Load(u"    |");
    memo->ExpandClip(u"ul", u"<ul>\r\n\t<li>{#1}</li>\r\n</ul>", 1);
    EXPECT_EQ((std::vector<std::u16string>{u"    <ul>", u"        <li></li>", u"    </ul>"}), Rows());
    EXPECT_EQ(1, memo->CaretState().FCurY);
    // The later lines take the row's 4 spaces and the clip's TAB becomes 4 more, so stop 1 is at 8
    // plus the 4 chars of <li>.
    EXPECT_EQ(12, memo->CaretState().FCurX);
}

TEST_F(ClipsTest, TheSelectionGoesWhereTheClipNamesIt)
{
    Load(u"[bold|]");
    memo->ExpandClip(u"b", u"<b>[[sel]]</b>{#1}", 1);
    EXPECT_EQ(u"<b>bold</b>", Rows()[0]);
}

TEST_F(ClipsTest, ExpandedAbbreviationIsConvertedAndIndented)
{
    memo->Options().FTabAsSpaces = true;
    memo->SetTabSize(4);
    Load(u"        |");
    // ${1:item} becomes stop 1 and the bare | the next stop, {#2}. The row's 8 spaces go before
    // the later lines, whose own two spaces stay, so <li> begins at column 10.
    ASSERT_TRUE(memo->InsertExpandedAbbreviation(u"<ul>\r\n  <li>${1:item}</li>|\r\n</ul>", false));
    EXPECT_EQ(
        (std::vector<std::u16string>{u"        <ul>", u"          <li>item</li>{#2}", u"        </ul>"}),
        Rows());
    EXPECT_EQ(u"item", Selected());
}

// A language server's snippet: spaces whatever the editor writes, its "$0" the last stop.
TEST_F(ClipsTest, ASnippetGoesInAsAClipWithSpaces)
{
    memo->Options().FTabAsSpaces = false;
    memo->SetTabSize(4);
    Load(u"\t|");
    // The TAB before the caret is 4 columns wide, so the later lines get 4 spaces, and 8 where the
    // snippet has a TAB of its own. The caret's row keeps its TAB.
    ASSERT_TRUE(memo->InsertSnippet(u"if ($1) {\r\n\t$0\r\n}"));
    EXPECT_EQ((std::vector<std::u16string>{u"\tif () {", u"        {#2}", u"    }"}), Rows());
    EXPECT_EQ(2, ClipTabs());
    EXPECT_EQ(u"\tif (|) {", Picture().substr(0, 9)) << "stop 1 first";
    Tab();
    EXPECT_EQ((std::vector<std::u16string>{u"\tif () {", u"        ", u"    }"}), Rows());
    EXPECT_EQ(1, memo->CaretState().FCurY);
    EXPECT_EQ(8, memo->CaretState().FCurX) << "the caret's last place";
    Type(u"x");
    EXPECT_EQ(0, ClipTabs());
}

TEST_F(ClipsTest, AConversionErrorChangesNothing)
{
    Load(u"ab|c");
    memo->Options().FTabAsSpaces = true;
    EXPECT_FALSE(memo->InsertExpandedAbbreviation(u"${a}", false));
    EXPECT_FALSE(memo->InsertSnippet(u"${1x}"));
    EXPECT_EQ(u"ab|c", Picture());
    // Both calls must fail before they touch anything: no undo record and no clip mode may be left
    // behind.
    EXPECT_EQ(0, List().Count());
    EXPECT_EQ(0, ClipTabs());
}

// One undo takes the clip with everything done in it back, selection included; one redo
// puts back the text as clip mode left it.
TEST_F(ClipsTest, TheClipIsOneUndoStep)
{
    struct Case {
        const char* name;
        std::function<void(ClipsTest&)> steps;
    };
    const Case cases[] = {
        {"escape", [](ClipsTest& t) { t.Key(VK_ESCAPE); }},
        {"typed and tabbed",
         [](ClipsTest& t) {
             t.Type(u"div");
             t.Tab();
             // One x and two backspaces, so the second one reaches past what was typed into the
             // stop.
             t.Type(u"x\b\by");
             t.Tab();
             t.Tab();
             t.Tab();
         }},
        {"typing ends it",
         [](ClipsTest& t) {
             t.Tab();
             t.Tab();
             t.Type(u"zz");
         }},
        {"undo in clip mode", [](ClipsTest& t) { t.Type(u"q"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"ab [sel|] cd");
        const std::u16string before = Picture();
        memo->ExpandClip(u"", std::u16string(kThreeStops), 3);
        c.steps(*this);
        const bool stillInClip = ClipTabs() > 0;
        if (stillInClip)
            memo->Undo(); // ends the mode and undoes the whole clip
        else {
            const std::u16string left = Text();
            // Whatever followed the end of clip mode is undone first.
            while (Text() != before && List().Pos() < List().Count()) {
                // Typing after the mode's end can leave records of its own on top of the clip's.
                // The loop compares pictures, so the text, the caret and the selection must come
                // back together.
                memo->Undo();
                if (Picture() == before)
                    break;
            }
            EXPECT_EQ(Narrow(before), Narrow(Picture()));
            // Pos counts the records undone, so this redoes them up to the newest; the text must
            // then be as the steps left it.
            while (List().Pos() > 0)
                memo->Redo();
            EXPECT_EQ(Narrow(left), Narrow(Text()));
            continue;
        }
        EXPECT_EQ(Narrow(before), Narrow(Picture()));
    }
}

TEST_F(ClipsTest, OneUndoAfterEscapeRestoresTheTextAndSelection)
{
    Load(u"ab [sel|] cd");
    const std::u16string before = Picture();
    memo->ExpandClip(u"", std::u16string(kThreeStops), 3);
    Type(u"div");
    Tab();
    Type(u"x");
    Key(VK_ESCAPE);
    const std::u16string after = Text();
    EXPECT_EQ(u"ab <div x=\"x\">c</div> cd", Rows()[0]);
    memo->Undo();
    EXPECT_EQ(Narrow(before), Narrow(Picture()));
    memo->Redo();
    EXPECT_EQ(Narrow(after), Narrow(Text()));
    memo->Undo();
    EXPECT_EQ(Narrow(before), Narrow(Picture()));
}

TEST_F(ClipsTest, AClickOutsideTheClipEndsIt)
{
    Load(u"|\nsecond");
    memo->ExpandClip(u"", u"{#1 a}{#2 b}", 2);
    ASSERT_EQ(2, ClipTabs());
    PlaceCaret(0, 1);
    // The caret is already on the second row, outside the clip; after the button's release the
    // mode must be off and both defaults filled in.
    memo->MouseUp(mbLeft, 0, 0, 0);
    EXPECT_EQ(0, ClipTabs());
    EXPECT_EQ(u"ab", Rows()[0]);
}

TEST_F(ClipsTest, EditPointsStepThroughATagPair)
{
    Load(u"|<td class=\"\"></td>\n\n<p></p>");
    // The points of the first row are column 11, between the quotes of class, and 13, between >
    // and </td>. In the last row it is column 3, between <p> and </p>.
    memo->acnEmmetNextEditPoint();
    EXPECT_EQ(11, memo->CaretState().FCurX);
    memo->acnEmmetNextEditPoint();
    EXPECT_EQ(13, memo->CaretState().FCurX);
    memo->acnEmmetNextEditPoint();
    EXPECT_EQ(1, memo->CaretState().FCurY) << "the empty row";
    memo->acnEmmetNextEditPoint();
    EXPECT_EQ(2, memo->CaretState().FCurY);
    EXPECT_EQ(3, memo->CaretState().FCurX);
    memo->acnEmmetNextEditPoint();
    EXPECT_EQ(3, memo->CaretState().FCurX) << "no point left: the caret stays";
    memo->acnEmmetPreviousEditPoint();
    EXPECT_EQ(1, memo->CaretState().FCurY);
    memo->acnEmmetPreviousEditPoint();
    EXPECT_EQ(0, memo->CaretState().FCurY);
    EXPECT_EQ(13, memo->CaretState().FCurX);
    memo->acnEmmetPreviousEditPoint();
    EXPECT_EQ(11, memo->CaretState().FCurX);
}

TEST_F(ClipsTest, MarkersArePaintedAsRoundedBoxesWhileTheSelectionIsOnOneRow)
{
    Load(u"|\nsecond");
    memo->ExpandClip(u"", u"{#1 a} {#2 b} {#3 c}", 3);
    zelvo::RecordingSurface canvas;
    memo->PaintClipRow(canvas, 0, {0, 0, 400, 16});
    // ColorToRGB comes first, since a colour may be a system colour index, which has no channels
    // to blend.
    const TColor selBk = ColorToRGB(memo->ViewState().FSelBkColor),
                 bk = ColorToRGB(memo->ViewState().FBkColor);
    auto hex = [](TColor c) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "$%06X", static_cast<unsigned>(c));
        return std::string(buf);
    };
    // The pen takes the blend at 60 and the brush the one at 50, both between the selection's
    // background and the editor's. The text must match the surface's log char for char, hence the
    // $ and the six digits.
    const std::string style =
        " 5,5 pen=" + hex(BlendColors(selBk, bk, 60)) + " brush=" + hex(BlendColors(selBk, bk, 50));
    const auto boxes = canvas.LogOf("RoundRect");
    EXPECT_EQ(2u, boxes.size()) << "the selected stop is not boxed";
    for (const std::string& box : boxes)
        EXPECT_NE(std::string::npos, box.find(style)) << box;

    memo->SetSelection2(0, 0, 0, 1, false, false);
    zelvo::RecordingSurface none;
    memo->PaintClipRow(none, 0, {0, 0, 400, 16});
    EXPECT_TRUE(none.LogOf("RoundRect").empty()) << "a selection over two rows: no boxes";
}

} // namespace
