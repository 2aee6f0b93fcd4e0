// The settings the window gives an editor: the option table, the layered font and gutter
// sections per highlighter, and values that do not read as their type.
#include "app/MemoSettings.h"
#include "app/WindowPosition.h"

#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoUndo.h"
#include "ui/LanguageFiles.h"

#include "IniText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

using namespace zelvo;

class MemoSettingsTest : public ::testing::Test {
protected:
    MemoSettingsTest()
    {
        const std::string folder = dir.Path().string();
        memo = TQXMemo::CreateAndSetDataFolder(host, std::u16string(folder.begin(), folder.end()));
        memo->FontChanged();
    }
    ~MemoSettingsTest() override { memo.reset(); }

    static std::unique_ptr<TMemIniFileW> Ini(const std::u16string& text) { return test::IniFrom(text); }

    test::TempDir dir;
    HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

TEST_F(MemoSettingsTest, TheOptionTableReachesTheEditor)
{
    struct Case {
        std::u16string ini;
        int dpi;
        int forcewrap, undoLimit, indentLineWidth;
        bool notepadCursor, detectAll;
    } cases[] = {
        {u"", 96, 8192, 100, 1, true, false},
        {u"[EditorMisc]\nMaxColumnWidth=100\nUndoRedoSize=\u221E\nIndentLineWidth=3\nNotepadCursor=0\nDetectAll=1\n",
         144, 512, INT_MAX, 4, false, true},
        {u"[EditorMisc]\nUndoRedoSize=500\nIndentLineWidth=2\n", 120, 8192, 500, 2, true, false},
        // A value that is no number gives the key's default; the rest still apply.
        {u"[EditorMisc]\nUndoRedoSize=lots\nMaxColumnWidth=wide\nNotepadCursor=0\n[Save]\nBackupMax=x\n", 96, 8192,
         100, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini.begin(), c.ini.end()));
        memo->SetUndoSize(TQXUndoList::DefaultLimit);
        const auto ini = Ini(c.ini);
        ApplyMemoOptions(*memo, *ini, c.dpi);
        EXPECT_EQ(memo->ForcewrapLength(), c.forcewrap);
        EXPECT_EQ(memo->GetInternalUndoList()->Limit(), c.undoLimit);
        EXPECT_EQ(memo->ViewState().FIndentLineWidth, c.indentLineWidth);
        EXPECT_EQ(memo->Options().FNotepadCursor, c.notepadCursor);
        EXPECT_EQ(memo->TextHost()->FDetectAll, c.detectAll);
        EXPECT_TRUE(memo->TextHost()->FDetectUTF8);
    }
    // An empty undo size leaves the limit as it is.
    memo->SetUndoSize(300);
    ApplyMemoOptions(*memo, *Ini(u"[EditorMisc]\nUndoRedoSize=\n"), 96);
    EXPECT_EQ(memo->GetInternalUndoList()->Limit(), 300);
}

// The quick find's wrap at the document's end: [Search] Continue, the question of
// ContinueMessage in the language's words, and ContinueMessageBeep.
TEST_F(MemoSettingsTest, TheQuickFindsWrapSettingsReachTheEditor)
{
    dir.Write("Language/deu.ini", "[Messages]\r\n088=Von vorn suchen?\r\n");
    LanguageStores german;
    ASSERT_TRUE(german.Load(dir.Path().u16string(), u"deu.ini"));
    struct Case {
        std::u16string ini;
        const LanguageStores* language;
        bool wrap;
        std::u16string question;
        bool beep;
    } cases[] = {
        {u"", nullptr, true, std::u16string(kContinueFromStartQuestion), false},
        {u"", &german, true, u"Von vorn suchen?", false},
        {u"[Search]\nContinueMessage=0\nContinueMessageBeep=1\n", &german, true, u"", true},
        {u"[Search]\nContinue=0\n", nullptr, false, std::u16string(kContinueFromStartQuestion), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini.begin(), c.ini.end()));
        ApplyMemoOptions(*memo, *Ini(c.ini), 96, c.language);
        EXPECT_EQ(memo->FindState().FSearchContinue, c.wrap);
        EXPECT_EQ(memo->FindState().FSearchContinueMessage, c.question);
        EXPECT_EQ(memo->FindState().FSearchContinueBeep, c.beep);
    }
}

