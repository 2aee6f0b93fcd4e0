#include "textbuf/QXMemoStrings.h"

#include "platform/CodePages.h"
#include "platform/Cores.h"
#include "textbuf/FoldSpanIndex.h"
#include "textbuf/HeldLines.h"
#include "textbuf/LineBreaks.h"
#include "textbuf/MemoServices.h"
#include "textbuf/NarrowChars.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_set>

namespace {

constexpr int kScratchChars = 18000;
constexpr int kHiddenBit = 2;
constexpr int kWrappedBit = 31;
// A row's line-break kind in its text handle's owner bits.
constexpr unsigned kBreakCR = 1;
constexpr unsigned kBreakLF = 2;
constexpr unsigned BreakBits(bool cr, bool lf)
{
    return (cr ? kBreakCR : 0u) | (lf ? kBreakLF : 0u);
}
// The state's own flag of the meaning of a row's valid mark (TQXMemoStrings::kStyleValid),
// which stored states leave clear.
constexpr int kStyleCachedBit = 0;

// Opened slots: empty rows ending in the break Default carries. Their change is told once by
// the caller, from the first of them: every mark of a change counts from a row on.
void EmptySlots(TWideStringItem* Items, int n, const TTextAttribute* Default)
{
    const unsigned bits = BreakBits(Default->LinefeedCR(), Default->LinefeedLF());
    for (int i = 0; i < n; ++i) {
        Items[i] = TWideStringItem{};
        Items[i].FString.SetOwnerBits(bits);
    }
}

} // namespace

TQXMemoStrings::TQXMemoStrings(zelvo::MemoServices* memo)
    : FWST(kScratchChars, u' '), FMemo(memo), FFoldSpans(std::make_shared<zelvo::FoldSpanIndex>())
{
    FCodePage = static_cast<std::uint32_t>(zelvo::SystemAnsiCodePage());
    SetCapacity(64);
}

TQXMemoStrings::~TQXMemoStrings()
{
    OnChange = nullptr;
    OnChanging = nullptr;
    FVisibleCount = 0;
    ReleaseItems(0, FCount);
    FCount = 0;
    SetCapacity(0);
}

// ---------------------------------------------------------------------------------------
// Attribute slots

// A row's object slot holds its own TAttribute or nothing (PutObject sees to it); nothing
// reads as the shared default of the break kind kept in the row's text handle.
const TTextAttribute* TQXMemoStrings::PeekAttribute(int Index) const
{
    // The background thread may give a row its own attribute while this thread reads.
    if (TObject* obj = ObjectAt(Index))
        return static_cast<const TAttribute*>(obj);
    return RowDefault(Index);
}

TAttribute* TQXMemoStrings::Materialize(int Index)
{
    std::lock_guard lock(FLock);
    RowMayChange(Index); // the caller may change the row's Wrapped flag
    return GetLineAttributeFromThread(Index);
}

// The scans of the background thread change no row's Wrapped or Hidden flag: the row's own
// attribute is made without cutting back the indexes of row starts, which a write of every
// fold head of a document of millions of rows cut back to the first such row at each scan,
// and the next char offset near the end walked all the rows below it again.
TAttribute* TQXMemoStrings::GetLineAttributeFromThread(int Index)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return OrphanAttribute();
    // Whoever asks may write any mark of the row.
    FoldMarksChangedFrom(Index);
    TObject* obj = ObjectAt(Index);
    if (obj && !SharedSlot(obj))
        return static_cast<TAttribute*>(obj);
    // A copy of what the row reads, its fold ids with it: no change of rows, the row's states
    // stay valid.
    auto own = std::make_unique<TAttribute>(obj ? *static_cast<const TAttribute*>(obj) : *RowDefault(Index));
    if (const SideWord ids = SideAt(Index))
        UnpackFoldIds(ids, *own);
    StoreObjectQuietly(Index, own.get());
    return own.release();
}

void TQXMemoStrings::PlaceShared(int Index, const TAttribute* Shared, SideWord Ids)
{
    // The ids first: a reader without the lock that finds the row's new attribute finds them.
    // The background thread, which places rows while such a reader reads, writes the twins
    // only: the live ids the reader reads are the same before and after.
    StoreSide(Index, Ids);
    PlaceSharedKeepingIds(Index, Shared);
    FoldMarksChangedFrom(Index);
}

void TQXMemoStrings::PlaceSharedKeepingIds(int Index, const TAttribute* Shared)
{
    // The break kind shares its word with the row's text, which the user-interface thread
    // reads without the lock: the background thread's scans never change the kind, so
    // writing it only when it changes leaves the word alone whenever they place a row.
    const unsigned bits = BreakBits(Shared->LinefeedCR(), Shared->LinefeedLF());
    if (FList[Index].FString.OwnerBits() != bits)
        FList[Index].FString.SetOwnerBits(bits);
    StoreObjectQuietly(Index, Shared->SharedByRows() ? const_cast<TAttribute*>(Shared) : nullptr);
}

void TQXMemoStrings::StoreLineAttribute(int Index, const TAttribute& Value)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return;
    FoldMarksChangedFrom(Index);
    if (const TTextAttribute* now = PeekAttribute(Index); now->Wrapped() != Value.Wrapped() ||
                                                          now->LinefeedCR() != Value.LinefeedCR() ||
                                                          now->LinefeedLF() != Value.LinefeedLF())
        RowPlaceChanged(Index);
    if (!HasOwnAttribute(Index)) {
        if (const TAttribute* shared = SharedShapeOf(Value)) {
            PlaceShared(Index, shared, 0);
            return;
        }
        if (PlaceSharedWithIds(Index, Value))
            return;
    }
    const bool hidden = GetHiddenLine(Index);
    const bool wrapped = GetWrapped(Index);
    if (HasOwnAttribute(Index)) {
        auto* row = static_cast<TAttribute*>(ObjectAt(Index));
        if (row == &Value)
            return;
        *row = Value;
    } else {
        // Made whole before the row points at it: the user-interface thread reads the fields
        // it owns (the marks, the change history) without the lock, and the background
        // thread, which stores through here, must not write them under its eyes.
        StoreObjectQuietly(Index, std::make_unique<TAttribute>(Value).release());
    }
    if (Value.Hidden() != hidden)
        AdjustVisible(hidden ? 1 : -1);
    if (Value.Hidden() != hidden || Value.Wrapped() != wrapped)
        RowMayChange(Index);
}

void TQXMemoStrings::EditLineAttributeWith(int Index, void (*Edit)(void* Context, TAttribute& A),
                                           void* Context, unsigned Kind)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return;
    EditLineAttributeLocked(Index, Edit, Context, Kind);
}

void TQXMemoStrings::EditLineAttributesWith(int First, int Last, void (*Edit)(void* Context, TAttribute& A),
                                            void* Context, unsigned Kind)
{
    std::lock_guard lock(FLock);
    const int end = std::min(Last, FCount - 1);
    for (int i = std::max(First, 0); i <= end; ++i) {
        // A row's slot word and break kind name what it reads: an even word a shared attribute
        // (or, when 0, its break kind's default) and no fold ids beside it.
        const SlotWord word = SlotAt(i);
        const unsigned bits = FList[i].FString.OwnerBits();
        const TTextAttribute* source = PeekAttribute(i);
        EditLineAttributeLocked(i, Edit, Context, Kind);
        if (Kind == 0 || (word & 1u) != 0)
            continue;
        const KindEdit& seen = KindEditOf(source, Kind);
        const SlotWord made = SlotAt(i);
        if (seen.Source != source || seen.Kind != Kind || (made & 1u) != 0)
            continue;
        // The rows after it that read alike (the rows of a text put in at once, millions of
        // them) take the slot word and break kind the edit left it, with no look-up each: only
        // their two words are read and written.
        const unsigned madeBits = FList[i].FString.OwnerBits();
        if (made != 0)
            MakeSlots();
        SlotWord* const slots = FSlots;
        for (; i < end; ++i) {
            const int next = i + 1;
            if ((slots ? slots[next] : 0) != word || FList[next].FString.OwnerBits() != bits)
                break;
            if (madeBits != bits)
                FList[next].FString.SetOwnerBits(madeBits);
            if (made != word) {
                if (made != 0)
                    NoteWord(next);
                std::atomic_ref<SlotWord>(slots[next]).store(made, std::memory_order_release);
            }
        }
    }
}

void TQXMemoStrings::EditLineAttributeLocked(int Index, void (*Edit)(void* Context, TAttribute& A),
                                             void* Context, unsigned Kind)
{
    FoldMarksChangedFrom(Index);
    if (HasOwnAttribute(Index)) {
        Edit(Context, *static_cast<TAttribute*>(ObjectAt(Index)));
        return;
    }
    const TTextAttribute* source = PeekAttribute(Index);
    // A row with fold ids beside its attribute is edited whole, ids and all: a remembered
    // result is for rows that keep none.
    const SideWord ids = SideAt(Index);
    KindEdit& seen = KindEditOf(source, Kind);
    if (Kind != 0 && ids == 0 && seen.Source == source && seen.Kind == Kind) {
        PlaceShared(Index, seen.Result, 0);
        return;
    }
    TAttribute changed(static_cast<const TAttribute&>(*source));
    if (ids != 0)
        UnpackFoldIds(ids, changed);
    Edit(Context, changed);
    // Only an edit that leaves the row's place alone (hidden, wrapped, its break) is
    // repeated from a remembered result: the others tell the row's watchers, below.
    const bool samePlace = changed.Hidden() == source->Hidden() && changed.Wrapped() == source->Wrapped() &&
                           changed.LinefeedCR() == source->LinefeedCR() &&
                           changed.LinefeedLF() == source->LinefeedLF();
    if (Kind != 0 && samePlace) {
        if (const TAttribute* shared = SharedShapeOf(changed)) {
            if (ids == 0)
                seen = {source, Kind, shared};
            PlaceShared(Index, shared, 0);
            return;
        }
    }
    StoreLineAttribute(Index, changed);
}

