#pragma once
// A settings folder for the theme tests of the window, as a first start makes it.
#include "textbuf/MemIni.h"

#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace zelvo::test {

// A settings folder as a first start makes it (the program's data, its Zelvo.ini with the
// three themes), with the settings given as section, key and value written into it.
using Keys = std::vector<std::pair<std::u16string, std::u16string>>; // "section/key", value

struct ThemeFolder {
    TempDir dir;
    std::u16string folder = ProvidedFolder(dir);
    explicit ThemeFolder(Keys keys = {}, std::vector<std::u16string> deleted = {})
    {
        TMemIniFileW ini(Ini());
        for (const auto& [sectionKey, value] : keys) {
            const size_t slash = sectionKey.find(u'/');
            ini.WriteString(sectionKey.substr(0, slash), sectionKey.substr(slash + 1), value);
        }
        for (const std::u16string& key : deleted)
            ini.DeleteKey(u"VisualThemes", key);
        EXPECT_TRUE(ini.UpdateFile());
    }
    std::u16string Ini() const { return folder + u"/Zelvo.ini"; }
    // What the file on disk holds now.
    std::u16string Stored(std::u16string_view section, std::u16string_view key) const
    {
        TMemIniFileW ini(Ini());
        return ini.ReadString(section, key, u"(none)");
    }
    QString Write(const char* name, const char* text) const
    {
        dir.Write(name, text);
        return QString::fromStdString(dir.File(name));
    }
};

} // namespace zelvo::test
