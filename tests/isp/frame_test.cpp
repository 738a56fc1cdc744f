// Whole frames: from memory through the pipe to memory, judged by closed forms.
#include <gmock/gmock.h>

#include <cmath>

#include "tests/cmdq/cmdq_rig.h"
#include "tests/isp/isp_rig.h"

namespace vemo::test {
namespace {

using testing::ElementsAre;

// Computes a scene of flat colour patches, turns it into Bayer samples, sends them through the
// simulated ISP and compares what lands in memory with the same scene developed by formula. The
// Frames fixture owns the board, the channel and the buffers. A test calls SetUpChannel first,
// then starts a picture with Fetch or the model's Receive, and looks at the buffers only after
// simulated time has run. With a queue writer installed, the same driver calls are recorded and
// take effect when the queue runs. The last test bypasses the pipe and stores raw lines.
constexpr u32 kWidth = 320;
constexpr u32 kHeight = 256;
// Wider than a line by 16 bytes, so output that used the width as its pitch would land in the
// wrong place.
constexpr u32 kOutputPitch = 336;

// On the 8-bit scale.
struct Colour {
    double r, g, b;

    // The weights add up to 1, so a grey of 100 gives Y = 100 and U = V = 128. The divisors below
    // are 2 * (1 - 0.114) and 2 * (1 - 0.299).
    double Y() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
    double U() const { return 128 + (b - Y()) / 1.772; }
    double V() const { return 128 + (r - Y()) / 1.402; }
};

// Patches of 40 x 32 pixels, each of a colour of its own.
Colour Scene(u32 x, u32 y) {
    // Eight patches to a row and eight rows, numbered 0 to 63. Pixel (85, 70) is in patch 2 * 8 +
    // 2 = 18.
    const u32 patch = y / 32 * 8 + x / 40;
    // Patch 18 gives 10 + 36, 15 + 24 and 5 + 54, that is {46, 39, 59}. The values are whole
    // numbers, so Mosaic loses nothing in its cast, and low enough not to clip after the gains:
    // red peaks at 79 * 2 * 1.5 = 237.
    return {10.0 + patch * 37 % 70, 15.0 + patch * 23 % 130, 5.0 + patch * 53 % 90};
}

// Must agree with the gains that SetUpChannel gives the driver, where 1024 stands for 1.0.
constexpr Colour kWhiteBalance{2.0, 1.0, 1.5};
constexpr double kDigitalGain = 1.5;

Colour Developed(u32 x, u32 y) {
    const Colour light = Scene(x, y);
    // Patch 0 is {10, 15, 5} in the scene and becomes {30, 22.5, 11.25}.
    return {light.r * kWhiteBalance.r * kDigitalGain, light.g * kDigitalGain, light.b * kWhiteBalance.b * kDigitalGain};
}

struct Input {
    // The order and precision go to the driver, while the cell and bits shape the simulated
    // samples. Each pair must describe the same format, or the colours come out wrong.
    u32 order;
    const char* cell;  // its colours, line by line
    u32 precision;
    u32 bits;
};

sim::Picture Mosaic(const Input& input) {
    // Captures by value because the returned picture keeps the lambda, which may be called after
    // the caller's Input is gone.
    const auto sample = [input](u32 x, u32 y) {
        const Colour light = Scene(x, y);
        // Picks from the 2 x 2 cell: in "GRBG", pixel (1, 0) has index 1, R, and pixel (0, 1) has
        // index 2, B.
        const char colour = input.cell[y % 2 * 2 + x % 2];
        const double value = colour == 'R' ? light.r : colour == 'G' ? light.g : light.b;
        // Scales the 8-bit value to the sample depth: 46 at 12 bits is 46 << 4 = 736. The depth
        // must be at least 8, or the unsigned subtraction wraps.
        return static_cast<u16>(static_cast<u32>(value) << (input.bits - 8));
    };
    return {.width = kWidth, .height = kHeight, .bits = input.bits, .lineTime = 10us, .sample = sample};
}

constexpr Input kTwelveBits{kIspBayerRg, "RGGB", kIspPrecision12, 12};

class Frames : public testing::Test {
protected:
    void SetUpChannel(const Input& input) {
        // Replaces the whole channel, so any window a test wants to change has to be set after
        // this call.
        channel = BayerChannel(kWidth, kHeight, input.order);
        ASSERT_EQ(DrvIsp_InOutModeConfig(isp, &channel), 0);
        ASSERT_EQ(DrvIsp_3A_StatisticConfig(isp, &channel), 0);
        DrvIsp_HWBufferAssign(isp, statsBuffer.bus, statsBuffer.data());
        const IspWhiteBalance gains{.r = {2048}, .gr = {1024}, .b = {1536}, .gb = {1024}};
        DrvIsp_ApplyDGain(isp, &gains, 0, 1536, 1024, 1024);
        // Both planes share a pitch: a chroma line holds 160 interleaved U and V pairs, again 320
        // bytes, but there are half as many lines.
        DrvIsp_ExtWdmaActConfig(isp, {.width = kWidth,
                                      .height = kHeight,
                                      .kind = kIspExtWdmaYuv,
                                      .plane0Addr = luma.bus,
                                      .plane1Addr = chroma.bus,
                                      .plane0Pitch = kOutputPitch,
                                      .plane1Pitch = kOutputPitch,
                                      .enable = 1,
                                      .format = kIspExtWdmaYuv420SemiPlanar});
        DrvIsp_SetIspInputMask(isp, 0, false, true);
    }