bool TQXMemoStrings::ShareLineAttribute(int Index)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return false;
    TObject* obj = ObjectAt(Index);
    if (!obj || SharedSlot(obj))
        return true;
    const auto& own = *static_cast<const TAttribute*>(obj);
    if (const TAttribute* shared = SharedShapeOf(own))
        PlaceShared(Index, shared, 0);
    else if (!PlaceSharedWithIds(Index, own))
        return false;
    delete obj;
    return true;
}

const TAttribute* TQXMemoStrings::RowDefault(int Index) const
{
    const unsigned bits = FList[Index].FString.OwnerBits();
    return BreakDefaultAttribute((bits & kBreakCR) != 0, (bits & kBreakLF) != 0);
}

void TQXMemoStrings::SetRowBreak(int Index, const TTextAttribute* Default)
{
    ItemsChangedFrom(Index);
    FList[Index].FString.SetOwnerBits(BreakBits(Default->LinefeedCR(), Default->LinefeedLF()));
}

zelvo::RowText& TQXMemoStrings::AppendEmptyRow(bool cr, bool lf, bool bTold)
{
    if (FCount == FCapacity)
        Grow();
    TWideStringItem& item = FList[FCount];
    item = TWideStringItem{};
    item.FString.SetOwnerBits(BreakBits(cr, lf));
    if (!bTold) {
        ClearSlots(FCount, 1);
    } else {
        if (FSlots)
            FSlots[FCount] = 0;
        ClearExtras(FCount, 1);
    }
    ++FCount;
    AdjustVisible(1);
    return item.FString;
}

void TQXMemoStrings::AppendBorrowedRow(std::u16string_view S, bool cr, bool lf)
{
    AppendEmptyRow(cr, lf).Borrow(S.data(), S.size());
}

void TQXMemoStrings::AppendRow(std::u16string_view S, bool cr, bool lf)
{
    PlaceItem(FCount, S, nullptr);
    FList[FCount - 1].FString.SetOwnerBits(BreakBits(cr, lf));
    AdjustVisible(1);
}

void TQXMemoStrings::FoldMarksChangedFrom(int Row) const noexcept
{
    FFoldSpans->ChangedFrom(Row);
}

bool TQXMemoStrings::GiveWayToWaiters() const
{
    if (FLock.Waiting() == 0 || FLock.DepthHere() != 1)
        return true;
    const std::uint64_t before = RowChanges();
    // The background thread gives way on each release (OwnedRecursiveMutex): the waiter has
    // the lock before this thread asks for it again.
    FLock.unlock();
    FLock.lock();
    return RowChanges() == before;
}

bool TQXMemoStrings::GetHiddenLine(int index) const
{
    if (!ValidIndex(index))
        return false;
    const TTextAttribute* a = PeekAttribute(index);
    return a && a->GetValue(kHiddenBit);
}

bool TQXMemoStrings::GetWrapped(int index) const
{
    if (!ValidIndex(index))
        return false;
    // A row with nothing in its slot reads its break kind's default, which is never wrapped:
    // asked of every row while a document of millions of rows is placed, it looks up nothing.
    const TObject* obj = ObjectAt(index);
    return obj && static_cast<const TAttribute*>(obj)->GetValue(kWrappedBit);
}

int TQXMemoStrings::LongestLineBelow(int Below, int SkipFirst, int SkipLast) const
{
    std::lock_guard lock(FLock);
    int longest = 0;
    for (int r = 0; r < FCount; ++r) {
        if (r == SkipFirst && SkipLast >= SkipFirst) {
            r = SkipLast;
            continue;
        }
        const int length = FList[r].FString.Length();
        if (length >= Below || (r > 0 && GetWrapped(r)))
            return -1;
        longest = std::max(longest, length);
    }
    return longest;
}

bool TQXMemoStrings::GetLineEnabled(int index) const
{
    return ValidIndex(index) && PeekAttribute(index)->Enabled;
}

const TAttribute& TQXMemoStrings::ReadLineAttribute(int index) const
{
    // A slot holds a TAttribute, and so does every shared default (see PeekAttribute).
    const TTextAttribute* a = ValidIndex(index) ? PeekAttribute(index) : nullptr;
    return a ? static_cast<const TAttribute&>(*a) : *DefaultAttribute();
}

bool TQXMemoStrings::HasOwnAttribute(int index) const
{
    if (!ValidIndex(index))
        return false;
    const TObject* obj = ObjectAt(index);
    return obj && !SharedSlot(obj);
}

void TQXMemoStrings::RowTextChanged(int Row) noexcept
{
    {
        ExactChange exact(*this);
        ItemsChangedFrom(Row);
    }
    RowsChanged(Row, Row, RowChange::Text);
}

void TQXMemoStrings::SetHiddenLine(int index, bool value)
{
    if (!ValidIndex(index) || GetHiddenLine(index) == value)
        return;
    TAttribute* a = Materialize(index);
    if (!a)
        return;
    a->SetValue(kHiddenBit, value);
    AdjustVisible(value ? -1 : 1);
}

// ---------------------------------------------------------------------------------------
// Visible-row count

int TQXMemoStrings::CountVisible() const
{
    int visible = 0;
    for (int i = 0; i < FCount; ++i)
        if (!GetHiddenLine(i))
            ++visible;
    return visible;
}

void TQXMemoStrings::AdjustVisible(int delta)
{
    // A negative count waits for its recount; adding to it would make it look valid.
    if (FVisibleCount >= 0)
        FVisibleCount += delta;
}

void TQXMemoStrings::RecountVisibleIfNeeded()
{
    if (FVisibleCount < 0)
        FVisibleCount = CountVisible();
}

int TQXMemoStrings::VisibleCount()
{
    RecountVisibleIfNeeded();
    return FVisibleCount;
}

// ---------------------------------------------------------------------------------------
// Slots

void TQXMemoStrings::OpenSlots(int Index, int n)
{
    MoveItems(Index + n, Index, FCount - Index);
    ClearSlots(Index, n);
    if (n > 0)
        ItemsChangedFrom(Index);
    EmptySlots(&FList[Index], n, DefaultAttribute());
    FCount += n;
    AdjustVisible(n);
}

void TQXMemoStrings::InsertRow(int Index, const std::u16string& S)
{
    {
        ExactChange exact(*this);
        PlaceItem(Index, S, nullptr);
        SetRowBreak(Index, DefaultAttribute());
    }
    RowsChanged(Index, Index);
    AdjustVisible(1);
}

void TQXMemoStrings::RemoveRows(int first, int last)
{
    RemoveRowRangesLocked({{first, last}});
}

void TQXMemoStrings::RemoveRowRanges(const std::vector<std::pair<int, int>>& Ranges)
{
    std::lock_guard lock(FLock);
    RemoveRowRangesLocked(Ranges);
}

void TQXMemoStrings::RemoveRowRangesLocked(const std::vector<std::pair<int, int>>& Ranges)
{
    int previous = 0;
    for (const auto& [first, last] : Ranges) {
        if (first < previous || last < first || last >= FCount)
            throw std::invalid_argument("row ranges out of order or out of the text");
        previous = last + 1;
    }
    if (Ranges.empty())
        return;
    int visible = 0;
    // The attributes are freed after the rows have gone.
    std::vector<TObject*> objects;
    for (const auto& [first, last] : Ranges)
        for (int i = first; i <= last; ++i) {
            if (!GetHiddenLine(i))
                ++visible;
            FList[i].FString.Release();
            // Shared attributes stay: a document whose every row was marked changed holds
            // a million slots of a few of them.
            if (TObject* obj = ObjectAt(i); obj && !SharedSlot(obj))
                objects.push_back(obj);
            DropSlot(i);
            ReleaseExtra(ExtraAt(i));
        }
    // The rows after the last range are the same rows as before, moved up: the changes of
    // rows are told as the rows removed, not as every row from the first.
    int write = Ranges.front().first, afterLast = write;
    {
        ExactChange exact(*this);
        for (std::size_t k = 0; k < Ranges.size(); ++k) {
            const int keep = Ranges[k].second + 1;
            const int keepEnd = k + 1 < Ranges.size() ? Ranges[k + 1].first : FCount;
            afterLast = write;
            MoveItems(write, keep, keepEnd - keep);
            write += keepEnd - keep;
        }
        const int removed = FCount - write;
        FCount = write;
        ClearSlots(FCount, removed);
    }
    RowsChanged(Ranges.front().first, afterLast - 1);
    if (FCount == 0)
        FTextBlocks.Free();
    for (TObject* obj : objects)
        ReleaseObject(obj);
    FVisibleCount -= visible;
    RecountVisibleIfNeeded();
}

