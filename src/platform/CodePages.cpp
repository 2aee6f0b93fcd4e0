#include "platform/CodePages.h"

#include <uchardet.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelvo {
namespace {

constexpr auto Icu = ConverterEngine::Icu;
constexpr auto Iconv = ConverterEngine::Iconv;

// Windows font character sets carried with each page.
enum : std::uint8_t {
    kAnsiCharset = 0,
    kDefaultCharset = 1,
    kMacCharset = 77,
    kShiftJisCharset = 128,
    kHangeulCharset = 129,
    kJohabCharset = 130,
    kGb2312Charset = 134,
    kBig5Charset = 136,
    kGreekCharset = 161,
    kTurkishCharset = 162,
    kVietnameseCharset = 163,
    kHebrewCharset = 177,
    kArabicCharset = 178,
    kBalticCharset = 186,
    kRussianCharset = 204,
    kThaiCharset = 222,
    kEastEuropeCharset = 238,
    kOemCharset = 255,
};

// The number-to-converter table. Windows pages open ICU's "windows-N" tables, which
// map the bytes Windows leaves undefined to U+0080-U+009F as Windows does (ICU's
// IBM tables of the same pages differ). The DOS pages go through iconv because
// ICU's IBM tables swap 1A/1C/7F (and map 437's E6 to U+03BC, not U+00B5);
// Johab and ISO-8859-16 are missing from ICU, and ICU's Mac Cyrillic has the
// later euro sign at FF where Windows keeps U+00A4. ICU's "ISO-2022-KR" reads its ASCII
// through an IBM Korean table (5C as the won sign, 1A/1C/7F swapped); its version 1
// (ibm-25546) reads ASCII as ASCII and writes as the first. The EBCDIC pages whose ICU
// and iconv tables both differ from Windows' (875, 1026) are left out.
const std::vector<CodePageEntry> kCodePages = {
    {1200, Icu, "UTF-16LE", u"Unicode", "unicode", kDefaultCharset},
    {1201, Icu, "UTF-16BE", u"Unicode (Big-Endian)", "unicodeFFFE", kDefaultCharset},
    {65001, Icu, "UTF-8", u"Unicode (UTF-8)", "utf-8", kDefaultCharset},
    {20127, Icu, "US-ASCII", u"US-ASCII", "us-ascii", kAnsiCharset},
    {1250, Icu, "windows-1250", u"Central European (Windows)", "windows-1250", kEastEuropeCharset},
    {1251, Icu, "windows-1251", u"Cyrillic (Windows)", "windows-1251", kRussianCharset},
    {1252, Icu, "windows-1252", u"Western European (Windows)", "windows-1252", kAnsiCharset},
    {1253, Icu, "windows-1253", u"Greek (Windows)", "windows-1253", kGreekCharset},
    {1254, Icu, "windows-1254", u"Turkish (Windows)", "windows-1254", kTurkishCharset},
    {1255, Icu, "windows-1255", u"Hebrew (Windows)", "windows-1255", kHebrewCharset},
    {1256, Icu, "windows-1256", u"Arabic (Windows)", "windows-1256", kArabicCharset},
    {1257, Icu, "windows-1257", u"Baltic (Windows)", "windows-1257", kBalticCharset},
    {1258, Icu, "windows-1258", u"Vietnamese (Windows)", "windows-1258", kVietnameseCharset},
    {874, Icu, "windows-874", u"Thai (Windows)", "windows-874", kThaiCharset},
    {932, Iconv, "CP932", u"Japanese (Shift-JIS)", "shift_jis", kShiftJisCharset},
    {936, Icu, "windows-936", u"Chinese Simplified (GB2312)", "gb2312", kGb2312Charset},
    {949, Icu, "windows-949", u"Korean", "ks_c_5601-1987", kHangeulCharset},
    {950, Icu, "windows-950", u"Chinese Traditional (Big5)", "big5", kBig5Charset},
    {1361, Iconv, "CP1361", u"Korean (Johab)", "johab", kJohabCharset},
    {437, Iconv, "IBM437", u"OEM United States", "ibm437", kOemCharset},
    {737, Iconv, "CP737", u"Greek (DOS)", "ibm737", kOemCharset},
    {775, Iconv, "CP775", u"Baltic (DOS)", "ibm775", kOemCharset},
    {850, Iconv, "IBM850", u"Western European (DOS)", "ibm850", kOemCharset},
    {852, Iconv, "IBM852", u"Central European (DOS)", "ibm852", kOemCharset},
    {855, Iconv, "IBM855", u"OEM Cyrillic", "ibm855", kOemCharset},
    {857, Iconv, "IBM857", u"Turkish (DOS)", "ibm857", kOemCharset},
    {860, Iconv, "IBM860", u"Portuguese (DOS)", "ibm860", kOemCharset},
    {861, Iconv, "IBM861", u"Icelandic (DOS)", "ibm861", kOemCharset},
    {862, Iconv, "IBM862", u"Hebrew (DOS)", "dos-862", kOemCharset},
    {863, Iconv, "IBM863", u"French Canadian (DOS)", "ibm863", kOemCharset},
    {865, Iconv, "IBM865", u"Nordic (DOS)", "ibm865", kOemCharset},
    {866, Iconv, "IBM866", u"Cyrillic (DOS)", "cp866", kOemCharset},
    {869, Iconv, "IBM869", u"Greek, Modern (DOS)", "ibm869", kOemCharset},
    {20866, Icu, "windows-20866", u"Cyrillic (KOI8-R)", "koi8-r", kRussianCharset},
    {21866, Icu, "windows-21866", u"Cyrillic (KOI8-U)", "koi8-u", kRussianCharset},
    {28591, Icu, "ISO-8859-1", u"Western European (ISO)", "iso-8859-1", kAnsiCharset},
    {28592, Icu, "ISO-8859-2", u"Central European (ISO)", "iso-8859-2", kEastEuropeCharset},
    {28593, Icu, "ISO-8859-3", u"Latin 3 (ISO)", "iso-8859-3", kTurkishCharset},
    {28594, Icu, "ISO-8859-4", u"Baltic (ISO)", "iso-8859-4", kBalticCharset},
    {28595, Icu, "ISO-8859-5", u"Cyrillic (ISO)", "iso-8859-5", kRussianCharset},
    {28596, Icu, "ISO-8859-6", u"Arabic (ISO)", "iso-8859-6", kArabicCharset},
    {28597, Icu, "ISO-8859-7", u"Greek (ISO)", "iso-8859-7", kGreekCharset},
    {28598, Icu, "ISO-8859-8", u"Hebrew (ISO-Visual)", "iso-8859-8", kHebrewCharset},
    {28599, Icu, "ISO-8859-9", u"Turkish (ISO)", "iso-8859-9", kTurkishCharset},
    {28603, Icu, "ISO-8859-13", u"Estonian (ISO)", "iso-8859-13", kBalticCharset},
    {28605, Icu, "ISO-8859-15", u"Latin 9 (ISO)", "iso-8859-15", kAnsiCharset},
    {28606, Iconv, "ISO-8859-16", u"Latin 10 (ISO)", "iso-8859-16", kEastEuropeCharset},
    {10000, Icu, "windows-10000", u"Western European (Mac)", "macintosh", kMacCharset},
    {10006, Icu, "windows-10006", u"Greek (Mac)", "x-mac-greek", kMacCharset},
    {10007, Iconv, "MAC-CYRILLIC", u"Cyrillic (Mac)", "x-mac-cyrillic", kMacCharset},
    {10029, Icu, "windows-10029", u"Central European (Mac)", "x-mac-ce", kMacCharset},
    {10081, Icu, "windows-10081", u"Turkish (Mac)", "x-mac-turkish", kMacCharset},
    {37, Icu, "ibm-37", u"IBM EBCDIC (US-Canada)", "IBM037", kDefaultCharset},
    {500, Icu, "ibm-500", u"IBM EBCDIC (International)", "IBM500", kDefaultCharset},
    {1140, Icu, "ibm-1140", u"IBM EBCDIC (US-Canada-Euro)", "IBM01140", kDefaultCharset},
    {50220, Icu, "ISO-2022-JP", u"Japanese (JIS)", "iso-2022-jp", kShiftJisCharset},
    {50225, Icu, "ibm-25546", u"Korean (ISO)", "iso-2022-kr", kHangeulCharset},
    {51932, Icu, "EUC-JP", u"Japanese (EUC)", "euc-jp", kShiftJisCharset},
    {51949, Icu, "EUC-KR", u"Korean (EUC)", "euc-kr", kHangeulCharset},
    {52936, Icu, "HZ", u"Chinese Simplified (HZ)", "hz-gb-2312", kGb2312Charset},
    {54936, Icu, "gb18030", u"Chinese Simplified (GB18030)", "GB18030", kGb2312Charset},
};

// Names detectors and documents use that differ from the table's charset names.
struct CharsetAlias {
    const char* name;
    int codePage;
};
const CharsetAlias kAliases[] = {
    {"ascii", 20127},
    {"ansi_x3.4-1968", 20127},
    {"sjis", 932},
    {"windows-31j", 932},
    {"cp932", 932},
    {"gbk", 936},
    {"euc-cn", 936},
    {"big5-hkscs", 950},
    {"uhc", 949},
    {"cp949", 949},
    {"tis-620", 874},
    {"iso-8859-11", 874},
    {"iso-8859-8-i", 28598},
    {"mac-cyrillic", 10007},
    {"mac-centraleurope", 10029},
    {"ibm866", 866},
    {"ibm855", 855},
    {"utf-16le", 1200},
    {"utf-16be", 1201},
    {"koi8r", 20866},
};

bool SameAsciiNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// ICU's own name for a converter alias ("Shift_JIS" and "windows-932" both
// name ibm-943_P15A-2003); empty when ICU does not know it.
std::string IcuCanonicalName(const char* name)
{
    UErrorCode err = U_ZERO_ERROR;
    const char* canonical = ucnv_getAlias(name, 0, &err);
    return U_SUCCESS(err) && canonical ? std::string(canonical) : std::string();
}

const char* Utf16NativeName()
{
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

constexpr char16_t kReplacement = 0xFFFD;

// Records that a character could not be held, then substitutes as ICU would.
struct LossContext {
    bool lost = false;
};
void FromUnicodeRecordingLoss(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                              int32_t length, UChar32 cp, UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason <= UCNV_IRREGULAR)
        static_cast<LossContext*>(const_cast<void*>(context))->lost = true;
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, cp, reason, err);
}

