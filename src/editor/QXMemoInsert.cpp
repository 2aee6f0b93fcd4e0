// Inserting text: InsertSelection and its quiet twin, the public wrappers, the move of row
// attributes when a row is split, and the change-history bookkeeping of every edit.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "editor/QXMemoUndoView.h"
#include "textbuf/HeldLines.h"
#include "textbuf/LineBreaks.h"
#include "textbuf/NarrowLines.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

// The lines of a text, split at CR LF, CR or LF (every kind a break), handed out one by one
// as views of it: a text of millions of lines is not copied line by line into a list.
class BreakSplitter {
public:
    explicit BreakSplitter(std::u16string_view Text) : text_(Text) {}
    // The next line; false after the last (a text ending in a break ends in an empty line).
    bool Next(std::u16string_view& Line)
    {
        if (done_)
            return false;
        const std::size_t at = zelvo::FindLineBreak(text_, from_);
        Line = text_.substr(from_, at - from_);
        if (at == text_.size()) {
            done_ = true;
        } else {
            from_ = at + (text_[at] == u'\r' && at + 1 < text_.size() && text_[at + 1] == u'\n' ? 2 : 1);
        }
        return true;
    }

private:
    std::u16string_view text_;
    std::size_t from_ = 0;
    bool done_ = false;
};

// Where the first line of a text with a line break ends, where its second begins and where its
// last begins (after its last break).
struct OuterLines {
    std::size_t firstEnd, secondStart, lastStart;
};

OuterLines FindOuterLines(std::u16string_view Text)
{
    const std::size_t firstEnd = zelvo::FindLineBreak(Text, 0);
    const bool crLf = Text[firstEnd] == u'\r' && firstEnd + 1 < Text.size() && Text[firstEnd + 1] == u'\n';
    return {firstEnd, firstEnd + (crLf ? 2 : 1), Text.find_last_of(u"\r\n") + 1};
}

// Clears a row's fold data: node, region and selection-fold flags and levels.
void ClearFoldData(TAttribute& a)
{
    a.SetNodeBegin(false);
    a.SetNodeComment(false);
    a.SetNodeHead(false);
    a.SetNodeEnd(false);
    a.SetNodeClosed(false);
    a.SetSelNodeHead(false);
    a.SetSelNodeEnd(false);
    a.SetSelNodeClosed(false);
    a.SetRgn_Begin(false);
    a.SetRgn_Closed(false);
    a.SetRgn_End(false);
    a.SetNodeEndBefore(false);
    a.NodeLevel = a.TempNodeLevel = 0;
    a.Rgn_Level = a.TempRgn_Level = 0;
    a.NodeTopIdNr = a.TempNodeTopIdNr = 0;
    a.NodeTopIdNrList.clear();
    a.TempNodeTopIdNrList.clear();
}

} // namespace

// --- shared helpers of the editing units -------------------------------------------------

zelvo::LineUndoHost* TQXCustomMemo::UndoView()
{
    return FUndoView.get();
}

void TQXCustomMemo::AttachLinesChanged()
{
    FLines->OnChange = [this](TObject* Sender) { OnLinesChanged(Sender); };
}

void TQXCustomMemo::OrderedSelection(int& sx, int& sy, int& ex, int& ey) const
{
    sx = std::max(FSelStartX, 0);
    sy = std::max(FSelStartY, 0);
    ex = std::max(FSelEndX, 0);
    ey = std::max(FSelEndY, 0);
    OrderPoints(sx, sy, ex, ey, false);
    const int last = std::max(FLines->Count() - 1, 0);
    sy = std::min(sy, last);
    ey = std::min(ey, last);
}

std::u16string TQXCustomMemo::TextBetween(int sx, int sy, int ex, int ey) const
{
    if (FLines->Count() == 0)
        return {};
    return FLines->GetText(sy, ey, sx + 1, ex, FBinaryMode, true, false, false);
}

int TQXCustomMemo::LeadingBlankColumns(int row) const
{
    const std::u16string_view text = FLines->View(row);
    if (text.empty())
        return -1;
    const int tab = std::max(FTabSize, 1);
    int col = 0;
    for (char16_t c : text) {
        if (!IsBlank(c))
            break;
        col = c == u'\t' ? (col / tab + 1) * tab : col + 1;
    }
    return col;
}

// --- change history ----------------------------------------------------------------------

void TQXCustomMemo::ChangeLineHistory(int line)
{
    ChangeLinesHistory(line, line);
}

