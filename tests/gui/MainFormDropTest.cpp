// Drops on the window as another program or our own editors make them: files on the tab bar
// and on an editor (with and without Alt), a browser's link, and text moved or copied within
// and between editors.
#include "app/forms/MainForm.h"
#include "editor/MemoOptions.h"
#include "editor/MemoEventHandlers.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include "EditorProbe.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Dragged in and over the point, then dropped there with the keys held; whether the widget
// took the drop. Queued work of the drop has run when this returns.
bool DropOn(QWidget* widget, QMimeData& data, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    // Both actions are offered, so it is left to the widget to choose between copying and moving
    // by the keys held.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(p, actions, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(widget, &enter);
    // A widget that refuses the entering drag gets no further events, as in a real drag, and the
    // drop counts as refused.
    if (!enter.isAccepted())
        return false;
    // All three events point to the same data without owning it. They are sent synchronously, so
    // it is enough that the caller keeps the data until this function returns.
    QDragMoveEvent move(p, actions, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(p), actions, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(widget, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

// The paths keep their order in the list of addresses, which the tests on tab order rely on. The
// caller owns the result and must hold it through the drop.
std::unique_ptr<QMimeData> Files(const std::vector<std::string>& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data->setUrls(urls);
    return data;
}

// A browser's named link: address and title on two lines, UTF-16.
std::unique_ptr<QMimeData> BrowserLink(const QString& url, const QString& title)
{
    auto data = std::make_unique<QMimeData>();
    const QString named = url + QLatin1Char('\n') + title;
    // The length is given in bytes, two per UTF-16 unit, in the machine's own byte order and
    // without a closing null. The byte array copies them, so the joined string may go away
    // afterwards.
    data->setData(QStringLiteral("text/x-moz-url"),
                  QByteArray(reinterpret_cast<const char*>(named.utf16()), named.size() * 2));
    // The plain text holds the address alone, so a title in the dropped result proves that the
    // named format was read.
    data->setText(url);
    return data;
}

// A window on a fresh folder for each test, with helpers that open documents and turn a text
// position into a point to drop on.
class MainFormDrop : public ::testing::Test {
protected:
    MainFormDrop() : form(dir.Path().u16string()) { form.show(); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        dir.Write(name, bytes);
        return dir.File(name);
    }
    // A failed opening is recorded but does not stop the test, since a fatal assertion cannot be
    // used in a function that returns a value. The host returned is the shown one and stays the
    // window's property.
    zelvo::QtMemoHost* Open(const std::string& name, const std::string& bytes)
    {
        EXPECT_TRUE(form.OpenFile(QString::fromStdString(Write(name, bytes))));
        return form.MemoHost();
    }
    // Bare file names in tab order, so that the tests need not know the temporary folder. Pages
    // without an editor are left out.
    std::vector<std::u16string> TabFiles() const
    {
        std::vector<std::u16string> names;
        for (int i = 0; i < form.PageControl()->count(); ++i)
            if (auto* host = form.HostAt(i))
                names.push_back(std::filesystem::path(zelvo::test::EditorProbe(*host->Memo()).FilePath())
                                    .filename()
                                    .u16string());
        return names;
    }
    // The point lies one pixel inside the left edge of the character and halfway down its row, so
    // it stands for the caret position before that character. In "[]", column 1 is the gap between
    // the brackets. A column just past the end of the row is used too, to drop behind the text.
    static QPoint At(zelvo::QtMemoHost* host, int col, int row)
    {
        const TRect r = zelvo::test::EditorProbe(*host->Memo()).CharRect(col, row);
        return {r.Left + 1, r.Top + r.Height() / 2};
    }

    // The folder is declared before the window because the window's constructor takes its path. It
    // is also destroyed after the window for that reason.
    zelvo::test::TempDir dir;
    TMainForm form;
};

TEST_F(MainFormDrop, FilesOnTheTabBarOpenInTheirOrderAndFoldersAreSkipped)
{
    // They are dropped as b, c, a, so tabs sorted by name or by time of creation would not pass.
    const std::string a = Write("a.txt", "A"), b = Write("b.txt", "B"), c = Write("c.txt", "C");
    std::filesystem::create_directories(dir.File("folder"));
    // The folder stands between files, so skipping it must not end the opening of those that
    // follow.
    auto data = Files({b, dir.File("folder"), c, a});
    EXPECT_TRUE(DropOn(form.PageControl(), *data, {20, 5}));
    EXPECT_EQ(TabFiles(), (std::vector<std::u16string>{u"b.txt", u"c.txt", u"a.txt"}));
    ASSERT_NE(form.MemoHost(), nullptr);
    EXPECT_EQ(zelvo::test::EditorProbe(*form.MemoHost()->Memo()).MemoTextLF(), u"A")
        << "the last one opened is shown";
}

TEST_F(MainFormDrop, FilesOnAnEditorOpenAndWithAltBecomeOneLinkEach)
{
    zelvo::QtMemoHost* page = Open("page.html", "<p>\n</p>");
    const std::string one = Write("one.txt", "1"), two = Write("two.txt", "2");
    auto data = Files({one, two});

    // The caret is put at the start of the second row, the same place the drop is aimed at.
    zelvo::test::EditorProbe(*page->Memo()).SetTextCursor(0, 1, true);
    ASSERT_TRUE(DropOn(page, *data, At(page, 0, 1), Qt::AltModifier));
    EXPECT_EQ(TabFiles(), (std::vector<std::u16string>{u"page.html"})) << "Alt inserts, it does not open";
    const std::u16string text = zelvo::test::EditorProbe(*page->Memo()).MemoTextLF();
    EXPECT_NE(text.find(u"one.txt"), std::u16string::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(u"two.txt"), std::u16string::npos);
    EXPECT_LT(text.find(u"one.txt"), text.find(u"two.txt"));
    // The page's own two tags account for two of the angle brackets. Six in all leave four, two
    // for each file.
    EXPECT_EQ(std::count(text.begin(), text.end(), u'<') - 2, 4) << "an opening and a closing tag per file";

    // With Alt on the tab bar nothing happens; without it, the editor's drop opens them.
    EXPECT_TRUE(DropOn(form.PageControl(), *data, {20, 5}, Qt::AltModifier));
    // The drop was reported as taken all the same, so only the number of tabs shows that nothing
    // was opened.
    EXPECT_EQ(TabFiles().size(), 1u);
    // The same data is dropped a third time, now without Alt. The files open behind the page in
    // the order they were listed.
    EXPECT_TRUE(DropOn(page, *data, At(page, 0, 0)));
    EXPECT_EQ(TabFiles(), (std::vector<std::u16string>{u"page.html", u"one.txt", u"two.txt"}));
}

TEST_F(MainFormDrop, ABrowserLinkIsAnAnchorInMarkupAndTitleAndAddressInText)
{
    auto link = BrowserLink(QStringLiteral("https://example.org/a?b=1&c=2"), QStringLiteral("A <page>"));
    zelvo::QtMemoHost* html = Open("page.html", "x");
    // The flag has to be set before the drop, as it decides that the link goes in as an anchor.
    // The drop on notes.txt further down is made without setting it.
    zelvo::SettingsRoleOf(*html->Memo()).Options().FHtml = true; // as the markup highlighter leaves it
    // Column 1 is behind the "x", so the anchor follows it. The ampersand of the address and the
    // angle brackets of the title are both escaped, as they would otherwise be read as markup.
    ASSERT_TRUE(DropOn(html, *link, At(html, 1, 0)));
    EXPECT_EQ(zelvo::SearchRoleOf(*html->Memo()).Lines()->Get(0),
              u"x<a href=\"https://example.org/a?b=1&amp;c=2\">A &lt;page&gt;</a>");

    zelvo::QtMemoHost* text = Open("notes.txt", "x");
    // Dropped before the "x", which ends up directly behind the address: a line break parts title
    // and address, but none is added at the end. Nothing is escaped here.
    ASSERT_TRUE(DropOn(text, *link, At(text, 0, 0)));
    EXPECT_EQ(zelvo::test::EditorProbe(*text->Memo()).MemoTextLF(),
              u"A <page>\nhttps://example.org/a?b=1&c=2x");
}

// Text from another program goes in whole: its last character too.
TEST_F(MainFormDrop, TextFromAnotherProgramGoesInWhole)
{
    zelvo::QtMemoHost* host = Open("t.txt", "[]");
    QMimeData data;
    data.setText(QStringLiteral("abc"));
    // The brackets mark both ends of the insertion, so a lost last character would show as "[ab]".
    ASSERT_TRUE(DropOn(host, data, At(host, 1, 0)));
    EXPECT_EQ(zelvo::test::EditorProbe(*host->Memo()).MemoTextLF(), u"[abc]");
}

TEST_F(MainFormDrop, SelectionsMoveAndWithCtrlCopyWithinAndBetweenEditors)
{
    zelvo::QtMemoHost* from = Open("from.txt", "abcdef");
    zelvo::QtMemoHost* to = Open("to.txt", "123");
    // The keys choose between moving and copying, and the two texts are what each editor must hold
    // afterwards. Cases inside one editor expect the other to stay as it was.
    struct Case {
        const char* what;
        bool between;
        Qt::KeyboardModifiers keys;
        std::u16string from, to;
    };
    const Case cases[] = {
        {"moved inside one editor", false, Qt::NoModifier, u"defabc", u"123"},
        {"copied inside one editor", false, Qt::ControlModifier, u"abcdefabc", u"123"},
        {"moved to another editor", true, Qt::NoModifier, u"def", u"1abc23"},
        {"copied to another editor", true, Qt::ControlModifier, u"abcdef", u"1abc23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case changes at least one of the texts, so both are put back before the next one
        // selects and drags.
        zelvo::test::EditorProbe(*from->Memo()).SetMemoTextLF(u"abcdef");
        zelvo::test::EditorProbe(*to->Memo()).SetMemoTextLF(u"123");
        zelvo::test::EditorProbe(*from->Memo()).SetSelection2(0, 0, 3, 0);
        ASSERT_EQ(zelvo::test::EditorProbe(*from->Memo()).Selection(), u"abc");
        // The data is made from the selection as it stands, so the selection must come first. The
        // pointer returned is owned by the caller, here through the smart pointer.
        std::unique_ptr<QMimeData> data(from->SelectionDragData());
        zelvo::QtMemoHost* target = c.between ? to : from;
        // Inside one editor the target is column 6, measured before anything is removed. Copying
        // gives "abcdefabc", and a move then loses the first three letters and gives "defabc". In
        // the other editor column 1 turns "123" into "1abc23".
        ASSERT_TRUE(DropOn(target, *data, c.between ? At(to, 1, 0) : At(from, 6, 0), c.keys));
        // TextDragEnded is not called here, so the removal of moved text from its source has to
        // happen in the drop itself.
        EXPECT_EQ(zelvo::test::EditorProbe(*from->Memo()).MemoTextLF(), c.from);
        EXPECT_EQ(zelvo::test::EditorProbe(*to->Memo()).MemoTextLF(), c.to);
        EXPECT_EQ(zelvo::test::EditorProbe(*target->Memo()).Selection(), u"abc")
            << "the dropped text is selected";
    }
}

TEST_F(MainFormDrop, ADragEndingOnNothingLeavesACaretUnderThePointer)
{
    zelvo::QtMemoHost* host = Open("t.txt", "abcdef");
    zelvo::test::ProbedMemo memo = host->Memo();
    memo->SetSelection2(1, 0, 4, 0);
    // The first argument tells whether the drag ended in a drop that was taken. The point is then
    // ignored and the selection "bcd" stays.
    host->TextDragEnded(true, At(host, 5, 0));
    EXPECT_EQ(memo->Selection(), u"bcd") << "a drop somewhere keeps it";
    // With no drop taken, the same point clears the selection and puts the caret at column 5,
    // while the text stays whole.
    host->TextDragEnded(false, At(host, 5, 0));
    EXPECT_FALSE(memo->SelectionExists());
    EXPECT_EQ(memo->CurX(), 5);
    EXPECT_EQ(memo->MemoTextLF(), u"abcdef");
    // Outside the editor there is no character under the pointer; the selection goes anyway.
    memo->SetSelection2(1, 0, 4, 0);
    host->TextDragEnded(false, QPoint(-50, -50));
    EXPECT_FALSE(memo->SelectionExists());
}

// "Disable drag n' drop with selected text": a drag that starts on the selection selects from
// the press instead of moving the text; the setting reaches documents opened before it too.
TEST_F(MainFormDrop, WithDraggingDisabledADragOnTheSelectionMovesNothing)
{
    // Opened before the setting is written, and the other document after it, so both ways for the
    // setting to reach an editor are covered.
    zelvo::QtMemoHost* before = Open("before.txt", "abcdef");
    form.SettingsStore().WriteString(u"EditorMisc", u"Disdrag", u"1");
    // Writing to the store does not change a document that is already open. This call carries the
    // new value into it.
    form.SetCustomize();
    zelvo::QtMemoHost* after = Open("after.txt", "abcdef");
    for (zelvo::QtMemoHost* host : {before, after}) {
        // The document opened last is in front, so the other one has to be brought forward before
        // it gets mouse events.
        form.PageControl()->setCurrentWidget(host);
        zelvo::test::ProbedMemo memo = host->Memo();
        memo->SetSelection2(1, 0, 4, 0);
        ASSERT_EQ(memo->Selection(), u"bcd");
        int drags = 0;
        // The handler in place is kept and still called by the counting one, so a drag that did
        // start would run its normal course and also be counted.
        const auto keep = memo->Search().Events().OnStartDrag;
        memo->Search().Events().OnStartDrag = [&](TObject* a, TObject*& b) {
            ++drags;
            keep(a, b);
        };
        // In a move event no button has changed, so the button is none while the held buttons
        // still include the left one. That is how Qt reports a drag.
        auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(p), QPointF(host->mapToGlobal(p)), button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(host, &e);
        };
        // Column 2 lies inside the selection, which runs from column 1 to 4. With dragging
        // enabled, this is where moving the text would begin.
        send(QEvent::MouseButtonPress, At(host, 2, 0), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, At(host, 4, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, At(host, 6, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, At(host, 6, 0), Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        // The counting handler refers to variables of this loop pass, so it must be taken out
        // before they go out of scope.
        memo->Search().Events().OnStartDrag = keep;
        EXPECT_EQ(drags, 0);
        EXPECT_EQ(memo->MemoTextLF(), u"abcdef");
        // The selection runs from the press at column 2 to the release at column 6. The old start
        // at column 1 is given up, or "bcdef" would be selected.
        EXPECT_EQ(memo->Selection(), u"cdef") << "selected from the press to the release";
    }
}

TEST_F(MainFormDrop, TextDraggedOverAnEditorLeavesMultiCaretMode)
{
    zelvo::QtMemoHost* host = Open("t.txt", "abc\nabc\n");
    zelvo::test::ProbedMemo memo = host->Memo();
    memo->SetTextCursor(0, 0, true);
    // A second caret at the start of the next row, below the one just set. Two are needed to tell
    // a single insertion from one at each caret.
    memo->AddMultiCursorPos(0, 1, 0, 1, 0, 1);
    memo->SetMultiEditMode(true);
    ASSERT_TRUE(memo->MultiCaretsActive());
    QMimeData data;
    data.setText(QStringLiteral("Z"));
    // The drop is aimed at column 1 of the first row, where neither caret stands, so the text must
    // follow the pointer and not the carets.
    ASSERT_TRUE(DropOn(host, data, At(host, 1, 0)));
    EXPECT_FALSE(memo->MultiCaretsActive());
    EXPECT_EQ(memo->MemoTextLF(), u"aZbc\nabc\n") << "one insertion, not one per caret";
}

} // namespace
