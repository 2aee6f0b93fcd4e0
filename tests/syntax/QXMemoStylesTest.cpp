/*
 * Checks what a style set holds straight after construction, how it finds its companion ini, and
 * how raw option text becomes a stored value. The MemoStyles cases build a set either in code,
 * without a path, or from the path of a definition file, then read its fields directly. No
 * definition file is ever written here, so the path alone decides which ini is opened. The
 * SyntaxValueRules cases need no set: each runs a table of inputs through one free function and
 * compares the results.
 */
#include "syntax/QXMemoStyles.h"

#include "TempDir.h"
#include "textbuf/MemIni.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::test::TempDir;

using zelvo::test::Ascii;

// Copies the strings in list order, so that one comparison covers count, order and text. Attached
// objects are left out and need their own checks.
std::vector<std::u16string> Items(const TElWideStrings& list)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// Both ways of building a set: in code, and the loader's with a definition file whose
// companion ini does not exist.
struct NewSets {
    // Must stay the first member: loaded takes its path from dir while the members are being
    // initialised in order, and destruction in reverse order ends both sets before the folder
    // object.
    TempDir dir;
    TQXCustomMemoStyles plain;
    TQXCustomMemoStyles loaded{dir.File16("css.syx")};
    // The pointers lead into this object, so the NewSets must outlive the returned vector. The
    // name beside each pointer is only for the failure trace.
    std::vector<std::pair<const char*, TQXCustomMemoStyles*>> All()
    {
        return {{"plain", &plain}, {"file", &loaded}};
    }
};

TEST(MemoStyles, ElementStylesShowTheirDefaultsUntilAThemeColoursThem)
{
    struct Row {
        const char* name;
        // A pointer to member lets one row serve both sets; it is applied below as
        // set->*row.style.
        TCharStyle TQXCustomMemoStyles::*style;
        // Line comments do not share the defaults of other comments: their text colour and
        // background are both 0, where CommentStyle has 0xC0C0C0 on 0xFFFFFF.
        TCharStyle expected; // boldness, text colour, background, font style
    } rows[] = {
        {"CommentStyle", &TQXCustomMemoStyles::FCommentStyle, {0, 0xC0C0C0, 0xFFFFFF, {}}},
        {"LineCommentStyle", &TQXCustomMemoStyles::FLineCommentStyle, {0, 0, 0, {}}},
        {"NumberStyle", &TQXCustomMemoStyles::FNumberStyle, {0, 0xFF00FF, 0xFFFFFF, {fsBold}}},
        {"HexNumberStyle", &TQXCustomMemoStyles::FHexNumberStyle, {0, 0x800000, 0xFFFFFF, {}}},
        {"CharStyle", &TQXCustomMemoStyles::FCharStyle, {0, 0x800000, 0xFFFFFF, {}}},
        {"StringStyle", &TQXCustomMemoStyles::FStringStyle, {0, 0x800000, 0xFFFFFF, {}}},
        {"SymbolsStyle", &TQXCustomMemoStyles::FSymbolsStyle, {0, 0, 0xFFFFFF, {}}},
        {"SymbolWordsAStyle", &TQXCustomMemoStyles::FSymbolWordsAStyle, {0, 0, 0xFFFFFF, {}}},
        {"SymbolWordsBStyle", &TQXCustomMemoStyles::FSymbolWordsBStyle, {0, 0, 0xFFFFFF, {}}},
        {"SymbolWordsCStyle", &TQXCustomMemoStyles::FSymbolWordsCStyle, {0, 0, 0xFFFFFF, {}}},
        {"AttributeName", &TQXCustomMemoStyles::FAttributeName, {0, 0x0000FF, 0xFFFFFF, {}}},
        {"AttributeValue", &TQXCustomMemoStyles::FAttributeValue, {0, 0xFF0000, 0xFFFFFF, {}}},
        {"FoldMarkStyle", &TQXCustomMemoStyles::FFoldMarkStyle, {0, 0x00FFFF, 0x0000FF, {fsBold}}},
    };
    NewSets sets;
    for (auto [how, set] : sets.All())
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(how) + " " + row.name);
            const TCharStyle& actual = set->*row.style;
            // Compared field by field, so that a failure tells which part of the style is off; the
            // trace adds the set and the element.
            EXPECT_EQ(actual.Boldness, row.expected.Boldness);
            EXPECT_EQ(actual.TextColor, row.expected.TextColor);
            EXPECT_EQ(actual.BkColor, row.expected.BkColor);
            EXPECT_EQ(actual.Style, row.expected.Style);
        }
}

