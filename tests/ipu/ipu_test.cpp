// The IPU helpers.
#include <gmock/gmock.h>
#include <platform/bus.h>
#include <vemo/ipu.h>

#include <cstring>

#include "sim/ipu.h"
#include "tests/support/board.h"

namespace vemo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The physical address of a write, its width in bytes and its value.
using Access = std::tuple<u32, u32, u32>;

constexpr u32 kIpu = 0x18000000;
constexpr u32 kTop = 0x1F000000;

class Ipu : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the model is already on the chip when
    // the board loads.
    Ipu() { board.Load(); }

    // Drains the trace into physical addresses, widths and values, so a call returns what was
    // written since the one before. A recorded address counts units of two bytes from kTop, and
    // the lowest set bit of the mask tells the byte within: a mask of 0xFF00 at 0x206B80 becomes
    // one byte at 0x206B81. The sum wraps at 32 bits, which is how the lower addresses from kIpu
    // come out. A mask has to be one unbroken run of whole bytes.
    std::vector<Access> TakeWrites() {
        std::vector<Access> accesses;
        for (const sim::RegisterWrite& write : std::exchange(trace, {})) {
            const u32 shift = std::countr_zero(write.mask);
            accesses.emplace_back(kTop + write.address * 2 + shift / 8, std::popcount(write.mask) / 8,
                                  write.OnesWritten() >> shift);
        }
        return accesses;
    }

    // Sets what the driver will read. A poke does not enter the trace, so the expected lists hold
    // the driver's writes alone.
    void Poke(u32 physical, u32 value) { board.chip.registers.Poke(sim::RegisterAtPhysical(physical), value); }

    // The table goes in first, because KDRV_IPU_ClkInit() fails while there is none.
    static s32 StartClock(std::span<const IpuOperatingPoint> points) {
        KDRV_IPU_Set_OPP_TB(points.data(), points.size());
        return KDRV_IPU_ClkInit();
    }

    // The board has to come first: model and trace are references into it, and members are
    // initialised in the order of their declaration.
    Board board;
    sim::Ipu& model = board.chip.Add<sim::Ipu>();
    std::vector<sim::RegisterWrite>& trace = board.chip.registers.Trace();
};

TEST_F(Ipu, StartsWithItsWindowsOnTheFirmware) {
    KDRV_IPU_MappingIO();
    // Of this value the driver writes back one byte, 0xAB with its low four bits cleared, hence
    // the 0xA0 expected below.
    Poke(kTop + 0x2A605C, 0x12AB);
    // The base needs 33 bits, and its low 32, 0x03000000, are what both windows and the mapping
    // offset show. The two buffer offsets appear added to 0x20000000, as 0x20000100 and
    // 0x20000200.
    IpuInitRecord record{.firmwareBase = 0x1'0300'0000, .firstBufferOffset = 0x100, .secondBufferOffset = 0x200};
    ASSERT_EQ(KDRV_IPU_Init(&record), 0);

    const Access expected[] = {
        {kTop + 0x203C7C, 2, 0x0100},     {kTop + 0x2A605C, 1, 0xA0},       {kTop + 0x2A604C, 2, 0x1000},
        {kTop + 0x206B88, 2, 1},          {kTop + 0x206A44, 2, 0x0080},     {kTop + 0x207140, 2, 0},
        {kTop + 0x2A6000, 1, 0},          {kTop + 0x2A6084, 2, 0xFFFF},     {kTop + 0x2A60A0, 1, 0x10},
        {kIpu + 0x420008, 1, 0xFF},       {kIpu + 0x000188, 4, 0xFFFFFFFF}, {kIpu + 0x00018C, 4, 0x155400},
        {kIpu + 0x46005C, 4, 0x55555},    {kIpu + 0x460060, 2, 2},          {kIpu + 0x614104, 4, 0x20000000},
        {kIpu + 0x614108, 4, 0x2007CFFF}, {kIpu + 0x61410C, 4, 0x03000000}, {kIpu + 0x614100, 4, 1},
        {kIpu + 0x614114, 4, 0x2007D000}, {kIpu + 0x614118, 4, 0x200ED7FF}, {kIpu + 0x61411C, 4, 0x03000000},
        {kIpu + 0x614110, 4, 1},          {kIpu + 0x420044, 4, 0x20000000}, {kIpu + 0x4200C4, 4, 0x20000100},
        {kIpu + 0x4200C8, 4, 0x20000200}, {kIpu + 0x42004C, 4, 1},
    };
    EXPECT_THAT(TakeWrites(), ElementsAreArray(expected));
    EXPECT_EQ(KDRV_IPU_Get_MappingOffset(), 0x03000000u);
    EXPECT_EQ(KDRV_IPU_Get_FirmwareDataEnd(), 0x200ED800u);

    IpuInitRecord kept{};
    void* upper = nullptr;
    void* lower = nullptr;
    EXPECT_EQ(KDRV_IPU_Get_Full_Fw_Info(&kept, &upper, &lower), 0x20000000u);
    EXPECT_EQ(std::memcmp(&kept, &record, sizeof kept), 0);
    // The test cannot know these mapped pointers beforehand, so it writes through each and lets
    // the trace tell the physical address behind it.
    for (void* address :
         {upper, lower, KDRV_IPU_Get_CCIF_Base(), KDRV_IPU_Get_CCIF_TxPkg(), KDRV_IPU_Get_CCIF_TxWord()}) {
        CamIoWrite32(address, 1);
    }
    EXPECT_THAT(TakeWrites(),
                ElementsAre(Access{kIpu + 0x420054, 4, 1}, Access{kIpu + 0x420050, 4, 1}, Access{kIpu + 0x410000, 4, 1},
                            Access{kIpu + 0x410018, 4, 1}, Access{kIpu + 0x410068, 4, 1}));
}

