/*
 * Builds and edits the list of text and tag nodes that inline content consists of, and supplies
 * pooled memory for it. Text joins the last node while that is active plain text; the methods that
 * append a tag or a separate run close that node first. Tags inserted beside a given node merge
 * with an equal neighbour by raising its count. Image descriptions become alt text in two stages:
 * collapseIntoAlt folds nodes into an image and may do so again around it, and finishAltTexts has
 * to run before the "alt" attribute is read as complete.
 */
#include "markdown/CommonMarkNodes.h"

#include "textbuf/MarkupEscape.h"

#include <cstdint>

void AppendEscapedHtml(std::u16string& out, std::u16string_view text)
{
    zelvo::AppendEscapedMarkup(out, text, true);
}

void AppendEscapedChar(std::u16string& out, char16_t c)
{
    AppendEscapedHtml(out, std::u16string_view(&c, 1));
}

void* TCMNodeArena::do_allocate(std::size_t bytes, std::size_t alignment)
{
    constexpr std::size_t kFirstBlock = 64 << 10;
    for (;;) {
        if (FBlock < FBlocks.size()) {
            TBlock& block = FBlocks[FBlock];
            const auto base = reinterpret_cast<std::uintptr_t>(block.Memory.get());
            // Rounds the address, not the offset, up to the alignment, which must be a power of
            // two: address 1001 with alignment 8 becomes 1008.
            const std::size_t at = ((base + FUsed + alignment - 1) & ~(alignment - 1)) - base;
            if (at + bytes <= block.Size) {
                FUsed = at + bytes;
                return block.Memory.get() + at;
            }
            // After a rewind the later blocks still exist and are tried in turn before a new one
            // is made; what is left of the current block stays unused until the next rewind.
            if (FBlock + 1 < FBlocks.size()) {
                ++FBlock;
                FUsed = 0;
                continue;
            }
        }
        // Each block twice the last, so that a document's nodes take few of them; left
        // uninitialised (no make_unique), as zeroing would touch every page at once.
        const std::size_t size =
            std::max({FBlocks.empty() ? kFirstBlock : 2 * FBlocks.back().Size, bytes + alignment});
        // The size includes the alignment as well as the bytes, so the request fits even after
        // rounding and the next pass of the loop returns.
        FBlocks.push_back({std::unique_ptr<std::byte[]>(new std::byte[size]), size});
        FBlock = FBlocks.size() - 1;
        FUsed = 0;
    }
}

std::size_t TCMNodeArena::reserved() const
{
    std::size_t total = 0;
    for (const TBlock& block : FBlocks)
        total += block.Size;
    return total;
}

// With FActive off, addText starts a new node instead of writing into the tag. Attributes, count
// and the opener and closer flags stay as they were.
void TCMTextNode::setName(std::u16string_view name)
{
    FName = name;
    FContent.clear();
    FActive = false;
    FRaw = false;
}

