#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoBlock.h"
#include "textbuf/QXMemoUndoColumns.h"
#include "textbuf/QXMemoUndoConvert.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXMemoUndoCompare.h"
#include "textbuf/QXMemoUndoReplace.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <utility>

using zelvo::UndoHost;

namespace {

// Runs a clean-up when the scope ends (or earlier through Run), also when it ends through
// an exception; a failing clean-up must not replace the failure already on its way.
class Finally {
public:
    explicit Finally(std::function<void()> f) : f_(std::move(f)) {}
    ~Finally()
    {
        try {
            Run();
        } catch (...) {
        }
    }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

    void Run()
    {
        if (!f_)
            return;
        const std::function<void()> f = std::move(f_);
        f_ = nullptr;
        f();
    }

private:
    std::function<void()> f_;
};

std::u16string Decimal(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with)
{
    for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// One step of the hex-unit count while typing records replay.
void AdjustHexCount(UndoHost& memo, bool bGrow)
{
    const int count = memo.TotalHexCount();
    if (bGrow && count >= 0)
        memo.SetTotalHexCount(count + 1);
    else if (!bGrow && count > 0)
        memo.SetTotalHexCount(count - 1);
}

// Stores a wrapped position unwrapped, together with its stored copy.
void StoreUnwrapped(UndoHost* memo, int x, int y, int& fieldX, int& fieldY, int& copyX, int& copyY)
{
    if (memo != nullptr)
        memo->GetUnwrappedPos(x, y);
    fieldX = copyX = x;
    fieldY = copyY = y;
}

// Types one character of a record again through the editor's own primitives: a unit, or
// a surrogate pair as one character (its lead alone would form another cluster with what
// follows, and the caret would not stop between the two). A TAB goes in as U+001A so that
// it stays a TAB even where typed TABs become spaces.
// A CR a record holds was typed by Enter and is retyped by it, but in a binary document,
// where Enter types CR and LF as two chars of the row and the record holds both: there each
// goes back as the char it is.
bool RetypedAsBreak(const UndoHost& memo, std::u16string_view ch)
{
    return ch == u"\r" && !memo.BinaryMode();
}

void Retype(UndoHost& memo, std::u16string_view ch)
{
    if (RetypedAsBreak(memo, ch))
        memo.EnterPress();
    else if (ch == u"\t")
        memo.InsertChar(char16_t(0x1A));
    else
        memo.InsertCharacter(ch);
    for (size_t i = 0; i < ch.size(); ++i)
        AdjustHexCount(memo, true);
}

// The caret at a position in the lines (column in its line, line), a caret stop or not.
void PlaceAtLinePosition(UndoHost& memo, int x, int line)
{
    memo.GetWrappedPos(x, line);
    memo.SetCurY(line);
    memo.SetCurX(x);
    memo.SetCaretValues(x, line);
}

// The length of the character that ends at `end` (exclusive) or starts at `at` in `text`.
size_t CharBefore(std::u16string_view text, size_t end)
{
    return end >= 2 && IsHighSurrogate(text[end - 2]) && IsLowSurrogate(text[end - 1]) ? 2 : 1;
}

size_t CharAt(std::u16string_view text, size_t at)
{
    return at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1]) ? 2 : 1;
}

// Takes the one unit a deletion record names right before the caret (a Backspace) or at it
// (the Delete key), where the row still holds it. The keys themselves take whole clusters
// from where the caret stops now, which need not be where it stopped when the unit went: a
// soft break between a char and its combining mark let a Backspace take the mark alone,
// and the redo took the char under it too. False where the row holds another unit there
// or the unit is a line break, which the keys replay.
bool TakeRecordedUnit(UndoHost& memo, char16_t unit, bool bBackspace)
{
    int x = memo.CurX(), y = memo.CurY();
    if (y < 0 || y >= memo.RowCount())
        return false;
    std::u16string row = memo.Row(y);
    if (x < 0 || x > static_cast<int>(row.size()))
        return false;
    if (bBackspace) {
        while (x == 0 && memo.IsRowWrapped(y)) {
            row = memo.Row(--y);
            x = static_cast<int>(row.size());
        }
        if (x == 0 || row[static_cast<size_t>(x - 1)] != unit)
            return false;
        --x;
    } else {
        while (x == static_cast<int>(row.size()) && y + 1 < memo.RowCount() && memo.IsRowWrapped(y + 1)) {
            row = memo.Row(++y);
            x = 0;
        }
        if (x >= static_cast<int>(row.size()) || row[static_cast<size_t>(x)] != unit)
            return false;
    }
    row.erase(static_cast<size_t>(x), 1);
    memo.Put(y, row);
    memo.ChangeLineHistory(y);
    if (!memo.HexView()) {
        memo.UpdateRegion(y, false, true);
        memo.ClearLineStylesFrom(y);
    }
    memo.SetCaretValues(x, y);
    return true;
}

// Switches smart backspace off for a replay, so that each backspace removes one char.
Finally SmartBackspaceOff(UndoHost& memo)
{
    const bool was = memo.SmartBackspaceFlag();
    memo.SetSmartBackspaceFlag(false);
    return Finally([&memo, was] { memo.SetSmartBackspaceFlag(was); });
}

} // namespace

// --- the class table -------------------------------------------------------------------

