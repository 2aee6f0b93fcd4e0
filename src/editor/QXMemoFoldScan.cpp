// The fold scan of the background thread: it walks the document once and marks the foldable
// ranges (comment blocks, the ranges of the syntax's fold definitions, functions found by the
// look of their row, indentation blocks) in the Temp twins of the rows' fold marks. The user-
// interface thread copies the twins into the live marks when the scan hands over
// (UpdateFoldData), so painting and the fold commands never see a scan half done.
//
// Rows are read through the thread's accessors. The scan writes its marks into a plan beside
// the rows (FoldPlan), and only the rows whose twins come out different from what they hold
// are written after it: a scan after a key that moves no fold writes no row, and the hand-over
// copies none. A row is given an attribute of its own only when it needs one.
#include "editor/QXMemo.h"

#include "editor/FoldCountLog.h"
#include "platform/FreedMemory.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/ScanText.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/RowAttributeRef.h"
#include "view/FoldTwins.h"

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

using zelvo::RowAttributeRef;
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

// The marks of a fold's end row, of the fold with this id, level and kind.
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

// What the scan needs to know of a row's attribute (and its indentation), read in one step.
struct RowFacts {
    int indent = 0; // columns of leading blanks; -1 on a blank row
    // The row begins inside a block comment or a string of the rows above, or inside this
    // many round and square brackets: it goes on with what they began.
    bool inCommentOrString = false;
    int brackets = 0;
    int braces = 0;              // curly brackets open at its start: 0 where declarations stand
    bool closesBrackets = false; // more are open at its start than at its end
    bool enabled = true;
    bool wrapped = false;
    bool tempHead = false, tempEnd = false, tempEndBefore = false;
    std::int8_t tempLevel = -1;
    bool liveHead = false; // a live fold (or selection fold) head, whose id the scan keeps
    std::int32_t liveId = 0;
};

struct FoldOptions {
    bool foldComments = false;
    bool ignoreSmall = false;
    int ignoreSmallNr = 5;
    bool onlyNamed = false;
};