constexpr char16_t kKeptByteBase = 0xDC00;

// A byte the page does not define becomes U+FFFD, never U+001A (which some ICU
// tables substitute, and which is a real character of the text); with a non-null
// context, every such byte becomes U+DC00 + byte.
void ToUnicodeReplacement(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits,
                          int32_t length, UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    if (!context) {
        const UChar replacement = kReplacement;
        ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
        return;
    }
    // One write for the run: a write that finds the target full keeps the rest for the next
    // call and reports the overflow, and a second write after it would be lost.
    std::array<UChar, 32> kept; // a bad run is never longer than the bytes of a char
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(length), kept.size());
    for (std::size_t i = 0; i < n; ++i)
        kept[i] = static_cast<UChar>(kKeptByteBase + static_cast<unsigned char>(codeUnits[i]));
    ucnv_cbToUWriteUChars(args, kept.data(), static_cast<int32_t>(n), 0, err);
}

// Any non-null pointer asks ToUnicodeReplacement to keep the bytes.
const int kKeepBytesContext = 1;

UConverter* OpenIcuDecoder(const char* name, bool keepBytes = false)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(name, &err);
    if (U_FAILURE(err))
        return nullptr;
    ucnv_setToUCallBack(cnv, ToUnicodeReplacement, keepBytes ? &kKeepBytesContext : nullptr, nullptr, nullptr,
                        &err);
    return cnv;
}

} // namespace

const std::vector<CodePageEntry>& KnownCodePages()
{
    return kCodePages;
}

const CodePageEntry* FindCodePage(int codePage)
{
    for (const auto& e : kCodePages)
        if (e.codePage == codePage)
            return &e;
    return nullptr;
}

