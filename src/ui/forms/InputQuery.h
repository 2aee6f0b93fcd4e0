#pragma once
// The one-line input dialog, and the line edit it shares with the number dialogs: with
// numbers only it takes digits, ",", "." and ":" as typed and keeps only those of a paste.
#include <QDialog>
#include <QLineEdit>

#include <string_view>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;

namespace zelvo {
class LanguageStores;
}

// The OK and Cancel buttons of a dialog from [Buttons] "100" and "101" (Default* where the
// language file has none); OK is the default button, Cancel rejects.
QDialogButtonBox* OkCancelButtons(const zelvo::LanguageStores& language, QDialog* dialog, QPushButton*& ok,
                                  QPushButton*& cancel, std::u16string_view DefaultOk = {},
                                  std::u16string_view DefaultCancel = {});

// A menu caption as a window title: no accelerator mark, no trailing dots.
QString MenuCaptionTitle(QString caption);

// Text reduced to the characters a number box takes.
QString NumericCharacters(const QString& text);

class TNumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumericEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    bool NumbersOnly = true;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TInputQ : public QDialog {
    Q_OBJECT
public:
    TInputQ(const zelvo::LanguageStores& language, QWidget* owner);

    TNumericEdit* Edit = nullptr;
    QLabel* Prompt = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Asks for one line of text; True when confirmed with OK, Value then holding the text.
bool ShowInputQuery(const zelvo::LanguageStores& language, QWidget* owner, const QString& caption,
                    const QString& prompt, QString& value, bool numbersOnly, bool password);
