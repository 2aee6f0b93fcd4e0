#include "markdown/MarkdownDaringFireball.h"

#include <algorithm>

TMarkdownDaringFireball::TMarkdownDaringFireball() : FConfig(std::make_unique<TConfiguration>())
{
    FConfig->FsafeMode = true;
}

std::u16string TMarkdownDaringFireball::process(const std::u16string& source)
{
    // Blank lines at both ends are dropped before anything is written, so a text of blank
    // lines converts to nothing.
    const bool blank = std::all_of(source.begin(), source.end(), [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    });
    if (!blank)
        throw EMarkdownError("The classic Markdown dialect cannot write HTML yet");
    return {};
}
