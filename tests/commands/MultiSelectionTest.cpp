// Carets gathered from the occurrences of a word (Ctrl+D, Ctrl+F3, Ctrl+Shift+D) and the
// right-to-left entry of the selection or the caret's row through the host's dialog.
#include "MarkedLineFixture.h"
#include "MessageDriver.h"

#include "commands/MemoRTLEntry.h"
#include "editor/QXMemo.h"

#include "MarkedText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zelvo::fuzz::Narrow;
using zelvo::test::MarkedPos;
using zelvo::test::MarkedRange;

// Drives the editor's occurrence commands on text drawn as a picture, where brackets mark the
// selection and a bar the caret, and compares the result as a picture again. A test loads its
// picture with Show, runs the command, then reads Carets for the extra carets, Picture for the
// main caret and selection, and Text for the plain rows. The right-to-left tests build on the same
// fixture and put a recording stub in place of the host's dialog, so what the command offers and
// what it does with the answer are checked apart.
class MultiSelection : public zelvo::test::MarkedLineFixture {
public:
    MultiSelection() { memo.Options().FAllowMultiEditMode = true; }

    // The extra carets with their selections drawn into the rows.
    std::string Carets()
    {
        std::vector<MarkedPos> carets;
        std::vector<MarkedRange> selections;
        // The cursor list keeps column and row in separate fields, while a marked position takes
        // the row first, hence Y before X. A caret whose selection start equals its end adds no
        // range, so it is drawn as a bare bar without empty brackets.
        for (const TMultiCursorPos& c : memo.CaretState().FMultiCursorList) {
            carets.push_back({c.aCurY, c.aCurX, 0});
            if (c.aSelStartX != c.aSelEndX || c.aSelStartY != c.aSelEndY)
                selections.push_back({{c.aSelStartY, c.aSelStartX, 0}, {c.aSelEndY, c.aSelEndX, 0}});
        }
        return Narrow(zelvo::test::Render(d.Rows(), carets, selections));
    }
};

const char16_t kFoos[] = u"[foo]| a\nb foo\nfoo c\nd Foo";

TEST_F(MultiSelection, EachAddTakesTheNextOccurrenceUntilThereIsNone)
{
    Show(kFoos);
    // One picture per press. The first press gives two carets, since the selection already there
    // becomes a caret of its own beside the occurrence found. Three presses collect the four
    // occurrences; the last two pictures repeat the fourth's neighbour to show that a further
    // press neither wraps round nor adds a caret twice.
    const char* const steps[] = {
        "[foo|] a\nb [foo|]\nfoo c\nd Foo",
        "[foo|] a\nb [foo|]\n[foo|] c\nd Foo",
        // The search ignores case, as the find does without its option.
        "[foo|] a\nb [foo|]\n[foo|] c\nd [Foo|]",
        "[foo|] a\nb [foo|]\n[foo|] c\nd [Foo|]",
        "[foo|] a\nb [foo|]\n[foo|] c\nd [Foo|]",
    };
    for (const char* expected : steps) {
        memo.acnMultiSelectionAddWord();
        EXPECT_EQ(Carets(), expected);
        EXPECT_EQ(d.Check(), "");
    }
    EXPECT_TRUE(memo.MultiCaretsActive());
    // The word keeps the spelling of the first selection, although the occurrence taken last is
    // "Foo".
    EXPECT_EQ(Narrow(memo.HighlightSelectionWord()), "foo");
    // Typing goes to every occurrence.
    d.Type(u"X");
    EXPECT_EQ(Text(), "X a\nb X\nX c\nd X");
}

