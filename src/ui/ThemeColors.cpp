// The active theme's colours into editors and their style sets.
#include "ui/ThemeColors.h"

#include "editor/MemoOptions.h"
#include "editor/MemoSettingsRole.h"
#include "view/MemoGutterState.h"
#include "view/MemoViewState.h"
#include "editor/MemoSyntaxState.h"
#include "settings/ColorThemes.h"
#include "settings/HighlighterSettings.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXUniUtils.h"
#include "ui/MemoSettings.h"

#include <string>
#include <vector>

namespace zelvo {

namespace {

// Turns a stored number into a line type. The range is checked before the cast because the
// settings can hold any integer; a number outside mNone to m3d gives back current, so the line
// keeps the look it has.
TMarginLineType LineType(int value, TMarginLineType current)
{
    return value >= mNone && value <= m3d ? static_cast<TMarginLineType>(value) : current;
}

std::u16string Str(std::u16string_view a, std::u16string_view b)
{
    std::u16string s(a);
    s += b;
    return s;
}

// The keys of one theme section as one highlighter sees them: each value is read theme-wide
// first, then with the highlighter's prefix, which overrides it for that highlighter only.
class ThemeKeys {
public:
    // The prefix must already end in its underscore, as in "Text_", because keys are formed by
    // plain joining. The settings file is held by reference and must outlive this object.
    ThemeKeys(TCustomIniFile& ini, std::u16string section, std::u16string prefix)
        : ini_(ini), section_(std::move(section)), prefix_(std::move(prefix))
    {
    }

    const std::u16string& Section() const { return section_; }

    TColor Color(std::u16string_view key, TColor def) const
    {
        // The inner read is the default of the outer one. With prefix "CSharp_" and key
        // "StringColor", a theme holding StringColor=5 and CSharp_StringColor=9 gives 9; without
        // the second key it gives 5, and without either it gives def.
        return ini_.ReadInteger(section_, Str(prefix_, key), ini_.ReadInteger(section_, key, def));
    }
    // Numbers share the colours' lookup, so a highlighter's prefixed key overrides the theme-wide
    // one here too.
    int Integer(std::u16string_view key, int def) const { return Color(key, def); }
    bool Flag(std::u16string_view key, bool def) const
    {
        return ini_.ReadBool(section_, Str(prefix_, key), ini_.ReadBool(section_, key, def));
    }
    // A background whose stored "no colour" means the given background.
    TColor Background(std::u16string_view key, TColor background) const
    {
        // An absent key and a stored clNone both end as the given background. Callers that must
        // tell the two apart read through Color instead, as the text background in
        // ReadSyntaxStyles does.
        const TColor c = Color(key, background);
        return c == clNone ? background : c;
    }
    // Keys of the theme alone, without a per-highlighter form.
    TColor ThemeColor(std::u16string_view key, TColor def) const
    {
        return ini_.ReadInteger(section_, key, def);
    }

