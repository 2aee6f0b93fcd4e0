/*
 * Translates between code page numbers, display names and MIME names, converts text between bytes
 * and UTF-16, and guesses the code page of a file's bytes. Lookups by name or number go through
 * one shared table, built at first use from the built-in rows and the known code pages. The string
 * conversions first settle the special numbers, then fall back to the system ANSI page when the
 * wanted one yields nothing. Detection fills a list with ranked guesses, and DetectLegacyCodePage
 * accepts the best one only when the bytes give enough evidence.
 */
#include "textbuf/CharsetMap.h"

#include "platform/CodePages.h"
#include "platform/StrToInt.h"
#include "textbuf/unitCharsetMap.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string_view>

namespace zelvo {
namespace {

// Holds pointers to literals, which MakeBuiltins copies into TCharsetRec rows in the same order.
// The order counts: Charsets() picks rows 0 and 5 by index, and a search by code page stops at the
// first match.
struct BuiltinRow {
    const char16_t* name;
    const char16_t* suffix;
    int codePage;
    const char16_t* mime;
};

// The buffer's built-in rows. Two rows differ from the table the editor grew up
// with, because their numbers were plainly wrong: "iso-2022-kr" is code page 50225
// (949 is the unified Hangul page, "ks_c_5601-1987" below), and "koi8-r" is 20866
// (20878 is no code page at all, so such files fell back to the ANSI page).
const BuiltinRow kBuiltinRows[] = {
    {u"Auto Detect", u"", 50001, u""},
    {u"US ASCII", u"", DefaultCodePage, u""},
    {u"US ASCII", u"", DefaultCodePage, u"us-ascii"},
    {u"Western Europe (ISO)", u"", 28591, u"iso-8859-1"},
    {u"Western Europe (Windows)", u"", 1252, u"windows-1252"},
    {u"Latin (3)", u"", 28593, u"iso-8859-3"},
    {u"Latin (9)", u"", 28605, u"iso-8859-15"},
    {u"Thai", u".th", 874, u"iso-8859-11"},
    {u"Japanese (JIS)", u".jp", 50220, u"iso-2022-jp"},
    {u"Japanese (EUC)", u"", 51932, u"euc-jp"},
    {u"Japanese (EUC)", u"", 51932, u"x-euc-jp"},
    {u"Japanese (Shift-JIS)", u"", 932, u"shift-jis"},
    {u"Japanese (Shift-JIS)", u"", 932, u"x-shift-jis"},
    {u"Chinese - Simplified (GB2312)", u"", 936, u"gb2312"},
    {u"Chinese - Simplified (HZ)", u"", 52936, u"hz-gb-2312"},
    {u"Chinese - Traditional (Big5)", u".cn", 950, u"big5"},
    {u"Chinese - Traditional (Big5)", u"", 950, u"x-big5"},
    {u"Korean (ISO)", u"", 50225, u"iso-2022-kr"},
    {u"Korean", u".kr", 949, u"KS_C_5601-1987"},
    {u"Korean (EUC)", u"", 51949, u"euc-kr"},
    {u"Korean (EUC)", u"", 51949, u"x-euc-kr"},
    {u"Central European (ISO)", u"", 28592, u"iso-8859-2"},
    {u"Central European (Windows)", u"", 1250, u"windows-1250"},
    {u"Russian (KOI8-R)", u".ru", 20866, u"koi8-r"},
    {u"Russian (KOI8-R)", u"", 20866, u"x-koi8-r"},
    {u"Russian (KOI8)", u"", 20866, u"koi8"},
    {u"Russian (KOI8)", u"", 20866, u"x-koi8"},
    {u"Russian (ISO)", u"", 28595, u"iso-8859-5"},
    {u"Russian (Windows)", u"", 1251, u"windows-1251"},
    {u"Greek (ISO)", u"", 28597, u"iso-8859-7"},
    {u"Greek (Windows)", u".gr", 1253, u"windows-1253"},
    {u"Turkish (ISO)", u".tr", 28599, u"iso-8859-9"},
    {u"Hebrew (Windows)", u".il", 1255, u"windows-1255"},
    {u"Hebrew (ISO)", u"", 28598, u"iso-8859-8"},
    {u"Arabic (ISO)", u"", 28596, u"iso-8859-6"},
    {u"Baltic (ISO)", u"", 28594, u"iso-8859-4"},
    {u"Unicode (UTF-8)", u"", 65001, u"utf-8"},
};

// A number without a case of its own, 1 included, ends in the default branch.
std::u16string FontCharsetName(std::uint8_t charset)
{
    switch (charset) {
    case 0:
        return u"ANSI_CHARSET";
    case 77:
        return u"MAC_CHARSET";
    case 128:
        return u"SHIFTJIS_CHARSET";
    case 129:
        return u"HANGEUL_CHARSET";
    case 130:
        return u"JOHAB_CHARSET";
    case 134:
        return u"GB2312_CHARSET";
    case 136:
        return u"CHINESEBIG5_CHARSET";
    case 161:
        return u"GREEK_CHARSET";
    case 162:
        return u"TURKISH_CHARSET";
    case 163:
        return u"VIETNAMESE_CHARSET";
    case 177:
        return u"HEBREW_CHARSET";
    case 178:
        return u"ARABIC_CHARSET";
    case 186:
        return u"BALTIC_CHARSET";
    case 204:
        return u"RUSSIAN_CHARSET";
    case 222:
        return u"THAI_CHARSET";
    case 238:
        return u"EASTEUROPE_CHARSET";
    case 255:
        return u"OEM_CHARSET";
    default:
        return u"DEFAULT_CHARSET";
    }
}

std::vector<TCharsetRec> MakeBuiltins()
{
    std::vector<TCharsetRec> rows;
    for (const auto& b : kBuiltinRows) {
        TCharsetRec r;
        r.Name = b.name;
        r.URLSuffix = b.suffix;
        r.CodePage = b.codePage;
        const CodePageEntry* page = FindCodePage(b.codePage);
        // A page that FindCodePage does not know gets font charset 1, which FontCharsetName then
        // names DEFAULT_CHARSET.
        r.CharSet = page ? page->fontCharset : 1;
        r.MIMECharsetName = b.mime;
        r.CharsetName = FontCharsetName(r.CharSet);
        rows.push_back(std::move(r));
    }
    return rows;
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool SameNoCase(const std::u16string& a, const std::u16string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

std::u16string Widen(const char* s)
{
    return std::u16string(s, s + std::strlen(s));
}

// Only 0 is replaced, by the ANSI page of the system. A -1 passes through unchanged, so the
// functions that accept it turn it into DefaultCodePage before they come here.
int Resolve(int codePage)
{
    return codePage == 0 ? SystemAnsiCodePage() : codePage;
}

} // namespace

// Without the service the table is a plain copy of the built-ins. With it, lead1 and lead2 must be
// valid indexes into builtins, as they are not checked; those two rows come first and so win every
// lookup they match.
CharsetTable::CharsetTable(std::span<const TCharsetRec> builtins, std::size_t lead1, std::size_t lead2,
                           bool withService, int localeAnsi)
{
    if (!withService) {
        rows_.assign(builtins.begin(), builtins.end());
        return;
    }
    rows_.push_back(builtins[lead1]);
    rows_.push_back(builtins[lead2]);
    for (const CodePageEntry& page : KnownCodePages()) {
        TCharsetRec r;
        r.Name = page.description;
        r.CodePage = page.codePage;
        r.CharSet = page.fontCharset;
        r.MIMECharsetName = Widen(page.webCharset);
        rows_.push_back(std::move(r));
    }
    // Rows made from the known pages carry no suffix yet, so each borrows the first one a built-in
    // with its number has: a row for 1253 gets ".gr", while one for 28597 stays empty because its
    // built-in has none.
    for (auto& r : rows_)
        if (r.URLSuffix.empty())
            for (const auto& b : builtins)
                if (b.CodePage == r.CodePage && !b.URLSuffix.empty()) {
                    r.URLSuffix = b.URLSuffix;
                    break;
                }
    // The locale's own page must be found even when the known pages lack it. If no built-in has it
    // either, the table stays without it and lookups return null.
    if (!FindByCodePage(localeAnsi))
        for (const auto& b : builtins)
            if (b.CodePage == localeAnsi) {
                rows_.push_back(b);
                break;
            }
}

// The pointer leads into rows_, so it is good only as long as the table lives and keeps its rows.
// Callers must expect null.
const TCharsetRec* CharsetTable::FindByCodePage(int codePage) const
{
    for (const auto& r : rows_)
        if (r.CodePage == codePage)
            return &r;
    return nullptr;
}

int CharsetTable::DisplayNameToCodePage(const std::u16string& name, int def) const
{
    // CodePageToDisplayName gives this hyphenated name to a page it cannot name, while the
    // built-in row has a space, so it is tested apart and with exact case. An unknown page
    // therefore comes back as 50001, not as its own number.
    if (name == u"Auto-Detect")
        return 50001;
    for (const auto& r : rows_)
        if (SameNoCase(r.Name, name))
            return r.CodePage;
    return def;
}

int CharsetTable::CharsetNameToCodePage(const std::u16string& name) const
{
    if (SameNoCase(name, u"us-ascii"))
        return DefaultCodePage;
    const auto dash = name.find(u'-');
    // Windows names are read by their number, without the table: "windows-1251" gives 1251 whether
    // or not a row has it, and a number that does not parse gives 1252. Only "windows-0" goes on
    // to the rows.
    if (dash != std::u16string::npos && SameNoCase(name.substr(0, dash), u"windows")) {
        const int codePage = StrToIntDef(std::u16string_view(name).substr(dash + 1), 1252);
        if (codePage != 0)
            return codePage;
    }
    for (const auto& r : rows_)
        if (SameNoCase(r.MIMECharsetName, name))
            return r.CodePage;
    // An unknown name gives the same answer as "us-ascii", so callers cannot tell the two apart.
    return DefaultCodePage;
}

std::span<const TCharsetRec> BuiltinCharsets()
{
    static const std::vector<TCharsetRec> rows = MakeBuiltins();
    return rows;
}

const CharsetTable& Charsets()
{
    // Built once; a function-local static is safe when the search worker reaches
    // it first from its own thread.
    static const CharsetTable table(BuiltinCharsets(), 0, 5, true, LocaleAnsiCodePage());
    return table;
}

// Adds the name when the list lacks it. Only the first exact match is taken out, so a second copy
// further down would stay.
void MoveToTop(std::vector<std::u16string>& list, const std::u16string& name)
{
    const auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end())
        list.erase(it);
    list.insert(list.begin(), name);
}

void FillNameList(std::vector<std::u16string>& list, const std::vector<TCharsetRec>& rows, bool variants,
                  std::u16string (*nameOf)(int codePage))
{
    list.clear();
    // Only neighbours with the same name are merged, as with two rows for one page under different
    // MIME names; equal names that stand apart are both kept.
    for (const auto& r : rows)
        if (list.empty() || list.back() != r.Name)
            list.push_back(r.Name);
    // Each move goes to the very top, so the list ends up in reverse order: the ANSI entry, UTF-8,
    // UTF-16 LE, UTF-16 BE, then the rest. With variants, each Unicode name is followed by its "
    // []" form, which is why that one is moved first.
    for (int codePage : {kCodePageUtf16BE, kCodePageUtf16LE, kCodePageUtf8}) {
        const std::u16string name = nameOf(codePage);
        if (variants)
            MoveToTop(list, name + u" []");
        MoveToTop(list, name);
    }
    MoveToTop(list, nameOf(AnsiEntryCodePage()));
}

bool ConvertToWide(const char* bytes, std::size_t count, std::u16string& out, int codePage)
{
    // Empty input returns false and leaves out as it was. After the fallback below, false comes
    // with text in out, so the result alone does not say whether there is any.
    if (count == 0)
        return false;
    std::u16string converted;
    if (MultiByteToWide(Resolve(codePage), bytes, count, converted) == 0) {
        // Nothing converted: the caller still gets the text, read as ANSI.
        converted.clear();
        MultiByteToWide(SystemAnsiCodePage(), bytes, count, converted);
        out = std::move(converted);
        return false;
    }
    out = std::move(converted);
    return true;
}

} // namespace zelvo

using namespace zelvo;

int LocaleAnsiCodePage()
{
    return SystemAnsiCodePage();
}

int CharsetNameToCodePage(const std::u16string& Name)
{
    return Charsets().CharsetNameToCodePage(Name);
}

int DisplayNameToCodePage(const std::u16string& Name, int DefaultCP)
{
    return Charsets().DisplayNameToCodePage(Name, DefaultCP);
}

std::u16string CodePageToCharsetName(int CodePage)
{
    const TCharsetRec* r = Charsets().FindByCodePage(CodePage);
    return r ? r->MIMECharsetName : std::u16string();
}

std::u16string CodePageToDisplayName(int CodePage)
{
    const TCharsetRec* r = Charsets().FindByCodePage(CodePage);
    return r && !r->Name.empty() ? r->Name : std::u16string(u"Auto-Detect");
}

bool WideToCodePage(const std::u16string& S, int CodePage, std::string& Bytes)
{
    // ISO-8859-1 is written as its superset Windows-1252, so a euro sign, which 28591 lacks, still
    // goes out as byte 0x80.
    if (CodePage == -1)
        CodePage = DefaultCodePage;
    else if (CodePage == 28591)
        CodePage = 1252;
    std::string out;
    bool lossless = true;
    // Zero bytes can also mean that S was empty, which loses nothing and so returns true. For any
    // other text the fallback returns false, even if the ANSI page could hold every character.
    if (WideToMultiByte(Resolve(CodePage), S.data(), S.size(), out, &lossless) == 0) {
        out.clear();
        WideToMultiByte(SystemAnsiCodePage(), S.data(), S.size(), out);
        Bytes = std::move(out);
        return S.empty();
    }
    Bytes = std::move(out);
    return lossless;
}

// The page is settled once and one encoder serves all pieces, so whatever it holds between calls
// carries over from one Write to the next. Call Finish after the last Write.
CodePageWriter::CodePageWriter(int CodePage)
{
    if (CodePage == -1)
        CodePage = DefaultCodePage;
    else if (CodePage == 28591)
        CodePage = 1252;
    encoder_ = std::make_unique<zelvo::CodePageEncoder>(Resolve(CodePage));
    if (!encoder_->IsOpen()) {
        encoder_ = std::make_unique<zelvo::CodePageEncoder>(SystemAnsiCodePage());
        fallback_ = true;
    }
}

CodePageWriter::~CodePageWriter() = default;

bool CodePageWriter::Write(std::u16string_view S, std::string& Bytes)
{
    bool lossless = true;
    encoder_->Encode(S.data(), S.size(), Bytes, false, &lossless);
    // The answer covers this piece only, so a caller who wants to know about the whole text must
    // combine the answers. On the fallback page every piece that is not empty counts as lossy.
    return fallback_ ? S.empty() : lossless;
}

void CodePageWriter::Finish(std::string& Bytes)
{
    encoder_->Encode(nullptr, 0, Bytes, true);
}

bool CodePageToWide(const std::string& Bytes, std::u16string& S, std::uint16_t CodePage)
{
    // Here 0 becomes DefaultCodePage, whereas CodePageBufferToWide does that for -1 and leaves 0
    // to Resolve, which takes the ANSI page.
    int codePage = CodePage == 0 ? DefaultCodePage : CodePage;
    if (codePage == 28591)
        codePage = 1252;
    return ConvertToWide(Bytes.data(), Bytes.size(), S, codePage);
}

bool CodePageBufferToWide(const char* Bytes, std::size_t Count, std::u16string& S, int CodePage)
{
    if (CodePage == -1)
        CodePage = DefaultCodePage;
    else if (CodePage == 28591)
        CodePage = 1252;
    return ConvertToWide(Bytes, Count, S, CodePage);
}

// The loss report of WideToCodePage is dropped; callers who need it must call that function
// themselves.
std::string WideToAnsiCP(const std::u16string& S, int CodePage)
{
    std::string bytes;
    if (!S.empty())
        WideToCodePage(S, CodePage, bytes);
    return bytes;
}

bool AnsiToWideCP(const std::string& Bytes, int CodePage, std::u16string& Result)
{
    if (Bytes.empty())
        return false;
    return CodePageBufferToWide(Bytes.data(), Bytes.size(), Result, CodePage);
}

std::size_t CodePageToWideBuffer(int CodePage, const char* Src, std::size_t Count, char16_t* Dest)
{
    if (Count == 0)
        return 0;
    // Dest needs room for 4 * Count units, the limit passed on here: 3 bytes ask for 12. Unlike
    // the string conversions, this one does not retry with the ANSI page.
    return MultiByteToWide(Resolve(CodePage == 28591 ? 1252 : CodePage), Src, Count, Dest, 4 * Count);
}

std::size_t WideToCodePageBuffer(int CodePage, const char16_t* Src, std::size_t Count, char* Dest)
{
    if (Count == 0)
        return 0;
    std::string out;
    if (WideToMultiByte(Resolve(CodePage == 28591 ? 1252 : CodePage), Src, Count, out) == 0) {
        out.clear();
        WideToMultiByte(SystemAnsiCodePage(), Src, Count, out);
    }
    // Dest needs room for 4 * Count bytes, and longer output is cut there: 2 units give at most 8
    // bytes. No terminating zero is added, so the caller must use the returned length.
    const std::size_t n = std::min(out.size(), 4 * Count);
    std::copy_n(out.data(), n, Dest);
    return n;
}

namespace {

// The detectors read the start of a file: enough text to judge, little to wait for.
constexpr std::size_t kDetectionWindow = 8192;

} // namespace

// List is rebuilt only when the detectors find something; otherwise it stays as it was and
// DefaultCP is returned. Firm, when given, tells about the best guess alone.
int DetectCodePage(const std::string& Data, std::vector<std::u16string>& List, int DefaultCP, bool* Firm)
{
    if (DefaultCP == 0)
        DefaultCP = SystemAnsiCodePage();
    if (Firm)
        *Firm = false;
    const std::size_t window = std::min<std::size_t>(Data.size(), kDetectionWindow);
    const auto found = DetectCodePages(Data.data(), window, 8);
    if (found.empty())
        return DefaultCP;
    if (Firm)
        *Firm = found.front().firm;
    FillCharsetList(List, false);
    int result = DefaultCP;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // A guess of DefaultCodePage says nothing special about the text, so the caller's default
        // takes its place, in the list as well as in the result.
        const int codePage = found[i].codePage == DefaultCodePage ? DefaultCP : found[i].codePage;
        if (i == 0)
            result = codePage;
        const std::u16string name = CodePageToDisplayName(codePage);
        const int confidence = found[i].confidence > 0 ? found[i].confidence : -1;
        // The figures follow the name as "|share#confidence", and a confidence of zero or less is
        // written as -1. Code that reads the list must cut the entry at the "|" to get the name
        // back.
        const std::string figures = "|" + std::to_string(found[i].share) + "#" + std::to_string(confidence);
        const auto it = std::find(List.begin(), List.end(), name);
        if (it != List.end() && it != List.begin())
            List.erase(it);
        // Guess i goes to place i, so the best one leads and the others follow in rank; the plain
        // name was taken out above to avoid a double. The bound keeps the place within a short
        // list.
        List.insert(List.begin() + static_cast<std::ptrdiff_t>(std::min(i, List.size())),
                    name + std::u16string(figures.begin(), figures.end()));
    }
    return result;
}

