// Parsing text into rows: cutting at line breaks, the break flags of each line, the
// document's line-break kind, and the in-place and silent text setters.
#include "textbuf/MemoServices.h"
#include "textbuf/MemoTextHost.h"
#include "textbuf/NarrowChars.h"
#include "textbuf/QXMemoStrings.h"

#include "platform/CodePages.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kLongestAtLeast = 80;
constexpr int kMaxLengthSlack = 100;
constexpr std::int64_t kProgressStep = 10000;
constexpr std::size_t kBinaryLineWidth = 80;
// Rows are counted in 32 bits; the margin keeps every row index plus a little in range.
constexpr std::int64_t kMostRows = std::numeric_limits<std::int32_t>::max() - 1024;

enum class Brk { End, CRLF, CR, LF, LineSep, ParaSep };

std::size_t BreakLength(Brk b)
{
    switch (b) {
    case Brk::End:
        return 0;
    case Brk::CRLF:
        return 2;
    default:
        return 1;
    }
}

bool IsCrLfBreak(Brk b)
{
    return b == Brk::CRLF || b == Brk::CR || b == Brk::LF;
}

// Cuts text into lines and calls onLine(start, end, break, lineHasTab, narrow) for each; the
// last line is reported with Brk::End unless the text ends with a break. narrow: every char of
// the line lies below U+0100. While csv is set and a double quote has opened a field, break
// chars belong to the line; every double quote toggles inString, which carries over between
// calls. Returns whether the text ended with a break.
template <class OnLine>
bool SplitLines(std::u16string_view text, bool csv, bool& inString, bool separators, OnLine&& onLine)
{
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0;
    std::size_t i = 0;
    bool lineTab = false;
    bool lineWide = false; // a char from U+0100 on, among those looked at one at a time
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n'), quote = _mm_set1_epi16(u'"'),
                  tab = _mm_set1_epi16(u'\t'), separator = _mm_set1_epi16(0x2028),
                  lowBit = _mm_set1_epi16(static_cast<short>(0xFFFE)),
                  highByte = _mm_set1_epi16(static_cast<short>(0xFF00)), zero = _mm_setzero_si128();
    __m128i wideSeen = zero; // the high bytes of the units passed eight at a time, or-ed
    auto narrowLine = [&] {
        return !lineWide && _mm_movemask_epi8(_mm_cmpeq_epi16(wideSeen, zero)) == 0xFFFF;
    };
#else
    auto narrowLine = [&] { return !lineWide; };
#endif
    while (i < n) {
#if defined(__SSE2__)
        // Units the branches below pass over (all but breaks, separators, quotes and TABs) go
        // eight at a time: a line is mostly such units.
        for (; i + 8 <= n; i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i marks = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, tab)),
                             _mm_cmpeq_epi16(_mm_and_si128(units, lowBit), separator)));
            const __m128i high = _mm_and_si128(units, highByte);
            if (const int found = _mm_movemask_epi8(marks); found != 0) {
                // The units before the mark are the line's; those from it on are looked at again.
                const int at = __builtin_ctz(static_cast<unsigned>(found));
                const unsigned wide =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero))) ^ 0xFFFFu;
                lineWide = lineWide || (wide & ((1u << at) - 1)) != 0;
                i += static_cast<std::size_t>(at) / 2;
                break;
            }
            wideSeen = _mm_or_si128(wideSeen, high);
        }
        if (i >= n)
            break;
#endif
        const char16_t c = p[i];
        lineWide = lineWide || c > 0xFF;
        if (c > u'"' && c < 0x2028) {
            ++i;
            continue;
        }
        Brk b = Brk::End;
        if (c == u'\r')
            b = i + 1 < n && p[i + 1] == u'\n' ? Brk::CRLF : Brk::CR;
        else if (c == u'\n')
            b = Brk::LF;
        else if (separators && c == 0x2028)
            b = Brk::LineSep;
        else if (separators && c == 0x2029)
            b = Brk::ParaSep;
        if (b == Brk::End || (csv && inString)) {
            if (c == u'"')
                inString = !inString;
            else if (c == u'\t')
                lineTab = true;
            ++i;
            continue;
        }
        onLine(start, i, b, lineTab, narrowLine());
        i += BreakLength(b);
        start = i;
        lineTab = false;
        lineWide = false;
