// Saving text files: byte-order mark, line breaks of the document's kind (or each line's own
// in a mixed document), every encoding, and a file write that never loses the old file.
#include "textbuf/CharsetMap.h"
#include "textbuf/MemoServices.h"
#include "textbuf/MemoTextHost.h"
#include "textbuf/QXMemoStrings.h"

#include "platform/CodePages.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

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

// A file replaced as a whole: the text goes to a new file beside the target, which is
// flushed to disk and then renamed over the target, so that a failed write at any point
// leaves the target as it was. The new file takes the target's permission bits (and,
// where allowed, its owner); a symbolic link is followed so that the link stays a link.
class ReplacingFile final : public ByteSink {
public:
    explicit ReplacingFile(const std::string& target)
    {
        char resolved[PATH_MAX];
        target_ = ::realpath(target.c_str(), resolved) ? std::string(resolved) : target;
        temp_ = target_ + ".zelvo-save-XXXXXX";
        fd_ = ::mkstemp(temp_.data());
        if (fd_ < 0)
            Fail("Cannot create a file in the folder of", errno);
    }
    ~ReplacingFile() override { Discard(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Ok() const { return fd_ >= 0 && error_.empty(); }
    std::string Error() const override { return error_; }

    bool Write(const char* p, std::size_t n) override
    {
        if (!Ok())
            return false;
        while (n > 0) {
            const ssize_t w = ::write(fd_, p, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return Fail("Cannot write", errno);
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }

    bool Commit()
    {
        if (!Ok())
            return false;
        struct stat st;
        if (::stat(target_.c_str(), &st) == 0) {
            if (::fchown(fd_, st.st_uid, st.st_gid) != 0) {
                // Another owner cannot be kept by an ordinary user; the file is still saved.
            }
            if (::fchmod(fd_, st.st_mode & 07777) != 0)
                return Fail("Cannot set the permissions of", errno);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            if (::fchmod(fd_, 0666 & ~mask) != 0)
                return Fail("Cannot set the permissions of", errno);
        }
        if (::fsync(fd_) != 0)
            return Fail("Cannot flush", errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return Fail("Cannot close", errno);
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            return Fail("Cannot replace", errno);
        temp_.clear();
        SyncFolder();
        return true;
    }

private:
    bool Fail(const char* what, int err)
    {
        if (error_.empty())
            error_ = std::string(what) + " \"" + target_ + "\": " + std::strerror(err);
        return false;
    }
    void Discard()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (!temp_.empty())
            ::unlink(temp_.c_str());
        temp_.clear();
    }
    // The rename itself reaches the disk with the folder's entry.
    void SyncFolder() const
    {
        const std::size_t slash = target_.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : target_.substr(0, slash);
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return;
        (void)::fsync(dir);
        ::close(dir);
    }

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::string error_;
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

void TQXMemoStrings::EncodeText(std::u16string_view text, std::string& out, bool& lossless) const
{
    const zelvo::MemoTextHost* host = TextHost();
    if (FMemo && FMemo->BinaryMode()) {
        AppendLow8Bits(text, out, lossless);
    } else if (FSaveUnicode || FSaveBigUnicode) {
        zelvo::AppendUtf16Bytes(out, text, FSaveBigUnicode);
    } else if (FSaveUTF) {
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
    } else if (host && host->FIsASCII) {
        AppendLow8Bits(text, out, lossless);
    } else {
        std::string bytes;
        if (!WideToCodePage(std::u16string(text), static_cast<int>(FCodePage), bytes))
            lossless = false;
        out += bytes;
    }
}

bool TQXMemoStrings::WriteText(zelvo::TextSink& sink)
{
    std::lock_guard lock(FLock);
    FLastError.clear();
    std::string bytes;
    if (FUseBOM) {
        if (FSaveUnicode)
            bytes = "\xFF\xFE";
        if (FSaveBigUnicode)
            bytes = "\xFE\xFF";
        if (FSaveUTF)
            bytes = "\xEF\xBB\xBF";
    }
    const bool binary = FMemo && FMemo->BinaryMode();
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
    std::u16string text;
    std::int64_t written = 0;
    for (int first = 0; first < FCount || !bytes.empty(); first += batch) {
        text.clear();
        const int last = std::min(first + batch, FCount);
        for (int r = first; r < last; ++r) {
            text += FList[r].FString.View();
            if (!binary && r + 1 < FCount && !GetWrapped(r + 1))
                text += breakBefore(r + 1);
        }
        bool lossless = true;
        EncodeText(text, bytes, lossless);
        if (!lossless && !FAllowCharLoss) {
            FCharsLost = true;
            FLastError = "Code page " + std::to_string(FCodePage) +
                         " cannot hold some characters of the text (from row " + std::to_string(first + 1) +
                         ")";
            return false;
        }
        // Batches are gathered into writes of about a megabyte.
        if (bytes.size() < kWriteBytes && last < FCount)
            continue;
        if (!bytes.empty() && !sink.Write(bytes.data(), bytes.size())) {
            FLastError = sink.Error();
            return false;
        }
        written += static_cast<std::int64_t>(bytes.size());
        bytes.clear();
    }
    FCurrentStreamPos = static_cast<std::int32_t>(std::min<std::int64_t>(written, INT32_MAX));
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
            FCurrentStreamPos = static_cast<std::int32_t>(std::min<std::int64_t>(end, INT32_MAX));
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
    ReplacingFile file(FileName);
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
