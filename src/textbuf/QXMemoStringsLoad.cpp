// Loading text files: the encoding (byte-order mark, forced code page or detection), the
// bytes turned into UTF-16 piece by piece, and the pieces handed to the parsers.
#include "textbuf/CharsetMap.h"
#include "textbuf/MemoServices.h"
#include "textbuf/MemoTextHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include "platform/CodePages.h"
#include "platform/Cores.h"
#include "platform/FileIO.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kPieceBytes = 500000;
// Near the end of a file the pieces get smaller, in steps of this many bytes (a multiple of a
// binary document's 80-byte rows) down to one step. Each smaller piece costs a little more
// of a batch on every thread: smaller steps gave no lower mark and took longer.
constexpr std::size_t kPieceStep = 128000;
constexpr int kCodePageLatin1 = 28591;
constexpr int kCodePageWestern = 1252;
constexpr int kMostLoadThreads = 8;
constexpr std::size_t kMostPiecesInFlight = 2 * kMostLoadThreads; // two batches
constexpr std::size_t kCarryRoom = 8; // bytes before a piece for a sequence cut at the end of the one before
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;
// The longest a load with progress goes without a report. The window takes its events in the
// report, so this is how long it may wait for them; an exception from the report stops the load.
constexpr std::chrono::milliseconds kReportEvery{4};
// How much nicer than the reporting thread the helpers of a load with progress run: the
// window takes its events in that thread, which must get the processor as soon as it wakes,
// also from the load's own helpers. Not much nicer: helpers starved by other programs keep
// what the window's thread may wait for (a lock, the memory map) the longer, and the load
// takes longer.
constexpr int kHelpersNicer = 3;

// Thrown on the loading thread at the next piece once a report stopped the load.
struct LoadStopped {};

// Joins a thread that uses the frame it was started in before anything leaves that frame.
struct JoinAtExit {
    std::thread& t;
    ~JoinAtExit()
    {
        if (t.joinable())
            t.join();
    }
};

// Reads up to n bytes from the stream's position; fewer only at its end.
std::size_t ReadBytes(std::istream& in, char* dest, std::size_t n)
{
    in.read(dest, static_cast<std::streamsize>(n));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got < n)
        in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    return got;
}

// Widens the ASCII bytes at the start of s (up to n) into out, sixteen at a time; returns
// how many it widened, a multiple of sixteen: the caller widens the rest of the run.
std::size_t WidenAsciiBlocks(const char* s, std::size_t n, char16_t* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(bytes) != 0)
            break; // a byte from 0x80 on
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#else
    (void)s;
    (void)n;
    (void)out;
#endif
    return i;
}

// UTF-8 without loss: bytes that are not UTF-8 survive as U+DC80..U+DCFF (see Utf8.h) and
// go back out as themselves on save. ASCII runs are widened directly.
class Utf8Decoding {
public:
    // Writes the text of n bytes that hold no sequence cut at their end to out, which has
    // room for n units (never more units than bytes); returns the units written.
    static std::size_t Decode(const char* s, std::size_t n, char16_t* out)
    {
        char16_t* d = out;
        std::size_t i = 0;
        while (i < n) {
            const std::size_t widened = WidenAsciiBlocks(s + i, n - i, d);
            i += widened;
            d += widened;
            while (i < n && static_cast<unsigned char>(s[i]) < 0x80)
                *d++ = static_cast<unsigned char>(s[i++]);
            while (i < n && static_cast<unsigned char>(s[i]) >= 0x80) {
                const std::size_t used = DecodeTwoOrThree(s + i, n - i, d);
                if (used > 0) {
                    i += used;
                    ++d;
                    continue;
                }
                // Four-byte sequences and bytes that are not UTF-8: the rest of the run.
                std::size_t j = i;
                while (j < n && static_cast<unsigned char>(s[j]) >= 0x80)
                    ++j;
                const std::u16string run = zelvo::Utf8ToUtf16(std::string_view(s + i, j - i));
                d = std::copy(run.begin(), run.end(), d); // at most one unit per byte
                i = j;
            }
        }
        return static_cast<std::size_t>(d - out);
    }
    // The bytes of a sequence at the end of s that the next piece completes.
    static std::size_t IncompleteTail(std::string_view s)
    {
        const std::size_t n = s.size();
        for (std::size_t back = 1; back <= std::min<std::size_t>(n, 4); ++back) {
            const auto b = static_cast<unsigned char>(s[n - back]);
            if ((b & 0xC0) == 0x80)
                continue;
            const std::size_t need = b >= 0xF0 && b <= 0xF7 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            return need > back && b >= 0xC0 ? back : 0;
        }
        return 0;
    }

private:
    // A valid two- or three-byte sequence at p written as one unit; 0 when p holds
    // anything else.
    static std::size_t DecodeTwoOrThree(const char* p, std::size_t n, char16_t* d)
    {
        const auto b0 = static_cast<unsigned char>(p[0]);
        const unsigned b1 = n > 1 ? static_cast<unsigned char>(p[1]) : 0u;
        if (b0 >= 0xC2 && b0 <= 0xDF && (b1 & 0xC0) == 0x80) {
            *d = static_cast<char16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
            return 2;
        }
        const unsigned b2 = n > 2 ? static_cast<unsigned char>(p[2]) : 0u;
        if (b0 >= 0xE0 && b0 <= 0xEF && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
            const auto c = static_cast<char16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
                return 0; // overlong, or a surrogate
            *d = c;
            return 3;
        }
        return 0;
    }
};

