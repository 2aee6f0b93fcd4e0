#include "app/Shortcuts.h"

#include "editor/EditorMessages.h"
#include "platform/FileIO.h"
#include "platform/IniDocument.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace zelvo {

namespace {

constexpr std::u16string_view kSection = u"DEFAULT";

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameText(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

// Where "num" stands in the text, any letter case; npos when nowhere.
size_t FindNum(std::u16string_view text)
{
    for (size_t i = 0; i + 3 <= text.size(); ++i)
        if (SameText(text.substr(i, 3), u"num"))
            return i;
    return std::u16string_view::npos;
}

struct Modifier {
    std::u16string_view text;
    TShortCut bit;
};
// In the order a shortcut's text gives them.
constexpr Modifier kModifiers[] = {{u"Shift+", scShift}, {u"Ctrl+", scCtrl}, {u"Alt+", scAlt}};

// The modifiers at the front of text, in any order; text is left with what follows them.
TShortCut TakeModifiers(std::u16string_view& text)
{
    TShortCut modifiers = 0;
    for (bool found = true; found;) {
        found = false;
        for (const Modifier& m : kModifiers) {
            if (text.size() > m.text.size() && SameText(text.substr(0, m.text.size()), m.text)) {
                modifiers |= m.bit;
                text.remove_prefix(m.text.size());
                found = true;
            }
        }
    }
    return modifiers;
}

int KeyOfName(std::u16string_view name)
{
    if (name.empty())
        return 0;
    for (int vk = 1; vk <= 0xFF; ++vk)
        if (SameText(KeyName(vk), name))
            return vk;
    return 0;
}

// The modifiers and key of a text without the number pad's names; 0 when it names no key.
TShortCut ParsePlain(std::u16string_view text)
{
    const TShortCut modifiers = TakeModifiers(text);
    const int key = KeyOfName(text);
    return key ? static_cast<TShortCut>(modifiers | key) : kNoShortCut;
}

// The modifiers standing before the key of a text whose key is given otherwise.
TShortCut ModifiersBefore(std::u16string_view text)
{
    return ShortCutModifiers(ParsePlain(std::u16string(text) + u"a"));
}

std::u16string Replaced(std::u16string text, char16_t from, char16_t to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

bool IsKeypadSign(char16_t c)
{
    return c == u'*' || c == u'+' || c == u'-' || c == u'/' || (c >= u'0' && c <= u'9');
}

} // namespace

std::u16string KeyName(int vk)
{
    struct Named {
        int vk;
        std::u16string_view name;
    };
    static constexpr Named kNames[] = {
        {VK_BACK, u"BkSp"},    {VK_TAB, u"Tab"},        {VK_RETURN, u"Enter"},  {VK_ESCAPE, u"Esc"},
        {VK_SPACE, u"Space"},  {VK_PRIOR, u"PgUp"},     {VK_NEXT, u"PgDn"},     {VK_END, u"End"},
        {VK_HOME, u"Home"},    {VK_LEFT, u"Left"},      {VK_UP, u"Up"},         {VK_RIGHT, u"Right"},
        {VK_DOWN, u"Down"},    {VK_INSERT, u"Ins"},     {VK_DELETE, u"Del"},    {VK_MULTIPLY, u"Num *"},
        {VK_ADD, u"Num +"},    {VK_SUBTRACT, u"Num -"}, {VK_DECIMAL, u"Num ,"}, {VK_DIVIDE, u"Num /"},
        {VK_OEM_1, u";"},      {VK_OEM_PLUS, u"="},     {VK_OEM_COMMA, u","},   {VK_OEM_MINUS, u"-"},
        {VK_OEM_PERIOD, u"."}, {VK_OEM_2, u"/"},        {VK_OEM_3, u"`"},       {VK_OEM_4, u"["},
        {VK_OEM_5, u"\\"},     {VK_OEM_6, u"]"},        {VK_OEM_7, u"'"},
    };
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return std::u16string(1, static_cast<char16_t>(vk));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return u"Num " + std::u16string(1, static_cast<char16_t>(u'0' + vk - VK_NUMPAD0));
    if (vk >= VK_F1 && vk <= VK_F24) {
        const int n = vk - VK_F1 + 1;
        std::u16string name = u"F";
        if (n >= 10)
            name += static_cast<char16_t>(u'0' + n / 10);
        return name + static_cast<char16_t>(u'0' + n % 10);
    }
    for (const Named& n : kNames)
        if (n.vk == vk)
            return std::u16string(n.name);
    return {};
}

std::u16string ShortCutToTextEx(TShortCut shortcut)
{
    const std::u16string key = KeyName(ShortCutKey(shortcut));
    if (key.empty())
        return {};
    std::u16string text;
    for (const Modifier& m : kModifiers)
        if (shortcut & m.bit)
            text += m.text;
    return text + key;
}

TShortCut TextToShortCutEx(std::u16string_view text)
{
    if (text.empty())
        return kNoShortCut;
    const char16_t last = text.back();
    const size_t num = FindNum(text);
    if (last == u'-' && num == std::u16string_view::npos)
        return static_cast<TShortCut>(ModifiersBefore(text.substr(0, text.size() - 1)) | VK_OEM_MINUS);
    if (num != std::u16string_view::npos && (IsKeypadSign(last) || last == u',')) {
        int key = 0;
        switch (last) {
        case u'-':
            key = VK_SUBTRACT;
            break;
        case u'+':
            key = VK_ADD;
            break;
        case u'/':
            key = VK_DIVIDE;
            break;
        case u'*':
            key = VK_MULTIPLY;
            break;
        case u',':
            key = VK_DECIMAL;
            break;
        default:
            key = VK_NUMPAD0 + (last - u'0');
            break;
        }
        return static_cast<TShortCut>(ModifiersBefore(text.substr(0, num)) | key);
    }
    // Every modifier before the slash counts, so that Shift+Ctrl+/ reads back as written.
    if (last == u'/')
        return static_cast<TShortCut>(ModifiersBefore(text.substr(0, text.size() - 1)) | VK_OEM_2);
    return ParsePlain(text);
}

std::u16string ShortcutFileValue(const CommandShortcuts& shortcuts)
{
    const std::u16string primary = Replaced(ShortCutToTextEx(shortcuts.primary), u' ', u'_');
    const std::u16string secondary = Replaced(ShortCutToTextEx(shortcuts.secondary), u' ', u'_');
    if (secondary.empty())
        return primary;
    if (primary.empty())
        return secondary;
    return primary + u" " + secondary;
}

CommandShortcuts ParseShortcutFileValue(std::u16string_view value)
{
    // The blank between the two shortcuts: the first one with something after it, unless
    // it stands inside a number-pad name written by hand ("Num 5 Ctrl+Q"): right after "num"
    // and before the key's sign or digit. A written value has no such blank ("Num_/ -" holds
    // two shortcuts, the number pad's slash and the minus key).
    size_t split = value.find(u' ');
    while (split != std::u16string_view::npos && split + 1 < value.size() && split >= 3 &&
           SameText(value.substr(split - 3, 3), u"num") &&
           (IsKeypadSign(value[split + 1]) || value[split + 1] == u','))
        split = value.find(u' ', split + 1);
    if (split != std::u16string_view::npos && split + 1 >= value.size())
        split = std::u16string_view::npos;
    std::u16string primary(value.substr(0, split));
    std::u16string secondary(split == std::u16string_view::npos ? std::u16string_view()
                                                                : value.substr(split + 1));
    primary = Replaced(std::move(primary), u'_', u' ');
    secondary = Replaced(std::move(secondary), u'_', u' ');
    // The secondary is read like the primary, so a number-pad key written there comes back.
    CommandShortcuts read{TextToShortCutEx(primary), TextToShortCutEx(secondary)};
    // Older files gave two commands shortcuts that the editor now uses for itself: the keys
    // are compared, not their spelling, which the reader takes in any letter case.
    if (read.primary == (scShift | scAlt | VK_UP))
        read.primary = scShift | scAlt | (VK_F1 + 2);
    else if (read.primary == (scShift | scAlt | VK_DOWN))
        read.primary = scAlt | (VK_F1 + 2);
    return read;
}

bool SaveShortcuts(const std::u16string& fileName, const std::vector<NamedShortcuts>& commands,
                   std::string* error)
{
    IniDocument doc;
    doc.SetEncoding(TextEncoding::Utf8);
    for (const NamedShortcuts& c : commands)
        doc.SetValue(kSection, c.name, ShortcutFileValue(c.shortcuts));
    const size_t slash = fileName.find_last_of(u'/');
    if (slash != std::u16string::npos && slash > 0 && !DirectoryExists(fileName.substr(0, slash)) &&
        !MakeDirectories(fileName.substr(0, slash), error))
        return false;
    return WriteFileAtomic(fileName, EncodeText(doc.Text(), TextEncoding::Utf8, true), error);
}

bool LoadShortcuts(const std::u16string& fileName,
                   const std::function<void(std::u16string_view name, const CommandShortcuts&)>& apply,
                   std::string* error)
{
    const auto bytes = ReadFileBytes(fileName, error);
    if (!bytes)
        return false;
    const IniDocument doc(DecodeText(*bytes, TextEncoding::Utf8).text);
    for (const std::u16string& name : doc.Keys(kSection))
        apply(name, ParseShortcutFileValue(doc.Value(kSection, name).value_or(u"")));
    return true;
}

} // namespace zelvo
