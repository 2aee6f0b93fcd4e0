// The settings the window gives an editor: the option table, the layered font and gutter
// sections per highlighter, and values that do not read as their type.
#include "ui/MemoSettings.h"
#include "app/WindowPosition.h"

#include "editor/QXMemo.h"
#include "platform/FileIO.h"
#include "platform/HeadlessControlHost.h"
#include "settings/SettingsKeys.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoUndo.h"
#include "ui/LanguageFiles.h"
#include "ui/ThemeColors.h"
#include "view/QXHexView.h"

#include "IniText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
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
        {u"[EditorMisc]\nMaxColumnWidth=100\nUndoRedoSize=\u221E\nIndentLineWidth=3\nNotepadCursor="
         u"0\nDetectAll=1\n",
         144, 512, INT_MAX, 4, false, true},
        {u"[EditorMisc]\nUndoRedoSize=500\nIndentLineWidth=2\n", 120, 8192, 500, 2, true, false},
        // A value that is no number gives the key's default; the rest still apply.
        {u"[EditorMisc]\nUndoRedoSize=lots\nMaxColumnWidth=wide\nNotepadCursor=0\n[Save]\nBackupMax=x\n", 96,
         8192, 100, 1, false, false},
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
        EXPECT_EQ(memo->TextHostState().FDetectAll, c.detectAll);
        EXPECT_TRUE(memo->TextHostState().FDetectUTF8);
    }
    // An empty undo size leaves the limit as it is.
    memo->SetUndoSize(300);
    ApplyMemoOptions(*memo, *Ini(u"[EditorMisc]\nUndoRedoSize=\n"), 96);
    EXPECT_EQ(memo->GetInternalUndoList()->Limit(), 300);
}

// Dragging the selection, the fold markers' edge, the system's selection colours and the
// navigation history's offset: each key reaches its member, unset keys their defaults.
TEST_F(MemoSettingsTest, TheDragFoldEdgeSelectionColourAndNavigationKeysReachTheEditor)
{
    struct Case {
        std::u16string ini;
        bool allowDrag;
        TColor nodeColor;
        bool systemSelection;
        int navigationOffset;
    } cases[] = {
        {u"", true, 8421504, false, 0},
        {u"[EditorMisc]\nDisdrag=1\nSyscolors=1\nNavigationHistoryOffset=7\n[Customize]\nFoldBorderColor="
         u"255\n",
         false, 255, true, 7},
        {u"[EditorMisc]\nDisdrag=0\nNavigationHistoryOffset=far\n[Customize]\nFoldBorderColor=536870911\n",
         true, clNone, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini.begin(), c.ini.end()));
        memo->Options().FAllowDragText = !c.allowDrag;
        memo->Options().FSystemSelectionColors = !c.systemSelection;
        memo->Options().FNavigationHistoryOffset = -1;
        ApplyMemoOptions(*memo, *Ini(c.ini), 96);
        EXPECT_EQ(memo->Options().FAllowDragText, c.allowDrag);
        EXPECT_EQ(memo->GutterState().FNodeColor, c.nodeColor);
        EXPECT_EQ(memo->Options().FSystemSelectionColors, c.systemSelection);
        EXPECT_EQ(memo->Options().FNavigationHistoryOffset, c.navigationOffset);
    }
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
        {u"", nullptr, true, std::u16string(kSearchWrapQuestion), false},
        {u"", &german, true, u"Von vorn suchen?", false},
        {u"[Search]\nContinueMessage=0\nContinueMessageBeep=1\n", &german, true, u"", true},
        {u"[Search]\nContinue=0\n", nullptr, false, std::u16string(kSearchWrapQuestion), false},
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
        {u"[EditorMisc]\nShowIndentLineOnActiveNode=1\nIndentLines=0\n", true, 255, 65535,
         RGBColor(80, 180, 80), 16777215, false, false},
        {u"[EditorMisc]\nShowIndentLineOnActiveNode=1\n", true, 255, 65535, RGBColor(80, 180, 80), 16777215,
         false, false},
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
        EXPECT_EQ(memo->HighlightWordsColor(), c.wordBk);
        EXPECT_EQ(memo->HighlightWordsColorText(), c.wordText);
        EXPECT_EQ(memo->HighlightSelectionColor(), c.selectionBk);
        EXPECT_EQ(memo->HighlightSelectionColorText(), c.selectionText);
        EXPECT_EQ(memo->Options().FSmartPaste, c.smartPaste);
        EXPECT_EQ(memo->ViewState().FShowIndentLineOnActiveNode, c.activeNode);
    }
}

