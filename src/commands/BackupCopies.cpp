/*
 * Puts a marker and a time stamp between a file's base name and extension to name its backup, and
 * finds older backups again by the same pieces. MakeBackupCopy drives the rest: it builds the
 * name, makes the folder if needed, copies the file, then lists the backups and deletes the
 * oldest. A change to the name format has to be made in BackupName, FindBackups and ParseStamp
 * together.
 */
#include "commands/BackupCopies.h"

#include "platform/FileIO.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <tuple>

namespace zelvo {

namespace {

// Written by BackupName and searched for by FindBackups; copies named with a different marker are
// not found and so never rotated out.
constexpr std::u16string_view kMarker = u"_(qx-scrivo_";

namespace fs = std::filesystem;

fs::path NativePath(std::u16string_view name)
{
    return fs::path(FileNameToNative(name));
}

struct NameParts {
    std::u16string folder, base, extension;
};

NameParts Split(std::u16string_view path)
{
    NameParts parts;
    const std::size_t slash = path.rfind(u'/');
    const std::u16string_view leaf = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    parts.folder =
        slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash));
    // ".profile" is a base name, not an extension.
    const std::size_t dot = leaf.rfind(u'.');
    // The extension keeps its dot, so base plus extension gives back the leaf: "a.tar.gz" splits
    // into "a.tar" and ".gz", "notes" into "notes" and nothing.
    const bool hasExtension = dot != std::u16string_view::npos && dot > 0;
    parts.base = std::u16string(hasExtension ? leaf.substr(0, dot) : leaf);
    parts.extension = hasExtension ? std::u16string(leaf.substr(dot)) : std::u16string();
    return parts;
}

std::u16string Join(const std::u16string& folder, std::u16string_view leaf)
{
    return folder.empty() ? std::u16string(leaf) : folder + u"/" + std::u16string(leaf);
}

void AppendNumber(std::u16string& out, int value, int width)
{
    std::string digits = std::to_string(value);
    // A value wider than the width is kept whole: 7 at width 2 gives "07", 123 at width 1 gives
    // "123".
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    out.append(digits.begin(), digits.end());
}

// The time a backup's stamp gives, for ordering; false for a name without one.
bool ParseStamp(std::u16string_view stamp, std::array<int, 7>& fields)
{
    std::size_t i = 0;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (i >= stamp.size() || stamp[i] < u'0' || stamp[i] > u'9')
            return false;
        int value = 0;
        // Nine digits at most, so the value fits an int; a tenth then stands where a separator or
        // ")" must be, and the stamp is refused.
        for (int digits = 0; i < stamp.size() && stamp[i] >= u'0' && stamp[i] <= u'9' && digits < 9;
             ++i, ++digits)
            value = value * 10 + (stamp[i] - u'0');
        fields[f] = value;
        if (f + 1 < fields.size()) {
            static constexpr char16_t kSeparators[] = u"-- ...";
            if (i >= stamp.size() || stamp[i] != kSeparators[f])
                return false;
            ++i;
        }
    }
    return i < stamp.size() && stamp[i] == u')';
}

std::u16string Lower(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

} // namespace

BackupTime LocalBackupTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // tm counts years from 1900 and months from 0. The millisecond remainder is negative for a
    // clock before the epoch, so it is brought back into 0 to 999.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

std::u16string BackupStamp(const BackupTime& t)
{
    std::u16string s;
    AppendNumber(s, t.year, 4);
    s += u'-';
    AppendNumber(s, t.month, 2);
    s += u'-';
    AppendNumber(s, t.day, 2);
    s += u' ';
    AppendNumber(s, t.hour, 2);
    s += u'.';
    AppendNumber(s, t.minute, 2);
    s += u'.';
    AppendNumber(s, t.second, 2);
    s += u'.';
    AppendNumber(s, t.millisecond, 1);
    return s;
}

std::u16string BackupName(std::u16string_view target, std::u16string_view stamp, bool bBackupExt)
{
    const NameParts parts = Split(target);
    std::u16string leaf =
        parts.base + std::u16string(kMarker) + std::u16string(stamp) + u")" + parts.extension;
    if (bBackupExt)
        leaf += u".bak";
    return Join(parts.folder, leaf);
}

