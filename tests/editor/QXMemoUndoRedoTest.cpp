// Undo and redo of the control as the user reaches them: keys, typed characters and
// mouse input sent as the host's messages, then undo of everything back to the start and
// redo of everything back to the end.
#include "MessageDriver.h"

#include "editor/EditorMessages.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zelvo::fuzz::MessageDriver;
using zelvo::fuzz::Narrow;

enum Mode : unsigned { kPlain = 0, kWordWrap = 1, kOverwrite = 2, kColumnMode = 4 };

struct UndoCase {
    const char* name;
    std::u16string_view start; // rows split at LF, the caret at the start
    unsigned modes;
    std::u16string_view script; // MessageDriver::Run steps
    std::u16string_view end;    // the text after the script
    std::u16string_view redone; // the text after redoing everything; empty: the end
};

class UndoRedoTest : public ::testing::Test {
protected:
    // A fresh control with the host's shortcuts and extra carets allowed, the text loaded and
    // the modes switched on.
    void Start(std::u16string_view text, unsigned modes = kPlain)
    {
        d = std::make_unique<MessageDriver>();
        d->Memo().Options().FProcessShortcuts = true;
        d->Memo().Options().FAllowMultiEditMode = true;
        d->Load(text);
        if (modes & kWordWrap)
            d->Memo().SetWordWrap(true);
        if (modes & kOverwrite)
            d->Memo().SetOverwrite(true);
        if (modes & kColumnMode)
            d->Memo().SetColumnMode(true);
    }

    // Undoes (or redoes) from the keyboard until nothing is left, checking every step.
    void UndoAll(bool bRedo)
    {
        TQXUndoList& list = *d->Memo().GetInternalUndoList();
        for (int guard = 0; (bRedo ? list.Pos() > 0 : list.Pos() < list.Count()) && guard <= list.Count();
             ++guard) {
            d->Run(bRedo ? u"Redo" : u"Undo");
            ASSERT_EQ(d->Check(), "");
        }
        EXPECT_EQ(bRedo ? d->Memo().CanRedo() : d->Memo().CanUndo(), false);
    }

    // The case's script, then undo of everything and redo of everything.
    void Expect(const UndoCase& c)
    {
        SCOPED_TRACE(c.name);
        Start(c.start, c.modes);
        d->Run(c.script);
        ASSERT_EQ(d->Check(), "");
        EXPECT_EQ(Narrow(c.end), Narrow(d->Text()));
        UndoAll(false);
        EXPECT_EQ(Narrow(c.start), Narrow(d->Text())) << "after undo of everything";
        UndoAll(true);
        EXPECT_EQ(Narrow(c.redone.empty() ? c.end : c.redone), Narrow(d->Text()))
            << "after redo of everything";
    }

    std::unique_ptr<MessageDriver> d;
};

// --- the buffer always has a row -------------------------------------------------------------------------

TEST_F(UndoRedoTest, KeysOnATextEmptiedByAnyPathFindARow)
{
    struct Path {
        const char* name;
        void (*empty)(TQXMemo&);
    };
    const Path paths[] = {
        {"MemoText setter", [](TQXMemo& m) { m.SetMemoText(u""); }},
        {"Clear without repaint", [](TQXMemo& m) { m.Clear(false, false); }},
        {"Clear with repaint", [](TQXMemo& m) { m.Clear(true, true); }},
        {"the buffer's silent text setter", [](TQXMemo& m) { m.Lines()->SetTextStrSilent(u""); }},
    };
    for (const Path& p : paths) {
        for (const std::u16string_view key :
             {u"Home", u"Up", u"End", u"Down", u"Delete", u"Shift+End", u"Left"}) {
            SCOPED_TRACE(std::string(p.name) + " then " + Narrow(key));
            Start(u"abc\ndef");
            p.empty(d->Memo());
            EXPECT_NO_THROW(d->Run(key));
            EXPECT_EQ(d->Check(), "");
            EXPECT_NO_THROW(d->Run(uR"("x")"));
            EXPECT_EQ(Narrow(u"x"), Narrow(d->Text()));
        }
    }
}

} // namespace
