/*
 * Keeps an ordered list of paths in memory, fills it from a text file with one path per line and
 * turns it into menu captions. AddFile and MenuEntries change the list in memory only, so SaveList
 * has to follow for the file to match. ClearList saves by itself.
 */
#include "app/RecentFiles.h"

#include "platform/FileIO.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zelvo {

namespace {

constexpr std::u16string_view kAccelerators = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool Listable(std::u16string_view name)
{
    return name.starts_with(u'/') || name.find(u'|') != std::u16string_view::npos;
}

} // namespace

void TQXMRUList::SetFilename(std::u16string name)
{
    FFilename = std::move(name);
    LoadList();
}

void TQXMRUList::LoadList()
{
    // After a successful read, a later SetFilename keeps the list in memory and only changes where
    // it is saved.
    if (fLoaded)
        return;
    fMRU.clear();
    const std::optional<std::string> bytes = FFilename.empty() ? std::nullopt : ReadFileBytes(FFilename);
    if (!bytes)
        return;
    const std::u16string text = DecodeText(*bytes, TextEncoding::Ansi).text;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos)
            end = text.size();
        fMRU.push_back(text.substr(start, end - start));
        // CR LF counts as one break, a lone CR or LF too. A blank line gives an empty entry, which
        // MenuEntries drops.
        start = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
    fLoaded = true;
}

bool TQXMRUList::SaveList()
{
    if (FFilename.empty())
        return false;
    std::u16string text;
    for (const std::u16string& path : fMRU)
        text += path + u"\r\n";
    const std::string bytes = EncodeText(text, TextEncoding::Utf16LE, true);
    const std::size_t slash = FFilename.rfind(u'/');
    if (slash != std::u16string::npos && slash > 0)
        MakeDirectories(std::u16string_view(FFilename).substr(0, slash));
    if (WriteFileAtomic(FFilename, bytes))
        return true;
    // The default wait blocks the calling thread for half a second.
    if (RetryWait)
        RetryWait();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return WriteFileAtomic(FFilename, bytes);
}

void TQXMRUList::AddFile(std::u16string_view fileName)
{
    if (!Listable(fileName))
        return;
    // Paths are told apart as the file system tells them: letter case counts.
    std::erase(fMRU, fileName);
    // Makes room before inserting: with a capacity of 10 and 10 other paths, the oldest goes. A
    // capacity below 1 counts as 1.
    while (!fMRU.empty() && fMRU.size() >= static_cast<std::size_t>(std::max(fCapacity, 1)))
        fMRU.pop_back();
    fMRU.insert(fMRU.begin(), std::u16string(fileName));
}

bool TQXMRUList::ClearList()
{
    fMRU.clear();
    return SaveList();
}

std::vector<TQXMRUList::MenuEntry> TQXMRUList::MenuEntries(bool fileMenu)
{
    std::vector<MenuEntry> entries;
    // The index stays put after a deletion, as the next entry has moved into its place; the limit
    // is worked out again each round.
    for (std::size_t i = 0; i < std::min(fMRU.size(), static_cast<std::size_t>(std::max(FMaxDisplay, 0)));) {
        const std::u16string& path = fMRU[i];
        const bool remote = path.find(u'|') != std::u16string::npos;
        if (path.empty() || (FRemoveInvalid && !remote && !FileExists(path))) {
            fMRU.erase(fMRU.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::u16string shown;
        for (char16_t c : path)
            shown += c == u'&' ? u"&&" : std::u16string(1, c);
        if (!fileMenu && remote)
            shown[shown.find(u'|')] = u'?';
        // The first entry "/a&b" becomes "&0 /a&&b"; the eleventh gets "&A".
        std::u16string caption = i < kAccelerators.size()
                                     ? u"&" + std::u16string(1, kAccelerators[i]) + u" " + shown
                                     : u"& " + shown;
        entries.push_back({std::move(caption), path});
        ++i;
    }
    return entries;
}

} // namespace zelvo
