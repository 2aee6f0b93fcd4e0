// Typing one char: insert and overwrite mode, the overwrite switch and the white-space test.
#include "editor/QXMemo.h"
#include "syntax/QXMemoStyles.h"

#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoLines.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

namespace {

constexpr char16_t kLiteralTab = 0x1A; // types a TAB that never becomes spaces

// Chars that cannot change the syntax state of later rows: TAB, space, digits, ASCII
// letters, no-break space, and everything from U+00C0 on.
bool InTypingClass(char16_t c)
{
    return c == u'\t' || c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
           (c >= u'A' && c <= u'Z') || c == u'\u00A0' || c >= 0xC0;
}

// Whether words end a set's heredocs or blocks: then a letter or digit may change the state of
// later rows too ("XSQL;" keeps a heredoc open that "SQL;" closed).
bool WordsEndBlocks(const TQXCustomMemoStyles* set)
{
    if (!set)
        return false;
    if (!set->FHereDocSymbol.empty())
        return true;
    return std::any_of(set->FBlocks.begin(), set->FBlocks.end(), [](const std::unique_ptr<TBlock>& b) {
        return std::any_of(b->Stop.begin(), b->Stop.end(),
                           [](char16_t c) { return InTypingClass(c) && c > u' '; });
    });
}

// Whether the document's sets end heredocs or blocks with words, so that typing a letter may
// change the states of the rows below.
template <class Slots>
bool WordsChangeLaterRows(const TQXCustomMemoStyles* main, bool html, const Slots& slots)
{
    return WordsEndBlocks(main) || (html && std::any_of(slots.begin(), slots.end(), WordsEndBlocks));
}

} // namespace

void TQXCustomMemo::RepaintLaterRowsFor(char16_t C)
{
    if (C <= 0xBF && (!InTypingClass(C) || WordsChangeLaterRows(FStyles, FHtml, FHtmlStyles))) {
        InvalidateCounter = 0;
        UpdateInvalidate = true;
    }
}

