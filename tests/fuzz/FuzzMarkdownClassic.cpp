// The classic Markdown fuzz target: each input converts in safe and unsafe mode with a new
// processor (link definitions of one call stay for the next), and its grown form must
// convert in time proportional to its size (FuzzMarkdownGrowth.h).
#include "FuzzMarkdownGrowth.h"
#include "markdown/MarkdownDaringFireball.h"

namespace {

std::u16string Convert(const std::u16string& text, bool unsafe)
{
    TMarkdownDaringFireball processor;
    processor.SetUnSafe(unsafe);
    return processor.process(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zelvo::fuzz::FuzzMarkdownInput(
        "classic Markdown", data, size, [](const std::u16string& text) { return Convert(text, false); },
        [](const std::u16string& text) { return Convert(text, true); });
    return 0;
}
