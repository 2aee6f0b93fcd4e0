// Choosing a document's highlighter and installing it in its editor.
#include "ui/SyntaxChoice.h"

#include "editor/MemoOptions.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoSettingsRole.h"
#include "editor/MemoSyntaxState.h"
#include "view/MemoViewState.h"
#include "editor/QXMemoEditScope.h"
#include "platform/FileIO.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXUniUtils.h"
#include "ui/MemoSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace zelvo {

namespace {

// A header line is short; the first line is looked for in this much of the file.
constexpr std::size_t kLinkHeadBytes = 64 * 1024;

std::u16string Lower(std::u16string_view s)
{
    return TQXUniUtils::QXWideLowercase(std::u16string(s));
}

// Sorted without regard to letter case; of names equal but for case the first stays.
std::vector<std::u16string> SortedNames(const std::vector<std::u16string>& names)
{
    std::vector<std::u16string> sorted;
    // Each name is compared with all those kept so far, so the spelling that comes first in the
    // input is the one that survives; AddSyntaxToList relies on this.
    for (const std::u16string& name : names)
        if (std::none_of(sorted.begin(), sorted.end(),
                         [&](const std::u16string& s) { return Lower(s) == Lower(name); }))
            sorted.push_back(name);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::u16string& a, const std::u16string& b) { return Lower(a) < Lower(b); });
    return sorted;
}

