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
// FindInFiles/<case>/ours is the search in this process, which has started and stays: beside
// ripgrep's whole process it leaves out a process's start and end, and what a first search of a
// process costs (fresh memory for every buffer).
// FindInFilesWhole/<case>: the same searches as whole processes on both sides, as a user waits
// for them: this program started again to run the worker once and print its count (start, the
// walk, the reads, the search and the end of the process, no window), beside ripgrep's process;
// both report their processor time (`cpu_s`) beside the wall time.
#include "BenchWholeProcess.h"
#include "FindInFilesTree.h"

#include "platform/Utf8.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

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

TAdvSearchOptions SearchOptions(const Case& c)
{
    TAdvSearchOptions o;
    o.bFolder = o.bSubFolders = o.bListItemsFound = true;
    o.sFolder = zelvo::bench::SearchTree().u16string();
    o.sFileTypes = "*.*";
    o.sFind = c.find;
    o.bRegular = c.regex;
    o.bCase = c.matchCase;
    return o;
}

void Ours(benchmark::State& state)
{
    WarmTree();
    const TAdvSearchOptions o = SearchOptions(kCases[state.range(0)]);
    long long hits = 0;
    for (auto _ : state)
        hits = zelvo::bench::CountWithoutWindow(o);
    state.counters["hits"] = static_cast<double>(hits);
}

// The argument that makes this program the whole process of one search.
constexpr char kSearchOnce[] = "--search-once";
// The same listing every hit as "file:line:column:length:shown line" (line and column from 1,
// column and length in UTF-16 units), to compare with ripgrep's `-n --column` or with another build.
constexpr char kListOnce[] = "--list-once";

int ListHits(const TAdvSearchOptions& Options)
{
    struct ListingHost : zelvo::AdvSearchHost {
        bool done = false;
        int ActiveDocumentId() override { return 0; }
        std::vector<int> DocumentIds() override { return {}; }
        zelvo::MemoSearchRole* DocumentMemo(int) override { return nullptr; }
        void AddSearchItems(const TAdvSearchOptions&, std::vector<zelvo::TSearchItem> items) override
        {
            for (const zelvo::TSearchItem& item : items)
                std::printf("%s:%d:%d:%d:%s\n", zelvo::Utf16ToUtf8(item.sFile).c_str(), item.line + 1,
                            item.posx + 1, item.slen, zelvo::Utf16ToUtf8(item.sText).c_str());
        }
        void AdvSearchThreadsDone(const TAdvSearchOptions&, const zelvo::TAdvSearchResult& result) override
        {
            if (!result.ErrorMessage.empty())
                std::printf("error: %s\n", zelvo::Utf16ToUtf8(result.ErrorMessage).c_str());
            done = true;
        }
    };
    zelvo::ManualUiQueue queue;
    ListingHost host;
    zelvo::TAdvSearchThread worker(host, queue, Options);
    while (!host.done)
        queue.DrainWaiting(50);
    return 0;
}

// The sum of the counts in rg -c's lines ("path:count").
long long SumCounts(const std::string& Path)
{
    long long hits = 0;
    std::ifstream in(Path);
    for (std::string line; std::getline(in, line);)
        hits += std::atoll(line.c_str() + line.rfind(':') + 1);
    return hits;
}

std::string CountsFile(const char* Side)
{
    return (std::filesystem::temp_directory_path() /
            ("zelvo-bench-fif-" + std::to_string(::getpid()) + "-" + Side + ".txt"))
        .string();
}

void WholeOurs(benchmark::State& state)
{
    WarmTree();
    // The process searches this very tree (a generated one is named by the process that made it).
    ::setenv("ZELVO_SEARCH_TREE", zelvo::bench::SearchTree().c_str(), 1);
    const std::string out = CountsFile("ours");
    if (!zelvo::bench::TimeWholeProcess(state,
                                        {"/proc/self/exe", kSearchOnce, std::to_string(state.range(0))}, out))
        return;
    std::ifstream in(out);
    long long hits = -1;
    in >> hits;
    state.counters["hits"] = static_cast<double>(hits);
    std::filesystem::remove(out);
}

void WholeFloor(benchmark::State& state)
{
    WarmTree();
    const Case& c = kCases[state.range(0)];
    std::vector<std::string> args = {"rg", "-c", "--no-ignore", "-L", "--no-messages"};
    for (const char* f = c.rgFlags; *f;) {
        const char* end = std::strchr(f, ' ');
        const std::size_t n = end ? static_cast<std::size_t>(end - f) : std::strlen(f);
        args.emplace_back(f, n);
        f += n + (end ? 1 : 0);
    }
    args.insert(args.end(), {"-e", c.rgPattern, zelvo::bench::SearchTree().string()});
    const std::string out = CountsFile("floor");
    if (!zelvo::bench::TimeWholeProcess(state, args, out))
        return;
    state.counters["hits"] = static_cast<double>(SumCounts(out));
    std::filesystem::remove(out);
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

// Started with kSearchOnce and a case's number, the program is the whole process of that one
// search and prints its count; otherwise it runs the benchmarks.
int main(int argc, char** argv)
{
    // A pattern of one's own after the case, and a folder: the case's options with those.
    if (argc >= 3 && std::strcmp(argv[1], kListOnce) == 0) {
        TAdvSearchOptions o = SearchOptions(kCases[std::atoi(argv[2])]);
        // "2i": the case's search without regard to case.
        if (std::strchr(argv[2], 'i'))
            o.bCase = false;
        if (argc >= 4)
            o.sFind = zelvo::Utf8ToUtf16(argv[3]);
        if (argc >= 5)
            o.sFolder = zelvo::Utf8ToUtf16(argv[4]);
        return ListHits(o);
    }
    if (argc == 3 && std::strcmp(argv[1], kSearchOnce) == 0) {
        const long long hits = zelvo::bench::CountWithoutWindow(SearchOptions(kCases[std::atoi(argv[2])]));
        std::printf("%lld\n", hits);
        return 0;
    }
    // The whole processes, after the searches in this process, case by case.
    const char* const names[] = {"literal", "nocase", "expression"};
    using Side = void (*)(benchmark::State&);
    const std::pair<const char*, Side> sides[] = {{"ours", WholeOurs}, {"floor", WholeFloor}};
    for (int k = 0; k < static_cast<int>(std::size(names)); ++k)
        for (const auto& [side, run] : sides)
            benchmark::RegisterBenchmark((std::string("FindInFilesWhole/") + names[k] + "/" + side).c_str(),
                                         run)
                ->Arg(k)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(3); // one round, on a shared machine, is mostly its noise
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
