#include "textbuf/QXUnicodeStrings.h"

#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/TextCodec.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <system_error>
#include <typeinfo>
#include <vector>

namespace zelvo {

void WideText::Reserve(std::size_t n, bool exact) {
    if (n > static_cast<std::size_t>(INT32_MAX / 2)) throw std::length_error("text row too long");
    const std::size_t cap = block_ ? static_cast<std::size_t>(block_->capacity) : 0;
    if (block_ && cap >= n) return;
    std::size_t newCap = exact ? n : std::max(n, cap + cap / 2 + 8);
    newCap = std::min(newCap, static_cast<std::size_t>(INT32_MAX / 2));
    void* p = std::realloc(block_, sizeof(Block) + newCap * sizeof(char16_t));
    if (!p) throw std::bad_alloc();
    if (!block_) static_cast<Block*>(p)->length = 0;
    block_ = static_cast<Block*>(p);
    block_->capacity = static_cast<std::int32_t>(newCap);
}

void WideText::Assign(std::u16string_view s) {
    if (s.empty()) {
        Release();
        return;
    }
    // A shrinking text keeps its block unless it would waste more than half of it.
    if (block_ && (block_->capacity < static_cast<std::int64_t>(s.size()) ||
                   block_->capacity > 2 * static_cast<std::int64_t>(s.size()) + 8)) {
        Release();
    }
    Reserve(s.size(), true);
    std::memcpy(Chars(), s.data(), s.size() * sizeof(char16_t));
    block_->length = static_cast<std::int32_t>(s.size());
}

void WideText::Insert(std::size_t pos, std::u16string_view s) {
    if (s.empty()) return;
    const std::size_t len = static_cast<std::size_t>(Length());
    pos = std::min(pos, len);
    Reserve(len + s.size(), false);
    char16_t* c = Chars();
    std::memmove(c + pos + s.size(), c + pos, (len - pos) * sizeof(char16_t));
    std::memcpy(c + pos, s.data(), s.size() * sizeof(char16_t));
    block_->length = static_cast<std::int32_t>(len + s.size());
}

void WideText::Erase(std::size_t pos, std::size_t n) {
    const std::size_t len = static_cast<std::size_t>(Length());
    if (pos >= len || n == 0) return;
    n = std::min(n, len - pos);
    if (n == len) {
        Release();
        return;
    }
    char16_t* c = Chars();
    std::memmove(c + pos, c + pos + n, (len - pos - n) * sizeof(char16_t));
    block_->length = static_cast<std::int32_t>(len - n);
}

void WideText::Overwrite(std::size_t pos, std::u16string_view s) {
    if (s.empty()) return;
    const std::size_t len = static_cast<std::size_t>(Length());
    pos = std::min(pos, len);
    const std::size_t end = pos + s.size();
    if (end > len) Reserve(end, false);
    std::memcpy(Chars() + pos, s.data(), s.size() * sizeof(char16_t));
    block_->length = static_cast<std::int32_t>(std::max(len, end));
}

void WideText::Release() noexcept {
    std::free(block_);
    block_ = nullptr;
}

int CompareTextLocale(std::u16string_view a, std::u16string_view b) {
    // One collator per thread: a collator is cheap to keep and its use is not shared.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The C/POSIX locale's collation is code-point order; those users get the root order.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::strcmp(locale.getVariant(), "POSIX") == 0) locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !c) {
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (c) c->setStrength(icu::Collator::SECONDARY); // letter case is a tertiary difference
        return c;
    }();
    if (!collator) { // no collation data at all: fall back to an ordinal comparison
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                 static_cast<int32_t>(b.size()), status);
    return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

} // namespace zelvo

