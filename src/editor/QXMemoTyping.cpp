// Typing one char: insert and overwrite mode, the overwrite switch and the white-space test.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoLines.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

constexpr char16_t kLiteralTab = 0x1A; // types a TAB that never becomes spaces

// Chars that cannot change the syntax state of later rows: TAB, space, digits, ASCII
// letters, no-break space, and everything from U+00C0 on.
bool InTypingClass(char16_t c)
{
    return c == u'\t' || c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
           (c >= u'A' && c <= u'Z') || c == u'\u00A0' || c >= 0xC0;
}

} // namespace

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

int TQXCustomMemo::InsertChar(char16_t C)
{
    if (FReadOnly)
        return 0;
    if (FSyncEdit) {
        SyncEditInsert(C);
        return 0;
    }
    const bool wrapMode = FWordWrap || FForceWrap;
    if (!FColumnMode && !wrapMode && FCurY < FLines->Count() && FCurX > FLines->GetLineLength(FCurY)) {
        InsertSelection(std::u16string(1, C == kLiteralTab ? u'\t' : C), false, false, false, false, true);
        return 0;
    }
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    if (FColumnMode && sy != ey) {
        std::u16string block;
        for (int y = sy; y <= ey; ++y) {
            if (y > sy)
                block += u"\r\n";
            block += C;
        }
        SetColSelText(block, true, true);
        return 1;
    }

    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    zelvo::LineUndoHost* view = UndoView();
    FLetRefresh = false;
    const std::u16string selText = TextBetween(sx, sy, ex, ey);
    const bool replaced = !selText.empty();
    std::unique_ptr<TReplaceUndo> replaceRecord;
    if (replaced) {
        replaceRecord = std::make_unique<TReplaceUndo>();
        replaceRecord->SetSelection(view, sx, sy, ex, ey);
    }
    const int oldX = FCurX, oldY = FCurY;
    DeleteSelection(false, !replaced);

    const int row = FCurY;
    const int rowLen = FLines->GetLineLength(row);
    int x = FCurX;
    if (wrapMode)
        x = std::min(x, rowLen);
    std::u16string text;
    if (FTabAsSpaces && C == u'\t' && !FBinaryMode) {
        const int tab = std::max(FTabSize, 1);
        text.assign(static_cast<size_t>(tab - x % tab), u' ');
    } else {
        const char16_t c = C == kLiteralTab ? u'\t' : C;
        if (!wrapMode && rowLen < x) {
            text.assign(static_cast<size_t>(x - rowLen), u' ');
            x = rowLen;
        }
        text += c;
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
        replaceRecord->SetUndoData(view, sx, sy, newX, row, u"#", false);
        replaceRecord->FUnicodeText = selText;
        FUndoList->Add(std::move(replaceRecord));
        ClearLineStylesFrom(sy - 1);
        FLetRefresh = true;
        LinesChanged(true, false, true);
        SetUpdateFolding(true);
    } else if (C == u'\t') {
        auto record = TUndo::Create<TPasteUndo>(view, at, oldY, newX, row, u"#", false);
        record->FUnicodeText = text;
        FUndoList->Add(std::move(record));
    } else {
        // The record starts where the text went in: the caret, or the row end it was padded from.
        FUndoList->Add(
            TUndo::Create<TInsertCharUndo>(view, std::min(oldX, at), oldY, newX, row, text, false));
    }
    if (!FHexView)
        UpdateTagPosData(static_cast<int>(text.size()));
    ChangeLineHistory(row);

    if (!FHexView) {
        const bool onlyForced = FForceWrap && !FWordWrap;
        if (wrapMode && !(onlyForced && !replaced && FLines->GetLineLength(row) < FForcewrapLength))
            InvalidateWrap(row, row, true, true);
        else if (!replaced)
            InvalidateLine(row);
        if (C <= 0xBF && !InTypingClass(C)) {
            InvalidateCounter = 0;
            UpdateInvalidate = true;
        }
        if (FStringSymbol != 0 && C == FStringSymbol)
            SetUpdateFolding(true);
        UpdateRegion(FCurY, false, true);
    }
    return static_cast<int>(text.size());
}

void TQXCustomMemo::OverwriteChar(char16_t C)
{
    if (FReadOnly)
        return;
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
    int newX = x + 1;
    if (C == u'\t' && FTabAsSpaces) {
        const int tab = std::max(FTabSize, 1);
        newX = std::min(tab + x - x % tab, std::max(rowLen, x));
        record = TUndo::Create<TInsertCharUndo>(view, x, row, x, row, u"", false);
    } else {
        const char16_t c = C == kLiteralTab ? u'\t' : C;
        const int at = x;
        if (at >= rowLen) {
            // Beyond the row end the row is filled up to the caret; the fill belongs to the
            // record, so that undo leaves the row as it was.
            std::u16string text(static_cast<size_t>(wrapMode ? 0 : at - rowLen), u' ');
            text += c;
            FLines->InsertAt(row, text, rowLen + 1);
            record = TUndo::Create<TInsertCharUndo>(view, std::min(x, rowLen), row, at + 1, row, text, false);
        } else {
            const std::u16string old(1, FLines->View(row)[static_cast<size_t>(at)]);
            FLines->OverWriteAt(row, std::u16string(1, c), at + 1);
            record = TUndo::Create<TOverwriteCharUndo>(view, x, row, at, row, old, false);
        }
    }
    FLetRefresh = true;
    SetCurX(newX);
    FOldCurX = FCurX;
    ChangeLineHistory(row);
    ClearSelection(true);
    FUndoList->Add(std::move(record));
    if (!FHexView) {
        if (wrapMode && !(FForceWrap && FLines->GetLineLength(row) < FForcewrapLength))
            InvalidateWrap(row, row, true, true);
        else
            InvalidateLine(row);
        if (C <= 0xBF && !InTypingClass(C)) {
            InvalidateCounter = 0;
            UpdateInvalidate = true;
        }
        UpdateRegion(row, false, true);
    }
}
