// Memory and time of the text buffer's rows: two million rows, about a 100 MB document.
// The floor holds the same texts in one contiguous UTF-16 arena with an 8-byte offset per row:
// the least memory rows of editable text can take, and no allocation per row.
//
// WindowDocument: what the window holds for a real C file. The file is loaded into an editor
// as the window loads it, and (Highlighted) the shipped C definition read and every row
// rescanned and folded by the background thread's own job, its folds handed over to the live
// marks. It reports the process's resident memory beside the file's size. The file is
// build/kernel/c20000.txt (bench/kernel-files.sh), the one ZELVO_ROWS_FILE names, or else the
// generated 24 MB header of the syntax benchmarks. Highlighted takes the kernel concatenation's
// first 100 MB (whole lines): its scan of the whole file took most of a minute of the run, and
// the window's benchmark (bench_gui_window_keys) scans the whole file already.
#include "BenchHeader.h"
#include "BenchMemory.h"
#include "BenchTempFolder.h"
#include "FoldScanMemo.h"
#include "syntax/QXSyntax.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRows = 2'000'000;

// Row texts of 0 to 80 chars (mean about 25), as in source code: some empty, most short.
const std::vector<std::u16string>& Texts()
{
    static const std::vector<std::u16string> texts = [] {
        std::mt19937 rng(7);
        std::vector<std::u16string> t;
        t.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            const int len = (rng() % 8 == 0) ? 0 : static_cast<int>(rng() % 50);
            t.emplace_back(static_cast<std::size_t>(len), static_cast<char16_t>(u'a' + i % 26));
        }
        return t;
    }();
    return texts;
}

class Floor {
public:
    void push_back(std::u16string_view t)
    {
        offsets_.push_back(text_.size());
        text_.append(t);
    }
    void reserve(std::size_t rows, std::size_t chars)
    {
        offsets_.reserve(rows);
        text_.reserve(chars);
    }
    void shrink_to_fit()
    {
        offsets_.shrink_to_fit();
        text_.shrink_to_fit();
    }

private:
    std::u16string text_;
    std::vector<std::uint64_t> offsets_;
};

std::size_t TotalChars()
{
    static const std::size_t total = [] {
        std::size_t n = 0;
        for (const auto& t : Texts())
            n += t.size();
        return n;
    }();
    return total;
}

// Memory in use, the pages the buffer takes straight from the system included.
std::size_t HeapInUse()
{
    return zelvo::bench::ResidentBytes(true);
}

// Times fill(container) on a fresh container from make(), excluding setup and teardown,
// and reports the heap bytes per row that the filled container holds once settle(container),
// untimed, has run.
template <class Make, class Fill, class Settle>
void Measure(benchmark::State& state, Make make, Fill fill, Settle settle)
{
    TotalChars(); // the texts built and counted once, outside every measurement
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = HeapInUse();
        auto container = make();
        state.ResumeTiming();
        fill(*container);
        state.PauseTiming();
        settle(*container);
        state.counters["bytes_per_row"] = static_cast<double>(HeapInUse() - before) / kRows;
        container.reset();
        state.ResumeTiming();
    }
}

template <class Make, class Fill> void Measure(benchmark::State& state, Make make, Fill fill)
{
    Measure(state, make, fill, [](auto&) {});
}

// Appending through Add: the list operation with its lock and change events. The floor's
// arena gives back the slack of its growth before it is weighed, untimed: the least memory
// for the rows, at the cost of no time that ours does not spend.
void TextbufAppend2M_ours(benchmark::State& state)
{
    Measure(
        state, [] { return std::make_unique<TQXMemoStrings>(); },
        [](TQXMemoStrings& b) {
            for (const auto& t : Texts())
                b.Add(t);
        });
}

void TextbufAppend2M_floor(benchmark::State& state)
{
    Measure(
        state, [] { return std::make_unique<Floor>(); },
        [](Floor& rows) {
            for (const auto& t : Texts())
                rows.push_back(t);
        },
        [](Floor& rows) { rows.shrink_to_fit(); });
}

// The loading path: capacity set first, rows appended with the primitive.
void TextbufAppend2MPresized_ours(benchmark::State& state)
{
    Measure(
        state, [] { return std::make_unique<TQXMemoStrings>(); },
        [](TQXMemoStrings& b) {
            b.SetCapacity(kRows);
            for (const auto& t : Texts())
                b.DoAdd(t);
        });
}

void TextbufAppend2MPresized_floor(benchmark::State& state)
{
    Measure(
        state, [] { return std::make_unique<Floor>(); },
        [](Floor& rows) {
            rows.reserve(kRows, TotalChars());
            for (const auto& t : Texts())
                rows.push_back(t);
        });
}

