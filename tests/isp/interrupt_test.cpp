// From the status registers to the callbacks: routing, the thread's ring, and resets.
#include <gmock/gmock.h>

#include <numeric>

#include "isrcb/isrcb.h"
#include "tests/isp/isp_rig.h"
#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

using Status = sim::IspInterrupts;
using testing::ElementsAre;
using testing::ElementsAreArray;

std::vector<u32> gCalls;
constexpr u32 kSlot = 100;

void ListenToEverything(IspRig& isp) {
    gCalls.clear();
    for (uintptr_t slot = 0; slot < ISP_IRQ_WQ_SLOT_COUNT; ++slot) {
        const auto record = [](void* data, u32) { gCalls.push_back(reinterpret_cast<uintptr_t>(data)); };
        DrvIsp_RegisterCallback(isp, slot, record, reinterpret_cast<void*>(kSlot + slot));
    }
    for (u32 id = 0; id < ISRCB_ID_COUNT; ++id) {
        ISRCB_RegisterCallback(
            ISRCB_ID{id}, [](u32 argument) { gCalls.push_back(argument); }, id);
    }
}

TEST(IspInterrupt, OnePassRoutesEveryEventInOrder) {
    Board board;
    IspRig isp(board);
    ListenToEverything(isp);
    DrvIsp_SetDebugFenceID(isp, kIspFenceFrameMode, 1);
    for (const u32 mask : {0x130270, 0x130278, 0x130280}) {
        board.chip.registers.Write(mask, 0);
    }

    for (u32 dma = 0; dma < 8; ++dma) {
        isp.model.Interrupts().Raise(Status::WriteDone(dma));
        isp.model.Interrupts().Raise(Status::WriteLineHit(dma));
    }
    for (const auto status : {Status::kFrameDone, Status::kFrameStart, Status::kReadDone[1], Status::kOutputLineHit,
                              Status::kFifoFull[0], Status::kFifoFull[1], Status::kFifoFull[2], Status::kFifoFull[3]}) {
        isp.model.Interrupts().Raise(status);
    }
    board.Run(1ms);

    EXPECT_THAT(gCalls, ElementsAreArray<u32>({4,  5,         6,         7,         52,        53,        54,       55,
                                               2,  3,         40,        41,        42,        43,        56,       57,
                                               58, kSlot + 1, kSlot + 0, kSlot + 5, kSlot + 6, kSlot + 3, kSlot + 4}));
    for (const char* reset : {"[rt]0x180-", "[rt]0x280-", "[rt]0x480-", "[rt]0x880-"}) {
        EXPECT_TRUE(board.Logged(reset)) << reset;
    }
    // Frame start is stamped first, so the frame done of the same pass measures no time.
    EXPECT_THAT(ReadNode("/sys/class/velq/isp0/isp_ints"), testing::HasSubstr("\nOUTPUT_DONE period\t\t: 0 us\n"));
}

// In frame mode a FIFO feeds only write DMAs, whose owners are told; in real time the pipe behind it is reset too.
// A rotation error resets the whole ISP either way.
TEST(IspInterrupt, AnErrorResetsWhatItFeeds) {
    const struct {
        u16 frameMode;
        std::array<const char*, 4> resets;
        std::vector<u32> told;
    } kCases[] = {
        {1, {"[rt]0x180-", "[rt]0x280-", "[rt]0x480-", "[rt]0x880-"}, {56, 57, 58}},
        {0, {"[rt]0x101-", "[rt]0x212-", "[rt]0x400-", "[rt]0x800-"}, {}},
    };
    for (const auto& [frameMode, resets, told] : kCases) {
        SCOPED_TRACE(frameMode);
        Board board;
        IspRig isp(board);
        ListenToEverything(isp);
        DrvIsp_SetDebugFenceID(isp, kIspFenceFrameMode, frameMode);
        board.chip.registers.Write(0x130280, 0);  // pipe 3's FIFO reports in the seventh group, masked by default
        for (u32 fifo = 0; fifo < 4; ++fifo) {
            board.TakeLog();
            isp.model.Interrupts().Raise(Status::kFifoFull[fifo]);
            board.Run(1ms);
            EXPECT_EQ(board.CountInLog(resets[fifo]), 1u) << board.Log();
        }
        EXPECT_EQ(gCalls, told);

        board.TakeLog();
        isp.model.Interrupts().Raise(Status::kRotationError);
        board.Run(1ms);
        EXPECT_EQ(board.CountInLog("[rt]0x1-ISP ROT ERROR("), 1u) << board.Log();
    }
}

