#include "markdown/ClassicMarkdownBlocks.h"
#include "markdown/ClassicMarkdownEmitter.h"
#include "markdown/ClassicMarkdownHtml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The end of the HTML block that starts on line i, by the rule itself: a comment runs to
// the line with "-->"; else the line's first tag must be of a block element, and "hr" or
// "/>" make a one-line block; else the tags of block elements from there on go through a
// stack until it empties. -1: no HTML block.
int HtmlBlockEnd(const std::vector<std::u16string>& lines, int i)
{
    const std::u16string& first = lines[i];
    const std::size_t lead = first.find_first_not_of(u' ');
    if (lead == std::u16string::npos || first[lead] != u'<')
        return -1;
    if (first.compare(lead, 4, u"<!--") == 0) {
        for (int k = i; k < static_cast<int>(lines.size()); ++k)
            if (lines[k].find(u"-->", k == i ? lead + 4 : 0) != std::u16string::npos)
                return k;
        return -1;
    }
    std::u16string firstTag;
    if (TUtils::readXML(firstTag, first, false, static_cast<int>(lead)) < 0)
        return -1;
    std::vector<std::u16string> stack;
    for (int k = i; k < static_cast<int>(lines.size()); ++k) {
        const std::u16string& s = lines[k];
        for (std::size_t at = s.find(u'<', k == i ? lead : 0); at != std::u16string::npos;
             at = s.find(u'<', at + 1)) {
            std::u16string tag;
            const int end = TUtils::readXML(tag, s, false, static_cast<int>(at));
            if (end < 0)
                continue;
            at = static_cast<std::size_t>(end);
            const std::u16string name = TUtils::toLower(TUtils::getXMLTag(tag));
            const bool block = THTML::isHtmlBlockElement(name);
            const bool single = name == u"hr" || tag[tag.size() - 2] == u'/';
            if (k == i && stack.empty() && !block)
                return -1;
            if (k == i && stack.empty() && single)
                return tag[1] == u'/' ? -1 : i;
            if (!block || single)
                continue;
            if (tag[1] != u'/') {
                stack.push_back(name);
                continue;
            }
            if (stack.empty() || stack.back() != name)
                return -1;
            stack.pop_back();
            if (stack.empty())
                return k;
        }
    }
    return -1;
}

// Whatever order the lines are asked in, each gets the answer of the rule: what one line's
// look-ahead learns for the lines after it is never stale or wrong.
TEST(ClassicMarkdownHtmlBlockTest, AnswersMatchTheRuleInAnyOrder)
{
    const std::vector<std::u16string> vocabulary = {
        u"<div>", u"</div>", u"<p>x</p>",     u"<div><p>",    u"</p></div>",
        u"text",  u"",       u"<hr>",         u"<div/>",      u"<!-- c",
        u"-->",   u"<span>", u"</span>",      u"  <div>",     u"<DIV class='a>b'>",
        u"<ins>", u"</ins>", u"<div>x</div>", u"</div><div>", u"<p",
        u">"};
    TConfiguration config;
    std::mt19937 random(20261213);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::u16string> texts;
        const int count = 1 + static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i)
            texts.push_back(vocabulary[random() % vocabulary.size()]);
        TMarkdownBlock block;
        std::vector<TLine*> lines;
        for (const auto& text : texts) {
            auto line = std::make_unique<TLine>();
            line->FValue = text;
            line->Init();
            lines.push_back(line.get());
            block.addLine(std::move(line));
        }
        std::vector<int> order(lines.size());
        for (int i = 0; i < count; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (int i : order) {
            const int expected = HtmlBlockEnd(texts, i);
            const bool xml = lines[i]->getLineType(config) == TLineType::ltXML;
            std::string picture;
            for (const auto& t : texts)
                picture += std::string(t.begin(), t.end()) + "|";
            ASSERT_EQ(xml, expected >= 0) << "line " << i << " of " << picture;
            if (xml) {
                ASSERT_EQ(lines[i]->FXmlEndLine, lines[expected]) << "line " << i << " of " << picture;
            }
        }
    }
}

} // namespace
