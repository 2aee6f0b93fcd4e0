#pragma once
// The ini base with typed reads, and the key-wise ini file over the profile functions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TElWideStrings;

class TCustomIniFile {
public:
    explicit TCustomIniFile(std::u16string_view FileName) : FFileName(FileName) {}
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const std::u16string& FileName() const { return FFileName; }

    virtual std::u16string ReadString(std::u16string_view Section, std::u16string_view Ident,
                                      std::u16string_view Default) = 0;
    // False when the value could not be stored: a name the file cannot hold (a section
    // holding "]", a key holding "=" or starting with "[" or ";", see IniDocument) or a
    // failed write.
    virtual bool WriteString(std::u16string_view Section, std::u16string_view Ident,
                             std::u16string_view Value) = 0;
    virtual void ReadSections(TElWideStrings* Strings) = 0;
    // The key names of a section.
    virtual void ReadSection(std::u16string_view Section, TElWideStrings* Strings) = 0;
    // The section's lines of key, "=" and value, in file order.
    virtual void ReadSectionValues(std::u16string_view Section, TElWideStrings* Strings) = 0;
    virtual void EraseSection(std::u16string_view Section) = 0;
    virtual void DeleteKey(std::u16string_view Section, std::u16string_view Ident) = 0;
    virtual bool SectionExists(std::u16string_view Section);
    virtual bool ValueExists(std::u16string_view Section, std::u16string_view Ident);
    virtual bool UpdateFile() = 0;

    // Decimal, or hexadecimal after "$" or "0x"; Default when the text is no integer.
    int32_t ReadInteger(std::u16string_view Section, std::u16string_view Ident, int32_t Default);
    bool ReadBool(std::u16string_view Section, std::u16string_view Ident, bool Default);
    double ReadFloat(std::u16string_view Section, std::u16string_view Ident, double Default);
    bool WriteInteger(std::u16string_view Section, std::u16string_view Ident, int32_t Value);
    bool WriteBool(std::u16string_view Section, std::u16string_view Ident, bool Value);
    bool WriteFloat(std::u16string_view Section, std::u16string_view Ident, double Value);

protected:
    std::u16string FFileName;
};

// Key-wise ini file: every call reads or writes the file on disk. Values come back whole.
class TIniFile : public TCustomIniFile {
public:
    using TCustomIniFile::TCustomIniFile;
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
    bool UpdateFile() override;
    // The message of the last failed write; empty after a success.
    const std::string& LastError() const { return FLastError; }

protected:
    std::string FLastError;
};

// The ini file whose values are read with the fixed limit of 2,047 characters.
class TQXIniFile : public TIniFile {
public:
    using TIniFile::TIniFile;
    std::u16string ReadString(std::u16string_view Section, std::u16string_view Ident,
                              std::u16string_view Default) override;
};

namespace zelvo {
// Values of the key-wise readers with a fixed buffer come back cut to this many chars.
constexpr size_t kProfileValueLimit = 2047;
// Section-name lists of those readers hold at most this many chars (names and separators).
constexpr size_t kProfileSectionNamesLimit = 8192;
std::u16string CutToProfileValueLimit(std::u16string value);
// Replaces the list's items by `items` in one update bracket.
void FillStrings(TElWideStrings* Strings, const std::vector<std::u16string>& items);
} // namespace zelvo
