#pragma once
// The emitter of the classic Markdown dialect: writes the block tree as HTML through a
// decorator, and the text of paragraphs, headings and items through the span scanner. Both
// walk with explicit stacks, so no nesting depth can exhaust the call stack.
#include "markdown/ClassicMarkdownBlocks.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Writes the fixed texts of the HTML elements; a subclass may write others.
class TDecorator {
public:
    virtual ~TDecorator() = default;
    virtual void openParagraph(std::u16string& out);
    virtual void closeParagraph(std::u16string& out);
    virtual void openBlockQuote(std::u16string& out);
    virtual void closeBlockQuote(std::u16string& out);
    virtual void openCodeBlock(std::u16string& out);
    virtual void closeCodeBlock(std::u16string& out);
    virtual void openCodeSpan(std::u16string& out);
    virtual void closeCodeSpan(std::u16string& out);
    // The caller closes the tag.
    virtual void openHeadline(std::u16string& out, int level);
    virtual void closeHeadline(std::u16string& out, int level);
    virtual void openStrong(std::u16string& out);
    virtual void closeStrong(std::u16string& out);
    virtual void openEmphasis(std::u16string& out);
    virtual void closeEmphasis(std::u16string& out);
    virtual void openSuper(std::u16string& out);
    virtual void closeSuper(std::u16string& out);
    virtual void openOrderedList(std::u16string& out);
    virtual void closeOrderedList(std::u16string& out);
    virtual void openUnOrderedList(std::u16string& out);
    virtual void closeUnOrderedList(std::u16string& out);
    // The caller closes the tag.
    virtual void openListItem(std::u16string& out);
    virtual void closeListItem(std::u16string& out);
    virtual void horizontalRuler(std::u16string& out);
    // The caller adds the attributes and ">".
    virtual void openLink(std::u16string& out);
    virtual void closeLink(std::u16string& out);
    virtual void openImage(std::u16string& out);
    virtual void closeImage(std::u16string& out);
};

// Writes the content of a "[[...]]" link in the extended profile.
class TSpanEmitter {
public:
    virtual ~TSpanEmitter() = default;
    virtual void emitSpan(std::u16string& out, std::u16string_view content) = 0;
};

// Writes a code block in place of the decorator's pre and code elements.
class TBlockEmitter {
public:
    virtual ~TBlockEmitter() = default;
    virtual void emitBlock(std::u16string& out, const std::vector<std::u16string>& lines,
                           std::u16string_view meta) = 0;
};

class TConfiguration {
public:
    std::unique_ptr<TDecorator> Fdecorator = std::make_unique<TDecorator>();
    bool FsafeMode = false;
    bool FallowSpacesInFencedDelimiters = true;
    bool FforceExtendedProfile = false;
    std::unique_ptr<TBlockEmitter> FcodeBlockEmitter;
    bool FpanicMode = false;
    std::unique_ptr<TSpanEmitter> FspecialLinkEmitter;
};

struct TLinkRef {
    std::u16string FLink;
    std::u16string FTitle;
    bool FIsAbbrev = false;
};

class TEmitter {
public:
    explicit TEmitter(const TConfiguration& config) : FConfig(config) {}

    // Replaces a reference already known under the lower-cased key.
    void addLinkRef(std::u16string_view key, TLinkRef ref);
    const TLinkRef* findLinkRef(std::u16string_view key) const;
    // The reference a link's own text names (line ends read as spaces), if any.
    const TLinkRef* findLinkRefForText(std::u16string_view text) const;
    // Before a document of `length` characters is written: links written from references
    // write at most a few times the document's length of their addresses and titles in
    // all. Past that a reference link stays text: a long address used by every one of many
    // links would make the page grow with the square of the text.
    void startDocument(std::size_t length) { FReferenceBudget = 4 * length + 1000000; }
    void emit(std::u16string& out, TMarkdownBlock& block);
    // A paragraph's text with its spans as HTML.
    void emitSpans(std::u16string& out, std::u16string_view text);

    bool FuseExtensions = false;

private:
    struct TSpanText;
    struct TLinkParse;

    void emitLines(std::u16string& out, const TMarkdownBlock& block);
    void emitParagraphLines(std::u16string& out, const TMarkdownBlock& block);
    void emitVerbatimLines(std::u16string& out, const TMarkdownBlock& block);
    void emitCodeBlockLines(std::u16string& out, const TMarkdownBlock& block);
    void writeId(std::u16string& out, const TMarkdownBlock& block);
    // The text a block's element opens or closes with.
    void writeBoundary(std::u16string& out, const TMarkdownBlock& block, bool closing);
    int tokenAt(std::u16string_view s, int i) const;
    bool parseLink(TSpanText& text, int start, bool image, TLinkParse& link) const;
    int parseInlineHtml(std::u16string& out, TSpanText& text, int start) const;
    int readEntity(std::u16string& out, TSpanText& text, int start) const;
    // Where a span of kind whose text starts at start closes: its closing token's position, or -1.
    int spanClose(TSpanText& text, int kind, int start) const;
    // Writes the construct (not a span) that token starts at pos; the position after it. A
    // link's opening element is written and link.opened set: its text is the caller's to read.
    int readConstruct(std::u16string& out, TSpanText& text, int pos, int token, TLinkParse& link) const;

    std::map<std::u16string, TLinkRef> linkRefs;
    std::size_t FLongestRefKey = 0;
    mutable std::size_t FReferenceBudget = 0; // spent as links are read
    const TConfiguration& FConfig;
};
