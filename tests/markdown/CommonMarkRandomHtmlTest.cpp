/*
 * Feeds the converter random mixtures of Markdown and HTML fragments and checks that what comes
 * out is well-formed. Each round joins up to 29 fragments, converts them by way of UTF-16 and
 * turns the result back into UTF-8 for a scanner, which goes from "<" to "<" with a stack of open
 * elements. The scanner answers with the first fault it meets or with an empty string, and the
 * test asserts the empty string.
 */
#include "markdown/MarkdownCommonMark.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// What safe-mode output may hold whatever the text: known elements only, inline ones
// properly nested inside their block, attribute values without quotes or markup in them,
// and no target that runs script.
std::string FaultOf(const std::string& html)
{
    static const std::set<std::string> kInline = {"em", "strong", "a", "code", "del"};
    static const std::set<std::string> kVoid = {"br", "img", "hr"};
    static const std::set<std::string> kBlock = {"p",     "h1",    "h2",    "h3", "h4",         "h5",
                                                 "h6",    "ul",    "ol",    "li", "blockquote", "pre",
                                                 "table", "thead", "tbody", "tr", "th",         "td"};
    // Group 1 is the slash of a closing tag, 2 the name, 3 the attributes. The anchor ties the
    // match to the "<" being looked at, so a stray "<" cannot pass on the strength of a later tag.
    static const std::regex kTag(R"~(^<(/?)([a-z0-9]+)((?: [a-z]+="[^"<>]*")*)( /)?>)~");
    std::vector<std::string> open;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        std::smatch tag;
        const std::string rest = html.substr(at, 400);
        if (!std::regex_search(rest, tag, kTag))
            return "markup that is no known tag at " + std::to_string(at);
        const std::string name = tag[2];
        const bool closing = tag[1].length() > 0;
        if (tag[3].str().find("href=\"javascript:") != std::string::npos ||
            tag[3].str().find("src=\"javascript:") != std::string::npos)
            return "a script target";
        // Void elements have no closing tag, so on the stack they would stay open for good.
        if (kVoid.contains(name))
            continue;
        if (!kInline.contains(name) && !kBlock.contains(name) && name != "code")
            return "unknown element " + name;
        // For "<p><em>a</p>" the stack holds p and em when "</p>" arrives, so the result is "</p>
        // closes em".
        if (!closing)
            open.push_back(name);
        else if (open.empty() || open.back() != name)
            return "</" + name + "> closes " + (open.empty() ? std::string("nothing") : open.back());
        else
            open.pop_back();
    }
    return open.empty() ? "" : "<" + open.back() + "> left open";
}

// Seeded random texts of inline pieces, written in safe mode, always give well-formed HTML.
TEST(CommonMarkRandomHtmlTest, SafeOutputIsWellFormed)
{
    const std::vector<std::string> pieces = {"*",          "**",      "_",
                                             "__",         "[",       "]",
                                             "(",          ")",       "![",
                                             "`",          "``",      "~~",
                                             "~",          "<",       ">",
                                             "&amp;",      "&",       "&#65;",
                                             "a",          "b c",     " ",
                                             "  ",         "\n",      "\\",
                                             "http://a.b", "www.x.y", "a@b.c",
                                             "\"",         "'",       "javascript:x",
                                             "<b>",        "</i>",    "<a href=\"x\">",
                                             "](",         "](<",     "](/u \"t\")",
                                             "# ",         "- ",      "> ",
                                             "| a |",      "\n---\n", "```",
                                             "\t",         "é",       "\xf0\x9f\x98\x80",
                                             ":",          ";",       "|"};
    // The C++ standard fixes this generator's sequence, and remainders avoid the distributions,
    // whose results differ between libraries, so a round number names the same text on each run.
    // Adding a piece or a draw changes the texts.
    std::mt19937 random(20261213);
    for (int round = 0; round < 20'000; ++round) {
        std::string source;
        for (int count = static_cast<int>(random() % 30); count > 0; --count)
            source += pieces[random() % pieces.size()];
        const std::string html =
            zelvo::Utf16ToUtf8(TCommonMarkEngine::process(zelvo::Utf8ToUtf16(source), random() % 4 != 0));
        ASSERT_EQ(FaultOf(html), "") << "round " << round << ": " << source << "\n" << html;
    }
}

} // namespace
