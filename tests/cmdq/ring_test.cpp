// Writes through the ring: order, wrapping, and what happens when it is full.
#include <gmock/gmock.h>

#include <array>
#include <random>

#include "tests/cmdq/cmdq_rig.h"

namespace vemo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Queues register writes through a CMDQ record on a simulated board and checks what reaches the
// registers. A test builds a CmdqRig, calls the record's functions through queue->, and hands the
// commands over with Kick or Flush; running the board then lets the simulated engine work them
// off. The trace of the registers from kFirst to kLast grows meanwhile, and the tests compare it
// with what they expect. RandomWriter keeps its own model of these registers, which matches only a
// new board, where they start at 0.
constexpr u32 kBank = 0x1500;
constexpr u32 kRegisters = 128;
constexpr u32 kFirst = sim::RegisterAt(kBank, 0);
// Addresses go up by 2 from one register to the next, so this is 0x1500FE. Trace includes it in
// the range.
constexpr u32 kLast = sim::RegisterAt(kBank, kRegisters - 1);

// A register's address and what it holds after a write.
using Outcome = std::pair<u32, u32>;

std::vector<Outcome> OutcomesOf(const std::vector<sim::RegisterWrite>& trace) {
    std::vector<Outcome> outcomes;
    for (const sim::RegisterWrite& write : trace) {
        outcomes.emplace_back(write.address, write.value);
    }
    return outcomes;
}

// Whole-register writes of first, first + 1 and so on.
std::vector<CmdqWrite> Counting(u32 count, u32 first = 1) {
    std::vector<CmdqWrite> writes;
    for (u32 i = 0; i < count; ++i) {
        writes.push_back({kFirst, first + i});
    }
    return writes;
}

// Sends random batches through each of the four ways to write, and works out on a plain array what they should do.
class RandomWriter {
public:
    RandomWriter(const CmdqRig& queue, u32 seed) : _queue(queue), _random(seed) {}

    void SendBatch() {
        const u32 count = 1 + _random() % 40;
        const bool masked = _random() % 2 == 0;
        std::vector<CmdqMaskedWrite> writes;
        for (u32 i = 0; i < count; ++i) {
            writes.push_back(NextWrite(masked));
        }
        _random() % 2 == 0 ? SendTogether(writes, masked) : SendSingly(writes, masked);

        if (_random() % 4 == 0) {
            // The stall comes before the kick-off, so later batches can find the ring still
            // occupied and have to wait for room. One stall is at most 29 ms, far below the second
            // and a half after which a write is refused.
            _queue.Engine().Stall(1ms * (_random() % 30));
        }
        // Zero has to pass as well: in force mode nothing is queued, and a kick-off returns 0.
        ASSERT_GE(_random() % 4 == 0 ? _queue->KickOffCmdqByTag(_queue) : _queue.Kick(), 0);
    }

    std::vector<Outcome> expected;

private:
    CmdqMaskedWrite NextWrite(bool masked) {
        const u32 index = _random() % kRegisters;
        const auto value = static_cast<u16>(_random());
        // Bit 0 is set in each random mask so that no mask is empty. An empty mask turns into a
        // command that writes nothing, and the trace would then be one entry short of expected.
        const auto mask = static_cast<u16>(masked && _random() % 8 != 0 ? _random() | 1 : 0xFFFF);
        // With 0x1234 in the register, a value of 0xABCD and a mask of 0x00FF leave 0x12CD. The
        // model is updated here, before anything is sent, so each returned write must be sent once
        // and in this order.
        _array[index] = (_array[index] & ~mask) | (value & mask);
        expected.emplace_back(sim::RegisterAt(kBank, index), _array[index]);
        return {sim::RegisterAt(kBank, index), value, mask};
    }

    void SendTogether(const std::vector<CmdqMaskedWrite>& writes, bool masked) {
        if (masked) {
            // The returned count is not checked, because force mode returns 0 for a batch it has
            // written. A batch cut short shows up when the trace is compared with expected.
            _queue->WriteRegCmdqMaskMulti(_queue, writes.data(), writes.size());
            return;
        }
        std::vector<CmdqWrite> plain;
        for (const CmdqMaskedWrite& write : writes) {
            // The upper half must not reach the register: expected holds the 16-bit value alone.
            plain.push_back({write.address, 0xDEAD0000 | write.value});
        }
        _queue->WriteRegCmdqMulti(_queue, plain.data(), plain.size());
    }

    void SendSingly(const std::vector<CmdqMaskedWrite>& writes, bool masked) {
        for (const auto [address, value, mask] : writes) {
            ASSERT_EQ(masked ? _queue->WriteRegCmdqMask(_queue, address, value, mask)
                             : _queue->WriteRegCmdq(_queue, address, value),
                      0);
        }
    }

