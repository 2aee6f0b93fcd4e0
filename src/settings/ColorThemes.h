#pragma once
// Colour themes as XML files, which carry a theme's element colours between installations:
// the root element ColorTheme with author, description and time of export, and one empty
// child per style element whose attributes hold its values. The export writes one theme or
// profile section (for all highlighters or one); the import fills one section from a file.
// Both walk one table of the file's elements.
#include <string>
#include <string_view>

class TCustomIniFile;

namespace zelvo {

struct ThemeFileResult {
    bool done = false;    // the section was filled or the file written
    std::u16string file;  // the file read or written
    std::u16string error; // empty when nothing went wrong; names the file and the fault
};

// Reads a theme file into the settings object. szFilePath is the file; empty means the
// theme's own file in the settings folder. The section is "Theme_" + sImportToTheme, or
// "Theme_" + sTheme when that is empty (a profile: a name ending in " #" and its number).
// sSyntax, when not empty, makes every element key a highlighter key (sSyntax + "_").
// A missing file is replaced by the fallback theme's file; without that nothing is imported
// and nothing written. The whole file is checked before any key is written: a file that is
// no theme or holds a value that cannot be read changes nothing and gives the error. A root
// without child elements imports nothing. bSave writes the settings object to disk at the
// end of an import.
ThemeFileResult ImportSyntaxColors(TCustomIniFile& ini, std::u16string_view settingsFolder,
                                   std::u16string_view sTheme, std::u16string_view sSyntax,
                                   std::u16string_view sImportToTheme, bool bSave,
                                   std::u16string_view szFilePath);

// The XML text of a section for a highlighter (empty for all languages), with the section's
// Author and Desc and the given time of export.
std::string ThemeFileText(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                          std::u16string_view modified);
// Writes that text to path as UTF-8, whole or not at all.
ThemeFileResult ExportTheme(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                            std::u16string_view path, std::u16string_view modified);

// The local time now in ISO 8601 ("2024-05-01T14:03:00"), as the export stamps its files.
std::u16string LocalTimeStamp();

} // namespace zelvo