const TUndoClass TUndo::ClassInfo{"TUndo", "", u"", nullptr};
const TUndoClass TSelUndo::ClassInfo{"TSelUndo", "TUndo", u"", nullptr};
const TUndoClass TInsertCharUndo::ClassInfo{"TInsertCharUndo", "TUndo", u"008",
                                            &MakeUndoRecord<TInsertCharUndo>};
const TUndoClass TOverwriteCharUndo::ClassInfo{"TOverwriteCharUndo", "TUndo", u"014",
                                               &MakeUndoRecord<TOverwriteCharUndo>};
const TUndoClass TDeleteCharUndo::ClassInfo{"TDeleteCharUndo", "TUndo", u"005",
                                            &MakeUndoRecord<TDeleteCharUndo>};
const TUndoClass TMacroStartUndo::ClassInfo{"TMacroStartUndo", "TUndo", u"032",
                                            &MakeUndoRecord<TMacroStartUndo>};
const TUndoClass TMacroEndUndo::ClassInfo{"TMacroEndUndo", "TUndo", u"033", &MakeUndoRecord<TMacroEndUndo>};
const TUndoClass TClipStartUndo::ClassInfo{"TClipStartUndo", "TUndo", u"", &MakeUndoRecord<TClipStartUndo>};
const TUndoClass TClipEndUndo::ClassInfo{"TClipEndUndo", "TUndo", u"", &MakeUndoRecord<TClipEndUndo>};
const TUndoClass TMultiEditStartUndo::ClassInfo{"TMultiEditStartUndo", "TUndo", u"",
                                                &MakeUndoRecord<TMultiEditStartUndo>};
const TUndoClass TMultiEditEndUndo::ClassInfo{"TMultiEditEndUndo", "TUndo", u"",
                                              &MakeUndoRecord<TMultiEditEndUndo>};

namespace {

constexpr std::array<const TUndoClass*, 42> kUndoClasses{
    &TUndo::ClassInfo,
    &TSelUndo::ClassInfo,
    &TInsertCharUndo::ClassInfo,
    &TOverwriteCharUndo::ClassInfo,
    &TDeleteCharUndo::ClassInfo,
    &TDeleteLineUndo::ClassInfo,
    &TInsertLineUndo::ClassInfo,
    &TDeleteBufUndo::ClassInfo,
    &TPasteUndo::ClassInfo,
    &TReplaceUndo::ClassInfo,
    &TRemoveTrailingUndo::ClassInfo,
    &TColDeleteBufUndo::ClassInfo,
    &TColPasteUndo::ClassInfo,
    &TColReplaceUndo::ClassInfo,
    &TMacroStartUndo::ClassInfo,
    &TMacroEndUndo::ClassInfo,
    &TMultiEditStartUndo::ClassInfo,
    &TMultiEditEndUndo::ClassInfo,
    &TClipStartUndo::ClassInfo,
    &TClipEndUndo::ClassInfo,
    &TConvertCodepageUndo::ClassInfo,
    &TReplaceAllUndo::ClassInfo,
    &TBlockCommentUndo::ClassInfo,
    &TBlockIndentUndo::ClassInfo,
    &TBlockUnCommentUndo::ClassInfo,
    &TBlockUnIndentUndo::ClassInfo,
    &TMoveLinesUpUndo::ClassInfo,
    &TMoveLinesDownUndo::ClassInfo,
    &TSplitLinesUndo::ClassInfo,
    &TJoinLinesUndo::ClassInfo,
    &TDuplicateLinesExUndo::ClassInfo,
    &TDeleteBlankLinesUndo::ClassInfo,
    &TCompressLinesUndo::ClassInfo,
    &TDeleteTrailingBlankLinesUndo::ClassInfo,
    &TDelBookmarkedLinesUndo::ClassInfo,
    &TDeleteLinesUndo::ClassInfo,
    &TSortUndo::ClassInfo,
    &TIndentByFoldUndo::ClassInfo,
    &TAlignColumnsUndo::ClassInfo,
    &TEnterHexEditUndo::ClassInfo,
    &TCopyDiffLinesUndo::ClassInfo,
    &TDiffModeUndo::ClassInfo,
};

} // namespace

std::span<const TUndoClass* const> UndoClassTable()
{
    return kUndoClasses;
}

const TUndoClass* FindUndoClass(std::string_view Name)
{
    for (const TUndoClass* cls : kUndoClasses)
        if (cls->Name == Name)
            return cls;
    return nullptr;
}

std::unique_ptr<TUndo> CloneUndo(const TUndo& AItem, UndoHost* AMemo)
{
    const TUndoClass& cls = AItem.ClassType();
    if (cls.Create == nullptr)
        throw std::logic_error("undo record class " + std::string(cls.Name) + " cannot be created");
    std::unique_ptr<TUndo> copy = cls.Create();
    copy->Assign(AItem, AMemo);
    return copy;
}

// --- TUndo -----------------------------------------------------------------------------

void TUndo::FillUndoData(UndoHost* aMemo, int curx0, int cury0, int curx, int cury, std::u16string AText,
                         bool bColumn)
{
    FExpandAbbreviation = false;
    FInsideAbbreviation = false;
    SetUndoData(aMemo, curx0, cury0, curx, cury, std::move(AText), bColumn);
    FUndoSelStartX = FUndoSelStartY = FUndoSelEndX = FUndoSelEndY = -1;
    FOldUndoSelStartX = FOldUndoSelStartY = FOldUndoSelEndX = FOldUndoSelEndY = -1;
}

