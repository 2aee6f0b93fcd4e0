// The per-file memory: what an editor leaves behind comes back when its file opens again,
// folds only while the file is unchanged; windows sharing the file merge; limits hold.
#include "app/FileQue.h"

#include "app/DocumentOpening.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelvo;
namespace fs = std::filesystem;

class FileQueTest : public ::testing::Test {
protected:
    FileQueTest() { switches.storeEncoding = true; }

    // An editor on a file as the window leaves it after opening: text loaded, the remembered
    // state applied (there was none), so its state may be stored.
    std::unique_ptr<TQXMemo> Editor(const std::string& leaf,
                                    std::string_view text = "one\ntwo\nthree\nfour\n")
    {
        if (!fs::exists(dir.File(leaf)))
            dir.Write(leaf, text);
        auto memo = TQXMemo::CreateAndSetDataFolder(host, dir.File16("settings"));
        memo->SetMemoTextLF(std::u16string(text.begin(), text.end()));
        memo->SetFilePath(dir.File16(leaf));
        return memo;
    }
    static void Settle(TQXMemo& memo) { memo.UpdateFoldData(false); }
    TFileQue Que()
    {
        TFileQue que(dir.File16("settings"));
        que.SetSwitches(switches);
        return que;
    }

    test::TempDir dir;
    HeadlessControlHost host;
    FileMemorySwitches switches;
};

TEST_F(FileQueTest, WhatAnEditorLeavesComesBackWhenTheFileOpensAgain)
{
    auto memo = Editor("a.txt");
    Settle(*memo);
    memo->SetBookmark(1, 3);
    memo->Lines()->GetLineAttribute(2)->SetLinemark(true);
    memo->SetSelection2(1, 0, 2, 3, false, false);
    memo->Lines()->SetCodePage(1251);
    {
        TFileQue que = Que();
        que.AddFiledata(*memo);
        ASSERT_TRUE(que.SaveFile());
    }
    const std::string xml = dir.Read("settings/Data/FileInfo.xml");
    EXPECT_NE(xml.find("DateTime=\""), std::string::npos);
    const double stamp = FileTimeStampOf(dir.File16("a.txt"));

    TFileQue again = Que();
    ASSERT_EQ(again.Entries().size(), 1u);
    const TFileInfo& info = again.Entries()[0];
    // Read back as the number it was written as, fractions and all.
    EXPECT_EQ(info.DateTime, stamp) << "bit for bit: the fold check compares it exactly";
    EXPECT_EQ(info.BookmarkLines, u"1=3|");
    EXPECT_EQ(info.LinemarkLines, u"2|");
    EXPECT_EQ(info.Enc, 1251);
    EXPECT_FALSE(info.Modified);

    auto reopened = Editor("a.txt");
    std::int32_t enc = 50001, encXML = -1;
    bool bom = false;
    again.GetEncoding(reopened->FilePath(), enc, bom, encXML);
    EXPECT_EQ(enc, 1251);
    again.GetFileData(*reopened);
    Settle(*reopened);
    EXPECT_EQ(reopened->CurX(), 2);
    EXPECT_EQ(reopened->CurY(), 3);
    EXPECT_EQ(reopened->SelStartX(), 1);
    EXPECT_EQ(reopened->SelStartY(), 0);
    EXPECT_EQ(reopened->GetBookmark(1), 3);
    EXPECT_TRUE(reopened->Lines()->ReadLineAttribute(2).Linemark());
}

