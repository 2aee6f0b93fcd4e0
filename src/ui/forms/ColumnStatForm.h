#pragma once
// The column statistics window: the sum, minimum, maximum, average and number of the values
// of a column, and a button that copies them as aligned text.
#include "commands/ColumnStatistics.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;

namespace zelvo {
class LanguageStores;
}

class TColumnStatForm : public QDialog {
    Q_OBJECT
public:
    // Values are written with DecimalSeparator, the locale's.
    TColumnStatForm(const zelvo::LanguageStores& language, char16_t DecimalSeparator, QWidget* owner);

    // The statistics shown, set before the window is shown.
    TColumnStat AWC;

    // The rows' labels and values as shown.
    zelvo::ColumnStatTexts Labels() const;
    zelvo::ColumnStatTexts Values() const;

    QFrame* Shape1 = nullptr;
    QLabel* TntLabel1 = nullptr;
    QLabel* TntLabel2 = nullptr;
    QLabel* TntLabel3 = nullptr;
    QLabel* TntLabel4 = nullptr;
    QLabel* TntLabel6 = nullptr;
    QLabel* lblSum = nullptr;
    QLabel* lblMin = nullptr;
    QLabel* lblMax = nullptr;
    QLabel* lblAverage = nullptr;
    QLabel* lblValues = nullptr;
    QPushButton* btnCopyToClipboard = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnCopyToClipboardClick();

    char16_t FDecimalSeparator;
};
