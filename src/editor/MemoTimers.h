#pragma once
// The editor control's own timers, created disabled; what each drives lives with its
// handler. The control inherits this part; callers read it through TQXCustomMemo::Timers().
// The timers of the scroll bars and of the drag's auto-scroll belong to their own parts.
#include "platform/Timer.h"

#include <memory>

struct MemoTimers {
    std::unique_ptr<zelvo::Timer> FJSONTimer;               // the delayed JSON check after an edit
    std::unique_ptr<zelvo::Timer> FMultiCursorTimer;        // blinks the extra carets
    std::unique_ptr<zelvo::Timer> FColorHintTimer;          // shows the colour hint under the mouse
    std::unique_ptr<zelvo::Timer> FAutoCompleteTimer;       // opens the completion popup after typing
    std::unique_ptr<zelvo::Timer> FAbbreviationHintTimer;   // previews the selected abbreviation
    std::unique_ptr<zelvo::Timer> FAutoCompletionHintTimer; // describes the selected completion item
    std::unique_ptr<zelvo::Timer> FoldNodeFadeTimer;        // steps the fade of the gutter's fold markers
    std::unique_ptr<zelvo::Timer> FDocumentMapPreviewTimer; // opens and closes the document map's preview
};
