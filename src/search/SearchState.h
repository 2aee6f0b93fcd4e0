#pragma once
// The window's search of the current document: the text to find and its replacement, the
// options handed to the editor, the options record the search worker copies, and the
// expression objects; find next and previous in the active editor with the question about
// going on from the other end, the expression search over windows of whole lines, and the
// answers to the editor's expression events. The window supplies what it shows through a
// SearchHost, so all of it runs and is tested without one.
#include "search/FindOptions.h"
#include "search/RegExSearch.h"
#include "platform/Prompt.h"

#include <functional>
#include <string>
#include <string_view>

namespace zelvo {

class MemoSearchRole;

// Where a search of the current document is handed over to run on the worker thread.
class SearchWorker {
public:
    virtual ~SearchWorker() = default;
    virtual void StartAdvSearchThread(const TAdvSearchOptions& Options) = 0;
};

// The toggles of the find bar (or what stands in for it).
struct FindPanelToggles {
    bool Case = false, PreserveCase = false, WholeWord = false, RegEx = false;
    bool SkipComments = false, SkipStrings = false, SkipTags = false;
    bool operator==(const FindPanelToggles&) const = default;
};

// What the search needs of its window; a missing function is taken as "nothing there".
struct SearchHost {
    std::function<MemoSearchRole*()> ActiveMemo; // the active text editor, nil without one
    TPromptEvent Prompt;
    std::function<std::u16string(std::u16string_view Section, std::u16string_view Key,
                                 std::u16string_view Default)>
        ReadLanguage;
    std::function<bool(std::u16string_view Section, std::u16string_view Key, bool Default)> ReadBool;
    std::function<void()> Beep;
    std::function<void()> UpdateStatusCursor;
    // The find and replace boxes: their texts, and their histories, which take a text at the
    // top when it is not in them yet.
    std::function<std::u16string()> FindComboText, ReplaceComboText;
    std::function<void(const std::u16string&)> AddFindHistory, AddReplaceHistory;
    std::function<FindPanelToggles()> PanelToggles;
    // Empties the results panel and shows it.
    std::function<void()> ShowResults;
    SearchWorker* Worker = nullptr;
};

class WindowSearch {
public:
    explicit WindowSearch(SearchHost Host);
    WindowSearch(const WindowSearch&) = delete;
    WindowSearch& operator=(const WindowSearch&) = delete;

    // Find next (bUp False) and find previous of the find bar with AFindText (empty: the
    // find box's text); True when a hit was selected.
    bool FindNext(bool bUp, const std::u16string& AFindText);
    // Find in the active editor with the current state: 1 found, 0 not, negative after an
    // expression error (shown in a message box).
    int FindNextInMemo(bool bUp, bool bMessage, bool bSetOptionsIfNew, bool bHaltAtEOF);
    // FFindText and FReplaceText from the find and replace boxes (AText, else the find box's
    // text); hex groups only when they are hex text.
    void PrepareFindText(const std::u16string& AText);
    // FFindText from the search dialog; in binary mode and hex view read as hex groups, the
    // text as given when it is not.
    void SetFindText(const std::u16string& AFindText);
    // FFindOptions from FAdvSearchOpt, and the caret at the document start unless the search
    // starts from the cursor.
    void InitFindStart(bool bUp);
    // The find box's toggles into FAdvSearchOpt.
    void SetSearchOptionsFromPanel();
    // Lists (or counts) every hit in the current document through the worker.
    void FindAll(bool bFromCursor, bool bSelection, bool bCount);

