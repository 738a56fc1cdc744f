// Engines that run a list of their holder's: as a slave, and early.
#include <gmock/gmock.h>

#include <cstring>

#include "tests/cmdq/cmdq_rig.h"

namespace vemo::test {
namespace {

using ::testing::ElementsAre;

constexpr u32 kGate = sim::RegisterAt(0x1500, 0x00);
constexpr u32 kCounter = sim::RegisterAt(0x1500, 0x01);
// High enough that a rig which takes the lowest free engine does not land on it.
constexpr u32 kDirect = 5;

// A list that polls until kGate is 1 and then counts in kCounter. What follows it is no command at all.
class GatedList {
public:
    GatedList(Board& board, u32 commands) : buffer(board.Allocate(256)) {
        std::ranges::fill(buffer.bytes, 0xEE);
        Put(0, 0x30, kGate, 1);
        // Each write replaces the count with its slot number, so the counter shows how far the
        // list got: five commands leave 4.
        for (u32 slot = 1; slot < commands; ++slot) {
            Put(slot, 0x10, kCounter, slot);
        }
    }

    // The size is in bytes and need not match the list, so that a test can describe a bad one.
    CmdqMmapInfo Describe(u32 size) const { return {.busAddress = buffer.bus, .size = size}; }

    sim::Memory::Buffer buffer;

private:
    void Put(u32 slot, u32 opcode, u32 address, u32 value) {
        // The low half of the first word masks the bits to keep, and zero there writes all
        // sixteen. The address is stored halved: kCounter is 0x150002, so a write to it has
        // 0x100A8001 as its second word.
        const u32 words[] = {value << 16, opcode << 24 | address / 2};
        std::memcpy(buffer.data() + slot * sizeof words, words, sizeof words);
    }
};

class CmdqDirectMode : public ::testing::Test {
protected:
    CmdqDirectMode() { board.Load(); }

    void OpenGate(bool open) { board.chip.registers.Poke(kGate, open); }
    u32 Counter() const { return board.chip.registers.Peek(kCounter); }

