// The three ways to the registers, and the register image.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <random>

#include "tests/cmdq/cmdq_rig.h"
#include "tests/isp/isp_rig.h"

namespace vemo::test {
namespace {

// The fixed seed makes each call return the same image, so separate runs on separate boards get
// identical input and their register values can be compared.
std::unique_ptr<IspShadow> RandomShadow() {
    auto shadow = std::make_unique<IspShadow>();
    std::mt19937 random(5);
    for (const std::span<IspBankImage> banks :
         {std::span<IspBankImage>(shadow->registers.banks), {shadow->obc.banks}}) {
        for (IspBankImage& bank : banks) {
            // Setting bit 0 keeps each slot odd and therefore nonzero, so a slot that was skipped
            // or read from a zeroed place does not pass for a copied one.
            std::ranges::generate(bank.slots, [&] { return random() | 1; });
        }
    }
    return shadow;
}

// Goes through the ids in ascending order, including those that write nothing, so the order of
// writes is the same for each writer.
void ApplyEveryBlock(IspDrvHandle* isp, const IspShadow& shadow) {
    for (u32 id = 0; id < ISP_APPLY_COUNT; ++id) {
        DrvIsp_ApplyShadow(isp, &shadow.registers, &shadow.obc, id);
    }
}

// All that the camera core programs for one frame of a rotated HDR channel.
void SetUpFrame(IspDrvHandle* isp) {
    IspInOutConfig channel = BayerChannel(1920, 1080, kIspBayerGb);
    channel.hdrPipe = 1;
    channel.rgbIrFormat = 2;
    const IspDnrConfig denoise{.width = 1920,
                               .height = 1080,
                               .depthMode = kIspDnrDepth8,
                               .historyAddr = BusAddr{0x1230000},
                               .referenceAddr = {BusAddr{0x2340000}},
                               .historyDownscale = 3,
                               .rdmaCycles = 64};
    // The address is the denoiser's first reference address again, so both engines are set up on
    // one buffer.
    const IspRotConfig rotation{.rotation = kIspRotate90, .width = 1920, .addr = {BusAddr{0x2340000}}};
    const IspMotionConfig motion{.enable = 1, .rotation = kIspRotate90, .addr = {BusAddr{0x3450000}}};
    const IspWhiteBalance gains{.r = {1900}, .gr = {1024}, .b = {1700}, .gb = {1030}, .unityMode = 1};
    const IspRawFetchConfig fetch{.width = 1920, .height = 1080, .pitch = 2400, .precision = 1, .pack = 1};
    IspRawStoreConfig store{.width = 1920, .height = 1080, .precision = kIspPrecision10, .pack = 1};
    // Static storage keeps the pointer handed to the driver valid after this function has
    // returned.
    static u8 statistics;

    DrvIsp_HWBufferAssign(isp, BusAddr{0x4560000}, &statistics);
    DrvIsp_DNREngineInit(isp, 0, &denoise);
    DrvIsp_ROTEngineInit(isp, &rotation);
    DrvIsp_MotionEngineInit(isp, &motion);
    DrvIsp_3A_StatisticConfig(isp, &channel);
    DrvIsp_InOutModeConfig(isp, &channel);
    // The temporary image lives until the end of this full expression, so the reference stays
    // valid while the blocks are applied.
    ApplyEveryBlock(isp, *RandomShadow());
    // Comes after the shadow blocks, so these gains are written on top of whatever the shadow
    // left. The 70000 does not fit in 16 bits.
    DrvIsp_ApplyDGain(isp, &gains, 0, 70000, 1100, 1024);
    DrvIsp_RawStorePipeConfig(isp, 1, &store);
    DrvIsp_RawFetchPipeConfig(isp, 0, &fetch);
    DrvIsp_RawFetchPipeConfig(isp, 1, &fetch);
    // Width and height are exchanged against the 1920 by 1080 input because the frame is turned by
    // 90 degrees.
    DrvIsp_ExtWdmaActConfig(isp, {.width = 1080, .height = 1920, .kind = kIspExtWdmaYuv, .enable = 1, .format = 3});
}

// Selects the writer for a run: Cpu installs none, Queue installs the writer on the command queue,
// and Buffer collects the writes in memory for the test to hand to the queue afterwards.
enum class Way { Cpu, Queue, Buffer };

struct SetUpResult {
    std::vector<std::pair<u32, u32>> registers;
    std::vector<std::pair<u32, u32>> writes;  // each register and what it held after the write, in order
};

// Runs the whole frame setup on a fresh board, so nothing carries over from one way to the next.
// It checks when the registers change, lets the queue run, then returns the final registers and
// the ordered writes.
SetUpResult RegistersAfterSetUp(Way way) {
    Board board;
    IspRig isp(board);
    CmdqRig queue(board);
    QueueWriter queued(queue);
    BufferWriter buffered;
    const auto snapshot = [&] { return board.chip.registers.Snapshot(0x130000, 0x134FFF); };

    const auto before = snapshot();
    // Held by reference and read only after the flush, so that it also covers writes which reach
    // the registers long after this line.
    const std::vector<sim::RegisterWrite>& trace = board.chip.registers.Trace(0x130000, 0x134FFF);
    // Null stands for direct writes. The cast is needed because the two writer pointers have no
    // common type for the conditional operator; with one turned into the base pointer, the other
    // converts to it.
    DrvIsp_ChangeCmdqIF(isp, way == Way::Cpu     ? nullptr
                             : way == Way::Queue ? static_cast<IspCmdqIF*>(&queued)
                                                 : &buffered);
    SetUpFrame(isp);
    DrvIsp_ChangeCmdqIF(isp, nullptr);
    // Only direct writes may have changed the registers by now. With the queue or the buffer they
    // must still be exactly as before, since nothing has been flushed.
    EXPECT_EQ(snapshot() == before, way != Way::Cpu);

    if (way == Way::Buffer) {
        // The size the driver reports per frame must cover the collected writes, as a caller would
        // allocate its buffer from that number.
        EXPECT_LE(buffered.writes.size() * sizeof(CmdqMaskedWrite), DrvIsp_GetCmdqBuffSizePerFrame());
        queue->WriteRegCmdqMaskMulti(queue, buffered.writes.data(), buffered.writes.size());
    }
    // Flushed for all three ways. Queued and buffered writes reach the registers here, so the
    // snapshot has to come after it.
    EXPECT_TRUE(queue.Flush());
    SetUpResult result{.registers = snapshot()};
    for (const sim::RegisterWrite& write : trace) {
        result.writes.emplace_back(write.address, write.value);
    }
    return result;
}

// The same writes in the same order: some blocks take a setting only in a given sequence.
TEST(IspWriters, CpuQueueAndBufferLeaveTheSameRegisters) {
    const SetUpResult byCpu = RegistersAfterSetUp(Way::Cpu);
    // Guards against a hollow success: three runs that wrote next to nothing would also agree with
    // each other.
    EXPECT_GT(byCpu.registers.size(), 1500u);
    for (const Way way : {Way::Queue, Way::Buffer}) {
        const SetUpResult other = RegistersAfterSetUp(way);
        EXPECT_EQ(other.registers, byCpu.registers);
        // The index of the first write that differs, for the message only. The comparison stops at
        // the shorter list, so if one list is the start of the other, the index is the shorter
        // length. A difference in the fourth write gives 3.
        const auto firstDifference = std::ranges::mismatch(other.writes, byCpu.writes).in1 - other.writes.begin();
        EXPECT_TRUE(other.writes == byCpu.writes) << "from write " << firstDifference << " of " << byCpu.writes.size();
    }
}

TEST(IspWriters, EachApplyIdCopiesItsOwnBanksFromTheirSlots) {
    struct Bank {
        u32 number;
        u32 slot;  // from 100 on, of the black-level image
    };
    // Banks are listed in the order in which the id writes them. An id without an entry must write
    // nothing. Several ids share a bank and its slot, such as 14 and 20, which both copy from slot
    // 3 to bank 0x1316.
    const std::map<u32, std::vector<Bank>> banksOfId = {
        {0, {{0x1311, 2}}},
        {1, {{0x1328, 18}, {0x1329, 19}, {0x132A, 20}, {0x132B, 21}}},
        {5, {{0x1312, 100}}},
        {6, {{0x1313, 101}}},
        {9, {{0x1319, 6}}},
        {11, {{0x131D, 10}}},
        {13, {{0x131E, 11}}},
        {14, {{0x1316, 3}}},
        {16, {{0x1317, 4}}},
        {17, {{0x1318, 5}}},
        {18, {{0x1321, 13}, {0x1322, 14}}},
        {19, {{0x1317, 4}}},
        {20, {{0x1316, 3}}},
        {21, {{0x1325, 15}}},
        {22, {{0x1338, 31}}},
        {23, {{0x1338, 31}}},
        {24, {{0x1339, 32}}},
        {25, {{0x1339, 32}}},
        {30, {{0x133D, 26}}},
        {31, {{0x133A, 33}, {0x1333, 28}, {0x1334, 29}, {0x1335, 30}}},
        {32, {{0x133A, 33}}},
        {34, {{0x1327, 17}}},
        {36, {{0x133E, 34}}},
        {37, {{0x133E, 34}}},
        {38, {{0x133E, 34}}},
        {39, {{0x133E, 34}}},
        {40, {{0x133E, 34}}},
        {42, {{0x1320, 12}}},
        {43, {{0x1326, 16}}},
        {44, {{0x1330, 24}, {0x1331, 25}}},
        {45, {{0x133D, 26}}},
    };
    // For these ids the simple Bayer call must write something, and for the rest nothing. What it
    // writes is not compared here.
    const std::set<u32> simpleBayerIds = {1, 18, 21, 22, 23, 24, 31, 43, 44};

    Board board;
    IspRig isp(board);
    const auto shadow = RandomShadow();
    BufferWriter writer;
    DrvIsp_ChangeCmdqIF(isp, &writer);
    // The bound is inclusive, so the loop also tries the number just past the last id, which must
    // return 0 like the others.
    for (u32 id = 0; id <= ISP_APPLY_COUNT; ++id) {
        SCOPED_TRACE(id);
        writer.writes.clear();
        DrvIsp_ApplySimpleBayerShadow(isp, &shadow->registers, &shadow->obc, id);
        EXPECT_EQ(!writer.writes.empty(), simpleBayerIds.contains(id));

        writer.writes.clear();
        EXPECT_EQ(DrvIsp_ApplyShadow(isp, &shadow->registers, &shadow->obc, id), 0);
        auto write = writer.writes.begin();
        // An id missing from the map yields an empty list, so the loop is skipped and the check
        // after it demands that there were no writes.
        for (const auto [number, slot] : banksOfId.contains(id) ? banksOfId.at(id) : std::vector<Bank>{}) {
            // Slot 100 becomes bank 0 of the black-level image and 101 becomes bank 1; smaller
            // numbers index the main image directly.
            const IspBankImage& image = slot >= 100 ? shadow->obc.banks[slot - 100] : shadow->registers.banks[slot];
            const auto first = write;
            // Consumes the writes that fall in this bank and stops at the first one outside it, so
            // banks out of order fail. The address splits into bank and slot: 0x1312B0 is bank
            // 0x1312, and 0xB0 / 2 gives slot 88. The written value must already be cut down to
            // its mask.
            for (; write != writer.writes.end() && write->address >> 8 == number; ++write) {
                ASSERT_EQ(write->value, image.slots[write->address % 256 / 2] & write->mask);
            }
            EXPECT_NE(write, first);
        }
        // Anything left over went to a bank that the table does not list for this id.
        EXPECT_EQ(write, writer.writes.end());
        if (id == ISP_APPLY_OBC) {
            EXPECT_EQ(writer.writes.back().address, 0x1312B0u);  // the second stage comes last
        }
    }
    DrvIsp_ChangeCmdqIF(isp, nullptr);
}

// Runs of whole registers, as CPU offsets in the bank: first and last, four bytes apart.
TEST(IspWriters, ApplyIdsCopyTheirWholeRuns) {
    struct Runs {
        u32 id, bank;
        std::vector<std::pair<u32, u32>> runs;
    };
    // clang-format off
    const Runs kRuns[] = {
        {ISP_APPLY_DPC, 0x1316, {{332, 352}, {356, 376}, {380, 400}}},
        {ISP_APPLY_LSC, 0x1319, {{64, 188}, {192, 316}, {320, 444}}},
        {ISP_APPLY_ALSC, 0x131D, {{320, 368}, {384, 432}}},
        {ISP_APPLY_HDR, 0x131E, {{44, 104}, {192, 252}}},
        {ISP_APPLY_DM, 0x1325, {{28, 104}}},
        {ISP_APPLY_BNR, 0x1326, {{128, 188}}},
        {ISP_APPLY_3DNR, 0x1328, {{196, 236}, {244, 252}, {360, 420}}},
        {ISP_APPLY_3DNR, 0x1329, {{20, 64}, {104, 148}, {152, 196}, {200, 244}, {248, 292}, {296, 340}, {348, 368}}},
        {ISP_APPLY_3DNR, 0x132A, {{384, 452}}},
        {ISP_APPLY_3DNR, 0x132B, {{288, 508}}},
        {ISP_APPLY_GNR, 0x1330, {{8, 36}, {40, 68}, {96, 124}, {128, 188}, {192, 252}, {256, 300}, {320, 332}, {352, 380}}},
        {ISP_APPLY_GNR, 0x1331, {{0, 244}}},
        {ISP_APPLY_UVM, 0x133D, {{128, 188}}},
        {ISP_APPLY_YEE, 0x133A, {{296, 308}, {320, 364}}},
        {ISP_APPLY_YEE, 0x1333, {{0, 16}, {16, 32}, {48, 64}, {72, 88}, {100, 124}, {128, 152}, {152, 168}, {172, 188},
                                 {200, 224}, {452, 484}}},
        {ISP_APPLY_YEE, 0x1334, {{4, 32}, {92, 152}, {156, 216}, {248, 308}}},
        {ISP_APPLY_YEE, 0x1335, {{12, 40}, {192, 220}, {340, 400}, {404, 464}}},
        {ISP_APPLY_SIIR, 0x133A, {{192, 220}, {224, 252}}},
        {ISP_APPLY_GAMA16to12, 0x1320, {{4, 60}, {64, 120}, {128, 188}, {192, 312}, {196, 316}}},
    };
    // clang-format on
    Board board;
    IspRig isp(board);
    const auto shadow = RandomShadow();
    BufferWriter writer;
    DrvIsp_ChangeCmdqIF(isp, &writer);
    // An id with several banks has one entry for each and is applied again for each, which is why
    // the writes are cleared every time.
    for (const auto& [id, bank, runs] : kRuns) {
        writer.writes.clear();
        DrvIsp_ApplyShadow(isp, &shadow->registers, &shadow->obc, id);
        // A set, because runs may overlap or share an end, as {0, 16} and {16, 32} do, and order
        // does not matter here.
        std::set<u32> whole;
        for (const CmdqMaskedWrite& write : writer.writes) {
            if (write.mask == 0xFFFF) {
                whole.insert(write.address);
            }
        }
        for (const auto& [first, last] : runs) {
            for (u32 offset = first; offset <= last; offset += 4) {
                // A CPU offset is twice the register offset: 332 in bank 0x1316 gives 0x1316A6.
                // The largest offset, 508, halves to 0xFE, so it stays clear of the bank bits. The
                // message prints the offset in hexadecimal, so 332 from the table appears as 14c.
                EXPECT_TRUE(whole.contains(bank << 8 | offset / 2)) << id << ": " << std::hex << bank << " +" << offset;
            }
        }
    }
    DrvIsp_ChangeCmdqIF(isp, nullptr);
}

// One wait for each poll, on the first source the queue knows how to wait for, and the event a queue hears for each.
TEST(IspWriters, EachSourceHasItsPollAndItsEvent) {
    struct Poll {
        u32 address, value, mask;
        bool operator==(const Poll&) const = default;
    };
    // A writer that fills in PollWait only and notes what it is asked to wait for. The last
    // argument is not recorded, and the 0 it returns tells the caller nothing went wrong.
    struct Recorder : IspCmdqIF {
        Recorder() : IspCmdqIF{} {
            PollWait = [](IspCmdqIF* self, u32 address, u16 value, u16 mask, u32) {
                static_cast<Recorder*>(self)->polls.push_back({address, value, mask});
                return 0;
            };
        }
        std::vector<Poll> polls;
    };
    // Most cases combine sources to pin down which one wins: frame end beats frame start, which
    // beats the external write DMA's done. Value 0 with mask 0x0002 waits for a bit to clear. The
    // last two cases have no source with a wait of its own; with mask 0 no bit is compared.
    const struct {
        u32 sources;
        Poll poll;
    } kCases[] = {
        {kIspCmdqFrameStart | kIspCmdqFrameEnd | kIspCmdqHdrFetchDone, {0x1303A6, 0x0002, 0x0002}},
        {kIspCmdqFrameStart | kIspCmdqExtWdmaDone, {0x1303A6, 0x0080, 0x0080}},
        {kIspCmdqExtWdmaLineHit | kIspCmdqBetweenFrames, {0x1302AE, 0x2000, 0x2000}},
        {kIspCmdqBetweenFrames | kIspCmdqMloadIdle, {0x1303C0, 0x0002, 0x0002}},
        {kIspCmdqMloadIdle | kIspCmdqHdrStoreDone, {0x130D14, 0, 0x0002}},
        {kIspCmdqExtWdmaDone | kIspCmdqExtWdmaLineHit, {0x1302AE, 0x8000, 0x8000}},
        {kIspCmdqMloadDone | kIspCmdqHdrStoreDone | kIspCmdqHdrFetchDone, {0x1302A6, 0x0020, 0x0020}},
        {kIspCmdqHdrFetchDone | kIspCmdqFetchDone, {0x1302A6, 0x8000, 0x8000}},
        {kIspCmdqFetchDone, {0x1302A6, 0x4000, 0x4000}},
        {kIspCmdqMloadDone, {0x130200, 0, 0}},
        {0, {0x130200, 0, 0}},
    };
    Board board;
    IspRig isp(board);
    DrvIsp_PollCmdqIrq(isp, kIspCmdqFrameEnd, 100);  // no queue, nothing to wait in
    BufferWriter buffer;                             // and a buffer cannot wait
    DrvIsp_ChangeCmdqIF(isp, &buffer);
    DrvIsp_PollCmdqIrq(isp, kIspCmdqFrameEnd, 100);
    EXPECT_TRUE(buffer.writes.empty());
    Recorder recorder;
    DrvIsp_ChangeCmdqIF(isp, &recorder);
    for (const auto& test : kCases) {
        SCOPED_TRACE(test.sources);
        recorder.polls.clear();
        DrvIsp_PollCmdqIrq(isp, test.sources, 100);
        // Comparing whole lists also fails a call that polls twice or not at all.
        EXPECT_EQ(recorder.polls, std::vector<Poll>{test.poll});
    }
    DrvIsp_ChangeCmdqIF(isp, nullptr);

    constexpr u32 kOnTheOutputLine = 0x38C;  // the sources a queue hears as event 25, the others as 30
    // 0x38C has bits 2, 3, 7, 8 and 9 set, so those five sources expect 25 and bits 0, 1, 4, 5 and
    // 6 expect 30.
    for (u32 bit = 0; bit < 10; ++bit) {
        EXPECT_EQ(DrvIsp_GetIspCmdqTrigBusId(isp, 1 << bit), (kOnTheOutputLine >> bit & 1) != 0 ? 25u : 30u) << bit;
    }
    EXPECT_EQ(DrvIsp_GetIspCmdqTrigBusId(isp, 0), 30u);

    // Starting from 0 proves that the 0xFFFF read below comes from the call.
    board.chip.registers.Poke(0x1303A8, 0);  // a mask that no source uses, whatever it held
    DrvIsp_MaskCmdqIrq(isp, kIspCmdqFrameEnd, false);
    EXPECT_EQ(isp.Register(0x1303A8), 0xFFFFu);
}

TEST(IspWriters, ReadingTheReportLeavesTheInstalledWriterAlone) {
    Board board;
    IspRig isp(board);
    IspInOutConfig channel = BayerChannel(1920, 1080, kIspBayerBg);
    DrvIsp_InOutModeConfig(isp, &channel);
    DrvIsp_3A_StatisticConfig(isp, &channel);
    DrvIsp_HWBufferAssign(isp, BusAddr{0x1234561}, &channel);
    // The debug output echoes its own selector, so a reported number reveals the selected group:
    // 0x0F00 reads as 3840 for the output lines and 0x0C00 as 3072 for the input pixels.
    board.chip.registers.OnRead(0x130240, [&](u32, u32) { return isp.Register(0x130244) + isp.Register(0x131040); });
    board.chip.registers.Poke(0x130244, 0x0507);
    board.chip.registers.Poke(0x13283A, 0x0004);
    // Answers 0x80 only while the low six bits of the index register are 39. The report therefore
    // has to change the index, and must put back the 4 set above.
    board.chip.registers.OnRead(0x13283E, [&](u32, u32) { return isp.Register(0x13283A) % 64 == 39 ? 0x80u : 0u; });

    BufferWriter writer;
    DrvIsp_ChangeCmdqIF(isp, &writer);
    const std::string report = ReadNode("/sys/class/velq/isp0/isp_info");
    DrvIsp_ChangeCmdqIF(isp, nullptr);
    // The report has to write selectors in order to read through them. Those writes must go
    // straight to the registers, because a buffered one would not take effect before the read that
    // depends on it.
    EXPECT_TRUE(writer.writes.empty());
    for (const char* line :
         {"PixelFmt: RGB8 BayerID:BG\n", "AE Stats: x=0, y=12,blk_w=59, blk_h=32\n", "AWB addr: 0x21235570\n",
          "Output Line Cnt: 3840\n", "Input Pixel Cnt: 3072\n", "DNR/ROT Addr: 2/905\n", "Misc_Done: 0xb07\n"}) {
        EXPECT_THAT(report, testing::HasSubstr(line));
    }
    EXPECT_EQ(isp.Register(0x130244), 0x0502u);  // the group as it was, and the last item read
    EXPECT_EQ(isp.Register(0x13283A), 0x0004u);

    // Any user may read the report; only one who may see bus addresses reads the buffers'.
    board.system.unprivilegedReader = true;
    for (const char* line :
         {"AE0 addr: 0x0\n", "Histo0 addr: 0x0\n", "AWB addr: 0x0\n", "AF addr: 0x0\n", "DNR/ROT Addr: 2/0\n"}) {
        EXPECT_THAT(ReadNode("/sys/class/velq/isp0/isp_info"), testing::HasSubstr(line));
    }
    board.system.unprivilegedReader = false;

    board.chip.registers.Poke(0x1308F2, 2, 3);  // 16 bits
    // Bits 8 and 9 hold the Bayer order, where 1 is GR. The mask leaves bit 0 alone, so the format
    // stays RGB from the earlier setup.
    board.chip.registers.Poke(0x130228, 1 << 8, 3 << 8);
    EXPECT_THAT(ReadNode("/sys/class/velq/isp0/isp_info"), testing::HasSubstr("PixelFmt: RGB16 BayerID:GR\n"));

    std::vector<char> small(10);
    // Ten bytes hold nine characters and the terminator. The return value counts the characters
    // stored, not the length of the full report.
    EXPECT_EQ(DrvIsp_ShowIspInfo(isp, small.data(), small.size()), 9);
    EXPECT_STREQ(small.data(), "PIPE0 ACK");
}

// Each field of the report from its own register, so that a field read from a neighbour or decoded through the wrong
// entry of its table shows.
TEST(IspWriters, TheReportDecodesEachField) {
    struct Poke {
        u32 address, value, mask = 0xFFFF;
    };
    struct Case {
        std::vector<Poke> pokes;
        const char* lines;
    };
    // The board is not reset between cases, so pokes add up and each case sets the fields that its
    // own lines show. As a worked address, 2 × 65536 + 1 units of 16 bytes is 0x200010, which on
    // the base 0x20000000 gives 0x20200010. For the precision, 0, 1, 2 and 3 stand for 8, 10, 16
    // and 12 bits.
    const Case kCases[] = {
        {{{0x13022C, 1, 1}, {0x130208, 0, 4}}, "PIPE0 ACK TIE:\t 1\nHDR mode:\t 0\n"},
        {{{0x13022C, 0, 1}, {0x130208, 4, 4}}, "PIPE0 ACK TIE:\t 0\nHDR mode:\t 1\n"},
        // The format bit and the Bayer order share a register; the precision is write DMA 0's.
        {{{0x130228, 0x0000, 0x0301}, {0x1308F2, 1, 3}}, "PixelFmt: YUV42210 BayerID:RG\n"},
        {{{0x130228, 0x0201, 0x0301}, {0x1308F2, 3, 3}}, "PixelFmt: RGB12 BayerID:GB\n"},
        {{{0x130228, 0x0300, 0x0301}, {0x1308F2, 0, 3}}, "PixelFmt: YUV4228 BayerID:BG\n"},
        // Store bits at the foot of each nibble, fetch bits one above.
        {{{0x130220, 0x1021}, {0x130224, 0x0101}},
         "P0 HS:1 HF:0\t\nP1 HS:0 HF:1\t\nP2 HS:0, P3 HS:1, P4 HS:1, P5 HS:0, P6 HS:1, P7 HS:0\t\n"},
        {{{0x130220, 0x0112}, {0x130224, 0x1010}},
         "P0 HS:0 HF:1\t\nP1 HS:1 HF:0\t\nP2 HS:1, P3 HS:0, P4 HS:0, P5 HS:1, P6 HS:0, P7 HS:1\t\n"},
        // Bits above each field's width are not the field's.
        {{{0x131B68, 0xE00A}, {0x131B6A, 0x2014}, {0x131B60, 0x0F3B}, {0x131B62, 0x0120}},
         "AE Stats: x=10, y=20,blk_w=59, blk_h=32\n"},
        {{{0x131B88, 0xE00A},
          {0x131B8A, 0x2014},
          {0x131B84, 0x0085},
          {0x131B86, 0x0106},
          {0x131B80, 0x0F07},
          {0x131B82, 0x0808}},
         "AWB Stats: x=10, y=20, m=5, n=6, blk_w=1799, blk_h=8\n"},
        // 16-byte units, high register × 65536, on the DRAM's base.
        {{{0x131B10, 1},
          {0x131B12, 2},
          {0x131B18, 3},
          {0x131B1A, 4},
          {0x131B14, 5},
          {0x131B16, 6},
          {0x131AC2, 7},
          {0x131AC4, 8}},
         "AE0 addr: 0x20200010\nHisto0 addr: 0x20400030\nAWB addr: 0x20600050\nAF addr: 0x20800070\n"},
        // The scaler's acknowledge is bit 6 of its signal, shown as 2.
        {{{0x13024E, 0xE123}, {0x130240, 0x0040}},
         "Output Line Cnt: 1080\nOutput Pixel Cnt: 1920\nInput Line Cnt: 291\nInput Pixel Cnt: 1928\nSCL ACK: 2\n"},
        {{{0x130240, 0x00A0}}, "SCL ACK: 0\n"},
    };
    Board board;
    IspRig isp(board);
    // The debug signal of each group; the handshake group's is what the test left in the register.
    board.chip.registers.OnRead(0x130240, [&](u32, u32 stored) {
        // Bits 8 to 11 select the group. The counts differ from each other, so a count taken from
        // the wrong group shows up in the report.
        switch (isp.Register(0x130244) >> 8 & 15) {
        case 15:
            return 1080u;
        case 14:
            return 1920u;
        case 12:
            return 1928u;
        default:
            return stored;
        }
    });
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.lines);
        for (const Poke& poke : test.pokes) {
            board.chip.registers.Poke(poke.address, poke.value, poke.mask);
        }
        // The expected lines must appear as one unbroken piece of the report, so their order and
        // separators are checked as well.
        EXPECT_THAT(ReadNode("/sys/class/velq/isp0/isp_info"), testing::HasSubstr(test.lines));
    }
}

}  // namespace
}  // namespace vemo::test
