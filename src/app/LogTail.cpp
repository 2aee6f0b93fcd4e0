#include "app/LogTail.h"

#include "platform/CodePages.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zelvo {

namespace {

// What one look at the file reads at most: a log that grew by more is caught up over the
// next looks instead of holding up the window.
constexpr std::int64_t kMostPerPoll = 16 * 1024 * 1024;

} // namespace

LogTail::LogTail(std::u16string path, std::int64_t consumed, int codePage)
    : path_(std::move(path)), consumed_(std::max<std::int64_t>(0, consumed)), codePage_(codePage)
{
    Restart(consumed_);
}

LogTail::~LogTail() = default;

void LogTail::Restart(std::int64_t consumed)
{
    consumed_ = std::max<std::int64_t>(0, consumed);
    // A page that cannot be opened reads as UTF-8, which keeps any byte.
    decoder_ = std::make_unique<CodePageDecoder>(codePage_, true);
    if (!decoder_->IsOpen())
        decoder_ = std::make_unique<CodePageDecoder>(kCodePageUtf8, true);
}

LogTail::Change LogTail::Poll(std::u16string& Added)
{
    Added.clear();
    const std::string native = FileNameToNative(path_);
    std::error_code error;
    const auto size = std::filesystem::file_size(native, error);
    if (error)
        return Change::None;
    const auto now = static_cast<std::int64_t>(size);
    if (now < consumed_)
        return Change::Shrunk;
    if (now == consumed_)
        return Change::None;
    std::ifstream in(native, std::ios::binary);
    if (!in)
        return Change::None;
    in.seekg(consumed_);
    std::string bytes(static_cast<std::size_t>(std::min(now - consumed_, kMostPerPoll)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    if (bytes.empty())
        return Change::None;
    consumed_ += static_cast<std::int64_t>(bytes.size());
    decoder_->Decode(bytes.data(), bytes.size(), Added, false);
    return Change::Grown;
}

} // namespace zelvo
