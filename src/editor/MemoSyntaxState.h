#pragma once
// The style sets an editor owns and the switches a syntax definition turns on in it. The
// main pointers (MemoOptions' FStyles and FStylesThread) and the embedded-language slots only
// point into FOwnedStyles, so a set that two slots share (or the main set that is also the
// HTML slot's) is freed exactly once, whatever points at it.
#include "textbuf/LexerState.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TQXCustomMemoStyles;
namespace zelvo::blocks {
class BlockPatterns;
}

struct MemoSyntaxState {
    MemoSyntaxState();
    ~MemoSyntaxState(); // out of line: the sets are incomplete here
    MemoSyntaxState(const MemoSyntaxState&) = delete;
    MemoSyntaxState& operator=(const MemoSyntaxState&) = delete;

    std::vector<std::unique_ptr<TQXCustomMemoStyles>> FOwnedStyles;
    // The set of each script type in an HTML document: [scHtml] is the document's own set,
    // [scASP] .. [scHyperscript] those of the embedded languages; [scNone] stays empty.
    std::array<TQXCustomMemoStyles*, scHyperscript + 1> FHtmlStyles{};
    // The definition file of the server-side script language of the last HTML load.
    std::u16string FASPLanguage;
    // The script language of an ASP.NET page's code (1 C#, 2 VB.NET); -1 for any other page.
    int FASPXLanguage = -1;
    bool FTagsCaseSensitive = false;
    bool FUrlAware = false;             // links in the text are detected
    bool FCompletionShowImages = false; // the completion list shows an image per item
    // The block patterns of the row scan on the user-interface thread, of the row scan on the
    // background thread, and of the painter: each made and used by its own thread only.
    std::unique_ptr<zelvo::blocks::BlockPatterns> FRegExStyle, FRegExStyleThread, FRegExBlock;
};
