// The window, rotation and write-back registers describe the buffers that were given.
#include "tests/disp/disp_fixture.h"

namespace vemo::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

constexpr u32 kLuma = 0x2345'6000;
constexpr u32 kChroma = 0x8765'4000;
// A multiple of 16, as the pitch registers count in 16s, and not equal to the width of 1920, so
// that a mix-up of the two shows.
constexpr u32 kStride = 1936;
constexpr u32 kImi = 0x4000;
constexpr VemoDispVideoFrame kFrame = Nv12Frame(kLuma, kChroma, kStride);

constexpr u32 kMopgOfMop0 = 0x117100;
constexpr u32 kMopsOfMop0 = 0x117340;
constexpr u32 kMopgOfMop1 = 0x117600;
constexpr u32 kMopsOfMop1 = 0x117840;

// Windows lie 0x20 apart: window 13 of the second MOP starts at 0x117600 + 0x1A0 = 0x1177A0.
constexpr u32 MopgWindow(u32 first, u32 window) {
    return first + window * 0x20;
}

s32 Rotate(VemoDispHandle port, VemoDispRotation rotation) {
    const VemoDispRotateConfig config{rotation};
    return VEMO_DISP_InputPortRotate(port, &config);
}

class Windows : public DisplayTest {
protected:
    struct Fetch {
        u32 luma, chroma, pitch, width, height;
    };

    // The first byte that is shown of each plane, and how much is shown.
    Fetch FetchOf(u32 window) const {
        // The address registers may point up to 15 bytes before the first shown one, and bits 9 to
        // 12 say how many to skip. The width register holds the last position counted from that
        // address, so the skip comes off it too: with 6 skipped and 485 in the register, 485 + 1 -
        // 6 = 480 pixels are shown.
        const u32 skipped = Bits(window + 0x02, 9, 12);
        return {AddressAt(window + 0x04) + skipped, AddressAt(window + 0x08) + skipped, Reg(window + 0x14) * 16,
                Reg(window + 0x16) + 1 - skipped, Reg(window + 0x18) + 1};
    }

    // Left, top, width and height, from registers that hold the first and the last position: 100
    // and 1059 make a width of 960.
    std::array<u32, 4> PlaceOf(u32 window) const {
        return {Reg(window + 0x0C), Reg(window + 0x10), Reg(window + 0x0E) - Reg(window + 0x0C) + 1,
                Reg(window + 0x12) - Reg(window + 0x10) + 1};
    }

    VemoDispHandle device = MakeCpuDevice(1);
};

