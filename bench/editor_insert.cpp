// The work of one keystroke through the editor control's InsertChar, with its undo record,
// change history and repaint request.
// EditorInsertChar: one char typed into the middle of a row in the middle of a document of
// two million rows (about 100 MB). The floor is a plain std::u16string insert of one char
// into one row of the same length.
// EditorInsertChar381MB: the same in a document of the size of the first 20,000 .c files of a
// kernel tree (13.9 million source-like rows, about 381 MB), generated as a file and opened
// as the editor opens one. Ten keys are typed at each of 32 places from the first row to the
// last, at the start, the middle or the end of the row; each key is timed alone, and moving
// the caret to the next place, as a click would, is not timed. The mean, the slowest key and
// the mean of the first key at each place are reported. The floor types the same keys into
// plain std::u16string copies of the same rows.
#include "editor/QXMemo.h"

#include "platform/CodePages.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 2'000'000;
constexpr int kMiddleRow = kRows / 2;
// Keystrokes between two resets of the typed row (the row must not grow without bound).
constexpr int kBurst = 1000;

// Row texts of 0 to 49 chars (mean about 25): 50 bytes a row, 100 MB in all.
std::u16string RowText(std::mt19937& rng, int i)
{
    const int len = (rng() % 8 == 0) ? 0 : static_cast<int>(rng() % 50);
    return std::u16string(static_cast<std::size_t>(len), static_cast<char16_t>(u'a' + i % 26));
}

const std::u16string kTypedRow(40, u'x');

struct Document {
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;

    Document()
    {
        memo = std::make_unique<TQXMemo>(host);
        TQXMemoStrings& lines = *memo->Lines();
        lines.Clear();
        std::mt19937 rng(7);
        for (int i = 0; i < kRows; ++i)
            lines.DoAdd(i == kMiddleRow ? kTypedRow : RowText(rng, i));
    }

    // The typed row back to its first text, the caret in its middle, no history.
    void Reset()
    {
        memo->Lines()->SetAt(kMiddleRow, kTypedRow);
        const int x = static_cast<int>(kTypedRow.size()) / 2;
        memo->PlaceCaretAndSelection(x, kMiddleRow, x, kMiddleRow, x, kMiddleRow);
        memo->GetInternalUndoList()->Clear();
        host.ClearInvalidated();
    }
};

