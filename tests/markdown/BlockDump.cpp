/*
 * Turns a parsed block tree into text that a test can compare with a literal. Blocks joins its
 * lines and hands them to BlocksOfText, which parses them and passes the document to DumpBlocks.
 * From there Dump walks the tree, appending to one shared string, while Describe supplies the
 * words for each block.
 */
#include "BlockDump.h"

#include "markdown/MarkdownCommonMark.h"
#include "platform/Utf8.h"

namespace {

// Escaping line feeds keeps a text on one row. Going byte by byte is fine for UTF-8, since the
// four escaped characters are ASCII and never occur inside a longer sequence.
std::string Quoted(const std::u16string& text)
{
    std::string out = "\"";
    for (char c : zelvo::Utf16ToUtf8(text)) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// The first cast that succeeds decides, so a class derived from another one tested here must come
// before it.
std::string Describe(const TCMBlock& block)
{
    if (const auto* text = dynamic_cast<const TCMTextBlock*>(&block))
        return Quoted(text->FText);
    if (dynamic_cast<const TCMThematicBreakBlock*>(&block))
        return "break";
    if (dynamic_cast<const TCMQuoteBlock*>(&block))
        return "quote";
    if (dynamic_cast<const TCMListItemBlock*>(&block))
        return "item";
    if (const auto* paragraph = dynamic_cast<const TCMParagraphBlock*>(&block))
        return paragraph->FHeader == 0 ? "paragraph" : "paragraph h" + std::to_string(paragraph->FHeader);
    if (const auto* list = dynamic_cast<const TCMListBlock*>(&block)) {
        // With FStart 3, FMarker ")" and FLoose false the row reads: list ordered start=3 ")"
        // tight.
        std::string out =
            list->FOrdered ? "list ordered start=" + zelvo::Utf16ToUtf8(list->FStart) : "list bullet";
        return out + " " + Quoted(list->FMarker) + (list->FLoose ? " loose" : " tight");
    }
    if (const auto* heading = dynamic_cast<const TCMHeadingBlock*>(&block))
        return "heading " + std::to_string(heading->FLevel);
    if (const auto* code = dynamic_cast<const TCMCodeBlock*>(&block))
        return code->FFenced ? "code fenced lang=" + Quoted(code->FLang) : "code indented";
    if (const auto* table = dynamic_cast<const TCMTableBlock*>(&block)) {
        std::string out = "table";
        // One word a column; whatever is neither left nor center shows as right.
        for (TTextAlign align : table->FColumns)
            out += align == TTextAlign::taLeft     ? " left"
                   : align == TTextAlign::taCenter ? " center"
                                                   : " right";
        return out;
    }
    if (dynamic_cast<const TCMTableRowBlock*>(&block))
        return "row";
    return "?";
}

void Dump(const TCMContainerBlock& container, int depth, std::string& out)
{
    if (dynamic_cast<const TCMCodeBlock*>(&container)) {
        // Code keeps its lines in one text, each followed by "\n": one of them a row.
        for (const auto& child : container.FBlocks) {
            const std::u16string& text = dynamic_cast<const TCMTextBlock&>(*child).FText;
            // The text "a\n\nb\n" gives the rows "a", "" and "b". A row is written only on
            // reaching its line feed.
            for (std::size_t from = 0, end; (end = text.find(u'\n', from)) != std::u16string::npos;
                 from = end + 1)
                out += std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                       Quoted(text.substr(from, end - from)) + "\n";
        }
        return;
    }
    for (const auto& child : container.FBlocks) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + Describe(*child) + "\n";
        if (const auto* inner = dynamic_cast<const TCMContainerBlock*>(child.get()))
            Dump(*inner, depth + 1, out);
    }
}

} // namespace

std::string DumpBlocks(const TCommonMarkDocument& document)
{
    std::string out;
    // The document itself gets no row, so its direct children stand at the margin.
    Dump(document, 0, out);
    return out;
}

std::string BlocksOfText(std::string_view text, bool gfm)
{
    return DumpBlocks(*TCommonMarkEngine::parse(zelvo::Utf8ToUtf16(text), gfm));
}

std::string Blocks(const std::vector<std::string>& lines, bool gfm)
{
    // The last line gets its line feed too; to test text without one, call BlocksOfText.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return BlocksOfText(text, gfm);
}
