/*
 * Keeps lines as pointers into memory that others own, grouped into runs. Every way of adding ends
 * in AddAt, which stores a length and a skip for each line and extends the last run or opens a new
 * one. Readers find a line again by summing skips and lengths from the run's base, so these must
 * match the memory exactly. The owners are kept alongside, since the bases are plain pointers.
 */
#include "textbuf/HeldLines.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace zelvo {

std::span<const HeldPiece> AsHeldPieces(std::span<const std::u16string_view> Lines)
{
    thread_local std::vector<HeldPiece> pieces;
    pieces.clear();
    for (const std::u16string_view line : Lines)
        pieces.push_back({line, {}});
    return pieces;
}

bool HeldLines::Add(std::u16string_view Line, const std::shared_ptr<const void>& Owner)
{
    return AddAt(reinterpret_cast<const char*>(Line.data()), Line.size(), false, Owner);
}

bool HeldLines::AddNarrow(std::string_view Line, const std::shared_ptr<const void>& Owner)
{
    return AddAt(Line.data(), Line.size(), true, Owner);
}

bool HeldLines::AddAt(const char* At, std::size_t Length, bool Narrow,
                      const std::shared_ptr<const void>& Owner)
{
    // The length is stored in 16 bits.
    if (Length > std::numeric_limits<std::uint16_t>::max())
        return false;
    // An empty line leaves end_ alone, so the next skip is measured from the last line with chars.
    // In "ab\n\ncd" the line "cd" gets skip 2 and stays in the run; with CR LF breaks the gap is
    // four chars and it opens a new one.
    if (Length == 0) {
        if (runs_.empty())
            runs_.push_back({nullptr, 0, 0, false});
        lines_.push_back({0, 0});
        ++runs_.back().lines;
        return true;
    }
    const std::size_t unit = Narrow ? 1 : sizeof(char16_t);
    const bool sameOwner = !owners_.empty() && owners_.back() == Owner;
    // Only a line break may lie between two lines of a run: the span is then text as it is.
    // A run holds one kind of line, one byte a char or two.
    // A run longer than its count of chars can say goes on in a new one.
    bool follows = !runs_.empty() && end_ != nullptr && sameOwner && bool(runs_.back().narrow) == Narrow &&
                   At >= end_ && static_cast<std::size_t>(At - end_) <= 2 * unit &&
                   static_cast<std::size_t>(At - end_) % unit == 0 &&
                   static_cast<std::size_t>(At - runs_.back().base) / unit + Length <= kMaxRunChars;
    // Any char in the gap other than CR or LF ends the run; lines that touch have no gap and pass.
    for (const char* p = end_; follows && p < At; p += unit) {
        const char16_t c = Narrow ? static_cast<char16_t>(*p) : *reinterpret_cast<const char16_t*>(p);
        follows = c == u'\r' || c == u'\n';
    }
    std::uint16_t skip = 0;
    if (follows) {
        skip = static_cast<std::uint16_t>(static_cast<std::size_t>(At - end_) / unit);
    } else if (!runs_.empty() && end_ == nullptr) {
        runs_.back().base = At; // a run of empty lines so far starts here
        runs_.back().narrow = Narrow;
    } else {
        runs_.push_back({At, 0, 0, Narrow});
    }
    if (!sameOwner)
        owners_.push_back(Owner);
    lines_.push_back({static_cast<std::uint16_t>(Length), skip});
    Run& run = runs_.back();
    ++run.lines;
    end_ = At + Length * unit;
    // Counts the breaks as they lie: for "ab\r\ncd" the run has 6 chars, while chars_ grows by 4
    // in all.
    run.chars = static_cast<std::uint32_t>(static_cast<std::size_t>(end_ - run.base) / unit);
    chars_ += Length;
    return true;
}

bool HeldLines::AddCopy(std::u16string_view Line)
{
    constexpr std::size_t kBlock = 1 << 16;
    // A full block is replaced, not grown, because growing would move chars that earlier lines
    // point to; owners_ keeps the old block alive. Copies lie back to back, so "ab" and "cd" can
    // share a run whose span is "abcd".
    if (!copies_ || copies_->capacity() - copies_->size() < Line.size()) {
        copies_ = std::make_shared<std::u16string>();
        copies_->reserve(std::max(kBlock, Line.size()));
    }
    const std::size_t at = copies_->size();
    copies_->append(Line);
    return Add(std::u16string_view(*copies_).substr(at, Line.size()), copies_);
}

HeldPiece HeldLines::Reader::At(std::size_t Line) noexcept
{
    assert(Line >= line_ && Line < held_.lines_.size());
    for (; line_ < Line; ++line_) {
        const Run& run = held_.runs_[run_];
        const std::size_t unit = run.narrow ? 1 : sizeof(char16_t);
        // Steps over the line and the break before it. After a run's last line the position
        // restarts at the next run's base, as runs need not touch.
        at_ += (held_.lines_[line_].skip + held_.lines_[line_].length) * unit;
        if (++inRun_ == run.lines) {
            inRun_ = 0;
            at_ = ++run_ < held_.runs_.size() ? held_.runs_[run_].base : nullptr;
        }
    }
    const Run& run = held_.runs_[run_];
    const std::size_t length = held_.lines_[line_].length;
    if (run.narrow)
        return HeldPiece{{}, std::string_view(at_ + held_.lines_[line_].skip, length)};
    const auto* chars = reinterpret_cast<const char16_t*>(at_) + held_.lines_[line_].skip;
    return HeldPiece{std::u16string_view(chars, length), {}};
}

std::size_t HeldLines::SpanSize() const noexcept
{
    // Differs from Size() where breaks are not CR LF: "ab\ncd" held as one run gives 5 here and 6
    // there.
    std::size_t n = 0;
    for (const Run& run : runs_)
        n += run.chars;
    return n;
}

std::u16string HeldLines::Text() const
{
    std::u16string text;
    // Size() counts two chars for each break, so the unchecked writes below fill the text exactly.
    text.resize(Size());
    char16_t* out = text.data();
    bool first = true;
    ForEach([&](std::u16string_view line) {
        if (!first) {
            *out++ = u'\r';
            *out++ = u'\n';
        }
        first = false;
        out = std::copy(line.begin(), line.end(), out);
    });
    return text;
}

// Places count from the start of all spans: with "ab\ncd" held, "XY\nZW" is cut at 0 and 3 and
// becomes "XY\r\nZW".
std::u16string HeldLines::JoinPlaced(std::u16string_view Spans) const
{
    std::u16string text;
    text.reserve(Size());
    bool first = true;
    ForEachPlaced([&](std::size_t at, std::size_t length) {
        if (!first)
            text += u"\r\n";
        first = false;
        text += Spans.substr(at, length);
    });
    return text;
}

std::u16string HeldLines::Prefix(std::size_t n) const
{
    std::u16string text;
    std::u16string scratch;
    bool first = true;
    ForEachPiece([&](const HeldPiece& piece) {
        // The walk cannot be stopped early, so the remaining pieces just return.
        if (text.size() >= n)
            return;
        if (!first)
            text += u"\r\n";
        first = false;
        // The break may already have passed n, and the subtraction would then wrap. With n = 3,
        // "ab" and "cd" reach "ab\r\n" with no room left, and the final resize leaves "ab\r".
        const std::size_t room = n > text.size() ? n - text.size() : 0;
        if (piece.IsNarrow())
            text += HeldPiece{{}, piece.narrow.substr(0, room)}.Read(scratch);
        else
            text += piece.wide.substr(0, room);
    });
    text.resize(std::min(n, text.size()));
    return text;
}

} // namespace zelvo
