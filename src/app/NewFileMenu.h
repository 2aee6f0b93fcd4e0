#pragma once
// The entries of the New menu: the fixed file types, then one per highlighter with the
// extensions it stands for.
#include <string>
#include <vector>

class TMemIniFileW;

namespace zelvo {

struct NewFileMenuEntry {
    std::u16string caption;
    std::vector<std::u16string> extensions; // ".txt"; each a new document of that type
    bool binary = false;
};

// Highlighters come from [Syntaxlist] List, sorted, once each, without the script
// highlighters and "Default". One without its own [name] Ext gets the extensions [FileExt]
// maps to it, and they are written back to that key.
std::vector<NewFileMenuEntry> HighlighterNewFileEntries(TMemIniFileW& settings);

} // namespace zelvo
