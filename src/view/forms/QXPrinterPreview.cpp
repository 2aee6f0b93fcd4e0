/*
 * Shows the recorded pages of a printer one at a time, scaled to a zoom the user picks or types.
 * Zoom text goes from ApplyZoomText to SetScale, which turns it into a percentage, and LayOutPage
 * then sizes the page widget; painting replays the recording into whatever size that widget has.
 * FRealIdx keeps the zoom as requested and FScale the percentage it came to, so a fit can be
 * computed again when the space changes. Pages count from 1 here and from 0 in the printer. The
 * printer is held by reference and must outlive the dialog.
 */
#include "view/forms/QXPrinterPreview.h"

#include "platform/RecordingSurface.h"
#include "platform/qt/QtSurface.h"
#include "view/PrintPreviewZoom.h"
#include "view/QXPrinter.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order matters: the constructor picks its starting zoom by position, 1 for "200%", 2 for
// "150%" and 3 for "100%".
const char* const kZoomItems[] = {"500%", "200%", "150%",       "100%",       "75%",       "50%",
                                  "25%",  "10%",  "Page width", "Text width", "Whole Page"};

} // namespace

TQXPrinterPreviewDlg::TQXPrinterPreviewDlg(QWidget* Parent, TQXPrinter& Printer)
    : QDialog(Parent), FPrinter(Printer)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    auto* toolBar = new QToolBar(this);
    auto button = [&](const QString& text) {
        auto* b = new QToolButton(toolBar);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolBar->addWidget(b);
        return b;
    };
    btnPrint = button(QStringLiteral("Print..."));
    btnSetup = button(QStringLiteral("Setup..."));
    toolBar->addSeparator();
    ScaleCombo = new QComboBox(toolBar);
    ScaleCombo->setEditable(true);
    ScaleCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kZoomItems)
        ScaleCombo->addItem(QString::fromLatin1(item));
    ScaleCombo->setMinimumContentsLength(10);
    toolBar->addWidget(ScaleCombo);
    toolBar->addSeparator();
    PrevPageBtn = button(QStringLiteral("<"));
    PageSpin = new QSpinBox(toolBar);
    toolBar->addWidget(PageSpin);
    NextPageBtn = button(QStringLiteral(">"));
    toolBar->addSeparator();
    CloseBtn = button(QStringLiteral("Close"));

    ScrollBox = new QScrollArea(this);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    auto* pagesPanel = new QWidget;
    pagesPanel->setObjectName(QStringLiteral("PagesPanel"));
    pagesPanel->setAutoFillBackground(true);
    QPalette work = pagesPanel->palette();
    work.setColor(QPalette::Window, QColor(0xA0, 0xB4, 0x8C));
    pagesPanel->setPalette(work);
    ScrollBox->setWidget(pagesPanel);
    // LayOutPage sizes the panel itself; a resizable widget would be sized by the scroll area
    // instead.
    ScrollBox->setWidgetResizable(false);
    MainPagePanel = new QWidget(pagesPanel);
    MainPagePanel->setObjectName(QStringLiteral("MainPagePanel"));
    // Both filters end in eventFilter: the page widget is painted from there, and the viewport is
    // watched because its size can change without the dialog's, as when a scroll bar appears.
    MainPagePanel->installEventFilter(this);
    ScrollBox->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(new QStatusBar(this));

    if (QScreen* screen = Parent ? Parent->screen() : this->screen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.left() + 20, area.top() + 20, std::max(200, area.width() - 50),
                    std::max(200, area.height() - 100));
        const double ppi = screen->logicalDotsPerInch();
        // Starts near the screen's own scaling: 96 dpi gives 100%, 144 gives 150%, and 192 or more
        // gives 200%.
        FScaleIdx = ppi < 144 ? 3 : ppi < 192 ? 2 : 1;
    }
    // Also puts the item's text in the edit field, which is what ApplyZoomText reads at the end of
    // the constructor. The signals are not connected yet, so nothing is applied here.
    ScaleCombo->setCurrentIndex(FScaleIdx);

    // Read once, so the page controls rely on the number of pages staying the same while the
    // dialog is open.
    FTotalPages = FPrinter.PageCount();
    // With no pages the range is 0 to 1, with five it is 1 to 5.
    PageSpin->setRange(std::min(1, FTotalPages), std::max(1, FTotalPages));
    connect(PrevPageBtn, &QToolButton::clicked, this, [this] { SetCurrentPage(FCurrentPage - 1); });
    connect(NextPageBtn, &QToolButton::clicked, this, [this] { SetCurrentPage(FCurrentPage + 1); });
    connect(PageSpin, &QSpinBox::valueChanged, this, [this](int page) { SetCurrentPage(page); });
    connect(CloseBtn, &QToolButton::clicked, this, [this] { reject(); });
    connect(ScaleCombo, &QComboBox::activated, this, [this] { ApplyZoomText(); });
    connect(ScaleCombo->lineEdit(), &QLineEdit::editingFinished, this, [this] { ApplyZoomText(); });
    connect(btnPrint, &QToolButton::clicked, this, [this] {
        int from = 1, to = FTotalPages;
        if (!OnPrintRange || !OnPrintRange(from, to))
            return;
        // Brings the answer into the document: with 5 pages, 0 to 9 becomes 1 to 5. A page count
        // of 0 or less for the end means the last page.
        if (from <= 0)
            from = 1;
        if (to <= 0 || to > FTotalPages)
            to = FTotalPages;
        FPrinter.PrintPages(from, to);
    });
    connect(btnSetup, &QToolButton::clicked, this, [this] {
        // Closes with 3, which differs from Accepted and Rejected, so the caller can tell a
        // finished setup from an ordinary close.
        if (OnSetup && OnSetup())
            done(3);
    });

    SetCurrentPage(1);
    // SetCurrentPage returns early when page 1 is already current and then leaves the buttons
    // alone, so they are set here in either case.
    PrevPageBtn->setEnabled(false);
    NextPageBtn->setEnabled(FTotalPages > 1);
    // Comes last because it needs the page, the widgets and the zoom text in place. It gives
    // FScale its first computed value; the resize handlers do nothing unless that is above 0.
    ApplyZoomText();
}

