#include "syntax/ReferenceData.h"

#include "platform/FileIO.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace zelvo {

namespace {

// What tells one file's content from another's without reading it.
struct FileKey {
    std::u16string path;
    std::int64_t time = 0; // nanoseconds; 0 when the time cannot be read
    std::int64_t size = -1;
    bool operator==(const FileKey&) const = default;
};

struct KeptDocument {
    std::optional<FileKey> key;
    std::shared_ptr<const nlohmann::json> document; // null: missing or not valid JSON
};

struct Store {
    KeptDocument kept[2];
    std::set<std::pair<std::u16string, std::int64_t>> reported; // path and write time
};

Store& TheStore()
{
    // Kept until the program ends.
    static Store store;
    return store;
}

// One stat call for both values; a file that cannot be stat'ed has no key.
std::optional<FileKey> KeyOf(std::u16string_view Path)
{
    struct stat st {};
    if (::stat(FileNameToNative(Path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FileKey key;
    key.path = std::u16string(Path);
    key.time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    key.size = static_cast<std::int64_t>(st.st_size);
    return key;
}

// The file's text as UTF-8 for the parser: UTF-16 with a mark is converted; a UTF-8 mark
// the parser skips itself.
std::string AsUtf8(std::string bytes)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool utf16 =
        bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF));
    if (!utf16)
        return bytes;
    return Utf16ToUtf8(DecodeText(bytes, TextEncoding::Utf8).text);
}

std::shared_ptr<const nlohmann::json> Parse(const FileKey& Key, const DataErrorReport& Report)
{
    std::optional<std::string> bytes = ReadFileBytes(Key.path);
    if (!bytes)
        return nullptr;
    std::string message;
    std::size_t offset = 0;
    try {
        return std::make_shared<const nlohmann::json>(nlohmann::json::parse(AsUtf8(std::move(*bytes))));
    } catch (const nlohmann::json::parse_error& e) {
        offset = e.byte;
        message = e.what();
    } catch (const nlohmann::json::exception& e) {
        message = e.what();
    }
    if (Report && TheStore().reported.insert({Key.path, Key.time}).second)
        Report(Key.path + u": not valid JSON at byte " + Utf8ToUtf16(std::to_string(offset)) + u" (" +
               Utf8ToUtf16(message) + u")");
    return nullptr;
}

} // namespace

std::shared_ptr<const nlohmann::json> ReferenceDocument(ReferenceKind Kind, std::u16string_view Path,
                                                        const DataErrorReport& Report)
{
    KeptDocument& kept = TheStore().kept[Kind == ReferenceKind::Css ? 0 : 1];
    std::optional<FileKey> key = KeyOf(Path);
    if (!key)
        return nullptr;
    if (kept.key != key) {
        kept.document = Parse(*key, Report);
        kept.key = std::move(key);
    }
    return kept.document;
}

void ForgetReferenceDocuments()
{
    Store& store = TheStore();
    for (KeptDocument& kept : store.kept)
        kept = {};
    store.reported.clear();
}

} // namespace zelvo
