// The picture controls, judged by the equations of BT.601 and BT.709.
#include <cmath>
#include <numbers>
#include <numeric>

#include "disp/hal/kace.h"
#include "tests/disp/disp_fixture.h"

namespace vemo::test {
namespace {

// Rows are R, G, B; columns Cr, Y, Cb.
using Matrix = std::array<std::array<double, 3>, 3>;

// Works out by floating-point matrices what the colour unit should hold and compares that with its
// fixed-point registers, then checks the curves, gamma tables and remaining picture blocks against
// worked numbers. The expected matrix is a product read from right to left: ChromaTurn acts on the
// YCbCr input, ToRgb converts it, and Gains scales the resulting RGB. Settings go in through the
// exported calls, mostly the fixture's Set, and are read back from the registers at once. Controls
// given as percentages pass through curves whose middle, 50, is neutral for hue, contrast and
// saturation.
Matrix operator*(const Matrix& left, const Matrix& right) {
    Matrix product{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            for (int k = 0; k < 3; ++k) {
                product[row][column] += left[row][k] * right[k][column];
            }
        }
    }
    return product;
}

// From limited-range YCbCr to full-range RGB, by the luma weights of red and blue.
Matrix ToRgb(double kr, double kb) {
    // The three luma weights add up to 1, so green has what red and blue leave: 0.587 for BT.601.
    const double kg = 1 - kr - kb;
    const double luma = 255.0 / 219;
    // Limited range has 219 steps of luma and 224 of chroma, both stretched to 255. For BT.601,
    // red becomes 1.138 * 1.402 = 1.596.
    const double red = 255.0 / 224 * 2 * (1 - kr);
    const double blue = 255.0 / 224 * 2 * (1 - kb);
    // Green follows from solving the luma equation for it, which is why both of its chroma terms
    // are negative and divided by its own weight.
    return {{{red, luma, 0}, {-red * kr / kg, luma, -blue * kb / kg}, {0, luma, blue}}};
}

// Turns and scales Cr and Cb together and lets luma pass, so it has to stand to the right of a
// conversion matrix.
Matrix ChromaTurn(double degrees, double saturation) {
    const double cos = saturation * std::cos(degrees * std::numbers::pi / 180);
    const double sin = saturation * std::sin(degrees * std::numbers::pi / 180);
    return {{{cos, 0, -sin}, {0, 1, 0}, {sin, 0, cos}}};
}

// Has to stand to the left of a conversion, where the rows are red, green and blue. With three
// ones it is the identity, which is what a bypass should show.
Matrix Gains(double red, double green, double blue) {
    return {{{red, 0, 0}, {0, green, 0}, {0, 0, blue}}};
}

const Matrix kBt601 = ToRgb(0.299, 0.114);
const Matrix kBt709 = ToRgb(0.2126, 0.0722);

class Picture : public DisplayTest {
protected:
    // The nine coefficients follow the unit's control register row by row, two bytes apart.
    void ExpectMatrix(const Matrix& expected, u32 unit = 0x115178) const {
        for (u32 k = 0; k < 9; ++k) {
            const u32 word = Reg(unit + 2 + 2 * k);
            // Sign and magnitude, not two's complement: bit 12 is the sign, and the 12 bits below
            // it count 1/1024ths. 0x0400 is 1.0 and 0x1400 is -1.0.
            const double value = (word & 0xFFF) / ((word & 0x1000) != 0 ? -1024.0 : 1024.0);
            EXPECT_NEAR(value, expected[k / 3][k % 3], 0.008) << "coefficient " << k;
        }
    }

    // Hands the result back unchecked, because some tests expect a refusal.
    s32 Set(const VemoDispCsc& csc, u32 sharpness = 50) {
        const VemoDispPictureParam param{csc, sharpness};
        return VEMO_DISP_DeviceSetHdmiParam(device, &param);
    }

