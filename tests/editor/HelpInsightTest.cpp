// The help beside the completion list and the code hint under the pointer, laid out on the
// recording surface (every character one 8-pixel cell, text 16 pixels high): what the lines
// say for [Hints] entries, document words, Emmet items, style sheets and pages; how they are
// wrapped and split, coloured and placed; the image preview of a file name under the
// pointer; the abbreviation balloon and the parameter-hint command.
#include "editor/QXMemo.h"

#include "editor/EditorMessages.h"
#include "platform/RecordingSurface.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "syntax/ReferenceData.h"
#include "view/ImageHint.h"
#include "view/QXHintWindow.h"
#include "view/QXMemoColors.h"

#include "MarkedMemo.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every UTF-16 unit from 0x80 up becomes one '?', so the length in units stays and expected lines
// can be plain narrow strings. Two texts that differ only in such characters compare equal here.
std::string Plain(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

using zelvo::test::Wide;

std::vector<std::string> Plain(const std::vector<std::u16string>& lines)
{
    std::vector<std::string> out;
    for (const std::u16string& line : lines)
        out.push_back(Plain(line));
    return out;
}

// Each test starts from a JavaScript syntax with two hint entries in an editor of 640 by 480, and
// most expected positions follow from those two numbers. Load takes text in which | marks the
// caret and [ ] a selection, and the marks do not stay in the document.
class HelpInsightTest : public MarkedMemo {
protected:
    HelpInsightTest()
    {
        // Called before and after each test, so that reference data read in one, such as the
        // css.json of a temporary folder, is not carried into the next.
        zelvo::ForgetReferenceDocuments();
        auto owned = std::make_unique<TQXCustomMemoStyles>();
        owned->FSyntaxName = u"JavaScript";
        owned->FTextColor = RGBColor(10, 20, 30);
        owned->FTextColorBK = RGBColor(250, 250, 240);
        // The editor takes over the styles, and set only points at them. It holds good until
        // LoadSyntax replaces the styles.
        set = memo->AdoptStyles(std::move(owned));
        memo->SetSyntaxStyles(set);
        // An entry is a kind number, =, the signature, a broken bar and the description. Kind 1
        // puts the description at the head and the signature below; kind 3, used further down,
        // heads with the signature and treats the description as running text.
        Hints({u"1=substr(string, start)\u00A6Returns part of a string",
               u"1=parseInt(string, radix)\u00A6Parses."});
        memo->Options().FEnableCodeHint = true;
        memo->Options().FEnableImageHint = true;
        host.SetBoundsRect({0, 0, 640, 480});
        memo->SetShowRuler(false);
        memo->FontChanged();
    }
    ~HelpInsightTest() override { zelvo::ForgetReferenceDocuments(); }

    // Replaces the whole list, so Hints({}) leaves the syntax with no entries. It writes through
    // set, which must point at the styles in use.
    void Hints(const std::vector<std::u16string>& lines)
    {
        TElWideStringList& list = set->FHintParameter.Parameters();
        list.Clear();
        for (const std::u16string& line : lines)
            list.Add(line);
    }
    // The shipped definition Name (or one in Folder) as the editor's syntax.
    void LoadSyntax(const std::string& Name,
                    const std::filesystem::path& Folder = std::filesystem::path(ZELVO_PROGRAM_DATA) /
                                                          "Syntax")
    {
        memo->FreeSyntaxStyles();
        TQXSyntax loader;
        loader.LoadStyleFromFile(memo.get(), Wide((Folder / (Name + ".syx")).string()), Wide(Name), 1, u"");
        // Fetched again because the old pointer refers to the styles given up above; the helpers
        // and colour checks read through it.
        set = memo->SyntaxStyles();
    }
    int W() const { return memo->CellWidth(); }
    int H() const { return memo->ViewState().FCellSize.H; }
    // The pointer rests on column col of row, and the code hint is asked for.
    void Rest(int col, int row)
    {
        // Aims at the middle of the cell, so rounding at a cell's edge cannot pick its neighbour:
        // with cells 8 wide, column 10 gives Left + 80 + 4.
        const int x = memo->EditorRect(true, row).Left + col * W() + W() / 2;
        const int y = memo->EditorRect(true, -1).Top + row * H() + H() / 2;
        // The detour through the corner makes the second move a change of position even when a
        // test rests on the same cell twice.
        memo->MouseMove(0, 0, 0);
        memo->MouseMove(0, x, y);
        // An empty item name asks about the code under the pointer; the tests of the completion
        // help pass the item's name instead.
        memo->ShowHelpInsightHint(u"", false, false);
    }
    const TQXHintWindow& Hint() const { return memo->HintWindow(); }
    std::vector<std::string> Lines() const { return Plain(Hint().list); }
    bool Shown() const { return host.HintWindowVisible(); }
    TQXCustomMemoStyles* set = nullptr;
};

// --- what an item's help says, and its size -------------------------------------------------------

TEST_F(HelpInsightTest, AHintEntrysDescriptionHeadsItsSignatureOneParameterALine)
{
    Load(u"|");
    memo->ShowHelpInsightHint(u"substr", false, false);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Returns part of a string", "substr(", "  string,", "  start)"}));
    EXPECT_EQ(Hint().FHeaderNr, 1);
    EXPECT_EQ(Hint().Active, 10);
    // A signature is not running text, and the two differ in width: this hint takes half of the
    // editor, 320 pixels, while running text takes a third, 213.
    EXPECT_FALSE(Hint().FTextHint);
    // Two lines to start with, and h + 4 more for each of the two splits.
    const int h = 16;
    // 2 * 20 + 1 + 2 * 20 = 81 pixels. The two splits are the breaks after the opening parenthesis
    // and after the comma, which turn the signature into three lines.
    EXPECT_EQ(host.HintWindowBounds().Height(), 2 * (h + 4) + 1 + 2 * (h + 4));
    EXPECT_EQ(host.HintWindowBounds().Width(), 640 / 2);
    const TAutoForm& list = memo->CompletionForm();
    EXPECT_EQ(host.HintWindowBounds().Left, list.Left() + list.Width()) << "right of the list";
    EXPECT_EQ(host.HintWindowBounds().Top, list.Top());

    // The colours, made from the text's where the hint's own are unset.
    const TColor text = set->FTextColor, back = set->FTextColorBK;
    EXPECT_EQ(Hint().FColorHeaderBk, BlendColors(back, text, 80));
    // Blended against the header's own background, not the editor's, so the header's background
    // has to be settled before its text colour.
    EXPECT_EQ(Hint().FColorHeaderText, BlendColors(text, Hint().FColorHeaderBk, 50));
    EXPECT_EQ(Hint().FColorBodyBk, back);
    EXPECT_EQ(Hint().FColorBodyText, text);
    EXPECT_EQ(Hint().FColorCodeText, BlendColors(text, back, 50));
    EXPECT_EQ(Hint().FColorCodeBk, back);
    set->FHint1ColorBk = RGBColor(1, 2, 3);
    set->FHint3Color = RGBColor(4, 5, 6);
    // The colours are taken from the styles when the hint is shown, so it has to be shown again
    // before the two set above can be seen.
    memo->ShowHelpInsightHint(u"substr", false, false);
    EXPECT_EQ(Hint().FColorHeaderBk, RGBColor(1, 2, 3));
    EXPECT_EQ(Hint().FColorCodeText, RGBColor(4, 5, 6));
}

// The list ends at 400 + 200 = 600, and a hint 320 wide would reach 920 in an editor of 640. It
// goes to the left instead, one pixel clear of the list: 400 - 320 - 1 = 79.
TEST_F(HelpInsightTest, WithTheListShownAHintPastTheRightEdgeGoesLeftOfTheList)
{
    Load(u"|");
    // CompletionForm() gives a const reference, and the test has to place and show the list
    // itself.
    TAutoForm& list = const_cast<TAutoForm&>(memo->CompletionForm());
    list.SetBounds(400, 50, 200, 100);
    list.Show();
    memo->ShowHelpInsightHint(u"substr", false, false);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(host.HintWindowBounds().Left, 400 - 320 - 1);
    EXPECT_EQ(host.HintWindowBounds().Top, 50);
    EXPECT_TRUE(host.CompletionListFocused()) << "the list keeps the keys";
    memo->HideFormAutoCompletion();
    EXPECT_FALSE(Shown()) << "the help goes with the list";
}

TEST_F(HelpInsightTest, ADocumentWordIsNamedOnlyWhereTheSyntaxHasHints)
{
    Load(u"|");
    memo->ShowHelpInsightHint(u"alphabet", false, true);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"alphabet", "Word found in document"}));
    EXPECT_TRUE(Hint().FTextHint);

    // The host may replace the built-in wording. The handler leaves value alone for any other key,
    // so the default text stands there.
    memo->Events().OnMemoReadLanguageValue = [](TObject*, const std::u16string& section,
                                                const std::u16string& key, std::u16string& value) {
        if (section == u"Misc" && key == u"477")
            value = u"Im Dokument gefunden";
    };
    memo->ShowHelpInsightHint(u"alphabet", false, true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"alphabet", "Im Dokument gefunden"}));

    // Hidden first, so that the last check shows whether a new hint appears and not whether the
    // old one went away.
    memo->HideHint();
    Hints({});
    memo->ShowHelpInsightHint(u"alphabet", false, true);
    EXPECT_FALSE(Shown()) << "no hints for the syntax";
}

