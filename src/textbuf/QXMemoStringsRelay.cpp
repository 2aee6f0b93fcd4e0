// Laying logical lines out again as rows: after a wrap width, font or mode change, and to
// join every line back into one row. The rows of a line keep their places and attributes as
// far as the new layout reaches, so bookmarks and marks stay where the user put them.
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

constexpr int kWrappedBit = 31;
constexpr int kHiddenBit = 2;

// A closed fold's head shows its first row only, and a line inside a closed fold none: rows a
// line grows by are hidden as its others are.
bool HidesItsRows(const TAttribute& head)
{
    return head.Hidden() || head.NodeClosed() || head.SelNodeClosed() || head.Rgn_Closed();
}

// The lengths are a layout of a line of length n: pieces of at least one char that add up
// to n (an empty line is one empty row).
bool LayoutFits(const std::vector<int>& lengths, std::size_t n)
{
    if (lengths.empty())
        return false;
    if (n == 0)
        return lengths.size() == 1 && lengths[0] == 0;
    long long sum = 0;
    for (int length : lengths) {
        if (length < 1)
            return false;
        sum += length;
    }
    return sum == static_cast<long long>(n);
}

} // namespace

namespace {

// A row that takes new text: its spelling is checked again.
void MarkRewritten(TAttribute& a, bool wrapped)
{
    a.SetSpellCheck(true);
    a.SpellList.clear();
    a.Enabled = true;
    a.SetValue(kWrappedBit, wrapped);
}

// Texts made ahead of a change, so that a failure to allocate leaves the rows as they were;
// whatever the change did not take is freed.
class PendingTexts {
public:
    PendingTexts() = default;
    PendingTexts(const PendingTexts&) = delete;
    PendingTexts& operator=(const PendingTexts&) = delete;
    ~PendingTexts()
    {
        for (std::size_t i = taken_; i < texts_.size(); ++i)
            texts_[i].Release();
    }
    void Add(std::u16string_view s, unsigned ownerBits)
    {
        zelvo::WideText t;
        t.SetOwnerBits(ownerBits);
        texts_.push_back(t);
        texts_.back().Assign(s);
    }
    // The next text, now the caller's.
    zelvo::WideText Take() { return texts_[taken_++]; }
    void Reserve(std::size_t n) { texts_.reserve(n); }

private:
    std::vector<zelvo::WideText> texts_;
    std::size_t taken_ = 0;
};

// The pieces of text as the lengths cut it.
template <typename Each>
void ForEachPiece(std::u16string_view text, const std::vector<int>& lengths, Each each)
{
    std::size_t at = 0;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const std::u16string_view p = text.substr(at, static_cast<std::size_t>(lengths[k]));
        at += p.size();
        each(static_cast<int>(k), p);
    }
}

} // namespace

int TQXMemoStrings::RelayLine(int First, const std::vector<int>& RowLengths)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(First))
        return 0;
    while (First > 0 && GetWrapped(First))
        --First;
    // Only the line's rows change, if any: the rows below it are the rows that were there. A
    // line laid out as it was (the rows below an edit are laid out again) changes nothing.
    int newRows = 0;
    int added = 0;
    bool touched = false;
    {
        ExactChange exact(*this);
        added = RelayLineRows(First, RowLengths, newRows, touched);
        if (touched)
            ItemsChangedFrom(First);
    }
    if (touched)
        RowsChanged(First, First + newRows - 1);
    return added;
}

