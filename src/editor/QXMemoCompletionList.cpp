// The completion list: its opening (collecting, filling, sizing, placing, colouring and
// showing it), its narrowing while the user types, the commands that open it, and what the
// platform's window forwards to it (its paint, keys, clicks and wheel).
#include "editor/QXMemoCompletionRequest.h"

#include "editor/AutoCompletion.h"
#include "platform/ControlHost.h"
#include "platform/Surface.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <string>

namespace {

// A null object or one of another class gives a null cast and counts as an ordinary item.
bool IsEmmetItem(TObject* object)
{
    const TQXBitmap* item = dynamic_cast<const TQXBitmap*>(object);
    return item && item->IsEmmet;
}

} // namespace

// --- opening --------------------------------------------------------------------------------------

void TQXCustomMemo::ShowFormAutoCompletion(bool /*bFlag*/, bool bKeepList)
{
    // Runs in a fixed order: reset what the last opening left, let a collector gather items and
    // the start column, add document words, fill and filter the rows, then size, colour and show
    // the window. The window may already be open, in which case it is refilled in place.
    if (FClosing || FRecordMacro || !FHost.CanFocus() || FClipTabs > 1)
        return;
    TAutoCompletion& settings = *FAutoCompletion;
    settings.FStopTag = false;
    FAutoSyntaxName.clear();
    FUserMenuListString.clear();
    FAutoCompleteString.clear();
    // One of the completion modes has to be on, and the user menu counts during a request alone.
    // The text also has to be editable, since a chosen item is inserted into it.
    if (!(settings.FActive || settings.FWordComplete || (settings.FUserMenu && FSpaceComplete)) ||
        FReadOnly || InCompareMode()) {
        FAutoCompleteDot = false;
        return;
    }
    CompletionRequest r;
    r.includeEmmet = FAutoCompleteIncludeEmmet;
    // Copied before the collectors run, because they clear FSpaceComplete and FWordComplete on the
    // way while later steps still need to know how the list was opened.
    r.explicitRequest = FSpaceComplete;
    r.wordRequest = FWordComplete;
    TAutoCompletionListBox& box = FormAutoCompletion->FList;
    box.Clear();
    // A list handed over empty is treated as an ordinary opening, so the collectors load their own
    // items.
    r.keepList = bKeepList && FAutoCompleteList->Count() > 0;
    if (!r.keepList)
        FAutoCompleteList->Clear();
    box.ForgetMeasuredWidths();
    if (!CollectAutoCompletionItems(r))
        return;

    // Word completion: the document's words that begin with the word left of the caret.
    if (settings.FWordComplete) {
        if (!(FSpaceComplete && !FUserMenuListString.empty()) && FAutoCompleteList->Count() > 0) {
            // Member text is reduced to what follows its last dot, so "list.ad" filters by "ad".
            // An open request with a prepared menu string keeps its text whole.
            const std::size_t dot = r.typed.rfind(u'.');
            if (dot != std::u16string::npos)
                r.typed.erase(0, dot + 1);
        }
        const std::u16string token = TokenAtLeftOfXY(FCurX, FCurY, false, false, u"");
        // Words the collector already added stay once.
        TElWideStringList words;
        // Gathered in a list of their own first, so that they can be compared with the items
        // already there.
        CollectDocumentWords(token, words);
        for (int i = 0; i < words.Count(); ++i)
            if (FAutoCompleteList->IndexOf(words.Get(i)) < 0)
                FAutoCompleteList->Add(words.Get(i));
        if (FAutoCompleteList->Count() > 0) {
            // The start moves back over the token: with "ad" typed and the caret at column 10, the
            // inserted item begins at column 8.
            FDotPoint = {FCurX - static_cast<int>(token.size()), FCurY};
            settings.FUserMenu = r.explicitRequest;
            settings.FShowImages = true;
        }
    }

    // The list shows what was gathered, in its order; Emmet items wait for a typed character
    // unless the list was handed over.
    box.Reserve(static_cast<std::size_t>(FAutoCompleteList->Count()) + 32);
    for (int i = 0; i < FAutoCompleteList->Count(); ++i) {
        TObject* object = FAutoCompleteList->GetObject(i);
        // Looked at row by row because Emmet items lie in the same list as the others. They stay
        // in FAutoCompleteList, where the filter finds them after the next typed character.
        if (!r.keepList && r.typed.empty() && IsEmmetItem(object))
            continue;
        // The row carries the item's index in FAutoCompleteList, since skipped items make row
        // numbers and item numbers differ.
        box.Add(std::u16string(FAutoCompleteList->View(i)), object, i);
    }
    box.FShowImages = settings.FShowImages;
    box.Html = FHtml;
    // Emptied before the host is asked, so a list without images does not keep the pointer from an
    // earlier opening.
    box.ImageList = nullptr;
    if (OnGetAutoCompleteImages)
        OnGetAutoCompleteImages(this, box.ImageList);

    // The word part left of the caret filters the list as it opens, however it was opened: a
    // list that opened whole selected its first item, not the first that fits what was typed.
    // An abbreviation or a tag's start left of the caret is no word to filter by.
    const bool typedWord =
        !r.typed.empty() &&
        std::none_of(r.typed.begin(), r.typed.end(), [this](char16_t c) { return IsWordDelimiter(c); });
    // The second half covers text that is no plain word, such as an abbreviation with delimiters
    // in it, when word completion is active or the request left a menu string.
    if (typedWord ||
        ((FWordCompleteActive || (r.explicitRequest && !FUserMenuListString.empty())) && !r.typed.empty()))
        FilterAutoCompletionList(r.typed);

    AttachCompletionListEvents();
    if (OnStartAutoCompletion)
        OnStartAutoCompletion(this);
    box.Font.family = FListFontName;
    box.Font.pointSize = FListFontSize;
    box.Font.antialiased = FFont.antialiased;
    if (box.Count() == 0) {
        // Nothing to offer: the keys stay the editor's.
        DetachCompletionListEvents();
        // The filter hides an open window when it empties it, so the flag falls here in that case
        // too.
        if (!CompletionPopupVisible())
            FAutoCompleteDot = false;
        return;
    }
    // The filter may have sized the window already; it is done again now that the list's fonts are
    // set.
    SizeAndPlaceAutoCompletion();
    SetAutoCompletionColors();
    // A window that is already open is not shown or focused again; the repaint at the end is
    // enough. If showing fails, the window and its hint timer are put back to closed and the
    // exception ends here.
    if (FHost.CanFocus() && !FormAutoCompletion->Visible()) {
        try {
            FormAutoCompletion->Show();
            FHost.FocusCompletionList();
            box.Select(0, FormAutoCompletion->Rows());
            FAutoCompletionHintTimer->SetEnabled(true);
        } catch (...) {
            FormAutoCompletion->Hide();
            FAutoCompletionHintTimer->SetEnabled(false);
        }
        if (settings.FAbbreviations && OnExpandAbbreviation) {
            // Off and on again, so that the wait for the abbreviation's hint starts anew for the
            // item now selected.
            FAbbreviationHintTimer->SetEnabled(false);
            FAbbreviationHintTimer->SetEnabled(true);
        }
    }
    FormAutoCompletion->Invalidate();
}

