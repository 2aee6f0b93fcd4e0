// Carets gathered from the occurrences of a word (add the next, skip one, take the last back)
// and the right-to-left entry of the selection or the caret's row.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <string>

namespace {

// The caret stands in the caret's selection: on its first row, from its start column to its
// end column.
bool CaretInSelectionOf(const TMultiCursorPos& c, int x, int y)
{
    return y == c.aSelStartY && x >= std::min(c.aSelStartX, c.aSelEndX) &&
           x <= std::max(c.aSelStartX, c.aSelEndX);
}

} // namespace

bool TQXMemo::FindOccurrence(const std::u16string& Text, TQXFindOptions Direction)
{
    return FindText(Text, Direction, -1, -1, -1, -1, false);
}

void TQXMemo::acnMultiSelectionAddWord()
{
    std::u16string text = Selection();
    if (!text.empty()) {
        FHighlightSelectionWord = text;
        AddSelectionAsMultiSelection(false);
    } else {
        text = FHighlightSelectionWord;
    }
    if (FindOccurrence(text, frDownward))
        AddSelectionAsMultiSelection(false);
    Invalidate();
}

void TQXMemo::acnMultiSelectionSkipWord()
{
    std::u16string text = Selection();
    if (!text.empty()) {
        FHighlightSelectionWord = text;
    } else {
        text = FHighlightSelectionWord;
        // The occurrence skipped is the one the last caret took.
        if (!FMultiCursorList.empty()) {
            FMultiCursorList.pop_back();
            // No caret left: the ordinary caret shows again.
            if (FMultiCursorList.empty())
                ExitMultiEditMode();
        }
    }
    if (FindOccurrence(text, frDownward) && !FMultiCursorList.empty())
        AddSelectionAsMultiSelection(false);
    Invalidate();
}

void TQXMemo::acnMultiSelectionUndoAddWord()
{
    if (FMultiCursorList.empty())
        return;
    if (CaretInSelectionOf(FMultiCursorList.back(), FCurX, FCurY)) {
        FMultiCursorList.pop_back();
        if (FMultiCursorList.empty())
            ExitMultiEditMode();
        else if (OnSelectionChange)
            OnSelectionChange(this, true);
    }
    // The first search finds the occurrence at the caret, the second the one before it.
    ClearSelection(false);
    FindOccurrence(FHighlightSelectionWord, frUpward);
    FindOccurrence(FHighlightSelectionWord, frUpward);
    Invalidate();
    if (!FMultiCursorList.empty()) {
        if (!CaretInSelectionOf(FMultiCursorList.back(), FCurX, FCurY)) {
            AddSelectionAsMultiSelection(false);
            return;
        }
        if (FMultiCursorList.size() > 1)
            return;
    }
    ExitMultiEditMode();
}

void TQXMemo::acnShowRTL()
{
    if (!FRTLDialog)
        return;
    TRTLEntry entry;
    entry.Caption = ReadLanguageValue(u"Menu", u"1085", u"");
    entry.OkCaption = ReadLanguageValue(u"Buttons", u"100", u"");
    entry.CancelCaption = ReadLanguageValue(u"Buttons", u"101", u"");
    entry.Background = FBkColor;
    entry.FontColor = FFontColor;
    entry.Font = FFont;
    // Smaller than the editor by 100 pixels each way, but never too small to use.
    const TRect bounds = FHost.BoundsRect();
    entry.Width = std::max(bounds.Width() - 100, 200);
    entry.Height = std::max(bounds.Height() - 100, 120);
    if (!SelectionExists() && FCurY >= 0 && FCurY < FLines->Count()) {
        const int length = FLines->GetLineLength(FCurY);
        entry.CaretPosition = std::clamp(FCurX, 0, length);
        SetSelection2(0, FCurY, length, FCurY, true, false);
    }
    entry.Text = Selection();
    if (FRTLDialog(entry))
        SetSelection(entry.Text);
}
