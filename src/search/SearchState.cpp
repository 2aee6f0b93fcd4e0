/*
 * Runs find next and previous in the active editor, and hands listings and counts of the current
 * document to a worker. FindNext copies the find bar's toggles into FAdvSearchOpt, adds them to
 * FFindOptions, prepares the texts when the search is new, and leaves the search itself to
 * FindNextInMemo. FFindNew ties the calls together: while it is set, the options are rebuilt and
 * the caret may move to the top; once a search has run to its end it is cleared, and later calls
 * go on from the caret.
 */
#include "search/SearchState.h"

#include "editor/Macro.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoInputState.h"
#include "view/MemoViewState.h"
#include "search/SearchText.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <utility>

namespace zelvo {

WindowSearch::WindowSearch(SearchHost Host) : FHost(std::move(Host)) {}

bool WindowSearch::ReadBool(std::u16string_view Key, bool Default) const
{
    return FHost.ReadBool ? FHost.ReadBool(u"Search", Key, Default) : Default;
}

// Without a panel the record keeps its values. A new toggle needs a row in this table and, if it
// affects finding, also an entry in FindNext and in InitFindStart; PreserveCase has a row here
// only, since it concerns replacing.
void WindowSearch::SetSearchOptionsFromPanel()
{
    if (!FHost.PanelToggles)
        return;
    static constexpr std::pair<bool FindPanelToggles::*, bool TAdvSearchOptions::*> kFields[] = {
        {&FindPanelToggles::Case, &TAdvSearchOptions::bCase},
        {&FindPanelToggles::PreserveCase, &TAdvSearchOptions::bReplacePreserveCase},
        {&FindPanelToggles::WholeWord, &TAdvSearchOptions::bMatchWord},
        {&FindPanelToggles::RegEx, &TAdvSearchOptions::bRegular},
        {&FindPanelToggles::SkipComments, &TAdvSearchOptions::bSkipComments},
        {&FindPanelToggles::SkipStrings, &TAdvSearchOptions::bSkipStrings},
        {&FindPanelToggles::SkipTags, &TAdvSearchOptions::bSkipTags}};
    const FindPanelToggles t = FHost.PanelToggles();
    for (const auto& [toggle, field] : kFields)
        FAdvSearchOpt.*field = t.*toggle;
}

bool WindowSearch::FindNext(bool bUp, const std::u16string& AFindText)
{
    SetSearchOptionsFromPanel();
    const TAdvSearchOptions& o = FAdvSearchOpt;
    // Options are only added here; a new search takes them afresh from the record.
    const std::pair<bool, TQXFindOptions> toggles[] = {{o.bMatchWord, frWord},
                                                       {o.bCase, frCase},
                                                       {o.bSkipTags, frSkipTags},
                                                       {o.bSkipStrings, frSkipStrings},
                                                       {o.bSkipComments, frSkipComments},
                                                       {o.bRegular, frRegExp}};
    // Has to happen before FindNextInMemo, which looks at frRegExp to decide about the selected
    // text before InitFindStart rebuilds the options. Since bits are only added, a toggle released
    // during a running search takes effect with the next new one.
    for (const auto& [down, option] : toggles)
        if (down)
            FFindOptions |= option;
    if (FFindNew)
        PrepareFindText(AFindText);
    return FindNextInMemo(bUp, false, true, false) > 0;
}

// The width is the number of hex digits per character. "41 42" becomes "AB" in binary mode, but
// the single character U+4142 in hex view.
std::u16string WindowSearch::HexOrText(const MemoSearchRole& Memo, const std::u16string& Text,
                                       const std::u16string& Otherwise) const
{
    const int width = Memo.BinaryMode() ? 2 : Memo.HexView() ? 4 : 0;
    std::u16string converted;
    if (width > 0 && HexGroupsToText(Text, width, converted))
        return converted;
    return width > 0 ? Otherwise : Text;
}

void WindowSearch::PrepareFindText(const std::u16string& AText)
{
    MemoSearchRole* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (!memo)
        return;
    const std::u16string combo = FHost.FindComboText ? FHost.FindComboText() : std::u16string();
    const std::u16string replace = FHost.ReplaceComboText ? FHost.ReplaceComboText() : std::u16string();
    // Marks are converted before the hex reading, so a text with a tab or line break mark does not
    // count as hex and stays text.
    const std::u16string text = ConvertFindMarks(AText.empty() ? combo : AText);
    if (!combo.empty() && FHost.AddFindHistory)
        FHost.AddFindHistory(combo);
    if (!replace.empty() && FHost.AddReplaceHistory)
        FHost.AddReplaceHistory(replace);
    // The selection has to go, because FindNextInMemo would otherwise take a selection within one
    // line as the find text and overwrite the one set below.
    memo->ClearSelection(false);
    FFindText = HexOrText(*memo, text, text);
    const std::u16string replaceText = ConvertFindMarks(replace);
    FReplaceText = HexOrText(*memo, replaceText, replaceText);
}

// Unlike PrepareFindText, this leaves FReplaceText alone and puts the find box's text into the
// history even when AFindText differs from it.
void WindowSearch::SetFindText(const std::u16string& AFindText)
{
    MemoSearchRole* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (!memo)
        return;
    const std::u16string text = ConvertFindMarks(AFindText);
    const std::u16string combo = FHost.FindComboText ? FHost.FindComboText() : std::u16string();
    if (!combo.empty() && FHost.AddFindHistory)
        FHost.AddFindHistory(combo);
    memo->ClearSelection(false);
    // Text that is no hex is taken exactly as given.
    FFindText = HexOrText(*memo, text, AFindText);
}

// Starts from zero, so bits left by an earlier search disappear, the direction among them;
// FindNextInMemo sets the direction afterwards. It also drops the selection, so a caller that
// still needs it must read it first.
void WindowSearch::InitFindStart(bool /*bUp*/)
{
    FReplacementCount = 1;
    FFindOptions = 0;
    if (FAdvSearchOpt.bMatchWord)
        FFindOptions |= frWord;
    if (FAdvSearchOpt.bCase)
        FFindOptions |= frCase;
    if (MemoSearchRole* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr) {
        memo->ClearSelection(false);
        // Also upward: a new search that does not start at the caret starts at the top.
        if (!FAdvSearchOpt.bFromCursor)
            memo->SetCursor(0, 0, false);
    }
    if (FAdvSearchOpt.bSkipTags)
        FFindOptions |= frSkipTags;
    if (FAdvSearchOpt.bSkipStrings)
        FFindOptions |= frSkipStrings;
    if (FAdvSearchOpt.bSkipComments)
        FFindOptions |= frSkipComments;
    if (FAdvSearchOpt.bRegular)
        FFindOptions |= frRegExp;
}

int WindowSearch::FindNextInMemo(bool bUp, bool /*bMessage*/, bool bSetOptionsIfNew, bool bHaltAtEOF)
{
    MemoSearchRole* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (!memo) {
        FFindNew = false;
        return 0;
    }
    // Caret and selection are read before InitFindStart clears the one and may move the other. The
    // old caret is needed when the user declines to wrap or nothing is found, the selected lines
    // to bound a new search.
    const int oldX = memo->CurX(), oldY = memo->CurY();
    const bool hadSelection = memo->SelectionExists();
    int sx1 = memo->SelStartX(), sy1 = memo->SelStartY(), sx2 = memo->SelEndX(), sy2 = memo->SelEndY();
    OrderPoints(sx1, sy1, sx2, sy2, memo->ColumnMode());
    const bool wasFindReplace = memo->FindAllSettings().bFindReplace;
    memo->SetLetRefresh(true);

    // A search goes on with the selected text, unless it is an expression.
    const bool selectedText = ReadBool(u"SelectedText", true) && (FFindOptions & frRegExp) == 0;
    const std::u16string selected = memo->Selection();
    if (!FFindNew && !selected.empty() && selectedText)
        FFindText = selected;
    // Nothing to search for: this leaves before the caret, the options or the highlights are
    // touched, and FFindNew keeps its value.
    if (selectedText && FFindText.empty() && selected.empty())
        return 0;
    // A selection within one line replaces the find text even in a new search. One over several
    // lines does so only when a search goes on; in a new search it serves as the range instead.
    if (hadSelection && sy1 == sy2 && selectedText)
        FFindText = selected;
    if (bSetOptionsIfNew && FFindNew)
        InitFindStart(bUp);
    // Highlights are rebuilt for a new search, or when the editor's current settings do not come
    // from a find like this one. bFindReplace is the flag that lets the next call recognise them
    // and skip the work.
    if (FFindNew || !wasFindReplace) {
        memo->RemoveHighlightFindsFromList();
        if (memo->ViewState().FSearchHighlightEnabled) {
            TFindAllSettings s;
            s.bFindReplace = true;
            s.bWord = (FFindOptions & frWord) != 0;
            s.bSkipTags = (FFindOptions & frSkipTags) != 0;
            s.bSkipStrings = (FFindOptions & frSkipStrings) != 0;
            s.bSkipComments = (FFindOptions & frSkipComments) != 0;
            s.bCase = (FFindOptions & frCase) != 0;
            s.bRegEx = (FFindOptions & frRegExp) != 0;
            s.bColumn = memo->ColumnMode();
            s.StartX = memo->SelStartX();
            s.StartY = memo->SelStartY();
            s.EndX = memo->SelEndX();
            s.EndY = memo->SelEndY();
            memo->SetFindAllSettings(s);
            memo->AddHighlightFindToList(FFindText, s.bCase, s.bWord, s.bSkipTags);
            memo->Invalidate();
        }
    }
    if (!selectedText && FFindText.empty())
        return 0;

    // Exactly one direction bit may be set, so the opposite one is cleared each time; the options
    // outlive the call and the user can change direction between two searches.
    if (bUp)
        FFindOptions = static_cast<TQXFindOptions>((FFindOptions & ~frDownward) | frUpward);
    else
        FFindOptions = static_cast<TQXFindOptions>((FFindOptions & ~frUpward) | frDownward);
    // Recorded before the search runs, so the macro gets the step whether or not there is a hit,
    // with the text and options as finally settled.
    if (memo->InputState().FRecordMacro)
        memo->MacroHolder()->AddItem(bUp ? cmdFindPrevious : cmdFindNext,
                                     MacroFindOptionCode(FFindOptions, !bUp), FFindText);

    // One search from where the caret stands; negative: an expression error, shown already.
    auto search = [&](bool bWithSelection) {
        if (FFindOptions & frRegExp)
            return bUp ? RegExFindUp(*memo) : RegExFindDown(*memo);
        if (bWithSelection) {
            // A new search over a selection of several lines stays inside it.
            const int startX = memo->SelStartX();
            memo->PlaceCaretAndSelection(startX, sy1, startX, sy1, sx2, sy2);
            return memo->FindText(FFindText, FFindOptions, startX, sy1, sx2, sy2, false) ? 1 : 0;
        }
        return memo->FindText(FFindText, FFindOptions, -1, -1, -1, -1, false) ? 1 : 0;
    };
    // Only a new plain search over several selected lines is bounded by them; an expression search
    // ignores this argument.
    int found = search(FFindNew && hadSelection && sy1 != sy2);
    // After an expression error FFindNew is left as it was, so a new search is still new when the
    // user corrects the expression.
    if (found < 0)
        return found;
    if (found == 0 && !bHaltAtEOF) {
        if (ReadBool(u"ContinueMessageBeep", false) && FHost.Beep)
            FHost.Beep();
        // Without a prompt, or with the question switched off, the answer stays yes and the search
        // wraps silently.
        int answer = mrYes;
        if (ReadBool(u"ContinueMessage", true) && FHost.Prompt) {
            auto text = [this](std::u16string_view key, std::u16string_view fallback) {
                return FHost.ReadLanguage ? FHost.ReadLanguage(u"Messages", key, std::u16string(fallback))
                                          : std::u16string(fallback);
            };
            answer = FHost.Prompt(text(u"021", u"Zelvo"), text(u"088", kSearchWrapQuestion), mbYes | mbNo,
                                  mtCustom);
        }
        if (answer != mrYes) {
            memo->InvalidateLine(memo->CurY());
            memo->SetTextCursor(oldX, oldY, false);
            return 0;
        }
        // Upward the second pass starts behind the last character of the last line, downward at
        // the very first character.
        if (bUp) {
            const int last = memo->Lines()->Count() - 1;
            memo->SetTextCursor(memo->GetLineLength(last) + 1, last, true);
        } else {
            memo->InvalidateLine(memo->CurY());
            memo->SetTextCursor(0, 0, true);
        }
        // The second pass is never bounded by the former selection, so it can hit outside it.
        found = search(false);
        if (found < 0)
            return found;
        if (found == 0) {
            memo->SetTextCursor(oldX, oldY, true);
            memo->SetFocus();
        }
    }
    if (found > 0) {
        // Has to be tested before FFindNew is cleared below: a new search may have changed the
        // highlights, so the whole view is repainted.
        if (FFindNew)
            memo->Invalidate();
        memo->SetFocus();
        if (FHost.UpdateStatusCursor)
            FHost.UpdateStatusCursor();
        FFindNew = false;
        return 1;
    }
    FFindNew = false;
    return 0;
}

// Works on the shared record, not a copy, so bFromCursor set here also tells InitFindStart where a
// later new search begins, until it is set again.
void WindowSearch::FindAll(bool bFromCursor, bool bSelection, bool bCount)
{
    MemoSearchRole* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (!memo)
        return;
    TAdvSearchOptions& o = FAdvSearchOpt;
    const std::u16string text = ConvertFindMarks(FFindText);
    o.sFind = HexOrText(*memo, text, text);
    o.sReplace = FReplaceText;
    o.bFromCursor = bFromCursor;
    o.bFromSelection = bSelection;
    o.bCount = bCount;
    o.bListItemsFound = !bCount;
    o.bCurrent = true;
    // The record may still hold a replace or a search over files, so each of those flags is
    // switched off; case, whole word, expression and the skip options stay as they were.
    o.bReplace = o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    o.bAllOpen = o.bFolder = o.bProject = o.bSubFolders = o.bSilent = o.bExtendedSearch = false;
    // The panel is emptied before the worker starts, or hits already listed could be lost. A count
    // leaves the panel alone.
    if (!bCount && FHost.ShowResults)
        FHost.ShowResults();
    if (FHost.Worker)
        FHost.Worker->StartAdvSearchThread(o);
}

} // namespace zelvo
