// Getting and releasing records, and the pool behind them.
#include <gmock/gmock.h>

#include <map>
#include <random>

#include "tests/cmdq/cmdq_rig.h"
#include "tests/support/user_space.h"

namespace vemo::test {
namespace {

// Gets and releases the records of the eight engines and checks the registers, the log and the
// layout of the memory pool behind the rings. The fixture loads the board and hands over a 64 KiB
// pool; Get then asks for a ring out of it, and RingOf reads back from the engine's registers
// where that ring lies. An engine has to be released before it can be got again, and the rings
// have to be back before the pool can be withdrawn.
constexpr u32 kPoolBytes = 64 * 1024;

CmdqInterface* Get(u32 id, u32 size = 1024, u16 alignment = 16) {
    const CmdqRingRequest ring{size, alignment};
    return VEMO_CMDQ_GetSysCmdqService(id, &ring, 0);
}

class CmdqService : public ::testing::Test {
protected:
    // Offsets into the pool; the end is exclusive.
    using Extent = std::pair<u32, u32>;

    CmdqService() {
        board.Load();
        InitCommandMemory(pool);
    }

    // The ring as the engine was told it.
    Extent RingOf(u32 id) {
        // A register pair holds the address in units of 16 bytes, and the pair at 0x06 names the
        // last unit of the ring, not the one after it. A ring at 8208 to 9232 therefore has 9216
        // as its last unit, and 16 is added to get the exclusive end.
        const auto offsetAt = [&](u32 index) {
            return board.chip.registers.PeekPair(engines[id].Register(index)) * 16 - Raw(pool.bus);
        };
        return {offsetAt(0x04), offsetAt(0x06) + 16};
    }

