// The HTML writer of the CommonMark engine. The tree is walked with an explicit stack, so
// that quotes and lists nested any depth are written without deep recursion.
#include "markdown/CommonMarkBlocks.h"
#include "markdown/MarkdownCommonMark.h"
#include "platform/Utf8.h"
#include "textbuf/MarkupEscape.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

void RenderTag(std::u16string& out, const TCMTextNode& node)
{
    // A closing tag leaves before the attributes; a node that is opener and closer at once goes on
    // and ends with the self-closing form.
    if (!node.FOpener) {
        out += u"</";
        out += node.FName;
        out += u'>';
        return;
    }
    out += u'<';
    out += node.FName;
    auto writeAttr = [&](std::u16string_view name, const std::u16string& value) {
        out += u' ';
        out += name;
        out += u"=\"";
        out += value;
        out += u'"';
    };
    // These four come in a fixed order however they were set; other attributes follow in the order
    // they were added.
    static constexpr std::u16string_view kOrder[] = {u"src", u"alt", u"href", u"title"};
    for (std::u16string_view name : kOrder)
        if (const std::u16string* value = node.attr(name))
            writeAttr(name, *value);
    for (const auto& [name, value] : node.FAttrs)
        if (std::find(std::begin(kOrder), std::end(kOrder), name) == std::end(kOrder))
            writeAttr(name, value);
    out += node.FCloser ? u" />" : u">";
}

void RenderNode(std::u16string& out, const TCMTextNode& node)
{
    if (node.isText()) {
        out += node.FContent;
        return;
    }
    // One node can stand for several equal tags in a row, so a count of 3 writes the tag three
    // times.
    for (unsigned i = 0; i < node.FCount; ++i)
        RenderTag(out, node);
}

void RenderText(std::u16string& out, const TCMTextBlock& text)
{
    // A block already turned into HTML gives that string; otherwise its nodes are written now.
    if (text.FWritten)
        out += text.FHtml;
    else
        AppendNodesHtml(out, text.FNodes);
}

void RenderChildrenJoined(std::u16string& out, const TCMContainerBlock& block)
{
    // The line break goes between children, not after the last, so the closing tag follows the
    // text directly.
    bool first = true;
    for (const auto& child : block.FBlocks) {
        if (!first)
            out += u'\n';
        first = false;
        if (const auto* text = BlockAs<TCMTextBlock>(child.get()))
            RenderText(out, *text);
    }
}

// The heading's plain text, lower-cased, spaces as "-"; text nodes are escaped already and
// markup passed through is escaped here, so nothing but text reaches the attribute.
std::u16string HeadingId(const TCMContainerBlock& heading)
{
    std::u16string plain;
    for (const auto& child : heading.FBlocks)
        if (const auto* text = BlockAs<TCMTextBlock>(child.get()))
            for (const TCMTextNode& node : text->FNodes) {
                // Images are tested first because they have a name and so fail isText, yet their
                // alt text belongs to the id. Other tags match no branch and drop out, leaving the
                // text between them.
                if (node.FName == u"img") {
                    if (const std::u16string* alt = node.attr(u"alt"))
                        plain += *alt;
                } else if (node.FRaw)
                    AppendEscapedHtml(plain, node.FContent);
                else if (node.isText())
                    plain += node.FContent;
            }
    std::u16string id;
    // U16_NEXT moves i itself and reads a surrogate pair as one code point, so letters outside the
    // basic plane are lower-cased too. "Hello World" becomes "hello-world".
    for (std::size_t i = 0; i < plain.size();) {
        UChar32 code;
        U16_NEXT(plain.data(), i, plain.size(), code);
        if (code == u' ')
            code = u'-';
        else
            code = u_tolower(code);
        // u_tolower maps one code point to one code point, so two units are enough for the
        // unchecked append.
        char16_t units[2];
        int length = 0;
        U16_APPEND_UNSAFE(units, length, code);
        id.append(units, static_cast<std::size_t>(length));
    }
    return id;
}

// Row 0 is the header and must exist, since the head section is closed inside the loop. The body
// section is opened at row 1 and closed under the matching condition of more than one row, so a
// table with only a header has no body.
void RenderTable(std::u16string& out, const TCMTableBlock& table)
{
    out += u"<table>\n<thead>\n";
    for (std::size_t r = 0; r < table.FBlocks.size(); ++r) {
        if (r == 1)
            out += u"<tbody>\n";
        // The cast is unchecked: every child of a table has to be a container of cells.
        const auto& row = static_cast<const TCMContainerBlock&>(*table.FBlocks[r]);
        const std::u16string_view cell = r == 0 ? u"th" : u"td";
        out += u"<tr>\n";
        // The column count rules, not the row's: with three columns, a row of two cells gets an
        // empty third, and a fourth cell would be left out.
        for (std::size_t c = 0; c < table.FColumns.size(); ++c) {
            out += u'<';
            out += cell;
            if (table.FColumns[c] == TTextAlign::taCenter)
                out += u" align=\"center\"";
            else if (table.FColumns[c] == TTextAlign::taRight)
                out += u" align=\"right\"";
            out += u'>';
            if (c < row.FBlocks.size())
                if (const auto* text = BlockAs<TCMTextBlock>(row.FBlocks[c].get()))
                    RenderText(out, *text);
            out += u"</";
            out += cell;
            out += u">\n";
        }
        out += u"</tr>\n";
        if (r == 0)
            out += u"</thead>\n";
    }
    if (table.FBlocks.size() > 1)
        out += u"</tbody>\n";
    out += u"</table>\n";
}

