#pragma once
// The align-columns dialog: the delimiter, whether it is taken out afterwards, and padding
// with spaces to a tab size instead of tabs. The choices persist in the settings.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TMemIniFileW;

namespace zelvo {
class LanguageStores;
}

class TAlignColumnsForm : public QDialog {
    Q_OBJECT
public:
    TAlignColumnsForm(const zelvo::LanguageStores& language, TMemIniFileW& settings, QWidget* owner);

    // Spaces line up only in a font whose characters are all as wide.
    void SetProportionalFont();

    QGroupBox* GroupBox1 = nullptr;
    QLabel* lblDel = nullptr;
    QLineEdit* txtDel = nullptr;
    QCheckBox* cbRemove = nullptr;
    QCheckBox* cbSpaces = nullptr;
    QLabel* lblTabSize = nullptr;
    QSpinBox* scSpinEdit1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnOkClick();

    TMemIniFileW& FSettings;
};
