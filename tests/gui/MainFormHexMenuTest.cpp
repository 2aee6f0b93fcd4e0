// The editor's menu in the hex view and the hex switch that undo and redo step over.
#include "app/forms/MainForm.h"
#include "app/forms/HexController.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <string>

namespace {

using zelvo::test::ProcessUntil;

// A new binary document, shown as its bytes in text rows: it starts in the hex view, which
// is switched off here.
zelvo::test::ProbedMemo BinaryDocument(TMainForm& form, const std::u16string& bytes)
{
    zelvo::test::ProbedMemo memo = form.NewDocument(QStringLiteral("bytes.bin"), 0, false, true);
    // The window's commands follow the new document once its update has run.
    QAction* toggle = form.Action(QStringLiteral("ToggleHexViewAction"));
    EXPECT_TRUE(ProcessUntil([&form, memo, toggle] {
        return form.MemoHost() && form.MemoHost()->Memo() == memo && toggle->isEnabled();
    }));
    EXPECT_TRUE(memo->HexView()) << "New > Binary file shows the bytes in hex";
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(memo->HexView());
    memo->SetMemoText(bytes);
    return memo;
}

TEST(MainFormHexMenu, ARightClickInTheHexViewOffersTheCopiesOfTheSelection)
{
    TMainForm form;
    form.show();
    zelvo::test::ProbedMemo memo = BinaryDocument(form, u"\x01\x02\x03\x04\x05");
    form.Action(QStringLiteral("ToggleHexViewAction"))->trigger();
    ASSERT_TRUE(memo->HexView());
    memo->Search().Lines()->GetHexCount();
    memo->HexViewObject().SelectUnits(1, 4);

    form.Hex().MemoContextPopup(form.MemoHost(), 20, 20);
    QMenu* menu = form.Hex().HexPopupMenu();
    ASSERT_TRUE(ProcessUntil([menu] { return menu->isVisible(); }));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("HexPopCut"))->text(), QStringLiteral("Cu&t"));
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("HexPopCopy"))->isEnabled());
    QMenu* copyAs = menu->findChild<QMenu*>(QStringLiteral("HexPopCopyAs"));
    ASSERT_NE(copyAs, nullptr);
    EXPECT_TRUE(copyAs->isEnabled());
    QStringList captions;
    for (const QAction* item : copyAs->actions())
        if (!item->isSeparator())
            captions << item->text();
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Ascii/Ansi"), QStringLiteral("C/C++"), QStringLiteral("C#"),
                           QStringLiteral("Java"), QStringLiteral("Pascal/Delphi"),
                           QStringLiteral("Basic (Blitz)"), QStringLiteral("Html"), QStringLiteral("RTF")}));
    // The radio marks show the editor's settings.
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("mHexBytesPerRow1"))->isChecked());
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("mHexAsAnsi"))->isChecked());
    menu->hide();

    menu->findChild<QAction*>(QStringLiteral("HexCopyAsPascal"))->trigger();
    const QString pascal = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(pascal.contains(QStringLiteral("RawData: array[0..2] of Byte = (\n  $02, $03, $04\n);")))
        << pascal.toStdString();
    menu->findChild<QAction*>(QStringLiteral("HexCopyAsC"))->trigger();
    EXPECT_TRUE(
        QGuiApplication::clipboard()->text().contains(QStringLiteral("unsigned char rawData[3] = {")));

    menu->findChild<QAction*>(QStringLiteral("mHexBytesPerRow3"))->trigger();
    EXPECT_EQ(memo->HexBytesPerRow(), 32);
}

TEST(MainFormHexMenu, ATextDocumentGetsNoHexMenu)
{
    TMainForm form;
    form.show();
    form.NewFileMenuItemClick();
    form.Hex().MemoContextPopup(form.MemoHost(), 20, 20);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.Hex().HexPopupMenu()->isVisible());
}

// Switching the view of a modified document leaves a marker in the undo list; undo and redo
// over it switch the view back and forth.
TEST(MainFormHexMenu, UndoAndRedoOverTheHexMarkerSwitchTheView)
{
    TMainForm form;
    form.show();
    zelvo::test::ProbedMemo memo = BinaryDocument(form, u"abc");
    memo->PlaceCaretAndSelection(0, 0, 0, 0, 0, 0);
    memo->InsertChar(u'x');
    ASSERT_TRUE(memo->Modified());
    QAction* toggle = form.Action(QStringLiteral("ToggleHexViewAction"));
    toggle->trigger();
    ASSERT_TRUE(memo->HexView());

    memo->Undo();
    ASSERT_TRUE(ProcessUntil([memo] { return !memo->HexView(); }));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(memo->Search().Lines()->Get(0), u"xabc");
    memo->Redo();
    ASSERT_TRUE(ProcessUntil([memo] { return memo->HexView(); }));
    EXPECT_TRUE(toggle->isChecked());
    // The switches themselves added no marker: one undo goes over the marker again.
    memo->Undo();
    ASSERT_TRUE(ProcessUntil([memo] { return !memo->HexView(); }));
    memo->Undo();
    EXPECT_EQ(memo->Search().Lines()->Get(0), u"abc");
}

} // namespace
