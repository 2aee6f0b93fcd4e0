/*
 * Checks how macros are kept as text, from single lines up to files on disk. A holder turns each
 * command into a line of ordinal, number and text, and reading splits that line again, reporting
 * or skipping what it cannot use. Saving and loading by name pass the same lines through a file in
 * the holder's folder, so characters that would break a line or the encoding have to survive the
 * trip. A separate list file in the macro folder pairs macro names with shortcuts. Tests that
 * touch the disk work in a temporary folder of their own.
 */
#include "editor/Macro.h"

#include "CodePageLocale.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using zelvo::test::TempDir;

struct Read {
    bool ok;
    TMacroCmd cmd;
    int32_t nr;
    std::u16string value;
};

// Fills the output values with markers before the call, so a test can see which of them ReadItem
// left alone: an nr still at callerNr or a text still "<unset>" was not written.
Read ReadLine(TMacroHolder& holder, int index, int32_t callerNr = 99)
{
    Read r{false, cmdInsertChar, callerNr, u"<unset>"};
    r.ok = holder.ReadItem(index, r.cmd, r.nr, r.value);
    return r;
}

// Macro files store these numbers, so a command inserted in the middle would shift the later ones
// and make existing files replay as different commands. The samples are spread over the enum to
// catch such a shift, and the last check ties the count to the final command: 133 + 1 = 134.
TEST(TMacroCmd, OrdinalsAreTheFileCodes)
{
    EXPECT_EQ(cmdInsertChar, 0);
    EXPECT_EQ(cmdInsertString, 1);
    EXPECT_EQ(showHtmlButtonDlg, 12);
    EXPECT_EQ(cmdSelectUp, 27);
    EXPECT_EQ(cmdCopyToClipboard, 44);
    EXPECT_EQ(cmdFindNext, 47);
    EXPECT_EQ(opt_SelectionModeOn, 84);
    EXPECT_EQ(keyLeft, 93);
    EXPECT_EQ(var_int, 103);
    EXPECT_EQ(if_char_equal_to, 111);
    EXPECT_EQ(_exitMacro, 127);
    EXPECT_EQ(cmdSortUniqueDesc, 133);
    EXPECT_EQ(kMacroCmdCount, cmdSortUniqueDesc + 1);
}

TEST(TMacroHolder, LinesCarryOrdinalNumberAndText)
{
    TempDir dir;
    TMacroHolder holder(dir.File16("Macros"));
    holder.AddItem(cmdInsertString, 0, u"ab\r\nc");
    holder.AddItem(cmdDeleteChar, -1, u"");
    holder.AddItem(cmdFindNext, 0x41, u"two words");
    // CR LF is held as the single character U+0008, which keeps the value on one line. The literal
    // is split because a \x escape takes in all hex digits that follow, and "c" is one.
    EXPECT_EQ(holder.Line(0), u"1 0 ab\x0008"
                              u"c");
    // An empty text still leaves the second space in place; the reader needs it to recognise the
    // number.
    EXPECT_EQ(holder.Line(1), u"2 -1 ");
    EXPECT_EQ(holder.ItemCount(), 3);

    auto r = ReadLine(holder, 0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.cmd, cmdInsertString);
    EXPECT_EQ(r.nr, 0);
    EXPECT_EQ(r.value, u"ab\r\nc");
    r = ReadLine(holder, 1);
    EXPECT_EQ(r.cmd, cmdDeleteChar);
    EXPECT_EQ(r.nr, -1);
    EXPECT_EQ(r.value, u"");
    r = ReadLine(holder, 2);
    EXPECT_EQ(r.nr, 0x41);
    // Only the first two spaces separate fields, so the text keeps its own.
    EXPECT_EQ(r.value, u"two words");
    EXPECT_FALSE(ReadLine(holder, 3).ok);
    EXPECT_FALSE(ReadLine(holder, -1).ok);
}

TEST(TMacroHolder, HandWrittenLines)
{
    TempDir dir;
    // Line indexes count comments and empty lines too: "47 64" is 0, "/" is 3 and "0 zz q" is 7.
    dir.Write("Macros/hand.mcr", "47 64\r\n// comment\r\n\r\n/\r\n300 0 \r\nabc 5 x\r\n200 0 \r\n0 zz q\r\n");
    TMacroHolder holder(dir.File16("Macros"));
    std::vector<std::u16string> errors;
    holder.OnReadError = [&](const std::u16string& m) { errors.push_back(m); };
    ASSERT_TRUE(holder.LoadMacro(u"hand"));
    EXPECT_EQ(holder.MacroName(), u"hand");

    auto r = ReadLine(holder, 0, 7); // no second space: nr stays, the text is "64"
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.cmd, cmdFindNext);
    EXPECT_EQ(r.nr, 7);
    EXPECT_EQ(r.value, u"64");
    EXPECT_FALSE(ReadLine(holder, 1).ok); // comment
    EXPECT_FALSE(ReadLine(holder, 2).ok); // empty
    // Comments and empty lines give false without a report, unlike the "/" that follows.
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(ReadLine(holder, 3).ok); // "/" is no command: skipped, reported
    EXPECT_EQ(errors.size(), 1u);
    // 300 - 256 = 44, the ordinal of cmdCopyToClipboard. The 200 two lines further on stays 200
    // after the modulo, beyond the last command at 133, and is refused.
    r = ReadLine(holder, 4); // taken modulo 256
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.cmd, cmdCopyToClipboard);
    EXPECT_FALSE(ReadLine(holder, 5).ok); // unreadable command: never replayed as another
    EXPECT_FALSE(ReadLine(holder, 6).ok); // past the last command
    r = ReadLine(holder, 7, 3);           // unreadable number: reported, caller's nr kept
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.nr, 3);
    EXPECT_EQ(r.value, u"q");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[2], u"EConvertError : 'zz' is not a valid integer value");
}