void TQXPrinterPreviewDlg::SetCurrentPage(int Value)
{
    // With 5 pages, 9 becomes 5 and 0 becomes 1. Without pages the current page is still 1, and
    // PaintPage checks the count itself.
    Value = std::clamp(Value, 1, std::max(1, FTotalPages));
    if (Value == FCurrentPage)
        return;
    FCurrentPage = Value;
    MainPagePanel->setProperty("tag", Value);
    NextPageBtn->setEnabled(FCurrentPage < FTotalPages);
    PrevPageBtn->setEnabled(FCurrentPage > 1);
    // Keeps the spin box's valueChanged from calling back into this method.
    const QSignalBlocker quiet(PageSpin);
    PageSpin->setValue(Value);
    MainPagePanel->update();
}

namespace {

zelvo::PreviewGeometry GeometryOf(const TQXPrinter& printer, const QWidget& area, const QWidget& screenOf)
{
    zelvo::PreviewGeometry g;
    g.clientWidth = area.width();
    g.clientHeight = area.height();
    g.pixelsPerMMX = screenOf.logicalDpiX() / 25.4;
    g.pixelsPerMMY = screenOf.logicalDpiY() / 25.4;
    // At least 1, because the resolutions are divisors below.
    const int dpiX = std::max(1, printer.Metrics().logPixelsX);
    const int dpiY = std::max(1, printer.Metrics().logPixelsY);
    if (printer.PageCount() > 0) {
        // The first page stands for them all: paper size and orientation are taken from it.
        // Printer pixels become millimetres through the resolution, so 4960 pixels at 600 dpi are
        // about 210 mm. Without pages the paper fields keep their defaults.
        const TRect page = printer.GetPage(0).Bounds();
        g.paperWidthMM = page.Width() * 25.4 / dpiX;
        g.paperHeightMM = page.Height() * 25.4 / dpiY;
        g.landscape = page.Width() > page.Height();
    }
    // Paper of 210 mm with margins of 20 on both sides leaves 170; the floor of 1 keeps the width
    // positive when the margins take up the whole sheet.
    g.textWidthMM = std::max(1.0, g.paperWidthMM - printer.LeftMargin() - printer.RightMargin());
    return g;
}

} // namespace

