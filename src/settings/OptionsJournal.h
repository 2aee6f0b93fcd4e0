#pragma once
// The options dialog's view of the settings store: every read and write goes to the store,
// and the first time a key is written or deleted its value before (or its absence) is kept.
// Rolling back puts exactly those keys back, so that whatever others wrote to the store
// meanwhile stays, and the store object itself is never replaced.
#include "textbuf/QXIniFiles.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace zelvo {

class OptionsJournal final : public TCustomIniFile {
public:
    explicit OptionsJournal(TCustomIniFile& store);

    TCustomIniFile& Store() const { return FStore; }

    std::u16string ReadString(std::u16string_view Section, std::u16string_view Ident,
                              std::u16string_view Default) override;
    bool WriteString(std::u16string_view Section, std::u16string_view Ident,
                     std::u16string_view Value) override;
    void ReadSections(TElWideStrings* Strings) override;
    void ReadSection(std::u16string_view Section, TElWideStrings* Strings) override;
    void ReadSectionValues(std::u16string_view Section, TElWideStrings* Strings) override;
    void EraseSection(std::u16string_view Section) override;
    void DeleteKey(std::u16string_view Section, std::u16string_view Ident) override;
    bool SectionExists(std::u16string_view Section) override;
    bool ValueExists(std::u16string_view Section, std::u16string_view Ident) override;
    // Writes the store to disk; the journal stays as it is.
    bool UpdateFile() override;

    // The keys written since the journal was last emptied.
    std::size_t Size() const { return FJournal.size(); }
    // The store from now on counts as the point to return to.
    void Forget()
    {
        FJournal.clear();
        FNewSections.clear();
    }
    // Every key written since the journal was last emptied gets its value before again (or
    // is deleted when it was absent); the journal is emptied.
    void Rollback();

private:
    // The key's value before its first change, kept the first time only.
    void Remember(std::u16string_view Section, std::u16string_view Ident);

    TCustomIniFile& FStore;
    struct Entry {
        std::u16string section, key; // in the letter case of the first change
        std::optional<std::u16string> before;
    };
    // By section and key in lower case.
    std::map<std::pair<std::u16string, std::u16string>, Entry> FJournal;
    // The sections the journal's keys made, which go again when they end up empty.
    std::map<std::u16string, std::u16string> FNewSections;
};

} // namespace zelvo
