// The small commands of the editor: filling, clearing and writing before a column block,
// deleting what a selection command selects (words, line and row parts, sentences), the
// insert-mode switch, a file's text at the caret, and two HTML helpers over the selection.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "emmet/EmmetText.h"
#include "platform/Utf8.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoColumns.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// Painting held and the caret hidden while a command selects and deletes; both come back
// however the command ends. Painting may come back earlier, before the deletion that
// repaints what it changed.
class HeldPainting {
public:
    HeldPainting(bool& LetRefresh, bool& HideCaret, const std::function<void(bool)>& ShowCaret)
        : letRefresh_(LetRefresh), hideCaret_(HideCaret), showCaret_(ShowCaret), wasRefreshing_(LetRefresh)
    {
        showCaret_(false);
        hideCaret_ = true;
        letRefresh_ = false;
    }
    ~HeldPainting()
    {
        Resume();
        hideCaret_ = false;
        showCaret_(true);
    }
    HeldPainting(const HeldPainting&) = delete;
    HeldPainting& operator=(const HeldPainting&) = delete;

    void Resume() { letRefresh_ = wasRefreshing_ || letRefresh_; }

private:
    bool& letRefresh_;
    bool& hideCaret_;
    std::function<void(bool)> showCaret_;
    bool wasRefreshing_;
};

std::u16string JoinWithBreaks(const std::vector<std::u16string>& Lines)
{
    std::u16string text;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0)
            text += u"\r\n";
        text += Lines[i];
    }
    return text;
}

bool EndsWithBreak(std::u16string_view Text)
{
    return !Text.empty() && (Text.back() == u'\n' || Text.back() == u'\r');
}

} // namespace

// --- the column block ----------------------------------------------------------------------------

std::u16string TQXMemo::ColumnRowsOf(const std::u16string& s)
{
    const int rows = std::abs(FSelEndY - FSelStartY) + 1;
    std::u16string text;
    text.reserve(static_cast<std::size_t>(rows) * (s.size() + 2));
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            text += u"\r\n";
        text += s;
    }
    return text;
}

void TQXMemo::acnColumnFill(const std::u16string& s)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || !FColumnMode)
        return;
    SetColSelText(ColumnRowsOf(s), true, true, false, false, false);
}

void TQXMemo::acnColumnClear()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || !FColumnMode)
        return;
    const zelvo::ColumnBlock block = ColumnSelectionBlock();
    const int width = block.Right - block.Left;
    if (width > 0)
        acnColumnFill(std::u16string(static_cast<std::size_t>(width), u' '));
}

void TQXMemo::acnColumnInsertBefore(const std::u16string& s)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView))
        return;
    const zelvo::ColumnBlock block = ColumnSelectionBlock();
    const std::u16string text = ColumnRowsOf(s);
    ClearSelection(false);
    SetTextCursor(ToRealCursorPos(block.Top, block.Left), block.Top, true);
    // Written as a block without width down the block's rows: the caret alone would take
    // only the first row.
    PutColumnText(text, {block.Left, block.Top, block.Left, block.Bottom}, true, true, false, false, false);
}

// --- deleting what a selection command selects ---------------------------------------------------

void TQXMemo::DeleteBySelection(const std::function<void()>& Select)
{
    if (CommandGuarded(cgReadOnly | cgHexView))
        return;
    LeaveMultiEditMode();
    HeldPainting held(FLetRefresh, FHideCaret, [this](bool bShow) { ShowCaret(bShow); });
    Select();
    held.Resume();
    DeleteSelection(true, true, false, false);
}

void TQXMemo::acnDeleteToBeginOfLine()
{
    DeleteBySelection([this] { acnSelectToBOL(); });
}

void TQXMemo::acnDeleteToEndOfLine()
{
    DeleteBySelection([this] { acnSelectToEOL(); });
}

void TQXMemo::acnDeleteToBeginOfScreenLine()
{
    DeleteBySelection([this] { acnSelectToBeginOfScreenLine(); });
}

void TQXMemo::acnDeleteToEndOfScreenLine()
{
    DeleteBySelection([this] { acnSelectToEndOfScreenLine(); });
}

void TQXMemo::acnDeleteSentence()
{
    DeleteBySelection([this] { acnSelectSentence(); });
}

void TQXMemo::acnDeleteToSentenceHome()
{
    DeleteBySelection([this] { acnSelectSentenceHome(); });
}

void TQXMemo::acnDeleteToSentenceEnd()
{
    DeleteBySelection([this] { acnSelectSentenceEnd(); });
}

// --- words -----------------------------------------------------------------------------------------

