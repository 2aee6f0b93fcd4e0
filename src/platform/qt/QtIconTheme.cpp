#include "platform/qt/QtIconTheme.h"

#include "platform/qt/QtText.h"
#include "ui/ToolbarImages.h"

#include <QAbstractButton>
#include <QIcon>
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
