#pragma once
// The inline content of a CommonMark text block: a list of nodes, each a piece of finished
// text or an opening or closing tag with its attributes. The emphasis pass inserts tags
// between nodes and takes nodes out, so the list keeps its positions stable (std::list).
#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Appends c as HTML text: the double quote, "&", "<" and ">" as references.
void AppendEscapedChar(std::u16string& out, char16_t c);
void AppendEscapedHtml(std::u16string& out, std::u16string_view text);

struct TCMTextNode {
    // Tag name, a literal (the engine's tags are a fixed few); empty for text. A string of its
    // own made every node a third larger, and a long run of emphasis makes many nodes.
    std::u16string_view FName;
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
    // How many times the tag stands here in a row: emphasis nested in emphasis of the same kind
    // ("****a****") is one node, not one per level.
    unsigned FCount = 1;
    // An image's alt text while images may still nest around it: these characters, in
    // reverse order, stand before the "alt" attribute's value. Text put in front of a long
    // alt text then costs only its own length (finishAltTexts joins them). Only images nested
    // in image descriptions have it, so it is held apart from the node.
    std::unique_ptr<std::u16string> FAltFront;

    bool isText() const { return FName.empty(); }
    bool isEmpty() const { return FContent.empty(); }
    // Deletes the first n characters. Only delimiter runs lose characters, and a run is one
    // character repeated, so the last n go instead: erasing from the front would move the
    // rest of the run each time, and matching a run of k characters two at a time would
    // cost k squared.
    void removeChars(std::size_t n) { FContent.resize(FContent.size() - std::min(n, FContent.size())); }
    // Turns the node into a tag: its text goes. name must outlive the node (a literal).
    void setName(std::u16string_view name);
    void setAttr(std::u16string_view name, std::u16string value);
    const std::u16string* attr(std::u16string_view name) const;
    std::u16string* attr(std::u16string_view name)
    {
        return const_cast<std::u16string*>(std::as_const(*this).attr(name));
    }
};

// Memory for the inline nodes of a conversion, taken from the system in large blocks and handed
// out in order; a node's memory is never given back on its own. A run of n emphasis marks makes
// about n nodes, and a heap allocation (and often a fresh page) for each cost more than all the
// rest of the conversion.
class TCMNodeArena final : public std::pmr::memory_resource {
public:
    TCMNodeArena() = default;
    TCMNodeArena(const TCMNodeArena&) = delete;
    TCMNodeArena& operator=(const TCMNodeArena&) = delete;

    // Hands the same blocks out again from their start: no node taken from it may still live.
    void rewind()
    {
        FBlock = 0;
        FUsed = 0;
    }
    // Bytes taken from the system, for tests.
    std::size_t reserved() const;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    struct TBlock {
        std::unique_ptr<std::byte[]> Memory;
        std::size_t Size;
    };
    std::vector<TBlock> FBlocks;
    std::size_t FBlock = 0; // the block handed out from
    std::size_t FUsed = 0;  // bytes of it handed out
};

class TCMTextNodes;

// The nodes as HTML, appended to out.
void AppendNodesHtml(std::u16string& out, const TCMTextNodes& nodes);

class TCMTextNodes {
public:
    using iterator = std::pmr::list<TCMTextNode>::iterator;
    using const_iterator = std::pmr::list<TCMTextNode>::const_iterator;

    // Nodes from the heap.
    TCMTextNodes() = default;
    // Nodes from memory, which must outlive them.
    explicit TCMTextNodes(std::pmr::memory_resource* memory) : FNodes(memory) {}
    TCMTextNodes(TCMTextNodes&&) noexcept = default;
    TCMTextNodes(const TCMTextNodes&) = delete;
    TCMTextNodes& operator=(const TCMTextNodes&) = delete;
    // Takes other's memory along with its nodes: a list's own assignment keeps the memory it
    // had and moves the nodes over one at a time.
    TCMTextNodes& operator=(TCMTextNodes&& other) noexcept
    {
        if (this != &other) {
            std::destroy_at(&FNodes);
            std::construct_at(&FNodes, std::move(other.FNodes));
        }
        return *this;
    }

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

    std::pmr::list<TCMTextNode> FNodes;
};