// The closing key note and the empty line before it are added to what the host returns. The note
// has 27 characters, 216 pixels, while a width of 213 leaves 208 for text, so its last word moves
// to a line of its own.
TEST_F(HelpInsightTest, TheEmmetPreviewOfASelectionExpandsTheAbbreviationOne)
{
    Load(u"[some text|]");
    std::vector<std::u16string> asked;
    memo->Events().OnExpandAbbreviation = [&](TObject*, const std::u16string& abbrev, std::u16string& value,
                                              std::u16string& title, bool bEmmetSnippet, bool&) {
        // Records value as it comes in, before it is overwritten: for a selection the handler
        // receives "1" there, with the snippet flag set, hence p/1/snippet.
        asked.push_back(abbrev + u"/" + value + (bEmmetSnippet ? u"/snippet" : u""));
        title = u"Paragraph";
        value = u"<p>\r\n\tsome text\r\n</p>";
    };
    memo->ShowHelpInsightHint(u"p", true, false);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(asked, std::vector<std::u16string>{u"p/1/snippet"});
    // The last line is wider than a third of the editor: it wraps after its last blank.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Paragraph", "<p>", "\tsome text", "</p>", "",
                                                 "Press Shift+Enter to ", "expand"}));
    EXPECT_TRUE(Hint().FTextHint);
}

