#pragma once
// Blocks and heredocs as the row state machine and the paint tokenizer both read them: where a
// block opens, nests and closes within a row, where a heredoc opens and where its terminator
// closes it. Both scanners take every decision here, so a row paints as its stored state says
// it reads; each only moves its own position and, the painter, emits the spans it is told.
// Positions are 1-based, as the lexer states count them.
#include "syntax/RegEx16.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TBlock;
class TQXCustomMemoStyles;

namespace zelvo::blocks {

// The chars a block without an end runs over when the set names no chars that end it.
bool IsOpenBlockChar(char16_t c);

// Whether Values stands in S at Pos within Len. Leading spaces of Values are the exact number
// of spaces that must precede Pos (not past the row's start); the rest must stand at Pos. An
// empty Values never matches.
bool MatchWordAt(std::u16string_view Values, std::u16string_view S, int Pos, int Len);

// The terminator a heredoc symbol's rest of row names ("EOT" of ' "EOT";', of "'EOT'" and of
// "-EOT"): its first token without quotes or a leading "-". Empty when it names no word (a
// shift "1 << 2", a here-string "<<< $x"): then no heredoc opens.
std::u16string HereDocTerminator(std::u16string_view Rest);

// Whether Terminator closes its heredoc at Pos: Pos is the row's first non-blank char, the
// terminator stands there and the row ends after it or goes on with a char that is no letter,
// digit or "_". A body row that names the terminator elsewhere ("WHERE note = 'SQL'") or as
// part of a longer word ("SQLite") does not close it.
bool HereDocEndsAt(std::u16string_view S, int Pos, int Len, std::u16string_view Terminator,
                   bool FirstNonBlank);

// The block patterns of one thread. A pattern that does not compile or whose match fails is
// told once through the report and never tried again by this object; the sets are never
// written, so both threads read them while each matches with its own object.
class BlockPatterns {
public:
    struct Texts {
        std::u16string at;   // told when a match at a position fails
        std::u16string find; // told when the search for an end fails
    };
    explicit BlockPatterns(Texts texts) : texts_(std::move(texts)) {}
    using Report = std::function<void(const std::u16string&)>;

    // The length of a match of Pattern (block Index's start, or its end when Stop) that begins
    // exactly at Pos within Len; 0 when none or when the pattern fails.
    int At(const void* Set, std::size_t Index, bool Stop, std::u16string_view Pattern, std::u16string_view S,
           int Pos, int Len, const Report& report);
    // The first match of block Index's end pattern at or after From within Len: its position
    // (0 when none) and length.
    int Find(const void* Set, std::size_t Index, std::u16string_view Pattern, std::u16string_view S, int From,
             int Len, int& Length, const Report& report);

private:
    // Tells e's failure once and gives it up; false, for the caller's answer.
    bool Failed(RegExGroups::Entry& e, const std::u16string& text, const Report& report);
    // A match of e from Pos within Len: its 1-based start and length. False when none or when
    // the pattern fails.
    bool Match(RegExGroups::Entry& e, const std::u16string& text, std::u16string_view S, int Pos, int Len,
               int& Start, int& Length, const Report& report);
    // The patterns of each set met (a page's embedded languages alternate), compiled once each.
    RegExGroups& Groups(const void* Set);
    std::vector<std::pair<const void*, RegExGroups>> groups_;
    Texts texts_;
};

// The block part of a row's state, as the scanners hold it while they scan.
struct BlockState {
    int id = -1; // the open block's number (from 1), -1 none, -2 a heredoc
    bool force = false;
    bool isLine = false;
    std::vector<std::int8_t>* cache = nullptr; // the enclosing blocks' numbers
    std::u16string* hereDoc = nullptr;         // an open heredoc's terminator
};

// One scan's view of a row for the block scanner.
struct Row {
    const TQXCustomMemoStyles& set;
    BlockPatterns* patterns = nullptr; // null: the set's pattern blocks are not tried
    BlockPatterns::Report report;
    std::u16string_view s;
    int len = 0;
    // The painter counts a first-on-line block after leading blanks too; the row scan only
    // at the row's first char.
    bool firstOnLineAfterBlanks = false;
    int rowOffset = 0; // chars of the row before s (the painter's runs)
};

// What the block scanner did at a position. The spans it read up to paintTo are painted in the
// block state paintId/paintForce: the start text, the text up to the end text, the end text, the
// rest of a word or of the row; blanks from paintTo to next follow in the state after.
struct Move {
    int result = 0;       // 0 nothing; 1 handled, go on at next; 2 the rest of the row is settled
    bool escaped = false; // an escaped start: stepped over, nothing opened
    bool word = false;    // a block without an end ended with its word
    int paintId = -1;
    bool paintForce = false;
    bool paintIsLine = false;
    int startAt = 0, startLength = 0;
    int endAt = 0, endLength = 0;
    int paintTo = 0; // the block's colours end here; blanks from here to next are outside it
    int next = 0;
};

// The block scanner at Pos; the caller runs it only outside comments, line comments, strings
// and heredocs. Starts are looked for only where StartsAllowed (outside an HTML page's text).
Move Step(const Row& row, int Pos, bool StartsAllowed, BlockState& state);

// Whether a word that runs over Pos must stop there: a plain block's start counts there, or
// the open block's end stands there.
bool StopsWord(const Row& row, int Pos, bool StartsAllowed, const BlockState& state);

// The open block's definition, or null.
const TBlock* OpenBlock(const TQXCustomMemoStyles& set, int id);

// The copies of the open block's switches that a row's state carries.
void CopySwitches(const TQXCustomMemoStyles& set, int id, bool& keywords, bool& symbols, bool& blocks,
                  bool& numbers, bool& strings, bool& chars);

// What the heredoc scanner did at Pos.
struct HereDocMove {
    int result = 0; // 0 nothing; 1 opened or closed: the row's scan ends here
    bool opened = false;
    int length = 0; // the closing terminator's length
};

// The heredoc scanner at Pos (the caller runs it outside comments and line comments, and in an
// HTML page only in a script section). FirstNonBlank: Pos is the row's first non-blank char.
HereDocMove HereDocStep(const TQXCustomMemoStyles& set, std::u16string_view S, int Pos, int Len,
                        bool FirstNonBlank, bool StringOpen, BlockState& state);

} // namespace zelvo::blocks
