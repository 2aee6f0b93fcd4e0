#pragma once
// A bucket hash from strings to integers (for the hashed lists: the item index).
// Lookups by pointer and length let the tokenizer probe a word straight in the row
// buffer without building a string.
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
