// One full paint pass of the editor (1000 x 700 pixels) scrolled to the middle of a
// 100,000-line document that carries 10,000 language-server diagnostics, one on every tenth
// line, each a wave under a word and a mark in the gutter. The floor is the same screen of
// the same document without diagnostics: what the diagnostics add is finding the ones of each
// painted row and drawing them. The surfaces only measure (fixed 8 x 16 cells), so the
// painter's own work is what is timed.
#include "MeasuringSurfaces.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::bench::MeasuringImage;
using zelvo::bench::MeasuringSurfaces;

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kLines = 100000;
constexpr int kDiagnostics = 10000;

void PaintWithDiagnostics(benchmark::State& state, bool withDiagnostics)
{
    MeasuringSurfaces surfaces;
    zelvo::HeadlessControlHost host{&surfaces};
    const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-paint").string();
    TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
    auto memo = std::make_unique<TQXMemo>(host);
    host.SetBoundsRect({0, 0, kWidth, kHeight});
    memo->FontChanged();
    TQXMemoStrings* lines = memo->Lines();
    lines->Clear();
    for (int i = 0; i < kLines; ++i)
        lines->Add(u"\tint value" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                   u" = compute(first, second) + offset; // a comment that runs on");
    if (withDiagnostics) {
        // Given in no order of lines, as a server's list may come.
        std::vector<TDiagnosticItem> items;
        for (int k = 0; k < kDiagnostics; ++k) {
            TDiagnosticItem d;
            const auto line = static_cast<std::uint32_t>((k * 7919) % kDiagnostics * (kLines / kDiagnostics));
            d.Range.start = {line, 5};
            d.Range.end = {line, 11};
            d.Severity = 1 + k % 4;
            d.MessageStr = u"value is never read";
            items.push_back(std::move(d));
        }
        memo->SetLSPDiagnostics(std::move(items));
    }
    memo->SetHasLoaded(true);
    memo->ResizeScrollBars(false, 0);
    memo->SetTopLine(kLines / 2);
    MeasuringImage screen(kWidth, kHeight);
    memo->Paint(screen); // the first pass measures, lays out and finds the diagnostics' rows
    for (auto _ : state)
        memo->Paint(screen);
    state.counters["rows"] = memo->VisibleRowMax();
}

void LSPDiagnosticsPaint_ours(benchmark::State& state)
{
    PaintWithDiagnostics(state, true);
}
void LSPDiagnosticsPaint_floor(benchmark::State& state)
{
    PaintWithDiagnostics(state, false);
}

// Counted passes: each benchmark is one call that builds its document once.
constexpr int kPasses = 20'000;
BENCHMARK(LSPDiagnosticsPaint_ours)
    ->Name("LSPDiagnosticsPaint/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses);
BENCHMARK(LSPDiagnosticsPaint_floor)
    ->Name("LSPDiagnosticsPaint/floor")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses);

} // namespace
