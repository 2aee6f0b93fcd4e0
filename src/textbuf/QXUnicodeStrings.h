#pragma once
// An ordered list of UTF-16 strings, each with an optional object that the list owns.
// TElWideStrings defines the list protocol over a few virtual primitives; TElWideStringList
// stores the items in one growable array and adds sorting and change events. The text
// buffer derives from TElWideStringList, so the virtual functions below keep their order
// and calling pattern: a descendant overrides InsertItem to take part in every insertion.
#include "textbuf/BaseObject.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

using TNotifyEvent = std::function<void(TObject* Sender)>;

// The list error: bad index, operation on a sorted list, forbidden duplicate.
class EStringListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TDuplicates : std::uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

namespace zelvo {

// The text of one item: a single heap block [length, capacity, chars], or nothing for an
// empty text. It is a plain handle (eight bytes, trivially copyable) so that the list can
// shift items with block moves; the owner releases it explicitly with Release().
class WideText {
public:
    std::u16string_view View() const noexcept {
        return block_ ? std::u16string_view(Chars(), static_cast<std::size_t>(block_->length))
                      : std::u16string_view();
    }
    int Length() const noexcept { return block_ ? block_->length : 0; }
    bool Empty() const noexcept { return Length() == 0; }
    // Replaces the text; the block is sized exactly (rows are mostly written once).
    void Assign(std::u16string_view s);
    // Inserts at pos (0-based, clamped to the length).
    void Insert(std::size_t pos, std::u16string_view s);
    // Removes up to n chars from pos (0-based); nothing when pos is past the end.
    void Erase(std::size_t pos, std::size_t n);
    // Writes s over the chars from pos, growing the text when s runs past its end.
    void Overwrite(std::size_t pos, std::u16string_view s);
    void Release() noexcept;

private:
    struct Block {
        std::int32_t length;
        std::int32_t capacity;
    };
    char16_t* Chars() const noexcept { return reinterpret_cast<char16_t*>(block_ + 1); }
    void Reserve(std::size_t n, bool exact);

    Block* block_ = nullptr;
};

} // namespace zelvo

// One array element: the string, then the owned object (may be null).
struct TWideStringItem {
    zelvo::WideText FString;
    TObject* FObject;
};

class TElWideStrings : public TObject {
public:
    TElWideStrings() = default;
    TElWideStrings(const TElWideStrings&) = delete;
    TElWideStrings& operator=(const TElWideStrings&) = delete;
    ~TElWideStrings() override = default;

    // Virtual operations in their fixed order.
    virtual void AssignTo(TObject* Dest);
    virtual void Assign(TObject* Source);
    virtual std::u16string Get(int Index) const = 0;
    virtual int GetCapacity() const;
    virtual int GetCount() const = 0;
    virtual TObject* GetObject(int Index);
    virtual std::u16string GetTextStr() const;
    virtual void Put(int Index, const std::u16string& S);
    virtual void PutObject(int Index, TObject* AObject);
    virtual void SetCapacity(int NewCapacity);
    virtual void SetTextStr(std::u16string_view Value);
    virtual void SetUpdateState(bool Updating);
    virtual int Add(const std::u16string& S);
    virtual int AddObject(const std::u16string& S, TObject* AObject);
    virtual void AddStrings(TElWideStrings* Strings);
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Exchange(int Index1, int Index2);
    virtual std::u16string GetText();
    virtual int IndexOf(const std::u16string& S);
    virtual int IndexOfName(std::u16string_view Name);
    virtual void Insert(int Index, const std::u16string& S) = 0;
    virtual void LoadFromFile(const std::string& FileName);
    virtual void LoadFromStream(std::istream& Stream);
    virtual void Move(int CurIndex, int NewIndex);
    virtual void SaveToFile(const std::string& FileName);
    virtual void SaveToStream(std::ostream& Stream);
    virtual void SetText(const char16_t* Text);

    void BeginUpdate();
    void EndUpdate();
    int IndexOfObject(const TObject* AObject);
    void InsertObject(int Index, const std::u16string& S, TObject* AObject);

    // The properties.
    int Count() const { return GetCount(); }
    int Capacity() const { return GetCapacity(); }
    std::u16string Strings(int Index) const { return Get(Index); }
    TObject* Objects(int Index) { return GetObject(Index); }
    std::u16string Text() const { return GetTextStr(); }
    bool SaveUnicode() const { return FSaveUnicode; }
    void SetSaveUnicode(bool Value) { FSaveUnicode = Value; }
    bool Saved() const { return FSaved; }

protected:
    // Empties an item's object slot without freeing the object (Move carries it along).
    virtual void DetachObject(int Index);

    int FUpdateCount = 0;
    bool FSaveUnicode = false;
    bool FSaved = false;
};

class TElWideStringList;
using TElWideStringListSortCompare = std::function<int(TElWideStringList* List, int Index1, int Index2)>;

class TElWideStringList : public TElWideStrings {
public:
    TElWideStringList() = default;
    ~TElWideStringList() override;

    std::u16string Get(int Index) const override;
    int GetCapacity() const override;
    int GetCount() const override;
    TObject* GetObject(int Index) override;
    void Put(int Index, const std::u16string& S) override;
    void PutObject(int Index, TObject* AObject) override;
    void SetCapacity(int NewCapacity) override;
    void SetUpdateState(bool Updating) override;
    int Add(const std::u16string& S) override;
    void Clear() override;
    void Delete(int Index) override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(const std::u16string& S) override;
    void Insert(int Index, const std::u16string& S) override;

    virtual void SetSorted(bool Value);
    virtual void Changed();
    virtual void Changing();
    virtual void InsertItem(int Index, const std::u16string& S);
    virtual void CustomSort(const TElWideStringListSortCompare& Compare);
    virtual bool Find(const std::u16string& S, int& Index);
    virtual void Sort();

    bool Sorted() const { return FSorted; }
    // Read access to an item's text without a copy; valid until the item changes.
    std::u16string_view View(int Index) const;

    bool FCaseSensitive = false; // kept only: no comparison depends on it
    TDuplicates FDuplicates = dupIgnore;
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    static constexpr const char* kIndexError = "List index out of bounds (%d)";
    static constexpr const char* kSortedError = "Operation not allowed on sorted list";
    static constexpr const char* kDuplicateError = "String list does not allow duplicates";
    // Raises the list error with the message Format formatted with Data.
    [[noreturn]] static void ListError(const char* Format, int Data);
    // Raises "List index out of bounds (%d)" unless 0 <= Index < Count.
    void CheckIndex(int Index) const;
    // Makes room for one more item with the list's growth rule.
    void Grow();
    // Puts a new item (text S, object Obj) at Index, growing when full; no events, no checks.
    void PlaceItem(int Index, std::u16string_view S, TObject* Obj);
    // Frees an item's object. A descendant that hands out shared objects overrides it;
    // the list's own destructor frees directly, so such a descendant empties the list first.
    virtual void ReleaseObject(TObject* Obj);
    void DetachObject(int Index) override;
    // Swaps two items without events or checks.
    void ExchangeItems(int Index1, int Index2) noexcept;
    // Frees the texts and objects of items [From, To) from the last to the first.
    void ReleaseItems(int From, int To);

    bool FSorted = false;
    int FCapacity = 0;
    int FCount = 0;
    TWideStringItem* FList = nullptr;

private:
    void QuickSort(int L, int R, const TElWideStringListSortCompare& Compare);
};

namespace zelvo {
// The locale-aware, case-insensitive comparison of whole strings that Find and Sort use.
int CompareTextLocale(std::u16string_view a, std::u16string_view b);
} // namespace zelvo
