#include "search/AdvSearch.h"

#include "platform/CodePages.h"
#include "platform/Utf8.h"
#include "search/RegExSearch.h"
#include "syntax/RegEx16.h"
#include "textbuf/QXUniUtils.h"

// Expressions are also matched on the bytes of UTF-8 files, with the 8-bit library.
#undef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <dirent.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace zelvo {

const std::u16string_view SkipFileExtensions =
    u".7z .ace .alz .arc .arj .bzip2 .cab .com .cpl .elf .eea .obj .exp .exe .msi .dll .ocx .sys .vxd .bmp "
    u".gz .sit .gzip .jar .lha .lzo .lzma .lzx .pak .rar .tar .tgz .gz .tib .zip .bpl .class .dcu .jar .vbx "
    u".ocx .chm .otf .ttf .bin .chm ";

namespace {

constexpr std::u16string_view kTagDelimiters = u" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*'\r\n";
constexpr std::u16string_view kWordDelimiters =
    u"\t \u00A0()[]{},.;:\"=<>+/\\?!|\u00A8\u00A4&\u00B4`^*#$%~\u2014\u2018\u2019\u201B\u201C\u201D\u201F"
    u"\u2022\u2026\u2032\u2033\u2034\u2039\u203A\u203C'\u180E\u2000\u2001\u2002\u2003\u2004\u2005\u2006"
    u"\u2007\u2008\u2009\u200A\u200B\u202F\u205F\u3000\uFEFF\r\n";

constexpr std::size_t kMaxShown = 257;
constexpr std::size_t kBeforeHit = 80;

// The tests and the line shown read the subject by characters: its UTF-16 text, or the bytes
// of an ASCII file, which are its characters one to one.
template <typename Char> char16_t Unit(Char c)
{
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char> bool InTag(std::basic_string_view<Char> Subject, std::size_t Index)
{
    for (std::size_t i = std::min(Index, Subject.size()); i-- > 0;)
        if (kTagDelimiters.find(Unit(Subject[i])) != std::u16string_view::npos)
            return Subject[i] == Char('<');
    return false;
}

template <typename Char>
bool WholeWord(std::basic_string_view<Char> Subject, std::size_t Index, std::size_t Length)
{
    if (Index > 0 && kWordDelimiters.find(Unit(Subject[Index - 1])) == std::u16string_view::npos)
        return false;
    const std::size_t after = Index + Length;
    return after >= Subject.size() || kWordDelimiters.find(Unit(Subject[after])) != std::u16string_view::npos;
}

std::u16string Lower(std::u16string_view s)
{
    std::u16string r(s);
    for (char16_t& c : r)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return r;
}

// A name mask with * and ?, case-insensitive for ASCII letters.
bool MatchMask(std::u16string_view name, std::u16string_view mask)
{
    std::size_t n = 0, m = 0, starM = std::u16string_view::npos, starN = 0;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || lower(mask[m]) == lower(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (starM != std::u16string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    // "*.*" takes names without a dot too, as the folder enumeration always did.
    return m == mask.size() || mask.substr(m) == u".*";
}

// What decides whether a folder search opens a file, made once for the walk.
struct WalkRules {
    std::u16string mask, types;
    bool anyMask = false, anyType = false, subFolders = false;
    const std::function<bool()>* stop = nullptr;
    const std::function<void(std::vector<std::string>&)>* found = nullptr;
};

std::u16string WideName(std::string_view name)
{
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::u16string(name.begin(), name.end());
    return Utf8ToUtf16(name);
}

bool Opened(const WalkRules& rules, std::string_view name)
{
    if (!rules.anyMask && !MatchMask(WideName(name), rules.mask))
        return false;
    // The extension: from the last dot on (a name starting with its only dot never gets here).
    const std::size_t dot = name.rfind('.');
    const std::u16string ext =
        dot == std::string_view::npos ? std::u16string() : Lower(WideName(name.substr(dot)));
    if (!rules.anyType && !IsFileTypeIncluded(ext, rules.types, rules.mask))
        return false;
    return !IsSkippedExtension(ext);
}

// The walk reads each folder with the system's own calls: its entries carry their kind, so only
// linked entries (and those of file systems that do not tell) cost a look at the file itself.
// The files found are handed on a run at a time (the files of a folder up to the next
// subfolder), so the search can start on them while the walk goes on.
void Walk(const std::string& folder, const WalkRules& rules, std::vector<std::string>& batch)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    struct Entry {
        std::string name;
        unsigned char type;
    };
    std::vector<Entry> entries;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') // dot-names, "." and ".." among them
            entries.push_back({e->d_name, e->d_type});
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    const std::size_t base = path.size();
    for (const Entry& entry : entries) {
        if (*rules.stop && (*rules.stop)())
            return;
        path.resize(base);
        path += entry.name;
        unsigned char type = entry.type;
        bool linked = type == DT_LNK;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0)
                continue; // a broken link
            if (type == DT_UNKNOWN) {
                struct stat own {};
                linked = ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
            }
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            if (rules.subFolders && !linked) {
                if (!batch.empty())
                    (*rules.found)(batch);
                batch.clear();
                Walk(path, rules, batch);
            }
            continue;
        }
        if (type == DT_REG && Opened(rules, entry.name))
            batch.emplace_back(path);
    }
}

} // namespace

bool IsSkippedExtension(std::u16string_view Ext)
{
    // The entries once, apart: the folder walk asks for every file.
    static const std::vector<std::u16string_view> entries = [] {
        std::vector<std::u16string_view> r;
        for (std::size_t at = 0; at < SkipFileExtensions.size();) {
            const std::size_t end = SkipFileExtensions.find(u' ', at);
            r.push_back(SkipFileExtensions.substr(at, end - at));
            at = end + 1;
        }
        return r;
    }();
    return std::any_of(entries.begin(), entries.end(), [Ext](std::u16string_view entry) {
        return entry.size() == Ext.size() &&
               std::equal(entry.begin(), entry.end(), Ext.begin(), [](char16_t a, char16_t b) {
                   return a == (b >= u'A' && b <= u'Z' ? static_cast<char16_t>(b + 32) : b);
               });
    });
}