    void Fetch(const Input& input) {
        // Multiplies before dividing, since 10 / 8 alone would truncate to 1. Ten bits give 400
        // bytes of samples and 32 of padding, a pitch of 432.
        const u32 pitch = kWidth * input.bits / 8 + 32;
        // The ISP reads this only once time runs, after Fetch has returned, so the memory must
        // outlive the local variable.
        const sim::Memory::Buffer raw = board.Allocate(pitch * kHeight);
        for (u32 y = 0; y < kHeight; ++y) {
            std::ranges::copy(sim::WriteDmas::PackLine(Mosaic(input), y, kWidth, input.bits), &raw.bytes[y * pitch]);
        }
        const IspRawFetchConfig fetch{.width = kWidth,
                                      .height = kHeight,
                                      .pitch = pitch,
                                      .precision = input.precision,
                                      .bayerOrder = input.order,
                                      .pack = 1,
                                      .dataType = kIspDataBayer};
        ASSERT_EQ(DrvIsp_RawFetchPipeConfig(isp, 0, &fetch), 0);
        ASSERT_EQ(DrvIsp_RawFetchPipeUpdateAddr(isp, 0, raw.bus), 0);
        // Comes last, as it starts the fetch with the layout and address set above.
        DrvIsp_RawFetchPipeTrigger(isp, 0);
    }

    void ExpectBt601() {
        double worst = 0;
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                const Colour expected = Developed(x, y);
                // Four pixels share a U and V pair: pixel (5, 3) finds U at 336 + 4 = 340 and V at
                // 341. Patches have even sides, so no pair mixes two colours.
                const u8* uv = &chroma.bytes[y / 2 * kOutputPitch + x / 2 * 2];
                worst = std::max({worst, std::abs(luma.bytes[y * kOutputPitch + x] - expected.Y()),
                                  std::abs(uv[0] - expected.U()), std::abs(uv[1] - expected.V())});
            }
        }
        // Rounding to whole bytes alone can cost 0.5.
        EXPECT_LT(worst, 0.75);
    }

    const IspStatsBuffer& Stats() const { return *reinterpret_cast<const IspStatsBuffer*>(statsBuffer.data()); }

    // Must stay the first member: the rig and the buffers below are initialised from it, in the
    // order of declaration.
    Board board;
    IspRig isp{board};
    IspInOutConfig channel{};
    sim::Memory::Buffer statsBuffer = board.Allocate(DrvIsp_HWBufferAllocSize());
    sim::Memory::Buffer luma = board.Allocate(kOutputPitch * kHeight);
    sim::Memory::Buffer chroma = board.Allocate(kOutputPitch * kHeight / 2);
};

TEST_F(Frames, EveryBayerOrderAndDepthComesOutAsBt601) {
    for (const Input& input :
         {Input{kIspBayerRg, "RGGB", kIspPrecision8, 8}, Input{kIspBayerGr, "GRBG", kIspPrecision10, 10},
          Input{kIspBayerBg, "BGGR", kIspPrecision12, 12}, Input{kIspBayerGb, "GBRG", kIspPrecision16, 16}}) {
        SCOPED_TRACE(input.cell);
        // All four inputs should give the same picture, so the luma of one round would otherwise
        // hide a missing frame in the next.
        std::ranges::fill(luma.bytes, 0);
        isp.states.clear();
        SetUpChannel(input);
        Fetch(input);
        board.Run(5ms);
        EXPECT_THAT(isp.states, ElementsAre(kIspIrqStateFrameStart, kIspIrqStateIdle));
        ExpectBt601();
    }
}

