/*
 * Keeps one registry of loaded style sheets and of the look the program began with, and switches
 * the whole application between plain look, Qt styles and sheets. A name is resolved into a Qt
 * style plus sheet text by StyleLookOf; SetApplicationStyle puts that pair in force, while
 * StylePalette only works out colours from it. The starting look has to be captured before the
 * first switch, so the functions that load, resolve or apply a style see to that first. Sheet
 * files are read anew at each resolving, since the registry holds only their paths.
 */
#include "ui/forms/VisualStyles.h"

#include "platform/qt/QtIconTheme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <memory>

namespace zelvo {

namespace {

// State shared by all functions here. The plain fields mean something only once plainKnown is set.
struct StyleRegistry {
    QMap<QString, QString> sheets; // name -> file
    QString active = kPlainStyleName;
    QString plainStyle; // the Qt style the program started with
    QPalette plainPalette;
    bool plainKnown = false;
};

// The one registry is built on the first call, and callers get a reference, so changes made by one
// function are seen through references others already hold.
StyleRegistry& Registry()
{
    static StyleRegistry registry;
    return registry;
}

// Captures style and palette once. A later call must not overwrite them: by then another style may
// be in force, and the way back to the plain look would be lost.
void RememberPlainStyle()
{
    StyleRegistry& r = Registry();
    if (!r.plainKnown && QApplication::style()) {
        r.plainStyle = QApplication::style()->name();
        r.plainPalette = QApplication::palette();
        r.plainKnown = true;
    }
}

// The colours a sheet gives a window, a button and an input field, taken from widgets it has
// polished: parts the sheet leaves to the style, and the window's own colour reading, then
// match the sheet. An empty sheet: the application's, in force.
QPalette SheetPalette(QPalette palette, const QString& sheet = QString())
{
    QWidget frame;
    // The three probes are children of frame, so they inherit this palette and the sheet, and go
    // when frame does.
    frame.setPalette(palette);
    if (!sheet.isEmpty())
        frame.setStyleSheet(sheet);
    QWidget* window = new QWidget(&frame);
    QPushButton* button = new QPushButton(&frame);
    QLineEdit* field = new QLineEdit(&frame);
    struct Role {
        const QWidget* probe;
        QPalette::ColorRole role;
    };
    const Role roles[] = {
        {window, QPalette::Window},       {window, QPalette::WindowText},
        {window, QPalette::Highlight},    {window, QPalette::HighlightedText},
        {button, QPalette::Button},       {button, QPalette::ButtonText},
        {field, QPalette::Base},          {field, QPalette::Text},
        {field, QPalette::AlternateBase}, {field, QPalette::PlaceholderText},
    };
    // Sheet colours reach a widget's palette when it is polished, which normally waits until it is
    // shown. These probes are never shown, so polishing is forced before their palettes are read.
    frame.ensurePolished();
    for (QWidget* probe : {window, static_cast<QWidget*>(button), static_cast<QWidget*>(field)})
        probe->ensurePolished();
    // Only the Active and Inactive groups are taken over; Disabled colours stay those of the
    // palette passed in.
    for (const Role& r : roles)
        for (auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, r.role, r.probe->palette().color(group, r.role));
    return palette;
}

// A sheet's images named by a relative path lie beside the sheet, wherever the program was
// started from: such a path is made whole from the sheet's folder.
QString WithImagesBesideIt(const QString& sheet, const QString& folder)
{
    // Group 1 is the optional opening quote, which must also close the path; group 2 is the path
    // itself.
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*(["']?)([^"')]+)\1\s*\))"));
    const QDir dir(folder);
    QString out;
    qsizetype copied = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString path = m.captured(2).trimmed();
        // An absolute path or a ":" resource path is left alone. As copied does not move, its text
        // goes out unchanged with the next piece or the tail.
        if (!QDir::isRelativePath(path) || path.startsWith(QLatin1Char(':')))
            continue;
        out += QStringView(sheet).mid(copied, m.capturedStart() - copied);
        // With the folder "/cfg/Styles", url(img/a.png) becomes url("/cfg/Styles/img/a.png").
        out += QStringLiteral("url(\"") + dir.absoluteFilePath(path) + QStringLiteral("\")");
        copied = m.capturedEnd();
    }
    out += QStringView(sheet).mid(copied);
    return out;
}

} // namespace

// Can be called again: names already known keep their path, and new files are added. An empty
// folder name returns early, as "/Styles" would otherwise be looked up at the root.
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
        // Only the last suffix is dropped: "dark.blue.qss" gives "dark.blue".
        const QString name = file.completeBaseName();
        // A sheet named like a style already known would hide it: the first one stays.
        if (!StyleExists(name))
            Registry().sheets.insert(name, file.absoluteFilePath());
    }
}

