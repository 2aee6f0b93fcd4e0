// Painting the editor with real fonts and pixels: the scroll shortcut against a full repaint,
// the main window loading the file the command line names, and a picture of the marks,
// selections and current line; closed folds with the fold hint; the hex view's short scrolls;
// what the window shows after edits that move the rows of wrapped text.
#include "CSyntax.h"
#include "ShownMainWindow.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <gtest/gtest.h>

#include <QTabWidget>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

const QString kSample = QDir::cleanPath(QStringLiteral(ZELVO_TEST_DATA "/../../view/data/paint-sample.txt"));
const QString kCSample = QDir::cleanPath(QStringLiteral(ZELVO_TEST_DATA "/../../view/data/syntax-sample.c"));

// Two pictures one above the other, saved as PNG when the environment variable names a file.
void SaveStacked(const QImage& top, const QImage& bottom, const char* variable)
{
    QImage picture(top.width(), top.height() * 2, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.drawImage(0, 0, top);
    painter.drawImage(0, top.height(), bottom);
    painter.end();
    if (const char* path = std::getenv(variable)) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(path)));
    }
}

// The bands of pixel rows in which two pictures of one size differ ("y 30-44, ..."); empty
// when they are the same, a size when their sizes differ.
std::string DifferingBands(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    std::string bands;
    for (int y = 0; y < a.height();) {
        auto differs = [&](int row) {
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, row) != b.pixel(x, row))
                    return true;
            return false;
        };
        if (!differs(y)) {
            ++y;
            continue;
        }
        int end = y;
        while (end + 1 < a.height() && differs(end + 1))
            ++end;
        bands += (bands.empty() ? "y " : ", ") + std::to_string(y) + "-" + std::to_string(end);
        y = end + 1;
    }
    return bands;
}

// A main window of a fixed size with the sample loaded and laid out.
class PaintQtTest : public zelvo::test::ShownMainWindow {
protected:
    PaintQtTest() : ShownMainWindow(640, 360) {}

    // One pass of the control into an image of the host's size.
    QImage PaintPass()
    {
        auto surface = zelvo::CreateQtImageSurface(form.MemoHost()->width(), form.MemoHost()->height());
        memo->Paint(*surface);
        return *zelvo::QtImageOf(*surface);
    }

    // The editor's rows and gutter, left of the bar, in the host's coordinates.
    QRect RowsArea() const
    {
        const TRect a = memo->EditorRect(false, -1);
        return QRect(0, 0, a.Right, a.Bottom);
    }

    // What the window shows of an area of the editor (its rows when none is named) once the
    // pending paints are done: the screen's copy.
    QImage Shown(QRect area = {})
    {
        QCoreApplication::processEvents();
        const QImage window = form.screen()->grabWindow(form.winId()).toImage();
        const QPoint at = form.MemoHost()->mapTo(&form, QPoint(0, 0));
        return window.copy((area.isNull() ? RowsArea() : area).translated(at))
            .convertToFormat(QImage::Format_RGB32);
    }

    // The same area as the editor paints it whole, its bars over it.
    QImage Whole(QRect area = {})
    {
        return form.MemoHost()
            ->grab()
            .toImage()
            .copy(area.isNull() ? RowsArea() : area)
            .convertToFormat(QImage::Format_RGB32);
    }

    void Key(int qtKey, const QString& typed = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, typed);
        QCoreApplication::sendEvent(form.MemoHost(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, typed);
        QCoreApplication::sendEvent(form.MemoHost(), &release);
    }
};

TEST_F(PaintQtTest, TheWindowLoadsTheFirstFileOfTheCommandLine)
{
    EXPECT_TRUE(
        form.CommandLine().OpenCommandLineFile({QStringLiteral("zelvo"), QStringLiteral("--flag"), kSample}));
    EXPECT_EQ(memo->Lines()->Count(), 10);
    EXPECT_EQ(std::u16string(memo->Lines()->View(0)), u"Zelvo paints plain text");
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("paint-sample.txt")));

    // A folder is no file: reported, and what was loaded stays.
    EXPECT_FALSE(form.CommandLine().OpenCommandLineFile({QStringLiteral("zelvo"), QDir::rootPath()}));
    EXPECT_TRUE(form.statusBar()->currentMessage().contains(QStringLiteral("Cannot open \"/\"")));
    EXPECT_EQ(memo->Lines()->Count(), 10); // what was loaded stays

    // A UTF-8 file without a byte-order mark opens as UTF-8.
    const QString plain =
        QDir::temp().filePath(QStringLiteral("zelvo-utf8-%1.txt").arg(QCoreApplication::applicationPid()));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("caf\xC3\xA9 \xE2\x82\xAC\n");
    }
    EXPECT_TRUE(form.CommandLine().OpenCommandLineFile({QStringLiteral("zelvo"), plain}));
    EXPECT_EQ(std::u16string(memo->Lines()->View(0)), u"caf\u00e9 \u20ac");
    QFile::remove(plain);
}