// The indent guides' look, the fold guide's ends and size, and the colours of the find and
// matching-word marks; the guide's width follows the screen's resolution, rounded.
// Colour values get boxes in the syntaxes [EditorMisc] HighlightColorsInFileTypes names
// (ignoring case; JScript also names JavaScript), unless HighlightColors is off; the colour
// hint follows EnableColorHint.
TEST_F(MemoSettingsTest, TheColourValueKeysReachTheEditor)
{
    struct Case {
        std::u16string syntax, ini;
        bool boxes, hint;
    } cases[] = {
        {u"CSS", u"", true, true},
        {u"PHP", u"", false, true},
        {u"", u"", false, true},
        {u"CSS", u"[EditorMisc]\nHighlightColors=0\nEnableColorHint=0\n", false, false},
        {u"HTML", u"[EditorMisc]\nHighlightColorsInFileTypes=css|html|javascript|\n", true, true},
        {u"JavaScript", u"[EditorMisc]\nHighlightColorsInFileTypes=CSS|JScript\n", true, true},
        {u"CSS", u"[EditorMisc]\nHighlightColorsInFileTypes=html|\n", false, true},
        {u"CSS", u"[EditorMisc]\nHighlightColorsInFileTypes=\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.syntax.begin(), c.syntax.end()) + " " +
                     std::string(c.ini.begin(), c.ini.end()));
        TQXCustomMemoStyles* styles = nullptr;
        if (!c.syntax.empty()) {
            auto set = std::make_unique<TQXCustomMemoStyles>();
            set->FSyntaxName = c.syntax;
            styles = memo->AdoptStyles(std::move(set));
        }
        memo->SetSyntaxStyles(styles);
        ApplyMemoOptions(*memo, *Ini(c.ini), 96);
        EXPECT_EQ(memo->HighlightColorValues(), c.boxes);
        EXPECT_EQ(memo->Options().FEnableColorHint, c.hint);
        memo->SetSyntaxStyles(nullptr);
    }
    EXPECT_TRUE(HighlightsColorValues(u"css|less|sass|", u"Sass"));
    EXPECT_FALSE(HighlightsColorValues(u"css|less|sass|", u"CSSX"));
    EXPECT_FALSE(HighlightsColorValues(u"|", u""));
}

TEST_F(MemoSettingsTest, TheGuideAndMarkKeysReachTheEditor)
{
    struct Case {
        std::u16string ini;
        int dpi;
        bool vertHorz;
        int minRows, guideWidth;
        bool dotted, dashed;
        TColor indent1, indent2, indent3, auto1, auto2, find, findText;
    };
    const Case cases[] = {
        {u"", 96, true, 3, 2, true, false, 3201584, 16751052, 16755327, RGBColor(0, 204, 255), 16777215,
         RGBColor(255, 120, 0), 16777215},
        {u"[EditorMisc]\nHighlightStructVertHorz=0\nHighlightMinNumLines=7\nIndentGuideWidth=3\n"
         u"IndentLinesDotted=0\nIndentLinesDashed=1\nAutoHighlightColorWords=11\nAutoHighlightColorWordsText="
         u"12\n"
         u"HighlightColorFind=13\nHighlightColorFindText=14\n[Customize]\nIndentColor1=1\nIndentColor2=2\n"
         u"IndentColor3=3\n",
         144, false, 7, 5, false, true, 1, 2, 3, 11, 12, 13, 14},
        {u"[EditorMisc]\nIndentGuideWidth=1\n", 120, true, 3, 1, true, false, 3201584, 16751052, 16755327,
         RGBColor(0, 204, 255), 16777215, RGBColor(255, 120, 0), 16777215},
        {u"[EditorMisc]\nIndentGuideWidth=2\n", 120, true, 3, 3, true, false, 3201584, 16751052, 16755327,
         RGBColor(0, 204, 255), 16777215, RGBColor(255, 120, 0), 16777215},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini.begin(), c.ini.end()));
        ApplyMemoOptions(*memo, *Ini(c.ini), c.dpi);
        const MemoOptions& o = memo->Options();
        EXPECT_EQ(o.FHighlightCurrentNodeAll, c.vertHorz);
        EXPECT_EQ(o.FHighlightCurrentNodeMin, c.minRows);
        EXPECT_EQ(o.FIndentGuideWidth, c.guideWidth);
        EXPECT_EQ(o.FShowIndentLinesDotted, c.dotted);
        EXPECT_EQ(o.FShowIndentLinesDashed, c.dashed);
        EXPECT_EQ(o.FIndentLineColor1, c.indent1);
        EXPECT_EQ(o.FIndentLineColor2, c.indent2);
        EXPECT_EQ(o.FIndentLineColor3, c.indent3);
        EXPECT_EQ(o.FAutoHighlightWordsColor, c.auto1);
        EXPECT_EQ(o.FAutoHighlightWordsColorText, c.auto2);
        EXPECT_EQ(o.FHighlightFindColor, c.find);
        EXPECT_EQ(o.FHighlightFindColorText, c.findText);
    }
}