#if defined(__SSE2__)
        wideSeen = zero;
#endif
    }
    if (start < n) {
        onLine(start, n, Brk::End, lineTab, narrowLine());
        return false;
    }
    return n > 0;
}

// The end of the line at the start of b (n bytes): the offset of its CR or LF, or n. Sets tab
// when a TAB and high when a byte from 0x80 on lies before it.
std::size_t ByteLineEnd(const char* b, std::size_t n, bool& tab, bool& high)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), tabs = _mm_set1_epi8('\t');
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const auto breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        const unsigned before = breaks != 0 ? (breaks & (0u - breaks)) - 1 : 0xFFFFu;
        tab = tab || (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tabs))) & before) != 0;
        high = high || (static_cast<unsigned>(_mm_movemask_epi8(bytes)) & before) != 0;
        if (breaks != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(breaks));
    }
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c == '\r' || c == '\n')
            return i;
        tab = tab || c == '\t';
        high = high || c >= 0x80;
    }
    return n;
}

// Adds the room a line takes in the text blocks: its units when it is packed wide, its bytes
// behind its length when narrow (every narrow line is packed), nothing when it stays out.
void CountRoom(bool packed, bool narrow, std::size_t length, std::size_t& packedChars,
               std::size_t& narrowBytes)
{
    if (narrow)
        narrowBytes += zelvo::RowText::NarrowRowRoom(length);
    else if (packed)
        packedChars += length;
}

// Makes the pages of the bytes at p (room the text blocks handed out, which is written at once,
// all of it) resident in one call rather than a fault at a time: on a virtual machine the faults
// took a fifth of a large load's time. The blocks hand out whole pages, so the pages at either
// end are theirs; one shared with other room stays as it is. Where the system cannot, the
// writes fault as before.
void MakeResident(const void* p, std::size_t bytes) noexcept
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    const auto from = reinterpret_cast<std::uintptr_t>(p) / kPage * kPage;
    const auto to = (reinterpret_cast<std::uintptr_t>(p) + bytes + kPage - 1) / kPage * kPage;
    if (to - from > kPage)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

// Copies the lines of a parsed piece that will be rows as they stand into the text blocks,
// where their rows borrow them: packedChars units of wide lines, narrowBytes bytes of narrow
// ones, each behind its length (whose chars are bytes already, or units below U+0100 packed
// one byte each on the way).
void MoveIntoBlocks(zelvo::TextBlocks& Blocks, TQXMemoStrings::TParsedPiece& Out, std::size_t packedChars,
                    std::size_t narrowBytes, bool narrowAsBytes)
{
    char16_t* room = packedChars > 0 ? Blocks.Take(packedChars) : nullptr;
    char* narrowRoom = narrowBytes > 0 ? Blocks.TakeNarrow(narrowBytes) : nullptr;
    MakeResident(room, packedChars * sizeof(char16_t));
    MakeResident(narrowRoom, narrowBytes);
    for (TQXMemoStrings::TLineSpan& line : Out.lines) {
        if (line.narrow) {
            // The line stands behind its length, where its row finds it (RowText).
            narrowRoom = zelvo::RowText::PlaceNarrowRow(narrowRoom, line.length);
            if (narrowAsBytes)
                std::memcpy(narrowRoom, line.chars, line.length);
            else
                zelvo::PackNarrow(line.Wide(), narrowRoom);
            line.chars = narrowRoom;
            narrowRoom += line.length;
        } else if (line.packed) {
            std::memcpy(room, line.chars, line.length * sizeof(char16_t));
            line.chars = room;
            room += line.length;
        }
    }
}

// BeginUpdate .. EndUpdate around a parse, also when it throws.
class UpdateScope {
public:
    explicit UpdateScope(TQXMemoStrings& b) : b_(b) { b_.BeginUpdate(); }
    ~UpdateScope() { b_.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TQXMemoStrings& b_;
};

// Counts one break into the tally; returns its flags (CR seen, LF seen).
template <class Tally> std::pair<bool, bool> CountBreak(Tally& t, Brk b)
{
    if (b == Brk::CRLF)
        ++t.crlf;
    if (b == Brk::CR)
        ++t.crOnly;
    if (b == Brk::LF)
        ++t.lfOnly;
    return {b == Brk::CRLF || b == Brk::CR, b == Brk::CRLF || b == Brk::LF};
}

bool EndsWithCaseless(const std::string& s, const char* ext)
{
    const std::size_t m = std::char_traits<char>::length(ext);
    if (s.size() < m)
        return false;
    for (std::size_t i = 0; i < m; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - m + i])) != ext[i])
            return false;
    return true;
}

} // namespace

