/*
 * Reads and writes highlighter options straight through the ini file behind settings_, so a change
 * is seen by the next read. Every layered read ends in Resolve, which works from the weakest
 * source to the strongest by passing each result on as the default of the next read. Individual
 * calls it for the named highlighter as it stands, while ForEditor first lets the section's marker
 * decide between that highlighter and the global one. User changes go through Change, which sets
 * the marker along with the value; SetOwnValue works on whole key groups and leaves the marker
 * alone.
 */
#include "settings/HighlighterSettings.h"

#include "textbuf/QXIniFiles.h"

#include <algorithm>

namespace zelvo {
namespace {

// Declared without a body: a value type needs its own specialization below, or the program does
// not link.
template <class T> T TableDefault(const SettingInfo& key);

template <> bool TableDefault<bool>(const SettingInfo& key)
{
    return Settings::DefaultBool(key);
}

template <> std::int32_t TableDefault<std::int32_t>(const SettingInfo& key)
{
    return Settings::DefaultInteger(key);
}

template <> std::u16string TableDefault<std::u16string>(const SettingInfo& key)
{
    return std::u16string(key.fallback);
}

// The keys that share the individual box of `key`, in table order.
std::span<const SettingInfo* const> GroupOf(const SettingInfo& key)
{
    auto all = AllHighlighterKeys();
    // Compares addresses, not contents, so the key must be the table's own object; a copy of it
    // yields an empty group.
    auto it = std::find(all.begin(), all.end(), &key);
    if (it == all.end())
        return {};
    auto first = it;
    // A group is a run of neighbours in the table. With joinsPrevious flags false, true, true,
    // false, starting from the second key gives the first three: this loop steps back to the false
    // that opens the run, the next one stops before the false that opens another.
    while (first != all.begin() && (*first)->joinsPrevious)
        --first;
    auto last = it + 1;
    while (last != all.end() && (*last)->joinsPrevious)
        ++last;
    return {first, last};
}

} // namespace

std::u16string HighlighterSettings::SectionOf(std::u16string_view highlighter, const SettingInfo& key)
{
    // No separator is added, so key.section has to bring its own leading space: "Text" and "
    // Gutter" give "Text Gutter".
    std::u16string section(highlighter);
    section += key.section;
    return section;
}

std::u16string_view HighlighterSettings::EditorHighlighter(std::u16string_view syntaxName)
{
    // Any other name comes back as a view of the caller's text, which must outlive the result.
    return syntaxName == u"PlainText" ? kTextHighlighter : syntaxName;
}

HighlighterChoice HighlighterSettings::Choose(int entry, std::span<const std::u16string> highlighterSections)
{
    constexpr int kSeparatorEntry = 3;
    constexpr int kFirstHighlighterEntry = 4;
    if (entry == kSeparatorEntry)
        entry = kSeparatorEntry - 1;
    if (entry == 1)
        return {entry, std::u16string(kTextHighlighter), false, false, u"223"};
    if (entry == 2)
        return {entry, std::u16string(kTerminalHighlighter), false, false, u"224"};
    // For entries below 4 the cast wraps to a huge index, so the test below also checks the entry
    // itself. With two sections, entries 4 and 5 give index 0 and 1, while 6 falls through to the
    // global choice and is returned as entry 0.
    auto index = static_cast<size_t>(entry - kFirstHighlighterEntry);
    if (entry >= kFirstHighlighterEntry && index < highlighterSections.size())
        return {entry, highlighterSections[index], false, true, u"225"};
    return {0, std::u16string(kGlobalHighlighter), true, false, u"222"};
}

bool HighlighterSettings::HasMarker(std::u16string_view section) const
{
    // A missing marker reads as 0, and numbers other than 1 do not count as a marker either.
    return settings_.Ini().ReadInteger(section, kThemeColorStyle, 0) == 1;
}

void HighlighterSettings::WriteMarker(std::u16string_view section)
{
    settings_.Ini().WriteString(section, kThemeColorStyle, u"1");
}

template <class T>
T HighlighterSettings::ReadIn(std::u16string_view section, const SettingInfo& key, const T& def) const
{
    // The branches must be chosen at compile time, since each one handles a different value type;
    // whatever is neither bool nor 32-bit integer is treated as text.
    if constexpr (std::is_same_v<T, bool>)
        return settings_.ReadBoolIn(section, key, def);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return settings_.ReadIntegerIn(section, key, def);
    else
        return settings_.ReadTextIn(section, key, def);
}

template <class T>
void HighlighterSettings::WriteIn(std::u16string_view section, const SettingInfo& key, const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        settings_.WriteBoolIn(section, key, value);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        settings_.WriteIntegerIn(section, key, value);
    else
        settings_.WriteTextIn(section, key, value);
}

template <class T>
T HighlighterSettings::Resolve(std::u16string_view highlighter, const SettingInfo& key,
                               const T* builtIn) const
{
    // The base is the weakest layer. A caller's builtIn replaces both the table default and
    // defaultFrom; otherwise a defaultFrom key supplies the base, resolved for the same
    // highlighter or read from its own plain section. It is read as the same T, so both keys must
    // share a value type, and defaultFrom links must not form a loop.
    T base;
    if (builtIn)
        base = *builtIn;
    else if (!key.defaultFrom)
        base = TableDefault<T>(key);
    else if (key.defaultFrom->perHighlighter)
        base = Resolve<T>(highlighter, *key.defaultFrom, nullptr);
    else
        base = ReadIn<T>(key.defaultFrom->section, *key.defaultFrom, TableDefault<T>(*key.defaultFrom));
    // With base 4, a global 8 and nothing in the highlighter's section the result is 8; a 2 stored
    // there would win. A global value of this key also beats the highlighter's own value of the
    // defaultFrom key, which only reaches the base.
    T global = ReadIn<T>(SectionOf(kGlobalHighlighter, key), key, base);
    if (highlighter == kGlobalHighlighter)
        return global;
    return ReadIn<T>(SectionOf(highlighter, key), key, global);
}

template <class T>
T HighlighterSettings::Individual(std::u16string_view highlighter, const HighlighterKey<T>& key) const
{
    return Resolve<T>(highlighter, key.info, nullptr);
}

template <class T>
T HighlighterSettings::Individual(std::u16string_view highlighter, const HighlighterKey<T>& key,
                                  const T& builtIn) const
{
    return Resolve<T>(highlighter, key.info, &builtIn);
}

template <class T>
T HighlighterSettings::ForEditor(std::u16string_view highlighter, const HighlighterKey<T>& key) const
{
    // The marker is looked up per section, so a highlighter can use its own gutter with global
    // fonts. Without it, values still stored in that section are ignored.
    bool own = HasMarker(SectionOf(highlighter, key.info));
    return Resolve<T>(own ? highlighter : kGlobalHighlighter, key.info, nullptr);
}

template <class T>
T HighlighterSettings::ForEditor(std::u16string_view highlighter, const HighlighterKey<T>& key,
                                 const T& builtIn) const
{
    bool own = HasMarker(SectionOf(highlighter, key.info));
    return Resolve<T>(own ? highlighter : kGlobalHighlighter, key.info, &builtIn);
}

template <class T>
void HighlighterSettings::Change(std::u16string_view highlighter, const HighlighterKey<T>& key,
                                 const T& value)
{
    auto section = SectionOf(highlighter, key.info);
    // Without the marker ForEditor would pass over the new value. It covers the whole section, so
    // other values already stored there take effect too.
    WriteMarker(section);
    WriteIn<T>(section, key.info, value);
}

template <class T>
T HighlighterSettings::FallbackOf(std::u16string_view highlighter, const HighlighterKey<T>& key) const
{
    // The global highlighter cannot fall back to Global, which would return the very value being
    // replaced.
    return highlighter == kGlobalHighlighter ? TableDefault<T>(key.info) : Global(key);
}

void HighlighterSettings::ChangeTyped(std::u16string_view highlighter,
                                      const HighlighterKey<std::int32_t>& key, std::u16string_view typed)
{
    // The typed text is turned into a value first and then stored like any other change, marker
    // included.
    Change(highlighter, key, Settings::TypedInteger(key.info, typed, FallbackOf(highlighter, key)));
}

void HighlighterSettings::ChangeTyped(std::u16string_view highlighter,
                                      const HighlighterKey<std::u16string>& key, std::u16string_view typed)
{
    Change(highlighter, key, Settings::TypedText(key.info, typed, FallbackOf(highlighter, key)));
}

std::u16string_view HighlighterSettings::GutterHighlighterWithoutSyntax(bool terminal) const
{
    if (terminal)
        return kTerminalHighlighter;
    return HasMarker(SectionOf(kTextHighlighter, kGutterEnabled.info)) ? kTextHighlighter : kAnsiHighlighter;
}

const SettingInfo* HighlighterSettings::GroupHead(const SettingInfo& key)
{
    auto group = GroupOf(key);
    return group.empty() ? nullptr : group.front();
}

bool HighlighterSettings::HasOwnValue(std::u16string_view highlighter, const SettingInfo& key) const
{
    auto group = GroupOf(key);
    // Only the first key of the group decides; a later member stored alone does not count. The
    // empty test must come first, as front() needs an element.
    return !group.empty() && settings_.Ini().ValueExists(SectionOf(highlighter, key), group.front()->key);
}

void HighlighterSettings::CopyToSection(std::u16string_view highlighter, const SettingInfo& key)
{
    auto section = SectionOf(highlighter, key);
    // The value is resolved without regard to the marker and then written out, so later global
    // changes no longer reach this highlighter. Every form other than Bool and Text is stored as
    // an integer; a new form of another type needs its own case.
    switch (key.form) {
    case SettingForm::Bool:
        WriteIn<bool>(section, key, Resolve<bool>(highlighter, key, nullptr));
        break;
    case SettingForm::Text:
        WriteIn<std::u16string>(section, key, Resolve<std::u16string>(highlighter, key, nullptr));
        break;
    default:
        WriteIn<std::int32_t>(section, key, Resolve<std::int32_t>(highlighter, key, nullptr));
        break;
    }
}

void HighlighterSettings::SetOwnValue(std::u16string_view highlighter, const SettingInfo& key, bool own)
{
    // Deleting here would remove the values that the other highlighters fall back to.
    if (highlighter == kGlobalHighlighter)
        return;
    for (const SettingInfo* member : GroupOf(key)) {
        if (own)
            CopyToSection(highlighter, *member);
        else
            settings_.Ini().DeleteKey(SectionOf(highlighter, *member), member->key);
    }
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A new value type needs a line below as well as a TableDefault specialization.
#define ZELVO_INSTANTIATE(T)                                                                                 \
    template T HighlighterSettings::Individual(std::u16string_view, const HighlighterKey<T>&) const;         \
    template T HighlighterSettings::Individual(std::u16string_view, const HighlighterKey<T>&, const T&)      \
        const;                                                                                               \
    template T HighlighterSettings::ForEditor(std::u16string_view, const HighlighterKey<T>&) const;          \
    template T HighlighterSettings::ForEditor(std::u16string_view, const HighlighterKey<T>&, const T&)       \
        const;                                                                                               \
    template void HighlighterSettings::Change(std::u16string_view, const HighlighterKey<T>&, const T&);
ZELVO_INSTANTIATE(bool)
ZELVO_INSTANTIATE(std::int32_t)
ZELVO_INSTANTIATE(std::u16string)
#undef ZELVO_INSTANTIATE

} // namespace zelvo
