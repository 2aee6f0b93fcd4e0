#include "markdown/MarkdownDaringFireball.h"

#include "markdown/ClassicMarkdownHtml.h"

#include <limits>
#include <utility>
#include <vector>

namespace {

// What the block pass does with a queued block.
enum TWork { wkBlock, wkListItem, wkLooseItems };

// Every level of a list or a quote walks its lines again, and a lazy line belongs to every
// level around it: past this depth the markers are read as text, so that the work stays in
// proportion to the input however deep a document nests.
constexpr int kMaxNesting = 32;

bool IsTitleOpener(char16_t c)
{
    return c == u'"' || c == u'\'' || c == u'(';
}

// Reads a title opened at the line's position; empty when there is none.
bool ReadTitle(TLine& line, std::u16string& title)
{
    const char16_t opener = line.FValue[line.FPosition];
    if (!IsTitleOpener(opener))
        return false;
    ++line.FPosition;
    title.clear();
    const char16_t closer = opener == u'(' ? u')' : opener;
    return line.readUntil(title, std::u16string_view(&closer, 1), false) && !title.empty();
}

bool EndsParagraph(TLineType type, bool listMode, bool extended)
{
    switch (type) {
    case TLineType::ltHEADLINE:
    case TLineType::ltHEADLINE1:
    case TLineType::ltHEADLINE2:
    case TLineType::ltBQUOTE:
    case TLineType::ltHR:
    case TLineType::ltXML:
        return true;
    case TLineType::ltULIST:
    case TLineType::ltOLIST:
        return listMode || extended;
    case TLineType::ltCODE:
    case TLineType::ltFENCED_CODE:
        return extended;
    default:
        return false;
    }
}

bool IsListLine(TLineType type)
{
    return type == TLineType::ltULIST || type == TLineType::ltOLIST;
}

// Whether a line ends the quote the lines before it belong to: text at the margin after a
// blank line, other than another quote's ">".
bool EndsQuote(const TLine& line)
{
    return !line.FIsEmpty && line.FPrevious && line.FPrevious->FIsEmpty && line.FLeading == 0 &&
           !line.quoteMarked();
}

// Cuts the quotes nested in a quote whose lines have just lost their first ">". A quote whose
// first line holds many ">" and whose other lines hold none (lazy lines) nests as deep as the
// first line's count, over nearly the same lines at every level: cut level by level, every
// level would pass every line, k levels of n lines in k * n steps. Here a level touches only
// the lines that still hold a ">", the blank lines at the quote's edges and the lines cut off
// below a quote's end, so the run of levels costs what its markers and lines do. Each level
// is the quote that cutting its parent's lines would make: from the first line with text, a
// ">", up to the first line that ends it (EndsQuote), without blank lines at either end; the
// lines after that end stay in the parent, which is queued on work to be cut as usual, and so
// is the innermost quote, whose first line holds no ">".
void CutNestedQuotes(TMarkdownBlock* quote, std::vector<std::pair<TMarkdownBlock*, int>>& work)
{
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    struct TMarked {
        std::size_t at; // the line's place among the quote's lines when the cut began
        TLine* line;
    };
    std::vector<TMarked> marked, stillMarked; // the lines that start with ">", in order
    TLine* end = nullptr;                     // the first line that ends the next level, if any
    std::size_t endAt = kNone;
    const auto mayEndAt = [&](TLine* line, std::size_t at) {
        if (line && at < endAt && EndsQuote(*line)) {
            end = line;
            endAt = at;
        }
    };
    std::size_t at = 0;
    for (TLine* line = quote->FLines.get(); line; line = line->FNext.get(), ++at) {
        if (line->quoteMarked())
            marked.push_back({at, line});
        else
            mayEndAt(line, at);
    }
    TMarkdownBlock* block = quote;
    std::size_t front = 0; // the place of the block's first line
    for (;;) {
        TLine* first = block->FLines.get();
        std::size_t firstAt = front;
        for (; first && first->FIsEmpty; first = first->FNext.get())
            ++firstAt;
        if (!first || first->FLeading > 3 || !first->quoteMarked())
            break;
        TMarkdownBlock* inner = block->moveOff(end ? end->FPrevious : block->FLineTail);
        inner->FType = TBlockType::btBLOCKQUOTE;
        inner->FNesting = quote->FNesting; // the levels of one quote cost one pass
        inner->trimEmptyLines();
        front = firstAt;
        if (end) {
            for (TLine* line = end; line; line = line->FNext.get())
                line->resetXml();
            work.emplace_back(block, wkBlock);
            while (!marked.empty() && marked.back().at >= endAt)
                marked.pop_back();
            end = nullptr;
            endAt = kNone;
        }
        for (const TMarked& m : marked)
            m.line->stripQuoteMarker();
        // A line whose last ">" went ends the next level where it is left as text at the
        // margin after a blank line, and where it became blank above such text.
        stillMarked.clear();
        for (const TMarked& m : marked) {
            if (m.line->quoteMarked())
                stillMarked.push_back(m);
            else if (m.line->FIsEmpty)
                mayEndAt(m.line->FNext.get(), m.at + 1);
            else
                mayEndAt(m.line, m.at);
        }
        marked.swap(stillMarked);
        block = inner;
    }
    block->resetXml();
    work.emplace_back(block, wkBlock);
}

} // namespace

