// One screen of the 24 MB C header painted in syntax colours (1000 x 700 pixels) once every
// row's state is stored: at the end of the file against the same paint at its start. The
// start screen has no rows above it, so it is the floor: a screen at the end must cost what
// it costs, not walk the million rows above it.
// RegExBlockRow: one row of 20,000 chars of code scanned and painted whole under a set with a
// pattern block that never matches, against the same row under the set without it (the
// floor): a pattern block is tried where a block may start, never searched along the row.
#include "BenchHeader.h"
#include "CSyntax.h"
#include "MeasuringSurfaces.h"
#include "RowStates.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/LineDrawState.h"

#include <benchmark/benchmark.h>

#include <climits>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

struct PaintedHeader {
    PaintedHeader()
    {
        const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-paint").string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        zelvo::test::SetCLexicalRules(set);
        set.FSymbols = u"!%&()*+,-./:;<=>?[]^{|}~";
        set.FHexIdentifier = u"0x";
        auto group = std::make_unique<TKeyWord>();
        for (const char16_t* word : {u"#define", u"#endif", u"#ifndef"})
            group->KeyWords.Add(word);
        group->KeyWords.Sort();
        set.FKeyWords.push_back(std::move(group));
        memo = std::make_unique<TQXMemo>(host);
        host.SetBoundsRect({0, 0, kWidth, kHeight});
        memo->FontChanged();
        memo->Options().FStyles = &set;
        memo->Lines()->SetCodePage(1252);
        memo->Lines()->LoadFromFile(zelvo::bench::HeaderPath(), true, nullptr);
        memo->SetHasLoaded(true);
        memo->ResizeScrollBars(false, 0);
        zelvo::test::StoreRowScanStates(*memo);
        screen = std::make_unique<zelvo::bench::MeasuringImage>(kWidth, kHeight);
    }

    void PaintAt(int top)
    {
        memo->SetTopLine(top);
        memo->Paint(*screen);
    }

    zelvo::bench::MeasuringSurfaces surfaces;
    zelvo::HeadlessControlHost host{&surfaces};
    TQXCustomMemoStyles set;
    std::unique_ptr<TQXMemo> memo;
    std::unique_ptr<zelvo::bench::MeasuringImage> screen;
};

PaintedHeader& Doc()
{
    static PaintedHeader doc;
    return doc;
}

void Paint(benchmark::State& state, bool atEnd)
{
    PaintedHeader& doc = Doc();
    const int top = atEnd ? doc.memo->Lines()->Count() - doc.memo->VisibleRowMax() : 0;
    doc.PaintAt(top);
    for (auto _ : state)
        doc.memo->Paint(*doc.screen);
    bool cached = false;
    doc.memo->GetLineStyle(doc.memo->Lines()->Count() - 1, cached);
    if (!cached)
        state.SkipWithError("the last row's state was not stored");
    state.counters["rows"] = doc.memo->VisibleRowMax();
}

void SyntaxPaintScreenAtEnd24MB_ours(benchmark::State& state)
{
    Paint(state, true);
}
void SyntaxPaintScreenAtEnd24MB_floor(benchmark::State& state)
{
    Paint(state, false);
}

struct LongRow {
    explicit LongRow(bool withPattern)
    {
        zelvo::test::SetCLexicalRules(set);
        set.FSymbols = u"!%&()*+,-./:;<=>?[]^{|}~";
        if (withPattern) {
            auto block = std::make_unique<TBlock>();
            block->Name = u"#Never";
            block->Start = u"@@[a-z]+@@";
            block->Stop = u"@@";
            set.FBlocks.push_back(std::move(block));
        }
        memo = std::make_unique<TQXMemo>(host);
        host.SetBoundsRect({0, 0, kWidth, kHeight});
        memo->FontChanged();
        memo->Options().FStyles = &set;
        std::u16string row;
        while (row.size() < 20000)
            row += u"value = other + f(a, \"b\") * 12; ";
        row.resize(20000);
        // The control starts with one empty row: the long row takes its place.
        memo->Lines()->Clear();
        memo->Lines()->SetAt(0, row);
        screen = std::make_unique<zelvo::bench::MeasuringImage>(kWidth, kHeight);
    }
    void ScanAndPaint()
    {
        TStyle state;
        TQXCustomMemo::ClearStyle(state, true);
        TStyle scanned = state;
        memo->GetUpLineStyle(0, 0, -1, scanned, false);
        zelvo::LineDrawState S;
        S.Canvas = screen.get();
        S.RowRect = {0, 0, kWidth, 16};
        S.State = &state;
        S.Styles = &set;
        S.TextRect = {0, 0, INT_MAX / 2, 16}; // the whole row, as an export paints it
        S.Mode = dmScreen;
        S.Line = 0;
        memo->DrawSegments(S, memo->Lines()->View(0), nullptr);
        benchmark::DoNotOptimize(scanned.Block.Id);
    }

    zelvo::bench::MeasuringSurfaces surfaces;
    zelvo::HeadlessControlHost host{&surfaces};
    TQXCustomMemoStyles set;
    std::unique_ptr<TQXMemo> memo;
    std::unique_ptr<zelvo::bench::MeasuringImage> screen;
};

void RegExBlockRow(benchmark::State& state, bool withPattern)
{
    LongRow row(withPattern);
    if (row.memo->Lines()->Count() != 1 || row.memo->Lines()->GetLineLength(0) != 20000) {
        state.SkipWithError("the long row is not the document's only row");
        return;
    }
    for (auto _ : state)
        row.ScanAndPaint();
}
void RegExBlockRow_ours(benchmark::State& state)
{
    RegExBlockRow(state, true);
}
void RegExBlockRow_floor(benchmark::State& state)
{
    RegExBlockRow(state, false);
}

} // namespace

BENCHMARK(RegExBlockRow_ours)->Name("RegExBlockRow/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(RegExBlockRow_floor)->Name("RegExBlockRow/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(SyntaxPaintScreenAtEnd24MB_ours)
    ->Name("SyntaxPaintScreenAtEnd24MB/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000);
BENCHMARK(SyntaxPaintScreenAtEnd24MB_floor)
    ->Name("SyntaxPaintScreenAtEnd24MB/floor")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000);
