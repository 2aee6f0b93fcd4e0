// The definition loader over small fixture files: how sections are found and read, what each
// key stores, the errors that end a load, and the embedded languages of HTML and ASP.NET.
#include "syntax/QXSyntax.h"

#include "EditorProbe.h"
#include "TempDir.h"
#include "editor/MemoOptions.h"
#include "editor/MemoSettingsRole.h"
#include "editor/MemoSyntaxState.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::test::TempDir;

const std::string kData = ZELVO_TEST_DATA;

// Widens byte by byte, one UTF-16 unit for each char. That is right only for ASCII, so the test
// data folder needs a plain ASCII path.
std::u16string Path16(const std::string& path)
{
    return std::u16string(path.begin(), path.end());
}

std::u16string Fixture(const std::string& leaf)
{
    return Path16(kData + "/" + leaf);
}

using zelvo::test::Ascii;

// Copies the texts in list order, so one comparison checks the order, the count, duplicates and
// empty entries of a whole list together.
std::vector<std::string> ItemTexts(const TElWideStrings& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(Ascii(list.Strings(i)));
    return out;
}

// Each test gets its own folder, editor and loader. A load writes into the editor through memo,
// while the names of the sections' entries stay in syntax, so the tests look in both places.
class SyntaxLoad : public ::testing::Test {
protected:
    SyntaxLoad() : editor(host), memo(editor->Settings()) {}

    // Loads with the editor; the set it ends up with (null when none).
    TQXCustomMemoStyles* Load(const std::u16string& file, std::u16string_view sASP = {})
    {
        syntax.LoadStyleFromFile(&memo, file, u"Test", 1, sASP);
        return memo.SyntaxStyles();
    }
    // A definition written for this test only.
    TQXCustomMemoStyles* LoadText(const std::string& text, const std::string& leaf = "t.syx")
    {
        // The default leaf is written over by the next call. The loops below can therefore load
        // one definition after another under the same name, but a test that needs two files at
        // once has to pass names.
        dir.Write(leaf, text);
        return Load(dir.File16(leaf));
    }
    // Turns the outcome into text that can be searched. Only ESyntaxError is caught, so any other
    // exception fails the test, and a load that succeeds gives "no error", which matches none of
    // the expected messages.
    std::string LoadError(const std::u16string& file)
    {
        try {
            Load(file);
        } catch (const ESyntaxError& e) {
            return e.what();
        }
        return "no error";
    }

    TempDir dir;
    // Has to stand before the editor, which is built from it. Members are destroyed in reverse
    // order, so the host is still there while the editor goes.
    zelvo::HeadlessControlHost host;
    zelvo::test::HeadlessEditor editor;
    // A reference into the editor's settings, bound in the constructor, so it has to be declared
    // after the editor it is taken from.
    zelvo::MemoSettingsRole& memo;
    TQXSyntax syntax;
};

