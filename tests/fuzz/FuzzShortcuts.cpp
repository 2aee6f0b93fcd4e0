// The shortcut file's reader on any bytes: every command line it reads is written back and
// read again with the same shortcuts, and no value becomes a name. The bytes taken two by two
// as shortcuts, every pair of them is written as a value and read back as written.
#include "SettingsFolderFuzz.h"

#include "app/Shortcuts.h"
#include "editor/EditorMessages.h"
#include "platform/FileIO.h"
#include "platform/IniDocument.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// The lines as the window takes them: the first of several equal names counts.
std::vector<zelvo::NamedShortcuts> Load(const std::u16string& file)
{
    std::vector<zelvo::NamedShortcuts> lines;
    std::set<std::u16string> seen;
    std::string error;
    const bool ok = zelvo::LoadShortcuts(
        file,
        [&](std::u16string_view name, const zelvo::CommandShortcuts& shortcuts) {
            // Only the commands' names count: the window ignores any other.
            const bool command = !name.empty() && std::all_of(name.begin(), name.end(), [](char16_t c) {
                return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u'_';
            });
            if (command && seen.insert(zelvo::IniNameKey(name)).second)
                lines.push_back({std::u16string(name), shortcuts});
        },
        &error);
    zelvo::fuzz::Check(ok, "cannot read: " + error);
    return lines;
}

// A secondary shortcut alone is written alone, and comes back as the primary one; the two old
// keys the editor took for itself move to F3 when they come back as a primary one.
zelvo::CommandShortcuts AsReadBack(zelvo::CommandShortcuts written)
{
    using namespace zelvo;
    if (written.primary == kNoShortCut)
        written = {written.secondary, kNoShortCut};
    if (written.primary == (scShift | scAlt | VK_UP))
        written.primary = scShift | scAlt | (VK_F1 + 2);
    else if (written.primary == (scShift | scAlt | VK_DOWN))
        written.primary = scAlt | (VK_F1 + 2);
    return written;
}

void CheckWrittenPairs(const std::uint8_t* data, std::size_t size)
{
    std::vector<zelvo::TShortCut> keys;
    for (std::size_t i = 0; i + 1 < size && keys.size() < 64; i += 2) {
        const auto key = static_cast<zelvo::TShortCut>(data[i] | (data[i + 1] << 8));
        // Only what a shortcut can hold: a key with a name under any modifiers.
        if (zelvo::ShortCutModifiers(key) + zelvo::ShortCutKey(key) == key &&
            !zelvo::ShortCutToTextEx(key).empty())
            keys.push_back(key);
    }
    for (std::size_t i = 0; i + 1 < keys.size(); i += 2) {
        const zelvo::CommandShortcuts written{keys[i], keys[i + 1]};
        const std::u16string value = zelvo::ShortcutFileValue(written);
        const zelvo::CommandShortcuts read = zelvo::ParseShortcutFileValue(value);
        zelvo::fuzz::Check(read == AsReadBack(written),
                           "\"" + zelvo::Utf16ToUtf8(value) + "\" read back as " +
                               std::to_string(read.primary) + "," + std::to_string(read.secondary));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelvo::fuzz::Check;
    CheckWrittenPairs(data, size);
    const std::string& folder = zelvo::fuzz::ScratchFolder();
    if (folder.empty())
        return 0;
    const std::u16string file = zelvo::FileNameFromNative(folder) + u"/Shortcuts.ini";
    Check(zelvo::WriteFileAtomic(file, std::string_view(reinterpret_cast<const char*>(data), size)),
          "cannot write the input");
    const std::vector<zelvo::NamedShortcuts> read = Load(file);
    std::string error;
    Check(zelvo::SaveShortcuts(file, read, &error), "cannot save: " + error);
    const std::vector<zelvo::NamedShortcuts> back = Load(file);
    Check(back.size() == read.size(),
          std::to_string(read.size()) + " lines read, " + std::to_string(back.size()) + " after a save");
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::string n = "line " + std::to_string(i) + " (" + zelvo::Utf16ToUtf8(read[i].name) + "): ";
        Check(back[i].name == read[i].name, n + "name became " + zelvo::Utf16ToUtf8(back[i].name));
        const zelvo::CommandShortcuts expected = AsReadBack(read[i].shortcuts);
        Check(back[i].shortcuts == expected, n + "shortcuts " + std::to_string(read[i].shortcuts.primary) +
                                                 "," + std::to_string(read[i].shortcuts.secondary) +
                                                 " became " + std::to_string(back[i].shortcuts.primary) +
                                                 "," + std::to_string(back[i].shortcuts.secondary));
    }
    return 0;
}
