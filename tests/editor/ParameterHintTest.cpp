// The parameter hint: the call around the caret, the signatures of the hint list that belong to
// it, the first one cut at the current parameter, the window's size, place and colours, the
// editor's keys and clicks that show, move and hide it; and the guess of a variable's type from
// its assignment above, which finds the signatures and members of a variable's type.
#include "MarkedMemo.h"

#include "editor/ParameterHint.h"
#include "platform/Utf8.h"
#include "syntax/QXMemoStyles.h"
#include "view/QXHintWindow.h"
#include "view/QXMemoColors.h"

#include "CSyntax.h"
#include "FoldScanMemo.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Comparing in UTF-8 lets a failed expectation print the text itself instead of a row of UTF-16
// code units.
std::string U8(std::u16string_view s)
{
    return zelvo::Utf16ToUtf8(s);
}

// The hint characters of a set built in code: "(" and ")" around, "," between arguments, ";"
// between the parameters of a hint text.
const THintParameter& Chars()
{
    // Built on the first call and then shared by the tests of the text functions, so it has to
    // stay const: a case that changed a separator would change the cases after it.
    static const THintParameter chars;
    return chars;
}

// --- the text work -------------------------------------------------------------------------------

TEST(ParameterHintText, TheCallAroundTheCaret)
{
    // Caret and pos count from zero, the caret standing before the character of that index. In
    // "foo(a, b" the bracket is at 3 and caret 8 is behind the last character. The count is the
    // number of commas between bracket and caret, which is also the zero-based index of the
    // current argument.
    struct Case {
        const char* name;
        std::u16string line;
        int caret;
        int pos;
        std::u16string callName;
        int count;
    };
    // Blanks between bracket and caret are tolerated up to four: "foo(" with four gives 3, with
    // five -1. A caret past the end works like one at the end, so "f(a" with caret 10 still finds
    // the bracket at 1.
    const std::vector<Case> cases = {
        {"the second argument", u"foo(a, b", 8, 3, u"foo", 1},
        {"right after the bracket", u"x = foo(", 8, 7, u"foo", 0},
        {"a member call", u"var t = s.substring(1, ", 23, 19, u"s.substring", 1},
        {"the caret inside the line", u"foo(a, b) + 1", 6, 3, u"foo", 1},
        {"a closed call before the caret", u"foo(bar())", 10, -1, u"", 0},
        {"five blanks before the caret", u"foo(     ", 9, -1, u"", 0},
        {"four blanks are no end", u"foo(    ", 8, 3, u"foo", 0},
        {"no call at all", u"a, b", 4, 0, u"", 1},
        {"an operator ends the name", u"x=a+foo(", 8, 7, u"foo", 0},
        {"a blank before the bracket", u"if (x", 5, 3, u"", 0},
        {"a caret past the row's end", u"f(a", 10, 1, u"f", 0},
    };
    for (const Case& c : cases) {
        const zelvo::CallStart call = zelvo::FindCallStart(c.line, c.caret, Chars());
        EXPECT_EQ(call.Pos, c.pos) << c.name;
        // Only -1 means that the search gave up, and then name and count are not compared.
        // Position 0 with an empty name is a different answer: "a, b" has no bracket, yet its one
        // comma is counted.
        if (c.pos >= 0) {
            EXPECT_EQ(U8(call.Name), U8(c.callName)) << c.name;
            EXPECT_EQ(call.Count, c.count) << c.name;
        }
    }
}

TEST(ParameterHintText, OptionalPartsGoWithTheirContents)
{
    std::vector<int> origin;
    // The outer pair keeps its brackets and loses what is between them, the nested pair included.
    // The origin list gives for each remaining character its index in the source: the "[" comes
    // from 4, its "]" from 14 and the ")" from 15, so a position in the short text can be led back
    // to the long one.
    EXPECT_EQ(U8(zelvo::StripPairContents(u"f(a [, b [, c]])", u'[', u']', &origin)), "f(a [])");
    EXPECT_EQ(origin, (std::vector<int>{0, 1, 2, 3, 4, 14, 15}));
    EXPECT_EQ(U8(zelvo::StripPairContents(u"a]b", u'[', u']')), "a]b") << "an unopened bracket stays";
}

