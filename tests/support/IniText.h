#pragma once
// A settings store written as ini text in a test: sections and keys, one a line; and a
// store written out the same way to compare.
#include "textbuf/MemIni.h"
#include "textbuf/QXUnicodeStrings.h"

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

// Every section and key of a store, one "[section] key=value" a line, in the store's order.
inline std::u16string IniDump(TCustomIniFile& ini)
{
    TElWideStringList sections;
    ini.ReadSections(&sections);
    std::u16string text;
    for (int i = 0; i < sections.Count(); ++i) {
        TElWideStringList lines;
        ini.ReadSectionValues(sections.View(i), &lines);
        for (int j = 0; j < lines.Count(); ++j) {
            text += u"[";
            text += sections.View(i);
            text += u"] ";
            text += lines.View(j);
            text += u"\n";
        }
    }
    return text;
}

} // namespace zelvo::test
