#pragma once
// A headless editor control for editing tests: rows, caret and selection loaded from a
// picture, drawn back as a picture, and undo/redo checks. Included by one test file at a
// time per binary unit; everything sits in an anonymous namespace.
#include "editor/QXMemo.h"

#include "editor/EditorClipboard.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLines.h"

#include "MarkedText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::test::MarkedPos;
using zelvo::test::MarkedRange;
using zelvo::test::MarkedText;

std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A clipboard that holds the text last put on it.
class FakeClipboard : public zelvo::EditorClipboard {
public:
    void SetText(const std::u16string& t) override { text = t; }
    std::u16string GetText() override { return text; }
    std::u16string text;
};

// A control whose fold opening is recorded instead of done.
// A control that records the fold openings and the steps of the edit pattern it takes
// (style resets, re-wraps, repaints of rows, fold checks, LinesChanged) as short words.
class FoldRecordingMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    ~FoldRecordingMemo() override { StopTimersAndThreads(true); }
    void ToggleNode(int Index, bool bSilent, bool bClearInner) override
    {
        toggled.push_back(Index);
        TQXMemo::ToggleNode(Index, bSilent, bClearInner);
    }
    void ClearLineStylesFrom(int row) override
    {
        Note("styles", row);
        TQXMemo::ClearLineStylesFrom(row);
    }
    void UpdateRegion(int line, bool bForce, bool bInvalidate) override
    {
        Note("region", line);
        TQXMemo::UpdateRegion(line, bForce, bInvalidate);
    }
    void InvalidateWrap(int from, int last, bool bRepaint, bool bAllowHardWrap, bool bWrapAll) override
    {
        Note("wrap", from);
        TQXMemo::InvalidateWrap(from, last, bRepaint, bAllowHardWrap, bWrapAll);
    }
    void InvalidateLine(int row) override
    {
        Note("line", row);
        TQXMemo::InvalidateLine(row);
    }
    void LinesChanged(bool bFirst, bool bSecond, bool bThird) override
    {
        Note(FHaltBkThread ? "changed(halted)" : "changed", -1);
        TQXMemo::LinesChanged(bFirst, bSecond, bThird);
    }
    void SetColSelText(const std::u16string& AText, bool bAllColumns, bool bUndo, bool bSelect = false,
                       bool bPaste = false, bool bDropMoveText = false) override
    {
        steps.push_back("column " + Narrow(AText) + (bAllColumns && bUndo ? " all" : ""));
        if (recordColumnText)
            return;
        TQXMemo::SetColSelText(AText, bAllColumns, bUndo, bSelect, bPaste, bDropMoveText);
    }
    void SyncInsertChar(char16_t c) override
    {
        steps.push_back("sync " + Narrow(std::u16string(1, c)));
        TQXMemo::SyncInsertChar(c);
    }
    void Note(const char* what, int row)
    {
        steps.push_back(row < 0 ? std::string(what) : std::string(what) + " " + std::to_string(row));
    }
    bool Took(const std::string& step) const
    {
        for (const auto& s : steps)
            if (s == step)
                return true;
        return false;
    }

    std::vector<int> toggled;
    std::vector<std::string> steps;
    // Text for a column block is only recorded, not put in.
    bool recordColumnText = false;
};

class EditTest : public ::testing::Test {
protected:
    // The window measures the font once it is assigned.
    EditTest() : memo(std::make_unique<FoldRecordingMemo>(host)) { memo->FontChanged(); }

    // A fresh control with every option at its default.
    void Recreate()
    {
        memo.reset();
        memo = std::make_unique<FoldRecordingMemo>(host);
        memo->FontChanged();
    }

    // Rows, caret and selection from a picture; an empty history.
    void Load(std::u16string_view picture)
    {
        const MarkedText marked = MarkedText::Parse(picture);
        TQXMemoStrings& lines = *memo->Lines();
        // Written with the control's reaction to buffer changes held off: it would give the
        // emptied buffer a row of its own and re-place the caret.
        memo->SetLetRefresh(false);
        lines.Clear();
        for (const auto& row : marked.rows)
            lines.Add(row);
        memo->SetLetRefresh(true);
        int x = 0, y = 0;
        if (!marked.carets.empty()) {
            x = marked.carets.front().col;
            y = marked.carets.front().row;
        }
        if (marked.selections.empty()) {
            memo->PlaceCaretAndSelection(x, y, x, y, x, y);
        } else {
            const MarkedRange& s = marked.selections.front();
            memo->PlaceCaretAndSelection(x, y, s.start.col, s.start.row, s.end.col, s.end.row);
        }
        memo->GetInternalUndoList()->Clear();
        memo->GetInternalUndoList()->SetLimit(TQXUndoList::NoLimit);
    }

