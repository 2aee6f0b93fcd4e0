// Comments inside a markup tag, read alike by the row scan and the painter.
#pragma once

#include <string_view>

class TQXCustomMemoStyles;

namespace zelvo::html {

// Whether a comment of Set goes on, or opens at Pos, inside a tag. Outside a quoted value a "<"
// stands in a tag only in a declaration's internal subset (<!DOCTYPE d [ <!-- ... --> ]>), where
// a markup comment is a comment: read as attribute text, an apostrophe in it ("doesn't") opened
// a value that ran on over the rest of the document.
bool CommentInTagAt(const TQXCustomMemoStyles& Set, std::u16string_view Row, int Pos, bool InComment);

} // namespace zelvo::html