// "A long description of what" has exactly 26 characters, but the blank after it would be the
// 27th. The last break that fits is therefore the one after "of", and "what" starts the next line.
TEST_F(HelpInsightTest, RunningTextWrapsAfterItsLastBreakThatFitsAndMovesTheCodeDown)
{
    // The doubled backslash puts the two characters \n into the entry, not a line break; they mark
    // where the code part begins.
    Hints({u"3=foo(a)\u00A6A long description of what foo does, with commas, and more words\\ncode()"});
    Load(u"|");
    memo->ShowHelpInsightHint(u"foo", false, false);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(Hint().FTextHint);
    // An item's running text is a third of the editor wide: 213 pixels, 26 characters
    // fit into width - 5.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"foo(a)", "A long description of ", "what foo does, with ",
                                                 "commas, and more words", "code()"}));
    EXPECT_EQ(Hint().FCodeStart, 4);
    EXPECT_EQ(host.HintWindowBounds().Width(), 640 / 3);
    EXPECT_EQ(host.HintWindowBounds().Height(), 5 * 16 + 7);
}

// --- the code hint --------------------------------------------------------------------------------

TEST_F(HelpInsightTest, ACodeHintStandsAboveItsRowAndFlipsAtTheEdges)
{
    // Forty equal rows more than fill an editor 480 high, so the last visible row has text too.
    // Column 10 lies in parseInt, which starts at column 8.
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"var n = parseInt(s, 10);\n";
    Load(text + u"|");
    const int rows = memo->EditorRect(true, -1).Height() / H();
    struct Case {
        const char* name;
        int row;
        bool below;
    };
    for (const Case c :
         {Case{"the middle row", 10, false}, Case{"the first row", 0, false},
          Case{"the middle row, below", 10, true}, Case{"the last row, below", rows - 1, true}}) {
        SCOPED_TRACE(c.name);
        memo->HideHint();
        memo->Options().FShowCodeHintBelow = c.below;
        Rest(10, c.row);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(Hint().list.front(), u"Parses.");
        const TRect& bounds = host.HintWindowBounds();
        const int top = memo->EditorRect(true, -1).Top;
        // Unflipped, the hint keeps one pixel of distance from the row, on either side.
        int expected = c.below ? top + H() * (c.row + 1) + 1 : top + H() * c.row - bounds.Height() - 1;
        // Flipping adds the hint's height, the row and that pixel: top - height - 1 + height + H +
        // 1 = top + H, so a flipped hint touches the row.
        if (!c.below && expected < 0)
            expected += bounds.Height() + H() + 1;
        if (c.below && expected + bounds.Height() > 480)
            expected -= bounds.Height() + H() + 1;
        EXPECT_EQ(bounds.Top, expected);
        if (c.row == 0) {
            // States the flipped place outright. The computed value alone would also agree if no
            // flip had been needed.
            EXPECT_EQ(bounds.Top, top + H()) << "below the row";
        }
        if (c.row == rows - 1) {
            EXPECT_EQ(bounds.Bottom, top + H() * c.row) << "above the row";
        }
    }
}

