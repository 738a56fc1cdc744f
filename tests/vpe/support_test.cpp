// The clock, the debug files and the helpers that the scaler lends to the upper layer.
#include <platform/file.h>

#include "tests/vpe/fixture.h"

// The tests set these driver globals directly. They take effect at the next initialisation, so
// each change is followed by Reinitialise().
extern "C" s32 m_s32PreSetClkIdx;
extern "C" u32 m_u32PreSetClkRate;
extern "C" u32 m_u32IsODLevel;

namespace vemo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Support = ScalerTest;

TEST_F(Support, TheClockFollowsItsPresetsAndIsEnabledOnce) {
    const sim::BoardClock& clock = board.chip.clocks.At("clk_fclk1");
    EXPECT_EQ(clock.Rate(), 432'000'000u);
    // The request for 300 MHz leaves the clock at 320 MHz, and the second call must not raise the
    // enable count, or one disable at de-initialisation would leave the clock on.
    DrvSclModuleSetClk(320'000'000);
    DrvSclModuleSetClk(300'000'000);
    EXPECT_EQ(std::pair(clock.Rate(), clock.enableCount), std::pair(320'000'000u, 1));
    DrvSclModuleSetClk(123'000'000);
    EXPECT_TRUE(board.Logged("Can't find clock idx, desired rate [123000000] Hz"));
    EXPECT_EQ(std::pair(clock.Rate(), clock.enableCount), std::pair(320'000'000u, 1)) << "a rate that no parent has";
    VemoVpeSclDeInit();
    EXPECT_FALSE(clock.IsOn());
    ASSERT_TRUE(VemoVpeSclInit(nullptr));

    // These are the nearest bad values on either side: 8 is the first index past the table, and -2
    // lies just below -1, which stands for no preset.
    for (const s32 index : {-2, 8}) {
        m_s32PreSetClkIdx = index;
        Reinitialise();
        EXPECT_TRUE(board.Logged("clock idx [" + std::to_string(index) + "] over max [8]"));
    }
    m_s32PreSetClkIdx = 6;
    Reinitialise();
    EXPECT_EQ(Read("clk"), "172800000\n");

    // The two writes differ only in bit 0 of the register: 20 after a rate, 21 after "0". The zero
    // does not erase the rate, so the next initialisation comes up at 240 MHz and not at the 172.8
    // MHz of index 6.
    Write("clk", "240000000");
    EXPECT_EQ(Register(0x1038C8), 20u);
    Write("clk", "0");
    EXPECT_EQ(Register(0x1038C8), 21u);
    Reinitialise();
    EXPECT_EQ(clock.Rate(), 240'000'000u);

    // Without a preset, an overdriven chip starts at its fastest rate.
    m_u32PreSetClkRate = 0;
    m_s32PreSetClkIdx = -1;
    m_u32IsODLevel = 1;
    Reinitialise();
    EXPECT_EQ(clock.Rate(), 480'000'000u);
}

TEST_F(Support, TheDumpShowsTheInstancesInTurn) {
    ScalerInstance scaling(FromMemory(1920, 1080, 0b100));
    ScalerInstance turning({64, 64, kSclInputRotation});
    ASSERT_TRUE(scaling.SetSize(2, 480, 720) && turning.SetRotation(kSclRotate270));

    const std::string first = Read("proc");
    EXPECT_THAT(first, HasSubstr("IRQ Type      [M2M]\nInputMode     [RDMA]\n"));
    // The work is split between two stages: DDA narrows 1920 to 480 and keeps the 1080 lines, then
    // HVSP takes 1080 down to 720.
    EXPECT_THAT(first, HasSubstr("--- DDA ---\nOutW   [480]\nOutH   [1080]\n--- HVSP ---\nOutW   [480]\nOutH   [720]"));
    EXPECT_THAT(Read("proc"), HasSubstr("Rot       [270]\n=== SCL PROC END ===\n"));
    // One instance a read, in turn, past the last entry and round to the first.
    EXPECT_THAT(first, Not(HasSubstr("Rot       [")));
    // With the two above, 48 fillers occupy entries up to 49. Freeing the first 47 leaves a gap
    // from 2 to 48 that the next read has to skip.
    std::vector<SclInstCtx*> fillers(48);
    for (SclInstCtx*& filler : fillers) {
        ASSERT_TRUE(VemoVpeCreateSclInstance(&filler));
    }
    for (SclInstCtx* filler : std::span(fillers).first(47)) {
        ASSERT_TRUE(VemoVpeDestroySclInstance(filler));
    }
    EXPECT_THAT(Read("proc"), HasSubstr("Inst          [49]\n"));
    char page[4096];
    EXPECT_EQ(std::string(page, DrvSclDebugProcShow(page)), first);
    Write("inst", "49");
    EXPECT_THAT(Read("inst"), HasSubstr("Inst                  [49]\n"));
    ASSERT_TRUE(VemoVpeDestroySclInstance(fillers.back()));

    // Entry 7 belonged to a freed filler, and 50 is one past the highest entry used.
    for (const char* nothing : {"7", "50", "254"}) {
        Write("proc", nothing);
        EXPECT_EQ(Read("proc"), "");
        EXPECT_THAT(Read("inst"), Not(HasSubstr("Process Count")));
    }
}

