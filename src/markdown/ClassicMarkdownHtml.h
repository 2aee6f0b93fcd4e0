#pragma once
// Reading and writing helpers of the classic Markdown dialect: delimited text with backslash
// escapes, values escaped for HTML, HTML tags read one at a time, and the fixed lists of
// block elements, unsafe elements, entity names and link prefixes.
#include <string>
#include <string_view>
#include <vector>

// Where a tag that starts at a position of one text ends: the first ">" outside quoted
// values. Every position a search passes outside quotes shares its answer, so the many
// "<" of a text without ">" are found out in one pass rather than one pass each.
class TTagEnds {
public:
    explicit TTagEnds(std::u16string_view s) : FText(s) {}
    // The answers for the part of a larger text at base that holds length characters, taken
    // from the larger text's answers: a tag ends in the part where it ends in the whole
    // within the part, so texts nested in one another scan the whole once between them.
    TTagEnds(TTagEnds& whole, int base, int length)
        : FText(whole.FText.substr(static_cast<std::size_t>(base), static_cast<std::size_t>(length))),
          FWhole(&whole), FBase(base)
    {
    }
    // The index of the ">", or -1 when the text ends first.
    int from(int start);

private:
    std::u16string_view FText;
    TTagEnds* FWhole = nullptr;
    int FBase = 0;
    std::vector<int> FEnds; // -2: not known yet
    // Where the quote at a position closes, or the text's length when it never does.
    int quoteEnd(int at);
    // The last quoted value read of each kind (" and '): from its first character to the
    // quote that closes it (the text's length: none). A quote of the same kind inside it was
    // passed over escaped, and the read went on after it as a read from there goes: it closes
    // where that value closes. A read that reaches the value's first character goes on alike.
    // So the many quotes of a long quoted value are read once, not once each.
    struct TQuoted {
        int From = -1, Close = -1;
    };
    TQuoted FQuoted[2];
};

class TUtils {
public:
    // Index of the first character that is neither space nor LF, or -1 at the end.
    static int skipSpaces(std::u16string_view s, int start);
    // After a backslash: a character that may be escaped is appended and position + 1 is
    // returned; otherwise the backslash is appended and position returned.
    static int escape(std::u16string& out, char16_t ch, int position);
    // Whether a backslash before ch escapes it in a link's address, title or id.
    static bool isEscapable(char16_t ch);
    // Copies up to the first of stops, reading backslash escapes; the stop's index or -1.
    static int readUntil(std::u16string& out, std::u16string_view s, int start, std::u16string_view stops);
    // A link address up to a space, an LF or a ")" that closes no "(" of the address.
    static int readMdLink(std::u16string& out, std::u16string_view s, int start);
    // Up to the first of stops outside quoted values; a quoted value is copied whole.
    static int readXMLUntil(std::u16string& out, std::u16string_view s, int start, std::u16string_view stops);
    // "&", "<" and ">" as references.
    static void appendCode(std::u16string& out, std::u16string_view s);
    // As appendCode, and the double quote and the apostrophe as well.
    static void appendValue(std::u16string& out, std::u16string_view s);
    // The characters that could end or hide an address as hexadecimal references.
    static void appendMailto(std::u16string& out, std::u16string_view s);
    static void appendHexEntity(std::u16string& out, char16_t ch);
    // The letters and digits after "<" and an optional "/".
    static std::u16string getXMLTag(std::u16string_view tag);
    // One tag at the "<" at start. "<!" is written as it stands and the index of the "!"
    // returned. Otherwise the index of the closing ">", or -1 when no tag stands there. In
    // safe mode an unsafe element's "<" is written as "&lt;", and attributes that run script
    // or name an unsafe target are left out. ends, when given, answers for s.
    static int readXML(std::u16string& out, std::u16string_view s, bool safeMode, int start,
                       TTagEnds* ends = nullptr);
    static std::u16string getMetaFromFence(std::u16string_view fenceLine);
    static std::u16string toLower(std::u16string_view s);
};

class THTML {
public:
    static bool isHtmlBlockElement(std::u16string_view name);
    static bool isUnsafeHtmlElement(std::u16string_view name);
    // A whole reference ("&copy;") of the classic list, compared exactly.
    static bool isEntity(std::u16string_view text);
    static bool isLinkPrefix(std::u16string_view text);
};
