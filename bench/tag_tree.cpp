// The tag tree of a generated XML file of about 20 MB (ZELVO_TAG_TREE_MB sets the size): a
// catalogue of records with attributes, nested elements, comments and empty elements, one
// element a row. TagTree/ours builds the tree of the loaded document as the background
// thread does, from the first row to the last, stamping every row with its tag id, and
// hands it over; the document is loaded afresh (untimed) for each build, so that each is the
// first, which gives the rows their attributes. TagTreeAgain/ours builds it again on the same
// document, as after an edit. The floor is `xmllint --noout --stream` on the file: a reader
// that goes through the same markup once and keeps nothing.
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"

#include "BenchTempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

const std::string& File()
{
    static const std::string path = [] {
        const std::string p = zelvo::bench::FolderOf("zelvo-bench-tagtree") + "/catalog.xml";
        const long long bytes = zelvo::bench::CountFromEnvironment("ZELVO_TAG_TREE_MB", 20, 1) * 1'000'000LL;
        std::ofstream out(p, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalog>\n";
        long long written = 0;
        for (int i = 0; written < bytes; ++i) {
            const std::string n = std::to_string(i);
            const std::string record =
                "  <book id=\"bk" + n +
                "\" lang=\"en\">\n"
                "    <author>Writer " +
                n +
                "</author>\n"
                "    <title>A Guide to Markup, part " +
                n +
                "</title>\n"
                "    <genre>Computer</genre>\n"
                "    <price currency=\"EUR\">" +
                std::to_string(10 + i % 90) +
                ".95</price>\n"
                "    <!-- checked <again> later -->\n"
                "    <description>Building trees of &lt;elements&gt; with x='1' &amp; more.</description>\n"
                "    <tags><tag>a</tag><tag kind='b'>b</tag></tags>\n"
                "    <cover src=\"c" +
                n +
                ".png\"\n"
                "           alt=\"cover\"/>\n"
                "  </book>\n";
            out << record;
            written += static_cast<long long>(record.size());
        }
        out << "</catalog>\n";
        return p;
    }();
    return path;
}

class TreeMemo : public TQXMemo {
public:
    explicit TreeMemo(zelvo::HeadlessControlHost& host) : TQXMemo(host), host_(host)
    {
        FontChanged();
        TQXSyntax loader;
        loader.LoadStyleFromFile(this, u"" ZELVO_SOURCE_DIR "/data/Syntax/XML.syx", u"XML", 1, u"");
        Lines()->LoadFromFile(File(), true, nullptr);
        // The builds run on the benchmark's thread object: the editor's own thread, which the
        // load starts, would build the same list at the same time.
        StopBackgroundThread(true);
    }
    ~TreeMemo() override { StopTimersAndThreads(true); }

    // One build on a thread object of the benchmark's that stands in a job pass, so that its
    // hand-over runs at once.
    void Build()
    {
        TBackgroundThread thread(this, nullptr, host_.ManualQueue());
        FHaltBkThread = false; // the editor's own thread is gone
        thread.FRunning = true;
        BuildXmlTagTree(thread, true);
        thread.FRunning = false;
        FHaltBkThread = true;
        host_.ManualQueue().Drain();
    }
    int Entries() const { return FCodeExplorerTagsList->Count(); }

private:
    zelvo::HeadlessControlHost& host_;
};

void Report(benchmark::State& state, const TreeMemo& memo)
{
    state.counters["rows"] = memo.Lines()->Count();
    state.counters["entries"] = memo.Entries();
    if (memo.Entries() == 0)
        state.SkipWithError("no tree was built");
}

void TagTree_ours(benchmark::State& state)
{
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TreeMemo> memo;
    for (auto _ : state) {
        state.PauseTiming();
        memo.reset();
        memo = std::make_unique<TreeMemo>(host);
        state.ResumeTiming();
        memo->Build();
    }
    Report(state, *memo);
}

void TagTreeAgain_ours(benchmark::State& state)
{
    zelvo::HeadlessControlHost host;
    TreeMemo memo(host);
    memo.Build();
    for (auto _ : state)
        memo.Build();
    Report(state, memo);
}

void TagTree_floor(benchmark::State& state)
{
    const std::string line = "xmllint --noout --stream '" + File() + "'";
    for (auto _ : state)
        if (std::system(line.c_str()) != 0)
            state.SkipWithError(("failed: " + line).c_str());
}

} // namespace

// Counted rounds, not a minimum time: the untimed load before each first build outweighs the
// build, and the framework's minimum time counts this process's processor time, which the
// floor's child process does not add to (it ran a hundred rounds, half a minute each name).
constexpr int kRounds = 5;
BENCHMARK(TagTree_ours)->Name("TagTree/ours")->Unit(benchmark::kMillisecond)->Iterations(kRounds);
BENCHMARK(TagTree_floor)->Name("TagTree/floor")->Unit(benchmark::kMillisecond)->Iterations(kRounds);
BENCHMARK(TagTreeAgain_ours)->Name("TagTreeAgain/ours")->Unit(benchmark::kMillisecond)->Iterations(kRounds);
BENCHMARK(TagTree_floor)->Name("TagTreeAgain/floor")->Unit(benchmark::kMillisecond)->Iterations(kRounds);
