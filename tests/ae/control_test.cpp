// Requests, tuning and input that are out of the ordinary.
#include <gmock/gmock.h>

#include <cstring>
#include <tuple>

#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/context.h"
#include "tests/ae/ae_rig.h"
#include "tests/support/board.h"

using namespace vemo::test;
using namespace vemo::tuning;
using testing::FieldsAre;

namespace {

class Control : public testing::Test {
protected:
    std::vector<u8> Snapshot() const {
        const auto* bytes = reinterpret_cast<const u8*>(ae);
        return {bytes, bytes + sizeof *ae};
    }

    Board board;
    TuningStore store;
    AeCamera camera{store};
    AeContext* ae = camera.ae;
};

TEST_F(Control, RefusedRequestsChangeNothing) {
    const auto withTable = [&](u16 count, AePlainExpoEntry second) {
        AePlainExpoTbl table{.u2NumPoints = count, .entries = {{18, 100, 1024, 1024}, second}};
        return camera->SetPlainExpTbl(ae, &table);
    };
    const InterpLut empty{0};
    const InterpLut tooLong{17, {1024}};
    const InterpLut withZero{2, {10240, 0}, {1024, 2048}};
    const AeStrategyParam strategy{.upperOffset = {1}, .lowerOffset = {17}};
    const AeStrategyExParam extended{.bright = {.count = 1}, .dark = {.count = 17}};
    const u32 luma[] = {100, 470, 470, 2000};
    const u32 tooFast[] = {200, 1025, 200, 200};
    const u32 stalled[] = {0, 200, 200, 200};
    const u32 stops[] = {200, 200, 200, 0};
    const u32 noLuma[] = {100, 470, 470, 0};
    const u32 steady[] = {200, 200, 200, 200};

    const std::vector<u8> before = Snapshot();
    EXPECT_THAT((std::vector{
                    camera->SetTarget(ae, nullptr),
                    camera->SetTarget(ae, &empty),
                    camera->SetTarget(ae, &tooLong),
                    camera->SetAeHdrRatio(ae, &tooLong),
                    camera->SetAeHdrRatio(ae, &withZero),
                    camera->SetAEStrategy(ae, &strategy),
                    camera->SetAEStrategyEX(ae, &extended),
                    camera->SetConvergeSpeed(ae, luma, tooFast),
                    camera->SetConvergeSpeed(ae, luma, stalled),
                    camera->SetConvergeSpeed(ae, luma, stops),
                    camera->SetConvergeSpeed(ae, noLuma, steady),
                    camera->SetManualExpo(ae, 18, 64 * 1024 + 1, 1024, 1000),
                    camera->SetManualExpo(ae, 18, 1023, 1024, 1000),
                    camera->SetManualExpoShort(ae, 18, 1024, 1024, 3334),
                    withTable(0, {18, 200, 1024, 1024}),
                    withTable(17, {18, 200, 1024, 1024}),
                    withTable(2, {0x10000, 200, 1024, 1024}),
                    withTable(2, {18, 0, 1024, 1024}),
                    withTable(2, {18, 200, 0, 1024}),
                    withTable(2, {18, 200, 1024, 0}),
                    withTable(2, {18, 40000, 1024, 1024}),
                }),
                testing::Each(-1));
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_TRUE(board.Logged("PlainLongExpoTbl->ExpoTbl[ 1].u4SensorGain = 0(0)!!"));
    EXPECT_TRUE(board.Logged("Plain Table is not valid!"));
}

TEST_F(Control, LimitsAreHeldToWhatFits) {
    u16 narrow[2];
    u32 wide[2];
    camera->SetMinMaxShutterUS(ae, 70000, 0);
    camera->GetMinMaxShutterUS(ae, &narrow[0], &wide[0]);
    EXPECT_THAT(std::pair(narrow[0], wide[0]), FieldsAre(65535, 1));
    camera->SetMinGains(ae, 500, 65536);
    camera->GetMinGains(ae, &narrow[0], &narrow[1]);
    EXPECT_THAT(narrow, testing::ElementsAre(1024, 65535));
    camera->SetMaxGains(ae, 500, 10'000'000);
    camera->GetMaxGains(ae, &wide[0], &wide[1]);
    EXPECT_THAT(wide, testing::ElementsAre(1024, 65536));
    EXPECT_TRUE(board.Logged("[pAE_SetMaxGains] u4MaxSensorGain > HW : 065536"));
    EXPECT_TRUE(board.Logged("[pAE_SetMaxGains] gain limited to 1024, input : 000500"));
    camera->SetMaxGains(ae, 20000, 2048);
    camera->GetMaxGains(ae, &wide[0], &wide[1]);
    EXPECT_THAT(wide, testing::ElementsAre(16383, 2048));
    EXPECT_TRUE(board.Logged("[pAE_SetMaxGains] u4MaxISPGain > HW : 016383"));
    camera->SetMinGains(ae, 20000, 2048);
    camera->GetMinGains(ae, &narrow[0], &narrow[1]);
    EXPECT_THAT(narrow, testing::ElementsAre(16383, 2048));
    EXPECT_TRUE(board.Logged("[pAE_SetMinGains] u4MinISPGain > HW : 016383"));
    camera->SetMinMaxAperture(ae, 5, 300);
    camera->GetMinMaxAperture(ae, &narrow[0], &narrow[1]);
    EXPECT_THAT(narrow, testing::ElementsAre(18, 18));
    EXPECT_EQ(board.CountInLog("Aperture limited to"), 2u);
}

TEST_F(Control, KeptSettingsAreBounded) {
    s32 ev = 0;
    u32 words[2] = {};
    for (const auto& [asked, kept] : {std::pair{0u, 1u}, {25u, 20u}}) {
        camera->SetEVComp(ae, 2, asked);
        camera->GetEVComp(ae, &ev, &words[0]);
        EXPECT_EQ(words[0], kept);
    }
    camera->SetAEWinWgtType(ae, 7);
    camera->GetAEWinWgtType(ae, &words[0]);
    EXPECT_EQ(words[0], AE_WEIGHT_SPOT);
    camera->SetFlickerMode(ae, 9);
    camera->GetFlickerMode(ae, &words[0]);
    EXPECT_EQ(words[0], AE_FLICKER_MANUAL);

    const AeFlickerExParam flicker{5, 3, 0, 200, 0, 50, 9};
    AeFlickerExParam flickerKept{};
    camera->SetFlickerModeEX(ae, &flicker);
    camera->GetFlickerModeEX(ae, &flickerKept);
    EXPECT_THAT(flickerKept, FieldsAre(1, 1, 1, 100, 1, 10, 1));
    const AeFlickerExParam flickerHigh{0, 0, 200, 0, 50, 0, 0};
    camera->SetFlickerModeEX(ae, &flickerHigh);
    camera->GetFlickerModeEX(ae, &flickerKept);
    EXPECT_THAT(flickerKept, FieldsAre(0, 0, 100, 1, 10, 1, 0));

    const AeStabilizerParam stabilizer{3, 50, 200};
    AeStabilizerParam stabilizerKept{};
    camera->SetStabilizerParam(ae, &stabilizer);
    camera->GetStabilizerParam(ae, &stabilizerKept);
    EXPECT_THAT(stabilizerKept, FieldsAre(1, 20, 100));
}

// Each whole stop of compensation, from -6 to +6, takes its own share of the target; further out the ends hold. None
// leaves the share alone, so 0 is skipped.
TEST_F(Control, EvCompensationTakesEachStopsShareOfTheTarget) {
    constexpr u32 kPercents[] = {1, 3, 6, 12, 25, 50, 100, 135, 160, 200, 232, 265, 300};
    camera.Run();
    for (s32 stops = -7; stops <= 7; stops += stops == -1 ? 2 : 1) {
        camera->SetEVComp(ae, 2 * stops, 2);
        camera.Run();
        EXPECT_EQ(ae->target.evPercent, kPercents[std::clamp(stops + 6, 0, 12)]) << stops;
    }
}

TEST_F(Control, SettingsWaitForTheNextFrame) {
    u32 in = 0;
    u32 out = 0;
    camera.Run(60);
    camera->SetConvergeThd(ae, 0, 999);
    camera->GetConvergeThd(ae, &in, &out);
    EXPECT_NE(out, 255u);
    camera.Run();
    camera->GetConvergeThd(ae, &in, &out);
    EXPECT_THAT(std::pair(in, out), FieldsAre(1, 255));
    EXPECT_EQ(camera.output.changed, 1u);
}

TEST_F(Control, ExposureHoldsWhilePausedOrWithoutUsableStatistics) {
    const IspAeBlock* statistics = camera.input.statistics;
    const std::function<void(bool)> holds[] = {
        [&](bool on) { on ? camera->Pause(ae) : camera->Resume(ae); },
        [&](bool on) { camera.control.run = !on; },
        [&](bool on) { camera.input.gridWidth = on ? 64 : 32; },
        [&](bool on) { camera.input.gridHeight = on ? 0 : 32; },
        [&](bool on) { camera.input.statistics = on ? nullptr : statistics; },
    };
    double shutterUs = 1000;
    for (const auto& hold : holds) {
        camera.LightFor(shutterUs);
        camera.Run(60);
        const double before = AeCamera::Product(camera.output.longExposure);
        EXPECT_NEAR(before, shutterUs, shutterUs / 10);
        hold(true);
        camera.LightFor(shutterUs *= 2);
        camera.Run(10);
        EXPECT_EQ(AeCamera::Product(camera.output.longExposure), before);
        hold(false);
    }

    // Resumed, it sits out one more frame before it plans again.
    camera->Pause(ae);
    camera.LightFor(shutterUs *= 2);
    camera.Run(10);
    const double paused = AeCamera::Product(camera.output.longExposure);
    camera->Resume(ae);
    camera.Run();
    EXPECT_EQ(AeCamera::Product(camera.output.longExposure), paused);
    camera.Run();
    EXPECT_NE(AeCamera::Product(camera.output.longExposure), paused);
}

// Resumed, AE plans on from the exposure that it held, not from the one that it started with. The scene needs ISP
// gain, which a fresh start would not keep.
TEST_F(Control, ResumedItGoesOnFromTheExposureItHeld) {
    const auto values = [](const AeExposureValues& exposure) {
        return std::tuple(exposure.shutterUs, exposure.sensorGain, exposure.ispGain);
    };
    camera.LightFor(33333.0 * 64 * 3);
    camera.Run(90);
    const AeExposureValues held = camera.output.longExposure;
    ASSERT_GT(held.ispGain, 2 * 1024u);

    camera->Pause(ae);
    EXPECT_EQ(camera->GetSMState(ae), AE_STATE_PAUSED);
    camera.Run(5);
    EXPECT_EQ(camera->GetSMState(ae), AE_STATE_PAUSED);
    camera->Resume(ae);
    EXPECT_EQ(camera->GetSMState(ae), AE_STATE_RESUMED);
    camera.Run();
    EXPECT_EQ(camera->GetSMState(ae), AE_STATE_RUNNING);
    EXPECT_EQ(values(camera.output.longExposure), values(held));
    const double product = AeCamera::Product(held);
    for (u32 frame = 0; frame < 10; ++frame) {
        camera.Run();
        EXPECT_NEAR(AeCamera::Product(camera.output.longExposure), product, product / 20) << frame;
    }
}

// A tuned exposure table that is refused leaves the user's limits at their defaults: the ISP may amplify 16 times at
// most, even where the sensor's ISP would go further, and the sensor 1024 times. In the dark, by brightness or by
// energy, the ISP gain stays within that.
TEST(ControlLimits, ARefusedTableLeavesTheUsersDefaultLimits) {
    Board board;
    TuningStore store;
    store.Set<u32>(AE_LONG_TABLE, {});
    AeSensorLimits limits = TypicalSensor();
    limits.maxIspGain = 0x3FFFF;
    for (const u32 mask : {0u, u32{AE_PLAN_BY_ENERGY}}) {
        SCOPED_TRACE(mask);
        AeCamera camera(store, limits);
        camera.control.mask = mask;
        u32 ispGain = 0;
        u32 sensorGain = 0;
        camera->GetMaxGains(camera.ae, &ispGain, &sensorGain);
        EXPECT_EQ(std::pair(ispGain, sensorGain), std::pair(16383u, 1048576u));

        camera.LightFor(33333.0 * 64 * 1000);
        u32 highest = 0;
        for (u32 frame = 0; frame < 120; ++frame) {
            camera.Run();
            highest = std::max(highest, camera.output.longExposure.ispGain);
        }
        EXPECT_LE(highest, 16383u);
        EXPECT_EQ(camera.output.longExposure.sensorGain, 64 * 1024u);
    }
}

TEST_F(Control, NonsenseTuningFallsBackAndStillConverges) {
    store.Set<u16>(AE_TARGET_COUNT, {17});
    store.Set<u16>(AE_SPEED_COUNT, {0});
    store.Set<u32>(AE_WEIGHT_TYPE, {9});
    store.Set<u32>(AE_EV_STEP, {0});
    store.Set<s32>(AE_EV_VALUE, {1});
    store.Set<u8>(AE_BLOCKS_ACROSS, {200});
    store.Set<u8>(AE_BLOCKS_DOWN, {0});
    store.Set<u8>(AE_WEIGHT_TABLES, std::vector<u8>(3 * AE_WEIGHT_TABLE_BYTES, 1));
    store.Set<u32>(AE_LONG_TABLE, {});
    AeCamera other(store);
    u32 speedLuma[AE_SPEED_POINTS] = {};
    u32 speed[AE_SPEED_POINTS] = {};
    other->GetConvergeSpeed(other.ae, speedLuma, speed);
    EXPECT_THAT(speedLuma, testing::ElementsAre(100, 470, 470, 2000));
    EXPECT_THAT(speed, testing::ElementsAre(200, 120, 120, 200));
    other.Run(100);
    EXPECT_EQ(other.output.targetLuma, 400u);
    EXPECT_NEAR(other.output.luma, 400 * 1.35, 20);
}

TEST_F(Control, FirstExposureSuitsTheSensor) {
    AeSensorLimits limits = TypicalSensor();
    limits.minShutterUs = 500;
    limits.shortMaxShutterUs = 20;
    limits.minSensorGain = 1100;
    const AeCamera other(store, limits);
    EXPECT_EQ(other.output.changed, 1u);
    EXPECT_THAT(other.output.longExposure, FieldsAre(500, 1100, 1024));
    EXPECT_THAT(other.output.shortExposure, FieldsAre(20, 1024, 1024));
    limits.shortMinShutterUs = 40;
    limits.shortMaxShutterUs = 3333;
    const AeCamera longerShort(store, limits);
    EXPECT_THAT(longerShort.output.shortExposure, FieldsAre(40, 1024, 1024));

    // On a sensor that allows them: 300 us and 30 us at unity gains. A manual exposure starts at the user's longest
    // shutter and smallest gains.
    EXPECT_THAT(camera.output.longExposure, FieldsAre(300, 1024, 1024));
    EXPECT_THAT(camera.output.shortExposure, FieldsAre(30, 1024, 1024));
    u16 fNumber = 0;
    u16 minShutterUs = 0;
    u16 minIspGain = 0;
    u16 minSensorGain = 0;
    u32 maxShutterUs = 0;
    AeExposureValues manual{};
    camera->GetMinMaxShutterUS(ae, &minShutterUs, &maxShutterUs);
    camera->GetMinGains(ae, &minIspGain, &minSensorGain);
    camera->GetManualExpo(ae, &fNumber, &manual.sensorGain, &manual.ispGain, &manual.shutterUs);
    EXPECT_THAT(manual, FieldsAre(maxShutterUs, minSensorGain, minIspGain));
    camera.Run();
    EXPECT_EQ(camera.output.gammaBlendPlus1, 513) << "a neutral gamma blend, reported plus one";

    board.system.allocations.FailNth(1);
    EXPECT_EQ(AeCamera(store).ae, nullptr);
}

TEST_F(Control, WhatIsReadCanBeSetAgainOnASensorThatTheTuningExceeds) {
    AeSensorLimits narrow = TypicalSensor();
    narrow.minShutterUs = narrow.shortMinShutterUs = 30;
    narrow.minSensorGain = narrow.shortMinSensorGain = 1100;
    narrow.maxShutterUs = 20000;
    narrow.shortMaxShutterUs = 2000;
    narrow.maxSensorGain = narrow.shortMaxSensorGain = 16 * 1024;
    AeSensorLimits withoutHdr = narrow;
    withoutHdr.shortMaxShutterUs = withoutHdr.shortMaxSensorGain = 0;

    for (const AeSensorLimits& limits : {narrow, withoutHdr}) {
        AeCamera other(store, limits);
        AePlainExpoTbl table;
        other->GetPlainShortExpTbl(other.ae, &table);
        EXPECT_EQ(other->SetPlainShortExpTbl(other.ae, &table), 0);
        other->GetPlainExpTbl(other.ae, &table);
        EXPECT_THAT(table.entries[0], FieldsAre(18, 30, 1100, 1100));
        EXPECT_THAT(table.entries[3], FieldsAre(18, 20000, 256 * 1024, 16 * 1024));
        EXPECT_EQ(table.maxShutterUs, 20000u);
        EXPECT_EQ(other->SetPlainExpTbl(other.ae, &table), 0);

        u16 fNumber = 0;
        AeExposureValues manual{};
        other->GetManualExpo(other.ae, &fNumber, &manual.sensorGain, &manual.ispGain, &manual.shutterUs);
        EXPECT_EQ(other->SetManualExpo(other.ae, fNumber, manual.sensorGain, manual.ispGain, manual.shutterUs), 0);
        other->GetManualExpoShort(other.ae, &fNumber, &manual.sensorGain, &manual.ispGain, &manual.shutterUs);
        EXPECT_EQ(other->SetManualExpoShort(other.ae, fNumber, manual.sensorGain, manual.ispGain, manual.shutterUs), 0);
    }
}

TEST_F(Control, StepsGiveTheWorkedFigures) {
    AeExposure exposure = ae->longTrack.exposure;
    AeApex apex{};
    // Shorter than a line, the sensor rounds it. The ISP gain may make up for the rounding up to its maximum, 16383.
    for (const auto& [asked, taken] :
         {std::pair{AeExposureValues{10000, 1024, 1024}, AeExposureValues{9986, 1024, 1025}},
          {{10, 1024, 1024}, {10, 1024, 1024}},
          {{10000, 1024, 16367}, {9986, 1024, 16383}},
          {{10000, 1024, 16368}, {10000, 1024, 16368}}}) {
        exposure.values = asked;
        camera->SetExposure(ae, &apex, &exposure);
        EXPECT_THAT(exposure.values, FieldsAre(taken.shutterUs, taken.sensorGain, taken.ispGain)) << asked.shutterUs;
    }

    // The sensor gain takes the rounding where the tuning says so, within the user's limit, but not when the two
    // exposures of an HDR frame share it.
    ae->sensorGainTakesStep = true;
    exposure.user.maxSensorGain = 2048;
    for (const auto& [hdrKind, sensorGain, taken] : {std::tuple{AE_HDR_NONE, 1024u, AeExposureValues{9986, 1025, 1024}},
                                                     {AE_HDR_NONE, 2048u, {9986, 2048, 1025}},
                                                     {AE_HDR_SHARED_GAIN, 1024u, {9986, 1024, 1025}}}) {
        camera.input.hdrKind = hdrKind;
        exposure.values = {10000, sensorGain, 1024};
        camera->SetExposure(ae, &apex, &exposure);
        EXPECT_THAT(exposure.values, FieldsAre(taken.shutterUs, taken.sensorGain, taken.ispGain)) << sensorGain;
    }
    camera.input.hdrKind = AE_HDR_NONE;
    ae->sensorGainTakesStep = false;
    exposure.user.maxSensorGain = ae->longTrack.exposure.user.maxSensorGain;

    // Anti-banding: a detection under way keeps off the multiples that both mains share. What a gain cannot take moves
    // to the other, up to both maximums. The brightness stays, so the exposure's stops follow the plain values, and
    // planning by energy aims at what was taken. TV priority, a manual exposure and anti-flicker off keep the shutter.
    const auto stops = [](double ratio) { return static_cast<s32>(std::lround(16384 * std::log2(ratio))); };
    constexpr s32 kRounding = 16384 / 80;  // the stops come from two or three significant figures
    const auto energy = [&](const AeExposureValues& values) {
        return u64{values.shutterUs} * values.sensorGain * values.ispGain / (exposure.fNumber * exposure.fNumber);
    };
    ae->controlMask = AE_PLAN_BY_ENERGY;
    struct Banding {
        u32 mode, frequency;
        bool detecting;
        AeExposureValues asked, taken;
        u32 flickerMode = AE_FLICKER_MANUAL;
    };
    constexpr u32 k50 = AE_FLICKER_50HZ;
    constexpr u32 k60 = AE_FLICKER_60HZ;
    for (const auto& [mode, frequency, detecting, asked, taken, flickerMode] : {
             Banding{AE_MODE_AUTO, k60, false, {20000, 1024, 1024}, {16666, 1228, 1024}},
             {AE_MODE_SV, k60, false, {20000, 1024, 1024}, {16666, 1024, 1228}},
             {AE_MODE_TV, k60, false, {20000, 1024, 1024}, {20000, 1024, 1024}},
             {AE_MODE_MANUAL, k60, false, {20000, 1024, 1024}, {20000, 1024, 1024}},
             {AE_MODE_AUTO, k60, false, {20000, 1024, 1024}, {20000, 1024, 1024}, AE_FLICKER_DISABLE},
             {AE_MODE_AUTO, k50, false, {15000, 43691, 1024}, {10000, 43691, 1536}},
             {AE_MODE_SV, k50, false, {15000, 4096, 16383}, {10000, 6143, 16383}},
             {AE_MODE_AUTO, k50, false, {15000, 64 * 1024, 16383}, {10000, 64 * 1024, 16383}},
             {AE_MODE_AUTO, k50, false, {5000, 1024, 1024}, {5000, 1024, 1024}},
             {AE_MODE_AUTO, k50, true, {5000, 2048, 1024}, {10000, 1024, 1024}},
             {AE_MODE_AUTO, k50, true, {5000, 1024, 1024}, {10000, 1024, 1024}},
             {AE_MODE_AUTO, k50, true, {50000, 1024, 1024}, {40000, 1280, 1024}},
             {AE_MODE_AUTO, k50, true, {100000, 1024, 1024}, {90000, 1137, 1024}},
             {AE_MODE_AUTO, k50, true, {150000, 1024, 1024}, {140000, 1097, 1024}},
             {AE_MODE_AUTO, k60, true, {41665, 1024, 1024}, {33332, 1280, 1024}},
             {AE_MODE_AUTO, k60, true, {91663, 1024, 1024}, {83330, 1126, 1024}},
             {AE_MODE_AUTO, k60, true, {49998, 1024, 1024}, {58331, 877, 1024}},
             {AE_MODE_AUTO, k60, true, {99996, 1024, 1024}, {108329, 945, 1024}},
         }) {
        SCOPED_TRACE(testing::Message() << asked.shutterUs << " us, mode " << mode << ", detecting " << detecting
                                        << ", flicker mode " << flickerMode);
        ae->settings.mode = mode;
        ae->settings.flickerMode = flickerMode;
        ae->settings.flickerFrequency = frequency;
        ae->oneShotFlicker.requested = detecting;
        exposure.values = asked;
        apex = {.tv = stops(1e6 / asked.shutterUs),
                .dsv = stops(asked.sensorGain / 1024.0 * asked.ispGain / 1024.0 * 32)};
        ae->longTrack.exposure.targetEnergy = 0;
        camera->DoDeBanding(ae, &apex, &exposure);
        EXPECT_THAT(exposure.values, FieldsAre(taken.shutterUs, taken.sensorGain, taken.ispGain));
        EXPECT_NEAR(apex.tv, stops(1e6 / taken.shutterUs), kRounding);
        EXPECT_NEAR(apex.Sv(), stops(taken.sensorGain / 1024.0 * taken.ispGain / 1024.0 * 32), kRounding);
        const bool untouched = mode == AE_MODE_TV || mode == AE_MODE_MANUAL || flickerMode == AE_FLICKER_DISABLE;
        EXPECT_EQ(ae->longTrack.exposure.targetEnergy, untouched ? 0 : energy(taken));
    }
    ae->oneShotFlicker.requested = false;
    ae->controlMask = 0;

    // The limits: the free factors make up for what a limit took, and a manual exposure is left alone. SV priority
    // keeps the speed the user gave, even an ISP gain below 1x, and moves only the shutter. TV priority keeps the
    // user's shutter as far as the sensor can give it: past its 33333 us the gain makes up the rest, 50000 / 33333.
    for (const auto& [mode, asked, taken] : {
             std::tuple{AE_MODE_AUTO, AeExposureValues{10000, 512, 1024}, AeExposureValues{5000, 1024, 1024}},
             {AE_MODE_TV, {10000, 512, 1024}, {10000, 1024, 1024}},
             {AE_MODE_TV, {50000, 1024, 1024}, {33333, 1536, 1024}},
             {AE_MODE_SV, {100000, 2048, 1024}, {33333, 2048, 1024}},
             {AE_MODE_SV, {10000, 1024, 512}, {10000, 1024, 512}},
             {AE_MODE_MANUAL, {500000, 512, 1024}, {500000, 512, 1024}},
         }) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        ae->settings.mode = mode;
        exposure.values = asked;
        exposure.limited = false;
        ae->longTrack.exposure.targetEnergy = 0;
        camera->LimitMinMax(ae, &apex, &exposure);
        EXPECT_THAT(exposure.values, FieldsAre(taken.shutterUs, taken.sensorGain, taken.ispGain));
        EXPECT_EQ(exposure.limited, mode != AE_MODE_MANUAL);
        EXPECT_EQ(ae->longTrack.exposure.targetEnergy, mode == AE_MODE_MANUAL ? 0 : energy(taken));
    }
    ae->settings.mode = AE_MODE_AUTO;

    // Planned by energy, an exposure between two entries that differ in the shutter alone has the shutter that gives
    // the energy: 2500 us between 1000 and 4000, where the stops half way would give 2000.
    AePlainExpoTbl byShutter{.u2NumPoints = 2, .entries = {{18, 1000, 1024, 1024}, {18, 4000, 1024, 1024}}};
    ASSERT_EQ(camera->SetPlainExpTbl(ae, &byShutter), 0);
    ae->controlMask = AE_PLAN_BY_ENERGY;
    ae->longTrack.exposure.targetEnergy = u64{2500} * 1024 * 1024 / (18 * 18);
    const AeApexExpoTbl& byShutterStops = ae->longTrack.table;
    camera->CalIntpApex(ae, (byShutterStops.brightest.bv + byShutterStops.darkest.bv) / 2);
    EXPECT_NEAR(ae->longTrack.exposure.values.shutterUs, 2500, 1);
    ae->controlMask = 0;

    u16 bins[AE_HISTOGRAM_BINS] = {};
    bins[127] = 100;
    bins[9] = 900;
    const auto ask = [&](bool fromDark, u32 share, u32 excluded) {
        AeHistogramQuery query{bins, AE_HISTOGRAM_BINS, 1000, fromDark, share, excluded};
        camera->CalHistogram(ae, &query);
        return query;
    };
    const auto mean = [&](bool fromDark, u32 share, u32 excluded) { return ask(fromDark, share, excluded).luma; };
    EXPECT_EQ(mean(false, 10, 0), 2560u);
    EXPECT_EQ(mean(false, 200, 0), (2560u + 200) / 2);
    EXPECT_EQ(mean(false, 500, 100), 200u);
    EXPECT_EQ(mean(true, 500, 0), 180u);
    EXPECT_EQ(mean(true, 0, 0), 470u);
    EXPECT_EQ(mean(false, 100, 200), 2560u) << "an exclusion larger than the share is dropped";
    EXPECT_EQ(mean(false, 100, 100), 470u) << "an exclusion as large as the share leaves nothing";
    EXPECT_EQ(ask(false, 10, 0).reachedLevel, 254u) << "the start of the bin that completes the share";
    EXPECT_EQ(ask(true, 500, 0).reachedLevel, 18u);
    // The count wanted is rounded: 10 per mille of 150 is 2, one of bin 127 (weighing 128) and one of bin 126.
    u16 few[AE_HISTOGRAM_BINS] = {};
    few[127] = 1;
    few[126] = 149;
    AeHistogramQuery rounded{few, AE_HISTOGRAM_BINS, 150, false, 10, 0};
    camera->CalHistogram(ae, &rounded);
    EXPECT_EQ(rounded.luma, 2550u);
    // Of two bins that hold the most, the walk keeps the first that it meets.
    bins[9] = 100;
    EXPECT_THAT(ask(true, 1000, 0), testing::AllOf(testing::Field(&AeHistogramQuery::peakLevel, 18u),
                                                   testing::Field(&AeHistogramQuery::peakCount, 100u)));
    EXPECT_EQ(ask(false, 1000, 0).peakLevel, 254u);
}

