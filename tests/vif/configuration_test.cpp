// What the set-up calls refuse, and what they leave in the registers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vemo/ispscl.h>

#include "isrcb/isrcb.h"
#include "tests/vif/decoder_rig.h"
#include "vif/drv/interrupt.h"
#include "vif/hal/fifo.h"
#include "vif/hal/pads.h"
#include "vif/input.h"
#include "vif/sensor_pins.h"

namespace vemo::test {
namespace {

using sim::BitOf;
using sim::BitsOf;
using vif::DrvVif_InputMask;
using vif::kMaskForUpperLayer;

// Value-initialised, so enable is 0: passing this record to Vemo_VIF_PortSetConfig switches a port
// off.
constexpr VifPortAttr kOff{};
constexpr VifPortAttr kBayerFrames{.enable = 1, .workMode = kVifFrameMode, .pixelFormat = kVifPixelBayerFirst};
constexpr VifPipeAttr kRouted{.enable = 1};

// The driver has to be loaded before Vemo_VIF_Init can succeed, so the constructor runs the two in
// that order. googletest builds a new fixture for each test, so registers, log and driver state on
// the board do not carry over from one test to the next. Cases looped inside one test do share the
// board.
class VifConfigurationTest : public testing::Test {
protected:
    VifConfigurationTest() {
        board.chip.Get<sim::Vif>();
        board.Load();
        Vemo_VIF_Init();
    }

    u32 Peek(u32 bank, u32 index) const { return board.chip.registers.Peek(bank, index); }

    // Brings up a channel in the order the driver needs: the group's bus first, because a device
    // whose group has no bus is refused, then the device, then the pipe that carries it. The port
    // is left to the caller. An ASSERT that fails in here leaves this helper but not the test that
    // called it.
    static void ConfigureMipi(u32 device, u32 pipe, u16 width, VifHdrMode hdr = kVifHdrOff) {
        const VifGroupAttr group{.interfaceMode = kVifIntfMipi, .hdrMode = hdr};
        const VifDevAttr attr{.crop = {0, 0, width, 1080}, .pixelFormat = 42, .precision = kVifPrecision10};
        // Four devices make a group, so device 8 belongs to group 2 and device 5 is channel 1 of
        // group 1.
        ASSERT_EQ(Vemo_VIF_GroupSetConfig(device / 4, &group, nullptr), 0);
        ASSERT_EQ(Vemo_VIF_DevSetConfig(device, &attr), 0);
        ASSERT_EQ(Vemo_VIF_PipeSetConfig(device, pipe, &kRouted), 0);
    }

