// The view after a command that rewrites the whole document, its undo and its redo: the caret
// on screen and the top row inside the document, also when the document lost most of its
// lines under a view scrolled far down.
#include "LineCommandFixture.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Command = std::function<void(TQXMemo&)>;

class LineSetView : public zelvo::test::LineCommandFixture {
public:
    // 3,000 lines, a third of them new, a blank line in ten, and the caret on line 2,000 with
    // the view scrolled to it.
    void Prepare(bool greedy)
    {
        memo.Options().FGreedyVerticalScroll = greedy;
        std::u16string text;
        for (int i = 0; i < 3000; ++i) {
            if (i % 10 != 9) {
                const std::string word = "word " + std::to_string(i % 1000);
                text += std::u16string(word.begin(), word.end());
            }
            text += u'\n';
        }
        Load(text);
        memo.SetTextCursor(0, 2000, true);
        d.Paint();
        ASSERT_GE(memo.TopLine(), 1900);
    }

    // Empty when the caret row is shown and the top row stands inside the document with the
    // window full of text as far as the document reaches.
    std::string ViewFault()
    {
        d.Paint();
        const int top = memo.TopLine(), y = memo.CurY(), rows = memo.Lines()->Count();
        const std::string where = "top " + std::to_string(top) + ", caret row " + std::to_string(y) +
                                  ", rows " + std::to_string(rows) + ", last shown " +
                                  std::to_string(memo.LastVisibleLine());
        if (top < 0 || top >= rows || top > memo.GetMaxTopLine())
            return "top row outside the document: " + where;
        if (y < top || y > memo.LastVisibleLine())
            return "caret row off screen: " + where;
        return "";
    }
};

TEST_F(LineSetView, CaretShownAfterWholeDocumentCommandUndoAndRedo)
{
    const struct {
        const char* name;
        Command run;
    } cases[] = {
        {"delete duplicates", [](TQXMemo& m) { m.acnDeleteDuplicateLines(); }},
        {"sort", [](TQXMemo& m) { m.acnSortSelectedLines(false); }},
        {"sort unique", [](TQXMemo& m) { m.acnSortSelectedLines(true); }},
        {"delete blank lines", [](TQXMemo& m) { m.acnDeleteBlankLines(); }},
        {"join",
         [](TQXMemo& m) {
             m.SelectAll(false);
             m.acnJoinLines(false);
         }},
        {"unwrap", [](TQXMemo& m) { m.UnwrapLines(); }},
    };
    for (const bool greedy : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (greedy ? ", greedy scroll" : ""));
            Prepare(greedy);
            const std::string before = Text();
            c.run(memo);
            ASSERT_NE(Text(), before);
            EXPECT_EQ(ViewFault(), "") << "command";
            memo.Undo();
            EXPECT_EQ(Text(), before);
            EXPECT_EQ(ViewFault(), "") << "undo";
            memo.Redo();
            EXPECT_EQ(ViewFault(), "") << "redo";
            memo.Undo();
            EXPECT_EQ(ViewFault(), "") << "undo again";
        }
}

} // namespace
