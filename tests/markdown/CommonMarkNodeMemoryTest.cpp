#include "markdown/CommonMarkBlocks.h"
#include "markdown/CommonMarkNodes.h"
#include "markdown/MarkdownCommonMark.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Counts the heap allocations of this program, so that a test can tell how many a conversion
// makes. Counting only: the memory comes from malloc as it would without it.
namespace {
std::atomic<std::size_t> gHeapAllocations{0};
}

void* operator new(std::size_t size)
{
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

// Memory resources ask for an alignment: the heap's gives it to the aligned forms.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align + (size ? 0 : align)))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

namespace {

std::size_t HeapAllocationsOf(const std::u16string& source)
{
    const std::size_t before = gHeapAllocations.load();
    const std::u16string html = TCommonMarkEngine::process(source, true);
    EXPECT_FALSE(html.empty());
    return gHeapAllocations.load() - before;
}

// Every request is met with memory of its size and alignment that overlaps no other, across
// the boundaries of the blocks the memory is taken in.
TEST(CommonMarkNodeMemoryTest, ArenaHandsOutAlignedDisjointMemory)
{
    struct TRequest {
        std::size_t Bytes;
        std::size_t Alignment;
    };
    const TRequest requests[] = {{1, 1},        {104, 8}, {3, 2},          {64, 64},
                                 {200'000, 16}, {8, 8},   {1 << 20, 4096}, {24, 8}};
    TCMNodeArena arena;
    struct TGiven {
        std::uintptr_t From, To;
    };
    std::vector<TGiven> given;
    for (int round = 0; round < 50; ++round)
        for (const TRequest& request : requests) {
            void* memory = arena.allocate(request.Bytes, request.Alignment);
            const auto at = reinterpret_cast<std::uintptr_t>(memory);
            EXPECT_EQ(at % request.Alignment, 0u)
                << request.Bytes << " bytes aligned to " << request.Alignment;
            for (const TGiven& other : given)
                ASSERT_TRUE(at + request.Bytes <= other.From || other.To <= at)
                    << request.Bytes << " bytes overlap memory handed out before";
            given.push_back({at, at + request.Bytes});
        }
}

// After a rewind the same memory serves again: a document's blocks, each converted and let go,
// need no more memory than the largest of them.
TEST(CommonMarkNodeMemoryTest, RewoundArenaServesTheSameMemory)
{
    TCMNodeArena arena;
    std::vector<void*> first;
    for (int i = 0; i < 10'000; ++i)
        first.push_back(arena.allocate(104, 8));
    const std::size_t reserved = arena.reserved();
    for (int pass = 0; pass < 3; ++pass) {
        arena.rewind();
        for (int i = 0; i < 10'000; ++i)
            ASSERT_EQ(arena.allocate(104, 8), first[static_cast<std::size_t>(i)])
                << "pass " << pass << ", " << i;
    }
    EXPECT_EQ(arena.reserved(), reserved);
}

// Nodes assigned from a list made in an arena are made in that arena from then on: a list's
// own assignment would have kept the heap.
TEST(CommonMarkNodeMemoryTest, AssignedNodesKeepTheirMemory)
{
    TCMNodeArena arena;
    TCMTextNodes nodes;
    nodes = TCMTextNodes(&arena);
    for (int i = 0; i < 100; ++i) {
        nodes.addOpener(u"em");
        nodes.addCloser(u"em");
    }
    EXPECT_GT(arena.reserved(), 0u);
    EXPECT_EQ(nodes.size(), 200u);
}

// The heap allocations of a conversion do not grow with the number of emphasis marks: the
// nodes they make come from the conversion's own memory.
TEST(CommonMarkNodeMemoryTest, EmphasisRunsMakeNoHeapAllocationPerNode)
{
    const auto starsAround = [](std::size_t n) {
        return std::u16string(n, u'*') + u"a" + std::u16string(n, u'*') + u"\n\n*b* **c** _d_ [e *f*](g)\n";
    };
    const std::size_t small = HeapAllocationsOf(starsAround(2'000));
    const std::size_t large = HeapAllocationsOf(starsAround(20'000));
    EXPECT_LT(large, small + 100) << "at 2000 marks: " << small << ", at 20000: " << large;
}

} // namespace

namespace {

// Emphasis nested in emphasis of the same kind is one node a side however deep, and is
// written as deep as it is.
TEST(CommonMarkNodeMemoryTest, NestedEmphasisOfOneKindIsOneNodeASide)
{
    struct TCase {
        std::u16string Source;
        std::size_t Nodes; // of the paragraph's text
        std::u16string Html;
    };
    const std::u16string deep(20'000, u'*');
    std::u16string deepHtml = u"<p>";
    for (int i = 0; i < 10'000; ++i)
        deepHtml += u"<strong>";
    deepHtml += u"a";
    for (int i = 0; i < 10'000; ++i)
        deepHtml += u"</strong>";
    deepHtml += u"</p>\n";
    const TCase cases[] = {
        {u"****a****", 3, u"<p><strong><strong>a</strong></strong></p>\n"},
        {u"*****a*****", 5, u"<p><em><strong><strong>a</strong></strong></em></p>\n"},
        {u"__**a**__", 3, u"<p><strong><strong>a</strong></strong></p>\n"},
        {u"**a **b** c**", 7, u"<p><strong>a <strong>b</strong> c</strong></p>\n"},
        {deep + u"a" + deep, 3, deepHtml},
    };
    for (const TCase& c : cases) {
        const auto document = TCommonMarkEngine::parse(c.Source, true);
        const auto& paragraph = dynamic_cast<const TCMParagraphBlock&>(*document->FBlocks.at(0));
        EXPECT_EQ(paragraph.text().FNodes.size(), c.Nodes) << c.Source.size() << " characters";
        EXPECT_EQ(TCommonMarkEngine::render(*document), c.Html) << c.Source.size() << " characters";
    }
}

} // namespace
