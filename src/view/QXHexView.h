#pragma once
// The hex view of an editor: the document as rows of units (bytes of a binary document,
// UTF-16 units and line-break units of a text document) with an address column, hex cells
// and a character column under a ruler row. The buffer builds each row's text; the view cuts
// it into pieces and paints them, the whole client area into the editor's off-screen image.
#include "platform/SurfaceTypes.h"
#include "view/HexCopyFormats.h"
#include "view/HexViewHost.h"
#include "view/HexViewLayout.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelvo {
class Surface;
class ImageSurface;
class HexViewCommands;
class Timer;
} // namespace zelvo

class TQXHexView : public zelvo::HexViewLayout {
public:
    // Over the editor that shows it, which the view keeps for its lifetime.
    explicit TQXHexView(std::unique_ptr<zelvo::HexViewHost> Host);

    int CharWidth() const override { return FCharWidth; }
    int CharHeight() const override { return FCharHeight; }
    // The cell of another target (a printer page), the areas laid out for it; the screen's
    // cell is given back the same way.
    void SetCharSize(int Width, int Height)
    {
        FCharWidth = Width;
        FCharHeight = Height;
        LayOutAreas();
    }
    TRect TextRect() const override { return FRect; }
    int BytesPerRow() const override { return FBytesPerRow; }
    int GetMaxLineLength() const override;

    // Measures the cell on ACanvas in the hex font and lays out the areas.
    void Init(zelvo::Surface& ACanvas);
    // Paints the view into BmpOut and copies it to ACanvas; BmpOutTemp carries the shift of
    // a scroll by less than a page (none: every row is drawn).
    void HexPaint(zelvo::Surface& ACanvas, zelvo::ImageSurface& BmpOut, zelvo::ImageSurface* BmpOutTemp);
    // Builds the text of the row starting at unit FirstUnit (one-based), continuing Walk
    // (-1, -1: searched from the document start), and with bPaint draws it into RowRect.
    // True when the row held BytesPerRow units.
    bool HexDrawRow(zelvo::Surface& ACanvas, int FirstUnit, bool bPaint, TPoint& Walk, const TRect& RowRect,
                    int Row);
    void HexDrawRuler(zelvo::Surface& ACanvas);
    // The text of one row as the buffer builds it, with its character column ending before
    // nOutPos (one-based).
    std::u16string GetTextFromLine(int Row, int* nOutPos = nullptr);

    void SetBytesPerRow(int Value);
    void SetHexChars(int Value);
    int HexChars() const { return FHexChars; }
    void SetTextAsAscii(bool Value);
    bool TextAsAscii() const { return FTextAsAscii; }
    void SetZoomIncreaseValue(int Value) { FZoomIncreaseValue = Value; }
    void SetHexFont(const std::u16string& Name, int Size);
    const std::u16string& HexFontName() const { return FHexFontName; }
    int HexFontSize() const { return FHexFontSize; }
    const std::u16string& RulerString() const { return FRulerString; }
    // The next paint redraws every row.
    void LetInvalidate() { FLetInvalidate = true; }
    // The caret's unit row (its address is marked and its units kept).
    void SetCaretRow(int Row) { FAnsiCurY = Row; }
    // The caret onto unit offset nPos (zero-based), kept inside the document; False when
    // nPos was outside it. The caret's unit is drawn in the selection colours.
    bool HexGotoAddress(int nPos);
    int CaretAddress() const { return FAnsiCurY * FBytesPerRow + FAnsiCurX; }
    int CaretRow() const { return FAnsiCurY; }
    const std::u16string& CurrentTextString() const { return FCurrentTextString; }

    // The pointer over (x, y): the I-beam over the hex cells and the character column as
    // scrolled, inside Client (the client area less the scroll bars); the arrow elsewhere.
    bool IBeamAt(int x, int y, const TRect& Client) const;

