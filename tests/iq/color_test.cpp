// Colour and tone, judged by closed forms.
#include "ispalgo/iq/color_math.h"
#include "tests/iq/fixture.h"

namespace vemo::test {
namespace {

using Color = IqTest;
using Matrix = std::array<int, 9>;

// 1024 stands for 1.0. Each row of the three matrices adds up to 1024, as 1800 - 600 - 176 does,
// so grey passes through them unchanged and so does any mix of them.
constexpr Matrix kWarm = {1800, -600, -176, -300, 1524, -200, 24, -900, 1900};
constexpr Matrix kCool = {1400, -200, -176, -100, 1324, -200, -76, -300, 1400};
constexpr Matrix kIdentity = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024};

// Reads nine fields back as signed numbers, row by row. The item must not have more than nine,
// since the result has a fixed size.
Matrix MatrixOf(const IqChannel& iq, tuning::Item item = IQ_CCM_COEFF) {
    Matrix matrix;
    std::ranges::transform(iq.Fields(item), matrix.begin(), Signed13);
    return matrix;
}

void TuneMatrices(IqChannel& iq, const Matrix& first, const Matrix& second) {
    std::vector<s64> stored;
    for (const Matrix* matrix : {&first, &second}) {
        // The tuning holds 13-bit two's complement, so -600 is stored as 8192 - 600 = 7592.
        std::ranges::transform(*matrix, std::back_inserter(stored), [](int value) { return value & 0x1FFF; });
    }
    iq.Tune(IQ_CCM_COEFF, stored);
    // The first matrix holds up to 3000 and the second from 5000. Between them the two are mixed
    // by distance, so 4000 takes half of each.
    iq.Tune(IQ_CCM_CCT_THR, {3000, 5000, 0, 9000});
}

// Matches nine values against a + (b - a) * shareOfB, each within 2 to leave room for whole-number
// rounding. With a quarter of kCool, the first entry is 1800 - 100 = 1700.
auto IsMix(const Matrix& a, const Matrix& b, double shareOfB) {
    std::vector<double> mix;
    for (size_t i = 0; i < a.size(); ++i) {
        mix.push_back(a[i] + (b[i] - a[i]) * shareOfB);
    }
    return testing::Pointwise(testing::DoubleNear(2), mix);
}

TEST_F(Color, TheMatrixFollowsTheColorTemperatureAndTheUsersRatio) {
    TuneMatrices(iq, kWarm, kCool);
    iq.Tune(IQ_ITP_CCM, {0});  // the matrix is mixed whatever the tuning says
    iq.Start();
    // The share is (kelvin - 3000) / 2000, held between 0 and 1: 3500 gives 500 / 2000 = 0.25.
    for (const auto& [kelvin, share] : {std::pair{2000, 0.0}, {3000, 0.0}, {3500, 0.25}, {5000, 1.0}, {9500, 1.0}}) {
        iq.input.colorTemp = kelvin;
        iq.Frame();
        EXPECT_THAT(MatrixOf(iq), IsMix(kWarm, kCool, share)) << kelvin;
    }
    const auto info = iq.Get<IqCcmInfo>(ALGO_ID_IQ_CCMInfo);
    // The coefficients come back in their stored form, -100 as 8092 and -200 as 7992, while the
    // row's sum is a plain 1024.
    EXPECT_THAT(info.rows[1], testing::FieldsAre(ElementsAre(8092, 1324, 7992), 1024));
    EXPECT_EQ(info.colorTemp, 9500);

    iq.Enable<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix, [](IqRgbMatrix& user) {
        user.isoActive = 1;
        user.stAuto[1].saturation = 0;
        user.stAuto[15].saturation = 40;
        user.stManual.rows[0].coefficients[1] = 4096;
    });
    // Only one coefficient was written. The sum is worked out for the caller, from the 1800 and
    // -176 that were already in the manual set.
    EXPECT_EQ(iq.Get<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix).stManual.rows[0].sum, 1800 - 4096 - 176);
    // The user's ratio goes by gain and draws the matrix towards the identity. Step 0 keeps its
    // full 100, step 1 has 0, so 1536, half way between 1024 and 2048, gives 0.5. The highest gain
    // takes the last step's 40.
    for (const auto& [gain, share] : {std::pair{1024u, 1.0}, {1536u, 0.5}, {2048u, 0.0}, {~0u, 0.4}}) {
        iq.input.totalGain = gain;
        iq.Frame();
        EXPECT_THAT(MatrixOf(iq), IsMix(kIdentity, kCool, share)) << gain;
    }
    // Each automatic set's colour temperature moves its own step.
    iq.input.totalGain = 1024;
    iq.input.colorTemp = 4000;
    // The range now runs from 3000 to 7000, so 4000 is 1000 / 4000 = a quarter of the way. The
    // gain is back at 1024, where the ratio of 100 leaves the mix undisturbed.
    iq.Enable<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix, [](IqRgbMatrix& user) { user.stAuto[1].colorTemp = 7000; });
    EXPECT_THAT(MatrixOf(iq), IsMix(kWarm, kCool, 0.25));
    iq.Set(ALGO_ID_IQ_IQMode, 1u);
    iq.Enable<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix, [](IqRgbMatrix&) {});
    // The scene has not changed since the quarter mix above, so the identity comes from the mode
    // alone. The two steps below show what lifts it: isoActive at 0, or a manual matrix.
    EXPECT_EQ(MatrixOf(iq), kIdentity) << "at night";
    iq.Enable<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix, [](IqRgbMatrix& user) { user.isoActive = 0; });
    EXPECT_THAT(MatrixOf(iq), IsMix(kWarm, kCool, 0.25)) << "at night, without the switch";
    iq.Enable<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix, [](IqRgbMatrix& user) {
        user.isoActive = 1;
        user.enOpType = IQ_OP_MANUAL;
    });
    EXPECT_NE(MatrixOf(iq), kIdentity) << "a manual matrix holds at night";
    iq.Enable<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix, [](IqRgbMatrix& user) {
        user.bEnable = 0;
        std::ranges::copy(std::array{8000, 100, 50}, user.stAuto[4].rows[2].coefficients);
    });
    // 8000 is read as a 13-bit number, 8000 - 8192 = -192, before it goes into the sum.
    EXPECT_EQ(iq.Get<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix).stAuto[4].rows[2].sum, -192 + 100 + 50)
        << "the sums are kept whatever the switch";
}

