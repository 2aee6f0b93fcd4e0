// The window's view switches, zoom, hex switch, delete, next occurrence with its restart, the
// inserted date and unwrapping: what the commands leave in the documents and the settings.
#include "app/forms/MainForm.h"
#include "app/forms/ViewController.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QStatusBar>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every test gets a fresh fixture, so the settings, the tabs and the files of one test never reach
// the next. The window works on the same temporary directory the test files are written to, which
// lets a second window built on that path find the settings of the first.
class MainFormViewCommands : public ::testing::Test {
protected:
    MainFormViewCommands() : form(dir.Path().u16string()) { form.show(); }

    QString Write(const std::string& name, const std::string& bytes)
    {
        dir.Write(name, bytes);
        return QString::fromStdString(dir.File(name));
    }
    // Returns the document that is current after the open, so the file opened last is the one the
    // commands act on. The check is an EXPECT because gtest's ASSERT macros return without a
    // value, which a function returning a reference cannot do.
    TQXMemo& Open(const std::string& name, const std::string& bytes)
    {
        EXPECT_TRUE(form.OpenFile(Write(name, bytes)));
        return *form.MemoHost()->Memo();
    }
    // As a user's click: after the commands' update pass.
    void Run(TMainForm& window, const char* command)
    {
        // The enabled state is only as fresh as the last update pass, and a test may have moved
        // the caret or the selection since then.
        window.UpdateActions();
        QAction* action = window.Action(QString::fromLatin1(command));
        // A failed ASSERT leaves only this helper: the failure is recorded with the command's
        // name, the click is skipped and the calling test runs on.
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    void Run(const char* command) { Run(form, command); }
    TMemIniFileW& Settings() { return form.SettingsStore(); }

    // Must stay declared before the form: members are built in this order and destroyed in
    // reverse, so the directory exists when the window takes its path and outlives the window.
    zelvo::test::TempDir dir;
    TMainForm form;
};

// The caret after the third character of a UTF-8 text with a mark is byte 6 in hex; back as
// text it is on that character again, in the encoding the document had.
TEST_F(MainFormViewCommands, TheHexSwitchKeepsTheCaretOnItsCharacter)
{
    // Both ways into hex are run: with the setting on, the file is read again as bytes and
    // BinaryMode is set; with it off, only the view changes and BinaryMode stays false. The two
    // rounds use different file names because the first document is still open during the second.
    for (const bool reopen : {true, false}) {
        SCOPED_TRACE(reopen ? "reloaded as bytes" : "inside the editor");
        Settings().WriteBool(u"EditorMisc", u"HexViewReopen", reopen);
        // The literal is split after the mark because a hex escape takes every hex digit that
        // follows: "\xBFabcdef" would be read as one oversized escape.
        TQXMemo& memo = Open(reopen ? "bom.txt" : "bom2.txt", "\xEF\xBB\xBF"
                                                              "abcdef\r\nxyz");
        // 65001 is the Windows code page number of UTF-8. Code page and mark are checked before
        // the switch, so the same checks afterwards prove that they were kept.
        ASSERT_EQ(memo.Lines()->SaveFormat().FCodePage, 65001u);
        ASSERT_TRUE(memo.UseBOM());
        memo.SetTextCursor(3, 0, true);
        Run("ToggleHexViewAction");
        EXPECT_TRUE(memo.HexView());
        EXPECT_TRUE(form.Action(QStringLiteral("ToggleHexViewAction"))->isChecked());
        EXPECT_EQ(memo.BinaryMode(), reopen);
        // Three bytes of mark and three one-byte characters put the caret at 3 + 3 = 6. The
        // address is checked only when the document was reloaded as bytes.
        if (reopen) {
            EXPECT_EQ(memo.HexViewObject().CaretAddress(), 6);
        }
        Run("ToggleHexViewAction");
        EXPECT_FALSE(memo.HexView());
        EXPECT_FALSE(memo.BinaryMode());
        EXPECT_FALSE(form.Action(QStringLiteral("ToggleHexViewAction"))->isChecked());
        EXPECT_EQ(memo.MemoTextLF(), u"abcdef\nxyz");
        EXPECT_EQ(memo.Lines()->SaveFormat().FCodePage, 65001u);
        EXPECT_TRUE(memo.UseBOM());
        // On the way back the mark must be taken off again: byte 6 less 3 is column 3, not column
        // 6.
        EXPECT_EQ(memo.CaretState().FCurX, 3);
        EXPECT_EQ(memo.CaretState().FCurY, 0);
        EXPECT_FALSE(memo.Modified());
    }
}

// Switching a text to bytes and back keeps what can be undone: undo steps back over the
// bytes' edits into the hex view and out again to the text's own steps, and redo returns.
TEST_F(MainFormViewCommands, TheHexSwitchKeepsTheUndoSteps)
{
    TQXMemo& memo = Open("u.txt", "abc\ndef\n");
    // Behind the "c" of the first line, so the typed X makes it "abcX".
    memo.SetTextCursor(3, 0, true);
    memo.InsertChar(u'X');
    Run("ToggleHexViewAction");
    // The setting is not written in this test, so this also pins its default: without a stored
    // value the switch reloads the document as bytes.
    ASSERT_TRUE(memo.BinaryMode());
    // Overwriting makes the two digits replace the byte at address 0 instead of adding one: "a" is
    // 61 in hex and becomes 41, which is "A". The rest of the text keeps its length.
    memo.SetOverwrite(true);
    memo.HexViewObject().HexGotoAddress(0, false);
    for (char16_t c : std::u16string(u"41"))
        memo.HexViewObject().HexKeyPress(c);
    Run("ToggleHexViewAction");
    ASSERT_FALSE(memo.HexView());
    ASSERT_EQ(memo.MemoTextLF(), u"AbcX\ndef\n");
    ASSERT_TRUE(memo.CanUndo());

    // Back: into the hex view, the bytes' edit undone, out again, the typed X undone.
    std::vector<std::u16string> texts{memo.MemoTextLF()};
    // Runs parallel to texts: index 0 is the state before any undo, index n the state after n
    // undos.
    std::vector<bool> hex{memo.HexView()};
    // The limit of ten steps turns an undo list that never empties into a failed check instead of
    // a test that hangs.
    for (int step = 0; step < 10 && memo.CanUndo(); ++step) {
        memo.Undo();
        texts.push_back(memo.MemoTextLF());
        hex.push_back(memo.HexView());
    }
    // Guards the indexes used below and asks for at least three undos, since the way back leads
    // through the hex view, the byte edit and the typed X.
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts.back(), u"abc\ndef\n");
    EXPECT_FALSE(hex.back());
    EXPECT_TRUE(hex[1]) << "the first undo goes back into the hex view";
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"abcX\ndef\n"), texts.end());
    // The entry before the last one is the state just before the final undo. It must be plain text
    // with the X still in it, so that the final undo removes the X and nothing else.
    EXPECT_EQ(texts[texts.size() - 2], u"abcX\ndef\n") << "the typed X is the text's own last step";
    EXPECT_FALSE(hex[hex.size() - 2]);
    // The document was never saved here, so with all steps undone it equals the opened file and
    // must count as unmodified.
    EXPECT_FALSE(memo.Modified());
    // Forth again to where it was.
    while (memo.CanRedo())
        memo.Redo();
    EXPECT_FALSE(memo.HexView());
    EXPECT_EQ(memo.MemoTextLF(), u"AbcX\ndef\n");
    EXPECT_TRUE(memo.Modified());
    // The reload as bytes works on the edited text, yet neither the switch nor the edits may write
    // to the file.
    EXPECT_EQ(dir.Read("u.txt"), "abc\ndef\n");
}

