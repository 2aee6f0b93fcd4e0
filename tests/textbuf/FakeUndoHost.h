/*
 * Lets undo records be made and replayed against a plain list of rows. The typing and deleting
 * primitives change rows and caret and add a record to the list; Undo and Redo run that list,
 * which reaches the text again through the UndoHost overrides. The primitives that call Note also
 * log the replay flags in force at that moment, so a test can check them afterwards. Init must run
 * once the rows are in place and before the first edit, since it ties the list to this host.
 * Switches such as failUndoChange make single callbacks throw.
 */
#pragma once
// An editor stand-in for undo tests: rows in a plain std::vector<std::u16string>, one
// caret, no wrapping (wrapped and unwrapped positions are the same), and typing and
// deleting primitives that build their undo records the way the editor control does.
// Included by one test file at a time; everything sits in an anonymous namespace.
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "MarkedText.h"
#include "textbuf/QXMemoUndo.h"

namespace {

class FakeUndoHost : public zelvo::UndoHost {
public:
    explicit FakeUndoHost(std::vector<std::u16string> start = {u""}) : rows(std::move(start)) { Init(); }
    // From a picture with one caret: u"ab|c\nd".
    explicit FakeUndoHost(std::u16string_view picture)
    {
        // Only the first caret of the picture is used; without one the caret stays at 0, 0.
        const auto marked = zelvo::test::MarkedText::Parse(picture);
        rows = marked.rows;
        if (!marked.carets.empty())
            MoveTo(marked.carets.front().col, marked.carets.front().row);
        Init();
    }

    void Init()
    {
        // The primitives index rows[curY] without a check, and SetCurY clamps to the last row, so
        // at least one row must exist.
        if (rows.empty())
            rows.emplace_back();
        list.SetMasterMemo(this);
        list.SetLimit(TQXUndoList::NoLimit);
        // Reset last, so that notifications during the set-up are not counted.
        undoChanges = 0;
    }

    // --- what a test drives ------------------------------------------------------------
    void MoveTo(int x, int y)
    {
        // Nothing is clamped here: the column may lie past the row's end, which InsertChar and
        // DeleteChar handle, but the row must exist.
        curY = y;
        curX = x;
    }
    void Type(std::u16string_view text)
    {
        for (char16_t c : text)
            InsertChar(c);
    }
    // Overwrite-mode typing of one char, as the control records it.
    void Overwrite(char16_t c)
    {
        std::u16string& row = rows[static_cast<size_t>(curY)];
        const int x = curX;
        // At or past the end there is no char to replace, so this becomes a plain insert with an
        // insert record.
        if (x >= static_cast<int>(row.size())) {
            InsertChar(c);
            return;
        }
        // The old char is read before it is replaced, because the record needs it. Typing X at
        // column 1 of "abc" gives "aXc", caret 2 and a record at column 1 holding "b".
        const std::u16string old(1, row[static_cast<size_t>(x)]);
        row[static_cast<size_t>(x)] = c;
        curX = x + 1;
        list.Add(TUndo::Create<TOverwriteCharUndo>(this, x, curY, x, curY, old, false));
    }
    // The negative position marks a forward delete; Backspace passes the caret it started from,
    // which is never negative.
    void Delete() { DeleteChar(-1, -1); }
    // The control's Saved: the current state becomes the save point.
    void Save()
    {
        // Modified() looks only at this index, so setting it to 0 is what makes the text count as
        // saved.
        list.SetSavePosIndex(0);
        list.SetSavePos(list.Pos());
    }
    bool Modified() const { return list.SavePosIndex() != 0; }
    // The caret goes in row first, the reverse of MoveTo's argument order.
    std::u16string Picture() const { return zelvo::test::Render(rows, {{curY, curX, 0}}); }

