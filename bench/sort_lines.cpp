// Sorting generated rows (a word, a number, a word; LF breaks) beside GNU sort on the same
// file in the same run. The row count is ZELVO_SORT_ROWS, 1,000,000 unless set.
// SortText: ascending natural text order; the floor is `sort -f -V`, which gives the same order.
// SortNumeric: ascending by the number at the line's start; the floor is `sort -n` (the rows'
// numbers are plain decimals, which `-n` reads without the floating-point parse of `-g`).
// Every floor runs in the C locale, as the rows are ASCII.
// The engine alone works on the rows held in memory; the command works on the loaded
// document and leaves its undo record (loading is not timed): both leave out the reading and
// writing that the floor's whole process does.
// SortTextWhole, SortNumericWhole: the whole work on both sides, as a user does it: the
// command-line tool opens the file in an editor, sorts every line with the editor's command and
// saves, beside the same `sort` on the file, each as a whole process. The saved text must hold
// the tool's lines in the tool's order, but for rows of equal numbers, which `sort -n` puts in
// byte order and the editor in the order they had in the file (checked): `rows_unlike_tool`
// counts the rows that stand where the tool has another.
// AdvancedSort: keys columns 1-3 then 4-4 with repeated lines removed; the floor is one
// `sort -u -k1.1,1.3 -k1.4,1.4 -k1`: the last key is the whole line, so -u drops exactly the
// repeated lines.
// AdvancedSortKeyDuplicates: key columns 1-3 with key duplicates removed (nearly every row
// goes); the floor is `sort -u -k1.1,1.3`.
#include "commands/AdvancedSort.h"
#include "commands/SuperSort.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include "BenchEditor.h"
#include "BenchTempFolder.h"
#include "BenchWholeProcess.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

int RowCount()
{
    return zelvo::bench::CountFromEnvironment("ZELVO_SORT_ROWS", 1'000'000, 1);
}

const std::string& Folder()
{
    return zelvo::bench::FolderOf("zelvo-bench-sort");
}

const std::vector<std::string>& Rows(bool numeric)
{
    auto make = [](bool number) {
        std::mt19937 rng(67);
        const char* words[] = {"alpha", "Beta", "gamma", "delta", "Epsilon", "zeta", "eta", "Theta"};
        std::vector<std::string> rows;
        for (int i = 0; i < RowCount(); ++i) {
            std::string row;
            if (number)
                row = std::to_string(rng() % 1'000'000) + "." + std::to_string(rng() % 100) + " ";
            row += words[rng() % 8];
            row += std::to_string(rng() % 5000);
            row += " ";
            row += words[rng() % 8];
            rows.push_back(row);
        }
        return rows;
    };
    static const std::vector<std::string> text = make(false);
    static const std::vector<std::string> numbers = make(true);
    return numeric ? numbers : text;
}

const std::string& File(bool numeric)
{
    auto write = [](bool number) {
        const std::string p = Folder() + (number ? "/numbers.txt" : "/words.txt");
        std::ofstream out(p, std::ios::binary);
        for (const std::string& row : Rows(number))
            out << row << '\n';
        return p;
    };
    static const std::string text = write(false);
    static const std::string numbers = write(true);
    return numeric ? numbers : text;
}

class VectorRows : public SortableRows {
public:
    explicit VectorRows(const std::vector<std::string>& rows)
    {
        for (const std::string& r : rows)
            rows_.emplace_back(r.begin(), r.end());
    }
    int Count() const override { return static_cast<int>(rows_.size()); }
    std::u16string Text(int Row) const override { return rows_[static_cast<size_t>(Row)]; }
    std::u16string_view TextView(int Row, std::u16string&) const override
    {
        return rows_[static_cast<size_t>(Row)];
    }
    void Swap(int A, int B) override { rows_[static_cast<size_t>(A)].swap(rows_[static_cast<size_t>(B)]); }
    bool ReadsSideBySide() const override { return true; }

private:
    std::vector<std::u16string> rows_;
};

