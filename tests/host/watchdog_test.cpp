// The host platform is only worth having if it catches what a kernel would punish.
#include <gmock/gmock.h>
#include <platform/board.h>

#include "base/atomic.h"
#include "base/memory.h"
#include "base/nodes.h"
#include "base/registers.h"
#include "base/sync.h"
#include "base/thread.h"
#include "base/time.h"
#include "isrcb/isrcb.h"
#include "tests/support/board.h"

namespace vemo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr u32 kTestLine = 240;

TEST(HostPlatform, ReportsBrokenRules) {
    struct Case {
        const char* report;
        // A plain function pointer suffices because no misdeed captures anything; each gets what
        // it needs from the board.
        void (*misdeed)(Board&);
    };
    // The misdeeds are kept minimal. The DMA, for example, covers 65 bytes of a 64-byte buffer,
    // one too many, and the line that is never cleared is driven high with a handler that leaves
    // it so.
    const Case cases[] = {
        {"under a spin lock",
         [](Board&) {
             SpinLock lock;
             const Guard guard(lock);
             CamOsMsSleep(1);
         }},
        {"in an interrupt",
         [](Board& board) {
             board.OnInterrupt(kTestLine, [] { CamOsUsSleep(1); });
             board.chip.interrupts.Pulse(kTestLine);
             board.Run(1ms);
         }},
        {"never cleared",
         [](Board& board) {
             board.OnInterrupt(kTestLine, [] {});
             board.chip.interrupts.Drive(kTestLine, true);
             board.Run(1ms);
         }},
        {"does not hold it", [](Board&) { Mutex().Unlock(); }},
        {"outside every live buffer", [](Board& board) { board.chip.memory.Dma(Raw(board.Allocate(64).bus), 65); }},
        {"left at unload: GPIO 7", [](Board&) { camdriver_gpio_request(7); }},
        {"left at unload: 1 buffers", [](Board& board) { board.heap.Allocate(1); }},
        {"left at unload: an armed timer",
         [](Board&) {
             // The timer is still armed when this function returns, so it must not live on the
             // stack.
             static CamOsTimer timer;
             CamOsTimerAdd(
                 &timer, 1000, [](void*) {}, nullptr);
         }},
    };
    for (const Case& each : cases) {
        // The board lives inside the function that is watched, since what is left at unload is
        // reported only when the board goes away.
        const auto faults = FaultsOf([&] {
            Board board;
            each.misdeed(board);
        });
        // Exactly one fault is expected, so a misdeed that sets off a second report fails too.
        EXPECT_THAT(faults, ElementsAre(HasSubstr(each.report)));
    }
}

TEST(HostPlatformDeathTest, EndsADeadlock) {
    const auto waitForEver = [] {
        // Nothing raises the semaphore and no other thread could, so the wait cannot end. The
        // death test runs this in a child process, which leaves the other tests unharmed.
        Board board;
        Semaphore().Down();
    };
    EXPECT_DEATH(waitForEver(), "deadlock: \"main\" waits for a semaphore");
}

u32 RacyCount(u32 seed) {
    Board board(seed);
    Atomic<u32> count;
    const auto raise = [&] {
        for (int round = 0; round < 100; ++round) {
            // The load and the store are atomic each but not together: when both threads load 5,
            // both store 6 and one count is lost. Without such a loss the total is 200.
            count.Store(count.Load() + 1);
        }
    };
    UpperThread other(raise);
    raise();
    // The total is final only once the other thread has ended.
    other.Join();
    return count.Load();
}

TEST(HostPlatform, ASeedFindsARaceAndFindsItAgain) {
    // The seed decides how the threads interleave. Seed 0 loses no count, and seed 1 loses the
    // same number in each run.
    EXPECT_EQ(RacyCount(0), 200u);
    EXPECT_LT(RacyCount(1), 200u);
    EXPECT_EQ(RacyCount(1), RacyCount(1));
}

// The print clock reads 0 five minutes after start, as jiffies do; an interval that opens there is no different.
TEST(HostPlatform, ARateLimitIntervalThatOpensAsTheClockWrapsEndsInTime) {
    Board board;
    static CamOsPrintLimit site = CAM_OS_PRINT_LIMIT("Site");
    // Running for the remainder lands on the five minutes exactly, however much time the board's
    // start has taken.
    board.Run(5min - board.Now());
    // Ten lines pass in an interval, so the eleventh is the one later reported as suppressed.
    for (int line = 0; line < 11; ++line) {
        CamOsPrintfLimited(&site, "line %d\n", line);
    }
    board.Run(1min);
    board.TakeLog();
    EXPECT_TRUE(CamOsPrintfLimited(&site, "after a quiet\n"));
    // The escape ends after three octal digits, so this is character 1 followed by the digit 4,
    // the kernel's prefix for a warning.
    EXPECT_EQ(board.TakeLog(), "\0014Site: 1 callbacks suppressed\nafter a quiet\n");
}

TEST(HostPlatform, ALongPollTakesFewAccesses) {
    Board board;
    // Ten seconds in fewer than 100,000 reads means over 100 us of board time for each read on
    // average, though the loop itself never sleeps.
    const Deadline deadline = Deadline::InMs(10'000);
    while (!deadline.Passed()) {
        kChip.Read(Reg::AtOffset(0x101000));
    }
    EXPECT_NEAR(board.Now() / 1ms, 10'000, 1);
    EXPECT_LT(board.system.registerAccesses, 100'000u);
}

TEST(HostPlatform, EachBoardGivesTheDriverFreshGlobals) {
    const auto firstFreeSlot = [] {
        Board board;
        // The callback is never unregistered. Had the driver's globals outlived the first board,
        // its slot would still be taken and the second answer would differ.
        return ISRCB_RegisterCallback(
            isrcb::LineHit(0), [](u32) {}, 0);
    };
    EXPECT_EQ(firstFreeSlot(), firstFreeSlot());
}

TEST(HostPlatform, FailsEachAllocationInTurn) {
    const u32 failures = ForEachFailedAllocation([](Board& board) {
        const Owned<u32> word = New<u32>();
        const DirectMemory memory("test", 100);
        ProcDirectory directory;
        const bool made = directory.Create("test");
        // With two booleans, not equal means exactly one holds: either all three objects were made
        // or an allocation has failed. One allocation for each of them gives the three failures
        // expected below.
        EXPECT_NE(word && memory && made, board.system.allocations.HasFailed());
    });
    EXPECT_EQ(failures, 3u);
}

}  // namespace
}  // namespace vemo::test