TEST(MemoStyles, LexicalOptionsOfANewSetAreEmptyButTheDigits)
{
    NewSets sets;
    for (auto [how, set] : sets.All()) {
        SCOPED_TRACE(how);
        EXPECT_EQ(Ascii(set->FNumericChars), "0123456789");
        EXPECT_EQ(Ascii(set->FHexIdentifier), "");
        EXPECT_EQ(Ascii(set->FSymbols), "");
        EXPECT_EQ(set->FStringSymbol, u'\0');
        EXPECT_FALSE(set->FNumbersAsSymbols);
        EXPECT_FALSE(set->FHasRegExKeywords);
        EXPECT_FALSE(set->FAutoCompleteTags);
        EXPECT_EQ(set->FAutoCompleteSort, 0);
        EXPECT_EQ(set->ScriptType, scNone);
        EXPECT_EQ(set->FImageList, nullptr);
        // All four containers share one expectation, so a failure here does not tell which of them
        // was filled.
        EXPECT_TRUE(set->FKeyWords.empty() && set->FTags.empty() && set->FBlocks.empty() &&
                    set->FNodes.empty());
        EXPECT_EQ(set->FHintParameter.FStartchar, u'(');
        EXPECT_EQ(set->FHintParameter.FEndchar, u')');
        // The two delimiters differ, ';' here and ',' for the write delimiter below, so mixing up
        // the fields would fail.
        EXPECT_EQ(set->FHintParameter.FDelimiterchar, u';');
        EXPECT_EQ(set->FHintParameter.FWritedelimiterchar, u',');
        EXPECT_EQ(set->FHintParameter.FTextColor, 0);
        // The literal lies above 0x7FFFFFFF and is therefore unsigned; the cast compares the same
        // 32 bits whatever sign the colour type has.
        EXPECT_EQ(static_cast<uint32_t>(set->FHintParameter.FBkColor), 0xFF000018u);
    }
}

TEST(MemoStyles, TheLoadersSetLeavesCaretLineBorderAndHintsWithoutColour)
{
    TempDir dir;
    TQXCustomMemoStyles set(dir.File16("python.syx"));
    struct {
        const char* name;
        TColor value;
    } colours[] = {
        {"LineHighlightBorderColor", set.FLineHighlightBorderColor},
        {"Hint1Color", set.FHint1Color},
        {"Hint1ColorBk", set.FHint1ColorBk},
        {"Hint2Color", set.FHint2Color},
        {"Hint2ColorBk", set.FHint2ColorBk},
        {"Hint3Color", set.FHint3Color},
        {"Hint3ColorBk", set.FHint3ColorBk},
    };
    // The number is written out instead of a named constant, so the check does not move if the
    // constant changes.
    for (auto& c : colours)
        EXPECT_EQ(c.value, 0x1FFFFFFF) << c.name;
}

