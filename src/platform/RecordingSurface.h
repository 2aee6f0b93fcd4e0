#pragma once
// A surface without a display: fixed text metrics (every character one cell, every row the
// same height) and a log of every call, so paint and layout code can be tested exactly.
// It also keeps a pixel array for what fills write (FillRect, Rectangle, straight lines,
// SetPixel, DrawImage, opaque text backgrounds), enough for code that reads pixels back.
// Given a reference surface it measures on that surface instead, which makes it a recorded
// page: everything drawn can be replayed onto another surface (the printer, a preview).
#include "platform/Surface.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelvo {

struct RecordingMetrics {
    int cellWidth = 8;
    int cellHeight = 16;
    int ascent = 12;
    int internalLeading = 2;
    bool fixedPitch = true;
    int dpi = 96;
    // A font given in pixels (FontSpec::pixelHeight) measures that high and half as wide
    // (at least one pixel): tiny fonts (the document map's) get cells of their own size.
    bool pixelFonts = false;
    // A font given in points (and not in pixels) measures as many pixels wide as its size
    // and twice as high, so that a font fitted to a width can be told by its size.
    bool pointFonts = false;
};

// Sizes of short texts measured on a reference surface, by font and by how they were
// measured. The pages of one document share them: its words and blanks come again and again,
// and measuring one on a printer lays it out anew.
class ReferenceMeasures {
public:
    // Key: how the text was measured, then the text and what else its size depends on.
    const TSize* Find(const FontSpec& font, std::u16string_view key);
    void Store(const FontSpec& font, std::u16string_view key, TSize size);
    // Texts longer than this are not kept: they seldom come again.
    static constexpr std::size_t kLongestText = 64;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view key) const
        {
            return std::hash<std::u16string_view>{}(key);
        }
    };
    struct Font {
        FontSpec face;
        std::unordered_map<std::u16string, TSize, KeyHash, std::equal_to<>> sizes;
    };
    Font& FontOf(const FontSpec& font);
    std::vector<Font> fonts_;
    std::size_t last_ = 0;
    std::size_t count_ = 0;
};

class RecordingSurface : public ImageSurface {
public:
    explicit RecordingSurface(int width = 640, int height = 480, RecordingMetrics metrics = {},
                              Surface* reference = nullptr);
    // A recorded page: measured on reference, without the pixel array (a page at a printer's
    // resolution would hold a hundred megabytes of pixels nobody reads).
    // Pages given the same measures take the sizes of texts one of them measured.
    static std::unique_ptr<RecordingSurface> Page(int width, int height, Surface& reference,
                                                  std::shared_ptr<ReferenceMeasures> measures = nullptr);
    ~RecordingSurface() override;

    // One line per call, such as "FillRect 0,0,8,16 brush=$FFFFFF". The lines are written
    // when the log is read: a page is recorded to be replayed, and writing every call's line
    // as it comes would cost more than recording the call.
    const std::vector<std::string>& Log() const;
    // The lines of one operation ("FillRect", "TextOut", ...), in order.
    std::vector<std::string> LogOf(std::string_view op) const;
    void ClearLog();
    // Repeats every recorded call on target, in order (images drawn into this surface are
    // not replayed: a page holds no images).
    void Replay(Surface& target) const;

    const RecordingMetrics& Metrics() const { return metrics_; }

    TRect Bounds() const override { return {0, 0, width_, height_}; }
    int Dpi() const override;

    void SetPenColor(TColor color) override;
    void SetPenWidth(int width) override;
    void SetPenStyle(PenStyle style) override;
    void SetBrushColor(TColor color) override;
    void SetBrushStyle(BrushStyle style) override;
    void SetFont(const FontSpec& font) override;
    void SetFontColor(TColor color) override;
    void IntersectClip(const TRect& rect) override;
    void ExcludeClip(const TRect& rect) override;
    void SetClip(const TRect& rect) override;
    void ResetClip() override;
    void Save() override;
    void Restore() override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const std::vector<TPoint>& points) override;
    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void Rectangle(const TRect& rect) override;
    void RoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight) override;
    void SmoothPolyline(const std::vector<PointF>& points, bool closed, TColor color, double width) override;
    void SmoothFillPolygon(const std::vector<PointF>& points, TColor color) override;

    TSize TextExtent(std::u16string_view text) override;
    TextMetric GetTextMetrics() override;
    int TextFit(std::u16string_view text, int maxWidth) override;
    void TextOut(int x, int y, std::u16string_view text) override;
    void TextRect(const TRect& rect, int x, int y, std::u16string_view text, TextOutOptions options) override;
    int TabbedTextOut(int x, int y, std::u16string_view text, int tabWidth, int tabOrigin) override;
    int TabbedTextWidth(std::u16string_view text, int tabWidth, int tabOrigin) override;
    std::unique_ptr<ShapedRun> AnalyseRun(std::u16string_view text, const RunOptions& options) override;
    void DrawImage(int x, int y, const ImageSurface& src, const TRect& srcRect) override;
    using Surface::DrawImage;

    void Grow(int width, int height) override;
    TColor Pixel(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;

    // A recorded call: given a surface it repeats itself on it, given none it writes its
    // log line. Calls that are not replayed (images, growing) ignore the surface.
    using Call = std::function<void(Surface*, std::string*)>;
    // The text state a drawn text is logged with (colour, background, weight, style).
    struct TextLook {
        TColor color = clBlack;
        bool clearBack = false;
        TColor back = clWhite;
        int weight = 400;
        bool italic = false, underline = false;
        std::string Text() const;
    };

    // Used by the runs this surface creates.
    void Record(Call call);
    void FillPixels(const TRect& rect, TColor color);
    TextLook Look() const;

private:
    int CharWidth() const;
    int CellHeight() const;
    void PlotLine(TPoint from, TPoint to);

    int width_;
    int height_;
    RecordingMetrics metrics_;
    Surface* reference_;
    std::shared_ptr<ReferenceMeasures> measures_;
    bool keepPixels_ = true;
    std::vector<TColor> pixels_;
    std::vector<Call> calls_;
    mutable std::vector<std::string> log_; // the lines of the first calls, written so far
};

// Makes recording images, for tests of code that creates its own off-screen images. The
// monitor's resolution is the metrics' dpi; the installed families are the ones given.
class RecordingSurfaceFactory final : public SurfaceFactory {
public:
    explicit RecordingSurfaceFactory(RecordingMetrics metrics = {}, std::vector<std::u16string> families = {
                                                                        u"DejaVu Sans Mono", u"DejaVu Sans"});
    std::unique_ptr<ImageSurface> CreateImage(int width, int height, int dpi = 96) override;
    int MonitorDpi() const override { return metrics_.dpi; }
    int SystemPpi() const override { return 96; }
    bool HasFontFamily(std::u16string_view family) const override;

private:
    RecordingMetrics metrics_;
    std::vector<std::u16string> families_;
};

// A colour as the log writes it: "$" and the stored value ($BBGGRR) in upper-case hex, six
// digits (eight for values with the high byte set, such as clNone).
std::string ColorText(TColor color);

} // namespace zelvo
