// Exposure and white balance, from the sensor's light through the ISP's statistics back to the sensor.
#include <gtest/gtest.h>
#include <vemo/camera_requests.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "tests/ispmid/memory_frames.h"

namespace vemo::test {
namespace {

constexpr u32 kDigitalGainRegisters = 0x131222;

// Shutter in microseconds, sensor gain and digital gain.
using Exposure = std::array<u32, 3>;

// Notes, for each frame that enters the ISP, what the sensor exposed it with and what the ISP multiplies it by.
class ExposureWitness {
public:
    ExposureWitness(Middleware& middleware, LiveCamera& camera, bool realTime)
        : _chip(middleware.board.chip), _camera(camera), _realTime(realTime) {
        _chip.Get<sim::Vif>().OnPipe([this, alive = std::weak_ptr(_alive)](u32, const sim::Picture&) {
            if (!alive.expired()) {
                OnSensorFrame();
            }
        });
    }

    // Runs one frame.
    Exposure Next() {
        _camera.SkipFrames(1);
        if (_realTime) {
            return _frames.back();
        }
        // The VIF counts its frames from 1, and the ISP keeps a memory frame's registers until the next.
        const Exposure& sensed = _frames.at(static_cast<u32>(_camera.FrameNumber()) - 1);
        return {sensed[0], sensed[1], DigitalGain()};
    }

private:
    u32 DigitalGain() const { return _chip.registers.PeekPair(kDigitalGainRegisters); }

    void OnSensorFrame() {
        const auto [shutter, gain] = _camera.sensor.Frames().back().exposures[0];
        _frames.push_back({static_cast<u32>(shutter / 1us), gain, DigitalGain()});
    }

    sim::Chip& _chip;
    LiveCamera& _camera;
    bool _realTime;
    std::vector<Exposure> _frames;
    std::shared_ptr<bool> _alive = std::make_shared<bool>();
};

class ClosedLoop : public testing::TestWithParam<bool> {
protected:
    bool RealTime() const { return GetParam(); }
    // On pad 1 the sensor's VIF channel (8) and its ring (0 or 2) have different numbers.
    LiveSettings Settings(VifRect crop, u32 resolution) const {
        return {.pad = 1,
                .pipe = RealTime() ? 0u : 2u,
                .channel = 3,
                .realTime = RealTime(),
                .resolution = resolution,
                .crop = crop};
    }

