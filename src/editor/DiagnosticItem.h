#pragma once
// One diagnostic a language server reported for the document: the editor underlines it,
// marks its row in the gutter and names it in the gutter's hint.
#include "lsp/LSPPosition.h"

#include <string>

class TDiagnosticItem {
public:
    TLSPRange Range;  // zero-based unwrapped lines and UTF-16 columns
    int Severity = 0; // 1 error, 2 warning, 3 information, 4 hint
    std::u16string MessageStr;
    std::u16string data;
};