void TQXMemoStrings::InsertEmptyRows(const std::vector<std::pair<int, int>>& Gaps)
{
    std::lock_guard lock(FLock);
    std::int64_t total = 0;
    int previous = 0;
    for (const auto& [index, n] : Gaps) {
        if (index < previous || index > FCount || n < 0)
            throw std::invalid_argument("row gaps out of order or out of the text");
        previous = index;
        total += n;
    }
    if (total == 0)
        return;
    if (FCount + total > std::numeric_limits<int>::max() - 64)
        throw std::length_error("too many rows");
    const int added = static_cast<int>(total);
    if (FCount + added > FCapacity)
        SetCapacity(FCount + added + 64);
    // From the bottom up, so that every row moves once, straight to its place.
    int end = FCount;
    int shift = added;
    for (std::size_t k = Gaps.size(); k-- > 0;) {
        const auto [index, n] = Gaps[k];
        MoveItems(index + shift, index, end - index);
        shift -= n;
        ClearSlots(index + shift, n);
        EmptySlots(&FList[index + shift], n, DefaultAttribute());
        end = index;
    }
    ItemsChangedFrom(Gaps.front().first);
    FCount += added;
    AdjustVisible(added);
}

std::u16string TQXMemoStrings::TabsExpanded(const std::u16string& S, bool bBinaryCounts) const
{
    if (!FMemo || FMemo->PreserveTabs() || (bBinaryCounts && FMemo->BinaryMode()))
        return S;
    if (S.find(u'\t') == std::u16string::npos)
        return S;
    return FMemo->ExpandTabs(S);
}

// ---------------------------------------------------------------------------------------
// List overrides

std::u16string TQXMemoStrings::Get(int Index) const
{
    if (!ValidIndex(Index))
        return {};
    return TElWideStringList::Get(Index);
}

TObject* TQXMemoStrings::GetObject(int Index)
{
    CheckIndex(Index);
    if (TObject* obj = ObjectAt(Index); obj && !SharedSlot(obj))
        return obj;
    return Materialize(Index);
}

void TQXMemoStrings::PutObject(int Index, TObject* AObject)
{
    CheckIndex(Index);
    FoldMarksChangedFrom(Index);
    // Anything but an attribute becomes one (the list owns what it is given), so that
    // reading a row's attribute needs no type test; a shared default sets the break kind.
    TAttribute* own = nullptr;
    if (IsSharedDefault(AObject)) {
        // A row shares an attribute of a shape as it is (ReleaseObject leaves it alone).
        std::lock_guard lock(FLock);
        const auto* shared = static_cast<const TAttribute*>(AObject);
        SetRowBreak(Index, shared);
        if (shared->SharedByRows())
            own = const_cast<TAttribute*>(shared);
    } else if (auto* a = dynamic_cast<TAttribute*>(AObject)) {
        own = a;
    } else if (AObject) {
        own = CopyAttribute(AObject).release();
        delete AObject;
    }
    Changing();
    {
        std::lock_guard lock(FLock);
        TObject* old = ObjectAt(Index);
        if (!own || SharedSlot(own))
            StoreSide(Index, 0);
        StoreObject(Index, own);
        if (old && old != own)
            ReleaseObject(old);
    }
    Changed();
}

void TQXMemoStrings::Put(int Index, const std::u16string& S)
{
    if (FSorted)
        ListError(kSortedError, 0);
    if (!ValidIndex(Index))
        ListError(kIndexError, Index);
    std::lock_guard lock(FLock);
    FList[Index].FString.Assign(S);
    RowTextChanged(Index);
}

void TQXMemoStrings::SetUpdateState(bool Updating)
{
    if (Updating)
        ++FLockCount;
    else if (FLockCount > 0)
        --FLockCount;
}

void TQXMemoStrings::InsertItem(int Index, const std::u16string& S)
{
    Changing();
    {
        std::lock_guard lock(FLock);
        InsertRow(Index, S);
    }
    Changed();
}

void TQXMemoStrings::Insert(int Index, const std::u16string& S)
{
    // A bad index would open a slot outside the array: refuse it as the list does.
    if (Index < 0 || Index > FCount)
        ListError(kIndexError, Index);
    InsertItem(Index, S);
}

int TQXMemoStrings::Add(const std::u16string& S)
{
    if (!FMemo)
        return TElWideStringList::Add(S);
    const std::u16string text = TabsExpanded(S, true);
    std::lock_guard lock(FLock);
    int index = FCount;
    if (FSorted && Find(text, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            ListError(kDuplicateError, 0);
    }
    InsertItem(index, text);
    return index;
}

void TQXMemoStrings::AddStrings(TElWideStrings* Strings)
{
    auto* memoSource = dynamic_cast<TQXMemoStrings*>(Strings);
    BeginUpdate();
    try {
        const int count = Strings->GetCount();
        for (int i = 0; i < count; ++i) {
            // A memo source is read without giving its rows attributes of their own.
            TAttribute whole;
            const TObject* source =
                memoSource ? &memoSource->ReadLineAttribute(i, whole) : Strings->GetObject(i);
            const int index = Add(Strings->Get(i));
            TObject* copy = nullptr;
            if (IsSharedDefault(source)) {
                // A copy of a fresh row is a fresh row of the same break kind.
                copy = const_cast<TObject*>(source);
            } else if (!dynamic_cast<const TTextAttribute*>(source)) {
                // Nothing to copy: the row is a fresh row of this buffer.
                copy = const_cast<TAttribute*>(DefaultAttribute());
            } else {
                copy = CopyAttribute(source).release();
            }
            PutObject(index, copy);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TQXMemoStrings::Clear()
{
    std::lock_guard lock(FLock);
    const bool any = FCount > 0;
    if (any)
        Changing();
    ReleaseItems(0, FCount);
    FCount = 0;
    SetCapacity(16);
    FRecords.Reset();
    FTextBlocks.Free();
    FVisibleCount = 0;
    if (any)
        Changed();
}

void TQXMemoStrings::Delete(int Index)
{
    if (!ValidIndex(Index))
        return;
    if (FMemo) {
        const int oldX = FMemo->CurX();
        const int oldY = FMemo->CurY();
        const bool oneRow = FCount == 1;
        FMemo->SetCurY(Index);
        DoDelete(Index);
        FMemo->SetCurX(oneRow ? 0 : oldX);
        FMemo->SetCurY(Index < oldY ? oldY - 1 : oldY);
    } else {
        std::lock_guard lock(FLock);
        // The list's Delete does not know the visible-row count.
        if (!GetHiddenLine(Index))
            AdjustVisible(-1);
        TElWideStringList::Delete(Index);
    }
    RecountVisibleIfNeeded();
}

void TQXMemoStrings::Assign(TObject* Source)
{
    auto* source = dynamic_cast<TElWideStrings*>(Source);
    if (source && FMemo) {
        Clear();
        AddStrings(source);
        FMemo->SetLetRefresh(true);
        FMemo->LinesChanged(false, false, true);
        FMemo->SetUpdate(true);
        if (FMemo->GetRegionNodes() && FMemo->AllowNodes())
            FMemo->CheckForNodes(0);
        else
            FMemo->GetUpStyle(FCount - 1, false);
        FMemo->SetUpdate(false);
        FMemo->Refresh();
    } else {
        TElWideStringList::Assign(Source);
    }
    // Copied rows keep their Hidden flags, so the count is taken, not assumed.
    FVisibleCount = CountVisible();
}

std::u16string TQXMemoStrings::GetText()
{
    const int lastLength = FCount > 0 ? FList[FCount - 1].FString.Length() : 0;
    return GetText(0, FCount - 1, 1, lastLength, false, true, false, false);
}

int TQXMemoStrings::GetRealCount()
{
    if (FCount == 0)
        return 0;
    if (FCount == 2 && FList[0].FString.Empty() && FList[1].FString.Empty() && GetText() == u"\r\n")
        return 0;
    return FCount;
}

// ---------------------------------------------------------------------------------------
// Row primitives

int TQXMemoStrings::DoAdd(const std::u16string& S)
{
    std::lock_guard lock(FLock);
    const int index = FCount;
    InsertRow(index, S);
    return index;
}

void TQXMemoStrings::DoInsert(int Index, const std::u16string& S)
{
    const std::u16string text = TabsExpanded(S, false);
    std::lock_guard lock(FLock);
    InsertRow(std::clamp(Index, 0, FCount), text);
}

void TQXMemoStrings::DoDelete(int Index)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return;
    if (!GetHiddenLine(Index))
        FVisibleCount -= 1;
    TObject* obj = ObjectAt(Index);
    DropSlot(Index);
    ReleaseExtra(ExtraAt(Index));
    FList[Index].FString.Release();
    {
        ExactChange exact(*this);
        ItemsChangedFrom(Index);
        MoveItems(Index, Index + 1, FCount - Index - 1);
        --FCount;
        ClearSlots(FCount, 1);
    }
    RowsChanged(Index, Index - 1);
    if (FCount == 0)
        FTextBlocks.Free();
    ReleaseObject(obj);
    RecountVisibleIfNeeded();
}

void TQXMemoStrings::DeleteSilent(int Index, bool IncludeWrapped)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return;
    int last = Index;
    if (IncludeWrapped)
        while (last + 1 < FCount && GetWrapped(last + 1))
            ++last;
    RemoveRows(Index, last);
}

void TQXMemoStrings::DeleteLinesSilent(int startLine, int endLine, bool IncludeWrapped)
{
    std::lock_guard lock(FLock);
    if (startLine < 0 || endLine >= FCount || endLine < startLine) {
        RecountVisibleIfNeeded();
        return;
    }
    if (IncludeWrapped)
        while (endLine + 1 < FCount && GetWrapped(endLine + 1))
            ++endLine;
    RemoveRows(startLine, endLine);
}

void TQXMemoStrings::InsertPaddedLine(int Index, const std::u16string& S)
{
    Index = std::max(Index, 0);
    std::lock_guard lock(FLock);
    if (Index > FCount) {
        if (Index > FCapacity)
            SetCapacity(Index + 64);
        OpenSlots(FCount, Index - FCount);
    }
    DoInsert(Index, S);
}

void TQXMemoStrings::AddLine(const std::u16string& s, std::unique_ptr<TAttribute> A)
{
    Changing();
    {
        std::lock_guard lock(FLock);
        if (FCount >= FCapacity - 1)
            Grow();
        const int index = FCount;
        OpenSlots(index, 1);
        FList[index].FString.Assign(s);
        if (A) {
            if (A->Hidden())
                AdjustVisible(-1);
            StoreObject(index, A.get());
            A.release();
        }
    }
    Changed();
}

void TQXMemoStrings::PrepareLines(int Index, int nCount)
{
    if (nCount <= 1)
        return;
    std::lock_guard lock(FLock);
    Index = std::clamp(Index, 0, FCount);
    if (FCount + nCount - 1 > FCapacity)
        SetCapacity(FCount + nCount + 64);
    // The rows below the opened ones are the rows that were there, moved down.
    {
        ExactChange exact(*this);
        OpenSlots(Index, nCount - 1);
    }
    RowsChanged(Index, Index + nCount - 2);
}

std::unique_ptr<TAttribute> TQXMemoStrings::ClearLine(int index, bool bFreeObject)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(index))
        return nullptr;
    TObject* obj = ObjectAt(index);
    const SideWord ids = obj && !SharedSlot(obj) ? 0 : SideAt(index);
    const TAttribute* read = obj ? static_cast<const TAttribute*>(obj) : RowDefault(index);
    FList[index].FString.Release();
    ItemsChangedFrom(index);
    DropSlot(index);
    if (!obj && ids == 0)
        return nullptr;
    if (!obj || SharedSlot(obj)) {
        if (bFreeObject)
            return nullptr;
        auto copy = std::make_unique<TAttribute>(*read);
        UnpackFoldIds(ids, *copy);
        return copy;
    }
    if (bFreeObject) {
        ReleaseObject(obj);
        return nullptr;
    }
    return std::unique_ptr<TAttribute>(static_cast<TAttribute*>(obj));
}

