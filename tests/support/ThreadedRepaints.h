#pragma once
// For tests that let an editor's background thread rescan while the user-interface thread
// edits and paints the same rows (run under ThreadSanitizer as Threads cases).
#include "editor/QXMemo.h"
#include "platform/RecordingSurface.h"
#include "textbuf/LexerState.h"

#include "DrainUntil.h"

#include <functional>
#include <memory>
#include <string>

namespace zelvo::test {

// Starts the thread without waits; then, `rounds` times, inserts Insert(round) at the start of
// a row among the first `span`, drops the states from there and paints the first 60 rows.
// The thread is halted at the end. False when the thread did not start.
inline bool EditAndPaintWhileTheThreadScans(TQXMemo& memo, ManualUiQueue& queue, int rounds, int span,
                                            const std::function<std::u16string(int)>& Insert)
{
    memo.SetIsActiveTab(true);
    memo.SuspendThread(false);
    if (!memo.BkThread())
        return false;
    memo.BkThread()->SetWaits(std::make_shared<NoSleep>());
    RecordingSurface canvas(800, 20);
    for (int round = 0; round < rounds; ++round) {
        const int row = round * 7 % span;
        memo.PlaceCaretAndSelection(0, row, 0, row, 0, row);
        memo.InsertSelection(Insert(round));
        memo.ClearLineStylesFrom(row);
        TStyle state;
        memo.ClearStyle(state, false);
        for (int r = 0; r < 60; ++r)
            memo.DrawLine(canvas, r, state, dmScreen);
        queue.DrainWaiting(0);
    }
    return true;
}

} // namespace zelvo::test
