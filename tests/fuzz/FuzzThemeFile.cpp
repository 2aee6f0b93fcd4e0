// The theme file's reader on any bytes: a file it refuses leaves the settings as they were
// and says why; a file it takes, exported and read again, reads back the same again.
#include "SettingsFolderFuzz.h"

#include "platform/FileIO.h"
#include "platform/Utf8.h"
#include "settings/ColorThemes.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUnicodeStrings.h"

#include <cstdint>
#include <map>
#include <string>

namespace {

using Keys = std::map<std::u16string, std::u16string>;

Keys SectionKeys(TCustomIniFile& ini, std::u16string_view section)
{
    TElWideStringList names;
    ini.ReadSection(section, &names);
    Keys keys;
    for (int i = 0; i < names.Count(); ++i)
        keys[std::u16string(names.View(i))] = ini.ReadString(section, names.View(i), u"");
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelvo::fuzz::Check;
    const std::string& scratch = zelvo::fuzz::ScratchFolder();
    if (scratch.empty())
        return 0;
    const std::u16string folder = zelvo::FileNameFromNative(scratch);
    const std::u16string file = folder + u"/input.xml";
    Check(zelvo::WriteFileAtomic(file, std::string_view(reinterpret_cast<const char*>(data), size)),
          "cannot write the input");
    TMemIniFileW ini;
    ini.WriteString(u"Theme_A", u"CommentColor", u"7");
    const zelvo::ThemeFileResult a = zelvo::ImportSyntaxColors(ini, folder, u"x", u"", u"A", false, file);
    Check(!(a.done && !a.error.empty()),
          "an import that went through reported " + zelvo::Utf16ToUtf8(a.error));
    if (!a.done) {
        Check(SectionKeys(ini, u"Theme_A") == Keys{{u"CommentColor", u"7"}},
              "a refused file changed keys: " + zelvo::Utf16ToUtf8(a.error));
        return 0;
    }
    // Export, read into B; export B, read into C: B and C hold the same.
    const std::u16string out = folder + u"/out.xml";
    for (std::u16string_view from : {u"A", u"B"}) {
        const std::u16string section = u"Theme_" + std::u16string(from);
        Check(zelvo::ExportTheme(ini, section, u"", out, ini.ReadString(section, u"Modified", u"")).done,
              "cannot export");
        const zelvo::ThemeFileResult again =
            zelvo::ImportSyntaxColors(ini, folder, u"x", u"", from == u"A" ? u"B" : u"C", false, out);
        Check(again.done && again.error.empty(),
              "its own export refused: " + zelvo::Utf16ToUtf8(again.error));
    }
    Check(SectionKeys(ini, u"Theme_B") == SectionKeys(ini, u"Theme_C"),
          "an exported theme reads back otherwise");
    return 0;
}
