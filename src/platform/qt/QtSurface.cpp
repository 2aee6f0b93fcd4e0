/*
 * Draws text, lines, shapes and images with a QPainter, either one handed in or one kept open on
 * an image of its own. QtCanvas holds what both kinds share: it reads pen, brush, font and clip
 * from its base class, and its drawing methods call Prepare first, which brings a changed clip to
 * the painter. Plain and tabbed text goes through a cache of shaped pieces kept per thread, so
 * that measuring and drawing agree. AnalyseRun instead builds a QtRun with a text layout of its
 * own, which refers to its canvas and must not outlive it.
 */
#include "platform/qt/QtSurface.h"

#include "platform/SurfaceScript.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <set>

namespace zelvo {

QColor ToQColor(TColor color)
{
    TColor c = ColorToRGB(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is dropped: only the three colour channels go into the TColor.
TColor FromQColor(const QColor& color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}

QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

TRect ToTRect(const QRect& r)
{
    // The right and bottom of a TRect lie one past the last pixel, while QRect::right() is the
    // last pixel itself: for left 10 and width 5 it gives 14 where the TRect needs 15.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

namespace {

QString ToQString(std::u16string_view text)
{
    // This constructor copies the characters, so the string may outlive the view it was made from,
    // as the text kept by a QtRun does.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Flat caps end a line exactly at its end points; Qt's default square cap would lengthen it by
// half the pen's width at both ends.
QPen FlatPen(const QColor& color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The families are read once for the whole process, in lower case so that lookups ignore case. A
// font installed later is not seen until the program starts again. After the first call the set is
// only read, so threads share it without a lock.
const std::set<QString>& InstalledFamilies()
{
    static std::set<QString> families;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const QString& f : QFontDatabase::families())
            families.insert(f.toLower());
    });
    return families;
}

bool IsInstalled(std::u16string_view family)
{
    return InstalledFamilies().count(ToQString(family).toLower()) > 0;
}

// A piece of text as the font lays it out: its advance, and its glyphs placed and ready to draw.
struct ShapedPiece {
    int advance = 0;
    qreal ascent = 0; // of the laid-out line, where the glyphs' baseline lies
    QList<QGlyphRun> glyphs;
};

// Rows are painted again for every blink, scroll and key elsewhere, and each paint measures a
// piece before drawing it: the pieces shown are kept here, per font, so that a repaint draws
// them without shaping them again and a changed row shapes only its changed pieces, once.
class ShapedPieces {
public:
    // The returned reference holds only until the next call: a long piece lies in scratch_, which
    // the next long one overwrites, and an insertion may clear the font's table or move its
    // entries. Callers copy the advance at once or draw the glyphs before asking for another
    // piece.
    const ShapedPiece& Of(const QFont& font, const QString& text)
    {
        // A long piece (a row without tabs of a minified file) is shaped each time rather than
        // kept, so that what is kept stays small.
        if (text.size() > kLongestKept) {
            scratch_ = Shape(font, text);
            return scratch_;
        }
        FontPieces& kept = PiecesOf(font);
        if (auto found = kept.pieces.constFind(text); found != kept.pieces.constEnd())
            return *found;
        if (kept.pieces.size() >= kMostPieces)
            kept.pieces.clear();
        return *kept.pieces.insert(text, Shape(font, text));
    }

    // The piece when it is kept already, without shaping or keeping it: measures of texts that
    // are drawn (a line number before its right-aligned drawing) find them from the second
    // paint on, while those only measured (rows wrapped in a proportional font) keep nothing.
    const ShapedPiece* Kept(const QFont& font, const QString& text) const
    {
        if (text.size() > kLongestKept)
            return nullptr;
        // The order of the fonts stays as it is here, so measuring alone does not keep a font from
        // being dropped as the one used longest ago.
        const auto found =
            std::find_if(fonts_.begin(), fonts_.end(), [&](const FontPieces& f) { return f.font == font; });
        if (found == fonts_.end())
            return nullptr;
        const auto piece = found->pieces.constFind(text);
        return piece == found->pieces.constEnd() ? nullptr : &*piece;
    }

private:
    // More than a screen shows in one font: past it the font's pieces start again, and past
    // kMostFonts the font used longest ago goes.
    static constexpr qsizetype kMostPieces = 16384;
    static constexpr std::size_t kMostFonts = 8;
    // Counted in UTF-16 units: a piece of 512 is still kept, one of 513 is shaped on each call.
    static constexpr qsizetype kLongestKept = 512;

    struct FontPieces {
        QFont font;
        QHash<QString, ShapedPiece> pieces;
    };

    // Finds or creates the table of a font and puts it at the front, so the back of the list is
    // the font drawn with longest ago. With eight fonts kept, a ninth drops the last one with all
    // its pieces. The splice moves the list node itself, so no table is copied.
    FontPieces& PiecesOf(const QFont& font)
    {
        auto found =
            std::find_if(fonts_.begin(), fonts_.end(), [&](const FontPieces& f) { return f.font == font; });
        if (found == fonts_.end()) {
            if (fonts_.size() >= kMostFonts)
                fonts_.pop_back();
            fonts_.push_front({font, {}});
            return fonts_.front();
        }
        if (found != fonts_.begin())
            fonts_.splice(fonts_.begin(), fonts_, found);
        return fonts_.front();
    }

    static ShapedPiece Shape(const QFont& font, const QString& text)
    {
        ShapedPiece piece;
        // The advance as the metrics measure it, so that a kept piece and a measured one agree
        // to the pixel.
        piece.advance = QFontMetrics(font).horizontalAdvance(text);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setPosition(QPointF(0, 0));
        layout.endLayout();
        // Without a valid line the piece keeps its measured advance but has no glyphs: it takes up
        // its room and draws nothing.
        if (line.isValid()) {
            piece.ascent = line.ascent();
            piece.glyphs = line.glyphRuns();
        }
        return piece;
    }

    // Most recently used first.
    std::list<FontPieces> fonts_;
    ShapedPiece scratch_;
};

// One per thread: a printout or an image painted away from the window's thread keeps its own.
ShapedPieces& KeptPieces()
{
    // No lock guards the pieces, because each thread reaches only its own.
    thread_local ShapedPieces pieces;
    return pieces;
}

// Pieces of a tabbed text: where each run between tabs starts, and where the text ends.
struct TabPiece {
    int x;
    QString text;
};

int TabWidthOr(int tabWidth, const QFontMetrics& fm)
{
    // A width of zero or less means eight average characters: 56 pixels for a font averaging 7.
    return tabWidth > 0 ? tabWidth : 8 * fm.averageCharWidth();
}

// Walks the text from tab to tab and returns the x where it ends; with pieces null it only
// measures. For "ab", a tab and "c" at 7 pixels a letter, starting at 0, "ab" ends at 14,
// NextTabStop gives the next stop, say 56, "c" is placed there and 63 is returned. Tabs next to
// each other move x but add no piece.
int LayoutTabs(const QString& text, int x, int tabWidth, int origin, const QFont& font,
               std::vector<TabPiece>* pieces)
{
    int start = 0;
    for (;;) {
        int tab = text.indexOf(u'\t', start);
        QString piece = text.mid(start, tab < 0 ? -1 : tab - start);
        if (!piece.isEmpty()) {
            // The advance is copied out before the piece is moved into the list, where its text is
            // no longer available to measure.
            const int advance = KeptPieces().Of(font, piece).advance;
            if (pieces)
                pieces->push_back({x, std::move(piece)});
            x += advance;
        }
        if (tab < 0)
            return x;
        x = NextTabStop(x, tabWidth, origin);
        start = tab + 1;
    }
}

// What a QtRun needs of its canvas. QtCanvas is a template over its base class; through this
// interface one run class serves both kinds of canvas.
class QtCanvasAccess {
public:
    virtual ~QtCanvasAccess() = default;
    virtual QPainter& Painter() = 0;
    virtual Surface& Owner() = 0;
    virtual void Prepare() = 0;
};

// A text laid out once as a single line, then measured, hit-tested and drawn from that same
// layout, so the three agree. Text and options are fixed at construction. Positions are pixels
// from the left edge of the text, also when it runs from right to left.
class QtRun final : public ShapedRun {
public:
    QtRun(QtCanvasAccess& canvas, const QString& text, const QFont& font, const RunOptions& options)
        : canvas_(canvas), text_(text), options_(options)
    {
        QFont f = font;
        // The flag is added to the font's strategy rather than replacing it, so the antialiasing
        // choice made in QtFontFor is kept.
        if (!options.fallbackFonts)
            f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoFontMerging));
        QFontMetrics fm(f);
        layout_.setText(text_);
        layout_.setFont(f);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        option.setTextDirection(options.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // AlignAbsolute makes left mean the left edge for right-to-left text too.
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        if (text_.contains(u'\t')) {
            // Explicit stops relative to the run's start: the stops lie tabOrigin before it,
            // and enough of them are listed for every tab of the text.
            int tab = TabWidthOr(options.tabWidth, fm);
            // With tabs of 40 and a run that starts 10 past the tab origin, the stops are counted
            // from -10, so the first one after the run's start is 30, then 70 and 110.
            int stop = NextTabStop(0, tab, -options.tabOrigin);
            // An upper bound on the stops: one for each tab, as many as the text could pass if all
            // its characters had the greatest width, and two spare. Twenty characters with two
            // tabs, a greatest width of 16 and tabs of 40 give 2 + 320 / 40 + 2 = 12.
            qsizetype needed = text_.count(u'\t') + (text_.size() * std::max(1, fm.maxWidth())) / tab + 2;
            QList<QTextOption::Tab> tabs;
            for (qsizetype i = 0; i < needed; ++i, stop += tab)
                tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
            option.setTabs(tabs);
        }
        layout_.setTextOption(option);
        // Keeps the layout's glyph data after the layout ends, since the run is asked for
        // positions and drawn from it many times.
        layout_.setCacheEnabled(true);
        layout_.beginLayout();
        line_ = layout_.createLine();
        if (line_.isValid()) {
            // Far wider than a text line gets, so the width never limits what is on the line.
            line_.setLineWidth(1e7);
            line_.setPosition(QPointF(0, 0));
        }
        layout_.endLayout();
        if (line_.isValid()) {
            natural_ = static_cast<int>(std::lround(line_.naturalTextWidth()));
            height_ = static_cast<int>(std::lround(line_.height()));
            // A right-to-left paragraph keeps its text at the left edge: measure from there.
            left_ = line_.naturalTextRect().left();
        } else {
            // Without a line the widths stay 0, but the run still reports the height of its font.
            height_ = fm.ascent() + fm.descent();
        }
        // A positive clipWidth caps the reported width, not the layout: a text of 130 pixels with
        // a clipWidth of 100 reports 100, and Draw cuts off the rest.
        width_ = options.clipWidth > 0 ? std::min(natural_, options.clipWidth) : natural_;
    }

    int Length() const override { return static_cast<int>(text_.size()); }
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    // Gives 0 for a negative position or an empty text, and the end edge of the text for a
    // position at or past its length.
    int CpToX(int cp, bool trailing) const override
    {
        if (!line_.isValid() || cp < 0 || text_.isEmpty())
            return 0;
        if (cp >= Length())
            return X(line_.cursorToX(Length()));
        // A position inside a cluster, such as the second half of a surrogate pair, has no edge of
        // its own and goes back to the cluster's start.
        while (cp > 0 && !layout_.isValidCursorPosition(cp))
            --cp;
        qreal lead = line_.cursorToX(cp, QTextLine::Leading);
        if (!trailing)
            return X(lead);
        qreal trail = line_.cursorToX(cp, QTextLine::Trailing);
        // A tab reports no extent of its own: its trailing edge is where the next character
        // starts.
        if (trail == lead)
            trail = line_.cursorToX(layout_.nextCursorPosition(cp), QTextLine::Leading);
        return X(trail);
    }

    RunHit XToCp(int x) const override
    {
        if (text_.isEmpty())
            return {};
        // The clusters are worked out at the first hit test and kept for the later ones; they stay
        // right because neither text nor layout changes after construction.
        if (clusters_.empty()) {
            for (int cp = 0; cp < Length();) {
                int next = layout_.nextCursorPosition(cp);
                // A step forward in any case, so the loop ends even where the layout names no
                // later position.
                if (next <= cp)
                    next = cp + 1;
                clusters_.push_back({cp, next - cp, CpToX(cp, false), CpToX(cp, true)});
                cp = next;
            }
        }
        // An x outside the run hits its first or last visible pixel: with a width of 100, 250 is
        // taken as 99. An x in the part cut off by clipWidth can therefore not be hit.
        return HitTestClusters(clusters_, std::clamp(x, 0, std::max(0, width_ - 1)));
    }

    void Draw(int x, int y, const TRect& rect, TextOutOptions options, const RunSelection& selection) override
    {
        canvas_.Prepare();
        QPainter& p = canvas_.Painter();
        const Surface& s = canvas_.Owner();
        p.save();
        // An existing clip is narrowed, never replaced, so the run cannot paint outside the
        // surface's clip.
        if (options.clipped)
            p.setClipRect(ToQRect(rect), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        if (options.opaque)
            p.fillRect(ToQRect(rect), ToQColor(s.BrushColor()));
        // Set only after the opaque fill, so that the background covers the whole rect while the
        // text alone is cut at clipWidth.
        if (options_.clipWidth > 0 && natural_ > options_.clipWidth)
            p.setClipRect(QRect(x, y, options_.clipWidth, height_ + 1),
                          p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        QList<QTextLayout::FormatRange> ranges;
        // Ends outside the text are pulled in; an empty or reversed selection adds no range, and
        // the whole text is drawn in the font colour.
        int start = std::clamp(selection.start, 0, Length());
        int end = std::clamp(selection.end, 0, Length());
        if (start < end) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = end - start;
            range.format.setBackground(ToQColor(selection.backColor));
            range.format.setForeground(ToQColor(selection.textColor));
            ranges.append(range);
        }
        p.setPen(ToQColor(s.FontColor()));
        p.setRenderHint(QPainter::TextAntialiasing, s.Font().antialiased);
        // Moved by left_ so that the text's left edge lands on x, the same shift X() makes for
        // positions.
        layout_.draw(&p, QPointF(x - left_, y), ranges);
        p.restore();
    }

private:
    int X(qreal x) const { return static_cast<int>(std::lround(x - left_)); }

    QtCanvasAccess& canvas_;
    QString text_;
    RunOptions options_;
    QTextLayout layout_;
    QTextLine line_;
    qreal left_ = 0;
    int natural_ = 0;
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<RunCluster> clusters_;
};

// Everything both kinds of target draw the same way, over whichever painter they have.
template <class Base> class QtCanvas : public Base, protected QtCanvasAccess {
public:
    explicit QtCanvas(int dpi) : dpi_(dpi) { font_ = QtFontFor(Base::Font(), dpi_); }

    int Dpi() const override { return dpi_; }

    // The QFont is rebuilt only when the request differs, since callers may set the same font
    // again and again while painting.
    void SetFont(const FontSpec& font) override
    {
        bool changed = !(font == Base::Font());
        Base::SetFont(font);
        if (changed)
            font_ = QtFontFor(font, dpi_);
    }

    // The end point is not drawn, but the pen position moves there, so a following LineTo starts
    // with that pixel.
    void LineTo(int x, int y) override
    {
        Prepare();
        PlotLine(Base::PenPos(), {x, y});
        Base::MoveTo(x, y);
    }

    // Each corner is drawn by the segment that starts there, so no pixel is painted by two
    // neighbours, and the last point stays undrawn. A single point only moves the pen.
    void Polyline(const std::vector<TPoint>& points) override
    {
        Prepare();
        for (size_t i = 1; i < points.size(); ++i)
            PlotLine(points[i - 1], points[i]);
        if (!points.empty())
            Base::MoveTo(points.back().X, points.back().Y);
    }

    void FillRect(const TRect& rect) override
    {
        if (Base::GetBrushStyle() != BrushStyle::Solid || rect.IsEmpty())
            return;
        Prepare();
        Painter().fillRect(ToQRect(rect), ToQColor(Base::BrushColor()));
    }

    // The frame is one pixel wide and takes the brush's colour, not the pen's.
    void FrameRect(const TRect& rect) override
    {
        if (rect.IsEmpty())
            return;
        Prepare();
        FillFrame(rect, 1, ToQColor(Base::BrushColor()));
    }

    void Rectangle(const TRect& rect) override
    {
        if (rect.IsEmpty())
            return;
        Prepare();
        QPainter& p = Painter();
        bool pen = Base::GetPenStyle() != PenStyle::Clear;
        if (Base::GetBrushStyle() == BrushStyle::Solid) {
            // Without a pen the fill stops one pixel short on the right and at the bottom.
            TRect fill = pen ? rect : TRect{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1};
            p.fillRect(ToQRect(fill), ToQColor(Base::BrushColor()));
        }
        if (!pen)
            return;
        // A thin border goes through PlotLine so that a dotted pen stays dotted. For a rect from 0
        // to 10 the corners lie at 0 and 9; each side leaves out its end pixel, which the next
        // side draws as its start.
        int w = Base::PenWidth();
        if (w <= 1) {
            const TPoint corners[] = {{rect.Left, rect.Top},
                                      {rect.Right - 1, rect.Top},
                                      {rect.Right - 1, rect.Bottom - 1},
                                      {rect.Left, rect.Bottom - 1},
                                      {rect.Left, rect.Top}};
            for (int i = 0; i < 4; ++i)
                PlotLine(corners[i], corners[i + 1]);
            return;
        }
        // A wide border lies wholly inside the rect, unlike a wide line from PlotLine, which is
        // centred on its points.
        FillFrame(rect, w, ToQColor(Base::PenColor()));
    }

    void RoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight) override
    {
        if (rect.IsEmpty())
            return;
        Prepare();
        QPainter& p = Painter();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Base::GetPenStyle() == PenStyle::Clear ? QPen(Qt::NoPen) : MakePen());
        p.setBrush(Base::GetBrushStyle() == BrushStyle::Solid ? QBrush(ToQColor(Base::BrushColor()))
                                                              : QBrush());
        // The width and height are one less because a thin outline is drawn on the last pixel, not
        // past it. The radii are half the ellipse's axes: an ellipse 8 wide rounds a corner by 4.
        p.drawRoundedRect(QRectF(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1),
                          ellipseWidth / 2.0, ellipseHeight / 2.0, Qt::AbsoluteSize);
        p.restore();
    }

    // Points are taken with their fractions and drawn antialiased. Saving and restoring the
    // painter keeps that hint away from the pixel-exact lines drawn later. Fewer than two points
    // draw nothing.
    void SmoothPolyline(const std::vector<PointF>& points, bool closed, TColor color, double width) override
    {
        if (points.size() < 2)
            return;
        Prepare();
        QPainter& p = Painter();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(FlatPen(ToQColor(color), width));
        p.setBrush(Qt::NoBrush);
        QPainterPath path(QPointF(points[0].x, points[0].y));
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i].x, points[i].y);
        if (closed)
            path.closeSubpath();
        p.drawPath(path);
        p.restore();
    }