void TUndo::SetUndoData(UndoHost* aMemo, int curx0, int cury0, int curx, int cury, std::u16string AText,
                        bool bColumn)
{
    FMasterMemo = aMemo;
    FUndoText = std::move(AText);
    StoreUnwrapped(aMemo, curx0, cury0, FUndoCurX0, FUndoCurY0, FOldUndoCurX0, FOldUndoCurY0);
    StoreUnwrapped(aMemo, curx, cury, FUndoCurX, FUndoCurY, FOldUndoCurX, FOldUndoCurY);
    FAddedLines = 0;
    FColumn = bColumn;
}

void TUndo::SetActionText(const std::u16string& Value)
{
    std::u16string text = Value.substr(0, 16);
    if (Value.size() > 16) {
        // Never leave half of a surrogate pair at the cut.
        if (IsHighSurrogate(text.back()))
            text.pop_back();
        text += u"...";
    }
    ReplaceAll(text, u"\r\n", u"[CRLF]");
    ReplaceAll(text, u"\r", u"[CRLF]");
    FActionText = std::move(text);
}

bool TUndo::Append(const TUndo&)
{
    return false;
}

void TUndo::Assign(const TUndo& AItem, UndoHost* AMemo)
{
    FAction = AItem.FAction;
    // The text is already shortened; passing it through the setter again would cut it twice.
    FActionText = AItem.FActionText;
    FAllColumns = AItem.FAllColumns;
    FAddedLines = AItem.FAddedLines;
    FAllLines = AItem.FAllLines;
    FUndoCurX0 = AItem.FUndoCurX0;
    FUndoCurY0 = AItem.FUndoCurY0;
    FUndoCurX = AItem.FUndoCurX;
    FUndoCurY = AItem.FUndoCurY;
    FOldUndoCurX0 = AItem.FOldUndoCurX0;
    FOldUndoCurY0 = AItem.FOldUndoCurY0;
    FOldUndoCurX = AItem.FOldUndoCurX;
    FOldUndoCurY = AItem.FOldUndoCurY;
    FUndoSelStartX = AItem.FUndoSelStartX;
    FUndoSelStartY = AItem.FUndoSelStartY;
    FUndoSelEndX = AItem.FUndoSelEndX;
    FUndoSelEndY = AItem.FUndoSelEndY;
    FOldUndoSelStartX = AItem.FOldUndoSelStartX;
    FOldUndoSelStartY = AItem.FOldUndoSelStartY;
    FOldUndoSelEndX = AItem.FOldUndoSelEndX;
    FOldUndoSelEndY = AItem.FOldUndoSelEndY;
    FUndoText = AItem.FUndoText;
    FColumn = AItem.FColumn;
    FEndString = AItem.FEndString;
    FStartString = AItem.FStartString;
    FExpandAbbreviation = AItem.FExpandAbbreviation;
    FInsideAbbreviation = AItem.FInsideAbbreviation;
    FUnicodeText = AItem.FUnicodeText;
    FZipText = AItem.FZipText;
    FMasterMemo = AMemo;
}

bool TUndo::Continues(const TUndo& NewUndo) const
{
    return NewUndo.FUndoCurX0 == FUndoCurX && NewUndo.FUndoCurY0 == FUndoCurY;
}

void TUndo::Absorb(const TUndo& NewUndo, std::u16string Text)
{
    FUndoText = std::move(Text);
    SetActionText(FUndoText);
    FUndoCurX = FOldUndoCurX = NewUndo.FUndoCurX;
    FUndoCurY = FOldUndoCurY = NewUndo.FUndoCurY;
    // The absorbed keystroke still counts as an edit of its own.
    if (TQXUndoList* list = OwnerList())
        list->CountAdded();
}

TQXUndoList* TUndo::OwnerList() const
{
    return FMasterMemo != nullptr ? FMasterMemo->InternalUndoList() : nullptr;
}

void TUndo::RunPerformUndo()
{
    UndoHost& memo = *FMasterMemo;
    memo.SetChangeHistoryUndo(true);
    Finally reset([&memo] { memo.SetChangeHistoryUndo(false); });
    PerformUndo();
}

void TUndo::RunPerformRedo()
{
    UndoHost& memo = *FMasterMemo;
    memo.SetChangeHistoryRedo(true);
    Finally reset([&memo] { memo.SetChangeHistoryRedo(false); });
    PerformRedo();
}

void TUndo::RestorePositionsFromCopies()
{
    FUndoCurX0 = FOldUndoCurX0;
    FUndoCurY0 = FOldUndoCurY0;
    FUndoCurX = FOldUndoCurX;
    FUndoCurY = FOldUndoCurY;
    FUndoSelStartX = FOldUndoSelStartX;
    FUndoSelStartY = FOldUndoSelStartY;
    FUndoSelEndX = FOldUndoSelEndX;
    FUndoSelEndY = FOldUndoSelEndY;
}

