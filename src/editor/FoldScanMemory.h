#pragma once
// What a fold scan keeps: the plan of the marks it found, beside the rows until it writes them
// back, and the memory a finished scan leaves the next one so that it need not go through
// every row again. The rules of the scan are in FoldScan.cpp, the pass that runs it on
// the background thread in QXMemoFoldScanPass.cpp.
#include "editor/FoldScan.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/RowAttributeRef.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TQXCustomMemoStyles;

namespace zelvo {

inline constexpr std::uint32_t kTempFlags1 = 1u << 17 | 1u << 18 | 1u << 19 | 1u << 20 | 1u << 21 | 1u << 22 |
                                             1u << 23 | 1u << 24 |
                                             1u << 28; // the Temp marks ClearTemp clears

// Clears a row's Temp twins (kTempFlags1 and the twins' levels, id, kind and ids).
void ClearTemp(RowAttributeRef& a);
// The twins of a row as ClearTemp leaves them, with the fold level Level.
bool ClearTwins(const TAttribute& a, std::int8_t Level);
bool SameTwins(const TAttribute& a, const TAttribute& b);
void CopyTwins(const TAttribute& from, RowAttributeRef& a);

// What one fold scan marks, kept beside the rows until the scan is done: every row starts with
// cleared twins; a row inside a fold gets a level (one byte a row), and the few rows with
// more (heads, ends) an entry that the scan writes their twins into. An entry holds the twins
// only: it is never a copy of the row's attribute, whose other fields (the change history,
// the spelling marks) the user-interface thread writes without the buffer's lock meanwhile.
class FoldPlan {
public:
    // A plan of the rows from First on (a scan that begins there marks no row above it).
    explicit FoldPlan(int First) : first_(First) {}

