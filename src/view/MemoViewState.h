#pragma once
// The editor control's view: fonts and the cell they measure, colours, what is shown beside
// the text (white-space marks, the cursor line, the line panel, the gutter, ruler and map
// strips), the caret's shape, and the off-screen images and scratch buffers of the paint
// pass. The control inherits this part; callers read it through TQXCustomMemo::ViewState()
// and change it through the view setters (SetFont, SetColor, SetShowTabs ...), which repaint
// or measure again as needed.
#include "editor/MemoTypes.h"
#include "platform/SurfaceTypes.h"
#include "view/FontWeight.h"
#include "view/HighlightMarks.h"
#include "view/PrintStyles.h"

#include <memory>
#include <string>

namespace zelvo {
class Surface;
class ImageSurface;
class HexViewLayout;
class HexViewCommands;
class RegExGroups;
} // namespace zelvo

struct MemoViewState {
    // --- fonts and zoom
    zelvo::FontSpec FFont;
    zelvo::FontSpec FAltFont;
    zelvo::FontSpec FPrintFont;
    zelvo::FontSpec FCanvasFont; // the font the control's own canvas paints with
    TColor FFontColor = clBlack;
    int FFontHeight = 0; // remembered character heights of FFont and FAltFont, in pixels
    int FAltFontHeight = 0;
    int FOldFontHeight = 0, FOldAltFontHeight = 0;
    bool FUseAltFont = false;
    TFontQuality FFontQuality = fqClearTypeNatural;
    int FFontIncreaseValue = 0; // zoom offset in points for the screen fonts
    int FCharSpaceEx = 0;       // extra row spacing in pixels at the monitor's dpi
    int FCharSpaceExTemp = 0;   // the row spacing as configured, at 96 dpi
    int FCurrentDPI = 96;       // the monitor's pixels per inch
    std::u16string FListFontName = u"Tahoma";
    int FListFontSize = 10;
    std::unique_ptr<TFontWeight> FFontWeight, FFontWeightAlt;
    TCharStyle FUrlStyle;

    // --- text metrics
    TCellSize FCellSize;             // 0 x 0 until a font was measured
    bool FDisableBoldItalic = false; // bold would change the advance: paint without it
    bool FInternalFontLeading = false;
    int FDocMapTabInt = 0;                    // tab width of rows drawn in the document map
    int FTextLead = 0;                        // vertical text offset inside a row taller by FCharSpaceEx
    int FTabInt = 0;                          // tab width in pixels
    bool FUseRTL = false;                     // right-to-left reading order
    zelvo::Surface* FPrinterCanvas = nullptr; // set while printing
    // --- printing: the paper's colours, refilled by InitPrinting before every job, and what
    // one print call sets for its row
    StylesRecord FPrintStyles;
    bool FPrintWrap = false;       // a line wider than the page goes on over further rows
    int FOffset = 0;               // where in the source line the next printed row starts; 0: done
    std::u16string FMeasureBuffer; // scratch row text of the measuring operations
    zelvo::HighlightRowBuffers FHighlightBuffers; // scratch of the highlight marks of a row

