// The editor's compare mode: moving between differences, copying blocks to the partner,
// and the difference reports.
#include "commands/ClipboardOpen.h"
#include "commands/CompareDocuments.h"
#include "commands/Diff.h"
#include "editor/QXMemo.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoCompare.h"
#include "textbuf/QXMemoUndoLines.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <string>

namespace {

std::int8_t KindOf(const TQXMemoStrings& lines, int row)
{
    return row >= 0 && row < lines.Count() ? lines.ReadLineAttribute(row).TextDiffKind : 0;
}

std::u16string RowText(const TQXMemoStrings& lines, int row)
{
    return row >= 0 && row < lines.Count() ? lines.Get(row) : std::u16string();
}

std::u16string Num(int n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// "n" or "n,m" for the lines first .. first + extra.
std::u16string Range(int first, int extra)
{
    return extra > 0 ? Num(first) + u"," + Num(first + extra) : Num(first);
}

} // namespace

void TQXMemo::SetTextDiffMode(bool Value)
{
    if (Value) {
        FTextDiffMode = true;
        Invalidate();
        return;
    }
    if (!FTextDiffMode)
        return;
    // A sync-edit block opened during the session is closed, and recorded, while its rows are
    // still those it was entered on: the placeholders among them go next, and the session's
    // history with them.
    LeaveSyncBlockOutside(-1);
    FTextDiffMode = false;
    TQXMemo* partner = FTextDiffMemo;
    FTextDiffMemo = nullptr;
    // The caret stays on its line: the placeholders above it go.
    const int caretX = FCurX;
    const int caretLine = FLines->GetRealLine(FCurY);
    // A fold closed during the session may hide rows among the placeholders that go.
    OpenAllNodes(true, false);
    LineSetTransaction(true, [this](std::unique_ptr<TUndo>&, int& first) {
        FLines->ClearTextDiff();
        first = 0;
    });
    SetTextCursor(caretX, caretLine, true);
    // The compare session becomes one step of the normal history.
    if (FNormalUndoList) {
        const bool savedNow = FUndoList->SavePosIndex() == 0;
        FUndoList = std::move(FNormalUndoList);
        const bool changed = FDiffUndo && FDiffUndo->Finish();
        if (changed)
            FUndoList->Add(CloneUndo(*FDiffUndo, UndoView()));
        // The saved state follows the session: saved at its end, or out of reach after a
        // change; a session that changed nothing leaves it as it was.
        if (savedNow)
            FUndoList->SetSavePosIndex(0);
        else if (changed && FUndoList->SavePosIndex() == 0)
            FUndoList->SetSavePosIndex(-10000);
    }
    FDiffUndo.reset();
    UndoChange();
    Invalidate();
    if (partner && partner->FTextDiffMemo == this)
        partner->SetTextDiffMode(false);
}

void TQXMemo::SetDiffModeUndo(bool /*bLeft*/)
{
    FDiffModeModified = false;
    FDiffUndo = TUndo::Create<TDiffModeUndo>(UndoView(), FCurX, FCurY, FCurX, FCurY, u"", false);
    FDiffUndo->Record(FLines.get());
    // Each editor keeps its own list: a list shared by both would replay every record on
    // one of them.
    if (!FNormalUndoList) {
        auto list = std::make_unique<TQXUndoList>();
        list->SetMasterMemo(FUndoList->MasterMemo());
        list->SetLimit(FUndoList->Limit());
        // A document modified before stays modified until it is saved.
        list->SetSavePosIndex(FUndoList->SavePosIndex() == 0 ? 0 : -10000);
        FNormalUndoList = std::move(FUndoList);
        FUndoList = std::move(list);
    } else {
        FUndoList->Clear();
    }
    UndoChange();
}

std::pair<int, int> TQXMemo::DiffBlockOf(int row) const
{
    const TQXMemoStrings& lines = *FLines;
    const std::int8_t kind = KindOf(lines, row);
    int first = row, last = row;
    while (first > 0 && KindOf(lines, first - 1) == kind)
        --first;
    while (last + 1 < lines.Count() && KindOf(lines, last + 1) == kind)
        ++last;
    return {first, last};
}

bool TQXMemo::IsDiffLineAtCursor() const
{
    return FTextDiffMode && KindOf(*FLines, FCurY) > 0;
}

namespace {

void GoToDiffRow(TQXMemo& memo, int row)
{
    memo.SetDiffCaretRow(row);
    if (TQXMemo* partner = memo.TextDiffMemo())
        partner->SetDiffCaretRow(row);
}

} // namespace

void TQXMemo::SetDiffCaretRow(int row)
{
    const bool was = FFindScroll;
    FFindScroll = true;
    SetTextCursor(0, std::clamp(row, 0, std::max(FLines->Count() - 1, 0)), true);
    FFindScroll = was;
}

namespace {

// The first row with a kind from row on, stepping by step; -1 when none.
int DiffRowFrom(const TQXMemoStrings& lines, int row, int step)
{
    for (; row >= 0 && row < lines.Count(); row += step)
        if (KindOf(lines, row) > 0)
            return row;
    return -1;
}

} // namespace

void TQXMemo::FindFirstDiff()
{
    if (const int r = FTextDiffMode ? DiffRowFrom(*FLines, 0, 1) : -1; r >= 0)
        GoToDiffRow(*this, r);
}

void TQXMemo::FindLastDiff()
{
    if (const int r = FTextDiffMode ? DiffRowFrom(*FLines, FLines->Count() - 1, -1) : -1; r >= 0)
        GoToDiffRow(*this, r);
}

void TQXMemo::FindNextDiff()
{
    if (!FTextDiffMode)
        return;
    const int from = KindOf(*FLines, FCurY) > 0 ? DiffBlockOf(FCurY).second : FCurY;
    if (const int r = DiffRowFrom(*FLines, from + 1, 1); r >= 0)
        GoToDiffRow(*this, r);
}

void TQXMemo::FindPreviousDiff()
{
    if (!FTextDiffMode)
        return;
    const int from = KindOf(*FLines, FCurY) > 0 ? DiffBlockOf(FCurY).first : FCurY;
    if (const int r = DiffRowFrom(*FLines, from - 1, -1); r >= 0)
        GoToDiffRow(*this, DiffBlockOf(r).first);
}

void TQXMemo::FindNodeOrDiff(bool bForward)
{
    if (FTextDiffMode)
        bForward ? FindNextDiff() : FindPreviousDiff();
    else
        bForward ? acnFindNextNode() : acnFindPreviousNode();
}

void TQXMemo::CopyDiffLinesToMemo(bool bOnlyCurrentLine)
{
    TQXMemo* partner = FTextDiffMemo;
    if (!FTextDiffMode || !partner)
        return;
    const int row = FCurY;
    const std::int8_t kind = KindOf(*FLines, row);
    if (kind == 0)
        return;
    // The copy writes the partner's text: a read-only partner keeps it.
    if (partner->ReadOnly()) {
        FHost.MessageBeep();
        return;
    }
    const bool partnerEnabled = partner->FLines->GetLineEnabled(row);
    const bool enabled = FLines->GetLineEnabled(row);
    const auto [first, last] = bOnlyCurrentLine ? std::pair{row, row} : DiffBlockOf(row);
    auto record = TUndo::Create<TCopyDiffLinesUndo>(UndoView(), FCurX, FCurY, FCurX, FCurY, u"", false);
    record->SetUndoData(partner->UndoView(), FLines.get(), partner->FLines.get(), first, last, kind,
                        partnerEnabled, !enabled && (kind == 1 || kind == 2));
    record->Apply();
    FUndoList->Add(std::move(record));
    // The partner's text changed: its history counts the step for its modified state.
    partner->FUndoList->CountAdded();
    UndoChange();
    partner->FDiffModeModified = true;
    partner->Invalidate();
    Invalidate();
    DoInvalidateAnnotationBar();
    partner->DoInvalidateAnnotationBar();
}

void TQXMemo::CopyDiffLinesToClipboard()
{
    if (!FTextDiffMode || !FTextDiffMemo || !FClipboard)
        return;
    const auto [first, last] = DiffBlockOf(FCurY);
    std::u16string text;
    for (int r = first; r <= last; ++r) {
        if (r > first)
            text += u"\r\n";
        text += RowText(*FLines, r);
    }
    zelvo::ReplaceClipboardText(*FClipboard, text);
}

void TQXMemo::CopyAllDiffLinesToClipboard()
{
    if (!FClipboard)
        return;
    zelvo::ReplaceClipboardText(*FClipboard, GetDiffLines(false));
}

std::u16string TQXMemo::GetDiffLines(bool bUnixDiffFile)
{
    TQXMemo* partner = FTextDiffMemo;
    if (!partner)
        return {};
    const TQXMemoStrings& own = *FLines;
    const TQXMemoStrings& other = *partner->FLines;
    std::u16string prefix = u";";
    // The first of the language's line comments (alternatives stand apart by "|").
    if (FStyles && !FStyles->FLineCommentA.empty())
        prefix = FStyles->FLineCommentA.substr(0, FStyles->FLineCommentA.find(u'|'));
    std::u16string out;
    if (!bUnixDiffFile) {
        out += prefix + u" Generated by Zelvo!\r\n";
        out += prefix + u" [+] = added, [-] = deleted, [~] = modified\r\n";
    }
    auto rows = [&](const TQXMemoStrings& lines, int p, int q, std::u16string_view mark) {
        for (int r = p; r <= q; ++r) {
            out += mark;
            out += RowText(lines, r);
            out += u"\r\n";
        }
    };
    // Lines of each document above the row the walk has reached.
    int ownLines = 0, otherLines = 0, counted = 0;
    auto countTo = [&](int row) {
        for (; counted < row; ++counted) {
            ownLines += own.GetLineEnabled(counted) ? 1 : 0;
            otherLines += other.GetLineEnabled(counted) ? 1 : 0;
        }
    };
    for (int p = 0; p < own.Count(); ++p) {
        const std::int8_t kind = KindOf(own, p);
        if (kind <= 0)
            continue;
        const int q = DiffBlockOf(p).second;
        countTo(p);
        const bool enabled = own.GetLineEnabled(p);
        const int a = ownLines, b = otherLines, e = a + 1, extra = q - p;
        if (bUnixDiffFile) {
            // The marks are followed by a space, as patch reads them.
            if (kind == 3) {
                out += Range(b + 1, extra) + u"c" + Range(e, extra) + u"\r\n";
                rows(other, p, q, u"< ");
                out += u"---\r\n";
                rows(own, p, q, u"> ");
            } else if (enabled) {
                // Rows only here: added to the partner's text.
                out += Num(b) + u"a" + Range(e, extra) + u"\r\n";
                rows(own, p, q, u"> ");
            } else {
                out += Range(b + 1, extra) + u"d" + Num(a) + u"\r\n";
                rows(other, p, q, u"< ");
            }
        } else {
            std::u16string context;
            const int head = FindNearestNodeStart(p, 0);
            if (head >= 0 && GetNodeEndFromTopLine(head, false) > p)
                context = u" " + prefix + u" " + RowText(own, head);
            const std::u16string line = u" (line " + Num(e) + u")";
            std::u16string header;
            const TQXMemoStrings* text = &own;
            if (kind == 3) {
                header = u"[~]" + line + context;
            } else if (kind == 1) {
                header = enabled ? u"[+]" + line + context : u"([+])";
                text = enabled ? &own : &other;
            } else {
                header = enabled ? u"([-])" : u"[-]" + line + context;
                text = enabled ? &own : &other;
            }
            out += u"\r\n" + header + u"\r\n";
            for (int r = p; r <= q; ++r) {
                if (r > p)
                    out += u"\r\n";
                out += RowText(*text, r);
            }
            out += u"\r\n";
        }
        p = q;
    }
    return out;
}

std::vector<std::int8_t> TQXMemo::VisibleDiffKinds(int Rows)
{
    std::vector<std::int8_t> kinds;
    const int count = FLines->Count();
    for (int i = 0; i < Rows; ++i) {
        const int line = GetLineFromRow(i, false);
        if (line < 0 || line >= count)
            break;
        kinds.push_back(KindOf(*FLines, line));
    }
    return kinds;
}

namespace zelvo {

namespace {

// A document's lines as the comparison takes them: one hash for each line, made of its rows'
// hashes, and how many rows it has.
struct CompareLines {
    std::vector<std::uint32_t> Hashes;
    std::vector<int> Rows;
};

CompareLines LinesOf(TQXMemoStrings& Lines, const CompareOptions& Options)
{
    std::vector<std::uint32_t> rows;
    Lines.FillHashList(rows, Options.bIgnoreCase, Options.IgnoreBlanks, Options.bIgnoreNewline);
    CompareLines out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0 && Lines.GetWrapped(static_cast<int>(r))) {
            out.Hashes.back() = out.Hashes.back() * 1000003u ^ rows[r];
            ++out.Rows.back();
        } else {
            out.Hashes.push_back(rows[r]);
            out.Rows.push_back(1);
        }
    }
    return out;
}

// The kind of every row of the two documents side by side: a line's rows take its entry's
// kind, and the document whose line has fewer rows than the other's gets placeholders after
// the line's last row, so that the rows of both stay level and no placeholder stands between
// the rows of one line.
std::vector<std::int8_t> RowKinds(const std::vector<TCompareRec>& List, const std::vector<int>& LeftRows,
                                  const std::vector<int>& RightRows)
{
    std::vector<std::int8_t> kinds;
    std::size_t l = 0, r = 0;
    auto rowsAt = [](const std::vector<int>& Rows, std::size_t i) { return i < Rows.size() ? Rows[i] : 1; };
    for (const TCompareRec& rec : List) {
        const int a = rec.Kind == ckAdd ? 0 : rowsAt(LeftRows, l++);
        const int b = rec.Kind == ckDelete ? 0 : rowsAt(RightRows, r++);
        for (int k = 0; k < std::max(a, b); ++k)
            kinds.push_back(k < std::min(a, b) ? rec.Kind : a > b ? ckDelete : ckAdd);
    }
    return kinds;
}

} // namespace

