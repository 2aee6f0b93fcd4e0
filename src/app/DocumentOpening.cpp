/*
 * Decides how a file is to be opened: as bytes, as hex or as text, and in which encoding.
 * IsFileType reads the start of the file and settles what the bytes and the extension say;
 * PlanOpening then takes that answer and the same bytes, fixes the mode first and works out the
 * encoding from it, without touching the file again. For text, later sources replace earlier ones:
 * the asked or sniffed page, a remembered one, and last the project's charset. The remaining
 * functions answer small questions about names, paths, times and detection results. No state is
 * kept between calls.
 */
#include "app/DocumentOpening.h"

#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/StrToInt.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/unitCharsetMap.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zelvo {

namespace {

// Every entry ends with a space, the last one too, because IsBinaryExtension accepts an extension
// only when a space follows it. The literals are joined without a separator, so each piece has to
// bring its own final space.
constexpr std::u16string_view kBinaryExtensions =
    u".7z .ace .alz .arc .arj .bzip2 .cab .com .cpl .elf .eea .obj .exp .exe .msi .dll .ocx .sys .vxd .bmp "
    u".gz "
    u".sit .gzip .jar .lha .lzo .lzma .lzx .pak .rar .tar .tgz .gz .tib .zip .bpl .class .dcu .jar .vbx .ocx "
    u".chm "
    u".otf .ttf .bin .chm "
    u".264 .3g2 .3gp .asf .asx .h264 .m2t .mt2s .m4v .mod .mts .mpg .ogv .swf .vob .wmv .m4a .m4b .m4p .midi "
    u".ogg "
    u".pmc .uax .wav .wma .3ga .aac .aiff .asf .cda .flac .emf .ico .icon .jpeg .jpg .png .gif .pdf .tif "
    u".tiff "
    u".svg .swf .wmf .bmp .avi .mpeg .mp2 .mp4 .mp3 .wav .mkv .fla .flv .psd .img .doc .rtf .xls .swf ";

// Changes the 26 ASCII letters and leaves other bytes alone, whatever the locale. The text
// searched here is raw file content whose encoding is still being worked out, so bytes from 0x80
// up must not be treated as letters.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The position of the first `what` (lower case) at or after `from`, ignoring the case of
// ASCII letters; npos when there is none.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0)
{
    if (what.size() > text.size())
        return std::string_view::npos;
    // The bound is written as a sum, which keeps text[i + k] inside the text and lets a start
    // beyond the end simply find nothing. Looking for "?xml" in "<?XML" fails at 0 and matches at
    // 1.
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < what.size() && LowerAscii(text[i + k]) == what[k])
            ++k;
        if (k == what.size())
            return i;
    }
    return std::string_view::npos;
}

// The code page of a declared charset name under the rules of both declarations.
int DeclaredCodePage(std::string_view name, int def)
{
    // A caller that already settled on UTF-16 keeps it, whatever the text declares.
    if (def == kCodePageUtf16LE || def == kCodePageUtf16BE)
        return def;
    const int cp = CharsetNameToCodePage(std::u16string(name.begin(), name.end()));
    // The declaration was read as single bytes, which would not have worked in UTF-16, where ASCII
    // letters have NUL bytes between them. A name that claims UTF-16 therefore cannot be true of
    // these bytes and def is kept, as it is for DefaultCodePage.
    if (cp == DefaultCodePage || cp == kCodePageUtf16LE || cp == kCodePageUtf16BE)
        return def;
    return cp;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

} // namespace

// Choices that name an encoding win over the caller's page. No choice, bytes and hex say nothing
// about characters, so the caller's page passes through unchanged, the automatic one included.
int CodePageForOpenAs(TOpenAs oa, int callersCodePage)
{
    switch (oa) {
    case oaASCII:
        return kCodePageOem;
    case oaAnsi:
        return AnsiEntryCodePage();
    case oaUTF8:
        return kCodePageUtf8;
    case oaUnicode:
        return kCodePageUtf16LE;
    case oaUnicodeBE:
        return kCodePageUtf16BE;
    case oaNone:
    case oaBinary:
    case oaHex:
        break;
    }
    return callersCodePage;
}

