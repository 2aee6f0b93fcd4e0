#pragma once
// One entry of a completion list built from syntax data, the reference data or the
// document: the image it shows, the text it inserts and the description shown beside it.
// Stored as the entry's object; words found in the document carry none.
#include "textbuf/BaseObject.h"

#include <cstdint>
#include <string>

// The language server's side of an entry: its kind picks the entry's image; the rest is what
// the hint beside the list and the hover window show of it.
struct TQXCompletionItem {
    std::int32_t kind = 0;
    std::u16string label;
    std::u16string detail;
    std::u16string insertText;
    std::u16string data;          // raw JSON; "-2" marks a diagnostic shown in the hover window
    std::u16string documentation; // raw JSON, as the server sent it
    // The documentation read from it: kind 0 plain text, 1 Markdown.
    struct {
        std::int32_t kind = 0;
        std::u16string value;
    } documentationMarkup;
    bool resolved = false;
};

class TQXBitmap : public TObject {
public:
    std::int32_t nr = -1;    // image index in the completion image list; -1 none
    std::u16string sLabel;   // label text of the reference data
    std::u16string sValue;   // text inserted when the entry is chosen ("\f": a line break)
    std::u16string sDetails; // description; the two characters "\n" mark a line break
    std::u16string sDocumentation;
    char16_t ch = 0;       // the kind letter
    bool Resolved = false; // the description is complete
    // Where the entry came from.
    bool IsWord = false, IsEmmet = false, IsLSPClip = false, IsLSPClipAsSnippet = false,
         IsCompletionItem = false;
    TQXCompletionItem Item;
};