TEST(MemoStyles, AMissingCompanionIniAnswersEveryReadWithNothingAndIsNotCreated)
{
    TempDir dir;
    {
        TQXCustomMemoStyles set(dir.File16("css.syx"));
        EXPECT_EQ(set.SyntaxPathName, dir.File16("css.syx"));
        // An assertion, not an expectation, because the lines below dereference the pointer.
        ASSERT_NE(set.SynIni, nullptr);
        EXPECT_EQ(set.SynIni->FileName(), dir.File16("css.ini"));
        EXPECT_EQ(Ascii(set.SynIni->ReadString(u"UserMenu", u"1", u"")), "");
        EXPECT_EQ(Ascii(set.SynIni->ReadLargeString(u"Keywords", u"list", u"")), "");
        TElWideStringList lines;
        set.SynIni->ReadSectionValues(u"Hints", &lines);
        EXPECT_EQ(lines.Count(), 0);
        set.SynIni->ReadSections(&lines);
        EXPECT_EQ(lines.Count(), 0);
        // The tag caches exist even though no file does; a set built without a path has null in
        // both.
        EXPECT_NE(set.TagList, nullptr);
        EXPECT_NE(set.EndTagList, nullptr);
    }
    // Looked up after the inner scope has destroyed the set, so that a file written on destruction
    // would be noticed too.
    EXPECT_FALSE(std::filesystem::exists(dir.File("css.ini")));
}

TEST(MemoStyles, TheCompanionIniIsTheDefinitionWithItsExtensionReplaced)
{
    TempDir dir;
    dir.Write("v1.2/css.ini", "[Hints]\r\ncolor=color: value\r\n");
    dir.Write("v1.2/plain.ini", "[Hints]\r\nx=y\r\n");
    TQXCustomMemoStyles css(dir.File16("v1.2/css.syx"));
    EXPECT_EQ(Ascii(css.SynIni->ReadString(u"Hints", u"color", u"")), "color: value");
    // A dot in a folder name is no extension.
    TQXCustomMemoStyles plain(dir.File16("v1.2/plain"));
    // Cutting at the last dot of the whole path would turn "v1.2/plain" into "v1.ini"; only a dot
    // after the last separator may count.
    EXPECT_EQ(plain.SynIni->FileName(), dir.File16("v1.2/plain.ini"));
    EXPECT_EQ(Ascii(plain.SynIni->ReadString(u"Hints", u"x", u"")), "y");
}

TEST(MemoStyles, ASetBuiltInCodeHasNoCompanionIniNorTagCachesAndKeepsItsBorderAtZero)
{
    TQXCustomMemoStyles set;
    EXPECT_EQ(set.SynIni, nullptr);
    EXPECT_EQ(set.TagList, nullptr);
    EXPECT_EQ(set.EndTagList, nullptr);
    EXPECT_EQ(Ascii(set.SyntaxPathName), "");
    // Here the two ways of building differ: a set made from a path has 0x1FFFFFFF in this field.
    EXPECT_EQ(set.FLineHighlightBorderColor, 0);
    // The hint colours are unset in every set, so that the hint window takes the text's.
    for (TColor hint : {set.FHint1Color, set.FHint1ColorBk, set.FHint2Color, set.FHint2ColorBk,
                        set.FHint3Color, set.FHint3ColorBk})
        EXPECT_EQ(hint, clNone);
}

TEST(MemoStyles, NodeIdsAreKeptSortedOnce)
{
    TQXCustomMemoStyles set;
    // The second "procedure" is dropped, and '#' sorts before the letters, which puts "begin" at
    // index 1 although it was added second.
    for (auto id : {u"procedure", u"begin", u"procedure", u"#region"})
        set.NodeIdList.Add(id);
    EXPECT_EQ(Items(set.NodeIdList), (std::vector<std::u16string>{u"#region", u"begin", u"procedure"}));
    EXPECT_EQ(set.NodeIdList.IndexOf(u"begin"), 1);
}

TEST(MemoStyles, WritingTheCompletionWordsOrHintsCopiesTheLinesAndNoObject)
{
    TQXCustomMemoStyles set;
    // A line already present shows that the write replaces the old content and does not append to
    // it.
    set.ListAuto.Add(u"stale");
    TElWideStringList source;
    source.AddObject(u"alpha", new TObject);
    source.Add(u"beta");
    set.SetAutoCompletion(source);
    EXPECT_EQ(Items(set.AutoCompletion()), (std::vector<std::u16string>{u"alpha", u"beta"}));
    EXPECT_EQ(set.ListAuto.Objects(0), nullptr);
    set.FHintParameter.SetParameters(source);
    EXPECT_EQ(Items(set.FHintParameter.Parameters()), (std::vector<std::u16string>{u"alpha", u"beta"}));
    EXPECT_EQ(set.FHintParameter.Parameters().Objects(0), nullptr);
    // The source still has its object afterwards: the lines were copied and nothing was moved out
    // of it.
    EXPECT_NE(source.Objects(0), nullptr);
}

