#pragma once
// An editor control on a host without a window, measured with the recording surface's fixed
// cells (8 x 16 pixels unless a test brings its own surfaces), for exact metrics and layout
// tests.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"
#include "textbuf/QXMemoStrings.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

// The control with a re-wrap that only counts (word wrap itself lives elsewhere).
class ViewTestMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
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
    void SetRows(std::initializer_list<std::u16string> rows)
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
