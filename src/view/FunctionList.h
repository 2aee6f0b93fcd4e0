#pragma once
// The entries of the function list that the go-to dialog offers: one per fold head that
// names a function, class, namespace or other item, and the rules that cut the item's name
// out of its head row.
#include "textbuf/BaseObject.h"
#include "textbuf/LexerState.h"

#include <cstdint>
#include <string>
#include <string_view>

// One entry of the list; the list that receives it owns it.
class TFunctionListObject : public TObject {
public:
    std::u16string Name;   // the item's own name, without the enclosing items
    std::int32_t Line = 0; // the logical line of its head (not the row: word wrap counts not)
    TCEListItemType ListType = ceNone;
    std::int32_t Level = 0; // the number of enclosing items, 0 for an outermost one
};

namespace zelvo {

// The name of the item of kind Kind that a head row with text Row declares, in the syntax
// SyntaxName whose methods name their class before Separator ("::"); empty when the row
// names none.
std::u16string FunctionListName(std::u16string_view Row, TCEListItemType Kind, std::u16string_view SyntaxName,
                                std::u16string_view Separator);

} // namespace zelvo
