// Find in files into the results panel: the time from starting the worker on the first case of
// the find-in-files benchmark (a literal over the same tree) until the offscreen panel's model
// holds every hit, beside the worker counting the same hits without a window. The difference is
// what handing the batches to the user-interface thread and filling the tree costs.
#include "BenchQtApplication.h"
#include "FindInFilesTree.h"

#include "platform/UiQueue.h"
#include "platform/qt/QtUiQueue.h"
#include "search/AdvSearchThread.h"
#include "search/forms/SearchResultsPanel.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

TAdvSearchOptions FirstCase()
{
    TAdvSearchOptions o;
    o.bFolder = o.bSubFolders = o.bListItemsFound = true;
    o.sFolder = zelvo::bench::SearchTree().u16string();
    o.sFileTypes = "*.*";
    o.sFind = u"EXPORT_SYMBOL_GPL";
    o.bCase = true;
    return o;
}

struct PanelHost : zelvo::AdvSearchHost {
    explicit PanelHost(zelvo::SearchResultsPanel& panel) : panel_(panel) {}
    long long hits = 0;
    bool done = false;
    int ActiveDocumentId() override { return 0; }
    std::vector<int> DocumentIds() override { return {}; }
    zelvo::MemoSearchRole* DocumentMemo(int) override { return nullptr; }
    void AddSearchItems(const TAdvSearchOptions& Options, std::vector<zelvo::TSearchItem> Items) override
    {
        hits += static_cast<long long>(Items.size());
        panel_.Model().AddSearchItems(Options, Items);
    }
    void AdvSearchThreadsDone(const TAdvSearchOptions&, const zelvo::TAdvSearchResult&) override
    {
        done = true;
    }

private:
    zelvo::SearchResultsPanel& panel_;
};

void Ours(benchmark::State& state)
{
    EnsureBenchApplication();
    long long hits = 0, rows = 0;
    for (auto _ : state) {
        auto panel = std::make_unique<zelvo::SearchResultsPanel>(
            [](std::u16string_view, std::u16string_view Default) { return std::u16string(Default); },
            nullptr);
        PanelHost host(*panel);
        zelvo::QtUiQueue queue(panel.get());
        const TAdvSearchOptions o = FirstCase();
        panel->Model().Start(o);
        zelvo::TAdvSearchThread worker(host, queue, o);
        while (!host.done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        hits = host.hits;
        rows = 0;
        for (int file = 0; file < panel->Model().rowCount(); ++file)
            rows += panel->Model().rowCount(panel->Model().index(file, 0));
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["rows"] = static_cast<double>(rows);
}

void Floor(benchmark::State& state)
{
    long long hits = 0;
    for (auto _ : state)
        hits = zelvo::bench::CountWithoutWindow(FirstCase());
    state.counters["hits"] = static_cast<double>(hits);
}

} // namespace

BENCHMARK(Ours)->Name("FindInFilesPanel/literal/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Floor)->Name("FindInFilesPanel/literal/floor")->Unit(benchmark::kMillisecond)->UseRealTime();
