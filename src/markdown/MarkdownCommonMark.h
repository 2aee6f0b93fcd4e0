#pragma once
// The CommonMark engine: the block pass splits the source into lines and builds the block
// tree through a chain of container processors (document, quotes, list items). The chain is
// kept as an explicit stack rather than as nested calls, so that deeply nested quotes and
// lists cannot exhaust the stack.
#include "markdown/CommonMarkBlocks.h"
#include "markdown/CommonMarkLine.h"
#include "markdown/MarkdownProcessor.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCMBlockProcessor;
namespace zelvo {
template <typename Unit> class BasicLineBreakScanner;
}

// The lines of a source with the style of every character, as parseStyles gives them. The
// lines read the source in place, so a copy of it stays with them.
class TCMStyledLines {
public:
    std::size_t size() const { return FLines.size(); }
    bool empty() const { return FLines.empty(); }
    const TCMLine& operator[](std::size_t index) const { return FLines[index]; }
    std::vector<TCMLine>::const_iterator begin() const { return FLines.begin(); }
    std::vector<TCMLine>::const_iterator end() const { return FLines.end(); }

private:
    friend class TCommonMarkEngine;
    std::unique_ptr<std::u16string> FSource;
    std::vector<TCMLine> FLines;
};

class TCommonMarkEngine {
public:
    ~TCommonMarkEngine();
    TCommonMarkEngine(const TCommonMarkEngine&) = delete;
    TCommonMarkEngine& operator=(const TCommonMarkEngine&) = delete;

    // Builds the document of src, inline content included; gfm switches on tables,
    // strikethrough and extended autolinks. unsafe passes markup in the text through and
    // keeps every link target. The caller owns the document.
    static std::unique_ptr<TCommonMarkDocument> parse(std::u16string_view src, bool gfm, bool unsafe = false);
    // The document as an HTML fragment whose lines end with LF.
    // sizeHint: room to reserve for the HTML (the source's length is a fair guess).
    static std::u16string render(const TCommonMarkDocument& document, std::size_t sizeHint = 0);
    static std::u16string process(std::u16string_view src, bool gfm, bool unsafe = false);
    // The same HTML handed to write a piece at a time as it is made, each piece whole blocks
    // of at least 64 Ki units but the last: a large document's HTML is never held whole.
    static void process(std::u16string_view src, bool gfm, bool unsafe,
                        const std::function<void(std::u16string_view)>& write);
    // The same from UTF-8 to UTF-8, as a file is converted: the source is made UTF-16 a line
    // at a time as the block pass reads it, and code, kept where it stands in src, is written
    // from its bytes. No UTF-16 copy of the whole source is made, and most of some documents'
    // HTML (their code) never goes through UTF-16. Bytes that are no UTF-8 come out as they
    // went in, as through Utf8ToUtf16 and back.
    static void processUtf8(std::string_view src, bool gfm, bool unsafe,
                            const std::function<void(std::string_view)>& write);
    // The same passes recording the style of every character of every line, for syntax
    // colouring; the document goes.
    static TCMStyledLines parseStyles(std::u16string_view src, bool gfm);

private:
    struct TFrame;

    TCommonMarkEngine();
    // parse; with writeAtOnce every text block outside a heading holds its HTML in place of
    // its nodes, so that a whole conversion never keeps the nodes of all blocks at once.
    static std::unique_ptr<TCommonMarkDocument> parse(std::u16string_view src, bool gfm, bool unsafe,
                                                      bool writeAtOnce);
    // render into out, handing it to write and emptying it whenever it holds at least piece
    // units between two blocks of the document.
    // Code kept as bytes (TCMCodeBlock::FInPlaceBytes) is appended to bytes, escaped, once out
    // is handed to write; between the pieces of a long run of code write is handed nothing,
    // so that it may hand bytes on.
    static void renderTo(std::u16string& out, const TCommonMarkDocument& document, std::size_t piece,
                         const std::function<void(std::u16string_view)>& write, std::string* bytes = nullptr);
    // A styling run splits the source into lines at once, as the lines are its result. A
    // conversion splits a line when it first reads it and keeps only the last kWindow lines
    // (FLines as a ring), as it never goes back further than the line before: a line object
    // for every line of a large document was a fifth of its memory.
    void splitLines(std::u16string_view src);
    // The same for a conversion of UTF-8: each line is made UTF-16 in its slot of the ring.
    void splitBytes(std::string_view src);
    std::u16string_view splitNext();
    TCMLine& lineAt(int index);
    bool hasMoreLines() const
    {
        return FCurrentLine + 1 < FSplitCount || FSplitAt < (FFromBytes ? FBytes.size() : FSource.size());
    }
    TCMLine& nextLine();
    // The line after the current one, left as it is; nothing at the end.
    const TCMLine* peekLine();
    void redoLine();

