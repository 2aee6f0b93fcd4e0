/*
 * Turns a start's bar-separated argument text into a plan of files to open or close, and does the
 * packing needed to hand such text to another process. PlanParams cuts the text into items, sorts
 * switches from names and builds the steps; JoinParams and HandOverText produce text in the form
 * it takes. HandOverSocketPath names the socket from the user, the display and the environment, so
 * two processes meet only where these agree. A frame is two words, code and byte length, followed
 * by UTF-16 text, while an answer is a single word. No state is kept between calls.
 */
#include "app/CommandLine.h"

#include "platform/StrToInt.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace zelvo {
namespace {

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Only the item is folded, so the second argument must already be in upper case. Letters outside
// ASCII compare exactly.
bool EqualsUpper(std::u16string_view item, std::u16string_view upper)
{
    return item.size() == upper.size() &&
           std::equal(item.begin(), item.end(), upper.begin(),
                      [](char16_t a, char16_t b) { return AsciiUpper(a) == b; });
}

bool StartsUpper(std::u16string_view item, std::u16string_view upper)
{
    return item.size() >= upper.size() && EqualsUpper(item.substr(0, upper.size()), upper);
}

std::u16string_view Trimmed(std::u16string_view s)
{
    // Control characters count as blanks too. For an all-blank string the two searches cross, and
    // the result is empty.
    auto blank = [](char16_t c) { return c <= u' '; };
    const auto from = std::find_if_not(s.begin(), s.end(), blank);
    const auto to = std::find_if_not(s.rbegin(), s.rend(), blank).base();
    return from < to
               ? s.substr(static_cast<std::size_t>(from - s.begin()), static_cast<std::size_t>(to - from))
               : std::u16string_view();
}

// The items between the bars; empty ones are nothing and are left out.
std::vector<std::u16string_view> Items(std::u16string_view text)
{
    std::vector<std::u16string_view> items;
    // The index runs one past the end so that the last item is closed as if a bar followed it. In
    // "a||b" the second bar finds i equal to from and adds nothing.
    for (std::size_t from = 0, i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'|')
            continue;
        if (i > from)
            items.push_back(text.substr(from, i - from));
        from = i + 1;
    }
    return items;
}

enum class Switch : std::uint8_t { None, Multi, Hex, Line, ReloadOpen, ReadOnly, CodePage, Close, Monitor };

// Only the whole form of a switch is one: "/Root/a.txt" is a name, not /R.
Switch SwitchOf(std::u16string_view item)
{
    struct Entry {
        std::u16string_view text;
        bool takesValue;
        Switch kind;
    };
    // Entries with a value match by prefix, the others only as a whole, so "/RL" cannot be taken
    // for "/R", nor "/CP=1" for "/C". A bare "/L:" still matches and is turned down later for its
    // empty value.
    static constexpr Entry table[] = {
        {u"/MULTI", false, Switch::Multi}, {u"/HEX", false, Switch::Hex},
        {u"/L:", true, Switch::Line},      {u"/RL", false, Switch::ReloadOpen},
        {u"/R", false, Switch::ReadOnly},  {u"/CP=", true, Switch::CodePage},
        {u"/C", false, Switch::Close},     {u"/MONITOR", false, Switch::Monitor},
    };
    for (const Entry& e : table)
        if (e.takesValue ? StartsUpper(item, e.text) : EqualsUpper(item, e.text))
            return e.kind;
    return Switch::None;
}

std::u16string QuoteItem(std::u16string_view item)
{
    return u"\"" + std::u16string(item) + u"\"";
}

} // namespace