// A saved document keeps its steps too, and the switch leaves it unmodified.
TEST_F(MainFormViewCommands, TheHexSwitchOfASavedDocumentKeepsItsStepsAndStaysSaved)
{
    TQXMemo& memo = Open("s.txt", "abc");
    memo.InsertChar(u'X');
    // Moves the unmodified state to after the typed X, so the document counts as saved while that
    // step can still be undone.
    memo.Saved(true);
    ASSERT_FALSE(memo.Modified());
    Run("ToggleHexViewAction");
    EXPECT_FALSE(memo.Modified());
    Run("ToggleHexViewAction");
    EXPECT_FALSE(memo.Modified());
    EXPECT_EQ(memo.MemoTextLF(), u"Xabc");
    // Undoing everything must end in the text view and go past the saved state, back to the text
    // as it was opened.
    while (memo.CanUndo())
        memo.Undo();
    EXPECT_FALSE(memo.HexView());
    EXPECT_EQ(memo.MemoTextLF(), u"abc");
}

// The setting changed while a document is shown in hex: each switch ends as it began.
TEST_F(MainFormViewCommands, TheHexSwitchEndsAsItBeganWhenTheSettingChanges)
{
    TQXMemo& memo = Open("h.txt", "abc");
    // First half: hex is entered inside the editor, then the setting is turned on. The way back
    // must follow how hex was entered, not what the setting says now.
    Settings().WriteBool(u"EditorMisc", u"HexViewReopen", false);
    Run("ToggleHexViewAction");
    ASSERT_TRUE(memo.HexView());
    Settings().WriteBool(u"EditorMisc", u"HexViewReopen", true);
    Run("ToggleHexViewAction");
    EXPECT_FALSE(memo.HexView());
    EXPECT_FALSE(memo.BinaryMode());

    Run("ToggleHexViewAction");
    ASSERT_TRUE(memo.BinaryMode());
    // Second half, the other way round: the document is already loaded as bytes when the setting
    // is turned off. Leaving only the hex view would keep it in binary mode, so it has to be read
    // as text again.
    Settings().WriteBool(u"EditorMisc", u"HexViewReopen", false);
    Run("ToggleHexViewAction");
    EXPECT_FALSE(memo.HexView());
    EXPECT_FALSE(memo.BinaryMode()) << "read as text again";
    EXPECT_EQ(memo.MemoTextLF(), u"abc");
}