namespace {

[[noreturn]] void AssignError(const TObject* source, const TObject* dest) {
    const std::string from = source ? typeid(*source).name() : "nil";
    throw std::invalid_argument("Cannot assign a " + from + " to a " + typeid(*dest).name());
}

// Runs f between BeginUpdate and EndUpdate; the counter is restored also when f throws.
template <class F>
void WithinUpdate(TElWideStrings& list, F&& f) {
    list.BeginUpdate();
    try {
        f();
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

std::u16string AnsiToWide(std::string_view bytes) {
    std::u16string out;
    zelvo::MultiByteToWide(zelvo::SystemAnsiCodePage(), bytes.data(), bytes.size(), out);
    return out;
}

std::string WideToAnsi(std::u16string_view text) {
    std::string out;
    zelvo::WideToMultiByte(zelvo::SystemAnsiCodePage(), text.data(), text.size(), out);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TElWideStrings

void TElWideStrings::AssignTo(TObject* Dest) {
    if (auto* list = dynamic_cast<TElWideStrings*>(Dest)) {
        list->Assign(this);
        return;
    }
    AssignError(this, Dest ? Dest : this);
}

void TElWideStrings::Assign(TObject* Source) {
    if (auto* source = dynamic_cast<TElWideStrings*>(Source)) {
        WithinUpdate(*this, [&] {
            Clear();
            AddStrings(source);
        });
        return;
    }
    AssignError(Source, this);
}

int TElWideStrings::GetCapacity() const { return GetCount(); }

TObject* TElWideStrings::GetObject(int) { return nullptr; }

std::u16string TElWideStrings::GetTextStr() const {
    const int count = GetCount();
    std::vector<std::u16string> items;
    items.reserve(static_cast<std::size_t>(count));
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        items.push_back(Get(i));
        size += items.back().size() + 2;
    }
    std::u16string result;
    result.reserve(size);
    for (const auto& item : items) {
        result += item;
        result += u"\r\n";
    }
    return result;
}

void TElWideStrings::Put(int Index, const std::u16string& S) {
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

void TElWideStrings::PutObject(int, TObject*) {}

void TElWideStrings::SetCapacity(int) {}

void TElWideStrings::SetTextStr(std::u16string_view Value) {
    WithinUpdate(*this, [&] {
        Clear();
        // The text ends at its end or at the first NUL.
        const std::size_t end = std::min(Value.size(), Value.find(u'\0'));
        std::size_t p = 0;
        while (p < end) {
            const std::size_t start = p;
            while (p < end && Value[p] != u'\r' && Value[p] != u'\n') ++p;
            Add(std::u16string(Value.substr(start, p - start)));
            if (p < end && Value[p] == u'\r') ++p;
            if (p < end && Value[p] == u'\n') ++p;
        }
    });
}

void TElWideStrings::SetUpdateState(bool) {}

int TElWideStrings::Add(const std::u16string& S) {
    const int index = GetCount();
    Insert(index, S);
    return index;
}

int TElWideStrings::AddObject(const std::u16string& S, TObject* AObject) {
    const int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TElWideStrings::AddStrings(TElWideStrings* Strings) {
    WithinUpdate(*this, [&] {
        const int count = Strings->GetCount();
        for (int i = 0; i < count; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
    });
}

void TElWideStrings::Exchange(int Index1, int Index2) {
    WithinUpdate(*this, [&] {
        const std::u16string text = Get(Index1);
        TObject* object = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, text);
        PutObject(Index2, object);
    });
}

std::u16string TElWideStrings::GetText() { return GetTextStr(); }

int TElWideStrings::IndexOf(const std::u16string& S) {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (Get(i) == S) return i;
    return -1;
}

int TElWideStrings::IndexOfName(std::u16string_view Name) {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const std::u16string item = Get(i);
        const std::size_t eq = item.find(u'=');
        if (eq != std::u16string::npos && std::u16string_view(item).substr(0, eq) == Name) return i;
    }
    return -1;
}

void TElWideStrings::LoadFromFile(const std::string& FileName) {
    std::ifstream in(FileName, std::ios::binary);
    if (!in) {
        throw std::system_error(errno, std::generic_category(), "Cannot open file \"" + FileName + "\"");
    }
    LoadFromStream(in);
}

void TElWideStrings::LoadFromStream(std::istream& Stream) {
    WithinUpdate(*this, [&] {
        Clear();
        const std::streamoff pos = Stream.tellg();
        Stream.seekg(0, std::ios::end);
        const std::streamoff size = Stream.tellg();
        Stream.seekg(pos);
        if (pos < 0 || size < 0 || !Stream) throw std::runtime_error("Stream read error");
        const std::streamoff remaining = size - pos;
        if (remaining < 0) throw std::runtime_error("Invalid string header read from the stream");
        if (remaining == 0) return;

        std::string bytes(static_cast<std::size_t>(remaining), '\0');
        if (!Stream.read(bytes.data(), remaining)) throw std::runtime_error("Stream read error");

        const bool littleMark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
        const bool bigMark = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
        if (!FSaveUnicode && !littleMark && !bigMark) {
            SetTextStr(AnsiToWide(bytes));
            return;
        }
        const std::size_t skip = (littleMark || bigMark) ? 2 : 0;
        std::u16string text; // a final odd byte is no text
        zelvo::AppendUtf16Units(text, std::string_view(bytes).substr(skip), bigMark);
        std::size_t marks = 0;
        while (marks < text.size() && (text[marks] == 0xFEFF || text[marks] == 0xFFFE)) ++marks;
        SetTextStr(std::u16string_view(text).substr(marks));
    });
}

void TElWideStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    WithinUpdate(*this, [&] {
        const std::u16string text = Get(CurIndex);
        TObject* object = GetObject(CurIndex);
        DetachObject(CurIndex);
        Delete(CurIndex);
        InsertObject(NewIndex, text, object);
    });
}

void TElWideStrings::DetachObject(int Index) { PutObject(Index, nullptr); }

void TElWideStrings::SaveToFile(const std::string& FileName) {
    // Written beside the target and renamed over it, so that a failure leaves the old file.
    std::ostringstream out;
    SaveToStream(out);
    const std::string bytes = out.str();
    zelvo::ReplacingFile file(FileName);
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) throw std::runtime_error(file.Error());
}

void TElWideStrings::SaveToStream(std::ostream& Stream) {
    FSaved = false;
    const std::u16string text = GetTextStr();
    std::string bytes;
    if (FSaveUnicode) {
        bytes.reserve(2 + text.size() * 2);
        bytes += "\xFF\xFE";
        zelvo::AppendUtf16Bytes(bytes, text, false);
    } else {
        bytes = WideToAnsi(text);
    }
    if (!bytes.empty() && !Stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("Stream write error");
    }
    FSaved = true;
}

void TElWideStrings::SetText(const char16_t* Text) {
    SetTextStr(Text ? std::u16string_view(Text) : std::u16string_view());
}

void TElWideStrings::BeginUpdate() {
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TElWideStrings::EndUpdate() {
    --FUpdateCount;
    if (FUpdateCount == 0) SetUpdateState(false);
}

int TElWideStrings::IndexOfObject(const TObject* AObject) {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

void TElWideStrings::InsertObject(int Index, const std::u16string& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

// ---------------------------------------------------------------------------------------
// TElWideStringList

TElWideStringList::~TElWideStringList() {
    OnChange = nullptr;
    OnChanging = nullptr;
    for (int i = FCount - 1; i >= 0; --i) {
        FList[i].FString.Release();
        delete FList[i].FObject;
    }
    std::free(FList);
}

void TElWideStringList::ListError(const char* Format, int Data) {
    char message[96];
    std::snprintf(message, sizeof message, Format, Data);
    throw EStringListError(message);
}

void TElWideStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= FCount) ListError(kIndexError, Index);
}

std::u16string_view TElWideStringList::View(int Index) const {
    CheckIndex(Index);
    return FList[Index].FString.View();
}

std::u16string TElWideStringList::Get(int Index) const { return std::u16string(View(Index)); }

int TElWideStringList::GetCapacity() const { return FCapacity; }

int TElWideStringList::GetCount() const { return FCount; }

TObject* TElWideStringList::GetObject(int Index) {
    CheckIndex(Index);
    return FList[Index].FObject;
}

std::u16string TElWideStringList::GetTextStr() const {
    std::size_t size = 0;
    for (int i = 0; i < FCount; ++i) size += FList[i].FString.View().size() + 2;
    std::u16string result;
    result.reserve(size);
    for (int i = 0; i < FCount; ++i) {
        result += FList[i].FString.View();
        result += u"\r\n";
    }
    return result;
}

void TElWideStringList::Put(int Index, const std::u16string& S) {
    if (FSorted) ListError(kSortedError, 0);
    CheckIndex(Index);
    Changing();
    FList[Index].FString.Assign(S);
    Changed();
}

void TElWideStringList::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index);
    Changing();
    TObject* old = FList[Index].FObject;
    FList[Index].FObject = AObject;
    if (old && old != AObject) ReleaseObject(old);
    Changed();
}

void TElWideStringList::SetCapacity(int NewCapacity) {
    // Fewer slots than items would drop items: refuse instead.
    if (NewCapacity < FCount) ListError("List capacity out of bounds (%d)", NewCapacity);
    if (NewCapacity == FCapacity) return;
    if (NewCapacity == 0) {
        std::free(FList);
        FList = nullptr;
    } else {
        void* p = std::realloc(FList, static_cast<std::size_t>(NewCapacity) * sizeof(TWideStringItem));
        if (!p) throw std::bad_alloc();
        FList = static_cast<TWideStringItem*>(p);
    }
    FCapacity = NewCapacity;
}

void TElWideStringList::SetUpdateState(bool Updating) {
    if (Updating)
        Changing();
    else
        Changed();
}

int TElWideStringList::Add(const std::u16string& S) {
    int index = FCount;
    if (FSorted) {
        if (Find(S, index)) {
            if (FDuplicates == dupIgnore) return index;
            if (FDuplicates == dupError) ListError(kDuplicateError, 0);
        }
    }
    InsertItem(index, S);
    return index;
}

void TElWideStringList::ReleaseObject(TObject* Obj) { delete Obj; }

void TElWideStringList::DetachObject(int Index) {
    CheckIndex(Index);
    FList[Index].FObject = nullptr;
}

void TElWideStringList::ReleaseItems(int From, int To) {
    for (int i = To - 1; i >= From; --i) {
        TObject* object = FList[i].FObject;
        FList[i].FObject = nullptr;
        ReleaseObject(object);
    }
    for (int i = From; i < To; ++i) FList[i].FString.Release();
}

void TElWideStringList::Clear() {
    if (FCount == 0) return;
    Changing();
    ReleaseItems(0, FCount);
    FCount = 0;
    SetCapacity(0);
    Changed();
}

void TElWideStringList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    TObject* object = FList[Index].FObject;
    FList[Index].FString.Release();
    std::memmove(FList + Index, FList + Index + 1,
                 static_cast<std::size_t>(FCount - Index - 1) * sizeof(TWideStringItem));
    --FCount;
    ReleaseObject(object);
    Changed();
}

