#include "app/Recovery.h"

#include "platform/FileIO.h"
#include "platform/IniDocument.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo {

namespace {

constexpr double kDaysFrom1899To1970 = 25569.0;

std::u16string FileNamePart(std::u16string_view path)
{
    const auto slash = path.find_last_of(u"/\\");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

} // namespace

// ----- the schedule -----

AutosaveSchedule::AutosaveSchedule(Clock clock) : FClock(std::move(clock))
{
    FLastInput = FClock();
}

void AutosaveSchedule::SetClock(Clock clock)
{
    FClock = std::move(clock);
    FLastInput = FClock();
}

void AutosaveSchedule::NoteInput()
{
    FLastInput = FClock();
}

bool AutosaveSchedule::IsUserIdle() const
{
    // Full seconds: after ten of them without input. The clock is read first: input noted
    // while it is read counts.
    const std::int64_t now = FClock();
    return (now - FLastInput) / 1000 > (kIdleMs / 1000 - 1);
}

bool AutosaveSchedule::Tick(bool windowHidden)
{
    if (!IsUserIdle()) {
        FInterval = kActiveIntervalMs;
        return false;
    }
    if (windowHidden) {
        FInterval = kAfterPassIntervalMs;
        return false;
    }
    return true;
}

void AutosaveSchedule::PassEnded(bool finished)
{
    FInterval = finished ? kAfterPassIntervalMs : kActiveIntervalMs;
}

// ----- the list -----

namespace {

// The list keeps a stamp to the millisecond: closer than that, two stamps are one.
std::int64_t StampMilliseconds(double stamp)
{
    return static_cast<std::int64_t>(std::llround((stamp - kDaysFrom1899To1970) * 86400000.0));
}

} // namespace

std::u16string FormatStampText(double stamp)
{
    using namespace std::chrono;
    const sys_time<milliseconds> at{milliseconds(StampMilliseconds(stamp))};
    const auto day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss hms{at - day};
    char text[40];
    int length = 0;
    if (hms.to_duration().count() == 0)
        length = std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                               static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    else
        length =
            std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                          static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                          static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                          static_cast<int>(hms.seconds().count()));
    if (const auto ms = hms.subseconds().count(); ms != 0 && length > 0)
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%03d",
                      static_cast<int>(ms));
    return Utf8ToUtf16(text);
}

double ParseStampText(std::u16string_view text)
{
    using namespace std::chrono;
    const std::string s = Utf16ToUtf8(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    int timeEnd = -1;
    char tail = 0;
    int n = std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d%n%c", &y, &mo, &d, &h, &mi, &se, &timeEnd, &tail);
    int ms = 0;
    if (n == 7 && tail == '.') {
        // Exactly three digits of milliseconds, and nothing after them.
        const std::string_view fraction = std::string_view(s).substr(static_cast<std::size_t>(timeEnd) + 1);
        if (fraction.size() != 3 ||
            !std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 0;
        ms = std::stoi(std::string(fraction));
        n = 6;
    }
    if (n != 3 && n != 6)
        return 0;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59)
        return 0;
    const auto at = sys_days{ymd} + hours{h} + minutes{mi} + seconds{se} + milliseconds{ms};
    return kDaysFrom1899To1970 +
           static_cast<double>(duration_cast<milliseconds>(at.time_since_epoch()).count()) / 86400000.0;
}

bool StampsDiffer(double a, double b)
{
    return StampMilliseconds(a) != StampMilliseconds(b);
}

std::u16string RecoveryCopyName(std::u16string_view pass, int tab, std::u16string_view documentPath)
{
    std::u16string name(pass);
    name += u'_';
    name += Utf8ToUtf16(std::to_string(tab));
    name += u'_';
    const std::size_t prefix = name.size();
    name += FileNamePart(documentPath);
    std::replace(name.begin(), name.end(), u'\0', u'_'); // no file name holds one
    // The pass and the tab make the name unique; the document's name only helps a person
    // looking into the folder, so it gives way where the whole would pass the file system's
    // limit. The end of the stem goes first, keeping a short extension.
    const auto bytes = [](std::u16string_view s) { return FileNameToNative(s).size(); };
    if (bytes(name) <= kMaxFileNameBytes)
        return name;
    std::u16string extension;
    if (const auto dot = name.rfind(u'.');
        dot != std::u16string::npos && dot > prefix && name.size() - dot <= 16)
        extension = name.substr(dot);
    std::u16string stem = name.substr(0, name.size() - extension.size());
    while (!stem.empty() && bytes(stem) + bytes(extension) > kMaxFileNameBytes) {
        // Never half a surrogate pair.
        const bool pair = stem.size() >= 2 && stem.back() >= 0xDC00 && stem.back() <= 0xDFFF &&
                          stem[stem.size() - 2] >= 0xD800 && stem[stem.size() - 2] <= 0xDBFF;
        stem.resize(stem.size() - (pair ? 2 : 1));
    }
    return stem + extension;
}

// Values are written escaped as the settings files write them (line breaks, a blank at
// either end, DEL), so that a document's name of any characters reads back as itself and
// no name can make a line of its own.
std::string FormatRecoveryList(const std::vector<RecoveryRecord>& records)
{
    const auto value = [](std::u16string_view v) { return Utf16ToUtf8(EncodeIniValue(v)); };
    std::string text = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecoveryRecord& r = records[i];
        text += "[" + std::to_string(i) + "]\r\n";
        text += "Name=" + value(r.name) + "\r\n";
        text += "Path=" + value(r.path) + "\r\n";
        text += "Remote=" + value(r.remote) + "\r\n";
        text += std::string("Modified=") + (r.modified ? "-1" : "0") + "\r\n";
        text += "DateTime=" + (r.stamp != 0 ? Utf16ToUtf8(FormatStampText(r.stamp)) : std::string()) + "\r\n";
        text += "\r\n";
    }
    return text;
}