bool IsCodePageSupported(int codePage)
{
    return codePage == kCodePageAutoDetect || FindCodePage(codePage) != nullptr;
}

int AnsiCodePageForLocale(std::string_view localeName)
{
    const auto cut = localeName.find_first_of("_.@");
    const std::string_view language = localeName.substr(0, cut);
    std::string_view territory;
    if (cut != std::string_view::npos && localeName[cut] == '_') {
        territory = localeName.substr(cut + 1);
        territory = territory.substr(0, territory.find_first_of(".@"));
    }
    const bool latinScript = localeName.find("@latin") != std::string_view::npos;
    struct LanguagePage {
        const char* languages;
        int codePage;
    };
    // Space-separated language codes per Windows ANSI code page.
    static const LanguagePage kPages[] = {
        {"cs pl hu sk sl hr ro sq bs hsb dsb tk", 1250},
        {"ru uk be bg mk kk ky mn tt ba sah tg cv os", 1251},
        {"el", 1253},
        {"tr az uz", 1254},
        {"he yi", 1255},
        {"ar fa ur ps sd ug ckb", 1256},
        {"et lt lv", 1257},
        {"vi", 1258},
        {"th lo", 874},
        {"ja", 932},
        {"ko", 949},
    };
    if (language == "sr")
        return latinScript ? 1250 : 1251;
    if (language == "zh")
        return territory == "TW" || territory == "HK" || territory == "MO" ? 950 : 936;
    for (const auto& p : kPages) {
        std::string_view list = p.languages;
        while (!list.empty()) {
            const auto space = list.find(' ');
            if (list.substr(0, space) == language)
                return p.codePage;
            list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
        }
    }
    return 1252;
}

std::string LocaleCharset(const std::string& localeName)
{
    // Read from a locale object of its own: the program's current locale stays as it is,
    // and no other thread's conversions see a change.
    if (locale_t locale = newlocale(LC_CTYPE_MASK, localeName.c_str(), locale_t(nullptr))) {
        std::string charset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
        return charset;
    }
    const auto dot = localeName.find('.');
    if (dot == std::string::npos)
        return {};
    return localeName.substr(dot + 1, localeName.find('@', dot) - dot - 1);
}

int AnsiCodePageFor(std::string_view localeName, std::string_view charset)
{
    return SameAsciiNoCase(charset, "UTF-8") || SameAsciiNoCase(charset, "utf8")
               ? kCodePageUtf8
               : AnsiCodePageForLocale(localeName);
}

std::string UserCTypeLocale()
{
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value)
            return value;
    }
    return "C";
}

namespace {

// The two pages of the locale in use, worked out on first use (0 until then). Any thread
// may ask first; two that do at once work out the same values.
std::atomic<int> gAnsiCodePage{0};
std::atomic<int> gLegacyCodePage{0};

void ReadCodePageLocale(const std::string& localeName, const std::string* charset)
{
    gLegacyCodePage.store(AnsiCodePageForLocale(localeName), std::memory_order_release);
    gAnsiCodePage.store(AnsiCodePageFor(localeName, charset ? *charset : LocaleCharset(localeName)),
                        std::memory_order_release);
}

int LocalePage(const std::atomic<int>& page)
{
    int codePage = page.load(std::memory_order_acquire);
    if (codePage == 0) {
        ReadCodePageLocale(UserCTypeLocale(), nullptr);
        codePage = page.load(std::memory_order_acquire);
    }
    return codePage;
}

} // namespace

int SystemAnsiCodePage()
{
    return LocalePage(gAnsiCodePage);
}

int LegacySingleByteCodePage()
{
    return LocalePage(gLegacyCodePage);
}

void SetCodePageLocaleForTesting(const char* localeName, const char* charset)
{
    const std::string name = localeName ? localeName : UserCTypeLocale();
    const std::string given = charset ? charset : "";
    ReadCodePageLocale(name, charset ? &given : nullptr);
}

int CodePageFromCharsetName(std::string_view name)
{
    if (name.empty())
        return 0;
    for (const auto& e : kCodePages)
        if (SameAsciiNoCase(name, e.webCharset))
            return e.codePage;
    for (const auto& a : kAliases)
        if (SameAsciiNoCase(name, a.name))
            return a.codePage;
    const std::string canonical = IcuCanonicalName(std::string(name).c_str());
    if (!canonical.empty())
        for (const auto& e : kCodePages)
            if (e.engine == Icu && IcuCanonicalName(e.converterName) == canonical)
                return e.codePage;
    return 0;
}

// ---------------------------------------------------------------------------
// Conversion to UTF-16, shared by the one-shot and the streaming form.

class CodePageDecoder::Impl {
public:
    virtual ~Impl() = default;
    virtual std::size_t Decode(const char* src, std::size_t count, std::u16string& out, bool last) = 0;
    // Every byte is one char whatever surrounds it (no shift states, no sequences).
    virtual bool SingleByte() const { return false; }
    // What a sequence reads depends on shifts before it (ISO-2022, HZ).
    virtual bool ShiftStates() const = 0;
    // As a new decoder: nothing waiting, the initial shift state.
    virtual void Reset() = 0;
};

namespace {

class IcuDecoder final : public CodePageDecoder::Impl {
public:
    explicit IcuDecoder(UConverter* cnv) : cnv_(cnv) {}
    ~IcuDecoder() override { ucnv_close(cnv_); }

    std::size_t Decode(const char* src, std::size_t count, std::u16string& out, bool last) override
    {
        // Converts through a small buffer that stays in the cache and appends, so
        // the result is written once and never zero-filled first.
        const std::size_t start = out.size();
        out.reserve(start + count + 16);
        UChar chunk[16384];
        const char* in = src;
        const char* const inEnd = src + count;
        for (;;) {
            UChar* target = chunk;
            UErrorCode err = U_ZERO_ERROR;
            ucnv_toUnicode(cnv_, &target, chunk + std::size(chunk), &in, inEnd, nullptr, last, &err);
            out.append(reinterpret_cast<const char16_t*>(chunk), static_cast<std::size_t>(target - chunk));
            if (err != U_BUFFER_OVERFLOW_ERROR)
                break;
        }
        return out.size() - start;
    }