TEST(ParameterHintText, TheSignatureCutAtTheCurrentParameter)
{
    // The index k is the zero-based current parameter. Active tells which part is bold, 1 to 3,
    // and is 4 when k lies past the last parameter and nothing is bold.
    struct Case {
        std::u16string line;
        int k;
        std::u16string part1, part2, part3;
        int active;
    };
    // A separator stays with the parameter it ends, and the blank after it opens the next one: "x,
    // y, z" at 1 gives "x,", " y," and " z". The three parts joined give the line back. A trailing
    // comma opens no new parameter, so "x," at 1 puts the whole line into part1 with Active 1.
    const std::vector<Case> cases = {
        {u"x, y, z", 0, u"", u"x,", u" y, z", 2},
        {u"x, y, z", 1, u"x,", u" y,", u" z", 2},
        {u"x, y, z", 2, u"x, y,", u" z", u"", 2},
        {u"x, y, z", 3, u"x, y, z", u"", u"", 4},
        {u"x,", 1, u"x,", u"", u"", 1},
        {u"a; b", 1, u"a;", u" b", u"", 2},
        {u"", 0, u"", u"", u"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.line) + " at " + std::to_string(c.k));
        const zelvo::SignatureParts parts = zelvo::CutSignature(c.line, c.k, Chars());
        EXPECT_EQ(U8(parts.part1), U8(c.part1));
        EXPECT_EQ(U8(parts.part2), U8(c.part2));
        EXPECT_EQ(U8(parts.part3), U8(c.part3));
        EXPECT_EQ(parts.Active, c.active);
    }
}

TEST(ParameterHintText, TheSignatureOfAHintEntry)
{
    // The key is the called name with its opening bracket. It matches without regard to case and
    // may follow a return type and a blank, but not a letter or a dot: "int foo(x)" belongs to
    // "foo(", while "xfoo(a)" and "a.foo(a)" do not. Text from U+00A6 on is a description and is
    // left out of the parameters.
    struct Case {
        std::u16string value, key;
        bool found;
        std::u16string parameters;
    };
    const std::vector<Case> cases = {
        {u"foo(x, y, z)", u"foo(", true, u"x, y, z"},
        {u"int foo(x)", u"foo(", true, u"x"},
        {u"Foo(x)", u"foo(", true, u"x"},
        {u"parseInt(string, radix)\u00A6Parses a (string).", u"parseInt(", true, u"string, radix"},
        {u"f()", u"f(", true, u""},
        {u"bar(x)", u"foo(", false, u""},
        {u"xfoo(a)", u"foo(", false, u""},
        {u"a.foo(a)", u"foo(", false, u""},
        {u"string.substring(start, end)\u00A6Part of the text.", u"string.substring(", true, u"start, end"},
    };
    for (const Case& c : cases) {
        std::u16string parameters;
        EXPECT_EQ(zelvo::SignatureFor(c.value, c.key, Chars(), parameters), c.found) << U8(c.value);
        // The result has to be asked before the parameters are used: "f()" is found and has none,
        // so an empty text alone does not mean a miss.
        if (c.found) {
            EXPECT_EQ(U8(parameters), U8(c.parameters)) << U8(c.value);
        }
    }
    EXPECT_EQ(U8(zelvo::PreparedSignature(u"substr(string, start)", u'(')), "string, start");
}

TEST(ParameterHintText, TheLineWithTheMostParametersComesFirst)
{
    // maxIndex is the place of the longest text, counted in the list after ordering, and it need
    // not be the line with the most parameters. From "p", "q, r", "longer line" the second moves
    // to the front, the others keep their order, and the longest is at 2. An empty list gives -1.
    struct Case {
        std::vector<std::u16string> lines, ordered;
        int maxIndex;
    };
    const std::vector<Case> cases = {
        {{u"a", u"a, b, c"}, {u"a, b, c", u"a"}, 0},
        {{u"a, b", u"a, longest", u"x"}, {u"a, b", u"a, longest", u"x"}, 1},
        {{u"averyverylongone", u"a, b"}, {u"a, b", u"averyverylongone"}, 1},
        {{u"p", u"q, r", u"longer line"}, {u"q, r", u"p", u"longer line"}, 2},
        {{}, {}, -1},
    };
    // The case is taken by copy because OrderSignatures rearranges the lines in place; the next
    // check but one reads the result from that same vector.
    for (Case c : cases) {
        EXPECT_EQ(zelvo::OrderSignatures(c.lines), c.maxIndex);
        EXPECT_EQ(c.lines, c.ordered);
    }
}

// --- the editor's hint -----------------------------------------------------------------------------

class ParameterHintTest : public MarkedMemo {
protected:
    // The order matters: Signatures writes through the set pointer, which is valid only after
    // AdoptStyles has returned it. The font comes last, and the cell sizes the tests calculate
    // with are read after it.
    ParameterHintTest()
    {
        auto owned = std::make_unique<TQXCustomMemoStyles>();
        zelvo::test::SetCBracketRules(*owned);
        owned->FSyntaxName = u"JavaScript";
        owned->FTextColor = RGBColor(10, 20, 30);
        owned->FTextColorBK = RGBColor(250, 250, 240);
        owned->FSelBkColor = RGBColor(0, 0, 200);
        // The memo takes over the styles, and the fixture keeps a plain pointer so that a test can
        // change names, colours and signatures later. It must not be used once the memo is gone.
        set = memo->AdoptStyles(std::move(owned));
        memo->SetSyntaxStyles(set);
        Signatures({u"1=foo(x, y, z)\u00A6Three of them.", u"1=f(x, y)"});
        memo->Options().FEnableParamHint = true;
        memo->Options().FShowParamHintBelow = true;
        memo->Options().FProcessShortcuts = true;
        host.SetBoundsRect({0, 0, 640, 480});
        memo->FontChanged();
    }
    void Signatures(const std::vector<std::u16string>& lines)
    {
        // The list is emptied first, so a test that brings its own signatures does not also see
        // the ones from the constructor.
        TElWideStringList& list = set->FHintParameter.Parameters();
        list.Clear();
        for (const std::u16string& line : lines)
            list.Add(line);
    }
    const TQXHintWindow& Hint() const { return memo->HintWindow(); }
    bool Shown() const { return host.HintWindowVisible(); }
    // The parts as one picture: the bold part in brackets.
    std::string Parts() const
    {
        const TQXHintWindow& h = Hint();
        // Values 1 to 3 name the bold part. Anything else, such as the 4 for a caret past the last
        // parameter, gives the plain text without brackets.
        switch (h.Active) {
        case 1:
            return "[" + U8(h.part1) + "]" + U8(h.part2 + h.part3);
        case 2:
            return U8(h.part1) + "[" + U8(h.part2) + "]" + U8(h.part3);
        case 3:
            return U8(h.part1 + h.part2) + "[" + U8(h.part3) + "]";
        default:
            return U8(h.part1 + h.part2 + h.part3);
        }
    }
    // Sends characters through KeyPress alone, while Key sends KeyDown and KeyUp without a
    // character. A test of a key that is both, such as a blank typed with Ctrl and Shift, has to
    // pick the right one.
    void Type(std::u16string_view s)
    {
        for (char16_t c : s) {
            char16_t key = c;
            memo->KeyPress(key);
        }
    }
    void Key(std::uint16_t key, TShiftState shift = 0)
    {
        // Two variables, so that a handler that changes the key code it was given cannot change
        // what KeyUp receives.
        std::uint16_t down = key, up = key;
        memo->KeyDown(down, shift);
        memo->KeyUp(up, shift);
    }
    TQXCustomMemoStyles* set = nullptr;
};

TEST_F(ParameterHintTest, TheBoldParameterFollowsTheCaretsArgument)
{
    // In a picture "|" is the caret, and plain square brackets would mark a selection, so brackets
    // that belong to the text are written with a backslash. Parts and active are compared only for
    // cases that show the hint.
    struct Case {
        const char* name;
        std::u16string picture;
        bool shown;
        std::string parts;
        int active;
    };
    const std::vector<Case> cases = {
        {"the first argument", u"foo(|", true, "[x,] y, z", 2},
        {"the second argument", u"foo(a, b|", true, "x,[ y,] z", 2},
        {"the last argument", u"foo(a, b, |", true, "x, y,[ z]", 2},
        {"past the last parameter", u"foo(a, b, c, d|", true, "x, y, z", 4},
        {"a closed call", u"foo(bar())|", false, "", 0},
        {"five blanks", u"foo(     |", false, "", 0},
        {"an unknown function", u"bar(a|", false, "", 0},
        {"a comma in brackets does not count", u"f(a\\[1, 2\\], |", true, "x,[ y]", 2},
        {"the caret left of a later call", u"foo(a, |b) + bar(c)", true, "x,[ y,] z", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hint of the case before would otherwise still be open, and a case that expects none
        // could not tell a hint left over from one wrongly shown.
        memo->HideHint();
        Load(c.picture);
        memo->UpdateParameterHint();
        EXPECT_EQ(Shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(Parts(), c.parts);
            EXPECT_EQ(Hint().Active, c.active);
        } else {
            // A left position of -1 is how the state records that no hint is up, so hiding has to
            // reset it as well as close the window.
            EXPECT_EQ(memo->HintState().FHintLeft, -1);
        }
    }
}

TEST_F(ParameterHintTest, AReturnTypeBeforeTheNameIsPassedOver)
{
    // Both entries contain "foo(", but in the second a letter stands right before it. The list
    // must therefore hold one signature, "x", and not two.
    Signatures({u"1=int foo(x)", u"1=xfoo(a, b)"});
    Load(u"foo(|");
    memo->UpdateParameterHint();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Hint().list, std::vector<std::u16string>{u"x"});
    EXPECT_EQ(Parts(), "[x]");
}

TEST_F(ParameterHintTest, OverloadsWithTheLongestFirst)
{
    Signatures({u"1=f(a)", u"1=f(a, b, c)"});
    Load(u"f(|");
    memo->UpdateParameterHint();
    ASSERT_TRUE(Shown());
    // The entry with three parameters moves ahead of the one listed before it, and as it is also
    // the longest text, maxIndex points to the front.
    EXPECT_EQ(Hint().list, (std::vector<std::u16string>{u"a, b, c", u"a"}));
    EXPECT_EQ(Hint().maxIndex, 0);
}

TEST_F(ParameterHintTest, PreparedSignaturesComeFirstAndAFailedUpdateForgetsThem)
{
    Load(u"|");
    // In a prepared text U+00A6 separates whole signatures, unlike in an entry of the hint list,
    // where it starts the description. Both signatures are shown, although their function names
    // differ.
    memo->InsertAutoClassMember(u"foo(x, y)\u00A6bar(z)");
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Hint().list, (std::vector<std::u16string>{u"x, y", u"z"}));
    EXPECT_FALSE(memo->HintString().empty());
    // Out of the call: the hint goes and the prepared signatures with it.
    memo->SetTextCursor(memo->CaretState().FCurX + 1, 0, true);
    memo->UpdateParameterHint();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(memo->HintString().empty());
}