// The parameter hint is on and shows under the caret row unless the settings say otherwise.
TEST_F(MemoSettingsTest, TheParameterHintKeysReachTheEditor)
{
    struct Case {
        std::u16string ini;
        bool enabled, below;
    };
    const Case cases[] = {
        {u"", true, true},
        {u"[EditorMisc]\nEnableParamHint=0\n", false, true},
        {u"[EditorMisc]\nShowParamHintBelow=0\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini.begin(), c.ini.end()));
        ApplyMemoOptions(*memo, *Ini(c.ini), 96);
        EXPECT_EQ(memo->Options().FEnableParamHint, c.enabled);
        EXPECT_EQ(memo->Options().FShowParamHintBelow, c.below);
    }
}

TEST_F(MemoSettingsTest, TheCodeAndImageHintKeysReachTheEditor)
{
    struct Case {
        std::u16string ini;
        bool code, below, image;
    };
    const Case cases[] = {
        {u"", true, false, true},
        {u"[EditorMisc]\nEnableCodeHint=0\n", false, false, true},
        {u"[EditorMisc]\nShowCodeHintBelow=1\n", true, true, true},
        {u"[EditorMisc]\nEnableImageHint=0\n", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini.begin(), c.ini.end()));
        ApplyMemoOptions(*memo, *Ini(c.ini), 96);
        EXPECT_EQ(memo->Options().FEnableCodeHint, c.code);
        EXPECT_EQ(memo->Options().FShowCodeHintBelow, c.below);
        EXPECT_EQ(memo->Options().FEnableImageHint, c.image);
    }
}

// Smart highlight from the settings is also what sync editing gives back when it ends.
TEST_F(MemoSettingsTest, SmartHighlightFromTheSettingsComesBackAfterSyncEditing)
{
    for (const bool on : {true, false}) {
        ApplyMemoOptions(*memo, *Ini(on ? u"" : u"[EditorMisc]\nSmartHighlightEnable=0\n"), 96);
        memo->SetSyncEdit(true);
        memo->SetSyncEdit(false);
        EXPECT_EQ(memo->SmartHighlight(), on);
    }
}

