/*
 * Drives the hover hint form through its public calls and compares the HTML, colours, sizes and
 * owner calls that result. A fake owner supplies the font, colours, settings and language texts,
 * and records what the form sends back. Most tests set the owner up first, then pass a title,
 * details and documentation through one helper that rebuilds the hint and returns its caption. The
 * order matters: the options are read from the settings only at the first rebuild, so a later
 * change to the settings map is not picked up.
 */
#include "lsp/LSPHint.h"

#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Expected captions are plain string literals, so the form's UTF-16 results are converted before
// they are compared.
std::string U8(const std::u16string& s)
{
    return zelvo::Utf16ToUtf8(s);
}

// An editor as the window sees it: a white style set, the default diagnostic colours, and
// settings and language texts kept in maps.
class FakeOwner final : public LSPHoverHintOwner {
public:
    std::u16string fontName = u"DejaVu Sans Mono";
    int width = 800;
    TColor background = clWhite, text = 0, comment = RGBColor(0, 128, 0);
    std::map<std::u16string, bool> settings;
    std::vector<std::u16string> written; // keys in the order they were written
    std::map<std::u16string, std::u16string> language;
    // Two separate lists, so a test can prove that a link reached one receiver and not the other
    // as well.
    std::vector<std::u16string> opened, actions;
    // Down, press and up share one list, which keeps their order relative to each other.
    std::vector<std::string> keys;
    int focused = 0;

    std::u16string FontName() const override { return fontName; }
    int Width() const override { return width; }
    TColor StyleBackground() const override { return background; }
    TColor StyleText() const override { return text; }
    TColor CommentText() const override { return comment; }
    // Severity counts from 1 to 4 and is used as an index less one, so 1 gives the first colour.
    // There is no entry for any other value.
    TColor SeverityColor(int Severity) const override
    {
        const TColor colours[] = {RGBColor(220, 80, 120), RGBColor(250, 180, 80), RGBColor(80, 120, 250),
                                  RGBColor(80, 250, 120)};
        return colours[Severity - 1];
    }
    void ReadBooleanSetting(const std::u16string& Section, const std::u16string& Key, bool& Value,
                            bool Default) override
    {
        // Maps are keyed by section and key joined with a slash, as in "LSPHover/Link-Rename".
        // Value is assigned in both branches, so what the caller had in it before does not
        // survive.
        const auto it = settings.find(Section + u"/" + Key);
        Value = it == settings.end() ? Default : it->second;
    }
    void WriteBooleanSetting(const std::u16string& Section, const std::u16string& Key, bool Value) override
    {
        // The write lands in the map that reads use, so a test sees the form's stored options
        // there.
        settings[Section + u"/" + Key] = Value;
        written.push_back(Key);
    }
    void ReadLanguageValue(const std::u16string& Section, const std::u16string& Key,
                           std::u16string& Value) override
    {
        // Without an entry Value keeps what the caller put in, while an entry with an empty text
        // does overwrite it. The menu caption test relies on both cases.
        if (const auto it = language.find(Section + u"/" + Key); it != language.end())
            Value = it->second;
    }
    void OpenLink(const std::u16string& URL) override { opened.push_back(URL); }
    void LinkAction(const std::u16string& HRef) override { actions.push_back(HRef); }
    void KeyDown(std::uint16_t Key) override { keys.push_back("down " + std::to_string(Key)); }
    void KeyPress(char16_t Key) override { keys.push_back("press " + std::to_string(Key)); }
    void KeyUp(std::uint16_t Key) override { keys.push_back("up " + std::to_string(Key)); }
    void SetFocus() override { ++focused; }
};

// The framework builds a new fixture for each test, so each one starts with empty maps and a form
// that has not read its options yet.
class LSPHintTest : public ::testing::Test {
protected:
    FakeOwner owner;
    // Must stay declared after owner: the form is given the owner's address, and members are
    // destroyed in reverse order, so the owner outlives it.
    TLSPHoverHintForm hint{&owner};