void TQXPrinterPreviewDlg::SetScale(int Request)
{
    const zelvo::PreviewGeometry g = GeometryOf(FPrinter, *ScrollBox->viewport(), *this);
    const int zoom = zelvo::FitZoom(Request, g);
    // The request is kept rather than the resulting percentage. A negative one stands for a fit,
    // which the resize handlers pass in again.
    FRealIdx = Request;
    // The scroll positions stay where they were on the page.
    QScrollBar* h = ScrollBox->horizontalScrollBar();
    QScrollBar* v = ScrollBox->verticalScrollBar();
    // Kept as a fraction, since the maximum changes with the page size: 300 of 600 is 0.5 and
    // becomes 500 of 1000. It must be read before LayOutPage resizes the panel. A maximum of 0
    // means there was nothing to scroll.
    const double hAt = h->maximum() > 0 ? static_cast<double>(h->value()) / h->maximum() : 0;
    const double vAt = v->maximum() > 0 ? static_cast<double>(v->value()) / v->maximum() : 0;
    // Set before the two calls below, which read it.
    FScale = zoom;
    FScaleIdx = -1;
    ShowScaleText();
    LayOutPage();
    h->setValue(static_cast<int>(hAt * h->maximum()));
    v->setValue(static_cast<int>(vAt * v->maximum()));
}

void TQXPrinterPreviewDlg::ShowScaleText()
{
    const QSignalBlocker quiet(ScaleCombo);
    // Clearing the index also clears the edit field, so the text has to be set afterwards. A fit
    // such as "Page width" is then shown as the percentage it came to.
    ScaleCombo->setCurrentIndex(-1);
    ScaleCombo->setEditText(QString::number(FScale) + QLatin1Char('%'));
}

void TQXPrinterPreviewDlg::ApplyZoomText()
{
    const QString text = ScaleCombo->currentText();
    const std::optional<int> request = zelvo::ParseZoomText(text.toStdU16String());
    if (!request) {
        // Not a zoom: the current one is shown again.
        if (FScale > 0)
            ShowScaleText();
        return;
    }
    SetScale(*request);
}

void TQXPrinterPreviewDlg::LayOutPage()
{
    const zelvo::PreviewGeometry g = GeometryOf(FPrinter, *ScrollBox->viewport(), *this);
    const int width = std::max(1, zelvo::PagePixelsX(g.paperWidthMM, FScale, g));
    const int height = std::max(1, zelvo::PagePixelsY(g.paperHeightMM, FScale, g));
    QWidget* panel = ScrollBox->widget();
    const QSize client = ScrollBox->viewport()->size();
    // The panel is never smaller than the viewport, so a small page can be centred and a large one
    // scrolls: a page 600 wide in a viewport of 1000 starts at 200, one of 1400 starts at 0.
    panel->resize(std::max(width, client.width()), std::max(height, client.height()));
    MainPagePanel->setGeometry(std::max(0, (panel->width() - width) / 2),
                               std::max(0, (panel->height() - height) / 2), width, height);
    MainPagePanel->update();
}

void TQXPrinterPreviewDlg::PaintPage(QWidget& Panel)
{
    QPainter painter(&Panel);
    // The white sheet comes first, so a page that cannot be drawn still looks like paper.
    painter.fillRect(Panel.rect(), Qt::white);
    if (FTotalPages <= 0)
        return;
    const zelvo::RecordingSurface& page = FPrinter.GetPage(std::clamp(FCurrentPage, 1, FTotalPages) - 1);
    const TRect bounds = page.Bounds();
    // An empty sheet would make the scale below divide by zero.
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
        return;
    // The page was recorded on the whole sheet with its margins: it is scaled, not moved.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A sheet 4960 pixels wide on a panel of 794 is drawn at a factor of about 0.16. Everything
    // replayed afterwards can keep its printer coordinates.
    painter.scale(static_cast<double>(Panel.width()) / bounds.Width(),
                  static_cast<double>(Panel.height()) / bounds.Height());
    // Gets the printer's resolution, not the screen's, because the recording is in printer pixels
    // and the painter already does the scaling. Declared after the painter, it is destroyed before
    // it.
    const std::unique_ptr<zelvo::Surface> surface =
        zelvo::CreatePainterSurface(painter, bounds, std::max(1, FPrinter.Metrics().logPixelsX));
    page.Replay(*surface);
}

void TQXPrinterPreviewDlg::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    if (FScale <= 0)
        return;
    if (FRealIdx < 0)
        SetScale(FRealIdx); // a fit is computed again for the new size
    else
        LayOutPage();
}

bool TQXPrinterPreviewDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == MainPagePanel && Event->type() == QEvent::Paint) {
        PaintPage(*MainPagePanel);
        // The page is fully drawn, so the widget's own paint handling is skipped.
        return true;
    }
    // The same choice as in resizeEvent, but the event is passed on afterwards, as the scroll area
    // needs it too.
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Resize && FScale > 0) {
        if (FRealIdx < 0)
            SetScale(FRealIdx);
        else
            LayOutPage();
    }
    return QDialog::eventFilter(Watched, Event);
}
