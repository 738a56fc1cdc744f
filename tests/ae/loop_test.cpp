// The closed loop: where the luminance ends up, and how it gets there.
#include <gmock/gmock.h>

#include <optional>

#include "tests/ae/ae_rig.h"
#include "tests/support/board.h"

using namespace vemo::test;
using namespace vemo::tuning;

namespace {

constexpr u32 kTarget = 470;
constexpr u32 kBand = 40;

class Loop : public testing::Test {
protected:
    // Gives the frames until the luminance is in the band for good. It must not cross the band on the way.
    u32 Settle(u32 frames = 90) {
        u32 settledAfter = 0;
        bool wasAbove = false;
        bool wasBelow = false;
        for (u32 frame = 1; frame <= frames; ++frame) {
            camera.Run();
            const s32 error = camera.output.luma - camera.output.targetLuma;
            wasAbove |= error > s32{kBand};
            wasBelow |= error < -s32{kBand};
            settledAfter = std::abs(error) > s32{kBand} ? frame : settledAfter;
        }
        EXPECT_FALSE(wasAbove && wasBelow) << "it oscillates";
        EXPECT_LT(settledAfter, frames - 10) << "it ends at " << camera.output.luma;
        EXPECT_EQ(camera.output.changed, 0u);
        EXPECT_EQ(camera.output.stable, 1u);
        return settledAfter;
    }

    void StartAt(double shutterUs) {
        camera.LightFor(shutterUs);
        camera.Run(100);
    }

    void Fix(AeExposureMode mode, u32 fNumber, u32 sensorGain, u32 shutterUs) {
        ASSERT_EQ(camera->SetManualExpo(camera.ae, fNumber, sensorGain, 1024, shutterUs), 0);
        camera->SetExpMode(camera.ae, mode);
    }

    // The iris opens from f/5.6 to f/1.8 at 10 ms, ahead of the gain.
    void UseIris() {
        AePlainExpoTbl table{.u2NumPoints = 5,
                             .entries = {{56, 100, 1024, 1024},
                                         {56, 10000, 1024, 1024},
                                         {28, 10000, 1024, 1024},
                                         {18, 20000, 2048, 2048},
                                         {18, 33333, 32768, 32768}}};
        ASSERT_EQ(camera->SetPlainExpTbl(camera.ae, &table), 0);
    }

    const AeExposureValues& Long() const { return camera.output.longExposure; }