// A 2 x 2 window over the whole grid: blocks of 16 x 16 cells, the first of which averages 10.05 and rounds up.
TEST_F(Control, StatisticsGiveTheWorkedFigures) {
    // Window 1 at 409 / 1024 of the grid is 13 cells wide from column 9, and its three blocks start at 9, 13 and 18.
    // Half the height, 16 rows, lowered by 9 / 90 of the grid, starts at row 8 + 3; raised as much, at row 5.
    camera->SetNthWin(ae, 1, 409, 512, 0, 9, 4 << 16 | 3);
    const vemo::ae::Window& second = ae->scene.windows[1];
    EXPECT_THAT(std::vector(second.columnBounds.begin(), second.columnBounds.begin() + 4),
                testing::ElementsAre(9, 13, 18, 22));
    EXPECT_THAT(std::vector(second.rowBounds.begin(), second.rowBounds.begin() + 5),
                testing::ElementsAre(11, 15, 19, 23, 27));
    camera->SetNthWin(ae, 1, 409, 512, 0, -9, 4 << 16 | 3);
    EXPECT_EQ(second.rowBounds[0], 5);

    IspAeBlock cells[kIspAeBlocksAcross * kIspAeBlocksDown] = {};
    constexpr u8 kBlockY[2][2] = {{10, 20}, {40, 118}};
    for (u32 row = 0; row < kIspAeBlocksDown; ++row) {
        for (u32 column = 0; column < kIspAeBlocksAcross; ++column) {
            cells[row * kIspAeBlocksAcross + column].y = kBlockY[row / 16][column / 16] + (row == 0 && column < 13);
        }
    }
    camera.input.statistics = camera.input.secondStatistics = cells;
    camera->SetNthWin(ae, 0, 1024, 1024, 0, 0, 2 << 16 | 2);
    camera->SetNthWin(ae, 1, 1024, 1024, 0, 0, 2 << 16 | 2);
    // The blocks are 101, 200, 400 and 1180, and the mean 470. Each weight type has its own table, and each table here
    // weighs one block three times: the top right one, (101 + 3 x 200 + 400 + 1180 + 3) / 6, then the bottom left,
    // then the bottom right.
    constexpr u32 kRow = vemo::ae::kMaxGridSide;
    const std::tuple<u32, u32, u32> kByType[] = {
        {AE_WEIGHT_AVERAGE, 1, 380}, {AE_WEIGHT_CENTER, kRow, 447}, {AE_WEIGHT_SPOT, kRow + 1, 707}};
    for (const auto& [type, heavyBlock, luma] : kByType) {
        u8* weights = ae->settings.weights[type];
        std::fill_n(weights, AE_WEIGHT_TABLE_BYTES, 1);
        weights[heavyBlock] = 3;
    }
    for (const auto& [type, heavyBlock, luma] : kByType) {
        ae->settings.weightType = type;
        camera->CalLumY(ae);
        EXPECT_EQ(ae->scene.luma, luma) << "weight type " << type;
    }
    EXPECT_EQ(ae->scene.windows[0].meanLuma, 470u);
    EXPECT_EQ(ae->scene.windows[1].weightedLuma, 470u) << "window 1 weighs every block alike";

    // A block's share is 250 per mille: 300 takes one whole block and a fifth of the next.
    EXPECT_EQ(camera->CalSortYByPcent(ae, 0, 0, 1), 101u);
    EXPECT_EQ(camera->CalSortYByPcent(ae, 0, 0, 300), (101u * 250 + 200 * 50 + 150) / 300);
    EXPECT_EQ(camera->CalSortYByPcent(ae, 0, 1, 300), (1180u * 250 + 400 * 50 + 150) / 300);

    // The dynamic range at a quarter from each end, with every pixel in bin 50 (102.0 from the bright end, 100.0 from
    // the dark): the brightest block weighs 384 / 1024 and the darkest 512 / 1024.
    auto& histogram = ae->scene.histogram;
    histogram.bins.fill(0);
    histogram.bins[50] = 1000;
    histogram.total = 1000;
    vemo::ae::ToneTuning& tones = ae->toneTuning;
    tones.rangeBrightShare = tones.rangeDarkShare = InterpLut{1, {250}, {0}};
    tones.rangeBrightBlockWeight = 384;
    tones.rangeDarkBlockWeight = 512;
    camera->GetSceneDynamicRange(ae);
    const u32 brightY = (1020 * 640 + 512 + 384 * 1180) >> 10;
    const u32 darkY = (1000 * 512 + 512 + 512 * 101) >> 10;
    EXPECT_EQ(ae->target.dynamicRange, (brightY << 14) / darkY);

    // A mean of 470 is a scene as bright as the exposure says, whatever the weights; night lies strictly below.
    const s32 bv = camera->GetBV(ae);
    EXPECT_EQ(bv, ae->current.Brightness());
    for (const auto& [threshold, night] : {std::pair{bv, false}, {bv + 1, true}}) {
        ae->settings.dayNight = {1, threshold, 0};
        camera->GetBV(ae);
        EXPECT_EQ(ae->scene.night, night) << threshold;
    }

    // 1024 blocks of one cell each: a block's share is still 1 per mille.
    camera->SetNthWin(ae, 0, 1024, 1024, 0, 0, 32 << 16 | 32);
    camera->CalLumY(ae);
    EXPECT_EQ(camera->CalSortYByPcent(ae, 0, 1, 2), 1180u) << "the two brightest cells";

    // The top level is the upper end of the highest bin in use.
    u16 bins[AE_HISTOGRAM_BINS] = {};
    camera.input.histogram = bins;
    for (const auto& [bin, top] : {std::pair{0u, 0u}, {3u, 7u}, {127u, 255u}}) {
        bins[bin] = bin == 0 ? 0 : 1;
        camera->CalLumY(ae);
        EXPECT_EQ(ae->scene.histogram.topLevel, top) << bin;
    }
}

