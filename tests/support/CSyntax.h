#pragma once
// The lexical rules of a C-like syntax, for the tests and benchmarks that build a style set in
// code: its name, line and block comments, both quotes and the backslash escape. Symbols,
// keyword groups and colours are each caller's own.
#include "syntax/QXMemoStyles.h"

namespace zelvo::test {

inline void SetCLexicalRules(TQXCustomMemoStyles& set)
{
    set.FSyntaxName = u"C";
    set.FLineCommentA = u"//";
    set.FCommentStartA = u"/*";
    set.FCommentEndA = u"*/";
    set.FStringSymbol = u'"';
    set.FCharSymbol = u'\'';
    set.FEscape = u"\\";
}

// The rules with the symbols C code is made of, brackets among them: what the bracket
// matchers need of a set.
inline void SetCBracketRules(TQXCustomMemoStyles& set)
{
    SetCLexicalRules(set);
    set.FSymbols = u"(){}[];,.=+-*/<>!&|";
}

} // namespace zelvo::test
