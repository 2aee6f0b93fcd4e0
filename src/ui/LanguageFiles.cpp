/*
 * Loads the chosen language file with the English files behind it, answers text lookups from them,
 * and reads the list of languages on offer. Load replaces the stores only once the chosen file has
 * been read; lookups start in ChosenText, and ReadWideString goes on to the English stores if that
 * yields nothing. A null FEnglish is what tells both lookups that English is the chosen language,
 * so Load must keep it in line with FLanguage. SetProgramDataFolder takes effect at the next Load.
 */
#include "ui/LanguageFiles.h"

#include "platform/FileIO.h"
#include "platform/IniDocument.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUnicodeStrings.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace zelvo {

namespace {

// Compares the files themselves, not the spelling of their paths, so two routes to one file count
// as the same. A failed check, as when a file does not exist, counts as different.
bool SameFile(std::u16string_view a, std::u16string_view b)
{
    std::error_code ec;
    return std::filesystem::equivalent(FileNameToNative(a), FileNameToNative(b), ec) && !ec;
}

} // namespace

std::optional<std::u16string> LanguageFilePath(std::u16string_view settingsFolder,
                                               std::u16string_view fileName)
{
    const std::u16string folder = std::u16string(settingsFolder) + u"/Language/";
    for (std::u16string path :
         {folder + u"User defined/" + std::u16string(fileName), folder + std::u16string(fileName)})
        if (FileExists(path))
            return path;
    return std::nullopt;
}

std::u16string LanguageListPath(std::u16string_view settingsFolder)
{
    return std::u16string(settingsFolder) + u"/Language/_list.ver";
}

LanguageStores::LanguageStores() : FLanguage(std::make_unique<TMemIniFileW>(u"", TextEncoding::Utf8)) {}

LanguageStores::~LanguageStores() = default;

void LanguageStores::ReadWideString(std::u16string_view section, std::u16string_view key,
                                    std::u16string_view def, std::u16string& value) const
{
    value = ChosenText(section, key, def);
    // Still empty here means that the chosen file and the caller's default both gave nothing; a
    // default that is not empty therefore hides the English text. When English is chosen FEnglish
    // is null, and ChosenText has already asked the program's file.
    if (value.empty() && FEnglish && !section.empty() && !key.empty()) {
        value = FEnglish->ReadString(section, key, u"");
        if (value.empty() && FProgramEnglish)
            value = FProgramEnglish->ReadString(section, key, u"");
    }
}

std::u16string LanguageStores::ChosenText(std::u16string_view section, std::u16string_view key,
                                          std::u16string_view def) const
{
    if (section.empty() || key.empty())
        return std::u16string(def);
    std::u16string value = FLanguage->ReadString(section, key, u"");
    // The chosen file is English: the program's fills its gaps.
    if (value.empty() && !FEnglish && FProgramEnglish)
        value = FProgramEnglish->ReadString(section, key, u"");
    // An empty text in the file counts as no text. The default may be empty too, and that empty
    // result is what sends ReadWideString on to English.
    if (value.empty())
        value = def;
    return value;
}

std::u16string LanguageStores::Text(std::u16string_view section, std::u16string_view key,
                                    std::u16string_view def) const
{
    std::u16string value;
    ReadWideString(section, key, def, value);
    return value;
}

bool LanguageStores::Load(std::u16string_view settingsFolder, std::u16string_view fileName,
                          std::string* error)
{
    const auto path = LanguageFilePath(settingsFolder, fileName);
    if (!path)
        return false;
    // Read aside first: a file that cannot be read leaves the texts shown as they were.
    auto loaded = std::make_unique<TMemIniFileW>(*path, TextEncoding::Utf8);
    if (!loaded->LastError().empty()) {
        if (error)
            *error = loaded->LastError();
        return false;
    }
    // Decided by the file name alone, so an eng.ini from the "User defined" folder is English as
    // well and gets no FEnglish behind it.
    const bool english = fileName == kEnglishLanguageFile;
    FLanguage = std::move(loaded);
    FLoadedPath = *path;
    const std::u16string settingsEnglish =
        std::u16string(settingsFolder) + u"/Language/" + std::u16string(kEnglishLanguageFile);
    if (english)
        FEnglish.reset();
    else
        FEnglish = std::make_unique<TMemIniFileW>(settingsEnglish, TextEncoding::Utf8);
    // Cleared first, because the conditions below may fail and the store of an earlier load must
    // not stay behind the new language.
    FProgramEnglish.reset();
    const std::u16string programEnglish =
        FProgramDataFolder + u"/Language/" + std::u16string(kEnglishLanguageFile);
    // Where the program's folder and the settings folder lead to one eng.ini, a second store would
    // only repeat the first one's answers, so none is made.
    if (!FProgramDataFolder.empty() && FileExists(programEnglish) &&
        !SameFile(programEnglish, settingsEnglish))
        FProgramEnglish = std::make_unique<TMemIniFileW>(programEnglish, TextEncoding::Utf8);
    return true;
}

std::u16string LanguageListEntry::Caption() const
{
    return u"[" + id + u"] - " + name;
}

std::optional<std::vector<LanguageListEntry>> ReadLanguageList(std::u16string_view settingsFolder,
                                                               std::string* error)
{
    const std::u16string path = LanguageListPath(settingsFolder);
    if (!FileExists(path)) {
        if (error)
            *error = FileNameToNative(path) + ": no such file";
        return std::nullopt;
    }
    std::vector<LanguageListEntry> entries;
    // An exception from opening the list or from reading any section ends in nullopt with its text
    // in *error; entries gathered up to then are dropped.
    try {
        TIniFileUTF16 list(path);
        TElWideStringList sections;
        list.ReadSections(&sections);
        for (int i = 0; i < sections.GetCount(); ++i) {
            LanguageListEntry entry{sections.Get(i), list.ReadString(sections.Get(i), u"Name", u"")};
            if (!entry.name.empty())
                entries.push_back(std::move(entry));
        }
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
    // Stable, so ids that fold to the same text keep the order they have in the list file.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LanguageListEntry& a, const LanguageListEntry& b) {
                         return FoldIniName(a.id) < FoldIniName(b.id);
                     });
    return entries;
}

} // namespace zelvo
