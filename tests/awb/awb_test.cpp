#include <gmock/gmock.h>

#include <cstring>

#include "ispalgo/awb/context.h"
#include "ispalgo/awb/steps.h"
#include "tests/awb/awb_rig.h"
#include "tests/support/board.h"

using namespace vemo::test;
using namespace vemo::tuning;
using testing::ElementsAre;
using testing::FieldsAre;

namespace {

constexpr Tint kFoliage{0.3, 0.25};

class Awb : public testing::Test {
protected:
    void ExpectNeutral(Tint tint, double tolerance = 0.03) {
        EXPECT_NEAR(camera.Balanced(tint).r, 1, tolerance);
        EXPECT_NEAR(camera.Balanced(tint).b, 1, tolerance);
    }

    void Show(Tint tint) {
        camera.Paint(tint);
        camera.Run(25);
    }

    static AwbCaliGains GainsFor(Tint tint) {
        return {static_cast<u16>(1024 / tint.r), static_cast<u16>(1024 / tint.b)};
    }

    std::vector<u8> Snapshot() const {
        const auto* bytes = reinterpret_cast<const u8*>(awb);
        return {bytes, bytes + sizeof *awb};
    }

    Board board;
    TuningStore store;
    AwbCamera camera{store};
    AwbContext* awb = camera.awb;
};

TEST_F(Awb, GrayComesOutNeutralBesideFoliage) {
    for (const u32 algorithm : {AWB_ALG_NORMAL, AWB_ALG_BALANCE, AWB_ALG_MULTI_LIGHT}) {
        camera->SetAwbAlgMode(awb, algorithm);
        u32 lastColorTemp = 0;
        for (const double kelvin : {2800, 3200, 3700, 4300, 5000, 5900, 6600, 7500}) {
            SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", " << kelvin << " K");
            camera.Paint(GrayUnder(kelvin));
            camera.Paint(kFoliage, 0, 60);
            camera.Run(30);
            ExpectNeutral(GrayUnder(kelvin));
            EXPECT_GE(camera.output.colorTemp, lastColorTemp);
            EXPECT_NEAR(camera.output.colorTemp, kelvin, kelvin * 0.12);
            EXPECT_TRUE(awb->convergence.stable);
            lastColorTemp = camera.output.colorTemp;
        }
    }
}

TEST_F(Awb, FirstFrameJumpsAndLaterOnesGlide) {
    camera.Paint(GrayUnder(3000));
    camera.Run();
    ExpectNeutral(GrayUnder(3000));
    camera.Paint(GrayUnder(6500));
    camera.Run();
    EXPECT_GT(camera.Balanced(GrayUnder(6500)).b, 1.5);
}

// The gains glide a twentieth of the way each frame, and at least one step, until they are within the threshold. Then
// they take three half steps to the target, and hold.
TEST_F(Awb, GainsGlideInAndTakeThreeHalfSteps) {
    camera.Paint(GrayUnder(3000));
    camera.Run();
    camera->SetConvergeSpeed(awb, 5);
    camera->SetConvergeThd(awb, 4, 8);
    camera.Paint(GrayUnder(6500));
    const auto moved = [&] {
        const auto before = awb->current;
        camera.Run();
        return awb->current.r != before.r || awb->current.b != before.b;
    };
    u32 moves = 0;
    for (u32 frame = 0; frame < 200 && !awb->convergence.stable; ++frame) {
        moves = moved();
    }
    ASSERT_TRUE(awb->convergence.stable);
    for (u32 frame = 0; frame < 10; ++frame) {
        moves += moved();
    }
    EXPECT_EQ(moves, 3u);

    // Once stable, a target that moves by more than the in-threshold but not the out-threshold leaves the gains be:
    // 0.3 % more red is 7 away.
    Tint nudged = GrayUnder(6500);
    nudged.r *= 1.003;
    camera.Paint(nudged);
    const auto held = awb->current;
    camera.Run();
    const u32 away =
        std::max(std::abs(s32(awb->stages.target.r - held.r)), std::abs(s32(awb->stages.target.b - held.b)));
    ASSERT_GT(away, 4u);
    ASSERT_LE(away, 8u);
    EXPECT_THAT((std::array{awb->current.r, awb->current.b}), ElementsAre(held.r, held.b));
    // A target exactly the out-threshold away still holds.
    camera->SetConvergeThd(awb, 4, away);
    camera.Run();
    EXPECT_THAT((std::array{awb->current.r, awb->current.b}), ElementsAre(held.r, held.b)) << "at the out-threshold";
}

TEST_F(Awb, WithoutALightSourceOnlyGrayWorldMoves) {
    Show(GrayUnder(4000));
    Show(kFoliage);
    ExpectNeutral(GrayUnder(4000));
    camera->SetAwbAlgMode(awb, AWB_ALG_GRAY_WORLD);
    camera.Run(25);
    ExpectNeutral(kFoliage);
}

