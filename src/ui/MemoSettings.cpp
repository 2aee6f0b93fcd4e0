/*
 * Carries stored settings into an editor: ApplyMemoOptions reads the keys one after another and
 * hands each value to the memo, through a setter or a field of its Options. For view, hex, font,
 * gutter and highlight settings it calls narrower functions, which read the ini file themselves.
 * Font and gutter depend on the memo's file path, syntax styles and binary mode, so these must be
 * in place before the call. SetMemoFoldOptions is not part of that run and has to be called
 * separately. Only WriteMemoHexSetting goes the other way, into the settings.
 */
#include "ui/MemoSettings.h"

#include "editor/MemoOptions.h"
#include "editor/MemoSettingsRole.h"
#include "view/MemoViewState.h"
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/StrToInt.h"
#include "search/FindOptions.h"
#include "settings/HighlighterSettings.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/QXIniFiles.h"
#include "ui/LanguageFiles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelvo {

namespace {

// The alternative font of a binary document.
constexpr std::u16string_view kHexAltFont = u"Courier New";

// Scales a width given for 96 dpi and rounds down: 3 at 120 dpi is 3.75 and gives 3, 1 at 144 dpi
// is 1.5 and gives 1. Below 96 dpi a width of 1 becomes 0.
int ScaledDown(int value, int dpi)
{
    return static_cast<int>(std::floor(static_cast<double>(value) * dpi / 96.0));
}

// Builds names such as "BinaryBytesPerRow" or "TextAscii". Reading and writing both go through
// here, so a key changed here changes on both sides. Ascii leaves the switch for the last return,
// which also gives every path a result.
std::u16string HexKey(HexSetting setting, bool binary)
{
    std::u16string key(binary ? u"Binary" : u"Text");
    switch (setting) {
    case HexSetting::BytesPerRow:
        return key + u"BytesPerRow";
    case HexSetting::BytesPerColumn:
        return key + u"BytesPerColumn";
    case HexSetting::Ascii:
        break;
    }
    return key + u"Ascii";
}

FontSpec Font(std::u16string family, int size, bool fixedPitch)
{
    FontSpec f;
    f.family = std::move(family);
    f.pointSize = size;
    f.fixedPitch = fixedPitch;
    return f;
}

} // namespace

bool HighlightsColorValues(std::u16string_view types, std::u16string_view syntaxName)
{
    if (syntaxName.empty())
        return false;
    // The types are "|"-separated syntax names, found ignoring case.
    std::size_t start = 0;
    // With "CSS|HTML" the first pass takes 0 to 3, the second 4 to 8, and start becomes 9, past
    // the size of 8, which ends the loop. An empty list makes one pass over an empty type, which
    // is skipped, and gives false; so do the gaps in "CSS||HTML".
    while (start <= types.size()) {
        std::size_t end = types.find(u'|', start);
        if (end == std::u16string_view::npos)
            end = types.size();
        const std::u16string_view type = types.substr(start, end - start);
        if (!type.empty() && SyntaxIs(syntaxName, type))
            return true;
        start = end + 1;
    }
    return false;
}

// The terminal flag matters only without a syntax name; a document with a syntax goes by that name
// even when it is a terminal one.
std::u16string MemoHighlighterName(std::u16string_view syntaxName, bool terminal)
{
    if (syntaxName.empty())
        return std::u16string(terminal ? kTerminalHighlighter : kTextHighlighter);
    return std::u16string(HighlighterSettings::EditorHighlighter(syntaxName));
}

// Either the memo's own ASCII state or the file's extension is enough. The extension is compared
// with its dot and in lower case.
bool IsTerminalDocument(const MemoSettingsRole& memo)
{
    const std::u16string ext = LowerExtension(memo.FilePath());
    return memo.IsASCII() || ext == u".nfo" || ext == u".diz";
}