    Board board;
};

// Two kinds of failure are mixed here: numbers just past the end (group 4, device 16, pipe 8, port
// 2) and valid numbers whose group, device or pipe has not been set up. No call in this test
// succeeds in configuring anything, so device 12, for instance, fails because group 3 has no bus.
TEST_F(VifConfigurationTest, NumbersOutOfRangeAndMissingRecordsFailAndWriteNothing) {
    const VifGroupAttr mipi{.interfaceMode = kVifIntfMipi};
    // This record and the next are wrong in a single field, so a refusal can be put down to that
    // field.
    const VifGroupAttr noBus{.interfaceMode = 7};
    const VifGroupAttr noSuchHdr{.interfaceMode = kVifIntfMipi, .hdrMode = 5};
    const VifDevAttr device{};
    VifPadMux mux{};
    VifPortStat stat{};
    VifRingBufElm buffer{};
    VifChannelInfo info{};
    u32 word = 0;
    u8 byte = 0;
    // A reference to the live list, taken before the calls so that a register write made by one of
    // them would show up in it.
    const auto& writes = board.chip.registers.Trace();
    // The elements of a braced list are evaluated from left to right, so the calls run in the
    // order written.
    const int results[] = {
        Vemo_VIF_GroupSetConfig(4, &mipi, nullptr),
        Vemo_VIF_GroupSetConfig(0, nullptr, nullptr),
        Vemo_VIF_GroupSetConfig(0, &noBus, nullptr),
        Vemo_VIF_GroupSetConfig(0, &noSuchHdr, nullptr),
        Vemo_VIF_GroupEnable(4),
        Vemo_VIF_GroupEnable(0),
        Vemo_VIF_GroupDisable(4),
        Vemo_VIF_GroupReset(4, kVifGroupResetFifo),
        Vemo_VIF_GroupReset(0, 1),
        Vemo_VIF_DevSetConfig(16, &device),
        Vemo_VIF_DevSetConfig(12, &device),
        Vemo_VIF_DevEnable(16),
        Vemo_VIF_DevDisable(16),
        Vemo_VIF_DevReset(0, kVifResetFifoAndDma),
        Vemo_VIF_DevReset(0, 3),
        Vemo_VIF_PipeSetConfig(16, 0, &kRouted),
        Vemo_VIF_PipeSetConfig(0, 8, &kRouted),
        Vemo_VIF_PortSetConfig(8, 0, &kBayerFrames),
        Vemo_VIF_PortSetConfig(0, 2, &kBayerFrames),
        Vemo_VIF_PortSetConfig(0, 0, &kBayerFrames),
        Vemo_VIF_PortStatQuery(8, 0, &stat),
        Vemo_VIF_PortStatQuery(0, 0, &stat),
        Vemo_VIF_QueueFrameBuffer(0, 0, &buffer),
        Vemo_VIF_QueryFrames(16, 0, &word),
        Vemo_VIF_DequeueFrameBuffer(0, 0, nullptr),
        Vemo_VIF_SetVIFDev2SensorPadMux(4, &mux),
        Vemo_VIF_GetVIFDev2SensorPadMux(4, &mux),
        Vemo_VIF_InputMask(16, 0),
        Vemo_VIF_GetInputMask(16, &byte),
        Vemo_VIF_RegisterEventCallback(16, kVifEventFrameStart, nullptr, 0, 0),
        Vemo_VIF_RegisterEventCallback(0, kVifEventLineCountHit, nullptr, 0, 0),
        HalVif_GetInfo(16, &info),
        HalVif_DevID2GroupID(16, &word),
    };
    EXPECT_THAT(results, testing::Each(-1));
    EXPECT_THAT(writes, testing::IsEmpty());
}

// The table holds the refusals that depend on pipe, port, mode and width. The steps after it
// follow ports whose bus has no second port or is absent, down to a port whose pipe is moved to
// another channel while it runs.
TEST_F(VifConfigurationTest, APortThatCannotRunIsRefusedAndStaysOff) {
    VifPortAttr realTime = kBayerFrames;
    realTime.workMode = kVifRealTime;
    VifPortAttr noSuchMode = kBayerFrames;
    noSuchMode.workMode = 2;
    // Real time is for port 0 of pipes 0 to 2. An HDR pair also takes the pipe after the one
    // named, so pipe 7 has no partner. The wide pair is refused on device 4 even though that is
    // the first channel of its group; device 0 is accepted with the same width in
    // WideHdrTakesTwoFifosAndItsDisableGivesThemBack.
    const struct {
        const char* why;
        u32 device;
        u32 pipe;
        u32 port;
        u16 width;
        VifHdrMode hdr;
        VifPortAttr attr;
    } kCases[] = {
        {"real time beyond pipe 2", 0, 3, 0, 1920, kVifHdrOff, realTime},
        {"real time on port 1", 0, 0, 1, 1920, kVifHdrOff, realTime},
        {"Bayer on port 1", 0, 0, 1, 1920, kVifHdrOff, kBayerFrames},
        {"a work mode that does not exist", 0, 5, 0, 1920, kVifHdrOff, noSuchMode},
        {"HDR on the last pipe", 0, 7, 0, 1920, kVifHdrVirtualChannel, kBayerFrames},
        {"wide HDR beyond channel 0", 4, 1, 0, 3840, kVifHdrVirtualChannel, kBayerFrames},
    };
    for (const auto& [why, device, pipe, port, width, hdr, attr] : kCases) {
        SCOPED_TRACE(why);
        Vemo_VIF_Init();
        ConfigureMipi(device, pipe, width, hdr);
        EXPECT_EQ(Vemo_VIF_PortSetConfig(pipe, port, &attr), -1);

        // Only enabled ports have their DMA reset.
        board.TakeLog();
        EXPECT_EQ(Vemo_VIF_DevReset(device, kVifResetFifoAndDma), 0);
        // The log was emptied just before the reset, so a line found here could come from nothing
        // but that reset. Its absence shows that the refused port was not left marked as enabled.
        EXPECT_FALSE(board.Logged("rst dma"));
        // Switching off a port that never came on counts as success.
        EXPECT_EQ(Vemo_VIF_PortSetConfig(pipe, port, &kOff), 0);
    }

    const VifGroupAttr parallel{.interfaceMode = kVifIntfParallel};
    const VifDevAttr device{.crop = {0, 0, 16, 10}, .precision = kVifPrecision8};
    Vemo_VIF_Init();
    ASSERT_EQ(Vemo_VIF_GroupSetConfig(0, &parallel, nullptr), 0);
    ASSERT_EQ(Vemo_VIF_DevSetConfig(0, &device), 0);
    ASSERT_EQ(Vemo_VIF_PipeSetConfig(0, 6, &kRouted), 0);
    EXPECT_EQ(Vemo_VIF_PortSetConfig(6, 1, &kBayerFrames), -1) << "a parallel sensor has no second port";

    // A pipe may carry a channel of a group that was never given a bus, and its port has nothing to run on.
    Vemo_VIF_Init();
    // Routing does not look at the bus: device 12 is in group 3, which has none, and the pipe
    // accepts it. The refusal comes later, from the port.
    ASSERT_EQ(Vemo_VIF_PipeSetConfig(12, 3, &kRouted), 0);
    EXPECT_EQ(Vemo_VIF_PortSetConfig(3, 0, &kBayerFrames), -1) << "a group without a bus";
    board.TakeLog();
    EXPECT_EQ(Vemo_VIF_DevReset(12, kVifResetFifoAndDma), 0);
    EXPECT_FALSE(board.Logged("rst dma"));
    EXPECT_EQ(Vemo_VIF_PortSetConfig(3, 0, &kOff), 0) << "and switching it off is no failure";

    // But a port switched on while its pipe carried a channel with a bus is not switched off by the one without.
    ConfigureMipi(0, 3, 1920);
    // From here the port on pipe 3 runs for device 0. The pipe is then moved to device 12, and the
    // switch-off fails, unlike the one above, because this time there is a running port to stop.
    // Moving the pipe back to device 0 lets the same call succeed.
    ASSERT_EQ(Vemo_VIF_PortSetConfig(3, 0, &kBayerFrames), 0);
    ASSERT_EQ(Vemo_VIF_PipeSetConfig(12, 3, &kRouted), 0);
    EXPECT_EQ(Vemo_VIF_PortSetConfig(3, 0, &kOff), -1);
    board.TakeLog();
    EXPECT_EQ(Vemo_VIF_DevReset(12, kVifResetFifoAndDma), 0);
    EXPECT_TRUE(board.Logged("rst dma")) << "the port still runs";
    ASSERT_EQ(Vemo_VIF_PipeSetConfig(0, 3, &kRouted), 0);
    EXPECT_EQ(Vemo_VIF_PortSetConfig(3, 0, &kOff), 0);
}

// Buffers that an earlier run left in a ring are not written by the next one.
TEST_F(VifConfigurationTest, EnablingAPortEmptiesItsRing) {
    const VifRingBufElm buffer{.address = BusAddr{0x100000}, .pitch = 256, .crop = {0, 0, 64, 24}};
    // device names the channel that gets the buffer, pipe the ring that is queried, and portPipe
    // the pipe whose port is switched. They differ for the second exposure of an HDR pair: the
    // port of pipe 3 drives both exposures, while device 9 and pipe 4 belong to the second.
    const auto leaveABufferAndRestart = [&](u32 device, u32 pipe, u32 portPipe, const VifPortAttr& attr) {
        ASSERT_EQ(Vemo_VIF_PortSetConfig(portPipe, 0, &attr), 0);
        ASSERT_EQ(Vemo_VIF_QueueFrameBuffer(device, 0, &buffer), 0);
        // The buffer is still in the ring when the port goes off. If the next enable kept it, the
        // write index would not be 0 or a slot would not be idle.
        ASSERT_EQ(Vemo_VIF_PortSetConfig(portPipe, 0, &kOff), 0);
        ASSERT_EQ(Vemo_VIF_PortSetConfig(portPipe, 0, &attr), 0);
        VifPortStat stat{};
        ASSERT_EQ(Vemo_VIF_PortStatQuery(pipe, 0, &stat), 0);
        EXPECT_EQ(stat.writeIndex, 0u);
        EXPECT_THAT(stat.slotState, testing::Each(kVifBufferIdle));
    };
    {
        SCOPED_TRACE("MIPI");
        ConfigureMipi(0, 5, 1920);
        leaveABufferAndRestart(0, 5, 5, kBayerFrames);
    }
    {
        SCOPED_TRACE("the second exposure of HDR");
        ConfigureMipi(8, 3, 1920, kVifHdrVirtualChannel);
        // Device 8 on pipe 3 is the first exposure, so the second is device 9 on pipe 4. It has no
        // set-up of its own; configuring the first one covers the pair.
        leaveABufferAndRestart(9, 4, 3, kBayerFrames);
    }
    {
        SCOPED_TRACE("BT656");
        DecoderRig::ConfigureGroup(1, kVifMultiplexOne);
        DecoderRig::ConfigureDevice(4, 2);
        leaveABufferAndRestart(4, 2, 2, DecoderRig::kYuvPort);
    }
}

// The record differs from a working scaled port in the crop width alone, and the log line ties the
// refusal to the step that enables that output.
TEST_F(VifConfigurationTest, AScaledPortWithAnEmptyCropIsRefused) {
    VifPortAttr port = DecoderRig::kScaledPort;
    port.crop.width = 0;
    DecoderRig::ConfigureGroup(0, kVifMultiplexOne);
    DecoderRig::ConfigureDevice(0, 0);
    EXPECT_EQ(Vemo_VIF_PortSetConfig(0, 1, &port), -1);
    EXPECT_TRUE(board.Logged("YUV2B Enable Fail"));
}

// The pitch counts units of 16 bytes: 1920 pixels of 10 bits are 2400 bytes, or 150, and
// compressed to 8 bits they are 1920 bytes, or 120. The second value is a count less one: 1920 / 4
// - 1 = 479 for plain lines and 1920 / 8 - 1 = 239 for compressed ones. Threshold and burst change
// with the width and, in the last case, with the package type.
TEST_F(VifConfigurationTest, TheDmaGetsThePitchAndBusSettingsOfItsLayout) {
    const struct {
        u16 width;
        bool compress;
        u32 package;
        std::array<u32, 5> pitchUnitsPrecisionThresholdBurst;
    } kCases[] = {
        {1920, false, 0, {150, 479, 5, 30, 64}},
        {1920, true, 0, {120, 239, 6, 30, 64}},
        {1280, true, 0, {80, 159, 6, 20, 48}},
        {1280, true, 2, {80, 159, 6, 17, 62}},
    };
    for (const auto& [width, compress, package, expected] : kCases) {
        VifPortAttr port = kBayerFrames;
        port.compress = compress;
        // Set before the port is switched on, since that is the call that programs the bus
        // settings checked below.
        board.chip.packageType = package;
        ConfigureMipi(0, 5, width);
        ASSERT_EQ(Vemo_VIF_PortSetConfig(5, 0, &port), 0);

        // Port 0 of pipe 5 uses engine 5, the second of the four in this bank. Its registers
        // therefore start at 0x20 and its four-bit field in register 0x79 is bits 4-7. Engine 2,
        // in a later test, starts at 0x40 of its bank and has bits 8-11.
        const auto engine = [&](u32 index) { return Peek(0x130B, 0x20 + index); };
        EXPECT_EQ(
            (std::array{engine(0x01), engine(0x04), BitsOf(engine(0x00), 8, 11), engine(0x0C) & 0xFF, engine(0x0D)}),
            expected);
        EXPECT_EQ(BitsOf(engine(0x0C), 8, 13), 15u) << "the high-priority threshold";
        EXPECT_FALSE(BitOf(engine(0x00), 7)) << "no high priority";
        // The height is stored less one, 1080 - 1 = 1079, with bit 15 set beside it.
        EXPECT_EQ(engine(0x05), 0x8000u | 1079);
        EXPECT_EQ(engine(0x09), 0x8000u);
        EXPECT_EQ(BitOf(Peek(0x130B, 0x78), 5), compress);
        EXPECT_EQ(BitsOf(Peek(0x130B, 0x79), 4, 7), compress ? 0x6u : 0x5u)
            << "four pixels packed at the top, and the sensor precision's two bits";
        // The last pixel of the line, 1919 for a width of 1920, is given for compressed lines;
        // without compression the register has to be 0.
        EXPECT_EQ(Peek(0x130B, 0x59), compress ? width - 1u : 0);
    }
}

// Registers 0x08 to 0x0B of bank 0x1303 belong to FIFOs 0 to 3, and 0x14 and 0x15 to pipes 4 and
// 5, the two that the pair occupies. While the pair runs, the low digit of FIFO 1 is 0, so it is
// fed by group 0; after the disable it is 1 again, its own group.
TEST_F(VifConfigurationTest, WideHdrTakesTwoFifosAndItsDisableGivesThemBack) {
    const auto fifos = [&] { return std::array{Peek(0x1303, 0x08), Peek(0x1303, 0x09)}; };
    const auto pipes = [&] { return std::array{Peek(0x1303, 0x14), Peek(0x1303, 0x15)}; };
    // Both widths count as wide. The second pass also shows that a pair can be set up again after
    // the first one has been switched off.
    for (const u16 width : {2560, 3840}) {
        SCOPED_TRACE(width);
        ConfigureMipi(0, 4, width, kVifHdrLineOverlap);
        ASSERT_EQ(Vemo_VIF_PortSetConfig(4, 0, &kBayerFrames), 0);
        EXPECT_THAT(fifos(), testing::ElementsAre(0x0000, 0x0100));
        EXPECT_THAT(pipes(), testing::ElementsAre(0x0101, 0x0000));

        ASSERT_EQ(Vemo_VIF_PortSetConfig(4, 0, &kOff), 0);
        EXPECT_THAT(fifos(), testing::ElementsAre(0x0000, 0x0001));
        EXPECT_THAT(pipes(), testing::ElementsAre(0x0304, 0x0304));
        EXPECT_EQ(Peek(0x1302, 0x12), 0u) << "both DMAs are disconnected, though the record says real time";
    }

    const VifGroupAttr mipi{.interfaceMode = kVifIntfMipi};
    const VifDevAttr attr{.crop = {0, 0, 1920, 1080}, .pixelFormat = 42, .precision = kVifPrecision10};
    ASSERT_EQ(Vemo_VIF_GroupSetConfig(3, &mipi, nullptr) | Vemo_VIF_DevSetConfig(12, &attr), 0);
    EXPECT_EQ(Peek(0x1303, 0x0B), 0x1003u) << "the last FIFO takes every virtual channel of group 3";
}

// No frames are sent in this test, so unmasking returns 0 at once only if the HDR mode of the
// first set-up is gone. A group that still counted as HDR would sit waiting for a frame that never
// comes.
TEST_F(VifConfigurationTest, AGroupThatLeavesMipiLeavesHdrToo) {
    ConfigureMipi(0, 0, 1920, kVifHdrVirtualChannel);
    DecoderRig::ConfigureGroup(0, kVifMultiplexOne);
    EXPECT_EQ(Vemo_VIF_InputMask(0, 0), 0) << "an HDR pair would wait for a frame";
}

// One pipe, fed with YUV by device 4, has its port switched through several formats and modes. The
// checks follow what must be turned on for each of them and, just as important, what must be
// turned off again when the port changes or stops.
TEST_F(VifConfigurationTest, TheConverterAndTheYuvPipeFollowThePort) {
    const auto converter = [&](u32 index) { return board.chip.registers.Peek(0x130940 + 2 * index); };
    const VifPipeAttr halved{.enable = 1, .downSample = 1};
    const VifPortAttr bayer{.enable = 1, .workMode = kVifFrameMode, .pixelFormat = 44};
    const VifPortAttr yuv{.enable = 1, .workMode = kVifRealTime, .pixelFormat = kVifPixelYuyv};
    DecoderRig::ConfigureGroup(1, kVifMultiplexOne);
    DecoderRig::ConfigureDevice(4, 2, kVifPixelYuyv);
    ASSERT_EQ(Vemo_VIF_PipeSetConfig(4, 2, &halved), 0);
    EXPECT_EQ(board.chip.registers.Peek(0x130382), 0x0404u) << "the down-sampler swaps Y and C, not the converter";

    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 0, &bayer), 0);
    // The third value is exactly 3 << 2 = 12, so the guard field in bits 4-10 is 0: frames that go
    // to memory need no gap between lines. The real-time port further down gets 6 there.
    EXPECT_THAT((std::array{converter(0), converter(1), converter(2)}), testing::ElementsAre(1, 7, 3 << 2));
    EXPECT_EQ(BitsOf(Peek(0x1308, 0x40), 8, 11), 7u) << "the converted mosaic is stored with 12 bits";
    EXPECT_EQ(BitsOf(Peek(0x1308, 0x79), 8, 11), 0x7u) << "12-bit samples, four packed at the top";
    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 0, &kOff), 0);
    // The converter goes off with the port. Left on, it would also convert for the YUV port that
    // comes next.
    EXPECT_EQ(converter(0), 0u);
    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 0, &DecoderRig::kYuvPort), 0);
    EXPECT_EQ(BitsOf(Peek(0x1308, 0x79), 8, 11), 0x2u) << "16-bit YUV samples, not packed";
    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 0, &kOff), 0);

    VifPortAttr live = bayer;
    live.workMode = kVifRealTime;
    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 0, &live), 0);
    EXPECT_EQ(BitsOf(converter(2), 4, 10), 6u) << "guard cycles between the lines into the ISP";
    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 0, &kOff), 0);

    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 0, &yuv), 0);
    EXPECT_TRUE(BitOf(Peek(0x1302, 0x03), 1));
    // The port goes from real-time YUV straight to Bayer frames, with no switch-off in between.
    // Bit 1 belongs to the earlier format, and it has to be clear at the end although the port's
    // last record was a Bayer one.
    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 0, &bayer), 0);
    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 0, &kOff), 0);
    EXPECT_FALSE(BitOf(Peek(0x1302, 0x03), 1));

    // The second port scales into a mosaic of the last Bayer order when asked for YUV, and its DMA, engine 10, stores
    // the scaled size.
    VifPortAttr scaled = DecoderRig::kScaledPort;
    scaled.pixelFormat = kVifPixelUyvy;
    ASSERT_EQ(Vemo_VIF_PortSetConfig(2, 1, &scaled), 0);
    EXPECT_EQ(BitsOf(board.chip.registers.Peek(0x134D04), 0, 1), 2u) << "Bayer order 3";
    // Port 1 of pipe 2 uses engine 10, which is 8 + 2. It stores half the height, again less one
    // and with bit 15 set.
    EXPECT_EQ(Peek(0x1348, 0x45), 0x8000u | (DecoderRig::kHeight / 2 - 1));
}

