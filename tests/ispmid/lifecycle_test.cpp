// Open, re-open and close: at any moment, in any order, and when memory runs out. The board checks for leaks, for DMA
// into freed memory and for misuse of the mutex.
#include <gmock/gmock.h>
#include <vemo/camera_requests.h>

#include <random>
#include <regex>

#include "ispmid/drv/handler.h"
#include "sensorif/drv/pad.h"
#include "tests/ispmid/memory_frames.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;

constexpr const char* kInfo = "/sys/class/velq/ispmid0/ispmid_info";

// The statistics buffers that a frame-mode channel has out, by the last two columns of its row.
int BuffersInFlight(u32 channel) {
    const std::string info = ReadNode(kInfo);
    const std::regex row(sim::Format(R"(Stats_Buf_Get[^=]*?\n +%u .* (\d+) +(\d+)\n)", channel));
    std::smatch match;
    return std::regex_search(info, match, row) ? std::stoi(match[1]) - std::stoi(match[2]) : -1;
}

// The frame-start register images that submission applied itself, because no scheduled work held them.
int ImagesNotScheduled(u32 channel) {
    const std::string info = ReadNode(kInfo);
    const std::regex row(sim::Format(R"(\n +%u +\d+ +\d+\( *\d+\) +\d+\( *\d+\) +\d+ +\d+\( *(\d+)\))", channel));
    std::smatch match;
    return std::regex_search(info, match, row) ? std::stoi(match[1]) : -1;
}

// A channel's mode, HDR type, 3DNR level, Bayer phase, RGB-IR pattern, sensor and control flags, from its row in the
// information text.
using ChannelFacts = std::array<int, 7>;
std::optional<ChannelFacts> ChannelRow(u32 channel) {
    const std::string info = ReadNode(kInfo);
    const std::regex row(
        sim::Format(R"(\n +%u +\d+ +\d+ +(\d+) +(\d+) +(\d+) +\d+ +-?\d+ +(\d+) +(\d+) 0x([0-9a-f]+) +)"
                    R"(-?\d+ +-?\d+ +-?\d+ +-?\d+ +0x([0-9a-f]+) )",
                    channel));
    std::smatch match;
    if (!std::regex_search(info, match, row)) {
        return std::nullopt;
    }
    ChannelFacts facts{};
    for (u32 field = 0; field < facts.size(); ++field) {
        facts[field] = std::stoi(match[field + 1], nullptr, field >= 5 ? 16 : 10);
    }
    return facts;
}

// The frames that a frame-mode channel has processed, from its row in the information text.
int FramesProcessed(u32 channel) {
    const std::string info = ReadNode(kInfo);
    const std::regex row(sim::Format(R"(\n +%u +\d+ +\d+ .* 0x[0-9a-f]+ +0x[0-9a-f]+ +(\d+) +\d+\n)", channel));
    std::smatch match;
    return std::regex_search(info, match, row) ? std::stoi(match[1]) : -1;
}

CameraOpenAttr SmallBayer() {
    return {.width = 128, .height = 96, .pixelFormat = kCameraBayer8, .mode = kIspModeFrame, .sensorId = kCameraNone};
}

class LifecycleTest : public testing::Test {
protected:
    Board board;
    Middleware middleware{board};
};

TEST_F(LifecycleTest, ARefusedOpenLeavesTheOpenChannelAsItIs) {
    const MemoryFrame frame(board);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));

    const std::function<void(CameraOpenAttr&)> faults[] = {
        [](auto& attr) { attr.channel = 32; },
        [](auto& attr) { attr.width = 4210; },
        [](auto& attr) { attr.height = 0x10000; },
        [](auto& attr) { attr.cropY = 0xFFFFFFF0; },
        [](auto& attr) { attr.bayerId = 12; },
        [](auto& attr) { attr.bayerId = -2; },
        [](auto& attr) { attr.mode = 4; },
        [](auto& attr) { attr.rotation = 8; },
        [](auto& attr) { attr.rotation = kIspRotate90; },  // without 3DNR
        [](auto& attr) { attr.mode = kIspModeFrameHdr, attr.hdrType = kCameraHdrEmbedded; },
        [](auto& attr) { attr.sensorId = 1; },
    };
    for (const auto& spoil : faults) {
        CameraOpenAttr attr = SmallBayer();
        spoil(attr);
        EXPECT_EQ(VemoCameraOpen(&attr), -1) << "fault " << &spoil - faults;
    }
    channel.Process(frame);
    EXPECT_EQ(BuffersInFlight(0), 0);

    VemoCameraClose(32);
    VemoVpeIspInputClose(channel);
    EXPECT_EQ(ReadNode(kInfo), "");
    VemoVpeIspInputClose(channel);
    EXPECT_TRUE(board.Logged("channel 0 already closed"));
}