TEST_F(Color, GreyStaysGreyAtAnySaturation) {
    for (const int saturation : {0, 1, 100, 256, 300, 450, 520}) {
        // A new channel for each saturation, so that nothing carries over from the one before.
        IqChannel channel;
        TuneMatrices(channel, kWarm, kWarm);
        channel.Tune(IQ_CCM_SAT_GAIN, {saturation});
        // The rows of this matrix add up to 1024 as well, which the test needs: grey can only
        // survive the product if both factors keep it.
        std::ranges::copy(std::array{900, 100, 24, 0, 1024, 0, 50, 74, 900}, channel.input.awbMatrix);
        channel.Start();
        const Matrix m = MatrixOf(channel);
        for (int row = 0; row < 9; row += 3) {
            EXPECT_EQ(m[row] + m[row + 1] + m[row + 2], 1024) << saturation;
            if (saturation == 0) {
                // Without saturation the three rows are nearly the same, so each row's green entry
                // is compared with the first row's. The margin of 60 allows for weights that are
                // rounded row by row.
                EXPECT_NEAR(m[row + 1], m[1], 60) << "every colour comes out as luma";
            }
        }
    }
    EXPECT_FALSE(board.Logged("overflow"));
}

// Worked by hand from the definitions: 13-bit two's complement and sign-magnitude hues, products truncated toward
// zero, and saturation mixing each row towards luma with the weights 316, 624 and 84.
TEST_F(Color, TheMatrixArithmeticWorksInItsStoredForms) {
    // The way from y0 is truncated before it is added. Half way from -4095 to 1024 is -4095 + 2559
    // = -1536, where truncating the finished sum would give -1535. Outside x0..x1 the nearer end
    // holds, and with enable at 0 the result is y1.
    const struct {
        u32 (*interpolate)(u32, u32, u32, u32, u32, u32, u32);
        u32 enable, x, x0, x1, y0, y1, y;
    } kBetween[] = {
        {iq::IQ_CCM_inter, 1, 50, 0, 100, 4097, 1024, 8192 - 1536},  // from -4095
        {iq::IQ_CCM_inter, 1, 1, 0, 2, 0, 8189, 8191},               // -1.5 is -1
        {iq::IQ_CCM_inter, 1, 1, 0, 2, 4096, 0, 2048},               // 4096 is positive
        {iq::IQ_CCM_inter, 1, 10, 20, 30, 100, 200, 100},
        {iq::IQ_CCM_inter, 1, 40, 20, 30, 100, 200, 200},
        {iq::IQ_CCM_inter, 0, 25, 20, 30, 100, 200, 200},
        {iq::IQ_HSV_hue_inter, 1, 50, 0, 100, 128 + 20, 40, 10},
        {iq::IQ_HSV_hue_inter, 1, 75, 0, 100, 10, 128 + 30, 128 + 20},
        {iq::IQ_HSV_hue_inter, 1, 50, 0, 100, 128, 0, 64},  // only above 128 is negative
    };
    for (const auto& [interpolate, enable, x, x0, x1, y0, y1, y] : kBetween) {
        EXPECT_EQ(interpolate(0, enable, x, x0, x1, y0, y1), y) << x << " of " << y0 << ".." << y1;
    }

    const auto stored = [](const Matrix& matrix) {
        iq::ColorMatrix out;
        std::ranges::transform(matrix, out.begin(), [](int value) { return static_cast<u16>(value & 0x1FFF); });
        return out;
    };
    const auto signedOf = [](const iq::ColorMatrix& matrix) {
        Matrix out;
        std::ranges::transform(matrix, out.begin(), Signed13);
        return out;
    };
    // Blue's column takes what red's and green's rows lack, and red's column what blue's lacks.
    EXPECT_EQ(signedOf(iq::IQ_CCM_multiplier(stored(kIdentity), stored({1800, -600, 0, -300, 1524, 0, 0, -900, 1900}))),
              kWarm);
    // Shows the order of the factors and the rounding: 1000 x -1 / 1024 truncates to 0, not -1,
    // and blue then takes 1024 - 0 - 24 = 1000.
    EXPECT_EQ(signedOf(iq::IQ_CCM_multiplier(stored({1000, 24, 0, 0, 1024, 0, 0, 0, 1024}),
                                             stored({-1, 0, 0, 0, 1024, 0, 0, 0, 1024}))),
              (Matrix{0, 24, 1000, 0, 1024, 0, 0, 0, 1024}));

    // 256 is neutral and leaves a row as it is here, as the second rows below show. 128 goes half
    // way to luma: the last row's -100 and its luma of 320 meet at 110.
    const Matrix tuned = {1500, -300, -176, -200, 1400, -176, -100, -176, 1300};
    const struct {
        iq::Saturation saturation;
        Matrix result;
        bool warned;
    } kSaturated[] = {
        // The largest diagonal allows 1048576 / 1500 = 699 for all three.
        {{800, 600, 600}, {3541, -2120, -397, -1133, 2554, -397, -858, -1779, 3661}, true},
        // Rows of the mix (32, 60, 8), (30, 62, 8), (30, 60, 10) percent.
        {{0, 0, 0}, {352, 729, -57, 318, 763, -57, 320, 732, -28}, false},
        {{650, 256, 128}, {3305, -1914, -367, -200, 1400, -176, 110, 278, 636}, false},
        // Exactly at the limit is still within it.
        {{699, 256, 128}, {3541, -2120, -397, -200, 1400, -176, 110, 278, 636}, false},
    };
    for (const auto& [saturation, result, warned] : kSaturated) {
        // The log is emptied for each case, since a warning left from the first would count
        // against the cases that must stay silent.
        board.TakeLog();
        iq::ColorMatrix matrix = stored(tuned);
        iq::IQ_CCM_SaturctionCalc(matrix, saturation, iq::SaturationMode::KeepGrey);
        EXPECT_EQ(signedOf(matrix), result) << saturation[0];
        EXPECT_EQ(board.Logged("CCM primary coef overflow"), warned);
    }
}

