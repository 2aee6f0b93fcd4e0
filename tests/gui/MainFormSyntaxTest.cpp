// The window's side of highlighters: documents opened with their extension's highlighter and
// marked in the Syntax menu, the menu built from the settings, a highlighter picked there,
// and the offer to switch on a highlighter that knows a file's extension.
#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "app/forms/StatusPanels.h"
#include "ui/forms/LanguageController.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/MemIni.h"
#include "ui/forms/HighlightersForm.h"

#include "EditorProbe.h"
#include "ModalAnswer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace {

using zelvo::test::ModalAnswer;
using zelvo::test::Press;

// A settings folder with the Cpp and Python definitions, a catalogue naming them, and
// settings whose text is given.
class SyntaxFolder {
public:
    // The whole folder is laid out here, so it is complete before a TMainForm is given its path.
    // Tests declare the folder before the form, so the form is destroyed first and the files
    // outlive it.
    explicit SyntaxFolder(const std::string& settings)
    {
        // copy_file makes no missing parent folders, and the overload used below throws on
        // failure, so the Syntax folder has to exist before the definitions are copied.
        std::filesystem::create_directories(dir.File("Syntax"));
        for (const char* name : {"Cpp.syx", "Python.syx"})
            std::filesystem::copy_file(std::string(ZELVO_PROGRAM_DATA "/Syntax/") + name,
                                       dir.File(std::string("Syntax/") + name));
        dir.Write("Zelvo.ini", settings);
        // The catalogue is UTF-16 LE with its mark, as the program writes it.
        const std::u16string catalogue = u"\uFEFF[Cpp]\r\nName=C/C++\r\nExtensions=.c|.h|\r\n[PlainText]\r\n"
                                         u"Name=Plain text\r\nExtensions=.txt|\r\n[Python]\r\nName=Python\r\n"
                                         u"Extensions=.py|.pyw|\r\n";
        // The view is given its length in bytes, two for each char16_t. Without a length it would
        // end at the first zero byte: the text starts FF FE 5B 00, so three bytes would be left of
        // it. The bytes go out in the machine's own order, which is little-endian on the machines
        // this is written for.
        dir.Write("Syntax/_list.ver",
                  std::string_view(reinterpret_cast<const char*>(catalogue.data()), catalogue.size() * 2));
    }
    // The path for an empty name ends in one character too many, which is cut here; callers can
    // then append "/Zelvo.ini" themselves.
    std::u16string Folder() const { return dir.File16("").substr(0, dir.File16("").size() - 1); }
    // Writes the file at once and returns its full path, so the call can stand directly inside
    // OpenFile().
    QString File(const char* name, const char* text) const
    {
        dir.Write(name, text);
        return QString::fromStdString(dir.File(name));
    }

    // Public because the theme test puts a further file into the folder, next to those the
    // constructor writes.
    zelvo::test::TempDir dir;
};