TMarkdownDaringFireball::TMarkdownDaringFireball()
    : FConfig(std::make_unique<TConfiguration>()), Femitter(std::make_unique<TEmitter>(*FConfig))
{
    FConfig->FsafeMode = true;
}

std::u16string TMarkdownDaringFireball::process(const std::u16string& source)
{
    // A profile switched by an earlier document holds for the blocks as for the emitter.
    FuseExtensions = FConfig->FforceExtendedProfile || Femitter->FuseExtensions;
    TReader reader(source);
    std::unique_ptr<TMarkdownBlock> root = readSourceLines(reader);
    root->trimEmptyLines();
    buildBlockTree(*root);
    std::u16string out;
    Femitter->startDocument(source.size());
    for (TMarkdownBlock* block = root->FBlocks.get(); block; block = block->FNext.get())
        Femitter->emit(out, *block);
    return out;
}

std::unique_ptr<TMarkdownBlock> TMarkdownDaringFireball::readSourceLines(TReader& reader)
{
    auto root = std::make_unique<TMarkdownBlock>();
    auto line = std::make_unique<TLine>();
    std::u16string pendingTitleKey; // a definition without a title waits for the next line
    bool started = false;
    const auto endLine = [&] {
        line->Init();
        if (!pendingTitleKey.empty()) {
            const std::u16string key = std::move(pendingTitleKey);
            pendingTitleKey.clear();
            if (readTitleLine(*line, key)) {
                line = std::make_unique<TLine>();
                return;
            }
        }
        if (readDefinition(*line, pendingTitleKey)) {
            line = std::make_unique<TLine>();
            return;
        }
        root->addLine(std::move(line));
        line = std::make_unique<TLine>();
    };
    for (char16_t c = reader.read(); c != u'\0'; c = reader.read()) {
        started = true;
        if (c == u'\n' || c == u'\r') {
            const char16_t other = c == u'\n' ? u'\r' : u'\n';
            if (reader.peek() == other)
                reader.read();
            endLine();
            started = false;
        } else if (c == u'\t') {
            line->FValue.append(4 - line->FValue.size() % 4, u' ');
        } else if (c == u'<' && FConfig->FpanicMode) {
            line->FValue += u"&lt;";
        } else {
            line->FValue += c;
        }
    }
    if (started)
        endLine();
    return root;
}

