// Find in files with the search worker, counting hits without a window, beside grep counting
// matching lines over the same tree in the same run (warm cache: each side runs more than
// once). Cases: a literal beside `grep -rc`, the same without regard to case beside
// `grep -rci`, and an expression beside `grep -rcE`. Every pattern occurs at most once per
// line, so the hit totals ("hits") must equal grep's line counts.
// The tree is the one FindInFilesTree.h chooses. grep leaves dot-folders out as the worker
// does; it also leaves out files reached through a symbolic link, which the worker reads (only
// linked folders are not followed), so on a tree with linked files the worker's totals are
// higher by their hits.
#include "FindInFilesTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Case {
    const char* grepFlags;
    const char* grepPattern;
    std::u16string find;
    bool regex, matchCase;
};

const Case kCases[] = {
    {"-rc", "EXPORT_SYMBOL_GPL", u"EXPORT_SYMBOL_GPL", false, true},
    {"-rci", "EXPORT_SYMBOL_GPL", u"EXPORT_SYMBOL_GPL", false, false},
    {"-rcE", "static[[:blank:]]+inline", u"static[ \\t]+inline", true, true},
};

void Ours(benchmark::State& state)
{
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
    const Case& c = kCases[state.range(0)];
    long long hits = 0;
    const std::string command = std::string("grep --exclude-dir='.*' --exclude='.*' ") + c.grepFlags + " '" +
                                c.grepPattern + "' '" + zelvo::bench::SearchTree().string() + "'";
    for (auto _ : state) {
        hits = 0;
        FILE* out = ::popen(command.c_str(), "r");
        if (!out) {
            state.SkipWithError("grep did not start");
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
