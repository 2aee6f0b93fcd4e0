/*
 * Turns abbreviations in a memo into text, from the user's clip file first and from the Emmet
 * expander when no clip fits. Insertion and preview look in the same order, so a preview names the
 * source an insertion would use; wrapping goes to the expander alone. ConnectMemo ties these
 * commands to a memo's events and asks the window for its current state at each event. The parsed
 * clip file is kept between lookups and read again when its time stamp changes.
 */
#include "app/EmmetCommands.h"

#include "editor/ClipText.h"
#include "editor/MemoAbbreviationRole.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoEventHandlers.h"
#include "editor/MemoOptions.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include <utility>
#include "emmet/Emmet.h"
#include "platform/FileIO.h"
#include "platform/IniDocument.h"
#include "platform/Utf8.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace zelvo {

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end.
void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with)
{
    for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The no-break space counts as a blank here, line breaks do not.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

// A missing attribute reads as an empty string, the same as an empty one.
std::u16string Attribute(const pugi::xml_node& node, const char* name)
{
    return Utf8ToUtf16(node.attribute(name).as_string());
}

bool IsStyleSheetSyntax(std::u16string_view syntax)
{
    return syntax == u"css" || syntax == u"sass" || syntax == u"scss" || syntax == u"less";
}

} // namespace

std::u16string PlainClipMarks(std::u16string text)
{
    ReplaceAll(text, u"\u00C2\u00A0\u00C2\u00BB\u00C2\u00A0", u"\r\n");
    ReplaceAll(text, u"\u00C2\u00A6", u"\t");
    ReplaceAll(text, u"\u00A0\u00BB\u00A0", u"\r\n");
    ReplaceAll(text, u"\u00A6", u"\t");
    return text;
}

// --- the clip file ---------------------------------------------------------------------

struct ClipFile::Document {
    pugi::xml_document xml;
    // These nodes are handles into xml and hold no data themselves, so they are valid only as long
    // as the document beside them.
    std::vector<pugi::xml_node> groups;
};

ClipFile::ClipFile(std::u16string path) : path_(std::move(path)) {}

ClipFile::~ClipFile() = default;

