// Finding a literal that first occurs near the end of a large document with the editor's own
// search, from the document's start, beside grep counting the lines that hold it in the same
// file: both read the whole text once. Case-sensitive beside `grep -c -F`, and without regard
// to case beside `grep -c -i -F`, both in the C locale: the literal is ASCII, and a UTF-8
// locale only slows grep's case folding down (about twice), which would flatter ours.
// The document is the C concatenation that bench/kernel-files.sh makes (build/kernel/c20000.txt,
// or the file ZELVO_FIND_FILE names, such as another worktree's copy) when it is there, else a
// generated 60 MB C-like file with the literal placed near its end.
#include "textbuf/QXMemoStrings.h"

#include "BenchEditor.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kGeneratedBytes = 60'000'000;
constexpr char kGeneratedLiteral[] = "find_text_marker_near_the_end";

std::string GeneratedFile()
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("zelvo-bench-find-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "source.c").string();
    std::mt19937 rng(7);
    const char* words[] = {"static",
                           "int",
                           "return",
                           "value",
                           "struct",
                           "if",
                           "(",
                           ")",
                           "{",
                           "}",
                           "=",
                           "->",
                           "buffer_length",
                           "count",
                           "0x1f",
                           ";",
                           "/*",
                           "*/",
                           "const char *",
                           "sizeof"};
    std::string text;
    text.reserve(kGeneratedBytes + 512);
    bool placed = false;
    while (text.size() < kGeneratedBytes) {
        if (!placed && text.size() > kGeneratedBytes - kGeneratedBytes / 200) {
            text += std::string("\tcall(") + kGeneratedLiteral + ");\n";
            placed = true;
        }
        text.append(rng() % 3, '\t');
        for (int i = 0, n = static_cast<int>(rng() % 10); i < n; ++i) {
            text += words[rng() % std::size(words)];
            text += ' ';
        }
        text += '\n';
    }
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

struct Document {
    std::string path;
    std::string literal;
};

// A line's identifier-like run of at least 24 characters from the last hundredth of the file
// whose first occurrence lies there too, so that the search reads nearly everything.
std::string LiteralNearTheEnd(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t tail = text.size() - text.size() / 100;
    std::size_t at = text.find('\n', tail);
    while (at != std::string::npos && at + 1 < text.size()) {
        std::size_t start = at + 1;
        const std::size_t end = text.find('\n', start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t i = 0;
        while (i < line.size()) {
            std::size_t j = i;
            while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_'))
                ++j;
            if (j - i >= 24) {
                const std::string word = line.substr(i, j - i);
                if (text.find(word) >= tail)
                    return word;
            }
            i = j + 1;
        }
        at = end;
    }
    return kGeneratedLiteral;
}

const Document& TheDocument()
{
    static const Document doc = [] {
        Document d;
        if (const char* named = std::getenv("ZELVO_FIND_FILE"))
            d.path = named;
        else if (const auto kernel = std::filesystem::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
                 std::filesystem::exists(kernel))
            d.path = kernel.string();
        else
            d.path = GeneratedFile();
        d.literal = LiteralNearTheEnd(d.path);
        return d;
    }();
    return doc;
}

// One control with the document loaded, for every run.
using Editor = zelvo::bench::LoadedEditor;

Editor& TheEditor()
{
    static Editor e(TheDocument().path);
    return e;
}

void Report(benchmark::State& state)
{
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(TheDocument().path));
}

void FindFromStart(benchmark::State& state, TQXFindOptions options)
{
    Editor& e = TheEditor();
    const std::u16string literal(TheDocument().literal.begin(), TheDocument().literal.end());
    for (auto _ : state) {
        state.PauseTiming();
        e.memo->SetCursor(0, 0, false);
        state.ResumeTiming();
        if (!e.memo->FindText(literal, options, -1, -1, -1, -1, false))
            state.SkipWithError("the literal was not found");
    }
    state.counters["row"] = e.memo->CaretState().FCurY;
    Report(state);
}

void GrepCount(benchmark::State& state, const char* flags)
{
    const std::string command = std::string("LC_ALL=C grep -c ") + flags + " -- '" + TheDocument().literal +
                                "' '" + TheDocument().path + "'";
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        char out[64] = {};
        const bool read = pipe && std::fgets(out, sizeof out, pipe);
        if (!pipe || ::pclose(pipe) != 0 || !read || std::atoi(out) < 1)
            state.SkipWithError("grep did not find the literal");
    }
    Report(state);
}

void BM_FindText_ours(benchmark::State& state)
{
    FindFromStart(state, frDownward | frCase);
}
void BM_FindText_floor(benchmark::State& state)
{
    GrepCount(state, "-F");
}
void BM_FindTextNoCase_ours(benchmark::State& state)
{
    FindFromStart(state, frDownward);
}
void BM_FindTextNoCase_floor(benchmark::State& state)
{
    GrepCount(state, "-i -F");
}

BENCHMARK(BM_FindText_ours)->Name("find_text/ours")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindText_floor)->Name("find_text/floor")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextNoCase_ours)
    ->Name("find_text_nocase/ours")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextNoCase_floor)
    ->Name("find_text_nocase/floor")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