TEST_F(Awb, HoldsWithoutStatisticsOrRunFlag) {
    Show(GrayUnder(4000));
    camera->SetApiState(awb, AWB_STATE_PAUSED);
    Show(GrayUnder(7000));
    ExpectNeutral(GrayUnder(4000));
    camera->SetApiState(awb, AWB_STATE_NORMAL);
    camera->SetApiMode(awb, AWB_MODE_AUTO);
    for (const u32 run : {0, 2}) {
        camera.control.run = run;
        Show(GrayUnder(7000));
    }
    camera.control.run = 1;
    camera.input.statistics = nullptr;
    camera.input.hdr = 1;
    camera.Run(25);
    ExpectNeutral(GrayUnder(4000));
    u16 size[2];
    std::vector<u16> colors(AWB_CT_STATISTICS_MAX);
    EXPECT_EQ(camera->GetCTStatistics(awb, &size[0], &size[1], colors.data(), colors.data()), -1);

    camera.input.hdrStatistics = camera.blocks.data();
    camera.Run(25);
    ExpectNeutral(GrayUnder(7000));
}

TEST_F(Awb, UserAreasAddOrShutOutALight) {
    const AwbCaliGains foliage = GainsFor(kFoliage);
    const AwbCaliGains warm = GainsFor(GrayUnder(2800));
    camera->SetUserExtraArea(awb, {1, {{foliage.r, foliage.b, 0, 12, 0, 0}, {warm.r, warm.b, 0, 16, 0, 1}}});
    Show(kFoliage);
    EXPECT_GT(std::abs(camera.Balanced(kFoliage).r - 1), 0.3) << "only in the advanced mode";
    camera->SetAwbAdvMode(awb, 1);
    Show(kFoliage);
    ExpectNeutral(kFoliage);

    camera.Paint(GrayUnder(6500));
    camera.Paint(GrayUnder(2800), 0, 70);
    camera.Run(30);
    ExpectNeutral(GrayUnder(6500));

    // Weights far beyond 16 bits.
    const std::vector<u32> zones(AWB_ZONES, 1024);
    camera->SetWeightWin(awb, zones.data());
    camera.Paint(kFoliage, 0, 70);
    camera.Run(30);
    EXPECT_NEAR(camera.output.gains.r, 0.7 * foliage.r + 0.3 * GainsFor(GrayUnder(6500)).r, 100);
}

TEST_F(Awb, ZonesAndLightValuesWeighTheSources) {
    camera.Paint(GrayUnder(6500));
    camera.Paint(GrayUnder(2800), 0, 44);
    std::vector<u32> zones(AWB_ZONES, 0);
    std::fill_n(zones.begin(), 27, 8);
    camera->SetWeightWin(awb, zones.data());
    camera.Run(30);
    ExpectNeutral(GrayUnder(2800));

    zones.assign(AWB_ZONES, 8);
    camera->SetWeightWin(awb, zones.data());
    const u16 daylightOnly[AWB_LIGHT_AREAS] = {100, 100, 100, 100, 100};
    camera->SetLvColorTempWeight(awb, 12, daylightOnly);
    camera.input.bv = 7 * 16384;
    camera.Run(30);
    ExpectNeutral(GrayUnder(6500));
    // From LV 170 up the last column holds: here LV 175.
    camera->SetLvColorTempWeight(awb, 17, daylightOnly);
    camera.input.bv = 25 * 16384 / 2;
    camera.Run(30);
    ExpectNeutral(GrayUnder(6500));
    camera.input.bv = 7 * 16384;

    const u16 warmer[AWB_LIGHT_AREAS] = {120, 120, 120, 120, 120};
    camera->SetPreferRRatio(awb, 12, warmer);
    camera.Run(30);
    EXPECT_NEAR(camera.Balanced(GrayUnder(6500)).r, 1.2, 0.03);

    camera->SetGainStrength(awb, 128, 160);
    camera.Run();
    EXPECT_NEAR(camera.Balanced(GrayUnder(6500)).r, 1.2, 0.03);
    EXPECT_NEAR(camera.Balanced(GrayUnder(6500)).b, 1.25, 0.03);
}