void TQXMemoStrings::ClearQuick()
{
    std::lock_guard lock(FLock);
    ReleaseItems(0, FCount);
    FCount = 0;
    SetCapacity(16);
    FRecords.Reset();
    FTextBlocks.Free();
    FVisibleCount = 0;
    FIllegalControlCodes = false;
}

void TQXMemoStrings::SetAt(int line, const std::u16string& S)
{
    WriteRow(line, S, false);
}

void TQXMemoStrings::SetAtShared(int line, std::u16string_view S)
{
    WriteRow(line, S, true);
}

void TQXMemoStrings::WriteRow(int line, std::u16string_view S, bool bShared)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(line))
        return;
    WriteRowLocked(line, S, bShared);
    RowTextChanged(line);
}

void TQXMemoStrings::SetRowsCut(int First, std::u16string_view Text, const std::vector<std::size_t>& Ends)
{
    std::lock_guard lock(FLock);
    const int last = First + static_cast<int>(Ends.size()) - 1;
    if (Ends.empty() || !ValidIndex(First) || !ValidIndex(last))
        return;
    // A text the blocks hold holds every part of it: asked once, not once for each row of
    // millions, each time walking every block.
    const bool held = FTextBlocks.Holds(Text.data(), Text.size());
    std::size_t from = 0;
    for (std::size_t k = 0; k < Ends.size(); ++k) {
        PutCutRowLocked(First + static_cast<int>(k), Text.substr(from, Ends[k] - from), held);
        from = Ends[k];
    }
    RowsCutChanged(First, last);
}

void TQXMemoStrings::SetRows(int First, std::span<const std::u16string_view> Rows, bool bShared)
{
    SetRows(First, zelvo::AsHeldPieces(Rows), bShared);
}

void TQXMemoStrings::SetRows(int First, std::span<const zelvo::HeldPiece> Rows, bool bShared)
{
    std::lock_guard lock(FLock);
    const int last = First + static_cast<int>(Rows.size()) - 1;
    if (Rows.empty() || !ValidIndex(First) || !ValidIndex(last))
        return;
    std::u16string_view holder;
    // The narrow block the last narrow row lay in: a whole document's rows mostly lie in few.
    const char *narrowFrom = nullptr, *narrowTo = nullptr;
    std::u16string scratch;
    for (std::size_t k = 0; k < Rows.size(); ++k) {
        const int line = First + static_cast<int>(k);
        const zelvo::HeldPiece& row = Rows[k];
        if (!row.IsNarrow()) {
            const bool borrows =
                bShared && !row.wide.empty() && row.wide.size() <= zelvo::WideText::kMaxBorrowed;
            // Asked of the blocks only when the last text that held a row does not hold this one.
            if (borrows && !(row.wide.data() >= holder.data() &&
                             row.wide.data() + row.wide.size() <= holder.data() + holder.size()))
                holder = FTextBlocks.HolderOf(row.wide.data(), row.wide.size());
            if (borrows && holder.data())
                FList[line].FString.Borrow(row.wide.data(), row.wide.size());
            else
                WriteRowLocked(line, row.wide, false);
            continue;
        }
        const std::string_view bytes = row.narrow;
        bool borrows = bShared && bytes.size() <= zelvo::WideText::kMaxBorrowed;
        if (borrows && !(bytes.data() >= narrowFrom && bytes.data() + bytes.size() <= narrowTo))
            borrows = FTextBlocks.KeepNarrow(bytes.data(), bytes.size(), narrowFrom, narrowTo) != nullptr;
        if (borrows)
            FList[line].FString.BorrowNarrow(bytes.data(), bytes.size());
        else
            WriteRowLocked(line, row.Read(scratch), false);
    }
    RowsCutChanged(First, last);
}

int TQXMemoStrings::SetRowsToLines(int First, std::u16string_view Text, int Count)
{
    std::lock_guard lock(FLock);
    const int last = First + Count - 1;
    if (Count <= 0 || !ValidIndex(First) || !ValidIndex(last))
        return 0;
    const bool held = FTextBlocks.Holds(Text.data(), Text.size());
    int longest = 0;
    // The lines placed; Hinted: a line is first taken as long as the row it replaces (a change
    // of case keeps every length), ending where that row did when a break stands there which
    // no CR before it joins.
    auto place = [&](bool Hinted) {
        longest = 0;
        zelvo::LineBreakScanner breaks(Text);
        std::size_t from = 0, longestLength = 0;
        int k = 0;
        for (; k < Count && from < Text.size(); ++k) {
            const std::size_t hint = from + static_cast<std::size_t>(FList[First + k].FString.Length());
            const bool atHint = Hinted && hint < Text.size() &&
                                (Text[hint] == u'\r' || Text[hint] == u'\n') &&
                                !(Text[hint] == u'\n' && hint > from && Text[hint - 1] == u'\r');
            const std::size_t at = atHint ? hint : breaks.Next(from);
            PutCutRowLocked(First + k, Text.substr(from, at - from), held);
            if (at - from > longestLength) {
                longestLength = at - from;
                longest = k;
            }
            from = at + (at + 1 < Text.size() && Text[at] == u'\r' && Text[at + 1] == u'\n' ? 2 : 1);
        }
        return k;
    };
    // Count lines placed so ended at Count breaks, all Text holds: none lies inside a line.
    // Fewer, and a break taken for a line's end may have cut a longer line: they are searched.
    if (place(true) < Count)
        place(false);
    RowsCutChanged(First, last);
    return longest;
}

template <typename Writer> int TQXMemoStrings::OpenRowsWith(int First, int Count, Writer&& PutRows)
{
    std::lock_guard lock(FLock);
    if (Count <= 0)
        return 0;
    First = std::clamp(First, 0, FCount);
    if (FCount > std::numeric_limits<int>::max() - 64 - Count)
        throw std::length_error("too many rows");
    if (FCount + Count > FCapacity)
        SetCapacity(FCount + Count + 64);
    const TTextAttribute* fresh = DefaultAttribute();
    const unsigned bits = BreakBits(fresh->LinefeedCR(), fresh->LinefeedLF());
    int longest = 0;
    {
        // The rows below the opened ones are the rows that were there, moved down.
        ExactChange exact(*this);
        MoveItems(First + Count, First, FCount - First);
        ClearSlots(First, Count);
        FCount += Count;
        AdjustVisible(Count);
        TWideStringItem empty;
        empty.FString.SetOwnerBits(bits);
        std::fill(FList + First, FList + First + Count, empty);
        int k = 0;
        try {
            longest = PutRows(First, k);
        } catch (...) {
            // A row that could not be written leaves it and the rows after it empty, not
            // holding what was moved from there.
            EmptySlots(&FList[First + k], Count - k, fresh);
            ItemsChangedFrom(First);
            throw;
        }
        ItemsChangedFrom(First);
    }
    // Told as the opening and the writing of the rows were.
    RowsChanged(First, First + Count - 1);
    RowsCutChanged(First, First + Count - 1);
    return longest;
}