LoadedText LoadFileText(const std::filesystem::path& Path)
{
    FileBytes bytes;
    if (!bytes.Read(Path))
        return {};
    return DecodeFileText(bytes.View());
}

bool FileBytes::Read(const std::filesystem::path& Path)
{
    return Read(Path.c_str());
}

bool FileBytes::Read(const char* Path)
{
    return ReadFile(Path, nullptr) == Outcome::Read;
}

// Larger files are judged a part at a time before they are read whole. A folder's few large
// files (generated headers of tens of megabytes) rarely hold what is sought; read whole, each
// helper thread's buffer would grow to the largest of them, and the fresh pages cost more
// than the reading: a part stays in the buffer the small files use, and in the cache.
constexpr std::size_t kPartBytes = 256 * 1024;

FileBytes::Outcome FileBytes::Read(const char* Path, const FileJudge& Judge)
{
    return ReadFile(Path, &Judge);
}

FileBytes::Outcome FileBytes::ReadFile(const char* Path, const FileJudge* Judge)
{
    size_ = 0;
    const int fd = ::open(Path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Outcome::Failed;
    struct stat st {};
    const bool told = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    const std::size_t size = told ? static_cast<std::size_t>(st.st_size) : 0;
    Parts parts = Parts::Needed;
    // Parts overlap by the literal's length less one: a literal nearly as long as a part
    // leaves no room to read on.
    if (Judge && told && size > kPartBytes && Judge->JudgesParts() && Judge->PartOverlap() < kPartBytes / 2) {
        parts = JudgeParts(fd, *Judge);
    } else if (Judge && told && size > kPartBytes && Judge->MatchesParts()) {
        Reserve(kPartBytes);
        const FileJudge::PartsVerdict verdict = Judge->MatchParts(fd, data_.get(), kPartBytes);
        parts = verdict == FileJudge::PartsVerdict::Failed     ? Parts::Failed
                : verdict == FileJudge::PartsVerdict::RuledOut ? Parts::RuledOut
                                                               : Parts::Needed;
    }
    if (parts == Parts::Needed && size > kPartBytes && ::lseek(fd, 0, SEEK_SET) != 0)
        parts = Parts::Failed;
    bool ok = parts != Parts::Failed;
    if (parts == Parts::Needed)
        ok = ReadOpened(fd, told, size);
    ::close(fd);
    return !ok ? Outcome::Failed : parts == Parts::RuledOut ? Outcome::RuledOut : Outcome::Read;
}

FileBytes::Parts FileBytes::JudgeParts(int Fd, const FileJudge& Judge)
{
    Reserve(kPartBytes);
    const std::size_t overlap = Judge.PartOverlap();
    std::size_t kept = 0; // the end of the part before, which the next part begins with
    off_t offset = 0;
    for (bool first = true;;) {
        const ssize_t got = ::pread(Fd, data_.get() + kept, kPartBytes - kept, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Parts::Failed;
        if (got == 0)
            return Parts::RuledOut;
        const std::size_t have = kept + static_cast<std::size_t>(got);
        if (Judge.PartMayHold({data_.get(), have}, first))
            return Parts::Needed;
        first = false;
        offset += got;
        kept = std::min(overlap, have);
        std::memmove(data_.get(), data_.get() + have - kept, kept);
    }
}

bool FileBytes::ReadOpened(int Fd, bool Told, std::size_t Size)
{
    size_ = 0;
    // Room for the size told first and one byte more, which shows the end without a second
    // call in the common case: a file that reads as the size told and leaves that byte empty
    // has ended (a file that grew fills it). A file that grew, or whose size the system does
    // not tell, grows the buffer and is read to its end.
    Reserve(Told ? Size + 1 : 64 * 1024);
    for (;;) {
        if (size_ == capacity_)
            Reserve(capacity_ * 2);
        const ssize_t got = ::read(Fd, data_.get() + size_, capacity_ - size_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                size_ = 0;
            return got == 0;
        }
        size_ += static_cast<std::size_t>(got);
        if (Told && size_ == Size && size_ < capacity_)
            return true;
    }
}

void FileBytes::Reserve(std::size_t Capacity)
{
    if (Capacity <= capacity_)
        return;
    auto grown = std::make_unique_for_overwrite<char[]>(Capacity);
    std::copy_n(data_.get(), size_, grown.get());
    data_ = std::move(grown);
    capacity_ = Capacity;
}

struct FileJudge::Expression {
    pcre2_code_8* code = nullptr;
    // Read only while matching, so one serves every helper thread of the search.
    pcre2_match_context_8* context = nullptr;
    ~Expression()
    {
        pcre2_match_context_free_8(context);
        pcre2_code_free_8(code);
    }
};

namespace {

// A quantifier at Pattern[At]: ?, *, +, {n}, {n,} or {n,m}, lazy or possessive. Its length and
// whether it allows no repeat at all; a length of 0 where there is none, and false where the
// brace is not read here (taken as a literal brace, or a form of another version).
bool ReadQuantifier(std::u16string_view Pattern, std::size_t At, std::size_t& Length, bool& Optional)
{
    Length = 0;
    Optional = false;
    if (At >= Pattern.size())
        return true;
    std::size_t q = At;
    const auto digits = [&] {
        const std::size_t from = q;
        while (q < Pattern.size() && Pattern[q] >= u'0' && Pattern[q] <= u'9')
            ++q;
        return q - from;
    };
    if (Pattern[q] == u'?' || Pattern[q] == u'*') {
        Optional = true;
        ++q;
    } else if (Pattern[q] == u'+') {
        ++q;
    } else if (Pattern[q] == u'{') {
        ++q;
        const std::size_t least = q;
        if (digits() == 0)
            return false;
        Optional = std::all_of(Pattern.begin() + static_cast<std::ptrdiff_t>(least),
                               Pattern.begin() + static_cast<std::ptrdiff_t>(q),
                               [](char16_t c) { return c == u'0'; });
        if (q < Pattern.size() && Pattern[q] == u',') {
            ++q;
            digits();
        }
        if (q >= Pattern.size() || Pattern[q] != u'}')
            return false;
        ++q;
    } else {
        return true;
    }
    if (q < Pattern.size() && (Pattern[q] == u'?' || Pattern[q] == u'+'))
        ++q;
    Length = q - At;
    return true;
}

} // namespace

std::vector<std::string> RequiredRuns(std::u16string_view Pattern, bool Caseless)
{
    // Read from the pattern's start, atom by atom, up to the first construct not followed here
    // (a group, a brace that is no quantifier, most escapes): every atom before it that may
    // not be left out must be in every match, the literal ones among them as they stand. An
    // alternative anywhere could make any of them optional, so a bar gives no runs.
    std::vector<std::string> runs;
    if (Pattern.find(u'|') != std::u16string_view::npos)
        return runs;
    std::string run;
    const auto close = [&] {
        if (!run.empty())
            runs.push_back(std::move(run));
        run.clear();
    };
    for (std::size_t i = 0; i < Pattern.size();) {
        const char16_t c = Pattern[i];
        char16_t literal = 0; // the ASCII character the atom matches; 0 for another atom
        std::size_t next = i + 1;
        if (c == u'\\') {
            if (next >= Pattern.size())
                break;
            const char16_t e = Pattern[next++];
            const bool alnum =
                (e >= u'0' && e <= u'9') || (e >= u'a' && e <= u'z') || (e >= u'A' && e <= u'Z');
            if (!alnum && e >= 0x20 && e < 0x7F)
                literal = e;
            else if (std::u16string_view(u"sSdDwWhHvVRbBAzZGK").find(e) == std::u16string_view::npos)
                break;
        } else if (c == u'[') {
            // A class, to its closing bracket (a first one is a member); nested brackets (the
            // named sets) and quoting are not followed.
            std::size_t j = next;
            if (j < Pattern.size() && Pattern[j] == u'^')
                ++j;
            if (j < Pattern.size() && Pattern[j] == u']')
                ++j;
            bool plain = true;
            while (plain && j < Pattern.size() && Pattern[j] != u']') {
                if (Pattern[j] == u'[' || (Pattern[j] == u'\\' && j + 1 < Pattern.size() &&
                                           (Pattern[j + 1] == u'Q' || Pattern[j + 1] == u'E')))
                    plain = false;
                j += Pattern[j] == u'\\' ? 2 : 1;
            }
            if (!plain || j >= Pattern.size())
                break;
            next = j + 1;
        } else if (c == u'(' || c == u')' || c == u'?' || c == u'*' || c == u'+' || c == u'{') {
            break;
        } else if (c >= 0x20 && c < 0x7F && c != u'.' && c != u'^' && c != u'$') {
            literal = c;
        }
        // Without regard to case k and s also match characters beyond ASCII (the Kelvin sign,
        // the long s), whose bytes are others.
        if (Caseless && literal != 0) {
            literal = literal >= u'A' && literal <= u'Z' ? static_cast<char16_t>(literal + 32) : literal;
            if (literal == u'k' || literal == u's')
                literal = 0;
        }
        std::size_t length = 0;
        bool optional = false;
        if (!ReadQuantifier(Pattern, next, length, optional))
            break;
        if (literal != 0 && !optional)
            run.push_back(static_cast<char>(literal));
        // A repeated character ends its run: what follows need not come right after it.
        if (literal == 0 || length > 0)
            close();
        i = next + length;
    }
    close();
    return runs;
}

FileJudge::FileJudge(std::u16string_view Find, const TAdvSearchOptions& Options)
{
    // A CR in what is sought is dropped where the text holds no CR LF: the text decides.
    if (Find.empty() || Find.find(u'\r') != std::u16string_view::npos)
        return;
    caseless_ = !Options.bCase;
    skipTags_ = Options.bSkipTags;
    matchWord_ = Options.bMatchWord;
    find_.assign(Find);
    options_ = Options;
    if (Options.bRegular) {
        // Compiled as the search compiles it, for UTF-8: on a text that is UTF-8 throughout the
        // two find the same matches. Only such texts are matched here, with no check of their
        // own: the library's compiled matching of texts with bytes that are not UTF-8 lets
        // "\S" miss characters of more than one byte. Not so a pattern with \C, one unit
        // whatever it is: a byte here, a character there, so such a pattern is refused here
        // and every file is left to the text's search.
        const std::string pattern = Utf16ToUtf8(Find);
        std::uint32_t flags = PCRE2_UTF | PCRE2_MULTILINE | PCRE2_NEVER_BACKSLASH_C;
        if (caseless_)
            flags |= PCRE2_CASELESS;
        int error = 0;
        PCRE2_SIZE offset = 0;
        auto e = std::make_unique<Expression>();
        e->code = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(pattern.data()), pattern.size(), flags,
                                  &error, &offset, nullptr);
        if (!e->code)
            return; // the search itself reports the error
        pcre2_jit_compile_8(e->code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD);
        e->context = pcre2_match_context_create_8(nullptr);
        if (e->context) {
            pcre2_set_match_limit_8(e->context, RegEx16::kMatchLimit);
            pcre2_set_depth_limit_8(e->context, RegEx16::kDepthLimit);
        }
        expression_ = std::move(e);
        // Files are first judged on the runs of ASCII every match holds, as a literal is:
        // the longest judges the parts of a large file.
        required_ = RequiredRuns(Find, caseless_);
        for (const std::string& run : required_)
            if (run.size() > literal_.size())
                literal_ = run;
        return;
    }
    // Without regard to case only ASCII letters fold here, and only in an ASCII literal.
    std::string bytes = Utf16ToUtf8(Find);
    if (caseless_)
        std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    const bool ascii = std::all_of(Find.begin(), Find.end(), [](char16_t c) { return c < 0x80; });
    // Lines are searched alone for a literal within a line whose UTF-8 bytes are the bytes of
    // every occurrence in the text: ASCII, or with regard to case a text of whole characters
    // (the replacement character stands for bytes that are not UTF-8).
    const bool whole = std::none_of(Find.begin(), Find.end(),
                                    [](char16_t c) { return (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFD; });
    if (Find.find(u'\n') == std::u16string_view::npos && (ascii || (!caseless_ && whole)))
        lineLiteral_ = bytes;
    if (ascii)
        literal_ = std::move(bytes);
}

FileJudge::~FileJudge() = default;

namespace {

bool IsAscii(std::string_view Bytes)
{
    // Eight bytes at a time: a whole tree's files pass through here.
    std::size_t i = 0;
    std::uint64_t high = 0;
    for (; i + 8 <= Bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, Bytes.data() + i, 8);
        high |= word;
    }
    for (; i < Bytes.size(); ++i)
        high |= static_cast<unsigned char>(Bytes[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

bool IsUtf16Marked(std::string_view Bytes)
{
    return Bytes.size() >= 2 &&
           ((Bytes[0] == '\xFF' && Bytes[1] == '\xFE') || (Bytes[0] == '\xFE' && Bytes[1] == '\xFF'));
}

} // namespace

namespace {

// Where Literal (ASCII, lower case when Caseless) first occurs in Text, from 0; npos when it
// does not. Without regard to case an ASCII letter of Text matches its letter in either case.
// Sixteen places are tried at once on the literal's first and last byte; only places where both
// agree are compared whole.
std::size_t FindLiteral(std::string_view Text, std::string_view Literal, bool Caseless)
{
    const std::size_t n = Literal.size();
    if (n == 0)
        return 0;
    if (Text.size() < n)
        return std::string_view::npos;
    const auto letter = [](unsigned char c) { return c >= 'a' && c <= 'z'; };
    const auto same = [&](std::size_t at) {
        for (std::size_t k = 0; k < n; ++k) {
            auto b = static_cast<unsigned char>(Text[at + k]);
            if (Caseless && b >= 'A' && b <= 'Z')
                b = static_cast<unsigned char>(b + 32);
            if (b != static_cast<unsigned char>(Literal[k]))
                return false;
        }
        return true;
    };
    const std::size_t last = Text.size() - n; // the last place a match can start
    std::size_t i = 0;
#if defined(__SSE2__)
    const auto head = static_cast<unsigned char>(Literal[0]),
               tail = static_cast<unsigned char>(Literal[n - 1]);
    // A letter is compared with its 0x20 bit set, which makes its upper case its lower case.
    const __m128i headFold = _mm_set1_epi8(Caseless && letter(head) ? 0x20 : 0);
    const __m128i tailFold = _mm_set1_epi8(Caseless && letter(tail) ? 0x20 : 0);
    const __m128i headByte = _mm_set1_epi8(static_cast<char>(head));
    const __m128i tailByte = _mm_set1_epi8(static_cast<char>(tail));
    for (; i + 16 <= last + 1; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text.data() + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text.data() + i + n - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(x, headFold), headByte),
                                           _mm_cmpeq_epi8(_mm_or_si128(y, tailFold), tailByte));
        for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(both)); bits != 0; bits &= bits - 1)
            if (same(i + static_cast<std::size_t>(__builtin_ctz(bits))))
                return i + static_cast<std::size_t>(__builtin_ctz(bits));
    }
#else
    (void)letter;
#endif
    for (; i <= last; ++i)
        if (same(i))
            return i;
    return std::string_view::npos;
}

} // namespace

