#include "textbuf/QXMemoUndoCompare.h"

#include "textbuf/QXMemoStrings.h"
#include "textbuf/UndoHost.h"

#include <algorithm>

const TUndoClass TCopyDiffLinesUndo::ClassInfo{"TCopyDiffLinesUndo", "TUndo", u"040",
                                               &MakeUndoRecord<TCopyDiffLinesUndo>};
const TUndoClass TDiffModeUndo::ClassInfo{"TDiffModeUndo", "TUndo", u"", &MakeUndoRecord<TDiffModeUndo>};

// --- TCopyDiffLinesUndo -----------------------------------------------------------------

void TCopyDiffLinesUndo::SetUndoData(zelvo::UndoHost* Partner, TQXMemoStrings* Lines,
                                     TQXMemoStrings* PartnerLines, int StartLine, int EndLine,
                                     std::int8_t DiffKind, bool IsEnabled, bool PreserveTextDiffKind)
{
    FPartner = Partner;
    FLines = Lines;
    FPartnerLines = PartnerLines;
    FStartLine = StartLine;
    FEndLine = EndLine;
    FDiffKind = DiffKind;
    FIsEnabled = IsEnabled;
    FPreserveTextDiffKind = PreserveTextDiffKind;
}

void TCopyDiffLinesUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    const auto& from = static_cast<const TCopyDiffLinesUndo&>(AItem);
    FDiffList = from.FDiffList;
    SetUndoData(from.FPartner, from.FLines, from.FPartnerLines, from.FStartLine, from.FEndLine,
                from.FDiffKind, from.FIsEnabled, from.FPreserveTextDiffKind);
}

void TCopyDiffLinesUndo::Apply()
{
    if (!FLines || !FPartnerLines)
        return;
    FDiffList.clear();
    const int last = std::min({FEndLine, FLines->Count() - 1, FPartnerLines->Count() - 1});
    for (int r = FStartLine; r <= last; ++r) {
        FDiffList.push_back(FPartnerLines->Get(r));
        FPartnerLines->Put(r, FLines->Get(r));
        if (FPartner)
            FPartner->ChangeLineHistory(r);
        if (FPreserveTextDiffKind) {
            // The lines exist only in the partner: there they become placeholders too.
            FPartnerLines->GetLineAttribute(r)->Enabled = false;
            FPartnerLines->NoteTextDiffRows();
        } else {
            for (TQXMemoStrings* lines : {FLines, FPartnerLines}) {
                TAttribute* a = lines->GetLineAttribute(r);
                a->Enabled = true;
                a->TextDiffKind = 0;
            }
        }
    }
    Repaint();
}

void TCopyDiffLinesUndo::PerformUndo()
{
    if (!FLines || !FPartnerLines)
        return;
    for (int i = 0; i < static_cast<int>(FDiffList.size()); ++i) {
        const int r = FStartLine + i;
        if (r >= FPartnerLines->Count())
            break;
        FPartnerLines->Put(r, FDiffList[static_cast<std::size_t>(i)]);
        if (FPartner)
            FPartner->ChangeLineHistory(r);
        FPartnerLines->GetLineAttribute(r)->Enabled = FIsEnabled;
        if (!FPreserveTextDiffKind) {
            FPartnerLines->GetLineAttribute(r)->TextDiffKind = FDiffKind;
            if (r < FLines->Count())
                FLines->GetLineAttribute(r)->TextDiffKind = FDiffKind;
        }
    }
    if (!FIsEnabled)
        FPartnerLines->NoteTextDiffRows();
    if (FPartner && FPartner->InternalUndoList())
        FPartner->InternalUndoList()->CountUndone();
    Repaint();
}

void TCopyDiffLinesUndo::PerformRedo()
{
    Apply();
    if (FPartner && FPartner->InternalUndoList())
        FPartner->InternalUndoList()->CountRedone();
}

void TCopyDiffLinesUndo::Repaint()
{
    if (FPartner) {
        FPartner->ClearLineStylesFrom(FStartLine);
        FPartner->Repaint();
    }
    if (FMasterMemo)
        FMasterMemo->Repaint();
}

// --- TDiffModeUndo ----------------------------------------------------------------------

void TDiffModeUndo::Record(TQXMemoStrings* Lines)
{
    FLines = Lines;
    FZipText = Lines->SetDiffModeUndoData(FAttributeList);
}

bool TDiffModeUndo::Finish()
{
    if (!FLines)
        return false;
    FUnicodeText = FLines->GetText();
    return FUnicodeText != FZipText;
}

void TDiffModeUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    const auto& from = static_cast<const TDiffModeUndo&>(AItem);
    FAttributeList = from.FAttributeList;
    FLines = from.FLines;
}

void TDiffModeUndo::PutText(const std::u16string& Text, bool bAttributes)
{
    if (!FLines)
        return;
    // Setting an empty text leaves the rows as they are: an emptied document is one empty row.
    if (Text.empty()) {
        FLines->Clear();
        FLines->Add(std::u16string());
    } else {
        FLines->SetText(std::u16string_view(Text));
    }
    // The rows' marks come back when the rows are the ones they were taken from.
    if (bAttributes && static_cast<int>(FAttributeList.size()) == FLines->Count()) {
        for (int r = 0; r < FLines->Count(); ++r)
            FLines->SetLineAttribute(r, &FAttributeList[static_cast<std::size_t>(r)]);
        // The marks bring rows' Hidden flags along.
        FLines->RecountVisible();
    }
    if (FMasterMemo) {
        FMasterMemo->ClearLineStylesFrom(0);
        FMasterMemo->Repaint();
        FMasterMemo->WholeTextReplaced();
    }
}

void TDiffModeUndo::PerformUndo()
{
    PutText(FZipText, true);
}

void TDiffModeUndo::PerformRedo()
{
    PutText(FUnicodeText, false);
}