    Board board;
    // Initialised before the constructor's body runs, so the engines are on the chip by the time
    // the driver loads.
    sim::CommandQueues& engines = board.chip.Get<sim::CommandQueues>();
};

TEST_F(CmdqDirectMode, AHostStartsASlaveAndWaitsForItAcrossAPoolTearDown) {
    // The slave is taken before any rig exists, so the command memory has to be handed over here.
    SetUpCommandQueues(board);
    CmdqInterface* slave = VEMO_CMDQ_GetSysCmdqServiceBufferDirectMode(kDirect, 0);
    ASSERT_NE(slave, nullptr);

    // An odd list is filled up to an even number, 5 to 6, while an even one grows by two, 6 to 8.
    for (const auto& [commands, padded] : {std::pair{5u, 6u}, {6u, 8u}}) {
        const CmdqRig host(board);
        const GatedList list(board, commands);
        OpenGate(false);
        // The record of executed commands adds up over the passes, and the size check below wants
        // this pass alone.
        engines[kDirect].Executed().clear();

        ASSERT_EQ(VEMO_CMDQ_HostControlSlave(host, list.buffer.data(), list.buffer.Physical(), commands, kDirect), 0);
        ASSERT_EQ(VEMO_CMDQ_HostAddWaitSlaveIdle(host, kDirect), 0);
        // Bit 8 shows that the host got past its wait. The slave's writes replace the whole
        // register, so the bit survives only if the host writes last; its mask in turn keeps the
        // slave's count, giving 0x104 for five commands.
        ASSERT_EQ(host->WriteRegCmdqMask(host, kCounter, 0x100, 0x100), 0);
        // The slave hangs at the closed gate, and the host hangs waiting for it.
        EXPECT_FALSE(host.Flush(5ms));

        bool idle = true;
        EXPECT_EQ(slave->IsCmdqEmptyIdle(slave, &idle), 0);
        EXPECT_FALSE(idle);

        OpenGate(true);
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(Counter(), 0x100 | (commands - 1));
        EXPECT_EQ(engines[kDirect].Executed().size(), padded);
    }
    // One for each pass: the host goes at the end of the loop body while the slave keeps its
    // engine.
    EXPECT_EQ(board.CountInLog("ReleaseAllBuffer count =0\n"), 2u);
    EXPECT_EQ(slave->CmdqResetEngine(slave), 0);
    VEMO_CMDQ_ReleaseSysCmdqServiceBufferDirectMode(kDirect);
}

TEST_F(CmdqDirectMode, TheHostCallsRefuseWhatTheyCannotDo) {
    const CmdqRig host(board, {.ringBytes = 48});
    const sim::Memory::Buffer list = GatedList(board, 1).buffer;
    for (const u32 id : {8u, ~0u}) {
        EXPECT_EQ(VEMO_CMDQ_HostControlSlave(host, list.data(), list.Physical(), 1, id), -1);
        EXPECT_EQ(VEMO_CMDQ_HostAddWaitSlaveIdle(host, id), -1);
    }
    EXPECT_TRUE(board.Logged("VEMO_CMDQ_HostControlSlave CMD8 not support\n"));
    EXPECT_EQ(VEMO_CMDQ_HostControlSlave(host, list.data(), list.Physical() + 8, 1, kDirect), -1);
    // The refused calls must leave no half-built sequence in the ring.
    EXPECT_EQ(host->GetCurrentCmdqNumber(host), 0u);

    // The ring is too short.
    EXPECT_EQ(VEMO_CMDQ_HostControlSlave(host, list.data(), list.Physical(), 1, kDirect), -1);
}

TEST_F(CmdqDirectMode, ARecordQueuesNothingEvenOnAnEngineThatHadARing) {
    const CmdqRig other(board);
    { const CmdqRig earlierHolder(board, {.force = true, .id = kDirect}); }
    CmdqInterface* record = VEMO_CMDQ_GetSysCmdqServiceBufferDirectMode(kDirect, 1);

    // Neither the ring bit of the last holder nor the increment bit.
    EXPECT_EQ(board.chip.registers.Peek(engines[kDirect].Register(0x02)), 0u);
    // Without a ring there is no room for even one command, so the calls below fail instead of
    // queueing.
    EXPECT_EQ(record->CheckBufAvailable(record, 1), 0u);
    EXPECT_EQ(record->WriteRegCmdq(record, kCounter, 1), -1);
    EXPECT_EQ(record->CmdDelay(record, 1000), -1);
    EXPECT_EQ(Counter(), 0u);
    EXPECT_TRUE(board.Logged("We only support RING_BUFFER_MODE ONLY!\n"));
}

TEST_F(CmdqDirectMode, AGetterWaitsForTheEarlyRun) {
    // The list object is gone after this line, yet the engine runs its bytes later: the test
    // relies on the board keeping the memory. Six commands of 8 bytes make the 48.
    const CmdqMmapInfo list = GatedList(board, 6).Describe(48);
    ASSERT_EQ(VEMO_CMDQ_DirectModeEarlyRun(kDirect, &list), 0);
    EXPECT_EQ(VEMO_CMDQ_GetEarlyRunStatus(kDirect), 48221u);
    // Set up beforehand because the rig's constructor blocks until the early run is over; the gate
    // opens while it waits.
    board.chip.time.After(30ms, [this] { OpenGate(true); });

    const CmdqRig queue(board, {.id = kDirect});
    EXPECT_NEAR(board.Now() / 1ms, 31, 1);
    EXPECT_EQ(Counter(), 5u);
    EXPECT_EQ(VEMO_CMDQ_GetEarlyRunStatus(kDirect), 37008u);
    EXPECT_TRUE(board.Logged("[KDrvCmdqInit] CMDQ reg=0xA55A, EarlyInit done \n"));
}

TEST_F(CmdqDirectMode, AnEarlyRunEndsByItselfOrWhenItIsStopped) {
    const CmdqMmapInfo list = GatedList(board, 6).Describe(48);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        OpenGate(false);
        // The first pass leaves 5 here, which would hide whether the stopped run wrote anything.
        board.chip.registers.Poke(kCounter, 0);
        ASSERT_EQ(VEMO_CMDQ_DirectModeEarlyRun(kDirect, &list), 0);
        board.Run(1ms);
        EXPECT_EQ(VEMO_CMDQ_GetEarlyRunStatus(kDirect), 48221u);
        if (stop) {
            // Stopped while it still polls, so opening the gate afterwards must not set the list
            // going again.
            EXPECT_EQ(VEMO_CMDQ_DirectModeEarlyRunStop(kDirect), 0);
        }
        OpenGate(true);
        board.Run(1ms);
        EXPECT_EQ(VEMO_CMDQ_GetEarlyRunStatus(kDirect), 37008u);
        // The status reads the same after either ending; only the counter tells them apart.
        EXPECT_EQ(Counter(), stop ? 0u : 5u);
    }
}

TEST_F(CmdqDirectMode, AnEarlyRunThatHangsKeepsItsEngineUntilItIsStopped) {
    SetUpCommandQueues(board);
    const CmdqMmapInfo list = GatedList(board, 4).Describe(32);
    ASSERT_EQ(VEMO_CMDQ_DirectModeEarlyRun(kDirect, &list), 0);
    // The gate never opens in this test, so the getter gives up after its ten seconds and hands
    // out no record.
    EXPECT_EQ(VEMO_CMDQ_GetSysCmdqServiceBufferDirectMode(kDirect, 0), nullptr);
    EXPECT_GE(board.Now(), 10s);
    EXPECT_TRUE(board.Logged("CMDQ 5 early run not finish!!"));

    // The getter below blocks this thread, so the stop has to come from another one, 5 ms into the
    // wait.
    const UpperThread stopper([this] {
        board.Run(5ms);
        EXPECT_EQ(VEMO_CMDQ_DirectModeEarlyRunStop(kDirect), 0);
    });
    EXPECT_NE(VEMO_CMDQ_GetSysCmdqServiceBufferDirectMode(kDirect, 0), nullptr);
    EXPECT_TRUE(board.Logged("Early run is stop by"));
    // The getter succeeded because the run was cut off, not because the list got past its gate.
    EXPECT_EQ(Counter(), 0u);
}

TEST_F(CmdqDirectMode, AnEarlyRunRefusesBadArguments) {
    const GatedList list(board, 2);
    const auto& writes = board.chip.registers.Trace();
    // An empty list, one of three commands where the accepted sizes are multiples of 16 bytes, and
    // a good size on an engine past the last, 7.
    for (const auto& [id, size] : {std::pair{kDirect, 0u}, {kDirect, 24u}, {8u, 16u}}) {
        const CmdqMmapInfo description = list.Describe(size);
        EXPECT_EQ(VEMO_CMDQ_DirectModeEarlyRun(id, &description), -1);
    }
    EXPECT_EQ(VEMO_CMDQ_DirectModeEarlyRunStop(8), -1);
    // An engine that does not exist answers the same as one whose early run is over.
    EXPECT_EQ(VEMO_CMDQ_GetEarlyRunStatus(~0u), 37008u);
    EXPECT_TRUE(writes.empty());
}

TEST_F(CmdqDirectMode, TheByteModeCommandWritesTheBridge) {
    u8 command[8] = {};
    EXPECT_EQ(VEMO_CMDQ_DirectModeByteModeCmd(1, 2, command), 1);
    // As little-endian words these are 0x00C7FFC3 and 0x100891A0: a write to 0x0891A0 * 2 =
    // 0x112340 with the value 0x00C7, where the mask 0xFFC3 lets only bits 2 to 5 change.
    EXPECT_THAT(command, ElementsAre(0xC3, 0xFF, 0xC7, 0x00, 0xA0, 0x91, 0x08, 0x10));
    // Only mode 2 is byte mode; any other that is not refused means words.
    for (const u32 mode : {0u, 3u}) {
        EXPECT_EQ(VEMO_CMDQ_DirectModeByteModeCmd(1, mode, command), 1);
        // This is the low byte of the value, 0xC7 in byte mode.
        EXPECT_EQ(command[2], 0xFF);
    }
    EXPECT_EQ(VEMO_CMDQ_DirectModeByteModeCmd(1, 1, command), -1);
    EXPECT_EQ(VEMO_CMDQ_DirectModeByteModeCmd(8, 2, command), -1);
}

}  // namespace
}  // namespace vemo::test
