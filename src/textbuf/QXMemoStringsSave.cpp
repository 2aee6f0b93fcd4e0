// Saving text files: byte-order mark, line breaks of the document's kind (or each line's own
// in a mixed document), every encoding, and a file write that never loses the old file.
#include "textbuf/CharsetMap.h"
#include "textbuf/MemoServices.h"
#include "textbuf/MemoTextHost.h"
#include "textbuf/QXMemoStrings.h"

#include "platform/CodePages.h"
#include "platform/Cores.h"
#include "platform/FileIO.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <vector>

// Where the encoded text goes: a caller's stream or a file being replaced.
class zelvo::TextSink {
public:
    virtual ~TextSink() = default;
    virtual bool Write(const char* p, std::size_t n) = 0;
    virtual std::string Error() const = 0;
};

namespace {

constexpr int kBatchRows = 100;
constexpr int kLargeBatchRows = 300;
constexpr int kLargeDocumentRows = 10000;
constexpr std::size_t kWriteBytes = 1 << 20;
// A large document is encoded on this many threads at most, in pieces of about this many chars,
// with up to this many pieces a thread waiting to be written.
constexpr int kMostSaveThreads = 16;
constexpr std::size_t kPieceChars = 1 << 18;
constexpr std::size_t kPiecesAheadPerThread = 2;

using ByteSink = zelvo::TextSink;

class StreamSink final : public ByteSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    bool Write(const char* p, std::size_t n) override
    {
        out_.write(p, static_cast<std::streamsize>(n));
        return static_cast<bool>(out_);
    }
    std::string Error() const override { return "Cannot write to the stream"; }

private:
    std::ostream& out_;
};

// A file replaced as a whole through a new file beside it (see zelvo::ReplacingFile).
class FileSink final : public ByteSink {
public:
    explicit FileSink(const std::string& target) : file_(target) {}
    bool Write(const char* p, std::size_t n) override { return file_.Write(p, n); }
    std::string Error() const override { return file_.Error(); }
    bool Commit() { return file_.Commit(); }

private:
    zelvo::ReplacingFile file_;
};

void AppendLow8Bits(std::u16string_view text, std::string& out, bool& lossless)
{
    const std::size_t start = out.size();
    out.resize(start + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] > 0xFF)
            lossless = false;
        out[start + i] = static_cast<char>(text[i] & 0xFF);
    }
}

// How a document's text goes out: the low 8 bits of each char (a binary document, an ASCII
// one), as UTF-16, as UTF-8, or through the page's encoder.
enum class TextOut : std::uint8_t { Low8Bits, Utf16, Utf8, CodePage };

TextOut TextOutFor(bool binary, bool utf16, bool utf8, bool ascii)
{
    return binary  ? TextOut::Low8Bits
           : utf16 ? TextOut::Utf16
           : utf8  ? TextOut::Utf8
           : ascii ? TextOut::Low8Bits
                   : TextOut::CodePage;
}

// How a row loaded one byte a char can go out without widening it first: as its bytes (the
// low 8 bits of each char), as UTF-8, as its bytes when windows-1252 holds each char at its own
// value (all but U+0080 to U+009F), or not at all (the page needs the encoder).
enum class NarrowOut : std::uint8_t { None, Bytes, Utf8, Windows1252 };

bool HoldsNoC1Controls(std::string_view bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char b) {
        const auto c = static_cast<unsigned char>(b);
        return c >= 0x80 && c < 0xA0;
    });
}

// Chars U+0000 to U+00FF, one byte each, as UTF-8: the ASCII bytes as they are, each other
// byte as two.
void AppendLatin1AsUtf8(std::string_view bytes, std::string& out)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t high = 0;
    std::size_t i = 0;
    for (std::uint64_t w; bytes.size() - i >= 8; i += 8) {
        std::memcpy(&w, bytes.data() + i, 8);
        high += static_cast<std::size_t>(std::popcount(w & kHighBits));
    }
    for (; i < bytes.size(); ++i)
        high += static_cast<unsigned char>(bytes[i]) >> 7;
    const std::size_t start = out.size();
    if (high == 0) {
        out.append(bytes);
        return;
    }
    out.resize(start + bytes.size() + high);
    char* o = out.data() + start;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        // The ASCII run first, eight bytes at a time: most rows have a high byte or two.
        const char* q = p;
        for (std::uint64_t w; end - q >= 8; q += 8) {
            std::memcpy(&w, q, 8);
            if (w & kHighBits)
                break;
        }
        while (q < end && static_cast<unsigned char>(*q) < 0x80)
            ++q;
        std::memcpy(o, p, static_cast<std::size_t>(q - p));
        o += q - p;
        if (q < end) {
            const auto c = static_cast<unsigned char>(*q++);
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        p = q;
    }
}