void TUndo::ConvertPositionsToWrapped()
{
    UndoHost& memo = *FMasterMemo;
    memo.GetWrappedPos(FUndoCurX0, FUndoCurY0);
    memo.GetWrappedPos(FUndoCurX, FUndoCurY);
    if (FUndoSelStartY >= 0)
        memo.GetWrappedPos(FUndoSelStartX, FUndoSelStartY);
    if (FUndoSelEndY >= 0)
        memo.GetWrappedPos(FUndoSelEndX, FUndoSelEndY);
}

bool TUndo::OpenFoldsOverRows()
{
    // The rows the record names, and the row a join pulls up after them, come out of any
    // closed fold first: an edit replayed into a folded block would leave hidden rows under
    // a row that heads no fold.
    UndoHost& memo = *FMasterMemo;
    int top = std::min(FUndoCurY0, FUndoCurY), bottom = std::max(FUndoCurY0, FUndoCurY);
    for (const int y : {FUndoSelStartY, FUndoSelEndY}) {
        if (y >= 0) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    bool opened = false;
    for (int y = std::max(top, 0); y <= bottom + 1 && y < memo.RowCount(); ++y) {
        if (memo.IsRowHidden(y)) {
            memo.OpenNodesOnHiddenLine(y);
            opened = opened || !memo.IsRowHidden(y);
        }
    }
    return opened;
}

void TUndo::PlaceCaret(int x, int y)
{
    UndoHost& memo = *FMasterMemo;
    // A column record stores visual columns (TABs expanded).
    if (FColumn)
        x = memo.ToRealCursorPos(y, x);
    memo.SetTextCursor(x, y, false);
}

void TUndo::Undo()
{
    Replay(true);
}

void TUndo::Redo()
{
    Replay(false);
}

void TUndo::Replay(bool bUndo)
{
    UndoHost* memo = FMasterMemo;
    if (memo == nullptr || !memo->IsQXMemo())
        return;
    memo->DetachLinesChange();
    // At rest a record holds unwrapped positions; whatever happens below, it does again.
    Finally restore([this, memo, bUndo] {
        RestorePositionsFromCopies();
        memo->AttachLinesChange();
        if (!bUndo || !PlacesCaretItself())
            memo->ClearSelection(true);
    });
    int endX = bUndo ? FUndoCurX0 : FUndoCurX;
    int endY = bUndo ? FUndoCurY0 : FUndoCurY;
    // The lines the record names hold the change before and after it.
    int firstLine = std::min(FUndoCurY0, FUndoCurY), lastLine = std::max(FUndoCurY0, FUndoCurY);
    for (const int y : {FUndoSelStartY, FUndoSelEndY}) {
        if (y >= 0) {
            firstLine = std::min(firstLine, y);
            lastLine = std::max(lastLine, y);
        }
    }
    ConvertPositionsToWrapped();
    // An opened fold may bring the vertical bar back, and a wrap that follows the window lays
    // its lines out anew, narrower: the rows the record named before are named afresh.
    for (int round = 0; round < 4 && OpenFoldsOverRows(); ++round) {
        RestorePositionsFromCopies();
        ConvertPositionsToWrapped();
    }
    if (bUndo)
        PlaceCaret(FUndoCurX, FUndoCurY);
    else
        PlaceCaret(FUndoCurX0, FUndoCurY0);
    // A record puts back what it stored, wherever the user's selection is now: the typing
    // primitives it replays through would otherwise type over that selection.
    memo->ClearSelection(false);
    {
        const bool columnMode = memo->ColumnModeFlag();
        memo->SetColumnModeFlag(FColumn);
        Finally back([memo, columnMode] { memo->SetColumnMode(columnMode); });
        if (bUndo)
            RunPerformUndo();
        else
            RunPerformRedo();
    }
    if (memo->WordOrForceWrap())
        memo->RewrapLines(std::max(firstLine, 0), lastLine);
    // The replay may have re-wrapped rows: convert the final caret afresh.
    memo->GetWrappedPos(endX, endY);
    if (!bUndo) {
        PlaceCaret(endX, endY);
    } else if (!PlacesCaretItself()) {
        if (memo->IsRowHidden(endY)) {
            const int row = std::max(0, memo->GetPrevVisibleLine(endY, endY - 1));
            memo->SetCurY(row);
            memo->SetCurX(static_cast<int>(memo->Row(row).size()));
        } else {
            PlaceCaret(endX, endY);
        }
    }
}

// --- TSelUndo --------------------------------------------------------------------------

void TSelUndo::SetSelection(UndoHost* aMemo, int StartX, int StartY, int EndX, int EndY)
{
    StoreUnwrapped(aMemo, StartX, StartY, FUndoSelStartX, FUndoSelStartY, FOldUndoSelStartX,
                   FOldUndoSelStartY);
    StoreUnwrapped(aMemo, EndX, EndY, FUndoSelEndX, FUndoSelEndY, FOldUndoSelEndX, FOldUndoSelEndY);
}

void TSelUndo::Assign(const TUndo& AItem, UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TSelUndo*>(&AItem)) {
        FUndoBackspace = item->FUndoBackspace;
        FUndoDelChar = item->FUndoDelChar;
    }
}

// --- TInsertCharUndo -------------------------------------------------------------------