void TQXCustomMemo::ChangeLinesHistory(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, FLines->Count() - 1);
    if (first > last)
        return;
    SetModified(true);
    const bool undoing = FChangeHistoryUndo;
    const bool replaying = FChangeHistoryUndo || FChangeHistoryRedo;
    auto history = [undoing, replaying](TAttribute& a) {
        const int next = undoing ? a.ChangeHistory - 1 : a.ChangeHistory + 1;
        if (next > 0) {
            a.SetChangeSaved(replaying && next == a.ChangeLastSavedAt);
            a.SetChanged(true);
            a.ChangeHistory = next;
            if (!replaying && next <= a.ChangeLastSavedAt)
                a.ChangeLastSavedAt = 0;
        } else if (next < a.ChangeLastSavedAt) {
            a.SetChanged(true);
            a.SetChangeSaved(false);
            a.ChangeHistory = next;
        } else if (next == a.ChangeLastSavedAt) {
            a.SetChanged(false);
            a.SetChangeSaved(true);
            a.ChangeHistory = next;
        } else {
            a.SetChanged(false);
            a.SetChangeSaved(false);
            a.ChangeHistory = 0;
        }
    };
    // Written under the buffer's lock, where the background thread stores a row's spelling
    // errors; rows marked alike share one attribute, so a command that changes every line
    // gives none of them a heap block of its own.
    // Each edit depends only on the attribute and the three switches, which name its kind.
    const unsigned kind = 1 + (undoing ? 1 : 0) + (replaying ? 2 : 0);
    auto own = [&](TAttribute& a) {
        a.SpellList.clear();
        a.SetSpellCheck(true);
        history(a);
    };
    // Without word wrap every row is its line's first: the rows are marked in one pass.
    if (!FWordWrap) {
        FLines->EditLineAttributesOfKind(first, last, kind + 4, own);
        DrawAnnotationLine(first);
    } else {
        for (int line = first; line <= last; ++line) {
            int target = line;
            while (target > 0 && FLines->GetWrapped(target))
                --target;
            if (target == line) {
                FLines->EditLineAttributeOfKind(line, kind + 4, own);
            } else {
                FLines->EditLineAttributeOfKind(line, kind, [](TAttribute& a) {
                    a.SpellList.clear();
                    a.SetSpellCheck(true);
                });
                FLines->EditLineAttributeOfKind(target, kind + 8, history);
            }
            DrawAnnotationLine(target);
        }
    }
    SetUpdateSpelling(true);
}

// --- attribute move ----------------------------------------------------------------------

void TQXCustomMemo::MoveLineAttributes(int from, int to)
{
    const int count = FLines->Count();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // Copied in one step under the buffer's lock: the background thread writes the scan marks
    // (brackets, the fold twins) of the two rows meanwhile.
    const auto guard = FLines->Guard();
    TAttribute* s = FLines->GetLineAttribute(from);
    TAttribute* d = FLines->GetLineAttribute(to);
    d->NodeTopIdNr = s->NodeTopIdNr;
    d->TempNodeTopIdNr = s->TempNodeTopIdNr;
    // A selection fold's head finds its end by this number: the mark without it heads nothing.
    d->SelNodeTopIdNr = s->SelNodeTopIdNr;
    d->NodeLevel = s->NodeLevel;
    d->TempNodeLevel = s->TempNodeLevel;
    d->Rgn_Level = s->Rgn_Level;
    d->TempRgn_Level = s->TempRgn_Level;
    d->NodeTopIdNrList = s->NodeTopIdNrList;
    d->TempNodeTopIdNrList = s->TempNodeTopIdNrList;
    d->Braces1 = s->Braces1;
    d->Braces2 = s->Braces2;
    d->Braces3 = s->Braces3;
    d->TagId = s->TagId;
    d->ceListItem = s->ceListItem;
    d->ceTempListItem = s->ceTempListItem;
    // Flag pairs (each with its Temp twin) that travel with the text.
    static constexpr int kMovedFlags[] = {15 /*SpellCheck*/,
                                          3 /*Linemark*/,
                                          4 /*NodeBegin*/,
                                          6 /*NodeComment*/,
                                          8 /*NodeHead*/,
                                          7 /*NodeEnd*/,
                                          5 /*NodeClosed*/,
                                          14 /*SelNodeHead*/,
                                          13 /*SelNodeEnd*/,
                                          12 /*SelNodeClosed*/,
                                          9 /*Rgn_Begin*/,
                                          10 /*Rgn_Closed*/,
                                          11 /*Rgn_End*/,
                                          30 /*URL*/,
                                          16 /*Tag*/,
                                          17 /*TempNodeBegin*/,
                                          18,
                                          19,
                                          20,
                                          21,
                                          22,
                                          23,
                                          24,
                                          25,
                                          26,
                                          27,
                                          28 /*TempTag*/,
                                          31 /*Wrapped*/};
    for (int bit : kMovedFlags)
        d->SetValue(bit, s->GetValue(bit));
    d->SetNodeEndBefore(s->NodeEndBefore());
    d->SetTempNodeEndBefore(s->TempNodeEndBefore());
    d->Bookmark = s->Bookmark;
    d->FindId = s->FindId;
    d->FindWrapPos = s->FindWrapPos;
    d->FindWrapLen = s->FindWrapLen;
    d->LineNr = s->LineNr;
    d->SpellList = s->SpellList;
    FLines->SetHiddenLine(to, s->Hidden());
    ClearFoldData(*s);
}

// --- InsertSelection ---------------------------------------------------------------------

void TQXCustomMemo::InsertSelection(const std::u16string& AText, bool bEnter, bool bSelect, bool bInsertAtBOL,
                                    bool bDragDrop, bool bMoveCaret)
{
    InsertSelectionOver(AText, nullptr, bEnter, bSelect, bInsertAtBOL, bDragDrop, bMoveCaret);
}

void TQXCustomMemo::ReplaceReadSelection(const std::u16string& AText, std::u16string Selected, int sx, int sy,
                                         int ex, int ey)
{
    const ReadSelectionText read{&Selected, {sx, sy, ex, ey}};
    InsertSelectionOver(AText, &read, false, false, false, false, false);
}

