#pragma once
// A string list with a hash index built on first lookup, and the bucket hash behind it.
// Lookups by pointer and length let the tokenizer probe a word straight in the row
// buffer without building a string.
#include "textbuf/QXUnicodeStrings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TStringHash {
public:
    explicit TStringHash(int Size = 256);
    virtual ~TStringHash();
    TStringHash(const TStringHash&) = delete;
    TStringHash& operator=(const TStringHash&) = delete;

    // Puts the entry at the head of its bucket; keys are not checked for duplicates,
    // so of equal keys the one added last answers.
    void Add(std::u16string_view Key, int32_t Value);
    // The value of the first entry whose key equals Key exactly; -1 when none.
    int32_t ValueOf(std::u16string_view Key) const;
    // As ValueOf for the len chars at PKey. Without bCase the keys are expected lower-cased
    // in ASCII and chars match when equal after ASCII lower-casing.
    int32_t PValueOf(const char16_t* PKey, int len, bool bCase) const;
    void Clear();

protected:
    virtual uint32_t HashOf(std::u16string_view Key) const;

private:
    struct THashItem {
        std::unique_ptr<THashItem> Next;
        std::u16string Key;
        int32_t Value;
    };
    uint32_t HashOfFolded(const char16_t* p, int len) const;

    std::vector<std::unique_ptr<THashItem>> Buckets;
};

// Every change of the list drops both hashes; the next lookup rebuilds the one it needs.
// Without FCaseSensitive the keys are stored lower-cased in ASCII, so lookups find only
// items that differ in ASCII letters ('A' finds 'a', 'Ä' does not find 'ä').
class THashedStringList : public TElWideStringList {
public:
    THashedStringList() = default;
    ~THashedStringList() override;

    // Of equal items the one with the highest index answers; -1 when none.
    int IndexOf(const std::u16string& S) override;
    // Over the name parts (before the first NameValueSeparator) of the items.
    int IndexOfName(std::u16string_view Name) override;
    int PIndexOf(const char16_t* P, int len);
    void Changed() override;
    // A number that every change of the list replaces by one that no list has had before:
    // what a reader worked out from the items holds while the number stays. 0 before the
    // first change.
    std::uint64_t ChangeStamp() const { return FChangeStamp; }

    char16_t NameValueSeparator = u'=';

private:
    void UpdateValueHash();
    void UpdateNameHash();
    void Rebuild(std::unique_ptr<TStringHash>& hash, bool names);

    std::unique_ptr<TStringHash> FValueHash;
    std::unique_ptr<TStringHash> FNameHash;
    bool FValueHashValid = false;
    bool FNameHashValid = false;
    std::uint64_t FChangeStamp = 0;
};
