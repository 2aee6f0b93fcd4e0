/*
 * Checks where the settings folder lies and how it is filled. The first tests build a
 * SettingsFolderChoice from a program folder inside a TempDir and a lookup function in place of
 * the environment, so the outcome does not hang on the real variables. They cover both results,
 * the folder beside the program and the one under the user's configuration folder, and that the
 * first answer is kept. Another test asks the process-wide functions and has to change and restore
 * the real environment. The last ones run ProvideDataFiles on folders on disk and read back what
 * it copied.
 */
#include "app/SettingsFolder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using zelvo::SettingsFolderChoice;

// The lambda holds its own copy of the map, so the lookup outlives the argument it was made from.
// A name not in the map gives nullopt, while one stored with "" gives an empty string: the cases
// need both.
zelvo::EnvironmentLookup Environment(std::map<std::string, std::string> values)
{
    return [values](const char* name) -> std::optional<std::string> {
        if (auto it = values.find(name); it != values.end())
            return it->second;
        return std::nullopt;
    };
}

// Widens byte by byte, which is right for ASCII alone; test paths and expected folders have to
// keep to it.
std::u16string U(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

TEST(SettingsFolder, PortableBesideTheProgramElseTheUsersConfigFolder)
{
    zelvo::test::TempDir dir;
    // An empty file is enough: that it exists makes the folder portable, not what it holds.
    dir.Write("portable/Zelvo.ini", "");
    std::filesystem::create_directories(dir.Path() / "installed");
    const std::string portable = dir.File("portable");
    const std::string installed = dir.File("installed");
    struct Case {
        std::string program;
        std::map<std::string, std::string> environment;
        // Written without a closing slash even where the input has one: portable + "/" gives
        // portable, and "/cfg/" gives "/cfg/Zelvo".
        std::string expected;
    } cases[] = {
        // The settings file beside the program wins over any environment.
        {portable, {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}}, portable},
        {portable + "/", {}, portable},
        {installed, {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}}, "/cfg/Zelvo"},
        {installed, {{"XDG_CONFIG_HOME", "/cfg/"}}, "/cfg/Zelvo"},
        // A relative or empty XDG_CONFIG_HOME is no folder: ~/.config stands.
        {installed, {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}}, "/home/u/.config/Zelvo"},
        {installed, {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/Zelvo"},
        {installed, {{"HOME", "/home/u/"}}, "/home/u/.config/Zelvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + c.expected);
        SettingsFolderChoice choice(U(c.program), Environment(c.environment));
        // The expected folder also tells the expected flag, since the portable rows are the ones
        // that expect the program's own folder.
        EXPECT_EQ(choice.UseAppDataFolder(), c.expected != portable);
        EXPECT_EQ(choice.GetSettingsFolder(), U(c.expected));
    }
}

TEST(SettingsFolder, IsDecidedAtTheFirstQuestionAndKept)
{
    zelvo::test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "program");
    const std::string program = dir.File("program");
    std::map<std::string, std::string> environment{{"XDG_CONFIG_HOME", "/first"}};
    // Captures the map by reference, unlike Environment(), so the later change to "/second" would
    // show if the choice asked again.
    SettingsFolderChoice choice(U(program), [&](const char* name) -> std::optional<std::string> {
        if (auto it = environment.find(name); it != environment.end())
            return it->second;
        return std::nullopt;
    });
    // This first question fixes the answer, so it has to come before the file is written and the
    // variable changed.
    EXPECT_EQ(choice.GetSettingsFolder(), u"/first/Zelvo");
    // A settings file created beside the program later, or a changed environment, moves nothing.
    dir.Write("program/Zelvo.ini", "");
    environment["XDG_CONFIG_HOME"] = "/second";
    EXPECT_TRUE(choice.UseAppDataFolder());
    EXPECT_EQ(choice.GetSettingsFolder(), u"/first/Zelvo");

    // And the other way: a portable program stays portable when its file goes.
    SettingsFolderChoice portable(U(program), Environment({{"XDG_CONFIG_HOME", "/cfg"}}));
    // Asked while Zelvo.ini still exists; were the file removed before this call, the answer would
    // be "/cfg/Zelvo".
    EXPECT_EQ(portable.GetSettingsFolder(), U(program));
    std::filesystem::remove(dir.Path() / "program" / "Zelvo.ini");
    EXPECT_FALSE(portable.UseAppDataFolder());
    EXPECT_EQ(portable.GetSettingsFolder(), U(program));
}

