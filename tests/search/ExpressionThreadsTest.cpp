// The expression events two editors' background threads raise at the same time as the
// user-interface thread raises its own: every thread matches on an object no other thread
// touches. Run under ThreadSanitizer by scripts/test.sh.
#include "search/SearchState.h"

#include "editor/MemoEventHandlers.h"
#include "editor/MemoSearchRole.h"
#include "platform/HeadlessControlHost.h"

#include "EditorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// An editor with no data folder: nothing of the settings is read.
struct Editor {
    zelvo::HeadlessControlHost host;
    zelvo::test::HeadlessEditor editor{host, u""};
    zelvo::MemoSearchRole* memo = &editor->Search();
};

// Runs the subject, match and match-next events of one thread over a row, as the thread's
// jobs do, and returns the offsets found (counted from 1).
std::vector<int> Offsets(const TRegExSubjectEvent& subject, const TRegExMatchEvent& match,
                         const TRegExMatchNextEvent& next, const std::u16string& row,
                         const std::u16string& pattern)
{
    std::vector<int> found;
    std::u16string text;
    int position = -1;
    subject(row.data(), static_cast<int>(row.size()));
    for (match(pattern, 1, text, position); position > 0; next(text, position))
        found.push_back(position);
    return found;
}

TEST(ExpressionThreads, EachEditorsThreadMatchesOnAnObjectOfItsOwn)
{
    zelvo::WindowSearch search{zelvo::SearchHost{}};
    Editor one, two;
    search.ConnectMemoRegExEvents(*one.memo);
    search.ConnectMemoRegExEvents(*two.memo);
    std::atomic<int> wrong{0};
    std::latch start(3); // all three at once, so that they overlap
    auto work = [&wrong, &start](MemoEventHandlers& events, std::u16string row, std::u16string pattern,
                                 std::vector<int> expected) {
        start.arrive_and_wait();
        for (int i = 0; i < 2000; ++i)
            if (Offsets(events.OnRegExSubjectThread, events.OnRegExMatchThread, events.OnRegExMatchNextThread,
                        row, pattern) != expected)
                ++wrong;
    };
    std::thread first(work, std::ref(one.memo->Events()), u"ab ab ab", u"ab", std::vector<int>{1, 4, 7});
    std::thread second(work, std::ref(two.memo->Events()), u"x1 y22 z333", u"\\d+",
                       std::vector<int>{2, 5, 9});
    // Meanwhile the user-interface thread paints its hits through the window's own object.
    start.arrive_and_wait();
    for (int i = 0; i < 2000; ++i) {
        MemoEventHandlers& events = one.memo->Events();
        if (Offsets(events.OnRegExSubject, events.OnRegExMatch, events.OnRegExMatchNext, u"c-c", u"c") !=
            std::vector<int>{1, 3})
            ++wrong;
    }
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
