#pragma once
// Surfaces for paint benchmarks: they measure like a fixed-pitch font (8 x 16 cells, the
// text walked once per call) and draw nothing, so that the painter's own work is what is
// timed.
#include "platform/Surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace zelvo::bench {

// Measures like a fixed-pitch font and draws nothing.
class MeasuringImage final : public zelvo::ImageSurface {
public:
    MeasuringImage(int width, int height) : width_(width), height_(height) {}

    TRect Bounds() const override { return {0, 0, width_, height_}; }
    int Dpi() const override { return 96; }
    void LineTo(int x, int y) override { MoveTo(x, y); }
    void FillRect(const TRect& rect) override { benchmark::DoNotOptimize(rect); }
    void FrameRect(const TRect&) override {}
    void Rectangle(const TRect&) override {}
    void RoundRect(const TRect&, int, int) override {}
    void SmoothPolyline(const std::vector<zelvo::PointF>&, bool, TColor, double) override {}
    void SmoothFillPolygon(const std::vector<zelvo::PointF>&, TColor) override {}
    TSize TextExtent(std::u16string_view text) override { return {Advance(text, 0, 0, 0), kCellH}; }
    zelvo::TextMetric GetTextMetrics() override
    {
        zelvo::TextMetric m;
        m.height = kCellH;
        m.ascent = 12;
        m.descent = 4;
        m.aveCharWidth = m.maxCharWidth = kCellW;
        m.pitchAndFamily = 0x36;
        return m;
    }
    int TextFit(std::u16string_view text, int maxWidth) override
    {
        return std::min(static_cast<int>(text.size()), maxWidth / kCellW);
    }
    void TextOut(int, int, std::u16string_view text) override
    {
        benchmark::DoNotOptimize(Advance(text, 0, 0, 0));
    }
    void TextRect(const TRect&, int, int, std::u16string_view, zelvo::TextOutOptions) override {}
    int TabbedTextOut(int x, int, std::u16string_view text, int tabWidth, int tabOrigin) override
    {
        return Advance(text, x, tabWidth, tabOrigin);
    }
    int TabbedTextWidth(std::u16string_view text, int tabWidth, int tabOrigin) override
    {
        return Advance(text, 0, tabWidth, tabOrigin);
    }
    std::unique_ptr<zelvo::ShapedRun> AnalyseRun(std::u16string_view text, const zelvo::RunOptions&) override
    {
        return std::make_unique<Run>(static_cast<int>(text.size()));
    }
    void DrawImage(int, int, const zelvo::ImageSurface&, const TRect&) override {}
    void Grow(int width, int height) override
    {
        width_ = std::max(width_, width);
        height_ = std::max(height_, height);
    }
    TColor Pixel(int, int) const override { return clWhite; }
    void SetPixel(int, int, TColor) override {}

private:
    static constexpr int kCellW = 8;
    static constexpr int kCellH = 16;

    struct Run final : zelvo::ShapedRun {
        explicit Run(int length) : length_(length) {}
        int Length() const override { return length_; }
        int Width() const override { return length_ * kCellW; }
        int Height() const override { return kCellH; }
        int CpToX(int cp, bool trailing) const override
        {
            return std::clamp(cp + (trailing ? 1 : 0), 0, length_) * kCellW;
        }
        zelvo::RunHit XToCp(int x) const override { return {std::clamp(x / kCellW, 0, length_), 0}; }
        void Draw(int, int, const TRect&, zelvo::TextOutOptions, const zelvo::RunSelection&) override {}
        int length_;
    };

    // The advance of text starting at x, tabs to the next stop at origin + k x tabWidth. Its
    // own function at the start of a cache line: the walk's speed depends on where its loop
    // lies, which would otherwise move with every change elsewhere in the program and move
    // the floors with it.
    [[gnu::noinline, gnu::aligned(64)]] static int Advance(std::u16string_view text, int x, int tabWidth,
                                                           int origin)
    {
        const int tab = tabWidth > 0 ? tabWidth : 8 * kCellW;
        int pos = x;
        for (char16_t c : text)
            pos = c == u'\t' ? zelvo::NextTabStop(pos, tab, origin) : pos + kCellW;
        return pos - x;
    }

    int width_;
    int height_;
};

// Every image of the control measures and draws nothing.
class MeasuringSurfaces final : public zelvo::SurfaceFactory {
public:
    std::unique_ptr<zelvo::ImageSurface> CreateImage(int width, int height, int) override
    {
        return std::make_unique<MeasuringImage>(width, height);
    }
    int MonitorDpi() const override { return 96; }
    int SystemPpi() const override { return 96; }
    bool HasFontFamily(std::u16string_view) const override { return true; }
};

} // namespace zelvo::bench