// A block without nested containers, written whole. False for containers that hold blocks.
void OpenCode(std::u16string& out, const TCMCodeBlock& code)
{
    // Both RenderLeaf and the byte path of renderTo start a code block here, and each writes the
    // closing tags itself; a change to the opening has to match both ends.
    out += u"<pre><code";
    if (!code.FLang.empty()) {
        out += u" class=\"language-";
        AppendEscapedHtml(out, code.FLang);
        out += u'"';
    }
    out += u'>';
}

bool RenderLeaf(std::u16string& out, const TCMBlock& block)
{
    // Compares the exact type, so a class derived from TCMParagraphBlock does not end here but
    // goes on to the tests below.
    if (typeid(block) == typeid(TCMParagraphBlock)) {
        const auto& paragraph = static_cast<const TCMParagraphBlock&>(block);
        // Values 1 and 2 of FHeader make a heading of that level, without the id a TCMHeadingBlock
        // gets; other values give a plain paragraph.
        const std::u16string_view tag = paragraph.FHeader == 1   ? u"h1"
                                        : paragraph.FHeader == 2 ? u"h2"
                                                                 : u"p";
        out += u'<';
        out += tag;
        out += u'>';
        RenderChildrenJoined(out, paragraph);
        out += u"</";
        out += tag;
        out += u">\n";
        return true;
    }
    if (const auto* heading = BlockAs<TCMHeadingBlock>(&block)) {
        // The level is turned into a single digit, 3 into "3", so it must lie between 0 and 9.
        const std::u16string level(1, static_cast<char16_t>(u'0' + heading->FLevel));
        out += u"<h" + level + u" id=\"" + HeadingId(*heading) + u"\">";
        RenderChildrenJoined(out, *heading);
        out += u"</h" + level + u">\n";
        return true;
    }
    if (const auto* code = BlockAs<TCMCodeBlock>(&block)) {
        OpenCode(out, *code);
        // Escaped straight from the text: code is most of some documents, and its HTML held
        // apart first would be one more copy of it.
        for (const auto& lines : code->FBlocks)
            if (const auto* text = BlockAs<TCMTextBlock>(lines.get()))
                AppendEscapedHtml(out, text->FText);
        // Lines held in place come after the text of the child blocks, each with its leading
        // spaces and a line break of its own.
        for (const TCMCodeBlock::TInPlace& line : code->FInPlace) {
            out.append(static_cast<std::size_t>(line.pre()), u' ');
            // Byte lines are converted one at a time, which keeps the extra UTF-16 copy down to
            // one line. With a byte target renderTo handles such blocks itself and does not come
            // here.
            AppendEscapedHtml(out, code->FInPlaceBytes ? zelvo::Utf8ToUtf16(line.bytes()) : line.text());
            out += u'\n';
        }
        out += u"</code></pre>\n";
        return true;
    }
    if (BlockAs<TCMThematicBreakBlock>(&block)) {
        out += u"<hr />\n";
        return true;
    }
    if (const auto* table = BlockAs<TCMTableBlock>(&block)) {
        RenderTable(out, *table);
        return true;
    }
    if (const auto* text = BlockAs<TCMTextBlock>(&block)) {
        RenderText(out, *text);
        return true;
    }
    // Tells renderTo to open the block and put it on its stack.
    return false;
}

// A container of another kind writes nothing but still has its children written. The item's tag
// gets no line break, because a tight paragraph's text follows it directly; renderTo adds the
// break where another block comes first.
void OpenContainer(std::u16string& out, const TCMContainerBlock& block)
{
    if (BlockAs<TCMQuoteBlock>(&block))
        out += u"<blockquote>\n";
    else if (const auto* list = BlockAs<TCMListBlock>(&block)) {
        // The start number is written only when it differs from "1": a list whose FStart is "7"
        // gets start="7".
        if (!list->FOrdered)
            out += u"<ul>\n";
        else if (list->FStart == u"1")
            out += u"<ol>\n";
        else
            out += u"<ol start=\"" + list->FStart + u"\">\n";
    } else if (BlockAs<TCMListItemBlock>(&block))
        out += u"<li>";
}

