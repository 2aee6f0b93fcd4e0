// Alt with a letter reaches one item: within each menu of the window no two items share a
// mnemonic.
#include "app/forms/MainForm.h"

#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <string>

namespace {

// The letter after the first lone "&", lower case; none when the text has none.
QChar Mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

void ExpectUniqueMnemonics(const QString& where, const QList<QAction*>& actions)
{
    std::map<QChar, QString> seen;
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QChar c = Mnemonic(a->text());
        if (c.isNull())
            continue;
        const auto [at, added] = seen.emplace(c, a->text());
        EXPECT_TRUE(added) << where.toStdString() << ": \"" << at->second.toStdString() << "\" and \""
                           << a->text().toStdString() << "\" share " << QString(c).toStdString();
    }
}

// Over the program's data: the captions, and so their mnemonics, come from its language file.
TEST(MainFormMenus, WithinEachMenuNoTwoItemsShareAMnemonic)
{
    zelvo::test::TempDir settings;
    TMainForm form(zelvo::test::ProvidedFolder(settings));
    form.show();
    form.NewFileMenuItemClick();
    QCoreApplication::processEvents();
    ExpectUniqueMnemonics(QStringLiteral("menu bar"), form.menuBar()->actions());
    int menus = 0;
    for (QMenu* menu : form.findChildren<QMenu*>()) {
        // Menus built as they open are built here.
        emit menu->aboutToShow();
        ExpectUniqueMnemonics(menu->objectName() + QStringLiteral(" ") + menu->title(), menu->actions());
        ++menus;
    }
    EXPECT_GT(menus, 10);
}

} // namespace
