#pragma once
// The font style set and the style of a kind of text, which style sets, themes, the control
// and the painter hand each other. Kept in its own small header so that the theme and the
// painter need not include a whole style set for them.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <initializer_list>

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            Include(s);
    }

    constexpr bool Contains(TFontStyle s) const { return (FBits & Bit(s)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr void Include(TFontStyle s) { FBits = static_cast<std::uint8_t>(FBits | Bit(s)); }
    constexpr void Exclude(TFontStyle s) { FBits = static_cast<std::uint8_t>(FBits & ~Bit(s)); }

    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
    static constexpr std::uint8_t Bit(TFontStyle s) { return static_cast<std::uint8_t>(1u << s); }

    std::uint8_t FBits = 0;
};

// Colours, weight step and font styles of a kind of text (a syntax element, links).
struct TCharStyle {
    std::int32_t Boldness = 0; // a font weight step
    TColor TextColor = 0;
    TColor BkColor = 0;
    TFontStyles Style;
};
