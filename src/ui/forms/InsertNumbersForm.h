#pragma once
// The insert-numbers dialog: start value, step and the number form. Roman and letters
// exclude each other, lower case needs one of them, leading zeros need right alignment.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class TNumericEdit;

namespace zelvo {
class LanguageStores;
}

class TInsertNumbersForm : public QDialog {
    Q_OBJECT
public:
    TInsertNumbersForm(const zelvo::LanguageStores& language, QWidget* owner);

    // The start and step texts, "1" when empty.
    QString StartText() const;
    QString IncText() const;

    TNumericEdit* txtStart = nullptr;
    TNumericEdit* txtInc = nullptr;
    QCheckBox* cbRoman = nullptr;
    QCheckBox* cbAlpha = nullptr;
    QCheckBox* cbLowerCase = nullptr;
    QCheckBox* cbRightAlign = nullptr;
    QCheckBox* cbLeadingZeros = nullptr;
    QLabel* TntLabel1 = nullptr;
    QLabel* TntLabel2 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
