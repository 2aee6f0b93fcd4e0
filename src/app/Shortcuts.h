#pragma once
// Keyboard shortcuts as the commands hold them and as the shortcut file writes them.
//
// A shortcut is a 16-bit value: the virtual-key code in the low byte, the modifiers in the
// high byte. Its text puts the modifiers first, always in the order "Shift+", "Ctrl+",
// "Alt+", then the key's name; the number-pad keys have names of their own ("Num 5",
// "Num *"), so that a file names them apart from the main keyboard's digits and signs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut kNoShortCut = 0;

constexpr int ShortCutKey(TShortCut s)
{
    return s & 0xFF;
}
constexpr TShortCut ShortCutModifiers(TShortCut s)
{
    return s & (scShift | scCtrl | scAlt);
}

// The name of a key alone (empty for a key without one).
std::u16string KeyName(int virtualKey);
// The text of a shortcut; empty for none or for a key without a name.
std::u16string ShortCutToTextEx(TShortCut shortcut);
// Any order of modifiers and any letter case is understood; a text that names no key
// gives 0 (no shortcut).
TShortCut TextToShortCutEx(std::u16string_view text);

// A command's two shortcuts as the shortcut file stores them: the primary and the first
// secondary one.
struct CommandShortcuts {
    TShortCut primary = kNoShortCut;
    TShortCut secondary = kNoShortCut;
    bool operator==(const CommandShortcuts&) const = default;
};

// The value of a command's line: "Primary Secondary" with every blank inside a shortcut's
// text written as "_"; the secondary alone when there is no primary; empty for neither.
std::u16string ShortcutFileValue(const CommandShortcuts& shortcuts);
// The reverse, with the fixes older files need (see the .cpp).
CommandShortcuts ParseShortcutFileValue(std::u16string_view value);

struct NamedShortcuts {
    std::u16string name;
    CommandShortcuts shortcuts;
};

// Writes the file (UTF-8 with a byte-order mark, one [DEFAULT] section, a line per command
// in the order given), making its folder when missing; False with *error on failure, the
// old file then left as it was.
bool SaveShortcuts(const std::u16string& fileName, const std::vector<NamedShortcuts>& commands,
                   std::string* error = nullptr);
// Reads the file's [DEFAULT] lines in file order and hands each to `apply`, which ignores
// names it does not know. False with *error when the file cannot be read.
bool LoadShortcuts(const std::u16string& fileName,
                   const std::function<void(std::u16string_view name, const CommandShortcuts&)>& apply,
                   std::string* error = nullptr);

} // namespace zelvo
