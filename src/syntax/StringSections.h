#pragma once
// Server-side sections ("<?", "<%") that open inside strings of HTML documents, as the row
// state machine and the paint tokenizer both read them, so a row paints as its stored state
// says it reads. Positions are 1-based, as the lexer states count them.
#include "syntax/HtmlSections.h"
#include "textbuf/LexerState.h"

#include <string_view>

namespace zelvo::html {

// The first server-side opener of Row at or after From and before Before (0: up to the row's
// end); 0 when there is none.
int FindServerOpener(std::u16string_view Row, int From, int Before = 0);

// Whether the strings of a script or style section hold the server-side sections that open
// in them: so where the syntax runs on in strings.
bool StringsHoldSections(bool InScript, TScriptType Type, const SectionRules& Rules, bool SyntaxInStrings);

// Whether a string open at this state holds server-side sections: a string of a script or
// style section, or an attribute value outside any section, where the syntax runs on in
// strings. Its text ends at the first opener in it, the section opens there, and the
// section's end gives the string back as the open string.
inline bool SectionsInString(bool InScript, bool InTag, TScriptType Type, const SectionRules& Rules,
                             bool SyntaxInStrings)
{
    return StringsHoldSections(InScript, Type, Rules, SyntaxInStrings) ||
           (InTag && !InScript && SyntaxInStrings && Rules.multiSyntax);
}

// The row scan carries a string that a quote opened in a section whose strings hold sections
// as a script string; the painter paints it as the open string. True when it turned one.
inline bool ScriptStringAsString(TStyleProperties& p)
{
    if (!(p.GetValue(TStyleProperties::InScript) && p.ScriptStringId >= 0 && p.BracketId < 0))
        return false;
    p.BracketId = p.ScriptStringId;
    p.ScriptStringId = -1;
    return true;
}
// And back, for the state the painter hands on: the open string as the script string it is.
inline void StringAsScriptString(TStyleProperties& p)
{
    if (p.BracketId < 0)
        return;
    p.ScriptStringId = p.BracketId;
    p.BracketId = -1;
}

} // namespace zelvo::html
