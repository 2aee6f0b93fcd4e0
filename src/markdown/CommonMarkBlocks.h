#pragma once
// The block tree of the CommonMark engine. The block pass builds it from the source lines;
// the inline pass later turns the text of every text block into inline content. Containers
// own their children; freeing a tree walks it with a work list, so that no nesting depth
// can exhaust the stack.
#include "markdown/CommonMarkLine.h"
#include "markdown/CommonMarkNodes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TTextAlign { taLeft, taCenter, taRight };

// What a block is, stored in it: the passes ask this of every block of a document, and a
// dynamic_cast for it cost a tenth of a conversion.
enum class TCMBlockKind : unsigned char {
    Document,
    ThematicBreak,
    Text,
    Paragraph,
    Quote,
    ListItem,
    List,
    Heading,
    Code,
    Table,
    TableRow,
};

class TCMBlock {
public:
    virtual ~TCMBlock() = default;
    TCMBlock(const TCMBlock&) = delete;
    TCMBlock& operator=(const TCMBlock&) = delete;

    // Whether the text of this block's children is parsed for inline constructs.
    virtual bool parsesInlines() const { return true; }

    TCMBlockKind kind() const { return FKind; }

    bool FClosed = false;
    int FLine; // 0-based line where the block started

protected:
    TCMBlock(int line, TCMBlockKind kind) : FLine(line), FKind(kind) {}

private:
    TCMBlockKind FKind;
};

// The block as T when it is one (each class says which kinds it covers), else nullptr.
template <class T> T* BlockAs(TCMBlock* block)
{
    return block && T::covers(block->kind()) ? static_cast<T*>(block) : nullptr;
}
template <class T> const T* BlockAs(const TCMBlock* block)
{
    return block && T::covers(block->kind()) ? static_cast<const T*>(block) : nullptr;
}

class TCMContainerBlock : public TCMBlock {
public:
    ~TCMContainerBlock() override;
    static bool covers(TCMBlockKind kind)
    {
        return kind != TCMBlockKind::Text && kind != TCMBlockKind::ThematicBreak;
    }

    // Appends a block and hands it back for the caller to fill.
    template <class T> T& add(std::unique_ptr<T> block)
    {
        T& added = *block;
        FBlocks.push_back(std::move(block));
        return added;
    }
    TCMBlock* lastChild() const { return FBlocks.empty() ? nullptr : FBlocks.back().get(); }

    std::vector<std::unique_ptr<TCMBlock>> FBlocks;

protected:
    using TCMBlock::TCMBlock;
};

// The memory of a document's inline nodes; a base of the document, so that it is made before
// the blocks that hold the nodes and goes after them.
struct TCMDocumentNodeMemory {
    TCMNodeArena FNodeArena;
};

class TCommonMarkDocument : private TCMDocumentNodeMemory, public TCMContainerBlock {
public:
    TCommonMarkDocument() : TCMContainerBlock(1, TCMBlockKind::Document) {}
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::Document; }
    // Where the nodes that stay with the document are made.
    TCMNodeArena& nodeArena() { return FNodeArena; }
};

class TCMLeafBlock : public TCMBlock {
public:
    static bool covers(TCMBlockKind kind)
    {
        return kind == TCMBlockKind::Text || kind == TCMBlockKind::ThematicBreak;
    }

protected:
    using TCMBlock::TCMBlock;
};

class TCMThematicBreakBlock : public TCMLeafBlock {
public:
    explicit TCMThematicBreakBlock(int line) : TCMLeafBlock(line, TCMBlockKind::ThematicBreak) {}
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::ThematicBreak; }
};

class TCMTextBlock : public TCMLeafBlock {
public:
    TCMTextBlock(int line, std::u16string text)
        : TCMLeafBlock(line, TCMBlockKind::Text), FText(std::move(text))
    {
    }
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::Text; }
    std::u16string FText;
    // Filled by the inline pass; code gets one node of its escaped text, and none when the
    // inline pass writes the HTML at once.
    TCMTextNodes FNodes;
    // The nodes' HTML, when the inline pass wrote it at once (FWritten) and let them go.
    std::u16string FHtml;
    bool FWritten = false;
    // Where the text comes from, in order of TextStart; recorded only by a styling run.
    std::vector<TCMSourceRun> FSource;
};