TEST(IspInterrupt, TheCheckReportsTheWeightiestFinding) {
    // An overflow or a rotation error in frame mode costs the ISP no frame. The check runs before the pass that reads
    // the mode's fence, so it goes by the mode that the pass before it read.
    struct Case {
        std::vector<Status::Status> pending;
        u16 resetRequest;
        u32 state;
        u16 frameMode = 0;
    };
    Board board;
    IspRig isp(board);
    board.FreeInterrupts();
    for (const Case& test : std::vector<Case>{{{Status::kAeDone}, 0, kIspIrqStateNone},
                                              {{Status::kIdle}, 0, kIspIrqStateIdle},
                                              {{Status::kIdle, Status::kFrameStart}, 0, kIspIrqStateFrameStart},
                                              {{Status::kFrameStart, Status::kFifoFull[1]}, 0, kIspIrqStateError, 1},
                                              {{Status::kRotationError}, 0, kIspIrqStateNone, 1},
                                              {{Status::kFrameStart, Status::kFifoFull[0]}, 0, kIspIrqStateFrameStart},
                                              {{Status::kRotationError}, 0, kIspIrqStateError},
                                              {{Status::kFifoFull[2]}, 0, kIspIrqStateNone},
                                              {{Status::kIdle}, kIspFenceMark, kIspIrqStateError}}) {
        DrvIsp_SetDebugFenceID(isp, kIspFenceFrameMode, test.frameMode);
        DrvIsp_SetDebugFenceID(isp, kIspFenceResetRequest, test.resetRequest);
        std::ranges::for_each(test.pending, [&](auto status) { isp.model.Interrupts().Raise(status); });
        u32 state = 99;
        EXPECT_EQ(DrvIsp_CheckIrq(isp, kIspIrqCheckFrame, &state), 0);
        EXPECT_EQ(state, test.state);
        EXPECT_EQ(DrvIsp_GetDebugFenceID(isp, kIspFenceResetRequest), 0);
        EXPECT_TRUE(board.chip.interrupts.Pending().empty());
    }

    // An unknown check is still served, but a bit that the decoder does not know stays.
    constexpr Status::Status kUnknown[] = {{1, 11}, {3, 8}, {7, 0}};
    constexpr Status::Status kAeWindowDone{4, 5};
    for (const u32 mask : {0x130250, 0x130260, 0x130268, 0x130280}) {
        board.chip.registers.Write(mask, 0);
    }
    isp.model.Interrupts().Raise(Status::kIdle);
    isp.model.Interrupts().Raise(kAeWindowDone);
    std::ranges::for_each(kUnknown, [&](auto status) { isp.model.Interrupts().Raise(status); });
    u32 state = 99;
    EXPECT_EQ(DrvIsp_CheckIrq(isp, 0, &state), -1);
    EXPECT_EQ(state, kIspIrqStateNone);
    EXPECT_FALSE(isp.model.Interrupts().IsLatched(Status::kIdle));
    for (const auto unknown : kUnknown) {
        EXPECT_TRUE(isp.model.Interrupts().IsLatched(unknown)) << unknown.group << ", " << unknown.bit;
    }
    EXPECT_EQ(DrvIsp_GetIrqsCnt(kIspCountIdle), 4u);
    EXPECT_EQ(DrvIsp_GetIrqsCnt(kIspCountAeWindowDone), 1u);
}