    // element + "Bold", "Italic", "Underline", each false by default.
    TFontStyles Styles(std::u16string_view element) const
    {
        // Starts from an empty set, so a style that the theme no longer names is cleared and not
        // carried over from the previous theme. Each switch goes through Flag, so
        // "CSharp_CommentBold" can override "CommentBold".
        TFontStyles styles;
        if (Flag(Str(element, u"Bold"), false))
            styles.Include(fsBold);
        if (Flag(Str(element, u"Italic"), false))
            styles.Include(fsItalic);
        if (Flag(Str(element, u"Underline"), false))
            styles.Include(fsUnderline);
        return styles;
    }
    // A character style: its text colour, its background ("no colour": the background) and
    // its font styles; the weight step the definition gave stays.
    void CharStyle(std::u16string_view element, TColor textDefault, TColor background,
                   TCharStyle& style) const
    {
        // Writes just these three fields and leaves the rest of style alone, which is why the
        // caller's style is changed in place and not replaced by a new one.
        style.BkColor = Background(Str(element, u"ColorBk"), background);
        style.TextColor = Color(Str(element, u"Color"), textDefault);
        style.Style = Styles(element);
    }

private:
    TCustomIniFile& ini_;
    std::u16string section_;
    std::u16string prefix_;
};

// The theme's link style, which only an editor keeps.
TCharStyle UrlStyle(const ThemeKeys& keys)
{
    TCharStyle url;
    // Colour literals hold blue in the high byte and red in the low one, so 0xFF0000 is blue and
    // 0x0000FF is red. RGBColor, used elsewhere here, takes red first.
    url.TextColor = keys.Color(u"URLColor", 0xFF0000);
    url.BkColor = keys.Color(u"URLColorBk", clNone);
    if (keys.Flag(u"URLBold", false))
        url.Style.Include(fsBold);
    if (keys.Flag(u"URLItalic", false))
        url.Style.Include(fsItalic);
    // Underline is on by default for links, while Styles takes every switch as off when absent;
    // that is why the three switches are read one by one here.
    if (keys.Flag(u"URLUnderline", true))
        url.Style.Include(fsUnderline);
    return url;
}

// The selection and the transparency switches both paths read; the transparent background
// last, and only while the selection is transparent.
void ReadSelection(const ThemeKeys& keys, MemoSettingsRole& memo, TColor* setSelColor, TColor* setSelBkColor)
{
    const TColor sel = keys.Color(u"SelectionColor", clHighlightText);
    TColor selBk = keys.Color(u"SelectionColorBk", clHighlight);
    memo.Options().FExtendedSelection = keys.Flag(u"SelectionWindowEdge", true);
    const bool transparent = keys.Flag(u"SelectionColorTransparent", true);
    const bool ctrlChars = keys.Flag(u"SelectionCtrlChars", true);
    // A transparent selection has its own key, and when that is absent the default comes from the
    // theme section, not from SelectionColorBk. Since the switch defaults to on, a theme that sets
    // only SelectionColorBk does not show that colour until it also turns
    // SelectionColorTransparent off.
    if (transparent)
        selBk = keys.Color(u"SelectionColorBkT", DefaultTransparent(keys.Section()));
    // Slot 1 is the selection's text colour and slot 2 its background; slot 0, set by the callers,
    // is the editor's background.
    memo.SetColor(1, sel);
    memo.SetColor(2, selBk);
    memo.SetTransparentSelection(transparent);
    memo.ChangeColors([&](MemoViewState& v) { v.FShowControlCharactersInSelection = ctrlChars; });
    // Hands back the colours really in use, including the transparent choice, so that a style set
    // can hold the same values as the editor. Callers without a style set pass null.
    if (setSelColor)
        *setSelColor = sel;
    if (setSelBkColor)
        *setSelBkColor = selBk;
}

// The search hits' marks and the current line's, which both paths read alike.
void ReadMarkColors(const ThemeKeys& keys, MemoViewState& v)
{
    v.FSearchHighlightEnabled = keys.Flag(u"SearchColorEnabled", true);
    v.FSearchHighlightColor = keys.Color(u"SearchColorBk", RGBColor(160, 180, 240));
    // Black, not the highlight text's white: white on the light blue mark reads at about 2:1.
    v.FSearchHighlightTextColor = keys.Color(u"SearchColor", clBlack);
    v.FLineHighlightColor = keys.Color(u"LineHighlightColorBk", 0xF0FBFF);
    v.FLineHighlightBorderColor = keys.Color(u"LineHighlightColor", 0x800000);
}

// The editor's own elements after the style set's: gutter, its line, change bars,
// bookmarks, right margin, cursor line (highlighted documents), document map, diagnostics
// (highlighted documents) and the hex view. background is the editor's background.
void ReadEditorElements(const ThemeKeys& keys, MemoSettingsRole& memo, TColor background, bool highlighted)
{
    // Kept in a variable because it is also the last fallback of the hex view's colours further
    // down.
    const TColor gutterText = keys.Color(u"GutterColor", clBlack);
    memo.SetGutterColor(keys.Color(u"GutterColorBk", clWindow));
    // The second gutter colour is the end of the gradient: the editor's background when the
    // gradient is on, and clNone to say that there is none.
    memo.SetGutterColorTo(keys.Flag(u"GutterColorGradient", false) ? background : clNone);
    memo.SetGutterTextColor(gutterText);
    memo.SetNodeIndex(keys.Integer(u"GutterLineNodeType", 0));
    // The present line type is passed along as the fallback, so an out-of-range number in the
    // theme changes the colour but not the kind of line.
    memo.SetMarginLine(LineType(keys.Integer(u"GutterLineType", 1), memo.GutterState().FMarginLine),
                       keys.Color(u"GutterLineColor", 0xC0C0C0));
    memo.SetLineChangedColors(keys.Color(u"LineChangedColor", 0x00FFFF),
                              keys.Color(u"LineChangedColorBk", 0x00FF00));
    memo.SetBookmarkColor(keys.Color(u"BookmarkColorBk", RGBColor(200, 220, 255)));
    memo.SetRightMarginColor(keys.Color(u"RightMarginLineColor", 0xC0C0C0));
    memo.SetRightMarginLine(
        LineType(keys.Integer(u"RightMarginLineType", 1), memo.ViewState().FRightMarginLine));
    if (highlighted) {
        // The default is mixed from the editor's background, so a theme without this key still
        // gets a cursor line related to its own page colour.
        memo.SetCursorLineColor(keys.Color(u"CursorLineColor", MixColors(background, 0xA4A0A0, 80)));
        // Only 1 (dotted, also the default) and 2 (solid) are acted on; with any other number the
        // cursor line keeps its present type.
        const int type = keys.Integer(u"CursorLineType", 1);
        if (type == 1)
            memo.SetCursorLineType(mDotted);
        else if (type == 2)
            memo.SetCursorLineType(mSolid);
    }
    // Read before the block below because it serves twice: as the hex gutter's colour and as the
    // base from which the default for the gutter's current line is mixed.
    const TColor hexGutter = keys.ThemeColor(u"HexViewGutterColorBk", background);
    memo.ChangeColors([&](MemoViewState& v) {
        v.FDocumentMapBkColor = keys.Color(u"DocMapBackgroundColorBk", MixColors(background, 0xA4A0A0, 90));
        v.FDocumentMapPageColor = keys.Color(u"DocMapPageAreaColor", clBlack);
        v.FDocumentMapPageColorBk = keys.Color(u"DocMapPageAreaColorBk", 0x808080);
        // These four stay untouched for a document without a highlighter, so they keep whatever
        // values the view had before.
        if (highlighted) {
            v.FErrorLineColor = keys.Color(u"DiagnosticErrorsColorBk", RGBColor(220, 80, 120));
            v.FWarningLineColor = keys.Color(u"DiagnosticWarningsColorBk", RGBColor(250, 180, 80));
            v.FInformationLineColor = keys.Color(u"DiagnosticInformationColorBk", RGBColor(80, 120, 250));
            v.FHintLineColor = keys.Color(u"DiagnosticHintsColorBk", RGBColor(80, 250, 120));
        }
        // The hex view's colours fall back in steps: its own key, then a related colour of the
        // theme, then the gutter's text colour. The first two are read without a prefix, but
        // gutterText was read with one, so the last step can still differ between highlighters.
        v.FHexGutterTextColor =
            keys.ThemeColor(u"HexViewGutterColor", keys.ThemeColor(u"Keyword1Color", gutterText));
        v.FHexGutterColor = hexGutter;
        v.FHexTextColor =
            keys.ThemeColor(u"HexViewHexadecimalsColor", keys.ThemeColor(u"TextColor", gutterText));
        v.FHexAnsiColor = keys.ThemeColor(u"HexViewANSIColor", keys.ThemeColor(u"StringColor", gutterText));
        v.FHexGutterCurrentLineColor =
            keys.ThemeColor(u"HexGutterCurrentLineColorBk", MixColors(hexGutter, 0x808080, 50));
    });
}

// Keyword groups, then tag groups numbered on after them, then blocks: a group past the
// first ones that has no colour of its own in the theme takes the keys of an earlier one.
void ReadGroups(const ThemeKeys& keys, TQXCustomMemoStyles& set, TColor background)
{
    // Reads one group's colours and styles into the fields passed by reference, so keyword groups,
    // tag groups and blocks share one rule although their types differ.
    auto group = [&](const ThemeGroupKeys& rule, TColor& color, TColor& colorBk, TFontStyles& style) {
        // GroupKeyNumber decides whose keys this group uses and looks at the theme through the
        // same prefixed lookup as the reads below, so a highlighter's own keys take part in that
        // decision. With stem "Keyword" and n = 1 the key becomes "Keyword1Color".
        const int n =
            GroupKeyNumber(rule, [&](std::u16string_view key, TColor def) { return keys.Color(key, def); });
        const std::u16string stem = Str(rule.stem, WDecimal(n));
        // The default follows the group's own position and not n, so a group sent to an earlier
        // group's keys does not take over that group's default colour as well.
        color = keys.Color(Str(stem, u"Color"), GroupDefault(rule.position));
        colorBk = keys.Background(Str(stem, u"ColorBk"), background);
        style = keys.Styles(stem);
    };
    // The counts come from the loaded definition, so the groups must be in the set before this
    // runs. Group numbers start at 1 and the vectors at 0, hence the i - 1 below.
    const int K = static_cast<int>(set.FKeyWords.size());
    const int T = static_cast<int>(set.FTags.size());
    const int B = static_cast<int>(set.FBlocks.size());
    for (int i = 1; i <= K; ++i) {
        TKeyWord& g = *set.FKeyWords[static_cast<size_t>(i - 1)];
        group(KeywordGroupKeys(i), g.Color, g.ColorBk, g.Style);
    }
    for (int i = 1; i <= T; ++i) {
        TKeyWord& g = *set.FTags[static_cast<size_t>(i - 1)];
        // K shifts the tag numbering: with three keyword groups, the first tag group is asked for
        // as TagGroupKeys(1, 3).
        group(TagGroupKeys(i, K), g.Color, g.ColorBk, g.Style);
    }
    for (int j = 1; j <= B; ++j) {
        TBlock& b = *set.FBlocks[static_cast<size_t>(j - 1)];
        group(BlockKeys(j), b.Color, b.ColorBk, b.Style);
    }
}

// Whether control characters take the syntax's colours: kept beside the highlight flags.
constexpr HighlighterKey<bool> kControlCharFollowSyntax{
    SettingInfo(true, kSectionHighlighter, u"ControlCharFollowSyntax", SettingForm::Bool, u"1")};

// The behaviour switches of the line, brace and word highlights, both paths: [K] when it
// carries the marker, else [Default], else on.
void ReadHighlightSwitches(const HighlighterSettings& settings, std::u16string_view k, MemoSettingsRole& memo)
{
    // ForEditor makes the choice between the highlighter's section and the default one, so k has
    // to be a name of the form the settings use; ApplySyntaxSettings passes it through
    // EditorHighlighter first.
    memo.SetHighlightLine(settings.ForEditor(k, kHighlighterLineHighlightEnabled));
    memo.SetHighlightLineBorder(settings.ForEditor(k, kHighlighterLineHighlightBorder));
    memo.Options().FHighlightBraces = settings.ForEditor(k, kHighlighterBraceHighlightEnabled);
    memo.SetHighlightBracesWhenInside(settings.ForEditor(k, kHighlighterAlwaysBraceHighlightEnabled));
    memo.SetHighlightWordInsideMethod(settings.ForEditor(k, kHighlighterWordHighlightEnabled));
}

// The embedded language of a slot in an HTML-family document: the highlighter of its
// extension, else the fall-back name.
struct EmbeddedName {
    // The views below refer to string literals, which live as long as the program. A name built at
    // run time could not be stored here without an owner.
    TScriptType slot;
    std::u16string_view extension;
    std::u16string_view fallback;
};

} // namespace

std::u16string HighlighterPrefix(std::u16string_view name)
{
    // "PlainText" shares the "Text_" keys that ApplyThemeColors uses for a document without a
    // style set, so plain text looks up the same names on either path. The comparison is
    // case-sensitive; "CSharp" gives "CSharp_".
    return name == u"PlainText" ? std::u16string(u"Text_") : Str(name, u"_");
}

ImportSyntaxColorsFn ThemeFileImport(TCustomIniFile& ini, std::u16string settingsFolder, bool save)
{
    // The folder is moved into the returned function, but the settings file is captured by
    // reference and must outlive it. With an empty folder the function does nothing, and readers
    // then fall back to their defaults.
    return [&ini, folder = std::move(settingsFolder), save](std::u16string_view theme) {
        if (!folder.empty())
            ImportSyntaxColors(ini, folder, theme, u"", u"", save, u"");
    };
}

// Must run before theme keys are read, since values read from a missing section are just the
// callers' defaults. An existing section is never imported again here, so the user's changes to it
// stay.
void EnsureThemeSection(const ThemeSource& source)
{
    const std::u16string theme = ActiveThemeName(source.ini);
    if (source.importSyntaxColors && !source.ini.SectionExists(ThemeSectionOf(theme, 0)))
        source.importSyntaxColors(theme);
}

// Fills one style set from the active theme under styleName's prefix. With a memo, the editor's
// own colours are set as well; embedded languages pass null, so that their colours reach only
// their own set and do not repaint the host document's page.
void ReadSyntaxStyles(const ThemeSource& source, std::u16string_view styleName, TQXCustomMemoStyles& set,
                      MemoSettingsRole* memo)
{
    TCustomIniFile& ini = source.ini;
    set.FSyntaxName = styleName;
    EnsureThemeSection(source);
    const ThemeKeys keys(ini, ThemeSectionName(ini), HighlighterPrefix(styleName));

    // This one value stands in for every "no colour" background read below, so it has to be known
    // before the character styles and groups.
    const TColor background = keys.Color(u"DefaultColorBk", clWindow);
    set.FBkColor = background;
    if (memo)
        memo->SetColor(0, background);

    // Plain selection colours, which a set read without an editor keeps. With an editor,
    // ReadSelection overwrites both, possibly with the transparent background.
    set.FSelColor = keys.Color(u"SelectionColor", clHighlightText);
    set.FSelBkColor = keys.Color(u"SelectionColorBk", clHighlight);
    if (memo) {
        ReadSelection(keys, *memo, &set.FSelColor, &set.FSelBkColor);
        memo->ChangeColors([&](MemoViewState& v) {
            v.FSearchHighlightColor = keys.Color(u"SearchColorBk", RGBColor(160, 180, 240));
            v.FSearchHighlightTextColor = keys.Color(u"SearchColor", clBlack);
        });
    }

    set.FLineHighlightColor = keys.Color(u"LineHighlightColorBk", 0xF0FBFF);
    set.FLineHighlightBorderColor = keys.Color(u"LineHighlightColor", 0x800000);
    set.FBraceHighlightColor = keys.Color(u"BraceHighlightColorBk", RGBColor(52, 103, 204));
    set.FBraceHighlightTextColor = keys.Color(u"BraceHighlightColor", 0xFFFFFF);
    if (memo) {
        // The set has the brace colours, while the bold, underline and frame marks are written to
        // the editor's view; so they are read only when there is an editor.
        const BraceMarkFlags braces = ReadBraceMarkFlags(ini, keys.Section(), HighlighterPrefix(styleName));
        memo->ChangeColors([&](MemoViewState& v) {
            v.FBraceHighlightBold = braces.bold;
            v.FBraceHighlightUnderline = braces.underlined;
            v.FBraceHighlightRectangle = braces.framed;
        });
    }
    // The second pair of brace colours is fixed, black on red, and no theme key changes it.
    set.FBraceHighlightColorE = 0x0000FF;
    set.FBraceHighlightTextColorE = 0;

    set.FFoldHighlightColor = keys.Color(
        u"FoldHighlightingColor", GetDefaultThemeColor(keys.Section(), u"FoldHighlighting1", background));
    set.FFoldHighlightColor2 = keys.Color(
        u"FoldHighlightingColorBk", GetDefaultThemeColor(keys.Section(), u"FoldHighlighting2", background));
    // Only the plain Windows theme draws the fold mark without a background by default.
    const bool windows = keys.Section() == u"Theme_Windows";
    set.FFoldMarkStyle.BkColor = keys.Color(u"FoldMarkColorBk", windows ? clNone : 0x66CC66);
    set.FFoldMarkStyle.TextColor = keys.Color(u"FoldMarkColor", windows ? 0x009933 : 0x333333);
    set.FFoldMarkStyle.Style = keys.Styles(u"FoldMark");

    set.FHTMLTagHighlightColor1 = keys.Color(u"HighlightHTMLTagColor", RGBColor(220, 185, 255));
    set.FHTMLTagHighlightColor2 = keys.Color(u"HighlightHTMLTagColorBk", RGBColor(204, 255, 204));
    set.FHTMLTagHighlightColor3 = 0x0000FF;
    set.FXMLTagHighlightColor1 = keys.Color(u"HighlightXMLTagColor", RGBColor(153, 204, 255));
    set.FXMLTagHighlightColor2 = keys.Color(u"HighlightXMLTagColorBk", RGBColor(204, 255, 204));
    set.FXMLTagHighlightColor3 = 0x0000FF;

    set.FControlCharColor = keys.Color(u"ControlCharColor", 0x808080);
    set.FControlCharColorBk = keys.Background(u"ControlCharColorBk", background);
    // A behaviour switch and not a theme colour: it comes from the highlighter's own section, then
    // [Default], then on. FSyntaxName must therefore be set first, as it is at the top.
    set.FControlCharFollowSyntax = ini.ReadBool(set.FSyntaxName, u"ControlCharFollowSyntax",
                                                ini.ReadBool(u"Default", u"ControlCharFollowSyntax", true));
    set.FSyncEditBkColor = keys.Color(u"SyncEditColorBk", 0xFFFCE0);
    set.FSyncEditColor = keys.Color(u"SyncEditColor", 0x800000);

    // Letter case is ignored, so "ASP" and "asp" both read the ASPTag keys; every other
    // highlighter, with or without such tags, reads the PHPTag ones.
    const std::u16string_view tag =
        TQXUniUtils::QXWideLowercase(std::u16string(styleName)) == u"asp" ? u"ASPTag" : u"PHPTag";
    set.FTagColor = keys.Color(Str(tag, u"Color"), 0xFF0000);
    set.FTagColorBk = keys.Background(Str(tag, u"ColorBk"), background);
    set.FTagStyle = keys.Styles(tag);

    keys.CharStyle(u"Char", 0x0000FF, background, set.FCharStyle);
    keys.CharStyle(u"String", 0x800080, background, set.FStringStyle);
    keys.CharStyle(u"Symbol", 0x808080, background, set.FSymbolsStyle);
    if (memo)
        memo->SetMultiColorBraces(keys.Flag(u"SymbolColorBraces", true));
    // The three symbol word styles are read only when the definition filled the matching list;
    // otherwise the style stays as it was.
    if (!set.FSymbolWordsA.empty())
        keys.CharStyle(u"SymbolWordsA", 0x808080, background, set.FSymbolWordsAStyle);
    if (!set.FSymbolWordsB.empty())
        keys.CharStyle(u"SymbolWordsB", 0x808080, background, set.FSymbolWordsBStyle);
    if (!set.FSymbolWordsC.empty())
        keys.CharStyle(u"SymbolWordsC", 0x808080, background, set.FSymbolWordsCStyle);
    keys.CharStyle(u"Comment", 0x008000, background, set.FCommentStyle);
    keys.CharStyle(u"LineComment", 0x008000, background, set.FLineCommentStyle);
    keys.CharStyle(u"Number", 0xFF00FF, background, set.FNumberStyle);
    keys.CharStyle(u"HexNumber", 0x800000, background, set.FHexNumberStyle);

    set.FTextColor = keys.Color(u"TextColor", 0);
    // Absent, white; no colour is the page's background (it was white too: words on a dark
    // page stood on white blocks).
    const TColor textBk = keys.Color(u"TextColorBK", 0xFFFFFF);
    // Background would not do here: it turns an absent key into the page's background, while this
    // key's absence means white. On a black page, a stored clNone gives black and a missing key
    // gives white.
    set.FTextColorBK = textBk == clNone ? background : textBk;
    set.FTextStyle = keys.Styles(u"Text");
    if (memo) {
        const TCharStyle url = UrlStyle(keys);
        memo->ChangeColors([&](MemoViewState& v) { v.FUrlStyle = url; });
    }
    keys.CharStyle(u"HTMLAttribute", 0x0000FF, background, set.FAttributeName);
    keys.CharStyle(u"HTMLAttributeValue", 0xFF0000, background, set.FAttributeValue);

    ReadGroups(keys, set, background);
    // Comes after the set is filled and takes the same background, so the gutter gradient and the
    // mixed defaults match the page. True adds the cursor line and the diagnostics.
    if (memo)
        ReadEditorElements(keys, *memo, background, true);
}

// Colours a document that has a style set. settingsName picks the behaviour switches and the first
// group of colours, styleName the style set's keys and the tag setting; the two may differ.
// Without a set or a settings name, the theme alone is applied.
void ApplySyntaxSettings(const ThemeSource& source, std::u16string_view settingsName,
                         std::u16string_view styleName, MemoSettingsRole& memo)
{
    TCustomIniFile& ini = source.ini;
    TQXCustomMemoStyles* set = memo.SyntaxStyles();
    if (!set || settingsName.empty()) {
        ApplyThemeColors(source, memo);
        return;
    }
    const std::u16string switches(HighlighterSettings::EditorHighlighter(settingsName));
    set->FSyntaxName = styleName;
    // Without an active theme named, the base colours are the built-in ones.
    const std::u16string section = ini.ReadString(u"VisualThemes", u"ActiveTheme", u"").empty()
                                       ? std::u16string()
                                       : ThemeSectionName(ini);
    const ThemeKeys keys(ini, section, switches + u"_");

    // Provisional values: ReadSyntaxStyles further down sets slots 0 to 2 again, with styleName's
    // prefix and DefaultColorBk as the page colour. A change made only here would not last to the
    // end of this method.
    memo.SetColor(0, keys.Color(u"BkColor", 0xFFFFFF));
    memo.SetColor(1, keys.Color(u"SelectionColor", clHighlightText));
    memo.SetColor(2, keys.Color(u"SelectionColorBk", clHighlight));
    // Read back from the view after slot 0 was set; it is the default for the control characters'
    // background below.
    const TColor background = memo.ViewState().FBkColor;
    memo.ChangeColors([&](MemoViewState& v) { ReadMarkColors(keys, v); });

    const HighlighterSettings settings(ini);
    ReadHighlightSwitches(settings, switches, memo);
    memo.SetHighlightFoldBlock(settings.ForEditor(switches, kHighlighterFoldHighlightEnabled));
    memo.Options().FHighlightHTMLTags = settings.ForEditor(switches, kHighlighterHighlightHtmlEnabled);
    memo.Options().FHighlightXMLTags = settings.ForEditor(switches, kHighlighterHighlightXMLEnabled);

    memo.ChangeColors([&](MemoViewState& v) {
        v.FCtrlColor = keys.Color(u"ControlCharColor", 0x808080);
        v.FCtrlColorBk = keys.Color(u"ControlCharColorBk", background);
        v.FSyncEditBkColor = keys.Color(u"SyncEditBkColor", 0xFFFCE0);
        v.FSyncEditColor = keys.Color(u"SyncEditColor", 0x800000);
    });

    // Has to run before the XML and embedded language steps: the first copies tag colours out of
    // this set, and the second compares other sets with it.
    ReadSyntaxStyles(source, styleName, *set, &memo);
    memo.SetIsHtml(ini.ReadBool(styleName, u"Tags", false));
    if (memo.Options().FXML) {
        memo.ChangeColors([set](MemoViewState& v) {
            v.FInTagHighlightColor = set->FXMLTagHighlightColor1;
            v.FInTagHighlightColor2 = set->FXMLTagHighlightColor2;
            v.FInTagHighlightColor3 = 0x0000FF;
        });
    }
    // Clears the language left by an earlier ASPX document; only the ASPX branch below sets a real
    // one.
    memo.SetASPXLanguage(-1);

    if (memo.Options().FHtml) {
        // The document's own set also becomes its HTML slot, so other slots may turn out to hold
        // the very same set; the loop below checks for that.
        memo.SetHtmlStyle(scHtml, set);
        std::vector<EmbeddedName> names;
        if (styleName == u"ASPX") {
            const int language = ini.ReadInteger(u"EditorMisc", u"ASPLang", 1);
            memo.SetASPXLanguage(language);
            // Only 2 selects VBNet for the ASP slot; any other number, including the default 1,
            // selects CSharp.
            names.push_back(language == 2 ? EmbeddedName{scASP, u".vb", u"VBNet"}
                                          : EmbeddedName{scASP, u".cs", u"CSharp"});
            names.push_back({scJS, u".cs", u"CSharp"});
            names.push_back({scVB, u".vb", u"VBNet"});
        } else {
            // JSP differs from ASP only in the extension looked up; if [FileExt] has no entry,
            // both fall back to the ASP highlighter's colours.
            const bool jsp = memo.SyntaxState().FASPLanguage == u"JSP.syx";
            names.push_back({scASP, jsp ? u".jsp" : u".asp", u"ASP"});
            names.push_back({scPHP, u".php", u"PHP"});
            names.push_back({scJS, u".js", u"JScript"});
            names.push_back({scVB, u".vbs", u"VBScript"});
        }
        names.push_back({scCSS, u".css", u"CSS"});
        names.push_back({scCF, u".cf", u"CFScript"});
        names.push_back({scSVG, u".svg", u"SVG"});
        // The hyperscript set paints event handlers in attributes: uncoloured, its text would
        // be black on black.
        names.push_back({scHyperscript, u"._hs", u"Hyperscript"});
        for (const EmbeddedName& e : names) {
            TQXCustomMemoStyles* embedded = memo.HtmlStyle(e.slot);
            // An empty slot has nothing to colour. A slot that shares the main set must be
            // skipped, or the document's own name and colours would be overwritten with those of
            // the embedded language.
            if (!embedded || embedded == set)
                continue;
            // The user's extension mapping wins over the built-in name: with .js mapped to
            // "TypeScript" the scripts take the "TypeScript_" keys, and with no mapping the
            // "JScript_" ones.
            std::u16string name = ini.ReadString(u"FileExt", e.extension, u"");
            if (name.empty())
                name = e.fallback;
            ReadSyntaxStyles(source, name, *embedded, nullptr);
        }
    }
    // Whoever switched refreshing off is still setting the document up, so nothing is repainted
    // until they allow it.
    if (memo.LetRefresh())
        memo.Invalidate();
}

// Colours a document that has no style set, plain text or terminal, by writing to the editor's
// view and fonts directly what the other path would put in a set.
void ApplyThemeColors(const ThemeSource& source, MemoSettingsRole& memo)
{
    TCustomIniFile& ini = source.ini;
    EnsureThemeSection(source);
    const std::u16string name = IsTerminalDocument(memo) ? u"Terminal" : u"Text";
    // Gives "Terminal_" or "Text_", so a theme can colour terminal documents apart from plain text
    // while both share its unprefixed keys.
    const ThemeKeys keys(ini, ThemeSectionName(ini), name + u"_");

    const TColor background = keys.Color(u"DefaultColorBk", clWindow);
    memo.SetColor(0, background);
    ReadSelection(keys, memo, nullptr, nullptr);
    const BraceMarkFlags braces = ReadBraceMarkFlags(ini, keys.Section(), name + u"_");
    memo.ChangeColors([&](MemoViewState& v) {
        ReadMarkColors(keys, v);
        v.FBraceHighlightColor = keys.Color(u"BraceHighlightColorBk", RGBColor(52, 103, 204));
        v.FBraceHighlightTextColor = keys.Color(u"BraceHighlightColor", 0xFFFFFF);
        v.FBraceHighlightColorE = 0x0000FF;
        v.FBraceHighlightTextColorE = 0;
        v.FBraceHighlightBold = braces.bold;
        v.FBraceHighlightUnderline = braces.underlined;
        v.FBraceHighlightRectangle = braces.framed;
        v.FCtrlColor = keys.Color(u"ControlCharColor", 0x808080);
        v.FCtrlColorBk = keys.Color(u"ControlCharColorBk", clNone);
        v.FSyncEditBkColor = keys.Color(u"SyncEditColorBk", 0xFFFCE0);
        v.FSyncEditColor = keys.Color(u"SyncEditColor", 0x800000);
        // The text's colour and font styles are the fonts' own here: there is no style set.
        v.FFontColor = keys.Color(u"TextColor", clBlack);
        v.FBkTextColor = keys.Color(u"TextColorBk", clNone);
        const TFontStyles text = keys.Styles(u"Text");
        // Both fonts get the same styles, so text drawn in the alternative font does not stand
        // out. The weight is set either way, 700 or 400, which also removes bold left by a
        // previous theme.
        for (FontSpec* font : {&v.FFont, &v.FAltFont}) {
            font->weight = text.Contains(fsBold) ? 700 : 400;
            font->italic = text.Contains(fsItalic);
            font->underline = text.Contains(fsUnderline);
        }
        v.FUrlStyle = UrlStyle(keys);
    });
    const HighlighterSettings settings(ini);
    ReadHighlightSwitches(settings, name, memo);
    memo.SetMultiColorBraces(keys.Flag(u"SymbolColorBraces", true));
    // With no style set to carry this switch, it goes to the editor itself; on the other path it
    // is kept in the set's FControlCharFollowSyntax.
    memo.SetCtrlColorFollowSyntax(settings.ForEditor(name, kControlCharFollowSyntax));
    // False leaves the cursor line and the diagnostic colours alone, as these belong to
    // highlighted documents.
    ReadEditorElements(keys, memo, background, false);
    SetMemoGutter(memo, ini);
    SetMemoFont(memo, ini, false);
    memo.Invalidate();
}

} // namespace zelvo
