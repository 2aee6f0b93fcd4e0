#pragma once
// Crash recovery: the list of open documents and copies of the unsaved ones, kept in the
// settings folder's "temp/" while the user is idle, and read back at the next start.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// When the autosave runs: only after ten full seconds without input, every 20 s while the
// user is active, and every 15 minutes after a finished pass. The clock (milliseconds) is the
// caller's, so that tests can move time.
class AutosaveSchedule {
public:
    static constexpr std::int64_t kIdleMs = 10000;
    static constexpr int kFirstIntervalMs = 10000;
    static constexpr int kActiveIntervalMs = 20000;
    static constexpr int kAfterPassIntervalMs = 900000;
    using Clock = std::function<std::int64_t()>;

    explicit AutosaveSchedule(Clock clock);
    void SetClock(Clock clock);
    // A key or mouse input reached one of the program's windows.
    void NoteInput();
    bool IsUserIdle() const;
    // The timer's next interval.
    int Interval() const { return FInterval; }
    // At a tick: True when a pass is to run now. A window that is minimised or hidden skips
    // the pass and waits as long as after one.
    bool Tick(bool windowHidden);
    // A pass ended: finished, or cut short by input (tried again 20 s later).
    void PassEnded(bool finished);

private:
    Clock FClock;
    std::int64_t FLastInput = 0;
    int FInterval = kFirstIntervalMs;
};

// One open document in the list.
struct RecoveryRecord {
    std::u16string name;   // the copy's name in the folder (empty: no copy)
    std::u16string path;   // the document's own path, a bare name for a new document
    std::u16string remote; // its remote path, if any
    bool modified = false; // it had unsaved changes: the copy holds them
    double stamp = 0;      // the file's time when the document was read or saved (days)
};

inline constexpr std::u16string_view kRecoveryPassList = u"_left.ini";
inline constexpr std::u16string_view kRecoveryEndList = u"_left.txt";
inline constexpr std::u16string_view kSessionEndMarker = u"_QueryEndSession.txt";
inline constexpr std::u16string_view kElevatedMarker = u"_elevated.txt";
// The file whose lock marks a set as held by a running instance.
inline constexpr std::u16string_view kRecoveryLock = u"_owner.lock";

// The list as text: UTF-8 with a byte-order mark, one "[n]" record per tab, CR LF lines.
std::string FormatRecoveryList(const std::vector<RecoveryRecord>& records);
// The records "[0]", "[1]", ... up to the first number missing.
std::vector<RecoveryRecord> ParseRecoveryList(std::string_view text);
// "YYYY-MM-DD hh:mm:ss.mmm", the milliseconds left out when they are 0 and the time at
// exactly midnight; 0 parses from nothing.
std::u16string FormatStampText(double stamp);
double ParseStampText(std::u16string_view text);
// Not the same millisecond, the finest the list keeps: a write to the file right after the
// editor's last look at it is a change.
bool StampsDiffer(double a, double b);
// The longest name of a file that Linux file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;
// A copy's name, unique in its set: the pass, the tab and the document's file name, the
// latter shortened where the whole would pass kMaxFileNameBytes.
std::u16string RecoveryCopyName(std::u16string_view pass, int tab, std::u16string_view documentPath);

// The recovery folder. A set is committed by writing its list under a temporary name and
// renaming it over the old one: until then the previous set stays whole, and only then are
// the files no list names removed.
class RecoveryFolder {
public:
    explicit RecoveryFolder(std::u16string folder);
    const std::u16string& Folder() const { return FFolder; }
    std::u16string PathOf(std::u16string_view name) const;
    bool Exists(std::u16string_view name) const;
    // Creates the folder when missing.
    bool Ensure(std::string* error = nullptr) const;
    // The list a restore reads: the session end's when there is one, else the pass's; empty
    // when there is none.
    std::u16string ListToRestore() const;
    // A session end (or an elevated run) left the set: the restore does not ask.
    bool EndedWithSession() const;
    // Writes the list atomically; with the marker, the session-end marker too. Every other
    // file in the folder that the list does not name is removed afterwards. An empty set
    // leaves an empty folder.
    bool CommitSet(std::u16string_view listName, const std::vector<RecoveryRecord>& records, bool marker,
                   std::string* error = nullptr) const;
    // After a restore: the copies it took are removed; the records left (whose copies stay)
    // form the pass list again, or no list remains. The session-end list and markers go.
    void FinishRestore(const std::vector<std::u16string>& restoredCopies,
                       const std::vector<RecoveryRecord>& left) const;
    // Removes every file but the lock; errors are ignored.
    void Clear() const;

private:
    std::u16string FFolder;
};

// A hold on one recovery set. Every running instance keeps its set in a folder of its own
// under the recovery root, locked for as long as the process lives: the kernel lets the lock
// go however the process ends, so a set whose lock is free belongs to nobody, and only such a
// set is offered at a start. Earlier versions kept one set in the root itself; it counts as a
// set whose owner is gone.
class RecoveryOwner {
public:
    // A new set of the caller's own under root, locked; null when none can be made.
    static std::unique_ptr<RecoveryOwner> Create(std::u16string_view root, std::string* error = nullptr);
    // The sets under root that no running instance holds and that have a list to restore, each
    // now held by the caller; the earlier versions' set comes first. Sets of ended instances
    // with nothing to restore are removed on the way.
    static std::vector<std::unique_ptr<RecoveryOwner>> ClaimUnowned(std::u16string_view root);
    // Lets go of the set: its files stay for a later start.
    ~RecoveryOwner();
    RecoveryOwner(const RecoveryOwner&) = delete;
    RecoveryOwner& operator=(const RecoveryOwner&) = delete;

    const RecoveryFolder& Folder() const { return FFolder; }
    // The set goes with its lock.
    void Remove();
    // The copies of another set that no list of it names any more come into this one (whose
    // next committed set replaces them), and the other set goes.
    void TakeCopiesOf(RecoveryOwner& other);

private:
    RecoveryOwner(std::u16string folder, int lock, bool inRoot);

    RecoveryFolder FFolder;
    int FLock = -1;
    bool FInRoot = false; // the earlier versions' set: the root itself, which stays
};

} // namespace zelvo
