#pragma once
// The recent files: the paths last opened, saved or closed, newest first, kept in
// "Data/MRU.txt" of the settings folder (UTF-16 LE with a byte-order mark, CR LF) and shown
// in the File menu's ReOpen submenu and the Open button's drop-down. The window builds the
// menus from the captions given here.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

class TQXMRUList {
public:
    void SetCapacity(std::int32_t value) { fCapacity = value; }
    void SetMaxDisplay(std::int32_t value) { FMaxDisplay = value; }
    void SetRemoveInvalid(bool value) { FRemoveInvalid = value; }
    // Sets the list file and reads it once.
    void SetFilename(std::u16string name);
    const std::u16string& Filename() const { return FFilename; }
    // Reads the list file unless it was read; a missing file leaves the list empty.
    void LoadList();
    // Writes the list; a failed write is tried once more after a short wait. False when
    // both failed.
    bool SaveList();
    // A path enters the list only when it is absolute or remote (holds "|"); a path already
    // listed moves to the front.
    void AddFile(std::u16string_view fileName);
    bool ClearList();
    struct MenuEntry {
        std::u16string caption, path;
    };
    // A menu's entries: the caption is "&" with the accelerator (0-9, then A-Z), a blank and
    // the path (its own "&" doubled so that it shows); no accelerator from the 37th entry.
    // Entries of missing files (with RemoveInvalid) and empty ones are deleted from the list
    // first. The Open button's drop-down (fileMenu false) shows a remote entry's "|" as "?".
    std::vector<MenuEntry> MenuEntries(bool fileMenu);

    const std::vector<std::u16string>& Items() const { return fMRU; }
    // How long a failed write waits before it is tried again; tests make it shorter.
    std::function<void()> RetryWait;

private:
    std::vector<std::u16string> fMRU;
    std::int32_t fCapacity = 10;
    std::int32_t FMaxDisplay = 65535;
    bool FRemoveInvalid = false;
    bool fLoaded = false;
    std::u16string FFilename;
};

} // namespace zelvo
