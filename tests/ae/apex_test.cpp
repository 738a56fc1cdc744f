/*
 * Checks the fixed-point conversions between plain exposure values and stops against
 * floating-point logarithms, there and back. Sweeps allow 0.01 stop, about 0.7 percent.
 */
#include "ispalgo/ae/apex.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vemo::ae;

namespace {

constexpr double kStop = 16384;

TEST(Apex, LogarithmsAreRoundedExactly) {
    for (u32 i = 1; i <= kLogTableTop; ++i) {
        ASSERT_EQ(Log2LumxBASE[i], std::lround(std::log2(i) * kStop)) << i;
    }
    for (u32 i = 1; i <= 1000; ++i) {
        ASSERT_EQ(LumxBASE2Log(Log2LumxBASE[i]), i);
    }
    // The logarithms of 1 and 2 are 0 and 16384, so 8192 is exactly half way.
    EXPECT_EQ(LumxBASE2Log(8191), 1u);
    EXPECT_EQ(LumxBASE2Log(8192), 2u) << "a tie goes to the larger";
}

TEST(Apex, ShuttersFromAMicrosecondToASecond) {
    // The + 1 keeps the sweep moving below 500 us, where the division gives 0.
    for (u32 us = 1; us <= 1'000'000; us += us / 500 + 1) {
        const s32 tv = USEC2TVXBASE(us);
        ASSERT_NEAR(tv / kStop, std::log2(1e6 / us), 0.01) << us;
        ASSERT_NEAR(TV2USEC(tv), us, 0.006 * us);
    }
}

TEST(Apex, GainsFromUnityToAThousand) {
    // Unity gain sits at 5 stops, 5 * 16384.
    EXPECT_EQ(GAIN2SVXBASE(1024), 81920);
    EXPECT_EQ(SV2GAIN(81920), 1024u);
    EXPECT_EQ(SV2GAIN(Log2LumxBASE[103] - 26933), 1055u) << "ISO 103 is 1054.72, to the nearest";
    for (u32 gain = 1024; gain <= 1024 * 1024; gain += gain / 1000) {
        const s32 sv = GAIN2SVXBASE(gain);
        ASSERT_NEAR(sv / kStop, 5 + std::log2(gain / 1024.0), 0.01) << gain;
        ASSERT_NEAR(SV2GAIN(sv), gain, 0.006 * gain);
    }
}

TEST(Apex, WholeExposureMakesTheRoundTrip) {
    AePlainAndApex exposure{.fNumber = 28, .shutterUs = 4000, .sensitivity = 400, .lv = 123};
    AE_Plain2Apex(&exposure);
    EXPECT_NEAR(exposure.apex.av / kStop, 2 * std::log2(2.8), 0.001);
    AE_Apex2Plain(&exposure);
    EXPECT_EQ(exposure.fNumber, 28);
    EXPECT_EQ(exposure.shutterUs, 4000u);
    // Goes in as an ISO speed but comes back as a gain: 400 * 10.24.
    EXPECT_EQ(exposure.sensitivity, 4096u);
    EXPECT_EQ(exposure.lv, 123u);
}

}  // namespace
