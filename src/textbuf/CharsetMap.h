#pragma once
// The code-page table of the text buffer: display and MIME names of every code
// page, name and number lookups, conversion between UTF-16 and code-page bytes
// with the system ANSI code page standing in when nothing converts, encoding
// lists for the user interface, and ranked code-page detection.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {
class CodePageEncoder;
}

// One row of a code-page table.
struct TCharsetRec {
    std::u16string Name;      // display name shown to the user
    std::u16string URLSuffix; // country suffix such as ".jp"
    std::int32_t CodePage = 0;
    std::uint8_t CharSet = 0; // font character-set number
    std::u16string MIMECharsetName;
    std::u16string CharsetName; // name of the font character-set constant
};

// The code page of "us-ascii", of charset names no row holds and of the 0 / -1
// defaults of the conversions.
inline constexpr int DefaultCodePage = 20127;
// The default ANSI code page of the user's locale.
int LocaleAnsiCodePage();

int CharsetNameToCodePage(const std::u16string& Name);
int DisplayNameToCodePage(const std::u16string& Name, int DefaultCP);
std::u16string CodePageToCharsetName(int CodePage);
std::u16string CodePageToDisplayName(int CodePage);

// Converts S to the code page. False when a character could not be held (it
// becomes "?") or when nothing converted (Bytes then holds S in the system ANSI
// code page).
bool WideToCodePage(const std::u16string& S, int CodePage, std::string& Bytes);
// One text converted to the code page in pieces through one converter, as WideToCodePage
// converts it whole: a stateful page announces its character set once and goes on in the
// shift state the piece before left, so that a text saved in batches keeps its bytes.
class CodePageWriter {
public:
    explicit CodePageWriter(int CodePage);
    ~CodePageWriter(); // where the converter is complete

    // Appends the bytes of S; False when a character could not be held (it becomes "?") or
    // when the page could not be opened (S then goes out in the system ANSI code page).
    bool Write(std::u16string_view S, std::string& Bytes);
    // Appends what returns the page to its initial state; nothing for a page without states.
    void Finish(std::string& Bytes);

private:
    std::unique_ptr<zelvo::CodePageEncoder> encoder_;
    bool fallback_ = false;
};

// True when converted; on empty input False with S untouched; when nothing
// converts, S holds the bytes read in the system ANSI code page and the result is False.
bool CodePageToWide(const std::string& Bytes, std::u16string& S, std::uint16_t CodePage);
bool CodePageBufferToWide(const char* Bytes, std::size_t Count, std::u16string& S, int CodePage);
// S in a code page's bytes; empty for an empty string.
std::string WideToAnsiCP(const std::u16string& S, int CodePage);
// Bytes of a code page as text; False for empty input (see CodePageToWide).
bool AnsiToWideCP(const std::string& Bytes, int CodePage, std::u16string& Result);
// Dest holds 4 x Count units; returns the units written.
std::size_t CodePageToWideBuffer(int CodePage, const char* Src, std::size_t Count, char16_t* Dest);
// Dest holds 4 x Count bytes; returns the bytes written.
std::size_t WideToCodePageBuffer(int CodePage, const char16_t* Src, std::size_t Count, char* Dest);

// Ranks the likely code pages of Data's first 8,192 bytes. List receives the
// ranked candidates ("name|share#confidence") followed by the other display
// names. Returns the most likely code page, DefaultCP (0 = the system ANSI code
// page) when nothing could be said. Firm, when given, tells whether a detector was
// sure of the page returned (see zelvo::DetectedCodePage).
int DetectCodePage(const std::string& Data, std::vector<std::u16string>& List, int DefaultCP,
                   bool* Firm = nullptr);
// The page to read bytes with that are neither UTF-8 nor ASCII, when nothing else decides
// and UTF-8 is the default: the page the detectors are sure of, else windows-1252, in which
// every byte is a char of its own, so that the text can be edited and saves back as it was.
int DetectLegacyCodePage(const std::string& Data);
void FillCharsetList(std::vector<std::u16string>& List, bool Flag);

namespace zelvo {

// A code-page table and its lookups. Names compare ignoring the case of ASCII
// letters only.
class CharsetTable {
public:
    // With the service the table holds the two lead rows of the built-in rows,
    // then every code page the platform layer enumerates, then the built-in row of
    // localeAnsi when no row carries it; without, a copy of the built-in rows.
    CharsetTable(std::span<const TCharsetRec> builtins, std::size_t lead1, std::size_t lead2,
                 bool withService, int localeAnsi);

    const std::vector<TCharsetRec>& Rows() const { return rows_; }
    const TCharsetRec* FindByCodePage(int codePage) const;
    // The code page of the first row with that display name, else def; the exact
    // text "Auto-Detect" always gives 50001.
    int DisplayNameToCodePage(const std::u16string& name, int def) const;
    // The MIME-name rules: "us-ascii", "windows-N", then the rows.
    int CharsetNameToCodePage(const std::u16string& name) const;

private:
    std::vector<TCharsetRec> rows_;
};

// The built-in rows of the buffer's table (37).
std::span<const TCharsetRec> BuiltinCharsets();
// The buffer's working table, built once on first use from any thread.
const CharsetTable& Charsets();

// Fills list with the display names of rows (a name equal to the one before it
// left out), then moves the names of UTF-16 BE, UTF-16 LE and UTF-8 to the top,
// each followed by its " []" variant when variants is set, then the system ANSI
// code page's name.
void FillNameList(std::vector<std::u16string>& list, const std::vector<TCharsetRec>& rows, bool variants,
                  std::u16string (*nameOf)(int codePage));
// Removes the first occurrence of name from list and inserts it at the top.
void MoveToTop(std::vector<std::u16string>& list, const std::u16string& name);

// Code-page bytes to UTF-16 with the system ANSI fallback; codePage 0 is the
// system ANSI code page.
bool ConvertToWide(const char* bytes, std::size_t count, std::u16string& out, int codePage);

} // namespace zelvo
