// Keys are read once per row and the rows ordered through their keys; the rows themselves
// are then exchanged into that order, so every row moves at most once per cycle of the
// permutation. The partitioning is the classic one around the middle row's key; only the
// recursion is bounded (the smaller part recursed into, the larger looped over), so a
// hostile input costs time but never the stack.
#include "commands/SuperSort.h"

#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <numeric>
#include <thread>

namespace {

constexpr size_t kMaxArgument = 1024;
// Fewer rows than this are sorted on one thread: starting threads would cost more.
constexpr int kLeastSideBySide = 20'000;
constexpr size_t kMaxField = 4096;

bool IsBlank(char16_t c)
{
    return c <= u' ';
}

std::u16string_view TrimmedView(std::u16string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::u16string Trimmed(std::u16string_view s)
{
    return std::u16string(TrimmedView(s));
}

bool ReadWhole(const std::u16string& text, int& value)
{
    const std::u16string t = Trimmed(text);
    if (t.empty() || t.size() > 11)
        return false;
    std::string narrow;
    for (const char16_t c : t) {
        if (c > 0x7f)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    const char* begin = narrow.data();
    if (*begin == '+')
        ++begin;
    const char* end = narrow.data() + narrow.size();
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

char32_t Folded(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char32_t>(c - 32) : c;
    return static_cast<char32_t>(u_toupper(c));
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

int MemoStringsRows::Count() const
{
    return lines_.Count();
}

std::u16string MemoStringsRows::Text(int Row) const
{
    return lines_.Get(Row);
}

void MemoStringsRows::Swap(int RowA, int RowB)
{
    lines_.SwapLines(RowA, RowB, false);
}

void MemoStringsRows::BeginUpdate()
{
    lines_.BeginUpdate();
}

void MemoStringsRows::EndUpdate()
{
    lines_.EndUpdate();
}

void ApplyOrder(SortableRows& Rows, int First, const std::vector<int>& From)
{
    // where[k] is the place of the row that stood at k, at[p] the row now at place p.
    const int n = static_cast<int>(From.size());
    std::vector<int> where(static_cast<size_t>(n));
    std::vector<int> at(static_cast<size_t>(n));
    std::iota(where.begin(), where.end(), 0);
    std::iota(at.begin(), at.end(), 0);
    for (int place = 0; place < n; ++place) {
        const int wanted = From[static_cast<size_t>(place)];
        const int now = where[static_cast<size_t>(wanted)];
        if (now == place)
            continue;
        Rows.Swap(First + place, First + now);
        const int displaced = at[static_cast<size_t>(place)];
        at[static_cast<size_t>(now)] = displaced;
        where[static_cast<size_t>(displaced)] = now;
        at[static_cast<size_t>(place)] = wanted;
        where[static_cast<size_t>(wanted)] = place;
    }
}

int NaturalCompare(std::u16string_view A, std::u16string_view B)
{
    size_t i = 0;
    size_t j = 0;
    while (i < A.size() && j < B.size()) {
        if (IsDigit(A[i]) && IsDigit(B[j])) {
            // Compare the runs by value: skip leading zeros, then the longer run is the larger.
            size_t a = i;
            size_t b = j;
            while (a < A.size() && A[a] == u'0')
                ++a;
            while (b < B.size() && B[b] == u'0')
                ++b;
            size_t ae = a;
            size_t be = b;
            while (ae < A.size() && IsDigit(A[ae]))
                ++ae;
            while (be < B.size() && IsDigit(B[be]))
                ++be;
            if (ae - a != be - b)
                return ae - a < be - b ? -1 : 1;
            for (; a < ae; ++a, ++b)
                if (A[a] != B[b])
                    return A[a] < B[b] ? -1 : 1;
            i = ae;
            j = be;
            continue;
        }
        const char32_t x = Folded(A[i]);
        const char32_t y = Folded(B[j]);
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < A.size())
        return 1;
    if (j < B.size())
        return -1;
    return 0;
}

namespace {

// Bytes whose memcmp order is the code-unit order of the units appended: a unit below 0x80
// (NUL excepted) is one byte, any other three bytes led by 0x80..0x83, so every multi-byte unit
// sorts after every one-byte unit and among themselves by value. Comparing keys then runs on
// memcmp instead of a unit-by-unit loop, which is what a sort spends its time on.
void AppendOrderedUnit(std::string& out, char16_t u)
{
    if (u != 0 && u < 0x80) {
        out.push_back(static_cast<char>(u));
        return;
    }
    if (u == 0) {
        out.push_back('\0');
        return;
    }
    out.push_back(static_cast<char>(0x80 | (u >> 14)));
    out.push_back(static_cast<char>(0x80 | ((u >> 7) & 0x7F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x7F)));
}

// A key whose byte order is the natural order of S: letters folded, and each digit run as a
// digit (digits never meet anything but digits there, since no other character lies between
// '0' and '9'), the number of its digits after leading zeros, then those digits.
void AppendNaturalKey(std::string& out, std::u16string_view s)
{
    for (size_t i = 0; i < s.size();) {
        if (!IsDigit(s[i])) {
            AppendOrderedUnit(out, static_cast<char16_t>(Folded(s[i])));
            ++i;
            continue;
        }
        while (i < s.size() && s[i] == u'0')
            ++i;
        size_t end = i;
        while (end < s.size() && IsDigit(s[end]))
            ++end;
        out.push_back('0');
        AppendOrderedUnit(out, static_cast<char16_t>(std::min<size_t>(end - i, 0xFFFF)));
        for (; i < end; ++i)
            out.push_back(static_cast<char>(s[i]));
    }
}

// A key with its first eight bytes as one number: most comparisons end on that number.
// Padding with zero bytes keeps the numbers' order the keys' order (zero is the least byte;
// equal numbers fall back to the bytes).
struct PrefixedKey {
    std::uint64_t head;
    std::string_view bytes;

    static PrefixedKey Of(std::string_view Bytes)
    {
        std::uint64_t head = 0;
        for (size_t k = 0; k < 8; ++k)
            head = (head << 8) | (k < Bytes.size() ? static_cast<unsigned char>(Bytes[k]) : 0u);
        return {head, Bytes};
    }
    static bool Less(const PrefixedKey& A, const PrefixedKey& B)
    {
        if (A.head != B.head)
            return A.head < B.head;
        return A.bytes < B.bytes;
    }
};

} // namespace

void TSuperSort::ParseSwitches(const std::vector<std::u16string>& Switches)
{
    FStartPos = -1;
    FEndPos = -1;
    FFieldNum = -1;
    FDelimiter = u' ';
    FIsPositional = false;
    FIsDelimited = false;
    for (const std::u16string& raw : Switches) {
        const std::u16string s = Trimmed(raw);
        if (s.size() < 2)
            continue;
        const char16_t letter = static_cast<char16_t>(Folded(s[1]));
        if (s[0] != u'-')
            continue;
        const std::u16string arg = Trimmed(s.substr(2)).substr(0, kMaxArgument);
        if (letter == u'D') {
            if (!arg.empty())
                FDelimiter = arg[0];
        } else if (letter == u'F') {
            int n = 0;
            if (!ReadWhole(arg, n))
                throw ESuperSortError(kFieldSwitchError);
            FFieldNum = n;
            FIsSwitches = true;
            FIsDelimited = true;
        } else if (letter == u'K') {
            const size_t comma = arg.find(u',');
            int start = 0;
            int end = 0;
            if (comma == std::u16string::npos || !ReadWhole(arg.substr(0, comma), start) ||
                !ReadWhole(arg.substr(comma + 1), end))
                throw ESuperSortError(kColumnSwitchError);
            FStartPos = start;
            FEndPos = end;
            FIsSwitches = true;
            FIsPositional = true;
        }
    }
}

void TSuperSort::Prepare(const std::vector<std::u16string>& Switches, TSuperSortOptionSet Options)
{
    FDescending = Options.Contains(TSuperSortOptions::srtDescending);
    FIgnoreCase = Options.Contains(TSuperSortOptions::srtIgnoreCase);
    FIgnoreBlank = Options.Contains(TSuperSortOptions::srtIgnoreBlank);
    FEvalNumeric = Options.Contains(TSuperSortOptions::srtEvalNumeric);
    ParseSwitches(Switches);
}

namespace {

// The line with its TABs expanded; the line itself (no copy) when it has none.
std::u16string_view Expanded(std::u16string_view Line, int TabSize, std::u16string& Store)
{
    if (Line.find(u'\t') == std::u16string_view::npos)
        return Line;
    bool found = false;
    Store = WExpandTabs(std::u16string(Line), TabSize, found, u' ');
    return Store;
}

} // namespace

std::u16string_view TSuperSort::KeyView(std::u16string_view Line, std::u16string& Store) const
{
    const std::u16string_view line = Expanded(Line, FTabSize, Store);
    std::u16string_view key;
    if (FIsPositional) {
        const int start = std::max(FStartPos, 1);
        if (FEndPos >= start && static_cast<size_t>(start - 1) < line.size())
            key = line.substr(static_cast<size_t>(start - 1), static_cast<size_t>(FEndPos - start + 1));
    } else if (FIsDelimited) {
        size_t at = 0;
        int seen = 0;
        while (seen < FFieldNum && at < line.size()) {
            if (line[at] == FDelimiter)
                ++seen;
            ++at;
        }
        if (seen == FFieldNum && FFieldNum >= 0) {
            const size_t next = line.find(FDelimiter, at);
            key = line.substr(
                at, std::min(next == std::u16string_view::npos ? line.size() - at : next - at, kMaxField));
        }
    } else {
        key = line;
    }
    return FIgnoreBlank ? TrimmedView(key) : key;
}

std::u16string TSuperSort::GetKey(const std::u16string& Line) const
{
    std::u16string store;
    std::u16string out(KeyView(Line, store));
    if (FIgnoreCase)
        for (char16_t& c : out)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
    return out;
}

double TSuperSort::GetNumericValue(std::u16string_view Line) const
{
    std::u16string store;
    const std::u16string_view line = Expanded(Line, FTabSize, store);
    size_t at = FIsPositional ? static_cast<size_t>(std::max(FStartPos, 1) - 1) : 0;
    std::u16string run;
    for (; at < line.size(); ++at) {
        const char16_t c = line[at];
        if (!(c == u'\t' || c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.' || IsDigit(c)))
            break;
        run.push_back(c);
    }
    run = Trimmed(run);
    if (run.empty())
        return 0;
    // From the right: the first separator met is the decimal point, the others group
    // thousands; a blank or sign after the first character ends the number there.
    std::string number;
    bool point = false;
    for (size_t k = run.size(); k-- > 0;) {
        const char16_t c = run[k];
        if (c == u',' || c == u'.') {
            if (!point)
                number.push_back('.');
            point = true;
        } else if (k > 0 && (c == u'\t' || c == u' ' || c == u'+' || c == u'-')) {
            number.clear();
            point = false;
        } else {
            number.push_back(static_cast<char>(c));
        }
    }
    std::reverse(number.begin(), number.end());
    const char* begin = number.data();
    const char* end = begin + number.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return 0;
    return value;
}

template <class Key, class Less>
void TSuperSort::Order(SortableRows& Rows, int First, std::vector<Key> Keys, Less KeyLess)
{
    const int n = static_cast<int>(Keys.size());
    std::vector<int> from(static_cast<size_t>(n));
    std::iota(from.begin(), from.end(), 0);
    auto before = [&](const Key& a, const Key& b) { return FDescending ? KeyLess(b, a) : KeyLess(a, b); };
    struct Part {
        int lo, hi, depth;
    };
    // One partition of P around its middle key: the smaller side comes back one level deeper
    // as Next, the larger one at the same level as Waiting.
    auto split = [&](const Part p, Part& next, Part& waiting) {
        const Key pivot = Keys[static_cast<size_t>((p.lo + p.hi) / 2)];
        int i = p.lo;
        int j = p.hi;
        do {
            while (before(Keys[static_cast<size_t>(i)], pivot))
                ++i;
            while (before(pivot, Keys[static_cast<size_t>(j)]))
                --j;
            if (i <= j) {
                std::swap(Keys[static_cast<size_t>(i)], Keys[static_cast<size_t>(j)]);
                std::swap(from[static_cast<size_t>(i)], from[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        next = {p.lo, j, p.depth + 1};
        waiting = {i, p.hi, p.depth + 1};
        if (j - p.lo > p.hi - i)
            std::swap(next, waiting);
        waiting.depth = p.depth;
    };
    // A part sorted whole; the deepest level it reached.
    auto sortPart = [&](Part start) {
        int deepest = 0;
        // The larger part waits on this stack; its length is bounded by the depth.
        std::vector<Part> pending{start};
        while (!pending.empty()) {
            Part p = pending.back();
            pending.pop_back();
            while (p.lo < p.hi) {
                deepest = std::max(deepest, p.depth);
                Part waiting{};
                split(p, p, waiting);
                if (waiting.lo < waiting.hi)
                    pending.push_back(waiting);
            }
        }
        return deepest;
    };
    FLastDepth = 0;
    if (n > 1) {
        // The parts do not overlap, so they may be sorted side by side, each exactly as alone:
        // the order, equal keys included, does not depend on the threads. The large parts are
        // split first, here, into pieces enough for every processor.
        const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
        std::vector<Part> parts{{0, n - 1, 1}};
        const int large = std::max(n / (threads * 4), kLeastSideBySide);
        for (size_t k = 0; threads > 1 && n >= kLeastSideBySide * 2 && k < parts.size();) {
            Part p = parts[k];
            if (p.hi - p.lo < large) {
                ++k;
                continue;
            }
            FLastDepth = std::max(FLastDepth, p.depth);
            Part waiting{};
            split(p, parts[k], waiting);
            if (waiting.lo < waiting.hi)
                parts.push_back(waiting);
        }
        std::sort(parts.begin(), parts.end(),
                  [](const Part& a, const Part& b) { return a.hi - a.lo > b.hi - b.lo; });
        std::atomic<size_t> taken{0};
        std::vector<int> deepest(static_cast<size_t>(threads), 0);
        auto work = [&](int t) {
            for (size_t k = taken++; k < parts.size(); k = taken++)
                deepest[static_cast<size_t>(t)] =
                    std::max(deepest[static_cast<size_t>(t)], sortPart(parts[k]));
        };
        std::vector<std::thread> others;
        for (int t = 1; t < std::min(threads, static_cast<int>(parts.size())); ++t)
            others.emplace_back(work, t);
        work(0);
        for (std::thread& t : others)
            t.join();
        FLastDepth = std::max(FLastDepth, *std::max_element(deepest.begin(), deepest.end()));
    }
    ApplyOrder(Rows, First, from);
}

void TSuperSort::SortStrings(SortableRows& Rows, const std::vector<std::u16string>& Switches,
                             TSuperSortOptionSet Options)
{
    const auto started = std::chrono::steady_clock::now();
    Prepare(Switches, Options);
    const int first = std::max(FStartAtLine, 0);
    const int last = std::min(FEndAtLine, Rows.Count() - 1);
    FLastDepth = 0;
    if (Rows.Count() > 0 && first < last) {
        Rows.BeginUpdate();
        try {
            if (FEvalNumeric) {
                std::vector<double> keys;
                keys.reserve(static_cast<size_t>(last - first + 1));
                std::u16string text;
                for (int row = first; row <= last; ++row)
                    keys.push_back(GetNumericValue(Rows.TextView(row, text)));
                Order(Rows, first, std::move(keys), [](double a, double b) { return a < b; });
            } else {
                // The keys side by side in one buffer: the sort touches far less memory.
                std::string arena;
                std::vector<std::pair<size_t, size_t>> spans;
                spans.reserve(static_cast<size_t>(last - first + 1));
                // The natural key folds letters itself: the case option cannot change the order.
                std::u16string text;
                std::u16string expanded;
                for (int row = first; row <= last; ++row) {
                    const size_t at = arena.size();
                    AppendNaturalKey(arena, KeyView(Rows.TextView(row, text), expanded));
                    spans.emplace_back(at, arena.size() - at);
                }
                std::vector<PrefixedKey> keys;
                keys.reserve(spans.size());
                for (const auto& [at, size] : spans)
                    keys.push_back(PrefixedKey::Of({arena.data() + at, size}));
                Order(Rows, first, std::move(keys), PrefixedKey::Less);
            }
        } catch (...) {
            Rows.EndUpdate();
            throw;
        }
        Rows.EndUpdate();
    }
    FSortTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void TSuperSort::SortStrings(TQXMemoStrings& Lines, const std::vector<std::u16string>& Switches,
                             TSuperSortOptionSet Options)
{
    MemoStringsRows rows(Lines);
    SortStrings(rows, Switches, Options);
}