// Separators come out as "-", so a comparison also covers where the separator stands and not just
// the captions around it.
QStringList SyntaxMenuCaptions(const TMainForm& form)
{
    QStringList captions;
    for (const QAction* item : form.Submenu(QStringLiteral("emiSyntax"))->actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return captions;
}

// Returns the caption of the first checked item, or a null string when none is checked. A second
// check mark further down would go unnoticed.
QString Checked(const TMainForm& form)
{
    for (const QAction* item : form.Submenu(QStringLiteral("emiSyntax"))->actions())
        if (item->isChecked())
            return item->text();
    return {};
}

// Null while no document is shown. Tests call it after an asserted OpenFile(), which is why they
// use the result without a check.
zelvo::test::ProbedMemo Shown(const TMainForm& form)
{
    return form.MemoHost() ? form.MemoHost()->Memo() : nullptr;
}

TEST(MainFormSyntax, TheMenuDropsPlainTextFromTheListAndRewritesListAndCount)
{
    // The list is given out of order, with PlainText in the middle and a count that includes it:
    // three entries, of which two are to remain.
    const SyntaxFolder folder("[Syntaxlist]\nList=Python|PlainText|Cpp|\nCount=3\n");
    TMainForm form(folder.Folder());
    // Plain text stands first although it has left the list: it is an entry of the menu itself.
    // C/C++ now comes before Python, the reverse of the order in the settings.
    EXPECT_EQ(SyntaxMenuCaptions(form),
              (QStringList{QStringLiteral("Plain text"), QStringLiteral("C/C++"), QStringLiteral("Python"),
                           QStringLiteral("-"), QStringLiteral("Highlighters...")}));
    EXPECT_EQ(form.SettingsStore().ReadString(u"Syntaxlist", u"List", u""), u"Cpp|Python|");
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"Syntaxlist", u"Count", 0), 2);
    // No document has been opened in this window, so there is no highlighter to name.
    EXPECT_EQ(form.Languages().SyntaxCaption(), QStringLiteral("(None)"));
    // Captions are looked up without regard to letter case: "c/C++" finds the catalogue's "C/C++"
    // and gives its section name, Cpp.
    EXPECT_EQ(form.Languages().SyntaxFromCaption(QStringLiteral("c/C++")), QStringLiteral("Cpp"));
    // "Text file" and "ASCII" are not names from the catalogue; the lookup knows them as further
    // captions for PlainText and Terminal.
    EXPECT_EQ(form.Languages().SyntaxFromCaption(QStringLiteral("Text file")), QStringLiteral("PlainText"));
    EXPECT_EQ(form.Languages().SyntaxFromCaption(QStringLiteral("ASCII")), QStringLiteral("Terminal"));
}

TEST(MainFormSyntax, OpenedDocumentsGetTheirHighlighterAndAPickedOneStays)
{
    // Three places work together: Syntaxlist says what is switched on, FileExt maps an extension
    // to a highlighter, and the highlighter's own section names its definition file. There is no
    // entry for .txt.
    const SyntaxFolder folder("[Syntaxlist]\nList=Cpp|Python|\n[FileExt]\n.c=Cpp\n.py=Python\n"
                              "[Cpp]\nFile=Cpp.syx\n[Python]\nFile=Python.syx\n");
    TMainForm form(folder.Folder());
    form.show();
    ASSERT_TRUE(form.OpenFile(folder.File("main.c", "int main(void) { return 0; }\n")));
    zelvo::test::ProbedMemo c = Shown(form);
    // Asserted and not just expected, because the next line dereferences the styles.
    ASSERT_NE(c->Settings().SyntaxStyles(), nullptr);
    EXPECT_EQ(c->Settings().SyntaxStyles()->FSyntaxName, u"Cpp");
    EXPECT_EQ(Checked(form), QStringLiteral("C/C++"));
    ASSERT_TRUE(form.OpenFile(folder.File("notes.txt", "just words\n")));
    // Plain text is the absence of styles, not a styles object of its own; the document state
    // still carries the name PlainText.
    EXPECT_EQ(Shown(form)->Settings().SyntaxStyles(), nullptr);
    EXPECT_EQ(Shown(form)->Search().DocumentState().FSyntaxType, u"PlainText");
    EXPECT_EQ(Checked(form), QStringLiteral("Plain text"));

    // Python picked for the text document: its extension no longer decides.
    QAction* python = nullptr;
    // The item is found by its caption, so the test does not depend on its place in the menu.
    for (QAction* item : form.Submenu(QStringLiteral("emiSyntax"))->actions())
        if (item->text() == QStringLiteral("Python"))
            python = item;
    ASSERT_NE(python, nullptr);
    python->trigger();
    zelvo::test::ProbedMemo notes = Shown(form);
    ASSERT_NE(notes->Settings().SyntaxStyles(), nullptr);
    EXPECT_EQ(notes->Search().DocumentState().FSyntaxType, u"Python");
    // The pick from the menu is remembered in the document's state; the call with ".txt" below
    // relies on this flag being set.
    EXPECT_TRUE(notes->Search().DocumentState().FManualHighlighter);
    EXPECT_EQ(Checked(form), QStringLiteral("Python"));
    // Asks outright for the highlighter of .txt, which gave PlainText when the file was opened.
    // Python has to survive it.
    form.Languages().SetSyntaxForExt(notes, u".txt", true);
    EXPECT_EQ(notes->Search().DocumentState().FSyntaxType, u"Python");
    // The pick concerns the document shown at the time; main.c, behind it, keeps its own
    // highlighter.
    EXPECT_EQ(c->Settings().SyntaxStyles()->FSyntaxName, u"Cpp");
    // The mark follows the document shown.
    form.PageControl()->setCurrentIndex(0);
    // Tabs stand in the order of opening: 0 is main.c, 1 is notes.txt.
    EXPECT_EQ(Checked(form), QStringLiteral("C/C++"));
    form.PageControl()->setCurrentIndex(1);
    EXPECT_EQ(Checked(form), QStringLiteral("Python"));
}