// The editor as the scan sees it; the control fills it with its thread accessors.
struct FoldRows {
    int count = 0;
    std::function<bool()> yield;
    std::function<std::u16string(int)> text;
    std::function<RowFacts(int)> facts;
    std::function<void(int, const std::function<void(RowAttributeRef&)>&)> write;
    // Sets the fold level of a row inside a fold (its only mark).
    std::function<void(int, std::int8_t)> level;
    // Whether the text at the 1-based column is code: not in a comment or a string.
    std::function<bool(int, int)> code;
    // Whether the text at the 1-based column stands inside a block or a heredoc (XML's CDATA,
    // a here-document's body): what looks like a fold's begin or end there is text.
    std::function<bool(int, int)> inBlock;
    // The set in effect at the start of a row: an embedded language's inside its section.
    std::function<const TQXCustomMemoStyles*(int)> set;
    std::function<int()> nextId;
    // The row the scan begins at, where no fold of the rows above reaches (see ScanFolds).
    int first = 0;
    // Called each time the scan comes to a row as the next head candidate: true ends the
    // scan there (the rows from it on keep the folds an earlier scan gave them).
    std::function<bool(int)> at;
    // Of a definition whose searches only count its begins and ends: the least depths from
    // which a search standing at the start of the row goes on to the last row without its
    // block ending, as earlier searches found them (INT_MAX when nothing is known): whatever
    // the head's indentation, and for a head at Indent (of a definition whose end must stand
    // at its head's indentation; -1 for the others).
    struct OpenFrom {
        int any = INT_MAX;
        int indented = INT_MAX;
    };
    std::function<OpenFrom(int Row, const TNodes*, int Indent)> openFrom;
    // A search of such a definition from head row Head (at Indent, as above) went on to the
    // last row, or to where openFrom told that it would: for the starts of the rows from
    // Head + 1 on, the least depth from which a search there stays open, whatever its head's
    // indentation or (not any) for a head at Indent only. Its reads below the head stand for
    // no fold: they do not keep the rows they passed from being clean (see ScanFolds).
    // ReadBefore: the rows read before it began. The rows before AnyFrom are those of a head
    // at Indent only (a row whose search stays open whatever its head's comes below every
    // such row); Each gives each row's depth (its number counted from Head + 1), from the
    // last row up.
    struct OpenDepths {
        std::size_t count = 0;
        std::size_t anyFrom = 0;
        std::function<void(const std::function<void(std::size_t, int)>&)> each;
    };
    std::function<void(const TNodes*, int Indent, int Head, const OpenDepths& Depths, int ReadBefore)> open;
    std::function<int()> readSoFar;
    // A row the scan went over again without reading it (what it found there is kept).
    std::function<void(int)> touched;
    // Searches the scan goes on with before its first row: the blocks of heads above it,
    // still open there at these depths (for a head at this indentation, or -1 for any). When
    // one ends, resolvedAbove is called and nothing is marked.
    struct Resume {
        const TNodes* def;
        int indent;
        int depth;
        // Of a block whose end the earlier scan found at or below the first row (its head row;
        // -1 for a block open to the last row): its fold's level and kind.
        int head = -1;
        std::int8_t level = 0;
        TCEListItemType kind = ceNone;
    };
    std::vector<Resume> resume;
    std::function<void()> resolvedAbove;
    // The folds around the first row, of heads above it, that such searches found (in the order
    // they were marked): the scan goes on with each search from its first row. enclosed: the
    // search of the Fold-th came to its end at End (-1: it stays open to the last row), where
    // it agreed with the earlier one's from row Agreed on (-1: it did not), with its depth at
    // the start of each row from the first on; the row the fold ends at, -1 when every row is
    // to be scanned.
    std::vector<Resume> enclosing;
    std::function<int(std::size_t Fold, int End, int Agreed, zelvo::FoldCountLog Depths)> enclosed;
    // Of a counting search from Head (at Indent, as for openFrom) at Depth at the start of Row:
    // where the earlier scan's search from that head ended when it stood there as deep (the
    // rows from there on are the same: this one ends there too); -1 when it did not.
    std::function<int(const TNodes*, int Indent, int Head, int Row, int Depth)> agrees;
    // A search of a definition that only counts its begins and ends (CountsOnly) found a
    // block's end, counted on every row to it (from From on: the rows between the head and
    // From were passed without counting), and its fold, from Head to End, was marked: its
    // reads and marks below the head stand for that fold alone (see ScanFolds). ReadBefore and
    // MarkedBefore: the scan's reach before it began and before the fold was marked.
    struct Found {
        const TNodes* def;
        int indent; // the head's, of a definition whose end must stand at it; -1 for the others
        int head, end;
        std::int8_t level;
        TCEListItemType kind;
        int from;
        zelvo::FoldCountLog depths; // at the start of each row from From on (Depth)
        int agreed;                 // from this row on it stood as the earlier scan's; INT_MAX if not
        int readBefore, markedBefore;
    };
    std::function<void(Found&&)> found;
    std::function<int()> markedSoFar;
};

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
    const TCEListItemType kind = Kind != ceNone ? Kind : d.list_Item;
    const FoldText b = ParseFoldText(d.wStart, true);
    const FoldText e = ParseFoldText(d.wEnd, true);
    const FoldText id = ParseFoldText(d.wId, false);
    const bool codeTest = d.level == nltRegion || d.level == nltNestedRegion || d.level == nltCommentRegion;
    const bool indentTest = d.level == nltRegionIndent || d.level == nltNestedRegionIndent;
    const bool belowHead =
        d.level == nltNestedRegion || d.level == nltNestedRegionIndent || d.level == nltCommentRegion;
    const int foldLevel = std::min(level + 1, kMaxLevel);
    const bool resumed = resume != nullptr;
    const bool tracked = resumed && resume->head >= 0;
    resumed_ = {};
    if (e.text.empty() && !resumed) {
        MarkFold(h, h, h, foldLevel, kind, false);
        return h;
    }
    // A head found by its look alone (a call, a statement) folds only when its block begins
    // on it or below it, with nothing but the rest of its row (deeper indented) between:
    // otherwise the count would run on to the next block of the document, whichever
    // statement that belongs to.
    if (id.text.empty() && !resumed) {
        if (b.text.empty())
            return h;
        const int begin = BeginSearch(d, h);
        if (broken_ || scan::Find(Text(begin), b.text, 1) == 0)
            return h;
        const int headIndent = Facts(h).indent;
        for (int r = h + 1; r < begin; ++r)
            if (Facts(r).indent <= headIndent)
                return h;
    }
    // Begin and end texts may each list alternatives ("</|/>"), all counted alike.
    const std::vector<std::u16string> begins =
        Alternatives(codeTest && !b.text.empty() ? std::u16string_view(b.text) : id.text);
    const std::vector<std::u16string> ends = Alternatives(e.text);
    // Where the id is the block's own opener ("{", "<div"), the head row must open the block
    // in code: a row holding it only in a string or inside an end text ("</") heads nothing.
    const bool idOpens =
        codeTest && !id.text.empty() && std::any_of(begins.begin(), begins.end(), [&](const auto& t) {
            return t.compare(0, id.text.size(), id.text) == 0;
        });
    const int headIndent = resumed ? resume->indent : Facts(h).indent;
    int depth = resumed ? resume->depth : 0;
    bool begun = resumed || d.level == nltRegion || d.level == nltCommentRegion;
    // A count that stays open to the last row is told to the scan with its depths, when its
    // block was open on every row below the head: before its first begin a count is no open
    // block (a begin or an end further down may still make its fold). Where the end must
    // stand at the head's indentation, a count that came to nothing on an end at another goes
    // on as one of no depth, which only an end at the head's indentation ends.
    const int indent = indentTest ? headIndent : -1;
    bool counts = CountsOnly(d) && rows_.open;
    const int readBefore = counts && rows_.readSoFar ? rows_.readSoFar() : 0;
    // A block below its head whose count went on every row to its end is told to the scan with
    // its depths (FoldRows::found); from countFrom on when rows were passed without counting.
    const bool track = counts && belowHead && !id.text.empty() && !resumed && rows_.found;
    int countFrom = h + 1;
    depths_.Clear();
    // The least depth the count comes to from the row where it stopped on: INT_MAX at the last
    // row, 0 when unknown.
    int lowBelow = INT_MAX;
    // A long count is kept for the searches of the blocks inside its block (or below its
    // head, when it stays open), unless one kept reaches further.
    auto keepCount = [&] {
        constexpr std::size_t kLongCount = 256;
        const int end = h + 1 + static_cast<int>(depths_.Size());
        if (indentTest || !counts || depths_.Size() < kLongCount ||
            (count_.def == &d && end < count_.from + static_cast<int>(count_.depths.Size())))
            return;
        count_.def = &d;
        count_.from = h + 1;
        count_.depths = depths_;
    };
    auto stayedOpen = [&] {
        if (!counts || (depth == 0 && indent < 0))
            return h;
        // Of a row whose count never came to nothing below: a search as deep as this one less
        // the most the count fell from there stays open too, whatever its head.
        // The least depth from a row on only grows from row to row: the rows where it is above
        // nothing are the last ones.
        FoldRows::OpenDepths open;
        open.count = depths_.Size();
        open.anyFrom = open.count;
        int low = lowBelow;
        depths_.EachBackward([&](std::size_t i, int, int rowLow) {
            low = std::min(low, rowLow);
            if (low > 0)
                open.anyFrom = i;
        });
        open.each = [&](const std::function<void(std::size_t, int)>& visit) {
            int least = lowBelow;
            depths_.EachBackward([&](std::size_t i, int rowDepth, int rowLow) {
                least = std::min(least, rowLow);
                visit(i, least > 0 ? rowDepth - least + 1 : rowDepth);
            });
        };
        rows_.open(&d, indent, h, open, readBefore);
        keepCount();
        return h;
    };
    using Mark = BlockMark;
    std::vector<Mark> marks;
    // Of tags ("<" ids), an end that closes the tag it stands in ("/>", "?>") counts only
    // inside a tag: after a "<" in code that no ">" has closed yet, a quoted attribute value
    // ('a->b') taken whole. In text, escaped markup ("&lt;br/>") holds such ends too. tag:
    // how the start of row r stands.
    const bool tags = codeTest && !id.text.empty() && id.text.front() == u'<';
    auto closesItsTag = [&](const std::u16string& end) {
        return tags && end.size() > 1 && end.back() == u'>' && end.front() != u'<';
    };
    struct TagState {
        bool open = false;
        char16_t quote = 0; // the quote of an attribute value the tag is in
    } tag;
    auto tagBefore = [&](int r, const std::u16string& s, int q) {
        TagState t = tag;
        for (auto i = s.find_first_of(u"<>\"'"); i != std::u16string::npos && static_cast<int>(i) + 1 < q;
             i = s.find_first_of(u"<>\"'", i + 1)) {
            const char16_t c = s[i];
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
    };
    // A tag search carries the state of the tag it stands in from row to row: its marks are
    // counted each time.
    BlockMarkCache* cache = nullptr;
    if (!tags) {
        auto it = std::find_if(marks_.begin(), marks_.end(),
                               [&](const BlockMarkCache& c) { return c.Def() == &d; });
        cache = it != marks_.end() ? &*it : &marks_.emplace_back(&d);
    }
    // The blocks begun inside this one, each with the depth before its begin and whether its
    // row holds that begin alone (see BlockMarkCache::KeepClose).
    struct Inner {
        int row;
        int before;
        bool lone;
    };
    std::vector<Inner> inner;
    const bool keepInner = indentTest && cache != nullptr;
    bool headLone = false; // the head row holds one begin and nothing else
    // The block ends at End: its fold is marked, and told to the scan where it was counted on
    // every row (Agreed: the row from which it stood as the earlier scan's search).
    auto foundEnd = [&](int end, int agreed) {
        const int markedBefore = track && rows_.markedSoFar ? rows_.markedSoFar() : 0;
        const bool marked = MarkFold(h, h, end, foldLevel, kind, false);
        keepCount();
        if (marked && track && counts && end > h)
            rows_.found({&d, indent, h, end, static_cast<std::int8_t>(std::clamp(foldLevel, 1, kMaxLevel)),
                         kind, countFrom, std::move(depths_), agreed, readBefore, markedBefore});
        return belowHead ? h : end;
    };
    for (int r = b.last || resumed ? h + 1 : h; r < n_; ++r) {
        if (Broken())
            return h;
        // A search that comes to stand as the earlier scan's stood below the changed rows
        // ends where that one did.
        if ((tracked || track) && counts && r > h && rows_.agrees) {
            if (const int end = rows_.agrees(&d, indent, tracked ? resume->head : h, r, depth); end >= r) {
                if (tracked) {
                    resumed_ = {end, r};
                    return h;
                }
                return foundEnd(end, r);
            }
        }
        // A search that counted this block as one inside its own found where the count comes
        // back to nothing; where its end stands at the head's indentation, the block ends there,
        // and the rows between need not be counted again.
        if (keepInner && !resumed && headLone && r == h + 1) {
            if (const int close = cache->CloseOf(h); close > r && Facts(close).indent == headIndent) {
                if (rows_.touched)
                    rows_.touched(close - 1);
                r = close;
                countFrom = close;
            }
        }
        // Below the head of a long count of the same definition, this count goes as that one
        // went less the difference of their depths, on the same begins and ends: it passes
        // the rows where that one stays above the difference without counting them again,
        // and counts on from the row where it may end.
        if (counts && !indentTest && begun && depth > 0 && r > h && count_.def == &d && r >= count_.from &&
            static_cast<std::size_t>(r - count_.from) + 1 < count_.depths.Size()) {
            const auto at = static_cast<std::size_t>(r - count_.from);
            const std::size_t last = count_.depths.Size() - 1;
            const int k = count_.depths.Depth(at) - depth;
            const std::size_t i = count_.depths.FirstLowAtMost(at, last, k);
            depths_.Borrow(count_.depths, at, i - at, k);
            if (i > at) {
                r = count_.from + static_cast<int>(i);
                depth = count_.depths.Depth(i) - k;
                if (rows_.touched)
                    rows_.touched(r - 1);
            }
        }
        const bool counted = counts && r > h && (depth > 0 || indent >= 0);
        counts = counted || (counts && r == h);
        if (counted) {
            if (rows_.openFrom) {
                const FoldRows::OpenFrom o = rows_.openFrom(r, &d, indent);
                if (depth >= o.any) {
                    lowBelow = depth - o.any + 1;
                    return stayedOpen();
                }
                if (indent >= 0 && depth >= o.indented) {
                    lowBelow = 0;
                    return stayedOpen();
                }
            }
            depths_.Push(depth, depth);
        }
        if (const BlockMarkCache::Row* kept = cache ? cache->Find(r) : nullptr) {
            if (rows_.touched)
                rows_.touched(r);
            if (kept->ignorable)
                continue;
            marks.assign(kept->marks.begin(), kept->marks.begin() + kept->count);
        } else if (Ignorable(r)) {
            if (cache)
                cache->Keep(r, true, {});
            continue;
        } else {
            const std::u16string& s = Text(r);
            // The next row starts as this one ends, whichever way the row is left.
            struct NextRow {
                std::function<void()> done;
                ~NextRow() { done(); }
            } nextRow{[&] {
                if (tags)
                    tag = tagBefore(r, s, static_cast<int>(s.size()) + 1);
            }};
            marks.clear();
            // The ends, then the begins that do not lie inside an end.
            if (e.last) {
                const int q = FindLast(s, e.text);
                if (q > 0 && q > FindLast(s, b.text))
                    marks.push_back({q, static_cast<int>(e.text.size()), false});
            } else {
                for (const std::u16string& end : ends)
                    for (int q = scan::Find(s, end, 1); q > 0; q = scan::Find(s, end, q + 1)) {
                        if (!WholeWordAt(s, q, end) || (codeTest && !rows_.code(r, q)))
                            continue;
                        // An end inside a block counts only where it ends the block ("]]>").
                        const int after = q + static_cast<int>(end.size());
                        if (codeTest && rows_.inBlock(r, q) && rows_.inBlock(r, after))
                            continue;
                        if (closesItsTag(end) && !rows_.inBlock(r, q) && !tagBefore(r, s, q).open)
                            continue;
                        if (!e.rowStart || BlankPrefix(s, q))
                            marks.push_back({q, static_cast<int>(end.size()), false});
                        if (!codeTest)
                            break;
                    }
            }
            const std::size_t endCount = marks.size();
            // Where no code test applies the begin is the id, and it counts wherever the
            // definition search finds it: "#if" begins the "#ifdef" rows it heads.
            for (const std::u16string& begin : begins)
                for (int q = scan::Find(s, begin, 1); q > 0; q = scan::Find(s, begin, q + 1)) {
                    const bool inEnd =
                        std::any_of(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(endCount),
                                    [&](const Mark& m) { return q >= m.pos && q < m.pos + m.length; });
                    if (inEnd || (codeTest && !WholeWordAt(s, q, begin)) ||
                        (codeTest && (!rows_.code(r, q) || OpensCommentAt(s, q) || rows_.inBlock(r, q))))
                        continue;
                    marks.push_back({q, static_cast<int>(begin.size()), true});
                    if (!codeTest)
                        break;
                }
            std::sort(marks.begin(), marks.end(), [](const Mark& x, const Mark& y) { return x.pos < y.pos; });
            if (cache)
                cache->Keep(r, false, marks);
        }
        if (r == h && idOpens &&
            std::none_of(marks.begin(), marks.end(), [&](const Mark& m) { return m.begin && m.pos >= p; }))
            return h;
        const bool lone = marks.size() == 1 && marks.front().begin;
        if (r == h)
            headLone = lone;
        int closedAt = 0, firstEnd = 0, least = depth;
        for (const Mark& m : marks) {
            if (m.begin) {
                if (keepInner && r > h)
                    inner.push_back({r, depth, lone});
                ++depth;
                begun = true;
                continue;
            }
            if (firstEnd == 0)
                firstEnd = m.pos;
            if (depth > 0) {
                --depth;
                if (!inner.empty() && inner.back().before == depth) {
                    if (inner.back().lone)
                        cache->KeepClose(inner.back().row, r);
                    inner.pop_back();
                }
                if (depth == 0) {
                    closedAt = m.pos;
                    least = 0;
                    break;
                }
            }
            least = std::min(least, depth);
        }
        if (counted)
            depths_.SetLastLow(least);
        const int q = closedAt > 0 ? closedAt : depth == 0 ? firstEnd : 0;
        if (q == 0 || (r == h && q <= p))
            continue;
        // An end away from the head's indentation ends nothing (of a resumed block, when the
        // head's is known).
        if (indentTest && !e.last && headIndent >= 0 && Facts(r).indent != headIndent)
            continue;
        // A resumed block whose count comes to its end may end there: what it folds is found
        // by a scan from above.
        if (resumed && !tracked)
            return -1;
        // An end before anything began: a stray end, no fold.
        if (codeTest && !begun)
            return h;
        const int head = tracked ? resume->head : h;
        int end = r;
        // A row that closes the block and opens the next ("} else {", "</li><li>") stays
        // shown under the folded head, to head a fold of its own: the fold ends above it.
        int opened = 0; // blocks the rest of the row leaves open
        for (const Mark& m : marks)
            if (m.pos > q)
                opened = std::max(0, opened + (m.begin ? 1 : -1));
        const bool reopens = r > head + 1 && opened > 0;
        if (e.tilde || reopens) {
            end = r - 1;
            while (end > head && Blank(end))
                --end;
            end = std::max(end, head);
        }
        end = std::min(end, n_ - 1);
        if (tracked) {
            resumed_.end = end;
            return h;
        }
        return foundEnd(end, INT_MAX);
    }
    return stayedOpen();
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

int TQXCustomMemo::NextFoldId()
{
    int id = FNextFoldId.fetch_add(1, std::memory_order_relaxed);
    // After two thousand million folds the count starts over rather than turn negative.
    if (id <= 0 || id == INT_MAX) {
        FNextFoldId.store(2, std::memory_order_relaxed);
        id = 1;
    }
    return id;
}

namespace {

void ClearTemp(RowAttributeRef& a)
{
    a.SetFlag(&TAttribute::TempTag, &TAttribute::SetTempTag, false);
    a.SetFlag(&TAttribute::TempNodeHead, &TAttribute::SetTempNodeHead, false);
    a.SetFlag(&TAttribute::TempNodeBegin, &TAttribute::SetTempNodeBegin, false);
    a.SetFlag(&TAttribute::TempNodeEnd, &TAttribute::SetTempNodeEnd, false);
    a.SetFlag(&TAttribute::TempNodeEndBefore, &TAttribute::SetTempNodeEndBefore, false);
    a.SetFlag(&TAttribute::TempNodeComment, &TAttribute::SetTempNodeComment, false);
    a.SetFlag(&TAttribute::TempNodeClosed, &TAttribute::SetTempNodeClosed, false);
    a.SetFlag(&TAttribute::TempRgn_Begin, &TAttribute::SetTempRgn_Begin, false);
    a.SetFlag(&TAttribute::TempRgn_End, &TAttribute::SetTempRgn_End, false);
    a.SetFlag(&TAttribute::TempRgn_Closed, &TAttribute::SetTempRgn_Closed, false);
    // No id is any id that is not positive: the rows' shared defaults hold 0, and writing -1
    // there would give every row an attribute of its own.
    if (a->TempNodeTopIdNr > 0)
        a.Write().TempNodeTopIdNr = -1;
    a.Set(&TAttribute::TempNodeLevel, std::int8_t{-1});
    a.Set(&TAttribute::TempRgn_Level, std::int8_t{-1});
    a.Set(&TAttribute::ceTempListItem, ceNone);
    a.Clear(&TAttribute::TempNodeTopIdNrList);
}

// Fold ids that are not positive all mean none.
bool SameId(std::int32_t a, std::int32_t b)
{
    return a == b || (a <= 0 && b <= 0);
}

constexpr std::uint32_t kTempFlags1 = 1u << 17 | 1u << 18 | 1u << 19 | 1u << 20 | 1u << 21 | 1u << 22 |
                                      1u << 23 | 1u << 24 | 1u << 28; // the Temp marks ClearTemp clears

// The twins of a row as ClearTemp leaves them, with the fold level Level.
bool ClearTwins(const TAttribute& a, std::int8_t Level)
{
    return (a.Flags1() & kTempFlags1) == 0 && !a.TempNodeEndBefore() && a.TempNodeTopIdNr <= 0 &&
           a.TempNodeLevel == Level && a.TempRgn_Level == -1 && a.ceTempListItem == ceNone &&
           a.TempNodeTopIdNrList.empty();
}

bool SameTwins(const TAttribute& a, const TAttribute& b)
{
    return (a.Flags1() & kTempFlags1) == (b.Flags1() & kTempFlags1) &&
           a.TempNodeEndBefore() == b.TempNodeEndBefore() && SameId(a.TempNodeTopIdNr, b.TempNodeTopIdNr) &&
           a.TempNodeLevel == b.TempNodeLevel && a.TempRgn_Level == b.TempRgn_Level &&
           a.ceTempListItem == b.ceTempListItem && a.TempNodeTopIdNrList == b.TempNodeTopIdNrList;
}

void CopyTwins(const TAttribute& from, RowAttributeRef& a)
{
    const std::uint32_t flags = (a->Flags1() & ~kTempFlags1) | (from.Flags1() & kTempFlags1);
    if (flags != a->Flags1())
        for (int bit = 0; bit < 32; ++bit)
            if (((kTempFlags1 >> bit) & 1u) != 0 && a->GetValue(bit) != from.GetValue(bit))
                a.Write().SetValue(bit, from.GetValue(bit));
    a.SetFlag(&TAttribute::TempNodeEndBefore, &TAttribute::SetTempNodeEndBefore, from.TempNodeEndBefore());
    if (!SameId(a->TempNodeTopIdNr, from.TempNodeTopIdNr))
        a.Write().TempNodeTopIdNr = from.TempNodeTopIdNr;
    a.Set(&TAttribute::TempNodeLevel, from.TempNodeLevel);
    a.Set(&TAttribute::TempRgn_Level, from.TempRgn_Level);
    a.Set(&TAttribute::ceTempListItem, from.ceTempListItem);
    a.Set(&TAttribute::TempNodeTopIdNrList, from.TempNodeTopIdNrList);
}

// What one fold scan marks, kept beside the rows until the scan is done: every row starts with
// cleared twins; a row inside a fold gets a level (one byte a row), and the few rows with
// more (heads, ends) an entry that the scan writes their twins into. An entry holds the twins
// only: it is never a copy of the row's attribute, whose other fields (the change history,
// the spelling marks) the user-interface thread writes without the buffer's lock meanwhile.
class FoldPlan {
public:
    // A plan of the rows from First on (a scan that begins there marks no row above it).
    explicit FoldPlan(int First) : first_(First) {}

    // The row's twins as the scan left them so far.
    void Twins(int Row, RowFacts& f) const
    {
        if (const Entry* found = Find(Row)) {
            const Entry& e = *found;
            f.tempHead = (e.flags & kTempNodeHead) != 0;
            f.tempEnd = (e.flags & kTempNodeEnd) != 0;
            f.tempEndBefore = e.endBefore;
            f.tempLevel = e.level;
            return;
        }
        f.tempHead = f.tempEnd = f.tempEndBefore = false;
        f.tempLevel = Level(Row);
    }
    // Changes the row's planned twins through Change, cleared on first use.
    void Write(int Row, const std::function<void(RowAttributeRef&)>& Change)
    {
        if (!Find(Row)) {
            Enter(Row).level = Level(Row);
            if (Row >= first_) {
                const auto at = static_cast<std::size_t>(Row - first_);
                if (at >= entered_.size())
                    entered_.resize(std::max(at + 1, entered_.size() + entered_.size() / 2), false);
                entered_[at] = true;
            }
        }
        Load(*Find(Row), scratch_);
        {
            RowAttributeRef a(scratch_, RowAttributeRef::Owner([this] { return &scratch_; }));
            Change(a);
        }
        Save(scratch_, *Find(Row));
    }
    void SetLevel(int Row, std::int8_t Value)
    {
        if (Entry* e = Find(Row)) {
            e->level = Value;
        } else if (Row >= first_) {
            // Grown as folds reach further: a scan of a few rows allocates for those only.
            const auto at = static_cast<std::size_t>(Row - first_);
            if (at >= levels_.size())
                levels_.resize(std::max(at + 1, levels_.size() + levels_.size() / 2), std::int8_t{-1});
            levels_[at] = Value;
        }
    }
    // The row heads a fold with this id (one the rows below hold at its end).
    void SetId(int Row, std::int32_t Id)
    {
        if (Entry* e = Find(Row))
            e->id = Id;
    }
    // The rows from From to before To lie inside a fold whose head stands above the plan's rows,
    // marked before any fold of the plan's: they take its level where no later fold gives them
    // another.
    void Enclose(int From, int To, std::int8_t Value)
    {
        ranges_.push_back({From, To, Value});
        for (auto& [row, entry] : above_)
            if (row >= From && row < To)
                entry.level = Value;
        for (std::size_t b = 0; b < blocks_.size(); ++b)
            for (Entry& entry : blocks_[b]) {
                const auto row = static_cast<std::int64_t>(b) * kBlockRows + entry.offset;
                if (row >= From && row < To)
                    entry.level = Value;
            }
    }
    // Brings the row's twins to the plan where they differ; false when they were so already.
    template <class Reference> bool Apply(int Row, const TAttribute& Current, Reference&& Make)
    {
        if (const Entry* e = Find(Row)) {
            Load(*e, scratch_);
            if (SameTwins(scratch_, Current))
                return false;
            auto a = Make();
            CopyTwins(scratch_, a);
            return true;
        }
        const std::int8_t level = Level(Row);
        if (ClearTwins(Current, level))
            return false;
        auto a = Make();
        ClearTemp(a);
        a.Set(&TAttribute::TempNodeLevel, level);
        return true;
    }

private:
    static constexpr std::uint32_t kTempNodeHead = 1u << 21;
    static constexpr std::uint32_t kTempNodeEnd = 1u << 20;
    // The twins of a head or end row, and nothing else: the rows a scan marks are a fifth of a
    // source file's, and a whole attribute for each held hundreds of megabytes while the scan
    // of a large file ran.
    struct Entry {
        zelvo::CompactArray<std::int32_t> ids;
        std::int32_t id = 0;
        std::uint32_t flags = 0; // the Temp marks ClearTemp clears (kTempFlags1)
        std::int8_t level = -1;
        std::int8_t rgnLevel = -1;
        TCEListItemType kind = ceNone;
        bool endBefore = false;
        std::uint16_t offset = 0; // the row's in its block of rows
    };
    // The entry's twins in A, as ClearTemp leaves a fresh row's where the entry holds nothing.
    static void Load(const Entry& e, TAttribute& A)
    {
        A.SetFlags1((A.Flags1() & ~kTempFlags1) | e.flags);
        A.SetTempNodeEndBefore(e.endBefore);
        A.TempNodeTopIdNr = e.id;
        A.TempNodeLevel = e.level;
        A.TempRgn_Level = e.rgnLevel;
        A.ceTempListItem = e.kind;
        A.TempNodeTopIdNrList = e.ids;
    }
    static void Save(const TAttribute& A, Entry& e)
    {
        e.flags = A.Flags1() & kTempFlags1;
        e.endBefore = A.TempNodeEndBefore();
        e.id = A.TempNodeTopIdNr;
        e.level = A.TempNodeLevel;
        e.rgnLevel = A.TempRgn_Level;
        e.kind = A.ceTempListItem;
        e.ids = A.TempNodeTopIdNrList;
    }
    std::int8_t Level(int Row) const
    {
        if (Row >= first_ && static_cast<std::size_t>(Row - first_) < levels_.size())
            if (const std::int8_t level = levels_[static_cast<std::size_t>(Row - first_)]; level >= 0)
                return level;
        for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it)
            if (Row >= it->from && Row < it->to)
                return it->level;
        return -1;
    }
    // The row's entry, null when none; most rows have none, and a look at a flag beside the
    // levels answers for them without a look into the blocks.
    const Entry* Find(int Row) const
    {
        if (Row >= first_) {
            const auto at = static_cast<std::size_t>(Row - first_);
            if (at >= entered_.size() || !entered_[at])
                return nullptr;
        }
        if (Row < 0) {
            const auto it = above_.find(Row);
            return it == above_.end() ? nullptr : &it->second;
        }
        const auto b = static_cast<std::size_t>(Row / kBlockRows);
        if (b >= blocks_.size())
            return nullptr;
        const std::vector<Entry>& block = blocks_[b];
        const auto offset = static_cast<std::uint16_t>(Row % kBlockRows);
        const auto at = std::lower_bound(block.begin(), block.end(), offset,
                                         [](const Entry& e, std::uint16_t o) { return e.offset < o; });
        return at != block.end() && at->offset == offset ? &*at : nullptr;
    }
    Entry* Find(int Row) { return const_cast<Entry*>(std::as_const(*this).Find(Row)); }
    // A new entry for a row that has none (its place in its block may move others).
    Entry& Enter(int Row)
    {
        if (Row < 0)
            return above_[Row];
        const auto b = static_cast<std::size_t>(Row / kBlockRows);
        if (b >= blocks_.size())
            blocks_.resize(b + 1);
        std::vector<Entry>& block = blocks_[b];
        const auto offset = static_cast<std::uint16_t>(Row % kBlockRows);
        const auto at = std::lower_bound(block.begin(), block.end(), offset,
                                         [](const Entry& e, std::uint16_t o) { return e.offset < o; });
        Entry& e = *block.emplace(at);
        e.offset = offset;
        return e;
    }
    int first_;
    std::vector<std::int8_t> levels_; // -1 where no fold of the plan's gave one
    struct Range {
        int from, to;
        std::int8_t level;
    };
    std::vector<Range> ranges_; // see Enclose
    std::vector<bool> entered_; // rows from first_ on that have an entry
    // The entries of each block of rows by row: a map's node and bucket for each entry held
    // twice what the entry holds, over the millions of head and end rows of a large file.
    static constexpr int kBlockRows = 1024;
    std::vector<std::vector<Entry>> blocks_;
    std::map<int, Entry> above_; // rows before the document's first (no scan marks one)
    TAttribute scratch_;         // an entry's twins while they are written or compared
};

} // namespace