// The line comes earlier in a taller frame: 30 % before the end below 480 lines, 40 % below 720, 50 % from 720 on.
TEST_F(VifConfigurationTest, Bt656ChannelsShareTheInterruptLineOfTheShortest) {
    // The percentage is taken off in whole lines, rounded down, which leaves the result rounded
    // up. For 576 lines, 40 % is 230.4, so 576 - 230 = 346; for 719 it is 287.6, so 719 - 287 =
    // 432; for 479, 30 % is 143.7, so 479 - 143 = 336. In the first case the device with height 0
    // is left out of the comparison, otherwise the line would be 0.
    const struct {
        std::vector<u16> heights;  // of devices 0, 1, ...; 0 for none
        u32 line;
    } kCases[] = {
        {{1080, 0, 576, 720}, 346},
        {{720}, 360},
        {{1080, 719}, 432},
        {{480}, 288},
        {{479, 1080}, 336},
        {{1080}, 540},  // group 2 again, whose disable must have forgotten its 720 lines
        {{1080}, 540},  // group 3 again, whose disable must have forgotten the 719 lines of its second channel
    };
    for (u32 group = 0; const auto& [heights, line] : kCases) {
        SCOPED_TRACE(line);
        // Counting up before use makes the cases run on groups 1, 2, 3, 0, 1, 2, 3. Groups 1 to 3
        // thus come round a second time, and a height remembered from the first round would give a
        // wrong line. Adding a case or changing the order shifts the groups that the notes in the
        // table refer to.
        group = (group + 1) % kVifGroupCount;
        DecoderRig::ConfigureGroup(group, kVifMultiplexFour);
        for (u32 device = 0; device < heights.size(); ++device) {
            const VifDevAttr attr{.crop = {0, 0, 720, heights[device]}};
            ASSERT_EQ(Vemo_VIF_DevSetConfig(4 * group + device, &attr), 0);
        }
        const u32 bank = 0x1304 + group;
        // All four channels must report the shared line, also those for which the case names no
        // device: with {720} alone, each reads 360. The first write carries the channel number,
        // and both writes have to come before the read.
        for (u32 channel = 0; channel < 4; ++channel) {
            board.chip.registers.Write(sim::RegisterAt(bank, 0x40), 0x8600 | channel);
            board.chip.registers.Write(sim::RegisterAt(bank, 0x3E), 0);
            EXPECT_EQ(Peek(bank, 0x46), line);
        }
        ASSERT_EQ(Vemo_VIF_GroupDisable(group), 0);
    }
}

