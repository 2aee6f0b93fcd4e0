#pragma once
// The editor control's side of searching: the find bar it owns (made on first use, through
// the host's factory when one is set), how the bar goes on past the document's end, and the
// caret the background thread prepares for a move. The control inherits this part; callers read it through
// TQXCustomMemo::FindState() and change it through the setters.
#include "search/FindOptions.h"

#include <functional>
#include <memory>
#include <string>

class TQFindForm;

struct MemoFindState {
    // Makes the editor's find bar; unset: a bar that shows nothing (tests, no window).
    std::function<std::unique_ptr<TQFindForm>()> FFindFormFactory;
    // At the document's end the bar goes on from the other end (with a beep, and after the
    // question when there is one).
    bool FSearchContinue = false;
    bool FSearchContinueBeep = false;
    std::u16string FSearchContinueMessage;
    // A caret position the background thread prepared for MoveToThreadResult.
    int FThreadCurX = 0, FThreadCurY = 0;
    // The search whose hits are painted as highlighted finds.
    TFindAllSettings FFindAllSettings;
};
