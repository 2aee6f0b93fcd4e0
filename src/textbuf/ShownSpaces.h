#pragma once
// The char that shows a space where the view shows white space, and the space that does not
// break, which the view shows and measures as a space.
inline constexpr char16_t kMiddleDot = 0x00B7;
inline constexpr char16_t kNoBreakSpace = 0x00A0;
