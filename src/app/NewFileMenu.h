#pragma once
// The entries of the New menu: the fixed file types, then one per highlighter with the
// extensions it stands for.
#include <string>
#include <vector>

class TCustomIniFile;
class TMemIniFileW;

namespace zelvo {

struct NewFileMenuEntry {
    std::u16string caption;
    std::vector<std::u16string> extensions; // ".txt"; each a new document of that type
    bool binary = false;
};

// Highlighters come from [Syntaxlist] List, sorted by name with letter case ignored, once
// each, without the script highlighters and "Default". Each is captioned with the Name the
// catalogue of highlighters (Syntax/_list.ver) gives it, else its name. One without its own
// [name] Ext gets the extensions [FileExt] maps to it, and they are written back to that key.
std::vector<NewFileMenuEntry> HighlighterNewFileEntries(TMemIniFileW& settings,
                                                        TCustomIniFile* catalogue = nullptr);

} // namespace zelvo