bool TQXCustomMemo::CharIsWhiteSpace(char16_t ch, bool bIncludeTab)
{
    if (ch == u'\t')
        return bIncludeTab;
    if ((ch >= 0x0A && ch <= 0x0D) || ch == u' ' || ch == 0x85 || ch == 0xA0)
        return true;
    if (ch <= 0xFF)
        return false;
    const auto category = static_cast<UCharCategory>(u_charType(ch));
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

void TQXCustomMemo::SetOverwrite(bool Value)
{
    FOverwrite = Value;
    if (FHasCaret && !FAutoCompleteDot) {
        FHost.GetCaret().Destroy();
        FCaretVisible = false;
        FHasCaret = false;
    }
    MakeCaret();
}

void TQXCustomMemo::ToggleOverwrite()
{
    SetOverwrite(!FOverwrite);
    if (OnOverwriteToggle) {
        bool allow = FOverwrite;
        OnOverwriteToggle(this, allow);
        // The caret's shape follows the handler's choice.
        if (allow != FOverwrite)
            SetOverwrite(allow);
    }
}

int TQXCustomMemo::InsertChar(char16_t C)
{
    return InsertCharacter(std::u16string_view(&C, 1));
}

int TQXCustomMemo::InsertCharacter(std::u16string_view Ch)
{
    if (FReadOnly || Ch.empty())
        return 0;
    const char16_t C = Ch.front();
    const bool single = Ch.size() == 1;
    if (FSyncEdit) {
        // A pair of surrogates goes in as one: the caret never stands between its halves.
        if (single)
            SyncInsertChar(C);
        else
            SyncInsertString(std::u16string(Ch));
        return 0;
    }
    // The char as it goes into the rows: U+001A is a TAB that never becomes spaces.
    const std::u16string typed = single && C == kLiteralTab ? std::u16string(u"\t") : std::u16string(Ch);
    const bool wrapMode = FWordWrap || FForceWrap;
    if (!FColumnMode && !wrapMode && FCurY < FLines->Count() && FCurX > FLines->GetLineLength(FCurY)) {
        InsertSelection(typed, false, false, false, false, true);
        return 0;
    }
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    if (FColumnMode && sy != ey) {
        std::u16string block;
        for (int y = sy; y <= ey; ++y) {
            if (y > sy)
                block += u"\r\n";
            block += typed;
        }
        SetColSelText(block, true, true);
        return 1;
    }
    StartSelectionBehindClosedFold();
    OrderedSelection(sx, sy, ex, ey);

    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    zelvo::LineUndoHost* view = UndoView();
    FLetRefresh = false;
    const std::u16string selText = TextBetween(sx, sy, ex, ey);
    const bool replaced = !selText.empty();
    std::unique_ptr<TReplaceUndo> replaceRecord;
    if (replaced) {
        // The text that goes, without the virtual space at either end of the selection.
        replaceRecord = std::make_unique<TReplaceUndo>();
        replaceRecord->SetSelection(view, std::min(sx, FLines->GetLineLength(sy)), sy,
                                    std::min(ex, FLines->GetLineLength(ey)), ey);
    }
    const int replacedAt = std::min(sx, FLines->GetLineLength(sy));
    DeleteSelection(false, !replaced);

    const int row = FCurY;
    const int rowLen = FLines->GetLineLength(row);
    // The char takes the place of the replaced text, where the caret may not stop: the rest
    // of a cluster the selection cut may follow.
    int x = replaced ? std::min(replacedAt, rowLen) : FCurX;
    if (wrapMode)
        x = std::min(x, rowLen);
    std::u16string text;
    const bool typedTab = single && C == u'\t';
    if (FTabAsSpaces && typedTab && !FBinaryMode) {
        const int tab = std::max(FTabSize, 1);
        text.assign(static_cast<size_t>(tab - x % tab), u' ');
    } else {
        if (!wrapMode && rowLen < x) {
            text.assign(static_cast<size_t>(x - rowLen), u' ');
            x = rowLen;
        }
        text += typed;
    }
    const int at = std::min(x, rowLen);
    FLines->InsertAt(row, text, at + 1);
    const int newX = at + static_cast<int>(text.size());
    FLetRefresh = true;
    if (FHexView)
        FCurX = newX;
    else
        SetCurX(newX);
    FOldCurX = FCurX;
    ClearSelection(false);

    if (replaced) {
        replaceRecord->SetUndoData(view, at, row, newX, row, u"#", false);
        replaceRecord->FUnicodeText = selText;
        FUndoList->Add(std::move(replaceRecord));
        ClearLineStylesFrom(sy - 1);
        FLetRefresh = true;
        LinesChanged(true, false, true);
        SetUpdateFolding(true);
    } else if (typedTab) {
        auto record = TUndo::Create<TPasteUndo>(view, at, row, newX, row, u"#", false);
        record->FUnicodeText = text;
        FUndoList->Add(std::move(record));
    } else {
        // The record starts where the text went in: the caret as the deletion of an empty
        // selection left it (not where it stood before: a selection apart from the caret
        // takes it along), or the row end it was padded from.
        FUndoList->Add(TUndo::Create<TInsertCharUndo>(view, at, row, newX, row, text, false));
    }
    if (!FHexView)
        UpdateTagPosData(static_cast<int>(text.size()));
    ChangeLineHistory(row);

    if (!FHexView) {
        const bool cutNow = StartForcedWrapForLongRows(row, row);
        // A short row keeps its cut, but for a continuation row: a char put at its start may
        // unpair a surrogate there, which moves the cut before it.
        const bool keepsCut = FForceWrap && !FWordWrap && !replaced &&
                              FLines->GetLineLength(row) < FForcewrapLength && !FLines->GetWrapped(row);
        if (cutNow || (wrapMode && !keepsCut))
            InvalidateWrap(row, row, true, true);
        else if (!replaced)
            InvalidateLine(row);
        RepaintLaterRowsFor(C);
        if (FStringSymbol != 0 && C == FStringSymbol)
            SetUpdateFolding(true);
        UpdateRegion(FCurY, false, true);
    }
    return static_cast<int>(text.size());
}

void TQXCustomMemo::OverwriteChar(char16_t C)
{
    OverwriteCharacter(std::u16string_view(&C, 1));
}

// One character over one character: a surrogate pair, typed or overwritten, counts as one
// (overwriting half of a pair would leave the other half alone in the text).
void TQXCustomMemo::OverwriteCharacter(std::u16string_view Ch)
{
    if (FReadOnly || Ch.empty())
        return;
    // Sync edit types into every occurrence; it knows no overwriting.
    if (FSyncEdit) {
        InsertCharacter(Ch);
        return;
    }
    const char16_t C = Ch.front();
    const bool single = Ch.size() == 1;
    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    const bool wrapMode = FWordWrap || FForceWrap;
    const int row = FCurY;
    int rowLen = FLines->GetLineLength(row);
    if (wrapMode && FCurX > rowLen)
        FCurX = rowLen;
    const int x = FCurX;
    zelvo::LineUndoHost* view = UndoView();
    std::unique_ptr<TUndo> record;
    const std::u16string typed = single && C == kLiteralTab ? std::u16string(u"\t") : std::u16string(Ch);
    int newX = x + static_cast<int>(typed.size());
    if (single && C == u'\t' && FTabAsSpaces) {
        const int tab = std::max(FTabSize, 1);
        newX = std::min(tab + x - x % tab, std::max(rowLen, x));
        record = TUndo::Create<TInsertCharUndo>(view, x, row, x, row, u"", false);
    } else {
        const int at = x;
        if (at >= rowLen) {
            // Beyond the row end the row is filled up to the caret; the fill belongs to the
            // record, so that undo leaves the row as it was.
            std::u16string text(static_cast<size_t>(wrapMode ? 0 : at - rowLen), u' ');
            text += typed;
            FLines->InsertAt(row, text, rowLen + 1);
            record = TUndo::Create<TInsertCharUndo>(view, std::min(x, rowLen), row, newX, row, text, false);
        } else {
            const std::u16string_view current = FLines->View(row);
            const auto from = static_cast<size_t>(at);
            // The hex view edits one unit of a pair, as its cells show them.
            const size_t n = !FHexView && U16_IS_LEAD(current[from]) && from + 1 < current.size() &&
                                     U16_IS_TRAIL(current[from + 1])
                                 ? 2
                                 : 1;
            const std::u16string old(current.substr(from, n));
            FLines->DeleteAt(row, at + 1, static_cast<int>(n));
            FLines->InsertAt(row, typed, at + 1);
            auto overwrite = TUndo::Create<TOverwriteCharUndo>(view, x, row, at, row, old, false);
            overwrite->FPutUnits = static_cast<int>(typed.size());
            record = std::move(overwrite);
        }
    }
    FLetRefresh = true;
    SetCurX(newX);
    FOldCurX = FCurX;
    ChangeLineHistory(row);
    ClearSelection(true);
    FUndoList->Add(std::move(record));
    if (!FHexView) {
        // Under the forced width alone a row stays as it is cut while it stays short and is its
        // line's only row (a char put over the start of a continuation row may take a surrogate
        // pair apart or make one, which moves the cut before it); word wrap lays a line out by
        // what its chars are.
        const bool cutNow = StartForcedWrapForLongRows(row, row);
        const bool keepsCut = FForceWrap && !FWordWrap && FLines->GetLineLength(row) < FForcewrapLength &&
                              !FLines->GetWrapped(row) && !FLines->GetWrapped(row + 1);
        if (cutNow || (wrapMode && !keepsCut))
            InvalidateWrap(row, row, true, true);
        else
            InvalidateLine(row);
        RepaintLaterRowsFor(C);
        UpdateRegion(row, false, true);
    }
}