TEST_F(SyntaxLoad, AHeaderDirectlyAfterASectionIsReadAsOneOfItsEntries)
{
    TQXCustomMemoStyles* set = Load(Fixture("loader/header-after-section.syx"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FLineCommentA, u"//");
    EXPECT_TRUE(set->FKeywordCase);
    // A section runs until an empty line. The header in the fixture that follows an entry without
    // one starts nothing, so no keyword group appears in the set or in the loader's list, while
    // the options on either side of it still count.
    EXPECT_TRUE(set->FKeyWords.empty());
    EXPECT_EQ(syntax.KeyWords.Count(), 0);
    // The empty line ends [Options]; the block after it is read.
    EXPECT_EQ(ItemTexts(syntax.Blocks), std::vector<std::string>{"Later"});
}

TEST_F(SyntaxLoad, OnlyHeadersWrittenExactlyStartASection)
{
    TQXCustomMemoStyles* set = Load(Fixture("loader/wrong-case-headers.syx"));
    ASSERT_NE(set, nullptr);
    // Of the groups in the fixture only the one under the correctly written header arrives, and
    // its two words show that it was read in full.
    EXPECT_EQ(ItemTexts(syntax.KeyWords), std::vector<std::string>{"Right"});
    ASSERT_EQ(set->FKeyWords.size(), 1u);
    EXPECT_EQ(ItemTexts(set->FKeyWords[0]->KeyWords), (std::vector<std::string>{"f", "g"}));
}

TEST_F(SyntaxLoad, OptionsStoreTheirValuesAndSwitchTheEditor)
{
    // Switched on before the load, so that finding it off at the end proves the load cleared it.
    memo.Options().FHtmlMultiSyntax = true;
    TQXCustomMemoStyles* set = Load(Fixture("loader/options.syx"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Ascii(syntax.FStandardFileExtensions), ".foo|.bar|");
    EXPECT_EQ(set->FLineCommentA, u"//|#");
    EXPECT_EQ(set->FCommentStartA, u"/*");
    EXPECT_EQ(set->FCommentEndA, u"*/");
    EXPECT_TRUE(set->FCommentEndA_Line);
    EXPECT_EQ(set->FCommentEndB, u"*)");
    EXPECT_FALSE(set->FCommentEndB_Line);
    EXPECT_EQ(set->FCharSymbol, u'\'');
    EXPECT_EQ(set->FStringSymbol, u'"');
    EXPECT_EQ(set->FString2Symbol, u'`');
    EXPECT_EQ(set->FEscape, u"\\");
    EXPECT_EQ(set->FHexIdentifier, u"0x");
    EXPECT_TRUE(set->FNumbersAsSymbols); // the digits stand among the symbols as a whole
    EXPECT_TRUE(set->FKeywordCase);
    EXPECT_TRUE(set->FTagCase);
    EXPECT_TRUE(set->FAutoCompleteTags);
    EXPECT_EQ(set->FAutoCompleteCharA, u'.');
    EXPECT_EQ(set->FHintParameter.FStartchar, u'[');
    EXPECT_EQ(set->FHintParameter.FEndchar, u']');
    EXPECT_EQ(set->FOnlyLineCommentIfFirstChar, 2);
    EXPECT_EQ(set->FOnlyLineCommentIfFirstCharB, 1);
    EXPECT_EQ(set->FSymbolWordsA, u" and   then ") << "the second entry wins, trimmed";
    EXPECT_EQ(set->FSymbolWordsB, u" or ");
    EXPECT_TRUE(set->FAllowNestedComments);
    EXPECT_FALSE(set->FStringLine) << "only \"1\" switches it on";
    EXPECT_TRUE(set->FStringLineContinuation);
    EXPECT_FALSE(set->FString2MultiLine) << "only \"1\" switches it on";
    EXPECT_EQ(set->FHereDocSymbol, u"<<<");
    EXPECT_EQ(set->FDigitSeparator, u"_");
    EXPECT_TRUE(set->FRegexLiterals);
    EXPECT_EQ(set->FAutoCompleteSort, 1);

    EXPECT_TRUE(memo.Options().FCaseSensitive);
    EXPECT_TRUE(memo.SyntaxState().FTagsCaseSensitive);
    EXPECT_TRUE(memo.SyntaxState().FUrlAware);
    EXPECT_TRUE(memo.Options().FXML);
    EXPECT_FALSE(memo.Options().FHtmlMultiSyntax) << "only html.syx keeps the host's value";

    EXPECT_TRUE(set->FNodeOpt_Case);
    EXPECT_FALSE(set->FNodeOpt_FoldLineComments);
    EXPECT_TRUE(set->FNodeOpt_FoldOnIndention);
    // List values keep the order of the file and also their empty entries: the third one here is
    // empty. The same value fills the fold exclusions and the excludes compared on the next line.
    EXPECT_EQ(ItemTexts(set->FFoldListExclude), (std::vector<std::string>{"if", "while", "", "for"}));
    EXPECT_EQ(ItemTexts(set->FNodeOpt_AutoIdExcludes), ItemTexts(set->FFoldListExclude));
    EXPECT_EQ(set->FNodeOpt_DefaultBegin, u"{");
    EXPECT_EQ(ItemTexts(set->FRgn_Start), (std::vector<std::string>{"#region", "//{"}));
    EXPECT_EQ(ItemTexts(set->FRgn_End), (std::vector<std::string>{"#endregion", "//}"}));
    EXPECT_EQ(set->FRgn_CommentStart, u"//--");
    // Sorted as the lists sort, in the locale's order.
    EXPECT_EQ(ItemTexts(set->NodeIdList),
              (std::vector<std::string>{"//--", "//{", "//}", "#endregion", "#region"}));

    EXPECT_EQ(set->FFileName, Fixture("loader/options.syx"));
    EXPECT_EQ(set->FSyntaxName, u"Test");
    // The options hold a second pointer to the same set, not a copy, so it has to change whenever
    // the editor's set does.
    EXPECT_EQ(memo.Options().FStylesThread, set);
    EXPECT_EQ(memo.HtmlStyle(scHtml), nullptr) << "not in HTML mode";
}

// Values of single keys, each in a definition of its own.
TEST_F(SyntaxLoad, SingleOptionValues)
{
    struct Case {
        const char* options;                       // the lines of [Options]
        std::u16string TQXCustomMemoStyles::*text; // null: the case checks a switch alone
        std::u16string expectedText;
        bool TQXCustomMemoStyles::*flag;
        bool expectedFlag;
    } cases[] = {
        {"CommentEndA=*/ -line", &TQXCustomMemoStyles::FCommentEndA, u"*/",
         &TQXCustomMemoStyles::FCommentEndA_Line, true},
        {"CommentEndA=*/", &TQXCustomMemoStyles::FCommentEndA, u"*/", &TQXCustomMemoStyles::FCommentEndA_Line,
         false},
        {"CommentEndB=--> -line", &TQXCustomMemoStyles::FCommentEndB, u"-->",
         &TQXCustomMemoStyles::FCommentEndB_Line, true},
        {"CommentEndA=-line", &TQXCustomMemoStyles::FCommentEndA, u"",
         &TQXCustomMemoStyles::FCommentEndA_Line, true},
        {"SymbolWordsA=  and  or  ", &TQXCustomMemoStyles::FSymbolWordsA, u" and  or ", nullptr, false},
        {"SymbolWordsC=", &TQXCustomMemoStyles::FSymbolWordsC, u"  ", nullptr, false},
        {"SymbolWordsA=a\nSymbolWordsA= b ", &TQXCustomMemoStyles::FSymbolWordsA, u" b ", nullptr, false},
        {"LineCommentOnlyAfter=;&|()<>", &TQXCustomMemoStyles::FLineCommentOnlyAfter, u";&|()<>", nullptr,
         false},
        {"LineCommentA=#", &TQXCustomMemoStyles::FLineCommentOnlyAfter, u"", nullptr, false},
        {"NumberOnlyAfter=;&|(=[", &TQXCustomMemoStyles::FNumberOnlyAfter, u";&|(=[", nullptr, false},
        {"Numbers=0123456789", &TQXCustomMemoStyles::FNumberOnlyAfter, u"", nullptr, false},
        {"VerbatimCharStrings=1", nullptr, u"", &TQXCustomMemoStyles::FVerbatimCharStrings, true},
        {"VerbatimCharStrings=yes", nullptr, u"", &TQXCustomMemoStyles::FVerbatimCharStrings, false},
        {"Char='", nullptr, u"", &TQXCustomMemoStyles::FVerbatimCharStrings, false},
        {"IntegerNumbers=1", nullptr, u"", &TQXCustomMemoStyles::FIntegerNumbers, true},
        {"IntegerNumbers=0", nullptr, u"", &TQXCustomMemoStyles::FIntegerNumbers, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // The header and the last line break are added here, so a case holds only its option
        // lines. The one with "\n" inside writes its key twice to show that the later value
        // replaces the earlier.
        TQXCustomMemoStyles* set = LoadText(std::string("[Options]\n") + c.options + "\n");
        ASSERT_NE(set, nullptr);
        if (c.text) {
            EXPECT_EQ(Ascii(set->*c.text), Ascii(c.expectedText));
        }
        if (c.flag) {
            EXPECT_EQ(set->*c.flag, c.expectedFlag);
        }
        // Drops the set before the next case, so no value can be carried over from this one.
        memo.FreeSyntaxStyles();
    }
}

TEST_F(SyntaxLoad, AutoCompleteSortAndFirstCharCommentsMapTheirValues)
{
    // The sort takes 0 and 2 as written; 3, an empty value and a missing key all give 1, provided
    // there is an [Options] section. The first-character keys take 1 and 2, and 3 counts as 0. A
    // later "A=0" does not undo the 1 that the key without a letter has set.
    struct Case {
        const char* text; // the whole definition
        int sort;
        int firstChar;
        int firstCharB;
    } cases[] = {
        {"[Options]\nAutoCompleteSort=0\n", 0, 0, 0},
        {"[Options]\nAutoCompleteSort=2\n", 2, 0, 0},
        {"[Options]\nAutoCompleteSort=3\n", 1, 0, 0},
        {"[Options]\nAutoCompleteSort=\n", 1, 0, 0},
        {"[Options]\nLineCommentA=;\n", 1, 0, 0},
        {"[Keywords]\nk=a\n", 0, 0, 0}, // no [Options]: the constructor's value
        {"[Options]\nOnlyLineCommentIfFirstChar=1\n", 1, 1, 0},
        {"[Options]\nOnlyLineCommentIfFirstCharA=2\n", 1, 2, 0},
        {"[Options]\nOnlyLineCommentIfFirstCharA=3\n", 1, 0, 0},
        {"[Options]\nOnlyLineCommentIfFirstChar=1\nOnlyLineCommentIfFirstCharA=0\n", 1, 1, 0},
        {"[Options]\nOnlyLineCommentIfFirstCharB=2\n", 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TQXCustomMemoStyles* set = LoadText(c.text);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->FAutoCompleteSort, c.sort);
        EXPECT_EQ(set->FOnlyLineCommentIfFirstChar, c.firstChar);
        EXPECT_EQ(set->FOnlyLineCommentIfFirstCharB, c.firstCharB);
        memo.FreeSyntaxStyles();
    }
}

TEST_F(SyntaxLoad, BlocksTakeKeysByPrefixAndReadBooleans)
{
    TQXCustomMemoStyles* set = Load(Fixture("loader/blocks.syx"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->FBlocks.size(), 2u);
    EXPECT_EQ(ItemTexts(syntax.Blocks), (std::vector<std::string>{"Heredoc", "#Pattern"}));
    // Refers into the set the editor holds, so it is valid only until the next load or
    // FreeSyntaxStyles.
    const TBlock& heredoc = *set->FBlocks[0];
    EXPECT_EQ(heredoc.Start, u"<<<") << "a key without its prefix is not read";
    EXPECT_EQ(heredoc.Stop, u"EOT");
    EXPECT_EQ(heredoc.OnlyAfter, u"=");
    EXPECT_FALSE(heredoc.LineBlock);
    EXPECT_TRUE(heredoc.ForceColor);
    EXPECT_TRUE(heredoc.FirstOnLine);
    EXPECT_FALSE(heredoc.HighlightKeywords);
    EXPECT_TRUE(heredoc.HighlightSymbols) << "any number but zero is true";
    EXPECT_TRUE(heredoc.HighlightBlocks);
    EXPECT_FALSE(heredoc.HighlightNumbers);
    // The # stays part of the block's name, and Start holds the pattern as it was written,
    // backslash included.
    const TBlock& pattern = *set->FBlocks[1];
    EXPECT_EQ(pattern.Start, u"\\d+");
    EXPECT_FALSE(pattern.HighlightStrings);
    EXPECT_TRUE(pattern.HighlightChars);
    EXPECT_TRUE(set->FHasRegExKeywords) << "a block whose name begins with #";
}

TEST_F(SyntaxLoad, FoldRulesAndTheirIdsAndTheCodeExplorerHints)
{
    TQXCustomMemoStyles* set = Load(Fixture("loader/fold.syx"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->FNodes.size(), 4u);
    const TNodes& func = *set->FNodes[0];
    // The rule keeps its id and its words with their marks, "~" and "@" included; the marks are
    // gone only in NodeIdList, checked below.
    EXPECT_EQ(func.wId, u"~func");
    EXPECT_EQ(func.wStart, u"@function@|@proc@");
    EXPECT_EQ(func.wEnd, u"end|endfunc");
    EXPECT_EQ(func.level, nltNestedOnly);
    EXPECT_EQ(func.list_Item, ceFunction);
    EXPECT_EQ(set->FNodes[1]->list_Item, ceClass);
    EXPECT_EQ(set->FNodes[2]->level, nltNone);
    EXPECT_EQ(set->FNodes[2]->list_Item, ceMethod);
    EXPECT_TRUE(set->FNodes[2]->listOnly);
    EXPECT_FALSE(func.listOnly) << "a rule folds unless it says it only names items";
    // The ids and words of all the rules end up here, split at "|", without their marks and
    // sorted. The first rule alone gives five of the eight: "~func" gives func,
    // "@function@|@proc@" gives function and proc, and "end|endfunc" gives end and endfunc.
    EXPECT_EQ(ItemTexts(set->NodeIdList), (std::vector<std::string>{"class", "end", "endfunc", "func",
                                                                    "function", "method", "proc", "struct"}));
    // The first rule of each category names it: functions before methods.
    EXPECT_EQ(ItemTexts(set->FCodeExplorerHintList), (std::vector<std::string>{"1=Functions", "0=Structs"}));
}

TEST_F(SyntaxLoad, KeywordGroupsPatternsAndWordLists)
{
    TQXCustomMemoStyles* set = Load(Fixture("loader/keywords.syx"));
    ASSERT_NE(set, nullptr);
    // Names are listed as written and in file order. A leading ";" does not comment a line out:
    // that group is loaded like the others.
    EXPECT_EQ(ItemTexts(syntax.KeyWords),
              (std::vector<std::string>{"Statements", "#Numbers", ";Commented", "Types"}));
    ASSERT_EQ(set->FKeyWords.size(), 4u);
    const TKeyWord& statements = *set->FKeyWords[0];
    // The words are sorted, not kept in file order. An empty word in the value is kept too and
    // sorts to the front.
    EXPECT_EQ(ItemTexts(statements.KeyWords), (std::vector<std::string>{"", "do", "else", "if", "while"}));
    EXPECT_TRUE(statements.KeyWords.Sorted());
    // The lists compare as the definition's case option says; this one has none.
    EXPECT_FALSE(set->FKeywordCase);
    EXPECT_FALSE(statements.KeyWords.FCaseSensitive);
    EXPECT_FALSE(statements.RegEx);
    // Made from the section's name and the entry's place in it, counted from zero.
    EXPECT_EQ(statements.Info, u"Keywords0");
    const TKeyWord& numbers = *set->FKeyWords[1];
    EXPECT_TRUE(numbers.RegEx);
    // A group whose name begins with # keeps its value whole: neither the "|" nor the later "="
    // signs split it, and its word list stays empty.
    EXPECT_EQ(numbers.sRegEx, u"[0-9]+(?=px)|a=b");
    EXPECT_EQ(numbers.KeyWords.Count(), 0);
    EXPECT_TRUE(set->FHasRegExKeywords);
    EXPECT_EQ(set->FKeyWords[2]->Name, u";Commented");
    // The line without "=" counts in the numbering.
    EXPECT_EQ(set->FKeyWords[3]->Info, u"Keywords4");
}

TEST_F(SyntaxLoad, TagsSwitchTheEditorToHtmlMode)
{
    TQXCustomMemoStyles* set = LoadText("[Tags]\nTags=Body|html|body\nAttributes=href\n");
    ASSERT_NE(set, nullptr);
    // The [Tags] section alone switches the mode; this definition has no [Options]. In HTML mode
    // the main set also stands in the page's own slot, so one set is reached by two pointers.
    EXPECT_TRUE(memo.Options().FHtml);
    EXPECT_TRUE(memo.SyntaxState().FCompletionShowImages);
    EXPECT_EQ(memo.HtmlStyle(scHtml), set);
    ASSERT_EQ(set->FTags.size(), 2u);
    // Tags ignore letter case: "Body" and "body" are one.
    EXPECT_EQ(ItemTexts(set->FTags[0]->KeyWords), (std::vector<std::string>{"Body", "html"}));
    EXPECT_EQ(set->FTags[1]->Info, u"Tags1");
    // The loader lists the entry names, here Tags and Attributes; the tag words themselves are
    // only in the set.
    EXPECT_EQ(ItemTexts(syntax.Tags), (std::vector<std::string>{"Tags", "Attributes"}));
}

TEST_F(SyntaxLoad, WithoutAnEditorOnlyTheNamesAreCollected)
{
    // Without an editor there is no set to fill, so what can be checked is the loader's own lists
    // and the file extensions.
    syntax.LoadStyleFromFile(nullptr, Fixture("loader/options.syx"), u"Test", 1, u"");
    EXPECT_EQ(Ascii(syntax.FStandardFileExtensions), ".foo|.bar|");
    syntax.LoadStyleFromFile(nullptr, Fixture("loader/blocks.syx"), u"Test", 1, u"");
    EXPECT_EQ(Ascii(syntax.FStandardFileExtensions), "") << "every load starts afresh";
    EXPECT_EQ(ItemTexts(syntax.Blocks), (std::vector<std::string>{"Heredoc", "#Pattern"}));
    EXPECT_EQ(ItemTexts(syntax.KeyWords), std::vector<std::string>{"Words"});
    // The editor-only sections are passed over: the fold keys out of order raise nothing.
    EXPECT_NO_THROW(syntax.LoadStyleFromFile(nullptr, Fixture("loader/fold-before-id.syx"), u"T", 1, u""));
    // Without an editor a missing file is an error. With one, the same load ends quietly and
    // leaves no set, as the next test shows.
    EXPECT_THROW(syntax.LoadStyleFromFile(nullptr, Fixture("loader/no-such.syx"), u"T", 1, u""),
                 ESyntaxError);
    syntax.Clear();
    EXPECT_EQ(syntax.Blocks.Count(), 0);
}

TEST_F(SyntaxLoad, AMissingFileLeavesTheEditorWithoutASet)
{
    // Gives the editor a set first; otherwise the null pointers below would prove nothing.
    Load(Fixture("loader/keywords.syx"));
    EXPECT_NO_THROW(Load(Fixture("loader/no-such.syx")));
    EXPECT_EQ(memo.SyntaxStyles(), nullptr);
    EXPECT_EQ(memo.Options().FStylesThread, nullptr);
}

// Each bad definition names its file and line, and leaves the editor in plain text.
TEST_F(SyntaxLoad, BadDefinitionsFailWithTheirFileAndLine)
{
    // The expected text is what follows the file's path and a comma in the message. Lines are
    // counted from 1 over the whole file, headers and empty lines included.
    struct Case {
        std::string leaf;
        std::string expected;
    } cases[] = {
        {"loader/block-before-name.syx", "line 2: the block key '1_Start' comes before the first Name"},
        {"loader/block-bad-boolean.syx", "line 3: 'maybe' is not a valid boolean value"},
        {"loader/fold-before-id.syx", "line 2: the fold key '1_Begin' comes before the first Id"},
        {"loader/bad-regex.syx", "line 5: the pattern of '#Broken' does not compile"},
        {"loader/extensions-last.syx", "line 4: \"[StandardExtensions]\" on the last line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        // A good definition goes first and switches on HTML mode and case sensitivity. The checks
        // after the error then show that the failed load switched both off again and did not
        // merely leave them untouched.
        LoadText("[Tags]\nT=a\n\n[Options]\nCase=1\n", "good.syx");
        ASSERT_TRUE(memo.Options().FHtml);
        const std::string error = LoadError(Fixture(c.leaf));
        // Searches for the part with path, line and reason, so the message may carry more text
        // around it.
        EXPECT_NE(error.find(kData + "/" + c.leaf + ", " + c.expected), std::string::npos) << error;
        EXPECT_EQ(memo.SyntaxStyles(), nullptr);
        EXPECT_FALSE(memo.Options().FHtml);
        EXPECT_FALSE(memo.Options().FCaseSensitive);
    }
}

TEST_F(SyntaxLoad, HostileFilesAreRefusedWithoutHarm)
{
    // Written as two literals because E is a hexadecimal digit: in one piece, the escape would run
    // on and take it in as part of the number.
    std::string binary = "\x7f"
                         "ELF";
    binary.append(5, '\0');
    binary += "[Keywords]\nk=a\n";
    dir.Write("binary.syx", binary);
    std::string longLine = "[Keywords]\nHuge=";
    // Grows the single line to at least 1048576 characters, four times the limit of 262144 named
    // in the message.
    for (int i = 0; longLine.size() < (1u << 20); ++i)
        longLine += "word" + std::to_string(i) + "|";
    dir.Write("long.syx", "[Options]\nCase=1\n\n" + longLine + "\n");
    struct Case {
        const char* leaf;
        std::string expected;
    } cases[] = {
        {"binary.syx", "binary.syx, line 1: the line holds a NUL character"},
        {"long.syx", "long.syx, line 5: the line is longer than 262144 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        const std::string error = LoadError(dir.File16(c.leaf));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(memo.SyntaxStyles(), nullptr);
    }
    // A file that ends inside a section, on a key without its value, is whole: the empty
    // value leaves the block's switch as it was.
    dir.Write("unterminated.syx", "[Keywords]\nWords=a|b\n\n[Block]\n1_Name=B\n1_Start=(\n1_OnLine=");
    TQXCustomMemoStyles* set = Load(dir.File16("unterminated.syx"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->FKeyWords.size(), 1u);
    EXPECT_EQ(ItemTexts(set->FKeyWords[0]->KeyWords), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(set->FBlocks.size(), 1u);
    EXPECT_EQ(set->FBlocks[0]->Start, u"(");
    EXPECT_FALSE(set->FBlocks[0]->LineBlock);
}

TEST_F(SyntaxLoad, EncodingsAndLineBreaks)
{
    // UTF-16 LE with its mark, CR-only breaks; UTF-8 with its mark, CR LF breaks.
    std::string utf16 = "\xFF\xFE";
    // Puts a zero byte after each character, which makes little-endian UTF-16 of it. This works
    // because the text stays below U+0100, where the character's code is its low byte.
    for (char c : std::string("[Keywords]\rWords=\xE9t\xE9|b\r"))
        utf16 += std::string{c, '\0'};
    dir.Write("utf16.syx", utf16);
    TQXCustomMemoStyles* set = Load(dir.File16("utf16.syx"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->FKeyWords.size(), 1u);
    // At index 1 although it is written first, because the list is sorted and "b" comes before it.
    // In the UTF-8 file below it is the only word and stands at 0.
    EXPECT_EQ(set->FKeyWords[0]->KeyWords.Strings(1), u"\u00e9t\u00e9");
    dir.Write("utf8.syx", "\xEF\xBB\xBF[Keywords]\r\nWords=\xC3\xA9t\xC3\xA9\r\n");
    set = Load(dir.File16("utf8.syx"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FKeyWords[0]->KeyWords.Strings(0), u"\u00e9t\u00e9");
}

// --- embedded languages

std::u16string ShippedName(const TQXCustomMemoStyles* set)
{
    // Gives the first group's name and first word, such as "Shipped=php" or "User=js". The
    // fixtures name that group after the place they lie in, so the text tells which file filled a
    // slot. An empty slot, or a set without groups, gives "none"; a group that is there needs at
    // least one word.
    return set && !set->FKeyWords.empty()
               ? set->FKeyWords[0]->Name + u"=" + set->FKeyWords[0]->KeyWords.Strings(0)
               : u"none";
}

TEST_F(SyntaxLoad, HtmlFillsTheSlotsItsListNames)
{
    memo.Options().FHtmlMultiSyntax = true;
    TQXCustomMemoStyles* html = Load(Fixture("multi/html.syx"));
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->ScriptType, scHtml);
    EXPECT_EQ(memo.HtmlStyle(scHtml), html);
    EXPECT_TRUE(memo.Options().FHtmlMultiSyntax) << "html.syx keeps the host's value";
    EXPECT_EQ(ItemTexts(syntax.Tags), std::vector<std::string>{"Tags"}) << "the lists describe html.syx";
    // One row for each slot, with the text ShippedName gives for it. "none" covers an empty key, a
    // file that is missing and one that only the user's folder has.
    struct Slot {
        TScriptType type;
        std::u16string expected;
    } slots[] = {
        {scASP, u"Shipped=asp"},  {scPHP, u"Shipped=php"},
        {scJS, u"User=js"},                        // the user's copy beside the shipped one
        {scVB, u"none"},                           // empty key
        {scCSS, u"Shipped=css"},  {scCF, u"none"}, // only in User defined
        {scSVG, u"none"},                          // missing file
        {scHyperscript, u"none"},
    };
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.type);
        EXPECT_EQ(Ascii(ShippedName(memo.HtmlStyle(s.type))), Ascii(s.expected));
        if (TQXCustomMemoStyles* set = memo.HtmlStyle(s.type)) {
            EXPECT_EQ(set->ScriptType, s.type);
        }
    }
    EXPECT_EQ(memo.SyntaxState().FASPLanguage, u"asp.syx");

    // The caller's server-side script replaces key 1.
    memo.FreeSyntaxStyles();
    // The third argument stands in for the file of key 1, so the server-side slot now shows the
    // PHP definition, and the editor records that name as its server-side language.
    Load(Fixture("multi/html.syx"), u"php.syx");
    EXPECT_EQ(Ascii(ShippedName(memo.HtmlStyle(scASP))), "Shipped=php");
    EXPECT_EQ(memo.SyntaxState().FASPLanguage, u"php.syx");

    // Freeing frees every set once and clears every slot.
    memo.FreeSyntaxStyles();
    EXPECT_TRUE(memo.SyntaxState().FOwnedStyles.empty());
    for (const Slot& s : slots)
        EXPECT_EQ(memo.HtmlStyle(s.type), nullptr);
}

TEST_F(SyntaxLoad, HtmlFromTheUserFolderLooksForItsListThere)
{
    // Works on a copy, since the test adds and replaces files that the other tests read.
    std::filesystem::copy(kData + "/multi", dir.File("Syntax"), std::filesystem::copy_options::recursive);
    dir.Write("Syntax/User defined/html.syx", "[Tags]\nTags=p\n");
    dir.Write("Syntax/User defined/HtmlMulti.ini", "[Highlighters]\n3=js.syx\n5=css.syx\n");
    // Embedded files are looked for from the folder of the loaded html.syx, with its own "User
    // defined" folder first. That is why this file, one level further down, has to win over the
    // js.syx beside the page.
    dir.Write("Syntax/User defined/User defined/js.syx", "[Keywords]\nNested=js\n");
    TQXCustomMemoStyles* html = Load(dir.File16("Syntax/User defined/html.syx"));
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(Ascii(ShippedName(memo.HtmlStyle(scJS))), "Nested=js");
    // The css.syx one folder up is not used: the search does not climb out of the page's folder.
    EXPECT_EQ(Ascii(ShippedName(memo.HtmlStyle(scCSS))), "none") << "no css.syx in User defined";
    EXPECT_EQ(memo.HtmlStyle(scPHP), nullptr);
}

TEST_F(SyntaxLoad, AnErrorInAnEmbeddedLanguageEndsTheLoadInPlainText)
{
    std::filesystem::copy(kData + "/multi", dir.File("Syntax"), std::filesystem::copy_options::recursive);
    dir.Write("Syntax/css.syx", "[Block]\n1_End=}\n");
    memo.Options().FHtmlMultiSyntax = true;
    const std::string error = LoadError(dir.File16("Syntax/html.syx"));
    EXPECT_NE(error.find("css.syx, line 2"), std::string::npos) << error;
    EXPECT_TRUE(memo.Options().FHtmlMultiSyntax);
    EXPECT_TRUE(memo.SyntaxState().FOwnedStyles.empty());
    // The page's list names a PHP definition that is in good order, yet its slot is empty as well:
    // a failure in one embedded language takes all the sets with it.
    EXPECT_EQ(memo.HtmlStyle(scPHP), nullptr);
    // The loader is ready for the next load: its nested-load flag was put back.
    dir.Write("Syntax/css.syx", "[Keywords]\nShipped=css\n");
    Load(dir.File16("Syntax/html.syx"));
    EXPECT_EQ(Ascii(ShippedName(memo.HtmlStyle(scCSS))), "Shipped=css");
    EXPECT_EQ(memo.HtmlStyle(scHtml)->ScriptType, scHtml);
}

TEST_F(SyntaxLoad, AspxSharesItsFirstCodeLanguageAndSetsNoScriptType)
{
    TQXCustomMemoStyles* aspx = Load(Fixture("aspx/aspx.syx"));
    ASSERT_NE(aspx, nullptr);
    EXPECT_EQ(aspx->ScriptType, scNone);
    // Compares pointers: both slots hold the very same set, not two loads of one file.
    EXPECT_EQ(memo.HtmlStyle(scASP), memo.HtmlStyle(scJS));
    EXPECT_EQ(Ascii(ShippedName(memo.HtmlStyle(scASP))), "Shipped=cs");
    EXPECT_EQ(memo.HtmlStyle(scASP)->ScriptType, scNone);
    EXPECT_EQ(Ascii(ShippedName(memo.HtmlStyle(scVB))), "Shipped=vb");
    EXPECT_EQ(Ascii(ShippedName(memo.HtmlStyle(scCSS))), "Shipped=css");
    // The four are the page, cs, vb and css. Five pointers lead to them besides the main one only
    // if shared sets are counted again, so whoever frees must go by this list and not by the
    // slots.
    EXPECT_EQ(memo.SyntaxState().FOwnedStyles.size(), 4u) << "the shared set is held once";
    memo.FreeSyntaxStyles();
    EXPECT_EQ(memo.HtmlStyle(scJS), nullptr);

    // Without a first code language no slot is filled.
    std::filesystem::copy(kData + "/aspx", dir.File("aspx"), std::filesystem::copy_options::recursive);
    // Replaces the list in the copied folder with one that has a second code language and a style
    // sheet but no first. Even these two stay unloaded.
    dir.Write("aspx/ASPXMulti.ini", "[Highlighters]\nCodeLang2=vb.syx\n1=css.syx\n");
    Load(dir.File16("aspx/aspx.syx"));
    for (TScriptType t : {scASP, scJS, scVB, scCSS})
        EXPECT_EQ(memo.HtmlStyle(t), nullptr) << t;
}

// Meant for a memory checker (a build with ZELVO_SANITIZE=address, or valgrind): a set that two
// slots share, or the main set that is also the page's own slot, freed twice is reported there.
TEST_F(SyntaxLoad, EverySetIsFreedOnceByAnotherHighlighterAndByTheEditorsEnd)
{
    // The number of different sets a page should hold: for HTML the page, asp, php, js and css
    // make 5; for ASP.NET the page, cs, vb and css make 4, because the shared one counts once.
    struct Case {
        const char* name;
        std::string definition;
        std::size_t sets;
    };
    const std::vector<Case> cases = {
        {"a page with embedded languages", "multi/html.syx", 5},
        {"an ASP.NET page, its first code language in two slots", "aspx/aspx.syx", 4},
    };
    for (const Case& c : cases) {
        // Each page is ended in two ways: its sets are freed by hand before another definition is
        // loaded, or the editor is destroyed while it still holds all of them.
        for (bool anotherFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (anotherFirst ? ", then another highlighter" : ""));
            // An editor of its own, apart from the fixture's, so that its end happens inside the
            // loop. The page pointer taken from it is valid only until the reset below.
            auto editorOfPage = std::make_unique<zelvo::test::HeadlessEditor>(host);
            zelvo::MemoSettingsRole* const page = &(*editorOfPage)->Settings();
            page->Options().FHtmlMultiSyntax = true;
            syntax.LoadStyleFromFile(page, Fixture(c.definition), u"Page", 1, u"");
            // Every set that a pointer of the editor names is held once.
            std::vector<const TQXCustomMemoStyles*> named{page->SyntaxStyles()};
            for (TScriptType t : {scASP, scPHP, scJS, scVB, scCSS, scCF, scSVG, scHyperscript, scHtml})
                if (page->HtmlStyle(t))
                    named.push_back(page->HtmlStyle(t));
            // Sorting brings equal pointers together so that unique can drop the repeats. What is
            // left is the number of different sets, to be compared with the number the editor
            // owns.
            std::sort(named.begin(), named.end());
            named.erase(std::unique(named.begin(), named.end()), named.end());
            EXPECT_EQ(named.size(), c.sets);
            EXPECT_EQ(page->SyntaxState().FOwnedStyles.size(), c.sets);
            if (anotherFirst) {
                // As the window applies a highlighter: every set goes first.
                page->FreeSyntaxStyles();
                dir.Write("other.syx", "[Keywords]\nOther=x\n");
                syntax.LoadStyleFromFile(page, dir.File16("other.syx"), u"Other", 1, u"");
                EXPECT_EQ(page->SyntaxState().FOwnedStyles.size(), 1u);
                for (TScriptType t : {scASP, scPHP, scJS, scVB, scCSS})
                    EXPECT_EQ(page->HtmlStyle(t), nullptr) << t;
                // An editor still in HTML mode gives the page's slot to the new set.
                if (page->HtmlStyle(scHtml)) {
                    EXPECT_EQ(page->HtmlStyle(scHtml), page->SyntaxStyles());
                }
            }
            // Destroys the editor with sets still in its care: the whole page's in one pass, the
            // new highlighter's single set in the other.
            editorOfPage.reset();
        }
    }
}

TEST_F(SyntaxLoad, TheSetForAScriptType)
{
    // Empty sets are enough here, since the test compares only their addresses.
    TQXCustomMemoStyles main, html, php;
    memo.SetSyntaxStyles(&main);
    struct Case {
        std::uint8_t type;
        TQXCustomMemoStyles* expected;
    };
    // No HTML set, no embedded sets: always the main set.
    for (std::uint8_t t : {0, 2, 7, 9, 10, 135, 255})
        EXPECT_EQ(editor->SyntaxStylesForScriptType(t), &main) << int(t);
    memo.SetHtmlStyle(scHtml, &html);
    memo.SetHtmlStyle(scPHP, &php);
    // The highest bit of the type makes no difference: 135 is 128 + 7 and answers like 7, 130 is
    // 128 + 2 and answers like 2, and 128 answers like 0. Types 0 and 7 give the page's set, 2 the
    // PHP set, and the rest, whose slot is empty or which have none, fall back to the main set.
    const Case cases[] = {
        {0, &html}, {7, &html}, {135, &html}, {128, &html}, {2, &php},   {130, &php},  {3, &main},
        {1, &main}, {5, &main}, {8, &main},   {9, &main},   {10, &main}, {138, &main}, {255, &main},
    };
    // The type is cast for the message because a std::uint8_t would be printed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(editor->SyntaxStylesForScriptType(c.type), c.expected) << int(c.type);
    // The sets are locals of this test, while the editor lives on in the fixture until after the
    // test body. Its pointers have to be taken back before the sets go out of scope.
    memo.SetHtmlStyle(scHtml, nullptr);
    memo.SetHtmlStyle(scPHP, nullptr);
    memo.SetSyntaxStyles(nullptr);
}

} // namespace
