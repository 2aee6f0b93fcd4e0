#pragma once
// The user-interface language: the store of the chosen language file, the English file
// behind it, and the list of languages the Language menu offers. One language serves
// every main window of the process.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TMemIniFileW;

namespace zelvo {

constexpr std::u16string_view kEnglishLanguageFile = u"eng.ini";

// Where a language file is read from: "Language/User defined/" when the file is there,
// else "Language/"; nullopt when it is in neither.
std::optional<std::u16string> LanguageFilePath(std::u16string_view settingsFolder,
                                               std::u16string_view fileName);
std::u16string LanguageListPath(std::u16string_view settingsFolder);

class LanguageStores {
public:
    LanguageStores();
    ~LanguageStores();
    LanguageStores(const LanguageStores&) = delete;
    LanguageStores& operator=(const LanguageStores&) = delete;

    // The text of [section] key: the chosen file's; when that is missing or empty, the
    // caller's default; when that is empty too, the English file's (or the default again).
    // An English file in the settings folder may be older than the program: a key it lacks
    // is read from the program's own English file, before the caller's default when English
    // is the chosen language, after the settings folder's English file otherwise.
    // An empty section or key gives the default without asking any file.
    void ReadWideString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                        std::u16string& value) const;
    std::u16string Text(std::u16string_view section, std::u16string_view key,
                        std::u16string_view def = {}) const;
    // The same from the chosen language alone: its file (for English, the program's own file
    // filling its gaps), else the caller's default; never another language's text.
    std::u16string ChosenText(std::u16string_view section, std::u16string_view key,
                              std::u16string_view def = {}) const;

    // Loads the language file of that name (with its extension) from the settings folder.
    // False, with nothing changed, when the file is in neither language folder, or when it
    // cannot be read (then with *error naming it).
    bool Load(std::u16string_view settingsFolder, std::u16string_view fileName, std::string* error = nullptr);
    // The program's data files (the tree a settings folder is given at first start); the
    // next Load reads its Language/eng.ini behind the settings folder's. Empty: none.
    void SetProgramDataFolder(std::u16string folder) { FProgramDataFolder = std::move(folder); }
    // The file the store holds; empty before the first load.
    const std::u16string& LoadedPath() const { return FLoadedPath; }
    bool HasEnglishFallback() const { return FEnglish != nullptr; }

private:
    std::unique_ptr<TMemIniFileW> FLanguage;
    std::unique_ptr<TMemIniFileW> FEnglish;        // only while the chosen file is not "eng.ini"
    std::unique_ptr<TMemIniFileW> FProgramEnglish; // the program's own, behind the settings folder's
    std::u16string FLoadedPath;
    std::u16string FProgramDataFolder;
};

struct LanguageListEntry {
    std::u16string id; // the language file's name without ".ini"
    std::u16string name;
    // "[eng] - English"
    std::u16string Caption() const;
    std::u16string FileName() const { return id + u".ini"; }
};

// The languages of the list file, in case-insensitive order of their ids; sections without
// a name are left out. nullopt with *error when the file is missing or cannot be read; a
// list in another encoding is rewritten as UTF-16 LE first.
std::optional<std::vector<LanguageListEntry>> ReadLanguageList(std::u16string_view settingsFolder,
                                                               std::string* error = nullptr);

} // namespace zelvo