std::vector<RecoveryRecord> ParseRecoveryList(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Sections by number; a record is only read while its predecessors are there.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
        else if (const auto eq = line.find('='); eq != std::string_view::npos && !sections.empty())
            sections.back().second.emplace_back(std::string(Trimmed(line.substr(0, eq))),
                                                std::string(line.substr(eq + 1)));
    }
    std::vector<RecoveryRecord> records;
    for (int n = 0;; ++n) {
        const auto it = std::find_if(sections.begin(), sections.end(),
                                     [&](const auto& s) { return s.first == std::to_string(n); });
        if (it == sections.end())
            break;
        auto value = [&](std::string_view key, std::string_view def) -> std::string {
            for (const auto& [k, v] : it->second)
                if (std::equal(k.begin(), k.end(), key.begin(), key.end(),
                               [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                    return v;
            return std::string(def);
        };
        RecoveryRecord r;
        r.name = DecodeIniValue(Utf8ToUtf16(value("Name", "")));
        r.path = DecodeIniValue(Utf8ToUtf16(value("Path", "")));
        r.remote = DecodeIniValue(Utf8ToUtf16(value("Remote", "")));
        const std::string modified = value("Modified", "-1");
        r.modified = modified != "0" && modified != "false" && modified != "False";
        r.stamp = ParseStampText(Utf8ToUtf16(value("DateTime", "")));
        records.push_back(std::move(r));
    }
    return records;
}

// ----- the folder -----

RecoveryFolder::RecoveryFolder(std::u16string folder) : FFolder(std::move(folder)) {}

std::u16string RecoveryFolder::PathOf(std::u16string_view name) const
{
    return FFolder + u"/" + std::u16string(name);
}

bool RecoveryFolder::Exists(std::u16string_view name) const
{
    return !name.empty() && FileExists(PathOf(name));
}

bool RecoveryFolder::Ensure(std::string* error) const
{
    return DirectoryExists(FFolder) || MakeDirectories(FFolder, error);
}

std::u16string RecoveryFolder::ListToRestore() const
{
    for (std::u16string_view name : {kRecoveryEndList, kRecoveryPassList})
        if (Exists(name))
            return PathOf(name);
    return {};
}

bool RecoveryFolder::EndedWithSession() const
{
    return Exists(kSessionEndMarker) || Exists(kElevatedMarker);
}

bool RecoveryFolder::CommitSet(std::u16string_view listName, const std::vector<RecoveryRecord>& records,
                               bool marker, std::string* error) const
{
    if (!Ensure(error))
        return false;
    // Nothing open: no list, so that the next start has nothing to ask about.
    if (records.empty()) {
        Clear();
        return true;
    }
    if (marker && !WriteFileAtomic(PathOf(kSessionEndMarker),
                                   "\xEF\xBB\xBF"
                                   "1\r\n",
                                   error))
        return false;
    if (!WriteFileAtomic(PathOf(listName), FormatRecoveryList(records), error))
        return false;
    // The new set is in force: whatever it does not name is an older set's.
    std::set<std::u16string> keep{std::u16string(listName), std::u16string(kRecoveryLock)};
    if (marker)
        keep.emplace(kSessionEndMarker);
    for (const RecoveryRecord& r : records)
        if (!r.name.empty())
            keep.insert(r.name);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FileNameToNative(FFolder), ec)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) &&
            !keep.contains(FileNameFromNative(entry.path().filename().string())))
            std::filesystem::remove(entry.path(), ignored);
    }
    return true;
}

void RecoveryFolder::FinishRestore(const std::vector<std::u16string>& restoredCopies,
                                   const std::vector<RecoveryRecord>& left) const
{
    std::error_code ignored;
    for (const std::u16string& name : restoredCopies)
        if (!name.empty())
            std::filesystem::remove(FileNameToNative(PathOf(name)), ignored);
    for (std::u16string_view name : {kRecoveryEndList, kSessionEndMarker, kElevatedMarker})
        std::filesystem::remove(FileNameToNative(PathOf(name)), ignored);
    if (left.empty())
        std::filesystem::remove(FileNameToNative(PathOf(kRecoveryPassList)), ignored);
    else
        WriteFileAtomic(PathOf(kRecoveryPassList), FormatRecoveryList(left));
}