bool TQXMemoStrings::IsCSVFile() const
{
    const zelvo::MemoTextHost* host = TextHost();
    if (host && !host->FHandleCSV)
        return false;
    return EndsWithCaseless(FFileName, ".csv") || EndsWithCaseless(FFileName, ".psv") ||
           EndsWithCaseless(FFileName, ".tsv");
}

void TQXMemoStrings::SetBreakFlags(int Index, bool cr, bool lf)
{
    if (!ValidIndex(Index))
        return;
    if (const TTextAttribute* now = PeekAttribute(Index); now->LinefeedCR() != cr || now->LinefeedLF() != lf)
        RowPlaceChanged(Index);
    FoldMarksChangedFrom(Index);
    if (TObject* own = ObjectAt(Index); own && SharedSlot(own)) {
        TAttribute changed(*static_cast<const TAttribute*>(own));
        changed.SetLinefeedCR(cr);
        changed.SetLinefeedLF(lf);
        // The break changes nothing beside the attribute: the fold ids stay there.
        if (const TAttribute* shared = SharedShapeOf(changed)) {
            PlaceShared(Index, shared, SideAt(Index));
        } else { // the table of shapes is full: the row owns its attribute
            UnpackFoldIds(SideAt(Index), changed);
            StoreObjectQuietly(Index, std::make_unique<TAttribute>(changed).release());
        }
    } else if (own) {
        auto* a = static_cast<TAttribute*>(own);
        a->SetLinefeedCR(cr);
        a->SetLinefeedLF(lf);
    } else {
        SetRowBreak(Index, BreakDefaultAttribute(cr, lf));
    }
}

void TQXMemoStrings::ClassifyBreaks()
{
    const TBreakTally& t = FBreakTally;
    if (t.crOnly + t.lfOnly + t.crlf == 0)
        return; // only separators (or nothing): kind unchanged
    // Any second kind makes the document mixed, CR LF among CR or LF breaks too: a pure
    // kind writes every break as its own, and the minority's would change on a save.
    if (t.crOnly > t.lfOnly && t.crOnly > t.crlf)
        FSysTextType = t.lfOnly > 0 || t.crlf > 0 ? sttMixedMac : sttMac;
    else if (t.lfOnly > t.crOnly && t.lfOnly > t.crlf)
        FSysTextType = t.crOnly > 0 || t.crlf > 0 ? sttMixedUnix : sttUnix;
    else if (t.crOnly > 0 || t.lfOnly > 0)
        FSysTextType = sttMixedWindows;
    else
        FSysTextType = sttWindows;
}

TQXMemoStrings::TRowFit TQXMemoStrings::CurrentRowFit() const
{
    const zelvo::MemoTextHost* host = TextHost();
    TRowFit fit;
    fit.hasHost = host != nullptr;
    if (host) {
        fit.wordWrap = host->FWordWrap;
        fit.forceWrap = host->FForceWrap;
        fit.forceLength = host->FForcewrapLength;
    }
    fit.keepTabs = !FMemo || FMemo->PreserveTabs() || FMemo->BinaryMode();
    return fit;
}