void TQXCustomMemo::ReplaceReadSelection(std::u16string&& AText, std::u16string Selected, int sx, int sy,
                                         int ex, int ey, const zelvo::LineBreakCount* Counted)
{
    const ReadSelectionText read{&Selected, {sx, sy, ex, ey}, nullptr, false, Counted};
    const auto text = std::make_shared<const std::u16string>(std::move(AText));
    InsertSelectionOver(*text, &read, false, false, false, false, false, text);
}

void TQXCustomMemo::ReplaceReadSelection(const zelvo::NarrowLines& Lines, std::u16string Selected, int sx,
                                         int sy, int ex, int ey, const zelvo::LineBreakCount& Counted)
{
    const ReadSelectionText read{&Selected, {sx, sy, ex, ey}, nullptr, false, &Counted, &Lines};
    InsertSelectionOver(std::u16string(), &read, false, false, false, false, false);
}

void TQXCustomMemo::ReplaceHeldSelection(std::u16string&& AText, std::shared_ptr<const zelvo::HeldLines> Held,
                                         int sx, int sy, int ex, int ey)
{
    if (!Held || AText.size() != Held->SpanSize())
        throw std::invalid_argument("a text not made as the selected lines");
    std::u16string none;
    ReadSelectionText read{&none, {sx, sy, ex, ey}, std::move(Held), true};
    // Where the rows cannot each take their line where it stands (folded rows, TABs to
    // expand), the text goes in as the lines joined.
    int osx, osy, oex, oey;
    OrderedSelection(osx, osy, oex, oey);
    const bool inPlace = !FBinaryMode && FPreserveTab && !FReplaceAll && !FWordWrap && !FForceWrap &&
                         !FColumnMode && sx == osx && sy == osy && ex == oex && ey == oey && ey > sy &&
                         read.held->Count() == static_cast<std::size_t>(ey - sy + 1) &&
                         FLines->VisibleCount() == FLines->Count();
    if (!inPlace) {
        read.shaped = false;
        AText = read.held->JoinPlaced(AText);
    }
    const auto text = std::make_shared<const std::u16string>(std::move(AText));
    InsertSelectionOver(*text, &read, false, false, false, false, false, text);
}

std::shared_ptr<const zelvo::HeldLines> TQXCustomMemo::HoldSelection() const
{
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    if ((sx == ex && sy == ey) || FLines->Count() == 0)
        return nullptr;
    auto held = std::make_shared<zelvo::HeldLines>();
    if (!FLines->HoldRows(sy, ey, static_cast<std::size_t>(std::max(sx, 0)),
                          static_cast<std::size_t>(std::max(ex, 0)), *held, true) ||
        held->Size() == 0)
        return nullptr;
    return held;
}

// The state the phases of one insertion share: what was asked for, the selection the text
// goes over, the text as it goes in, and where it ended.
struct TQXCustomMemo::InsertPass {
    InsertPass(TQXCustomMemo& Memo, const ReadSelectionText* ARead, bool AEnter, bool ASelect,
               bool AInsertAtBOL, bool ADragDrop, bool AMoveCaret)
        : memo(Memo), Read(ARead), bEnter(AEnter), bSelect(ASelect), bInsertAtBOL(AInsertAtBOL),
          bDragDrop(ADragDrop), bMoveCaret(AMoveCaret), wrapMode(Memo.FWordWrap || Memo.FForceWrap),
          binary(Memo.FBinaryMode), view(Memo.UndoView()), last(std::max(Memo.FLines->Count() - 1, 0))
    {
    }

    // The lines of a text put in as rows of their own: the first and the last, which join
    // the row the text goes into, and the lines between them.
    struct LinesToInsert {
        std::shared_ptr<const std::u16string> lent;
        std::u16string first, lastPart;
        std::u16string_view middle; // the lines between the first and the last, each with its break
        std::vector<std::string_view> placedMiddle; // the same where they lie in the blocks
        std::vector<std::size_t> ends;
        int n = 0; // lines after the first break
    };

    void ReadSelection();
    void PrepareText(const std::u16string& AGiven,
                     const std::shared_ptr<const std::u16string>& AGivenLendable);
    void FindInsertionPoint();
    void OpenFoldsAtInsertion();
    std::u16string ExpandTabs(std::u16string s) const;
    void FillUpToInsertion(std::u16string& segment);
    void InsertInPlace();
    void InsertOnOneRow();
    void CutIntoLines(LinesToInsert& lines);
    void SplitInsertionRow(std::u16string& first);
    void InsertMiddleRows(const LinesToInsert& lines);
    void InsertRows();
    void SettleForcedWrap();
    void Record();
    void PlaceCaret();
    void Redraw();