    // Hex-area column where unit x of a row starts, and the unit of hex-area column c.
    int AnsiXToHexX(int x) const;
    int HexXToAnsiX(int c) const;
    // Width of the hex area in characters.
    int HexAreaChars() const;
    TRect HexRect() const { return FHexRect; }
    TRect AnsiRect() const { return FAnsiRect; }
    int RulerHeight() const { return FRulerHeight; }

    // ===== carets, selection and editing (QXHexViewEdit.cpp) =====
    // A typed character: a hex digit in the hex area, the character itself in the character
    // column; Key becomes 0 when the hex area discards it.
    void HexKeyPress(char16_t& Key);
    void DeleteAtCursor();
    void BackspaceAtCursor();
    void MoveCaretLeft(bool bSelect);
    void MoveCaretRight(bool bSelect, int Count = 1);
    void MoveToBeginOfLine(bool bSelect);
    void MoveToEndOfLine(bool bSelect);
    int CharValueAtCursor();
    int GetSelectionLength() const;
    // Anchor and moving end as unit offsets; the caret goes to the moving end.
    void SelectUnits(int Anchor, int End);
    // The view's caret or selection into the editor.
    void SetMemoSelection();
    void SetActiveArea(bool bHexArea);
    bool HexAreaActive() const { return !FAnsiActive; }
    int HexCurX() const { return FHexCurX; }
    int CaretColumn() const { return FAnsiCurX; }
    int SelectionEndColumn() const { return FSelEndX; }
    // The unit rows the selection starts and ends on.
    int SelectionStartRow() const { return FSelStartY; }
    int SelectionEndRow() const { return FSelEndY; }
    // The selection's anchor and moving end as unit offsets (SelectUnits takes them back).
    int SelectionAnchorUnit() const { return FSelStartY * FBytesPerRow + FSelStartX; }
    int SelectionEndUnit() const { return FSelEndY * FBytesPerRow + FSelEndX; }
    // The selected units and their display characters, for the copies.
    zelvo::hexcopy::Selection CopySource();
    // Hex editing of the editor's document starts or ends: the start keeps what reopening
    // the file as text needs; while there is a step to undo, both add a marker to the
    // editor's undo list whose undo and redo fire OnHexEditChange, so stepping over it
    // switches the view.
    struct TextModeState {
        unsigned FTextModeEncoding = 0;
        bool FTextModeEncodingBOM = false;
        bool FTextModeWordWrap = false;
        double FTextModeFileTimeStamp = 0;
    };
    void HexEditBegin();
    void HexEditEnd();
    const TextModeState& TextMode() const { return FTextMode; }
    // ===== copies of the selection (QXHexViewCopy.cpp) =====
    enum class CopyKind { Ansi, C, CSharp, Java, Pascal, Basic, Html, Rtf };
    // The text a copy puts on the clipboard (RTF: its plain twin).
    std::u16string CopyAsText(CopyKind Kind);
    // False when the clipboard could not be had (the user has been told).
    bool CopyAsToClipboard(CopyKind Kind);