TEST_F(Windows, ShowExactlyTheCropOfTheFrame) {
    // Layers 0 and 1 are the MOPG and MOPS of the first MOP, layers 2 and 3 those of the second.
    // They stay bound from row to row, which the checks of layer >= 2 rely on.
    const struct {
        u32 layer, port, window;
        VemoDispRect crop;
    } kCases[] = {
        {0, 0, kMopgOfMop0, {0, 0, 1920, 1080}},
        {1, 0, kMopsOfMop0, {32, 2, 960, 540}},
        {2, 13, MopgWindow(kMopgOfMop1, 13), {70, 102, 480, 1080}},
        {3, 0, kMopsOfMop1, {14, 6, 640, 360}},
    };
    constexpr VemoDispRect kOddCrop{5, 3, 101, 99};
    std::array<VemoDispHandle, 4> layers{};
    for (const auto& [layer, id, window, crop] : kCases) {
        SCOPED_TRACE(layer);
        layers[layer] = MakeLayer(layer, device);
        VemoDispHandle port = MakePort(layers[layer], id, {{100, 50, 960, 720}, 1920, 1200});
        ASSERT_EQ(VEMO_DISP_InputPortSetCropAttr(port, &crop), 1);
        // Each rectangle is odd in one member only, so x, y, width and height must each be checked
        // for themselves.
        for (const VemoDispRect& odd :
             {VemoDispRect{3, 2, 100, 100}, {2, 3, 100, 100}, {2, 2, 99, 100}, {2, 2, 100, 99}}) {
            EXPECT_EQ(VEMO_DISP_InputPortSetCropAttr(port, &odd), 0);
        }
        ASSERT_EQ(VEMO_DISP_InputPortFlip(port, &kFrame), 1);

        EXPECT_EQ(Bits(window, 0, 0), 1);
        EXPECT_THAT(PlaceOf(window), ElementsAre(100, 50, 960, 720));
        // Chroma has half the rows but as many bytes in each, so only y is halved. For the crop at
        // 70, 102, luma starts 102 * 1936 + 70 = 197,542 bytes in and chroma 51 * 1936 + 70 =
        // 98,806.
        EXPECT_THAT(FetchOf(window),
                    FieldsAre(kLuma + crop.y * kStride + crop.x, kChroma + crop.y / 2 * kStride + crop.x, kStride,
                              crop.width, crop.height));
        // 4096 stands for one source pixel per shown pixel. 480 pixels shown on 960 give 2048;
        // 1920 would give 8192 and are held at 4096.
        EXPECT_EQ(Reg(window + 0x1A), static_cast<u32>(4096 * std::min(1.0, crop.width / 960.0)));
        EXPECT_EQ(Reg(window + 0x1C), static_cast<u32>(4096 * std::min(1.0, crop.height / 720.0)));
        EXPECT_EQ(Bits(0x116040, 12, 12), layer >= 2) << "both MOPs are merged from the third layer on";
        EXPECT_EQ(Bits(0x117002, 10, 11) & Bits(0x117302, 10, 11), layer >= 2 ? 0u : 3u) << "and size their windows";

        // A refused crop is not kept: the next frame is placed by the crop before it.
        const Fetch shown = FetchOf(window);
        EXPECT_EQ(VEMO_DISP_InputPortSetCropAttr(port, &kOddCrop), 0);
        ASSERT_EQ(VEMO_DISP_InputPortFlip(port, &kFrame), 1);
        EXPECT_THAT(FetchOf(window), FieldsAre(shown.luma, shown.chroma, shown.pitch, shown.width, shown.height));
    }
    for (const u32 layer : {1, 2, 3}) {
        MustSucceed(VEMO_DISP_VideoLayerUnBind(layers[layer], device));
    }
    MustSucceed(VEMO_DISP_VideoLayerBind(layers[1], device));
    EXPECT_EQ(Bits(0x116040, 12, 12), 0) << "two layers are left";

    // Merged, device 0's output clock (gate and source) follows device 1's.
    for (const auto& [interfaces, outputClock] : {std::pair<u32, u32>{VEMO_DISP_INTF_TTL, 12},
                                                  {VEMO_DISP_INTF_VGA, 4},
                                                  {VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA, 8},
                                                  {0, 8 | 1}}) {
        // Layer 2 is the third layer again, and unbinding it ends the merge, so each row is merged
        // anew. With no interface the expected value is still 8, but with bit 0 set, the gate that
        // stops the clock.
        MustSucceed(VEMO_DISP_DeviceAddOutInterface(device, interfaces));
        MustSucceed(VEMO_DISP_VideoLayerBind(layers[2], device));
        EXPECT_EQ(Bits(0x113744, 0, 4), outputClock) << interfaces;
        MustSucceed(VEMO_DISP_VideoLayerUnBind(layers[2], device));
    }
}

// What the first port leaves in both MOPs and their rotation engines, as the hardware wants it.
TEST_F(Windows, StartFromTheLayerAndEngineSettings) {
    // Only the two layers of the first MOP get a port, yet the same settings are expected in the
    // banks of the second MOP, 0x117500 and 0x117800, and in its engine at 0x117900.
    for (const u32 layer : {0, 1}) {
        MakePort(MakeLayer(layer, device), 0, {{0, 0, 64, 64}, 64, 64});
    }
    const struct {
        u32 offset, low, high, value;
    } kLayerSettings[] = {
        {0x02, 8, 9, 3},    {0x06, 0, 4, 10},   {0x08, 0, 7, 48},   {0x0A, 0, 7, 48},
        {0x0C, 0, 7, 0xF0}, {0x16, 0, 7, 0xF0}, {0x2A, 0, 12, 128}, {0x80, 0, 10, 0x689},
    };
    for (const auto& [bank, ff0] : {std::pair{0x117000, 0xA4}, {0x117300, 0xA6}, {0x117500, 0xA4}, {0x117800, 0xA6}}) {
        for (const auto& [offset, low, high, value] : kLayerSettings) {
            EXPECT_EQ(Bits(bank + offset, low, high), value) << std::hex << bank + offset;
        }
        EXPECT_EQ(Reg(bank + ff0), 0x4040u) << std::hex << bank;
    }
    for (const u32 engines : {0x117400, 0x117900}) {
        EXPECT_EQ(Bits(engines + 0x02, 0, 1), 3) << "both double-buffered";
        for (const u32 channel : {0x24, 0x44, 0x64, 0x84}) {
            const u32 group = engines + channel;
            EXPECT_THAT((std::array{Reg(group) & 0x3F3F, Reg(group + 2) & 0xBFFF, Reg(group + 8) & 0x0F07}),
                        ElementsAre(0x0820, 0xA01F, 0x0800))
                << std::hex << group;
        }
    }
}

