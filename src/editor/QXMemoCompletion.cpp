// Autocompletion as the editor drives it: the timer that opens the popup when the user pauses
// after typing, the characters that start that timer, the document's words for word
// completion, the keys and clicks of the shown list (filtering it and inserting the chosen
// item), and hiding the popup. The popup fills and draws its own list.
#include "editor/QXMemo.h"

#include "editor/AutoCompletion.h"
#include "lsp/LSPHint.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"
#include "view/QXHintWindow.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

std::u16string Lower(const std::u16string& s)
{
    return TQXUniUtils::QXWideLowercase(s);
}

bool Contains(std::u16string_view s, std::u16string_view part)
{
    return s.find(part) != std::u16string_view::npos;
}

} // namespace

MemoCompletionState::MemoCompletionState()
    : FAutoCompletion(std::make_unique<TAutoCompletion>()),
      FAutoCompleteList(std::make_unique<TElWideStringList>())
{
}
MemoCompletionState::~MemoCompletionState() = default;

namespace {

// The selected item of the list; False when none is.
bool SelectedItem(const TAutoForm* form, std::u16string& Text, TObject*& Object)
{
    if (!form || form->FList.ItemIndex < 0 || form->FList.ItemIndex >= form->FList.Count())
        return false;
    const TAutoCompletionListBox::Item& item = form->FList.At(form->FList.ItemIndex);
    Text = item.text;
    Object = item.object;
    return true;
}

} // namespace

void TQXCustomMemo::SetWordCompleteActive(bool Value)
{
    FWordCompleteActive = Value;
    FAutoCompletion->FWordComplete = Value;
}

void TQXCustomMemo::SetFuzzyAutoCompleteSearch(bool Value)
{
    FFuzzyAutoCompleteSearch = Value;
    // The list's background marks fuzzy matching; an open list follows it at once.
    if (CompletionPopupVisible()) {
        SetAutoCompletionColors();
        FilterAutoCompletionList(FAutoCompleteString);
    }
}

// --- opening ------------------------------------------------------------------------------------

void TQXCustomMemo::StartAutoCompleteTimer()
{
    FAutoCompleteTimer->SetEnabled(false);
    FAutoCompleteTimer->SetEnabled(true);
}

bool TQXCustomMemo::IsTriggerChar(char16_t ch, bool bSkipSyntaxChars) const
{
    if (!FStyles || ch == 0)
        return false;
    if (!bSkipSyntaxChars && (ch == FStyles->FAutoCompleteCharA || ch == FStyles->FAutoCompleteCharB ||
                              ch == FStyles->FAutoCompleteCharC))
        return true;
    return std::find(FLSPTriggerArray.begin(), FLSPTriggerArray.end(), std::u16string(1, ch)) !=
           FLSPTriggerArray.end();
}

void TQXCustomMemo::OnAutoCompleteTimer()
{
    FAutoCompleteTimer->SetEnabled(false);
    if (FClosing)
        return;
    if (FAutoCompletion->FWordComplete) {
        FAutoCompleteDot = false;
        FLetShowAutoCompletion = false;
        FWordComplete = true;
        ShowFormAutoCompletion(false, false);
        FWordComplete = false;
        return;
    }
    if (!FAutoCompletion->FActive)
        return;
    FAutoCompletion->FWordComplete = false;
    // Not inside comments and strings; in a page's tags, attribute values are completed too.
    const TStyle state = StateAt(FCurY, FCurX);
    const TStyleProperties& p = state.Properties;
    const bool comment =
        p.GetValue(TStyleProperties::InComment) || p.GetValue(TStyleProperties::InLineComment);
    const bool allowed = (!comment && p.BracketId <= 0) ||
                         (FHtml && p.BracketId > 0 && p.GetValue(TStyleProperties::InTag)) ||
                         (FHtml && IsInsideStyleAttribute(FCurY, FCurX));
    if (!allowed)
        return;
    const std::u16string word = FullWordAtCursor();
    if (!word.empty() && !(FHost.CanFocus() && word != u"."))
        return;
    FAutoCompleteDot = true;
    FDotPoint = {FCurX, FCurY};
    ShowFormAutoCompletion(false, false);
}