    Board board;
    TuningStore store;
    AeCamera camera{store};
};

TEST_F(Loop, TwoStopsTakeAtMostFifteenFrames) {
    StartAt(5000);
    for (const double shutterUs : {20000, 5000}) {
        camera.LightFor(shutterUs);
        const u32 frames = Settle();
        RecordProperty(shutterUs > 5000 ? "darker" : "brighter", frames);
        EXPECT_LE(frames, 15u);
        EXPECT_NEAR(camera.output.luma, kTarget, kBand);
    }
}

TEST_F(Loop, SixStopsSettleWithAndWithoutHdr) {
    for (const u8 hdrKind : {AE_HDR_NONE, AE_HDR_INDEPENDENT, AE_HDR_SHARED_GAIN}) {
        for (const u32 mask : {0u, u32{AE_PLAN_BY_ENERGY}}) {
            SCOPED_TRACE(testing::Message() << "HDR " << +hdrKind << ", mask " << mask);
            camera.input.hdrKind = hdrKind;
            camera.control.mask = mask;
            StartAt(4000);
            for (const double shutterUs : {256000, 4000}) {
                camera.LightFor(shutterUs);
                Settle();
                const double ratio = AeCamera::Product(Long()) / AeCamera::Product(camera.output.shortExposure);
                EXPECT_NEAR(ratio, hdrKind == AE_HDR_NONE ? 1 : 10, 0.3);
            }
        }
    }
}

// Settling aims for the narrow band; once there, the luminance may wander within the wide one.
TEST_F(Loop, SettlesIntoTheInnerBandAndHoldsWithinTheOuter) {
    ASSERT_EQ(camera->SetConvergeThd(camera.ae, 8, 100), 0);
    StartAt(5000);
    camera.LightFor(5000 / 1.3);
    camera.Run(60);
    EXPECT_EQ(camera.output.stable, 1u);
    EXPECT_NEAR(camera.output.luma, camera.output.targetLuma, kBand);
    const double before = AeCamera::Product(Long());
    camera.LightFor(5000 / 1.3 / 1.15);
    camera.Run(30);
    EXPECT_EQ(AeCamera::Product(Long()), before);
    EXPECT_GT(camera.output.luma, camera.output.targetLuma + 20);
}

TEST_F(Loop, BrightnessValueFollowsTheLight) {
    StartAt(1000);
    EXPECT_NEAR(camera.output.bv / 16384.0, std::log2(1e6 / 1000) + 2 * std::log2(1.8) - 5, 0.05);
    // Tenths of a light value, to the nearest tenth, above LV 5 and below it.
    for (const auto& [shutterUs, lv] : {std::pair{1000.0, 117u}, {200000.0, 40u}}) {
        StartAt(shutterUs);
        EXPECT_EQ(camera->GetCurLV(camera.ae), lv) << camera.output.bv;
        EXPECT_EQ(lv, (10 * camera.output.bv + 827392) / 16384);
    }
}

TEST_F(Loop, PriorityModesKeepTheirPart) {
    UseIris();
    Fix(AE_MODE_TV, 18, 1024, 8000);
    StartAt(30000);
    Settle();
    EXPECT_NEAR(Long().shutterUs, 8000, 60);

    Fix(AE_MODE_SV, 18, 4096, 8000);
    StartAt(30000);
    Settle();
    EXPECT_EQ(Long().sensorGain, 4096u);

    Fix(AE_MODE_AV, 28, 1024, 8000);
    StartAt(30000);
    Settle();
    EXPECT_EQ(camera.output.fNumber, 28);

    // A mode that AE does not know takes the exposure as the table gives it.
    Fix(static_cast<AeExposureMode>(AE_MODE_MANUAL + 1), 28, 1024, 8000);
    StartAt(30000);
    Settle();
}

TEST_F(Loop, PriorityModesKeepTheHdrRatio) {
    const AeExposureValues& shortValues = camera.output.shortExposure;
    camera.input.hdrKind = AE_HDR_INDEPENDENT;
    ASSERT_EQ(camera->SetManualExpoShort(camera.ae, 18, 2048, 1024, 1500), 0);
    // A tenth of this light is not what the short sensor gain gives at the short shutter: the short shutter stays.
    Fix(AE_MODE_TV, 18, 1024, 8000);
    StartAt(20000);
    EXPECT_NEAR(shortValues.shutterUs, 1500, 30);
    EXPECT_NEAR(AeCamera::Product(Long()) / AeCamera::Product(shortValues), 10, 0.3);

    Fix(AE_MODE_SV, 18, 4096, 8000);
    StartAt(20000);
    EXPECT_EQ(shortValues.sensorGain, 2048u);
    EXPECT_NEAR(AeCamera::Product(Long()) / AeCamera::Product(shortValues), 10, 0.3);
}

// Also where the user keeps the iris from opening past f/4.
TEST_F(Loop, IrisTablesSettleAtEveryBrightness) {
    UseIris();
    for (const u32 widest : {18, 40}) {
        camera->SetMinMaxAperture(camera.ae, 56, widest);
        for (double shutterUs = 500; shutterUs < 200'000; shutterUs *= 1.5) {
            SCOPED_TRACE(testing::Message() << shutterUs << " us, f/" << widest / 10.0);
            StartAt(shutterUs);
            Settle(20);
            EXPECT_GE(camera.output.fNumber, widest);
        }
    }
}

TEST_F(Loop, ManualHolds) {
    camera.input.hdrKind = AE_HDR_INDEPENDENT;
    AeSensorLimits limits = TypicalSensor();
    limits.shortLineNs = 20000;
    AeInitParamConversion(camera.ae, &limits);
    Fix(AE_MODE_MANUAL, 18, 2048, 10000);
    // A short exposure that the user never set is 833 us at ISO 100, in whole lines of the short exposure.
    StartAt(1000);
    EXPECT_NEAR(AeCamera::Product(camera.output.shortExposure), 833, 3);
    EXPECT_EQ(camera.output.shortExposure.shutterUs % 20, 0u);
    ASSERT_EQ(camera->SetManualExpoShort(camera.ae, 18, 4096, 1024, 1000), 0);
    for (const double shutterUs : {1000, 100000}) {
        StartAt(shutterUs);
        EXPECT_NEAR(Long().shutterUs, 10000, 30);
        EXPECT_EQ(Long().sensorGain, 2048u);
        EXPECT_NEAR(AeCamera::Product(camera.output.shortExposure), 4000, 100);
    }
    // Sharing the long exposure's gains, the short one keeps only its own shutter.
    camera.input.hdrKind = AE_HDR_SHARED_GAIN;
    StartAt(1000);
    EXPECT_THAT(camera.output.shortExposure, testing::FieldsAre(1000, 2048, 1024));
}

// Planned by brightness or by energy, a dark scene takes the table's last entry, 33333 us at 256x, even where the
// user's limits would let the ISP gain go further.
TEST_F(Loop, StopsAtTheEndOfTheTableAndSaysSo) {
    ASSERT_EQ(camera->SetMaxGains(camera.ae, 16383, 64 * 1024), 0);
    for (const u32 mask : {0u, u32{AE_PLAN_BY_ENERGY}}) {
        SCOPED_TRACE(mask);
        camera.control.mask = mask;
        StartAt(5000);
        EXPECT_EQ(camera.output.atBoundary, 0u);
        StartAt(1e8);
        EXPECT_EQ(camera.output.atBoundary, 1u);
        EXPECT_EQ(camera.output.stable, 1u);
        EXPECT_NEAR(AeCamera::Product(Long()), 33333 * 256, 33333 * 2);
        // A dark scene below the table's end is never taken for converged: the exposure keeps being asked for, frame
        // after frame, though the luminance follows it.
        EXPECT_LT(camera.output.bv, 8 * 16384);
        for (u32 frame = 0; frame < 20; ++frame) {
            camera.Run();
            EXPECT_EQ(camera.output.changed, 1u) << frame;
        }
    }
}

// Above 8 stops a scene that the table cannot darken counts the checks in which the luminance followed the exposure;
// each frame checks three times, and more than 29 checks are taken for converged. The first check of the frame
// that reaches the end still sees the last step, so 2 count in that frame and 30 ten frames later.
TEST_F(Loop, GivesUpOnABrightSceneAtTheEndOfTheTable) {
    camera.LightFor(1);
    u32 frame = 0;
    while (camera.output.atBoundary == 0 && frame < 30) {
        camera.Run();
        ++frame;
    }
    ASSERT_GT(camera.output.bv, 8 * 16384);
    ASSERT_GT(camera.output.luma, camera.output.targetLuma + kBand);
    const u32 reached = frame;
    for (; frame < reached + 40; ++frame) {
        EXPECT_EQ(camera.output.changed, frame < reached + 10 ? 1u : 0u) << frame - reached;
        camera.Run();
    }
}

TEST_F(Loop, KeepsToTheSensorAndToTheUser) {
    AeSensorLimits limits = TypicalSensor();
    limits.maxShutterUs = 20000;
    limits.maxSensorGain = 8 * 1024;
    AeInitParamConversion(camera.ae, &limits);
    StartAt(400'000);
    Settle(20);
    EXPECT_LE(Long().shutterUs, 20000u);
    EXPECT_EQ(Long().sensorGain, 8u * 1024);

    camera->SetMinMaxShutterUS(camera.ae, 0, 2000);
    StartAt(8000);
    Settle(20);
    EXPECT_LE(Long().shutterUs, 2000u);
}

TEST_F(Loop, EvCompensationMovesTheTarget) {
    for (const auto& [value, luma] : {std::pair{-3, 235}, {6, 752}, {12, 1090}, {INT32_MAX, 1410}}) {
        camera->SetEVComp(camera.ae, value, 3);
        StartAt(5000);
        EXPECT_NEAR(camera.output.luma, luma, kBand) << value;
    }
}

TEST_F(Loop, SpotMeteringExposesForTheMiddle) {
    camera.reflectance = [](u32 column, u32 row) { return std::hypot(column - 15.5, row - 15.5) < 7 ? 0.25 : 1; };
    camera->SetAEWinWgtType(camera.ae, AE_WEIGHT_SPOT);
    StartAt(2000);
    EXPECT_NEAR(AeCamera::Product(Long()), 8000, 600);
}

TEST_F(Loop, StrategiesProtectHighlightsOrShadows) {
    const auto targetWith = [&](AeStrategy strategy, double patchReflectance) {
        camera.reflectance = [=](u32, u32 row) { return row < 8 ? patchReflectance : 1; };
        AeStrategyParam param;
        camera->GetAEStrategy(camera.ae, &param);
        param.strategy = strategy;
        param.weighting = 1024;
        param.upperOffset = param.lowerOffset = {1, {150}};
        EXPECT_EQ(camera->SetAEStrategy(camera.ae, &param), 0);
        StartAt(5000);
        return camera.output.targetLuma;
    };
    EXPECT_EQ(targetWith(AE_STRATEGY_DARKTONE, 0.05), kTarget + 150);
    EXPECT_EQ(targetWith(AE_STRATEGY_DARKTONE, 1), kTarget);
    EXPECT_EQ(targetWith(AE_STRATEGY_BRIGHTTONE, 1), kTarget);

    camera.reflectance = [](u32, u32 row) { return row < 4 ? 20 : 1; };
    StartAt(5000);
    EXPECT_LT(camera.output.targetLuma, kTarget - 50);
}

TEST_F(Loop, ToneBalanceLiftsShadows) {
    store.Set<u8>(AE_TONE_BALANCE_EN, {1});
    AeCamera balanced(store);
    balanced.Run(100);
    EXPECT_NEAR(balanced.output.targetLuma, kTarget, 50);
    balanced.reflectance = [](u32, u32 row) { return row < 10 ? 0.05 : 1; };
    balanced.Run(100);
    EXPECT_GT(balanced.output.targetLuma, kTarget + 150);
}

TEST_F(Loop, ExtendedStrategyCapsHighlightsAndBendsTheGamma) {
    AeStrategyExParam param{.enable = 1, .toneYMode = 1};
    param.bright = {.count = 1, .thresholdY = {-9}, .share = {100}, .target = {1000}, .maxOffset = {400}};
    param.dark = {.count = 1, .thresholdY = {900}, .share = {100}, .target = {10}, .maxOffset = {0}};
    ASSERT_EQ(camera->SetAEStrategyEX(camera.ae, &param), 0);
    camera.reflectance = [](u32, u32 row) { return row < 8 ? 9 : 1; };
    StartAt(5000);
    // The brightest quarter is three times the mean.
    EXPECT_NEAR(camera.output.targetLuma, 1000 / 3, 8);
    EXPECT_NEAR(camera.output.gammaBlendPlus1, 513 - (kTarget - 1000 / 3) * 512 / 400, 10);
}

TEST_F(Loop, InfraredIsKeptFromClippingAtTheSameBrightness) {
    const AeRgbIrParam param{1, 2400, 2500};
    camera->SetRGBIRAE(camera.ae, &param);
    camera.infrared = 5;
    camera.LightFor(20000);
    camera.Run(300);
    EXPECT_NEAR(camera.output.luma, kTarget, kBand);
    const double infraredTop = 470 * 1.5 * 5 * AeCamera::Product(Long()) / 20000 * 1024 / Long().ispGain;
    EXPECT_LT(infraredTop, 2200);
    EXPECT_GT(Long().ispGain, 1500u);

    // The infrared correction leaves a manual exposure alone: 10 ms is 337 lines, 9986 us, for which the ISP makes up.
    Fix(AE_MODE_MANUAL, 18, 2048, 10000);
    camera.Run(30);
    EXPECT_THAT(Long(), testing::FieldsAre(9986, 2048, 1025));
}

TEST_F(Loop, StabilizerSitsOutASmallObject) {
    const AeStabilizerParam param{1, 2, 25};
    camera->SetStabilizerParam(camera.ae, &param);
    StartAt(5000);
    const auto scene = camera.reflectance;
    // A quarter of the cells is the most that may change: 256 of 1024.
    camera.reflectance = [=](u32 column, u32 row) { return row < 8 ? 4 : scene(column, row); };
    const double before = AeCamera::Product(Long());
    camera.Run(30);
    EXPECT_EQ(AeCamera::Product(Long()), before);
    camera.LightFor(2500);
    Settle();
}

// The count needs a luminance that followed the exposure to within 31 16384ths of a stop. At the end of the table the
// exposure stands still, so the luminance reported for the frame before is what makes the difference.
TEST_F(Loop, BrightSceneCountNeedsTheLuminanceToFollowTheExposure) {
    const auto log2 = [](u32 luma) { return std::lround(std::log2(luma) * 16384); };
    for (const auto& [nonLinearity, givesUp] : {std::pair{30, true}, {31, false}}) {
        AeCamera local{store};
        local.LightFor(18);
        local.Run(40);
        const u32 luma = local.output.luma;
        ASSERT_GT(luma, 700u);
        u32 previous = 1;
        while (previous < 2560 && std::abs(log2(luma) - log2(previous)) != nonLinearity) {
            ++previous;
        }
        ASSERT_LT(previous, 2560u) << luma;
        for (u32 frame = 0; frame < 20; ++frame) {
            local.Capture();
            local.input.previousLuma = previous;
            DoAe(local.ae, &local.input, &local.output);
            ASSERT_EQ(local.output.luma, luma);
        }
        EXPECT_EQ(local.output.changed, givesUp ? 0u : 1u) << nonLinearity;
    }
}

// The stabilizer takes its reference on the fourth converged frame (number 3, counting the first as 0), when the new
// exposure is sure to show, and on number 301 it looks at the band again whatever the cells say. The scene is mirrored
// from number 3 or 4 on: the same light in another pattern, so most cells change and the luminance does not. From
// number 5 a quarter of the cells is bright, which is no motion against the mirrored scene and all of it against the
// first. The stabilizer's verdict of one frame decides whether the next starts out stable.
TEST_F(Loop, StabilizerTakesItsReferenceOnceSettledAndLooksAgainEveryThreeHundredFrames) {
    for (const auto& [mirroredFrom, replannedAt] : {std::pair{3u, 301u}, {4u, 5u}}) {
        AeCamera local{store};
        const AeStabilizerParam param{1, 2, 25};
        local->SetStabilizerParam(local.ae, &param);
        local.LightFor(5000);
        local.Run();
        for (u32 frame = 0; local.output.changed != 0 && frame < 60; ++frame) {
            local.Run();
        }
        local.Run(mirroredFrom - 1);
        const auto scene = local.reflectance;
        const auto mirrored = [=](u32 column, u32 row) { return scene(kIspAeBlocksAcross - 1 - column, row); };
        local.reflectance = mirrored;
        local.Run(5 - mirroredFrom);
        local.reflectance = [=](u32 column, u32 row) { return row < 8 ? 4 : mirrored(column, row); };
        const double before = AeCamera::Product(local.output.longExposure);
        u32 converged = 4;
        while (AeCamera::Product(local.output.longExposure) == before && converged < 400) {
            local.Run();
            ++converged;
        }
        EXPECT_EQ(converged, replannedAt) << mirroredFrom;
    }
}

class Flicker : public Loop {
protected:
    void ExpectWholePeriods() {
        const double periodUs = 1e6 / camera.flickerHz;
        const double periods = std::round(Long().shutterUs / periodUs);
        EXPECT_GE(periods, 1);
        EXPECT_NEAR(Long().shutterUs, periods * periodUs, kLineNs / 1000.0 + 1);
        EXPECT_NEAR(camera.output.luma, kTarget, kBand);
    }
};

TEST_F(Flicker, OneShotFindsTheMains) {
    camera.input.frameRate = 27500;
    for (const auto& [hz, frequency] : {std::pair{100, AE_FLICKER_50HZ}, {120, AE_FLICKER_60HZ}}) {
        for (const double shutterUs : {13000, 29000}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, " << shutterUs << " us");
            camera.flickerHz = hz;
            StartAt(shutterUs);
            camera->SetFlickerMode(camera.ae, AE_FLICKER_AUTO);
            camera.Run(30);
            u32 mode = 0;
            u32 found = 0;
            camera->GetFlickerMode(camera.ae, &mode);
            camera->GetFlicker(camera.ae, &found);
            EXPECT_EQ(mode, AE_FLICKER_MANUAL);
            EXPECT_EQ(found, frequency);
            ExpectWholePeriods();
        }
    }
}

// A context's first nine detection calls only wait. The tenth asks for the 60 Hz setting and the twelfth for the 50 Hz
// one, each seen three frames later; the sixteenth decides. A steady light bands under neither, and a tie is 50 Hz.
TEST_F(Flicker, OneShotWaitsNineCallsAndCallsATieFiftyHertz) {
    struct Step {
        u32 call;
        double periodUs;  // that the chosen shutter is a whole number of
        AeFlickerMode mode;
    };
    const Step steps[] = {
        {9, 10000, AE_FLICKER_AUTO},  {10, 8333, AE_FLICKER_AUTO},  {11, 8333, AE_FLICKER_AUTO},
        {12, 10000, AE_FLICKER_AUTO}, {15, 10000, AE_FLICKER_AUTO}, {16, 10000, AE_FLICKER_MANUAL},
    };
    camera->SetFlicker(camera.ae, AE_FLICKER_50HZ);
    StartAt(13000);
    camera->SetFlickerMode(camera.ae, AE_FLICKER_AUTO);
    u32 calls = 0;
    for (const auto [call, periodUs, mode] : steps) {
        SCOPED_TRACE(testing::Message() << "call " << call);
        camera.Run(call - calls);
        calls = call;
        const double periods = std::round(Long().shutterUs / periodUs);
        EXPECT_GE(periods, 1);
        EXPECT_NEAR(Long().shutterUs, periods * periodUs, kLineNs / 1000.0 + 1);
        u32 found = AE_FLICKER_60HZ;
        u32 now = AE_FLICKER_DISABLE;
        camera->GetFlicker(camera.ae, &found);
        camera->GetFlickerMode(camera.ae, &now);
        EXPECT_EQ(now, mode);
        EXPECT_EQ(found, AE_FLICKER_50HZ);
    }
}

// The detector compares frames, so while it runs the exposure holds, whatever the light does; then it follows.
TEST_F(Flicker, OneShotHoldsTheExposureWhileItRuns) {
    camera.flickerHz = 100;
    StartAt(13000);
    const double before = AeCamera::Product(Long());
    camera->SetFlickerMode(camera.ae, AE_FLICKER_AUTO);
    camera.LightFor(26000);
    for (u32 call = 1; call < 16; ++call) {
        camera.Run();
        ASSERT_NEAR(AeCamera::Product(Long()), before, before * 0.03) << call;
    }
    camera.Run(30);
    EXPECT_NEAR(AeCamera::Product(Long()), 2 * before, 2 * before * 0.1);
}

// An HDR short exposure of about 13 ms: kept to a whole 50 Hz period in normal running, and left as planned while the
// one-shot detector runs, when only the long exposure is tied to the mains.
TEST_F(Flicker, OneShotLeavesTheShortExposureAsPlanned) {
    AeSensorLimits limits = TypicalSensor();
    limits.shortMaxShutterUs = 33333;
    AeCamera local{store, limits};
    const AeExposureValues& shortValues = local.output.shortExposure;
    local.input.hdrKind = AE_HDR_INDEPENDENT;
    AePlainExpoTbl table{.u2NumPoints = 3,
                         .entries = {{18, 100, 1024, 1024}, {18, 33333, 1024, 1024}, {18, 33333, 65536, 65536}}};
    ASSERT_EQ(local->SetPlainShortExpTbl(local.ae, &table), 0);
    local->SetFlicker(local.ae, AE_FLICKER_50HZ);
    local->SetFlickerMode(local.ae, AE_FLICKER_MANUAL);
    local.LightFor(130000);
    local.Run(100);
    ASSERT_NEAR(AeCamera::Product(shortValues), 13000, 1300);
    EXPECT_NEAR(shortValues.shutterUs, 10000, 30);

    local->SetFlickerMode(local.ae, AE_FLICKER_AUTO);
    local.Run(3);
    EXPECT_NEAR(shortValues.shutterUs, AeCamera::Product(shortValues), 30);
}

TEST_F(Flicker, TwoChannelsDetectSideBySide) {
    AeCamera other(store);
    camera.flickerHz = 120;
    other.flickerHz = 100;
    for (AeCamera* each : {&camera, &other}) {
        each->input.frameRate = 27500;
        each->LightFor(13000);
        each->Run(100);
        (*each)->SetFlickerMode(each->ae, AE_FLICKER_AUTO);
    }
    for (u32 frame = 0; frame < 20; ++frame) {
        camera.Run();
        other.Run();
    }
    EXPECT_NEAR(Long().shutterUs, 8333, 30);
    EXPECT_NEAR(other.output.longExposure.shutterUs, 10000, 30);
}

TEST_F(Flicker, RunTimeDetectorTakesOverFromAnUnfinishedOneShot) {
    StartAt(13000);
    camera->SetFlickerMode(camera.ae, AE_FLICKER_AUTO);
    camera.Run(5);
    const AeFlickerExParam param{1, 0, 70, 50, 3, 2, 0};
    camera->SetFlickerModeEX(camera.ae, &param);
    camera.LightFor(52000);
    Settle();
}

// Once AE is stable the detector lets three frames pass, the picture settling in two, before it takes a reference. A
// cycle is then the frames until the other frequency's bands are back, and one to take the next reference: with three
// cycles to a score and two bad scores to a switch, the switch comes in the frame 3 + 6 (period + 1). A part of the
// picture counts only when its bands swung by more than 100 less the sensitivity, and a lamp a fifth as deep swings by
// between 50 and 60 here.
TEST_F(Flicker, RunTimeDetectorSwitchesAfterTheSettlingFramesAndSixCycles) {
    struct Case {
        double hz;
        u32 frameRate;
        u32 assumes50Hz;
        double depth;
        u8 sensitivity;
        std::optional<u32> switchFrame;
        u32 scoreOnly = 0;
    };
    constexpr u32 kFrames = 60;
    for (const auto& [hz, frameRate, assumes50Hz, depth, sensitivity, switchFrame, scoreOnly] :
         {Case{120, 25, 1, 0.5, 70, 3 + 6 * 6},
          {100, 30, 0, 0.5, 70, 3 + 6 * 4},
          {120, 25, 1, 0.1, 70, 3 + 6 * 6},
          {120, 25, 1, 0.1, 20, std::nullopt},
          {120, 25, 1, 0.5, 70, std::nullopt, 1}}) {
        SCOPED_TRACE(testing::Message() << hz << " Hz at " << frameRate << ", depth " << depth << ", sensitivity "
                                        << +sensitivity << ", score only " << scoreOnly);
        camera.flickerHz = hz;
        camera.flickerDepth = depth;
        camera.input.frameRate = frameRate;
        StartAt(13000);
        AeFlickerExParam param{1, scoreOnly, sensitivity, 50, 3, 2, assumes50Hz};
        camera->SetFlickerModeEX(camera.ae, &param);
        u32 frame = 0;
        while (param.assumes50Hz == assumes50Hz && frame < kFrames) {
            camera.Run();
            ++frame;
            camera->GetFlickerModeEX(camera.ae, &param);
        }
        EXPECT_EQ(frame, switchFrame.value_or(kFrames));
        EXPECT_EQ(param.assumes50Hz, switchFrame ? !assumes50Hz : assumes50Hz);
    }
}

TEST_F(Flicker, RunTimeDetectorSwitchesOnlyAwayFromTheWrongMains) {
    struct Case {
        double hz;
        u32 frameRate;
        u32 assumes50Hz;
    };
    for (const auto [hz, frameRate, assumes50Hz] : {Case{120, 25, 1}, {100, 30000, 0}, {100, 25, 1}, {120, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << hz << " Hz at " << frameRate);
        camera.flickerHz = hz;
        camera.input.frameRate = frameRate;
        AeFlickerExParam param{1, 0, 70, 50, 3, 2, assumes50Hz};
        camera->SetFlickerModeEX(camera.ae, &param);
        StartAt(13000);
        camera.Run(60);
        camera->GetFlickerModeEX(camera.ae, &param);
        EXPECT_EQ(param.assumes50Hz, hz == 100);
        ExpectWholePeriods();
    }
}

}  // namespace