// The status bar names the highlighter picked in the Syntax menu, also once the document is
// shown again after another tab: not the one its extension maps to.
TEST(MainFormSyntax, TheStatusBarNamesTheHighlighterPickedInTheMenu)
{
    // `pick` is a caption of the menu, `shown` the text of the status panel, and the two differ:
    // "Plain text" is shown as "Text file" and "C/C++" as "Cpp". "(Unix)" stands for the files' LF
    // line ends.
    struct Case {
        const char* file;
        const char* pick;
        QString shown;
    };
    // Covers a pick where the extension has no mapping, a change between two highlighters in both
    // directions, and a change from a highlighter back to plain text.
    const Case cases[] = {
        {"notes.txt", "Python", QStringLiteral("Python (Unix)")},
        {"main.c", "Python", QStringLiteral("Python (Unix)")},
        {"main.c", "Plain text", QStringLiteral("Text file (Unix)")},
        {"script.py", "C/C++", QStringLiteral("Cpp (Unix)")},
    };
    // Each case gets a folder and a window of its own, so a pick made in one case cannot colour
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + c.pick);
        const SyntaxFolder folder("[Syntaxlist]\nList=Cpp|Python|\n[FileExt]\n.c=Cpp\n.py=Python\n"
                                  "[Cpp]\nFile=Cpp.syx\n[Python]\nFile=Python.syx\n");
        TMainForm form(folder.Folder());
        form.show();
        ASSERT_TRUE(form.OpenFile(folder.File(c.file, "x = 1\n")));
        // The second document gives the test a tab to leave for. Opening it brings it to the
        // front, so tab 0 has to be chosen again before the pick.
        ASSERT_TRUE(form.OpenFile(folder.File("other.txt", "words\n")));
        form.PageControl()->setCurrentIndex(0);
        QAction* picked = nullptr;
        for (QAction* item : form.Submenu(QStringLiteral("emiSyntax"))->actions())
            if (item->text() == QString::fromLatin1(c.pick))
                picked = item;
        ASSERT_NE(picked, nullptr);
        picked->trigger();
        EXPECT_EQ(form.Status().StatusPanel(zelvo::spSyntax)->text(), c.shown);
        // Going away and back runs the refresh of a tab change, where the panel's text is set anew
        // and the extension's highlighter could replace the picked one.
        form.PageControl()->setCurrentIndex(1);
        form.PageControl()->setCurrentIndex(0);
        EXPECT_EQ(form.Status().StatusPanel(zelvo::spSyntax)->text(), c.shown);
    }
}