    // The polygon closes itself, so the first point need not be repeated. Where the outline
    // crosses itself, Qt's default odd-even rule decides what is inside.
    void SmoothFillPolygon(const std::vector<PointF>& points, TColor color) override
    {
        if (points.size() < 3)
            return;
        Prepare();
        QPainter& p = Painter();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(color));
        QPolygonF polygon;
        for (const PointF& pt : points)
            polygon << QPointF(pt.x, pt.y);
        p.drawPolygon(polygon);
        p.restore();
    }

    TSize TextExtent(std::u16string_view text) override
    {
        QFontMetrics fm(font_);
        const QString s = ToQString(text);
        const ShapedPiece* kept = KeptPieces().Kept(font_, s);
        // A kept advance and a fresh one are the same number, since Shape measures with the same
        // metrics. The height is that of the font, so an empty text is 0 wide but a full row high.
        return {kept ? kept->advance : fm.horizontalAdvance(s), fm.ascent() + fm.descent()};
    }

    TextMetric GetTextMetrics() override
    {
        QFontMetrics fm(font_);
        QFontInfo info(font_);
        TextMetric m;
        m.ascent = fm.ascent();
        m.descent = fm.descent();
        m.height = m.ascent + m.descent;
        // The part of the height beyond the font's pixel size: ascent 15 and descent 4 with a
        // pixel size of 16 leave 3.
        m.internalLeading = std::max(0, m.height - font_.pixelSize());
        m.externalLeading = std::max(0, fm.leading());
        m.aveCharWidth = fm.averageCharWidth();
        m.maxCharWidth = fm.maxWidth();
        m.weight = Base::Font().weight;
        m.italic = Base::Font().italic;
        m.underlined = Base::Font().underline;
        // This is the family Qt really uses, which may differ from the one requested. Fixed pitch
        // is asked first, so a fixed-pitch serif face counts as fixed, and a name with both "sans"
        // and "serif" falls to the last case.
        QString family = info.family().toLower();
        if (info.fixedPitch())
            m.pitchAndFamily = 0x36;
        else if (family.contains(u"serif") && !family.contains(u"sans"))
            m.pitchAndFamily = 0x17;
        else
            m.pitchAndFamily = 0x27;
        return m;
    }

    // Returns how many UTF-16 units from the start of the text fit into maxWidth, 0 when not even
    // the first does.
    int TextFit(std::u16string_view text, int maxWidth) override
    {
        QString s = ToQString(text);
        QFontMetrics fm(font_);
        // Most texts asked about fit whole (a printed source line, say): one measure then.
        if (fm.horizontalAdvance(s) <= maxWidth)
            return static_cast<int>(s.size());
        // The widths of prefixes grow with their length: search for the longest that fits.
        int lo = 0, hi = static_cast<int>(s.size()) - 1;
        while (lo < hi) {
            // Rounded up so that the search moves on: with lo 3 and hi 4, rounding down would try
            // 3 again and again, while 4 settles it either way.
            int mid = (lo + hi + 1) / 2;
            if (fm.horizontalAdvance(s.left(mid)) <= maxWidth)
                lo = mid;
            else
                hi = mid - 1;
        }
        // A cut between the two halves of a surrogate pair would leave half a character, so the
        // whole pair is left out.
        if (lo > 0 && lo < s.size() && s[lo - 1].isHighSurrogate() && s[lo].isLowSurrogate())
            --lo;
        return lo;
    }

    void TextOut(int x, int y, std::u16string_view text) override
    {
        QString s = ToQString(text);
        QFontMetrics fm(font_);
        Prepare();
        // The background is filled before the glyphs, and only with a solid brush; otherwise what
        // lies under the text shows through.
        if (Base::GetBrushStyle() == BrushStyle::Solid)
            Painter().fillRect(QRect(x, y, KeptPieces().Of(font_, s).advance, fm.ascent() + fm.descent()),
                               ToQColor(Base::BrushColor()));
        DrawPlain(x, y, s, fm);
    }

    // An opaque call fills the whole rect; otherwise a solid brush fills just the box behind the
    // text. Without the clipped option the text may run beyond the rect. The painter is restored
    // at the end, so the clip set here does not stay.
    void TextRect(const TRect& rect, int x, int y, std::u16string_view text, TextOutOptions options) override
    {
        QString s = ToQString(text);
        QFontMetrics fm(font_);
        Prepare();
        QPainter& p = Painter();
        p.save();
        if (options.clipped)
            p.setClipRect(ToQRect(rect), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        if (options.opaque)
            p.fillRect(ToQRect(rect), ToQColor(Base::BrushColor()));
        else if (Base::GetBrushStyle() == BrushStyle::Solid)
            p.fillRect(QRect(x, y, KeptPieces().Of(font_, s).advance, fm.ascent() + fm.descent()),
                       ToQColor(Base::BrushColor()));
        DrawPlain(x, y, s, fm);
        p.restore();
    }

    int TabbedTextOut(int x, int y, std::u16string_view text, int tabWidth, int tabOrigin) override
    {
        QString s = ToQString(text);
        QFontMetrics fm(font_);
        std::vector<TabPiece> pieces;
        // The whole text is laid out before anything is painted, so the background can go down as
        // one fill that also covers the gaps the tabs leave. Here x and tabOrigin are in the same
        // coordinates.
        int end = LayoutTabs(s, x, TabWidthOr(tabWidth, fm), tabOrigin, font_, &pieces);
        Prepare();
        if (Base::GetBrushStyle() == BrushStyle::Solid && end > x)
            Painter().fillRect(QRect(x, y, end - x, fm.ascent() + fm.descent()),
                               ToQColor(Base::BrushColor()));
        for (const TabPiece& piece : pieces)
            DrawPlain(piece.x, y, piece.text, fm);
        return end - x;
    }

    int TabbedTextWidth(std::u16string_view text, int tabWidth, int tabOrigin) override
    {
        QFontMetrics fm(font_);
        // The text is laid out from x 0, so tabOrigin here counts from the start of the text, not
        // from the surface's edge.
        return LayoutTabs(ToQString(text), 0, TabWidthOr(tabWidth, fm), tabOrigin, font_, nullptr);
    }

    std::unique_ptr<ShapedRun> AnalyseRun(std::u16string_view text, const RunOptions& options) override
    {
        // The run takes the font as it is now, but reads the text colour and the antialiasing from
        // the canvas each time it is drawn.
        return std::make_unique<QtRun>(static_cast<QtCanvasAccess&>(*this), ToQString(text), font_, options);
    }

    void DrawImage(int x, int y, const ImageSurface& src, const TRect& srcRect) override
    {
        TRect from = IntersectRects(srcRect, src.Bounds());
        if (from.IsEmpty())
            return;
        Prepare();
        // Where the source rect begins outside the image, the target moves by the part cut off: a
        // srcRect starting at -5 drawn at x 20 puts the image's first column at 25.
        x += from.Left - srcRect.Left;
        y += from.Top - srcRect.Top;
        const QImage* image = QtImageOf(src);
        if (image && static_cast<const Surface*>(&src) != static_cast<const Surface*>(this)) {
            Painter().drawImage(QPoint(x, y), *image, ToQRect(from));
            return;
        }
        // Drawing an image into itself goes through a copy; other images are read by pixel.
        QImage copy =
            image ? image->copy(ToQRect(from)) : QImage(from.Width(), from.Height(), QImage::Format_RGB32);
        if (!image)
            for (int sy = 0; sy < from.Height(); ++sy)
                for (int sx = 0; sx < from.Width(); ++sx)
                    copy.setPixel(sx, sy, ToQColor(src.Pixel(from.Left + sx, from.Top + sy)).rgb());
        Painter().drawImage(QPoint(x, y), copy);
    }

    using Surface::DrawImage;
    QPainter& Painter() override = 0;
    Surface& Owner() override { return *this; }

    // Does nothing while clipDirty_ is false, so repeated drawing costs one test. Because the clip
    // is then taken to be in place, code that narrows it on the painter must save and restore the
    // painter around that.
    void Prepare() override
    {
        if (!this->clipDirty_)
            return;
        QPainter& p = Painter();
        if (Base::HasClip()) {
            QRegion region;
            for (const TRect& r : Base::State().clip.Rects())
                region += ToQRect(r);
            p.setClipRegion(region);
        } else {
            p.setClipping(false);
        }
        this->clipDirty_ = false;
    }

protected:
    // A frame of the given width inside rect.
    void FillFrame(const TRect& rect, int w, const QColor& c)
    {
        // The corners are filled twice, which does not show because the colours are opaque.
        QPainter& p = Painter();
        p.fillRect(QRect(rect.Left, rect.Top, rect.Width(), w), c);
        p.fillRect(QRect(rect.Left, rect.Bottom - w, rect.Width(), w), c);
        p.fillRect(QRect(rect.Left, rect.Top, w, rect.Height()), c);
        p.fillRect(QRect(rect.Right - w, rect.Top, w, rect.Height()), c);
    }

    // Draws the glyphs alone; any background is already down. If the font's ascent is 15 and a
    // fallback face raised the line's ascent to 18, the glyphs go to y - 3, which puts their
    // baseline at y + 15 like the text around them.
    void DrawPlain(int x, int y, const QString& s, const QFontMetrics& fm)
    {
        QPainter& p = Painter();
        p.setPen(ToQColor(Base::FontColor()));
        p.setRenderHint(QPainter::TextAntialiasing, Base::Font().antialiased);
        const ShapedPiece& piece = KeptPieces().Of(font_, s);
        // The glyphs' baseline where the font's ascent puts it, as for any text drawn here,
        // also where a fallback face made the laid-out line taller.
        const QPointF at(x, y + fm.ascent() - piece.ascent);
        for (const QGlyphRun& run : piece.glyphs)
            p.drawGlyphRun(at, run);
    }

    // The pen is solid whatever the pen style is; dots are made in PlotLine.
    QPen MakePen() const { return FlatPen(ToQColor(Base::PenColor()), Base::PenWidth()); }

    // Pixel-exact lines with the end point left out. Thin straight lines are filled spans
    // (every second pixel for a dotted pen); wide straight lines are bands centred on the
    // line with flat ends (a wide pen draws solid); slanted thin lines follow Bresenham.
    void PlotLine(TPoint from, TPoint to)
    {
        if (Base::GetPenStyle() == PenStyle::Clear || from == to)
            return;
        QPainter& p = Painter();
        QColor c = ToQColor(Base::PenColor());
        int w = Base::PenWidth();
        bool dotted = Base::GetPenStyle() == PenStyle::Dot && w <= 1;
        int dx = to.X - from.X, dy = to.Y - from.Y;
        if ((dx == 0 || dy == 0) && !dotted) {
            // The direction of the line, 0 along the axis it does not move on. From x 2 to 6 the
            // span covers pixels 2 to 5; drawn back from 6 to 2 it covers 6 down to 3.
            int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
            int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
            // The drawn pixels run from `from` up to the pixel before `to`.
            int x1 = from.X, x2 = to.X - sx, y1 = from.Y, y2 = to.Y - sy;
            QRect span(QPoint(std::min(x1, x2), std::min(y1, y2)),
                       QPoint(std::max(x1, x2), std::max(y1, y2)));
            // The span is one pixel thick and grows to w around the line: a width of 3 adds one
            // pixel on each side, a width of 4 adds two before and one after.
            if (w > 1) {
                if (dx == 0)
                    span.adjust(-w / 2, 0, w - 1 - w / 2, 0);
                else
                    span.adjust(0, -w / 2, 0, w - 1 - w / 2);
            }
            p.fillRect(span, c);
            return;
        }
        // Only slanted lines get here with a wide pen, since a wide pen is never dotted and its
        // straight lines have returned above.
        if (w > 1) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(MakePen());
            p.drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
            p.restore();
            return;
        }
        if (dx == 0 || dy == 0) {
            // A dotted rule along a row (the current line's border) has hundreds of dots: they go
            // to the painter in one call rather than one fill each.
            const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
            const int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
            const int length = std::max(std::abs(dx), std::abs(dy));
            // Holds 1024 dots, a line of 2048 pixels, without allocating. A length of 5 gives dots
            // at 0, 2 and 4.
            QVarLengthArray<QPoint, 1024> dots;
            for (int i = 0; i < length; i += 2)
                dots.append(QPoint(from.X + i * sx, from.Y + i * sy));
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(c, 1));
            p.drawPoints(dots.constData(), static_cast<int>(dots.size()));
            p.restore();
            return;
        }
        int adx = std::abs(dx), ady = std::abs(dy);
        int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
        // The error decides at each step whether x, y or both move on. From (0,0) to (3,1) it
        // starts at 2 and the pixels are (0,0), (1,0) and (2,1); the loop stops on (3,1) without
        // drawing it. A dotted pen skips every second step.
        int err = adx - ady;
        int x = from.X, y = from.Y;
        for (int i = 0; x != to.X || y != to.Y; ++i) {
            if (!dotted || i % 2 == 0)
                p.fillRect(QRect(x, y, 1, 1), c);
            int e2 = 2 * err;
            if (e2 > -ady) {
                err -= ady;
                x += sx;
            }
            if (e2 < adx) {
                err += adx;
                y += sy;
            }
        }
    }

    int dpi_;
    // Base::Font() as a QFont at dpi_; the constructor and SetFont set it, and measuring and
    // drawing both use it.
    QFont font_;
};