// A third light counts only when it and the second lie either side of the first, and it is not too weak.
TEST_F(Awb, ThirdLightCountsOnlyBesideTheFirst) {
    const auto meanRedGain = [&](u32 sources) {
        double weights = 0;
        double sum = 0;
        for (u32 rank = 0; rank < sources; ++rank) {
            // Each light's sums are rounded by half its weighted count, the third's by half its plain count.
            const auto& area = awb->statistics.areas[awb->lights[rank]];
            const double half = (rank == 2 ? area.sums.blocks : area.sums.weightedBlocks) / 2;
            weights += area.effectiveWeight;
            sum += area.effectiveWeight * 1024.0 * (area.sums.g + half) / (area.sums.r + half);
        }
        return sum / weights;
    };
    for (const auto& [second, third, counts] :
         {std::tuple{3700.0, 5000.0, true}, {3700.0, 5900.0, false}, {5900.0, 3700.0, false}}) {
        SCOPED_TRACE(testing::Message() << second << ", " << third);
        camera.Paint(GrayUnder(4300));
        camera.Paint(GrayUnder(second), 0, 30);
        camera.Paint(GrayUnder(third), 30, 45);
        camera.Run();
        ASSERT_EQ(awb->lights[0], 5);
        ASSERT_NE(awb->lights[2], vemo::awb::kNoLight);
        const double expected = meanRedGain(counts ? 3 : 2);
        EXPECT_NEAR(awb->stages.lightSource.r, expected, expected * 0.005);
        EXPECT_GT(std::abs(meanRedGain(counts ? 2 : 3) - expected), expected * 0.01);
    }

    // In worked figures, where the rounding shows, with 10 blocks of weight 8 in each area: grey in area 5, and in area
    // 4 a red gain rounded by the weighted count, (1040 x 1024) / 540 = 1972, which makes 1498 between the two. Area 6
    // is rounded by its plain count: (805 x 1024) / 405 = 2035, and with its weight of 60 against 200 the three give
    // 1621. Rounding area 4 by 10 would give 1646, area 6 by 80 would give 1603.
    auto& areas = awb->statistics.areas;
    areas[5] = {.sums = {10, 80, 1000, 1000, 1000}, .effectiveWeight = 100};
    areas[4] = {.sums = {10, 80, 500, 1000, 1000}, .effectiveWeight = 100};
    areas[6] = {.sums = {10, 80, 400, 800, 800}, .effectiveWeight = 60};
    awb->lights = {5, 4, 6};
    awb->userLight = vemo::awb::kNoUserLight;
    awb->settings.thirdSourcePercent = 50;
    vemo::awb::LightSourceTarget(awb);
    EXPECT_EQ(awb->stages.lightSource.r, 1621u);
}

TEST_F(Awb, GainsAreScaledUntilTheSmallestIsUnity) {
    struct Case {
        u16 r, b;
        AwbGains gains;
    };
    for (const auto& [r, b, gains] : {Case{512, 2048, {1024, 2044, 2044, 4088}},
                                      {2000, 1500, {2000, 1024, 1024, 1500}},
                                      {800, 800, {1024, 1309, 1309, 1024}},
                                      {1024, 2000, {1024, 1024, 1024, 2000}},
                                      {4096, 15, {8191, 8191, 8191, 1024}}}) {
        AwbInputParam input{.initialR = r, .initialG = 1024, .initialB = b};
        AwbOutputParam output{};
        AwbRelease(AwbInit(store, &input, &output, 0));
        EXPECT_THAT(output.gains, FieldsAre(gains.r, gains.gr, gains.gb, gains.b));
    }
}

TEST_F(Awb, ManualModesActOnceAndHold) {
    const AwbGains beyond{900, 1000, 8192, 1000};
    const AwbGains before = camera.output.gains;
    camera->SetMwbAttr(awb, &beyond);
    camera->SetApiMode(awb, AWB_MODE_MANUAL_GAINS);
    camera.Run();
    EXPECT_THAT(camera.output.gains, FieldsAre(before.r, before.gr, before.gb, before.b)) << "13 bits at most";

    const AwbGains manual{900, 1000, 1100, 8191};
    camera->SetMwbAttr(awb, &manual);
    camera->SetApiMode(awb, AWB_MODE_MANUAL_GAINS);
    Show(GrayUnder(4000));
    EXPECT_THAT(camera.output.gains, FieldsAre(900, 1000, 1100, 8191));

    camera->SetApiMode(awb, AWB_MODE_MANUAL_CT);
    for (const u32 kelvin : {3000, 4500, 7000}) {
        camera->SetCTMwb(awb, &kelvin);
        camera.Run();
        ExpectNeutral(GrayUnder(kelvin), 0.04);
        EXPECT_EQ(camera.output.colorTemp, kelvin);
    }
    const u32 belowEveryArea = 500;
    camera->SetCTMwb(awb, &belowEveryArea);
    camera.Run();
    EXPECT_THAT(camera.output.gains, FieldsAre(1024, 1024, 1024, 1024));

    // Paused, even a new temperature in the manual mode waits.
    camera->SetApiState(awb, AWB_STATE_PAUSED);
    const u32 whilePaused = 3000;
    camera->SetCTMwb(awb, &whilePaused);
    camera.Run();
    EXPECT_THAT(camera.output.gains, FieldsAre(1024, 1024, 1024, 1024));
    camera->SetApiMode(awb, AWB_MODE_AUTO);
    camera.Run(25);
    EXPECT_EQ(camera.output.gains.r, 1024);
    camera->SetApiState(awb, AWB_STATE_NORMAL);
    camera->SetApiMode(awb, AWB_MODE_AUTO);
    camera.Run(25);
    ExpectNeutral(GrayUnder(4000));

    // In automatic mode a temperature is only kept for later.
    const u32 kept = 7000;
    EXPECT_EQ(camera->SetCTMwb(awb, &kept), 0);
    camera.Run(25);
    ExpectNeutral(GrayUnder(4000));
    camera->SetApiMode(awb, AWB_MODE_MANUAL_CT);
    camera.Run();
    ExpectNeutral(GrayUnder(7000), 0.04);
}

