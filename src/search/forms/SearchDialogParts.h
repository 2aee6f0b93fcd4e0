#pragma once
// What the search dialogs share: their texts from the language file, their history boxes
// kept in the settings store, and option boxes stored as booleans.
#include <QDialog>
#include <QString>

#include <string_view>

class QCheckBox;
class QComboBox;
class QPushButton;
class QGroupBox;
class QRadioButton;
class QWidget;
class TMemIniFileW;

namespace zelvo {

class SearchWindowHost;

// The text of [Section] Key in the chosen language, Default when it has none.
QString LanguageText(const SearchWindowHost& form, std::u16string_view section, std::u16string_view key,
                     std::u16string_view def);

// The stored list (U+000C between the items) into the box, its first item shown.
void LoadHistory(TMemIniFileW& ini, std::u16string_view section, std::u16string_view key, QComboBox* box);
// The box's text at the top of its list when it is new, the list cut to Max items and stored.
void StoreHistory(TMemIniFileW& ini, std::u16string_view section, std::u16string_view key, QComboBox* box,
                  int max);
// How many texts each history keeps: [Search] FindHistoryMax, 15 when unset.
int FindHistoryMax(TMemIniFileW& ini);

// A check box of a dialog's option group with its stored key and caption.
struct StoredOption {
    const char* name;
    std::u16string_view key;        // in the dialog's settings section
    std::u16string_view captionKey; // in [FindReplace]
    std::u16string_view caption;
};
QCheckBox* OptionBox(const SearchWindowHost& form, const StoredOption& option, QWidget* parent);

// The "Scope" group of a dialog with its two choices, the first one checked.
struct ScopeChoice {
    const char* name;
    std::u16string_view captionKey, caption; // in [FindReplace]
};
QGroupBox* ScopeGroup(const SearchWindowHost& form, const char* name, const ScopeChoice (&choices)[2],
                      QRadioButton* (&buttons)[2], QWidget* parent);

// A search dialog: a fixed dialog frame with only the close button, and its check boxes and
// buttons by their names (cbRegEx, btnOk...).
class NamedControlsDialog : public QDialog {
public:
    NamedControlsDialog(QWidget* parent, const char* name, const QString& title);
    QCheckBox* Option(const QString& name) const;
    QPushButton* Button(const QString& name) const;
};

} // namespace zelvo