bool FileJudge::MayHold(std::string_view Bytes) const
{
    if (Bytes.empty())
        return false; // an empty text holds no hit, not even an empty match
    if (expression_)
        return MayHoldExpression(Bytes);
    if (literal_.empty())
        return true;
    return PartMayHold(Bytes, true);
}

bool FileJudge::PartMayHold(std::string_view Part, bool First) const
{
    // UTF-16 text holds its ASCII letters apart from each other.
    // Every other reading turns an ASCII character into the same byte and never makes one out
    // of other bytes, so text that holds the literal holds its bytes in a row. Without regard
    // to case a character of the text matches an ASCII one only when it is that letter in one
    // of its two cases (the text's characters are not folded), so the bytes decide that too.
    return (First && IsUtf16Marked(Part)) || FindLiteral(Part, literal_, caseless_) != std::string_view::npos;
}

namespace {

// How a file not in UTF-16 is read as text, when as UTF-8.
enum class Utf8Reading {
    None,      // in a legacy page
    Own,       // by the decoder of UTF-8 that keeps bytes that are not UTF-8 as they are
    Converter, // after the mark, or in the system's page when that is UTF-8: by the page's
               // converter, which reads bytes that are not UTF-8 as replacement characters
};

Utf8Reading ReadAsUtf8(std::string_view Bytes)
{
    if (Bytes.starts_with("\xEF\xBB\xBF"))
        return Utf8Reading::Converter;
    // As UTF-8 when the file's start says so, or when it is ASCII throughout.
    bool ascii = false;
    if (IsTextUTF8(Bytes, ascii) || (ascii && IsAscii(Bytes)))
        return Utf8Reading::Own;
    return SystemAnsiCodePage() == kCodePageUtf8 ? Utf8Reading::Converter : Utf8Reading::None;
}

} // namespace