// One char per byte: the byte's own value (binary mode, OEM pages shown as bytes), or the
// char a single-byte page's table gives it.
void WidenBytes(std::string_view bytes, const char16_t* table, char16_t* out)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (table) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            out[i] = table[b[i]];
    } else {
        // Mostly ASCII: those blocks go sixteen at a time, the rest byte by byte.
        for (std::size_t i = 0; i < bytes.size();) {
            i += WidenAsciiBlocks(bytes.data() + i, bytes.size() - i, out + i);
            for (const std::size_t end = std::min(bytes.size(), i + 16); i < end; ++i)
                out[i] = b[i];
        }
    }
}

// The units of ASCII, in order.
constexpr std::array<char16_t, 0x80> kAsciiUnits = [] {
    std::array<char16_t, 0x80> units{};
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(i);
    return units;
}();

// How the bytes of one load become text.
enum class Decoding { Utf16, Utf8, Bytes, CodePage };

// What a load is asked for before its first piece is read: the encoding the buffer holds (a
// page forced on it, or detection) and whether the document is binary.
struct EncodingAsked {
    std::uint32_t codePage;
    bool saveUnicode;
    bool saveUtf8;
    bool saveCodePage;
    bool binary;
};

// What the first piece decided.
struct ChosenEncoding {
    Decoding decoding = Decoding::CodePage;
    bool bigEndian = false;
    int cp = 0;
    std::size_t skip = 0; // mark bytes that are not text
};

// The page of a first piece with no mark that detection is on for: UTF-8 where the bytes bear
// it out, else what the detectors, the page the file declares and the chooser make of it.
int PageDetectedIn(const std::string& piece, const zelvo::MemoTextHost& host, int defaultCP,
                   const TDetectCPEvent& onDetect)
{
    int cp = defaultCP;
    bool pureAscii = false;
    const bool utf8 = IsTextUTF8(piece, pureAscii);
    std::vector<std::u16string> candidates;
    if (!utf8 && host.FDetectAll) {
        cp = DetectCodePage(piece, candidates, defaultCP);
    } else if (!utf8 && !pureAscii && defaultCP == zelvo::kCodePageUtf8 && host.FCodePageXML < 0) {
        // Where the default page is UTF-8 it is no page for bytes that are not UTF-8: they
        // would show as escapes. The detectors are asked without the chooser.
        cp = DetectLegacyCodePage(piece);
    }
    // A declared UTF-8 that the bytes do not bear out gives the default page.
    auto declared = [&] {
        return host.FCodePageXML == zelvo::kCodePageUtf8 && !pureAscii ? defaultCP : host.FCodePageXML;
    };
    // UTF-8 that the bytes bear out, or that the detection found. The default page is no
    // finding: under a UTF-8 locale it is UTF-8 itself, and a page the file declares (an
    // XML prolog, an HTML meta tag) must still win over it.
    const bool detectedUtf8 = cp == zelvo::kCodePageUtf8 && (host.FCodePageXML < 0 || cp != defaultCP);
    if (utf8 || detectedUtf8) {
        cp = zelvo::kCodePageUtf8;
    } else if (host.FDetectAll) {
        if (host.FCodePageXML >= 0)
            cp = declared();
        // Text of ASCII alone reads the same in every candidate: nothing to ask.
        if (onDetect && !pureAscii) {
            TElWideStringList list;
            for (const auto& c : candidates)
                list.Add(c);
            auto value = static_cast<std::uint32_t>(cp);
            onDetect(nullptr, value, list, zelvo::FileNameToNative(host.FFilePath));
            cp = static_cast<int>(value);
        }
    } else if (host.FCodePageXML >= 0) {
        cp = declared();
    }
    return cp;
}