void TElWideStringList::ExchangeItems(int Index1, int Index2) noexcept {
    std::swap(FList[Index1], FList[Index2]);
}

void TElWideStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    ExchangeItems(Index1, Index2);
    Changed();
}

int TElWideStringList::IndexOf(const std::u16string& S) {
    if (!FSorted) return TElWideStrings::IndexOf(S);
    int index = -1;
    return Find(S, index) ? index : -1;
}

void TElWideStringList::Insert(int Index, const std::u16string& S) {
    if (FSorted) ListError(kSortedError, 0);
    if (Index < 0 || Index > FCount) ListError(kIndexError, Index);
    InsertItem(Index, S);
}

void TElWideStringList::Grow() {
    // Linear growth: callers that add many items set Capacity beforehand.
    SetCapacity(FCapacity + (FCapacity < 2048 ? 16 : 64));
}

void TElWideStringList::PlaceItem(int Index, std::u16string_view S, TObject* Obj) {
    zelvo::WideText text;
    text.Assign(S);
    try {
        if (FCount == FCapacity) Grow();
    } catch (...) {
        text.Release();
        throw;
    }
    std::memmove(FList + Index + 1, FList + Index, static_cast<std::size_t>(FCount - Index) * sizeof(TWideStringItem));
    FList[Index] = TWideStringItem{text, Obj};
    ++FCount;
}

