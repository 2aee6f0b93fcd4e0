/*
 * Reads and changes ini files through a cache of parsed copies, one per file name, guarded by a
 * single mutex. A read takes the lock, lets Load compare the file on disk with the cached copy,
 * and asks the parsed document. A write goes through Modify, which edits a private copy, writes it
 * out whole and drops the cached entry, so the next access parses what is really on disk.
 */
#include "platform/ProfileFiles.h"

#include "platform/FileIO.h"
#include "platform/IniDocument.h"
#include "platform/TextCodec.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>

namespace zelvo {

namespace {

// What the last Load found: the document, how to encode it again, and the time and size it was
// read under. A missing file is kept too, as an empty UTF-8 document with exists false.
struct CachedFile {
    IniDocument doc{IniQuotes::Stripped};
    TextEncoding encoding = TextEncoding::Utf8;
    bool bom = false;
    bool exists = false;
    struct timespec mtime {};
    off_t size = 0;
};

std::mutex& CacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::u16string, std::shared_ptr<const CachedFile>>& Cache()
{
    static std::map<std::u16string, std::shared_ptr<const CachedFile>> cache;
    return cache;
}

// The parsed file, re-read when its time or size changed. Caller holds CacheMutex.
std::shared_ptr<const CachedFile> Load(std::u16string_view file)
{
    // Stat comes before the read: if the file changes in between, the older time is stored, and
    // the next call sees a difference and parses again.
    struct stat st;
    bool exists = ::stat(FileNameToNative(file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    auto& slot = Cache()[std::u16string(file)];
    if (slot && slot->exists == exists &&
        (!exists || (slot->size == st.st_size && slot->mtime.tv_sec == st.st_mtim.tv_sec &&
                     slot->mtime.tv_nsec == st.st_mtim.tv_nsec)))
        return slot;
    auto loaded = std::make_shared<CachedFile>();
    if (exists) {
        if (auto bytes = ReadFileBytes(file)) {
            auto decoded = DecodeText(*bytes);
            loaded->doc.Parse(decoded.text);
            loaded->doc.SetEncoding(decoded.encoding);
            loaded->encoding = decoded.encoding;
            loaded->bom = decoded.bom;
            loaded->exists = true;
            loaded->mtime = st.st_mtim;
            loaded->size = st.st_size;
        }
    }
    // When a file that is there could not be read, exists stays false here, so the next Load tries
    // again.
    slot = loaded;
    return slot;
}

enum class Outcome { Unchanged, Changed, Refused };

template <typename Change> bool Modify(std::u16string_view file, std::string* error, Change change)
{
    std::lock_guard lock(CacheMutex());
    auto current = Load(file);
    // The cached document must keep matching the disk when the change is refused, so the edit is
    // made on a copy.
    CachedFile next = *current;
    switch (change(next.doc)) {
    case Outcome::Unchanged:
        return true;
    case Outcome::Refused:
        if (error)
            *error = FileNameToNative(file) + ": the section or key name cannot be written to the file";
        return false;
    case Outcome::Changed:
        break;
    }
    auto bytes = EncodeText(next.doc.Text(), next.encoding, next.bom);
    bool ok = WriteFileAtomic(file, bytes, error);
    // Erased after a failed write too, so the next Load depends on the disk alone.
    Cache().erase(std::u16string(file));
    return ok;
}

} // namespace

std::optional<std::u16string> ProfileReadString(std::u16string_view file, std::u16string_view section,
                                                std::u16string_view key)
{
    std::lock_guard lock(CacheMutex());
    return Load(file)->doc.Value(section, key);
}

std::vector<std::u16string> ProfileReadSection(std::u16string_view file, std::u16string_view section)
{
    std::lock_guard lock(CacheMutex());
    return Load(file)->doc.SectionValues(section);
}

std::vector<std::u16string> ProfileReadSectionNames(std::u16string_view file)
{
    std::lock_guard lock(CacheMutex());
    return Load(file)->doc.SectionNames();
}

bool ProfileWriteString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                        std::optional<std::u16string_view> value, std::string* error)
{
    return Modify(file, error, [&](IniDocument& doc) {
        // Deleting a key that is not there counts as success and leaves the file untouched.
        if (!value)
            return doc.DeleteKey(section, key) ? Outcome::Changed : Outcome::Unchanged;
        return doc.SetValue(section, key, *value) ? Outcome::Changed : Outcome::Refused;
    });
}

bool ProfileEraseSection(std::u16string_view file, std::u16string_view section, std::string* error)
{
    return Modify(file, error, [&](IniDocument& doc) {
        return doc.EraseSection(section) ? Outcome::Changed : Outcome::Unchanged;
    });
}

void ProfileFlush(std::u16string_view file)
{
    std::lock_guard lock(CacheMutex());
    if (file.empty())
        Cache().clear();
    else
        Cache().erase(std::u16string(file));
}

} // namespace zelvo