int TQXMemoStrings::InsertRowsOfLines(int First, std::u16string_view Text, int Count)
{
    return OpenRowsWith(First, Count, [&](int From, int& k) {
        const bool held = FTextBlocks.Holds(Text.data(), Text.size());
        zelvo::LineBreakScanner breaks(Text);
        std::size_t from = 0, longestLength = 0;
        int longest = 0;
        std::array<std::u16string_view, 64> run;
        while (k < Count) {
            const int n = std::min(Count - k, static_cast<int>(run.size()));
            for (int i = 0; i < n; ++i) {
                const std::size_t at = breaks.Next(from);
                const std::size_t start = std::min(from, at);
                run[i] = std::u16string_view(Text.data() + start, at - start);
                if (run[i].size() > longestLength) {
                    longestLength = run[i].size();
                    longest = k + i;
                }
                from = at + (at + 1 < Text.size() && Text[at] == u'\r' && Text[at + 1] == u'\n' ? 2 : 1);
            }
            PutFreshRowsLocked(From + k, std::span(run.data(), static_cast<std::size_t>(n)), held, k);
        }
        return longest;
    });
}

int TQXMemoStrings::InsertRowsOfPlacedLines(int First, std::span<const std::string_view> Pieces, int Count)
{
    return OpenRowsWith(First, Count, [&](int From, int& k) {
        std::size_t longestLength = 0;
        int longest = 0;
        std::u16string wide;
        for (const std::string_view piece : Pieces) {
            const bool inArena = zelvo::RowText::InArena(piece.data() - 1, piece.size() + 1);
            zelvo::BasicLineBreakScanner<char> breaks(piece);
            for (std::size_t from = 0; from < piece.size() && k < Count; ++k) {
                const std::size_t at = breaks.Next(from);
                const std::size_t n = at - from;
                char* chars = const_cast<char*>(piece.data()) + from;
                zelvo::RowText& row = FList[From + k].FString;
                // The byte before a line is the break before it, or the room the piece keeps
                // there: a short line's length goes there and its row names it where it lies.
                if (n > 0 && zelvo::RowText::NarrowRowRoom(n) == n + 1) {
                    char* room = chars - 1;
                    zelvo::RowText::PlaceNarrowRow(room, n);
                    if (inArena)
                        row.NamePlaced(room);
                    else
                        row.BorrowNarrow(chars, n);
                } else if (n > 0 && n <= zelvo::RowText::kMaxBorrowed) {
                    row.BorrowNarrow(chars, n);
                } else if (n > 0) {
                    const auto* bytes = reinterpret_cast<const unsigned char*>(chars);
                    wide.assign(bytes, bytes + n);
                    WriteRowLocked(From + k, wide, true);
                }
                if (n > longestLength) {
                    longestLength = n;
                    longest = k;
                }
                from = at + (at + 1 < piece.size() && piece[at] == '\r' && piece[at + 1] == '\n' ? 2 : 1);
            }
        }
        if (k < Count)
            throw std::invalid_argument("fewer lines than rows to open");
        return longest;
    });
}

int TQXMemoStrings::SetRowsToShape(int First, std::u16string_view Text, const zelvo::HeldLines& Shape,
                                   std::size_t From, int Count)
{
    std::lock_guard lock(FLock);
    const int last = First + Count - 1;
    if (Count <= 0 || !ValidIndex(First) || !ValidIndex(last) || Text.size() != Shape.SpanSize() ||
        From + static_cast<std::size_t>(Count) > Shape.Count())
        throw std::invalid_argument("a text not made as the lines it is cut by");
    const bool held = FTextBlocks.Holds(Text.data(), Text.size());
    int longest = 0;
    std::size_t line = 0, longestLength = 0;
    Shape.ForEachPlaced([&](std::size_t at, std::size_t length) {
        const std::size_t k = line++ - From;
        if (line <= From || k >= static_cast<std::size_t>(Count))
            return;
        PutCutRowLocked(First + static_cast<int>(k), Text.substr(at, length), held);
        if (length > longestLength) {
            longestLength = length;
            longest = static_cast<int>(k);
        }
    });
    RowsCutChanged(First, last);
    return longest;
}

void TQXMemoStrings::PutCutRowLocked(int line, std::u16string_view Row, bool bHeld)
{
    if (bHeld && !Row.empty() && Row.size() <= zelvo::WideText::kMaxBorrowed)
        FList[line].FString.Borrow(Row.data(), Row.size());
    else
        WriteRowLocked(line, Row, true);
}

// A text put in whole is mostly lines of chars below U+0100 (a pretty-printed JSON, a file's
// lines): each is packed one byte a char behind its length, all of a run in one take of narrow
// room, so that its row names it in four bytes with no record of its own. A row that borrowed
// the held chars instead would need one for each of millions of lines.
void TQXMemoStrings::PutFreshRowsLocked(int First, std::span<const std::u16string_view> Lines, bool bHeld,
                                        int& Done)
{
    if (Lines.empty())
        return;
    // A row names the chars PlaceNarrowRow laid out at Room once they are written: where it
    // lies, when the take lies in the arena (asked once a take), else through BorrowNarrow.
    const auto name = [this](int Row, const char* Room, const char* Chars, std::size_t n, bool InArena) {
        if (InArena)
            FList[Row].FString.NamePlaced(Room);
        else
            FList[Row].FString.BorrowNarrow(Chars, n);
    };
    // Short lines, as most are: when the whole stretch from the first line to the last is
    // narrow, it is packed at once, and each line's length goes where the break before it was
    // packed, a byte that no row reads, right before its chars.
    const char16_t* from = Lines.front().data();
    const std::u16string_view stretch(
        from, static_cast<std::size_t>(Lines.back().data() + Lines.back().size() - from));
    if (std::all_of(Lines.begin(), Lines.end(),
                    [](std::u16string_view line) {
                        return zelvo::RowText::NarrowRowRoom(line.size()) == line.size() + 1;
                    }) &&
        zelvo::FitsNarrow(stretch)) {
        char* bytes = FTextBlocks.TakeNarrow(stretch.size() + 1);
        zelvo::PackNarrow(stretch, bytes + 1);
        const bool inArena = zelvo::RowText::InArena(bytes, stretch.size() + 1);
        for (std::size_t i = 0; i < Lines.size(); ++i, ++Done) {
            const std::u16string_view line = Lines[i];
            if (line.empty())
                continue;
            char* room = bytes + (line.data() - from);
            name(First + static_cast<int>(i), room, zelvo::RowText::PlaceNarrowRow(room, line.size()),
                 line.size(), inArena);
        }
        return;
    }
    std::uint64_t narrow = 0;
    std::size_t room = 0;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const std::u16string_view line = Lines[i];
        if (!line.empty() && line.size() <= zelvo::RowText::kMaxBorrowed && zelvo::FitsNarrow(line)) {
            narrow |= std::uint64_t{1} << i;
            room += zelvo::RowText::NarrowRowRoom(line.size());
        }
    }
    char* bytes = room > 0 ? FTextBlocks.TakeNarrow(room) : nullptr;
    const bool inArena = bytes != nullptr && zelvo::RowText::InArena(bytes, room);
    for (std::size_t i = 0; i < Lines.size(); ++i, ++Done) {
        const std::u16string_view line = Lines[i];
        const int row = First + static_cast<int>(i);
        if ((narrow >> i) & 1) {
            char* chars = zelvo::RowText::PlaceNarrowRow(bytes, line.size());
            zelvo::PackNarrow(line, chars);
            name(row, bytes, chars, line.size(), inArena);
            bytes = chars + line.size();
        } else if (bHeld && !line.empty() && line.size() <= zelvo::RowText::kMaxBorrowed) {
            FList[row].FString.Borrow(line.data(), line.size());
        } else if (!line.empty()) {
            WriteRowLocked(row, line, true);
        }
    }
}

void TQXMemoStrings::RowsCutChanged(int First, int Last)
{
    {
        ExactChange exact(*this);
        ItemsChangedFrom(First);
    }
    RowsChanged(First, Last, RowChange::Text);
}

void TQXMemoStrings::WriteRowLocked(int line, std::u16string_view S, bool bShared)
{
    const bool borrows = !S.empty() && S.size() <= zelvo::WideText::kMaxBorrowed;
    if (borrows && bShared && FTextBlocks.Holds(S.data(), S.size())) {
        FList[line].FString.Borrow(S.data(), S.size());
    } else if (borrows && FPackedWrites) {
        char16_t* room = FTextBlocks.Take(S.size());
        std::copy(S.begin(), S.end(), room);
        FList[line].FString.Borrow(room, S.size());
    } else {
        FList[line].FString.Assign(S);
    }
}

void TQXMemoStrings::LendText(std::shared_ptr<const std::u16string> Text)
{
    std::lock_guard lock(FLock);
    FTextBlocks.Lend(std::move(Text), [this](const std::u16string& Lent) {
        const char16_t* from = Lent.data();
        const char16_t* to = from + Lent.size();
        // Only rows that borrow chars are looked at: View would widen a narrow one.
        for (int i = 0; i < FCount; ++i) {
            if (!FList[i].FString.Borrowed())
                continue;
            const std::u16string_view row = FList[i].FString.View();
            if (row.data() >= from && row.data() < to)
                return false;
        }
        return true;
    });
}

bool TQXMemoStrings::SharesChars(int line) const
{
    std::lock_guard lock(FLock);
    return ValidIndex(line) && FList[line].FString.Borrowed();
}

bool TQXMemoStrings::BorrowsChars(int line) const
{
    std::lock_guard lock(FLock);
    return ValidIndex(line) && (FList[line].FString.Borrowed() || FList[line].FString.Narrow());
}