TEST_F(LifecycleTest, AChannelReopensFromEveryKindAsEveryOther) {
    const MemoryFrame bayer(board);
    const MemoryFrame yuv(board, kVpeIspYuyv);
    std::ranges::fill(bayer.memory.bytes, 100);
    std::ranges::fill(yuv.memory.bytes, 100);
    struct Kind {
        const MemoryFrame& frame;
        VemoVpeIspInputMode mode;
        CameraHdrType hdr = kCameraHdrOff;
    };
    const Kind kinds[] = {
        {bayer, kVpeIspInputMemory},       {bayer, kVpeIspInputMemory, kCameraHdrVirtualChannel},
        {bayer, kVpeIspInputRealTime},     {bayer, kVpeIspInputRealTime, kCameraHdrVirtualChannel},
        {bayer, kVpeIspInputMemoryBypass}, {yuv, kVpeIspInputMemory},
        {yuv, kVpeIspInputMemoryBypass},   {yuv, kVpeIspInputRealTime},
    };

    IspChannel channel(middleware);
    const auto run = [&](const Kind& kind) {
        VemoVpeIspInputCfg format = kind.frame.format;
        format.inputMode = kind.mode;
        format.hdrType = kind.hdr;
        format.dnrLevel = 2;
        ASSERT_TRUE(channel.Open(format));
        const bool isBayer = &kind.frame == &bayer;
        if (kind.mode == kVpeIspInputRealTime && isBayer) {
            const u32 ended = middleware.isp.FramesEnded();
            middleware.isp.Receive({.width = 128, .height = 96});
            board.Run(5ms);
            EXPECT_EQ(middleware.isp.FramesEnded(), ended + 1);
        } else if (kind.mode == kVpeIspInputMemory || (kind.mode == kVpeIspInputMemoryBypass && !isBayer)) {
            EXPECT_EQ(channel.Process(kind.frame).Centre().y, 100);
        }
    };
    for (const Kind& from : kinds) {
        for (const Kind& to : kinds) {
            SCOPED_TRACE(testing::Message() << "kind " << &from - kinds << " to " << &to - kinds);
            run(from);
            run(to);
        }
    }
}

TEST_F(LifecycleTest, ChannelsWithoutASizeOpenUnlessTheyNeedALineBuffer) {
    for (const ChannelMode mode : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(CameraOpen(mode), mode == kIspModeRealTimeHdr ? -1 : 0) << mode;
        CameraClose();
    }
}

