// A session in the window with the document map, its preview, the hover and abbreviation hints
// and the completion list, typing and scrolling among them, writes no Qt warning: each such
// warning (a second painter on a surface, a widget painted outside its paint event) had been
// a picture that did not show.
#include "app/forms/MainForm.h"
#include "view/MemoViewState.h"
#include "editor/EditorMessages.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "lsp/LSPHint.h"
#include "syntax/QXBitmap.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

std::vector<std::string> messages;

// Every warning but the offscreen platform's notes on window-manager calls it has no use for
// (raising a window, size hints), which a desktop session carries out.
void Collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg &&
        !message.startsWith(QStringLiteral("This plugin does not support")))
        messages.push_back(message.toStdString());
}

class MainFormQuietSession : public ::testing::Test {
protected:
    // Over the program's data, which the abbreviation list needs.
    MainFormQuietSession() : form(zelvo::test::ProvidedFolder(dir))
    {
        previous = qInstallMessageHandler(Collect);
        form.resize(1000, 600);
        form.show();
    }
    ~MainFormQuietSession() override { qInstallMessageHandler(previous); }

    TQXMemo* Open(const char* name)
    {
        dir.Write(name, "");
        if (!form.OpenFile(QString::fromStdString(dir.File(name))))
            return nullptr;
        return form.MemoHost()->Memo();
    }
    void Run(const char* command)
    {
        form.UpdateActions();
        QAction* action = form.Action(QString::fromLatin1(command));
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
        QCoreApplication::processEvents();
    }
    // What the screen would show now: every visible window painted.
    static void PaintAll()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                (void)window->grab();
        QCoreApplication::processEvents();
    }

    zelvo::test::TempDir dir;
    TMainForm form;
    QtMessageHandler previous = nullptr;
};

TEST_F(MainFormQuietSession, MapHintsAndCompletionWriteNoWarning)
{
    messages.clear();
    std::u16string text = u"<ul>\n";
    for (int i = 0; i < 120; ++i)
        text += u"  <li style=\"color: #ff8000\">item " +
                std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"</li>\n";
    text += u"</ul>\nul>li*3\n";
    zelvo::test::ProbedMemo memo = Open("list.html");
    ASSERT_NE(memo, nullptr);
    memo->SetMemoText(text);
    Run("ShowDocumentMapAction");
    ASSERT_TRUE(memo->Search().ViewState().FShowDocumentMap);
    PaintAll();

    // The pointer over the map shows its preview, then over a row of the text.
    QWidget* editor = form.MemoHost();
    const int mapX = memo->DocumentMapLeft() + 10;
    QTest::mouseMove(editor, QPoint(mapX, 100));
    TMessage overMap{WM_MOUSEMOVE, 0, MAKELPARAM(mapX, 100), 0};
    memo->WndProc(overMap);
    QTest::qWait(600);
    PaintAll();
    const TRect cell = memo->CharRect(10, 3);
    TMessage overText{WM_MOUSEMOVE, 0, MAKELPARAM(cell.Left + 2, cell.Top + 4), 0};
    memo->WndProc(overText);
    QTest::qWait(600);
    PaintAll();

    // The hover hint over the text.
    TQXCompletionItem item;
    item.label = u"li";
    item.detail = u"list item";
    memo->ShowLSPHoverHint(item, {{u"Documentation", u"https://example.org/li"}});
    PaintAll();
    memo->LSPHoverHint()->Hide();

    // The abbreviation hint and the completion list at the end of the text, typed into.
    editor->setFocus();
    const int abbreviation = memo->Search().Lines()->Count() - 2;
    memo->SetTextCursor(memo->Search().GetLineLength(abbreviation), abbreviation, true);
    Run("DisplayAbbrevHintAction");
    PaintAll();
    memo->HideAbbreviationHint();
    // The whole list, in a document of its own with the map beside it.
    memo = Open("empty.html");
    ASSERT_NE(memo, nullptr);
    editor = form.MemoHost();
    editor->setFocus();
    Run("DisplayAbbrevListAction");
    EXPECT_TRUE(zelvo::test::ProcessUntil([&] { return memo->CompletionPopupVisible(); }));
    PaintAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    PaintAll();
    memo->HideFormAutoCompletion();
    QTest::keyClicks(editor, QStringLiteral(" ul"));
    PaintAll();

    // Scrolled through with the map shown.
    for (int step = 0; step < 6; ++step) {
        QTest::keyClick(editor, Qt::Key_PageUp);
        PaintAll();
    }
    EXPECT_EQ(messages, std::vector<std::string>{});
}

} // namespace