// Under the buffer's lock, as every write of a twin is. Rows noted before rows came or went
// may have moved: the hand-over widens the range by the rows that moved since it last looked.
void TQXCustomMemo::NoteTwinsWritten(int Row) noexcept
{
    FTwinsFirst = std::min(FTwinsFirst.load(), Row);
    FTwinsLast = std::max(FTwinsLast.load(), Row);
}

void TQXCustomMemo::ClearTempLineAttribute(int index, TAttribute* attribute)
{
    if (attribute) {
        RowAttributeRef a(*attribute, [attribute] { return attribute; });
        ClearTemp(a);
        return;
    }
    const auto guard = FLines->Guard();
    if (index < 0 || index >= FLines->Count())
        return;
    bool written = false;
    {
        RowAttributeRef a = ScanAttribute(index, false);
        ClearTemp(a);
        written = a.Written();
    }
    if (written) {
        NoteTwinsWritten(index);
        // The twins no longer hold what the last scan found: the next one scans the row.
        FLines->RowInputsChanged(index);
    }
}

void TQXCustomMemo::ClearTempLineAttributes(int nStart, int nEnd)
{
    const auto guard = FLines->Guard();
    const int last = FLines->Count() - 1;
    if (nEnd < 0 || nEnd > last)
        nEnd = last;
    for (int r = std::max(nStart, 0); r <= nEnd; ++r)
        ClearTempLineAttribute(r, nullptr);
}

