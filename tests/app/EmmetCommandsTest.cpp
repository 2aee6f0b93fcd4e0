// The abbreviation commands of the main window without the window: the clip file and its
// marks, a clip before the expander, the style-sheet fallback, the options' section, wrapping,
// the completion list's entries and the Emmet syntax of the shipped highlighters.
#include "app/EmmetCommands.h"

#include "editor/QXMemo.h"
#include "emmet/Emmet.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUnicodeStrings.h"

#include "TempDir.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace zelvo;

// Widens each byte by itself and decodes nothing, so the result is right only for ASCII. A folder
// or program path holding other characters would reach the editor as a different path.
std::u16string U16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

using zelvo::test::Ascii;

// A std::string rather than the bare macro, so that paths can be built from it with +.
const std::string kProgramData = ZELVO_PROGRAM_DATA;

// Gives each test a data folder of its own in a temporary directory, holding copies of the shipped
// snippet files, and an editor on a headless host that reads from that folder. A test usually
// loads a highlighter, writes its clips, puts text and caret in place with Load, and then runs a
// command and looks at the row, the caret and the selection.
class EmmetCommandsTest : public ::testing::Test {
protected:
    EmmetCommandsTest()
    {
        // Creates Data along with Clips. Both the copies below and the later calls of Write need
        // the folders to exist, since neither of them creates one.
        std::filesystem::create_directories(dir.Path() / "Data" / "Clips");
        std::filesystem::copy_file(kProgramData + "/Data/Snippets.ini", dir.File("Data/Snippets.ini"));
        std::filesystem::copy_file(kProgramData + "/Data/SnippetsConfig.ini",
                                   dir.File("Data/SnippetsConfig.ini"));
        memo = TQXMemo::CreateAndSetDataFolder(host, U16(dir.Path().string()));
        memo->FontChanged();
    }
    // The body runs before any member is destroyed, so the editor goes while its host, the
    // commands object and the folder are still there.
    ~EmmetCommandsTest() override { memo.reset(); }

    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // when Write returns. An existing file is replaced, and binary mode leaves line ends as given.
    void Write(const std::string& leaf, const std::string& text)
    {
        std::ofstream(dir.File(leaf), std::ios::binary) << text;
    }
    // A clip file with one group.
    void WriteClips(const std::string& group, const std::string& clips)
    {
        // Group and clips go into the XML as they are, so a caller has to escape markup inside
        // attribute values itself.
        Write("Data/Clips/Abbreviations.XML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><c "
                                              "text=\"all\"><first text=\"HTML\"/><g text=\"" +
                                                  group + "\">" + clips + "</g></c></r>\n");
    }
    // Sets up the editor from a shipped highlighter file. The loader is local: it is gone after
    // the call, while the editor goes on with what was loaded.
    void Highlighter(const char* file, std::u16string_view name)
    {
        const std::string path = kProgramData + "/Syntax/" + file;
        TQXSyntax loader;
        loader.LoadStyleFromFile(memo.get(), U16(path), name, 1, u"");
    }
    // Replaces the whole text and leaves the caret at column x of row y, both counted from 0, with
    // nothing selected.
    void Load(std::u16string_view text, int x, int y = 0)
    {
        // Refreshing is held off while the rows are replaced one by one and has to be switched on
        // again before the caret is placed.
        memo->SetLetRefresh(false);
        memo->Lines()->Clear();
        std::size_t start = 0;
        // Runs one step past the last character, so that the row after the last line break is
        // added too. A text with two breaks gives three rows, and an empty text gives one empty
        // row.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == u'\n') {
                memo->Lines()->Add(std::u16string(text.substr(start, i - start)));
                start = i + 1;
            }
        }
        memo->SetLetRefresh(true);
        // Caret and both ends of the selection get the same point, which makes the selection
        // empty.
        memo->PlaceCaretAndSelection(x, y, x, y, x, y);
    }
    std::u16string Row(int i) const { return memo->Lines()->Get(i); }
    // Built on first use, so a test can write its clip and option files beforehand. Later calls
    // return the same object; the tests of the error message and of the changed clip file depend
    // on that, because they look at what it remembers between calls.
    EmmetCommands& Commands()
    {
        if (!commands)
            commands = std::make_unique<EmmetCommands>(U16(dir.Path().string()));
        return *commands;
    }

    // Members are destroyed in reverse order, so the folder outlives everything that was given its
    // path, and the host outlives the editor created on it.
    test::TempDir dir;
    HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
    std::unique_ptr<EmmetCommands> commands;
};