    // --- replacing (search/SearchReplace.cpp) ------------------------------------------------
    // Replaces the selection of the active editor once, when it is a hit of the find text (or
    // the hit the expression search selected): 0 done or nothing to do, -1 after an
    // expression error (shown). A read-only editor is left alone.
    int ReplaceInMemo(bool bText);
    // The find bar's Replace: a selection that is no hit is found first, then replaced, then
    // the next hit found. False when nothing was found or the expression failed.
    bool ReplaceAndFindNext(bool bUp, const std::u16string& AFindText);
    // Every hit of the current document replaced on the worker, as one undo step; nothing at
    // all for a read-only editor.
    void ReplaceAll(bool bFromCursor, const std::u16string& AFindText, const std::u16string& AReplaceText);
    // The replace window's Replace: the hit replaced and the next one found; a selection that
    // is no hit is only left for a search from where it begins. As FindNextInMemo.
    int ReplaceThenFindNext();
    // The selection is the hit the last search selected, or the find text itself.
    bool SelectionIsHit(MemoSearchRole& Memo);
    void SetSearchCount(int value) { FSearchCount = value; }
    // Where listings run, and how the results panel is emptied and shown, once the window has
    // them.
    void SetWorker(SearchWorker* Worker, std::function<void()> ShowResults)
    {
        FHost.Worker = Worker;
        FHost.ShowResults = std::move(ShowResults);
    }

    // The expression search of find next and previous: above 0 when a match was selected,
    // 0 when none was found, -1 after an engine error.
    int RegExFindDown(MemoSearchRole& Memo);
    int RegExFindUp(MemoSearchRole& Memo);

    // A block of whole lines of the document: its text (the lines joined by CR LF, nothing
    // between the rows of a wrapped line) and the text offset of its first character.
    struct TextWindow {
        int first = 0, last = -1;
        int start = 0;
        std::u16string text;
    };
    // The window around a line for a downward search (the line before it to 50 below) and
    // for an upward one (50 above to the line after it).
    TextWindow GetWindowTextDown(const MemoSearchRole& Memo, int Line) const;
    TextWindow GetWindowTextUp(const MemoSearchRole& Memo, int Line) const;

    // The editor's expression events; the thread ones get an object of their own per editor.
    void ConnectMemoRegExEvents(MemoSearchRole& Memo);
    void MemoRegExFind(std::u16string_view sFind, std::u16string_view sBuf, int lenBuf, int index,
                       std::u16string& sFindExpr, int& nFindPos);
    static void MemoRegExSubject(RegExSearch& RegEx, const char16_t* sBuf, int len);
    static void MemoRegExMatch(RegExSearch& RegEx, const std::u16string& sFind, int index,
                               std::u16string& sFindExpr, int& nFindPos);
    static void MemoRegExMatchNext(RegExSearch& RegEx, std::u16string& sFindExpr, int& nFindPos);

    // --- the state ------------------------------------------------------------------------
    bool FFindNew = true; // the next search is a new one
    TQXFindOptions FFindOptions = 0;
    std::u16string FFindText; // marks and hex groups converted, escapes not
    std::u16string FReplaceText;
    TAdvSearchOptions FAdvSearchOpt;
    int FSearchCount = 0;
    int FReplacementCount = 0;
    // Find next and previous and replace once; and the answers to the editor's events on
    // the user-interface thread.
    RegExSearch FPerlRegEx{{.caseless = true, .multiline = true}};
    RegExSearch FPerlMemoRegEx;

private:
    // Text read as hex groups in binary mode (2 digits) and hex view (4); Otherwise there when
    // it is no hex text; Text in a text document.
    std::u16string HexOrText(const MemoSearchRole& Memo, const std::u16string& Text,
                             const std::u16string& Otherwise) const;
    TextWindow BuildWindow(const MemoSearchRole& Memo, int First, int Last, int Start) const;
    void PrepareRegEx(const MemoSearchRole& Memo, const TextWindow& Window);
    void ShowEngineError(const RegExError& e);
    // The last match in Window starting before the absolute offset Limit; the window grows
    // downward while a match before Limit runs into its end.
    bool LastMatchBefore(const MemoSearchRole& Memo, TextWindow& Window, long long Limit, int& Start,
                         std::u16string& Text);
    void SelectMatch(MemoSearchRole& Memo, int Start, const std::u16string& Text);
    bool ReadBool(std::u16string_view Key, bool Default) const;

    SearchHost FHost;
    // The caret where the selection begins (bUp: after where it ends), no selection: a search
    // from there finds the hit rather than taking what is selected as its text.
    static void LeaveSelection(MemoSearchRole& Memo, bool bUp);
    // Where the expression search's last match was selected (text offset and length).
    int FMatchStart = -1, FMatchLength = 0;
};

} // namespace zelvo