// Both buses take the ITU decoder; BT1120 carries luma and chroma side by side and skips the BT656 set-up, which takes
// the syncs from the stream with the hsync delay on and a vsync delay of 3.
TEST_F(VifConfigurationTest, EachItuBusSelectsItsOwnInput) {
    const struct {
        VifIntfMode mode;
        bool sideBySide;     // reg 0x3c bit 1
        bool channelDetect;  // reg 0x30 bit 1
        u32 horizontalCrop;  // reg 0x33
        u32 syncSources;     // reg 0x06 bits 7-9: bit swap, hsync and vsync from the stream
        u32 syncDelays;      // reg 0x07 bits 0, 1, 8-9 and 12
        u32 vsyncDelay;      // reg 0x31 bits 0-1
        u32 bt656Pins;       // pad 1's BT656 pins, bank 0x103c reg 0x6b bits 0-3
        u32 bt1120Pins;      // and its BT1120 pins, reg 0x77 bits 0-1
    } kCases[] = {
        {kVifIntfBt656, false, true, 0xFFFF, 0x0300, 0x1300, 3, 5, 0},
        {kVifIntfBt1120, true, false, 0, 0, 0, 0, 0, 2},
        {kVifIntfBt1120Interleaved, true, false, 0, 0, 0, 0, 0, 2},
    };
    // The board's modes of pad 1, which feeds group 2.
    for (u32 index = 0; index < vif::kPadModeCount; ++index) {
        const std::string_view property = vif::PadModeProperty(index);
        if (property == "vif_sr1_bt656_mode" || property == "vif_sr1_bt1120_mode") {
            // The two modes are picked to differ, 5 and 2, so the pin checks can tell which
            // property was used. They must be in place before the group is configured, as that
            // call sets the pins.
            vif::HalVifSetVifSnrPadMode(index, property == "vif_sr1_bt656_mode" ? 5 : 2);
        }
    }
    for (const auto& [mode, sideBySide, channelDetect, horizontalCrop, syncSources, syncDelays, vsyncDelay, bt656Pins,
                      bt1120Pins] : kCases) {
        SCOPED_TRACE(mode);
        constexpr u32 kBank = 0x1306;  // group 2
        // The registers start each case with values that the set-up has to change. Here bit 1 is
        // set, so its release can be seen, and bits 8-12 are all ones, so the 4 expected there
        // must have been written. Without this, a case could pass on what the one before it left
        // behind.
        board.chip.registers.Poke(sim::RegisterAt(kBank, 0x00), 0x1F02);
        board.chip.registers.Poke(sim::RegisterAt(kBank, 0x06), 0x1000);
        board.chip.registers.Poke(sim::RegisterAt(kBank, 0x07), 0);
        board.chip.registers.Poke(sim::RegisterAt(kBank, 0x30), 0);
        board.chip.registers.Poke(sim::RegisterAt(kBank, 0x31), 0);
        board.chip.registers.Poke(sim::RegisterAt(kBank, 0x33), 0);
        board.chip.registers.Poke(sim::RegisterAt(kBank, 0x3C), 0);
        board.chip.registers.Poke(sim::RegisterAt(0x103C, 0x75), 0x0003);  // pad 1's MIPI control pins
        const VifGroupAttr attr{.interfaceMode = mode, .multiplexMode = kVifMultiplexOne};
        ASSERT_EQ(Vemo_VIF_GroupSetConfig(2, &attr, nullptr), 0);
        EXPECT_EQ(BitsOf(Peek(kBank, 0x00), 8, 12), 4u);
        EXPECT_FALSE(BitOf(Peek(kBank, 0x00), 1)) << "status reset released";
        EXPECT_FALSE(BitOf(Peek(kBank, 0x06), 12)) << "YUV input";
        EXPECT_TRUE(BitOf(Peek(kBank, 0x3C), 0)) << "time division on";
        EXPECT_EQ(BitOf(Peek(kBank, 0x3C), 1), sideBySide);
        EXPECT_EQ(BitOf(Peek(kBank, 0x30), 1), channelDetect);
        EXPECT_EQ(Peek(kBank, 0x33), horizontalCrop);
        // The mask keeps bits 7-9. For BT656, 0x0300 means that bits 8 and 9 are set, both syncs
        // taken from the stream, while bit 7, the bit swap, stays 0.
        EXPECT_EQ(Peek(kBank, 0x06) & 0x0380, syncSources);
        EXPECT_EQ(Peek(kBank, 0x07) & 0x1303, syncDelays);
        EXPECT_EQ(BitsOf(Peek(kBank, 0x31), 0, 1), vsyncDelay);
        EXPECT_EQ(BitsOf(Peek(0x103C, 0x6B), 0, 3), bt656Pins);
        EXPECT_EQ(BitsOf(Peek(0x103C, 0x77), 0, 1), bt1120Pins);
        EXPECT_EQ(BitsOf(Peek(0x103C, 0x75), 0, 1), 0u) << "the control pins given up";
        EXPECT_TRUE(BitOf(Peek(0x103C, 0x59), 0)) << "ITU pads of pads 2 and 3, which take the group number";
        EXPECT_EQ(BitsOf(Peek(0x1303, 0x0A), 8, 12), 0u) << "one channel needs no virtual channels";
    }

    const VifGroupAttr noMultiplex{.interfaceMode = kVifIntfBt656, .multiplexMode = kVifMultiplexNone};
    // An unsupported multiplex mode is reported in the log, but the call still returns 0, so a
    // caller cannot tell from the result.
    EXPECT_EQ(Vemo_VIF_GroupSetConfig(2, &noMultiplex, nullptr), 0);
    EXPECT_TRUE(board.Logged("BT656 not support eMultiplexMode 3\n"));
}