void TQXMemoStrings::KeepRowStarts(int First, std::span<const std::size_t> Lengths)
{
    std::lock_guard lock(FLock);
    const int last = First + static_cast<int>(Lengths.size()) - 1;
    if (Lengths.empty() || !ValidIndex(First) || !ValidIndex(last))
        return;
    for (std::size_t k = 0; k < Lengths.size(); ++k)
        FList[First + static_cast<int>(k)].FString.KeepFirst(Lengths[k]);
    RowsCutChanged(First, last);
}

bool TQXMemoStrings::BorrowNarrowRow(int Index, std::string_view Bytes)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index) || Bytes.empty() || Bytes.size() > zelvo::WideText::kMaxBorrowed ||
        !FTextBlocks.HoldsNarrow(Bytes.data(), Bytes.size()))
        return false;
    FList[Index].FString.BorrowNarrow(Bytes.data(), Bytes.size());
    RowsCutChanged(Index, Index);
    return true;
}

bool TQXMemoStrings::ExtendRowInPlace(int Index, std::u16string_view Tail)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index) || Tail.empty())
        return false;
    zelvo::RowText& text = FList[Index].FString;
    if (const std::string_view bytes = text.NarrowBytes(); !bytes.empty()) {
        const std::size_t n = bytes.size() + Tail.size();
        if (n > zelvo::WideText::kMaxBorrowed || !FTextBlocks.HoldsNarrow(bytes.data(), n))
            return false;
        const auto* after = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size());
        for (std::size_t k = 0; k < Tail.size(); ++k)
            if (after[k] != Tail[k])
                return false;
        text.BorrowNarrow(bytes.data(), n);
    } else if (text.Borrowed()) {
        const std::u16string_view chars = text.View();
        const std::size_t n = chars.size() + Tail.size();
        if (n > zelvo::WideText::kMaxBorrowed || !FTextBlocks.Holds(chars.data(), n) ||
            std::u16string_view(chars.data() + chars.size(), Tail.size()) != Tail)
            return false;
        text.Borrow(chars.data(), n);
    } else {
        return false;
    }
    RowsCutChanged(Index, Index);
    return true;
}

bool TQXMemoStrings::CutRowInto(int First, std::span<const std::size_t> Ends)
{
    std::lock_guard lock(FLock);
    const int last = First + static_cast<int>(Ends.size()) - 1;
    if (Ends.empty() || !ValidIndex(First) || !ValidIndex(last) ||
        Ends.back() != static_cast<std::size_t>(FList[First].FString.Length()) ||
        !std::is_sorted(Ends.begin(), Ends.end()))
        return false;
    zelvo::RowText& head = FList[First].FString;
    // The pieces after the first are taken before the row itself is cut: chars of its own
    // are read from it.
    for (std::size_t k = 1; k < Ends.size(); ++k) {
        const std::size_t from = Ends[k - 1];
        zelvo::RowText& piece = FList[First + static_cast<int>(k)].FString;
        if (!piece.BorrowPart(head, from, Ends[k] - from))
            WriteRowLocked(First + static_cast<int>(k), head.View().substr(from, Ends[k] - from), false);
    }
    if (!head.BorrowPart(head, 0, Ends.front())) {
        // A long row's block is given up for one sized to its first piece.
        const std::u16string first(head.View().substr(0, Ends.front()));
        WriteRowLocked(First, first, false);
    }
    RowsCutChanged(First, last);
    return true;
}

bool TQXMemoStrings::HoldRows(int First, int Last, std::size_t From, std::size_t To, zelvo::HeldLines& Out,
                              bool bNarrow) const
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(First) || !ValidIndex(Last) || Last < First)
        return false;
    Out.Reserve(Out.Count() + static_cast<std::size_t>(Last - First + 1));
    // The keeper of the span the last row lay in: rows one after another mostly lie in one.
    auto& keeper = Out.LastKeeper();
    auto& narrowKeeper = Out.LastNarrowKeeper();
    std::u16string scratch; // a narrow row's chars, copied without widening the row itself
    for (int i = First; i <= Last; ++i) {
        const std::size_t from = i == First ? From : 0, to = i == Last ? To : std::u16string_view::npos;
        if (std::string_view bytes = FList[i].FString.NarrowBytes(); bNarrow && !bytes.empty()) {
            bytes = bytes.substr(0, std::min(to, bytes.size()));
            bytes = bytes.substr(std::min(from, bytes.size()));
            if (!bytes.empty() && !narrowKeeper.Holds(bytes))
                narrowKeeper.Owner =
                    FTextBlocks.KeepNarrow(bytes.data(), bytes.size(), narrowKeeper.From, narrowKeeper.To);
            if (bytes.empty() || narrowKeeper.Owner != nullptr) {
                if (!Out.AddNarrow(bytes, narrowKeeper.Owner))
                    return false;
                continue;
            }
        }
        std::u16string_view row = FList[i].FString.Read(scratch);
        row = row.substr(0, std::min(to, row.size()));
        row = row.substr(std::min(from, row.size()));
        bool kept = row.empty() || FList[i].FString.Borrowed();
        if (!row.empty() && kept && !keeper.Holds(row)) {
            keeper.Owner = FTextBlocks.Keep(row.data(), row.size(), keeper.From, keeper.To);
            kept = keeper.Owner != nullptr;
        }
        // A row with chars of its own (where two pieces of a load met, an edited row) is copied.
        if (!(kept ? Out.Add(row, keeper.Owner) : Out.AddCopy(row)))
            return false;
    }
    return true;
}

bool TQXMemoStrings::RowsMatch(int First, const zelvo::HeldLines& Lines) const
{
    std::lock_guard lock(FLock);
    const std::size_t count = Lines.Count();
    if (count == 0 || !ValidIndex(First) || !ValidIndex(First + static_cast<int>(count) - 1))
        return false;
    zelvo::HeldLines::Reader reader(Lines);
    std::u16string scratch, widened;
    for (std::size_t k = 0; k < count; ++k) {
        const zelvo::RowText& row = FList[First + static_cast<int>(k)].FString;
        const zelvo::HeldPiece line = reader.At(k);
        if (line.IsNarrow()) {
            const std::string_view bytes = row.NarrowBytes();
            if (bytes.data() == line.narrow.data() && bytes.size() == line.narrow.size())
                continue;
        }
        const std::u16string_view chars = row.Read(scratch);
        const std::u16string_view wanted = line.Read(widened);
        if (chars.data() == wanted.data() ? chars.size() != wanted.size() : chars != wanted)
            return false;
    }
    return true;
}

void TQXMemoStrings::SetLineString(int Index, const std::u16string& S)
{
    if (!FMemo) {
        TElWideStringList::Put(Index, S);
        return;
    }
    if (FSorted)
        ListError(kSortedError, 0);
    if (!ValidIndex(Index))
        ListError(kIndexError, Index);
    SetAt(Index, TabsExpanded(S, false));
}

std::u16string TQXMemoStrings::GetLineString(int index) const
{
    return Get(index);
}

int TQXMemoStrings::GetLineLength(int Index) const
{
    return ValidIndex(Index) ? FList[Index].FString.Length() : 0;
}

int TQXMemoStrings::GetBuffer(int Index, std::u16string& s) const
{
    if (!ValidIndex(Index))
        return 0;
    std::u16string scratch;
    const std::u16string_view row = FList[Index].FString.Read(scratch);
    if (s.size() < row.size())
        s.resize(row.size() + 100);
    std::copy(row.begin(), row.end(), s.begin());
    return static_cast<int>(row.size());
}

zelvo::HeldPiece TQXMemoStrings::PieceAt(int Index) const
{
    if (!ValidIndex(Index))
        return {};
    const zelvo::RowText& text = FList[Index].FString;
    // A narrow row stays narrow here: View would widen it for good.
    if (const std::string_view bytes = text.NarrowBytes(); !bytes.empty())
        return {{}, bytes};
    return {text.View(), {}};
}

TWideStringItem* TQXMemoStrings::GetPointerToListItem(int index)
{
    return ValidIndex(index) ? &FList[index] : nullptr;
}

void TQXMemoStrings::CopyLineTo(int sourceline, int destline)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(sourceline) || !ValidIndex(destline))
        return;
    // Copied first: the destination may be the source, whose block the append moves.
    const std::u16string source(FList[sourceline].FString.View());
    FList[destline].FString.Insert(static_cast<std::size_t>(FList[destline].FString.Length()), source);
    RowTextChanged(destline);
}

int TQXMemoStrings::InsertAt(int line, const std::u16string& S, int index)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(line))
        return 0;
    RowTextChanged(line);
    zelvo::RowText& text = FList[line].FString;
    text.Insert(static_cast<std::size_t>(std::max(index, 1) - 1), S);
    return text.Length();
}

int TQXMemoStrings::DeleteAt(int line, int index, int len)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(line))
        return 0;
    RowTextChanged(line);
    zelvo::RowText& text = FList[line].FString;
    if (index >= 1 && len > 0)
        text.Erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(len));
    return text.Length();
}

void TQXMemoStrings::OverWriteAt(int line, const std::u16string& S, int index)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(line))
        return;
    FList[line].FString.Overwrite(static_cast<std::size_t>(std::max(index, 1) - 1), S);
    RowTextChanged(line);
}

void TQXMemoStrings::SwapLines(int IndexA, int IndexB, bool bTriggerChanged)
{
    if (!ValidIndex(IndexA) || !ValidIndex(IndexB))
        return;
    if (bTriggerChanged)
        Changing();
    {
        std::lock_guard lock(FLock);
        ExchangeItems(IndexA, IndexB);
    }
    if (bTriggerChanged)
        Changed();
}