void TQXMemo::acnDeletePreviousWord(bool bSkipSymbols, bool bOnlyBeginningOfWord)
{
    if (CommandGuarded(cgReadOnly | cgHexView))
        return;
    LeaveMultiEditMode();
    HeldPainting held(FLetRefresh, FHideCaret, [this](bool bShow) { ShowCaret(bShow); });
    if (!SelectionExists()) {
        acnSelectPreviousWord(bSkipSymbols, bOnlyBeginningOfWord);
        held.Resume();
        DeleteSelection(true, true, false, false);
    } else if (FColumnMode) {
        held.Resume();
        DeleteColSelection(true, true, !CanCopy(), true);
    } else {
        held.Resume();
        DeleteSelection(true, true, false, false);
    }
}

void TQXMemo::acnDeleteWord(bool bIgnoreSymbols, bool bWordBeginning)
{
    if (CommandGuarded(cgReadOnly | cgHexView))
        return;
    LeaveMultiEditMode();
    HeldPainting held(FLetRefresh, FHideCaret, [this](bool bShow) { ShowCaret(bShow); });
    if (FColumnMode && FSelStartY != FSelEndY) {
        held.Resume();
        DeleteColSelection(true, true, !CanCopy(), false);
        return;
    }
    const int length = FCurY >= 0 && FCurY < FLines->Count() ? FLines->GetLineLength(FCurY) : 0;
    if (!FWordWrap && !FForceWrap && !FNotepadCursor && FCurX > length && !SelectionExists()) {
        // The spaces up to the caret go in as an edit of their own, so that undo gives the
        // row back as it was; they are no part of a recorded macro.
        const int caretX = FCurX, row = FCurY;
        const zelvo::FlagGuard quiet(FRecordMacro, false);
        SetTextCursor(length, row, true);
        InsertText(std::u16string(static_cast<std::size_t>(caretX - length), u' '), false);
        SetTextCursor(caretX, row, true);
    }
    {
        const zelvo::FlagGuard clamped(FNotepadCursor, true);
        acnSelectNextWord(bIgnoreSymbols, bWordBeginning, true);
    }
    held.Resume();
    DeleteSelection(true, true, false, false);
}

// --- insert mode and a file's text -----------------------------------------------------------------

void TQXMemo::acnInsert()
{
    LeaveMultiEditMode();
    ToggleOverwrite();
}

void TQXMemo::AcnInsertFile(const std::u16string& sFile)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode))
        return;
    LeaveMultiEditMode();
    ClearSelection(true);
    // The file's text is no part of a recorded macro.
    const zelvo::FlagGuard quiet(FRecordMacro, false);
    try {
        InsertText(LoadFileAsText(sFile), false);
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        FHost.ShowError(zelvo::Utf8ToUtf16(what));
    }
}

// --- HTML helpers ------------------------------------------------------------------------------------

void TQXMemo::acnStripTags()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || !SelectionExists())
        return;
    LeaveMultiEditMode();
    OrderPoints(FSelStartX, FSelStartY, FSelEndX, FSelEndY, false);
    const std::u16string selected = Selection();
    bool inTag = false;
    std::vector<std::u16string> lines = zelvo::emmet::SplitLines(selected);
    for (std::u16string& line : lines) {
        std::u16string kept;
        std::size_t i = 0;
        while (i < line.size()) {
            const std::size_t next = line.find(inTag ? u'>' : u'<', i);
            if (!inTag)
                kept.append(line, i, next == std::u16string::npos ? std::u16string::npos : next - i);
            if (next == std::u16string::npos)
                break;
            inTag = !inTag;
            i = next + 1;
        }
        line = std::move(kept);
    }
    std::u16string text = JoinWithBreaks(lines);
    // A selection that ends at a line's start keeps that break.
    if (EndsWithBreak(selected))
        text += u"\r\n";
    const zelvo::FlagGuard quiet(FRecordMacro, false);
    SetSelection(text);
}

void TQXMemo::acnAddHtmlLineBreaks()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode) || FHexView)
        return;
    LeaveMultiEditMode();
    OrderPoints(FSelStartX, FSelStartY, FSelEndX, FSelEndY, false);
    // A selection that ends at a row's start leaves that row alone.
    if (FSelEndY > FSelStartY && FSelEndX == 0)
        --FSelEndY;
    FSelStartX = 0;
    FSelEndX = GetLineLength(FSelEndY);
    std::vector<std::u16string> lines = zelvo::emmet::SplitLines(Selection());
    if (lines.empty())
        lines.emplace_back();
    for (std::u16string& line : lines)
        line += u"<br />";
    const zelvo::FlagGuard quiet(FRecordMacro, false);
    SetSelection(JoinWithBreaks(lines));
}
