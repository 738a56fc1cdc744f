/*
 * Drives the MIPI CSI transmitter driver through its public calls and compares the outcome with
 * the chip's registers and with the lines that the simulated transmitter collects. The fixture
 * loads the module and creates the one instance that the driver allows at a time. A test then sets
 * the parameters, which must be accepted before a buffer is sent, and reads back what arrived.
 * Settings written to the sysfs nodes are driver state that later calls pick up. The last test
 * does without the fixture and starts the driver by its own init and exit.
 */
#include <gmock/gmock.h>
#include <vemo/mipitx.h>

#include <numeric>

#include "mipitx/drv/module.h"
#include "mipitx/hal/transmitter.h"
#include "sim/csi_transmitter.h"
#include "sim/panel.h"
#include "tests/support/board.h"

namespace vemo::test {
namespace {

// The accepted baseline that the tests copy and change. At one byte a pixel its lines are 320
// bytes long.
constexpr VemoMipiTxCsiParamConfig kParam{
    .u32Width = 320, .u32Height = 6, .enDataType = VEMO_MIPITX_RAW8, .enLaneNum = 2, .u32BitRate = 300'000'000};

class MipiTx : public testing::Test {
protected:
    // The model is added by its member initialiser, so it is already on the chip when the module
    // loads.
    MipiTx() {
        board.Load();
        VemoMipiTxCsiCreateInstance(&instance);
    }