TEST_F(Ipu, IsOnlyResetOnceItHasHalted) {
    KDRV_IPU_MappingIO();
    EXPECT_EQ(KDRV_IPU_Shutdown_RISCV_IPU(), 0);
    EXPECT_GE(board.Now(), 2 * model.haltTime);
    EXPECT_THAT(TakeWrites(),
                ElementsAre(Access{kIpu + 0x611020, 4, 2}, Access{kIpu + 0x611120, 4, 2}, Access{kIpu + 0x420008, 4, 0},
                            Access{kTop + 0x2A6000, 1, 0xFF}, Access{kTop + 0x207140, 1, 1}));

    // A halt that does not come in time ends the call after the first request: it gives up before
    // a second of simulated time has passed, and neither the second request nor a reset is
    // written.
    model.haltTime = 1h;
    EXPECT_EQ(KDRV_IPU_Shutdown_RISCV_IPU(), -1);
    EXPECT_LT(board.Now(), 1s);
    EXPECT_THAT(TakeWrites(), ElementsAre(Access{kIpu + 0x611020, 4, 2}));
}

TEST_F(Ipu, SwitchesTheDlaAndClearsItsInterrupts) {
    KDRV_IPU_MappingIO();
    KDRV_IPU_DLA_PowerOff();
    EXPECT_EQ(KDRV_IPU_GET_DLAPowerSts(), 0);
    KDRV_IPU_DLA_PowerOn();
    EXPECT_EQ(KDRV_IPU_GET_DLAPowerSts(), 1);
    EXPECT_THAT(TakeWrites(), ElementsAre(Access{kTop + 0x203DB0, 2, 1}, Access{kTop + 0x203DB0, 2, 0}));

    // Sources 9 and 20 are pending. The status words 0x80000001 and 0x10 come back in the clearing
    // writes, while the word at 0x420060 must bring no write at all.
    Poke(kIpu + 0x420040, 1 << 9 | 1 << 20);
    Poke(kIpu + 0x0000E4, 0x80000001);
    Poke(kIpu + 0x4200C0, 0x10);
    Poke(kIpu + 0x420060, 0x01);  // of a source that is not pending
    EXPECT_EQ(KDRV_IPU_clr_irq(), 0);
    EXPECT_THAT(TakeWrites(), ElementsAre(Access{kTop + 0x2A604C, 2, 0x1000}, Access{kIpu + 0x0000EC, 4, 1},
                                          Access{kIpu + 0x0000EC, 4, 0x80000001}, Access{kIpu + 0x4200B8, 4, 0x10}));
    EXPECT_TRUE(board.Logged("dla irq comes from IPU_INT_IRQ_9\ndla irq comes from IPU_INT_IRQ_20\n"));

    // With the bridge already open and nothing pending, there is nothing to write.
    Poke(kIpu + 0x420040, 0);
    EXPECT_EQ(KDRV_IPU_clr_irq(), 0);
    EXPECT_THAT(TakeWrites(), ElementsAre());
}

