#pragma once
// The row scan and the paint tokenizer must read every row alike: the state the tokenizer
// leaves after painting a row is the state the row scan stores for it, or the row paints unlike
// the state the next row starts from. What both carry to the next row, how it reads in a
// failure, and the state a row's painting leaves.
#include "textbuf/LexerState.h"

#include <string>

class TQXCustomMemo;
namespace zelvo {
class RecordingSurface;
}

namespace zelvo::test {

// What a row's state carries to the next row. The segment bits and the segment index are the
// painter's own, the string marks speak of the last position scanned, and bracket levels and
// fold parts are the row scan's own: those are left out.
TStyle Carried(TStyle s);

std::string Describe(const TStyle& s);

// The state the tokenizer leaves after painting the whole of row from `from`, with no right
// edge, as the row's drawing hands it the row; on canvas, or on one of its own.
TStyle PaintedRowState(TQXCustomMemo& memo, int row, const TStyle& from,
                       zelvo::RecordingSurface* canvasOrNull = nullptr);

} // namespace zelvo::test
