// The language-server hover window as the editor fills, places and answers it, on a host
// without a window.
#include "editor/QXMemo.h"

#include "lsp/LSPHint.h"
#include "platform/HeadlessControlHost.h"
#include "platform/Utf8.h"
#include "syntax/QXBitmap.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelvo::HeadlessControlHost;
using zelvo::test::TempDir;

class LSPHoverTest : public ::testing::Test {
protected:
    LSPHoverTest()
    {
        const std::string path = dir.Path().string();
        memo = TQXMemo::CreateAndSetDataFolder(host, std::u16string(path.begin(), path.end()));
        memo->Events().OnMemoLSPHoverLinkAction = [this](TObject*, const std::u16string& HRef) {
            actions.push_back(HRef);
        };
    }
    ~LSPHoverTest() override { memo.reset(); }

    TLSPHoverHintForm& Hint() { return *memo->LSPHoverHint(); }

    TempDir dir;
    HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
    std::vector<std::u16string> actions;
};

// A server's link must not open a local file or start a program: only web, file transfer
// and mail addresses reach the system's opener (without a question), other addresses and
// paths reach nothing, and the rest are the host's actions.
TEST_F(LSPHoverTest, OnlyTrustedAddressesAreOpenedAndActionsGoToTheHost)
{
    host.SetAnswerYes(true);
    for (const char16_t* link : {u"https://example.org/a", u"/usr/bin/xterm", u"file:///etc/passwd",
                                 u"run.sh", u"mailto:someone@example.org", u"Rename", u"Definition"})
        Hint().LinkClicked(link);
    EXPECT_EQ(host.OpenedUrls(),
              (std::vector<std::u16string>{u"https://example.org/a", u"mailto:someone@example.org"}));
    EXPECT_TRUE(host.Questions().empty());
    EXPECT_EQ(actions, (std::vector<std::u16string>{u"Rename", u"Definition"}));
}

// The window's options and captions come through the editor's settings and language events.
TEST_F(LSPHoverTest, TheWindowReadsAndWritesThroughTheEditorsEvents)
{
    std::vector<std::u16string> written;
    memo->Events().OnMemoReadBooleanSetting = [](TObject*, const std::u16string& Section,
                                                 const std::u16string& Key, bool& Value, bool Default) {
        Value = Section == u"LSPHover" && Key == u"Link-Rename" ? false : Default;
    };
    memo->Events().OnMemoWriteBooleanSetting = [&](TObject*, const std::u16string& Section,
                                                   const std::u16string& Key,
                                                   bool) { written.push_back(Section + u"/" + Key); };
    memo->Events().OnMemoReadLanguageValue = [](TObject*, const std::u16string& Section,
                                                const std::u16string& Key, std::u16string& Value) {
        if (Section == u"Misc" && Key == u"526")
            Value = u"Umbenennen";
    };
    Hint().SetLinks({{u"Rename", u"Rename"}, {u"Definition", u"Definition"}});
    Hint().SetDocumentation(u"doc");
    Hint().UpdateHint(false, 0);
    EXPECT_EQ(zelvo::Utf16ToUtf8(Hint().Caption()),
              R"(<p>doc</p><br><br><a href="Definition">Definition</a>  )");
    EXPECT_EQ(written.size(), 8u);
    EXPECT_EQ(written.back(), u"LSPHover/Link-Highlight");
    Hint().MenuOpening();
    EXPECT_EQ(Hint().LinkOptionCaption(TLSPHoverHintForm::mRename), u"Umbenennen");
}

class LSPHoverPlacementTest : public LSPHoverTest {
protected:
    LSPHoverPlacementTest()
    {
        host.SetBoundsRect({0, 0, 800, 400});
        memo->FontChanged();
        memo->SetMemoText(u"one\ntwo\nthree\nfour\nfive\nsix");
        item.label = u"int count";
        item.documentationMarkup.value = u"The number of `items`.";
    }

    void HoverAt(int x, int y)
    {
        TMessage move{WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0};
        memo->WndProc(move);
        memo->ShowLSPHoverHint(item, {{u"Rename", u"Rename"}});
    }

    TQXCompletionItem item;
};

// Centred on the mouse just above the row under it (overlapping it by 4 pixels), inside the
// editor's sides; below the row where the place above would pass the screen's top.
TEST_F(LSPHoverPlacementTest, TheWindowStandsOverTheRowUnderTheMouse)
{
    const int rowHeight = memo->CharRect(0, 0).Height();
    // A caret cell stands one pixel below its row's top.
    const int firstTop = memo->CharRect(0, 0).Top - 1, fourthTop = memo->CharRect(0, 3).Top - 1;
    HoverAt(300, fourthTop + 5);
    ASSERT_TRUE(Hint().Visible());
    const int w = Hint().Width(), h = Hint().Height();
    ASSERT_GT(w, 64);
    ASSERT_LT(w, 400);
    const int wide = 4000;
    struct Case {
        const char* name;
        TRect screen; // in the editor's client coordinates
        int x, y;
        int left, top;
    } cases[] = {
        {"room above", {-wide, -wide, wide, wide}, 300, fourthTop + 5, 300 - w / 2, fourthTop - h + 4},
        {"the screen's top above the first row",
         {-wide, firstTop, wide, wide},
         300,
         firstTop + 5,
         300 - w / 2,
         firstTop + rowHeight + 5},
        {"the same over the fourth row",
         {-wide, fourthTop, wide, wide},
         300,
         fourthTop + 5,
         300 - w / 2,
         fourthTop + rowHeight + 5},
        {"the editor's left edge", {-wide, -wide, wide, wide}, 10, fourthTop + 5, 0, fourthTop - h + 4},
        {"the editor's right edge",
         {-wide, -wide, wide, wide},
         790,
         fourthTop + 5,
         800 - w - 1,
         fourthTop - h + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.SetScreenWorkArea(c.screen);
        Hint().Hide();
        HoverAt(c.x, c.y);
        EXPECT_TRUE(Hint().Visible());
        EXPECT_EQ(Hint().Left(), c.left);
        EXPECT_EQ(Hint().Top(), c.top);
    }
    EXPECT_EQ(zelvo::Utf16ToUtf8(Hint().Title()), "int count");
    EXPECT_NE(zelvo::Utf16ToUtf8(Hint().Caption()).find("<p>int count</p>"), std::string::npos);
    EXPECT_NE(zelvo::Utf16ToUtf8(Hint().Caption()).find(R"(<a href="Rename">Rename</a>)"), std::string::npos);
}

// Data "-2" marks a diagnostic: its kind is the severity, and its title shows once.
TEST_F(LSPHoverPlacementTest, ADiagnosticItemIsTintedByItsSeverity)
{
    item.data = u"-2";
    item.kind = 2;
    HoverAt(300, memo->CharRect(0, 3).Top + 5);
    EXPECT_NE(zelvo::Utf16ToUtf8(Hint().Caption()).find("<p><font bgcolor=\"#"), std::string::npos);
    EXPECT_TRUE(Hint().Title().empty());
    Hint().UpdateHint(false, 0);
    EXPECT_EQ(zelvo::Utf16ToUtf8(Hint().Caption()).find("int count"), std::string::npos);
}

} // namespace