// The white balance's matrix goes first: AWB x CCM, whose rows keep their sums. The tuned saturation goes by gain
// although it sits in the entries of the light steps, and the temperature scales each colour's own.
TEST_F(Color, TheWhiteBalanceGoesFirstAndSaturationHasItsOwnScales) {
    TuneMatrices(iq, kWarm, kWarm);
    // The second entry is a trap: if this saturation went by colour temperature, 4000 would bring
    // in some of the 0. At the first gain step it is a neutral 256.
    iq.Tune(IQ_CCM_SAT_GAIN, {256, 0});
    iq.Tune(IQ_ITP_CCM, {0});
    iq.Tune(IQ_ISO_GAIN_TBL_A, DoublingGains());
    std::ranges::copy(std::array{1024, 0, 0, 0, 1024, 0, 0, 0, 2048}, iq.input.awbMatrix);
    iq.input.colorTemp = 4000;
    iq.Start();
    // The first two rows pass through unchanged. Blue's row is doubled to -1800 and 3800, and its
    // red entry is what the sum lacks: 1024 + 1800 - 3800 = -976.
    EXPECT_EQ(MatrixOf(iq), (Matrix{1800, -600, -176, -300, 1524, -200, -976, -1800, 3800}));

    // Back to the identity, so that only the temperature's ratios act on the tuned matrix. Red's
    // ratio is not touched, and its row stays as tuned.
    std::ranges::copy(kIdentity, iq.input.awbMatrix);
    iq.Enable<IqTemp>(ALGO_ID_IQ_TEMP, [](IqTemp& temp) {
        temp.enOpType = IQ_OP_MANUAL;
        temp.stManual.matrixRatio[1] = 0;  // green's row becomes luma, and blue's twice as colourful
        temp.stManual.matrixRatio[2] = 100;
    });
    EXPECT_EQ(MatrixOf(iq), (Matrix{1800, -600, -176, 355, 693, -24, -328, -2471, 3823}));

    // Only the matrix is always mixed: a saturation that the tuning does not interpolate takes its upper step's.
    iq.input.totalGain = 2048;
    iq.Frame();
    const Matrix atStep = MatrixOf(iq);
    // 1536 lies between the gain steps of 1024 and 2048, so an interpolated saturation would give
    // a matrix different from atStep.
    iq.input.totalGain = 1536;
    iq.Frame();
    EXPECT_EQ(MatrixOf(iq), atStep);
}

