// Switching the editor between its text and its hex view, and the hex settings that reach
// the view.
#include "editor/QXMemo.h"

#include "platform/ControlHost.h"
#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoLines.h"
#include "view/HexViewHost.h"
#include "view/QXHexView.h"

#include <algorithm>

// The control as its hex view sees it.
class TQXCustomMemo::HexHost final : public zelvo::HexViewHost {
public:
    explicit HexHost(TQXCustomMemo& Memo) : m(Memo) {}

    TQXMemoStrings& Lines() override { return *m.FLines; }
    bool BinaryMode() const override { return m.BinaryMode(); }
    bool ReadOnly() const override { return m.ReadOnly(); }
    bool Modified() override { return m.Modified(); }
    bool UseBOM() const override { return m.UseBOM(); }
    bool WordWrap() const override { return m.WordWrap(); }
    std::u16string FilePath() const override { return m.FilePath(); }
    bool Closing() const override { return m.FClosing; }

    bool Overwrite() const override { return m.Overwrite(); }
    int HexBytesPerRow() const override { return m.HexBytesPerRow(); }
    int CaretWidth() const override { return m.CaretWidth(); }
    const MemoViewState& ViewState() const override { return m.ViewState(); }

    int ClientWidth() const override { return m.ClientWidth(); }
    int ClientHeight() const override { return m.ClientHeight(); }
    void Invalidate() override { m.Invalidate(); }
    int GetTopLine() const override { return m.GetTopLine(); }
    void SetTopLine(int Value) override { m.SetTopLine(Value); }
    int LeftCol() const override { return m.LeftCol(); }
    void SetLeftCol(int Value) override { m.SetLeftCol(Value); }
    bool HasFocus() const override { return m.HasFocus(); }
    void SetFocus() override { m.SetFocus(); }

    zelvo::Caret& SystemCaret() override { return m.FHost.GetCaret(); }
    bool CanFocus() const override { return m.FHost.CanFocus(); }
    void SetHasCaret(bool Value) override { m.FHasCaret = Value; }

    const MemoCaretState& CaretState() const override { return m.CaretState(); }
    bool SelectionExists() const override { return m.SelectionExists(); }
    void SetCursor(int X, int Y) override { m.SetCursor(X, Y, false); }
    void SetSelection(int StartX, int StartY, int EndX, int EndY) override
    {
        m.SetSelection2(StartX, StartY, EndX, EndY, false, false);
    }
    void ClearSelection() override { m.ClearSelection(false); }
    void SelectionChanged() override { m.SelectionChanged(); }

    void InsertChar(char16_t C) override
    {
        OpenFoldsAtEdit();
        m.InsertChar(C);
    }
    void OverwriteChar(char16_t C) override
    {
        OpenFoldsAtEdit();
        m.OverwriteChar(C);
    }
    void InsertText(const std::u16string& Text) override
    {
        OpenFoldsAtEdit();
        m.InsertText(Text);
    }
    void DeleteChar() override
    {
        OpenFoldsAtEdit();
        m.DeleteChar(-1, -1);
    }
    void DeleteSelection(bool bRepaint) override
    {
        OpenFoldsAtEdit();
        m.DeleteSelection(bRepaint, true);
    }
    void EnterPress() override
    {
        OpenFoldsAtEdit();
        m.EnterPress();
    }
    TQXUndoList& UndoList() override { return *m.GetInternalUndoList(); }
    zelvo::UndoHost* UndoView() override { return m.UndoView(); }

    zelvo::EditorClipboard* Clipboard() override { return m.FClipboard; }
    bool UserClipboard(std::u16string& Text) override
    {
        bool bUserClipboard = false;
        if (m.OnClipboard)
            m.OnClipboard(nullptr, Text, bUserClipboard);
        return bUserClipboard;
    }

    std::unique_ptr<zelvo::Timer> NewTimer(int Interval, std::function<void()> Handler) override
    {
        return m.NewTimer(Interval, std::move(Handler));
    }

private:
    // The hex view edits at any byte, also on rows a closed fold hides, where the editor's own
    // keys never reach: a line break typed there made a row shown among the hidden ones, and
    // rows joined there left hidden rows under a row that heads nothing. As a line command
    // does, the edit opens the folds when one is closed at its rows or beside them.
    void OpenFoldsAtEdit()
    {
        const MemoCaretState& c = m.CaretState();
        const int last = m.FLines->Count() - 1;
        const int from = std::max(std::min({c.FCurY, c.FSelStartY, c.FSelEndY}) - 1, 0);
        const int to = std::min(std::max({c.FCurY, c.FSelStartY, c.FSelEndY}) + 1, last);
        for (int row = from; row <= to; ++row)
            if (m.FLines->GetHiddenLine(row) || m.IsClosedNode(row) || m.IsClosedRegion(row)) {
                m.OpenAllNodes(true, false);
                return;
            }
    }

    TQXCustomMemo& m;
};

TQXHexView& TQXCustomMemo::HexViewObject()
{
    if (!FHexViewObject) {
        FHexViewObject = std::make_unique<TQXHexView>(std::make_unique<HexHost>(*this));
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
        // Edits in the hex view leave the wrap alone: the rows are wrapped again, cut at the
        // forced width where one grew past it.
        StartForcedWrapForLongRows(0, FLines->Count() - 1);
        RefreshWrap();
        SuspendThread(false);
    }
}

// The settings reach the view at once (it is made if need be: it exists for every editor).
void TQXCustomMemo::SetHexBytesPerRow(int Value)
{
    FHexBytesPerRow = Value;
    HexViewObject().SetBytesPerRow(Value);
    HexCellsChanged();
}

void TQXCustomMemo::SetHexBytesPerColumn(int Value)
{
    FHexBytesPerColumn = Value;
    HexViewObject().SetHexChars(2 * Value);
    HexCellsChanged();
}

// The rows or cells of a shown view were cut anew: the row count, the caret's place and the
// status bar's row and column with them.
void TQXCustomMemo::HexCellsChanged()
{
    if (!OwnHexView())
        return;
    ResizeScrollBars(false, 0);
    Invalidate();
    FHexViewObject->HexUpdateCaret(true);
    SelectionChanged();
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