TEST_F(HelpInsightTest, ThePointerOnNothingToExplainHidesTheHint)
{
    Load(u"var n = parseInt(s, 10);\n\nunknownCall(1);|");
    Rest(10, 0);
    ASSERT_TRUE(Shown());
    // The hint from the first row is still up here, so this checks that it is taken away and not
    // merely that none appears.
    Rest(3, 2);
    EXPECT_FALSE(Shown()) << "no entry for the word";
    Rest(10, 0);
    memo->Options().FEnableCodeHint = false;
    memo->HideHint();
    Rest(10, 0);
    EXPECT_FALSE(Shown()) << "code hints off";
}

// The colour hint is tried first and the code hint takes over where the pointer is on no colour.
// The colour in the second row makes sure that one elsewhere in the text does not count.
TEST_F(HelpInsightTest, TheHoverWithoutAColourShowsTheCodeHint)
{
    Load(u"var n = parseInt(s, 10);\nvar c = \"#ff0000\";|");
    host.SetFocus();
    const int x = memo->EditorRect(true, 0).Left + 10 * W() + 2, y = memo->EditorRect(true, -1).Top + 2;
    memo->MouseMove(0, x, y);
    // ShowColorHint takes no position, so the host's pointer is put at the same point the editor
    // was told of.
    host.SetCursorClientPos({x, y});
    memo->ShowColorHint();
    EXPECT_FALSE(host.ColorHintVisible());
    EXPECT_TRUE(Shown()) << "the code under the pointer";

    memo->HideHint();
    memo->Options().FEnableCodeHint = false;
    memo->Options().FEnableImageHint = false;
    memo->ShowColorHint();
    EXPECT_FALSE(Shown());
}

TEST_F(HelpInsightTest, TheStyleSheetHintReadsTheReferenceData)
{
    // The definition is copied next to a css.json written here, so the expected text does not
    // depend on the shipped reference data. In the syntax, $(name) is replaced by the property's
    // name.
    const zelvo::test::TempDir folder;
    std::filesystem::copy_file(std::filesystem::path(ZELVO_PROGRAM_DATA) / "Syntax" / "CSS.syx",
                               folder.Path() / "CSS.syx");
    folder.Write("css.json", R"json({"version": 1, "properties": [
        {"name": "color", "description": "Foreground colour.", "syntax": "$(name): <color> | $(name)"}]})json");
    LoadSyntax("CSS", folder.Path());
    Load(u"a { color: red; }|");
    Rest(5, 0);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"color", "Foreground colour.", "", "color: <color> | color"}));
    EXPECT_TRUE(Hint().FTextHint);
    // The pointer rests on column 5, but the hint lines up with column 4, where the word starts.
    EXPECT_EQ(host.HintWindowBounds().Left, memo->EditorRect(true, 0).Left + 4 * W()) << "at the property";
}

