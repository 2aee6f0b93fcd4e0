// One screen of hex rows (1000 x 700 pixels, every row redrawn) at the end of a binary
// document of 1 MB and of 100 MB: the two must match, the time must not depend on the
// document's size. The floor is one screen of text rows painted by the text view on the
// same surfaces, which only measure and draw nothing.
#include "MeasuringSurfaces.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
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

void HexPaintEnd(benchmark::State& state, long long bytes)
{
    Editor e;
    std::u16string data(static_cast<std::size_t>(bytes), u'\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char16_t>((i * 31) & 0xFF);
    e.memo->SetBinaryMode(true);
    e.memo->Lines()->Clear();
    e.memo->Lines()->Add(data);
    e.memo->SetHasLoaded(true);
    e.memo->SetHexView(true);
    e.memo->ResizeScrollBars(false, 0);
    e.memo->SetTopLine(e.memo->GetMaxTopLine());
    TQXHexView& view = e.memo->HexViewObject();
    view.SetCaretRow(e.memo->GetTopLine());
    e.memo->Paint(*e.screen);
    for (auto _ : state) {
        view.LetInvalidate();
        e.memo->Paint(*e.screen);
    }
    state.counters["top"] = e.memo->GetTopLine();
    state.counters["rows"] = view.TextRect().Height() / std::max(view.CharHeight(), 1);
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
void HexPaintEnd_floor(benchmark::State& state)
{
    Editor e;
    for (int i = 0; i < 2000; ++i)
        e.memo->Lines()->Add(u"\tint value = compute(first, second) + offset; // a comment that runs on to the right " +
                             std::u16string(static_cast<std::size_t>(i % 13), u'x'));
    e.memo->SetHasLoaded(true);
    e.memo->ResizeScrollBars(false, 0);
    e.memo->SetTopLine(1000);
    e.memo->Paint(*e.screen);
    for (auto _ : state) {
        e.memo->Paint(*e.screen);
    }
}

BENCHMARK(HexPaintEnd1MB_ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(HexPaintEnd100MB_ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(HexPaintEnd_floor)->Unit(benchmark::kMicrosecond);

} // namespace