    Board board;
    Middleware middleware{board};
};

TEST_P(ClosedLoop, ExposureFollowsTheLightAndNeverMixesTwoResults) {
    LiveCamera camera(middleware, Settings({0, 0, 320, 256}, kDemoSensor640x360));
    ExposureWitness witness(middleware, camera, RealTime());
    std::set<Exposure> results;
    std::set<u32> digitalGains;
    u32 frame = 0;

    const auto settle = [&](double light) {
        camera.sensor.scene = Grey(light);
        Exposure seen{};
        for (const u32 end = frame + 45; frame < end; ++frame) {
            const auto [shutterUs, sensorGain, ispGain] =
                camera.channel.Get<CameraAeStatus>(kRequestAeStatus).longExposure;
            results.insert({shutterUs, sensorGain, ispGain});
            seen = witness.Next();
            digitalGains.insert(seen[2]);
            // The first frames were exposed before the channel had a say.
            EXPECT_TRUE(frame < 4 || results.contains(seen)) << "frame " << frame << testing::PrintToString(seen);
        }
        return 1.0 * seen[0] * seen[1] * seen[2];
    };

    const double dim = settle(0.005);
    const u8 dimLuma = camera.channel.Get<CameraAeStatus>(kRequestAeStatus).luma / 10;
    const double bright = settle(0.02);
    EXPECT_NEAR(dim / bright, 4, 0.6);
    EXPECT_NEAR(camera.NextPicture().Centre().y, dimLuma, 8);
    EXPECT_GT(dimLuma, 25);
    EXPECT_GT(results.size(), 10u);
    EXPECT_GT(digitalGains.size(), 5u) << "a digital gain that never moves would hide a wrong delay";
}

// The sensor takes gains in steps of 16 and shutters in lines of 25 us, so the ISP makes up the rest: 1024 x 3000 /
// 2992, or 1024 x 5010 / 5000. It never takes less than a gain of 1.
TEST_P(ClosedLoop, TheCallersExposureArrivesWhole) {
    struct Case {
        const char* name;
        AeExposureValues wanted;
        Exposure seen;
    };
    LiveCamera camera(middleware, Settings({0, 0, 320, 256}, kDemoSensor640x360));
    ExposureWitness witness(middleware, camera, RealTime());
    middleware.isp.movesPixels = false;
    ASSERT_EQ(camera.channel.Set(kRequestCustom3A, CameraCus3AEnable{.ae = 1}), 0);
    camera.SkipFrames(5);

    for (const auto& [name, wanted, expected] : {Case{"between steps", {5000, 3000, 1024}, {5000, 2992, 1026}},
                                                 {"between lines", {5010, 3008, 1024}, {5000, 3008, 1026}},
                                                 {"below unity", {5000, 3008, 512}, {5000, 3008, 1024}}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(camera.channel.Set(kRequestAeParam, CameraAeParam{.changed = 1, .longExposure = wanted}), 0);
        Exposure seen{};
        for (u32 frame = 0; frame < 6; ++frame) {
            seen = witness.Next();
        }
        EXPECT_EQ(seen, expected);
    }
}

// An HDR channel's short exposure goes through the ISP's main digital gain, which is never below unity either, and its
// long one through the second pipe's. The gain after the colour conversion stays at unity: with the long one there,
// every picture would come out twice as bright. The short exposure's sensor gain is rounded to its step like the long
// one's, and the ISP makes up the rest.
TEST_P(ClosedLoop, AnHdrChannelGivesEachExposureItsOwnDigitalGain) {
    constexpr u32 kPipe1GainRegisters = 0x131322;
    constexpr u32 kPostGainRegisters = 0x1312C2;
    struct Case {
        u32 shortGain;  // the caller's
        u32 mainGain;   // as used
        u32 shortSensorGain = 3008;
    };
    LiveCamera camera(middleware, {.realTime = RealTime(), .hdr = true, .crop = VifRect{0, 0, 320, 256}});
    middleware.isp.movesPixels = false;
    ASSERT_EQ(camera.channel.Set(kRequestCustom3A, CameraCus3AEnable{.ae = 1}), 0);
    camera.SkipFrames(5);
    for (const auto& [shortGain, mainGain, shortSensorGain] : {Case{512, 1024}, {1536, 1536}, {1024, 1026, 3000}}) {
        SCOPED_TRACE(shortGain);
        const CameraAeParam wanted{
            .changed = 1, .longExposure = {5000, 3008, 2048}, .shortExposure = {500, shortSensorGain, shortGain}};
        ASSERT_EQ(camera.channel.Set(kRequestAeParam, wanted), 0);
        camera.SkipFrames(6);
        const CameraAeStatus status = camera.channel.Get<CameraAeStatus>(kRequestAeStatus);
        EXPECT_EQ(status.shortExposure.ispGain, mainGain);
        EXPECT_EQ(status.longExposure.ispGain, 2048u);
        EXPECT_EQ(board.chip.registers.PeekPair(kDigitalGainRegisters), mainGain);
        EXPECT_EQ(board.chip.registers.PeekPair(kPipe1GainRegisters), 2048u);
        EXPECT_EQ(board.chip.registers.PeekPair(kPostGainRegisters), 1024u);
    }
}

// An HDR channel opened again keeps its long exposure, and takes a tenth of its shutter for the short one, at the same
// sensor gain.
TEST_P(ClosedLoop, AnHdrChannelOpenedAgainTakesATenthOfTheLongShutter) {
    LiveCamera camera(middleware, {.realTime = RealTime(), .hdr = true, .crop = VifRect{0, 0, 320, 256}});
    middleware.isp.movesPixels = false;
    ASSERT_EQ(camera.channel.Set(kRequestCustom3A, CameraCus3AEnable{.ae = 1}), 0);
    camera.SkipFrames(5);
    const CameraAeParam wanted{.changed = 1, .longExposure = {5000, 3008, 1024}, .shortExposure = {1000, 2048, 1024}};
    ASSERT_EQ(camera.channel.Set(kRequestAeParam, wanted), 0);
    camera.SkipFrames(2);
    camera.input.Mask();
    ASSERT_TRUE(camera.channel.Open(camera.Format()));
    const CameraAeStatus status = camera.channel.Get<CameraAeStatus>(kRequestAeStatus);
    EXPECT_EQ(status.longExposure.shutterUs, 5000u);
    EXPECT_EQ(status.shortExposure.shutterUs, 500u);
    EXPECT_EQ(status.shortExposure.sensorGain, status.longExposure.sensorGain);
    camera.input.Unmask();
}

// A live HDR channel that keeps its line buffer on the chip holds the exposures short for its first ten frames: the
// short one to a 2,180th of the sensor's longest short shutter in nanoseconds, the long one to ten times that. With
// 3DNR the chip's memory is the denoiser's, and nothing is held.
TEST(OnChipHdrBuffer, HoldsTheExposuresShortWhileTheChannelSettles) {
    // The demo sensor's short exposure takes at most an eighth of its 1,333 lines of 25 us: 4,150,000 ns, so a cap of
    // 1,903 us, shown as the 76 lines of 1,900 us; ten times that is 761 lines of 19,025 us. The first frame still has
    // the sensor's own exposure, and the sensor shows a shutter a frame after the work that sets it.
    const std::pair<u32, u32> wanted{30000, 3000}, held{19025, 1900};
    for (const auto& [name, dnrLevel, heldFrames] : {std::tuple{"alone", 0u, 11}, std::tuple{"with 3DNR", 1u, 0}}) {
        SCOPED_TRACE(name);
        Board board;
        Middleware middleware(board);
        middleware.isp.movesPixels = false;
        LiveCamera camera(
            middleware,
            {.realTime = true, .hdr = true, .crop = VifRect{0, 0, 320, 256}, .dnrLevel = dnrLevel, .openImi = 1});
        // On the chip, 20,480 bytes in lines of 320; off it, a quarter of the 256 lines: 64 lines either way.
        EXPECT_EQ(board.chip.registers.Peek(0x130A44), 256u / 4 - 1);
        ASSERT_EQ(camera.channel.Set(kRequestCustom3A, CameraCus3AEnable{.ae = 1}), 0);
        std::vector<std::pair<u32, u32>> seen;
        for (u32 frame = 0; frame < 16; ++frame) {
            // Asked for again each frame, since a held result stays held.
            ASSERT_EQ(camera.channel.Set(kRequestAeParam, CameraAeParam{.changed = 1,
                                                                        .longExposure = {wanted.first, 3008, 1024},
                                                                        .shortExposure = {wanted.second, 3008, 1024}}),
                      0);
            camera.SkipFrames(1);
            const auto& exposures = camera.sensor.Frames().back().exposures;
            seen.emplace_back(exposures[0].shutter / 1us, exposures[1].shutter / 1us);
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), held), heldFrames);
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), wanted), 15 - heldFrames);
    }
}

