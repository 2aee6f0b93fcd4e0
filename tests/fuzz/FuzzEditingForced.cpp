// The editing sessions with a narrow forced wrap width set before the document loads: the
// starting documents' longer lines are cut into rows from the start, and pastes and joins
// make more such lines, which every edit, record and replay must treat as the lines they are.
#include "EditingSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zelvo::fuzz::SessionSettings settings;
    settings.forcedWidth = 60;
    const std::string broken = zelvo::fuzz::RunEditingSession(data, size, settings);
    if (!broken.empty()) {
        std::fprintf(stderr, "editing session failed: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
