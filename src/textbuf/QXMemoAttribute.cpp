// Row attributes and the buffer's operations on them.
#include "textbuf/QXMemoStrings.h"
#include "textbuf/SlotPool.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

constexpr int kLinefeedCR = 2;
constexpr int kLinefeedLF = 3;
// Flag word 2 bits that SetLineAttribute copies; the break kind stays the row's own.
constexpr std::uint16_t kCopiedFlags2 = 0x0003;
// The flags of the change marks (Changed, ChangeSaved, SpellCheck): a shared shape carries
// them with the change history, as a command that rewrites every line marks them all alike.
constexpr std::uint32_t kChangeMarkFlags = (1u << 0) | (1u << 1) | (1u << 15);
// The fold and region marks, live (NodeBegin .. Rgn_End) and as the scan found them
// (TempNodeBegin .. TempRgn_End): a shape carries them too, so that the head and end rows
// of the folds, hundreds of thousands in a large source file, share attributes as the rows
// between them do (their fold ids are kept beside the rows, see PackFoldIds).
constexpr std::uint32_t kFoldMarkFlags = 0x000000F0u | 0x00000F00u | 0x01FE0000u;
// The flags a shape carries.
constexpr std::uint32_t kShapeFlags = kChangeMarkFlags | kFoldMarkFlags;

void ResetFor(TTextAttribute* A, TSysTextType kind)
{
    if (!A)
        return;
    A->SetFlags1(0);
    A->SetFlags2(0);
    A->ChangeLastSavedAt = -100;
    A->ChangeHistory = 0;
    A->Bookmark = -1;
    A->FindId = 0;
    A->FindWrapPos = 0;
    A->FindWrapLen = 0;
    A->UndoNr = -1;
    A->SpellList.clear();
    switch (kind) {
    case sttUnix:
    case sttMixedUnix:
        A->SetValue2(kLinefeedLF, true);
        break;
    case sttMac:
    case sttMixedMac:
        A->SetValue2(kLinefeedCR, true);
        break;
    case sttWindows:
    case sttMixedWindows:
        A->SetValue2(kLinefeedCR, true);
        A->SetValue2(kLinefeedLF, true);
        break;
    }
    if (auto* a = dynamic_cast<TAttribute*>(A)) {
        a->NodeLevel = -1;
        a->Rgn_Level = -1;
        a->TempNodeLevel = -1;
        a->TempRgn_Level = -1;
        a->ceListItem = ceNone;
        a->ceTempListItem = ceNone;
        a->TagId = 0;
        a->Braces1.clear();
        a->Braces2.clear();
        a->Braces3.clear();
        a->NodeTopIdNrList.clear();
        a->TempNodeTopIdNrList.clear();
    }
}

// The state of a new row for each line-break kind: CR LF, LF, CR, and none (the first row
// of a text, a row after a Unicode separator).
const std::array<TAttribute, 4>& SharedDefaults()
{
    static const std::array<TAttribute, 4> defaults = [] {
        std::array<TAttribute, 4> d;
        ResetFor(&d[0], sttWindows);
        ResetFor(&d[1], sttUnix);
        ResetFor(&d[2], sttMac);
        ResetFor(&d[3], sttWindows);
        d[3].SetFlags2(0);
        return d;
    }();
    return defaults;
}

bool IsBreakDefault(const TObject* Obj)
{
    const auto& d = SharedDefaults();
    return Obj == &d[0] || Obj == &d[1] || Obj == &d[2] || Obj == &d[3];
}

// Everything but the shape (the fold and region levels and marks, the kinds of the folds'
// items, the indentation, the brackets and the change marks) alike; the fold ids too unless
// IdsBeside (the row keeps them beside the attribute). A field added to the attributes joins
// this comparison (the size check below is its reminder).
bool SameApartFromShape(const TAttribute& a, const TAttribute& b, bool IdsBeside)
{
    static_assert(sizeof(TAttribute) == 128, "a new attribute field joins SameApartFromShape");
    const bool sameIds =
        IdsBeside ||
        (a.NodeTopIdNrList == b.NodeTopIdNrList && a.TempNodeTopIdNrList == b.TempNodeTopIdNrList &&
         a.NodeTopIdNr.Load() == b.NodeTopIdNr.Load() && a.TempNodeTopIdNr == b.TempNodeTopIdNr);
    return sameIds && (a.Flags1() & ~kShapeFlags) == (b.Flags1() & ~kShapeFlags) &&
           a.Flags2() == b.Flags2() && a.Bookmark == b.Bookmark && a.Enabled.Load() == b.Enabled.Load() &&
           a.ExpandingClip == b.ExpandingClip && a.FindId == b.FindId && a.FindWrapLen == b.FindWrapLen &&
           a.FindWrapPos == b.FindWrapPos && a.TextDiffKind == b.TextDiffKind &&
           a.SpellGeneration == b.SpellGeneration && a.BookmarkOffset == b.BookmarkOffset &&
           a.LineNr == b.LineNr && a.SelNodeTopIdNr == b.SelNodeTopIdNr && a.TodoId == b.TodoId &&
           a.UndoNr == b.UndoNr && a.SpellList == b.SpellList && a.TagId == b.TagId;
}

