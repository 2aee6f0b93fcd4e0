#pragma once
// Tags and embedded-language sections of HTML documents, as the row state machine and the
// paint tokenizer both read them: which tag names open or close a script, style or
// server-side section, which tag group a name belongs to, and which style set is in effect
// for a lexer state. Both sides use these same rules, so a row paints as its stored state says
// it reads. Positions are 1-based, as the lexer states count them.
#include "textbuf/LexerState.h"

#include <string_view>

class TQXCustomMemoStyles;

namespace zelvo::html {

struct SectionRules {
    bool multiSyntax = false;   // embedded languages are loaded: sections switch sets
    bool caseSensitive = false; // tag names compare exactly
    int aspxLanguage = -1;      // 2: the code of an ASP.NET page is VBScript
};

// The section a tag name (or "<%" / "<?") opens, or scNone. Row is the whole row, Name the
// text at Pos; a script tag's type is read from the row up to column 100.
TScriptType SectionStart(std::u16string_view Row, int Pos, std::u16string_view Name, const SectionRules& Rules);

// Whether Name ("/script", "%>", ...) closes the section of type Open.
bool SectionEnds(std::u16string_view Name, TScriptType Open, const SectionRules& Rules);

// The sections that a tag opens and whose text starts after the tag's ">".
inline bool OpensAfterTag(TScriptType Type)
{
    return Type == scJS || Type == scVB || Type == scCSS || Type == scCF;
}

// The 0-based tag group of Set that lists Name (without a leading "/"), or -1. Reads the
// groups without touching their hashes, so both threads may ask at once.
int TagGroup(const TQXCustomMemoStyles& Set, std::u16string_view Name, bool CaseSensitive);

// Whether a name that no tag group lists is a tag all the same: so in documents whose set is
// no HTML set, as XML definitions list only a few names.
bool UnlistedNamesAreTags(const TQXCustomMemoStyles& TagSet);

// The length of a tag name at Pos (after "<", or after "</" with the "/" counted): up to a
// blank, "/", "<" or ">".
int TagNameLength(std::u16string_view Row, int Pos);

// The length of the server-side opener at Pos: "<?php" 5, "<?=" 3, "<?" and "<%" 2; 0 for
// none, and for "<%--", a server-side comment.
int ServerOpenerLength(std::u16string_view Row, int Pos);

} // namespace zelvo::html