namespace {

// GB18030's four-byte sequences: a lead byte, then a digit byte. Text without them is GBK,
// which the detectors call GB18030 after its superset.
bool HasFourByteGb18030(std::string_view bytes)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x81 || lead == 0xFF)
            continue;
        // The second byte of a GBK pair starts at 0x40, so a digit byte here can only belong to a
        // four-byte sequence.
        const auto next = static_cast<unsigned char>(bytes[i + 1]);
        if (next >= 0x30 && next <= 0x39)
            return true;
        // The second byte must be skipped, as it may look like a lead: in 0x81 0x81 0x30, a
        // character followed by the digit "0", it would pair with the digit and pass for a
        // four-byte sequence.
        ++i; // a two-byte sequence
    }
    return false;
}

// Text whose bytes above ASCII are this few distinct values reads as well in one single-byte
// page as in another: the detectors' choice among them is chance.
constexpr std::size_t kDistinctHighBytesOfEvidence = 4;

// Whether the detection window holds too few distinct bytes above ASCII to tell a single-byte
// page from the Western one, CodePage reading each of them as one character. A repeated short
// line ("naïve", "Zoë") made the detectors name a Central European DOS page, a Mac page or
// ISO-8859-3 at random, and the text showed wrong characters.
bool TooFewHighBytesToTellAPage(std::string_view Window, int CodePage)
{
    std::bitset<128> seen;
    for (const char c : Window)
        if (static_cast<unsigned char>(c) >= 0x80)
            seen.set(static_cast<unsigned char>(c) - 0x80u);
    if (seen.count() >= kDistinctHighBytesOfEvidence)
        return false;
    std::u16string read;
    // As many units as bytes means that each byte was read as one character. In a double-byte page
    // 0xC4 0xE3 gives 1 unit for 2 bytes, so the test fails and the guess stands.
    return MultiByteToWide(CodePage, Window.data(), Window.size(), read) == Window.size();
}

} // namespace