TEST_F(Windows, TakePackedFramesAsTwoPlanesAndRefuseUnalignedOnes) {
    VemoDispHandle port = MakePort(MakeLayer(3, device), 0, {{0, 0, 640, 480}, 640, 480});
    for (const auto format : {VEMO_DISP_PIXEL_YUV422_YUYV, VEMO_DISP_PIXEL_YUV_SEMIPLANAR_422}) {
        SCOPED_TRACE(format);
        // The picture is read from one address: chroma follows 16 bytes after luma, the second
        // address given is not used, and the stride of 1280 reads as a pitch of 640. Both 4:2:2
        // formats are treated alike.
        const VemoDispVideoFrame packed{.pixelFormat = format, .address{kLuma, kChroma}, .stride{1280, 1280}};
        ASSERT_EQ(VEMO_DISP_InputPortFlip(port, &packed), 1);
        // Addresses and strides must be multiples of 16: + 8 breaks the one and 650 the other. The
        // registers are read after both refusals, so they must still describe the packed frame.
        for (const VemoDispVideoFrame& frame : {Nv12Frame(kLuma, kChroma + 8, 640), Nv12Frame(kLuma, kChroma, 650)}) {
            EXPECT_EQ(VEMO_DISP_InputPortFlip(port, &frame), 0);
        }
        EXPECT_THAT(FetchOf(kMopsOfMop1), FieldsAre(kLuma, kLuma + 16, 640, 640, 480));
    }
}

TEST_F(Windows, OfAMopShareTheLayerSizeAndItsSingleWindowReadsTheRing) {
    StartOutput(device, VEMO_DISP_INTF_HDMI);
    VemoDispHandle layer = MakeLayer(2, device);
    VemoDispHandle port = MakePort(layer, 0, {{0, 0, 64, 64}, 64, 64});
    // Size and ring are both given through layer 2 alone. The size must reach both banks of its
    // MOP, while the ring arrives in the MOPS bank, 48 with the two top bits set and 6 in the
    // register after it.
    const VemoDispVideoLayerAttr size{.width = 1280, .height = 720};
    const VemoDispRingBuffAttr ring{1, 48, 6, VEMO_DISP_MEMORY_IMI};
    MustSucceed(VEMO_DISP_VideoLayerSetAttr(layer, &size));
    MustSucceed(VEMO_DISP_InputPortSetRingBuffAttr(port, &ring));
    for (const u32 bank : {0x117500, 0x117800}) {
        // The third value is the horizontal blanking less 9: 2200 - 1920 - 9 = 271.
        EXPECT_THAT((std::array{Reg(bank + 0x0E), Reg(bank + 0x10), Reg(bank + 0x2A)}),
                    ElementsAre(1280, 720, 2200 - 1920 - 9));
    }
    EXPECT_THAT((std::array{Reg(0x1178A8), Reg(0x1178AA)}), ElementsAre(0xC000 | 48, 6));
}

TEST_F(Windows, LieInTheLineBufferFromLeftToRight) {
    VemoDispHandle layer = MakeLayer(2, device);
    std::vector<VemoDispHandle> ports;
    for (const u16 x : {960, 64, 480, 480}) {
        ports.push_back(MakePort(layer, ports.size(), {{x, 0, 400, 200}, 400, 200}));
    }
    const auto start = [&](u32 window) { return Bits(MopgWindow(kMopgOfMop1, window) + 0x02, 0, 8); };
    // The expected starts fit x / 8 plus 2 for each different x further left, with the leftmost
    // window at 0. 480 gives 60 + 2, which both windows there share, and 960 gives 120 + 2 * 2.
    EXPECT_THAT((std::array{start(1), start(2), start(3), start(0)}), ElementsAre(0, 60 + 2, 60 + 2, 120 + 4));

    // A disabled port no longer counts: the windows at 480 become the leftmost and start at 0, and
    // the one at 960 has a single x before it, hence 120 + 2.
    MustSucceed(VEMO_DISP_InputPortEnable(ports[1], 0));
    EXPECT_THAT((std::array{start(2), start(3), start(0)}), ElementsAre(0, 0, 120 + 2));
}

