// The per-file memory's reader (Data/FileInfo.xml) on any bytes: it never fails, what it
// reads survives a save and a second read unchanged, and a file it could not read whole is
// kept beside it.
#include "SettingsFolderFuzz.h"

#include "app/FileQue.h"
#include "platform/FileIO.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using zelvo::TFileInfo;
using zelvo::fuzz::Check;

// Prints only the path, cursor and date, while Same compares many more fields, so a failure
// message can show two identical descriptions when another field changed.
std::string Describe(const TFileInfo& f)
{
    return zelvo::Utf16ToUtf8(f.LocalFile) + " CurX=" + std::to_string(f.CurX) +
           " CurY=" + std::to_string(f.CurY) + " DateTime=" + std::to_string(f.DateTime);
}

bool Same(const TFileInfo& a, const TFileInfo& b)
{
    // Compared field by field, the selection ends by coordinate: a field missing from this list
    // could be lost in a save without the target noticing.
    return a.BOM == b.BOM && a.BookmarkLines == b.BookmarkLines && a.CurX == b.CurX && a.CurY == b.CurY &&
           a.DateTime == b.DateTime && a.Enc == b.Enc && a.EncXML == b.EncXML && a.FoldLines == b.FoldLines &&
           a.HexView == b.HexView && a.HighlightedExpressions == b.HighlightedExpressions &&
           a.LinemarkLines == b.LinemarkLines && a.LocalFile == b.LocalFile &&
           a.LocalRemoteID == b.LocalRemoteID && a.ReadOnly == b.ReadOnly && a.RegionLines == b.RegionLines &&
           a.RemoteFile == b.RemoteFile && a.RightMargin == b.RightMargin && a.SelEnd.X == b.SelEnd.X &&
           a.SelEnd.Y == b.SelEnd.Y && a.SelFoldLines == b.SelFoldLines && a.SelStart.X == b.SelStart.X &&
           a.SelStart.Y == b.SelStart.Y && a.TopLine == b.TopLine && a.Wordwrap == b.Wordwrap;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = zelvo::fuzz::ScratchFolder();
    if (folder.empty())
        return 0;
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Clears what the previous input left: a FileInfo.xml.bad from an earlier run would otherwise
    // be taken below for this input's kept copy.
    fs::remove_all(fs::path(folder) / "Data", ignored);
    fs::create_directories(fs::path(folder) / "Data", ignored);
    const std::u16string settings = zelvo::FileNameFromNative(folder);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(zelvo::WriteFileAtomic(settings + u"/Data/FileInfo.xml", bytes), "cannot write the input");

    std::string error;
    zelvo::TFileQue que(settings, &error);
    // A copy, not a reference, so nothing SaveFile does to the queue can change what the second
    // read is compared with.
    const std::vector<TFileInfo> read = que.Entries();
    const bool bad = fs::exists(fs::path(folder) / "Data" / "FileInfo.xml.bad");
    // Checked one way only: a kept copy requires an error text, but an error without a kept copy
    // passes.
    Check(!bad || !error.empty(), "a kept damaged file but no error");
    if (bad)
        Check(zelvo::ReadFileBytes(settings + u"/Data/FileInfo.xml.bad") == bytes, "the kept file differs");

    // The save goes ahead even after a damaged input, and the second queue then loads from the
    // same settings folder.
    Check(que.SaveFile(), "cannot save");
    std::string again;
    zelvo::TFileQue reread(settings, &again);
    Check(again.empty(), "what was saved does not read: " + again);
    const std::vector<TFileInfo>& back = reread.Entries();
    // The writer keeps the hundred most recent.
    const std::size_t kept = std::min<std::size_t>(read.size(), 100);
    Check(back.size() == kept, "entries " + std::to_string(read.size()) + " read, " +
                                   std::to_string(back.size()) + " after a save");
    // Compares by index, so order must survive too. With 130 entries read, 100 must come back and
    // equal entries 0 to 99, which means the reader has to list the most recent first.
    for (std::size_t i = 0; i < kept; ++i)
        Check(Same(read[i], back[i]),
              "entry " + std::to_string(i) + " changed: " + Describe(read[i]) + " -> " + Describe(back[i]));
    return 0;
}