    const CmdqRig& _queue;
    // One generator makes all the choices, so adding or moving a draw changes every batch after
    // it.
    std::mt19937 _random;
    std::array<u32, kRegisters> _array{};
};

class CmdqRing : public ::testing::Test {
protected:
    CmdqRing() { board.Load(); }

    Board board;
    // Declared after board because its initialiser uses it. The reference stays live, so a test
    // sees new writes without asking for the trace again.
    std::vector<sim::RegisterWrite>& trace = board.chip.registers.Trace(kFirst, kLast);
};

TEST(CmdqRandomBatches, ReachTheRegistersInOrderAsOnAPlainArray) {
    // A ring of 16 bytes has room for two commands, yet batches go up to 40 writes; that works
    // only because force mode bypasses the ring.
    for (const CmdqRigOptions options :
         {CmdqRigOptions{.ringBytes = 400, .id = 0}, {.ringBytes = 1024, .id = 5}, {.ringBytes = 16, .force = true}}) {
        SCOPED_TRACE(options.ringBytes);
        Board board;
        board.Load();
        const auto& trace = board.chip.registers.Trace(kFirst, kLast);
        const CmdqRig queue(board, options);

        RandomWriter writer(queue, options.ringBytes);
        for (int batch = 0; batch < 400; ++batch) {
            writer.SendBatch();
        }
        ASSERT_TRUE(queue.RunUntilIdle());
        EXPECT_TRUE(OutcomesOf(trace) == writer.expected);
        EXPECT_FALSE(board.Logged("isn't available"));
    }
}

TEST(CmdqThreads, KeepTheirOwnOrderOnOneRecord) {
    constexpr u16 kWrites = 60;
    ForEachSeed(10, [](Board& board) {
        board.Load();
        const CmdqRig queue(board, {.ringBytes = 128});
        const auto count = [&](u32 address) {
            for (u16 value = 1; value <= kWrites; ++value) {
                EXPECT_EQ(queue->WriteRegCmdq(queue, address, value), 0);
                // The record is shared, so the other thread's kick-off may already have taken this
                // write along; it is enough that the call doesn't fail.
                EXPECT_GE(queue.Kick(), 0);
            }
        };
        const auto& trace = board.chip.registers.Trace(kFirst, kLast);
        UpperThread other([&] { count(kFirst); });
        count(kLast);
        other.Join();

        ASSERT_TRUE(queue.RunUntilIdle());
        EXPECT_EQ(trace.size(), 2u * kWrites);
        // Each register has to climb from 0 to 60 in steps of one. A write lost in the middle
        // would show as a step of two, a repeated one as a step of zero; the size check above
        // catches a loss at the end.
        EXPECT_TRUE(std::ranges::all_of(trace, [](const auto& write) { return write.value == write.old + 1; }));
    });
}

TEST_F(CmdqRing, HoldsCommandsInTheEnginesFormatUntilTheKickOff) {
    const CmdqRig queue(board, {.ringBytes = 4096});
    // A command takes 8 bytes, so 4096 bytes hold 512 of them.
    EXPECT_EQ(queue->CheckBufAvailable(queue, 1), 512u);
    EXPECT_EQ(queue->CheckBufAvailable(queue, 512), 512u);

    const CmdqMaskedWrite batch[] = {{0xABCDEE, 0x1234, 0xFFFF}, {kFirst, 0x1234, 0x0000}, {kLast, 0x5678, 0x0FF0}};
    EXPECT_EQ(queue->WriteRegCmdqMaskMulti(queue, batch, 3), 3u);
    EXPECT_EQ(queue->WriteRegCmdq(queue, 0xABCDEE, 0x1234), 0);
    EXPECT_EQ(queue->WriteRegCmdqMask(queue, kFirst, 0x1234, 0x0000), 0);
    EXPECT_EQ(queue->GetCurrentCmdqNumber(queue), 5u);
    // Five commands are queued, but they count as six because a kick-off pads an odd number to an
    // even one: 512 - 6 = 506.
    EXPECT_EQ(queue->CheckBufAvailable(queue, 1), 506u);
    board.Run(1ms);
    EXPECT_TRUE(trace.empty());

    EXPECT_EQ(queue.Kick(), 6);
    EXPECT_EQ(queue->GetCurrentCmdqNumber(queue), 0u);
    ASSERT_TRUE(queue.RunUntilIdle());
    // 0xABCDEE lies outside the traced range and the empty masks write nothing, so one write is
    // left: 0x5678 & 0x0FF0 = 0x0670.
    EXPECT_THAT(OutcomesOf(trace), ElementsAre(Outcome{kLast, 0x0670}));

    // Each row is one little-endian command: mask, value, then the address halved with 0x10 in the
    // top byte. 0xABCDEE / 2 = 0x55E6F7 gives F7 E6 55 10. Batches and masked writes store the
    // mask inverted, so 0x0FF0 becomes 0F F0, while a single full write stores FF FF there.
    constexpr u8 kExpected[] = {
        0x00, 0x00, 0x34, 0x12, 0xF7, 0xE6, 0x55, 0x10,  // a full write of a batch
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // an empty mask
        0x0F, 0xF0, 0x78, 0x56, 0x7F, 0x80, 0x0A, 0x10,  // a masked write
        0xFF, 0xFF, 0x34, 0x12, 0xF7, 0xE6, 0x55, 0x10,  // a single full write
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // an empty mask
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // padding
    };
    const u8* ring = board.chip.Get<CommandBlock>().buffer.data();
    EXPECT_THAT(std::vector(ring, ring + sizeof kExpected), ElementsAreArray(kExpected));
}

