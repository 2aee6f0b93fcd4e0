#pragma once
// The evaluate dialog: an expression to edit and evaluate, its result, and whether the
// result goes after the expression or over it when pasted.
#include <QDialog>

#include <memory>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TssExpressionEvaluator;

namespace zelvo {
class LanguageStores;
}

class TEvalForm : public QDialog {
    Q_OBJECT
public:
    TEvalForm(const zelvo::LanguageStores& language, QWidget* owner);
    ~TEvalForm() override;

    // The evaluators' question for a name they do not know: a prompt with name + " = ?",
    // answered in the user's number format; nothing for built-in functions, and a
    // cancelled or unreadable answer leaves the name undefined.
    static void AskValue(QWidget* parent, const std::u16string& Identifier, long double& Value,
                         bool& Undefined);
    // The result in the user's number format.
    static QString FormatResult(long double value);

    QFrame* Shape1 = nullptr;
    QLabel* lblExpression = nullptr;
    QLineEdit* txtExpression = nullptr;
    QLabel* lblResult = nullptr;
    QLineEdit* txtResult = nullptr;
    QPushButton* btnEvaluate = nullptr;
    QCheckBox* cbPasteAfter = nullptr;
    QPushButton* btnPaste = nullptr;
    QPushButton* btnClose = nullptr;

    // True when txtResult holds a value rather than a message or nothing.
    bool HasResult() const { return FHasResult; }

private:
    void btnEvaluateClick();
    void btnPasteClick();

    std::unique_ptr<TssExpressionEvaluator> ExpressionEvaluator1;
    bool FHasResult = false;
};