TEST_F(Color, AnExtremeMatrixSaturatesAndKeepsItsSigns) {
    // The rows still add up to 1024, but the saturation drives entries of 4000 beyond what 13 bits
    // hold. They must stop at 4095 and -4095, because a wrapped value would change its sign.
    const Matrix extreme = {1024, 4000, -4000, -4000, 1024, 4000, 4000, -4000, 1024};
    TuneMatrices(iq, extreme, extreme);
    iq.Tune(IQ_CCM_SAT_GAIN, {2000});
    iq.Start();
    EXPECT_TRUE(board.Logged("[IQ WARNING] CCM primary coef overflow"));
    EXPECT_EQ(MatrixOf(iq)[1], 4095);
    EXPECT_EQ(MatrixOf(iq)[2], -4095);
}

TEST_F(Color, TheDefaultTransformGivesBt601StudioRange) {
    iq.Start();
    const Matrix tuned = MatrixOf(iq, IQ_COLORTRANS_M);
    iq.Enable<IqColorTrans>(ALGO_ID_IQ_COLORTRANS, [](IqColorTrans&) {});
    const Matrix converted = MatrixOf(iq, IQ_COLORTRANS_M);
    // 256 is 1.0 here. Studio range leaves 219 of 255 steps for luma and 224 for chroma, about
    // 219.9 and 224.9, and the tolerance of 2 covers the rounding.
    const double luma = 256.0 * 219 / 255;
    const double chroma = 256.0 * 224 / 255;
    EXPECT_THAT(converted, testing::Pointwise(testing::DoubleNear(2), {luma, 0., 0., 0., chroma, 0., 0., 0., chroma}));
    EXPECT_EQ(converted, tuned);
    // Black sits at 16 in 8 bits, which is 64 on the 10-bit scale.
    EXPECT_EQ(iq.Field(IQ_COLORTRANS_Y_OFFSET), 16u * 4);
}

TEST_F(Color, HuesInterpolateThroughZeroAndFadeWithTheMatrix) {
    TuneMatrices(iq, kIdentity, kIdentity);
    // One wheel has 24 hues. The first light step gets -30, stored as sign and magnitude, and the
    // second gets 10.
    std::vector<s64> hues(24, 128 + 30);
    hues.resize(48, 10);
    iq.Tune(IQ_HSV_HUE, hues);
    iq.input.colorTemp = 4000;
    iq.Start();
    // Half way from -30 to 10 is -10, stored as 128 + 10. Mixing the stored numbers 158 and 10
    // directly would give 84.
    EXPECT_THAT(iq.Fields(IQ_HSV_HUE), Each(128 + 10));
    EXPECT_EQ(iq.Get<IqHsv>(ALGO_ID_IQ_HSV).stAuto[0].vivid.hue[5], -30);
    IqChannel stepped;
    TuneMatrices(stepped, kIdentity, kIdentity);
    stepped.Tune(IQ_HSV_HUE, hues);
    stepped.Tune(IQ_ITP_HSV, {1, 1, 0, 1});  // the hues alone are not interpolated
    stepped.input.colorTemp = 4000;
    stepped.Start();
    // Without interpolation the hue is the upper step's, although 4000 lies half way.
    EXPECT_THAT(stepped.Fields(IQ_HSV_HUE), Each(10));

    iq.Manual<IqHsv>(ALGO_ID_IQ_HSV, [](IqHsvSet& set) {
        set.vivid = {.hue = {-100, 20}, .saturation = {128, 9999}};
        set.byIso.hue[1] = 4;
        set.byIso.saturation[0] = 32;
        set.globalSaturation = 96;
    });
    const auto firstTwo = [&](tuning::Item item) { return std::pair{iq.Fields(item)[0], iq.Fields(item)[1]}; };
    // -100 stops at -64, stored as 128 + 64 = 192, and the second hue adds the ISO's offset: 20 +
    // 4. The first saturation is 128 x 32 x 96 / 4096 = 96, with 64 neutral for both scales, and
    // the second stops at 255.
    EXPECT_EQ(firstTwo(IQ_HSV_HUE), std::pair(192u, 24u));
    EXPECT_EQ(firstTwo(IQ_HSV_SAT), std::pair(96u, 255u));
    iq.Manual<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix, [](IqRgbMatrixManualSet& set) { set.saturation = 0; });
    // At a ratio of 0 the muted wheel takes over. Its hues are 0, so only the ISO's offset of 4
    // remains, and its saturation of 64 gives 64 x 32 x 96 / 4096 = 48 and 64 x 64 x 96 / 4096 =
    // 96.
    EXPECT_EQ(firstTwo(IQ_HSV_HUE), std::pair(0u, 4u));
    EXPECT_EQ(firstTwo(IQ_HSV_SAT), std::pair(48u, 96u));
}