TEST_F(LifecycleTest, TheInputConfigurationChoosesTheChannel) {
    constexpr int kNoSensor = 0xFFF;
    constexpr int kNoRgbIr = 8;
    constexpr int kWithout3A = 0x0F;
    struct Case {
        const char* name;
        VemoVpeIspInputMode input;
        CameraHdrType hdr;
        std::optional<ChannelFacts> row;  // none: no channel is opened
        u32 padPlus1 = 0;
        u32 dnrLevel = 0;
        VemoVpeIspPixelFormat format = kVpeIspBayerFirst;
    };
    const MemoryFrame frame(board);
    IspChannel channel(middleware);
    for (const auto& [name, input, hdr, row, padPlus1, dnrLevel, format] : {
             Case{"fused HDR from memory",
                  kVpeIspInputMemory,
                  kCameraHdrEmbedded,
                  {{2, 3, 0, 0, kNoRgbIr, kNoSensor, kWithout3A}}},
             {"HDR from memory",
              kVpeIspInputMemory,
              kCameraHdrVirtualChannel,
              {{3, 1, 0, 0, kNoRgbIr, kNoSensor, kWithout3A}}},
             {"passed through",
              kVpeIspInputMemoryBypass,
              kCameraHdrVirtualChannel,
              {{5, 1, 0, 0, kNoRgbIr, kNoSensor, kWithout3A}}},
             {"live HDR",
              kVpeIspInputRealTime,
              kCameraHdrLineInterleaved,
              {{1, 4, 0, 0, kNoRgbIr, kNoSensor, kWithout3A}}},
             {"live HDR of overlapping lines",
              kVpeIspInputRealTime,
              kCameraHdrLineOverlap,
              {{1, 2, 0, 0, kNoRgbIr, kNoSensor, kWithout3A}}},
             {"live, of an unknown HDR kind", kVpeIspInputRealTime, 5, std::nullopt},
             {"the last pad", kVpeIspInputMemory, kCameraHdrOff, {{2, 0, 0, 0, kNoRgbIr, 7, kWithout3A}}, 8},
             {"beyond the pads", kVpeIspInputMemory, kCameraHdrOff, {{2, 0, 0, 0, kNoRgbIr, 0, kWithout3A}}, 9},
             {"3DNR above the top",
              kVpeIspInputMemory,
              kCameraHdrOff,
              {{2, 0, 2, 0, kNoRgbIr, kNoSensor, kWithout3A}},
              0,
              3},
             {"YUV, which has no 3DNR",
              kVpeIspInputMemory,
              kCameraHdrOff,
              {{2, 0, 0, 0, kNoRgbIr, kNoSensor, 0}},
              0,
              2,
              kVpeIspYuyv},
             {"the first RGB-IR pattern",
              kVpeIspInputMemory,
              kCameraHdrOff,
              {{2, 0, 0, 2, 0, kNoSensor, kWithout3A}},
              0,
              0,
              kVpeIspBayerFirst + 4},
             {"the fifth RGB-IR pattern",
              kVpeIspInputMemory,
              kCameraHdrOff,
              {{2, 0, 0, 1, 4, kNoSensor, kWithout3A}},
              0,
              0,
              kVpeIspBayerFirst + 8},
             {"the last RGB-IR pattern",
              kVpeIspInputMemory,
              kCameraHdrOff,
              {{2, 0, 0, 0, 7, kNoSensor, kWithout3A}},
              0,
              0,
              kVpeIspBayerFirst + 11},
             {"no input", kVpeIspInputNone, kCameraHdrOff, std::nullopt},
             {"an input to come", kVpeIspInputRealTime + 1, kCameraHdrOff, std::nullopt},
         }) {
        SCOPED_TRACE(name);
        VemoVpeIspInputCfg config = frame.format;
        config.pixelFormat = format;
        config.inputMode = input;
        config.hdrType = hdr;
        config.sensorPadPlus1 = padPlus1;
        config.dnrLevel = dnrLevel;
        EXPECT_EQ(channel.Open(config), row.has_value() || input > kVpeIspInputRealTime);
        EXPECT_EQ(ChannelRow(0), row);
        VemoVpeIspInputClose(channel);
    }

    // The VIF's write DMA is numbered from 1, up to 16; 0 and anything above 16 name none, and the sensor's is looked
    // up instead.
    for (const auto& [plus1, wdma] : {std::pair<u32, s32>{0, kCameraNone}, {1, 0}, {16, 15}, {17, kCameraNone}}) {
        VemoVpeIspInputCfg config = frame.format;
        config.vifPipePlus1 = plus1;
        ASSERT_TRUE(channel.Open(config)) << plus1;
        ASSERT_NE(ispmid::FindOpenChannel(0), nullptr);
        EXPECT_EQ(ispmid::FindOpenChannel(0)->vifWdmaId, wdma) << plus1;
        VemoVpeIspInputClose(channel);
    }

    // A control flag cleared before the channel has data holds for its next opening; a bit beyond the word changes
    // nothing.
    WriteNode("/dev/ispmid", "ctlflag 0 32 0");
    WriteNode("/dev/ispmid", "ctlflag 0 1 0");
    ASSERT_TRUE(channel.Open(frame.format));
    ASSERT_TRUE(ChannelRow(0).has_value());
    EXPECT_EQ(ChannelRow(0)->back(), kWithout3A & ~2);

    // The debug words of AE, AWB and IQ end at 1, 4 and 37.
    for (const auto& [command, last, refusal] : {std::tuple{"dbgae", 1, "[DbgAE] cmd out of range!!"},
                                                 {"dbgawb", 4, "[DbgAWB] cmd out of range!!"},
                                                 {"dbgiq", 37, "[DbgIQ] cmd out of range!!"}}) {
        WriteNode("/dev/ispmid", sim::Format("%s 0 %d 0", command, last));
        EXPECT_FALSE(board.Logged(refusal)) << command;
        WriteNode("/dev/ispmid", sim::Format("%s 0 %d 0", command, last + 1));
        EXPECT_TRUE(board.Logged(refusal)) << command;
    }

    // Bayer of 14 bits, like that of 16, is read as 16 bits; only a frame from memory can be compressed.
    for (const auto& [precision, input, code] : {std::tuple{kVifPrecision14, kVpeIspInputMemory, kCameraBayer16},
                                                 {kVifPrecision16, kVpeIspInputMemory, kCameraBayer16},
                                                 {kVifPrecision10, kVpeIspInputRealTime, kCameraBayer10}}) {
        VemoVpeIspInputCfg config = frame.format;
        config.precision = precision;
        config.inputMode = input;
        config.compressed = 1;
        ASSERT_TRUE(channel.Open(config));
        EXPECT_EQ(channel.Get(kRequestResolution, CameraResolution{.kind = 1}).format, u32{code}) << precision;
    }
}

