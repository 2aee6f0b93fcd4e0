#pragma once
// What the text buffer asks of the editor control that owns it: its TAB and binary-mode
// options, the caret that a row deletion keeps in place, and the refresh after a whole
// list is assigned (fold rebuild or highlighter catch-up). The control implements it;
// tests use a recording fake. A buffer without a control (the re-wrap's temporary buffer,
// scratch lists) has none.
#include "textbuf/LexerState.h"

#include <string>
#include <string_view>

class TQXMemoStrings;

namespace zelvo {

struct MemoTextHost;

class MemoServices {
public:
    virtual ~MemoServices() = default;

    // Editing options.
    virtual bool BinaryMode() const = 0;
    virtual bool PreserveTabs() const = 0;
    // s with its TABs expanded to spaces at the control's tab size.
    virtual std::u16string ExpandTabs(std::u16string_view s) const = 0;

    // The caret (CurX, CurY with their setters' clamping and events).
    virtual int CurX() const = 0;
    virtual void SetCurX(int x) = 0;
    virtual int CurY() const = 0;
    virtual void SetCurY(int y) = 0;

    // Refresh after the whole text was replaced by Assign.
    virtual void SetLetRefresh(bool value) = 0;
    virtual void LinesChanged(bool bFirst, bool bSecond, bool bThird) = 0;
    virtual void SetUpdate(bool value) = 0;     // the control's FUpdate
    virtual bool GetRegionNodes() const = 0;    // node and region folding enabled for the syntax
    virtual bool AllowNodes() const = 0;        // the control's FAllowNodes
    virtual void CheckForNodes(int nStart) = 0; // fold data dirty from row nStart
    // The lexer state at the end of row stopat, the cached states above brought up to it.
    virtual TStyle GetUpStyle(int stopat, bool bFolding) = 0;
    virtual void Refresh() = 0;

    // --- Rows and lines, hex units, row display forms ---------------------------------
    // What the buffer's position conversions, hex rows and display forms read of the
    // control. The defaults describe a plain control: no wrap, no hex view, no selection,
    // TAB stops every 8 columns, one-pixel cells; a control overrides what it has.
    virtual bool WordWrap() const { return false; }              // FWordWrap
    virtual bool ForceWrap() const { return false; }             // FForceWrap
    virtual bool HardWrapAtRightMargin() const { return false; } // hard wrap makes rows lines
    virtual bool HexView() const { return false; }               // FHexView
    virtual int TopLine() const { return 0; }                    // the top visible row
    virtual int RealTopLine() const { return 0; }                // FRealTopLine: its logical line
    virtual void SetRealTopLine(int) {}
    virtual bool ColumnMode() const { return false; }
    virtual int SelStartX() const { return 0; }
    virtual int SelStartY() const { return 0; }
    virtual int SelEndX() const { return 0; }
    virtual int SelEndY() const { return 0; }
    virtual int HexSelectionLength() const { return 0; }  // units selected in the hex view
    virtual int TabSize() const { return 8; }             // FTabSize
    virtual int CellWidth() const { return 1; }           // pixels of one character cell
    virtual bool IsASCII() const { return false; }        // FIsASCII: rows shown as byte values
    virtual bool HexTextAsAscii() const { return false; } // FHexTextAsAscii
    virtual std::u16string FontName() const { return {}; }
    virtual void ChangeLineHistory(int) {} // a row's text was rewritten in place

protected:
    // The fields that wrapping, parsing, loading and saving read and write; null when the
    // buffer should wrap nothing and load with its defaults. Only the buffer writes through
    // it: everyone else reads the control's const view and changes a field by its setter.
    friend class ::TQXMemoStrings;
    virtual MemoTextHost* TextHost() { return nullptr; }
};

} // namespace zelvo
