#pragma once
// The dictionaries the spelling menu offers: those in Spell/ of the settings folder, then the
// system's (where the distribution's dictionary packages put them), one entry per name
// whatever its letter case, the settings folder's first.
#include <string>
#include <vector>

namespace zelvo {

// The folder the distribution's dictionary packages fill.
inline constexpr const char16_t* kSystemSpellFolder = u"/usr/share/hunspell";

struct SpellDictionary {
    std::u16string name;     // the base name the menu shows
    std::u16string basePath; // the files' path without extension
};

// Each folder's ".aff" files in name order; a name met before (ignoring case) is passed over.
std::vector<SpellDictionary> ListSpellDictionaries(const std::vector<std::u16string>& folders);

} // namespace zelvo