void TQXCustomMemo::CompletionTriggers(char16_t Key)
{
    auto start = [this] {
        FAutoCompletion->FWordComplete = false;
        StartAutoCompleteTimer();
    };
    if (FHtml) {
        TStyle state = StateAt(FCurY, FCurX);
        const bool inTag = state.Properties.GetValue(TStyleProperties::InTag) || IsCaretInTag();
        // The character before the typed quote, which stands left of the caret.
        const char16_t beforeQuote = FCurX >= 2 ? CharAtPosX(FCurX - 1) : u'\0';
        if (Key == u'<' || (Key == u' ' && (inTag || ScriptTypeAtCursor(state) == scCSS)) ||
            (Key == u'"' && inTag && beforeQuote == u'=') ||
            (Key == u'/' && inTag && TextBeforeCaretIs(u"</"))) {
            start();
            return;
        }
    } else if (!FRecordMacro && FAutoCompletion->FActive && IsTriggerChar(Key, false)) {
        start();
        return;
    }
    if (FWordCompleteActive && !FRecordMacro && Key > 32 && Key != 127) {
        const TQXCustomMemoStyles* set = FHtml && HtmlStyle(scHtml) ? HtmlStyle(scHtml) : FStyles;
        const bool symbol =
            (set && set->FSymbols.find(Key) != std::u16string::npos) || Key == u'\'' || Key == u'"';
        if (!symbol || !IsWordDelimiter(Key)) {
            FAutoCompletion->FUserMenu = false;
            FAutoCompletion->FWordComplete = true;
            StartAutoCompleteTimer();
            return; // the word-completion opening is all this key does
        }
    }
    if (Key == u'(' || Key == u')' ||
        (FStyles && (Key == FStyles->FHintParameter.FStartchar || Key == FStyles->FHintParameter.FEndchar)))
        UpdateParameterHint();
    if (!FRecordMacro && FAutoCompletion->FActive && FStyles &&
        ((Key == u'>' && FCurX >= 2 && CharAtPosX(FCurX - 1) == u'-') || IsTriggerChar(Key, true)))
        StartAutoCompleteTimer();
}

// --- the document's words ----------------------------------------------------------------------

int TQXCustomMemo::CollectDocumentWords(const std::u16string& prefix, TElWideStringList& list)
{
    std::u16string delimiters;
    if (FStyles)
        delimiters = FStyles->FSymbols;
    else
        delimiters = FCachedDelimiters + FUserDelimiters;
    delimiters += u" \t'\"";
    // One lookup per character instead of a search of the delimiter string.
    std::array<bool, 0x10000> isDelimiter{};
    for (char16_t c : delimiters)
        isDelimiter[c] = true;
    const std::u16string lowerPrefix = Lower(prefix);
    std::u16string upperPrefix = lowerPrefix;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        upperPrefix[i] = TQXUniUtils::QXWideUppercase(lowerPrefix.substr(i, 1))[0];
    const std::size_t n = prefix.size();

    // The words in found order, each spelling once; sorted at the end as a sorted list without
    // duplicates keeps them (letter case aside, the first found spelling stays). Inserting
    // into a sorted list one by one would move the list for every new word: in a large
    // document with many words of a short prefix that takes minutes.
    std::vector<std::u16string> words;
    std::unordered_set<std::u16string> seen;
    const int rows = FLines->Count();
    std::u16string scratch; // narrow rows are read without widening them
    for (int y = 0; y < rows; ++y) {
        const std::u16string_view row = FLines->Read(y, scratch);
        const std::size_t len = row.size();
        std::size_t i = 0;
        while (i + n <= len && n > 0) {
            // A word starts at the row start or after a delimiter.
            if (i > 0 && !isDelimiter[row[i - 1]]) {
                ++i;
                continue;
            }
            bool match = true;
            for (std::size_t k = 0; k < n && match; ++k)
                match = row[i + k] == lowerPrefix[k] || row[i + k] == upperPrefix[k];
            if (!match) {
                ++i;
                continue;
            }
            std::size_t e = i + n;
            while (e < len && (!isDelimiter[row[e]] || row[e] == u'.'))
                ++e;
            const bool holdsCaret =
                y == FCurY && static_cast<int>(i) <= FCurX && FCurX <= static_cast<int>(e);
            if (e - i >= 2 && !holdsCaret) {
                std::u16string word(row.substr(i, e - i));
                if (seen.insert(word).second)
                    words.push_back(std::move(word));
            }
            i = e + 1;
        }
    }
    std::stable_sort(words.begin(), words.end(), [](const std::u16string& a, const std::u16string& b) {
        return zelvo::CompareTextLocale(a, b) < 0;
    });
    words.erase(std::unique(words.begin(), words.end(),
                            [](const std::u16string& a, const std::u16string& b) {
                                return zelvo::CompareTextLocale(a, b) == 0;
                            }),
                words.end());
    // A prefix that is itself the only word offers nothing.
    if (!(words.size() == 1 && words[0] == prefix)) {
        if (list.Capacity() < list.Count() + static_cast<int>(words.size()))
            list.SetCapacity(list.Count() + static_cast<int>(words.size()));
        for (const std::u16string& word : words)
            list.Add(word);
    }
    return list.Count();
}