    // --- zelvo::UndoHost ---------------------------------------------------------------
    bool IsQXMemo() const override { return isQXMemo; }
    bool IsDestroying() const override { return destroying; }
    TQXUndoList* InternalUndoList() override { return &list; }
    void UndoChange() override
    {
        // Counted before the throw, so a failing call still shows in undoChanges.
        ++undoChanges;
        if (failUndoChange)
            throw std::runtime_error("view gone");
    }
    void Undo() override { list.Undo(); }
    void Redo() override { list.Redo(); }
    void DebugWrite(const std::u16string& line) override { debugLines.push_back(line); }
    std::u16string ReadLanguageValue(const std::u16string& section, const std::u16string& key,
                                     const std::u16string& def) override
    {
        // Texts are looked up as "section/key"; a missing one yields the caller's default.
        const auto found = language.find(section + u"/" + key);
        return found == language.end() ? def : found->second;
    }
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    void ClearAndSetModified(bool bClear, bool) override
    {
        if (bClear)
            list.Clear();
        // Set after Clear, and with or without it, so Modified() is true afterwards either way.
        list.SetSavePosIndex(100);
    }
    void Repaint() override { ++repaints; }
    bool AutoIndentFlag() const override { return autoIndent; }
    void SetAutoIndentFlag(bool v) override
    {
        // Thrown before the assignment, so autoIndent keeps its former value.
        if (failAutoIndent)
            throw std::runtime_error("no auto-indent");
        autoIndent = v;
    }
    bool SmartBackspaceFlag() const override { return smartBackspace; }
    void SetSmartBackspaceFlag(bool v) override { smartBackspace = v; }
    bool ColumnModeFlag() const override { return columnMode; }
    void SetColumnModeFlag(bool v) override { columnMode = v; }
    // Writes the same field as SetColumnModeFlag, so a test cannot tell which of the two was
    // called.
    void SetColumnMode(bool v) override { columnMode = v; }
    void SetChangeHistoryUndo(bool v) override { changeHistoryUndo = v; }
    void SetChangeHistoryRedo(bool v) override { changeHistoryRedo = v; }
    bool WordOrForceWrap() const override { return false; }
    bool HexView() const override { return false; }
    bool BinaryMode() const override { return false; }
    int ClipTabs() const override { return clipTabs; }
    int ClipTabIndex() const override { return clipTabIndex; }
    void ExitExpandClip() override
    {
        ++exitClipCalls;
        clipTabs = 0;
    }
    void SetMultiEditMode(bool v) override { multiEditMode = v; }
    void SetMultiCursorList(const std::vector<TMultiCursorPos>& l) override { cursors = l; }
    // Unwrapped columns lie `unwrapShift` further right, so that a position used without
    // its conversion shows.
    void GetWrappedPos(int& cx, int&) override { cx -= unwrapShift; }
    // The exact inverse of GetWrappedPos: with unwrapShift 10, wrapped column 3 is unwrapped
    // column 13. Rows are not changed.
    void GetUnwrappedPos(int& cx, int&) override { cx += unwrapShift; }
    bool IsRowHidden(int row) const override { return hidden.count(row) > 0; }
    bool IsRowWrapped(int) const override { return false; }
    // Only logs the request; the row stays in hidden, so IsRowHidden still answers true for it.
    void OpenNodesOnHiddenLine(int row) override { openedFolds.push_back(row); }
    void RewrapLines(int, int) override {}
    int GetPrevVisibleLine(int from, int) override
    {
        // With rows 2 and 3 hidden, asking from 4 gives 1. The walk stops at row 0 even if that is
        // hidden, and asking from 0 gives -1.
        int row = from - 1;
        while (row > 0 && hidden.count(row) > 0)
            --row;
        return row;
    }
    int ToRealCursorPos(int, int vx) override { return vx; }
    int CurX() const override { return curX; }
    int CurY() const override { return curY; }
    // Bounded below only, so a column past the row's end is kept; SetCurY is bounded on both
    // sides.
    void SetCurX(int v) override { curX = std::max(0, v); }
    void SetCurY(int v) override { curY = std::clamp(v, 0, static_cast<int>(rows.size()) - 1); }
    void SetTextCursor(int cx, int cy, bool bClearSelection) override
    {
        SetCurY(cy);
        SetCurX(cx);
        // Must follow the move, because ClearSelection collapses the selection onto the current
        // caret.
        if (bClearSelection)
            ClearSelection(true);
    }
    void SetCaretValues(int cx, int cy) override { MoveTo(cx, cy); }
    void ClearSelection(bool) override { selection = {curX, curY, curX, curY}; }
    void SetSelectionValues(int sx, int sy, int ex, int ey) override { selection = {sx, sy, ex, ey}; }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    // at() makes a bad row index throw instead of reading outside the rows.
    std::u16string Row(int i) const override { return rows.at(static_cast<size_t>(i)); }
    void Put(int i, const std::u16string& v) override { rows.at(static_cast<size_t>(i)) = v; }
    void ChangeLineHistory(int) override {}
    void ClearLineStylesFrom(int) override {}
    void UpdateRegion(int, bool, bool) override {}
    int TotalHexCount() const override { return hexCount; }
    void SetTotalHexCount(int v) override { hexCount = v; }
    void DetachLinesChange() override { linesAttached = false; }
    void AttachLinesChange() override { linesAttached = true; }

    // What the editing primitives saw of the replay state, one entry per call.
    struct Seen {
        // Note fills these by position, so the order here and in its push_back must stay the same.
        bool changeHistoryUndo, changeHistoryRedo, autoIndent, smartBackspace, performing, attached;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    void Note()
    {
        seen.push_back({changeHistoryUndo, changeHistoryRedo, autoIndent, smartBackspace, list.IsPerforming(),
                        linesAttached});
    }