TEST_F(ParameterHintTest, APreparedSignatureIsNotShownForTheNextCallAfterEsc)
{
    Load(u"|");
    memo->InsertAutoClassMember(u"substr(string, start)");
    ASSERT_TRUE(Shown());
    // Closing by Esc has to drop the prepared signature too. If it stayed, it would come first for
    // the next call and "foo(" would show "string, start".
    Key(VK_ESCAPE);
    EXPECT_FALSE(Shown());
    Load(u"foo(|");
    memo->UpdateParameterHint();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Parts(), "[x,] y, z") << "the hint list's signature, not the one prepared before";
}

TEST_F(ParameterHintTest, NoHintInAPageNorWhenSwitchedOff)
{
    Load(u"foo(|");
    memo->Options().FEnableParamHint = false;
    memo->UpdateParameterHint();
    EXPECT_FALSE(Shown());
    memo->Options().FEnableParamHint = true;
    set->FSyntaxName = u"HTML";
    memo->UpdateParameterHint();
    EXPECT_FALSE(Shown()) << "a page's text";
    set->FSyntaxName = u"JavaScript";
    // The same text and list now show the hint, which proves that the two refusals before came
    // from the option and the syntax name and not from a signature that was not found.
    memo->UpdateParameterHint();
    EXPECT_TRUE(Shown());
}

