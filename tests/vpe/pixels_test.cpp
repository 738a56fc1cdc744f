// Whole frames through the driver and the model, judged by their bytes.
#include "tests/vpe/fixture.h"

namespace vemo::test {
namespace {

using Pixels = ScalerTest;

// The order matters to SixPortsEachCropTheirOwnPiece, which gives port p the entry p + 3. Ports 0
// to 5 thus take entries 3 to 8, from VYUY to planar 4:2:0, and the list has to keep at least nine
// entries.
constexpr SclColorFormat kYuvFormats[] = {
    kSclFormatYuyv, kSclFormatYvyu,          kSclFormatUyvy,      kSclFormatVyuy,      kSclFormatNv12,
    kSclFormatNv21, kSclFormatSemiPlanar422, kSclFormatPlanar422, kSclFormatPlanar420,
};

// Takes the output's coordinates and gives the source pixel that must appear there: with a width
// of 64 and mirroring, column 0 shows source column 63. The sizes are captured by value because
// the painter outlives this call.
Painter Mirrored(u32 width, u32 height, bool mirror, bool flip) {
    return [=](u32 x, u32 y) { return Chequer(mirror ? width - 1 - x : x, flip ? height - 1 - y : y); };
}

// Width and height are those of the source, while x and y count in the turned output. For a 64 by
// 32 source turned by 90 degrees, the output's corner (0, 0) shows source pixel (0, 31) and its
// pixel (31, 0) shows (0, 0); turned by 270 degrees, the corner shows (63, 0). Half a turn is a
// mirror and a flip together.
Painter Turned(u32 width, u32 height, SclRotation rotation) {
    switch (rotation) {
    case kSclRotate90:
        return [=](u32 x, u32 y) { return Chequer(y, height - 1 - x); };
    case kSclRotate270:
        return [=](u32 x, u32 y) { return Chequer(width - 1 - y, x); };
    default:
        return Mirrored(width, height, rotation == kSclRotate180, rotation == kSclRotate180);
    }
}

TEST_F(Pixels, EveryYuvFormatBecomesEveryOther) {
    for (const SclColorFormat from : kYuvFormats) {
        const Canvas in = Canvas(from, 32, 6, 64).Paint(Chequer);
        for (const SclColorFormat to : kYuvFormats) {
            const Canvas out(to, 32, 6);
            ASSERT_TRUE(scaler.Scale(in, out));
            EXPECT_TRUE(out.Shows(Chequer)) << from << " to " << to;
        }
    }
}

TEST_F(Pixels, MirrorAndFlipStayInsideEachPlane) {
    // The second width does not end on one of the DMA's units.
    for (const u16 width : {64, 44}) {
        const Canvas in = Canvas(kSclFormatNv12, width, 8, 64).Paint(Chequer);
        ScalerInstance instance(FromMemory(width, 8));
        ASSERT_TRUE(instance.Use(kSclPortInput, in));
        for (const SclColorFormat format : kYuvFormats) {
            // Both switches off come last, right after both on, so the instance also has to prove
            // that it takes an earlier mirror and flip back.
            for (const auto& [mirror, flip] : {std::pair{true, false}, {false, true}, {true, true}, {false, false}}) {
                const Canvas out(format, width, 8, 64);
                ASSERT_TRUE(instance.Use(0, out) && instance.SetMirrorFlip(0, mirror, flip) && instance.Run());
                EXPECT_TRUE(out.Shows(Mirrored(width, 8, mirror, flip)))
                    << "format " << format << ", width " << width << ", mirror " << mirror << ", flip " << flip;
            }
        }
    }
}

TEST_F(Pixels, SixPortsEachCropTheirOwnPiece) {
    for (const u32 device : {0, 1}) {
        ScalerInstance instance({96, 32, kSclInputMemory, device, 0x3F});
        ASSERT_TRUE(instance.Use(kSclPortInput, Canvas(kSclFormatVyuy, 96, 32).Paint(Chequer)));
        std::vector<Canvas> outs;
        for (u16 port = 0; port < kSclOutputPorts; ++port) {
            ASSERT_TRUE(instance.SetCrop(port, 10 * port, 4 * port, 32, 10));
            ASSERT_TRUE(instance.Use(port, outs.emplace_back(kYuvFormats[port + 3], 32, 10)));
        }
        // Port 2 is fully configured and left out of this frame alone, so the model must count no
        // frame for it.
        instance.frame.ports[2].En = false;
        ASSERT_TRUE(instance.Run());

        for (const u32 port : {0, 1, 3, 4, 5}) {
            EXPECT_TRUE(outs[port].Shows([=](u32 x, u32 y) { return Chequer(x + 10 * port, y + 4 * port); })) << port;
        }
        EXPECT_EQ(scaler.model.FramesOf(2), 0u);
    }
}

TEST_F(Pixels, AScaledRampKeepsItsSlope) {
    // Enlarged; reduced by the polyphase scaler; and reduced by the DDA, alone and with its help.
    struct Case {
        u16 size;
        bool shared;
    };
    for (const auto [size, shared] : {Case{400, false}, {160, false}, {48, false}, {48, true}}) {
        Write("func", shared ? "hvspscden 1" : "hvspscden 0");
        for (const bool across : {true, false}) {
            const Canvas in(kSclFormatNv12, across ? 240 : 16, across ? 4 : 240);
            const Canvas out(kSclFormatNv12, across ? size : 16, across ? 4 : size);
            // The luma of a pixel is its coordinate along the scaled direction; 239 at most, which
            // fits a byte.
            ASSERT_TRUE(scaler.Scale(in.Paint([=](u32 x, u32 y) { return sim::Pixel{u8(across ? x : y)}; }), out));
            for (u32 at = 0; at < size; ++at) {
                // Pixel centres are mapped onto each other. Reduced from 240 to 48, output pixel 0
                // covers source pixels 0 to 4 and should read 0.5 * 5 - 0.5 = 2. Enlarged to 400,
                // it falls at -0.2, before the first source pixel, which the tolerance absorbs.
                ASSERT_NEAR(across ? out.Byte(at, 1) : out.Byte(1, at), (at + 0.5) * 240 / size - 0.5, 1.5)
                    << "size " << size << ", across " << across << ", at " << at;
            }
        }
    }
}

TEST_F(Pixels, RgbIsFullRangeBt601InEachByteOrder) {
    const std::map<SclColorFormat, u32> redByte{{kSclFormatArgb, 1}, {kSclFormatRgba, 0}, {kSclFormatBgra, 2}};
    for (const auto& [format, red] : redByte) {
        const Canvas yuv(kSclFormatYuyv, 16, 2);
        ASSERT_TRUE(scaler.Scale(Canvas(format, 16, 2).Paint([](u32, u32) { return sim::Pixel{200, 100, 30}; }), yuv));
        const double luma = 0.299 * 200 + 0.587 * 100 + 0.114 * 30;
        // The colour gives a luma of 121.9, a Cb of 76.1 and a Cr of 183.7. In YUYV these are
        // bytes 0, 1 and 3 of a pixel pair.
        EXPECT_NEAR(yuv.Byte(0, 0), luma, 1);
        EXPECT_NEAR(yuv.Byte(1, 0), 128 + (30 - luma) / 1.772, 1);
        EXPECT_NEAR(yuv.Byte(3, 0), 128 + (200 - luma) / 1.402, 1);

        const Canvas rgb(format, 16, 2);
        ASSERT_TRUE(scaler.Scale(yuv, rgb));
        const u32 green = format == kSclFormatArgb ? 2 : 1;
        EXPECT_NEAR(rgb.Byte(red, 1), 200, 2);
        // Green has the wider tolerance because the preset matrix takes 0.792 of Cr from it where
        // the standard says 0.714. With Cr 55.7 above its middle, that alone makes green about 4.3
        // too dark.
        EXPECT_NEAR(rgb.Byte(green, 1), 100, 5);
        // Blue lies opposite red around green: byte 3 for ARGB, 2 for RGBA and 0 for BGRA.
        EXPECT_NEAR(rgb.Byte(2 * green - red, 1), 30, 2);
    }
}

TEST_F(Pixels, RotationsFollowOneAnotherByCpuAndByQueue) {
    const CmdqRig queue(board);
    const std::vector<u32>& reports = scaler.Serve({.inputMode = kSclInputRotation});
    ScalerInstance instance({64, 32, kSclInputRotation});
    for (const SclColorFormat format : {kSclFormatYuyv, kSclFormatUyvy, kSclFormatNv12, kSclFormatSemiPlanar422,
                                        kSclFormatPlanar422, kSclFormatPlanar420, kSclFormatArgb}) {
        ASSERT_TRUE(instance.Use(kSclPortInput, Canvas(format, 64, 32, 96).Paint(Chequer)));
        for (const SclRotation rotation : {kSclRotate90, kSclRotate180, kSclRotate270, kSclRotateOff}) {
            // Counts on the quarter turns having odd enumerator values; they swap the sides of the
            // output.
            const bool sideways = rotation % 2 != 0;
            const Canvas out(format, sideways ? 32 : 64, sideways ? 64 : 32, 128);
            ASSERT_TRUE(instance.Use(kSclPortRotationOutput, out) && instance.SetRotation(rotation));
            // Rotations below kSclRotate180 are run by the CPU and the others through the queue,
            // where the flush makes the frame finish. One instance thus changes between the two
            // ways within each format.
            ASSERT_TRUE(rotation < kSclRotate180 ? instance.Run() : instance.Run(queue) && queue.Flush());
            EXPECT_TRUE(out.Shows(Turned(64, 32, rotation))) << "format " << format << ", rotation " << rotation;
        }
    }
    EXPECT_EQ(reports, std::vector<u32>(scaler.model.Rotations(), kSclEventFrameDone));

    SclActiveBufInfo active[kSclPortIds];
    VemoVpeSclGetActiveBuf(active);
    EXPECT_EQ(active[kSclPortRotationOutput].address[0], instance.frame.ports[kSclPortRotationOutput].PhyAddr[0]);

    for (const u32 format : {kSclFormatNv21, kSclFormatYvyu, kSclFormatVyuy, kSclFormatTile420}) {
        EXPECT_FALSE(instance.SetFormat(kSclPortInput, format)) << format;
    }
    ASSERT_TRUE(instance.SetFormat(kSclPortInput, kSclFormatRotationOnly) && instance.Process());
    EXPECT_EQ(board.chip.registers.Peek(0x122602) & 0x10F, 1u) << "the format that only the rotation engine has";
}

TEST_F(Pixels, ARealTimeFrameWaitsForItsInput) {
    const CmdqRig queue(board);
    for (const auto& [mode, input] :
         {std::pair{kSclInputIsp, sim::Scaler::Input::Isp}, {kSclInputVif, sim::Scaler::Input::Vif}}) {
        ScalerInstance instance({32, 8, mode, 0, 1 << 4});
        const Canvas out(kSclFormatNv21, 32, 8);
        ASSERT_TRUE(instance.Use(4, out) && instance.Run(queue));
        // Without an image the queue stays stuck on its wait, and the flush gives up after 5 ms.
        // The frame is still pending afterwards, so the stream below completes it.
        EXPECT_FALSE(queue.Flush(5ms));

        scaler.model.Stream(input, sim::Image::Of(32, 8, Chequer));
        ASSERT_TRUE(queue.RunUntilIdle());
        EXPECT_TRUE(out.Shows(Chequer));
    }
}

TEST(ScalerWays, TheCpuAQueueAndAForcedQueueLeaveTheSameRegisters) {
    enum class Way { Cpu, Queue, ForcedQueue };
    const auto registersAfter = [](u32 mode, Way way) {
        LoadedBoard board;
        const ScalerRig scaler(board);
        const CmdqRig queue(board, {.force = way == Way::ForcedQueue});
        const bool rotates = mode == kSclInputRotation;
        const Canvas out(kSclFormatNv12, 32, rotates ? 64 : 16);
        // The source consists of uniform 4 by 4 blocks, so halving it averages equal pixels,
        // chroma included, and the result can be compared exactly: output pixel (x, y) equals
        // source pixel (2x, 2y).
        const auto halved = [](u32 x, u32 y) { return Chequer(x & ~3, y & ~3); };

        ScalerInstance instance({64, 32, mode, 0, 1});
        // The lambda returns a value, which the ASSERT macros do not allow, hence EXPECT
        // throughout.
        EXPECT_TRUE(instance.Use(kSclPortInput, Canvas(kSclFormatNv12, 64, 32).Paint(halved)));
        EXPECT_TRUE(instance.Use(rotates ? kSclPortRotationOutput : 0, out));
        EXPECT_TRUE(instance.SetRotation(rotates ? kSclRotate270 : kSclRotateOff));
        CmdqInterface* record = way == Way::Cpu ? nullptr : queue.Get();
        EXPECT_TRUE(instance.Process(record));
        // A forced queue cannot wait.
        board.Run(way == Way::ForcedQueue ? 2ms : 0ms);
        EXPECT_TRUE(VemoVpeSclSetWaitDone(instance, record, 0));
        EXPECT_TRUE(way != Way::Queue || queue.Flush());

        EXPECT_TRUE(out.Shows([&](u32 x, u32 y) { return rotates ? halved(63 - y, x) : halved(2 * x, 2 * y); }));
        return std::pair{board.chip.registers.Snapshot(0x121000, 0x1226FF), scaler.model.FilterSram(0)};
    };
    for (const u32 mode : {kSclInputMemory, kSclInputRotation}) {
        const auto byCpu = registersAfter(mode, Way::Cpu);
        EXPECT_EQ(registersAfter(mode, Way::Queue), byCpu);
        EXPECT_EQ(registersAfter(mode, Way::ForcedQueue), byCpu);
    }
}

TEST(ScalerWays, ThreadsShareTheScalerAndInstancesShareAPort) {
    ForEachSeed(6, [](Board& board) {
        board.Load();
        const ScalerRig scaler(board);
        const auto work = [](u32 device, u32 port) {
            const Canvas in = Canvas(kSclFormatNv12, 32, 4).Paint(Chequer);
            ScalerInstance plain({32, 4, kSclInputMemory, device, 1u << port});
            ScalerInstance mirroring({32, 4, kSclInputMemory, device, 1u << port});
            EXPECT_TRUE(mirroring.SetMirrorFlip(port, true, false));
            // The plain instance runs again after the mirroring one on the same port. Its second
            // picture would come out mirrored, or in the other's format, if a frame relied on what
            // the last frame left in the port's registers.
            for (ScalerInstance* instance : {&plain, &mirroring, &plain}) {
                const Canvas out(instance == &plain ? kSclFormatUyvy : kSclFormatPlanar420, 32, 4);
                EXPECT_TRUE(instance->Use(kSclPortInput, in) && instance->Use(port, out) && instance->Run());
                EXPECT_TRUE(out.Shows(Mirrored(32, 4, instance == &mirroring, false)));
                ReadNode(kFiles + "proc");
            }
        };
        const UpperThread first([&] { work(0, 1); });
        const UpperThread second([&] { work(1, 5); });
    });
}

}  // namespace
}  // namespace vemo::test