bool FileJudge::HoldsRequired(std::string_view Bytes) const
{
    // As a literal's: in any reading but UTF-16 a text that holds the run holds its bytes.
    return IsUtf16Marked(Bytes) ||
           std::all_of(required_.begin(), required_.end(), [&](const std::string& run) {
               return FindLiteral(Bytes, run, caseless_) != std::string_view::npos;
           });
}

bool FileJudge::MayHoldExpression(std::string_view Bytes) const
{
    if (IsUtf16Marked(Bytes))
        return true;
    if (!HoldsRequired(Bytes))
        return false;
    const std::string_view text = Bytes.starts_with("\xEF\xBB\xBF") ? Bytes.substr(3) : Bytes;
    // Judged on the bytes only when they are UTF-8 throughout: the text of the page's converter
    // holds replacement characters and the other decoder's text unpaired units where they are
    // not, which the expression on the bytes does not see alike.
    if (ReadAsUtf8(Bytes) == Utf8Reading::None || !(IsAscii(text) || IsValidUtf8(text)))
        return true;
    pcre2_match_data_8* data = pcre2_match_data_create_from_pattern_8(expression_->code, nullptr);
    if (!data)
        return true;
    const int rc = pcre2_match_8(expression_->code, reinterpret_cast<PCRE2_SPTR8>(text.data()), text.size(),
                                 0, PCRE2_NO_UTF_CHECK, data, expression_->context);
    pcre2_match_data_free_8(data);
    // Anything but a plain "no match" (a limit, an error) leaves it to the search itself.
    return rc != PCRE2_ERROR_NOMATCH;
}

