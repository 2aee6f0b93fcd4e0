#pragma once
// The editor control's fields and calls that the text buffer uses while it wraps lines into
// rows, parses text, loads and saves files. The control derives from this structure (the
// fields are its own) and hands it to its buffer through MemoServices::TextHost(); tests use
// it as it is. A buffer without a host wraps nothing and reads files with its own defaults.
#include "platform/CodePages.h"

#include <string>

namespace zelvo {

class TextMeasure;

struct MemoTextHost {
    virtual ~MemoTextHost() = default;

    // --- wrapping --------------------------------------------------------------------
    bool FWordWrap = false;
    bool FForceWrap = false;     // switched on by the buffer when a line is too long
    int FForcewrapLength = 4096; // forced-wrap width in chars, at most 16,384
    int FTabSize = 8;
    bool FWrapAtRightMargin = false;
    int FRightMargin = 80;
    bool FWrapAtColumn = false;
    int FWrapAtColumnValue = 80;
    bool FWrapAtAbsoluteMargin = false;
    bool FWrapAtComplexBreakpoints = false;
    bool FMonospacedFont = true;
    bool FIndentWrappedLines = false;
    int FCellSizeW = 8;            // cell width in pixels
    bool FOpeningFile = false;     // a load is running: the wrap width is a little narrower
    bool FWordWrapHScroll = false; // written: too little width was left for continuation rows
    // Char columns visible in the text area.
    virtual int VisibleTextColumns() const { return 80; }
    // The canvas the pixel wrap measures on; null measures every char as one cell.
    virtual const TextMeasure* Measure() const { return nullptr; }

    // --- parsing ---------------------------------------------------------------------
    bool FHandleCSV = false; // quoted fields of .csv/.psv/.tsv files may span lines
    int FMaxLength = 0;      // longest line seen plus slack (horizontal extent)
    bool FHasTabs = false;
    // Bookmark n is in use (a silent text replacement put it back on its row).
    virtual void SetBookmarkListValue(int n, bool used) { (void)n, (void)used; }

    // --- loading and saving ----------------------------------------------------------
    int FDefaultEncoding = SystemAnsiCodePage(); // code page when nothing else decides
    int FCodePageXML = -1;                       // code page an XML prolog of the file declares, -1 none
    bool FDetectUTF8 = true;
    bool FDetectAll = false;
    bool FIsASCII = false;           // bytes are shown as chars 0-255
    std::u16string FFilePath;        // the document's file; passed to the detection event
    bool FUseBOM = false;            // the property UseBOM: the file has a byte-order mark
    std::u16string FEdCfg_EndOfLine; // EditorConfig end_of_line ("crlf", "lf", "cr" or empty)
    virtual void ClearSelection(bool bRepaint) { (void)bRepaint; }
    virtual void ClearUndo() {}
    // A save failed (the file could not be written); the control shows the message.
    virtual void ShowSaveError(const std::string& message) { (void)message; }
};

} // namespace zelvo