// Rows 0 .. Rows - 1 cut into pieces of whole batches and about kPieceChars chars, encoded on
// Threads threads (Encode(worker, from, to, bytes) gives the first row of a batch that lost
// chars, or -1) and handed to Write in their order on the calling thread, which stops at the
// first false. Few pieces wait to be written at a time, so the bytes held stay small beside the
// text. An exception from Encode or Write is thrown on once every thread has stopped.
struct SideBySideRows {
    int Threads;
    int Rows;
    int Batch;
};

bool EncodeSideBySide(const SideBySideRows& Cut, const std::function<std::size_t(int Row)>& Chars,
                      const std::function<int(int Worker, int From, int To, std::string& Out)>& Encode,
                      const std::function<bool(const std::string& Bytes, int Lossy)>& Write)
{
    struct Piece {
        int from = 0;
        int to = 0;
        int lossy = -1;
        bool done = false;
        std::string bytes;
        std::exception_ptr failure;
    };
    const std::size_t window = static_cast<std::size_t>(Cut.Threads) * kPiecesAheadPerThread;
    std::mutex held;
    std::condition_variable changed;
    std::deque<Piece> pieces; // claimed and not yet written, in the rows' order
    // Written pieces' buffers, taken again by the next pieces: a buffer grows once and its pages
    // are not faulted in again for every piece.
    std::vector<std::string> spare;
    int nextRow = 0;
    bool stop = false;
    std::exception_ptr failure;
    auto encode = [&](int worker) {
        for (;;) {
            Piece* piece = nullptr;
            std::string out;
            {
                std::unique_lock lock(held);
                changed.wait(lock, [&] { return stop || nextRow >= Cut.Rows || pieces.size() < window; });
                if (stop || nextRow >= Cut.Rows)
                    return;
                const int from = nextRow;
                std::size_t chars = 0;
                int row = from;
                do {
                    for (const int end = std::min(row + Cut.Batch, Cut.Rows); row < end; ++row)
                        chars += Chars(row);
                } while (row < Cut.Rows && chars < kPieceChars);
                nextRow = row;
                piece = &pieces.emplace_back(); // a deque's elements stay put as others come and go
                piece->from = from;
                piece->to = row;
                if (!spare.empty()) {
                    out = std::move(spare.back());
                    spare.pop_back();
                }
            }
            int lossy = -1;
            std::exception_ptr thrown;
            try {
                lossy = Encode(worker, piece->from, piece->to, out);
            } catch (...) {
                thrown = std::current_exception();
            }
            {
                const std::lock_guard lock(held);
                piece->bytes = std::move(out);
                piece->lossy = lossy;
                piece->failure = thrown;
                piece->done = true;
            }
            changed.notify_all();
        }
    };
    auto write = [&] {
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(held);
                changed.wait(lock,
                             [&] { return pieces.empty() ? nextRow >= Cut.Rows : pieces.front().done; });
                if (pieces.empty())
                    return true;
                piece = std::move(pieces.front());
                pieces.pop_front();
            }
            changed.notify_all();
            if (piece.failure) {
                failure = piece.failure;
                return false;
            }
            if (!Write(piece.bytes, piece.lossy))
                return false;
            piece.bytes.clear();
            const std::lock_guard lock(held);
            spare.push_back(std::move(piece.bytes));
        }
    };
    bool ok = false;
    zelvo::RunSideBySide(Cut.Threads + 1, [&](int run) {
        if (run > 0) {
            encode(run - 1);
            return;
        }
        // The encoders stop however the writing ends, a throw included.
        struct Stop {
            std::mutex& held;
            std::condition_variable& changed;
            bool& stop;
            ~Stop()
            {
                {
                    const std::lock_guard lock(held);
                    stop = true;
                }
                changed.notify_all();
            }
        } stopping{held, changed, stop};
        ok = write();
    });
    if (failure)
        std::rethrow_exception(failure);
    return ok;
}

