#pragma once
// What printing asks of an editor: its rows laid out and drawn on a printer's canvas, in colour
// or in black and white, with the lexer state each row starts in. The control implements it;
// the print jobs reach the control through it alone (PrintRoleOf), not through the whole
// control's header.
#include "editor/MemoRoleAccess.h"
#include "platform/SurfaceTypes.h"

class TQXCustomMemoStyles;
struct TStyle;

namespace zelvo {

class Surface;

class MemoPrintRole {
public:
    // The printing's own state made ready: its fonts, cell and styles.
    virtual void InitPrinting() = 0;
    // One line into Rect from char off on (off comes back where the next row starts, 0 when
    // the line is done); hstl the run state the line goes on in, pt the hex view's walk,
    // Styles the style set carried from line to line. bCalculate only measures.
    virtual void PrintLine(zelvo::Surface& PrinterCanvas, int line, const TRect& Rect, int& off, TStyle& hstl,
                           TPoint& pt, bool bWrap, TQXCustomMemoStyles*& Styles, bool bCalculate) = 0;
    virtual void PrintLineBW(zelvo::Surface& PrinterCanvas, int line, const TRect& Rect, int& off,
                             TStyle& hstl, TPoint& pt, bool bWrap, bool bCalculate) = 0;
    // The lexer state at the end of row stopat.
    virtual TStyle GetUpStyle(int stopat, bool bFolding) = 0;
    // The installed face the editor draws a font request with: the face a printout names,
    // so that paper shows the editor's letters.
    virtual std::u16string FontFace(const zelvo::FontSpec& Font) const = 0;

protected:
    ~MemoPrintRole() = default;
};

// The role of a control.
inline constexpr MemoRoleAccess<MemoPrintRole> PrintRoleOf{};

} // namespace zelvo