    // The row's twins as the scan left them so far.
    void Twins(int Row, RowFacts& f) const
    {
        if (const Entry* found = Find(Row)) {
            const Entry& e = *found;
            f.tempHead = (e.flags & kTempNodeHead) != 0;
            f.tempEnd = (e.flags & kTempNodeEnd) != 0;
            f.tempEndBefore = e.endBefore;
            f.tempLevel = e.level;
            return;
        }
        f.tempHead = f.tempEnd = f.tempEndBefore = false;
        f.tempLevel = Level(Row);
    }
    // Changes the row's planned twins through Change, cleared on first use.
    void Write(int Row, const std::function<void(RowAttributeRef&)>& Change)
    {
        if (!Find(Row)) {
            Enter(Row).level = Level(Row);
            if (Row >= first_) {
                const auto at = static_cast<std::size_t>(Row - first_);
                if (at >= entered_.size())
                    entered_.resize(std::max(at + 1, entered_.size() + entered_.size() / 2), false);
                entered_[at] = true;
            }
        }
        Load(*Find(Row), scratch_);
        {
            RowAttributeRef a(scratch_, RowAttributeRef::Owner([this] { return &scratch_; }));
            Change(a);
        }
        Save(scratch_, *Find(Row));
    }
    void SetLevel(int Row, std::int8_t Value)
    {
        if (Entry* e = Find(Row)) {
            e->level = Value;
        } else if (Row >= first_) {
            // Grown as folds reach further: a scan of a few rows allocates for those only.
            const auto at = static_cast<std::size_t>(Row - first_);
            if (at >= levels_.size())
                levels_.resize(std::max(at + 1, levels_.size() + levels_.size() / 2), std::int8_t{-1});
            levels_[at] = Value;
        }
    }
    // The row heads a fold with this id (one the rows below hold at its end).
    void SetId(int Row, std::int32_t Id)
    {
        if (Entry* e = Find(Row))
            e->id = Id;
    }
    // The rows from From to before To lie inside a fold whose head stands above the plan's rows,
    // marked before any fold of the plan's: they take its level where no later fold gives them
    // another.
    void Enclose(int From, int To, std::int8_t Value)
    {
        ranges_.push_back({From, To, Value});
        for (auto& [row, entry] : above_)
            if (row >= From && row < To)
                entry.level = Value;
        for (std::size_t b = 0; b < blocks_.size(); ++b)
            for (Entry& entry : blocks_[b]) {
                const auto row = static_cast<std::int64_t>(b) * kBlockRows + entry.offset;
                if (row >= From && row < To)
                    entry.level = Value;
            }
    }
    // Brings the row's twins to the plan where they differ; false when they were so already.
    template <class Reference> bool Apply(int Row, const TAttribute& Current, Reference&& Make)
    {
        if (const Entry* e = Find(Row)) {
            Load(*e, scratch_);
            if (SameTwins(scratch_, Current))
                return false;
            auto a = Make();
            CopyTwins(scratch_, a);
            return true;
        }
        const std::int8_t level = Level(Row);
        if (ClearTwins(Current, level))
            return false;
        auto a = Make();
        ClearTemp(a);
        a.Set(&TAttribute::TempNodeLevel, level);
        return true;
    }

private:
    static constexpr std::uint32_t kTempNodeHead = 1u << 21;
    static constexpr std::uint32_t kTempNodeEnd = 1u << 20;
    // The twins of a head or end row, and nothing else: the rows a scan marks are a fifth of a
    // source file's, and a whole attribute for each held hundreds of megabytes while the scan
    // of a large file ran.
    struct Entry {
        zelvo::CompactArray<std::int32_t> ids;
        std::int32_t id = 0;
        std::uint32_t flags = 0; // the Temp marks ClearTemp clears (kTempFlags1)
        std::int8_t level = -1;
        std::int8_t rgnLevel = -1;
        TCEListItemType kind = ceNone;
        bool endBefore = false;
        std::uint16_t offset = 0; // the row's in its block of rows
    };
    // The entry's twins in A, as ClearTemp leaves a fresh row's where the entry holds nothing.
    static void Load(const Entry& e, TAttribute& A)
    {
        A.SetFlags1((A.Flags1() & ~kTempFlags1) | e.flags);
        A.SetTempNodeEndBefore(e.endBefore);
        A.TempNodeTopIdNr = e.id;
        A.TempNodeLevel = e.level;
        A.TempRgn_Level = e.rgnLevel;
        A.ceTempListItem = e.kind;
        A.TempNodeTopIdNrList = e.ids;
    }
    static void Save(const TAttribute& A, Entry& e)
    {
        e.flags = A.Flags1() & kTempFlags1;
        e.endBefore = A.TempNodeEndBefore();
        e.id = A.TempNodeTopIdNr;
        e.level = A.TempNodeLevel;
        e.rgnLevel = A.TempRgn_Level;
        e.kind = A.ceTempListItem;
        e.ids = A.TempNodeTopIdNrList;
    }
    std::int8_t Level(int Row) const
    {
        if (Row >= first_ && static_cast<std::size_t>(Row - first_) < levels_.size())
            if (const std::int8_t level = levels_[static_cast<std::size_t>(Row - first_)]; level >= 0)
                return level;
        for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it)
            if (Row >= it->from && Row < it->to)
                return it->level;
        return -1;
    }
    // The row's entry, null when none; most rows have none, and a look at a flag beside the
    // levels answers for them without a look into the blocks.
    const Entry* Find(int Row) const
    {
        if (Row >= first_) {
            const auto at = static_cast<std::size_t>(Row - first_);
            if (at >= entered_.size() || !entered_[at])
                return nullptr;
        }
        if (Row < 0) {
            const auto it = above_.find(Row);
            return it == above_.end() ? nullptr : &it->second;
        }
        const auto b = static_cast<std::size_t>(Row / kBlockRows);
        if (b >= blocks_.size())
            return nullptr;
        const std::vector<Entry>& block = blocks_[b];
        const auto offset = static_cast<std::uint16_t>(Row % kBlockRows);
        const auto at = std::lower_bound(block.begin(), block.end(), offset,
                                         [](const Entry& e, std::uint16_t o) { return e.offset < o; });
        return at != block.end() && at->offset == offset ? &*at : nullptr;
    }
    Entry* Find(int Row) { return const_cast<Entry*>(std::as_const(*this).Find(Row)); }
    // A new entry for a row that has none (its place in its block may move others).
    Entry& Enter(int Row)
    {
        if (Row < 0)
            return above_[Row];
        const auto b = static_cast<std::size_t>(Row / kBlockRows);
        if (b >= blocks_.size())
            blocks_.resize(b + 1);
        std::vector<Entry>& block = blocks_[b];
        const auto offset = static_cast<std::uint16_t>(Row % kBlockRows);
        const auto at = std::lower_bound(block.begin(), block.end(), offset,
                                         [](const Entry& e, std::uint16_t o) { return e.offset < o; });
        Entry& e = *block.emplace(at);
        e.offset = offset;
        return e;
    }
    int first_;
    std::vector<std::int8_t> levels_; // -1 where no fold of the plan's gave one
    struct Range {
        int from, to;
        std::int8_t level;
    };
    std::vector<Range> ranges_; // see Enclose
    std::vector<bool> entered_; // rows from first_ on that have an entry
    // The entries of each block of rows by row: a map's node and bucket for each entry held
    // twice what the entry holds, over the millions of head and end rows of a large file.
    static constexpr int kBlockRows = 1024;
    std::vector<std::vector<Entry>> blocks_;
    std::map<int, Entry> above_; // rows before the document's first (no scan marks one)
    TAttribute scratch_;         // an entry's twins while they are written or compared
};

} // namespace zelvo