// Rebuilds the rows from the whole of FAutoCompleteList, not from the rows left by the last
// filter, so deleting a character brings items back. It is used at the opening and again while the
// user types.
void TQXCustomMemo::FilterAutoCompletionList(const std::u16string& AFilter)
{
    std::u16string filter = AFilter;
    // A member filter keeps the expression before its dot.
    const std::size_t dot = FAutoCompleteString.rfind(u'.');
    // With "list.a" remembered and "ad" passed in, the filter becomes "list.ad". A filter with a
    // dot of its own replaces the remembered text. At an opening that text is empty, so the filter
    // is taken as it is.
    if (dot != std::u16string::npos && filter.find(u'.') == std::u16string::npos)
        filter = FAutoCompleteString.substr(0, dot + 1) + filter;
    FAutoCompleteString = filter;
    TAutoCompletionListBox& box = FormAutoCompletion->FList;
    try {
        box.Clear();
        const TCompletionFilter test(filter, FFuzzyAutoCompleteSearch);
        const int count = FAutoCompleteList->Count();
        for (int i = 0; i < count; ++i) {
            const std::u16string_view text = FAutoCompleteList->View(i);
            TObject* object = FAutoCompleteList->GetObject(i);
            // Without a filter the Emmet items are left out; with one they have to match like the
            // others.
            if (filter.empty() ? !IsEmmetItem(object) : test.Matches(text))
                box.Add(std::u16string(text), object, i);
        }
        if (box.Count() > 0) {
            // The window shrinks or grows with the rows that are left, and the selection returns
            // to the first of them, as the old selection may be gone.
            SizeAndPlaceAutoCompletion();
            box.Select(0, FormAutoCompletion->Rows());
            if (FAutoCompletion->FAbbreviations && OnExpandAbbreviation) {
                FAbbreviationHintTimer->SetEnabled(false);
                FAbbreviationHintTimer->SetEnabled(true);
            }
        }
    } catch (...) {
        box.Clear(); // the list closes as an emptied one does
    }
    FormAutoCompletion->Invalidate();
    // Typing has ruled out the last item of an open list, so the window closes and the keyboard
    // goes back to the editor. During an opening the window is not visible yet, and
    // ShowFormAutoCompletion deals with the empty list itself.
    if (box.Count() == 0 && CompletionPopupVisible()) {
        FormAutoCompletion->Hide();
        HideHint();
        FAutoCompletionHintTimer->SetEnabled(false);
        FHost.SetFocus();
    }
}

