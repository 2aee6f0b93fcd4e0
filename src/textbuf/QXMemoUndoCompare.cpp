#include "textbuf/QXMemoUndoCompare.h"

#include "textbuf/QXMemoStrings.h"
#include "textbuf/UndoHost.h"

#include <algorithm>

const TUndoClass TCopyDiffLinesUndo::ClassInfo{"TCopyDiffLinesUndo", "TUndo", u"040",
                                               &MakeUndoRecord<TCopyDiffLinesUndo>};
const TUndoClass TDiffModeUndo::ClassInfo{"TDiffModeUndo", "TUndo", u"", &MakeUndoRecord<TDiffModeUndo>};

namespace {
// Enough of a text for the caption the history makes of it: its first 16 units, and whether
// more follow.
constexpr std::size_t kActionTextRoom = 17;
} // namespace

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
    KeepPartnerCaretInText(last);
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
    KeepPartnerCaretInText(FStartLine + static_cast<int>(FDiffList.size()) - 1);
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

void TCopyDiffLinesUndo::KeepPartnerCaretInText(int LastLine)
{
    // The partner's caret row was written over: its column may lie past the new text's end,
    // where a caret kept in the text goes to that end, and what it selected is gone.
    if (!FPartner || FPartner->CurY() < FStartLine || FPartner->CurY() > LastLine)
        return;
    FPartner->SetTextCursor(FPartner->CurX(), FPartner->CurY(), true);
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
    FStart = Lines->Snapshot(true);
}

bool TDiffModeUndo::Finish()
{
    if (!FLines || !FStart)
        return false;
    FEnd = FLines->Snapshot(false);
    // The history names the step by the start of the text it leaves.
    FUnicodeText = FEnd->Text(kActionTextRoom);
    return !FEnd->SameText(*FStart);
}

void TDiffModeUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    const auto& from = static_cast<const TDiffModeUndo&>(AItem);
    FStart = from.FStart;
    FEnd = from.FEnd;
    FLines = from.FLines;
}

void TDiffModeUndo::PutText(const TRowsSnapshot& Rows, bool bAttributes)
{
    if (!FLines)
        return;
    // Setting an empty text leaves the rows as they are: an emptied document is one empty row.
    if (const std::u16string text = Rows.Text(); text.empty()) {
        FLines->Clear();
        FLines->Add(std::u16string());
    } else {
        FLines->SetText(std::u16string_view(text));
    }
    // The rows' marks come back when the rows are the ones they were taken from.
    if (bAttributes && Rows.Count() == FLines->Count()) {
        for (int r = 0; r < FLines->Count(); ++r)
            FLines->SetLineAttribute(r, Rows.Attribute(r));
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
    if (FStart)
        PutText(*FStart, true);
}

void TDiffModeUndo::PerformRedo()
{
    if (FEnd)
        PutText(*FEnd, false);
}
