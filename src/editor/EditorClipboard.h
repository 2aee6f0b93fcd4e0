#pragma once
// The clipboard as the editor's cut, copy and paste commands see it. The host supplies the
// platform's clipboard; tests use a fake that keeps the text.
//
// The text the control writes is UTF-16 exactly as it stands, NULs included: a copy of the
// whole caret line ends with the line marker, which programs that stop at the first NUL never
// see. Beside it goes an 8-bit copy in the document's code page.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zelvo {

// Ends the text of a whole-line copy: a paste that finds it puts the line above the caret
// line instead of at the caret.
inline constexpr std::u16string_view kLineCopyMarker{u"\0\0\0\x01", 4};

class EditorClipboard {
public:
    virtual ~EditorClipboard() = default;
    // Takes the clipboard for one operation; False while it cannot be had now (another
    // program holds it). Every successful Open is followed by one Close.
    virtual bool Open() { return true; }
    // Ends the operation; what was set in it becomes the clipboard's content.
    virtual void Close() {}
    // Waits before the next try at opening.
    virtual void Wait(int Milliseconds);
    // Tells the user of a failure, with one OK button.
    virtual void ShowError(const std::u16string& /*Text*/) {}
    // Replaces the content by Text, every unit as given.
    virtual void SetText(const std::u16string& Text) = 0;
    // The 8-bit copy of the text just set, in CodePage's bytes.
    virtual void SetCodePageText(const std::string& /*Bytes*/, int /*CodePage*/) {}
    // The text on the clipboard: ours exactly as written, another program's plain text with
    // CR LF between its lines; empty when the clipboard holds no text.
    virtual std::u16string GetText() = 0;
    // A copy of raw bytes (a binary document's): the bytes exactly, and Text, their
    // characters in the system code page, for other programs.
    virtual void SetBytes(const std::string& /*Bytes*/, const std::u16string& Text) { SetText(Text); }
    // The bytes of such a copy; False when the clipboard holds none.
    virtual bool GetBytes(std::string& /*Bytes*/) { return false; }
    // A rich-text copy: Rtf for programs that read it, and Text, the same as plain text.
    virtual void SetRichText(const std::string& /*Rtf*/, const std::u16string& Text) { SetText(Text); }
    // Whether the clipboard holds text now; asked without Open, as a change is announced.
    virtual bool HasText() { return !GetText().empty(); }
    // OnChange runs on the user-interface thread after every later change of the clipboard's
    // content (the X11 primary selection is no clipboard); an empty function ends that.
    virtual void SetOnChange(std::function<void()> /*OnChange*/) {}
};

// The text a paste takes from what the clipboard held.
struct ClipboardPasteText {
    std::u16string Text;
    bool LineCopy = false;     // the line marker was found
    std::size_t KeptBytes = 0; // when the content was too big: the bytes kept, else 0
    bool Cut = false;          // the content was too big and was cut to MaxUnits
};

// The largest text a paste takes: positions and lengths in the document are ints.
inline constexpr std::size_t kMaxClipboardUnits = 2147483647u - 2u;

// Raw as the clipboard held it: cut to MaxUnits (never between the halves of a surrogate
// pair); the marker recognised by its last two units; then cut at the first NUL, except in
// binary mode, which keeps embedded NULs but never takes the marker as text.
ClipboardPasteText ReadClipboardText(std::u16string Raw, bool bBinaryMode,
                                     std::size_t MaxUnits = kMaxClipboardUnits);

// What the user is told when a paste was cut.
std::u16string ClipboardTooBigMessage(std::size_t KeptBytes);

} // namespace zelvo
