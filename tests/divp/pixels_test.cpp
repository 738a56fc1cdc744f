// Jobs on the scaler's model, judged by the bytes that they leave.
#include "tests/divp/divp_rig.h"
#include "tests/vpe/fixture.h"

namespace vemo::test {
namespace {

// Each test paints a pattern, runs one or more jobs through the rig and compares the output with
// the pattern recomputed at the source position that every output pixel should come from. Settings
// made with Set or SetMirrorFlip are made again wherever a test needs a different value, so their
// order relative to Convert matters. ASSERT_TRUE on Convert ends a test whose job was refused,
// because the pixel checks would mean nothing then. The last test builds its own rigs, since it
// compares two complete runs.
class DivpPixels : public ::testing::Test, public DivpRig {};

constexpr SclColorFormat kYuvFormats[] = {kSclFormatYuyv, kSclFormatYvyu, kSclFormatUyvy,
                                          kSclFormatVyuy, kSclFormatNv12, kSclFormatNv21};

TEST_F(DivpPixels, EveryYuvOrderBecomesEveryOther) {
    for (const SclColorFormat from : kYuvFormats) {
        for (const SclColorFormat to : kYuvFormats) {
            const Canvas in(from, 32, 6, 48);
            const Canvas out(to, 32, 6, 64);
            // All 36 pairs run, including those where both formats are the same, so a plain copy
            // is covered too.
            ASSERT_TRUE(Convert({in.Paint(Chequer), out}));
            EXPECT_TRUE(out.Shows(Chequer)) << from << " to " << to;
        }
    }
}

TEST_F(DivpPixels, CropWithMirrorFlipAndHalfTurn) {
    for (const SclColorFormat format : {kSclFormatNv12, kSclFormatUyvy}) {
        const Canvas in(format, 64, 16);
        in.Paint(Chequer);
        for (u32 choice = 0; choice < 8; ++choice) {
            const bool mirror = sim::BitOf(choice, 0);
            const bool flip = sim::BitOf(choice, 1);
            const bool halfTurn = sim::BitOf(choice, 2);
            // Both settings are written in every round, also when they are off, so that nothing
            // carries over from the choice before.
            SetMirrorFlip(mirror, flip);
            Set(kDivpAttrRotation, halfTurn ? kDivpRotate180 : kDivpRotateNone);
            const Canvas out(format, 32, 8, 48);
            // The window starts at column 6, row 4 and is as large as the output, so no scaling
            // blurs the comparison.
            ASSERT_TRUE(Convert({in, out, {6, 4, 32, 8}}));
            EXPECT_TRUE(out.Shows([&](u32 x, u32 y) {
                // A half turn is a mirror and a flip together, so it cancels either one that is
                // also set. With choice 5, mirror and half turn, columns run forwards and rows
                // backwards: output (0, 0) shows source (6, 11).
                return Chequer(6 + (mirror != halfTurn ? 31 - x : x), 4 + (flip != halfTurn ? 7 - y : y));
            })) << format
                << ", choice " << choice;
        }
    }
}

TEST_F(DivpPixels, QuarterTurnsInARowEachInterrupt) {
    u32 irq = 0;
    u32 interrupts = 0;
    ASSERT_EQ(VEMO_DIVP_GetIrqNum(&irq), 0);
    // Only interrupts whose clean-up call returns 0 are counted.
    board.OnInterrupt(irq, [&] { interrupts += VEMO_DIVP_CleanFrameDoneIsr() == 0; });
    VEMO_DIVP_EnableFrameDoneIsr(1);
    for (const SclColorFormat format : {kSclFormatNv12, kSclFormatYuyv, kSclFormatBgra}) {
        const Canvas in(format, 32, 16, 48);
        const Canvas out(format, 16, 32, 32);
        in.Paint(Chequer);
        Set(kDivpAttrRotation, kDivpRotate90);
        ASSERT_TRUE(Convert({in, out}));
        // Clockwise: output (0, 0) shows the source's bottom left corner, (0, 15).
        EXPECT_TRUE(out.Shows([](u32 x, u32 y) { return Chequer(y, 15 - x); })) << format;
        Set(kDivpAttrRotation, kDivpRotate270);
        ASSERT_TRUE(Convert({in, out}));
        // The other way round: output (0, 0) shows the top right corner, (31, 0).
        EXPECT_TRUE(out.Shows([](u32 x, u32 y) { return Chequer(31 - y, x); })) << format;
    }
    // Three formats with two turns each.
    EXPECT_EQ(interrupts, 6u);

    const Canvas in(kSclFormatNv12, 32, 16);
    const Canvas out(kSclFormatNv12, 32, 16);
    // An unturned job after the turned ones shows that nothing of the rotation lingers. It is also
    // the seventh interrupt.
    Set(kDivpAttrRotation, kDivpRotateNone);
    ASSERT_TRUE(Convert({in.Paint(Chequer), out}));
    EXPECT_TRUE(out.Shows(Chequer));
    VEMO_DIVP_EnableFrameDoneIsr(0);
    // With the interrupt disabled the job must still succeed, but the count stays at 7.
    ASSERT_TRUE(Convert({in, out}));
    EXPECT_EQ(interrupts, 7u);
}

TEST_F(DivpPixels, AScaledRampKeepsItsSlope) {
    const Canvas in(kSclFormatNv12, 128, 120);
    // The largest sum is 127 + 119 = 246, so the ramp never wraps in a byte.
    in.Paint([](u32 x, u32 y) { return sim::Pixel{u8(x + y), 128, 128}; });
    // One enlargement, by 2 and 1.5, and two reductions, the stronger by 8 and 12.
    for (const auto& [width, height] : {std::pair<u16, u16>{256, 180}, {80, 60}, {16, 10}}) {
        const Canvas out(kSclFormatNv12, width, height);
        ASSERT_TRUE(Convert({in, out}));
        for (u32 y = 0; y < height; ++y) {
            for (u32 x = 0; x < width; ++x) {
                // An output position is scaled back to the source, where brightness equals x + y.
                // At 80 by 60, pixel (40, 30) stands for (64, 60) and should read about 124.
                ASSERT_NEAR(out.Byte(x, y), x * 128.0 / width + y * 120.0 / height, 3)
                    << width << ": " << x << "," << y;
            }
        }
    }
}

TEST_F(DivpPixels, Bt601RedInBothRgbOrders) {
    // Green is byte 1 in both orders, and blue is at 2 - redByte.
    for (const auto& [format, redByte] : {std::pair{kSclFormatBgra, 2u}, {kSclFormatRgba, 0u}}) {
        const Canvas yuv(kSclFormatYuyv, 16, 2);
        const Canvas rgb(format, 16, 2);
        ASSERT_TRUE(Convert({yuv.Paint([](u32, u32) { return sim::Pixel{81, 90, 240}; }), rgb}));
        EXPECT_NEAR(rgb.Byte(redByte, 0), 255, 2);
        EXPECT_NEAR(rgb.Byte(1, 0), 0, 2);
        EXPECT_NEAR(rgb.Byte(2 - redByte, 0), 0, 2);

        // Painting the chequer over yuv first removes the red of the previous job, which would
        // otherwise pass the checks below by itself.
        ASSERT_TRUE(Convert({rgb.Paint([](u32, u32) { return sim::Pixel{255, 0, 0}; }), yuv.Paint(Chequer)}));
        EXPECT_NEAR(yuv.Byte(1, 0), 90, 1);
        EXPECT_NEAR(yuv.Byte(3, 0), 240, 1);
    }
}

// BT.601 with studio swing: Y in 16-235, Cb and Cr in 16-240.
struct StudioYcc {
    double y, cb, cr;
};
// The divisors 1.772 and 1.402 are 2 * (1 - 0.114) and 2 * (1 - 0.299), which scale each colour
// difference to half of full range either way. Red gives about 81, 90 and 240; any grey gives 128
// for both differences.
StudioYcc Bt601Limited(double r, double g, double b) {
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    return {16 + 219 * luma / 255, 128 + 224 * (b - luma) / (1.772 * 255), 128 + 224 * (r - luma) / (1.402 * 255)};
}

TEST_F(DivpPixels, Argb8888BecomesLimitedRangeYuvAndComesBack) {
    for (const sim::Pixel& colour : {sim::Pixel{255, 255, 255, 255}, sim::Pixel{0, 0, 0, 255},
                                     sim::Pixel{255, 0, 0, 255}, sim::Pixel{0x40, 0x20, 0x10, 0xFF}}) {
        const Canvas argb(kSclFormatBgra, 16, 2);
        const Canvas yuv(kSclFormatYuyv, 16, 2);
        argb.Paint([&](u32, u32) { return colour; });
        ASSERT_TRUE(Convert({argb, yuv}));
        const StudioYcc wanted = Bt601Limited(colour[0], colour[1], colour[2]);
        // The unary plus prints a byte as a number instead of a character.
        EXPECT_NEAR(yuv.Byte(0, 0), wanted.y, 1) << +colour[0] << "," << +colour[1] << "," << +colour[2];
        EXPECT_NEAR(yuv.Byte(1, 0), wanted.cb, 1) << +colour[0] << "," << +colour[1] << "," << +colour[2];
        EXPECT_NEAR(yuv.Byte(3, 0), wanted.cr, 1) << +colour[0] << "," << +colour[1] << "," << +colour[2];

        const Canvas copy(kSclFormatBgra, 16, 2);
        // This job starts from argb again, not from yuv, so it checks BGRA to BGRA.
        ASSERT_TRUE(Convert({argb, copy}));
        for (u32 component = 0; component < 3; ++component) {
            EXPECT_NEAR(copy.Byte(2 - component, 1), colour[component], 2) << component << " of " << +colour[0];
        }
    }
}

TEST_F(DivpPixels, ARealTimeSourceFeedsTheJob) {
    const Canvas out(kSclFormatNv12, 32, 8);
    Set(kDivpAttrInputSource, kDivpSourceVif);
    // The job is set up before any picture exists. The pixels come only with Stream, and the board
    // has to run before they can be checked.
    ASSERT_TRUE(Convert({Nowhere(32, 8), out}));
    model.Stream(sim::Scaler::Input::Vif, sim::Image::Of(32, 8, Chequer));
    board.Run(2ms);
    EXPECT_TRUE(out.Shows(Chequer));
}

TEST(Divp, CpuAndQueueLeaveTheSameRegistersAndPixels) {
    const auto run = [](bool queued) {
        DivpRig rig;
        const CmdqRig queue(rig.board);
        const Canvas in(kSclFormatNv21, 64, 32);
        const Canvas cropped(kSclFormatYuyv, 32, 16);
        const Canvas turned(kSclFormatYuyv, 16, 32);
        for (const DivpJob& job : {DivpJob(in.Paint(Chequer), cropped, {2, 4, 32, 16}), DivpJob(cropped, turned)}) {
            if (queued) {
                EXPECT_EQ(rig.Start(job, queue), 0);
                EXPECT_EQ(VEMO_DIVP_WaitCmdQFrameDone(queue, 17, 0), 0);
            } else {
                EXPECT_TRUE(rig.Convert(job));
            }
            // Set after the first job, so the crop runs unturned and only the second job is
            // rotated.
            rig.Set(kDivpAttrRotation, kDivpRotate90);
        }
        EXPECT_TRUE(queue.Flush());
        // Both steps combined: turned (0, 0) is cropped (0, 15), which is source (2, 19).
        EXPECT_TRUE(turned.Shows([](u32 x, u32 y) { return Chequer(2 + y, 4 + 15 - x); }));
        // Only a queue acknowledges its events.
        rig.board.chip.registers.Poke(0x12105C, 0);
        return rig.board.chip.registers.Snapshot(0x121000, 0x1226FE);
    };
    EXPECT_EQ(run(true), run(false));
}

}  // namespace
}  // namespace vemo::test