TEST_F(Awb, CalibrationMovesTheAreasToThisUnit) {
    const auto thisUnit = [](double kelvin) { return Tint{GrayUnder(kelvin).r * 1.4, GrayUnder(kelvin).b * 1.1}; };
    const AwbUnitCaliData data{.pointCount = 2,
                               .golden = {GainsFor(GrayUnder(6500)), GainsFor(GrayUnder(2800))},
                               .unit = {GainsFor(thisUnit(6500)), GainsFor(thisUnit(2800))}};
    ASSERT_EQ(camera->ApplyUnitCalibration(awb, &data), 0);

    // It outlasts new golden areas.
    AwbGoldenLightArea golden;
    camera->GetGoldenLightArea(awb, &golden);
    ASSERT_EQ(camera->SetGoldenLightArea(awb, &golden), 0);
    for (const double kelvin : {2800, 5000}) {
        Show(thisUnit(kelvin));
        ExpectNeutral(thisUnit(kelvin));
        EXPECT_NEAR(camera.output.colorTemp, kelvin, 100);
    }
}

// Two points that this unit sees as the reference module does leave every area where it is, also when the two lights
// share a red or a blue gain.
TEST_F(Awb, CalibrationBetweenEqualPointsChangesNothing) {
    AwbLightRect golden[AWB_LIGHT_AREAS];
    AwbLightRect current[AWB_LIGHT_AREAS];
    camera->GetCurLightArea(awb, golden);
    for (const auto& points :
         {std::array<AwbCaliGains, 2>{{{2000, 1500}, {2000, 1800}}}, {{{2000, 1500}, {1500, 1500}}}}) {
        SCOPED_TRACE(testing::Message() << points[1].r << ", " << points[1].b);
        const AwbUnitCaliData data{.pointCount = 2, .golden = {points[0], points[1]}, .unit = {points[0], points[1]}};
        ASSERT_EQ(camera->ApplyUnitCalibration(awb, &data), 0);
        camera->GetCurLightArea(awb, current);
        EXPECT_EQ(std::memcmp(current, golden, sizeof golden), 0);
    }
}

// A user area is a square around the colour that its gains turn grey, the odd cell going left and up.
TEST_F(Awb, UserAreasAreSquaresOfTheirSize) {
    camera->SetUserExtraArea(
        awb,
        {1, {{1024, 2048, 0, 5, 0, 0}, {256, 8191, 0, 32, 0, 0}, {1024, 1024, 0, 33, 0, 0}, {255, 1024, 0, 4, 0, 0}}});
    EXPECT_THAT(awb->areas.userEnabled, ElementsAre(true, true, false, false));
    const auto& square = awb->areas.user[0];
    EXPECT_THAT((std::array{square.topLeft.rg, square.topLeft.bg, square.bottomRight.rg, square.bottomRight.bg}),
                ElementsAre(97, 53, 102, 48));
}

TEST_F(Awb, RefusedRequestsChangeNothing) {
    const auto calibrate = [&](AwbUnitCaliData data) { return camera->ApplyUnitCalibration(awb, &data); };
    const auto withGolden = [&](auto spoil) {
        AwbGoldenLightArea golden;
        camera->GetGoldenLightArea(awb, &golden);
        spoil(golden);
        return camera->SetGoldenLightArea(awb, &golden);
    };
    u16 column[AWB_LIGHT_AREAS] = {};
    u16 size[2];
    ASSERT_EQ(calibrate({.pointCount = 1, .golden = {{2000, 1500}}, .unit = {{1900, 1450}}}), 0);

    const std::vector<u8> before = Snapshot();
    EXPECT_THAT(
        (std::vector{
            calibrate({.pointCount = 3, .golden = {{2000, 1500}}, .unit = {{2000, 1500}}}),
            calibrate({.pointCount = 1, .golden = {{2000, 1500}}, .unit = {{0, 1500}}}),
            calibrate({.pointCount = 1, .golden = {{1000, 1500}}, .unit = {{8000, 1500}}}),
            calibrate({.pointCount = 2, .golden = {{1200, 3000}, {2000, 1500}}, .unit = {{2000, 1500}, {1200, 3000}}}),
            withGolden([](auto& golden) { golden.areas[3].bg = golden.areas[2].bg; }),
            withGolden([](auto& golden) { golden.areas[5].bg = golden.areas[4].bg; }),
            withGolden([](auto& golden) { golden.areas[9].rg = golden.areas[8].rg; }),
            withGolden([](auto& golden) { golden.areas[0].width = 0; }),
            withGolden([](auto& golden) { golden.last = 10; }),
            camera->SetAwbAlgMode(awb, 4),
            camera->SetAwbAdvMode(awb, 2),
            camera->SetCtLimit(awb, {1000, 2000, 8191, 256}),
            camera->SetCtLimit(awb, {8191, 256, 1000, 2000}),
            camera->SetLvColorTempWeight(awb, 18, column),
            camera->GetPreferBRatio(awb, 0, nullptr),
            camera->SetWeightWin(awb, nullptr),
            camera->GetCTStatistics(awb, &size[0], &size[1], column, nullptr),
        }),
        testing::Each(-1));
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_TRUE(board.Logged("[pAWB_SetLvColorTempWeight] Set Light Weight Error: LV=18,"));
}

