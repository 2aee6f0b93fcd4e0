#include "textbuf/HeldLines.h"

#include <algorithm>
#include <limits>

namespace zelvo {

bool HeldLines::Add(std::u16string_view Line, const std::shared_ptr<const void>& Owner)
{
    if (Line.size() > std::numeric_limits<std::uint16_t>::max())
        return false;
    const auto length = static_cast<std::uint16_t>(Line.size());
    if (Line.empty()) {
        if (runs_.empty())
            runs_.push_back({nullptr, 0, 0});
        lines_.push_back({0, 0});
        ++runs_.back().lines;
        return true;
    }
    const char16_t* at = Line.data();
    const bool sameOwner = !owners_.empty() && owners_.back() == Owner;
    // Only a line break may lie between two lines of a run: the span is then text as it is.
    bool follows = !runs_.empty() && end_ != nullptr && sameOwner && at >= end_ && at - end_ <= 2;
    for (const char16_t* p = end_; follows && p < at; ++p)
        follows = *p == u'\r' || *p == u'\n';
    std::uint16_t skip = 0;
    if (follows) {
        skip = static_cast<std::uint16_t>(at - end_);
    } else if (!runs_.empty() && end_ == nullptr) {
        runs_.back().base = at; // a run of empty lines so far starts here
    } else {
        runs_.push_back({at, 0, 0});
    }
    if (!sameOwner)
        owners_.push_back(Owner);
    lines_.push_back({length, skip});
    Run& run = runs_.back();
    ++run.lines;
    end_ = at + length;
    run.chars = static_cast<std::size_t>(end_ - run.base);
    chars_ += Line.size();
    return true;
}

bool HeldLines::AddCopy(std::u16string_view Line)
{
    constexpr std::size_t kBlock = 1 << 16;
    if (!copies_ || copies_->capacity() - copies_->size() < Line.size()) {
        copies_ = std::make_shared<std::u16string>();
        copies_->reserve(std::max(kBlock, Line.size()));
    }
    const std::size_t at = copies_->size();
    copies_->append(Line);
    return Add(std::u16string_view(*copies_).substr(at, Line.size()), copies_);
}

std::size_t HeldLines::SpanSize() const noexcept
{
    std::size_t n = 0;
    for (const Run& run : runs_)
        n += run.chars;
    return n;
}

std::u16string HeldLines::Text() const
{
    std::u16string text;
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
    std::size_t line = 0;
    for (const Run& run : runs_) {
        const char16_t* at = run.base;
        for (std::size_t k = 0; k < run.lines && text.size() < n; ++k, ++line) {
            if (line > 0)
                text += u"\r\n";
            at += lines_[line].skip;
            text.append(at, std::min<std::size_t>(lines_[line].length, n));
            at += lines_[line].length;
        }
        if (text.size() >= n)
            break;
    }
    text.resize(std::min(n, text.size()));
    return text;
}

} // namespace zelvo
