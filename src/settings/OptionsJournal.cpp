/*
 * Passes each store call on to FStore at once and keeps enough of the old state to undo the
 * changes. WriteString, DeleteKey and EraseSection call Remember before they touch the store;
 * Rollback then puts the remembered values back and starts the journal afresh. UpdateFile leaves
 * the journal alone, so a rollback after it still returns to the values from before the first
 * change.
 */
#include "settings/OptionsJournal.h"

#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"

namespace zelvo {

namespace {

// Section and key names compare without regard to letter case, as the store compares them.
std::u16string Folded(std::u16string_view name)
{
    return TQXUniUtils::QXWideLowercase(std::u16string(name));
}

} // namespace

OptionsJournal::OptionsJournal(TCustomIniFile& store) : TCustomIniFile(store.FileName()), FStore(store) {}

std::u16string OptionsJournal::ReadString(std::u16string_view Section, std::u16string_view Ident,
                                          std::u16string_view Default)
{
    return FStore.ReadString(Section, Ident, Default);
}

bool OptionsJournal::WriteString(std::u16string_view Section, std::u16string_view Ident,
                                 std::u16string_view Value)
{
    Remember(Section, Ident);
    return FStore.WriteString(Section, Ident, Value);
}

void OptionsJournal::ReadSections(TElWideStrings* Strings)
{
    FStore.ReadSections(Strings);
}

void OptionsJournal::ReadSection(std::u16string_view Section, TElWideStrings* Strings)
{
    FStore.ReadSection(Section, Strings);
}

void OptionsJournal::ReadSectionValues(std::u16string_view Section, TElWideStrings* Strings)
{
    FStore.ReadSectionValues(Section, Strings);
}

void OptionsJournal::EraseSection(std::u16string_view Section)
{
    // The keys are listed first, since after the erase their names and values could no longer be
    // read.
    TElWideStringList keys;
    FStore.ReadSection(Section, &keys);
    for (int i = 0; i < keys.Count(); ++i)
        Remember(Section, keys.View(i));
    FStore.EraseSection(Section);
}

void OptionsJournal::DeleteKey(std::u16string_view Section, std::u16string_view Ident)
{
    Remember(Section, Ident);
    FStore.DeleteKey(Section, Ident);
}

bool OptionsJournal::SectionExists(std::u16string_view Section)
{
    return FStore.SectionExists(Section);
}

bool OptionsJournal::ValueExists(std::u16string_view Section, std::u16string_view Ident)
{
    return FStore.ValueExists(Section, Ident);
}

bool OptionsJournal::UpdateFile()
{
    return FStore.UpdateFile();
}

void OptionsJournal::Remember(std::u16string_view Section, std::u16string_view Ident)
{
    // Only the first touch counts: a key going from 1 to 2 to 3 keeps 1 as its old value, and
    // names differing in letter case share one entry.
    auto [entry, added] = FJournal.try_emplace({Folded(Section), Folded(Ident)});
    if (!added)
        return;
    if (!FStore.SectionExists(Section))
        FNewSections.try_emplace(Folded(Section), Section);
    entry->second.section = Section;
    entry->second.key = Ident;
    // Left unset for a missing key, which tells it from a key holding an empty text.
    if (FStore.ValueExists(Section, Ident))
        entry->second.before = FStore.ReadString(Section, Ident, u"");
}

void OptionsJournal::Rollback()
{
    // Goes to FStore directly: this class's own WriteString would call Remember and touch FJournal
    // during the loop.
    for (const auto& [folded, entry] : FJournal) {
        if (entry.before)
            FStore.WriteString(entry.section, entry.key, *entry.before);
        else
            FStore.DeleteKey(entry.section, entry.key);
    }
    // Runs after the keys are undone, so a new section that still holds other keys stays.
    for (const auto& [folded, section] : FNewSections) {
        TElWideStringList keys;
        FStore.ReadSection(section, &keys);
        if (keys.Count() == 0 && FStore.SectionExists(section))
            FStore.EraseSection(section);
    }
    FJournal.clear();
    FNewSections.clear();
}

} // namespace zelvo
