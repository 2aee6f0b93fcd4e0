#pragma once
// Tags and embedded-language sections of HTML documents, as the row state machine and the
// paint tokenizer both read them: which tag names open or close a script, style or
// server-side section, which tag group a name belongs to, and which style set is in effect
// for a lexer state. Both sides use these same rules, so a row paints as its stored state says
// it reads. Positions are 1-based, as the lexer states count them.
#include "textbuf/LexerState.h"

#include <cstdint>
#include <string_view>

class TQXCustomMemoStyles;

namespace zelvo::html {

struct SectionRules {
    bool multiSyntax = false;   // embedded languages are loaded: sections switch sets
    bool caseSensitive = false; // tag names compare exactly
    int aspxLanguage = -1;      // 2: the code of an ASP.NET page is VBScript
    // The sets whose tag groups name the tags: the page's, and inside an SVG element the SVG
    // set's (null when none is loaded: the page's groups name them there too).
    const TQXCustomMemoStyles* pageTags = nullptr;
    const TQXCustomMemoStyles* svgTags = nullptr;
};

// The bit of a row's TStyle flag word that says a closing script, style or cfscript tag ended a
// section on that row (the region update reads it).
inline constexpr int kScriptEndedBit = 2;

// ScriptTypeOld of a server-side section opened inside a script or style section that is
// itself inside an SVG element: the section's type with this bit, so that both ends return
// where they came from.
inline constexpr std::uint8_t kOldInSvg = 0x80;
inline TScriptType OldType(const TStyleProperties& p)
{
    return static_cast<TScriptType>(p.ScriptTypeOld & ~kOldInSvg);
}

// The section a tag name (or "<%" / "<?") opens, or scNone. Row is the whole row, Name the
// text at Pos; a script tag's type is read from the row up to column 100.
TScriptType SectionStart(std::u16string_view Row, int Pos, std::u16string_view Name,
                         const SectionRules& Rules);

// Whether Name ("/script", "%>", ...) closes the section of type Open.
bool SectionEnds(std::u16string_view Name, TScriptType Open, const SectionRules& Rules);

// Where the closing tag of the script or style element the state stands in begins ("<" of
// "</script", "</style") at or after From of Row; 0 when there is none. An HTML parser ends
// the element there whatever its text holds: a string or comment of its language left open
// ends there too. InScript is the scan's own flag, which it may not have written back yet.
int SectionCloseTagAt(std::u16string_view Row, int From, bool InScript, const TStyleProperties& p,
                      const SectionRules& Rules);

// The sections that a tag opens and whose text starts after the tag's ">".
inline bool OpensAfterTag(TScriptType Type)
{
    return Type == scJS || Type == scVB || Type == scCSS || Type == scCF;
}

// Whether the state is inside an SVG element (also in the opening tag of a script or style
// section there, whose text begins after the tag's ">").
bool InSvg(const TStyleProperties& p);

// The section whose style set is in effect: an open section's own type (InScript), scSVG
// inside an SVG element, else scHtml (the page).
TScriptType SectionInEffect(const TStyleProperties& p);

// A server-side section ("<?", "<%") of Type opens in whatever is open: ScriptTypeOld records
// that, and the section's end returns there. The caller saves the tag and string state.
void OpenServerSection(TStyleProperties& p, TScriptType Type);
// Its end ("?>", "%>"), once the caller gave InTag back from InTagSaved: back to the section
// recorded (a script's text again, or the tag that opens one), to SVG, or to the page.
void CloseServerSection(TStyleProperties& p);

// A hyperscript attribute value: the quote at Pos of Row opens one when "=" stands before it,
// and before that "_" or "hs" after a space or "-" (_="on click ..." or hs="...").
bool OpensHyperscript(std::u16string_view Row, int Pos);
// The value's language runs from its opening quote Quote to the same quote again.
void OpenHyperscript(TStyleProperties& p, char16_t Quote);
// Its closing quote: back to the page's tag.
void CloseHyperscript(TStyleProperties& p);
// Whether Quote closes the open hyperscript value.
inline bool ClosesHyperscript(const TStyleProperties& p, char16_t Quote)
{
    return p.GetValue(TStyleProperties::InHyperscript) && p.ScriptType == scHyperscript &&
           Quote == p.HyperscriptEnd;
}

// What a tag name does: whether the scans follow it as a tag, its tag group, and how it
// changed the section state (p is changed only for a tag).
struct TagRead {
    bool tag = false;
    int group = -1;                            // in the tag set, -1 when no group lists it
    const TQXCustomMemoStyles* tags = nullptr; // the set whose groups were searched
    bool sectionChanged = false;               // the set in effect may differ: a block of the old one ends
    bool sectionEnded = false;                 // "/script", "/style" or "/cfscript" closed a section
};
// Name is the text after "<" (a closing tag's with its "/") at Pos of Row. Inside a section
// only its own closing tag is a tag; "svg" and "/svg" enter and leave an SVG element; a
// script, style or cfscript tag records where its section returns to (its text begins after
// the tag's ">"); any other name is a tag when a group of the tag set lists it (or when the
// set is no HTML or SVG set: an XML definition lists only a few names).
TagRead ReadTagName(TStyleProperties& p, std::u16string_view Row, int Pos, std::u16string_view Name,
                    const SectionRules& Rules);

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