std::string_view TQXMemoStrings::NarrowChars(int line) const
{
    return ValidIndex(line) ? FList[line].FString.NarrowBytes() : std::string_view();
}

namespace {

// Fewer rows than this are put in their new order on one thread.
constexpr int kLeastRowsPermutedSideBySide = 100'000;

} // namespace

void TQXMemoStrings::PermuteRows(int First, const std::vector<int>& From)
{
    const int n = static_cast<int>(From.size());
    if (n == 0 || !ValidIndex(First) || !ValidIndex(First + n - 1))
        return;
    std::vector<bool> seen(From.size(), false);
    for (const int from : From) {
        if (from < 0 || from >= n || seen[static_cast<std::size_t>(from)])
            return;
        seen[static_cast<std::size_t>(from)] = true;
    }
    // Every array gathered once, where exchanges walk each cycle row by row; many rows on every
    // core, as each item read is a cache miss.
    const int runs = n >= kLeastRowsPermutedSideBySide ? std::clamp(zelvo::UsableCores(), 1, 16) : 1;
    auto gather = [&](auto* items) {
        using Item = std::remove_pointer_t<decltype(items)>;
        std::vector<Item> moved(From.size());
        zelvo::RunSideBySide(runs, [&](int run) {
            const std::size_t to =
                From.size() * static_cast<std::size_t>(run + 1) / static_cast<std::size_t>(runs);
            for (std::size_t k = From.size() * static_cast<std::size_t>(run) / static_cast<std::size_t>(runs);
                 k < to; ++k)
                moved[k] = items[First + From[k]];
        });
        std::copy(moved.begin(), moved.end(), items + First);
    };
    std::lock_guard lock(FLock);
    ItemsChangedFrom(First);
    ItemsMovedFrom(First);
    gather(FList);
    // The words move inside the stretch: it may hold words where none was before.
    if (WordsIn(First, n) > 0)
        NoteWord(First + n - 1);
    if (FSlots)
        gather(FSlots);
    if (FWideExtras)
        gather(static_cast<ExtraWord*>(FExtras));
    else if (FExtras)
        gather(static_cast<NarrowExtra*>(FExtras));
}

void TQXMemoStrings::InitSetText()
{
    FWrapLine = 0;
    FRealLine = 0;
    FPrevWrapLine = 0;
    FPrevRealLine = 0;
}

// ---------------------------------------------------------------------------------------
// Background-thread accessors

std::u16string TQXMemoStrings::GetLineStringFromThread(int index) const
{
    std::lock_guard lock(FLock);
    return Get(index);
}

std::u16string TQXMemoStrings::GetUnwrappedLineFromThread(int index, int& nLines) const
{
    std::lock_guard lock(FLock);
    return GetUnwrappedLine(index, nLines);
}

// A row's extra word is its state's share with the valid mark in the lowest bit, which the
// share's alignment leaves free: marking rows invalid writes one word a row and leaves the
// shares, and the states, alone.
void TQXMemoStrings::SetLineStyle(int Index, const TStyle& Value)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return;
    // The valid mark is the row's, not the state's: stored states leave it clear, so that
    // equal states share whatever their rows' marks.
    const TStyle* value = &Value;
    TStyle unmarked;
    if (Value.GetValue(kStyleCachedBit)) {
        unmarked = Value;
        unmarked.SetValue(kStyleCachedBit, false);
        value = &unmarked;
    }
    // Neighbouring rows mostly end in the same state: share the row above's copy then.
    const ExtraWord above = Index > 0 ? ExtraAt(Index - 1) & ~kStyleValid : 0;
    zelvo::StyleRef state = above && zelvo::StyleRef::Peek(above) == *value ? zelvo::StyleRef::Share(above)
                                                                            : zelvo::StyleRef(*value);
    const ExtraWord old = ExtraAt(Index);
    const bool same = (old & kStyleValid) != 0 && zelvo::StyleRef::Peek(old & ~kStyleValid) == *value;
    StoreExtra(Index, state.ToWord() | kStyleValid);
    ReleaseExtra(old);
    StyleStored(Index, same);
}

void TQXMemoStrings::StyleStored(int Index, bool Same) noexcept
{
    constexpr int kAll = std::numeric_limits<int>::max();
    // The rows below were computed from the state this row held.
    if (!Same)
        LowerTo(FStylesKeptAtEnd, FCount - 1 - Index);
    const int validBelow = FStylesValidBelow.load();
    if (Index > validBelow)
        return; // stored beyond the valid rows: a state from anywhere, trusted for nothing
    if (Index < validBelow) {
        if (!Same)
            FStylesValidBelow = Index + 1;
        return;
    }
    // The first row waiting for its state got it. If the row held it already, and every row
    // below holds the state computed from the one above it, they are all valid.
    const bool agrees =
        Same && static_cast<long long>(Index) >= static_cast<long long>(FCount) - FStylesKeptAtEnd.load();
    const int next = agrees ? FCount : Index + 1;
    FStylesValidBelow = next;
    if (next >= FCount)
        FStylesKeptAtEnd = kAll;
}

const TStyle& TQXMemoStrings::GetLineStyle(int Index) const
{
    return zelvo::StyleRef::Peek(ValidIndex(Index) ? ExtraAt(Index) & ~kStyleValid : 0);
}

zelvo::StyleRef TQXMemoStrings::LineStyleShare(int Index) const
{
    std::lock_guard lock(FLock);
    return ValidIndex(Index) ? zelvo::StyleRef::Share(ExtraAt(Index) & ~kStyleValid) : zelvo::StyleRef();
}

bool TQXMemoStrings::LineStyleCached(int Index) const
{
    // The background thread stores states meanwhile: the mark is read under the lock.
    std::lock_guard lock(FLock);
    return StyleCachedLocked(Index);
}

void TQXMemoStrings::InvalidateLineStylesFrom(int Index)
{
    std::lock_guard lock(FLock);
    RecheckLineStylesFrom(Index);
    FStylesKeptAtEnd = 0;
}

void TQXMemoStrings::RecheckLineStylesFrom(int Index)
{
    std::lock_guard lock(FLock);
    ++FStylesGeneration;
    StylesChangedFrom(Index);
}

void TQXMemoStrings::StylesChangedFrom(int Row) noexcept
{
    LowerTo(FStylesValidBelow, std::max(Row, 0));
}

int TQXMemoStrings::FirstInvalidLineStyle()
{
    std::lock_guard lock(FLock);
    return std::clamp(FStylesValidBelow.load(), 0, FCount);
}

std::uint64_t TQXMemoStrings::LineStylesGeneration() const
{
    std::lock_guard lock(FLock);
    return FStylesGeneration;
}

bool TQXMemoStrings::SetLineStyleFromThread(int Index, const TStyle& Value, std::uint64_t Generation)
{
    std::lock_guard lock(FLock);
    if (Generation != FStylesGeneration || !ValidIndex(Index))
        return false;
    SetLineStyle(Index, Value);
    return true;
}

bool TQXMemoStrings::LineStylesShared(int IndexA, int IndexB) const
{
    return ValidIndex(IndexA) && ValidIndex(IndexB) &&
           ((ExtraAt(IndexA) ^ ExtraAt(IndexB)) & ~kStyleValid) == 0;
}

void TQXMemoStrings::ReleaseExtra(ExtraWord Word) noexcept
{
    zelvo::StyleRef::FromWord(Word & ~kStyleValid);
}

// ---------------------------------------------------------------------------------------
// Reading text

std::u16string TQXMemoStrings::GetUnwrappedLine(int Index, int& nLines) const
{
    if (!ValidIndex(Index))
        return {};
    int first = Index;
    while (first > 0 && GetWrapped(first))
        --first;
    int last = Index;
    while (last + 1 < FCount && GetWrapped(last + 1))
        ++last;
    std::size_t size = 0;
    for (int i = first; i <= last; ++i)
        size += static_cast<std::size_t>(FList[i].FString.Length());
    std::u16string line;
    line.reserve(size);
    std::u16string scratch;
    for (int i = first; i <= last; ++i)
        line += FList[i].FString.Read(scratch);
    nLines = last - first + 1;
    return line;
}

