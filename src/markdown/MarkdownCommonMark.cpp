#include "markdown/MarkdownCommonMark.h"

#include "markdown/CommonMarkInlines.h"
#include "markdown/HtmlEntities.h"
#include "platform/Utf8.h"
#include "textbuf/LineBreaks.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Kinds of the question a processor is asked: the block pass, extending an indented code
// block, extending a fenced one.
constexpr int kBlockPass = 0;
constexpr int kIndentedCode = 1;
constexpr int kFencedCode = 2;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiAlnum(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// One character repeated, nothing else.
bool IsRunOf(std::u16string_view text, char16_t c)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [c](char16_t x) { return x == c; });
}

const TCMParagraphBlock* AsOpenParagraph(const TCMBlock* block)
{
    const auto* paragraph = BlockAs<TCMParagraphBlock>(block);
    return paragraph && !paragraph->FClosed ? paragraph : nullptr;
}

// A paragraph proper that still takes lines.
bool HasOpenParagraph(const TCMContainerBlock& container)
{
    const TCMParagraphBlock* paragraph = AsOpenParagraph(container.lastChild());
    return paragraph && paragraph->isPlainPara();
}

// A line without the container's marker may continue its paragraph lazily unless it could
// start a block of its own. bulletLimit: how many leading spaces a bullet may have.
bool CanBeLazy(const TCMLine& line, const TCMContainerBlock& container, int bulletLimit, bool orderedList)
{
    std::u16string spill;
    const std::u16string_view rest = line.focusView(spill);
    std::size_t spaces = 0;
    while (spaces < rest.size() && rest[spaces] == u' ')
        ++spaces;
    const char16_t first = spaces < rest.size() ? rest[spaces] : 0;
    if (static_cast<int>(spaces) <= bulletLimit && (first == u'*' || first == u'-' || first == u'+'))
        return false;
    if (spaces <= 3 && (rest.compare(spaces, 3, u"___") == 0 || first == u'#' || first == u'`' ||
                        first == u'~' || first == u'>'))
        return false;
    const bool openParagraph = HasOpenParagraph(container);
    if (line.countWSTab4() >= 4 && !openParagraph)
        return false;
    std::size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start]))
        ++start;
    std::size_t end = start;
    while (end < rest.size() && IsDigit(rest[end]))
        ++end;
    if (end > start && end < rest.size() && (rest[end] == u'.' || rest[end] == u')') &&
        (end + 1 == rest.size() || rest[end + 1] == u' ' || rest[end + 1] == u'\t')) {
        const bool mayInterrupt =
            openParagraph && rest.compare(start, end - start, u"1") != 0 && !orderedList;
        if (!mayInterrupt)
            return false;
    }
    const TCMParagraphBlock* last = AsOpenParagraph(container.lastChild());
    return last && last->FHeader == 0;
}

