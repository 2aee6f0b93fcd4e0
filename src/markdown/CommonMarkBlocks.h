#pragma once
// The block tree of the CommonMark engine. The block pass builds it from the source lines;
// the inline pass later turns the text of every text block into inline content. Containers
// own their children; freeing a tree walks it with a work list, so that no nesting depth
// can exhaust the stack.
#include "markdown/CommonMarkNodes.h"

#include <memory>
#include <string>
#include <vector>

enum class TTextAlign { taLeft, taCenter, taRight };

class TCMBlock {
public:
    explicit TCMBlock(int line) : FLine(line) {}
    virtual ~TCMBlock() = default;
    TCMBlock(const TCMBlock&) = delete;
    TCMBlock& operator=(const TCMBlock&) = delete;

    // Whether the text of this block's children is parsed for inline constructs.
    virtual bool parsesInlines() const { return true; }

    bool FClosed = false;
    int FLine; // 0-based line where the block started
};

class TCMContainerBlock : public TCMBlock {
public:
    using TCMBlock::TCMBlock;
    ~TCMContainerBlock() override;

    // Appends a block and hands it back for the caller to fill.
    template <class T> T& add(std::unique_ptr<T> block)
    {
        T& added = *block;
        FBlocks.push_back(std::move(block));
        return added;
    }
    TCMBlock* lastChild() const { return FBlocks.empty() ? nullptr : FBlocks.back().get(); }

    std::vector<std::unique_ptr<TCMBlock>> FBlocks;
};

class TCommonMarkDocument : public TCMContainerBlock {
public:
    TCommonMarkDocument() : TCMContainerBlock(1) {}
};

class TCMLeafBlock : public TCMBlock {
public:
    using TCMBlock::TCMBlock;
};

class TCMThematicBreakBlock : public TCMLeafBlock {
public:
    using TCMLeafBlock::TCMLeafBlock;
};

class TCMTextBlock : public TCMLeafBlock {
public:
    TCMTextBlock(int line, std::u16string text) : TCMLeafBlock(line), FText(std::move(text)) {}
    std::u16string FText;
    // Filled by the inline pass; a code line gets one node of its escaped text.
    TCMTextNodes FNodes;
    // The nodes' HTML, when the inline pass wrote it at once (FWritten) and let them go.
    std::u16string FHtml;
    bool FWritten = false;
};

class TCMParagraphBlock : public TCMContainerBlock {
public:
    using TCMContainerBlock::TCMContainerBlock;
    // A paragraph proper: not a setext heading, not a quote or list item.
    virtual bool isPlainPara() const { return FHeader == 0; }
    // The single text child holding the joined lines.
    TCMTextBlock& text() const { return static_cast<TCMTextBlock&>(*FBlocks.front()); }

    int FHeader = 0; // 0 paragraph, 1 or 2 setext heading level
};

class TCMQuoteBlock : public TCMParagraphBlock {
public:
    using TCMParagraphBlock::TCMParagraphBlock;
    bool isPlainPara() const override { return false; }
};

class TCMListItemBlock : public TCMParagraphBlock {
public:
    using TCMParagraphBlock::TCMParagraphBlock;
    bool isPlainPara() const override { return false; }
};

class TCMListBlock : public TCMContainerBlock {
public:
    using TCMContainerBlock::TCMContainerBlock;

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
    TCMHeadingBlock(int line, int level) : TCMContainerBlock(line), FLevel(level) {}
    int FLevel; // 1 to 6
};

class TCMCodeBlock : public TCMContainerBlock {
public:
    using TCMContainerBlock::TCMContainerBlock;
    bool parsesInlines() const override { return false; }

    bool FFenced = false;
    std::u16string FLang;
};

class TCMTableBlock : public TCMContainerBlock {
public:
    using TCMContainerBlock::TCMContainerBlock;
    std::vector<TTextAlign> FColumns; // the first row is the header
};

class TCMTableRowBlock : public TCMContainerBlock {
public:
    using TCMContainerBlock::TCMContainerBlock;
};