void TQXCustomMemo::SizeAndPlaceAutoCompletion()
{
    TAutoForm& form = *FormAutoCompletion;
    // A surface of one pixel, needed for measuring text at the current resolution; nothing is
    // drawn on it.
    auto canvas = FHost.Surfaces().CreateImage(1, 1, FCurrentDPI);
    const TSize size = form.FList.AutoAdaptSize(*canvas, FHost.VerticalScrollBarWidth());
    // At most three quarters of the editor: in a client width of 800 the list gets no wider than
    // 600.
    const int width = std::min(size.cx, ClientWidth() * 3 / 4);
    const int height = size.cy;

    // Under the caret, its left edge at the caret; kept inside the editor at the right; above
    // the caret row when it would pass the bottom.
    const TRect rect = EditorRect(true, FCurY);
    const int cellWidth = FCellSize.W, cellHeight = FCellSize.H;
    // The caret's text position in pixels, less the columns scrolled out at the left.
    int left = TextLength(FCurY, FCurX, false, false) + rect.Left - cellWidth * FLeftCol;
    if (left + width > rect.Right)
        left = rect.Right - width - 5;
    // One pixel below the caret row: for row 14 and a cell height of 20 without a ruler this is
    // 301. If a height of 250 does not fit above a bottom of 500, the next step gives 301 - 250 -
    // 20 - 1 = 30, so the list ends at 280, where the caret row begins.
    int top = (GetRowFromLine(FCurY) + 1) * cellHeight + 1 + RulerHeight();
    if (top + height > rect.Bottom)
        top = top - height - cellHeight - 1;
    // When there is too little room above as well, the top edge wins and the list may cover the
    // caret row.
    if (top < rect.Top)
        top = rect.Top;
    form.SetBounds(left, top, width, height);
}

// Takes the colours of the syntax at the caret, so a list opened in an embedded block matches that
// block. The key colour comes from the first keyword group, else from the first tag, else from the
// string style.
void TQXCustomMemo::SetAutoCompletionColors()
{
    TAutoCompletionListBox& box = FormAutoCompletion->FList;
    TColor back;
    if (const TQXCustomMemoStyles* set = StyleAtCursor()) {
        box.FColorSel = set->FSelColor;
        box.FColorSelBk = set->FSelBkColor;
        box.FColorText = set->FTextColor;
        back = set->FBkColor;
        if (!set->FKeyWords.empty())
            box.FColorKey1 = set->FKeyWords.front()->Color;
        else if (!set->FTags.empty())
            box.FColorKey1 = set->FTags.front()->Color;
        else
            box.FColorKey1 = set->FStringStyle.TextColor;
    } else {
        box.FColorSel = FSelColor;
        box.FColorSelBk = FSelBkColor;
        box.FColorText = FFontColor;
        back = FBkColor;
    }
    // A green tint marks fuzzy matching.
    if (FFuzzyAutoCompleteSearch)
        back = BlendColors(RGBColor(40, 160, 40), back, 20);
    box.FColorBk = back;
}

// --- the commands -------------------------------------------------------------------------------

void TQXCustomMemo::CompletionRequest::OpenOnRequest(TQXCustomMemo& m, bool bSpace, bool bUserMenu,
                                                     bool bAbbreviations, bool bKeepList)
{
    // Common way in for the commands. The two settings below are switched on when asked for and
    // not switched back here, whereas the request flag is dropped once the list is open.
    if (m.FReadOnly || m.InCompareMode() || m.FHexView || m.FRecordMacro)
        return;
    m.FLetShowAutoCompletion = false;
    m.FAutoCompleteDot = false;
    // Has to be set before the opening, which copies it into explicitRequest and also tests it to
    // decide whether the user menu may be used.
    m.FSpaceComplete = bSpace;
    if (bUserMenu)
        m.FAutoCompletion->FUserMenu = true;
    if (bAbbreviations)
        m.FAutoCompletion->FAbbreviations = true;
    m.ShowFormAutoCompletion(true, bKeepList);
    m.FSpaceComplete = false;
}

void TQXCustomMemo::acnAutoComplete()
{
    CompletionRequest::OpenOnRequest(*this, true, true, false, false);
}

// Leaves the user menu setting alone and turns on abbreviations, which sends the collection to
// CollectEmmetItems.
void TQXCustomMemo::acnAutoCompleteEmmet()
{
    CompletionRequest::OpenOnRequest(*this, true, false, true, false);
}

