#pragma once
// Lines of a document kept where the document's text blocks hold them, without a copy: what
// an undo record needs of the rows a command replaced, when those rows only borrowed their
// chars. A whole document is tens of megabytes; its copy, in pages fresh to the process, cost
// as much as the command's own work. Lines that follow one another where they lie, with at
// most a line break between them, form a run: its span is read and written as one piece.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

class HeldLines {
public:
    // Appends a line whose chars Owner keeps where they are for as long as it lives (empty
    // lines need none). Lines longer than 0xFFFF chars are not taken (False).
    bool Add(std::u16string_view Line, const std::shared_ptr<const void>& Owner);
    // Appends a copy of a line that lies nowhere it stays (a row with chars of its own).
    bool AddCopy(std::u16string_view Line);
    // Room for Lines lines in all: taken as asked the first time, and at least doubled after,
    // so that lines held a run at a time are not moved again for every run.
    void Reserve(std::size_t Lines)
    {
        if (Lines > lines_.capacity())
            lines_.reserve(std::max(Lines, 2 * lines_.capacity()));
    }
    // Room for Runs runs, for a caller that holds lines here and there (each line after one
    // not held starts a run): a growing list of hundreds of thousands was moved again and
    // again. Room never written to takes no memory.
    void ReserveRuns(std::size_t Runs) { runs_.reserve(Runs); }
    std::size_t Count() const noexcept { return lines_.size(); }
    // The chars of the lines joined by CR LF.
    std::size_t Size() const noexcept { return chars_ + (lines_.empty() ? 0 : 2 * (lines_.size() - 1)); }
    // Each line in order, as a view of where it lies.
    template <typename Each> void ForEach(Each each) const
    {
        std::size_t line = 0;
        for (const Run& run : runs_) {
            const char16_t* at = run.base;
            for (std::size_t k = 0; k < run.lines; ++k, ++line) {
                at += lines_[line].skip;
                each(std::u16string_view(at, lines_[line].length));
                at += lines_[line].length;
            }
        }
    }
    // The span of each run in order: its lines and the line breaks between them.
    template <typename Each> void ForEachSpan(Each each) const
    {
        for (const Run& run : runs_)
            each(std::u16string_view(run.base, run.chars));
    }
    // The chars of the spans one after another.
    std::size_t SpanSize() const noexcept;
    // Each line's place in the spans one after another (a text made of them), and its length.
    template <typename Each> void ForEachPlaced(Each each) const
    {
        std::size_t line = 0, base = 0;
        for (const Run& run : runs_) {
            std::size_t at = base;
            for (std::size_t k = 0; k < run.lines; ++k, ++line) {
                at += lines_[line].skip;
                each(at, static_cast<std::size_t>(lines_[line].length));
                at += lines_[line].length;
            }
            base += run.chars;
        }
    }
    // The first line starts the spans and the last one ends them.
    std::size_t FirstLength() const noexcept { return lines_.empty() ? 0 : lines_.front().length; }
    std::size_t LastLength() const noexcept { return lines_.empty() ? 0 : lines_.back().length; }
    // The lines joined by CR LF, the text a record that copies keeps.
    std::u16string Text() const;
    // The same of Spans, a text made as the spans are (each line as long as its own).
    std::u16string JoinPlaced(std::u16string_view Spans) const;
    // The first n chars of Text().
    std::u16string Prefix(std::size_t n) const;

    // What keeps the span of memory the last line held from the buffer lay in, with that span
    // ([From, To)): rows held a run at a time mostly lie in one, asked for once.
    struct Keeper {
        std::shared_ptr<const void> Owner;
        const char16_t* From = nullptr;
        const char16_t* To = nullptr;
        bool Holds(std::u16string_view Line) const noexcept
        {
            return Owner != nullptr && Line.data() >= From && Line.data() + Line.size() <= To;
        }
    };
    Keeper& LastKeeper() noexcept { return keeper_; }

private:
    struct Line {
        std::uint16_t length;
        std::uint16_t skip; // the line break between this line and the one before in its run
    };
    struct Run {
        const char16_t* base;
        std::size_t lines;
        std::size_t chars; // from the first line's start to the last one's end
    };
    std::vector<std::shared_ptr<const void>> owners_;
    std::vector<Run> runs_;
    std::vector<Line> lines_;
    std::size_t chars_ = 0;
    const char16_t* end_ = nullptr; // where the last line of the last run ends
    // The copies, in blocks that never grow past the room they were made with.
    std::shared_ptr<std::u16string> copies_;
    Keeper keeper_;
};

} // namespace zelvo