// How many rows ahead of the one being written the chars of a row are asked for.
constexpr int kRowsAhead = 16;

void PrefetchChars(const zelvo::RowText& Text)
{
    const std::string_view narrow = Text.NarrowBytes();
    if (narrow.empty())
        return;
    __builtin_prefetch(narrow.data());
    __builtin_prefetch(narrow.data() + narrow.size() - 1);
}

// The kind an EditorConfig end_of_line value asks for; current when the value is unknown.
TSysTextType EditorConfigKind(const std::u16string& endOfLine, TSysTextType value, TSysTextType current)
{
    if (endOfLine.empty())
        return value;
    if (endOfLine == u"crlf")
        return sttWindows;
    if (endOfLine == u"lf")
        return sttUnix;
    if (endOfLine == u"cr")
        return sttMac;
    return current;
}

} // namespace

void TQXMemoStrings::EncodeText(std::u16string_view text, std::string& out, bool& lossless,
                                std::unique_ptr<CodePageWriter>& pages) const
{
    const zelvo::MemoTextHost* host = TextHost();
    const TextOut kind = TextOutFor(FMemo && FMemo->BinaryMode(), FSaveUnicode || FSaveBigUnicode, FSaveUTF,
                                    host && host->FIsASCII);
    if (kind == TextOut::Low8Bits) {
        AppendLow8Bits(text, out, lossless);
    } else if (kind == TextOut::Utf16) {
        zelvo::AppendUtf16Bytes(out, text, FSaveBigUnicode);
    } else if (kind == TextOut::Utf8) {
        // ASCII runs narrow unit by unit; the rest (surrogate pairs and the bytes a load
        // could not read as UTF-8 included) goes through the lossless encoder.
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t j = i;
            while (j < text.size() && text[j] < 0x80)
                ++j;
            out.append(text.begin() + static_cast<std::ptrdiff_t>(i),
                       text.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
            while (j < text.size() && text[j] >= 0x80)
                ++j;
            if (j > i)
                out += zelvo::Utf16ToUtf8(text.substr(i, j - i));
            i = j;
        }
    } else {
        // Bytes a load could not read in the page came in as U+DC00 + byte (a low surrogate
        // without its high one) and go back out as that byte; the runs between them convert.
        auto keptByte = [&](std::size_t i) {
            return text[i] >= 0xDC00 && text[i] <= 0xDCFF &&
                   (i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF);
        };
        if (!pages)
            pages = std::make_unique<CodePageWriter>(static_cast<int>(FCodePage));
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t j = i;
            while (j < text.size() && !keptByte(j))
                ++j;
            if (j > i && !pages->Write(text.substr(i, j - i), out))
                lossless = false;
            for (; j < text.size() && keptByte(j); ++j)
                out += static_cast<char>(text[j] & 0xFF);
            i = j;
        }
    }
}

