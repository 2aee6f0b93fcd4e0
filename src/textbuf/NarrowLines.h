#pragma once
// A text of chars below U+0100 written one byte a char straight into a document's narrow
// blocks, as a command makes it (a pretty-printed JSON of millions of lines): the rows it goes
// into name their lines where they were written. No text of two bytes a char is made first,
// nor a pass that packs one, nor a second copy. A line is never cut between two pieces of
// room, and the byte before each piece is no line's, so that every line has a byte before it
// where its length can go.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

class TextBlocks;

class NarrowLines {
public:
    // Expected: about how many chars will be written. Room is taken a piece at a time, the
    // first as large as that (a small text takes no megabytes of the blocks' space), each
    // after twice the one before, up to a few megabytes.
    NarrowLines(TextBlocks& Blocks, std::size_t Expected);
    NarrowLines(const NarrowLines&) = delete;
    NarrowLines& operator=(const NarrowLines&) = delete;

    // Written as a string is, each char below U+0100; lines end in LF.
    NarrowLines& operator+=(char16_t c)
    {
        if (at_ == end_)
            Grow(1);
        *at_++ = static_cast<char>(c);
        if (c == u'\n')
            lineStart_ = at_;
        return *this;
    }
    NarrowLines& operator+=(const char16_t* s)
    {
        for (; *s; ++s)
            *this += *s;
        return *this;
    }
    // S holds no line break: a line that seems to go on past one is only moved whole.
    void append(std::u16string_view s);
    void append(std::size_t n, char16_t c);
    void reserve(std::size_t) noexcept {} // room is taken a piece at a time
    std::size_t size() const noexcept { return before_ + static_cast<std::size_t>(at_ - begin_); }

    // The text cut at its first and last line break: the first line, the last, and the lines
    // between as pieces, each line with its break and a byte before it that no line holds.
    // The text must hold a break.
    struct Parts {
        std::u16string first, last;
        std::vector<std::string_view> middle;
    };
    Parts Cut() const;
    // The text two bytes a char.
    std::u16string Widen() const;

private:
    // Room for n more chars, the line being written moved to its start.
    void Grow(std::size_t n);
    std::vector<std::string_view> Pieces() const;

    TextBlocks& blocks_;
    std::vector<std::string_view> done_; // pieces of whole lines before the current one
    char* begin_ = nullptr;
    char* at_ = nullptr;
    char* end_ = nullptr;
    char* lineStart_ = nullptr;
    std::size_t before_ = 0; // chars written before begin_
    std::size_t piece_;      // the size of the next piece
};

} // namespace zelvo
