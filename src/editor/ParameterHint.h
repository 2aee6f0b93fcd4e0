#pragma once
// The text work behind the parameter hint and the guess of a variable's type, kept apart from
// the editor so that tables of lines test it: where the call around the caret starts and
// which of its arguments the caret is in, which signatures of a hint list belong to the
// call's name, how the first signature is cut at the current parameter, and what type the
// right-hand side of an assignment suggests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class THintParameter;

namespace zelvo {

// S without what stands inside the top-level pairs of Open and Close, the pair itself kept:
// nested pairs go with their contents. With Origin, Origin[i] is the index in S of the i-th
// character kept.
std::u16string StripPairContents(std::u16string_view S, char16_t Open, char16_t Close,
                                 std::vector<int>* Origin = nullptr);

// The call whose argument list holds the caret: Pos is the column of its start character (-1
// when the call before the caret is already closed or five blanks in a row stand before the
// caret; 0 when no start character was found), Name the text left of it up to the nearest
// separator, Count the number of argument separators between it and the caret.
struct CallStart {
    int Pos = -1;
    std::u16string Name;
    int Count = 0;
};
CallStart FindCallStart(std::u16string_view Line, int Caret, const THintParameter& Chars);

// The signature Line cut at parameter K: part1 up to and with the K-th boundary (every
// argument separator and every parameter separator of the hint text is one), part2 up to and
// with the next one (to the end without one), part3 the rest. Active names the bold part: 4
// when Line has fewer than K boundaries, else 2 when part2 is not empty, else 1.
struct SignatureParts {
    std::u16string part1, part2, part3;
    std::uint8_t Active = 0;
};
SignatureParts CutSignature(std::u16string_view Line, int K, const THintParameter& Chars);

// The parameter list of a hint entry Value for Key (a call's name with its start character,
// found without regard to case at the entry's start or after a return type such as "int "):
// the text between the start character and the entry's closing character, without the
// description after "¦". False when Value is no signature of Key.
bool SignatureFor(std::u16string_view Value, std::u16string_view Key, const THintParameter& Chars,
                  std::u16string& Parameters);
// The parameter list of a prepared signature ("name(x, y)"): the text after its first start
// character without its last character.
std::u16string PreparedSignature(std::u16string_view Entry, char16_t Start);

// Moves the line with the most commas to the front (the first of equals) and gives the index
// of the first longest line, which keeps pointing at the same line; -1 without lines.
int OrderSignatures(std::vector<std::u16string>& Lines);

// The index of the last occurrence of Part in Text, letter case aside; npos when none.
std::size_t FindLastIgnoringCase(std::u16string_view Text, std::u16string_view Part);

// The type word the text right of an assignment's "=" suggests, or empty: JavaScript's "date",
// "array", "string", "number"; Python's "file", "list", "dictionary", "set", "string",
// "number". A Python set or dictionary may continue on NextRow.
std::u16string JavaScriptTypeOf(std::u16string_view RightSide);
std::u16string PythonTypeOf(std::u16string_view RightSide, std::u16string_view NextRow);

} // namespace zelvo
