// The expression search of find next and previous over windows of whole lines, and the
// answers to the editor's expression events.
#include "editor/MemoSearchRole.h"
#include "editor/MemoEventHandlers.h"
#include "search/SearchState.h"
#include "search/SearchText.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <memory>

namespace zelvo {

namespace {

// Lines a window reaches beyond the caret line.
constexpr int kWindowLines = 50;

int LastRow(const MemoSearchRole& Memo)
{
    return Memo.Lines()->Count() - 1;
}

// The text offset of row To's first character, counted on from row From's, FromOffset.
int OffsetOfRow(const MemoSearchRole& Memo, int From, int FromOffset, int To)
{
    const TQXMemoStrings& Lines = *Memo.Lines();
    // A binary document's rows are cut from one run of bytes: nothing stands between them.
    const bool breaks = !Memo.BinaryMode();
    int offset = FromOffset;
    for (int r = From; r < To; ++r)
        offset += Lines.GetLineLength(r) + (breaks && !Lines.GetWrapped(r + 1) ? 2 : 0);
    for (int r = From; r > To; --r)
        offset -= Lines.GetLineLength(r - 1) + (breaks && !Lines.GetWrapped(r) ? 2 : 0);
    return offset;
}

} // namespace

WindowSearch::TextWindow WindowSearch::BuildWindow(const MemoSearchRole& Memo, int First, int Last,
                                                   int Start) const
{
    const TQXMemoStrings& lines = *Memo.Lines();
    const bool breaks = !Memo.BinaryMode();
    TextWindow w;
    w.first = First;
    w.last = Last;
    w.start = Start;
    std::size_t size = 0;
    for (int r = First; r <= Last; ++r)
        size += static_cast<std::size_t>(lines.GetLineLength(r)) + 2;
    w.text.reserve(size);
    std::u16string scratch; // a narrow row is copied, not widened for good
    for (int r = First; r <= Last; ++r) {
        w.text += lines.Read(r, scratch);
        if (r < Last && breaks && !lines.GetWrapped(r + 1))
            w.text += u"\r\n";
    }
    return w;
}

WindowSearch::TextWindow WindowSearch::GetWindowTextDown(const MemoSearchRole& Memo, int Line) const
{
    const int first = std::max(Line - 1, 0);
    int start = 0;
    Memo.TextFromPos(0, first, start);
    return BuildWindow(Memo, first, std::min(Line + kWindowLines, LastRow(Memo)), start);
}

WindowSearch::TextWindow WindowSearch::GetWindowTextUp(const MemoSearchRole& Memo, int Line) const
{
    const int first = std::max(Line - kWindowLines, 0);
    int start = 0;
    Memo.TextFromPos(0, first, start);
    return BuildWindow(Memo, first, std::min(Line + 1, LastRow(Memo)), start);
}

void WindowSearch::PrepareRegEx(const MemoSearchRole& Memo, const TextWindow& Window)
{
    FPerlRegEx.SetCaseless((FFindOptions & frCase) == 0);
    // Converted in a copy: the find text stays as typed, so that a second search reads the
    // same escapes and not what the first made of them.
    FPerlRegEx.SetPattern(Memo.BinaryMode() ? FFindText : ConvertRegExEscapes(FFindText));
    FPerlRegEx.SetReplacement(FReplaceText);
    FPerlRegEx.SetSubject(Window.text);
}

void WindowSearch::ShowEngineError(const RegExError& e)
{
    if (FHost.Prompt)
        FHost.Prompt(std::u16string(), e.Text(), mbOK, mtError);
}

void WindowSearch::SelectMatch(MemoSearchRole& Memo, int Start, const std::u16string& Text)
{
    FMatchStart = Start;
    FMatchLength = static_cast<int>(NormalizeLineBreaks(Text).size());
    Memo.SelectFound(Start, FMatchLength);
}

int WindowSearch::RegExFindDown(MemoSearchRole& Memo)
{
    const int lastRow = LastRow(Memo);
    TextWindow w = GetWindowTextDown(Memo, Memo.CurY());
    if (w.text.empty() && w.last >= lastRow)
        return 0;
    int caret = 0;
    Memo.TextFromPos(Memo.CurX(), Memo.CurY(), caret);
    if (caret - w.start == static_cast<int>(w.text.size()) && w.last >= lastRow)
        return 0;
    try {
        PrepareRegEx(Memo, w);
        int grow = kWindowLines;
        for (;;) {
            FPerlRegEx.SetSubject(w.text);
            FPerlRegEx.SetStart(std::max(caret - w.start, 0) + 1);
            FPerlRegEx.SetPartialAtEnd(w.last < lastRow);
            if (FPerlRegEx.Match())
                break;
            if (FPerlRegEx.Partial()) {
                // A match may run on past the window's end: the window takes more lines.
                w = BuildWindow(Memo, w.first, std::min(w.last + grow, lastRow), w.start);
                grow *= 2;
                continue;
            }
            if (w.last >= lastRow)
                return 0;
            // The next window begins a line before the last one's last line.
            const int first = w.last - 1;
            const int start = OffsetOfRow(Memo, w.first, w.start, first);
            w = BuildWindow(Memo, first, std::min(w.last + kWindowLines, lastRow), start);
            grow = kWindowLines;
        }
    } catch (const RegExError& e) {
        ShowEngineError(e);
        return -1;
    }
    SelectMatch(Memo, w.start + FPerlRegEx.MatchedOffset() - 1, FPerlRegEx.MatchedText());
    return FPerlRegEx.MatchedOffset();
}

bool WindowSearch::LastMatchBefore(const MemoSearchRole& Memo, TextWindow& Window, long long Limit,
                                   int& Start, std::u16string& Text)
{
    const int lastRow = LastRow(Memo);
    int grow = kWindowLines;
    for (;;) {
        bool found = false;
        FPerlRegEx.SetSubject(Window.text);
        FPerlRegEx.SetPartialAtEnd(Window.last < lastRow);
        for (bool m = FPerlRegEx.Match(); m && Window.start + FPerlRegEx.MatchedOffset() - 1 < Limit;
             m = FPerlRegEx.MatchAgain()) {
            found = true;
            Start = Window.start + FPerlRegEx.MatchedOffset() - 1;
            Text = FPerlRegEx.MatchedText();
        }
        // A match that starts before the limit but runs into the window's end needs more lines.
        if (!FPerlRegEx.Partial() || Window.start + FPerlRegEx.PartialOffset() - 1 >= Limit)
            return found;
        Window = BuildWindow(Memo, Window.first, std::min(Window.last + grow, lastRow), Window.start);
        grow *= 2;
    }
}

int WindowSearch::RegExFindUp(MemoSearchRole& Memo)
{
    TextWindow w = GetWindowTextUp(Memo, Memo.CurY());
    if (w.text.empty() && w.first == 0 && w.last >= LastRow(Memo))
        return 0;
    int caret = 0;
    Memo.TextFromPos(Memo.CurX(), Memo.CurY(), caret);
    const long long limit = static_cast<long long>(caret) - Memo.SelLength();
    int start = 0;
    std::u16string text;
    try {
        PrepareRegEx(Memo, w);
        bool found = LastMatchBefore(Memo, w, limit, start, text);
        // Windows further up end at the line the last one began with.
        while (!found && w.first > 0) {
            const int first = std::max(w.first - kWindowLines - 1, 0);
            const int windowStart = OffsetOfRow(Memo, w.first, w.start, first);
            w = BuildWindow(Memo, first, w.first, windowStart);
            found = LastMatchBefore(Memo, w, limit, start, text);
        }
        if (!found)
            return 0;
    } catch (const RegExError& e) {
        ShowEngineError(e);
        return -1;
    }
    SelectMatch(Memo, start, text);
    return 1;
}

// --- the editor's expression events ---------------------------------------------------------

void WindowSearch::MemoRegExFind(std::u16string_view sFind, std::u16string_view sBuf, int lenBuf, int index,
                                 std::u16string& sFindExpr, int& nFindPos)
{
    nFindPos = -1;
    sFindExpr.clear();
    try {
        FPerlMemoRegEx.SetCaseless(!FAdvSearchOpt.bCase);
        FPerlMemoRegEx.SetReplacement(u"");
        FPerlMemoRegEx.FindInLentRow(sFind, sBuf, index, lenBuf, sFindExpr, nFindPos);
    } catch (const RegExError&) {
        // A pattern being typed is often unfinished: its hits are simply not painted.
        nFindPos = -1;
        sFindExpr.clear();
    }
}

void WindowSearch::MemoRegExSubject(RegExSearch& RegEx, const char16_t* sBuf, int len)
{
    RegEx.SetCaseless(true);
    RegEx.SetReplacement(u"");
    RegEx.SetSubject(sBuf && len > 0 ? std::u16string(sBuf, static_cast<std::size_t>(len))
                                     : std::u16string());
    RegEx.SetPartialAtEnd(false);
}

void WindowSearch::MemoRegExMatch(RegExSearch& RegEx, const std::u16string& sFind, int index,
                                  std::u16string& sFindExpr, int& nFindPos)
{
    nFindPos = -1;
    sFindExpr.clear();
    if (sFind.empty())
        return;
    try {
        RegEx.SetPattern(sFind);
        RegEx.Study();
        RegEx.SetStart(index);
        if (RegEx.Match()) {
            nFindPos = RegEx.MatchedOffset();
            sFindExpr = RegEx.MatchedText();
        }
    } catch (const RegExError&) {
        // No match is the answer to a pattern that cannot be used.
    }
}

void WindowSearch::MemoRegExMatchNext(RegExSearch& RegEx, std::u16string& sFindExpr, int& nFindPos)
{
    nFindPos = -1;
    sFindExpr.clear();
    if (RegEx.MatchAgain()) {
        nFindPos = RegEx.MatchedOffset();
        sFindExpr = RegEx.MatchedText();
    }
}

void WindowSearch::ConnectMemoRegExEvents(MemoSearchRole& Memo)
{
    MemoEventHandlers& events = Memo.Events();
    Memo.Lines()->Events().FOnRegExFind = [this](std::u16string_view sFind, std::u16string_view sBuf,
                                                 int lenBuf, int index, std::u16string& sFindExpr,
                                                 int& nFindPos) {
        MemoRegExFind(sFind, sBuf, lenBuf, index, sFindExpr, nFindPos);
    };
    events.OnRegExSubject = [this](const char16_t* sBuf, int len) {
        MemoRegExSubject(FPerlMemoRegEx, sBuf, len);
    };
    events.OnRegExMatch = [this](const std::u16string& sFind, int index, std::u16string& sFindExpr,
                                 int& nFindPos) {
        MemoRegExMatch(FPerlMemoRegEx, sFind, index, sFindExpr, nFindPos);
    };
    events.OnRegExMatchNext = [this](std::u16string& sFindExpr, int& nFindPos) {
        MemoRegExMatchNext(FPerlMemoRegEx, sFindExpr, nFindPos);
    };
    // Every editor's background thread has an object of its own: two editors' threads never
    // share one, and nothing of the window is reached from them.
    auto threadRegEx = std::make_shared<RegExSearch>();
    events.OnRegExSubjectThread = [threadRegEx](const char16_t* sBuf, int len) {
        MemoRegExSubject(*threadRegEx, sBuf, len);
    };
    events.OnRegExMatchThread = [threadRegEx](const std::u16string& sFind, int index,
                                              std::u16string& sFindExpr, int& nFindPos) {
        MemoRegExMatch(*threadRegEx, sFind, index, sFindExpr, nFindPos);
    };
    events.OnRegExMatchNextThread = [threadRegEx](std::u16string& sFindExpr, int& nFindPos) {
        MemoRegExMatchNext(*threadRegEx, sFindExpr, nFindPos);
    };
}

} // namespace zelvo
