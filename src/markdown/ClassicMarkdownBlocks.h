#pragma once
// The source lines and the block tree of the classic Markdown dialect. A line owns the line
// after it and a block its first child and the block after it; chains are as long as the
// document, so they are released one element at a time rather than by nested destructors.
#include <memory>
#include <string>
#include <string_view>

enum class TLineType {
    ltEMPTY,
    ltOTHER,
    ltHEADLINE,
    ltHEADLINE1,
    ltHEADLINE2,
    ltCODE,
    ltULIST,
    ltOLIST,
    ltBQUOTE,
    ltHR,
    ltXML,
    ltFENCED_CODE
};

enum class TBlockType {
    btNONE,
    btBLOCKQUOTE,
    btCODE,
    btFENCED_CODE,
    btHEADLINE,
    btLIST_ITEM,
    btORDERED_LIST,
    btPARAGRAPH,
    btRULER,
    btUNORDERED_LIST,
    btXML
};

class TConfiguration;

// The source text read one character at a time; NUL after the end, so a NUL in the text
// ends the reading as well.
class TReader {
public:
    explicit TReader(std::u16string_view value) : FValue(value) {}
    char16_t read() { return FCursor < FValue.size() ? FValue[FCursor++] : u'\0'; }
    char16_t peek() const { return FCursor < FValue.size() ? FValue[FCursor] : u'\0'; }

private:
    std::u16string_view FValue;
    std::size_t FCursor = 0;
};

// A line's text. Each level of a nested list or quote cuts its marker off the front of the
// line: that moves the start on instead of moving every character behind it, so a line of
// many markers costs no more per level than its marker.
class TLineText {
public:
    TLineText& operator=(std::u16string_view value)
    {
        FText.assign(value);
        FStart = 0;
        changed();
        return *this;
    }
    std::size_t size() const { return FText.size() - FStart; }
    bool empty() const { return size() == 0; }
    char16_t operator[](std::size_t i) const { return FText[FStart + i]; }
    std::u16string_view view() const { return std::u16string_view(FText).substr(FStart); }
    operator std::u16string_view() const { return view(); }
    std::size_t find(std::u16string_view what, std::size_t from = 0) const { return view().find(what, from); }
    std::u16string_view substr(std::size_t from, std::size_t count = std::u16string_view::npos) const
    {
        return view().substr(from, count);
    }
    // Where the text begins in what it holds: an index into the text plus this is the same
    // character's place for as long as only the front is cut.
    std::size_t start() const { return FStart; }
    void clear()
    {
        FText.clear();
        FStart = 0;
        changed();
    }
    void dropFront(std::size_t count) { FStart += count; }
    void keepFront(std::size_t count)
    {
        FText.resize(FStart + count);
        changed();
    }
    void append(std::size_t count, char16_t c)
    {
        FText.append(count, c);
        changed();
    }
    TLineText& operator+=(char16_t c)
    {
        FText += c;
        changed();
        return *this;
    }
    TLineText& operator+=(std::u16string_view value)
    {
        FText += value;
        changed();
        return *this;
    }

    // The spaces at the end. What the levels of a nesting ask again and again of the same
    // line is remembered until the text changes other than at its front.
    std::size_t trailingSpaces() const;
    // Whether every character from `from` on is c (one of "*-_") or a space, with the count of
    // c when so: what makes a ruler.
    bool onlyCharAndSpaces(char16_t c, std::size_t from, int& count) const;

private:
    void changed()
    {
        FTrailingKnown = false;
        FOtherKnown[0] = FOtherKnown[1] = FOtherKnown[2] = false;
        FCountFrom = std::u16string::npos;
    }

    std::u16string FText;
    std::size_t FStart = 0;
    // Remembered answers, in indices of FText.
    mutable bool FTrailingKnown = false;
    mutable std::size_t FTrailing = 0;
    mutable bool FOtherKnown[3] = {false, false, false};
    mutable std::size_t FLastOther[3] = {0, 0, 0}; // the last character other than c and space, or npos
    mutable char16_t FCountChar = 0;
    mutable std::size_t FCountFrom = std::u16string::npos;
    mutable int FCount = 0;
};

class TLine {
public:
    TLine() = default;
    ~TLine();
    TLine(const TLine&) = delete;
    TLine& operator=(const TLine&) = delete;

    // Counts leading and trailing spaces; a line of spaces only becomes empty.
    void Init();
    // Moves FPosition past spaces; True when characters remain.
    bool skipSpaces();
    // Reads from FPosition up to one of stops with the escapes of definitions; at the line's
    // end the result counts only when lineEndStops. Moves FPosition to the stop.
    bool readUntil(std::u16string& out, std::u16string_view stops, bool lineEndStops);
    // Clears the text: the line counts as empty.
    void setEmpty();
    TLineType getLineType(const TConfiguration& config);
    // The "{#id}" at the line's end, taken off the line; empty when there is none.
    std::u16string stripID();
    // Whether the line's text starts with a quote's ">", after any spaces.
    bool quoteMarked() const { return !FIsEmpty && FValue[FLeading] == u'>'; }
    // Cuts a quote's ">" and one space after it off the front; the line may become empty.
    void stripQuoteMarker();

    TLineText FValue;
    int FLeading = 0;
    int FTrailing = 0;
    bool FIsEmpty = true;
    TLine* FPrevious = nullptr;
    std::unique_ptr<TLine> FNext;
    int FPosition = 0;
    TLine* FXmlEndLine = nullptr;
    // Whether the line starts an HTML block, once known (0 not yet, 1 no, 2 yes). Looking
    // ahead for the end of a block costs a pass over the rest of the chain; one pass answers
    // for every line it passes, so lines of unclosed tags do not each scan to the end. The
    // answer holds while the line and the ones after it stay as they are.
    int FXmlKnown = 0;
    void resetXml();

private:
    bool checkHTML();
    void scanBlockTags();
};

class TMarkdownBlock {
public:
    TMarkdownBlock() = default;
    explicit TMarkdownBlock(TBlockType type) : FType(type) {}
    ~TMarkdownBlock();
    TMarkdownBlock(const TMarkdownBlock&) = delete;
    TMarkdownBlock& operator=(const TMarkdownBlock&) = delete;

    void addLine(std::unique_ptr<TLine> line);
    // Moves the lines from the first up to and including line into a new child appended to
    // the children, and returns it.
    TMarkdownBlock* splitOff(TLine* line);
    // splitOff for a caller that makes the moved lines forget what they learned about HTML
    // blocks itself, once, instead of at every cut.
    TMarkdownBlock* moveOff(TLine* line);
    void dropLeadingEmptyLines();
    void dropTrailingEmptyLines();
    void trimEmptyLines();
    void deleteLine(TLine* line);
    // An item's list markers and the indentation of its other lines.
    void stripListIndent(const TConfiguration& config);
    void stripQuotePrefix();
    // Forgets what the lines learned about HTML blocks, after their text changed.
    void resetXml();
    // Takes the "#" marks off the first line, which gives the level when it has them.
    void makeHeadline();
    // Every item's unmarked text becomes a paragraph when any item has one.
    void markLooseItems();

    TBlockType FType = TBlockType::btNONE;
    std::u16string FId;
    std::unique_ptr<TMarkdownBlock> FBlocks;
    TMarkdownBlock* FBlockTail = nullptr;
    std::unique_ptr<TLine> FLines;
    TLine* FLineTail = nullptr;
    int FHlDepth = 0;
    // The lists and quotes around the block.
    int FNesting = 0;
    std::unique_ptr<TMarkdownBlock> FNext;
    std::u16string FMeta;
};