// A sensor that reports no shutter delay turns AE off on its channel, and only AE: white balance and focus still run.
// The control flags are 0x10 for AE, 0x20 for AWB and 0x40 for AF.
TEST_F(LifecycleTest, ASensorWithoutAShutterDelayStopsOnlyAe) {
    constexpr int kAll = 0x7F;
    LiveCamera camera(middleware, {.resolution = kDemoSensor128x96});
    camera.input.Mask();
    // The demo sensor's shutter holds two frames after it is written; its handle stands in for other sensors.
    SensorExposureTiming& timing = sensorif::gDrvSensorCtx[0].sensor->exposureTiming;
    for (const auto& [shutterDelay, gainDelay, flags] :
         {std::tuple{2u, 1u, kAll}, {0u, 1u, kAll & ~0x10}, {1u, 0u, kAll}, {0u, 0u, kAll & ~0x10}}) {
        SCOPED_TRACE(testing::Message() << "shutter delay " << shutterDelay << ", gain delay " << gainDelay);
        timing.shutterDelay = shutterDelay;
        timing.gainDelay = gainDelay;
        VemoVpeIspInputClose(camera.channel);
        ASSERT_TRUE(camera.channel.Open(camera.Format()));
        const std::optional<ChannelFacts> row = ChannelRow(0);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->back(), flags);
    }
}

// The sensor's early-init block gives the white balance to start from, in either of its layouts. AWB keeps green at
// unity.
TEST_F(LifecycleTest, TheSensorsEarlyGainsStartTheWhiteBalance) {
    struct Case {
        const char* name;
        CameraSensorEarlyInit block;
        bool taken;
    };
    LiveCamera camera(middleware, {.resolution = kDemoSensor128x96});
    camera.input.Mask();
    for (const auto& [name, block, taken] : {
             Case{"first layout", {.revision = 0, .size = 1, .gains = {9, 9, 2000, 1024, 3000}}, true},
             {"second layout", {.revision = 1, .size = 1, .gains = {2000, 1024, 3000, 9, 9}}, true},
             {"unknown layout", {.revision = 2, .size = 1, .gains = {2000, 1024, 3000, 2000, 3000}}, false},
             {"red out of range", {.revision = 1, .size = 1, .gains = {8192, 1024, 3000}}, false},
             {"blue out of range", {.revision = 1, .size = 1, .gains = {2000, 1024, 1000}}, false},
             {"no block", {.revision = 1, .size = 0, .gains = {2000, 1024, 3000}}, false},
         }) {
        SCOPED_TRACE(name);
        VemoVpeIspInputClose(camera.channel);
        EXPECT_EQ(VemoVpeIspSnrEarlyInitParam(camera.channel, &block), block.size != 0);
        ASSERT_TRUE(camera.channel.Open(camera.Format()));
        const CameraAwbStatus status = camera.channel.Get<CameraAwbStatus>(kRequestAwbStatus);
        const u16* given = &block.gains[block.revision == 0 ? 2 : 0];
        EXPECT_EQ(status.gainR == given[0] && status.gainB == given[2], taken) << status.gainR << " " << status.gainB;
    }
}

TEST_F(LifecycleTest, AReopenKeepsTheExposureAndTheCallersFocusWindows) {
    LiveCamera camera(middleware, {.crop = VifRect{0, 0, 320, 256}});
    camera.sensor.scene = Grey(0.1);
    camera.channel.Set(kRequestCustom3A, CameraCus3AEnable{.af = 1});
    camera.channel.Set(kRequestAfWindow, CameraAfWindow{5, {100, 200, 300, 400}});
    camera.SkipFrames(20);
    const u8 luma = camera.NextPicture().Centre().y;

    ASSERT_TRUE(camera.channel.Open(camera.Format()));
    EXPECT_NEAR(camera.NextPicture().Centre().y, luma, 2);
    const auto metadata = std::make_unique<VemoVpeIspMetaBuffer>();
    ASSERT_TRUE(VemoVpeIspAssignMetadataBuffer(camera.channel, metadata.get()));
    EXPECT_THAT(metadata->windows[5], testing::FieldsAre(100, 200, 300, 400));
    EXPECT_THAT(metadata->windows[15], testing::FieldsAre(768, 768, 1023, 1023)) << "the last of a 4 x 4 grid";
    u32 statisticsBytes = 0;
    ASSERT_TRUE(VemoVpeIspGetCaps(camera.channel, &statisticsBytes));
    EXPECT_EQ(statisticsBytes, 6912u) << "the statistics that a metadata buffer holds";
}

// A focus window is kept in 1/1024 of a base size that only a reopen with the caller's focus gives; until then the
// hardware has no window and the window reads back as zeros.
TEST_F(LifecycleTest, AFocusWindowReadsBackOnlyOnceItHasABase) {
    LiveCamera camera(middleware, {.crop = VifRect{0, 0, 320, 256}});
    camera.channel.Set(kRequestCustom3A, CameraCus3AEnable{.af = 1});
    camera.channel.Set(kRequestAfWindow, CameraAfWindow{5, {100, 200, 300, 400}});
    EXPECT_THAT(camera.channel.Get(kRequestAfWindow, CameraAfWindow{5}).window, testing::FieldsAre(0, 0, 0, 0));
    camera.SkipFrames(2);
    ASSERT_TRUE(camera.channel.Open(camera.Format()));
    EXPECT_THAT(camera.channel.Get(kRequestAfWindow, CameraAfWindow{5}).window, testing::FieldsAre(100, 200, 300, 400));
}