TEST_F(HelpInsightTest, ThePageHintOverATagReadsTheTagsDescription)
{
    LoadSyntax("HTML");
    Load(u"<p><a href=\"x.html\">link</a></p>|");
    Rest(4, 0);
    ASSERT_TRUE(Shown());
    ASSERT_GE(Hint().list.size(), 2u);
    EXPECT_EQ(Lines().front(), "<a>");
    // The description is wrapped, and each wrapped line keeps its trailing blank, so joining the
    // lines without a separator gives the running text back.
    std::string description;
    for (std::size_t i = 1; i < Hint().list.size(); ++i)
        description += Lines()[i];
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix; the rest of the shipped description may change.
    EXPECT_EQ(description.rfind("The a element is a hyperlink to another resource", 0), 0u) << description;
    EXPECT_TRUE(Hint().FTextHint);
}

// The substr entry from the constructor is present, yet the command does not fall back on it: with
// no handler set, neither the hint nor the text changes.
TEST_F(HelpInsightTest, TheParameterHintCommandChangesNothingWithoutAHostAnswer)
{
    Load(u"x = substr(a, |b)");
    memo->acnShowParameterHint();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(memo->HintString().empty());
    EXPECT_EQ(memo->Lines()->Get(0), u"x = substr(a, b)");
}

TEST_F(HelpInsightTest, TheAbbreviationBalloonStandsRightOfTheCaret)
{
    Load(u"ab|c");
    memo->ShowAbbreviationHint(u"Title", u"Expansion");
    ASSERT_TRUE(host.BalloonHintVisible());
    EXPECT_EQ(host.BalloonTitle(), u"Title");
    EXPECT_EQ(host.BalloonText(), u"Expansion");
    // The caret stands after two cells and the balloon two more to the right, 32 pixels from the
    // start of the text at 8 a cell.
    EXPECT_EQ(host.BalloonPoint(),
              (TPoint{memo->EditorRect(true, 0).Left + 2 * W() + 2 * W(), memo->EditorRect(true, 0).Top}));
    memo->HideFormAutoCompletion();
    EXPECT_FALSE(host.BalloonHintVisible());
}

// --- the image preview ----------------------------------------------------------------------------

class ImageHintTest : public HelpInsightTest {
protected:
    ImageHintTest()
    {
        std::filesystem::create_directories(dir.Path() / "site" / "pages");
        std::filesystem::create_directories(dir.Path() / "site" / "img");
        dir.Write("site/pages/index.html", "");
        // An empty file is enough: the reader set below reports the picture's size, and only the
        // file's existence is real.
        dir.Write("site/img/logo.png", "");
        memo->SetFilePath(Wide(dir.File("site/pages/index.html")));
        // Stands in for decoding: it notes which file was asked for and the room offered, then
        // answers from the fields below. They are read at each call, so a test can change them
        // between two hints.
        host.SetPreviewReader([this](const std::u16string& name, TSize box, int& w, int& h) {
            read.push_back(name);
            boxes.push_back(box);
            w = width;
            h = height;
            return readable;
        });
    }
    std::vector<std::u16string> read;
    std::vector<TSize> boxes;
    int width = 640, height = 480;
    bool readable = true;
};

