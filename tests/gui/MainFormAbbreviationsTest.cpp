// Format > Abbreviations in the window: the hint previewing the abbreviation before the caret,
// the list of Emmet abbreviations, and the switches of the keys that expand one.
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"

#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>

#include <string>

namespace {

class Abbreviations : public ::testing::Test {
protected:
    Abbreviations() : form(zelvo::test::ProvidedFolder(settings)) { form.show(); }
    TQXMemo* Open(const std::string& name, const std::string& text)
    {
        settings.Write(name, text);
        if (!form.OpenFile(QString::fromStdString(settings.File(name))))
            return nullptr;
        TQXMemo* memo = form.MemoHost()->Memo();
        const int end = memo->GetLineLength(0);
        memo->PlaceCaretAndSelection(end, 0, end, 0, end, 0);
        return memo;
    }
    // The balloon's title and text while it shows, else nothing.
    QStringList Balloon() const
    {
        auto* balloon = form.findChild<QWidget*>(QStringLiteral("AbbreviationHint"));
        if (!balloon || !balloon->isVisible())
            return {};
        QStringList texts;
        for (QLabel* label : balloon->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    void Run(const char* command)
    {
        form.UpdateActions();
        QAction* action = form.Action(QString::fromLatin1(command));
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }

    zelvo::test::TempDir settings;
    TMainForm form;
};

// Both hint commands show the preview of "ul>li*3" under its title, ending in the line that
// says how to expand it, and leave the text alone; a plain word gets no balloon.
TEST_F(Abbreviations, TheHintCommandsShowTheExpansionAndAPlainWordShowsNothing)
{
    for (const char* command : {"DisplayAbbrevHintAction", "ShowAbbreviationHintAction"}) {
        TQXMemo* memo = Open("a.html", "ul>li*3");
        ASSERT_NE(memo, nullptr);
        Run(command);
        const QStringList balloon = Balloon();
        ASSERT_EQ(balloon.size(), 2) << command;
        EXPECT_EQ(balloon[0], QStringLiteral("Emmet (html)"));
        // The expander's TABs as the document's tab size in blanks.
        const QString indent(memo->TabSize(), QLatin1Char(' '));
        EXPECT_TRUE(balloon[1].startsWith(QStringLiteral("<ul>\n") + indent + QStringLiteral("<li>")))
            << balloon[1].toStdString();
        EXPECT_TRUE(balloon[1].endsWith(QStringLiteral("</ul>\n\nPress [ENTER] to expand")))
            << balloon[1].toStdString();
        // The text the expansion puts in: its stops are not shown.
        EXPECT_TRUE(balloon[1].contains(QStringLiteral("<li></li>\n"))) << balloon[1].toStdString();
        EXPECT_FALSE(balloon[1].contains(QStringLiteral("${"))) << balloon[1].toStdString();
        EXPECT_EQ(memo->MemoTextLF(), u"ul>li*3");
        EXPECT_FALSE(memo->SelectionExists());
        memo->HideAbbreviationHint();
    }
    TQXMemo* memo = Open("b.html", "hello");
    ASSERT_NE(memo, nullptr);
    Run("DisplayAbbrevHintAction");
    EXPECT_TRUE(Balloon().isEmpty());
}

TEST_F(Abbreviations, TheListCommandsOpenTheEmmetList)
{
    for (const char* command : {"DisplayAbbrevListAction", "ShowAbbreviationListAction"}) {
        TQXMemo* memo = Open("a.html", "");
        ASSERT_NE(memo, nullptr);
        form.MemoHost()->setFocus();
        Run(command);
        EXPECT_TRUE(zelvo::test::ProcessUntil([&] { return memo->CompletionPopupVisible(); })) << command;
        memo->HideFormAutoCompletion();
    }
}

// Tab expands and Space does not as the settings start; a click flips the mark, writes the
// setting, and the open editor takes it when the settings are applied.
TEST_F(Abbreviations, TheTriggerSwitchesFlipTheirMarkAndSetting)
{
    TQXMemo* memo = Open("a.html", "");
    ASSERT_NE(memo, nullptr);
    QAction* tab = form.MenuItem(QStringLiteral("emfTabTrigger"));
    QAction* space = form.MenuItem(QStringLiteral("emfSpaceTrigger"));
    EXPECT_TRUE(tab->isChecked());
    EXPECT_FALSE(space->isChecked());
    EXPECT_TRUE(tab->isEnabled());
    tab->trigger();
    EXPECT_FALSE(tab->isChecked());
    EXPECT_EQ(form.SettingsStore().ReadString(u"EditorMisc", u"ExpandAbbreviationWithTab", u""), u"0");
    space->trigger();
    EXPECT_EQ(form.SettingsStore().ReadString(u"EditorMisc", u"ExpandAbbreviationWithSpace", u""), u"1");
    EXPECT_TRUE(memo->Options().FTabShouldExpandAbbreviations) << "until the next apply";
    form.SetCustomize();
    EXPECT_FALSE(memo->Options().FTabShouldExpandAbbreviations);
    EXPECT_TRUE(memo->Options().FSpaceShouldExpandAbbreviations);
}

} // namespace