bool TMarkdownDaringFireball::readTitleLine(TLine& line, const std::u16string& key)
{
    if (line.FIsEmpty)
        return false;
    line.FPosition = line.FLeading;
    std::u16string title;
    if (!ReadTitle(line, title))
        return false;
    TLinkRef ref = *Femitter->findLinkRef(key);
    ref.FTitle = title;
    ref.FIsAbbrev = ref.FLink == u"*";
    Femitter->addLinkRef(key, std::move(ref));
    return true;
}

bool TMarkdownDaringFireball::readDefinition(TLine& line, std::u16string& pendingTitleKey)
{
    if (line.FIsEmpty || line.FLeading >= 4 || line.FValue[line.FLeading] != u'[')
        return false;
    line.FPosition = line.FLeading + 1;
    std::u16string id;
    if (!line.readUntil(id, u"]", false))
        return false;
    const int colon = line.FPosition + 1;
    if (colon + 1 >= static_cast<int>(line.FValue.size()) || line.FValue[colon] != u':')
        return false;
    line.FPosition = colon + 1;
    if (!line.skipSpaces())
        return false;
    std::u16string link;
    if (line.FValue[line.FPosition] == u'<') {
        ++line.FPosition;
        line.readUntil(link, u">", true);
        if (line.FPosition < static_cast<int>(line.FValue.size()))
            ++line.FPosition;
    } else {
        line.readUntil(link, u" ", true);
    }
    if (link.empty())
        return false;
    std::u16string title;
    if (line.skipSpaces() && !ReadTitle(line, title))
        return false;

    const std::u16string key = TUtils::toLower(id);
    if (key == u"$profile$") {
        FuseExtensions = TUtils::toLower(link) == u"extended";
        Femitter->FuseExtensions = FuseExtensions;
        return true;
    }
    TLinkRef ref;
    ref.FLink = std::move(link);
    ref.FTitle = std::move(title);
    ref.FIsAbbrev = ref.FLink == u"*" && !ref.FTitle.empty();
    if (ref.FTitle.empty())
        pendingTitleKey = key;
    Femitter->addLinkRef(key, std::move(ref));
    return true;
}

void TMarkdownDaringFireball::buildBlockTree(TMarkdownBlock& root)
{
    std::vector<std::pair<TMarkdownBlock*, int>> work{{&root, wkBlock}};
    while (!work.empty()) {
        const auto [block, what] = work.back();
        work.pop_back();
        if (what == wkLooseItems)
            block->markLooseItems();
        else
            buildBlock(*block, what == wkListItem, work);
    }
}