// The inputs of a fold scan besides the rows: what a scan under others found is nothing to
// keep for this one.
struct FoldScanInputs {
    const TQXCustomMemoStyles* set = nullptr;
    std::vector<const TQXCustomMemoStyles*> html;
    bool multi = false;
    bool foldComments = false, ignoreSmall = false, onlyNamed = false;
    int ignoreSmallNr = 0, tabSize = 0;
    friend bool operator==(const FoldScanInputs&, const FoldScanInputs&) = default;
};

// What a finished fold scan leaves the next one: rows where it stood clean (every row it had
// read lay above or was that row, every fold found before ended above it, and nothing it did
// from there on touched a row above it), each with the state stored on the row above then.
// The next scan may begin at such a row when no row above it changed since, and may end at
// one where it stands clean too, the rows from there on are the same and so is that state:
// from there on it would find what this one found.
//
// A search for a block's end that went on to the last row (a block never closed) marks
// nothing, and a row below its head may stand clean all the same: the row then holds, for
// each of up to four kinds of such blocks, the least depth from which a search of that kind
// standing at the row stays open to the last row too, as long as the rows from there on are
// the same. A kind is a definition, and where a block's end must stand at its head's
// indentation, either any head's (a count that never comes to nothing below the row) or the
// heads' at one indentation (a count that comes to nothing on ends at other indentations). A
// scan that begins at the row goes on with a search of each kind at that depth first (were
// that block to end now, rows above the scan would fold anew).
//
// Inside folds found by such searches (whose count went on every row from the head to the
// end), a row stands clean too: its reads and marks below the head stand for that fold alone.
// The row then holds those folds around it, each with the depth of its search at the row. A
// scan that begins there goes on with each search from the row, marks the rows from there on
// as the fold does, and ends the search where it comes to stand as the earlier one stood at a
// clean row below the changed rows (from there on it ends where that one did); a scan ends at
// such a row only where the same folds stand around it, their searches as deep.
struct FoldScanMemory {
    struct OpenKind {
        const TNodes* def = nullptr;
        int indent = -1; // -1: whatever the head's
        friend bool operator==(const OpenKind&, const OpenKind&) = default;
    };
    static constexpr std::size_t kSlots = 4;
    static constexpr std::uint16_t kNone = 0xFFFF;
    struct Clean {
        int row;
        zelvo::StyleRef above;
        std::array<std::uint16_t, kSlots> kind{kNone, kNone, kNone, kNone}; // into kinds
        std::array<int, kSlots> depth{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
        std::uint32_t inside = 0, insideCount = 0; // the folds around it: into inside
    };
    // A fold found by a search of such a definition, its rows as the clean rows' document's.
    struct Fold {
        const TNodes* def = nullptr;
        int indent = -1; // its head's, where the end must stand at it; -1 for the others
        int head = 0, end = 0;
        std::int8_t level = 0;
        TCEListItemType kind = ceNone;
        friend bool operator==(const Fold&, const Fold&) = default;
    };
    struct Inside {
        std::uint32_t fold; // into folds
        int depth;          // of its search at the start of the clean row
    };
    std::vector<Clean> clean;    // by row
    std::vector<OpenKind> kinds; // the kinds the clean rows name
    std::vector<Fold> folds;
    std::vector<Inside> inside; // of each clean row in turn, in the order the folds were marked
    int rows = 0;
    FoldScanInputs inputs;
    // The memory the scan before left, whose room the next scan fills anew: on millions of rows
    // the clean rows take tens of megabytes, which each scan would otherwise take from the
    // system and give back.
    std::shared_ptr<FoldScanMemory> spare;
};

namespace {

// Clean rows are kept this far apart at least: a scan begins and ends at most as many rows
// further than it must, and a long document keeps few.
constexpr int kCleanRowsApart = 32;

// Adds to a clean row the least depths of the blocks this scan found open across it (Least
// of a slot of Kinds, indexes into the memory's kinds); false when it would hold more kinds
// of blocks than it has room for (then it does not stand clean).
template <class LeastOf>
bool AddOpen(FoldScanMemory::Clean& c, const std::array<std::uint16_t, FoldScanMemory::kSlots>& kinds,
             LeastOf&& least)
{
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int depth = kinds[i] != FoldScanMemory::kNone ? least(i) : INT_MAX;
        if (depth == INT_MAX)
            continue;
        auto at = std::find(c.kind.begin(), c.kind.end(), kinds[i]);
        if (at == c.kind.end())
            at = std::find(c.kind.begin(), c.kind.end(), FoldScanMemory::kNone);
        if (at == c.kind.end())
            return false;
        const auto slot = static_cast<std::size_t>(at - c.kind.begin());
        c.kind[slot] = kinds[i];
        c.depth[slot] = std::min(c.depth[slot], depth);
    }
    return true;
}

// Where the scan has reached: the lowest row it read since it last came to a head candidate,
// the highest it read or marked, and whether it marked a row above the row it began at.
struct FoldReach {
    int maxRead = -1, maxMarked = -1, minSince = INT_MAX;
    bool markedAbove = false;
};

} // namespace

