// Keys are read once per row and the rows ordered through their keys; the rows themselves
// are then put into that order in one pass. The partitioning is the classic one around the
// middle row's key, with rows of equal keys told apart by where they stood, so that they keep
// their order (the key and the place together are never equal). Only the recursion is bounded
// (the smaller part recursed into, the larger looped over), so a hostile input costs time but
// never the stack.
#include "commands/SuperSort.h"

#include "platform/Cores.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <memory>
#include <mutex>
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

// A decimal of at most 15 digits with a point at most (and a minus in front), as the library
// reads it: the digits as a whole number and the power of ten are both exact, so their quotient
// is the number rounded once, as the library rounds it. False for any other text, which the
// library reads instead; most keys a sort reads are such numbers.
bool ReadShortDecimal(const char* Begin, const char* End, double& Value)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = Begin != End && *Begin == '-';
    std::uint64_t whole = 0;
    int digits = 0;
    int decimals = -1; // none until the point
    for (const char* p = Begin + (negative ? 1 : 0); p != End; ++p) {
        if (*p == '.') {
            if (decimals >= 0)
                return false;
            decimals = 0;
            continue;
        }
        if (*p < '0' || *p > '9' || ++digits > 15)
            return false;
        whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
        if (decimals >= 0)
            ++decimals;
    }
    if (digits == 0)
        return false;
    Value = static_cast<double>(whole) / kPowersOfTen[std::max(decimals, 0)];
    if (negative)
        Value = -Value;
    return true;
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

void MemoStringsRows::Arrange(int First, const std::vector<int>& From)
{
    lines_.PermuteRows(First, From);
}

void MemoStringsRows::BeginUpdate()
{
    lines_.BeginUpdate();
}