bool CompareDocuments(TQXMemo& Left, TQXMemo& Right, const CompareOptions& Options,
                      const std::function<bool()>& KeepWaiting)
{
    if (&Left == &Right)
        return false;
    EndCompare(Left);
    EndCompare(Right);
    // An open sync-edit block is closed, and recorded, first: the session puts placeholder rows
    // among its lines and keeps a history of its own, which the block's record must not span.
    for (TQXMemo* memo : {&Left, &Right})
        memo->LeaveSyncBlockOutside(-1);
    // Placeholders go in between rows, and rows line up only when all are shown: folds open.
    for (TQXMemo* memo : {&Left, &Right})
        memo->OpenAllNodes(true, false);
    // Rows are compared as lines: the wrapped rows of one line would not line up.
    for (TQXMemo* memo : {&Left, &Right})
        if (memo->WordWrap())
            memo->SetWordWrap(false);
    // Lines are compared, not rows: a line longer than the forced width is cut into rows, and
    // a placeholder put between two of them would stand inside the line.
    // The two documents are hashed at once, each under its own lock.
    std::future<CompareLines> hashedLeft =
        std::async(std::launch::async, [&Left, &Options] { return LinesOf(*Left.Lines(), Options); });
    const CompareLines right = LinesOf(*Right.Lines(), Options);
    const CompareLines left = hashedLeft.get();
    const std::size_t leftRows = static_cast<std::size_t>(Left.Lines()->Count()),
                      rightRows = static_cast<std::size_t>(Right.Lines()->Count());
    TDiff diff;
    if (!diff.Start(left.Hashes, right.Hashes, Options.Algorithm))
        return false;
    // The wait between two questions ends when the result comes, not 20 ms later.
    for (bool done = diff.Done(); KeepWaiting && !done;) {
        if (!KeepWaiting())
            diff.Cancel();
        done = diff.DoneWithin(std::chrono::milliseconds(20));
    }
    if (!diff.Wait())
        return false;
    // A document that gained or lost rows while the comparison ran (a followed log, a reload)
    // no longer matches the result.
    if (static_cast<std::size_t>(Left.Lines()->Count()) != leftRows ||
        static_cast<std::size_t>(Right.Lines()->Count()) != rightRows)
        return false;
    const std::vector<std::int8_t> kinds = RowKinds(diff.CompareList(), left.Rows, right.Rows);
    for (TQXMemo* memo : {&Left, &Right}) {
        const bool isLeft = memo == &Left;
        memo->SetDiffModeUndo(isLeft);
        memo->LineSetTransaction(true, [&](std::unique_ptr<TUndo>&, int& first) {
            memo->Lines()->EnterTextDiffMode(kinds, isLeft, false);
            first = 0;
        });
        memo->SetTextDiffMemo(isLeft ? &Right : &Left);
        memo->SetTextDiffMode(true);
    }
    Left.FindFirstDiff();
    return true;
}

void EndCompare(TQXMemo& Memo)
{
    Memo.SetTextDiffMode(false);
}

int LinesOnlyHere(const TQXMemo& Memo)
{
    const TQXMemoStrings& rows = *Memo.Lines();
    int lines = 0;
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.ReadLineAttribute(i).TextDiffKind > 0 && rows.GetLineEnabled(i))
            ++lines;
    return lines;
}

} // namespace zelvo
