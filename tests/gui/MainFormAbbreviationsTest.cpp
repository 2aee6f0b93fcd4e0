// Format > Abbreviations in the window: the hint previewing the abbreviation before the caret,
// the list of Emmet abbreviations, the switches of the keys that expand one, the commands that
// expand or wrap, and the popup's history and favourites across a restart.
#include "app/forms/EmmetController.h"
#include "app/forms/MainForm.h"
#include "editor/MemoOptions.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "ui/forms/EmmetAbbreviationForm.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

namespace {

class Abbreviations : public ::testing::Test {
protected:
    Abbreviations() : form(zelvo::test::ProvidedFolder(settings)) { form.show(); }
    std::unique_ptr<zelvo::test::EditorProbe> Open(const std::string& name, const std::string& text)
    {
        settings.Write(name, text);
        if (!form.OpenFile(QString::fromStdString(settings.File(name))))
            return nullptr;
        auto memo = std::make_unique<zelvo::test::EditorProbe>(zelvo::test::ShownEditor(form));
        const int end = memo->Search().GetLineLength(0);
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

    // Runs a command that asks for an abbreviation and answers the popup: text typed, then
    // before (the popup, for more) and Enter.
    void Answer(const char* command, const QString& text,
                const std::function<void(TEmmetAbbreviationForm&)>& before = {})
    {
        bool asked = false;
        QTimer::singleShot(0, &form, [&] {
            auto* popup = form.findChild<TEmmetAbbreviationForm*>();
            if (!popup || !popup->isVisible())
                return;
            asked = true;
            QTest::keyClicks(popup->ComboBox1->lineEdit(), text);
            if (before)
                before(*popup);
            QTest::keyClick(popup->ComboBox1->lineEdit(), Qt::Key_Return);
            popup->hide(); // a failed answer must not leave the popup waiting
        });
        Run(command);
        EXPECT_TRUE(asked) << command;
    }
    static QStringList Items(const QComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        return items;
    }
    static QStringList Items(const QListWidget& list)
    {
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.item(i)->text();
        return items;
    }

    zelvo::test::TempDir settings;
    TMainForm form;
};

// Both hint commands show the preview of "ul>li*3" under its title, ending in the line that
// says how to expand it, and leave the text alone; a plain word gets no balloon.
TEST_F(Abbreviations, TheHintCommandsShowTheExpansionAndAPlainWordShowsNothing)
{
    for (const char* command : {"DisplayAbbrevHintAction", "ShowAbbreviationHintAction"}) {
        auto memo = Open("a.html", "ul>li*3");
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
    auto memo = Open("b.html", "hello");
    ASSERT_NE(memo, nullptr);
    Run("DisplayAbbrevHintAction");
    EXPECT_TRUE(Balloon().isEmpty());
}

TEST_F(Abbreviations, TheListCommandsOpenTheEmmetList)
{
    for (const char* command : {"DisplayAbbrevListAction", "ShowAbbreviationListAction"}) {
        auto memo = Open("a.html", "");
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
    auto memo = Open("a.html", "");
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
    EXPECT_TRUE(memo->Settings().Options().FTabShouldExpandAbbreviations) << "until the next apply";
    form.SetCustomize();
    EXPECT_FALSE(memo->Settings().Options().FTabShouldExpandAbbreviations);
    EXPECT_TRUE(memo->Settings().Options().FSpaceShouldExpandAbbreviations);
}

// Both commands that expand the abbreviation before the caret do so in an HTML document: the
// list with its items, the caret at the first item's stop.
TEST_F(Abbreviations, TheCommandsAtTheCaretExpandTheAbbreviationBeforeIt)
{
    for (const char* command : {"ExpandAbbrevAtCursorAction", "ExpandAbbreviationAtCursorAction"}) {
        SCOPED_TRACE(command);
        auto memo = Open(std::string(command) + ".html", "ul>li*2");
        ASSERT_NE(memo, nullptr);
        Run(command);
        // The second item's stop waits as its marker until Tab reaches it. The items are
        // indented as Tab indents, in spaces to the settings' tab width.
        EXPECT_EQ(memo->MemoTextLF(), u"<ul>\n   <li></li>\n   <li>{#2}</li>\n</ul>");
        EXPECT_EQ(memo->CurY(), 1) << "in the first item";
        EXPECT_EQ(memo->Search().Lines()->View(1).substr(memo->CurX()), u"</li>");
    }
}

// Expand Abbreviation puts what the popup was given at the caret; Wrap with Abbreviation wraps
// the caret's line after its indentation.
TEST_F(Abbreviations, ThePopupsCommandsExpandAndWrap)
{
    auto memo = Open("a.html", "");
    ASSERT_NE(memo, nullptr);
    Answer("ExpandAbbreviationAction", QStringLiteral("p.note"));
    EXPECT_EQ(memo->MemoTextLF(), u"<p class=\"note\"></p>");
    EXPECT_EQ(memo->CurX(), 16) << "between the tags";

    memo = Open("b.html", "    hello");
    ASSERT_NE(memo, nullptr);
    Answer("WrapWithAbbreviationAction", QStringLiteral("p"));
    EXPECT_EQ(memo->MemoTextLF(), u"    <p>hello</p>");
}

// An expansion by the window's commands leaves the caret between its tags, where the timer its
// clip starts opens no list: the next Enter breaks the row and leaves the tag whole.
TEST_F(Abbreviations, EnterAfterACommandsExpansionBreaksTheRow)
{
    struct Case {
        const char* command;
        std::string text; // before the caret
        QString answer;   // to the popup, for the command that asks
        std::u16string expanded;
    };
    const Case cases[] = {
        {"ExpandAbbrevAtCursorAction", "div", {}, u"<div>\n</div>"},
        {"ExpandAbbreviationAction", "", QStringLiteral("span.x"), u"<span class=\"x\">\n</span>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto memo = Open(std::string(c.command) + ".html", c.text);
        ASSERT_NE(memo, nullptr);
        form.MemoHost()->setFocus();
        if (c.answer.isEmpty())
            Run(c.command);
        else
            Answer(c.command, c.answer);
        // The window is active again once the popup has gone, as on a desktop.
        form.activateWindow();
        form.MemoHost()->setFocus();
        EXPECT_TRUE(memo->CompletionTimerRunning()) << "the clip's timer";
        EXPECT_TRUE(zelvo::test::ProcessUntil([&] { return !memo->CompletionTimerRunning(); }));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_EQ(memo->MemoTextLF(), c.expanded);
        EXPECT_FALSE(memo->CompletionPopupVisible());
    }
}

// The abbreviations given to the popup, newest first, and the favourites added there are in
// the popup of the next start.
TEST_F(Abbreviations, ThePopupsHistoryAndFavouritesSurviveARestart)
{
    ASSERT_NE(Open("a.html", ""), nullptr);
    Answer("ExpandAbbreviationAction", QStringLiteral("p.note"),
           [](TEmmetAbbreviationForm& popup) { popup.btnAdd->click(); });
    Answer("ExpandAbbreviationAction", QStringLiteral("ul>li"));
    EXPECT_EQ(form.SettingsStore().ReadString(u"Customize", u"EmmetAbbrHistory", u""),
              u"ul>li\u001Fp.note\u001F");
    EXPECT_EQ(form.SettingsStore().ReadString(u"Customize", u"AbbrevFavorites", u""), u"p.note\u001F");
    // The expansions are not kept.
    form.SetPromptHandler(
        [](std::u16string_view, std::u16string_view, TMsgDlgButtons, TMsgDlgType) { return 7; });
    form.close();

    TMainForm next(settings.Path().u16string());
    next.show();
    TEmmetAbbreviationForm& popup = next.EmmetCommands().AbbrevInputForm();
    EXPECT_EQ(Items(*popup.ComboBox1), (QStringList{QStringLiteral("ul>li"), QStringLiteral("p.note")}));
    EXPECT_EQ(Items(*popup.ListBox1), QStringList{QStringLiteral("p.note")});
}

} // namespace