TEST(MemoStyles, ANewBlockHighlightsEveryKindInside)
{
    TBlock block;
    EXPECT_TRUE(block.HighlightKeywords && block.HighlightSymbols && block.HighlightBlocks &&
                block.HighlightNumbers && block.HighlightStrings && block.HighlightChars);
    // Joined with "or", so a single flag that starts as true is enough to fail.
    EXPECT_FALSE(block.ForceColor || block.LineBlock || block.FirstOnLine);
}

TEST(SyntaxValueRules, NumbersAreSymbolsOnlyWhenTheWholeNumericTextIsInTheSymbols)
{
    struct {
        std::u16string_view numeric, symbols;
        bool expected;
    } cases[] = {
        {u"0123456789", u"+-*/0123456789()", true},
        {u"0123456789", u"0123456789", true},
        {u"0123456789", u"9876543210+-", false},
        {u"0123456789", u"0 1 2 3 4 5 6 7 8 9", false},
        {u"0123456789", u"012345678", false},
        {u"0123456789", u"", false},
        {u"", u"+-", false},
        {u"", u"", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(zelvo::NumbersAsSymbols(c.numeric, c.symbols), c.expected)
            << Ascii(c.numeric) << " in " << Ascii(c.symbols);
}

TEST(SyntaxValueRules, LineSuffixOfACommentEndSetsItsFlagAndIsCutWithTheCharBeforeIt)
{
    struct {
        std::u16string_view value;
        std::string end;
        bool line;
    } cases[] = {
        {u"*/ -line", "*/", true},        {u"*/", "*/", false}, {u"--> -line", "-->", true},
        {u"*/-line", "*", true},          {u"-line", "", true}, {u"", "", false},
        {u"*/ -LINE", "*/ -LINE", false},
    };
    for (auto& c : cases) {
        auto parsed = zelvo::ParseCommentEnd(c.value);
        EXPECT_EQ(Ascii(parsed.End), c.end) << Ascii(c.value);
        EXPECT_EQ(parsed.Line, c.line) << Ascii(c.value);
    }
}

// Blanks, tabs and carriage returns go from both ends only; the double blank and the tab between
// words stay. The two framing blanks are added even when nothing is left, so an empty value is
// stored as two blanks.
TEST(SyntaxValueRules, SymbolWordsAreTrimmedAndFramedByOneBlank)
{
    struct {
        std::u16string_view value;
        std::string stored;
    } cases[] = {
        {u"and or not", " and or not "},
        {u" \t and  or\tnot \r", " and  or\tnot "},
        {u"x", " x "},
        {u"", "  "},
        {u"   ", "  "},
    };
    for (auto& c : cases)
        EXPECT_EQ(Ascii(zelvo::SymbolWordsValue(c.value)), c.stored) << Ascii(c.value);
}

// The value is compared as text and not as a number, so "02" and " 2" give 1 and not 2. An empty
// value also gives 1, unlike the field of a new set, which starts at 0.
TEST(SyntaxValueRules, CompletionSortIsZeroOrTwoOnlyForThoseExactValues)
{
    struct {
        std::u16string_view value;
        int expected;
    } cases[] = {
        {u"0", 0}, {u"2", 2}, {u"1", 1}, {u"", 1}, {u"3", 1}, {u" 2", 1}, {u"02", 1}, {u"00", 1},
    };
    // The quotes in the message make an empty value or a leading blank visible.
    for (auto& c : cases)
        EXPECT_EQ(zelvo::AutoCompleteSortValue(c.value), c.expected) << '"' << Ascii(c.value) << '"';
}

} // namespace