// The shape and the break kind (0-3, as in SharedDefaults) as one key.
std::u16string ShapeKey(const TAttribute& a, std::size_t kind)
{
    std::u16string key;
    auto unit = [&key](int v) { key.push_back(static_cast<char16_t>(v & 0xFFFF)); };
    unit(static_cast<int>(kind));
    unit(a.NodeLevel);
    unit(a.TempNodeLevel);
    unit(a.Rgn_Level);
    unit(a.TempRgn_Level);
    unit(a.Indent);
    unit(a.Indent >> 16);
    unit(static_cast<int>(a.Flags1() & kShapeFlags));
    unit(static_cast<int>((a.Flags1() & kShapeFlags) >> 16));
    unit(static_cast<int>(a.ceListItem));
    unit(static_cast<int>(a.ceTempListItem));
    unit(a.ChangeHistory);
    unit(a.ChangeHistory >> 16);
    unit(a.ChangeLastSavedAt);
    unit(a.ChangeLastSavedAt >> 16);
    for (const auto* braces : {&a.Braces1, &a.Braces2, &a.Braces3}) {
        unit(static_cast<int>(braces->size()));
        key.append(std::u16string_view(*braces));
    }
    return key;
}

// Value, alike apart from its shape, reads as the shared attribute Shape.
bool ReadsAs(const TAttribute& Value, const TAttribute& Shape)
{
    return Value.Flags2() == Shape.Flags2() &&
           (Value.Flags1() & kShapeFlags) == (Shape.Flags1() & kShapeFlags) &&
           Value.ceListItem == Shape.ceListItem && Value.ceTempListItem == Shape.ceTempListItem &&
           Value.ChangeHistory == Shape.ChangeHistory && Value.ChangeLastSavedAt == Shape.ChangeLastSavedAt &&
           Value.NodeLevel == Shape.NodeLevel && Value.TempNodeLevel == Shape.TempNodeLevel &&
           Value.Rgn_Level == Shape.Rgn_Level && Value.TempRgn_Level == Shape.TempRgn_Level &&
           Value.Indent == Shape.Indent && Value.Braces1 == Shape.Braces1 && Value.Braces2 == Shape.Braces2 &&
           Value.Braces3 == Shape.Braces3;
}

// Shapes kept at most: past them a row of a new shape owns its attribute.
constexpr std::size_t kMaxShapes = std::size_t{1} << 16;
// A shape with more brackets than this is the row's own (long rows of brackets are rare and
// seldom alike).
constexpr std::size_t kMaxShapeBraces = 16;

} // namespace

std::uint32_t TQXMemoStrings::SharedNumberOf(const TObject* Obj) const noexcept
{
    // A slot holds a TAttribute (PutObject sees to it).
    return Obj ? static_cast<const TAttribute*>(Obj)->FSharedNumber.Get() : 0;
}

bool TQXMemoStrings::SharedSlot(const TObject* Obj) noexcept
{
    // A slot holds a TAttribute (PutObject sees to it).
    return Obj && static_cast<const TTextAttribute*>(Obj)->SharedByRows();
}

