// A hex digit typed at the end of a 100 MB binary document in the hex view (insert mode: the
// first digit of a cell inserts a byte, the second overwrites its low half), beside a
// keystroke at the end of a 100 MB text document (two million rows) through the editor's
// InsertChar. Both go through the editor's editing operations with their undo records; the
// hex digit also finds the caret's text position and the unit under the caret.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr long long kBytes = 100LL * 1000 * 1000;
constexpr int kRows = 2'000'000;
constexpr int kKeys = 200;

struct Editor {
    Editor()
    {
        const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-hex").string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<TQXMemo>(host);
        host.SetBoundsRect({0, 0, 1000, 700});
        memo->FontChanged();
    }
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

void HexTypeDigitAtEnd_ours(benchmark::State& state)
{
    Editor e;
    std::u16string data(static_cast<std::size_t>(kBytes), u'\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char16_t>((i * 31) & 0xFF);
    e.memo->SetBinaryMode(true);
    e.memo->Lines()->Clear();
    e.memo->Lines()->Add(data);
    data.clear();
    data.shrink_to_fit();
    e.memo->SetHasLoaded(true);
    e.memo->SetHexView(true);
    e.memo->Lines()->GetHexCount();
    TQXHexView& view = e.memo->HexViewObject();
    view.HexGotoAddress(static_cast<int>(kBytes), false);
    const char16_t digits[] = u"5a";
    int n = 0;
    for (auto _ : state) {
        char16_t key = digits[n++ % 2];
        view.HexKeyPress(key);
        benchmark::DoNotOptimize(key);
    }
    state.counters["bytes_added"] = static_cast<double>(e.memo->Lines()->TotalHexCount() - kBytes);
}
BENCHMARK(HexTypeDigitAtEnd_ours)
    ->Name("hex_type_digit_end/ours")
    ->Iterations(kKeys)
    ->Unit(benchmark::kMicrosecond);

void TextKeyAtEnd_floor(benchmark::State& state)
{
    Editor e;
    TQXMemoStrings& lines = *e.memo->Lines();
    lines.Clear();
    for (int i = 0; i < kRows; ++i)
        lines.DoAdd(std::u16string(static_cast<std::size_t>(i % 49), static_cast<char16_t>(u'a' + i % 26)));
    e.memo->SetHasLoaded(true);
    const int last = kRows - 1;
    const int x = lines.GetLineLength(last);
    e.memo->PlaceCaretAndSelection(x, last, x, last, x, last);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.memo->InsertChar(u'k'));
}
BENCHMARK(TextKeyAtEnd_floor)
    ->Name("hex_type_digit_end/floor")
    ->Iterations(kKeys)
    ->Unit(benchmark::kMicrosecond);

} // namespace