// Each reset pulses its own bits: a DMA's bank reset, and a FIFO's reset followed by its release.
TEST_F(VifConfigurationTest, EachResetPulsesItsOwnBits) {
    ConfigureMipi(8, 5, 1920);
    ASSERT_EQ(Vemo_VIF_PortSetConfig(5, 0, &kBayerFrames), 0);
    // Not const, because the loop empties the list before each reset.
    std::vector<sim::RegisterWrite>& writes = board.chip.registers.Trace();
    // "-b" and "+b" for a reset bit that falls or rises, "r+b" for a FIFO released, "dma-b" and "dma+b" in the bank
    // of DMAs 8-15.
    const auto edges = [&] {
        // Turns the trace into a list of edges in the order of the writes. Within a single write
        // the falling bits are listed before the rising ones.
        std::vector<std::string> seen;
        const auto note = [&](const char* prefix, u32 bits, char sign) {
            for (u32 bit = 0; bit < 16; ++bit) {
                if (BitOf(bits, bit)) {
                    seen.push_back(sim::Format("%s%c%u", prefix, sign, bit));
                }
            }
        };
        for (const sim::RegisterWrite& write : writes) {
            const char* prefix = write.address == sim::RegisterAt(0x1302, 0x09)   ? ""
                                 : write.address == sim::RegisterAt(0x1302, 0x18) ? "r"
                                 : write.address == sim::RegisterAt(0x1342, 0x46) ? "dma"
                                                                                  : nullptr;
            // Tested against nullptr and not for emptiness, since the empty prefix stands for
            // register 0x09.
            if (prefix != nullptr) {
                note(prefix, write.Falling(), '-');
                note(prefix, write.Rising(), '+');
            }
        }
        return seen;
    };
    // In register 0x09, bits 8-11 are the FIFOs of groups 0 to 3: device 8 is in group 2 and moves
    // bit 10, and group 3 moves bit 11. The release that follows uses the bare group number, hence
    // "r+2" and "r+3". The interface reset has an empty list: it touches none of the three
    // registers.
    const struct {
        const char* name;
        std::function<int()> reset;
        std::vector<std::string> edges;
    } kCases[] = {
        {"interface", [] { return Vemo_VIF_DevReset(8, kVifResetInterface); }, {}},
        {"DMA", [] { return Vemo_VIF_DevReset(8, kVifResetDma); }, {"-5", "+5", "dma-0", "dma+0"}},
        {"FIFO and DMA", [] { return Vemo_VIF_DevReset(8, kVifResetFifoAndDma); }, {"-4", "+4", "-10", "+10", "r+2"}},
        {"group FIFO", [] { return Vemo_VIF_GroupReset(3, kVifGroupResetFifo); }, {"-11", "+11", "r+3"}},
    };
    for (const auto& [name, reset, expected] : kCases) {
        SCOPED_TRACE(name);
        // The reset bits start high and the release register starts at 0, so a correct pulse gives
        // a fall followed by a rise, and a release gives a rise. Bits already low would hide the
        // fall.
        board.chip.registers.Poke(sim::RegisterAt(0x1302, 0x09), 0x0F78);
        board.chip.registers.Poke(sim::RegisterAt(0x1302, 0x18), 0);
        board.chip.registers.Poke(sim::RegisterAt(0x1342, 0x46), 0x0001);
        // Drops what the set-up and the previous case recorded, so that the list holds the writes
        // of this reset alone.
        writes.clear();
        ASSERT_EQ(reset(), 0);
        EXPECT_EQ(edges(), expected);
    }
}