void EditorInsertChar_ours(benchmark::State& state)
{
    static Document doc; // built once: two million rows take seconds
    doc.Reset();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.memo->InsertChar(u'k'));
        if (++n == kBurst) {
            state.PauseTiming();
            doc.Reset();
            n = 0;
            state.ResumeTiming();
        }
    }
    state.counters["rows"] = doc.memo->Lines()->Count();
}
BENCHMARK(EditorInsertChar_ours)->Name("EditorInsertChar/ours")->Iterations(50'000);

void EditorInsertChar_floor(benchmark::State& state)
{
    std::u16string row = kTypedRow;
    std::size_t x = row.size() / 2;
    int n = 0;
    for (auto _ : state) {
        row.insert(x, 1, u'k');
        ++x;
        benchmark::DoNotOptimize(row.data());
        if (++n == kBurst) {
            state.PauseTiming();
            row = kTypedRow;
            x = row.size() / 2;
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(EditorInsertChar_floor)->Name("EditorInsertChar/floor")->Iterations(5'000'000);

// --- a document the size of 381 MB of kernel C source ----------------------------------------

// As many rows as the first 20,000 .c files of linux-source 6.1 have lines.
constexpr int kBigRows = 13'883'555;
constexpr int kPlaces = 32;
constexpr int kKeysPerPlace = 10;
constexpr int kKeys = kPlaces * kKeysPerPlace;

std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Row i of the document, a pure function of i so that the floor can have any row without
// the others: one row in eight empty, the rest up to three TABs deep, words and operators of
// C source cut to 6 to 55 chars without trailing blanks (about 26 chars a row on average).
void AppendSourceRow(std::string& out, int i)
{
    static constexpr const char* kWords[] = {"int",  "return",        "struct", "static", "const", "if",
                                             "else", "for",           "(",      ")",      "{",     "}",
                                             "ret",  "dev",           "->",     "=",      ";",     "0",
                                             "err",  "u32",           "NULL",   "*",      ",",     "&",
                                             "val",  "unsigned long", "/*",     "*/",     "i",     "++",
                                             "<",    "sizeof",        "data",   "goto",   "out",   "#define",
                                             "REG",  "0x1f",          "len",    "!=",     "&&",    "mask"};
    constexpr std::uint64_t kWordCount = sizeof kWords / sizeof kWords[0];
    std::uint64_t r = Mix(static_cast<std::uint64_t>(i));
    if (r % 8 == 0)
        return;
    r /= 8;
    const std::size_t start = out.size();
    out.append(static_cast<std::size_t>(r % 4), '\t');
    r /= 4;
    const std::size_t length = 6 + static_cast<std::size_t>(r % 50);
    r /= 50;
    std::uint64_t pick = Mix(r);
    while (out.size() - start < length) {
        out += kWords[pick % kWordCount];
        out += ' ';
        pick = pick / kWordCount ? pick / kWordCount : Mix(pick + 1);
    }
    out.resize(start + length);
    // No trailing blanks, as in checked-in source (the caret leaving a row would trim them).
    while (out.size() > start && out.back() == ' ')
        out.pop_back();
}

std::u16string SourceRow(int i)
{
    std::string bytes;
    AppendSourceRow(bytes, i);
    return {bytes.begin(), bytes.end()}; // ASCII
}

// Where the keys go: the first and last rows and 30 between, each at its start, middle or end.
struct Place {
    int row;
    int column;
};

Place PlaceOf(int place, int rowLength)
{
    const int row = static_cast<int>(static_cast<long long>(place) * (kBigRows - 1) / (kPlaces - 1));
    return {row, rowLength * (place % 3) / 2};
}

int RowOfPlace(int place)
{
    return PlaceOf(place, 0).row;
}

struct BigDocument {
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
    double fileMB = 0;

    BigDocument()
    {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("zelvo-bench-keys-" + std::to_string(::getpid()) + ".c");
        {
            std::ofstream out(path, std::ios::binary);
            std::string chunk;
            for (int i = 0; i < kBigRows; ++i) {
                AppendSourceRow(chunk, i);
                chunk += '\n';
                if (chunk.size() >= (1u << 20) || i + 1 == kBigRows) {
                    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                    chunk.clear();
                }
            }
        }
        fileMB = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
        // As the editor's window opens a file.
        memo = std::make_unique<TQXMemo>(host);
        memo->SetDetectUTF8(true);
        memo->Lines()->SetCodePage(zelvo::kCodePageAutoDetect);
        memo->Lines()->LoadFromFile(path.string(), true, nullptr);
        memo->SetHasLoaded(true);
        memo->SetTextCursor(0, 0, true);
        memo->ResizeScrollBars(false, 0);
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

// Per-key times of a typing run: each key's time reported to the framework, the slowest
// key and the first key at each place (where a row is first touched).
struct KeyTimes {
    double worst = 0;
    double firstKeys = 0;
    int key = 0;
    void Record(benchmark::State& state, std::chrono::steady_clock::time_point start)
    {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        if (key % kKeysPerPlace == 0)
            firstKeys += seconds;
        ++key;
    }
    void Report(benchmark::State& state) const
    {
        state.counters["slowest_key_us"] = worst * 1e6;
        state.counters["first_key_us"] =
            firstKeys * 1e6 / std::max(1, (key + kKeysPerPlace - 1) / kKeysPerPlace);
    }
};

void EditorInsertChar381MB_ours(benchmark::State& state)
{
    BigDocument doc; // the whole run is one call: the document is made once and freed after
    TQXMemo& memo = *doc.memo;
    std::vector<int> lengths;
    for (int p = 0; p < kPlaces; ++p)
        lengths.push_back(memo.Lines()->GetLineLength(RowOfPlace(p)));
    KeyTimes times;
    for (auto _ : state) {
        const int place = times.key / kKeysPerPlace % kPlaces;
        if (times.key % kKeysPerPlace == 0) {
            const Place at = PlaceOf(place, lengths[static_cast<std::size_t>(place)]);
            memo.SetTextCursor(at.column, at.row, true);
        }
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(memo.InsertChar(u'k'));
        times.Record(state, start);
    }
    for (int p = 0; p < kPlaces && times.key == kKeys; ++p)
        if (memo.Lines()->GetLineLength(RowOfPlace(p)) !=
            lengths[static_cast<std::size_t>(p)] + kKeysPerPlace) {
            state.SkipWithError("a row did not take its keys");
            break;
        }
    state.counters["rows"] = memo.Lines()->Count();
    state.counters["file_MB"] = doc.fileMB;
    times.Report(state);
}
BENCHMARK(EditorInsertChar381MB_ours)
    ->Name("EditorInsertChar381MB/ours")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(kKeys);

void EditorInsertChar381MB_floor(benchmark::State& state)
{
    std::vector<std::u16string> rows;
    for (int p = 0; p < kPlaces; ++p)
        rows.push_back(SourceRow(RowOfPlace(p)));
    KeyTimes times;
    std::size_t x = 0;
    for (auto _ : state) {
        const int place = times.key / kKeysPerPlace % kPlaces;
        std::u16string& row = rows[static_cast<std::size_t>(place)];
        if (times.key % kKeysPerPlace == 0)
            x = static_cast<std::size_t>(PlaceOf(place, static_cast<int>(row.size())).column);
        const auto start = std::chrono::steady_clock::now();
        row.insert(x, 1, u'k');
        benchmark::DoNotOptimize(row.data());
        times.Record(state, start);
        ++x;
    }
    times.Report(state);
}
BENCHMARK(EditorInsertChar381MB_floor)
    ->Name("EditorInsertChar381MB/floor")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(kKeys);

} // namespace