// The ISP may be running another channel's frame, so a frame-mode channel keeps its acknowledge tie for its own next
// frame and leaves pipe 0's asynchronous-acknowledge bit alone until then.
TEST_F(LifecycleTest, AFrameModeChannelTakesItsAcknowledgeTieWithItsNextFrame) {
    constexpr u32 kAsyncAck = 0x13022C;  // bit 0
    const MemoryFrame frame(board);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    channel.Process(frame, false);
    for (const u32 tie : {1u, 0u}) {
        EXPECT_TRUE(VemoVpeIspConfigAckTie1(channel, static_cast<u8>(tie)));
        EXPECT_EQ(board.chip.registers.Peek(kAsyncAck) & 1, 1 - tie) << tie;
        channel.Process(frame, false);
        EXPECT_EQ(board.chip.registers.Peek(kAsyncAck) & 1, tie) << tie;
    }
}

TEST_F(LifecycleTest, OneChannelComesAndGoesWithoutDisturbingAnother) {
    const MemoryFrame bayer(board);
    const MemoryFrame yuv(board, kVpeIspYuyv);
    std::ranges::fill(bayer.memory.bytes, 100);
    IspChannel staying(middleware, 1, nullptr);
    ASSERT_TRUE(staying.Open(bayer.format));

    for (const MemoryFrame* frame : {&bayer, &yuv}) {
        // Its allocator must not be given the other's buffers.
        IspChannel visitor(middleware, 2, &kHeapAllocator);
        ASSERT_TRUE(visitor.Open(frame->format));
        visitor.Process(*frame);
        ASSERT_TRUE(staying.Submit(bayer));
        ASSERT_TRUE(visitor.Open(frame->format));
        ASSERT_TRUE(middleware.RunQueue());
        EXPECT_EQ(BuffersInFlight(1), 0);
    }
    EXPECT_EQ(staying.Process(bayer).Centre().y, 100);
    EXPECT_EQ(BuffersInFlight(1), 0);
}

// A YUV frame takes no statistics buffer, so only the frame-context ring bounds the frames in flight: the one past its
// 768 records is refused, and once the queue has run them a frame goes through again. The command queue runs out of
// room long before and refuses the later frames itself, yet the ring still tracks each of them; so only the message
// tells the ring's refusal apart.
TEST_F(LifecycleTest, TheFramesInFlightStopAtTheFrameRing) {
    constexpr u32 kFrameRingRecords = 768;
    const MemoryFrame yuv(board, kVpeIspYuyv);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(yuv.format));
    for (u32 frame = 0; frame < kFrameRingRecords; ++frame) {
        (void)channel.Submit(yuv, false);
    }
    EXPECT_FALSE(board.Logged("[ISPMID] Processing frame queue full."));
    EXPECT_FALSE(channel.Submit(yuv, false));
    EXPECT_TRUE(board.Logged("[ISPMID] Processing frame queue full."));
    ASSERT_TRUE(middleware.RunQueue());
    EXPECT_TRUE(channel.Submit(yuv, false));
}

TEST_F(LifecycleTest, ARealTimeChannelLeavesNoStoreRunningForTheFramesOfAnother) {
    constexpr u32 kRawStoreEnables[] = {0x130800, 0x130840};
    const MemoryFrame frame(board);
    VemoVpeIspInputCfg format = frame.format;
    format.hdrType = kCameraHdrVirtualChannel;
    IspChannel staying(middleware, 1);
    ASSERT_TRUE(staying.Open(format));

    format.inputMode = kVpeIspInputRealTime;
    {
        const sim::Memory::Buffer raw = board.Allocate(2 * format.width * format.height);
        IspChannel live(middleware, 0);
        ASSERT_TRUE(live.Open(format));
        live.Get(kRequestRawImage, CameraRawImage{0, raw.bus});
        for (const u32 enable : kRawStoreEnables) {
            ASSERT_TRUE(sim::BitOf(board.chip.registers.Peek(enable), 0));
        }
    }
    for (const u32 enable : kRawStoreEnables) {
        EXPECT_FALSE(sim::BitOf(board.chip.registers.Peek(enable), 0)) << "its buffer is gone";
    }
    staying.Process(frame);
}

