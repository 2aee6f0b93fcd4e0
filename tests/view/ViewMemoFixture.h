#pragma once
// An editor control on a host without a window, measured with the recording surface's fixed
// cells (8 x 16 pixels unless a test brings its own surfaces), for exact metrics and layout
// tests.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/LineDrawState.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The control with a re-wrap that only counts (word wrap itself lives elsewhere).
class ViewTestMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    ~ViewTestMemo() override { StopTimersAndThreads(true); }
    void RefreshWrap() override { ++refreshWraps; }
    int refreshWraps = 0;
};

class ViewMemoTest : public ::testing::Test {
protected:
    ViewMemoTest() { Create(nullptr); }
    ~ViewMemoTest() override { memo.reset(); }

    // A new control measured on surfaces (the recording cells when null), its main font
    // measured and its document counted as loaded.
    void Create(zelvo::SurfaceFactory* surfaces)
    {
        memo.reset();
        host = std::make_unique<zelvo::HeadlessControlHost>(surfaces);
        const std::string folder = dir.Path().string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<ViewTestMemo>(*host);
        memo->FontChanged();
        memo->SetHasLoaded(true);
    }

    // The rows are written with the control's reaction to buffer changes held off: it would
    // give the emptied buffer a row of its own and re-place (and scroll to) the caret.
    void SetRows(std::initializer_list<std::u16string> rows) { SetRows(std::vector<std::u16string>(rows)); }
    void SetRows(const std::vector<std::u16string>& rows)
    {
        TQXMemoStrings* lines = memo->Lines();
        memo->SetLetRefresh(false);
        lines->Clear();
        for (const std::u16string& row : rows)
            lines->Add(row);
        memo->SetLetRefresh(true);
    }

    void SetRowCount(int count)
    {
        TQXMemoStrings* lines = memo->Lines();
        memo->SetLetRefresh(false);
        lines->Clear();
        for (int i = 0; i < count; ++i)
            lines->Add(u"row");
        memo->SetLetRefresh(true);
    }

    void SetClientSize(int width, int height) { host->SetBoundsRect({0, 0, width, height}); }
    // The rows the host was asked to repaint, from its invalidated bands one cell high.
    std::set<int> RepaintedRows() const
    {
        std::set<int> rows;
        for (const TRect& r : host->Invalidated())
            if (r.Height() == 16)
                rows.insert(r.Top / 16);
        return rows;
    }
    // A client area for segment tests: no right margin, no current-line marks, and the left
    // margin measured once.
    void SetPlainPaintArea(int width, int height)
    {
        SetClientSize(width, height);
        memo->SetRightMargin(0);
        memo->SetHighlightLine(false);
        memo->SetHighlightLineBorder(false);
        zelvo::RecordingSurface scratch;
        memo->PaintLeftMargin(&scratch);
    }
    // The state after the tokenizer walked a whole row from `from` with `styles`, with no
    // right edge.
    TStyle Tokenized(int line, TStyle from, const TQXCustomMemoStyles* styles)
    {
        zelvo::RecordingSurface canvas(400, 16);
        zelvo::LineDrawState S;
        S.Canvas = &canvas;
        S.RowRect = {0, 0, 400, 16};
        S.State = &from;
        S.Styles = styles;
        S.TextRect = {0, 0, INT_MAX / 2, 16};
        S.Mode = dmScreen;
        S.Line = line;
        S.FirstNonBlank = 1;
        memo->DrawSegments(S, memo->Lines()->View(line), nullptr);
        return from;
    }
    // The main font in another family, measured.
    void SetFamily(const char16_t* family)
    {
        zelvo::FontSpec font = memo->ViewState().FFont;
        font.family = family;
        memo->SetFont(font);
    }
    // The control moved to a monitor of this resolution.
    void SetDpi(int dpi) { memo->UpdateDPI(dpi, memo->ViewState().FCurrentDPI); }

    zelvo::test::TempDir dir;
    std::unique_ptr<zelvo::HeadlessControlHost> host;
    std::unique_ptr<ViewTestMemo> memo;
};

} // namespace