bool TQXMemoStrings::WriteText(zelvo::TextSink& sink)
{
    std::lock_guard lock(FLock);
    FLastError.clear();
    std::string bytes;
    const bool binary = FMemo && FMemo->BinaryMode();
    // A binary document holds its mark as data; a second one in front would grow the file
    // by a mark on every save.
    if (FUseBOM && !binary) {
        if (FSaveUnicode)
            bytes = "\xFF\xFE";
        if (FSaveBigUnicode)
            bytes = "\xFE\xFF";
        if (FSaveUTF)
            bytes = "\xEF\xBB\xBF";
    }
    const std::string_view tail =
        !binary && (FSaveUnicode || FSaveBigUnicode) ? std::string_view(FOddLastByte) : std::string_view();
    const bool mixed =
        FSysTextType == sttMixedWindows || FSysTextType == sttMixedUnix || FSysTextType == sttMixedMac;
    const std::u16string_view kindBreak = FSysTextType == sttUnix  ? u"\n"
                                          : FSysTextType == sttMac ? u"\r"
                                                                   : u"\r\n";
    // The break before the line whose first row is row.
    auto breakBefore = [&](int row) -> std::u16string_view {
        if (!mixed)
            return kindBreak;
        const TTextAttribute* a = PeekAttribute(row);
        const bool cr = a && a->LinefeedCR();
        const bool lf = a && a->LinefeedLF();
        return cr && !lf ? u"\r" : lf && !cr ? u"\n" : u"\r\n";
    };
    const int batch = FCount > kLargeDocumentRows ? kLargeBatchRows : kBatchRows;
    // The way EncodeText writes the text, for the rows that can skip it.
    const zelvo::MemoTextHost* host = TextHost();
    const TextOut kind =
        TextOutFor(binary, FSaveUnicode || FSaveBigUnicode, FSaveUTF, host && host->FIsASCII);
    const NarrowOut narrowOut = kind == TextOut::Low8Bits                        ? NarrowOut::Bytes
                                : kind == TextOut::Utf8                          ? NarrowOut::Utf8
                                : kind == TextOut::CodePage && FCodePage == 1252 ? NarrowOut::Windows1252
                                                                                 : NarrowOut::None;
    // What encoding consecutive rows carries from one row to the next.
    struct RowRun {
        std::u16string text;    // rows waiting for the encoder
        std::u16string scratch; // a narrow row widened for the encoder, not for good
        std::unique_ptr<CodePageWriter> pages;
        bool lossless = true;
        bool wroteRow = false;
    };
    // Rows From .. To - 1 (From the first row of a batch) and the breaks after them appended to
    // Out; the first row of the first batch that lost chars, or -1.
    auto encodeRows = [&](RowRun& run, int from, int to, std::string& out) {
        // Text waiting for the encoder goes out before any bytes written past it.
        auto encodeWaiting = [&] {
            if (!run.text.empty())
                EncodeText(run.text, out, run.lossless, run.pages);
            run.text.clear();
        };
        // Most rows of a loaded document are still one byte a char: they go straight into the
        // bytes, without being widened, gathered and narrowed again.
        auto appendRow = [&](int r) {
            const std::string_view narrow =
                narrowOut != NarrowOut::None ? FList[r].FString.NarrowBytes() : std::string_view();
            if (narrow.empty() || (narrowOut == NarrowOut::Windows1252 && !HoldsNoC1Controls(narrow))) {
                run.text += FList[r].FString.Read(run.scratch);
                return;
            }
            encodeWaiting();
            if (narrowOut != NarrowOut::Utf8)
                out.append(narrow);
            else
                AppendLatin1AsUtf8(narrow, out);
        };
        auto appendBreak = [&](std::u16string_view lineBreak) {
            if (narrowOut == NarrowOut::None || !run.text.empty()) {
                run.text += lineBreak;
                return;
            }
            for (const char16_t c : lineBreak)
                out += static_cast<char>(c);
        };
        int lossy = -1;
        for (int first = from; first < to; first += batch) {
            run.lossless = true;
            const int last = std::min(first + batch, to);
            for (int r = first; r < last; ++r) {
                // A row's chars lie wherever the load or an edit put them, out of order once
                // the rows are sorted: asked for rows ahead, they arrive side by side.
                if (narrowOut != NarrowOut::None && r + kRowsAhead < to)
                    PrefetchChars(FList[r + kRowsAhead].FString);
                if (FTextDiffRows) {
                    // Compare-mode placeholders are no lines of the document: a line break goes
                    // only between two rows that are written.
                    if (!GetLineEnabled(r))
                        continue;
                    if (!binary && run.wroteRow && !GetWrapped(r))
                        appendBreak(breakBefore(r));
                    run.wroteRow = true;
                    appendRow(r);
                    continue;
                }
                appendRow(r);
                if (!binary && r + 1 < FCount && !GetWrapped(r + 1))
                    appendBreak(breakBefore(r + 1));
            }
            encodeWaiting();
            if (!run.lossless && lossy < 0)
                lossy = first;
        }
        return lossy;
    };
    auto charsLost = [&](int first) {
        FCharsLost = true;
        FLastError = "Code page " + std::to_string(FCodePage) +
                     " cannot hold some characters of the text (from row " + std::to_string(first + 1) + ")";
        return false;
    };
    std::int64_t written = 0;
    auto put = [&](std::string_view out) {
        if (!out.empty() && !sink.Write(out.data(), out.size())) {
            FLastError = sink.Error();
            return false;
        }
        written += static_cast<std::int64_t>(out.size());
        return true;
    };
    // Rows lie where the load or the last edit left them, which a sort has put out of order:
    // a large document's rows are read on several threads, a cache miss each, and written in
    // order. A page's encoder carries state from row to row, and so do compare-mode rows.
    const int threads = FCount > kLargeDocumentRows && kind != TextOut::CodePage && !FTextDiffRows
                            ? std::clamp(zelvo::UsableCores(), 1, kMostSaveThreads)
                            : 1;
    if (threads > 1) {
        if (!put(bytes))
            return false;
        std::vector<RowRun> runs(static_cast<std::size_t>(threads));
        const bool ok = EncodeSideBySide(
            {threads, FCount, batch},
            [&](int row) { return static_cast<std::size_t>(FList[row].FString.Length()); },
            [&](int worker, int from, int to, std::string& out) {
                return encodeRows(runs[static_cast<std::size_t>(worker)], from, to, out);
            },
            [&](const std::string& out, int lossy) {
                if (lossy >= 0 && !FAllowCharLoss)
                    return charsLost(lossy);
                return put(out);
            });
        if (!ok || !put(tail))
            return false;
        FCurrentStreamPos = written;
        return true;
    }
    RowRun run;
    for (int first = 0; first == 0 || first < FCount; first += batch) {
        const int last = std::min(first + batch, FCount);
        if (encodeRows(run, first, last, bytes) >= 0 && !FAllowCharLoss)
            return charsLost(first);
        // Batches are gathered into writes of about a megabyte.
        if (bytes.size() < kWriteBytes && last < FCount)
            continue;
        if (last >= FCount) {
            if (run.pages)
                run.pages->Finish(bytes);
            bytes += tail;
        }
        if (!put(bytes))
            return false;
        bytes.clear();
    }
    FCurrentStreamPos = written;
    return true;
}