// Opening lets the frame end through to the queues until the first hand-over unmasks another event; closing masks it.
TEST_F(LifecycleTest, ARealTimeChannelMasksTheFrameEndAgainWhenItCloses) {
    constexpr u32 kFrameLatchMask = 0x1303A0;
    std::vector<u32> masks;
    board.chip.registers.OnWrite(kFrameLatchMask,
                                 [&](const sim::RegisterWrite& write) { masks.push_back(write.value); });
    VemoVpeIspInputCfg format = MemoryFrame(board).format;
    format.inputMode = kVpeIspInputRealTime;
    {
        IspChannel live(middleware, 0);
        ASSERT_TRUE(live.Open(format));
        EXPECT_THAT(masks, testing::Contains(0xFFFDu));
    }
    EXPECT_EQ(board.chip.registers.Peek(kFrameLatchMask), 0xFFFFu);
}

TEST_F(LifecycleTest, FramesThatNeverRunUseUpThePoolUntilAReopen) {
    const MemoryFrame frame(board);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    u32 taken = 0;
    while (taken < 100 && channel.Submit(frame)) {
        middleware.queue->CmdqAbortBuffer(middleware.queue);
        ++taken;
    }
    EXPECT_EQ(taken, 24u);

    ASSERT_TRUE(channel.Open(frame.format));
    EXPECT_THAT(board.Log(), HasSubstr("process is NOT finished"));
    channel.Process(frame);
    EXPECT_EQ(BuffersInFlight(0), 0);
}

TEST_F(LifecycleTest, RealTimeNeedsAQueueOfItsOwnButFrameModeDoesWithoutIndexMode) {
    std::vector<s32> engines;
    for (s32 id; (id = VEMO_CMDQ_GetFreeId()) >= 0;) {
        engines.push_back(id);
    }
    EXPECT_EQ(CameraOpen(kIspModeRealTime), -1);

    const MemoryFrame frame(board);
    std::ranges::fill(frame.memory.bytes, 100);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    EXPECT_THAT(channel.Process(frame).Centre(), testing::FieldsAre(100, 128, 128));
    std::ranges::for_each(engines, VEMO_CMDQ_ReleaseId);
}

TEST_F(LifecycleTest, TheUnloadClosesWhatWasLeftOpen) {
    CameraOpenAttr attr = SmallBayer();
    attr.channel = 31;
    EXPECT_EQ(VemoCameraOpen(&attr), 0);
    EXPECT_EQ(CameraOpen(kIspModeRealTime), 0);
}

// Frame done pops the frames up to the fence that the ISP reports. A 16-bit fence that trails the last one popped by up
// to 31 has not moved, and pops nothing; one further behind has wrapped.
TEST_F(LifecycleTest, FrameDonePopsNothingForAFenceUpTo31Behind) {
    constexpr u32 kReadFence = 0x130A06;
    struct Case {
        s32 behind;  // the last fence popped, less the one reported
        bool pops;
    };
    middleware.isp.movesPixels = false;
    const MemoryFrame frame(board);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    u16 lastPopped = 40;
    for (u32 frames = 0; frames < lastPopped; ++frames) {
        channel.Process(frame);
    }
    std::optional<u16> reported;
    board.chip.registers.OnRead(kReadFence, [&](u32, u32 stored) { return reported.value_or(stored); });
    for (const auto [behind, pops] : {Case{0, false}, {1, false}, {31, false}, {32, true}, {-1, true}}) {
        SCOPED_TRACE(behind);
        reported = static_cast<u16>(lastPopped - behind);
        channel.Process(frame);
        EXPECT_EQ(BuffersInFlight(0), pops ? 0 : 1);
        reported.reset();
        channel.Process(frame);
        EXPECT_EQ(BuffersInFlight(0), 0);
        lastPopped += 2;
    }
}

// A frame number that goes back means that the caller counts again, so the scheduled work is flushed, and submission
// applies the images itself until new work comes due. A repeated number keeps the schedule.
TEST_F(LifecycleTest, SubmissionForgetsTheScheduleWhenTheFrameNumberGoesBack) {
    struct Case {
        const char* name;
        std::optional<s64> step;  // from the VIF's frame number; none repeats the last one
        int notScheduled;         // in that frame and the three after it
    };
    LiveCamera camera(middleware, {.resolution = kDemoSensor128x96});
    u64 meta = 0;
    const auto submit = [&](std::optional<s64> step) {
        const VifRingBufElm raw = camera.input.NextFrame();
        meta = step ? raw.frameNumber + *step : meta;
        camera.channel.Process({.address = Raw(raw.address), .pitch = raw.pitch, .meta = meta}, false);
        VEMO_REQUIRE_OK(camera.input.Queue(raw.address));
    };
    submit(0);
    EXPECT_EQ(ImagesNotScheduled(0), 0) << "the opening scheduled the first frame's image";
    for (u32 frame = 1; frame < 10; ++frame) {
        submit(0);
    }
    for (const auto& [name, step, notScheduled] :
         {Case{"in order", 0, 0}, {"repeated", std::nullopt, 0}, {"back", -5, 4}}) {
        SCOPED_TRACE(name);
        const int before = ImagesNotScheduled(0);
        submit(step);
        for (u32 frame = 0; frame < 3; ++frame) {
            submit(0);
        }
        EXPECT_EQ(ImagesNotScheduled(0) - before, notScheduled);
    }
}

