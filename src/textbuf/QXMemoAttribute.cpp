// Row attributes and the buffer's operations on them.
#include "textbuf/QXMemoStrings.h"

#include <array>

namespace {

constexpr int kLinefeedCR = 2;
constexpr int kLinefeedLF = 3;
// Flag word 2 bits that SetLineAttribute copies; the break kind stays the row's own.
constexpr std::uint16_t kCopiedFlags2 = 0x0003;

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

} // namespace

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
    const auto& d = SharedDefaults();
    return Obj == &d[0] || Obj == &d[1] || Obj == &d[2] || Obj == &d[3];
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
    return CopyAttribute(PeekAttribute(Index));
}

void TQXMemoStrings::SetLineAttribute(int Index, const TTextAttribute* Value)
{
    std::lock_guard lock(FLock);
    if (!ValidIndex(Index) || !Value)
        return;
    TAttribute* row = Materialize(Index);
    if (!row || row == Value)
        return;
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