// The marks of a long document are found among rows that share their attributes, rows
// with attributes of their own that mark nothing, and marked rows next to each other.
TEST_F(FileQueTest, TheMarksOfManyRowsAreEachRemembered)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i) + "\n";
    auto memo = Editor("long.txt", text);
    Settle(*memo);
    TQXMemoStrings& rows = *memo->Lines();
    // Own attributes that mark nothing (a linemark set and taken back) before marked ones.
    for (const int row : {3, 4, 1499})
        rows.GetLineAttribute(row)->SetLinemark(true), rows.GetLineAttribute(row)->SetLinemark(false);
    memo->SetBookmark(5, 2);
    memo->SetBookmark(1500, 7);
    for (const int row : {6, 7, 8, 2999})
        rows.GetLineAttribute(row)->SetLinemark(true);
    // Closed fold heads that share one attribute, among rows that share another.
    TQXCustomMemoStyles foldingSyntax;
    foldingSyntax.FNodes.push_back(std::make_unique<TNodes>());
    memo->Options().FStyles = &foldingSyntax;
    memo->Options().FAllowNodes = true;
    TAttribute closedHead = rows.ReadLineAttribute(20);
    closedHead.SetNodeHead(true);
    closedHead.SetNodeClosed(true);
    for (const int row : {20, 21, 2500})
        rows.StoreLineAttribute(row, closedHead);
    ASSERT_FALSE(rows.HasOwnAttribute(20));
    ASSERT_EQ(&rows.ReadLineAttribute(20), &rows.ReadLineAttribute(2500));
    TFileQue que = Que();
    que.AddFiledata(*memo);
    ASSERT_EQ(que.Entries().size(), 1u);
    EXPECT_EQ(que.Entries()[0].BookmarkLines, u"5=2|1500=7|");
    EXPECT_EQ(que.Entries()[0].LinemarkLines, u"6|7|8|2999|");
    EXPECT_EQ(que.Entries()[0].FoldLines, u"20|21|2500|");
    memo->Options().FStyles = nullptr;
}

// A file changed elsewhere: its rows may have moved, so its folds are not applied; the
// rest is.
TEST_F(FileQueTest, AFileChangedElsewhereGetsEverythingBackButItsFolds)
{
    auto memo = Editor("b.txt");
    char text[64];
    const double written = FileTimeStampOf(dir.File16("b.txt"));
    const std::string stamp(text, std::to_chars(text, text + sizeof text, written).ptr);
    dir.Write("settings/Data/FileInfo.xml",
              "<Files><File LocalFile=\"" + dir.File("b.txt") + "\" DateTime=\"" + stamp +
                  "\" FoldLines=\"1|\" BookmarkLines=\"2=4|\" Wordwrap=\"true\" CurY=\"2\"/></Files>");
    {
        TFileQue que = Que();
        que.GetFileData(*memo);
        EXPECT_EQ(memo->DocumentState().FFoldLines, u"1|");
    }
    // A second later is a change: a formatter's write right after the entry was made.
    fs::last_write_time(dir.File("b.txt"), fs::last_write_time(dir.File("b.txt")) + std::chrono::seconds(1));
    auto changed = Editor("b.txt");
    TFileQue que = Que();
    que.GetFileData(*changed);
    EXPECT_EQ(changed->DocumentState().FFoldLines, u"");
    EXPECT_EQ(changed->DocumentState().FBookmarkLines, u"2=4|");
    EXPECT_EQ(changed->DocumentState().FOpenCurY, 2);
    EXPECT_TRUE(changed->WordWrap());
}

// Binary mode alone is no binary file: a text shown in hex is read as bytes too. It is
// remembered as 1 with the encoding, mark and word wrap its text view returns to; a file
// opened as bytes as 2.
TEST_F(FileQueTest, ATextShownInHexIsRememberedAsOneAndABinaryFileAsTwo)
{
    switches.storeHexView = true;
    auto text = Editor("a.txt");
    Settle(*text);
    text->SetDocumentCodePage(1250);
    text->SetUseBOM(false);
    text->SetWordWrap(true);
    text->HexViewObject().HexEditBegin(); // what the switch keeps of the text view
    text->SetWordWrap(false);
    text->SetBinaryMode(true);
    text->SetHexView(true);
    auto binary = Editor("b.bin");
    Settle(*binary);
    binary->SetBinaryMode(true);
    binary->SetOpenedAsBinaryFile(true);
    binary->SetHexView(true);
    auto plain = Editor("c.txt");
    Settle(*plain);
    TFileQue que = Que();
    que.AddFiledata(*text);
    que.AddFiledata(*binary);
    que.AddFiledata(*plain);
    ASSERT_EQ(que.Entries().size(), 3u);
    const TFileInfo& c = que.Entries()[0];
    const TFileInfo& b = que.Entries()[1];
    const TFileInfo& a = que.Entries()[2];
    EXPECT_EQ(a.HexView, 1);
    EXPECT_EQ(a.Enc, 1250);
    EXPECT_FALSE(a.BOM);
    EXPECT_TRUE(a.Wordwrap) << "the text view's, not the bytes'";
    EXPECT_EQ(b.HexView, 2);
    EXPECT_EQ(c.HexView, 0);
    EXPECT_EQ(que.GetHexView(dir.File16("a.txt")), 1);
    EXPECT_EQ(que.GetHexView(dir.File16("b.bin")), 2);
    switches.storeHexView = false;
    que.SetSwitches(switches);
    EXPECT_EQ(que.GetHexView(dir.File16("a.txt")), 0) << "not stored: no view given";
}

