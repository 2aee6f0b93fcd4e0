// Clip mode: a clip's text goes in with its tab-stop markers, Tab selects the stops in turn
// (every place of a stop at once), the markers are painted as boxes, and when the mode ends
// the markers left become their default texts. The insertion, the markers' replacements and
// every edit made in the stops form one undo group, so that one undo takes the clip back
// exactly and one redo puts it back as the mode left it. Also the Emmet edit points.
#include "editor/QXMemo.h"

#include "editor/ClipText.h"
#include "editor/QXMemoEditScope.h"
#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXUniUtils.h"
#include "view/QXMemoColors.h"

#include <algorithm>

namespace {

std::u16string ReplaceAll(std::u16string text, std::u16string_view what, std::u16string_view with)
{
    for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A marker becomes its default text through the editor's insertion, with its record. False
// when the insertion left the row as it was (a mode in which the editor takes no text).
bool ReplaceMarker(TQXMemo& memo, int row, const zelvo::clip::Marker& m)
{
    TQXMemoStrings& lines = *memo.Lines();
    const std::u16string before = lines.Get(row);
    memo.SetSelection2(static_cast<int>(m.Start), row, static_cast<int>(m.End), row, false, false);
    memo.InsertText(m.Default, false);
    const std::u16string_view now = row < lines.Count() ? lines.View(row) : std::u16string_view();
    return now != before;
}

// The markers of tab stop `number` on `row`, left to right, each replaced by its default text;
// `replaced` hears of each. A marker the editor cannot replace is passed over. bStopAtOpen as
// FindMarker takes it.
template <class Replaced>
void ReplaceStopMarkersOnRow(TQXMemo& memo, int row, int number, bool bStopAtOpen, Replaced replaced)
{
    TQXMemoStrings& lines = *memo.Lines();
    std::size_t from = 0;
    // Under word wrap a replacement lays its line out again, which can take rows away.
    while (row < lines.Count()) {
        const auto m = zelvo::clip::FindMarker(lines.View(row), number, from, bStopAtOpen);
        if (!m)
            break;
        if (!ReplaceMarker(memo, row, *m)) {
            from = m->End;
            continue;
        }
        replaced(*m);
        from = m->Start + m->Default.size();
    }
}

// The clip before a new one ends first; the selection, which the new text replaces, stays
// on its text: a marker put back before it on its row moves it by what the row lost.
void EndClipKeepingSelection(TQXMemo& memo)
{
    int sx, sy, ex, ey;
    memo.OrderedSelection(sx, sy, ex, ey);
    const MemoCaretState& c = memo.CaretState();
    const bool backwards = c.FCurY < c.FSelEndY || (c.FCurY == c.FSelEndY && c.FCurX < c.FSelEndX);
    TQXMemoStrings& lines = *memo.Lines();
    const std::u16string before = sy < lines.Count() ? lines.Get(sy) : std::u16string();
    memo.ExitExpandClip();
    if (sx == ex && sy == ey)
        return;
    const std::u16string after = sy < lines.Count() ? lines.Get(sy) : std::u16string();
    const auto start = static_cast<std::size_t>(sx);
    const bool sameBefore = after.size() >= start && before.compare(0, start, after, 0, start) == 0;
    if (!sameBefore) {
        // Markers before it on its row shrank: it moves by what the row lost, provided the row
        // is the same from its start on.
        const std::size_t kept = before.size() - std::min(before.size(), start);
        if (after.size() < kept ||
            before.compare(before.size() - kept, kept, after, after.size() - kept, kept) != 0)
            return; // where it stood is not known
        const int delta = static_cast<int>(after.size()) - static_cast<int>(before.size());
        sx += delta;
        if (ey == sy)
            ex += delta;
    }
    memo.SetSelection2(sx, sy, ex, ey, false, false);
    memo.SetTextCursorValues(backwards ? sx : ex, backwards ? sy : ey);
}

} // namespace

int TQXCustomMemo::ClipInsertionColumn()
{
    int sx = FCurX, sy = FCurY, ex = 0, ey = 0;
    if (SelectionExists())
        OrderedSelection(sx, sy, ex, ey);
    return sy >= 0 && sy < FLines->Count() ? FromRealCursorPos(sy, sx) : std::max(sx, 0);
}

bool TQXCustomMemo::InsertExpandedAbbreviation(const std::u16string& Value, bool bMultiCursorTabs)
{
    const auto converted = zelvo::clip::ConvertAbbreviation(Value, ClipInsertionColumn(), FTabAsSpaces,
                                                            FTabSize, bMultiCursorTabs);
    if (!converted.Ok)
        return false;
    ExpandClip(u"", converted.Text, converted.Tabs);
    return true;
}

bool TQXCustomMemo::InsertSnippet(const std::u16string& ASnippet)
{
    const auto converted = zelvo::clip::ConvertSnippet(ASnippet, ClipInsertionColumn(), FTabSize);
    if (!converted.Ok)
        return false;
    ExpandClip(u"", converted.Text, converted.Tabs);
    return true;
}

void TQXMemo::ExpandClip(const std::u16string& AName, const std::u16string& AValue, int ATabs)
{
    if (FReadOnly || FSyncEdit || FHexView || !CanEdit())
        return;
    if (FClipTabs > 0 || FClipUndoGroup)
        EndClipKeepingSelection(*this);
    if (FMultiEditMode)
        ExitMultiEditMode();
    if (FLines->Count() == 0)
        FLines->DoAdd(u"");
    int sx = FCurX, sy = FCurY, ex = 0, ey = 0;
    const bool hadSelection = SelectionExists();
    if (hadSelection)
        OrderedSelection(sx, sy, ex, ey);
    sy = std::clamp(sy, 0, FLines->Count() - 1);
    FClipStartLine = sy;

    const bool selMarker = AValue.find(u"[[sel]]") != std::u16string::npos;
    const bool percentSelMarker = !selMarker && AValue.find(u"%sel%") != std::u16string::npos;
    std::u16string text = AValue;
    if (!AName.empty()) {
        // A clip of the clip file: its later lines take the insertion column's indentation
        // (not the text before the insertion point, which would be written again).
        const int column = FromRealCursorPos(sy, sx);
        const std::u16string indent = zelvo::clip::IndentationFor(column, FTabAsSpaces, FTabSize);
        std::vector<std::u16string> lines = zelvo::clip::SplitClipLines(AValue);
        text.clear();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::u16string line = i == 0 ? lines[i] : indent + lines[i];
            if (FTabAsSpaces)
                line = zelvo::clip::ExpandTabs(line, i == 0 ? column : 0, FTabSize);
            if (i > 0)
                text += u"\r\n";
            text += line;
        }
    }
    if (selMarker || percentSelMarker) {
        const std::u16string selected = hadSelection ? Selection() : std::u16string();
        text = ReplaceAll(std::move(text), selMarker ? u"[[sel]]" : u"%sel%", selected);
    }