TEST(MainFormSyntax, AKnownExtensionsHighlighterIsOfferedOncePerTabLetterCaseCounting)
{
    // Python is in the catalogue but neither in the list nor mapped in FileExt; that is the state
    // in which the offer is made.
    const SyntaxFolder folder("[Syntaxlist]\nList=Cpp|\nCount=1\n[FileExt]\n.c=Cpp\n[Cpp]\nFile=Cpp.syx\n");
    TMainForm form(folder.Folder());
    form.show();
    {
        // Answers Yes to a message box and counts those shown. The block ends its life before the
        // second window gets an answer of its own.
        ModalAnswer answer([](QWidget* modal) { Press(modal, QMessageBox::Yes); });
        // The catalogue lists ".py": an upper-case extension is not that.
        ASSERT_TRUE(form.OpenFile(folder.File("LOUD.PY", "print(1)\n")));
        EXPECT_EQ(answer.shown, 0);
        EXPECT_EQ(Shown(form)->Settings().SyntaxStyles(), nullptr);
        ASSERT_TRUE(form.OpenFile(folder.File("quiet.py", "print(2)\n")));
        EXPECT_EQ(answer.shown, 1);
        // The text of the offer ends with the highlighter's section name in brackets.
        EXPECT_TRUE(answer.text.endsWith(QStringLiteral("[Python]"))) << answer.text.toStdString();
    }
    zelvo::test::ProbedMemo quiet = Shown(form);
    ASSERT_NE(quiet->Settings().SyntaxStyles(), nullptr);
    EXPECT_EQ(quiet->Search().DocumentState().FSyntaxType, u"Python");
    EXPECT_EQ(Checked(form), QStringLiteral("Python"));
    TMemIniFileW& settings = form.SettingsStore();
    // Accepting writes everything the highlighter needs: its name in the list, the count raised
    // from 1 to 2, its extensions and its definition file.
    EXPECT_EQ(settings.ReadString(u"Syntaxlist", u"List", u""), u"Cpp|Python|");
    EXPECT_EQ(settings.ReadInteger(u"Syntaxlist", u"Count", 0), 2);
    // No .pyw file was opened. The entry shows that all the catalogue's extensions for Python are
    // mapped, not just the one that led to the offer.
    EXPECT_EQ(settings.ReadString(u"FileExt", u".pyw", u""), u"Python");
    EXPECT_EQ(settings.ReadString(u"Python", u"File", u""), u"Python.syx");

    // Declined once, the offer is not made again for that tab.
    const SyntaxFolder other("[FileExt]\n.c=Cpp\n[Cpp]\nFile=Cpp.syx\n");
    TMainForm second(other.Folder());
    second.show();
    ModalAnswer no([](QWidget* modal) { Press(modal, QMessageBox::No); });
    ASSERT_TRUE(second.OpenFile(other.File("a.py", "x = 1\n")));
    // b.c is mapped in FileExt and brings no offer. It puts a.py in the background, so that the
    // return to tab 0 is a real tab change.
    ASSERT_TRUE(second.OpenFile(other.File("b.c", "int b;\n")));
    second.PageControl()->setCurrentIndex(0);
    // Lets a message box that was merely queued appear before the count is taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(no.shown, 1);
    EXPECT_EQ(Shown(second)->Settings().SyntaxStyles(), nullptr);
    EXPECT_EQ(second.SettingsStore().ReadString(u"Syntaxlist", u"List", u""), u"");
}

