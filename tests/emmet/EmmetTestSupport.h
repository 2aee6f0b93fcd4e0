#pragma once
// The expander over a data file, and texts written with "\n" where it writes CR LF.
#include "emmet/Emmet.h"

#include <string>
#include <string_view>

namespace emmet_test {

inline std::u16string Path16(std::string_view path)
{
    return std::u16string(path.begin(), path.end());
}
inline std::u16string FixtureFile()
{
    return Path16(ZELVO_TEST_DATA "/Fixture.ini");
}
inline std::u16string ShippedFile(std::string_view leaf)
{
    return Path16(std::string(ZELVO_PROGRAM_DATA "/Data/") + std::string(leaf));
}

// "\n" becomes CR LF, as the expander breaks lines.
inline std::u16string Crlf(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'\n')
            out += u'\r';
        out += c;
    }
    return out;
}

struct Expansion {
    std::u16string text;
    std::u16string section;
    bool multiCursorTabs = false;
};

inline Expansion Expand(TEmmet& emmet, std::u16string_view abbreviation, std::u16string_view syntax = u"html",
                        std::u16string_view selection = {}, const TExpandOptions& opt = {})
{
    Expansion e;
    e.text = emmet.ExpandAbbreviation(abbreviation, syntax, selection, e.section, e.multiCursorTabs, opt);
    return e;
}

} // namespace emmet_test
