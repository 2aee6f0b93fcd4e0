// Files of bytes and texts shown as bytes: a binary file opens in the hex view, "/HEX" and a
// remembered hex view show a text's bytes and give the text back when switched off, New >
// Binary file starts in hex, and the per-file memory tells a binary file from a text shown in
// hex. The status bar reads the hex view's caret.
#include "app/FileQue.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "app/forms/SavingController.h"
#include "app/forms/StatusPanels.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <string>
#include <string_view>

namespace {

using zelvo::test::ProcessUntil;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString Fixture(const char* name)
{
    return QStringLiteral(ZELVO_PROGRAM_DATA "/../tests/app/data/") + QString::fromLatin1(name);
}

class MainFormBinaryFiles : public ::testing::Test {
protected:
    TQXMemo* Memo() { return form.MemoHost() ? form.MemoHost()->Memo() : nullptr; }
    QAction* Toggle() { return form.Action(QStringLiteral("ToggleHexViewAction")); }
    // The view switched as the user does it, once the window's commands follow the document.
    void SwitchHexView()
    {
        form.UpdateActions();
        ASSERT_TRUE(Toggle()->isEnabled());
        Toggle()->trigger();
    }

    zelvo::test::TempDir dir;
    TMainForm form;
};

// A listed binary extension, or a program without one, opens as its bytes; a text without an
// extension, a script among them, opens as text.
TEST_F(MainFormBinaryFiles, ABinaryFileOpensAsBytesInTheHexView)
{
    struct Case {
        const char* file;
        bool bytes;
        int size;                     // of the bytes
        std::u16string_view firstRow; // of the text
    };
    const Case cases[] = {
        {"control-bytes.exe", true, 28, {}},
        {"elf-executable", true, 64, {}},
        {"shell-script", false, 0, u"#!/bin/sh"},
        {"plain-text", false, 0, u"a text file without an extension"},
    };
    form.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(form.OpenFile(Fixture(c.file)));
        zelvo::test::ProbedMemo memo = Memo();
        ASSERT_NE(memo, nullptr);
        form.UpdateActions();
        EXPECT_EQ(memo->BinaryMode(), c.bytes);
        EXPECT_EQ(memo->HexView(), c.bytes);
        EXPECT_EQ(memo->Search().DocumentState().FIsOpenedAsBinaryFile, c.bytes);
        EXPECT_EQ(Toggle()->isChecked(), c.bytes);
        if (c.bytes)
            EXPECT_EQ(memo->Search().Lines()->TotalHexCount(), c.size);
        else
            EXPECT_EQ(memo->Search().Lines()->View(0), c.firstRow);
    }
}

TEST_F(MainFormBinaryFiles, NewBinaryFileStartsInTheHexView)
{
    form.show();
    form.NewFileMenuItemClick(QStringLiteral(".bin"), true);
    zelvo::test::ProbedMemo memo = Memo();
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->BinaryMode());
    EXPECT_TRUE(memo->HexView());
    EXPECT_TRUE(Toggle()->isChecked());
}

// "/HEX" shows the text's bytes; switching the view off gives the text back as it was read,
// in its encoding.
TEST_F(MainFormBinaryFiles, HexOnTheCommandLineShowsATextsBytesAndGivesTheTextBack)
{
    dir.Write("a.txt", "\xC3\xA9");
    form.show();
    ASSERT_TRUE(form.CommandLine().OpenCommandLineFile(
        {QStringLiteral("zelvo"), QStringLiteral("/HEX"), Q(dir.File("a.txt"))}));
    zelvo::test::ProbedMemo memo = Memo();
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->HexView());
    EXPECT_FALSE(memo->Search().DocumentState().FIsOpenedAsBinaryFile) << "a text shown in hex";
    EXPECT_EQ(memo->Search().Lines()->TotalHexCount(), 2) << "the file's two bytes";
    SwitchHexView();
    EXPECT_FALSE(memo->HexView());
    EXPECT_FALSE(memo->BinaryMode());
    EXPECT_EQ(memo->MemoText(), u"\u00E9");
    EXPECT_EQ(memo->Search().Lines()->SaveFormat().FCodePage, 65001u);
    EXPECT_FALSE(memo->Modified());
}

