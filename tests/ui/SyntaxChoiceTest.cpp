// Which highlighter a document gets: the extension table, linked definitions, the Syntax
// menu's list and the settings of a highlighter switched on from the offer.
#include "ui/SyntaxChoice.h"

#include "editor/MemoDocumentState.h"
#include "editor/MemoOptions.h"
#include "editor/MemoSettingsRole.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "syntax/ReferenceData.h"
#include "textbuf/MemIni.h"

#include "EditorProbe.h"
#include "IniText.h"
#include "TempDir.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zelvo;

using zelvo::test::Ascii;

// The smallest definition the tests need: one keyword group and one option, enough for a style set
// to come out of the load.
constexpr std::string_view kKeywords = "[Keywords]\nTypes=int|char\n[Options]\nLineCommentA=//\n";

// A link header has the form ";{$Name;file|script}", the script part being optional. The table
// pins how much of it may be missing before the line counts as ordinary text and gives no link.
TEST(SyntaxLinkHeader, OnlyAWholeHeaderRedirects)
{
    const struct {
        std::u16string_view line;
        std::optional<SyntaxLink> expected;
    } cases[] = {
        {u";{$Other;real.syx}", SyntaxLink{u"Other", u"real.syx", u""}},
        {u";{$Other;real.syx|JSP.syx}", SyntaxLink{u"Other", u"real.syx", u"JSP.syx"}},
        // With a "|" the file is taken without a closing brace; the script language is not.
        {u";{$Other;real.syx|JSP.syx", SyntaxLink{u"Other", u"real.syx", u""}},
        {u"\uFEFF;{$N;f.syx}\t\r", SyntaxLink{u"N", u"f.syx", u""}},
        {u"  ;{$N;f.syx}", SyntaxLink{u"N", u"f.syx", u""}},
        // The mark is dropped after the trimming: blanks behind it stay.
        {u"\uFEFF ;{$N;f.syx}", std::nullopt},
        {u";{$Other;real.syx", std::nullopt},
        {u";{$Other", std::nullopt},
        {u";{$", std::nullopt},
        {u"[Keywords]", std::nullopt},
        {u"x;{$N;f.syx}", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Ascii(c.line));
        const std::optional<SyntaxLink> link = ParseSyntaxLink(c.line);
        // Fatal, because the lines below read both optionals; a link where none was expected would
        // otherwise dereference an empty one.
        ASSERT_EQ(link.has_value(), c.expected.has_value());
        if (link) {
            EXPECT_EQ(link->name, c.expected->name);
            EXPECT_EQ(link->file, c.expected->file);
            EXPECT_EQ(link->scriptLanguage, c.expected->scriptLanguage);
        }
    }
}