// Tab, line feed and carriage return count as text; other bytes below 32 do not. Bytes from 127 up
// pass, and so does an empty text.
bool HasNoControlChars(std::string_view bytes)
{
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and pass for a control
        // character; the cast makes it 233.
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 && b != '\t' && b != '\n' && b != '\r')
            return false;
    }
    return true;
}

// Tells UTF-16 text from data with runs of zeros: 41 00 42 00 has single NULs and passes, 41 00 00
// 00 fails. A pair counts at any offset, and a NUL as the very last byte is no pair.
bool HasNoNulPair(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\0')
            continue;
        if (i + 1 < bytes.size() && bytes[i + 1] == '\0')
            return false;
        ++i; // the NUL's partner
    }
    return true;
}

// On entry tests holds the checks the caller wants, on return those that were met. The bytes are
// read in both byte orders at once, and the result says whether they look like UTF-16 at all.
bool IsTextUnicode(std::string_view bytes, unsigned& tests)
{
    const unsigned asked = tests;
    // Cleared before the length check, so a text that is too short or has an odd length reports no
    // check as met.
    tests = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 2 || n % 2 != 0)
        return false;
    unsigned found = 0;
    if (b[0] == 0xFF && b[1] == 0xFE)
        found |= IS_TEXT_UNICODE_SIGNATURE;
    if (b[0] == 0xFE && b[1] == 0xFF)
        found |= IS_TEXT_UNICODE_REVERSE_SIGNATURE;
    bool ascii16 = true, reverseAscii16 = true;
    std::size_t controls = 0, reverseControls = 0;
    // Carriage return, line feed, space, tab and the ideographic space: units found in nearly any
    // text, which show the byte order by the reading in which they turn up.
    auto isControl = [](unsigned unit) {
        return unit == 0x000D || unit == 0x000A || unit == 0x0020 || unit == 0x0009 || unit == 0x3000;
    };
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        // The bytes 20 00 give 0x0020 in the first reading, a space, and 0x2000 in the second,
        // which is not counted.
        const unsigned le = b[i] | (b[i + 1] << 8);
        const unsigned be = (b[i] << 8) | b[i + 1];
        // Has to hold for every unit, so a single character outside ASCII, a zero unit or a byte
        // order mark makes it false for the rest of the loop.
        ascii16 = ascii16 && b[i + 1] == 0 && b[i] != 0 && b[i] < 0x80;
        reverseAscii16 = reverseAscii16 && b[i] == 0 && b[i + 1] != 0 && b[i + 1] < 0x80;
        controls += isControl(le);
        reverseControls += isControl(be);
        if (b[i] == 0 || b[i + 1] == 0)
            found |= IS_TEXT_UNICODE_NULL_BYTES;
    }
    if (ascii16)
        found |= IS_TEXT_UNICODE_ASCII16;
    if (reverseAscii16)
        found |= IS_TEXT_UNICODE_REVERSE_ASCII16;
    // At most one order is reported, and a tie goes to little-endian: 20 00 00 20 has one space in
    // each reading and counts as that.
    if (controls > 0 && controls >= reverseControls)
        found |= IS_TEXT_UNICODE_CONTROLS;
    else if (reverseControls > 0)
        found |= IS_TEXT_UNICODE_REVERSE_CONTROLS;
    tests = found & asked;
    // The controls alone are what a single-byte text can show too (a space before a NUL
    // of binary data): UTF-16 text without a mark or zero-extended ASCII has NUL bytes.
    constexpr unsigned kMarks = IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_REVERSE_SIGNATURE |
                                IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_REVERSE_ASCII16;
    constexpr unsigned kControls = IS_TEXT_UNICODE_CONTROLS | IS_TEXT_UNICODE_REVERSE_CONTROLS;
    return (tests & kMarks) != 0 || ((tests & kControls) != 0 && (found & IS_TEXT_UNICODE_NULL_BYTES) != 0);
}

std::u16string_view DefaultBinaryExtensions()
{
    return kBinaryExtensions;
}

// A missing entry falls back to the built-in value: UTF-8 detection on, full detection off,
// control characters allowed. A stored extension list replaces the built-in one and is not added
// to it.
SniffSettings ReadSniffSettings(TCustomIniFile& ini)
{
    SniffSettings s;
    s.openAsBinary = ini.ReadString(u"EditorMisc", u"OpenAsBinary", kBinaryExtensions);
    s.detectUTF8 = ini.ReadBool(u"EditorMisc", u"DetectUTF8", true);
    s.detectAll = ini.ReadBool(u"EditorMisc", u"DetectAll", false);
    s.allowIllegalCtrlChars = ini.ReadBool(u"EditorMisc", u"AllowIllegalCtrlChars", true);
    return s;
}

