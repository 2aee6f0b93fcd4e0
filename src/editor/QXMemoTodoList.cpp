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
#include <cstdint>
#include <limits>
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

// The entries in row order as of the row count they were read at, and the rows changed since
// that a pass broken off took from the buffer and has not read yet.
struct TQXMemo::TodoRows {
    // One row's entry without its row number, which the rows above it change. (A member type:
    // a file-local one would give the control's member a type of no linkage.)
    struct Entry {
        int row = 0;
        std::u16string entry, text;
        std::int32_t id = 0;
        TCEListItemType kind = ceNote;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    int count = 0;
    const TQXCustomMemoStyles* styles = nullptr;
    TQXMemoStrings::ChangedRows pending;
    bool active = false; // the editor was the one shown at the last pass
};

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
    if (!FTodoRows || FTodoRows->styles != set) {
        // A new syntax marks other rows: every row is read again.
        FTodoRows = std::make_shared<TodoRows>();
        FTodoRows->styles = set;
        FTodoRows->pending.First = 0;
        FTodoRows->pending.KeptAtEnd = 0;
    }
    TodoRows& kept = *FTodoRows;
    // The rows to read again, from the first changed one to the rows kept at the end, which
    // are the same rows as at the last pass, moved by the rows that came or went above them.
    int from = 0, to = 0, count = 0;
    std::uint64_t changes = 0;
    {
        const auto guard = FLines->Guard();
        const TQXMemoStrings::ChangedRows took = FLines->TakeTodoRows();
        kept.pending.First = std::min(kept.pending.First, took.First);
        kept.pending.KeptAtEnd = std::min(kept.pending.KeptAtEnd, took.KeptAtEnd);
        count = FLines->Count();
        changes = FLines->RowChanges();
    }
    if (kept.pending.First == std::numeric_limits<int>::max()) {
        from = to = count;
    } else {
        from = std::min(kept.pending.First, count);
        const int atEnd =
            std::min({kept.pending.KeptAtEnd, kept.count - std::min(from, kept.count), count - from});
        to = count - atEnd;
    }
    const int shift = count - kept.count;
    // The rows are read a batch per hold of the lock: a document of millions of rows neither
    // pays a lock per row nor keeps the user-interface thread waiting long.
    constexpr int kRowsPerHold = 256;
    std::vector<MarkedRow> marked;
    std::vector<TodoRows::Entry> found;
    for (int r = from; r < to;) {
        if (Thread.ShouldYield())
            return; // broken off: nothing handed over, the rows stay to be read
        marked.clear();
        {
            const auto guard = FLines->Guard();
            // Rows read after an edit moved them would be filed under other rows: the next
            // pass reads them again with the edit's rows.
            if (FLines->RowChanges() != changes)
                return;
            for (const int end = std::min(to, r + kRowsPerHold); r < end; ++r) {
                const TAttribute& a = FLines->ReadLineAttribute(r);
                if (a.TodoItem())
                    marked.push_back({r, FLines->Get(r), a.TodoId});
            }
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
            found.push_back({m.row, std::move(entry), text, m.id, kind});
        }
    }
    {
        const auto guard = FLines->Guard();
        if (FLines->RowChanges() != changes)
            return;
    }
    // The entries above the rows read stay, those of the rows read give way to what was found,
    // and those below move with the rows.
    std::vector<TodoRows::Entry>& entries = kept.entries;
    const auto first = std::lower_bound(entries.begin(), entries.end(), from,
                                        [](const TodoRows::Entry& e, int row) { return e.row < row; });
    const auto below = std::lower_bound(first, entries.end(), to - shift,
                                        [](const TodoRows::Entry& e, int row) { return e.row < row; });
    const bool same =
        std::equal(first, below, found.begin(), found.end()) && (shift == 0 || below == entries.end());
    for (auto e = below; e != entries.end(); ++e)
        e->row += shift;
    const auto at = entries.erase(first, below);
    entries.insert(at, std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    kept.count = count;
    kept.pending = {};
    // A list the host has shown stays; an editor that became the shown one hands its list.
    const bool shown = kept.active;
    kept.active = active;
    if (same && (shown || !active))
        return;
    auto list = std::make_shared<TodoEntries>();
    list->items.reserve(entries.size());
    for (const TodoRows::Entry& e : entries) {
        auto object = std::make_unique<TCEListObjectType>();
        object->sShort = WDecimal(e.row + 1) + u". " + e.entry;
        object->sLong = e.text;
        object->idNr = e.id;
        object->itemType = e.kind;
        std::u16string shown = object->sShort;
        list->items.emplace_back(std::move(shown), std::move(object));
    }
    HandOver(Thread, [this, list, active] {
        FTodoList->Clear();
        for (auto& [text, object] : list->items)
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
