#pragma once
// The main window's menu tree and tool buttons as data: for every item its name, the
// language section and key of its caption, and the command it stands for. The window
// builds its menus and tool bar from these tables, and captions them from the language
// store; tests check that the English file answers every key.
#include <cstdint>
#include <span>
#include <string_view>

namespace zelvo {

enum class MenuItemKind : std::uint8_t {
    Command,   // a plain item, or a submenu when entries one level deeper follow it
    Check,     // an on/off item
    Radio,     // one of a group of exclusive items (the encodings, the line breaks)
    Separator, // an untranslated line
};

struct MainMenuEntry {
    int depth; // 0 for the top menus of the menu bar
    std::u16string_view name;
    std::u16string_view section; // empty: the item keeps fixedCaption
    std::u16string_view key;
    // The command-table action or the window's own handler (an "...Click" name); empty
    // for submenus and the items that other parts of the window fill and answer.
    std::u16string_view command;
    MenuItemKind kind;
    std::u16string_view fixedCaption;
    // The caption when the language files have none (one item has one).
    std::u16string_view defaultCaption;
};

// In display order; an entry's submenu is the run of deeper entries after it.
std::span<const MainMenuEntry> MainMenuEntries();

struct ToolButtonEntry {
    std::u16string_view name;
    std::u16string_view section; // of the button's hint
    std::u16string_view key;
    std::u16string_view command;
    std::u16string_view icon; // freedesktop icon name
};

std::span<const ToolButtonEntry> ToolButtonEntries();

} // namespace zelvo