    bool SingleByte() const override
    {
        if (ucnv_getMaxCharSize(cnv_) != 1)
            return false;
        const UConverterType type = ucnv_getType(cnv_);
        return type == UCNV_SBCS || type == UCNV_LATIN_1 || type == UCNV_US_ASCII;
    }

    bool ShiftStates() const override
    {
        switch (ucnv_getType(cnv_)) {
        case UCNV_ISO_2022:
        case UCNV_HZ:
        case UCNV_EBCDIC_STATEFUL:
        case UCNV_UTF7:
        case UCNV_IMAP_MAILBOX:
        case UCNV_SCSU:
        case UCNV_BOCU1:
        case UCNV_ISCII:
            return true;
        default:
            return false;
        }
    }

    void Reset() override { ucnv_resetToUnicode(cnv_); }

private:
    UConverter* cnv_;
};

class IconvDecoder final : public CodePageDecoder::Impl {
public:
    IconvDecoder(iconv_t cd, bool keepBytes) : cd_(cd), keepBytes_(keepBytes) {}
    ~IconvDecoder() override { iconv_close(cd_); }

    std::size_t Decode(const char* src, std::size_t count, std::u16string& out, bool last) override
    {
        const std::size_t start = out.size();
        pending_.append(src, count);
        std::size_t used = start;
        out.resize(start + pending_.size() + 16);
        char* in = pending_.data();
        std::size_t inLeft = pending_.size();
        while (inLeft > 0) {
            char* target = reinterpret_cast<char*>(out.data() + used);
            std::size_t targetLeft = (out.size() - used) * sizeof(char16_t);
            const std::size_t before = targetLeft;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &target, &targetLeft);
            used += (before - targetLeft) / sizeof(char16_t);
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() + inLeft + 16);
            } else if (errno == EINVAL && !last) {
                break; // a sequence cut at the chunk's end waits for the next chunk
            } else {
                // A byte the page does not define (or a sequence cut at the end of
                // the data) shows as U+FFFD, as the system converter does, or is kept.
                if (used == out.size())
                    out.resize(out.size() + 16);
                out[used++] = keepBytes_
                                  ? static_cast<char16_t>(kKeptByteBase + static_cast<unsigned char>(*in))
                                  : kReplacement;
                ++in;
                --inLeft;
            }
        }
        pending_.erase(0, pending_.size() - inLeft);
        if (last) {
            pending_.clear();
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return used - start;
    }

    // The pages opened through iconv have no shift states.
    bool ShiftStates() const override { return false; }

    void Reset() override
    {
        pending_.clear();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }

private:
    iconv_t cd_;
    bool keepBytes_;
    std::string pending_;
};

// Some pages hold a character under two codes (932's NEC-selected IBM extensions and NEC row 13
// doubles, 950's box-drawing doubles and two hanzi, 51932's IBM extensions beside JIS X 0212),
// or read a code they do not define as a character they cannot write (51932's 8E E0-E2), and
// the writer writes one code, or none, for each character. Where bytes are kept, such a code
// reads as its bytes, so that a load and a save without an edit give the same bytes. The table
// holds what the page's own converter reads for every sequence, so that everything else reads
// as the converter reads it: each node is a byte of a sequence, its entry 256 the end of the
// data cutting the sequence short.
struct SequenceTable {
    enum Kind : std::uint8_t { Char, Lead, Rewritten, Bad };
    struct Step {
        Kind kind = Bad;
        std::uint8_t badBytes = 1; // Bad: the bytes from the sequence's first that the converter
                                   // takes as one bad run; the next sequence starts after them
        char16_t value = 0;        // Char and Rewritten: the char; Lead: the node of the next byte
    };
    using Node = std::array<Step, 257>;
    std::vector<Node> nodes = std::vector<Node>(1); // nodes[0]: the first byte of a sequence
};

// Longer sequences (GB18030's four bytes) leave a page without a table: none of them reads as a
// char the writer writes otherwise.
constexpr std::size_t kLongestTabled = 3;

class SequenceTableDecoder final : public CodePageDecoder::Impl {
public:
    explicit SequenceTableDecoder(const SequenceTable& table) : table_(table) {}

    std::size_t Decode(const char* src, std::size_t count, std::u16string& out, bool last) override
    {
        const std::size_t start = out.size();
        out.reserve(start + pending_.size() + count);
        const std::string_view data(src, count);
        std::size_t at = 0;
        if (!pending_.empty()) {
            // The sequence cut at the end of the chunk before goes on in the first bytes of this one.
            const std::size_t held = pending_.size();
            const std::size_t take = std::min(count, kLongestTabled);
            const std::string head = pending_ + std::string(data.substr(0, take));
            pending_.clear();
            const std::size_t read = Read(head, 0, held, last, out);
            if (read < held) {
                pending_ = head.substr(read);
                pending_.append(data.substr(take));
                return out.size() - start;
            }
            at = read - held;
        }
        at = Read(data, at, data.size(), last, out);
        pending_.assign(data.substr(at));
        return out.size() - start;
    }

    bool SingleByte() const override
    {
        return std::none_of(table_.nodes[0].begin(), table_.nodes[0].end(),
                            [](const SequenceTable::Step& s) { return s.kind == SequenceTable::Lead; });
    }
    bool ShiftStates() const override { return false; }
    void Reset() override { pending_.clear(); }

private:
    // Reads the sequences of data that start from at up to stop; returns where the next one
    // starts, or, without last, where the one that data cuts short starts.
    std::size_t Read(std::string_view data, std::size_t at, std::size_t stop, bool last,
                     std::u16string& out) const
    {
        const auto keep = [&](std::size_t from, std::size_t n) {
            for (std::size_t i = from; i < from + n; ++i)
                out += static_cast<char16_t>(kKeptByteBase + static_cast<unsigned char>(data[i]));
        };
        while (at < stop) {
            std::size_t node = 0;
            std::size_t next = at;
            for (;;) {
                if (next == data.size() && !last)
                    return at;
                const std::size_t index = next < data.size() ? static_cast<unsigned char>(data[next]) : 256;
                const SequenceTable::Step& step = table_.nodes[node][index];
                if (step.kind == SequenceTable::Lead) {
                    node = step.value;
                    ++next;
                    continue;
                }
                if (step.kind == SequenceTable::Char) {
                    out += step.value;
                    at = next + 1;
                } else if (step.kind == SequenceTable::Rewritten) {
                    keep(at, next + 1 - at);
                    at = next + 1;
                } else {
                    keep(at, step.badBytes);
                    at += step.badBytes;
                }
                break;
            }
        }
        return at;
    }

