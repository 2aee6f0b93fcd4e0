// The background reader against the user-interface thread. Run under ThreadSanitizer by
// scripts/test.sh (the TextBufferThreads and AttributeThreads cases).
#include "textbuf/OwnedMutex.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

std::u16string RowName(int i)
{
    const std::string s = "row" + std::to_string(i);
    return std::u16string(s.begin(), s.end());
}

bool IsRowName(const std::u16string& s)
{
    if (s.size() < 4 || s.compare(0, 3, u"row") != 0)
        return false;
    for (std::size_t i = 3; i < s.size(); ++i)
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    return true;
}

TEST(TextBufferThreads, ReaderSeesWholeRowsWhileTheUiThreadDeletesThem)
{
    constexpr int kRows = 4000;
    TQXMemoStrings b;
    for (int i = 0; i < kRows; ++i)
        b.DoAdd(RowName(i));

    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        TStyle style;
        style.Block.HereDocString = u"END";
        unsigned seed = 1;
        while (!done.load()) {
            seed = seed * 1103515245u + 12345u;
            const int i = static_cast<int>((seed >> 8) % kRows);
            const std::u16string s = b.GetLineStringFromThread(i);
            if (!s.empty() && !IsRowName(s))
                bad.fetch_add(1);
            int n = 0;
            const std::u16string line = b.GetUnwrappedLineFromThread(i, n);
            if (!line.empty() && !IsRowName(line))
                bad.fetch_add(1);
            style.NodeSection = i;
            b.SetLineStyle(i, style);
        }
    });

    // The user-interface side: deletes from the front, the middle and in ranges, and
    // inserts, hides and reads, while the reader runs.
    int next = kRows;
    while (b.Count() > 10) {
        const int c = b.Count();
        b.DeleteLinesSilent(c / 2, c / 2 + 2, false);
        b.DoDelete(0);
        b.DoInsert(c / 3, RowName(next++));
        b.InsertAt(c / 4, u"7", 99);
        b.SetHiddenLine(c / 5, true);
        b.DeleteSilent(c / 6, true);
        EXPECT_FALSE(b.GetText(0, 1, 1, 1, false, false, false, false).empty());
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(0, bad.load());
    EXPECT_EQ("", b.CheckInvariants());
}

// Rows loaded one byte a char are widened by View on the user-interface thread, which takes no
// lock to read, while the background thread copies them under the lock and widens some itself;
// edits on the user-interface thread give rows chars of their own meanwhile. Every read sees
// whole rows.
TEST(TextBufferThreads, NarrowRowsWidenWhileTheReaderReadsThem)
{
    constexpr int kRows = 4000;
    std::string file;
    for (int i = 0; i < kRows; ++i)
        file += "row" + std::to_string(i) + "\n";
    TQXMemoStrings b;
    std::istringstream in(file);
    b.LoadFromFile("", true, &in);
    ASSERT_TRUE(b.GetPointerToListItem(kRows - 1)->FString.Narrow());

    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        unsigned seed = 7;
        while (!done.load()) {
            seed = seed * 1103515245u + 12345u;
            const int i = static_cast<int>((seed >> 8) % kRows);
            const std::u16string s = b.GetLineStringFromThread(i);
            if (!IsRowName(s))
                bad.fetch_add(1);
            int n = 0;
            if (!IsRowName(b.GetUnwrappedLineFromThread(i, n)))
                bad.fetch_add(1);
            if (i % 5 == 0) {
                const auto guard = b.Guard();
                if (!IsRowName(std::u16string(b.View(i))))
                    bad.fetch_add(1);
            }
        }
    });
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kRows; ++i) {
            if (!IsRowName(std::u16string(b.View(i))))
                bad.fetch_add(1);
            if (i % 7 == round)
                b.InsertAt(i, u"7", 99);
        }
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(0, bad.load());
    EXPECT_EQ("", b.CheckInvariants());
}