int TQXMemoStrings::RelayLineRows(int First, const std::vector<int>& RowLengths, int& newRows, bool& touched)
{
    int oldRows = 0;
    const std::u16string line = GetUnwrappedLine(First, oldRows);
    if (!LayoutFits(RowLengths, line.size()))
        return 0;
    newRows = static_cast<int>(RowLengths.size());

    // Everything that can fail comes first: the texts, the attributes, the room.
    PendingTexts texts;
    texts.Reserve(RowLengths.size());
    std::vector<bool> changed(RowLengths.size(), true);
    std::u16string scratch;
    ForEachPiece(line, RowLengths, [&](int k, std::u16string_view p) {
        if (k < oldRows && FList[First + k].FString.Read(scratch) == p)
            changed[static_cast<std::size_t>(k)] = false;
        else
            texts.Add(p, k < oldRows ? FList[First + k].FString.OwnerBits() : 0u);
    });
    const int kept = std::min(oldRows, newRows);
    touched = newRows != oldRows || std::find(changed.begin(), changed.end(), true) != changed.end();
    if (!touched)
        return 0;
    for (int k = 0; k < kept; ++k)
        if (changed[static_cast<std::size_t>(k)])
            Materialize(First + k);
    std::vector<std::unique_ptr<TAttribute>> added;
    for (int k = kept; k < newRows; ++k)
        added.push_back(std::make_unique<TAttribute>(*DefaultAttribute()));
    if (FCount + newRows - kept > FCapacity)
        SetCapacity(FCount + newRows - kept + 64);
    if (newRows > oldRows && !FSlots)
        Materialize(First); // the object slots exist before rows are opened

    for (int k = 0; k < kept; ++k) {
        if (!changed[static_cast<std::size_t>(k)])
            continue;
        FList[First + k].FString.Release();
        FList[First + k].FString.Adopt(texts.Take());
        MarkRewritten(*static_cast<TAttribute*>(ObjectAt(First + k)), k > 0);
    }
    if (newRows > oldRows) {
        OpenSlots(First + oldRows, newRows - oldRows);
        for (int k = oldRows; k < newRows; ++k) {
            FList[First + k].FString.Adopt(texts.Take());
            SetRowBreak(First + k, DefaultAttribute());
            TAttribute* a = added[static_cast<std::size_t>(k - kept)].release();
            StoreObject(First + k, a);
            MarkRewritten(*a, true);
        }
        if (HidesItsRows(ReadLineAttribute(First)))
            for (int k = std::max(oldRows, 1); k < newRows; ++k)
                SetHiddenLine(First + k, true);
    } else if (newRows < oldRows) {
        RemoveRows(First + newRows, First + oldRows - 1);
    }
    return newRows - oldRows;
}