    TQXCustomMemo& memo;
    const ReadSelectionText* const Read;
    const bool bEnter, bSelect, bInsertAtBOL, bDragDrop, bMoveCaret;
    bool wrapMode;
    const bool binary;
    zelvo::LineUndoHost* const view;
    const int last;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    // The selection's text, read here or by the caller, and its held lines.
    bool readHere = false;
    std::u16string own;
    std::u16string* selText = nullptr;
    std::shared_ptr<const zelvo::HeldLines> held;
    bool replacement = false;
    bool keepsRecord = false;
    std::unique_ptr<TReplaceUndo> replaceRecord;
    // The text as it goes in: the given one, or the placed one widened.
    bool shaped = false;
    const zelvo::NarrowLines* placed = nullptr;
    zelvo::LineBreakCount counted;
    bool lendWhole = false;
    bool inPlace = false;
    std::shared_ptr<const std::u16string> widened;
    const std::u16string* text = nullptr;
    const std::shared_ptr<const std::u16string>* lendable = nullptr;
    // Where it goes in, and where it ended.
    bool selEmpty = false;
    int x0 = 0, y0 = 0;
    bool styleFromNextRow = false;
    int styleFrom = 0;
    bool tookCutLine = false;
    std::u16string inserted; // the text exactly as it went into the rows
    int newX = 0, newY = 0;
    bool middleMeasured = false;
};

void TQXCustomMemo::InsertPass::ReadSelection()
{
    // A whole document is tens of megabytes: what the caller read is not read again.
    readHere = Read && Read->at[0] == sx && Read->at[1] == sy && Read->at[2] == ex && Read->at[3] == ey;
    if (!readHere)
        own = memo.TextBetween(sx, sy, ex, ey);
    selText = readHere ? Read->text : &own;
    held = readHere ? Read->held : nullptr;
    replacement = !selText->empty() || (held && held->Size() > 0) || memo.FReplaceAll;
    // A replay drops the records its primitives make: none is made, and the text the replay
    // read stays with it.
    keepsRecord = !memo.FReplaceAll && !memo.FUndoList->IsPerforming();
    if (replacement && keepsRecord) {
        // The text that goes, without the virtual space at either end of the selection.
        replaceRecord = std::make_unique<TReplaceUndo>();
        replaceRecord->SetSelection(view, std::min(sx, memo.FLines->GetLineLength(sy)), sy,
                                    std::min(ex, memo.FLines->GetLineLength(ey)), ey);
    }
}

void TQXCustomMemo::InsertPass::PrepareText(const std::u16string& AGiven,
                                            const std::shared_ptr<const std::u16string>& AGivenLendable)
{
    // A text handed over with no TAB to expand is put in as it lies: its rows borrow their
    // lines between its breaks, counted first so that the rows are opened at once, with no
    // list of where each line ends. When it has the selection's lines (a change of case) and
    // no row is wrapped or folded away, each row takes its new text where it stands, its marks
    // kept, and no row is taken out or opened.
    // A text made as the held lines are (ReplaceHeldSelection saw to it that they fit) has its
    // lines where the held ones say.
    shaped = readHere && Read->shaped && held && AGivenLendable && !bInsertAtBOL;
    if (Read && Read->shaped && !shaped)
        throw std::logic_error("a text made as the selected lines, put over another selection");
    // A text written into the blocks whose rows cannot name their lines there (it has no break,
    // goes in where the rows stand, or its TABs are expanded) goes in as a text of its own.
    placed = Read ? Read->placed : nullptr;
    if (placed && !Read->counted)
        throw std::logic_error("a text in the blocks without its count");
    if ((AGivenLendable || placed) && replacement && !binary && !shaped)
        counted = (readHere || placed) && Read->counted ? *Read->counted : zelvo::CountLineBreaks(AGiven);
    lendWhole = (AGivenLendable || placed) && replacement && !binary && (memo.FPreserveTab || !counted.tab);
    inPlace =
        shaped || (lendWhole && !memo.FReplaceAll && !memo.FWordWrap && !memo.FForceWrap && !bInsertAtBOL &&
                   counted.breaks > 0 && counted.breaks == static_cast<std::size_t>(ey - sy) &&
                   memo.FLines->VisibleCount() == memo.FLines->Count());
    if (placed && (!lendWhole || inPlace || counted.breaks == 0)) {
        widened = std::make_shared<const std::u16string>(placed->Widen());
        placed = nullptr;
    }
    text = widened ? widened.get() : &AGiven;
    lendable = widened ? &widened : &AGivenLendable;
}

void TQXCustomMemo::InsertPass::FindInsertionPoint()
{
    selEmpty = sx == ex && sy == ey;
    x0 = sx;
    y0 = sy;
    if (memo.FReplaceAll && selEmpty) {
        memo.FCurY = ey;
    } else if (selEmpty && !bDragDrop) {
        x0 = std::max(memo.FCurX, 0);
        y0 = std::clamp(memo.FCurY, 0, last);
    }
    if (!inPlace && y0 < memo.FLines->Count())
        OpenFoldsAtInsertion();
    if (wrapMode) {
        x0 = std::min(x0, memo.FLines->GetLineLength(y0));
        if (!memo.FLetRefresh || replacement)
            memo.FCurX = x0;
        else
            memo.SetCurX(x0);
    }
    styleFromNextRow = (bEnter && selEmpty && x0 == 0) || memo.FReplaceAll;
    styleFrom = styleFromNextRow ? y0 + 1 : y0;

    // Replaced text is replaced where it began: a selection anchored past its row's end
    // starts at the row end, and the rows the deletion joins hold other text past it.
    if (replacement && !memo.FReplaceAll)
        x0 = std::min(x0, memo.FLines->GetLineLength(y0));
    // Forced wrap may have been on for the long lines this replacement takes out.
    if (memo.FForceWrap && !memo.FWordWrap && memo.FLetRefresh)
        for (int row = sy + 1; row <= ey && !tookCutLine; ++row)
            tookCutLine = memo.FLines->GetWrapped(row);
    if (!inPlace)
        memo.DeleteSelection(false, !replacement);
    // The deletion may have switched forced wrap on (the longest line it knew of had grown
    // past the forced width): the text that goes in is laid out under it too.
    wrapMode = wrapMode || memo.FForceWrap;
    if (bInsertAtBOL && !replacement) {
        // The start of the caret's line, which under wrap may begin rows above the caret.
        x0 = 0;
        while (y0 > 0 && memo.FLines->GetWrapped(y0))
            --y0;
        styleFrom = std::min(styleFrom, y0);
    }
}

