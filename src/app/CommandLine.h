#pragma once
// The program's arguments and the text a later start hands over: items each followed by
// "|", read into the openings and closings they ask for, and the frames that carry such
// text (or text to paste) from another process to the running window.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// One file to open or close, with the switches in force for it.
struct ParamStep {
    bool close = false; // /C: the file's open document is closed, nothing opened
    std::u16string name;
    int codePage = 50001;  // /CP=, else detection
    bool readOnly = false; // /R
    bool reload = false;   // /RL
    bool hex = false;      // /HEX
    bool monitor = false;  // /MONITOR
    friend bool operator==(const ParamStep&, const ParamStep&) = default;
};

struct ParamPlan {
    // /MULTI at the start of the text (or the caller's own request): a new main window.
    bool newWindow = false;
    std::vector<ParamStep> steps; // in the order they are to be done
    int line = 0;                 // the last /L: line (1 the first), 0 for none
    // One message per switch whose value was refused; that switch alone is ignored.
    std::vector<std::u16string> errors;
};

// What reading the items needs of the file system and the user's locale.
struct ParamFiles {
    // A path that exists is a path, whatever switch it looks like.
    std::function<bool(const std::u16string&)> exists;
    // The files (not folders) of folder (empty: the current one) matching the wildcard
    // filter, each as folder + name; nothing when the folder cannot be read.
    std::function<std::vector<std::u16string>(const std::u16string& folder, const std::u16string& filter)>
        list;
    // The order of names, letter case ignored, as the user's locale sorts them.
    std::function<bool(const std::u16string&, const std::u16string&)> less;
};

// Reads the pending text: switches (letter case ignored) and names. Plain names are opened
// last, sorted, with the switches of the whole text; a pattern's files open where it
// stands, sorted, with the switches before it; after /C a plain name closes its document.
// Empty items are skipped.
ParamPlan PlanParams(std::u16string_view text, bool newWindow, const ParamFiles& files);

// The text of a list of arguments: each followed by "|".
std::u16string JoinParams(const std::vector<std::u16string>& arguments);

// The text a later start hands over: its arguments with every name that is neither empty
// nor absolute made absolute against the start's current folder.
std::u16string HandOverText(const std::vector<std::u16string>& arguments,
                            const std::u16string& currentFolder);

// The codes of a hand-over frame and the running window's answer.
inline constexpr std::uint32_t kHandOverFiles = 1001;
inline constexpr std::uint32_t kHandOverPaste = 1009;
inline constexpr std::uint32_t kHandOverAnswer = 2001;
// The answer while no window has registered yet: the sender tries again.
inline constexpr std::uint32_t kHandOverNotYet = 0;
// Larger frames are refused, each kind by its own measure, as soon as their length is read:
// a list of names (two million characters: thousands of long paths), a paste (eight
// million characters), and nothing worth more than a few words for any other code.
inline constexpr std::uint32_t kHandOverMaxFileListBytes = 4u << 20;
inline constexpr std::uint32_t kHandOverMaxPasteBytes = 16u << 20;
inline constexpr std::uint32_t kHandOverMaxOtherBytes = 4u << 10;
std::uint32_t HandOverMaxBytes(std::uint32_t code);

// The per-user, per-display socket of the running instance: mapName, the user id and the
// display's tag (HandOverDisplayTag, left out when empty), in $XDG_RUNTIME_DIR when that
// folder exists, else in $TMPDIR or /tmp; a folder whose path would make the socket's too
// long for the system's socket address is passed over for the next. One user's instances on
// two displays (two X servers, a session through ssh -X) each keep their own.
std::string HandOverSocketPath(std::string_view mapName);
// The display of this process ($WAYLAND_DISPLAY, else $DISPLAY, without an X screen number)
// as a part of a file name: letters, digits, "." and "-" stay, every other byte is "_" and
// its two hex digits, so that two displays never share a tag; a tag longer than 32
// characters (a socket named by its path) becomes a hash of the display. Empty without one.
std::string HandOverDisplayTag();

// A frame: code and byte length (two little-endian 32-bit words), then the text as UTF-16 LE.
std::string EncodeHandOverFrame(std::uint32_t code, std::u16string_view text);
std::string EncodeHandOverAnswer(std::uint32_t answer);

struct HandOverFrame {
    std::uint32_t code = 0;
    std::u16string text;
};
enum class FrameRead : std::uint8_t { Incomplete, Complete, Invalid };
// The first frame of bytes; Complete sets used to its length, header and text. An odd length
// or one above HandOverMaxBytes(code) is Invalid as soon as the header is there.
FrameRead ReadHandOverFrame(std::string_view bytes, HandOverFrame& frame, std::size_t& used);
// The answer word, once four bytes are there.
std::optional<std::uint32_t> ReadHandOverAnswer(std::string_view bytes);

} // namespace zelvo
