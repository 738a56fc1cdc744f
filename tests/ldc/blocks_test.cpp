// Blocks on their way through the engine: their registers, their counts, and a queue that does not take them.
#include "ldc/drv/instance.h"
#include "tests/ldc/fixture.h"

// Fills in frame, block and output records, hands them to the driver, and compares the registers,
// results and counters that follow with fixed values. With a null queue the CPU writes the
// registers and starts the block; with a queue the same work goes out as commands, which run once
// the queue is kicked or flushed. Started blocks run on a simulated engine, and where
// ServeInterrupts is called first, their answers collect in results as the board's time advances.
// The mask enable is a global that outlives a test, so the tests here that change it leave it at
// 0.
extern "C" s32 m_u32LdcMaskTblEn;

namespace vemo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(LdcTest, RecordsReachTheirRegisters) {
    m_u32LdcMaskTblEn = 1;
    Submit(instance, nullptr);
    const std::map<u32, u32> expected{
        {0x000, 0x0FF5}, {0x002, 0x0020}, {0x014, 0x0003}, {0x016, 13},     {0x018, 14},     {0x01A, 21},
        {0x01C, 22},     {0x01E, 23},     {0x020, 24},     {0x022, 6},      {0x024, 64},     {0x026, 0x7401},
        {0x02A, 0x00FF}, {0x02E, 0x00FF}, {0x032, 0x00FF}, {0x034, 0x8080}, {0x036, 12},     {0x040, 0x8000},
        {0x044, 0x8C01}, {0x048, 0x468B}, {0x04A, 0x00A2}, {0x04C, 0x0002}, {0x04E, 0x00C1}, {0x050, 0x0003},
        {0x052, 0x00E2}, {0x07A, 0x3800}, {0x07C, 64},     {0x07E, 32},     {0x080, 0x2020}, {0x082, 0x0040},
        {0x086, 0x0080}, {0x098, 1280},   {0x09A, 640},    {0x0A0, 0x0004}, {0x0A2, 0x3838}, {0x100, 0x0001},
        {0x104, 0x2413}, {0x106, 0x0002}, {0x108, 0x0023}, {0x10A, 0x1A2B}, {0x10C, 0x0409}, {0x10E, 0xA2B4},
        {0x110, 0x0011}, {0x112, 0x2B3D}, {0x114, 0x001A}, {0x116, 1920},   {0x118, 11},     {0x11A, 12},
        {0x11C, 13},     {0x11E, 14},     {0x120, 0x0001}, {0x122, 0x0022}, {0x124, 0x0003}, {0x126, 0x0024},
    };
    // Walks the offsets rather than the map, so that a register the map leaves out must read 0 and
    // a stray write shows up.
    for (u32 offset = 0; offset <= 0x126; offset += 2) {
        EXPECT_EQ(Register(offset), expected.contains(offset) ? expected.at(offset) : 0) << std::hex << offset;
    }