// Both arguments must be in the same letter case, and the extension brings its dot. ".gzi" is
// found inside ".gzip" but a "p" follows it, so it does not count.
bool IsBinaryExtension(std::u16string_view list, std::u16string_view extension)
{
    if (extension.empty())
        return false;
    const std::size_t at = list.find(extension);
    // Without a match this sum wraps around, which is harmless for an unsigned type, because the
    // next line tests for npos before using it.
    const std::size_t after = at + extension.size();
    return at != std::u16string_view::npos && after < list.size() && list[after] == u' ';
}

// The first check that decides ends the function, and openAs keeps the caller's choice until one
// does. The bytes read stay in head for the later search for declarations, also when the type is
// settled early.
FileSniff IsFileType(const std::string& nativePath, std::u16string_view lowerExtension, TOpenAs openAs,
                     const SniffSettings& settings)
{
    FileSniff sniff;
    sniff.openAs = openAs;
    std::error_code ec;
    if (!std::filesystem::exists(nativePath, ec)) {
        sniff.gone = true;
        return sniff;
    }
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (!file) {
        sniff.result = SniffResult::Unreadable;
        sniff.error = std::strerror(errno);
        return sniff;
    }
    // Makes room for the largest read, then shrinks to what arrived, so head never holds padding
    // zeros that would look like binary data.
    sniff.head.resize(kSniffBytes);
    sniff.head.resize(std::fread(sniff.head.data(), 1, kSniffBytes, file));
    // Must be asked before the file is closed. errno may have changed by the time the message is
    // made, so a general input error stands in for it.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        sniff.result = SniffResult::Unreadable;
        sniff.error = std::strerror(EIO);
        return sniff;
    }
    if (lowerExtension == u".nfo" || lowerExtension == u".diz") {
        sniff.openAs = oaASCII;
        return sniff;
    }
    // A program of this platform has no extension: its header stands for the ".elf" of the list.
    const bool elfImage = lowerExtension.empty() && sniff.head.starts_with("\177ELF");
    const std::u16string_view type = elfImage ? u".elf" : lowerExtension;
    // The extension alone is not enough: an .rtf file of plain text is on the list but has no
    // control characters, so it goes on to be treated as text.
    if (IsBinaryExtension(settings.openAsBinary, type) && !HasNoControlChars(sniff.head)) {
        sniff.openAs = oaBinary;
        return sniff;
    }
    // An explicit ASCII choice is not overruled by the UTF-16 tests, and an empty file gives them
    // nothing to go on.
    if (sniff.openAs == oaASCII || !(settings.detectUTF8 || settings.detectAll) || sniff.head.empty())
        return sniff;
    unsigned tests = kSniffUnicodeTests;
    if (!IsTextUnicode(sniff.head, tests))
        return sniff;
    // A byte order mark is proof by itself; otherwise a pair of NULs speaks against UTF-16. In
    // that case the file becomes binary only when control characters are not allowed, and else
    // keeps the type it had.
    auto decide = [&](TOpenAs unicode, unsigned mark) {
        if ((tests & mark) != 0 || HasNoNulPair(sniff.head)) {
            sniff.openAs = unicode;
        } else if (!settings.allowIllegalCtrlChars) {
            sniff.openAs = oaBinary;
            sniff.result = SniffResult::Binary;
        }
    };
    if (tests & (IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_CONTROLS | IS_TEXT_UNICODE_SIGNATURE))
        decide(oaUnicode, IS_TEXT_UNICODE_SIGNATURE);
    else if (tests & (IS_TEXT_UNICODE_REVERSE_ASCII16 | IS_TEXT_UNICODE_REVERSE_CONTROLS |
                      IS_TEXT_UNICODE_REVERSE_SIGNATURE))
        decide(oaUnicodeBE, IS_TEXT_UNICODE_REVERSE_SIGNATURE);
    return sniff;
}