// The encoding the first piece decides: a byte-order mark, a page forced on the buffer, or
// detection. A mark found sets the host's FUseBOM.
ChosenEncoding ChooseEncoding(const std::string& piece, const EncodingAsked& asked, zelvo::MemoTextHost& host,
                              int defaultCP, const TDetectCPEvent& onDetect)
{
    auto markAt = [&](std::string_view mark) {
        return std::string_view(piece).substr(0, mark.size()) == mark;
    };
    ChosenEncoding chosen;
    chosen.cp = static_cast<int>(asked.codePage);
    auto foundMark = [&](std::size_t n) {
        host.FUseBOM = true;
        if (!asked.binary)
            chosen.skip = n; // a binary document keeps its mark as data
    };
    const bool forcedBigEndian = asked.saveCodePage && asked.codePage == zelvo::kCodePageUtf16BE;
    if (asked.saveUnicode || forcedBigEndian || markAt("\xFF\xFE") || markAt("\xFE\xFF")) {
        chosen.decoding = Decoding::Utf16;
        chosen.bigEndian = markAt("\xFE\xFF") || (forcedBigEndian && !markAt("\xFF\xFE"));
        chosen.cp = chosen.bigEndian ? zelvo::kCodePageUtf16BE : zelvo::kCodePageUtf16LE;
        if (markAt("\xFF\xFE") || markAt("\xFE\xFF"))
            foundMark(2);
    } else if (asked.saveUtf8 || (piece.size() > 2 && markAt("\xEF\xBB\xBF"))) {
        chosen.decoding = Decoding::Utf8;
        chosen.cp = zelvo::kCodePageUtf8;
        if (markAt("\xEF\xBB\xBF"))
            foundMark(3);
    } else if (asked.saveCodePage) {
        chosen.decoding = host.FIsASCII ? Decoding::Bytes : Decoding::CodePage;
    } else if (asked.codePage == zelvo::kCodePageAutoDetect && (host.FDetectUTF8 || host.FDetectAll)) {
        chosen.cp = PageDetectedIn(piece, host, defaultCP, onDetect);
        chosen.decoding = chosen.cp == zelvo::kCodePageUtf8 ? Decoding::Utf8 : Decoding::CodePage;
    } else {
        chosen.cp = defaultCP;
    }
    if (asked.binary) {
        chosen.decoding = Decoding::Bytes;
    } else if (chosen.decoding == Decoding::CodePage &&
               (chosen.cp == zelvo::kCodePageUtf16LE || chosen.cp == zelvo::kCodePageUtf16BE)) {
        // UTF-16 however it was chosen (detection, a declaration, the default) reads unit
        // by unit as a marked file does: the converter would turn lone surrogates and an
        // odd last byte into U+FFFD, and the writer would save them so.
        chosen.decoding = Decoding::Utf16;
        chosen.bigEndian = chosen.cp == zelvo::kCodePageUtf16BE;
    } else if (chosen.decoding == Decoding::CodePage && chosen.cp == zelvo::kCodePageUtf8) {
        chosen.decoding = Decoding::Utf8; // bytes that are not UTF-8 survive, as with a mark
    }
    if (chosen.decoding == Decoding::CodePage && !zelvo::IsCodePageSupported(chosen.cp)) {
        // A page this system cannot convert reads as the system ANSI code page.
        chosen.cp = zelvo::SystemAnsiCodePage();
    }
    return chosen;
}

// Memory of a piece in flight, straight from the system. A piece that needs less than half of
// what it holds gives the rest back at once (a freed heap block may stay resident for the rest
// of the process); what it keeps is reused without being cleared again. Giving back less at a
// time cost more than it saved: the system stops every thread of the process at each.
template <class T> class PieceRoom {
public:
    PieceRoom() = default;
    PieceRoom(const PieceRoom&) = delete;
    PieceRoom& operator=(const PieceRoom&) = delete;
    ~PieceRoom()
    {
        if (p_)
            ::munmap(p_, bytes_);
    }
    T* data() const { return p_; }
    // Room for at least n units; the units held before stay as far as the room reaches.
    T* Fit(std::size_t n)
    {
        const std::size_t want = (std::max<std::size_t>(n, 1) * sizeof(T) + kPage - 1) / kPage * kPage;
        if (want <= bytes_ && want * 2 > bytes_)
            return p_;
        void* q = p_ ? ::mremap(p_, bytes_, want, MREMAP_MAYMOVE)
                     : ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (q == MAP_FAILED)
            throw std::bad_alloc();
        p_ = static_cast<T*>(q);
        bytes_ = want;
        return p_;
    }

private:
    static constexpr std::size_t kPage = 4096;
    T* p_ = nullptr;
    std::size_t bytes_ = 0;
};

// One piece of a load: its bytes, its text and its lines. The rooms fit the piece: written
// once, they are not written (zero-filled) again while the pieces keep their size.
struct LoadPiece {
    PieceRoom<char> bytes; // carried-in bytes, then the piece's own
    std::size_t byteCount = 0;
    std::size_t skip = 0; // mark bytes at the start that are not text
    PieceRoom<char16_t> text;
    std::size_t textLength = 0;
    TQXMemoStrings::TParsedPiece parsed;
    std::int64_t end = 0; // stream bytes read up to the end of this piece
    bool last = false;
    std::string_view Bytes() const { return {bytes.data() + skip, byteCount - skip}; }
    std::u16string_view Text() const { return {text.data(), textLength}; }
    // Room for the text of the lines that stay wide when cut from the bytes: one unit a
    // byte, written only as far as such lines reach.
    PieceRoom<char16_t> wide;
    char16_t* WideRoom(std::size_t n) { return wide.Fit(n); }
    // Room for n units of text (and one more, for a break from the piece before).
    char16_t* TextRoom(std::size_t n) { return text.Fit(n + 1); }
};

