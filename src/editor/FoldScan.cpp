// The rules of the fold scan: it walks the rows once and marks the foldable ranges (comment
// blocks, the ranges of the syntax's fold definitions, functions found by the look of their
// row, indentation blocks) through FoldRows, which the background thread's pass
// (QXMemoFoldScanPass.cpp) fills with its accessors and a plan beside the rows.
#include "editor/FoldCountLog.h"
#include "editor/FoldScan.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/ScanText.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/RowAttributeRef.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using zelvo::FoldOptions;
using zelvo::FoldRows;
using zelvo::RowAttributeRef;
using zelvo::RowFacts;
namespace scan = zelvo::scan;

constexpr char16_t kLastMarker = 0x00A8; // "¨" in a begin or end text
constexpr int kMaxLevel = 127;
constexpr int kBeginSearchRows = 10;
// A comment block folds from five rows on: fewer are not worth a fold marker.
constexpr int kMinCommentSpan = 4;

bool IsFoldBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00A0;
}

bool IsBlankRow(std::u16string_view s)
{
    return std::all_of(s.begin(), s.end(), IsFoldBlank);
}

// 1-based column of the first character that is no blank; 0 on a blank row.
int FirstNonBlank(std::u16string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!IsFoldBlank(s[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

bool BlankPrefix(std::u16string_view s, int p)
{
    return p >= 1 && IsBlankRow(s.substr(0, static_cast<std::size_t>(p - 1)));
}

// The last occurrence of What; 0 when none.
int FindLast(std::u16string_view s, std::u16string_view what)
{
    if (what.empty())
        return 0;
    const auto at = s.rfind(what);
    return at == std::u16string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// A text of a fold definition with its leading markers noted and removed: "^" (the text
// begins the row), "~" (on an id: only words before it; on an end: the fold ends on the last
// row with text above it), and, in begin and end texts, "¨" anywhere (the last occurrence
// counts). "^" and "~" may both lead, in either order.
struct FoldText {
    std::u16string text;
    bool rowStart = false;
    bool tilde = false;
    bool last = false;
};

FoldText ParseFoldText(std::u16string_view s, bool lastMarker)
{
    FoldText t;
    std::size_t i = 0;
    for (; i < s.size() && i < 2; ++i) {
        if (s[i] == u'^' && !t.rowStart)
            t.rowStart = true;
        else if (s[i] == u'~' && !t.tilde)
            t.tilde = true;
        else
            break;
    }
    t.text = s.substr(i);
    if (lastMarker && t.text.find(kLastMarker) != std::u16string::npos) {
        t.last = true;
        std::erase(t.text, kLastMarker);
    }
    return t;
}

// The texts a "|" separates in a begin or end text; empty ones are left out.
std::vector<std::u16string> Alternatives(std::u16string_view text)
{
    std::vector<std::u16string> out;
    while (!text.empty()) {
        const auto bar = text.find(u'|');
        if (bar != 0)
            out.emplace_back(text.substr(0, bar));
        if (bar == std::u16string_view::npos)
            break;
        text.remove_prefix(bar + 1);
    }
    return out;
}

// A char of a name: a letter or digit (any script), or "_".
bool IsIdentifierChar(char16_t c)
{
    return c == u'_' || u_isalnum(c);
}

// A text that begins or ends with a word character counts only as a whole word there: "do"
// is no begin inside "docs" or "sudo", "fi" no end inside "file".
bool WholeWordAt(std::u16string_view s, int q, std::u16string_view text)
{
    const std::size_t at = static_cast<std::size_t>(q - 1);
    const std::size_t after = at + text.size();
    return !(IsIdentifierChar(text.front()) && at > 0 && IsIdentifierChar(s[at - 1])) &&
           !(IsIdentifierChar(text.back()) && after < s.size() && IsIdentifierChar(s[after]));
}

// The innermost namespace, class or method fold around the rows being scanned.
struct TNodeLevelInfo {
    std::int32_t StartLine = -1;
    std::int32_t EndLine = -1;
    std::int8_t Level = 0;
};

bool Encloses(const TNodeLevelInfo& n, int row)
{
    return n.StartLine >= 0 && n.EndLine > 0 && n.StartLine < row && row < n.EndLine;
}

// A definition whose search for a block's end only counts its begins and ends, the same on
// every row but its head's: of two such searches standing at the start of a row (of heads at
// the same indentation, where the end must stand at the head's), the one with more open ends
// after the other, or never.
bool CountsOnly(const TNodes& d)
{
    const bool codeTest = d.level == nltRegion || d.level == nltNestedRegion || d.level == nltCommentRegion;
    const bool tags = codeTest && !d.wId.empty() && d.wId.front() == u'<';
    return !tags && !d.wEnd.empty() && d.wEnd.find(kLastMarker) == std::u16string::npos &&
           d.wStart.find(kLastMarker) == std::u16string::npos;
}

// A begin or an end text that a block search counts on a row, at a 1-based column.
struct BlockMark {
    int pos;
    int length;
    bool begin;
};

// What the searches of one definition's blocks found on the rows below the head candidate:
// the search for a nested block's end goes over the rows of the blocks around it again, and
// would find the same begins and ends there. Rows are kept in order from the candidate on, up
// to a cap (a block never closed reaches the last row); those with more marks than a row
// holds here are counted again.
class BlockMarkCache {
public:
    static constexpr std::size_t kMarks = 6;
    static constexpr std::size_t kRows = 1u << 16;
    struct Row {
        bool kept = false;
        bool ignorable = false;
        std::uint8_t count = 0;
        std::array<BlockMark, kMarks> marks;
    };

    explicit BlockMarkCache(const TNodes* Def) : def_(Def) {}
    const TNodes* Def() const { return def_; }
    const Row* Find(int r) const
    {
        if (r < base_ || static_cast<std::size_t>(r - base_) >= rows_.size())
            return nullptr;
        const Row& row = rows_[static_cast<std::size_t>(r - base_)];
        return row.kept ? &row : nullptr;
    }
    // Keeps what row r holds when it follows the rows kept (rows are read downwards).
    void Keep(int r, bool Ignorable, const std::vector<BlockMark>& Marks)
    {
        if (rows_.empty())
            base_ = r;
        if (r != base_ + static_cast<int>(rows_.size()) || rows_.size() >= kRows)
            return;
        Row& row = rows_.emplace_back();
        row.ignorable = Ignorable;
        row.kept = Marks.size() <= kMarks;
        if (row.kept) {
            row.count = static_cast<std::uint8_t>(Marks.size());
            std::copy(Marks.begin(), Marks.end(), row.marks.begin());
        }
    }
    // The head candidate has come to row a: no search reads the rows above it again.
    void DropBelow(int a)
    {
        while (!rows_.empty() && base_ < a) {
            rows_.pop_front();
            ++base_;
        }
        closes_.erase(closes_.begin(), closes_.lower_bound(a));
    }
    // Of a definition whose end must stand at its head's indentation, each search counts the
    // blocks inside its own too: where the count of a row holding one begin and nothing else
    // came back to where it stood above that row. The search from that row, when it comes to
    // be a head, counts the same marks and comes back there as well.
    void KeepClose(int Head, int End) { closes_[Head] = End; }
    // Where the count of a block whose head row holds one begin and nothing else comes back to
    // nothing; 0 when no search counted it.
    int CloseOf(int Head) const
    {
        const auto it = closes_.find(Head);
        return it == closes_.end() ? 0 : it->second;
    }

private:
    const TNodes* def_;
    int base_ = 0;
    std::deque<Row> rows_;
    std::map<int, int> closes_;
};

class FoldScan {
public:
    FoldScan(const FoldOptions& options, const FoldRows& rows) : opt_(options), rows_(rows), n_(rows.count) {}

    // False when the thread had to yield before the end.
    bool Run();

private:
    enum class CommentMode { Column1, Indented, Start };
    struct Definition {
        const TNodes* node;
        int column; // where its id matched; 0 when found by the row's look
    };

    bool Broken()
    {
        if (!broken_ && rows_.yield())
            broken_ = true;
        return broken_;
    }
    const std::u16string& Text(int row);
    RowFacts Facts(int row) const { return rows_.facts(row); }
    bool Blank(int row) { return IsBlankRow(Text(row)); }
    int Find(std::u16string_view s, std::u16string_view what, int from = 1) const
    {
        return scan::Find(s, what, from, case_);
    }
    static int LevelOf(const RowFacts& f) { return std::clamp(f.tempLevel + 1, 1, kMaxLevel); }

    int LineCommentAt(std::u16string_view s, int p) const;
    int FirstLineComment(std::u16string_view s) const;
    bool IsCommentRow(int row, CommentMode mode);
    bool CommentRegionMarker(std::u16string_view s) const;
    bool Ignorable(int row);
    bool OpensCommentAt(std::u16string_view s, int p) const;
    bool OpensWithComment(int row);
    int NextContentRow(int row);
    bool TrailingRest(std::u16string_view s, int p) const;

    std::optional<int> CommentBlock(int row);
    Definition FindDefinition(int row);
    int FindId(std::u16string_view s, const FoldText& id) const;
    std::u16string AutoId(std::u16string_view s) const;
    const TNodes* AutoDefinition() const;
    struct FunctionHead {
        TCEListItemType kind;
        int body; // the row its body opens on
    };
    std::optional<FunctionHead> FunctionHeadAt(int row, const TNodes* found);
    std::optional<FunctionHead> NamedHeadAt(int row, const RowFacts& f, const TNodes& rule);
    std::optional<int> BodyBelow(int row, const RowFacts& f, int from, const FoldText& begin);
    bool LedByWords(std::u16string_view s) const;
    bool AssignedValue(std::u16string_view s) const;
    bool InClassBody(int row, const RowFacts& f);
    bool ClassOpensAt(int row, int depth);
    bool ClassHeadOpens(int head, int body);
    void NameLeftRow();
    bool Excluded(const std::u16string& id) const;
    // Kind: the kind the fold is marked with when not the definition's own (ceNone).
    int BlockScan(const TNodes& d, int h, int p, int level, const FoldRows::Resume* resume = nullptr,
                  TCEListItemType Kind = ceNone);
    // The phases of BlockScan, on the search under way.
    struct BlockSearch;
    bool LookHeadOpens(const TNodes& d, int h, const FoldText& b);
    void StartCount(BlockSearch& s);
    void KeepCount(const BlockSearch& s);
    int StayedOpen(BlockSearch& s);
    // Of a tag search: whether the text stands in a tag, and in which quotes.
    struct TagState {
        bool open = false;
        char16_t quote = 0; // the quote of an attribute value the tag is in
    };
    TagState TagBefore(const BlockSearch& s, int r, const std::u16string& text, int q) const;
    int FoundEnd(BlockSearch& s, int end, int agreed);
    std::optional<int> AgreedEnd(BlockSearch& s, int r);
    void PassCountedRows(BlockSearch& s, int& r);
    bool RowMarks(BlockSearch& s, int r);
    int CountMarks(BlockSearch& s, int r, bool counted);
    std::optional<int> EndAt(BlockSearch& s, int r, int q);
    bool OneRowBlock(const TNodes& d, int row);
    int BeginSearch(const TNodes& d, int row);
    int IndentHead(int row);
    int FoldEnd(const TNodes& d, int h, int headIndent, int row);
    int SettleBack(int h, int row);
    void LeaveRecords(int row);
    // Item: a function's one-row item, which no option that hides folds leaves out. The fold of
    // the row a function's declaration names (named_) takes the function's kind.
    bool MarkFold(int head, int h, int e, int level, TCEListItemType kind, bool comment, bool item = false);
    void Record(TCEListItemType kind, int h, int e, std::int8_t level);

    // The set in effect at the head candidate: its definitions, comments and options serve
    // the searches that start there. False when the row has none.
    bool UseSetOf(int row);

    const TQXCustomMemoStyles* set_ = nullptr;
    const FoldOptions opt_;
    const FoldRows& rows_;
    const int n_;
    bool case_ = false;
    bool broken_ = false;
    TNodes node_; // the default definition: the syntax's default begin and end texts
    std::vector<std::u16string_view> lineComments_; // into the set's lists
    // The current namespace, class and method folds, each with the enclosing ones under it.
    std::array<std::vector<TNodeLevelInfo>, 3> records_;
    std::array<std::pair<int, std::u16string>, 4> texts_{{{-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}}};
    std::size_t nextText_ = 0;
    // Of the search under way, at the start of each row below its head: its depth, and the
    // least it came to on the row (see FoldRows::open).
    zelvo::FoldCountLog depths_;
    // A long count of a block's begins and ends (to its end, to the last row, or to where it
    // was known to stay open): its definition, the first row below its head, and its depth
    // and least depth on each row.
    struct Count {
        const TNodes* def = nullptr;
        int from = 0;
        zelvo::FoldCountLog depths;
    } count_;
    std::deque<BlockMarkCache> marks_; // one per definition searched
    // Of the search of the enclosingAt_-th enclosing block (FoldRows::enclosing) under way:
    // where it ends, and where it agreed with the earlier scan's; -1 when it did not.
    struct Resumed {
        int end = -1;
        int agreed = -1;
    } resumed_;
    std::size_t enclosingAt_ = 0;
    // The row a function's or class's declaration names, its kind and level, until the scan
    // has gone on from it: the fold the row heads takes the kind, and a row that heads none is
    // an item of one row (NameLeftRow).
    struct Named {
        int row = -1;
        TCEListItemType kind = ceNone;
        int level = 0;
    } named_;
    // Of each brace depth: the row where the block open at that depth opened, up to which row
    // below no row started less deep, and whether a class's body opened there (InClassBody).
    struct Opener {
        int row = -1;
        int through = -1;
        bool cls = false;
    };
    std::vector<Opener> openers_;
    bool classRules_ = false; // the set has list-only rules of classes
};

const std::u16string& FoldScan::Text(int row)
{
    for (const auto& [r, s] : texts_)
        if (r == row)
            return s;
    auto& slot = texts_[nextText_];
    nextText_ = (nextText_ + 1) % texts_.size();
    slot = {row, rows_.text(row)};
    return slot.second;
}

// The length of the line-comment marker at p (the syntax's first list, then its second; each
// may hold several markers separated by "|"); 0 when none stands there.
int FoldScan::LineCommentAt(std::u16string_view s, int p) const
{
    for (const std::u16string_view marker : lineComments_)
        if (scan::MatchAt(s, p, marker))
            return static_cast<int>(marker.size());
    return 0;
}

// The first column where a line-comment marker stands; 0 when none does.
int FoldScan::FirstLineComment(std::u16string_view s) const
{
    int first = 0;
    for (const std::u16string_view marker : lineComments_)
        if (const int at = scan::Find(s, marker, 1); at > 0 && (first == 0 || at < first))
            first = at;
    return first;
}

// A row that begins (in column 1) with the row-start id or end of one of the comment-region
// definitions at the head of the list is such a region's edge, not a comment.
bool FoldScan::CommentRegionMarker(std::u16string_view s) const
{
    for (const auto& node : set_->FNodes) {
        if (node->level != nltCommentRegion)
            break;
        for (const std::u16string* t : {&node->wId, &node->wEnd}) {
            const FoldText f = ParseFoldText(*t, false);
            if (f.rowStart && scan::MatchAt(s, 1, f.text, false))
                return true;
        }
    }
    return false;
}

bool FoldScan::IsCommentRow(int row, CommentMode mode)
{
    const std::u16string& s = Text(row);
    const int p = FirstNonBlank(s);
    if (p == 0 || (mode == CommentMode::Column1 && p != 1) || (mode == CommentMode::Indented && p == 1))
        return false;
    auto closedBlock = [&](const std::u16string& start, const std::u16string& end) {
        return scan::MatchAt(s, p, start) && !end.empty() &&
               scan::Find(s, end, p + static_cast<int>(start.size())) > 0;
    };
    const bool comment = LineCommentAt(s, p) > 0 || closedBlock(set_->FCommentStartA, set_->FCommentEndA) ||
                         closedBlock(set_->FCommentStartB, set_->FCommentEndB);
    return comment && !(p == 1 && CommentRegionMarker(s));
}

// A comment in column 1 is passed over by the searches for a fold's end: the body of an
// indentation block goes on below a line commented out at the margin.
bool FoldScan::Ignorable(int row)
{
    return IsCommentRow(row, CommentMode::Column1);
}

// A comment's opener stands at p: a line comment's, or a block comment's ("<!--", whose "<"
// is no tag).
bool FoldScan::OpensCommentAt(std::u16string_view s, int p) const
{
    return LineCommentAt(s, p) > 0 ||
           (!set_->FCommentStartA.empty() && scan::MatchAt(s, p, set_->FCommentStartA)) ||
           (!set_->FCommentStartB.empty() && scan::MatchAt(s, p, set_->FCommentStartB));
}

// The row's first text opens a comment: no code stands before it.
bool FoldScan::OpensWithComment(int row)
{
    const std::u16string& s = Text(row);
    const int p = FirstNonBlank(s);
    return p > 0 && OpensCommentAt(s, p);
}

int FoldScan::NextContentRow(int row)
{
    int r = row + 1;
    while (r < n_ && (Blank(r) || Ignorable(r)))
        ++r;
    return r;
}

// Nothing of substance from p on: no word character, or only a line comment.
bool FoldScan::TrailingRest(std::u16string_view s, int p) const
{
    const int len = static_cast<int>(s.size());
    int q = std::max(p, 1);
    while (q <= len && IsFoldBlank(s[static_cast<std::size_t>(q - 1)]))
        ++q;
    if (q <= len && LineCommentAt(s, q) > 0)
        return true;
    for (; q <= len; ++q) {
        const char16_t c = s[static_cast<std::size_t>(q - 1)];
        if (c == u'_' || c == u'-' || u_isalnum(c))
            return false;
    }
    return true;
}

// A block comment from this row, or a run of line comments starting here. Found: its end
// row, where the scan goes on below (the row itself for a block too small to fold). A block
// comment whose end is missing, or on its first row, is none.
std::optional<int> FoldScan::CommentBlock(int row)
{
    const std::u16string s = Text(row);
    int end = -1;
    int start = 0;
    const std::u16string* opening = nullptr;
    const std::u16string* closing = nullptr;
    for (auto [open, close] : {std::pair{&set_->FCommentStartA, &set_->FCommentEndA},
                               std::pair{&set_->FCommentStartB, &set_->FCommentEndB}}) {
        const int at = scan::Find(s, *open, 1);
        if (at > 0 && !close->empty() && (start == 0 || at < start)) {
            start = at;
            opening = open;
            closing = close;
        }
    }
    const int lineComment = FirstLineComment(s);
    if (start > 0 && (lineComment == 0 || lineComment > start)) {
        // An opener inside a string or behind a comment opens nothing.
        if (!rows_.code(row, start))
            return std::nullopt;
        if (scan::Find(s, *closing, start + static_cast<int>(opening->size())) > 0)
            return std::nullopt;
        for (int r = row + 1; r < n_ && end < 0; ++r) {
            if (Broken())
                return std::nullopt;
            if (scan::Find(Text(r), *closing, 1) > 0)
                end = r;
        }
        if (end < 0)
            return std::nullopt;
    } else {
        const int p = FirstNonBlank(s);
        const int len = p > 0 ? LineCommentAt(s, p) : 0;
        if (len == 0 || !set_->FNodeOpt_FoldLineComments || !opt_.foldComments)
            return std::nullopt;
        for (const auto& node : set_->FNodes)
            if (node->level == nltRegion || node->level == nltCommentRegion) {
                const FoldText id = ParseFoldText(node->wId, false);
                if (!id.text.empty() && scan::Find(s, id.text, 1) > 0)
                    return std::nullopt;
            }
        const std::u16string marker =
            s.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(len));
        end = row;
        while (end + 1 < n_) {
            if (Broken())
                return std::nullopt;
            const std::u16string& next = Text(end + 1);
            const int q = FirstNonBlank(next);
            if (q == 0 || !scan::MatchAt(next, q, marker))
                break;
            ++end;
        }
        if (end == row)
            return std::nullopt;
    }
    if (opt_.ignoreSmall && end - row < opt_.ignoreSmallNr)
        return end;
    if (end - row < kMinCommentSpan)
        return row;
    // A search for a block's begin or end may have met this block already.
    const RowFacts head = Facts(row);
    if (!head.tempHead)
        MarkFold(row, row, end, LevelOf(head), ceNone, true);
    return end;
}

// The position of a definition's id on the row, with its "^" or "~" condition; 0 when none.
int FoldScan::FindId(std::u16string_view s, const FoldText& id) const
{
    for (int p = Find(s, id.text); p > 0; p = Find(s, id.text, p + 1)) {
        if (id.rowStart) {
            if (BlankPrefix(s, p))
                return p;
            return 0; // a later occurrence has text before it as well
        }
        if (!id.tilde)
            return p;
        bool words = true;
        for (int i = 1; i < p && words; ++i) {
            const char16_t c = s[static_cast<std::size_t>(i - 1)];
            words = IsFoldBlank(c) || u_isalpha(c) ||
                    set_->FNodeOpt_AllowedWordSymbols.find(c) != std::u16string::npos;
        }
        if (words)
            return p;
    }
    return 0;
}

// The name a row would give a function found by its look: the last word before "(" when
// only name characters precede it, else the last word of the row's leading name part; in
// style sheets the selector before "{".
std::u16string FoldScan::AutoId(std::u16string_view s) const
{
    auto trim = [](std::u16string_view v) {
        while (!v.empty() && IsFoldBlank(v.front()))
            v.remove_prefix(1);
        while (!v.empty() && IsFoldBlank(v.back()))
            v.remove_suffix(1);
        return std::u16string(v);
    };
    auto lastWord = [&](std::u16string_view v) {
        const std::u16string t = trim(v);
        const auto blank = t.find_last_of(u" \t\u00A0");
        return blank == std::u16string::npos ? t : t.substr(blank + 1);
    };
    std::u16string name = set_->FSyntaxName;
    for (char16_t& c : name)
        c = scan::FoldCase(c);
    if (name == u"css" || name == u"sass" || name == u"less") {
        const auto brace = s.find(u'{');
        if (brace != std::u16string_view::npos)
            return trim(s.substr(0, brace));
        if (s.find(u';') != std::u16string_view::npos || s.find(u"/*") != std::u16string_view::npos ||
            s.find(u"//") != std::u16string_view::npos)
            return {};
        return trim(s);
    }
    // The syntax's own word characters count too (a private method's "#").
    auto nameChar = [this](char16_t c, std::u16string_view extra) {
        return IsFoldBlank(c) || u_isalnum(c) || extra.find(c) != std::u16string_view::npos ||
               set_->FNodeOpt_AllowedWordSymbols.find(c) != std::u16string::npos;
    };
    const auto paren = s.find(u'(');
    if (paren != std::u16string_view::npos) {
        // A return type may be a pointer, a reference or a template ("struct rq *lock(",
        // "std::map<K, V> &table("): the name is the word after them.
        const std::u16string_view before = s.substr(0, paren);
        for (char16_t c : before)
            if (!nameChar(c, u"@-.:[]_~*&<>,"))
                return {};
        std::u16string id = lastWord(before);
        const auto name = id.find_last_of(u"*&<>,");
        return name == std::u16string::npos ? id : id.substr(name + 1);
    }
    std::size_t i = 0;
    while (i < s.size() && nameChar(s[i], u"-:_~"))
        ++i;
    return lastWord(s.substr(0, i));
}

bool FoldScan::Excluded(const std::u16string& id) const
{
    for (int i = 0; i < set_->FNodeOpt_AutoIdExcludes.Count(); ++i) {
        const std::u16string& x = set_->FNodeOpt_AutoIdExcludes.Get(i);
        if (x.size() == id.size() && scan::MatchAt(id, 1, x, false))
            return true;
    }
    return false;
}

FoldScan::Definition FoldScan::FindDefinition(int row)
{
    const std::u16string& s = Text(row);
    const RowFacts f = Facts(row);
    const int nested = f.tempLevel > 0 ? f.tempLevel : 0;
    const TNodeLevelInfo* cls = records_[1].empty() ? nullptr : &records_[1].back();
    const bool inClass = cls && Encloses(*cls, row);
    const bool directlyInClass = inClass && cls->Level == nested;
    for (const auto& node : set_->FNodes) {
        const FoldText id = ParseFoldText(node->wId, false);
        if (id.text.empty() || node->listOnly)
            continue;
        const int p = FindId(s, id);
        if (p == 0)
            continue;
        const TNodeLevelType l = node->level;
        if (l == nltSkip || ((l == nltNestedOnly || l == nltRegion || l == nltCommentRegion) && nested == 0))
            return {node.get(), p};
        if (node->list_Item == ceProperty)
            return {directlyInClass ? node.get() : &node_, p};
        return {node.get(), p};
    }
    const bool inMethod = !records_[2].empty() && Encloses(records_[2].back(), row);
    if (!IsBlankRow(s) && set_->FList_Method.empty() && !inMethod &&
        (directlyInClass || (!inClass && nested == 0))) {
        const std::u16string id = AutoId(s);
        // A definition that only names functions (FunctionHeadAt) leaves the row to fold as any
        // other: by its indentation where the syntax folds so.
        if (!id.empty() && !Excluded(id))
            if (const TNodes* automatic = AutoDefinition(); automatic && automatic->level != nltNestedOnly)
                return {automatic, 0};
    }
    return {&node_, 0};
}

// The definition of the functions found by the look of their row: the last one without an id
// whose kind is a function's; none when the syntax has none.
const TNodes* FoldScan::AutoDefinition() const
{
    for (auto it = set_->FNodes.rbegin(); it != set_->FNodes.rend(); ++it) {
        const TCEListItemType k = (*it)->list_Item;
        if ((*it)->wId.empty() &&
            (k == ceFunction || k == ceMethod || k == ceConstructor || k == ceDestructor || k == ceLine))
            return it->get();
    }
    return nullptr;
}

// A function's or class's declaration row. The syntax's list-only rules find heads by their
// ids (NamedHeadAt); the functions found by the look of their row are those of a definition
// without an id: outside every block, string, comment and bracket (or directly in a class), the
// row holds a name and its "(" in code, and the function definition's begin text follows after
// the brackets close, with no ";" before it: a prototype, a call or a statement has none, and
// a call whose arguments hold a callback ("describe('x', function () {") opens its block inside
// them. Such a row names the item whatever kind the fold found on it (the braces a block of any
// sort opens) gives, and whether its body opens on it or below. None otherwise.
std::optional<FoldScan::FunctionHead> FoldScan::FunctionHeadAt(int row, const TNodes* found)
{
    if (found != &node_ && found->list_Item != ceUnknown && found->list_Item != ceNone &&
        found->level != nltNestedOnly)
        return std::nullopt;
    const RowFacts f = Facts(row);
    if (f.inCommentOrString || f.brackets > 0)
        return std::nullopt;
    for (const auto& rule : set_->FNodes)
        if (rule->listOnly)
            if (const auto head = NamedHeadAt(row, f, *rule); head || broken_)
                return head;
    // A function definition that folds its blocks itself heads them from the declaration.
    const TNodes* def = set_->FList_Method.empty() ? AutoDefinition() : nullptr;
    if (!def || def->wStart.empty() || def->level >= nltRegion ||
        (found != &node_ && found != def && found->list_Item != ceUnknown))
        return std::nullopt;
    // A row deeper than an unfinished row above goes on with it ("__acquires(lock)" below a
    // signature, the rest of a declaration): it declares nothing of its own. A row that ends
    // with a word the syntax excludes ("then", "else") is finished.
    for (int r = row - 1; r >= 0 && r > row - kBeginSearchRows; --r) {
        std::u16string_view above = Text(r);
        while (!above.empty() && IsFoldBlank(above.back()))
            above.remove_suffix(1);
        if (above.empty() || std::u16string_view(u";{}:").find(above.back()) != std::u16string_view::npos ||
            above.ends_with(u"*/"))
            break;
        std::size_t word = above.size();
        while (word > 0 && IsIdentifierChar(above[word - 1]))
            --word;
        if (word < above.size() && Excluded(std::u16string(above.substr(word))))
            break;
        if (Facts(r).indent < f.indent)
            return std::nullopt;
    }
    const std::u16string& s = Text(row);
    const int paren = scan::Find(s, u"(", 1);
    if (paren == 0 || !rows_.code(row, paren) || rows_.inBlock(row, paren))
        return std::nullopt;
    const std::u16string id = AutoId(s);
    if (id.empty() || Excluded(id))
        return std::nullopt;
    if (f.braces > 0) {
        const TNodeLevelInfo* cls = records_[1].empty() ? nullptr : &records_[1].back();
        const int nested = f.tempLevel > 0 ? f.tempLevel : 0;
        if (!(cls && Encloses(*cls, row) && cls->Level == nested) && !InClassBody(row, f))
            return std::nullopt;
    }
    const std::optional<int> body = BodyBelow(row, f, paren, ParseFoldText(def->wStart, true));
    if (!body)
        return std::nullopt;
    return FunctionHead{def->list_Item, *body};
}

// The head a list-only rule's id finds on the row: a declaration, its id led only by words
// and followed by the item's name ("export class Shape", "function area("); or, for an id
// without "~", the value given to a name where declarations stand ("draw = function (",
// "twice = async (x) =>"). The rule's begin text opens the body after it.
std::optional<FoldScan::FunctionHead> FoldScan::NamedHeadAt(int row, const RowFacts& f, const TNodes& rule)
{
    const FoldText id = ParseFoldText(rule.wId, false);
    if (id.text.empty() || rule.wStart.empty())
        return std::nullopt;
    const std::u16string& s = Text(row);
    const int length = static_cast<int>(s.size());
    for (int p = Find(s, id.text); p > 0; p = Find(s, id.text, p + 1)) {
        if (!WholeWordAt(s, p, id.text) || !rows_.code(row, p) || rows_.inBlock(row, p))
            continue;
        const std::u16string_view before = std::u16string_view(s).substr(0, static_cast<std::size_t>(p - 1));
        int from = p + static_cast<int>(id.text.size());
        if (id.tilde) {
            if (!LedByWords(before))
                return std::nullopt;
            // The name, after a generator's "*" or a reference's "&".
            auto at = [&](int q) { return s[static_cast<std::size_t>(q - 1)]; };
            auto nameChar = [](char16_t c) {
                return IsIdentifierChar(c) ||
                       std::u16string_view(u"$-.:").find(c) != std::u16string_view::npos;
            };
            while (from <= length && (IsFoldBlank(at(from)) || at(from) == u'*' || at(from) == u'&'))
                ++from;
            const int name = from;
            while (from <= length && nameChar(at(from)))
                ++from;
            if (from == name ||
                Excluded(s.substr(static_cast<std::size_t>(name - 1), static_cast<std::size_t>(from - name))))
                return std::nullopt;
        } else {
            if (!AssignedValue(before) || (f.braces > 0 && !InClassBody(row, f)))
                return std::nullopt;
        }
        const std::optional<int> body = BodyBelow(row, f, from, ParseFoldText(rule.wStart, true));
        if (!body)
            return std::nullopt;
        return FunctionHead{rule.list_Item, *body};
    }
    return std::nullopt;
}

// The row a declaration's body opens on, searched from the 1-based column From of its row:
// the signature goes on in rows inside its brackets or deeper than it (the rest of the
// parameters, attributes, comments); the body opens on it, in them, or first on the row after
// them at its indentation, outside the brackets and with no ";" before it. None otherwise.
std::optional<int> FoldScan::BodyBelow(int row, const RowFacts& f, int from, const FoldText& b)
{
    // The brackets, begin texts and ";" looked at in code: a signature holds a few, and a row
    // of minified code is not read to its end.
    constexpr int kMarks = 256;
    int marks = 0;
    // What stands last before the begin text: after "=" it opens an initialiser
    // ("DEFINE_CLASS(idle) = {"), no body.
    char16_t last = 0;
    auto lastOf = [](std::u16string_view v, char16_t was) {
        while (!v.empty() && IsFoldBlank(v.back()))
            v.remove_suffix(1);
        return v.empty() ? was : v.back();
    };
    for (int r = row; r < n_ && r < row + kBeginSearchRows; ++r) {
        if (Broken())
            return std::nullopt;
        const std::u16string& t = Text(r);
        // The brackets open since the search began: those the rows above left open.
        int depth = 0;
        if (r > row) {
            if (IsBlankRow(t))
                return std::nullopt;
            const RowFacts g = Facts(r);
            if (g.inCommentOrString || IsCommentRow(r, CommentMode::Start))
                continue;
            if (g.brackets == 0 && g.indent <= f.indent && !scan::MatchAt(t, FirstNonBlank(t), b.text))
                return std::nullopt;
            depth = g.brackets - f.brackets;
        }
        const int length = static_cast<int>(t.size());
        // A row that starts in code and holds no quote and no comment is code throughout.
        const bool plain = t.find_first_of(u"\"'`") == std::u16string::npos && FirstLineComment(t) == 0 &&
                           (set_->FCommentStartA.empty() || scan::Find(t, set_->FCommentStartA, 1) == 0) &&
                           (set_->FCommentStartB.empty() || scan::Find(t, set_->FCommentStartB, 1) == 0);
        for (int q = r == row ? from : 1; q <= length; ++q) {
            const char16_t c = t[static_cast<std::size_t>(q - 1)];
            const bool bracket = c == u'(' || c == u'[' || c == u')' || c == u']';
            const bool begin = scan::MatchAt(t, q, b.text);
            if ((!bracket && !begin && c != u';') || !(plain || rows_.code(r, q)))
                continue;
            if (++marks > kMarks)
                return std::nullopt;
            if (c == u';')
                return std::nullopt;
            if (bracket) {
                depth += c == u'(' || c == u'[' ? 1 : -1;
                continue;
            }
            if (depth > 0)
                continue;
            if (lastOf(std::u16string_view(t).substr(0, static_cast<std::size_t>(q - 1)), last) == u'=')
                return std::nullopt;
            return r;
        }
        last = lastOf(t, last);
    }
    return std::nullopt;
}

// Only words stand before a declaration's id ("export default", "public static"), none of
// them one the syntax excludes ("return function f(", "new class {").
bool FoldScan::LedByWords(std::u16string_view s) const
{
    std::size_t i = 0;
    while (i < s.size()) {
        if (IsFoldBlank(s[i])) {
            ++i;
            continue;
        }
        const std::size_t word = i;
        while (i < s.size() &&
               (u_isalpha(s[i]) || set_->FNodeOpt_AllowedWordSymbols.find(s[i]) != std::u16string::npos))
            ++i;
        if (i == word || (i < s.size() && !IsFoldBlank(s[i])) ||
            Excluded(std::u16string(s.substr(word, i - word))))
            return false;
    }
    return true;
}

// The text before an id is a name and "=", words before it, and between the "=" and the id
// words and the parameters in brackets or one of them: "const twice = (x) ", "draw = async ".
// A call's arguments ("list.map((x) ") or a condition ("a ? (x) ") are no value of a name.
bool FoldScan::AssignedValue(std::u16string_view s) const
{
    auto trimBlanks = [&s] {
        while (!s.empty() && IsFoldBlank(s.back()))
            s.remove_suffix(1);
    };
    trimBlanks();
    if (!s.empty() && s.back() == u')') {
        int depth = 0;
        while (!s.empty()) {
            const char16_t c = s.back();
            s.remove_suffix(1);
            depth += c == u')' ? 1 : c == u'(' ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (depth != 0)
            return false;
    }
    for (trimBlanks(); !s.empty() && (IsIdentifierChar(s.back()) || s.back() == u'$'); trimBlanks())
        while (!s.empty() && (IsIdentifierChar(s.back()) || s.back() == u'$'))
            s.remove_suffix(1);
    if (s.empty() || s.back() != u'=')
        return false;
    s.remove_suffix(1);
    if (!s.empty() && std::u16string_view(u"=!<>+-*/%&|^?:").find(s.back()) != std::u16string_view::npos)
        return false;
    trimBlanks();
    const std::size_t end = s.size();
    while (!s.empty() && (IsIdentifierChar(s.back()) ||
                          std::u16string_view(u"$.#").find(s.back()) != std::u16string_view::npos))
        s.remove_suffix(1);
    return s.size() < end && LedByWords(s);
}

// The row stands directly in a class's body: the block open at its start opened on the
// nearest row above that starts less deep, and a class's head opened it there. Each depth
// keeps the row its block opened on and how far below the rows were found to stay inside.
bool FoldScan::InClassBody(int row, const RowFacts& f)
{
    constexpr int kDepths = 64;
    const int depth = f.braces;
    if (!classRules_ || depth <= 0 || depth > kDepths)
        return false;
    if (openers_.size() < static_cast<std::size_t>(depth) + 1)
        openers_.resize(static_cast<std::size_t>(depth) + 1);
    const Opener o = openers_[static_cast<std::size_t>(depth)];
    int r = row - 1;
    if (o.row >= 0 && o.row < row) {
        const int from = std::max(o.through, o.row);
        while (r > from && Facts(r).braces >= depth)
            --r;
        if (r == from) {
            openers_[static_cast<std::size_t>(depth)].through = row;
            return o.cls;
        }
    }
    while (r >= 0 && Facts(r).braces >= depth)
        --r;
    if (r < 0)
        return false;
    const bool cls = ClassOpensAt(r, depth);
    openers_[static_cast<std::size_t>(depth)] = {r, row, cls};
    return cls;
}

// A class's head opens a body of this depth on the row: the row is the head, or it opens
// with the begin text and the nearest row above with code is the head.
bool FoldScan::ClassOpensAt(int row, int depth)
{
    if (Facts(row).braces != depth - 1)
        return false;
    if (ClassHeadOpens(row, row))
        return true;
    for (const auto& rule : set_->FNodes) {
        if (!rule->listOnly || rule->list_Item != ceClass)
            continue;
        const std::u16string& s = Text(row);
        const FoldText b = ParseFoldText(rule->wStart, true);
        if (b.text.empty() || !scan::MatchAt(s, FirstNonBlank(s), b.text))
            continue;
        for (int head = row - 1; head >= 0 && head > row - kBeginSearchRows; --head)
            if (!Blank(head) && !IsCommentRow(head, CommentMode::Start))
                return ClassHeadOpens(head, row);
    }
    return false;
}

// A class's head on row Head whose body opens on row Body.
bool FoldScan::ClassHeadOpens(int head, int body)
{
    const RowFacts f = Facts(head);
    if (f.inCommentOrString || f.brackets > 0)
        return false;
    for (const auto& rule : set_->FNodes)
        if (rule->listOnly && rule->list_Item == ceClass)
            if (const auto h = NamedHeadAt(head, f, *rule); h && h->body == body)
                return true;
    return false;
}

// The scan has gone on from the row a declaration names: a row that heads no fold is the
// item's own, a fold of one row.
void FoldScan::NameLeftRow()
{
    if (named_.row >= 0 && !Facts(named_.row).tempHead)
        MarkFold(named_.row, named_.row, named_.row, named_.level, named_.kind, false, true);
    named_ = {};
}

// One search of a block's end from its head row (BlockScan): the definition's texts, and where
// the count stands as it goes down the rows.
struct FoldScan::BlockSearch {
    BlockSearch(const TNodes& D, int H, int P, int Level, const FoldRows::Resume* Resume,
                TCEListItemType Kind)
        : d(D), h(H), p(P), resume(Resume), kind(Kind != ceNone ? Kind : D.list_Item),
          b(ParseFoldText(D.wStart, true)), e(ParseFoldText(D.wEnd, true)), id(ParseFoldText(D.wId, false)),
          codeTest(D.level == nltRegion || D.level == nltNestedRegion || D.level == nltCommentRegion),
          indentTest(D.level == nltRegionIndent || D.level == nltNestedRegionIndent),
          belowHead(D.level == nltNestedRegion || D.level == nltNestedRegionIndent ||
                    D.level == nltCommentRegion),
          foldLevel(std::min(Level + 1, kMaxLevel)), resumed(Resume != nullptr),
          tracked(Resume != nullptr && Resume->head >= 0)
    {
    }
    // A block begun inside this one, with the depth before its begin and whether its row holds
    // that begin alone (see BlockMarkCache::KeepClose).
    struct Inner {
        int row;
        int before;
        bool lone;
    };

    const TNodes& d;
    const int h, p;
    const FoldRows::Resume* const resume;
    const TCEListItemType kind;
    const FoldText b, e, id;
    const bool codeTest, indentTest, belowHead;
    const int foldLevel;
    const bool resumed, tracked;
    std::vector<std::u16string> begins, ends;
    bool idOpens = false;
    int headIndent = -1;
    int depth = 0;
    bool begun = false;
    int indent = -1;
    bool counts = false;
    int readBefore = 0;
    bool track = false;
    int countFrom = 0;
    // The least depth the count comes to from the row where it stopped on: INT_MAX at the last
    // row, 0 when unknown.
    int lowBelow = INT_MAX;
    std::vector<BlockMark> marks;
    bool tags = false;
    TagState tag; // how the start of the row stands
    BlockMarkCache* cache = nullptr;
    std::vector<Inner> inner;
    bool keepInner = false;
    bool headLone = false; // the head row holds one begin and nothing else
};

// A begin and an end text counted over the rows from the head until they balance. Returns the
// row the scan goes on below: the head for the nesting levels (and when no end was found), the
// end for the others. With a Resume the count goes on from row h + 1 for a block of a head
// above the scanned rows, open there as deep as it tells: it marks nothing and returns -1
// where the block ends, h when it stays open. Of a block whose end the earlier scan found (the
// Resume names its head) it returns h, and leaves in resumed_ where the block ends (as the
// fold of its head would), or where it came to stand as the earlier search stood.
int FoldScan::BlockScan(const TNodes& d, int h, int p, int level, const FoldRows::Resume* resume,
                        TCEListItemType Kind)
{
    BlockSearch s(d, h, p, level, resume, Kind);
    resumed_ = {};
    if (s.e.text.empty() && !s.resumed) {
        MarkFold(h, h, h, s.foldLevel, s.kind, false);
        return h;
    }
    if (s.id.text.empty() && !s.resumed && !LookHeadOpens(d, h, s.b))
        return h;
    StartCount(s);
    for (int r = s.b.last || s.resumed ? h + 1 : h; r < n_; ++r) {
        if (Broken())
            return h;
        if (const std::optional<int> ended = AgreedEnd(s, r))
            return *ended;
        PassCountedRows(s, r);
        const bool counted = s.counts && r > h && (s.depth > 0 || s.indent >= 0);
        s.counts = counted || (s.counts && r == h);
        if (counted) {
            if (rows_.openFrom) {
                const FoldRows::OpenFrom o = rows_.openFrom(r, &d, s.indent);
                if (s.depth >= o.any) {
                    s.lowBelow = s.depth - o.any + 1;
                    return StayedOpen(s);
                }
                if (s.indent >= 0 && s.depth >= o.indented) {
                    s.lowBelow = 0;
                    return StayedOpen(s);
                }
            }
            depths_.Push(s.depth, s.depth);
        }
        if (!RowMarks(s, r))
            continue;
        if (r == h && s.idOpens && std::none_of(s.marks.begin(), s.marks.end(), [&](const BlockMark& m) {
                return m.begin && m.pos >= p;
            }))
            return h;
        const int q = CountMarks(s, r, counted);
        if (q == 0 || (r == h && q <= p))
            continue;
        if (const std::optional<int> ended = EndAt(s, r, q))
            return *ended;
    }
    return StayedOpen(s);
}

// A head found by its look alone (a call, a statement) folds only when its block begins on it
// or below it, with nothing but the rest of its row (deeper indented) between: otherwise the
// count would run on to the next block of the document, whichever statement that belongs to.
bool FoldScan::LookHeadOpens(const TNodes& d, int h, const FoldText& b)
{
    if (b.text.empty())
        return false;
    const int begin = BeginSearch(d, h);
    if (broken_ || scan::Find(Text(begin), b.text, 1) == 0)
        return false;
    const int headIndent = Facts(h).indent;
    for (int r = h + 1; r < begin; ++r)
        if (Facts(r).indent <= headIndent)
            return false;
    return true;
}

void FoldScan::StartCount(BlockSearch& s)
{
    const TNodes& d = s.d;
    // Begin and end texts may each list alternatives ("</|/>"), all counted alike.
    s.begins = Alternatives(s.codeTest && !s.b.text.empty() ? std::u16string_view(s.b.text) : s.id.text);
    s.ends = Alternatives(s.e.text);
    // Where the id is the block's own opener ("{", "<div"), the head row must open the block
    // in code: a row holding it only in a string or inside an end text ("</") heads nothing.
    s.idOpens = s.codeTest && !s.id.text.empty() &&
                std::any_of(s.begins.begin(), s.begins.end(),
                            [&](const auto& t) { return t.compare(0, s.id.text.size(), s.id.text) == 0; });
    s.headIndent = s.resumed ? s.resume->indent : Facts(s.h).indent;
    s.depth = s.resumed ? s.resume->depth : 0;
    s.begun = s.resumed || d.level == nltRegion || d.level == nltCommentRegion;
    // A count that stays open to the last row is told to the scan with its depths, when its
    // block was open on every row below the head: before its first begin a count is no open
    // block (a begin or an end further down may still make its fold). Where the end must
    // stand at the head's indentation, a count that came to nothing on an end at another goes
    // on as one of no depth, which only an end at the head's indentation ends.
    s.indent = s.indentTest ? s.headIndent : -1;
    s.counts = CountsOnly(d) && rows_.open;
    s.readBefore = s.counts && rows_.readSoFar ? rows_.readSoFar() : 0;
    // A block below its head whose count went on every row to its end is told to the scan with
    // its depths (FoldRows::found); from countFrom on when rows were passed without counting.
    s.track = s.counts && s.belowHead && !s.id.text.empty() && !s.resumed && rows_.found;
    s.countFrom = s.h + 1;
    depths_.Clear();
    // Of tags ("<" ids), an end that closes the tag it stands in ("/>", "?>") counts only
    // inside a tag: after a "<" in code that no ">" has closed yet, a quoted attribute value
    // ('a->b') taken whole. In text, escaped markup ("&lt;br/>") holds such ends too.
    s.tags = s.codeTest && !s.id.text.empty() && s.id.text.front() == u'<';
    // A tag search carries the state of the tag it stands in from row to row: its marks are
    // counted each time.
    if (!s.tags) {
        auto it = std::find_if(marks_.begin(), marks_.end(),
                               [&](const BlockMarkCache& c) { return c.Def() == &d; });
        s.cache = it != marks_.end() ? &*it : &marks_.emplace_back(&d);
    }
    s.keepInner = s.indentTest && s.cache != nullptr;
}

// A long count is kept for the searches of the blocks inside its block (or below its head, when
// it stays open), unless one kept reaches further.
void FoldScan::KeepCount(const BlockSearch& s)
{
    constexpr std::size_t kLongCount = 256;
    const int end = s.h + 1 + static_cast<int>(depths_.Size());
    if (s.indentTest || !s.counts || depths_.Size() < kLongCount ||
        (count_.def == &s.d && end < count_.from + static_cast<int>(count_.depths.Size())))
        return;
    count_.def = &s.d;
    count_.from = s.h + 1;
    count_.depths = depths_;
}

int FoldScan::StayedOpen(BlockSearch& s)
{
    if (!s.counts || (s.depth == 0 && s.indent < 0))
        return s.h;
    // Of a row whose count never came to nothing below: a search as deep as this one less
    // the most the count fell from there stays open too, whatever its head.
    // The least depth from a row on only grows from row to row: the rows where it is above
    // nothing are the last ones.
    FoldRows::OpenDepths open;
    open.count = depths_.Size();
    open.anyFrom = open.count;
    int low = s.lowBelow;
    depths_.EachBackward([&](std::size_t i, int, int rowLow) {
        low = std::min(low, rowLow);
        if (low > 0)
            open.anyFrom = i;
    });
    open.each = [&](const std::function<void(std::size_t, int)>& visit) {
        int least = s.lowBelow;
        depths_.EachBackward([&](std::size_t i, int rowDepth, int rowLow) {
            least = std::min(least, rowLow);
            visit(i, least > 0 ? rowDepth - least + 1 : rowDepth);
        });
    };
    rows_.open(&s.d, s.indent, s.h, open, s.readBefore);
    KeepCount(s);
    return s.h;
}

// How the tag the row's start stands in stands before the 1-based column Q of its text S.
FoldScan::TagState FoldScan::TagBefore(const BlockSearch& s, int r, const std::u16string& text, int q) const
{
    TagState t = s.tag;
    for (auto i = text.find_first_of(u"<>\"'"); i != std::u16string::npos && static_cast<int>(i) + 1 < q;
         i = text.find_first_of(u"<>\"'", i + 1)) {
        const char16_t c = text[i];
        const int at = static_cast<int>(i) + 1;
        if (t.quote != 0) {
            if (c == t.quote)
                t.quote = 0;
        } else if (c == u'"' || c == u'\'') {
            if (t.open)
                t.quote = c;
        } else if (rows_.code(r, at) && !rows_.inBlock(r, at)) {
            t.open = c == u'<';
        }
    }
    return t;
}

// The block ends at End: its fold is marked, and told to the scan where it was counted on
// every row (Agreed: the row from which it stood as the earlier scan's search).
int FoldScan::FoundEnd(BlockSearch& s, int end, int agreed)
{
    const int h = s.h;
    const int markedBefore = s.track && rows_.markedSoFar ? rows_.markedSoFar() : 0;
    const bool marked = MarkFold(h, h, end, s.foldLevel, s.kind, false);
    KeepCount(s);
    if (marked && s.track && s.counts && end > h)
        rows_.found({&s.d, s.indent, h, end, static_cast<std::int8_t>(std::clamp(s.foldLevel, 1, kMaxLevel)),
                     s.kind, s.countFrom, std::move(depths_), agreed, s.readBefore, markedBefore});
    return s.belowHead ? h : end;
}

// A search that comes to stand as the earlier scan's stood below the changed rows ends where
// that one did.
std::optional<int> FoldScan::AgreedEnd(BlockSearch& s, int r)
{
    if (!((s.tracked || s.track) && s.counts && r > s.h && rows_.agrees))
        return std::nullopt;
    const int end = rows_.agrees(&s.d, s.indent, s.tracked ? s.resume->head : s.h, r, s.depth);
    if (end < r)
        return std::nullopt;
    if (s.tracked) {
        resumed_ = {end, r};
        return s.h;
    }
    return FoundEnd(s, end, r);
}

// Rows the count need not go over again: it goes on from the last of them (R).
void FoldScan::PassCountedRows(BlockSearch& s, int& r)
{
    const int h = s.h;
    // A search that counted this block as one inside its own found where the count comes
    // back to nothing; where its end stands at the head's indentation, the block ends there,
    // and the rows between need not be counted again.
    if (s.keepInner && !s.resumed && s.headLone && r == h + 1) {
        if (const int close = s.cache->CloseOf(h); close > r && Facts(close).indent == s.headIndent) {
            if (rows_.touched)
                rows_.touched(close - 1);
            r = close;
            s.countFrom = close;
        }
    }
    // Below the head of a long count of the same definition, this count goes as that one
    // went less the difference of their depths, on the same begins and ends: it passes
    // the rows where that one stays above the difference without counting them again,
    // and counts on from the row where it may end.
    if (s.counts && !s.indentTest && s.begun && s.depth > 0 && r > h && count_.def == &s.d &&
        r >= count_.from && static_cast<std::size_t>(r - count_.from) + 1 < count_.depths.Size()) {
        const auto at = static_cast<std::size_t>(r - count_.from);
        const std::size_t last = count_.depths.Size() - 1;
        const int k = count_.depths.Depth(at) - s.depth;
        const std::size_t i = count_.depths.FirstLowAtMost(at, last, k);
        depths_.Borrow(count_.depths, at, i - at, k);
        if (i > at) {
            r = count_.from + static_cast<int>(i);
            s.depth = count_.depths.Depth(i) - k;
            if (rows_.touched)
                rows_.touched(r - 1);
        }
    }
}

// The begins and ends on row R, in s.marks by column; false when the row is one to pass.
bool FoldScan::RowMarks(BlockSearch& s, int r)
{
    std::vector<BlockMark>& marks = s.marks;
    if (const BlockMarkCache::Row* kept = s.cache ? s.cache->Find(r) : nullptr) {
        if (rows_.touched)
            rows_.touched(r);
        if (kept->ignorable)
            return false;
        marks.assign(kept->marks.begin(), kept->marks.begin() + kept->count);
        return true;
    }
    if (Ignorable(r)) {
        if (s.cache)
            s.cache->Keep(r, true, {});
        return false;
    }
    const std::u16string& text = Text(r);
    // The next row starts as this one ends, whichever way the row is left.
    struct NextRow {
        std::function<void()> done;
        ~NextRow() { done(); }
    } nextRow{[&] {
        if (s.tags)
            s.tag = TagBefore(s, r, text, static_cast<int>(text.size()) + 1);
    }};
    marks.clear();
    const bool codeTest = s.codeTest;
    // The ends, then the begins that do not lie inside an end.
    if (s.e.last) {
        const int q = FindLast(text, s.e.text);
        if (q > 0 && q > FindLast(text, s.b.text))
            marks.push_back({q, static_cast<int>(s.e.text.size()), false});
    } else {
        for (const std::u16string& end : s.ends)
            for (int q = scan::Find(text, end, 1); q > 0; q = scan::Find(text, end, q + 1)) {
                if (!WholeWordAt(text, q, end) || (codeTest && !rows_.code(r, q)))
                    continue;
                // An end inside a block counts only where it ends the block ("]]>").
                const int after = q + static_cast<int>(end.size());
                if (codeTest && rows_.inBlock(r, q) && rows_.inBlock(r, after))
                    continue;
                // An end that closes the tag it stands in ("/>", "?>").
                const bool closesItsTag =
                    s.tags && end.size() > 1 && end.back() == u'>' && end.front() != u'<';
                if (closesItsTag && !rows_.inBlock(r, q) && !TagBefore(s, r, text, q).open)
                    continue;
                if (!s.e.rowStart || BlankPrefix(text, q))
                    marks.push_back({q, static_cast<int>(end.size()), false});
                if (!codeTest)
                    break;
            }
    }
    const std::size_t endCount = marks.size();
    // Where no code test applies the begin is the id, and it counts wherever the
    // definition search finds it: "#if" begins the "#ifdef" rows it heads.
    for (const std::u16string& begin : s.begins)
        for (int q = scan::Find(text, begin, 1); q > 0; q = scan::Find(text, begin, q + 1)) {
            const bool inEnd =
                std::any_of(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(endCount),
                            [&](const BlockMark& m) { return q >= m.pos && q < m.pos + m.length; });
            if (inEnd || (codeTest && !WholeWordAt(text, q, begin)) ||
                (codeTest && (!rows_.code(r, q) || OpensCommentAt(text, q) || rows_.inBlock(r, q))))
                continue;
            marks.push_back({q, static_cast<int>(begin.size()), true});
            if (!codeTest)
                break;
        }
    std::sort(marks.begin(), marks.end(),
              [](const BlockMark& x, const BlockMark& y) { return x.pos < y.pos; });
    if (s.cache)
        s.cache->Keep(r, false, marks);
    return true;
}

// Counts the row's marks; the column of the end that closes the block, else of the first end
// where the count stands at nothing, else 0.
int FoldScan::CountMarks(BlockSearch& s, int r, bool counted)
{
    const bool lone = s.marks.size() == 1 && s.marks.front().begin;
    if (r == s.h)
        s.headLone = lone;
    int closedAt = 0, firstEnd = 0, least = s.depth;
    for (const BlockMark& m : s.marks) {
        if (m.begin) {
            if (s.keepInner && r > s.h)
                s.inner.push_back({r, s.depth, lone});
            ++s.depth;
            s.begun = true;
            continue;
        }
        if (firstEnd == 0)
            firstEnd = m.pos;
        if (s.depth > 0) {
            --s.depth;
            if (!s.inner.empty() && s.inner.back().before == s.depth) {
                if (s.inner.back().lone)
                    s.cache->KeepClose(s.inner.back().row, r);
                s.inner.pop_back();
            }
            if (s.depth == 0) {
                closedAt = m.pos;
                least = 0;
                break;
            }
        }
        least = std::min(least, s.depth);
    }
    if (counted)
        depths_.SetLastLow(least);
    return closedAt > 0 ? closedAt : s.depth == 0 ? firstEnd : 0;
}

// The count came to an end at column Q of row R: where the block ends, what BlockScan returns;
// none when the count goes on.
std::optional<int> FoldScan::EndAt(BlockSearch& s, int r, int q)
{
    const int h = s.h;
    // An end away from the head's indentation ends nothing (of a resumed block, when the
    // head's is known).
    if (s.indentTest && !s.e.last && s.headIndent >= 0 && Facts(r).indent != s.headIndent)
        return std::nullopt;
    // A resumed block whose count comes to its end may end there: what it folds is found
    // by a scan from above.
    if (s.resumed && !s.tracked)
        return -1;
    // An end before anything began: a stray end, no fold.
    if (s.codeTest && !s.begun)
        return h;
    const int head = s.tracked ? s.resume->head : h;
    int end = r;
    // A row that closes the block and opens the next ("} else {", "</li><li>") stays
    // shown under the folded head, to head a fold of its own: the fold ends above it.
    int opened = 0; // blocks the rest of the row leaves open
    for (const BlockMark& m : s.marks)
        if (m.pos > q)
            opened = std::max(0, opened + (m.begin ? 1 : -1));
    const bool reopens = r > head + 1 && opened > 0;
    if (s.e.tilde || reopens) {
        end = r - 1;
        while (end > head && Blank(end))
            --end;
        end = std::max(end, head);
    }
    end = std::min(end, n_ - 1);
    if (s.tracked) {
        resumed_.end = end;
        return h;
    }
    return FoundEnd(s, end, INT_MAX);
}

// Begin and end on this one row, both in code.
bool FoldScan::OneRowBlock(const TNodes& d, int row)
{
    if (d.wEnd.empty() || (!d.wStart.empty() && d.wStart.front() == kLastMarker))
        return false;
    const std::u16string& s = Text(row);
    const int begin = d.wStart.empty() ? 0 : scan::Find(s, d.wStart, 1);
    const int end = FindLast(s, d.wEnd);
    if (end == 0 || begin >= end || (begin == 0 && !d.wStart.empty()))
        return false;
    return rows_.code(row, begin) && rows_.code(row, end);
}

// Where the block of a head begins: the first of the next rows with the begin text at the
// head's indentation; the head itself when there is none.
int FoldScan::BeginSearch(const TNodes& d, int row)
{
    const FoldText b = ParseFoldText(d.wStart, true);
    if (b.text.empty())
        return row;
    const int indent = Facts(row).indent;
    for (int r = row; r < n_ && r < row + kBeginSearchRows;) {
        if (Broken())
            return row;
        if (d.wId.empty() && r > row && Blank(r))
            break;
        if (const auto comment = CommentBlock(r)) {
            r = *comment + 1;
            continue;
        }
        const std::u16string& s = Text(r);
        const int at = b.last ? FindLast(s, b.text) : scan::Find(s, b.text, 1);
        if (at > 0 && Facts(r).indent == indent && !IsCommentRow(r, CommentMode::Start))
            return r;
        ++r;
    }
    return row;
}

// The row whose attribute carries the head marks of an indentation block beginning at row:
// a row that opens with the default begin text ("begin") belongs to the nearest row above at
// its indentation (the declaration); -1 when there is none.
int FoldScan::IndentHead(int row)
{
    const std::u16string& g = set_->FNodeOpt_DefaultBegin;
    const std::u16string& s = Text(row);
    const int p = FirstNonBlank(s);
    if (g.empty() || row == 0 || p == 0 || !scan::MatchAt(s, p, g, case_))
        return row;
    const int indent = Facts(row).indent;
    for (int r = row - 1; r >= 0; --r) {
        const RowFacts f = Facts(r);
        if (f.indent < 0 || f.indent > indent)
            continue;
        if (f.indent < indent)
            return -1; // the block around it begins above: nothing to attach to
        return f.tempHead || f.tempEnd || f.tempEndBefore ? row : r;
    }
    return -1;
}

// The last row of an indentation block whose end search stopped at row (at most as deep as
// the head, or the last row).
int FoldScan::FoldEnd(const TNodes& d, int h, int headIndent, int row)
{
    const FoldText e = ParseFoldText(d.wEnd, false);
    const FoldText start = ParseFoldText(d.wStart, false);
    const std::u16string& s = Text(row);
    const int indent = Facts(row).indent;
    const int posE = e.text.empty() ? 0 : Find(s, e.text);
    const int posS = start.text.empty() ? 0 : Find(s, start.text);
    if (indent == headIndent && posE > 0) {
        if (e.rowStart ? BlankPrefix(s, posE)
                       : posS == 0 && TrailingRest(s, posE + static_cast<int>(e.text.size())))
            return row;
    }
    if (e.rowStart || (posS > 0 && posS <= posE) || posE == 0) {
        const std::u16string& f = set_->FNodeOpt_DefaultEnd;
        const std::u16string& g = set_->FNodeOpt_DefaultBegin;
        const int posF = f.empty() ? 0 : Find(s, f);
        const int posG = g.empty() ? 0 : Find(s, g);
        if (posF == 0 || (posG > 0 && posG <= posF))
            return indent > headIndent ? row : SettleBack(h, row - 1);
        if (indent == headIndent && row > 0 && TrailingRest(s, posF + static_cast<int>(f.size())))
            return row;
    }
    return SettleBack(h, row - 1);
}

// A block ends on its last row of code: blank rows and line comments that trail it, however
// deep, stay outside its fold. A block comment closed on its row stays in: it may be the
// body's text (a documentation string that a definition colours as a comment). A fold never
// ends above a body row indented deeper than its head.
int FoldScan::SettleBack(int h, int row)
{
    auto lineComment = [this](int r) {
        const std::u16string& s = Text(r);
        const int p = FirstNonBlank(s);
        return p > 0 && LineCommentAt(s, p) > 0;
    };
    while (row > h && (Blank(row) || lineComment(row)))
        --row;
    return row;
}

void FoldScan::LeaveRecords(int row)
{
    for (auto& stack : records_)
        while (!stack.empty() && !Encloses(stack.back(), row))
            stack.pop_back();
}

// Marks a fold whose head marks go on row head and whose rows run from h to e; false when the
// options leave it out.
bool FoldScan::MarkFold(int head, int h, int e, int level, TCEListItemType kind, bool comment, bool item)
{
    if (!comment && !item &&
        ((opt_.onlyNamed && kind == ceNone) || (opt_.ignoreSmall && e - h + 1 < opt_.ignoreSmallNr)))
        return false;
    if (head == named_.row && !comment)
        kind = named_.kind;
    // An existing fold keeps its id, and with it its open or closed state in the live marks.
    const RowFacts f = Facts(head);
    const int id = f.liveHead && f.liveId > 0 ? f.liveId : rows_.nextId();
    const auto lvl = static_cast<std::int8_t>(std::clamp(level, 1, kMaxLevel));
    TCEListItemType headKind = kind;
    rows_.write(head, [&](RowAttributeRef& a) {
        a.Set(&TAttribute::TempNodeTopIdNr, id);
        a.SetFlag(&TAttribute::TempNodeHead, &TAttribute::SetTempNodeHead, true);
        a.Set(&TAttribute::TempNodeLevel, lvl);
        a.SetFlag(&TAttribute::TempNodeBegin, &TAttribute::SetTempNodeBegin, false);
        a.SetFlag(&TAttribute::TempNodeEnd, &TAttribute::SetTempNodeEnd, h == e);
        a.SetFlag(&TAttribute::TempNodeEndBefore, &TAttribute::SetTempNodeEndBefore, false);
        if (comment)
            a.SetFlag(&TAttribute::TempNodeComment, &TAttribute::SetTempNodeComment, true);
        if (kind != ceNone)
            a.Set(&TAttribute::ceTempListItem, kind);
        headKind = a->ceTempListItem;
        if (h == e)
            a.Write().TempNodeTopIdNrList.push_back(id);
    });
    if (h == e)
        return true;
    for (int r = h; r < e; ++r)
        if (r != head)
            rows_.level(r, lvl);
    rows_.write(e, [&](RowAttributeRef& a) { MarkEnd(a, id, lvl, headKind, comment); });
    Record(kind, h, e, lvl);
    return true;
}

// The namespace, class and method folds are kept for the rows inside them.
void FoldScan::Record(TCEListItemType kind, int h, int e, std::int8_t level)
{
    const int stack = kind == ceNS ? 0 : kind == ceClass ? 1 : kind == ceMethod ? 2 : -1;
    if (stack >= 0)
        records_[static_cast<std::size_t>(stack)].push_back({h, e, level});
}

bool FoldScan::UseSetOf(int row)
{
    const TQXCustomMemoStyles* set = rows_.set(row);
    if (set != set_ && set) {
        set_ = set;
        classRules_ = std::any_of(set->FNodes.begin(), set->FNodes.end(), [](const auto& node) {
            return node->listOnly && node->list_Item == ceClass;
        });
        openers_.clear();
        case_ = set->FNodeOpt_Case;
        node_.wStart = set->FNodeOpt_DefaultBegin;
        node_.wEnd = set->FNodeOpt_DefaultEnd;
        // The line-comment markers: the first list's, then the second's; each may hold
        // several separated by "|".
        lineComments_.clear();
        for (const std::u16string* list : {&set->FLineCommentA, &set->FLineCommentB})
            for (std::u16string_view rest = *list; !rest.empty();) {
                const auto bar = rest.find(u'|');
                if (bar != 0)
                    lineComments_.push_back(rest.substr(0, bar));
                rest = bar == std::u16string_view::npos ? std::u16string_view{} : rest.substr(bar + 1);
            }
    }
    return set != nullptr;
}

bool FoldScan::Run()
{
    int a = rows_.first;
    for (const FoldRows::Resume& resume : rows_.resume) {
        if (a >= n_ || !UseSetOf(a))
            break;
        if (BlockScan(*resume.def, a - 1, 0, 0, &resume) < 0 && rows_.resolvedAbove)
            rows_.resolvedAbove();
        if (broken_)
            return false;
    }
    // The folds around the first row go on from it as their searches found them, or as they
    // find them now: a fold that now ends elsewhere is marked so from the first row on, and one
    // that no longer ends (or whose head no longer holds it) has every row scanned.
    for (std::size_t i = 0; i < rows_.enclosing.size(); ++i) {
        const FoldRows::Resume& fold = rows_.enclosing[i];
        if (a < n_ && UseSetOf(a)) {
            enclosingAt_ = i;
            BlockScan(*fold.def, a - 1, 0, 0, &fold);
            if (broken_)
                return false;
        } else {
            resumed_ = {};
        }
        const int end = rows_.enclosed(i, resumed_.end, resumed_.agreed, std::move(depths_));
        depths_.Clear();
        if (end < 0)
            return true;
        if (end > a)
            Record(fold.kind, fold.head, end, fold.level);
    }
    while (a < n_ - 1) { // the last row is never a head
        if (Broken())
            return false;
        NameLeftRow();
        if (rows_.at && rows_.at(a))
            return true;
        for (BlockMarkCache& c : marks_)
            c.DropBelow(a);
        // A row with no set in effect ends the scan; the folds found so far are handed over.
        if (!UseSetOf(a))
            return true;
        // Rows that are not shown are passed over by every search for a head.
        if (!Facts(a).enabled) {
            ++a;
            continue;
        }
        if (const auto end = CommentBlock(a)) {
            a = *end + 1;
            continue;
        }
        if (broken_)
            return false;
        if (IsCommentRow(a, CommentMode::Start)) {
            ++a;
            continue;
        }
        LeaveRecords(a);
        const RowFacts f = Facts(a);
        if (f.tempEnd) {
            ++a;
            continue;
        }
        // A head the user folded is scanned as any other: its fold keeps its id (MarkFold),
        // and its end row, which the live marks take over when it is shown, stays its end.
        const int level = LevelOf(f);
        const auto [d, p] = FindDefinition(a);
        if (d->level == nltSkip) {
            ++a;
            continue;
        }
        // A function's declaration names it: the fold the row heads, whichever rule folds it
        // (the block its body opens on the row, its parameters' rows), takes the function's
        // kind; a row that heads none (its body opens below, or opens and closes on it) is an
        // item of its own, a fold of one row, while the rows below fold as they always do.
        const std::optional<FunctionHead> function = FunctionHeadAt(a, d);
        if (broken_)
            return false;
        if (function)
            named_ = {a, function->kind, level};
        const bool named = d->list_Item != ceNone;
        if (named && d->level >= nltRegion) {
            a = BlockScan(*d, a, p, level, nullptr, function ? function->kind : ceNone) + 1;
            continue;
        }
        if (named && OneRowBlock(*d, a)) {
            MarkFold(a, a, a, level, d->list_Item, false);
            ++a;
            continue;
        }
        if (d->level == nltNestedOnly) {
            ++a;
            continue;
        }
        const int i1 = f.indent;
        // The tail of a statement that rows above began ("):" below a signature's parameters)
        // heads no indentation block: its statement's first row does.
        const bool tail = f.inCommentOrString || f.closesBrackets;
        // The next row with text is read only where an indentation block may begin.
        const bool deeper =
            set_->FNodeOpt_FoldOnIndention && i1 >= 0 && !tail && Facts(NextContentRow(a)).indent > i1;
        if (!named && !deeper) {
            ++a;
            continue;
        }
        int head = a;
        if (!named) {
            if (f.wrapped || Facts(NextContentRow(a)).wrapped) {
                ++a;
                continue;
            }
            head = IndentHead(a);
            if (head < 0) {
                ++a;
                continue;
            }
        }
        const int h = a;
        if (named && !d->wStart.empty())
            a = BeginSearch(*d, a);
        // The end search begins below a comment block that follows the begin.
        if (const auto comment = CommentBlock(a))
            a = *comment;
        if (broken_)
            return false;
        int i = a + 1;
        bool ended = false;
        while (i < n_ && !ended) {
            if (Broken())
                return false;
            // A comment below the body's text is passed over (and folded when long); a row
            // with code before a comment's opener is a row of code.
            if (OpensWithComment(i)) {
                if (const auto comment = CommentBlock(i)) {
                    i = *comment + 1;
                    continue;
                }
            }
            const RowFacts fi = Facts(i);
            // The rows of a statement, string or comment that an earlier row began (the
            // closing bracket of a signature written over several rows, the margin-aligned
            // rows of a long string) end no block; but the last row of the text is looked at.
            const bool continuation = fi.inCommentOrString || fi.brackets > f.brackets;
            if ((continuation && i < n_ - 1) || Ignorable(i) || IsCommentRow(i, CommentMode::Indented) ||
                (i < n_ - 1 && Blank(i)) || !((fi.indent >= 0 && fi.indent <= i1) || i == n_ - 1) ||
                fi.wrapped) {
                ++i;
                continue;
            }
            ended = true;
            const int e = FoldEnd(*d, h, i1, i);
            if (!d->wEnd.empty() && e == a) {
                a += 2;
                break;
            }
            // An indentation block without a body row below its head is no fold.
            if (e > h || named)
                MarkFold(head, h, e, level, d->list_Item, false);
            ++a;
        }
        if (!ended)
            ++a;
    }
    if (!broken_)
        NameLeftRow();
    return !broken_;
}

} // namespace

namespace zelvo {

void MarkEnd(RowAttributeRef& a, int id, std::int8_t level, TCEListItemType kind, bool comment)
{
    a.Set(&TAttribute::TempNodeTopIdNr, id);
    a.SetFlag(&TAttribute::TempNodeEnd, &TAttribute::SetTempNodeEnd, true);
    a.SetFlag(&TAttribute::TempNodeHead, &TAttribute::SetTempNodeHead, false);
    a.SetFlag(&TAttribute::TempNodeBegin, &TAttribute::SetTempNodeBegin, false);
    a.SetFlag(&TAttribute::TempNodeEndBefore, &TAttribute::SetTempNodeEndBefore, false);
    if (comment)
        a.SetFlag(&TAttribute::TempNodeComment, &TAttribute::SetTempNodeComment, true);
    a.Set(&TAttribute::TempNodeLevel, level);
    a.Set(&TAttribute::ceTempListItem, kind);
    a.Write().TempNodeTopIdNrList.push_back(id);
}

bool RunFoldScan(const FoldOptions& Options, const FoldRows& Rows)
{
    return FoldScan(Options, Rows).Run();
}

} // namespace zelvo