// A caret on a later line: each line break counts the bytes it has in the file, one for LF
// or CR and two for CR LF, so the hex caret lands on the caret's own byte and comes back.
TEST_F(MainFormViewCommands, TheHexCaretOfALaterLineComesBackToIt)
{
    // x and y are the caret's column and line, both counted from 0; address is the byte the hex
    // caret must land on.
    struct Case {
        const char* name;
        const char* bytes;
        int x, y, address;
    };
    // In crlf.txt the first line takes 3 + 2 bytes and the caret stands 2 further, which gives 7;
    // with a one-byte break it is 6. In crlf3.txt two lines come before it: (1 + 2) + (2 + 2) + 1
    // = 8, against 2 + 3 + 1 = 6 in lf3.txt.
    const Case cases[] = {
        {"crlf.txt", "abc\r\nxyz", 2, 1, 7},
        {"lf.txt", "abc\nxyz", 2, 1, 6},
        {"cr.txt", "abc\rxyz", 2, 1, 6},
        {"lf3.txt", "a\nbb\ncc\n", 1, 2, 6},
        {"crlf3.txt", "a\r\nbb\r\ncc\r\n", 1, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQXMemo& memo = Open(c.name, c.bytes);
        memo.SetTextCursor(c.x, c.y, true);
        Run("ToggleHexViewAction");
        ASSERT_TRUE(memo.BinaryMode());
        EXPECT_EQ(memo.HexViewObject().CaretAddress(), c.address);
        Run("ToggleHexViewAction");
        ASSERT_FALSE(memo.HexView());
        EXPECT_EQ(memo.CaretState().FCurX, c.x);
        EXPECT_EQ(memo.CaretState().FCurY, c.y);
        // The file must still hold its own kind of line break after going to bytes and back.
        EXPECT_EQ(dir.Read(c.name), c.bytes);
    }
}

// a.txt is opened last and is therefore current, b.txt shares its extension and c.md does not. The
// font is set on the current document alone; the zoom commands then carry it to the same
// extension, while the zoom step goes to all three.
TEST_F(MainFormViewCommands, ZoomReachesEveryEditorAndTheFontReachesTheSameExtension)
{
    TQXMemo& other = Open("c.md", "c");
    TQXMemo& same = Open("b.txt", "b");
    TQXMemo& current = Open("a.txt", "a");
    zelvo::FontSpec font;
    font.family = u"DejaVu Sans Mono";
    font.pointSize = 15;
    current.SetFont(font);
    const std::u16string otherFamily = other.ViewState().FFont.family;
    // Without this difference the later check that c.md kept its own font would prove nothing.
    ASSERT_NE(otherFamily, font.family);

    Run("ZoomInAction");
    Run("ZoomInAction");
    // The fallback of -1 tells a missing entry from a stored one, which matters most after the
    // reset, where 0 itself is the expected value.
    EXPECT_EQ(Settings().ReadInteger(u"EditorMisc", u"EditorFontIncrease", -1), 2);
    for (TQXMemo* memo : {&current, &same, &other})
        EXPECT_EQ(memo->FontIncreaseValue(), 2);
    EXPECT_EQ(same.ViewState().FFont.family, font.family);
    EXPECT_EQ(same.ViewState().FFontHeight, current.ViewState().FFontHeight);
    EXPECT_EQ(other.ViewState().FFont.family, otherFamily);
    Run("ZoomOutAction");
    EXPECT_EQ(Settings().ReadInteger(u"EditorMisc", u"EditorFontIncrease", -1), 1);
    // Reset starts from 1, left by two steps in and one out, so it has something to undo.
    Run("ZoomResetAction");
    EXPECT_EQ(Settings().ReadInteger(u"EditorMisc", u"EditorFontIncrease", -1), 0);
    for (TQXMemo* memo : {&current, &same, &other})
        EXPECT_EQ(memo->FontIncreaseValue(), 0);
}

TEST_F(MainFormViewCommands, AViewSwitchIsKeptAndReachesEveryWindow)
{
    TQXMemo& memo = Open("a.txt", "a");
    TMainForm* ext = form.CreateExtForm({Write("b.txt", "b")});
    ASSERT_NE(ext, nullptr);
    ASSERT_EQ(ext->GetPageCount(), 1);
    TQXMemo& extMemo = *ext->MemoHost()->Memo();
    struct Case {
        const char* command;
        // A plain function pointer is enough, because the lambdas in the table capture nothing. It
        // answers whether the command's first click has taken effect, which for the line numbers
        // means that they are gone, as they are shown at the start.
        bool (*shown)(const TQXMemo&);
    };
    const Case cases[] = {
        {"ShowRulerAction", [](const TQXMemo& m) { return m.ViewState().FShowRuler; }},
        {"ShowCursorLineAction", [](const TQXMemo& m) { return m.ViewState().FShowCursorLine; }},
        {"ShowLineBreaksAction", [](const TQXMemo& m) { return m.ViewState().FShowCRLF; }},
        {"ShowWhiteSpacesAction",
         [](const TQXMemo& m) { return m.ViewState().FShowSpaces && m.ViewState().FShowTabs; }},
        {"ShowIndentLinesAction", [](const TQXMemo& m) { return m.ViewState().FShowIndentLines; }},
        {"ShowLineNumbersAction", [](const TQXMemo& m) { return !m.GutterState().FLineNumbers; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each command is clicked once and left that way, so the checks after the loop build on
        // these states.
        Run(c.command);
        EXPECT_TRUE(c.shown(memo));
        EXPECT_TRUE(c.shown(extMemo)) << "the secondary window";
        EXPECT_EQ(ext->Action(QString::fromLatin1(c.command))->isChecked(),
                  form.Action(QString::fromLatin1(c.command))->isChecked());
    }
    // Switched from the secondary window: the first one follows.
    Run(*ext, "ShowCursorLineAction");
    // The loop had switched the cursor line on, so this second click, made in the other window,
    // switches it off in both.
    EXPECT_FALSE(memo.ViewState().FShowCursorLine);
    EXPECT_FALSE(form.Action(QStringLiteral("ShowCursorLineAction"))->isChecked());

    // The next start shows the ruler on its documents.
    ext->close();
    // The first window is still open here, so the new one must find the switches in the directory
    // without waiting for the first to close.
    TMainForm next(dir.Path().u16string());
    next.show();
    EXPECT_TRUE(next.Action(QStringLiteral("ShowRulerAction"))->isChecked());
    // Clicked twice in all, once in each window, so the stored state is off while the ruler,
    // clicked once, is on.
    EXPECT_FALSE(next.Action(QStringLiteral("ShowCursorLineAction"))->isChecked());
    ASSERT_TRUE(next.OpenFile(Write("c.txt", "c")));
    EXPECT_TRUE(next.MemoHost()->Memo()->ViewState().FShowRuler);
    EXPECT_TRUE(next.MemoHost()->Memo()->ViewState().FShowIndentLines);
}

TEST_F(MainFormViewCommands, DocumentMapAndAlternateFontFollowTheirMarks)
{
    TQXMemo& first = Open("a.txt", "a");
    TQXMemo& second = Open("b.txt", "b");
    Run("ShowDocumentMapAction");
    EXPECT_TRUE(Settings().ReadBool(u"EditorMisc", u"ShowDocumentMap", false));
    EXPECT_TRUE(first.ViewState().FShowDocumentMap);
    EXPECT_TRUE(second.ViewState().FShowDocumentMap);
    Run("ShowDocumentMapAction");
    EXPECT_FALSE(first.ViewState().FShowDocumentMap);
    // The alternate font is the current document's own choice; zoomed heights stay.
    second.acnIncreaseFontSize(true);
    const int zoomed = second.ViewState().FAltFontHeight;
    Run("UseAltFontAction");
    EXPECT_TRUE(second.ViewState().FUseAltFont);
    EXPECT_FALSE(first.ViewState().FUseAltFont);
    EXPECT_EQ(second.ViewState().FAltFontHeight, zoomed);
    Run("UseAltFontAction");
    EXPECT_FALSE(second.ViewState().FUseAltFont);
}

TEST_F(MainFormViewCommands, TheAnnotationBarIsOnEveryTabScaledByTheMonitor)
{
    Open("a.txt", "a");
    Open("b.txt", "b");
    Open("c.txt", "c");
    // The width grows with the resolution: 20 pixels at 96 dpi become 20 * 192 / 96 = 40 at 192.
    // The value is handed in directly, so the result does not depend on the screen the test runs
    // on.
    for (const auto& [dpi, width] : std::vector<std::pair<int, int>>{{96, 20}, {192, 40}}) {
        form.View().ShowAnnotationBars(true, dpi);
        for (int i = 0; i < 3; ++i) {
            QWidget* bar = form.View().AnnotationBarOf(i);
            ASSERT_NE(bar, nullptr) << i;
            EXPECT_EQ(bar->width(), width) << dpi;
            // Qt's right() is left + width - 1, so a bar flush with the right edge ends at the
            // control's width less one.
            EXPECT_EQ(bar->geometry().right(), form.GetMemoControl(i)->width() - 1);
            EXPECT_EQ(form.GetMemoControl(i)->RightInset(), width) << "the text stays left of the bar";
        }
    }
    form.View().ShowAnnotationBars(false, 96);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form.View().AnnotationBarOf(i), nullptr);
        // The inset has to go together with the bar, otherwise an empty strip would stay beside
        // the text.
        EXPECT_EQ(form.GetMemoControl(i)->RightInset(), 0);
    }
    // The command keeps its state in the settings.
    Run("ShowAnnotationBarAction");
    EXPECT_TRUE(Settings().ReadBool(u"EditorMisc", u"ShowAnnotationBar", false));
    EXPECT_NE(form.View().AnnotationBarOf(1), nullptr);
}

// With the bar in the view, a document opened later has it too. Switched off during a compare
// session, the bar stays for the session, which then takes it with it.
TEST_F(MainFormViewCommands, TheAnnotationBarComesWithNewDocumentsAndStaysForACompare)
{
    Open("a.txt", "a");
    Run("ShowAnnotationBarAction");
    TQXMemo& later = Open("b.txt", "b");
    const int index = form.GetPageCount() - 1;
    // Makes sure the last tab is the new document before its bar is looked up by that index.
    ASSERT_EQ(form.GetMemoControl(index)->Memo(), &later);
    ASSERT_NE(form.View().AnnotationBarOf(index), nullptr);
    EXPECT_EQ(form.View().AnnotationBarOf(index)->width(),
              form.View().AnnotationBarPixels(form.MonitorDpi()));
    EXPECT_TRUE(later.DocumentState().FHasAnnotationPanel);

    // Only this document is put into compare mode. The next click switches the bar off, so the
    // first tab loses its bar while this one keeps it.
    later.SetTextDiffMode(true);
    Run("ShowAnnotationBarAction");
    EXPECT_NE(form.View().AnnotationBarOf(index), nullptr) << "the compare session keeps its bar";
    EXPECT_FALSE(later.DocumentState().FHasAnnotationPanel) << "but the view no longer asks for it";
    EXPECT_EQ(form.View().AnnotationBarOf(0), nullptr);
    later.SetTextDiffMode(false);
}

// At the last occurrence: Continue and ContinueMessage decide whether the search starts
// again from the top and whether the user is asked first.
TEST_F(MainFormViewCommands, NextOccurrenceAtTheEndRestartsAsTheSettingsSay)
{
    // keepOn and ask are written to Continue and ContinueMessage, and answer is what the prompt
    // returns. The last row shows that Continue comes first: with it off nothing is asked, even
    // though ContinueMessage is on.
    struct Case {
        bool keepOn, ask;
        int answer;
        int questions;
        bool restarted;
    };
    const Case cases[] = {
        {true, false, mrNo, 0, true},
        {true, true, mrYes, 1, true},
        {true, true, mrNo, 1, false},
        {false, true, mrYes, 0, false},
    };
    TQXMemo& memo = Open("o.txt", "foo bar foo baz");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keepOn << c.ask << c.answer);
        Settings().WriteBool(u"Search", u"Continue", c.keepOn);
        Settings().WriteBool(u"Search", u"ContinueMessage", c.ask);
        int questions = 0;
        // Set anew in each round, because it refers to that round's counter and answer.
        form.SetPromptHandler(
            [&](const std::u16string&, const std::u16string& text, TMsgDlgButtons, TMsgDlgType) {
                ++questions;
                EXPECT_EQ(text,
                          u"No more matches in this direction. Continue from the other end of the document?");
                return c.answer;
            });
        memo.SetTextCursor(9, 0, true); // inside the last "foo"
        Run("NextOccurenceAction");
        EXPECT_EQ(questions, c.questions);
        // The two "foo" span columns 0 to 3 and 8 to 11. Starting again from the top finds the
        // first and leaves the caret behind it at 3; without a restart the caret stays at 9.
        EXPECT_EQ(memo.CaretState().FCurX, c.restarted ? 3 : 9);
        memo.SetTextCursor(1, 0, true); // inside the first "foo"
        // The backward search asks its own question, so it is counted from zero.
        questions = 0;
        Run("PreviousOccurenceAction");
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(memo.CaretState().FCurX, c.restarted ? 11 : 1); // the last "foo" found
    }
}