// A frame that was submitted before the caller started counting again comes back with a larger number than the
// latest one. It returns its buffer, and feeds no algorithm.
TEST_F(LifecycleTest, AFrameFromBeforeTheCountStartedAgainIsNotProcessed) {
    const MemoryFrame frame(board);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    VemoVpeIspFrameConfig config = frame;
    for (const u64 meta : {1, 2}) {
        config.meta = meta;
        channel.Process(config, false);
    }
    const int processed = FramesProcessed(0);
    for (const u64 meta : {100, 50}) {
        config.meta = meta;
        ASSERT_TRUE(channel.Submit(config, false));
    }
    ASSERT_TRUE(middleware.RunQueue());
    EXPECT_EQ(FramesProcessed(0), processed + 1);
    EXPECT_EQ(BuffersInFlight(0), 0);

    // The number is 48 bits long; the VIF keeps other things above.
    config.meta = 0xABCD'0001'0000'003C;
    channel.Process(config, false);
    const std::regex submitted(R"(\n +0 +\d+ +\d+\( *\d+\) +(\d+)\()");
    std::smatch match;
    const std::string info = ReadNode(kInfo);
    ASSERT_TRUE(std::regex_search(info, match, submitted));
    EXPECT_EQ(match[1], "4294967356");
}

TEST(OutOfMemoryTest, AFailedOpenLeaksNothingAndTheNextOneWorks) {
    for (const ChannelMode mode : {kIspModeRealTimeHdr, kIspModeFrame}) {
        CameraOpenAttr attr = SmallBayer();
        attr.mode = mode;
        attr.dnrLevel = 1;
        attr.rotation = kIspRotate90;
        attr.allocator = mode == kIspModeFrame ? &kHeapAllocator : nullptr;
        std::optional<Middleware> middleware;

        const auto openTwice = [&](Board& board) {
            if (VemoCameraOpen(&attr) != 0 || VemoCameraOpen(&attr) != 0) {
                EXPECT_EQ(ReadNode(kInfo), "");
                EXPECT_EQ(board.heap.BuffersOut(), 0u);
                EXPECT_FALSE(sim::BitOf(DrvIsp_GetDebugFenceID(DrvIsp_GetHandle(), kIspFenceOpenChannels), 0));
                EXPECT_EQ(VemoCameraOpen(&attr), 0);
            }
            VemoCameraClose(0);
            middleware.reset();
        };
        EXPECT_GT(ForEachFailedAllocation(openTwice, [&](Board& board) { middleware.emplace(board); }), 15u);
    }
}

// Runs the scenario after each start-up that lost the sensor's work queue, its slots or its thread, to a failed
// allocation, with the sensor on pad 0 streaming into a masked VIF input and the command queues set up. Answers how
// many such start-ups there were.
u32 ForEachStartUpWithoutTheSensorWorkQueue(const std::function<void(Board&)>& scenario) {
    u32 starved = 0;
    const auto startUp = [&](Board& board) {
        board.Load();
        const auto& held = board.system.ledger.Held();
        const bool queueWorks =
            !board.Logged("[IspMidThreadWqInit] tWorks Alloc FAIL") &&
            std::ranges::any_of(held, [](const auto& entry) { return entry.second == "the thread IspMidThreadWq"; });
        if (!board.system.allocations.HasFailed() || queueWorks) {
            return;
        }
        // Only the queue's allocation failed, so that all else is as on any board.
        ++starved;
        SetUpCommandQueues(board);
        VEMO_REQUIRE_OK(Vemo_VIF_Init());
        VEMO_REQUIRE(VemoVpeIspInit());
        {
            const CameraRig sensor(board, {.pad = 0});
            scenario(board);
        }
        VemoVpeIspDeInit();
    };
    ForEachFailedAllocation(startUp, [](Board& board) { board.chip.Add<sim::ImageSensor>(0); });
    return starved;
}

// The sensor's frame-done work runs on the middleware's own thread, and applies the exposure of frame-mode channels
// with a sensor: a start-up that could not make the thread, or its slots, must not leave such a channel to open.
TEST(OutOfMemoryTest, NoChannelThatItServesOpensWithoutTheSensorWorkQueue) {
    const u32 starved = ForEachStartUpWithoutTheSensorWorkQueue([](Board& board) {
        for (const ChannelMode mode : {kIspModeFrame, kIspModeFrameHdr}) {
            CameraOpenAttr attr = SmallBayer();
            attr.mode = mode;
            attr.sensorId = 0;
            EXPECT_EQ(VemoCameraOpen(&attr), -1) << mode << board.Log();
            EXPECT_EQ(ReadNode(kInfo), "") << mode;
        }
    });
    EXPECT_GE(starved, 2u);
}