TEST(ClipMarks, BothFormsOfTheMarksBecomeBreaksAndTabs)
{
    // The first form holds the UTF-8 bytes of the marks as separate characters: C2 A0 C2 BB C2 A0,
    // six characters, become one CR LF, and C2 A6 becomes a tab. The second form holds the same
    // marks decoded, as three characters and one.
    EXPECT_EQ(u"a\r\n\tb", PlainClipMarks(u"a\u00C2\u00A0\u00C2\u00BB\u00C2\u00A0\u00C2\u00A6b"));
    EXPECT_EQ(u"a\r\n\tb", PlainClipMarks(u"a\u00A0\u00BB\u00A0\u00A6b"));
    EXPECT_EQ(u"a \u00BB b", PlainClipMarks(u"a \u00BB b")) << "a guillemet between plain spaces stays";
}

TEST(AbbreviationLists, EveryEntryEndsInTheUnitSeparator)
{
    const std::vector<std::u16string> items{u"ul>li*3", u"p.note"};
    EXPECT_EQ(u"ul>li*3\u001Fp.note\u001F", JoinAbbreviationList(items));
    // The separator closes an entry and does not open a new one, so two entries come back as two,
    // without an empty third. By the same rule an empty string holds no entry at all.
    EXPECT_EQ(items, SplitAbbreviationList(JoinAbbreviationList(items)));
    EXPECT_TRUE(SplitAbbreviationList(u"").empty());
}