// The wheels go by colour temperature, the ISO's offsets and the global saturation by gain.
TEST_F(Color, AutomaticHuesFollowTheirOwnScales) {
    TuneMatrices(iq, kIdentity, kIdentity);
    iq.input.colorTemp = 4000;  // half way between the first two light steps
    iq.input.totalGain = 1280;  // a quarter of the way between the first two ISO steps
    iq.Start();
    iq.Enable<IqHsv>(ALGO_ID_IQ_HSV, [](IqHsv& user) {
        user.enOpType = IQ_OP_AUTO;
        for (u32 step = 0; step < 2; ++step) {
            IqHsvSet& set = user.stAuto[step];
            set.vivid = {.hue = {static_cast<s16>(40 * step)}, .saturation = {64}};
            set.muted = {.hue = {0}, .saturation = {64}};
            set.byIso = {.hue = {static_cast<s16>(8 * step)}, .saturation = {64}};
            set.globalSaturation = static_cast<u8>(64 + 64 * step);
        }
    });
    // Vivid runs from 0 to 40 and is half way, at 20. The ISO's offset runs from 0 to 8 and is a
    // quarter of the way, at 2.
    EXPECT_EQ(iq.Fields(IQ_HSV_HUE)[0], 20u + 2);
    EXPECT_EQ(iq.Fields(IQ_HSV_SAT)[0], 80u);  // 80 x 64 x 64 / 4096

    // So does the matrix's ratio, which takes the hue from vivid towards muted: 100 - 25 is 75 % of the way from 2.
    iq.Enable<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix, [](IqRgbMatrix& user) { user.stAuto[1].saturation = 0; });
    // Muted has a hue of 0, so 75 % of vivid's 20 leaves 15.
    EXPECT_EQ(iq.Fields(IQ_HSV_HUE)[0], 2u + 15);
}

