// The values an .editorconfig file gives an editor and how they rule the host's options:
// indentation and tab size, trailing white space on save, the final newline, and the line
// breaks the next save writes; read from real files through the window's reader.
#include "DocumentMemoFixture.h"

#include "settings/EditCfg.h"

namespace {

class EditorConfigProperties : public DocumentMemoTest {
protected:
    void Apply(const std::u16string& style, int indentSize, int tabWidth, const std::u16string& trim = u"",
               const std::u16string& finalNewline = u"")
    {
        memo->ClearEditorConfigProperties();
        memo->SetEdCfg_IndentStyle(style);
        memo->SetEdCfg_IndentSize(indentSize);
        memo->SetEdCfg_TabWidth(tabWidth);
        memo->SetEdCfg_TrimTrailingWhitespace(trim);
        memo->SetEdCfg_InsertFinalNewline(finalNewline);
    }
    const MemoOptions& Options() { return memo->Options(); }
};

TEST_F(EditorConfigProperties, IndentationAndTabSize)
{
    struct Case {
        const char* name;
        std::u16string style;
        int indentSize, tabWidth;
        bool asSpaces, preserve;
        int tabSize; // right after the values, and after the host applies its own again
    };
    const Case cases[] = {
        {"tab, sizes 8 and 4", u"tab", 8, 4, false, true, 4},
        {"space, indent size only", u"space", 2, -1, true, false, 2},
        {"indent size 0 changes nothing", u"", 0, -1, false, false, 5},
        {"nothing set", u"", -1, -1, false, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->ClearEditorConfigProperties();
        memo->SetTabOptions(false, false); // the host's own: TABs typed
        memo->Options().FPreserveTab = false;
        memo->SetTabSize(5);
        Apply(c.style, c.indentSize, c.tabWidth);
        if (!c.style.empty()) {
            EXPECT_EQ(Options().FTabAsSpaces, c.asSpaces);
            EXPECT_EQ(Options().FPreserveTab, c.preserve);
        }
        EXPECT_EQ(memo->TabSize(), c.tabSize);
        // The host applies its options again: the file's values still decide.
        memo->SetTabOptions(false, !c.asSpaces);
        memo->SetTabSize(3);
        EXPECT_EQ(memo->TabSize(), c.tabSize == 5 ? 3 : c.tabSize);
        if (!c.style.empty()) {
            EXPECT_EQ(Options().FTabAsSpaces, c.asSpaces);
        }
    }
    // Once cleared, the host's value holds again.
    memo->ClearEditorConfigProperties();
    memo->SetTabSize(3);
    EXPECT_EQ(memo->TabSize(), 3);
}

TEST_F(EditorConfigProperties, TrailingWhiteSpaceAndFinalNewline)
{
    Apply(u"", -1, -1, u"false", u"true");
    EXPECT_FALSE(memo->SaveWithoutTrailingSpaces());
    memo->SetSaveWithoutTrailingSpaces(true);
    EXPECT_FALSE(memo->SaveWithoutTrailingSpaces()) << "the file says false";
    EXPECT_TRUE(memo->InsertFinalNewline());
    Apply(u"", -1, -1, u"true");
    memo->SetSaveWithoutTrailingSpaces(false);
    EXPECT_TRUE(memo->SaveWithoutTrailingSpaces());
    memo->ClearEditorConfigProperties();
    memo->SetSaveWithoutTrailingSpaces(false);
    EXPECT_FALSE(memo->SaveWithoutTrailingSpaces());
}

// The reader fills the editor from the files that apply to its document; end_of_line then
// decides the line breaks the next save writes.
TEST_F(EditorConfigProperties, ReadFromTheFilesOfTheDocument)
{
    dir.Write(".editorconfig", "root = true\n[*.txt]\nindent_style = tab\nindent_size = 8\ntab_width = 4\n"
                               "end_of_line = cr\ncharset = utf-8\ntrim_trailing_whitespace = true\n");
    memo->SetFilePath(Ascii16(dir.File("notes.txt")));
    SetRows({u"one  ", u"two"});
    TEditorConfig reader;
    reader.ReadPropertiesFor(memo->EditorConfigTarget().get());
    EXPECT_EQ(memo->TabSize(), 4);
    EXPECT_FALSE(memo->Options().FTabAsSpaces);
    EXPECT_EQ(memo->EdCfg_Charset(), u"utf-8");
    EXPECT_EQ(memo->EdCfg_EndOfLine(), u"cr");
    memo->Lines()->SetNewlineType(sttUnix);
    EXPECT_EQ(memo->Lines()->SaveFormat().FSysTextType, sttMac);
    memo->SetModified(true);
    ASSERT_TRUE(memo->SaveDocument(false, false, false, false, u"", false, false));
    EXPECT_EQ(dir.Read("notes.txt"), "one\rtwo");
}

} // namespace