// The plain look comes first, then Qt's styles, then the sheets in key order. Names differing only
// in case are listed once, the earlier one winning, so Qt's own "Windows" key does not appear
// beside the plain look.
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

// The order of the tests decides who wins a name: plain look, then loaded sheet, then Qt style.
// look is emptied first, so a failure leaves nothing of an earlier result in it. Sheets are drawn
// over the plain Qt style.
bool StyleLookOf(const QString& name, StyleLook& look)
{
    RememberPlainStyle();
    const StyleRegistry& r = Registry();
    look = StyleLook{};
    if (name == kPlainStyleName) {
        look.qtStyle = r.plainStyle;
    } else if (auto it = r.sheets.constFind(name); it != r.sheets.cend()) {
        QFile file(it.value());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        look.sheet = WithImagesBesideIt(QString::fromUtf8(file.readAll()), QFileInfo(file).absolutePath());
        look.qtStyle = r.plainStyle;
    } else if (!name.isEmpty() && QStyleFactory::keys().contains(name, Qt::CaseInsensitive)) {
        look.qtStyle = name;
    } else {
        return false;
    }
    return true;
}

QPalette StylePalette(const QString& name)
{
    RememberPlainStyle();
    const StyleRegistry& r = Registry();
    StyleLook look;
    if (name == kPlainStyleName || !StyleLookOf(name, look))
        return r.plainPalette;
    if (!look.sheet.isEmpty())
        return SheetPalette(r.plainPalette, look.sheet);
    // This style is never given to the application, so it is owned and deleted here.
    const std::unique_ptr<QStyle> style(QStyleFactory::create(look.qtStyle));
    return style ? style->standardPalette() : r.plainPalette;
}

// Everything that can fail comes before the first change, which is why a False leaves the old
// style in force. Resolving the name also captures the plain look, so r.plainPalette is filled by
// the time it is used.
bool SetApplicationStyle(const QString& name)
{
    StyleRegistry& r = Registry();
    StyleLook look;
    if (!StyleLookOf(name, look))
        return false;
    // The Qt style is replaced only if its name differs, ignoring case. QApplication takes
    // ownership of the new one.
    if (!look.qtStyle.isEmpty() &&
        QApplication::style()->name().compare(look.qtStyle, Qt::CaseInsensitive) != 0) {
        QStyle* style = QStyleFactory::create(look.qtStyle);
        if (!style)
            return false;
        QApplication::setStyle(style);
    }
    // The probes take the colours the sheet leaves open from the plain palette, not from the
    // sheet before.
    QApplication::setPalette(r.plainPalette);
    // An empty text removes the sheet before. The sheet must be in force before the palette is
    // probed below, because SheetPalette is called there without one and reads the application's.
    qApp->setStyleSheet(look.sheet);
    if (!look.sheet.isEmpty())
        QApplication::setPalette(SheetPalette(r.plainPalette));
    // Comes after the last palette change, so the icons are chosen for the final colours.
    UseIconsFor(QApplication::palette());
    r.active = name;
    return true;
}

// The file is looked up on each call and its path replaces an earlier one of that name, so a
// theme's own sheet wins over a Qt style named alike. Without such a file, the name is resolved
// from what is already known.
bool ApplyThemeStyle(const QString& settingsFolder, const QString& style)
{
    RememberPlainStyle();
    if (style == kPlainStyleName)
        return SetApplicationStyle(style);
    const QString file = settingsFolder + QStringLiteral("/Styles/") + style + QStringLiteral(".qss");
    if (!settingsFolder.isEmpty() && !style.isEmpty() && QFileInfo::exists(file))
        Registry().sheets.insert(style, file);
    return SetApplicationStyle(style);
}

QString ApplicationStyleName()
{
    return Registry().active;
}

} // namespace zelvo
