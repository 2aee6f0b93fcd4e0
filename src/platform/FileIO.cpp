#include "platform/FileIO.h"

#include "platform/Utf8.h"

#include <filesystem>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo {

namespace {

constexpr std::size_t kWriteChunk = std::size_t(1) << 20;
constexpr std::string_view kSaveTag = ".zelvo-save-";
constexpr std::string_view kReadyTag = ".zelvo-new-";
constexpr int kMaxLinks = 40; // as many as the kernel follows in one path
constexpr const char* kReplaced = "another file was put in its place";
constexpr const char* kRemoved = "its name was removed";

void SetError(std::string* error, std::u16string_view name, const char* what, int err)
{
    if (error)
        *error = std::string(what) + " \"" + FileNameToNative(name) + "\": " + std::strerror(err);
}

FileFaultHook& FaultHook()
{
    static FileFaultHook hook;
    return hook;
}

int Fault(FileStep step, const std::string& path)
{
    const FileFaultHook& hook = FaultHook();
    return hook ? hook(step, path) : 0;
}

// The files this process is writing. A leftover that carries our own process id is stale
// exactly when it is not among them (its lock cannot tell, as the lock is ours too). The
// mutex is held while such a file is made and while leftovers are settled, so that neither
// sees the other half done.
std::mutex& OwnFilesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& OwnFiles()
{
    static std::set<std::string> files;
    return files;
}

constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ULL;

// A hash of bytes, continued from h where they follow earlier ones.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = kFnvStart)
{
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string Hex16(std::uint64_t v)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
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

// How the names of a save's own files beside target begin: the target's name, shortened
// (with a hash of the whole, so that it stays its own) where the rest would pass the file
// system's limit on a name.
std::string LeftoverPrefix(const std::string& target)
{
    std::string leaf = LeafOf(target);
    if (leaf.size() > 128)
        leaf = leaf.substr(0, 96) + "~" + Hex16(Fnv1a(leaf));
    return leaf;
}

// In the state folder, files of every folder meet: a hash of the whole path tells them apart.
std::string StatePrefix(const std::string& target)
{
    return Hex16(Fnv1a(target));
}

// Where the new text of an in-place write goes when the file's own folder takes no new
// file: per user, and kept over a restart, as the text matters most after a crash.
std::string StateFolder()
{
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.local/state";
    else
        return {};
    return base + "/Zelvo/saving";
}

bool MakeFolders(const std::string& path)
{
    for (std::size_t i = 1; i <= path.size(); ++i)
        if ((i == path.size() || path[i] == '/') && ::mkdir(path.substr(0, i).c_str(), 0700) != 0 &&
            errno != EEXIST)
            return false;
    return true;
}

// The folders, other than a file's own, that hold the new text of its in-place writes: the
// state folder, else (no home, or one that takes nothing) the system's temporary folder.
std::vector<std::string> ElsewhereFolders()
{
    std::vector<std::string> folders;
    if (std::string state = StateFolder(); !state.empty())
        folders.push_back(std::move(state));
    const char* tmp = std::getenv("TMPDIR");
    folders.push_back(std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/zelvo-saving-" +
                      std::to_string(::geteuid()));
    return folders;
}

// A folder of this user's alone, made when missing: in a shared folder such as /tmp, another
// user could have made it first.
bool OwnFolder(const std::string& path, bool make)
{
    if (make && !MakeFolders(path))
        return false;
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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

bool ProcessAlive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// Makes a new file from pattern (ending in XXXXXX) that this process owns until it releases
// it: listed as ours and locked, which is how a later save tells it from a leftover.
int CreateOwnFile(std::string& pattern, int& err)
{
    if ((err = Fault(FileStep::Create, pattern)) != 0)
        return -1;
    std::lock_guard lock(OwnFilesMutex());
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    // Where the file system has no locks, the process id in the name still tells.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    OwnFiles().insert(pattern);
    return fd;
}

// Closes a file made by CreateOwnFile; one that is not removed becomes a leftover for later
// saves and reads to settle.
void DropOwnFile(int fd, const std::string& path, bool remove)
{
    if (remove)
        ::unlink(path.c_str());
    if (fd >= 0)
        ::close(fd);
    std::lock_guard lock(OwnFilesMutex());
    OwnFiles().erase(path);
}

// Gives a file made by CreateOwnFile its final name; its lock goes with it. 0 or an errno.
int RenameOwnFile(const std::string& from, const std::string& to)
{
    std::lock_guard lock(OwnFilesMutex());
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errno;
    OwnFiles().erase(from);
    OwnFiles().insert(to);
    return 0;
}

// Writes all of p at offset (at the file's position when offset is negative), a piece at a
// time; 0 or an errno.
int WriteAt(int fd, const std::string& path, const char* p, std::size_t n, off_t offset)
{
    while (n > 0) {
        if (const int err = Fault(FileStep::Write, path))
            return err;
        const std::size_t piece = std::min(n, kWriteChunk);
        const ssize_t w = offset < 0 ? ::write(fd, p, piece) : ::pwrite(fd, p, piece, offset);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        if (offset >= 0)
            offset += w;
    }
    return 0;
}

int Resize(int fd, const std::string& path, std::size_t size)
{
    if (const int err = Fault(FileStep::Resize, path))
        return err;
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int Flush(int fd, const std::string& path)
{
    if (const int err = Fault(FileStep::Flush, path))
        return err;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int ReadAll(int fd, std::string& out)
{
    out.clear();
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        out.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
}

// Reads up to n bytes at offset, fewer only at the end of the file; the count, or -1 with errno.
ssize_t ReadAt(int fd, char* p, std::size_t n, off_t offset)
{
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, p + got, n - got, offset + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// Two files read side by side from their starts, a piece at a time.
struct Likeness {
    std::uint64_t common = 0; // how many leading bytes they share
    bool equal = false;
};

int CompareFiles(int a, int b, Likeness& out)
{
    out = {};
    std::string pa(kWriteChunk, '\0'), pb(kWriteChunk, '\0');
    for (off_t at = 0;;) {
        const ssize_t na = ReadAt(a, pa.data(), pa.size(), at);
        const ssize_t nb = na < 0 ? 0 : ReadAt(b, pb.data(), pb.size(), at);
        if (na < 0 || nb < 0)
            return errno;
        const std::size_t n = static_cast<std::size_t>(std::min(na, nb));
        const std::size_t same = static_cast<std::size_t>(
            std::mismatch(pa.begin(), pa.begin() + static_cast<std::ptrdiff_t>(n), pb.begin()).first -
            pa.begin());
        out.common += same;
        if (same < n || na != nb)
            return 0;
        if (na == 0) {
            out.equal = true;
            return 0;
        }
        at += na;
    }
}

int HashFile(int fd, std::uint64_t& hash)
{
    hash = kFnvStart;
    std::string piece(kWriteChunk, '\0');
    for (off_t at = 0;;) {
        const ssize_t n = ReadAt(fd, piece.data(), piece.size(), at);
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        hash = Fnv1a(std::string_view(piece.data(), static_cast<std::size_t>(n)), hash);
        at += n;
    }
}

// Writes the bytes of the file `from` over the start of `to` and cuts `to` to their length;
// 0 or an errno. The writes go through the fault seam under toPath.
int CopyInto(int to, const std::string& toPath, int from)
{
    std::string piece(kWriteChunk, '\0');
    off_t at = 0;
    for (;;) {
        const ssize_t n = ReadAt(from, piece.data(), piece.size(), at);
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        if (const int err = WriteAt(to, toPath, piece.data(), static_cast<std::size_t>(n), at))
            return err;
        at += n;
    }
    return Resize(to, toPath, static_cast<std::size_t>(at));
}

// Opens a file of ours to write into it. A read-only file is saved as a read-only file always
// is: write access is lent only for the open, as the open file stays writable after the mode
// is taken back. -1 with err set when it cannot be opened.
int OpenForWriting(const std::string& path, int& err)
{
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    err = fd < 0 ? errno : 0;
    if (fd < 0 && err == EACCES) {
        const int ro = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (ro >= 0 && ::fstat(ro, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            !(st.st_mode & S_IWUSR) && ::fchmod(ro, (st.st_mode & 07777) | S_IWUSR) == 0) {
            fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            err = fd < 0 ? errno : 0;
            (void)::fchmod(ro, st.st_mode & 07777);
        }
        if (ro >= 0)
            ::close(ro);
    }
    return fd;
}

// A new or removed name reaches the disk with its folder's entry.
void SyncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    (void)::fsync(dir);
    ::close(dir);
}

// A file that a save of some target made and that may have outlived it.
struct Leftover {
    std::string path;
    bool ready = false; // the whole new text of an in-place write, else a new file in the making
    pid_t pid = 0;
    std::uint64_t oldSize = 0; // ready texts: size and hash of the text that the write replaces
    std::uint64_t oldHash = 0;
    struct timespec made {};
};

template <typename T> bool ParseNumber(std::string_view text, T& value, int base)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// Reads "<pid>-XXXXXX", or "<pid>-<size>-<hash>-XXXXXX" for a ready text, the part of a name
// after its tag; false for any other name, which is then none of ours.
bool ParseLeftover(std::string_view rest, Leftover& out)
{
    std::vector<std::string_view> fields;
    for (std::size_t dash; (dash = rest.find('-')) != std::string_view::npos; rest.remove_prefix(dash + 1))
        fields.push_back(rest.substr(0, dash));
    fields.push_back(rest);
    if (fields.size() != (out.ready ? 4u : 2u) || fields.back().size() != 6)
        return false;
    if (!std::all_of(fields.back().begin(), fields.back().end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return false;
    if (!ParseNumber(fields[0], out.pid, 10) || out.pid <= 0)
        return false;
    return !out.ready || (ParseNumber(fields[1], out.oldSize, 10) && fields[2].size() == 16 &&
                          ParseNumber(fields[2], out.oldHash, 16));
}

void CollectLeftovers(const std::string& folder, const std::string& prefix, std::vector<Leftover>& out)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        name.remove_prefix(prefix.size());
        Leftover found;
        found.ready = name.starts_with(kReadyTag);
        if (!found.ready && !name.starts_with(kSaveTag))
            continue;
        name.remove_prefix(found.ready ? kReadyTag.size() : kSaveTag.size());
        if (!ParseLeftover(name, found))
            continue;
        found.path = Join(folder, entry->d_name);
        struct stat st;
        if (::lstat(found.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        found.made = st.st_mtim;
        out.push_back(std::move(found));
    }
    ::closedir(dir);
}

// Opens a leftover whose writer is gone, holding its lock so that no other reader settles it
// at the same time; -1 while its writer may still be at work, or when that cannot be told.
int OpenIfStale(const Leftover& found)
{
    if (found.pid == ::getpid() ? OwnFiles().count(found.path) != 0 : ProcessAlive(found.pid))
        return -1;
    const int fd = ::open(found.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A lock that is held belongs to a live writer, whatever its process id says here (it
    // may run in another process namespace); without locks, the process id tells.
    if (stale && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        stale = false;
    if (!stale) {
        ::close(fd);
        return -1;
    }
    return fd;
}

enum class Settled { Yes, No, NotOurs };

// Settles the ready text of an in-place write whose writer is gone with the file it was
// made for. The write copies that text over the file from its start and then cuts the file to
// its length, so that a kill leaves the file as it was, part new bytes and part old ones, or
// whole: each of these is finished from the ready text. A file that is none of them was
// written by another program since, and is left to it.
Settled FinishFromReadyText(int readyFd, const Leftover& found, const std::string& target)
{
    struct stat ready;
    if (::fstat(readyFd, &ready) != 0)
        return Settled::No;
    // A further name, or an owner who could not have written the file, makes the bytes anyone's.
    if (ready.st_nlink != 1)
        return Settled::NotOurs;
    int err = 0;
    const int fd = OpenForWriting(target, err);
    if (fd < 0)
        return Settled::No; // no file to finish: the text stays
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (ready.st_uid != ::geteuid() && ready.st_uid != st.st_uid)) {
        ::close(fd);
        return Settled::NotOurs;
    }
    Likeness likeness;
    bool settled = CompareFiles(fd, readyFd, likeness) == 0;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const auto readySize = static_cast<std::uint64_t>(ready.st_size);
    std::uint64_t hash = 0;
    const bool untouched = settled && !likeness.equal && size == found.oldSize && HashFile(fd, hash) == 0 &&
                           hash == found.oldHash;
    // Part way, the file keeps its old length while that is longer than what went in, and is
    // the start of the new text once that is longer.
    const bool cutShort = (size == found.oldSize && likeness.common > 0) ||
                          (size > found.oldSize && size < readySize && likeness.common == size);
    if (settled && !likeness.equal) {
        if (untouched || cutShort)
            settled = CopyInto(fd, target, readyFd) == 0 && Flush(fd, target) == 0;
        else
            settled = false;
    }
    ::close(fd);
    return settled ? Settled::Yes : Settled::No;
}

// Settles what interrupted saves of target left behind; returns the ready texts that could not
// be settled, which a save that succeeds makes obsolete.
std::vector<std::string> Settle(const std::string& target)
{
    std::vector<Leftover> found;
    CollectLeftovers(FolderOf(target), LeftoverPrefix(target), found);
    for (const std::string& folder : ElsewhereFolders())
        if (OwnFolder(folder, false))
            CollectLeftovers(folder, StatePrefix(target), found);
    // Oldest first: each ready text was written over what the one before it left.
    std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) {
        return a.made.tv_sec != b.made.tv_sec ? a.made.tv_sec < b.made.tv_sec
                                              : a.made.tv_nsec < b.made.tv_nsec;
    });
    std::vector<std::string> unsettled;
    std::lock_guard lock(OwnFilesMutex());
    for (const Leftover& leftover : found) {
        const int fd = OpenIfStale(leftover);
        if (fd < 0)
            continue;
        const Settled settled = leftover.ready ? FinishFromReadyText(fd, leftover, target) : Settled::Yes;
        if (settled == Settled::Yes)
            ::unlink(leftover.path.c_str());
        else if (settled == Settled::No)
            unsettled.push_back(leftover.path);
        ::close(fd);
    }
    return unsettled;
}

const char* KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    return "not a regular file";
}

} // namespace

ReplacingFile::FileState ReplacingFile::FileState::Of(const struct stat& st)
{
    return {true,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec};
}

bool ReplacingFile::ChangedSinceStart(int fd)
{
    if (fd >= 0 && NameMoved(fd))
        return true;
    struct stat st;
    const bool found = fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(target_.c_str(), &st) == 0;
    const FileState now = found && S_ISREG(st.st_mode) ? FileState::Of(st) : FileState{};
    if (now.exists != start_.exists || now.device != start_.device || now.inode != start_.inode)
        return ChangedFromOutside(now.exists ? kReplaced : kRemoved);
    return now != start_ && ChangedFromOutside("its size or time changed");
}

// A rename over the name, or its removal, leaves an open file as it was: only the name tells.
bool ReplacingFile::NameMoved(int fd)
{
    struct stat named, open;
    const bool found = ::stat(target_.c_str(), &named) == 0;
    if (found && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino)
        return false;
    return ChangedFromOutside(found ? kReplaced : kRemoved);
}

bool ReplacingFile::ChangedFromOutside(const char* how)
{
    error_ = "\"" + target_ + "\" was changed by another program during the save (" + how +
             "); the text was not saved";
    return true;
}

std::string FileNameToNative(std::u16string_view name)
{
    return Utf16ToUtf8(name);
}

std::u16string FileNameFromNative(std::string_view name)
{
    return Utf8ToUtf16(name);
}

std::u16string LowerExtension(std::u16string_view path)
{
    const std::size_t slash = path.find_last_of(u'/');
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string_view::npos)
        return {};
    std::u16string ext(name.substr(dot));
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return ext;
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

bool MakeDirectories(std::u16string_view folder, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(FileNameToNative(folder), ec);
    if (ec && error)
        *error = ec.message();
    return !ec;
}

void SettleInterruptedSaves(const std::string& nativeName)
{
    std::string target;
    if (ResolveTarget(nativeName, target) == 0)
        Settle(target);
}

void SetFileFaultHook(FileFaultHook hook)
{
    FaultHook() = std::move(hook);
}

std::optional<std::string> ReadFileBytes(std::u16string_view name, std::string* error)
{
    const std::string native = FileNameToNative(name);
    SettleInterruptedSaves(native);
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, name, "Cannot open", errno);
        return std::nullopt;
    }
    std::string bytes;
    if (const int err = ReadAll(fd, bytes)) {
        SetError(error, name, "Cannot read", err);
        ::close(fd);
        return std::nullopt;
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

bool CopyFileAtomic(std::u16string_view from, std::u16string_view to, std::string* error)
{
    const std::string source = FileNameToNative(from);
    SettleInterruptedSaves(source);
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, from, "Cannot open", errno);
        return false;
    }
    struct stat st;
    const bool haveMode = ::fstat(fd, &st) == 0;
    ReplacingFile file(FileNameToNative(to));
    std::string chunk(std::size_t{1} << 20, '\0');
    bool ok = file.Ok();
    while (ok) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetError(error, from, "Cannot read", errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        ok = file.Write(chunk.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    ok = ok && file.Commit();
    if (!ok) {
        if (error)
            *error = file.Error();
        return false;
    }
    if (haveMode)
        (void)::chmod(FileNameToNative(to).c_str(), st.st_mode & 07777);
    return true;
}

ReplacingFile::ReplacingFile(const std::string& nativeTarget)
{
    if (const int err = ResolveTarget(nativeTarget, target_)) {
        target_ = nativeTarget;
        Fail("Cannot follow the links of", err);
        return;
    }
    superseded_ = Settle(target_);
    struct stat st;
    const bool found = ::stat(target_.c_str(), &st) == 0;
    // A pipe, a socket or a device is no file to replace: a new file renamed over it would
    // take its place (and over /dev/null, the system's), and writing into it is no save.
    if (found && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        error_ = "Cannot save to \"" + target_ + "\": it is " + KindOf(st.st_mode) +
                 ", not a regular file; it is left as it is";
        return;
    }
    const bool exists = found && S_ISREG(st.st_mode);
    start_ = exists ? FileState::Of(st) : FileState{};
    // A rename would leave the other names of the file with the old text.
    if (exists && st.st_nlink > 1) {
        OpenInPlace(0);
        return;
    }
    int err = 0;
    if (CreateNewFile(FolderOf(target_), LeftoverPrefix(target_), err))
        return;
    if (exists && (err == EACCES || err == EPERM))
        OpenInPlace(err);
    else
        Fail("Cannot create a file in the folder of", err);
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::CreateNewFile(const std::string& folder, const std::string& prefix, int& err)
{
    tempFolder_ = folder;
    tempPrefix_ = prefix;
    temp_ = Join(folder, prefix) + std::string(kSaveTag) + std::to_string(::getpid()) + "-XXXXXX";
    fd_ = CreateOwnFile(temp_, err);
    if (fd_ < 0)
        temp_.clear();
    return fd_ >= 0;
}

bool ReplacingFile::OpenInPlace(int createError)
{
    inPlace_ = true;
    int err = 0;
    targetFd_ = OpenForWriting(target_, err);
    if (targetFd_ < 0) // when a new file beside it was not possible either, that is the first cause
        return Fail(createError ? "Cannot create a file in the folder of" : "Cannot open for writing",
                    createError ? createError : err);
    struct stat st;
    if (::fstat(targetFd_, &st) != 0)
        return Fail("Cannot open for writing", errno);
    originalMode_ = st.st_mode & 07777;
    // The new text goes whole to a file of its own before any of it goes into the file: beside
    // it where the folder allows, else where this user keeps such files.
    if (!createError && CreateNewFile(FolderOf(target_), LeftoverPrefix(target_), err))
        return true;
    if (createError)
        err = createError;
    if (err == EACCES || err == EPERM || err == EROFS)
        for (const std::string& folder : ElsewhereFolders())
            if (OwnFolder(folder, true) && CreateNewFile(folder, StatePrefix(target_), err))
                return true;
    return Fail("Cannot keep the new text, before it goes into the file, for", err);
}

bool ReplacingFile::Write(const char* p, std::size_t n)
{
    if (!Ok())
        return false;
    if (const int err = WriteAt(fd_, temp_, p, n, -1))
        return Fail("Cannot write", err);
    return true;
}

bool ReplacingFile::Commit()
{
    if (!Ok())
        return false;
    const bool ok = inPlace_ ? CommitInPlace() : CommitByRename();
    if (ok) {
        for (const std::string& path : superseded_)
            ::unlink(path.c_str());
        superseded_.clear();
    }
    return ok;
}

bool ReplacingFile::CommitByRename()
{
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
    if (const int err = Flush(fd_, temp_))
        return Fail("Cannot flush", err);
    // Closing gives up the lock; until the rename the process id in the name guards the file.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return Fail("Cannot close", errno);
    // What another program wrote meanwhile would be lost without a word.
    if (ChangedSinceStart(-1))
        return false;
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        return Fail("Cannot replace", errno);
    DropOwnFile(-1, temp_, false);
    temp_.clear();
    SyncFolder(FolderOf(target_));
    return true;
}

// The new text is on the disk whole before the first of its bytes goes into the file, and stays
// until the last is flushed: a kill at any moment leaves either the old file whole or the new
// text beside it, from which the next read or save finishes the write. A write that fails puts
// back the old bytes, read before it began.
bool ReplacingFile::CommitInPlace()
{
    if (const int err = Flush(fd_, temp_))
        return Fail("Cannot flush", err);
    std::string old;
    if (const int err = ReadAll(targetFd_, old))
        return Fail("Cannot read", err);
    if (ChangedSinceStart(targetFd_))
        return false;
    // Its name tells a later read that it is whole and what it replaces, so that a file cut
    // short can be told from one another program wrote since.
    const std::string ready = Join(tempFolder_, tempPrefix_) + std::string(kReadyTag) +
                              std::to_string(::getpid()) + "-" + std::to_string(old.size()) + "-" +
                              Hex16(Fnv1a(old)) + "-" + temp_.substr(temp_.size() - 6);
    if (const int err = RenameOwnFile(temp_, ready))
        return Fail("Cannot keep the new text, before it goes into the file, for", err);
    temp_ = ready;
    SyncFolder(tempFolder_);

    // A change from outside while the new text was written is seen before any byte goes in.
    bool changed = ChangedSinceStart(targetFd_);
    int err = changed ? 0 : CopyInto(targetFd_, target_, fd_);
    if (!err && !changed)
        err = Flush(targetFd_, target_);
    // One that came while the bytes went in: the file must hold exactly what was written.
    if (!err && !changed) {
        Likeness likeness;
        changed = CompareFiles(targetFd_, fd_, likeness) == 0 && !likeness.equal;
        if (changed)
            error_ = "\"" + target_ +
                     "\" was changed by another program during the save; it holds neither the saved text nor "
                     "its own, and the text was not saved";
    }
    // A name renamed over or removed while the bytes went in: they reached only the file's other
    // names, which get their old bytes back as after a failed write.
    const bool moved = !err && !changed && NameMoved(targetFd_);
    // The old bytes go back after a failed write; a file another program wrote is left to it.
    const bool putBack = (err != 0 || moved) && WriteAt(targetFd_, target_, old.data(), old.size(), 0) == 0 &&
                         Resize(targetFd_, target_, old.size()) == 0 && Flush(targetFd_, target_) == 0;
    // A name that leads elsewhere keeps no new text: no later read could finish the write through it.
    const bool keepReady = err != 0 && !putBack;
    RestoreMode();
    ::close(targetFd_);
    targetFd_ = -1;
    DropOwnFile(fd_, temp_, !keepReady);
    fd_ = -1;
    temp_.clear();
    SyncFolder(tempFolder_);
    if (moved && !putBack)
        error_ += "; its other names could not be given their old content back and hold the new text";
    if (err == 0)
        return !changed && !moved;
    Fail("Cannot write", err);
    if (keepReady)
        error_ += "; its old content could not be put back, and the whole new text is kept in \"" + ready +
                  "\", from which the next read of the file finishes it";
    return false;
}

// A write clears the set-id bits of a file, which a rename would have kept.
void ReplacingFile::RestoreMode()
{
    struct stat st;
    if (targetFd_ >= 0 && ::fstat(targetFd_, &st) == 0 && (st.st_mode & 07777) != originalMode_ &&
        (st.st_mode & 07777) == (originalMode_ & ~(S_ISUID | S_ISGID)))
        (void)::fchmod(targetFd_, originalMode_);
}

bool ReplacingFile::Fail(const char* what, int err)
{
    if (error_.empty())
        error_ = std::string(what) + " \"" + target_ + "\": " + std::strerror(err);
    return false;
}

void ReplacingFile::Discard()
{
    if (!temp_.empty()) {
        DropOwnFile(fd_, temp_, true);
        fd_ = -1;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    temp_.clear();
    if (targetFd_ >= 0)
        ::close(targetFd_);
    targetFd_ = -1;
}

} // namespace zelvo
