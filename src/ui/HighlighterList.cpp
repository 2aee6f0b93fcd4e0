/*
 * Keeps three things in step: the stored list of switched-on highlighters, the extension mappings
 * and the lines a dialog shows. Refresh reads the stored list into active_ and builds lines_ from
 * the definition folders; Activate and Deactivate then change active_, the settings and the
 * checked flags together, so the lines stay right without another Refresh. Refresh has to run
 * before either of them: Activate decides by active_ whether there is work to do, and Deactivate
 * writes the stored list back from lines_.
 */
#include "ui/HighlighterList.h"

#include "platform/FileIO.h"
#include "platform/Utf8.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXUniUtils.h"
#include "ui/SyntaxChoice.h"

#include <algorithm>
#include <filesystem>

namespace zelvo {

namespace {

// Definitions that serve other definitions and are never switched on by themselves.
constexpr std::u16string_view kHidden[] = {u"FastScriptCpp.syx", u"FastScriptJS.syx", u"FastScriptPas.syx",
                                           u"FastScriptVB.syx", u"Default.syx"};

std::u16string Lower(std::u16string_view s)
{
    return TQXUniUtils::QXWideLowercase(std::u16string(s));
}

// The base names of the .syx files of a folder, in the order the file system gives them.
std::vector<std::u16string> DefinitionNames(const std::u16string& folder)
{
    std::vector<std::u16string> names;
    std::error_code ec;
    // The error code forms of the iterator throw nothing: a folder that does not exist sets ec,
    // the loop is not entered and the result is empty, so a settings folder without user
    // definitions is no error.
    for (std::filesystem::directory_iterator it(FileNameToNative(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_directory(ec))
            continue;
        const std::u16string file = Utf8ToUtf16(it->path().filename().string());
        if (Lower(it->path().extension().u16string()) != u".syx" ||
            std::find(std::begin(kHidden), std::end(kHidden), file) != std::end(kHidden))
            continue;
        // Cut at the last dot, so "a.b.syx" gives "a.b".
        const std::u16string name = file.substr(0, file.find_last_of(u'.'));
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

} // namespace

HighlighterList::HighlighterList(TCustomIniFile& settings, std::u16string settingsFolder, TQXSyntax& loader)
    : settings_(settings), folder_(std::move(settingsFolder)), loader_(loader)
{
}

const std::vector<HighlighterLine>& HighlighterList::Refresh()
{
    active_ = SplitBars(settings_.ReadString(u"Syntaxlist", u"List", u""));
    std::sort(active_.begin(), active_.end(),
              [](const std::u16string& a, const std::u16string& b) { return Lower(a) < Lower(b); });
    lines_.clear();
    auto add = [&](const std::u16string& name, bool user) {
        const std::u16string caption = user ? name + u"*" : name;
        // Only user captions are checked for repeats. A shipped definition with the same base name
        // still gets its own line: "Pascal*" and "Pascal" both carry the name "Pascal", and so the
        // same checked state.
        if (user && std::any_of(lines_.begin(), lines_.end(),
                                [&](const HighlighterLine& l) { return l.caption == caption; }))
            return;
        lines_.push_back({caption, name, IsActive(name)});
    };
    for (const std::u16string& name : DefinitionNames(folder_ + u"/Syntax/User defined"))
        add(name, true);
    for (const std::u16string& name : DefinitionNames(folder_ + u"/Syntax"))
        add(name, false);
    return lines_;
}

bool HighlighterList::IsActive(std::u16string_view name) const
{
    return std::any_of(active_.begin(), active_.end(),
                       [&](const std::u16string& a) { return Lower(a) == Lower(name); });
}

std::vector<std::u16string> HighlighterList::Extensions(std::u16string_view name) const
{
    return SplitBars(settings_.ReadString(name, u"Ext", u""));
}

std::u16string HighlighterList::DefinitionPath(std::u16string_view name) const
{
    // The user's file wins here as well, so of two lines with one name either one loads the user
    // definition.
    const std::u16string file = std::u16string(name) + u".syx";
    const std::u16string user = folder_ + u"/Syntax/User defined/" + file;
    return FileExists(user) ? user : folder_ + u"/Syntax/" + file;
}

std::vector<std::u16string> HighlighterList::Activate(std::u16string_view name)
{
    if (name.empty() || IsActive(name))
        return Extensions(name);
    // Loading comes before active_ and the settings are touched, so an exception leaves both as
    // they were. It also has to come before FStandardFileExtensions is read from the loader below.
    loader_.LoadStyleFromFile(nullptr, DefinitionPath(name), u"HighlightersForm", 1, u"");
    active_.emplace_back(name);
    const std::vector<std::u16string> extensions = SplitBars(loader_.FStandardFileExtensions);
    StoreExtensions(name, extensions);
    AddSyntaxToList(settings_, name);
    Save();
    // No early exit: a user line and a shipped line can share the name, and both get their check
    // mark.
    for (HighlighterLine& line : lines_)
        if (Lower(line.name) == Lower(name))
            line.checked = true;
    return extensions;
}

void HighlighterList::Deactivate(std::u16string_view name, const std::vector<std::u16string>& shown)
{
    if (!IsActive(name))
        return;
    std::erase_if(active_, [&](const std::u16string& a) { return Lower(a) == Lower(name); });
    // The mappings to remove come from the caller's list, not from the stored Ext key; that key
    // goes with the section erased next.
    for (const std::u16string& ext : shown)
        settings_.DeleteKey(u"FileExt", ext);
    const std::u16string section(name);
    for (const std::u16string& s : {section, section + u" Gutter", section + u" FontAndTabs"})
        settings_.EraseSection(s);
    // The new list is gathered from the lines, each name once although two lines may carry it. An
    // active name that has no definition file has no line and so drops out of the stored list.
    std::vector<std::u16string> on;
    for (HighlighterLine& line : lines_) {
        line.checked = IsActive(line.name);
        if (line.checked && std::find(on.begin(), on.end(), line.name) == on.end())
            on.push_back(line.name);
    }
    settings_.DeleteKey(u"Syntaxlist", u"List");
    settings_.DeleteKey(u"Syntaxlist", u"Count");
    settings_.WriteString(u"Syntaxlist", u"List", JoinBars(on, false));
    settings_.WriteInteger(u"Syntaxlist", u"Count", static_cast<std::int32_t>(on.size()));
    Save();
}

void HighlighterList::StoreExtensions(std::u16string_view name, const std::vector<std::u16string>& extensions)
{
    AssignSyntaxExtensions(settings_, JoinBars(extensions, false), name);
    Save();
}

void HighlighterList::DeleteExtension(std::u16string_view name, std::u16string_view extension,
                                      const std::vector<std::u16string>& remaining)
{
    if (!IsActive(name))
        return;
    // An extension is recorded twice, as a mapping under [FileExt] and in the highlighter's own
    // Ext list, and both must change together. The caller passes remaining already without the
    // deleted one.
    settings_.DeleteKey(u"FileExt", extension);
    settings_.WriteString(name, u"Ext", JoinBars(remaining, false));
    Save();
}

std::optional<std::u16string> HighlighterList::ExtensionFromText(std::u16string_view text)
{
    // "pas" gives ".pas" and ".c" stays as it is, but a lone "c" is too short and gives nothing.
    if (text.size() < 2)
        return std::nullopt;
    return text.front() == u'.' ? std::u16string(text) : u"." + std::u16string(text);
}

void HighlighterList::Save()
{
    settings_.UpdateFile();
}

} // namespace zelvo