TEST_F(Awb, KeptSettingsAreBounded) {
    u8 speed = 0;
    camera->SetConvergeSpeed(awb, 0);
    camera->GetConvergeSpeed(awb, &speed);
    EXPECT_EQ(speed, 1);
    camera->SetConvergeSpeed(awb, 250);
    camera->GetConvergeSpeed(awb, &speed);
    EXPECT_EQ(speed, 100);

    AwbGainLimits limits{};
    EXPECT_EQ(camera->SetCtLimit(awb, {100, 200, 9000, 9000}), 0);
    camera->GetCtLimit(awb, &limits);
    EXPECT_THAT(limits, FieldsAre(256, 256, 8191, 8191));

    const AwbDayNightParam dayNight{1, 7, 5000};
    AwbDayNightParam kept{};
    camera->SetDayNightDetectionParam(awb, &dayNight);
    camera->GetDayNightDetectionParam(awb, &kept);
    EXPECT_THAT(kept, FieldsAre(1, 7, 2000));
}

TEST_F(Awb, SecondLightFadesAMatrixInAndOut) {
    camera->SetAwbAlgMode(awb, AWB_ALG_MULTI_LIGHT);
    awb->multiLight.enable = true;
    camera.Paint(GrayUnder(6500));
    camera.Paint(GrayUnder(2800), 0, 40);
    camera.Run();
    EXPECT_EQ(camera.output.matrixValid, 1u);
    EXPECT_THAT(camera.output.matrix, ElementsAre(1009, 11, 4, 0, 1024, 0, 2, 3, 1019));
    camera.Run(40);
    EXPECT_EQ(camera.output.matrixValid, 0u);
    EXPECT_LT(camera.output.matrix[0], 800) << "the warm light's red is thinned";
    EXPECT_NEAR(camera.output.matrix[0] + camera.output.matrix[1] + camera.output.matrix[2], 1024, 2);
    // New settings from the algorithm interface ask for the matrix once more at unchanged ratios.
    awb->multiLight.recalculate = true;
    camera.Run();
    EXPECT_EQ(camera.output.matrixValid, 1u);
    camera.Run();
    EXPECT_EQ(camera.output.matrixValid, 0u);

    camera.Paint(GrayUnder(6500));
    camera.Run(40);
    EXPECT_THAT(camera.output.matrix, ElementsAre(1024, 0, 0, 0, 1024, 0, 0, 0, 1024));
}

// A scene of several lights: so many blocks of the grey under each area's light, the rest black. With green at 100 a
// block's colour is its red and blue.
void ShowLights(AwbCamera& camera, const std::vector<std::pair<u32, u32>>& blocksByArea) {
    const AwbContext* awb = camera.awb;
    std::ranges::fill(camera.blocks, IspAwbBlock{});
    u32 block = 0;
    for (const auto& [area, count] : blocksByArea) {
        const auto& corners = awb->areas.inUse[area];
        const auto rg = static_cast<u8>((corners.topLeft.rg + corners.topRight.rg) / 2);
        const auto bg = static_cast<u8>((corners.topLeft.bg + corners.bottomLeft.bg) / 2);
        for (u32 i = 0; i < count; ++i, block += 2) {  // every other column is read
            camera.blocks[block] = {rg, 100, bg};
        }
    }
}

