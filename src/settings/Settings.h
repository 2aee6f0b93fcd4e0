#pragma once
// Typed access to the keys of the settings file over the one settings object. Nothing is
// cached: every read asks the object, so a value written anywhere is seen by the next
// reader. An absent key reads as the default (the table's, or the reader's own when it
// passes one); a value that does not parse as the key's stored form reads as that default
// too, so a hand-edited file can never stop the settings from being applied.
#include "settings/SettingsKeys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TCustomIniFile;
enum TSysTextType : std::uint8_t;

namespace zelvo {

// Sizes are stored in 96-dpi units: the reader multiplies by the monitor's pixels per inch
// over 96, the writer divides, both rounding halves to the even neighbour. A resolution of
// zero or less counts as 96.
std::int32_t ScaleFrom96(std::int32_t value96, int pixelsPerInch);
std::int32_t ScaleTo96(std::int32_t pixels, int pixelsPerInch);

// The two line-break settings: of new documents (TypeWin/TypeUnix/TypeMac) and the kind
// assumed for opened files (OpenTypeWin/OpenTypeUnix/OpenTypeMac).
enum class LineBreakSetting : std::uint8_t { NewDocuments, OpenedFiles };

// Holds only a reference: make one at the point of use, over the store or over a view of it
// (the options dialog writes through its journal).
class Settings {
public:
    explicit Settings(TCustomIniFile& ini) : ini_(ini) {}

    TCustomIniFile& Ini() const { return ini_; }

    // The key's value; the table's default when absent or unreadable.
    bool Read(const SettingKey<bool>& key) const;
    std::int32_t Read(const SettingKey<std::int32_t>& key) const;
    std::u16string Read(const SettingKey<std::u16string>& key) const;
    // The same with the reader's own default in place of the table's.
    bool Read(const SettingKey<bool>& key, bool readerDefault) const;
    std::int32_t Read(const SettingKey<std::int32_t>& key, std::int32_t readerDefault) const;
    std::u16string Read(const SettingKey<std::u16string>& key, std::u16string_view readerDefault) const;

    // A text key that holds a number (font sizes, history lengths, intervals) as an integer.
    std::int32_t ReadNumber(const SettingKey<std::u16string>& key) const;
    std::int32_t ReadNumber(const SettingKey<std::u16string>& key, std::int32_t readerDefault) const;
    // A spin box's number read as a floating-point value.
    double ReadFloat(const SettingKey<std::int32_t>& key, double readerDefault) const;
    // A code page, with 0 (and an absent key whose default is 0) giving the system ANSI page.
    std::int32_t ReadCodePage(const SettingKey<std::int32_t>& key) const;
    // A size stored in 96-dpi units, in pixels of a monitor; the default is in 96-dpi units.
    std::int32_t ReadPixels(const SettingKey<std::int32_t>& key, int pixelsPerInch,
                            std::int32_t default96) const;
    void WritePixels(const SettingKey<std::int32_t>& key, std::int32_t pixels, int pixelsPerInch);
    // Mac is tested before Unix; neither set means Windows.
    TSysTextType ReadLineBreak(LineBreakSetting which) const;
    // Writes the chosen key true and the other two false; a mixed kind counts as its base kind.
    void WriteLineBreak(LineBreakSetting which, TSysTextType kind);
    // The editor's undo limit from [EditorMisc] UndoRedoSize: a text starting with "∞" is no
    // limit (INT32_MAX), an empty text leaves the limit alone (nullopt), a text that is no
    // number gives the default 100.
    std::optional<std::int32_t> ReadUndoLimit() const;

    // Writing true to one key of a coupled group (Fold1/Fold2, WrapAtRightMargin/WrapAtColumn,
    // CloseToTray/CloseToMinimized, IndentLinesDotted/IndentLinesDashed, NotepadCursor/
    // KeepTrailing and the line-break triples) writes false to the others of the group.
    void Write(const SettingKey<bool>& key, bool value);
    // Integers go through the key's rule (a value below the minimum is stored as the minimum,
    // ...); spin-box numbers are stored as plain digits too.
    void Write(const SettingKey<std::int32_t>& key, std::int32_t value);
    void Write(const SettingKey<std::u16string>& key, std::u16string_view value);
    // What the user typed into the key's box, stored as the dialog stores it: an emptied
    // box as the key's "empty" value, a text that is no number as the default.
    void WriteTyped(const SettingKey<std::int32_t>& key, std::u16string_view typed);
    void WriteTyped(const SettingKey<std::u16string>& key, std::u16string_view typed);

    bool Exists(const SettingInfo& key) const;
    void Delete(const SettingInfo& key);

    // The same reads and writes in a section named by the caller, for families of sections
    // that share their keys (the per-highlighter sections).
    bool ReadBoolIn(std::u16string_view section, const SettingInfo& key, bool def) const;
    std::int32_t ReadIntegerIn(std::u16string_view section, const SettingInfo& key, std::int32_t def) const;
    std::u16string ReadTextIn(std::u16string_view section, const SettingInfo& key,
                              std::u16string_view def) const;
    void WriteBoolIn(std::u16string_view section, const SettingInfo& key, bool value);
    void WriteIntegerIn(std::u16string_view section, const SettingInfo& key, std::int32_t value);
    void WriteTextIn(std::u16string_view section, const SettingInfo& key, std::u16string_view value);
    // The stored text for what the user typed; `fallback` is the value the key falls back to.
    static std::u16string TypedText(const SettingInfo& key, std::u16string_view typed,
                                    std::u16string_view fallback);
    static std::int32_t TypedInteger(const SettingInfo& key, std::u16string_view typed,
                                     std::int32_t fallback);

    // The table's default of a key in its value type.
    static bool DefaultBool(const SettingInfo& key);
    static std::int32_t DefaultInteger(const SettingInfo& key);

private:
    std::optional<std::u16string> Stored(std::u16string_view section, std::u16string_view key) const;

    TCustomIniFile& ini_;
};

} // namespace zelvo
