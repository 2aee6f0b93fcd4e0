#pragma once
// A dynamic array of trivially copyable elements in eight bytes: one pointer to a heap
// block [size, capacity, elements], nothing while empty, or, while the elements fit beside
// a byte that tells so and their count, the elements themselves (one 32-bit number, three
// UTF-16 units). Row attributes hold several arrays and strings that are empty on almost
// every row; at 24 or 32 bytes each as standard containers they would cost more than the
// rest of the attribute, and the one fold id the end row of a fold lists would cost a heap
// block of 32 bytes. Copies are deep. CompactArray<char16_t> doubles as a UTF-16 string.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace zelvo {

template <class T> class CompactArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memcpy");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    CompactArray() noexcept = default;
    CompactArray(std::initializer_list<T> items) { Assign(items.begin(), items.size()); }
    CompactArray(const CompactArray& other) { Assign(other.data(), other.size()); }
    CompactArray(CompactArray&& other) noexcept { Take(other); }
    CompactArray& operator=(const CompactArray& other)
    {
        if (this != &other)
            Assign(other.data(), other.size());
        return *this;
    }
    CompactArray& operator=(CompactArray&& other) noexcept
    {
        if (this != &other) {
            clear();
            Take(other);
        }
        return *this;
    }
    CompactArray& operator=(std::initializer_list<T> items)
    {
        Assign(items.begin(), items.size());
        return *this;
    }
    ~CompactArray() { std::free(HeapBlock()); }

    // As a string (CompactArray<char16_t>).
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, char16_t>>>
    CompactArray(std::u16string_view s)
    {
        Assign(s.data(), s.size());
    }
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, char16_t>>>
    CompactArray(const char16_t* s) : CompactArray(std::u16string_view(s))
    {
    }
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, char16_t>>>
    CompactArray& operator=(std::u16string_view s)
    {
        Assign(s.data(), s.size());
        return *this;
    }
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, char16_t>>>
    CompactArray& operator=(const char16_t* s)
    {
        return *this = std::u16string_view(s);
    }
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, char16_t>>>
    operator std::u16string_view() const noexcept
    {
        return std::u16string_view(data(), size());
    }
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, char16_t>>> std::u16string str() const
    {
        return std::u16string(data(), size());
    }

    std::size_t size() const noexcept
    {
        if (IsInline())
            return static_cast<std::size_t>(word_[0] >> 1);
        const Block* b = HeapBlock();
        return b ? b->size : 0;
    }
    bool empty() const noexcept { return size() == 0; }
    std::size_t capacity() const noexcept
    {
        if (IsInline())
            return kInline;
        const Block* b = HeapBlock();
        return b ? b->capacity : 0;
    }
    T* data() noexcept { return Items(); }
    const T* data() const noexcept { return Items(); }
    T* begin() noexcept { return data(); }
    T* end() noexcept { return data() + size(); }
    const T* begin() const noexcept { return data(); }
    const T* end() const noexcept { return data() + size(); }
    T& operator[](std::size_t i) noexcept { return Items()[i]; }
    const T& operator[](std::size_t i) const noexcept { return Items()[i]; }
    T& front() noexcept { return Items()[0]; }
    T& back() noexcept { return Items()[size() - 1]; }
    const T& front() const noexcept { return Items()[0]; }
    const T& back() const noexcept { return Items()[size() - 1]; }

    // Releases the block: an empty array holds no memory.
    void clear() noexcept
    {
        std::free(HeapBlock());
        std::memset(word_, 0, sizeof word_);
    }
    void reserve(std::size_t n) { Reserve(n, true); }
    void push_back(const T& value)
    {
        const T copy = value; // value may live in this array
        const std::size_t n = size();
        Reserve(n + 1, false);
        Items()[n] = copy;
        SetSize(n + 1);
    }
    void pop_back() noexcept
    {
        const std::size_t n = size() - 1;
        if (n == 0)
            clear();
        else
            SetSize(n);
    }
    void resize(std::size_t n, const T& value = T())
    {
        if (n == 0)
            return clear();
        const T copy = value;
        const std::size_t old = size();
        Reserve(n, true);
        std::fill(Items() + std::min(old, n), Items() + n, copy);
        SetSize(n);
    }
    T* insert(const T* pos, const T& value)
    {
        const std::size_t at = static_cast<std::size_t>(pos - data());
        const T copy = value;
        const std::size_t n = size();
        Reserve(n + 1, false);
        T* items = Items();
        std::copy_backward(items + at, items + n, items + n + 1);
        items[at] = copy;
        SetSize(n + 1);
        return items + at;
    }
    T* erase(const T* first, const T* last)
    {
        const std::size_t from = static_cast<std::size_t>(first - data());
        const std::size_t n = static_cast<std::size_t>(last - first);
        if (n == 0)
            return data() + from;
        T* items = Items();
        const std::size_t count = size();
        std::copy(items + from + n, items + count, items + from);
        if (count == n) {
            clear();
            return nullptr;
        }
        SetSize(count - n);
        return Items() + from;
    }
    T* erase(const T* pos) { return erase(pos, pos + 1); }

    friend bool operator==(const CompactArray& a, const CompactArray& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    struct Block {
        std::uint32_t size;
        std::uint32_t capacity;
    };
    static_assert(alignof(T) <= alignof(Block), "elements follow the header");
    // The mark is the lowest bit of a block's address, which a block's alignment leaves clear.
    static_assert(std::endian::native == std::endian::little, "the first byte holds the lowest bits");
    // Inline, the first byte holds 1 and twice the count, and the elements begin at the first
    // offset after it that suits them.
    static constexpr std::size_t kInlineAt = alignof(T) > 1 ? alignof(T) : 1;
    static constexpr std::size_t kInline = sizeof(Block*) > kInlineAt
                                               ? (sizeof(Block*) - kInlineAt) / sizeof(T)
                                               : 0;
    static_assert(kInline < 128, "the count fits beside the mark");

    bool IsInline() const noexcept { return (word_[0] & 1u) != 0; }
    Block* HeapBlock() const noexcept
    {
        if (IsInline())
            return nullptr;
        Block* b;
        std::memcpy(&b, word_, sizeof b);
        return b;
    }
    void SetBlock(Block* b) noexcept { std::memcpy(word_, &b, sizeof b); }
    T* Items() const noexcept
    {
        if (IsInline())
            return reinterpret_cast<T*>(const_cast<unsigned char*>(word_) + kInlineAt);
        Block* b = HeapBlock();
        return b ? reinterpret_cast<T*>(b + 1) : nullptr;
    }
    void SetSize(std::size_t n) noexcept
    {
        if (IsInline())
            word_[0] = static_cast<unsigned char>(n << 1 | 1u);
        else
            HeapBlock()->size = static_cast<std::uint32_t>(n);
    }
    void Take(CompactArray& other) noexcept
    {
        std::memcpy(word_, other.word_, sizeof word_);
        std::memset(other.word_, 0, sizeof other.word_);
    }

    void Reserve(std::size_t n, bool exact)
    {
        const std::size_t cap = capacity();
        if (n <= cap)
            return;
        if (n > UINT32_MAX / sizeof(T))
            throw std::length_error("array too long");
        if (n <= kInline) { // empty: the elements will stand in the handle
            word_[0] = 1u;
            return;
        }
        const std::size_t newCap = exact ? n : std::max<std::size_t>(n, cap + cap / 2 + 2);
        if (IsInline()) {
            auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + newCap * sizeof(T)));
            if (!b)
                throw std::bad_alloc();
            const std::size_t count = size();
            std::memcpy(static_cast<void*>(b + 1), Items(), count * sizeof(T));
            b->size = static_cast<std::uint32_t>(count);
            b->capacity = static_cast<std::uint32_t>(newCap);
            SetBlock(b);
            return;
        }
        Block* old = HeapBlock();
        void* p = std::realloc(old, sizeof(Block) + newCap * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        auto* b = static_cast<Block*>(p);
        if (!old)
            b->size = 0;
        b->capacity = static_cast<std::uint32_t>(newCap);
        SetBlock(b);
    }

    void Assign(const T* items, std::size_t n)
    {
        if (n == 0)
            return clear();
        T* own = Items();
        if (own && items >= own && items < own + capacity()) { // from itself
            std::memmove(own, items, n * sizeof(T));
            SetSize(n);
            return;
        }
        if (n <= kInline) {
            clear();
            word_[0] = 1u;
            std::copy(items, items + n, Items());
        } else {
            Reserve(n, true);
            Block* b;
            std::memcpy(&b, word_, sizeof b); // a block now: the elements are more than fit inline
            std::memcpy(static_cast<void*>(b + 1), items, n * sizeof(T));
        }
        SetSize(n);
    }

    // A block's address, or the mark, the count and the elements.
    alignas(Block*) unsigned char word_[sizeof(Block*)] = {};
};

} // namespace zelvo