bool TInsertCharUndo::Append(const TUndo& NewUndo)
{
    const auto* item = dynamic_cast<const TInsertCharUndo*>(&NewUndo);
    if (item == nullptr || FMasterMemo == nullptr || !Continues(*item))
        return false;
    ++FKeystrokes;
    Absorb(*item, FUndoText + item->FUndoText);
    return true;
}

void TInsertCharUndo::Assign(const TUndo& AItem, UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TInsertCharUndo*>(&AItem))
        FKeystrokes = item->FKeystrokes;
}

// Takes back exactly the units the record inserted, walking back from the caret after over
// its text: a backspace would take whole clusters, and so the base char under a typed
// combining mark, or the char before a soft break. A unit that is no longer where the record
// put it ends the walk; what was walked over goes as one deletion.
void TInsertCharUndo::PerformUndo()
{
    UndoHost& memo = *FMasterMemo;
    CountExtraKeystrokes(true);
    memo.ClearSelection(false);
    const int endY = FUndoCurY;
    if (endY < 0 || endY >= memo.RowCount())
        return;
    std::u16string row = memo.Row(endY);
    const int endX = std::clamp(FUndoCurX, 0, static_cast<int>(row.size()));
    int x = endX, y = endY, removed = 0;
    for (size_t i = FUndoText.size(); i-- > 0; ++removed) {
        // A soft break between the rows of one line is no char of the text.
        while (x == 0 && memo.IsRowWrapped(y)) {
            row = memo.Row(--y);
            x = static_cast<int>(row.size());
        }
        const char16_t c = FUndoText[i];
        if (x > 0 && row[static_cast<size_t>(x - 1)] == c) {
            --x;
        } else if (c == u'\r' && x == 0 && y > 0) {
            row = memo.Row(--y);
            x = static_cast<int>(row.size());
        } else {
            break;
        }
    }
    if (x != endX || y != endY) {
        memo.SetSelectionValues(x, y, endX, endY);
        memo.DeleteSelection(true, true, false, false); // repainted: a wrapped line is cut anew
    }
    for (int i = 0; i < removed; ++i)
        AdjustHexCount(memo, false);
    memo.ClearLineStylesFrom(memo.CurY());
    memo.Repaint();
}

// Each char goes in right after the one before it, where the record's text has it. Typing
// one in front of a combining mark steps the caret over the mark, while the record may hold
// more chars typed in front of it (one caret of several pushed inside the cluster).
void TInsertCharUndo::PerformRedo()
{
    UndoHost& memo = *FMasterMemo;
    memo.ClearSelection(false);
    CountExtraKeystrokes(false);
    // The copies hold line positions while the record replays.
    int x = FOldUndoCurX0, line = FOldUndoCurY0;
    const std::u16string_view text = FUndoText;
    for (size_t at = 0; at < text.size();) {
        PlaceAtLinePosition(memo, x, line);
        const size_t n = CharAt(text, at);
        const std::u16string_view ch = text.substr(at, n);
        if (ch == u"\r" && text.substr(at + 1, 1) == u"\n") {
            // Binary mode types a break as its two chars into the row, one character as
            // EnterPress types it there; only it records CR LF.
            memo.InsertCharacter(u"\r\n");
            AdjustHexCount(memo, true);
            AdjustHexCount(memo, true);
            at += 2;
            x += 2;
            continue;
        }
        Retype(memo, ch);
        at += n;
        if (RetypedAsBreak(memo, ch)) {
            // A new line, and whatever the break's typing put in front of the next char.
            x = memo.CurX();
            line = memo.CurY();
            memo.GetUnwrappedPos(x, line);
        } else {
            x += static_cast<int>(n);
        }
    }
    if (memo.HexView())
        memo.Repaint();
}

// The list counts the record once per step; a record that merged several keystrokes
// counts the others here, so that it moves the save point like separate records.
void TInsertCharUndo::CountExtraKeystrokes(bool bUndo)
{
    TQXUndoList* list = OwnerList();
    for (int i = 1; list != nullptr && i < FKeystrokes; ++i)
        bUndo ? list->CountUndone() : list->CountRedone();
}

// --- TOverwriteCharUndo ----------------------------------------------------------------

void TOverwriteCharUndo::Assign(const TUndo& AItem, UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TOverwriteCharUndo*>(&AItem))
        FPutUnits = item->FPutUnits;
}

void TOverwriteCharUndo::PerformUndo()
{
    Exchange(true);
}

void TOverwriteCharUndo::PerformRedo()
{
    Exchange(false);
}