// One rule for fonts, tabs, margins and highlight switches: a highlighter's section counts
// only when it carries the marker, then [Default ...], then the key's default. Sections
// named after the highlighter without marker, [Syntax General], [Text] and [Terminal] are
// not read.
TEST_F(MemoSettingsTest, FontsComeFromTheHighlightersSectionThenTheDefaultsThenTheBase)
{
    const std::u16string ini = u"[Default FontAndTabs]\nFontSize=12\nTabSize=6\n"
                               u"[Cpp FontAndTabs]\nThemeColorStyle=1\nFont=Cpp Mono\n"
                               u"[Python FontAndTabs]\nFont=Py Mono\n"
                               u"[Text FontAndTabs]\nThemeColorStyle=1\nFontSize=11\n"
                               u"[Terminal FontAndTabs]\nThemeColorStyle=1\nFont=Term Mono\n"
                               u"[Syntax General]\nFont=Old Mono\n[Text]\nFont=Old Mono\n"
                               u"[Default Gutter]\nRightMarginPosition=100\n"
                               u"[Cpp Gutter]\nThemeColorStyle=1\nRightMarginPosition=120\n"
                               u"[Python Gutter]\nRightMarginPosition=60\n"
                               u"[Cpp]\nThemeColorStyle=1\nLineHighlightEnabled=0\n"
                               u"[Python]\nLineHighlightEnabled=0\n[Default]\nBraceHighlightEnabled=0\n";
    const std::u16string fixed(kDefaultFixedFont);
    struct Case {
        std::u16string_view syntax; // of the style set; empty: none
        std::u16string_view file;
        std::u16string font;
        int size, tabSize, margin;
        bool lineHighlight;
    } cases[] = {
        {u"Cpp", u"/tmp/a.cpp", u"Cpp Mono", 12, 6, 120, false},
        {u"Python", u"/tmp/a.py", fixed, 12, 6, 100, true},
        {u"", u"/tmp/a.txt", fixed, 11, 6, 100, true},
        {u"", u"/tmp/art.nfo", u"Term Mono", 12, 6, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file.begin(), c.file.end()));
        auto store = Ini(ini);
        memo->SetFilePath(std::u16string(c.file));
        auto set = std::make_unique<TQXCustomMemoStyles>();
        TQXCustomMemoStyles* styles = c.syntax.empty() ? nullptr : memo->AdoptStyles(std::move(set));
        memo->SetSyntaxStyles(styles);
        if (styles)
            ApplySyntaxSettings({*store, {}}, c.syntax, c.syntax, *memo);
        else
            ApplyThemeColors({*store, {}}, *memo);
        SetMemoFont(*memo, *store, false);
        SetMemoGutter(*memo, *store);
        EXPECT_EQ(memo->ViewState().FFont.family, c.font);
        EXPECT_EQ(memo->ViewState().FFont.pointSize, c.size);
        EXPECT_EQ(memo->TabSize(), c.tabSize);
        EXPECT_EQ(memo->TextHostState().FRightMargin, c.margin);
        EXPECT_EQ(memo->ViewState().FHighlightLine, c.lineHighlight);
        EXPECT_FALSE(memo->Options().FHighlightBraces);
        EXPECT_TRUE(memo->Options().FTabAsSpaces);
        // Printouts take the editor font; the hex view the global hex font.
        EXPECT_EQ(memo->ViewState().FPrintFont.family, c.font);
        EXPECT_EQ(memo->ViewState().FPrintFont.pointSize, c.size);
        EXPECT_FALSE(memo->ViewState().FUseAltFont);
        memo->SetSyntaxStyles(nullptr);
    }
    // Without any settings: the keys' defaults; the alternative font in use when asked.
    auto empty = Ini(u"");
    SetMemoFont(*memo, *empty, true);
    EXPECT_EQ(memo->ViewState().FFont.family, fixed);
    EXPECT_EQ(memo->ViewState().FFont.pointSize, 10);
    EXPECT_EQ(memo->ViewState().FAltFont.family, u"Arial");
    EXPECT_EQ(memo->TabSize(), 3);
    EXPECT_TRUE(memo->ViewState().FUseAltFont);
    // A size that is no number is the base size.
    SetMemoFont(*memo, *Ini(u"[Default FontAndTabs]\nFontSize=big\nTabSize=wide\n"), false);
    EXPECT_EQ(memo->ViewState().FFont.pointSize, 10);
    EXPECT_EQ(memo->TabSize(), 3);
}