// However the ring is filled and wherever the engine stands, a full ring must not come to look like an empty one.
TEST_F(CmdqRing, LosesNothingWhenItIsFilledToTheBrim) {
    constexpr u32 kSlots = 16;
    for (u32 alreadyRun = 0; alreadyRun < kSlots; alreadyRun += 2) {
        for (u32 writes = kSlots - 8; writes <= kSlots; ++writes) {
            const CmdqRig queue(board, {.ringBytes = kSlots * 8});
            for (u32 i = 0; i < alreadyRun; i += 2) {
                // One dummy write and its padding move the engine on by two slots, which is why
                // both loops over alreadyRun count in twos.
                queue->WriteDummyRegCmdq(queue, 0);
                ASSERT_TRUE(queue.Flush());
            }
            queue.Engine().Executed().clear();

            u32 accepted = 0;
            for (u32 i = 0; i < writes && queue->WriteRegCmdq(queue, kFirst, i) == 0; ++i) {
                ++accepted;
            }
            // Clearing the triggers takes four commands, and they go in together or not at all.
            accepted += queue->ClearTriggerEvent(queue) == 0 ? 4 : 0;

            ASSERT_TRUE(queue.Flush());
            // Two of the 16 slots may be held back, so 14 commands are the least that must fit. If
            // the write position caught up with the engine's, the ring would look empty and
            // nothing would run.
            EXPECT_GE(accepted, std::min(writes, kSlots - 2));
            EXPECT_EQ(queue.Engine().Executed().size(), accepted + accepted % 2) << alreadyRun << " " << writes;
        }
    }
}

TEST_F(CmdqRing, GivesUpOnABatchAfterASecondAndAHalf) {
    const CmdqRig queue(board, {.ringBytes = 64});
    const Time start = board.Now();
    // Nothing has been kicked off, so no slot can come free and the wait runs to its end. The four
    // writes that fitted stay queued and are counted in the result; the other six are dropped. The
    // temporary vector lives until the call returns.
    EXPECT_EQ(queue->WriteRegCmdqMulti(queue, Counting(10).data(), 10), 4u);
    EXPECT_NEAR((board.Now() - start) / 1ms, 1500, 5);
    EXPECT_TRUE(board.Logged("KDrvCmdqCheckBufferAvail Wait cmdq buffer TimeOut(0)\n"));
    EXPECT_TRUE(board.Logged("KDrvCmdqWriteCommandMulti cmdq buffer isn't available(0)\n"));
    // The answer is 0 when the number asked for can't be had, even though only four of the eight
    // slots are in use.
    EXPECT_EQ(queue->CheckBufAvailable(queue, 3), 0u);

    ASSERT_TRUE(queue.Flush());
    EXPECT_EQ(trace.size(), 4u);
}

TEST_F(CmdqRing, RefusesASingleWriteAfterASecondAndAHalf) {
    const CmdqRig queue(board, {.ringBytes = 64});
    for (u16 value = 1; value <= 6; ++value) {
        ASSERT_EQ(queue->WriteRegCmdq(queue, kFirst, value), 0);
    }
    const Time start = board.Now();
    EXPECT_EQ(queue->WriteRegCmdqMask(queue, kFirst, 7, 0x00FF), -1);
    EXPECT_NEAR((board.Now() - start) / 1ms, 1500, 5);
    EXPECT_TRUE(board.Logged("KDrvCmdqCheckBufferAvail Wait cmdq buffer TimeOut(0)\n"));
    EXPECT_TRUE(board.Logged("KDrvCmdqWriteCommandMask cmdq buffer isn't available(0)\n"));
    EXPECT_EQ(queue->GetCurrentCmdqNumber(queue), 6u);

    ASSERT_TRUE(queue.Flush());
    EXPECT_THAT(OutcomesOf(trace), ElementsAre(Outcome{kFirst, 1}, Outcome{kFirst, 2}, Outcome{kFirst, 3},
                                               Outcome{kFirst, 4}, Outcome{kFirst, 5}, Outcome{kFirst, 6}));
}