void MemoStringsRows::EndUpdate()
{
    lines_.EndUpdate();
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
    // TABs are expanded for the column the number starts at; from the first column a TAB
    // reads as the blanks it would become (either ends the number or is trimmed off).
    std::u16string store;
    const std::u16string_view line = FIsPositional ? Expanded(Line, FTabSize, store) : Line;
    const size_t from = FIsPositional ? static_cast<size_t>(std::max(FStartPos, 1) - 1) : 0;
    size_t end = from;
    for (; end < line.size(); ++end) {
        const char16_t c = line[end];
        if (!(c == u'\t' || c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.' || IsDigit(c)))
            break;
    }
    const std::u16string_view run =
        from < end ? TrimmedView(line.substr(from, end - from)) : std::u16string_view{};
    if (run.empty())
        return 0;
    // From the right: the first separator met is the decimal point, the others group
    // thousands; a blank or sign after the first character ends the number there. The number
    // is written from the end of the room backwards, as it is read; the room is on the stack
    // for any number a row is likely to hold (a sort reads one a row).
    char room[64];
    std::string large;
    char* const top = run.size() <= sizeof room ? room + run.size() : nullptr;
    if (top == nullptr)
        large.resize(run.size());
    char* const last = top != nullptr ? top : large.data() + large.size();
    char* at = last;
    bool point = false;
    for (size_t k = run.size(); k-- > 0;) {
        const char16_t c = run[k];
        if (c == u',' || c == u'.') {
            if (!point)
                *--at = '.';
            point = true;
        } else if (k > 0 && (c == u'\t' || c == u' ' || c == u'+' || c == u'-')) {
            at = last;
            point = false;
        } else {
            *--at = static_cast<char>(c);
        }
    }
    const char* begin = at;
    if (begin != last && *begin == '+')
        ++begin;
    double value = 0;
    if (ReadShortDecimal(begin, last, value))
        return value;
    const auto result = std::from_chars(begin, last, value);
    if (result.ec != std::errc() || result.ptr != last)
        return 0;
    return value;
}

namespace {

// A row's key with the place it stood at, which orders rows of equal keys.
template <class Key> struct Ranked {
    Key key;
    int at;
};

int CompareKeys(double A, double B)
{
    return A < B ? -1 : B < A ? 1 : 0;
}

int CompareKeys(const PrefixedKey& A, const PrefixedKey& B)
{
    if (A.head != B.head)
        return A.head < B.head ? -1 : 1;
    const int c = A.bytes.compare(B.bytes);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int SideBySideThreads()
{
    return std::clamp(zelvo::UsableCores(), 1, 16);
}

// Rows Lo .. Hi of the keys, at the partitioning's Depth.
struct SortPart {
    int lo, hi, depth;
};

// Buckets a thread, and keys sampled a bucket to choose their bounds.
constexpr int kBucketsPerThread = 4;
constexpr int kSamplesPerBucket = 32;

// The keys (row k's key Plain[k]) dealt into Keys by buckets, the buckets in order, each a part
// to sort on its own: the bounds between buckets are keys sampled evenly from the rows, so the
// buckets come out about alike in size, and a bucket holds the rows from its lower bound up to
// its upper one (Before orders every two rows, so each row has one bucket). Counting and dealing
// run side by side on Threads threads, each over its own run of rows.
template <class Key, class Before>
std::vector<SortPart> DealIntoBuckets(const std::vector<Key>& Plain, std::vector<Ranked<Key>>& Keys,
                                      int Threads, const Before& before)
{
    const int n = static_cast<int>(Plain.size());
    const int buckets = Threads * kBucketsPerThread;
    const int step = std::max(n / (buckets * kSamplesPerBucket), 1);
    std::vector<Ranked<Key>> samples;
    for (int k = step / 2; k < n; k += step)
        samples.push_back({Plain[static_cast<size_t>(k)], k});
    std::sort(samples.begin(), samples.end(), before);
    std::vector<Ranked<Key>> bounds;
    for (int b = 1; b < buckets; ++b)
        bounds.push_back(samples[samples.size() * static_cast<size_t>(b) / static_cast<size_t>(buckets)]);
    auto bucketOf = [&](int k) {
        const Ranked<Key> row{Plain[static_cast<size_t>(k)], k};
        return static_cast<int>(std::upper_bound(bounds.begin(), bounds.end(), row, before) - bounds.begin());
    };
    auto runStart = [&](int t) { return static_cast<int>(static_cast<long long>(n) * t / Threads); };
    std::vector<std::uint16_t> dealt(static_cast<size_t>(n));
    // counts[t * buckets + b]: rows of thread t's run in bucket b, then where the first goes.
    std::vector<int> counts(static_cast<size_t>(Threads * buckets), 0);
    zelvo::RunSideBySide(Threads, [&](int t) {
        int* count = counts.data() + static_cast<ptrdiff_t>(t) * buckets;
        for (int k = runStart(t); k < runStart(t + 1); ++k) {
            const int b = bucketOf(k);
            dealt[static_cast<size_t>(k)] = static_cast<std::uint16_t>(b);
            ++count[b];
        }
    });
    std::vector<SortPart> parts;
    int at = 0;
    for (int b = 0; b < buckets; ++b) {
        const int start = at;
        for (int t = 0; t < Threads; ++t) {
            int& count = counts[static_cast<size_t>(t * buckets + b)];
            const int rows = count;
            count = at;
            at += rows;
        }
        if (at > start)
            parts.push_back({start, at - 1, 1});
    }
    zelvo::RunSideBySide(Threads, [&](int t) {
        int* place = counts.data() + static_cast<ptrdiff_t>(t) * buckets;
        for (int k = runStart(t); k < runStart(t + 1); ++k)
            Keys[static_cast<size_t>(place[dealt[static_cast<size_t>(k)]]++)] = {
                Plain[static_cast<size_t>(k)], k};
    });
    return parts;
}

} // namespace

void SortableRows::Arrange(int First, const std::vector<int>& From)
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
        Swap(First + place, First + now);
        const int displaced = at[static_cast<size_t>(place)];
        at[static_cast<size_t>(now)] = displaced;
        where[static_cast<size_t>(displaced)] = now;
        at[static_cast<size_t>(place)] = wanted;
        where[static_cast<size_t>(wanted)] = place;
    }
}

void ApplyOrder(SortableRows& Rows, int First, const std::vector<int>& From)
{
    Rows.Arrange(First, From);
}

void ForRowRuns(int Count, const std::function<void(int From, int To)>& Work)
{
    const int runs = Count >= kLeastSideBySide * 2 ? SideBySideThreads() : 1;
    if (runs <= 1) {
        if (Count > 0)
            Work(0, Count);
        return;
    }
    auto bound = [&](int run) { return static_cast<int>(static_cast<long long>(Count) * run / runs); };
    zelvo::RunSideBySide(runs, [&](int run) { Work(bound(run), bound(run + 1)); });
}

template <class Key, class Compare>
std::vector<int> TSuperSort::Order(std::vector<Key> Plain, Compare KeyCompare)
{
    const int n = static_cast<int>(Plain.size());
    std::vector<Ranked<Key>> Keys(static_cast<size_t>(n));
    auto before = [&](const Ranked<Key>& a, const Ranked<Key>& b) {
        const int c = KeyCompare(a.key, b.key);
        return (FDescending ? -c : c) < 0 || (c == 0 && a.at < b.at);
    };
    using Part = SortPart;
    // One partition of P around its middle key: the smaller side comes back one level deeper
    // as Next, the larger one at the same level as Waiting.
    auto split = [&](const Part p, Part& next, Part& waiting) {
        const Ranked<Key> pivot = Keys[static_cast<size_t>((p.lo + p.hi) / 2)];
        int i = p.lo;
        int j = p.hi;
        do {
            while (before(Keys[static_cast<size_t>(i)], pivot))
                ++i;
            while (before(pivot, Keys[static_cast<size_t>(j)]))
                --j;
            if (i <= j) {
                std::swap(Keys[static_cast<size_t>(i)], Keys[static_cast<size_t>(j)]);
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
        // The parts do not overlap, so they may be sorted side by side: no two rows compare
        // equal, so the order does not depend on the threads. Many rows are first dealt into
        // buckets between keys sampled from them, on every processor, and the buckets are the
        // parts; fewer rows make one part.
        const int threads = SideBySideThreads();
        std::vector<Part> parts;
        if (threads > 1 && n >= kLeastSideBySide * 2) {
            parts = DealIntoBuckets(Plain, Keys, threads, before);
        } else {
            for (int k = 0; k < n; ++k)
                Keys[static_cast<size_t>(k)] = {Plain[static_cast<size_t>(k)], k};
            parts.push_back({0, n - 1, 1});
        }
        Plain = {};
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
    std::vector<int> from(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        from[static_cast<size_t>(k)] = Keys[static_cast<size_t>(k)].at;
    return from;
}

std::vector<int> TSuperSort::SortOrder(const SortableRows& Rows, const std::vector<std::u16string>& Switches,
                                       TSuperSortOptionSet Options)
{
    Prepare(Switches, Options);
    const int first = std::max(FStartAtLine, 0);
    const int last = std::min(FEndAtLine, Rows.Count() - 1);
    FLastDepth = 0;
    if (Rows.Count() == 0 || first > last)
        return {};
    const int n = last - first + 1;
    // The keys of many rows are read side by side where the rows allow it.
    auto inRuns = [&](const std::function<void(int From, int To)>& Work) {
        if (Rows.ReadsSideBySide())
            ForRowRuns(n, Work);
        else
            Work(0, n);
    };
    if (FEvalNumeric) {
        std::vector<double> keys(static_cast<size_t>(n));
        inRuns([&](int from, int to) {
            std::u16string text;
            for (int k = from; k < to; ++k)
                keys[static_cast<size_t>(k)] = GetNumericValue(Rows.TextView(first + k, text));
        });
        return Order(std::move(keys), [](double a, double b) { return CompareKeys(a, b); });
    }
    // The keys side by side in one buffer a run of rows: the sort touches far less memory.
    // The natural key folds letters itself: the case option cannot change the order.
    std::mutex held;
    std::vector<std::unique_ptr<std::string>> arenas;
    std::vector<std::pair<size_t, size_t>> spans(static_cast<size_t>(n));
    std::vector<PrefixedKey> keys(static_cast<size_t>(n));
    inRuns([&](int from, int to) {
        auto own = std::make_unique<std::string>();
        std::string& arena = *own;
        {
            const std::lock_guard lock(held);
            arenas.push_back(std::move(own));
        }
        std::u16string text;
        std::u16string expanded;
        for (int k = from; k < to; ++k) {
            const size_t at = arena.size();
            AppendNaturalKey(arena, KeyView(Rows.TextView(first + k, text), expanded));
            spans[static_cast<size_t>(k)] = {at, arena.size() - at};
        }
        for (int k = from; k < to; ++k)
            keys[static_cast<size_t>(k)] = PrefixedKey::Of(
                {arena.data() + spans[static_cast<size_t>(k)].first, spans[static_cast<size_t>(k)].second});
    });
    return Order(std::move(keys),
                 [](const PrefixedKey& a, const PrefixedKey& b) { return CompareKeys(a, b); });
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
            Rows.Arrange(first, SortOrder(Rows, Switches, Options));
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