void TElWideStringList::InsertItem(int Index, const std::u16string& S) {
    Changing();
    PlaceItem(Index, S, nullptr);
    Changed();
}

void TElWideStringList::SetSorted(bool Value) {
    if (FSorted == Value) return;
    if (Value) Sort();
    FSorted = Value;
}

void TElWideStringList::Changed() {
    if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TElWideStringList::Changing() {
    if (FUpdateCount == 0 && OnChanging) OnChanging(this);
}

void TElWideStringList::CustomSort(const TElWideStringListSortCompare& Compare) {
    if (FSorted || FCount < 2) return;
    Changing();
    QuickSort(0, FCount - 1, Compare);
    Changed();
}

void TElWideStringList::QuickSort(int L, int R, const TElWideStringListSortCompare& Compare) {
    int I = 0;
    do {
        I = L;
        int J = R;
        int P = (L + R) >> 1;
        do {
            while (Compare(this, I, P) < 0) ++I;
            while (Compare(this, J, P) > 0) --J;
            if (I <= J) {
                ExchangeItems(I, J);
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J) QuickSort(L, J, Compare);
        L = I;
    } while (I < R);
}

bool TElWideStringList::Find(const std::u16string& S, int& Index) {
    bool result = false;
    int L = 0;
    int H = FCount - 1;
    while (L <= H) {
        const int I = (L + H) >> 1;
        const int C = zelvo::CompareTextLocale(FList[I].FString.View(), S);
        if (C < 0) {
            L = I + 1;
        } else {
            H = I - 1;
            if (C == 0) {
                result = true;
                if (FDuplicates != dupAccept) L = I;
            }
        }
    }
    Index = L;
    return result;
}

void TElWideStringList::Sort() {
    CustomSort([](TElWideStringList* list, int a, int b) {
        return zelvo::CompareTextLocale(list->FList[a].FString.View(), list->FList[b].FString.View());
    });
}
