#pragma once
// The conversions a find or replace text goes through before a search: the tab and line-break
// marks of the one-line find boxes, hex digit groups in binary mode and hex view, the escape
// sequences of an expression, and the line breaks of an expression's match.
#include "search/FindOptions.h"

#include <string>
#include <string_view>

namespace zelvo {

// How the one-line find and replace boxes show a tab and a line break.
inline constexpr std::u16string_view kTabMark = u"\u001F\u00BB";
inline constexpr std::u16string_view kLineBreakMark = u"\u001F\u00A6";

// Every tab mark becomes a tab and every line-break mark CR LF.
std::u16string ConvertFindMarks(std::u16string_view Text);

// True when Text holds only blanks and hex digits.
bool IsHexText(std::u16string_view Text);
// Consecutive groups of Width hex digits, each the code of one character; a shorter tail is
// ignored. False (Result untouched) when a group holds a character that is no hex digit.
bool HexToText(std::u16string_view Text, int Width, std::u16string& Result);
// A find text of hex digits as characters: blanks removed, a "0" appended to an odd count of
// digits, then groups of Width digits. False (Result untouched) when Text is no hex text.
bool HexGroupsToText(std::u16string_view Text, int Width, std::u16string& Result);

// The escape sequences an expression find text may hold that the engine would read otherwise
// (\a \e \f \n \r \t \xHH...), as the characters they stand for; a doubled backslash and every
// other escape stay for the engine. \x takes at most eight hex digits.
std::u16string ConvertRegExEscapes(std::u16string_view Text);

// Every CR (CR LF counted once) and every lone LF as CR LF; when that made the text longer and
// it ends with LF, the final CR LF goes. Its length is the length of a match's selection.
std::u16string NormalizeLineBreaks(std::u16string_view Text);

// The number a recorded find next (bDown) or find previous keeps for Options.
int MacroFindOptionCode(TQXFindOptions Options, bool bDown);

} // namespace zelvo