    // --- colours
    TColor FBkColor = 0xFFFFFF, FSelColor = 0xFFFFFF, FSelBkColor = 0x800000;
    bool FTransparentSelection = true;
    TColor FThemeLight = 0xFFFFFF, FThemeDark = clGradientActiveCaption, FThemeFace = clBtnFace;
    TColor FLineHighlightColor = 0xF0FBFF;
    bool FHighlightLine = true, FHighlightLineBorder = true;
    TColor FLineHighlightBorderColor = clNone;
    TColor FRightMarginColor = 0xE2E2E2;
    TMarginLineType FRightMarginLine = mDotted; // mNone hides the margin line
    TColor FSpellLineColor = 0x0000FF;
    int FSpellLineWidth = 1;
    TColor FGutterColor = clBtnFace;
    TColor FCtrlColor = 0x808080, FCtrlColorBk = clNone; // marks of spaces, tabs and line ends
    bool FCtrlColorFollowSyntax = false;                 // marks take the colours of their segment
    bool FShowControlCharactersInSelection = false;
    TColor FHighlightMatchingWordColor = clNone; // recomputed by every paint pass
    // The word under the caret marked inside its method, between these rows.
    std::u16string FHighlightMatchingWord;
    int FHighlightMatchingWordStart = -1, FHighlightMatchingWordEnd = -1;
    TColor FBkTextColor = clNone; // under plain text of an editor without a style set; none: the background
    TColor FSyncEditBkColor = 0xFFFCE0;
    TColor FSyncEditColor = 0x800000; // the frames round synchronised words, without a style set
    TColor FRgnColor = 0x808080;      // all text of a collapsed region's head row
    TColor FInTagHighlightColor = clNone, FInTagHighlightColor2 = clNone, FInTagHighlightColor3 = clNone;
    // The brace pair at the caret: background and text, and the same for a brace that has no
    // partner; drawn bold, underlined or framed instead of filled when asked.
    TColor FBraceHighlightColor = 0xCC6734, FBraceHighlightTextColor = 0xFFFFFF;
    TColor FBraceHighlightColorE = 0x0000FF, FBraceHighlightTextColorE = 0x000000;
    bool FBraceHighlightBold = false, FBraceHighlightUnderline = false, FBraceHighlightRectangle = false;
    bool FMultiColorBraces = false;    // other braces coloured by depth
    TColor FIndentGuideColor = clNone; // the colour of the highlighted indent guide, last drawn
    // Colours of marks this control does not draw yet (search hits, the document map, the
    // diagnostic lines, the hex view): a theme colours them with every other element, so
    // that they are there when their painters come.
    bool FSearchHighlightEnabled = true;
    TColor FSearchHighlightColor = RGBColor(160, 180, 240), FSearchHighlightTextColor = clBlack;
    TColor FDocumentMapBkColor = clNone, FDocumentMapPageColor = clBlack, FDocumentMapPageColorBk = clGray;
    TColor FErrorLineColor = RGBColor(220, 80, 120), FWarningLineColor = RGBColor(250, 180, 80);
    TColor FInformationLineColor = RGBColor(80, 120, 250), FHintLineColor = RGBColor(80, 250, 120);
    // Navy addresses on white, grey characters, a grey caret-row address.
    TColor FHexGutterTextColor = 0x800000, FHexGutterColor = 0xFFFFFF, FHexTextColor = clBlack;
    TColor FHexAnsiColor = 0x808080, FHexGutterCurrentLineColor = 0x808080;
    int FActiveLine = -1;
    int FIndentLineWidth = 1;

    // --- what is shown
    bool FShowSpaces = false, FShowTabs = false, FShowCRLF = false;
    bool FShowIndentLines = false; // indent guides shown (Enter then re-reads the folds)
    bool FBlockShow = true, FShowIndentLineOnActiveNode = false;
    bool FHexView = false;
    zelvo::HexViewLayout* FHexViewer = nullptr;     // the hex view, when it exists
    zelvo::HexViewCommands* FHexCommands = nullptr; // what the commands ask of it
    bool FCtl3D = false;                            // the control draws a sunken frame
    TBorderStyle FBorderStyle = bsNone;
    bool FMemoActive = false;

