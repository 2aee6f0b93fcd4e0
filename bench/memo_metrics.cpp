// The editor's measuring of plain rows: a fixed-pitch row without tabs or wide characters is
// measured as whole cells without shaping. The floor is the bare arithmetic on the row length.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 1000;
constexpr int kRowLength = 120;

struct MemoOnHost {
    MemoOnHost()
    {
        const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-metrics").string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<TQXMemo>(host);
        memo->FontChanged();
        memo->Lines()->Clear();
        for (int i = 0; i < kRows; ++i)
            memo->Lines()->Add(std::u16string(kRowLength, static_cast<char16_t>(u'a' + i % 26)));
    }
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

// Width of the first 80 characters of every row.
void MemoTextLengthPlain_ours(benchmark::State& state)
{
    MemoOnHost m;
    for (auto _ : state)
        for (int row = 0; row < kRows; ++row)
            benchmark::DoNotOptimize(m.memo->TextLength(row, 80, false, false));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void MemoTextLengthPlain_floor(benchmark::State& state)
{
    MemoOnHost m;
    const int cell = m.memo->CellSize().W;
    for (auto _ : state)
        for (int row = 0; row < kRows; ++row)
            benchmark::DoNotOptimize(std::min(m.memo->Lines()->GetLineLength(row), 80) * cell);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A click in the middle of every row, mapped to a column through the row's shaped run.
void MemoCharXYToPos_ours(benchmark::State& state)
{
    MemoOnHost m;
    TPoint p;
    const int rows = m.memo->VisibleRowMax();
    for (auto _ : state)
        for (int row = 0; row < rows; ++row) {
            m.memo->CharXYToPos(120, row * m.memo->CellSize().H + 3, p, true, false);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * rows);
}

void MemoCharXYToPos_floor(benchmark::State& state)
{
    MemoOnHost m;
    const int rows = m.memo->VisibleRowMax();
    const int cell = m.memo->CellSize().W;
    const int left = m.memo->EditorRect(true, -1).Left;
    for (auto _ : state)
        for (int row = 0; row < rows; ++row)
            benchmark::DoNotOptimize((120 - left + cell / 2) / cell + row);
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

BENCHMARK(MemoTextLengthPlain_ours)->Name("MemoTextLengthPlain/ours")->MinTime(0.5);
BENCHMARK(MemoTextLengthPlain_floor)->Name("MemoTextLengthPlain/floor")->MinTime(0.5);
BENCHMARK(MemoCharXYToPos_ours)->Name("MemoCharXYToPos/ours")->MinTime(0.5);
BENCHMARK(MemoCharXYToPos_floor)->Name("MemoCharXYToPos/floor")->MinTime(0.5);