FileJudge::PartsVerdict FileJudge::MatchParts(int Fd, char* Buffer, std::size_t Capacity) const
{
    // The parts are matched as the whole file's bytes would be, when the search matches them
    // (not UTF-16, and UTF-8 or ASCII throughout): each from where the part before ended, with
    // the characters before it that a lookbehind (or \b, or ^) may look at, and with a match
    // that reaches the part's end told as cut short, so that a match across parts needs the
    // whole file. Parts end at a line's end: a character is never cut in two.
    pcre2_match_data_8* data = pcre2_match_data_create_from_pattern_8(expression_->code, nullptr);
    if (!data)
        return PartsVerdict::Needed;
    struct Free {
        pcre2_match_data_8* data;
        ~Free() { pcre2_match_data_free_8(data); }
    } free{data};
    std::uint32_t behind = 0;
    pcre2_pattern_info_8(expression_->code, PCRE2_INFO_MAXLOOKBEHIND, &behind);
    const std::size_t before = std::max<std::uint32_t>(behind, 1);
    // The file's start decides how it is read (the test of UTF-8 looks at its first 50,000
    // bytes and a character beyond); read in a page that is not UTF-8 unless ASCII throughout.
    constexpr std::size_t kStartTested = 50000 + 8;
    bool first = true, asciiOnly = false;
    std::size_t subject = 0; // where the part's subject begins in Buffer
    std::size_t fresh = 0;   // where its bytes not yet matched begin
    std::size_t kept = 0;    // the bytes carried from the part before
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(Fd, Buffer + kept, Capacity - kept, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return PartsVerdict::Failed;
        offset += got;
        const bool last = got == 0;
        const std::size_t have = kept + static_cast<std::size_t>(got);
        if (first) {
            const std::string_view start(Buffer, have);
            if (have < 2 || (have < kStartTested && !last) || IsUtf16Marked(start))
                return PartsVerdict::Needed;
            bool ascii = false;
            if (start.starts_with("\xEF\xBB\xBF"))
                subject = fresh = 3;
            else if (!IsTextUTF8(start, ascii) && SystemAnsiCodePage() != kCodePageUtf8) {
                if (!ascii)
                    return PartsVerdict::Needed;
                asciiOnly = true;
            }
            first = false;
        }
        std::size_t cut = have;
        if (!last) {
            const auto* end = static_cast<const char*>(::memrchr(Buffer + fresh, '\n', have - fresh));
            if (!end)
                return PartsVerdict::Needed;
            cut = static_cast<std::size_t>(end - Buffer) + 1;
        }
        const std::string_view added(Buffer + fresh, cut - fresh);
        if (!IsAscii(added) && (asciiOnly || !IsValidUtf8(added)))
            return PartsVerdict::Needed;
        const int rc =
            pcre2_match_8(expression_->code, reinterpret_cast<PCRE2_SPTR8>(Buffer + subject), cut - subject,
                          fresh - subject,
                          PCRE2_NO_UTF_CHECK | (last ? 0u : static_cast<std::uint32_t>(PCRE2_PARTIAL_HARD)),
                          data, expression_->context);
        if (rc != PCRE2_ERROR_NOMATCH)
            return PartsVerdict::Needed;
        if (last)
            return PartsVerdict::RuledOut;
        // What the next part keeps: the characters a lookbehind may look at, and the line the
        // part's end left unfinished.
        std::size_t keep = cut;
        for (std::size_t characters = 0; characters < before && keep > subject;)
            if ((static_cast<unsigned char>(Buffer[--keep]) & 0xC0) != 0x80)
                ++characters;
        std::memmove(Buffer, Buffer + keep, have - keep);
        subject = 0;
        fresh = cut - keep;
        kept = have - keep;
        if (kept > Capacity / 2)
            return PartsVerdict::Needed;
    }
}

