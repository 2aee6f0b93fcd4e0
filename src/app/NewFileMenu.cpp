/*
 * Builds the highlighters' part of the New menu from the settings. The list of names is split, put
 * in order and filtered, then each name gets its extensions and a caption. Extensions found
 * through the [FileExt] mapping are stored in the settings object, so a later call reads them
 * directly.
 */
#include "app/NewFileMenu.h"

#include "textbuf/MemIni.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXUnicodeStrings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zelvo {

namespace {

// Empty parts are dropped: ".c||.h|" gives ".c" and ".h", and an empty text gives no parts.
std::vector<std::u16string> SplitBars(std::u16string_view text)
{
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t bar = std::min(text.find(u'|', start), text.size());
        if (bar > start)
            parts.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}

constexpr std::array<std::u16string_view, 5> kNotOffered = {u"FastScriptCpp", u"FastScriptJS",
                                                            u"FastScriptPas", u"FastScriptVB", u"Default"};

} // namespace

std::vector<NewFileMenuEntry> HighlighterNewFileEntries(TMemIniFileW& settings, TCustomIniFile* catalogue)
{
    std::vector<std::u16string> names = SplitBars(settings.ReadString(u"Syntaxlist", u"List", u""));
    // std::unique drops only neighbours, so the plain sort comes first; the stable sort then keeps
    // names that compare equal in that order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::stable_sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        return CompareTextLocale(a, b) < 0;
    });
    std::vector<NewFileMenuEntry> entries;
    for (const std::u16string& name : names) {
        if (std::find(kNotOffered.begin(), kNotOffered.end(), name) != kNotOffered.end())
            continue;
        std::u16string ext = settings.ReadString(name, u"Ext", u"");
        if (ext.empty()) {
            TElWideStringList pairs;
            settings.ReadSectionValues(u"FileExt", &pairs);
            for (int i = 0; i < pairs.GetCount(); ++i) {
                const std::u16string pair = pairs.Get(i);
                const std::size_t at = pair.find(u'=');
                // The whole name: "C" is not "CSS".
                if (at == std::u16string::npos || std::u16string_view(pair).substr(at + 1) != name)
                    continue;
                // Several matches are joined with bars: ".c=C" and ".h=C" give ".c|.h" for "C".
                if (!ext.empty())
                    ext += u'|';
                ext += pair.substr(0, at);
            }
            if (!ext.empty())
                settings.WriteString(name, u"Ext", ext);
        }
        const std::u16string caption = catalogue ? catalogue->ReadString(name, u"Name", name) : name;
        // An empty Name in the catalogue also falls back to the highlighter's name.
        entries.push_back({caption.empty() ? name : caption, SplitBars(ext), false});
    }
    return entries;
}

} // namespace zelvo