TEST_F(Support, TracesAreSwitchedByName) {
    for (const char* name : {"module", "ctx", "vpescl", "vpeisp", "irq", "util", "halif"}) {
        DrvSclDebugSetMsgDbgLevel(name, 0xFF);
    }
    // The level is parsed as hexadecimal, and the write returns the length of the text, 7
    // characters.
    EXPECT_EQ(WriteNode(kFiles + "dbgmg", "prio 1f"), 7);
    EXPECT_THAT(Read("dbgmg"), HasSubstr("(vpeisp)    [0x0]\nDRVSCLIRQ_CONFIG  (irq)       [0xff]\n"
                                         "PRIORITY_CONFIG   (prio)      [0x1f]\n"));
    scaler.Serve({.inputMode = kSclInputMemory});
    const auto scale = [&] { return scaler.Scale(Canvas(kSclFormatNv12, 64, 4), Canvas(kSclFormatNv12, 32, 4)); };
    ASSERT_TRUE(scale());
    // An octal escape ends after three digits, so this is byte 1 followed by the character '4',
    // the kernel's prefix for a warning.
    EXPECT_TRUE(board.Logged("\0014[VEMO_SCL] [VemoVpeSclProcess @")) << "at the level that prio asks for";
    constexpr const char* kTraces[] = {"[VEMO_SCL] [VemoVpeSclProcess @", "RDMA Trigger", "Use RIU", "[SC DONE]"};
    for (const char* text : kTraces) {
        EXPECT_TRUE(board.Logged(text)) << text;
    }

    Write("dbgmg", "reset");
    // Lines from the first scaling would otherwise still be found by the checks below.
    board.TakeLog();
    ASSERT_TRUE(scale());
    for (const char* text : kTraces) {
        EXPECT_FALSE(board.Logged(text)) << text << " after the reset";
    }

    const ScalerInstance instance(FromIsp(640, 480));
    Write("dbgmg", "info 0");
    // Data is printed in hexadecimal: 280 is the input width, 640.
    EXPECT_TRUE(board.Logged("Addr [1220] Offset [4] Data [280] Mask [ffff]"));

    // Read as hexadecimal, as dbgmg does, 16 would come back as 22.
    Write("func", "ddahthdiv 16");
    EXPECT_THAT(Read("func"), HasSubstr("(    ddahthdiv)    [16]")) << "a switch's value is decimal";
}

TEST_F(Support, SplittingCutsOnlyALineFeed) {
    // The text is taken by value because the splitter needs a writable buffer. The parts are
    // copied into strings before that buffer goes away.
    const auto split = [](std::string text) {
        char* parts[kSclMostStringParts];
        SclStringParts result{.parts = parts};
        DrvSclOsSplitString(text.data(), &result);
        return std::vector<std::string>(parts, parts + result.count);
    };
    EXPECT_THAT(split("a bc 12\n"), ElementsAre("a", "bc", "12"));
    EXPECT_THAT(split("a  12"), ElementsAre("a", "", "12"));
    EXPECT_THAT(split(""), ElementsAre(""));
    // 400 spaces would give 401 parts; the count has to stop within the caller's array.
    EXPECT_EQ(split(std::string(400, ' ')).size(), 320u);
}

TEST_F(Support, DirectMemoryComesFromTheCallbacksIfThereAreAny) {
    // The lambdas capture nothing, so they reach the board through Board::The(). Mapping refuses
    // more than 64 bytes, which gives the test a failure after a successful allocation.
    const SclMemAllocatorCallbacks callbacks{
        .alloc = [](const char*, u32 size,
                    u64* address) { return *address = Raw(*Board::The().heap.Allocate(size)), 0; },
        .free = [](u64 address) { return Board::The().heap.Free(static_cast<BusAddr>(address)), 0; },
        .map = [](u64 address,
                  u32 size) { return size > 64 ? nullptr : Board::The().heap.Map(BusAddr(address), size); },
        .unmap = [](void* memory, u32) { Board::The().heap.Unmap(memory); },
    };
    BusAddr address{};
    // The first pass runs without callbacks and expects no buffer from the heap, the second
    // expects one. Memory is freed before the module restarts, while the allocator that supplied
    // it is still in place.
    for (const size_t fromCallbacks : {0, 1}) {
        void* memory = DrvSclOsDirectMemAlloc("test", 64, &address);
        EXPECT_EQ(board.chip.memory.BusOf(memory), address);
        EXPECT_EQ(board.heap.BuffersOut(), fromCallbacks);
        DrvSclOsDirectMemFree("test", 64, memory, address);
        ASSERT_TRUE(VemoVpeSclDeInit() && VemoVpeSclInit(&callbacks));
    }
    // Allocation succeeds here and mapping fails, so the buffer must be handed back for the final
    // count to be zero.
    EXPECT_EQ(DrvSclOsDirectMemAlloc("unmappable", 128, &address), nullptr);
    EXPECT_EQ(DrvSclOsDirectMemAlloc("nowhere to say where", 64, nullptr), nullptr);
    EXPECT_EQ(board.heap.BuffersOut(), 0u);
}

TEST_F(Support, FilesAreReadFromTheirStart) {
    SclFile* file = DrvSclFsOpenFile("/table", CAM_FS_O_RDWR | CAM_FS_O_CREAT, 0644);
    char text[8] = {};
    EXPECT_EQ(DrvSclFsWriteFile(file, "abc", 3), 3);
    EXPECT_EQ(DrvSclFsGetSize(file), 3u);
    // The write left off at offset 3, yet the read returns all three bytes. The zeroed array
    // supplies the terminator.
    EXPECT_EQ(DrvSclFsReadFile(file, text, sizeof text), 3);
    EXPECT_STREQ(text, "abc");
    DrvSclFsCloseFile(file);
    // The result of the failed open goes straight into the read, which must answer with a negative
    // value.
    EXPECT_LT(DrvSclFsReadFile(DrvSclFsOpenFile("/missing", CAM_FS_O_RDONLY, 0), text, 1), 0);
}

}  // namespace
}  // namespace vemo::test