// The settings the program ships give no key on tabs: a document indented with spaces gets
// spaces from Indent Block and the Tab key, never TABs among them, as a new control does.
TEST_F(MemoSettingsTest, TheShippedSettingsIndentWithSpaces)
{
    TMemIniFileW shipped(FileNameFromNative(ZELVO_PROGRAM_DATA) + u"/Zelvo.ini");
    ASSERT_EQ(shipped.ReadString(u"FileExt", u".py", u""), u"Python");
    const struct {
        const char* name;
        std::u16string_view syntax; // empty: no highlighter
    } cases[] = {{"a.py", u"Python"}, {"a.txt", u""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memo->SetFilePath(u"/tmp/" + std::u16string(c.name, c.name + std::strlen(c.name)));
        auto set = std::make_unique<TQXCustomMemoStyles>();
        set->FSyntaxName = std::u16string(c.syntax);
        memo->SetSyntaxStyles(c.syntax.empty() ? nullptr : memo->AdoptStyles(std::move(set)));
        SetMemoFont(*memo, shipped, false);
        EXPECT_TRUE(memo->Options().FTabAsSpaces);
        EXPECT_TRUE(memo->Options().FPreserveTab);
        memo->SetMemoTextLF(u"def f():\n    a = 1\n    b = 2\n");
        memo->SetSelection2(0, 1, 0, 3, false, false);
        memo->acnIndent();
        const std::u16string text = memo->MemoTextLF();
        EXPECT_EQ(text.find(u'\t'), std::u16string::npos);
        // To the next tab stop of the shipped tab width.
        const std::u16string unit(static_cast<std::size_t>(memo->TabSize() - 4 % memo->TabSize()), u' ');
        EXPECT_EQ(text, u"def f():\n" + unit + u"    a = 1\n" + unit + u"    b = 2\n");
        memo->SetSyntaxStyles(nullptr);
    }
}

// The switches and the rest of the font keys of a marked section; flags of an unmarked one
// stay unread.
TEST_F(MemoSettingsTest, AMarkedSectionGivesItsOwnKeysAndTheHexFont)
{
    auto ini = Ini(
        u"[Text FontAndTabs]\nThemeColorStyle=1\nAutoBlockOnLine=1\nSmartTab=1\nTabAsSpaces=1\n"
        u"PreserveTabs=0\nPrintFont=Print Mono\nPrintFontSize=7\nHexViewFont=Hex Mono\nHexViewFontSize=9\n"
        u"[Hex General]\nFont=General Hex\n");
    memo->SetFilePath(u"/tmp/a.txt");
    SetMemoFont(*memo, *ini, false);
    EXPECT_TRUE(memo->Options().FAutoBlockOnLine);
    EXPECT_TRUE(memo->Options().FSmartTab);
    EXPECT_TRUE(memo->Options().FTabAsSpaces);
    EXPECT_FALSE(memo->Options().FPreserveTab);
    EXPECT_EQ(memo->ViewState().FPrintFont.family, u"Print Mono");
    EXPECT_EQ(memo->ViewState().FPrintFont.pointSize, 7);
    EXPECT_EQ(memo->HexViewObject().HexFontName(), u"Hex Mono");
    EXPECT_EQ(memo->HexViewObject().HexFontSize(), 9);
    // Without the marker the section is not read: the hex font is the global one.
    auto unmarked = Ini(
        u"[Text FontAndTabs]\nHexViewFont=Hex Mono\nAutoBlockOnLine=1\n[Hex General]\nFont=General Hex\n");
    SetMemoFont(*memo, *unmarked, false);
    EXPECT_FALSE(memo->Options().FAutoBlockOnLine);
    EXPECT_EQ(memo->HexViewObject().HexFontName(), u"General Hex");
    EXPECT_EQ(memo->HexViewObject().HexFontSize(), 10);
}

TEST_F(MemoSettingsTest, TheGutterOfADocumentWithoutHighlighterAndABinaryDocumentsFont)
{
    auto ini = Ini(u"[Default Gutter]\nLineNumbers=0\nRightMarginPosition=100\n"
                   u"[ANSI Gutter]\nLineNumbers=1\n[Terminal Gutter]\nRightMarginPosition=40\n"
                   u"[Text Gutter]\nThemeColorStyle=0\nRightMarginPosition=60\n"
                   u"[Hex General]\nFont=Hex Mono\nFontSize=13\n");
    struct Case {
        std::u16string_view file;
        bool lineNumbers;
        int margin;
    } cases[] = {{u"/tmp/a.txt", true, 100}, {u"/tmp/a.diz", false, 40}};
    for (const Case& c : cases) {
        memo->SetFilePath(std::u16string(c.file));
        SetMemoGutter(*memo, *ini);
        EXPECT_EQ(memo->GutterState().FLineNumbers, c.lineNumbers);
        EXPECT_EQ(memo->TextHostState().FRightMargin, c.margin);
    }
    // A marked [Text Gutter] takes the place of [ANSI Gutter].
    ini->WriteString(u"Text Gutter", u"ThemeColorStyle", u"1");
    memo->SetFilePath(u"/tmp/a.txt");
    SetMemoGutter(*memo, *ini);
    EXPECT_FALSE(memo->GutterState().FLineNumbers);
    EXPECT_EQ(memo->TextHostState().FRightMargin, 60);

    memo->SetBinaryMode(true);
    SetMemoFont(*memo, *ini, false);
    EXPECT_EQ(memo->TabSize(), 1);
    EXPECT_EQ(memo->ViewState().FFont.family, u"Hex Mono");
    EXPECT_EQ(memo->ViewState().FFont.pointSize, 13);
    EXPECT_EQ(memo->ViewState().FPrintFont.family, u"Hex Mono");
    EXPECT_FALSE(memo->Options().FAutoBlockOnLine);
}

// The hex view's rows, columns and characters per kind of document; a value the hex menu
// does not offer reads as the default, so a hand-edited width never reaches the row buffer.
TEST_F(MemoSettingsTest, TheHexViewsSettingsOfTheDocumentsKind)
{
    struct Case {
        std::u16string ini;
        bool binary;
        int row, column;
        bool ascii;
    } cases[] = {
        {u"", false, 16, 1, false},
        {u"", true, 16, 1, false},
        {u"BinaryBytesPerRow=24\nBinaryBytesPerColumn=2\nBinaryAscii=1\n", true, 24, 2, true},
        {u"BinaryBytesPerRow=24\nBinaryBytesPerColumn=2\nBinaryAscii=1\n", false, 16, 1, false},
        {u"TextBytesPerRow=32\nTextAscii=1\n", false, 32, 1, true},
        // A text document's units always take four digits: two bytes per column read as one.
        {u"TextBytesPerColumn=2\n", false, 16, 1, false},
        {u"BinaryBytesPerRow=99\nBinaryBytesPerColumn=3\n", true, 16, 1, false},
        {u"TextBytesPerRow=100000000\nTextBytesPerColumn=-1\n", false, 16, 1, false},
        {u"TextBytesPerRow=wide\n", false, 16, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini.begin(), c.ini.end()) + (c.binary ? " binary" : " text"));
        memo->SetBinaryMode(c.binary);
        // The settings read replace whatever the editor had.
        memo->SetHexBytesPerRow(24);
        memo->SetHexBytesPerColumn(2);
        memo->SetHexTextAsAscii(true);
        ApplyMemoOptions(*memo, *Ini(u"[Hex General]\n" + c.ini), 96);
        EXPECT_EQ(memo->HexBytesPerRow(), c.row);
        EXPECT_EQ(memo->HexBytesPerColumn(), c.column);
        EXPECT_EQ(memo->HexTextAsAscii(), c.ascii);
    }
}