// The marks over the text: the structure around the caret, the highlighted words' and
// selections' colours, the re-indenting paste and the caret's node's indent guide, which
// is one of the indent guides and stays off without them.
TEST_F(MemoSettingsTest, TheHighlightingKeysReachTheEditor)
{
    memo->AddHighlightWordToList(u"word");
    memo->AddHighlightSelectionToList(u"some text");
    struct Case {
        std::u16string ini;
        bool structure;
        TColor wordBk, wordText, selectionBk, selectionText;
        bool smartPaste, activeNode;
    } cases[] = {
        {u"", true, 255, 65535, RGBColor(80, 180, 80), 16777215, false, false},
        {u"[EditorMisc]\nHighlightStructure=0\nHighlightColorWords=6636321\nHighlightColorWordsText=1193046\n"
         u"HighlightColorSelection=1\nHighlightColorSelectionText=2\nSmartPaste=1\nIndentLines=1\n"
         u"ShowIndentLineOnActiveNode=1\n",
         false, 0x654321, 0x123456, 1, 2, true, true},
        {u"[EditorMisc]\nShowIndentLineOnActiveNode=1\nIndentLines=0\n", true, 255, 65535, RGBColor(80, 180, 80),
         16777215, false, false},
        {u"[EditorMisc]\nShowIndentLineOnActiveNode=1\n", true, 255, 65535, RGBColor(80, 180, 80), 16777215, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini.begin(), c.ini.end()));
        // Every field from the other side first: each key must set it, not leave it.
        memo->SetHighlightCurrentNode(!c.structure);
        memo->SetHighlightWordsColors(~c.wordBk, ~c.wordText);
        memo->SetHighlightSelectionColors(~c.selectionBk, ~c.selectionText);
        memo->Options().FSmartPaste = !c.smartPaste;
        memo->ChangeColors([&c](MemoViewState& vs) { vs.FShowIndentLineOnActiveNode = !c.activeNode; });
        ApplyMemoOptions(*memo, *Ini(c.ini), 96);
        EXPECT_EQ(memo->ThreadState().FHighlightCurrentNode.load(), c.structure);
        TColor bk = 0, text = 0;
        ASSERT_TRUE(memo->HighlightedTextColors(u"word", bk, text));
        EXPECT_EQ(bk, c.wordBk);
        EXPECT_EQ(text, c.wordText);
        ASSERT_TRUE(memo->HighlightedTextColors(u"some text", bk, text));
        EXPECT_EQ(bk, c.selectionBk);
        EXPECT_EQ(text, c.selectionText);
        EXPECT_EQ(memo->Options().FSmartPaste, c.smartPaste);
        EXPECT_EQ(memo->ViewState().FShowIndentLineOnActiveNode, c.activeNode);
    }
}