    int InsertChar(char16_t c) override
    {
        Note();
        // Converted before the insert, so both the row and the record hold the TAB.
        if (c == 0x1A)
            c = u'\t';
        std::u16string& row = rows[static_cast<size_t>(curY)];
        // A caret past the end is pulled back without padding: in "ab" with caret 5 the char lands
        // at column 2 and the caret goes to 3.
        const int x0 = std::min(curX, static_cast<int>(row.size()));
        row.insert(row.begin() + x0, c);
        curX = x0 + 1;
        list.Add(TUndo::Create<TInsertCharUndo>(this, x0, curY, curX, curY, std::u16string(1, c), false));
        return 1;
    }
    int InsertCharacter(std::u16string_view ch) override
    {
        // Each unit gets its own record and its own entry in seen.
        for (char16_t c : ch)
            InsertChar(c);
        return static_cast<int>(ch.size());
    }
    void DeleteChar(int oldX, int oldY) override
    {
        Note();
        // Decided before oldX is overwritten below; it becomes the record's FIsBackspace.
        const bool fromBackspace = oldX >= 0;
        if (!fromBackspace) {
            oldX = curX;
            oldY = curY;
        }
        std::u16string& row = rows[static_cast<size_t>(curY)];
        const int len = static_cast<int>(row.size());
        std::u16string removed;
        if (curX < len) {
            removed.assign(1, row[static_cast<size_t>(curX)]);
            row.erase(static_cast<size_t>(curX), 1);
        } else if (curY + 1 < static_cast<int>(rows.size())) {
            // A caret past the end is first reached with spaces: "ab" with caret 4 gains two
            // before the next row is joined on. At the exact end none are added.
            row.append(static_cast<size_t>(curX - len), u' ');
            row += rows[static_cast<size_t>(curY + 1)];
            rows.erase(rows.begin() + curY + 1);
            removed.assign(1, u'\r');
        } else {
            // At the end of the last row nothing changes and no record is made, though Note has
            // already logged the call.
            return;
        }
        // The first position is the caret before the key, the second where the char went.
        // Backspace at column 2 of "abc" records columns 2 and 1 with "b".
        auto rec = TUndo::Create<TDeleteCharUndo>(this, oldX, oldY, curX, curY, removed, false);
        rec->FIsBackspace = fromBackspace;
        list.Add(std::move(rec));
    }
    void Backspace() override
    {
        // Kept before the caret moves, as the record needs the starting position. From column 0
        // the caret goes to the end of the row above, where DeleteChar joins the two rows; at 0, 0
        // the call ends before Note, so nothing is logged.
        const int oldX = curX, oldY = curY;
        if (curX > 0)
            --curX;
        else if (curY > 0)
            curX = static_cast<int>(rows[static_cast<size_t>(--curY)].size());
        else
            return;
        DeleteChar(oldX, oldY);
    }
    // Enter's own record is of a later kind; during a replay none is kept anyway.
    void EnterPress() override
    {
        Note();
        std::u16string& row = rows[static_cast<size_t>(curY)];
        const size_t x = std::min(static_cast<size_t>(curX), row.size());
        // The tail is copied before the row is cut, and row is not used after the insert, which
        // may move the strings and leave the reference dangling.
        std::u16string tail = row.substr(x);
        row.erase(x);
        rows.insert(rows.begin() + curY + 1, std::move(tail));
        ++curY;
        curX = 0;
    }
    // No typing record calls this; the line and selection records will.
    void InsertText(const std::u16string&, bool) override { throw std::logic_error("InsertText not faked"); }
    // The selection goes (rows joined), the caret to its start; the record is of a later kind.
    void DeleteSelection(bool, bool, bool, bool) override
    {
        Note();
        Rect s = selection;
        // A selection made backwards is turned round: from column 3 of row 1 to column 1 of row 0
        // becomes (1, 0) to (3, 1).
        if (s.sy > s.ey || (s.sy == s.ey && s.sx > s.ex))
            s = {s.ex, s.ey, s.sx, s.sy};
        const std::u16string head = rows[static_cast<size_t>(s.sy)].substr(0, static_cast<size_t>(s.sx));
        const std::u16string tail = rows[static_cast<size_t>(s.ey)].substr(static_cast<size_t>(s.ex));
        // Removes the rows after the first through the last; within one row the range is empty.
        // Selecting columns 1 to 3 of "abcd" leaves "a" + "d".
        rows.erase(rows.begin() + s.sy + 1, rows.begin() + s.ey + 1);
        rows[static_cast<size_t>(s.sy)] = head + tail;
        MoveTo(s.sx, s.sy);
        ClearSelection(false);
    }

    // --- state a test reads or sets --------------------------------------------------
    std::vector<std::u16string> rows;
    int curX = 0, curY = 0;
    struct Rect {
        int sx, sy, ex, ey;
        friend bool operator==(const Rect&, const Rect&) = default;
    } selection{0, 0, 0, 0};
    TQXUndoList list;
    bool isQXMemo = true, destroying = false, failUndoChange = false, failAutoIndent = false;
    int unwrapShift = 0;
    bool autoIndent = true, smartBackspace = true, columnMode = false;
    bool changeHistoryUndo = false, changeHistoryRedo = false, multiEditMode = false, linesAttached = true;
    int clipTabs = 0, clipTabIndex = -1, exitClipCalls = 0;
    int undoChanges = 0, repaints = 0, hexCount = -1;
    // Row numbers as the test gave them; inserting or joining rows does not shift them.
    std::set<int> hidden;
    std::vector<int> openedFolds;
    std::vector<TMultiCursorPos> cursors;
    std::vector<Seen> seen;
    std::vector<std::u16string> messages, debugLines;
    std::map<std::u16string, std::u16string> language;
};

} // namespace
