// Find in files with the search worker, counting hits without a window, beside grep counting
// matching lines over the same tree in the same run (warm cache: each side runs more than
// once). Cases: a literal beside `grep -rc`, the same without regard to case beside
// `grep -rci`, and an expression beside `grep -rcE`. Every pattern occurs at most once per
// line, so the hit totals ("hits") must equal grep's line counts.
// The tree is the one ZELVO_SEARCH_TREE names, else the kernel tree bench/kernel-files.sh
// extracts under build/kernel when it is there, else a small generated tree (so bench/run.sh
// stays fast). grep leaves dot-folders out as the worker does; it also leaves out files reached
// through a symbolic link, which the worker reads (only linked folders are not followed), so
// on a tree with linked files the worker's totals are higher by their hits.
#include "platform/UiQueue.h"
#include "search/AdvSearchThread.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path GeneratedTree()
{
    const fs::path dir = fs::temp_directory_path() / ("zelvo-bench-tree-" + std::to_string(::getpid()));
    std::mt19937 rng(11);
    const char* lines[] = {"static inline int f(void);\n", "EXPORT_SYMBOL_GPL(f);\n", "export_symbol_gpl(g);\n",
                           "\tstatic  inline void *p;\n", "\treturn value;\n", "/* comment */\n", "int x = 0;\n"};
    for (int d = 0; d < 20; ++d)
        for (int f = 0; f < 25; ++f) {
            const fs::path file = dir / ("d" + std::to_string(d)) / ("f" + std::to_string(f) + ".c");
            fs::create_directories(file.parent_path());
            std::string text;
            for (int l = 0; l < 400; ++l)
                text += lines[rng() % std::size(lines)];
            std::ofstream(file, std::ios::binary) << text;
        }
    return dir;
}

const fs::path& Tree()
{
    static const fs::path tree = [] {
        if (const char* given = std::getenv("ZELVO_SEARCH_TREE"))
            return fs::path(given);
        std::error_code ec;
        const fs::path kernel = fs::path(ZELVO_BUILD_DIR) / "kernel";
        for (const auto& entry : fs::directory_iterator(kernel, ec))
            if (entry.is_directory() && entry.path().filename().string().rfind("linux-source-", 0) == 0)
                return entry.path();
        return GeneratedTree();
    }();
    return tree;
}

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

struct CountingHost : zelvo::AdvSearchHost {
    long long hits = 0;
    bool done = false;
    int ActiveDocumentId() override { return 0; }
    std::vector<int> DocumentIds() override { return {}; }
    TQXMemo* DocumentMemo(int) override { return nullptr; }
    void AddSearchItems(const TAdvSearchOptions&, std::vector<zelvo::TSearchItem> items) override
    {
        hits += static_cast<long long>(items.size());
    }
    void AdvSearchThreadsDone(const TAdvSearchOptions&, const zelvo::TAdvSearchResult&) override { done = true; }
};

void Ours(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    long long hits = 0;
    for (auto _ : state) {
        zelvo::ManualUiQueue queue;
        CountingHost host;
        TAdvSearchOptions o;
        o.bFolder = o.bSubFolders = o.bListItemsFound = true;
        o.sFolder = Tree().u16string();
        o.sFileTypes = "*.*";
        o.sFind = c.find;
        o.bRegular = c.regex;
        o.bCase = c.matchCase;
        zelvo::TAdvSearchThread worker(host, queue, o);
        while (!host.done)
            queue.DrainWaiting(50);
        hits = host.hits;
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void Floor(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    long long hits = 0;
    const std::string command = std::string("grep --exclude-dir='.*' --exclude='.*' ") + c.grepFlags + " '" +
                                c.grepPattern + "' '" + Tree().string() + "'";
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