TEST_F(ParameterHintTest, AMemberCallOnATypedVariableFindsTheTypesSignature)
{
    Signatures({u"1=string.substring(start, end)\u00A6A part of the text."});
    // The row with n is passed over on the way up and s is found to be a string, so the call is
    // looked up as "string.substring(". One comma before the caret makes the second parameter
    // bold.
    Load(u"var s = \"abc\";\nvar n = 2;\nvar t = s.substring(1, |");
    memo->UpdateParameterHint();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Parts(), "start,[ end]");
}

TEST_F(ParameterHintTest, SizePlaceAndColours)
{
    // Without the ruler the rows start at the top of the window, so the top of row n is simply n
    // times the cell height.
    memo->SetShowRuler(false);
    Load(u"\n\n    foo(a, |b)");
    memo->UpdateParameterHint();
    ASSERT_TRUE(Shown());
    const int cellW = memo->CellWidth(), cellH = memo->ViewState().FCellSize.H;
    // One line; "x, " regular and " y," bold: the longest line "x, y, z" is wider.
    const TRect& bounds = host.HintWindowBounds();
    // The height depends on the number of signatures, here one, and the width on the characters of
    // the longest, here seven in "x, y, z". The fixed amounts are added once per line or once per
    // window.
    EXPECT_EQ(bounds.Height(), 1 * (cellH + 4) + 1);
    EXPECT_EQ(bounds.Width(), 7 * cellW + 10);
    // The bracket is at column 7, after four blanks and the name. The caret is further right, so a
    // window placed by the caret would fail here.
    EXPECT_EQ(bounds.Left, memo->EditorRect(true, 2).Left + 7 * cellW) << "under the call's bracket";
    EXPECT_EQ(bounds.Top, 3 * cellH) << "under the caret row";

    memo->Options().FShowParamHintBelow = false;
    memo->SetShowRuler(true);
    memo->UpdateParameterHint();
    // The caret is in row 2, whose top is two cells down and lower by the ruler's height now that
    // it is on. The window's height is taken off that to put it above the row; the height itself
    // is the same as before, as there is still one signature.
    EXPECT_EQ(host.HintWindowBounds().Top, 2 * cellH - bounds.Height() + memo->RulerHeight() + 1)
        << "above the caret row, under the ruler";

    // The colours come from the text's when the hint's own are unset.
    const TQXHintWindow& h = Hint();
    EXPECT_EQ(h.FColorHeaderBk, BlendColors(set->FSelBkColor, set->FTextColorBK, 30));
    EXPECT_EQ(h.FColorHeaderText, BlendColors(set->FTextColor, set->FSelBkColor, 50));
    EXPECT_EQ(h.FColorBodyBk, set->FTextColorBK);
    EXPECT_EQ(h.FColorBodyText, set->FTextColor);
    // One colour of the header and one of the body are set. At the next update a colour of the
    // hint's own wins over the one worked out from the text's.
    set->FHint1ColorBk = RGBColor(1, 2, 3);
    set->FHint2Color = RGBColor(4, 5, 6);
    memo->UpdateParameterHint();
    EXPECT_EQ(h.FColorHeaderBk, RGBColor(1, 2, 3));
    EXPECT_EQ(h.FColorBodyText, RGBColor(4, 5, 6));
}