TEST(IspInterrupt, AnIntervalRunsOnAcrossASecond) {
    Board board;
    IspRig isp(board);
    CamOsTimespec now;
    CamOsGetTimeOfDay(&now);
    board.Run(1999ms - Time(now.nanoseconds));
    board.chip.registers.Poke(0x13024E, 16);  // served late, out of the histogram's reach
    isp.model.Interrupts().Raise(Status::kFrameStart);
    board.Run(3ms);
    isp.model.Interrupts().Raise(Status::kFrameDone);
    board.Run(1ms);

    const std::string report = ReadNode("/sys/class/velq/isp0/isp_ints");
    EXPECT_THAT(report, testing::StartsWith("frame_count\t\t\t: 1\nframe interval\t\t\t: 0 us\n"));
    EXPECT_THAT(report, testing::ContainsRegex("\nOUTPUT_DONE period\t\t: 300. us\nISP_IDLE"));
    EXPECT_THAT(report, testing::HasSubstr("\n\nISPIF_VSYNC :0, 0, "));
    // A channel's frames are counted only for channels run from memory.
    EXPECT_EQ(DrvIsp_GetFrameDoneIrqsCnt(0), 0u);
}

// Power-on clears the statistics but not the frame count, which the camera core goes by.
TEST(IspInterrupt, TheFrameCountOutlivesAPowerCycle) {
    Board board;
    IspRig isp(board);
    isp.model.Interrupts().Raise(Status::kFrameStart);
    board.Run(1ms);
    DrvIsp_PowerOff(isp, false);
    DrvIsp_PowerOn(isp);
    EXPECT_EQ(DrvIsp_GetIrqsCnt(kIspCountFrameStart), 0u);
    isp.model.Interrupts().Raise(Status::kFrameStart);
    board.Run(1ms);
    EXPECT_EQ(DrvIsp_GetSensorFrameCount(), 2u);
}

// Frame-done interrupts, numbered through the fence, for a callback that is slower than they are.
struct Storm {
    explicit Storm(IspRig& theIsp, Time perCallback) : isp(theIsp), callbackTime(perCallback) {
        const auto record = [](void* self, u32 word) {
            Storm& storm = *static_cast<Storm*>(self);
            storm.seen.push_back(word & 0xFFFF);
            storm.isp.board.Run(storm.callbackTime);
        };
        DrvIsp_RegisterCallback(isp, ISP_IRQ_WQ_FRAME_DONE, record, this);
    }

    void Start(u32 count) {
        for (u32 n = 0; n < count; ++n) {
            isp.board.chip.time.After(n * kPeriod, [this] {
                isp.board.chip.registers.Poke(0x130A06, raised++);
                isp.model.Interrupts().Raise(Status::kFrameDone);
            });
        }
    }

    static std::vector<u32> Numbers(u32 first, u32 end) {
        std::vector<u32> numbers(end - first);
        std::iota(numbers.begin(), numbers.end(), first);
        return numbers;
    }

    static constexpr Time kPeriod = 100us;
    IspRig& isp;
    Time callbackTime;
    u32 raised = 0;
    std::vector<u32> seen;
};

TEST(IspInterrupt, AStormLosesAndReordersNothing) {
    ForEachSeed(8, [](Board& board) {
        IspRig isp(board);
        Storm storm(isp, 150us);
        storm.Start(700);
        board.Run(200ms);
        EXPECT_EQ(storm.seen, Storm::Numbers(0, 700));
        EXPECT_EQ(IspDriverThreadWqStatusFuncCounter(), 700u);
    });
}

