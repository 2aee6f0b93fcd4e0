#pragma once
// The go-to dialog: a line (and column) to type, or a unit offset while the hex view is
// shown, and whether the selection runs to it.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelvo {
class LanguageStores;
}

class TGotoForm : public QDialog {
    Q_OBJECT
public:
    // HexViewMode: 0 text, 1 or more the hex view (offsets instead of lines).
    TGotoForm(const zelvo::LanguageStores& language, int HexViewMode, QWidget* owner);

    QString LineText() const;
    bool ExtendSelection() const;
    QLineEdit* txtGotoLine = nullptr;
    QCheckBox* cbExtendSelection = nullptr;
    QPushButton* btnGoto = nullptr;

private:
    void txtGotoLineChange();

    QLabel* rbLine = nullptr;
};
