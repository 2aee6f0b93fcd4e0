#pragma once
// The window a count ends in: the total, a line explaining the list, and the list of the
// distinct texts found, which the copy button puts on the clipboard (only the selected part
// when there is one).
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zelvo {

class SearchWindowHost;

class SearchCountForm final : public QDialog {
    Q_OBJECT
public:
    explicit SearchCountForm(const SearchWindowHost& form, QWidget* parent);

    QLabel* lblInfo1() const { return FInfo1; }
    QLabel* lblInfo2() const { return FInfo2; }
    QPlainTextEdit* memo() const { return FMemo; }
    QPushButton* btnCopy() const { return FCopy; }
    void btnCopyClick();

private:
    QLabel* FInfo1 = nullptr;
    QLabel* FInfo2 = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    QPushButton* FCopy = nullptr;
};

} // namespace zelvo
