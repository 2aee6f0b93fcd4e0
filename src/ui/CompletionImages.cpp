// The completion list's height setting and its images' sizes and meanings.
#include "ui/CompletionImages.h"

#include "textbuf/QXIniFiles.h"

#include <array>
#include <cmath>

namespace zelvo {

void MemoGetAutoCompletionHeight(TCustomIniFile& Settings, bool Closing, int& Value)
{
    if (!Closing)
        Value = Settings.ReadInteger(u"TextMemo", u"AutoFormHeight", Value);
}

void MemoSaveAutoCompletionHeight(TCustomIniFile& Settings, bool Closing, int Value)
{
    if (!Closing)
        Settings.WriteInteger(u"TextMemo", u"AutoFormHeight", Value);
}

int CompletionImageSize(int Dpi)
{
    if (Dpi < 120)
        return 16;
    if (Dpi >= 192 && Dpi <= 239)
        return 32;
    return static_cast<int>(std::nearbyint(16.0 * Dpi / 96.0)); // the default rounding: to even
}

const CompletionImage& CompletionImageOf(int Index)
{
    // By the kind letters of the syntax files (l v p e m f o t n c, digits 0-9 from 10, x = 20,
    // a b g h i u w from 21) and the language server's kinds that share them.
    static const std::array<CompletionImage, kCompletionImageCount> images = {{
        {"code-variable", u'l', 0x3A7BD5},  // 0 keyword, local
        {"code-variable", u'v', 0x3A7BD5},  // 1 variable, constant
        {"code-context", u'p', 0x8E44AD},   // 2 property, field
        {"", u'e', 0xD35400},               // 3 event
        {"code-function", u'm', 0x7D3C98},  // 4 method
        {"code-function", u'f', 0x7D3C98},  // 5 function
        {"code-class", u'o', 0xB9770E},     // 6 object
        {"code-typedef", u't', 0x117A65},   // 7 type
        {"code-context", u'n', 0x566573},   // 8 namespace
        {"code-class", u'c', 0xB9770E},     // 9 class
        {"", u'0', 0x5D6D7E},               // 10
        {"", u'1', 0x5D6D7E},               // 11
        {"", u'S', 0x1E8449},               // 12 snippet
        {"", u'3', 0x5D6D7E},               // 13
        {"code-variable", u'4', 0x3A7BD5},  // 14 property
        {"code-function", u'5', 0x7D3C98},  // 15 method, function
        {"code-block", u'6', 0x5D6D7E},     // 16 any other kind
        {"", u'7', 0xC0392B},               // 17 colour
        {"", u'8', 0x5D6D7E},               // 18
        {"code-class", u'9', 0xB9770E},     // 19 class, interface, structure
        {"code-block", u'x', 0x5D6D7E},     // 20
        {"", u'a', 0x2874A6},               // 21 attribute, constant
        {"", u'b', 0x2874A6},               // 22
        {"", u'g', 0x2874A6},               // 23
        {"", u'h', 0x2874A6},               // 24
        {"", u'i', 0x2874A6},               // 25
        {"", u'u', 0x2874A6},               // 26
        {"", u'w', 0x2874A6},               // 27
        {"text-x-generic", u'F', 0x5D6D7E}, // 28 file
        {"folder", u'D', 0x5D6D7E},         // 29 folder
        {"", u'W', 0x7F8C8D},               // 30 a word of the document
        {"", u'E', 0x27AE60},               // 31 an Emmet abbreviation
    }};
    return images[static_cast<std::size_t>(Index < 0 || Index >= kCompletionImageCount ? 16 : Index)];
}

} // namespace zelvo
