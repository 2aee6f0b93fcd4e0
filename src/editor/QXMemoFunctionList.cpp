// The function list: the fold heads that name an item, each with the names of the items
// that enclose it, for the go-to dialog.
#include "editor/QXMemo.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "view/FunctionList.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

void TQXCustomMemo::GetFunctionList(TElWideStrings& AList)
{
    AList.Clear();
    if (!FStyles)
        return;
    struct Enclosing {
        std::int32_t id;
        std::u16string name;
    };
    std::vector<Enclosing> stack;
    const int count = FLines->Count();
    int line = -1;
    TAttribute whole;
    for (int row = 0; row + 1 < count; ++row) {
        const TAttribute& marks = FLines->ReadLineAttribute(row);
        // The go-to command takes lines: with word wrap, a continuation row is none.
        if (row == 0 || !marks.Wrapped())
            ++line;
        // Only a row that heads or ends a fold is read with its fold ids.
        if (!marks.NodeHead() && !marks.NodeEnd())
            continue;
        const TAttribute& a = FLines->ReadLineAttribute(row, whole);
        if (a.NodeHead() && a.ceListItem != ceNone && a.ceListItem != ceUnknown && a.ceListItem != ceDefine) {
            std::u16string name = zelvo::FunctionListName(
                FLines->View(row), a.ceListItem, FStyles->FSyntaxName, FStyles->FList_Class_Separator);
            if (name.empty())
                continue;
            std::u16string text;
            for (const Enclosing& e : stack)
                text += e.name + u" : ";
            text += name;
            auto item = std::make_unique<TFunctionListObject>();
            item->Name = name;
            item->Line = line;
            item->ListType = a.ceListItem;
            item->Level = static_cast<std::int32_t>(stack.size());
            AList.AddObject(text, item.release());
            stack.push_back({a.NodeTopIdNr.Load(), std::move(name)});
        }
        // Every item that ends here is left: folds that end on one row all list their ids.
        if (a.NodeEnd()) {
            const auto ends = [&](std::int32_t id) {
                return id == a.NodeTopIdNr.Load() ||
                       std::find(a.NodeTopIdNrList.begin(), a.NodeTopIdNrList.end(), id) !=
                           a.NodeTopIdNrList.end();
            };
            while (!stack.empty() && ends(stack.back().id))
                stack.pop_back();
        }
    }
}
