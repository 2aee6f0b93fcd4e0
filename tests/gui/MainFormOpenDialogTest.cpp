// File > Open: what the dialog is asked and how its choices open the files.
#include "app/forms/FileDialogs.h"
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/CodePages.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTabWidget>

#include <string>
#include <vector>

namespace {

class FakeOpenDialog final : public zelvo::OpenDialog {
public:
    explicit FakeOpenDialog(zelvo::OpenDialogAnswer& a, zelvo::OpenDialogRequest& r) : answer_(a), request_(r) {}
    bool Execute(QWidget*, const zelvo::OpenDialogRequest& request, zelvo::OpenDialogAnswer& answer) override
    {
        request_ = request;
        answer = answer_;
        return !answer.files.isEmpty();
    }

private:
    zelvo::OpenDialogAnswer& answer_;
    zelvo::OpenDialogRequest& request_;
};

class MainFormOpenDialog : public ::testing::Test {
protected:
    MainFormOpenDialog()
    {
        form.SetOpenDialog(std::make_unique<FakeOpenDialog>(answer, asked));
        form.show();
    }
    TQXMemo* MemoAt(int page) { return form.HostAt(page)->Memo(); }
    QTabWidget* tabs() { return form.findChild<QTabWidget*>(); }

    zelvo::test::TempDir dir;
    TMainForm form;
    zelvo::OpenDialogAnswer answer;
    zelvo::OpenDialogRequest asked;
};

TEST_F(MainFormOpenDialog, ChosenFilesOpenInTheOrderOfTheirNames)
{
    for (const char* leaf : {"b.txt", "A.txt", "c.txt"}) {
        dir.Write(leaf, "x");
        answer.files << QString::fromStdString(dir.File(leaf));
    }
    form.emfOpenClick();
    ASSERT_EQ(form.GetPageCount(), 3);
    const char* order[] = {"A.txt", "b.txt", "c.txt"};
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(MemoAt(page)->FilePath(), dir.File16(order[page]));
    ASSERT_GE(asked.encodings.size(), 5u);
    EXPECT_FALSE(asked.readOnlyText.isEmpty());
}

TEST_F(MainFormOpenDialog, TheEncodingEntryAndTheCheckBoxesDecideHowTheFileOpens)
{
    // "hi" in UTF-16 BE without a mark, which detection would not read as such.
    dir.Write("be.txt", std::string("\0h\0i", 4));
    dir.Write("utf8.txt", "\xC3\xA9t\xC3\xA9");
    struct Case {
        const char* leaf;
        int entry;
        bool readOnly, binary;
        int codePage;
    } cases[] = {
        {"be.txt", 4, false, false, zelvo::kCodePageUtf16BE},
        {"utf8.txt", 0, true, false, zelvo::kCodePageUtf8}, // detected
        {"utf8.txt", 2, false, false, zelvo::kCodePageUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        answer.files = {QString::fromStdString(dir.File(c.leaf))};
        answer.encodingIndex = c.entry;
        answer.readOnly = c.readOnly;
        answer.binary = c.binary;
        form.emfOpenClick();
        TQXMemo* memo = form.MemoHost()->Memo();
        EXPECT_EQ(static_cast<int>(memo->Lines()->FCodePage), c.codePage);
        EXPECT_EQ(memo->ReadOnly(), c.readOnly);
        form.CloseDocument(memo);
    }
    answer.files = {QString::fromStdString(dir.File("be.txt"))};
    answer.encodingIndex = 4;
    answer.readOnly = false;
    form.emfOpenClick();
    EXPECT_EQ(form.MemoHost()->Memo()->MemoText(), u"hi");
}

TEST_F(MainFormOpenDialog, CancellingOpensNothing)
{
    form.emfOpenClick();
    EXPECT_EQ(form.GetPageCount(), 0);
}

} // namespace

namespace {

TEST(MainFormNewMenu, IsBuiltOnceAndItsBinaryEntryMakesABinaryDocument)
{
    TMainForm form;
    form.SettingsStore().WriteString(u"Syntaxlist", u"List", u"Python");
    form.SettingsStore().WriteString(u"Python", u"Ext", u".py");
    QMenu* menu = form.Submenu(QStringLiteral("emfNewFile"));
    ASSERT_NE(menu, nullptr);
    form.FillNewFileMenu();
    const int entries = static_cast<int>(menu->actions().size());
    EXPECT_EQ(entries, 5) << "three file types, a separator, one highlighter";
    form.FillNewFileMenu();
    EXPECT_EQ(static_cast<int>(menu->actions().size()), entries);
    QMenu* binary = menu->actions()[2]->menu();
    ASSERT_NE(binary, nullptr);
    binary->actions().front()->trigger();
    ASSERT_EQ(form.GetPageCount(), 1);
    EXPECT_TRUE(form.MemoHost()->Memo()->BinaryMode());
    menu->actions()[4]->menu()->actions().front()->trigger();
    EXPECT_TRUE(form.MemoHost()->Memo()->FilePath().ends_with(u".py"));
}

} // namespace