// Sets fonts, tab handling and selection delimiters together, since they share the highlighter's
// section. Binary documents take a separate path with fixed values and return early, ignoring
// usingAltFont. Both paths set the same group of options, so this has to run again after the
// binary mode or the syntax changes.
void SetMemoFont(MemoSettingsRole& memo, TCustomIniFile& ini, bool usingAltFont)
{
    const HighlighterSettings settings(ini);
    MemoOptions& o = memo.Options();
    // Sizes and widths are stored as text; one that is no number falls back to the default given
    // with each call.
    const auto number = [](const std::u16string& text, int def) { return StrToIntDef(text, def); };
    if (memo.BinaryMode()) {
        o.FAutoBlockOnLine = false;
        o.FSmartTab = false;
        o.FPreserveTab = true;
        o.FTabAsSpaces = false;
        memo.SetSelectDelimiters(u"");
        memo.SetSelectDelimitersAlt(u"");
        memo.SetCharSpaceEx(0);
        // With a tab size of 1 and no extra character space, a tab byte takes one column like any
        // other byte in the fixed-pitch font.
        memo.SetTabSize(1);
        // The global hex font: [Default FontAndTabs], else [Hex General].
        const FontSpec hex = Font(settings.Global(kFontAndTabsHexViewFont),
                                  number(settings.Global(kFontAndTabsHexViewFontSize), 10), true);
        // The alternative font goes first and the hex font after it, because the font set last is
        // the one in use.
        memo.SetAltFont(
            Font(std::u16string(kHexAltFont), number(Settings(ini).Read(kHexGeneralFontSize), 10), true));
        memo.SetFont(hex);
        memo.SetHexFont(hex.family, hex.pointSize);
        memo.SetPrintFont(hex);
        return;
    }
    const TQXCustomMemoStyles* styles = memo.SyntaxStyles();
    // A memo without styles is passed on as an empty syntax name, which makes MemoHighlighterName
    // choose between the text and the terminal highlighter.
    const std::u16string k = MemoHighlighterName(styles ? std::u16string_view(styles->FSyntaxName) : u"",
                                                 IsTerminalDocument(memo));
    const auto value = [&](const auto& key) { return settings.ForEditor(k, key); };
    o.FAutoBlockOnLine = value(kFontAndTabsAutoBlockOnLine);
    o.FSmartTab = value(kFontAndTabsSmartTab);
    // An .editorconfig indent_style, when the document has one, decides over these.
    const bool asSpaces = value(kFontAndTabsTabAsSpaces);
    // The stored preserve setting counts only when tabs are typed as spaces. With asSpaces false
    // the first argument is true, whatever the settings hold.
    memo.SetTabOptions(asSpaces ? value(kFontAndTabsPreserveTabs) : true, asSpaces);
    memo.SetSelectDelimiters(value(kFontAndTabsSelectDelimiters));
    memo.SetSelectDelimitersAlt(value(kFontAndTabsSelectDelimitersAlt));
    memo.SetCharSpaceEx(number(value(kFontAndTabsFontEx), 0));
    memo.SetTabSize(number(value(kFontAndTabsTabSize), 3));
    FontSpec main = Font(value(kFontAndTabsFont), number(value(kFontAndTabsFontSize), 10), true);
    FontSpec alt = Font(value(kFontAndTabsAltFont), number(value(kFontAndTabsAltFontSize), 10), false);
    // Bold, italic and underline are the theme's, set before: the settings give face and size.
    for (auto [font, current] :
         {std::pair{&main, &memo.ViewState().FFont}, std::pair{&alt, &memo.ViewState().FAltFont}}) {
        font->weight = current->weight;
        font->italic = current->italic;
        font->underline = current->underline;
    }
    // The size increase belongs to the main font and is set right after it, so both orders below
    // apply it in the same way.
    auto setMain = [&] {
        memo.SetFont(main);
        memo.SetFontIncreaseValue(ini.ReadInteger(u"EditorMisc", u"EditorFontIncrease", 0));
    };
    // The one in use is set last: setting a font makes it the one in use.
    if (usingAltFont) {
        setMain();
        memo.SetAltFont(alt);
    } else {
        memo.SetAltFont(alt);
        setMain();
    }
    // Without a print font of their own, printouts take the editor font.
    memo.SetPrintFont(
        Font(value(kFontAndTabsPrintFont), number(value(kFontAndTabsPrintFontSize), main.pointSize), true));
    // The hex font is set for a text document too, here from the highlighter's own values, where
    // the binary path uses the global ones.
    memo.SetHexFont(value(kFontAndTabsHexViewFont), number(value(kFontAndTabsHexViewFontSize), 10));
    // The highlighter's own map font size, else [EditorMisc] DocumentMapFontSize.
    memo.SetDocumentMapFontSize(value(kFontAndTabsDocumentMapFontSize));
}