TEST_F(Windows, RotateThroughOnChipBuffersThatNeverOverlap) {
    const VemoDispInputPortAttr attr{{0, 0, 720, 1280}, 1280, 720};
    VemoDispHandle late = MakePort(MakeLayer(2, device), 5, {{0, 0, 720, 1280}, 1280, 600});
    VemoDispHandle upright = MakePort(MakeLayer(1, device), 0, attr);
    VemoDispHandle early = MakePort(MakeLayer(0, device), 2, attr);
    // The address given through the late port serves the early port's buffers as well. The late
    // port is also rotated first, yet its buffers must come second: the places follow the MOPs,
    // not the order of the calls.
    MustSucceed(VEMO_DISP_InputPortSetImiAddr(late, kImi));
    MustSucceed(Rotate(late, VEMO_DISP_ROTATE_270));
    MustSucceed(Rotate(early, VEMO_DISP_ROTATE_90));
    const VemoDispRect crop{20, 6, 598, 300};
    MustSucceed(VEMO_DISP_InputPortSetCropAttr(early, &crop));
    for (VemoDispHandle port : {late, upright, early}) {
        MustSucceed(VEMO_DISP_InputPortFlip(port, &kFrame));
    }

    // The crop, widened to tiles of 16, is columns 16 to 624 and rows 0 to 320.
    constexpr u32 kEngine = 0x117400;
    // The engine gets the frame's own addresses, and the crop as starts and lengths: from column
    // 16 for 608 columns and from row 0 for 320 rows.
    EXPECT_THAT((std::array{AddressAt(kEngine + 0x28), AddressAt(kEngine + 0x48)}), ElementsAre(kLuma, kChroma));
    EXPECT_THAT((std::array{Bits(kEngine + 0x54, 0, 11) * 16, Reg(kEngine + 0x56) * 16, Reg(kEngine + 0x58),
                            Reg(kEngine + 0x5C), Bits(kEngine + 0x2C, 12, 15), Reg(kEngine + 0x52)}),
                ElementsAre(16, 608, 0, 320, 4, 16));
    EXPECT_THAT((std::array{Reg(kEngine + 0x20), Reg(kEngine + 0x22), Reg(kEngine + 0x40), Reg(kEngine + 0x42)}),
                ElementsAre(624, 320, 312, 160))
        << "the source ends with the last tile, and its chroma is half as large";
    const u32 earlyWindow = MopgWindow(kMopgOfMop0, 2);
    // A quarter turn makes rows into columns. The crop ends at row 306 but its tiles end at row
    // 320, so 14 unwanted pixels open each line.
    EXPECT_EQ(Bits(earlyWindow + 0x02, 9, 12), 320 - 306) << "the last rows come first";
    // A turned line is 320 pixels long, and 512 is the next multiple of 256. The late port's 608
    // become 768 in the same way.
    EXPECT_EQ(Reg(earlyWindow + 0x14) * 16, 512);
    // 300 rows shown across 720 pixels give 4096 * 300 / 720 = 1706, and 598 columns shown down
    // 1280 lines give 1913.
    EXPECT_THAT((std::array{Reg(earlyWindow + 0x1A), Reg(earlyWindow + 0x1C)}), ElementsAre(1706, 1913))
        << "the crop's height is shown across";

    const auto buffers = [&](u32 luma, u32 chroma) { return std::array{AddressAt(luma), AddressAt(chroma)}; };
    // Luma takes 16 lines of the pitch and chroma 8. So the early port has luma at 0x4000 and
    // chroma at 0x6000, and the late one has luma at 0x7000 and chroma at 0x7000 + 768 * 16 =
    // 0xA000.
    EXPECT_THAT(buffers(kEngine + 0x2E, kEngine + 0x4E), ElementsAre(kImi, kImi + 512 * 16));
    EXPECT_EQ(buffers(earlyWindow + 0x04, earlyWindow + 0x08), buffers(kEngine + 0x2E, kEngine + 0x4E));

    const u32 lateWindow = MopgWindow(kMopgOfMop1, 5);
    EXPECT_THAT(buffers(0x11792E, 0x11794E), ElementsAre(kImi + 512 * 24, kImi + 512 * 24 + 768 * 16));
    EXPECT_EQ(buffers(lateWindow + 0x04, lateWindow + 0x08), buffers(0x11792E, 0x11794E));
    EXPECT_EQ(Bits(0x1178A2, 1, 1), 1) << "270 degrees";
    EXPECT_EQ(Reg(0x117922), 608) << "whole tiles of the source's rows";
    EXPECT_THAT((std::array{Reg(lateWindow + 0x14) * 16, Reg(lateWindow + 0x16) + 1, Reg(lateWindow + 0x18) + 1,
                            Reg(lateWindow + 0x1A), Reg(lateWindow + 0x1C), Bits(lateWindow + 0x02, 9, 12)}),
                ElementsAre(768, 600, 1280, 3413, 4096, 0))
        << "turned the other way, the first rows come first";
    for (const auto& [engines, top, mops] : {std::tuple{kEngine, 0x115040, 0x117300}, {0x117900, 0x116040, 0x117800}}) {
        EXPECT_THAT((std::array{Bits(engines + 0x02, 14, 14), Bits(top, 14, 14), Bits(mops + 0x14, 0, 0)}),
                    testing::Each(1))
            << "engine 0 runs, and the device and the MOPS know it";
    }

    EXPECT_THAT(buffers(kMopsOfMop0 + 0x04, kMopsOfMop0 + 0x08), ElementsAre(kLuma, kChroma));
    // The early port is number 2 in the first MOP, and the window of that number in the second MOP
    // must stay untouched.
    EXPECT_EQ(AddressAt(MopgWindow(kMopgOfMop1, 2) + 0x04), 0);
}

