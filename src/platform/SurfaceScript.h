#pragma once
// Script properties and break opportunities of UTF-16 text, and the choice of an installed
// font family, shared by every drawing target (ICU underneath, no display needed).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

struct FontSpec;
class SurfaceFactory;

// True when the text needs shaping or reordering to be drawn right: right-to-left or
// joining scripts, the scripts of South and South-East Asia, combining marks, joiners and
// bidirectional controls, and characters outside the Basic Multilingual Plane.
bool IsComplexText(std::u16string_view text);

// Per code unit of a text: a line may break before it (softBreak), it is white space, a caret
// may stand before it (charStop: not inside a grapheme cluster or a surrogate pair), and a word
// begins at it (wordStop).
struct LogAttr {
    bool softBreak = false;
    bool whiteSpace = false;
    bool charStop = false;
    bool wordStop = false;
    friend bool operator==(const LogAttr&, const LogAttr&) = default;
};
std::vector<LogAttr> TextLogAttributes(std::u16string_view text);

// The installed family to use for a requested one: the family itself when installed;
// the fixed-pitch faces the editor names ("Courier New", "Consolas", "Terminal", ...) and the
// sans faces of its windows ("Tahoma", ...) map to the first installed of a fixed list of free
// faces, DejaVu first, so layout is the same on every machine that has it. An unknown family
// falls back to the fixed-pitch list when preferFixed is set, else to the sans list; when
// nothing in the lists is installed the family is returned unchanged.
std::u16string ResolveFontFamily(std::u16string_view family, bool preferFixed,
                                 const std::function<bool(std::u16string_view)>& installed);

// The installed face a font request is drawn with, among the families the factory offers.
// Every drawing target, the exports, the printouts and the options page name fonts through
// it, so that what they name is what the editor shows: a configured "Consolas" is the free
// face standing in for it here.
std::u16string FontFaceOf(const FontSpec& font, const SurfaceFactory& fonts);

} // namespace zelvo
