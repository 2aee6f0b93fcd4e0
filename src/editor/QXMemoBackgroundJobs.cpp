// The background thread's job pass: which job runs, the full rescan of the row states, and
// the hand-over of results to the user-interface thread. The fold scan (QXMemoFoldScanPass.cpp)
// and the jobs that follow the caret (QXMemoCaretJobs.cpp) live elsewhere, as do the TODO
// list (QXMemoTodoList.cpp) and the tag trees (QXMemoTagTree.cpp).
#include "editor/BackgroundJobs.h"
#include "editor/QXMemo.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <thread>

namespace {

constexpr int kCachedBit = 0;
// Large documents give the other threads a turn at the buffer's lock this often.
constexpr int kYieldRows = 512;
// Rows the rescan scans per hold of the buffer's lock (kYieldRows is a multiple).
constexpr int kRowsPerHold = 64;
constexpr int kYieldFromRows = 5000;

} // namespace

zelvo::BkJob zelvo::ChooseBkJob(const BkJobInputs& in)
{
    if (in.updateSyntax && in.updateFolding)
        return BkJob::RescanAndFolds;
    if (in.updateFolding && in.fold > 30)
        return BkJob::Folds;
    if (in.code > 60)
        return BkJob::CodeExplorer;
    if (!in.active)
        return BkJob::None;
    if (in.spell > 50)
        return BkJob::Spelling;
    if (in.todo > 55)
        return BkJob::TodoList;
    if (in.updateTags && in.tag > in.tagMax)
        return BkJob::TagTree;
    if (in.checkTags && in.checkTag > 20)
        return BkJob::CheckTags;
    if (in.foldHighlight > 20)
        return BkJob::FoldHighlight;
    if (in.highlightBraces && in.highlightBracesWhenInside && in.braceHighlight > 30)
        return BkJob::EnclosingBraces;
    if (in.highlightWordInsideMethod && in.wordHighlight > 20)
        return BkJob::MatchingWord;
    if (in.updateInvalidate && in.keyScroll < 2 && in.invalidate > 20)
        return BkJob::Repaint;
    if (in.updateDocumentMapInvalidate && in.keyScroll < 2 && in.invalidate > 20)
        return BkJob::DocumentMap;
    if (in.updateDocumentMap && in.invalidate > 20)
        return BkJob::DocumentMapOnly;
    if (in.updateAnnotationBar && in.invalidate > 20)
        return BkJob::AnnotationBar;
    return BkJob::None;
}

bool TQXCustomMemo::RunBackgroundJobs(TBackgroundThread& Thread)
{
    if (FKeyIsDown)
        Thread.CheckTagCounter = 0;
    zelvo::BkJobInputs in;
    in.code = Thread.CodeCounter;
    in.fold = Thread.FoldCounter;
    in.spell = Thread.SpellCounter;
    in.todo = Thread.TodoCounter;
    in.tag = Thread.TagCounter;
    in.tagMax = Thread.TagCounterMax;
    in.foldHighlight = Thread.FoldHighlightCounter;
    in.braceHighlight = Thread.BraceHighlightCounter;
    in.wordHighlight = Thread.WordHighlightCounter;
    in.checkTag = Thread.CheckTagCounter;
    in.invalidate = InvalidateCounter;
    in.updateSyntax = FUpdateSyntax;
    in.updateFolding = FUpdateFolding;
    in.updateTags = FUpdateCodeExplorerTags;
    in.checkTags = FUpdateCheckTagsToHighlight;
    in.highlightBraces = FHighlightBraces;
    in.highlightBracesWhenInside = FHighlightBracesWhenInside;
    in.highlightWordInsideMethod = FHighlightWordInsideMethod;
    in.updateInvalidate = UpdateInvalidate;
    in.updateDocumentMapInvalidate = FUpdateDocumentMapInvalidate;
    in.updateDocumentMap = FUpdateDocumentMap;
    in.updateAnnotationBar = FUpdateAnnotationBar;
    in.keyScroll = FKeyScroll;
    in.active = FIsActiveTab;

    bool count = true;
    try {
        count = RunBackgroundJob(Thread, zelvo::ChooseBkJob(in));
    } catch (...) {
        // A failed scan keeps its request and is tried again.
    }
    if (BkThreadJob && !Thread.ShouldYield())
        BkThreadJob(Thread);
    FillCharOffsets(Thread);
    return count && !Thread.ShouldYield();
}