void SetMemoGutter(MemoSettingsRole& memo, TCustomIniFile& ini)
{
    const HighlighterSettings settings(ini);
    const TQXCustomMemoStyles* styles = memo.SyntaxStyles();
    const bool terminal = IsTerminalDocument(memo);
    // A highlighter's section counts when it carries the marker; the gutter of a document
    // without one has its own section ([Text Gutter] when marked, else [ANSI Gutter], or
    // [Terminal Gutter]) whatever its marker says.
    const std::u16string k = styles ? MemoHighlighterName(styles->FSyntaxName, terminal)
                                    : std::u16string(settings.GutterHighlighterWithoutSyntax(terminal));
    const auto value = [&](const auto& key) {
        return styles ? settings.ForEditor(k, key) : settings.Individual(k, key);
    };
    memo.SetRightMargin(value(kGutterRightMarginPosition));
    memo.SetEnableLeftMargin(value(kGutterEnabled));
    memo.SetDisplayWrapMarkers(value(kGutterWrapMarkers));
    memo.SetNumEveryLine(value(kGutterNumEveryLine));
    memo.SetLineNumbers(value(kGutterLineNumbers));
    memo.SetShowLineChanges(value(kGutterHighlightLineChanges));
}

// Binary and text documents keep separate values under separate keys, so this has to run again
// when the memo's binary mode changes.
void ApplyMemoHexSettings(MemoSettingsRole& memo, TCustomIniFile& ini)
{
    const bool binary = memo.BinaryMode();
    const auto read = [&](HexSetting setting) {
        return ini.ReadInteger(kSectionHexGeneral, HexKey(setting, binary), 0);
    };
    const int row = read(HexSetting::BytesPerRow);
    const int column = read(HexSetting::BytesPerColumn);
    // Only 24 and 32 are taken over. Any other number, such as 20 or the 0 read for a key that is
    // not there, gives 16.
    memo.SetHexBytesPerRow(row == 24 || row == 32 ? row : 16);
    // Two bytes per column exist only for binary documents; a text document gets 1 even if its own
    // key holds 2.
    memo.SetHexBytesPerColumn(binary && column == 2 ? 2 : 1);
    memo.SetHexTextAsAscii(ini.ReadBool(kSectionHexGeneral, HexKey(HexSetting::Ascii, binary), false));
}

// Stores the value without applying it: an open memo shows it after ApplyMemoHexSettings. Ascii is
// written as a bool because it is read back as one, and any value but 0 means on.
void WriteMemoHexSetting(TCustomIniFile& ini, bool binary, HexSetting setting, int value)
{
    if (setting == HexSetting::Ascii)
        ini.WriteBool(kSectionHexGeneral, HexKey(setting, binary), value != 0);
    else
        ini.WriteInteger(kSectionHexGeneral, HexKey(setting, binary), value);
}

// Fold1 wins when both keys are on. With neither on, SetOpenAndFold is not called and the memo
// keeps what it had, while the nested-nodes option is written on each call.
void SetMemoFoldOptions(MemoSettingsRole& memo, TCustomIniFile& ini)
{
    if (ini.ReadBool(u"EditorMisc", u"Fold1", false))
        memo.SetOpenAndFold(true, false);
    else if (ini.ReadBool(u"EditorMisc", u"Fold2", false))
        memo.SetOpenAndFold(false, true);
    memo.Options().FAllwaysCloseNestedNodes = ini.ReadBool(u"EditorMisc", u"Fold3", false);
}