// A group's own interrupts, bits 0-7: masked, or masked, cleared and only then unmasked, so that nothing left over
// from before is raised. They belong to the group's first channel.
TEST_F(VifConfigurationTest, EnablingTheInterruptsClearsThemFirst) {
    constexpr u32 kMask = sim::RegisterAt(0x1305, 0x5B);
    constexpr u32 kClear = sim::RegisterAt(0x1305, 0x5D);
    const struct {
        u32 channel;
        bool on;
        std::vector<std::string> writes;  // "register=bits 0-8" after each write
    } kCases[] = {
        {4, true, {"mask=1ff", "clear=ff", "clear=0", "mask=100"}},
        {4, false, {"mask=1ff"}},
        {5, true, {}},
    };
    std::vector<sim::RegisterWrite>& writes = board.chip.registers.Trace(kMask, kClear);
    for (const auto& [channel, on, expected] : kCases) {
        SCOPED_TRACE(channel);
        // 0x155 sets some of bits 0-7 and also bit 8, which is not one of the group's own. Masking
        // gives 0x155 | 0xFF = 0x1FF and unmasking leaves 0x100, so bit 8 comes through both.
        board.chip.registers.Poke(kMask, 0x155);
        writes.clear();
        EXPECT_EQ(vif::DrvVif_EnableInterrupt(channel, on), 1);
        std::vector<std::string> seen;
        for (const sim::RegisterWrite& write : writes) {
            seen.push_back(sim::Format("%s=%x", write.address == kMask ? "mask" : "clear", write.value & 0x1FF));
        }
        EXPECT_EQ(seen, expected);
    }
}

// Enabling the group registers a handler for interrupt 57, and disabling it takes that handler
// away. Another owner then registers for the same interrupt, and a second disable must leave that
// registration alone. The final interrupt therefore reaches the other owner, while the group's own
// count stays at 1.
TEST_F(VifConfigurationTest, AGroupHoldsOneFifoFullRegistrationAndNeverDropsAnothers) {
    // Static, because the callbacks are plain function pointers and their lambdas cannot capture.
    // They are set to zero by hand because static variables keep their values if the test is
    // repeated in the same process.
    static u32 events;
    static u32 othersEvents;
    events = othersEvents = 0;
    const auto count = [](u32 group, VifEventType event, void*, u32) { events += group == 1 && event == 4; };
    Vemo_VIF_RegisterEventCallback(1, kVifEventFifoFull, count, 0, 0);
    DecoderRig::ConfigureGroup(1, kVifMultiplexOne);
    ASSERT_EQ(Vemo_VIF_GroupEnable(1), 0);
    ISRCB_Proc(ISRCB_ID{57});

    ASSERT_EQ(Vemo_VIF_GroupDisable(1), 0);
    ISRCB_RegisterCallback(
        ISRCB_ID{57}, [](u32) { ++othersEvents; }, 0);
    ASSERT_EQ(Vemo_VIF_GroupDisable(1), 0);
    ISRCB_Proc(ISRCB_ID{57});
    EXPECT_EQ(events, 1u);
    EXPECT_EQ(othersEvents, 1u);
}

// The mask bit is the sum of separate wishes: the input opens when the last requester that masked
// it lets go, not when any one of them does.
TEST_F(VifConfigurationTest, AnInputStaysMaskedWhileAnyRequesterAsksForIt) {
    const auto masked = [&] { return BitOf(Peek(0x1305, 0x09), 0); };  // group 1, sub-channel 1
    // After both have masked, the upper layer lets go and the input stays masked for requester 1.
    // Requester 9 has no say: its unmask does not open the input and its later mask does not close
    // it.
    const struct {
        u32 requester;
        bool mask;
        bool expected;
    } kSteps[] = {
        {kMaskForUpperLayer, true, true},
        {1, true, true},
        {kMaskForUpperLayer, false, true},
        {9, false, true},
        {1, false, false},
        {9, true, false},
    };
    for (const auto& [requester, mask, expected] : kSteps) {
        DrvVif_InputMask(5, mask, requester);
        EXPECT_EQ(masked(), expected) << "requester " << requester << (mask ? " masks" : " unmasks");
    }

    // The upper layer's wish counts even when the input is already masked for another requester.
    DrvVif_InputMask(5, true, 1);
    ASSERT_EQ(Vemo_VIF_InputMask(5, 1), 0);
    // Requester 1 is gone now, so what keeps the input masked is the upper layer's wish, which was
    // made while the bit was already set.
    DrvVif_InputMask(5, false, 1);
    EXPECT_TRUE(masked());
}

