/*
 * Undoes and redoes a change of the document's code page. The record has two forms, told apart by
 * wList: with a list, undo writes the kept rows back and redo has the host convert the document
 * again; without one, only the code page and the BOM setting are switched. Both need a memo that
 * is also a CodePageUndoHost and do nothing otherwise.
 */
#include "textbuf/QXMemoUndoConvert.h"

#include "textbuf/CodePageUndoHost.h"

namespace {

std::unique_ptr<TUndo> MakeConvertCodepageUndo()
{
    return std::make_unique<TConvertCodepageUndo>();
}

} // namespace

const TUndoClass TConvertCodepageUndo::ClassInfo{"TConvertCodepageUndo", "TUndo", u"039",
                                                 &MakeConvertCodepageUndo};

void TConvertCodepageUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    const auto* item = dynamic_cast<const TConvertCodepageUndo*>(&AItem);
    if (item == nullptr)
        return;
    // A null wList has a meaning of its own, so an old list must not outlive a source without one.
    // The rows are copied one by one because each record owns its list.
    wList.reset();
    if (item->wList) {
        wList = std::make_unique<TElWideStringList>();
        for (int i = 0; i < item->wList->Count(); ++i)
            wList->Add(item->wList->Get(i));
    }
    FcpFrom = item->FcpFrom;
    FcpTo = item->FcpTo;
    FbomFrom = item->FbomFrom;
    FbomTo = item->FbomTo;
    FasciiFrom = item->FasciiFrom;
    FasciiTo = item->FasciiTo;
}

void TConvertCodepageUndo::PerformUndo()
{
    zelvo::UndoHost& memo = *FMasterMemo;
    auto* host = dynamic_cast<zelvo::CodePageUndoHost*>(FMasterMemo);
    if (host == nullptr)
        return;
    if (!wList) {
        host->SetDocumentCodePage(FcpFrom);
        host->SetDocumentUseBOM(FbomFrom);
        host->MarkDocumentModified();
        return;
    }
    // A conversion changes rows one for one; a row the document no longer has is skipped
    // rather than written past the end.
    for (int i = wList->Count() - 1; i >= 0; --i) {
        if (i >= memo.RowCount())
            continue;
        memo.Put(i, wList->Get(i));
        if (i > 0)
            memo.ChangeLineHistory(i);
    }
    host->SetDocumentCodePage(FcpFrom);
    host->SetDocumentIsASCII(FasciiFrom);
    host->DocumentRowsChanged();
}

void TConvertCodepageUndo::PerformRedo()
{
    auto* host = dynamic_cast<zelvo::CodePageUndoHost*>(FMasterMemo);
    if (host == nullptr)
        return;
    if (wList) {
        // Converts the rows the document holds now, so no converted text is kept. wList stays as
        // it is, and the next undo finds the old rows there.
        host->ConvertDocumentToCodePage(FcpTo);
    } else {
        host->SetDocumentCodePage(FcpTo);
        host->SetDocumentUseBOM(FbomTo);
        host->MarkDocumentModified();
    }
    host->SetDocumentIsASCII(FasciiTo);
    host->DocumentRowsChanged();
}