    const SequenceTable& table_;
    std::string pending_;
};

// Fills node n, whose sequences begin with prefix, from what the converter reads of each byte
// after it and of the data ending there, and the nodes it leads to; false where a sequence
// does not fit a table (more than one char, or longer than kLongestTabled bytes).
bool FillSequenceNode(SequenceTable& table, std::size_t n, const std::string& prefix,
                      CodePageDecoder::Impl& converter, CodePageEncoder& writer, bool& rewritten)
{
    std::u16string chars;
    std::string bytes;
    for (int b = 0; b <= 256; ++b) {
        const bool end = b == 256;
        if (end && prefix.empty())
            break; // no sequence is open at the end of the data
        std::string sequence = prefix;
        if (!end)
            sequence += static_cast<char>(b);
        converter.Reset();
        chars.clear();
        converter.Decode(sequence.data(), sequence.size(), chars, end);
        SequenceTable::Step step;
        std::size_t kept = 0;
        while (kept < chars.size() && kept < sequence.size() &&
               chars[kept] == kKeptByteBase + static_cast<unsigned char>(sequence[kept]))
            ++kept;
        if (kept > 0) {
            step.badBytes = static_cast<std::uint8_t>(kept);
        } else if (chars.empty() && !end) {
            if (sequence.size() == kLongestTabled || table.nodes.size() > 0xFFFF)
                return false;
            step.kind = SequenceTable::Lead;
            step.value = static_cast<char16_t>(table.nodes.size());
            table.nodes.emplace_back();
            if (!FillSequenceNode(table, step.value, sequence, converter, writer, rewritten))
                return false;
        } else if (chars.size() != 1 || end || (chars[0] >= 0xD800 && chars[0] <= 0xDFFF)) {
            return false;
        } else {
            step.value = chars[0];
            bytes.clear();
            bool lossless = true;
            writer.Encode(chars.data(), 1, bytes, true, &lossless);
            step.kind = lossless && bytes == sequence ? SequenceTable::Char : SequenceTable::Rewritten;
            rewritten = rewritten || step.kind == SequenceTable::Rewritten;
        }
        table.nodes[n][static_cast<std::size_t>(b)] = step;
    }
    return true;
}

// A page with shift states keeps no byte: its writer would put a kept byte back in the shift
// state its text left, not in the one the byte stood in. Where bytes are kept, such a byte,
// and a char the writer writes under other bytes than it came in (ISO-2022-JP's NEC doubles
// of JIS symbols), or cannot write (its NEC-selected IBM extensions), reads as U+FFFD, so that
// the load shows it and a save refuses rather than write other bytes. The converter reads whole
// lines: no sequence of these pages holds a line feed but at its end, so that the bytes of
// every char read lie in what it was given.
class ShiftedPageDecoder final : public CodePageDecoder::Impl {
public:
    ShiftedPageDecoder(UConverter* cnv, int codePage) : cnv_(cnv), writer_(codePage) {}
    ~ShiftedPageDecoder() override { ucnv_close(cnv_); }

    std::size_t Decode(const char* src, std::size_t count, std::u16string& out, bool last) override
    {
        pending_.append(src, count);
        const std::size_t lines = last ? pending_.size() : pending_.rfind('\n') + 1;
        if (lines == 0 && !last)
            return 0;
        // Each byte reads as one unit at the most, so that nothing waits in the converter.
        chars_.resize(lines + 16);
        offsets_.resize(lines + 16);
        UChar* target = chars_.data();
        const char* in = pending_.data();
        UErrorCode err = U_ZERO_ERROR;
        ucnv_toUnicode(cnv_, &target, chars_.data() + chars_.size(), &in, pending_.data() + lines,
                       offsets_.data(), last, &err);
        const std::size_t start = out.size();
        for (std::size_t i = 0; i < static_cast<std::size_t>(target - chars_.data()); ++i) {
            char16_t c = chars_[i];
            const std::int32_t at = offsets_[i];
            if (c != kReplacement && at >= 0 && !(c >= 0xD800 && c <= 0xDFFF)) {
                const std::string& bytes = WrittenBytes(c);
                if (bytes.empty() || pending_.compare(static_cast<std::size_t>(at), bytes.size(), bytes) != 0)
                    c = kReplacement;
            }
            out += c;
        }
        pending_.erase(0, lines);
        return out.size() - start;
    }

    bool ShiftStates() const override { return true; }
    void Reset() override
    {
        ucnv_resetToUnicode(cnv_);
        pending_.clear();
    }

private:
    // The bytes the writer writes for c, shifts left out; empty where it cannot write c.
    const std::string& WrittenBytes(char16_t c)
    {
        const auto found = written_.find(c);
        if (found != written_.end())
            return found->second;
        std::string bytes;
        bool lossless = true;
        writer_.Encode(&c, 1, bytes, true, &lossless);
        std::string unshifted;
        for (std::size_t i = 0; lossless && i < bytes.size(); ++i) {
            if (bytes[i] == '\x1B') {
                // An escape sequence: intermediate bytes, then a final byte.
                while (i + 1 < bytes.size() && bytes[i + 1] >= 0x20 && bytes[i + 1] <= 0x2F)
                    ++i;
                ++i;
            } else if (bytes[i] == '~' && i + 1 < bytes.size() &&
                       (bytes[i + 1] == '{' || bytes[i + 1] == '}')) {
                ++i; // an HZ shift
            } else if (bytes[i] != '\x0E' && bytes[i] != '\x0F') {
                unshifted += bytes[i];
            }
        }
        return written_.emplace(c, std::move(unshifted)).first->second;
    }

    UConverter* cnv_;
    CodePageEncoder writer_;
    std::string pending_; // bytes after the last line feed, read with the next chunk
    std::vector<UChar> chars_;
    std::vector<std::int32_t> offsets_;
    std::unordered_map<char16_t, std::string> written_;
};