void TQXCustomMemo::FillCharOffsets(TBackgroundThread& Thread)
{
    // Each edit cuts the index back to its row. Made while a rescan or a fold scan is due, or
    // begun again after every key, the index kept the thread in this pass and the scans never
    // ran: it waits for them, and a hold that ends with fewer totals than the one before (keys
    // are coming) leaves the rest to a later pass. A hold of 32,768 rows kept a paint waiting
    // 20 ms on a loaded machine: 4,096 rows take a few milliseconds.
    constexpr int kRowsPerHold = 1 << 12;
    std::size_t kept = 0;
    while (!Thread.ShouldYield() && !ThreadWorkPending()) {
        if (FLines->ExtendCharOffsets(kRowsPerHold))
            return;
        const std::size_t now = FLines->CharOffsetTotalsKept();
        if (now <= kept)
            return;
        kept = now;
    }
}

bool TQXCustomMemo::RunBackgroundJob(TBackgroundThread& Thread, zelvo::BkJob Job)
{
    using zelvo::BkJob;
    auto codeExplorer = [&](bool full) {
        if (FIsActiveTab && OnCodeExplorerUpdate && !Thread.ShouldYield())
            HandOver(Thread, [this, full] {
                if (FStyles && OnCodeExplorerUpdate)
                    OnCodeExplorerUpdate(nullptr, full);
            });
    };
    switch (Job) {
    case BkJob::None:
        break;
    case BkJob::RescanAndFolds:
        RescanSyntax(Thread, false);
        if (Thread.ShouldYield())
            return false;
        ScanFolds(Thread, false);
        if (Thread.ShouldYield())
            return false;
        BuildTagTree(Thread, true);
        if (Thread.ShouldYield())
            return false;
        codeExplorer(true);
        break;
    case BkJob::Folds:
        Thread.FoldCounter = 0;
        ScanFolds(Thread, true);
        if (Thread.ShouldYield())
            return false;
        codeExplorer(true);
        break;
    case BkJob::CodeExplorer:
        Thread.CodeCounter = 0;
        // A halt found here ends the thread; resuming the editor starts a fresh one.
        if (FHaltBkThread) {
            Thread.EndAfterPass();
            return false;
        }
        if (FUpdateCodeExplorer && FIsActiveTab && OnCodeExplorerUpdate) {
            SetUpdateCodeExplorer(false);
            if (FStylesThread)
                codeExplorer(true);
        }
        break;
    case BkJob::Spelling:
        Thread.SpellCounter = 0;
        // Taken before the pass, so that a request made during it is not lost.
        if (FUpdateSpelling.exchange(false) && !CheckSpelling(Thread))
            FUpdateSpelling = true;
        break;
    case BkJob::TodoList:
        Thread.TodoCounter = 0;
        ScanTodoList(Thread);
        break;
    case BkJob::TagTree:
        Thread.TagCounter = 0;
        if (FHaltBkThread) {
            Thread.EndAfterPass();
            return false;
        }
        BuildTagTree(Thread, false);
        break;
    case BkJob::CheckTags:
        Thread.CheckTagCounter = 0;
        HandOver(Thread, [this] { CheckTagsToHighlight(); });
        break;
    case BkJob::FoldHighlight:
        Thread.FoldHighlightCounter = 0;
        UpdateFoldHighlight(Thread);
        if (FHighlightCurrentNode) {
            FindEnclosingBraces(Thread);
            Thread.BraceHighlightCounter = 0;
        }
        break;
    case BkJob::EnclosingBraces:
        Thread.BraceHighlightCounter = 0;
        if (FHighlightCurrentNode) {
            UpdateFoldHighlight(Thread);
            Thread.FoldHighlightCounter = 0;
        }
        FindEnclosingBraces(Thread);
        if (FHighlightCurrentNode) {
            UpdateInvalidate = false;
            HandOver(Thread, [this] { InvalidateFromThread(); });
            InvalidateCounter = 0;
        }
        break;
    case BkJob::MatchingWord:
        Thread.WordHighlightCounter = 0;
        FindMatchingWordInMethod(Thread);
        break;
    case BkJob::Repaint:
        InvalidateCounter = 0;
        UpdateInvalidate = false;
        HandOver(Thread, [this] { InvalidateFromThread(); });
        break;
    case BkJob::DocumentMap:
    case BkJob::DocumentMapOnly:
    case BkJob::AnnotationBar:
        // The map strip and the annotation bar are painted once for all the rows marked due
        // since their last paint; the map's request stays until a paint draws it.
        InvalidateCounter = 0;
        if (Job != BkJob::AnnotationBar)
            HandOver(Thread, [this] { DoInvalidateDocumentMap(); });
        if (FUpdateAnnotationBar)
            HandOver(Thread, [this] { DoInvalidateAnnotationBar(); });
        break;
    }
    return true;
}

