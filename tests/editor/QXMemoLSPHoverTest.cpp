// The language-server hover window as the editor fills, places and answers it, on a host
// without a window.
#include "editor/QXMemo.h"

#include "markdown/LSPHint.h"
#include "platform/HeadlessControlHost.h"
#include "platform/Utf8.h"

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

} // namespace
