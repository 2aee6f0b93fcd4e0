#include "platform/qt/QtIconTheme.h"

#include "platform/qt/QtText.h"
#include "platform/ToolbarImages.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <QStringList>

namespace zelvo {

void UseIconThemes()
{
    const QString fallback = QString::fromLatin1(kFallbackIconTheme);
    // The folder is named outright: a session's XDG_DATA_DIRS may leave it out.
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QString::fromLatin1(kSystemIconFolder)))
        paths.append(QString::fromLatin1(kSystemIconFolder));
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(fallback);
    // Qt asks the fallback only for a theme that inherits from nothing; "hicolor" holds
    // application icons alone, so a session left with it shows blank buttons.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QStringLiteral("hicolor"))
        QIcon::setThemeName(fallback);
}

void UseIconsFor(const QPalette& palette)
{
    UseIconThemes();
    static const QString kDark = QStringLiteral("-dark");
    const QString theme = QIcon::themeName();
    const QString light = theme.endsWith(kDark) ? theme.chopped(kDark.size()) : theme;
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    const QString wanted = dark ? light + kDark : light;
    if (wanted == theme)
        return;
    for (const QString& folder : QIcon::themeSearchPaths())
        if (QFileInfo::exists(folder + QLatin1Char('/') + wanted + QStringLiteral("/index.theme"))) {
            QIcon::setThemeName(wanted);
            return;
        }
}

void ShowToolbarImage(QAbstractButton& button, int index, const QString& text)
{
    UseIconThemes(); // also for a window made without the program's start
    const QIcon icon = QIcon::fromTheme(Q(ToolbarImageIcon(index)));
    if (icon.isNull())
        button.setText(text);
    else
        button.setIcon(icon);
}

} // namespace zelvo
