// The words and texts the user highlights until removing them again, and the matching word
// the background thread finds inside the caret's method.
#include "editor/QXMemo.h"

#include "textbuf/HashedStringList.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

// Keeps what the memo highlights on request: a list of words, a list of selected texts, a list of
// expressions with their own colours, and one matching word with its row range. The acn commands
// take the text from the caret or the selection, may append kInstantMark, and pass it to the list
// methods, which share AddOnce and RemoveOrEmpty. Those list methods change data without
// repainting, so each command calls Invalidate afterwards.
constexpr char16_t kInstantMark = 0x007F;

void AddOnce(THashedStringList& List, const std::u16string& ws)
{
    // A word with the mark and the same word without it are different strings, so both can be
    // held.
    if (!ws.empty() && List.IndexOf(ws) < 0)
        List.Add(ws);
}

// Instant entries (ending in U+007F) go all at once and alone. Otherwise an empty text, or
// one the list does not hold, empties the list when greedy: the caret on anything but a
// highlighted text means "remove them all".
void RemoveOrEmpty(THashedStringList& List, const std::u16string& ws, bool bGreedy, bool bInstant)
{
    if (bInstant) {
        // Backwards, because Delete moves the later entries down: going up, the second of two
        // neighbouring instant entries would be skipped.
        for (int k = List.Count() - 1; k >= 0; --k) {
            const std::u16string& entry = List.Get(k);
            if (!entry.empty() && entry.back() == kInstantMark)
                List.Delete(k);
        }
        return;
    }
    // Without bGreedy a miss leaves the list as it is.
    const int i = ws.empty() ? -1 : List.IndexOf(ws);
    if (i >= 0)
        List.Delete(i);
    else if (bGreedy)
        List.Clear();
}

} // namespace

void TQXCustomMemo::AddHighlightWordToList(const std::u16string& ws)
{
    AddOnce(*FHighlightWords, ws);
}

void TQXCustomMemo::AddHighlightSelectionToList(const std::u16string& ws)
{
    AddOnce(*FHighlightSelections, ws);
}

void TQXCustomMemo::RemoveHighlightWordsFromList(const std::u16string& ws, bool bGreedy, bool bInstant)
{
    RemoveOrEmpty(*FHighlightWords, ws, bGreedy, bInstant);
}

void TQXCustomMemo::RemoveHighlightSelectionFromList(const std::u16string& ws, bool bGreedy, bool bInstant)
{
    RemoveOrEmpty(*FHighlightSelections, ws, bGreedy, bInstant);
}

void TQXCustomMemo::AddHighlightExpression(const std::u16string& AString, bool bMatchCase,
                                           bool bMatchWholeWord, bool bMatchRegEx, TColor BackgroundColor,
                                           TColor TextColor)
{
    THighlightExpression e;
    e.Text = AString;
    e.Option.BackgroundColor = BackgroundColor;
    e.Option.TextColor = TextColor;
    e.Option.MatchCase = bMatchCase;
    e.Option.MatchWholeWord = bMatchWholeWord;
    e.Option.MatchRegEx = bMatchRegEx;
    // Duplicates are not checked here, and nothing is repainted.
    FHighlightExpressionList.push_back(std::move(e));
}

void TQXCustomMemo::RemoveHighlightExpression(const std::u16string& AString)
{
    // Only the text is compared, not the options, and just the first match goes; a second entry
    // with the same text stays.
    const auto it = std::find_if(FHighlightExpressionList.begin(), FHighlightExpressionList.end(),
                                 [&](const THighlightExpression& e) { return e.Text == AString; });
    if (it != FHighlightExpressionList.end())
        FHighlightExpressionList.erase(it);
}

void TQXCustomMemo::SetHighlightExpressionList(std::vector<THighlightExpression> List)
{
    FHighlightExpressionList = std::move(List);
    Invalidate();
}

