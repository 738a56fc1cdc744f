#include <gmock/gmock.h>
#include <vemo/af.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ispalgo/af/context.h"
#include "tests/support/board.h"

using namespace vemo::test;

namespace {

constexpr s32 kStep = 10;

// A lens that follows at once, within its travel, in front of a subject that is sharp at one position. A scripted hill
// gives the search's sums (the vertical Sobel ones) at each position instead, and holds the others still, so that the
// scene never seems to change.
class Lens {
public:
    explicit Lens(AfMotorInfo motor) : position(motor.initialPosition), _motor(motor), _exposedAt(position) {
        af = AfInit(nullptr, &_motor, &_input, &output);
    }
    explicit Lens(u32 start) : Lens({0, 1023, 1, 100, start}) {}
    ~Lens() { AfRelease(af); }

    AfFuncPtr* operator->() { return AfOperations(af); }

    // Gives how often the lens moved.
    u32 Run(u32 frames) {
        u32 moves = 0;
        for (; frames > 0; --frames) {
            Measure();
            _input.position = _exposedAt = position;
            DoAf(af, &_input, &output);
            moves += output.moveMotor;
            position = std::clamp(output.targetPosition, _motor.minPosition, _motor.maxPosition);
        }
        return moves;
    }

    void FrameRate(u32 framesPerSecond) { _input.frameRate = framesPerSecond; }

    AfContext* af = nullptr;
    std::function<u32(s32)> hill;
    std::function<u64(u32 sum, u32 window)> pattern;  // a still picture: each window's sums, in the statistics' order
    AfOutputParam output{};
    AfControlWords control{.run = 1};
    s32 position;
    s32 sharpAt = 300;
    double brightness = 1;

private:
    // Five sums of 40 bits for each of 16 windows; the third is the luminance.
    void Measure() {
        const double blur = (_exposedAt - sharpAt) / 150.0;
        for (u32 sum = 0; sum < 5; ++sum) {
            for (u32 window = 0; window < kIspAfWindows; ++window) {
                u64 value =
                    256 * (sum == 2 ? 50000 * brightness : 1000 * (window + 20) * (0.1 + 1 / (1 + blur * blur)));
                if (hill) {
                    value = 256 * u64{sum == 3 ? hill(_exposedAt) : 20000};
                }
                if (pattern) {
                    value = 256 * pattern(sum, window);
                }
                std::memcpy(&_statistics[80 * sum + 5 * window], &value, 5);
            }
        }
    }

