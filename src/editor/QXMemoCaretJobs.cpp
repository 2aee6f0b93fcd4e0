// The background thread's jobs that follow the caret: the fold around the caret row, the
// bracket pair around the caret and the word at the caret inside its method. They read the
// caret the user-interface thread published and the rows under the buffer's lock, keep their
// last results in the thread and hand a result over only when it changed. They write no live
// mark and move no caret: both belong to the user-interface thread.
#include "editor/BackgroundThread.h"
#include "editor/BraceRecords.h"
#include "editor/BraceSearch.h"
#include "editor/FoldSpans.h"
#include "editor/QXMemo.h"

#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

TPoint Unpack(std::uint64_t packed)
{
    return {static_cast<int>(static_cast<std::uint32_t>(packed)),
            static_cast<int>(static_cast<std::uint32_t>(packed >> 32))};
}

bool IsMethodKind(TCEListItemType kind)
{
    switch (kind) {
    case ceStruct:
    case ceFunction:
    case ceMethod:
    case ceConstructor:
    case ceDestructor:
    case ceProperty:
        return true;
    default:
        return false;
    }
}

// Ends a walk of rows made under one hold of the buffer's lock: the thread must yield, or a
// key or a paint waiting for the lock was let in and changed the rows (the walk starts over
// then). Asked before each row, so that a waiting thread has the lock within a row.
class WalkStop {
public:
    WalkStop(TBackgroundThread& Thread, const TQXMemoStrings& Lines) : thread_(Thread), lines_(Lines) {}
    bool operator()()
    {
        if (!broken_)
            broken_ = thread_.ShouldYield() || !lines_.GiveWayToWaiters();
        return broken_;
    }
    bool Broken() const { return broken_ || thread_.ShouldYield(); }

private:
    TBackgroundThread& thread_;
    const TQXMemoStrings& lines_;
    bool broken_ = false;
};

} // namespace

// --- the fold around the caret row ----------------------------------------------------------

bool TQXCustomMemo::FindCurrentNode(TBackgroundThread& Thread)
{
    if (!(FHighlightFoldBlock || FHighlightCurrentNode) || !FAllowNodes || Thread.ShouldYield())
        return false;
    if (FClosing) {
        Thread.Stop();
        return false;
    }
    TBackgroundThread::CaretJobResults& last = Thread.CaretJobs;
    const int y = Unpack(FThreadCaret).Y;
    WalkStop walk(Thread, *FLines);
    const std::function<bool()> stop = [&walk] { return walk(); };
    int start = -1, end = -1;
    {
        const auto guard = FLines->Guard();
        // A caret row the rows no longer reach (they shrank after it was published) finds no
        // node; the user-interface thread places its caret itself.
        if (y < 0 || y >= FLines->Count() || y == last.foldLine)
            return false;
        // Through the buffer's index of fold heads and ends: a walk up the rows, each head's
        // end sought down the rows, cost seconds at the end of millions of rows.
        const bool found = FoldingInForce() && zelvo::EnclosingFoldSpan(*FLines, y, start, end, stop);
        if (walk.Broken())
            return false; // broken off: the row is searched again
        if (!found)
            start = end = -1;
    }
    last.foldLine = y;
    if (start == last.foldStart && end == last.foldEnd)
        return false;
    last.foldStart = start;
    last.foldEnd = end;
    return true;
}

void TQXCustomMemo::UpdateFoldHighlight(TBackgroundThread& Thread)
{
    if (!FindCurrentNode(Thread))
        return;
    const int start = Thread.CaretJobs.foldStart, end = Thread.CaretJobs.foldEnd;
    UpdateInvalidate = false;
    InvalidateCounter = 0;
    HandOver(Thread, [this, start, end] {
        FCurFoldStart = start;
        FCurFoldEnd = end;
        InvalidateNodes(true, -1, -1);
        InvalidateAnnotationNodes();
        Invalidate();
    });
}

// --- the bracket pair around the caret ------------------------------------------------------

TStyle TQXCustomMemo::ThreadStateAtColumn(int row, int col)
{
    const auto guard = FLines->Guard();
    TStyle state;
    if (row > 0 && row - 1 < FLines->Count())
        state = FLines->GetLineStyle(row - 1);
    else
        ClearStyle(state, true);
    if (col > 0)
        GetUpLineStyleFromThread(row, 1, col, state, false, false, true, false);
    return state;
}

