#pragma once
// The settings the main window pushes into an editor: the editor reads no settings file of
// its own. Fonts, tabs and delimiters, and the gutter, are looked up in layers per
// highlighter: the highlighter's own section, then the default section, then the base
// values. Every value is read at the call; a value that does not read as its type gives
// the key's default and the rest are applied all the same.
#include <string>
#include <string_view>

class TCustomIniFile;
class TQXMemo;

namespace zelvo {

class LanguageStores;

// Where an editor's font and gutter values come from.
struct MemoSections {
    std::u16string own;      // the highlighter's section (S)
    std::u16string defaults; // the default section (D)
    std::u16string base;     // where the base values are read (fonts only; empty for the gutter)
};

// The highlighter an editor's values are kept under: its style set's syntax name ("PlainText"
// counts as "Text"); without a set "Text", or "Terminal" for an ASCII document.
std::u16string MemoHighlighterName(std::u16string_view syntaxName, bool terminal);
// S, D and the base section of the fonts: "K FontAndTabs" when that section carries
// ThemeColorStyle=1, else [K] when it exists, else "Text" (or "Terminal"); the base values
// of "Text" and "Terminal" are in their own section, those of a highlighter in [Syntax General].
MemoSections FontSections(TCustomIniFile& ini, std::u16string_view syntaxName, bool terminal);
// S and D of the gutter: "K Gutter" for an editor with a style set; without one "Text Gutter"
// when it carries ThemeColorStyle=1, else "ANSI Gutter", or "Terminal Gutter" for an ASCII
// document.
MemoSections GutterSections(TCustomIniFile& ini, std::u16string_view syntaxName, bool terminal);
// The value of a key from S, else D, else the base section, else def.
std::u16string ReadLayered(TCustomIniFile& ini, const MemoSections& sections, std::u16string_view key,
                           std::u16string_view def);

// Whether the editor's document is a terminal (DOS page) one: ASCII mode, ".nfo" or ".diz".
bool IsTerminalDocument(const TQXMemo& memo);

// Fonts, tabs and delimiters by the layered lookup; in binary mode the hex view's font and a
// tab size of 1. The font in use last is the alternative one with usingAltFont.
void SetMemoFont(TQXMemo& memo, TCustomIniFile& ini, bool usingAltFont);
// Right margin, gutter switch, wrap markers, line numbers and change bars.
void SetMemoGutter(TQXMemo& memo, TCustomIniFile& ini);
// How a freshly opened editor folds its document once the fold data is there.
void SetMemoFoldOptions(TQXMemo& memo, TCustomIniFile& ini);
// Every editor option of the settings, in the settings' order; `dpi` is the pixels per inch
// of the window's monitor, which widths stored at 96 dpi are scaled to.
// The view keys of [EditorMisc] the View menu switches: marks, ruler, cursor line, indent
// guides, smart highlight and the abbreviation triggers.
void ApplyMemoViewSettings(TQXMemo& memo, TCustomIniFile& ini);
// The question a find asks before it wraps around is the language's text [Messages] 088
// ("Message" without a language).
void ApplyMemoOptions(TQXMemo& memo, TCustomIniFile& ini, int dpi, const LanguageStores* language = nullptr);

} // namespace zelvo