    FUndoList->Add(std::make_unique<TClipStartUndo>());
    FClipUndoGroup = true;
    InsertText(text, false);
    if (FUndoList->Pos() == 0 && FUndoList->Count() > 0 &&
        dynamic_cast<TClipStartUndo*>(FUndoList->Get(0)) == nullptr)
        FUndoList->Get(0)->FExpandAbbreviation = true;

    FClipTabs = ATabs;
    FClipEndLine = FCurY;
    ClearSelection(false);
    FClipTabIndex = 1;
    SelectClipTabPos();
    // A clip that leaves the caret where a value is typed next offers the completion list.
    if ((ATabs == 0 && !text.empty() && text.back() == u' ') || (ATabs == 1 && !text.empty()))
        StartAutoCompleteTimer();
    Invalidate();
}

bool TQXMemo::SelectClipTabPos()
{
    if (FClipTabIndex <= 0)
        return false;
    if (FClipTabs < FClipTabIndex) {
        ExitExpandClip();
        return false;
    }
    if (FMultiEditMode)
        ExitMultiEditMode();
    const int number = FClipTabIndex;
    FHighlightSelectionWord = u"{#" + WDecimal(number);

    // Bottom row first and left to right in a row: a replacement never moves a place found
    // before it.
    struct Place {
        int row, start, length;
    };
    std::vector<Place> places;
    const int first = std::max(FClipStartLine, 0);
    const int last = std::min(FClipEndLine, FLines->Count() - 1);
    {
        // A marker is text of its line: in column mode its replacement would be a block,
        // whose record puts a marker on a continuation row back on the next line's first.
        const zelvo::FlagGuard noColumns(FColumnMode, false);
        for (int row = last; row >= first; --row)
            ReplaceStopMarkersOnRow(*this, row, number, true, [&](const zelvo::clip::Marker& m) {
                places.push_back({row, static_cast<int>(m.Start), static_cast<int>(m.Default.size())});
            });
    }
    // Rows re-wrapped by a replacement above a place found earlier can leave it past its row.
    std::erase_if(places, [this](const Place& p) {
        return p.row >= FLines->Count() || p.start + p.length > FLines->GetLineLength(p.row);
    });
    if (places.empty()) {
        ExitExpandClip();
        return false;
    }
    ++FClipTabIndex;
    auto select = [&](const Place& p) {
        SetSelection2(p.start, p.row, p.start + p.length, p.row, false, false);
        SetTextCursorValues(p.start + p.length, p.row);
    };
    if (places.size() > 1 && FAllowMultiEditMode) {
        for (const Place& p : places) {
            select(p);
            AddSelectionAsMultiSelection(false, false);
        }
    } else {
        select(places.front());
    }
    Invalidate();
    return true;
}

