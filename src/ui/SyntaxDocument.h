#pragma once
// What the window's language controller asks of a document for its highlighter: the
// highlighter it has, its file, the user's own pick, and the chooser's work on it. The
// controller sees nothing else of the editor.
#include "ui/SyntaxChoice.h"

#include <memory>
#include <string>
#include <string_view>

class TQXMemo;

namespace zelvo {

class SyntaxDocument {
public:
    virtual ~SyntaxDocument() = default;
    virtual std::u16string FilePath() const = 0;
    // The name of the highlighter the document has ("Terminal" in terminal mode).
    virtual std::u16string SyntaxType() const = 0;
    // A highlighter's styles are loaded.
    virtual bool HasSyntaxStyles() const = 0;
    // The user picked the highlighter: the extension no longer decides it.
    virtual void SetManualHighlighter(bool value) = 0;
    // The chooser's work on the document (SyntaxChooser's members of the same names); the
    // choice by extension leaves the document's repainting as whoever set it up wanted: they
    // decide when it paints again.
    virtual SyntaxChoiceResult SetSyntaxForExt(SyntaxChooser& chooser, std::u16string_view extension,
                                               bool openedAsAscii, std::u16string status) = 0;
    virtual void SetMemoSyntax(SyntaxChooser& chooser, std::u16string_view name) = 0;
    virtual bool IsLargeFile(const SyntaxChooser& chooser) const = 0;
};

// The document of an editor; none without one.
std::unique_ptr<SyntaxDocument> SyntaxDocumentOf(TQXMemo* memo);

} // namespace zelvo
