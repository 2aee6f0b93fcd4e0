#include "textbuf/LexerState.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace zelvo {

namespace {

void Mix(std::size_t& h, std::size_t v) noexcept
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

std::size_t HashOf(const TStyle& s) noexcept
{
    std::size_t h = s.FBooleanArray;
    Mix(h, static_cast<std::size_t>(s.NodeSection));
    const TStyleProperties& p = s.Properties;
    Mix(h, p.FBooleanArray);
    Mix(h, (static_cast<std::size_t>(p.ScriptType) << 8) | p.ScriptTypeOld);
    Mix(h, p.HyperscriptEnd);
    Mix(h, (static_cast<std::size_t>(static_cast<std::uint8_t>(p.BracketId)) << 24) |
               (static_cast<std::size_t>(static_cast<std::uint8_t>(p.CachedBracketId)) << 16) |
               (static_cast<std::size_t>(static_cast<std::uint8_t>(p.Index)) << 8) |
               static_cast<std::uint8_t>(p.TagNr));
    Mix(h, (static_cast<std::size_t>(static_cast<std::uint8_t>(p.CommentStyle)) << 16) |
               (static_cast<std::size_t>(static_cast<std::uint8_t>(p.NestedCommentIndex)) << 8) |
               static_cast<std::uint8_t>(p.ScriptStringId));
    Mix(h, static_cast<std::size_t>(p.Brace1Level));
    Mix(h, static_cast<std::size_t>(p.Brace2Level));
    Mix(h, static_cast<std::size_t>(p.Brace3Level));
    Mix(h, std::hash<std::u16string>{}(s.Block.HereDocString));
    Mix(h, s.Block.Cache.size());
    Mix(h, static_cast<std::size_t>(s.Block.Id));
    Mix(h, s.NodeStyles.size());
    for (const TNodeStyle& n : s.NodeStyles) {
        Mix(h, static_cast<std::size_t>(n.Id));
        Mix(h, static_cast<std::size_t>(n.nr));
        Mix(h, static_cast<std::size_t>(n.Start));
    }
    Mix(h, s.RegionStyles.size());
    for (const TRegionStyle& r : s.RegionStyles)
        Mix(h, static_cast<std::size_t>(r.nBegin));
    return h;
}

} // namespace

// Every state held by some row or copy is kept once, in one table for the whole process: the
// rows of a document end in a few thousand distinct states, however many rows there are.
// A share whose count falls to zero leaves the table under its lock, and a lookup takes its
// share under the same lock, so no lookup finds a state on its way out.
struct StyleRef::Table {
    // A state looked up without a node made for it.
    struct Probe {
        std::size_t hash;
        const TStyle* value;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const Node* n) const noexcept { return n->hash; }
        std::size_t operator()(const Probe& p) const noexcept { return p.hash; }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(const Node* a, const Node* b) const noexcept
        {
            return a->hash == b->hash && a->value == b->value;
        }
        bool operator()(const Probe& p, const Node* n) const noexcept
        {
            return p.hash == n->hash && *p.value == n->value;
        }
        bool operator()(const Node* n, const Probe& p) const noexcept { return (*this)(p, n); }
    };
    std::mutex lock;
    std::unordered_set<Node*, Hash, Equal> states;
    // Slots of states gone, taken again first; past them, the next slot never used.
    std::vector<Word> freeSlots;
    Word nextSlot = 1;

    // A slot for node, under the lock.
    void Place(Node* node)
    {
        Word slot = 0;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
        } else {
            if (nextSlot >= (kSlotChunks << kSlotChunkBits))
                throw std::length_error("too many distinct lexer states");
            slot = nextSlot;
        }
        auto& chunk = slotChunks_[slot >> kSlotChunkBits];
        std::atomic<Node*>* slots = chunk.load(std::memory_order_relaxed);
        if (!slots) {
            slots = new std::atomic<Node*>[std::size_t{1} << kSlotChunkBits] {};
            chunk.store(slots, std::memory_order_release);
        }
        slots[slot & ((Word{1} << kSlotChunkBits) - 1)].store(node, std::memory_order_relaxed);
        node->slot = slot;
        if (!freeSlots.empty())
            freeSlots.pop_back();
        else
            ++nextSlot;
    }
    // Empties the node's slot for a later state, under the lock.
    void Vacate(const Node* node) noexcept
    {
        slotChunks_[node->slot >> kSlotChunkBits]
            .load(std::memory_order_relaxed)[node->slot & ((Word{1} << kSlotChunkBits) - 1)]
            .store(nullptr, std::memory_order_relaxed);
        try {
            freeSlots.push_back(node->slot);
        } catch (...) {
            // Only a failed allocation: the slot stays unused, which costs nothing else.
        }
    }

    static Table& Instance()
    {
        // Never destroyed: rows released by other static objects' destructors still find it.
        static Table* table = new Table;
        return *table;
    }
};