// A pair takes a device and the one after it. Device 7 is the last of group 1, so its partner
// would be device 8, in group 2. Device 6 pairs with 7 and is accepted in the same modes.
TEST_F(VifConfigurationTest, AnHdrPairCannotStartOnTheLastDeviceOfAGroup) {
    const VifDevAttr attr{.crop = {0, 0, 1920, 1080}, .pixelFormat = 42, .precision = kVifPrecision10};
    for (const u32 mode : {kVifHdrVirtualChannel, kVifHdrLineOverlap, kVifHdrLineInterleaved}) {
        SCOPED_TRACE(mode);
        const VifGroupAttr hdr{.interfaceMode = kVifIntfMipi, .hdrMode = mode};
        ASSERT_EQ(Vemo_VIF_GroupSetConfig(1, &hdr, nullptr), 0);
        // Taken after the group call, whose own writes are allowed, so the list covers the two
        // refused calls and nothing else.
        const auto& writes = board.chip.registers.Trace();
        EXPECT_EQ(Vemo_VIF_DevSetConfig(7, &attr), -1);
        EXPECT_EQ(Vemo_VIF_DevEnable(7), -1);
        EXPECT_THAT(writes, testing::IsEmpty());
        EXPECT_EQ(Vemo_VIF_DevSetConfig(6, &attr), 0);
    }
}

// Each case has a board of its own instead of the fixture's, since the modes must be in the device
// tree before the driver is loaded and the pin registers must start out untouched.
TEST(VifPads, TheBoardsModesReachThePinsOfEachBus) {
    // The registers are listed in ascending order, as the comparison takes order into account. For
    // BT656, pads 2 and 3 use the modes given for pads 0 and 1: pad 3 gets the 9 of
    // vif_sr1_bt656_mode and pad 2 the 6 of vif_sr0_bt656_mode. A pad that cannot take the bus
    // returns -2 and leaves every pin register alone.
    const struct {
        u32 pad;
        u32 bus;
        int result;
        std::vector<std::pair<u32, u32>> registers;
    } kCases[] = {
        {0, 0, 0, {{0x69, 0x02C0}, {0x6A, 0x0020}}},
        {1, 0, 0, {{0x6B, 0x0040}, {0x75, 0x2110}}},
        {1, 1, 0, {{0x6B, 0x0400}, {0x75, 0x3002}}},
        {2, 1, 0, {{0x69, 0x6400}, {0x7A, 0x0021}}},
        {3, 1, 0, {{0x6B, 0x1000}, {0x76, 0x1231}}},
        {3, 3, 0, {{0x6B, 0x0009}}},
        {0, 3, 0, {{0x69, 0x0040}, {0x6A, 0x0006}}},
        {2, 3, 0, {{0x6A, 0x0006}}},
        {0, 4, 0, {{0x6A, 0x0300}}},
        {1, 4, 0, {{0x77, 0x0002}}},
        {2, 0, -2, {}},
        {4, 1, -2, {}},
    };
    const std::pair<const char*, u32> kModes[] = {
        {"vif_sr0_par_mode", 2},       {"vif_sr0_par_rst_mode", 1},    {"vif_sr0_par_pdn_mode", 2},
        {"vif_sr0_par_mclk_mode", 1},  {"vif_sr1_par_mode", 4},        {"vif_sr1_par_rst_mode", 1},
        {"vif_sr1_par_pdn_mode", 2},   {"vif_sr1_par_mclk_mode", 1},   {"vif_sr1_mipi_ctrl_mode", 2},
        {"vif_sr1_mipi_pdn_mode", 3},  {"vif_sr2_mipi_ctrl_mode", 1},  {"vif_sr2_mipi_rst_mode", 3},
        {"vif_sr2_mipi_mclk_mode", 2}, {"vif_sr3_mipi_mode", 1},       {"vif_sr3_mipi_ctrl_mode", 1},
        {"vif_sr3_mipi_rst_mode", 2},  {"vif_sr3_mipi_pdn_mode", 1},   {"vif_sr3_mipi_mclk_mode", 3},
        {"vif_sr1_bt656_mode", 9},     {"vif_sr0_bt1120_mode", 3},     {"vif_sr1_bt1120_mode", 2},
        {"vif_sr0_bt656_mode", 6},     {"vif_sr0_bt656_mclk_mode", 1},
    };
    // Copied and not bound by reference, because the register numbers are turned into full
    // addresses in place further down.
    for (auto [pad, bus, result, registers] : kCases) {
        Board board;
        for (const auto& [property, mode] : kModes) {
            board.chip.tree.At("velq,vif").SetCells(property, {mode});
        }
        board.Load();
        EXPECT_EQ(DrvVif_SetIOPad(pad, bus, 0), result);
        for (auto& [address, value] : registers) {
            address = sim::RegisterAt(0x103C, address);
        }
        // Compares the whole bank and not just the listed registers, so a stray write to some
        // other pad's pins fails the case too.
        EXPECT_EQ(board.chip.registers.Snapshot(0x103C00, 0x103CFF), registers) << "pad " << pad << ", bus " << bus;
    }
}

// The node is taken out before the driver is loaded. The probe reports -19, whereas the calls made
// after it return the plain -1 that they use for other failures.
TEST(VifProbe, WithoutItsNodeEveryCallFails) {
    Board board;
    board.chip.tree.Remove("velq,vif");
    board.Load();
    EXPECT_EQ(DrvVif_Init(), -19);
    EXPECT_EQ(Vemo_VIF_Init(), -1);
    EXPECT_EQ(Vemo_VIF_DevEnable(0), -1);
    EXPECT_EQ(DrvVif_SetIOPad(0, 1, 0), -1);
    VifChannelInfo info{};
    EXPECT_EQ(HalVif_GetInfo(0, &info), -1);
}

// Pad 1 is forbidden and pad 3 allowed by the cells set here. Pads 0 and 2 are left as they are
// and show that the answer without a setting from this test is not the same for both: pad 0 allows
// the clock and pad 2 does not.
TEST(VifProbe, EachPadsFastMclkIsAllowedByTheBoard) {
    Board board;
    board.chip.tree.At("velq,vif").SetCells("vif_sr1_mclk_37p125", {0});
    board.chip.tree.At("velq,vif").SetCells("vif_sr3_mclk_37p125", {1});
    board.Load();
    std::vector<int> answers;
    for (const u32 pad : {0, 1, 2, 3}) {
        answers.push_back(vif::DrvVif_QueryMCLK(pad, 37125));
    }
    EXPECT_THAT(answers, testing::ElementsAre(0, -1, -1, 0));
}