TEST_F(Color, LevelsScaleShiftAndBendALinearCurve) {
    for (const tuning::Item curve : {IQ_GAMA_C2A_ISP_LUT_R, IQ_GAMA_C2A_ISP_LUT_G, IQ_GAMA_C2A_ISP_LUT_B}) {
        iq.Tune(curve, Ramp(0, 4, 256));
    }
    iq.Start();
    // at256 and at768 are what the curve's entries 64 and 192 become. On the tuned line of 4 per
    // entry they hold 256 and 768.
    const struct {
        u32 id, block;
        u32 level;
        int at256, at768;
    } cases[] = {
        {ALGO_ID_IQ_Brightness, 11, 0, 128, 384},   {ALGO_ID_IQ_Brightness, 11, 60, 332, 996},
        {ALGO_ID_IQ_Lightness, 12, 60, 316, 824},   {ALGO_ID_IQ_Lightness, 12, 30, 136, 648},
        {ALGO_ID_IQ_Contrast, 13, 500, 196, 824},   {ALGO_ID_IQ_Contrast, 13, 0, 312, 716},
        {ALGO_ID_IQ_Brightness, 11, ~0u, 128, 384},  // -1 is below the range, not above it
        {ALGO_ID_IQ_Brightness, 11, 51, 264, 788},   // the first step up already gains 3 %
    };
    // A level of 50 changes nothing but puts the user's levels in charge, so the curve copied next
    // is the neutral one that each bypass must bring back.
    iq.Manual<IqLevel>(ALGO_ID_IQ_Contrast, [](u32& value) { value = 50; });
    const std::vector neutral(std::begin(iq.Tables().rgbGamma), std::end(iq.Tables().rgbGamma));
    for (const auto& [id, block, level, at256, at768] : cases) {
        iq.Manual<IqLevel>(id, [&](u32& value) { value = level; });
        // A reference to the live table, so the comparison after the bypass sees the new curve
        // without fetching it again.
        const auto& curve = iq.Tables().rgbGamma;
        // Whole-number arithmetic throughout, so each value is exact.
        EXPECT_EQ(curve[64].r, at256) << id << " at " << level;
        EXPECT_EQ(curve[192].b, at768) << id << " at " << level;
        EXPECT_TRUE(std::ranges::is_sorted(curve, {}, &MloadRgbEntry::g));
        EXPECT_EQ(iq.shadow->mload.changed[MLOAD_SHADOW_RGB_GAMMA], 1);
        // Its bypass, of any mode but 0, leaves the level neutral.
        iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{2, block});
        iq.Frame();
        EXPECT_TRUE(std::ranges::equal(curve, neutral, {}, &MloadRgbEntry::b, &MloadRgbEntry::b)) << id << " bypassed";
        // The bypass and the level are both put back, since the next case counts on starting from
        // the neutral curve.
        iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{0, block});
        iq.Manual<IqLevel>(id, [](u32& value) { value = 50; });
    }

    // Levels end at 100, and the curve at 10 bits.
    iq.Manual<IqLevel>(ALGO_ID_IQ_Brightness, [](u32& value) { value = 100; });
    const std::vector brightest(std::begin(iq.Tables().rgbGamma), std::end(iq.Tables().rgbGamma));
    EXPECT_EQ(brightest[255].r, 1023);
    iq.Manual<IqLevel>(ALGO_ID_IQ_Brightness, [](u32& value) { value = 101; });
    EXPECT_TRUE(std::ranges::equal(iq.Tables().rgbGamma, brightest, {}, &MloadRgbEntry::r, &MloadRgbEntry::r));
    iq.Manual<IqLevel>(ALGO_ID_IQ_Brightness, [](u32& value) { value = 50; });

    // A level switched off counts as 50, and brightness alone still scales the curve.
    iq.Manual<IqLevel>(ALGO_ID_IQ_Lightness, [](u32& value) { value = 30; });
    iq.Manual<IqLevel>(ALGO_ID_IQ_Contrast, [](u32& value) { value = 0; });
    iq.Enable<IqLevel>(ALGO_ID_IQ_Lightness, [](IqLevel& level) { level.bEnable = 0; });
    iq.Enable<IqLevel>(ALGO_ID_IQ_Contrast, [](IqLevel& level) { level.bEnable = 0; });
    iq.Manual<IqLevel>(ALGO_ID_IQ_Brightness, [](u32& value) { value = 0; });
    EXPECT_EQ(iq.Tables().rgbGamma[64].r, 128);
    EXPECT_EQ(iq.Tables().rgbGamma[192].b, 384);
    iq.Manual<IqLevel>(ALGO_ID_IQ_Brightness, [](u32& value) { value = 50; });
    iq.Enable<IqLevel>(ALGO_ID_IQ_Brightness, [](IqLevel& level) {
        level.enOpType = IQ_OP_AUTO;
        level.stAuto[0] = 0;
    });
    EXPECT_EQ(iq.Tables().rgbGamma[64].r, 128) << "the automatic level of the first step";
    iq.Manual<IqLevel>(ALGO_ID_IQ_Brightness, [](u32& value) { value = 50; });
    // Lightness alone also puts the curve in the user's hands.
    iq.Enable<IqLevel>(ALGO_ID_IQ_Brightness, [](IqLevel& level) { level.bEnable = 0; });
    iq.Manual<IqLevel>(ALGO_ID_IQ_Lightness, [](u32& value) { value = 60; });
    // The same 316 as for lightness 60 in the table above, now with brightness and contrast both
    // switched off.
    EXPECT_EQ(iq.Tables().rgbGamma[64].r, 316);
    // A contrast of 49 still flattens. On a linear curve that differs from the S-curve by a code only where a shift
    // moves it across an entry: 6 of lightness 51 takes the shape's 160 at entry 40 to entry 41, 164.
    iq.Manual<IqLevel>(ALGO_ID_IQ_Lightness, [](u32& value) { value = 51; });
    iq.Manual<IqLevel>(ALGO_ID_IQ_Contrast, [](u32& value) { value = 49; });
    EXPECT_EQ(iq.Tables().rgbGamma[40].r, 164);
    iq.Enable<IqLevel>(ALGO_ID_IQ_Contrast, [](IqLevel& level) { level.bEnable = 0; });
    iq.Enable<IqLevel>(ALGO_ID_IQ_Lightness, [](IqLevel& level) { level.bEnable = 0; });

    // Defog works on the user's curve, once, whichever of the two was set last; its bypass leaves the curve alone.
    iq.Manual<IqDefog>(ALGO_ID_IQ_Defog, [](u8& strength) { strength = 0; });
    // Strength 0 halves the tuned 800. A second pass over the same curve would leave 200.
    EXPECT_EQ(iq.Tables().yuvGamma[200].y, 400);
    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{1, 17});
    iq.Frame();
    EXPECT_EQ(iq.Tables().yuvGamma[200].y, 800);
    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{0, 17});
    iq.Frame();
    EXPECT_EQ(iq.Tables().yuvGamma[200].y, 400);
    iq.Manual<IqYuvGamma>(ALGO_ID_IQ_YUVGamma, [](IqYuvGammaSet& set) { std::ranges::copy(Ramp(0, 3, 256), set.y); });
    // The user's y is 3 x 200 = 600, halved to 300. Chroma still has the tuning's line, where
    // entry 200 is the 72nd of the upper half: 4 x 72 = 288.
    EXPECT_THAT(iq.Tables().yuvGamma[200], testing::FieldsAre(288, 288, 300, 0));
    // The same pair set in the other order, with defog last, must end in the same curve.
    iq.Manual<IqDefog>(ALGO_ID_IQ_Defog, [](u8& strength) { strength = 0; });
    EXPECT_THAT(iq.Tables().yuvGamma[200], testing::FieldsAre(288, 288, 300, 0));

    // Each 128 chroma entries fill both halves of the table.
    iq.Manual<IqYuvGamma>(ALGO_ID_IQ_YUVGamma, [](IqYuvGammaSet& set) {
        std::ranges::copy(Ramp(0, 2, 128), set.u);
        std::ranges::copy(Ramp(0, 5, 128), set.v);
    });
    // Entry 200 reads chroma entry 200 - 128 = 72, so u is 2 x 72 and v is 5 x 72.
    EXPECT_THAT(iq.Tables().yuvGamma[200], testing::FieldsAre(144, 360, 300, 0));
    EXPECT_EQ(iq.shadow->mload.changed[MLOAD_SHADOW_YUV_GAMMA], 1);
    // Switched off, it gives defog the tuning's three curves again.
    iq.Enable<IqYuvGamma>(ALGO_ID_IQ_YUVGamma, [](IqYuvGamma& user) { user.bEnable = 0; });
    EXPECT_THAT(iq.Tables().yuvGamma[200], testing::FieldsAre(288, 288, 400, 0));
    iq.Enable<IqYuvGamma>(ALGO_ID_IQ_YUVGamma, [](IqYuvGamma&) {});

    // Its bypass leaves straight curves, and the block on for defog.
    iq.Enable<IqDefog>(ALGO_ID_IQ_Defog, [](IqDefog& defog) { defog.bEnable = 0; });
    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{1, 23});
    iq.Frame();
    EXPECT_THAT(iq.Tables().yuvGamma[200], testing::FieldsAre(4 * 72, 4 * 72, testing::_, 0));
    EXPECT_EQ(iq.Field(IQ_YUVGAMA_EN), 1u);
}

