// A C file of about 3 MB (ZELVO_BENCH_C names a real one; else source-like text is generated)
// exported as the coloured HTML page, the black-and-white XHTML page and the RTF document,
// under the shipped C++ definition, each written to a file. The floor is the document saved as
// it is to a file of its own: an export reads every line, tokenizes it once and writes it out,
// and should cost a small multiple of writing the text alone. Every row's lexer state is
// stored before the runs, as the background rescan leaves them in the window.
#include "BenchSourceText.h"
#include "RowStates.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/Utf8.h"
#include "syntax/QXSyntax.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::string SourcePath()
{
    if (const char* given = std::getenv("ZELVO_BENCH_C"))
        return given;
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() / "zelvo-bench-export.c";
        const std::string text = zelvo::bench::SourceLikeText(3'000'000);
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return p.string();
    }();
    return path;
}

struct ExportedDocument {
    ExportedDocument()
    {
        const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-export").string();
        std::filesystem::create_directories(folder);
        out = folder;
        TQXCustomMemo::SetDataFolder(zelvo::Utf8ToUtf16(folder));
        memo = std::make_unique<TQXMemo>(host);
        memo->FontChanged();
        const std::filesystem::path syx =
            std::filesystem::path(ZELVO_SOURCE_DIR) / "data" / "Syntax" / "Cpp.syx";
        syntax.LoadStyleFromFile(memo.get(), syx.u16string(), u"Cpp", 1, u"");
        memo->StopBackgroundThread(true); // the runs below store every state themselves
        memo->Lines()->SetCodePage(65001);
        memo->Lines()->LoadFromFile(SourcePath(), true, nullptr);
        memo->SetHasLoaded(true);
        zelvo::test::StoreRowScanStates(*memo);
    }
    ~ExportedDocument() { memo->FreeSyntaxStyles(); }

    std::u16string Target(const char* name) const { return zelvo::Utf8ToUtf16((out / name).string()); }

    zelvo::HeadlessControlHost host;
    TQXSyntax syntax;
    std::unique_ptr<TQXMemo> memo;
    std::filesystem::path out;
};

ExportedDocument& Doc()
{
    static ExportedDocument doc;
    return doc;
}

template <bool (TQXCustomMemo::*Save)(const std::u16string&)>
void Export(benchmark::State& state, const char* name)
{
    ExportedDocument& d = Doc();
    for (auto _ : state)
        if (!((*d.memo).*Save)(d.Target(name)))
            state.SkipWithError(d.memo->ExportError().c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(SourcePath())));
}

void ExportHtml(benchmark::State& state)
{
    Export<&TQXCustomMemo::SaveToHTML>(state, "out.html");
}
void ExportXhtml(benchmark::State& state)
{
    Export<&TQXCustomMemo::SaveToHtmlBW>(state, "out.xhtml");
}
void ExportRtf(benchmark::State& state)
{
    Export<&TQXCustomMemo::SaveToRTF>(state, "out.rtf");
}

// The floor: the document itself written to a file.
void SaveFloor(benchmark::State& state)
{
    ExportedDocument& d = Doc();
    const std::string target = (d.out / "plain.c").string();
    for (auto _ : state)
        if (!d.memo->Lines()->SaveToFile(target, nullptr))
            state.SkipWithError("save failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(SourcePath())));
}

} // namespace

// Each export beside the same floor, for bench/run.sh's pairs.
BENCHMARK(ExportHtml)->Name("ExportHtml/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFloor)->Name("ExportHtml/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(ExportXhtml)->Name("ExportXhtml/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFloor)->Name("ExportXhtml/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(ExportRtf)->Name("ExportRtf/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFloor)->Name("ExportRtf/floor")->Unit(benchmark::kMillisecond);
