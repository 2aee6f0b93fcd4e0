#pragma once
// The ini files of the editor's own Unicode files: the settings file, the language files
// and lists held in memory (TMemIniFileW), highlighter ini files read key by key with
// values of any length (TIniFileW), and a list file kept as UTF-16 LE (TIniFileUTF16).
// All of them write a value so that it reads back as itself (escapes in IniDocument.h).
#include "platform/IniDocument.h"
#include "platform/TextCodec.h"
#include "textbuf/QXIniFiles.h"

#include <mutex>
#include <shared_mutex>

// The whole file in memory; only UpdateFile touches the disk. Reads may come from a
// background thread while the user-interface thread writes, so the store locks itself.
class TMemIniFileW : public TCustomIniFile {
public:
    // Reads the file when it exists. A byte-order mark in the file decides its encoding,
    // for reading and for writing it back; otherwise `Encoding` does (Detect: UTF-8 when
    // valid, else the system ANSI code page, and the file is written back in that form).
    explicit TMemIniFileW(std::u16string_view FileName = {},
                          zelvo::TextEncoding Encoding = zelvo::TextEncoding::Detect);

    // An empty stored value reads as Default, as a missing key does.
    std::u16string ReadString(std::u16string_view Section, std::u16string_view Ident,
                              std::u16string_view Default) override;
    // Value = the stored text, Default when that is empty; True when a non-empty text came back.
    bool ReadWideString(std::u16string_view Key, std::u16string_view ValueName, std::u16string_view DefValue,
                        std::u16string& Value);
    bool WriteString(std::u16string_view Section, std::u16string_view Ident,
                     std::u16string_view Value) override;
    void ReadSections(TElWideStrings* Strings) override;
    void ReadSection(std::u16string_view Section, TElWideStrings* Strings) override;
    void ReadSectionValues(std::u16string_view Section, TElWideStrings* Strings) override;
    void EraseSection(std::u16string_view Section) override;
    void DeleteKey(std::u16string_view Section, std::u16string_view Ident) override;
    bool SectionExists(std::u16string_view Section) override;
    bool ValueExists(std::u16string_view Section, std::u16string_view Ident) override;
    // Writes the whole store in its encoding, with a byte-order mark for UTF-16 and UTF-8.
    // On failure the store stays modified and LastError names the file and the cause.
    bool UpdateFile() override;

    void Clear();
    // Points the store at another file; with Reload its content replaces the store's.
    void Rename(std::u16string_view FileName, bool Reload);

    bool Modified() const;
    // The form UpdateFile writes.
    zelvo::TextEncoding Encoding() const;
    std::string LastError() const;

private:
    void LoadLocked();

    zelvo::TextEncoding FGivenEncoding; // for files without a mark
    zelvo::TextEncoding FEncoding;      // the form UpdateFile writes
    bool FModified = false;
    zelvo::IniDocument FDocument;
    std::string FLastError;
    mutable std::shared_mutex FLock;
};

// Key-wise ini file whose values come back whole however long they are.
class TIniFileW : public TIniFile {
public:
    using TIniFile::TIniFile;
    // Keyword lists can be very long; a failure or an empty value gives an empty string.
    std::u16string ReadLargeString(std::u16string_view Section, std::u16string_view Ident,
                                   std::u16string_view Default);
};

// An ini file converted to UTF-16 LE with a byte-order mark when it is opened; its values
// are read with the fixed limit of 2,047 chars and its section names up to 8,192 chars.
class TIniFileUTF16 : public TIniFile {
public:
    // Throws std::runtime_error naming the file when it can be neither read nor created.
    explicit TIniFileUTF16(std::u16string_view sFile);
    ~TIniFileUTF16() override;

    void ReadSections(TElWideStrings* Strings) override;
    std::u16string ReadString(std::u16string_view Section, std::u16string_view Ident,
                              std::u16string_view Default) override;
    bool UpdateFile() override;

private:
    std::u16string FFilePath;
    std::mutex FLock;
};