// One step of parsing: the rows of one line, placed at the end of the list.
void TQXMemoStrings::PlaceLine(TPlaceState& st, std::u16string_view line, unsigned brk, bool lineTab,
                               bool packed)
{
    const Brk b = static_cast<Brk>(brk);
    zelvo::MemoTextHost* host = TextHost();
    // A line that needs no wrapping and no TAB expansion goes straight into its row: a
    // packed line borrows its chars from the text blocks.
    auto addLine = [&](std::u16string_view text, bool tab, bool borrow) {
        if (FitsOneRow(text.size(), st.fit) && (st.fit.keepTabs || !tab)) {
            if (borrow) {
                AppendBorrowedRow(text, st.cr, st.lf);
            } else {
                AppendRow(text, st.cr, st.lf);
            }
            return;
        }
        const int first = FCount;
        AddQuickLine(std::u16string(text), false);
        SetBreakFlags(first, st.cr, st.lf);
        st.fit = CurrentRowFit();
    };
    // The first line of a piece continues the last row; a row never grows past the forced
    // width: the rest of the line becomes continuation rows.
    auto continueLastRow = [&](std::u16string_view text) {
        const int last = FCount - 1;
        const int limit = host ? host->FForcewrapLength : std::numeric_limits<int>::max();
        const int lastLength = FList[last].FString.Length();
        if (static_cast<std::int64_t>(lastLength) + static_cast<std::int64_t>(text.size()) < limit) {
            FList[last].FString.Insert(static_cast<std::size_t>(lastLength), text);
            ItemsChangedFrom(last);
            return;
        }
        const std::size_t head = static_cast<std::size_t>(std::max(limit - lastLength, 0));
        FList[last].FString.Insert(static_cast<std::size_t>(lastLength), text.substr(0, head));
        ItemsChangedFrom(last);
        if (host && !host->FWordWrap)
            host->FForceWrap = true; // the line is now forced-wrapped rows
        if (head < text.size())
            AddQuickLine(std::u16string(text.substr(head)), true);
        st.fit = CurrentRowFit(); // the wrap settings may have changed
    };

    // A continuation whose TABs are to be expanded: they stop at the columns the whole line
    // gives them, so the line is put together and laid out again from its first row.
    auto continueLastLineExpanded = [&](std::u16string_view text) {
        int first = FCount - 1;
        while (first > 0 && GetWrapped(first))
            --first;
        std::u16string whole, scratch;
        for (int row = first; row < FCount; ++row)
            whole.append(Read(row, scratch));
        whole.append(text);
        PutQuickLine(first, whole);
        st.fit = CurrentRowFit();
    };

    FBreakTally.tabs = FBreakTally.tabs || lineTab;
    if (st.skipLeadingBreak && st.first && line.empty() && IsCrLfBreak(b)) {
        // no line for the empty text before a leading break
    } else if (FAddToLastLine) {
        FAddToLastLine = false;
        if (FCount == 0)
            addLine(line, lineTab, packed);
        else if (lineTab && !st.fit.keepTabs)
            continueLastLineExpanded(line);
        else
            continueLastRow(line);
    } else {
        addLine(line, lineTab, packed);
    }
    EndPlacedLine(st, line.size(), brk);
}

void TQXMemoStrings::EndPlacedLine(TPlaceState& st, std::size_t length, unsigned brk)
{
    const Brk b = static_cast<Brk>(brk);
    st.first = false;
    std::tie(st.cr, st.lf) = CountBreak(FBreakTally, b);
    if (b == Brk::ParaSep)
        AppendRow(std::u16string_view(), st.cr, st.lf);
    st.longest = std::max(st.longest, length + BreakLength(b));
}

void TQXMemoStrings::FinishPlacing(TPlaceState& st, bool endedWithBreak)
{
    // A text that ends with a break ends with an empty line.
    if (endedWithBreak && (st.cr || st.lf))
        AppendRow(std::u16string_view(), st.cr, st.lf);
    ClassifyBreaks();
    if (zelvo::MemoTextHost* host = TextHost()) {
        host->FMaxLength = std::max(
            host->FMaxLength, static_cast<int>(std::min<std::size_t>(st.longest, 1 << 30)) + kMaxLengthSlack);
        host->FHasTabs = FBreakTally.tabs;
    }
}