bool FileJudge::SearchAscii(std::string_view Bytes, std::vector<SubjectHit>& Hits) const
{
    Hits.clear();
    if (Bytes.empty())
        return true; // an empty text holds no hit, not even an empty match
    // A file of one byte is read in the system's page: it is decoded.
    if ((!expression_ && literal_.empty()) || Bytes.size() < 2)
        return false;
    std::size_t at = 0;
    if (!expression_) {
        // Most files do not hold the literal at all, whatever their encoding but UTF-16.
        if (IsUtf16Marked(Bytes))
            return false;
        at = FindLiteral(Bytes, literal_, caseless_);
        if (at == std::string_view::npos)
            return true;
    } else if (!HoldsRequired(Bytes)) {
        return true;
    }
    if (!IsAscii(Bytes))
        return false;
    // Line breaks are counted from the last hit on, as the search of the text counts them.
    int line = 0;
    std::size_t counted = 0;
    const auto lineAt = [&](std::size_t index) {
        line += static_cast<int>(std::count(Bytes.begin() + static_cast<std::ptrdiff_t>(counted),
                                            Bytes.begin() + static_cast<std::ptrdiff_t>(index), '\n'));
        counted = index;
        return line;
    };
    const auto add = [&](std::size_t index, std::size_t length) {
        const std::string_view match = Bytes.substr(index, length);
        Hits.push_back({index, lineAt(index), std::u16string(match.begin(), match.end())});
    };
    if (!expression_) {
        // As the text's search: the next hit is sought after the end of the last one found,
        // kept or not.
        const std::size_t n = literal_.size();
        while (at != std::string_view::npos) {
            if (!(skipTags_ && InTag(Bytes, at)) && !(matchWord_ && !WholeWord(Bytes, at, n)))
                add(at, n);
            const std::size_t next = FindLiteral(Bytes.substr(at + n), literal_, caseless_);
            at = next == std::string_view::npos ? next : at + n + next;
        }
        return true;
    }
    // The expression as the text's search runs it: from the start, each next match from the
    // end of the last one, or one further after an empty match.
    pcre2_match_data_8* data = pcre2_match_data_create_from_pattern_8(expression_->code, nullptr);
    if (!data)
        return false;
    const auto subject = reinterpret_cast<PCRE2_SPTR8>(Bytes.data());
    for (std::size_t from = 0;;) {
        const int rc = pcre2_match_8(expression_->code, subject, Bytes.size(), from, PCRE2_NO_UTF_CHECK, data,
                                     expression_->context);
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        if (rc < 0) {
            // A limit or a fault: the text's search meets the same and tells it.
            pcre2_match_data_free_8(data);
            Hits.clear();
            return false;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_8(data);
        // \K can put the start after the end; such a match is empty.
        const std::size_t start = ovector[0], length = ovector[1] > ovector[0] ? ovector[1] - ovector[0] : 0;
        add(start, length);
        from = start + std::max<std::size_t>(length, 1);
        if (from > Bytes.size())
            break;
    }
    pcre2_match_data_free_8(data);
    return true;
}

bool FileJudge::SearchUtf8Expression(std::string_view Bytes, std::vector<LineHit>& Hits) const
{
    if (Bytes.size() < 2 || IsUtf16Marked(Bytes) || ReadAsUtf8(Bytes) == Utf8Reading::None)
        return false;
    const std::string_view text = Bytes.starts_with("\xEF\xBB\xBF") ? Bytes.substr(3) : Bytes;
    // On UTF-8 throughout the pattern compiled for UTF-8 finds the matches of the pattern
    // compiled for the text, character for character.
    if (!IsValidUtf8(text))
        return false;
    pcre2_match_data_8* data = pcre2_match_data_create_from_pattern_8(expression_->code, nullptr);
    if (!data)
        return false;
    const auto subject = reinterpret_cast<PCRE2_SPTR8>(text.data());
    int line = 0;
    std::size_t counted = 0, lineStart = 0;
    std::u16string lineText; // the line of lineStart, decoded once for all its hits
    bool decoded = false;
    const auto units = [&](std::size_t from, std::size_t to) {
        // UTF-16 units of the characters in [from, to): one for each lead byte, two for a
        // character beyond the basic plane.
        std::size_t n = 0;
        for (std::size_t i = from; i < to; ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            n += (b & 0xC0) != 0x80 ? (b >= 0xF0 ? 2 : 1) : 0;
        }
        return n;
    };
    bool whole = true;
    for (std::size_t from = 0;;) {
        const int rc = pcre2_match_8(expression_->code, subject, text.size(), from, PCRE2_NO_UTF_CHECK, data,
                                     expression_->context);
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_8(data);
        const std::size_t start = ovector[0], length = ovector[1] > ovector[0] ? ovector[1] - ovector[0] : 0;
        // A limit or a fault is met and told by the text's search; after an empty match that
        // search goes on one unit further, which is inside a character beyond the basic plane.
        if (rc < 0 ||
            (length == 0 && start < text.size() && static_cast<unsigned char>(text[start]) >= 0xF0)) {
            whole = false;
            break;
        }
        line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                            text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
        counted = start;
        const std::u16string match = Utf8ToUtf16(text.substr(start, length));
        if (start < text.size() && text[start] == '\n') {
            // A hit starting with the line break shows the break alone (nothing at the start).
            FoundLineInfo info;
            if (start > 0)
                info.LineText = u"\n";
            Hits.push_back({line, match, std::move(info)});
        } else {
            const std::size_t before = start == 0 ? std::string_view::npos : text.rfind('\n', start - 1);
            const std::size_t begin = before == std::string_view::npos ? 0 : before + 1;
            if (!decoded || begin != lineStart) {
                std::size_t end = text.find('\n', start);
                if (end == std::string_view::npos)
                    end = text.size();
                lineText = Utf8ToUtf16(text.substr(begin, end - begin));
                lineStart = begin;
                decoded = true;
            }
            Hits.push_back({line, match, SetFoundLineInfo(lineText, units(begin, start))});
        }
        // The next match from the end of this one, or one character further after an empty one.
        std::size_t next = start + length;
        if (length == 0) {
            const auto b = start < text.size() ? static_cast<unsigned char>(text[start]) : 0;
            next = start + (b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1);
        }
        if (next > text.size())
            break;
        from = next;
    }
    pcre2_match_data_free_8(data);
    if (!whole)
        Hits.clear();
    return whole;
}

bool FileJudge::SearchUtf8Lines(std::string_view Bytes, std::vector<LineHit>& Hits) const
{
    Hits.clear();
    if (expression_)
        return SearchUtf8Expression(Bytes, Hits);
    if (lineLiteral_.empty() || Bytes.size() < 2 || IsUtf16Marked(Bytes))
        return false;
    const bool bom = Bytes.starts_with("\xEF\xBB\xBF");
    const std::string_view text = bom ? Bytes.substr(3) : Bytes;
    std::size_t at = FindLiteral(text, lineLiteral_, caseless_);
    // An ASCII literal's bytes are in the text's bytes in every reading but UTF-16.
    if (at == std::string_view::npos && !literal_.empty())
        return true;
    // Read by the page's converter, lines with bytes that are not UTF-8 are left to the
    // decoding of the whole text; otherwise the text is decoded as its lines are.
    const Utf8Reading reading = ReadAsUtf8(Bytes);
    if (reading == Utf8Reading::None)
        return false;
    const bool alike = reading == Utf8Reading::Own;
    int line = 0;
    std::size_t counted = 0;
    while (at != std::string_view::npos) {
        // The literal holds no line break: its line is around its first byte.
        const std::size_t before = text.rfind('\n', at);
        const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                            text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
        counted = start;
        bool valid = true;
        const std::u16string lineText = Utf8ToUtf16(text.substr(start, end - start), &valid);
        if (!valid && !alike) {
            Hits.clear();
            return false;
        }
        for (SubjectHit& hit : SearchSubject(lineText, find_, options_))
            Hits.push_back({line, std::move(hit.Match), SetFoundLineInfo(lineText, hit.Index)});
        if (end == text.size())
            break;
        const std::size_t next = FindLiteral(text.substr(end + 1), lineLiteral_, caseless_);
        at = next == std::string_view::npos ? next : end + 1 + next;
    }
    return true;
}

LoadedText DecodeFileText(std::string_view bytes)
{
    LoadedText r;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
        const bool big = b(0) == 0xFE;
        r.Kind = big ? 4 : 3;
        r.Bom = true;
        r.Text.reserve((bytes.size() - 2) / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            r.Text.push_back(big ? static_cast<char16_t>(b(i) << 8 | b(i + 1))
                                 : static_cast<char16_t>(b(i + 1) << 8 | b(i)));
        std::size_t lead = 0;
        while (lead < r.Text.size() && (r.Text[lead] == 0xFEFF || r.Text[lead] == 0xFFFE))
            ++lead;
        r.Text.erase(0, lead);
        return r;
    }
    if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
        r.Kind = 2;
        r.Bom = true;
        MultiByteToWide(kCodePageUtf8, bytes.data() + 3, bytes.size() - 3, r.Text);
        return r;
    }
    bool ascii = false;
    const bool utf8 = IsTextUTF8(bytes, ascii);
    // The test looks at the file's start only: bytes beyond it must be ASCII too to be widened.
    ascii = ascii && IsAscii(bytes);
    if (ascii) {
        // Plain ASCII reads the same in every page the test could choose; no converter needed.
        r.Kind = utf8 ? 2 : 1;
        r.Text.assign(bytes.begin(), bytes.end());
    } else if (utf8) {
        r.Kind = 2;
        r.Text = Utf8ToUtf16(bytes);
    } else {
        r.Kind = 1;
        MultiByteToWide(SystemAnsiCodePage(), bytes.data(), bytes.size(), r.Text);
    }
    return r;
}

