// Find in files with the search worker, counting hits without a window, beside ripgrep counting
// matching lines over the same tree in the same run (warm cache: the tree is read once before
// either side is timed): the fastest tool that does this work, reading files in parallel as the
// worker may.
// Cases: a literal (`rg -c`), the same without regard to case (`rg -ci`), and an expression.
// Every pattern occurs at most once per line, so the hit totals ("hits") must equal ripgrep's
// line counts. ripgrep leaves dot-folders and dot-files out as the worker does, reads no ignore
// files (`--no-ignore`: the worker has none), and follows symbolic links (`-L`) as the worker
// does for linked files (it also enters linked folders, which the worker leaves out); it leaves
// out files it takes for binary, so on a tree with such files the two totals differ by their hits.
#include "FindInFilesTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Case {
    const char* rgFlags;
    const char* rgPattern;
    std::u16string find;
    bool regex, matchCase;
};

const Case kCases[] = {
    {"-F", "EXPORT_SYMBOL_GPL", u"EXPORT_SYMBOL_GPL", false, true},
    {"-F -i", "EXPORT_SYMBOL_GPL", u"EXPORT_SYMBOL_GPL", false, false},
    {"", "static[[:blank:]]+inline", u"static[ \\t]+inline", true, true},
};

std::string RgCommand(const Case& c)
{
    return std::string("LC_ALL=C rg -c --no-ignore -L --no-messages ") + c.rgFlags + " -e '" + c.rgPattern +
           "' '" + zelvo::bench::SearchTree().string() + "'";
}

// The tree is read once before anything is timed, whichever side runs first: a run of the
// other benchmarks can have pushed it out of the page cache, and the side that met it cold
// would be timed reading the disk.
void WarmTree()
{
    static const bool warmed = [] {
        return std::system((RgCommand(kCases[0]) + " > /dev/null").c_str()) == 0;
    }();
    (void)warmed;
}

void Ours(benchmark::State& state)
{
    WarmTree();
    const Case& c = kCases[state.range(0)];
    TAdvSearchOptions o;
    o.bFolder = o.bSubFolders = o.bListItemsFound = true;
    o.sFolder = zelvo::bench::SearchTree().u16string();
    o.sFileTypes = "*.*";
    o.sFind = c.find;
    o.bRegular = c.regex;
    o.bCase = c.matchCase;
    long long hits = 0;
    for (auto _ : state)
        hits = zelvo::bench::CountWithoutWindow(o);
    state.counters["hits"] = static_cast<double>(hits);
}

void Floor(benchmark::State& state)
{
    WarmTree();
    const Case& c = kCases[state.range(0)];
    long long hits = 0;
    const std::string command = RgCommand(c);
    for (auto _ : state) {
        hits = 0;
        FILE* out = ::popen(command.c_str(), "r");
        if (!out) {
            state.SkipWithError("rg did not start");
            return;
        }
        char line[8192];
        while (std::fgets(line, sizeof line, out)) {
            const std::string s(line);
            hits += std::atoll(s.substr(s.rfind(':') + 1).c_str());
        }
        ::pclose(out);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

} // namespace

BENCHMARK(Ours)->Name("FindInFiles/literal/ours")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Floor)->Name("FindInFiles/literal/floor")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours)->Name("FindInFiles/nocase/ours")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Floor)->Name("FindInFiles/nocase/floor")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours)->Name("FindInFiles/expression/ours")->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Floor)->Name("FindInFiles/expression/floor")->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