void TQXMemoStrings::ParseWide(std::u16string_view Text, bool bSkipLeadingBreak, std::int64_t Position,
                               bool bClear, bool bSeparators, bool bEveryPiece)
{
    const bool csv = IsCSVFile();
    const UpdateScope update(*this);
    std::lock_guard lock(FLock);
    if (bClear) {
        Clear();
        FBreakTally = {};
    }
    if (Text.empty())
        return;

    const auto total = static_cast<std::int64_t>(Text.size());
    const bool progress = FOnProgress && (bEveryPiece || total > kProgressAbove);
    std::int64_t reported = 0;
    TPlaceState st;
    st.fit = CurrentRowFit();
    st.skipLeadingBreak = bSkipLeadingBreak;
    const bool endedWithBreak = SplitLines(
        Text, csv, FInString, bSeparators,
        [&](std::size_t start, std::size_t end, Brk b, bool lineTab, bool) {
            PlaceLine(st, Text.substr(start, end - start), static_cast<unsigned>(b), lineTab, false);
            const auto consumed = static_cast<std::int64_t>(end + BreakLength(b));
            if (progress && consumed - reported > kProgressStep) {
                reported = consumed;
                FOnProgress(Position + consumed, total);
            }
        });
    FinishPlacing(st, endedWithBreak);
}

void TQXMemoStrings::ParsePiece(std::u16string_view Text, const TRowFit& Fit, bool bCSV, bool& InString,
                                TParsedPiece& Out)
{
    Out.lines.clear();
    // Lines that will be rows as they stand move into the text blocks, written once and
    // borrowed by their rows; the others stay in Text for the placing to copy. The first line
    // stays wide: it may continue the row the piece before ended with.
    std::size_t packedChars = 0, narrowBytes = 0;
    Out.endedWithBreak =
        SplitLines(Text, bCSV, InString, true,
                   [&](std::size_t start, std::size_t end, Brk b, bool lineTab, bool narrow) {
                       const std::size_t length = end - start;
                       const bool packed = length > 0 && length <= zelvo::WideText::kMaxBorrowed &&
                                           FitsOneRow(length, Fit) && (Fit.keepTabs || !lineTab);
                       narrow = narrow && packed && !Out.lines.empty();
                       Out.lines.push_back(TLineSpan{Text.data() + start, static_cast<std::uint32_t>(length),
                                                     static_cast<std::uint8_t>(b), lineTab, packed, narrow});
                       CountRoom(packed, narrow, length, packedChars, narrowBytes);
                   });
    MoveIntoBlocks(FTextBlocks, Out, packedChars, narrowBytes, false);
}

void TQXMemoStrings::ParseBytePiece(std::string_view Bytes, const TRowFit& Fit, const TBytesDecoder& Decode,
                                    char16_t* Room, TParsedPiece& Out)
{
    Out.lines.clear();
    std::size_t packedChars = 0, narrowBytes = 0;
    char16_t* wide = Room; // where the next line that stays wide is written
    // As ParsePiece has it, but a narrow line's chars are bytes here: the piece's own for a
    // line of ASCII, or a decoded line's units packed over themselves in Room.
    auto add = [&](const void* chars, std::size_t length, Brk b, bool tab, bool narrow) {
        const bool packed = length > 0 && length <= zelvo::WideText::kMaxBorrowed &&
                            FitsOneRow(length, Fit) && (Fit.keepTabs || !tab);
        narrow = narrow && packed && !Out.lines.empty();
        Out.lines.push_back(TLineSpan{chars, static_cast<std::uint32_t>(length), static_cast<std::uint8_t>(b),
                                      tab, packed, narrow});
        CountRoom(packed, narrow, length, packedChars, narrowBytes);
    };
    const char* bytes = Bytes.data();
    const std::size_t n = Bytes.size();
    Brk last = Brk::End;
    for (std::size_t start = 0; start < n;) {
        bool tab = false, high = false;
        const std::size_t end = start + ByteLineEnd(bytes + start, n - start, tab, high);
        Brk b = Brk::End;
        if (end < n)
            b = bytes[end] == '\n' ? Brk::LF : end + 1 < n && bytes[end + 1] == '\n' ? Brk::CRLF : Brk::CR;
        const std::size_t next = end + BreakLength(b);
        if (high) {
            // Other chars than ASCII, separators among them maybe: the line and its break as
            // text, cut as any text is.
            const std::size_t units = Decode(bytes + start, next - start, wide);
            bool noQuotes = false;
            SplitLines(std::u16string_view(wide, units), false, noQuotes, true,
                       [&](std::size_t from, std::size_t to, Brk brk, bool lineTab, bool narrow) {
                           char16_t* chars = wide + from;
                           const std::size_t length = to - from;
                           const std::size_t before = Out.lines.size();
                           add(chars, length, brk, lineTab, narrow);
                           if (Out.lines[before].narrow) {
                               zelvo::PackNarrow(std::u16string_view(chars, length),
                                                 reinterpret_cast<char*>(chars));
                               Out.lines[before].chars = chars;
                           }
                           last = brk;
                       });
            wide += units;
        } else if (!Out.lines.empty() && end > start) {
            add(bytes + start, end - start, b, tab, true);
            if (!Out.lines.back().narrow) {
                // Too long for a row of its own, or its TABs are expanded: the placing reads
                // it as text.
                std::copy(bytes + start, bytes + end, wide);
                Out.lines.back().chars = wide;
                wide += end - start;
            }
            last = b;
        } else {
            // The piece's first line (it may continue the row the piece before ended with)
            // and empty lines stay wide.
            std::copy(reinterpret_cast<const unsigned char*>(bytes + start),
                      reinterpret_cast<const unsigned char*>(bytes + end), wide);
            add(wide, end - start, b, tab, false);
            wide += end - start;
            last = b;
        }
        start = next;
    }
    Out.endedWithBreak = n > 0 && last != Brk::End;
    MoveIntoBlocks(FTextBlocks, Out, packedChars, narrowBytes, true);
}

