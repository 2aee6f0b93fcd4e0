// The tool bar's icons in a session that names no desktop icon theme (a bare X server, a
// window manager without a desktop): they come from the fallback theme the program names.
#include "app/forms/MainForm.h"
#include "platform/qt/QtIconTheme.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>

namespace {

TEST(ToolBarIcons, ShowWithoutADesktopTheme)
{
    QIcon::setThemeName(QString()); // as the session gives it: no theme of its own
    QIcon::setFallbackThemeName(QString());
    TMainForm form;
    ASSERT_NE(form.Toolbar(), nullptr);
    EXPECT_EQ(QIcon::fallbackThemeName(), QString::fromLatin1(zelvo::kFallbackIconTheme));
    EXPECT_TRUE(QIcon::themeSearchPaths().contains(QString::fromLatin1(zelvo::kSystemIconFolder)));
    const QList<QAction*> buttons = form.Toolbar()->actions();
    for (const char* command : {"NewAction", "OpenAction", "SaveAction"}) {
        SCOPED_TRACE(command);
        const auto found = std::find_if(buttons.begin(), buttons.end(), [&](const QAction* a) {
            return a->objectName() == QString::fromLatin1(command);
        });
        ASSERT_NE(found, buttons.end());
        const QPixmap image = (*found)->icon().pixmap(22, 22);
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace
