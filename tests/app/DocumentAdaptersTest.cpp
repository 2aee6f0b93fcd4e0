// What the window's small adapters over an editor do to the editor itself: the hand-over's
// paste and go-to, the file stamps kept with the document, the spelling's view of it and the
// comparison's scroll following. They reach the editor through its roles; these cases check
// that each lands on the editor's own state.
#include "app/ComparedDocuments.h"
#include "app/FileChanges.h"
#include "app/HandOverDocument.h"
#include "app/SpellingDocument.h"

#include "editor/MemoEventHandlers.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoOptions.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include "EditorProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelvo;
using zelvo::test::HeadlessEditor;

// Puts a headless editor into a known state, calls one of the free adapter functions on its memo
// and then reads the outcome back through the memo's roles or the editor. Each case makes its own
// editors, so no text, caret or event handler carries over between cases. The scrolling case needs
// two editors at once, and it calls the scroll handlers itself.
class DocumentAdaptersTest : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessEditor> Editor(const std::u16string& text)
    {
        auto editor = std::make_unique<HeadlessEditor>(host);
        (*editor)->SetMemoTextLF(text);
        return editor;
    }
    // Closes every row with a bar, so the number of rows is compared along with their text: "abc"
    // over "Xf" reads "abc|Xf|", and an empty last row would add one more bar.
    static std::u16string Rows(TQXMemo& memo)
    {
        const TQXMemoStrings& lines = *TextRoleOf(memo).Lines();
        std::u16string all;
        for (int row = 0; row < lines.Count(); ++row)
            all += lines.Get(row) + u"|";
        return all;
    }

    // The editors are built on this host and held by locals of the test bodies, so they are gone
    // before the fixture destroys it.
    HeadlessControlHost host;
};

TEST_F(DocumentAdaptersTest, HandedOverTextTakesTheSelectionsPlaceWhicheverWayItWasMade)
{
    // Positions are column then row, both from 0. Over "abc" and "def", {1,0,3,1} spans from
    // behind "a" to behind "f", so "aX" remains. {2,1,0,1} covers only "de" and leaves "Xf".
    struct Case {
        int anchorX, anchorY, endX, endY;
        const char16_t* rows;
        const char* what;
    } cases[] = {
        {1, 0, 3, 1, u"aX|", "selected forwards"},
        {3, 1, 1, 0, u"aX|", "selected backwards"},
        {2, 1, 0, 1, u"abc|Xf|", "backwards on one row"},
        {1, 1, 1, 1, u"abc|dXef|", "no selection: at the caret"},
    };
    for (const Case& c : cases) {
        // The paste changes the text, so each case needs a fresh editor.
        auto editor = Editor(u"abc\ndef");
        TQXMemo& memo = (*editor)->Memo();
        TextRoleOf(memo).SetSelection2(c.anchorX, c.anchorY, c.endX, c.endY, false, false);
        PasteHandedOver(memo, u"X");
        EXPECT_EQ(Rows(memo), c.rows) << c.what;
    }
}

TEST_F(DocumentAdaptersTest, TheCommandLinesLineMovesTheCaretButNotInTheHexView)
{
    auto editor = Editor(u"one\ntwo\nthree");
    TQXMemo& memo = (*editor)->Memo();
    EXPECT_TRUE(GoToParamLine(memo, 3));
    EXPECT_EQ((*editor)->CurY(), 2);
    EXPECT_TRUE(GoToParamLine(memo, 0)) << "no line leaves the caret";
    EXPECT_EQ((*editor)->CurY(), 2);
    (*editor)->SetHexView(true);
    EXPECT_FALSE(GoToParamLine(memo, 1));
}

TEST_F(DocumentAdaptersTest, TheFileStampIsKeptByTheEditor)
{
    auto editor = Editor(u"text");
    TQXMemo& memo = (*editor)->Memo();
    // The quarter of a day is exact in binary, so the stamp can be compared for equality after the
    // round trip.
    SetFileStamp(memo, {46000.25, 123});
    EXPECT_EQ(FileRoleOf(memo).FileTimeStamp(), 46000.25);
    EXPECT_EQ(FileRoleOf(memo).FileSize(), 123);
    const FileStamp back = StoredFileStamp(memo);
    EXPECT_EQ(back.time, 46000.25);
    EXPECT_EQ(back.size, 123);
}

TEST_F(DocumentAdaptersTest, SpellingSeesTheEditorsBytesAndSelection)
{
    auto editor = Editor(u"one two");
    TQXMemo& memo = (*editor)->Memo();
    auto document = SpellingDocumentOf(&memo);
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->ShowsBytes());
    EXPECT_FALSE(document->HasSelection());
    TextRoleOf(memo).SetSelection2(0, 0, 3, 0, false, false);
    // The adapter was made before the selection, so this passes only if it asks the editor anew at
    // each call. The hex view below is checked in the same way.
    EXPECT_TRUE(document->HasSelection());
    (*editor)->SetHexView(true);
    EXPECT_TRUE(document->ShowsBytes());
    // A missing memo gives an empty result that callers can test.
    EXPECT_FALSE(SpellingDocumentOf(nullptr));
}

TEST_F(DocumentAdaptersTest, ComparedEditorsFollowEachOthersScrollingUntilStopped)
{
    std::u16string text;
    for (int row = 0; row < 60; ++row)
        text += std::u16string(80, u'x') + u"\n";
    auto leftEditor = Editor(text);
    auto rightEditor = Editor(text);
    TQXMemo& leftMemo = (*leftEditor)->Memo();
    TQXMemo& rightMemo = (*rightEditor)->Memo();
    MemoViewRole& left = ViewRoleOf(leftMemo);
    MemoViewRole& right = ViewRoleOf(rightMemo);
    for (MemoViewRole* view : {&left, &right})
        view->Options().FGreedyVerticalScroll = true;
    EXPECT_TRUE(ComparableAsText(leftMemo));
    FollowScrolling(leftMemo, rightMemo);

    left.SetTopLine(7);
    ASSERT_TRUE(left.Events().OnVScrollChange);
    // The handler is called by hand with the row just set, which checks the link between the
    // editors without relying on the headless control to raise the event.
    left.Events().OnVScrollChange(nullptr, 7);
    EXPECT_EQ(right.TopLine(), left.TopLine());
    right.SetTopLine(3);
    right.Events().OnVScrollChange(nullptr, 3);
    EXPECT_EQ(left.TopLine(), right.TopLine()) << "the other way round too";

    // Each editor is released by its own call, after which its handler slots must be empty again.
    // One slot is checked on each side, vertical on the left and horizontal on the right.
    StopFollowingScroll(leftMemo);
    StopFollowingScroll(rightMemo);
    EXPECT_FALSE(left.Events().OnVScrollChange);
    EXPECT_FALSE(right.Events().OnHScrollChange);

    right.SetHexView(true);
    EXPECT_FALSE(ComparableAsText(rightMemo)) << "bytes have no rows to line up";
}

} // namespace
