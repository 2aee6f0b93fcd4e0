#pragma once
// Small helpers of the application shell that the core units call.
#include <string>

// The integer value of text (optional sign; decimal, or hexadecimal after "$" or "0x"), or
// def when text is empty, not a number or out of range.
int StrToIntDefault(const std::u16string& text, int def);
