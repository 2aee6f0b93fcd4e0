/*
 * Feeds random mixtures of markup pieces to the classic Markdown processor and checks the tags in
 * its HTML. Each round joins pieces into a source, converts it, and has Tags split the result into
 * names and attributes. Lower and Scheme then bring these into a form that can be compared with
 * the forbidden names and address prefixes. The generator has a fixed seed, so a failure comes
 * back with the same source until the pieces or the order of the draws change.
 */
#include "markdown/MarkdownDaringFireball.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

// The name leaves out the slash of a closing tag and keeps its case, and values stay undecoded, so
// a caller has to normalize both before comparing. Repeated attributes are kept in their order.
struct Tag {
    std::string text, name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
}

// The tags of html as a browser reads them: a "<" before a letter (or "/" and a letter)
// starts one; a quote is special only at the start of a value. False when a tag runs into
// the end of the text.
bool Tags(const std::string& html, std::vector<Tag>& tags)
{
    const std::size_t n = html.size();
    // A "<" that starts no tag moves the search on by one character only, so "<<b>" still yields
    // the tag b.
    for (std::size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
        std::size_t j = i + 1;
        if (j < n && html[j] == '/')
            ++j;
        // Comments get no special treatment: "<!--" is passed over here, but a tag written inside
        // the comment is still found and checked.
        if (j >= n || !IsLetter(html[j]))
            continue;
        Tag tag;
        // A slash ends the name just as white space does, so "<b/onclick=z>" gives the name b and
        // the attribute onclick.
        while (j < n && !IsWhite(html[j]) && html[j] != '/' && html[j] != '>')
            tag.name += html[j++];
        while (true) {
            while (j < n && (IsWhite(html[j]) || html[j] == '/'))
                ++j;
            if (j >= n)
                return false;
            if (html[j] == '>')
                break;
            // The first character belongs to the name whatever it is: "<b =x>" has an attribute
            // named "=x", not a nameless value.
            std::string name(1, html[j++]);
            while (j < n && !IsWhite(html[j]) && html[j] != '/' && html[j] != '>' && html[j] != '=')
                name += html[j++];
            while (j < n && IsWhite(html[j]))
                ++j;
            std::string value;
            if (j < n && html[j] == '=') {
                ++j;
                while (j < n && IsWhite(html[j]))
                    ++j;
                if (j < n && (html[j] == '"' || html[j] == '\'')) {
                    // The value runs to the next quote of the same kind, so a ">" or the other
                    // quote inside it does not end the tag.
                    const std::size_t close = html.find(html[j], j + 1);
                    if (close == std::string::npos)
                        return false;
                    value = html.substr(j + 1, close - j - 1);
                    j = close + 1;
                } else {
                    // A slash does not end an unquoted value: "src=x/onerror=y" is one attribute
                    // with the value "x/onerror=y".
                    while (j < n && !IsWhite(html[j]) && html[j] != '>')
                        value += html[j++];
                }
            }
            tag.attributes.emplace_back(name, value);
        }
        tag.text = html.substr(i, j - i + 1);
        tags.push_back(std::move(tag));
        // The search resumes behind the ">", so a "<" inside a quoted value is not taken for
        // another tag.
        i = j;
    }
    return true;
}

// A value as a browser reads a URL's scheme: numeric references decoded, white space and
// control characters dropped.
std::string Scheme(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '&' && i + 2 < value.size() && value[i + 1] == '#') {
            const bool hex = value[i + 2] == 'x' || value[i + 2] == 'X';
            std::size_t j = i + (hex ? 3 : 2);
            const std::size_t start = j;
            while (j < value.size() && std::isxdigit(static_cast<unsigned char>(value[j])) &&
                   (hex || std::isdigit(static_cast<unsigned char>(value[j]))))
                ++j;
            // With no digit after "&#" there is nothing to decode, and the "&" is kept as ordinary
            // text below.
            if (j > start) {
                const long code = std::stol(value.substr(start, std::min<std::size_t>(j - start, 8)), nullptr,
                                            hex ? 16 : 10);
                // A reference to a space or control character is dropped like the raw character.
                // Codes from 128 up are dropped too, as the prefixes compared later are plain
                // ASCII.
                if (code > ' ' && code < 128)
                    out += static_cast<char>(code);
                // The semicolon is optional. In "&#106x" i stops on the 6, so the loop goes on
                // with the x; with a semicolon it stops on that.
                i = j < value.size() && value[j] == ';' ? j : j - 1;
                continue;
            }
        }
        // The cast keeps bytes of multi-byte characters, which are negative where char is signed
        // and would otherwise count as control characters.
        if (static_cast<unsigned char>(value[i]) > ' ')
            out += value[i];
    }
    return out;
}

