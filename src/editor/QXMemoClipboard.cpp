// The clipboard: copy, the reading of clipboard text, paste, and the one door pasted text
// comes in by (SmartPasteText), which chooses between overwriting, the column block, a plain
// insertion and re-indenting the lines to the caret's column.
//
// Every opening of the clipboard follows the retry rule of commands/ClipboardOpen.h; a
// clipboard that stays unavailable is reported once and changes nothing.
#include "editor/QXMemo.h"
#include "editor/QXMemoEditScope.h"

#include "commands/ClipboardOpen.h"
#include "editor/EditorClipboard.h"
#include "editor/Macro.h"
#include "platform/CodePages.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <string>
#include <string_view>

namespace {

// Closes the clipboard however the operation that opened it ends.
class ClipboardCloser {
public:
    explicit ClipboardCloser(zelvo::EditorClipboard& Clipboard) : clipboard_(Clipboard) {}
    ~ClipboardCloser() { clipboard_.Close(); }
    ClipboardCloser(const ClipboardCloser&) = delete;
    ClipboardCloser& operator=(const ClipboardCloser&) = delete;

private:
    zelvo::EditorClipboard& clipboard_;
};

// The 8-bit copy's code page: the document's, or for a Unicode document the system's.
int ClipboardCodePage(int DocumentCodePage)
{
    if (zelvo::IsUnicodeCodePage(DocumentCodePage))
        return zelvo::SystemAnsiCodePage();
    return DocumentCodePage;
}

} // namespace

// --- copy ------------------------------------------------------------------------------------

std::u16string TQXCustomMemo::CopyToClipboard()
{
    bool refused = false;
    return CopyToClipboard(refused);
}

std::u16string TQXCustomMemo::CopyToClipboard(bool& bRefused)
{
    bRefused = false;
    if (FClosing)
        return {};
    // The hex view copies a binary document's bytes itself; a text document's units go as
    // the editor's selection.
    if (FHexView) {
        TQXHexView* view = OwnHexView();
        if (!view || view->GetSelectionLength() == 0)
            return {};
        if (FBinaryMode)
            return view->CopyToClipboard();
        view->SetMemoSelection();
    }
    // With extra carets their selections are copied, one after the other.
    std::u16string text = MultiCaretsActive() && CanCopy() ? GetMultiCursorSelText() : Selection();
    if (text.empty() && !FCopyLineToClipboard)
        text = TokenAtCursor();
    if (OnClipboard) {
        bool bUserClipboard = false;
        OnClipboard(nullptr, text, bUserClipboard);
        if (bUserClipboard)
            return text;
    }
    bool lineCopy = false;
    if (text.empty() && FCopyLineToClipboard) {
        text = CaretLineWithBreak();
        lineCopy = !text.empty();
    }
    if (text.empty())
        return {};
    if (FClipboard == nullptr || !zelvo::OpenClipboardWithRetries(*FClipboard)) {
        bRefused = true;
        return {};
    }
    {
        ClipboardCloser closer(*FClipboard);
        // A binary document's NULs are data: a marker there could not be told from them.
        if (lineCopy && !FBinaryMode)
            text += zelvo::kLineCopyMarker;
        FClipboard->SetText(text);
        const int cp = ClipboardCodePage(static_cast<int>(FLines->SaveFormat().FCodePage));
        FClipboard->SetCodePageText(WideToAnsiCP(text, cp), cp);
    }
    if (FRecordMacro && FMacroHolder)
        FMacroHolder->AddItem(cmdCopyToClipboard, 0, u"");
    return text;
}

std::u16string TQXCustomMemo::CaretLineWithBreak() const
{
    if (FCurY < 0 || FCurY >= FLines->Count())
        return {};
    int rows = 0;
    return FLines->GetUnwrappedLine(FCurY, rows) + u"\r\n";
}

// --- reading and pasting -----------------------------------------------------------------

std::u16string TQXCustomMemo::GetClipboardText(bool& lineCopy, bool* bRefused)
{
    lineCopy = false;
    if (FClipboard == nullptr || !zelvo::OpenClipboardWithRetries(*FClipboard)) {
        if (bRefused)
            *bRefused = FClipboard != nullptr;
        return {};
    }
    std::u16string raw;
    {
        ClipboardCloser closer(*FClipboard);
        raw = FClipboard->GetText();
    }
    zelvo::ClipboardPasteText read = zelvo::ReadClipboardText(std::move(raw), FBinaryMode);
    if (read.Cut)
        FClipboard->ShowError(zelvo::ClipboardTooBigMessage(read.KeptBytes));
    lineCopy = read.LineCopy;
    return std::move(read.Text);
}

