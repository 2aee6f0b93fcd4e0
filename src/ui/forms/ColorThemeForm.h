#pragma once
// The small dialog of a theme's export: the theme's name (OK needs one), its author and a
// description; as an import's dialog it shows when the colours were exported instead.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace zelvo {
class LanguageStores;
}

class TColorThemeForm : public QDialog {
    Q_OBJECT
public:
    // The answers exec() gives.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    // saveTheme: the export's wording; otherwise modifiedString is shown after "Modified:".
    TColorThemeForm(const zelvo::LanguageStores& language, bool saveTheme, const QString& modifiedString,
                    QWidget* owner);

    QLineEdit* txtName = nullptr;
    QLineEdit* txtAuthor = nullptr;
    QPlainTextEdit* memoDesc = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    bool FSaveTheme = false;
    QString FModifiedString;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void txtNameChange();
};
