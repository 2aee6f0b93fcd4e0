#include "ui/LanguageFiles.h"

#include "platform/FileIO.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using zelvo::LanguageStores;

std::string Utf16LE(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// A settings folder with a French file, English behind it, and a user's own French.
struct LanguageFolder {
    zelvo::test::TempDir dir;
    std::u16string folder = dir.Path().u16string();
    LanguageFolder()
    {
        dir.Write("Language/eng.ini", "\xEF\xBB\xBF[S]\r\n"
                                      "a=Hello\r\n"
                                      "empty=English empty\r\n"
                                      "missing=English missing\r\n");
        dir.Write("Language/fra.ini", "[S]\r\n"
                                      "a=Bonjour\r\n"
                                      "empty=\r\n");
        dir.Write("Language/deu.ini", "[S]\r\na=Hallo\r\n");
    }
};

TEST(LanguageStores, TheLookupRule)
{
    LanguageFolder f;
    LanguageStores stores;
    ASSERT_TRUE(stores.Load(f.folder, u"fra.ini"));
    EXPECT_TRUE(stores.HasEnglishFallback());
    struct Case {
        std::u16string_view section, key, def, expected;
    } cases[] = {
        {u"S", u"a", u"", u"Bonjour"},
        {u"S", u"a", u"Default", u"Bonjour"},
        // An empty value counts as none: English answers.
        {u"S", u"empty", u"", u"English empty"},
        // A non-empty default beats the English file.
        {u"S", u"empty", u"Default", u"Default"},
        {u"S", u"missing", u"", u"English missing"},
        {u"S", u"missing", u"Default", u"Default"},
        {u"S", u"nowhere", u"", u""},
        {u"s", u"A", u"", u"Bonjour"}, // names ignore letter case
        // An empty section or key gives the default and asks neither file.
        {u"", u"a", u"Default", u"Default"},
        {u"S", u"", u"Default", u"Default"},
        {u"S", u"", u"", u""},
    };
    for (const Case& c : cases) {
        std::u16string value = u"stale";
        stores.ReadWideString(c.section, c.key, c.def, value);
        EXPECT_EQ(value, c.expected) << std::string(c.key.begin(), c.key.end());
    }
}

TEST(LanguageStores, LoadingPrefersTheUsersOwnFileAndKeepsEnglishOnlyBehindAnother)
{
    LanguageFolder f;
    f.dir.Write("Language/User defined/fra.ini", "[S]\r\na=Salut\r\n");
    LanguageStores stores;
    EXPECT_EQ(stores.Text(u"S", u"a"), u""); // nothing loaded yet

    ASSERT_TRUE(stores.Load(f.folder, u"fra.ini"));
    EXPECT_EQ(stores.Text(u"S", u"a"), u"Salut");
    EXPECT_EQ(stores.LoadedPath(), f.folder + u"/Language/User defined/fra.ini");

    // Between two other languages the English store is made again; English itself needs none.
    ASSERT_TRUE(stores.Load(f.folder, u"deu.ini"));
    EXPECT_EQ(stores.Text(u"S", u"a"), u"Hallo");
    EXPECT_EQ(stores.Text(u"S", u"missing"), u"English missing");
    ASSERT_TRUE(stores.Load(f.folder, u"eng.ini"));
    EXPECT_FALSE(stores.HasEnglishFallback());
    EXPECT_EQ(stores.Text(u"S", u"a"), u"Hello");

    // A language in neither folder changes nothing.
    EXPECT_FALSE(stores.Load(f.folder, u"ita.ini"));
    EXPECT_EQ(stores.Text(u"S", u"a"), u"Hello");
    EXPECT_EQ(stores.LoadedPath(), f.folder + u"/Language/eng.ini");

    // The file name is compared exactly: "ENG.ini" is another language with English behind it.
    f.dir.Write("Language/ENG.ini", "[S]\r\na=Shouted\r\n");
    ASSERT_TRUE(stores.Load(f.folder, u"ENG.ini"));
    EXPECT_TRUE(stores.HasEnglishFallback());
    EXPECT_EQ(stores.Text(u"S", u"missing"), u"English missing");
}

// A settings folder given its files by an older program keeps its older English file; the
// keys added since come from the program's own.
TEST(LanguageStores, KeysAnOlderEnglishFileLacksComeFromTheProgramsOwn)
{
    LanguageFolder f; // the settings folder's English file: a, empty, missing
    zelvo::test::TempDir program;
    program.Write("Language/eng.ini", "\xEF\xBB\xBF[S]\r\n"
                                      "a=Program hello\r\n"
                                      "empty=Program empty\r\n"
                                      "added=Program added\r\n");
    LanguageStores stores;
    stores.SetProgramDataFolder(program.Path().u16string());
    struct Case {
        std::u16string_view language, key, def, expected;
    } cases[] = {
        {u"eng.ini", u"a", u"", u"Hello"},                    // the user's file wins where it has the key
        {u"eng.ini", u"added", u"", u"Program added"},        // a key added since
        {u"eng.ini", u"added", u"Default", u"Program added"}, // before the caller's default
        {u"eng.ini", u"nowhere", u"Default", u"Default"},
        {u"fra.ini", u"a", u"", u"Bonjour"},
        {u"fra.ini", u"missing", u"", u"English missing"}, // the settings folder's English first
        {u"fra.ini", u"added", u"", u"Program added"},     // then the program's
        {u"fra.ini", u"added", u"Default", u"Default"},    // a translation's gap: the caller's default first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language.begin(), c.language.end()) + " " +
                     std::string(c.key.begin(), c.key.end()));
        ASSERT_TRUE(stores.Load(f.folder, c.language));
        EXPECT_EQ(stores.Text(u"S", c.key, c.def), c.expected);
    }
    // The program's file is read only as a stand-in for the settings folder's, never for itself.
    LanguageStores same;
    same.SetProgramDataFolder(f.folder);
    ASSERT_TRUE(same.Load(f.folder, u"eng.ini"));
    EXPECT_EQ(same.Text(u"S", u"added"), u"");
}