    // The caret at (x, y) with no selection, stored as a loaded picture places it.
    void PlaceCaret(int x, int y) { memo->PlaceCaretAndSelection(x, y, x, y, x, y); }

    std::vector<std::u16string> Rows() const
    {
        std::vector<std::u16string> rows;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            rows.push_back(memo->Lines()->Get(i));
        return rows;
    }

    // Rows with the caret drawn in (and the selection when there is one).
    std::u16string Picture() const
    {
        std::vector<MarkedRange> selections;
        if (memo->SelectionExists()) {
            int sx, sy, ex, ey;
            memo->OrderedSelection(sx, sy, ex, ey);
            selections.push_back({{sy, sx, 0}, {ey, ex, 0}});
        }
        return zelvo::test::Render(Rows(), {{memo->CaretState().FCurY, memo->CaretState().FCurX, 0}},
                                   selections);
    }

    std::u16string Text() const { return zelvo::test::Render(Rows(), {}); }

    TAttribute& Row(int i) { return *memo->Lines()->GetLineAttribute(i); }
    TQXUndoList& List() { return *memo->GetInternalUndoList(); }
    std::string NewestClass() { return std::string(List().Get(List().Pos())->ClassType().Name); }

    // Undoes the one step, compares with `before`, redoes and compares with `after`.
    void ExpectUndoRedo(const std::u16string& before, const std::u16string& after)
    {
        memo->Undo();
        EXPECT_EQ(Narrow(before), Narrow(Text())) << "after undo";
        memo->Redo();
        EXPECT_EQ(Narrow(after), Narrow(Text())) << "after redo";
    }

    // Loads `before`, runs `edit`, expects the picture `after` and one record of class
    // `record`; then undoes and redoes twice, comparing the picture after each undo with
    // `undone` (`before` when empty), the text after each redo (and with bRedoCaret the
    // whole picture).
    void ExpectEdit(std::u16string_view before, const std::function<void()>& edit,
                    const std::u16string& after, const char* record, bool bRedoCaret = false,
                    std::u16string_view undone = {})
    {
        const std::u16string undonePicture =
            zelvo::test::Render(MarkedText::Parse(undone.empty() ? before : undone));
        Load(before);
        const std::u16string textBefore = Text();
        edit();
        EXPECT_EQ(Narrow(after), Narrow(Picture()));
        ASSERT_EQ(List().Count(), 1);
        EXPECT_EQ(record, NewestClass());
        const std::u16string textAfter = Text();
        for (int round = 0; round < 2; ++round) {
            memo->Undo();
            EXPECT_EQ(Narrow(textBefore), Narrow(Text())) << "after undo";
            EXPECT_EQ(Narrow(undonePicture), Narrow(Picture())) << "picture after undo";
            memo->Redo();
            EXPECT_EQ(Narrow(textAfter), Narrow(Text())) << "after redo";
            if (bRedoCaret) {
                EXPECT_EQ(Narrow(after), Narrow(Picture()));
            }
        }
    }

    // Row `head` becomes the head of a closed fold that hides rows first..last and ends on
    // last, as the fold scan would mark it.
    void CloseFold(int head, int first, int last)
    {
        memo->Options().FAllowNodes = true;
        const std::int32_t id = memo->NextFoldId();
        Row(head).SetNodeHead(true);
        Row(head).SetNodeClosed(true);
        Row(head).NodeTopIdNr = id;
        Row(last).SetNodeEnd(true);
        Row(last).NodeTopIdNr = id;
        for (int r = first; r <= last; ++r)
            memo->Lines()->SetHiddenLine(r, true);
    }

    zelvo::HeadlessControlHost host;
    std::unique_ptr<FoldRecordingMemo> memo;
};

} // namespace
