#pragma once
// The per-file memory: for the files most recently worked on, the state of their editor
// (caret, selection, top line, folds, marks, encoding, wrap, margin...) kept in
// "Data/FileInfo.xml" of the settings folder. Several windows share the file: a window merges
// what others wrote before it writes, and its own entries win.
#include "app/WindowCustomize.h"
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFileW;
class TQXMemo;

namespace zelvo {

struct TFileInfo {
    bool BOM = true;
    std::u16string BookmarkLines;
    std::int32_t CurX = 0, CurY = 0;
    double DateTime = 0; // the file's last write when the entry was made, in days
    std::int32_t Enc = 0, EncXML = 0;
    std::u16string FoldLines;
    std::int32_t HexView = 0;              // 0 text, 1 hex view, 2 hex view of a file opened as binary
    std::u16string HighlightedExpressions; // one per line, line breaks as "#|#"
    std::u16string LinemarkLines;
    std::u16string LocalFile;
    std::int32_t LocalRemoteID = 0;
    bool ReadOnly = false;
    std::u16string RegionLines, RemoteFile;
    std::int32_t RightMargin = -10; // -10 and below: none stored
    TPoint SelEnd;
    std::u16string SelFoldLines;
    TPoint SelStart;
    std::int32_t TopLine = 0;
    bool Wordwrap = false;
    bool Modified = false; // updated by this window since it was loaded; never stored
};

class TFileQue {
public:
    // Loads the memory at once; what cannot be read is reported in loadError and leaves an
    // empty memory.
    explicit TFileQue(std::u16string dataFolder, std::string* loadError = nullptr);
    ~TFileQue();
    TFileQue(TFileQue&&) noexcept;
    TFileQue& operator=(TFileQue&&) noexcept;

    void SetSwitches(const FileMemorySwitches& switches);
    // Drops entries from the end while there are more.
    void SetMaxIndex(std::int32_t value);

    // Remembers the state of an editor whose remembered state was applied and whose file
    // exists; the entry moves to the front.
    void AddFiledata(TQXMemo& memo, std::u16string_view serverPath = {});
    // Merges what other windows wrote since, then writes the file (by a temporary file and a
    // rename). False when it could not be written; nothing else is reported.
    bool SaveFile();
    // Gives a just loaded editor its remembered state; folds only while the file is unchanged.
    // Highlighted expressions come back with the options "Data/HighlightedExpressions.ini"
    // gives them (a section per expression; nothing here writes that file).
    void GetFileData(TQXMemo& memo, std::u16string_view serverPath = {});
    // The remembered encoding, only for a detection (code page 50001) with encodings stored.
    void GetEncoding(std::u16string_view path, std::int32_t& enc, bool& bom, std::int32_t& encXML) const;
    std::int32_t GetHexView(std::u16string_view path) const;
    bool GetWordWrap(std::u16string_view path) const;
    // The local path of a remote document's entry; empty when none.
    std::u16string GetLocalPath(std::u16string_view serverPath) const;

    const std::vector<TFileInfo>& Entries() const { return FInfoList; }
    std::u16string FileName() const;

private:
    void LoadFile(std::string* error);
    void ImportOldFile();
    void UpdateFileInfo(TFileInfo& info, TQXMemo& memo, std::u16string_view serverPath);
    TFileInfo* Find(std::u16string_view path);
    const TFileInfo* Find(std::u16string_view path) const;

    std::u16string FDataFolder;
    double FFileDate = 0;
    std::int32_t FMaxIndex = 100;
    FileMemorySwitches FSwitches;
    std::vector<TFileInfo> FInfoList;      // most recently updated first
    std::unique_ptr<TMemIniFileW> FIniExp; // "Data/HighlightedExpressions.ini", read at creation
};

} // namespace zelvo
