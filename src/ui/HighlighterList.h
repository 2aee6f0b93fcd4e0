#pragma once
// What the highlighters dialog shows and changes: the definitions installed in the settings
// folder (its user-defined ones first, marked "*"), which of them are switched on, and the
// extensions each claims. Every change goes to the settings and to disk at once; there is
// nothing to cancel.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCustomIniFile;
class TQXSyntax;

namespace zelvo {

struct HighlighterLine {
    std::u16string caption; // the file's base name, "*" after it for a user definition
    std::u16string name;    // the highlighter: the caption without its "*"
    bool checked = false;
};

class HighlighterList {
public:
    HighlighterList(TCustomIniFile& settings, std::u16string settingsFolder, TQXSyntax& loader);

    // Reads the switched-on list again and lists the definition files.
    const std::vector<HighlighterLine>& Refresh();
    const std::vector<HighlighterLine>& Lines() const { return lines_; }
    bool IsActive(std::u16string_view name) const;
    // [name] Ext.
    std::vector<std::u16string> Extensions(std::u16string_view name) const;

    // Loads the definition (its errors reach the caller, and nothing is written then), switches
    // it on and gives it its standard extensions, which it returns. Nothing for one already on.
    std::vector<std::u16string> Activate(std::u16string_view name);
    // Switches it off: the extensions shown for it lose their mapping and its own sections go.
    void Deactivate(std::u16string_view name, const std::vector<std::u16string>& shown);
    // The extensions become name's, taken from whichever highlighter had them.
    void StoreExtensions(std::u16string_view name, const std::vector<std::u16string>& extensions);
    // One extension less for a switched-on highlighter.
    void DeleteExtension(std::u16string_view name, std::u16string_view extension,
                         const std::vector<std::u16string>& remaining);

    // The extension typed: none for fewer than two characters, a dot put in front when missing.
    static std::optional<std::u16string> ExtensionFromText(std::u16string_view text);

private:
    void Save();
    std::u16string DefinitionPath(std::u16string_view name) const;

    TCustomIniFile& settings_;
    std::u16string folder_;
    TQXSyntax& loader_;
    std::vector<std::u16string> active_;
    std::vector<HighlighterLine> lines_;
};

} // namespace zelvo
