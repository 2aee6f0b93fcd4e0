// A language server's data in an editor of the running window: three diagnostics underlined and
// marked in the gutter, and the hover window that the main window gives its editors, filled
// with a hover item, shown beside the text. With ZELVO_SCREENSHOT_DIR set, the screen is saved
// there as LSPHover.png.
#include "editor/DiagnosticItem.h"
#include "editor/EditorMessages.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "lsp/LSPHint.h"
#include "syntax/QXBitmap.h"

#include "EditorProbe.h"
#include "ShownMainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace {

TDiagnosticItem Diagnostic(std::uint32_t line, std::uint32_t from, std::uint32_t to, int severity,
                           const std::u16string& message)
{
    TDiagnosticItem d;
    d.Range.start = {line, from};
    d.Range.end = {line, to};
    d.Severity = severity;
    d.MessageStr = message;
    return d;
}

class MainFormLSPHover : public zelvo::test::ShownMainWindow {
protected:
    MainFormLSPHover() : ShownMainWindow(1000, 600) {}
    zelvo::test::ProbedMemo probed() const { return memo; }
};

TEST_F(MainFormLSPHover, DiagnosticsAndAHoverItemShowInTheRunningWindow)
{
    ASSERT_NE(memo, nullptr);
    // The hovered row stands low enough in the window for the place above it.
    probed()->SetMemoText(u"// counting" + std::u16string(22, u'\n') +
                          u"\nint main()\n{\n    int count = items.size();\n    retrun count;\n}\n");
    probed()->SetLSPDiagnostics({Diagnostic(25, 16, 21, 1, u"'items' was not declared in this scope"),
                                 Diagnostic(26, 4, 10, 1, u"'retrun' was not declared in this scope"),
                                 Diagnostic(0, 3, 11, 2, u"comment spelling")});
    QCoreApplication::processEvents();
    EXPECT_EQ(probed()->GetDiagnosticErrorAtLine(26),
              u"(27,5) Error: 'retrun' was not declared in this scope");

    const TRect cell = probed()->CharRect(9, 25);
    TMessage move{WM_MOUSEMOVE, 0, MAKELPARAM(cell.Left + 3, cell.Top + 5), 0};
    probed()->WndProc(move);
    TQXCompletionItem item;
    item.label = u"int count";
    item.detail = u"local variable";
    item.documentationMarkup.value =
        u"The number of `items`, *counted once*.\n\n```cpp\nint count = items.size();\n```";
    probed()->ShowLSPHoverHint(item, {{u"Go to definition", u"Definition"},
                                      {u"Find references", u"References"},
                                      {u"Rename", u"Rename"},
                                      {u"Documentation", u"https://example.org/count"}});
    QCoreApplication::processEvents();

    auto* window = dynamic_cast<QWidget*>(probed()->LSPHoverHint());
    ASSERT_NE(window, nullptr) << "the main window gives its editors the Qt hover window";
    EXPECT_TRUE(window->isVisible());
    QWidget* editor = form.MemoHost();
    EXPECT_EQ(editor->mapFromGlobal(window->pos()),
              QPoint(probed()->LSPHoverHint()->Left(), probed()->LSPHoverHint()->Top()));
    // Above the row under the mouse (a caret cell stands one pixel below the row's top),
    // overlapping it by 4 pixels.
    EXPECT_EQ(window->geometry().bottom() + 1, editor->mapToGlobal(QPoint(0, cell.Top - 1 + 4)).y());
    const QString text = window->findChild<QLabel*>(QStringLiteral("HTMLLabel"))->text();
    EXPECT_TRUE(text.contains(QStringLiteral(">Rename</a>")));
    EXPECT_TRUE(text.contains(QStringLiteral("font-family:")));

    if (const char* shots = std::getenv("ZELVO_SCREENSHOT_DIR")) {
        QTest::qWait(300);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(screen.save(QString::fromLocal8Bit(shots) + QStringLiteral("/LSPHover.png")));
    }
    probed()->LSPHoverHint()->Hide();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