    // Initialised after the DisplayTest base, so the board is there by then, and before the test's
    // body, which thus finds a device with its default picture.
    VemoDispHandle device = MakeCpuDevice(0);
};

TEST_F(Picture, MatricesFollowTheStandards) {
    // No setting has been made yet: BT.709 is what a new device starts with.
    ExpectMatrix(kBt709);
    EXPECT_EQ(Reg(0x115178), 0x10B);

    MustSucceed(Set({VEMO_DISP_CSC_BT601_TO_RGB_PC, 50, 50, 50, 50}));
    ExpectMatrix(kBt601);

    MustSucceed(Set({VEMO_DISP_CSC_BYPASS, 50, 50, 50, 50}));
    ExpectMatrix(Gains(1, 1, 1));
    EXPECT_EQ(Reg(0x115178), 0x101);

    // The odd values 1 to 4 would show in the settings read back if the refused call had stored
    // some of them.
    EXPECT_EQ(Set({VEMO_DISP_CSC_BT601_TO_BT709, 1, 2, 3, 4}), 0);
    VemoDispPictureParam kept{};
    MustSucceed(VEMO_DISP_DeviceGetHdmiParam(device, &kept));
    EXPECT_THAT(kept.csc, testing::FieldsAre(VEMO_DISP_CSC_BYPASS, 50, 50, 50, 50));
}

TEST_F(Picture, HueIsARotationOfTheChromaPlane) {
    // The curve takes 0, 25, 75 and 100 percent to 20, 10, -10 and -50 degrees.
    for (const auto& [percent, degrees] : {std::pair{0u, 20}, {25, 10}, {60, -4}, {75, -10}, {90, -34}, {100, -50}}) {
        SCOPED_TRACE(percent);
        // Between its points the curve is straight: 60 percent gives -10 * 10 / 25 = -4 degrees,
        // and 90 gives -10 - 40 * 15 / 25 = -34. A saturation of 75 percent is 160, where 128
        // leaves the colours as they are.
        MustSucceed(Set({VEMO_DISP_CSC_BT709_TO_RGB_PC, 50, 50, percent, 75}));
        ExpectMatrix(kBt709 * ChromaTurn(degrees, 160 / 128.0));
    }
}

// Without conversion or turn, contrast K and saturation S leave 8 K in the luma coefficient and K S / 16 in the first.
TEST_F(Picture, EachCurveStartsThroughItsFivePoints) {
    const struct {
        u32 percent;
        u32 contrast, saturation, brightness, sharpness;
    } kPoints[] = {
        {0, 0, 0, 0, 0},         {25, 80, 96, 64, 8},      {50, 128, 128, 128, 24},
        {75, 160, 160, 192, 44}, {100, 255, 255, 255, 63},
    };
    for (const auto& [percent, contrast, saturation, brightness, sharpness] : kPoints) {
        SCOPED_TRACE(percent);
        MustSucceed(Set({VEMO_DISP_CSC_BYPASS, percent, percent, 50, percent}, percent));
        // At 25 percent this is 80 * 96 / 16 = 480. At 100 percent 255 * 255 / 16 is cut down to
        // 4064, which just fits the coefficient's 12 bits.
        EXPECT_EQ(Reg(0x11517A), contrast * saturation / 16);
        EXPECT_EQ(Reg(0x115182), 8 * contrast);
        // The offset appears three times, as both bytes of the first register and the low byte of
        // the second: 64 gives 0x4040 and 0x0040.
        EXPECT_THAT((std::array{Reg(0x11518C), Reg(0x11518E)}), testing::ElementsAre(brightness * 0x101, brightness));
        EXPECT_EQ(Reg(0x115226), sharpness * 0x101);
    }
}

TEST_F(Picture, ControlsAndColourTemperatureAccumulateAndStopAtTheirEnds) {
    const VemoDispColorTemp warm{9, 9, 9, 140, 128, 100};
    MustSucceed(VEMO_DISP_DeviceSetColorTempeture(device, &warm));
    // 356 and 1000 percent lie beyond the curves and must end at the values for 100 percent, 255
    // and 63.
    MustSucceed(Set({VEMO_DISP_CSC_BT709_TO_RGB_PC, 356, 30, 50, 50}, 1000));

    // 30 percent is a fifth of the way from 80 to 128, 89.6, taken as 89. One division by 128
    // belongs to the contrast, the other to the colour gains.
    const double contrast = 89.0 / 128 / 128;
    ExpectMatrix(Gains(140 * contrast, 128 * contrast, 100 * contrast) * kBt709);
    EXPECT_EQ(Reg(0x11518C), 0xFFFF);
    EXPECT_EQ(Reg(0x11518E), 0x00FF);
    EXPECT_EQ(Reg(0x115226), 0x3F3F);

    // At the largest gains and contrast, 1836 * 4064 >> 10 = 7286 is more than the coefficient holds.
    const VemoDispColorTemp hottest{0, 0, 0, 255, 255, 255};
    MustSucceed(VEMO_DISP_DeviceSetColorTempeture(device, &hottest));
    MustSucceed(Set({VEMO_DISP_CSC_BT709_TO_RGB_PC, 50, 100, 50, 50}));
    // The first coefficient stops at 4095, where cutting off the upper bits would leave 7286 -
    // 4096 = 3190. The two negative ones still fit, with 0x1000 as their sign.
    EXPECT_THAT((std::array{Reg(0x11517A), Reg(0x115180), Reg(0x115184)}),
                testing::ElementsAre(0x0FFF, 0x1000 | 2171, 0x1000 | 866));
}

TEST_F(Picture, TheDeviceConfigurationChoosesTheMatrixUnit) {
    VemoDispDeviceConfig config{VEMO_DISP_CONFIG_COLOR_ID | VEMO_DISP_CONFIG_GOP_BLEND_ID, 0, 0, 0};
    EXPECT_EQ(VEMO_DISP_DeviceSetConfig(0, &config), 0) << "refused, but the colour id is taken";
    MustSucceed(Set({VEMO_DISP_CSC_BT601_TO_RGB_PC, 50, 50, 50, 50}));
    ExpectMatrix(kBt601, 0x115160);
    // The other unit still has the matrix from the device's creation, so the setting went to the
    // chosen unit alone.
    ExpectMatrix(kBt709, 0x115178);

    MustSucceed(VEMO_DISP_DeviceGetConfig(1, &config));
    EXPECT_EQ(config.colorId, 1);

    // Only accepted fields are marked, and a colour id with no engine falls back to the first.
    for (const auto& [fields, colorId, marked, kept] :
         {std::tuple{VEMO_DISP_CONFIG_COLOR_ID, 2, 0x2, 0}, {VEMO_DISP_CONFIG_BOOT_LOGO, 1, 0x3, 0}}) {
        // The second row offers colour id 1 without marking that field, so the 0 from the first
        // row stays. The marks add up over the two calls: 0x2, then 0x3.
        config = {fields, 1, static_cast<u8>(colorId), 0};
        MustSucceed(VEMO_DISP_DeviceSetConfig(1, &config));
        MustSucceed(VEMO_DISP_DeviceGetConfig(1, &config));
        EXPECT_EQ(config.fields, static_cast<u32>(marked));
        EXPECT_EQ(config.colorId, kept);
    }
}

TEST_F(Picture, GammaReachesItsRegistersAndMissingPointsAreZero) {
    // The values 1 to 99 are all different, so a point in the wrong place or channel is noticed.
    std::array<u8, 3 * 33> points{};
    std::iota(points.begin(), points.end(), 1);
    const auto set = [&](u8 enable, u16 count, const u8* green) {
        const VemoDispGammaParam gamma{enable, count, &points[0], green, &points[66]};
        return VEMO_DISP_DeviceSetGammaParam(device, &gamma);
    };
    const auto point = [&](u32 channel, u32 index) {
        // Two points share a register, the even one in the low byte. The 33 points of a channel
        // fill 17 registers, hence the step of 0x22: point 5 of channel 1 is the high byte of
        // 0x115328.
        return Reg(0x115302 + channel * 0x22 + index / 2 * 2) >> (index % 2 * 8) & 0xFF;
    };

    // An enabled table needs its 33 points, while a disabled one is accepted with 2. Even then, a
    // null channel is refused.
    EXPECT_EQ(set(1, 32, &points[33]), 0);
    EXPECT_EQ(set(0, 2, nullptr), 0);
    ASSERT_EQ(set(0, 2, &points[33]), 1);
    ASSERT_EQ(set(1, 33, &points[33]), 1);
    for (u32 index = 0; index < points.size(); ++index) {
        EXPECT_EQ(point(index / 33, index % 33), points[index]);
    }
    EXPECT_EQ(Reg(0x115300), 1);

    ASSERT_EQ(set(0, 2, &points[33]), 1);
    // Point 1 of green is 35, the second of the two given. Point 2 must be cleared, not left over
    // from the full table written before.
    EXPECT_THAT((std::array{point(1, 1), point(1, 2), Reg(0x115300)}), testing::ElementsAre(35, 0, 0));

    // Device 1 has gamma registers of its own.
    const VemoDispGammaParam gamma{1, 33, &points[0], &points[33], &points[66]};
    MustSucceed(VEMO_DISP_DeviceSetGammaParam(MakeCpuDevice(1), &gamma));
    EXPECT_THAT((std::array{Reg(0x116300), Reg(0x116302), Reg(0x116322), Reg(0x116366)}),
                testing::ElementsAre(1, 2 << 8 | 1, 33, 99));
    EXPECT_EQ(Reg(0x115300), 0);
}

// No export reaches these blocks. With every field at its largest, each register shows exactly the bits it has.
TEST_F(Picture, TheKaceBlocksCoverTheirRegistersOnce) {
    const auto write = [&]<typename Config>(void (*set)(Config&, const disp::Ctx&)) {
        Config config;
        // All ones drive the fields to their largest value. The update flag is then set separately
        // to a proper true, and the setter must clear it once it has run.
        std::memset(&config, 0xFF, sizeof config);
        config.update = true;
        set(config, *device);
        EXPECT_FALSE(config.update);
    };
    auto& writes = board.chip.registers.Trace(0x115190, 0x1152FE);
    write(disp::HalDispKaceSetDlcDcrConfig);
    write(disp::HalDispKaceSetBwExtensionConfig);
    write(disp::HalDispKaceSetLpfConfig);
    write(disp::HalDispKaceSetHCoringConfig);
    write(disp::HalDispKaceSetPeaking);
    write(disp::HalDispKaceSetFccConfig);
    for (const sim::RegisterWrite& each : writes) {
        // A write that raises no new bit would be a repetition, so this is what shows that the
        // blocks do not write the same bits twice.
        EXPECT_NE(each.Rising(), 0) << std::hex << each.address;
    }

    std::map<u32, u32> expected{
        {0x115198, 0x0100}, {0x11519A, 0x00FF}, {0x11519E, 0x0FFF}, {0x1151A0, 0x0FFF}, {0x1151A2, 0x00FF},
        {0x1151A4, 0xFFFF}, {0x1151A6, 0xFFFF}, {0x1151AA, 0x0FFF}, {0x1151AC, 0x0800}, {0x1151D6, 0x0FFF},
        {0x1151D8, 0x0FFF}, {0x1151DA, 0x00FF}, {0x11521E, 0x00FF}, {0x115224, 0xFCFF}, {0x11522A, 0x7FFF},
        {0x11522C, 0x7F03}, {0x11522E, 0x007F}, {0x115234, 0x00FF}, {0x115238, 0x003F}, {0x11523A, 0x77FF},
    };
    for (u32 address = 0x115204; address <= 0x11523E; address += 2) {
        // emplace leaves existing keys alone, so the narrower masks listed above stand and only
        // the remaining addresses get 0xFFFF.
        expected.emplace(address, 0xFFFF);
    }
    // The map is ordered by address like the snapshot, and the comparison is exact: a register
    // beyond those expected fails as well.
    EXPECT_THAT(board.chip.registers.Snapshot(0x115190, 0x1152FE), testing::ElementsAreArray(expected));
}

}  // namespace
}  // namespace vemo::test
