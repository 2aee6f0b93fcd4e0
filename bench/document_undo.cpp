// Undo and redo of the commands that change every line of a document, each beside the command
// itself on the same document in the same run: an undo or a redo must not take longer than the
// command it steps over. NAME/floor is the command on the freshly loaded document, NAME/ours
// the undo of all the records it left (the command untimed), NAMERedo/ours their redo after
// that undo (command and undo untimed), beside the command again (NAMERedo/floor).
// The document is generated source-like text, ZELVO_UNDO_MB megabytes (20 unless set): lines
// indented with TABs or spaces, a third ending in blanks, one in ten blank; loading it is not
// timed.
#include "BenchEditor.h"
#include "BenchSourceText.h"
#include "BenchTempFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

const std::string& File()
{
    static const zelvo::bench::TempFolder folder("zelvo-bench-document-undo");
    static const std::string path = [] {
        const std::size_t bytes =
            static_cast<std::size_t>(zelvo::bench::CountFromEnvironment("ZELVO_UNDO_MB", 20, 1)) * 1'000'000;
        const std::string text = zelvo::bench::SourceLikeText(bytes);
        const std::string p = folder.Path() + "/source.txt";
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }();
    return path;
}

struct Command {
    const char* name;
    std::function<void(TQXMemo&)> run;
};

const Command kCommands[] = {
    {"SortAscending", [](TQXMemo& m) { m.acnSortSelectedLines(false); }},
    {"SortUnique", [](TQXMemo& m) { m.acnSortSelectedLines(true); }},
    {"DeleteBlankLines", [](TQXMemo& m) { m.acnDeleteBlankLines(); }},
    {"DeleteDuplicateLines", [](TQXMemo& m) { m.acnDeleteDuplicateLines(); }},
    {"CompressLines", [](TQXMemo& m) { m.acnCompressLines(true); }},
    {"JoinLines",
     [](TQXMemo& m) {
         m.SelectAll(false);
         m.acnJoinLines(false);
     }},
    {"UpperCase",
     [](TQXMemo& m) {
         m.SelectAll(false);
         m.acnUpperCase();
     }},
    {"TabsToSpaces",
     [](TQXMemo& m) {
         m.SetTabSize(4);
         m.acnConvertTabsToSpaces(false);
     }},
    {"TrimTrailing", [](TQXMemo& m) { m.acnRemoveTrailingWhiteSpaces(false); }},
    {"HardWrap", [](TQXMemo& m) { m.SplitLinesAtColumn(true, 20, false); }},
    {"Unwrap", [](TQXMemo& m) { m.UnwrapLines(); }},
};

int Records(TQXMemo& m)
{
    return m.GetInternalUndoList()->Count();
}

void RunCommand(benchmark::State& state, const Command& c)
{
    zelvo::bench::TimeOnLoadedFile(state, File(), c.run);
}

// The undo of all the records the command left, or with Redo their redo after that undo.
void RunStep(benchmark::State& state, const Command& c, bool Redo)
{
    int records = 0;
    zelvo::bench::TimeAfterOnLoadedFile(
        state, File(),
        [&](TQXMemo& m) {
            c.run(m);
            records = Records(m);
            for (int r = 0; Redo && r < records; ++r)
                m.Undo();
        },
        [&](TQXMemo& m) {
            for (int r = 0; r < records; ++r)
                Redo ? m.Redo() : m.Undo();
        });
    state.counters["records"] = records;
}

void RunUndo(benchmark::State& state, const Command& c)
{
    RunStep(state, c, false);
}

void RunRedo(benchmark::State& state, const Command& c)
{
    RunStep(state, c, true);
}

const bool registered = [] {
    for (const Command& c : kCommands) {
        const std::string name = c.name;
        for (const auto& [suffix, run] :
             {std::pair{"/floor", &RunCommand}, std::pair{"/ours", &RunUndo},
              std::pair{"Redo/floor", &RunCommand}, std::pair{"Redo/ours", &RunRedo}})
            benchmark::RegisterBenchmark((name + suffix).c_str(), run, c)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    return true;
}();

} // namespace