void TQXMemoStrings::PlacePiece(const TParsedPiece& Piece, bool bFirst)
{
    const UpdateScope update(*this);
    std::lock_guard lock(FLock);
    // A line can become two rows (a paragraph separator adds an empty one) and one more row
    // ends a text that ends with a break.
    const std::int64_t most =
        static_cast<std::int64_t>(FCount) + 2 * static_cast<std::int64_t>(Piece.lines.size()) + 2;
    if (most > kMostRows)
        throw std::length_error("The text has more lines than a document can hold (" +
                                std::to_string(kMostRows) + ")");
    if (FCapacity < most)
        SetCapacity(static_cast<int>(
            std::min<std::int64_t>(std::max<std::int64_t>(most, FCapacity + FCapacity / 2), kMostRows)));
    TPlaceState st;
    st.fit = CurrentRowFit();
    FAddToLastLine = !bFirst;
    std::u16string widened;
    // The narrow rows below are appended as told here, once for the piece.
    ItemsChangedFrom(FCount);
    for (const TLineSpan& line : Piece.lines) {
        if (!line.narrow) {
            PlaceLine(st, line.Wide(), line.brk, line.tab, line.packed);
        } else if (!FAddToLastLine && FitsOneRow(line.length, st.fit) && (st.fit.keepTabs || !line.tab)) {
            // A narrow line is never the piece's first, the one that may continue a row.
            FBreakTally.tabs = FBreakTally.tabs || line.tab;
            AppendEmptyRow(st.cr, st.lf, true)
                .BorrowNarrow(static_cast<const char*>(line.chars), line.length);
            EndPlacedLine(st, line.length, line.brk);
        } else {
            // The wrap settings changed while placing (a long line forced the wrap): the line
            // is cut into rows of their own.
            const auto* bytes = static_cast<const unsigned char*>(line.chars);
            widened.assign(bytes, bytes + line.length);
            PlaceLine(st, widened, line.brk, line.tab, false);
        }
    }
    FAddToLastLine = false;
    FinishPlacing(st, Piece.endedWithBreak);
    // The index of row starts follows the rows while they are at hand, to the row before the
    // last (the next stretch of the file may add to that one): the first char offset after the
    // load of millions of rows (the status bar's at Ctrl+End) walked them all on the window's
    // thread.
    FillCharOffsets(FCount - 1, INT_MAX);
}

void TQXMemoStrings::ParseText(std::u16string_view Text, bool bSkipLeadingBreak, std::int64_t Position)
{
    ParseWide(Text, bSkipLeadingBreak, Position, !FAddToStringList && !FMonitorLogFile, true, false);
}

void TQXMemoStrings::SetTextStr(std::u16string_view Value)
{
    ParseText(Value, false, 0);
}

void TQXMemoStrings::ParseWideChunk(const char16_t* Text, int CharCount, std::int64_t Position)
{
    const std::u16string_view text = Text && CharCount > 0
                                         ? std::u16string_view(Text, static_cast<std::size_t>(CharCount))
                                         : std::u16string_view();
    ParseWide(text, false, Position, !FAddToStringList, true, true);
}

