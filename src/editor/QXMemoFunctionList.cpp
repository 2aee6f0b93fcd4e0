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

namespace {

bool FunctionListKind(TCEListItemType kind)
{
    return kind != ceNone && kind != ceUnknown && kind != ceDefine;
}

// Hands each listed item to Found, in row order, with the text the list shows for it, until
// Found answers false. A document of millions of rows has a few of them marked: most rows
// share one attribute of their shape, whose flags are read once, and a row's fold ids are
// unpacked only where an item starts or one that is open may end.
template <class Found>
void WalkFunctionList(const TQXMemoStrings& lines, const TQXCustomMemoStyles& styles, Found&& found)
{
    struct Enclosing {
        std::int32_t id;
        std::u16string name;
    };
    std::vector<Enclosing> stack;
    const int count = lines.Count();
    int line = -1;
    TAttribute whole;
    const TAttribute* seen = nullptr;
    bool wrapped = false, marked = false, heads = false;
    for (int row = 0; row + 1 < count; ++row) {
        const TAttribute& marks = lines.ReadLineAttribute(row);
        if (&marks != seen) {
            seen = &marks;
            wrapped = marks.Wrapped();
            heads = marks.NodeHead() && FunctionListKind(marks.ceListItem);
            marked = heads || marks.NodeEnd();
        }
        // The go-to command takes lines: with word wrap, a continuation row is none.
        if (row == 0 || !wrapped)
            ++line;
        if (!marked || (!heads && stack.empty()))
            continue;
        const TAttribute& a = lines.ReadLineAttribute(row, whole);
        if (heads) {
            std::u16string name = zelvo::FunctionListName(lines.View(row), a.ceListItem, styles.FSyntaxName,
                                                          styles.FList_Class_Separator);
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
            if (!found(std::move(text), std::move(item)))
                return;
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

} // namespace

void TQXCustomMemo::GetFunctionList(TElWideStrings& AList)
{
    AList.Clear();
    if (!FStyles)
        return;
    WalkFunctionList(*FLines, *FStyles,
                     [&](std::u16string&& text, std::unique_ptr<TFunctionListObject> item) {
                         AList.AddObject(text, item.release());
                         return true;
                     });
}

bool TQXCustomMemo::HasFunctionList()
{
    bool any = false;
    if (FStyles)
        WalkFunctionList(*FLines, *FStyles, [&](std::u16string&&, std::unique_ptr<TFunctionListObject>) {
            any = true;
            return false;
        });
    return any;
}
