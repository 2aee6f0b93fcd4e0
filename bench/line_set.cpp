// Taking repeated lines out of generated rows beside awk and sort on the same file in the
// same run. The row count is ZELVO_LINESET_ROWS, 1,000,000 unless set; half of the rows
// repeat an earlier one, anywhere in the file.
// DeleteDuplicates: the first of equal lines stays, in place; the floor is
// `awk '!seen[$0]++'`, which keeps the same rows in the same order.
// UniqueSort: the lines sorted with the repeats taken out (two undo records); the floor is
// `sort -u`.
// Both commands work on the loaded document and leave their undo records (loading is not
// timed).
// DeleteDuplicatesUndo and DeleteDuplicatesRedo: undo of the command, and redo after that undo
// (the command and the undo before them are not timed); the floor is the command itself on the
// same document, which an undo or redo must not take longer than.
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include "BenchEditor.h"
#include "BenchTempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

int RowCount()
{
    return zelvo::bench::CountFromEnvironment("ZELVO_LINESET_ROWS", 1'000'000, 2);
}

const std::string& Folder()
{
    return zelvo::bench::FolderOf("zelvo-bench-lineset");
}

// Distinct rows, each of them twice, in a shuffled order: the repeats stand all over the file.
const std::string& File()
{
    static const std::string path = [] {
        const int n = RowCount();
        const char* words[] = {"alpha", "Beta", "gamma", "delta", "Epsilon", "zeta", "eta", "Theta"};
        std::vector<std::string> rows;
        rows.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n / 2; ++i)
            rows.push_back(std::string(words[i % 8]) + " " + std::to_string(i) + " " + words[(i / 8) % 8]);
        std::vector<std::string> repeats(rows.begin(), rows.end());
        rows.insert(rows.end(), repeats.begin(), repeats.end());
        std::shuffle(rows.begin(), rows.end(), std::mt19937(68));
        const std::string p = Folder() + "/rows.txt";
        std::ofstream out(p, std::ios::binary);
        for (const std::string& row : rows)
            out << row << '\n';
        return p;
    }();
    return path;
}

void Command(benchmark::State& state, const std::function<void(TQXMemo&)>& command)
{
    zelvo::bench::TimeOnLoadedFile(state, File(), command);
}

// Times Step after Before on a freshly loaded document (the load and Before untimed),
// counting the rows it leaves.
void AfterCommand(benchmark::State& state, const std::function<void(TQXMemo&)>& Before,
                  const std::function<void(TQXMemo&)>& Step)
{
    zelvo::bench::TimeAfterOnLoadedFile(state, File(), Before, Step);
}

void Tool(benchmark::State& state, const std::string& command)
{
    const std::string line = "LC_ALL=C " + command + " '" + File() + "' > '" + Folder() + "/out.txt'";
    for (auto _ : state)
        if (std::system(line.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
}

void DeleteDuplicates_ours(benchmark::State& state)
{
    Command(state, [](TQXMemo& memo) { memo.acnDeleteDuplicateLines(); });
}
void DeleteDuplicates_floor(benchmark::State& state)
{
    Tool(state, "awk '!seen[$0]++'");
}
void DeleteDuplicatesUndo_ours(benchmark::State& state)
{
    AfterCommand(
        state, [](TQXMemo& memo) { memo.acnDeleteDuplicateLines(); }, [](TQXMemo& memo) { memo.Undo(); });
}
void DeleteDuplicatesUndo_floor(benchmark::State& state)
{
    DeleteDuplicates_ours(state);
}
void DeleteDuplicatesRedo_ours(benchmark::State& state)
{
    AfterCommand(
        state,
        [](TQXMemo& memo) {
            memo.acnDeleteDuplicateLines();
            memo.Undo();
        },
        [](TQXMemo& memo) { memo.Redo(); });
}
void DeleteDuplicatesRedo_floor(benchmark::State& state)
{
    DeleteDuplicates_ours(state);
}
void UniqueSort_ours(benchmark::State& state)
{
    Command(state, [](TQXMemo& memo) { memo.acnSortSelectedLines(true); });
}
void UniqueSort_floor(benchmark::State& state)
{
    Tool(state, "sort -u");
}

} // namespace

#define ZELVO_LINESET_BENCH(fn, name) BENCHMARK(fn)->Name(name)->Unit(benchmark::kMillisecond)->Iterations(2)
ZELVO_LINESET_BENCH(DeleteDuplicates_ours, "DeleteDuplicates/ours");
ZELVO_LINESET_BENCH(DeleteDuplicates_floor, "DeleteDuplicates/floor");
ZELVO_LINESET_BENCH(DeleteDuplicatesUndo_ours, "DeleteDuplicatesUndo/ours");
ZELVO_LINESET_BENCH(DeleteDuplicatesUndo_floor, "DeleteDuplicatesUndo/floor");
ZELVO_LINESET_BENCH(DeleteDuplicatesRedo_ours, "DeleteDuplicatesRedo/ours");
ZELVO_LINESET_BENCH(DeleteDuplicatesRedo_floor, "DeleteDuplicatesRedo/floor");
ZELVO_LINESET_BENCH(UniqueSort_ours, "UniqueSort/ours");
ZELVO_LINESET_BENCH(UniqueSort_floor, "UniqueSort/floor");
