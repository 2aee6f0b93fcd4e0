#pragma once
// The abbreviation expander: turns a short abbreviation (ul>li.item$*3, a property name in
// a style sheet) into the text it stands for. It knows nothing about editors: an
// abbreviation, a syntax name, the selected text and the options go in; a text with caret
// marks ("|") and numbered tab stops ("${1}", "${2:default}") comes out, lines broken by
// CR LF, for the editor to turn into clip tab stops.
//
// The data come from Data/Snippets.ini (read once, kept for the expander's lifetime) and
// Data/Lorem.txt (read on the first request for placeholder text).
#include "platform/IniDocument.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

struct TExpandOptions {
    bool AddSlashToEmptyTags = true;
    bool AlwaysAddNewLine = false;
    bool AlwaysReturnIndexedTabStops = false;
    bool CommentTags = false;
    bool IndentChilds = true;
    bool SingleLine = false;
    int TabSize = 2;
    bool TrimLineMarkers = false;
    bool Wordwrap = false;
    int WordwrapAt = 80;
};

// Whether a highlighter's syntax name is the named one: letter case aside, and "JavaScript"
// for "JScript".
bool SyntaxNameIs(std::u16string_view name, std::u16string_view expected);

// The Emmet syntax at the caret: the style set in force there (none: `hasStyleSet` false),
// whether its script type is the style-sheet type, and the highlighter name the status bar
// shows. Empty when Emmet does not apply.
std::u16string EmmetSyntaxFor(bool hasStyleSet, std::u16string_view styleSetName, bool isCssScriptType,
                              std::u16string_view statusSyntaxName);

// The per-family options of Data/SnippetsConfig.ini: the section's keys over their defaults;
// indexed tab stops always, the editor's tab size. A missing file or key gives the default.
TExpandOptions ReadSnippetsConfig(std::u16string_view file, std::u16string_view section, int tabSize);

class TEmmet {
public:
    // Caps that keep a self-referring Snippets.ini or a huge abbreviation from running away:
    // nesting depth, elements and repetitions written, and the length of a level's text.
    // Past any of them the expansion gives the abbreviation back unchanged.
    static constexpr int kMaxRecursion = 64;
    static constexpr long kMaxElements = 100000;
    static constexpr std::size_t kMaxResultLength = 4u << 20;
    // Words of one placeholder text at most: a count written larger gives this many.
    static constexpr int kMaxLoremWords = 10000;

    TEmmet(std::u16string_view ASnippetsFile, std::u16string_view ALoremFile);
    virtual ~TEmmet();
    TEmmet(const TEmmet&) = delete;
    TEmmet& operator=(const TEmmet&) = delete;

    std::u16string ExpandAbbreviation(std::u16string_view AString, std::u16string_view ASyntax,
                                      std::u16string_view ASelText, std::u16string& ASection,
                                      bool& bMultiCursorTabs, const TExpandOptions& opt);
    // The fixed options of a caller without settings of its own.
    std::u16string ExpandAbbreviation(std::u16string_view AString, std::u16string_view ASyntax,
                                      std::u16string_view ASelText, std::u16string& ASection,
                                      bool& bMultiCursorTabs);

    // Names for the completion list: the syntax's own, then those of the syntax it extends.
    bool GetAbbreviationNames(std::u16string_view ASyntax, std::vector<std::u16string>& AList) const;
    bool GetSnippetNames(std::u16string_view ASyntax, std::vector<std::u16string>& AList) const;
    // The first non-empty list given is kept for the expander's lifetime.
    void AddHTMLTagListForValidation(const std::vector<std::u16string>* AList);
    bool IsTagValid(std::u16string_view s) const;

    // The placeholder words, loaded on first use.
    const std::vector<std::u16string>& LoremWords() const { return FLorem; }
    // Placeholder words and marks are drawn from this generator; seeded from the system at
    // creation, fixed by tests that need the same text twice.
    void SeedRandom(std::uint32_t seed) { random_.seed(seed); }

private:
    // One running ExpandHTML call: its output, stack base, running level and inline flag.
    struct HtmlLevel;