TEST_F(CmdqRing, AbortDropsOnlyWhatWasNotKickedOff) {
    const CmdqRig queue(board);
    const auto abortThenSend = [&](u16 value) {
        queue->WriteRegCmdqMulti(queue, Counting(3, 100).data(), 3);
        EXPECT_EQ(queue->CmdqAbortBuffer(queue), 0);
        queue->WriteRegCmdq(queue, kFirst, value);
        // One write and its padding make two. The three aborted writes no longer count, and their
        // values 100 to 102 must not appear in the trace.
        EXPECT_EQ(queue.Kick(), 2);
    };
    // Keeps the first kicked-off write waiting in the ring while the second abort happens, so that
    // abort has something it must leave alone.
    queue.Engine().Stall(1ms);
    abortThenSend(1);
    abortThenSend(2);
    ASSERT_TRUE(queue.RunUntilIdle());
    EXPECT_EQ(queue->CmdqResetEngine(queue), 0);
    abortThenSend(3);
    ASSERT_TRUE(queue.RunUntilIdle());
    EXPECT_THAT(OutcomesOf(trace), ElementsAre(Outcome{kFirst, 1}, Outcome{kFirst, 2}, Outcome{kFirst, 3}));
}

TEST_F(CmdqRing, ForceModeQueuesNothing) {
    const CmdqRig queue(board, {.force = true});
    EXPECT_EQ(queue->CheckBufAvailable(queue, 99999), 99999u);
    EXPECT_EQ(queue->WriteRegCmdqMulti(queue, Counting(2).data(), 2), 0u);
    const CmdqMaskedWrite masked[] = {{kFirst, 0x0003, 0x00FF}, {kFirst, 0x0400, 0xFF00}};
    EXPECT_EQ(queue->WriteRegCmdqMaskMulti(queue, masked, 2), 0u);
    // The register holds 0x0403, not 9, yet the poll succeeds: in force mode no condition is
    // waited for.
    EXPECT_EQ(queue->CmdqPollRegBits(queue, kFirst, 9, 0xFFFF, true), 0);
    EXPECT_EQ(queue->CmdqPollRegBits_ByTime(queue, kFirst, 9, 0xFFFF, true, 1000), 0);
    EXPECT_EQ(queue->CmdqAddWaitEventCmd(queue, kCmdqEventLdcTrig), 0);
    EXPECT_EQ(queue->CmdDelay(queue, 1000), 0);
    EXPECT_EQ(queue->WriteDummyRegCmdq(queue, 0x77), 0);

    u16 dummy = 0;
    queue->ReadDummyRegCmdq(queue, &dummy);
    EXPECT_EQ(dummy, 0x77);
    EXPECT_EQ(board.chip.registers.Peek(queue.Engine().Register(0x78)), 0x77u);
    EXPECT_EQ(trace.size(), 4u);
    // The register held 2 after the first batch. The first masked write makes it 0x0003, and the
    // second changes the upper byte alone.
    EXPECT_EQ(trace.back().value, 0x0403u);
    EXPECT_EQ(queue->GetCurrentCmdqNumber(queue), 0u);
    bool idle = false;
    EXPECT_EQ(queue->IsCmdqEmptyIdle(queue, &idle), 0);
    EXPECT_TRUE(idle);
    EXPECT_EQ(queue.Kick(), 0);
}

TEST_F(CmdqRing, FollowsItsMemoryFromOneUnitToTheOther) {
    for (const u32 bus : {0x8100'0000u, 0x0200'0000u}) {
        ASSERT_EQ(InitCommandMemory(board.chip.memory.AllocateAt(BusAddr{bus}, 4096)), 0);
        {
            // The inner scope gives the ring back before the memory is taken away;
            // VEMO_CMDQ_DeinitCmdqMmapInfo returns -1 while a ring is out.
            const CmdqRig queue(board, {.ringBytes = 4096});
            queue->WriteRegCmdq(queue, kFirst, bus >> 24);
            ASSERT_TRUE(queue.Flush());
            EXPECT_EQ(board.chip.registers.Peek(kFirst), bus >> 24);
        }
        ASSERT_EQ(VEMO_CMDQ_DeinitCmdqMmapInfo(), 0);
    }
}

}  // namespace
}  // namespace vemo::test