TEST(IspInterrupt, AFullRingDropsTheNewestAndSaysSo) {
    Board board;
    IspRig isp(board);
    IspLogSetEn(kIspLogTimeStamp, true);
    Storm storm(isp, 100ms);
    storm.Start(260);
    board.Run(50ms);
    EXPECT_EQ(IspDriverThreadWqStatusNumWorks(), 256u);
    EXPECT_EQ(board.CountInLog("ISP_IRQ_WQ_FRAME_DONE add WQ error!"), 3u);

    storm.callbackTime = 1us;
    board.Run(6s);
    EXPECT_EQ(storm.seen, Storm::Numbers(0, 257));
    EXPECT_EQ(IspDriverThreadWqStatusTimeoutCounter(), 1u);
}

TEST(IspInterrupt, AFlushDropsWhatIsPendingAndNothingLater) {
    u32 round = 0;
    ForEachSeed(24, [&](Board& board) {
        IspRig isp(board);
        Storm storm(isp, 300us);
        storm.Start(100);
        // Around the moment at which an interrupt posts.
        board.Run(50 * Storm::kPeriod - 1us + ++round * 250ns);
        const u32 raisedBefore = storm.raised;
        IspDriverThreadWqFlush();
        const u32 raisedAfter = storm.raised;
        board.Run(100ms);

        const auto gap = std::ranges::adjacent_find(storm.seen, [](u32 a, u32 b) { return b != a + 1; });
        ASSERT_NE(gap, storm.seen.end());
        EXPECT_LT(*gap, 20u);
        EXPECT_GE(gap[1], raisedBefore - 1);
        EXPECT_LE(gap[1], raisedAfter);
        EXPECT_EQ(std::vector(gap + 1, storm.seen.end()), Storm::Numbers(gap[1], 100));
    });
}

TEST(IspReset, OnRequestItWaitsForIdleButNotForLong) {
    Board board;
    IspRig isp(board);
    board.TakeLog();

    // Without idle it resets by itself, once.
    Time start = board.Now();
    EXPECT_EQ(DrvIsp_ForceIpReset(isp, kIspResetRotation), 0);
    EXPECT_LT(board.Now() - start, 500ms);
    EXPECT_EQ(board.CountInLog("[rt]0x8-"), 1u);
    isp.model.Interrupts().Raise(Status::kIdle);
    board.Run(1ms);
    EXPECT_EQ(board.CountInLog("[rt]0x8-"), 1u);

    // The bit that would keep the flags for another idle is not the caller's to set.
    board.chip.time.After(5ms, [&] { isp.model.Interrupts().Raise(Status::kIdle); });
    start = board.Now();
    EXPECT_EQ(WriteNode("/sys/class/velq/isp0/isp_reset", "32788\n"), 6);
    EXPECT_GE(board.Now() - start, 5ms);
    EXPECT_LT(board.Now() - start, 7ms);
    EXPECT_EQ(board.CountInLog("[rt]0x14-"), 1u);
    EXPECT_TRUE(board.Logged("status = 1"));
    isp.model.Interrupts().Raise(Status::kIdle);
    board.Run(1ms);
    EXPECT_EQ(board.CountInLog("[rt]0x14-"), 1u);

    // In frame mode idle leaves the reset alone, since a command queue may be setting up the next frame.
    DrvIsp_SetDebugFenceID(isp, kIspFenceFrameMode, 1);
    board.chip.time.After(5ms, [&] { isp.model.Interrupts().Raise(Status::kIdle); });
    start = board.Now();
    EXPECT_EQ(DrvIsp_ForceIpReset(isp, kIspResetChannel1), 0);
    EXPECT_GT(board.Now() - start, 10ms);
    EXPECT_EQ(board.CountInLog("[rt]0x2-"), 1u);
}