    // Data lookups: the syntax's own section first, then the extended one.
    std::optional<std::u16string> LookupValue(std::u16string_view ownSection,
                                              std::u16string_view extendedSection, std::u16string_view key);
    std::u16string RenumberTabStops(std::u16string value);
    void NumberCarets(std::u16string& text) const;
    bool IsInlineName(std::u16string_view name) const;
    std::u16string ResolveEmptyTag() const;
    std::u16string ParentName() const;
    bool Overrun();

    // Markup expansion.
    void ParseFilters(std::u16string& abbreviation, std::u16string_view handedSyntax);
    std::u16string ApplyFilters(std::u16string text) const;
    std::u16string ExpandHTML(std::u16string s, int level);
    std::u16string ExpandElement(const std::u16string& s, size_t start, int level, size_t length);
    // The group from "(" at `open` to its ")" at `close`, with its count; returns where the
    // scan goes on.
    size_t ExpandGroup(const std::u16string& s, size_t open, size_t close, HtmlLevel& lv);
    void ExpandMultiplied(const std::u16string& repeated, std::u16string_view numbering, size_t countStart,
                          const std::u16string& s, HtmlLevel& lv);
    std::u16string BuildTag(std::u16string name, std::u16string_view attributes, int level,
                            std::u16string_view content, std::u16string_view classText,
                            std::u16string_view idText);
    std::u16string InsertAttributes(std::u16string tmpl, std::u16string_view attributes,
                                    std::u16string_view idText, std::u16string_view classText) const;
    void PushClosingTag(std::u16string_view text, std::u16string_view prefix = {});
    bool IsInlineTag(std::u16string_view text) const;
    void CloseSibling(HtmlLevel& lv, bool elementEmpty);
    void ClimbUp(HtmlLevel& lv);
    std::u16string CloseLastElement(const std::u16string& s, size_t start, size_t length, HtmlLevel& lv);
    void CloseOpenTags(HtmlLevel& lv);
    void ExpandChildren(const std::u16string& rest, const std::u16string& parent, HtmlLevel& lv);
    std::u16string Tabs(int level) const;

    // The selection handed in.
    std::u16string PlaceSelection(std::u16string text, bool single);
    std::u16string TakeSelectionLine();
    std::u16string CleanSelectionLine(std::u16string_view line) const;
    std::u16string FormatSelection(std::u16string_view selection, int level) const;
    int SelectionLineCount() const;
    std::u16string_view PendingSelection() const
    {
        return std::u16string_view(FSelection).substr(selectionPos_);
    }

    // Style sheets, snippet-only syntaxes and placeholder text. The word list is read on
    // first use.
    std::u16string ExpandCSS(std::u16string_view abbreviation);
    std::u16string ExpandSnippet(std::u16string_view abbreviation);
    std::u16string GetLoremText(int n);
    std::u16string WrapLoremText(std::u16string text, int level) const;
    static size_t LoremTokenLength(std::u16string_view text);
    size_t ExpandLorem(std::u16string_view text, int level);
    std::u16string ReplaceLoremMacro(std::u16string_view macro, std::u16string text, int level);
    void LoadLorem();

    std::vector<std::u16string> FTagList;
    zelvo::IniDocument FAbbreviations;
    bool FSnippetsMissing = true;
    TExpandOptions FExpandOptions;
    bool FExtendedSyntax = false;
    std::u16string FExtends;
    std::u16string FExtendsKey;
    std::u16string FExtendsSnippetKey;
    std::u16string FFilenameLorem;
    std::u16string FFilenameSnippets;
    std::vector<std::u16string> FLorem;
    std::vector<std::u16string> FFilters;
    std::optional<std::vector<std::u16string>> FHTMLTagList; // folded, sorted
    bool FLoremFound = false;
    int FLoremNr = 0;
    bool FLoremStart = true;
    std::u16string FLoremText;
    bool FMultiCursorTabs = false;
    int FMultiplicationMax = 1000;
    int FRecursiveIndex = 0;
    std::u16string FSelection;
    std::u16string FSyntax;
    std::u16string FSyntaxKey;
    std::u16string FSyntaxSnippetKey;
    int FTabStopIndex = 0;
    std::vector<std::u16string> FTagInlineLevel;
    // Work done by the running expansion, and whether it went past a cap.
    long elementCount_ = 0;
    size_t selectionPos_ = 0; // how much of FSelection has been taken
    bool overrun_ = false;
    std::mt19937 random_;
};