TEST_F(Windows, OfOneLayerRotateOneAtATime) {
    VemoDispHandle layer = MakeLayer(2, device);
    VemoDispHandle first = MakePort(layer, 0, {{0, 0, 64, 64}, 64, 64});
    VemoDispHandle second = MakePort(layer, 1, {{64, 0, 64, 64}, 64, 64});
    ASSERT_EQ(Rotate(first, VEMO_DISP_ROTATE_90), 1);
    EXPECT_EQ(Rotate(first, VEMO_DISP_ROTATE_180), 0);
    // The first port holds the layer's engine, so the second is refused but stays usable: its
    // frame is then read straight from memory, upright.
    EXPECT_EQ(Rotate(second, VEMO_DISP_ROTATE_90), 0);
    MustSucceed(VEMO_DISP_InputPortFlip(second, &kFrame));
    EXPECT_EQ(FetchOf(MopgWindow(kMopgOfMop1, 1)).luma, kLuma);

    // Turning back to upright gives the engine up, which bit 14 shows, and the second port can
    // take it.
    ASSERT_EQ(Rotate(first, VEMO_DISP_ROTATE_NONE), 1);
    EXPECT_EQ(Bits(0x117902, 14, 14), 0);
    EXPECT_EQ(Rotate(second, VEMO_DISP_ROTATE_90), 1);
    EXPECT_EQ(Bits(0x117902, 14, 14), 1);
}

TEST_F(Windows, ThatRotateGetDeeperFifoThresholds) {
    constexpr std::array<u32, 3> kRotated{248, 208, 0x2020}, kUpright{48, 48, 0x4040};
    struct Layer {
        VemoDispHandle port;
        u32 bank, ff0;
    };
    const Layer mopg{MakePort(MakeLayer(2, device), 4, {{0, 0, 64, 64}, 64, 64}), 0x117500, 0xA4};
    const Layer mops{MakePort(MakeLayer(3, device), 0, {{0, 0, 64, 64}, 64, 64}), 0x117800, 0xA6};
    const struct {
        const Layer& layer;
        VemoDispRotation rotation;
        std::array<u32, 3> thresholds;  // luma, chroma, FF0
    } cases[] = {
        {mopg, VEMO_DISP_ROTATE_90, kRotated},   {mopg, VEMO_DISP_ROTATE_NONE, kUpright},
        {mopg, VEMO_DISP_ROTATE_270, kRotated},  {mops, VEMO_DISP_ROTATE_270, kRotated},
        {mops, VEMO_DISP_ROTATE_NONE, kUpright}, {mops, VEMO_DISP_ROTATE_90, kRotated},
    };
    // The order of the rows matters: the upright thresholds are checked after a rotation, so they
    // must be put back and not just left alone. In the fourth row the MOPG is still at 270 degrees
    // while the MOPS turns, as the limit of one rotation holds for each layer by itself.
    for (const auto& [layer, rotation, thresholds] : cases) {
        ASSERT_EQ(Rotate(layer.port, rotation), 1);
        const u32 ff0 = Reg(layer.bank + layer.ff0);
        EXPECT_EQ((std::array{Bits(layer.bank + 0x08, 0, 7), Bits(layer.bank + 0x0A, 0, 7), ff0}), thresholds)
            << std::hex << layer.bank << " " << rotation;
    }
}

TEST_F(Windows, GiveUpTheRotationEngineWhenTheyAreDestroyed) {
    VemoDispHandle layer = MakeLayer(2, device);
    VemoDispHandle first = MakePort(layer, 0, {{0, 0, 64, 64}, 64, 64});
    VemoDispHandle second = MakePort(layer, 1, {{64, 0, 64, 64}, 64, 64});
    ASSERT_EQ(Rotate(first, VEMO_DISP_ROTATE_90), 1);
    MustSucceed(VEMO_DISP_InputPortDestroyInstance(first));
    // While the first port was rotated this call would be refused. Destroying that port without
    // turning it back must free the engine as well.
    EXPECT_EQ(Rotate(second, VEMO_DISP_ROTATE_90), 1);

    MustSucceed(VEMO_DISP_InputPortDestroyInstance(second));
    // The port takes the number of the destroyed one and must not inherit its rotation.
    MakePort(layer, 1, {{64, 0, 64, 64}, 64, 64});
    EXPECT_EQ(Bits(0x117902, 14, 14), 0) << "the new port is upright";
}

using WriteBack = DisplayTest;

