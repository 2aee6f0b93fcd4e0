#pragma once
// The editor control's side of its background thread: whether the thread is halted, which
// analyses it should run, and the editor's own lock. The thread reads these flags while the
// UI thread writes them, hence the atomics. The control inherits this part; callers read it
// through TQXCustomMemo::ThreadState() and change it through SuspendThread and the
// SetUpdate... setters.
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>

struct FoldScanMemory;

struct MemoThreadState {
    std::atomic<bool> FHaltBkThread{true};
    std::atomic<bool> FUpdateCodeExplorer{true};
    std::atomic<bool> FUpdateSpelling{false};
    std::atomic<bool> FUpdateCodeExplorerTags{false};
    std::atomic<bool> FUpdateFolding{false};
    std::atomic<bool> FDoThreadInvalidate{false};
    // Requests and options the thread's job choice reads; the UI thread writes them.
    std::atomic<bool> FUpdateSyntax{false};
    std::atomic<bool> FUpdateCheckTagsToHighlight{false};
    std::atomic<bool> FHighlightFoldBlock{true};
    std::atomic<bool> FHighlightCurrentNode{false};
    std::atomic<bool> FHighlightBracesWhenInside{true};
    std::atomic<bool> FHighlightWordInsideMethod{true};
    std::atomic<bool> UpdateInvalidate{false};
    std::atomic<bool> FUpdateDocumentMapInvalidate{false}, FUpdateDocumentMap{false},
        FUpdateAnnotationBar{false};
    // Ticks since the last repaint job, reset by the UI thread when it repaints itself.
    std::atomic<int> InvalidateCounter{0};
    // Published by the host: the editor is the one its window shows (its tab is the active
    // page), and the tabs around it are being rearranged. The thread reads no widget.
    std::atomic<bool> FIsActiveTab{true};
    std::atomic<bool> FTabsUpdating{false};
    // The next fold id (NextFoldId); the fold scan draws from it on the thread.
    std::atomic<int> FNextFoldId{1};
    // The rows whose fold twins were written since the last hand-over (first > last: none):
    // the hand-over copies only those rows into the live marks, and those that rows coming or
    // going since may have moved (TQXMemoStrings::TakeRowsMovedFrom).
    std::atomic<int> FTwinsFirst{INT_MAX}, FTwinsLast{-1};
    // What the last finished fold scan leaves the next one, so that it rescans only from
    // above the rows changed since to where its results agree with the earlier ones again
    // (the thread's alone), and a request that the next scan go through every row: the
    // syntax or its sets changed, which no row records.
    std::shared_ptr<FoldScanMemory> FFoldMemory;
    std::atomic<bool> FFoldScanWhole{true};
    // The rows the last fold scan went through: from first to before end (for the tests and
    // the benchmarks: its cost after a key).
    std::atomic<int> FFoldScanFirst{0}, FFoldScanEnd{0};
    // The rows whose text the last fold scan read, its searches for blocks' ends included.
    std::atomic<int> FFoldScanRowsRead{0};
    // The rows the last rescan of the lexer states went through, the same way.
    std::atomic<int> FRescanFirst{0}, FRescanEnd{0};
    // The caret as the user-interface thread last published it (row in the high half, column
    // in the low), and whether a selection existed then: the caret jobs read these, never
    // the caret fields the user-interface thread writes.
    std::atomic<std::uint64_t> FThreadCaret{0};
    std::atomic<bool> FThreadSelection{false};
    // The first and last rows in view as the user-interface thread last painted them (first
    // in the high half): the spelling pass checks only these.
    std::atomic<std::uint64_t> FThreadVisible{0};
    // The state of the dictionary the rows are checked against: a change of dictionary or of
    // its words raises it, and a row checked under an older state is checked again. Rows
    // that were never checked hold 0.
    std::atomic<std::uint16_t> FSpellGeneration{1};
    // Counts what may give the thread work (input, edits, caret moves, requests): a thread
    // that saw it stand still long enough waits until it moves (ThreadWorkCame).
    std::atomic<std::uint64_t> FThreadWork{0};
    // Set whenever the caret moves; the thread's bracket job takes it.
    std::atomic<bool> FHasCursorMoved{true};
    std::recursive_mutex FLock; // the editor's lock (LockGuard)
};
