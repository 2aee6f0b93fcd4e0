/*
 * Translates between the named web colours and their hex values by scanning one constant table in
 * either direction. A leading '#' picks the direction: with it the text is brought to six digits
 * and matched against the values, without it the text is matched against the names. Both matches
 * ignore ASCII case, and both give an empty string when no row fits. The order of the table
 * decides which name a shared value gets, so it matters to the lookup as well as to callers who
 * list the colours.
 */
#include "settings/HtmlColorNames.h"

#include "settings/ColorValues.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zelvo {

namespace {

// Row order is behaviour here: aqua stands before cyan, so #00ffff gives aqua. The grey twins
// break strict alphabetical order (darkgrey comes before darkgreen), so a binary search by name
// would miss rows. The size is written out: an extra row fails to compile, while a removed one
// leaves an empty last row until the number is lowered.
constexpr std::array<HtmlColorName, 148> kNames{{
    {u"aliceblue", u"#f0f8ff"},
    {u"antiquewhite", u"#faebd7"},
    {u"aqua", u"#00ffff"},
    {u"aquamarine", u"#7fffd4"},
    {u"azure", u"#f0ffff"},
    {u"beige", u"#f5f5dc"},
    {u"bisque", u"#ffe4c4"},
    {u"black", u"#000000"},
    {u"blanchedalmond", u"#ffebcd"},
    {u"blue", u"#0000ff"},
    {u"blueviolet", u"#8a2be2"},
    {u"brown", u"#a52a2a"},
    {u"burlywood", u"#deb887"},
    {u"cadetblue", u"#5f9ea0"},
    {u"chartreuse", u"#7fff00"},
    {u"chocolate", u"#d2691e"},
    {u"coral", u"#ff7f50"},
    {u"cornflowerblue", u"#6495ed"},
    {u"cornsilk", u"#fff8dc"},
    {u"crimson", u"#dc143c"},
    {u"cyan", u"#00ffff"},
    {u"darkblue", u"#00008b"},
    {u"darkcyan", u"#008b8b"},
    {u"darkgoldenrod", u"#b8860b"},
    {u"darkgray", u"#a9a9a9"},
    {u"darkgrey", u"#a9a9a9"},
    {u"darkgreen", u"#006400"},
    {u"darkkhaki", u"#bdb76b"},
    {u"darkmagenta", u"#8b008b"},
    {u"darkolivegreen", u"#556b2f"},
    {u"darkorange", u"#ff8c00"},
    {u"darkorchid", u"#9932cc"},
    {u"darkred", u"#8b0000"},
    {u"darksalmon", u"#e9967a"},
    {u"darkseagreen", u"#8fbc8f"},
    {u"darkslateblue", u"#483d8b"},
    {u"darkslategray", u"#2f4f4f"},
    {u"darkslategrey", u"#2f4f4f"},
    {u"darkturquoise", u"#00ced1"},
    {u"darkviolet", u"#9400d3"},
    {u"deeppink", u"#ff1493"},
    {u"deepskyblue", u"#00bfff"},
    {u"dimgray", u"#696969"},
    {u"dimgrey", u"#696969"},
    {u"dodgerblue", u"#1e90ff"},
    {u"firebrick", u"#b22222"},
    {u"floralwhite", u"#fffaf0"},
    {u"forestgreen", u"#228b22"},
    {u"fuchsia", u"#ff00ff"},
    {u"gainsboro", u"#dcdcdc"},
    {u"ghostwhite", u"#f8f8ff"},
    {u"gold", u"#ffd700"},
    {u"goldenrod", u"#daa520"},
    {u"gray", u"#808080"},
    {u"grey", u"#808080"},
    {u"green", u"#008000"},
    {u"greenyellow", u"#adff2f"},
    {u"honeydew", u"#f0fff0"},
    {u"hotpink", u"#ff69b4"},
    {u"indianred", u"#cd5c5c"},
    {u"indigo", u"#4b0082"},
    {u"ivory", u"#fffff0"},
    {u"khaki", u"#f0e68c"},
    {u"lavender", u"#e6e6fa"},
    {u"lavenderblush", u"#fff0f5"},
    {u"lawngreen", u"#7cfc00"},
    {u"lemonchiffon", u"#fffacd"},
    {u"lightblue", u"#add8e6"},
    {u"lightcoral", u"#f08080"},
    {u"lightcyan", u"#e0ffff"},
    {u"lightgoldenrodyellow", u"#fafad2"},
    {u"lightgray", u"#d3d3d3"},
    {u"lightgrey", u"#d3d3d3"},
    {u"lightgreen", u"#90ee90"},
    {u"lightpink", u"#ffb6c1"},
    {u"lightsalmon", u"#ffa07a"},
    {u"lightseagreen", u"#20b2aa"},
    {u"lightskyblue", u"#87cefa"},
    {u"lightslategray", u"#778899"},
    {u"lightslategrey", u"#778899"},
    {u"lightsteelblue", u"#b0c4de"},
    {u"lightyellow", u"#ffffe0"},
    {u"lime", u"#00ff00"},
    {u"limegreen", u"#32cd32"},
    {u"linen", u"#faf0e6"},
    {u"magenta", u"#ff00ff"},
    {u"maroon", u"#800000"},
    {u"mediumaquamarine", u"#66cdaa"},
    {u"mediumblue", u"#0000cd"},
    {u"mediumorchid", u"#ba55d3"},
    {u"mediumpurple", u"#9370db"},
    {u"mediumseagreen", u"#3cb371"},
    {u"mediumslateblue", u"#7b68ee"},
    {u"mediumspringgreen", u"#00fa9a"},
    {u"mediumturquoise", u"#48d1cc"},
    {u"mediumvioletred", u"#c71585"},
    {u"midnightblue", u"#191970"},
    {u"mintcream", u"#f5fffa"},
    {u"mistyrose", u"#ffe4e1"},
    {u"moccasin", u"#ffe4b5"},
    {u"navajowhite", u"#ffdead"},
    {u"navy", u"#000080"},
    {u"oldlace", u"#fdf5e6"},
    {u"olive", u"#808000"},
    {u"olivedrab", u"#6b8e23"},
    {u"orange", u"#ffa500"},
    {u"orangered", u"#ff4500"},
    {u"orchid", u"#da70d6"},
    {u"palegoldenrod", u"#eee8aa"},
    {u"palegreen", u"#98fb98"},
    {u"paleturquoise", u"#afeeee"},
    {u"palevioletred", u"#db7093"},
    {u"papayawhip", u"#ffefd5"},
    {u"peachpuff", u"#ffdab9"},
    {u"peru", u"#cd853f"},
    {u"pink", u"#ffc0cb"},
    {u"plum", u"#dda0dd"},
    {u"powderblue", u"#b0e0e6"},
    {u"purple", u"#800080"},
    {u"rebeccapurple", u"#663399"},
    {u"red", u"#ff0000"},
    {u"rosybrown", u"#bc8f8f"},
    {u"royalblue", u"#4169e1"},
    {u"saddlebrown", u"#8b4513"},
    {u"salmon", u"#fa8072"},
    {u"sandybrown", u"#f4a460"},
    {u"seagreen", u"#2e8b57"},
    {u"seashell", u"#fff5ee"},
    {u"sienna", u"#a0522d"},
    {u"silver", u"#c0c0c0"},
    {u"skyblue", u"#87ceeb"},
    {u"slateblue", u"#6a5acd"},
    {u"slategray", u"#708090"},
    {u"slategrey", u"#708090"},
    {u"snow", u"#fffafa"},
    {u"springgreen", u"#00ff7f"},
    {u"steelblue", u"#4682b4"},
    {u"tan", u"#d2b48c"},
    {u"teal", u"#008080"},
    {u"thistle", u"#d8bfd8"},
    {u"tomato", u"#ff6347"},
    {u"turquoise", u"#40e0d0"},
    {u"violet", u"#ee82ee"},
    {u"wheat", u"#f5deb3"},
    {u"white", u"#ffffff"},
    {u"whitesmoke", u"#f5f5f5"},
    {u"yellow", u"#ffff00"},
    {u"yellowgreen", u"#9acd32"},
}};

char16_t Lower(char16_t c)
{
    // Capital and small ASCII letters lie 32 apart, so 'F' (0x46) becomes 'f' (0x66). Digits, '#'
    // and letters outside A to Z pass unchanged, whatever the locale. The sum is an int, hence the
    // cast.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    // The size test has to come first: this form of std::equal takes no end for the second range
    // and would read past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

} // namespace

std::span<const HtmlColorName> HtmlColorNames()
{
    // The span views static storage whose texts are literals, so callers may keep it for the whole
    // run.
    return kNames;
}

std::u16string HtmlColorLookup(std::u16string_view ColorName)
{
    // The empty test guards front(), which is undefined on an empty view.
    if (!ColorName.empty() && ColorName.front() == u'#') {
        // Whole values only: "#fff" is white, not the first value that holds "fff".
        const auto digits = WidenHexDigits(ColorName.substr(1));
        // Table values have exactly six digits, so "#0ff" must come back as 00ffff to find aqua.
        if (!digits || digits->size() != 6)
            return {};
        // The digits were passed on without their '#', so it is put back to give the form the
        // table values have.
        const std::u16string value = u"#" + *digits;
        for (const HtmlColorName& c : kNames)
            if (SameIgnoringCase(c.Value, value))
                return std::u16string(c.Name);
        // A well-formed colour that has no name, such as #123456, ends here and is not tried as a
        // name.
        return {};
    }
    // The shortest names have 3 letters (red, tan) and the longest, lightgoldenrodyellow, has 20,
    // so other lengths skip the scan. A new name outside that range needs these bounds moved.
    if (ColorName.size() < 3 || ColorName.size() > 20)
        return {};
    // Blanks are not trimmed, so "red " finds nothing. The way there and back can change a name:
    // cyan gives #00ffff, which gives aqua.
    for (const HtmlColorName& c : kNames)
        if (SameIgnoringCase(c.Name, ColorName))
            return std::u16string(c.Value);
    return {};
}

} // namespace zelvo
