/*
 * Lists the spelling dictionaries found as ".aff" files in the given folders. Folders are read in
 * the caller's order and the first holder of a name wins, letter case ignored: "en_US" in the
 * first folder hides "EN_us" in the second. A folder that cannot be opened adds nothing.
 */
#include "app/SpellDictionaries.h"

#include "platform/FileIO.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unicode/uchar.h>

namespace zelvo {

namespace {

std::u16string Folded(const std::u16string& s)
{
    std::u16string out = s;
    for (char16_t& c : out)
        c = static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    return out;
}

std::vector<std::u16string> AffixNames(const std::u16string& folder)
{
    std::vector<std::u16string> names;
    const std::string native = FileNameToNative(folder);
    DIR* dir = opendir(native.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        const auto dot = file.rfind('.');
        // A dot at 0 is a file called just ".aff", with no name to offer; "en_US.aff" gives
        // "en_US".
        if (dot == std::string::npos || dot == 0 || file.substr(dot) != ".aff")
            continue;
        struct stat st {};
        if (stat((native + "/" + file).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        names.push_back(FileNameFromNative(file.substr(0, dot)));
    }
    closedir(dir);
    // readdir promises no order; sorting fixes the list's order and which of two names differing
    // only in case comes first.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<SpellDictionary> ListSpellDictionaries(const std::vector<std::u16string>& folders)
{
    std::vector<SpellDictionary> list;
    std::vector<std::u16string> taken;
    for (const std::u16string& folder : folders)
        for (const std::u16string& name : AffixNames(folder)) {
            const std::u16string key = Folded(name);
            if (std::find(taken.begin(), taken.end(), key) != taken.end())
                continue;
            taken.push_back(key);
            list.push_back({name, folder + u"/" + name});
        }
    return list;
}

} // namespace zelvo