void TQXMemo::ExitExpandClip()
{
    const int tabs = FClipTabs;
    if (tabs <= 0 && !FClipUndoGroup) {
        FClipTabs = 0;
        FClipTabIndex = FClipStartLine = FClipEndLine = -1;
        return;
    }
    // The replacements below belong to the clip: they must not end it a second time.
    FClipTabs = 0;
    if (FMultiEditMode)
        ExitMultiEditMode();
    int caretX = FCurX;
    const int caretY = FCurY;
    const int first = std::max(FClipStartLine, 0);
    const int last = std::min(FClipEndLine, FLines->Count() - 1);
    {
        const zelvo::FlagGuard noColumns(FColumnMode, false); // as in SelectClipTabPos
        for (int number = 1; number <= tabs; ++number) {
            for (int row = first; row <= last && row < FLines->Count(); ++row) {
                ReplaceStopMarkersOnRow(*this, row, number, false, [&](const zelvo::clip::Marker& m) {
                    // The caret keeps its character: what shrank before it moves it left.
                    const int start = static_cast<int>(m.Start), end = static_cast<int>(m.End);
                    const int now = start + static_cast<int>(m.Default.size());
                    if (row == caretY && caretX >= end)
                        caretX -= end - now;
                    else if (row == caretY && caretX > start)
                        caretX = std::min(caretX, now);
                });
            }
        }
    }
    FClipTabIndex = FClipStartLine = FClipEndLine = -1;
    if (FHighlightSelectionWord.rfind(u"{#", 0) == 0)
        FHighlightSelectionWord.clear();
    ClearSelection(false);
    if (caretY >= 0 && caretY < FLines->Count())
        SetTextCursor(std::clamp(caretX, 0, FLines->GetLineLength(caretY)), caretY, true);
    if (FClipUndoGroup) {
        FClipUndoGroup = false;
        FUndoList->Add(std::make_unique<TClipEndUndo>());
    }
    Invalidate();
}

void TQXMemo::ClipLinesAdded(int n)
{
    if (FClipTabs > 0)
        FClipEndLine += n;
}

void TQXMemo::ClipLinesRemoved(int n)
{
    if (FClipTabs > 0)
        FClipEndLine = std::max(FClipEndLine - n, FClipStartLine);
}

void TQXMemo::PaintClipRow(zelvo::Surface& Canvas, int Row, const TRect& Rect)
{
    if (FClipTabs <= 0 || FClosing || Row < FClipStartLine || Row > FClipEndLine || Row >= FLines->Count())
        return;
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    if (sy != ey)
        return;
    const std::u16string row = FLines->Get(Row);
    const auto markers = zelvo::clip::AllMarkers(row);
    if (markers.empty())
        return;
    const TColor selBk = ColorToRGB(FSelBkColor), bk = ColorToRGB(FBkColor);
    const int scroll = FLeftCol * FCellSize.W;
    Canvas.Save();
    for (const auto& m : markers) {
        const int start = static_cast<int>(m.Start), end = static_cast<int>(m.End);
        if (Row == sy && SelectionExists() && start < ex && end > sx)
            continue;
        const int x1 = Rect.Left + 1 + TextLength(Row, start, false, false) - scroll;
        const int x2 = Rect.Left + 1 + TextLength(Row, end, false, false) - scroll;
        if (x2 < Rect.Left)
            continue;
        if (x1 > Rect.Right)
            break;
        Canvas.SetPenColor(BlendColors(selBk, bk, 60));
        Canvas.SetPenWidth(1);
        Canvas.SetBrushColor(BlendColors(selBk, bk, 50));
        Canvas.RoundRect({x1 - 1, Rect.Top, x2 + 1, Rect.Bottom}, 5, 5);
        Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
        Canvas.SetFontColor(ColorToRGB(FSelColor));
        Canvas.TextOut(x1, Rect.Top + FTextLead, std::u16string_view(row).substr(m.Start, m.End - m.Start));
    }
    Canvas.Restore();
}

void TQXMemo::acnEmmetNextEditPoint()
{
    const int count = FLines->Count();
    std::u16string scratch; // the rows passed over stay narrow
    for (int row = std::max(FCurY, 0); row < count; ++row) {
        for (int p : zelvo::clip::EditPoints(FLines->Read(row, scratch))) {
            if (row > FCurY || p > FCurX) {
                SetTextCursor(p, row, true);
                Invalidate();
                return;
            }
        }
    }
    Invalidate();
}

void TQXMemo::acnEmmetPreviousEditPoint()
{
    std::u16string scratch; // the rows passed over stay narrow
    for (int row = std::min(FCurY, FLines->Count() - 1); row >= 0; --row) {
        const auto points = zelvo::clip::EditPoints(FLines->Read(row, scratch));
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            if (row < FCurY || *it < FCurX) {
                SetTextCursor(*it, row, true);
                Invalidate();
                return;
            }
        }
    }
    Invalidate();
}
