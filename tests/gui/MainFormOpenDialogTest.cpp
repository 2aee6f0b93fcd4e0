// File > Open: what the dialog is asked and how its choices open the files.
#include "app/forms/FileDialogs.h"
#include "app/forms/MainForm.h"
#include "app/forms/OpeningController.h"
#include "app/forms/MacroController.h"
#include "app/forms/SavingController.h"
#include "platform/CodePages.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTabWidget>

#include <string>
#include <vector>

namespace {

// Drives the window's File > Open command and File > New menu without a real file dialog. The
// fixture installs a scripted dialog that shares two objects with it by reference: a test fills
// `answer`, calls `emfOpenClick()`, then checks the pages that opened, and can read `asked` for
// what the window requested. The New menu tests build their own `TMainForm`, with highlighters
// written to its settings store or read from an ini file, and address entries by position, so a
// change to the menu's layout shifts their indices.
class FakeOpenDialog final : public zelvo::OpenDialog {
public:
    explicit FakeOpenDialog(zelvo::OpenDialogAnswer& a, zelvo::OpenDialogRequest& r) : answer_(a), request_(r)
    {
    }
    bool Execute(QWidget*, const zelvo::OpenDialogRequest& request, zelvo::OpenDialogAnswer& answer) override
    {
        // Recorded before the result is decided, so a cancelled dialog leaves its request behind
        // too.
        request_ = request;
        answer = answer_;
        // An empty file list means cancelled, which is therefore what an untouched `answer` gives.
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
        // The dialog keeps references, so what a test puts in `answer` later is what the next
        // `Execute` returns. Both objects are declared after `form`, but all members exist by the
        // time this body runs.
        form.Opening().SetOpenDialog(std::make_unique<FakeOpenDialog>(answer, asked));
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
    // Handed over as b, A, c, so pages opened in the given order would fail the check below.
    // Sorting gives A, b, c whether or not case counts.
    for (const char* leaf : {"b.txt", "A.txt", "c.txt"}) {
        dir.Write(leaf, "x");
        answer.files << QString::fromStdString(dir.File(leaf));
    }
    form.Opening().emfOpenClick();
    // Fatal on failure, since the loop below asks for pages 0 to 2.
    ASSERT_EQ(form.GetPageCount(), 3);
    const char* order[] = {"A.txt", "b.txt", "c.txt"};
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(zelvo::test::EditorProbe(*MemoAt(page)).FilePath(), dir.File16(order[page]));
    // Five entries make index 4 valid, the highest one the encoding test chooses.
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
        // Index into the dialog's encoding list: 0 leaves the choice to detection, 2 gives UTF-8
        // and 4 gives UTF-16 BE.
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
        form.Opening().emfOpenClick();
        TQXMemo* memo = form.MemoHost()->Memo();
        EXPECT_EQ(zelvo::test::EditorProbe(*memo).SaveCodePage(), c.codePage);
        EXPECT_EQ(zelvo::test::EditorProbe(*memo).ReadOnly(), c.readOnly);
        // Two cases use utf8.txt; closing it here lets the second open it afresh with its own
        // entry and check boxes.
        form.Saving().CloseDocument(memo);
    }
    // The cases compare only code page and read-only state. This opens be.txt once more to prove
    // the text is decoded: bytes 00 68 00 69 must read as "hi".
    answer.files = {QString::fromStdString(dir.File("be.txt"))};
    answer.encodingIndex = 4;
    answer.readOnly = false;
    form.Opening().emfOpenClick();
    EXPECT_EQ(zelvo::test::ShownEditor(form).MemoText(), u"hi");
}

TEST_F(MainFormOpenDialog, CancellingOpensNothing)
{
    // `answer` is untouched, so its file list is empty and the dialog reports a cancel.
    form.Opening().emfOpenClick();
    EXPECT_EQ(form.GetPageCount(), 0);
}

} // namespace

