// The editing fuzz target: each input is one editing session (EditingSession.h); a broken
// check is reported and aborts, so that the fuzzer keeps the input.
#include "EditingSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string broken = zelvo::fuzz::RunEditingSession(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "editing session failed: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
