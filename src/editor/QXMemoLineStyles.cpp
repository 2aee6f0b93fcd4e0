// The lexer state at the end of each row: clearing and copying a state, and the cache of
// states stored on the rows, which every edit marks invalid from its first row on, as far
// as the rows it changed and the states they change below them.
#include "editor/QXMemo.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

constexpr int kCachedBit = 0;
// Property bits a clear leaves: the saved tag flag and the hyperscript flag outlive a restart.
constexpr std::uint32_t kPropertyBitsKept =
    (1u << TStyleProperties::InTagSaved) | (1u << TStyleProperties::InHyperscript);
// Rows walked up without a valid state after which a blank row may start a rescan.
constexpr int kRestartAfterRows = 100;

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

void zelvo::MemoSearchRole::ClearStyle(TStyle& aStyle, bool bFolding)
{
    TQXCustomMemo::ClearStyle(aStyle, bFolding);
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
    if (FClosing || RowScanPaused() || index < 0 || index >= FLines->Count())
        return;
    FLines->SetLineStyle(index, LineStyle);
}

void TQXCustomMemo::ClearLineStylesFrom(int row)
{
    // The buffer knows which rows changed: the rescan from row stops where it finds a state
    // below them that a row held already. A failure here must not undo the edit that asked
    // for it.
    try {
        FLines->RecheckLineStylesFrom(row);
    } catch (...) {
    }
    LineStylesAskedFor();
}

void TQXCustomMemo::ClearLineStyles(int row)
{
    // Asked when what no row records changed (the syntax, its options): every state from
    // row on is computed again, and the folds of every row go too.
    FFoldScanWhole = true;
    if (FClosing)
        return;
    try {
        FLines->InvalidateLineStylesFrom(row);
    } catch (...) {
    }
    LineStylesAskedFor();
}

void TQXCustomMemo::LineStylesAskedFor()
{
    // Only the valid marks went: the states stay for a rescan that may start from one. The
    // background thread computes them again, and the folds after them.
    FUpdateSyntax = true;
    SetUpdateFolding(true);
}

TStyle TQXCustomMemo::GetUpStyle(int stopat, bool bFolding)
{
    TStyle result;
    if (FClosing)
        return result;
    ClearStyle(result, bFolding);
    if (FLines->Count() == 0 || !FStyles || FStyles->FSyntaxName.empty())
        return result;
    // Walk up to the nearest valid state. Past a hundred rows without one, a blank row is a
    // place to start again too, so that the walk stays short in ordinary text.
    int k = stopat;
    int counter = 0;
    bool restart = false;
    int first = 0;
    bool cached = false;
    while (k >= 0) {
        result = GetLineStyle(k, cached);
        if (cached) {
            first = k + 1;
            break;
        }
        --k;
        ++counter;
        if ((k == 0 || counter > kRestartAfterRows) && k >= 0 && FLines->IsLineBlank(k)) {
            first = k;
            restart = true;
            break;
        }
    }
    if (k >= stopat)
        return result; // the row's own valid state, or the state before the first row
    if (restart)
        bFolding = false;
    // A restart below the first row begins from a state stored before the rows changed: the
    // states it computes may be wrong, and stored as valid they would stay wrong until a full
    // rescan. They serve this call only; a scan from a valid state or from the first row
    // stores what it finds.
    const bool trusted = !restart || first == 0;
    // One hold of the buffer's lock for the rows scanned down (each row scan takes it too).
    const auto guard = FLines->Guard();
    for (int r = first; r <= stopat && r < FLines->Count(); ++r) {
        if (r == 0)
            ClearStyle(result, bFolding);
        GetUpLineStyle(r, 0, -1, result, bFolding);
        if (trusted && (FUpdate || !FLines->LineStyleCached(r)))
            SetLineStyle(r, result);
    }
    return result;
}
