#pragma once
// The 24 MB C header the syntax benchmarks work on, of the kind generated register maps are
// (macro rows under comment blocks), generated once into the temporary folder unless
// ZELVO_BENCH_HEADER names a real one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelvo::bench {

inline constexpr std::size_t kHeaderBytes = 24'000'000;

inline std::string HeaderPath()
{
    if (const char* given = std::getenv("ZELVO_BENCH_HEADER"))
        return given;
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() / "zelvo-bench-header.h";
        std::string text = "/*\n * Register masks, generated.\n */\n#ifndef REGS_H\n#define REGS_H\n";
        for (int block = 0; text.size() < kHeaderBytes; ++block) {
            text += "\n/* block " + std::to_string(block) + " \"registers\" */\n";
            for (int r = 0; r < 40; ++r)
                text += "#define REG" + std::to_string(block) + "_FIELD" + std::to_string(r) + "__SHIFT 0x" +
                        std::to_string(r % 10) + " // 'bit' " + std::to_string(r) + "\n";
        }
        text += "#endif\n";
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return p.string();
    }();
    return path;
}

} // namespace zelvo::bench
