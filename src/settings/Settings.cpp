/*
 * Turns stored texts into typed values and back, with no state but the reference to the settings
 * object. The Read overloads meet in the ...In methods, which fetch the text through Stored, parse
 * it and, for integers, pass it through Checked with the reader's default. Writes run the other
 * way: integers through Checked with the table's default, booleans through the coupled groups,
 * texts unchanged. Typed input is first made storable by TypedText or TypedInteger and then
 * written like any other value.
 */
#include "settings/Settings.h"

#include "platform/CodePages.h"
#include "platform/StrToInt.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <limits>

namespace zelvo {
namespace {

// Keys of which at most one is true: writing one true writes the others false.
struct CoupledKeys {
    const SettingInfo* members[3];
};

// The first two rows must stay first, with members in the order Win, Unix, Mac: LineBreakKeys
// picks the row by index, ReadLineBreak and WriteLineBreak the member. Rows of two keys end in
// nullptr, which WriteBoolIn skips.
constexpr CoupledKeys kCoupledKeys[] = {
    {{&kEditorMiscTypeWin.info, &kEditorMiscTypeUnix.info, &kEditorMiscTypeMac.info}},
    {{&kEditorMiscOpenTypeWin.info, &kEditorMiscOpenTypeUnix.info, &kEditorMiscOpenTypeMac.info}},
    {{&kEditorMiscWrapAtRightMargin.info, &kEditorMiscWrapAtColumn.info, nullptr}},
    {{&kEditorMiscFold1.info, &kEditorMiscFold2.info, nullptr}},
    {{&kCustomizeCloseToTray.info, &kCustomizeCloseToMinimized.info, nullptr}},
    {{&kEditorMiscIndentLinesDotted.info, &kEditorMiscIndentLinesDashed.info, nullptr}},
    {{&kEditorMiscNotepadCursor.info, &kEditorMiscKeepTrailing.info, nullptr}},
};

// Windows, Unix, Mac: the order of the members of a line-break triple.
const CoupledKeys& LineBreakKeys(LineBreakSetting which)
{
    return kCoupledKeys[which == LineBreakSetting::NewDocuments ? 0 : 1];
}

// The denominator must be positive. A result beyond 32 bits is clamped to the nearest limit.
std::int32_t RoundedRatio(std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t q = numerator / denominator;
    std::int64_t r = numerator % denominator;
    // C++ division truncates toward zero, so a negative remainder is turned into a floor quotient
    // first. -144 / 96 gives -1 rest -48, then -2 rest 48: a tie on an even number, which stays
    // -2.
    if (r < 0) {
        --q;
        r += denominator;
    }
    if (2 * r > denominator || (2 * r == denominator && (q & 1) != 0))
        ++q;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(q, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

int UsablePixelsPerInch(int pixelsPerInch)
{
    return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

// Compares numbers, not spellings; an offered text that is no number matches nothing.
bool IsOffered(const SettingInfo& key, std::int32_t value)
{
    for (auto text : OfferedValues(key))
        if (StrToInt(text) == value)
            return true;
    return false;
}

// A number after the key's rule; `def` is what the rule falls back to.
std::int32_t Checked(const SettingInfo& key, std::int32_t value, std::int32_t def)
{
    switch (key.rule) {
    case SettingRule::AtLeastMin:
        // Only the lower end is enforced; a value above max is kept.
        return std::max(value, key.min);
    case SettingRule::PositiveOrDefault:
        return value > 0 ? value : def;
    case SettingRule::OfferedOrDefault:
        return IsOffered(key, value) ? value : def;
    case SettingRule::MenuStyle:
        // With default 6 and 2 to 6 offered, 1 gives 6, 4 stays 4 and 7 gives 2.
        return value == 1 ? def : IsOffered(key, value) ? value : 2;
    case SettingRule::None:
    // This rule works on typed text, in TypedText, so a number passes unchanged.
    case SettingRule::DigitsOrZero:
        break;
    }
    return value;
}

} // namespace

std::int32_t ScaleFrom96(std::int32_t value96, int pixelsPerInch)
{
    // Widened before multiplying, since the product of two 32-bit numbers may not fit in 32 bits.
    return RoundedRatio(std::int64_t{value96} * UsablePixelsPerInch(pixelsPerInch), 96);
}

std::int32_t ScaleTo96(std::int32_t pixels, int pixelsPerInch)
{
    return RoundedRatio(std::int64_t{pixels} * 96, UsablePixelsPerInch(pixelsPerInch));
}

bool Settings::DefaultBool(const SettingInfo& key)
{
    return DefaultInteger(key) != 0;
}

std::int32_t Settings::DefaultInteger(const SettingInfo& key)
{
    // A fallback that is no number, such as the empty one of a key whose readers pass their own
    // default, counts as 0.
    return StrToIntDef(key.fallback, 0);
}

std::optional<std::u16string> Settings::Stored(std::u16string_view section, std::u16string_view key) const
{
    // The settings object gives the default for an empty value too; only an absent key
    // may read as the default here, an empty text is a value of its own.
    if (!ini_.ValueExists(section, key))
        return std::nullopt;
    return ini_.ReadString(section, key, u"");
}

bool Settings::ReadBoolIn(std::u16string_view section, const SettingInfo& key, bool def) const
{
    auto text = Stored(section, key.key);
    auto value = text ? StrToInt(*text) : std::nullopt;
    // "2" reads as true; "yes" is no number and gives def.
    return value ? *value != 0 : def;
}

std::int32_t Settings::ReadIntegerIn(std::u16string_view section, const SettingInfo& key,
                                     std::int32_t def) const
{
    auto text = Stored(section, key.key);
    auto value = text ? StrToInt(*text) : std::nullopt;
    // The rule is applied to a stored number only; def itself is returned unchecked when the value
    // is absent or does not parse.
    return value ? Checked(key, *value, def) : def;
}

std::u16string Settings::ReadTextIn(std::u16string_view section, const SettingInfo& key,
                                    std::u16string_view def) const
{
    auto text = Stored(section, key.key);
    return text ? std::move(*text) : std::u16string(def);
}

void Settings::WriteBoolIn(std::u16string_view section, const SettingInfo& key, bool value)
{
    ini_.WriteBool(section, key.key, value);
    // Writing false leaves the rest of a group alone, so a group may have no key set.
    // Per-highlighter keys belong to no group.
    if (!value || key.perHighlighter)
        return;
    // By name: a key may come as a copy of its table entry (a control's row builds one).
    auto same = [&key](const SettingInfo* member) {
        return member && member->section == key.section && member->key == key.key;
    };
    for (const auto& group : kCoupledKeys) {
        if (std::none_of(std::begin(group.members), std::end(group.members), same))
            continue;
        for (const SettingInfo* other : group.members)
            if (other && !same(other))
                ini_.WriteBool(section, other->key, false);
    }
}

void Settings::WriteIntegerIn(std::u16string_view section, const SettingInfo& key, std::int32_t value)
{
    // Spin-box numbers are whole, so the plain digits the floating-point writer is meant to
    // give are the integer's; the library's shortest form would write 100000 as "1e+05",
    // which no integer reader takes back.
    ini_.WriteInteger(section, key.key, Checked(key, value, DefaultInteger(key)));
}

void Settings::WriteTextIn(std::u16string_view section, const SettingInfo& key, std::u16string_view value)
{
    ini_.WriteString(section, key.key, value);
}

std::u16string Settings::TypedText(const SettingInfo& key, std::u16string_view typed,
                                   std::u16string_view fallback)
{
    if (typed.empty())
        return std::u16string(key.emptyAs.empty() ? fallback : key.emptyAs);
    // Only the characters are tested: "-1" is kept, "5s" becomes "0".
    if (key.rule == SettingRule::DigitsOrZero && std::any_of(typed.begin(), typed.end(), [](char16_t c) {
            return (c < u'0' || c > u'9') && c != u'-';
        }))
        return u"0";
    return std::u16string(typed);
}

std::int32_t Settings::TypedInteger(const SettingInfo& key, std::u16string_view typed, std::int32_t fallback)
{
    // With emptyAs "4096", a minimum of 512 under AtLeastMin and fallback 8192, an empty box gives
    // 4096, "100" gives 512 and "abc" gives 8192.
    auto value = StrToInt(TypedText(key, typed, WDecimal(fallback)));
    return Checked(key, value.value_or(fallback), fallback);
}

bool Settings::Read(const SettingKey<bool>& key) const
{
    return Read(key, DefaultBool(key.info));
}

std::int32_t Settings::Read(const SettingKey<std::int32_t>& key) const
{
    return Read(key, DefaultInteger(key.info));
}

std::u16string Settings::Read(const SettingKey<std::u16string>& key) const
{
    return Read(key, key.info.fallback);
}

bool Settings::Read(const SettingKey<bool>& key, bool readerDefault) const
{
    return ReadBoolIn(key.info.section, key.info, readerDefault);
}

std::int32_t Settings::Read(const SettingKey<std::int32_t>& key, std::int32_t readerDefault) const
{
    return ReadIntegerIn(key.info.section, key.info, readerDefault);
}

std::u16string Settings::Read(const SettingKey<std::u16string>& key, std::u16string_view readerDefault) const
{
    return ReadTextIn(key.info.section, key.info, readerDefault);
}

std::int32_t Settings::ReadNumber(const SettingKey<std::u16string>& key) const
{
    return ReadNumber(key, DefaultInteger(key.info));
}

std::int32_t Settings::ReadNumber(const SettingKey<std::u16string>& key, std::int32_t readerDefault) const
{
    auto text = Stored(key.info.section, key.info.key);
    return text ? StrToIntDef(*text, readerDefault) : readerDefault;
}

double Settings::ReadFloat(const SettingKey<std::int32_t>& key, double readerDefault) const
{
    // Asks the settings object directly, so the key's rule is not applied here.
    return ini_.ReadFloat(key.info.section, key.info.key, readerDefault);
}

std::int32_t Settings::ReadCodePage(const SettingKey<std::int32_t>& key) const
{
    std::int32_t codePage = Read(key);
    return codePage == 0 ? SystemAnsiCodePage() : codePage;
}

std::int32_t Settings::ReadPixels(const SettingKey<std::int32_t>& key, int pixelsPerInch,
                                  std::int32_t default96) const
{
    // The default is scaled like a stored value. At 144 pixels per inch 401 gives 601.5, rounded
    // to 602, and 403 gives 604.5, rounded to 604.
    return ScaleFrom96(Read(key, default96), pixelsPerInch);
}

void Settings::WritePixels(const SettingKey<std::int32_t>& key, std::int32_t pixels, int pixelsPerInch)
{
    Write(key, ScaleTo96(pixels, pixelsPerInch));
}

TSysTextType Settings::ReadLineBreak(LineBreakSetting which) const
{
    // A key the file does not hold has its default: LF (Unix) on this platform.
    const auto& keys = LineBreakKeys(which).members;
    // The Windows key is not consulted. Because the Unix key defaults to true, Windows is reported
    // only when that key is stored as false, which is why the writer must store the unchosen keys
    // too.
    if (ReadBoolIn(kSectionEditorMisc, *keys[2], DefaultBool(*keys[2])))
        return sttMac;
    if (ReadBoolIn(kSectionEditorMisc, *keys[1], DefaultBool(*keys[1])))
        return sttUnix;
    return sttWindows;
}

void Settings::WriteLineBreak(LineBreakSetting which, TSysTextType kind)
{
    int index = 0;
    if (kind == sttUnix || kind == sttMixedUnix)
        index = 1;
    else if (kind == sttMac || kind == sttMixedMac)
        index = 2;
    // One write is enough, since WriteBoolIn finds the triple and clears its other two keys. A
    // kind that is neither Unix nor Mac keeps index 0, Windows.
    WriteBoolIn(kSectionEditorMisc, *LineBreakKeys(which).members[index], true);
}

std::optional<std::int32_t> Settings::ReadUndoLimit() const
{
    auto text = Read(kEditorMiscUndoRedoSize);
    // Must come before front(), which needs a non-empty text.
    if (text.empty())
        return std::nullopt;
    if (text.front() == u'\u221E')
        return std::numeric_limits<std::int32_t>::max();
    return StrToIntDef(text, DefaultInteger(kEditorMiscUndoRedoSize.info));
}

void Settings::Write(const SettingKey<bool>& key, bool value)
{
    WriteBoolIn(key.info.section, key.info, value);
}

void Settings::Write(const SettingKey<std::int32_t>& key, std::int32_t value)
{
    WriteIntegerIn(key.info.section, key.info, value);
}

void Settings::Write(const SettingKey<std::u16string>& key, std::u16string_view value)
{
    WriteTextIn(key.info.section, key.info, value);
}

void Settings::WriteTyped(const SettingKey<std::int32_t>& key, std::u16string_view typed)
{
    Write(key, TypedInteger(key.info, typed, DefaultInteger(key.info)));
}

void Settings::WriteTyped(const SettingKey<std::u16string>& key, std::u16string_view typed)
{
    Write(key, TypedText(key.info, typed, key.info.fallback));
}

bool Settings::Exists(const SettingInfo& key) const
{
    return ini_.ValueExists(key.section, key.key);
}

void Settings::Delete(const SettingInfo& key)
{
    ini_.DeleteKey(key.section, key.key);
}

} // namespace zelvo
