#pragma once
// The tree the find-in-files benchmarks search, and the worker counting its hits without a
// window. The tree is the one ZELVO_SEARCH_TREE names, else the kernel tree
// bench/kernel-files.sh extracts under build/kernel when it is there, else a small generated
// tree (so bench/run.sh stays fast).
#include "platform/UiQueue.h"
#include "search/AdvSearchThread.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace zelvo::bench {

inline std::filesystem::path GeneratedSearchTree()
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zelvo-bench-tree-" + std::to_string(::getpid()));
    std::mt19937 rng(11);
    const char* lines[] = {"static inline int f(void);\n",
                           "EXPORT_SYMBOL_GPL(f);\n",
                           "export_symbol_gpl(g);\n",
                           "\tstatic  inline void *p;\n",
                           "\treturn value;\n",
                           "/* comment */\n",
                           "int x = 0;\n"};
    for (int d = 0; d < 20; ++d)
        for (int f = 0; f < 25; ++f) {
            const fs::path file = dir / ("d" + std::to_string(d)) / ("f" + std::to_string(f) + ".c");
            fs::create_directories(file.parent_path());
            std::string text;
            for (int l = 0; l < 400; ++l)
                text += lines[rng() % std::size(lines)];
            std::ofstream(file, std::ios::binary) << text;
        }
    return dir;
}

inline const std::filesystem::path& SearchTree()
{
    namespace fs = std::filesystem;
    static const fs::path tree = [] {
        if (const char* given = std::getenv("ZELVO_SEARCH_TREE"))
            return fs::path(given);
        std::error_code ec;
        const fs::path kernel = fs::path(ZELVO_BUILD_DIR) / "kernel";
        for (const auto& entry : fs::directory_iterator(kernel, ec))
            if (entry.is_directory() && entry.path().filename().string().rfind("linux-source-", 0) == 0)
                return entry.path();
        return GeneratedSearchTree();
    }();
    return tree;
}

// The hits of a folder search, counted as the worker hands them on, with no window.
inline long long CountWithoutWindow(const TAdvSearchOptions& Options)
{
    struct CountingHost : AdvSearchHost {
        long long hits = 0;
        bool done = false;
        int ActiveDocumentId() override { return 0; }
        std::vector<int> DocumentIds() override { return {}; }
        MemoSearchRole* DocumentMemo(int) override { return nullptr; }
        void AddSearchItems(const TAdvSearchOptions&, std::vector<TSearchItem> items) override
        {
            hits += static_cast<long long>(items.size());
        }
        void AdvSearchThreadsDone(const TAdvSearchOptions&, const TAdvSearchResult&) override { done = true; }
    };
    ManualUiQueue queue;
    CountingHost host;
    TAdvSearchThread worker(host, queue, Options);
    while (!host.done)
        queue.DrainWaiting(50);
    return host.hits;
}

} // namespace zelvo::bench
