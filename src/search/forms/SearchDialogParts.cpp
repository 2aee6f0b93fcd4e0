/*
 * Builds the shared pieces of the search dialogs and moves histories between the settings store
 * and their boxes. Captions are looked up in the language store with a default passed along. The
 * builders give each widget an object name, and the dialog class finds it again by that name, so a
 * renamed widget is lost to its dialog. A history must be loaded and stored under the same section
 * and key.
 */
#include "search/forms/SearchDialogParts.h"

#include "search/forms/SearchWindowHost.h"
#include "search/forms/SearchBars.h"
#include "textbuf/MemIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace zelvo {

QString LanguageText(const SearchWindowHost& form, std::u16string_view section, std::u16string_view key,
                     std::u16string_view def)
{
    std::u16string text;
    form.ReadWideString(section, key, def, text);
    return QString::fromStdU16String(text);
}

void LoadHistory(TMemIniFileW& ini, std::u16string_view section, std::u16string_view key, QComboBox* box)
{
    // Signals stay blocked until the end of the function, so no change handler runs on a
    // half-filled list.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(SearchBars::SplitHistory(QString::fromStdU16String(ini.ReadString(section, key, u""))));
    box->setEditText(box->count() > 0 ? box->itemText(0) : QString());
}

void StoreHistory(TMemIniFileW& ini, std::u16string_view section, std::u16string_view key, QComboBox* box,
                  int max)
{
    // The current text goes in before the items are joined, so the stored string includes it.
    SearchBars::AddToHistory(box, box->currentText());
    ini.WriteString(section, key, SearchBars::JoinHistory(SearchBars::Items(box), max).toStdU16String());
}

int FindHistoryMax(TMemIniFileW& ini)
{
    // A negative setting counts as 0.
    return std::max(ini.ReadInteger(u"Search", u"FindHistoryMax", 15), 0);
}

QCheckBox* OptionBox(const SearchWindowHost& form, const StoredOption& option, QWidget* parent)
{
    auto* box = new QCheckBox(LanguageText(form, u"FindReplace", option.captionKey, option.caption), parent);
    box->setObjectName(QString::fromLatin1(option.name));
    return box;
}

QGroupBox* ScopeGroup(const SearchWindowHost& form, const char* name, const ScopeChoice (&choices)[2],
                      QRadioButton* (&buttons)[2], QWidget* parent)
{
    auto* group = new QGroupBox(LanguageText(form, u"FindReplace", u"030", u"Scope"), parent);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(group);
    for (int i = 0; i < 2; ++i) {
        // The buttons go back to the caller through the array, but the group owns them; sharing
        // that parent also makes them exclude each other.
        buttons[i] = new QRadioButton(
            LanguageText(form, u"FindReplace", choices[i].captionKey, choices[i].caption), group);
        buttons[i]->setObjectName(QString::fromLatin1(choices[i].name));
        layout->addWidget(buttons[i]);
    }
    buttons[0]->setChecked(true);
    return group;
}

NamedControlsDialog::NamedControlsDialog(QWidget* parent, const char* name, const QString& title)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QCheckBox* NamedControlsDialog::Option(const QString& name) const
{
    // The search covers nested children too, and gives null when no check box has this name.
    return findChild<QCheckBox*>(name);
}

QPushButton* NamedControlsDialog::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

} // namespace zelvo