    AfMotorInfo _motor;
    s32 _exposedAt;
    std::vector<u8> _statistics = std::vector<u8>(kIspAfWindows * kIspAfRowBytes);
    AfInputParam _input{.frameRate = 30, .statistics = _statistics.data(), .control = &control};
};

class Af : public testing::Test {
protected:
    Board board;
};

TEST_F(Af, ContinuousFindsThePeakFromAnyStartAndStays) {
    for (const s32 sharpAt : {0, 37, 300, 452, 700}) {
        for (u32 start = 0; start <= 1000; start += 47) {
            SCOPED_TRACE(testing::Message() << "from " << start << " to " << sharpAt);
            Lens lens(start);
            lens.sharpAt = sharpAt;
            lens.Run(300);
            EXPECT_NEAR(lens.position, sharpAt, kStep);
            EXPECT_EQ(lens.Run(50), 0u);
        }
    }
}

// Past the top of the hill the lens turns back in half steps, aiming a half step beyond the best position.
TEST_F(Af, TurnsBackOverThePeakInHalfSteps) {
    Lens lens(0);
    lens.sharpAt = 200;
    s32 before = lens.position;
    for (u32 frame = 0; frame < 300 && lens.af->state != vemo::af::State::MovingToPeak; ++frame) {
        before = lens.position;
        lens.Run(1);
    }
    ASSERT_EQ(lens.af->state, vemo::af::State::MovingToPeak);
    ASSERT_GT(before, 200);
    EXPECT_EQ(lens.af->search.peakTarget, 200 - kStep / 2);
    EXPECT_EQ(lens.position, before - kStep / 2);
}

// A slow frame rate gives the search more frames to see the hill fall.
TEST_F(Af, SlowFrameRatesWaitLonger) {
    Lens lens(0);
    lens.Run(30);
    for (const auto& [framesPerSecond, offset] : {std::pair{60u, 0}, {30u, 0}, {29u, 1}, {20u, 1}, {19u, 2}}) {
        lens.FrameRate(framesPerSecond);
        lens.Run(1);
        EXPECT_EQ(lens.af->rateOffset, offset) << framesPerSecond;
    }
}

// Restarts the search over the lens's scripted hill, and gives its turns and its end, each with the position whose
// values decided it, and the position aimed at then: half a step beyond the best one, within the travel.
std::vector<std::string> SearchOver(Lens& lens, const AfSearch& setting, u16 step) {
    using vemo::af::State;
    const AfSearchStart start{step, 400, AF_FILTER_SBL_V};
    lens->SetSearchStart(lens.af, &start);
    lens->SetSearch(lens.af, &setting);
    for (u32 frame = 0; frame < 100 && lens.af->state != State::Searching; ++frame) {
        lens.Run(1);
    }
    std::vector<std::string> decisions;
    s32 exposed = lens.position;
    for (u32 frame = 0; frame < 1000 && lens.af->state == State::Searching; ++frame) {
        const s32 seen = std::exchange(exposed, lens.position);
        const bool turned = lens.af->search.hasTurned;
        lens.Run(1);
        if (lens.af->search.hasTurned != turned) {
            decisions.push_back("turn " + std::to_string(seen));
        }
        if (lens.af->state == State::MovingToPeak) {
            decisions.push_back((lens.af->search.foundPeak ? "peak " : "all ") + std::to_string(seen) + " to " +
                                std::to_string(lens.af->search.peakTarget));
        }
    }
    return decisions;
}

// A hill from `from` at position 0 up to `top` at `peak`, then down by `fall` every ten positions. A bump lifts the
// value at one position by 15 above the one before it.
std::function<u32(s32)> Hill(u32 from, u32 top, s32 peak, u32 fall, s32 bump = -1) {
    return [=](s32 position) {
        const auto at = [&](s32 p) {
            return p <= peak ? from + (top - from) * p / std::max(peak, 1) : top - fall * (p - peak) / 10;
        };
        return position == bump ? at(position - 10) + 15 : at(position);
    };
}

// Each threshold of the search decides a frame of its own. The values of a frame belong to where the lens was one frame
// earlier, and a search sets out upward from below position 400.
TEST_F(Af, EachSearchThresholdDecidesItsFrame) {
    constexpr u8 kNever = 99;
    struct Case {
        const char* what;
        u32 framesPerSecond;
        AfSearch setting;
        std::function<u32(s32)> hill;
        s32 start;
        std::vector<std::string> decisions;
        u16 step = 10;
    };
    const Case cases[] = {
        // Past a peak at 300, each step loses 1 % of it: 5 % is reached at 350.
        {"peak by the drop",
         30,
         {{1, 2}, kNever, 5, kNever, 8},
         Hill(100000, 130000, 300, 1300),
         0,
         {"peak 350 to 295"}},
        {"downward from 400",
         30,
         {{1, 2}, kNever, 5, kNever, 8},
         Hill(100000, 130000, 300, 1300),
         400,
         {"peak 230 to 305"}},
        {"a step of one aims one beyond",
         30,
         {{1, 2}, kNever, 5, kNever, 8},
         Hill(100000, 130000, 300, 1300),
         0,
         {"peak 350 to 299"},
         1},
        // Falling by 1 % of the start from the start: the search set out the wrong way.
        {"wrong way by the drop",
         30,
         {{1, 2}, kNever, 8, kNever, 5},
         Hill(200000, 200000, 0, 2000),
         0,
         {"turn 50", "all 10 to 0"}},
        // Twenty falling frames after the peak, counted again after a rise at 350.
        {"peak by falling frames",
         30,
         {{1, 2}, 20, kNever, 25, kNever},
         Hill(100000, 130000, 300, 10, 350),
         0,
         {"peak 550 to 295"}},
        {"a slow frame rate waits a frame longer",
         20,
         {{1, 2}, 20, kNever, 25, kNever},
         Hill(100000, 130000, 300, 10, 350),
         0,
         {"peak 560 to 295"}},
        {"wrong way by falling frames",
         30,
         {{1, 2}, 20, kNever, 15, kNever},
         Hill(200000, 200000, 0, 10),
         0,
         {"turn 150", "all 10 to 0"}},
        // A hill of 10 % is a peak when that is the contrast asked for, and at a slow frame rate one more is asked.
        {"just enough contrast",
         30,
         {{10, 0}, kNever, 5, kNever, 5},
         Hill(90000, 100000, 200, 1000),
         0,
         {"peak 250 to 195"}},
        {"too little contrast at 20 fps",
         20,
         {{10, 0}, kNever, 5, kNever, 5},
         Hill(90000, 100000, 200, 1000),
         0,
         {"turn 250", "all 10 to 205"}},
        // With less than half of the range seen, the slope of 2 asks for one more percent.
        {"contrast for the unseen range",
         30,
         {{9, 2}, kNever, 5, kNever, 5},
         Hill(91000, 100000, 200, 1000),
         0,
         {"turn 250", "all 10 to 205"}},
        // Starting on the peak: nothing was climbed, so only after turning back over it is the peak believed.
        {"peak behind the start",
         30,
         {{1, 2}, kNever, 5, kNever, 5},
         Hill(80000, 100000, 200, 1000),
         200,
         {"turn 250", "peak 150 to 205"}},
        {"turns only once",
         30,
         {{50, 0}, kNever, 5, kNever, 5},
         Hill(80000, 100000, 200, 1000),
         200,
         {"turn 250", "all 10 to 205"}},
    };
    for (const auto& [what, framesPerSecond, setting, hill, start, decisions, step] : cases) {
        SCOPED_TRACE(what);
        Lens lens(start);
        lens.FrameRate(framesPerSecond);
        lens.hill = hill;
        EXPECT_THAT(SearchOver(lens, setting, step), testing::ElementsAreArray(decisions));
    }
}

// At the peak the lens stays two frames in which the values confirm it, and holds from the third.
TEST_F(Af, ConfirmsThePeakForTwoFramesBeforeHolding) {
    using vemo::af::State;
    Lens lens(0);
    u32 confirming = 0;
    for (u32 frame = 0; frame < 300 && lens.af->state != State::Focused; ++frame) {
        const s32 before = lens.position;
        lens.Run(1);
        confirming += lens.af->state == State::MovingToPeak && lens.position == before;
    }
    EXPECT_EQ(lens.af->state, State::Focused);
    EXPECT_EQ(confirming, 2u);
}

TEST_F(Af, RefocusesAfterASceneChange) {
    for (const u32 stableFrames : {15, 300}) {
        Lens lens(0);
        AfSceneChange setting;
        lens->GetSceneChange(lens.af, &setting);
        setting.stableFrames = stableFrames;
        lens->SetSceneChange(lens.af, &setting);
        lens.Run(200 + stableFrames);
        // Once focused, only a change since the focus counts, and the light may change by far more than between two
        // frames before the sharpness has.
        lens.brightness = 1.3;
        EXPECT_EQ(lens.Run(stableFrames + 30), 0u);
        lens.sharpAt = 560;
        EXPECT_EQ(lens.Run(stableFrames), 0u) << "it waits for the scene to come to rest";
        lens.Run(200);
        EXPECT_NEAR(lens.position, 560, kStep);
    }
}

TEST_F(Af, OneShotSweepsOnceForEachTrigger) {
    Lens lens(500);
    const AfAttr oneShot{.algorithm = AF_ALGORITHM_ONE_SHOT};
    lens->SetAttr(lens.af, &oneShot);
    EXPECT_EQ(lens.Run(30), 0u) << "the first frames are let pass";
    EXPECT_EQ(lens.Run(1), 1u) << "the next one rewinds";
    lens.Run(119);
    EXPECT_EQ(lens.position, 300);

    lens.sharpAt = 123;
    EXPECT_EQ(lens.Run(120), 0u);
    u32 request = 1;
    lens->ForceTrigger(lens.af, &request);
    EXPECT_EQ(request, 0u);
    lens.Run(120);
    EXPECT_EQ(lens.position, 120);
}

TEST_F(Af, DefaultRangeFitsASmallMotor) {
    Lens lens({100, 260, 1, 4, 150});
    lens.Run(300);
    EXPECT_EQ(lens.position, 260);
    EXPECT_EQ(lens.Run(20), 0u);
}

TEST_F(Af, ManualPausedAndStoppedLeaveTheSearchAlone) {
    Lens lens(0);
    AfAttr attr{.mode = AF_MODE_MANUAL, .manualPosition = 650, .algorithm = AF_ALGORITHM_CONTINUOUS};
    lens->SetAttr(lens.af, &attr);
    lens.Run(100);
    attr = {.paused = 1, .algorithm = AF_ALGORITHM_CONTINUOUS};
    lens->SetAttr(lens.af, &attr);
    lens.Run(100);
    attr.paused = 0;
    lens->SetAttr(lens.af, &attr);
    lens.control.run = 0;
    lens.Run(100);
    EXPECT_EQ(lens.position, 650);
}

TEST_F(Af, SettingsOutsideTheMotorOrTheWindowsAreRefused) {
    Lens lens(0);
    const AfRoiMode single{0, 40};
    const AfRoiMode eightRows{1, 8};
    const AfRoiMode matrix{1, 40};
    AfRoiMode kept{};
    const AfAccWeight twoRows{16, 2};
    const AfAccWeight nineRows{16, 9};
    EXPECT_EQ(lens->SetHWRoiMode(lens.af, &single), -1);
    EXPECT_EQ(lens->SetAccWeight(lens.af, &twoRows), -1) << "one row of windows";
    EXPECT_EQ(lens->SetHWRoiMode(lens.af, &eightRows), -1);
    EXPECT_EQ(lens->SetAccWeight(lens.af, &nineRows), -1);
    EXPECT_EQ(lens->SetHWRoiMode(lens.af, &matrix), -1);
    lens->GetHWRoiMode(lens.af, &kept);
    EXPECT_EQ(kept.verticalBlocks, 40u) << "stored all the same";

    const AfAttr farOff{.mode = AF_MODE_MANUAL, .manualPosition = 701};
    const AfMotorRange ranges[] = {
        {0, 1024, 1, 50}, {5, 4, 1, 50}, {0, 700, 0, 50}, {0, 700, 1, 101}, {0, 700, 60, 50}};
    const AfAccWeight tooWide{17, 1};
    const AfAccWeight tooHigh{16, 17};
    const AfOneShot longStep{0, 51};
    const AfSearchStart lateTurn{10, 701};
    const AfSearchStart longSearchStep{51, 300};
    EXPECT_THAT((std::vector{lens->SetAttr(lens.af, &farOff), lens->SetMotor(lens.af, &ranges[0]),
                             lens->SetMotor(lens.af, &ranges[1]), lens->SetMotor(lens.af, &ranges[2]),
                             lens->SetMotor(lens.af, &ranges[3]), lens->SetMotor(lens.af, &ranges[4]),
                             lens->SetAccWeight(lens.af, &tooWide), lens->SetAccWeight(lens.af, &tooHigh),
                             lens->SetOneShot(lens.af, &longStep), lens->SetSearchStart(lens.af, &lateTurn),
                             lens->SetSearchStart(lens.af, &longSearchStep)}),
                testing::Each(-1));
    EXPECT_EQ(board.CountInLog("Error paramters!!"), 13u);
    EXPECT_TRUE(board.Logged("[pAF_SetSearchStart-0315] "));

    // Below the lowest position: of the user's range, and of the motor's.
    const AfMotorRange upper{100, 700, 1, 50};
    const AfAttr belowRange{.mode = AF_MODE_MANUAL, .manualPosition = 99};
    ASSERT_EQ(lens->SetMotor(lens.af, &upper), 0);
    EXPECT_EQ(lens->SetAttr(lens.af, &belowRange), -1);
    Lens raised({100, 900, 1, 100, 150});
    const AfMotorRange belowMotor{99, 700, 1, 50};
    EXPECT_EQ(raised->SetMotor(raised.af, &belowMotor), -1);
    for (const char* opening : {"[pAF_SetAttr-0199] ", "[pAF_SetMotor-0223] ", "[pAF_SetMotor-0234] ",
                                "[pAF_SetAccWeight-0257] ", "[pAF_SetOneShot-0279] ", "[pAF_SetSearchStart-0322] "}) {
        EXPECT_TRUE(board.Logged(opening)) << opening;
    }
    lens.Run(200);
    EXPECT_NEAR(lens.position, 300, kStep);

    // A one-shot setting waits for the one-shot algorithm.
    const AfOneShot shortStep{0, 20};
    ASSERT_EQ(lens->SetOneShot(lens.af, &shortStep), 0);
    EXPECT_EQ(lens.Run(20), 0u);
}

// Window w of sum s holds 100 (s + 1) (w + 1), so that the sixteen windows of the first row average 850 in IIR high,
// 1700 in IIR low, 2550 in luma, 3400 in the vertical and 4250 in the horizontal Sobel.
TEST_F(Af, OneValuesWeighTheWindowsAndBlendTheFilters) {
    Lens lens(0);
    lens.pattern = [](u32 sum, u32 window) { return u64{100} * (sum + 1) * (window + 1); };
    lens.Run(31);
    const auto& one = lens.af->measured.oneValues;
    EXPECT_THAT(one, testing::ElementsAre(850, 1700, 3400, 4250, 2550));

    const struct {
        const char* what;
        u32 equalWeights;
        u32 blendEnable;
        u64 iirHigh;
    } kCases[] = {
        {"weights 3 and 1 on the first and last window", 0, 0, (3 * 100 + 1 * 1600) / 4},
        {"equal weights whatever the table holds", 1, 0, 850},
        {"any other mode weighs the windows too", 2, 0, (3 * 100 + 1 * 1600) / 4},
        // (192 x 850 + 64 x 1700 + 128) >> 8 = 1063 with IIR low, (64 x 1063 + 192 x 3400 + 128) >> 8 = 2816 with the
        // vertical Sobel, (128 x 2816 + 128 x 4250 + 128) >> 8 = 3533 with the horizontal one.
        {"IIR low, then the vertical and the horizontal Sobel blended in", 1, 1, 3533},
    };
    for (const auto& [what, equalWeights, blendEnable, iirHigh] : kCases) {
        AfAccWeight weight{.windowsAcross = 16,
                           .windowsDown = 1,
                           .equalWeights = equalWeights,
                           .blendEnable = blendEnable,
                           .blend = {192, 64, 128}};
        weight.weights[0] = 3;
        weight.weights[15] = 1;
        ASSERT_EQ(lens->SetAccWeight(lens.af, &weight), 0) << what;
        lens.Run(1);
        EXPECT_EQ(one[AF_FILTER_IIR_HIGH], iirHigh) << what;
        EXPECT_EQ(one[AF_FILTER_LUMA], equalWeights == 1 ? 2550 : (3 * 300 + 1 * 4800) / 4) << what;
    }
}

// All but the first row of windows is black, and the range is a single position.
TEST_F(Af, DegenerateSettingsAreTracedWithoutHarm) {
    Lens lens(0);
    const AfRoiMode matrix{1, 16};
    const AfAccWeight everyWindow{16, 16, 1};
    const AfMotorRange point{200, 200, 1, 50};
    lens->SetHWRoiMode(lens.af, &matrix);
    ASSERT_EQ(lens->SetAccWeight(lens.af, &everyWindow), 0);
    ASSERT_EQ(lens->SetMotor(lens.af, &point), 0);
    lens.control.debug = 0xFFF & ~AF_TRACE_WINDOWS;
    lens.Run(60);
    EXPECT_EQ(lens.position, 200);
    EXPECT_TRUE(board.Logged("0~9: 256,100;"));
    EXPECT_TRUE(board.Logged("eFSMState = 6"));

    board.system.allocations.FailNth(1);
    EXPECT_EQ(Lens(0).af, nullptr);
}

}  // namespace
