/*
 * Reads a file's last-write time and size into a stamp, keeps the stamp in the memo's file role,
 * and tells from two stamps whether the file was written, created or deleted in between.
 */
#include "app/FileChanges.h"

#include "app/DocumentOpening.h"
#include "editor/MemoFileRole.h"
#include "platform/FileIO.h"

#include <filesystem>
#include <system_error>

namespace zelvo {

FileStamp FileStampOf(const std::u16string& path)
{
    FileStamp stamp;
    stamp.time = FileTimeStampOf(path);
    std::error_code ec;
    const auto size = std::filesystem::file_size(FileNameToNative(path), ec);
    // An unreadable size stays -1, and FileStampChanged then goes by the time alone.
    if (!ec)
        stamp.size = static_cast<std::int64_t>(size);
    return stamp;
}

bool FileStampChanged(FileStamp stored, FileStamp current)
{
    if (stored.time > 0)
        return stored.time != current.time ||
               (stored.size >= 0 && current.size >= 0 && stored.size != current.size);
    // Reached when the stored time is 0 or negative; a negative one gives false whatever the
    // file's state is now.
    return stored.time == 0 && current.time > 0;
}

void TakeFileStamp(TQXMemo& memo, const std::u16string& path)
{
    SetFileStamp(memo, FileStampOf(path));
}

FileStamp StoredFileStamp(const TQXMemo& memo)
{
    FileStamp stamp;
    const MemoFileRole& file = FileRoleOf(memo);
    stamp.time = file.FileTimeStamp();
    stamp.size = file.FileSize();
    return stamp;
}

void SetFileStamp(TQXMemo& memo, FileStamp stamp)
{
    MemoFileRole& file = FileRoleOf(memo);
    file.SetFileTimeStamp(stamp.time);
    file.SetFileSize(stamp.size);
}

bool FileCheckSkipsName(std::u16string_view path)
{
    return path.empty() || path.front() == u'*' || path.find_first_of(u"/\\") == std::u16string_view::npos;
}

} // namespace zelvo
