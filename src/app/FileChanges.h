#pragma once
// Whether a document's file changed on disk since the editor last read or wrote it.
#include <cstdint>
#include <string>
#include <string_view>

class TQXMemo;

namespace zelvo {

// What the editor knows of its file: the last-write time read from the file itself right
// after the editor's own load or save (days since 1899-12-30, the same conversion every
// time, so one time gives one number), and the size then. A size of -1 is not known.
struct FileStamp {
    double time = 0;
    std::int64_t size = -1;
};

// The file's stamp now: time 0 and size -1 for a missing file.
FileStamp FileStampOf(const std::u16string& path);

// Any other write changes the time or, on a clock too coarse to tell two writes apart, most
// often the size: both are compared exactly, the size only where both sizes are known. A
// nearness in time is no sameness: a formatter's or a checkout's write a second after a save
// is a change. current.time is 0 for a missing file. A stored time of 0 (never read from or
// written to that path) counts as changed once the file exists.
bool FileStampChanged(FileStamp stored, FileStamp current);

// The editor's stamp of its file: taken from the file at path now (after the editor's own
// load or save), read back, or set to a stamp already taken.
void TakeFileStamp(TQXMemo& memo, const std::u16string& path);
FileStamp StoredFileStamp(const TQXMemo& memo);
void SetFileStamp(TQXMemo& memo, FileStamp stamp);

// Names no file on disk stands behind: empty, marked with a leading "*", or without a folder.
bool FileCheckSkipsName(std::u16string_view path);

// The answers of the question about a changed or deleted file.
enum FileChangeAnswer { fcaClosed = 0, fcaYes = 1, fcaNo = 2, fcaYesToAll = 3, fcaNoToAll = 4 };

} // namespace zelvo