TEST(SettingsFolder, TheProcessAsksOnceOverItsOwnFolder)
{
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards the pointer serves
    // only as a null test, which tells an unset variable from an empty one when restoring.
    const std::string kept = before ? before : "";
    const std::u16string first = zelvo::GetSettingsFolder();
    ::setenv("XDG_CONFIG_HOME", "/somewhere/else", 1);
    EXPECT_EQ(zelvo::GetSettingsFolder(), first);
    EXPECT_EQ(zelvo::GetDataFolder(), first);
    if (before)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    // The test program has no settings file beside it.
    EXPECT_TRUE(zelvo::UseAppDataFolder());
    EXPECT_FALSE(first.empty());
    // Six is the length of "/Zelvo". Only the end is compared, as the part before it depends on
    // the environment the test runs in.
    EXPECT_EQ(first.substr(first.size() - 6), u"/Zelvo");
}

TEST(SettingsFolder, SpecialFoldersOtherThanApplicationDataAreUnknown)
{
    // The result is the bare base folder; "/Zelvo" is not added at this level.
    EXPECT_EQ(zelvo::GetSpecialFolderPath(zelvo::CSIDL_APPDATA, Environment({{"XDG_CONFIG_HOME", "/c"}})),
              u"/c");
    // HOME is set here, so the empty result comes from the folder number and not from a lack of
    // variables.
    EXPECT_EQ(zelvo::GetSpecialFolderPath(5, Environment({{"HOME", "/h"}})), u"");
    EXPECT_EQ(zelvo::GetSpecialFolderPath(zelvo::CSIDL_APPDATA, Environment({})), u"");
}

TEST(SettingsFolder, ANewFolderGetsTheProgramsDataAndTheUsersFilesStay)
{
    zelvo::test::TempDir dir;
    dir.Write("data/Language/eng.ini", "[Menu]\r\nm00=&File\r\n");
    dir.Write("data/Language/_list.ver", "list");
    dir.Write("data/Data/deep/more.txt", "more");
    const std::u16string data = dir.File16("data");

    // Neither "new" nor "new/Zelvo" exists yet, so the call has to make the parent folder too.
    const std::u16string fresh = dir.File16("new/Zelvo");
    std::string error;
    ASSERT_TRUE(zelvo::ProvideDataFiles(fresh, data, &error)) << error;
    EXPECT_EQ(dir.Read("new/Zelvo/Language/eng.ini"), "[Menu]\r\nm00=&File\r\n");
    EXPECT_EQ(dir.Read("new/Zelvo/Data/deep/more.txt"), "more");

    // A file the user has, changed or not, is never overwritten; what is missing comes back.
    dir.Write("new/Zelvo/Language/eng.ini", "mine");
    // With one file changed and another gone, the second call has to decide file by file; passing
    // over a folder that exists would leave _list.ver missing.
    std::filesystem::remove(dir.Path() / "new/Zelvo/Language/_list.ver");
    ASSERT_TRUE(zelvo::ProvideDataFiles(fresh, data, &error)) << error;
    EXPECT_EQ(dir.Read("new/Zelvo/Language/eng.ini"), "mine");
    EXPECT_EQ(dir.Read("new/Zelvo/Language/_list.ver"), "list");

    // Without data of the program the folder is still made.
    ASSERT_TRUE(zelvo::ProvideDataFiles(dir.File16("bare"), u"", &error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "bare"));
    // A portable folder that is the data folder itself is left as it is.
    ASSERT_TRUE(zelvo::ProvideDataFiles(data, data, &error)) << error;
}

TEST(SettingsFolder, AFolderThatCannotBeMadeIsNamed)
{
    // Root is not held back by permission bits, so the folder would be made and the failure could
    // not be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    zelvo::test::TempDir dir;
    // Mode 0500 lets the owner list and enter the folder but create nothing in it.
    std::filesystem::create_directories(dir.Path() / "locked");
    ::chmod(dir.File("locked").c_str(), 0500);
    std::string error;
    EXPECT_FALSE(zelvo::ProvideDataFiles(dir.File16("locked/Zelvo"), u"", &error));
    EXPECT_NE(error.find(dir.File("locked/Zelvo")), std::string::npos) << error;
    ::chmod(dir.File("locked").c_str(), 0700);
}

} // namespace