// Root may ask for resets and clock rates as often as it likes: what that logs, in the writer's thread or in the
// interrupt that does the reset, goes through the rate limit.
TEST(IspReset, WhatANodesWriterCausesIsLoggedWithinTheRateLimit) {
    Board board;
    IspRig isp(board);
    ExpectRateLimited(board, std::array{RepeatedUse{"/sys/class/velq/isp0/isp_clk", "1\n", "Can't find clock idx"}});

    const auto resetsLogged = [&](bool idleComes) {
        board.Run(6s);
        board.TakeLog();
        // Without idle each takes 200 ms, so that all are within one interval of the rate limit.
        for (int write = 0; write < 20; ++write) {
            if (idleComes) {
                board.chip.time.After(1ms, [&] { isp.model.Interrupts().Raise(Status::kIdle); });
            }
            EXPECT_EQ(WriteNode("/sys/class/velq/isp0/isp_reset", "8\n"), 2);
        }
        return board.CountInLog("[rt]0x8-");
    };
    const auto withinTheLimit = testing::AllOf(testing::Ge(1u), testing::Le(kRateLimitBurst));
    EXPECT_THAT(resetsLogged(false), withinTheLimit);
    EXPECT_THAT(resetsLogged(true), withinTheLimit);
    // A caller of the interface is not limited.
    board.Run(6s);
    board.TakeLog();
    for (int call = 0; call < 20; ++call) {
        board.chip.time.After(1ms, [&] { isp.model.Interrupts().Raise(Status::kIdle); });
        EXPECT_EQ(DrvIsp_ForceIpReset(isp, kIspResetRotation), 0);
    }
    EXPECT_EQ(board.CountInLog("[rt]0x8-"), 20u);
}

TEST(IspReset, FlagsPulseTheirOwnBlocks) {
    struct Case {
        u32 flags;
        u32 revision;
        u32 pulsedIn0x10;
        u32 pulsedIn0x12;
        u32 setIn0x30 = 0;
    };
    // Source 1 feeds input 2, source 2 input 3, and source 3 input 5 through a running scaler. A reset of two
    // sources at once restarts no input of either.
    for (const Case& test : std::vector<Case>{{0x001, 2, 0x1F, 0x001},
                                              {0x002, 2, 0x01, 0x002},
                                              {0x00C, 2, 0x06, 0x000},
                                              {0x010, 2, 0x08, 0x078},
                                              {0x080, 2, 0x00, 0x008},
                                              {0x180, 2, 0x00, 0x100, 1},
                                              {0x280, 2, 0x00, 0x208, 2},
                                              {0x280, 1, 0x00, 0x278, 2},
                                              {0x880, 2, 0x00, 0x850, 8},
                                              {0x400, 2, 0x00, 0x404, 4},
                                              {0x480, 2, 0x00, 0x40C, 4},
                                              {0xA80, 2, 0x00, 0xA00, 0xA}}) {
        SCOPED_TRACE(test.flags);
        Board board;
        board.chip.revision = test.revision;
        IspRig isp(board);
        DrvIsp_ConfigIspPipeSrcMux(isp, 2, 1, 0);
        DrvIsp_ConfigIspPipeSrcMux(isp, 3, 2, 0);
        DrvIsp_ConfigIspPipeSrcMux(isp, 5, 3, 0);
        board.chip.registers.Poke(0x13428C, 1 << 5);
        board.chip.registers.PokePair(0x130210, 0xFFFFFFFF);
        isp.model.StickBusy(true);

        const auto& writes = board.chip.registers.Trace(0x130210, 0x130212);
        DrvIsp_ResetIp(isp, test.flags);
        std::map<u32, u32> pulsed;
        for (const sim::RegisterWrite& write : writes) {
            pulsed[write.address] |= write.Falling();
        }
        EXPECT_EQ(pulsed[0x130210], test.pulsedIn0x10);
        EXPECT_EQ(pulsed[0x130212], test.pulsedIn0x12);
        EXPECT_EQ(isp.Register(0x130230) & 0xF, test.setIn0x30);
        EXPECT_EQ(board.chip.registers.PeekPair(0x130210), 0xFFFFFFFF);
        EXPECT_EQ(isp.Register(kIspResetMarkAddress), kIspFenceMark);
    }
}

}  // namespace
}  // namespace vemo::test
