#pragma once
// An entry of the code explorer's lists, as the TODO list gives it: the entry's text, the row it
// comes from, its kind and the row's id, by which the entry finds its row again after edits.
#include "textbuf/BaseObject.h"
#include "textbuf/LexerState.h"

#include <cstdint>
#include <string>

class TCEListObjectType : public TObject {
public:
    std::u16string sShort;      // the entry's text
    std::u16string sLong;       // the whole row
    std::u16string sLongParent; // the parent's row, in lists that have parents
    TCEListItemType itemType = ceNone, itemTypeB = ceNone, itemTypeParent = ceNone;
    std::int32_t idNr = 0; // the row's TodoId
    int nLevel = 0;
};

// The marker of a TODO list index: 1 "NOTE", any other "TODO".
inline std::u16string GetTodoString(int Index)
{
    return Index == 1 ? u"NOTE" : u"TODO";
}