// -1 means no usable declaration, while def means one was found that settles nothing.
int GetXMLEncoding(std::string_view text, int def)
{
    if (FindNoCase(text, "?xml") == std::string_view::npos)
        return -1;
    const std::size_t key = FindNoCase(text, "encoding=");
    if (key == std::string_view::npos)
        return -1;
    // Nine is the length of "encoding=". In <?xml version="1.0" encoding="utf-8"?> the key is at
    // 20, the quotes are at 29 and 35, and the five characters between them are the name.
    const std::size_t open = key + 9;
    if (open >= text.size() || !IsQuote(text[open]))
        return -1;
    const std::size_t close = text.find(text[open], open + 1);
    if (close == std::string_view::npos)
        return -1;
    return DeclaredCodePage(text.substr(open + 1, close - open - 1), def);
}

// The last "charset=" before the end of the head counts; if the head has none, the first one in
// the whole text does. It is accepted only when the nearest "<" before it opens a meta tag, so the
// word in running text gives -1.
int GetHTMLCharset(std::string_view text, int def)
{
    std::size_t headEnd = FindNoCase(text, "</head");
    if (headEnd == std::string_view::npos)
        headEnd = text.size();
    std::size_t used = std::string_view::npos;
    for (std::size_t at = FindNoCase(text, "charset="); at != std::string_view::npos && at < headEnd;
         at = FindNoCase(text, "charset=", at + 1))
        used = at;
    if (used == std::string_view::npos)
        used = FindNoCase(text, "charset=");
    if (used == std::string_view::npos)
        return -1;
    const std::size_t tag = text.rfind('<', used);
    if (tag == std::string_view::npos || FindNoCase(text.substr(tag + 1, 4), "meta") != 0)
        return -1;
    std::size_t start = used + 8;
    if (start >= text.size())
        return -1;
    std::size_t end;
    if (IsQuote(text[start])) {
        // <meta charset="utf-8">: the value is what the quotes hold.
        end = text.find(text[start], start + 1);
        ++start;
        if (end == std::string_view::npos)
            return -1;
    } else {
        // The older form, content="text/html; charset=utf-8", has no quote of its own around the
        // value, which ends at the quote of the attribute, a space or the end of the tag.
        end = text.find_first_of(" \"'>", start + 1);
        if (end == std::string_view::npos)
            end = text.size();
    }
    return DeclaredCodePage(text.substr(start, end - start), def);
}

// Splits name|appearance#confidence: "utf-8|90#80" gives the figures 90 and 80. Without a bar the
// whole entry is the name, and a figure that is missing or no number counts as 0.
DetectCandidate ParseDetectCandidate(std::u16string_view entry)
{
    DetectCandidate c;
    const std::size_t bar = entry.find(u'|');
    c.name = std::u16string(entry.substr(0, bar));
    if (bar == std::u16string_view::npos)
        return c;
    const std::u16string_view figures = entry.substr(bar + 1);
    const std::size_t hash = figures.find(u'#');
    c.appearance = std::u16string(figures.substr(0, hash));
    if (hash != std::u16string_view::npos)
        c.confidence = std::u16string(figures.substr(hash + 1));
    c.appearanceValue = StrToIntDef(c.appearance, 0);
    c.confidenceValue = StrToIntDef(c.confidence, 0);
    return c;
}

bool ShouldShowEncodingChooser(const std::vector<std::u16string>& candidates)
{
    if (candidates.size() <= 1)
        return false;
    const DetectCandidate first = ParseDetectCandidate(candidates[0]);
    const DetectCandidate second = ParseDetectCandidate(candidates[1]);
    // The user is asked unless the first candidate is clear: 80 confidence and 90 appearance
    // against a second with confidence 0 needs no question, while a second with 1 does.
    return first.confidenceValue < 75 || second.confidenceValue > 0 || first.appearanceValue <= 50;
}

bool IsValidFileName(std::u16string_view path)
{
    return !path.empty() && path.find_first_of(u"\"*<>?|") == std::u16string_view::npos;
}

std::u16string NewDocumentName(std::u16string_view prefix, int n, std::u16string_view extension)
{
    return std::u16string(prefix) + WDecimal(n) + std::u16string(extension);
}