// Only a forward slash separates folders here; a path without one is returned whole.
std::u16string FileNameOf(std::u16string_view path)
{
    const std::size_t slash = path.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// The extension as the file name writes it, with its dot.
std::u16string ExtensionAsWritten(std::u16string_view path)
{
    const std::u16string name = FileNameOf(path);
    // The dot is looked for in the file name alone, so one in a folder name gives no extension.
    // "a.tar.gz" gives ".gz", and ".profile" is all extension.
    const std::size_t dot = name.find_last_of(u'.');
    return dot == std::u16string::npos ? std::u16string() : name.substr(dot);
}

bool IsOneOf(std::u16string_view word, std::initializer_list<std::u16string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Gives -1 when the size cannot be read, so IsLargeFile does not count such a file as large under
// a limit of zero or more.
std::int64_t FileSizeOf(std::u16string_view path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(FileNameToNative(path), ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

} // namespace

// Empty parts are dropped, so leading, doubled and trailing bars do no harm: "|a||b|" gives "a"
// and "b", and an empty list gives no names.
std::vector<std::u16string> SplitBars(std::u16string_view list)
{
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t bar = list.find(u'|', start);
        const std::size_t end = bar == std::u16string_view::npos ? list.size() : bar;
        if (end > start)
            parts.emplace_back(list.substr(start, end - start));
        if (bar == std::u16string_view::npos)
            break;
        start = bar + 1;
    }
    return parts;
}

// With trailing, "a" and "b" give "a|b|", otherwise "a|b"; no names give an empty text either way.
std::u16string JoinBars(const std::vector<std::u16string>& names, bool trailing)
{
    std::u16string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += names[i];
        if (trailing || i + 1 < names.size())
            text += u'|';
    }
    return text;
}

// Reads a header such as ";{$Web;web.syx|JScript}" into the name "Web", the file "web.syx" and the
// script language "JScript". The part from the bar on may be missing. A line that does not start
// with ";{$" or has no second semicolon is no link.
std::optional<SyntaxLink> ParseSyntaxLink(std::u16string_view line)
{
    while (!line.empty() && line.front() <= u' ')
        line.remove_prefix(1);
    while (!line.empty() && line.back() <= u' ')
        line.remove_suffix(1);
    // The byte order mark is above the blank in value, so the trimming loops stop at it and it has
    // to be taken off by itself before the prefix is compared.
    if (line.size() > 1 && line.front() == u'\uFEFF')
        line.remove_prefix(1);
    if (line.size() <= 3 || !line.starts_with(u";{$"))
        return std::nullopt;
    const std::size_t nameEnd = line.find(u';', 3);
    if (nameEnd == std::u16string_view::npos)
        return std::nullopt;
    SyntaxLink link;
    link.name = line.substr(3, nameEnd - 3);
    const std::size_t fileStart = nameEnd + 1;
    const std::size_t bar = line.find(u'|', fileStart);
    if (bar != std::u16string_view::npos) {
        link.file = line.substr(fileStart, bar - fileStart);
        // Once there is a bar the link counts even without a closing brace, and the script
        // language then stays empty. Without a bar the brace is required, as it is what ends the
        // file name.
        const std::size_t close = line.find(u'}', bar + 1);
        if (close != std::u16string_view::npos)
            link.scriptLanguage = line.substr(bar + 1, close - bar - 1);
        return link;
    }
    const std::size_t close = line.find(u'}', fileStart);
    if (close == std::u16string_view::npos)
        return std::nullopt;
    link.file = line.substr(fileStart, close - fileStart);
    return link;
}

// Turns the stored list into sorted menu names. "PlainText" is reserved for the menu's plain-text
// item, which the list stores as "Text file", so a stored "PlainText" is dropped and the list
// marked as changed. For example "Text file|PlainText|Abc|" gives the names "Abc" and "PlainText",
// the cleaned list "Abc|Text file|" and a count of 2.
SyntaxMenuList AddSyntaxItems(std::u16string_view list)
{
    SyntaxMenuList result;
    for (std::u16string& name : SortedNames(SplitBars(list))) {
        if (name == u"PlainText") {
            result.changed = true;
            continue;
        }
        result.names.push_back(name == u"Text file" ? std::u16string(u"PlainText") : std::move(name));
    }
    // The cleaned list and its count are filled only when an entry was dropped, and the menu name
    // is turned back into the stored one. Otherwise they keep their initial values, so look at
    // changed before using them.
    if (result.changed) {
        std::vector<std::u16string> kept;
        for (const std::u16string& name : result.names)
            kept.push_back(name == u"PlainText" ? std::u16string(u"Text file") : name);
        result.cleaned = JoinBars(kept, true);
        result.count = static_cast<int>(kept.size());
    }
    return result;
}

void AddSyntaxToList(TCustomIniFile& ini, std::u16string_view name)
{
    std::u16string text = ini.ReadString(u"Syntaxlist", u"List", u"");
    // The new name goes last, so a name already listed in another letter case keeps its old
    // spelling in the list. The bar put before it is harmless on an empty list, since SplitBars
    // drops empty parts.
    text += u'|';
    text += name;
    const std::vector<std::u16string> names = SortedNames(SplitBars(text));
    ini.WriteString(u"Syntaxlist", u"List", JoinBars(names, true));
    // The number of names the list holds: a name that was there already is not counted twice.
    ini.WriteInteger(u"Syntaxlist", u"Count", static_cast<std::int32_t>(names.size()));
    const std::u16string section(name);
    ini.WriteString(section, u"File", section + u".syx");
    ini.WriteString(section, u"ThemeColorStyle", u"1");
    ini.WriteString(section, u"Theme", u"Theme_Default");
    ini.WriteString(section + u" Gutter", u"ThemeColorStyle", u"1");
    ini.WriteString(section + u" FontAndTabs", u"ThemeColorStyle", u"1");
}

// Keeps the two directions of the mapping in step: [FileExt] names the highlighter of each
// extension, and the highlighter's Ext key lists its extensions. An extension is taken out of its
// former owner's list before it is given to name.
void AssignSyntaxExtensions(TCustomIniFile& ini, std::u16string_view extensions, std::u16string_view name)
{
    const std::vector<std::u16string> list = SplitBars(extensions);
    for (const std::u16string& ext : list) {
        const std::u16string owner = ini.ReadString(u"FileExt", ext, u"");
        if (!owner.empty()) {
            std::vector<std::u16string> owned = SplitBars(ini.ReadString(owner, u"Ext", u""));
            const auto before = owned.size();
            std::erase_if(owned, [&](const std::u16string& e) { return Lower(e) == Lower(ext); });
            // The former owner's list is written back only if the extension was really in it.
            if (owned.size() != before)
                ini.WriteString(owner, u"Ext", JoinBars(owned, false));
        }
        ini.WriteString(u"FileExt", ext, name);
    }
    // This replaces the whole Ext list of name and comes last, so it also holds when name was
    // itself the former owner and the loop has just removed extensions from its list.
    ini.WriteString(name, u"Ext", JoinBars(list, false));
}

// Finds the first catalogue section whose Extensions list holds the file's extension, or gives an
// empty name. The letter case must match, as the extension is searched as the file name writes it.
std::u16string ActivationCandidate(TCustomIniFile& catalogue, std::u16string_view filePath)
{
    // The bar closes the search word, so ".c|" is not found in ".cpp|". It also means that an
    // extension in the catalogue is found only when a bar follows it, the last one included.
    std::u16string key = ExtensionAsWritten(filePath) + u"|";
    // A name without a dot leaves just the bar, which would match almost any list. A makefile gets
    // a made-up extension instead, and other such files have no candidate.
    if (key == u"|" && Lower(FileNameOf(filePath)) == u"makefile")
        key = u".makefile|";
    if (key == u"|")
        return {};
    TElWideStringList sections;
    catalogue.ReadSections(&sections);
    for (int i = 0; i < sections.GetCount(); ++i) {
        const std::u16string section = sections.Get(i);
        if (catalogue.ReadString(section, u"Extensions", u"").find(key) != std::u16string::npos)
            return section;
    }
    return {};
}

SyntaxChooser::SyntaxChooser(TCustomIniFile& ini, std::u16string settingsFolder, TQXSyntax& loader)
    : FileSize(FileSizeOf), ini_(ini), folder_(std::move(settingsFolder)), loader_(loader)
{
}

std::u16string SyntaxChooser::Text(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view def) const
{
    return OnReadText ? OnReadText(section, key, def) : std::u16string(def);
}

// A document without an extension gets the BlankHighlighter value as it is stored, which may be
// "0" or "1" rather than a name; SetSyntaxForExt deals with both.
std::u16string SyntaxChooser::SyntaxFromExt(std::u16string_view extension) const
{
    if (extension.empty())
        return ini_.ReadString(u"EditorMisc", u"BlankHighlighter", u"");
    std::u16string name = ini_.ReadString(u"FileExt", extension, u"");
    if (extension == u".syx" && name == u"SynFile")
        name.clear();
    return name;
}

bool SyntaxChooser::IsLargeFile(const MemoSettingsRole& memo) const
{
    if (!ini_.ReadBool(u"EditorMisc", u"LargeFileLimit", false))
        return false;
    // The limit is in units of 1048576 bytes, so the default 300 is 314572800 bytes. The value is
    // widened before the multiplication because 2048 would already overflow 32 bits. A file of
    // exactly the limit is not large.
    const std::int64_t limit =
        static_cast<std::int64_t>(ini_.ReadInteger(u"EditorMisc", u"LargeFileLimitValue", 300)) * 1048576;
    return FileSize(memo.FilePath()) > limit;
}

// A file in the user's folder wins over one of the same name in the general folder. The general
// path is returned without a check that it exists.
std::u16string SyntaxChooser::DefinitionPath(std::u16string_view file) const
{
    const std::u16string user = folder_ + u"/Syntax/User defined/" + std::u16string(file);
    return FileExists(user) ? user : folder_ + u"/Syntax/" + std::u16string(file);
}

// Follows a link in the first line of the file at path by replacing path and scriptLanguage;
// without a link both stay as they were. The target is not read for a further link.
void SyntaxChooser::ReadSyntaxLink(std::u16string& path, std::u16string& scriptLanguage) const
{
    if (!FileExists(path))
        return;
    std::ifstream in(FileNameToNative(path), std::ios::binary);
    std::string head(kLinkHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer ends the read early, so the count of bytes read cuts off the
    // zero padding before decoding.
    head.resize(static_cast<std::size_t>(in.gcount()));
    // Decoded as the loader decodes the whole file, so a header reads alike in every encoding
    // the loader takes.
    const std::u16string text = DecodeText(head, TextEncoding::Ansi).text;
    const std::size_t end = text.find_first_of(u"\r\n");
    const std::optional<SyntaxLink> link = ParseSyntaxLink(std::u16string_view(text).substr(0, end));
    if (!link)
        return;
    path = DefinitionPath(link->file);
    scriptLanguage = link->scriptLanguage;
}

// Returns the name it was given in every case, also when no file is set, plain-text highlighting
// is off or the load fails. The result therefore does not tell whether a definition was loaded; a
// failure is reported through OnLoadError.
std::u16string SyntaxChooser::LoadSyntaxFile(MemoSettingsRole& memo, std::u16string_view name)
{
    const std::u16string loaded(name);
    std::u16string file = name.empty() ? std::u16string() : ini_.ReadString(name, u"File", u"");
    if (file.empty() && name == u"Text file")
        file = u"PlainText.syx";
    if (file.empty())
        return loaded;
    if (name == u"PlainText" && !ini_.ReadBool(u"Text", u"TextHighlightEnabled", false))
        return loaded;
    std::u16string path = DefinitionPath(file);
    std::u16string scriptLanguage;
    // The sets' reference data is read later, when a list or hint asks: its failures reach
    // the window the same way.
    loader_.OnLoadError = OnLoadError;
    try {
        if (memo.Options().FHtmlMultiSyntax)
            ReadSyntaxLink(path, scriptLanguage);
        // A script language named by the link goes before the one the editor holds.
        if (scriptLanguage.empty())
            scriptLanguage = memo.SyntaxState().FASPLanguage;
        loader_.LoadStyleFromFile(&memo, path, name, ini_.ReadInteger(u"EditorMisc", u"ASPLang", 1),
                                  scriptLanguage);
    } catch (const std::exception& e) {
        if (OnLoadError)
            OnLoadError(Text(u"Messages", u"013", u"Could not open the syntax definition file!") + u"\n\n" +
                        Utf8ToUtf16(e.what()));
    }
    // This is reached after a caught load error too, and then stores whatever counts the loader
    // holds at that point.
    ini_.WriteInteger(name, u"Keys", loader_.KeyWords.GetCount());
    ini_.WriteInteger(name, u"Tags", loader_.Tags.GetCount());
    ini_.WriteInteger(name, u"Blocks", loader_.Blocks.GetCount());
    return loaded;
}

SyntaxChooser::Loaded SyntaxChooser::LoadSyntaxForExt(MemoSettingsRole& memo, std::u16string_view extension)
{
    std::u16string ext(extension);
    // SetSyntaxForExt still sees the empty extension for a makefile; the substitute serves only
    // the lookup here.
    if (ext.empty() && Lower(FileNameOf(memo.FilePath())) == u"makefile")
        ext = u".makefile";
    Loaded result;
    result.mapped = SyntaxFromExt(ext);
    result.loaded = LoadSyntaxFile(memo, result.mapped);
    return result;
}

void SyntaxChooser::ApplyPlain(MemoSettingsRole& memo)
{
    memo.SetUrlAware(true);
    ApplyThemeColors(Theme(), memo);
    memo.SetLetRefresh(false);
}

// Chooses the highlighter for a document by its extension. A highlighter picked by hand leaves the
// editor untouched. Otherwise the old sets are freed, then the document becomes a terminal one, a
// highlighted one or plain text, and the result carries the status text and the mapped name for
// the caller.
SyntaxChoiceResult SyntaxChooser::SetSyntaxForExt(std::u16string_view extension, MemoSettingsRole& memo,
                                                  bool openedAsAscii, std::u16string status)
{
    SyntaxChoiceResult result;
    if (memo.DocumentState().FManualHighlighter) {
        result.manual = true;
        result.status = std::move(status);
        return result;
    }
    // The sets go and come while the thread would scan with them; a thread not started yet
    // stays so.
    const HaltThreadScope halt(memo);
    const std::u16string blank = ini_.ReadString(u"EditorMisc", u"BlankHighlighter", u"");
    if (memo.SyntaxStyles())
        memo.FreeSyntaxStyles();
    // The comparison is exact, so the extension has to come in lower case. A BlankHighlighter of
    // "1" makes documents without an extension terminal ones.
    if (openedAsAscii || extension == u".nfo" || extension == u".diz" ||
        (extension.empty() && blank == u"1")) {
        ApplyPlain(memo);
        result.terminal = true;
        result.status = Text(u"Templates", u"0002", u"ASCII");
        memo.SetSyntaxType(u"Terminal");
        return result;
    }
    const bool large = IsLargeFile(memo);
    memo.Options().FHtmlMultiSyntax = ini_.ReadBool(u"EditorMisc", u"HtmlMultiSyntax", true);
    memo.Options().FAllowSyntaxInStrings = ini_.ReadBool(u"EditorMisc", u"AllowSyntaxInStrings", false);
    std::u16string mapped;
    // A file over the limit skips the load, leaves mapped empty and so ends in the plain branch
    // below.
    if (!large) {
        Loaded loaded = LoadSyntaxForExt(memo, extension);
        mapped = std::move(loaded.mapped);
        status = std::move(loaded.loaded);
    }
    const bool textHighlight = ini_.ReadBool(u"Text", u"TextHighlightEnabled", false);
    // The "0" is a BlankHighlighter value that comes through the load unchanged as a name and
    // stands for no highlighter. "PlainText" counts as a highlighter only while plain-text
    // highlighting is on.
    if (!status.empty() && status != u"0" && !large && (mapped != u"PlainText" || textHighlight)) {
        if (mapped == u"PlainText")
            ApplyThemeColors(Theme(), memo);
        ApplySyntaxSettings(Theme(), mapped, status, memo);
        SetMemoFont(memo, ini_, false);
        SetMemoGutter(memo, ini_);
        memo.SetLetRefresh(false);
        memo.SetSyntaxType(mapped);
    } else {
        ApplyPlain(memo);
        status = Text(u"Templates", u"0001", u"Text file");
        memo.SetSyntaxType(u"PlainText");
        // The menu marks its plain-text item, whose hint is the reserved name.
        mapped = u"PlainText";
    }
    // With an extension the status shows its [FileExt] entry, even where plain text was applied
    // because of the file's size. Without one, the name set above stays.
    if (!extension.empty())
        status = ini_.ReadString(u"FileExt", extension, u"");
    if (status.empty())
        status = Text(u"Templates", u"0001", u"Text file");
    result.status = std::move(status);
    result.mapped = std::move(mapped);
    return result;
}

// Installs the highlighter picked for an open document. The former type and the font in use are
// read before the new settings overwrite them, and the scanning thread is halted until the method
// returns.
void SyntaxChooser::SetMemoSyntax(MemoSettingsRole& memo, std::u16string_view pickedName)
{
    const HaltThreadScope halt(memo);
    memo.FreeSyntaxStyles();
    memo.SetAsciiText(false);
    const std::u16string previous = memo.DocumentState().FSyntaxType;
    const bool altFont = memo.ViewState().FUseAltFont;
    std::u16string name(pickedName);
    const std::u16string extension = LowerExtension(memo.FilePath());
    memo.Options().FHtmlMultiSyntax = ini_.ReadBool(u"EditorMisc", u"HtmlMultiSyntax", true);
    memo.Options().FAllowSyntaxInStrings = ini_.ReadBool(u"EditorMisc", u"AllowSyntaxInStrings", false);
    std::u16string chosen;
    // For web documents a pick from the web family loads what the extension is mapped to: "PHP"
    // picked for a ".html" file gives the highlighter of ".html". Any other pick is taken as it
    // is.
    if (IsOneOf(extension,
                {u".shtml", u".html", u".xhtml", u".htm", u".asp", u".aspx", u".php", u".tpl", u".csv"}) &&
        IsOneOf(Lower(name), {u"html", u"xhtml", u"asp", u"aspx", u"php"})) {
        Loaded loaded = LoadSyntaxForExt(memo, extension);
        chosen = std::move(loaded.mapped);
        name = std::move(loaded.loaded);
    } else {
        LoadSyntaxFile(memo, name);
        chosen = name;
    }
    // An extension without a mapping gives an empty name, so the picked highlighter is loaded
    // after all.
    if (chosen.empty()) {
        name = pickedName;
        LoadSyntaxFile(memo, name);
        chosen = name;
    }
    memo.SetSyntaxType(chosen);
    ApplySyntaxSettings(Theme(), chosen, name, memo);
    // The font in use stays the one in use.
    SetMemoFont(memo, ini_, altFont);
    SetMemoGutter(memo, ini_);
    if (memo.DocumentState().FSyntaxType != previous)
        memo.CheckForNodes(0);
    // Refreshing is switched on just for this LinesChanged call and off again after it.
    memo.SetLetRefresh(true);
    memo.LinesChanged(true, false, true);
    memo.SetLetRefresh(false);
}

} // namespace zelvo
