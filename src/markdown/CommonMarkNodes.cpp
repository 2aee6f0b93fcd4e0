#include "markdown/CommonMarkNodes.h"

#include "textbuf/MarkupEscape.h"

void AppendEscapedHtml(std::u16string& out, std::u16string_view text)
{
    out += zelvo::EscapeMarkup(text, true);
}

void AppendEscapedChar(std::u16string& out, char16_t c)
{
    AppendEscapedHtml(out, std::u16string_view(&c, 1));
}

void TCMTextNode::setName(std::u16string_view name)
{
    FName = name;
    FContent.clear();
    FActive = false;
    FRaw = false;
}

void TCMTextNode::setAttr(std::u16string_view name, std::u16string value)
{
    for (auto& [key, stored] : FAttrs)
        if (key == name) {
            stored = std::move(value);
            return;
        }
    FAttrs.emplace_back(std::u16string(name), std::move(value));
}

const std::u16string* TCMTextNode::attr(std::u16string_view name) const
{
    for (const auto& [key, value] : FAttrs)
        if (key == name)
            return &value;
    return nullptr;
}

void TCMTextNodes::closeLast()
{
    if (!FNodes.empty())
        FNodes.back().FActive = false;
}

void TCMTextNodes::addText(std::u16string_view text)
{
    if (FNodes.empty() || !FNodes.back().FActive || !FNodes.back().isText() || FNodes.back().FRaw)
        FNodes.emplace_back();
    FNodes.back().FContent += text;
}

void TCMTextNodes::addText(char16_t c)
{
    addText(std::u16string_view(&c, 1));
}

TCMTextNodes::iterator TCMTextNodes::addTextNode(std::u16string_view text)
{
    closeLast();
    TCMTextNode& node = FNodes.emplace_back();
    node.FContent = text;
    node.FActive = false;
    return std::prev(FNodes.end());
}

TCMTextNodes::iterator TCMTextNodes::addTag(iterator where, std::u16string_view name, bool opener)
{
    const iterator node = FNodes.emplace(where);
    node->setName(name);
    node->FOpener = opener;
    node->FCloser = !opener;
    return node;
}

TCMTextNodes::iterator TCMTextNodes::addOpener(std::u16string_view name)
{
    closeLast();
    return addTag(FNodes.end(), name, true);
}

TCMTextNodes::iterator TCMTextNodes::addCloser(std::u16string_view name)
{
    closeLast();
    return addTag(FNodes.end(), name, false);
}

TCMTextNodes::iterator TCMTextNodes::addOpenerAfter(std::u16string_view name, iterator node)
{
    return addTag(std::next(node), name, true);
}

TCMTextNodes::iterator TCMTextNodes::addCloserBefore(std::u16string_view name, iterator node)
{
    return addTag(node, name, false);
}

std::u16string TCMTextNodes::plainTextSince(const_iterator node) const
{
    std::u16string text;
    for (auto it = std::next(node); it != FNodes.end(); ++it) {
        if (it->FName == u"img") {
            if (const std::u16string* alt = it->attr(u"alt"))
                text += *alt;
        } else if (it->FRaw)
            AppendEscapedHtml(text, it->FContent);
        else
            text += it->FContent;
    }
    return text;
}

void TCMTextNodes::removeAfter(iterator node)
{
    FNodes.erase(std::next(node), FNodes.end());
}
