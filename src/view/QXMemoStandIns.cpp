// Least forms of operations that the metrics and the layout call but that belong to other
// parts of the editor: the main line's indent. Each keeps the contract its callers rely on;
// replace them with the owners' versions when those exist.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"

int TQXCustomMemo::GetMainLineIndentStandIn(int row)
{
    if (row < 0 || row >= FLines->Count())
        return 0;
    int main = row;
    while (main > 0 && FLines->GetWrapped(main))
        --main;
    const int tabSize = std::max(FTabSize, 1);
    const int space = FMonospacedFont ? FCellSize.W : FBmpOut->TextWidth(u" ");
    int pixels = 0;
    int column = 0;
    for (char16_t c : FLines->View(main)) {
        if (c == u' ') {
            pixels += space;
            ++column;
        } else if (c == u'\t' || c == u'\u00A0') {
            const int advance = tabSize - column % tabSize;
            pixels += advance * FCellSize.W;
            column += advance;
        } else {
            break;
        }
    }
    return pixels;
}
