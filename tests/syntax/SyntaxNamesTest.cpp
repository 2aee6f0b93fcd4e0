// The one rule by which code that varies by syntax recognises a style set's name.
#include "syntax/SyntaxNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SyntaxNames, NamesMatchInAnyCaseWithOrWithoutTheDefinitionsExtension)
{
    struct Case {
        std::u16string_view set, asked;
        bool match;
    };
    // Only a final ".syx" is dropped, in any letter case, so "css.SYX" is css while "css.syx.bak"
    // is not. What remains must match whole: "SCSS" does not count as css nor "Java" as JScript.
    // JavaScript and JScript stand for each other in both directions. ".syx" against an empty name
    // stays false, although nothing is left of it once the extension goes.
    const std::vector<Case> cases = {
        {u"CSS", u"css", true},
        {u"css", u"css", true},
        {u"CSS.syx", u"css", true},
        {u"css.SYX", u"css", true},
        {u"HTML", u"Html", true},
        {u"XML", u"XML", true},
        {u"JavaScript", u"JScript", true},
        {u"JavaScript.syx", u"JScript", true},
        {u"JScript", u"JavaScript", true},
        {u"jscript", u"JScript", true},
        {u"CSS", u"sass", false},
        {u"SCSS", u"css", false},
        {u"css.syx.bak", u"css", false},
        {u".syx", u"", false},
        {u"", u"css", false},
        {u"Java", u"JScript", false},
        {u"xHtml", u"Html", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelvo::SyntaxIs(c.set, c.asked), c.match)
            << std::string(c.set.begin(), c.set.end()) << " / "
            << std::string(c.asked.begin(), c.asked.end());
    // The family takes in Sass and LESS besides CSS, with the same tolerance for case and
    // extension; SCSS is outside it.
    for (std::u16string_view name : {u"css", u"Sass", u"LESS", u"CSS.syx"})
        EXPECT_TRUE(zelvo::IsCssFamily(name)) << std::string(name.begin(), name.end());
    for (std::u16string_view name : {u"SCSS", u"HTML", u""})
        EXPECT_FALSE(zelvo::IsCssFamily(name)) << std::string(name.begin(), name.end());
}

} // namespace