// Makes sure the parsed file is current and tells whether there is one to search. ClipText and
// ClipNames call it first, and doc_ may be used only after it has returned true.
bool ClipFile::Refresh()
{
    // A missing file leaves the loaded state alone, so a file that comes back with the same stamp
    // is not parsed again.
    if (!FileExists(path_))
        return false;
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(FileNameToNative(path_), ec);
    const std::int64_t stamp = ec ? 0 : static_cast<std::int64_t>(time.time_since_epoch().count());
    // A failed load is remembered like a good one: with an unchanged stamp a broken file gives
    // false at once, without another parse. A stamp that cannot be read counts as 0.
    if (loaded_ && stamp == stamp_)
        return doc_ != nullptr;
    // The stamp is recorded before the reading, so that a failure below is tied to it as well. The
    // old document is dropped here, and the error becomes available to TakeError anew.
    loaded_ = true;
    stamp_ = stamp;
    doc_.reset();
    error_.clear();
    errorTaken_ = false;
    std::string readError;
    const auto bytes = ReadFileBytes(path_, &readError);
    if (!bytes) {
        error_ = path_ + u": " + Utf8ToUtf16(readError);
        return false;
    }
    auto doc = std::make_unique<Document>();
    const pugi::xml_parse_result parsed = doc->xml.load_buffer(bytes->data(), bytes->size());
    if (!parsed) {
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0));
        const long long line =
            1 + std::count(bytes->begin(),
                           bytes->begin() + static_cast<std::ptrdiff_t>(std::min(offset, bytes->size())),
                           '\n');
        error_ = path_ + u": line " + WDecimal(line) + u": " + Utf8ToUtf16(parsed.description());
        return false;
    }
    // When the root has no child element, this is a null node with no children, and the file
    // counts as loaded with no groups.
    const pugi::xml_node container = doc->xml.document_element().find_child(
        [](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    bool first = true;
    for (const pugi::xml_node& group : container.children()) {
        // Comments and other non-elements are passed over before the first child is picked out, so
        // a leading comment is not mistaken for it.
        if (group.type() != pugi::node_element)
            continue;
        if (std::exchange(first, false))
            continue; // the container's first child holds no clips
        doc->groups.push_back(group);
    }
    doc_ = std::move(doc);
    return true;
}

// The result is empty when there is no such clip, but holds an empty string when the clip exists
// without a value. Group and clip names must match exactly.
std::optional<std::u16string> ClipFile::ClipText(std::u16string_view highlighter,
                                                 std::u16string_view abbreviation)
{
    if (!Refresh())
        return std::nullopt;
    for (const pugi::xml_node& group : doc_->groups) {
        if (Attribute(group, "text") != highlighter)
            continue;
        for (const pugi::xml_node& clip : group.children()) {
            if (clip.type() == pugi::node_element && Attribute(clip, "text") == abbreviation)
                return Attribute(clip, "valueA");
        }
        // The first group of the name decides; a later group with the same name is not searched.
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::u16string> ClipFile::ClipNames(std::u16string_view caption)
{
    std::vector<std::u16string> names;
    if (!Refresh())
        return names;
    // Unlike ClipText, this compares the folded forms of the names, since it is given a caption
    // and not the name of a style set.
    const std::u16string wanted = FoldIniName(caption);
    for (const pugi::xml_node& group : doc_->groups) {
        if (FoldIniName(Attribute(group, "text")) != wanted)
            continue;
        for (const pugi::xml_node& clip : group.children())
            if (clip.type() == pugi::node_element)
                names.push_back(Attribute(clip, "text"));
        break;
    }
    return names;
}

// Hands out the message of a load once. Later calls give an empty string until Refresh loads the
// file again, so the same error is not reported at every lookup.
std::u16string ClipFile::TakeError()
{
    if (errorTaken_)
        return {};
    errorTaken_ = true;
    return error_;
}

std::optional<SnippetText> GetSnippetText(ClipFile& clips, std::u16string_view highlighter,
                                          std::u16string_view abbreviation, std::u16string_view selText)
{
    const auto value = clips.ClipText(highlighter, abbreviation);
    // A clip without text counts as no clip, which lets the callers go on to the expander.
    if (!value || value->empty())
        return std::nullopt;
    SnippetText result;
    result.text = PlainClipMarks(*value);
    // Variables are applied only in texts that start with "%%" and have something after it; a text
    // of just "%%" stays as it is.
    if (result.text.size() > 2 && result.text.compare(0, 2, u"%%") == 0)
        result.text = clip::ApplyClipVariables(result.text, selText, result.tabs);
    // Stops written straight into the text count as well: left uncounted, they would stay in
    // the document as their markers.
    result.tabs = std::max(result.tabs, clip::HighestStop(result.text));
    return result;
}

// The syntax shown in the status wins over the one at the caret for these three, so HTML expanded
// inside a PHP document uses the "php" section. The names are compared with their case.
std::u16string SnippetsConfigSection(std::u16string_view statusSyntaxName, std::u16string_view emmetSyntax)
{
    if (statusSyntaxName == u"PHP")
        return u"php";
    if (statusSyntaxName == u"ASP")
        return u"asp";
    if (statusSyntaxName == u"JSP")
        return u"jsp";
    return std::u16string(emmetSyntax);
}

// Completes a property the expander had no answer for. With the caret at the end, the line "
// color" and the abbreviation "color" give "color: |;", and the line "color:" with "color:" gives
// "color: |;" too. With the caret before a closing ";" only the ": " is added.
std::u16string StyleSheetFallback(std::u16string_view syntax, std::u16string_view line, int caretX,
                                  std::u16string_view abbreviation)
{
    if (!IsStyleSheetSyntax(syntax) || abbreviation.empty())
        return {};
    std::size_t a = 0, b = line.size();
    while (a < b && IsBlank(line[a]))
        ++a;
    while (b > a && IsBlank(line[b - 1]))
        --b;
    const std::u16string_view trimmed = line.substr(a, b - a);
    // The abbreviation has to open the line, apart from indentation, so a word further along the
    // line is not taken for a property.
    if (trimmed.substr(0, abbreviation.size()) != abbreviation)
        return {};
    const bool hadColon = line.find(u':') != std::u16string_view::npos;
    std::u16string result(abbreviation);
    bool appended = false;
    if (!hadColon) {
        result += u": ";
        appended = true;
    }
    // Here b is still a column of the whole line, so it can be compared with the caret. Trailing
    // blanks do not matter: a caret at or after the last visible character's end counts as the
    // line end.
    if (caretX >= static_cast<int>(b) && line.find(u';') == std::u16string_view::npos) {
        result += hadColon ? u" |;" : u"|;";
        appended = true;
    }
    // An abbreviation that gained nothing is reported as empty, so the callers see that there is
    // no expansion.
    return appended ? result : std::u16string();
}

// Empty items are dropped and the last item needs no separator after it, so the output of
// JoinAbbreviationList comes back unchanged unless an item was empty or contained the separator.
std::vector<std::u16string> SplitAbbreviationList(std::u16string_view value)
{
    std::vector<std::u16string> items;
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != u'\u001F')
            continue;
        if (i > start)
            items.emplace_back(value.substr(start, i - start));
        start = i + 1;
    }
    if (start < value.size())
        items.emplace_back(value.substr(start));
    return items;
}

std::u16string JoinAbbreviationList(const std::vector<std::u16string>& items)
{
    std::u16string value;
    for (const auto& item : items)
        value += item + u'\u001F';
    return value;
}

// --- the commands ----------------------------------------------------------------------

EmmetCommands::EmmetCommands(std::u16string settingsFolder)
    : FSettingsFolder(std::move(settingsFolder)),
      FEmmet(std::make_unique<TEmmet>(FSettingsFolder + u"/Data/Snippets.ini",
                                      FSettingsFolder + u"/Data/Lorem.txt")),
      FClips(FSettingsFolder + u"/Data/Clips/Abbreviations.XML")
{
}

EmmetCommands::~EmmetCommands() = default;

std::u16string EmmetCommands::EmmetSyntaxAtCursor(TQXMemo& memo, std::u16string_view statusSyntax) const
{
    // There may be no style set at the caret. The first argument says so, and the name and script
    // type are then passed as empty and false without touching the pointer.
    const TQXCustomMemoStyles* set = zelvo::TextRoleOf(memo).StyleAtCursor();
    return EmmetSyntaxFor(set != nullptr, set ? std::u16string_view(set->FSyntaxName) : std::u16string_view(),
                          set && set->ScriptType == scCSS, statusSyntax);
}

// A caret outside a named style set uses the clips of the "Text File" group.
std::u16string EmmetCommands::ClipGroupAtCursor(TQXMemo& memo)
{
    const TQXCustomMemoStyles* set = zelvo::TextRoleOf(memo).StyleAtCursor();
    return set && !set->FSyntaxName.empty() ? set->FSyntaxName : std::u16string(u"Text File");
}

// Runs the expander with the settings for this syntax. The section and the multi-cursor flag are
// handed to the expander by reference, and the callers use them for the title and the insertion.
std::u16string EmmetCommands::ExpandEmmet(TQXMemo& memo, std::u16string_view abbreviation,
                                          std::u16string_view selText, std::u16string_view syntax,
                                          std::u16string_view statusSyntax, std::u16string& section,
                                          bool& bMultiCursorTabs)
{
    zelvo::MemoTextRole& text = zelvo::TextRoleOf(memo);
    bMultiCursorTabs = false;
    const TExpandOptions opt =
        ReadSnippetsConfig(FSettingsFolder + u"/Data/SnippetsConfig.ini",
                           SnippetsConfigSection(statusSyntax, syntax), text.TabSize());
    // The page's tag names keep a word that is no tag from becoming one; the expander keeps the
    // first list it is given.
    if (syntax == u"html") {
        if (const TQXCustomMemoStyles* set = text.SyntaxStyles()) {
            std::vector<std::u16string> tags;
            for (const auto& group : set->FTags)
                for (int i = 0; i < group->KeyWords.Count(); ++i)
                    tags.push_back(group->KeyWords.Get(i));
            FEmmet->AddHTMLTagListForValidation(&tags);
        }
    }
    std::u16string result =
        FEmmet->ExpandAbbreviation(abbreviation, syntax, selText, section, bMultiCursorTabs, opt);
    // The fallback gets its turn only after the expander came back empty, and only for style
    // sheets. The row is checked first because the caret's line is about to be read.
    if (result.empty() && IsStyleSheetSyntax(syntax)) {
        const int row = text.CaretState().FCurY;
        if (row >= 0 && row < text.Lines()->Count())
            result =
                StyleSheetFallback(syntax, text.Lines()->View(row), text.CaretState().FCurX, abbreviation);
    }
    return result;
}

std::u16string EmmetCommands::EmmetExpand(TQXMemo& memo, std::u16string_view abbreviation,
                                          std::u16string_view selText, std::u16string_view statusSyntax,
                                          bool& bMultiCursorTabs, std::u16string& syntaxName)
{
    // Both outputs are reset before the syntax is known, so a caller reads no old values when
    // there is no syntax and the result is empty.
    bMultiCursorTabs = false;
    syntaxName.clear();
    const std::u16string syntax = EmmetSyntaxAtCursor(memo, statusSyntax);
    if (syntax.empty())
        return {};
    return ExpandEmmet(memo, abbreviation, selText, syntax, statusSyntax, syntaxName, bMultiCursorTabs);
}

// Returns whether something went in. A clip ends the search with true; otherwise the result is
// that of the memo's insertion, or false when the expander gave no text.
bool EmmetCommands::InsertAbbreviation(TQXMemo& memo, const std::u16string& abbreviation,
                                       std::u16string_view statusSyntax)
{
    zelvo::MemoAbbreviationRole& abbreviations = zelvo::AbbreviationRoleOf(memo);
    if (abbreviation.empty())
        return false;
    if (auto clip = GetSnippetText(FClips, ClipGroupAtCursor(memo), abbreviation,
                                   zelvo::TextRoleOf(memo).Selection())) {
        abbreviations.ExpandClip(abbreviation, clip->text, clip->tabs);
        return true;
    }
    bool multi = false;
    std::u16string section;
    // The expander gets no selected text here, while the clip above did; expanding around a
    // selection is the work of WrapWithAbbreviation.
    const std::u16string text = EmmetExpand(memo, abbreviation, u"", statusSyntax, multi, section);
    return !text.empty() && abbreviations.InsertExpandedAbbreviation(text, multi);
}

bool EmmetCommands::ExpandAbbreviationAtCursor(TQXMemo& memo, std::u16string_view statusSyntax)
{
    // Passing true selects the abbreviation in the memo, which is why the selection has to be
    // cleared below when nothing is inserted. AbbreviationHint passes false, as it only shows
    // something.
    const std::u16string abbreviation = zelvo::AbbreviationRoleOf(memo).ExtractAbbreviationAtCursor(true);
    if (InsertAbbreviation(memo, abbreviation, statusSyntax))
        return true;
    // Nothing went in: the abbreviation is left as it was, not selected.
    if (!abbreviation.empty())
        zelvo::TextRoleOf(memo).ClearSelection(true);
    return false;
}

bool EmmetCommands::ExpandAbbreviation(TQXMemo& memo, std::u16string_view abbreviation,
                                       std::u16string_view statusSyntax)
{
    return InsertAbbreviation(memo, std::u16string(abbreviation), statusSyntax);
}

bool EmmetCommands::WrapWithAbbreviation(TQXMemo& memo, std::u16string_view abbreviation,
                                         std::u16string_view statusSyntax)
{
    zelvo::MemoTextRole& textRole = zelvo::TextRoleOf(memo);
    if (abbreviation.empty())
        return false;
    // This has to be noted before a selection is made below, since the text is treated differently
    // depending on who selected it.
    const bool hadSelection = textRole.SelectionExists();
    if (!hadSelection) {
        const int row = textRole.CaretState().FCurY;
        if (row < 0 || row >= textRole.Lines()->Count())
            return false;
        const std::u16string_view line = textRole.Lines()->View(row);
        std::size_t first = 0;
        while (first < line.size() && IsBlank(line[first]))
            ++first;
        // Without a selection the caret's line is wrapped, from its first visible character, so
        // the indentation stays outside.
        textRole.SetSelection2(static_cast<int>(first), row, static_cast<int>(line.size()), row, false,
                               false);
    }
    std::u16string text = textRole.Selection();
    // Each line of the user's selection loses its leading blanks: "  a", CR LF, tab, "b" becomes
    // "a", CR LF, "b". The line selected above already starts behind its indentation.
    if (hadSelection) {
        std::u16string stripped;
        bool atLineStart = true;
        for (char16_t c : text) {
            if (atLineStart && IsBlank(c))
                continue;
            atLineStart = c == u'\r' || c == u'\n';
            stripped += c;
        }
        text = std::move(stripped);
    }
    bool multi = false;
    std::u16string section;
    const std::u16string result = EmmetExpand(memo, abbreviation, text, statusSyntax, multi, section);
    return !result.empty() && zelvo::AbbreviationRoleOf(memo).InsertExpandedAbbreviation(result, multi);
}

// Builds the text and title of a preview without changing the document. The title is also an
// input: "#" asks for the number of a clip's stops in place of a heading, and an expander result
// answers it with an empty title.
std::u16string
EmmetCommands::AbbreviationPreview(TQXMemo& memo, std::u16string_view abbreviation, bool bIncludeSelection,
                                   std::u16string& title, bool bEmmetSnippet, bool& bMultiCursorTabs,
                                   std::u16string_view statusSyntax, const std::u16string& clipTitle,
                                   const std::u16string& emmetTitle, const std::u16string& snippetTitle)
{
    zelvo::MemoTextRole& textRole = zelvo::TextRoleOf(memo);
    bMultiCursorTabs = false;
    const std::u16string selText = bIncludeSelection ? textRole.Selection() : std::u16string();
    std::u16string text, kind, syntaxName;
    const std::u16string group = ClipGroupAtCursor(memo);
    // The preview shows what goes into the document once its stops are passed: their
    // markers give way to their default texts.
    if (auto clip = GetSnippetText(FClips, group, abbreviation, selText)) {
        text = clip::TextWithoutStops(clip->text, clip->tabs);
        kind = clipTitle;
        syntaxName = group;
        if (title == u"#") {
            title = WDecimal(clip->tabs);
            kind.clear();
        }
    } else {
        text = EmmetExpand(memo, abbreviation, selText, statusSyntax, bMultiCursorTabs, syntaxName);
        // The expansion goes through the conversion with the memo's own tab settings. If that
        // fails, the expander's text is shown as it came.
        const clip::ConvertedAbbreviation converted = clip::ConvertAbbreviation(
            text, 0, zelvo::ViewRoleOf(memo).Options().FTabAsSpaces, textRole.TabSize(), bMultiCursorTabs);
        if (converted.Ok) {
            const bool lineFeedsOnly = text.find(u'\r') == std::u16string::npos;
            text = clip::TextWithoutStops(converted.Text, converted.Tabs);
            // The conversion ends its lines with CR LF; the preview keeps the expander's breaks.
            if (lineFeedsOnly)
                ReplaceAll(text, u"\r\n", u"\n");
        }
        kind = bEmmetSnippet ? snippetTitle : emmetTitle;
        if (title == u"#") {
            title.clear();
            kind.clear();
        }
    }
    // An empty kind means that "#" was answered above, and the answer must not be overwritten by a
    // heading such as "Snippet (CSS)".
    if (!kind.empty())
        title = kind + u" (" + syntaxName + u")";
    // A negative tab size is raised to 0, as its conversion to an unsigned count would ask for a
    // huge string.
    ReplaceAll(text, u"\t", std::u16string(static_cast<std::size_t>(std::max(textRole.TabSize(), 0)), u' '));
    return text;
}

std::u16string EmmetCommands::TitledPreview(TQXMemo& memo, std::u16string_view abbreviation,
                                            bool bIncludeSelection, std::u16string& title, bool bEmmetSnippet,
                                            bool& bMultiCursorTabs, std::u16string_view statusSyntax,
                                            const MiscText& miscText)
{
    return AbbreviationPreview(memo, abbreviation, bIncludeSelection, title, bEmmetSnippet, bMultiCursorTabs,
                               statusSyntax, miscText(u"465", u"Snippet"), miscText(u"466", u"Emmet"),
                               miscText(u"467", u"Emmet snippet"));
}

std::optional<EmmetCommands::AbbreviationHintText>
EmmetCommands::AbbreviationHint(TQXMemo& memo, std::u16string_view statusSyntax, const MiscText& miscText)
{
    const std::u16string abbreviation = zelvo::AbbreviationRoleOf(memo).ExtractAbbreviationAtCursor(false);
    AbbreviationHintText hint;
    bool multi = false;
    hint.text = TitledPreview(memo, abbreviation, false, hint.title, false, multi, statusSyntax, miscText);
    // Besides ending the search for a hint, this keeps back() below from being called on an empty
    // string.
    if (hint.text.empty())
        return std::nullopt;
    // Either way one blank line separates the preview from the prompt: a text that already ends
    // its last line needs one break, another needs two.
    hint.text += hint.text.back() == u'\n' ? u"\r\n" : u"\r\n\r\n";
    hint.text += miscText(u"464", u"Press [ENTER] to expand");
    return hint;
}

bool EmmetCommands::ShowAbbreviationHint(TQXMemo& memo, std::u16string_view statusSyntax,
                                         const MiscText& miscText)
{
    const auto hint = AbbreviationHint(memo, statusSyntax, miscText);
    if (hint)
        zelvo::AbbreviationRoleOf(memo).ShowAbbreviationHint(hint->title, hint->text);
    return hint.has_value();
}

void EmmetCommands::ShowAbbreviationList(TQXMemo& memo)
{
    zelvo::AbbreviationRoleOf(memo).acnAutoCompleteEmmet();
}

void EmmetCommands::CompletionList(TQXMemo& memo, std::u16string_view token, TElWideStringList& list,
                                   bool bUserMenu, bool bMacroRecording,
                                   const std::vector<std::u16string>& favourites,
                                   std::u16string_view statusSyntax, std::u16string_view syntaxCaption)
{
    // Only the token "#emmet#" outside a macro recording fills the list; for other requests it is
    // left untouched.
    if (bMacroRecording || (!bUserMenu && token.empty()) || token != u"#emmet#")
        return;
    struct Entry {
        int image;
        bool emmet;
    };
    // Sorted, duplicates ignored: the first kind to bring a name keeps it.
    std::vector<std::pair<std::u16string, Entry>> entries;
    std::set<std::u16string> seen;
    // Names are compared exactly, and the first call with a name fixes its image and kind. The
    // order of the calls below therefore ranks the sources: favourites, abbreviations, snippets,
    // then clips.
    auto add = [&](const std::u16string& text, int image, bool emmet) {
        if (!text.empty() && seen.insert(text).second)
            entries.push_back({text, {image, emmet}});
    };
    // The leading blank sorts favourites ahead of names that start with a letter, and keeps them
    // apart from the plain name: " div" and "div" both get an entry.
    for (const auto& f : favourites)
        add(u" " + f, 29, false);
    const std::u16string syntax = EmmetSyntaxAtCursor(memo, statusSyntax);
    std::vector<std::u16string> names;
    FEmmet->GetAbbreviationNames(syntax, names);
    for (const auto& n : names)
        add(n, 2, true);
    names.clear();
    FEmmet->GetSnippetNames(syntax, names);
    for (const auto& n : names)
        add(n, 12, true);
    for (const auto& n : FClips.ClipNames(syntaxCaption))
        add(n, 1, false);
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    list.FDuplicates = dupIgnore;
    for (auto& [text, entry] : entries) {
        // The caller's list may already hold names. Asking before the bitmap is made avoids
        // creating an object for an entry that would be ignored as a duplicate.
        if (list.IndexOf(text) >= 0)
            continue;
        auto item = std::make_unique<TQXBitmap>();
        item->nr = entry.image;
        item->IsEmmet = entry.emmet;
        // The bitmap is released to the list with its text; nothing here frees it afterwards.
        list.AddObject(text, item.release());
    }
    // 1 turns sorting on, 0 and 2 turn it off, and another value or a missing style set leaves the
    // list's own setting.
    if (const TQXCustomMemoStyles* set = zelvo::TextRoleOf(memo).SyntaxStyles()) {
        if (set->FAutoCompleteSort == 1)
            list.SetSorted(true);
        else if (set->FAutoCompleteSort == 0 || set->FAutoCompleteSort == 2)
            list.SetSorted(false);
    }
}

// The handlers keep plain references to this object and to the memo, so both must still exist
// whenever one of the events fires.
void EmmetCommands::ConnectMemo(TQXMemo& memo, WindowSide side)
{
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(memo);
    // The three handlers share one WindowSide, which goes away with the last of them. Its
    // callbacks are called without a test and so must be set.
    auto shared = std::make_shared<WindowSide>(std::move(side));
    view.Events().OnExpandAbbreviationAtCursor = [this, &memo, shared](TObject*, bool& bExpanded) {
        bExpanded = ExpandAbbreviationAtCursor(memo, shared->statusSyntax());
        shared->answered();
    };
    view.Events().OnExpandAbbreviation = [this, &memo, shared](TObject*, const std::u16string& abbrev,
                                                               std::u16string& value, std::u16string& title,
                                                               bool bEmmetSnippet, bool& bMultiCursorTabs) {
        // Value comes in as "1" when the selection is to be taken in.
        const bool includeSelection = value == u"1";
        // The same string carries the request in and the preview out, so the request has to be
        // read before this assignment.
        value = TitledPreview(memo, abbrev, includeSelection, title, bEmmetSnippet, bMultiCursorTabs,
                              shared->statusSyntax(), shared->miscText);
        shared->answered();
    };
    view.Events().OnGetAutoCompletionList = [this, &memo, shared](TObject*, const std::u16string& token,
                                                                  TElWideStringList* list, bool bUserMenu) {
        if (!list)
            return;
        // One reading of the status syntax serves twice, as the fallback for the syntax at the
        // caret and as the caption of the clip group, so both belong to the same moment.
        const std::u16string status = shared->statusSyntax();
        CompletionList(memo, token, *list, bUserMenu, shared->macroRecording(), shared->favourites(), status,
                       status);
        shared->answered();
    };
}

bool EmmetCommands::CompletionListShown(const TQXMemo& memo)
{
    return zelvo::AbbreviationRoleOf(memo).CompletionPopupVisible();
}

} // namespace zelvo
