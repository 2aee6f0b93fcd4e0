// The macro list's reader on any bytes: every macro it lists keeps its shortcut when a macro
// is added or given a shortcut, and the one changed reads back as set.
#include "SettingsFolderFuzz.h"

#include "editor/Macro.h"
#include "platform/FileIO.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace {

// The names the list holds, as a reader finds them: the text before a line's last "|".
std::map<std::u16string, std::optional<std::int32_t>> Listed(const std::u16string& folder,
                                                             std::string_view bytes)
{
    std::map<std::u16string, std::optional<std::int32_t>> names;
    std::u16string text = zelvo::DecodeText(bytes).text;
    std::erase(text, u'\0'); // no name holds one
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos)
            end = text.size();
        const std::u16string line = text.substr(start, end - start);
        // The list is written in UTF-8: a name it cannot hold (a lone surrogate of a damaged
        // UTF-16 list) names no macro file.
        if (const std::size_t bar = line.rfind(u'|');
            bar != std::u16string::npos &&
            zelvo::Utf8ToUtf16(zelvo::Utf16ToUtf8(line.substr(0, bar))) == line.substr(0, bar))
            names.emplace(line.substr(0, bar), std::nullopt);
        start = end + 1;
    }
    for (auto& [name, shortcut] : names)
        shortcut = zelvo::MacroShortcut(folder, name);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelvo::fuzz::Check;
    const std::u16string folder = zelvo::fuzz::ScratchSubfolder(u"Macro");
    if (folder.empty())
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(zelvo::WriteFileAtomic(folder + u"/_macrolist.txt", bytes), "cannot write the input");
    auto listed = Listed(folder, bytes);
    // A new macro, then a shortcut for the first listed one (or the new one).
    const std::u16string added = u"zz fuzz macro";
    const bool known = listed.count(added) != 0;
    zelvo::AddMacroToList(folder, added, 5);
    if (!known)
        listed[added] = 0;
    const std::u16string changed = listed.begin()->first;
    // A name the list holds gets the shortcut; one it does not is added with none.
    const bool listedBefore = listed[changed].has_value();
    zelvo::AddMacroToList(folder, changed, 77);
    listed[changed] = listedBefore ? 77 : 0;
    for (const auto& [name, shortcut] : listed) {
        const std::optional<std::int32_t> now = zelvo::MacroShortcut(folder, name);
        Check(now == shortcut, zelvo::Utf16ToUtf8(name) + ": shortcut " +
                                   (shortcut ? std::to_string(*shortcut) : "none") + " became " +
                                   (now ? std::to_string(*now) : "none"));
    }
    return 0;
}