// Puts the record's char where the overwrite took place and keeps the char it replaces, so
// that the next replay puts that back. A char is one code point: a surrogate pair goes and
// comes as a whole, so the two need not have the same length.
void TOverwriteCharUndo::Exchange(bool bUndo)
{
    UndoHost& memo = *FMasterMemo;
    memo.ClearSelection(false);
    int y = bUndo ? FUndoCurY : FUndoCurY0;
    int x = bUndo ? FUndoCurX : FUndoCurX0;
    if (y < 0 || y >= memo.RowCount())
        return;
    std::u16string row = memo.Row(y);
    // A position at a soft break names the first char of the next row, not the end of this one.
    while (x == static_cast<int>(row.size()) && y + 1 < memo.RowCount() && memo.IsRowWrapped(y + 1)) {
        row = memo.Row(++y);
        x = 0;
    }
    if (x < 0 || x >= static_cast<int>(row.size()))
        return;
    const auto at = static_cast<size_t>(x);
    // Exactly what the other side put there: the hex view overwrites a lead surrogate alone,
    // and taking the trail unit after it as its pair lost that unit.
    const size_t n = FPutUnits > 0 ? std::min(static_cast<size_t>(FPutUnits), row.size() - at)
                     : IsHighSurrogate(row[at]) && at + 1 < row.size() && IsLowSurrogate(row[at + 1]) ? 2
                                                                                                      : 1;
    std::u16string replaced = row.substr(at, n);
    row.replace(at, n, FUndoText);
    memo.Put(y, row);
    memo.ChangeLineHistory(y);
    FPutUnits = static_cast<int>(FUndoText.size());
    FUndoText = std::move(replaced);
    if (!memo.HexView()) {
        memo.UpdateRegion(y, false, true);
        memo.ClearLineStylesFrom(y);
    }
    memo.Repaint();
}

// --- TDeleteCharUndo -------------------------------------------------------------------

bool TDeleteCharUndo::Append(const TUndo& NewUndo)
{
    const auto* item = dynamic_cast<const TDeleteCharUndo*>(&NewUndo);
    // A fill belongs to the first deletion of a run, where the caret stood beyond the row.
    if (item == nullptr || item->FIsBackspace != FIsBackspace || item->FFilled > 0 || !Continues(*item))
        return false;
    // A Backspace run grows to the left.
    Absorb(*item, FIsBackspace ? item->FUndoText + FUndoText : FUndoText + item->FUndoText);
    return true;
}

void TDeleteCharUndo::Assign(const TUndo& AItem, UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TDeleteCharUndo*>(&AItem)) {
        FIsBackspace = item->FIsBackspace;
        FFilled = item->FFilled;
    }
}

void TDeleteCharUndo::PerformUndo()
{
    UndoHost& memo = *FMasterMemo;
    // The caret after, as the record has it: the caret the frame placed there may have
    // moved to a caret stop.
    const int x = FUndoCurX;
    const int y = FUndoCurY;
    TQXUndoList* list = OwnerList();
    // Each char goes in at the same spot, in front of those already restored.
    const std::u16string_view text = FUndoText;
    for (size_t end = text.size(); end > 0;) {
        const size_t n = CharBefore(text, end);
        end -= n;
        // Each char put back can re-wrap the line: the spot is found again from its place in
        // the line (the copies hold line positions while the record replays).
        PlaceAtLinePosition(memo, FOldUndoCurX, FOldUndoCurY);
        Retype(memo, text.substr(end, n));
        if (memo.HexView())
            memo.Repaint();
        for (size_t i = 0; i < n && end + i > 0; ++i)
            if (list != nullptr)
                list->CountUndone();
    }
    // The fill sits in front of the restored break, at the end of the row.
    if (FFilled > 0 && y >= 0 && y < memo.RowCount()) {
        std::u16string row = memo.Row(y);
        const int from = x - FFilled;
        if (from >= 0 && x <= static_cast<int>(row.size()) &&
            row.find_first_not_of(u' ', static_cast<size_t>(from)) >= static_cast<size_t>(x)) {
            row.erase(static_cast<size_t>(from), static_cast<size_t>(FFilled));
            memo.Put(y, row);
            memo.ChangeLineHistory(y);
        }
    }
}

void TDeleteCharUndo::PerformRedo()
{
    UndoHost& memo = *FMasterMemo;
    const Finally smart = SmartBackspaceOff(memo);
    TQXUndoList* list = OwnerList();
    // The keys were pressed there, a caret stop or not.
    memo.ClearSelection(false);
    memo.SetCaretValues(FUndoCurX0, FUndoCurY0);
    for (size_t i = 0; i < FUndoText.size(); ++i) {
        if (i > 0 && list != nullptr)
            list->CountRedone();
        // A Backspace run took its text from the end, the Delete key from the front.
        const char16_t unit = FUndoText[FIsBackspace ? FUndoText.size() - 1 - i : i];
        if (FFilled > 0 || !TakeRecordedUnit(memo, unit, FIsBackspace)) {
            if (FIsBackspace)
                memo.Backspace();
            else
                memo.DeleteChar(-1, -1);
        }
        AdjustHexCount(memo, false);
    }
    if (memo.HexView())
        memo.Repaint();
}

// --- group markers ---------------------------------------------------------------------

namespace zelvo {

void MultiEditMarkerUndo::RestoreCursorList()
{
    UndoHost* memo = FMasterMemo;
    if (memo == nullptr)
        return;
    memo->SetMultiCursorList(FCursorList);
    if (FCursorList.empty())
        return;
    const TMultiCursorPos& last = FCursorList.back();
    memo->SetSelectionValues(last.aSelStartX, last.aSelStartY, last.aSelEndX, last.aSelEndY);
    memo->SetCurY(last.aCurY);
    memo->SetCurX(last.aCurX);
}

void MultiEditMarkerUndo::Assign(const TUndo& AItem, UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const MultiEditMarkerUndo*>(&AItem))
        FCursorList = item->FCursorList;
}

} // namespace zelvo

// --- TQXUndoList -----------------------------------------------------------------------