TEST(TMacroHolder, AnyValueSurvivesTheFileRoundTrip)
{
    TempDir dir;
    // Each value but the emoji one holds a control character that could split the line or be
    // mistaken for the stored form of CR LF. The one with a NUL needs its length, 3 + 1 + 2 = 6,
    // as a plain literal would end at the NUL.
    const std::u16string values[] = {u"lone\nLF",          u"lone\rCR",   u"CR LF\r\n",
                                     u"\x0008 literal",    u"\x001B esc", std::u16string(u"nul\0in", 6),
                                     u"\U0001F600 \u00e9", u"LF CR\n\r"};
    {
        // This holder is gone before the second one loads, so what is compared below can only come
        // from the file.
        TMacroHolder holder(dir.File16("Macros"));
        for (const auto& v : values)
            holder.AddItem(cmdInsertString, 0, v);
        holder.SaveMacro(u"all");
        EXPECT_EQ(holder.MacroName(), u"all");
    }
    EXPECT_EQ(dir.Read("Macros/all.mcr").substr(0, 3), "\xEF\xBB\xBF");
    TMacroHolder holder(dir.File16("Macros"));
    ASSERT_TRUE(holder.LoadMacro(u"all"));
    // A value split over two lines would show up here as a wrong count; stopping also keeps the
    // index into values within its range.
    ASSERT_EQ(holder.ItemCount(), static_cast<int>(std::size(values)));
    for (int i = 0; i < holder.ItemCount(); ++i)
        EXPECT_EQ(ReadLine(holder, i).value, values[i]) << i;
}