const TAttribute* TQXMemoStrings::SharedShapeOf(const TAttribute& Value, bool IdsBeside)
{
    const auto& d = SharedDefaults();
    const TAttribute* fresh = BreakDefaultAttribute(Value.LinefeedCR(), Value.LinefeedLF());
    if (!SameApartFromShape(Value, *fresh, IdsBeside))
        return nullptr;
    if (Value.NodeLevel == fresh->NodeLevel && Value.TempNodeLevel == fresh->TempNodeLevel &&
        Value.Rgn_Level == fresh->Rgn_Level && Value.TempRgn_Level == fresh->TempRgn_Level &&
        Value.Indent == fresh->Indent && Value.Braces1.empty() && Value.Braces2.empty() &&
        Value.Braces3.empty() && Value.Flags1() == fresh->Flags1() && Value.ceListItem == fresh->ceListItem &&
        Value.ceTempListItem == fresh->ceTempListItem && Value.ChangeHistory == fresh->ChangeHistory &&
        Value.ChangeLastSavedAt == fresh->ChangeLastSavedAt)
        return fresh;
    if (Value.Braces1.size() + Value.Braces2.size() + Value.Braces3.size() > kMaxShapeBraces)
        return nullptr;
    // Rows marked one after another mostly take the shape the row before took: that one is
    // found without a look-up.
    thread_local const TAttribute* last = nullptr;
    if (last && ReadsAs(Value, *last))
        return last;
    const std::u16string key = ShapeKey(Value, static_cast<std::size_t>(fresh - d.data()));
    // Kept for the whole process, as the fresh rows are (rows of buffers destroyed at exit may
    // still read them): the shapes are few, fold levels by indentations by brackets.
    struct Table {
        std::mutex lock;
        std::unordered_map<std::u16string, const TAttribute*> shapes;
    };
    static Table* const table = new Table;
    const std::lock_guard lock(table->lock);
    if (const auto it = table->shapes.find(key); it != table->shapes.end())
        return last = it->second;
    if (table->shapes.size() >= kMaxShapes)
        return nullptr;
    auto made = std::make_unique<TAttribute>(*fresh);
    made->NodeLevel = Value.NodeLevel;
    made->TempNodeLevel = Value.TempNodeLevel;
    made->Rgn_Level = Value.Rgn_Level;
    made->TempRgn_Level = Value.TempRgn_Level;
    made->Indent = Value.Indent;
    made->Braces1 = Value.Braces1;
    made->Braces2 = Value.Braces2;
    made->Braces3 = Value.Braces3;
    made->SetFlags1(Value.Flags1());
    made->ceListItem = Value.ceListItem;
    made->ceTempListItem = Value.ceTempListItem;
    made->ChangeHistory = Value.ChangeHistory;
    made->ChangeLastSavedAt = Value.ChangeLastSavedAt;
    // The rows name it by its number (see TElWideStringList's slot words).
    const std::uint32_t number = zelvo::SharedItemObjects::Add(made.get());
    if (number == 0)
        return nullptr;
    made->FSharedByRows.Set();
    made->FSharedNumber.Set(static_cast<std::uint16_t>(number));
    table->shapes.emplace(key, made.get());
    return last = made.release();
}

namespace {

// A fold id word: the id (up to kListed - 1, or -1 for none) and whether the id list holds
// that id alone, as the end row of one fold's does.
constexpr std::uint32_t kListed = 1u << 30;

bool PackId(std::int32_t Id, const zelvo::CompactArray<std::int32_t>& List, std::uint32_t& Word)
{
    if (Id < -1 || static_cast<std::uint32_t>(Id + 1) > kListed)
        return false;
    if (List.empty()) {
        Word = static_cast<std::uint32_t>(Id);
        return true;
    }
    if (List.size() != 1 || List[0] != Id || Id <= 0)
        return false;
    Word = static_cast<std::uint32_t>(Id) | kListed;
    return true;
}

void UnpackId(std::uint32_t Word, std::int32_t& Id, zelvo::CompactArray<std::int32_t>& List)
{
    List.clear();
    if (Word == 0xFFFFFFFFu) {
        Id = -1;
        return;
    }
    Id = static_cast<std::int32_t>(Word & ~kListed);
    if ((Word & kListed) != 0)
        List.push_back(Id);
}

} // namespace

bool TQXMemoStrings::PackFoldIds(const TAttribute& A, SideWord& Word) noexcept
{
    std::uint32_t live = 0, temp = 0;
    if (!PackId(A.NodeTopIdNr.Load(), A.NodeTopIdNrList, live) ||
        !PackId(A.TempNodeTopIdNr, A.TempNodeTopIdNrList, temp))
        return false;
    Word = static_cast<SideWord>(live) | static_cast<SideWord>(temp) << 32;
    return true;
}

void TQXMemoStrings::UnpackFoldIds(SideWord Word, TAttribute& A)
{
    std::int32_t id = 0;
    UnpackId(static_cast<std::uint32_t>(Word), id, A.NodeTopIdNrList);
    A.NodeTopIdNr = id;
    UnpackId(static_cast<std::uint32_t>(Word >> 32), A.TempNodeTopIdNr, A.TempNodeTopIdNrList);
}

bool TQXMemoStrings::PlaceSharedWithIds(int Index, const TAttribute& Value)
{
    SideWord ids = 0;
    if (!PackFoldIds(Value, ids))
        return false;
    const TAttribute* shared = SharedShapeOf(Value, true);
    if (!shared)
        return false;
    PlaceShared(Index, shared, ids);
    return true;
}