void TQXCustomMemo::InsertPass::OpenFoldsAtInsertion()
{
    const TAttribute& a = memo.FLines->ReadLineAttribute(y0);
    const bool closedHead = IsClosedNode(a) || IsClosedRegion(a);
    const int len = memo.FLines->GetLineLength(y0);
    if (bEnter && selEmpty && closedHead && x0 >= len) {
        // The break goes behind the folded block, which stays closed (a replaced
        // selection's break goes where the selection began).
        int row = memo.GetNextVisibleLine(y0, y0 + 1) - 1;
        while (row < last && memo.FLines->GetHiddenLine(row))
            ++row;
        if (row <= y0)
            row = last;
        ey = std::max(ey, row);
        y0 = row;
        x0 = memo.FLines->GetLineLength(row);
        memo.FCurX = x0;
        memo.FCurY = y0;
        return;
    }
    const bool addsLines = bEnter || placed || text->find_first_of(u"\r\n") != std::u16string::npos;
    // Text inside the head, or lines added at its end, would leave the hidden rows under a
    // row that heads nothing; lines added at a row the fold hides (the caret followed the
    // text there when its line was laid out anew) would be shown among them: the fold opens.
    const bool openHead = !bEnter && closedHead && (x0 < len || addsLines);
    const bool openOver = !closedHead && addsLines && memo.FLines->GetHiddenLine(y0);
    if (!openHead && !openOver)
        return;
    const int keep[6] = {memo.FSelStartX, memo.FSelStartY, memo.FSelEndX,
                         memo.FSelEndY,   memo.FCurX,      memo.FCurY};
    if (openHead)
        memo.OpenClosedFold(y0);
    else
        memo.OpenNodesOnHiddenLine(y0);
    memo.FSelStartX = keep[0];
    memo.FSelStartY = keep[1];
    memo.FSelEndX = keep[2];
    memo.FSelEndY = keep[3];
    memo.FCurX = keep[4];
    memo.FCurY = keep[5];
}

std::u16string TQXCustomMemo::InsertPass::ExpandTabs(std::u16string s) const
{
    if (!memo.FPreserveTab && !binary && s.find(u'\t') != std::u16string::npos) {
        bool changed = false;
        s = TQXUniUtils::WConvertTabToSpace(s, memo.FTabSize, changed);
    }
    return s;
}

// Typing, pasting or joining beyond the row end first fills the row up to the caret.
void TQXCustomMemo::InsertPass::FillUpToInsertion(std::u16string& segment)
{
    const int rowLen = memo.FLines->GetLineLength(y0);
    if (!bEnter && !wrapMode && !memo.FNotepadCursor && x0 > 0 && rowLen < x0) {
        segment.insert(0, static_cast<size_t>(x0 - rowLen), u' ');
        x0 = rowLen;
    }
    x0 = std::min(x0, rowLen);
}

// Each row of the selection takes its new line where it stands.
void TQXCustomMemo::InsertPass::InsertInPlace()
{
    TQXMemoStrings& lines = *memo.FLines;
    const std::u16string_view all(*text);
    const OuterLines outer =
        shaped ? OuterLines{held->FirstLength(), 0, all.size() - held->LastLength()} : FindOuterLines(all);
    const std::u16string_view lastPart = all.substr(outer.lastStart);
    lines.SetAt(y0, lines.Get(y0).substr(0, static_cast<std::size_t>(x0)) +
                        std::u16string(all.substr(0, outer.firstEnd)));
    memo.CheckMaxLength(y0);
    const int n = ey - y0;
    if (n >= 2) {
        if (n - 1 >= TQXMemoStrings::kLendLinesFrom)
            lines.LendText(*lendable);
        if (shaped) {
            memo.CheckMaxLength(y0 + 1 + lines.SetRowsToShape(y0 + 1, all, *held, 1, n - 1));
        } else {
            const std::u16string_view middle =
                all.substr(outer.secondStart, outer.lastStart - outer.secondStart);
            memo.CheckMaxLength(y0 + 1 + lines.SetRowsToLines(y0 + 1, middle, n - 1));
        }
    }
    const std::u16string row = lines.Get(ey);
    lines.SetAt(ey,
                std::u16string(lastPart) + row.substr(std::min(static_cast<std::size_t>(ex), row.size())));
    memo.CheckMaxLength(ey);
    memo.ChangeLinesHistory(y0, ey);
    // The lines counted out and in again, as a deletion and an insertion count them.
    memo.ClipLinesRemoved(ey - y0);
    newX = static_cast<int>(lastPart.size());
    newY = ey;
}