void Engine(benchmark::State& state, bool numeric)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = std::make_unique<VectorRows>(Rows(numeric));
        TSuperSort sort;
        sort.FStartAtLine = 0;
        sort.FEndAtLine = rows->Count() - 1;
        TSuperSortOptionSet options{TSuperSortOptions::srtIgnoreBlank};
        if (numeric)
            options.Include(TSuperSortOptions::srtEvalNumeric);
        state.ResumeTiming();
        sort.SortStrings(*rows, {}, options);
        state.PauseTiming();
        rows.reset();
        state.ResumeTiming();
    }
}

template <class Run> void Command(benchmark::State& state, bool numeric, Run command)
{
    zelvo::bench::TimeOnLoadedFile(state, File(numeric), command);
}

void Pipeline(benchmark::State& state, const std::string& line)
{
    for (auto _ : state)
        if (std::system(line.c_str()) != 0)
            state.SkipWithError(("failed: " + line).c_str());
}

void Tool(benchmark::State& state, bool numeric, const std::string& command)
{
    Pipeline(state, "LC_ALL=C " + command + " '" + File(numeric) + "' > '" + Folder() + "/out.txt'");
}

void SortTextEngine_ours(benchmark::State& state)
{
    Engine(state, false);
}
void SortNumericEngine_ours(benchmark::State& state)
{
    Engine(state, true);
}
void SortTextCommand_ours(benchmark::State& state)
{
    Command(state, false, [](TQXMemo& memo) { memo.acnSortSelectedLines(false); });
}
void SortNumericCommand_ours(benchmark::State& state)
{
    Command(state, true, [](TQXMemo& memo) { memo.acnSortSelectedLinesNumeric(); });
}
// Key A on columns 1-3, as both advanced sorts use it.
TAdvancedSortOptions KeyOnFirstThreeColumns()
{
    TAdvancedSortOptions o;
    o.bUseKeyA = true;
    o.sColumnStartA = u"1";
    o.sColumnEndA = u"3";
    return o;
}
void AdvancedSort_ours(benchmark::State& state)
{
    TAdvancedSortOptions o = KeyOnFirstThreeColumns();
    o.bUseKeyB = true;
    o.sColumnStartB = u"4";
    o.sColumnEndB = u"4";
    o.bRemoveDuplicates = true;
    Command(state, false, [&](TQXMemo& memo) { memo.acnAdvancedSort(o); });
}
void AdvancedSortKeyDuplicates_ours(benchmark::State& state)
{
    TAdvancedSortOptions o = KeyOnFirstThreeColumns();
    o.bRemoveKeyDuplicatesA = true;
    Command(state, false, [&](TQXMemo& memo) { memo.acnAdvancedSort(o); });
}
void SortText_floor(benchmark::State& state)
{
    Tool(state, false, "sort -f -V");
}
void SortNumeric_floor(benchmark::State& state)
{
    Tool(state, true, "sort -n");
}
void AdvancedSort_floor(benchmark::State& state)
{
    Pipeline(state,
             "LC_ALL=C sort -u -k1.1,1.3 -k1.4,1.4 -k1 '" + File(false) + "' > '" + Folder() + "/out.txt'");
}
void AdvancedSortKeyDuplicates_floor(benchmark::State& state)
{
    Pipeline(state, "LC_ALL=C sort -u -k1.1,1.3 '" + File(false) + "' > '" + Folder() + "/out.txt'");
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(std::move(line));
    return lines;
}

std::string ToolOutput(bool numeric)
{
    return Folder() + (numeric ? "/sort-numbers.txt" : "/sort-words.txt");
}

std::vector<std::string> ToolCommand(bool numeric)
{
    if (numeric)
        return {"sort", "-n", File(true)};
    return {"sort", "-f", "-V", File(false)};
}

