#include "settings/EditCfg.h"

#include "platform/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace zelvo {
namespace {

// A larger file is no configuration anyone wrote; reading it would only cost memory.
constexpr std::int64_t kMaxConfigFileSize = 64 * 1024 * 1024;
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Blanks and control characters, as the values and keys are trimmed of them.
bool IsTrimmed(char16_t c)
{
    return c <= u' ';
}

std::u16string_view Trim(std::u16string_view s)
{
    while (!s.empty() && IsTrimmed(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsTrimmed(s.back()))
        s.remove_suffix(1);
    return s;
}

// An optional "-" and at least one decimal digit, nothing else, within 64 bits.
std::optional<std::int64_t> ParseDecimal(std::u16string_view s)
{
    const bool negative = !s.empty() && s.front() == u'-';
    if (negative)
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t value = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const unsigned digit = c - u'0';
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative)
        return value == limit ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(value);
    return std::int64_t(value);
}

std::optional<int> ParseSize(std::u16string_view s)
{
    const auto value = ParseDecimal(s);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

// UTF-8 text of the file. A byte that is not UTF-8 reads as U+FFFD: a configuration file
// is text, and its values are compared and shown, never written back.
std::u16string DecodeUtf8Text(std::string_view bytes)
{
    bool valid = true;
    std::u16string out = Utf8ToUtf16(bytes, &valid);
    if (valid)
        return out;
    // The decoder carries a bad byte as a lone U+DC80-U+DCFF; the same units also occur as
    // the second half of a pair, which is left alone.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] >= 0xD800 && out[i] <= 0xDBFF)
            ++i;
        else if (out[i] >= 0xDC80 && out[i] <= 0xDCFF)
            out[i] = u'\uFFFD';
    }
    return out;
}

std::u16string Utf16BytesToUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string out;
    out.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(char16_t(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    if (bytes.size() % 2)
        out.push_back(u'\uFFFD');
    return out;
}

// The file's text: a byte-order mark selects UTF-8 or UTF-16, anything else is UTF-8.
std::u16string DecodeConfigText(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return DecodeUtf8Text(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16BytesToUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return Utf16BytesToUtf16(bytes.substr(2), true);
    return DecodeUtf8Text(bytes);
}

// CR, LF and CR LF end lines.
std::vector<std::u16string> SplitLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::int64_t Nanoseconds(const struct stat& st)
{
    return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// ---------------------------------------------------------------------------
// Glob matching. A pattern is compiled once into a small automaton whose states
// are pattern elements; the name is then read from left to right while the set
// of live states is carried along. No element is ever tried twice at the same
// name position, so a pattern of many stars or deeply nested braces costs at most
// (pattern length x name length) steps, and nothing recurses.

// The parse of one brace group; positions are 0-based indexes into the pattern.
struct TBraceInfo {
    bool isRange = false;
    bool rngIsNum = false;
    int rngWidth = 0;
    char16_t rngCh1 = 0;
    char16_t rngCh2 = 0;
    std::int64_t rngInt1 = 0;
    std::int64_t rngInt2 = 0;
    int commaCount = 0;
    std::size_t nextIdx = 0;      // just after the closing "}"
    std::vector<std::size_t> ofs; // where each alternative begins
};

enum class Op : std::uint8_t {
    Char,       // c1
    AnyChar,    // "?"
    Star,       // "*": any run without "/"
    DoubleStar, // "**": any run
    OptSlash,   // "/" after "**", which may match nothing right after a "/"
    Class,      // arg: index into classes_
    CharRange,  // c1..c2, either order
    NumRange,   // arg: index into numRanges_
    Split,      // arg: index into splits_; epsilon to every alternative
    Jump,       // epsilon to next
    Fail,       // a "\" with nothing after it
    Match,
};

struct Node {
    Op op = Op::Fail;
    char16_t c1 = 0;
    char16_t c2 = 0;
    std::uint32_t next = kNone;
    std::uint32_t arg = 0;
};

struct CharClass {
    bool negated = false;
    std::vector<std::pair<char16_t, char16_t>> members; // single members as (c, c)
};

struct NumRange {
    std::int64_t low = 0;
    std::int64_t high = 0;
    int width = 0;
};

// The padding a bound asks for: its whole length when written with a leading zero.
int PaddingWidth(std::u16string_view bound)
{
    const std::size_t sign = bound.starts_with(u'-') ? 1 : 0;
    if (bound.size() > sign + 1 && bound[sign] == u'0')
        return int(bound.size());
    return 0;
}

struct Pending;

class GlobProgram {
public:
    explicit GlobProgram(std::u16string_view pattern);
    bool Matches(std::u16string_view name) const;

private:
    void Index();
    void Compile();
    // Compiles pattern[b, e) into a chain that ends in `cont`; returns its first state.
    std::uint32_t CompileSequence(std::size_t b, std::size_t e, std::uint32_t cont, Pending& todo);
    std::uint32_t Add(Node node);
    std::optional<TBraceInfo> ParseBrace(std::size_t open, std::size_t close) const;
    bool IsBracketClass(std::size_t open, std::size_t end, std::size_t& close) const;
    CharClass ParseBracketClass(std::size_t open, std::size_t close) const;
    // Calls `reached` with every name position up to which the text from `at` is a value of
    // the range written with its padding: not only after the longest run of digits, since
    // the rest of the pattern may need some of them ("{1..3}{0..9}" against "19").
    template <class Reached>
    static void MatchRange(const NumRange& range, std::u16string_view name, std::size_t at,
                           Reached&& reached);
    static bool MatchBracketClass(const CharClass& cls, char16_t c);

    std::u16string_view p_;
    std::vector<char> escaped_;             // the character follows an escaping "\"
    std::vector<std::uint32_t> braceClose_; // for an unescaped "{": its closing "}", or kNone
    std::vector<std::uint32_t> classStop_;  // the next unescaped "]" or "/" after a position
    std::vector<Node> nodes_;
    std::vector<CharClass> classes_;
    std::vector<NumRange> numRanges_;
    std::vector<std::vector<std::uint32_t>> splits_;
    std::uint32_t start_ = kNone;
};

// Alternatives wait on this list to be compiled, so that nesting needs no recursion.
struct Pending {
    struct Item {
        std::size_t b, e;
        std::uint32_t cont, split, alternative;
    };
    std::vector<Item> items;
};

GlobProgram::GlobProgram(std::u16string_view pattern) : p_(pattern)
{
    Index();
    Compile();
}

void GlobProgram::Index()
{
    const std::size_t n = p_.size();
    escaped_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (p_[i] == u'\\' && i + 1 < n)
            escaped_[++i] = 1;

    braceClose_.assign(n, kNone);
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < n; ++i) {
        if (escaped_[i])
            continue;
        if (p_[i] == u'{') {
            open.push_back(std::uint32_t(i));
        } else if (p_[i] == u'}' && !open.empty()) {
            braceClose_[open.back()] = std::uint32_t(i);
            open.pop_back();
        }
    }

    classStop_.assign(n, kNone);
    std::uint32_t stop = kNone;
    for (std::size_t i = n; i-- > 0;) {
        classStop_[i] = stop;
        if (!escaped_[i] && (p_[i] == u']' || p_[i] == u'/'))
            stop = std::uint32_t(i);
    }
}

std::uint32_t GlobProgram::Add(Node node)
{
    nodes_.push_back(node);
    return std::uint32_t(nodes_.size() - 1);
}

void GlobProgram::Compile()
{
    const std::uint32_t match = Add(Node{Op::Match});
    Pending todo;
    start_ = CompileSequence(0, p_.size(), match, todo);
    while (!todo.items.empty()) {
        const Pending::Item item = todo.items.back();
        todo.items.pop_back();
        const std::uint32_t first = CompileSequence(item.b, item.e, item.cont, todo);
        splits_[item.split][item.alternative] = first;
    }
}

std::uint32_t GlobProgram::CompileSequence(std::size_t b, std::size_t e, std::uint32_t cont, Pending& todo)
{
    std::uint32_t first = kNone;
    std::uint32_t last = kNone;
    auto append = [&](Node node) {
        const std::uint32_t index = Add(node);
        (last == kNone ? first : nodes_[last].next) = index;
        last = index;
        return index;
    };

    std::size_t i = b;
    while (i < e) {
        const char16_t c = p_[i];
        if (c == u'\\') {
            if (i + 1 < e)
                append(Node{Op::Char, p_[i + 1]});
            else
                append(Node{Op::Fail});
            i += 2;
        } else if (c == u'*') {
            std::size_t j = i;
            while (j < e && p_[j] == u'*')
                ++j;
            if (j - i == 1) {
                append(Node{Op::Star});
            } else {
                append(Node{Op::DoubleStar});
                if (j < e && p_[j] == u'/') {
                    append(Node{Op::OptSlash});
                    ++j;
                }
            }
            i = j;
        } else if (c == u'?') {
            append(Node{Op::AnyChar});
            ++i;
        } else if (std::size_t close; c == u'[' && IsBracketClass(i, e, close)) {
            classes_.push_back(ParseBracketClass(i, close));
            append(Node{Op::Class, 0, 0, kNone, std::uint32_t(classes_.size() - 1)});
            i = close + 1;
        } else if (std::optional<TBraceInfo> brace;
                   c == u'{' && braceClose_[i] < e && (brace = ParseBrace(i, braceClose_[i]))) {
            if (brace->isRange && !brace->rngIsNum) {
                append(Node{Op::CharRange, brace->rngCh1, brace->rngCh2});
            } else if (brace->isRange) {
                numRanges_.push_back({std::min(brace->rngInt1, brace->rngInt2),
                                      std::max(brace->rngInt1, brace->rngInt2), brace->rngWidth});
                append(Node{Op::NumRange, 0, 0, kNone, std::uint32_t(numRanges_.size() - 1)});
            } else {
                splits_.emplace_back(brace->ofs.size(), kNone);
                const auto split = std::uint32_t(splits_.size() - 1);
                append(Node{Op::Split, 0, 0, kNone, split});
                const std::uint32_t join = append(Node{Op::Jump});
                for (std::size_t k = 0; k < brace->ofs.size(); ++k) {
                    const std::size_t end =
                        k + 1 < brace->ofs.size() ? brace->ofs[k + 1] - 1 : brace->nextIdx - 1;
                    todo.items.push_back({brace->ofs[k], end, join, split, std::uint32_t(k)});
                }
            }
            i = brace->nextIdx;
        } else {
            append(Node{Op::Char, c});
            ++i;
        }
    }
    if (last == kNone)
        return cont;
    nodes_[last].next = cont;
    return first;
}

std::optional<TBraceInfo> GlobProgram::ParseBrace(std::size_t open, std::size_t close) const
{
    TBraceInfo info;
    info.nextIdx = close + 1;
    std::size_t dots = kNone;
    for (std::size_t j = open + 1; j < close; ++j) {
        if (escaped_[j])
            continue;
        const char16_t c = p_[j];
        if (c == u'{' && braceClose_[j] != kNone) {
            j = braceClose_[j]; // nested groups keep their commas to themselves
        } else if (c == u',') {
            if (info.commaCount++ == 0)
                info.ofs.push_back(open + 1);
            info.ofs.push_back(j + 1);
        } else if (c == u'.' && info.commaCount == 0 && j + 1 < close && p_[j + 1] == u'.' &&
                   !escaped_[j + 1]) {
            dots = j;
            break;
        }
    }

    if (dots == kNone) {
        if (info.commaCount == 0)
            return std::nullopt;
        return info;
    }

    info.isRange = true;
    const std::u16string_view first = p_.substr(open + 1, dots - open - 1);
    const std::u16string_view second = p_.substr(dots + 2, close - dots - 2);
    if (const auto low = ParseDecimal(first)) {
        const auto high = ParseDecimal(second);
        if (!high)
            return std::nullopt;
        info.rngIsNum = true;
        info.rngInt1 = *low;
        info.rngInt2 = *high;
        info.rngWidth = std::max(PaddingWidth(first), PaddingWidth(second));
        return info;
    }
    if (first.size() != 1)
        return std::nullopt;
    info.rngCh1 = first[0];
    if (second.size() == 1)
        info.rngCh2 = second[0];
    else if (second.size() == 2 && second[0] == u'\\')
        info.rngCh2 = second[1];
    else
        return std::nullopt;
    return info;
}

bool GlobProgram::IsBracketClass(std::size_t open, std::size_t end, std::size_t& close) const
{
    const std::uint32_t stop = classStop_[open];
    if (stop == kNone || stop >= end || p_[stop] != u']')
        return false;
    close = stop;
    return true;
}

CharClass GlobProgram::ParseBracketClass(std::size_t open, std::size_t close) const
{
    CharClass cls;
    std::size_t j = open + 1;
    if (j < close && p_[j] == u'!') {
        cls.negated = true;
        ++j;
    }
    // Reads one member at j: an escaped character or a plain one.
    auto member = [&](std::size_t& at) {
        if (p_[at] == u'\\' && at + 1 < close) {
            at += 2;
            return p_[at - 1];
        }
        return p_[at++];
    };
    while (j < close) {
        if (p_[j] == u'\\') {
            const char16_t c = member(j);
            cls.members.emplace_back(c, c);
            continue;
        }
        const char16_t c = p_[j];
        // A "-" right before the "]" is a member of its own.
        if (j + 2 < close && p_[j + 1] == u'-') {
            j += 2;
            cls.members.emplace_back(c, member(j));
            continue;
        }
        cls.members.emplace_back(c, c);
        ++j;
    }
    return cls;
}

bool GlobProgram::MatchBracketClass(const CharClass& cls, char16_t c)
{
    if (c == u'/')
        return false;
    const bool member = std::any_of(cls.members.begin(), cls.members.end(),
                                    [c](const auto& m) { return m.first <= c && c <= m.second; });
    return member != cls.negated;
}

template <class Reached>
void GlobProgram::MatchRange(const NumRange& range, std::u16string_view name, std::size_t at,
                             Reached&& reached)
{
    std::size_t i = at;
    const bool negative = i < name.size() && name[i] == u'-';
    const std::size_t sign = negative ? 1 : 0;
    i += sign;
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    // No value written with this padding is longer than its sign and 19 digits, or than the
    // padding itself; reading stops there, so a long run of digits costs no more.
    const std::size_t longest = std::max(sign + 19, std::size_t(range.width));
    std::uint64_t magnitude = 0;
    std::size_t significant = 0; // digits from the first one that is not "0"
    for (; i < name.size() && name[i] >= u'0' && name[i] <= u'9' && i - at < longest; ++i) {
        const unsigned digit = name[i] - u'0';
        if (magnitude > (limit - digit) / 10)
            return; // further digits only make it larger
        magnitude = magnitude * 10 + digit;
        if (magnitude != 0)
            ++significant;
        if (negative && magnitude == 0)
            continue; // "-0" is no value; "-05" may still be one
        const std::int64_t value = negative ? (magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                                                  : -std::int64_t(magnitude))
                                            : std::int64_t(magnitude);
        // The text is the value written with the padding when it is exactly as long as
        // that: leading zeros come only from the padding, and the padding only to its width.
        const std::size_t length = i + 1 - at;
        const std::size_t written =
            std::max(sign + std::max<std::size_t>(significant, 1), std::size_t(range.width));
        if (length == written && range.low <= value && value <= range.high)
            reached(i + 1);
    }
}

bool GlobProgram::Matches(std::u16string_view name) const
{
    const std::size_t length = name.size();
    // States to enter at each name position; a state is entered at most once per position.
    std::vector<std::vector<std::uint32_t>> waiting(length + 1);
    std::vector<std::size_t> enteredAt(nodes_.size(), std::numeric_limits<std::size_t>::max());
    std::vector<std::uint32_t> stack;
    waiting[0].push_back(start_);

    for (std::size_t at = 0; at <= length; ++at) {
        stack.swap(waiting[at]);
        std::vector<std::uint32_t>().swap(waiting[at]);
        const bool more = at < length;
        const char16_t c = more ? name[at] : 0;
        auto step = [&](std::uint32_t state) {
            if (more)
                waiting[at + 1].push_back(state);
        };
        while (!stack.empty()) {
            const std::uint32_t index = stack.back();
            stack.pop_back();
            if (enteredAt[index] == at)
                continue;
            enteredAt[index] = at;
            const Node& node = nodes_[index];
            switch (node.op) {
            case Op::Match:
                if (!more)
                    return true;
                break;
            case Op::Char:
                if (more && c == node.c1)
                    step(node.next);
                break;
            case Op::AnyChar:
                step(node.next);
                break;
            case Op::Star:
                stack.push_back(node.next);
                if (c != u'/')
                    step(index);
                break;
            case Op::DoubleStar:
                stack.push_back(node.next);
                step(index);
                break;
            case Op::OptSlash:
                if (more && c == u'/')
                    step(node.next);
                if (at > 0 && name[at - 1] == u'/')
                    stack.push_back(node.next);
                break;
            case Op::Class:
                if (more && MatchBracketClass(classes_[node.arg], c))
                    step(node.next);
                break;
            case Op::CharRange:
                if (more && std::min(node.c1, node.c2) <= c && c <= std::max(node.c1, node.c2))
                    step(node.next);
                break;
            case Op::NumRange:
                MatchRange(numRanges_[node.arg], name, at,
                           [&](std::size_t end) { waiting[end].push_back(node.next); });
                break;
            case Op::Split:
                for (std::uint32_t alternative : splits_[node.arg])
                    stack.push_back(alternative);
                break;
            case Op::Jump:
                stack.push_back(node.next);
                break;
            case Op::Fail:
                break;
            }
        }
    }
    return false;
}

// Keys are compared in lower case; only ASCII letters change, so that the comparison does
// not depend on the locale.
std::u16string AsciiLower(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return out;
}

// The document's path with runs of "/" made single, so that each folder is met once.
std::u16string NormalizedPath(std::u16string_view path)
{
    std::u16string out;
    out.reserve(path.size());
    for (char16_t c : path)
        if (c != u'/' || out.empty() || out.back() != u'/')
            out.push_back(c);
    return out;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

} // namespace

EditorConfigLineBreak LineBreakForEndOfLine(std::u16string_view endOfLine)
{
    if (endOfLine == u"crlf")
        return EditorConfigLineBreak::CrLf;
    if (endOfLine == u"lf")
        return EditorConfigLineBreak::Lf;
    if (endOfLine == u"cr")
        return EditorConfigLineBreak::Cr;
    return EditorConfigLineBreak::Unchanged;
}

bool GlobMatch(std::u16string_view pattern, std::u16string_view name)
{
    if (pattern == u"*")
        return !name.empty();
    if (pattern.size() > kMaxGlobPatternLength)
        return false;
    return GlobProgram(pattern).Matches(name);
}

bool SectionMatches(std::u16string_view relativePath, std::u16string_view pattern)
{
    if (pattern == u"*")
        return true;
    if (pattern.find(u'/') == std::u16string_view::npos) {
        const std::size_t slash = relativePath.rfind(u'/');
        return GlobMatch(pattern,
                         slash == std::u16string_view::npos ? relativePath : relativePath.substr(slash + 1));
    }
    // Both sides start at the folder, so that "**/" may also stand for no folder at all.
    if (pattern.starts_with(u'/'))
        pattern.remove_prefix(1);
    return GlobMatch(u"/" + std::u16string(pattern), u"/" + std::u16string(relativePath));
}

} // namespace zelvo

using zelvo::Trim;

void ClearProperties(TProperties& AProperties)
{
    AProperties = TProperties{};
}

// ---------------------------------------------------------------------------

TEditorConfigFile::TEditorConfigFile(std::u16string AFileName) : szPath_(std::move(AFileName))
{
    FLoaded = Load();
}

bool TEditorConfigFile::Load()
{
    FConfigFile.clear();
    const std::string path = zelvo::Utf16ToUtf8(szPath_);
    // Non-blocking, so that a named pipe in the file's place cannot stall the editor.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= zelvo::kMaxConfigFileSize;
    if (ok) {
        bytes.resize(std::size_t(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += std::size_t(got);
        }
        ok = done == bytes.size();
    }
    ::close(fd);
    if (!ok)
        return false;
    FConfigFile = zelvo::SplitLines(zelvo::DecodeConfigText(bytes));
    FileTimeStamp = zelvo::Nanoseconds(st);
    FFileSize = st.st_size;
    return true;
}

void TEditorConfigFile::Refresh()
{
    struct stat st;
    if (::stat(zelvo::Utf16ToUtf8(szPath_).c_str(), &st) != 0) {
        FLoaded = false;
        FConfigFile.clear();
        return;
    }
    if (!FLoaded || zelvo::Nanoseconds(st) != FileTimeStamp || st.st_size != FFileSize)
        FLoaded = Load();
}

bool TEditorConfigFile::GetProperties(std::u16string_view AFileName, TProperties& AProperties,
                                      std::vector<zelvo::EditorConfigProperty>* every)
{
    Refresh();
    if (!FLoaded)
        return false;

    // Patterns with "/" are matched against the document's path below this file's folder.
    const std::u16string_view folder = std::u16string_view(szPath_).substr(0, szPath_.rfind(u'/') + 1);
    std::u16string_view relative = AFileName;
    if (relative.starts_with(folder))
        relative.remove_prefix(folder.size());
    else if (const std::size_t slash = relative.rfind(u'/'); slash != std::u16string_view::npos)
        relative.remove_prefix(slash + 1);

    bool inMatchingSection = false;
    for (const std::u16string& text : FConfigFile) {
        // Surrounding blanks do not change what a line is: an indented header is still a header.
        const std::u16string_view line = Trim(text);
        if (line.empty() || line.front() == u';' || line.front() == u'#')
            continue;
        const std::size_t equals = line.find(u'=');
        const std::u16string_view value =
            equals == std::u16string_view::npos ? std::u16string_view() : Trim(line.substr(equals + 1));
        if (line.starts_with(u"root")) {
            // Counted wherever it stands, so that one file roots every document alike.
            AProperties.Root = value == u"true";
            continue;
        }
        if (line.front() == u'[') {
            const std::u16string_view pattern =
                line.size() < 2 ? std::u16string_view() : line.substr(1, line.size() - 2);
            // Blanks inside the brackets are mostly layout, but a name may begin or end with
            // one: the pattern applies trimmed or as written.
            const std::u16string_view trimmed = Trim(pattern);
            inMatchingSection =
                zelvo::SectionMatches(relative, trimmed) ||
                (trimmed.size() != pattern.size() && zelvo::SectionMatches(relative, pattern));
            continue;
        }
        if (!inMatchingSection || equals == std::u16string_view::npos)
            continue;

        const std::u16string key = zelvo::AsciiLower(Trim(line.substr(0, equals)));
        if (every && !key.empty())
            every->push_back({key, std::u16string(value)});
        auto trueFalse = [&value] {
            return value == u"true" || value == u"false" ? std::u16string(value) : std::u16string();
        };
        if (key == u"indent_style") {
            AProperties.Indent_style = value;
        } else if (key == u"indent_size") {
            if (value == u"tab")
                AProperties.Indent_size = zelvo::kIndentSizeIsTabWidth;
            else if (const auto size = zelvo::ParseSize(value))
                AProperties.Indent_size = *size;
        } else if (key == u"tab_width") {
            if (const auto size = zelvo::ParseSize(value))
                AProperties.Tab_width = *size;
        } else if (key == u"end_of_line") {
            AProperties.End_of_line = value;
        } else if (key == u"charset") {
            AProperties.Charset = value;
        } else if (key == u"trim_trailing_whitespace") {
            AProperties.Trim_trailing_whitespace = trueFalse();
        } else if (key == u"insert_final_newline") {
            AProperties.Insert_final_newline = trueFalse();
        }
    }
    return true;
}

// ---------------------------------------------------------------------------

TEditorConfig::TEditorConfig(std::string configFileName) : FConfigFileName(zelvo::Utf8ToUtf16(configFileName))
{
}

TEditorConfig::~TEditorConfig() = default;

TEditorConfigFile& TEditorConfig::Entry(const std::u16string& path)
{
    for (const auto& entry : FConfigFileList)
        if (entry->szPath() == path)
            return *entry;
    FConfigFileList.push_back(std::make_unique<TEditorConfigFile>(path));
    return *FConfigFileList.back();
}

std::vector<TProperties>
TEditorConfig::ReadFiles(std::u16string_view documentPath,
                         std::vector<std::vector<zelvo::EditorConfigProperty>>* every)
{
    std::vector<TProperties> found;
    const std::u16string path = zelvo::NormalizedPath(documentPath);
    if (!path.starts_with(u'/'))
        return found;

    // From the document's folder up, until a file says it is the root.
    std::u16string folder = path.substr(0, path.rfind(u'/') + 1);
    for (;;) {
        const std::u16string configPath = folder + FConfigFileName;
        if (zelvo::FileExists(zelvo::Utf16ToUtf8(configPath))) {
            FConfigFile = &Entry(configPath);
            TProperties properties;
            std::vector<zelvo::EditorConfigProperty> list;
            if (FConfigFile->GetProperties(path, properties, every ? &list : nullptr)) {
                found.push_back(properties);
                if (every)
                    every->push_back(std::move(list));
                if (properties.Root)
                    break;
            }
        }
        if (folder == u"/")
            break;
        folder.resize(folder.rfind(u'/', folder.size() - 2) + 1);
    }
    return found;
}

TProperties TEditorConfig::PropertiesFor(std::u16string_view documentPath)
{
    const std::vector<TProperties> found = ReadFiles(documentPath, nullptr);

    // The outermost file first, so that the nearest one wins for every value it sets.
    TProperties merged;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        auto take = [](std::u16string& to, const std::u16string& from) {
            if (!from.empty())
                to = from;
        };
        take(merged.Indent_style, it->Indent_style);
        if (it->Indent_size > 0 || it->Indent_size == zelvo::kIndentSizeIsTabWidth)
            merged.Indent_size = it->Indent_size;
        if (it->Tab_width > 0)
            merged.Tab_width = it->Tab_width;
        take(merged.End_of_line, it->End_of_line);
        take(merged.Charset, it->Charset);
        take(merged.Trim_trailing_whitespace, it->Trim_trailing_whitespace);
        take(merged.Insert_final_newline, it->Insert_final_newline);
    }
    if (merged.Indent_size == zelvo::kIndentSizeIsTabWidth)
        merged.Indent_size = merged.Tab_width;
    return merged;
}

std::vector<zelvo::EditorConfigProperty> TEditorConfig::EveryPropertyFor(std::u16string_view documentPath)
{
    std::vector<std::vector<zelvo::EditorConfigProperty>> lists;
    ReadFiles(documentPath, &lists);

    std::vector<zelvo::EditorConfigProperty> merged;
    std::unordered_map<std::u16string, std::size_t> place;
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        for (zelvo::EditorConfigProperty& property : *list) {
            const auto [it, added] = place.try_emplace(property.key, merged.size());
            if (added)
                merged.push_back(std::move(property));
            else
                merged[it->second].value = std::move(property.value);
        }
    }
    return merged;
}

void TEditorConfig::ReadPropertiesFor(zelvo::EditorConfigProperties* AMemo)
{
    if (!AMemo)
        return;
    AMemo->ClearEditorConfigProperties();
    const TProperties properties = PropertiesFor(AMemo->FilePath());
    AMemo->SetEdCfg_IndentStyle(properties.Indent_style);
    AMemo->SetEdCfg_IndentSize(properties.Indent_size);
    AMemo->SetEdCfg_TabWidth(properties.Tab_width);
    AMemo->SetEdCfg_EndOfLine(properties.End_of_line);
    AMemo->SetEdCfg_Charset(properties.Charset);
    AMemo->SetEdCfg_TrimTrailingWhitespace(properties.Trim_trailing_whitespace);
    AMemo->SetEdCfg_InsertFinalNewline(properties.Insert_final_newline);
}
