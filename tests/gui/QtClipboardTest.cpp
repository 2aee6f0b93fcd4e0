// The editor's clipboard over Qt's: what other programs and another editor read from a copy,
// and what a paste takes from their text.
#include "editor/QXMemo.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include "CodePageLocale.h"
#include "ProcessUntil.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <string>

namespace {

using namespace std::string_literals;
using zelvo::QtMemoHost;
using zelvo::test::ProcessUntil;

class QtClipboardTest : public ::testing::Test {
protected:
    QtClipboardTest() : host(u""), other(u"")
    {
        QGuiApplication::clipboard()->clear();
        memo().Options().FCopyLineToClipboard = true;
    }

    TQXMemo& memo() { return *host.Memo(); }
    static QClipboard& Clipboard() { return *QGuiApplication::clipboard(); }

    QtMemoHost host, other;
};

TEST_F(QtClipboardTest, AWholeLineCopyShowsOtherProgramsTheLineAndAnotherEditorTheMarker)
{
    memo().SetMemoText(u"one\r\ntwo");
    memo().PlaceCaretAndSelection(1, 0, 1, 0, 1, 0);
    memo().Lines()->SetCodePage(1252);
    memo().CopyToClipboard();

    EXPECT_EQ(QStringLiteral("one\n"), Clipboard().text());
    const QMimeData* data = Clipboard().mimeData();
    ASSERT_NE(nullptr, data);
    const QByteArray exact = data->data(QString::fromLatin1(zelvo::kZelvoTextMime));
    EXPECT_EQ(QByteArray("o\0n\0e\0\r\0\n\0\0\0\0\0\0\0\x01\0", 18), exact);
    EXPECT_EQ(QByteArray("one\r\n\0\0\0\x01", 9),
              data->data(QString::fromLatin1(zelvo::kZelvoCodePageMimePrefix) + QStringLiteral("1252")));

    // Another editor finds the marker and puts the line above its caret line.
    other.Memo()->SetMemoText(u"xyz");
    other.Memo()->PlaceCaretAndSelection(2, 0, 2, 0, 2, 0);
    other.Memo()->PasteFromClipboard(false);
    EXPECT_EQ(u"one\nxyz", other.Memo()->MemoTextLF());
}

// Other programs of this platform read lines ended by LF: a copy of two lines gives them
// "a\nb" (a terminal would show a CR as ^M), while another editor gets the control's exact
// text and pastes two lines.
TEST_F(QtClipboardTest, ACopyGivesOtherProgramsLfBreaks)
{
    memo().SetMemoText(u"a\r\nb\r\n");
    memo().PlaceCaretAndSelection(1, 1, 0, 0, 1, 1);
    memo().CopyToClipboard();
    EXPECT_EQ(QStringLiteral("a\nb"), Clipboard().text());
    const QMimeData* data = Clipboard().mimeData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(QByteArray("a\0\r\0\n\0b\0", 8), data->data(QString::fromLatin1(zelvo::kZelvoTextMime)));

    other.Memo()->SetMemoText(u"");
    other.Memo()->PasteFromClipboard(false);
    EXPECT_EQ(u"a\nb", other.Memo()->MemoTextLF());
    EXPECT_EQ(2, other.Memo()->Lines()->Count());
}

TEST_F(QtClipboardTest, AnotherProgramsTextPastesAsPlainTextWithItsBreaks)
{
    struct Case {
        const char* name;
        QString text;
        std::u16string after; // "ab" with the caret between
    };
    const Case cases[] = {
        {"LF breaks", QStringLiteral("1\n2\n"), u"a1\n2\nb"},
        {"CR breaks", QStringLiteral("1\r2"), u"a1\n2b"},
        {"CR LF breaks", QStringLiteral("1\r\n2"), u"a1\n2b"},
        {"an embedded NUL",
         QString::fromStdU16String(u"1\0"
                                   u"2"s),
         u"a1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clipboard().setText(c.text);
        memo().SetMemoText(u"ab");
        memo().PlaceCaretAndSelection(1, 0, 1, 0, 1, 0);
        memo().PasteFromClipboard(false);
        EXPECT_EQ(c.after, memo().MemoTextLF());
    }
}

TEST_F(QtClipboardTest, AClipboardWithoutTextPastesNothing)
{
    memo().SetMemoText(u"abc");
    memo().PlaceCaretAndSelection(2, 0, 1, 0, 2, 0);
    Clipboard().clear();
    memo().PasteFromClipboard(false);
    auto* image = new QMimeData;
    image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    Clipboard().setMimeData(image);
    memo().PasteFromClipboard(false);
    EXPECT_EQ(u"abc", memo().MemoTextLF());
    EXPECT_TRUE(memo().SelectionExists());
}

TEST_F(QtClipboardTest, CaptureFollowsTheClipboardButNotTheSelection)
{
    Clipboard().setText(QStringLiteral("before"));
    memo().SetMemoText(u"");
    memo().acnSetClipboardCapture();
    Clipboard().setText(QStringLiteral("hello"));
    ASSERT_TRUE(ProcessUntil([&] { return memo().MemoTextLF() != u""; }));
    EXPECT_EQ(u"hello\n", memo().MemoTextLF());
    if (Clipboard().supportsSelection()) {
        Clipboard().setText(QStringLiteral("selected"), QClipboard::Selection);
        ProcessUntil([] { return false; }, 300);
        EXPECT_EQ(u"hello\n", memo().MemoTextLF());
    }
    memo().acnRemoveClipboardCapture();
    Clipboard().setText(QStringLiteral("after"));
    ProcessUntil([] { return false; }, 300);
    EXPECT_EQ(u"hello\n", memo().MemoTextLF());
}

TEST_F(QtClipboardTest, TheExactTextIgnoresAnOddLastByte)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(zelvo::kZelvoTextMime), QByteArray("x\0y\0z", 5));
    Clipboard().setMimeData(data);
    zelvo::QtClipboard clipboard;
    ASSERT_TRUE(clipboard.Open());
    EXPECT_EQ(u"xy", clipboard.GetText());
    clipboard.Close();
}