namespace {

TEST(MainFormNewMenu, IsBuiltOnceAndItsBinaryEntryMakesABinaryDocument)
{
    TMainForm form;
    // The highlighter has to be in the store before `FillNewFileMenu()` runs, as a later fill adds
    // nothing.
    form.SettingsStore().WriteString(u"Syntaxlist", u"List", u"Python");
    form.SettingsStore().WriteString(u"Python", u"Ext", u".py");
    QMenu* menu = form.Submenu(QStringLiteral("emfNewFile"));
    ASSERT_NE(menu, nullptr);
    form.Opening().FillNewFileMenu();
    // Positions used below: 0 to 2 are the file types, 3 a separator, 4 Python, 5 a separator and
    // 6 the dialog entry.
    const int entries = static_cast<int>(menu->actions().size());
    EXPECT_EQ(entries, 7)
        << "three file types, a separator, one highlighter, a separator, the highlighters dialog";
    EXPECT_TRUE(menu->actions()[5]->isSeparator());
    EXPECT_EQ(menu->actions()[6]->text(), QStringLiteral("Highlighters..."));
    form.Opening().FillNewFileMenu();
    EXPECT_EQ(static_cast<int>(menu->actions().size()), entries);
    // The tool button drops the same menu down.
    auto* button = qobject_cast<QToolButton*>(
        form.Toolbar()->widgetForAction(form.CommandItem(QStringLiteral("tbNew"))));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), menu);
    QMenu* binary = menu->actions()[2]->menu();
    ASSERT_NE(binary, nullptr);
    binary->actions().front()->trigger();
    ASSERT_EQ(form.GetPageCount(), 1);
    EXPECT_TRUE(zelvo::test::ShownEditor(form).BinaryMode());
    // Python's submenu lists its extensions; the first and only one configured is .py.
    menu->actions()[4]->menu()->actions().front()->trigger();
    EXPECT_TRUE(zelvo::test::ShownEditor(form).FilePath().ends_with(u".py"));
}

// File > New opens: the File menu fills it as it opens, with the document kinds of the
// settings folder's highlighters after the fixed ones, and an entry makes a new document.
TEST(MainFormNewMenu, FillsAsTheFileMenuOpensAndMakesADocumentOfTheChosenKind)
{
    zelvo::test::TempDir dir;
    // The list names Ruby before Python, while the menu is expected to show Python first, so the
    // stored order is not the one shown.
    dir.Write("Zelvo.ini", "[Syntaxlist]\nList=Ruby|Python\n[Python]\nExt=.py\n[Ruby]\nExt=.rb|.rake\n");
    TMainForm form(dir.Path().u16string());
    form.show();
    QMenu* file = form.Submenu(QStringLiteral("emFile"));
    QMenu* menu = form.Submenu(QStringLiteral("emfNewFile"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(menu, nullptr);
    QAction* item = form.MenuItem(QStringLiteral("emfNewFile"));
    // The item is the submenu's own action, so its enabled state below is that of the whole New
    // entry.
    ASSERT_EQ(item, menu->menuAction());
    // An ASSERT inside a lambda leaves only the lambda, so the test itself runs on after a failed
    // wait.
    auto openFileMenu = [&] {
        file->popup(form.mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return file->isVisible(); }));
    };
    // Separators and the highlighters dialog entry have no submenu and are skipped, which leaves
    // three fixed kinds plus two highlighters.
    auto kinds = [&] {
        QStringList captions;
        for (QAction* entry : menu->actions())
            if (entry->menu())
                captions << entry->text();
        return captions;
    };
    EXPECT_FALSE(item->isEnabled()) << "empty until the File menu first opens";

    openFileMenu();
    EXPECT_TRUE(item->isEnabled());
    const QStringList shown = kinds();
    ASSERT_EQ(shown.size(), 5) << shown.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(shown.mid(3), QStringList({QStringLiteral("Python"), QStringLiteral("Ruby")}));
    file->hide();
    openFileMenu();
    EXPECT_EQ(kinds(), shown) << "built once";
    file->hide();

    // Index 5 follows three fixed kinds, a separator and Python. Ruby's `.rb|.rake` splits into
    // two entries, so index 1 is .rake.
    QMenu* ruby = menu->actions()[5]->menu();
    ASSERT_NE(ruby, nullptr);
    ASSERT_EQ(ruby->actions().size(), 2);
    EXPECT_EQ(ruby->actions()[1]->text(), QStringLiteral(".rake"));
    ruby->actions()[1]->trigger();
    ASSERT_EQ(form.GetPageCount(), 1);
    EXPECT_TRUE(zelvo::test::ShownEditor(form).FilePath().ends_with(u".rake"));

    // While a macro records, its document stays the one shown: no new one comes in front.
    QAction* record = form.MenuItem(QStringLiteral("emMacroQuickRec"));
    // Command states settle while events are processed, and a disabled action ignores `trigger()`,
    // so the test waits before recording and again before stopping.
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return record->isEnabled(); }));
    record->trigger();
    ASSERT_TRUE(form.Macros().MacroRecording());
    openFileMenu();
    EXPECT_FALSE(item->isEnabled());
    file->hide();
    QAction* stop = form.MenuItem(QStringLiteral("emMacroStop"));
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return stop->isEnabled(); }));
    stop->trigger();
    // Opened again after the stop to show that the block lasts only as long as the recording.
    openFileMenu();
    EXPECT_TRUE(item->isEnabled());
    file->hide();
}

} // namespace
