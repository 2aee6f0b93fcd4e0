#pragma once
// The decisions the main window takes while it opens a file, apart from the window: how
// to read the file (its first bytes sniffed for binary data and UTF-16), which code page a
// forced open mode stands for, what an XML or HTML file declares as its charset, whether
// the encoding chooser is worth showing after an uncertain detection, and how documents
// are named and told apart.
#include "textbuf/FileEncoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCustomIniFile;

namespace zelvo {

// The forced open mode of the next opening; every opening resets it to oaNone.
enum TOpenAs : std::uint8_t { oaNone, oaASCII, oaAnsi, oaUTF8, oaUnicode, oaUnicodeBE, oaBinary, oaHex };

// The DOS page that ".nfo" and ".diz" files and ASCII documents are read in.
inline constexpr int kCodePageOem = 437;

// The code page an opening reads with: the caller's for oaNone, oaBinary and oaHex, the
// mode's own for the others.
int CodePageForOpenAs(TOpenAs oa, int callersCodePage);

// How many bytes of a file the sniffing reads.
inline constexpr std::size_t kSniffBytes = 4096;

// No byte below 32 other than TAB, LF and CR; true for no bytes at all.
bool HasNoControlChars(std::string_view bytes);
// No two NUL bytes in a row: the scan looks at the byte after each NUL and, when that is no
// NUL, goes on after it.
bool HasNoNulPair(std::string_view bytes);

// The tests of the Unicode-text check, as bits of its request and its result.
enum UnicodeTextTest : unsigned {
    IS_TEXT_UNICODE_ASCII16 = 0x0001,         // every unit is a zero-extended ASCII char
    IS_TEXT_UNICODE_CONTROLS = 0x0004,        // CR, LF, space, tab or ideographic space as units
    IS_TEXT_UNICODE_SIGNATURE = 0x0008,       // starts with the byte-order mark FF FE
    IS_TEXT_UNICODE_REVERSE_ASCII16 = 0x0010, // the same, byte-swapped
    IS_TEXT_UNICODE_REVERSE_CONTROLS = 0x0040,
    IS_TEXT_UNICODE_REVERSE_SIGNATURE = 0x0080, // FE FF
    IS_TEXT_UNICODE_NULL_BYTES = 0x1000,        // NUL bytes: not a single-byte text
};
inline constexpr unsigned kSniffUnicodeTests = 0x10DD;

// Whether the bytes read as UTF-16 text; `tests` holds the tests to run and receives the
// ones that matched. An odd number of bytes is no UTF-16 text. Where the controls of both
// byte orders occur, the order with more of them is the one reported.
bool IsTextUnicode(std::string_view bytes, unsigned& tests);

// The settings the sniffing reads ([EditorMisc]).
struct SniffSettings {
    std::u16string openAsBinary; // extensions, each with its dot and followed by a blank
    bool detectUTF8 = true;
    bool detectAll = false;
    bool allowIllegalCtrlChars = true;
};
SniffSettings ReadSniffSettings(TCustomIniFile& ini);
// The default of [EditorMisc] OpenAsBinary.
std::u16string_view DefaultBinaryExtensions();

// Whether the lower-case extension (with its dot) is one of the list's: its first
// occurrence must be followed by a blank, so ".gz" is not found in ".gzip ".
bool IsBinaryExtension(std::u16string_view list, std::u16string_view extension);

enum class SniffResult : std::uint8_t { Go = 0, Binary = 3, Unreadable = 5 };

struct FileSniff {
    SniffResult result = SniffResult::Go;
    TOpenAs openAs = oaNone;
    std::string head;  // the first bytes read
    bool gone = false; // the file no longer exists
    std::string error; // why it could not be read (Unreadable)
};

// Sniffs the file: ".nfo" and ".diz" open as ASCII; a listed binary extension with
// control bytes opens as binary, and a file without an extension whose bytes start with an
// ELF header counts as ".elf"; otherwise, with UTF-8 or full detection on, UTF-16 found
// by the Unicode-text check opens as UTF-16 (or as binary when its NUL pairs are not
// allowed). `openAs` is the mode already forced; the result keeps it where nothing decides.
FileSniff IsFileType(const std::string& nativePath, std::u16string_view lowerExtension, TOpenAs openAs,
                     const SniffSettings& settings);

// The code page an XML declaration names (double or single quotes), or -1 when the text
// has none. Unknown names, "us-ascii" and UTF-16 give `def`; so does every name when `def`
// itself is a UTF-16 page.
int GetXMLEncoding(std::string_view text, int def);
// The code page a meta element's "charset=" names before the end of the head, quoted or
// not, or -1 when there is none; the same name rules as GetXMLEncoding.
int GetHTMLCharset(std::string_view text, int def);

// The code page and byte-order mark an EditorConfig charset stands for ("latin1" is the
// legacy single-byte page of the user's language); none for a name it does not know.
struct CharsetEncoding {
    int codePage = 0;
    bool bom = false;
};
std::optional<CharsetEncoding> EditorConfigCharsetEncoding(std::u16string_view charset);

// What the opening of an existing file knows before its tab is made.
struct OpeningInputs {
    TOpenAs asked = oaNone;        // the mode forced before the sniff (oaHex: show the text in hex)
    TOpenAs sniffed = oaNone;      // the sniff's mode, which keeps the forced one where nothing decides
    std::string_view head;         // the first bytes the sniff read
    std::u16string_view extension; // lower case, with its dot
    int callersCodePage = kCodePageAutoDetect;
    int rememberedView = 0;          // the per-file memory: 2 bytes shown in hex, 1 a text shown in hex
    bool checkXMLDeclaration = true; // [EditorMisc] CheckXMLTagEncoding
    bool checkHTMLCharset = true;    // [EditorMisc] CheckHTMLTagEncoding
    // The encoding the per-file memory holds for the file, if it holds one; a page of 0 or
    // 50001 there is no page.
    std::optional<FileEncoding> remembered;
    std::u16string_view editorConfigCharset; // empty: no .editorconfig was read, or it names none
    bool currentBOM = false;                 // the editor's mark before the opening
};

// Bytes in the hex view, one char per byte; or a text read as text first (so that switching
// the view off gives it back in its encoding and wrap), then shown in hex.
struct OpeningMode {
    bool binary = false;
    bool hexText = false;
};

struct OpeningPlan {
    OpeningMode mode;
    FileEncoding encoding;
};

// A file of bytes opens as bytes whatever the memory says about its encoding; a text is
// read in the forced mode's page, a DOS page for ASCII documents, else detected with the
// help of an XML or HTML declaration, unless the per-file memory knows the page; a charset
// the project's .editorconfig declares wins over all of these.
OpeningPlan PlanOpening(const OpeningInputs& in);
// The plan's mode alone, which the window needs before the .editorconfig is read: it needs
// none of the encoding's inputs.
OpeningMode PlanOpeningMode(const OpeningInputs& in);

// One candidate of a detection: "name|appearance#confidence"; an entry without "|" is a
// name alone, with no figures.
struct DetectCandidate {
    std::u16string name;
    std::u16string appearance;
    std::u16string confidence;
    int appearanceValue = 0;
    int confidenceValue = 0;
};
DetectCandidate ParseDetectCandidate(std::u16string_view entry);
// The chooser is shown after a detection with more than one candidate when the best is
// less than 75 sure, appears in at most half the text, or the second has any confidence.
bool ShouldShowEncodingChooser(const std::vector<std::u16string>& candidates);

// Not empty and free of the characters " * < > ? | (the folder separator is "/" here).
bool IsValidFileName(std::u16string_view path);
// The name of a new document numbered n: "New" n and the extension (".txt").
std::u16string NewDocumentName(std::u16string_view prefix, int n, std::u16string_view extension);

// Whether two document paths name one file: existing files by their canonical paths,
// compared as the file system does (letter case counts), others as written.
bool SameDocumentPath(const std::u16string& a, const std::u16string& b);

// The file's last-write time as a date-time value (days since 1899-12-30, UTC, the fraction
// the time of day); 0 when it cannot be read.
double FileTimeStampOf(const std::u16string& path);

} // namespace zelvo
