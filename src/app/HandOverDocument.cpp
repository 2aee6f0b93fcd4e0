#include "app/HandOverDocument.h"

#include "editor/QXMemo.h"

namespace zelvo {

bool GoToParamLine(TQXMemo& memo, int line)
{
    if (memo.HexView())
        return false;
    if (line > 0)
        memo.acnGotoLine(line, 0, false);
    return true;
}

void PasteHandedOver(TQXMemo& memo, const std::u16string& text)
{
    if (memo.SelectionExists()) {
        // The paste goes in at the selection's earlier end.
        const bool startFirst = memo.SelStartY() < memo.SelEndY() ||
                                (memo.SelStartY() == memo.SelEndY() && memo.SelStartX() <= memo.SelEndX());
        memo.SetTextCursor(startFirst ? memo.SelStartX() : memo.SelEndX(),
                           startFirst ? memo.SelStartY() : memo.SelEndY(), false);
    }
    memo.SmartPasteText(text, false, true);
}

} // namespace zelvo