TEST_F(Frames, StatisticsAreTheMeansOfTheirBlocks) {
    SetUpChannel(kTwelveBits);
    // Away from the origin, by whole patches.
    const IspRect awbWindow{.x = 80, .y = 64, .height = 128, .width = 160};
    ASSERT_EQ(DrvIsp_SetAwbWin(isp, &channel.awbParam, &awbWindow, &channel.awbImage), 0);
    Fetch(kTwelveBits);
    board.Run(5ms);

    IspStatisBufInfo areas;
    // Areas are found from the next 16-byte boundary, as the ISP writes them.
    const sim::Memory::Buffer second = board.Allocate(sizeof(IspStatsBuffer) + 16);
    // Starting one byte in makes the driver skip to offset 16, which is what the 16 extra bytes
    // are for.
    ASSERT_EQ(DrvIsp_BufferPtrAssign(isp, second.data() + 1, &areas), 0);
    ASSERT_EQ(DrvIsp_CopyStatisBufInfo(isp, &areas), 0);
    EXPECT_TRUE(std::ranges::equal(second.bytes.subspan(16), statsBuffer.bytes));

    for (u32 block = 0; block < 32 * 32; ++block) {
        // A block is 10 x 8 pixels and lies within one patch, so its mean is simply the patch
        // colour. Block 33 starts at pixel (10, 8).
        const Colour expected = Developed(block % 32 * 10, block / 32 * 8);
        ASSERT_NEAR(Stats().ae[block].r, expected.r, 1) << block;
        ASSERT_NEAR(Stats().ae[block].y, expected.Y(), 1.1) << block;
    }
    ASSERT_EQ(channel.awbParam.blocksAcross, 16);
    ASSERT_EQ(channel.awbParam.blocksDown, 16);
    for (u32 block = 0; block < 16 * 16; ++block) {
        // Compares with the scene itself, not with Developed: these sums are taken ahead of the
        // gains, and so match exactly.
        const Colour expected = Scene(awbWindow.x + block % 16 * 10, awbWindow.y + block / 16 * 8);
        const auto [r, g, b] = Stats().awb[block];
        ASSERT_THAT((std::array<double, 3>{1. * r, 1. * g, 1. * b}), ElementsAre(expected.r, expected.g, expected.b));
    }
    // 16 x 90 blocks of 20 x 2 pixels.
    double expectedSum = 0;
    double sum = 0;
    for (u32 block = 0; block < 16 * 90; ++block) {
        expectedSum += Developed(block % 16 * 20, block / 16 * 2).Y();
    }
    for (u32 bin = 0; bin < kIspHistogramBins; ++bin) {
        // A bin spans two levels and is weighted by its middle: bin 50 runs from 100 to 102 and
        // counts as 101.
        sum += Stats().histogram[1][bin] * (2 * bin + 1);
    }
    EXPECT_NEAR(sum / (16 * 90), expectedSum / (16 * 90), 0.5);
}

TEST_F(Frames, AQueuedFrameReportsItsFenceChannelAndTime) {
    std::vector<u32> events;
    const auto record = [](void* list, u32 word) { static_cast<std::vector<u32>*>(list)->push_back(word); };
    DrvIsp_RegisterCallback(isp, ISP_IRQ_WQ_FRAME_START, record, &events);
    DrvIsp_RegisterCallback(isp, ISP_IRQ_WQ_FRAME_DONE, record, &events);
    DrvIsp_SetDebugFenceID(isp, kIspFenceFrameMode, 1);
    DrvIsp_SetDebugFenceID(isp, kIspFenceOpenChannels, 1 << 3);

    CmdqRig queue(board);
    QueueWriter writer(queue);
    // From here until the writer is removed, the setup is queued instead of reaching the
    // registers. The check for no started frames, before the flush, relies on that.
    DrvIsp_ChangeCmdqIF(isp, &writer);
    // The second channel is past what the mask of open channels can name.
    for (const auto& [fence, channel] : {std::pair<u16, u16>{0x1234, 3}, {0x1235, 19}}) {
        DrvIsp_PollCmdqIrq(isp, kIspCmdqBetweenFrames, 0);
        SetUpChannel(kTwelveBits);
        Fetch(kTwelveBits);
        writer.WaitFor(isp, kIspCmdqFetchDone);
        writer.WaitFor(isp, kIspCmdqFrameEnd);
        // Queued behind the wait for the frame end, so the second frame's fence cannot replace the
        // first one's while that frame is still running.
        DrvIsp_SetRdmaFenceID(isp, 0, fence);
        DrvIsp_SetRdmaFenceID(isp, 1, 0x4000 | channel);
    }
    EXPECT_EQ(DrvIsp_ChangeCmdqIF(isp, nullptr), &writer);
    EXPECT_EQ(isp.model.FramesStarted(), 0u);
    ASSERT_TRUE(queue.Flush());
    board.Run(1ms);

    // 256 lines of 4 us and the drain make 1.07 ms.
    constexpr u32 kTime = 10 << 20;
    // Each frame reports 0 at its start and a sum at its end. The first is 0x1234 + 0x30000 +
    // 0xA00000 = 0xA31234.
    EXPECT_THAT(events, ElementsAre(0, 0x1234 + (3 << 16) + kTime, 0, 0x1235 + (19 << 16) + kTime));
    EXPECT_EQ(DrvIsp_GetFrameDoneIrqsCnt(3), 1u);
    EXPECT_EQ(DrvIsp_GetFrameDoneIrqsCnt(19), 1u);
    EXPECT_THAT(ReadNode("/sys/class/velq/isp0/isp_ints"), testing::ContainsRegex("\tCH3\t\t\t: 1 \\(107. us\\)\n"));
    ExpectBt601();
}

