#pragma once
// UTF-16 string primitives used in place of the platform's string routines:
// searching inside row buffers (whose physical length exceeds their text) from a
// given column up to a given column, with a '?' wildcard and three kinds of
// case-insensitive matching; comparing; case change; replacing; tab and space
// conversion; making control characters and raw bytes visible; the UTF-8 test.
// A character is one UTF-16 code unit; positions are 1-based and 0 means not found.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {
class HeldLines;

// A sought string once as it is, or as an upper-case and a lower-case copy; a text unit
// matches unit k when it equals unit k of either. Made once, it serves a search over many
// row buffers with the rules of the buffer searches below, which make it on every call.
struct SearchPattern {
    std::u16string up, low;

    static SearchPattern Exact(const std::u16string& s);
    static SearchPattern NoCase(const std::u16string& s);
    // Folds only A-Z and a-z.
    static SearchPattern AsciiNoCase(const std::u16string& s);

    int Size() const { return static_cast<int>(up.size()); }
    bool MatchesAt(const char16_t* text, int start, bool wildcards) const
    {
        for (int k = 0; k < Size(); ++k) {
            const char16_t t = text[start + k];
            if (t != up[k] && t != low[k] && !(wildcards && t == u'?'))
                return false;
        }
        return true;
    }
    // As WPosExBuffer without wildcards (WNCPosExBuffer for a no-case pattern).
    int ForwardInBuffer(const std::u16string& s, int len, int Offset) const;
    // As WRPosExBuffer (WNCRPosExBuffer for a no-case pattern).
    int BackwardInBuffer(const std::u16string& s, int len, int Offset) const;
};

// A SearchPattern's first occurrence in a row's chars where they lie, two bytes a char or one
// (narrow, chars U+0000 to U+00FF), read without copying or widening them: the rows a search
// walks past are mostly short and hold no hit, and a copy of each cost far more than the look.
// A unit matches as SearchPattern::MatchesAt has it (no wildcards). Sixteen bytes are compared
// at a time against the pattern's first and last unit, and only where both fit is the rest
// compared.
class PatternScan {
public:
    explicit PatternScan(const SearchPattern& Pattern);
    // The 0-based start of the first match that starts at or after From and lies wholly in
    // Text, or npos.
    std::size_t Find(std::u16string_view Text, std::size_t From = 0) const;
    std::size_t Find(std::string_view Narrow, std::size_t From = 0) const;

private:
    std::u16string up_, low_;
    // The pattern as bytes, each unit's cases that lie below U+0100 (both the same where only
    // one does); empty where some unit has none, as no narrow text can then match.
    std::string narrowUp_, narrowLow_;
};

} // namespace zelvo

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;

class TQXUniUtils {
public:
    TQXUniUtils() = delete;

