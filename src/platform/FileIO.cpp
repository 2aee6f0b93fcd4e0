#include "platform/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Utf8.h"

namespace zelvo {

namespace {

void SetError(std::string* error, std::u16string_view name, const char* what, int err)
{
    if (error)
        *error = std::string(what) + " \"" + FileNameToNative(name) + "\": " + std::strerror(err);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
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
    std::string target = FileNameToNative(name);
    std::string temp = target + ".zelvo-tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, name, "Cannot create a temporary file beside", errno);
        return false;
    }
    struct stat st;
    mode_t mode = 0644;
    if (::stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, name, "Cannot write", err);
    }
    return ok;
}

} // namespace zelvo