TEST_F(PaintQtTest, ScrollsThroughThePixelCopyLookLikeAFullRepaint)
{
    TQXMemoStrings* lines = memo->Lines();
    lines->Clear();
    for (int i = 0; i < 200; ++i)
        lines->Add(u"row " + std::u16string(static_cast<std::size_t>(i % 37), u'x') + u"\tend " +
                   std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
    memo->SetHasLoaded(true);
    memo->ResizeScrollBars(false, 0);
    ASSERT_TRUE(memo->ScrollState().sbVert->Visible());
    memo->SetTopLine(10);
    PaintPass();

    zelvo::ImageSurface& image = *memo->ViewState().FBmpOut;
    const int H = memo->CellSize().H;
    const int x = image.Width() - 3; // under the vertical bar: no row draws there
    for (int d : {1, -1, 3, -2}) {
        // A marked pixel shows whether the image was shifted rather than redrawn.
        image.SetPixel(x, 5 * H + 3, 0xFF00FF);
        memo->ScrollBy(memo->ScrollState().sbVert.get(), d);
        const QImage shortcut = PaintPass();
        EXPECT_EQ(image.Pixel(x, (5 - d) * H + 3), 0xFF00FF) << d;
        image.SetPixel(x, (5 - d) * H + 3, clWhite);

        // The same view painted from scratch, into an image wiped first.
        image.SetBrushColor(0x0000FF);
        image.FillRect(image.Bounds());
        const QImage full = PaintPass();
        ASSERT_EQ(shortcut.size(), full.size());
        EXPECT_EQ(shortcut, full) << d;
    }
}

// A scroll asked for before the image was ever painted whole, or after rows changed behind the
// painted image, must not shift stale pixels into view: that pass paints every row.
TEST_F(PaintQtTest, AScrollBeforeAWholePaintOrAfterAnEditPaintsEverything)
{
    TQXMemoStrings* lines = memo->Lines();
    lines->Clear();
    for (int i = 0; i < 200; ++i)
        lines->Add(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
    memo->SetHasLoaded(true);
    memo->ResizeScrollBars(false, 0);
    memo->SetTopLine(10);
    // With no scroll pending a pass paints every row: the reference picture.
    auto wholeRepaint = [&] { return PaintPass(); };

    // A fresh image: the scroll bookkeeping says "shift", but nothing was painted yet.
    memo->ScrollBy(memo->ScrollState().sbVert.get(), 2);
    memo->ViewState().FBmpOut->SetBrushColor(0x0000FF);
    memo->ViewState().FBmpOut->FillRect(memo->ViewState().FBmpOut->Bounds());
    const QImage fresh = PaintPass();
    EXPECT_EQ(fresh, wholeRepaint());

    lines->Put(14, u"changed behind the painted image");
    memo->LinesChanged(false, false, false); // as every edit ends
    memo->ScrollBy(memo->ScrollState().sbVert.get(), 1);
    const QImage afterEdit = PaintPass();
    EXPECT_EQ(afterEdit, wholeRepaint());
}

// The picture the issue asks for: three states of the sample stacked in one image. Saved as a
// PNG when ZELVO_PAINT_SHOT names a file.
TEST_F(PaintQtTest, MarksSelectionsAndTheCurrentLineAsAPicture)
{
    ASSERT_TRUE(form.LoadFile(kSample));
    memo->SetShowTabs(true);
    memo->SetShowSpaces(true);
    memo->SetShowCRLF(true);
    memo->SetRightMargin(40);
    zelvo::QtMemoHost* host = form.MemoHost();
    auto grab = [&] {
        memo->Invalidate();
        return host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    // 1: marks, the current line with its dotted border, the margin line.
    memo->SetTextCursor(3, 2, true);
    const QImage current = grab();
    // 2: a stream selection over three rows, one selected cell after each line end.
    memo->SetSelection2(6, 1, 3, 3, false, false);
    const QImage stream = grab();
    // 3: a column block from column 2 to 9 over short and empty rows.
    memo->SetColumnMode(true);
    memo->SetSelection2(2, 3, 9, 7, false, false);
    const QImage column = grab();

    const int H = memo->CellSize().H;
    const int gutter = memo->ViewState().FGutterWidth;
    // The theme's selection: transparent, in the Windows theme's own colour.
    const QColor selection(203, 245, 188);
    // The current line's background and the dotted border along its top.
    EXPECT_EQ(current.pixelColor(gutter + 300, 2 * H + 5), QColor(0xFF, 0xFB, 0xF0));
    // The selected cell after the line-end mark of "\tindented by one tab" (row 1).
    const int afterRow1 = gutter + memo->TextLength(1, 20, false, false) + memo->CellSize().W + 3;
    EXPECT_EQ(stream.pixelColor(afterRow1, H + H / 2), selection);
    // The block over the empty row 4 lies in virtual space and is filled all the same.
    EXPECT_EQ(column.pixelColor(gutter + 5 * memo->CellSize().W, 4 * H + H / 2), selection);

    QImage picture(current.width(), current.height() * 3, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.drawImage(0, 0, current);
    painter.drawImage(0, current.height(), stream);
    painter.drawImage(0, 2 * current.height(), column);
    painter.end();
    if (const char* path = std::getenv("ZELVO_PAINT_SHOT")) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(path)));
    }
}

// A C-like set coloured as a light theme would colour it.
void LightCSet(TQXCustomMemoStyles& set)
{
    zelvo::test::SetCLexicalRules(set);
    set.FHexIdentifier = u"0x";
    set.FSymbols = u"!%&()*+,-./:;<=>?[]^{|}~";
    set.FBkColor = set.FTextColorBK = clWhite;
    set.FTextColor = clBlack;
    set.FLineHighlightColor = 0xF0FBFF;
    set.FCommentStyle = {0, 0x808080, clWhite, {fsItalic}};
    set.FLineCommentStyle = {0, 0x808080, clWhite, {fsItalic}};
    set.FNumberStyle = {0, 0x0080FF, clWhite, {}};
    set.FHexNumberStyle = {0, 0x0060C0, clWhite, {}};
    set.FStringStyle = {0, 0x008000, clWhite, {}};
    set.FCharStyle = {0, 0x008000, clWhite, {}};
    set.FSymbolsStyle = {0, 0x800000, clWhite, {}};
    set.FBraceHighlightColor = 0xCC6734;
    set.FBraceHighlightTextColor = clWhite;
    set.FBraceHighlightColorE = 0x0000FF;
    set.FBraceHighlightTextColorE = clBlack;
    const std::pair<TColor, std::vector<std::u16string>> groups[] = {
        {0xFF0000, {u"if", u"return", u"static", u"const", u"struct"}},
        {0x800080, {u"int", u"char", u"int32_t"}},
        {0x008080, {u"#include", u"#define"}},
    };
    for (const auto& [color, words] : groups) {
        auto group = std::make_unique<TKeyWord>();
        group->Color = color;
        group->ColorBk = clWhite;
        group->Style = {fsBold};
        for (const std::u16string& w : words)
            group->KeyWords.Add(w);
        group->KeyWords.Sort();
        set.FKeyWords.push_back(std::move(group));
    }
}

TEST_F(PaintQtTest, ACLikeFileInSyntaxColoursWithBracesAndASpellingWave)
{
    TQXCustomMemoStyles set;
    LightCSet(set);
    ASSERT_TRUE(form.CommandLine().OpenCommandLineFile({QStringLiteral("zelvo"), kCSample}));
    // The opened document's background thread rests while its styles are set by hand.
    memo->SuspendThread(true);
    memo->Options().FStyles = &set;
    memo->SetMultiColorBraces(true);
    memo->SetHighlightLineBorder(false);
    TQXMemoStrings* lines = memo->Lines();
    // A stand-in checker: every word that is not in this short list is misspelled.
    const std::u16string known = u" Ring buffer of samples kept as a power two slots ";
    for (int r = 0; r < 2; ++r) {
        const std::u16string row(lines->View(r));
        for (std::size_t i = 0; i < row.size();) {
            if (!std::isalpha(row[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < row.size() && std::isalpha(row[end]))
                ++end;
            if (known.find(u" " + row.substr(i, end - i) + u" ") == std::u16string::npos)
                lines->GetLineAttribute(r)->SpellList.push_back(
                    TSpellRec{static_cast<int>(end - i), static_cast<int>(i) + 1, -1, -1});
            i = end;
        }
    }
    zelvo::QtMemoHost* host = form.MemoHost();
    auto grab = [&] {
        memo->Invalidate();
        return host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The caret after "(" of "if ((r->head": the pair to the ")" before " {".
    memo->SetTextCursor(8, 11, true);
    memo->SetMatchingBraces({{8, 11}, 0}, {{41, 11}, 0});
    const QImage pair = grab();
    // The same brace without a partner.
    memo->SetMatchingBraces({{8, 11}, 0}, {{-1, -1}, 0});
    const QImage error = grab();

    const int H = memo->CellSize().H;
    const int W = memo->CellSize().W;
    const int gutter = memo->ViewState().FGutterWidth;
    auto cell = [&](const QImage& image, int column, int row) {
        return image.pixelColor(gutter + column * W + 2, row * H + 1); // above the glyph
    };
    EXPECT_EQ(cell(pair, 7, 11), QColor(0x34, 0x67, 0xCC)); // the pair's background
    EXPECT_EQ(cell(pair, 40, 11), QColor(0x34, 0x67, 0xCC));
    EXPECT_EQ(cell(error, 7, 11), QColor(0xFF, 0, 0)); // no partner: the error background

    SaveStacked(pair, error, "ZELVO_SYNTAX_SHOT");
    memo->Options().FStyles = nullptr;
}

// Folds of the C sample, marked as the fold scan would: the function on rows 9-17 and the
// "if" block inside it on rows 11-13. The picture (PNG when ZELVO_FOLD_SHOT names a file)
// shows the inner fold closed with its hint, above the outer fold closed with its hint.
TEST_F(PaintQtTest, ClosedFoldsHideTheirRowsAndTheHintListsThem)
{
    TQXCustomMemoStyles set;
    LightCSet(set);
    ASSERT_TRUE(form.CommandLine().OpenCommandLineFile({QStringLiteral("zelvo"), kCSample}));
    // The opened document's background thread rests while its styles are set by hand.
    memo->SuspendThread(true);
    memo->Options().FStyles = &set;
    memo->Options().FAllowNodes = true;
    memo->Options().FRegionNodes = true;
    TQXMemoStrings* lines = memo->Lines();
    for (const auto& [head, end] : {std::pair{9, 17}, std::pair{11, 13}}) {
        const std::int32_t id = memo->NextFoldId();
        lines->GetLineAttribute(head)->SetNodeHead(true);
        lines->GetLineAttribute(head)->NodeTopIdNr = id;
        lines->GetLineAttribute(end)->SetNodeEnd(true);
        lines->GetLineAttribute(end)->NodeTopIdNr = id;
    }
    zelvo::QtMemoHost* host = form.MemoHost();
    auto grab = [&] {
        memo->Invalidate();
        return host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto& hint = memo->FoldState().FFoldHint;
    // Every line of the hint is drawn inside its box: the band of the last line holds ink.
    auto lastLineInked = [&](const QImage& image) {
        const int h = (hint.Bounds.Height() - 6) / static_cast<int>(hint.Lines.size()) - 2;
        const int top = hint.Bounds.Top + 3 + (static_cast<int>(hint.Lines.size()) - 1) * (h + 2);
        const QColor bk = image.pixelColor(hint.Bounds.Left + 1, hint.Bounds.Top + 1);
        int ink = 0;
        for (int y = top; y < top + h && y < hint.Bounds.Bottom - 1; ++y)
            for (int x = hint.Bounds.Left + 3; x < hint.Bounds.Left + 60; ++x)
                ink += image.pixelColor(x, y) != bk;
        return ink;
    };

    memo->ToggleNode(11, false, false);
    memo->ShowFoldHint(11);
    ASSERT_TRUE(hint.Visible);
    EXPECT_EQ(hint.Lines.size(), 2u);
    const QImage inner = grab();
    EXPECT_GT(lastLineInked(inner), 0);
    memo->HideFoldHint();
    memo->ToggleNode(11, false, false);

    memo->ToggleNode(9, false, false);
    memo->ShowFoldHint(9);
    ASSERT_TRUE(hint.Visible);
    EXPECT_EQ(hint.Lines.size(), 8u);
    const QImage outer = grab();
    EXPECT_GT(lastLineInked(outer), 0) << "the eighth line is not cut";
    const int H = memo->CellSize().H;
    EXPECT_EQ(memo->GetLineFromRow(10, false), 18) << "the row below the head is past the fold";
    // Screen row 10 lies below the text: it has the background, not row 10's text.
    const int gutter = memo->ViewState().FGutterWidth;
    int ink = 0;
    for (int x = gutter + 2; x < gutter + 200; ++x)
        ink += outer.pixelColor(x, 10 * H + H / 2) != outer.pixelColor(gutter + 2, 10 * H + 1);
    EXPECT_EQ(ink, 0);

    memo->HideFoldHint();
    memo->ToggleNode(9, false, false);

    // A fold of sixteen rows: the hint lists nine of them and " ...".
    const std::int32_t id = memo->NextFoldId();
    lines->GetLineAttribute(2)->SetNodeHead(true);
    lines->GetLineAttribute(2)->NodeTopIdNr = id;
    lines->GetLineAttribute(18)->SetNodeEnd(true);
    lines->GetLineAttribute(18)->NodeTopIdNr = id;
    memo->ToggleNode(2, false, false);
    memo->ShowFoldHint(2);
    ASSERT_TRUE(hint.Visible);
    ASSERT_EQ(hint.Lines.size(), 10u);
    EXPECT_EQ(hint.Lines.back(), u" ...");
    const QImage longest = grab();
    EXPECT_GT(lastLineInked(longest), 0);

    SaveStacked(outer, longest, "ZELVO_FOLD_SHOT");
    memo->HideFoldHint();
    memo->Options().FStyles = nullptr;
}

TEST_F(PaintQtTest, TheRulerAFoldMarkAndADottedMarginLineThatStaysAlignedAcrossAScroll)
{
    TQXCustomMemoStyles set;
    LightCSet(set);
    ASSERT_TRUE(form.CommandLine().OpenCommandLineFile({QStringLiteral("zelvo"), kCSample}));
    // The opened document's background thread rests while its folds are set by hand.
    memo->SuspendThread(true);
    // The editor's height the picture was drawn at. At 303 pixels the one-row pixel copy
    // leaves a dot of the margin line off the top row.
    form.MemoHost()->resize(640, 330);
    QCoreApplication::processEvents();
    TQXMemoStrings* lines = memo->Lines();
    // Long enough to scroll: the sample three times.
    const int sample = lines->Count();
    for (int k = 0; k < 2; ++k)
        for (int r = 0; r < sample; ++r)
            lines->Add(std::u16string(lines->View(r)));
    memo->Options().FStyles = &set;
    memo->Options().FAllowNodes = true;
    memo->Options().FRegionNodes = true;
    memo->SetShowRuler(true);
    memo->SetRightMargin(30);
    memo->SetRightMarginLine(mDotted);
    memo->ResizeScrollBars(false, 0);
    const std::int32_t id = memo->NextFoldId();
    lines->GetLineAttribute(11)->SetNodeHead(true);
    lines->GetLineAttribute(11)->NodeTopIdNr = id;
    lines->GetLineAttribute(13)->SetNodeEnd(true);
    lines->GetLineAttribute(13)->NodeTopIdNr = id;
    memo->ToggleNode(11, true, false);
    memo->SetTextCursor(6, 9, true);

    const QImage before = PaintPass();
    // One row down through the pixel copy, against the same view painted whole.
    memo->ScrollBy(memo->ScrollState().sbVert.get(), 1);
    const QImage shifted = PaintPass();
    zelvo::ImageSurface& image = *memo->ViewState().FBmpOut;
    image.SetBrushColor(0x0000FF);
    image.FillRect(image.Bounds());
    const QImage full = PaintPass();
    ASSERT_EQ(shifted.size(), full.size());
    // The margin line's dots sit on the same pixels either way.
    const int W = memo->CellSize().W;
    const int x0 = memo->ViewState().FGutterWidth + 30 * W - 4;
    for (int x = x0; x < x0 + 8; ++x)
        for (int y = memo->RulerHeight() + 2; y < full.height() - 20; ++y)
            ASSERT_EQ(shifted.pixel(x, y), full.pixel(x, y)) << x << "," << y;

    SaveStacked(before, full, "ZELVO_RULER_SHOT");
    memo->Options().FStyles = nullptr;
}

// The hex view's short scrolls through the pixel copy against a full repaint.
TEST_F(PaintQtTest, ShortHexScrollsThroughThePixelCopyLookLikeAFullRepaint)
{
    std::u16string bytes;
    for (int i = 0; i < 16 * 300; ++i)
        bytes += static_cast<char16_t>((i * 7) & 0xFF);
    memo->SetBinaryMode(true);
    TQXMemoStrings* lines = memo->Lines();
    lines->Clear();
    lines->Add(bytes);
    memo->SetHasLoaded(true);
    memo->SetHexView(true);
    memo->ResizeScrollBars(false, 0);
    memo->SetTopLine(10);
    ASSERT_EQ(10, memo->GetTopLine());
    PaintPass();

    TQXHexView& view = memo->HexViewObject();
    zelvo::ImageSurface& image = *memo->ViewState().FBmpOut;
    const int H = view.CharHeight();
    const int top = view.TextRect().Top;
    const int x = view.AnsiRect().Right + 5; // right of every row: only fills reach it
    for (int d : {1, -1, 3, -2}) {
        // A marked pixel shows whether the image was shifted rather than redrawn.
        image.SetPixel(x, top + 5 * H + 3, 0xFF00FF);
        memo->SetTopLine(memo->GetTopLine() + d);
        const QImage shortcut = PaintPass();
        EXPECT_EQ(image.Pixel(x, top + (5 - d) * H + 3), 0xFF00FF) << d;

        // The same rows painted from scratch, into an image wiped first.
        image.SetBrushColor(0x0000FF);
        image.FillRect(image.Bounds());
        view.LetInvalidate();
        const QImage full = PaintPass();
        ASSERT_EQ(shortcut.size(), full.size());
        // The marked pixel is the only difference allowed.
        QImage marked = full;
        marked.setPixel(x, top + (5 - d) * H + 3, shortcut.pixel(x, top + (5 - d) * H + 3));
        int firstDiff = -1;
        for (int y = 0; y < full.height() && firstDiff < 0; ++y)
            for (int px = 0; px < full.width(); ++px)
                if (shortcut.pixel(px, y) != marked.pixel(px, y)) {
                    firstDiff = y;
                    break;
                }
        EXPECT_EQ(-1, firstDiff) << d << " top " << top << " H " << H << " height " << full.height();
        image.SetPixel(x, top + 5 * H + 3, image.Pixel(x, top + 4 * H + 3));
    }
}

// Rows added or taken out move every row below them. In the window (whose change handler does
// not repaint) what the edit's own repaint leaves on screen must be what a full repaint shows:
// the screen's copy of the window is compared with the editor painted whole.
TEST_F(PaintQtTest, EditsThatAddOrRemoveRowsInWrappedTextRepaintTheRowsThatMoved)
{
    std::u16string text;
    for (int i = 1; i <= 30; ++i) {
        const std::string number = std::to_string(i);
        text += u"line " + std::u16string(number.begin(), number.end());
        if (i % 3 == 2)
            for (int w = 0; w < 14; ++w)
                text += u" wrapping";
        text += u"\n";
    }
    struct Case {
        const char* name;
        int row;                    // the caret's row, at its end
        std::function<void()> edit; // what the user does there
    };
    const Case cases[] = {
        {"Delete joins a line to the wrapped one below", 0, [&] { Key(Qt::Key_Delete); }},
        {"Enter splits a line", 0, [&] { Key(Qt::Key_Return, QStringLiteral("\r")); }},
        {"the join undone", 0, [&] { Key(Qt::Key_Delete), Shown(), memo->Undo(); }},
        {"the split undone", 0, [&] { Key(Qt::Key_Return, QStringLiteral("\r")), Shown(), memo->Undo(); }},
        {"Backspace at a line's start joins it to the line above", 3,
         [&] { Key(Qt::Key_Home), Key(Qt::Key_Backspace, QStringLiteral("\b")); }},
        {"typing past the row's end adds a row", 0,
         [&] {
             for (int i = 0; i < 80; ++i)
                 Key(Qt::Key_X, QStringLiteral("x"));
         }},
    };
    for (const Case& c : cases) {
        memo->SetWordWrap(false);
        memo->SetMemoText(text);
        memo->SetWordWrap(true);
        ASSERT_TRUE(memo->Lines()->GetWrapped(2)) << "line 2 takes more than one row";
        memo->SetTextCursor(memo->Lines()->GetLineLength(c.row), c.row, true);
        memo->SetModified(true);
        Shown();
        c.edit();
        EXPECT_EQ(Shown(), Whole()) << c.name;
    }
}

// A paint draws only the rows of the region the window asks for, and keeps the others as its
// image holds them: each key must ask for every row whose pixels it changes, and a bar that
// moves has only its own area filled beneath it. After each key of a round the window's copy of
// the editor, bars included, is compared with the editor painted whole, for plain and coloured
// text, a selection made with the keys, and wrapped rows.
TEST_F(PaintQtTest, EveryKeyRepaintsTheRowsItChanges)
{
    TQXCustomMemoStyles set;
    LightCSet(set);
    std::u16string text;
    for (int i = 0; i < 120; ++i) {
        const std::string n = std::to_string(i);
        const std::u16string number(n.begin(), n.end());
        if (i % 17 == 4)
            text += u"/* block " + number + u" opens\n   and closes */ int r" + number + u";\n";
        text +=
            u"#define REG_" + number + u"_SHIFT 0x" + number + u" // field \"" + number + u"\" of " +
            (i % 5 == 0 ? u"a longer line that takes a second row when rows wrap to the window" : u"a row") +
            u"\n";
    }
    struct Press {
        const char* name;
        std::function<void()> press;
    };
    const Press round[] = {
        {"a letter", [&] { Key(Qt::Key_X, QStringLiteral("x")); }},
        {"BackSpace", [&] { Key(Qt::Key_Backspace, QStringLiteral("\b")); }},
        {"Return", [&] { Key(Qt::Key_Return, QStringLiteral("\r")); }},
        {"BackSpace joining the split line", [&] { Key(Qt::Key_Backspace, QStringLiteral("\b")); }},
        {"Down", [&] { Key(Qt::Key_Down); }},
        {"Up", [&] { Key(Qt::Key_Up); }},
        {"Shift+Down", [&] { Key(Qt::Key_Down, {}, Qt::ShiftModifier); }},
        {"Shift+Right", [&] { Key(Qt::Key_Right, {}, Qt::ShiftModifier); }},
        {"a letter over the selection", [&] { Key(Qt::Key_Y, QStringLiteral("y")); }},
        {"PageDown", [&] { Key(Qt::Key_PageDown); }},
        {"Down past the window's last row",
         [&] {
             for (int i = 0; i < 30; ++i)
                 Key(Qt::Key_Down);
         }},
        {"PageUp", [&] { Key(Qt::Key_PageUp); }},
        {"Ctrl+Home", [&] { Key(Qt::Key_Home, {}, Qt::ControlModifier); }},
    };
    struct View {
        const char* name;
        bool coloured;
        bool wrapped;
    };
    const View views[] = {
        {"plain", false, false}, {"coloured", true, false}, {"coloured and wrapped", true, true}};
    for (const View& v : views) {
        memo->SuspendThread(true);
        memo->Options().FStyles = v.coloured ? &set : nullptr;
        memo->SetWordWrap(false);
        memo->SetMemoText(text);
        memo->SetWordWrap(v.wrapped);
        memo->SetTextCursor(12, 9, true);
        memo->Invalidate(); // as a load ends: the text is set beneath the window
        Shown();
        for (const Press& k : round) {
            k.press();
            const QImage window = Shown(form.MemoHost()->rect());
            const QImage full = Whole(form.MemoHost()->rect());
            EXPECT_EQ(DifferingBands(window, full), "") << v.name << ": " << k.name;
        }
    }
    memo->Options().FStyles = nullptr;
}

} // namespace