    // A flag takes its low bit and a grid step its low three, but any mask enable loads the table.
    m_u32LdcMaskTblEn = 2;
    block.option = 2;
    // Only the low three bits count: 13 & 7 is 5, and the top digit of register 0x026 goes from 7
    // to 5.
    block.grid[0] = 13;
    block.grid[1] = 2;
    // The registers take the address in units of 32 bytes, split into halves: 0x04A00080 / 32 is
    // 0x00250004, so 0x124 gets 0x0004 and 0x126 gets 0x0025.
    block.maskTable = At(0x04A0'0080);
    Submit(instance, nullptr);
    const std::map<u32, u32> changed{
        {0x014, 0x0002}, {0x026, 0x5401}, {0x104, 0x2412}, {0x124, 0x0004}, {0x126, 0x0025}};
    for (u32 offset = 0; offset <= 0x126; offset += 2) {
        // The changes come first, then the first round's values, then 0, so the second submission
        // must leave the other registers as they were.
        const u32 wanted = changed.contains(offset)    ? changed.at(offset)
                           : expected.contains(offset) ? expected.at(offset)
                                                       : 0;
        EXPECT_EQ(Register(offset), wanted) << std::hex << offset;
    }
    m_u32LdcMaskTblEn = 0;
}

// Mode 2 is missing here because the fixture's own frame covers it: the test above finds 0x0020 in
// register 0x002 and 64 lines in 0x024. From 0 to 4 the count is 16 << mode, and mode 7 gives the
// same 128 lines as mode 3.
TEST_F(LdcTest, FbModesGiveTheirLineCounts) {
    for (const auto& [mode, lines] : {std::pair(0u, 16u), {1u, 32u}, {3u, 128u}, {4u, 256u}, {7u, 128u}}) {
        frame.fbMode = mode;
        ASSERT_EQ(VEMO_LDC_SetFrmAttr(instance, &frame, nullptr), kLdcOk);
        EXPECT_EQ(Register(0x24) & 0x1FFF, lines) << "mode " << mode;
        EXPECT_EQ(Register(0x02) >> 4 & 7, mode) << "mode " << mode;
    }
}

TEST_F(LdcTest, OutputFormats) {
    // The values of each case below stand in the order of these offsets.
    constexpr u32 kOffsets[] = {0x40, 0x42, 0x44, 0x98, 0x9A, 0xA0};
    const std::pair<u32, std::array<u32, 6>> cases[] = {
        {0, {0x8000, 0, 0x8C00, 1280, 640, 0x08}}, {2, {0xC000, 0, 0x8C00, 640, 0, 0x08}},
        {3, {0x8000, 0, 0x8402, 1280, 640, 0x08}}, {4, {0x8000, 0, 0x8404, 1280, 640, 0x08}},
        {5, {0x9000, 0x21, 0x8400, 320, 0, 0x18}}, {6, {0x9000, 0x1E, 0x8400, 320, 0, 0x18}},
        {9, {0x8000, 0, 0x8C00, 1280, 640, 0x08}},
    };
    output.mirror = 0;
    output.flip = 1;
    // The formats run one after another on the same instance, so a value left over from the last
    // one would show. Format 3 must bring 0x9A back from 0 to 640, and format 9 must clear the
    // 0x1E that format 6 put into 0x42.
    for (const auto& [format, values] : cases) {
        output.format = format;
        Describe(instance, nullptr);
        for (u32 index = 0; index < values.size(); ++index) {
            EXPECT_EQ(Register(kOffsets[index]), values[index]) << "format " << format << ", register " << index;
        }
    }
}

TEST_F(LdcTest, PriorityAndColourWordsAreScatteredOverTheirRegisters) {
    // The trace is a reference that grows with later writes, which is why the second count below
    // is 9 + 12 and not 12.
    const auto& writes = board.chip.registers.Trace(0x12F000, 0x12F1FE);
    ldc::DRV_LDC_InstSetWdmaMiuPrioAttr(
        *instance, {1, 0, 0x12, 0x13, 2, 3, 1, 0x17, 0x18, 0x19, 0x1A, 5, 6, 1, 0, 1, 0x26, 0x27, 0x28, 0x29, 1},
        false);
    EXPECT_EQ(writes.size(), 9u);
    // 0xFFFF is wider than its field: register 0xC6 keeps the low 14 bits, 0x3FFF.
    ldc::DRV_LDC_InstSetWdmaCscAttr(*instance, {0x10, 1, 1, 0x13, 0x14, 0x15, 0xFFFF, 7, 8, 9, 10, 11, 12, 13, 14},
                                    false);
    EXPECT_EQ(writes.size(), 9u + 12);

    // Two byte-sized fields share a word, and not always in argument order: 0x12 and 0x13 become
    // 0x1312 in 0x84, while 0x17 and 0x19 meet as 0x1719 in 0x7A. The distinct argument values
    // make a swapped pair visible.
    const std::pair<u32, u32> expected[] = {
        {0x40, 0x0539}, {0x44, 0x6008}, {0x46, 0x1A18}, {0x78, 0x2605}, {0x7A, 0x1719}, {0x80, 0x2827}, {0x82, 0x0029},
        {0x84, 0x1312}, {0xA0, 0x0020}, {0xC0, 0x0110}, {0xC2, 0x1301}, {0xC4, 0x1514}, {0xC6, 0x3FFF}, {0xD6, 14},
    };
    for (const auto& [offset, value] : expected) {
        EXPECT_EQ(Register(offset), value) << std::hex << offset;
    }
}

TEST(Ldc, CpuAndQueueLeaveTheSameRegisters) {
    const auto run = [](std::optional<CmdqRigOptions> options) {
        // Each run has a rig of its own, so that the snapshots start from the same state and
        // nothing of one path reaches the next.
        LdcRig rig;
        // Sets bit 9 beside the two low bits. Starting a block must clear that bit and keep the
        // others, which leaves 0x0003.
        rig.board.chip.registers.Poke(0x101266, 0x0203);
        std::optional<CmdqRig> queue;
        // Traced from before the submission, because the first write to 0x100 is the one that has
        // to have bit 0 clear.
        const auto& resets = rig.board.chip.registers.Trace(0x12F100, 0x12F100);
        rig.Submit(rig.instance, options ? queue.emplace(rig.board, *options).Get() : nullptr);
        EXPECT_TRUE(!queue || queue->Flush());
        EXPECT_TRUE(!resets.empty() && (resets.front().value & 1) == 0) << "a frame begins in reset";
        EXPECT_EQ(rig.model.BlocksStarted(), 1u);
        EXPECT_EQ(rig.board.chip.registers.Peek(0x101266), 0x0003u);
        // Only a queue keeps the fences.
        rig.board.chip.registers.Poke(0x12F070, 0);
        return rig.board.chip.registers.Snapshot(0x12F000, 0x12F1FE);
    };
    const auto byCpu = run(std::nullopt);
    EXPECT_EQ(run(CmdqRigOptions{}), byCpu);
    EXPECT_EQ(run(CmdqRigOptions{.force = true}), byCpu);
}

TEST_F(LdcTest, TwoInstancesCountAFrameOfTwoViewsWithAnErrorAndARerun) {
    LdcInstance* second = nullptr;
    ASSERT_EQ(VEMO_LDC_CreateInstance(device, &second), kLdcOk);
    const CmdqRig queue(board);
    ServeInterrupts();

    frame.frameId = 7;
    for (const u32 blocks : {2, 3}) {
        frame.viewBlocks = blocks;
        // Fences start again at 0 in each view, and only the first block of a view has its frame
        // record counted. The two views bring 2 + 3 = 5 blocks under one frame id.
        for (u32 fence = 0; fence < blocks; ++fence) {
            frame.counted = fence == 0;
            Submit(second, queue, fence);
        }
    }
    // Three blocks pass and the fourth fails. This has to be set before the kick, since the queue
    // then runs the blocks without a pause.
    model.FailAfter(3, 0x0800);
    queue.Kick();
    board.Run(5ms);
    // There is no fifth result: the queue stays at the failed block, and the last block has to
    // wait for the rerun.
    EXPECT_THAT(results, ElementsAre(0, 0, 0, 2));
    EXPECT_EQ(Config(kLdcConfigBlocksDone), 3u);
    EXPECT_EQ(Config(kLdcConfigBlockErrors), 1u);
    EXPECT_EQ(Config(kLdcConfigFramesDone), 0u);

    EXPECT_EQ(VEMO_LDC_ReTrigger(second), kLdcOk);
    ASSERT_TRUE(queue.RunUntilIdle());
    // Block 3 is the fourth one submitted, counted across both views, although its own view gave
    // it fence 1.
    EXPECT_TRUE(board.Logged("Frm [7] Blk Fence [3][3]"));
    EXPECT_THAT(ReadNode(kFiles + "retrig_statistic"), ::testing::EndsWith("=\nBlk [3] Cnt [1]\n"));
    // Both views counted their record, yet they share frame id 7 and so make one frame.
    EXPECT_EQ(Config(kLdcConfigFramesIn), 1u);
    EXPECT_EQ(Config(kLdcConfigFramesDone), 1u);
    // Six answers came for five blocks: three done, one failed, the rerun done, and then the last
    // block done.
    EXPECT_EQ(Config(kLdcConfigInterruptsDone), 5u);
    EXPECT_EQ(Config(kLdcConfigInterruptErrors), 1u);
    // The fifth answer completed the frame and restarted the block counts; the sixth, the last block's, opens the
    // next round.
    WriteNode(kFiles + "inst_statistic", "1");
    EXPECT_THAT(ReadNode(kFiles + "inst_statistic"),
                HasSubstr("FrmInCnt      [1]\nFrmDoneCnt    [1]\nBlkDoneCnt    [1]\nBlkErrCnt     [0]\n"
                          "IsrDoneCnt    [5]\nIsrErrCnt     [1]\n"));
    EXPECT_EQ(std::pair(Config(kLdcConfigBlocksDone), Config(kLdcConfigBlockErrors)), std::pair(1u, 0u));
    WriteNode(kFiles + "inst_statistic", "0");

    // A block that has finished is not run again.
    VEMO_LDC_ReTrigger(second);
    // Five blocks and one rerun make six starts, so the second ReTrigger added none.
    EXPECT_EQ(model.BlocksStarted(), 6u);

    frame.viewBlocks = 1;
    frame.counted = true;
    Submit(instance, nullptr);
    board.Run(1ms);
    // Config now reads the first instance, the one that ran last; the same read gave 5 while the
    // second instance was the last to run.
    EXPECT_EQ(Config(kLdcConfigInterruptsDone), 1u);
    EXPECT_THAT(ReadNode(kFiles + "inst_statistic"), HasSubstr("FrmDoneCnt    [1]\n"));
    WriteNode(kFiles + "inst_statistic", "1");
    EXPECT_THAT(ReadNode(kFiles + "inst_statistic"), HasSubstr("CurViewBlkCnt [3]\nTotalBlkCnt   [5]\n"));

    // The CPU names the instance that it starts, as the queue does.
    Submit(second, nullptr);
    board.Run(1ms);
    EXPECT_EQ(Config(kLdcConfigInterruptsDone), 6u);
}

// Done wins over the error flags that come with it; the frame ends with its last block, failed or not.
TEST_F(LdcTest, AnInterruptCountsADoneOrAFailedBlock) {
    for (const u32 id : {1, 2}) {
        frame.frameId = id;
        frame.viewBlocks = 4;
        frame.counted = true;
        // Both frames are announced before a block runs. The total then reads 4 and not 8, so
        // blocks of different frame ids are not added together.
        ASSERT_EQ(VEMO_LDC_SetFrmAttr(instance, &frame, nullptr), kLdcOk);
    }
    EXPECT_THAT(ReadNode(kFiles + "inst_statistic"), HasSubstr("TotalBlkCnt   [4]\n"));
    ServeInterrupts();
    // A done block is done whatever else it reports; each of the error flags fails one that is not.
    for (const u16 flags : {0x0100, 0x0900, 0x1000, 0x0008, 0x0020, 0x0040, 0x0800}) {
        // Seven answers are lined up, one for each of the next blocks. The eighth block has none
        // and ends normally, hence the closing kLdcOk.
        model.FailAfter(0, flags);
    }
    for (u32 block = 0; block < 8; ++block) {
        Submit(instance, nullptr, block);
        board.Run(1ms);
    }
    EXPECT_THAT(results, ElementsAre(kLdcOk, kLdcOk, kLdcBlockError, kLdcBlockError, kLdcBlockError, kLdcBlockError,
                                     kLdcBlockError, kLdcOk));
    EXPECT_EQ(Config(kLdcConfigFramesDone), 2u);
    // The eighth block ends the second frame, and the end of a frame sets both block counts back
    // to 0.
    EXPECT_EQ(Config(kLdcConfigBlocksDone) + Config(kLdcConfigBlockErrors), 0u);
}

TEST_F(LdcTest, MissingAddressesAreRefused) {
    // An address below 32 counts as missing, like 0. The third plane matters only to the fixture's
    // format: NV12 has two planes, so the same frame passes once the format changes.
    frame.planes[2] = At(31);
    EXPECT_EQ(VEMO_LDC_SetFrmAttr(instance, &frame, nullptr), kLdcBadArgument);
    frame.format = kLdcInputNv12;
    EXPECT_EQ(VEMO_LDC_SetFrmAttr(instance, &frame, nullptr), kLdcOk);
    frame.planes[1] = At(16);
    EXPECT_EQ(VEMO_LDC_SetFrmAttr(instance, &frame, nullptr), kLdcBadArgument);
    frame.planes[0] = At(0);
    EXPECT_EQ(VEMO_LDC_SetFrmAttr(instance, &frame, nullptr), kLdcBadArgument);

    m_u32LdcMaskTblEn = 0;
    // The mask table is needed only while the mask enable is set, so the same block passes first
    // and is refused after.
    block.maskTable = At(0);
    EXPECT_EQ(VEMO_LDC_SetBlkAttr(instance, &block, nullptr), kLdcOk);
    m_u32LdcMaskTblEn = 1;
    EXPECT_EQ(VEMO_LDC_SetBlkAttr(instance, &block, nullptr), kLdcBadArgument);
    m_u32LdcMaskTblEn = 0;
    const LdcBlkAttr good = block;
    block.positionTable = At(0);
    EXPECT_EQ(VEMO_LDC_SetBlkAttr(instance, &block, nullptr), kLdcBadArgument);
    block = good;
    block.deltaTable = At(0);
    EXPECT_EQ(VEMO_LDC_SetBlkAttr(instance, &block, nullptr), kLdcBadArgument);

    output.planes[0] = At(7);
    EXPECT_EQ(VEMO_LDC_SetWDmaAttr(instance, &output, nullptr), kLdcBadArgument);
    // A refused output record must not have written its registers halfway.
    EXPECT_EQ(Register(0x40), 0u);
}

TEST_F(LdcTest, AnIncompleteBatchIsNotSent) {
    const CmdqRig queue(board);
    Describe(instance, queue);
    // Three further blocks of 36 commands on top of the 71 of a full description make 71 + 108 =
    // 179, more than the 160 that a batch may hold.
    for (u32 more = 0; more < 3; ++more) {
        VEMO_LDC_SetBlkAttr(instance, &block, queue);
    }
    EXPECT_EQ(VEMO_LDC_Trigger(instance, queue), kLdcFailed);
    EXPECT_TRUE(board.Logged("CmdQ CurLen [179] Overflow Max [160]"));

    // A copy of the interface, so that replacing its functions leaves the real queue as it was for
    // the cases below.
    CmdqInterface full = *queue.Get();
    full.CheckBufAvailable = [](CmdqInterface*, u32) { return 0u; };
    // The comma stores the status first and then returns 0.
    full.ReadStatusCmdq = [](CmdqInterface*, u32* status) { return *status = kCmdqStatusWaitTimeout, 0; };
    full.CmdqResetEngine = [](CmdqInterface*) { return CamOsPrintf("engine reset\n"), 0; };
    Describe(instance, &full);
    EXPECT_EQ(VEMO_LDC_Trigger(instance, &full), kLdcFailed);
    EXPECT_TRUE(board.Logged("CmdQ Busy! [2000]ms Time Out!"));
    EXPECT_TRUE(board.Logged("CmdQ Status [400] Error!") && board.Logged("engine reset"));
    ASSERT_TRUE(queue.Flush());
    EXPECT_EQ(model.BlocksStarted(), 0u);

    CmdqInterface noWait = *queue.Get();
    noWait.CmdqAddWaitEventCmd = [](CmdqInterface*, u32) { return -1; };
    Describe(instance, &noWait);
    EXPECT_EQ(VEMO_LDC_Trigger(instance, &noWait), kLdcFailed);
    // Empties the queue after the failed trigger, so that the one block started at the end can
    // only be that of the last case.
    queue->CmdqAbortBuffer(queue);

    // While a trigger waits for room its instance is busy, and a second one starts nothing.
    static LdcInstance* busy;
    static s32 secondTrigger;
    static u32 wanted;
    busy = instance;
    CmdqInterface crowded = *queue.Get();
    crowded.CheckBufAvailable = [](CmdqInterface*, u32 commands) {
        secondTrigger = VEMO_LDC_Trigger(busy, nullptr);
        wanted = commands;
        return commands;
    };
    // Drops the earlier messages, so that the "Trigger Fail" found below comes from the nested
    // trigger.
    board.TakeLog();
    m_u32LdcMaskTblEn = 0;
    Describe(instance, &crowded);
    EXPECT_EQ(VEMO_LDC_SetBlkFence(instance, 0), kLdcOk);
    EXPECT_EQ(VEMO_LDC_Trigger(instance, &crowded), kLdcOk);
    EXPECT_EQ(secondTrigger, kLdcFailed);
    EXPECT_EQ(wanted, 11 + 36 + 16 + 8 + 10u) << "the batch and the single commands that follow it";
    EXPECT_THAT(board.TakeLog(), HasSubstr("Trigger Fail"));
    ASSERT_TRUE(queue.Flush());
    EXPECT_EQ(model.BlocksStarted(), 1u);
}

}  // namespace
}  // namespace vemo::test
