#pragma once
// The line commands the editor itself has, for the undo records that run their command again
// while nothing else is installed (TQXMemo::SetLineCommands).
#include "textbuf/QXMemoUndoLineCommands.h"

#include <memory>

class TQXMemo;

namespace zelvo {

std::unique_ptr<LineCommandRunner> MakeEditorLineCommands(TQXMemo& memo);

} // namespace zelvo
