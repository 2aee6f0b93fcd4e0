#pragma once
// What a code-page conversion record needs of the editor beyond the replay interface
// (zelvo::UndoHost): the document's code page, byte order mark and OEM flag, the forced
// modified state, and the conversion itself. The editor control implements it; the record
// finds it on its owner and does nothing where the owner has none.
namespace zelvo {

class CodePageUndoHost {
public:
    virtual ~CodePageUndoHost() = default;

    virtual int DocumentCodePage() const = 0;
    virtual void SetDocumentCodePage(int cp) = 0;
    virtual bool DocumentUseBOM() const = 0;
    virtual void SetDocumentUseBOM(bool Value) = 0;
    // The document is shown through an OEM code page.
    virtual bool DocumentIsASCII() const = 0;
    virtual void SetDocumentIsASCII(bool Value) = 0;
    // Leaves the document modified though no edit record says so.
    virtual void MarkDocumentModified() = 0;
    // Converts every row to code page cp (the editor's UpdateForCodePage).
    virtual void ConvertDocumentToCodePage(int cp) = 0;
    // The reaction to a rewrite of the rows (LinesChanged(True, False, True)).
    virtual void DocumentRowsChanged() = 0;
};

} // namespace zelvo