std::unique_ptr<CodePageDecoder::Impl> OpenConverterDecoder(const CodePageEntry& entry, bool keepBytes)
{
    if (entry.engine == Iconv) {
        iconv_t cd = iconv_open(Utf16NativeName(), entry.converterName);
        if (cd == reinterpret_cast<iconv_t>(-1))
            return nullptr;
        return std::make_unique<IconvDecoder>(cd, keepBytes);
    }
    UConverter* cnv = OpenIcuDecoder(entry.converterName, keepBytes);
    if (!cnv)
        return nullptr;
    return std::make_unique<IcuDecoder>(cnv);
}

// Null for a page whose every sequence its writer writes back as it came, for a page with
// shift states (what a sequence reads depends on those before it) or of Unicode, and where no
// table fits.
std::unique_ptr<const SequenceTable> BuildSequenceTable(const CodePageEntry& entry)
{
    if (IsUnicodeCodePage(entry.codePage))
        return nullptr;
    const auto converter = OpenConverterDecoder(entry, true);
    CodePageEncoder writer(entry.codePage);
    if (!converter || converter->ShiftStates() || !writer.IsOpen())
        return nullptr;
    auto table = std::make_unique<SequenceTable>();
    bool rewritten = false;
    if (!FillSequenceNode(*table, 0, {}, *converter, writer, rewritten) || !rewritten)
        return nullptr;
    return table;
}

// Built once for each page, on first use.
const SequenceTable* SequenceTableOf(const CodePageEntry& entry)
{
    struct Slot {
        std::once_flag built;
        std::unique_ptr<const SequenceTable> table;
    };
    static const std::unique_ptr<Slot[]> slots = std::make_unique<Slot[]>(kCodePages.size());
    Slot& slot = slots[static_cast<std::size_t>(&entry - kCodePages.data())];
    std::call_once(slot.built, [&] { slot.table = BuildSequenceTable(entry); });
    return slot.table.get();
}

std::unique_ptr<CodePageDecoder::Impl> OpenDecoder(int codePage, bool keepBytes)
{
    const CodePageEntry* entry = FindCodePage(codePage);
    if (!entry)
        return nullptr;
    if (!keepBytes)
        return OpenConverterDecoder(*entry, false);
    if (const SequenceTable* table = SequenceTableOf(*entry))
        return std::make_unique<SequenceTableDecoder>(*table);
    auto decoder = OpenConverterDecoder(*entry, true);
    if (decoder && decoder->ShiftStates())
        if (UConverter* cnv = OpenIcuDecoder(entry->converterName))
            return std::make_unique<ShiftedPageDecoder>(cnv, codePage);
    return decoder;
}

} // namespace

CodePageDecoder::CodePageDecoder(int codePage, bool keepBytes)
    : codePage_(codePage), impl_(OpenDecoder(codePage, keepBytes))
{
    if (!impl_ || !impl_->SingleByte())
        return;
    // Each byte decoded alone through a converter of its own, so that this one starts clean.
    const auto probe = OpenDecoder(codePage, keepBytes);
    auto table = std::make_unique<std::array<char16_t, 256>>();
    std::u16string one;
    for (int b = 0; b < 256; ++b) {
        one.clear();
        const char byte = static_cast<char>(b);
        if (!probe || probe->Decode(&byte, 1, one, true) != 1)
            return; // a byte that is not exactly one char: no table
        (*table)[static_cast<std::size_t>(b)] = one[0];
    }
    byteTable_ = std::move(table);
}

const char16_t* CodePageDecoder::ByteTable() const
{
    return byteTable_ ? byteTable_->data() : nullptr;
}
CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::IsOpen() const
{
    return impl_ != nullptr;
}

std::size_t CodePageDecoder::Decode(const char* src, std::size_t count, std::u16string& out, bool last)
{
    return impl_ ? impl_->Decode(src, count, out, last) : 0;
}

namespace {

// 50001 stands for the page detection finds; 0 when it finds none.
int ResolveAutoDetect(int codePage, const char* src, std::size_t count)
{
    if (codePage != kCodePageAutoDetect)
        return codePage;
    const auto found = DetectCodePages(src, count, 1);
    return found.empty() ? 0 : found.front().codePage;
}

} // namespace

std::size_t MultiByteToWide(int codePage, const char* src, std::size_t count, std::u16string& out)
{
    if (count == 0)
        return 0;
    CodePageDecoder decoder(ResolveAutoDetect(codePage, src, count));
    return decoder.Decode(src, count, out, true);
}

std::size_t MultiByteToWide(int codePage, const char* src, std::size_t count, char16_t* dest,
                            std::size_t capacity)
{
    if (count == 0)
        return 0;
    codePage = ResolveAutoDetect(codePage, src, count);
    const CodePageEntry* entry = FindCodePage(codePage);
    if (entry && entry->engine == Icu) {
        // ICU writes straight into the caller's memory.
        UConverter* cnv = OpenIcuDecoder(entry->converterName);
        if (!cnv)
            return 0;
        UErrorCode err = U_ZERO_ERROR;
        UChar* target = reinterpret_cast<UChar*>(dest);
        const char* in = src;
        ucnv_toUnicode(cnv, &target, target + capacity, &in, src + count, nullptr, true, &err);
        ucnv_close(cnv);
        return U_FAILURE(err) ? 0 : static_cast<std::size_t>(target - reinterpret_cast<UChar*>(dest));
    }
    std::u16string out;
    CodePageDecoder(codePage).Decode(src, count, out, true);
    if (out.size() > capacity)
        return 0;
    std::copy(out.begin(), out.end(), dest);
    return out.size();
}

// ---------------------------------------------------------------------------
// Conversion from UTF-16, shared by the one-shot and the streaming form.

class CodePageEncoder::Impl {
public:
    virtual ~Impl() = default;
    // Appends the bytes; a character the page cannot hold becomes "?" and sets lost.
    virtual void Encode(const char16_t* src, std::size_t count, std::string& out, bool last, bool& lost) = 0;
};