// Texts that must be the chosen language's own (the theme manager's element captions) take no
// other language's text: a gap gives the caller's default, however empty.
TEST(LanguageStores, TheChosenLanguagesOwnTextHasNoEnglishBehindIt)
{
    LanguageFolder f;
    zelvo::test::TempDir program;
    program.Write("Language/eng.ini", "\xEF\xBB\xBF[S]\r\nadded=Program added\r\n");
    LanguageStores stores;
    stores.SetProgramDataFolder(program.Path().u16string());
    struct Case {
        std::u16string_view language, key, def, expected;
    } cases[] = {
        {u"fra.ini", u"a", u"", u"Bonjour"},
        {u"fra.ini", u"empty", u"", u""},
        {u"fra.ini", u"missing", u"", u""},
        {u"fra.ini", u"missing", u"Default", u"Default"},
        {u"fra.ini", u"added", u"", u""},
        {u"eng.ini", u"a", u"", u"Hello"},
        {u"eng.ini", u"added", u"", u"Program added"}, // English itself, from the newer file
        {u"eng.ini", u"nowhere", u"Default", u"Default"},
        {u"fra.ini", u"", u"Default", u"Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language.begin(), c.language.end()) + " " +
                     std::string(c.key.begin(), c.key.end()));
        ASSERT_TRUE(stores.Load(f.folder, c.language));
        EXPECT_EQ(stores.ChosenText(u"S", c.key, c.def), c.expected);
    }
}

TEST(LanguageStores, AnUnreadableFileLeavesTheTextsAndSaysWhy)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    LanguageFolder f;
    LanguageStores stores;
    ASSERT_TRUE(stores.Load(f.folder, u"fra.ini"));
    f.dir.Write("Language/User defined/deu.ini", "[S]\r\na=Geheim\r\n");
    ::chmod(f.dir.File("Language/User defined/deu.ini").c_str(), 0);
    std::string error;
    EXPECT_FALSE(stores.Load(f.folder, u"deu.ini", &error));
    EXPECT_NE(error.find("deu.ini"), std::string::npos) << error;
    EXPECT_EQ(stores.Text(u"S", u"a"), u"Bonjour");
}

TEST(LanguageList, SortedEntriesWithNamesOnly)
{
    zelvo::test::TempDir dir;
    dir.Write("Language/_list.ver", Utf16LE(u"[Fra]\r\nName=Fran\u00E7ais\r\n[eng]\r\nName=English\r\n"
                                            u"[xx]\r\nAuthor=nobody\r\n[yy]\r\nName=\r\n"));
    std::string error;
    const auto list = zelvo::ReadLanguageList(dir.Path().u16string(), &error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].Caption(), u"[eng] - English");
    EXPECT_EQ((*list)[0].FileName(), u"eng.ini");
    EXPECT_EQ((*list)[1].Caption(), u"[Fra] - Fran\u00E7ais");
}

TEST(LanguageList, AListInAnotherEncodingIsRewrittenAsUtf16)
{
    zelvo::test::TempDir dir;
    dir.Write("Language/_list.ver", "[deu]\r\nName=Deutsch \xC3\xBC\r\n");
    const auto list = zelvo::ReadLanguageList(dir.Path().u16string());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].name, u"Deutsch \u00FC");
    EXPECT_EQ(dir.Read("Language/_list.ver").substr(0, 2), "\xFF\xFE");
}

TEST(LanguageList, AMissingListIsNamed)
{
    zelvo::test::TempDir dir;
    std::string error;
    EXPECT_FALSE(zelvo::ReadLanguageList(dir.Path().u16string(), &error));
    EXPECT_NE(error.find(dir.File("Language/_list.ver")), std::string::npos) << error;
    // Asking does not create it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Language/_list.ver"));
}

TEST(LanguageList, TheProgramsListOffersEnglish)
{
    const auto list = zelvo::ReadLanguageList(zelvo::FileNameFromNative(ZELVO_PROGRAM_DATA));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].Caption(), u"[eng] - English");
}

} // namespace