std::vector<std::u16string> FindBackups(std::u16string_view target, bool bBackupExt)
{
    const NameParts parts = Split(target);
    const std::u16string prefix = parts.base + std::u16string(kMarker);
    // For "a.txt" the names must end in ".txt.bak" with bBackupExt and in ".txt" without it, so
    // there the two kinds are rotated separately.
    const std::u16string suffix = parts.extension + (bBackupExt ? u".bak" : u"");
    struct Found {
        std::u16string path;
        bool dated;
        std::array<int, 7> time;
        std::u16string lower;
    };
    std::vector<Found> found;
    std::error_code ec;
    const fs::path folder = parts.folder.empty() ? fs::path(".") : NativePath(parts.folder);
    // A folder that cannot be read sets ec and gives an empty list instead of an exception; an
    // error midway keeps what was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        const std::u16string leaf = FileNameFromNative(it->path().filename().string());
        // The length is tested first: it keeps the subtraction below from wrapping and prevents
        // prefix and suffix from matching the same characters.
        if (leaf.size() < prefix.size() + suffix.size() || leaf.compare(0, prefix.size(), prefix) != 0 ||
            leaf.compare(leaf.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        Found f{Join(parts.folder, leaf), false, {}, Lower(leaf)};
        f.dated = ParseStamp(std::u16string_view(leaf).substr(prefix.size()), f.time);
        found.push_back(std::move(f));
    }
    // By the time the name carries: the names' own order puts 10 ms before 9 ms.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // False sorts before true, so names without a full stamp are the first to be rotated out;
        // the lower-case name settles equal times.
        return std::tie(a.dated, a.time, a.lower) < std::tie(b.dated, b.time, b.lower);
    });
    std::vector<std::u16string> paths;
    for (Found& f : found)
        paths.push_back(std::move(f.path));
    return paths;
}

BackupTarget BackupTargetFor(std::u16string_view file, std::u16string_view backupFolder,
                             bool canReportMissing)
{
    const NameParts parts = Split(file);
    const std::u16string leaf = parts.base + parts.extension;
    if (backupFolder.empty())
        return {std::u16string(file), false};
    std::u16string folder(backupFolder);
    // One slash is left, so "/" stays a path and front() below has a character to read.
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    if (DirectoryExists(folder))
        return {Join(folder, leaf), false};
    if (folder.front() == u'/') {
        if (canReportMissing)
            return {{}, true};
        // With "/mnt/old/" missing, "/home/a.txt" gets the target "/home/old/a.txt";
        // MakeBackupCopy creates that folder when it is needed.
        folder = folder.substr(folder.rfind(u'/') + 1);
    }
    return {Join(Join(parts.folder, folder), leaf), false};
}

bool MakeBackupCopy(std::u16string_view file, std::u16string_view target, bool bBackupExt, int maxFiles,
                    const BackupTime& time, std::string* error)
{
    const std::u16string name = BackupName(target, BackupStamp(time), bBackupExt);
    const NameParts parts = Split(target);
    if (!parts.folder.empty() && !DirectoryExists(parts.folder)) {
        std::string why;
        if (!MakeDirectories(parts.folder, &why)) {
            if (error)
                *error = "Cannot create the backup folder " + FileNameToNative(parts.folder) + ": " + why;
            return false;
        }
    }
    // Rotation starts only once the copy exists, so a failed copy costs no older backup.
    if (!CopyFileAtomic(file, name, error))
        return false;
    std::vector<std::u16string> backups = FindBackups(target, bBackupExt);
    // Both spellings come from Join on the same folder, so the new copy is matched here. Taking it
    // out protects it even when the clock was set back and older copies carry later times.
    std::erase(backups, name);
    // The new copy takes one of the maxFiles places. With maxFiles 3 and five older copies, keep
    // is 2 and the three oldest go; with 0 or less only the new copy remains.
    const int keep = std::max(maxFiles - 1, 0);
    for (std::size_t i = 0; static_cast<int>(backups.size() - i) > keep; ++i) {
        std::error_code ec;
        fs::remove(NativePath(backups[i]), ec); // a copy that cannot go stays; the save goes on
    }
    return true;
}

} // namespace zelvo