// The infrared and the visible tops are the brightest 10 per mille: here half of them at 200 and half at 50, so about
// 125.0, where a tenth would read about 57.5 and a thousandth 200.0.
TEST_F(Control, InfraredAndVisibleTopsAreTheBrightestHundredth) {
    u16 infrared[kIspHistogramBins] = {};
    infrared[200] = 5;
    infrared[50] = 995;
    u16 visible[AE_HISTOGRAM_BINS] = {};
    visible[100] = 5;
    visible[25] = 995;
    camera.input.irHistogram = infrared;
    camera.input.histogram = visible;
    ae->settings.rgbIr.enable = 1;
    ae->longTrack.exposure.values.ispGain = 2048;
    camera->CalLumY(ae);
    EXPECT_NEAR(ae->rgbIr.top, 1250, 15);
    EXPECT_NEAR(ae->rgbIr.visibleTop, 1250 / 2, 15);
}

// From 8 stops on, the thirtieth check in a row of a luminance that followed the exposure is taken for converged, far
// from the target as it is.
TEST_F(Control, BrightSceneIsConvergedOnTheThirtiethCheck) {
    for (const auto& [bv, converges] : {std::pair{8 * 16384, true}, {8 * 16384 - 1, false}}) {
        ae->scene.bv = bv;
        ae->scene.luma = 2000;
        ae->target.compensated = 470;
        ae->convergence.stable = false;
        ae->convergence.nonLinearity = 0;
        ae->convergence.brightSceneCount = 0;
        for (u32 check = 1; check <= 31; ++check) {
            EXPECT_EQ(camera->isConverged(ae), converges && check >= 30 ? 1u : 0u) << bv << ", check " << check;
        }
    }
}

