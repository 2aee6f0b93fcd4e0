// Help > About: the version line in the user's language, the caption without a text of its
// own, the name's colours without a style, and Esc.
#include "app/forms/MainForm.h"
#include "ui/forms/AboutBox.h"

#include "platform/qt/QtMemoHost.h"

#include "EditorProbe.h"
#include "CommandDialog.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

class AboutBox : public ::testing::Test {
protected:
    zelvo::test::TempDir settings;
    TMainForm form{settings.Path().u16string()};
};

TEST_F(AboutBox, TheVersionSpeaksTheLanguageAndEscCloses)
{
    settings.Write("Language/eng.ini", "\xEF\xBB\xBF[Addons]\r\n029=Vers\xC3\xA3o\r\n");
    form.LoadLanguage();
    form.show();
    QString caption, version;
    zelvo::EmbossColors colours{};
    bool closed = false;
    zelvo::test::RunCommandDialog<TAboutBox>(form, form.MenuItem(QStringLiteral("emhAbout")),
                                             [&](TAboutBox& box) {
                                                 caption = box.windowTitle();
                                                 version = box.Version->text();
                                                 colours = box.ElLabel1->Colors();
                                                 QTest::keyClick(&box, Qt::Key_Escape);
                                                 closed = !box.isVisible();
                                             });
    EXPECT_EQ(version, QStringLiteral("Vers\u00E3o 0.1 (64-bit)"));
    EXPECT_EQ(caption, QStringLiteral(" About"));
    EXPECT_EQ(colours.fontColor, RGBColor(51, 51, 51)) << "the plain look derives the name from black";
    EXPECT_EQ(colours.farColor, clBlack);
    EXPECT_TRUE(closed);
    // The build was given no forum or donation page: nothing to open, and nothing shown.
    for (const char* page : {"emhForum", "emhDonate"}) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(form.MenuItem(QString::fromLatin1(page))->isEnabled());
        EXPECT_FALSE(form.MenuItem(QString::fromLatin1(page))->isVisible());
    }
}

// The program ships its change history: Help > Change History opens it from a new settings
// folder.
TEST(HelpMenu, ChangeHistoryOpensTheShippedHistory)
{
    zelvo::test::TempDir dir;
    TMainForm form{zelvo::test::ProvidedFolder(dir)};
    form.show();
    emit form.Submenu(QStringLiteral("emHelp"))->aboutToShow();
    QAction* history = form.MenuItem(QStringLiteral("emhChanges"));
    ASSERT_TRUE(history->isEnabled());
    history->trigger();
    QCoreApplication::processEvents();
    TQXMemo* memo = form.MemoHost() ? form.MemoHost()->Memo() : nullptr;
    ASSERT_NE(memo, nullptr);
    const zelvo::test::EditorProbe shown(*memo);
    EXPECT_TRUE(QString::fromStdU16String(shown.FilePath()).endsWith(QStringLiteral("/ReadMe/History.txt")));
    EXPECT_EQ(shown.Row(0), u"Zelvo change history");
}

} // namespace
