#pragma once
// The options dialog as a table: its pages, their collapsible panels and the controls in
// them, each with the keys it writes, its caption's language section and key, its
// help-context number and the rules by which check boxes enable other controls. The dialog
// builds, loads and writes its controls from these rows.
#include "settings/SettingsKeys.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace zelvo {

enum class OptionKind : std::uint8_t {
    Check,
    Radio,
    List, // a drop-down list; programmatic choices write nothing
    Edit,
    Spin,
    Label,
    Group, // a group box: the rows naming it as their group sit in it
    Button,
    FontList, // installed font names
    SizeList, // point sizes
    ColourEdit,
    ColourButton,
};

// How a control's value reaches its key.
enum class OptionWrite : std::uint8_t {
    OnChange, // at once, on every change
    OnStore,  // by OK and Apply only (the folder boxes)
    Custom,   // the dialog's own handler (the special controls)
    Nothing,
};

// Where a control stands in its panel.
enum class OptionPlace : std::uint8_t {
    Flow,    // a row of its own, or after the label row before it for lists, edits and the like
    Alone,   // a row of its own under the controls before it
    Heading, // a column heading above the controls of the label rows that follow it
    // The box beside a per-highlighter control saying that the chosen highlighter keeps its
    // own value for the key's group (a font and its size, the two brace flags): it stands in
    // its panel's last column, on the row of the group's first control.
    Individual,
};

// Key filters of edit boxes: the characters that may be typed or pasted.
enum class OptionFilter : std::uint8_t { None, Digits, DigitsAndSemicolon };

struct OptionPage {
    constexpr OptionPage(std::u16string_view name, std::u16string_view captionKey,
                         std::u16string_view caption, bool group = false)
        : name(name), captionKey(captionKey), caption(caption), group(group)
    {
    }
    std::u16string_view name;       // the tab sheet
    std::u16string_view captionKey; // [Options Side]
    std::u16string_view caption;    // design caption
    bool group = false;             // a group item of the tree: no page of its own
};

struct OptionPanel {
    constexpr OptionPanel(int page, std::u16string_view name, std::u16string_view caption,
                          std::u16string_view captionSection, std::u16string_view captionKey,
                          std::u16string_view captionDefault = {})
        : page(page), name(name), caption(caption), captionSection(captionSection), captionKey(captionKey),
          captionDefault(captionDefault)
    {
    }
    int page = 0;
    std::u16string_view name;
    std::u16string_view caption; // design caption
    std::u16string_view captionSection, captionKey, captionDefault;
};

struct OptionControl {
    constexpr OptionControl(int page, std::u16string_view panel, std::u16string_view name, OptionKind kind)
        : page(page), panel(panel), name(name), kind(kind)
    {
    }
    // The table's further fields, chained after the constructor.
    constexpr OptionControl Design(std::u16string_view text) const
    {
        auto c = *this;
        c.caption = text;
        return c;
    }
    // The caption from the language file, with its design text and the lookup's default.
    constexpr OptionControl Caption(std::u16string_view section, std::u16string_view captionKey,
                                    std::u16string_view design, std::u16string_view def = {}) const
    {
        auto c = *this;
        c.captionSection = section;
        c.captionKey = captionKey;
        c.caption = design;
        c.captionDefault = def;
        return c;
    }
    constexpr OptionControl Key(const SettingInfo* k) const
    {
        auto c = *this;
        c.key = k;
        return c;
    }
    constexpr OptionControl Help(int number) const
    {
        auto c = *this;
        c.help = number;
        return c;
    }
    constexpr OptionControl Buddy(std::u16string_view control) const
    {
        auto c = *this;
        c.buddy = control;
        return c;
    }
    constexpr OptionControl Writes(OptionWrite w) const
    {
        auto c = *this;
        c.write = w;
        return c;
    }
    constexpr OptionControl Filter(OptionFilter f) const
    {
        auto c = *this;
        c.filter = f;
        return c;
    }
    // A radio button: the value its key takes when it is chosen; it shows chosen while the
    // key holds that value (and `also`, where named, holds it too).
    constexpr OptionControl Chooses(int v, const SettingInfo* second = nullptr) const
    {
        auto c = *this;
        c.value = v;
        c.also = second;
        return c;
    }
    // A check box that stores the opposite of its state.
    constexpr OptionControl Inverse() const
    {
        auto c = *this;
        c.inverse = true;
        return c;
    }
    constexpr OptionControl In(std::u16string_view groupBox) const
    {
        auto c = *this;
        c.group = groupBox;
        return c;
    }
    constexpr OptionControl Placed(OptionPlace where) const
    {
        auto c = *this;
        c.place = where;
        return c;
    }

    int page = 0;
    std::u16string_view panel;
    std::u16string_view name;
    OptionKind kind = OptionKind::Label;
    std::u16string_view caption; // design caption
    std::u16string_view captionSection, captionKey, captionDefault;
    const SettingInfo* key = nullptr;
    int help = 0;
    std::u16string_view group; // the group box the control sits in
    std::u16string_view buddy; // of a label: the control it names
    OptionWrite write = OptionWrite::OnChange;
    OptionFilter filter = OptionFilter::None;
    int value = 0;
    const SettingInfo* also = nullptr;
    bool inverse = false;
    OptionPlace place = OptionPlace::Flow;
};

// A check box's state enables (or with `inverse`, disables) another control.
struct OptionEnabling {
    constexpr OptionEnabling(std::u16string_view check, std::u16string_view control, bool inverse = false)
        : check(check), control(control), inverse(inverse)
    {
    }
    std::u16string_view check;
    std::u16string_view control;
    bool inverse = false;
};

// The tree: two groups and nine pages, in tree order; the page index of a page item is its
// position among the page items.
std::span<const OptionPage> OptionTree();
inline constexpr int kOptionPageCount = 9;
// The page items' tree positions by page index.
int OptionTreeItemOfPage(int page);
std::span<const OptionPanel> OptionPanels();
std::span<const OptionControl> OptionControls();
std::span<const OptionEnabling> OptionEnablings();
// The row of a control by name; null when the table has none.
const OptionControl* FindOptionControl(std::u16string_view name);
// Whether a character may go into a filtered box.
bool OptionFilterAccepts(OptionFilter filter, char16_t c);

} // namespace zelvo
