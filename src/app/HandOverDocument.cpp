/*
 * Moves an editor's caret to a given line and pastes text into it, working through the editor's
 * view and text roles.
 */
#include "app/HandOverDocument.h"

#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"

namespace zelvo {

bool GoToParamLine(TQXMemo& memo, int line)
{
    if (ViewRoleOf(memo).HexView())
        return false;
    if (line > 0)
        TextRoleOf(memo).acnGotoLine(line, 0, false);
    return true;
}

void PasteHandedOver(TQXMemo& memo, const std::u16string& text)
{
    MemoTextRole& doc = TextRoleOf(memo);
    if (doc.SelectionExists()) {
        // The paste goes in at the selection's earlier end.
        const bool startFirst = doc.SelStartY() < doc.SelEndY() ||
                                (doc.SelStartY() == doc.SelEndY() && doc.SelStartX() <= doc.SelEndX());
        // A selection dragged upwards from row 5 to row 2 has its end first, so the caret goes to
        // row 2.
        doc.SetTextCursor(startFirst ? doc.SelStartX() : doc.SelEndX(),
                          startFirst ? doc.SelStartY() : doc.SelEndY(), false);
    }
    doc.SmartPasteText(text, false, true);
}

} // namespace zelvo