TEST_F(Ipu, EachFrequencyGetsItsDivider) {
    KDRV_IPU_MappingIO();
    EXPECT_EQ(KDRV_IPU_Get_Clk_Rate(), -1);
    // A setting is known by its first two bytes together, and the one read is the current frequency.
    Poke(kTop + 0x206B84, 0x37);
    Poke(kTop + 0x206B80, 0x4CC7);
    EXPECT_EQ(KDRV_IPU_Get_Clk_Rate(), -1);
    // With the 0x37 above this makes 0x374BC7, or 3623879, and 432 MHz x 2^23 / 3623879 is 1000
    // MHz. The 0x4CC7 tried before differs in one byte and matches no setting.
    Poke(kTop + 0x206B80, 0x4BC7);
    EXPECT_EQ(KDRV_IPU_Get_Clk_Rate(), 1000);
    std::vector<char> page(4096);
    EXPECT_EQ(std::string(page.data(), KDRV_IPU_Show_Freq(page.data())), "current ipu clock frequency: 1000MHz\n");

    std::vector<IpuOperatingPoint> points;
    for (u32 megahertz = 300; megahertz <= 1200; megahertz += 100) {
        points.push_back({megahertz});
    }
    ASSERT_EQ(StartClock(points), 0);
    // KDRV_IPU_ClkInit() itself moves the clock, here to 0x3D70A4, or 4026532, which is 900 MHz.
    // The highest byte is written first.
    EXPECT_THAT(TakeWrites(), ElementsAre(Access{kTop + 0x206B84, 1, 0x3D}, Access{kTop + 0x206B81, 1, 0x70},
                                          Access{kTop + 0x206B80, 1, 0xA4}));

    // The PLL makes 432 MHz * 2^23 / divider.
    for (const IpuOperatingPoint& point : points) {
        ASSERT_EQ(KDRV_IPU_Scaling_Freq(point.megahertz), 0);
        const u32 divider = board.chip.registers.PeekPair(sim::RegisterAtPhysical(kTop + 0x206B80));
        EXPECT_NEAR(432.0 * (1 << 23) / divider, point.megahertz, 0.01);
        EXPECT_EQ(KDRV_IPU_Get_Clk_Rate(), static_cast<s32>(point.megahertz));
    }
}

TEST_F(Ipu, ScalesOnlyToListedFrequencies) {
    // 850 is listed but has no divider, and 900 has a divider but is not listed; both have to be
    // refused.
    constexpr IpuOperatingPoint kPoints[] = {{800}, {1000}, {850}};
    KDRV_IPU_MappingIO();
    EXPECT_EQ(KDRV_IPU_ClkInit(), -1);
    ASSERT_EQ(StartClock(kPoints), 0);
    TakeWrites();

    // The clock already runs at 1000 MHz after its start, so this succeeds without a write and the
    // trace stays empty.
    EXPECT_EQ(KDRV_IPU_Scaling_Freq(1000), 0);
    EXPECT_EQ(KDRV_IPU_Scaling_Freq(900), -1);
    EXPECT_EQ(KDRV_IPU_Scaling_Freq(850), -1);
    KDRV_IPU_ClkDeinit();
    EXPECT_EQ(KDRV_IPU_Scaling_Freq(800), -1);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(
        board.Logged("do not support scaling ipu frequency\ndo not support scaling to 900MHz\n"
                     "do not support scaling to 850MHz, miss table\n"));

    std::vector<char> page(4096);
    // The table outlives KDRV_IPU_ClkDeinit() and is printed in its own order, not sorted.
    const s32 length = KDRV_IPU_Show_Freq(page.data());
    EXPECT_EQ(std::string(page.data(), length),
              "current ipu clock frequency: 1000MHz\navailable frequency:\n800MHz\n1000MHz\n850MHz\n");

    // A thousand lines of eight characters make 8000, more than the page of 4096, so the text is
    // cut to 4095, which leaves room for a terminating null.
    const std::vector<IpuOperatingPoint> tooMany(1000, {1200});
    KDRV_IPU_Set_OPP_TB(tooMany.data(), tooMany.size());
    EXPECT_EQ(KDRV_IPU_Show_Freq(page.data()), 4095);
}

TEST_F(Ipu, TouchesNothingUntilItIsMapped) {
    constexpr IpuOperatingPoint kPoints[] = {{900}};
    IpuInitRecord record{};
    EXPECT_EQ(KDRV_IPU_Init(&record), -1);
    EXPECT_EQ(VEMO_IPU_Init(&record), -1);
    EXPECT_EQ(KDRV_IPU_Shutdown_RISCV_IPU(), -1);
    EXPECT_EQ(StartClock(kPoints), -1);
    EXPECT_EQ(KDRV_IPU_Get_Clk_Rate(), -1);
    EXPECT_EQ(KDRV_IPU_clr_irq(), -1);
    EXPECT_EQ(KDRV_IPU_Get_CCIF_Ctrl(), nullptr);
    KDRV_IPU_DLA_PowerOff();
    EXPECT_EQ(board.system.registerAccesses, 0u);
}

}  // namespace
}  // namespace vemo::test
