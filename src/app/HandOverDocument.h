#pragma once
// What the command line and a later start's hand-over do to the document in front: the caret
// put on the line the command line names, and text handed over pasted re-indented.
#include <string>

class TQXMemo;

namespace zelvo {

// False, with the caret left alone, while the document shows its hex view; else the caret goes
// to line (1 the first; 0 leaves it where it is).
bool GoToParamLine(TQXMemo& memo, int line);
// The text pasted re-indented at the selection's earlier end, or at the caret.
void PasteHandedOver(TQXMemo& memo, const std::u16string& text);

} // namespace zelvo