std::u16string TQXMemoStrings::GetText(int starty, int endy, int startx, int endx, bool bBinaryMode,
                                       bool bOnlyCRLF, bool bHexTextData, bool bOnlyLF) const
{
    if (FCount == 0 || (starty == endy && endx + 1 == startx))
        return {};
    if (endy < starty) {
        // A reversed range is read from its other end: both coordinates of the ends swap.
        std::swap(starty, endy);
        std::swap(startx, endx);
    }
    starty = std::clamp(starty, 0, FCount - 1);
    endy = std::clamp(endy, 0, FCount - 1);
    startx = std::max(startx, 0);
    endx = std::max(endx, 0);
    const int firstLength = FList[starty].FString.Length();
    if (startx > firstLength)
        startx = firstLength + 1;
    endx = std::min(endx, FList[endy].FString.Length());
    const int from = std::max(startx, 1) - 1; // 0-based start in the first row

    // Rows of one byte a char are widened into the text given back, not for good: the text of
    // a whole document must not leave its rows twice the size they were.
    std::u16string scratch;
    if (starty == endy) {
        const std::u16string_view row = FList[starty].FString.Read(scratch);
        if (endx <= from)
            return {};
        return std::u16string(
            row.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(endx - from)));
    }

    // The break after row r (r < endy), empty when the next row continues the line.
    auto breakAfter = [&](int r) -> std::u16string_view {
        if (bBinaryMode || GetWrapped(r + 1))
            return {};
        if (bOnlyLF && !bHexTextData)
            return u"\n";
        if (bOnlyCRLF && !bHexTextData)
            return u"\r\n";
        const TTextAttribute* next = PeekAttribute(r + 1);
        const bool cr = next && next->LinefeedCR();
        const bool lf = next && next->LinefeedLF();
        if (cr && !lf)
            return u"\r";
        if (lf && !cr)
            return u"\n";
        return bHexTextData ? u"\f" : u"\r\n";
    };
    // The part of row r taken, of a row of Length chars: where it starts and how long it is.
    auto piece = [&](int r, std::size_t Length) -> std::pair<std::size_t, std::size_t> {
        if (r == starty) {
            const std::size_t at = std::min(static_cast<std::size_t>(from), Length);
            return {at, Length - at};
        }
        if (r == endy)
            return {0, std::min(static_cast<std::size_t>(endx), Length)};
        return {0, Length};
    };

    std::size_t size = 0;
    for (int r = starty; r <= endy; ++r) {
        size += piece(r, static_cast<std::size_t>(FList[r].FString.Length())).second;
        if (r < endy)
            size += breakAfter(r).size();
    }
    std::u16string result;
    result.reserve(size);
    for (int r = starty; r <= endy; ++r) {
        const std::u16string_view row = FList[r].FString.Read(scratch);
        const auto [at, length] = piece(r, row.size());
        result += row.substr(at, length);
        if (r < endy)
            result += breakAfter(r);
    }
    return result;
}

// ---------------------------------------------------------------------------------------

std::string TQXMemoStrings::CheckInvariants() const
{
    std::lock_guard lock(FLock);
    if (FCount < 0 || FCount > FCapacity)
        return "Count outside 0..Capacity";
    if (FCapacity > 0 && !FList)
        return "no item array for a non-zero capacity";
    std::unordered_set<const TObject*> owned;
    for (int i = 0; i < FCount; ++i) {
        const TObject* obj = ObjectAt(i);
        if (obj && !dynamic_cast<const TAttribute*>(obj))
            return "row " + std::to_string(i) + " holds a foreign object";
        if (obj && IsSharedDefault(obj) && !SharedSlot(obj))
            return "row " + std::to_string(i) + " holds a shared default";
        if (obj && SharedSlot(obj) && SharedShapeOf(*static_cast<const TAttribute*>(obj)) != obj)
            return "row " + std::to_string(i) + " shares an attribute that is not a shape's";
        if (obj && !SharedSlot(obj) && !owned.insert(obj).second)
            return "row " + std::to_string(i) + " shares its attribute with another row";
        if (FList[i].FString.Length() < 0)
            return "row " + std::to_string(i) + " has a negative length";
    }
    if (std::string wrong = CheckSlotRecords(); !wrong.empty())
        return wrong;
    if (FVisibleCount >= 0 && FVisibleCount != CountVisible()) {
        return "visible-row count " + std::to_string(FVisibleCount) + " but " +
               std::to_string(CountVisible()) + " rows are not hidden";
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Snapshots

std::shared_ptr<const TRowsSnapshot> TQXMemoStrings::Snapshot(bool bAttributes) const
{
    auto s = std::make_shared<TRowsSnapshot>();
    std::lock_guard lock(FLock);
    s->FKept = FTextBlocks.Keep();
    const auto count = static_cast<std::size_t>(FCount);
    s->FRows.resize(count);
    s->FWrapped.resize(count);
    // Rows that borrow their chars, one byte a char or two, are kept where they lie (the
    // blocks kept above hold them). The own chars go into one string sized first, so that the
    // views into it stay valid.
    // Asked without reading the row's length: a loaded row keeps it with its chars.
    const auto own = [](const zelvo::RowText& Text) { return !Text.Borrowed() && !Text.Narrow(); };
    std::size_t owned = 0;
    for (int i = 0; i < FCount; ++i)
        if (own(FList[i].FString))
            owned += static_cast<std::size_t>(FList[i].FString.Length());
    s->FOwnChars.resize(owned);
    char16_t* write = s->FOwnChars.data();
    for (int i = 0; i < FCount; ++i) {
        const zelvo::RowText& text = FList[i].FString;
        const auto at = static_cast<std::size_t>(i);
        if (const std::string_view bytes = text.NarrowBytes(); !bytes.empty()) {
            s->FRows[at] = {bytes.data(), static_cast<std::uint32_t>(bytes.size()), true};
        } else if (!own(text)) {
            const std::u16string_view row = text.View();
            s->FRows[at] = {row.data(), static_cast<std::uint32_t>(row.size()), false};
        } else {
            const std::u16string_view row = text.View();
            s->FRows[at] = {write, static_cast<std::uint32_t>(row.size()), false};
            write = std::copy(row.begin(), row.end(), write);
        }
        s->FWrapped[at] = GetWrapped(i);
    }
    if (!bAttributes)
        return s;
    s->FAttributes.resize(count);
    // One copy per shared attribute, a row's default among them: every row of a loaded
    // document reads one of those. Rows marked alike mostly follow each other.
    std::vector<std::pair<const TTextAttribute*, const TTextAttribute*>> copied;
    const TTextAttribute* lastShared = nullptr;
    const TTextAttribute* lastCopy = nullptr;
    for (int i = 0; i < FCount; ++i) {
        const TObject* obj = ObjectAt(i);
        const TTextAttribute& a = obj ? static_cast<const TAttribute&>(*obj) : *RowDefault(i);
        const TTextAttribute*& slot = s->FAttributes[static_cast<std::size_t>(i)];
        if (obj && !SharedSlot(obj)) {
            slot = &s->FOwnAttributes.emplace_back(a);
            continue;
        }
        if (&a != lastShared) {
            const auto it =
                std::find_if(copied.begin(), copied.end(), [&](const auto& c) { return c.first == &a; });
            lastShared = &a;
            lastCopy = it != copied.end() ? it->second : &s->FOwnAttributes.emplace_back(a);
            if (it == copied.end())
                copied.emplace_back(&a, lastCopy);
        }
        slot = lastCopy;
    }
    return s;
}

namespace {

// The spans of a snapshot's text one after the other: rows and the breaks between them.
class SnapshotSpans {
public:
    using Span = TRowsSnapshot::Row;
    SnapshotSpans(const std::vector<Span>& Rows, const std::vector<bool>& Wrapped)
        : rows_(Rows), wrapped_(Wrapped)
    {
    }
    // The next span; empty at the end.
    Span Next()
    {
        while (next_ < 2 * rows_.size()) {
            const std::size_t row = next_ / 2;
            const bool isBreak = next_ % 2 == 0;
            ++next_;
            if (isBreak && row > 0 && !wrapped_[row])
                return {u"\r\n", 2, false};
            if (!isBreak && rows_[row].size > 0)
                return rows_[row];
        }
        return {};
    }

private:
    const std::vector<Span>& rows_;
    const std::vector<bool>& wrapped_;
    std::size_t next_ = 0;
};

char16_t CharAt(const TRowsSnapshot::Row& Span, std::size_t At)
{
    return Span.narrow ? static_cast<unsigned char>(static_cast<const char*>(Span.data)[At])
                       : static_cast<const char16_t*>(Span.data)[At];
}

void Skip(TRowsSnapshot::Row& Span, std::size_t N)
{
    Span.data = static_cast<const char*>(Span.data) + N * (Span.narrow ? 1 : sizeof(char16_t));
    Span.size -= static_cast<std::uint32_t>(N);
}

} // namespace

std::u16string TRowsSnapshot::Text(std::size_t Most) const
{
    std::size_t size = 0;
    {
        SnapshotSpans spans(FRows, FWrapped);
        for (Row p; size < Most && (p = spans.Next()).size > 0;)
            size += p.size;
    }
    std::u16string text;
    text.reserve(std::min(size, Most));
    SnapshotSpans spans(FRows, FWrapped);
    for (Row p; text.size() < Most && (p = spans.Next()).size > 0;) {
        const std::size_t n = std::min<std::size_t>(p.size, Most - text.size());
        if (p.narrow) {
            const auto* bytes = static_cast<const unsigned char*>(p.data);
            text.append(bytes, bytes + n);
        } else {
            text.append(static_cast<const char16_t*>(p.data), n);
        }
    }
    return text;
}

bool TRowsSnapshot::SameText(const TRowsSnapshot& Other) const
{
    SnapshotSpans mine(FRows, FWrapped), theirs(Other.FRows, Other.FWrapped);
    Row a, b;
    for (;;) {
        if (a.size == 0)
            a = mine.Next();
        if (b.size == 0)
            b = theirs.Next();
        if (a.size == 0 || b.size == 0)
            return a.size == 0 && b.size == 0;
        const std::size_t n = std::min(a.size, b.size);
        // A row both kept where it was is the same without reading it.
        if (a.narrow == b.narrow) {
            if (a.data != b.data && std::memcmp(a.data, b.data, n * (a.narrow ? 1 : sizeof(char16_t))) != 0)
                return false;
        } else {
            for (std::size_t k = 0; k < n; ++k)
                if (CharAt(a, k) != CharAt(b, k))
                    return false;
        }
        Skip(a, n);
        Skip(b, n);
    }
}

const TTextAttribute* TRowsSnapshot::Attribute(int Index) const
{
    return Index >= 0 && static_cast<std::size_t>(Index) < FAttributes.size()
               ? FAttributes[static_cast<std::size_t>(Index)]
               : nullptr;
}