void TCMTextNode::setAttr(std::u16string_view name, std::u16string value)
{
    // Replacing a stored value keeps each name single, so a tag is not written with the same
    // attribute twice.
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
    // Inserts before where and leaves the active state of the other nodes alone, which is why the
    // appending callers run closeLast first.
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

namespace {

// Whether a tag of this name and kind may be written as one more of node.
bool RepeatsTag(const TCMTextNode& node, std::u16string_view name, bool opener)
{
    // A counted tag is written several times from one node, so attributes rule it out, and so does
    // a node that is opener and closer at once.
    return node.FName == name && node.FOpener == opener && node.FCloser == !opener && node.FAttrs.empty();
}

} // namespace

// The iterator returned may be a node that was already there, standing for several tags; erasing
// it would remove them all.
TCMTextNodes::iterator TCMTextNodes::addOpenerAfter(std::u16string_view name, iterator node)
{
    const iterator next = std::next(node);
    if (next != FNodes.end() && RepeatsTag(*next, name, true)) {
        ++next->FCount;
        return next;
    }
    return addTag(next, name, true);
}

TCMTextNodes::iterator TCMTextNodes::addCloserBefore(std::u16string_view name, iterator node)
{
    if (node != FNodes.begin())
        if (const iterator before = std::prev(node); RepeatsTag(*before, name, false)) {
            ++before->FCount;
            return before;
        }
    return addTag(node, name, false);
}

namespace {

// A node's part of an alt text: images give theirs (whole, and escaped when it was made),
// markup passed through is escaped, and no "<", ">" or double quote stays raw.
void AppendAltPiece(std::u16string& out, const TCMTextNode& node)
{
    std::u16string escapedRaw;
    std::u16string_view text = node.FContent;
    if (node.FRaw) {
        AppendEscapedHtml(escapedRaw, node.FContent);
        text = escapedRaw;
    }
    // Finished text holds its references already, so "&" is left alone here; escaping it again
    // would turn "&lt;" into "&amp;lt;". Tag nodes have no content and add nothing.
    for (char16_t c : text)
        if (c == u'<' || c == u'>' || c == u'"')
            AppendEscapedChar(out, c);
        else
            out += c;
}

std::size_t AltLength(const TCMTextNode& image)
{
    const std::u16string* alt = image.attr(u"alt");
    return (image.FAltFront ? image.FAltFront->size() : 0) + (alt ? alt->size() : 0);
}

// An image's alt text whole: its reversed front part, then the attribute's value.
void AppendJoinedAlt(std::u16string& out, const TCMTextNode& image)
{
    if (image.FAltFront)
        out.append(image.FAltFront->rbegin(), image.FAltFront->rend());
    if (const std::u16string* alt = image.attr(u"alt"))
        out += *alt;
}

} // namespace

void TCMTextNodes::collapseIntoAlt(iterator node)
{
    iterator longest = FNodes.end();
    // On equal lengths the first image wins. Its two strings are moved out below, so the loops
    // that follow must leave this node out.
    for (auto it = std::next(node); it != FNodes.end(); ++it)
        if (it->FName == u"img" && (longest == FNodes.end() || AltLength(*it) > AltLength(*longest)))
            longest = it;
    std::u16string front, back;
    if (longest != FNodes.end()) {
        if (longest->FAltFront)
            front = std::move(*longest->FAltFront);
        if (std::u16string* alt = longest->attr(u"alt"))
            back = std::move(*alt);
    }
    std::u16string piece;
    // The result refers to the shared buffer and holds only until the next call.
    const auto pieceOf = [&piece](const TCMTextNode& n) -> const std::u16string& {
        piece.clear();
        if (n.FName == u"img")
            AppendJoinedAlt(piece, n);
        else
            AppendAltPiece(piece, n);
        return piece;
    };
    const iterator after = longest == FNodes.end() ? std::next(node) : std::next(longest);
    if (longest != FNodes.end())
        for (auto it = std::prev(longest); it != node; --it) {
            const std::u16string& p = pieceOf(*it);
            // Walking backwards and reversing each piece keeps front in reverse order: "x" and
            // "ab" before the image are stored as "bax", which reads backwards as "xab".
            front.append(p.rbegin(), p.rend());
        }
    for (auto it = after; it != FNodes.end(); ++it)
        back += pieceOf(*it);
    node->FAltFront = front.empty() ? nullptr : std::make_unique<std::u16string>(std::move(front));
    node->setAttr(u"alt", std::move(back));
    // The erase comes last because the pieces are read from these nodes; iterators to them end
    // here.
    FNodes.erase(std::next(node), FNodes.end());
}

void TCMTextNodes::finishAltTexts()
{
    // The whole text is built first, since setAttr replaces the value that AppendJoinedAlt reads.
    for (TCMTextNode& n : FNodes)
        if (n.FAltFront) {
            std::u16string alt;
            AppendJoinedAlt(alt, n);
            n.FAltFront.reset();
            n.setAttr(u"alt", std::move(alt));
        }
}