    // Sets all three texts on each call, so an empty argument clears what an earlier call left.
    // The caption is read only after UpdateHint has rebuilt it. With diagnostic set, kind is the
    // severity that picks the tint.
    std::string Build(const std::u16string& title, const std::u16string& details, const std::u16string& doc,
                      bool diagnostic = false, int kind = 0)
    {
        hint.SetTitle(title);
        hint.SetDetails(details);
        hint.SetDocumentation(doc);
        hint.UpdateHint(diagnostic, kind);
        return U8(hint.Caption());
    }
};

// The opening tag expected inside each code element of Caption(). The font name here is fixed;
// RichTextCaption() shows the editor's font in its place.
const std::string kCode = R"(<font bgcolor="#CFC3B7" color="#202020" name="Consolas">)";

TEST_F(LSPHintTest, TheTextsBecomeRestyledHtml)
{
    // The cases run on one form in this order, so they also show that no text of one case leaks
    // into the next.
    struct Case {
        const char* name;
        std::u16string title, details, doc;
        std::string html;
    } cases[] = {
        {"nothing", u"", u"", u"", ""},
        {"a documentation of one line break is left out, and an empty title", u"", u"", u"<br>", ""},
        {"the three texts in order, each paragraph followed by an empty line", u"T", u"D", u"doc",
         "<p>T</p><br><br><p>D</p><br><br><p>doc</p><br><br>"},
        {"the two characters \\n are a line break", u"", u"", u"a\\nb", "<p>a<br>b</p><br><br>"},
        {"a heading", u"", u"", u"# h", R"(<h1 id="h">h</h1><br>)"},
        {"inline code", u"", u"", u"call `f()`", "<p>call <code>" + kCode + "f()</font></code></p><br><br>"},
        {"code with a language loses its class", u"", u"", u"```cpp\nint x;\n```",
         "<pre><code>" + kCode + "int x;<br></font></code></pre>"},
        {"emphasis", u"", u"", u"*e*", R"(<p><em><font color="#728fce">e</font></em></p><br><br>)"},
        {"a code end at a line's end joins the line after it once", u"", u"", u"`a`\n`b`\n`c`",
         "<p><code>" + kCode + "a</font></code><code>" + kCode + "b</font></code><br><code>" + kCode +
             "c</font></code></p><br><br>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Build(c.title, c.details, c.doc), c.html);
    }
}

// The server's text never becomes markup: escaped angle brackets are read as text by the
// converter's safe mode, which escapes them again.
TEST_F(LSPHintTest, EscapedMarkupFromTheServerStaysText)
{
    // One input holds both escaped and raw tags, and both must come out escaped exactly once:
    // "&lt;" turns neither into "<" nor into "&amp;lt;".
    const std::string html = Build(u"", u"", u"&lt;img src=x onerror=alert(1)&gt; and <b>bold</b>");
    EXPECT_EQ(html, "<p>&lt;img src=x onerror=alert(1)&gt; and &lt;b&gt;bold&lt;/b&gt;</p><br><br>");
    // The rich text is a further conversion of the caption, so it is checked for revived tags
    // separately.
    EXPECT_EQ(U8(hint.RichTextCaption()).find("<img"), std::string::npos);
    EXPECT_EQ(U8(hint.RichTextCaption()).find("<b>"), std::string::npos);
}

// On a white style set the label is 90 % white and 10 % silver (#F8F8F8); a diagnostic's
// paragraphs take 60 % of that and 40 % of its severity's colour.
TEST_F(LSPHintTest, ADiagnosticTintsItsParagraphsAndShowsItsTitleOnce)
{
    // Worked for red with severity 1: the label is 255 * 0.9 + 192 * 0.1 = 248.7, cut to 248 (F8);
    // the tint is 248 * 0.6 + 220 * 0.4 = 236.8, cut to 236 (EC). Fractions are dropped, not
    // rounded.
    EXPECT_EQ(Build(u"title", u"", u"msg", true, 1),
              R"(<p><font bgcolor="#ECB4C4" color="#e0e0e0">title</font></p><br><br>)"
              R"(<p><font bgcolor="#ECB4C4" color="#e0e0e0">msg</font></p><br><br>)");
    EXPECT_EQ(hint.BackgroundColor(), RGBColor(0xF8, 0xF8, 0xF8));
    // A diagnostic build uses the title up, so the plain rebuild below, with no new texts set,
    // shows the message alone and without a tint.
    EXPECT_TRUE(hint.Title().empty());
    hint.UpdateHint(false, 0);
    EXPECT_EQ(U8(hint.Caption()), "<p>msg</p><br><br>");

    // Kinds outside 1 to 4 have no severity colour, and their paragraphs get the plain label
    // colour F8F8F8.
    struct Case {
        int kind;
        const char* colour;
    } cases[] = {{2, "#F8DCB4"}, {3, "#B4C4F8"}, {4, "#B4F8C4"}, {0, "#F8F8F8"}, {7, "#F8F8F8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Build(u"", u"", u"m", true, c.kind), std::string(R"(<p><font bgcolor=")") + c.colour +
                                                           R"(" color="#e0e0e0">m</font></p><br><br>)");
    }
}

TEST_F(LSPHintTest, TheColoursComeFromTheStyleSet)
{
    owner.background = RGBColor(30, 30, 30);
    owner.text = RGBColor(200, 200, 200);
    Build(u"", u"", u"x");
    // 90 % of the background, 10 % silver; the frame the same mix once more.
    EXPECT_EQ(hint.BackgroundColor(), RGBColor(46, 46, 46));
    // With 192 for silver, 30 * 0.9 + 19.2 = 46.2 gives 46 for the background, and 46 * 0.9 + 19.2
    // = 60.6 gives 60 for the frame. Text and link colours are taken over unmixed.
    EXPECT_EQ(hint.FrameColor(), RGBColor(60, 60, 60));
    EXPECT_EQ(hint.TextColor(), owner.text);
    EXPECT_EQ(hint.LinkColor(), owner.comment);
}

// A paragraph ends with an empty line already; other HTML gets one before the links.
TEST_F(LSPHintTest, TheLinkRowFollowsTheTextAfterAnEmptyLine)
{
    // Each pair is the shown name, then the target. Links are joined by " | " and the row ends
    // with two spaces.
    hint.SetLinks({{u"Go to definition", u"Definition"}, {u"Rename", u"Rename"}});
    const std::string links = R"(<a href="Definition">Go to definition</a> | <a href="Rename">Rename</a>  )";
    EXPECT_EQ(Build(u"", u"", u"x"), "<p>x</p><br><br>" + links);
    // The heading brings one line break of its own and gains a second before the links; an empty
    // text gains just one.
    EXPECT_EQ(Build(u"", u"", u"# h"), R"(<h1 id="h">h</h1><br><br>)" + links);
    EXPECT_EQ(Build(u"", u"", u""), "<br>" + links);
    // The host's names and targets stay text and target.
    hint.SetLinks({{u"<b>", u"a\"b"}});
    // The name has its angle brackets escaped and the target its quote, which would otherwise end
    // the href attribute early.
    EXPECT_EQ(Build(u"", u"", u""), R"(<br><a href="a&quot;b">&lt;b&gt;</a>  )");
}

// The options start from their defaults where the settings have none, every rebuild writes
// them (the highlight option last), and a click on an item toggles it and rebuilds.
TEST_F(LSPHintTest, TheMenuItemsHideTheirLinkTypes)
{
    hint.SetLinks({{u"A", u"Action"},
                   {u"D", u"Definition"},
                   {u"T", u"TypeDefinition"},
                   {u"H", u"Highlight"},
                   {u"C", u"ClearHL"},
                   {u"R", u"References"},
                   {u"N", u"Rename"},
                   {u"X", u"Unknown"}});
    Build(u"", u"", u"x");
    // A and T are absent because their options are off by default. X matches no option, so nothing
    // can hide it.
    EXPECT_EQ(U8(hint.Caption()),
              R"(<p>x</p><br><br><a href="Definition">D</a> | <a href="Highlight">H</a> | )"
              R"(<a href="ClearHL">C</a> | <a href="References">R</a> | <a href="Rename">N</a> | )"
              R"(<a href="Unknown">X</a>  )");
    // One rebuild writes all eight keys, including those for declaration and implementation, which
    // have no link in this list.
    EXPECT_EQ(owner.written,
              (std::vector<std::u16string>{u"Link-Action", u"Link-Definition", u"Link-TypeDefinition",
                                           u"Link-Declaration", u"Link-Implementation", u"Link-References",
                                           u"Link-Rename", u"Link-Highlight"}));

    // This one option governs two links: switching it off removes both Highlight and ClearHL.
    hint.LinkOptionClicked(TLSPHoverHintForm::mHighlight);
    EXPECT_FALSE(hint.LinkOptionChecked(TLSPHoverHintForm::mHighlight));
    EXPECT_FALSE(owner.settings[u"LSPHover/Link-Highlight"]);
    const std::string caption = U8(hint.Caption());
    EXPECT_EQ(caption.find("ClearHL"), std::string::npos);
    // Searched with its quotes so that only the complete href target matches.
    EXPECT_EQ(caption.find("\"Highlight\""), std::string::npos);
    EXPECT_NE(caption.find("Unknown"), std::string::npos);

    hint.LinkOptionClicked(TLSPHoverHintForm::mActions);
    EXPECT_NE(U8(hint.Caption()).find(R"(<a href="Action">A</a>)"), std::string::npos);
}

TEST_F(LSPHintTest, TheOptionsAreReadOnceFromTheSettings)
{
    // Before they are read, the items show their design states.
    EXPECT_TRUE(hint.LinkOptionChecked(TLSPHoverHintForm::mActions));
    // Design states and defaults differ: the actions item is checked here, but unchecked after the
    // first build because the settings hold no value for it.
    EXPECT_FALSE(hint.LinkOptionChecked(TLSPHoverHintForm::mImplementation));
    owner.settings[u"LSPHover/Link-Implementation"] = true;
    owner.settings[u"LSPHover/Link-Rename"] = false;
    Build(u"", u"", u"x");
    EXPECT_TRUE(hint.Initialized());
    EXPECT_FALSE(hint.LinkOptionChecked(TLSPHoverHintForm::mActions));
    EXPECT_TRUE(hint.LinkOptionChecked(TLSPHoverHintForm::mImplementation));
    EXPECT_FALSE(hint.LinkOptionChecked(TLSPHoverHintForm::mRename));
    owner.settings[u"LSPHover/Link-Rename"] = true;
    // The second rebuild keeps the value read at the first one and ignores the changed setting.
    hint.UpdateHint(false, 0);
    EXPECT_FALSE(hint.LinkOptionChecked(TLSPHoverHintForm::mRename));
}

TEST_F(LSPHintTest, TheMenuCaptionsComeFromTheLanguageFile)
{
    owner.language[u"Misc/521"] = u"Definition (translated)";
    owner.language[u"Misc/526"] = u"";
    // The captions are looked up at this call, so the language entries have to be in place before
    // it. An empty entry and a missing one both leave the built-in caption.
    hint.MenuOpening();
    EXPECT_EQ(U8(hint.LinkOptionCaption(TLSPHoverHintForm::mDefinition)), "Definition (translated)");
    EXPECT_EQ(U8(hint.LinkOptionCaption(TLSPHoverHintForm::mRename)), "Rename");
    EXPECT_EQ(U8(hint.LinkOptionCaption(TLSPHoverHintForm::mTypeDefinition)), "Type definition");
}

// Addresses and paths go to the owner's opener, which decides whether the scheme may be
// opened; anything else is an action of the server's.
TEST_F(LSPHintTest, AClickedLinkGoesToTheOpenerOrToTheActions)
{
    // An address with a scheme, a bare file name with an extension and an absolute path all count
    // as something to open.
    for (const char16_t* link : {u"https://example.org/a", u"run.sh", u"/usr/bin/xterm"})
        hint.LinkClicked(link);
    hint.LinkClicked(u"Rename");
    EXPECT_EQ(owner.opened,
              (std::vector<std::u16string>{u"https://example.org/a", u"run.sh", u"/usr/bin/xterm"}));
    EXPECT_EQ(owner.actions, (std::vector<std::u16string>{u"Rename"}));
}

TEST_F(LSPHintTest, KeysGoToTheEditorAndAReleaseCloses)
{
    hint.Show();
    hint.FormKeyDown(0x41);
    hint.FormKeyPress(u'a');
    EXPECT_TRUE(hint.Visible());
    // Only the release hides the hint, and it is still passed on to the editor, which gets the
    // focus once. The log holds decimal codes: 0x41 is 65 and 'a' is 97.
    hint.FormKeyUp(0x41);
    EXPECT_FALSE(hint.Visible());
    EXPECT_EQ(owner.keys, (std::vector<std::string>{"down 65", "press 97", "up 65"}));
    EXPECT_EQ(owner.focused, 1);
}

// The font follows the editor's from the first text on; a label wider than three quarters
// of the editor wraps there.
TEST_F(LSPHintTest, TheWindowTakesTheEditorsFontAndWrapsWideLabels)
{
    EXPECT_EQ(U8(hint.FontName()), "Tahoma");
    EXPECT_FALSE(hint.ApplicationFontSize());
    // Setting a text is enough to take over the font; no UpdateHint is needed.
    hint.SetTitle(u"t");
    EXPECT_EQ(U8(hint.FontName()), "DejaVu Sans Mono");
    EXPECT_TRUE(hint.ApplicationFontSize());

    owner.width = 400;
    Build(u"", u"", u"short");
    EXPECT_FALSE(hint.LabelWordWrap());
    // The window is 64 pixels wider and 32 higher than its label.
    EXPECT_EQ(hint.Width(), hint.LabelBounds().Width() + 64);
    EXPECT_EQ(hint.Height(), hint.LabelBounds().Height() + 32);
    Build(u"", u"", std::u16string(100, u'w'));
    EXPECT_TRUE(hint.LabelWordWrap());
    // Three quarters of 400 is 300, which the wrapped label takes in full; with the 64 added the
    // window is 364 wide.
    EXPECT_EQ(hint.LabelBounds().Width(), 300);
    EXPECT_EQ(hint.Width(), 364);

    // Without an owner the limit is 600 pixels and nothing is read or written.
    TLSPHoverHintForm alone(nullptr);
    alone.SetDocumentation(std::u16string(200, u'w'));
    alone.UpdateHint(false, 0);
    EXPECT_EQ(alone.LabelBounds().Width(), 600);
    EXPECT_EQ(U8(alone.FontName()), "Tahoma");
    // Passes by returning: with no owner there is nobody to receive the action.
    alone.LinkClicked(u"Rename");
}

// Each font tag becomes a span whose style lists only the attributes the tag had, so the tint and
// the emphasis carry no font family. The nesting is kept, with the code's own background inside
// the diagnostic's.
TEST_F(LSPHintTest, TheRichTextCaptionPutsTheFontTagsIntoSpans)
{
    Build(u"", u"", u"`c` *e*", true, 1);
    EXPECT_EQ(
        U8(hint.RichTextCaption()),
        R"(<p style="margin-top:0;margin-bottom:0"><span style="background-color:#ECB4C4;color:#e0e0e0;"><code>)"
        R"(<span style="background-color:#CFC3B7;color:#202020;font-family:'DejaVu Sans Mono';">c</span></code> )"
        R"(<em><span style="color:#728fce;">e</span></em></span></p><br><br>)");
}

} // namespace