TEST_F(WriteBack, FillsARingForTheTvEncoderAndLocksItToHdmi) {
    VemoDispHandle hdmi = MakeCpuDevice(0);
    VemoDispHandle tv = MakeCpuDevice(1);
    StartOutput(hdmi, VEMO_DISP_INTF_HDMI);
    MustSucceed(VEMO_DISP_DeviceAddOutInterface(tv, VEMO_DISP_INTF_CVBS));
    const VemoDispDmaBindConfig bound{hdmi, tv};
    VemoDispHandle dma = nullptr;
    MustSucceed(VEMO_DISP_DmaCreateInstance(nullptr, 0, &dma));
    SetAccess(dma, VEMO_DISP_ACCESS_CPU);
    MustSucceed(VEMO_DISP_DmaBind(dma, &bound));

    // inputHeight is left out and so is 0, which has to be refused before the full attributes are
    // accepted.
    VemoDispDmaAttr attr{.capturePoint = VEMO_DISP_CAPTURE_BACK,
                         .inputWidth = 1920,
                         .mode = VEMO_DISP_DMA_RING,
                         .outputFormat = VEMO_DISP_PIXEL_YUV_SEMIPLANAR_420,
                         .outputWidth = 720,
                         .outputHeight = 480};
    EXPECT_EQ(VEMO_DISP_DmaSetAttr(dma, &attr), 0) << "no input height";
    attr.inputHeight = 1080;
    ASSERT_EQ(VEMO_DISP_DmaSetAttr(dma, &attr), 1);
    const VemoDispDmaBufferAttr ring{1, {kLuma, kChroma}, {768, 768}, 64, 8, 5};
    ASSERT_EQ(VEMO_DISP_DmaSetBufferAttr(dma, &ring), 1);

    EXPECT_THAT((std::array{Reg(0x115808), Reg(0x11580A)}), ElementsAre(720, 480));
    // The factor is 4096 * output / input, cut to a whole number, plus 1: 4096 * 720 / 1920 + 1 =
    // 1537 and 4096 * 480 / 1080 + 1 = 1821. Bit 15 is set in a direction that is scaled.
    EXPECT_THAT((std::array{Reg(0x1158C0), Reg(0x1158C2)}), ElementsAre(0x8000 | 1537, 0x8000 | 1821));
    EXPECT_THAT((std::array{AddressAt(0x115810), AddressAt(0x115814), AddressAt(0x1158E0)}), testing::Each(kLuma));
    EXPECT_THAT((std::array{AddressAt(0x115820), AddressAt(0x115824), AddressAt(0x1158E4)}), testing::Each(kChroma));
    EXPECT_THAT((std::array{Reg(0x115860), AddressAt(0x115886)}), ElementsAre(768, 8 * 768));
    // The ring's 64 lines of 768 bytes are 49,152 bytes, and chroma has half as many lines. Two of
    // the registers are expected to hold 16 bytes less, hence the + 16.
    EXPECT_THAT((std::array{AddressAt(0x11588A) + 16, AddressAt(0x1158E8)}), testing::Each(64 * 768));
    EXPECT_THAT((std::array{AddressAt(0x115892) + 16, AddressAt(0x1158EC)}), testing::Each(32 * 768));
    EXPECT_THAT((std::array{Reg(0x1158F0), Reg(0x1158F4), Reg(0x1158F8), Reg(0x1158FC)}),
                ElementsAre(45, 480, 45, 240));
    EXPECT_EQ(board.chip.registers.PeekPair(0x115020), 0x2E978D);
    // Bits 0 and 1 run the frame PLL, and bit 7 is clear meanwhile. After unbinding, the register
    // reads 0x80.
    EXPECT_EQ(Reg(0x11602A), 3);
    EXPECT_EQ(Reg(0x11374A), 0x040);
    // Settings that the model keeps without acting on them: the requests of a 4:2:0 picture, the path from the back
    // of HDMI into a ring for the TV encoder, and the frame PLL that holds the two together.
    const struct {
        u32 address, low, high, value;
    } kSettings[] = {
        {0x115804, 0, 15, 0},      {0x115806, 0, 15, 0},
        {0x115842, 0, 15, 0x3030}, {0x115844, 0, 15, 0x1818},
        {0x115846, 0, 15, 0x3030}, {0x115848, 0, 7, 48},
        {0x1158BE, 0, 0, 1},       {0x115042, 6, 7, 1},
        {0x11586E, 8, 10, 0},      {0x115884, 0, 1, 2},
        {0x1158DE, 0, 1, 3},       {0x1158DE, 3, 3, 1},
        {0x103798, 0, 0, 1},       {0x116036, 0, 15, 144 << 8 | 136},
        {0x11602A, 7, 7, 0},       {0x115156, 0, 1, 3},
        {0x115158, 0, 12, 16},     {0x115802, 14, 14, 1},
        {0x115042, 8, 9, 2},       {0x1158DE, 2, 2, 1},
        {0x1158F6, 0, 15, 0},      {0x1158FE, 0, 15, 45},
    };
    for (const auto& [address, low, high, value] : kSettings) {
        EXPECT_EQ(Bits(address, low, high), value) << std::hex << address;
    }
    EXPECT_THAT((std::array{board.chip.registers.PeekPair(0x116020), board.chip.registers.PeekPair(0x116038)}),
                ElementsAre(0x400000, 0x10000));

    // Each format as the DMA lays it out, with its request burst; RGB is named by its order in memory.
    const struct {
        u32 format, layout, channelOrder, burst, chromaLines;
    } kFormats[] = {
        {VEMO_DISP_PIXEL_YUV422_YUYV, 0x0380, 0, 126, 480},
        {VEMO_DISP_PIXEL_YUV_SEMIPLANAR_422, 0x0020, 0, 48, 480},
        {VEMO_DISP_PIXEL_YUV_KVR_420, 0, 0, 48, 240},
        {VEMO_DISP_PIXEL_ARGB8888, 0x4300, 0xA100, 126, 480},
        {VEMO_DISP_PIXEL_ABGR8888, 0x4300, 0x8900, 126, 480},
        {VEMO_DISP_PIXEL_BGRA8888, 0x4300, 0x9E00, 126, 480},
        {VEMO_DISP_PIXEL_RGB565, 0, 0, 48, 480},
    };
    for (const auto& [format, layout, channelOrder, burst, chromaLines] : kFormats) {
        SCOPED_TRACE(format);
        VemoDispDmaAttr other = attr;
        // The formats follow one another on a DMA that stays bound, so each must also clear what
        // the one before it set: RGB565 has to bring layout and channel order back to 0.
        other.outputFormat = format;
        ASSERT_EQ(VEMO_DISP_DmaSetAttr(dma, &other), 1);
        // The burst fills both bytes of its registers, so 48 reads 0x3030 and 126 reads 0x7E7E.
        // Only the 4:2:0 format halves the chroma lines.
        EXPECT_THAT(
            (std::array{Reg(0x115804) & 0x43F8, Reg(0x115806), Reg(0x115842), Reg(0x115846), Bits(0x115848, 0, 7),
                        Reg(0x115844), Reg(0x1158FC)}),
            ElementsAre(layout, channelOrder, burst << 8 | burst, burst << 8 | burst, burst, 0x1818, chromaLines));
    }
    VemoDispDmaAttr unscaled = attr;
    unscaled.outputWidth = unscaled.inputWidth;
    ASSERT_EQ(VEMO_DISP_DmaSetAttr(dma, &unscaled), 1);
    EXPECT_THAT((std::array{Reg(0x1158C0), Reg(0x1158C2)}), ElementsAre(0, 0x8000 | 1821)) << "as wide as it came";

    for (const VemoDispDmaBindConfig& again : {VemoDispDmaBindConfig{hdmi, nullptr}, {nullptr, tv}}) {
        EXPECT_EQ(VEMO_DISP_DmaBind(dma, &again), 0);
    }
    // Unbinding must name the bound pair in its order: swapped or doubled devices are refused.
    for (const VemoDispDmaBindConfig& other : {VemoDispDmaBindConfig{tv, hdmi}, {hdmi, hdmi}, {tv, tv}}) {
        EXPECT_EQ(VEMO_DISP_DmaUnBind(dma, &other), 0);
    }
    ASSERT_EQ(VEMO_DISP_DmaUnBind(dma, &bound), 1);
    EXPECT_EQ(Bits(0x115802, 14, 15), 0);
    EXPECT_EQ(Bits(0x115042, 8, 9), 0);
    EXPECT_EQ(Reg(0x11602A), 0x80);
    // The same ring was accepted while the DMA was bound. Without a binding it is refused.
    EXPECT_EQ(VEMO_DISP_DmaSetBufferAttr(dma, &ring), 0);
}