class TCMParagraphBlock : public TCMContainerBlock {
public:
    explicit TCMParagraphBlock(int line) : TCMContainerBlock(line, TCMBlockKind::Paragraph) {}
    static bool covers(TCMBlockKind kind)
    {
        return kind == TCMBlockKind::Paragraph || kind == TCMBlockKind::Quote ||
               kind == TCMBlockKind::ListItem;
    }
    // A paragraph proper: not a setext heading, not a quote or list item.
    bool isPlainPara() const { return kind() == TCMBlockKind::Paragraph && FHeader == 0; }
    // The single text child holding the joined lines.
    TCMTextBlock& text() const { return static_cast<TCMTextBlock&>(*FBlocks.front()); }

    int FHeader = 0; // 0 paragraph, 1 or 2 setext heading level

protected:
    TCMParagraphBlock(int line, TCMBlockKind kind) : TCMContainerBlock(line, kind) {}
};

class TCMQuoteBlock : public TCMParagraphBlock {
public:
    explicit TCMQuoteBlock(int line) : TCMParagraphBlock(line, TCMBlockKind::Quote) {}
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::Quote; }
};

class TCMListItemBlock : public TCMParagraphBlock {
public:
    explicit TCMListItemBlock(int line) : TCMParagraphBlock(line, TCMBlockKind::ListItem) {}
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::ListItem; }
};

class TCMListBlock : public TCMContainerBlock {
public:
    explicit TCMListBlock(int line) : TCMContainerBlock(line, TCMBlockKind::List) {}
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::List; }

    bool FOrdered = false;
    std::u16string FStart;  // ordered: the number without leading zeros
    std::u16string FMarker; // "-", "+", "*", or the delimiter "." or ")"
    bool FLoose = false;
    int FLastIndent = 0; // content column of the latest item
    int FBaseIndent = 0; // content column of the first item
    bool FHasSeenEmptyLine = false;
};

class TCMHeadingBlock : public TCMContainerBlock {
public:
    TCMHeadingBlock(int line, int level) : TCMContainerBlock(line, TCMBlockKind::Heading), FLevel(level) {}
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::Heading; }
    int FLevel; // 1 to 6
};

class TCMCodeBlock : public TCMContainerBlock {
public:
    explicit TCMCodeBlock(int line) : TCMContainerBlock(line, TCMBlockKind::Code) {}
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::Code; }
    bool parsesInlines() const override { return false; }
    // The block holds one text block: its lines, each followed by "\n". A whole conversion
    // leaves that text empty and keeps the lines where they stand in the source, which it
    // writes before the source goes: each line's text after pre() spaces (the rest of a tab
    // the container markers took a part of, so at most 3). Sixteen bytes a line: a line of
    // code is short, and large documents hold hundreds of thousands.
    // A conversion of UTF-8 keeps the lines' bytes (FInPlaceBytes), and writes them as they
    // stand.
    class TInPlace {
    public:
        TInPlace(std::u16string_view text, int pre)
            : FText(text.data()), FSizePre(text.size() << 2 | static_cast<std::size_t>(pre))
        {
        }
        TInPlace(std::string_view bytes, int pre)
            : FText(bytes.data()), FSizePre(bytes.size() << 2 | static_cast<std::size_t>(pre))
        {
        }
        std::u16string_view text() const { return {static_cast<const char16_t*>(FText), FSizePre >> 2}; }
        std::string_view bytes() const { return {static_cast<const char*>(FText), FSizePre >> 2}; }
        int pre() const { return static_cast<int>(FSizePre & 3); }

    private:
        const void* FText;
        std::size_t FSizePre;
    };
    std::vector<TInPlace> FInPlace;
    bool FInPlaceBytes = false;

    bool FFenced = false;
    std::u16string FLang;
};

class TCMTableBlock : public TCMContainerBlock {
public:
    explicit TCMTableBlock(int line) : TCMContainerBlock(line, TCMBlockKind::Table) {}
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::Table; }
    std::vector<TTextAlign> FColumns; // the first row is the header
};

class TCMTableRowBlock : public TCMContainerBlock {
public:
    explicit TCMTableRowBlock(int line) : TCMContainerBlock(line, TCMBlockKind::TableRow) {}
    static bool covers(TCMBlockKind kind) { return kind == TCMBlockKind::TableRow; }
};