    // --- searching ---------------------------------------------------------
    static int WPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset, bool bWildcards);
    static int WPosEx(char16_t ch, const std::u16string& S, int Offset, bool bWildcards);
    // A match must end by position max (max <= 0: no limit).
    static int WTextPos(const std::u16string& sub, const std::u16string& s, int index, int max,
                        bool bLowerCase);
    static int WTextPos(const std::u16string& sub, const std::u16string& s, int len, int index, int max,
                        bool bLowerCase);
    static int WNCPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset);
    // Buffer forms: only the first len units of s are text.
    static int WPosExBuffer(const std::u16string& SubStr, const std::u16string& s, int len, int Offset,
                            bool bWildcards);
    static int WPosExBuffer(char16_t ch, const std::u16string& s, int len, int Offset, bool bWildcards);
    static int WNCPosExBuffer(const std::u16string& SubStr, const std::u16string& S, int len, int Offset);
    // Backward: the match ends at or before Offset.
    static int WRPosExBuffer(const std::u16string& SubStr, const std::u16string& S, int len, int Offset);
    static int WNCRPosExBuffer(const std::u16string& SubStr, const std::u16string& S, int len, int Offset);
    // First CR or LF at or after Offset; len = 2 for CR LF, else 1 (0 when none).
    static int WPosLFCR(const std::u16string& S, int Offset, int& len);
    static int WCountStringsInString(const std::u16string& sub, const std::u16string& s);

    // --- comparing and case -----------------------------------------------
    static bool QXWStrLComp(const char16_t* P1, const char16_t* P2, int Len, bool bCase);
    static bool QXWideStrComp(const std::u16string& s1, const std::u16string& s2);
    static bool CompInStrings(const std::u16string& s1, const std::u16string& s2, int Index, int len,
                              bool bCase);
    static std::u16string QXWideLowercase(const std::u16string& s);
    static std::u16string QXWideUppercase(const std::u16string& s);
    static std::u16string QXWideInvertCase(const std::u16string& s);
    // The change each of the three above makes, of N units at P in place (a row's text just
    // copied, while it is at hand); true when a unit changed.
    enum class CaseChange : std::uint8_t { Upper, Lower, Invert };
    static bool ChangeCaseInPlace(char16_t* P, std::size_t N, CaseChange Change);
    // The same change of the held lines' spans one after another, written to To (room for
    // Lines.SpanSize() units) in one pass that reads each span where it lies; true when a
    // unit changed.
    static bool ChangeCaseSpans(const zelvo::HeldLines& Lines, char16_t* To, CaseChange Change);
    static void MatchCase(const std::u16string& sFind, std::u16string& sReplace);
    static std::u16string WStringReplace(const std::u16string& S, const std::u16string& Search,
                                         const std::u16string& Replace, TReplaceFlags Flags);

    // --- tabs and spaces ---------------------------------------------------
    static std::u16string WConvertTabToSpace(const std::u16string& S, int TabSize, bool& bChanged,
                                             char16_t SpaceChar = u' ');
    // Expands the first len units of the row buffer S in place through the
    // reusable work string ST; returns the new length.
    static int WConvertTabToSpaceB(std::u16string& S, std::u16string& ST, int len, int TabSize,
                                   bool& bChanged, char16_t SpaceChar = u' ');
    static std::u16string WConvertSpaceToTab(const std::u16string& S, int TabSize, bool bLeading,
                                             bool& bChanged);
    static int WCalcTabs(const std::u16string& s);
    static int WCalcLines(const std::u16string& s);

    // --- display substitution ----------------------------------------------
    static void WSubstituteControlCharsB(std::u16string& s, int len, bool bViewSpaces, bool bAscii,
                                         bool bViewTab);
    static void WSubstituteWhiteSpace(std::u16string& s, int len, char16_t cr);

    // --- small helpers -----------------------------------------------------
    static std::u16string WRemoveTrailing(const std::u16string& s, bool& bChanged);
    static std::u16string WRemoveZeroWidthSpaces(const std::u16string& S, bool& bChanged);
    static bool IsAnsi(const std::u16string& w, int len);
    static bool IsStringAnsi(const std::u16string& w);
    static bool IsAlphaNumeric(const std::u16string& w);
    static std::u16string WBCopy(const std::u16string& S, int index, int len);
    static void StrRemoveRight(std::u16string& s, int len);
    static void FillWideChar(char16_t* Buffer, int Count, char16_t Value);
    static void WMove(const char16_t* Source, char16_t* Dest, int Count);
};

// Unit routines with the same conventions.
int PosExWildcards(const std::u16string& SubStr, const std::u16string& S, int Offset, bool bWildcards);
int WTextPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset, int Max, bool bNoCase);
int WNCPos(const std::u16string& SubStr, const std::u16string& S, int Offset);
// Folds only A-Z and a-z.
int NCPos(const std::u16string& SubStr, const std::u16string& S, int Offset);
int WNCCharPos(char16_t ch, const std::u16string& S, int Offset);
int WRPos(const std::u16string& SubStr, const std::u16string& S);
int WRPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset, int Min);
int WNCRPosEx(const std::u16string& SubStr, const std::u16string& S, int Offset, int Max);
// Index 0..High of the first element equal to S under the user locale's
// case-sensitive comparison; -1 when none.
int WIndexOfStr(const std::u16string& S, std::span<const std::u16string> Strings, int High);
bool WideStrLComp(const char16_t* P1, const char16_t* P2, int Count, bool bCase);

bool IsTextUTF8(std::string_view S, bool& IsAscii);
std::u16string WExpandTabs(const std::u16string& S, int TabSize, bool& bFound, char16_t FillChar);
void WSubstituteControlChars(std::u16string& S, bool bViewSpaces, bool bAscii, bool bViewTab);
// Every character of S holds one byte value 0-255 (binary mode, hex view).
void WSubstituteControlCharsCP(std::u16string& S, bool bShowBreaks, int CodePage);
void WSubstituteControlChars1252(std::u16string& S, bool bShowBreaks);
// White space as WSubstituteWhiteSpace sees it: 9-13, 32, 133, 160 and the Unicode
// space, line and paragraph separators.
bool WIsWhiteSpace(char16_t c);
// S without the characters up to U+0020 at both ends (the usual trim).
std::u16string_view WTrim(std::u16string_view S);
// Value in decimal digits, a minus sign before a negative one.
std::u16string WDecimal(long long Value);
// The parts of S between the separators (S itself without one; "" is one part), and between
// CR LF pairs (a lone CR or LF stays in its part).
std::vector<std::u16string> WSplitAt(const std::u16string& S, std::u16string_view Separator);
std::vector<std::u16string> WSplitAtCrLf(const std::u16string& S);
void WReplaceChar(std::u16string& S, char16_t From, char16_t To);
void WReplaceLeadingChar(std::u16string& S, char16_t From, char16_t To);
void WSetLength(std::u16string& S, int Count);
void WMoveChars(const char16_t* Source, char16_t* Dest, int Count);
