#include "platform/FileIO.h"

#include "platform/Utf8.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo {

namespace {

void SetError(std::string* error, std::u16string_view name, const char* what, int err)
{
    if (error)
        *error = std::string(what) + " \"" + FileNameToNative(name) + "\": " + std::strerror(err);
}

} // namespace

std::string FileNameToNative(std::u16string_view name) { return Utf16ToUtf8(name); }

std::u16string FileNameFromNative(std::string_view name) { return Utf8ToUtf16(name); }

bool FileExists(std::u16string_view name)
{
    struct stat st;
    return ::stat(FileNameToNative(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::u16string_view name)
{
    struct stat st;
    return ::stat(FileNameToNative(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> ReadFileBytes(std::u16string_view name, std::string* error)
{
    int fd = ::open(FileNameToNative(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, name, "Cannot open", errno);
        return std::nullopt;
    }
    std::string bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetError(error, name, "Cannot read", errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool WriteFileAtomic(std::u16string_view name, std::string_view bytes, std::string* error)
{
    ReplacingFile file(FileNameToNative(name));
    const bool ok = file.Write(bytes.data(), bytes.size()) && file.Commit();
    if (!ok && error)
        *error = file.Error();
    return ok;
}

ReplacingFile::ReplacingFile(const std::string& nativeTarget)
{
    char resolved[PATH_MAX];
    target_ = ::realpath(nativeTarget.c_str(), resolved) ? std::string(resolved) : nativeTarget;
    temp_ = target_ + ".zelvo-save-XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0)
        Fail("Cannot create a file in the folder of", errno);
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Write(const char* p, std::size_t n)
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

bool ReplacingFile::Commit()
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

bool ReplacingFile::Fail(const char* what, int err)
{
    if (error_.empty())
        error_ = std::string(what) + " \"" + target_ + "\": " + std::strerror(err);
    return false;
}

void ReplacingFile::Discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

// The rename itself reaches the disk with the folder's entry.
void ReplacingFile::SyncFolder() const
{
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    (void)::fsync(dir);
    ::close(dir);
}

} // namespace zelvo
