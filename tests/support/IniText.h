#pragma once
// A settings store written as ini text in a test: sections and keys, one a line.
#include "textbuf/MemIni.h"

#include <memory>
#include <string>

namespace zelvo::test {

inline std::unique_ptr<TMemIniFileW> IniFrom(const std::u16string& text)
{
    auto ini = std::make_unique<TMemIniFileW>();
    std::u16string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        const std::u16string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        if (line.front() == u'[') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t eq = line.find(u'=');
        ini->WriteString(section, line.substr(0, eq), line.substr(eq + 1));
    }
    return ini;
}

} // namespace zelvo::test
