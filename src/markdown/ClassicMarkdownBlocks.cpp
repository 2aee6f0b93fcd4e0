/*
 * Sorts lines of Markdown into types, strips their markers and keeps the tree of blocks they are
 * moved into. A block owns a chain of lines and a chain of child blocks; leading lines are cut off
 * into a new child, whose list, quote or heading markers are then removed so that its text can be
 * classified again. Each line caches its count of leading and trailing spaces, which Init must
 * renew after the text changes. It also caches whether it starts an HTML block and where that
 * ends; this depends on the lines after it, so it must be reset when the text or the chain
 * changes.
 */
#include "markdown/ClassicMarkdownBlocks.h"

#include "markdown/ClassicMarkdownEmitter.h"
#include "markdown/ClassicMarkdownHtml.h"

#include <algorithm>
#include <vector>

namespace {

// The characters a backslash escapes in definitions.
bool IsDefinitionEscape(char16_t c)
{
    return std::u16string_view(u"!\"#'()*+-.>[\\]_{}~`").find(c) != std::u16string_view::npos;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// True when every character other than spaces from start on is c.
bool OnlyCharAndSpaces(std::u16string_view s, int start, char16_t c, int& count)
{
    count = 0;
    for (std::size_t i = static_cast<std::size_t>(start); i < s.size(); ++i) {
        if (s[i] == c)
            ++count;
        else if (s[i] != u' ')
            return false;
    }
    return true;
}

// Only '*', '-' and '_' may be passed: any other character would share the slot of '_' and get its
// cached answer.
int RulerCharSlot(char16_t c)
{
    return c == u'*' ? 0 : c == u'-' ? 1 : 2;
}

// The first tag at start when it opens a block element other than "hr" and is not closed
// by "/>": the element's name, else empty. end receives the tag's last index.
std::u16string BlockOpener(std::u16string_view s, int start, int& end, bool& isTag, TTagEnds* ends = nullptr)
{
    std::u16string tag;
    end = TUtils::readXML(tag, s, false, start, ends);
    isTag = end >= 0;
    if (end < 0)
        return {};
    // Lower case lets "<DIV>" be matched by "</div>".
    std::u16string name = TUtils::toLower(TUtils::getXMLTag(tag));
    const bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == u'/';
    if (!THTML::isHtmlBlockElement(name) || name == u"hr" || selfClosing)
        return {};
    // A closing tag comes back with its slash, as "/div", and callers tell the two kinds apart by
    // the first character.
    return tag.size() > 1 && tag[1] == u'/' ? u"/" + name : name;
}

} // namespace

std::size_t TLineText::trailingSpaces() const
{
    if (!FTrailingKnown) {
        FTrailing = 0;
        while (FTrailing < FText.size() && FText[FText.size() - 1 - FTrailing] == u' ')
            ++FTrailing;
        FTrailingKnown = true;
    }
    // The run is counted once on the whole of FText, so it can be longer than what is left after
    // the front was dropped: three trailing spaces with one character left give 1.
    return std::min(FTrailing, size());
}

// Answers for the text from an offset on without scanning it again each time a marker is dropped.
// For each ruler character it remembers the last position in FText holding something else; a start
// beyond that position sees only the character and spaces. In "- - * * *" that position is 2 for
// '*', so a start at 0 fails and one at 4 succeeds with count 3. On false, count is left
// unwritten.
bool TLineText::onlyCharAndSpaces(char16_t c, std::size_t from, int& count) const
{
    const int slot = RulerCharSlot(c);
    if (!FOtherKnown[slot]) {
        std::size_t i = FText.size();
        while (i > 0 && (FText[i - 1] == c || FText[i - 1] == u' '))
            --i;
        // Here npos means that no other character occurs at all.
        FLastOther[slot] = i == 0 ? std::u16string::npos : i - 1;
        FOtherKnown[slot] = true;
    }
    const std::size_t at = FStart + from;
    if (FLastOther[slot] != std::u16string::npos && FLastOther[slot] >= at)
        return false;
    if (FCountChar != c || FCountFrom != at) {
        OnlyCharAndSpaces(view(), static_cast<int>(from), c, FCount);
        FCountChar = c;
        FCountFrom = at;
    }
    count = FCount;
    return true;
}

// Left to the default, each line would free its successor from within its own destructor, and a
// long text could exhaust the stack.
TLine::~TLine()
{
    // Each step frees one line whose own successor is already detached.
    for (std::unique_ptr<TLine> next = std::move(FNext); next;)
        next = std::move(next->FNext);
}

// Recounts the spaces at both ends. It must run after each change to FValue, since FLeading is
// used as an index into it. A line of spaces alone becomes an empty one, so a line that is not
// empty has a character other than a space at FLeading.
void TLine::Init()
{
    FLeading = 0;
    while (FLeading < static_cast<int>(FValue.size()) && FValue[FLeading] == u' ')
        ++FLeading;
    if (FLeading == static_cast<int>(FValue.size())) {
        FValue.clear();
        FLeading = 0;
        FTrailing = 0;
        FIsEmpty = true;
        return;
    }
    FIsEmpty = false;
    FTrailing = static_cast<int>(FValue.trailingSpaces());
}

bool TLine::skipSpaces()
{
    while (FPosition < static_cast<int>(FValue.size()) && FValue[FPosition] == u' ')
        ++FPosition;
    return FPosition < static_cast<int>(FValue.size());
}

// Appends to out up to a stop character, which is left unread at FPosition. An escaped character
// is taken without its backslash and does not stop the reading: "a\)b)" with the stop ")" gives
// "a)b" and halts at index 4. When the line runs out first, lineEndStops decides the answer.
bool TLine::readUntil(std::u16string& out, std::u16string_view stops, bool lineEndStops)
{
    const int n = static_cast<int>(FValue.size());
    while (FPosition < n) {
        const char16_t c = FValue[FPosition];
        if (stops.find(c) != std::u16string_view::npos)
            return true;
        if (c == u'\\' && FPosition + 1 < n && IsDefinitionEscape(FValue[FPosition + 1])) {
            out += FValue[FPosition + 1];
            FPosition += 2;
        } else {
            out += c;
            ++FPosition;
        }
    }
    return lineEndStops;
}

void TLine::setEmpty()
{
    FValue.clear();
    FLeading = 0;
    FTrailing = 0;
    FIsEmpty = true;
}

void TLine::resetXml()
{
    // 0 means not yet known, 1 that no HTML block starts here, and 2 that one does and ends at
    // FXmlEndLine.
    FXmlKnown = 0;
    FXmlEndLine = nullptr;
}

// From a line on, the tags of block elements go through one stack: an opening tag is pushed,
// a closing one must match the top and pops it. Every line that starts with an opening tag
// gets its answer in the same pass: the line where its own tag is popped (the stack of a
// scan starting there would empty on it), or none when a closing tag fails to match while
// it waits or the text ends first. One pass thus answers for the whole rest of the chain.
void TLine::scanBlockTags()
{
    struct TOpen {
        std::u16string name;
        TLine* starter; // the line this tag starts, or nothing
    };
    std::vector<TOpen> stack;
    // Lines whose tag was already popped are off the stack and keep their answer.
    const auto failAll = [&] {
        for (const TOpen& open : stack)
            if (open.starter)
                open.starter->FXmlKnown = 1;
        stack.clear();
    };
    for (TLine* line = this; line; line = line->FNext.get()) {
        const std::u16string_view s = line->FValue;
        TTagEnds ends(s);
        for (std::size_t at = s.find(u'<'); at != std::u16string_view::npos; at = s.find(u'<', at + 1)) {
            int end = 0;
            bool isTag = false;
            const std::u16string name = BlockOpener(s, static_cast<int>(at), end, isTag, &ends);
            if (!isTag)
                continue;
            const std::size_t tagStart = at;
            // The search resumes behind the tag, so a '<' inside one of its attributes is not read
            // as another tag.
            at = static_cast<std::size_t>(end);
            if (name.empty())
                continue;
            if (name[0] != u'/') {
                // Only a tag at the line's first character after the indent can start a block;
                // others are stacked just to be matched.
                TLine* starter = tagStart == static_cast<std::size_t>(line->FLeading) ? line : nullptr;
                stack.push_back({name, starter});
                continue;
            }
            // A closing tag with nothing open is skipped and spoils no later block.
            if (stack.empty())
                continue;
            if (stack.back().name != std::u16string_view(name).substr(1)) {
                failAll();
                continue;
            }
            // With the lines "<div>", "<p>x" and "</p></div>", the third line pops p and then div,
            // so both earlier lines get it as their end.
            if (TLine* starter = stack.back().starter) {
                starter->FXmlKnown = 2;
                starter->FXmlEndLine = line;
            }
            stack.pop_back();
        }
    }
    failAll();
}

// True when the line starts an HTML block, with FXmlEndLine then set to its last line. Comments
// and paired tags look ahead once and cache the answer, also for later lines met on the way, so a
// run of unclosed openers does not rescan the text for each line.
bool TLine::checkHTML()
{
    const std::u16string_view s = FValue;
    if (s.substr(FLeading).starts_with(u"<!--")) {
        if (FXmlKnown == 0) {
            // Comment lines passed on the way have no "-->" either: they share the answer.
            std::vector<TLine*> waiting{this};
            TLine* end = nullptr;
            // The search starts behind the "<!--", so the "-->" within "<!-->" does not close the
            // comment it belongs to.
            std::size_t from = static_cast<std::size_t>(FLeading) + 4;
            for (TLine* line = this; line && !end; line = line->FNext.get(), from = 0) {
                if (line->FValue.find(u"-->", from) != std::u16string::npos)
                    end = line;
                else if (line != this && line->FValue.substr(line->FLeading).starts_with(u"<!--"))
                    waiting.push_back(line);
            }
            for (TLine* line : waiting) {
                line->FXmlKnown = end ? 2 : 1;
                line->FXmlEndLine = end;
            }
        }
        return FXmlKnown == 2;
    }
    int end = 0;
    bool isTag = false;
    const std::u16string name = BlockOpener(s, FLeading, end, isTag);
    if (!isTag)
        return false;
    if (name.empty()) {
        // A block element's "hr" or "/>" tag makes a one-line block; any other tag none.
        std::u16string tag;
        TUtils::readXML(tag, s, false, FLeading);
        const std::u16string tagName = TUtils::toLower(TUtils::getXMLTag(tag));
        if (!THTML::isHtmlBlockElement(tagName) || (tag.size() > 1 && tag[1] == u'/'))
            return false;
        // FXmlKnown is left alone here, as this answer comes from the line's own tag and is worked
        // out again on each call.
        FXmlEndLine = this;
        return true;
    }
    if (name[0] == u'/')
        return false;
    if (FXmlKnown == 0)
        scanBlockTags();
    return FXmlKnown == 2;
}

// The order of the tests decides between types that look alike, and the first match wins. The
// empty test comes first because the later ones read the character at FLeading.
TLineType TLine::getLineType(const TConfiguration& config)
{
    if (FIsEmpty)
        return TLineType::ltEMPTY;
    if (FLeading > 3)
        return TLineType::ltCODE;
    const std::u16string_view s = FValue;
    const char16_t first = s[FLeading];
    if (first == u'#')
        return TLineType::ltHEADLINE;
    if (first == u'>')
        return TLineType::ltBQUOTE;
    const int length = static_cast<int>(s.size()) - FLeading - FTrailing;
    // Counts the fence characters at the start: "```java" gives 3. Spaces between them are passed
    // over only when the configuration allows it; otherwise the first one ends the count.
    if (config.FforceExtendedProfile && length > 2 && (first == u'`' || first == u'~')) {
        int count = 0;
        for (int i = FLeading; i < static_cast<int>(s.size()); ++i) {
            if (s[i] == first)
                ++count;
            else if (!(s[i] == u' ' && config.FallowSpacesInFencedDelimiters))
                break;
        }
        if (count >= 3)
            return TLineType::ltFENCED_CODE;
    }
    // Tested before the lists, since "* * *" would also pass as a list item. "- -" has only two
    // marks and goes on to be a list.
    if (length > 2 && (first == u'*' || first == u'-' || first == u'_')) {
        int count = 0;
        if (FValue.onlyCharAndSpaces(first, static_cast<std::size_t>(FLeading), count) && count >= 3)
            return TLineType::ltHR;
    }
    if ((first == u'*' || first == u'+' || first == u'-') && FLeading + 1 < static_cast<int>(s.size()) &&
        s[FLeading + 1] == u' ')
        return TLineType::ltULIST;
    // Needs digits, a point and a space: "12. x" is an item, "12.5" is not.
    if (IsDigit(first)) {
        int i = FLeading;
        while (i < static_cast<int>(s.size()) && IsDigit(s[i]))
            ++i;
        if (i + 1 < static_cast<int>(s.size()) && s[i] == u'.' && s[i + 1] == u' ')
            return TLineType::ltOLIST;
    }
    if (first == u'<' && checkHTML())
        return TLineType::ltXML;
    // An underline turns this line into a heading only if nothing above matched. It must begin in
    // the next line's first column, and a single '-' or '=' is enough.
    if (FNext && !FNext->FIsEmpty) {
        const std::u16string_view next = FNext->FValue;
        int count = 0;
        if (next[0] == u'-' && OnlyCharAndSpaces(next, 0, u'-', count))
            return TLineType::ltHEADLINE2;
        if (next[0] == u'=' && OnlyCharAndSpaces(next, 0, u'=', count))
            return TLineType::ltHEADLINE1;
    }
    return TLineType::ltOTHER;
}

// Takes a closing "{#id}" off the line and returns the id, trimmed. "Title  {#top}" gives "top"
// and leaves "Title". Where no complete mark is found the result is empty and the text is
// unchanged, though FPosition may have moved.
std::u16string TLine::stripID()
{
    const int end = static_cast<int>(FValue.size()) - FTrailing;
    if (FIsEmpty || end <= 0 || FValue[end - 1] != u'}')
        return {};
    // The last "{#" on the line: braces earlier on belong to the text.
    int open = -1;
    // A backslash hides the character after it, so an escaped brace does not open a mark.
    for (int i = FLeading; i + 1 < end; ++i) {
        if (FValue[i] == u'\\')
            ++i;
        else if (FValue[i] == u'{' && FValue[i + 1] == u'#')
            open = i;
    }
    if (open < 0)
        return {};
    std::u16string id;
    FPosition = open + 2;
    while (FPosition < end) {
        const char16_t c = FValue[FPosition];
        if (c == u'\\' && FPosition + 1 < end) {
            id += FValue[FPosition + 1];
            FPosition += 2;
            continue;
        }
        if (c == u'}')
            break;
        id += c;
        ++FPosition;
    }
    // The last brace was itself escaped, so nothing closes the mark.
    if (FPosition >= end)
        return {};
    const auto first = id.find_first_not_of(u' ');
    id = first == std::u16string::npos ? std::u16string()
                                       : id.substr(first, id.find_last_not_of(u' ') - first + 1);
    int cut = open;
    while (cut > FLeading && FValue[cut - 1] == u' ')
        --cut;
    FValue.keepFront(static_cast<std::size_t>(cut));
    Init();
    return id;
}

// Expects '>' as the first character after the indent, and removes it with at most one space.
// Further spaces count as indent: '>' with five spaces after it leaves four, which makes the line
// code. The caller must reset the cached HTML answers.
void TLine::stripQuoteMarker()
{
    std::size_t cut = static_cast<std::size_t>(FLeading) + 1;
    if (cut < FValue.size() && FValue[cut] == u' ')
        ++cut;
    FValue.dropFront(cut);
    Init();
    if (FIsEmpty)
        setEmpty();
}

TMarkdownBlock::~TMarkdownBlock()
{
    // Children and siblings are detached first, so that freeing one block never frees
    // another one inside it.
    std::vector<std::unique_ptr<TMarkdownBlock>> pending;
    if (FBlocks)
        pending.push_back(std::move(FBlocks));
    if (FNext)
        pending.push_back(std::move(FNext));
    // By the time a block is freed here it has no child or sibling left, so its destructor does
    // not recurse, however deep the nesting.
    while (!pending.empty()) {
        std::unique_ptr<TMarkdownBlock> block = std::move(pending.back());
        pending.pop_back();
        if (block->FBlocks)
            pending.push_back(std::move(block->FBlocks));
        if (block->FNext)
            pending.push_back(std::move(block->FNext));
    }
}

void TMarkdownBlock::addLine(std::unique_ptr<TLine> line)
{
    // Taken before the move, which leaves line null.
    TLine* added = line.get();
    added->FPrevious = FLineTail;
    if (FLineTail) {
        FLineTail->FNext = std::move(line);
    } else {
        FLines = std::move(line);
    }
    FLineTail = added;
}

// Needed after the text of lines was cut, as tags may then stand at a line's start that did not
// before.
void TMarkdownBlock::resetXml()
{
    for (TLine* line = FLines.get(); line; line = line->FNext.get())
        line->resetXml();
}

TMarkdownBlock* TMarkdownBlock::splitOff(TLine* line)
{
    // What the moved lines learned about HTML blocks looked past the cut.
    for (TLine* moved = FLines.get(); moved != line->FNext.get(); moved = moved->FNext.get())
        moved->resetXml();
    // The lines that stay behind keep their answers, because a scan only looks forward.
    return moveOff(line);
}

// Moves the lines from the first up to and including line into a new last child, which this block
// owns. The line must belong to this block. Cached HTML answers are left as they are; splitOff is
// the variant that clears them.
TMarkdownBlock* TMarkdownBlock::moveOff(TLine* line)
{
    auto child = std::make_unique<TMarkdownBlock>();
    child->FLines = std::move(FLines);
    child->FLineTail = line;
    // Cuts the chain: the child's last line loses its successor, and the rest becomes this block's
    // own chain, which may be empty.
    FLines = std::move(line->FNext);
    if (FLines)
        FLines->FPrevious = nullptr;
    else
        FLineTail = nullptr;
    TMarkdownBlock* added = child.get();
    if (FBlockTail)
        FBlockTail->FNext = std::move(child);
    else
        FBlocks = std::move(child);
    FBlockTail = added;
    return added;
}

void TMarkdownBlock::deleteLine(TLine* line)
{
    TLine* previous = line->FPrevious;
    // The successor is detached first, since freeing a line also frees all that still hangs on it.
    // The pointer passed in is dead when the method returns.
    std::unique_ptr<TLine> next = std::move(line->FNext);
    TLine* after = next.get();
    if (after)
        after->FPrevious = previous;
    else
        FLineTail = previous;
    if (previous)
        previous->FNext = std::move(next); // frees line
    else
        FLines = std::move(next);
}

void TMarkdownBlock::dropLeadingEmptyLines()
{
    while (FLines && FLines->FIsEmpty)
        deleteLine(FLines.get());
}

void TMarkdownBlock::dropTrailingEmptyLines()
{
    // deleteLine moves FLineTail back each time, so the loop ends at a line with text or with no
    // lines left.
    while (FLineTail && FLineTail->FIsEmpty)
        deleteLine(FLineTail);
}

void TMarkdownBlock::trimEmptyLines()
{
    dropLeadingEmptyLines();
    dropTrailingEmptyLines();
}

void TMarkdownBlock::stripListIndent(const TConfiguration& config)
{
    for (TLine* line = FLines.get(); line; line = line->FNext.get()) {
        if (line->FIsEmpty)
            continue;
        // The type is read before the cut, from the text as it stands. "  - x" loses 4 characters
        // and "12. x" also 4, both leaving "x". Another line loses up to four spaces of indent. A
        // marker indented by four or more counts as code here, so "    - x" becomes "- x" and
        // survives as a nested item.
        const TLineType type = line->getLineType(config);
        std::size_t cut = 0;
        if (type == TLineType::ltULIST)
            cut = static_cast<std::size_t>(line->FLeading) + 2;
        else if (type == TLineType::ltOLIST)
            cut = line->FValue.find(u". ") + 2;
        else
            cut = static_cast<std::size_t>(line->FLeading >= 4 ? 4 : line->FLeading);
        line->FValue.dropFront(cut);
        line->Init();
        if (line->FIsEmpty)
            line->setEmpty();
    }
    // Cleared only after the loop, because getLineType may itself have cached answers while some
    // lines were still uncut.
    resetXml();
}

void TMarkdownBlock::stripQuotePrefix()
{
    // Lines without the marker stay in the block unchanged.
    for (TLine* line = FLines.get(); line; line = line->FNext.get())
        if (line->quoteMarked())
            line->stripQuoteMarker();
    resetXml();
}

// Reduces the first line to its heading text and sets the depth, at most 6. No space is needed
// after the opening marks, and closing ones are dropped: "## Title ##" gives depth 2 and "Title".
void TMarkdownBlock::makeHeadline()
{
    TLine* line = FLines.get();
    if (!line || line->FIsEmpty || line->FValue[line->FLeading] != u'#')
        return;
    TLineText& s = line->FValue;
    std::size_t i = static_cast<std::size_t>(line->FLeading);
    int level = 0;
    while (i < s.size() && s[i] == u'#') {
        ++level;
        ++i;
    }
    FHlDepth = level > 6 ? 6 : level;
    while (i < s.size() && s[i] == u' ')
        ++i;
    std::size_t end = s.size();
    while (end > i && s[end - 1] == u' ')
        --end;
    while (end > i && s[end - 1] == u'#')
        --end;
    while (end > i && s[end - 1] == u' ')
        --end;
    // The end is cut first, because it is counted from the old front: in "## Title ##" end is 8
    // and i is 3, and dropping the front first would shift it by 3.
    s.keepFront(end);
    s.dropFront(i);
    line->Init();
    if (line->FIsEmpty)
        line->setEmpty();
}

// A single paragraph in one item makes the whole list loose: the untyped children of all its items
// that hold text then become paragraphs too. Without one, nothing changes.
void TMarkdownBlock::markLooseItems()
{
    bool loose = false;
    for (TMarkdownBlock* item = FBlocks.get(); item && !loose; item = item->FNext.get())
        for (TMarkdownBlock* child = item->FBlocks.get(); child && !loose; child = child->FNext.get())
            loose = child->FType == TBlockType::btPARAGRAPH;
    if (!loose)
        return;
    for (TMarkdownBlock* item = FBlocks.get(); item; item = item->FNext.get())
        for (TMarkdownBlock* child = item->FBlocks.get(); child; child = child->FNext.get()) {
            bool text = false;
            for (TLine* line = child->FLines.get(); line && !text; line = line->FNext.get())
                text = !line->FIsEmpty;
            // Only the blank lines split off before a heading make a child without text;
            // as a paragraph it would write an empty element.
            if (child->FType == TBlockType::btNONE && text)
                child->FType = TBlockType::btPARAGRAPH;
        }
}