TEST_F(ParameterHintTest, EveryOverloadAddsALineAndTheLongestSetsTheWidth)
{
    Signatures({u"1=g(a)", u"1=g(first, second)"});
    // The first picture has its second argument current, so part of "first, second" is bold; the
    // second is past the end of both overloads and nothing is. The 13 characters must give the
    // same width either way.
    for (const std::u16string picture : {u"g(1, |", u"g(1, 2, 3|"}) {
        Load(picture);
        memo->UpdateParameterHint();
        ASSERT_TRUE(Shown());
        // "first, second" whether a part of it is bold or none is.
        EXPECT_EQ(host.HintWindowBounds().Width(), 13 * memo->CellWidth() + 10) << U8(picture);
        EXPECT_EQ(host.HintWindowBounds().Height(), 2 * (memo->ViewState().FCellSize.H + 4) + 1);
    }
}

TEST_F(ParameterHintTest, TypingShowsMovesAndClosesTheHint)
{
    Load(u"|");
    // From here on UpdateParameterHint is not called: the editor has to notice the bracket, the
    // commas and the closing bracket from the typed characters alone.
    Type(u"foo(");
    ASSERT_TRUE(Shown()) << "the opening bracket shows it";
    EXPECT_EQ(Parts(), "[x,] y, z");
    Type(u"a,");
    EXPECT_EQ(Parts(), "x,[ y,] z") << "the comma moves the bold parameter";
    Type(u" b, c");
    EXPECT_EQ(Parts(), "x, y,[ z]");
    Type(u")");
    EXPECT_FALSE(Shown()) << "the closing bracket ends the call";
    EXPECT_EQ(memo->HintState().FHintLeft, -1);
}

