// The shortcut file's reader on any bytes: every command line it reads is written back and
// read again with the same shortcuts, and no value becomes a name.
#include "SettingsFolderFuzz.h"

#include "app/Shortcuts.h"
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
                return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
            });
            if (command && seen.insert(zelvo::IniNameKey(name)).second)
                lines.push_back({std::u16string(name), shortcuts});
        },
        &error);
    zelvo::fuzz::Check(ok, "cannot read: " + error);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelvo::fuzz::Check;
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
        // A secondary shortcut alone is written alone, and comes back as the primary one.
        const zelvo::CommandShortcuts expected =
            read[i].shortcuts.primary != zelvo::kNoShortCut ? read[i].shortcuts
                                                            : zelvo::CommandShortcuts{read[i].shortcuts.secondary};
        Check(back[i].shortcuts == expected,
              n + "shortcuts " + std::to_string(read[i].shortcuts.primary) + "," +
                  std::to_string(read[i].shortcuts.secondary) + " became " +
                  std::to_string(back[i].shortcuts.primary) + "," + std::to_string(back[i].shortcuts.secondary));
    }
    return 0;
}