// A text with no line break goes into the row where it stands.
void TQXCustomMemo::InsertPass::InsertOnOneRow()
{
    std::u16string segment = binary ? *text : ExpandTabs(*text);
    FillUpToInsertion(segment);
    memo.FLines->InsertAt(y0, segment, x0 + 1);
    memo.CheckMaxLength(y0);
    memo.ChangeLineHistory(y0);
    memo.UpdateTagPosData(static_cast<int>(segment.size()));
    memo.ResizeScrollBars(false, 0);
    newX = x0 + static_cast<int>(segment.size());
    newY = y0;
    inserted = std::move(segment);
}

// One pass over the text: the lines after the first go into one text, lent to the buffer when
// they are many, which the rows of all but the last borrow: no heap block for each of millions
// of rows. A text handed over whole is that text already.
void TQXCustomMemo::InsertPass::CutIntoLines(LinesToInsert& lines)
{
    if (placed) {
        lines.n = static_cast<int>(counted.breaks);
        zelvo::NarrowLines::Parts parts = placed->Cut();
        lines.first = std::move(parts.first);
        lines.lastPart = std::move(parts.last);
        lines.placedMiddle = std::move(parts.middle);
    } else if (lendWhole) {
        lines.lent = *lendable;
        lines.n = static_cast<int>(counted.breaks);
        const std::u16string_view all(*text);
        const OuterLines outer = FindOuterLines(all);
        lines.first = all.substr(0, outer.firstEnd);
        lines.lastPart = all.substr(outer.lastStart);
        if (lines.n >= 2)
            lines.middle = all.substr(outer.secondStart, outer.lastStart - outer.secondStart);
    } else {
        BreakSplitter parts(*text);
        std::u16string_view part;
        parts.Next(part);
        lines.first = ExpandTabs(std::u16string(part));
        auto copy = std::make_shared<std::u16string>();
        copy->reserve(text->size());
        while (parts.Next(part)) {
            if (!memo.FPreserveTab && part.find(u'\t') != std::u16string_view::npos)
                *copy += ExpandTabs(std::u16string(part));
            else
                *copy += part;
            lines.ends.push_back(copy->size());
        }
        lines.n = static_cast<int>(lines.ends.size());
        const std::size_t middleEnd = lines.n >= 2 ? lines.ends[static_cast<size_t>(lines.n - 2)] : 0;
        lines.lastPart = copy->substr(middleEnd);
        lines.ends.pop_back();
        lines.lent = std::move(copy);
    }
}

// The row the text goes into ends with the first line; what followed the insertion point
// opens the row below.
void TQXCustomMemo::InsertPass::SplitInsertionRow(std::u16string& first)
{
    TQXMemoStrings& lines = *memo.FLines;
    FillUpToInsertion(first);
    const std::u16string row = lines.Get(y0);
    const std::u16string tail = row.substr(static_cast<size_t>(x0));
    lines.SetAt(y0, row.substr(0, static_cast<size_t>(x0)) + first);
    memo.CheckMaxLength(y0);
    lines.DoInsert(y0 + 1, tail);
    memo.CheckMaxLength(y0 + 1);
    // A split inside the leading blanks takes the row's marks and folds down with the
    // text. An emptied row counts as such a split too: its bookmark and fold head
    // belong to the text that moved.
    if (x0 <= memo.LeadingBlankColumns(y0) || lines.GetLineLength(y0) == 0) {
        memo.MoveLineAttributes(y0, y0 + 1);
        styleFrom = std::min(styleFrom, y0);
        lines.GetLineAttribute(y0 + 1)->SetWrapped(false);
        TAttribute* a = lines.GetLineAttribute(y0);
        a->Bookmark = -1;
        a->SetLinemark(false);
    }
    memo.ChangeLineHistory(y0);
}

// The lines between the first and the last, as rows of their own below the insertion row.
void TQXCustomMemo::InsertPass::InsertMiddleRows(const LinesToInsert& lines)
{
    TQXMemoStrings& rows = *memo.FLines;
    const int n = lines.n;
    // Rows copy what is not lent. Lent before the rows are opened: the lending looks
    // through the rows for texts lent before.
    if (lines.lent && n >= TQXMemoStrings::kLendLinesFrom)
        rows.LendText(lines.lent);
    // The longest row alone can widen the text.
    int longestRow = y0 + 1;
    if (placed) {
        longestRow += rows.InsertRowsOfPlacedLines(y0 + 1, lines.placedMiddle, n - 1);
    } else if (lendWhole) {
        longestRow += rows.InsertRowsOfLines(y0 + 1, lines.middle, n - 1);
    } else {
        rows.PrepareLines(y0 + 1, n);
        rows.SetRowsCut(y0 + 1, *lines.lent, lines.ends);
        std::size_t from = 0, longest = 0;
        for (int i = 1; i < n; ++i) {
            const std::size_t end = lines.ends[static_cast<size_t>(i - 1)];
            if (end - from > longest) {
                longest = end - from;
                longestRow = y0 + i;
            }
            if (!replacement) {
                inserted += u"\r\n";
                inserted.append(*lines.lent, from, end - from);
            }
            from = end;
        }
    }
    memo.CheckMaxLength(longestRow);
    memo.ChangeLinesHistory(y0 + 1, y0 + n - 1);
}