    void parseBlocks(TCommonMarkDocument& document);
    void pushFrame(TCMContainerBlock& container, std::unique_ptr<TCMBlockProcessor> processor);
    void popFrame();
    // Asks the chain of open containers whether the line still belongs to the innermost one,
    // consuming their markers; True means it does not.
    bool containerRejects(TCMLine& line, int kind, bool& lazy);
    // The same, giving the outermost container that refused the line, or -1. The question
    // starts at frame `from`, the line standing where the frames before it left it.
    int rejectingFrame(TCMLine& line, int kind, bool& lazy, std::size_t from = 0);
    // The narrowest run of blanks that moves the reading of a blank line in frames
    // [from, innermost).
    int blankLineReach(const TCMLine& line, std::size_t from);
    // Tries the block starts on the rest of the line; a new quote or list item takes the
    // rest of the line in turn.
    void parseLineStarts(TCMLine& line, bool lazy);

    bool parseSetextHeading(TCMLine& line, TCMContainerBlock& container, bool takenLazily);
    bool parseThematicBreak(TCMLine& line, TCMContainerBlock& container);
    bool parseATXHeading(TCMLine& line, TCMContainerBlock& container);
    bool parseBlockQuote(TCMLine& line, TCMContainerBlock& container);
    bool parseListItem(TCMLine& line, TCMContainerBlock& container, bool ordered);
    bool parseIndentedCode(TCMLine& line, TCMContainerBlock& container);
    bool parseFencedCode(TCMLine& line, TCMContainerBlock& container);
    bool parseTable(TCMLine& line, TCMContainerBlock& container);
    void parseParagraphLine(TCMLine& line, TCMContainerBlock& container);
    // A text block of the rest of the line, added to block.
    void addTextBlock(TCMContainerBlock& block, const TCMLine& line);
    // The rest of the line and a line end, added to a code block's text: its lines share one
    // text, as a text block and a string a line cost two allocations each, and code is most of
    // some documents. With FCodeInPlace the line is kept where it stands instead.
    void addCodeLine(TCMCodeBlock& code, TCMTextBlock& text, const TCMLine& line);
    // A line of fenced code kept as the source's bytes. One that follows the line before it
    // after a lone LF lengthens that line's record, so that the code of a long block is one
    // run of the source, escaped at once. (Indented code counts its records to leave out the
    // blank lines at its end, so its lines keep a record each.)
    void keepFencedCodeBytes(TCMCodeBlock& code, std::string_view bytes);
    // Takes the lines of a fenced code block straight from the source's bytes while no line
    // can end the block: it stands in no container (the document takes every line as it
    // stands) and the line does not start, after up to three spaces, with the fence's
    // character; the line that may close it is left to the general reading. Converting each
    // line to UTF-16 and asking the container chain of it was most of the block pass on
    // documents that are mostly code.
    void passFencedCodeBytes(TCMCodeBlock& code, char fence, int indent);

    static constexpr int kWindow = 4;
    std::u16string_view FSource;
    // With FFromBytes the source is FBytes, UTF-8; the lines of the ring are made in
    // FLineUnits from FLineBytes.
    bool FFromBytes = false;
    std::string_view FBytes;
    // Finds FBytes' line ends 64 bytes at a time: a search of its own for each short line of a
    // long block of code cost more than reading the line.
    std::unique_ptr<zelvo::BasicLineBreakScanner<char>> FByteBreaks;
    std::array<std::u16string, kWindow> FLineUnits;
    std::array<std::string_view, kWindow> FLineBytes;
    std::size_t FSplitAt = 0; // where the next line to split starts
    int FSplitCount = 0;      // lines split so far
    std::vector<TCMLine> FLines;
    int FCurrentLine = -1;
    bool FGFMExtensions = true;
    bool FStyling = false; // per-character styles are recorded
    // Code lines are read in place (TCMCodeBlock::FInPlace), not copied: the document is
    // written before the source goes, as in a whole conversion.
    bool FCodeInPlace = false;
    std::vector<TFrame> FFrames;
    std::vector<TCMLine::TMark> FMarks; // where the line stood before each frame's question
    // Frames [FPassedFrom, FPassedTo) were passed at once with the line at FPassedMark; their
    // entries of FMarks are not written.
    std::size_t FPassedFrom = 0, FPassedTo = 0;
    TCMLine::TMark FPassedMark{};
    std::size_t FFramesChanged = 0; // counts pushes and pops
    std::size_t FReachChanges = static_cast<std::size_t>(-1);
    std::vector<int> FReachFrom; // see blankLineReach
    // Asked before each line the block pass reads from the document: the blocks before its
    // last are finished and may go.
    std::function<void(const TCommonMarkDocument&)> FFinished;
};

// The CommonMark dialect of the Markdown processor; it only runs in safe mode.
class TCommonMarkProcessor : public TMarkdownProcessor {
public:
    bool GetUnSafe() const override { return false; }
    void SetUnSafe(bool value) override;
    std::u16string process(const std::u16string& source) override;
};