// --- the shown list ------------------------------------------------------------------------------

void TQXCustomMemo::AttachCompletionListEvents()
{
    FCompletionListEvents = true;
}

void TQXCustomMemo::DetachCompletionListEvents()
{
    FCompletionListEvents = false;
}

std::u16string TQXCustomMemo::CompletionFilterAtCaret(std::u16string_view allowed)
{
    const int row = FAutoCompleteDot ? FDotPoint.Y : FCurY;
    std::u16string filter = TokenAtLeftOfXY(FCurX, row, false, false, std::u16string(allowed));
    if (FAutoCompleteDot)
        filter = Lower(filter);
    if (FHtml && !filter.empty() && filter[0] == u'/')
        filter.erase(0, 1);
    return filter;
}

void TQXCustomMemo::CompletionListKeyDown(TObject* /*Sender*/, std::uint16_t& Key, TShiftState Shift)
{
    if (!FCompletionListEvents)
        return;
    const bool userMenuOverSelection = FAutoCompletion->FUserMenu && SelectionExists();
    switch (Key) {
    case VK_RETURN:
    case VK_TAB: {
        Key = 0;
        if (AcceptCompletionItem(true, Shift))
            UpdateParameterHint();
        return;
    }
    case VK_BACK: {
        Key = 0;
        if (userMenuOverSelection && !FAutoCompleteDot) {
            if (!FUserMenuListString.empty())
                FUserMenuListString.pop_back();
            FilterAutoCompletionList(FUserMenuListString);
            return;
        }
        if (!FReadOnly)
            Backspace();
        const std::u16string filter = FAutoCompleteDot
                                          ? Lower(TokenAtLeftOfXY(FCurX, FDotPoint.Y, false, false, u""))
                                          : FullWordAtCursor();
        const bool atOrRightOfDot = FCurX >= FDotPoint.X;
        if ((!FAutoCompleteDot || atOrRightOfDot) && (!FWordComplete || !filter.empty()) &&
            (!FAutoCompletion->FUserMenu || atOrRightOfDot))
            FilterAutoCompletionList(filter);
        else
            HideFormAutoCompletion();
        return;
    }
    case VK_ESCAPE:
        Key = 0;
        HideFormAutoCompletion();
        ShowCaret(true);
        return;
    case VK_SPACE: {
        Key = 0;
        DetachCompletionListEvents();
        HideFormAutoCompletion();
        ShowCaret(true);
        if ((Shift & (ssCtrl | ssAlt)) == ssCtrl) {
            // Ctrl+Space over a list the typing timer opened is the editor's own request for
            // the full list (Ctrl+Shift+Space its parameter hint), never a typed blank.
            std::uint16_t again = VK_SPACE;
            KeyDown(again, Shift);
            return;
        }
        char16_t space = u' ';
        KeyPress(space);
        return;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        Key == VK_LEFT ? MoveCursor(-1, 0, 0, false, false, false) : MoveCursor(1, 0, 0, false, false, false);
        Key = 0;
        if (FCurX < FDotPoint.X) {
            HideFormAutoCompletion();
            ShowCaret(true);
            return;
        }
        std::u16string filter;
        const TQXCustomMemoStyles* set = StyleAtCursor();
        if (set && zelvo::IsCssFamily(set->FSyntaxName)) {
            std::u16string property;
            GetCSSPropertyAtCursor(property, filter);
        } else {
            filter = CompletionFilterAtCaret(u"");
            const std::size_t dot = filter.rfind(u'.');
            if (dot != std::u16string::npos)
                filter.erase(0, dot + 1);
        }
        FilterAutoCompletionList(filter);
        return;
    }
    case VK_DELETE:
        Key = 0;
        if (!FReadOnly && !FAutoCompletion->FUserMenu)
            DeleteChar(-1, -1);
        return;
    default:
        return;
    }
}

