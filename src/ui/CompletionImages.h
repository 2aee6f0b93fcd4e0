#pragma once
// The main window's answers to the editors' completion-list questions: the list's stored
// height, and the size and meaning of the list's images.
#include <string_view>

class TCustomIniFile;

namespace zelvo {

// The height of the completion list: [TextMemo] AutoFormHeight, Value (the editor's proposal)
// while none is stored; Value unchanged while the program closes.
void MemoGetAutoCompletionHeight(TCustomIniFile& Settings, bool Closing, int& Value);
// Hiding the list stores its height, unless the program closes.
void MemoSaveAutoCompletionHeight(TCustomIniFile& Settings, bool Closing, int Value);

// The completion list has 32 images; the last is the Emmet abbreviations', the one before it
// the document's words'.
inline constexpr int kCompletionImageCount = 32;
inline constexpr int kEmmetImage = 31;
inline constexpr int kDocumentWordImage = 30;
// The images' size in pixels for a monitor's resolution: 16 below 120 dpi, 32 from 192 to
// 239, else 16 x dpi / 96 rounded (halves to the even neighbour).
int CompletionImageSize(int Dpi);

struct CompletionImage {
    std::string_view iconName; // the desktop theme's name, empty where none fits
    char16_t letter;           // drawn on a tile of Color where the theme has no icon
    unsigned color;            // 0xRRGGBB
};
// What image Index shows (0 to 31).
const CompletionImage& CompletionImageOf(int Index);

} // namespace zelvo