// Draws on a painter it does not own: it neither begins nor ends it, and the painter must outlive
// the surface.
class PainterSurface final : public QtCanvas<Surface> {
public:
    PainterSurface(QPainter& painter, const TRect& bounds, int dpi)
        : QtCanvas<Surface>(dpi), painter_(painter), bounds_(bounds)
    {
    }
    TRect Bounds() const override { return bounds_; }
    QPainter& Painter() override { return painter_; }

private:
    QPainter& painter_;
    TRect bounds_;
};

// An image with a painter open on it from construction to destruction. Grow alone closes the
// painter for a moment, because the image beneath it is replaced.
class QtImageSurface final : public QtCanvas<ImageSurface> {
public:
    QtImageSurface(int width, int height, int dpi)
        : QtCanvas<ImageSurface>(dpi), image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32)
    {
        // A new QImage has undefined pixels, so it is filled before use. The size is at least 1 by
        // 1, as a painter cannot begin on an empty image.
        image_.fill(Qt::white);
        Begin();
    }
    ~QtImageSurface() override { painter_.end(); }

    TRect Bounds() const override { return {0, 0, image_.width(), image_.height()}; }
    QPainter& Painter() override { return painter_; }
    const QImage& Image() const { return image_; }

    // The image only gets larger, each side on its own: 200 by 50 grown to 100 by 80 becomes 200
    // by 80. The old picture stays at the top left and the new area is white.
    void Grow(int width, int height) override
    {
        int w = std::max(width, image_.width());
        int h = std::max(height, image_.height());
        if (w == image_.width() && h == image_.height())
            return;
        // The painter must let go of the old image before it is replaced; Begin opens it again on
        // the new one.
        painter_.end();
        QImage grown(w, h, QImage::Format_RGB32);
        grown.fill(Qt::white);
        {
            // The inner block ends this painter before the image it draws on is moved.
            QPainter copy(&grown);
            copy.drawImage(0, 0, image_);
        }
        image_ = std::move(grown);
        Begin();
    }

    TColor Pixel(int x, int y) const override
    {
        // Points outside the image read as clNone instead of failing.
        if (!image_.rect().contains(x, y))
            return clNone;
        QRgb rgb = image_.pixel(x, y);
        return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }

    void SetPixel(int x, int y, TColor color) override
    {
        // Written straight into the image's memory, so the clip does not apply, and points outside
        // are ignored. The cast relies on the RGB32 format given to the image at construction and
        // in Grow, where one pixel is one QRgb.
        if (image_.rect().contains(x, y))
            reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToQColor(color).rgb();
    }

