// Both threads scan rows of a set whose block pattern fails: each reports it once through its
// own pattern object and neither writes the set (run under ThreadSanitizer by scripts/test.sh,
// as a Threads case).
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include "CSyntax.h"
#include "DrainUntil.h"
#include "FoldScanMemo.h"
#include "ThreadedRepaints.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

class BlockPatternThreads : public ::testing::Test {
protected:
    BlockPatternThreads()
    {
        zelvo::test::SetCLexicalRules(set);
        for (const char16_t* start : {u"(", u"/[a-z]+/"}) {
            auto b = std::make_unique<TBlock>();
            b->Name = u"#Pattern";
            b->Start = start;
            b->Stop = u"\\]";
            set.FBlocks.push_back(std::move(b));
        }
        memo = std::make_unique<zelvo::test::FoldScanMemo>(host);
        memo->FontChanged(); // rows are scanned only once the editor can paint
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
        memo->Events().OnDebugWrite = [this](TObject*, const std::u16string& text, bool) {
            (std::this_thread::get_id() == ui ? uiTold : threadTold).push_back(text);
        };
    }
    ~BlockPatternThreads() override { memo.reset(); }

    TQXCustomMemoStyles set; // outlives the editor and its thread
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<std::u16string> uiTold, threadTold; // the thread's read after it stopped
    zelvo::HeadlessControlHost host;
    std::unique_ptr<zelvo::test::FoldScanMemo> memo;
};

TEST_F(BlockPatternThreads, EachThreadTellsAFailingPatternOnceAndNoneWritesTheSet)
{
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"a = (b) /cd/ [e] \"f\" // g\n";
    memo->SetMemoTextLF(text);
    ASSERT_TRUE(zelvo::test::EditAndPaintWhileTheThreadScans(*memo, host.ManualQueue(), 30, 180,
                                                             [](int) { return std::u16string(u"(x) "); }));
    // The thread has rescanned the rows at least once before it stops.
    zelvo::test::DrainUntil(host.ManualQueue(), [&] { return !memo->ThreadState().FUpdateSyntax.load(); });
    memo->SuspendThread(true);
    host.ManualQueue().Drain();
    // Whether the user-interface thread scanned a row above depends on how far the thread
    // got first: drop the states and paint again, so that it certainly scans.
    memo->ClearLineStylesFrom(0);
    {
        zelvo::RecordingSurface canvas(800, 20);
        TStyle state;
        memo->ClearStyle(state, false);
        for (int r = 0; r < 60; ++r)
            memo->DrawLine(canvas, r, state, dmScreen);
    }
    host.ManualQueue().Drain();
    EXPECT_EQ(u"(", set.FBlocks[0]->Start);
    EXPECT_EQ(u"\\]", set.FBlocks[0]->Stop);
    // The user-interface thread's row scan and its painter each tell it once; the background
    // thread's row scan once.
    std::size_t rowScan = 0, painter = 0;
    for (const std::u16string& t : uiTold) {
        rowScan += t.rfind(u"GetUpStyleFromThread.IsBlockRegEx() 2 - ", 0) == 0 ? 1 : 0;
        painter += t.rfind(u"DrawSegments.IsBlockRegEx() 1 - ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(1u, rowScan);
    EXPECT_EQ(1u, painter);
    EXPECT_EQ(2u, uiTold.size());
    ASSERT_EQ(1u, threadTold.size());
    EXPECT_EQ(0u, threadTold[0].rfind(u"GetUpStyleFromThread.IsBlockRegEx() - ", 0));
}

} // namespace
