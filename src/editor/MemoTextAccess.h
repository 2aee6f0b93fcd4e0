#pragma once
// What a reader of a document asks of its editor: the rows, the file and its modes, the caret
// and the selection as the control keeps them (0-based columns and rows), and the few ways it
// places them. The control implements it; the search, the Go To lists and the window's tests
// reach an editor's text through it and not through the whole control's header, so that a
// change to that header does not rebuild them. The names are the control's own.
#include "editor/MemoCaretView.h"
#include "editor/MemoRoleAccess.h"

#include <string>

class TElWideStrings;
struct MemoDocumentState;
struct MemoViewState;

namespace zelvo {

class MemoTextAccess : public virtual MemoCaretView {
public:
    // The whole text with its lines joined by LF.
    virtual std::u16string MemoTextLF() const = 0;

    // The document's file and the modes it is shown and edited in.
    virtual const std::u16string& FilePath() const = 0;
    virtual bool ReadOnly() const = 0;
    virtual bool BinaryMode() const = 0;
    virtual bool HexView() const = 0;
    virtual bool WordWrap() const = 0;
    virtual bool ForceWrap() const = 0;

    // The characters the selection spans.
    virtual int SelLength() = 0;
    // The text offset of (x, y): two for each line break above, none between the rows of a
    // wrapped line. The const form is the find's, the other the offsets' of the editing
    // commands; they are kept apart as the control keeps them.
    virtual void TextFromPos(int x, int y, int& TextPos) const = 0;
    virtual void TextFromPos(int x, int y, int& TextPos) = 0;
    // The token at or left of the caret.
    virtual std::u16string TokenAtCursor() = 0;
    // The functions the syntax finds in the text, as the Go To list shows them.
    virtual void GetFunctionList(TElWideStrings& AList) = 0;
    // Whether that list has an entry, read no further than the first.
    virtual bool HasFunctionList() = 0;

    // The document's and the view's plain state.
    virtual const MemoDocumentState& DocumentState() const = 0;
    virtual const MemoViewState& ViewState() const = 0;

    // The caret set through the setters (bRefresh) or stored, the selection cleared; caret and
    // both ends stored at once with no scroll, repaint or event.
    virtual void SetCursor(int aCurX, int aCurY, bool bRefresh) = 0;
    virtual void PlaceCaretAndSelection(int aCurX, int aCurY, int aSelStartX, int aSelStartY, int aSelEndX,
                                        int aSelEndY) = 0;
    // The selection replaced by Value.
    virtual void SetSelection(const std::u16string& Value) = 0;

    // Repaints: the whole control or one row; the focus taken; a repaint held or let go.
    virtual void Invalidate() = 0;
    virtual void InvalidateLine(int LineNo) = 0;
    virtual void SetFocus() = 0;
    virtual void SetLetRefresh(bool value) = 0;

protected:
    ~MemoTextAccess() = default;
};

// The role of a control.
inline constexpr MemoRoleAccess<MemoTextAccess> TextAccessOf{};

} // namespace zelvo

// Orders two positions so that the start comes first (by line, then column); with bColumn
// the columns are also ordered, which makes the two the corners of a column block. One of the
// helpers the editor's units share, for the readers of a selection.
void OrderPoints(int& X1, int& Y1, int& X2, int& Y2, bool bColumn);
