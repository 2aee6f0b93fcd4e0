/*
 * Keeps ini values either in memory, with the disk touched on loading and in UpdateFile, or behind
 * a file first turned into UTF-16 LE. In the in-memory store LoadLocked fills FDocument, reads use
 * it under a shared lock, and changes take the exclusive lock and set FModified, which a
 * successful UpdateFile or a reload clears. FLock is not recursive, so a method holding it must
 * not call one that takes it. The UTF-16 store converts its file in the constructor and then cuts
 * names and values to fixed limits as they are read.
 */
#include "textbuf/MemIni.h"

#include "platform/FileIO.h"
#include "platform/ProfileFiles.h"
#include "textbuf/QXUnicodeStrings.h"

#include <stdexcept>

TMemIniFileW::TMemIniFileW(std::u16string_view FileName, zelvo::TextEncoding Encoding)
    : TCustomIniFile(FileName), FGivenEncoding(Encoding), FEncoding(Encoding)
{
    LoadLocked();
}

// Takes no lock: Rename already holds FLock exclusively, and during construction no other thread
// has the object. A missing file or an empty name leaves an empty store and sets no error; a file
// that cannot be read leaves it empty too, with the cause in FLastError.
void TMemIniFileW::LoadLocked()
{
    FDocument.Clear();
    FModified = false;
    // Back to the given encoding first, so that the form of a previous file does not carry over
    // when Rename loads another.
    FEncoding = FGivenEncoding;
    FDocument.SetEncoding(FEncoding);
    if (FFileName.empty() || !zelvo::FileExists(FFileName))
        return;
    std::string error;
    auto bytes = zelvo::ReadFileBytes(FFileName, &error);
    if (!bytes) {
        FLastError = error;
        return;
    }
    auto decoded = zelvo::DecodeText(*bytes, FGivenEncoding);
    FDocument.Parse(decoded.text);
    // A file with a mark keeps its form: a UTF-16 file written back as UTF-8 would lose
    // the lone surrogates of lines nobody changed. A store created to detect keeps the
    // form it found; otherwise a file without a mark is written in the store's encoding.
    if (decoded.bom || FGivenEncoding == zelvo::TextEncoding::Detect)
        FEncoding = decoded.encoding;
    FDocument.SetEncoding(FEncoding);
}

std::u16string TMemIniFileW::ReadString(std::u16string_view Section, std::u16string_view Ident,
                                        std::u16string_view Default)
{
    std::shared_lock lock(FLock);
    auto value = FDocument.Value(Section, Ident);
    return value && !value->empty() ? std::move(*value) : std::u16string(Default);
}

bool TMemIniFileW::ReadWideString(std::u16string_view Key, std::u16string_view ValueName,
                                  std::u16string_view DefValue, std::u16string& Value)
{
    // ReadString takes the lock itself, so none is held here. The result is false only when the
    // stored text and DefValue are both empty.
    Value = ReadString(Key, ValueName, DefValue);
    if (Value.empty()) {
        Value = DefValue;
        return false;
    }
    return true;
}

bool TMemIniFileW::WriteString(std::u16string_view Section, std::u16string_view Ident,
                               std::u16string_view Value)
{
    std::unique_lock lock(FLock);
    if (!FDocument.SetValue(Section, Ident, Value))
        return false;
    FModified = true;
    return true;
}

void TMemIniFileW::ReadSections(TElWideStrings* Strings)
{
    std::shared_lock lock(FLock);
    zelvo::FillStrings(Strings, FDocument.SectionNames());
}

void TMemIniFileW::ReadSection(std::u16string_view Section, TElWideStrings* Strings)
{
    std::shared_lock lock(FLock);
    zelvo::FillStrings(Strings, FDocument.Keys(Section));
}

void TMemIniFileW::ReadSectionValues(std::u16string_view Section, TElWideStrings* Strings)
{
    std::shared_lock lock(FLock);
    zelvo::FillStrings(Strings, FDocument.SectionValues(Section));
}

void TMemIniFileW::EraseSection(std::u16string_view Section)
{
    std::unique_lock lock(FLock);
    if (FDocument.EraseSection(Section))
        FModified = true;
}

void TMemIniFileW::DeleteKey(std::u16string_view Section, std::u16string_view Ident)
{
    std::unique_lock lock(FLock);
    if (FDocument.DeleteKey(Section, Ident))
        FModified = true;
}

bool TMemIniFileW::SectionExists(std::u16string_view Section)
{
    std::shared_lock lock(FLock);
    return FDocument.SectionExists(Section);
}