    // ===== keys, mouse, moves and the clipboard (QXHexViewInput.cpp) =====
    // Keys the editor hands over while the view is on; Backspace, Delete, Tab, Shift+Tab and
    // Shift+Enter are consumed (Key becomes 0).
    void HexKeyDown(std::uint16_t& Key, std::uint16_t Shift);
    void HexMouseDown(int Button, std::uint16_t Shift, int X, int Y);
    void HexMouseMove(std::uint16_t Shift, int X, int Y);
    void HexMouseUp(int Button, std::uint16_t Shift, int X, int Y);
    // A tick of the auto-scroll timer during a drag outside the view.
    void OnTimer();
    bool AutoScrolling() const;
    int AutoScrollIntervalNow() const;
    void MakeCaret();
    // Places or hides the caret; a paint is asked for when the focus frame must move.
    void HexUpdateCaret(bool bShow);
    // The cell of the caret's unit in the other area, which a one-pixel frame marks: one cell
    // in the character column, from the hex column of the caret two cells in the hex area of
    // a binary document and four in a text document's. Empty while a selection exists, while
    // the editor lacks the focus, or when the cell is outside the view.
    TRect FocusFrame() const;
    void MoveCaretUp(bool bSelect);
    void MoveCaretDown(bool bSelect);
    void MoveToBeginOfDocument(bool bSelect);
    void MoveToEndOfDocument(bool bSelect);
    void HexSelectCurrentRow();
    void acnScrollPageDown();
    void acnScrollPageUp();
    void acnSelectPageDown();
    void acnSelectPageUp();
    // The caret to unit offset nPos with its row centred; the anchor stays with
    // bExtendSelection.
    bool HexGotoAddress(int nPos, bool bExtendSelection);
    // Caret and selection taken from the editor's.
    void SetSelection();
    void ToggleActiveArea();
    void InsertSpecialChar(char16_t ch);
    void DeleteSelection(bool bRepaint);
    void CollapseSelection();
    // A binary document's selection as its bytes (other programs see their characters in the
    // system code page); a text document copies through the editor.
    std::u16string CopyToClipboard();
    std::u16string CutToClipboard();
    void PasteFromClipboard();
    // What the editor's commands ask of the view.
    zelvo::HexViewCommands& Commands();

private:
    int VisibleRows() const;
    // Characters a selected cell paints in the hex area: its digits, and the space after
    // them when the next unit of the row is selected too, so a selection reads as one band.
    int SelectedCellChars(int x, bool bNextSelected) const;
    void ShowCaretRow();
    void Moved();
    void PageMove(int Direction, bool bSelect);
    // The unit offset under (X, Y) in the area the press chose; False when outside it.
    bool OffsetAt(int X, int Y, bool bDrag, int& Offset);
    std::shared_ptr<zelvo::HexViewCommands> FCommands;
    std::shared_ptr<zelvo::Timer> FTimer; // shared: destroyed where Timer is unknown
    bool FLeftButtonDown = false;
    bool FDragInHex = true;
    int FX = 0, FY = 0;
    TRect FCaretCell{};
    // The frame the last paint drew on the window (never into the off-screen picture, which
    // a scroll shifts: a stale frame cannot travel with it).
    TRect FFocusRect{};
    // The caret as shown: its row, unit column and hex column, a caret past the data's last
    // full row put at the start of the row after it.
    void ShownCaret(int& Row, int& UnitColumn, int& HexColumn) const;
    // The frame of FocusFrame on the window.
    void DrawFocusCell(zelvo::Surface& ACanvas);

    bool Binary() const;
    int UnitCount() const;
    void PlaceCaret(int Offset, bool bSelect);
    void ChangeRowWidth(int Value);
    void MemoCaretTo(int Offset);
    void AddHexEditMarker();
    void MatchCellsToDocument();
    TextModeState FTextMode;
    bool FAnsiActive = false;
    int FHexCurX = 0;
    int FSelStartX = 0, FSelStartY = 0, FSelEndX = 0, FSelEndY = 0;
    // The hex font on ACanvas and the cell and view area measured with it.
    void MeasureCell(zelvo::Surface& ACanvas, bool bZoomed);
    void LayOutAreas();

    std::unique_ptr<zelvo::HexViewHost> FHostObject;
    zelvo::HexViewHost& FHost;
    int FAnsiCurX = 0;
    int FAnsiCurY = 0;
    TRect FAnsiRect{};
    std::u16string FBuffer;
    std::u16string FScratch; // rows only walked past
    int FBytesPerRow = 16;
    int FCharHeight = 10, FCharWidth = 10;
    std::u16string FCurrentTextString;
    int FFGutterWidth = 100;
    int FHexChars = 2;
    TRect FHexRect{};
    bool FLetInvalidate = true;
    TRect FRect{};
    int FRulerHeight = 15;
    std::u16string FRulerString;
    bool FTextAsAscii = false;
    int FZoomIncreaseValue = 0;
    std::u16string FHexFontName = u"Consolas";
    int FHexFontSize = 10;
    // What the last paint showed, for the scroll shortcut.
    int FPrevTopLine = -1;
    int FPrevLeftCol = -1;
};