// The Syntax menu's last item opens the highlighters dialog; a definition checked there is in
// the menu once the dialog is closed.
TEST(MainFormSyntax, TheHighlightersDialogSwitchesADefinitionOnForTheMenu)
{
    const SyntaxFolder folder("[Syntaxlist]\nList=Cpp|\nCount=1\n");
    TMainForm form(folder.Folder());
    QAction* open = nullptr;
    // Found by object name, which stays the same when the caption is translated.
    for (QAction* item : form.Submenu(QStringLiteral("emiSyntax"))->actions())
        if (item->objectName() == QStringLiteral("HighlightersItem"))
            open = item;
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isEnabled());
    QStringList lines;
    // Has to be in place before the item is triggered, because the dialog runs modally inside
    // trigger(). `lines` is captured by reference and is therefore declared first.
    ModalAnswer answer([&lines](QWidget* modal) {
        auto* dialog = qobject_cast<THighlightersForm*>(modal);
        if (!dialog)
            return;
        QListWidget* list = dialog->CheckListBox();
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            // The state is noted before Python is checked below, so the list shows what the dialog
            // opened with: Cpp on, Python off.
            lines << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
            if (item->text() == QStringLiteral("Python"))
                item->setCheckState(Qt::Checked);
        }
        dialog->ExtEdit()->setText(QStringLiteral("pyi"));
        dialog->btnAddClick();
        dialog->accept();
    });
    open->trigger();
    EXPECT_EQ(answer.shown, 1);
    // The comparison is about which definitions are listed and checked, not about the order the
    // dialog lists them in.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Cpp+"), QStringLiteral("Python")}));
    EXPECT_TRUE(SyntaxMenuCaptions(form).contains(QStringLiteral("Python")));
    // The extension was typed as "pyi"; it is stored with the dot added, and for Python.
    EXPECT_EQ(form.SettingsStore().ReadString(u"FileExt", u".pyi", u""), u"Python");
    EXPECT_EQ(form.SettingsStore().ReadString(u"Syntaxlist", u"List", u""), u"Cpp|Python|");
}

// A theme without a section of its own and without a file is filled from Windows.xml into
// its own section, once, and the settings are written; the Windows theme's section stays.
TEST(MainFormSyntax, OpeningDocumentsFillsTheActiveThemesMissingSectionOnce)
{
    const SyntaxFolder folder("[Syntaxlist]\nList=Cpp|\n[FileExt]\n.c=Cpp\n[Cpp]\nFile=Cpp.syx\n"
                              "[VisualThemes]\nActiveTheme=Foo\n[Theme_Windows]\nCommentColor=255\n");
    // The file's comment colour is blue while the Windows section in the settings has 255, which
    // is red. The colour that reaches the document therefore tells which of the two was used.
    folder.dir.Write("Syntax color themes/Windows.xml",
                     "<ColorTheme author='w'><Comment color='#0000FF'/></ColorTheme>");
    TMainForm form(folder.Folder());
    form.show();
    ASSERT_TRUE(form.OpenFile(folder.File("a.c", "/* a */\n")));
    zelvo::test::ProbedMemo a = Shown(form);
    ASSERT_NE(a->Settings().SyntaxStyles(), nullptr);
    // Colours are held with blue in the high byte: #0000FF from the file becomes 0xFF0000. Had the
    // settings' section been copied, this would be 0x0000FF.
    EXPECT_EQ(a->Settings().SyntaxStyles()->FCommentStyle.TextColor, 0xFF0000);
    // A reader of its own on the file, apart from the form's store: it finds Author only if the
    // settings really were written to disk.
    TMemIniFileW written(folder.Folder() + u"/Zelvo.ini");
    EXPECT_EQ(written.ReadString(u"Theme_Foo", u"Author", u""), u"w");
    // A second document finds the section there: the file on disk is not written again.
    written.WriteString(u"Theme_Foo", u"Author", u"changed on disk");
    // The form's store still holds "w", so another write by the form would replace this text.
    // Without a successful update here the check below would prove nothing.
    ASSERT_TRUE(written.UpdateFile());
    ASSERT_TRUE(form.OpenFile(folder.File("b.c", "/* b */\n")));
    // Opened afresh, since `written` would just give back what it has in memory.
    EXPECT_EQ(TMemIniFileW(folder.Folder() + u"/Zelvo.ini").ReadString(u"Theme_Foo", u"Author", u""),
              u"changed on disk");
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"Theme_Windows", u"CommentColor", 0), 255);
}

} // namespace