TEST_F(FileQueTest, TheOldestEntryFallsOffBeyondTheLimit)
{
    switches.capacity = 50;
    TFileQue que = Que();
    for (int i = 0; i <= 50; ++i) {
        auto memo = Editor("f" + std::to_string(i) + ".txt");
        Settle(*memo);
        que.AddFiledata(*memo);
    }
    ASSERT_EQ(que.Entries().size(), 50u);
    EXPECT_EQ(que.Entries().front().LocalFile, dir.File16("f50.txt"));
    EXPECT_EQ(que.Entries().back().LocalFile, dir.File16("f1.txt"));
}

// Two windows: the second to write merges the first one's file, and its own entry wins.
TEST_F(FileQueTest, TwoWindowsMergeAndTheWritingWindowsEntryWins)
{
    TFileQue first = Que();
    TFileQue second = Que();
    auto x = Editor("x.txt");
    auto y = Editor("y.txt");
    Settle(*x);
    Settle(*y);
    x->SetTextCursor(1, 0, true);
    first.AddFiledata(*x);
    first.AddFiledata(*y);
    ASSERT_TRUE(first.SaveFile());
    x->SetTextCursor(3, 1, true);
    second.AddFiledata(*x);
    ASSERT_TRUE(second.SaveFile());

    TFileQue merged = Que();
    ASSERT_EQ(merged.Entries().size(), 2u);
    EXPECT_EQ(merged.Entries()[0].LocalFile, dir.File16("x.txt"));
    EXPECT_EQ(merged.Entries()[0].CurX, 3);
    EXPECT_EQ(merged.Entries()[1].LocalFile, dir.File16("y.txt"));
}

// Bytes shown as bytes have no caret, folds or encoding worth keeping; paths and stamps are
// kept. A remote document's entry is found by its server path.
TEST_F(FileQueTest, BinaryAndRemoteDocuments)
{
    auto memo = Editor("bin.dat");
    memo->SetBinaryMode(true);
    Settle(*memo);
    memo->SetTextCursor(2, 1, true);
    TFileQue que = Que();
    que.AddFiledata(*memo, u"ftp://host/bin.dat");
    ASSERT_EQ(que.Entries().size(), 1u);
    EXPECT_EQ(que.Entries()[0].CurX, 0);
    EXPECT_EQ(que.Entries()[0].Enc, 0);
    EXPECT_GT(que.Entries()[0].DateTime, 0);
    EXPECT_EQ(que.GetLocalPath(u"ftp://host/bin.dat"), dir.File16("bin.dat"));

    auto text = Editor("text.txt");
    Settle(*text);
    text->SetTextCursor(1, 2, true);
    que.AddFiledata(*text, u"ftp://host/text.txt");
    auto copy = Editor("copy.txt");
    que.GetFileData(*copy, u"ftp://host/text.txt");
    EXPECT_EQ(copy->DocumentState().FOpenCurY, 2);
}