namespace {

class IconvEncoder final : public CodePageEncoder::Impl {
public:
    explicit IconvEncoder(iconv_t cd) : cd_(cd) {}
    ~IconvEncoder() override { iconv_close(cd_); }

    void Encode(const char16_t* src, std::size_t count, std::string& out, bool last, bool& lost) override
    {
        pending_.append(src, count);
        std::size_t used = out.size();
        out.resize(used + pending_.size() * 2 + 16);
        char* in = reinterpret_cast<char*>(pending_.data());
        std::size_t inLeft = pending_.size() * sizeof(char16_t);
        while (inLeft > 0) {
            char* target = out.data() + used;
            std::size_t targetLeft = out.size() - used;
            const std::size_t before = targetLeft;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &target, &targetLeft);
            used += before - targetLeft;
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() + inLeft + 16);
                continue;
            }
            if (errno == EINVAL && !last)
                break; // a high surrogate at the piece's end waits for its low one
            // A character the page cannot hold (or a lone surrogate) becomes "?".
            if (used == out.size())
                out.resize(out.size() + 16);
            out[used++] = '?';
            lost = true;
            char16_t unit;
            std::memcpy(&unit, in, sizeof unit);
            const std::size_t skip = (unit >= 0xD800 && unit < 0xDC00 && inLeft >= 4) ? 4 : 2;
            in += std::min(skip, inLeft);
            inLeft -= std::min(skip, inLeft);
        }
        pending_.erase(0, pending_.size() - inLeft / sizeof(char16_t));
        if (last) {
            // Back to the initial shift state, as the end of a text must be.
            pending_.clear();
            for (;;) {
                out.resize(std::max(out.size(), used + 16));
                char* target = out.data() + used;
                std::size_t targetLeft = out.size() - used;
                const std::size_t before = targetLeft;
                const std::size_t rc = iconv(cd_, nullptr, nullptr, &target, &targetLeft);
                used += before - targetLeft;
                if (rc != static_cast<std::size_t>(-1) || errno != E2BIG)
                    break;
                out.resize(out.size() + 16);
            }
        }
        out.resize(used);
    }

private:
    iconv_t cd_;
    std::u16string pending_;
};

// Chars a page holds under two codes where ICU's writer writes the code other writers of the
// page do not: Big5's box drawing stands in row A2 and again among the ETEN additions in row
// F9, and ICU writes the F9 codes, which strict Big5 readers refuse. These are written under
// their row A2 codes, so that a Big5 text of box drawing reads as the chars and is saved as it
// came; the F9 codes, written otherwise, are kept as bytes where bytes are kept.
struct PreferredCode {
    int codePage;
    char16_t c;
    char bytes[3];
};
constexpr PreferredCode kPreferredCodes[] = {
    {950, u'\u2550', "\xA2\xA4"}, // ═
    {950, u'\u255E', "\xA2\xA5"}, // ╞
    {950, u'\u256A', "\xA2\xA6"}, // ╪
    {950, u'\u2561', "\xA2\xA7"}, // ╡
};

const PreferredCode* PreferredCodeOf(int codePage, char16_t c)
{
    for (const PreferredCode& p : kPreferredCodes)
        if (p.codePage == codePage && p.c == c)
            return &p;
    return nullptr;
}

class IcuEncoder final : public CodePageEncoder::Impl {
public:
    IcuEncoder(UConverter* cnv, int codePage) : cnv_(cnv), codePage_(codePage)
    {
        UErrorCode err = U_ZERO_ERROR;
        ucnv_setFromUCallBack(cnv_, FromUnicodeRecordingLoss, &loss_, nullptr, nullptr, &err);
        preferred_ = std::any_of(std::begin(kPreferredCodes), std::end(kPreferredCodes),
                                 [codePage](const PreferredCode& p) { return p.codePage == codePage; });
    }
    ~IcuEncoder() override { ucnv_close(cnv_); }

    void Encode(const char16_t* src, std::size_t count, std::string& out, bool last, bool& lost) override
    {
        if (!preferred_) {
            EncodeRun(src, count, out, last, lost);
            return;
        }
        // The pages with such codes have no shift states: a run may end anywhere but inside a
        // surrogate pair, and no preferred char is one.
        std::size_t from = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const PreferredCode* code = PreferredCodeOf(codePage_, src[i]);
            if (!code)
                continue;
            EncodeRun(src + from, i - from, out, true, lost);
            out += code->bytes;
            from = i + 1;
        }
        EncodeRun(src + from, count - from, out, last, lost);
    }

private:
    void EncodeRun(const char16_t* src, std::size_t count, std::string& out, bool last, bool& lost)
    {
        if (count == 0 && !last)
            return;
        loss_.lost = false;
        const std::size_t start = out.size();
        std::size_t used = start;
        out.resize(used + count * static_cast<std::size_t>(ucnv_getMaxCharSize(cnv_)) + 16);
        const UChar* in = reinterpret_cast<const UChar*>(src);
        const UChar* inEnd = in + count;
        UErrorCode err = U_ZERO_ERROR;
        for (;;) {
            err = U_ZERO_ERROR;
            char* target = out.data() + used;
            ucnv_fromUnicode(cnv_, &target, out.data() + out.size(), &in, inEnd, nullptr, last, &err);
            used = static_cast<std::size_t>(target - out.data());
            if (err != U_BUFFER_OVERFLOW_ERROR)
                break;
            out.resize(out.size() + static_cast<std::size_t>(inEnd - in) * 4 + 16);
        }
        lost = lost || loss_.lost || U_FAILURE(err);
        out.resize(used);
        if (ucnv_getType(cnv_) == UCNV_HZ)
            MendHzShifts(out, start, last);
    }

    // ICU's HZ writer opens a text that begins in ASCII with "~}" and leaves one that ends in
    // GB 2312 without it, where the page begins in ASCII and a text ends there: a file read and
    // written again gained the first and lost the second.
    void MendHzShifts(std::string& out, std::size_t start, bool last)
    {
        if (hzAtStart_ && out.compare(start, 2, "~}") == 0)
            out.erase(start, 2);
        for (std::size_t i = start; i < out.size(); ++i) {
            if (hzInGb_) {
                if (out[i] == '~' && i + 1 < out.size() && out[i + 1] == '}')
                    hzInGb_ = false;
                ++i; // the second byte of a pair or of the shift
            } else if (out[i] == '~' && i + 1 < out.size()) {
                hzInGb_ = out[++i] == '{';
            }
        }
        if (last && hzInGb_)
            out += "~}";
        hzAtStart_ = last || (hzAtStart_ && out.size() == start);
        hzInGb_ = hzInGb_ && !last;
    }

    UConverter* cnv_;
    int codePage_;
    bool preferred_ = false;
    LossContext loss_;
    bool hzAtStart_ = true;
    bool hzInGb_ = false;
};