// A text with line breaks: the insertion row is split, and each line after the first opens a
// row of its own.
void TQXCustomMemo::InsertPass::InsertRows()
{
    LinesToInsert lines;
    CutIntoLines(lines);
    SplitInsertionRow(lines.first);
    // The paste record keeps the text as it went in; a replacement's keeps what it replaced.
    if (!replacement) {
        inserted.reserve(text->size() + 2);
        inserted = lines.first;
    }
    if (lines.n >= 2)
        InsertMiddleRows(lines);
    const int tailRow = y0 + lines.n;
    memo.FLines->InsertAt(tailRow, lines.lastPart, 1);
    memo.ChangeLineHistory(tailRow);
    if (!replacement) {
        inserted += u"\r\n";
        inserted += lines.lastPart;
    }
    newX = static_cast<int>(lines.lastPart.size());
    newY = tailRow;
}

void TQXCustomMemo::InsertPass::SettleForcedWrap()
{
    // Rows between the first and the last that took whole lines of a text whose longest line
    // its maker told: they are not measured again (millions of rows, three walks over them).
    middleMeasured = !inPlace && lendWhole && newY > y0 + 1 &&
                     counted.longest <= static_cast<std::size_t>(std::max(memo.FForcewrapLength, 0));
    // The rows are whole lines now: none is laid out again under a cut no line needs. Told
    // before the record takes its places, which then need no walk over the rows for lines.
    if (tookCutLine && (middleMeasured ? memo.EndForcedWrapNoLineNeeds(y0 + 1, newY - 1, counted.longest)
                                       : memo.EndForcedWrapNoLineNeeds()))
        wrapMode = false;
    // A line the text grew past the forced width with no wrap on turns forced wrap on here and
    // is cut below, the record and the caret placed by the rows as they are until then; cut by
    // the lines-changed reaction before the places were taken, it left the caret at the cut.
    if (!wrapMode && memo.FLetRefresh &&
        (middleMeasured
             ? memo.StartForcedWrapForLongRows(y0, y0) || memo.StartForcedWrapForLongRows(newY, newY)
             : memo.StartForcedWrapForLongRows(y0, newY)))
        wrapMode = true;
}

// The record goes in before the caret moves: moving it off a row may cut that row's trailing
// blanks, a step of its own that comes after this one.
void TQXCustomMemo::InsertPass::Record()
{
    if (!keepsRecord)
        return;
    if (replaceRecord) {
        replaceRecord->SetUndoData(view, x0, y0, newX, newY, u"#", false);
        if (held)
            replaceRecord->FHeldText = held;
        else
            replaceRecord->FUnicodeText = std::move(*selText);
        replaceRecord->FInsertAtBOL = bInsertAtBOL;
        replaceRecord->FOverwriteReplace = memo.FOverwrite && memo.FOverwritePasteMode;
        memo.FUndoList->Add(std::move(replaceRecord));
    } else {
        auto record = TUndo::Create<TPasteUndo>(view, x0, y0, newX, newY, u"#", false);
        record->FDragDrop = bDragDrop;
        record->FInsertAtBOL = bInsertAtBOL;
        if (bInsertAtBOL)
            record->FUndoSelStartX = record->FOldUndoSelStartX = 0;
        record->FUnicodeText = inserted;
        memo.FUndoList->Add(std::move(record));
    }
}

void TQXCustomMemo::InsertPass::PlaceCaret()
{
    bool caretSet = false;
    if (newY != y0 && !wrapMode) {
        memo.SetTextCursor(newX, newY, false);
        caretSet = true;
        if (middleMeasured) {
            memo.FMeasuredRows[0] = y0 + 1;
            memo.FMeasuredRows[1] = newY - 1;
        }
        memo.LinesChanged(false, false, true);
        memo.FMeasuredRows[0] = 0;
        memo.FMeasuredRows[1] = -1;
    }
    if (!caretSet && (bEnter || bMoveCaret || !memo.FPasteDoNotMoveCursor))
        memo.SetTextCursor(newX, newY, false);
    if (bSelect) {
        memo.FSelStartX = x0;
        memo.FSelStartY = y0;
        memo.FSelEndX = newX;
        memo.FSelEndY = newY;
    }
    memo.ClipLinesAdded(newY - y0);
}