// A choice of the hex menu is kept under the key of the document's kind and read back.
TEST_F(MemoSettingsTest, AHexChoiceIsKeptForDocumentsOfItsKind)
{
    auto ini = Ini(u"");
    WriteMemoHexSetting(*ini, false, HexSetting::BytesPerRow, 32);
    WriteMemoHexSetting(*ini, true, HexSetting::BytesPerColumn, 2);
    WriteMemoHexSetting(*ini, true, HexSetting::Ascii, 1);
    EXPECT_EQ(ini->ReadString(u"Hex General", u"TextBytesPerRow", u""), u"32");
    EXPECT_EQ(ini->ReadString(u"Hex General", u"BinaryBytesPerColumn", u""), u"2");
    EXPECT_TRUE(ini->ReadBool(u"Hex General", u"BinaryAscii", false));
    ApplyMemoHexSettings(*memo, *ini);
    EXPECT_EQ(memo->HexBytesPerRow(), 32);
    EXPECT_EQ(memo->HexBytesPerColumn(), 1);
    memo->SetBinaryMode(true);
    ApplyMemoHexSettings(*memo, *ini);
    EXPECT_EQ(memo->HexBytesPerRow(), 16);
    EXPECT_EQ(memo->HexBytesPerColumn(), 2);
    EXPECT_TRUE(memo->HexTextAsAscii());
}

// The map's preview with Ctrl, and its font size: the highlighter's own, else [EditorMisc].
TEST_F(MemoSettingsTest, TheDocumentMapKeysReachTheEditor)
{
    struct Case {
        std::u16string ini;
        bool hintWithCtrl;
        int fontSize;
    } cases[] = {
        {u"", false, 0},
        {u"[EditorMisc]\nDocumentMapHintWithCtrl=1\nDocumentMapFontSize=3\n", true, 3},
        {u"[EditorMisc]\nDocumentMapFontSize=3\n[Text "
         u"FontAndTabs]\nThemeColorStyle=1\nDocumentMapFontSize=5\n",
         false, 5},
    };
    memo->SetFilePath(u"/tmp/a.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini.begin(), c.ini.end()));
        const auto ini = Ini(c.ini);
        ApplyMemoOptions(*memo, *ini, 96);
        EXPECT_EQ(memo->ViewState().FMapHintCtrl, c.hintWithCtrl);
        EXPECT_EQ(memo->ViewState().FDocumentMapFontSize, c.fontSize);
    }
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
