#pragma once
// Pattern literals written between slashes ("/a\/b/gi"), as the row state machine and the
// paint tokenizer both read them where the set's RegexLiterals option is on (JavaScript): a
// quote, "//" or "/*" inside one opens no string or comment. Whether a slash begins one or
// divides is read from what stands before it on the row. Positions are 1-based, as the lexer
// states count them.
#include <string_view>

namespace zelvo::regexliteral {

// The length of the literal, its flags included, whose opening slash stands at P in Row; 0
// when the slash at P opens none (it divides, begins a comment, or no closing slash follows
// on the row: a literal never runs on to the next row).
int LengthAt(std::u16string_view Row, int P);

} // namespace zelvo::regexliteral
