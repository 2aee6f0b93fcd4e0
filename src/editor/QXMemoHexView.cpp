// Switching the editor between its text and its hex view, and the hex settings that reach
// the view.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

TQXHexView& TQXCustomMemo::HexViewObject()
{
    if (!FHexViewObject) {
        FHexViewObject = std::make_unique<TQXHexView>(*this);
        FHexViewObject->SetBytesPerRow(FHexBytesPerRow);
        FHexViewObject->SetHexChars(2 * FHexBytesPerColumn);
        FHexViewObject->SetTextAsAscii(FHexTextAsAscii);
        FHexViewObject->SetZoomIncreaseValue(FFontIncreaseValue);
    }
    return *FHexViewObject;
}

TQXHexView* TQXCustomMemo::OwnHexView() const
{
    TQXHexView* view = FHexViewObject.get();
    return FHexView && view && FHexViewer == static_cast<zelvo::HexViewLayout*>(view) ? view : nullptr;
}

void TQXCustomMemo::SetHexView(bool Value)
{
    if (Value == FHexView)
        return;
    if (Value)
        SuspendThread(true);
    TQXHexView& view = HexViewObject();
    // Leaving hands the view's caret and selection to the editor.
    if (!Value && OwnHexView() && !FBinaryMode)
        view.SetMemoSelection();
    SetHexViewLayout(Value ? &view : nullptr);
    SetHexViewCommands(Value ? &view.Commands() : nullptr);
    SetTopLine(0);
    if (Value) {
        FLeftCol = 0;
        if (FBmpOut)
            view.Init(*FBmpOut);
        // The count the scroll range and the rows are laid out by.
        FLines->GetHexCount();
        // The view starts where the editor's caret and selection stand.
        view.SetSelection();
    }
    FHost.GetCaret().Destroy();
    FHasCaret = FCaretVisible = false;
    ResizeScrollBars(false, 0);
    view.LetInvalidate();
    Invalidate();
    MakeCaret();
    if (!Value) {
        // Edits in the hex view leave the wrap alone: the rows are wrapped again.
        RefreshWrap();
        SuspendThread(false);
    }
}

// The settings reach the view at once (it is made if need be: it exists for every editor).
void TQXCustomMemo::SetHexBytesPerRow(int Value)
{
    FHexBytesPerRow = Value;
    HexViewObject().SetBytesPerRow(Value);
    if (FHexView)
        Invalidate();
}

void TQXCustomMemo::SetHexBytesPerColumn(int Value)
{
    FHexBytesPerColumn = Value;
    HexViewObject().SetHexChars(2 * Value);
    if (FHexView)
        Invalidate();
}

void TQXCustomMemo::SetHexTextAsAscii(bool Value)
{
    FHexTextAsAscii = Value;
    HexViewObject().SetTextAsAscii(Value);
}

void TQXCustomMemo::SetHexFont(const std::u16string& Name, int Size)
{
    HexViewObject().SetHexFont(Name, Size);
    // The view measures its cell in the font at every paint.
    if (FHexView) {
        HexViewObject().LetInvalidate();
        ResizeScrollBars(false, 0);
        Invalidate();
    }
}
