#pragma once
// The wrap dialog: where long lines are broken (window edge, right margin, a typed column,
// or as soft wrap shows them) and whether the new lines are indented. The choice and the
// column persist in the settings.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMemIniFileW;

namespace zelvo {
class LanguageStores;
}

class TWrapLinesForm : public QDialog {
    Q_OBJECT
public:
    TWrapLinesForm(const zelvo::LanguageStores& language, TMemIniFileW& settings, QWidget* owner);

    // 0 window edge, 1 right margin, 2 at column, 3 as displayed.
    int Option() const;
    QString ColumnText() const;
    bool IndentWrapped() const;

    QGroupBox* grpWrapAt = nullptr;
    QRadioButton* rbWrapAtWindowEdge = nullptr;
    QRadioButton* rbWrapAtRightMargin = nullptr;
    QRadioButton* rbWrapAtColumn = nullptr;
    QLineEdit* txtColumn = nullptr;
    QRadioButton* rbWrapAsDisplayed = nullptr;
    QCheckBox* cbIndentWrapped = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnOkClick();

    TMemIniFileW& FSettings;
};
