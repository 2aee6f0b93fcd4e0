// The completion list in the window, opened by the characters that start it after a pause
// (a property's colon in a style sheet, a blank inside a tag, a tag's start, a member dot)
// and by Ctrl+Space, filtered by the word part left of the caret as it opens.
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"

#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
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
    TQXMemo* Open(const std::string& name, const std::string& text)
    {
        settings.Write(name, text);
        if (!form.OpenFile(QString::fromStdString(settings.File(name))))
            return nullptr;
        TQXMemo* memo = form.MemoHost()->Memo();
        const int last = memo->Lines()->Count() - 1;
        const int end = memo->GetLineLength(last);
        memo->PlaceCaretAndSelection(end, last, end, last, end, last);
        form.MemoHost()->setFocus();
        return memo;
    }
    static std::vector<std::u16string> Shown(const TQXMemo& memo)
    {
        std::vector<std::u16string> out;
        for (const auto& item : memo.CompletionForm().FList.Items())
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
        TQXMemo* memo = Open(c.file, c.text);
        ASSERT_NE(memo, nullptr);
        QTest::keyClicks(form.MemoHost(), c.typed);
        EXPECT_TRUE(zelvo::test::ProcessUntil([&] { return memo->CompletionPopupVisible(); }, 4000));
        const std::vector<std::u16string> shown = Shown(*memo);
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
    TQXMemo* memo = Open("e.css", "p {\n  color: r");
    ASSERT_NE(memo, nullptr);
    QTest::keyClick(form.MemoHost(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return memo->CompletionPopupVisible(); }, 4000));
    const std::vector<std::u16string> shown = Shown(*memo);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(std::find(shown.begin(), shown.end(), u"red"), shown.end());
    for (const std::u16string& s : shown)
        EXPECT_EQ(s.substr(0, 1), u"r") << std::string(s.begin(), s.end());
    EXPECT_EQ(memo->CompletionForm().FList.ItemIndex, 0);
    memo->HideFormAutoCompletion();
}

} // namespace