bool TQXMemoStrings::SaveTextToStream(std::ostream& Stream)
{
    FCharsLost = false;
    StreamSink sink(Stream);
    const bool ok = WriteText(sink);
    if (ok) {
        const auto end = Stream.tellp();
        if (end >= 0)
            FCurrentStreamPos = end;
    }
    return ok;
}

void TQXMemoStrings::SaveToStream(std::ostream& Stream)
{
    if (!SaveTextToStream(Stream))
        throw std::runtime_error(FLastError);
}

void TQXMemoStrings::SaveToFile(const std::string& FileName)
{
    if (!SaveToFile(FileName, nullptr))
        throw std::runtime_error(FLastError);
}

bool TQXMemoStrings::SaveToFile(const std::string& FileName, std::ostream* AStream)
{
    zelvo::MemoTextHost* host = TextHost();
    if (host)
        FUseBOM = host->FUseBOM;
    FSaveUnicode = FCodePage == zelvo::kCodePageUtf16LE;
    FSaveBigUnicode = FCodePage == zelvo::kCodePageUtf16BE;
    FSaveUTF = FCodePage == zelvo::kCodePageUtf8;
    FSaveCodePage = false;
    if (AStream)
        return SaveTextToStream(*AStream);
    FCharsLost = false;
    FileSink file(FileName);
    bool ok = WriteText(file) && file.Commit();
    if (!ok && FLastError.empty())
        FLastError = file.Error();
    // A write that failed is shown; text the code page cannot hold is the caller's question.
    if (!ok && !FCharsLost && host)
        host->ShowSaveError(FLastError);
    return ok;
}

// ---------------------------------------------------------------------------------------

void TQXMemoStrings::SetSysTextType(TSysTextType Value)
{
    const zelvo::MemoTextHost* host = TextHost();
    FSysTextType = EditorConfigKind(host ? host->FEdCfg_EndOfLine : std::u16string(), Value, FSysTextType);
}

void TQXMemoStrings::SetNewlineType(TSysTextType Value)
{
    SetSysTextType(Value);
    const bool cr = FSysTextType == sttWindows || FSysTextType == sttMac;
    const bool lf = FSysTextType == sttWindows || FSysTextType == sttUnix;
    std::lock_guard lock(FLock);
    for (int i = 0; i < FCount; ++i)
        SetBreakFlags(i, cr, lf);
}