void TQXCustomMemo::FindEnclosingBraces(TBackgroundThread& Thread)
{
    if (!FHasCursorMoved.exchange(false))
        return;
    const TPoint caret = Unpack(FThreadCaret);
    int lx = -1, ly = -1, rx = -1, ry = -1;
    WalkStop walk(Thread, *FLines);
    {
        const auto guard = FLines->Guard();
        if (caret.Y >= 0 && caret.Y < FLines->Count()) {
            const std::u16string text = FLines->GetLineString(caret.Y);
            const int n = static_cast<int>(text.size());
            const int x = std::clamp(caret.X, 0, n);
            const char16_t R = x < n ? text[static_cast<std::size_t>(x)] : 0;
            const char16_t L = x > 0 ? text[static_cast<std::size_t>(x - 1)] : 0;
            // 1-based columns where the two walks start: an opener right of the caret is the
            // backward walk's first bracket, a closer next to the caret the forward walk's.
            int back = x, forward = x + 1;
            if (zelvo::OpeningBracketKind(R)) {
                back = x + 1;
                forward = x + 2;
            } else if (!zelvo::ClosingBracketKind(R) && zelvo::ClosingBracketKind(L)) {
                back = x - 1;
                forward = x;
            }
            auto rows = BraceRowsFor(true, [this](int row, int col, int) {
                const TStyleProperties p = ThreadStateAtColumn(row, col).Properties;
                return !p.GetValue(TStyleProperties::InComment) &&
                       !p.GetValue(TStyleProperties::InLineComment) && p.BracketId < 0;
            });
            rows.stopped = [&walk] { return walk(); };
            const zelvo::BracketPoint open =
                zelvo::FindOpeningBracket(rows, caret.Y, back, zelvo::kAllBracketKinds);
            if (open.Found()) {
                lx = open.x;
                ly = open.y;
                // The partner's kind only: the rows between are read by its records alone.
                const zelvo::BracketPoint close =
                    zelvo::FindClosingBracket(rows, caret.Y, forward, open.kind);
                rx = close.x;
                ry = close.y;
            }
        }
    }
    if (walk.Broken()) {
        FHasCursorMoved = true; // broken off: searched again
        return;
    }
    TBackgroundThread::CaretJobResults& last = Thread.CaretJobs;
    if (lx == last.leftX && ly == last.leftY && rx == last.rightX && ry == last.rightY)
        return;
    last.leftX = lx;
    last.leftY = ly;
    last.rightX = rx;
    last.rightY = ry;
    HandOver(Thread, [this, lx, ly, rx, ry] { UpdateBraceLines(lx, ly, rx, ry); });
}

// --- the word at the caret inside its method ------------------------------------------------

void TQXMemo::FindMatchingWordInMethod(TBackgroundThread& Thread)
{
    if (!FStylesThread)
        return;
    const TPoint caret = Unpack(FThreadCaret);
    const bool selection = FThreadSelection;
    TBackgroundThread::CaretJobResults& last = Thread.CaretJobs;
    WalkStop walk(Thread, *FLines);
    const std::function<bool()> stop = [&walk] { return walk(); };
    auto handOver = [this, &Thread](const std::u16string& word, int start, int end) {
        HandOver(Thread, [this, word, start, end] {
            // The thread asks again after each change of the word: only a change repaints.
            if (!FHighlightWordInsideMethod ||
                (word == FHighlightMatchingWord && start == FHighlightMatchingWordStart &&
                 end == FHighlightMatchingWordEnd))
                return;
            UpdateMatchingWordsInMethod(word, start, end);
        });
    };
    const auto guard = FLines->Guard();
    const std::u16string word = selection ? std::u16string() : IdentifierAt(caret.X, caret.Y);
    if (word == last.word)
        return;
    const bool hadWord = !last.word.empty();
    last.word.clear();
    last.methodStart = last.methodEnd = -1;
    if (word.empty()) {
        handOver({}, -1, -1);
        return;
    }
    if (Thread.ShouldYield())
        return;
    int head = std::min(caret.Y, FLines->Count() - 1);
    for (; head >= 0; --head) {
        if (stop())
            return;
        const TAttribute& a = FLines->ReadLineAttribute(head);
        if (!a.NodeHead() || !IsMethodKind(a.ceListItem))
            continue;
        TAttribute whole;
        if (FLines->ReadLineAttribute(head, whole).NodeTopIdNr > 0)
            break;
    }
    int end = head >= 0 ? zelvo::FoldSpanEnd(*FLines, head, stop) : -1;
    if (head >= 0 && end < 0) {
        bool listMatch = false;
        end = FindNodeEnd(head, listMatch, stop);
    }
    if (stop())
        return;
    if (head < 0 || end == head || caret.Y > end) {
        if (hadWord)
            handOver({}, -1, -1);
        return;
    }
    last.word = word;
    last.methodStart = head;
    last.methodEnd = end;
    handOver(word, head, end);
}
