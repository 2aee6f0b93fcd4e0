// The CommonMark fuzz target: each input converts in safe and unsafe mode, and its grown
// form must convert in time proportional to its size (FuzzMarkdownGrowth.h).
#include "FuzzMarkdownGrowth.h"
#include "markdown/MarkdownCommonMark.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zelvo::fuzz::FuzzMarkdownInput(
        "CommonMark", data, size,
        [](const std::u16string& text) { return TCommonMarkEngine::process(text, true); },
        [](const std::u16string& text) { return TCommonMarkEngine::process(text, true, true); });
    return 0;
}
