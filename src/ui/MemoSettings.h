#pragma once
// The settings the main window pushes into an editor: the editor reads no settings file of
// its own. Fonts, tabs and delimiters, and the gutter, are read per highlighter through
// zelvo::HighlighterSettings, as the options dialog writes them: the highlighter's section
// when it carries the marker, then the [Default ...] section, then the key's default. Every
// value is read at the call; a value that does not read as its type gives the key's default
// and the rest are applied all the same.
#include <string>
#include <string_view>

class TCustomIniFile;

namespace zelvo {

class MemoSettingsRole;

class LanguageStores;

// Whether a document of syntax syntaxName gets boxes behind its colour values: its name is one
// of types ("|"-separated, as [EditorMisc] HighlightColorsInFileTypes holds them), ignoring case.
bool HighlightsColorValues(std::u16string_view types, std::u16string_view syntaxName);
// The highlighter an editor's values are kept under: its style set's syntax name ("PlainText"
// counts as "Text"); without a set "Text", or "Terminal" for an ASCII document.
std::u16string MemoHighlighterName(std::u16string_view syntaxName, bool terminal);

// Whether the editor's document is a terminal (DOS page) one: ASCII mode, ".nfo" or ".diz".
bool IsTerminalDocument(const MemoSettingsRole& memo);

// Fonts, tabs, delimiters, the print font and the hex view's font of the editor's
// highlighter; in binary mode the global hex font and a tab size of 1. The font in use last
// is the alternative one with usingAltFont.
void SetMemoFont(MemoSettingsRole& memo, TCustomIniFile& ini, bool usingAltFont);
// Right margin, gutter switch, wrap markers, line numbers and change bars.
void SetMemoGutter(MemoSettingsRole& memo, TCustomIniFile& ini);
// The hex view's settings, kept in [Hex General] per kind of document: "Binary..." keys for
// an editor in binary mode, "Text..." keys otherwise.
enum class HexSetting { BytesPerRow, BytesPerColumn, Ascii };
// Rows, columns and the character display of the editor's kind of document. A stored value
// the hex menu does not offer (rows other than 16, 24 and 32 units; columns other than 1 and,
// in a binary document, 2 bytes: a text document's units always take four digits) reads as
// the default, 16 or 1.
void ApplyMemoHexSettings(MemoSettingsRole& memo, TCustomIniFile& ini);
// A choice of the hex menu, kept for documents of that kind (Ascii: 0 or 1).
void WriteMemoHexSetting(TCustomIniFile& ini, bool binary, HexSetting setting, int value);
// How a freshly opened editor folds its document once the fold data is there.
void SetMemoFoldOptions(MemoSettingsRole& memo, TCustomIniFile& ini);
// Every editor option of the settings, in the settings' order; `dpi` is the pixels per inch
// of the window's monitor, which widths stored at 96 dpi are scaled to.
// The view keys of [EditorMisc] the View menu switches: marks, ruler, cursor line, indent
// guides, smart highlight and the abbreviation triggers.
void ApplyMemoViewSettings(MemoSettingsRole& memo, TCustomIniFile& ini);
// The question a find asks before it wraps around is the language's text [Messages] 088
// ("Message" without a language).
void ApplyMemoOptions(MemoSettingsRole& memo, TCustomIniFile& ini, int dpi,
                      const LanguageStores* language = nullptr);

} // namespace zelvo
