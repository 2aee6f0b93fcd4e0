#pragma once
// Links written in the text: where one starts and which characters end it. Recognition is
// textual only; nothing is resolved.
#include <cstddef>
#include <string>
#include <string_view>

namespace zelvo {

class ControlHost;

// The earliest link scheme (in any case) at or after from, or npos.
std::size_t FindLinkStart(std::u16string_view text, std::size_t from);
// Text begins with a link scheme, in any case.
bool StartsWithLinkScheme(std::u16string_view text);
// Ends a link when rows are marked: quotes, TAB, space, angle, round, curly and square brackets.
bool IsLinkEndChar(char16_t c);
// Ends a link when its text is taken: the end characters and the comma.
bool IsLinkCutChar(char16_t c);
// May stand in a link under the mouse.
bool IsLinkChar(char16_t c);
// A link whose scheme may be handed to the system without asking the user (web, file
// transfer and mail); anything else, local files included, could run a program.
bool IsTrustedLinkScheme(std::u16string_view url);
// Opens a clicked link through the host: trusted schemes at once, anything else only after
// the user said yes. True when it was handed over.
bool OpenLink(ControlHost& Host, const std::u16string& URL);

} // namespace zelvo