// Every row highlighted: each row then owns its attribute with a stored lexer state.
// The time covers storing the states; the bytes cover text and attributes.
void TextbufHighlightedRows_ours(benchmark::State& state)
{
    Measure(
        state, [] { return std::make_unique<TQXMemoStrings>(); },
        [](TQXMemoStrings& b) {
            b.SetCapacity(kRows);
            for (const auto& t : Texts())
                b.DoAdd(t);
            TStyle style;
            style.NodeSection = 1;
            for (int i = 0; i < kRows; ++i)
                b.SetLineStyle(i, style);
        });
}

std::string RowsFile()
{
    if (const char* given = std::getenv("ZELVO_ROWS_FILE"))
        return given;
    const std::filesystem::path kernel = std::filesystem::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
    return std::filesystem::exists(kernel) ? kernel.string() : zelvo::bench::HeaderPath();
}

// RowsFile, the kernel concatenation cut after the line that reaches 100 MB.
std::string HighlightedRowsFile()
{
    static const zelvo::bench::TempFolder folder("zelvo-bench-rows");
    static const std::string path = [] {
        const std::string whole = RowsFile();
        constexpr std::uintmax_t kBytes = 100'000'000;
        if (std::getenv("ZELVO_ROWS_FILE") || std::filesystem::file_size(whole) <= kBytes)
            return whole;
        std::ifstream in(whole, std::ios::binary);
        std::string text(kBytes, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        std::string rest;
        std::getline(in, rest);
        text += rest + '\n';
        const std::string cut = folder.Path() + "/c100MB.txt";
        std::ofstream(cut, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return cut;
    }();
    return path;
}

// The scan of the window's background job, with the hand-over the window makes.
class WindowPathMemo : public zelvo::test::FoldScanMemo {
public:
    using FoldScanMemo::FoldScanMemo;
    void UpdateFoldData(bool bRedraw) override { TQXMemo::UpdateFoldData(bRedraw); }
};

void WindowDocument(benchmark::State& state, bool highlighted)
{
    const std::string file = highlighted ? HighlightedRowsFile() : RowsFile();
    const double bytes = static_cast<double>(std::filesystem::file_size(file));
    TQXCustomMemo::SetDataFolder(u"");
    double resident = 0, loaded = 0;
    for (auto _ : state) {
        zelvo::HeadlessControlHost host;
        auto memo = std::make_unique<WindowPathMemo>(host);
        memo->FontChanged();
        TQXSyntax syntax;
        if (highlighted)
            syntax.LoadStyleFromFile(memo.get(), u"" ZELVO_SOURCE_DIR "/data/Syntax/Cpp.syx", u"Cpp", 1, u"");
        memo->Lines()->SetCodePage(65001);
        memo->Lines()->LoadFromFile(file, true, nullptr);
        loaded = static_cast<double>(zelvo::bench::ResidentBytes(true));
        if (highlighted)
            memo->Scan();
        resident = static_cast<double>(zelvo::bench::ResidentBytes(true));
        const struct mallinfo2 heap = mallinfo2();
        state.counters["heap_in_use_MB"] = static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6;
        state.counters["rows"] = memo->Lines()->Count();
        state.counters["distinct_states"] = static_cast<double>(zelvo::StyleRef::DistinctStates());
        int own = 0, narrow = 0;
        for (int r = 0; r < memo->Lines()->Count(); ++r) {
            own += memo->Lines()->HasOwnAttribute(r) ? 1 : 0;
            narrow += memo->Lines()->GetPointerToListItem(r)->FString.Narrow() ? 1 : 0;
        }
        state.counters["own_attributes"] = own;
        state.counters["narrow_rows"] = narrow;
    }
    state.counters["file_MB"] = bytes / 1e6;
    state.counters["loaded_MB"] = loaded / 1e6;
    state.counters["resident_MB"] = resident / 1e6;
    state.counters["per_file_byte"] = resident / bytes;
}

void WindowDocumentPlain_ours(benchmark::State& state)
{
    WindowDocument(state, false);
}
void WindowDocumentHighlighted_ours(benchmark::State& state)
{
    WindowDocument(state, true);
}

} // namespace

BENCHMARK(WindowDocumentPlain_ours)
    ->Name("WindowDocumentPlain/ours")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(WindowDocumentHighlighted_ours)
    ->Name("WindowDocumentHighlighted/ours")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(TextbufAppend2M_ours)->Name("TextbufAppend2M/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TextbufAppend2M_floor)->Name("TextbufAppend2M/floor")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TextbufAppend2MPresized_ours)
    ->Name("TextbufAppend2MPresized/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(TextbufAppend2MPresized_floor)
    ->Name("TextbufAppend2MPresized/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(TextbufHighlightedRows_ours)
    ->Name("TextbufHighlightedRows/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
