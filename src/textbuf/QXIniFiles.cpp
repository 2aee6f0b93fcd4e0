/*
 * Turns integers, booleans and floats into ini text and back, and carries string reads and writes
 * to the profile functions under one file name. The typed calls go through the virtual ReadString
 * and WriteString, so a derived class that overrides these changes the typed calls too.
 * WriteString, EraseSection and DeleteKey share FLastError and clear it first, so its text belongs
 * to the latest of them.
 */
#include "textbuf/QXIniFiles.h"

#include "platform/IniDocument.h"

#include "platform/ProfileFiles.h"
#include "platform/StrToInt.h"
#include "platform/Utf8.h"
#include "textbuf/QXUnicodeStrings.h"

#include <charconv>
#include <cmath>

// Judged by the keys: a section without keys counts as absent here, while TIniFile goes by the
// section names.
bool TCustomIniFile::SectionExists(std::u16string_view Section)
{
    TElWideStringList keys;
    ReadSection(Section, &keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(std::u16string_view Section, std::u16string_view Ident)
{
    TElWideStringList keys;
    ReadSection(Section, &keys);
    for (int i = 0; i < keys.Count(); ++i)
        if (zelvo::IniNameKey(keys.View(i)) == zelvo::IniNameKey(Ident))
            return true;
    return false;
}

int32_t TCustomIniFile::ReadInteger(std::u16string_view Section, std::u16string_view Ident, int32_t Default)
{
    return zelvo::StrToIntDef(ReadString(Section, Ident, u""), Default);
}

// Any integer but 0 is true; a word such as "yes" is no integer and gives Default.
bool TCustomIniFile::ReadBool(std::u16string_view Section, std::u16string_view Ident, bool Default)
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

double TCustomIniFile::ReadFloat(std::u16string_view Section, std::u16string_view Ident, double Default)
{
    std::string text = zelvo::Utf16ToUtf8(ReadString(Section, Ident, u""));
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    // With blanks only, e is npos as well, so this test must come before the pointer arithmetic
    // below.
    if (b == std::string::npos)
        return Default;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e + 1, value);
    // The number must fill the trimmed text: "1,5" stops at the comma and gives Default.
    // from_chars also accepts "inf" and "nan", which the last test refuses.
    if (ec != std::errc() || end != text.data() + e + 1 || !std::isfinite(value))
        return Default;
    return value;
}

bool TCustomIniFile::WriteInteger(std::u16string_view Section, std::u16string_view Ident, int32_t Value)
{
    auto text = std::to_string(Value);
    return WriteString(Section, Ident, std::u16string(text.begin(), text.end()));
}

bool TCustomIniFile::WriteBool(std::u16string_view Section, std::u16string_view Ident, bool Value)
{
    return WriteString(Section, Ident, Value ? u"1" : u"0");
}

bool TCustomIniFile::WriteFloat(std::u16string_view Section, std::u16string_view Ident, double Value)
{
    // Whole numbers as plain digits (100000, not 1e+05), so that integer reads take them
    // back; other values in the shortest text that reads back the same.
    char buffer[400];
    // 100000.0 is whole and becomes "100000"; 2.5 differs from its trunc and takes the shortest
    // form. The bound keeps the fixed form to 18 digits and a sign.
    bool whole = std::isfinite(Value) && Value == std::trunc(Value) && std::fabs(Value) < 1e18;
    auto [end, ec] = whole ? std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed)
                           : std::to_chars(buffer, buffer + sizeof buffer, Value);
    return WriteString(Section, Ident, std::u16string(buffer, end));
}

void zelvo::FillStrings(TElWideStrings* Strings, const std::vector<std::u16string>& items)
{
    Strings->BeginUpdate();
    Strings->Clear();
    for (const auto& s : items)
        Strings->Add(s);
    Strings->EndUpdate();
}

std::u16string zelvo::CutToProfileValueLimit(std::u16string value)
{
    // Counted in UTF-16 units: 2,047 come back whole, 2,048 lose the last one.
    if (value.size() > kProfileValueLimit)
        value.resize(kProfileValueLimit);
    return value;
}

std::u16string TIniFile::ReadString(std::u16string_view Section, std::u16string_view Ident,
                                    std::u16string_view Default)
{
    auto value = zelvo::ProfileReadString(FFileName, Section, Ident);
    // Default stands in only for a missing result; a value that is present but empty is returned
    // as it is.
    return value ? std::move(*value) : std::u16string(Default);
}

bool TIniFile::WriteString(std::u16string_view Section, std::u16string_view Ident, std::u16string_view Value)
{
    FLastError.clear();
    return zelvo::ProfileWriteString(FFileName, Section, Ident, Value, &FLastError);
}

void TIniFile::ReadSections(TElWideStrings* Strings)
{
    zelvo::FillStrings(Strings, zelvo::ProfileReadSectionNames(FFileName));
}

void TIniFile::ReadSection(std::u16string_view Section, TElWideStrings* Strings)
{
    auto lines = zelvo::ProfileReadSection(FFileName, Section);
    // Cut at the first "=", so "a=b=c" gives "a". Each line must hold one: resize throws on npos.
    for (auto& line : lines)
        line.resize(line.find(u'='));
    zelvo::FillStrings(Strings, lines);
}

void TIniFile::ReadSectionValues(std::u16string_view Section, TElWideStrings* Strings)
{
    zelvo::FillStrings(Strings, zelvo::ProfileReadSection(FFileName, Section));
}

void TIniFile::EraseSection(std::u16string_view Section)
{
    FLastError.clear();
    zelvo::ProfileEraseSection(FFileName, Section, &FLastError);
}

void TIniFile::DeleteKey(std::u16string_view Section, std::u16string_view Ident)
{
    FLastError.clear();
    // nullopt in place of a value removes the key. With no return value, a failure shows only in
    // FLastError.
    zelvo::ProfileWriteString(FFileName, Section, Ident, std::nullopt, &FLastError);
}

bool TIniFile::SectionExists(std::u16string_view Section)
{
    auto names = zelvo::ProfileReadSectionNames(FFileName);
    auto folded = zelvo::IniNameKey(Section);
    for (const auto& n : names)
        if (zelvo::IniNameKey(n) == folded)
            return true;
    return false;
}

bool TIniFile::ValueExists(std::u16string_view Section, std::u16string_view Ident)
{
    return zelvo::ProfileReadString(FFileName, Section, Ident).has_value();
}

bool TIniFile::UpdateFile()
{
    zelvo::ProfileFlush(FFileName);
    return true;
}

std::u16string TQXIniFile::ReadString(std::u16string_view Section, std::u16string_view Ident,
                                      std::u16string_view Default)
{
    // The cut covers Default too, and the typed reads, which come through here.
    return zelvo::CutToProfileValueLimit(TIniFile::ReadString(Section, Ident, Default));
}