TEST_F(MainFormViewCommands, UnwrapWithoutASelectionJoinsParagraphsAndKeepsBlankLines)
{
    TQXMemo& memo = Open("p.txt", "one\ntwo\nthree\n\nfour\nfive\n\n\nsix");
    // Answers the command's prompt with OK, so no dialog waits for a user.
    form.SetPromptHandler(
        [](const std::u16string&, const std::u16string&, TMsgDlgButtons, TMsgDlgType) { return mrOk; });
    Run("UnwrapLinesAction");
    // A single break inside a paragraph becomes one space. The breaks around blank lines stay as
    // they are, be it one blank line or two.
    EXPECT_EQ(memo.MemoTextLF(), u"one two three\n\nfour five\n\n\nsix");
}

// The date in the locale's formats: long date or short date, always the long time.
TEST_F(MainFormViewCommands, TheInsertedDateFollowsTheLocale)
{
    // A default-built QLocale is the current default. It is kept because setDefault works on the
    // whole process and would otherwise reach the tests that run later.
    const QLocale saved;
    TQXMemo& memo = Open("d.txt", "");
    for (const char* name : {"de_DE", "en_US"}) {
        for (const bool longDate : {true, false}) {
            SCOPED_TRACE(testing::Message() << name << longDate);
            QLocale::setDefault(QLocale(QString::fromLatin1(name)));
            Settings().WriteBool(u"EditorMisc", u"LongDateTime", longDate);
            // Emptied in each round, so that the text afterwards is the inserted date and nothing
            // else.
            memo.SetMemoText(u"");
            const QLocale locale(QString::fromLatin1(name));
            const auto text = [&](const QDateTime& t) {
                return locale.toString(t.date(), longDate ? QLocale::LongFormat : QLocale::ShortFormat) +
                       u' ' + locale.toString(t.time(), QLocale::LongFormat);
            };
            // The command reads the clock somewhere between these two times. If the second changes
            // in between, the inserted text still matches one of them.
            const QDateTime before = QDateTime::currentDateTime();
            Run("InsertDateTimeAction");
            const QDateTime after = QDateTime::currentDateTime();
            const QString inserted = QString::fromStdU16String(memo.MemoTextLF());
            EXPECT_TRUE(inserted == text(before) || inserted == text(after)) << inserted.toStdString();
        }
    }
    // Checks that the two locales do write a long date differently; if they did not, the loop
    // could not tell which one was used.
    EXPECT_NE(QLocale(QStringLiteral("de_DE")).toString(QDate(2026, 3, 1), QLocale::LongFormat),
              QLocale(QStringLiteral("en_US")).toString(QDate(2026, 3, 1), QLocale::LongFormat));
    QLocale::setDefault(saved);
}

