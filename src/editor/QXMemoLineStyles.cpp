// The lexer state at the end of each row: clearing and copying a state, and the cache of
// states stored on the rows, which every edit marks invalid from its first row on.
#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

constexpr int kCachedBit = 0;
// Property bits a clear leaves: the saved tag flag and the hyperscript flag outlive a restart.
constexpr std::uint32_t kPropertyBitsKept = (1u << 14) | (1u << 16);

} // namespace

void TQXCustomMemo::ClearStyle(TStyle& aStyle, bool bFolding)
{
    aStyle.SetValue(kCachedBit, false);
    aStyle.Properties.FBooleanArray &= kPropertyBitsKept;
    aStyle.Properties.CommentStyle = 0;
    aStyle.Properties.BracketId = -1;
    aStyle.NodeSection = -1;
    aStyle.Block.Id = -1;
    aStyle.Block.Cache.clear();
    if (bFolding) {
        aStyle.NodeStyles.clear();
        aStyle.RegionStyles.clear();
    }
    aStyle.Block.Force = false;
    aStyle.Block.IsLine = false;
    aStyle.Properties.ScriptType = scNone;
    aStyle.Properties.ScriptTypeOld = scNone;
    aStyle.Properties.ScriptStringId = -1;
    aStyle.Properties.Index = -1;
    aStyle.Properties.Brace1Level = 0;
    aStyle.Properties.Brace2Level = 0;
    aStyle.Properties.Brace3Level = 0;
}

TStyle TQXCustomMemo::CopyStyle(const TStyle& Style, bool)
{
    return Style;
}

TStyle TQXCustomMemo::GetLineStyle(int index, bool& bCashed) const
{
    bCashed = false;
    TStyle result;
    if (FClosing)
        return result;
    if (index < 0) {
        ClearStyle(result, true);
        return result;
    }
    const auto guard = FLines->Guard();
    index = std::min(index, FLines->Count() - 1);
    // A disabled row carries no state of its own: the nearest enabled row above speaks for it.
    while (index > 0 && !FLines->GetLineEnabled(index))
        --index;
    if (index < 0) {
        ClearStyle(result, true);
        return result;
    }
    result = FLines->GetLineStyle(index);
    bCashed = FLines->LineStyleCached(index);
    result.SetValue(kCachedBit, bCashed);
    return result;
}

void TQXCustomMemo::SetLineStyle(int index, const TStyle& LineStyle)
{
    if (FClosing || index < 0 || index >= FLines->Count())
        return;
    FLines->SetLineStyle(index, LineStyle);
}

void TQXCustomMemo::ClearLineStylesFrom(int row)
{
    // Only the valid marks go: the states stay for a rescan that may start from one. A
    // failure here must not undo the edit that asked for it.
    try {
        FLines->InvalidateLineStylesFrom(row);
    } catch (...) {
    }
}

void TQXCustomMemo::ClearLineStyles()
{
    if (!FClosing)
        ClearLineStylesFrom(0);
}