// The white point moves to an area that outweighs it: by more than 100 % for a neighbour from area 3 on, else by more
// than 800 %, blocks counted by the area's white-point weight. On the move the areas' weights are aimed at 200 for it,
// 100 beside it, 20 two away and 10 elsewhere and outside the range (areas 1 to 8 here).
TEST_F(Awb, WhitePointMovesOnlyToAnAreaThatOutweighsIt) {
    const u32 fewest = awb->settings.minBlockCount;
    struct Case {
        u32 from;
        std::vector<std::pair<u32, u32>> scene;
        u16 weightOfFive;
        u32 to;
    };
    for (const auto& [from, scene, weightOfFive, to] : {
             Case{3, {{4, 1000}, {3, 990}}, 100, 4},
             {3, {{4, 1000}, {3, 999}}, 100, 3},
             {3, {{4, fewest}}, 100, 4},
             {3, {{4, fewest - 1}}, 100, 3},
             {4, {{3, 1000}, {4, 990}}, 100, 3},
             {3, {{2, 1000}, {3, 500}}, 100, 3},
             {3, {{5, 1000}, {3, 120}}, 100, 5},
             {3, {{5, 1000}, {3, 125}}, 100, 3},
             {3, {{5, 1000}, {3, 125}}, 200, 5},
             {7, {{8, 1000}, {7, 990}}, 100, 8},
             {2, {{1, 1000}, {2, 120}}, 100, 1},
         }) {
        SCOPED_TRACE(testing::Message() << "from " << from << " with " << scene[0].second << " in " << scene[0].first);
        AwbCamera other(store);
        other->SetAwbAlgMode(other.awb, AWB_ALG_MULTI_LIGHT);
        other.awb->whitePoint.area = from;
        other.awb->settings.whitePointWeight[5] = weightOfFive;
        ShowLights(other, scene);
        other.Run(10);
        EXPECT_EQ(other.awb->whitePoint.area, from);
        other.Run(5);
        EXPECT_EQ(other.awb->whitePoint.area, to);
        if (to == 5) {
            EXPECT_THAT(other.awb->whitePoint.targetWeight, ElementsAre(10, 10, 10, 20, 100, 200, 100, 20, 10, 10));
        } else if (to == 8) {
            EXPECT_THAT(other.awb->whitePoint.targetWeight, ElementsAre(10, 10, 10, 10, 10, 10, 20, 100, 200, 10));
        } else if (to == 1) {
            EXPECT_THAT(other.awb->whitePoint.targetWeight, ElementsAre(10, 200, 100, 20, 10, 10, 10, 10, 10, 10));
        }
    }
}

// Two lights along the locus, each inside one fine area only, with the white point held at area 3. The matrix aims at
// the gap between two areas' gains in percent of the gap across the range (areas 1 to 8): between the white point and
// the other light when one of them is the white point's, else between the two; negative when the lights lie on the red
// side. A second light more than five times weaker is none.
TEST_F(Awb, SecondLightAimsAtItsShareOfTheRange) {
    struct Light {
        u8 rg, bg;
        u32 blocks;
    };
    constexpr Light kArea1{40, 95, 1000};
    constexpr Light kArea3{36, 70, 1000};
    constexpr Light kArea5{52, 45, 1000};
    constexpr Light kArea7{73, 25, 400};
    const auto area6 = [](u32 blocks) { return Light{60, 36, blocks}; };
    struct Case {
        Light first, second;
        u8 scale;
        s8 r, b;
    };
    // R gains of areas 1, 3, 5, 6, 7, 8: 2560, 2155, 1612, 1402, 1157, 906; B gains 1077, 1402, 2155, 2659, 3592, 5251.
    for (const auto& [first, second, scale, r, b] : {
             Case{kArea3, area6(400), 100, -100 * (2155 - 1402) / 1654, -100 * (2659 - 1402) / 4174},
             {kArea3, area6(400), 97, -45 * 97 / 100, -30 * 97 / 100},  // the percentage is scaled once it is whole
             {kArea5, kArea7, 100, -100 * (1612 - 1157) / 1654, -100 * (3592 - 2155) / 4174},
             {kArea3, area6(200), 100, -45, -30},  // smoothed, 900 against 180: five times
             {kArea3, area6(150), 100, 0, 0},
             {kArea1, kArea5, 100, 0, 0},  // as far below the white point as above it
         }) {
        SCOPED_TRACE(testing::Message() << "lights of " << first.blocks << " and " << second.blocks << ", scale "
                                        << +scale);
        AwbCamera other(store);
        other->SetAwbAlgMode(other.awb, AWB_ALG_MULTI_LIGHT);
        other.awb->multiLight.enable = true;
        other.awb->multiLight.ratioScale = scale;
        other.awb->settings.whitePointWeight.fill(0);
        std::ranges::fill(other.blocks, IspAwbBlock{});
        u32 block = 0;
        for (const Light& light : {first, second}) {
            for (u32 i = 0; i < light.blocks; ++i, block += 2) {
                other.blocks[block] = {light.rg, 100, light.bg};
            }
        }
        other.awb->multiLight.negativeEnd[1] = 8000;  // 13 bits: -192
        other.Run();
        EXPECT_EQ(other.awb->multiLight.target.r, r);
        EXPECT_EQ(other.awb->multiLight.target.b, b);
        if (r != 0) {
            // The first frame goes 3 % of the way: (-192 x (3 x 1024 / 100) + 512) / 1024.
            EXPECT_EQ(other.output.matrix[1], static_cast<u16>(-5));
        }
    }
}