void TQXMemoStrings::RelayAllLines(const TLineLayout& Layout)
{
    std::lock_guard lock(FLock);
    if (FCount == 0)
        return;
    ItemsChangedFrom(0);

    // First pass: the layout of every line, and for the lines that change their new texts
    // and the attributes of rows that have none, so that a failure leaves the rows as they
    // were.
    struct Change {
        int first;
        int oldRows;
        int newRows;
    };
    std::vector<Change> changes;
    PendingTexts texts;
    std::vector<std::unique_ptr<TAttribute>> made;
    std::vector<int> lengths;
    long long growth = 0;    // rows the lines so far gained
    long long maxGrowth = 0; // the most any prefix of the lines gained
    for (int r = 0; r < FCount;) {
        int last = r;
        while (last + 1 < FCount && GetWrapped(last + 1))
            ++last;
        const int oldRows = last - r + 1;
        std::u16string joined;
        std::u16string_view line;
        if (oldRows == 1) {
            line = FList[r].FString.Read(joined); // a narrow row stays narrow
        } else {
            int rows = 0;
            joined = GetUnwrappedLine(r, rows);
            line = joined;
        }
        lengths.clear();
        Layout(line, lengths);
        bool same = lengths.size() == static_cast<std::size_t>(oldRows);
        for (int k = 0; same && k < oldRows; ++k)
            same = lengths[static_cast<std::size_t>(k)] == FList[r + k].FString.Length();
        if (!same && LayoutFits(lengths, line.size())) {
            const int newRows = static_cast<int>(lengths.size());
            changes.push_back({r, oldRows, newRows});
            ForEachPiece(line, lengths, [&](int k, std::u16string_view p) {
                texts.Add(p, FList[std::min(r + k, last)].FString.OwnerBits());
                TAttribute whole;
                if (k >= oldRows || !HasOwnAttribute(r + k))
                    made.push_back(std::make_unique<TAttribute>(
                        k < oldRows ? ReadLineAttribute(r + k, whole) : *RowDefault(std::min(r + k, last))));
            });
            growth += newRows - oldRows;
            maxGrowth = std::max(maxGrowth, growth);
        }
        r = last + 1;
    }
    if (changes.empty())
        return;
    // Rows below the first line that gains or loses rows stand elsewhere now, whether or not
    // the room made below moves them (a join that only shrinks moves none that way): a count
    // of lines from the view's top row must not start from a row number of the old layout.
    for (const Change& c : changes) {
        if (c.newRows != c.oldRows) {
            ItemsMovedFrom(c.first);
            break;
        }
    }
    if (FCount + maxGrowth > std::numeric_limits<int>::max() - 256)
        throw std::length_error("too many rows for the wrapped document");

    // Room first (the last that can fail): the old rows move up by the most any prefix of the
    // lines gains, so that the rows written from the front never reach a row not yet read.
    const int lift = static_cast<int>(maxGrowth);
    if (FCount + lift > FCapacity)
        SetCapacity(FCount + lift + 256);
    MakeSlots();
    const int oldCount = FCount;
    MoveItems(lift, 0, oldCount);

    // Second pass: nothing can fail. Rows are read at r and written at w <= r.
    const bool counted = FVisibleCount >= 0;
    int visible = FVisibleCount;
    std::size_t nextMade = 0;
    int w = 0;
    int r = lift;
    auto copy = [&](int to, int from) {
        if (to == from)
            return;
        FList[to] = FList[from];
        CopySlots(to, from);
    };
    for (const Change& c : changes) {
        for (; r < lift + c.first; ++r, ++w)
            copy(w, r);
        // Row k of the line reads old row r + k before anything writes there (w + k <= r + k).
        bool hides = false; // the rows the line grows by are hidden (HidesItsRows)
        for (int k = 0; k < c.newRows; ++k, ++w) {
            if (k < c.oldRows) {
                copy(w, r + k);
                FList[w].FString.Release();
            } else {
                FList[w] = TWideStringItem{};
                FSlots[w] = 0;
                ClearExtras(w, 1);
                if (!hides)
                    ++visible;
            }
            FList[w].FString.Adopt(texts.Take());
            if (const TObject* held = ObjectAt(w); !held || SharedSlot(held))
                StoreObjectQuietly(w, made[nextMade++].release());
            auto& a = *static_cast<TAttribute*>(ObjectAt(w));
            MarkRewritten(a, k > 0);
            if (k == 0)
                hides = HidesItsRows(a);
            else if (k >= c.oldRows)
                a.SetValue(kHiddenBit, hides);
        }
        // Rows the line no longer needs: what only they held goes now, before a later write.
        for (int k = c.newRows; k < c.oldRows; ++k) {
            const int from = r + k;
            TObject* obj = ObjectAt(from);
            const auto* a = static_cast<const TAttribute*>(obj);
            if (!(a ? a->Hidden() : RowDefault(from)->Hidden()))
                --visible;
            FList[from].FString.Release();
            DropSlot(from);
            if (a)
                ReleaseObject(obj);
            if (const ExtraWord extra = ExtraAt(from))
                ReleaseExtra(extra);
        }
        r += c.oldRows;
    }
    for (; r < lift + oldCount; ++r, ++w)
        copy(w, r);
    FCount = w;
    for (int i = w; i < lift + oldCount; ++i)
        FList[i] = TWideStringItem{};
    ClearSlots(w, lift + oldCount - w);
    FVisibleCount = counted ? visible : CountVisible();
}
