#pragma once
// A generated 100 MB file of prose: paragraph lines of 200 to 1000 characters of words with
// punctuation, LF breaks, made once into the temporary folder; and the timing of the outside
// tool run on it.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace zelvo::bench {

inline constexpr std::size_t kProseBytes = 100'000'000;

inline const std::string& ProseFile()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "zelvo-bench-prose.txt").string();
        std::mt19937 rng(17);
        std::string text;
        text.reserve(kProseBytes + 2048);
        const char* words[] = {"the",    "quick",  "brown", "fox,", "jumps", "over",   "a",   "lazy", "dog.",
                               "again;", "editor", "wraps", "long", "lines", "(here)", "and", "there"};
        while (text.size() < kProseBytes) {
            const std::size_t length = 200 + rng() % 800;
            const std::size_t start = text.size();
            while (text.size() - start < length) {
                text += words[rng() % (sizeof words / sizeof *words)];
                text += ' ';
            }
            text += '\n';
        }
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }();
    return path;
}

// Times a shell command line, the outside tool a benchmark is measured beside.
inline void TimeShellLine(benchmark::State& state, const std::string& line, const char* failure)
{
    for (auto _ : state)
        if (std::system(line.c_str()) != 0)
            state.SkipWithError(failure);
}

} // namespace zelvo::bench
