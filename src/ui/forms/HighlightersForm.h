#pragma once
// The highlighters dialog: the installed definitions with a check mark for each switched-on
// one, and the file extensions of the one selected. Each check, uncheck, added or deleted
// extension is stored at once; the dialog has only a close button.
#include "ui/HighlighterList.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class THighlightersForm : public QDialog {
    Q_OBJECT
public:
    // Text (section, key, default) gives the dialog's captions from the language files.
    using TextFunction =
        std::function<QString(std::u16string_view, std::u16string_view, std::u16string_view)>;
    THighlightersForm(zelvo::HighlighterList& list, const TextFunction& text, QWidget* owner);

    QListWidget* CheckListBox() const { return CheckListBox1; }
    QListWidget* ExtListBox() const { return ExtList; }
    QLineEdit* ExtEdit() const { return txtExt; }
    void btnAddClick();
    void btnDeleteClick();

private:
    void ShowHighlighters();
    void ShowExtensions();
    void CheckListBox1ClickCheck(QListWidgetItem* item);
    QString SelectedName() const;
    std::vector<std::u16string> ShownExtensions() const;

    zelvo::HighlighterList& list_;
    bool filling_ = false;
    QListWidget* CheckListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtExt = nullptr;
    QListWidget* ExtList = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnOk = nullptr;
};
