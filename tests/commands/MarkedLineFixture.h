#pragma once
// The line-command fixture with pictures: text, caret and selection loaded from marked text
// ("a[bc|]d") and drawn back the same way.
#include "LineCommandFixture.h"

#include "MarkedText.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelvo::test {

class MarkedLineFixture : public LineCommandFixture {
public:
    // The first caret and selection of the picture; an empty history.
    void Show(std::u16string_view picture)
    {
        const MarkedText marked = MarkedText::Parse(picture);
        Load(marked.text);
        const MarkedPos caret = marked.carets.empty() ? MarkedPos{} : marked.carets.front();
        const MarkedRange sel =
            marked.selections.empty() ? MarkedRange{caret, caret} : marked.selections.front();
        memo.PlaceCaretAndSelection(caret.col, caret.row, sel.start.col, sel.start.row, sel.end.col,
                                    sel.end.row);
    }

    // The rows with the ordinary caret and its selection drawn in.
    std::string Picture()
    {
        std::vector<MarkedRange> selections;
        if (memo.SelectionExists()) {
            int sx, sy, ex, ey;
            memo.OrderedSelection(sx, sy, ex, ey);
            selections.push_back({{sy, sx, 0}, {ey, ex, 0}});
        }
        return zelvo::fuzz::Narrow(
            Render(d.Rows(), {{memo.CaretState().FCurY, memo.CaretState().FCurX, 0}}, selections));
    }
};

} // namespace zelvo::test