// Piece by piece: bytes to text, text to rows, a batch of pieces at a time. The pieces of a
// batch are decoded and cut into lines on several threads where the encoding lets a piece
// decode on its own, and placed in order on one: the rows come out as a single pass over the
// text would make them. A sequence cut between two pieces (a UTF-8 char, a UTF-16 unit) is
// moved whole into the later piece before decoding, and a CR at the end of a piece waits for
// the next one, so that a CR LF stays one break. So does a line or paragraph separator: the
// piece after one that ended in a break would continue the row before the break.
class PieceLoad {
public:
    // A piece cut into lines as the buffer cuts them, at its row fit taken when the load began.
    using CutBytes = std::function<void(std::string_view Bytes, const TQXMemoStrings::TBytesDecoder& Decoder,
                                        char16_t* Room, TQXMemoStrings::TParsedPiece& Out)>;
    using CutText = std::function<void(std::u16string_view Text, bool bCSV, bool& InString,
                                       TQXMemoStrings::TParsedPiece& Out)>;
    struct Cutters {
        CutBytes bytes;
        CutText text;
    };

    // bufferInString: the buffer's own quote state, which the placing of a CSV batch sets.
    PieceLoad(TQXMemoStrings& buffer, bool& bufferInString, std::istream& stream, std::int64_t size,
              const ChosenEncoding& encoding, bool binary, bool csv, bool progress, int threads, Cutters cut);

    // The first piece, read already to choose the encoding, starts the first batch.
    void Start(std::string firstPiece, std::size_t skip);
    // Prepares and places every batch on this thread; a load that cannot finish leaves no rows.
    void Load();
    // Loads on a thread of its own while this one reports the progress through report.
    void LoadReporting(const TProgressEvent& report);
    // The bytes of the last piece placed.
    std::string_view LastBytes() const { return batches_[current_][filled_[current_] - 1].Bytes(); }

private:
    void HelperStarts() const;
    template <class Work>
    void ForEachPiece(std::vector<LoadPiece>& batch, std::size_t count, bool parallel, Work&& work);
    void Decode(LoadPiece& p);
    std::size_t NextPieceBytes() const;
    void ReadPieces(int which);
    void MoveCutSequences(int which);
    void MoveHeldBreaks(int which);
    void Prepare(int which);
    void Place(int which);

    TQXMemoStrings& buffer_;
    bool& bufferInString_;
    std::istream& stream_;
    const std::int64_t size_;
    std::int64_t consumed_ = 0;
    const Decoding decoding_;
    const bool bigEndian_;
    const bool binary_;
    const bool csv_;
    const bool progress_;
    const int threads_;
    const int helpersNiceness_;
    const std::unique_ptr<zelvo::CodePageDecoder> codePage_;
    const char16_t* const byteTable_;
    const bool apart_;
    const bool fromBytes_;
    const TQXMemoStrings::TBytesDecoder decodeLine_;
    const Cutters cut_;
    // Two batches: while one thread places the rows of one, the next is read, decoded and cut
    // into lines on the other threads, so that the placing, which only one thread can do, no
    // longer waits for the decoding and the decoding no longer waits for it.
    std::vector<LoadPiece> batches_[2];
    std::size_t filled_[2] = {0, 0};
    bool batchInString_[2] = {false, false};
    int current_ = 0;
    std::string firstBytes_; // read to choose the encoding, until the load takes it into its room
    std::string carry_;      // bytes of a sequence cut at the end of the piece before
    char16_t held_ = 0;      // the break that ended the piece before, moved into the next
    bool firstPiece_ = true;
    bool inString_ = false;
    // What the placing tells the reporting thread.
    std::mutex placing_;
    std::condition_variable placed_;
    std::int64_t placedUpTo_ = 0; // under placing_, as are the two below
    bool loaded_ = false;
    bool stopAsked_ = false;
};

// The converter of a load that reads a code page, none for the others (opening one loads the
// converters' data, which such a load never reads). The writer writes ISO-8859-1 as 1252
// (CharsetMap), so it is read so; bytes the page does not define are kept for the writer to
// put back.
std::unique_ptr<zelvo::CodePageDecoder> PageDecoder(const ChosenEncoding& encoding)
{
    if (encoding.decoding != Decoding::CodePage)
        return nullptr;
    return std::make_unique<zelvo::CodePageDecoder>(
        encoding.cp == kCodePageLatin1 ? kCodePageWestern : encoding.cp, true);
}

