#pragma once
// Code-page conversion, enumeration and detection: our stand-in for the system's
// code-page functions and its multi-language service. Code pages are named by
// their Windows numbers throughout the editor; this layer maps each number to an
// ICU converter (or, for the few pages ICU lacks or maps differently from
// Windows, to a glibc iconv converter) through one explicit table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

constexpr int kCodePageUtf16LE = 1200;
constexpr int kCodePageUtf16BE = 1201;
constexpr int kCodePageUtf8 = 65001;
constexpr int kCodePageAscii = 20127;
constexpr int kCodePageAutoDetect = 50001;

// UTF-8 and the two UTF-16 orders: the pages that hold every character.
constexpr bool IsUnicodeCodePage(int codePage)
{
    return codePage == kCodePageUtf8 || codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE;
}

enum class ConverterEngine { Icu, Iconv };

// One code page the layer knows: how to open it and how the enumeration
// describes it.
struct CodePageEntry {
    int codePage;
    ConverterEngine engine;
    const char* converterName; // ICU converter name or iconv charset name
    const char16_t* description;
    const char* webCharset; // MIME / HTML charset name
    std::uint8_t fontCharset;
};

// Every code page the layer converts, in enumeration order.
const std::vector<CodePageEntry>& KnownCodePages();
const CodePageEntry* FindCodePage(int codePage);
bool IsCodePageSupported(int codePage);

// The Windows code page of a locale's language ("ru_RU.UTF-8" gives 1251);
// 1252 for "C", "POSIX", an empty name and Western languages.
int AnsiCodePageForLocale(std::string_view localeName);
// The character set of a locale's character types as the C library names it ("UTF-8",
// "ANSI_X3.4-1968" for "C"). For a locale this system has not installed, the set its name
// carries after the dot ("ru_RU.CP1251" gives "CP1251"); empty when it carries none.
std::string LocaleCharset(const std::string& localeName);
// The code page a locale's text is in where the file says nothing of its own: 65001 when
// the locale's character set is UTF-8, as on every current desktop; otherwise the Windows
// code page of its language.
int AnsiCodePageFor(std::string_view localeName, std::string_view charset);
// The user's locale for character types: LC_ALL, LC_CTYPE or LANG, else "C".
std::string UserCTypeLocale();
// The system ANSI code page: AnsiCodePageFor the user's locale, read once. It decides how
// a file without a mark reads when nothing else does, the default encoding of new
// documents and of ini files, and the 8-bit copy of Unicode text on the clipboard.
int SystemAnsiCodePage();
// The legacy page of the user's language, one char per byte in the Western pages (1252 for
// "C", "POSIX" and Western languages), whatever the locale's character set. For what is a
// byte table by nature: the hex view's character column, the code page a binary document
// reports, and the page an ASCII (byte-valued) document reports.
int LegacySingleByteCodePage();
// For tests: both pages above are read from this locale (and, when given, this character
// set in place of the C library's) from now on; nullptr goes back to the user's locale.
void SetCodePageLocaleForTesting(const char* localeName, const char* charset = nullptr);

// Converts count bytes of a code page to UTF-16, appending to out. Bytes the page
// does not define become U+FFFD, as the system converter does. Returns the number
// of units appended; 0 when the code page cannot be opened or count is 0.
// Code page 50001 detects the page first.
std::size_t MultiByteToWide(int codePage, const char* src, std::size_t count, std::u16string& out);
// The same into memory the caller owns; returns the units written, 0 when
// nothing converts or the result does not fit in capacity.
std::size_t MultiByteToWide(int codePage, const char* src, std::size_t count, char16_t* dest,
                            std::size_t capacity);
// Converts UTF-16 to a code page, appending to out. A character the page cannot
// hold becomes "?" and clears *lossless (when given). Returns the bytes appended;
// 0 when the code page cannot be opened or count is 0.
std::size_t WideToMultiByte(int codePage, const char16_t* src, std::size_t count, std::string& out,
                            bool* lossless = nullptr);

// Streaming conversion from UTF-16 that keeps its state from one piece to the next: a
// stateful page (ISO-2022, HZ, UTF-7) announces its character set once and goes on in the
// shift state the piece before left, so that a text written in pieces gives the very bytes
// of one conversion of the whole text.
class CodePageEncoder {
public:
    explicit CodePageEncoder(int codePage);
    ~CodePageEncoder();
    CodePageEncoder(const CodePageEncoder&) = delete;
    CodePageEncoder& operator=(const CodePageEncoder&) = delete;

    bool IsOpen() const;
    int CodePage() const { return codePage_; }
    // Appends the bytes of one piece; last = no more pieces follow, so the page returns to
    // its initial state (and a high surrogate still waiting becomes "?"). A character the
    // page cannot hold becomes "?" and clears *lossless (when given; it is never set).
    // Returns the bytes appended; 0 when the page cannot be opened.
    std::size_t Encode(const char16_t* src, std::size_t count, std::string& out, bool last,
                       bool* lossless = nullptr);

    class Impl;

private:
    int codePage_;
    std::unique_ptr<Impl> impl_;
};

// Streaming conversion to UTF-16 that keeps its state (a sequence cut between
// two chunks, an ISO-2022 shift) from one chunk to the next.
class CodePageDecoder {
public:
    // With keepBytes, a byte the page does not define (or that no sequence of it takes)
    // becomes the lone surrogate U+DC00 + byte instead of U+FFFD, as bytes that are not
    // UTF-8 do (see Utf8.h), so that a writer can put the very byte back. So do the bytes of
    // a sequence that reads as a char the page's writer writes otherwise (a char the page
    // holds under two codes, or one it reads but cannot write). A page with shift states
    // (ISO-2022, HZ) keeps no bytes: its writer could not put them back in their shift state.
    explicit CodePageDecoder(int codePage, bool keepBytes = false);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    bool IsOpen() const;
    int CodePage() const { return codePage_; }
    // Appends the text of one chunk; last = no more chunks follow, so a sequence
    // still open becomes U+FFFD (its bytes with keepBytes). Returns the units appended.
    std::size_t Decode(const char* src, std::size_t count, std::u16string& out, bool last);
    // For a page whose every byte is one char on its own (the single-byte pages): the 256
    // chars of the bytes, so that pieces of a text decode apart and in any order; null for
    // other pages.
    const char16_t* ByteTable() const;

    class Impl;

private:
    int codePage_;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<std::array<char16_t, 256>> byteTable_;
};

// One ranked candidate of a detection.
struct DetectedCodePage {
    int codePage;
    int share;      // percent of the document
    int confidence; // 1-100; 0 when the detector gives none
    // A mark, the UTF-16 test or uchardet named it, or ICU is at least half sure: ICU always
    // names something, and on bytes of no language at all its best guess is noise.
    bool firm = false;
};

// Ranks the likely code pages of a byte string, most likely first (at most
// maxResults): our own byte-order-mark and UTF-16 checks, then uchardet, then
// ICU's detector as a second opinion. Empty when nothing could be said.
std::vector<DetectedCodePage> DetectCodePages(const char* data, std::size_t count,
                                              std::size_t maxResults = 8);

// The code page of a charset name as detectors and converters write it
// ("SHIFT_JIS", "windows-1251", "ISO-8859-1"); 0 when unknown.
int CodePageFromCharsetName(std::string_view name);

} // namespace zelvo
