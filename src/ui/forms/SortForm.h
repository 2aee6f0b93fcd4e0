#pragma once
// The advanced sort dialog: up to four sort keys, each a checkable group with its columns,
// direction and comparison, and the duplicate options. Modeless and kept by the main window
// between uses: closing it only hides it. Sort asks the window to run the sort.
#include "commands/AdvancedSort.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelvo {
class LanguageStores;
}

class TSortForm : public QDialog {
    Q_OBJECT
public:
    TSortForm(const zelvo::LanguageStores& language, QWidget* owner);

    struct KeyControls {
        QGroupBox* Box = nullptr; // checkable: its check enables the key
        QLineEdit* ColumnStart = nullptr;
        QLineEdit* ColumnEnd = nullptr;
        QPushButton* GetColumn = nullptr;
        QGroupBox* Order = nullptr;
        QRadioButton* Ascending = nullptr;
        QRadioButton* Descending = nullptr;
        QCheckBox* IgnoreCase = nullptr;
        QCheckBox* Numeric = nullptr;
        QCheckBox* RemoveKeyDuplicates = nullptr;
        QCheckBox* OnlyKeepKeyDuplicates = nullptr;
    };
    std::array<KeyControls, 4> Keys;
    QCheckBox* cbRemoveDuplicates = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnSort = nullptr;
    QPushButton* btnCancel = nullptr;

    // The controls as they stand, the column texts as typed.
    TAdvancedSortOptions Options() const;

    // Set by the main window: the sort itself, the help for a context and topic, and the
    // sample line of the document shown for the column picker (none: no text editor).
    std::function<void()> OnSort;
    std::function<void(int Context, const QString& Topic)> OnHelp;
    std::function<std::optional<std::u16string>()> SampleLine;

    static constexpr int kHelpContext = 41;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void KeyChecked(int Key);
    void RemoveKeyDuplicatesClick(int Key);
    void OnlyKeepKeyDuplicatesClick(int Key);
    void GetColumnClick(int Key);
    // The picker shown modally for Start and End; False when it was cancelled.
    bool GetColumns(QString& Start, QString& End);

    const zelvo::LanguageStores& FLanguage;
};