// Files found by a pattern, and names to close, become steps in the order of the items. Plain
// names are gathered and added last, sorted together, with the switches as they stand at the end:
// in "a.txt|/HEX" a.txt opens as hex, while files from "*.c|/HEX" do not.
ParamPlan PlanParams(std::u16string_view text, bool newWindow, const ParamFiles& files)
{
    ParamPlan plan;
    plan.newWindow = newWindow;
    ParamStep state; // the switches read so far
    bool closing = false;
    bool first = true;
    std::vector<std::u16string> plain;
    // The names in the locale's order, each with the switches read so far.
    auto openSorted = [&](std::vector<std::u16string> names) {
        // Without a comparison the names keep the order they came in.
        if (files.less)
            std::stable_sort(names.begin(), names.end(), files.less);
        for (std::u16string& file : names) {
            ParamStep open = state;
            open.name = std::move(file);
            plan.steps.push_back(std::move(open));
        }
    };
    for (const std::u16string_view item : Items(text)) {
        // Any item uses up the first place, so "/HEX|/MULTI" does not ask for a new window.
        const bool isFirst = std::exchange(first, false);
        const std::u16string name(item);
        // An existing file wins over a switch of the same spelling.
        const Switch kind = files.exists && files.exists(name) ? Switch::None : SwitchOf(item);
        switch (kind) {
        case Switch::Multi:
            plan.newWindow = plan.newWindow || isFirst;
            continue;
        case Switch::Hex:
            state.hex = true;
            continue;
        case Switch::ReloadOpen:
            state.reload = true;
            continue;
        case Switch::ReadOnly:
            state.readOnly = true;
            continue;
        case Switch::Close:
            closing = true;
            continue;
        case Switch::Monitor:
            state.monitor = true;
            continue;
        case Switch::Line:
        case Switch::CodePage: {
            // The matched prefix holds the first colon or equals sign, so the value starts right
            // after it: "/L: 12" gives "12".
            const std::u16string_view value =
                Trimmed(item.substr(item.find(kind == Switch::Line ? u':' : u'=') + 1));
            // A bad value is reported and skipped without stopping the rest. The line number
            // belongs to the whole plan, where the last one wins; the code page joins the switches
            // copied into open steps.
            const std::optional<int32_t> number = value.empty() ? std::nullopt : StrToInt(value);
            if (!number || (kind == Switch::CodePage && *number <= 0)) {
                plan.errors.push_back(QuoteItem(item) + (kind == Switch::Line
                                                             ? u" is no line number: it is ignored"
                                                             : u" is no code page: it is ignored"));
                continue;
            }
            (kind == Switch::Line ? plan.line : state.codePage) = *number;
            continue;
        }
        case Switch::None:
            break;
        }
        const std::size_t slash = name.rfind(u'/');
        const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
        const bool pattern = name.find(u'*', nameStart) != std::u16string::npos;
        if (!pattern) {
            if (closing) {
                // A fresh step, so that no open switch carries over to a close.
                ParamStep close;
                close.close = true;
                close.name = name;
                plan.steps.push_back(std::move(close));
            } else {
                plain.push_back(name);
            }
            continue;
        }
        std::vector<std::u16string> found =
            files.list ? files.list(name.substr(0, nameStart), name.substr(nameStart))
                       : std::vector<std::u16string>{};
        openSorted(std::move(found));
    }
    openSorted(std::move(plain));
    return plan;
}

// Each argument ends with a bar, the last one too; the empty item after it is dropped when the
// text is split.
std::u16string JoinParams(const std::vector<std::u16string>& arguments)
{
    std::u16string text;
    for (const std::u16string& a : arguments)
        text += a + u"|";
    return text;
}

// Relative names are made absolute because the receiving process may have another current folder.
// Switches start with a slash and so pass unchanged.
std::u16string HandOverText(const std::vector<std::u16string>& arguments, const std::u16string& currentFolder)
{
    std::vector<std::u16string> absolute;
    absolute.reserve(arguments.size());
    for (const std::u16string& a : arguments) {
        if (a.empty() || a.front() == u'/' || currentFolder.empty())
            absolute.push_back(a);
        else if (currentFolder.back() == u'/')
            absolute.push_back(currentFolder + a);
        else
            absolute.push_back(currentFolder + u"/" + a);
    }
    return JoinParams(absolute);
}

namespace {

// Low byte first whatever the machine's own order: 0x0102 is written as 02 01 00 00.
void PutWord(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must make sure that four bytes are there from the given position. Without the
// unsigned cast, a byte above 0x7F could be sign-extended and spoil the higher bits.
std::uint32_t GetWord(std::string_view in, std::size_t at)
{
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i]));
    };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

} // namespace