TEST_F(ImageHintTest, ARelativePathIsReadFromTheDocumentsFolderAndScaledDown)
{
    Load(u"<img src=\"../img/logo.png\">|");
    Rest(15, 0);
    ASSERT_TRUE(host.ImageHintVisible());
    EXPECT_FALSE(Shown()) << "the preview alone";
    EXPECT_EQ(read, std::vector<std::u16string>{Wide(dir.File("site/img/logo.png"))});
    const TImageHintForm& hint = *memo->ImageHint();
    EXPECT_EQ(hint.lblImageSize, u"640x480");
    const TRect box = hint.ImageRect();
    // 296 by 191 inside a border of one pixel, hence the form's width of 298.
    EXPECT_EQ(box, (TRect{1, 1, 297, 192}));
    EXPECT_EQ(boxes.front(), (TSize{296, 191}));
    // 640 x 480 into 296 x 191: the height decides.
    EXPECT_EQ(hint.PictureRect(), (TRect{22, 1, 22 + 254, 1 + 191}));
    // Above the row, or below it on the first row.
    EXPECT_EQ(host.ImageHintBounds().Top, memo->EditorRect(true, -1).Top + H() + 4);
    EXPECT_EQ(host.ImageHintBounds().Width(), 298);

    // A small picture stays as it is.
    width = height = 16;
    Rest(14, 0);
    // Never enlarged, only centred: (296 - 16) / 2 + 1 = 141, and (191 - 16) / 2 = 87.5, cut to
    // 87, + 1 = 88.
    EXPECT_EQ(memo->ImageHint()->PictureRect(), (TRect{141, 88, 157, 104}));
}

TEST_F(ImageHintTest, AnAbsolutePathIsReadAsItStands)
{
    Load(u"url('" + Wide(dir.File("site/img/logo.png")) + u"')|");
    // The path begins at column 5, after url(' so column 10 lies inside it.
    Rest(10, 0);
    ASSERT_TRUE(host.ImageHintVisible());
    EXPECT_EQ(read, std::vector<std::u16string>{Wide(dir.File("site/img/logo.png"))});
}

TEST_F(ImageHintTest, NothingShowsForAFileThatIsNoPictureOrMissingOrWhenSwitchedOff)
{
    struct Case {
        const char* name;
        std::u16string row;
        bool readable, enabled;
    };
    // Each row has a single reason to show nothing. For the two files that are not there the
    // reader would still say yes, so the preview has to stop before the reader's answer counts.
    // Column 13 lies in the file name in all four rows.
    const std::vector<Case> cases = {
        {"no picture in it", u"<img src=\"../img/logo.png\">", false, true},
        {"a missing file", u"<img src=\"../img/none.png\">", true, true},
        {"a name the document's folder lacks", u"<img src=\"logo.png\">", true, true},
        {"image hints off", u"<img src=\"../img/logo.png\">", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->HideImageHint();
        readable = c.readable;
        memo->Options().FEnableImageHint = c.enabled;
        Load(c.row + u"|");
        Rest(13, 0);
        EXPECT_FALSE(host.ImageHintVisible());
    }
}

TEST_F(ImageHintTest, KeysOnThePreviewGoToTheEditorWhichClosesItOnRelease)
{
    Load(u"<img src=\"../img/logo.png\">|");
    Rest(15, 0);
    ASSERT_TRUE(host.ImageHintVisible());
    std::vector<std::uint16_t> downs, ups;
    memo->Events().OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { downs.push_back(key); };
    memo->Events().OnKeyUp = [&](TObject*, std::uint16_t& key, TShiftState) { ups.push_back(key); };
    // The key goes in at the preview and must come out at the editor's own key events with its
    // code unchanged.
    memo->ImageHintKey(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(downs, std::vector<std::uint16_t>{VK_ESCAPE});
    memo->ImageHintKey(WM_KEYUP, VK_ESCAPE);
    EXPECT_EQ(ups, std::vector<std::uint16_t>{VK_ESCAPE});
    EXPECT_FALSE(host.ImageHintVisible());
}

// The folder may end in a slash or not, and . and .. are worked out by name. A backslash stays
// part of the name. Climbing above the root, as three steps up from /x do, gives an empty path,
// and so does a relative name without a folder.
TEST(ImageHintPath, ResolvedAgainstTheDocumentsFolder)
{
    struct Case {
        const char16_t *path, *folder, *resolved;
    };
    const Case cases[] = {
        {u"../img/logo.png", u"/site/pages/", u"/site/img/logo.png"},
        {u"../img/logo.png", u"/site/pages", u"/site/img/logo.png"},
        {u"./a/./b.png", u"/x", u"/x/a/b.png"},
        {u"a\\b.png", u"/x", u"/x/a\\b.png"},
        {u"../../../b.png", u"/x", u""},
        {u"b.png", u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveImagePath(c.path, c.folder), c.resolved) << Plain(c.path);
}

} // namespace
