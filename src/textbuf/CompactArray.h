#pragma once
// A dynamic array of trivially copyable elements in eight bytes: one pointer to a heap
// block [size, capacity, elements], or nothing while empty. Row attributes hold several
// arrays and strings that are empty on almost every row; at 24 or 32 bytes each as
// standard containers they would cost more than the rest of the attribute.
// Copies are deep. CompactArray<char16_t> doubles as a UTF-16 string.
#include <algorithm>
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
    CompactArray(CompactArray&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    CompactArray& operator=(const CompactArray& other)
    {
        if (this != &other)
            Assign(other.data(), other.size());
        return *this;
    }
    CompactArray& operator=(CompactArray&& other) noexcept
    {
        if (this != &other) {
            std::free(block_);
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    CompactArray& operator=(std::initializer_list<T> items)
    {
        Assign(items.begin(), items.size());
        return *this;
    }
    ~CompactArray() { std::free(block_); }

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

    std::size_t size() const noexcept { return block_ ? block_->size : 0; }
    bool empty() const noexcept { return size() == 0; }
    std::size_t capacity() const noexcept { return block_ ? block_->capacity : 0; }
    T* data() noexcept { return block_ ? Items() : nullptr; }
    const T* data() const noexcept { return block_ ? Items() : nullptr; }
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
        std::free(block_);
        block_ = nullptr;
    }
    void reserve(std::size_t n) { Reserve(n, true); }
    void push_back(const T& value)
    {
        const T copy = value; // value may live in this array's block
        Reserve(size() + 1, false);
        Items()[block_->size++] = copy;
    }
    void pop_back() noexcept
    {
        if (--block_->size == 0)
            clear();
    }
    void resize(std::size_t n, const T& value = T())
    {
        if (n == 0)
            return clear();
        const std::size_t old = size();
        Reserve(n, true);
        std::fill(Items() + std::min(old, n), Items() + n, value);
        block_->size = static_cast<std::uint32_t>(n);
    }
    T* insert(const T* pos, const T& value)
    {
        const std::size_t at = static_cast<std::size_t>(pos - data());
        const T copy = value;
        Reserve(size() + 1, false);
        T* items = Items();
        std::memmove(items + at + 1, items + at, (block_->size - at) * sizeof(T));
        items[at] = copy;
        ++block_->size;
        return items + at;
    }
    T* erase(const T* first, const T* last)
    {
        const std::size_t from = static_cast<std::size_t>(first - data());
        const std::size_t n = static_cast<std::size_t>(last - first);
        if (n == 0)
            return data() + from;
        T* items = Items();
        std::memmove(items + from, items + from + n, (block_->size - from - n) * sizeof(T));
        block_->size -= static_cast<std::uint32_t>(n);
        if (block_->size == 0) {
            clear();
            return nullptr;
        }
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

    T* Items() const noexcept { return reinterpret_cast<T*>(block_ + 1); }

    void Reserve(std::size_t n, bool exact)
    {
        const std::size_t cap = capacity();
        if (n <= cap)
            return;
        if (n > UINT32_MAX / sizeof(T))
            throw std::length_error("array too long");
        const std::size_t newCap = exact ? n : std::max<std::size_t>(n, cap + cap / 2 + 2);
        void* p = std::realloc(block_, sizeof(Block) + newCap * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        if (!block_)
            static_cast<Block*>(p)->size = 0;
        block_ = static_cast<Block*>(p);
        block_->capacity = static_cast<std::uint32_t>(newCap);
    }

    void Assign(const T* items, std::size_t n)
    {
        if (n == 0)
            return clear();
        if (block_ && items >= Items() && items < Items() + capacity()) { // from itself
            std::memmove(Items(), items, n * sizeof(T));
            block_->size = static_cast<std::uint32_t>(n);
            return;
        }
        Reserve(n, true);
        std::memcpy(Items(), items, n * sizeof(T));
        block_->size = static_cast<std::uint32_t>(n);
    }

    Block* block_ = nullptr;
};

} // namespace zelvo
