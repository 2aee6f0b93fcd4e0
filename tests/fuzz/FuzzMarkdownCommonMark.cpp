// The CommonMark fuzz target: each input converts in safe and unsafe mode, and its grown
// form must convert in time proportional to its size (FuzzMarkdownGrowth.h). Its styling run
// gives every character of every line a style, and nothing beyond a line.
#include "FuzzMarkdownGrowth.h"
#include "markdown/MarkdownCommonMark.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zelvo::fuzz::FuzzMarkdownInput(
        "CommonMark", data, size,
        [](const std::u16string& text) { return TCommonMarkEngine::process(text, true); },
        [](const std::u16string& text) { return TCommonMarkEngine::process(text, true, true); });
    const std::u16string text = zelvo::Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
    for (const bool gfm : {true, false})
        for (const TCMLine& line : TCommonMarkEngine::parseStyles(text, gfm)) {
            bool styled = line.StyleCount() == line.Text().size();
            for (std::size_t i = 0; styled && i < line.StyleCount(); ++i)
                styled = line.GetStyle(i) != TCommonMarkStyle::cmUnknown;
            if (!styled) {
                std::fprintf(stderr, "CommonMark: line %d is not styled character by character\n",
                             line.Index());
                std::abort();
            }
        }
    return 0;
}