void TQXCustomMemo::CompletionListKeyPress(TObject* /*Sender*/, char16_t& Key)
{
    if (!FCompletionListEvents)
        return;
    const char16_t c = Key;
    Key = 0;
    if (FAutoCompletion->FUserMenu && SelectionExists() && !FAutoCompleteDot && c > u' ') {
        FUserMenuListString += Lower(std::u16string(1, c));
        FilterAutoCompletionList(FUserMenuListString);
        return;
    }
    if (Contains(u"<>/;:=()[]{}\\+*.", std::u16string_view(&c, 1))) {
        if (OnCanceltAutoCompletion)
            OnCanceltAutoCompletion(this);
        HideFormAutoCompletion();
        FLetShowAutoCompletion = true;
        ShowCaret(true);
        if (Contains(u"<>=:;([{\\+*", std::u16string_view(&c, 1))) {
            const bool stopTags = FAutoCompletion->FStopTag;
            // Accepted as a click accepts: the character follows the item as typed, with no
            // Tab sent between them.
            AcceptCompletionItem(false, 0);
            if (!stopTags && c == u';') {
                TypeCharacter(u";");
            } else if (!stopTags && c == u':') {
                Key = c; // the editor's own key handling types it
                KeyPress(Key);
            }
            return;
        }
        if (c == u'/' || c == u'.') {
            char16_t passed = c;
            KeyPress(passed);
        }
        return;
    }
    if (c <= u' ')
        return;
    TypeCharacter(std::u16string(1, c));
    FilterAutoCompletionList(CompletionFilterAtCaret(u"!&@$-_"));
    FAutoCompletionHintTimer->SetEnabled(true);
}

void TQXCustomMemo::CompletionListKeyUp(TObject* /*Sender*/, std::uint16_t& Key, TShiftState /*Shift*/)
{
    if (!FCompletionListEvents)
        return;
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        if (FAutoCompletion->FAbbreviations && OnExpandAbbreviation) {
            FAbbreviationHintTimer->SetEnabled(false);
            FAbbreviationHintTimer->SetEnabled(true);
        }
        FAutoCompletionHintTimer->SetEnabled(true);
        break;
    default:
        break;
    }
}

void TQXCustomMemo::CompletionListMouseUp(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState Shift,
                                          int /*X*/, int /*Y*/)
{
    if (FCompletionListEvents)
        AcceptCompletionItem(false, Shift);
}