// With RGB-IR AE a luminance in its band is converged only while the infrared top, alone or with the visible top, lies
// within 50 of its aim (100 once stable), or the feedback is spent. Above 9499 of 10000 feedback any lower level will
// do. Here the aims are 2400 for both tops and 1800 for the infrared one.
TEST_F(Control, InfraredConvergesWithinItsMargins) {
    const AeRgbIrParam param{1, 2400, 2500};
    ae->settings.rgbIr = param;
    ae->scene.luma = ae->target.compensated = 470;
    struct Case {
        bool stable;
        u16 top, visibleTop, feedback, previousFeedback;
        bool converged;
    };
    for (const auto& [stable, top, visibleTop, feedback, previousFeedback, converged] : {
             Case{false, 1000, 1350, 5000, 6000, true},
             {false, 1000, 1349, 5000, 6000, false},
             {false, 1000, 1450, 5000, 6000, true},
             {false, 1000, 1451, 5000, 6000, false},
             {true, 1000, 1300, 5000, 6000, true},
             {true, 1000, 1299, 5000, 6000, false},
             {false, 1750, 0, 5000, 6000, true},
             {false, 1749, 0, 5000, 6000, false},
             {false, 1000, 1000, 9500, 6000, true},
             {false, 1000, 1000, 9499, 6000, false},
             {false, 1000, 1000, 2500, 2500, true},
             {false, 1000, 1000, 2500, 3000, false},
         }) {
        SCOPED_TRACE(testing::Message() << "stable " << stable << ", tops " << top << " and " << visibleTop
                                        << ", feedback " << feedback << " after " << previousFeedback);
        ae->convergence.stable = stable;
        ae->rgbIr = {.feedback = feedback, .previousFeedback = previousFeedback, .top = top, .visibleTop = visibleTop};
        EXPECT_EQ(camera->isConverged(ae), converged ? 1u : 0u);
    }
}

