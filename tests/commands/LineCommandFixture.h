#pragma once
// A headless editor driven as the window drives it, for the line commands and their records:
// a text loaded with an empty history, the text read back, and the round trip of undo and
// redo with the editor's invariants checked at every step.
#include "MessageDriver.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zelvo::test {

class LineCommandFixture : public ::testing::Test {
public:
    LineCommandFixture() : memo(d.Memo()) {}

    void Load(std::u16string_view text)
    {
        d.Load(text);
        memo.GetInternalUndoList()->Clear();
    }
    void Wrap(int columns)
    {
        memo.SetWrapAtColumn(true);
        memo.SetWrapAtColumnValue(columns);
        memo.SetWordWrap(true);
    }
    std::string Text() { return zelvo::fuzz::Narrow(memo.MemoTextLF()); }
    int Records() { return memo.GetInternalUndoList()->Count(); }
    // Undo gives Before, redo After, twice over; the invariants hold at every step.
    void RoundTrip(const std::string& before, const std::string& after)
    {
        for (int round = 0; round < 2; ++round) {
            memo.Undo();
            EXPECT_EQ(Text(), before) << "undo, round " << round;
            EXPECT_EQ(d.Check(), "");
            memo.Redo();
            EXPECT_EQ(Text(), after) << "redo, round " << round;
            EXPECT_EQ(d.Check(), "");
        }
    }

    zelvo::fuzz::MessageDriver d;
    TQXMemo& memo;
};

} // namespace zelvo::test
