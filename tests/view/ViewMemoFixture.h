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

// A headless host whose drawing services may come from a test's own factory.
class ViewTestHost final : public zelvo::ControlHost {
public:
    explicit ViewTestHost(zelvo::SurfaceFactory* surfaces = nullptr) : surfaces_(surfaces) {}

    std::unique_ptr<zelvo::Timer> CreateTimer() override { return inner.CreateTimer(); }
    std::unique_ptr<zelvo::ScrollBar> CreateScrollBar(zelvo::ScrollBarKind kind) override
    {
        return inner.CreateScrollBar(kind);
    }
    zelvo::Caret& GetCaret() override { return inner.GetCaret(); }
    void SetCursorShape(zelvo::CursorShape shape) override { inner.SetCursorShape(shape); }
    void InvalidateRect(const TRect* rect) override { inner.InvalidateRect(rect); }
    TRect BoundsRect() const override { return inner.BoundsRect(); }
    void SetBoundsRect(const TRect& bounds) override { inner.SetBoundsRect(bounds); }
    bool CanFocus() const override { return inner.CanFocus(); }
    bool Focused() const override { return inner.Focused(); }
    void SetFocus() override { inner.SetFocus(); }
    bool KeyPressed(int vk) const override { return inner.KeyPressed(vk); }
    zelvo::UiQueue& Queue() override { return inner.Queue(); }
    zelvo::SurfaceFactory& Surfaces() override { return surfaces_ ? *surfaces_ : inner.Surfaces(); }
    int DoubleClickTime() const override { return inner.DoubleClickTime(); }

    zelvo::HeadlessControlHost inner;

private:
    zelvo::SurfaceFactory* surfaces_;
};

// The control with a re-wrap that only counts (word wrap itself lives elsewhere).
class ViewTestMemo final : public TQXMemo {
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
        host = std::make_unique<ViewTestHost>(surfaces);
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
    std::unique_ptr<ViewTestHost> host;
    std::unique_ptr<ViewTestMemo> memo;
};

} // namespace
