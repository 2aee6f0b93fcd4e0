// The TODO list: the rows whose comments hold a "NOTE" or "TODO" marker with text after it,
// gathered on the background thread from the rows the row scan flagged, and handed to the
// host on the user-interface thread. The thread builds entries of its own and hands them
// over whole: the list the host reads is never one the thread is still filling.
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/CEListObject.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/RowAttributeRef.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct MarkedRow {
    int row = 0;
    std::u16string text;
    std::int32_t id = 0;
};

struct TodoEntries {
    std::vector<std::pair<std::u16string, std::unique_ptr<TCEListObjectType>>> items;
};

} // namespace

void TQXMemo::ScanTodoList(TBackgroundThread& Thread)
{
    if (Thread.ShouldYield())
        return;
    const TQXCustomMemoStyles* set = FStylesThread;
    if (!set)
        return;
    const bool active = FIsActiveTab;
    if (active && OnUpdateTodoList)
        HandOver(Thread, [this] { UpdateTodoList(true); }); // the bookmarks, read again
    auto entries = std::make_shared<TodoEntries>();
    // The flagged rows are gathered a batch per hold of the lock: a document of millions of
    // rows neither pays a lock per row nor keeps the user-interface thread waiting long.
    constexpr int kRowsPerHold = 256;
    std::vector<MarkedRow> marked;
    for (int from = 0;;) {
        if (Thread.ShouldYield())
            return; // broken off: nothing handed over
        marked.clear();
        bool last = false;
        {
            const auto guard = FLines->Guard();
            const int count = FLines->Count();
            const int to = std::min(count, from + kRowsPerHold);
            for (int r = from; r < to; ++r) {
                const TAttribute& a = FLines->ReadLineAttribute(r);
                if (a.TodoItem())
                    marked.push_back({r, FLines->Get(r), a.TodoId});
            }
            from = to;
            last = to >= count;
        }
        for (const MarkedRow& m : marked) {
            const std::u16string& text = m.text;
            TCEListItemType kind = ceNote;
            std::size_t at = text.find(GetTodoString(1));
            if (at == std::u16string::npos) {
                kind = ceTodo;
                at = text.find(GetTodoString(2));
            }
            const int p = at == std::u16string::npos ? 0 : static_cast<int>(at) + 1;
            // The marker must be followed by something: a bare one lists nothing and its row
            // is no longer an item.
            if (p == 0 || p >= static_cast<int>(text.size()) - 3) {
                const auto guard = FLines->Guard();
                if (m.row < FLines->Count() && FLines->View(m.row) == text) {
                    zelvo::RowAttributeRef a(FLines->ReadLineAttribute(m.row),
                                             [this, &m] { return GetLineAttributesFromThread(m.row); });
                    a.SetFlag(&TAttribute::TodoItem, &TAttribute::SetTodoItem, false);
                }
                continue;
            }
            const TStyleProperties state = ThreadStateAtColumn(m.row, p).Properties;
            std::u16string entry;
            if (state.GetValue(TStyleProperties::InLineComment)) {
                entry = text.substr(at);
            } else if (state.GetValue(TStyleProperties::InComment)) {
                std::size_t e = std::u16string::npos;
                if (!set->FCommentEndA.empty())
                    e = text.find(set->FCommentEndA, at);
                if (e == std::u16string::npos && !set->FCommentEndB.empty())
                    e = text.find(set->FCommentEndB, at);
                entry = text.substr(at, e == std::u16string::npos ? std::u16string::npos : e - at);
            } else {
                continue;
            }
            auto object = std::make_unique<TCEListObjectType>();
            object->sShort = WDecimal(m.row + 1) + u". " + entry;
            object->sLong = text;
            object->idNr = m.id;
            object->itemType = kind;
            std::u16string shown = object->sShort;
            entries->items.emplace_back(std::move(shown), std::move(object));
        }
        if (last)
            break;
    }
    HandOver(Thread, [this, entries, active] {
        FTodoList->Clear();
        for (auto& [text, object] : entries->items)
            FTodoList->AddObject(text, object.release());
        if (active)
            UpdateTodoList(false);
    });
}

void TQXMemo::UpdateTodoList(bool bBookmarks)
{
    if (OnUpdateTodoList)
        OnUpdateTodoList(this, bBookmarks ? nullptr : FTodoList.get());
}
