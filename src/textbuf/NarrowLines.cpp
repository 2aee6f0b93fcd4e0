/*
 * Collects text one byte a char in room taken from the text blocks and hands it back as views or
 * widened strings. Writing goes on at at_ until the piece is full; Grow then files the whole lines
 * in done_ and carries the unfinished line to a new piece. The text is therefore done_ followed by
 * the bytes from begin_ to at_, which is what Pieces lists for Cut and Widen. The views point into
 * the blocks and own nothing.
 */
#include "textbuf/NarrowLines.h"

#include "textbuf/NarrowChars.h"
#include "textbuf/QXUnicodeStrings.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zelvo {

namespace {

// The end of each piece that no whole line filled stays unwritten, and so takes no memory,
// only room in the blocks.
constexpr std::size_t kSmallestPiece = std::size_t{4} << 10;
constexpr std::size_t kLargestPiece = std::size_t{4} << 20;

void AppendWidened(std::u16string& Text, std::string_view Bytes)
{
    // Read as unsigned, so that byte 0xE9 widens to U+00E9 and not, through a negative char, to
    // U+FFE9.
    const auto* b = reinterpret_cast<const unsigned char*>(Bytes.data());
    Text.append(b, b + Bytes.size());
}

} // namespace

NarrowLines::NarrowLines(TextBlocks& Blocks, std::size_t Expected)
    : blocks_(Blocks), piece_(std::clamp(Expected, kSmallestPiece, kLargestPiece))
{
}

void NarrowLines::append(std::u16string_view s)
{
    if (s.empty())
        return;
    if (static_cast<std::size_t>(end_ - at_) < s.size())
        Grow(s.size());
    PackNarrow(s, at_);
    at_ += s.size();
}

void NarrowLines::append(std::size_t n, char16_t c)
{
    if (n == 0)
        return;
    if (static_cast<std::size_t>(end_ - at_) < n)
        Grow(n);
    std::memset(at_, static_cast<unsigned char>(c), n);
    at_ += n;
}

void NarrowLines::Grow(std::size_t n)
{
    const auto line = static_cast<std::size_t>(at_ - lineStart_);
    if (lineStart_ != begin_)
        done_.emplace_back(begin_, static_cast<std::size_t>(lineStart_ - begin_));
    // Twice the line so far, so that a very long line is not copied at every few chars. With
    // piece_ at 8,192, a line of 4,096 and 1,000 more to come, 10,192 bytes are taken, and piece_
    // becomes 16,384.
    const std::size_t size = std::max(piece_, 2 * (line + n));
    piece_ = std::min(2 * piece_, kLargestPiece);
    // The first byte is the room the first line's length takes.
    char* begin = blocks_.TakeNarrow(size + 1) + 1;
    if (line > 0)
        std::memcpy(begin, lineStart_, line);
    // Counts only the whole lines left behind, since the moved line is counted again from the new
    // begin_. It must run before begin_ changes.
    before_ += static_cast<std::size_t>(lineStart_ - begin_);
    begin_ = lineStart_ = begin;
    at_ = begin + line;
    end_ = begin + size;
}

std::vector<std::string_view> NarrowLines::Pieces() const
{
    std::vector<std::string_view> pieces = done_;
    if (at_ != begin_)
        pieces.emplace_back(begin_, static_cast<std::size_t>(at_ - begin_));
    return pieces;
}

NarrowLines::Parts NarrowLines::Cut() const
{
    std::vector<std::string_view> pieces = Pieces();
    // Each piece but the last ends with a line's break.
    if (pieces.empty() || (pieces.size() == 1 && pieces[0].find_first_of("\r\n") == std::string_view::npos))
        throw std::logic_error("a text without a line break cut at its breaks");
    Parts parts;
    const std::string_view head = pieces.front();
    const std::size_t firstEnd = head.find_first_of("\r\n");
    AppendWidened(parts.first, head.substr(0, firstEnd));
    const bool crLf = head[firstEnd] == '\r' && firstEnd + 1 < head.size() && head[firstEnd + 1] == '\n';
    pieces.front() = head.substr(firstEnd + (crLf ? 2 : 1));
    std::string_view& tail = pieces.back();
    // Without a break in the tail, npos + 1 wraps to 0 and the whole tail is the last line.
    // "ab\ncd" in one piece gives first "ab", last "cd" and no middle.
    const std::size_t lastStart = tail.find_last_of("\r\n") + 1;
    AppendWidened(parts.last, tail.substr(lastStart));
    tail = tail.substr(0, lastStart);
    for (const std::string_view piece : pieces)
        if (!piece.empty())
            parts.middle.push_back(piece);
    return parts;
}

std::u16string NarrowLines::Widen() const
{
    std::u16string text;
    text.reserve(size());
    for (const std::string_view piece : Pieces())
        AppendWidened(text, piece);
    return text;
}

} // namespace zelvo
