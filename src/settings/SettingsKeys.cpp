/*
 * Collects the addresses of the key constants into two tables by expanding the key lists again,
 * and splits a key's offered values.
 */
#include "settings/SettingsKeys.h"

namespace zelvo {
namespace {

#define ZELVO_KEY_ADDRESS(sec, name, ...) &k##sec##name.info,
constexpr const SettingInfo* kAllSettingKeys[] = {ZELVO_SETTING_KEYS(ZELVO_KEY_ADDRESS)};
constexpr const SettingInfo* kAllHighlighterKeys[] = {ZELVO_HIGHLIGHTER_KEYS(ZELVO_KEY_ADDRESS)};
#undef ZELVO_KEY_ADDRESS

} // namespace

std::span<const SettingInfo* const> AllSettingKeys()
{
    return kAllSettingKeys;
}

std::span<const SettingInfo* const> AllHighlighterKeys()
{
    return kAllHighlighterKeys;
}

std::vector<std::u16string_view> OfferedValues(const SettingInfo& info)
{
    std::vector<std::u16string_view> values;
    std::u16string_view rest = info.offered;
    while (!rest.empty()) {
        // The last value has no bar after it: substr(0, npos) takes the whole rest, which then
        // becomes empty and ends the loop.
        size_t bar = rest.find(u'|');
        values.push_back(rest.substr(0, bar));
        rest = bar == std::u16string_view::npos ? std::u16string_view() : rest.substr(bar + 1);
    }
    return values;
}

} // namespace zelvo