// A table of one aperture, from 1/8192 s at 1x to 1/32 s at 16x with 4x more in the ISP. Each priority mode keeps the
// user's part within the table, and the rest of the exposure moves into the other parts as far as they reach.
TEST_F(Control, PriorityModesSplitWithinTheTable) {
    constexpr s32 kStop = 16384;
    const s32 av = vemo::ae::AvOf(ae->longTrack.exposure.user.brightEndFNumber);
    const auto apex = [&](s32 tv, s32 ssv, s32 dsv) {
        const AeApex stops{tv * kStop / 4, ssv * kStop / 4, dsv * kStop / 4, av, 0};
        return AeApex{stops.tv, stops.ssv, stops.dsv, av, stops.Brightness()};
    };
    AeApexExpoTbl& table = ae->longTrack.table;
    table.count = 2;
    table.entries[0] = table.brightest = apex(52, 20, 0);
    table.entries[1] = table.darkest = apex(20, 36, 8);
    AeApex& manual = ae->settings.manualLong.apex;
    struct Case {
        u32 mode;
        AeApex asked, interpolated, next, kept;
    };
    // In quarter stops.
    for (const auto& [mode, asked, interpolated, next, kept] : {
             Case{AE_MODE_TV, apex(40, 0, 0), apex(32, 24, 0), apex(40, 32, 0), apex(40, 0, 0)},
             {AE_MODE_TV, apex(40, 0, 0), apex(32, 24, 4), apex(40, 32, 4), apex(40, 0, 0)},  // the ISP's part stays
             {AE_MODE_TV, apex(48, 0, 0), apex(32, 24, 0), apex(48, 36, 4), apex(48, 0, 0)},
             {AE_MODE_TV, apex(52, 0, 0), apex(32, 28, 0), apex(52, 36, 8), apex(52, 0, 0)},  // gains run out
             {AE_MODE_TV, apex(20, 0, 0), apex(32, 24, 0), apex(20, 20, 0), apex(20, 0, 0)},
             {AE_MODE_TV, apex(80, 0, 0), apex(32, 24, 0), apex(52, 36, 8), apex(52, 0, 0)},
             {AE_MODE_SV, apex(0, 28, 4), apex(32, 24, 0), apex(40, 28, 4), apex(0, 28, 4)},
             {AE_MODE_SV, apex(0, 48, 0), apex(32, 24, 0), apex(44, 36, 0), apex(0, 36, 0)},
             {AE_MODE_SV, apex(0, 36, 12), apex(32, 24, 0), apex(52, 36, 8), apex(0, 36, 8)},
             {AE_MODE_SV, apex(0, 36, 8), apex(40, 24, 0), apex(52, 36, 8), apex(0, 36, 8)},  // time runs out
         }) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", asked " << asked.tv << ", " << asked.ssv << ", "
                                        << asked.dsv << ", from " << interpolated.tv << ", " << interpolated.ssv);
        manual = asked;
        AeApex planned = interpolated;
        (mode == AE_MODE_TV ? camera->CalApexTV : camera->CalApexSV2)(ae, 1, 0, &planned);
        EXPECT_THAT(planned, FieldsAre(next.tv, next.ssv, next.dsv, av, next.bv));
        EXPECT_THAT(manual, FieldsAre(kept.tv, kept.ssv, kept.dsv, testing::_, testing::_));
    }
}

// Entries at f/5.6, f/4 and f/2.8. When time (gain and shutter priority) or gain (shutter priority) cannot take the
// whole change, the aperture moves to the table's aperture on the far side of what is wanted: at least as narrow when
// less light is wanted, at least as wide when more is.
TEST_F(Control, PriorityModesMoveTheApertureWhenTheOtherPartRunsOut) {
    constexpr s32 kQuarter = 16384 / 4;
    AeExposure& exposure = ae->longTrack.exposure;
    exposure.user.brightEndFNumber = 56;
    exposure.user.darkEndFNumber = 28;
    const s32 narrow = vemo::ae::AvOf(56);
    const s32 middle = vemo::ae::AvOf(40);
    const s32 wide = vemo::ae::AvOf(28);
    const auto apex = [&](s32 tv, s32 ssv, s32 dsv, s32 av) {
        return AeApex{tv * kQuarter, ssv * kQuarter, dsv * kQuarter, av, 0};
    };
    AeApexExpoTbl& table = ae->longTrack.table;
    table.count = 3;
    table.entries[0] = table.brightest = apex(52, 20, 0, narrow);
    table.entries[1] = apex(36, 20, 0, middle);
    table.entries[2] = table.darkest = apex(20, 36, 8, wide);
    AeApex& manual = ae->settings.manualLong.apex;

    // The search for an aperture value at most or at least the one asked counts an entry at exactly that value, walking
    // from the brightest entry or from the darkest.
    constexpr u32 kAtMost = 0;
    constexpr u32 kAtLeast = 1;
    for (const auto& [asked, mode, found] : {std::tuple{middle, kAtMost, middle},
                                             {middle, kAtLeast, middle},
                                             {middle + 1, kAtMost, middle},
                                             {middle + 1, kAtLeast, narrow},
                                             {middle - 1, kAtMost, wide},
                                             {middle - 1, kAtLeast, middle}}) {
        EXPECT_EQ(camera->FindClosestAV(ae, asked, mode, 0), found) << asked - middle << ", mode " << mode;
    }

    // Four quarters more gain at f/2.8 would take the shutter past the table's shortest.
    manual = apex(0, 24, 0, 0);
    AeApex next = apex(50, 20, 0, wide);
    camera->CalApexSV2(ae, 1, 0, &next);
    const s32 tv = 54 * kQuarter - (middle - wide);
    EXPECT_THAT(next, FieldsAre(tv, 24 * kQuarter, 0, middle, middle + tv - 24 * kQuarter));

    // A shutter four quarters shorter at f/5.6 would take the gains past the table's largest.
    manual = apex(28, 0, 0, 0);
    next = apex(24, 36, 6, narrow);
    camera->CalApexTV(ae, 1, 0, &next);
    const s32 ssv = 40 * kQuarter + wide - narrow;
    EXPECT_THAT(next, FieldsAre(28 * kQuarter, ssv, 6 * kQuarter, wide, wide + 28 * kQuarter - ssv - 6 * kQuarter));
}

// Between two entries of f/5.6 and f/2.8, an automatic exposure takes one of their apertures: the narrower one when the
// time and gains can make up for it and at least half a stop of that is gain (the ISP's part may go a stop past the
// darker entry), else the wider one when a stop of gain can be given back. Time takes the change first.
TEST_F(Control, AutomaticExposureSnapsToAnEntrysAperture) {
    constexpr s32 kQuarter = 16384 / 4;
    AeExposure& exposure = ae->longTrack.exposure;
    exposure.user.brightEndFNumber = 56;
    exposure.user.darkEndFNumber = 28;
    const s32 narrow = vemo::ae::AvOf(56);
    const s32 wide = vemo::ae::AvOf(28);
    const s32 between = wide + (narrow - wide) / 2;
    const s32 toNarrow = narrow - between;
    const s32 toWide = between - wide;
    const auto apex = [&](s32 tv, s32 ssv, s32 dsv, s32 av) {
        return AeApex{tv * kQuarter, ssv * kQuarter, dsv * kQuarter, av, 0};
    };
    AeApexExpoTbl& table = ae->longTrack.table;
    table.count = 2;
    table.entries[0] = table.brightest = apex(40, 20, 0, narrow);
    table.entries[1] = table.darkest = apex(24, 32, 4, wide);
    ASSERT_EQ(camera->FurtherLimitOnAperture(ae), 0u);
    for (const auto& [from, to] : {
             std::pair{apex(32, 24, 0, between), AeApex{32 * kQuarter - toNarrow, 24 * kQuarter, 0, narrow}},
             {apex(25, 24, 0, between), {24 * kQuarter, 24 * kQuarter + toNarrow - kQuarter, 0, narrow}},
             {apex(32, 31, 6, between), {32 * kQuarter - toNarrow, 31 * kQuarter, 6 * kQuarter, narrow}},
             {apex(28, 32, 7, between), {28 * kQuarter + toWide, 32 * kQuarter, 7 * kQuarter, wide}},
             {{24 * kQuarter, 32 * kQuarter, 8 * kQuarter - toNarrow, between},
              {24 * kQuarter, 32 * kQuarter, 8 * kQuarter, narrow}},
         }) {
        SCOPED_TRACE(testing::Message() << "from " << from.tv / kQuarter << ", " << from.ssv / kQuarter << ", "
                                        << from.dsv / kQuarter);
        AeApex next = from;
        AeExposure plain = exposure;
        camera->CalApexAuto2(ae, 1, 0, &next, &plain);
        EXPECT_THAT(next, FieldsAre(to.tv, to.ssv, to.dsv, to.av, from.tv + from.av - from.ssv - from.dsv));
    }

    // With no sensor gain between the entries, closing lacks gain, and opening needs a whole stop of it to give back.
    table.entries[1] = table.darkest = apex(24, 20, 0, wide);
    for (const auto& [from, to] : {
             std::pair{apex(32, 20, 3, between), apex(32, 20, 3, between)},
             {apex(32, 20, 4, between), AeApex{32 * kQuarter + toWide, 20 * kQuarter, 4 * kQuarter, wide}},
         }) {
        SCOPED_TRACE(testing::Message() << "gain room " << from.dsv / kQuarter);
        AeApex next = from;
        AeExposure plain = exposure;
        camera->CalApexAuto2(ae, 1, 0, &next, &plain);
        EXPECT_THAT(next, FieldsAre(to.tv, to.ssv, to.dsv, to.av, from.tv + from.av - from.ssv - from.dsv));
    }

    // A user limit inside either end of the table's apertures narrows them.
    for (const auto& [brightEnd, darkEnd, narrowed] : {std::tuple{56, 28, 0u}, {40, 28, 1u}, {56, 40, 1u}}) {
        exposure.user.brightEndFNumber = brightEnd;
        exposure.user.darkEndFNumber = darkEnd;
        EXPECT_EQ(camera->FurtherLimitOnAperture(ae), narrowed) << brightEnd << ", " << darkEnd;
    }
}