TEST_F(Color, AdaptiveGammaFollowsAutoExposureInEveryFrame) {
    iq.Start();
    iq.Manual<IqRgbGamma>(ALGO_ID_IQ_RGBGamma, [](IqRgbGammaSet& set) { std::ranges::fill(set.r, 500); });
    // The user's curve of 500 lies between two flat ends of 100 and 700, so each blended value
    // tells the share of its neighbours.
    iq.Enable<IqAdaptiveGamma>(ALGO_ID_IQ_AdaptiveGamma, [](IqAdaptiveGamma& ends) {
        std::ranges::fill(ends.low, 100);
        std::ranges::fill(ends.high, 700);
    });
    // From 1 to 513 the curve goes from low to the user's, then over another 512 positions to
    // high. Position 32 gives 100 + 400 x 31 / 512 = 124, and 769 is half way from 500 to 700.
    // Positions outside stop at the ends.
    for (const auto& [position, value] :
         {std::pair{0, 100}, {32, 124}, {257, 300}, {513, 500}, {769, 600}, {60000, 700}}) {
        iq.input.gammaPosition = position;
        iq.Frame();
        EXPECT_THAT(iq.Tables().rgbGamma[77], testing::FieldsAre(value, value, value, 0));
    }
    // Only the user's curves are blended, not the tuning's.
    iq.Enable<IqRgbGamma>(ALGO_ID_IQ_RGBGamma, [](IqRgbGamma& user) { user.bEnable = 0; });
    // Brightness 50 keeps a user's setting active without changing the curve. Position 0 would
    // turn a blended curve into a flat 100, so the copy must equal the curve with the ends
    // switched off.
    iq.Manual<IqLevel>(ALGO_ID_IQ_Brightness, [](u32& level) { level = 50; });
    iq.input.gammaPosition = 0;
    iq.Frame();
    const std::vector blended(std::begin(iq.Tables().rgbGamma), std::end(iq.Tables().rgbGamma));
    iq.Enable<IqAdaptiveGamma>(ALGO_ID_IQ_AdaptiveGamma, [](IqAdaptiveGamma& ends) { ends.bEnable = 0; });
    EXPECT_TRUE(std::ranges::equal(iq.Tables().rgbGamma, blended, {}, &MloadRgbEntry::r, &MloadRgbEntry::r));
}