// Ours saved the tool's lines in its order, rows of equal numbers in the file's order; the
// count of rows that stand where the tool has another, or -1 when the saved text is wrong.
long RowsUnlikeTool(const std::string& saved, bool numeric)
{
    if (!std::filesystem::exists(ToolOutput(numeric)) &&
        !zelvo::bench::RunWholeProcess(ToolCommand(numeric), ToolOutput(numeric)).Ok)
        return -1;
    std::vector<std::string> ours = ReadLines(saved);
    std::vector<std::string> tool = ReadLines(ToolOutput(numeric));
    if (ours.size() != tool.size())
        return -1;
    long unlike = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        unlike += ours[i] != tool[i];
    if (unlike == 0)
        return 0;
    if (!numeric)
        return -1;
    // The rows' numbers are plain decimals, which strtod reads as the editor does.
    std::vector<std::string> stable = ReadLines(File(true));
    std::stable_sort(stable.begin(), stable.end(), [](const std::string& a, const std::string& b) {
        return std::strtod(a.c_str(), nullptr) < std::strtod(b.c_str(), nullptr);
    });
    return ours == stable ? unlike : -1;
}

void Whole(benchmark::State& state, bool numeric)
{
    const std::string saved = Folder() + (numeric ? "/ours-numbers.txt" : "/ours-words.txt");
    if (!zelvo::bench::TimeWholeProcess(
            state, {zelvo::bench::TextIoTool(), "sort", File(numeric), saved, numeric ? "numeric" : "text"}))
        return;
    const long unlike = RowsUnlikeTool(saved, numeric);
    if (unlike < 0)
        state.SkipWithError(
            "the saved text is not the tool's lines in its order, equal numbers in the file's");
    state.counters["rows_unlike_tool"] = static_cast<double>(unlike);
}

void SortTextWhole_ours(benchmark::State& state)
{
    Whole(state, false);
}
void SortNumericWhole_ours(benchmark::State& state)
{
    Whole(state, true);
}
void SortTextWhole_floor(benchmark::State& state)
{
    zelvo::bench::TimeWholeProcess(state, ToolCommand(false), ToolOutput(false));
}
void SortNumericWhole_floor(benchmark::State& state)
{
    zelvo::bench::TimeWholeProcess(state, ToolCommand(true), ToolOutput(true));
}

} // namespace

#define ZELVO_SORT_BENCH(fn, name) BENCHMARK(fn)->Name(name)->Unit(benchmark::kMillisecond)->Iterations(2)
ZELVO_SORT_BENCH(SortTextEngine_ours, "SortTextEngine/ours");
ZELVO_SORT_BENCH(SortText_floor, "SortTextEngine/floor");
ZELVO_SORT_BENCH(SortNumericEngine_ours, "SortNumericEngine/ours");
ZELVO_SORT_BENCH(SortNumeric_floor, "SortNumericEngine/floor");
ZELVO_SORT_BENCH(SortTextCommand_ours, "SortTextCommand/ours");
ZELVO_SORT_BENCH(SortText_floor, "SortTextCommand/floor");
ZELVO_SORT_BENCH(SortNumericCommand_ours, "SortNumericCommand/ours");
ZELVO_SORT_BENCH(SortNumeric_floor, "SortNumericCommand/floor");
ZELVO_SORT_BENCH(AdvancedSort_ours, "AdvancedSort/ours");
ZELVO_SORT_BENCH(AdvancedSort_floor, "AdvancedSort/floor");
ZELVO_SORT_BENCH(AdvancedSortKeyDuplicates_ours, "AdvancedSortKeyDuplicates/ours");
ZELVO_SORT_BENCH(AdvancedSortKeyDuplicates_floor, "AdvancedSortKeyDuplicates/floor");
ZELVO_SORT_BENCH(SortTextWhole_ours, "SortTextWhole/ours");
ZELVO_SORT_BENCH(SortTextWhole_floor, "SortTextWhole/floor");
ZELVO_SORT_BENCH(SortNumericWhole_ours, "SortNumericWhole/ours");
ZELVO_SORT_BENCH(SortNumericWhole_floor, "SortNumericWhole/floor");