TEST_F(ParameterHintTest, KeysAndClicksThatShowAndHideTheHint)
{
    Load(u"foo(a, |b)\nnext");
    Key(VK_SPACE, ssCtrl | ssShift);
    ASSERT_TRUE(Shown()) << "Ctrl+Shift+Space";
    // The caret goes from column 7 to 6, which is still behind the comma at 5. The two moves after
    // it lead to column 4, in front of the comma, where the first parameter becomes the current
    // one.
    Key(VK_LEFT);
    EXPECT_TRUE(Shown()) << "a caret move in the call keeps it";
    EXPECT_EQ(Parts(), "x,[ y,] z");
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(Parts(), "[x,] y, z") << "it follows the caret into the first argument";
    Key(VK_ESCAPE);
    EXPECT_FALSE(Shown()) << "Esc";

    Key(VK_SPACE, ssCtrl | ssShift);
    ASSERT_TRUE(Shown());
    Key(VK_DOWN);
    EXPECT_FALSE(Shown()) << "another caret row";

    // Loaded again because the Down key has left the call's row.
    Load(u"foo(a, |b)\nnext");
    Key(VK_SPACE, ssCtrl | ssShift);
    ASSERT_TRUE(Shown());
    memo->MouseDown(mbLeft, 0, memo->EditorRect(true, 0).Left + 2, 2);
    memo->MouseUp(mbLeft, 0, memo->EditorRect(true, 0).Left + 2, 2);
    EXPECT_FALSE(Shown()) << "a click";
    EXPECT_FALSE(memo->HintState().FAllowAutoHint);
    EXPECT_EQ(memo->HintState().FHintLeft, -1);

    // FEnableParamHint is still on from the constructor, so it is this setting alone that keeps
    // the shortcut from opening the hint.
    memo->SetAutoHintParameters(hpNone);
    Load(u"foo(a, |b)");
    Key(VK_SPACE, ssCtrl | ssShift);
    EXPECT_FALSE(Shown()) << "hints switched off";
}