// Has to test the same types as OpenContainer, or tags would be left unbalanced. The document
// itself is closed through here too and writes nothing.
void CloseContainer(std::u16string& out, const TCMContainerBlock& block)
{
    if (BlockAs<TCMQuoteBlock>(&block))
        out += u"</blockquote>\n";
    else if (const auto* list = BlockAs<TCMListBlock>(&block))
        out += list->FOrdered ? u"</ol>\n" : u"</ul>\n";
    else if (BlockAs<TCMListItemBlock>(&block))
        out += u"</li>\n";
}

} // namespace

void AppendNodesHtml(std::u16string& out, const TCMTextNodes& nodes)
{
    for (const TCMTextNode& node : nodes)
        RenderNode(out, node);
}

std::u16string TCommonMarkEngine::render(const TCommonMarkDocument& document, std::size_t sizeHint)
{
    std::u16string out;
    out.reserve(sizeHint);
    // The largest size as piece is one that out cannot reach, so the size check in renderTo does
    // not call the empty write function.
    renderTo(out, document, static_cast<std::size_t>(-1), {});
    return out;
}

// Each frame holds a container and the index of its next child: a container is opened when pushed
// and closed when its children run out. Text gathers in out and goes to write in portions. What is
// gathered after the last write stays in out and, for byte lines, in bytes, so the caller has to
// take both after the return.
void TCommonMarkEngine::renderTo(std::u16string& out, const TCommonMarkDocument& document, std::size_t piece,
                                 const std::function<void(std::u16string_view)>& write, std::string* bytes)
{
    struct TFrame {
        const TCMContainerBlock* Block;
        const TCMListBlock* List; // for an item: its list
        std::size_t Next = 0;
        bool BrokeLine = false; // an item's first child that is no tight paragraph came
    };
    std::vector<TFrame> stack{{&document, nullptr}};
    while (!stack.empty()) {
        // Tested only between the document's direct children, so piece is a threshold and not a
        // limit: a long quote can go out in one much larger portion.
        if (stack.size() == 1 && out.size() >= piece) {
            write(out);
            out.clear();
        }
        // The push_back at the end of the loop may move the frames, so this reference must not be
        // used after it.
        TFrame& frame = stack.back();
        if (frame.Next == frame.Block->FBlocks.size()) {
            CloseContainer(out, *frame.Block);
            stack.pop_back();
            continue;
        }
        // The index moves on before the child is handled, so that the walk continues with the next
        // sibling once a nested container is finished.
        const TCMBlock& child = *frame.Block->FBlocks[frame.Next++];
        if (frame.List) {
            // In a tight list an item's plain paragraph is written as bare text without paragraph
            // tags. A paragraph that is a heading, or one in a loose list, is treated like any
            // other block.
            if (typeid(child) == typeid(TCMParagraphBlock) &&
                static_cast<const TCMParagraphBlock&>(child).FHeader == 0 && !frame.List->FLoose) {
                RenderChildrenJoined(out, static_cast<const TCMParagraphBlock&>(child));
                continue;
            }
            // Only the first such child needs the break, as blocks end with one themselves: an
            // item with text "a" and a nested list gets it between the two.
            if (!frame.BrokeLine)
                out += u'\n';
            frame.BrokeLine = true;
        }
        if (const auto* code = BlockAs<TCMCodeBlock>(&child); code && code->FInPlaceBytes && bytes) {
            // Its lines go from the source's bytes to the HTML's, after what came before.
            OpenCode(out, *code);
            // The HTML so far must be handed over before any byte of the code is appended, as the
            // two buffers keep no order between them; clearing out prevents it from being written
            // twice.
            write(out);
            out.clear();
            for (const TCMCodeBlock::TInPlace& line : code->FInPlace) {
                bytes->append(static_cast<std::size_t>(line.pre()), ' ');
                // A run of many lines goes a piece at a time, so that its HTML is never held
                // whole.
                for (std::string_view rest = line.bytes();;) {
                    // With piece 4 a line of 10 bytes goes in parts of 4, 4 and 2, with a write
                    // after the first two. An empty line ends the loop at once. Here piece must be
                    // above 0, or rest would not get shorter.
                    const std::string_view part = rest.substr(0, piece);
                    zelvo::AppendEscapedMarkup(*bytes, part, true);
                    rest.remove_prefix(part.size());
                    if (rest.empty())
                        break;
                    // Passes no text of its own: the call lets the caller take what bytes holds so
                    // far.
                    write({});
                }
                *bytes += '\n';
            }
            // These tags wait in out while the code's last bytes may still be in bytes, so at the
            // next call write has to put bytes ahead of the text it is given.
            out += u"</code></pre>\n";
            continue;
        }
        if (RenderLeaf(out, child))
            continue;
        const auto& container = static_cast<const TCMContainerBlock&>(child);
        OpenContainer(out, container);
        // An item's parent is taken to be a list without a check. Other containers get null, which
        // switches off the tight paragraph and line break handling for their children.
        const auto* list =
            BlockAs<TCMListItemBlock>(&container) ? static_cast<const TCMListBlock*>(frame.Block) : nullptr;
        stack.push_back({&container, list});
    }
}