PieceLoad::PieceLoad(TQXMemoStrings& buffer, bool& bufferInString, std::istream& stream, std::int64_t size,
                     const ChosenEncoding& encoding, bool binary, bool csv, bool progress, int threads,
                     Cutters cut)
    : buffer_(buffer), bufferInString_(bufferInString), stream_(stream), size_(size),
      decoding_(encoding.decoding), bigEndian_(encoding.bigEndian), binary_(binary), csv_(csv),
      progress_(progress), threads_(threads), helpersNiceness_(zelvo::ThreadNiceness() + kHelpersNicer),
      codePage_(PageDecoder(encoding)), byteTable_(codePage_ ? codePage_->ByteTable() : nullptr),
      apart_(decoding_ != Decoding::CodePage || byteTable_),
      // UTF-8 and the single-byte pages that read ASCII as itself are cut into lines from their
      // bytes outside CSV files: the lines of ASCII alone, most of a source file, never become
      // UTF-16 text on the way into their rows.
      fromBytes_((decoding_ == Decoding::Utf8 || decoding_ == Decoding::Bytes ||
                  (byteTable_ && std::equal(byteTable_, byteTable_ + 0x80, kAsciiUnits.begin()))) &&
                 !csv && !binary),
      decodeLine_([this](const char* s, std::size_t n, char16_t* out) {
          if (decoding_ == Decoding::Utf8)
              return Utf8Decoding::Decode(s, n, out);
          WidenBytes(std::string_view(s, n), byteTable_, out);
          return n;
      }),
      cut_(std::move(cut)), batches_{std::vector<LoadPiece>(static_cast<std::size_t>(threads)),
                                     std::vector<LoadPiece>(static_cast<std::size_t>(threads))}
{
}

void PieceLoad::Start(std::string firstPiece, std::size_t skip)
{
    consumed_ = static_cast<std::int64_t>(firstPiece.size());
    LoadPiece& first = batches_[0][0];
    first.byteCount = firstPiece.size();
    firstBytes_ = std::move(firstPiece);
    first.skip = skip;
    first.end = consumed_;
    first.last = consumed_ >= size_;
    filled_[0] = 1;
    current_ = 0;
}

void PieceLoad::HelperStarts() const
{
    if (progress_)
        zelvo::SetThreadNiceness(helpersNiceness_);
}

