#include "editor/Macro.h"

#include "platform/FileIO.h"
#include "platform/StrToInt.h"
#include "platform/TextCodec.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"

#include <sys/stat.h>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

// CR LF is stored as U+0008, as macro files always did. What that cannot carry (a lone CR
// or LF, U+0008 itself, NUL, the escape char) follows an escape char, so that any value
// survives the line and file round trip; files without escapes read as before. A lone
// surrogate has no UTF-8 form of its own (the file would hold U+FFFD, or a byte that joins
// its neighbours into another char), so it goes as the escape char, "u" and four hex digits.
constexpr char16_t kCrLf = u'\x0008';
constexpr char16_t kEscape = u'\x001B';
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The unit of an escaped surrogate at line[i] (the escape char), or -1 when none is there.
int EscapedUnit(std::u16string_view line, size_t i)
{
    if (i + 5 >= line.size() || line[i + 1] != u'u')
        return -1;
    int unit = 0;
    for (size_t k = i + 2; k <= i + 5; ++k) {
        char16_t h = line[k];
        int digit = h >= u'0' && h <= u'9' ? h - u'0' : h >= u'A' && h <= u'F' ? h - u'A' + 10 : -1;
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

std::u16string EscapeValue(std::u16string_view value)
{
    std::u16string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        char16_t c = value[i];
        if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') {
            out += kCrLf;
            ++i;
            continue;
        }
        if (IsHighSurrogate(c) && i + 1 < value.size() && IsLowSurrogate(value[i + 1])) {
            out += value.substr(i, 2);
            ++i;
            continue;
        }
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            out += kEscape;
            out += u'u';
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(c >> shift) & 0xF];
            continue;
        }
        char16_t code = c == u'\r'     ? u'r'
                        : c == u'\n'   ? u'n'
                        : c == kCrLf   ? u'b'
                        : c == u'\0'   ? u'0'
                        : c == kEscape ? u'e'
                                       : 0;
        if (code) {
            out += kEscape;
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::u16string UnescapeValue(std::u16string_view line)
{
    std::u16string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        char16_t c = line[i];
        if (c == kCrLf) {
            out += u"\r\n";
        } else if (int unit = c == kEscape ? EscapedUnit(line, i) : -1; unit >= 0) {
            out += static_cast<char16_t>(unit);
            i += 5;
        } else if (c == kEscape && i + 1 < line.size()) {
            char16_t code = line[++i];
            out += code == u'r'   ? u'\r'
                   : code == u'n' ? u'\n'
                   : code == u'b' ? kCrLf
                   : code == u'0' ? u'\0'
                                  : kEscape;
        } else {
            out += c;
        }
    }
    return out;
}

std::u16string WithSlash(std::u16string_view path)
{
    std::u16string out(path);
    if (out.empty() || out.back() != u'/')
        out += u'/';
    return out;
}

void MakeFolder(std::u16string_view folder)
{
    ::mkdir(zelvo::FileNameToNative(folder).c_str(), 0777);
}

void LoadLines(TElWideStringList& list, std::u16string_view file)
{
    list.Clear();
    if (auto bytes = zelvo::ReadFileBytes(file))
        list.SetTextStr(zelvo::DecodeText(*bytes).text);
}

void SaveLines(TElWideStringList& list, std::u16string_view file)
{
    std::string error;
    if (!zelvo::WriteFileAtomic(file, zelvo::EncodeText(list.GetTextStr(), zelvo::TextEncoding::Utf8, true),
                                &error))
        throw std::runtime_error(error);
}

std::u16string MacroListFile(std::u16string_view folder)
{
    return WithSlash(folder) + u"_macrolist.txt";
}

} // namespace

TMacroHolder::TMacroHolder(std::u16string_view SavePath)
    : FItems(std::make_unique<TElWideStringList>()), FSavePath(WithSlash(SavePath))
{
    if (!zelvo::DirectoryExists(FSavePath))
        MakeFolder(FSavePath);
}

TMacroHolder::~TMacroHolder() = default;

void TMacroHolder::AddItem(TMacroCmd cmd, int32_t nr, std::u16string_view value)
{
    FItems->Add(WDecimal(cmd) + u" " + WDecimal(nr) + u" " + EscapeValue(value));
}

void TMacroHolder::Clear()
{
    FItems->Clear();
    FMacroName.clear();
}

int TMacroHolder::ItemCount() const
{
    return FItems->Count();
}

std::u16string TMacroHolder::Line(int Index) const
{
    return FItems->Strings(Index);
}