// A table at f/2.8 and a user who holds the aperture at f/5.6. The two stops come from the shutter first, then the
// sensor gain, then the ISP gain, which may go one stop past the darkest entry's; what none can give raises BV.
TEST_F(Control, AutomaticExposureAtANarrowedApertureTakesAStopOfIspGainPastTheTable) {
    constexpr s32 kQuarter = 16384 / 4;
    AeExposure& exposure = ae->longTrack.exposure;
    exposure.user.brightEndFNumber = exposure.user.darkEndFNumber = 56;
    const s32 narrow = vemo::ae::AvOf(56);
    const s32 wide = vemo::ae::AvOf(28);
    const auto apex = [&](s32 tv, s32 ssv, s32 dsv) {
        return AeApex{tv * kQuarter, ssv * kQuarter, dsv, wide, tv * kQuarter + wide - ssv * kQuarter - dsv};
    };
    AeApexExpoTbl& table = ae->longTrack.table;
    table.count = 2;
    table.entries[0] = table.brightest = apex(40, 20, 0);
    table.entries[1] = table.darkest = apex(24, 32, 4 * kQuarter);
    ASSERT_EQ(camera->FurtherLimitOnAperture(ae), 1u);
    const s32 closing = narrow - wide;
    const s32 mostDsv = 8 * kQuarter;
    struct Case {
        AeApex from;
        s32 dsv, left;
    };
    for (const auto& [from, dsv, left] : {
             Case{apex(28, 30, 0), closing - 6 * kQuarter, 0},
             {apex(24, 32, mostDsv - closing), mostDsv, 0},
             {apex(24, 32, mostDsv - closing + kQuarter), mostDsv, kQuarter},
         }) {
        SCOPED_TRACE(testing::Message() << "from " << from.tv / kQuarter << ", " << from.ssv / kQuarter << ", "
                                        << from.dsv);
        AeApex next = from;
        AeExposure plain = exposure;
        camera->CalApexAuto2(ae, 1, 0, &next, &plain);
        EXPECT_THAT(next, FieldsAre(24 * kQuarter, 32 * kQuarter, dsv, narrow, from.bv + left));
    }
}

// A hundredth of the pixels in bin 127 and the rest in bins 48 and 52, 450 and 540. Full sensitivity looks at the
// brightest 10 per mille or the darkest 900, and full strength aims the bright end at the default and the dark end at
// 4.0.
TEST_F(Control, ToneStrategiesMoveTheDefault) {
    const auto flat = [](s32 value) { return InterpLut{1, {value}, {0}}; };
    auto& histogram = ae->scene.histogram;
    histogram.bins.fill(0);
    histogram.bins[127] = 10;
    histogram.bins[48] = 450;
    histogram.bins[52] = 540;
    histogram.total = 1000;
    ae->scene.bv = 0;
    AeStrategyParam& user = ae->settings.strategy;
    user.lowerOffset = flat(1000);
    struct Case {
        u32 strategy, weighting, strength;
        s32 tuned, upperOffset;
        u32 byBrightness, luma, target;
    };
    for (const auto& [strategy, weighting, strength, tuned, upperOffset, byBrightness, luma, target] : {
             // The brightest tenth of a percent reads 256.0: a target of 400 x 10.0 / 256.0, weighed with the default.
             Case{AE_STRATEGY_BRIGHTTONE, 1024, 1024, 0, 1000, 400, 100, 16},
             {AE_STRATEGY_BRIGHTTONE, 512, 1024, 0, 1000, 400, 100, 208},
             {AE_STRATEGY_BRIGHTTONE, 0, 1024, 0, 1000, 400, 100, 400},
             // The darkest 900 per mille read 100.0, half of them in each bin; the darkest 800 would read 99.5.
             {AE_STRATEGY_DARKTONE, 1024, 0, 400, 1000, 100, 1000, 400},
             {AE_STRATEGY_DARKTONE, 1024, 0, 400, 200, 100, 1000, 300},
             {AE_STRATEGY_DARKTONE, 1024, 1024, 1000, 1000, 100, 1000, 100},
             {AE_STRATEGY_DARKTONE, 1024, 1024, 1000, 1000, 30, 1000, 40},
         }) {
        SCOPED_TRACE(testing::Message() << "strategy " << strategy << ", weighting " << weighting << ", strength "
                                        << strength << ", up to " << upperOffset);
        user = {strategy, weighting, flat(upperOffset), flat(1000), strength, 1024, strength, 1024, 0, 0};
        ae->toneTuning.darkTone.target = flat(tuned);
        ae->target.byBrightness = byBrightness;
        ae->scene.luma = luma;
        EXPECT_EQ(camera->GetStrategyBTDT(ae), target);
    }
    // A strategy of no kind keeps the last result.
    user = {AE_STRATEGY_BRIGHTTONE, 1024, flat(1000), flat(1000), 1024, 1024, 0, 0, 0, 0};
    ae->target.byBrightness = 400;
    ae->scene.luma = 100;
    ASSERT_EQ(camera->GetStrategyBTDT(ae), 16u);
    user.strategy = 3;
    EXPECT_EQ(camera->GetStrategyBTDT(ae), 16u);

    // Tone balance runs only when its switch is 1.
    user.strategy = AE_STRATEGY_AUTO;
    ae->target.byBrightness = 100;
    ae->toneTuning.balanceEnable = 1;
    const u32 balanced = camera->GetSceneTarget(ae);
    ASSERT_NE(balanced, 100u);
    ae->toneTuning.balanceEnable = 2;
    EXPECT_EQ(camera->GetSceneTarget(ae), 100u);
}

