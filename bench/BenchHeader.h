#pragma once
// The 24 MB C header the syntax benchmarks work on, of the kind generated register maps are
// (macro rows under comment blocks), generated once into the temporary folder unless
// ZELVO_BENCH_HEADER names a real one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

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

// The kernel's 24 MB generated register header where bench/kernel-files.sh unpacked the tree
// into the build folder, else the generated header above.
inline std::string KernelHeaderOrGenerated()
{
    const std::filesystem::path kernel = std::filesystem::path(ZELVO_BUILD_DIR) / "kernel";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kernel, ec)) {
        const std::filesystem::path p =
            entry.path() / "drivers/gpu/drm/amd/include/asic_reg/dcn/dcn_3_2_0_sh_mask.h";
        if (entry.is_directory() && std::filesystem::exists(p))
            return p.string();
    }
    return HeaderPath();
}

} // namespace zelvo::bench
