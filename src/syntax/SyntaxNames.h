#pragma once
// The syntax names the completion, hint and Emmet code asks about ("css", "Html", "XML" ...),
// matched against the name a style set carries: the highlighter list's name of a document's
// own set ("CSS", "HTML"), or the definition file an embedded language was loaded from
// ("CSS.syx"). One rule for every such comparison, so that a set named either way is found.
#include <string_view>

namespace zelvo {

// SetName names the syntax Name: compared without regard to case, a trailing ".syx" of
// SetName ignored; "JScript" also names JavaScript.
bool SyntaxIs(std::u16string_view SetName, std::u16string_view Name);
// "css", "sass" or "less": the style-sheet syntaxes whose values follow a property's colon.
bool IsCssFamily(std::u16string_view SetName);

} // namespace zelvo