void TMarkdownDaringFireball::buildBlock(TMarkdownBlock& block, bool listMode,
                                         std::vector<std::pair<TMarkdownBlock*, int>>& work)
{
    const TConfiguration& config = *FConfig;
    if (listMode) {
        block.stripListIndent(config);
        if (FuseExtensions && block.FLines && block.FLines->getLineType(config) != TLineType::ltCODE)
            block.FId = block.FLines->stripID();
        block.resetXml();
    }
    while (block.FLines) {
        TLine* line = block.FLines.get();
        while (line && line->FIsEmpty)
            line = line->FNext.get();
        if (!line)
            break;
        TLineType type = line->getLineType(config);
        if (block.FNesting >= kMaxNesting && (IsListLine(type) || type == TLineType::ltBQUOTE))
            type = TLineType::ltOTHER;
        // Only blank lines can stand before the line; ahead of a heading, a ruler or an
        // HTML block they make a child of their own.
        const auto splitBlanks = [&] {
            if (line != block.FLines.get())
                block.splitOff(line->FPrevious);
        };
        switch (type) {
        case TLineType::ltOTHER: {
            TLine* end = line;
            while (end->FNext && !end->FNext->FIsEmpty &&
                   !EndsParagraph(end->FNext->getLineType(config), listMode, FuseExtensions))
                end = end->FNext.get();
            // Within the item: a blank line before the list does not make its items loose.
            const bool paragraph = !listMode || (line->FPrevious && line->FPrevious->FIsEmpty) ||
                                   (end->FNext && end->FNext->FIsEmpty);
            block.splitOff(end)->FType = paragraph ? TBlockType::btPARAGRAPH : TBlockType::btNONE;
            break;
        }
        case TLineType::ltHEADLINE:
        case TLineType::ltHEADLINE1:
        case TLineType::ltHEADLINE2: {
            splitBlanks();
            if (type != TLineType::ltHEADLINE)
                line->FNext->setEmpty();
            TMarkdownBlock* heading = block.splitOff(line);
            heading->FType = TBlockType::btHEADLINE;
            heading->FHlDepth = type == TLineType::ltHEADLINE1 ? 1 : 2;
            if (FuseExtensions)
                heading->FId = line->stripID();
            heading->makeHeadline();
            break;
        }
        case TLineType::ltCODE: {
            TLine* end = line;
            while (end->FNext && (end->FNext->FIsEmpty || end->FNext->FLeading > 3))
                end = end->FNext.get();
            TMarkdownBlock* code = block.splitOff(end);
            code->FType = TBlockType::btCODE;
            code->trimEmptyLines();
            break;
        }
        case TLineType::ltULIST:
        case TLineType::ltOLIST: {
            TLine* end = line;
            for (TLine* next = line->FNext.get(); next; next = next->FNext.get()) {
                if (!next->FIsEmpty && next->FPrevious->FIsEmpty && next->FLeading == 0 &&
                    next->getLineType(config) != type)
                    break;
                end = next;
            }
            TMarkdownBlock* list = block.splitOff(end);
            list->FType =
                type == TLineType::ltULIST ? TBlockType::btUNORDERED_LIST : TBlockType::btORDERED_LIST;
            list->trimEmptyLines();
            std::vector<TLine*> lasts; // the last line of every item
            for (TLine* item = list->FLines.get(); item; item = item->FNext.get()) {
                TLine* next = item->FNext.get();
                if (!next || (!next->FIsEmpty && (IsListLine(next->getLineType(config)) ||
                                                  (next->FLeading == 0 && next->FPrevious->FIsEmpty))))
                    lasts.push_back(item);
            }
            work.emplace_back(list, wkLooseItems);
            std::vector<TMarkdownBlock*> items;
            for (TLine* last : lasts) {
                TMarkdownBlock* item = list->splitOff(last);
                item->FType = TBlockType::btLIST_ITEM;
                item->FNesting = block.FNesting + 1;
                items.push_back(item);
            }
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                work.emplace_back(*it, wkListItem);
            break;
        }
        case TLineType::ltBQUOTE: {
            TLine* end = line;
            for (TLine* next = line->FNext.get(); next && !EndsQuote(*next); next = next->FNext.get())
                end = next;
            TMarkdownBlock* quote = block.splitOff(end);
            quote->FType = TBlockType::btBLOCKQUOTE;
            quote->FNesting = block.FNesting + 1;
            quote->trimEmptyLines();
            quote->stripQuotePrefix();
            CutNestedQuotes(quote, work);
            break;
        }
        case TLineType::ltHR:
            splitBlanks();
            block.splitOff(line)->FType = TBlockType::btRULER;
            break;
        case TLineType::ltXML:
            splitBlanks();
            block.splitOff(line->FXmlEndLine)->FType = TBlockType::btXML;
            break;
        case TLineType::ltFENCED_CODE: {
            TLine* end = line;
            while (end->FNext) {
                end = end->FNext.get();
                if (end->getLineType(config) == TLineType::ltFENCED_CODE)
                    break;
            }
            const bool closed = end != line && end->getLineType(config) == TLineType::ltFENCED_CODE;
            const std::u16string meta = TUtils::getMetaFromFence(line->FValue);
            TMarkdownBlock* code = block.splitOff(end);
            code->FType = TBlockType::btFENCED_CODE;
            code->FMeta = meta;
            line->setEmpty();
            if (closed)
                end->setEmpty();
            code->trimEmptyLines();
            break;
        }
        case TLineType::ltEMPTY:
            break;
        }
    }
}