TEST_F(ParameterHintTest, TheHintWindowPaintsOnItsOwnSurface)
{
    // The caret in the second argument leaves three parts with text in them, so the painter writes
    // three pieces and the middle one is the bold " y,".
    Load(u"foo(a, |");
    memo->UpdateParameterHint();
    ASSERT_TRUE(Shown());
    zelvo::RecordingSurface canvas(200, 40);
    memo->HintWindowPaint(canvas);
    const std::vector<std::string> texts = canvas.LogOf("TextOut");
    // An assertion and not an expectation, because the next check reads the second entry and must
    // not run on a shorter list.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[1].find("\" y,\""), std::string::npos) << texts[1];
}

// --- the type of a variable ----------------------------------------------------------------------

class TypeGuessTest : public ::testing::Test {
protected:
    TypeGuessTest() : memo(std::make_unique<zelvo::test::FoldScanMemo>(host))
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo->FontChanged();
        zelvo::test::SetCLexicalRules(set);
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
    }
    // Members are destroyed in reverse order, so the set, declared last, would go before the memo
    // that holds pointers to it. Resetting the memo here ends it while the set still exists.
    ~TypeGuessTest() override { memo.reset(); }
    // Blocks in braces fold as methods, headed by the row above their brace.
    void MethodFolds()
    {
        // Has to be called before Rows: the folds are found while the rows are scanned, so a
        // pattern added later would not mark rows already loaded.
        auto node = std::make_unique<TNodes>();
        node->wStart = u"{";
        node->wEnd = u"}";
        node->list_Item = ceMethod;
        node->level = nltRegion;
        set.FNodes.push_back(std::move(node));
    }
    // The rows, scanned for their folds; the caret on the last row.
    void Rows(const std::vector<std::u16string>& rows)
    {
        memo->LoadScanned(rows);
        memo->SetTextCursor(0, memo->Lines()->Count() - 1, true);
    }
    zelvo::HeadlessControlHost host;
    std::unique_ptr<zelvo::test::FoldScanMemo> memo;
    TQXCustomMemoStyles set;
};