// Real-time channels, whose exposure frame start applies, and channels without a sensor, none named or none on the
// pad named, get on without that queue.
TEST(OutOfMemoryTest, ChannelsThatItDoesNotServeOpenWithoutTheSensorWorkQueue) {
    const u32 starved = ForEachStartUpWithoutTheSensorWorkQueue([](Board& board) {
        struct Case {
            ChannelMode mode;
            s32 sensor;
        };
        for (const auto [mode, sensor] : {Case{kIspModeRealTime, 0},
                                          {kIspModeRealTime, kCameraNone},
                                          {kIspModeFrame, kCameraNone},
                                          {kIspModeFrame, 1}}) {
            CameraOpenAttr attr = SmallBayer();
            attr.mode = mode;
            attr.sensorId = sensor;
            EXPECT_EQ(VemoCameraOpen(&attr), 0) << mode << board.Log();
            const std::optional<ChannelFacts> row = ChannelRow(0);
            ASSERT_TRUE(row.has_value()) << mode;
            EXPECT_EQ((*row)[0], static_cast<int>(mode));
            VemoCameraClose(0);
        }
    });
    EXPECT_GE(starved, 2u);
}

// Sends frames of two channels as fast as the queue takes them, while a third thread re-opens and closes one of them.
TEST(SoakTest, ReopenAndCloseInFlightReturnEveryBuffer) {
    ForEachSeed(12, [](Board& board) {
        Middleware middleware(board);
        const MemoryFrame frame(board, kVpeIspBayerFirst, 64, 48);
        VemoVpeIspInputCfg format = frame.format;
        format.dnrLevel = 1;
        IspChannel steady(middleware, 0);
        IspChannel restless(middleware, 1);
        ASSERT_TRUE(steady.Open(format) && restless.Open(format));

        UpperThread disturber([&] {
            std::minstd_rand random(sim::ReportedSeed());
            for (u32 round = 0; round < 4; ++round) {
                board.Run(std::chrono::microseconds(random() % 3000));
                if (random() % 2 == 0) {
                    VemoVpeIspInputClose(restless);
                }
                EXPECT_TRUE(VemoVpeIspInputConfig(restless, &format));
            }
        });
        while (!disturber.Finished()) {
            EXPECT_TRUE(steady.Submit(frame));
            middleware.queue.Kick();
            std::ignore = restless.Submit(frame);
            ASSERT_TRUE(middleware.queue.Flush());
        }
        restless.Process(frame);
        EXPECT_EQ(BuffersInFlight(0), 0);
        EXPECT_EQ(BuffersInFlight(1), 0);
    });
}

TEST(SoakTest, ALiveChannelClosesAtAnyMomentOfItsFrame) {
    ForEachSeed(12, [](Board& board) {
        Middleware middleware(board);
        const u32 seed = sim::ReportedSeed();
        LiveCamera camera(middleware, {.realTime = seed % 2 == 0, .resolution = kDemoSensor128x96});
        for (u32 round = 0; round < 2; ++round) {
            camera.SkipFrames(5);
            board.Run(seed * 2900us);
            camera.input.Mask();
            if (round == 0) {
                ASSERT_TRUE(camera.channel.Open(camera.Format()));
                camera.input.Unmask();
            }
        }
    });
}

// A submission that is refused takes a fence too, which is the quick way to get near the wrap.
TEST(SoakTest, BuffersComeBackAcrossTheWrapOfTheFence) {
    constexpr u32 kFencesBeforeWrap = 0x10000 - 20;
    Board board;
    Middleware middleware(board);
    middleware.isp.movesPixels = false;
    const MemoryFrame bayer(board);
    IspChannel first(middleware, 0);
    IspChannel second(middleware, 1);
    ASSERT_TRUE(first.Open(bayer.format) && second.Open(bayer.format));
    IspLogSetEn(kIspLogError, false);
    const VemoVpeIspFrameConfig frame = bayer;
    for (u32 fence = 0; fence < kFencesBeforeWrap; ++fence) {
        if (VemoVpeIspProcess(first, middleware.queue, &frame)) {
            middleware.queue->CmdqAbortBuffer(middleware.queue);
        }
    }
    ASSERT_TRUE(first.Open(bayer.format));

    for (u32 pair = 0; pair < 40; ++pair) {
        ASSERT_TRUE(first.Submit(bayer) && second.Submit(bayer));
        ASSERT_TRUE(middleware.RunQueue());
    }
    EXPECT_EQ(BuffersInFlight(0), 0);
    EXPECT_EQ(BuffersInFlight(1), 0);
    EXPECT_THAT(ReadNode(kInfo), HasSubstr("RDMA Fence(Done): 65596(60)"));
}

}  // namespace
}  // namespace vemo::test
