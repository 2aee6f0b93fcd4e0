#pragma once
// Which highlighter a document gets, and installing it in the document's editor: by the
// file's extension ([FileExt] of the settings), by the user's pick in the Syntax menu, or
// after the offer to switch on a highlighter that knows the extension. Also the list of
// highlighters the Syntax menu offers and the settings a newly switched-on highlighter needs.
// The window adds the menu itself; everything here runs on the user-interface thread.
#include "ui/ThemeColors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCustomIniFile;
class TQXSyntax;

namespace zelvo {

class MemoSettingsRole;

// The first line of a definition file may send the loader to another definition:
// ";{$" name ";" file "}" or ";{$" name ";" file "|" script language "}".
struct SyntaxLink {
    std::u16string name; // read and not used: the highlighter keeps its own name
    std::u16string file;
    std::u16string scriptLanguage; // empty without the "|" part
};
std::optional<SyntaxLink> ParseSyntaxLink(std::u16string_view firstLine);

// The Syntax menu's highlighters from a "|"-separated list: sorted and without duplicates,
// letter case ignored, "Text file" taken as "PlainText". A "PlainText" entry is dropped
// (the menu has its own plain-text item), which changes the list: the cleaned list (each name
// followed by "|") and its length are then to be written back.
struct SyntaxMenuList {
    std::vector<std::u16string> names;
    bool changed = false;
    std::u16string cleaned;
    int count = 0;
};
SyntaxMenuList AddSyntaxItems(std::u16string_view list);

// The parts of a "|"-separated list, empty parts left out; and a list joined again, with a
// "|" after every part when trailing.
std::vector<std::u16string> SplitBars(std::u16string_view list);
std::u16string JoinBars(const std::vector<std::u16string>& names, bool trailing);

// A switched-on highlighter joins [Syntaxlist] and gets its File and theme settings.
void AddSyntaxToList(TCustomIniFile& ini, std::u16string_view name);
// Each extension of the "|"-separated list is taken from its previous highlighter and given
// to name; name's Ext becomes the whole list.
void AssignSyntaxExtensions(TCustomIniFile& ini, std::u16string_view extensions, std::u16string_view name);
// The first highlighter of the catalogue (Syntax/_list.ver) whose Extensions hold the file's
// extension as written, letter case counting; empty when none does.
std::u16string ActivationCandidate(TCustomIniFile& catalogue, std::u16string_view filePath);

// The outcome of choosing by extension, for the status bar and the Syntax menu's mark.
struct SyntaxChoiceResult {
    bool manual = false;   // the user's pick stands; nothing was changed
    bool terminal = false; // terminal mode
    std::u16string status; // the name the status bar shows
    std::u16string mapped; // the highlighter the menu marks
};

class SyntaxChooser {
public:
    SyntaxChooser(TCustomIniFile& ini, std::u16string settingsFolder, TQXSyntax& loader);

    // The user-interface text of [section] key, def when the language files have none.
    std::function<std::u16string(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view def)>
        OnReadText;
    // A definition that could not be loaded: the message to show.
    std::function<void(const std::u16string& message)> OnLoadError;
    // Fills a theme section the settings lack.
    ImportSyntaxColorsFn OnImportSyntaxColors;
    // The size of a file in bytes, -1 when it does not exist.
    std::function<std::int64_t(std::u16string_view path)> FileSize;

    ThemeSource Theme() const { return {ini_, OnImportSyntaxColors}; }

    // The highlighter [FileExt] maps an extension to (".syx" mapped to "SynFile" is none);
    // for no extension [EditorMisc] BlankHighlighter.
    std::u16string SyntaxFromExt(std::u16string_view extension) const;
    // Larger than [EditorMisc] LargeFileLimitValue MiB while LargeFileLimit is on.
    bool IsLargeFile(const MemoSettingsRole& memo) const;
    // Loads the highlighter of an extension ("makefile" without extension counts as
    // ".makefile"): the mapped name and the name loaded.
    struct Loaded {
        std::u16string loaded, mapped;
    };
    Loaded LoadSyntaxForExt(MemoSettingsRole& memo, std::u16string_view extension);
    // Loads a highlighter's definition (Syntax/User defined first, a linked definition
    // followed) into the editor, reporting a definition that cannot be read; writes the
    // numbers of its groups and blocks to the settings. Returns the name loaded.
    std::u16string LoadSyntaxFile(MemoSettingsRole& memo, std::u16string_view name);
    // A linked definition's header at path: path becomes the linked file, scriptLanguage its
    // script language.
    void ReadSyntaxLink(std::u16string& path, std::u16string& scriptLanguage) const;

    // Chooses, loads and colours the highlighter of the extension (with its dot, empty for
    // none); a document opened as ASCII (openedAsAscii) gets the terminal look whatever its
    // extension. The background thread rests meanwhile.
    SyntaxChoiceResult SetSyntaxForExt(std::u16string_view extension, MemoSettingsRole& memo,
                                       bool openedAsAscii, std::u16string status = {});
    // Installs the highlighter the user picked by name; an HTML-family document given an
    // HTML-family highlighter keeps the one its extension maps to.
    void SetMemoSyntax(MemoSettingsRole& memo, std::u16string_view name);

private:
    std::u16string Text(std::u16string_view section, std::u16string_view key, std::u16string_view def) const;
    std::u16string DefinitionPath(std::u16string_view file) const;
    void ApplyPlain(MemoSettingsRole& memo);

    TCustomIniFile& ini_;
    std::u16string folder_;
    TQXSyntax& loader_;
};

} // namespace zelvo