void RecoveryFolder::Clear() const
{
    Ensure();
    const std::string lock = FileNameToNative(kRecoveryLock);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FileNameToNative(FFolder), ec)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && entry.path().filename() != lock)
            std::filesystem::remove(entry.path(), ignored);
    }
}

// ----- the sets' owners -----

namespace {

// The lock of the set in folder, taken without waiting; -1 when a running instance holds it
// or there is no lock file (and create is off). A lock taken on a file that its folder no
// longer names (the set was removed meanwhile) holds nothing. The lock is an open file's
// (flock), so two holds in one process exclude each other too, and it is not handed to the
// programs the editor starts.
int LockSet(std::u16string_view folder, bool create)
{
    const std::string path = FileNameToNative(std::u16string(folder) + u"/" + std::u16string(kRecoveryLock));
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return -1;
    struct stat held {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool HoldsFiles(std::u16string_view folder)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FileNameToNative(folder), ec)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored))
            return true;
    }
    return false;
}

} // namespace

RecoveryOwner::RecoveryOwner(std::u16string folder, int lock, bool inRoot)
    : FFolder(std::move(folder)), FLock(lock), FInRoot(inRoot)
{
}

RecoveryOwner::~RecoveryOwner()
{
    if (FLock >= 0)
        ::close(FLock);
}

std::unique_ptr<RecoveryOwner> RecoveryOwner::Create(std::u16string_view root, std::string* error)
{
    const RecoveryFolder parent{std::u16string(root)};
    if (!parent.Ensure(error))
        return nullptr;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stem =
        "i" + std::to_string(::getpid()) + "-" +
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::u16string folder = parent.PathOf(Utf8ToUtf16(stem + "-" + std::to_string(attempt)));
        if (::mkdir(FileNameToNative(folder).c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            if (error)
                *error = FileNameToNative(folder) + ": " + std::strerror(errno);
            return nullptr;
        }
        // A start that looked at the root in between may have taken the new folder for an
        // ended instance's: then it is that start's to remove, and another name is tried.
        if (const int lock = LockSet(folder, true); lock >= 0)
            return std::unique_ptr<RecoveryOwner>(new RecoveryOwner(folder, lock, false));
    }
    if (error)
        *error = FileNameToNative(root) + ": no folder of its own could be made for the recovery set";
    return nullptr;
}

std::vector<std::unique_ptr<RecoveryOwner>> RecoveryOwner::ClaimUnowned(std::u16string_view root)
{
    std::vector<std::unique_ptr<RecoveryOwner>> sets;
    const RecoveryFolder parent{std::u16string(root)};
    auto claim = [&sets](std::u16string folder, bool inRoot) {
        const int lock = LockSet(folder, inRoot);
        if (lock < 0)
            return;
        std::unique_ptr<RecoveryOwner> set(new RecoveryOwner(std::move(folder), lock, inRoot));
        if (set->Folder().ListToRestore().empty())
            set->Remove(); // an ended instance's with nothing to restore
        else
            sets.push_back(std::move(set));
    };
    // The earlier versions wrote no lock: their files alone show a set.
    if (HoldsFiles(root))
        claim(std::u16string(root), true);
    std::vector<std::u16string> folders;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FileNameToNative(root), ec)) {
        std::error_code ignored;
        if (entry.is_directory(ignored))
            folders.push_back(parent.PathOf(FileNameFromNative(entry.path().filename().string())));
    }
    std::sort(folders.begin(), folders.end());
    for (std::u16string& folder : folders)
        claim(std::move(folder), false);
    return sets;
}

void RecoveryOwner::Remove()
{
    if (FLock < 0)
        return;
    std::error_code ignored;
    if (FInRoot) {
        FFolder.Clear();
        std::filesystem::remove(FileNameToNative(FFolder.PathOf(kRecoveryLock)), ignored);
    } else {
        std::filesystem::remove_all(FileNameToNative(FFolder.Folder()), ignored);
    }
    // Released only now: a start waiting for the lock finds no set behind it.
    ::close(std::exchange(FLock, -1));
}

void RecoveryOwner::TakeCopiesOf(RecoveryOwner& other)
{
    const std::set<std::u16string> notCopies{
        std::u16string(kRecoveryPassList), std::u16string(kRecoveryEndList),
        std::u16string(kSessionEndMarker), std::u16string(kElevatedMarker), std::u16string(kRecoveryLock)};
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(FileNameToNative(other.Folder().Folder()), ec)) {
        std::error_code ignored;
        const std::u16string name = FileNameFromNative(entry.path().filename().string());
        if (!entry.is_regular_file(ignored) || notCopies.contains(name) || FFolder.Exists(name))
            continue;
        std::filesystem::rename(entry.path(), FileNameToNative(FFolder.PathOf(name)), ignored);
    }
    other.Remove();
}

} // namespace zelvo