// The text of a fence's info string: backslashes taken out, references decoded. Nothing
// when a grave accent makes the line no fence.
std::optional<std::u16string> DecodeInfoString(std::u16string_view info)
{
    std::u16string out;
    for (std::size_t i = 0; i < info.size(); ++i) {
        const char16_t c = info[i];
        if (c == u'\\') {
            if (i + 1 < info.size())
                out += info[++i];
            continue;
        }
        if (c == u'`')
            return std::nullopt;
        if (c == u'&') {
            // A name of letters and digits stands for its text, or for nothing when it is not
            // in the table; a numeric reference is short. Neither looks past its own end, so
            // many "&" without a ";" cost no more than their number.
            std::size_t end = i + 1;
            while (end < info.size() && IsAsciiAlnum(info[end]))
                ++end;
            const bool name = end > i + 1 && end < info.size() && info[end] == u';';
            const std::size_t semicolon =
                name ? end : info.substr(0, i + kLongestReference).find(u';', i + 1);
            if (semicolon != std::u16string_view::npos) {
                const std::optional<std::u16string> value =
                    DecodeReference(info.substr(i, semicolon - i + 1));
                if (value || name) {
                    if (value)
                        out += *value;
                    i = semicolon;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

// Table lines are read from the whole source line. A backslash escapes the next character.
struct TPipeCount {
    int Pipes = 0;
    bool EndsWithPipe = false;
};

TPipeCount CountPipes(std::u16string_view text)
{
    TPipeCount count;
    for (std::size_t i = 0; i < text.size(); ++i) {
        count.EndsWithPipe = false;
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == u'|') {
            ++count.Pipes;
            count.EndsWithPipe = true;
        }
    }
    return count;
}

int CellBoundaries(std::u16string_view text)
{
    const std::u16string_view trimmed = Trim(text);
    const TPipeCount count = CountPipes(trimmed);
    return count.Pipes + (trimmed.empty() || trimmed.front() != u'|' ? 1 : 0) + (count.EndsWithPipe ? 0 : 1);
}

// With styling, the bars between cells are table markers and each cell records where its
// characters come from.
void AddTableRow(TCMTableBlock& table, TCMLine& line, bool styling)
{
    auto& row = table.add(std::make_unique<TCMTableRowBlock>(line.Index()));
    line.markWholeLineBlock();
    const std::u16string_view text = line.Text();
    std::u16string cell;
    std::vector<std::size_t> from; // while styling: the source index of each character of cell
    auto take = [&](std::size_t i) {
        cell += text[i];
        if (styling)
            from.push_back(i);
    };
    auto addCell = [&] {
        const std::u16string_view trimmed = Trim(cell);
        auto& added = row.add(std::make_unique<TCMTextBlock>(line.Index(), std::u16string(trimmed)));
        if (styling) {
            const std::size_t first = static_cast<std::size_t>(trimmed.data() - cell.data());
            for (std::size_t k = 0; k < trimmed.size(); ++k)
                if (k == 0 || from[first + k] != from[first + k - 1] + 1)
                    added.FSource.push_back({k, line.Index(), from[first + k], 0});
        }
        cell.clear();
        from.clear();
    };
    for (std::size_t i = text.starts_with(u'|') ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            if (text[i + 1] != u'|')
                take(i);
            take(++i);
        } else if (c == u'|') {
            if (styling)
                line.setStyle(i, i + 1, TCommonMarkStyle::cmTableMarker);
            addCell();
        } else
            take(i);
    }
    if (styling && text.starts_with(u'|'))
        line.setStyle(0, 1, TCommonMarkStyle::cmTableMarker);
    if (!Trim(cell).empty())
        addCell();
}

TTextAlign AlignmentOf(std::u16string_view part)
{
    part = Trim(part);
    const bool right = part.ends_with(u':');
    if (right && part.starts_with(u':'))
        return TTextAlign::taCenter;
    return right ? TTextAlign::taRight : TTextAlign::taLeft;
}

} // namespace

// Decides for its container whether a line still belongs to it and consumes the
// container's marker. The engine walks the chain from the document inwards; a processor
// sees a line only when every enclosing one accepted it.
class TCMBlockProcessor {
public:
    virtual ~TCMBlockProcessor() = default;
    // True when the line does not belong to the container. root: the question comes from a
    // block routine of this container, not from an inner container.
    virtual bool processLine(TCMLine& line, bool root, bool gfm, int kind, bool& lazy) = 0;
    virtual bool allowsLazy() const { return false; }
    // Whether the latest line was taken as a lazy continuation, which holds only while the
    // container's last child stays the same.
    virtual bool acceptedLazily() const { return false; }
    // Called when the container's pass ends; parent is the enclosing processor.
    virtual void finish(TCMBlockProcessor* /*parent*/) {}
    // As an enclosing container, the narrowest run of blanks from which it moves the reading of
    // a line holding nothing else; below it the container takes such a line as it stands.
    virtual int blankLineReach(const TCMLine&) const { return std::numeric_limits<int>::max(); }
};

namespace {

class TCMDocumentProcessor : public TCMBlockProcessor {
public:
    bool processLine(TCMLine&, bool, bool, int, bool&) override { return false; }
};

class TCMQuoteProcessor : public TCMBlockProcessor {
public:
    explicit TCMQuoteProcessor(TCMQuoteBlock& block) : quote(block) {}

    bool processLine(TCMLine& line, bool root, bool, int, bool& lazy) override
    {
        const TCMLine::TMark start = line.mark();
        // Up to 3 columns of white space, as a quote may start after: a tab among them must
        // not keep the quote's own first line out of it.
        if (line.countWS() <= 3)
            line.skipWS();
        if (line.peek() == u'>') {
            line.advance(1);
            if (line.peek() == u' ' || line.peek() == u'\t')
                line.advance(1);
            return false;
        }
        line.rewind(start);
        if (!root)
            return false;
        if (line.isWhitespace() || !CanBeLazy(line, quote, 3, false) || !HasOpenParagraph(quote))
            return true;
        lazy = true;
        return false;
    }
    bool allowsLazy() const override { return true; }
    void finish(TCMBlockProcessor*) override { quote.FClosed = true; }

private:
    TCMQuoteBlock& quote;
};

class TCMListProcessor : public TCMBlockProcessor {
public:
    TCMListProcessor(TCMListBlock& list, TCMListItemBlock& item) : FList(list), FItem(item) {}

    bool processLine(TCMLine& line, bool root, bool gfm, int kind, bool& lazy) override
    {
        const int limit = FList.FLastIndent + (FList.FOrdered ? 2 : 1);
        const bool firstLine = line.Index() == FItem.FLine;
        bool rejected = false;
        FAcceptedLazily = false;
        if (firstLine)
            line.advance(FList.FLastIndent);
        else {
            const int w = line.countWS();
            if (w >= FList.FLastIndent)
                line.advance(w > FList.FLastIndent + 1 ? FList.FBaseIndent : w);
            else if (gfm && w > 3 && line.trimmedRest().starts_with(u'-')) {
                // A dash deep in a wide item stays in it.
            } else if (line.isWhitespace()) {
            } else if (!CanBeLazy(line, FItem, limit, FList.FOrdered))
                rejected = true;
            else
                FAcceptedLazily = true;
        }
        if (!root)
            return rejected;
        if (!line.isWhitespace()) {
            FHasContent = true;
            if (!rejected && FList.FHasSeenEmptyLine)
                FList.FLoose = true;
        } else if (!rejected) {
            lazy = true;
            if (!FHasContent) {
                // An item may begin with one blank line only.
                if (FEmptyLine >= 0 && FEmptyLine != line.Index())
                    return true;
                FEmptyLine = line.Index();
            }
            if (kind == kBlockPass && !firstLine)
                FList.FHasSeenEmptyLine = true;
        }
        return rejected;
    }
    bool allowsLazy() const override { return true; }
    bool acceptedLazily() const override { return FAcceptedLazily; }
    int blankLineReach(const TCMLine& line) const override
    {
        return line.Index() == FItem.FLine ? 0 : FList.FLastIndent;
    }
    void finish(TCMBlockProcessor* parent) override
    {
        // A blank line inside a nested list that stayed tight still separates the
        // enclosing item's children.
        if (FList.FHasSeenEmptyLine && !FList.FLoose)
            if (auto* enclosing = dynamic_cast<TCMListProcessor*>(parent))
                enclosing->FList.FHasSeenEmptyLine = true;
    }

private:
    TCMListBlock& FList;
    TCMListItemBlock& FItem;
    bool FHasContent = false;
    int FEmptyLine = -1;
    bool FAcceptedLazily = false;
};

} // namespace

struct TCommonMarkEngine::TFrame {
    TCMContainerBlock* Container;
    std::unique_ptr<TCMBlockProcessor> Processor;
    // For a quote: the first frame of the unbroken run of quotes that ends with it; else -1.
    int QuoteRunStart = -1;
};

TCommonMarkEngine::TCommonMarkEngine() = default;
TCommonMarkEngine::~TCommonMarkEngine() = default;

std::unique_ptr<TCommonMarkDocument> TCommonMarkEngine::parse(std::u16string_view src, bool gfm, bool unsafe)
{
    return parse(src, gfm, unsafe, false);
}

std::unique_ptr<TCommonMarkDocument> TCommonMarkEngine::parse(std::u16string_view src, bool gfm, bool unsafe,
                                                              bool writeAtOnce)
{
    TCommonMarkEngine engine;
    engine.splitLines(src);
    engine.FGFMExtensions = gfm;
    engine.FCodeInPlace = writeAtOnce;
    auto document = std::make_unique<TCommonMarkDocument>();
    engine.parseBlocks(*document);
    ParseCommonMarkInlines(*document, TCMInlineOptions{gfm, unsafe}, writeAtOnce);
    return document;
}

std::u16string TCommonMarkEngine::process(std::u16string_view src, bool gfm, bool unsafe)
{
    // HTML is somewhat longer than its source: tags outweigh the marks they replace. Real
    // README files and documentation give about 1.3 times their length; room for 1.5 saves
    // growing the whole text (a copy and fresh pages) near its end.
    return render(*parse(src, gfm, unsafe, true), src.size() + src.size() / 2);
}

void TCommonMarkEngine::processUtf8(std::string_view src, bool gfm, bool unsafe,
                                    const std::function<void(std::string_view)>& write)
{
    constexpr std::size_t kPiece = 1 << 16;
    TCommonMarkEngine engine;
    engine.splitBytes(src);
    engine.FGFMExtensions = gfm;
    engine.FCodeInPlace = true;
    std::u16string out;
    out.reserve(2 * kPiece);
    std::string bytes;
    bytes.reserve(4 * kPiece);
    const auto flush = [&bytes, &write](std::size_t least) {
        if (bytes.size() >= least) {
            write(bytes);
            bytes.clear();
        }
    };
    const std::function<void(std::u16string_view)> writeUnits = [&bytes, &flush](std::u16string_view html) {
        zelvo::AppendUtf16AsUtf8(bytes, html);
        flush(kPiece);
    };
    // The blocks of the document but its last `keep` go, written: only the document's last
    // block takes lines, and no link reference definitions reach across blocks, so the
    // others' HTML is their own. Written while their text is still at hand, a long document
    // is never held whole, and the inline pass and the writer find it in the cache.
    TCommonMarkDocument document, finished;
    const auto writeFinished = [&](std::size_t keep) {
        auto& blocks = document.FBlocks;
        const auto end = blocks.end() - static_cast<std::ptrdiff_t>(keep);
        finished.FBlocks.assign(std::make_move_iterator(blocks.begin()), std::make_move_iterator(end));
        blocks.erase(blocks.begin(), end);
        ParseCommonMarkInlines(finished, TCMInlineOptions{gfm, unsafe}, true);
        renderTo(out, finished, kPiece, writeUnits, &bytes);
        finished.FBlocks.clear();
        finished.nodeArena().rewind();
    };
    constexpr std::size_t kFinishedBatch = 16;
    engine.FFinished = [&writeFinished](const TCommonMarkDocument& document) {
        if (document.FBlocks.size() > kFinishedBatch)
            writeFinished(1);
    };
    engine.parseBlocks(document);
    writeFinished(0);
    zelvo::AppendUtf16AsUtf8(bytes, out);
    flush(1);
}

void TCommonMarkEngine::process(std::u16string_view src, bool gfm, bool unsafe,
                                const std::function<void(std::u16string_view)>& write)
{
    constexpr std::size_t kPiece = 1 << 16;
    std::u16string out;
    out.reserve(2 * kPiece);
    renderTo(out, *parse(src, gfm, unsafe, true), kPiece, write);
    if (!out.empty())
        write(out);
}

TCMStyledLines TCommonMarkEngine::parseStyles(std::u16string_view src, bool gfm)
{
    TCMStyledLines styled;
    styled.FSource = std::make_unique<std::u16string>(src);
    TCommonMarkEngine engine;
    engine.FStyling = true;
    engine.splitLines(*styled.FSource);
    engine.FGFMExtensions = gfm;
    for (TCMLine& line : engine.FLines)
        line.resetStyles();
    TCommonMarkDocument document;
    engine.parseBlocks(document);
    ParseCommonMarkInlines(document, TCMInlineOptions{gfm, false, &engine.FLines});
    for (TCMLine& line : engine.FLines)
        line.styleMarkersAndRest();
    styled.FLines = std::move(engine.FLines);
    return styled;
}

void TCommonMarkEngine::splitLines(std::u16string_view src)
{
    FSource = src;
    if (!FStyling) {
        for (int slot = 0; slot < kWindow; ++slot)
            FLines.emplace_back(std::u16string_view(), -1);
        return;
    }
    FLines.reserve(zelvo::CountLineBreaks(src).breaks + 1);
    while (FSplitAt < FSource.size())
        FLines.emplace_back(splitNext(), FSplitCount++);
}

void TCommonMarkEngine::splitBytes(std::string_view src)
{
    FBytes = src;
    FFromBytes = true;
    FByteBreaks = std::make_unique<zelvo::BasicLineBreakScanner<char>>(src);
    for (int slot = 0; slot < kWindow; ++slot)
        FLines.emplace_back(std::u16string_view(), -1);
}

std::u16string_view TCommonMarkEngine::splitNext()
{
    if (FFromBytes) {
        const std::size_t end = FByteBreaks->Next(FSplitAt);
        const auto slot = static_cast<std::size_t>(FSplitCount % kWindow);
        FLineBytes[slot] = FBytes.substr(FSplitAt, end - FSplitAt);
        zelvo::AssignUtf8ToUtf16(FLineUnits[slot], FLineBytes[slot]);
        FSplitAt = end + (FBytes.substr(end).starts_with("\r\n") ? 2 : 1);
        return FLineUnits[slot];
    }
    // CR LF and a lone CR end a line as LF does; a final line end adds no empty line.
    const std::size_t end = zelvo::FindLineBreak(FSource, FSplitAt);
    const std::u16string_view text = FSource.substr(FSplitAt, end - FSplitAt);
    FSplitAt = end + (FSource.substr(end).starts_with(u"\r\n") ? 2 : 1);
    return text;
}

TCMLine& TCommonMarkEngine::lineAt(int index)
{
    if (FStyling)
        return FLines[static_cast<std::size_t>(index)];
    TCMLine& slot = FLines[static_cast<std::size_t>(index % kWindow)];
    if (index == FSplitCount) {
        slot = TCMLine(splitNext(), index);
        ++FSplitCount;
    }
    return slot;
}

TCMLine& TCommonMarkEngine::nextLine()
{
    TCMLine& line = lineAt(++FCurrentLine);
    line.reset();
    if (FStyling)
        line.resetStyles();
    return line;
}

const TCMLine* TCommonMarkEngine::peekLine()
{
    return hasMoreLines() ? &lineAt(FCurrentLine + 1) : nullptr;
}

void TCommonMarkEngine::redoLine()
{
    lineAt(FCurrentLine).reset();
    --FCurrentLine;
}

void TCommonMarkEngine::pushFrame(TCMContainerBlock& container, std::unique_ptr<TCMBlockProcessor> processor)
{
    const bool quote = dynamic_cast<TCMQuoteProcessor*>(processor.get()) != nullptr;
    const int index = static_cast<int>(FFrames.size());
    const int runStart = !quote                                           ? -1
                         : index > 0 && FFrames.back().QuoteRunStart >= 0 ? FFrames.back().QuoteRunStart
                                                                          : index;
    FFrames.push_back({&container, std::move(processor), runStart});
    ++FFramesChanged;
}

void TCommonMarkEngine::popFrame()
{
    TFrame frame = std::move(FFrames.back());
    FFrames.pop_back();
    ++FFramesChanged;
    frame.Processor->finish(FFrames.empty() ? nullptr : FFrames.back().Processor.get());
}

int TCommonMarkEngine::rejectingFrame(TCMLine& line, int kind, bool& lazy, std::size_t from)
{
    lazy = false;
    FMarks.resize(FFrames.size());
    FPassedFrom = FPassedTo = 0;
    const std::size_t innermost = FFrames.size() - 1;
    // An empty line moves no container's reading and every container but the innermost
    // takes it as it stands: they are passed at once, so that blank lines inside items or
    // quotes nested k deep cost no k steps each.
    if (line.Text().empty() && from + 1 < innermost) {
        FPassedFrom = from;
        FPassedTo = innermost;
        FPassedMark = line.mark();
        from = innermost;
    }
    // So is a line of blanks, from the first container on whose content column is wider than
    // what is left of them.
    const bool blank = line.isWhitespace();
    std::optional<TCMLine::TMark> blanksMeasuredAt;
    for (std::size_t i = from; i <= innermost; ++i) {
        if (blank && i + 1 < innermost && blanksMeasuredAt != line.mark()) {
            blanksMeasuredAt = line.mark();
            if (line.countWS() < blankLineReach(line, i)) {
                FPassedFrom = i;
                FPassedTo = innermost;
                FPassedMark = line.mark();
                i = innermost;
            }
        }
        FMarks[i] = line.mark();
        const TCMLine::TMark before = line.mark();
        if (FFrames[i].Processor->processLine(line, i == innermost, FGFMExtensions, kind, lazy))
            return static_cast<int>(i);
        // A quote that is not the innermost and finds no ">" leaves the line where it was, and
        // so does every quote after it up to the innermost: they are passed at once, so that a
        // line that continues a paragraph lazily inside quotes nested k deep costs no k steps.
        if (FFrames[i].QuoteRunStart >= 0 && i + 1 < innermost && line.mark() == before) {
            const TFrame& last = FFrames[innermost - 1];
            if (last.QuoteRunStart >= 0 && static_cast<std::size_t>(last.QuoteRunStart) <= i) {
                FPassedFrom = i + 1;
                FPassedTo = innermost;
                FPassedMark = before;
                i = innermost - 1;
            }
        }
    }
    return -1;
}

int TCommonMarkEngine::blankLineReach(const TCMLine& line, std::size_t from)
{
    // The narrowest reach of frames [i, innermost) for every i, kept while the frames stay as
    // they are: a run of blank lines inside items nested k deep costs k steps once, not k
    // steps each.
    if (FReachChanges != FFramesChanged) {
        FReachChanges = FFramesChanged;
        FReachFrom.assign(FFrames.size(), std::numeric_limits<int>::max());
        for (std::size_t i = FFrames.size() - 1; i-- > 0;)
            FReachFrom[i] = std::min(FReachFrom[i + 1], FFrames[i].Processor->blankLineReach(line));
    }
    return FReachFrom[from];
}

bool TCommonMarkEngine::containerRejects(TCMLine& line, int kind, bool& lazy)
{
    return rejectingFrame(line, kind, lazy) >= 0;
}

void TCommonMarkEngine::parseBlocks(TCommonMarkDocument& document)
{
    pushFrame(document, std::make_unique<TCMDocumentProcessor>());
    while (hasMoreLines()) {
        if (FFinished)
            FFinished(document);
        TCMLine& line = nextLine();
        bool lazy = false;
        std::size_t from = 0;
        for (int rejecting; (rejecting = rejectingFrame(line, kBlockPass, lazy, from)) >= 0;) {
            // Every container from the one that refused the line inwards ends: each would be
            // handed the line back in turn and see that container refuse it again. The
            // container around them then reads the line again. The containers around that
            // one would consume just what they consumed a moment ago, so the reading resumes
            // where it stood before it.
            while (static_cast<int>(FFrames.size()) > rejecting)
                popFrame();
            from = static_cast<std::size_t>(rejecting) - 1;
            line.rewind(from >= FPassedFrom && from < FPassedTo ? FPassedMark : FMarks[from]);
        }
        parseLineStarts(line, lazy);
    }
    while (!FFrames.empty())
        popFrame();
}

void TCommonMarkEngine::parseLineStarts(TCMLine& line, bool lazy)
{
    for (;;) {
        if (FStyling)
            line.markBlockStart();
        TCMContainerBlock& container = *FFrames.back().Container;
        const bool takenLazily = lazy && FFrames.back().Processor->allowsLazy();
        if (parseSetextHeading(line, container, takenLazily) || parseThematicBreak(line, container) ||
            parseATXHeading(line, container))
            return;
        TCMBlockProcessor& enclosing = *FFrames.back().Processor;
        if (parseBlockQuote(line, container) || parseListItem(line, container, false) ||
            parseListItem(line, container, true)) {
            // The new container's marker is read where its start was found: the enclosing
            // containers would consume just what they consumed a moment ago. Not so when
            // the enclosing item took the line lazily, as it may not take it after the new
            // block: then the line is read again from its start.
            if (enclosing.acceptedLazily()) {
                redoLine();
                return;
            }
            lazy = false;
            if (FFrames.back().Processor->processLine(line, true, FGFMExtensions, kBlockPass, lazy)) {
                redoLine();
                popFrame();
                return;
            }
            continue;
        }
        if (parseIndentedCode(line, container) || parseFencedCode(line, container) ||
            (FGFMExtensions && parseTable(line, container)))
            return;
        parseParagraphLine(line, container);
        return;
    }
}

void TCommonMarkEngine::parseParagraphLine(TCMLine& line, TCMContainerBlock& container)
{
    auto* paragraph =
        HasOpenParagraph(container) ? static_cast<TCMParagraphBlock*>(container.lastChild()) : nullptr;
    if (line.isWhitespace()) {
        if (paragraph)
            paragraph->FClosed = true;
    } else if (paragraph) {
        TCMTextBlock& block = paragraph->text();
        std::u16string spill;
        block.FText += u'\n';
        if (FStyling)
            block.FSource.push_back(line.sourceRun(block.FText.size()));
        block.FText += line.focusView(spill);
    } else {
        auto& added = container.add(std::make_unique<TCMParagraphBlock>(line.Index()));
        addTextBlock(added, line);
    }
}

bool TCommonMarkEngine::parseSetextHeading(TCMLine& line, TCMContainerBlock& container, bool takenLazily)
{
    if (line.countWS() >= 4 || takenLazily || !HasOpenParagraph(container))
        return false;
    const std::u16string_view trimmed = line.trimmedRest();
    if (!IsRunOf(trimmed, u'=') && !IsRunOf(trimmed, u'-'))
        return false;
    static_cast<TCMParagraphBlock*>(container.lastChild())->FHeader = trimmed.front() == u'=' ? 1 : 2;
    if (FStyling)
        line.setStyle(trimmed, TCommonMarkStyle::cmControlChar);
    return true;
}

bool TCommonMarkEngine::parseThematicBreak(TCMLine& line, TCMContainerBlock& container)
{
    if (line.countWS() >= 4)
        return false;
    const std::u16string_view rest = line.trimmedRest();
    const char16_t mark = rest.empty() ? 0 : rest.front();
    if ((mark != u'*' && mark != u'-' && mark != u'_') || !line.restIsOnly(mark) ||
        std::count(rest.begin(), rest.end(), mark) < 3)
        return false;
    container.add(std::make_unique<TCMThematicBreakBlock>(line.Index()));
    if (FStyling)
        line.setStyle(rest, TCommonMarkStyle::cmControlChar);
    return true;
}

bool TCommonMarkEngine::parseATXHeading(TCMLine& line, TCMContainerBlock& container)
{
    if (line.countWS() >= 4)
        return false;
    const std::u16string_view trimmed = line.trimmedRest();
    std::size_t level = 0;
    while (level < trimmed.size() && trimmed[level] == u'#')
        ++level;
    if (level == 0 || level > 6 ||
        (level < trimmed.size() && trimmed[level] != u' ' && trimmed[level] != u'\t'))
        return false;
    std::u16string_view text = Trim(trimmed.substr(level));
    std::u16string_view closing;
    if (IsRunOf(text, u'#')) {
        closing = text;
        text = {};
    } else if (text.ends_with(u'#')) {
        const std::size_t run = text.find_last_not_of(u'#');
        if (text[run] == u' ') {
            closing = text.substr(run + 1);
            text = text.substr(0, run);
        }
    }
    auto& heading = container.add(std::make_unique<TCMHeadingBlock>(line.Index(), static_cast<int>(level)));
    auto& added = heading.add(std::make_unique<TCMTextBlock>(line.Index(), std::u16string(text)));
    if (FStyling) {
        line.setStyle(trimmed.substr(0, level), TCommonMarkStyle::cmControlChar);
        line.setStyle(closing, TCommonMarkStyle::cmControlChar);
        if (!text.empty())
            added.FSource.push_back(
                {0, line.Index(), static_cast<std::size_t>(text.data() - line.Text().data()), 0});
    }
    return true;
}

bool TCommonMarkEngine::parseBlockQuote(TCMLine& line, TCMContainerBlock& container)
{
    if (line.countWS() >= 4 || !line.trimmedRest().starts_with(u'>'))
        return false;
    auto& quote = container.add(std::make_unique<TCMQuoteBlock>(line.Index()));
    pushFrame(quote, std::make_unique<TCMQuoteProcessor>(quote));
    return true;
}

bool TCommonMarkEngine::parseListItem(TCMLine& line, TCMContainerBlock& container, bool ordered)
{
    const TCMLine::TMark start = line.mark();
    auto fail = [&] {
        line.rewind(start);
        return false;
    };
    const int indent = line.countWS();
    line.skipWS();
    std::u16string digits;
    if (ordered)
        while (digits.size() < 10 && IsDigit(line.peek())) {
            digits += line.peek();
            line.advance(1);
        }
    const char16_t marker = line.peek();
    const bool markerFits = ordered
                                ? !digits.empty() && digits.size() <= 9 && (marker == u'.' || marker == u')')
                                : marker == u'*' || marker == u'+' || marker == u'-';
    if (!markerFits)
        return fail();
    const int limit = ordered ? 2 : 1;
    auto* last = BlockAs<TCMListBlock>(container.lastChild());
    const bool sameList = last && last->FOrdered == ordered && last->FMarker == std::u16string(1, marker);
    if (indent > 3 && !(sameList && last->FLastIndent + limit >= indent))
        return fail();
    line.advance(1);
    if (line.peek() != 0 && line.peek() != u' ' && line.peek() != u'\t')
        return fail();
    const bool nothingFollows = line.isWhitespace();
    int gap = line.countWS();
    if (gap > 4 || nothingFollows)
        gap = 1;
    const int content = indent + static_cast<int>(digits.size()) + 1 + gap;
    if (HasOpenParagraph(container) && (nothingFollows || (ordered && digits != u"1")))
        return fail();

    TCMListBlock* list = last;
    if (sameList && content <= last->FLastIndent + limit)
        last->FLastIndent = content;
    else {
        list = &container.add(std::make_unique<TCMListBlock>(line.Index()));
        list->FOrdered = ordered;
        list->FMarker = std::u16string(1, marker);
        list->FBaseIndent = list->FLastIndent = content;
        if (ordered) {
            const std::size_t significant = digits.find_first_not_of(u'0');
            list->FStart = significant == std::u16string::npos ? u"0" : digits.substr(significant);
        }
    }
    auto& item = list->add(std::make_unique<TCMListItemBlock>(line.Index()));
    line.rewind(start);
    pushFrame(item, std::make_unique<TCMListProcessor>(*list, item));
    return true;
}

bool TCommonMarkEngine::parseIndentedCode(TCMLine& line, TCMContainerBlock& container)
{
    if (line.countWS() < 4 || line.isWhitespace() || HasOpenParagraph(container))
        return false;
    auto& code = container.add(std::make_unique<TCMCodeBlock>(line.Index()));
    TCMTextBlock& text = code.add(std::make_unique<TCMTextBlock>(line.Index(), std::u16string()));
    line.advance(4);
    addCodeLine(code, text, line);
    // Blank lines at the end are no part of the block.
    std::size_t kept = text.FText.size(), keptRuns = text.FSource.size(), keptInPlace = code.FInPlace.size();
    while (hasMoreLines()) {
        TCMLine& next = nextLine();
        bool lazy = false;
        if (containerRejects(next, kIndentedCode, lazy) || (!next.isWhitespace() && next.countWSTab4() < 4)) {
            redoLine();
            break;
        }
        if (FStyling)
            next.markBlockStart();
        next.advance(4);
        addCodeLine(code, text, next);
        if (!next.isWhitespace()) {
            kept = text.FText.size();
            keptRuns = text.FSource.size();
            keptInPlace = code.FInPlace.size();
        }
    }
    text.FText.resize(kept);
    text.FSource.resize(keptRuns);
    code.FInPlace.erase(code.FInPlace.begin() + static_cast<std::ptrdiff_t>(keptInPlace),
                        code.FInPlace.end());
    return true;
}

bool TCommonMarkEngine::parseFencedCode(TCMLine& line, TCMContainerBlock& container)
{
    const int indent = line.countWS();
    if (indent >= 4)
        return false;
    const std::u16string_view trimmed = line.trimmedRest();
    const char16_t fence = trimmed.empty() ? 0 : trimmed.front();
    if (fence != u'`' && fence != u'~')
        return false;
    const std::size_t run = std::min(trimmed.find_first_not_of(fence), trimmed.size());
    if (run < 3)
        return false;
    const std::optional<std::u16string> info = DecodeInfoString(Trim(trimmed.substr(run)));
    if (!info)
        return false;
    std::u16string lang = info->substr(0, info->find(u' '));
    if (lang.find(fence) != std::u16string::npos)
        return false;
    auto& code = container.add(std::make_unique<TCMCodeBlock>(line.Index()));
    TCMTextBlock& text = code.add(std::make_unique<TCMTextBlock>(line.Index(), std::u16string()));
    code.FFenced = true;
    code.FLang = std::move(lang);
    if (FStyling)
        line.setStyle(trimmed, TCommonMarkStyle::cmControlChar);
    while (hasMoreLines()) {
        passFencedCodeBytes(code, static_cast<char>(fence), indent);
        if (!hasMoreLines())
            break;
        TCMLine& next = nextLine();
        bool lazy = false;
        if (containerRejects(next, kFencedCode, lazy)) {
            redoLine();
            break;
        }
        if (FStyling)
            next.markBlockStart();
        if (next.countWS() < 4) {
            const std::u16string_view mark = next.trimmedRest();
            if (mark.size() >= run && IsRunOf(mark, fence)) {
                if (FStyling)
                    next.setStyle(mark, TCommonMarkStyle::cmControlChar);
                break;
            }
        }
        for (int spaces = 0; spaces < indent && next.peek() == u' '; ++spaces)
            next.advance(1);
        addCodeLine(code, text, next);
    }
    return true;
}

bool TCommonMarkEngine::parseTable(TCMLine& line, TCMContainerBlock& container)
{
    const std::u16string_view header = line.Text();
    const TCMLine* delimiter = peekLine();
    if (Trim(header).empty() || CountPipes(header).Pipes == 0 || !delimiter)
        return false;
    const std::u16string_view marks = Trim(delimiter->Text());
    if (marks.empty() || marks.find_first_not_of(u" -:|") != std::u16string_view::npos ||
        CellBoundaries(header) != CellBoundaries(delimiter->Text()))
        return false;

    auto& table = container.add(std::make_unique<TCMTableBlock>(line.Index()));
    AddTableRow(table, line, FStyling);
    TCMLine& delimiterLine = nextLine();
    if (FStyling)
        delimiterLine.setStyle(marks, TCommonMarkStyle::cmTableMarker);
    std::u16string_view parts = marks;
    if (parts.starts_with(u'|'))
        parts.remove_prefix(1);
    if (parts.ends_with(u'|'))
        parts.remove_suffix(1);
    for (std::size_t from = 0;;) {
        const std::size_t bar = parts.find(u'|', from);
        table.FColumns.push_back(AlignmentOf(parts.substr(from, bar - from)));
        if (bar == std::u16string_view::npos)
            break;
        from = bar + 1;
    }
    for (const TCMLine* row; (row = peekLine()) != nullptr;) {
        const std::u16string_view next = row->Text();
        if (Trim(next).empty() || next.starts_with(u'>') || next.starts_with(u'#') ||
            next.starts_with(u'~') || next.starts_with(u"   "))
            break;
        AddTableRow(table, nextLine(), FStyling);
    }
    return true;
}

void TCommonMarkEngine::addTextBlock(TCMContainerBlock& block, const TCMLine& line)
{
    auto& added = block.add(std::make_unique<TCMTextBlock>(line.Index(), line.focus()));
    if (FStyling)
        added.FSource.push_back(line.sourceRun(0));
}

void TCommonMarkEngine::passFencedCodeBytes(TCMCodeBlock& code, char fence, int indent)
{
    if (!FFromBytes || !FCodeInPlace || FFrames.size() != 1 || FCurrentLine + 1 != FSplitCount)
        return;
    while (FSplitAt < FBytes.size()) {
        const std::size_t end = FByteBreaks->Next(FSplitAt);
        std::string_view text = FBytes.substr(FSplitAt, end - FSplitAt);
        std::size_t spaces = 0;
        while (spaces < 3 && spaces < text.size() && text[spaces] == ' ')
            ++spaces;
        if (spaces < text.size() && text[spaces] == fence)
            return;
        for (spaces = 0; static_cast<int>(spaces) < indent && spaces < text.size() && text[spaces] == ' ';)
            ++spaces;
        keepFencedCodeBytes(code, text.substr(spaces));
        FSplitAt = end + (FBytes.substr(end).starts_with("\r\n") ? 2 : 1);
        ++FSplitCount;
        ++FCurrentLine;
    }
}

void TCommonMarkEngine::keepFencedCodeBytes(TCMCodeBlock& code, std::string_view bytes)
{
    code.FInPlaceBytes = true;
    if (!code.FInPlace.empty()) {
        TCMCodeBlock::TInPlace& last = code.FInPlace.back();
        const std::string_view before = last.bytes();
        if (last.pre() == 0 && before.data() + before.size() + 1 == bytes.data() &&
            before.data()[before.size()] == '\n') {
            last =
                TCMCodeBlock::TInPlace(std::string_view(before.data(), before.size() + 1 + bytes.size()), 0);
            return;
        }
    }
    code.FInPlace.emplace_back(bytes, 0);
}

void TCommonMarkEngine::addCodeLine(TCMCodeBlock& code, TCMTextBlock& text, const TCMLine& line)
{
    if (FCodeInPlace) {
        const TCMSourceRun run = line.sourceRun(0);
        const std::size_t start = std::min(run.Start, line.Text().size());
        if (FFromBytes) {
            const std::string_view bytes = FLineBytes[static_cast<std::size_t>(line.Index() % kWindow)];
            code.FInPlace.emplace_back(bytes.substr(zelvo::Utf8Size(line.Text().substr(0, start))), run.Pre);
            code.FInPlaceBytes = true;
        } else
            code.FInPlace.emplace_back(line.Text().substr(start), run.Pre);
        return;
    }
    if (FStyling)
        text.FSource.push_back(line.sourceRun(text.FText.size()));
    std::u16string spill;
    text.FText += line.focusView(spill);
    text.FText += u'\n';
}

void TCommonMarkProcessor::SetUnSafe(bool value)
{
    if (value)
        throw EMarkdownError("The common mark processor cannot operate in unsafe mode+");
}

std::u16string TCommonMarkProcessor::process(const std::u16string& source)
{
    return TCommonMarkEngine::process(source, true);
}
