// The dictionaries the spelling menu offers, from the settings folder's Spell/ and the system's.
#include "app/SpellDictionaries.h"
#include "platform/FileIO.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using zelvo::test::TempDir;

TEST(SpellDictionaries, SettingsFolderFirstOneEntryPerNameWhateverItsCase)
{
    TempDir spell, system;
    spell.Write("en_US.aff", "");
    spell.Write("EN_us.aff", "");
    spell.Write("de_DE.aff", "");
    spell.Write("notes.txt", "");
    std::filesystem::create_directories(spell.File("folder.aff"));
    system.Write("en_us.aff", "");
    system.Write("fr.aff", "");
    // The order of the folders counts: the system's en_us is dropped because the settings folder
    // already gave that name.
    const auto list = zelvo::ListSpellDictionaries({zelvo::FileNameFromNative(spell.Path().string()),
                                                    zelvo::FileNameFromNative(system.Path().string())});
    std::vector<std::u16string> names, paths;
    for (const auto& d : list) {
        names.push_back(d.name);
        paths.push_back(d.basePath);
    }
    // Of en_US and EN_us the second spelling stays. notes.txt has the wrong ending, and folder.aff
    // is a folder, not a file.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"EN_us", u"de_DE", u"fr"}));
    // The base path stops before ".aff".
    EXPECT_EQ(paths.back(), system.File16("fr"));
    TempDir empty;
    // "Spell" was never created inside the empty folder: a missing folder adds nothing.
    EXPECT_TRUE(zelvo::ListSpellDictionaries({empty.File16("Spell")}).empty());
}

} // namespace