bool TQXCustomMemo::ReadPasteText(std::u16string& text, bool& lineCopy)
{
    text.clear();
    lineCopy = false;
    bool bUserClipboard = false;
    if (OnClipboard)
        OnClipboard(nullptr, text, bUserClipboard);
    if (bUserClipboard)
        return true;
    bool refused = false;
    text = GetClipboardText(lineCopy, &refused);
    return !refused;
}

bool TQXCustomMemo::PasteFromClipboard(bool bAddLineFeed)
{
    if (FReadOnly || !CanEdit())
        return true;
    if (FHexView) {
        if (TQXHexView* view = OwnHexView())
            view->PasteFromClipboard();
        return true;
    }
    std::u16string text;
    bool lineCopy = false;
    // A clipboard that could not be had changes nothing, not even by the added line break.
    if (!ReadPasteText(text, lineCopy))
        return false;
    if (bAddLineFeed)
        text += u"\r\n";
    // Nothing to paste (an empty clipboard, or one that could not be had) must not take the
    // selection away. With extra carets each caret takes the text (or its line of it).
    if (!text.empty()) {
        // Painting is on for the paste and as it was afterwards: left off, nothing after the
        // paste would repaint or re-wrap.
        const zelvo::FlagGuard paint(FLetRefresh, true);
        if (!MultiCaretsActive())
            SmartPasteText(text, lineCopy, false);
        else if (FSmartPaste)
            MultiEditSmartPasteText(text, lineCopy, false);
        else
            MultiEditPaste(text);
    }
    if (FRecordMacro && FMacroHolder)
        FMacroHolder->AddItem(cmdPasteFromClipboard, 0, u"");
    return true;
}

void TQXCustomMemo::SmartPasteFromClipboard()
{
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{FSmartPaste, FSmartPaste};
    FSmartPaste = true;
    PasteFromClipboard(false);
}

int TQXCustomMemo::CountCRLFLines(std::u16string_view Text)
{
    int lines = 1;
    for (std::size_t at = Text.find(u"\r\n"); at != std::u16string_view::npos;
         at = Text.find(u"\r\n", at + 2))
        ++lines;
    return lines;
}

// --- the door pasted text comes in by ---------------------------------------------------------

void TQXCustomMemo::SmartPasteText(const std::u16string& str, bool bInsertAtBOL, bool bForce)
{
    if (FOverwrite && FOverwritePasteMode) {
        OverwriteWithString(str);
        return;
    }
    if (FSyncEdit) {
        SyncInsertString(str);
        return;
    }
    if (FBinaryMode || !(bForce || FSmartPaste || FColumnMode)) {
        InsertSelection(str, false, false, bInsertAtBOL, false, false);
        return;
    }
    if (FColumnMode) {
        // One line with smart paste on goes into every row of the block.
        if (str.find(u"\r\n") != std::u16string::npos)
            SetColSelText(str, false, true, false, false, false);
        else
            SetColSelText(str, FSmartPaste, true, false, true, false);
        return;
    }
    // The base column: where the first line will stand. With a selection its end on the
    // earlier row (the anchor when both ends share a row). It is counted on the screen, TABs
    // expanded, because the lines after the first are indented with spaces; a line that goes
    // in at the start of its row has nothing to line up with.
    int baseRow = FCurY, baseX = FCurX;
    if (CanCopy()) {
        const bool anchorFirst = FSelStartY <= FSelEndY;
        baseRow = anchorFirst ? FSelStartY : FSelEndY;
        baseX = anchorFirst ? FSelStartX : FSelEndX;
    }
    const int base = bInsertAtBOL ? 0 : std::max(FromRealCursorPos(baseRow, std::max(baseX, 0)), 0);
    const std::u16string indent(static_cast<std::size_t>(base), u' ');
    std::u16string text;
    text.reserve(str.size());
    for (std::size_t from = 0;;) {
        const std::size_t brk = str.find(u"\r\n", from);
        if (from > 0)
            text += u"\r\n" + indent;
        text +=
            StringToVisual(str.substr(from, brk == std::u16string::npos ? std::u16string::npos : brk - from));
        if (brk == std::u16string::npos)
            break;
        from = brk + 2;
    }
    FLetRefresh = true;
    InsertSelection(text, false, false, bInsertAtBOL, false, false);
}
