#pragma once
// The main window's abbreviation commands without the window: the clip file (named texts per
// highlighter, Data/Clips/Abbreviations.XML), the abbreviation expander with the options of
// Data/SnippetsConfig.ini, and what the commands do to an editor with them: expand the
// abbreviation before the caret, expand or wrap with one typed in, preview an expansion, and
// the entries the editor's completion list gets for "#emmet#". A clip of the abbreviation's
// name always wins over the expander.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TEmmet;
class TQXMemo;
class TElWideStringList;

namespace zelvo {

// The clip file's line and TAB marks made CR LF and TAB: both the six characters and the
// pair of a reader that took the file's bytes one by one, and the three and one characters
// of a UTF-8 reader.
std::u16string PlainClipMarks(std::u16string text);

// The clip file, loaded on first use and again whenever its time stamp changes. A file that
// cannot be read as XML gives no clips; its error is kept for the caller to report once.
class ClipFile {
public:
    explicit ClipFile(std::u16string path);
    ~ClipFile();
    ClipFile(const ClipFile&) = delete;
    ClipFile& operator=(const ClipFile&) = delete;

    // The text of the clip named Abbreviation in the group named Highlighter (both exact).
    std::optional<std::u16string> ClipText(std::u16string_view highlighter, std::u16string_view abbreviation);
    // The clip names of the first group whose name is Caption, letter case aside.
    std::vector<std::u16string> ClipNames(std::u16string_view caption);
    // The error of the last load ("<file>: line <n>: <what>") the first time it is asked
    // for; empty after that and while the file reads well.
    std::u16string TakeError();

private:
    struct Document;
    // The groups under the root's first element, without that element's first child.
    bool Refresh();
    std::u16string path_;
    std::unique_ptr<Document> doc_;
    std::int64_t stamp_ = 0;
    bool loaded_ = false;
    std::u16string error_;
    bool errorTaken_ = false;
};

// A clip's text ready for the editor: its marks made plain and its variable header applied
// (the header's "@tab" values are its tab stops).
struct SnippetText {
    std::u16string text;
    int tabs = 0;
};
std::optional<SnippetText> GetSnippetText(ClipFile& clips, std::u16string_view highlighter,
                                          std::u16string_view abbreviation, std::u16string_view selText);

// The section of Data/SnippetsConfig.ini for an expansion: the status bar's PHP, ASP and JSP
// have their own, every other highlighter the Emmet syntax's.
std::u16string SnippetsConfigSection(std::u16string_view statusSyntaxName, std::u16string_view emmetSyntax);

// A style sheet's property name that the expander does not know, alone on the caret's line:
// the name, ": ", a caret mark and ";" (what is still missing of them). Empty otherwise.
std::u16string StyleSheetFallback(std::u16string_view syntax, std::u16string_view line, int caretX,
                                  std::u16string_view abbreviation);

// The history and favourites as the settings keep them: every entry followed by U+001F.
std::vector<std::u16string> SplitAbbreviationList(std::u16string_view value);
std::u16string JoinAbbreviationList(const std::vector<std::u16string>& items);

// The expander and the clip file of one main window, and the commands over an editor. The
// window supplies what only it knows: the highlighter name its status bar shows.
class EmmetCommands {
public:
    explicit EmmetCommands(std::u16string settingsFolder);
    ~EmmetCommands();
    EmmetCommands(const EmmetCommands&) = delete;
    EmmetCommands& operator=(const EmmetCommands&) = delete;

    TEmmet& Emmet() { return *FEmmet; }
    ClipFile& Clips() { return FClips; }

