#pragma once
// What the user typed into the go-to dialog's line box, read as the place to go to.
#include <string_view>

namespace zelvo {

// Text mode: "line", "line:column" (also "." or "," between them; column 1-based) or
// ":column" for the caret's line (caretRow 0-based). Hex mode: a unit offset, decimal or
// hexadecimal after "0x", "x" or "$". line comes back 1-based, column 0-based. False when
// the text is no such number (also when it does not fit an int); nothing is set then.
bool ParseGotoLineText(std::u16string_view text, bool bHexMode, int caretRow, int& line, int& column);

} // namespace zelvo
