// The catalogue of a theme's style elements and the one rule that resolves their values.
#include "settings/ThemeCatalogue.h"

#include "platform/FileIO.h"
#include "settings/ColorHelpers.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"

#include <memory>

namespace zelvo {

namespace {

using R = ThemeDefaultRule;
using F = ThemeValueForm;

// The third field stays 0, since only the WindowsOrOther rule reads it.
constexpr ThemeDefault Fixed(std::int32_t value)
{
    return {R::Fixed, value, 0};
}
// For rules that compute their value at lookup time; ThemeDefaultValue never reads the two zeros
// for them.
constexpr ThemeDefault By(R rule)
{
    return {rule, 0, 0};
}

// Passing false for written marks an attribute that a row needs to read while it is stored through
// another row, as with the colour in the second GutterLine row.
ThemeAttribute Colour(std::u16string_view name, ThemeDefault def, bool written = true)
{
    return {name, F::Colour, def, written};
}
// The default is kept as 0 or 1, the same two values ResolveThemeValue reduces a stored flag to.
ThemeAttribute Flag(std::u16string_view name, bool def)
{
    return {name, F::Flag, Fixed(def ? 1 : 0), true};
}
ThemeAttribute Integer(std::u16string_view name, std::int32_t def, bool written = true)
{
    return {name, F::Integer, Fixed(def), written};
}

// A token's five attributes.
std::vector<ThemeAttribute> Token(ThemeDefault colour, ThemeDefault background = Fixed(clNone),
                                  bool underline = false)
{
    return {Colour(u"Color", colour), Colour(u"ColorBk", background), Flag(u"Bold", false),
            Flag(u"Italic", false), Flag(u"Underline", underline)};
}
std::vector<ThemeAttribute> Pair(ThemeDefault colour, ThemeDefault background)
{
    return {Colour(u"Color", colour), Colour(u"ColorBk", background)};
}
std::vector<ThemeAttribute> Background(ThemeDefault background)
{
    return {Colour(u"ColorBk", background)};
}

// Group, caption text, caption default, caption number and themeWideOnly keep their initial values
// here; rows that need them set them on the returned element.
ThemeElement Row(std::u16string_view name, TElementType kind, std::u16string_view caption,
                 std::vector<ThemeAttribute> attributes, ThemeListing listing = ThemeListing::Always)
{
    ThemeElement e;
    e.name = name;
    e.kind = kind;
    e.captionKey = caption;
    e.listing = listing;
    e.attributes = std::move(attributes);
    return e;
}

// The rows before the keyword groups, in list order.
std::vector<ThemeElement> Head()
{
    std::vector<ThemeElement> rows;
    // This row must stay in Head under this name: ResolveNamed looks for it only here, and the
    // fold, document map and hex defaults all end at its background. Its own default is a
    // constant, which is what ends that chain.
    rows.push_back(Row(u"Default", elmBackground, u"002", Background(Fixed(clWindow))));
    rows.push_back(Row(u"Selection", elmColorSelection, u"003",
                       {Colour(u"Color", Fixed(clHighlightText)), Colour(u"ColorBk", Fixed(clHighlight)),
                        Colour(u"ColorBkT", By(R::SectionTransparent)), Flag(u"ColorTransparent", true),
                        Flag(u"WindowEdge", true), Flag(u"CtrlChars", true)}));
    rows.push_back(Row(u"Search", elmColorXX, u"050",
                       {Colour(u"Color", Fixed(0x000000)), Colour(u"ColorBk", Fixed(0xF0B4A0)),
                        Flag(u"ColorEnabled", true)}));
    rows.push_back(Row(u"Char", elmSyntax, u"024", Token(Fixed(0x0000FF))));
    rows.push_back(Row(u"String", elmSyntax, u"007", Token(Fixed(0x800080))));
    // Symbol is an ordinary token with one more flag, so the list is built first and extended
    // before it moves into the row.
    std::vector<ThemeAttribute> symbol = Token(Fixed(0x000000));
    symbol.push_back(Flag(u"ColorBraces", true));
    rows.push_back(Row(u"Symbol", elmColorStyleCheckbox, u"008", std::move(symbol)));
    rows.push_back(Row(u"Comment", elmSyntax, u"011", Token(Fixed(0x008000))));
    rows.push_back(Row(u"LineComment", elmSyntax, u"025", Token(Fixed(0x008000))));
    rows.push_back(Row(u"Number", elmSyntax, u"012", Token(Fixed(0xFF00FF))));
    rows.push_back(Row(u"HexNumber", elmSyntax, u"028", Token(Fixed(0x800000))));
    rows.push_back(Row(u"Text", elmSyntax, u"001", Token(Fixed(0x000000))));
    rows.push_back(Row(u"URL", elmSyntax, u"005", Token(Fixed(0xFF0000), Fixed(clNone), true)));
    return rows;
}

// The rows after the blocks, in list order.
std::vector<ThemeElement> Tail()
{
    // Rows for all languages are built here whatever the highlighter; ThemeCatalogue filters them
    // by their listing, while lookups by name see them all.
    std::vector<ThemeElement> rows;
    rows.push_back(Row(u"HTMLAttribute", elmSyntax, u"013", Token(Fixed(0x0000FF)), ThemeListing::Html));
    rows.push_back(Row(u"HTMLAttributeValue", elmSyntax, u"014", Token(Fixed(0xFF0000)), ThemeListing::Html));
    rows.push_back(Row(u"ASPTag", elmSyntax, u"018", Token(Fixed(0xFF0000)), ThemeListing::Asp));
    rows.push_back(Row(u"PHPTag", elmSyntax, u"019", Token(Fixed(0xFF0000)), ThemeListing::Php));
    rows.push_back(Row(u"SymbolWordsA", elmSyntax, u"021", Token(Fixed(0)), ThemeListing::SymbolWordsA));
    rows.push_back(Row(u"SymbolWordsB", elmSyntax, u"022", Token(Fixed(0)), ThemeListing::SymbolWordsB));
    rows.push_back(Row(u"SymbolWordsC", elmSyntax, u"023", Token(Fixed(0)), ThemeListing::SymbolWordsC));
    rows.push_back(Row(u"HighlightHTMLTag", elmColor, u"041", Pair(Fixed(0xFFB9DC), Fixed(0xCCFFCC)),
                       ThemeListing::Html));
    rows.push_back(
        Row(u"HighlightXMLTag", elmColor, u"042", Pair(Fixed(0xFFCC99), Fixed(0xCCFFCC)), ThemeListing::Xml));
    rows.push_back(Row(u"LineHighlight", elmColor, u"015", Pair(Fixed(clNone), Fixed(0xF0FBFF))));
    rows.push_back(Row(u"BraceHighlight", elmBraceHighlight, u"016",
                       {Colour(u"Color", Fixed(0x000000)), Colour(u"ColorBk", Fixed(0xC0DCC0)),
                        Flag(u"BoldText", false), Flag(u"Underlined", true), Flag(u"Framed", false)}));
    rows.push_back(
        Row(u"FoldHighlighting", elmColor, u"017", Pair(By(R::FoldHighlight1), By(R::FoldHighlight2))));
    // The two numbers are the value for the section Theme_Windows and the value for other
    // sections: the mark is 0x009933 with no background there, and 0x333333 on 0x66CC66 elsewhere.
    rows.push_back(
        Row(u"FoldMark", elmSyntax, u"051",
            Token({R::WindowsOrOther, 0x009933, 0x333333}, {R::WindowsOrOther, clNone, 0x66CC66})));
    rows.push_back(Row(u"SyncEdit", elmColor, u"020", Pair(Fixed(0x000000), Fixed(0xFFFCE0))));
    rows.push_back(Row(u"ControlChar", elmColorX, u"036", Pair(Fixed(0x808080), Fixed(clNone))));
    rows.push_back(Row(u"Gutter", elmGutter, u"029",
                       {Colour(u"Color", Fixed(0x000000)), Colour(u"ColorBk", Fixed(0xFFFFFF)),
                        Flag(u"ColorGradient", false)}));
    // One element listed twice: the line row writes the colour and the style, the fold-mark
    // row the icon style; both read the colour and the icon style.
    rows.push_back(
        Row(u"GutterLine", elmGutterLine, u"030",
            {Colour(u"Color", Fixed(0xC0C0C0)), Integer(u"Type", 1), Integer(u"NodeType", 0, false)}));
    // Both rows use the same key names, so their defaults for Color and NodeType have to agree, or
    // an unset key would read differently through each row. A lookup by name stops at the row
    // above and never returns this one.
    rows.push_back(Row(u"GutterLine", elmGutterFold, u"052",
                       {Colour(u"Color", Fixed(0xC0C0C0), false), Integer(u"NodeType", 0)}));
    rows.push_back(Row(u"Bookmark", elmBackground, u"032", Background(Fixed(0xFFDCC8))));
    rows.push_back(Row(u"LineChanged", elmColor, u"033", Pair(Fixed(0x00FFFF), Fixed(0x00FF00))));
    ThemeElement cursor =
        Row(u"CursorLine", elmCursorLine, u"057", {Colour(u"Color", Fixed(0xC0C0C0)), Integer(u"Type", 1)});
    cursor.captionDefault = u"Cursor guide";
    rows.push_back(std::move(cursor));
    rows.push_back(Row(u"RightMarginLine", elmMarginLine, u"031",
                       {Colour(u"Color", Fixed(0xC0C0C0)), Integer(u"Type", 1)}));
    rows.push_back(Row(u"DocMapBackground", elmBackground, u"043", Background(By(R::DocMapBackground))));
    rows.push_back(Row(u"DocMapPageArea", elmColor, u"044", Pair(Fixed(0x000000), Fixed(0x808080))));
    rows.push_back(Row(u"DiagnosticErrors", elmBackground, u"053", Background(Fixed(0x7850DC))));
    rows.push_back(Row(u"DiagnosticWarnings", elmBackground, u"054", Background(Fixed(0x50B4FA))));
    rows.push_back(Row(u"DiagnosticInformation", elmBackground, u"055", Background(Fixed(0xFA7850))));
    rows.push_back(Row(u"DiagnosticHints", elmBackground, u"056", Background(Fixed(0x78FA50))));
    // Collected apart so that the loop below can mark all four as theme-wide: their own keys are
    // then read without a highlighter prefix.
    std::vector<ThemeElement> hex;
    hex.push_back(
        Row(u"HexViewGutter", elmColor, u"046", Pair(By(R::SectionKeyword1), By(R::DefaultBackground))));
    // Both colours follow the background of HexViewGutter, which in turn follows Default, so a
    // change to either moves this row until its own key is set.
    hex.push_back(Row(
        u"HexGutterCurrentLine", elmBackground, u"049",
        {Colour(u"Color", By(R::HexGutterBackground), false), Colour(u"ColorBk", By(R::HexCurrentLine))}));
    hex.push_back(Row(u"HexViewHexadecimals", elmFrontColor, u"047", {Colour(u"Color", By(R::SectionText))}));
    hex.push_back(Row(u"HexViewANSI", elmFrontColor, u"048", {Colour(u"Color", By(R::SectionString))}));
    for (ThemeElement& e : hex) {
        e.themeWideOnly = true;
        rows.push_back(std::move(e));
    }
    return rows;
}

ThemeElement GroupRow(const ThemeGroupKeys& keys)
{
    // The name is stem plus number. The caption key is left empty, so ElementCaption shows the
    // caption field unless the caller sets a key.
    ThemeElement e = Row(JoinedText({keys.stem, WDecimal(keys.number)}), elmSyntax, u"", Token(By(R::Group)));
    e.group = keys;
    return e;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    // Both sides are lowercased in full, so "php" matches "PHP"; element and attribute names
    // elsewhere are compared exactly.
    return TQXUniUtils::QXWideLowercase(std::u16string(a)) == TQXUniUtils::QXWideLowercase(std::u16string(b));
}

// The order of the names matters: ThemeCatalogue turns each position into a group number.
std::vector<std::u16string> KeysOf(TCustomIniFile& ini, std::u16string_view section)
{
    TElWideStringList keys;
    ini.ReadSection(section, &keys);
    std::vector<std::u16string> names;
    for (int i = 0; i < keys.Count(); ++i)
        names.emplace_back(keys.View(i));
    return names;
}

// The syntax file of a highlighter, the user's own first; none for all languages.
std::unique_ptr<TMemIniFileW> SyntaxFile(std::u16string_view folder, std::u16string_view highlighter)
{
    if (highlighter.empty())
        return nullptr;
    // The first file found is used alone; the two are not merged. If neither exists the result is
    // null, and the caller falls back to the generic groups just as it does for an empty
    // highlighter.
    for (std::u16string_view sub : {u"/Syntax/User defined/", u"/Syntax/"}) {
        const std::u16string path = JoinedText({folder, sub, highlighter, u".syx"});
        if (FileExists(path))
            return std::make_unique<TMemIniFileW>(path);
    }
    return nullptr;
}

bool Listed(const ThemeElement& e, std::u16string_view highlighter, TCustomIniFile* syntax)
{
    // An empty highlighter stands for all languages, so the language rows are all listed then.
    auto named = [&](std::u16string_view name) { return highlighter.empty() || SameName(highlighter, name); };
    // Only the presence of the key counts, not its value. Without a syntax file the answer is
    // false, so the symbol word rows are missing from the list for all languages.
    auto option = [&](std::u16string_view key) { return syntax && syntax->ValueExists(u"Options", key); };
    switch (e.listing) {
    case ThemeListing::Always:
        return true;
    case ThemeListing::Html:
        return named(u"HTML");
    case ThemeListing::Xml:
        return named(u"XML");
    case ThemeListing::Asp:
        return named(u"ASP");
    case ThemeListing::Php:
        return named(u"PHP");
    case ThemeListing::SymbolWordsA:
        return option(u"SymbolWordsA");
    case ThemeListing::SymbolWordsB:
        return option(u"SymbolWordsB");
    case ThemeListing::SymbolWordsC:
        return option(u"SymbolWordsC");
    }
    return false;
}

// An element of the fixed rows by name, for the defaults that follow another element.
std::int32_t ResolveNamed(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                          std::u16string_view element, std::u16string_view attribute)
{
    // Default is sought in Head and any other name in Tail, so a rule that follows another Head
    // row would get 0 until this choice is widened. This call closes a loop through
    // ResolveThemeValue and ThemeDefaultValue; it ends because HexGutterCurrentLine leads to
    // HexViewGutter, then to Default, whose value is fixed. A new rule must not lead back to its
    // own element.
    for (const ThemeElement& e : element == u"Default" ? Head() : Tail())
        if (e.name == element)
            return ResolveThemeValue(ini, section, highlighter, e, attribute);
    return 0;
}

} // namespace

const ThemeAttribute* ThemeElement::Attribute(std::u16string_view attribute) const
{
    // The match is exact, and an unknown name gives null, which ResolveThemeValue turns into 0.
    for (const ThemeAttribute& a : attributes)
        if (a.name == attribute)
            return &a;
    return nullptr;
}

std::u16string
ElementCaption(const ThemeElement& element,
               const std::function<std::u16string(std::u16string_view, std::u16string_view)>& lookup)
{
    // No key means the caption is literal text, as for groups named by a syntax file; it is shown
    // without a lookup.
    if (element.captionKey.empty())
        return element.caption;
    std::u16string text = lookup(element.captionKey, element.captionDefault);
    // The number is appended with no space: text "Keyword" with number 3 becomes "Keyword3". Zero
    // means the caption has no number.
    if (element.captionNumber != 0)
        text += WDecimal(element.captionNumber);
    return text;
}

// The list runs Head, keyword groups, tag groups, blocks, then those Tail rows that apply to the
// highlighter.
std::vector<ThemeElement> ThemeCatalogue(std::u16string_view settingsFolder, std::u16string_view highlighter)
{
    const std::unique_ptr<TMemIniFileW> syntax = SyntaxFile(settingsFolder, highlighter);
    std::vector<ThemeElement> rows = Head();
    std::vector<std::u16string> keywords, tags, blocks;
    if (syntax) {
        keywords = KeysOf(*syntax, u"Keywords");
        tags = KeysOf(*syntax, u"Tags");
        // Block names are read from 1_Name upwards until a number is missing, so a file with 1, 2
        // and 4 yields two blocks.
        for (int n = 1;; ++n) {
            const std::u16string key = WDecimal(n) + u"_Name";
            if (!syntax->ValueExists(u"Block", key))
                break;
            blocks.push_back(syntax->ReadString(u"Block", key, u""));
        }
    }
    // Without a syntax file the groups are numbered and captioned by the generic keys.
    auto groups = [&](const std::vector<std::u16string>& captions, int count, std::u16string_view key,
                      std::u16string_view text, const std::function<ThemeGroupKeys(int)>& rule) {
        // With a syntax file, captions must hold at least count entries, as group i takes entry i
        // - 1. Without one the vectors are empty and are not indexed.
        for (int i = 1; i <= count; ++i) {
            ThemeElement e = GroupRow(rule(i));
            if (syntax) {
                e.caption = captions[static_cast<size_t>(i - 1)];
            } else {
                e.captionKey = key;
                e.captionDefault = text;
                e.captionNumber = i;
            }
            rows.push_back(std::move(e));
        }
    };
    // The keyword count is also passed to TagGroupKeys, so it has to be settled before the tag
    // groups are made. Without a syntax file there are ten keyword groups, no tag groups and five
    // blocks.
    const int K = syntax ? static_cast<int>(keywords.size()) : 10;
    groups(keywords, K, u"009", u"Keyword", KeywordGroupKeys);
    groups(tags, static_cast<int>(tags.size()), {}, {}, [K](int i) { return TagGroupKeys(i, K); });
    groups(blocks, syntax ? static_cast<int>(blocks.size()) : 5, u"006", u"Block", BlockKeys);
    for (ThemeElement& e : Tail())
        if (Listed(e, highlighter, syntax.get()))
            rows.push_back(std::move(e));
    return rows;
}

// Finds an element by name alone, with no syntax file, so a group is returned for any accepted
// number whether or not a language defines it. Group rows come back without a caption.
std::optional<ThemeElement> ThemeCatalogueElement(std::u16string_view name)
{
    for (std::u16string_view stem : {u"Keyword", u"Block"}) {
        // A bare "Keyword" or "Block" has no number and falls through to the fixed rows.
        if (!name.starts_with(stem) || name.size() == stem.size())
            continue;
        int n = 0;
        for (char16_t c : name.substr(stem.size())) {
            // The bound is tested before each multiplication, which keeps n within int: from
            // 100000 one more digit gives at most 1000009, and a further digit is refused. A
            // non-digit after the stem ends the search with no result.
            if (c < u'0' || c > u'9' || n > 100000)
                return std::nullopt;
            n = n * 10 + (c - u'0');
        }
        // Groups count from 1, so "Keyword0" is refused; leading zeros are accepted, and
        // "Keyword007" reads as 7.
        if (n < 1)
            return std::nullopt;
        return GroupRow(stem == u"Block" ? BlockKeys(n) : KeywordGroupKeys(n));
    }
    for (const std::vector<ThemeElement>& rows : {Head(), Tail()})
        for (const ThemeElement& e : rows)
            if (e.name == name)
                return e;
    return std::nullopt;
}

std::int32_t ReadThemeKey(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                          std::u16string_view key, std::int32_t def)
{
    // The theme-wide value becomes the fallback for the highlighter's own key. For PHP and
    // CommentColor, PHP_CommentColor wins if present, then CommentColor, then def.
    const std::int32_t themeWide = ini.ReadInteger(section, key, def);
    if (highlighter.empty())
        return themeWide;
    return ini.ReadInteger(section, JoinedText({highlighter, u"_", key}), themeWide);
}

std::int32_t ThemeDefaultValue(TCustomIniFile& ini, std::u16string_view section,
                               std::u16string_view highlighter, const ThemeElement& element,
                               const ThemeAttribute& attribute)
{
    const ThemeDefault& d = attribute.def;
    // These are lambdas so that the extra lookups run only for rules that need them. Both go
    // through the full resolution, so a background stored by the user, even for one highlighter,
    // is followed.
    auto background = [&] { return ResolveNamed(ini, section, highlighter, u"Default", u"ColorBk"); };
    auto hexGutter = [&] { return ResolveNamed(ini, section, highlighter, u"HexViewGutter", u"ColorBk"); };
    switch (d.rule) {
    case R::Fixed:
        return d.value;
    case R::SectionTransparent:
        return DefaultTransparent(section);
    case R::FoldHighlight1:
        return GetDefaultThemeColor(section, u"FoldHighlighting1", background());
    case R::FoldHighlight2:
        return GetDefaultThemeColor(section, u"FoldHighlighting2", background());
    case R::WindowsOrOther:
        return section == u"Theme_Windows" ? d.value : d.other;
    case R::DocMapBackground:
        return MixColors(background(), 0xA4A0A0, 90);
    case R::DefaultBackground:
        return background();
    case R::SectionKeyword1:
        // This and the next two rules read the section's key directly, so a highlighter's own
        // override is not followed, and a missing key gives 0 instead of that element's catalogue
        // default.
        return ini.ReadInteger(section, u"Keyword1Color", 0);
    case R::SectionText:
        return ini.ReadInteger(section, u"TextColor", 0);
    case R::SectionString:
        return ini.ReadInteger(section, u"StringColor", 0);
    case R::HexGutterBackground:
        return hexGutter();
    case R::HexCurrentLine:
        return MixColors(hexGutter(), 0x808080, 50);
    case R::Group:
        // A group's colour is its position's; its background none, its font styles off.
        if (attribute.name == u"Color" && element.group)
            return GroupDefault(element.group->position);
        return attribute.name == u"ColorBk" ? clNone : 0;
    }
    return 0;
}

std::int32_t ResolveThemeValue(TCustomIniFile& ini, std::u16string_view section,
                               std::u16string_view highlighter, const ThemeElement& element,
                               std::u16string_view attribute)
{
    const ThemeAttribute* a = element.Attribute(attribute);
    if (!a)
        return 0;
    std::u16string name = element.name;
    // The number in a group's stored keys may differ from the one in its name. GroupKeyNumber
    // settles it and gets a reader that applies the same highlighter and theme-wide order as the
    // value itself.
    if (element.group) {
        const int n = GroupKeyNumber(*element.group, [&](std::u16string_view key, TColor def) {
            return ReadThemeKey(ini, section, highlighter, key, def);
        });
        name = JoinedText({element.group->stem, WDecimal(n)});
    }
    // The default comes from the element as passed in, so a group's colour follows its position
    // even when its keys use another number.
    const std::int32_t def = ThemeDefaultValue(ini, section, highlighter, element, *a);
    // A theme-wide element ignores the highlighter for its own key only. Its default above was
    // still resolved with the highlighter, so an unset HexViewGutter background can follow that
    // language's Default background.
    const std::int32_t value = ReadThemeKey(ini, section, element.themeWideOnly ? u"" : highlighter,
                                            JoinedText({name, attribute}), def);
    // Any non-zero stored flag counts as set, so 5 or -1 is returned as 1; colours and integers
    // pass through unchanged.
    return a->form == ThemeValueForm::Flag ? (value != 0 ? 1 : 0) : value;
}

} // namespace zelvo