// The menu names come out sorted, and names that differ only in case are kept once, in the first
// spelling. "Cpp|PlainText|css|CSS|" therefore gives Cpp and css, and the list to write back is
// "Cpp|css|" with a count of 2. Sorting alone is no change: "Python|Cpp|" leaves cleaned empty and
// count 0. "PlainText|" gives the same two values but with changed set, so only that flag tells an
// emptied list from an untouched one.
TEST(SyntaxMenuList, PlainTextIsDroppedAndTheListRewrittenTextFileShowsThePlainItem)
{
    const struct {
        std::u16string_view list;
        std::vector<std::u16string> names;
        bool changed;
        std::u16string_view cleaned;
        int count;
    } cases[] = {
        {u"Python|Cpp|", {u"Cpp", u"Python"}, false, u"", 0},
        {u"Cpp|PlainText|css|CSS|", {u"Cpp", u"css"}, true, u"Cpp|css|", 2},
        {u"Text file|Cpp|", {u"Cpp", u"PlainText"}, false, u"", 0},
        {u"PlainText|", {}, true, u"", 0},
        {u"", {}, false, u"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Ascii(c.list));
        const SyntaxMenuList list = AddSyntaxItems(c.list);
        EXPECT_EQ(list.names, c.names);
        EXPECT_EQ(list.changed, c.changed);
        EXPECT_EQ(list.cleaned, c.cleaned);
        EXPECT_EQ(list.count, c.count);
    }
}

// An extension must equal a whole entry of the list: ".cpp" does not match ".c", and ".PY" does
// not match ".py". Where two sections list ".py", the earlier one, Python, is the answer.
// "Makefile" has no extension and is found through the entry ".makefile", while a dot in a folder
// name, as in "/w/dir.c/a", does not count as one.
TEST(HighlighterActivation, TheCandidateMatchesTheExtensionAsWritten)
{
    const auto catalogue = test::IniFrom(u"[Cpp]\nExtensions=.c|.h|\n[Python]\nExtensions=.py|.pyw|\n"
                                         u"[Shell]\nExtensions=.sh|.makefile|\n[Other]\nExtensions=.py|\n");
    const struct {
        std::u16string_view path;
        std::u16string_view candidate;
    } cases[] = {
        {u"/w/a.py", u"Python"}, {u"/w/a.PY", u""},  {u"/w/a.pyw", u"Python"}, {u"/w/Makefile", u"Shell"},
        {u"/w/README", u""},     {u"/w/x.cpp", u""}, {u"/w/dir.c/a", u""},     {u"/w/b.h", u"Cpp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActivationCandidate(*catalogue, c.path), c.candidate) << Ascii(c.path);
}

// The extension ".py" starts out with the highlighter Old. After the offer is accepted it belongs
// to Python in both places that record it: the [FileExt] table and the Ext key of the
// highlighter's section. Old keeps only ".x", so no extension is claimed by two sections.
TEST(HighlighterActivation, AcceptingTheOfferListsTheHighlighterAndHandsItItsExtensions)
{
    const auto ini = test::IniFrom(u"[FileExt]\n.py=Old\n[Old]\nExt=.py|.x\n");
    AddSyntaxToList(*ini, u"Python");
    AssignSyntaxExtensions(*ini, u".py|.pyw|", u"Python");
    EXPECT_EQ(ini->ReadString(u"Syntaxlist", u"List", u""), u"Python|");
    EXPECT_EQ(ini->ReadInteger(u"Syntaxlist", u"Count", 0), 1);
    EXPECT_EQ(ini->ReadString(u"Python", u"File", u""), u"Python.syx");
    EXPECT_EQ(ini->ReadString(u"Python", u"Theme", u""), u"Theme_Default");
    EXPECT_EQ(ini->ReadString(u"Python Gutter", u"ThemeColorStyle", u""), u"1");
    EXPECT_EQ(ini->ReadString(u"Python FontAndTabs", u"ThemeColorStyle", u""), u"1");
    EXPECT_EQ(ini->ReadString(u"Old", u"Ext", u""), u".x");
    EXPECT_EQ(ini->ReadString(u"FileExt", u".py", u""), u"Python");
    EXPECT_EQ(ini->ReadString(u"FileExt", u".pyw", u""), u"Python");
    EXPECT_EQ(ini->ReadString(u"Python", u"Ext", u""), u".py|.pyw");

    // The later name lands in front of "Python", so the list is not kept in the order of adding.
    AddSyntaxToList(*ini, u"cpp");
    AddSyntaxToList(*ini, u"Python"); // already there: listed and counted once
    EXPECT_EQ(ini->ReadString(u"Syntaxlist", u"List", u""), u"cpp|Python|");
    EXPECT_EQ(ini->ReadInteger(u"Syntaxlist", u"Count", 0), 2);
}

// An editor and a settings folder with a few definitions.
class SyntaxChooserTest : public ::testing::Test {
protected:
    // The definitions are written first, so they are on disk before the editor and any chooser
    // look at the folder. PHP, Cpp and Shell share one text, which means the tests tell them apart
    // by the highlighter's name and not by what was loaded.
    SyntaxChooserTest()
    {
        dir.Write("Syntax/Cpp.syx", kKeywords);
        dir.Write("Syntax/Shell.syx", kKeywords);
        dir.Write("Syntax/PlainText.syx", "[Options]\nLineCommentA=#\n");
        dir.Write("Syntax/PHP.syx", kKeywords);
        editor.emplace(host, dir.File16(""));
        memo = &(*editor)->Settings();
        (*editor)->FontChanged();
    }
    // Members are destroyed in reverse order of declaration, which would take the loader and the
    // error list away before the editor. Resetting the editor here makes it go first, while they
    // still exist.
    ~SyntaxChooserTest() override { editor.reset(); }

    // Builds a chooser on the caller's settings, which must outlive its use. The two callbacks
    // capture the fixture and not the chooser, so they stay valid when it is returned by value,
    // and they read fileSize at the moment of the call.
    SyntaxChooser Chooser(TMemIniFileW& ini)
    {
        // File16("") ends in a separator, and the chooser is given the folder without it.
        SyntaxChooser chooser(ini, dir.File16("").substr(0, dir.File16("").size() - 1), loader);
        chooser.OnLoadError = [this](const std::u16string& message) { errors.push_back(message); };
        chooser.FileSize = [this](std::u16string_view) { return fileSize; };
        return chooser;
    }

    // The table has two special entries. HTML is mapped but has no section, so there is no file to
    // load for it. SynFile has a perfectly loadable File key, which shows that ".syx" ends as
    // plain text because of the mapped name and not for want of a definition.
    static std::u16string Settings()
    {
        return u"[FileExt]\n.c=Cpp\n.makefile=Shell\n.syx=SynFile\n.txt=PlainText\n.php=PHP\n.html=HTML\n"
               u"[Cpp]\nFile=Cpp.syx\n[Shell]\nFile=Shell.syx\n[PlainText]\nFile=PlainText.syx\n"
               u"[PHP]\nFile=PHP.syx\n[SynFile]\nFile=Cpp.syx\n";
    }

    test::TempDir dir;
    HeadlessControlHost host;
    std::optional<test::HeadlessEditor> editor;
    // Borrowed from the editor, and valid only as long as the editor is.
    MemoSettingsRole* memo = nullptr;
    TQXSyntax loader;
    std::vector<std::u16string> errors;
    std::int64_t fileSize = 100;
};

// Each row runs the whole choice for one path. The editor's highlighter, the presence of a style
// set and the status text are checked separately because they can disagree: a file past the size
// limit is shown as PlainText while its status still says Cpp.
TEST_F(SyntaxChooserTest, TheExtensionTableDecidesTheHighlighter)
{
    const struct {
        std::u16string_view extra; // settings beside the table
        std::u16string_view file;
        std::u16string_view extension;
        bool openedAsAscii;
        std::int64_t size;
        bool terminal;
        std::u16string_view syntaxType; // the editor's highlighter
        // False where no definition was loaded, as in terminal mode or for a mapping without a
        // File key.
        bool hasSet;
        std::u16string_view status;
    } cases[] = {
        {u"", u"a.c", u".c", false, 100, false, u"Cpp", true, u"Cpp"},
        // Terminal files whatever [FileExt] says, and anything opened as ASCII.
        {u"[FileExt]\n.nfo=Cpp\n", u"a.nfo", u".nfo", false, 100, true, u"Terminal", false, u"ASCII"},
        {u"", u"a.diz", u".diz", false, 100, true, u"Terminal", false, u"ASCII"},
        {u"", u"a.c", u".c", true, 100, true, u"Terminal", false, u"ASCII"},
        // No extension: BlankHighlighter "1" is terminal mode, also for a makefile.
        {u"[EditorMisc]\nBlankHighlighter=1\n", u"Makefile", u"", false, 100, true, u"Terminal", false,
         u"ASCII"},
        {u"[EditorMisc]\nBlankHighlighter=0\n", u"README", u"", false, 100, false, u"PlainText", false,
         u"Text file"},
        {u"", u"README", u"", false, 100, false, u"PlainText", false, u"Text file"},
        {u"[EditorMisc]\nBlankHighlighter=0\n", u"MAKEFILE", u"", false, 100, false, u"Shell", true,
         u"Shell"},
        {u"[EditorMisc]\nBlankHighlighter=Cpp\n", u"README", u"", false, 100, false, u"Cpp", true, u"Cpp"},
        // Past the limit: plain text, but the status names the mapping.
        {u"[EditorMisc]\nLargeFileLimit=1\nLargeFileLimitValue=1\n", u"a.c", u".c", false, 1048577, false,
         u"PlainText", false, u"Cpp"},
        {u"[EditorMisc]\nLargeFileLimit=1\nLargeFileLimitValue=1\n", u"a.c", u".c", false, 1048576, false,
         u"Cpp", true, u"Cpp"},
        {u"[EditorMisc]\nLargeFileLimitValue=1\n", u"a.c", u".c", false, 1 << 30, false, u"Cpp", true,
         u"Cpp"},
        // ".syx" mapped to "SynFile" is no mapping.
        {u"", u"a.syx", u".syx", false, 100, false, u"PlainText", false, u"SynFile"},
        {u"", u"a.txt", u".txt", false, 100, false, u"PlainText", false, u"PlainText"},
        {u"[Text]\nTextHighlightEnabled=1\n", u"a.txt", u".txt", false, 100, false, u"PlainText", true,
         u"PlainText"},
        {u"", u"a.xyz", u".xyz", false, 100, false, u"PlainText", false, u"Text file"},
        // Mapped, but without a File key: nothing to load, the theme's colours only.
        {u"", u"a.html", u".html", false, 100, false, u"HTML", false, u"HTML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Ascii(c.file) + " " + Ascii(c.extra));
        const auto ini = test::IniFrom(Settings() + std::u16string(c.extra));
        // Must be set before the choice is made, since the chooser asks for the size through the
        // callback. A LargeFileLimitValue of 1 means 1048576 bytes: a file of just that size is
        // still highlighted, one byte more makes it plain text. Without LargeFileLimit=1 the value
        // has no effect, even for a file of 1 << 30 bytes.
        fileSize = c.size;
        (*editor)->SetFilePath(dir.File16("") + std::u16string(c.file));
        // The chooser is new for each row but the editor is not, so a row that expects no set also
        // proves that the set of the row before was taken away.
        const SyntaxChoiceResult result = Chooser(*ini).SetSyntaxForExt(c.extension, *memo, c.openedAsAscii);
        EXPECT_FALSE(result.manual);
        EXPECT_EQ(result.terminal, c.terminal);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(memo->DocumentState().FSyntaxType, c.syntaxType);
        EXPECT_EQ(memo->SyntaxStyles() != nullptr, c.hasSet);
        EXPECT_EQ(errors, std::vector<std::u16string>{});
    }
}

// With the manual flag set, the choice by extension leaves the editor as it is and hands back the
// status it was given. The extension ".xyz" has no mapping, so without the flag the document would
// fall to plain text and the status to "Text file".
TEST_F(SyntaxChooserTest, APickedHighlighterStandsAgainstTheExtension)
{
    const auto ini = test::IniFrom(Settings());
    (*editor)->SetFilePath(dir.File16("notes.txt"));
    SyntaxChooser chooser = Chooser(*ini);
    chooser.SetMemoSyntax(*memo, u"Cpp");
    // The flag is set by the test itself; the choice below depends on it and not merely on a
    // highlighter being installed.
    memo->SetManualHighlighter(true);
    ASSERT_NE(memo->SyntaxStyles(), nullptr);
    EXPECT_EQ(memo->DocumentState().FSyntaxType, u"Cpp");
    const SyntaxChoiceResult result = chooser.SetSyntaxForExt(u".xyz", *memo, false, u"kept");
    EXPECT_TRUE(result.manual);
    EXPECT_EQ(result.status, u"kept");
    EXPECT_EQ(memo->DocumentState().FSyntaxType, u"Cpp");
    EXPECT_NE(memo->SyntaxStyles(), nullptr);
}

// The rule needs both sides to be of the HTML family. For page.php a picked "html" gives way to
// PHP, but Cpp is installed as picked. For page.txt the extension is outside the family, so a
// picked PHP stands.
TEST_F(SyntaxChooserTest, AnHtmlFamilyDocumentKeepsItsExtensionsHighlighterWhenGivenAnHtmlOne)
{
    const auto ini = test::IniFrom(Settings());
    const struct {
        std::u16string_view file, picked, installed;
    } cases[] = {
        {u"page.php", u"html", u"PHP"},
        {u"page.php", u"Cpp", u"Cpp"},
        {u"page.txt", u"PHP", u"PHP"},
        {u"page.html", u"php", u"HTML"}, // HTML has no File key: nothing is loaded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Ascii(c.file) + " " + Ascii(c.picked));
        (*editor)->SetFilePath(dir.File16("") + std::u16string(c.file));
        Chooser(*ini).SetMemoSyntax(*memo, c.picked);
        EXPECT_EQ(memo->DocumentState().FSyntaxType, c.installed);
    }
}

// The same file name exists in two folders with different numbers of keyword groups, so the count
// reveals which one was read: three groups can only come from the copy under "User defined".
TEST_F(SyntaxChooserTest, ALinkedDefinitionIsLoadedInsteadUserDefinedFirst)
{
    dir.Write("Syntax/Linked.syx", ";{$Other;Real.syx|Script.syx}\n[Keywords]\nA=a\n");
    dir.Write("Syntax/Real.syx", "[Keywords]\nA=a\n");
    dir.Write("Syntax/User defined/Real.syx", "[Keywords]\nA=a\nB=b\nC=c\n");
    dir.Write("Syntax/Plain.syx", ";{$Other;Real.syx}\n");
    const auto ini = test::IniFrom(u"[Linked]\nFile=Linked.syx\n[Plain]\nFile=Plain.syx\n[EditorMisc]\n");
    SyntaxChooser chooser = Chooser(*ini);
    std::u16string path = dir.File16("Syntax/Linked.syx");
    std::u16string script;
    // Both arguments are rewritten: the path becomes the link's target, and the script receives
    // the part after the "|".
    chooser.ReadSyntaxLink(path, script);
    EXPECT_EQ(path, dir.File16("Syntax/User defined/Real.syx"));
    EXPECT_EQ(script, u"Script.syx");
    path = dir.File16("Syntax/Plain.syx");
    // A header without a script part must clear what the variable held before, or the script of an
    // earlier definition would carry over.
    script = u"unchanged";
    chooser.ReadSyntaxLink(path, script);
    EXPECT_EQ(path, dir.File16("Syntax/User defined/Real.syx"));
    EXPECT_EQ(script, u"");

    // The second round loads into the same editor, so its single group also shows that the three
    // of the first round were replaced.
    for (const auto& [multi, groups] : {std::pair{true, 3}, std::pair{false, 1}}) {
        SCOPED_TRACE(multi);
        memo->Options().FHtmlMultiSyntax = multi; // which also lets a header redirect
        EXPECT_EQ(chooser.LoadSyntaxFile(*memo, u"Linked"), u"Linked");
        ASSERT_NE(memo->SyntaxStyles(), nullptr);
        // The set goes by the name that was asked for, not by "Other" from the link header.
        EXPECT_EQ(memo->SyntaxStyles()->FSyntaxName, u"Linked");
        EXPECT_EQ(static_cast<int>(memo->SyntaxStyles()->FKeyWords.size()), groups);
        // The default of -1 equals neither count, so a key that was not written fails the check.
        EXPECT_EQ(ini->ReadInteger(u"Linked", u"Keys", -1), groups);
    }
}

// The unclosed parenthesis and bracket make the "#" entry a pattern that cannot be compiled. The
// failure goes to OnLoadError once, the editor is left without a style set, and the status still
// names the highlighter the extension is mapped to.
TEST_F(SyntaxChooserTest, ADefinitionThatCannotBeReadIsReportedAndLeavesPlainText)
{
    dir.Write("Syntax/Broken.syx", "[Keywords]\n#Broken=(unclosed[\n");
    const auto ini = test::IniFrom(u"[FileExt]\n.b=Broken\n[Broken]\nFile=Broken.syx\n");
    (*editor)->SetFilePath(dir.File16("a.b"));
    const SyntaxChoiceResult result = Chooser(*ini).SetSyntaxForExt(u".b", *memo, false);
    // Fatal, since the next lines index the first message.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(u"Could not open the syntax definition file!"), std::u16string::npos);
    EXPECT_NE(errors[0].find(u"Broken.syx"), std::u16string::npos) << Ascii(errors[0]);
    EXPECT_EQ(memo->SyntaxStyles(), nullptr);
    EXPECT_EQ(result.status, u"Broken");
    // The counts are written all the same.
    EXPECT_NE(ini->ReadString(u"Broken", u"Keys", u""), u"");
}

// The completion data beside a definition is read when a list asks for it, long after the
// load; a data file that is not JSON reaches the window the way a broken definition does.
TEST_F(SyntaxChooserTest, ReferenceDataThatIsNotJsonIsReportedAsTheDefinitionsAre)
{
    // The parsed documents outlive a single test, so they are dropped before, lest an earlier one
    // answer for this file, and again at the end, lest this broken one reach a later test.
    zelvo::ForgetReferenceDocuments();
    // The text is 16 bytes long and stops inside the array, so the parser meets the end of the
    // input at byte 17, the position the message must carry.
    dir.Write("Syntax/css.json", "{\"properties\": [");
    const auto ini = test::IniFrom(Settings());
    (*editor)->SetFilePath(dir.File16("a.php"));
    // The chooser is a temporary and is gone when the completion list is asked for. The report
    // below still arrives because its handler refers to the fixture.
    Chooser(*ini).SetSyntaxForExt(u".php", *memo, false);
    ASSERT_NE(memo->SyntaxStyles(), nullptr);
    EXPECT_EQ(errors, std::vector<std::u16string>{});
    TElWideStringList items;
    memo->SyntaxStyles()->LoadCSSUserMenu(items, u"");
    // Asked a second time on purpose: one broken file is to be reported once, not at each opening
    // of the list.
    memo->SyntaxStyles()->LoadCSSUserMenu(items, u"");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(dir.File16("Syntax/css.json")), std::u16string::npos) << Ascii(errors[0]);
    EXPECT_NE(errors[0].find(u"at byte 17"), std::u16string::npos) << Ascii(errors[0]);
    EXPECT_EQ(items.Count(), 0);
    zelvo::ForgetReferenceDocuments();
}

} // namespace