TEST_F(FileQueTest, DamagedAndOldFiles)
{
    dir.Write("settings/Data/FileInfo.xml", "<Files><File LocalFile=\"a\"");
    std::string error;
    {
        TFileQue que(dir.File16("settings"), &error);
        EXPECT_NE(error.find("FileInfo.xml"), std::string::npos) << error;
        EXPECT_TRUE(que.Entries().empty());
    }
    fs::remove(dir.File("settings/Data/FileInfo.xml"));
    dir.Write(
        "settings/Data/FileQ.ini",
        "[Order]\r\nList=S1||S2|\r\n[S1]\r\nFile=/one.txt\r\nCurX=4\r\nBOM=0\r\n[S2]\r\nFile=/two.txt\r\n");
    TFileQue que = Que();
    ASSERT_EQ(que.Entries().size(), 2u);
    EXPECT_EQ(que.Entries()[0].LocalFile, u"/one.txt");
    EXPECT_EQ(que.Entries()[0].CurX, 4);
    EXPECT_FALSE(que.Entries()[0].BOM);
    EXPECT_TRUE(que.Entries()[1].BOM);
    EXPECT_FALSE(fs::exists(dir.File("settings/Data/FileQ.ini")));
}

// A file cut short anywhere keeps every entry it holds whole; the damaged file stays beside
// it, and the next save writes a whole file of what was read.
TEST_F(FileQueTest, AFileCutShortKeepsTheEntriesBeforeTheCut)
{
    const std::string whole =
        "<?xml version=\"1.0\"?>\n<Files>\n"
        "  <File LocalFile=\"/one.txt\" CurX=\"1\" DateTime=\"46000.123456789012\" />\n"
        "  <File LocalFile=\"/two.txt\" CurX=\"2\" />\n"
        "  <File LocalFile=\"/three.txt\" CurX=\"3\" HighlightedExpressions=\"a&amp;#62;b\" />\n"
        "</Files>\n";
    std::vector<std::size_t> ends; // where each entry's text ends
    for (std::size_t at = whole.find("/>"); at != std::string::npos; at = whole.find("/>", at + 2))
        ends.push_back(at + 2);
    ASSERT_EQ(ends.size(), 3u);
    const std::string info = "settings/Data/FileInfo.xml";
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const std::string damaged = whole.substr(0, cut);
        dir.Write(info, damaged);
        fs::remove(dir.File(info + ".bad"));
        std::string error;
        TFileQue que(dir.File16("settings"), &error);
        que.SetSwitches(switches);
        const std::size_t expected = static_cast<std::size_t>(
            std::count_if(ends.begin(), ends.end(), [&](std::size_t e) { return e <= cut; }));
        ASSERT_EQ(que.Entries().size(), expected) << "cut at " << cut << ": " << damaged;
        for (std::size_t i = 0; i < expected; ++i)
            EXPECT_EQ(que.Entries()[i].CurX, static_cast<int>(i) + 1) << "cut at " << cut;
        if (cut == 0 || cut >= whole.rfind('>') + 1)
            continue; // an empty file is no damage; a whole one lacking its last line break neither
        EXPECT_NE(error.find("FileInfo.xml"), std::string::npos) << "cut at " << cut;
        ASSERT_EQ(dir.Read(info + ".bad"), damaged) << "cut at " << cut;
        ASSERT_TRUE(que.SaveFile());
        TFileQue again(dir.File16("settings"), &error);
        EXPECT_EQ(again.Entries().size(), expected) << "cut at " << cut;
    }
    // Read whole, every value survives a save, the stamp to its last digit.
    dir.Write(info, whole);
    TFileQue first(dir.File16("settings"));
    ASSERT_EQ(first.Entries().size(), 3u);
    EXPECT_EQ(first.Entries()[0].DateTime, 46000.123456789012);
    ASSERT_TRUE(first.SaveFile());
    EXPECT_EQ(TFileQue(dir.File16("settings")).Entries()[0].DateTime, 46000.123456789012);
    // The case as it happened: three entries cut inside the third.
    dir.Write(info, whole.substr(0, whole.find("CurX=\"3\"")));
    EXPECT_EQ(TFileQue(dir.File16("settings")).Entries().size(), 2u);
    EXPECT_EQ(TFileQue(dir.File16("settings")).Entries()[1].LocalFile, u"/two.txt");
}