TEST_F(Frames, AnOverflowResetReleasesAWaitingQueueAndTheNextFrameCompletes) {
    SetUpChannel(kTwelveBits);
    DrvIsp_RawFetchPipeDisable(isp, 0);
    CmdqRig queue(board);
    QueueWriter writer(queue);
    DrvIsp_ChangeCmdqIF(isp, &writer);
    writer.WaitFor(isp, kIspCmdqFrameEnd);
    // Queued behind the wait, so reading 77 later proves that the queue got past it.
    DrvIsp_SetDebugFenceID(isp, 2, 77);
    queue.Kick();

    // The writer stays installed: the reset must not go through it.
    isp.model.Receive(Mosaic(kTwelveBits));
    // A picture of 256 lines at 10 us takes 2.56 ms, so the overflow strikes in mid-frame, with
    // the queue still waiting.
    board.Run(1ms);
    ASSERT_FALSE(queue.Engine().IsIdle());
    isp.model.OverflowFifo(0);
    ASSERT_TRUE(queue.RunUntilIdle(100us));
    EXPECT_EQ(DrvIsp_GetDebugFenceID(isp, 2), 77);
    // No frame has ended, so it was the reset that released the queue.
    EXPECT_EQ(isp.model.FramesEnded(), 0u);
    EXPECT_TRUE(board.Logged("[rt]0x101-ISP P0 FIFO FULL"));
    EXPECT_EQ(isp.Register(kIspResetMarkAddress), kIspFenceMark);
    // Needed before the next setup, which would otherwise go into the queue and not to the
    // registers.
    DrvIsp_ChangeCmdqIF(isp, nullptr);

    // The reset has stopped the output, which the camera core sets up for each frame.
    EXPECT_FALSE(DrvIsp_IsExtWdmaActEnable(isp));
    SetUpChannel(kTwelveBits);
    isp.model.Receive(Mosaic(kTwelveBits));
    board.Run(5ms);
    EXPECT_THAT(isp.states,
                ElementsAre(kIspIrqStateFrameStart, kIspIrqStateError, kIspIrqStateFrameStart, kIspIrqStateIdle));
    ExpectBt601();
}

TEST_F(Frames, ARawStoreWritesPackedLinesAndTellsItsSlot) {
    u32 stores = 0;
    DrvIsp_RegisterCallback(
        isp, ISP_IRQ_WQ_RAW_STORE_DONE, [](void* count, u32) { ++*static_cast<u32*>(count); }, &stores);
    // Two 12-bit samples pack into three bytes, so a line takes 480 bytes, with no padding between
    // lines.
    const sim::Memory::Buffer raw = board.Allocate(kWidth * 3 / 2 * kHeight);
    IspRawStoreConfig store{.width = kWidth, .height = kHeight, .precision = kIspPrecision12, .pack = 1};
    ASSERT_EQ(DrvIsp_RawStorePipeConfig(isp, 0, &store), 0);
    // The driver writes the precision it settled on back into the caller's struct.
    EXPECT_EQ(store.precision, kIspPrecision12x4);
    DrvIsp_RawStorePipeUpdateAddr(isp, 0, raw.bus);
    DrvIsp_RawStorePipeTrigger(isp, 0);

    ASSERT_TRUE(board.chip.Get<sim::WriteDmas>().Feed(0, Mosaic(kTwelveBits)));
    board.Run(5ms);
    EXPECT_EQ(stores, 1u);
    // Checking the last line is enough to catch a wrong line length: it starts at byte 255 * 480 =
    // 122400 only if the lines before it took 480 bytes each.
    EXPECT_TRUE(std::ranges::equal(raw.bytes.last(kWidth * 3 / 2),
                                   sim::WriteDmas::PackLine(Mosaic(kTwelveBits), kHeight - 1, kWidth, 12)));
}

}  // namespace
}  // namespace vemo::test