const TStyle& StyleRef::Cleared() noexcept
{
    static const TStyle cleared = [] {
        TStyle s;
        s.NodeSection = -1;
        s.Properties.BracketId = -1;
        s.Properties.ScriptStringId = -1;
        s.Properties.Index = -1;
        s.Block.Id = -1;
        return s;
    }();
    return cleared;
}

TStyle StyleRef::Reset(const TStyle& style, bool bFolding)
{
    TStyle s = style;
    s.FBooleanArray = 0;
    s.Properties.FBooleanArray = 0;
    s.Properties.CommentStyle = 0;
    s.Properties.BracketId = -1;
    s.Properties.ScriptType = scNone;
    s.Properties.ScriptTypeOld = scNone;
    s.Properties.ScriptStringId = -1;
    s.Properties.Index = -1;
    s.NodeSection = -1;
    s.Block.Id = -1;
    s.Block.Cache.clear();
    s.Block.Force = false;
    s.Block.IsLine = false;
    if (bFolding) {
        s.NodeStyles.clear();
        s.RegionStyles.clear();
    }
    return s;
}

StyleRef::StyleRef(const TStyle& value)
{
    if (value == Cleared())
        return;
    const Table::Probe probe{HashOf(value), &value};
    Table& table = Table::Instance();
    std::lock_guard guard(table.lock);
    if (const auto found = table.states.find(probe); found != table.states.end()) {
        node_ = *found;
        node_->refs.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    std::unique_ptr<Node> node(new Node{{1}, probe.hash, 0, value});
    table.states.insert(node.get());
    try {
        table.Place(node.get());
    } catch (...) {
        table.states.erase(node.get());
        throw;
    }
    node_ = node.release();
}

std::size_t StyleRef::DistinctStates()
{
    Table& table = Table::Instance();
    std::lock_guard guard(table.lock);
    return table.states.size();
}

StyleRef& StyleRef::operator=(const StyleRef& other) noexcept
{
    other.Retain();
    Release();
    node_ = other.node_;
    return *this;
}

StyleRef& StyleRef::operator=(StyleRef&& other) noexcept
{
    if (this != &other) {
        Release();
        node_ = other.node_;
        other.node_ = nullptr;
    }
    return *this;
}

void StyleRef::Release() noexcept
{
    if (!node_)
        return;
    // Not the last share: counted down without the table's lock.
    for (int refs = node_->refs.load(std::memory_order_relaxed); refs > 1;) {
        if (node_->refs.compare_exchange_weak(refs, refs - 1, std::memory_order_acq_rel)) {
            node_ = nullptr;
            return;
        }
    }
    Table& table = Table::Instance();
    std::lock_guard guard(table.lock);
    if (node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        table.states.erase(node_);
        table.Vacate(node_);
        delete node_;
    }
    node_ = nullptr;
}

} // namespace zelvo
