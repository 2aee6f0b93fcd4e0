#pragma once
// The small value types of the editor control's state and API: scroll and paint modes,
// colour pairs, text positions and the document map's geometry. Kept apart from the control
// so that its state parts and the units that only read them include no more than this.
#include "platform/SurfaceTypes.h"
#include "syntax/FontStyles.h"

#include <cstdint>
#include <string>

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
// The control's frame: none, or a single line (sunken with Ctl3D).
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };
enum TScrollMode : std::uint8_t { smAuto, smStrict };
// What the next paint does with the document map; the order matters (the painter compares).
enum TDocMapDrawType : std::uint8_t { dmrNone, dmrAllow, dmrDocMapOnly, dmrRepaint, dmrUpdate, dmrForce };
// ===== caret, cursor line and line panel: types =====
enum TMarginLineType : std::uint8_t { mNone, mDotted, mSolid, m3d };
enum TFontQuality : std::uint8_t {
    fqDefault,
    fqDraft,
    fqProof,
    fqNonAntialiased,
    fqAntialiased,
    fqClearType,
    fqClearTypeNatural
};

// A highlight colour with its text colour.
struct TColorPair {
    TColor Color = clNone;
    TColor TextColor = clNone;
};

// A position with a length (bracket and tag positions).
struct TPosLen {
    TPoint Pos{-1, -1};
    int Len = 0;
};

// The tag pair at the caret: rows and 1-based columns of the opening tag's "<", of the
// character that ends it, and of the closing tag's "<". StartY -1: no pair.
struct TTagPosData {
    int StartY = -1, StartX = -1, StartLen = 0;
    int StartEndY = -1, StartEndX = -1, StartEndLen = 0;
    int EndY = -1, EndX = -1, EndLen = 0;
};

struct TSmartHighlightOptions {
    bool Enabled = false;
    bool CaseSensitive = false;
    bool OnlyWholeWords = true;
};

// How one highlighted expression is matched and coloured.
struct THighlightExpressionOption {
    TColor BackgroundColor = clNone;
    TColor TextColor = clNone;
    bool MatchCase = false;
    bool MatchWholeWord = false;
    bool MatchRegEx = false; // the entry's text is a regular expression
};

// One highlighted expression: its text and how it is matched.
struct THighlightExpression {
    std::u16string Text;
    THighlightExpressionOption Option;
};

// The painter's permission to scroll the bitmap by an offset instead of repainting.
enum TOffsetScrollMode : std::uint8_t { osmNone, osmAllow, osmNotAllow };

// ===== text metrics and layout: types =====
// The character cell of an editor in pixels.
struct TCellSize {
    int W = 0;
    int H = 0;
    friend bool operator==(const TCellSize&, const TCellSize&) = default;
};

// A text position: column x, row or line Y.
struct TFullPos {
    int x = 0;
    int Y = 0;
    friend bool operator==(const TFullPos&, const TFullPos&) = default;
};

// The document map's geometry: its column width and line height, the editor's page in it,
// and the strip width that the layout computes.
struct DocumentMapRecord {
    int CharWidth = 0;
    int LineHeight = 0;
    int PageDragLine = 0;
    int PageStartLine = 0;
    int PageStartTop = 0;
    int PageEndLine = 0;
    int TopLine = 0;
    int Width = 0;
    int Y = 0;
};

// How the host's main window stands, for the relayout: minimised windows are not laid out,
// and a maximise still in progress (maximised but narrower than its monitor) is not re-wrapped.
enum TMainFormState : std::uint8_t { mfsNormal, mfsMinimized, mfsMaximizing };

// ===== paint cycle, line drawing and segment output: types =====
// The target a row is drawn for: the screen, HTML export, the printer, RTF export.
enum TDrawMode : std::uint8_t { dmScreen, dmHTML, dmPrinter, dmRTF };

// The case changes of the selection.
enum TCaseType : std::uint8_t { ctUpper, ctLower, ctInvert, ctCapitalize };