void TQXCustomMemo::SetHighlightWordInsideMethod(bool Value)
{
    FHighlightWordInsideMethod = Value;
    ThreadWorkCame();
    // Switching off drops the word at once so that no old match stays drawn.
    if (!Value) {
        FHighlightMatchingWord.clear();
        Invalidate();
    }
}

void TQXCustomMemo::UpdateMatchingWordsInMethod(const std::u16string& AWord, int AStartY, int AEndY)
{
    FHighlightMatchingWord = AWord;
    FHighlightMatchingWordStart = AStartY;
    FHighlightMatchingWordEnd = AEndY;
    Invalidate();
}

// Without a selection this is the token at the caret. A selection over several rows gives an empty
// text, on which the add command stops but the greedy removals empty their list.
std::u16string TQXMemo::HighlightTextAtCursor(bool bWiden)
{
    if (!SelectionExists())
        return TokenAtCursor();
    if (FSelStartY != FSelEndY || FSelStartY < 0 || FSelStartY >= FLines->Count())
        return {};
    const int row = FSelStartY;
    const std::u16string_view text = FLines->View(row);
    const int n = static_cast<int>(text.size());
    // The selection may run backwards or past the row's end: from 9 to 4 in a row of 7 characters
    // gives i = 4 and e = 7.
    int i = std::clamp(std::min(FSelStartX, FSelEndX), 0, n);
    int e = std::clamp(std::max(FSelStartX, FSelEndX), 0, n);
    // Both ends past the row's end clamp to the same column.
    if (i == e)
        return {};
    // Grows both ends to the nearest delimiters: "oun" selected in "int count" (5 to 8) becomes
    // "count" (4 to 9). Delimiters inside the selection stay.
    if (bWiden) {
        while (i > 0 && !IsWordDelimiter(text[static_cast<std::size_t>(i - 1)]))
            --i;
        while (e < n && !IsWordDelimiter(text[static_cast<std::size_t>(e)]))
            ++e;
        // The row must not change here, since text is a view of it and is read again below.
        SetSelection2(i, row, e, row, true, false);
    }
    return std::u16string(text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(e - i)));
}

void TQXMemo::acnHighlightText(bool bInstant)
{
    if (InHexView(nullptr))
        return;
    if (FMultiEditMode)
        ExitMultiEditMode();
    std::u16string text = HighlightTextAtCursor(true);
    if (text.empty())
        return;
    // Appended after the empty test, or an empty text would be stored as a lone mark.
    if (bInstant)
        text += kInstantMark;
    AddHighlightWordToList(text);
    Invalidate();
}

void TQXMemo::acnHighlightSelection(bool bInstant)
{
    if (InHexView(nullptr))
        return;
    if (FMultiEditMode)
        ExitMultiEditMode();
    std::u16string text = Selection();
    if (text.empty())
        return;
    if (bInstant)
        text += kInstantMark;
    AddHighlightSelectionToList(text);
    Invalidate();
}

void TQXMemo::acnUnHighlightText()
{
    // Not widened: the selection stays put, and a part of a highlighted word counts as a miss.
    RemoveHighlightWordsFromList(HighlightTextAtCursor(false), true, false);
    Invalidate();
}

void TQXMemo::acnUnHighlightSelection()
{
    RemoveHighlightSelectionFromList(HighlightTextAtCursor(false), true, false);
    Invalidate();
}

void TQXMemo::acnUnhighlightAll()
{
    // An empty text with bGreedy clears the whole list, instant entries included.
    RemoveHighlightWordsFromList({}, true, false);
    RemoveHighlightSelectionFromList({}, true, false);
    RemoveHighlightFindsFromList();
    Invalidate();
}

void TQXCustomMemo::SetHighlightWordsColors(TColor Bk, TColor Text)
{
    FHighlightWordsColor = Bk;
    FHighlightWordsColorText = Text;
    Invalidate();
}

void TQXCustomMemo::SetHighlightSelectionColors(TColor Bk, TColor Text)
{
    FHighlightSelectionColor = Bk;
    FHighlightSelectionColorText = Text;
    Invalidate();
}