// Switches the editor's auto-indent off and marks a replay as running; both come back
// when the step ends, however it ends.
// Switches the editor's auto-indent off and marks a replay as running; both come back
// when the step ends, however it ends.
class TQXUndoList::PerformScope {
public:
    PerformScope(TQXUndoList& list, UndoHost& view)
        : end_([&list, &view, was = view.AutoIndentFlag()] {
              list.FIsPerforming = false;
              view.SetAutoIndentFlag(was);
          })
    {
        view.SetAutoIndentFlag(false);
        list.FIsPerforming = true;
    }
    void End() { end_.Run(); }

private:
    Finally end_;
};

TQXUndoList::~TQXUndoList()
{
    // No notification may reach a dying editor.
    FMasterMemo = nullptr;
    FMemo = nullptr;
    FItems.clear();
}

UndoHost* TQXUndoList::Memo()
{
    FMemo = FMasterMemo;
    return FMemo;
}

void TQXUndoList::CountAdded()
{
    // Once the saved state has been dropped with a redo part, nothing leads back to it.
    FSavePosIndex = FSavePosIndex <= -1000 ? -10000 : FSavePosIndex + 1;
}

void TQXUndoList::CountUndone()
{
    // -1000: the saved state now lies in the redo part.
    FSavePosIndex = FSavePosIndex == 0 ? -1000 : FSavePosIndex - 1;
}

void TQXUndoList::CountRedone()
{
    FSavePosIndex = FSavePosIndex == -1000 ? 0 : FSavePosIndex + 1;
}

int TQXUndoList::Add(std::unique_ptr<TUndo> Item)
{
    ++FRevision;
    // Records made by the primitives that a replay calls are dropped.
    if (!Item || FIsPerforming)
        return -1;
    if (Item->FMasterMemo == nullptr)
        Item->FMasterMemo = FMasterMemo;
    // An edit made once every tab stop of a clip was visited ends the clip: the clip's group
    // closes in front of this record, which is a step of its own.
    if (FMasterMemo != nullptr && FMasterMemo->ClipTabs() > 0) {
        if (FMasterMemo->ClipTabIndex() <= FMasterMemo->ClipTabs())
            Item->FInsideAbbreviation = true;
        else
            FMasterMemo->ExitExpandClip();
    }
    // A save seals the newest record: merging into it would bury the saved state inside
    // one record, and undoing it would then jump past the save point.
    if (!FItems.empty() && FPos == 0 && FSavePosIndex != 0 && FItems.front()->Append(*Item))
        return -1;
    while (FPos > 0 && !FItems.empty()) {
        FItems.pop_front();
        --FPos;
    }
    FPos = 0;
    if (!Item->FUnicodeText.empty())
        Item->SetActionText(Item->FUnicodeText);
    else if (const std::u16string held = Item->HeldTextStart(); !held.empty())
        Item->SetActionText(held);
    else if (!Item->FEndString.empty())
        Item->SetActionText(Item->FStartString + u" ... " + Item->FEndString);
    else if (!Item->FStartString.empty())
        Item->SetActionText(Item->FStartString);
    else if (!Item->FUndoText.empty())
        Item->SetActionText(Item->FUndoText);
    FItems.push_front(std::move(Item));
    if (Count() > FLimit)
        FItems.pop_back();
    if (FMasterMemo != nullptr)
        FMasterMemo->UndoChange();
    CountAdded();
    ++FSavePos;
    return 0;
}

void TQXUndoList::Delete(int Index)
{
    ++FRevision;
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("undo list index " + std::to_string(Index) + " out of range");
    FItems.erase(FItems.begin() + Index);
}

void TQXUndoList::Clear()
{
    ++FRevision;
    FItems.clear();
    FPos = 0;
    FSavePos = 0;
    FSavePosIndex = 0;
    if (FMasterMemo == nullptr || FMasterMemo->IsDestroying())
        return;
    try {
        FMasterMemo->UndoChange();
    } catch (...) {
        FMasterMemo = nullptr;
        FMemo = nullptr;
    }
}

void TQXUndoList::SetLimit(int Value)
{
    if (Value == FLimit)
        return;
    FLimit = std::max(Value, LeastLimit);
    Clear();
}

void TQXUndoList::CloneFrom(const TQXUndoList& Source, UndoHost* AMemo)
{
    // The limit first: a different limit empties the list, which must not take the
    // copied records with it.
    SetLimit(Source.FLimit);
    FItems.clear();
    for (const auto& item : Source.FItems)
        FItems.push_back(CloneUndo(*item, AMemo));
    FPos = Source.FPos;
    FSavePos = Source.FSavePos;
    FSavePosIndex = Source.FSavePosIndex;
}

void TQXUndoList::WriteTrace(UndoHost& View, const char16_t* Heading, const std::u16string& Action,
                             const std::u16string& ActionText)
{
    View.DebugWrite(Heading + Action + u" {x=" + Decimal(View.CurX()) + u", y=" + Decimal(View.CurY()) +
                    u"} : " + ActionText);
}

void TQXUndoList::ReportUndoError(UndoHost& View)
{
    const std::u16string fallback = u"We have encountered an undo error. The undo buffer has been cleared.";
    std::u16string text = View.ReadLanguageValue(u"Messages", u"172", fallback);
    View.ShowMessage(text.empty() ? fallback : text);
    View.ClearAndSetModified(true, false);
}

