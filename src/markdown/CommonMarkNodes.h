#pragma once
// The inline content of a CommonMark text block: a list of nodes, each a piece of finished
// text or an opening or closing tag with its attributes. The emphasis pass inserts tags
// between nodes and takes nodes out, so the list keeps its positions stable (std::list).
#include <algorithm>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Appends c as HTML text: the double quote, "&", "<" and ">" as references.
void AppendEscapedChar(std::u16string& out, char16_t c);
void AppendEscapedHtml(std::u16string& out, std::u16string_view text);

struct TCMTextNode {
    std::u16string FName;    // tag name; empty for text
    std::u16string FContent; // finished text, escaped where it needs to be
    // Attribute values are stored escaped or encoded and written as they stand.
    std::vector<std::pair<std::u16string, std::u16string>> FAttrs;
    bool FOpener = false;
    bool FCloser = false;
    // Further text may be appended to this node.
    bool FActive = true;
    // Markup passed through from the source; its text is escaped wherever it lands inside
    // an attribute.
    bool FRaw = false;
    // An image's alt text while images may still nest around it: these characters, in
    // reverse order, stand before the "alt" attribute's value. Text put in front of a long
    // alt text then costs only its own length (finishAltTexts joins them).
    std::u16string FAltFront;

    bool isText() const { return FName.empty(); }
    bool isEmpty() const { return FContent.empty(); }
    // Deletes the first n characters. Only delimiter runs lose characters, and a run is one
    // character repeated, so the last n go instead: erasing from the front would move the
    // rest of the run each time, and matching a run of k characters two at a time would
    // cost k squared.
    void removeChars(std::size_t n) { FContent.resize(FContent.size() - std::min(n, FContent.size())); }
    // Turns the node into a tag: its text goes.
    void setName(std::u16string_view name);
    void setAttr(std::u16string_view name, std::u16string value);
    const std::u16string* attr(std::u16string_view name) const;
    std::u16string* attr(std::u16string_view name)
    {
        return const_cast<std::u16string*>(std::as_const(*this).attr(name));
    }
};

class TCMTextNodes;

// The nodes as HTML, appended to out.
void AppendNodesHtml(std::u16string& out, const TCMTextNodes& nodes);

class TCMTextNodes {
public:
    using iterator = std::list<TCMTextNode>::iterator;
    using const_iterator = std::list<TCMTextNode>::const_iterator;

    // Appends to the last node while it is open text, else starts a new one.
    void addText(std::u16string_view text);
    void addText(char16_t c);
    // A node of its own that takes no further text (a delimiter run).
    iterator addTextNode(std::u16string_view text);
    iterator addOpener(std::u16string_view name);
    iterator addCloser(std::u16string_view name);
    iterator addOpenerAfter(std::u16string_view name, iterator node);
    iterator addCloserBefore(std::u16string_view name, iterator node);
    // Makes the nodes after `node` the alt text of the image `node` becomes, and removes
    // them. The longest alt text among them is taken over, not copied, and the rest is put
    // around it: images nested n deep cost about their text's length, not its square.
    void collapseIntoAlt(iterator node);
    // Joins each image's alt text, once nothing can nest around it any more.
    void finishAltTexts();
    iterator erase(iterator node) { return FNodes.erase(node); }

    iterator begin() { return FNodes.begin(); }
    iterator end() { return FNodes.end(); }
    const_iterator begin() const { return FNodes.begin(); }
    const_iterator end() const { return FNodes.end(); }
    bool empty() const { return FNodes.empty(); }
    std::size_t size() const { return FNodes.size(); }

private:
    void closeLast();
    iterator addTag(iterator where, std::u16string_view name, bool opener);

    std::list<TCMTextNode> FNodes;
};
