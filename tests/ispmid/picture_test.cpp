// What comes out of the ISP's ports, for each kind of input.
#include <gmock/gmock.h>

#include <vemo/camera_requests.h>

#include "ispmid/drv/handler.h"

#include "tests/ispmid/memory_frames.h"

namespace vemo::test {
namespace {

using testing::Each;

class PictureTest : public testing::Test {
protected:
    static constexpr VifRect kSmallestForAe{0, 0, 320, 256};

    Board board;
    Middleware middleware{board};
};

TEST_F(PictureTest, YuvPassesThroughUnchanged) {
    IspChannel channel(middleware);
    // The read DMA is told only which byte is luma; the chroma bytes pass in their order.
    for (const auto& [format, lumaByte] :
         {std::pair{kVpeIspYuyv, 0}, {kVpeIspUyvy, 1}, {kVpeIspYvyu, 0}, {kVpeIspVyuy, 1}}) {
        const MemoryFrame frame(board, format);
        for (u32 y = 0; y < frame.format.height; ++y) {
            for (u32 x = 0; x < frame.format.width; ++x) {
                frame.At(2 * x + lumaByte, y) = x + y;
                frame.At(2 * x + 1 - lumaByte, y) = x % 2 == 0 ? 40 : 200;
            }
        }
        ASSERT_TRUE(channel.Open(frame.format));
        EXPECT_THAT(channel.Process(frame).At(101, 33), testing::FieldsAre(134, 40, 200)) << format;
    }
}

TEST_F(PictureTest, ColourBarsComeOutAsBt601InEveryBayerOrder) {
    constexpr u32 kBars = 8;
    constexpr u32 kBarWidth = 16;
    constexpr double kLevel = 192;
    const std::pair<IspBayerOrder, std::string_view> mosaics[] = {
        {kIspBayerRg, "RGGB"}, {kIspBayerGr, "GRBG"}, {kIspBayerBg, "BGGR"}, {kIspBayerGb, "GBRG"}};
    const auto level = [&](u32 bar, char colour) { return (bar >> std::string_view("RGB").find(colour) & 1) * kLevel; };

    IspChannel channel(middleware);
    for (const auto& [order, mosaic] : mosaics) {
        const MemoryFrame frame(board, kVpeIspBayerFirst + u32{order}, kBars * kBarWidth);
        for (u32 y = 0; y < frame.format.height; ++y) {
            for (u32 x = 0; x < frame.format.width; ++x) {
                frame.At(x, y) = level(x / kBarWidth, mosaic[y % 2 * 2 + x % 2]);
            }
        }
        ASSERT_TRUE(channel.Open(frame.format));
        const YuvPicture& picture = channel.Process(frame);
        for (u32 bar = 0; bar < kBars; ++bar) {
            SCOPED_TRACE(testing::Message() << mosaic << ", bar " << bar);
            const double luma = 0.299 * level(bar, 'R') + 0.587 * level(bar, 'G') + 0.114 * level(bar, 'B');
            const Yuv colour = picture.At(bar * kBarWidth + kBarWidth / 2, 50);
            EXPECT_NEAR(colour.y, luma, 1);
            EXPECT_NEAR(colour.u, 128 + (level(bar, 'B') - luma) / 1.772, 1);
            EXPECT_NEAR(colour.v, 128 + (level(bar, 'R') - luma) / 1.402, 1);
        }
    }
}

TEST_F(PictureTest, PortsAndFormatsThatCannotWorkAreRefused) {
    const MemoryFrame frame(board);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    const YuvPicture picture(board, 128, 192);  // with room for a packed picture

    const struct {
        VemoVpeIspPixelFormat format;
        u32 pitch[2];
        bool taken;
        std::array<u16, 4> crop{};  // x, y, width and height; none when empty
    } ports[] = {
        {kVpeIspYuv420SemiPlanar, {128, 136}, false},
        {kVpeIspYuv422SemiPlanar, {136, 128}, false},
        {kVpeIspYuyv, {260, 0}, false},
        {kVpeIspYuyv, {264, 0}, false, {0, 0, 63, 48}},
        {kVpeIspYuyv, {264, 12}, true},  // the second plane has no pitch of its own
        {kVpeIspBayerFirst, {128, 128}, false},
        {kVpeIspYuv420SemiPlanar, {128, 128}, true},
        {kVpeIspYuv420SemiPlanar, {128, 128}, false, {0, 0, 63, 48}},
        {kVpeIspYuv420SemiPlanar, {128, 128}, true, {100, 0, 64, 48}},  // past the edge only warns
    };
    for (const auto& [format, pitch, taken, crop] : ports) {
        VemoVpeIspFrameConfig config = frame;
        config.output = picture.Port();
        config.output.pixelFormat = format;
        std::ranges::copy(pitch, config.output.pitch);
        config.output.cropEnable = crop[2] != 0;
        std::tie(config.output.cropX, config.output.cropY, config.output.cropWidth, config.output.cropHeight) =
            std::tuple_cat(crop);
        EXPECT_EQ(channel.Submit(config, false), taken) << format << " " << crop[2];
        ASSERT_TRUE(middleware.RunQueue());
    }

    // The upper layer's HDR kind 5 is fetched as one image; interleaved lines cannot be fetched at all.
    VemoVpeIspInputCfg single = frame.format;
    single.hdrType = 5;
    ASSERT_TRUE(channel.Open(single));
    EXPECT_TRUE(channel.Submit(frame));
    ASSERT_TRUE(middleware.RunQueue());

    VemoVpeIspInputCfg interleaved = frame.format;
    interleaved.hdrType = kCameraHdrLineInterleaved;
    ASSERT_TRUE(channel.Open(interleaved));
    EXPECT_FALSE(channel.Submit(frame));
    EXPECT_LT(middleware.queue->GetCurrentCmdqNumber(middleware.queue), 10u) << "nothing of the frame is queued";

    VemoVpeIspInputClose(channel);
    EXPECT_FALSE(channel.Submit(frame));

    VemoVpeIspInputCfg passedThrough = frame.format;
    passedThrough.inputMode = kVpeIspInputMemoryBypass;
    ASSERT_TRUE(channel.Open(passedThrough));
    const u32 queued = middleware.queue->GetCurrentCmdqNumber(middleware.queue);
    EXPECT_TRUE(channel.Submit(frame));
    EXPECT_LT(middleware.queue->GetCurrentCmdqNumber(middleware.queue) - queued, 10u)
        << "a Bayer frame is not passed through";
}

TEST_F(PictureTest, TheOutputPortWritesOnlyItsCrop) {
    const MemoryFrame frame(board, kVpeIspYuyv);
    for (u32 y = 0; y < frame.format.height; ++y) {
        for (u32 x = 0; x < frame.format.width; ++x) {
            frame.At(2 * x, y) = x + y;
            frame.At(2 * x + 1, y) = 128;
        }
    }
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    const YuvPicture picture(board, 64, 48);
    VemoVpeIspFrameConfig config = frame;
    config.output = picture.Port();
    config.output.cropEnable = 1;
    config.output.cropX = 32;
    config.output.cropY = 16;
    config.output.cropWidth = 64;
    config.output.cropHeight = 48;
    ASSERT_TRUE(channel.Submit(config, false));
    ASSERT_TRUE(middleware.RunQueue());
    EXPECT_EQ(picture.At(0, 0).y, 48);
    EXPECT_EQ(picture.At(63, 47).y, 158);
}

// The second exposure lies below the first in the same buffer, and the model keeps only the second read DMA's address.
TEST_F(PictureTest, AnHdrFrameInMemoryFetchesItsSecondExposureFromBelowTheFirst) {
    constexpr u32 kSecondFetchAddress = 0x130A50;
    const MemoryFrame frame(board);
    IspChannel channel(middleware);
    for (const CameraHdrType hdr : {kCameraHdrLineOverlap, kCameraHdrVirtualChannel}) {
        SCOPED_TRACE(hdr);
        VemoVpeIspInputCfg format = frame.format;
        format.hdrType = hdr;
        ASSERT_TRUE(channel.Open(format));
        board.chip.registers.PokePair(kSecondFetchAddress, 0);
        channel.Process(frame);
        const u32 second = Raw(frame.memory.bus) + frame.format.height * frame.pitch;
        EXPECT_EQ(board.chip.registers.PeekPair(kSecondFetchAddress) & 0x0FFFFFFF, second / 16 & 0x0FFFFFFF);
    }
}

// A picture turned a quarter, or about either diagonal, is as wide as the frame is high, for the caller's port and for
// a tool's copy alike.
TEST_F(PictureTest, ATransposedFrameFillsTheTurnedPictureAndTheToolsCopy) {
    for (const IspRotation rotation : {kIspRotateTranspose, kIspRotateAntiTranspose, kIspRotate270}) {
        SCOPED_TRACE(testing::Message() << "rotation " << rotation);
        MemoryFrame frame(board);
        std::ranges::fill(frame.memory.bytes, 100);
        frame.format.dnrLevel = 1;
        IspChannel channel(middleware);
        ASSERT_TRUE(channel.Open(frame.format, rotation));
        channel.Process(frame);
        EXPECT_GT(channel.Process(frame).At(95, 127).y, 0) << "the last pixel of the turned picture";
        // The raw images keep the frame's size.
        for (const auto& [kind, width] : {std::pair{0u, 96u}, {1u, 128u}, {2u, 128u}}) {
            EXPECT_EQ(channel.Get(kRequestResolution, CameraResolution{.kind = kind}).width, width) << kind;
        }

        const sim::Memory::Buffer packed = board.Allocate(2 * 96 * 128);
        channel.Get(kRequestOutputImage, CameraOutputImage{1, 96, 128, packed.bus, kCameraNodeYuvPort});
        channel.Process(frame, false);
        EXPECT_THAT(packed.bytes.last(4), testing::ElementsAre(100, 128, 100, 128));
    }
}

TEST_F(PictureTest, TheIrPortStartsItsDmaOnlyWhileItIsEnabled) {
    constexpr u32 kIrStoreEnable = 0x130BC0;
    constexpr u32 kIrLastLine = 0x130BCA;
    constexpr u32 kIrLastColumn = 0x130BB6;  // the line widths of a group of four stores are kept by its third
    MemoryFrame frame(board);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    const sim::Memory::Buffer infrared = board.Allocate(64 * 48);

    for (const u8 enable : {1, 0}) {
        const VemoVpeIspIrDmaPort port{.enable = enable, .address = {Raw(infrared.bus)}, .pitch = {64}};
        EXPECT_TRUE(VemoVpeIspIrDmaPortConfig(channel, &port));
        EXPECT_EQ(sim::BitOf(board.chip.registers.Peek(kIrStoreEnable), 0), enable != 0);
        if (enable != 0) {
            EXPECT_EQ(board.chip.registers.Peek(kIrLastLine) & 0xFFF, 48u - 1) << "half the frame's lines";
            EXPECT_EQ(board.chip.registers.Peek(kIrLastColumn), 64u - 1) << "half its columns";
        }
    }

    // A turned picture has its infrared turned with it.
    frame.format.dnrLevel = 1;
    ASSERT_TRUE(channel.Open(frame.format, kIspRotate90));
    const VemoVpeIspIrDmaPort port{.enable = 1, .address = {Raw(infrared.bus)}, .pitch = {48}};
    EXPECT_TRUE(VemoVpeIspIrDmaPortConfig(channel, &port));
    EXPECT_EQ(board.chip.registers.Peek(kIrLastLine) & 0xFFF, 64u - 1);
    EXPECT_EQ(board.chip.registers.Peek(kIrLastColumn), 48u - 1);

    // A YUV frame from memory has no infrared, whatever its port asks for.
    const VemoVpeIspIrDmaPort off{};
    EXPECT_TRUE(VemoVpeIspIrDmaPortConfig(channel, &off));
    const MemoryFrame yuv(board, kVpeIspYuyv);
    ASSERT_TRUE(channel.Open(yuv.format));
    VemoVpeIspFrameConfig yuvFrame = yuv;
    yuvFrame.irOutput = {.enable = 1, .address = {Raw(infrared.bus)}, .pitch = {64}};
    EXPECT_TRUE(channel.Submit(yuvFrame, false));
    ASSERT_TRUE(middleware.RunQueue());
    EXPECT_FALSE(sim::BitOf(board.chip.registers.Peek(kIrStoreEnable), 0));

    // A live frame that asks for its infrared alone still has the port set up.
    VemoVpeIspInputCfg live = frame.format;
    live.inputMode = kVpeIspInputRealTime;
    ASSERT_TRUE(channel.Open(live));
    VemoVpeIspFrameConfig config = frame;
    config.irOutput = {.enable = 1, .address = {Raw(infrared.bus)}, .pitch = {64}};
    EXPECT_TRUE(channel.Submit(config, false));
    ASSERT_TRUE(middleware.RunQueue());
    EXPECT_TRUE(sim::BitOf(board.chip.registers.Peek(kIrStoreEnable), 0));
}

TEST_F(PictureTest, AToolGetsTheNextMemoryFrameThatTheCallerDoesNotWant) {
    const MemoryFrame frame(board);
    std::ranges::fill(frame.memory.bytes, 100);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    const sim::Memory::Buffer packed = board.Allocate(2 * 128 * 96);

    // The frame is of 8 bits; only the raw kind answers the channel's own depth.
    for (const auto& [kind, format] : {std::pair{0u, kCameraBayer12}, {1u, kCameraBayer8}, {2u, kCameraBayer12}}) {
        EXPECT_EQ(channel.Get(kRequestResolution, CameraResolution{.kind = kind}).format, u32{format}) << kind;
    }
    for (const u32 node : {kCameraNodeYuvPort, kCameraNodeYuvSecondTap}) {
        CameraOutputImage wrongSize{1, 64, 96, packed.bus, node};
        EXPECT_EQ(VemoIspApiGet(0, 0, kRequestOutputImage, sizeof wrongSize, &wrongSize), -1) << node;
    }
    channel.Get(kRequestOutputImage, CameraOutputImage{1, 128, 96, packed.bus, kCameraNodeYuvPort});
    channel.Process(frame, false);
    EXPECT_EQ(channel.Get<u32>(kRequestCaptureCount), 2u) << "the request taken, then the lines written";
    EXPECT_THAT(packed.bytes.last(4), testing::ElementsAre(100, 128, 100, 128));

    // The other outputs start at once: the Bayer tap through a raw write DMA, the crop and the second tap through the
    // YUV engine, the second tap with its flag. The engine takes one capture at a time, for the second tap as well.
    constexpr u32 kYuvEngineEnable = 0x130C40;  // bit 15
    constexpr u32 kSecondTap = 0x133E20;        // bit 10
    const struct {
        CameraStoreNode node;
        bool yuvEngine;
        bool secondTap;
    } outputs[] = {
        {kCameraNodeBayerTap, false, false}, {kCameraNodeYuvSecondTap, true, true}, {kCameraNodeYuvCrop, true, false}};
    for (const auto& [node, yuvEngine, secondTap] : outputs) {
        CameraOutputImage image{1, 128, 96, packed.bus, node};
        EXPECT_EQ(VemoIspApiGet(0, 0, kRequestOutputImage, sizeof image, &image), 0) << node;
        EXPECT_EQ(sim::BitOf(board.chip.registers.Peek(kYuvEngineEnable), 15), yuvEngine) << node;
        EXPECT_EQ(sim::BitOf(board.chip.registers.Peek(kSecondTap), 10), secondTap) << node;
    }
    CameraOutputImage again{1, 128, 96, packed.bus, kCameraNodeYuvSecondTap};
    EXPECT_EQ(VemoIspApiGet(0, 0, kRequestOutputImage, sizeof again, &again), -1) << "while the YUV engine runs";

    // A live frame with a port leaves its queue in place for the frames to come; a tool's picture is written by the CPU
    // all the same, and its output starts at once.
    constexpr u32 kOutputWidth = 0x130C7C;
    CameraOutputImage off{0, 128, 96, packed.bus, kCameraNodeYuvSecondTap};
    EXPECT_EQ(VemoIspApiGet(0, 0, kRequestOutputImage, sizeof off, &off), 0);
    VemoVpeIspInputCfg live = frame.format;
    live.inputMode = kVpeIspInputRealTime;
    ASSERT_TRUE(channel.Open(live));
    VemoVpeIspFrameConfig config = frame;
    config.output = {.enable = 1, .address = {Raw(packed.bus), Raw(packed.bus)}, .pitch = {2 * 128, 2 * 128}};
    EXPECT_TRUE(channel.Submit(config, false));
    board.chip.registers.Poke(kOutputWidth, 0);
    CameraOutputImage crop{1, 128, 96, packed.bus, kCameraNodeYuvCrop};
    EXPECT_EQ(VemoIspApiGet(0, 0, kRequestOutputImage, sizeof crop, &crop), 0);
    EXPECT_EQ(board.chip.registers.Peek(kOutputWidth), 128u);
}

// A raw image is as wide as the crop rounded up to a multiple of 4: a tool must ask for that width, and a capture of a
// live channel's pipe 0 takes it itself.
TEST_F(PictureTest, ARawImageIsAsWideAsTheCropRoundedUpToFour) {
    constexpr u32 kRawStoreEnable = 0x130800;
    const MemoryFrame frame(board, kVpeIspBayerFirst, 126);
    const sim::Memory::Buffer raw = board.Allocate(2 * 128 * 96);
    IspChannel channel(middleware);
    ASSERT_TRUE(channel.Open(frame.format));
    for (const auto& [width, taken] : {std::pair{126u, false}, {128u, true}}) {
        CameraOutputImage image{1, width, 96, raw.bus, kCameraNodePipe1};
        EXPECT_EQ(VemoIspApiGet(0, 0, kRequestOutputImage, sizeof image, &image), taken ? 0 : -1) << width;
    }

    VemoVpeIspInputCfg live = frame.format;
    live.inputMode = kVpeIspInputRealTime;
    ASSERT_TRUE(channel.Open(live));
    ASSERT_FALSE(sim::BitOf(board.chip.registers.Peek(kRawStoreEnable), 0));
    channel.Get(kRequestRawImage, CameraRawImage{0, raw.bus});
    EXPECT_TRUE(sim::BitOf(board.chip.registers.Peek(kRawStoreEnable), 0));
}

TEST_F(PictureTest, ARawCaptureHoldsOneFrameAndThenStops) {
    LiveCamera camera(middleware, {.realTime = true, .resolution = kDemoSensor128x96});
    camera.SkipFrames(5);
    const sim::Memory::Buffer raw = board.Allocate(2 * 128 * 96);
    camera.channel.Get(kRequestRawImage, CameraRawImage{0, raw.bus});
    camera.SkipFrames(4);
    EXPECT_EQ(camera.channel.Get<u32>(kRequestCaptureCount), 2u);
    EXPECT_THAT(raw.bytes, testing::Contains(testing::Ne(0)));

    std::ranges::fill(raw.bytes, 0);
    camera.SkipFrames(2);
    EXPECT_THAT(raw.bytes, Each(0));

    // Arming again starts the count anew.
    camera.channel.Get(kRequestRawImage, CameraRawImage{0, raw.bus});
    camera.SkipFrames(4);
    EXPECT_EQ(camera.channel.Get<u32>(kRequestCaptureCount), 2u);
    EXPECT_THAT(raw.bytes, testing::Contains(testing::Ne(0)));

    // The port for pictures takes one capture at a time.
    const sim::Memory::Buffer picture = board.Allocate(2 * 128 * 96);
    const auto capture = [&](u32 enable) {
        CameraOutputImage image{enable, 128, 96, picture.bus, kCameraNodeYuvPort};
        return VemoIspApiGet(0, 0, kRequestOutputImage, sizeof image, &image);
    };
    EXPECT_EQ(capture(1), 0);
    camera.SkipFrames(1);
    EXPECT_EQ(capture(1), -1) << "while its DMA runs";
    EXPECT_EQ(capture(0), 0);
    camera.SkipFrames(1);
    EXPECT_EQ(capture(1), 0);

    // A raw capture turned off before its frame writes nothing more.
    for (const u32 enable : {1u, 0u}) {
        CameraOutputImage image{enable, 128, 96, raw.bus, kCameraNodePipe0};
        EXPECT_EQ(VemoIspApiGet(0, 0, kRequestOutputImage, sizeof image, &image), 0);
    }
    std::ranges::fill(raw.bytes, 0);
    camera.SkipFrames(3);
    EXPECT_THAT(raw.bytes, Each(0));
}

TEST_F(PictureTest, AnHdrCaptureDivertsPipe1AndBringsItBack) {
    constexpr u32 kStoreAddress = 0x130850;
    constexpr u32 kFetchAddress = 0x130A50;
    constexpr u32 kRingLastLine = 0x130A44;
    constexpr u32 kStoreMark = 0x1302E8;  // debug fences 4 and 5 mark the diverted store and fetch
    constexpr u32 kFetchMark = 0x1302EA;
    LiveCamera camera(middleware, {.realTime = true, .hdr = true, .resolution = kDemoSensor128x96});
    const sim::Isp& isp = board.chip.Get<sim::Isp>();
    camera.SkipFrames(5);
    // The ring holds a quarter of the frame's lines.
    EXPECT_EQ(board.chip.registers.Peek(kRingLastLine), 96u / 4 - 1);
    const u32 ring = board.chip.registers.PeekPair(kFetchAddress);
    // Each mark with the frames that ended before it: the store comes back after two fetches from the capture.
    using Mark = std::tuple<u32, u32, u64>;
    std::vector<Mark> marks;
    for (const u32 mark : {kStoreMark, kFetchMark}) {
        board.chip.registers.OnWrite(mark, [&, mark](const sim::RegisterWrite& write) {
            marks.emplace_back(mark, write.value, isp.FramesEnded());
        });
    }
    // The capture takes the whole frame; the store and the fetch each come back to the ring's quarter.
    std::vector<u32> ringLines;
    board.chip.registers.OnWrite(kRingLastLine,
                                 [&](const sim::RegisterWrite& write) { ringLines.push_back(write.value); });
    const sim::Memory::Buffer raw = board.Allocate(2 * 128 * 96);
    camera.channel.Get(kRequestRawImage, CameraRawImage{1, raw.bus});
    camera.SkipFrames(12);
    EXPECT_EQ(ringLines, (std::vector<u32>{96 - 1, 96 / 4 - 1, 96 / 4 - 1}));
    EXPECT_TRUE(board.Logged("Pipe1 RDMA DONE"));
    ASSERT_EQ(marks.size(), 4u);
    const u64 start = std::get<2>(marks[0]);
    EXPECT_EQ(marks, (std::vector<Mark>{{kStoreMark, 0x55, start},
                                        {kFetchMark, 0xAA, start + 1},
                                        {kStoreMark, 0, start + 2},
                                        {kFetchMark, 0, start + 3}}));
    EXPECT_EQ(board.chip.registers.Peek(kRingLastLine), 96u / 4 - 1);
    EXPECT_THAT(raw.bytes, testing::Contains(testing::Ne(0)));
    EXPECT_EQ(board.chip.registers.PeekPair(kStoreAddress), ring);
    EXPECT_EQ(board.chip.registers.PeekPair(kFetchAddress), ring);
}

class LivePictureTest : public PictureTest, public testing::WithParamInterface<bool> {};

TEST_P(LivePictureTest, AnHdrChannelDrivesBothExposures) {
    LiveCamera camera(middleware, {.realTime = GetParam(), .hdr = true, .crop = kSmallestForAe});
    camera.sensor.scene = Grey(0.5);
    camera.SkipFrames(25);
    const CameraAeStatus status = camera.channel.Get<CameraAeStatus>(kRequestAeStatus);
    EXPECT_GT(camera.NextPicture().Centre().y, 20);

    const auto& [longer, shorter] = camera.sensor.Frames().back().exposures;
    EXPECT_GT(longer.shutter * longer.gain, 2 * shorter.shutter * shorter.gain);
    EXPECT_NEAR(longer.shutter / 1us, status.longExposure.shutterUs, status.longExposure.shutterUs / 4.0);
    EXPECT_NEAR(shorter.shutter / 1us, status.shortExposure.shutterUs, status.shortExposure.shutterUs / 4.0);

    // The white-balance statistics take turns between the two exposures' areas. From memory this frame's went to the
    // long exposure's area and the short one's is clear; live, the turns have filled the short one's area as well.
    const auto measured = [&](u32 request) {
        const auto statistics = std::make_unique<CameraAwbStatistics>();
        EXPECT_EQ(VemoIspApiGet(0, 0, request, sizeof *statistics, statistics.get()), 0);
        const auto* bytes = reinterpret_cast<const u8*>(statistics->blocks);
        return std::any_of(bytes, bytes + sizeof statistics->blocks, [](u8 byte) { return byte != 0; });
    };
    EXPECT_TRUE(measured(kRequestAwbStatistics));
    EXPECT_EQ(measured(kRequestAwbShortStatistics), GetParam());
    // Since the model does not tell the taps apart, each turn, live or from memory, is checked at the registers: the
    // DMA that follows it points into the same buffer as AE, at the normal area for tap 6 and at the short exposure's
    // area for tap 2.
    constexpr u32 kAwbSource = 0x131B08;
    constexpr u32 kAeAddress = 0x131B10;
    constexpr u32 kAwbAddress = 0x131B14;
    using Turn = std::pair<u32, u32>;  // the tap, and where the DMA then points from the start of the buffer
    const auto turns = std::make_shared<std::vector<Turn>>();
    const auto tap = std::make_shared<std::optional<u32>>();
    sim::RegisterFile& registers = board.chip.registers;
    registers.OnWrite(kAwbSource, [tap](const sim::RegisterWrite& write) { *tap = write.value & 0xF; });
    registers.OnWrite(kAwbAddress, [tap, turns, &registers](const sim::RegisterWrite& write) {
        if (const std::optional<u32> turned = std::exchange(*tap, std::nullopt)) {
            const u32 units = (write.value - registers.Peek(kAeAddress)) & 0xFFFF;
            turns->emplace_back(*turned, units * 16);
        }
    });
    camera.SkipFrames(8);
    const Turn normal{6, offsetof(IspStatsBuffer, awb)};
    const Turn shortExposure{2, offsetof(IspStatsBuffer, awbHdr)};
    EXPECT_THAT(*turns, testing::AllOf(testing::Contains(normal), testing::Contains(shortExposure),
                                       testing::Each(testing::AnyOf(normal, shortExposure))));

    // AE's kind of HDR follows the sensor's controls: a gain and a shutter for each exposure, one gain for both, or
    // one shutter for both.
    const auto kindWith = [&](u32 gains, u32 shutters) {
        {
            const ispmid::CoreLock lock;
            SensorExposureTiming& timing = ispmid::FindOpenChannel(0)->plane.exposureTiming;
            timing.gainControlCount = gains;
            timing.shutterControlCount = shutters;
        }
        return camera.channel.Get<CameraAeStatus>(kRequestAeStatus).hdrKind;
    };
    EXPECT_EQ(kindWith(1, 2), 2u);
    EXPECT_EQ(kindWith(2, 1), 3u);
    EXPECT_EQ(kindWith(2, 2), 1u);
}

// A live channel and then one from memory on another sensor: each keeps the white balance of its own scene. Re-opened
// after those frames, the live channel measures into its own buffer again: neither into the other channel's, nor into
// freed memory once that one closes (the board fails the test on such a write).
TEST_F(PictureTest, EachChannelKeepsItsOwnStatistics) {
    const auto centre = [&](u32 channel) {
        const auto statistics = std::make_unique<CameraAwbStatistics>();
        EXPECT_EQ(VemoIspApiGet(0, channel, kRequestAwbStatistics, sizeof *statistics, statistics.get()), 0);
        const IspAwbBlock& block = statistics->blocks[statistics->blocksAcross * statistics->blocksDown / 2];
        return std::pair{block.r, block.b};
    };
    LiveCamera live(middleware, {.pad = 0, .pipe = 0, .channel = 4, .realTime = true, .crop = kSmallestForAe});
    live.sensor.scene = Grey(0.4, 2, 0.5);
    live.SkipFrames(6);
    const auto [liveRed, liveBlue] = centre(4);
    EXPECT_GT(liveRed, liveBlue);
    {
        LiveCamera stored(middleware, {.pad = 1, .pipe = 1, .channel = 9, .crop = kSmallestForAe});
        stored.sensor.scene = Grey(0.4, 0.5, 2);
        stored.SkipFrames(6);
        const auto storedCentre = centre(9);
        EXPECT_LT(storedCentre.first, storedCentre.second);
        EXPECT_EQ(centre(4), std::pair(liveRed, liveBlue)) << "the live channel's statistics were overwritten";

        live.sensor.scene = Grey(0.4);
        live.input.Mask();
        ASSERT_TRUE(live.channel.Open(live.Format()));
        live.input.Unmask();
        live.SkipFrames(6);
        const auto [red, blue] = centre(4);
        EXPECT_NEAR(red, blue, 1) << "the re-opened live channel's grey scene";
        EXPECT_EQ(centre(9), storedCentre) << "the stored channel's statistics were overwritten";
    }
    live.SkipFrames(4);
}

// From memory each frame has a statistics buffer of its own, and the white balance measures the short exposure only in
// the frames whose turn goes to tap 2. Turns come with the AWB mask: every frame before the relax frame (5 at open),
// then frames with f mod 3 = 2. Each turn toggles the tap, from 6 at open; the six turns of frames 0-5 bring it back
// to 6, so frames 8, 14 and 20 turn to tap 2 and 11 and 17 back to 6. Every other frame starts on tap 6 and the normal
// area. With the relax frame at 7, frame 6 turns as well, to tap 2, and frame 7, the relax frame itself, does not, so
// 11 and 17 are the ones to turn to tap 2 after it.
TEST(PictureFromMemory, AnHdrChannelMeasuresTheShortExposureEverySixthFrame) {
    const auto measured = [&](u32 request) {
        const auto statistics = std::make_unique<CameraAwbStatistics>();
        EXPECT_EQ(VemoIspApiGet(0, 0, request, sizeof *statistics, statistics.get()), 0);
        const auto* bytes = reinterpret_cast<const u8*>(statistics->blocks);
        return std::any_of(bytes, bytes + sizeof statistics->blocks, [](u8 byte) { return byte != 0; });
    };
    for (const auto& [relaxFrame, expected] :
         {std::pair{5u, std::vector<u32>{8, 14, 20}}, {7u, std::vector<u32>{6, 11, 17}}}) {
        SCOPED_TRACE(relaxFrame);
        Board board;
        Middleware middleware(board);
        LiveCamera camera(middleware, {.hdr = true, .crop = VifRect{0, 0, 320, 256}});
        ASSERT_EQ(camera.channel.Set(kRequestAwbRelaxFrame, relaxFrame), 0);
        camera.sensor.scene = Grey(0.5);
        camera.SkipFrames(6);
        std::vector<u32> shortFrames;
        for (u32 frame = 6; frame < 22; ++frame) {
            camera.SkipFrames(1);
            const bool shortArea = measured(kRequestAwbShortStatistics);
            EXPECT_NE(measured(kRequestAwbStatistics), shortArea) << "frame " << frame;
            if (shortArea) {
                shortFrames.push_back(frame);
            }
        }
        EXPECT_EQ(shortFrames, expected);
    }
}

TEST_P(LivePictureTest, ARotatedChannelFillsTheTurnedPicture) {
    constexpr u32 kRotationEnable = 0x131000;
    const LiveSettings settings{
        .realTime = GetParam(), .crop = kSmallestForAe, .dnrLevel = 1, .rotation = kIspRotate90};
    LiveCamera camera(middleware, settings);
    camera.sensor.scene = Grey(0.5);
    camera.SkipFrames(8);
    const YuvPicture& picture = camera.NextPicture();
    EXPECT_EQ(picture.height, 320u);
    EXPECT_GT(picture.At(255, 319).y, 0) << "the last pixel of the turned picture";
    EXPECT_TRUE(sim::BitOf(board.chip.registers.Peek(kRotationEnable), 0));
    // From memory, the first frame has no reference to be read from.
    EXPECT_EQ(middleware.lostFrames, GetParam() ? 0u : 1u);
}

// 3DNR moves its data in bursts of 64 bytes on a memory that has a DRAM id and of 32 on one without, and lays its
// frames out in tiles only for the rotation engine, which reads the frame before while 3DNR writes the next one beside
// it. The rotation engine reads with 64 requests on DRAM 1 and 32 on any other, the motion map with 64 on all.
TEST(Denoiser, GetsItsBurstsAndItsLayout) {
    constexpr u32 kDramId = 0x101202;        // bits 2 and 3
    constexpr u32 kReadRequests = 0x132CAA;  // low byte; the cycles, less the two the hardware adds, are at 0x132CA8
    constexpr u32 kReadCycles = 0x132CA8;
    constexpr u32 kWriteRequests = 0x132DA6;  // low byte
    constexpr u32 kWriteCycles = 0x132DA8;    // high byte
    constexpr u32 kLayout = 0x13280A;         // bit 0 tiles, bit 1 lines
    constexpr u32 kReferences = 0x132B10;
    constexpr u32 kRotationReadRequests = 0x131038;  // bits 0 to 6
    constexpr u32 kMotionReadRequests = 0x131076;    // bits 0 to 6
    const struct {
        bool realTime;
        IspRotation rotation;
        u32 dram;
        u32 revision = 2;  // the first revision has no line layout
    } kCases[] = {{false, kIspRotateNone, 0}, {false, kIspRotate90, 2}, {true, kIspRotateNone, 2},
                  {true, kIspRotate90, 0},    {false, kIspRotate90, 1}, {false, kIspRotateNone, 0, 1}};
    for (const auto& [realTime, rotation, dram, revision] : kCases) {
        SCOPED_TRACE(testing::Message() << (realTime ? "live" : "from memory") << ", rotation " << rotation << ", DRAM "
                                        << dram << ", revision " << revision);
        Board board;
        board.chip.revision = revision;
        board.chip.registers.Poke(kDramId, dram << 2);
        Middleware middleware(board);
        middleware.isp.movesPixels = false;
        LiveCamera camera(middleware,
                          {.realTime = realTime, .crop = VifRect{0, 0, 320, 256}, .dnrLevel = 1, .rotation = rotation});
        camera.SkipFrames(3);
        const auto& registers = board.chip.registers;
        const u32 burst = dram != 0 ? 0x40 : 0x20;
        EXPECT_EQ(registers.Peek(kReadRequests) & 0xFF, burst);
        EXPECT_EQ(registers.Peek(kReadCycles) & 0xFF, burst - 2);
        EXPECT_EQ(registers.Peek(kWriteRequests) & 0xFF, burst);
        EXPECT_EQ(registers.Peek(kWriteCycles) >> 8, burst - 2);
        const bool rotated = rotation != kIspRotateNone;
        EXPECT_EQ(registers.Peek(kLayout) & 3, rotated || revision == 1 ? 1u : 2u);
        if (rotated) {
            EXPECT_EQ(registers.Peek(kRotationReadRequests) & 0x7F, dram == 1 ? 64u : 32u);
            EXPECT_EQ(registers.Peek(kMotionReadRequests) & 0x7F, 64u);
        }
        // From memory the two frames take turns at the denoiser's pair of addresses, frame by frame; live, the rotation
        // engine steps through its ring itself and the pair names the first frame twice.
        const std::pair before{registers.PeekPair(kReferences), registers.PeekPair(kReferences + 4)};
        camera.SkipFrames(1);
        const std::pair after{registers.PeekPair(kReferences), registers.PeekPair(kReferences + 4)};
        EXPECT_EQ(before.first != before.second, rotated && !realTime);
        const std::pair swapped{before.second, before.first};
        EXPECT_EQ(after, rotated && !realTime ? swapped : before);
    }
}

TEST_P(LivePictureTest, ATimeStampFindsTheExposureOfItsFrame) {
    LiveCamera camera(middleware, {.realTime = GetParam(), .crop = kSmallestForAe});
    camera.sensor.scene = Grey(0.1);
    camera.SkipFrames(30);
    const CameraFramePts pts{0x1'2345'6789};
    ASSERT_TRUE(VemoVpeIspNextFramePTS(camera.channel, 0, &pts));
    const CameraFrameMeta meta = camera.channel.Get(kRequestFrameMeta, CameraFrameMetaRequest{pts.timeStamp}).meta;
    EXPECT_EQ(meta.shutterUs, camera.sensor.Frames().back().exposures[0].shutter / 1us);

    CameraFrameMetaRequest unknown{pts.timeStamp + 1};
    EXPECT_NE(VemoIspApiGet(0, 0, kRequestFrameMeta, sizeof unknown, &unknown), 0);

    // A time stamp given again keeps its one entry of the 16: the next one given sixteen times leaves this one.
    const CameraFramePts next{pts.timeStamp + 2};
    for (u32 repeat = 0; repeat < 16; ++repeat) {
        ASSERT_TRUE(VemoVpeIspNextFramePTS(camera.channel, 0, &next));
    }
    EXPECT_EQ(camera.channel.Get(kRequestFrameMeta, CameraFrameMetaRequest{pts.timeStamp}).meta.shutterUs,
              meta.shutterUs);
}

INSTANTIATE_TEST_SUITE_P(, LivePictureTest, testing::Bool(),
                         [](const auto& test) { return test.param ? "RealTime" : "FrameMode"; });

}  // namespace
}  // namespace vemo::test