// The rows laid out anew under wrap, the styles, folds and regions from the insertion on, and
// the repaint.
void TQXCustomMemo::InsertPass::Redraw()
{
    TQXMemoStrings& lines = *memo.FLines;
    if (wrapMode && memo.FLetRefresh) {
        if (newY > y0)
            lines.GetLineAttribute(newY)->SetWrapped(false);
        // A short insertion under the forced width alone keeps the line's cut only where the
        // row it ends in stays short and is the last of its line: text that breaks a cut line
        // leaves the rows after the caret's to the line its tail starts, which is cut anew. A
        // break at the start of a continuation row leaves that row empty: its line ends a row
        // earlier.
        const bool emptiedContinuation = newY > y0 && x0 == 0 && lines.GetWrapped(y0);
        if (memo.FForceWrap && !memo.FWordWrap && !replacement && !emptiedContinuation &&
            static_cast<int>(inserted.size()) + x0 < memo.FForcewrapLength &&
            lines.GetLineLength(newY) < memo.FForcewrapLength && !lines.GetWrapped(newY + 1))
            memo.Invalidate();
        else
            memo.InvalidateWrap(y0, memo.FCurY, true, true);
        memo.LinesChanged(false, false, true);
        if (memo.FWordWrap)
            memo.FLeftCol = 0;
    }
    if (!memo.FSelectionDrag && !bSelect)
        memo.ClearSelection(false);
    memo.FOldCurX = memo.FCurX;
    if (!binary)
        memo.ClearLineStylesFrom(styleFrom);
    if (!styleFromNextRow && !binary && !memo.FHexView) {
        memo.UpdateRegion(y0, true, !bEnter);
        memo.SetUpdateFolding(true);
    } else if (memo.FXML) {
        memo.SetUpdateCodeExplorerTags(true);
    }
    if (!memo.FWordWrap && memo.FLetRefresh) {
        memo.FRepositionCaret = true;
        if (bEnter && !memo.FHexView)
            memo.InvalidateLines(y0, -1);
        else
            memo.Invalidate();
    }
}

void TQXCustomMemo::InsertSelectionOver(const std::u16string& AGiven, const ReadSelectionText* Read,
                                        bool bEnter, bool bSelect, bool bInsertAtBOL, bool bDragDrop,
                                        bool bMoveCaret,
                                        const std::shared_ptr<const std::u16string>& AGivenLendable)
{
    if (FReadOnly || FSyncEdit)
        return;
    // A buffer emptied without the change reaction has no row to take the text: give it
    // its one empty row, as the caret setter does, rather than lose the insertion.
    if (FLines->Count() == 0)
        FLines->DoAdd(u"");
    FOffsetScrollMode = osmNotAllow;
    InsertPass pass(*this, Read, bEnter, bSelect, bInsertAtBOL, bDragDrop, bMoveCaret);
    StartSelectionBehindClosedFold();
    OrderedSelection(pass.sx, pass.sy, pass.ex, pass.ey);
    zelvo::HaltThreadScope halt(*this);
    pass.ReadSelection();
    pass.PrepareText(AGiven, AGivenLendable);
    pass.FindInsertionPoint();
    zelvo::DetachLinesScope detached(*this);
    int breakLen = 0;
    if (pass.inPlace)
        pass.InsertInPlace();
    else if (!pass.placed && (pass.binary || TQXUniUtils::WPosLFCR(*pass.text, 1, breakLen) == 0))
        pass.InsertOnOneRow();
    else
        pass.InsertRows();
    pass.SettleForcedWrap();
    pass.Record();
    detached.Attach();
    pass.PlaceCaret();
    pass.Redraw();
}

// --- InsertSelectionSilent ---------------------------------------------------------------

void TQXCustomMemo::InsertSelectionSilent(const std::u16string& AValue)
{
    if (FReadOnly || FSyncEdit)
        return;
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    zelvo::HaltThreadScope halt(*this);
    zelvo::DetachLinesScope detached(*this);
    DeleteSelectionSilent();
    if (sy >= FLines->Count()) {
        FLines->DoAdd(u"");
        sy = FLines->Count() - 1;
        sx = 0;
    }
    const std::u16string row = FLines->Get(sy);
    sx = std::min(sx, static_cast<int>(row.size()));
    const std::u16string head = row.substr(0, static_cast<size_t>(sx));
    const std::u16string tail = row.substr(static_cast<size_t>(sx));
    if (AValue.find(u"\r\n") == std::u16string::npos) {
        FLines->SetLineString(sy, head + AValue + tail);
        ChangeLineHistory(sy);
        return;
    }
    const std::vector<std::u16string> parts = WSplitAtCrLf(AValue);
    const int n = static_cast<int>(parts.size()) - 1;
    FLines->SetLineString(sy, head + parts.front());
    FLines->DoInsert(sy + 1, tail);
    if (sx <= LeadingBlankColumns(sy)) {
        FLines->SetLineAttribute(sy + 1, FLines->GetLineAttribute(sy));
        TAttribute* a = FLines->GetLineAttribute(sy);
        FLines->GetLineAttribute(sy + 1)->SetWrapped(false);
        ClearFoldData(*a);
        a->Bookmark = -1;
    }
    ChangeLineHistory(sy);
    for (int i = 1; i < n; ++i) {
        FLines->DoInsert(sy + i, parts[static_cast<size_t>(i)]);
        ChangeLineHistory(sy + i);
    }
    FLines->InsertAt(sy + n, parts.back(), 1);
    ChangeLineHistory(sy + n);
}

// --- wrappers ------------------------------------------------------------------------------

void TQXCustomMemo::InsertText(const std::u16string& AValue, bool bInsertAtBOL)
{
    if (FColumnMode)
        SetColSelText(AValue, false, true);
    else
        InsertSelection(AValue, false, false, bInsertAtBOL, false, false);
}

void TQXCustomMemo::OverwriteWithString(const std::u16string& AString)
{
    const size_t cr = AString.find(u'\r');
    const int wanted = static_cast<int>(cr == std::u16string::npos ? AString.size() : cr);
    FSelEndX = FSelStartX + std::min(FLines->GetLineLength(FCurY), wanted);
    InsertSelection(AString);
}