// The sender is started once and keeps going through all ten rounds, so each removal happens while
// frames arrive. Ten rounds are there to use up any registration that a removal fails to give
// back.
TEST_F(VifConfigurationTest, ARemoveInMidCaptureStopsTheDmaAndANewProbeStartsAfresh) {
    DecoderRig::StartSending(board, 0, 1, false);
    const FrameQueue queue(board, 0, 0, DecoderRig::kLayout);
    for (u32 round = 0; round < 10; ++round) {
        const std::array buffers = {board.Allocate(4096).bus, board.Allocate(4096).bus, board.Allocate(4096).bus};
        DecoderRig::ConfigureGroup(0, kVifMultiplexOne);
        DecoderRig::ConfigureDevice(0, 0);
        ASSERT_EQ(Vemo_VIF_PortSetConfig(0, 0, &DecoderRig::kYuvPort), 0) << "registry slots must not leak";
        std::ranges::for_each(buffers, [&](BusAddr buffer) { queue.Queue(buffer); });
        Vemo_VIF_InputMask(0, 0);
        queue.NextFrame();
        ASSERT_EQ(DrvVif_Init(), 0);
        queue.NextFrame();  // a probe that has run once keeps what is set up

        // The second removal finds nothing to remove and must still succeed, as must the second
        // probe at the end of the round. Both operands have to be 0 for the result to be 0.
        EXPECT_EQ(DrvVif_Deinit() | DrvVif_Deinit(), 0);
        EXPECT_FALSE(NodeExists("/dev/vif"));
        // The buffers are freed before time moves on by three frame periods. A DMA that survived
        // the removal would write into memory that has already been given back.
        std::ranges::for_each(buffers, [&](BusAddr buffer) { board.chip.memory.Free(buffer); });
        board.Run(3 * DecoderRig::kPeriod);
        EXPECT_EQ(DrvVif_Init() | DrvVif_Init(), 0);
    }
}

// A FIFO is shared by its group's channels, so it may start afresh only while all of them are masked.
TEST_F(VifConfigurationTest, UnmaskingAChannelRestartsWhatItFeedsWhileItIsStillMasked) {
    constexpr u32 kPipe = 3;
    const u32 fifoResets = sim::RegisterAt(0x1302, 0x09);
    const u32 pathResets = sim::RegisterAt(0x1342, 0x46);
    const u32 inputMask = sim::RegisterAt(0x1305, 0x09);  // group 1, sub-channel 1
    // Renders the trace as readable steps in the order of the writes, so the expected lists check
    // the sequence as well as the set of resets. Bit 9 of the FIFO register is FIFO 1, that of
    // group 1. For the input mask only the falling edge is listed, since a set bit means masked.
    const auto events = [&](const std::vector<sim::RegisterWrite>& writes) {
        std::vector<std::string> seen;
        for (const sim::RegisterWrite& write : writes) {
            if (write.address == fifoResets && BitOf(write.Falling() | write.Rising(), 9)) {
                seen.push_back(BitOf(write.value, 9) ? "FIFO 1 runs" : "FIFO 1 held");
            } else if (write.address == pathResets && (write.Falling() | write.Rising()) != 0) {
                for (u32 pipe = 0; pipe < kVifPipeCount; ++pipe) {
                    if (BitOf(write.Falling() | write.Rising(), pipe)) {
                        seen.push_back(sim::Format("pipe %u %s", pipe, BitOf(write.value, pipe) ? "runs" : "held"));
                    }
                }
            } else if (write.address == inputMask && BitOf(write.Falling(), 0)) {
                seen.push_back("unmasked");
            }
        }
        return seen;
    };
    // Both lists end with the unmasking: resets made after it would hit data already on its way.
    // Device 4 shares FIFO 1 with device 5, so while it runs the FIFO is left alone, and only pipe
    // 3, which device 5 alone feeds, starts afresh.
    const struct {
        const char* why;
        bool neighbourRunning;
        std::vector<std::string> expected;
    } kCases[] = {
        {"the whole group masked", false, {"FIFO 1 held", "FIFO 1 runs", "pipe 3 held", "pipe 3 runs", "unmasked"}},
        {"a neighbour running", true, {"pipe 3 held", "pipe 3 runs", "unmasked"}},
    };
    for (const auto& [why, neighbourRunning, expected] : kCases) {
        SCOPED_TRACE(why);
        Vemo_VIF_Init();
        ConfigureMipi(5, kPipe, 1920);
        // Pipe 6 takes the same input but is switched off; pipe 7 takes it too, but has no path in use.
        board.chip.registers.Poke(sim::RegisterAt(0x1303, 0x16), 0x0105);
        board.chip.registers.Poke(sim::RegisterAt(0x1303, 0x17), 0x0101);
        // Marks the paths of pipes 3 and 6 as in use and leaves out pipe 7. The next line raises
        // the reset bits of all three, so a reset of the wrong pipe would show up as a falling
        // edge.
        board.chip.registers.Poke(sim::RegisterAt(0x1342, 0x41), 1 << kPipe | 1 << 6);
        board.chip.registers.Poke(pathResets, 1 << kPipe | 1 << 6 | 1 << 7);
        board.chip.registers.Poke(fifoResets, 0xF00, 0xF00);
        if (neighbourRunning) {
            // Done before the trace is taken, so that the neighbour's own restart does not appear
            // among the events.
            ASSERT_EQ(Vemo_VIF_InputMask(4, 0), 0);
        }
        std::vector<sim::RegisterWrite>& writes = board.chip.registers.Trace();
        ASSERT_EQ(Vemo_VIF_InputMask(5, 0), 0);
        EXPECT_EQ(events(writes), expected);
        writes.clear();
        // Sets the mask bit behind the driver's back. The driver did not mask the input itself, so
        // the unmasking that follows must clear the bit and reset neither FIFO nor pipe.
        board.chip.registers.Poke(inputMask, 1, 1);  // as the ISP driver does for its own resets
        vif::HalVif_SensorMask(5, false);
        EXPECT_THAT(events(writes), testing::ElementsAre("unmasked")) << "an input not masked here restarts nothing";
        writes.clear();
        // Masks both channels again through the driver, so the next case does not start with an
        // input left open.
        ASSERT_EQ(Vemo_VIF_InputMask(5, 1) | Vemo_VIF_InputMask(4, 1), 0);
    }
}

}  // namespace
}  // namespace vemo::test