    // --- the strips around the text
    int FGutterWidth = 32;
    int FMargin = 1;
    TRect FGutterBounds; // where the gutter strip stands
    bool FShowRuler = false;
    // The ruler strip: left and top edge, right edge (the control less a shown vertical bar)
    // and bottom edge; the image it is drawn into first, the face its height was measured
    // for, and the x of the caret mark the window shows (-1 none).
    int FRulerLeft = 1, FRulerTop = 1, FRulerWidth = 0;
    int FRulerHeight = 14;
    std::unique_ptr<zelvo::ImageSurface> FRulerBmp;
    std::u16string FRulerFontName;
    int FRulerMarkX = -1;
    bool FShowDocumentMap = false;
    int FDocumentMapWidth = 180;
    TDocMapDrawType FDocMapDrawType = dmrForce;
    DocumentMapRecord FDocumentMapInfo;
    bool FLetShowDocumentMapHandle = false;
    bool FDocumentMapHandleVisible = false;
    int FDocumentMapFontSize = 0; // map font height in pixels; 0: chosen from the strip's width
    bool FMapHintCtrl = false;    // the map's preview opens only while Ctrl is held
    bool FDocumentHandleDrag = false;
    int FDocumentMapHandleY = 0;      // where the press fell inside the handle band
    bool FDocumentMapPressed = false; // the left button went down on the handle band
    int FOldDocMapLine = -1;          // the line the preview shows around; -1 none
    // The map image as last painted whole: its size and row height, so a scroll shifts only
    // an image that still fits the strip.
    bool FDocMapComplete = false;
    int FDocMapImageWidth = 0, FDocMapImageHeight = 0, FDocMapImageRowHeight = 0;
    int FDocMapRowsDrawn = 0;     // rows the last map paint drew (what a scroll saves is seen here)
    bool FDocMapPainting = false; // the row painter draws map rows (tiny fonts draw words as lines)

    // --- the caret, the cursor line and the line panel
    int FCaretWidth = 1;
    bool FHasCaret = false, FCaretVisible = false, FletgetCaretTime = true;
    bool FHideCaret = false;                // an edit hides the caret until it is done
    int FCaretX = 0xFFFF, FCaretY = 0xFFFF; // client position of the caret last set
    TPoint FRememberedCaretPos{-1, -1};     // where the caret was last placed; $FFFF forces a move
    TPoint FImeCompositionPos{0, 0};
    bool FMultiCursorSolid = false;
    // The one-pixel vertical line through the caret column.
    struct TCursorLineShape {
        TRect Bounds;
        bool Visible = false;
        TColor Color = 0x808080;
        bool Dotted = false;
    } FCursorLine;
    bool FShowCursorLine = false;
    TColor FCursorLineColor = 0x808080;
    TMarginLineType FCursorLineType = mSolid;
    struct TLinePanelShape {
        TRect Bounds{0, 0, 100, 26};
        bool Visible = false;
        std::u16string Caption;
    } FLinePanel;
    std::u16string FLinePanelString = u"Line: ";

    // --- the paint pass
    std::unique_ptr<zelvo::ImageSurface> FBmpOut;
    std::unique_ptr<zelvo::ImageSurface> FBmpOutTemp;
    bool FBmpOutComplete = false; // FBmpOut holds every row of a whole pass (it can be shifted)
    int FRowsAtLastChange = -1;   // the row count the last change to the text left
    std::unique_ptr<zelvo::ImageSurface> FBmpDocMapOut;
    bool UpdateMemo = false;
    std::u16string FS, FST, FWT; // the row's visual text and its run buffers (only grow)
    std::u16string FBuffer;      // the current segment's text (FBufferLength chars of it)
    int FBufferLength = 0;
    std::u16string FFindBuf;
    std::u16string FSymbolBuffer;
    std::u16string FtmpNoStart, FtmpNo, FTempdelimiters; // tokenizer character sets
    std::u16string FtmpNoHex;                            // the hexadecimal prefix, upper-cased
    // The set's numeric characters and hexadecimal prefix the sets above were made of (its
    // symbols are FTempdelimiters itself): a set changed or switched is noticed by its texts.
    std::u16string FTokenNumbersFrom, FTokenHexFrom;
    // The keyword groups' patterns, compiled once each (made on first use).
    std::unique_ptr<zelvo::RegExGroups> FRegExKeywords;
    std::unique_ptr<zelvo::RegExGroups> FRegExLogRules; // the log-monitor rules that are patterns
};
