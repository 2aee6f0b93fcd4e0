#pragma once
// Whether a document's file changed on disk since the editor last read or wrote it.
#include <string_view>

namespace zelvo {

// Stamps are days since 1899-12-30; the file systems' coarsest clocks and copies between
// them differ by a few seconds, so closer times count as the same.
inline constexpr double kFileStampTolerance = 0.00008;

// current is 0 for a missing file. A stored stamp of 0 (never read from or written to that
// path) counts as changed once the file exists.
bool FileStampChanged(double stored, double current);

// Names no file on disk stands behind: empty, marked with a leading "*", or without a folder.
bool FileCheckSkipsName(std::u16string_view path);

// The answers of the question about a changed or deleted file.
enum FileChangeAnswer { fcaClosed = 0, fcaYes = 1, fcaNo = 2, fcaYesToAll = 3, fcaNoToAll = 4 };

} // namespace zelvo
