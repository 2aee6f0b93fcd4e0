#include "search/forms/SearchDialogParts.h"

#include "app/forms/MainForm.h"
#include "search/forms/SearchBars.h"
#include "textbuf/MemIni.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace zelvo {

QString LanguageText(const TMainForm& form, std::u16string_view section, std::u16string_view key,
                     std::u16string_view def)
{
    std::u16string text;
    form.ReadWideString(section, key, def, text);
    return QString::fromStdU16String(text);
}

void LoadHistory(TMemIniFileW& ini, std::u16string_view section, std::u16string_view key, QComboBox* box)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(SearchBars::SplitHistory(QString::fromStdU16String(ini.ReadString(section, key, u""))));
    box->setEditText(box->count() > 0 ? box->itemText(0) : QString());
}

void StoreHistory(TMemIniFileW& ini, std::u16string_view section, std::u16string_view key, QComboBox* box, int max)
{
    SearchBars::AddToHistory(box, box->currentText());
    ini.WriteString(section, key, SearchBars::JoinHistory(SearchBars::Items(box), max).toStdU16String());
}

int FindHistoryMax(TMemIniFileW& ini)
{
    return std::max(ini.ReadInteger(u"Search", u"FindHistoryMax", 15), 0);
}

QCheckBox* OptionBox(const TMainForm& form, const StoredOption& option, QWidget* parent)
{
    auto* box = new QCheckBox(LanguageText(form, u"FindReplace", option.captionKey, option.caption), parent);
    box->setObjectName(QString::fromLatin1(option.name));
    return box;
}

} // namespace zelvo
