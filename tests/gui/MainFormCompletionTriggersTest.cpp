// The completion list in the window, opened by the characters that start it after a pause
// (a property's colon in a style sheet, a blank inside a tag, a tag's start, a member dot)
// and by Ctrl+Space, filtered by the word part left of the caret as it opens.
#include "app/forms/MainForm.h"
#include "editor/AutoCompletion.h"
#include "editor/MemoPopupWindows.h"
#include "platform/qt/QtMemoHost.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

class CompletionTriggers : public ::testing::Test {
protected:
    CompletionTriggers() : form(zelvo::test::ProvidedFolder(settings))
    {
        form.resize(1000, 600);
        form.show();
    }
    // The document with the caret at its end, the editor focused.
    std::optional<zelvo::test::EditorProbe> Open(const std::string& name, const std::string& text)
    {
        settings.Write(name, text);
        if (!form.OpenFile(QString::fromStdString(settings.File(name))))
            return std::nullopt;
        const zelvo::test::EditorProbe memo = zelvo::test::ShownEditor(form);
        const int last = memo.RowCount() - 1;
        const int end = memo.LineLength(last);
        memo.PlaceCaretAndSelection(end, last, end, last, end, last);
        form.MemoHost()->setFocus();
        return memo;
    }
    TAutoForm& List() const { return form.MemoHost()->Popups()->CompletionForm(); }
    std::vector<std::u16string> Shown() const
    {
        std::vector<std::u16string> out;
        for (const auto& item : List().FList.Items())
            out.push_back(item.text);
        return out;
    }

    zelvo::test::TempDir settings;
    TMainForm form;
};

TEST_F(CompletionTriggers, EachTriggerOpensTheListAfterAPause)
{
    struct Case {
        const char* name;
        std::string file, text;
        QString typed;
        std::u16string offered; // an item the list holds; empty: any
    };
    const std::vector<Case> cases = {
        {"a property's colon", "a.css", "p {\n  color", QStringLiteral(":"), u"red"},
        {"a blank inside a tag", "b.html", "<a", QStringLiteral(" "), u"href"},
        {"a tag's start", "c.html", "", QStringLiteral("<"), u"div"},
        {"a member dot", "d.js", "var obj = {a: 1};\nobj", QStringLiteral("."), u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<zelvo::test::EditorProbe> memo = Open(c.file, c.text);
        ASSERT_TRUE(memo.has_value());
        QTest::keyClicks(form.MemoHost(), c.typed);
        EXPECT_TRUE(zelvo::test::ProcessUntil([&] { return memo->CompletionPopupVisible(); }, 4000));
        const std::vector<std::u16string> shown = Shown();
        EXPECT_FALSE(shown.empty());
        if (!c.offered.empty()) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), c.offered), shown.end())
                << std::string(c.offered.begin(), c.offered.end());
        }
        memo->HideFormAutoCompletion();
    }
}

// Ctrl+Space after "color: r" opens the values that begin with "r", the first one selected:
// the list opened whole with "aqua" selected.
TEST_F(CompletionTriggers, CtrlSpaceOpensTheListFilteredByTheWordLeftOfTheCaret)
{
    const std::optional<zelvo::test::EditorProbe> memo = Open("e.css", "p {\n  color: r");
    ASSERT_TRUE(memo.has_value());
    QTest::keyClick(form.MemoHost(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return memo->CompletionPopupVisible(); }, 4000));
    const std::vector<std::u16string> shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(std::find(shown.begin(), shown.end(), u"red"), shown.end());
    for (const std::u16string& s : shown)
        EXPECT_EQ(s.substr(0, 1), u"r") << std::string(s.begin(), s.end());
    EXPECT_EQ(List().FList.ItemIndex, 0);
    memo->HideFormAutoCompletion();
}

} // namespace