// The display switches, kept apart from ApplyMemoOptions so that they can be applied without going
// through the other settings. Each key that is not stored falls back to the default given beside
// it.
void ApplyMemoViewSettings(MemoSettingsRole& memo, TCustomIniFile& ini)
{
    auto flag = [&](std::u16string_view key, bool def) { return ini.ReadBool(u"EditorMisc", key, def); };
    MemoOptions& o = memo.Options();
    memo.SetSmartHighlight(flag(u"SmartHighlightEnable", true));
    o.FTabShouldExpandAbbreviations = flag(u"ExpandAbbreviationWithTab", true);
    o.FSpaceShouldExpandAbbreviations = flag(u"ExpandAbbreviationWithSpace", false);
    memo.SetShowCursorLine(flag(u"ShowCursorLine", false));
    memo.SetShowRuler(flag(u"ShowRuler", false));
    // One key governs both marks, so spaces and tabs are shown or hidden together.
    const bool spaces = flag(u"ShowWhiteSpaces", false);
    memo.SetShowSpaces(spaces);
    memo.SetShowTabs(spaces);
    memo.SetShowCRLF(flag(u"ShowLineBreaks", false));
    const bool indentLines = flag(u"IndentLines", false);
    // The field belongs to the view state, so it is changed inside ChangeColors rather than
    // through Options. The callback holds its own copy of the flag.
    memo.ChangeColors([indentLines](MemoViewState& vs) { vs.FShowIndentLines = indentLines; });
}

namespace {

// The marks over the text: the structure around the caret, the colours of highlighted words,
// selections and finds, the indent guides with the caret's node's, and the re-indenting paste.
void ApplyMemoHighlightSettings(MemoSettingsRole& memo, TCustomIniFile& ini, int dpi)
{
    auto flag = [&](std::u16string_view key, bool def) { return ini.ReadBool(u"EditorMisc", key, def); };
    // Colours are stored as plain integers, hence the casts both ways. The section is a parameter
    // because the indent line colours are under [Customize] and the others under [EditorMisc].
    auto colourIn = [&](std::u16string_view section, std::u16string_view key, TColor def) {
        return static_cast<TColor>(ini.ReadInteger(section, key, static_cast<int>(def)));
    };
    auto colour = [&](std::u16string_view key, TColor def) { return colourIn(u"EditorMisc", key, def); };
    memo.SetHighlightCurrentNode(flag(u"HighlightStructure", true));
    MemoOptions& o = memo.Options();
    o.FHighlightCurrentNodeAll = flag(u"HighlightStructVertHorz", true);
    o.FHighlightCurrentNodeMin = ini.ReadInteger(u"EditorMisc", u"HighlightMinNumLines", 3);
    // Rounded to the nearest, unlike ScaledDown: the default 2 at 120 dpi is 2.5 and gives 3.
    o.FIndentGuideWidth =
        static_cast<int>(std::lround(ini.ReadInteger(u"EditorMisc", u"IndentGuideWidth", 2) * dpi / 96.0));
    o.FShowIndentLinesDotted = flag(u"IndentLinesDotted", true);
    o.FShowIndentLinesDashed = flag(u"IndentLinesDashed", false);
    o.FIndentLineColor1 = colourIn(u"Customize", u"IndentColor1", 3201584);
    o.FIndentLineColor2 = colourIn(u"Customize", u"IndentColor2", 16751052);
    o.FIndentLineColor3 = colourIn(u"Customize", u"IndentColor3", 16755327);
    o.FAutoHighlightWordsColor = colour(u"AutoHighlightColorWords", RGBColor(0, 204, 255));
    o.FAutoHighlightWordsColorText = colour(u"AutoHighlightColorWordsText", 16777215);
    o.FHighlightFindColor = colour(u"HighlightColorFind", RGBColor(255, 120, 0));
    o.FHighlightFindColorText = colour(u"HighlightColorFindText", 16777215);
    memo.SetHighlightWordsColors(colour(u"HighlightColorWords", 255),
                                 colour(u"HighlightColorWordsText", 65535));
    memo.SetHighlightSelectionColors(colour(u"HighlightColorSelection", RGBColor(80, 180, 80)),
                                     colour(u"HighlightColorSelectionText", 16777215));
    memo.Options().FSmartPaste = flag(u"SmartPaste", false);
    // The caret's node's guide is one of the indent guides: without them it is off too.
    const bool activeNode = flag(u"IndentLines", false) && flag(u"ShowIndentLineOnActiveNode", false);
    memo.ChangeColors([activeNode](MemoViewState& vs) { vs.FShowIndentLineOnActiveNode = activeNode; });
}

} // namespace