// The background thread's scans take the buffer's lock and give it back row by row, while
// the user-interface thread may wait for it (a key, a jump of the caret). The mutex is not
// fair: a thread woken to find it taken again waited until the scan happened to leave it
// free long enough (once for hundreds of thousands of rows). A scan that gives way lets the
// waiting thread take it at its next release: no two rows are taken while one waits.
TEST(TextBufferThreads, AThreadWaitingForTheLockGetsItAtTheScansNextRelease)
{
    zelvo::OwnedRecursiveMutex lock;
    std::atomic<bool> done{false};
    std::atomic<long> rows{0};
    long streak = 0, longest = 0; // rows taken one after the other while a thread waited
    std::thread scan([&] {
        zelvo::OwnedRecursiveMutex::GiveWayOnThisThread(true);
        while (!done.load()) {
            std::lock_guard row(lock);
            std::lock_guard nested(lock); // the row accessors lock again inside
            streak = lock.Waiting() > 0 ? streak + 1 : 0;
            longest = std::max(longest, streak);
            rows.fetch_add(1);
        }
    });
    auto runs = [&](long n) {
        const long from = rows.load();
        while (rows.load() < from + n)
            std::this_thread::yield();
    };
    runs(1000);
    for (int i = 0; i < 300; ++i) {
        {
            std::lock_guard key(lock);
        }
        runs(100);
    }
    done.store(true);
    scan.join();
    EXPECT_LE(longest, 2);
}

// A walk of many rows under one hold of the buffer's lock (the fold and the brackets around
// the caret) held it for seconds while a paint waited: its per-row yield never released it.
// The walk lets a waiting thread in between rows, and learns whether the rows changed meanwhile.
TEST(TextBufferThreads, AWalkUnderOneHoldLetsAWaitingThreadInAndSeesItsChange)
{
    for (const bool change : {false, true}) {
        TQXMemoStrings lines(nullptr);
        lines.Add(u"a");
        lines.Add(u"b");
        std::atomic<bool> holding{false}, edited{false};
        bool kept = true;
        std::thread walk([&] {
            zelvo::OwnedRecursiveMutex::GiveWayOnThisThread(true);
            const auto guard = lines.Guard();
            holding = true;
            // The key below can only have come in through a give-way: it edits under the lock.
            while (!edited.load())
                kept = lines.GiveWayToWaiters();
        });
        while (!holding.load())
            std::this_thread::yield();
        {
            const auto key = lines.Guard();
            if (change)
                lines.Add(u"c");
            edited = true;
        }
        walk.join();
        EXPECT_EQ(kept, !change) << (change ? "a row added" : "nothing changed");
    }
}

// The thread's scans store marks on rows without an attribute of their own while the
// user-interface thread reads the rows' text and the marks it owns (bookmarks, change
// history) without the lock: a row of a shared shape (fold level, indentation) leaves the
// text's word, which also holds its break kind, alone; a row that needs its own attribute
// (a fold head) gets it whole, never written after the row points at it.
TEST(TextBufferThreads, MarksStoredFromTheThreadLeaveTheRowsToTheirReader)
{
    struct Case {
        const char* what;
        void (*mark)(TAttribute&, int);
    };
    const Case cases[] = {
        {"a shape",
         [](TAttribute& a, int n) {
             a.Indent = n % 5;
             a.TempNodeLevel = static_cast<std::int8_t>(n % 3);
         }},
        {"a fold head",
         [](TAttribute& a, int n) {
             a.SetTempNodeHead(true);
             a.TempNodeTopIdNr = n + 1;
         }},
    };
    constexpr int kRows = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQXMemoStrings b;
        for (int i = 0; i < kRows; ++i)
            b.DoAdd(RowName(i));

        std::atomic<bool> done{false};
        std::thread scanner([&] {
            for (int pass = 0; !done.load(); ++pass)
                for (int i = 0; i < kRows && !done.load(); ++i) {
                    const auto guard = b.Guard();
                    if (b.HasOwnAttribute(i))
                        continue; // the scans write a row's own attribute field by field
                    TAttribute marked = b.ReadLineAttribute(i);
                    c.mark(marked, i + pass);
                    b.StoreLineAttribute(i, marked);
                }
        });
        int bad = 0;
        for (int round = 0; round < 20; ++round)
            for (int i = 0; i < kRows; ++i) {
                const TAttribute& a = b.ReadLineAttribute(i);
                if (b.Get(i) != RowName(i) || b.GetLineLength(i) != static_cast<int>(RowName(i).size()) ||
                    a.ChangeHistory != 0 || a.Bookmark != -1 || a.Changed())
                    ++bad;
            }
        done.store(true);
        scanner.join();
        EXPECT_EQ(0, bad);
        EXPECT_EQ("", b.CheckInvariants());
    }
}