bool TMacroHolder::ReadItem(int Index, TMacroCmd& cmd, int32_t& nr, std::u16string& value) const
{
    if (Index < 0 || Index >= FItems->Count())
        return false;
    std::u16string_view line = FItems->View(Index);
    if (line.empty() || (line.size() > 1 && line.substr(0, 2) == u"//"))
        return false;
    auto report = [this](std::u16string_view text) {
        if (OnReadError)
            OnReadError(u"EConvertError : '" + std::u16string(text) + u"' is not a valid integer value");
    };

    std::u16string_view cmdText = line, rest = line;
    if (auto space = line.find(u' '); space != std::u16string_view::npos) {
        cmdText = line.substr(0, space);
        rest = line.substr(space + 1);
        if (auto second = rest.find(u' '); second != std::u16string_view::npos) {
            auto nrText = rest.substr(0, second);
            if (auto parsed = zelvo::StrToInt(nrText))
                nr = *parsed;
            else
                report(nrText);
            rest = rest.substr(second + 1);
        }
    }
    // A line whose command cannot be read is skipped: replaying it as whatever command
    // came before would do something the user never recorded.
    auto code = zelvo::StrToInt(cmdText);
    if (!code) {
        report(cmdText);
        return false;
    }
    int ordinal = static_cast<int>(static_cast<uint32_t>(*code) % 256);
    if (ordinal >= kMacroCmdCount)
        return false;
    cmd = static_cast<TMacroCmd>(ordinal);
    value = UnescapeValue(rest);
    return true;
}

void TMacroHolder::SaveMacro(std::u16string_view Name)
{
    // A new settings folder has no data folder yet: a failure to make it shows when the file
    // is written.
    zelvo::MakeDirectories(FSavePath);
    SaveLines(*FItems, FSavePath + std::u16string(Name) + u".mcr");
    FMacroName = Name;
}

bool TMacroHolder::LoadMacro(std::u16string_view Name)
{
    auto file = FSavePath + std::u16string(Name) + u".mcr";
    if (!zelvo::FileExists(file)) {
        Clear();
        return false;
    }
    LoadLines(*FItems, file);
    FMacroName = Name;
    return true;
}

namespace zelvo {

namespace {

// A line's macro name: the text before its last "|", as the shortcut after it is a number
// and a name may hold a "|" of its own. Empty for a line without one.
std::optional<std::u16string_view> ListedName(std::u16string_view line)
{
    const std::size_t bar = line.rfind(u'|');
    return bar == std::u16string_view::npos ? std::nullopt : std::optional(line.substr(0, bar));
}

// The list's lines. A NUL (a damaged file) ends a text for the string list; here it would
// take every later macro off the list at the next write, and no name holds one.
void LoadList(TElWideStringList& list, std::u16string_view macroFolder)
{
    list.Clear();
    if (auto bytes = ReadFileBytes(MacroListFile(macroFolder))) {
        std::u16string text = DecodeText(*bytes).text;
        std::erase(text, u'\0');
        list.SetTextStr(text);
    }
}

} // namespace

void AddMacroToList(std::u16string_view macroFolder, std::u16string_view name, int32_t shortcut)
{
    MakeDirectories(macroFolder);
    auto file = MacroListFile(macroFolder);
    TElWideStringList list;
    LoadList(list, macroFolder);
    // Only the first line of a name is ever read: a later one would take its place once the
    // list is sorted.
    int found = -1;
    std::set<std::u16string, std::less<>> seen;
    for (int i = 0; i < list.Count();) {
        const auto listed = ListedName(list.View(i));
        if (listed && !seen.emplace(*listed).second) {
            list.Delete(i);
            continue;
        }
        if (listed && *listed == name)
            found = i;
        ++i;
    }
    auto entry = std::u16string(name) + u"|";
    auto shortcutText = std::to_string(shortcut);
    if (found < 0)
        list.Add(entry + u"0");
    else
        list.Put(found, entry + std::u16string(shortcutText.begin(), shortcutText.end()));
    list.Sort();
    SaveLines(list, file);
}

std::optional<int32_t> MacroShortcut(std::u16string_view macroFolder, std::u16string_view name)
{
    TElWideStringList list;
    LoadList(list, macroFolder);
    for (int i = 0; i < list.Count(); ++i)
        if (const auto listed = ListedName(list.View(i)); listed && *listed == name)
            return StrToIntDef(list.View(i).substr(name.size() + 1), 0);
    return std::nullopt;
}

} // namespace zelvo
