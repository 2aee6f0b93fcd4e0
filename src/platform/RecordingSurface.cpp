/*
 * Carries out drawing calls without a screen: state goes to the base class, simple fills and
 * straight lines go into an array of colours, and the call itself is kept as a closure. Replay
 * hands those closures a target surface in order, while Log hands them a string to write, so one
 * list serves both printing and inspection. Text is measured on a reference surface when there is
 * one, with sizes remembered in ReferenceMeasures, and otherwise laid out in fixed cells. Calls
 * outlive their arguments, so closures hold copies of text, points and colours.
 */
#include "platform/RecordingSurface.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zelvo {

namespace {

std::string RectText(const TRect& r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

std::string PointText(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// Every character one cell; a surrogate pair is one character; tabs advance to the next stop
// at origin + k x tabWidth (absolute x, starting from startX).
std::vector<RunCluster> LayoutCells(std::u16string_view text, int startX, int cell, int tabWidth, int origin)
{
    std::vector<RunCluster> clusters;
    int x = startX;
    for (size_t i = 0; i < text.size();) {
        // Half a pair on its own still takes a cell, so broken text is laid out to its end.
        int length = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        // With cell 8, tabWidth 64 and origin 0, the text a, tab, b gives a 0 to 8, the tab 8 to
        // 64 and b 64 to 72.
        int next = text[i] == u'\t' ? NextTabStop(x, tabWidth, origin) : x + cell;
        clusters.push_back({static_cast<int>(i), length, x, next});
        x = next;
        i += length;
    }
    return clusters;
}

int LayoutEnd(const std::vector<RunCluster>& clusters, int startX)
{
    return clusters.empty() ? startX : clusters.back().trail;
}

// A run with fixed cells, or measured on a reference surface when the recording has one.
class RecordingRun final : public ShapedRun {
public:
    RecordingRun(RecordingSurface& surface, std::u16string text, RunOptions options,
                 std::unique_ptr<ShapedRun> measured, int cell, int height)
        : surface_(surface), text_(std::move(text)), options_(options), measured_(std::move(measured)),
          height_(height)
    {
        // Positions and sizes come from the reference's run, so no cells are laid out.
        if (measured_)
            return;
        int tab = options_.tabWidth > 0 ? options_.tabWidth : 8 * cell;
        // tabOrigin says how far right of the tab origin the run starts, hence the minus: with
        // tabOrigin 10 and tab 64 the first stop lies at 54 in the run.
        clusters_ = LayoutCells(text_, 0, cell, tab, -options_.tabOrigin);
        width_ = LayoutEnd(clusters_, 0);
        // Clipping shortens the width alone; the clusters past it keep their positions.
        if (options_.clipWidth > 0)
            width_ = std::min(width_, options_.clipWidth);
        if (options_.rightToLeft) {
            // The whole run reads from the right: mirror every character.
            int full = LayoutEnd(clusters_, 0);
            // The clusters stay in text order and just their edges are mirrored: of three cells of
            // 8 the first gets lead 24 and trail 16, the last lead 8 and trail 0.
            for (RunCluster& c : clusters_) {
                c.lead = full - c.lead;
                c.trail = full - c.trail;
            }
        }
    }

    // A run whose size the reference gave before: it is measured there again (in font) only
    // when a position inside it is asked for.
    RecordingRun(RecordingSurface& surface, std::u16string text, RunOptions options, Surface& reference,
                 const FontSpec& font, TSize size)
        : surface_(surface), text_(std::move(text)), options_(options), reference_(&reference), font_(font),
          known_(true), width_(size.cx), height_(size.cy)
    {
    }

    int Length() const override { return static_cast<int>(text_.size()); }
    // A size known from the measures stays in force even after Measured has made the reference's
    // run, so the answer does not depend on what was asked before.
    int Width() const override { return measured_ && !known_ ? measured_->Width() : width_; }
    int Height() const override { return measured_ && !known_ ? measured_->Height() : height_; }

    int CpToX(int cp, bool trailing) const override
    {
        if (const ShapedRun* measured = Measured())
            return measured->CpToX(cp, trailing);
        if (cp < 0 || clusters_.empty())
            return 0;
        // At or past the end the far edge of the last character answers, whatever trailing says.
        if (cp >= Length())
            return clusters_.back().trail;
        // Finds the last cluster starting at or before cp, so the second half of a surrogate pair
        // gives the edges of the whole pair. The step back is valid because cp is at least 0 and
        // the first cluster starts at 0.
        auto it = std::upper_bound(clusters_.begin(), clusters_.end(), cp,
                                   [](int v, const RunCluster& c) { return v < c.cp; });
        const RunCluster& c = *(it - 1);
        return trailing ? c.trail : c.lead;
    }

    RunHit XToCp(int x) const override
    {
        if (const ShapedRun* measured = Measured())
            return measured->XToCp(x);
        // x is pulled into the run first, so a point left of it or beyond its width hits the
        // character at that edge; a run of no width is asked at 0.
        return HitTestClusters(clusters_, std::clamp(x, 0, std::max(0, width_ - 1)));
    }

    // Paints just the opaque background into the pixels; the glyphs live in the recorded call
    // alone. Text, options and current look are copied, since the run may be gone and the colours
    // changed by the time the call is played.
    void Draw(int x, int y, const TRect& rect, TextOutOptions options, const RunSelection& selection) override
    {
        if (options.opaque)
            surface_.FillPixels(rect, surface_.BrushColor());
        surface_.Record([text = text_, runOptions = options_, x, y, rect, options, selection,
                         look = surface_.Look()](Surface* s, std::string* line) {
            if (s) {
                // The target shapes the text again for itself, in the font that the replayed
                // SetFont calls have given it by then. If it returns no run, nothing is drawn.
                if (auto run = s->AnalyseRun(text, runOptions))
                    run->Draw(x, y, rect, options, selection);
                return;
            }
            *line = "DrawRun " + PointText(x, y) + " \"" + Utf16ToUtf8(text) + "\" rect=" + RectText(rect);
            if (options.clipped)
                *line += " clipped";
            if (options.opaque)
                *line += " opaque";
            if (runOptions.rightToLeft)
                *line += " rtl";
            if (selection.start < selection.end)
                *line += " sel=" + std::to_string(selection.start) + "-" + std::to_string(selection.end) +
                         " " + ColorText(selection.textColor) + "on" + ColorText(selection.backColor);
            *line += look.Text();
        });
    }

private:
    // Gives the reference's run, shaping it on the first call when the run was made with a known
    // size. For a run in fixed cells it gives null, and the callers use clusters_ instead.
    const ShapedRun* Measured() const
    {
        if (!measured_ && reference_) {
            // The reference may have been given another font since this run was made, so font_ is
            // set for the analysis and the former font put back; without that, later texts would
            // be measured in the wrong one.
            const FontSpec was = reference_->Font();
            if (was != font_)
                reference_->SetFont(font_);
            measured_ = reference_->AnalyseRun(text_, options_);
            if (was != font_)
                reference_->SetFont(was);
            // Cleared even when the analysis gave null, so it is tried just once.
            reference_ = nullptr;
        }
        return measured_.get();
    }

    // The surface must outlive the run, and so must the reference while reference_ is set.
    RecordingSurface& surface_;
    std::u16string text_;
    RunOptions options_;
    mutable std::unique_ptr<ShapedRun> measured_;
    mutable Surface* reference_ = nullptr;
    FontSpec font_;
    bool known_ = false;
    // Laid out for runs in fixed cells; empty when a reference measures the run.
    std::vector<RunCluster> clusters_;
    int width_ = 0;
    int height_ = 0;
};

// How a run is measured, as a key of the measures: its flags and text, and its tab stops
// when it has a tab. Empty when the run is not kept (too long, or clipped).
std::u16string RunKey(std::u16string_view text, const RunOptions& options)
{
    // The clip width is no part of the key, so clipped runs must stay out: they would share an
    // entry with the same text unclipped.
    if (text.size() > ReferenceMeasures::kLongestText || options.clipWidth > 0)
        return {};
    std::u16string key;
    key.reserve(text.size() + 6);
    // Run sizes and plain extents share one map per font; the first letter, r here and e in
    // TextExtent, keeps a text from finding the other kind's size.
    key.push_back(u'r');
    // Right to left counts 1 and fallback fonts 2, so a run with both carries 3.
    key.push_back(static_cast<char16_t>((options.rightToLeft ? 1 : 0) | (options.fallbackFonts ? 2 : 0)));
    key.append(text);
    // Without a tab the stops cannot alter the size, so the same text at different origins shares
    // one entry.
    if (text.find(u'\t') != std::u16string_view::npos)
        for (int value : {options.tabWidth, options.tabOrigin}) {
            // An int fills two UTF-16 units, low half first: 70000, which is 0x11170, becomes
            // 0x1170 and 0x0001. Going through unsigned gives a negative origin a defined pattern
            // as well.
            key.push_back(static_cast<char16_t>(static_cast<unsigned>(value) & 0xFFFF));
            key.push_back(static_cast<char16_t>(static_cast<unsigned>(value) >> 16));
        }
    return key;
}

} // namespace

// Gives a pointer into the kept sizes, or null on a miss, and adds an empty entry for a font not
// met before. Copy the size before the next Store, which may drop them all.
const TSize* ReferenceMeasures::Find(const FontSpec& font, std::u16string_view key)
{
    Font& f = FontOf(font);
    const auto it = f.sizes.find(key);
    return it == f.sizes.end() ? nullptr : &it->second;
}

void ReferenceMeasures::Store(const FontSpec& font, std::u16string_view key, TSize size)
{
    // A bound on what a long job keeps: its texts are measured again past it.
    if (++count_ > 100000) {
        // Calls are counted, not distinct texts: the 100001st empties everything and is itself the
        // first of the new count. last_ may then point past the end, which FontOf checks.
        fonts_.clear();
        count_ = 1;
    }
    FontOf(font).sizes.emplace(std::u16string(key), size);
}

ReferenceMeasures::Font& ReferenceMeasures::FontOf(const FontSpec& font)
{
    // A job prints in a few fonts, mostly one after another.
    if (last_ < fonts_.size() && fonts_[last_].face == font)
        return fonts_[last_];
    // With no match the loop leaves last_ at the old size, which is the index of the font added
    // below, so the next call finds that font at once.
    for (last_ = 0; last_ < fonts_.size(); ++last_)
        if (fonts_[last_].face == font)
            return fonts_[last_];
    fonts_.push_back({font, {}});
    return fonts_.back();
}

std::string ColorText(TColor color)
{
    char buf[16];
    auto u = static_cast<std::uint32_t>(color);
    // Six digits do until the top byte is set; then eight are shown, so 255 gives $0000FF and -1
    // gives $FFFFFFFF.
    std::snprintf(buf, sizeof buf, u > 0xFFFFFF ? "$%08X" : "$%06X", u);
    return buf;
}

// Negative sizes become 0. pixels_ is sized from width_ and height_, and members are initialised
// in the order they are declared, so those two must be declared before it.
RecordingSurface::RecordingSurface(int width, int height, RecordingMetrics metrics, Surface* reference)
    : width_(std::max(0, width)), height_(std::max(0, height)), metrics_(metrics), reference_(reference),
      pixels_(static_cast<size_t>(width_) * height_, clWhite)
{
}

RecordingSurface::~RecordingSurface() = default;

std::unique_ptr<RecordingSurface> RecordingSurface::Page(int width, int height, Surface& reference,
                                                         std::shared_ptr<ReferenceMeasures> measures)
{
    // Built empty and given its size afterwards, so no pixels are allocated: a sheet of 5000 by
    // 7000 would take 35 million of them. keepPixels_ being off is what stops the drawing methods
    // from indexing the empty array.
    auto page = std::make_unique<RecordingSurface>(0, 0, RecordingMetrics{}, &reference);
    page->measures_ = std::move(measures);
    page->keepPixels_ = false;
    page->width_ = std::max(0, width);
    page->height_ = std::max(0, height);
    return page;
}

int RecordingSurface::Dpi() const
{
    return reference_ ? reference_->Dpi() : metrics_.dpi;
}

const std::vector<std::string>& RecordingSurface::Log() const
{
    // log_ holds the lines of the first calls in calls_, at the same indexes, so just the calls
    // made since the last reading are written out now.
    for (std::size_t i = log_.size(); i < calls_.size(); ++i) {
        std::string line;
        calls_[i](nullptr, &line);
        log_.push_back(std::move(line));
    }
    return log_;
}

std::vector<std::string> RecordingSurface::LogOf(std::string_view op) const
{
    std::vector<std::string> lines;
    // The name must be followed by a blank or the end of the line, so SetBrush does not bring up
    // SetBrushColor.
    for (const std::string& l : Log())
        if (l.compare(0, op.size(), op) == 0 && (l.size() == op.size() || l[op.size()] == ' '))
            lines.push_back(l);
    return lines;
}

void RecordingSurface::ClearLog()
{
    // Both go together: with log_ left full, Log would skip as many new calls as it has old lines.
    // The pixels and the drawing state stay.
    log_.clear();
    calls_.clear();
}

void RecordingSurface::Replay(Surface& target) const
{
    // The target starts from whatever state it has, and the calls are kept, so a page can be
    // played more than once.
    for (const Call& call : calls_)
        call(&target, nullptr);
}

// A call is run with one of its two arguments set and the other null: a surface to draw on from
// Replay, or a string to fill from Log.
void RecordingSurface::Record(Call call)
{
    calls_.push_back(std::move(call));
}

// Taken when the call is recorded; read at logging time, it would show colours and a font set
// since.
RecordingSurface::TextLook RecordingSurface::Look() const
{
    return {FontColor(),     GetBrushStyle() != BrushStyle::Solid, BrushColor(), Font().weight, Font().italic,
            Font().underline};
}

std::string RecordingSurface::TextLook::Text() const
{
    std::string s = " color=" + ColorText(color);
    s += clearBack ? std::string(" back=clear") : " back=" + ColorText(back);
    if (weight != 400)
        s += " weight=" + std::to_string(weight);
    if (italic)
        s += " italic";
    if (underline)
        s += " underline";
    return s;
}

namespace {

// A call whose replay and log line take a few small values each: the line is written only
// when the log is read.
template <class Again, class Line> RecordingSurface::Call Both(Again again, Line line)
{
    // Both parts run after the recording method has returned, so they must capture by value.
    return [again = std::move(again), line = std::move(line)](Surface* s, std::string* out) {
        if (s)
            again(*s);
        else
            *out = line();
    };
}

// A call that is logged but not replayed.
RecordingSurface::Call LogOnly(std::string line)
{
    // Replay passes no string, and the call then does nothing.
    return [line = std::move(line)](Surface*, std::string* out) {
        if (out)
            *out = line;
    };
}

std::string BrushText(BrushStyle style, TColor color)
{
    return style == BrushStyle::Solid ? ColorText(color) : std::string("clear");
}

} // namespace

// The base class keeps the current state that painting and logging here read back, so the setters
// update it before they record.
void RecordingSurface::SetPenColor(TColor color)
{
    Surface::SetPenColor(color);
    Record(Both([color](Surface& s) { s.SetPenColor(color); },
                [color] { return "SetPenColor " + ColorText(color); }));
}

void RecordingSurface::SetPenWidth(int width)
{
    Surface::SetPenWidth(width);
    // The replay passes on the width as it was asked for; the line shows the one the base class
    // holds after the call.
    Record(Both([width](Surface& s) { s.SetPenWidth(width); },
                [shown = PenWidth()] { return "SetPenWidth " + std::to_string(shown); }));
}

void RecordingSurface::SetPenStyle(PenStyle style)
{
    Surface::SetPenStyle(style);
    Record(Both([style](Surface& s) { s.SetPenStyle(style); },
                [style] {
                    // Indexed by the value of the style, so the order must follow the PenStyle
                    // enumeration.
                    static const char* names[] = {"solid", "dot", "clear"};
                    return std::string("SetPenStyle ") + names[static_cast<int>(style)];
                }));
}

void RecordingSurface::SetBrushColor(TColor color)
{
    Surface::SetBrushColor(color);
    Record(Both([color](Surface& s) { s.SetBrushColor(color); },
                [color] { return "SetBrushColor " + ColorText(color); }));
}

void RecordingSurface::SetBrushStyle(BrushStyle style)
{
    Surface::SetBrushStyle(style);
    Record(Both([style](Surface& s) { s.SetBrushStyle(style); },
                [style] {
                    return std::string("SetBrushStyle ") + (style == BrushStyle::Solid ? "solid" : "clear");
                }));
}

void RecordingSurface::SetFont(const FontSpec& font)
{
    Surface::SetFont(font);
    // The reference follows at once, because the measuring methods pass it text and no font.
    if (reference_)
        reference_->SetFont(font);
    // In the line a pixel height above 0 takes precedence; otherwise the point size is shown.
    Record([font](Surface* s, std::string* line) {
        if (s) {
            s->SetFont(font);
            return;
        }
        *line = "SetFont \"" + Utf16ToUtf8(font.family) + "\" ";
        *line += font.pixelHeight > 0 ? std::to_string(font.pixelHeight) + "px"
                                      : std::to_string(font.pointSize) + "pt";
        *line += " weight=" + std::to_string(font.weight);
        if (font.italic)
            *line += " italic";
        if (font.underline)
            *line += " underline";
    });
}

void RecordingSurface::SetFontColor(TColor color)
{
    Surface::SetFontColor(color);
    Record(Both([color](Surface& s) { s.SetFontColor(color); },
                [color] { return "SetFontColor " + ColorText(color); }));
}

void RecordingSurface::IntersectClip(const TRect& rect)
{
    // The base class keeps the resulting clip for FillPixels to test; the target works out its own
    // from the same calls.
    Surface::IntersectClip(rect);
    Record(Both([rect](Surface& s) { s.IntersectClip(rect); },
                [rect] { return "IntersectClip " + RectText(rect); }));
}

void RecordingSurface::ExcludeClip(const TRect& rect)
{
    Surface::ExcludeClip(rect);
    Record(Both([rect](Surface& s) { s.ExcludeClip(rect); },
                [rect] { return "ExcludeClip " + RectText(rect); }));
}

void RecordingSurface::SetClip(const TRect& rect)
{
    Surface::SetClip(rect);
    Record(Both([rect](Surface& s) { s.SetClip(rect); }, [rect] { return "SetClip " + RectText(rect); }));
}

void RecordingSurface::ResetClip()
{
    Surface::ResetClip();
    Record(Both([](Surface& s) { s.ResetClip(); }, [] { return std::string("ResetClip"); }));
}

void RecordingSurface::Save()
{
    Surface::Save();
    Record(Both([](Surface& s) { s.Save(); }, [] { return std::string("Save"); }));
}

void RecordingSurface::Restore()
{
    Surface::Restore();
    Record(Both([](Surface& s) { s.Restore(); }, [] { return std::string("Restore"); }));
}

void RecordingSurface::MoveTo(int x, int y)
{
    Surface::MoveTo(x, y);
    Record(Both([x, y](Surface& s) { s.MoveTo(x, y); }, [x, y] { return "MoveTo " + PointText(x, y); }));
}

// Paints a line one pixel wide whatever the pen width. Nothing is recorded here, as LineTo and
// Polyline record the call themselves.
void RecordingSurface::PlotLine(TPoint from, TPoint to)
{
    if (GetPenStyle() == PenStyle::Clear)
        return;
    // Straight lines only, end point left out; every second pixel for a dotted pen.
    int dx = (to.X > from.X) - (to.X < from.X);
    int dy = (to.Y > from.Y) - (to.Y < from.Y);
    if (dx != 0 && dy != 0)
        return;
    // The number of steps, in long long because the distance between two int coordinates can
    // exceed an int.
    const long long n = std::max(std::llabs(static_cast<long long>(to.X) - from.X),
                                 std::llabs(static_cast<long long>(to.Y) - from.Y));
    // Only the steps that land on the surface are walked: a line from far off it (a row
    // scrolled far to the right) costs nothing for the pixels it never reaches.
    const TRect b = Bounds();
    // Narrows the steps from first to last, end left out, to those whose coordinate on one axis is
    // on the surface. On an axis that does not move, the line is on the surface throughout or not
    // at all, and last 0 empties the range.
    const auto onSurface = [n](long long start, int d, int low, int high, long long& first, long long& last) {
        if (d == 0) {
            if (start < low || start >= high)
                last = 0;
            return;
        }
        // start + i * d within [low, high)
        const long long a = d > 0 ? low - start : start - (high - 1);
        const long long z = d > 0 ? high - start : start - low + 1;
        first = std::max(first, a);
        last = std::min(last, std::min(z, n));
    };
    long long first = 0, last = n;
    onSurface(from.X, dx, b.Left, b.Right, first, last);
    onSurface(from.Y, dy, b.Top, b.Bottom, first, last);
    // i counts from the true start of the line, so a dotted line keeps its pattern wherever the
    // surface cuts it.
    for (long long i = std::max(first, 0LL); i < last; ++i)
        if (GetPenStyle() == PenStyle::Solid || i % 2 == 0) {
            const int x = static_cast<int>(from.X + i * dx), y = static_cast<int>(from.Y + i * dy);
            FillPixels({x, y, x + 1, y + 1}, PenColor());
        }
}

void RecordingSurface::LineTo(int x, int y)
{
    // Noted before the pen moves, for the log; a replay sends the end point alone, as the target
    // has its own pen position.
    TPoint from = PenPos();
    PlotLine(from, {x, y});
    // The base class's MoveTo, because the override here would record a second call.
    Surface::MoveTo(x, y);
    Record(Both([x, y](Surface& s) { s.LineTo(x, y); },
                [from, x, y, pen = PenColor(), width = PenWidth(), dot = GetPenStyle() == PenStyle::Dot] {
                    return "LineTo " + PointText(from.X, from.Y) + "-" + PointText(x, y) +
                           " pen=" + ColorText(pen) + " width=" + std::to_string(width) + (dot ? " dot" : "");
                }));
}

void RecordingSurface::Polyline(const std::vector<TPoint>& points)
{
    // A segment omits its end point and the next straight one paints it as its start; the last
    // point of the whole line stays unpainted, as with LineTo.
    for (size_t i = 1; i < points.size(); ++i)
        PlotLine(points[i - 1], points[i]);
    if (!points.empty())
        Surface::MoveTo(points.back().X, points.back().Y);
    Record([points, pen = PenColor(), width = PenWidth()](Surface* s, std::string* line) {
        if (s) {
            s->Polyline(points);
            return;
        }
        *line = "Polyline";
        for (const TPoint& p : points)
            *line += " " + PointText(p.X, p.Y);
        *line += " pen=" + ColorText(pen) + " width=" + std::to_string(width);
    });
}

void RecordingSurface::FillPixels(const TRect& rect, TColor color)
{
    if (!keepPixels_)
        return;
    // Left and top are inside, right and bottom outside. Cutting to the bounds keeps the index in
    // range; rows follow one another, so x 3, y 2 on a surface 100 wide is entry 203.
    TRect r = IntersectRects(rect, Bounds());
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (!HasClip() || State().clip.Contains(x, y))
                pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

void RecordingSurface::FillRect(const TRect& rect)
{
    // A clear brush leaves the pixels alone, but the call is still recorded.
    if (GetBrushStyle() == BrushStyle::Solid)
        FillPixels(rect, BrushColor());
    Record(Both([rect](Surface& s) { s.FillRect(rect); },
                [rect, style = GetBrushStyle(), brush = BrushColor()] {
                    return "FillRect " + RectText(rect) + " brush=" + BrushText(style, brush);
                }));
}

// Recorded without touching the pixels, so Pixel does not show the frame.
void RecordingSurface::FrameRect(const TRect& rect)
{
    Record(Both([rect](Surface& s) { s.FrameRect(rect); },
                [rect, brush = BrushColor()] {
                    return "FrameRect " + RectText(rect) + " brush=" + ColorText(brush);
                }));
}

void RecordingSurface::Rectangle(const TRect& rect)
{
    // Fills the whole rectangle, border included; the pen's outline appears in the log and the
    // replay but not in the pixels.
    if (GetBrushStyle() == BrushStyle::Solid)
        FillPixels(rect, BrushColor());
    Record(Both([rect](Surface& s) { s.Rectangle(rect); },
                [rect, pen = PenColor(), style = GetBrushStyle(), brush = BrushColor()] {
                    return "Rectangle " + RectText(rect) + " pen=" + ColorText(pen) +
                           " brush=" + BrushText(style, brush);
                }));
}

// Leaves the pixels as they are, like FrameRect.
void RecordingSurface::RoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight)
{
    Record(Both([=](Surface& s) { s.RoundRect(rect, ellipseWidth, ellipseHeight); },
                [=, pen = PenColor(), style = GetBrushStyle(), brush = BrushColor()] {
                    return "RoundRect " + RectText(rect) + " " + PointText(ellipseWidth, ellipseHeight) +
                           " pen=" + ColorText(pen) + " brush=" + BrushText(style, brush);
                }));
}

namespace {
std::string PathText(const std::vector<PointF>& points)
{
    std::string s;
    char buf[48];
    for (const PointF& p : points) {
        // %g keeps six significant digits, so 12.3456789 reads 12.3457 in the log while the replay
        // has the full value. Two such numbers fit the buffer even with sign and exponent.
        std::snprintf(buf, sizeof buf, " %g,%g", p.x, p.y);
        s += buf;
    }
    return s;
}
} // namespace

void RecordingSurface::SmoothPolyline(const std::vector<PointF>& points, bool closed, TColor color,
                                      double width)
{
    // The copy default takes the whole vector, though points comes in as a reference. The pixels
    // are left alone.
    Record([=](Surface* s, std::string* line) {
        if (s) {
            s->SmoothPolyline(points, closed, color, width);
            return;
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, " width=%g", width);
        *line = "SmoothPolyline" + PathText(points) + (closed ? " closed" : "") + " pen=" + ColorText(color) +
                buf;
    });
}

void RecordingSurface::SmoothFillPolygon(const std::vector<PointF>& points, TColor color)
{
    Record([=](Surface* s, std::string* line) {
        if (s)
            s->SmoothFillPolygon(points, color);
        else
            *line = "SmoothFillPolygon" + PathText(points) + " brush=" + ColorText(color);
    });
}

// With pixelFonts a font 16 pixels high gives cells 8 wide; with pointFonts one of 10 points gives
// 10, and CellHeight doubles that to 20. Otherwise the cell from the metrics serves. The lower
// bound of 1 keeps tiny fonts from yielding cells of no width.
int RecordingSurface::CharWidth() const
{
    if (metrics_.pixelFonts && Font().pixelHeight > 0)
        return std::max(Font().pixelHeight / 2, 1);
    if (metrics_.pointFonts && Font().pixelHeight <= 0)
        return std::max(static_cast<int>(Font().pointSize), 1);
    return metrics_.cellWidth;
}

// Tests the same conditions in the same order as CharWidth, so both sides of a cell come from the
// same rule; change them together.
int RecordingSurface::CellHeight() const
{
    if (metrics_.pixelFonts && Font().pixelHeight > 0)
        return Font().pixelHeight;
    if (metrics_.pointFonts && Font().pixelHeight <= 0)
        return 2 * std::max(static_cast<int>(Font().pointSize), 1);
    return metrics_.cellHeight;
}

TSize RecordingSurface::TextExtent(std::u16string_view text)
{
    // Longer texts go straight to the reference, which keeps long keys out of the measures.
    if (reference_ && measures_ && text.size() <= ReferenceMeasures::kLongestText) {
        std::u16string key = u"e";
        key.append(text);
        if (const TSize* known = measures_->Find(Font(), key))
            return *known;
        const TSize size = reference_->TextExtent(text);
        measures_->Store(Font(), key, size);
        return size;
    }
    if (reference_)
        return reference_->TextExtent(text);
    // Cells are counted, not added up, so a tab is one cell wide here; an empty text is 0 wide and
    // still one cell high.
    auto cells = LayoutCells(text, 0, CharWidth(), CharWidth(), 0);
    return {static_cast<int>(cells.size()) * CharWidth(), CellHeight()};
}

TextMetric RecordingSurface::GetTextMetrics()
{
    if (reference_)
        return reference_->GetTextMetrics();
    TextMetric m;
    m.height = CellHeight();
    m.ascent = metrics_.ascent;
    // The ascent is fixed while the height may follow the font, so a small font would push this
    // below 0 without the bound.
    m.descent = std::max(CellHeight() - metrics_.ascent, 0);
    m.internalLeading = metrics_.internalLeading;
    m.aveCharWidth = m.maxCharWidth = CharWidth();
    m.weight = Font().weight;
    m.italic = Font().italic;
    m.underlined = Font().underline;
    m.pitchAndFamily = metrics_.fixedPitch ? 0x36 : 0x27;
    return m;
}

int RecordingSurface::TextFit(std::u16string_view text, int maxWidth)
{
    if (reference_)
        return reference_->TextFit(text, maxWidth);
    int fit = 0;
    for (const RunCluster& c : LayoutCells(text, 0, CharWidth(), CharWidth(), 0)) {
        if (c.trail > maxWidth)
            break;
        // Counts UTF-16 units, so a surrogate pair is taken whole or left out. With cells of 8 and
        // maxWidth 20 two characters fit, as the third ends at 24; one ending exactly at maxWidth
        // still fits.
        fit = c.cp + c.length;
    }
    return fit;
}

void RecordingSurface::TextOut(int x, int y, std::u16string_view text)
{
    // A solid brush paints the box behind the text; the glyphs do not reach the pixels.
    if (GetBrushStyle() == BrushStyle::Solid)
        FillPixels({x, y, x + TextWidth(text), y + TextHeight(text)}, BrushColor());
    // The view may point at a buffer that is gone by the time of the replay, so the text is copied
    // into a string.
    Record([x, y, t = std::u16string(text), look = Look()](Surface* s, std::string* line) {
        if (s)
            s->TextOut(x, y, t);
        else
            *line = "TextOut " + PointText(x, y) + " \"" + Utf16ToUtf8(t) + "\"" + look.Text();
    });
}

void RecordingSurface::TextRect(const TRect& rect, int x, int y, std::u16string_view text,
                                TextOutOptions options)
{
    // The opaque option decides here, whatever the brush style, and the whole rectangle is filled
    // rather than the text's box.
    if (options.opaque)
        FillPixels(rect, BrushColor());
    Record([=, t = std::u16string(text), look = Look()](Surface* s, std::string* line) {
        if (s)
            s->TextRect(rect, x, y, t, options);
        else
            *line = "TextRect " + RectText(rect) + " " + PointText(x, y) + " \"" + Utf16ToUtf8(t) + "\"" +
                    (options.clipped ? " clipped" : "") + (options.opaque ? " opaque" : "") + look.Text();
    });
}

int RecordingSurface::TabbedTextWidth(std::u16string_view text, int tabWidth, int tabOrigin)
{
    if (reference_)
        return reference_->TabbedTextWidth(text, tabWidth, tabOrigin);
    int tab = tabWidth > 0 ? tabWidth : 8 * CharWidth();
    // Measured from 0 with tabOrigin as the place of a stop relative to the text's start, so it is
    // not negated as in RecordingRun.
    return LayoutEnd(LayoutCells(text, 0, CharWidth(), tab, tabOrigin), 0);
}

int RecordingSurface::TabbedTextOut(int x, int y, std::u16string_view text, int tabWidth, int tabOrigin)
{
    int width;
    if (reference_) {
        // x and tabOrigin are surface positions, while the reference measures from 0, hence the
        // shift. With x 100, origin 20 and tab 64 the next stop is 148 on the surface; the shifted
        // origin of -80 puts it at 48 from the text's start, the same place.
        width = reference_->TabbedTextWidth(text, tabWidth, tabOrigin - x);
    } else {
        int tab = tabWidth > 0 ? tabWidth : 8 * CharWidth();
        // Fixed cells are laid out at their real x, and x is taken off again to leave the width.
        width = LayoutEnd(LayoutCells(text, x, CharWidth(), tab, tabOrigin), x) - x;
    }
    if (GetBrushStyle() == BrushStyle::Solid)
        FillPixels({x, y, x + width, y + CellHeight()}, BrushColor());
    Record([=, t = std::u16string(text), look = Look()](Surface* s, std::string* line) {
        if (s)
            s->TabbedTextOut(x, y, t, tabWidth, tabOrigin);
        else
            *line = "TabbedTextOut " + PointText(x, y) + " \"" + Utf16ToUtf8(t) +
                    "\" tab=" + std::to_string(tabWidth) + " origin=" + std::to_string(tabOrigin) +
                    " width=" + std::to_string(width) + look.Text();
    });
    return width;
}

std::unique_ptr<ShapedRun> RecordingSurface::AnalyseRun(std::u16string_view text, const RunOptions& options)
{
    std::unique_ptr<ShapedRun> measured;
    if (reference_) {
        const std::u16string key = measures_ ? RunKey(text, options) : std::u16string();
        // On a hit the reference is not asked: the run carries the size and is shaped when a
        // position is needed. An empty key means there are no measures or the run is not to be
        // kept.
        if (!key.empty())
            if (const TSize* known = measures_->Find(Font(), key))
                return std::make_unique<RecordingRun>(*this, std::u16string(text), options, *reference_,
                                                      Font(), *known);
        measured = reference_->AnalyseRun(text, options);
        // No run from the reference means none here, and nothing is stored.
        if (!measured)
            return nullptr;
        if (!key.empty())
            measures_->Store(Font(), key, {measured->Width(), measured->Height()});
    }
    return std::make_unique<RecordingRun>(*this, std::u16string(text), options, std::move(measured),
                                          CharWidth(), CellHeight());
}

void RecordingSurface::DrawImage(int x, int y, const ImageSurface& src, const TRect& srcRect)
{
    TRect from = IntersectRects(srcRect, src.Bounds());
    if (!keepPixels_)
        from = {};
    // The source is copied before anything is written, because src may be this surface with the
    // two areas overlapping.
    std::vector<TColor> copy;
    for (int sy = from.Top; sy < from.Bottom; ++sy)
        for (int sx = from.Left; sx < from.Right; ++sx)
            copy.push_back(src.Pixel(sx, sy));
    size_t i = 0;
    for (int sy = from.Top; sy < from.Bottom; ++sy)
        for (int sx = from.Left; sx < from.Right; ++sx, ++i) {
            // Offsets count from srcRect, not from the part cut to the image: with srcRect.Left -5
            // and x 10, source column 0 lands at 15.
            int tx = x + sx - srcRect.Left;
            int ty = y + sy - srcRect.Top;
            if (Bounds().Contains(tx, ty) && (!HasClip() || State().clip.Contains(tx, ty)))
                pixels_[static_cast<size_t>(ty) * width_ + tx] = copy[i];
        }
    // Logged alone: src is not kept, so there is nothing a replay could draw from.
    Record(LogOnly("DrawImage " + PointText(x, y) + " from " + RectText(srcRect) +
                   (&src == this ? " self" : "")));
}

void RecordingSurface::Grow(int width, int height)
{
    // The surface does not shrink: a smaller size on one axis keeps the present one. A call that
    // changes nothing is not logged.
    int w = std::max(width_, width);
    int h = std::max(height_, height);
    if (w == width_ && h == height_)
        return;
    if (!keepPixels_) {
        width_ = w;
        height_ = h;
        Record(LogOnly("Grow " + PointText(w, h)));
        return;
    }
    std::vector<TColor> grown(static_cast<size_t>(w) * h, clWhite);
    // Rows are copied one by one because their length changes: going from 100 to 150 wide, row 1
    // starts at entry 150 instead of 100. The new area stays white.
    for (int y = 0; y < height_; ++y)
        std::copy_n(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_, width_,
                    grown.begin() + static_cast<ptrdiff_t>(y) * w);
    pixels_.swap(grown);
    width_ = w;
    height_ = h;
    Record(LogOnly("Grow " + PointText(w, h)));
}

TColor RecordingSurface::Pixel(int x, int y) const
{
    // clNone means there is no pixel to report: the point is outside, or the surface keeps no
    // pixels.
    return keepPixels_ && Bounds().Contains(x, y) ? pixels_[static_cast<size_t>(y) * width_ + x] : clNone;
}

void RecordingSurface::SetPixel(int x, int y, TColor color)
{
    // Sets the pixel without regard to the clip, unlike FillPixels.
    if (keepPixels_ && Bounds().Contains(x, y))
        pixels_[static_cast<size_t>(y) * width_ + x] = color;
    Record(Both(
        [=](Surface& s) {
            // A target that is not an ImageSurface skips the call.
            if (auto* image = dynamic_cast<ImageSurface*>(&s))
                image->SetPixel(x, y, color);
        },
        [=] { return "SetPixel " + PointText(x, y) + " " + ColorText(color); }));
}

RecordingSurfaceFactory::RecordingSurfaceFactory(RecordingMetrics metrics,
                                                 std::vector<std::u16string> families)
    : metrics_(metrics), families_(std::move(families))
{
}

std::unique_ptr<ImageSurface> RecordingSurfaceFactory::CreateImage(int width, int height, int dpi)
{
    // The image gets the requested dpi and otherwise the factory's metrics; having no reference,
    // it measures text in fixed cells.
    RecordingMetrics metrics = metrics_;
    metrics.dpi = dpi;
    return std::make_unique<RecordingSurface>(width, height, metrics);
}

bool RecordingSurfaceFactory::HasFontFamily(std::u16string_view family) const
{
    // Folds A to Z alone, so MONO matches mono, while letters outside ASCII must be equal.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return std::any_of(families_.begin(), families_.end(), [&](const std::u16string& f) {
        // Sizes are compared first because std::equal reads as many units from family as f has.
        return f.size() == family.size() &&
               std::equal(f.begin(), f.end(), family.begin(),
                          [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
    });
}

} // namespace zelvo