void TQXCustomMemo::HandOver(TBackgroundThread& Thread, std::function<void()> Call,
                             std::function<void()> Dropped)
{
    if (FClosing) {
        Thread.Stop();
        return;
    }
    if (Thread.Terminated() || (FHaltBkThread && !Dropped))
        return;
    // The queue runs the call only while the thread object lives, and the editor outlives
    // its thread object; by then the thread may have been told to end or the editor halted.
    Thread.QueueMemo([this, thread = &Thread, call = std::move(Call), dropped = std::move(Dropped)] {
        if (FClosing || thread->Terminated())
            return;
        if (!FHaltBkThread)
            call();
        else if (dropped)
            dropped();
    });
}

void TQXCustomMemo::InvalidateFromThread()
{
    ClearLineStylesFrom(FCurY);
    if (!FHaltBkThread && !FClosing)
        Invalidate();
}

void TQXCustomMemo::RescanSyntax(TBackgroundThread& Thread, bool bHandOver)
{
    if (Thread.ShouldYield())
        return;
    const TQXCustomMemoStyles* set = FStylesThread;
    if (!set || set->FSyntaxName.empty()) {
        // No syntax: no row has a state to keep.
        FUpdateSyntax = false;
        SetUpdateFolding(false);
        return;
    }
    // The scan itself declines while there is nothing painted to keep states for. Painting
    // suspended and the hex view are the user-interface thread's moments, not asked here:
    // the changes that need the thread away halt it.
    if (!FBmpOut)
        return;

    // Any invalidation from here on makes the states this pass computes stale: each store
    // checks that none came. Rows above the first invalid one keep theirs: every change
    // that can alter a state invalidates from its row on. The pass ends where a state it
    // stores below the changed rows is the one the row held (the buffer tells).
    std::uint64_t generation;
    int rows, first = 0;
    TStyle state;
    {
        const auto guard = FLines->Guard();
        generation = FLines->LineStylesGeneration();
        rows = FLines->Count();
        first = FLines->FirstInvalidLineStyle();
        if (first > 0)
            state = FLines->GetLineStyle(first - 1);
        else
            ClearStyle(state, true);
    }
    auto again = [this] {
        FUpdateSyntax = true;
        SetUpdateFolding(true);
    };
    FRescanFirst = first;
    FRescanEnd = first;
    for (int r = first; r < rows;) {
        // A batch of rows per hold of the buffer's lock: each row is read, scanned, marked and
        // its state stored in one step that no edit splits, and the user-interface thread
        // waits at most for one batch.
        const auto guard = FLines->Guard();
        for (const int end = std::min(rows, (r / kRowsPerHold + 1) * kRowsPerHold); r < end; ++r) {
            if (Thread.ShouldYield())
                return; // the request stays: the rescan runs again once resumed
            // A paint or a key waiting for the lock has it between two rows; rows it changed
            // send the rescan back to the first of them.
            if (FLines->Count() != rows || !FLines->GiveWayToWaiters()) {
                again();
                return;
            }
            GetUpLineStyleFromThread(r, 0, -1, state, false, false, true, false);
            if (Thread.ShouldYield())
                return;
            state.SetValue(kCachedBit, true);
            if (!SetLineStyleFromThread(r, state, generation)) {
                again();
                return;
            }
            FRescanEnd = r + 1;
            FLines->TodoRowScanned(r);
            // The state agreed with the one the row held, and the rows below hold theirs
            // from it: they are valid again.
            if (FLines->FirstInvalidLineStyle() >= rows) {
                r = rows;
                break;
            }
        }
        if (rows > kYieldFromRows && r % kYieldRows == 0)
            std::this_thread::yield();
    }
    SetUpdateFolding(false);
    FUpdateSyntax = false;
    if (bHandOver)
        HandOver(Thread, [this] { UpdateFoldData(true); });
}
