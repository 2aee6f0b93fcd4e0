#pragma once
// The print preview: the recorded pages of a print job one at a time, at a zoom on a
// coloured work area, with page navigation, printing of a range of them and the printer's
// page setup (which closes the preview with result 3: the pages are recorded anew).
#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QWidget;
class TQXPrinter;

class TQXPrinterPreviewDlg : public QDialog {
    Q_OBJECT
public:
    // The printer's pages stay its own. Landscape: the paper lies on its side.
    TQXPrinterPreviewDlg(QWidget* Parent, TQXPrinter& Printer);

    int CurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(int Value);
    int Scale() const { return FScale; }
    // A percentage, or a fit request (kFitPageWidth, kFitTextWidth, kFitWholePage).
    void SetScale(int Request);
    // Applies the zoom box's text as the user left it.
    void ApplyZoomText();

    // "Print...": pages From to To (1-based) of the recording; "Setup...": true when the
    // page setup was confirmed.
    std::function<bool(int& From, int& To)> OnPrintRange;
    std::function<bool()> OnSetup;

    QToolButton* btnPrint;
    QToolButton* btnSetup;
    QComboBox* ScaleCombo;
    QToolButton* PrevPageBtn;
    QSpinBox* PageSpin;
    QToolButton* NextPageBtn;
    QToolButton* CloseBtn;
    QScrollArea* ScrollBox;
    QWidget* MainPagePanel;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void LayOutPage();
    void PaintPage(QWidget& Panel);
    void ShowScaleText();

    TQXPrinter& FPrinter;
    int FScale = 0;
    int FScaleIdx = 3;
    int FRealIdx = 100;
    int FCurrentPage = 0;
    int FTotalPages = 0;
};