TEST_F(Color, GreyDoesNotWaitForAnIqRun) {
    // Tuned off, so that the block can only be on because grey asks for it, and must go off again
    // with it.
    iq.Tune(IQ_YC10_EN, {0});
    iq.Start();
    for (const u32 grey : {1, 0}) {
        iq.Set(ALGO_ID_IQ_ColorToGray, grey);
        iq.NextFrame();
        // Calls the per-frame work directly instead of going through the fixture's Frame, to show
        // that this step alone carries the change.
        DoIqPerFrame(iq.ctx, &iq.input, iq.shadow.get());
        // A factor of 0 removes the chroma, and 32 is the value that returns with colour.
        EXPECT_EQ(iq.Field(IQ_UVM10_M), grey != 0 ? 0u : 32u);
        EXPECT_EQ(iq.Field(IQ_YC10_EN), grey) << "grey needs the block on";
        EXPECT_TRUE(iq.Dirty().contains(ISP_APPLY_YCUVM10));
    }
}

TEST_F(Color, EffectsComeAndGoAndOutliveAChangeOfSharpness) {
    iq.Tune(IQ_UVM10_M, {40, 50, 60, 70});
    iq.Tune(IQ_GNR_EDGT, Ramp(100, 10));
    iq.Start();
    // Brings the image up to date before it is kept for comparison after the last effect.
    iq.Recompute();
    const std::vector<u8> plain = iq.Image();
    const auto show = [&](u32 style) {
        iq.Set(ALGO_ID_IQ_Effect, IqEffect{1, style, 150});
        iq.Frame();
        // The second frame comes without a new setting, so what is compared has to hold beyond the
        // frame that follows the change.
        iq.Frame();
    };
    // The styles follow one another with no effect cleared in between, so each must also undo its
    // predecessor. Style 7 expects the tuned 60 in IQ_UVM10_M although styles 2 and 3 set it to 0.
    const struct {
        u32 style;
        tuning::Item item;
        std::vector<u32> fields;
    } cases[] = {
        {0, IQ_ADJUV_V_BY_Y_TBL_Y, {255, 255, 255, 128, 191, 128}},
        {1, IQ_ADJUV_U_BY_Y_TBL_Y, {128, 128, 128, 64, 0, 0}},
        {2, IQ_COLORTRANS_U_OFFSET, {1890}},
        {2, IQ_COLORTRANS_V_OFFSET, {100}},
        {2, IQ_UVM10_M, {0, 0, 0, 0}},
        {3, IQ_UVM10_M, {0, 0, 0, 0}},
        {4, IQ_YEE_EDGE_GAIN_MID, {60}},
        {4, IQ_COLORTRANS_Y_OFFSET, {400}},
        {6, IQ_COLORTRANS_Y_OFFSET, {400}},
        {6, IQ_YEE_EDGE_GAIN_HIGH, {80}},
        {7, IQ_GNR_NRSTR, {256, 256}},
        {7, IQ_SpikeNR_NR_COEF, {15}},
        {7, IQ_YEE_EDGE_GAIN_MID, {127}},
        {7, IQ_UVM10_M, {64, 0, 60, 64}},                                      // the tuned third byte stays
        {7, IQ_GNR_EDGT, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250}},  // the last threshold stays
    };
    for (const auto& [style, item, fields] : cases) {
        show(style);
        EXPECT_EQ(iq.Fields(item), fields) << style;
    }
    show(IQ_EFFECT_NONE);
    EXPECT_TRUE(iq.Image() == plain);

    show(IQ_EFFECT_NEGATIVE);
    iq.Enable<IqSharpness>(ALGO_ID_IQ_Sharpness, [](IqSharpness&) {});
    iq.Recompute();
    // A negative turns the curve's black end into full white, 1023. It must still be there after
    // the sharpness has been set and the whole image computed again.
    EXPECT_EQ(iq.Tables().rgbGamma[0].g, 1023);
}

}  // namespace
}  // namespace vemo::test
