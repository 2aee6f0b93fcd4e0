#pragma once
// A headless editor with a file loaded, as the benchmarks that search a whole document use it,
// and the timing of one command on a freshly loaded file.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace zelvo::bench {

struct LoadedEditor {
    explicit LoadedEditor(const std::string& path)
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<TQXMemo>(host);
        memo->FontChanged();
        host.SetBoundsRect({0, 0, 800, 600});
        memo->Lines()->LoadFromFile(path, true, nullptr);
        memo->SetHasLoaded(true);
    }
    HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

// Times Step after Before on the file freshly loaded into an editor with an empty undo list
// (the load and Before untimed), counting the rows and undo records Step leaves: an undo or
// redo after the command it steps over, or the command itself after nothing.
template <typename Before, typename Step>
void TimeAfterOnLoadedFile(benchmark::State& state, const std::string& path, Before before, Step step)
{
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessControlHost host;
        auto memo = std::make_unique<TQXMemo>(host);
        memo->Lines()->LoadFromFile(path);
        memo->GetInternalUndoList()->Clear();
        before(*memo);
        state.ResumeTiming();
        step(*memo);
        state.PauseTiming();
        state.counters["rows"] = memo->Lines()->Count();
        state.counters["records"] = memo->GetInternalUndoList()->Count();
        memo.reset();
        state.ResumeTiming();
    }
}

// Times Run on the file loaded into an editor with an empty undo list (the load untimed),
// counting the rows and undo records it leaves.
template <typename Run> void TimeOnLoadedFile(benchmark::State& state, const std::string& path, Run run)
{
    TimeAfterOnLoadedFile(
        state, path, [](TQXMemo&) {}, run);
}

} // namespace zelvo::bench