// Every byte value, NUL included, goes from one binary document's hex view to another's under
// our own type; other programs see the characters of the system code page up to the NUL.
TEST_F(QtClipboardTest, BytesCopiedInTheHexViewArriveWhole)
{
    // Under a UTF-8 locale too the characters are those of a page of one char per byte (the
    // legacy page of the language), as the hex view's character column shows them.
    const zelvo::test::CodePageLocale locale("C.UTF-8");
    std::u16string bytes;
    for (int i = 255; i >= 0; --i)
        bytes += static_cast<char16_t>(i);
    memo().SetBinaryMode(true);
    memo().Lines()->Clear();
    memo().Lines()->Add(bytes);
    memo().SetHexView(true);
    memo().Lines()->GetHexCount();
    memo().HexViewObject().SelectUnits(0, 256);
    memo().CopyToClipboard();

    const QMimeData* data = Clipboard().mimeData();
    ASSERT_NE(nullptr, data);
    const QByteArray exact = data->data(QString::fromLatin1(zelvo::kZelvoBytesMime));
    ASSERT_EQ(256, exact.size());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(255 - i, static_cast<unsigned char>(exact[i]));
    const QString plain = Clipboard().text();
    ASSERT_EQ(255, plain.size());
    EXPECT_EQ(QChar(0x20AC), plain[255 - 0x80]);

    TQXMemo& target = *other.Memo();
    target.SetBinaryMode(true);
    target.Lines()->Clear();
    target.Lines()->Add(u"");
    target.SetHexView(true);
    target.Lines()->GetHexCount();
    target.PasteFromClipboard(false);
    ASSERT_EQ(256, target.Lines()->GetHexCount());
    target.HexViewObject().SelectUnits(0, 256);
    EXPECT_EQ(bytes, target.HexViewObject().CopySource().units);
}

// The hex view's RTF copy goes as RTF for programs that read it, and as its plain rows.
TEST_F(QtClipboardTest, TheHexViewsRtfCopyCarriesRtfAndItsPlainTwin)
{
    memo().SetBinaryMode(true);
    memo().Lines()->Clear();
    memo().Lines()->Add(u"#a");
    memo().SetHexView(true);
    memo().Lines()->GetHexCount();
    memo().HexViewObject().SelectUnits(0, 2);
    ASSERT_TRUE(memo().HexViewObject().CopyAsToClipboard(TQXHexView::CopyKind::Rtf));

    const QMimeData* data = Clipboard().mimeData();
    ASSERT_NE(nullptr, data);
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(40).toStdString();
    EXPECT_TRUE(rtf.contains("\\'23")) << "'#' escaped";
    EXPECT_TRUE(Clipboard().text().startsWith(QStringLiteral("8bit"))) << Clipboard().text().toStdString();
}

} // namespace