std::unique_ptr<CodePageEncoder::Impl> OpenEncoder(int codePage)
{
    const CodePageEntry* entry = FindCodePage(codePage);
    if (!entry)
        return nullptr;
    if (entry->engine == Iconv) {
        iconv_t cd = iconv_open(entry->converterName, Utf16NativeName());
        if (cd == reinterpret_cast<iconv_t>(-1))
            return nullptr;
        return std::make_unique<IconvEncoder>(cd);
    }
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(entry->converterName, &err);
    if (U_FAILURE(err))
        return nullptr;
    if (ucnv_getMinCharSize(cnv) == 1 && codePage != kCodePageUtf8) {
        err = U_ZERO_ERROR;
        ucnv_setSubstChars(cnv, "?", 1, &err);
    }
    return std::make_unique<IcuEncoder>(cnv, codePage);
}

} // namespace

CodePageEncoder::CodePageEncoder(int codePage) : codePage_(codePage), impl_(OpenEncoder(codePage)) {}

CodePageEncoder::~CodePageEncoder() = default;

bool CodePageEncoder::IsOpen() const
{
    return impl_ != nullptr;
}

std::size_t CodePageEncoder::Encode(const char16_t* src, std::size_t count, std::string& out, bool last,
                                    bool* lossless)
{
    const std::size_t start = out.size();
    bool lost = false;
    static constexpr char16_t kNothing[1] = {};
    if (impl_ && (count > 0 || last))
        impl_->Encode(count > 0 ? src : kNothing, count, out, last, lost);
    if (lossless && lost)
        *lossless = false;
    return out.size() - start;
}

std::size_t WideToMultiByte(int codePage, const char16_t* src, std::size_t count, std::string& out,
                            bool* lossless)
{
    if (lossless)
        *lossless = true;
    if (count == 0)
        return 0;
    CodePageEncoder encoder(codePage);
    return encoder.Encode(src, count, out, true, lossless);
}

// ---------------------------------------------------------------------------
// Detection.

namespace {

void AddCandidate(std::vector<DetectedCodePage>& found, int codePage, int share, int confidence, bool firm)
{
    if (codePage == 0)
        return;
    for (const auto& f : found)
        if (f.codePage == codePage)
            return;
    found.push_back({codePage, share, confidence, firm});
}

// UTF-16 without a byte-order mark: text of mostly Latin characters has a zero
// in every other byte, on the high byte's side.
int GuessUtf16(const unsigned char* data, std::size_t count)
{
    const std::size_t pairs = count / 2;
    if (pairs < 2)
        return 0;
    std::size_t zeroEven = 0, zeroOdd = 0;
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        zeroEven += data[i] == 0;
        zeroOdd += data[i + 1] == 0;
    }
    if (zeroOdd * 10 >= pairs * 4 && zeroEven * 20 <= pairs)
        return kCodePageUtf16LE;
    if (zeroEven * 10 >= pairs * 4 && zeroOdd * 20 <= pairs)
        return kCodePageUtf16BE;
    return 0;
}

std::vector<DetectedCodePage> IcuOpinion(const char* data, std::size_t count)
{
    std::vector<DetectedCodePage> result;
    UErrorCode err = U_ZERO_ERROR;
    UCharsetDetector* det = ucsdet_open(&err);
    if (U_FAILURE(err))
        return result;
    ucsdet_setText(det, data, static_cast<int32_t>(std::min<std::size_t>(count, INT32_MAX)), &err);
    int32_t n = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(det, &n, &err);
    if (U_SUCCESS(err))
        for (int32_t i = 0; i < n; ++i) {
            UErrorCode e = U_ZERO_ERROR;
            const char* name = ucsdet_getName(matches[i], &e);
            const int confidence = ucsdet_getConfidence(matches[i], &e);
            if (U_SUCCESS(e) && name)
                AddCandidate(result, CodePageFromCharsetName(name), 100, confidence, confidence >= 50);
        }
    ucsdet_close(det);
    return result;
}

std::string UchardetOpinion(const char* data, std::size_t count)
{
    uchardet_t ud = uchardet_new();
    std::string name;
    if (uchardet_handle_data(ud, data, count) == 0) {
        uchardet_data_end(ud);
        name = uchardet_get_charset(ud);
    }
    uchardet_delete(ud);
    return name;
}

} // namespace

std::vector<DetectedCodePage> DetectCodePages(const char* data, std::size_t count, std::size_t maxResults)
{
    std::vector<DetectedCodePage> found;
    if (count == 0 || maxResults == 0)
        return found;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        AddCandidate(found, kCodePageUtf8, 100, 100, true);
    else if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        AddCandidate(found, kCodePageUtf16LE, 100, 100, true);
    else if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        AddCandidate(found, kCodePageUtf16BE, 100, 100, true);
    else
        AddCandidate(found, GuessUtf16(bytes, count), 100, 90, true);

    const std::vector<DetectedCodePage> icu = IcuOpinion(data, count);
    const int uchardetPage = CodePageFromCharsetName(UchardetOpinion(data, count));
    if (uchardetPage != 0) {
        // uchardet reports no confidence, only names a page once it is sure enough; ICU's
        // confidence, when it agrees, stands in for the figure.
        int confidence = 0;
        for (const auto& m : icu)
            if (m.codePage == uchardetPage)
                confidence = m.confidence;
        AddCandidate(found, uchardetPage, 100, confidence, true);
    }
    for (const auto& m : icu)
        AddCandidate(found, m.codePage, m.share, m.confidence, m.firm);
    if (found.size() > maxResults)
        found.resize(maxResults);
    return found;
}

} // namespace zelvo