const TAttribute& TQXMemoStrings::ReadLineAttribute(int index, TAttribute& Whole) const
{
    const TAttribute& a = ReadLineAttribute(index);
    if (!ValidIndex(index) || HasOwnAttribute(index))
        return a;
    const SideWord ids = SideAt(index);
    if (ids == 0)
        return a;
    Whole = a;
    UnpackFoldIds(ids, Whole);
    return Whole;
}

namespace {
zelvo::SlotPool& AttributePool()
{
    // Never destroyed: attributes freed by other static objects' destructors still find it.
    static zelvo::SlotPool* const pool = new zelvo::SlotPool(sizeof(TAttribute));
    return *pool;
}
} // namespace

void* TAttribute::operator new(std::size_t Size)
{
    return Size == sizeof(TAttribute) ? AttributePool().Allocate() : ::operator new(Size);
}

void TAttribute::operator delete(void* Block, std::size_t Size) noexcept
{
    if (Size == sizeof(TAttribute))
        AttributePool().Free(Block);
    else
        ::operator delete(Block);
}

bool TTextAttribute::GetValue(int Index) const noexcept
{
    return zelvo::GetFlagBit(Flags1(), Index);
}
void TTextAttribute::SetValue(int Index, bool Value) noexcept
{
    FBooleanArray.WriteBit(Index, Value);
}
bool TTextAttribute::GetValue2(int Index) const noexcept
{
    return zelvo::GetFlagBit(Flags2(), Index);
}
void TTextAttribute::SetValue2(int Index, bool Value) noexcept
{
    FBooleanArray2.WriteBit(Index, Value);
}
std::uint32_t TTextAttribute::Flags1() const noexcept
{
    return FBooleanArray.Load();
}
std::uint16_t TTextAttribute::Flags2() const noexcept
{
    return FBooleanArray2.Load();
}
void TTextAttribute::SetFlags1(std::uint32_t Value) noexcept
{
    FBooleanArray.Store(Value);
}
void TTextAttribute::SetFlags2(std::uint16_t Value) noexcept
{
    FBooleanArray2.Store(Value);
}

void TQXMemoStrings::ResetAttribute(TTextAttribute* A) const
{
    ResetFor(A, FSysTextType);
}

const TAttribute* TQXMemoStrings::DefaultAttribute() const
{
    switch (FSysTextType) {
    case sttUnix:
    case sttMixedUnix:
        return &SharedDefaults()[1];
    case sttMac:
    case sttMixedMac:
        return &SharedDefaults()[2];
    case sttWindows:
    case sttMixedWindows:
        break;
    }
    return &SharedDefaults()[0];
}

bool TQXMemoStrings::IsSharedDefault(const TObject* Obj)
{
    if (IsBreakDefault(Obj))
        return true;
    const auto* a = dynamic_cast<const TTextAttribute*>(Obj);
    return a && a->SharedByRows();
}

void TQXMemoStrings::ReleaseObject(TObject* Obj)
{
    // Only what a slot held comes here, an attribute (PutObject sees to it): no type test,
    // which cost a compare of type names for every row of a document of millions closed.
    if (!IsBreakDefault(Obj) && !SharedSlot(Obj))
        delete Obj;
}

const TAttribute* TQXMemoStrings::BreakDefaultAttribute(bool cr, bool lf)
{
    const auto& d = SharedDefaults();
    if (cr && lf)
        return &d[0];
    if (lf)
        return &d[1];
    if (cr)
        return &d[2];
    return &d[3];
}

TAttribute* TQXMemoStrings::OrphanAttribute() const
{
    thread_local TAttribute orphan;
    orphan = TAttribute();
    ResetAttribute(&orphan);
    return &orphan;
}

std::unique_ptr<TAttribute> TQXMemoStrings::CreateAttribute() const
{
    auto a = std::make_unique<TAttribute>();
    ResetAttribute(a.get());
    return a;
}