TEST_P(ClosedLoop, WhiteBalanceMakesATintedGreyNeutral) {
    LiveCamera camera(middleware, Settings({0, 0, 1280, 720}, kDemoSensor1920x1080));
    camera.sensor.scene = Grey(0.2, 0.7, 0.5);
    camera.SkipFrames(30);
    const Yuv balanced = camera.NextPicture().Centre();
    EXPECT_GT(balanced.y, 25);
    EXPECT_NEAR(balanced.u, 128, 2);
    EXPECT_NEAR(balanced.v, 128, 2);
}

// The built-in tuning knows the greys of daylight and lamplight as this sensor sees them, with red and blue below
// green. One in none of its light areas, such as grey under light of equal parts, leaves the start gains of its
// 5000 K area (red 1.83, blue 1.68), and the picture stays tinted.
TEST_P(ClosedLoop, WhiteBalanceHoldsItsStartGainsForAGreyOfNoKnownLight) {
    constexpr u32 kStartRed = 1878, kStartBlue = 1721;
    LiveCamera camera(middleware, Settings({0, 0, 1280, 720}, kDemoSensor1920x1080));
    camera.sensor.scene = Grey(0.2);
    camera.SkipFrames(30);
    const auto awb = camera.channel.Get<CameraAwbStatus>(kRequestAwbStatus);
    EXPECT_EQ(std::pair(awb.gainR, awb.gainB), std::pair(kStartRed, kStartBlue));
    EXPECT_GT(camera.NextPicture().Centre().v, 128 + 10);
}