TEST(TextBufferThreads, FlagsWrittenFromBothThreadsAreAllKept)
{
    TQXMemoStrings b;
    for (int i = 0; i < 64; ++i)
        b.DoAdd(u"x");
    for (int i = 0; i < 64; ++i)
        b.GetLineAttribute(i); // every row owns its attribute
    std::thread scan([&] {
        for (int round = 0; round < 200; ++round)
            for (int i = 0; i < 64; ++i)
                b.GetLineAttributeFromThread(i)->SetTempNodeBegin(round % 2 == 0);
    });
    for (int round = 0; round < 200; ++round)
        for (int i = 0; i < 64; ++i)
            b.GetLineAttribute(i)->SetLinemark(round % 2 == 1);
    scan.join();
    for (int i = 0; i < 64; ++i) {
        EXPECT_TRUE(b.GetLineAttribute(i)->Linemark()) << i;
        EXPECT_FALSE(b.GetLineAttribute(i)->TempNodeBegin()) << i;
    }
}

// Two threads each flip a bit of their own in one flag word of one attribute, reading it back
// after every write and once in a copy: a write that rewrote the whole word would now and
// then undo the other thread's last write, which the other thread then reads back.
TEST(AttributeThreads, BitsFlippedFromTwoThreadsAreNeverLost)
{
    struct Case {
        const char* what;
        bool second; // flag word 2, else flag word 1
        int bitA, bitB;
    };
    const Case cases[] = {
        {"one byte of word 1 (Linemark, NodeBegin)", false, 3, 4},
        {"far apart in word 1 (Changed, TempNodeBegin)", false, 0, 17},
        {"the top bits of word 1 (TodoItem, Wrapped)", false, 29, 31},
        {"word 2 (NodeEndBefore, TempNodeEndBefore)", true, 0, 1},
    };
    constexpr int kFlips = 20001; // odd: each bit ends set
    for (const Case& c : cases) {
        TAttribute a;
        a.SetFlags1(0);
        a.SetFlags2(0);
        auto set = [&](int bit, bool value) { c.second ? a.SetValue2(bit, value) : a.SetValue(bit, value); };
        auto get = [&](const TTextAttribute& from, int bit) {
            return c.second ? from.GetValue2(bit) : from.GetValue(bit);
        };
        auto flipper = [&](int bit, int& lost) {
            for (int i = 0; i < kFlips; ++i) {
                const bool value = i % 2 == 0;
                set(bit, value);
                if (get(a, bit) != value)
                    ++lost;
                if (i % 64 == 0) {
                    const TAttribute copy = a;
                    if (get(copy, bit) != value)
                        ++lost;
                }
            }
        };
        int lostA = 0, lostB = 0;
        std::thread other([&] { flipper(c.bitB, lostB); });
        flipper(c.bitA, lostA);
        other.join();
        EXPECT_EQ(0, lostA) << c.what;
        EXPECT_EQ(0, lostB) << c.what;
        const std::uint32_t both = (1u << c.bitA) | (1u << c.bitB);
        EXPECT_EQ(c.second ? 0u : both, a.Flags1()) << c.what;
        EXPECT_EQ(c.second ? both : 0u, std::uint32_t{a.Flags2()}) << c.what;
    }
}

} // namespace