bool TMemIniFileW::ValueExists(std::u16string_view Section, std::u16string_view Ident)
{
    std::shared_lock lock(FLock);
    return FDocument.ValueExists(Section, Ident);
}

bool TMemIniFileW::UpdateFile()
{
    // Exclusive although the document is only read, because FLastError and FModified change. It is
    // held through the disk write, so no change can slip in between encoding the text and clearing
    // FModified.
    std::unique_lock lock(FLock);
    bool bom = FEncoding == zelvo::TextEncoding::Utf16LE || FEncoding == zelvo::TextEncoding::Utf16BE ||
               FEncoding == zelvo::TextEncoding::Utf8;
    auto bytes = zelvo::EncodeText(FDocument.Text(), FEncoding, bom);
    FLastError.clear();
    if (!zelvo::WriteFileAtomic(FFileName, bytes, &FLastError))
        return false;
    FModified = false;
    return true;
}

void TMemIniFileW::Clear()
{
    std::unique_lock lock(FLock);
    FDocument.Clear();
    FModified = true;
}

void TMemIniFileW::Rename(std::u16string_view FileName, bool Reload)
{
    std::unique_lock lock(FLock);
    // Without Reload the content and FModified stay as they are, and the next UpdateFile writes
    // that content under the new name.
    FFileName = FileName;
    if (Reload)
        LoadLocked();
}

bool TMemIniFileW::Modified() const
{
    std::shared_lock lock(FLock);
    return FModified;
}

zelvo::TextEncoding TMemIniFileW::Encoding() const
{
    std::shared_lock lock(FLock);
    return FEncoding;
}

// The copy is made before the lock is released, so a later UpdateFile cannot change what the
// caller holds.
std::string TMemIniFileW::LastError() const
{
    std::shared_lock lock(FLock);
    return FLastError;
}

std::u16string TIniFileW::ReadLargeString(std::u16string_view Section, std::u16string_view Ident,
                                          std::u16string_view Default)
{
    return ReadString(Section, Ident, Default);
}

TIniFileUTF16::TIniFileUTF16(std::u16string_view sFile) : TIniFile(sFile), FFilePath(sFile)
{
    std::string error;
    if (!zelvo::FileExists(FFilePath)) {
        // A new file holds just the UTF-16 LE mark, so the next opening finds it and converts
        // nothing.
        if (!zelvo::WriteFileAtomic(FFilePath, "\xFF\xFE", &error))
            throw std::runtime_error(error);
        return;
    }
    auto bytes = zelvo::ReadFileBytes(FFilePath, &error);
    if (!bytes)
        throw std::runtime_error(error);
    if (bytes->starts_with("\xFF\xFE"))
        return;
    // UTF-8 is tried before ANSI, so a list file without a mark keeps its letters.
    auto decoded = zelvo::DecodeText(*bytes);
    zelvo::IniDocument lines(decoded.text);
    if (!zelvo::WriteFileAtomic(FFilePath,
                                zelvo::EncodeText(lines.Text(), zelvo::TextEncoding::Utf16LE, true), &error))
        throw std::runtime_error(error);
    zelvo::ProfileFlush(FFilePath);
}

TIniFileUTF16::~TIniFileUTF16()
{
    UpdateFile();
}

void TIniFileUTF16::ReadSections(TElWideStrings* Strings)
{
    std::lock_guard lock(FLock);
    // Only the names that fit whole in the fixed list buffer, with their separators
    // and the closing one.
    std::vector<std::u16string> names;
    // Starts at 1 for the closing separator; each name then costs its length plus one, so names of
    // 3 and 5 chars bring it to 5 and then 11. The first name that does not fit ends the list,
    // even if a shorter one follows.
    size_t used = 1;
    for (auto& name : zelvo::ProfileReadSectionNames(FFilePath)) {
        if (used + name.size() + 1 > zelvo::kProfileSectionNamesLimit)
            break;
        used += name.size() + 1;
        names.push_back(std::move(name));
    }
    zelvo::FillStrings(Strings, names);
}

std::u16string TIniFileUTF16::ReadString(std::u16string_view Section, std::u16string_view Ident,
                                         std::u16string_view Default)
{
    std::lock_guard lock(FLock);
    // The qualified call reaches the base version; a virtual one would come back here and lock
    // FLock a second time.
    return zelvo::CutToProfileValueLimit(TIniFile::ReadString(Section, Ident, Default));
}

bool TIniFileUTF16::UpdateFile()
{
    zelvo::ProfileFlush(FFilePath);
    return true;
}
