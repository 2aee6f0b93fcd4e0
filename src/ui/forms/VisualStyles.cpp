#include "ui/forms/VisualStyles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStyle>
#include <QStyleFactory>

namespace zelvo {

namespace {

struct StyleRegistry {
    QMap<QString, QString> sheets; // name -> file
    QString active = kPlainStyleName;
    QString plainStyle; // the Qt style the program started with
    bool plainKnown = false;
};

StyleRegistry& Registry()
{
    static StyleRegistry registry;
    return registry;
}

void RememberPlainStyle()
{
    StyleRegistry& r = Registry();
    if (!r.plainKnown && QApplication::style()) {
        r.plainStyle = QApplication::style()->name();
        r.plainKnown = true;
    }
}

} // namespace

void LoadStyleFiles(const QString& settingsFolder)
{
    RememberPlainStyle();
    const QDir styles(settingsFolder + QStringLiteral("/Styles"));
    if (settingsFolder.isEmpty() || !styles.exists())
        return;
    for (const QFileInfo& file :
         styles.entryInfoList({QStringLiteral("*.qss")}, QDir::Files | QDir::Readable)) {
        QFile sheet(file.absoluteFilePath());
        if (!sheet.open(QIODevice::ReadOnly))
            continue;
        const QString name = file.completeBaseName();
        // A sheet named like a style already known would hide it: the first one stays.
        if (!StyleExists(name))
            Registry().sheets.insert(name, file.absoluteFilePath());
    }
}

QStringList StyleNames()
{
    QStringList names{kPlainStyleName};
    for (const QString& key : QStyleFactory::keys())
        if (!names.contains(key, Qt::CaseInsensitive))
            names << key;
    for (auto it = Registry().sheets.cbegin(); it != Registry().sheets.cend(); ++it)
        if (!names.contains(it.key(), Qt::CaseInsensitive))
            names << it.key();
    return names;
}

bool StyleExists(const QString& name)
{
    return StyleNames().contains(name, Qt::CaseInsensitive);
}

bool SetApplicationStyle(const QString& name)
{
    RememberPlainStyle();
    StyleRegistry& r = Registry();
    if (name == r.active)
        return true;
    QString sheet;
    QString qtStyle;
    if (name == kPlainStyleName) {
        qtStyle = r.plainStyle;
    } else if (auto it = r.sheets.constFind(name); it != r.sheets.cend()) {
        QFile file(it.value());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        sheet = QString::fromUtf8(file.readAll());
        qtStyle = r.plainStyle;
    } else if (QStyleFactory::keys().contains(name)) {
        qtStyle = name;
    } else {
        return false;
    }
    if (!qtStyle.isEmpty() && QApplication::style()->name().compare(qtStyle, Qt::CaseInsensitive) != 0) {
        QStyle* style = QStyleFactory::create(qtStyle);
        if (!style)
            return false;
        QApplication::setStyle(style);
    }
    qApp->setStyleSheet(sheet);
    r.active = name;
    return true;
}

QString ApplicationStyleName()
{
    return Registry().active;
}

} // namespace zelvo