bool TQXCustomMemo::AcceptCompletionItem(bool bKey, TShiftState Shift)
{
    std::u16string name;
    TObject* object = nullptr;
    if (!SelectedItem(FormAutoCompletion.get(), name, object)) {
        if (!bKey)
            return false;
        DetachCompletionListEvents();
        HideFormAutoCompletion();
        ShowCaret(true);
        return true;
    }
    if (!FormAutoCompletion->FList.FHighlightMethods) {
        const std::size_t eq = name.find(u'=');
        if (eq != std::u16string::npos)
            name.erase(eq);
    }
    const TQXBitmap* item = dynamic_cast<const TQXBitmap*>(object);
    const bool abbreviation = FAutoCompletion->FAbbreviations || (item && item->IsEmmet);
    if (abbreviation && SelectionExists() && OnExpandAbbreviation) {
        name = std::u16string(WTrim(name));
        std::u16string value = u"1", title = u"#";
        bool multiCursorTabs = false;
        OnExpandAbbreviation(this, name, value, title, item && item->nr == 12, multiCursorTabs);
        DetachCompletionListEvents();
        HideFormAutoCompletion();
        if (!title.empty()) {
            int clip = 0;
            for (char16_t c : title)
                if (c >= u'0' && c <= u'9')
                    clip = clip * 10 + (c - u'0');
            ExpandClip(name, value, clip);
        } else {
            InsertExpandedAbbreviation(value, multiCursorTabs);
        }
        return false;
    }
    if (abbreviation) {
        name = std::u16string(WTrim(name));
        SetSelection2(std::min(FDotPoint.X, FCurX), FCurY, FCurX, FCurY, false, false);
        InsertSelection(name);
        DetachCompletionListEvents();
        HideFormAutoCompletion();
        if ((Shift & ssShift) || SelectionExists()) {
            bool expanded = false;
            if (OnExpandAbbreviationAtCursor)
                OnExpandAbbreviationAtCursor(this, expanded);
        }
        return false;
    }
    if (name.rfind(u"\u00BB", 0) == 0)
        return false; // a sub-list: the completion window opens it

    std::u16string text = item && !item->sValue.empty() ? item->sValue : name;
    for (std::size_t at = text.find(u"\\f"); at != std::u16string::npos; at = text.find(u"\\f", at + 2))
        text.replace(at, 2, u"\r\n");

    const bool css = zelvo::IsCssFamily(FAutoSyntaxName);
    const bool userMenuOverSelection = FAutoCompletion->FUserMenu && SelectionExists();
    char16_t bracket = 0;
    const int tokenEnd = GetTokenEndRightOfCaret(bracket);
    int from = FCurX, to = std::max(tokenEnd, FCurX);
    if (css) {
        from = std::min(FDotPoint.X, FCurX);
    } else if (!userMenuOverSelection) {
        from = FCurX - static_cast<int>(TokenAtLeftOfXY(FCurX, FCurY, false, false, u"").size());
        const std::size_t filterDot = FAutoCompleteString.rfind(u'.');
        if (filterDot != std::u16string::npos && text.find(u'.') != std::u16string::npos)
            text.erase(0, std::min(text.size(), filterDot + 1));
        // A text opening with "<" or "/" takes that character along only where it was typed
        // before the word: anything else there (a tag's ">", a blank) is text of its own.
        if (!text.empty() && (text[0] == u'<' || text[0] == u'/') && CharAtPosX(from) == text[0])
            --from;
    }
    if (item && item->IsLSPClipAsSnippet) {
        // A snippet replaces what was typed of it as any item does, its stops those of a clip.
        if (!userMenuOverSelection)
            SetSelection2(from, FCurY, to, FCurY, false, false);
        DetachCompletionListEvents();
        HideFormAutoCompletion();
        InsertSnippet(text);
        return false;
    }
    if (bracket != 0) {
        const std::size_t at = text.find(bracket);
        if (at != std::u16string::npos)
            text.erase(at);
    }

    if (OnAutoCompletion)
        OnAutoCompletion(this, text);
    // The caret's place in the inserted text: a "?" marks it, else after the first quote or
    // bracket that a value or arguments go into.
    int target = -1;
    const std::size_t mark = text.find(u'?');
    if (mark != std::u16string::npos) {
        text.erase(mark, 1);
        target = static_cast<int>(mark);
    } else {
        const std::size_t quote = text.find(u'"'), paren = text.find(u'(');
        const std::size_t later = quote == std::u16string::npos   ? paren
                                  : paren == std::u16string::npos ? quote
                                                                  : std::max(quote, paren);
        const std::size_t gt = text.find(u'>'), square = text.find(u'[');
        const std::size_t after = later != std::u16string::npos ? later
                                  : gt != std::u16string::npos  ? gt
                                                                : square;
        if (after != std::u16string::npos)
            target = static_cast<int>(after) + 1;
    }
    const int row = FCurY;
    if (userMenuOverSelection) {
        int sx = 0, sy = 0, ex = 0, ey = 0;
        OrderedSelection(sx, sy, ex, ey);
        from = sx;
        if (target >= 0) {
            const std::u16string selected = TextBetween(sx, sy, ex, ey);
            InsertSelection(text.substr(0, static_cast<std::size_t>(target)) + selected +
                            text.substr(static_cast<std::size_t>(target)));
        } else {
            InsertSelection(text);
        }
    } else {
        SetSelection2(from, row, to, row, false, false);
        InsertSelection(text);
    }
    if (target >= 0) {
        int x = from + target, y = userMenuOverSelection ? FCurY : row;
        if (!userMenuOverSelection) {
            while (y + 1 < FLines->Count() && x > FLines->GetLineLength(y)) {
                x -= FLines->GetLineLength(y) + 2;
                ++y;
            }
        }
        SetTextCursor(x, y, true);
        UpdateParameterHint();
    }
    DetachCompletionListEvents();
    HideFormAutoCompletion();

    TStyle state;
    if (FHtml && ScriptTypeAtCursor(state) == scHtml && Contains(text, u"=\"")) {
        StartAutoCompleteTimer(); // the attribute's value comes next
        return false;
    }
    if (css && Contains(text, u":")) {
        StartAutoCompleteTimer(); // the property's value comes next
        return false;
    }
    if (!bKey || !css) {
        ShowCaret(true);
        return bKey;
    }
    std::u16string property, value;
    GetCSSPropertyAtCursor(property, value);
    if (property.empty()) {
        // The word may be an abbreviation the editor's Tab expands.
        std::uint16_t tab = VK_TAB;
        KeyDown(tab, 0);
    }
    return false;
}

