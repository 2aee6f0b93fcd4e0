#pragma once
// A headless editor loaded from a marked-text picture (u"a[bc|]d"), and the picture of
// its rows, caret and selection drawn back, so caret and selection tests read as tables.
// The caret of the picture becomes the editor's caret; a selection's end at the caret is
// the moving end, the other its anchor.
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include "MarkedText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class MarkedMemo : public ::testing::Test {
protected:
    // The host measures the font once it is assigned, as the window does.
    MarkedMemo() : memo(TQXMemo::CreateAndSetDataFolder(host, Folder(dir))) { memo->FontChanged(); }
    ~MarkedMemo() override { memo.reset(); }

    static std::u16string Folder(const zelvo::test::TempDir& d)
    {
        const std::string s = d.Path().string();
        return std::u16string(s.begin(), s.end());
    }

    // A fresh editor with every option at its default.
    void Recreate()
    {
        memo.reset();
        memo = TQXMemo::CreateAndSetDataFolder(host, Folder(dir));
        memo->FontChanged();
    }

    // Replaces the text and places caret and selection as the picture shows; no events:
    // the control's reaction to buffer changes (which re-places the caret and announces it)
    // is held off while the rows are written.
    void Load(std::u16string_view picture)
    {
        const auto marked = zelvo::test::MarkedText::Parse(picture);
        auto& lines = *memo->Lines();
        const bool letRefresh = memo->LetRefresh();
        memo->SetLetRefresh(false);
        lines.Clear();
        for (const auto& row : marked.rows)
            lines.Add(row);
        memo->SetLetRefresh(letRefresh);
        zelvo::test::MarkedPos caret =
            marked.carets.empty() ? zelvo::test::MarkedPos{} : marked.carets.front();
        memo->SetTextCursorValues(caret.col, caret.row);
        memo->ClearSelection(false);
        if (!marked.selections.empty()) {
            const auto& sel = marked.selections.front();
            const bool backwards = marked.carets.empty() ? false : sel.start == caret;
            const auto& anchor = backwards ? sel.end : sel.start;
            const auto& moving = backwards ? sel.start : sel.end;
            if (marked.carets.empty())
                caret = moving;
            memo->PlaceCaretAndSelection(caret.col, caret.row, anchor.col, anchor.row, moving.col,
                                         moving.row);
        }
    }

    // Load, then the rows listed in continuations become soft-wrap continuations of the rows
    // above them.
    void LoadWrapped(std::u16string_view picture, const std::vector<int>& continuations)
    {
        Load(picture);
        for (int row : continuations)
            memo->SetWrapped(row, true);
    }

    // The rows with the caret and the selection drawn in (columns past a row's end are
    // drawn at the end: check CurX for virtual space).
    std::u16string Picture() const
    {
        std::vector<std::u16string> rows;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            rows.push_back(memo->Lines()->Get(i));
        auto pos = [&](int col, int row) {
            const int len =
                row >= 0 && row < static_cast<int>(rows.size()) ? static_cast<int>(rows[row].size()) : 0;
            return zelvo::test::MarkedPos{row, std::min(col, len), 0};
        };
        std::vector<zelvo::test::MarkedRange> selections;
        if (memo->SelectionExists()) {
            int x1 = memo->CaretState().FSelStartX, y1 = memo->CaretState().FSelStartY,
                x2 = memo->CaretState().FSelEndX, y2 = memo->CaretState().FSelEndY;
            OrderPoints(x1, y1, x2, y2, false);
            selections.push_back({pos(x1, y1), pos(x2, y2)});
        }
        return zelvo::test::Render(rows, {pos(memo->CaretState().FCurX, memo->CaretState().FCurY)},
                                   selections);
    }

    // The rows whose attribute satisfies pred, top down.
    template <typename Pred> std::vector<int> RowsWhere(Pred pred) const
    {
        std::vector<int> rows;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            if (pred(*memo->Lines()->GetLineAttribute(i)))
                rows.push_back(i);
        return rows;
    }

    zelvo::test::TempDir dir;
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

} // namespace