TEST_F(MemoSettingsTest, FontsComeFromTheHighlightersSectionThenTheDefaultsThenTheBase)
{
    const std::u16string ini = u"[Default FontAndTabs]\nFontSize=12\nTabSize=6\n"
                               u"[Syntax General]\nFont=Base Mono\nFontSize=9\nTabSize=2\nAltFont=Base Serif\n"
                               u"[Text]\nFont=Text Mono\nFontSize=11\n"
                               u"[Cpp FontAndTabs]\nThemeColorStyle=1\nFont=Cpp Mono\n";
    struct Case {
        std::u16string_view syntax; // of the style set; empty: none
        std::u16string_view own, base;
        std::u16string font;
        double size;
        int tabSize;
        std::u16string altFont;
    } cases[] = {
        // Plain text: its own section first, the defaults after it.
        {u"", u"Text", u"Text", u"Text Mono", 11, 6, u"Arial"},
        {u"PlainText", u"Text", u"Text", u"Text Mono", 11, 6, u"Arial"},
        // A highlighter: its marked section, then the defaults, then [Syntax General].
        {u"Cpp", u"Cpp FontAndTabs", u"Syntax General", u"Cpp Mono", 12, 6, u"Base Serif"},
        // No section of its own: plain text's.
        {u"Python", u"Text", u"Text", u"Text Mono", 11, 6, u"Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.syntax.begin(), c.syntax.end()));
        auto store = Ini(ini);
        const MemoSections s = FontSections(*store, c.syntax, false);
        EXPECT_EQ(s.own, c.own);
        EXPECT_EQ(s.defaults, u"Default FontAndTabs");
        EXPECT_EQ(s.base, c.base);
        TQXCustomMemoStyles set;
        set.FSyntaxName = std::u16string(c.syntax);
        memo->SetSyntaxStyles(c.syntax.empty() ? nullptr : &set);
        SetMemoFont(*memo, *store, false);
        EXPECT_EQ(memo->ViewState().FFont.family, c.font);
        EXPECT_EQ(memo->ViewState().FFont.pointSize, c.size);
        EXPECT_EQ(memo->TabSize(), c.tabSize);
        EXPECT_EQ(memo->ViewState().FAltFont.family, c.altFont);
        EXPECT_FALSE(memo->ViewState().FUseAltFont);
        memo->SetSyntaxStyles(nullptr);
    }
    // Without any settings: the base values, and the terminal section for a DOS document.
    auto empty = Ini(u"[Terminal]\nFont=Term\n");
    SetMemoFont(*memo, *empty, true);
    EXPECT_EQ(memo->ViewState().FFont.pointSize, 10);
    EXPECT_EQ(memo->TabSize(), 3);
    EXPECT_TRUE(memo->ViewState().FUseAltFont);
    EXPECT_EQ(FontSections(*empty, u"", true).own, u"Terminal");
    // A size that is no number is the base size.
    SetMemoFont(*memo, *Ini(u"[Text]\nFontSize=big\nTabSize=wide\n"), false);
    EXPECT_EQ(memo->ViewState().FFont.pointSize, 10);
    EXPECT_EQ(memo->TabSize(), 3);
}

TEST_F(MemoSettingsTest, TheGutterSectionsAndABinaryDocumentsFont)
{
    auto ini = Ini(u"[Default Gutter]\nLineNumbers=0\nRightMarginPosition=100\n"
                   u"[ANSI Gutter]\nLineNumbers=1\n[Cpp Gutter]\nRightMarginPosition=120\n"
                   u"[Text Gutter]\nThemeColorStyle=0\n[Hex General]\nFont=Hex Mono\nFontSize=13\n");
    struct Case {
        std::u16string_view syntax;
        bool terminal;
        std::u16string_view own;
    } cases[] = {{u"Cpp", false, u"Cpp Gutter"}, {u"", false, u"ANSI Gutter"}, {u"", true, u"Terminal Gutter"}};
    for (const Case& c : cases)
        EXPECT_EQ(GutterSections(*ini, c.syntax, c.terminal).own, c.own);
    SetMemoGutter(*memo, *ini);
    EXPECT_TRUE(memo->GutterState().FLineNumbers);
    EXPECT_EQ(memo->TextHost()->FRightMargin, 100);

    memo->SetBinaryMode(true);
    SetMemoFont(*memo, *ini, false);
    EXPECT_EQ(memo->TabSize(), 1);
    EXPECT_EQ(memo->ViewState().FFont.family, u"Hex Mono");
    EXPECT_EQ(memo->ViewState().FFont.pointSize, 13);
}

TEST(WindowPosition, TheStartRectangleStaysOnTheScreensAndScalesItsSize)
{
    struct Case {
        std::u16string ini;
        int dpi, x, y;
        TRect expected;
    } cases[] = {
        {u"[Window]\nWidth=800\nHeight=600\n", 96, 20, 20, {20, 20, 820, 620}},
        // Left -5000 on a single monitor starts at 0.
        {u"[Window]\nWidth=800\nHeight=600\n", 96, -5000, 20, {0, 20, 800, 620}},
        // Sizes are kept in 96-dpi units: 800 is 1200 pixels wide at 144 dpi.
        {u"[Window]\nWidth=800\nHeight=600\n", 144, 20, 20, {20, 20, 1220, 920}},
        // Within 100 pixels of the right or bottom edge is off the screen.
        {u"[Window]\nWidth=800\nHeight=600\n", 96, 1900, 1000, {0, 0, 800, 600}},
        // Without a stored size, three quarters of the screens.
        {u"", 96, 20, 20, {20, 20, 20 + 1440, 20 + 810}},
    };
    WindowScreens screens;
    screens.virtualScreen = {0, 0, 1920, 1080};
    screens.monitors = {{0, 0, 1920, 1080}};
    for (const Case& c : cases) {
        const auto ini = test::IniFrom(c.ini);
        screens.pixelsPerInch = c.dpi;
        const TWindowPlacement placement = SetWindowPosition(*ini, screens, c.x, c.y);
        EXPECT_EQ(placement.length, 44);
        EXPECT_EQ(placement.rcNormalPosition, c.expected);
    }
}

TEST(WindowPosition, OnTheActiveMonitorTheWindowIsCentredUnderTheMouse)
{
    TMemIniFileW ini;
    ini.WriteString(u"Customize", u"OpenOnActiveMon", u"1");
    ini.WriteString(u"Window", u"Width", u"2000");
    ini.WriteString(u"Window", u"Height", u"600");
    WindowScreens screens;
    screens.virtualScreen = {0, 0, 3840, 1080};
    screens.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
    screens.mouse = {3000, 500};
    const TWindowPlacement placement = SetWindowPosition(ini, screens, 20, 20);
    // Too wide for the monitor: its width less 50, centred on it.
    EXPECT_EQ(placement.rcNormalPosition, (TRect{1920 + 25, 240, 1920 + 25 + 1870, 240 + 600}));
    // The mouse on the window's own monitor: nothing moves.
    screens.mouse = {100, 100};
    EXPECT_EQ(SetWindowPosition(ini, screens, 20, 20).rcNormalPosition, (TRect{20, 20, 2020, 620}));
}

} // namespace