    Board board;
    sim::CommandQueues& engines = board.chip.Get<sim::CommandQueues>();
    sim::Memory::Buffer pool = board.Allocate(kPoolBytes);
};

TEST_F(CmdqService, BringsAnEngineUpAndDown) {
    sim::RegisterFile& registers = board.chip.registers;
    // Traced before the record is fetched, because the pointers are written while Get runs.
    const auto& pointerWrites = registers.Trace(sim::RegisterAt(0x1124, 0x04), sim::RegisterAt(0x1124, 0x09));
    CmdqInterface* record = Get(2);
    ASSERT_NE(record, nullptr);
    // Each pointer is written whole, the high half first.
    std::vector<u32> pointerHalves;
    for (const sim::RegisterWrite& write : pointerWrites) {
        pointerHalves.push_back((write.address - sim::RegisterAt(0x1124, 0)) / 2);
    }
    EXPECT_THAT(pointerHalves, ::testing::ElementsAre(0x05, 0x04, 0x07, 0x06, 0x09, 0x08));
    EXPECT_EQ(record->SetWeight(record, 0x15), 0);
    // The field keeps the low four bits of a weight. After 0x15 and 0x02 the table below expects
    // 7, the bits 5 and 2 together, so a second call doesn't clear what the first one set.
    EXPECT_EQ(record->SetWeight(record, 0x02), 0);
    EXPECT_EQ(record->CmdqGetAppEventDummyRegAddr(record), 0x1124EEu);

    constexpr struct {
        u32 bank, index, value;
    } kExpected[] = {
        {0x1001, 0x17, 0x0001}, {0x1201, 0x17, 0x0001}, {0x1120, 0x00, 0x0002}, {0x1126, 0x00, 0x0002},
        {0x1120, 0x11, 0x090D}, {0x1126, 0x11, 0x090D}, {0x1129, 0x47, 0xFFFF}, {0x1120, 0x50, 0x0001},
        {0x1120, 0x52, 0x0007}, {0x1124, 0x01, 0x0001}, {0x1124, 0x02, 0x0004}, {0x1124, 0x11, 0x190D},
        {0x1124, 0x20, 0x0080}, {0x1124, 0x29, 0xFF07}, {0x1124, 0x47, 0xFEFF}, {0x1124, 0x4A, 0x00FF},
    };
    for (const auto& [bank, index, value] : kExpected) {
        EXPECT_EQ(registers.Peek(bank, index), value) << std::hex << bank << " " << index;
    }

    // Each engine of the first group has a field of its own; the second group has none.
    for (const auto& [id, weight] : {std::pair{0u, 0x13u}, {1u, 0x0Au}, {3u, 0x09u}, {4u, 0x05u}}) {
        CmdqInterface* other = Get(id);
        ASSERT_NE(other, nullptr);
        // The call returns 0 for engine 4 too; only the log tells that it has no weight.
        EXPECT_EQ(other->SetWeight(other, weight), 0);
    }
    // Two engines share a register, the lower id in the low byte: 0x13 leaves 3 for engine 0 and
    // 0x0A goes above it for engine 1.
    EXPECT_EQ(registers.Peek(0x1120, 0x51), 0x0A03u);
    EXPECT_EQ(registers.Peek(0x1120, 0x52), 0x0907u);
    EXPECT_TRUE(board.Logged("HAL_CMDQ_SetWeight no support CMDQ IP(4)\n"));

    VEMO_CMDQ_ReleaseSysCmdqService(2);
    EXPECT_EQ(registers.Peek(0x1124, 0x01), 0u);
    EXPECT_EQ(registers.Peek(0x1124, 0x47), 0xFFFFu);
    EXPECT_TRUE(board.Logged("CMDQ - IRQ Free 130 \r\n[CMDQ]Release CMDQ(2) service\n"));
}

TEST_F(CmdqService, RandomRingsNeverOverlapAndMergeBackIntoOneBlock) {
    std::mt19937 random(3);
    std::map<u32, Extent> rings;
    for (int step = 0; step < 1500; ++step) {
        const u32 id = random() % kCmdqEngineCount;
        // An engine that is out is released and one that is free is requested, so rings always
        // mirrors what the pool has handed out.
        if (rings.erase(id) != 0) {
            VEMO_CMDQ_ReleaseSysCmdqService(id);
            continue;
        }
        // Round sizes make exact fits common.
        const u32 size = random() % 2 == 0 ? 4096 * (1 + random() % 5) : 1 + random() % 20000;
        // Up to eight rings of as much as 20480 bytes can't all fit into 64 KiB, so a refusal is
        // normal here. It leaves the engine free for a later step.
        if (Get(id, size, 1 + random() % 2 * (random() % 64)) == nullptr) {
            continue;
        }
        const auto [start, end] = RingOf(id);
        ASSERT_GE(end - start, size);
        ASSERT_LE(end, kPoolBytes);
        for (const auto& [otherId, other] : rings) {
            // The ends are exclusive, so rings may touch: 0 to 4096 and 4096 to 8192 don't
            // overlap.
            ASSERT_TRUE(end <= other.first || other.second <= start) << "step " << step;
        }
        rings[id] = {start, end};
    }
    for (const auto& [id, ring] : rings) {
        VEMO_CMDQ_ReleaseSysCmdqService(id);
    }
    EXPECT_FALSE(NodeExists("/proc/cmdq/stat"));
    // A ring as large as the pool fits only if the released pieces have merged into one block
    // again.
    EXPECT_NE(Get(0, kPoolBytes), nullptr);
    EXPECT_TRUE(NodeExists("/proc/cmdq/stat"));
}

TEST_F(CmdqService, TakesTheSmallestHoleThatFits) {
    // The rings lie one behind the other: 0 to 8192, then up to 8208, 10256 and 10272. The two
    // small ones stay out and keep the holes of 8192 and 2048 bytes apart from each other and from
    // the free rest.
    for (u32 id = 0; const u32 size : {8192, 16, 2048, 16}) {
        Get(id++, size);
    }
    VEMO_CMDQ_ReleaseSysCmdqService(0);
    VEMO_CMDQ_ReleaseSysCmdqService(2);

    Get(4, 1000, 32);
    Get(5, 3, 3);
    // 1000 bytes are rounded up to 1024, the next multiple of 32, and the hole of 2048 bytes is
    // the tightest fit. The 3 bytes asked for next become 16 and go right behind.
    EXPECT_EQ(RingOf(4), Extent(8208, 8208 + 1024));
    EXPECT_EQ(RingOf(5), Extent(9232, 9232 + 16));

    // Of two holes of the same size, the one made first.
    for (const u32 id : {1, 3, 4, 5}) {
        VEMO_CMDQ_ReleaseSysCmdqService(id);
    }
    for (const u32 id : {0, 1, 2, 3}) {
        Get(id, 4096);
    }
    // Leaves holes of 4096 bytes at 0 and at 8192. Rings 1 and 3 stay out, so the holes can't
    // merge.
    VEMO_CMDQ_ReleaseSysCmdqService(0);
    VEMO_CMDQ_ReleaseSysCmdqService(2);
    Get(4, 2048);
    EXPECT_EQ(RingOf(4), Extent(0, 2048));
}

TEST_F(CmdqService, AGetterThatFailsLeavesTheEngineFree) {
    // The cases rely on engine 0 being out: that makes the second one a double request and leaves
    // too little room for a ring of the whole pool. The two huge sizes can't be rounded up within
    // 32 bits.
    constexpr struct {
        u32 id, size;
        u16 alignment;
        const char* message;
    } kCases[] = {
        {8, 1024, 16, "VEMO_CMDQ_GetSysCmdqService priv data error, CMD8 not support\n"},
        {0, 1024, 16, "VEMO_CMDQ_GetSysCmdqService double allocate(0)\n"},
        {1, 0, 16, "CMDQID(1) buf sz(0),alignSz(16) err\n"},
        {1, 1000, 0, "CMDQID(1) buf sz(1000),alignSz(0) err\n"},
        {1, kPoolBytes, 16, "CMDQ Buffer not found(1-65536)!!\n"},
        {1, 0xFFFFFFFF, 1, "CmdqServiceAllocBuf fail(1)\n"},
        {1, 0xFFFFFFF0, 1000, "CmdqServiceAllocBuf fail(1)\n"},
        {7, 1024, 16, "KDrvCmdqInit, cmdq_7 get irq fail\n"},
    };
    const sim::TreeNode lastEngine = board.chip.tree.At("velq,cmdq7");
    board.chip.tree.Remove("velq,cmdq7");
    ASSERT_NE(Get(0), nullptr);
    for (const auto& [id, size, alignment, message] : kCases) {
        EXPECT_EQ(Get(id, size, alignment), nullptr);
        EXPECT_THAT(board.TakeLog(), ::testing::HasSubstr(message));
    }
    board.chip.tree.nodes.push_back(lastEngine);
    // The engines that were refused can be had once the request is valid and the tree node of
    // engine 7 is back.
    EXPECT_NE(Get(1), nullptr);
    EXPECT_NE(Get(7), nullptr);
}

TEST_F(CmdqService, KeepsItsMemoryWhileARingIsOut) {
    Get(0);
    Get(1);
    EXPECT_EQ(VEMO_CMDQ_DeinitCmdqMmapInfo(), -1);
    VEMO_CMDQ_ReleaseSysCmdqService(0);
    // The wrong kind of release gives the ring back too.
    VEMO_CMDQ_ReleaseSysCmdqServiceBufferDirectMode(1);
    EXPECT_EQ(VEMO_CMDQ_DeinitCmdqMmapInfo(), 0);
    // Withdrawing the memory a second time is no error.
    EXPECT_EQ(VEMO_CMDQ_DeinitCmdqMmapInfo(), 0);
    EXPECT_EQ(Get(0), nullptr);
    EXPECT_TRUE(board.Logged("VEMO_CMDQ_GetSysCmdqService No Init CMDQ MMap (0)\n"));
}

TEST_F(CmdqService, ARecordAndItsCopiesFailAfterTheRelease) {
    CmdqInterface* record = Get(0);
    record->holderData[2] = 42;
    // The functions take the record as an argument, so a copy works as well as the original, and
    // it has to stop working at the same release.
    CmdqInterface copy = *record;
    EXPECT_EQ(copy.WriteDummyRegCmdq(&copy, 1), 0);
    VEMO_CMDQ_ReleaseSysCmdqService(0);

    // Traces the whole chip from here on: neither the stale records nor the needless releases
    // below may touch a register.
    const auto& writes = board.chip.registers.Trace();
    for (CmdqInterface* stale : {record, &copy}) {
        const CmdqMaskedWrite entry{0x150000, 1, 1};
        u32 status = 0;
        EXPECT_EQ(stale->CheckBufAvailable(stale, 1), 0u);
        EXPECT_EQ(stale->WriteRegCmdqMaskMulti(stale, &entry, 1), 0u);
        EXPECT_EQ(stale->CmdqPollRegBits(stale, entry.address, 1, 1, true), -1);
        EXPECT_EQ(stale->KickOffCmdq(stale), -1);
        EXPECT_EQ(stale->CmdqResetEngine(stale), -1);
        EXPECT_EQ(stale->ReadStatusCmdq(stale, &status), -1);
        EXPECT_EQ(stale->CmdqRegisterIsrCallBack(stale, nullptr), -1);
        EXPECT_EQ(stale->CmdqDeleteIsrCallBack(stale), 0);
    }
    for (const u32 id : {0u, 8u, ~0u}) {
        VEMO_CMDQ_ReleaseSysCmdqService(id);
        VEMO_CMDQ_ReleaseSysCmdqServiceBufferDirectMode(id);
    }
    EXPECT_TRUE(writes.empty());
    // The holder's data outlives the release and is there when the engine is got again.
    EXPECT_EQ(Get(0)->holderData[2], 42u);
}

TEST_F(CmdqService, HandsOutEachIdOnce) {
    EXPECT_EQ(VEMO_CMDQ_GetCmdqHWNumber(), 8u);
    for (const s32 id : {0, 2}) {
        EXPECT_EQ(VEMO_CMDQ_GetSpecificId(id), id);
        EXPECT_EQ(VEMO_CMDQ_GetSpecificId(id), -1);
    }
    EXPECT_EQ(VEMO_CMDQ_GetSpecificId(8), -1);
    for (const s32 id : {1, 3, 4, 5, 6, 7, -1}) {
        EXPECT_EQ(VEMO_CMDQ_GetFreeId(), id);
    }
    // The first four are out of range and must be ignored. 32 and -32 are multiples of 32, so they
    // must not be taken for id 0 either.
    for (const s32 id : {-1, -32, 8, 32, 1}) {
        VEMO_CMDQ_ReleaseId(id);
    }
    // A negative id asks for any free one. Only 1 came back, so the next request finds nothing.
    EXPECT_EQ(VEMO_CMDQ_GetSpecificId(-5), 1);
    EXPECT_EQ(VEMO_CMDQ_GetFreeId(), -1);
}

// The board also checks that the unload takes back whatever is still held.
TEST(CmdqOutOfMemory, ASecondTrySucceeds) {
    const u32 failures = ForEachFailedAllocation([](Board& board) {
        board.Load();
        const sim::Memory::Buffer pool = board.Allocate(kPoolBytes);
        if (InitCommandMemory(pool) != 0) {
            EXPECT_EQ(Get(0), nullptr);
            EXPECT_EQ(InitCommandMemory(pool), 0);
        }
        // The second attempt is made only if the first one failed; asking again for a ring that is
        // already out would be refused.
        EXPECT_TRUE(Get(0) != nullptr || Get(0) != nullptr);
        VEMO_CMDQ_ReleaseSysCmdqService(0);
        // The whole pool in one ring also proves that the failed attempts left no piece of it
        // allocated.
        EXPECT_TRUE(Get(0, kPoolBytes) != nullptr || Get(0, kPoolBytes) != nullptr);
    });
    EXPECT_GE(failures, 6u);
}

}  // namespace
}  // namespace vemo::test
