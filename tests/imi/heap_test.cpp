// The on-chip memory heap.
#include <gtest/gtest.h>
#include <vemo/imi.h>

#include <map>
#include <random>

#include "tests/support/board.h"

namespace vemo::test {
namespace {

constexpr u32 kBankBytes = 0x20000;
// An offset that still holds this value was not written by the call.
constexpr u32 kUntouched = 0xDEAD;

// Sizes by offset.
using Blocks = std::map<u32, u32>;

// The map is sorted by offset, so one pass finds the gaps. A single block of 0x800 at 0x800 leaves
// 0x800 bytes at 0 and 0x1F000 at 0x1000.
Blocks GapsBetween(const Blocks& used) {
    Blocks gaps;
    u32 next = 0;
    for (const auto& [offset, size] : used) {
        if (offset > next) {
            gaps[next] = offset - next;
        }
        next = offset + size;
    }
    if (next < kBankBytes) {
        gaps[next] = kBankBytes - next;
    }
    return gaps;
}

// The result and the offset that first fit with 17 blocks at most must give.
std::pair<s32, u32> FirstFit(const Blocks& used, u32 size) {
    const Blocks gaps = GapsBetween(used);
    const auto gap = std::ranges::find_if(gaps, [size](const auto& gap) { return gap.second >= size; });
    if (gap == gaps.end()) {
        return {-1, 0};
    }
    // Used blocks and gaps count together towards the 17. Splitting a gap adds one, so at the
    // limit only an exact fit succeeds. A missing gap is reported first, as -1 with offset 0,
    // while -2 leaves the offset alone.
    if (gap->second > size && used.size() + gaps.size() == 17) {
        return {-2, kUntouched};
    }
    return {0, gap->first};
}

u32 LargestGap(const Blocks& used) {
    u32 largest = 0;
    for (const auto& [offset, size] : GapsBetween(used)) {
        largest = std::max(largest, size);
    }
    return largest;
}

TEST(ImiHeap, RandomBlocksGoToTheFirstGapAndMergeBackIntoOne) {
    Board board;
    board.Load();
    std::mt19937 random(1);
    Blocks used;
    std::map<s32, u32> resultCounts;
    for (int step = 0; step < 5000; ++step) {
        // Two steps in five free a block, so the heap tends to fill up and reach its limits. The
        // check for an empty map also guards the remainder by its size.
        if (!used.empty() && random() % 5 < 2) {
            const auto block = std::next(used.begin(), random() % used.size());
            ASSERT_EQ(ImiHeapFree(0, block->first), 0);
            used.erase(block);
        } else {
            // The sizes are powers of two from 0x800 to 0x8000, which lets freed gaps be met
            // exactly as well as split.
            const u32 size = 0x800 << random() % 5;
            u32 offset = kUntouched;
            const s32 result = ImiHeapMalloc(0, size, &offset);
            ASSERT_EQ(std::pair(result, offset), FirstFit(used, size)) << "step " << step;
            ++resultCounts[result];
            if (result == 0) {
                used[offset] = size;
            }
        }
        ASSERT_EQ(ImiHeapQueryMaxFree(0), LargestGap(used));
    }
    // Three different results show that the run met success, a missing gap and the block limit;
    // otherwise one of them would have gone untested.
    EXPECT_EQ(resultCounts.size(), 3u);
    EXPECT_EQ(board.CountInLog("IMI Heap: Reach Max Allocate Block Limit\n"), resultCounts[-2]);

    for (const auto& [offset, size] : used) {
        ASSERT_EQ(ImiHeapFree(0, offset), 0);
    }
    // One gap of the whole bank is left only if every freed block merged with its neighbours.
    EXPECT_EQ(ImiHeapQueryMaxFree(0), kBankBytes);
}

TEST(ImiHeap, RefusesWhatIsNotThere) {
    Board board;
    board.Load();
    u32 offset = kUntouched;
    // A size of 0 is refused, yet the offset is still overwritten with 0.
    EXPECT_EQ(ImiHeapMalloc(0, 0, &offset), -1);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(ImiHeapMalloc(1, 16, &offset), -1);
    EXPECT_EQ(ImiHeapQueryMaxFree(1), 0u);

    ASSERT_EQ(ImiHeapMalloc(0, 16, &offset), 0);
    // The three refusals are another heap, an offset inside the block, and the start of the free
    // gap behind it. The block outlives them all, so the largest gap stays 16 bytes short of the
    // bank.
    EXPECT_EQ(ImiHeapFree(1, 0), -4);
    EXPECT_EQ(ImiHeapFree(0, 8), -4);
    EXPECT_EQ(ImiHeapFree(0, 16), -4);
    EXPECT_EQ(ImiHeapQueryMaxFree(0), kBankBytes - 16);
}

}  // namespace
}  // namespace vemo::test