TEST_F(TypeGuessTest, TheAssignmentAboveGivesTheType)
{
    // An empty prefix stands for a failed guess: the call must then return false and leave the
    // prefix empty. A found type comes with a dot at its end, ready to be put before a member's
    // name.
    struct Case {
        const char* syntax;
        std::vector<std::u16string> above; // the rows above the caret row
        std::u16string expression;
        std::u16string prefix;
    };
    // The nearest assignment above wins: after s = "a" and then s = 1 the answer is a number.
    // Names are compared whole, so ss does not answer for s, and in JScript here without regard to
    // case. A Python brace left open at the row's end is decided by the row below it, while "{}"
    // could be either kind and gives no type.
    const std::vector<Case> cases = {
        {"JavaScript", {u"var s = \"a\";"}, u"s.len", u"string."},
        {"JavaScript", {u"var s = 'a';"}, u"s.len", u"string."},
        {"JavaScript", {u"var a = [1];"}, u"a.push(", u"array."},
        {"JavaScript", {u"var d = new Date();"}, u"d.", u"date."},
        {"JavaScript", {u"var n = x * 2;"}, u"n.", u"number."},
        {"JavaScript", {u"var t = x.toString();"}, u"t.", u"string."},
        {"JavaScript", {u"var m = Math.PI;"}, u"m.", u"number."},
        {"JScript", {u"var s = \"a\";"}, u"S.len", u"string."},
        {"JavaScript", {u"var s = \"a\";", u"var x = 1;"}, u"s.", u"string."},
        {"JavaScript", {u"var s = \"a\";", u"s = 1;"}, u"s.", u"number."},
        {"JavaScript", {u"var ss = \"a\";"}, u"s.", u""},
        {"JavaScript", {u"var s;"}, u"s.", u""},
        {"JavaScript", {u"var s = x;"}, u"s.", u""},
        {"python", {u"f = open(\"x\")"}, u"f.", u"file."},
        {"Python", {u"l = [1]"}, u"l.", u"list."},
        {"Python", {u"d = {1: 2}"}, u"d.", u"dictionary."},
        {"Python", {u"d = {\"a\": 2}"}, u"d.", u"dictionary."},
        {"Python", {u"d = {", u"    'a': 1,"}, u"d.", u"dictionary."},
        {"Python", {u"t = {1, 2}"}, u"t.", u"set."},
        {"Python", {u"e = {}"}, u"e.", u""},
        {"Python", {u"n = 3"}, u"n.", u"number."},
        {"Python", {u"s = 'x'"}, u"s.", u"string."},
        {"C", {u"int s = 1;"}, u"s.", u""},
        {"JavaScript", {u"var s = \"a\";"}, u".x", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.syntax) + ": " + U8(c.above.back()) + " / " + U8(c.expression));
        std::vector<std::u16string> rows = c.above;
        // The empty row becomes the caret row, and passing -1 as the row makes the guess start
        // from the caret.
        rows.push_back(u"");
        Rows(rows);
        // Filled beforehand, so that a failed guess which left the old value in place would be
        // noticed.
        std::u16string prefix = u"stale";
        // Widens the name character by character, which is right only for the ASCII names used in
        // the table.
        const std::u16string syntax(c.syntax, c.syntax + std::char_traits<char>::length(c.syntax));
        EXPECT_EQ(memo->GuessVariableType(c.expression, prefix, -1, syntax), !c.prefix.empty());
        EXPECT_EQ(U8(prefix), U8(c.prefix));
    }
}

TEST_F(TypeGuessTest, TheSearchEndsAfter21RowsAndAtTheMethodsHead)
{
    std::vector<std::u16string> rows = {u"var s = \"a\";"};
    for (int i = 0; i < 20; ++i)
        rows.push_back(u"x();");
    // The assignment is in row 0 and this row is 21, the furthest distance still searched. The row
    // inserted below the assignment later makes it 22, and the same guess fails.
    rows.push_back(u"s.");
    Rows(rows);
    std::u16string prefix;
    EXPECT_TRUE(memo->GuessVariableType(u"s.", prefix, -1, u"JavaScript")) << "21 rows up";
    rows.insert(rows.begin() + 1, u"x();");
    Rows(rows);
    EXPECT_FALSE(memo->GuessVariableType(u"s.", prefix, -1, u"JavaScript")) << "22 rows up";

    // A head of a method fold: the search stops there.
    MethodFolds();
    // The row is passed as 3 from here on, because Rows leaves the caret on the closing brace. The
    // assignment is only three rows up, well within reach, so distance cannot be what stops the
    // search.
    Rows({u"var s = \"a\";", u"void f()", u"{", u"  s.", u"}"});
    // Makes sure that the scan has marked the head as a method; without that mark the next check
    // would not be testing the stop at the head.
    ASSERT_EQ(memo->Lines()->ReadLineAttribute(1).ceListItem, ceMethod);
    EXPECT_FALSE(memo->GuessVariableType(u"s.", prefix, 3, u"JavaScript")) << "above the method's head";
    Rows({u"void f()", u"{", u"  var s = \"a\";", u"  s.", u"}"});
    EXPECT_TRUE(memo->GuessVariableType(u"s.", prefix, 3, u"JavaScript")) << "inside the method";
    // The functions for one language take the bare name and return the bare type; the dot in the
    // other results is added by GuessVariableType.
    EXPECT_EQ(memo->GuessJavaScriptType(u"s", 3), u"string");
    EXPECT_EQ(memo->GuessPythonType(u"s", 3), u"string");
}

} // namespace