// Runs work(piece) for the first count pieces of a batch: on several threads, this one among
// them, or in order here.
template <class Work>
void PieceLoad::ForEachPiece(std::vector<LoadPiece>& batch, std::size_t count, bool parallel, Work&& work)
{
    if (!parallel || threads_ == 1 || count == 1) {
        for (std::size_t i = 0; i < count; ++i)
            work(batch[i]);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable ended;
    int running = 0;
    auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                work(batch[i]);
            } catch (...) {
                std::lock_guard held(lock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
        std::lock_guard held(lock);
        --running;
        ended.notify_one();
    };
    const int workers = std::min<int>(threads_, static_cast<int>(count));
    running = workers;
    std::vector<std::thread> pool;
    for (int t = 1; t < workers; ++t)
        pool.emplace_back([&] {
            HelperStarts();
            run();
        });
    run();
    for (auto& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

void PieceLoad::Decode(LoadPiece& p)
{
    const std::string_view in = p.Bytes();
    const std::size_t n = in.size();
    switch (decoding_) {
    case Decoding::Utf16:
        // An odd last byte is no unit.
        p.textLength = zelvo::Utf16Units(in, bigEndian_, p.TextRoom(n / 2));
        break;
    case Decoding::Utf8:
        p.textLength = Utf8Decoding::Decode(in.data(), n, p.TextRoom(n));
        break;
    case Decoding::Bytes:
    case Decoding::CodePage:
        if (decoding_ == Decoding::Bytes || byteTable_) {
            WidenBytes(in, byteTable_, p.TextRoom(n));
            p.textLength = n;
        } else {
            std::u16string decoded;
            codePage_->Decode(in.data(), n, decoded, p.last);
            std::copy(decoded.begin(), decoded.end(), p.TextRoom(decoded.size()));
            p.textLength = decoded.size();
        }
        break;
    }
}

// The bytes of the next piece. Near the end of a file larger than the pieces in flight, they
// hold no more than what is left to read, so that they add little to the rows placed by then:
// with pieces of one size throughout, the mark of a load was the whole text and two batches of
// pieces above it.
std::size_t PieceLoad::NextPieceBytes() const
{
    const auto left = static_cast<std::size_t>(size_ - consumed_);
    if (size_ <= static_cast<std::int64_t>(kMostPiecesInFlight * kPieceBytes))
        return std::min(left, kPieceBytes);
    // The same pieces whatever the number of threads: the rows do not depend on it.
    const std::size_t share = left / kMostPiecesInFlight / kPieceStep * kPieceStep;
    return std::min(left, std::clamp(share, kPieceStep, kPieceBytes));
}

// Fills the batch from the stream, after the pieces it holds already, up to the last piece.
void PieceLoad::ReadPieces(int which)
{
    std::vector<LoadPiece>& batch = batches_[which];
    std::size_t& count = filled_[which];
    while (count < batch.size() && (count == 0 || !batch[count - 1].last)) {
        LoadPiece& p = batch[count];
        p.skip = 0;
        const std::size_t want = NextPieceBytes();
        // Room for the piece and for a sequence carried in from the piece before.
        const std::size_t got = ReadBytes(stream_, p.bytes.Fit(want + kCarryRoom) + kCarryRoom, want);
        p.skip = kCarryRoom;
        p.byteCount = kCarryRoom + got;
        consumed_ += static_cast<std::int64_t>(got);
        p.end = consumed_;
        p.last = got == 0 || consumed_ >= size_; // a stream may end before its size
        ++count;
    }
}

// Moves every cut sequence into the piece that completes it.
void PieceLoad::MoveCutSequences(int which)
{
    std::vector<LoadPiece>& batch = batches_[which];
    for (std::size_t i = 0; i < filled_[which]; ++i) {
        LoadPiece& p = batch[i];
        if (!carry_.empty()) {
            // Every piece but the first is read behind room for it.
            p.skip -= carry_.size();
            std::copy(carry_.begin(), carry_.end(), p.bytes.data() + p.skip);
            carry_.clear();
        }
        if (p.last || binary_)
            continue;
        const std::string_view text = p.Bytes();
        std::size_t cut = decoding_ == Decoding::Utf16  ? text.size() % 2
                          : decoding_ == Decoding::Utf8 ? Utf8Decoding::IncompleteTail(text)
                                                        : 0;
        // A CR or separator at the end waits for the next piece with the bytes.
        if (fromBytes_ && cut == 0 && !text.empty() && text.back() == '\r')
            cut = 1;
        else if (fromBytes_ && decoding_ == Decoding::Utf8 && cut == 0 &&
                 (text.ends_with("\xE2\x80\xA8") || text.ends_with("\xE2\x80\xA9")))
            cut = 3;
        carry_.assign(text.substr(text.size() - cut));
        p.byteCount -= cut;
    }
}

// Moves a CR or separator that ends a piece's text to the start of the next one.
void PieceLoad::MoveHeldBreaks(int which)
{
    std::vector<LoadPiece>& batch = batches_[which];
    for (std::size_t i = 0; i < filled_[which]; ++i) {
        LoadPiece& p = batch[i];
        if (held_ != 0) {
            char16_t* t = p.TextRoom(p.textLength + 1);
            std::memmove(t + 1, t, p.textLength * sizeof(char16_t));
            t[0] = held_;
            ++p.textLength;
        }
        held_ = p.last || p.textLength == 0 ? 0 : p.text.data()[p.textLength - 1];
        if (held_ == u'\r' || held_ == kLineSeparator || held_ == kParagraphSeparator)
            --p.textLength;
        else
            held_ = 0;
    }
}

// A batch read from the stream, decoded and cut into lines, ready to be placed. The batches
// are prepared one after the other: the carried sequences, a held CR and the converter's state
// pass from each to the next.
void PieceLoad::Prepare(int which)
{
    ReadPieces(which);
    MoveCutSequences(which);
    std::vector<LoadPiece>& batch = batches_[which];
    const std::size_t count = filled_[which];
    if (fromBytes_) {
        ForEachPiece(batch, count, true, [this](LoadPiece& p) {
            cut_.bytes(p.Bytes(), decodeLine_, p.WideRoom(p.Bytes().size() + 1), p.parsed);
        });
        batchInString_[which] = inString_;
        return;
    }
    ForEachPiece(batch, count, apart_, [this](LoadPiece& p) { Decode(p); });
    if (binary_)
        return;
    MoveHeldBreaks(which);
    if (csv_) {
        for (std::size_t i = 0; i < count; ++i)
            cut_.text(batch[i].Text(), true, inString_, batch[i].parsed);
    } else {
        ForEachPiece(batch, count, true, [this](LoadPiece& p) {
            bool noQuotes = false;
            cut_.text(p.Text(), false, noQuotes, p.parsed);
        });
    }
    batchInString_[which] = inString_;
}

void PieceLoad::Place(int which)
{
    std::vector<LoadPiece>& batch = batches_[which];
    for (std::size_t i = 0; i < filled_[which]; ++i) {
        if (binary_) {
            // Rows of 80 bytes, pieces of a multiple of 80: every piece starts a new row.
            if (batch[i].textLength > 0) {
                const auto guard = buffer_.Guard();
                buffer_.AddQuickLine(std::u16string(batch[i].Text()), false);
            }
        } else {
            bufferInString_ = batchInString_[which];
            buffer_.PlacePiece(batch[i].parsed, firstPiece_);
            firstPiece_ = false;
        }
        if (progress_) {
            {
                std::lock_guard held(placing_);
                if (stopAsked_)
                    throw LoadStopped{};
                placedUpTo_ = batch[i].end;
            }
            placed_.notify_one();
        }
    }
}

void PieceLoad::Load()
{
    // A load that cannot finish leaves no rows: a document cut short could be saved over the
    // whole file.
    try {
        if (!firstBytes_.empty()) {
            std::copy(firstBytes_.begin(), firstBytes_.end(), batches_[0][0].bytes.Fit(firstBytes_.size()));
            firstBytes_ = {};
        }
        Prepare(current_);
        for (;;) {
            const bool last = batches_[current_][filled_[current_] - 1].last;
            if (threads_ == 1) {
                // With one processor a helper would only take turns with this thread: the
                // batch is placed, then filled again.
                Place(current_);
                if (last)
                    break;
                filled_[current_] = 0;
                Prepare(current_);
                continue;
            }
            const int next = 1 - current_;
            // The next batch is prepared while this one is placed; it is waited for before
            // anything leaves this frame, which it uses.
            std::exception_ptr failure;
            std::thread preparing;
            if (!last) {
                filled_[next] = 0;
                preparing = std::thread([&] {
                    HelperStarts();
                    try {
                        Prepare(next);
                    } catch (...) {
                        failure = std::current_exception();
                    }
                });
            }
            const JoinAtExit join{preparing};
            Place(current_);
            if (last)
                break;
            preparing.join();
            if (failure)
                std::rethrow_exception(failure);
            current_ = next;
        }
    } catch (const std::bad_alloc&) {
        buffer_.ClearQuick();
        throw std::runtime_error("Not enough memory to load the file \"" + buffer_.FileName() + "\" (" +
                                 std::to_string(size_) + " bytes)");
    } catch (...) {
        buffer_.ClearQuick();
        throw;
    }
}

// The rows are placed on a thread of the load's own, under the buffer's lock, and this thread
// (the window's) only reports, as each piece is placed and at least every kReportEvery:
// placing them itself, it used its share of the processor and then waited behind other
// programs for its next report.
void PieceLoad::LoadReporting(const TProgressEvent& report)
{
    std::exception_ptr failure;
    std::thread loading([&] {
        try {
            Load();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard held(placing_);
            loaded_ = true;
        }
        placed_.notify_one();
    });
    const JoinAtExit join{loading};
    // An exception from a report (the window's cancel) stops the placing at the next piece; it
    // leaves this frame once the loading thread, which uses the frame, is done.
    std::exception_ptr stopped;
    std::int64_t reportedUpTo = 0;
    std::unique_lock held(placing_);
    while (!loaded_ || reportedUpTo != placedUpTo_) {
        placed_.wait_for(held, kReportEvery, [&] { return loaded_ || placedUpTo_ != reportedUpTo; });
        if (stopped)
            continue;
        reportedUpTo = placedUpTo_;
        held.unlock();
        try {
            report(reportedUpTo, size_);
        } catch (...) {
            stopped = std::current_exception();
        }
        held.lock();
        if (stopped) {
            stopAsked_ = true;
            // Nothing more is reported: the loop waits for the loading thread alone.
            placedUpTo_ = reportedUpTo;
        }
    }
    held.unlock();
    loading.join();
    if (stopped) {
        buffer_.ClearQuick(); // also a load that had placed its last piece meanwhile
        std::rethrow_exception(stopped);
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

std::u16string TQXMemoStrings::BinaryToString(std::string_view S, int len)
{
    if (len >= 0)
        S = S.substr(0, static_cast<std::size_t>(len));
    std::u16string out(S.size(), u'\0');
    WidenBytes(S, nullptr, out.data());
    return out;
}

void TQXMemoStrings::LoadFromFile(const std::string& FileName)
{
    LoadFromFile(FileName, true, nullptr);
}

void TQXMemoStrings::LoadFromFile(const std::string& FileName, bool bClearUndo, std::istream* AStream)
{
    std::ifstream file;
    if (!AStream) {
        // What a save of this file cut short left behind is settled first, so that the text
        // read is the file's old or new text and never half of each.
        zelvo::SettleInterruptedSaves(FileName);
        struct stat st;
        if (::stat(FileName.c_str(), &st) != 0)
            return; // nothing to load
        file.open(FileName, std::ios::binary);
        if (!file)
            throw std::system_error(errno, std::generic_category(),
                                    "Cannot open the file \"" + FileName + "\"");
        AStream = &file;
    }
    FCurrentStreamPos = 0;
    FFileName = FileName;
    FIllegalControlCodes = false;
    zelvo::MemoTextHost* host = TextHost();
    // No change notifications while the rows are rebuilt.
    TNotifyEvent onChange = std::move(OnChange);
    OnChange = nullptr;
    struct Restore {
        TQXMemoStrings* self;
        TNotifyEvent& onChange;
        zelvo::MemoTextHost* host;
        ~Restore()
        {
            self->OnChange = std::move(onChange);
            if (host)
                host->FOpeningFile = false;
        }
    } restore{this, onChange, host};
    if (host) {
        host->ClearSelection(true);
        if (bClearUndo)
            host->ClearUndo();
        host->FOpeningFile = true;
        FUseBOM = host->FUseBOM;
    }
    if (FMemo) {
        FMemo->SetCurX(0);
        FMemo->SetCurY(0);
        FMemo->SetLetRefresh(false);
    }
    FSaveUnicode = FCodePage == zelvo::kCodePageUtf16LE;
    FSaveUTF = FCodePage == zelvo::kCodePageUtf8;
    FSaveBigUnicode = false;
    FSaveCodePage = !FSaveUnicode && !FSaveUTF && FCodePage != zelvo::kCodePageAutoDetect;
    LoadFromStream(*AStream);
    if (FMemo && FMemo->BinaryMode()) {
        // Every 80-byte row is a line of its own.
        std::lock_guard lock(FLock);
        for (int i = 0; i < FCount; ++i)
            if (GetWrapped(i))
                Materialize(i)->SetWrapped(false);
    }
    if (FMemo) {
        FMemo->SetCurX(0);
        FMemo->SetCurY(0);
        FMemo->SetLetRefresh(true);
        FMemo->LinesChanged(false, true, true);
    }
}

void TQXMemoStrings::LoadFromStream(std::istream& Stream)
{
    FInString = false;
    BeginUpdate();
    ClearQuick();
    FBreakTally = {};
    FOddLastByte.clear();
    // A buffer whose control hands it no settings decodes with the settings' defaults
    // (UTF-8 detection on, the system code page otherwise), not with no detection at all.
    zelvo::MemoTextHost defaults;
    defaults.FDefaultEncoding = zelvo::SystemAnsiCodePage();
    zelvo::MemoTextHost* host = TextHost() ? TextHost() : &defaults;
    const std::streamoff start = Stream.tellg();
    Stream.seekg(0, std::ios::end);
    const std::streamoff end = Stream.tellg();
    Stream.seekg(start);
    const std::int64_t size = end - start;
    FSize = size;
    const bool progress = FOnProgress && size > kProgressAbove;
    struct Finally {
        TQXMemoStrings* self;
        std::int64_t size;
        bool progress;
        ~Finally()
        {
            self->FCurrentStreamPos = size;
            self->FAddToStringList = false;
            self->FAddToLastLine = false;
            if (progress)
                self->FOnProgress(-1, 0);
            self->EndUpdate();
        }
    } finally{this, std::max<std::int64_t>(end, 0), progress};
    if (start < 0 || size < 0)
        throw std::runtime_error("Invalid AnsiString header read from the stream");
    const int defaultCP = host->FDefaultEncoding;
    if (size == 0) {
        FCodePage = static_cast<std::uint32_t>(defaultCP);
        return;
    }
    if (progress)
        FOnProgress(0, size);
    host->FUseBOM = false;
    const bool binary = FMemo && FMemo->BinaryMode();

    // The first piece decides the encoding.
    std::string piece(static_cast<std::size_t>(std::min<std::int64_t>(size, kPieceBytes)), '\0');
    piece.resize(ReadBytes(Stream, piece.data(), piece.size()));
    const ChosenEncoding encoding = ChooseEncoding(
        piece, {FCodePage, FSaveUnicode, FSaveUTF, FSaveCodePage, binary}, *host, defaultCP, FOnDetectCP);
    FCodePage = static_cast<std::uint32_t>(encoding.cp);

    const TRowFit fit = CurrentRowFit();
    PieceLoad::Cutters cut{[this, fit](std::string_view bytes, const TBytesDecoder& decode, char16_t* room,
                                       TParsedPiece& out) { ParseBytePiece(bytes, fit, decode, room, out); },
                           [this, fit](std::u16string_view text, bool csv, bool& inString,
                                       TParsedPiece& out) { ParsePiece(text, fit, csv, inString, out); }};
    const int threads =
        std::clamp(FLoadThreads > 0 ? FLoadThreads : zelvo::UsableCores(), 1, kMostLoadThreads);
    PieceLoad load(*this, FInString, Stream, size, encoding, binary, !binary && IsCSVFile(), progress,
                   threads, std::move(cut));
    load.Start(std::move(piece), encoding.skip);
    if (progress)
        load.LoadReporting(FOnProgress);
    else
        load.Load();
    // The odd last byte of a UTF-16 file is no unit of the text, but it is the file's: the
    // writer puts it back.
    if (const std::string_view rest = load.LastBytes();
        encoding.decoding == Decoding::Utf16 && rest.size() % 2 != 0)
        FOddLastByte = std::string(rest.substr(rest.size() - 1));
}
