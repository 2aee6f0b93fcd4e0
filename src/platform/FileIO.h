#pragma once
// Whole-file reads and writes. File names are UTF-16, as the rest of the editor holds
// them, and become UTF-8 bytes for the file system. A write goes through a temporary
// file in the same folder that is renamed over the target, so a failed write never
// leaves a half-written file behind.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

std::string FileNameToNative(std::u16string_view name);
std::u16string FileNameFromNative(std::string_view name);

bool FileExists(std::u16string_view name);
bool DirectoryExists(std::u16string_view name);

// The bytes of the file; nullopt with *error naming the file and the cause.
std::optional<std::string> ReadFileBytes(std::u16string_view name, std::string* error = nullptr);
// Replaces the file's content; keeps the mode of an existing file.
bool WriteFileAtomic(std::u16string_view name, std::string_view bytes, std::string* error = nullptr);

// A file replaced as a whole: the bytes go to a new file beside the target, which is flushed
// to disk and then renamed over the target, so that a failed write at any point leaves the
// target as it was. The new file takes the target's permission bits (and, where allowed, its
// owner); a symbolic link is followed, also to a target that does not exist yet, so that the
// link stays a link. Without Commit the new file is removed.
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
    bool Fail(const char* what, int err);
    void Discard();
    void SyncFolder() const;

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::string error_;
};

} // namespace zelvo
