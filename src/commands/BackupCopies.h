#pragma once
// Backup copies a save leaves of the file it replaces: their names (the file's base name,
// a marker with the local time of the save, the file's extension, ".bak" when asked for),
// the folder they go to, and the rotation that keeps a configured number of them.
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

struct BackupTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
BackupTime LocalBackupTime();

// "yyyy-mm-dd hh.mm.ss.z", the milliseconds without leading zeros.
std::u16string BackupStamp(const BackupTime& time);

// Folder/Base_(qx-scrivo_<stamp>)Ext of a target path, ".bak" appended with bBackupExt.
std::u16string BackupName(std::u16string_view target, std::u16string_view stamp, bool bBackupExt);

// The existing backups of a target path in its folder (folders among them skipped), oldest
// first: by the time in their names, names that carry none first.
std::vector<std::u16string> FindBackups(std::u16string_view target, bool bBackupExt);

// Where the backup of `file` is named after, for the backup folder the settings give:
// the file itself for none; the folder's file of that name when the folder exists; else a
// sub-folder of the file's folder. An absolute folder that does not exist is reported
// (absoluteMissing) when the caller can say so to the user; otherwise its last component
// is taken as that sub-folder.
struct BackupTarget {
    std::u16string path;
    bool absoluteMissing = false;
};
BackupTarget BackupTargetFor(std::u16string_view file, std::u16string_view backupFolder,
                             bool canReportMissing);

// Copies `file` to a new backup of `target` (its folder made when missing), then removes
// the oldest backups beyond maxFiles, never the new one. The file itself is only read, so
// a failure anywhere leaves it as it was. False, with the reason, when no copy was made.
bool MakeBackupCopy(std::u16string_view file, std::u16string_view target, bool bBackupExt, int maxFiles,
                    const BackupTime& time, std::string* error = nullptr);

} // namespace zelvo