TEST_F(MainFormViewCommands, DeleteTakesTheSelectionOrTheColumnBlock)
{
    TQXMemo& memo = Open("del.txt", "abcd\nefgh\nijkl");
    // Run is not used here because it demands an enabled action, so the update pass is made by
    // hand.
    form.UpdateActions();
    EXPECT_FALSE(form.Action(QStringLiteral("DeleteAction"))->isEnabled()) << "nothing selected";
    // From column 1 of the first line to column 3 of the second: "a" is left of one and "h" of the
    // other, joined to "ah" because the break lies inside the selection.
    memo.SetSelection2(1, 0, 3, 1, true, false);
    Run("DeleteAction");
    EXPECT_EQ(memo.MemoTextLF(), u"ah\nijkl");
    memo.Undo();
    // One undo brings back both lines, so the delete is a single step.
    EXPECT_EQ(memo.MemoTextLF(), u"abcd\nefgh\nijkl");
    memo.SetColumnMode(true);
    // As a column block the same columns 1 to 3 are cut from each of the three lines: "abcd"
    // becomes "ad", and the breaks stay.
    memo.SetSelection2(1, 0, 3, 2, true, false);
    Run("DeleteAction");
    EXPECT_EQ(memo.MemoTextLF(), u"ad\neh\nil");
}

