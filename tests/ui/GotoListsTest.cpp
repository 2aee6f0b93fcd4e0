// What the go-to dialog lists and takes: the function entries filtered, sorted and drawn
// with their kind's image and the items around them, the bookmarked lines under word wrap,
// and the characters its line box keeps.
#include "ui/GotoLists.h"

#include "editor/MemoCaretState.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "view/FunctionList.h"

#include "EditorProbe.h"
#include "WrappedLineText.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelvo::test::Ascii;

// Checks the go-to dialog's logic without the dialog. The first tests call plain functions for the
// opening mode, images, filter, colours and accepted characters. Those on GotoDocumentTest use a
// headless editor, where rows and document lines part under word wrap, and follow bookmarks from
// collecting them through their caption to moving the caret. The last ones cover the document
// object that reads its lists on demand and the text the filter starts with.
TEST(GotoLists, TheRememberedModeReadsAnyOtherNumberAsFunctions)
{
    EXPECT_EQ(zelvo::GotoModeOf(0), zelvo::GotoMode::Functions);
    EXPECT_EQ(zelvo::GotoModeOf(1), zelvo::GotoMode::Line);
    EXPECT_EQ(zelvo::GotoModeOf(2), zelvo::GotoMode::Bookmark);
    EXPECT_EQ(zelvo::GotoModeOf(7), zelvo::GotoMode::Functions);
    EXPECT_EQ(zelvo::GotoModeOf(-1), zelvo::GotoMode::Functions);
}