    // The Emmet syntax at the editor's caret; empty where Emmet does not apply.
    std::u16string EmmetSyntaxAtCursor(TQXMemo& memo, std::u16string_view statusSyntax) const;
    // The highlighter whose clips apply at the caret: the style set's name, else "Text File".
    static std::u16string ClipGroupAtCursor(TQXMemo& memo);
    // The expander's result for the syntax, with the section's options, or the style-sheet
    // fallback; empty when nothing expands.
    std::u16string ExpandEmmet(TQXMemo& memo, std::u16string_view abbreviation, std::u16string_view selText,
                               std::u16string_view syntax, std::u16string_view statusSyntax,
                               std::u16string& section, bool& bMultiCursorTabs);
    // ExpandEmmet for the syntax at the caret; SyntaxName gets the section used.
    std::u16string EmmetExpand(TQXMemo& memo, std::u16string_view abbreviation, std::u16string_view selText,
                               std::u16string_view statusSyntax, bool& bMultiCursorTabs,
                               std::u16string& syntaxName);
    // The abbreviation before the caret, selected and expanded in its place: a clip of its
    // name, else the expander's result. True when something went in.
    bool ExpandAbbreviationAtCursor(TQXMemo& memo, std::u16string_view statusSyntax);
    // An abbreviation typed in the popup, in place of the selection or at the caret.
    bool ExpandAbbreviation(TQXMemo& memo, std::u16string_view abbreviation,
                            std::u16string_view statusSyntax);
    // The selection (without one the caret line's text after its indentation) wrapped with
    // an abbreviation typed in the popup.
    bool WrapWithAbbreviation(TQXMemo& memo, std::u16string_view abbreviation,
                              std::u16string_view statusSyntax);
    // The expansion of an abbreviation with TABs as spaces, for a preview. Title in "#": a
    // clip answers its tab count, an expansion ""; otherwise the title names the kind and
    // the section ("Clip (HTML)").
    std::u16string AbbreviationPreview(TQXMemo& memo, std::u16string_view abbreviation,
                                       bool bIncludeSelection, std::u16string& title, bool bEmmetSnippet,
                                       bool& bMultiCursorTabs, std::u16string_view statusSyntax,
                                       const std::u16string& clipTitle, const std::u16string& emmetTitle,
                                       const std::u16string& snippetTitle);
    // The language's texts of the "Misc" section, by key with the English default.
    using MiscText = std::function<std::u16string(std::u16string_view key, std::u16string_view def)>;
    // AbbreviationPreview with the titles of the language.
    std::u16string TitledPreview(TQXMemo& memo, std::u16string_view abbreviation, bool bIncludeSelection,
                                 std::u16string& title, bool bEmmetSnippet, bool& bMultiCursorTabs,
                                 std::u16string_view statusSyntax, const MiscText& miscText);
    // The hint for the abbreviation before the caret (left unselected): its titled preview,
    // then a blank line (one line break after a preview that ends in one) and the line that
    // says how to expand it. None when it previews as nothing.
    struct AbbreviationHintText {
        std::u16string title, text;
    };
    std::optional<AbbreviationHintText> AbbreviationHint(TQXMemo& memo, std::u16string_view statusSyntax,
                                                         const MiscText& miscText);
    // That hint shown in the editor's balloon; False when there is none.
    bool ShowAbbreviationHint(TQXMemo& memo, std::u16string_view statusSyntax, const MiscText& miscText);
    // The editor's completion list of Emmet abbreviations, snippets and clips.
    static void ShowAbbreviationList(TQXMemo& memo);
    // The completion list's Emmet entries for the token "#emmet#": favourites, abbreviation
    // and snippet names of the syntax at the caret, and the clip names of the highlighter.
    void CompletionList(TQXMemo& memo, std::u16string_view token, TElWideStringList& list, bool bUserMenu,
                        bool bMacroRecording, const std::vector<std::u16string>& favourites,
                        std::u16string_view statusSyntax, std::u16string_view syntaxCaption);

    // What the window adds to the editor's questions: the highlighter its status bar shows,
    // whether a macro records, the favourites, its texts of the "Misc" section, and what it
    // does after each answer (the clip file's error shown).
    struct WindowSide {
        std::function<std::u16string()> statusSyntax;
        std::function<bool()> macroRecording;
        std::function<std::vector<std::u16string>()> favourites;
        MiscText miscText;
        std::function<void()> answered;
    };
    // The editor asks these commands for an expansion at its caret (Tab, Space, the completion
    // list), a preview with its title, and the completion list's Emmet entries.
    void ConnectMemo(TQXMemo& memo, WindowSide side);
    // The editor's completion list is open (the expansion at the caret waits for it).
    static bool CompletionListShown(const TQXMemo& memo);

private:
    // A clip for the abbreviation, else the expander's result, in place of the selection.
    bool InsertAbbreviation(TQXMemo& memo, const std::u16string& abbreviation,
                            std::u16string_view statusSyntax);

    std::u16string FSettingsFolder;
    std::unique_ptr<TEmmet> FEmmet;
    ClipFile FClips;
};

} // namespace zelvo