// Every pixel in bin 50 and a luminance of 102.0: each tone reads 102.0 from the bright end and the darkest 900 per
// mille read 100.0, so each part's target is what it aims at. The shadows' aim is the largest of the mid tone's, the
// dark tone's and the dark tone's smoothed target, but not above the ceiling (152.5 at 6 stops); the highlights' aim
// wins over all of them.
TEST_F(Control, ToneBalanceLiftsShadowsUpToACeiling) {
    const auto flat = [](s32 value) { return InterpLut{1, {value}, {0}}; };
    auto& histogram = ae->scene.histogram;
    histogram.bins.fill(0);
    histogram.bins[50] = 1000;
    histogram.total = 1000;
    ae->scene.bv = 6 * 16384;
    ae->scene.luma = 1020;
    ae->target.byBrightness = 100;
    ae->settings.strategy = {AE_STRATEGY_AUTO, 0, flat(3000), flat(3000)};
    vemo::ae::ToneTuning& tuning = ae->toneTuning;
    tuning.balanceEnable = 1;
    tuning.balanceBrightBlockWeight = flat(0);
    tuning.balanceDarkBlockWeight = 0;
    tuning.balanceBright.share = flat(10);
    tuning.balanceMid.share = tuning.balanceDark.share = flat(900);
    tuning.balanceMid.target = flat(200);
    struct Case {
        s32 highlights, shadows;
        u32 target, smoothed;
    };
    for (const auto& [highlights, shadows, target, smoothed] : {
             Case{50, 500, 500, (2 + 510) / 4},  // the dark tone asks for 500 x 102.0 / 100.0
             {50, 3000, 1525, (2 + 2550) / 4},   // at most 255.0
             {800, 500, 800, (2 + 510) / 4},
         }) {
        SCOPED_TRACE(testing::Message() << "highlights " << highlights << ", shadows " << shadows);
        tuning.balanceBright.target = flat(highlights);
        tuning.balanceDark.target = flat(shadows);
        ae->target.smoothedDarkTarget = 0;
        EXPECT_EQ(camera->GetSceneTarget(ae), target);
        EXPECT_EQ(ae->target.smoothedDarkTarget, smoothed);
    }
    // A frame brighter than its histogram would lift the ceiling to 152.5 x 150.0 / 102.0; it stops at 200.0.
    tuning.balanceBright.target = flat(50);
    tuning.balanceDark.target = flat(3000);
    ae->scene.luma = 1500;
    EXPECT_EQ(camera->GetSceneTarget(ae), 2000u);
}

// The extended strategy's two ends, in bin mode with every pixel in bin 50: each end's target is its threshold.
TEST_F(Control, ExtendedStrategyWeighsItsEnds) {
    const auto flat = [](s32 value) { return InterpLut{1, {value}, {0}}; };
    auto& histogram = ae->scene.histogram;
    const auto fill = [&](std::initializer_list<std::pair<u32, u16>> counts) {
        histogram.bins.fill(0);
        histogram.total = 0;
        for (const auto& [bin, count] : counts) {
            histogram.bins[bin] = count;
            histogram.total += count;
        }
    };
    fill({{50, 1000}});
    ae->scene.bv = 0;
    ae->scene.luma = 100;
    ae->target.byBrightness = 400;
    vemo::ae::StrategyExSettings& ex = ae->settings.strategyEx;
    // Down by at most 300 and up by at most 600: the result lies within 100 and 1000.
    ex = {1, 0, 0, {flat(0), flat(10), flat(0), flat(300)}, {flat(0), flat(10), flat(0), flat(600)}};
    struct Case {
        u32 priority, toneYMode;
        s32 brightEnd, darkEnd;
        u32 target;
    };
    for (const auto& [priority, toneYMode, brightEnd, darkEnd, target] : {
             Case{0, 0, 300, 700, 300},  // the bright end asks for less than the default
             {0, 0, 600, 700, 600},      // more, but less than the dark end
             {0, 0, 600, 500, 500},      // else the larger of the default and the dark end
             {2, 2, 600, 700, 600},      // as bright-tone priority in bin mode
             {0, 0, 50, 700, 100},
             {1, 0, 350, 500, 500},  // the dark end asks for more than the default
             {1, 0, 200, 300, 300},  // less, but more than the bright end
             {1, 0, 350, 300, 350},  // else the smaller of the default and the bright end
             {1, 0, 200, 1200, 1000},
         }) {
        SCOPED_TRACE(testing::Message() << "priority " << priority << ", ends " << brightEnd << " and " << darkEnd);
        ex.darkPriority = priority;
        ex.toneYMode = toneYMode;
        ex.bright.thresholdY = flat(brightEnd);
        ex.dark.thresholdY = flat(darkEnd);
        camera->StrategyEX_GetSceneTarget(ae);
        EXPECT_EQ(ae->target.current, target);
        EXPECT_THAT(ae->strategyEx.info, testing::AllOf(testing::Field(&AeStrategyExInfo::upperLimit, 1000),
                                                        testing::Field(&AeStrategyExInfo::lowerLimit, 100)));
    }

    // By tone: every pixel in bin 0 is a dark tone of 0, taken as 1.0, and a bright tone of 2.0.
    fill({{0, 1000}});
    ex.toneYMode = 1;
    ex.dark.target = flat(40);
    ex.bright.target = flat(2);
    camera->StrategyEX_GetSceneTarget(ae);
    EXPECT_EQ(ae->target.current, 400u);

    // The counts above the bright threshold and up to the dark one, in per mille of 33909 pixels.
    fill({{100, 33909}, {99, 1000}, {25, 16954}, {26, 500}});
    ex.dark.thresholdY = flat(50);
    for (const auto& [threshold, share] : {std::pair{200, 1000}, {256, 0}}) {
        ex.bright.thresholdY = flat(threshold);
        camera->StrategyEX_GetCntPcntx10(ae);
        EXPECT_EQ(ae->strategyEx.info.brightShare, share) << threshold;
        EXPECT_EQ(ae->strategyEx.info.darkShare, 499);
    }

    // The gamma blend that a frame works out is published three frames later.
    ae->target.current = 401;
    ae->strategyEx.maxUp = 600;
    std::vector<u16> published;
    for (u32 frame = 0; frame < 4; ++frame) {
        camera->StrategyEX_GetGMBlendRatio(ae);
        published.push_back(ae->strategyEx.info.gammaBlend);
    }
    EXPECT_THAT(published, testing::ElementsAre(512, 512, 512, 513));
}

TEST_F(Control, NightIsBelowTheThreshold) {
    const AeDayNightParam param{1, 0, 600};
    camera->SetDayNightDetectionParam(ae, &param);
    for (const double shutterUs : {5000, 500'000}) {
        camera.LightFor(shutterUs);
        camera.Run(80);
        EXPECT_EQ(ae->scene.night, shutterUs > 5000);
    }
}

TEST_F(Control, IsSilentUntilTracesAreAskedFor) {
    camera.Run(20);
    EXPECT_EQ(board.Log(), "");
    camera.control.mask = 0xFFFF;
    camera.LightFor(100);
    camera.Run();
    for (const char* text : {"DoAE --> Change", "NextExpo :", "IR Hist[255]", "u4BrightWghtY", "Strategy:AUTO"}) {
        EXPECT_TRUE(board.Logged(text)) << text;
    }
}

// One frame's step towards the target: a share of the error by the speed, but never less than a floor that a short
// shutter raises, and never past the target.
TEST_F(Control, SmoothingTakesAShareOfTheErrorAndAtLeastTheFloor) {
    const struct {
        u32 target, luma;
        s32 speed;
        u32 shutterUs;
        u32 newLuma, ratio;
    } cases[] = {
        {470, 100, 200, 1000, 172, 1761},  // 370 * 200 / 1024 = 72
        {470, 100, 5, 1000, 104, 1064},    // the speed is at least 10
        {470, 460, 200, 391, 463, 1030},   // the floor is 3
        {470, 450, 200, 390, 462, 1051},   // and 12 for a short shutter
        {470, 465, 200, 390, 470, 1035},   // but never past the target
        {470, 600, 200, 1000, 575, 981},   // the share is rounded down, also below the target
    };
    for (const auto& [target, luma, speed, shutterUs, newLuma, ratio] : cases) {
        SCOPED_TRACE(testing::Message() << luma << " to " << target << " at " << speed);
        ae->settings.convergeIn = ae->settings.convergeOut = 10;
        ae->settings.speed = {4, {speed, speed, speed, speed}, {100, 470, 470, 2000}};
        ae->target.compensated = target;
        ae->scene.luma = luma;
        ae->longTrack.exposure.values.shutterUs = shutterUs;
        ASSERT_EQ(camera->CalSmoothExpo(ae), 0);
        EXPECT_EQ(ae->convergence.smoothedTarget, newLuma);
        EXPECT_EQ(ae->convergence.exposureRatio, ratio);
        EXPECT_EQ(ae->convergence.speed, std::max(speed, 10));
    }
}

}  // namespace