// Changes ASCII letters only, independent of the locale. For values it has to run after Scheme,
// since a decoded reference can be a capital: "&#74;" is "J".
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Whatever text goes in, the HTML of safe mode holds no unsafe element, no event attribute
// and no script target: pieces of hostile markup mixed at random with Markdown.
TEST(ClassicMarkdownSafeRandomTest, SafeModeWritesNothingThatRunsScript)
{
    // Many pieces are fragments, such as "<a href=", "<p" or a single quote, so that joining them
    // forms tags and attributes that stand in no single piece.
    const std::vector<std::string> pieces = {"<script>",
                                             "</script>",
                                             "<SCRIPT src=x>",
                                             "<iframe>",
                                             "<a href='javascript:x'>",
                                             "<a href=\"java\tscript:x\">",
                                             "<img src=x onerror=y>",
                                             "<b/onclick=z>",
                                             "<div>",
                                             "</div>",
                                             "\n",
                                             "\n\n",
                                             " ",
                                             "x",
                                             "*",
                                             "_",
                                             "`",
                                             "[l](javascript:a)",
                                             "![i](data:text/html,b)",
                                             "<",
                                             ">",
                                             "&",
                                             "&#106;",
                                             "'",
                                             "\"",
                                             "=",
                                             "onload=",
                                             " on",
                                             "/",
                                             "<!--",
                                             "-->",
                                             "    ",
                                             "> ",
                                             "* ",
                                             "1. ",
                                             "#",
                                             "\\",
                                             "[",
                                             "]",
                                             "(",
                                             ")",
                                             "<p",
                                             "<http://a>",
                                             "<a@b>",
                                             "javascript:",
                                             "<div onclick=x>",
                                             "<b x=a\"b onclick=c \">",
                                             "[r]",
                                             "\n[r]: javascript:q\n",
                                             "<hr onmouseover=x>",
                                             "<object>",
                                             "&#x6A;ava&#115;cript:",
                                             "<a href=",
                                             "\t"};
    // The standard fixes the numbers of mt19937. The draws use % rather than a distribution, whose
    // results may differ between libraries.
    std::mt19937 random(1213);
    for (int round = 0; round < 3000; ++round) {
        std::string source;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            source += pieces[random() % pieces.size()];
        // A processor keeps link definitions and the profile between documents, so a new one makes
        // each round independent of the rounds before.
        TMarkdownDaringFireball processor;
        // Odd rounds switch to the extended profile with a document of its own, which lasts into
        // the next call and leaves the source as it was drawn.
        if (round % 2)
            processor.process(u"[$profile$]: extended\n");
        const std::string html = zelvo::Utf16ToUtf8(processor.process(zelvo::Utf8ToUtf16(source)));
        std::vector<Tag> tags;
        // Stops the whole test here, because after a false result the list lacks the unfinished
        // tag and the checks below would prove little.
        ASSERT_TRUE(Tags(html, tags)) << "source: " << source << "\nhtml: " << html;
        for (const Tag& tag : tags) {
            const std::string name = Lower(tag.name);
            for (const char* unsafe :
                 {"applet", "body", "frame", "frameset", "head", "html", "iframe", "object", "script"})
                EXPECT_NE(name, unsafe) << tag.text << "\nsource: " << source;
            for (const auto& [attribute, value] : tag.attributes) {
                // rfind with position 0 can match only at the start, so "onload" is caught while
                // "button" is not.
                EXPECT_NE(Lower(attribute).rfind("on", 0), 0u) << tag.text << "\nsource: " << source;
                const std::string scheme = Lower(Scheme(value));
                // Every attribute is tested, not just addresses. The last prefix is "data:text"
                // because safe mode lets image data through.
                for (const char* bad : {"javascript:", "vbscript:", "data:text"})
                    EXPECT_NE(scheme.rfind(bad, 0), 0u) << tag.text << "\nsource: " << source;
            }
        }
    }
}

} // namespace