void TQXCustomMemo::acnShowWordComplete()
{
    if (FClosing || FHexView)
        return;
    // Word completion may be off in the settings, so it is switched on for this one opening. The
    // old value is restored on both ways out, including an exception, which is passed on
    // afterwards.
    const bool remembered = FAutoCompletion->FWordComplete;
    FAutoCompletion->FWordComplete = true;
    FLetShowAutoCompletion = false;
    FAutoCompleteDot = false;
    FWordComplete = true;
    try {
        ShowFormAutoCompletion(true, false);
    } catch (...) {
        FWordComplete = false;
        FAutoCompletion->FWordComplete = remembered;
        throw;
    }
    FWordComplete = false;
    FAutoCompletion->FWordComplete = remembered;
}

// Keeps the items already in FAutoCompleteList, so they have to be put there before the call. With
// bSpace false the opening does not count as an explicit request.
void TQXCustomMemo::ShowCompletion(bool bSpace)
{
    CompletionRequest::OpenOnRequest(*this, bSpace, true, false, true);
}

void TQXCustomMemo::InsertAutoClassMember(const std::u16string& s)
{
    if (FReadOnly || InCompareMode())
        return;
    const std::size_t open = s.find(u'(');
    // The parameters are not inserted: "Add(int x)" goes in as "Add()". Text without an opening
    // bracket goes in unchanged.
    InsertSelection(open != std::u16string::npos ? s.substr(0, open + 1) + u")" : s);
    if (open != std::u16string::npos && s.find(u')') != std::u16string::npos)
        FHintString = std::u16string(WTrim(s));
    if (open != std::u16string::npos) {
        // One column back from the end of the inserted text puts the caret between the brackets.
        SetTextCursor(FCurX - 1, FCurY, true);
        UpdateParameterHint();
    }
    ShowCaret(true);
}

void TQXCustomMemo::SetAutoCompleteDelay(int Value)
{
    // A negative delay switches automatic opening off and is stored as 0. A later delay of 0 or
    // more does not switch it on again.
    if (Value < 0) {
        FAutoCompletion->FActive = false;
        Value = 0;
    }
    FAutoCompletion->FDelay = Value;
    FAutoCompleteTimer->SetInterval(Value);
}

// --- the window's paint and input -----------------------------------------------------------------

void TQXCustomMemo::AutoCompletionPaint(zelvo::Surface& Canvas)
{
    FormAutoCompletion->Paint(Canvas);
}

void TQXCustomMemo::AutoCompletionKeyDown(std::uint16_t& Key, TShiftState Shift)
{
    // The shared key handler goes first and can use up the key by setting it to 0. What it leaves
    // is tried as a navigation key while the list is still open, and is set to 0 if the list took
    // it.
    CompletionListKeyDown(this, Key, Shift);
    if (Key != 0 && CompletionPopupVisible() &&
        FormAutoCompletion->FList.NavigationKey(Key, FormAutoCompletion->Rows())) {
        Key = 0;
        FormAutoCompletion->Invalidate();
    }
}

void TQXCustomMemo::AutoCompletionKeyPress(char16_t& Key)
{
    CompletionListKeyPress(this, Key);
}

void TQXCustomMemo::AutoCompletionKeyUp(std::uint16_t& Key, TShiftState Shift)
{
    CompletionListKeyUp(this, Key, Shift);
}

void TQXCustomMemo::AutoCompletionMouseDown(int /*X*/, int Y)
{
    TAutoForm& form = *FormAutoCompletion;
    // Y counts from the window's top, so the list's own top is taken off. A negative index means
    // that no item lies there, and the selection stays.
    const int index = form.FList.ItemAtY(Y - form.ListRect().Top);
    if (index >= 0) {
        form.FList.Select(index, form.Rows());
        form.Invalidate();
    }
}

void TQXCustomMemo::AutoCompletionMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TAutoForm& form = *FormAutoCompletion;
    // Only a left click released over an item is passed on as a choice; other buttons and the
    // empty space beside the items do nothing.
    if (Button == mbLeft && form.FList.ItemAtY(Y - form.ListRect().Top) >= 0)
        CompletionListMouseUp(this, Button, Shift, X, Y);
}

void TQXCustomMemo::AutoCompletionWheel(int Notches)
{
    // Three rows a notch, and a positive notch scrolls up: from top row 10 one notch asks for row
    // 7.
    AutoCompletionScrollTo(FormAutoCompletion->FList.TopIndex - Notches * 3);
}

void TQXCustomMemo::AutoCompletionScrollTo(int TopIndex)
{
    FormAutoCompletion->FList.SetTopIndex(TopIndex, FormAutoCompletion->Rows());
    FormAutoCompletion->Invalidate();
}