void TQXMemoStrings::ParseByteChunk(const char* Bytes, int ByteCount, std::int64_t Position)
{
    std::u16string text;
    if (Bytes && ByteCount > 0)
        zelvo::MultiByteToWide(zelvo::SystemAnsiCodePage(), Bytes, static_cast<std::size_t>(ByteCount), text);
    // The system code pages hold no Unicode separators, so only CR and LF break here.
    ParseWide(text, false, Position, !FAddToStringList, false, true);
}

// ---------------------------------------------------------------------------------------

void TQXMemoStrings::SetText(const char16_t* Text)
{
    SetText(Text ? std::u16string_view(Text) : std::u16string_view());
}

void TQXMemoStrings::SetText(std::u16string_view value)
{
    if (value.empty())
        return;
    const bool csv = IsCSVFile();
    const UpdateScope update(*this);
    std::lock_guard lock(FLock);
    int row = 0;
    std::size_t longest = kLongestAtLeast;
    auto putLine = [&](std::u16string_view line) {
        const std::u16string text(line);
        if (row < FCount) {
            row = PutQuickLine(row, text);
            return;
        }
        const int first = FCount;
        row = AddQuickLine(text, false);
        // A line the text did not have before is a change.
        TAttribute* a = Materialize(first);
        a->SetChangeSaved(false);
        a->SetChanged(true);
        a->ChangeHistory += 1;
    };
    if (FMemo && FMemo->BinaryMode()) {
        for (std::size_t i = 0; i < value.size(); i += kBinaryLineWidth)
            putLine(value.substr(i, kBinaryLineWidth));
    } else {
        bool inQuote = false;
        const bool endedWithBreak = SplitLines(value, csv, inQuote, false,
                                               [&](std::size_t start, std::size_t end, Brk b, bool, bool) {
                                                   putLine(value.substr(start, end - start));
                                                   longest = std::max(longest, end - start + BreakLength(b));
                                               });
        if (endedWithBreak)
            putLine(std::u16string_view());
    }
    if (row < FCount)
        RemoveRows(row, FCount - 1);
    if (zelvo::MemoTextHost* host = TextHost())
        host->FMaxLength = std::max(
            host->FMaxLength, static_cast<int>(std::min<std::size_t>(longest, 1 << 30)) + kMaxLengthSlack);
}

void TQXMemoStrings::SetTextStrSilent(std::u16string_view Value)
{
    const bool csv = IsCSVFile();
    const UpdateScope update(*this);
    std::lock_guard lock(FLock);
    // The marks by row number: a line mark (-1) wins over a bookmark (its number).
    std::vector<std::pair<int, int>> marks;
    for (int i = 0; i < FCount; ++i) {
        const TTextAttribute* a = PeekAttribute(i);
        if (!a)
            continue;
        if (a->Linemark())
            marks.emplace_back(i, -1);
        else if (a->Bookmark >= 0)
            marks.emplace_back(i, a->Bookmark);
    }
    Clear();
    FBreakTally = {};
    if (FMemo && FMemo->BinaryMode()) {
        AddQuickLine(std::u16string(Value), false);
        for (int i = 0; i < FCount; ++i)
            if (GetWrapped(i))
                Materialize(i)->SetWrapped(false);
        return;
    }
    if (Value.empty())
        return;
    bool cr = false;
    bool lf = false;
    auto addRow = [&](std::u16string_view line) { AppendRow(line, cr, lf); };
    const bool endedWithBreak =
        SplitLines(Value, csv, FInString, false, [&](std::size_t start, std::size_t end, Brk b, bool, bool) {
            addRow(Value.substr(start, end - start));
            std::tie(cr, lf) = CountBreak(FBreakTally, b);
        });
    if (endedWithBreak)
        addRow(std::u16string_view());
    ClassifyBreaks();
    zelvo::MemoTextHost* host = TextHost();
    for (const auto& [row, mark] : marks) {
        if (row >= FCount)
            continue;
        TAttribute* a = Materialize(row);
        if (mark < 0) {
            a->SetLinemark(true);
        } else {
            a->Bookmark = static_cast<std::int8_t>(mark);
            if (host)
                host->SetBookmarkListValue(mark, true);
        }
    }
}