void TQXCustomMemo::ScanFolds(TBackgroundThread& Thread, bool /*bClearTemp*/)
{
    if (Thread.ShouldYield())
        return;
    // The request is taken now, so that one made while the scan runs (an edit) survives it;
    // a scan that breaks off asks for itself again, and for every row when it was asked to.
    FUpdateFolding = false;
    const bool wholeAsked = FFoldScanWhole.exchange(false);
    struct Retry {
        TQXCustomMemo& memo;
        bool wholeAsked;
        bool done = false;
        ~Retry()
        {
            if (done)
                return;
            memo.FUpdateFolding = true;
            if (wholeAsked)
                memo.FFoldScanWhole = true;
        }
    } retry{*this, wholeAsked};

    // The rows changed since the last scan are this one's to take in: when it does not
    // finish, they count as changed again for the next.
    int count;
    TQXMemoStrings::ChangedRows changed;
    {
        const auto guard = FLines->Guard();
        count = FLines->Count();
        changed = FLines->TakeChangedRows();
        FLines->TakeRowsMovedForScan();
    }
    struct GiveBack {
        TQXMemoStrings& lines;
        const TQXMemoStrings::ChangedRows& changed;
        bool done = false;
        ~GiveBack()
        {
            if (!done)
                lines.RestoreChangedRows(changed);
        }
    } giveBack{*FLines, changed};
    const TQXCustomMemoStyles* set = FStylesThread;
    FoldScanInputs inputs;
    inputs.set = set;
    if (FHtml && FHtmlMultiSyntax) {
        inputs.multi = true;
        inputs.html.assign(FHtmlStyles.begin(), FHtmlStyles.end());
    }
    inputs.foldComments = FFoldComments;
    inputs.ignoreSmall = FIgnoreSmallFolds;
    inputs.ignoreSmallNr = FIgnoreSmallFoldsNr;
    inputs.onlyNamed = FOnlyDisplayNamedFolds;
    inputs.tabSize = FTabSize;

    // Every row is scanned when asked, with other inputs than the last scan's, without it,
    // while the states are being computed (a rescan still asked for) and when no row changed
    // (something else asked for the scan).
    const std::shared_ptr<const FoldScanMemory> before = FFoldMemory;
    bool whole = wholeAsked || !set || !before || !(before->inputs == inputs) || FUpdateSyntax ||
                 changed.First == INT_MAX;
    std::shared_ptr<FoldScanMemory> memory = FFoldMemory ? std::move(FFoldMemory->spare) : nullptr;
    if (!memory || memory.use_count() != 1)
        memory = std::make_shared<FoldScanMemory>();
    memory->spare.reset();
    memory->rows = count;
    memory->inputs = inputs;

    int start = 0, stop = count;
    // A scan that read a large part of the document frees, when it ends, what it kept of each
    // row (the plan, the copies of texts, the searches' records), hundreds of megabytes on
    // millions of rows that the heap would keep: they go back once the thread is idle.
    struct GiveMemoryBack {
        const std::atomic<int>& rowsRead;
        ~GiveMemoryBack()
        {
            constexpr int kLargeScan = 1 << 18;
            if (rowsRead.load() >= kLargeScan)
                zelvo::FreedMemoryToReturn();
        }
    } giveMemoryBack{FFoldScanRowsRead};
    std::optional<FoldPlan> plan;
    FFoldScanRowsRead = 0;
    for (;;) {
        start = 0;
        stop = count;
        memory->clean.clear();
        memory->folds.clear();
        memory->inside.clear();
        // From where the rows after the changed ones stand, the earlier scan's clean rows
        // among them, and how far they moved.
        int firstChanged = 0, keptFrom = INT_MAX, oldKeptFrom = INT_MAX, shift = 0;
        auto keptClean = before ? before->clean.end() : std::vector<FoldScanMemory::Clean>::const_iterator{};
        const FoldScanMemory::Clean* startClean = nullptr;
        // The earlier scan's row as it stands now; INT_MIN for a changed one.
        auto rowOf = [&](int old) {
            return old < firstChanged ? old : old >= oldKeptFrom ? old + shift : INT_MIN;
        };
        constexpr std::uint32_t kNoFold = UINT32_MAX;
        if (!whole) {
            firstChanged = std::min(changed.First, count);
            const int kept =
                std::max(0, std::min({changed.KeptAtEnd, count - firstChanged, before->rows - firstChanged}));
            keptFrom = count - kept;
            oldKeptFrom = before->rows - kept;
            shift = count - before->rows;
            auto byRow = [](const FoldScanMemory::Clean& c, int row) { return c.row < row; };
            auto above = std::lower_bound(before->clean.begin(), before->clean.end(), firstChanged, byRow);
            if (above != before->clean.begin()) {
                --above;
                start = above->row;
                startClean = &*above;
            }
            // The earlier memory's folds keep their places, their rows as they stand now (a fold
            // of a clean row kept above ends above the changed rows or is taken up from the
            // first row on; one of a row kept below lies below them or around them).
            memory->folds.reserve(before->folds.size() + kCleanRowsApart);
            for (FoldScanMemory::Fold f : before->folds) {
                f.head = rowOf(f.head);
                f.end = rowOf(f.end);
                memory->folds.push_back(f);
            }
            memory->clean.reserve(before->clean.size() + kCleanRowsApart);
            memory->clean.assign(before->clean.begin(), above);
            if (!memory->clean.empty())
                memory->inside.assign(before->inside.begin(), before->inside.begin() +
                                                                  memory->clean.back().inside +
                                                                  memory->clean.back().insideCount);
            keptClean = std::lower_bound(before->clean.begin(), before->clean.end(), oldKeptFrom, byRow);
        }
        plan.emplace(start);
        memory->kinds = whole ? std::vector<FoldScanMemory::OpenKind>{} : before->kinds;
        if (!set)
            break;
        FoldOptions options;
        options.foldComments = FFoldComments;
        options.ignoreSmall = FIgnoreSmallFolds;
        options.ignoreSmallNr = FIgnoreSmallFoldsNr;
        options.onlyNamed = FOnlyDisplayNamedFolds;

        FoldReach reach;
        // Of the blocks found open to the last row, of up to four kinds: for each row from
        // start on, the least depth from which a search there stays open. Once blocks of a
        // fifth kind are found open, no row below stands clean.
        using OpenKind = FoldScanMemory::OpenKind;
        constexpr std::size_t kSlots = FoldScanMemory::kSlots;
        std::array<zelvo::NarrowDepths, kSlots> openMin;
        std::array<OpenKind, kSlots> openKind{};
        std::array<std::uint16_t, kSlots> openIndex; // into memory->kinds
        openIndex.fill(FoldScanMemory::kNone);
        bool mixed = false;
        auto openAt = [&openMin, start](std::size_t slot, int row) {
            const auto at = static_cast<std::size_t>(row - start);
            return row >= start && slot < kSlots && at < openMin[slot].Size() ? openMin[slot].At(at)
                                                                              : INT_MAX;
        };
        auto slotOf = [&openKind](const OpenKind& k) {
            return static_cast<std::size_t>(std::find(openKind.begin(), openKind.end(), k) -
                                            openKind.begin());
        };
        // The slot of a kind, taken when it has none; kSlots when none is left.
        auto takeSlot = [&](const OpenKind& k) {
            std::size_t slot = slotOf(k);
            if (slot < kSlots)
                return slot;
            slot = slotOf(OpenKind{});
            auto& kinds = memory->kinds;
            const auto known =
                static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), k) - kinds.begin());
            if (slot == kSlots || (known == kinds.size() && kinds.size() >= FoldScanMemory::kNone))
                return kSlots;
            if (known == kinds.size())
                kinds.push_back(k);
            openKind[slot] = k;
            openIndex[slot] = static_cast<std::uint16_t>(known);
            return slot;
        };
        auto read = [&reach](int row) {
            reach.maxRead = std::max(reach.maxRead, row);
            reach.minSince = std::min(reach.minSince, row);
        };
        auto mark = [&reach, &read, start](int row) {
            read(row);
            reach.maxMarked = std::max(reach.maxMarked, row);
            if (row < start)
                reach.markedAbove = true;
        };

        FoldRows rows;
        rows.count = count;
        rows.first = start;
        if (startClean)
            for (std::size_t i = 0; i < kSlots; ++i)
                if (startClean->kind[i] != FoldScanMemory::kNone) {
                    const OpenKind& k = before->kinds[startClean->kind[i]];
                    rows.resume.push_back({k.def, k.indent, startClean->depth[i]});
                }
        bool enclosedAsKnown = true;
        for (std::uint32_t i = 0; startClean && i < startClean->insideCount; ++i) {
            const FoldScanMemory::Inside& in = before->inside[startClean->inside + i];
            const FoldScanMemory::Fold& f = before->folds[in.fold];
            enclosedAsKnown = enclosedAsKnown && f.head >= 0 && f.head < start;
            rows.enclosing.push_back({f.def, f.indent, in.depth, f.head, f.level, f.kind});
        }
        if (!enclosedAsKnown) {
            whole = true;
            continue;
        }
        rows.resolvedAbove = [&reach] { reach.markedAbove = true; };
        rows.readSoFar = [&reach] { return reach.maxRead; };
        rows.touched = read;
        rows.open = [&](const TNodes* d, int indent, int head, const FoldRows::OpenDepths& depths,
                        int readBefore) {
            reach.maxRead = std::max(readBefore, head);
            const int from = head + 1;
            if (mixed || from < start)
                return;
            const auto first = static_cast<std::size_t>(from - start);
            const std::size_t end = first + depths.count;
            // The slots in the order of the rows: the rows of a head at its indentation come first.
            std::array<std::size_t, 2> slots{kSlots, kSlots}; // whatever the head's indentation, at its
            auto take = [&](bool any) {
                std::size_t& slot = slots[any ? 0 : 1];
                slot = takeSlot({d, any ? -1 : indent});
                if (slot != kSlots && openMin[slot].Size() < end)
                    openMin[slot].Resize(end);
                return slot != kSlots;
            };
            // Where no slot is left, the rows before stand as marked and no row below is clean.
            std::size_t marked = depths.count;
            if (depths.anyFrom > 0 && !take(false)) {
                mixed = true;
                return;
            }
            if (depths.anyFrom < depths.count && !take(true)) {
                mixed = true;
                marked = depths.anyFrom;
            }
            depths.each([&](std::size_t i, int depth) {
                if (i >= marked)
                    return;
                openMin[slots[i >= depths.anyFrom ? 0 : 1]].Lower(first + i, depth);
            });
        };
        // The earlier scan's clean row where the row stood, below the changed rows, when the
        // state on the row above is the same: from there on the rows are the same.
        auto sameClean = [&](int row) -> const FoldScanMemory::Clean* {
            if (row < keptFrom || row <= start)
                return nullptr;
            auto byRow = [](const FoldScanMemory::Clean& c, int r) { return c.row < r; };
            const auto same = std::lower_bound(keptClean, before->clean.end(), row - shift, byRow);
            return same != before->clean.end() && same->row == row - shift &&
                           same->above == FLines->LineStyleShare(row - 1)
                       ? &*same
                       : nullptr;
        };
        // What this scan and, below the changed rows, the earlier one found open there.
        rows.openFrom = [&](int row, const TNodes* d, int indent) {
            FoldRows::OpenFrom o;
            o.any = openAt(slotOf({d, -1}), row);
            if (indent >= 0)
                o.indented = openAt(slotOf({d, indent}), row);
            if (const FoldScanMemory::Clean* same = sameClean(row))
                for (std::size_t i = 0; i < kSlots; ++i) {
                    if (same->kind[i] == FoldScanMemory::kNone)
                        continue;
                    const OpenKind& k = before->kinds[same->kind[i]];
                    if (k.def == d && k.indent < 0)
                        o.any = std::min(o.any, same->depth[i]);
                    else if (k.def == d && k.indent == indent)
                        o.indented = std::min(o.indented, same->depth[i]);
                }
            return o;
        };
        rows.yield = [&Thread] { return Thread.ShouldYield(); };
        rows.text = [this, read](int row) {
            read(row);
            ++FFoldScanRowsRead;
            return FLines->GetLineStringFromThread(row);
        };
        rows.facts = [this, &plan, read, start](int row) {
            read(row);
            const auto guard = FLines->Guard();
            const TAttribute& a = FLines->ReadLineAttribute(row);
            RowFacts f;
            f.indent = FLines->GetVisualIndent(row, FTabSize, false, true);
            if (row > 0) {
                const TStyleProperties& above = FLines->GetLineStyle(row - 1).Properties;
                f.inCommentOrString = above.GetValue(TStyleProperties::InComment) || above.BracketId >= 0;
                f.brackets = above.Brace1Level + above.Brace3Level;
                f.braces = above.Brace2Level;
            }
            const TStyleProperties& own = FLines->GetLineStyle(row).Properties;
            f.closesBrackets = f.brackets > own.Brace1Level + own.Brace3Level;
            f.enabled = a.Enabled;
            f.wrapped = a.Wrapped();
            if (row < start) {
                // Above the scan's first row the twins stand as the scans before left them.
                f.tempHead = a.TempNodeHead();
                f.tempEnd = a.TempNodeEnd();
                f.tempEndBefore = a.TempNodeEndBefore();
                f.tempLevel = a.TempNodeLevel;
            } else {
                plan->Twins(row, f);
            }
            f.liveHead = a.NodeHead() || a.SelNodeHead();
            if (f.liveHead) {
                TAttribute whole;
                f.liveId = FLines->ReadLineAttribute(row, whole).NodeTopIdNr;
            }
            return f;
        };
        rows.write = [&plan, mark](int row, const std::function<void(RowAttributeRef&)>& change) {
            mark(row);
            plan->Write(row, change);
        };
        rows.level = [&plan, mark](int row, std::int8_t level) {
            mark(row);
            plan->SetLevel(row, level);
        };
        // The state stored on the row above, and that state carried over the row to a column.
        auto above = [this](int row) {
            TStyle state;
            const auto guard = FLines->Guard();
            if (row > 0)
                state = FLines->GetLineStyle(row - 1);
            else
                ClearStyle(state, true);
            return state;
        };
        auto before_ = [this](int row, int column, TStyle& state) {
            if (column > 1)
                GetUpLineStyleFromThread(row, 1, column - 1, state, false, false, true, false);
        };
        rows.code = [above, before_, read](int row, int column) {
            read(row);
            TStyle state = above(row);
            before_(row, column, state);
            const TStyleProperties& p = state.Properties;
            return !p.GetValue(TStyleProperties::InComment) && !p.GetValue(TStyleProperties::InLineComment) &&
                   p.BracketId < 0;
        };
        // Only a set with blocks or heredocs opens one: the others need no scan.
        auto opensBlocks = [](const TQXCustomMemoStyles* e) {
            return e && (!e->FBlocks.empty() || !e->FHereDocSymbol.empty());
        };
        const bool blocks =
            opensBlocks(set) ||
            (FHtml && FHtmlMultiSyntax && std::any_of(FHtmlStyles.begin(), FHtmlStyles.end(), opensBlocks));
        rows.inBlock = [above, before_, blocks, read](int row, int column) {
            if (!blocks)
                return false;
            read(row);
            TStyle state = above(row);
            before_(row, column, state);
            return state.Block.Id != -1;
        };
        rows.nextId = [this] { return NextFoldId(); };
        rows.set = [this, set](int row) {
            if (row <= 0 || !FHtml || !FHtmlMultiSyntax)
                return StylesForState(set, zelvo::StyleRef::Cleared());
            const auto guard = FLines->Guard();
            return StylesForState(set, FLines->GetLineStyle(row - 1));
        };
        // The folds of counting searches that reach the head candidate, in the order they were
        // marked (see FoldScanMemory): those this scan found, with their searches' depths, and
        // those around its first row, whose searches stand as the earlier scan's did from the
        // row where they agreed on.
        struct Around {
            FoldScanMemory::Fold fold;
            int from;
            zelvo::FoldCountLog depths; // at the start of the rows from From on
            int agreed = INT_MAX;
            std::uint32_t index = kNoFold; // into memory->folds, once a clean row names it
            bool ours = false;             // found by this scan
        };
        std::vector<Around> around;
        auto sameFold = [&](const FoldScanMemory::Fold& old, const FoldScanMemory::Fold& now) {
            FoldScanMemory::Fold moved = old;
            moved.head = rowOf(old.head);
            moved.end = rowOf(old.end);
            return moved == now;
        };
        // The depth of a fold's search at the start of the row; INT_MIN when not known.
        auto depthAt = [&](const Around& f, int row) {
            if (row >= f.from && static_cast<std::size_t>(row - f.from) < f.depths.Size())
                return f.depths.Depth(static_cast<std::size_t>(row - f.from));
            if (row >= f.agreed)
                if (const FoldScanMemory::Clean* same = sameClean(row))
                    for (std::uint32_t i = same->inside; i < same->inside + same->insideCount; ++i)
                        if (sameFold(before->folds[before->inside[i].fold], f.fold))
                            return before->inside[i].depth;
            return INT_MIN;
        };
        rows.found = [&](FoldRows::Found&& f) {
            reach.maxRead = std::max(f.readBefore, f.head);
            reach.maxMarked = std::max(f.markedBefore, f.head);
            around.push_back({{f.def, f.indent, f.head, f.end, f.level, f.kind},
                              f.from,
                              std::move(f.depths),
                              f.agreed,
                              kNoFold,
                              true});
        };
        rows.markedSoFar = [&reach] { return reach.maxMarked; };
        rows.agrees = [&](const TNodes* d, int indent, int head, int row, int depth) {
            const FoldScanMemory::Clean* same = sameClean(row);
            for (std::uint32_t i = same ? same->inside : 0; same && i < same->inside + same->insideCount;
                 ++i) {
                const FoldScanMemory::Fold& there = before->folds[before->inside[i].fold];
                // A block ending on the row below its head keeps that end, one ending further
                // down may end above the row that closes it: the head stands as far above as
                // the earlier one did, or more than a row above in both.
                if (there.def == d && there.indent == indent && rowOf(there.head) == head)
                    return before->inside[i].depth == depth && row - head > 1 && row - shift - there.head > 1
                               ? rowOf(there.end)
                               : -1;
            }
            return -1;
        };
        // A fold around the first row: marked from there on as far as it now reaches, with the
        // id and kind its head holds.
        rows.enclosed = [&, this](std::size_t i, int end, int agreed, zelvo::FoldCountLog depths) {
            reach.maxRead = start - 1;
            const std::uint32_t old = before->inside[startClean->inside + i].fold;
            const FoldScanMemory::Fold& fold = before->folds[old];
            const int e = end;
            TAttribute whole;
            int id = 0;
            TCEListItemType kind = ceNone;
            {
                const auto guard = FLines->Guard();
                const TAttribute& head = FLines->ReadLineAttribute(fold.head, whole);
                if (head.TempNodeHead()) {
                    id = head.TempNodeTopIdNr;
                    kind = head.ceTempListItem;
                }
            }
            if (e < start || id <= 0) {
                reach.markedAbove = true;
                return -1;
            }
            const std::uint32_t index = old;
            memory->folds[index].end = e;
            plan->Enclose(std::max(fold.head + 1, start), e, fold.level);
            plan->Write(e, [&](RowAttributeRef& a) { MarkEnd(a, id, fold.level, kind, false); });
            around.push_back(
                {memory->folds[index], start, std::move(depths), agreed >= 0 ? agreed : INT_MAX, index});
            return e;
        };
        // The id the earlier scan gave the fold on this head row; 0 when none.
        auto idBefore = [this](int head) {
            TAttribute whole;
            const auto guard = FLines->Guard();
            const TAttribute& a = FLines->ReadLineAttribute(head, whole);
            return a.TempNodeHead() ? std::max(0, a.TempNodeTopIdNr) : 0;
        };
        // The folds around the row stand as around the earlier scan's clean row, their searches
        // as deep. Those this scan found keep the ids the earlier one gave them: the rows below
        // hold them at their ends.
        auto sameAround = [&](const FoldScanMemory::Clean& old, const std::vector<int>& depths) {
            if (old.insideCount != around.size())
                return false;
            for (std::size_t i = 0; i < around.size(); ++i) {
                const FoldScanMemory::Inside& in = before->inside[old.inside + i];
                if (in.depth != depths[i] || !sameFold(before->folds[in.fold], around[i].fold) ||
                    (around[i].ours && idBefore(around[i].fold.head) == 0))
                    return false;
            }
            for (const Around& f : around)
                if (f.ours)
                    plan->SetId(f.fold.head, idBefore(f.fold.head));
            return true;
        };
        std::vector<int> depthsAround;
        int previous = start;
        rows.at = [&, this](int a) {
            // Work begun at the previous candidate that read a row above it: no candidate
            // from there on stands clean.
            if (reach.minSince < previous) {
                while (!memory->clean.empty() && memory->clean.back().row > reach.minSince)
                    memory->clean.pop_back();
                const FoldScanMemory::Clean* last = memory->clean.empty() ? nullptr : &memory->clean.back();
                memory->inside.resize(last ? last->inside + last->insideCount : 0);
            }
            reach.minSince = INT_MAX;
            previous = a;
            std::erase_if(around, [a](const Around& f) { return f.fold.end < a; });
            if (reach.maxMarked >= a || reach.maxRead > a || mixed)
                return false;
            depthsAround.clear();
            for (const Around& f : around) {
                depthsAround.push_back(depthAt(f, a));
                if (depthsAround.back() == INT_MIN)
                    return false;
            }
            zelvo::StyleRef state = a > 0 ? FLines->LineStyleShare(a - 1) : zelvo::StyleRef();
            if (const FoldScanMemory::Clean* same = sameClean(a); same && sameAround(*same, depthsAround)) {
                // Blocks this scan found open across the rows below count with those the
                // earlier scan found there.
                const std::uint32_t from = same->inside;
                const std::uint32_t to = static_cast<std::uint32_t>(memory->inside.size());
                memory->inside.insert(memory->inside.end(), before->inside.begin() + from,
                                      before->inside.end());
                for (auto c = before->clean.begin() + (same - before->clean.data()); c != before->clean.end();
                     ++c) {
                    FoldScanMemory::Clean kept = *c;
                    kept.row += shift;
                    kept.inside = kept.inside - from + to;
                    if (AddOpen(kept, openIndex, [&](std::size_t slot) { return openAt(slot, kept.row); }))
                        memory->clean.push_back(std::move(kept));
                }
                stop = a;
                return true;
            }
            if (memory->clean.empty() || a - memory->clean.back().row >= kCleanRowsApart) {
                FoldScanMemory::Clean clean{a, std::move(state)};
                if (AddOpen(clean, openIndex, [&](std::size_t slot) { return openAt(slot, a); })) {
                    clean.inside = static_cast<std::uint32_t>(memory->inside.size());
                    clean.insideCount = static_cast<std::uint32_t>(around.size());
                    for (std::size_t i = 0; i < around.size(); ++i) {
                        Around& f = around[i];
                        if (f.index == kNoFold) {
                            f.index = static_cast<std::uint32_t>(memory->folds.size());
                            memory->folds.push_back(f.fold);
                        }
                        memory->inside.push_back({f.index, depthsAround[i]});
                    }
                    memory->clean.push_back(std::move(clean));
                }
            }
            return false;
        };
        if (!FoldScan(options, rows).Run())
            return;
        // A scan that marked above its first row redoes every row (a fold whose head marks
        // go on a declaration above the scanned rows).
        if (!whole && reach.markedAbove) {
            whole = true;
            continue;
        }
        break;
    }
    FFoldScanFirst = start;
    FFoldScanEnd = stop;

    // The plan written, a batch of rows per hold of the lock: the user-interface thread waits
    // at most for one batch. Rows changed since the scan took the rows (keys typed while it
    // ran) keep their twins: they are the next scan's, which goes through the rows around
    // them; the rows below them are written where they stand now. Rows that came or went
    // while the scan read them make it start over (it may have read a row for another). A
    // scan broken off once rows were written makes the next one go through every row (the
    // rows written no longer hold what the earlier scan left, nor yet what this one found).
    bool wrote = false;
    struct Forget {
        TQXCustomMemo& memo;
        const bool& wrote;
        bool done = false;
        ~Forget()
        {
            if (wrote && !done)
                memo.FFoldMemory.reset();
        }
    } forget{*this, wrote};
    constexpr int kRowsPerHold = 1024;
    TAttribute current;
    for (int r = start;;) {
        if (Thread.ShouldYield())
            return;
        const auto guard = FLines->Guard();
        if (r == start && FLines->RowsMovedForScan() < count)
            return;
        const TQXMemoStrings::ChangedRows since = FLines->GetChangedRows();
        const int now = FLines->Count();
        const int first = std::min({since.First, count, now});
        const int keptFrom = count - std::max(0, std::min({since.KeptAtEnd, count - first, now - first}));
        for (const int end = std::min(stop, r + kRowsPerHold); r < end; ++r) {
            if (r >= first && r < keptFrom)
                continue;
            const int row = r < first ? r : r + now - count;
            const TAttribute& read = FLines->ReadLineAttribute(row, current);
            const bool written = plan->Apply(r, read, [this, row] { return ScanAttribute(row, true); });
            if (written)
                wrote = true;
            // A row whose twins already held what the scan found may show other marks all the
            // same (an edit cleared or moved them, a row scan cleared the twins it left): the
            // hand-over takes it too, or it would show them until a scan changed its twins.
            if (written || !zelvo::TwinsAreLive(read))
                NoteTwinsWritten(row);
        }
        if (r >= stop) {
            // The results stand on the rows as the scan took them; the changes since are
            // the next scan's.
            giveBack.done = true;
            memory->spare = std::move(FFoldMemory);
            FFoldMemory = std::move(memory);
            forget.done = true;
            break;
        }
    }
    if (Thread.ShouldYield())
        return;
    retry.done = true;
    // Folds handed over to a halted editor would be lost with the request already taken:
    // then the scan is asked for again.
    HandOver(
        Thread,
        [this] {
            FTwinsHandOver = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{FTwinsHandOver};
            UpdateFoldData(true);
        },
        [this] { SetUpdateFolding(true); });
}