TEST_F(MainFormViewCommands, WordCountShowsItsDialogOverTheDocument)
{
    // Counts in a variable of the test, because the dialog itself is handed over to the window in
    // a unique_ptr.
    struct FakeWordCount : zelvo::WordCountDialogView {
        int* runs;
        explicit FakeWordCount(int* r) : runs(r) {}
        void Exec() override { ++*runs; }
    };
    int runs = 0;
    TQXMemo* over = nullptr;
    form.SetWordCountDialogFactory([&](TMainForm&, TQXMemo& memo) {
        over = &memo;
        return std::make_unique<FakeWordCount>(&runs);
    });
    TQXMemo& memo = Open("w.txt", "two words");
    Run("WordCountAction");
    Run("WordCountAction");
    EXPECT_EQ(runs, 2);
    // Compared by address: the factory must be given the current document itself.
    EXPECT_EQ(over, &memo);
}

TEST_F(MainFormViewCommands, AFailingCommandIsReportedAndTheWindowGoesOn)
{
    struct FailingWordCount : zelvo::WordCountDialogView {
        void Exec() override { throw std::runtime_error("no room for the count"); }
    };
    // Captured by reference in the factory, so changing it later makes the next dialog a working
    // one without setting a new factory.
    bool fail = true;
    int runs = 0;
    struct FakeWordCount : zelvo::WordCountDialogView {
        int* runs;
        explicit FakeWordCount(int* r) : runs(r) {}
        void Exec() override { ++*runs; }
    };
    // The return type has to be written out: the two branches return different unique_ptr types,
    // from which a lambda cannot deduce one.
    form.SetWordCountDialogFactory([&](TMainForm&, TQXMemo&) -> std::unique_ptr<zelvo::WordCountDialogView> {
        if (fail)
            return std::make_unique<FailingWordCount>();
        return std::make_unique<FakeWordCount>(&runs);
    });
    Open("w.txt", "two words");
    // Qt's event loop cannot carry the exception: the action's handler keeps it.
    form.UpdateActions();
    QAction* action = form.Action(QStringLiteral("WordCountAction"));
    ASSERT_TRUE(action->isEnabled());
    EXPECT_NO_THROW(action->trigger());
    // The status bar shows the exception's own text after a fixed beginning.
    EXPECT_EQ(form.statusBar()->currentMessage(),
              QStringLiteral("The command failed: no room for the count"));
    fail = false;
    // The same action must still be enabled and work after the failure.
    Run("WordCountAction");
    EXPECT_EQ(runs, 1);
}

} // namespace