    Board board;
    sim::CsiTransmitter& model = board.chip.Add<sim::CsiTransmitter>();
    MipiTxCsiCtxEntry* instance = nullptr;
};

TEST_F(MipiTx, LinesEqualTheBufferWithOneEventForEachTrigger) {
    u32 irq = 0;
    u32 events = 0;
    VemoMipiTxCsiGetIrqNum(&irq);
    // Adds up what the check returns, so a second interrupt for the same trigger would make the
    // count 2 and fail the test.
    board.OnInterrupt(irq, [&] { events += VemoMipiTxCsiCheckIrq(); });
    VemoMipiTxCsiEnableIrq(1);

    // The line length is the width times the bits of a pixel over 8: 320 pixels of RAW10 take 320
    // * 10 / 8 = 400 bytes, and of YUV422, at 16 bits, 640.
    const struct {
        u32 type;
        u8 packetType;
        u32 lineBytes;
        u32 pixelClass;
    } cases[] = {{VEMO_MIPITX_YUV422, 0x1E, 640, 4},
                 {VEMO_MIPITX_RAW8, 0x2A, 320, 5},
                 {VEMO_MIPITX_RAW10, 0x2B, 400, 5},
                 {VEMO_MIPITX_RAW12, 0x2C, 480, 5},
                 {VEMO_MIPITX_RAW14, 0x2D, 560, 5}};
    for (const auto& each : cases) {
        VemoMipiTxCsiParamConfig param = kParam;
        param.enDataType = each.type;
        const sim::Memory::Buffer frame = board.Allocate(each.lineBytes * param.u32Height);
        // The bytes count up from the packet type and wrap at 256, so neighbouring lines differ.
        // For RAW8 the first line starts at 0x2A and the second, 320 bytes on, at 0x6A. The start
        // also differs from case to case, so data left from the case before does not pass.
        std::iota(frame.bytes.begin(), frame.bytes.end(), each.packetType);
        // The size is given in pixels, 320 * 6 = 1920 for each type, while the buffer above is
        // sized in bytes.
        const MipiTxCsiProcessConfig process{1, param.u32Width * param.u32Height, frame.bus, each.type};
        ASSERT_TRUE(VemoMipiTxCsiSetParamConfig(instance, &param));
        ASSERT_TRUE(VemoMipiTxCsiProcess(instance, &process));
        board.Run(5ms);

        // The exchange also clears the count for the next case, as the one below empties the
        // model's lines.
        EXPECT_EQ(std::exchange(events, 0), 1u);
        EXPECT_EQ(board.chip.registers.Peek(0x153614) & 7, each.pixelClass);
        const auto lines = std::exchange(model.lines, {});
        ASSERT_EQ(lines.size(), param.u32Height);
        for (u32 y = 0; y < lines.size(); ++y) {
            EXPECT_EQ(lines[y].dataType, each.packetType);
            EXPECT_TRUE(std::ranges::equal(lines[y].bytes, frame.bytes.subspan(y * each.lineBytes, each.lineBytes)));
        }
    }
}

TEST_F(MipiTx, TheLinkGetsItsRateLanesAndTimes) {
    const sim::Panel& synthesiser = board.chip.Add<sim::Panel>();
    VemoMipiTxCsiParamConfig param = kParam;
    param.aenLaneSwap[2] = 3;
    param.aenLaneSwap[3] = 7;
    // The nodes read their numbers as hexadecimal without a prefix: "80 20" comes back as 0x80 and
    // 0x20, and ends in the register pair below as 0x00200080, the second number in the upper
    // half.
    WriteNode("/sys/class/velq/kmipitx/interval", "80 20");
    WriteNode("/sys/class/velq/kmipitx/dbgmg", "12\n");
    EXPECT_THAT(ReadNode("/sys/class/velq/kmipitx/dbgmg"), testing::HasSubstr("DbgLvl: 0x00000012\n"));
    EXPECT_THAT(ReadNode("/sys/class/velq/kmipitx/interval"), testing::HasSubstr("Interval_1: 0x80, Interval_2: 0x20"));
    for (const u32 megabits : {101, 200, 201, 400, 799, 801, 1500, 2000}) {
        param.u32BitRate = megabits * 1'000'000;
        ASSERT_TRUE(VemoMipiTxCsiSetParamConfig(instance, &param));
        // The tolerance grows with the rate, as a divider's rounding does: 1010 Hz at 101 Mbit/s
        // and 20 kHz at 2000.
        EXPECT_NEAR(synthesiser.SynthesiserHz(), param.u32BitRate, param.u32BitRate * 1e-5);
    }
    const MipiTxCsiTimingConfig timing{{1, 2, 3, 3, 5, 6, 7, 8, 9}};
    ASSERT_TRUE(VemoMipiTxCsiSetMipiTimingConfig(instance, &timing));

    const sim::RegisterFile& registers = board.chip.registers;
    EXPECT_EQ(registers.Peek(0x153620), 0x0201u);
    EXPECT_EQ(registers.Peek(0x15351C), 0x3000u);
    EXPECT_EQ(registers.Peek(0x153544), 0x4000u);
    EXPECT_EQ(registers.PeekPair(0x153654), 0x00200080u);
    // The times are packed one to a byte, the first in the lowest: 1, 2, 3, 3 give 0x03030201 and
    // 5 to 8 give 0x08070605. The ninth has a register of its own, 0x1535C8, which the next test
    // reads.
    EXPECT_EQ(registers.PeekPair(0x1535C0), 0x03030201u);
    EXPECT_EQ(registers.PeekPair(0x1535C4), 0x08070605u);
}

// What the hardware reads from registers that the model does not act on.
TEST_F(MipiTx, TheSettingsReachTheirRegisters) {
    const sim::RegisterFile& registers = board.chip.registers;
    const struct {
        u32 address;
        u32 mask;
        u32 value;
    } afterCreate[] = {
        {0x103CC8, 0x0003, 1}, {0x103E86, 0x00FF, 4},      {0x103E98, 0x00FF, 4},      {0x153602, 0x0002, 2},
        {0x153628, 0xFFFF, 2}, {0x1536D0, 0xFFFF, 1},      {0x15368E, 0x00FF, 96},     {0x153680, 0x003F, 0x10},
        {0x113202, 0xFFFF, 0}, {0x1536E0, 0x0FFF, 0x0FFF}, {0x1038B8, 0x1F00, 0x1800}, {0x1536D6, 0x0100, 0x0100},
    };
    // The masks leave out bits that the test makes no claim about. The buffer values 96 and 0x10
    // are those of a create with nothing written to the `thd` node.
    for (const auto& each : afterCreate) {
        EXPECT_EQ(registers.Peek(each.address) & each.mask, each.value) << std::hex << each.address;
    }

    // Sets all bits first, so the zero expected in 0x00C0 has to come from a write by the driver
    // and not from the reset state.
    board.chip.registers.Poke(0x153500, 0xFFFF);
    VemoMipiTxCsiParamConfig param = kParam;
    param.enLaneNum = 4;
    param.u32BitRate = 150'000'000;
    ASSERT_TRUE(VemoMipiTxCsiSetParamConfig(instance, &param));
    // These values fill their fields, so the expected registers equal their masks: 0x1F and 0xF in
    // one register give 0x0F1F. A field that is cut short or spills into its neighbour shows.
    const MipiTxCsiTimingConfig timing{{0x1F, 0xF, 0x3F, 3, 0x1F, 0xF, 0xF, 0xF, 0xF}};
    ASSERT_TRUE(VemoMipiTxCsiSetMipiTimingConfig(instance, &timing));
    const struct {
        u32 address;
        u32 mask;
        u32 value;
    } afterParameters[] = {
        {0x103380, 0xFFFF, 0x2201}, {0x103382, 0xFFFF, 0x0420}, {0x103384, 0xFFFF, 0x0083}, {0x103386, 0xFFFF, 3},
        {0x103394, 0xFFFF, 1},      {0x103396, 0xFFFF, 0},      {0x103388, 0x0F00, 0x0500}, {0x153506, 0x0081, 0x0081},
        {0x153620, 0x0701, 0x0401}, {0x153618, 0xFFFF, 1},      {0x153628, 0x0002, 2},      {0x153500, 0x00C0, 0},
        {0x153502, 0xFFFF, 0},      {0x153568, 0x0100, 0x0100}, {0x15356A, 0x000F, 0},      {0x1535C0, 0x0F1F, 0x0F1F},
        {0x1535C2, 0x033F, 0x033F}, {0x1535C4, 0x0F1F, 0x0F1F}, {0x1535C6, 0x0F0F, 0x0F0F}, {0x1535C8, 0x000F, 0xF},
    };
    for (const auto& each : afterParameters) {
        EXPECT_EQ(registers.Peek(each.address) & each.mask, each.value) << std::hex << each.address;
    }
    // The driver's waits pass on the board's simulated clock, so this holds without the test
    // taking that long.
    EXPECT_GE(board.Now(), 100ms);
}

// The create sets 288 MHz; the other rates come in through the register layer.
TEST_F(MipiTx, EachClockRateSelectsItsSource) {
    // Of the rates without an entry of their own, those up to 320 MHz give 0x1C and those above
    // give 0x18; 320'000'000 and 320'000'001 stand on the two sides of that limit.
    const struct {
        u32 rateHz;
        u32 selection;
    } cases[] = {
        {0, 0x01},           {160'000'000, 0x04}, {216'000'000, 0x10}, {240'000'000, 0x14},
        {288'000'000, 0x18}, {320'000'001, 0x18}, {400'000'000, 0x18}, {320'000'000, 0x1C},
        {300'000'000, 0x1C}, {200'000'000, 0x1C}, {1, 0x1C},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.rateHz);
        // With all bits set beforehand, the check shows that only bits 8 to 12 change: selection
        // 0x10 has to leave 0xF0FF.
        board.chip.registers.Poke(0x1038B8, 0xFFFF);
        board.chip.registers.Poke(0x1536D6, 0);
        board.TakeLog();
        mipitx::HalMipiTxCsiSetClk(each.rateHz);
        EXPECT_EQ(board.chip.registers.Peek(0x1038B8), 0xE0FFu | each.selection << 8);
        EXPECT_EQ(board.chip.registers.Peek(0x1536D6), 0x0100u);
        const std::string line = "Clk " + std::to_string(each.rateHz) + ": " + std::to_string(each.selection) + "\n";
        // A rate of 0 still selects a source, but it does not log this line.
        EXPECT_EQ(board.Logged(line), each.rateHz != 0) << board.Log();
    }
}

TEST_F(MipiTx, RefusesWhatItsRegistersCannotHold) {
    // The register holds the height less one, so 8192 lines are stored as 8191, and 8193 is
    // refused below.
    const VemoMipiTxCsiParamConfig tallest{2, 8192, VEMO_MIPITX_RAW8, 2, 0, 300'000'000};
    ASSERT_TRUE(VemoMipiTxCsiSetParamConfig(instance, &tallest));
    EXPECT_EQ(board.chip.registers.Peek(0x153650), 8191u);
    ASSERT_TRUE(VemoMipiTxCsiSetParamConfig(instance, &kParam));
    // Recording starts after the last accepted call, so the check for emptiness further down
    // covers the refused calls alone.
    const auto& writes = board.chip.registers.Trace();
    // In order: an unknown type, no lines, a line of 32768 * 2 = 65536 bytes, a frame of 4096 *
    // 4096 = 2^24 bytes, one line too many, and too low a rate.
    const VemoMipiTxCsiParamConfig refused[] = {
        {320, 6, 1, 2, 0, 300'000'000},
        {320, 0, VEMO_MIPITX_RAW8, 2, 0, 300'000'000},
        {32768, 2, VEMO_MIPITX_YUV422, 2, 0, 300'000'000},
        {4096, 4096, VEMO_MIPITX_RAW8, 2, 0, 300'000'000},
        {2, 8193, VEMO_MIPITX_RAW8, 2, 0, 300'000'000},
        {320, 6, VEMO_MIPITX_RAW8, 2, 0, 999},
    };
    for (const VemoMipiTxCsiParamConfig& param : refused) {
        EXPECT_FALSE(VemoMipiTxCsiSetParamConfig(instance, &param)) << &param - refused;
    }
    // The limit counts bytes: 2^23 pixels of two bytes are 2^24, the size refused above for a
    // frame.
    const MipiTxCsiProcessConfig tooLong{1, 1 << 23, BusAddr{}, VEMO_MIPITX_YUV422};
    EXPECT_FALSE(VemoMipiTxCsiProcess(instance, &tooLong));
    MipiTxCsiCtxEntry* second;
    EXPECT_FALSE(VemoMipiTxCsiCreateInstance(&second));
    EXPECT_THAT(writes, testing::IsEmpty());

    VemoMipiTxCsiParamConfig stored;
    ASSERT_TRUE(VemoMipiTxCsiGetParamConfig(instance, &stored));
    // A refused call must not replace the stored parameters. The last entry is the one with
    // another rate, so it is the one that this comparison would catch.
    EXPECT_EQ(stored.u32BitRate, kParam.u32BitRate);
}

TEST_F(MipiTx, ANewInstanceTakesTheBufferSettings) {
    WriteNode("/sys/class/velq/kmipitx/thd", "1024\n");
    EXPECT_TRUE(VemoMipiTxCsiDestroyInstance(instance));
    EXPECT_FALSE(VemoMipiTxCsiSetParamConfig(instance, &kParam));
    // The create fails at its second allocation, and the next one has to succeed, so a failed
    // create must not keep the single instance taken.
    board.system.allocations.FailNth(2);
    EXPECT_FALSE(VemoMipiTxCsiCreateInstance(&instance));
    EXPECT_TRUE(VemoMipiTxCsiCreateInstance(&instance));
    EXPECT_EQ(board.chip.registers.Peek(0x153680), 0x20u);
    EXPECT_EQ(board.chip.registers.Peek(0x15368E), 64u);

    // Where the number is one the driver knows, the threshold is 128 less a sixteenth of it: 256
    // gives 128 - 16 = 112. "100" is not known and gives the defaults, 0x10 and 96. A second
    // number, in hexadecimal, replaces the threshold.
    const struct {
        const char* node;
        u32 code;
        u32 threshold;
    } cases[] = {{"128", 0x01, 120}, {"256", 0x00, 112}, {"100", 0x10, 96}, {"256 3c", 0x00, 0x3C}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.node);
        WriteNode("/sys/class/velq/kmipitx/thd", each.node);
        // The node only stores the setting. The registers are written at a create, so the instance
        // has to be made anew for each case.
        EXPECT_TRUE(VemoMipiTxCsiDestroyInstance(instance));
        EXPECT_TRUE(VemoMipiTxCsiCreateInstance(&instance));
        EXPECT_EQ(board.chip.registers.Peek(0x153680), each.code);
        EXPECT_EQ(board.chip.registers.Peek(0x15368E), each.threshold);
    }
}

TEST(BuiltInMipiTx, FollowsItsPlatformDriver) {
    Board board;
    // Stands in for the load of the module, which this test leaves out, so the node and the
    // interrupt number come from this init alone.
    ASSERT_EQ(mipitx::DrvMipiTxCsiModuleInit(), 0);
    EXPECT_TRUE(NodeExists("/sys/class/velq/kmipitx/thd"));
    u32 irq = 0;
    VemoMipiTxCsiGetIrqNum(&irq);
    EXPECT_NE(irq, 0u);

    mipitx::DrvMipiTxCsiModuleExit();
    EXPECT_FALSE(NodeExists("/sys/class/velq/kmipitx/thd"));
}

}  // namespace
}  // namespace vemo::test
