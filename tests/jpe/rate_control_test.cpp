/*
 * Checks constant bit rate control from its arithmetic up: software floats against libm and exact
 * corner values, the word queue, the controller called directly, and last whole encoded streams. A
 * direct run goes through jpe_enc_rc_init and jpe_enc_rc_seq_init before its pictures. For a
 * picture, jpe_enc_rc_pic_init gives the QP, and jpe_enc_rc_pic_end takes it back with the bits
 * spent, which move the bucket level and with it later QPs.
 */
#include "jpe/rc/rate_control.h"

#include <cmath>

#include "jpe/rc/fw_util.h"
#include "tests/jpe/scene.h"

namespace vemo::test {
namespace {

using namespace vemo::jpe;

double Real(FwFloat x) {
    return std::ldexp(x.mantissa, x.exponent);
}

TEST(JpeSoftFloat, AgreesWithLibm) {
    // A result is cut to 15 bits. The logarithm loses one more in its squares, and the series of 2^x stops early.
    constexpr double kCut = 1.0 / (1 << 14);
    for (s32 step = 1; step < 3000; ++step) {
        // x stays positive, with a mantissa of 1 to 30011, as its root, its logarithm and its use
        // as a divisor need. y takes both signs but stays below 15 in size, at most 30012 / 2^11,
        // which bounds 2^y.
        const FwFloat x = FINIT(step * 7919 % 30011 + 1, step % 25 - 24);
        const FwFloat y = FINIT(step * 104729 % 60013 - 30000, step % 7 - 17);
        const auto expect = [&](const char* name, FwFloat got, double wanted, double bound) {
            EXPECT_NEAR(Real(got), wanted, bound * std::abs(wanted)) << name << " " << Real(x) << " " << Real(y);
        };
        expect("add", FADD(x, y), Real(x) + Real(y), 2 * kCut);
        expect("subtract", FSUB(x, y), Real(x) - Real(y), 2 * kCut);
        expect("multiply", FMUL(x, y), Real(x) * Real(y), kCut);
        expect("divide", FDIV(y, x), Real(y) / Real(x), 2 * kCut);
        expect("root", FSQRT(x), std::sqrt(Real(x)), 2 * kCut);
        expect("power", FPOW2(y), std::exp2(Real(y)), 6 * kCut);
        // The logarithm nears 0 for x near 1, where a purely relative bound would allow almost no
        // error, so part of this bound is absolute.
        EXPECT_NEAR(Real(FLOG2(x)), std::log2(Real(x)), kCut * (2 + std::abs(std::log2(Real(x)))));
        EXPECT_EQ(FINT(y), std::floor(Real(y) + 0.5));
        EXPECT_EQ(Real(FMINMAX(FINIT(-1, 0), x, y)), std::clamp(Real(y), -1.0, Real(x)));
    }
}

TEST(JpeSoftFloat, HasExactCorners) {
    EXPECT_EQ(FINIT(-1, 0), (FwFloat{-32768, -15}));
    // Zero as a divisor or under the logarithm gives a result with a huge exponent instead of a
    // trap; the logarithm is -2^15 * 2^32752.
    EXPECT_EQ(FDIV(FINIT(1, 0), FINIT(0, 0)).exponent, 32767);
    EXPECT_EQ(FLOG2(FINIT(0, 0)), (FwFloat{-32768, 32752}));
    EXPECT_EQ(FPOW2(FINIT(3, 0)), (FwFloat{16384, -11}));
    EXPECT_EQ(FPOW2(FINIT(1, -1)), (FwFloat{23167, -14}));
    EXPECT_EQ(FINT(FINIT(-5, -1)), -2);
    EXPECT_EQ(Real(FLOG2(FINIT(1, 300))), 300);
}

TEST(JpeToolbox, QueueTellsFullFromEmptyAcrossTheWrap) {
    u32 words[3];
    FwQueue ring;
    fw_util_queue_init(ring, words);
    // Moves the ring off its first word, so that the three values below run over its end. They
    // fill all three words, with no slot kept free to tell full from empty.
    fw_util_queue_put(ring, 9);
    fw_util_queue_get(ring);
    EXPECT_TRUE(fw_util_queue_empty(ring));
    for (u32 value : {1u, 2u, 3u}) {
        fw_util_queue_put(ring, value);
    }
    EXPECT_TRUE(fw_util_queue_full(ring));
    EXPECT_EQ(fw_util_queue_read(ring, 2), 3u);
    EXPECT_EQ(fw_util_queue_get(ring), 1u);
}

using JpeRate = JpeTest;

TEST_F(JpeRate, StartsFromTheEstimateAndSurvivesLargeSettings) {
    const auto start = [](u32 bitRate, u16 pictures, u16 perSeconds, u32 delayMs, u8 maxQp = 99, s32 level = 8) {
        JpeEncRc rc{};
        jpe_enc_rc_init(rc);
        jpe_enc_rc_seq_init(rc, {1920, 1080, pictures, perSeconds, delayMs, bitRate, 0, 10, maxQp}, level,
                            kResetBucket);
        return rc;
    };
    JpeEncRc rc = start(20'000'000, 30, 1, 1000);
    // 20,000,000 bits over 30 pictures of 1920 x 1080 make 0.3215 bits a pixel; times 2^16 that is
    // 21069.96, cut to 21069.
    EXPECT_EQ(rc.averageBitsPerPixel, (FwFloat{21069, -16}));
    EXPECT_EQ(rc.bucket.level, 10'000'000);
    EXPECT_EQ(jpe_enc_rc_pic_init(rc).qp, 85);
    jpe_enc_rc_pic_end(rc, 85, 1000);
    EXPECT_EQ(jpe_enc_rc_pic_init(rc).qp, 79);
    // The range holds for the first picture too, and the bucket does not overflow.
    EXPECT_EQ(jpe_enc_rc_pic_init(rc = start(20'000'000, 30, 1, 1000, 80)).qp, 80);
    jpe_enc_rc_pic_end(rc, 80, 100'000'000);
    EXPECT_EQ(rc.bucket.level, rc.bucket.size);

    EXPECT_EQ(start(20'000'000, 30000, 1001, 1000).targetBits, 667'333);
    // The buffer level fills a bucket of 20,000,000 bits to (6 x level + 2) % of it, and from 6, 12 and 14 on it lets a
    // picture take a larger share of the room left.
    for (const auto& [level, shift, initial] : {std::tuple{5, 0, 6'400'000},
                                                {6, 1, 7'600'000},
                                                {11, 1, 13'600'000},
                                                {12, 2, 14'800'000},
                                                {13, 2, 16'000'000},
                                                {14, 3, 17'200'000}}) {
        rc = start(20'000'000, 30, 1, 1000, 99, level);
        EXPECT_EQ(std::pair(rc.bucket.shift, rc.bucket.initialLevel), std::pair(shift, initial)) << level;
    }

    // One picture in 65,535 seconds at 4,026,531,840 bits a second comes to about 2.6 x 10^14
    // bits, far past 32 bits, so the target has to saturate and the level must not wrap below
    // zero.
    rc = start(0xF0000000, 1, 65535, 0xFFFFFFFF);
    for (const u32 bits : {1u, 0xFFFFFFFFu, 1u}) {
        jpe_enc_rc_pic_end(rc, jpe_enc_rc_pic_init(rc).qp, bits);
        EXPECT_GE(rc.bucket.level, 0);
    }
    EXPECT_EQ(rc.targetBits, INT32_MAX);
}

TEST_F(JpeRate, HoldsTheBitRateThroughASceneChange) {
    constexpr u32 kPictures = 300;
    const JpePicture picture{.width = 96, .height = 64};
    const BusAddr calm = Scene{.noise = 30}.Place(board, picture);
    const BusAddr busy = Scene{.noise = 90}.Place(board, picture);
    constexpr u32 kBitRate = 480'000;
    for (const auto& [pictures, perSeconds] : {std::pair{30u, 1u}, {30000u, 1001u}}) {
        JpeChannel stream(rig, picture);
        stream.SetBitRate(kBitRate, pictures, perSeconds);
        double bits = 0;
        std::vector<u8> qualities;
        for (u32 index = 0; index < kPictures; ++index) {
            const Bytes file = stream.Encode(index < kPictures / 2 ? calm : busy);
            bits += 8.0 * static_cast<double>(file.size());
            qualities.push_back(Payloads(file, kApp15).at(0));
        }
        // The mean bits of a picture times the picture rate, over the whole run with its scene
        // change, may miss by a tenth. At 30 pictures a second the goal is 16,000 bits, or 2,000
        // bytes, each.
        EXPECT_NEAR(bits / kPictures * pictures / perSeconds, kBitRate, kBitRate / 10) << pictures;
        // The busy scene costs more bits at the same quality, so its last picture must lie more
        // than 10 below the last calm one, at index 149.
        EXPECT_LT(qualities.back() + 10, qualities[kPictures / 2 - 1]);
    }
}

}  // namespace
}  // namespace vemo::test