// Equal strings are the same without a look at the disk, which also covers files not saved yet.
// Otherwise links and relative parts are resolved, and a path that cannot be resolved equals no
// other.
bool SameDocumentPath(const std::u16string& a, const std::u16string& b)
{
    if (a == b)
        return true;
    if (a.empty() || b.empty())
        return false;
    std::error_code ea, eb;
    const auto ca = std::filesystem::canonical(FileNameToNative(a), ea);
    const auto cb = std::filesystem::canonical(FileNameToNative(b), eb);
    return !ea && !eb && ca == cb;
}

// Days since the end of 1899 with the time as a fraction, in UTC: noon on 1 January 1970 is
// 25569.5. A file whose time cannot be read gives 0.
double FileTimeStampOf(const std::u16string& path)
{
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(FileNameToNative(path), ec);
    if (ec)
        return 0;
    const auto system = std::chrono::file_clock::to_sys(written);
    const double seconds = std::chrono::duration<double>(system.time_since_epoch()).count();
    constexpr double kDaysFrom1899To1970 = 25569.0;
    return kDaysFrom1899To1970 + seconds / 86400.0;
}

// Names must match exactly, in lower case; an empty or unknown one gives no value, and the
// caller's encoding then stands.
std::optional<CharsetEncoding> EditorConfigCharsetEncoding(std::u16string_view charset)
{
    struct Charset {
        std::u16string_view name;
        int codePage; // 0: the legacy single-byte page
        bool bom;
    };
    static constexpr Charset charsets[] = {
        {u"utf-8", kCodePageUtf8, false},      {u"latin1", 0, false},
        {u"utf-8-bom", kCodePageUtf8, true},   {u"utf-16be", kCodePageUtf16BE, true},
        {u"utf-16le", kCodePageUtf16LE, true},
    };
    for (const Charset& c : charsets) {
        // "latin1" names a page of one byte per char: under a UTF-8 locale the system page
        // would be UTF-8, so it is the legacy page of the user's language.
        if (charset == c.name)
            return CharsetEncoding{c.codePage ? c.codePage : LegacySingleByteCodePage(), c.bom};
    }
    return std::nullopt;
}

OpeningMode PlanOpeningMode(const OpeningInputs& in)
{
    OpeningMode mode;
    // A file of bytes opens as bytes whatever the memory says: as text its bytes would turn
    // into characters, and a save would write those.
    mode.binary = in.sniffed == oaBinary || in.rememberedView == 2;
    // Depends on the line before it, so binary and hexText are never both set.
    mode.hexText = !mode.binary && (in.asked == oaHex || in.rememberedView == 1);
    return mode;
}

OpeningPlan PlanOpening(const OpeningInputs& in)
{
    OpeningPlan plan;
    plan.mode = PlanOpeningMode(in);
    FileEncoding& e = plan.encoding;
    e.useBOM = in.currentBOM;
    if (plan.mode.binary) {
        // One char per byte: the legacy page of the user's language, whatever the locale's
        // character set.
        e.codePage = LegacySingleByteCodePage();
        return plan;
    }
    e.asciiText = in.sniffed == oaASCII || in.extension == u".nfo" || in.extension == u".diz";
    e.codePage = e.asciiText ? kCodePageOem : CodePageForOpenAs(in.sniffed, in.callersCodePage);
    // Only an open question is refined here; a page that was asked for or sniffed skips both the
    // declarations and the remembered encoding.
    if (e.codePage == kCodePageAutoDetect) {
        int declared = -1;
        if (in.extension == u".xml" && in.checkXMLDeclaration)
            declared = GetXMLEncoding(in.head, e.codePage);
        else if ((in.extension == u".shtml" || in.extension == u".htm" || in.extension == u".html") &&
                 in.checkHTMLCharset)
            declared = GetHTMLCharset(in.head, e.codePage);
        // A declared name that says nothing certain leaves the detection to decide.
        e.codePageXML = declared == kCodePageAutoDetect ? -1 : declared;
        // What was remembered of the file's encoding takes the place of the detection.
        if (const auto& r = in.remembered; r && r->codePage > 0 && r->codePage != kCodePageAutoDetect)
            e = FileEncoding{r->codePage, r->codePageXML, r->useBOM, e.asciiText};
    }
    // A charset the project declares is not second-guessed by the detection.
    if (const auto declared = EditorConfigCharsetEncoding(in.editorConfigCharset)) {
        e.codePage = declared->codePage;
        e.useBOM = declared->bom;
    }
    return plan;
}

} // namespace zelvo