int DetectLegacyCodePage(const std::string& Data)
{
    constexpr int kWestern = 1252;
    std::vector<std::u16string> candidates;
    bool firm = false;
    // ASCII comes back as the default page: the bytes have just disproved both.
    const int codePage = DetectCodePage(Data, candidates, kCodePageUtf8, &firm);
    // UTF-8 was passed as the default, so getting it back means that nothing better was found.
    if (!firm || codePage == kCodePageUtf8 || codePage == kCodePageAscii || !IsCodePageSupported(codePage))
        return kWestern;
    if (codePage == 28591) // ISO-8859-1 is read, and written, as its superset
        return kWestern;
    // All of Data is searched, not just the detection window, because a four-byte sequence may
    // first occur far into the file and 936 could not read it.
    if (codePage == 54936 && !HasFourByteGb18030(Data))
        return 936;
    if (TooFewHighBytesToTellAPage(std::string_view(Data).substr(0, kDetectionWindow), codePage))
        return kWestern;
    return codePage;
}

// With Flag the " []" forms are listed and the ANSI entry stays on top; without it the entry for
// 50001 goes above it. DetectCodePage builds on the second form and puts its guesses before that
// entry.
void FillCharsetList(std::vector<std::u16string>& List, bool Flag)
{
    FillNameList(List, Charsets().Rows(), Flag, &CodePageToDisplayName);
    if (!Flag)
        MoveToTop(List, CodePageToDisplayName(50001));
}
