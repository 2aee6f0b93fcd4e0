// The editing fuzz target with the background thread rescanning and fold-scanning a real
// definition beside every edit (ThreadedSession.h): under AddressSanitizer a row object the
// thread reads after an edit freed it is found here.
#include "ThreadedSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string broken = zelvo::fuzz::RunThreadedEditingSession(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "threaded editing session failed: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