private:
    void Begin()
    {
        // An inch is 0.0254 metres: 96 dpi become 3780 dots per metre.
        int dotsPerMeter = static_cast<int>(std::lround(dpi_ / 0.0254));
        image_.setDotsPerMeterX(dotsPerMeter);
        image_.setDotsPerMeterY(dotsPerMeter);
        painter_.begin(&image_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        // A newly begun painter has no clip, so the surface's clip must be set again before the
        // next drawing.
        clipDirty_ = true;
    }

    // Declared before the painter, so it is destroyed after it.
    QImage image_;
    QPainter painter_;
};

} // namespace

QFont QtFontFor(const FontSpec& request, int dpi)
{
    QFont font(ToQString(FontFaceOf(request, QtSurfaceFactory())));
    // A pixel height goes before a point size: 10 points at 96 dpi become 13 pixels. The size is
    // kept at 1 or more and the weight within 1 to 1000, the ranges QFont accepts.
    int pixels = request.pixelHeight > 0 ? request.pixelHeight
                                         : static_cast<int>(std::lround(request.pointSize * dpi / 72.0));
    font.setPixelSize(std::max(1, pixels));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight, 1, 1000)));
    font.setItalic(request.italic);
    font.setUnderline(request.underline);
    font.setStrikeOut(request.strikeOut);
    // Without kerning, a letter's advance does not depend on its neighbours through kerning pairs.
    font.setKerning(false);
    if (request.fixedPitch)
        font.setFixedPitch(true);
    font.setStyleStrategy(request.antialiased ? QFont::NoSubpixelAntialias : QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

std::unique_ptr<Surface> CreatePainterSurface(QPainter& painter, const TRect& bounds, int dpi)
{
    return std::make_unique<PainterSurface>(painter, bounds, dpi);
}

std::unique_ptr<ImageSurface> CreateQtImageSurface(int width, int height, int dpi)
{
    return std::make_unique<QtImageSurface>(width, height, dpi);
}

const QImage* QtImageOf(const ImageSurface& surface)
{
    // Null for an image surface of another kind, which DrawImage then reads pixel by pixel. The
    // image stays the surface's own.
    auto* image = dynamic_cast<const QtImageSurface*>(&surface);
    return image ? &image->Image() : nullptr;
}

std::unique_ptr<ImageSurface> QtSurfaceFactory::CreateImage(int width, int height, int dpi)
{
    return CreateQtImageSurface(width, height, dpi);
}

int QtSurfaceFactory::MonitorDpi() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dpi is assumed.
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

int QtSurfaceFactory::SystemPpi() const
{
    // The resolution the desktop started with: that of the primary screen.
    return MonitorDpi();
}

bool QtSurfaceFactory::HasFontFamily(std::u16string_view family) const
{
    return IsInstalled(family);
}

} // namespace zelvo
