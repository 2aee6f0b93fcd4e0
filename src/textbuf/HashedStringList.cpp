/*
 * Finds strings through chained buckets: a key's hash modulo the bucket count picks a chain, which
 * is then compared entry by entry. The list keeps two such tables, one over whole items and one
 * over names, both giving the item's index. A change only marks them stale, and a lookup refills
 * the one it needs first, so even a lookup may write to the list.
 */
#include "textbuf/HashedStringList.h"

#include <atomic>

namespace {

inline uint32_t Mix(uint32_t hash, char16_t c)
{
    // The rotation makes order count and keeps the top bits: "ab" gives 0x61, then 0x184 ^ 0x62 =
    // 0x1E6, while "ba" gives 0x1E9.
    return ((hash << 2) | (hash >> 30)) ^ c;
}

inline char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

} // namespace

// At least one bucket, because adding and looking up both divide by the bucket count.
TStringHash::TStringHash(int Size) : Buckets(Size > 0 ? Size : 1) {}

TStringHash::~TStringHash()
{
    Clear();
}

uint32_t TStringHash::HashOf(std::u16string_view Key) const
{
    uint32_t hash = 0;
    for (char16_t c : Key)
        hash = Mix(hash, c);
    return hash;
}

// Must equal HashOf of the same text lower-cased in ASCII; otherwise a probe without bCase
// searches a bucket its key was not put in.
uint32_t TStringHash::HashOfFolded(const char16_t* p, int len) const
{
    uint32_t hash = 0;
    for (int i = 0; i < len; ++i)
        hash = Mix(hash, AsciiLower(p[i]));
    return hash;
}

void TStringHash::Add(std::u16string_view Key, int32_t Value)
{
    auto& head = Buckets[HashOf(Key) % Buckets.size()];
    auto item = std::make_unique<THashItem>();
    item->Key = Key;
    item->Value = Value;
    item->Next = std::move(head);
    head = std::move(item);
}

int32_t TStringHash::ValueOf(std::u16string_view Key) const
{
    for (auto* item = Buckets[HashOf(Key) % Buckets.size()].get(); item; item = item->Next.get())
        if (item->Key == Key)
            return item->Value;
    return -1;
}

int32_t TStringHash::PValueOf(const char16_t* PKey, int len, bool bCase) const
{
    // A negative length would become a huge size_t. A null pointer with length 0 passes and looks
    // up the empty key.
    if (len < 0 || (!PKey && len > 0))
        return -1;
    std::u16string_view probe(PKey, static_cast<size_t>(len));
    uint32_t hash = bCase ? HashOf(probe) : HashOfFolded(PKey, len);
    for (auto* item = Buckets[hash % Buckets.size()].get(); item; item = item->Next.get()) {
        if (item->Key.size() != probe.size())
            continue;
        if (bCase) {
            if (item->Key == probe)
                return item->Value;
            continue;
        }
        // ASCII folding only, as in the hash: full case mapping here would make 'Ä' find
        // 'ä' or not depending on whether the two happen to share a bucket.
        bool same = true;
        for (size_t i = 0; same && i < probe.size(); ++i)
            same = AsciiLower(probe[i]) == AsciiLower(item->Key[i]);
        if (same)
            return item->Value;
    }
    return -1;
}

void TStringHash::Clear()
{
    // Unlink bucket chains iteratively: a long chain must not recurse through unique_ptr.
    for (auto& head : Buckets)
        while (head)
            head = std::move(head->Next);
}

namespace {

std::u16string AsciiLowered(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        c = AsciiLower(c);
    return out;
}

} // namespace

THashedStringList::~THashedStringList() = default;

void THashedStringList::Changed()
{
    // One counter for every list, so that no two states share a stamp; any thread may change
    // a list of its own.
    static std::atomic<std::uint64_t> lastStamp{0};
    // fetch_add returns the old count, so the first stamp is 1. Relaxed order is enough, as only
    // uniqueness matters.
    FChangeStamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    TElWideStringList::Changed();
    FValueHashValid = false;
    FNameHashValid = false;
}

void THashedStringList::Rebuild(std::unique_ptr<TStringHash>& hash, bool names)
{
    if (hash)
        hash->Clear();
    else
        hash = std::make_unique<TStringHash>(256);
    // Ascending order matters, as Add puts later entries in front: for "a=1", "b", "a=2" the names
    // table skips "b" and answers 2 for "a".
    for (int i = 0; i < Count(); ++i) {
        auto key = View(i);
        if (names) {
            auto sep = key.find(NameValueSeparator);
            if (sep == std::u16string_view::npos)
                continue;
            key = key.substr(0, sep);
        }
        hash->Add(FCaseSensitive ? std::u16string(key) : AsciiLowered(key), i);
    }
}

void THashedStringList::UpdateValueHash()
{
    // The flag is set only after the refill, so one cut short by an exception starts afresh at the
    // next lookup.
    if (!FValueHashValid)
        Rebuild(FValueHash, false);
    FValueHashValid = true;
}

void THashedStringList::UpdateNameHash()
{
    if (!FNameHashValid)
        Rebuild(FNameHash, true);
    FNameHashValid = true;
}

int THashedStringList::IndexOf(const std::u16string& S)
{
    UpdateValueHash();
    // ValueOf compares exactly, so the probe has to be folded just as Rebuild folded the keys.
    return FValueHash->ValueOf(FCaseSensitive ? S : AsciiLowered(S));
}

int THashedStringList::IndexOfName(std::u16string_view Name)
{
    UpdateNameHash();
    return FNameHash->ValueOf(FCaseSensitive ? std::u16string(Name) : AsciiLowered(Name));
}

int THashedStringList::PIndexOf(const char16_t* P, int len)
{
    UpdateValueHash();
    return FValueHash->PValueOf(P, len, FCaseSensitive);
}