// Expressions holding the characters that end an attribute or a line read back as they were.
TEST_F(FileQueTest, HighlightedExpressionsReadBackAsWritten)
{
    const std::string path = dir.File("h.txt");
    dir.Write("h.txt", "x");
    dir.Write("settings/Data/FileInfo.xml",
              "<Files><File LocalFile=\"" + path +
                  "\" HighlightedExpressions=\"&amp;#60;a "
                  "href=&amp;#34;x&amp;#34;&amp;#62;&amp;#13;&amp;#10;b &amp;amp;\"/></Files>");
    TFileQue que = Que();
    ASSERT_EQ(que.Entries().size(), 1u);
    EXPECT_EQ(que.Entries()[0].HighlightedExpressions, u"<a href=\"x\">\r\nb &amp;");
    // Written back in the same form, and read back again unchanged.
    ASSERT_TRUE(que.SaveFile());
    TFileQue again = Que();
    ASSERT_EQ(again.Entries().size(), 1u);
    EXPECT_EQ(again.Entries()[0].HighlightedExpressions, u"<a href=\"x\">\r\nb &amp;");
}

// An editor's highlighted expressions go with its file and come back with the options the
// expressions' file gives each (its defaults where it names none); with the switch off none
// are stored and none given back.
TEST_F(FileQueTest, HighlightedExpressionsComeBackWithTheirOptions)
{
    dir.Write("settings/Data/HighlightedExpressions.ini",
              "[TODO]\r\nBackgroundColor=255\r\nTextColor=0\r\nMatchCase=1\r\nMatchWholeWord=1\r\n"
              "[fi.me]\r\nMatchRegEx=1\r\n");
    {
        auto memo = Editor("e.txt");
        memo->AddHighlightExpression(u"TODO", false, false, false, clNone, clNone);
        memo->AddHighlightExpression(u"fi.me", false, false, false, clNone, clNone);
        Settle(*memo);
        TFileQue que = Que();
        que.AddFiledata(*memo);
        ASSERT_EQ(que.Entries().size(), 1u);
        EXPECT_EQ(que.Entries()[0].HighlightedExpressions, u"TODO#|#fi.me#|#");
        ASSERT_TRUE(que.SaveFile());
    }
    struct Expected {
        std::u16string text;
        TColor background, foreground;
        bool matchCase, wholeWord, regEx;
    };
    const Expected expected[] = {{u"TODO", 255, 0, true, true, false},
                                 {u"fi.me", 128, 16777215, false, false, true}};
    auto memo = Editor("e.txt");
    Que().GetFileData(*memo);
    const auto& list = memo->HighlightExpressionList();
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const THighlightExpressionOption& o = list[i].Option;
        EXPECT_EQ(list[i].Text, expected[i].text);
        EXPECT_EQ(o.BackgroundColor, expected[i].background);
        EXPECT_EQ(o.TextColor, expected[i].foreground);
        EXPECT_EQ(o.MatchCase, expected[i].matchCase);
        EXPECT_EQ(o.MatchWholeWord, expected[i].wholeWord);
        EXPECT_EQ(o.MatchRegEx, expected[i].regEx);
    }

    switches.storeHighlightedExpressions = false;
    {
        auto other = Editor("f.txt");
        other->AddHighlightExpression(u"x", false, false, false, clNone, clNone);
        Settle(*other);
        TFileQue que = Que();
        que.AddFiledata(*other);
        ASSERT_EQ(que.Entries().size(), 2u);
        EXPECT_EQ(que.Entries()[0].HighlightedExpressions, u"");
        ASSERT_TRUE(que.SaveFile());
    }
    EXPECT_EQ(dir.Read("settings/Data/FileInfo.xml").find("HighlightedExpressions=\"x"), std::string::npos);
    auto again = Editor("e.txt");
    Que().GetFileData(*again);
    EXPECT_TRUE(again->HighlightExpressionList().empty()) << "stored, but not given back";
}

} // namespace