TEST(GotoLists, ADocumentWithoutFunctionsOpensOnTheLineBoxInsteadOfTheFunctionList)
{
    using zelvo::GotoMode;
    // The full table of both inputs: the remembered mode gives way in one case only, Functions
    // with no functions to show.
    const struct {
        GotoMode remembered;
        bool hasFunctions;
        GotoMode opening;
    } cases[] = {
        {GotoMode::Functions, true, GotoMode::Functions}, {GotoMode::Functions, false, GotoMode::Line},
        {GotoMode::Line, true, GotoMode::Line},           {GotoMode::Line, false, GotoMode::Line},
        {GotoMode::Bookmark, true, GotoMode::Bookmark},   {GotoMode::Bookmark, false, GotoMode::Bookmark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelvo::GotoOpeningMode(c.remembered, c.hasFunctions), c.opening)
            << static_cast<int>(c.remembered) << " " << c.hasFunctions;
}

TEST(GotoLists, EachKindDrawsItsOwnImage)
{
    // Several kinds share an image: constructors and destructors take the method's 4, property and
    // line share 5, and functions, style tags, regions and no kind at all take 9.
    const struct {
        TCEListItemType kind;
        int image;
    } cases[] = {
        {ceStruct, 7},      {ceEnum, 6},       {ceClass, 3},    {ceNS, 2},   {ceMethod, 4},
        {ceConstructor, 4}, {ceDestructor, 4}, {ceProperty, 5}, {ceLine, 5}, {ceTag, 8},
        {ceFunction, 9},    {ceTagStyle, 9},   {ceRegion, 9},   {ceNone, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelvo::GotoFunctionImage(c.kind), c.image) << int(c.kind);
}

TEST(GotoLists, AFilteredEntryShowsTheItemsAroundItsName)
{
    // The context is what stands before the last " : " and the name, put in brackets. Only the
    // final name is cut, so "N : A : A" keeps its class. An entry that does not end with the name,
    // or an empty name, gives no context.
    const struct {
        const char16_t* entry;
        const char16_t* name;
        const char16_t* context;
    } cases[] = {
        {u"N : A : area", u"area", u"  (N : A)"},
        {u"A : area", u"area", u"  (A)"},
        {u"area", u"area", u""},             // an outermost item
        {u"N : A : A", u"A", u"  (N : A)"},  // a constructor named as its class
        {u"N : area(int a)", u"other", u""}, // an entry not ending with its name
        {u"N : area", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelvo::GotoFunctionContext(c.entry, c.name), c.context) << Ascii(c.entry);
}

TEST(GotoLists, AMethodInAClassInANameSpaceIsDrawnIndentedWithItsPath)
{
    // Level 2 from a left edge of 10 with images 16 wide puts the image at 10 + 32 = 42 and the
    // text at 42 + 16 + 2 = 60. One image width thus serves as the indent per level.
    const zelvo::GotoFunctionLook filtered =
        zelvo::GotoFunctionLookOf(u"N : A : area", u"area", ceMethod, 2, true, 10, 16);
    EXPECT_EQ(filtered.image, 4);
    EXPECT_EQ(filtered.imageLeft, 10 + 2 * 16);
    EXPECT_EQ(filtered.textLeft, 10 + 2 * 16 + 16 + 2);
    EXPECT_EQ(filtered.name, u"area");
    EXPECT_EQ(filtered.context, u"  (N : A)");
    const zelvo::GotoFunctionLook all = zelvo::GotoFunctionLookOf(u"N : A", u"A", ceClass, 1, false, 0, 20);
    EXPECT_EQ(all.image, 3);
    EXPECT_EQ(all.imageLeft, 20);
    EXPECT_EQ(all.context, u"") << "without a filter only the name";
}

TEST(GotoLists, TheFilterIsASubstringWithLetterCaseIgnored)
{
    EXPECT_TRUE(zelvo::GotoFunctionListed(u"Shape : Area", u"area"));
    // The match runs over the whole path, separators included, not just over the last name.
    EXPECT_TRUE(zelvo::GotoFunctionListed(u"Shape : Area", u"PE : A"));
    EXPECT_TRUE(zelvo::GotoFunctionListed(u"anything", u""));
    EXPECT_FALSE(zelvo::GotoFunctionListed(u"Shape : Area", u"areas"));
}

TEST(GotoLists, TheGreyOnASelectedEntryLeansTowardsTheHighlightText)
{
    EXPECT_EQ(zelvo::GotoSelectedContextColor(clBlack, RGBColor(128, 128, 128)), RGBColor(38, 38, 38));
    EXPECT_EQ(zelvo::GotoSelectedContextColor(RGBColor(255, 255, 255), RGBColor(128, 128, 128)),
              RGBColor(217, 217, 217)); // 255 - 127 x 76 / 256 = 217.3, rounded down
    // Each channel moves 76/256 of the way from the highlight text to the grey: green goes from
    // 200 to 170.3, blue from 0 to 75.7, and both are rounded down to 170 and 75.
    EXPECT_EQ(zelvo::GotoSelectedContextColor(RGBColor(10, 200, 0), RGBColor(10, 100, 255)),
              RGBColor(10, 170, 75));
}

TEST(GotoLists, TheLineBoxKeepsWhatLinesAndOffsetsAreMadeOf)
{
    for (char16_t c : std::u16string(u"0123456789:.,"))
        EXPECT_TRUE(zelvo::GotoLineCharAccepted(c, false) && zelvo::GotoLineCharAccepted(c, true)) << char(c);
    for (char16_t c : std::u16string(u"ABCDEFabcdefx"))
        EXPECT_TRUE(zelvo::GotoLineCharAccepted(c, true) && !zelvo::GotoLineCharAccepted(c, false))
            << char(c);
    // Hex mode takes the small x of "0x" but neither the capital X nor the dollar sign.
    for (char16_t c : std::u16string(u"gGX$ -+;\u00e9"))
        EXPECT_FALSE(zelvo::GotoLineCharAccepted(c, true)) << int(c);
    // Pasted text is filtered by the set without hex letters: "0x1F" loses both x and F, and the
    // "e" of "line" below is dropped as well.
    EXPECT_EQ(zelvo::GotoLinePastedText(u"0x1F"), u"01");
    EXPECT_EQ(zelvo::GotoLinePastedText(u"12:5"), u"12:5");
    EXPECT_EQ(zelvo::GotoLinePastedText(u" line 3,\t4\r\n"), u"3,4");
}

class GotoDocumentTest : public ::testing::Test {
protected:
    GotoDocumentTest()
    {
        host.SetBoundsRect({0, 0, 400, 300});
        memo->HideScrollBars();
        memo->FontChanged(); // the cell the wrap measures with
    }
    // The host must stand before the editor, which is built on it and, as members go in reverse
    // order, destroyed first.
    zelvo::HeadlessControlHost host;
    zelvo::test::HeadlessEditor memo{host};
};

TEST_F(GotoDocumentTest, ABookmarkUnderWordWrapReadsItsLineNumber)
{
    memo->SetMemoText(zelvo::test::WrappedLineText(u"  \t twelve\x01 "));
    // Line 12 marked before the wrap, a line mark on line 5.
    memo->SetBookmark(11, 2);
    memo->Search().Lines()->GetLineAttribute(4)->SetLinemark(true);
    memo->Settings().SetWrapAtColumnValue(80);
    memo->Settings().SetWrapAtColumn(true);
    memo->SetWordWrap(true);
    // Guards the rest of the test: without extra rows, row and line numbers would agree and mixing
    // them up would go unseen.
    ASSERT_GT(memo->Search().Lines()->Count(), 15) << "line 3 takes several rows";
    const std::vector<zelvo::GotoBookmark> marks = zelvo::GotoBookmarks(memo->Search());
    ASSERT_EQ(marks.size(), 2u);
    // The plain line mark is listed beside the numbered bookmark, and the list follows the rows,
    // not the order in which the marks were set.
    EXPECT_EQ(marks[0].line, 5);
    EXPECT_EQ(marks[1].line, 12);
    EXPECT_GT(marks[1].row, 11) << "the mark sits on a row below the wrapped line";
    EXPECT_EQ(zelvo::GotoBookmarkEntry(u"Line", marks[1]),
              u"Line: 12 - " + memo->Search().Lines()->Get(marks[1].row));

    // The jump takes the row, not the line number shown in the entry, and lands in column 0.
    zelvo::GotoBookmarkRow(memo->Search(), marks[1].row, false);
    EXPECT_EQ(memo->Search().CaretState().FCurY, marks[1].row);
    EXPECT_EQ(memo->Search().CaretState().FCurX, 0);
}

TEST_F(GotoDocumentTest, ABookmarkEntryHasItsTextTrimmedOfBlanksAndControls)
{
    // Blanks and control characters are mixed at both ends, so trimming must treat them as one
    // set; taking off blanks first and controls after would stop too early.
    memo->SetMemoText(u"a\r\n \t\x01 twelve \x02\t\r\nc");
    memo->SetBookmark(1, 0);
    const std::vector<zelvo::GotoBookmark> marks = zelvo::GotoBookmarks(memo->Search());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(zelvo::GotoBookmarkEntry(u"Line", marks[0]), u"Line: 2 - twelve");
}

TEST_F(GotoDocumentTest, GoingToAMarkedRowCanExtendTheSelection)
{
    memo->SetMemoText(u"zero\r\none\r\ntwo\r\nthree");
    // The caret starts behind "ze", so extending to the start of row 2 selects the rest of row 0
    // and all of row 1, with their line breaks.
    memo->Search().SetCursor(2, 0, true);
    zelvo::GotoBookmarkRow(memo->Search(), 2, true);
    EXPECT_EQ(memo->Selection(), u"ro\r\none\r\n");
    zelvo::GotoBookmarkRow(memo->Search(), 3, false);
    EXPECT_FALSE(memo->SelectionExists());
    zelvo::GotoBookmarkRow(memo->Search(), 9, false); // gone: the caret stays
    EXPECT_EQ(memo->Search().CaretState().FCurY, 3);
}

// The lists are each a walk of every row: a new dialog's document reads neither until it is
// asked for it, and then reads the rows as they are by then.
TEST_F(GotoDocumentTest, TheListsAreReadWhenFirstAskedFor)
{
    memo->SetMemoText(u"double area(int w);\r\nzero\r\none");
    memo->Search().SetCursor(9, 0, true);
    zelvo::GotoDocument document(memo->Search());
    EXPECT_EQ(document.FindText(), u"area") << "read at once";
    EXPECT_FALSE(document.BookmarksRead());
    EXPECT_FALSE(document.FunctionsRead());
    // Set after the document was made, yet it must be in the list, as the rows are first walked by
    // the call below.
    memo->SetBookmark(2, 1);
    ASSERT_EQ(document.Bookmarks().size(), 1u);
    EXPECT_EQ(document.Bookmarks()[0].line, 3);
    EXPECT_TRUE(document.BookmarksRead());
    // Comes after that walk, so the list already read keeps its single entry.
    memo->SetBookmark(1, 2);
    EXPECT_EQ(document.Bookmarks().size(), 1u) << "read once";
    EXPECT_FALSE(document.HasFunctions()) << "no style set";
    EXPECT_EQ(document.Functions().Count(), 0);
    EXPECT_TRUE(document.FunctionsRead());

    // A document made without an editor answers with empty lists.
    zelvo::GotoDocument none;
    EXPECT_TRUE(none.Bookmarks().empty());
    EXPECT_FALSE(none.HasFunctions());
    EXPECT_EQ(none.Functions().Count(), 0);
}

TEST_F(GotoDocumentTest, TheFilterStartsWithTheSelectionElseTheWordAtTheCaret)
{
    memo->SetMemoText(u"double area(int w);\r\n");
    // Column 9 lies inside "area", which covers columns 7 to 10.
    memo->Search().SetCursor(9, 0, true);
    EXPECT_EQ(zelvo::GotoFindText(memo->Search()), u"area");
    memo->Search().SetSelection2(0, 0, 6, 0, false, false);
    EXPECT_EQ(zelvo::GotoFindText(memo->Search()), u"double");
    // Column 6 is right behind "double", but the word before the caret does not count here.
    memo->Search().SetCursor(6, 0, true);
    memo->Search().ClearSelection(true);
    EXPECT_EQ(zelvo::GotoFindText(memo->Search()), u"") << "on the blank between words";
}

} // namespace