std::string HandOverDisplayTag()
{
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    std::string display = variable("WAYLAND_DISPLAY");
    if (display.empty()) {
        display = variable("DISPLAY");
        // ":0" and ":0.0" are one server: windows of both screens hand over to each other.
        const std::size_t colon = display.rfind(':');
        // Only a dot after the last colon is a screen number; dots in a host name stay.
        const std::size_t dot = display.rfind('.');
        if (colon != std::string::npos && dot != std::string::npos && dot > colon)
            display.erase(dot);
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string tag;
    for (const char c : display) {
        const auto byte = static_cast<unsigned char>(c);
        // The underscore is escaped as well, which keeps different displays from sharing an
        // escaped tag. ":0" becomes "_3A0".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '-') {
            tag += c;
        } else {
            tag += '_';
            tag += kHex[byte >> 4];
            tag += kHex[byte & 0xF];
        }
    }
    constexpr std::size_t kMaxTag = 32;
    if (tag.size() <= kMaxTag)
        return tag;
    // The socket's whole path must stay within the 108 bytes a local socket's name may have.
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    // The hash is taken over the display name, not the escaped tag, and gives a fixed 18
    // characters with its prefix.
    for (const char c : display) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // "_h" starts no escaped tag: "_" there is always followed by a hex digit.
    std::string hashed = "_h";
    for (int shift = 60; shift >= 0; shift -= 4)
        hashed += kHex[(hash >> shift) & 0xF];
    return hashed;
}

std::string HandOverSocketPath(std::string_view mapName)
{
    std::string name = std::string(mapName) + "-" + std::to_string(::getuid());
    if (const std::string tag = HandOverDisplayTag(); !tag.empty())
        name += "-" + tag;
    // A socket's path must fit its address with the terminating zero; a longer one cannot be
    // listened on, and a second start would then open a window of its own.
    constexpr std::size_t kMostPath = sizeof(sockaddr_un::sun_path) - 1;
    // The first variable that names an existing folder and leaves the path short enough wins;
    // otherwise the socket goes to /tmp.
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        struct stat st {};
        if (!value || !*value || ::stat(value, &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        std::string path = value;
        if (path.back() != '/')
            path += '/';
        path += name;
        if (path.size() <= kMostPath)
            return path;
    }
    return "/tmp/" + name;
}

std::string EncodeHandOverFrame(std::uint32_t code, std::u16string_view text)
{
    std::string out;
    out.reserve(8 + text.size() * 2);
    PutWord(out, code);
    // The length counts bytes of text without the eight of the header: "Hi" gives 4, in a frame of
    // 12 bytes.
    PutWord(out, static_cast<std::uint32_t>(text.size() * 2));
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

std::string EncodeHandOverAnswer(std::uint32_t answer)
{
    std::string out;
    PutWord(out, answer);
    return out;
}

std::uint32_t HandOverMaxBytes(std::uint32_t code)
{
    switch (code) {
    case kHandOverFiles:
        return kHandOverMaxFileListBytes;
    case kHandOverPaste:
        return kHandOverMaxPasteBytes;
    default:
        return kHandOverMaxOtherBytes;
    }
}

// Can be called again as more bytes arrive. The frame and the used count are written only when the
// result is Complete.
FrameRead ReadHandOverFrame(std::string_view bytes, HandOverFrame& frame, std::size_t& used)
{
    if (bytes.size() < 8)
        return FrameRead::Incomplete;
    const std::uint32_t length = GetWord(bytes, 4);
    // Checked before the text has arrived, so an oversized frame is refused from its header alone.
    // An odd length cannot hold whole UTF-16 units.
    if (length % 2 != 0 || length > HandOverMaxBytes(GetWord(bytes, 0)))
        return FrameRead::Invalid;
    // The subtraction cannot wrap, since at least eight bytes are present here.
    if (bytes.size() - 8 < length)
        return FrameRead::Incomplete;
    frame.code = GetWord(bytes, 0);
    frame.text.resize(length / 2);
    for (std::size_t i = 0; i < frame.text.size(); ++i)
        frame.text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[8 + 2 * i]) |
                                              static_cast<unsigned char>(bytes[9 + 2 * i]) << 8);
    // Bytes beyond this count are not part of the frame.
    used = 8 + std::size_t{length};
    return FrameRead::Complete;
}

std::optional<std::uint32_t> ReadHandOverAnswer(std::string_view bytes)
{
    // Fewer than four bytes give no answer yet; extra ones are ignored.
    if (bytes.size() < 4)
        return std::nullopt;
    return GetWord(bytes, 0);
}

} // namespace zelvo
