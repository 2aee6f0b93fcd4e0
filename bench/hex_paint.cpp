// One screen of hex rows (1000 x 700 pixels, every row redrawn) at the end of a binary file
// of 1 MB and of 100 MB, loaded as the editor loads binary files (a row of every 80 bytes, so
// the 100 MB file has 1.25 million rows): the two must match, the time must not depend on the
// file's size. No floor: no outside work paints these rows. One screen of text rows painted by
// the text view on the same surfaces, which only measure and draw nothing, is printed beside
// them as TextPaintScreen for scale, without a ratio (it paints other content).
#include "MeasuringSurfaces.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using zelvo::bench::MeasuringImage;
using zelvo::bench::MeasuringSurfaces;

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr long long kMB = 1000 * 1000;

struct Editor {
    Editor()
    {
        const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-hex").string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<TQXMemo>(host);
        host.SetBoundsRect({0, 0, kWidth, kHeight});
        memo->FontChanged();
        screen = std::make_unique<MeasuringImage>(kWidth, kHeight);
    }
    MeasuringSurfaces surfaces;
    zelvo::HeadlessControlHost host{&surfaces};
    std::unique_ptr<TQXMemo> memo;
    std::unique_ptr<MeasuringImage> screen;
};

// A binary file of the given size in the temporary folder, made once per run.
std::string BinaryFile(long long bytes)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("zelvo-bench-hex-" + std::to_string(bytes) + ".bin");
    if (!std::filesystem::exists(path) ||
        std::filesystem::file_size(path) != static_cast<std::uintmax_t>(bytes)) {
        std::string data(static_cast<std::size_t>(bytes), '\0');
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>((i * 31) & 0xFF);
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    return path.string();
}

void HexPaintEnd(benchmark::State& state, long long bytes)
{
    Editor e;
    e.memo->SetBinaryMode(true);
    e.memo->Lines()->LoadFromFile(BinaryFile(bytes), true, nullptr);
    e.memo->SetHasLoaded(true);
    e.memo->SetHexView(true);
    e.memo->ResizeScrollBars(false, 0);
    e.memo->Lines()->GetHexCount();
    e.memo->ResizeScrollBars(false, 0);
    e.memo->SetTopLine(e.memo->GetMaxTopLine());
    TQXHexView& view = e.memo->HexViewObject();
    view.SetCaretRow(e.memo->GetTopLine());
    e.memo->Paint(*e.screen);
    for (auto _ : state) {
        view.LetInvalidate();
        e.memo->Paint(*e.screen);
    }
    state.counters["rows"] = view.TextRect().Height() / std::max(view.CharHeight(), 1);
    state.counters["documentRows"] = e.memo->Lines()->Count();
    state.counters["top"] = e.memo->GetTopLine();
    // The top row's units, fetched while it was painted: the rows really were drawn.
    state.counters["units"] = static_cast<double>(view.CurrentTextString().size());
}

void HexPaintEnd1MB_ours(benchmark::State& state)
{
    HexPaintEnd(state, kMB);
}
void HexPaintEnd100MB_ours(benchmark::State& state)
{
    HexPaintEnd(state, 100 * kMB);
}

// One screen of 100-character text rows.
void TextPaintScreen_ours(benchmark::State& state)
{
    Editor e;
    for (int i = 0; i < 2000; ++i)
        e.memo->Lines()->Add(
            u"\tint value = compute(first, second) + offset; // a comment that runs on to the right " +
            std::u16string(static_cast<std::size_t>(i % 13), u'x'));
    e.memo->SetHasLoaded(true);
    e.memo->ResizeScrollBars(false, 0);
    e.memo->SetTopLine(1000);
    e.memo->Paint(*e.screen);
    for (auto _ : state) {
        e.memo->Paint(*e.screen);
    }
}

// The load of the file is set-up and dominates: a fixed count of passes.
BENCHMARK(HexPaintEnd1MB_ours)->Name("HexPaintEnd1MB/ours")->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(HexPaintEnd100MB_ours)
    ->Name("HexPaintEnd100MB/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK(TextPaintScreen_ours)->Name("TextPaintScreen/ours")->Unit(benchmark::kMicrosecond)->MinTime(0.3);

} // namespace