// A real-time channel's writes wait in the command buffer for the next frame start that hands them over, and that frame
// ends before they land, so the third frame is the first to count with a new window (none is handed over while the
// channel settles). The other histogram keeps the window that opening gave it: as many blocks as a block of the
// 640 x 360 picture has pixels, 32 x 90.
TEST(HistogramWindow, CountsTheBlocksOfTheOneItWasSetFor) {
    Board board;
    Middleware middleware(board);
    LiveCamera camera(middleware, {.realTime = true});
    camera.sensor.scene = Grey(0.2);
    camera.SkipFrames(4);
    const CameraHistoWindow window{.window = {.xStart = 1, .xCount = 2, .yStart = 0, .yCount = 3}, .histogram = 1};
    ASSERT_EQ(camera.channel.Set(kRequestHistogramWindow, window), 0);
    camera.SkipFrames(3);

    const auto blocks = [&](u32 request) {
        const CameraHistogram histogram = camera.channel.Get<CameraHistogram>(request);
        return std::accumulate(std::begin(histogram.bins), std::end(histogram.bins), 0u);
    };
    EXPECT_EQ(blocks(kRequestHistogram0), 32u * 90);
    EXPECT_EQ(blocks(kRequestHistogram1), 2u * 3);
}

// Of the frame-mode channels on one sensor, the first in channel order sets its exposure: a second one that takes dark
// frames from memory leaves the sensor's exposures as they are without it.
TEST(SharedSensor, FollowsOnlyTheFirstFrameModeChannel) {
    std::vector<Exposure> alone;
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        Board board;
        Middleware middleware(board);
        LiveCamera camera(middleware, {.resolution = kDemoSensor128x96});
        camera.sensor.scene = Grey(0.2);
        const MemoryFrame dark(board);
        IspChannel second(middleware, 1);
        VemoVpeIspInputCfg format = dark.format;
        format.sensorPadPlus1 = 1;
        ASSERT_TRUE(!shared || second.Open(format));
        std::vector<Exposure> exposures;
        for (u32 frame = 0; frame < 20; ++frame) {
            camera.SkipFrames(1);
            if (shared) {
                second.Process(dark, false);
            }
            const auto [shutter, gain] = camera.sensor.Frames().back().exposures[0];
            exposures.push_back({static_cast<u32>(shutter / 1us), gain, 0});
        }
        EXPECT_GT(exposures.back()[0], exposures.front()[0]);
        EXPECT_EQ(exposures, shared ? alone : exposures);
        alone = exposures;
    }
}

INSTANTIATE_TEST_SUITE_P(, ClosedLoop, testing::Bool(),
                         [](const auto& test) { return test.param ? "RealTime" : "FrameMode"; });

}  // namespace
}  // namespace vemo::test
