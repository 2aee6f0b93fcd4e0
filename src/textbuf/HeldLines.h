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
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// One held line where it lies: two bytes a char, or one (narrow, chars U+0000 to U+00FF).
struct HeldPiece {
    std::u16string_view wide;
    std::string_view narrow;
    bool IsNarrow() const noexcept { return !narrow.empty(); }
    std::size_t Size() const noexcept { return IsNarrow() ? narrow.size() : wide.size(); }
    // The chars, a narrow line's widened into Scratch.
    std::u16string_view Read(std::u16string& Scratch) const
    {
        if (!IsNarrow())
            return wide;
        const auto* bytes = reinterpret_cast<const unsigned char*>(narrow.data());
        Scratch.assign(bytes, bytes + narrow.size());
        return Scratch;
    }
};

// Views of lines as pieces of two bytes a char, so that one body puts both kinds: in one list
// per thread, good until the thread's next call (an undo puts a million lines a batch at a time,
// or one at a time).
std::span<const HeldPiece> AsHeldPieces(std::span<const std::u16string_view> Lines);

class HeldLines {
public:
    // Appends a line whose chars Owner keeps where they are for as long as it lives (empty
    // lines need none). Lines longer than 0xFFFF chars are not taken (False).
    bool Add(std::u16string_view Line, const std::shared_ptr<const void>& Owner);
    // The same for a narrow line, one byte a char.
    bool AddNarrow(std::string_view Line, const std::shared_ptr<const void>& Owner);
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
    // Each line in order, as it lies.
    template <typename Each> void ForEachPiece(Each each) const
    {
        std::size_t line = 0;
        for (const Run& run : runs_) {
            const char* at = run.base;
            const std::size_t unit = run.narrow ? 1 : sizeof(char16_t);
            for (std::size_t k = 0; k < run.lines; ++k, ++line) {
                at += lines_[line].skip * unit;
                const std::size_t length = lines_[line].length;
                if (run.narrow)
                    each(HeldPiece{{}, std::string_view(at, length)});
                else
                    each(HeldPiece{std::u16string_view(reinterpret_cast<const char16_t*>(at), length), {}});
                at += length * unit;
            }
        }
    }
    // Each line in order as chars: a view of where it lies, or of a narrow line widened into
    // room that the next line reuses (good only until Each returns).
    template <typename Each> void ForEach(Each each) const
    {
        std::u16string scratch;
        ForEachPiece([&](const HeldPiece& piece) { each(piece.Read(scratch)); });
    }
    // The span of each run in order, its lines and the line breaks between them, as a piece:
    // one byte a char where the run is narrow.
    template <typename Each> void ForEachSpan(Each each) const
    {
        for (const Run& run : runs_) {
            if (run.narrow)
                each(HeldPiece{{}, std::string_view(run.base, run.chars)});
            else
                each(HeldPiece{std::u16string_view(reinterpret_cast<const char16_t*>(run.base), run.chars),
                               {}});
        }
    }
    // The lines read one at a time in order, each as a piece where it lies, without a list of
    // them all: a million pieces listed took fresh pages the reading did not need. A line may
    // be read again; one before it no longer.
    class Reader {
    public:
        explicit Reader(const HeldLines& Lines) noexcept
            : held_(Lines), at_(Lines.runs_.empty() ? nullptr : Lines.runs_.front().base)
        {
        }
        HeldPiece At(std::size_t Line) noexcept;

    private:
        const HeldLines& held_;
        std::size_t run_ = 0, inRun_ = 0, line_ = 0;
        const char* at_; // where line_ lies in its run, the line break before it included
    };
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
    template <typename Unit> struct Keeper {
        std::shared_ptr<const void> Owner;
        const Unit* From = nullptr;
        const Unit* To = nullptr;
        bool Holds(std::basic_string_view<Unit> Line) const noexcept
        {
            return Owner != nullptr && Line.data() >= From && Line.data() + Line.size() <= To;
        }
    };
    Keeper<char16_t>& LastKeeper() noexcept { return keeper_; }
    Keeper<char>& LastNarrowKeeper() noexcept { return narrowKeeper_; }

private:
    struct Line {
        std::uint16_t length;
        std::uint16_t skip; // the line break between this line and the one before in its run
    };
    // Sixteen bytes: a replace all holds a run for each of a million lines that lie apart.
    struct Run {
        const char* base;         // the first line's first byte
        std::uint32_t lines;      // a document's lines are counted in an int
        std::uint32_t chars : 31; // from the first line's start to the last one's end
        std::uint32_t narrow : 1; // one byte a char
    };
    static constexpr std::size_t kMaxRunChars = (std::size_t{1} << 31) - 1;
    bool AddAt(const char* At, std::size_t Length, bool Narrow, const std::shared_ptr<const void>& Owner);
    std::vector<std::shared_ptr<const void>> owners_;
    std::vector<Run> runs_;
    std::vector<Line> lines_;
    std::size_t chars_ = 0;
    const char* end_ = nullptr; // where the last line of the last run ends
    // The copies, in blocks that never grow past the room they were made with.
    std::shared_ptr<std::u16string> copies_;
    Keeper<char16_t> keeper_;
    Keeper<char> narrowKeeper_;
};

} // namespace zelvo
