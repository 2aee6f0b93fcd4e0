// The crash-recovery list's reader on any bytes: what it reads is written and read back as
// itself, and every copy name it would make fits the file system.
#include "SettingsFolderFuzz.h"

#include "app/Recovery.h"
#include "platform/FileIO.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelvo::fuzz::Check;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The input itself is never compared with the formatted text: the parser may drop or repair
    // damaged parts, but the records it does return must survive a round trip.
    const std::vector<zelvo::RecoveryRecord> read = zelvo::ParseRecoveryList(bytes);
    const std::vector<zelvo::RecoveryRecord> back = zelvo::ParseRecoveryList(zelvo::FormatRecoveryList(read));
    // Must hold before the loop, which uses the indexes of the first list on both.
    Check(back.size() == read.size(), std::to_string(read.size()) + " records read, " +
                                          std::to_string(back.size()) + " after writing them");
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::string n = "record " + std::to_string(i) + ": ";
        Check(back[i].name == read[i].name, n + "name " + zelvo::Utf16ToUtf8(read[i].name));
        Check(back[i].path == read[i].path, n + "path " + zelvo::Utf16ToUtf8(read[i].path));
        Check(back[i].remote == read[i].remote, n + "remote " + zelvo::Utf16ToUtf8(read[i].remote));
        Check(back[i].modified == read[i].modified, n + "modified");
        Check(!zelvo::StampsDiffer(back[i].stamp, read[i].stamp), n + "time");
        // The first argument is fixed, so only the index and the input's path vary the name.
        const std::u16string copy =
            zelvo::RecoveryCopyName(u"12-kx3b9q1a", static_cast<int>(i), read[i].path);
        // The limit counts bytes of the native name, not UTF-16 units: in UTF-8 a single unit can
        // take three bytes.
        Check(zelvo::FileNameToNative(copy).size() <= zelvo::kMaxFileNameBytes, n + "copy name too long");
        // A slash would lead into another folder, and a null would end the name early in a system
        // call.
        Check(copy.find(u'/') == std::u16string::npos && copy.find(u'\0') == std::u16string::npos,
              n + "copy name is no file name");
    }
    return 0;
}
