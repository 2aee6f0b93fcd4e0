// The clipboard commands beyond copy, cut and paste: appending to the clipboard's text,
// exchanging the selection with it, pasting with the pasted text selected, and capture, in
// which every text put on the clipboard is pasted here.
//
// The clipboard is opened by the retry rule of commands/ClipboardOpen.h: one that stays
// unavailable is reported once, and neither the clipboard nor the document changes.
#include "editor/QXMemo.h"
#include "editor/QXMemoEditScope.h"

#include "commands/ClipboardOpen.h"
#include "editor/EditorClipboard.h"
#include "editor/Macro.h"

#include <string>

std::u16string TQXMemo::acnCopyAndAppend()
{
    if (CommandGuarded(cgHexView))
        return {};
    std::u16string text = MultiCaretsActive() && CanCopy() ? GetMultiCursorSelText() : Selection();
    bool lineCopy = false;
    if (text.empty() && FCopyLineToClipboard) {
        text = CaretLineWithBreak();
        lineCopy = !text.empty();
    }
    if (OnClipboard) {
        std::u16string held;
        bool bUserClipboard = false;
        OnClipboard(nullptr, held, bUserClipboard);
        if (bUserClipboard) {
            held += text;
            OnClipboard(nullptr, held, bUserClipboard);
            return held;
        }
    }
    if (text.empty() || FClipboard == nullptr)
        return {};
    std::u16string appended;
    const bool written = zelvo::WithOpenClipboard(*FClipboard, [&] {
        zelvo::ClipboardPasteText old = zelvo::ReadClipboardText(FClipboard->GetText(), FBinaryMode);
        appended = std::move(old.Text) + text;
        // A binary document's NULs are data: a marker there could not be told from them.
        if ((old.LineCopy || lineCopy) && !FBinaryMode)
            appended += zelvo::kLineCopyMarker;
        FClipboard->SetText(appended);
    });
    if (!written)
        return {};
    RecordCommand(cmdCopyAndAppendToClipboard);
    return appended;
}

std::u16string TQXMemo::acnCutAndAppend()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || !CanEdit())
        return {};
    std::u16string text = acnCopyAndAppend();
    // What did not reach the clipboard stays in the document.
    if (!text.empty())
        DeleteCopiedText();
    return text;
}

std::u16string TQXMemo::acnCopyAndPaste()
{
    // A document that takes no paste keeps the clipboard too: its text would be lost unpasted.
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || !CanEdit())
        return {};
    LeaveMultiEditMode();
    std::u16string text = Selection();
    // A clipboard that could not be read is not overwritten: its text would be lost unpasted.
    if (!PasteFromClipboard(false))
        return {};
    if (OnClipboard) {
        bool bUserClipboard = false;
        OnClipboard(nullptr, text, bUserClipboard);
        if (bUserClipboard)
            return text;
    }
    // The line as it reads after the paste.
    if (text.empty() && FCopyLineToClipboard) {
        text = CaretLineWithBreak();
        if (!text.empty() && !FBinaryMode)
            text += zelvo::kLineCopyMarker;
    }
    if (text.empty() || FClipboard == nullptr || !zelvo::ReplaceClipboardText(*FClipboard, text))
        return {};
    RecordCommand(cmdCopyToClipboard);
    return text;
}

void TQXMemo::acnPasteAndSelect()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || !CanEdit())
        return;
    LeaveMultiEditMode();
    // The whole-line marker is not followed here: the text goes in at the caret, selected.
    std::u16string text;
    bool lineCopy = false;
    if (!ReadPasteText(text, lineCopy))
        return;
    if (!text.empty()) {
        const zelvo::FlagGuard paint(FLetRefresh, true);
        InsertSelection(text, false, true, false, false, true);
    }
    RecordCommand(cmdPasteFromClipboard);
}

// --- capture -----------------------------------------------------------------------------------

void TQXMemo::acnSetClipboardCapture()
{
    if (FClipboard == nullptr)
        return;
    // Only later changes are announced: what the clipboard holds now is not pasted.
    FClipboard->SetOnChange([this] { WMDrawClipboard(); });
    FCaptureClipboard = true;
}

void TQXMemo::acnRemoveClipboardCapture()
{
    if (FCaptureClipboard && FClipboard)
        FClipboard->SetOnChange({});
    // A change announced just before the end is not pasted after it.
    FClipboardCaptureTimer->SetEnabled(false);
    FCaptureClipboard = false;
}

void TQXMemo::WMDrawClipboard()
{
    // A burst of changes (a program setting several formats one by one) pastes once, its last.
    if (FClipboard && FClipboard->HasText())
        FClipboardCaptureTimer->Restart();
    FHost.MessageBeep();
}

void TQXMemo::ClipboardCaptureTimer()
{
    FClipboardCaptureTimer->SetEnabled(false);
    PasteFromClipboard(true);
}