bool IsFileTypeIncluded(std::u16string_view Ext, std::u16string_view List, std::u16string_view Mask)
{
    if (Mask != u"*.*")
        return true;
    if (Ext.empty())
        return false;
    for (std::size_t at = 0; at + Ext.size() <= List.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < Ext.size() && same; ++k)
            same = List[at + k] == u'?' || List[at + k] == Ext[k];
        if (!same)
            continue;
        const std::size_t after = at + Ext.size();
        if (after == List.size() || List[after] == u' ' || List[after] == u',' || List[after] == u';')
            return true;
    }
    return false;
}

void WalkSearchFiles(const std::filesystem::path& Folder, std::string_view FileTypes, bool bSubFolders,
                     const std::function<bool()>& Stop,
                     const std::function<void(std::vector<std::string>&)>& Found)
{
    WalkRules rules;
    rules.types = Lower(std::u16string(FileTypes.begin(), FileTypes.end()));
    rules.mask = u"*.*";
    if (!rules.types.empty() && rules.types.find_first_of(u";,") == std::u16string::npos)
        rules.mask = std::u16string(FileTypes.begin(), FileTypes.end());
    // "*.*" takes every name, with a dot or without.
    rules.anyMask = rules.mask == u"*.*";
    rules.anyType = rules.types.find(u"*.*") != std::u16string::npos;
    rules.subFolders = bSubFolders;
    rules.stop = &Stop;
    rules.found = &Found;
    std::vector<std::string> batch;
    Walk(Folder.native(), rules, batch);
    if (!batch.empty())
        Found(batch);
}

std::vector<std::filesystem::path> ListSearchFiles(const std::filesystem::path& Folder,
                                                   std::string_view FileTypes, bool bSubFolders,
                                                   const std::function<bool()>& Stop)
{
    std::vector<std::filesystem::path> files;
    WalkSearchFiles(Folder, FileTypes, bSubFolders, Stop, [&files](std::vector<std::string>& found) {
        std::move(found.begin(), found.end(), std::back_inserter(files));
    });
    return files;
}