// Only a ring that the TV encoder reads from an HDMI picture needs the frame PLL, and only at timings that it can
// follow.
TEST_F(WriteBack, LocksTheTvEncoderToAnHdmiPictureOnlyThroughARing) {
    // The 50 Hz rows with a lock expect the values of the StandardTimings test. The 60 Hz rows
    // expect about 1.001 times those, the ratio of 60 Hz to NTSC's 59.94: 3,050,402 (0x2E8BA2)
    // becomes 3,053,453 (0x2E978D). The last four rows each break one condition: the timing, the
    // ring, the destination or the HDMI source.
    const struct {
        u32 source, timing, destination, mode, synthesiser;  // 0: no lock
    } kPairs[] = {
        {VEMO_DISP_INTF_HDMI, VEMO_DISP_TIMING_720P50, VEMO_DISP_INTF_CVBS, VEMO_DISP_DMA_RING, 0x2E8BA2},
        {VEMO_DISP_INTF_HDMI, VEMO_DISP_TIMING_576P50, VEMO_DISP_INTF_CVBS, VEMO_DISP_DMA_RING, 0x400000},
        {VEMO_DISP_INTF_HDMI, VEMO_DISP_TIMING_1024X768_60, VEMO_DISP_INTF_CVBS, VEMO_DISP_DMA_RING, 0x3539CE},
        {VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA, VEMO_DISP_TIMING_1080P60, VEMO_DISP_INTF_CVBS, VEMO_DISP_DMA_RING,
         0x2E978D},
        {VEMO_DISP_INTF_HDMI, VEMO_DISP_TIMING_1080I50, VEMO_DISP_INTF_CVBS, VEMO_DISP_DMA_RING, 0},
        {VEMO_DISP_INTF_HDMI, VEMO_DISP_TIMING_1080P60, VEMO_DISP_INTF_CVBS, VEMO_DISP_DMA_FRAME, 0},
        {VEMO_DISP_INTF_HDMI, VEMO_DISP_TIMING_1080P60, VEMO_DISP_INTF_TTL, VEMO_DISP_DMA_RING, 0},
        {VEMO_DISP_INTF_VGA, VEMO_DISP_TIMING_1080P60, VEMO_DISP_INTF_CVBS, VEMO_DISP_DMA_RING, 0},
    };
    VemoDispHandle source = MakeCpuDevice(0);
    VemoDispHandle tv = MakeCpuDevice(1);
    auto& fifoResets = board.chip.registers.Trace(0x115060, 0x115060);
    for (const auto& [interfaces, timing, destination, mode, synthesiser] : kPairs) {
        SCOPED_TRACE(testing::Message() << std::hex << interfaces << " " << std::dec << timing << " " << destination
                                        << " " << mode);
        // Only the timing number changes, and the other panel values stay those of k1080p60. So
        // the expected lock goes by the number.
        VemoDispPanelConfig panel = k1080p60;
        panel.timing = timing;
        StartOutput(source, interfaces, panel);
        MustSucceed(VEMO_DISP_DeviceAddOutInterface(tv, destination));
        VemoDispHandle dma = MakeDma(source, tv);
        SetAccess(dma, VEMO_DISP_ACCESS_CPU);
        // Starting the output programs the synthesiser too. Clearing the registers and the trace
        // here makes sure that what is found below comes from setting the DMA's attributes.
        board.chip.registers.Poke(0x115020, 0);
        board.chip.registers.Poke(0x115022, 0);
        board.chip.registers.Poke(0x116120, 0, 1);
        fifoResets.clear();
        const VemoDispDmaAttr attr{.inputWidth = 1920,
                                   .inputHeight = 1080,
                                   .mode = mode,
                                   .outputFormat = VEMO_DISP_PIXEL_YUV_SEMIPLANAR_420,
                                   .outputWidth = 720,
                                   .outputHeight = 480};
        ASSERT_EQ(VEMO_DISP_DmaSetAttr(dma, &attr), 1);
        EXPECT_EQ(Bits(0x11602A, 0, 1), synthesiser != 0 ? 3 : 0) << "the PLL runs";
        EXPECT_EQ(Bits(0x103798, 0, 0), synthesiser != 0) << "and the TV encoder follows it";
        EXPECT_EQ(board.chip.registers.PeekPair(0x115020), synthesiser);
        const bool besideVga = synthesiser != 0 && (interfaces & VEMO_DISP_INTF_VGA) != 0;
        // A reset that is set and released again would not show in the final value, so the
        // recorded writes are searched. Only the row with both HDMI and VGA expects one.
        EXPECT_EQ(std::ranges::any_of(fifoResets, [](const auto& write) { return sim::BitOf(write.value, 0); }),
                  besideVga)
            << "the DAC's FIFO is reset once the PLL holds";
        EXPECT_EQ(Bits(0x116120, 0, 0), destination != VEMO_DISP_INTF_CVBS && mode == VEMO_DISP_DMA_RING)
            << "a ring resets the frames of any other destination";
        const VemoDispDmaBindConfig bound{source, tv};
        // Unbinding has to stop the PLL, and it frees both devices for the DMA of the next row.
        MustSucceed(VEMO_DISP_DmaUnBind(dma, &bound));
        EXPECT_EQ(Bits(0x11602A, 0, 1), 0);
        MustSucceed(VEMO_DISP_DmaDestoryInstance(dma));
    }
}

}  // namespace
}  // namespace vemo::test