// The inputs of a fold scan besides the rows: what a scan under others found is nothing to
// keep for this one.
struct FoldScanInputs {
    const TQXCustomMemoStyles* set = nullptr;
    std::vector<const TQXCustomMemoStyles*> html;
    bool multi = false;
    bool foldComments = false, ignoreSmall = false, onlyNamed = false;
    int ignoreSmallNr = 0, tabSize = 0;
    friend bool operator==(const FoldScanInputs&, const FoldScanInputs&) = default;
};

// What a finished fold scan leaves the next one: rows where it stood clean (every row it had
// read lay above or was that row, every fold found before ended above it, and nothing it did
// from there on touched a row above it), each with the state stored on the row above then.
// The next scan may begin at such a row when no row above it changed since, and may end at
// one where it stands clean too, the rows from there on are the same and so is that state:
// from there on it would find what this one found.
//
// A search for a block's end that went on to the last row (a block never closed) marks
// nothing, and a row below its head may stand clean all the same: the row then holds, for
// each of up to four kinds of such blocks, the least depth from which a search of that kind
// standing at the row stays open to the last row too, as long as the rows from there on are
// the same. A kind is a definition, and where a block's end must stand at its head's
// indentation, either any head's (a count that never comes to nothing below the row) or the
// heads' at one indentation (a count that comes to nothing on ends at other indentations). A
// scan that begins at the row goes on with a search of each kind at that depth first (were
// that block to end now, rows above the scan would fold anew).
//
// Inside folds found by such searches (whose count went on every row from the head to the
// end), a row stands clean too: its reads and marks below the head stand for that fold alone.
// The row then holds those folds around it, each with the depth of its search at the row. A
// scan that begins there goes on with each search from the row, marks the rows from there on
// as the fold does, and ends the search where it comes to stand as the earlier one stood at a
// clean row below the changed rows (from there on it ends where that one did); a scan ends at
// such a row only where the same folds stand around it, their searches as deep.
struct FoldScanMemory {
    struct OpenKind {
        const TNodes* def = nullptr;
        int indent = -1; // -1: whatever the head's
        friend bool operator==(const OpenKind&, const OpenKind&) = default;
    };
    static constexpr std::size_t kSlots = 4;
    static constexpr std::uint16_t kNone = 0xFFFF;
    struct Clean {
        int row;
        zelvo::StyleRef above;
        std::array<std::uint16_t, kSlots> kind{kNone, kNone, kNone, kNone}; // into kinds
        std::array<int, kSlots> depth{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
        std::uint32_t inside = 0, insideCount = 0; // the folds around it: into inside
    };
    // A fold found by a search of such a definition, its rows as the clean rows' document's.
    struct Fold {
        const TNodes* def = nullptr;
        int indent = -1; // its head's, where the end must stand at it; -1 for the others
        int head = 0, end = 0;
        std::int8_t level = 0;
        TCEListItemType kind = ceNone;
        friend bool operator==(const Fold&, const Fold&) = default;
    };
    struct Inside {
        std::uint32_t fold; // into folds
        int depth;          // of its search at the start of the clean row
    };
    std::vector<Clean> clean;    // by row
    std::vector<OpenKind> kinds; // the kinds the clean rows name
    std::vector<Fold> folds;
    std::vector<Inside> inside; // of each clean row in turn, in the order the folds were marked
    int rows = 0;
    FoldScanInputs inputs;
    // The memory the scan before left, whose room the next scan fills anew: on millions of rows
    // the clean rows take tens of megabytes, which each scan would otherwise take from the
    // system and give back.
    std::shared_ptr<FoldScanMemory> spare;
};
