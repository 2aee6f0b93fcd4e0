#pragma once
// A headless editor for the document and message tests, with the replay services its undo
// list needs forwarded to it, so that undo records made by the editor replay on it.
// Included by one test file at a time; everything sits in an anonymous namespace.
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The editor's replay services: what the undo list and its records call, each forwarded
// to the editor's own member.
class MemoUndoHost final : public zelvo::UndoHost, public zelvo::CodePageUndoHost {
public:
    explicit MemoUndoHost(TQXMemo& memo) : m(memo) {}

    bool IsQXMemo() const override { return true; }
    bool IsDestroying() const override { return m.FClosing; }
    TQXUndoList* InternalUndoList() override { return m.GetInternalUndoList(); }
    void UndoChange() override { m.UndoChange(); }
    void Undo() override { m.GetInternalUndoList()->Undo(); }
    void Redo() override { m.GetInternalUndoList()->Redo(); }
    void DebugWrite(const std::u16string&) override {}
    std::u16string ReadLanguageValue(const std::u16string&, const std::u16string&,
                                     const std::u16string& Default) override
    {
        return Default;
    }
    void ShowMessage(const std::u16string& Text) override { messages.push_back(Text); }
    void ClearAndSetModified(bool bClear, bool bOnlyIfModified) override
    {
        m.ClearAndSetModified(bClear, bOnlyIfModified);
    }
    void Repaint() override { m.Invalidate(); }
    bool AutoIndentFlag() const override { return m.FAutoIndent; }
    void SetAutoIndentFlag(bool Value) override { m.FAutoIndent = Value; }
    bool SmartBackspaceFlag() const override { return false; }
    void SetSmartBackspaceFlag(bool) override {}
    bool ColumnModeFlag() const override { return m.FColumnMode; }
    void SetColumnModeFlag(bool Value) override { m.FColumnMode = Value; }
    void SetColumnMode(bool Value) override { m.FColumnMode = Value; }
    void SetChangeHistoryUndo(bool Value) override { m.FChangeHistoryUndo = Value; }
    void SetChangeHistoryRedo(bool Value) override { m.FChangeHistoryRedo = Value; }
    bool WordOrForceWrap() const override { return m.FWordWrap || m.FForceWrap; }
    bool HexView() const override { return m.FHexView; }
    int ClipTabs() const override { return 0; }
    int ClipTabIndex() const override { return 0; }
    void ExitExpandClip() override {}
    void SetMultiEditMode(bool Value) override { m.FMultiEditMode = Value; }
    void SetMultiCursorList(const std::vector<TMultiCursorPos>& List) override { m.FMultiCursorList = List; }
    void GetWrappedPos(int&, int&) override {}
    void GetUnwrappedPos(int&, int&) override {}
    bool IsRowHidden(int) const override { return false; }
    void OpenNodesOnHiddenLine(int) override {}
    int GetPrevVisibleLine(int, int A) override { return A; }
    int ToRealCursorPos(int, int VisualColumn) override { return VisualColumn; }
    int CurX() const override { return m.CurX(); }
    int CurY() const override { return m.CurY(); }
    void SetCurX(int Value) override { m.SetCurX(Value); }
    void SetCurY(int Value) override { m.SetCurY(Value); }
    void SetTextCursor(int cx, int cy, bool bClearSelection) override
    {
        m.SetCurY(cy);
        m.SetCurX(cx);
        if (bClearSelection)
            m.ClearSelection(false);
    }
    void ClearSelection(bool bRedraw) override { m.ClearSelection(bRedraw); }
    void SetSelectionValues(int StartX, int StartY, int EndX, int EndY) override
    {
        m.FSelStartX = StartX;
        m.FSelStartY = StartY;
        m.FSelEndX = EndX;
        m.FSelEndY = EndY;
    }
    int RowCount() const override { return m.Lines()->Count(); }
    std::u16string Row(int Index) const override { return m.Lines()->Get(Index); }
    void Put(int Index, const std::u16string& Value) override { m.Lines()->Put(Index, Value); }
    void ChangeLineHistory(int) override {}
    void ClearLineStylesFrom(int Row) override { m.ClearLineStylesFrom(Row); }
    void UpdateRegion(int, bool, bool) override {}
    int TotalHexCount() const override { return m.Lines()->FTotalHexCount; }
    void SetTotalHexCount(int Value) override { m.Lines()->FTotalHexCount = Value; }
    void DetachLinesChange() override {}
    void AttachLinesChange() override {}
    int InsertChar(char16_t C) override
    {
        m.InsertText(std::u16string(1, C), false);
        return 0;
    }
    void DeleteChar(int, int) override {}
    void Backspace() override {}
    void EnterPress() override { m.InsertText(u"\r\n", false); }
    void InsertText(const std::u16string& AValue, bool bInsertAtBOL) override
    {
        m.InsertText(AValue, bInsertAtBOL);
    }
    void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete) override
    {
        m.DeleteSelection(bRepaint, bUndo, bSilent, bMultiDelete);
    }

    int DocumentCodePage() const override { return m.DocumentCodePage(); }
    void SetDocumentCodePage(int cp) override { m.SetDocumentCodePage(cp); }
    bool DocumentUseBOM() const override { return m.DocumentUseBOM(); }
    void SetDocumentUseBOM(bool Value) override { m.SetDocumentUseBOM(Value); }
    bool DocumentIsASCII() const override { return m.DocumentIsASCII(); }
    void SetDocumentIsASCII(bool Value) override { m.SetDocumentIsASCII(Value); }
    void MarkDocumentModified() override { m.MarkDocumentModified(); }
    void ConvertDocumentToCodePage(int cp) override { m.ConvertDocumentToCodePage(cp); }
    void DocumentRowsChanged() override { m.DocumentRowsChanged(); }

    std::vector<std::u16string> messages;

private:
    TQXMemo& m;
};

std::u16string Ascii16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

class DocumentMemoTest : public ::testing::Test {
protected:
    DocumentMemoTest()
    {
        memo = TQXMemo::CreateAndSetDataFolder(host, Ascii16(dir.Path().string()));
        memo->FontChanged(); // the window measures the font once it is assigned
        undoHost = std::make_unique<MemoUndoHost>(*memo);
        memo->GetInternalUndoList()->SetMasterMemo(undoHost.get());
    }
    ~DocumentMemoTest() override
    {
        memo->GetInternalUndoList()->SetMasterMemo(nullptr);
        memo.reset();
    }

    // Rows of the document, as the buffer holds them.
    std::vector<std::u16string> Rows() const
    {
        std::vector<std::u16string> rows;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            rows.push_back(memo->Lines()->Get(i));
        return rows;
    }
    void SetRows(const std::vector<std::u16string>& rows)
    {
        std::u16string text;
        for (std::size_t i = 0; i < rows.size(); ++i)
            text += (i ? u"\r\n" : u"") + rows[i];
        memo->SetMemoText(text);
    }
    void Select(int ax, int ay, int ex, int ey)
    {
        memo->FSelStartX = ax;
        memo->FSelStartY = ay;
        memo->FSelEndX = memo->FCurX = ex;
        memo->FSelEndY = memo->FCurY = ey;
    }
    TMessage Send(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
    {
        TMessage message{msg, wParam, lParam, 0};
        memo->WndProc(message);
        return message;
    }

    zelvo::test::TempDir dir;
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
    std::unique_ptr<MemoUndoHost> undoHost;
};

} // namespace