// Brings a memo in line with the settings as they are now; it reads each key afresh and so can be
// run again after a change. The dpi affects only the widths of the indent lines and guides.
// language may be null, in which case the built-in question is used.
void ApplyMemoOptions(MemoSettingsRole& memo, TCustomIniFile& ini, int dpi, const LanguageStores* language)
{
    MemoOptions& o = memo.Options();
    auto flag = [&](std::u16string_view key, bool def) { return ini.ReadBool(u"EditorMisc", key, def); };
    auto number = [&](std::u16string_view key, int def) { return ini.ReadInteger(u"EditorMisc", key, def); };

    // The quick find's wrap at the document's end: whether, with a question first, and a beep.
    std::u16string question;
    if (ini.ReadBool(u"Search", u"ContinueMessage", true))
        question = language ? language->Text(u"Messages", u"088", std::u16string(kSearchWrapQuestion))
                            : std::u16string(kSearchWrapQuestion);
    // With ContinueMessage off the question stays empty, and the empty text is passed on so that
    // an earlier question does not remain. A language without text 088 gets the built-in wording
    // as its default.
    memo.SetSearchContinueMessage(question);
    memo.SetSearchContinue(ini.ReadBool(u"Search", u"Continue", true));
    memo.SetSearchContinueBeep(ini.ReadBool(u"Search", u"ContinueMessageBeep", false));

    o.FTripleClickToSelectLine = flag(u"TripleClickSelectLine", true);
    memo.SetUserDelimiters(
        ini.ReadString(u"EditorMisc", u"EditDelimiters",
                       u"~\u2013\u2014\u2022\u203C\u2026\u2018\u2019\u201C\u201D\u201B\u201F"
                       u"\u00BF\u201A\u201E\u2032\u2033\u2034\u00AB\u00BB\u2039\u203A\u00A1"));
    o.FOverwritePasteMode = flag(u"OverwritePasteMode", false);
    memo.SetDocumentMapHideScrollbar(flag(u"DocumentMapHideScrollbar", false));
    memo.SetMapHintCtrl(flag(u"DocumentMapHintWithCtrl", false));
    // Stored as a fraction but used in whole units, rounded down: 180.7 gives 180. The section is
    // [Options EditMisc], not the [EditorMisc] of the keys around it.
    memo.SetDocumentMapWidth(
        static_cast<int>(std::floor(ini.ReadFloat(u"Options EditMisc", u"DocumentmapWidth", 180.0))));
    o.FAllowURLClick = flag(u"URLAware", false);
    // Limited before the cast, so that a stored number outside the enum cannot become a quality
    // that does not exist: -1 gives 0, and one too large gives fqClearTypeNatural.
    memo.SetFontQuality(static_cast<TFontQuality>(std::clamp(
        ini.ReadInteger(u"Customize", u"MemoFontQuality", 0), 0, static_cast<int>(fqClearTypeNatural))));
    memo.SetSpellLineColor(static_cast<TColor>(number(u"SpellLineColor", 255)));
    memo.SetSpellLineWidth(number(u"SpellLineWidth", 1));
    memo.SetIndentLineWidth(ScaledDown(number(u"IndentLineWidth", 1), dpi));
    memo.SetHandleCSV(flag(u"HandleCSV", true));
    o.FGreedyVerticalScroll = flag(u"GreedyVerticalScroll", true);
    o.FHomeKeyToLineStart = flag(u"HomeKeyToLineStart", false);
    o.FHomeEndKeysIgnoreSoftBreaks = flag(u"HomeEndKeysIgnoreSoftBreaks", false);
    o.FAllowMultiEditMode = flag(u"AllowMultipleEditing", true);
    o.FAutoCloseBlocks = flag(u"AutoCloseBlock", true);
    o.FAutoCloseBraces = flag(u"AutoCloseBraces", true);
    o.FAutoCloseBracesText = flag(u"AutoCloseBracesText", false);
    o.FEncloseSelectionWithParenthesis = flag(u"EncloseSelectionWithBraces", true);
    o.FEncloseSelectionWithQuotes = flag(u"EncloseSelectionWithQuotes", false);
    // Read as text and then converted, so that a value that is no number gives 0.
    o.FNavigationHistoryOffset =
        StrToIntDef(ini.ReadString(u"EditorMisc", u"NavigationHistoryOffset", u"0"), 0);
    o.FEndTagsAtCompletion = flag(u"EndTagsAtCompletion", false);
    o.FSystemSelectionColors = flag(u"Syscolors", false);
    // The key has the opposite sense: Disdrag on forbids dragging, and without the key dragging is
    // allowed.
    o.FAllowDragText = !flag(u"Disdrag", false);
    memo.SetWordCompleteActive(flag(u"WordCompletion", false));
    memo.SetAutoCompleteIncludeEmmet(flag(u"AutoCompleteListIncludeEmmet", true));
    o.FEnableParamHint = flag(u"EnableParamHint", true);
    o.FShowParamHintBelow = flag(u"ShowParamHintBelow", true);
    // Completion is switched on, then its delay set: a negative delay switches it off again.
    // A value that is no number keeps the default delay.
    memo.SetAutoCompleteActive(true);
    memo.SetAutoCompleteDelay(
        StrToIntDef(ini.ReadString(u"EditorMisc", u"AutoCompleteDelayValue", u"500"), 500));
    o.FCopyLineToClipboard = flag(u"CopyLineToClipboard", false);
    o.FCaretScrollDistance = number(u"Distance", 10);
    o.FCaretScrollVDistance = number(u"VDistance", 1);
    memo.SetCaretWidth(number(u"CaretWidth", 1));
    memo.SetAllowNodes(flag(u"AllowFolding", true));
    memo.SetAlwaysShowFoldNodes(flag(u"AlwaysShowFoldIcons", false));
    o.FFoldComments = flag(u"FoldComments", false);
    o.FAllowFoldHint = flag(u"DisplayFoldHint", true);
    o.FOnlyDisplayNamedFolds = flag(u"OnlyDisplayNamedFolds", false);
    o.FIgnoreSmallFolds = flag(u"IgnoreFolds", false);
    o.FIgnoreSmallFoldsNr = number(u"IgnoreFoldsNr", 5);
    memo.SetNodeColor(static_cast<TColor>(ini.ReadInteger(u"Customize", u"FoldBorderColor", 8421504)));
    o.FPasteDoNotMoveCursor = flag(u"PasteNotMoveCursor", false);
    o.FAutoIndent = flag(u"Indent", true);
    o.FSmartHighlightOptions.CaseSensitive = flag(u"SmartHighlightCase", false);
    o.FSmartHighlightOptions.OnlyWholeWords = flag(u"SmartHighlightWholeWords", true);
    o.FSmartBackspace = flag(u"SmartBackspace", false);
    memo.SetShowDocumentMap(flag(u"ShowDocumentMap", false));
    memo.SetWrapAtRightMargin(flag(u"WrapAtRightMargin", false));
    memo.SetWrapAtColumn(flag(u"WrapAtColumn", false));
    memo.SetWrapAtColumnValue(number(u"WrapAtColumnValue", 80));
    memo.SetWrapAtAbsoluteMargin(flag(u"WrapAtAbsoluteMargin", false));
    memo.SetHardWrapAtRightMargin(flag(u"HardWrapAtRightMargin", false));
    o.FNotepadCursor = flag(u"NotepadCursor", true);
    o.FResetUndoBuffer = flag(u"ResetUndo", false);
    o.FKeepTrailing = flag(u"KeepTrailing", false);
    o.FSelectionMoveCaret = flag(u"SelectionMoveCaret", false);
    memo.SetIndentWrappedLines(flag(u"IndentWrappedLines", true));
    // The length has a floor of 512: a stored 100, 0 or negative number gives 512, and 8192
    // applies when nothing is stored.
    memo.SetForcewrapLength(std::max(number(u"MaxColumnWidth", 8192), 512));
    memo.SetAutoHideVertScrollBar(flag(u"AutoHideVertScrollbar", false));
    memo.SetAutoHideHorzScrollBar(flag(u"AutoHideHorzScrollbar", false));
    ApplyMemoViewSettings(memo, ini);
    ApplyMemoHexSettings(memo, ini);
    // The flag is read before the call, because SetMemoFont sets both fonts and each setting
    // changes which is in use. Passing the old state lets the memo end with the font it was using.
    SetMemoFont(memo, ini, memo.ViewState().FUseAltFont);
    SetMemoGutter(memo, ini);
    memo.SetCtrlColorFollowSyntax(flag(u"CtrlFollowSyntax", false));
    o.FHtmlMultiSyntax = flag(u"HtmlMultiSyntax", true);
    o.FAllowSyntaxInStrings = flag(u"AllowSyntaxInStrings", false);
    o.FEnableColorHint = flag(u"EnableColorHint", true);
    o.FEnableCodeHint = flag(u"EnableCodeHint", true);
    o.FShowCodeHintBelow = flag(u"ShowCodeHintBelow", false);
    o.FEnableImageHint = flag(u"EnableImageHint", true);
    o.FShowMiniToolbar = flag(u"ShowMiniToolbar", true);
    // Both the switch and the document's type have to agree. A memo without styles passes an empty
    // name, for which HighlightsColorValues gives false.
    memo.SetHighlightColorValues(
        flag(u"HighlightColors", true) &&
        HighlightsColorValues(Settings(ini).Read(kEditorMiscHighlightColorsInFileTypes),
                              memo.SyntaxStyles() ? std::u16string_view(memo.SyntaxStyles()->FSyntaxName)
                                                  : std::u16string_view()));
    memo.SetDetectUTF8(flag(u"DetectUTF8", true));
    memo.SetDetectAll(flag(u"DetectAll", false));
    memo.SetDefaultEncoding(number(u"DefaultOpenEncoding", SystemAnsiCodePage()));
    memo.SetWrapAtComplexBreakpoints(flag(u"WrapAtComplexBreakpoints", false));
    // A value that is no number reads as the default; an empty one leaves the limit alone.
    if (const auto limit = Settings(ini).ReadUndoLimit())
        memo.SetUndoSize(*limit);
    memo.SetListFont(u"Tahoma", ini.ReadInteger(u"Customize", u"GUIFontSize", 8));
    memo.SetSaveTabsAsSpaces(ini.ReadBool(u"Save", u"TabsToSpaces", false));
    memo.SetSaveWithoutTrailingSpaces(ini.ReadBool(u"Save", u"RemoveTrailing", false));
    memo.SetSaveWithoutTrailingBlankLines(ini.ReadBool(u"Save", u"RemoveTrailingBlankLines", false));
    memo.SetAllowTrailingBlankLineAtSave(ini.ReadBool(u"Save", u"SaveWithOneTrailingBlankLine", false));
    memo.SetSaveAndRemoveCharacters(ini.ReadBool(u"Save", u"RemoveCharacters", false));
    memo.SetRemoveCharsString(ini.ReadString(u"Save", u"RemoveCharactersString", u""));
    // A backup count that is no number gives 3, the same as no stored value.
    memo.SetMaxBackupFiles(StrToIntDef(ini.ReadString(u"Save", u"BackupMax", u"3"), 3));
    // Takes the IndentLines key again for the guide of the caret's node, so that guide agrees with
    // the indent lines ApplyMemoViewSettings has set from the same key.
    ApplyMemoHighlightSettings(memo, ini, dpi);
}

} // namespace zelvo
