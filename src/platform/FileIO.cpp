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

constexpr int kMaxLinks = 40; // as many as the kernel follows in one path

void SetError(std::string* error, std::u16string_view name, const char* what, int err)
{
    if (error)
        *error = std::string(what) + " \"" + FileNameToNative(name) + "\": " + std::strerror(err);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& leaf)
{
    return folder.ends_with('/') ? folder + leaf : folder + "/" + leaf;
}

// The file that a save of name writes: symbolic links followed to the end, also when the last
// one points to a file that does not exist yet (a save creates it there, and the link stays).
// 0 or an errno.
int ResolveTarget(const std::string& name, std::string& resolved)
{
    std::string path = name;
    for (int hop = 0;; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        if (hop == kMaxLinks)
            return ELOOP;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) == link.size())
            return ENAMETOOLONG;
        link.resize(static_cast<std::size_t>(n));
        path = link.starts_with('/') ? link : Join(FolderOf(path), link);
    }
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real))
        resolved = real;
    else if (::realpath(FolderOf(path).c_str(), real))
        resolved = Join(real, LeafOf(path));
    else
        resolved = path; // a missing folder: the save fails there and names the file
    return 0;
}

} // namespace

std::string FileNameToNative(std::u16string_view name)
{
    return Utf16ToUtf8(name);
}

std::u16string FileNameFromNative(std::string_view name)
{
    return Utf8ToUtf16(name);
}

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
    if (const int err = ResolveTarget(nativeTarget, target_)) {
        target_ = nativeTarget;
        Fail("Cannot follow the links of", err);
        return;
    }
    temp_ = target_ + ".zelvo-save-XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0)
        Fail("Cannot create a file in the folder of", errno);
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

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