TEST_F(Awb, WhitePointMovesOnTheEleventhFrameThatAsksForIt) {
    camera->SetAwbAlgMode(awb, AWB_ALG_MULTI_LIGHT);
    camera.Paint(GrayUnder(2800));
    camera.Run(10);
    EXPECT_EQ(awb->whitePoint.area, 3);
    camera.Run();
    EXPECT_EQ(awb->whitePoint.area, 7);

    // From then on each frame moves the area's weight toward its aim of 200 by the converge speed, in percent; at 100
    // the weight is there at once.
    const u32 before = awb->whitePoint.currentWeight[7];
    const u32 speed = awb->settings.convergeSpeed;
    ASSERT_LT(speed, 100u);
    ASSERT_NE(before, 200u);
    camera.Run();
    EXPECT_EQ(awb->whitePoint.currentWeight[7], (speed * 200 + (100 - speed) * before) / 100);
    awb->whitePoint.currentWeight[7] = before;
    awb->settings.convergeSpeed = 100;
    camera.Run();
    EXPECT_EQ(awb->whitePoint.currentWeight[7], 200);
}

TEST_F(Awb, StabilizerIgnoresATargetThatMovesInAnUnchangedPicture) {
    const AwbStabilizerParam param{1, 64, 2, 150};
    camera->SetStabilizer(awb, &param);
    Show(GrayUnder(5000));
    const u16 warmer[AWB_LIGHT_AREAS] = {0, 0, 0, 0, 130};
    camera->SetPreferRRatio(awb, 5, warmer);
    camera.Run(25);
    ExpectNeutral(GrayUnder(5000));
    const u16 plain[AWB_LIGHT_AREAS] = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    camera->SetPreferRRatio(awb, 5, plain);
    Show(GrayUnder(3400));
    ExpectNeutral(GrayUnder(3400));
}

TEST_F(Awb, ReportsBlockColorsAndInfraredLight) {
    const AwbDayNightParam param{1, 0, 600};
    camera->SetDayNightDetectionParam(awb, &param);
    Show(GrayUnder(5000));
    EXPECT_TRUE(awb->dayNight.hasColor);
    Show({1, 1});
    EXPECT_FALSE(awb->dayNight.hasColor);

    camera.blocks[0] = {150, 150, 75};
    camera.blocks[2] = {150, 255, 75};
    u16 size[2];
    std::vector<u16> rg(AWB_CT_STATISTICS_MAX);
    std::vector<u16> bg(AWB_CT_STATISTICS_MAX);
    ASSERT_EQ(camera->GetCTStatistics(awb, &size[0], &size[1], rg.data(), bg.data()), 0);
    EXPECT_THAT(size, ElementsAre(64, 90));
    EXPECT_THAT((std::array{rg[0], bg[0], rg[1], bg[1]}), ElementsAre(99, 49, 0, 0));

    // A block counts when its means lie strictly between the two limits.
    const u8 low = awb->settings.minBlockValue;
    const u8 high = awb->settings.maxBlockValue;
    camera.blocks[4] = {100, low, 100};
    camera.blocks[6] = {100, 100, high};
    camera.blocks[8] = {static_cast<u8>(low + 1), 100, static_cast<u8>(high - 1)};
    ASSERT_EQ(camera->GetCTStatistics(awb, &size[0], &size[1], rg.data(), bg.data()), 0);
    EXPECT_THAT((std::array{rg[2], rg[3]}), ElementsAre(0, 0));
    EXPECT_NE(rg[4], 0);

    // The ISP samples a bright scene otherwise than a dark one, and a darker frame more often.
    camera.input.brightSampling = {8, 6};
    camera.input.darkSampling = {4, 3};
    camera.input.luma = 1000;
    const auto lvOf = [&](double lv) { return static_cast<s32>((lv / 10 - 5) * 16384); };
    for (const auto& [lv, width] :
         {std::pair{awb->settings.brightSamplingLv + 0.4, 4}, {awb->settings.brightSamplingLv + 0.6, 8}}) {
        camera.input.bv = lvOf(lv);
        camera.Run();
        EXPECT_EQ(camera.output.sampling.width, width) << lv;
        EXPECT_EQ(camera.output.stepCount, 1);
    }
    for (const auto& [luma, steps] : {std::pair{300u, 1u}, {299u, 1u}, {150u, 2u}, {15u, 20u}, {14u, 20u}, {0u, 20u}}) {
        camera.input.luma = luma;
        camera.Run();
        EXPECT_EQ(camera.output.stepCount, steps) << luma;
    }
}

// The distance from grey is (100 R / G - 100)^2 + (100 B / G - 100)^2 over the whole frame, and counts above the
// threshold.
TEST_F(Awb, ColourLiesStrictlyAboveTheDayNightThreshold) {
    for (const auto& [block, threshold, hasColor] : {
             std::tuple{IspAwbBlock{120, 100, 100}, 600u, false},
             {IspAwbBlock{120, 100, 100}, 400u, false},
             {IspAwbBlock{120, 100, 100}, 399u, true},
             {IspAwbBlock{100, 100, 120}, 399u, true},
             {IspAwbBlock{90, 100, 110}, 199u, true},
         }) {
        SCOPED_TRACE(testing::Message() << "R " << +block.r << ", B " << +block.b << ", threshold " << threshold);
        const AwbDayNightParam param{1, 0, threshold};
        camera->SetDayNightDetectionParam(awb, &param);
        std::ranges::fill(camera.blocks, block);
        camera.Run();
        EXPECT_EQ(awb->dayNight.hasColor, hasColor);
    }
}

