// One spelling pass over 60 rows of English prose in view with en_US, every row due (the
// dictionary state raised before each pass), as the background thread runs it
// (SpellScreen/ours): the row scan, the word split, the checker under its lock, the marks
// stored. The floor hands the same words, already in the dictionary's encoding, to the
// library's spell function directly (SpellScreen/floor).
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"
#include "platform/FileIO.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/NHunspell.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kRowsInView = 60;

class SpellMemo : public TQXMemo {
public:
    explicit SpellMemo(zelvo::HeadlessControlHost& host) : TQXMemo(host), host_(host) {}
    ~SpellMemo() override { StopTimersAndThreads(true); }
    void Pass()
    {
        TBackgroundThread thread(this, nullptr, host_.ManualQueue());
        FHaltBkThread = false; // the editor's own thread never ran: the pass runs here
        CheckSpelling(thread);
        FHaltBkThread = true;
        host_.ManualQueue().Drain();
    }

private:
    zelvo::HeadlessControlHost& host_;
};

struct Screen {
    zelvo::HeadlessControlHost host;
    TNHunspell checker;
    std::unique_ptr<SpellMemo> memo;
    std::vector<std::string> words; // the words a pass checks, in UTF-8
    int marks = 0;
    Screen()
    {
        checker.LoadDictionary(u"/usr/share/hunspell/en_US");
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<SpellMemo>(host);
        memo->FontChanged();
        std::ifstream in(ZELVO_SOURCE_DIR "/tests/editor/data/spelling/prose.txt", std::ios::binary);
        TQXMemoStrings& lines = *memo->Lines();
        memo->SetLetRefresh(false);
        int n = 0;
        for (std::string line; n < kRowsInView && std::getline(in, line); ++n)
            if (n == 0)
                lines.Put(0, zelvo::FileNameFromNative(line));
            else
                lines.DoAdd(zelvo::FileNameFromNative(line));
        memo->SetLetRefresh(true);
        // Tall enough for every row, no more.
        const int rowHeight = memo->CellSize().H;
        host.SetBoundsRect({0, 0, 4000, rowHeight * kRowsInView});
        memo->PublishVisibleRowsForThread();
        memo->Events().OnAllowSpellCheck = [this](TObject*, bool& bAllow) { bAllow = checker.Loaded(); };
        memo->Events().OnSpellCheck = [this](TObject*, const std::u16string& w, TElWideStringList*,
                                             bool& miss) { miss = checker.CheckWord(w, nullptr); };
        // The words, gathered by one pass.
        auto gather = [this](TObject*, const std::u16string& w, TElWideStringList*, bool& miss) {
            words.push_back(zelvo::FileNameToNative(w));
            miss = checker.CheckWord(w, nullptr);
        };
        auto check = memo->Events().OnSpellCheck;
        memo->Events().OnSpellCheck = gather;
        memo->Pass();
        memo->Events().OnSpellCheck = check;
    }
};

Screen& TheScreen()
{
    static Screen screen;
    return screen;
}

void SpellScreenOurs(benchmark::State& state)
{
    Screen& s = TheScreen();
    if (s.memo->LastVisibleLine() < kRowsInView - 1) {
        state.SkipWithError("fewer rows in view than wanted");
        return;
    }
    for (auto _ : state) {
        s.memo->RefreshSpelling();
        s.memo->Pass();
    }
    int marks = 0;
    for (int r = 0; r < kRowsInView; ++r) {
        TSpellList list;
        marks += s.memo->Lines()->GetSpellList(r, list);
    }
    state.counters["words"] = static_cast<double>(s.words.size());
    state.counters["marks"] = marks;
}
BENCHMARK(SpellScreenOurs)->Name("SpellScreen/ours")->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void SpellScreenFloor(benchmark::State& state)
{
    Screen& s = TheScreen();
    const zelvo::HunspellFunctions* f = zelvo::LoadHunspellLibrary();
    void* handle = f->create("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    std::mutex lock; // the one lock a checker shared by threads needs
    int misses = 0;
    for (auto _ : state) {
        misses = 0;
        for (const std::string& w : s.words) {
            const std::lock_guard<std::mutex> guard(lock);
            misses += f->spell(handle, w.c_str()) == 0;
        }
    }
    f->destroy(handle);
    state.counters["words"] = static_cast<double>(s.words.size());
    state.counters["marks"] = misses;
}
BENCHMARK(SpellScreenFloor)->Name("SpellScreen/floor")->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