void TQXUndoList::ReportFailure(UndoHost& View, const std::exception& E)
{
    View.ShowMessage(zelvo::Utf8ToUtf16(E.what()));
    Clear();
}

void TQXUndoList::Undo()
{
    ++FRevision;
    UndoHost* view = Memo();
    if (FPos < 0 || FPos >= Count() || view == nullptr || !view->IsQXMemo())
        return;
    const int savePos = FSavePos;
    const int savePosIndex = FSavePosIndex;
    const int pos = FPos;
    bool replaying = false; // a failure now is an undo error, before it only a failed start
    try {
        PerformScope scope(*this, *view);
        TUndo* rec = Get(FPos);
        rec->FMasterMemo = Memo();
        replaying = true;
        const auto group = GroupMarkedBy(*rec, false);
        if (!group)
            rec->Undo();
        ++FPos;
        CountUndone();
        // A group or a failure below may free the record; the trace keeps what it needs.
        const std::u16string action = rec->Action();
        const std::u16string actionText = rec->ActionText();
        replaying = false;
        scope.End();
        replaying = true;
        if (group) {
            ReplayGroup(*view, *group, *rec, true);
        } else {
            view->UndoChange();
            if (rec->UndoesWithOlder())
                view->Undo();
        }
        WriteTrace(*view, u">TUndo.Undo ", action, actionText);
    } catch (const std::exception&) {
        if (replaying) {
            ReportUndoError(*view);
        } else {
            FSavePos = savePos;
            FSavePosIndex = savePosIndex;
            FPos = pos;
        }
    }
}

void TQXUndoList::Redo()
{
    ++FRevision;
    UndoHost* view = Memo();
    if (FPos <= 0 || view == nullptr)
        return;
    try {
        PerformScope scope(*this, *view);
        --FPos;
        CountRedone();
        TUndo* rec = Get(FPos);
        rec->FMasterMemo = Memo();
        if (const auto group = GroupMarkedBy(*rec, true)) {
            scope.End();
            ReplayGroup(*view, *group, *rec, false);
        } else {
            WriteTrace(*view, u">TUndo.Redo ", rec->Action(), rec->ActionText());
            rec->Redo();
            scope.End();
            view->UndoChange();
            if (rec->RedoesWithNewer())
                view->Redo();
        }
    } catch (const std::exception& e) {
        ReportFailure(*view, e);
    }
}

// The markers of each kind of group: the one that opens it and the one that closes it.
struct TQXUndoList::GroupMarkers {
    const TUndoClass* start;
    const TUndoClass* end;
    GroupKind kind;
};

std::optional<TQXUndoList::GroupKind> TQXUndoList::GroupMarkedBy(const TUndo& Rec, bool bStart)
{
    static const GroupMarkers kGroups[] = {
        {&TMacroStartUndo::ClassInfo, &TMacroEndUndo::ClassInfo, GroupKind::Macro},
        {&TMultiEditStartUndo::ClassInfo, &TMultiEditEndUndo::ClassInfo, GroupKind::MultiEdit},
        {&TClipStartUndo::ClassInfo, &TClipEndUndo::ClassInfo, GroupKind::Clip},
    };
    const TUndoClass* cls = &Rec.ClassType();
    for (const GroupMarkers& g : kGroups)
        if (cls == (bStart ? g.start : g.end))
            return g.kind;
    return std::nullopt;
}

// A macro run, a multi-caret edit or a clip, from the marker that Undo or Redo met to the
// marker at the group's other end; both markers count as steps of their own.
void TQXUndoList::ReplayGroup(UndoHost& View, GroupKind Kind, TUndo& Marker, bool bUndo)
{
    const bool multiEdit = Kind == GroupKind::MultiEdit;
    try {
        // Putting the carets back moves the caret, which must not add records of its own
        // (a row's trailing blanks cut as the caret leaves it) while the group replays.
        auto restore = [&](TUndo& M) {
            PerformScope scope(*this, View);
            static_cast<zelvo::MultiEditMarkerUndo&>(M).RestoreCursorList();
        };
        if (multiEdit) {
            if (bUndo)
                View.SetMultiEditMode(true);
            restore(Marker);
        }
        bool complete = false;
        while (bUndo ? FPos < Count() : FPos > 0) {
            PerformScope scope(*this, View);
            if (!bUndo) {
                --FPos;
                CountRedone();
            }
            TUndo* rec = Get(FPos);
            rec->FMasterMemo = Memo();
            complete = GroupMarkedBy(*rec, bUndo) == Kind;
            if (bUndo) {
                if (!complete)
                    rec->Undo();
                ++FPos;
                CountUndone();
            } else if (!complete) {
                rec->Redo();
            }
            scope.End();
            if (bUndo || !complete)
                View.UndoChange();
            if (complete) {
                if (multiEdit)
                    restore(*rec);
                break;
            }
            if (rec->IsDragDrop() && bUndo && rec->UndoesWithOlder())
                View.Undo();
            else if (rec->IsDragDrop() && !bUndo && rec->RedoesWithNewer())
                View.Redo();
        }
        // The limit may have dropped the start marker: the group ends at the oldest record.
        if (multiEdit && !complete)
            View.Repaint();
    } catch (const std::exception& e) {
        ReportFailure(View, e);
    }
}