// --- the popup's own events ------------------------------------------------------------------

void TQXCustomMemo::AutoCompletionFormClose(TObject* /*Sender*/)
{
    if (FormAutoCompletion)
        FormAutoCompletion->Hide();
}

void TQXCustomMemo::AutoCompletionFormDeactivate(TObject* Sender)
{
    // While the list's events are wired, losing the focus leaves the popup open.
    if (!FCompletionListEvents)
        AutoCompletionFormClose(Sender);
}

void TQXCustomMemo::AutoCompletionFormResize(TObject* /*Sender*/)
{
    if (!FormAutoCompletion)
        return;
    const int height = FormAutoCompletion->Height();
    if (height < 8)
        FormAutoCompletion->SetHeight(10);
    else if (height > 400)
        FormAutoCompletion->SetHeight(400);
}

void TQXCustomMemo::HideFormAutoCompletion()
{
    if (FClosing)
        return;
    FAutoCompletionHintTimer->SetEnabled(false);
    // The help on the list's item goes with the list; a parameter hint that accepting an
    // item showed stays.
    if (FHintForm->Visible() && FHintForm->Active == 10)
        FHintForm->Hide();
    HideAbbreviationHint();
    FAutoCompleteDot = false;
    FAutoCompletionToken.clear();
    FAutoCompletion->FUserMenu = false;
    FAutoCompletion->FAbbreviations = false;
    if (!CompletionPopupVisible())
        return;
    try {
        FormAutoCompletion->Hide();
    } catch (...) {
        // A popup that cannot hide stays where it is; the editor goes on.
    }
    if (OnSaveAutoCompletionHeight)
        OnSaveAutoCompletionHeight(this, FormAutoCompletion->Height());
    if (!FHost.Focused())
        FHost.SetFocus();
}

void TQXCustomMemo::HideHint()
{
    if (FHintForm && FHintForm->Visible())
        FHintForm->Hide();
    if (FLSPHoverHint && FLSPHoverHint->Visible())
        FLSPHoverHint->Hide();
    FHintLeft = -1;
    // Signatures prepared for the hidden call would otherwise show for the next one typed.
    FHintString.clear();
}

void TQXCustomMemo::OnAbbreviationHintTimer()
{
    FAbbreviationHintTimer->SetEnabled(false);
    if (!FAutoCompletion->FAbbreviations || !OnExpandAbbreviation || !FormAutoCompletion)
        return;
    std::u16string text;
    TObject* object = nullptr;
    if (!SelectedItem(FormAutoCompletion.get(), text, object) || text.empty())
        return;
    const TQXBitmap* item = dynamic_cast<const TQXBitmap*>(object);
    std::u16string value = SelectionExists() ? u"1" : u"", title;
    bool multiCursorTabs = false;
    OnExpandAbbreviation(this, text, value, title, item && item->nr == 12, multiCursorTabs);
    // Right of the list, level with its top.
    const TAutoForm& list = *FormAutoCompletion;
    FHost.ShowBalloonHint({list.Left() + list.Width() + 1, list.Top()}, title, value);
}

void TQXCustomMemo::OnAutoCompletionHintTimer()
{
    if (FClosing) {
        FAutoCompletionHintTimer->SetEnabled(false);
        HideHint();
        HideColorHint();
        HideImageHint();
        return;
    }
    std::u16string text;
    TObject* object = nullptr;
    if (!SelectedItem(FormAutoCompletion.get(), text, object)) {
        if (FHintForm->Visible())
            FHintForm->Hide();
        return;
    }
    FAutoCompletionHintTimer->SetEnabled(false);
    text = text.substr(0, text.find(u'('));
    const TQXBitmap* item = dynamic_cast<const TQXBitmap*>(object);
    ShowHelpInsightHint(text, item && item->IsEmmet, object == nullptr, object);
    FHelpInsightString = text;
}