// The memory keeps 1 for a text shown in hex (with the encoding it returns to) and 2 for a
// binary file shown in hex; a binary file opens in hex whatever it says.
TEST_F(MainFormBinaryFiles, TheMemoryTellsABinaryFileFromATextShownInHex)
{
    const std::u16string settings = dir.File16("settings");
    dir.Write("settings/Zelvo.ini", "[Customize]\nStoreHexView=1\nStoreEncoding=1\n");
    dir.Write("a.txt", "\x8A\x9A text");
    dir.Write("b.exe", std::string("MZ\x90\0\x03\0\0\0", 8) + "tail");
    const QString a = Q(dir.File("a.txt")), b = Q(dir.File("b.exe"));
    auto entry = [](TMainForm& w, const QString& path) -> const zelvo::TFileInfo* {
        for (const zelvo::TFileInfo& info : w.FileMemory()->Entries())
            if (info.LocalFile == path.toStdU16String())
                return &info;
        return nullptr;
    };
    {
        TMainForm first(settings);
        first.show();
        ASSERT_TRUE(first.CommandLine().OpenCommandLineFile(
            {QStringLiteral("zelvo"), QStringLiteral("/CP=1250"), a}));
        zelvo::test::ProbedMemo text = first.MemoHost()->Memo();
        ASSERT_EQ(text->Search().Lines()->SaveFormat().FCodePage, 1250u);
        ASSERT_EQ(text->MemoText(), u"\u0160\u0161 text");
        first.UpdateActions();
        first.Action(QStringLiteral("ToggleHexViewAction"))->trigger();
        ASSERT_TRUE(text->HexView());
        ASSERT_TRUE(first.Saving().CloseDocument(text));
        const zelvo::TFileInfo* stored = entry(first, a);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->HexView, 1);
        EXPECT_EQ(stored->Enc, 1250) << "the encoding the view returns to, not the bytes' page";

        ASSERT_TRUE(first.OpenFile(b));
        zelvo::test::ProbedMemo binary = first.MemoHost()->Memo();
        ASSERT_TRUE(binary->HexView());
        ASSERT_TRUE(first.Saving().CloseDocument(binary));
        stored = entry(first, b);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->HexView, 2);
        first.close();
    }
    const std::string xml = dir.Read("settings/Data/FileInfo.xml");
    EXPECT_NE(xml.find("HexView=\"1\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("Enc=\"1250\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("HexView=\"2\""), std::string::npos) << xml;
    {
        TMainForm second(settings);
        second.show();
        ASSERT_TRUE(second.OpenFile(a));
        zelvo::test::ProbedMemo text = second.MemoHost()->Memo();
        EXPECT_TRUE(text->HexView()) << "reopens in hex";
        QAction* toggle = second.Action(QStringLiteral("ToggleHexViewAction"));
        second.UpdateActions();
        toggle->trigger();
        EXPECT_FALSE(text->HexView());
        EXPECT_EQ(text->Search().Lines()->SaveFormat().FCodePage, 1250u);
        EXPECT_EQ(text->MemoText(), u"\u0160\u0161 text");
        second.UpdateActions();
        toggle->trigger(); // left in hex again
        ASSERT_TRUE(text->HexView());
        ASSERT_TRUE(second.OpenFile(b));
        zelvo::test::ProbedMemo binary = second.MemoHost()->Memo();
        EXPECT_TRUE(binary->BinaryMode());
        EXPECT_TRUE(binary->HexView());
        EXPECT_TRUE(binary->Search().DocumentState().FIsOpenedAsBinaryFile);
        second.close();
    }
    EXPECT_NE(dir.Read("settings/Data/FileInfo.xml").find("HexView=\"1\""), std::string::npos);
    {
        // Without the switch the memory gives no view: the text opens as text.
        dir.Write("settings/Zelvo.ini", "[Customize]\nStoreHexView=0\nStoreEncoding=1\n");
        TMainForm third(settings);
        third.show();
        ASSERT_TRUE(third.OpenFile(a));
        EXPECT_FALSE(zelvo::test::EditorProbe(*third.MemoHost()->Memo()).HexView());
        EXPECT_EQ(zelvo::test::EditorProbe(*third.MemoHost()->Memo()).MemoText(), u"\u0160\u0161 text")
            << "the remembered encoding";
    }
    // A binary file whose entry says 0 (no hex view) opens in hex all the same.
    dir.Write("settings/Zelvo.ini", "[Customize]\nStoreHexView=1\n");
    dir.Write("settings/Data/FileInfo.xml",
              "<Files><File LocalFile=\"" + dir.File("b.exe") + "\" HexView=\"0\"/></Files>");
    TMainForm fourth(settings);
    fourth.show();
    ASSERT_NE(entry(fourth, b), nullptr);
    ASSERT_TRUE(fourth.OpenFile(b));
    EXPECT_TRUE(zelvo::test::EditorProbe(*fourth.MemoHost()->Memo()).HexView());
    EXPECT_TRUE(zelvo::test::EditorProbe(*fourth.MemoHost()->Memo()).BinaryMode());
}

// The caret panel reads the hex view's caret: its unit row and the unit in it counted from
// 0, and the rows of the hex selection.
TEST_F(MainFormBinaryFiles, TheCaretPanelReadsTheHexViewsCaret)
{
    dir.Write("forty.bin", std::string(40, '\x01'));
    form.show();
    ASSERT_TRUE(form.OpenFile(Q(dir.File("forty.bin"))));
    zelvo::test::ProbedMemo memo = Memo();
    ASSERT_TRUE(memo->HexView());
    ASSERT_EQ(memo->HexBytesPerRow(), 16);
    struct Case {
        int anchor, caret;
        const char* panel;
    } cases[] = {
        {35, 35, "Ln 3, Col 3 (0)"},
        {0, 0, "Ln 1, Col 0 (0)"},
        {17, 17, "Ln 2, Col 1 (0)"},
        {2, 35, "Ln 3, Col 3 (33 | 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        memo->HexViewObject().SelectUnits(c.anchor, c.caret);
        form.Status().UpdateStatusCursor();
        EXPECT_TRUE(
            form.Status().StatusPanel(zelvo::spCursor)->text().startsWith(QString::fromLatin1(c.panel)))
            << form.Status().StatusPanel(zelvo::spCursor)->text().toStdString();
    }
}

} // namespace