TEST_F(Awb, AreasIncludeTheirEdgesEvenSlantedOnes) {
    // A parallelogram that leans to the left, and an upright one that is too blue for the look-up table.
    store.Set<s32>(AWB_GOLDEN_AREAS, {100, 400, 100, 280, 150, 280, 150, 400, 40, 80, 60, 40, 90, 40, 70, 80});
    store.Set<u8>(AWB_FIRST_AREA, {0});
    AwbCamera other(store);
    const auto counts = [&](u32 area, u8 rg, u16 bg) {
        const u8 green = bg > 255 ? 50 : 100;
        std::ranges::fill(other.blocks,
                          IspAwbBlock{static_cast<u8>(rg * green / 100), green, static_cast<u8>(bg * green / 100)});
        other.Run();
        return other.awb->statistics.areas[area].sums.blocks == AWB_CT_STATISTICS_MAX;
    };
    EXPECT_THAT((std::array{counts(1, 49, 60), counts(1, 50, 60), counts(1, 80, 60), counts(1, 81, 60)}),
                ElementsAre(false, true, true, false));
    EXPECT_THAT((std::array{counts(1, 65, 39), counts(1, 65, 40), counts(1, 65, 80), counts(1, 65, 81)}),
                ElementsAre(false, true, true, false));
    EXPECT_THAT((std::array{counts(0, 98, 300), counts(0, 100, 300), counts(0, 100, 278)}),
                ElementsAre(false, true, false));

    // The finer areas that the matrix of several lights reads count a block anywhere in an area's bounding box, its
    // edges included.
    other->SetAwbAlgMode(other.awb, AWB_ALG_MULTI_LIGHT);
    other.awb->multiLight.enable = true;
    const auto inBox = [&](u8 rg, u16 bg) {
        counts(1, rg, bg);
        return other.awb->statistics.fineBlocks[2] != 0;
    };
    EXPECT_THAT((std::array{inBox(39, 60), inBox(40, 60), inBox(90, 60), inBox(91, 60)}),
                ElementsAre(false, true, true, false));
    EXPECT_THAT((std::array{inBox(65, 39), inBox(65, 40), inBox(65, 80), inBox(65, 81)}),
                ElementsAre(false, true, true, false));
}

// One point that moves rg by -9 (from 100 to 91) takes an area's corner at rg 10 to 1, off the plane, and the whole
// calibration fails; by -8 the corner lands on 2 and stays.
TEST_F(Awb, CalibrationFailsWhenACornerWouldLeaveThePlane) {
    store.Set<s32>(AWB_GOLDEN_AREAS, {10, 400, 10, 280, 150, 280, 150, 400});
    AwbCamera other(store);
    AwbLightRect before[AWB_LIGHT_AREAS];
    AwbLightRect after[AWB_LIGHT_AREAS];
    for (const auto& [unitRed, result, corner] : {std::tuple{1125, -1, 10}, {1113, 0, 2}}) {
        other->GetCurLightArea(other.awb, before);
        const AwbUnitCaliData data{.pointCount = 1, .golden = {{1024, 1024}}, .unit = {{u16(unitRed), 1024}}};
        EXPECT_EQ(other->ApplyUnitCalibration(other.awb, &data), result) << unitRed;
        other->GetCurLightArea(other.awb, after);
        EXPECT_EQ(after[0].rg, corner) << unitRed;
        EXPECT_EQ(std::memcmp(before, after, sizeof before) == 0, result != 0) << unitRed;
    }
}

TEST_F(Awb, NonsenseTuningIsBounded) {
    store.Set<s32>(AWB_GOLDEN_AREAS, {});
    store.Set<u8>(AWB_FIRST_AREA, {200});
    store.Set<u8>(AWB_LAST_AREA, {100});
    store.Set<u16>(AWB_MIN_BLOCK_COUNT, {0});
    AwbCamera other(store);
    other->SetAwbAlgMode(other.awb, AWB_ALG_MULTI_LIGHT);
    other.awb->multiLight.enable = true;
    other.Paint(GrayUnder(5000));
    for (const u32 level : {AWB_DEBUG_STATUS, AWB_DEBUG_AREAS, AWB_DEBUG_MULTI_LIGHT}) {
        other.control.debugLevel = level;
        other.Run();
    }
    EXPECT_THAT(other.output.gains, FieldsAre(8191, 1024, 1024, 8191));
    for (const char* text :
         {"[AWB_LvWeight]:\n100,100,", "Current[09] : 000,", "(PeakFirstInd, PeakFirstCount) = (18, 0)"}) {
        EXPECT_TRUE(board.Logged(text)) << text;
    }
    board.system.allocations.FailNth(1);
    EXPECT_EQ(AwbCamera(store).awb, nullptr);
}

}  // namespace