std::unique_ptr<TAttribute> TQXMemoStrings::CopyAttribute(const TObject* Source) const
{
    std::unique_ptr<TAttribute> copy;
    if (const auto* s = dynamic_cast<const TAttribute*>(Source)) {
        copy = std::make_unique<TAttribute>();
        copy->NodeTopIdNr = s->NodeTopIdNr;
        copy->TempNodeTopIdNr = s->TempNodeTopIdNr;
        copy->NodeLevel = s->NodeLevel;
        copy->TempNodeLevel = s->TempNodeLevel;
        copy->Rgn_Level = s->Rgn_Level;
        copy->TempRgn_Level = s->TempRgn_Level;
        copy->Braces1 = s->Braces1;
        copy->Braces2 = s->Braces2;
        copy->Braces3 = s->Braces3;
        copy->TagId = s->TagId;
        copy->ceListItem = s->ceListItem;
        copy->ceTempListItem = s->ceTempListItem;
        copy->NodeTopIdNrList = s->NodeTopIdNrList;
        copy->TempNodeTopIdNrList = s->TempNodeTopIdNrList;
    } else {
        copy = CreateAttribute();
    }
    if (const auto* s = dynamic_cast<const TTextAttribute*>(Source)) {
        copy->Enabled = s->Enabled;
        copy->TextDiffKind = s->TextDiffKind;
        copy->SetFlags1(s->Flags1());
        copy->SetFlags2(s->Flags2());
        copy->Bookmark = s->Bookmark;
        copy->FindId = s->FindId;
        copy->FindWrapPos = s->FindWrapPos;
        copy->FindWrapLen = s->FindWrapLen;
        copy->ChangeLastSavedAt = s->ChangeLastSavedAt;
        copy->ChangeHistory = s->ChangeHistory;
        copy->LineNr = s->LineNr;
        copy->UndoNr = s->UndoNr;
        copy->SpellList = s->SpellList;
    }
    // Indent, SelNodeTopIdNr, TodoId, BookmarkOffset and ExpandingClip stay as made; the
    // lexer state is the buffer's, not the attribute's: a copied row is highlighted again.
    return copy;
}

TAttribute* TQXMemoStrings::GetLineAttribute(int Index)
{
    std::lock_guard lock(FLock);
    if (ValidIndex(Index)) {
        if (TAttribute* own = Materialize(Index))
            return own;
    }
    return OrphanAttribute();
}

std::unique_ptr<TAttribute> TQXMemoStrings::GetLineAttributeObject(int Index)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index))
        return CreateAttribute();
    TAttribute whole;
    return CopyAttribute(&ReadLineAttribute(Index, whole));
}

void TQXMemoStrings::SetLineAttribute(int Index, const TTextAttribute* Value)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index) || !Value)
        return;
    TAttribute* row = Materialize(Index);
    if (!row || row == Value)
        return;
    if (row->Wrapped() != Value->Wrapped())
        RowPlaceChanged(Index);
    row->SetFlags1(Value->Flags1());
    row->SetFlags2(
        static_cast<std::uint16_t>((row->Flags2() & ~kCopiedFlags2) | (Value->Flags2() & kCopiedFlags2)));
    row->Bookmark = Value->Bookmark;
    row->FindId = Value->FindId;
    row->FindWrapPos = Value->FindWrapPos;
    row->FindWrapLen = Value->FindWrapLen;
    row->ChangeLastSavedAt = Value->ChangeLastSavedAt;
    row->ChangeHistory = Value->ChangeHistory;
    row->LineNr = Value->LineNr;
    row->SelNodeTopIdNr = Value->SelNodeTopIdNr;
    row->UndoNr = Value->UndoNr;
    row->SpellList = Value->SpellList;
    if (const auto* v = dynamic_cast<const TAttribute*>(Value)) {
        row->TagId = v->TagId;
        row->NodeTopIdNr = v->NodeTopIdNr;
        row->TempNodeTopIdNr = v->TempNodeTopIdNr;
        row->NodeLevel = v->NodeLevel;
        row->TempNodeLevel = v->TempNodeLevel;
        row->Rgn_Level = v->Rgn_Level;
        row->TempRgn_Level = v->TempRgn_Level;
        row->ceListItem = v->ceListItem;
        row->ceTempListItem = v->ceTempListItem;
        row->Braces1 = v->Braces1;
        row->Braces2 = v->Braces2;
        row->Braces3 = v->Braces3;
        row->NodeTopIdNrList = v->NodeTopIdNrList;
        row->TempNodeTopIdNrList = v->TempNodeTopIdNrList;
    }
}

int TQXMemoStrings::GetSpellList(int Index, TSpellList& aSpellList) const
{
    std::lock_guard lock(FLock);
    const TTextAttribute* a = ValidIndex(Index) ? PeekAttribute(Index) : nullptr;
    aSpellList = a ? a->SpellList : TSpellList();
    return static_cast<int>(aSpellList.size());
}

void TQXMemoStrings::ClearSSA()
{
    std::lock_guard lock(FLock);
    for (int i = 0; i < FCount; ++i) {
        const TTextAttribute* a = PeekAttribute(i);
        // A shared default has no errors; only rows with errors need their own attribute.
        if (a && !a->SpellList.empty()) {
            if (TAttribute* own = Materialize(i))
                own->SpellList.clear();
        }
    }
}