bool IsInTag(std::u16string_view Subject, std::size_t Index)
{
    return InTag(Subject, Index);
}

bool IsWholeWord(std::u16string_view Subject, std::size_t Index, std::size_t Length)
{
    return WholeWord(Subject, Index, Length);
}

namespace {

template <typename Char> FoundLineInfo LineInfo(std::basic_string_view<Char> Subject, std::size_t Index)
{
    FoundLineInfo r;
    if (Index < Subject.size() && Subject[Index] == Char('\n')) {
        if (Index > 0)
            r.LineText = u"\n";
        return r;
    }
    const std::size_t prev = Index == 0 ? Subject.npos : Subject.rfind(Char('\n'), Index - 1);
    const std::size_t start = prev == Subject.npos ? 0 : prev + 1;
    std::size_t end = Subject.find(Char('\n'), Index);
    if (end == Subject.npos)
        end = Subject.size();
    // A CR before the LF belongs to the break, not to the text shown.
    if (end > start && Subject[end - 1] == Char('\r'))
        --end;
    if constexpr (std::is_same_v<Char, char16_t>) {
        return ClipFoundLine({Subject.substr(start, end - start)}, Index - start);
    } else {
        // Only what can be shown is widened: at most the 80 characters before the hit and the
        // 257 shown from there on, with one more to tell a cut line.
        const std::size_t from =
            end - start > kMaxShown && Index - start > kBeforeHit ? Index - kBeforeHit : start;
        const std::size_t to = std::min(end, from + kMaxShown + 1);
        std::u16string shown(to - from, u'\0');
        std::transform(Subject.begin() + static_cast<std::ptrdiff_t>(from),
                       Subject.begin() + static_cast<std::ptrdiff_t>(to), shown.begin(), Unit<Char>);
        // The line's length decides whether it is clipped at all, so the parts not widened
        // stand in as blanks of their length: they are never shown.
        const std::u16string before(from - start, u' '), after(end - to, u' ');
        return ClipFoundLine({before, shown, after}, Index - start);
    }
}

} // namespace

FoundLineInfo SetFoundLineInfo(std::u16string_view Subject, std::size_t Index)
{
    return LineInfo(Subject, Index);
}

FoundLineInfo SetFoundLineInfo(std::string_view AsciiSubject, std::size_t Index)
{
    return LineInfo(AsciiSubject, Index);
}

FoundLineInfo ClipFoundLine(std::initializer_list<std::u16string_view> Line, std::size_t PosX)
{
    FoundLineInfo r;
    r.PosX = static_cast<int>(PosX);
    std::size_t length = 0;
    for (const std::u16string_view part : Line)
        length += part.size();
    // The characters [from, from + count) of the pieces joined.
    auto append = [&](std::size_t from, std::size_t count) {
        for (const std::u16string_view part : Line) {
            if (from >= part.size()) {
                from -= part.size();
                continue;
            }
            const std::size_t take = std::min(count, part.size() - from);
            r.LineText.append(part.substr(from, take));
            count -= take;
            from = 0;
            if (count == 0)
                break;
        }
    };
    if (length <= kMaxShown) {
        append(0, length);
        return r;
    }
    std::size_t from = 0;
    if (PosX > kBeforeHit) {
        from = PosX - kBeforeHit;
        r.LineText = u"...";
        r.TextOffset = r.PosX - static_cast<int>(kBeforeHit) - 3;
    }
    const std::size_t rest = length - from;
    append(from, std::min(rest, kMaxShown));
    if (rest > kMaxShown)
        r.LineText.append(u"...");
    return r;
}

std::vector<SubjectHit> SearchSubject(const std::u16string& Subject, std::u16string Find,
                                      const TAdvSearchOptions& Options, std::size_t Start)
{
    std::vector<SubjectHit> hits;
    if (Find.empty() || Start >= Subject.size())
        return hits;
    if (Find.find(u'\r') != std::u16string::npos && Subject.find(u"\r\n") == std::u16string::npos) {
        std::u16string lf;
        for (std::size_t i = 0; i < Find.size(); ++i)
            if (!(Find[i] == u'\r' && i + 1 < Find.size() && Find[i + 1] == u'\n'))
                lf.push_back(Find[i]);
        Find = std::move(lf);
    }
    // Line breaks are counted from the last position up to each hit.
    int line =
        static_cast<int>(std::count(Subject.begin(), Subject.begin() + static_cast<long>(Start), u'\n'));
    std::size_t counted = Start;
    auto lineAt = [&](std::size_t index) {
        line += static_cast<int>(std::count(Subject.begin() + static_cast<long>(counted),
                                            Subject.begin() + static_cast<long>(index), u'\n'));
        counted = index;
        return line;
    };
    if (Options.bRegular) {
        RegExSearch regex({.caseless = !Options.bCase, .multiline = true});
        regex.SetPattern(Find);
        regex.SetSubject(Subject);
        regex.SetStart(static_cast<int>(Start) + 1);
        for (bool found = regex.Match(); found; found = regex.MatchAgain()) {
            const auto index = static_cast<std::size_t>(regex.MatchedOffset() - 1);
            hits.push_back({index, lineAt(index), regex.MatchedText()});
        }
        return hits;
    }
    const int size = static_cast<int>(Subject.size());
    for (int p = static_cast<int>(Start) + 1; p <= size;) {
        const int at = WTextPosEx(Find, Subject, p, size, !Options.bCase);
        if (at <= 0)
            break;
        const auto index = static_cast<std::size_t>(at - 1);
        p = at + static_cast<int>(Find.size());
        if (Options.bSkipTags && IsInTag(Subject, index))
            continue;
        if (Options.bMatchWord && !IsWholeWord(Subject, index, Find.size()))
            continue;
        hits.push_back({index, lineAt(index), Subject.substr(index, Find.size())});
    }
    return hits;
}

} // namespace zelvo