TEST_F(MultiSelection, SkipMovesOnWithoutKeepingTheOccurrence)
{
    const struct {
        const char* name;
        std::function<void(TQXMemo&)> before;
        const char* carets;
        const char* picture;
    } cases[] = {
        {"no carets yet: the selection moves on", [](TQXMemo&) {}, "foo a\nb foo\nfoo c\nd Foo",
         "foo a\nb [foo|]\nfoo c\nd Foo"},
        {"after an add the last caret is skipped", [](TQXMemo& m) { m.acnMultiSelectionAddWord(); },
         "[foo|] a\nb foo\n[foo|] c\nd Foo", "foo a\nb foo\nfoo| c\nd Foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(kFoos);
        // Runs after Show, so the add in the second case starts from the fresh selection: it puts
        // carets on rows 0 and 1, and the skip then trades the one on row 1 for row 2.
        c.before(memo);
        memo.acnMultiSelectionSkipWord();
        EXPECT_EQ(Carets(), c.carets);
        EXPECT_EQ(Picture(), c.picture);
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(MultiSelection, UndoTakesBackTheOccurrenceJustAdded)
{
    // One add makes two carets, so undoing it leaves a single place: the list empties, the mode
    // ends and the first selection returns. Two adds make three carets, so the undo drops row 2
    // and the main selection goes back to row 1.
    const struct {
        const char* name;
        int adds;
        const char* carets;
        const char* picture;
        bool multi;
    } cases[] = {
        {"after one add: back to the first, no carets", 1, "foo a\nb foo\nfoo c\nd Foo",
         "[foo|] a\nb foo\nfoo c\nd Foo", false},
        {"after two adds: the first two stay", 2, "[foo|] a\nb [foo|]\nfoo c\nd Foo",
         "foo a\nb [foo|]\nfoo c\nd Foo", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(kFoos);
        for (int i = 0; i < c.adds; ++i)
            memo.acnMultiSelectionAddWord();
        memo.acnMultiSelectionUndoAddWord();
        EXPECT_EQ(Carets(), c.carets);
        EXPECT_EQ(Picture(), c.picture);
        EXPECT_EQ(memo.MultiCaretsActive(), c.multi);
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(MultiSelection, UndoWithoutCaretsDoesNothing)
{
    Show(u"foo\n[foo]|\nfoo");
    memo.acnMultiSelectionUndoAddWord();
    EXPECT_EQ(Picture(), "foo\n[foo|]\nfoo");
    // The undo must not switch the mode on either, which the picture alone would not show.
    EXPECT_FALSE(memo.CaretState().FMultiEditMode);
}

TEST_F(MultiSelection, AnAddWithNothingSelectedOrRememberedAddsNothing)
{
    // The caret stands inside a word, yet the command does not take that word by itself; it needs
    // a selection or a remembered word.
    Show(u"fo|o\nfoo");
    memo.acnMultiSelectionAddWord();
    EXPECT_EQ(Carets(), "foo\nfoo");
    EXPECT_EQ(Text(), "foo\nfoo");
}

// --- right-to-left entry --------------------------------------------------------------------------------

class RightToLeft : public MultiSelection {
public:
    RightToLeft()
    {
        // The entry is stored before the answer is written into it, so the tests see what the
        // command passed in. Returning false stands for a cancelled dialog.
        memo.SetRTLDialog([this](TRTLEntry& entry) {
            shown.push_back(entry);
            if (answer)
                entry.Text = *answer;
            return answer != nullptr;
        });
    }

    std::vector<TRTLEntry> shown;
    // Not owned: the string must outlive the command that opens the dialog. Null cancels.
    const std::u16string* answer = nullptr;
};

TEST_F(RightToLeft, TheDialogEditsTheSelectionOrTheCaretLine)
{
    // "Shalom" and a space, typed right to left.
    const std::u16string answerText = u"\u05E9\u05DC\u05D5\u05DD ";
    const struct {
        const char* name;
        const char16_t* picture;
        bool ok;
        const char16_t* shownText;
        // The caret's column within the offered line, 1 for "t|wo"; -1 when a selection is offered
        // instead.
        int caret;
        std::u16string after;
    } cases[] = {
        {"no selection: the whole caret line", u"one\nt|wo\nthree", true, u"two", 1,
         u"one\n" + answerText + u"\nthree"},
        {"no selection, cancelled: the line stays", u"one\nt|wo\nthree", false, u"two", 1,
         u"one\ntwo\nthree"},
        {"a selection", u"o[ne\ntw]|o", true, u"ne\r\ntw", -1, u"o" + answerText + u"o"},
        {"a selection, cancelled", u"o[ne\ntw]|o", false, u"ne\r\ntw", -1, u"one\ntwo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.picture);
        // The cases share one fixture, so the entry of the previous case has to go before the size
        // is checked against 1.
        shown.clear();
        answer = c.ok ? &answerText : nullptr;
        const std::string before = Text();
        memo.acnShowRTL();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(Narrow(shown[0].Text), Narrow(c.shownText));
        EXPECT_EQ(shown[0].CaretPosition, c.caret);
        EXPECT_EQ(Text(), Narrow(c.after));
        EXPECT_EQ(d.Check(), "");
        if (c.ok) {
            // Replacing a selection that spans two rows still counts as one undo record. The count
            // is absolute, so it relies on Show starting each case without records.
            EXPECT_EQ(Records(), 1);
            RoundTrip(before, Narrow(c.after));
        } else {
            EXPECT_EQ(Records(), 0);
        }
    }
}

TEST_F(RightToLeft, TheDialogTakesTheEditorsLookAndTheLanguageCaptions)
{
    // Echoes section and key, so each caption checked below tells which language entry was asked
    // for.
    memo.Events().OnMemoReadLanguageValue = [](TObject*, const std::u16string& section,
                                               const std::u16string& key,
                                               std::u16string& value) { value = section + u":" + key; };
    memo.SetBkColor(0x102030);
    Show(u"a|b");
    // With no answer set the stub cancels, but the entry has been recorded by then.
    memo.acnShowRTL();
    ASSERT_EQ(shown.size(), 1u);
    const TRTLEntry& e = shown[0];
    EXPECT_EQ(Narrow(e.Caption), "Menu:1085");
    EXPECT_EQ(Narrow(e.OkCaption), "Buttons:100");
    EXPECT_EQ(Narrow(e.CancelCaption), "Buttons:101");
    EXPECT_EQ(e.Background, 0x102030);
    EXPECT_EQ(e.FontColor, memo.ViewState().FFontColor);
    EXPECT_EQ(e.Font, memo.ViewState().FFont);
    const TRect bounds = d.Host().BoundsRect();
    EXPECT_EQ(e.Width, bounds.Width() - 100);
    EXPECT_EQ(e.Height, bounds.Height() - 100);
    memo.Events().OnMemoReadLanguageValue = nullptr;
}

TEST_F(RightToLeft, WithoutADialogNothingHappens)
{
    // Takes away the stub the constructor installed.
    memo.SetRTLDialog(nullptr);
    Show(u"a|b");
    memo.acnShowRTL();
    EXPECT_EQ(Picture(), "a|b");
}

} // namespace