TEST(TMacroHolder, LoneSurrogatesReadBackAsThemselves)
{
    struct Case {
        const char* name;
        std::u16string value;
    };
    // UTF-8 has no form for a lone surrogate, so these need one of their own in the file. The low
    // bytes of DCC3 and DCA9 are C3 A9, the UTF-8 bytes of é, and must not merge into that letter.
    // The last value is an escape character followed by plain text, which must not turn into "A".
    const Case cases[] = {
        {"a lone high surrogate", u"a\xD800"
                                  u"b"},
        {"a lone low surrogate", u"a\xDFFF"
                                 u"b"},
        {"a low before a high surrogate", u"\xDC00\xD800"},
        {"lone units whose bytes spell another char", u"\xDCC3\xDCA9"},
        {"a high surrogate at the end", u"end \xDBFF"},
        {"a pair between lone units", u"\xD800\U0001F600\xDC00"},
        {"an escape char before the letter u", u"\x001Bu0041"},
    };
    TempDir dir;
    {
        TMacroHolder holder(dir.File16("Macros"));
        for (const Case& c : cases)
            holder.AddItem(cmdInsertString, 0, c.value);
        holder.SaveMacro(u"lone");
    }
    TMacroHolder holder(dir.File16("Macros"));
    ASSERT_TRUE(holder.LoadMacro(u"lone"));
    ASSERT_EQ(holder.ItemCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < holder.ItemCount(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(ReadLine(holder, i).value, cases[i].value);
    }
}

TEST(TMacroHolder, OldAnsiFilesAndMissingMacros)
{
    const zelvo::test::CodePageLocale locale("C"); // written where the system page was 1252
    TempDir dir;
    // There is no byte order mark, so the bytes are read in the system code page, where E9 is é.
    dir.Write("Macros/old.mcr", "1 0 caf\xE9\x08x\r\n"); // system ANSI code page, CR LF as U+0008
    TMacroHolder holder(dir.File16("Macros"));
    ASSERT_TRUE(holder.LoadMacro(u"old"));
    EXPECT_EQ(ReadLine(holder, 0).value, u"caf\u00e9\r\nx");
    // A failed load also empties the holder: the lines and the name of "old" are gone afterwards.
    EXPECT_FALSE(holder.LoadMacro(u"missing"));
    EXPECT_EQ(holder.ItemCount(), 0);
    EXPECT_EQ(holder.MacroName(), u"");
}

// The holder makes its folder one level deep; a new settings folder has no data folder yet,
// so saving makes the parents too. Where no folder can be made, the save names the file
// and the macro stays unnamed.
TEST(TMacroHolder, FolderCreatedWithItsParentsAndSaveFailureNamesTheFile)
{
    TempDir dir;
    TMacroHolder holder(dir.File16("Macros"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Macros")));
    EXPECT_EQ(holder.SavePath(), dir.File16("Macros/"));
    // The parent folders do not exist yet, so the constructor creates nothing, not even "a";
    // SaveMacro makes the whole path.
    TMacroHolder deep(dir.File16("a/b/Macros"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("a")));
    deep.AddItem(cmdNewLine, 0, u"");
    deep.SaveMacro(u"m");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("a/b/Macros/m.mcr")));
    EXPECT_EQ(deep.MacroName(), u"m");

    dir.Write("plain", "a file where a folder should be");
    TMacroHolder blocked(dir.File16("plain/Macros"));
    blocked.AddItem(cmdNewLine, 0, u"");
    try {
        blocked.SaveMacro(u"m");
        FAIL() << "saving under a file must fail";
    } catch (const std::runtime_error& e) {
        // A std::filesystem error is a runtime_error too, so the type alone would not prove that
        // the message names the macro file.
        EXPECT_NE(std::string(e.what()).find("m.mcr"), std::string::npos) << e.what();
    }
    EXPECT_EQ(blocked.MacroName(), u"");
}

TEST(MacroList, SortedByNameWithShortcuts)
{
    TempDir dir;
    auto folder = dir.File16("Data/Macros");
    // Only the parent is made here; the Macros folder itself comes from the first AddMacroToList.
    std::filesystem::create_directories(dir.File("Data"));
    zelvo::AddMacroToList(folder, u"zeta", 0);
    zelvo::AddMacroToList(folder, u"Alpha", 0);
    zelvo::AddMacroToList(folder, u"beta", 0);
    // The name is already listed, so its line gets the new shortcut instead of a second entry:
    // 16384 + 66 = 16450 in the file.
    zelvo::AddMacroToList(folder, u"beta", 0x4000 + 'B');
    EXPECT_EQ(dir.Read("Data/Macros/_macrolist.txt"), "\xEF\xBB\xBF"
                                                      "Alpha|0\r\nbeta|16450\r\nzeta|0\r\n");
    EXPECT_EQ(zelvo::MacroShortcut(folder, u"beta"), 0x4000 + 'B');
    // An unlisted name gives nullopt, which keeps it apart from a listed macro whose shortcut is
    // 0.
    EXPECT_EQ(zelvo::MacroShortcut(folder, u"gamma"), std::nullopt);
}

// Every macro a list names keeps its shortcut when another one is added or changed: a later
// line of the same name (never read) goes rather than take the first one's place once the
// list is sorted, and a name holding "|" is its own.
TEST(MacroList, ListedShortcutsSurviveAChangeOfAnother)
{
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::pair<std::u16string, int32_t>> kept; // name, shortcut read before and after
        std::string written;                                  // after "new" is added
    };
    // Of two equal names the first line counts, so "a" has shortcut 9; if both were kept, sorting
    // could put a|1 in front. A name ends at the last bar, which makes a|b|3 the macro "a|b" with
    // 3. The length 15 carries the literal past its two NULs, which are dropped on writing while
    // "junk" stays.
    const Case cases[] = {
        {"a later duplicate sorting first",
         "b|2\na|9\na|1\n",
         {{u"a", 9}, {u"b", 2}},
         "\xEF\xBB\xBF"
         "a|9\r\nb|2\r\nnew|0\r\n"},
        {"a name with a bar",
         "a|b|3\na|4\n",
         {{u"a|b", 3}, {u"a", 4}},
         "\xEF\xBB\xBF"
         "a|4\r\na|b|3\r\nnew|0\r\n"},
        {"a NUL before later macros",
         std::string("b|2\n\0\0junk\na|1\n", 15),
         {{u"a", 1}, {u"b", 2}},
         "\xEF\xBB\xBF"
         "a|1\r\nb|2\r\njunk\r\nnew|0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto folder = dir.File16("Macros");
        dir.Write("Macros/_macrolist.txt", c.list);
        for (const auto& [name, shortcut] : c.kept)
            EXPECT_EQ(zelvo::MacroShortcut(folder, name), shortcut);
        // A name new to the list is entered with 0 whatever shortcut is passed, so the 5 does not
        // appear in the expected file. A shortcut takes effect only once the name is listed, as
        // with the 77 below.
        zelvo::AddMacroToList(folder, u"new", 5);
        EXPECT_EQ(dir.Read("Macros/_macrolist.txt"), c.written);
        for (const auto& [name, shortcut] : c.kept)
            EXPECT_EQ(zelvo::MacroShortcut(folder, name), shortcut);
        zelvo::AddMacroToList(folder, c.kept[0].first, 77);
        EXPECT_EQ(zelvo::MacroShortcut(folder, c.kept[0].first), 77);
        // Changing the first macro must leave the second alone, so each case needs at least two
        // entries in kept.
        EXPECT_EQ(zelvo::MacroShortcut(folder, c.kept[1].first), c.kept[1].second);
    }
}

} // namespace