TEST(StyleSheetFallback, APropertyNameAloneGetsItsColonAndSemicolon)
{
    struct Case {
        std::u16string_view syntax, line;
        int caret;
        std::u16string_view abbreviation, expected;
    };
    // The bar in an expected text is where the caret goes. Blanks around the name do not count as
    // other text, a colon already typed is not doubled, and a caret inside the word, after fo of
    // foo, gets the colon without a semicolon. A value after the colon, or a syntax that is no
    // style sheet, gives an empty result.
    const Case cases[] = {
        {u"css", u"foo", 3, u"foo", u"foo: |;"}, {u"scss", u"  foo  ", 5, u"foo", u"foo: |;"},
        {u"css", u"foo", 2, u"fo", u"fo: "},     {u"css", u"foo:", 4, u"foo:", u"foo: |;"},
        {u"css", u"foo: 1;", 7, u"1;", u""},     {u"html", u"foo", 3, u"foo", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, StyleSheetFallback(c.syntax, c.line, c.caret, c.abbreviation)) << Ascii(c.line);
    // The first argument is the highlighter's name, the second the syntax: exactly PHP selects the
    // php section, and the other names tried here leave the choice to the syntax.
    EXPECT_EQ(u"php", SnippetsConfigSection(u"PHP", u"html"));
    EXPECT_EQ(u"html", SnippetsConfigSection(u"HTML", u"html"));
    EXPECT_EQ(u"html", SnippetsConfigSection(u"php", u"html")) << "letter case counts";
}

TEST_F(EmmetCommandsTest, AClipWinsOverTheExpander)
{
    Highlighter("HTML.syx", u"HTML");
    WriteClips("HTML", "<k text=\"ul\" valueA=\"&lt;ul class=&quot;{#1}&quot;&gt;&lt;/ul&gt;\"/>");
    Load(u"ul", 2);
    ASSERT_TRUE(Commands().ExpandAbbreviationAtCursor(*memo, u"HTML"));
    EXPECT_EQ(u"<ul class=\"\"></ul>", Row(0));
    EXPECT_EQ(1, memo->InputState().FClipTabs) << "a stop written in a clip without a header counts";
    // Column 11 lies between the quotes: bracket and tag name take 3 characters, the blank 1,
    // class 5, the equals sign and the opening quote 2.
    EXPECT_EQ(11, memo->CaretState().FCurX);

    Load(u"ol", 2);
    ASSERT_TRUE(Commands().ExpandAbbreviationAtCursor(*memo, u"HTML"));
    EXPECT_EQ(u"<ol></ol>", Row(0)) << "no clip of that name: the expander";

    // A word that is none of the page's tags stays a word, unselected.
    Load(u"hello", 5);
    EXPECT_FALSE(Commands().ExpandAbbreviationAtCursor(*memo, u"HTML"));
    EXPECT_EQ(u"hello", Row(0));
    EXPECT_FALSE(memo->SelectionExists());
}

// The hint of Format > Abbreviations: a clip of the name wins over the expander and is titled
// with its highlighter; TABs show as the editor's tab size in blanks; a preview ending in a line
// break gets one more, any other two, before the closing line; a word that expands to
// nothing gets no hint. The abbreviation stays unselected.
TEST_F(EmmetCommandsTest, TheAbbreviationHintPreviewsTheClipOrTheExpansionWithItsTitle)
{
    Highlighter("HTML.syx", u"HTML");
    WriteClips("HTML",
               "<k text=\"ul\" valueA=\"&lt;ul class=&quot;x&quot;&gt;&lt;/ul&gt;\"/>"
               "<k text=\"tb\" valueA=\"&lt;p&gt;\xC2\xA6x&lt;/p&gt;\"/>"
               "<k text=\"br\" valueA=\"&lt;br&gt;\xC2\xA0\xC2\xBB\xC2\xA0\xC2\xA0\xC2\xBB\xC2\xA0\"/>"
               "<k text=\"dv\" valueA=\"&lt;div id=&quot;{#1 main}&quot;&gt;{#2}&lt;/div&gt;\"/>");
    // Fixes the width that tabs are shown with, so the four blanks expected for tb and for the
    // nested list item do not hang on a default.
    memo->SetTabSize(4);
    // Key 465 gives Clip and every other key its own default, so the expected titles and closing
    // lines need no language file.
    const auto misc = [](std::u16string_view key, std::u16string_view def) {
        return key == u"465" ? std::u16string(u"Clip") : std::u16string(def);
    };
    struct Case {
        std::u16string_view line;
        std::optional<std::u16string_view> title, text;
    };
    // The br clip ends in two line breaks of its own. One more is added, which makes the three
    // before its closing line; the other previews end in text and get two.
    const Case cases[] = {
        {u"ul", u"Clip (HTML)", u"<ul class=\"x\"></ul>\r\n\r\nPress [ENTER] to expand"},
        {u"tb", u"Clip (HTML)", u"<p>    x</p>\r\n\r\nPress [ENTER] to expand"},
        {u"br", u"Clip (HTML)", u"<br>\r\n\r\n\r\nPress [ENTER] to expand"},
        // Stops show as the text they stand for: their default, or nothing.
        {u"dv", u"Clip (HTML)", u"<div id=\"main\"></div>\r\n\r\nPress [ENTER] to expand"},
        {u"ol>li", u"Emmet (html)", u"<ol>\r\n    <li></li>\r\n</ol>\r\n\r\nPress [ENTER] to expand"},
        {u"a[title=t]", u"Emmet (html)", u"<a href=\"\" title=\"t\"></a>\r\n\r\nPress [ENTER] to expand"},
        {u"hello", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Load(c.line, static_cast<int>(c.line.size()));
        const auto hint = Commands().AbbreviationHint(*memo, u"HTML", misc);
        // Must end the test on a mismatch: the expected title and text are dereferenced below on
        // the strength of this check, as a row has either both or neither.
        ASSERT_EQ(hint.has_value(), c.text.has_value()) << Ascii(c.line);
        if (hint) {
            EXPECT_EQ(Ascii(hint->title), Ascii(*c.title)) << Ascii(c.line);
            EXPECT_EQ(Ascii(hint->text), Ascii(*c.text)) << Ascii(c.line);
        }
        EXPECT_FALSE(memo->SelectionExists()) << Ascii(c.line);
        EXPECT_EQ(Ascii(Row(0)), Ascii(c.line));
    }
}

TEST_F(EmmetCommandsTest, AClipWithAHeaderStepsThroughItsStops)
{
    Highlighter("HTML.syx", u"HTML");
    // The lines between the two %% marks are the header, which gives %h% a stop with # as its
    // default. Only the body after it is inserted. The escapes here put C2 and A0 into the file as
    // separate characters, the undecoded form of the marks, while the \x bytes in the hint test
    // give the decoded one.
    WriteClips("HTML",
               "<k text=\"a\" "
               "valueA=\"%%\u00C2\u00A0\u00C2\u00BB\u00C2\u00A0%h%=@tab:#\u00C2\u00A0\u00C2\u00BB\u00C2"
               "\u00A0%%\u00C2\u00A0\u00C2\u00BB\u00C2\u00A0&lt;a href=&quot;%h%&quot;&gt;&lt;/a&gt;\"/>");
    Load(u"a", 1);
    ASSERT_TRUE(Commands().ExpandAbbreviationAtCursor(*memo, u"HTML"));
    EXPECT_EQ(u"<a href=\"#\"></a>", Row(0));
    // The stop's default is left selected, so typing replaces it.
    EXPECT_EQ(u"#", memo->Selection());
}

TEST_F(EmmetCommandsTest, AClipFileThatIsNoXmlIsReportedOnceAndTheExpanderGoesOn)
{
    Highlighter("HTML.syx", u"HTML");
    // The k element is still open when the closing r comes on the third line, hence the line
    // number in the expected message.
    Write("Data/Clips/Abbreviations.XML", "<r>\n<c>\n<g text=\"HTML\"><k text=\"ul\" valueA=\"x\"></r>\n");
    Load(u"ul", 2);
    ASSERT_TRUE(Commands().ExpandAbbreviationAtCursor(*memo, u"HTML"));
    // The damaged file does hold a ul clip with the text x. The expander's result shows that
    // nothing of such a file is used.
    EXPECT_EQ(u"<ul></ul>", Row(0));
    // The expansion above made the clips read the file and keep the message. TakeError hands it
    // over and clears it, so it can be shown without being repeated.
    const std::u16string error = Commands().Clips().TakeError();
    EXPECT_NE(std::u16string::npos, error.find(u"Abbreviations.XML: line 3: ")) << Ascii(error);
    EXPECT_EQ(u"", Commands().Clips().TakeError()) << "once";
}

TEST_F(EmmetCommandsTest, TheClipFileIsReadAgainWhenItChanges)
{
    WriteClips("Text File", "<k text=\"x\" valueA=\"one\"/>");
    EXPECT_EQ(u"one", Commands().Clips().ClipText(u"Text File", u"x").value_or(u""));
    WriteClips("Text File", "<k text=\"x\" valueA=\"two\"/>");
    const auto path = std::filesystem::path(dir.File("Data/Clips/Abbreviations.XML"));
    // Both versions have the same length and may be written within one tick of the file clock, so
    // neither size nor time need differ. Moving the time two seconds on makes the change certain
    // to be seen.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    EXPECT_EQ(u"two", Commands().Clips().ClipText(u"Text File", u"x").value_or(u""));
    EXPECT_FALSE(Commands().Clips().ClipText(u"text file", u"x")) << "the group's name is exact";
    // Unlike ClipText, the list of names finds its group whatever the letter case.
    EXPECT_EQ(std::vector<std::u16string>{u"x"}, Commands().Clips().ClipNames(u"TEXT FILE"));
}

TEST_F(EmmetCommandsTest, AnUnknownPropertyInAStyleSheetGetsAColonAndASemicolon)
{
    Highlighter("CSS.syx", u"CSS");
    Load(u"a {\nfoo\n}", 3, 1);
    ASSERT_TRUE(Commands().ExpandAbbreviationAtCursor(*memo, u"CSS"));
    EXPECT_EQ(u"foo: ;", Row(1));
    // Column 5 follows the name, the colon and the blank: the place the fallback marks with its
    // bar.
    EXPECT_EQ(5, memo->CaretState().FCurX) << "before the semicolon";
}

TEST_F(EmmetCommandsTest, ThePhpSectionsOptionsApplyToItsHtml)
{
    Highlighter("HTML.syx", u"HTML");
    // Replaces the copied options before the commands object exists. The two sections disagree on
    // purpose, so the result tells which one was used.
    Write("Data/SnippetsConfig.ini", "[php]\nSingleLine=1\n[html]\nSingleLine=0\n");
    Load(u"", 0);
    std::u16string section;
    bool multi = false;
    // Abbreviation and syntax are the same in both calls; only the highlighter's name differs, and
    // it alone decides between one line and several.
    const std::u16string single =
        Commands().ExpandEmmet(*memo, u"ul>li*2", u"", u"html", u"PHP", section, multi);
    EXPECT_EQ(std::u16string::npos, single.find(u'\n')) << Ascii(single);
    const std::u16string lines =
        Commands().ExpandEmmet(*memo, u"ul>li*2", u"", u"html", u"HTML", section, multi);
    EXPECT_NE(std::u16string::npos, lines.find(u'\n')) << Ascii(lines);
}

TEST_F(EmmetCommandsTest, WrappingWithoutASelectionWrapsTheLineAfterItsIndentation)
{
    Highlighter("HTML.syx", u"HTML");
    // The caret stands inside the word, after he, yet the whole word is wrapped and the four
    // blanks stay in front of the tag.
    Load(u"    hello", 6);
    ASSERT_TRUE(Commands().WrapWithAbbreviation(*memo, u"p", u"HTML"));
    EXPECT_EQ(u"    <p>hello</p>", Row(0));
}

TEST_F(EmmetCommandsTest, TheEmmetSyntaxOfTheShippedHighlighters)
{
    struct Case {
        const char* file;
        std::u16string_view name, expected;
    };
    // A highlighter that has no Emmet syntax gives an empty string, as Python does here.
    const Case cases[] = {
        {"HTML.syx", u"HTML", u"html"},
        {"CSS.syx", u"CSS", u"css"},
        {"JavaScript.syx", u"JavaScript", u"jsx"},
        {"Markdown.syx", u"Markdown", u"md"},
        {"XML.syx", u"XML", u"xml"},
        {"Python.syx", u"Python", u""},
    };
    for (const Case& c : cases) {
        Highlighter(c.file, c.name);
        Load(u"x", 1);
        EXPECT_EQ(c.expected, Commands().EmmetSyntaxAtCursor(*memo, c.name)) << c.file;
    }
}

TEST_F(EmmetCommandsTest, TheCompletionListGetsEmmetEntriesOnlyForItsToken)
{
    Highlighter("HTML.syx", u"HTML");
    WriteClips("HTML", "<k text=\"zzclip\" valueA=\"x\"/>");
    Load(u"x", 1);
    // One list serves all three calls. It is still empty after the first two, so the entries
    // looked up below come from the third.
    TElWideStringList list;
    Commands().CompletionList(*memo, u"div", list, true, false, {u"fav"}, u"HTML", u"HTML");
    EXPECT_EQ(0, list.Count());
    Commands().CompletionList(*memo, u"#emmet#", list, true, true, {u"fav"}, u"HTML", u"HTML");
    EXPECT_EQ(0, list.Count()) << "nothing while a macro records";
    Commands().CompletionList(*memo, u"#emmet#", list, true, false, {u"fav"}, u"HTML", u"HTML");
    // Gives an entry's image number and Emmet flag. A first value of -1 means the text is not in
    // the list, -2 that its object is no TQXBitmap, so a failure shows which of the two happened.
    auto image = [&](std::u16string_view text) {
        const int at = list.IndexOf(std::u16string(text));
        if (at < 0)
            return std::pair<int, bool>{-1, false};
        const auto* item = dynamic_cast<TQXBitmap*>(list.GetObject(at));
        return item ? std::pair<int, bool>{item->nr, item->IsEmmet} : std::pair<int, bool>{-2, false};
    };
    // A favourite is listed with a blank in front of its text, so it has to be looked up that way.
    EXPECT_EQ((std::pair<int, bool>{29, false}), image(u" fav"));
    EXPECT_EQ((std::pair<int, bool>{1, false}), image(u"zzclip"));
    std::vector<std::u16string> names;
    // The names come from the snippet files, so the test asks for them and takes the first instead
    // of fixing one that an edit of those files could remove.
    Commands().Emmet().GetAbbreviationNames(u"html", names);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ((std::pair<int, bool>{2, true}), image(names.front()));
    names.clear();
    Commands().Emmet().GetSnippetNames(u"html", names);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(12, image(names.front()).first);
}

} // namespace
