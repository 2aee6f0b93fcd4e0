// One screen (1000 x 700 pixels) of a style sheet with a colour value on every row, painted
// with the boxes behind the values (ours) and the same screen with them switched off (the
// floor): the recogniser and the boxes may cost at most half of a plain paint again.
#include "MeasuringSurfaces.h"
#include "RowStates.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "settings/HtmlColorNames.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Both benchmarks share one style sheet document, built on first use, and differ only in the
// switch that Paint sets before its loop. Row texts, the CSS definition and stored scan states are
// prepared once in the constructor, so the timed loop holds nothing but repeated paints into the
// same measuring image.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;
// The empty u"" prefix makes the whole concatenated literal char16_t, whatever the macro's plain
// string holds.
constexpr char16_t kDefinition[] = u"" ZELVO_SOURCE_DIR "/data/Syntax/CSS.syx";

struct StyleSheet {
    StyleSheet()
    {
        const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-colours").string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        set = std::make_unique<TQXCustomMemoStyles>(kDefinition);
        set->FSyntaxName = u"CSS";
        memo = std::make_unique<TQXMemo>(host);
        host.SetBoundsRect({0, 0, kWidth, kHeight});
        memo->FontChanged();
        memo->Options().FStyles = set.get();
        // Named colours such as darkslateblue carry no digits to read, so the editor asks this
        // handler for their value.
        memo->Events().OnGetHTMLColor = [](TObject*, const std::u16string& name, std::u16string& value) {
            value = zelvo::HtmlColorLookup(name);
        };
        static constexpr const char16_t* kValues[] = {
            u"#a1b2c3", u"rgb(10, 20, 30)",        u"darkslateblue",
            u"#f0a",    u"rgba(200, 100, 0, 0.5)", u"hsl(210, 50%, 40%)"};
        memo->Lines()->Clear();
        // The six notations take turns: row 100 gets index 100 % 6 = 4, the rgba() form.
        for (int i = 0; i < 2000; ++i) {
            const std::string n = std::to_string(i);
            memo->Lines()->Add(u".rule-" + std::u16string(n.begin(), n.end()) + u" { border: 1px solid " +
                               kValues[i % 6] + u"; margin: 0 auto; }");
        }
        memo->SetHasLoaded(true);
        memo->ResizeScrollBars(false, 0);
        zelvo::test::StoreRowScanStates(*memo);
        screen = std::make_unique<zelvo::bench::MeasuringImage>(kWidth, kHeight);
    }

    // Members are destroyed in reverse order, so the editor goes before the style set its options
    // point to and before the host it was built on.
    zelvo::bench::MeasuringSurfaces surfaces;
    zelvo::HeadlessControlHost host{&surfaces};
    std::unique_ptr<TQXCustomMemoStyles> set;
    std::unique_ptr<TQXMemo> memo;
    std::unique_ptr<zelvo::bench::MeasuringImage> screen;
};

StyleSheet& Sheet()
{
    static StyleSheet sheet;
    return sheet;
}

void Paint(benchmark::State& state, bool boxes)
{
    StyleSheet& s = Sheet();
    // Set on every call, because the shared editor still has the other benchmark's setting.
    s.memo->SetHighlightColorValues(boxes);
    s.memo->SetTopLine(100);
    // Row 100 holds exactly one colour value; any other count marks the run as failed, and the
    // loop below then makes no passes.
    if (boxes && s.memo->FindColorValues(100, s.set.get()).size() != 1)
        state.SkipWithError("no colour value read on the screen's first row");
    for (auto _ : state)
        s.memo->Paint(*s.screen);
    state.counters["rows"] = s.memo->VisibleRowMax();
}

void ColourValuesScreen_ours(benchmark::State& state)
{
    Paint(state, true);
}
void ColourValuesScreen_floor(benchmark::State& state)
{
    Paint(state, false);
}

} // namespace

BENCHMARK(ColourValuesScreen_ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(ColourValuesScreen_floor)->Unit(benchmark::kMicrosecond);
