#pragma once
// Whole-file reads and writes. File names are UTF-16, as the rest of the editor holds
// them, and become UTF-8 bytes for the file system. A write goes through a temporary
// file in the same folder that is renamed over the target, or, where a rename cannot
// serve, into the file itself from a whole copy of the new bytes kept on the disk meanwhile,
// so a failed write never leaves a half-written file behind.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace zelvo {

std::string FileNameToNative(std::u16string_view name);
std::u16string FileNameFromNative(std::string_view name);
// The lower-case extension of a path, with its dot; empty when the file name has none.
std::u16string LowerExtension(std::u16string_view path);

bool FileExists(std::u16string_view name);
bool DirectoryExists(std::u16string_view name);
// Makes the folder and whatever parents it lacks; False with *error giving the cause.
bool MakeDirectories(std::u16string_view folder, std::string* error = nullptr);

// The bytes of the file; nullopt with *error naming the file and the cause. What an
// interrupted save of the file left behind is settled first (see SettleInterruptedSaves).
std::optional<std::string> ReadFileBytes(std::u16string_view name, std::string* error = nullptr);
// Replaces the file's content; keeps the mode of an existing file.
bool WriteFileAtomic(std::u16string_view name, std::string_view bytes, std::string* error = nullptr);
// Copies a file's bytes to `to` the same way, piece by piece: `to` is either left as it was
// or holds the whole copy. A copy takes the source's permission bits.
bool CopyFileAtomic(std::u16string_view from, std::u16string_view to, std::string* error = nullptr);

// A save cut short by a kill or a crash leaves its new file beside the file (an in-place
// write's may lie in the state folder or the system's temporary folder instead); their names
// start with the file's name (a hard-linked file's leftovers are found through the name it
// was saved under) and carry the writer's process id. Once that writer is gone, a new file
// still in the making is removed, and an in-place write whose new text was whole on the disk
// is finished from it, so that the file holds either its old or its new text. Files of
// writers still running are left alone.
// Reads and saves call this; so should any other reader of a file that the editor saves.
void SettleInterruptedSaves(const std::string& nativeName);

// A file replaced as a whole. Normally the bytes go to a new file beside the target, which
// is flushed to disk and then renamed over the target, so that a failed write at any point
// leaves the target as it was; the new file takes the target's permission bits (and, where
// allowed, its owner). A symbolic link is followed, also to a target that does not exist
// yet, so that the link stays a link.
// A rename would part a file with several hard links from its other names, and it is not
// possible in a folder without write access; such a file is written in place: the new bytes
// go to a new file first (beside it, else in the user's state folder, else in the system's
// temporary folder), which is flushed and then copied over the file, and removed once the
// file is flushed. A failed copy puts the old bytes back. Without Commit nothing changes and
// the new file is removed. A save during which another program writes the file, renames
// another file over its name or removes the name fails and says so; that program's file is
// left as it made it.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& nativeTarget);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Ok() const { return fd_ >= 0 && error_.empty(); }
    // What went wrong, naming the file; empty while all is well.
    std::string Error() const { return error_; }
    bool Write(const char* p, std::size_t n);
    bool Commit();

private:
    // What identifies the content of a regular file: where a save finds other values at its
    // end than at its start, another program wrote meanwhile.
    struct FileState {
        bool exists = false;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, seconds = 0, nanoseconds = 0;
        static FileState Of(const struct stat& st);
        bool operator==(const FileState&) const = default;
    };
    // True (with the error set) when the target, or the open file fd, no longer is as the
    // save found it, or the target's name no longer leads to fd.
    bool ChangedSinceStart(int fd);
    // True (with the error set) when the target's name no longer leads to the open file fd.
    bool NameMoved(int fd);
    bool ChangedFromOutside(const char* how);
    bool Fail(const char* what, int err);
    bool CommitByRename();
    bool CommitInPlace();
    bool CreateNewFile(const std::string& folder, const std::string& prefix, int& err);
    bool OpenInPlace(int createError);
    void RestoreMode();
    void Discard();

    std::string target_;
    std::string temp_;       // the new file, where the bytes go first
    std::string tempFolder_; // its folder, and how its name begins
    std::string tempPrefix_;
    int fd_ = -1;       // of the new file
    int targetFd_ = -1; // of the target written in place
    bool inPlace_ = false;
    unsigned originalMode_ = 0;           // of an in-place target, which a write may change
    std::vector<std::string> superseded_; // new texts of older writes that this save makes obsolete
    FileState start_;
    std::string error_;
};

// The steps of a save at which the file system can fail.
enum class FileStep { Create, Write, Resize, Flush };
// Lets tests make a step of a save fail: called before each step with the file concerned
// (for Create, the name pattern of the file to be made); a non-zero result fails the step
// with that errno. Empty unless a test sets it.
using FileFaultHook = std::function<int(FileStep step, const std::string& nativePath)>;
void SetFileFaultHook(FileFaultHook hook);

} // namespace zelvo
