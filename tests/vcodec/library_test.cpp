// The parts of the VPU host library that the exported functions reach with a few values only, or not at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "tests/vcodec/vcodec_rig.h"
#include "vcodec/drv/debug/diagnostics.h"
#include "vcodec/drv/enc/channel.h"
#include "vcodec/fixed_math.h"
#include "vcodec/hal/dma_memory.h"
#include "vcodec/hal/geometry.h"

namespace vemo::vcodec {
namespace {

using test::Board;
using testing::ElementsAre;

// Results are compared in raw units of 1/kFixedOne. The tolerance is a few units where results
// stay small and grows with the result elsewhere, so another algorithm passes as long as it keeps
// the precision.
TEST(FixedMath, AgreesWithTheMathLibrary) {
    Board board;
    // Rounding to nearest keeps the expected value within half a unit, which leaves the tolerances
    // to the functions themselves. Inputs must fit an s32 after scaling: 30000.0 becomes
    // 1,966,080,000, just below 2^31, while 32768.0 would not fit.
    const auto fixed = [](double value) { return static_cast<s32>(std::lround(value * kFixedOne)); };
    for (const double x : {0.25, 0.5, 1.0, 1.5, 2.0, 9.75, 1000.0, 30000.0}) {
        EXPECT_NEAR(fSqrt(fixed(x)), fixed(std::sqrt(x)), 2) << x;
        EXPECT_NEAR(fLog(fixed(x)), fixed(std::log(x)), 4) << x;
        // Dividing by the true power makes this a relative check. The quotient should be one, and
        // 16 units in 65,536 allow an error of about 0.02 percent.
        EXPECT_NEAR(fPow64(fixed(x), fixed(0.75)) / std::pow(x, 0.75), kFixedOne, 16) << x;
    }
    // A negative exponent's whole part is cut toward zero, so that its fraction keeps the exponent's sign.
    for (const double exponent : {-0.5, -1.25, -2.75}) {
        for (const double x : {0.25, 0.5, 1.5, 2.0, 9.75}) {
            const double power = std::pow(x, exponent);
            // The tolerance has a fixed and a relative part. 0.25^-2.75 is about 45.3 and gets
            // some 726 units, while 9.75^-2.75 is about 0.002 and gets hardly more than the fixed
            // 2.
            EXPECT_NEAR(fPow64(fixed(x), fixed(exponent)), fixed(power), 2 + 16 * power) << x << "^" << exponent;
        }
    }
    for (const double x : {-5.0, -0.5, 0.0, 0.99, 2.5, 10.0}) {
        // e^10 is about 22,026, whose fixed-point form still fits the s32 that the lambda returns.
        // A larger exponent needs a check of its own, like the next one.
        EXPECT_NEAR(fExp(fixed(x)), fixed(std::exp(x)), 2 + 8 * std::exp(x)) << x;
    }
    // e^12 is about 162,755, more than a u32 with 16 fraction bits can hold, so the result stops
    // at the largest value instead of wrapping.
    EXPECT_EQ(fExp(fixed(12)), 0xFFFFFFFF);
    // Zero has no reciprocal, so a negative power of it is logged and answered with 2^32. That is
    // one more than a u32 holds, hence the comparison in u64.
    EXPECT_EQ(fPow64_int(0, -2), u64{1} << 32);
    EXPECT_TRUE(board.Logged("[fPow64_int 267] division by zero !!:rst"));
    EXPECT_EQ(fPow64_int(2 * kFixedOne, -3), kFixedOne / 8);
}

TEST(FixedMath, TheEndsOfEachRange) {
    EXPECT_EQ(iClip3(1, 90, 0), 1);
    EXPECT_EQ(iClip3(1, 90, 200), 90);
    // With the bounds crossed the two functions differ. iClip3 ends at the upper bound for both
    // values. i64Clip3 gives 10 for 3, which is below the lower bound but not above the upper, and
    // 5 for 7, which is above the upper.
    EXPECT_EQ(iClip3(10, 5, 3), 5);
    EXPECT_EQ(i64Clip3(10, 5, 3), 10);
    EXPECT_EQ(iClip3(10, 5, 7), 5);
    EXPECT_EQ(i64Clip3(10, 5, 7), 5);
    EXPECT_EQ(fSqrt(4 * kFixedOne), 2 * kFixedOne);
    EXPECT_EQ(fSqrt(0), 0u);
    EXPECT_EQ(fLog(kFixedOne), 0);
    EXPECT_EQ(fLog(0), std::numeric_limits<s32>::min());
    // The smallest nonzero input stands for 1/65536, whose logarithm is about -11.09, or -726,817
    // units. Zero, which has no logarithm, gets the lowest s32 instead.
    EXPECT_EQ(fLog(1), -726'817);
    // One half and two lie symmetrically about one. The comparison has no tolerance, so inputs
    // below one must round exactly like those above it.
    EXPECT_EQ(fLog(kFixedOne / 2), -fLog(2 * kFixedOne));
    EXPECT_EQ(fExp(0), kFixedOne);
    // 3u is the raw value 3/65536, not three. An exponent of zero gives exactly one for these
    // bases, zero included.
    for (const u32 base : {0u, 3u, 5 * kFixedOne}) {
        EXPECT_EQ(fPow64(base, 0), kFixedOne) << base;
    }
    EXPECT_EQ(fPow64(0, -kFixedOne / 2), 0);
    // In raw units the reciprocal of v is 2^32 / v. For three that is 4,294,967,296 / 196,608, or
    // 21,845 once the fraction is cut off.
    EXPECT_EQ(fPow64_int(3 * kFixedOne, -1), (u64{1} << 32) / (3 * kFixedOne));
    EXPECT_EQ(fPow64_int(0, -1), u64{1} << 32);
}

TEST(Geometry, EndianCodesSwapTheirUnits) {
    const auto swapped = [](u32 code) {
        std::array<u8, 16> bytes;
        // Each byte holds its own index, so the swapped array reads as a list of the positions its
        // bytes came from.
        std::iota(bytes.begin(), bytes.end(), 0);
        SwapEndian(bytes, code);
        // Five bytes are enough to tell the codes apart: the first four show the order within a
        // 32-bit word, and the fifth shows which word follows.
        return std::vector<u8>(bytes.begin(), bytes.begin() + 5);
    };
    // Code 1 reverses all 16 bytes, code 2 exchanges the 32-bit words of each pair but keeps the
    // bytes within them, and code 3 reverses the bytes within each word. Code 16 leaves the data
    // as it is.
    EXPECT_THAT(swapped(1), ElementsAre(15, 14, 13, 12, 11));
    EXPECT_THAT(swapped(2), ElementsAre(4, 5, 6, 7, 0));
    EXPECT_THAT(swapped(3), ElementsAre(3, 2, 1, 0, 7));
    EXPECT_THAT(swapped(16), ElementsAre(0, 1, 2, 3, 4));
}

// Most map types and formats are never asked for by a channel.
TEST(Geometry, StridesAndPlaneSizesFollowTheMapType) {
    // Map type 1 represents the tiled layouts in both tables, which use other rounding than the
    // linear and compressed ones.
    constexpr auto kTiled = static_cast<MapType>(1);
    using enum FrameFormat;
    // Linear 4:2:0 of 1000 pixels rounds up to 1024, and a packed format doubles that, but a
    // compressed map keeps a packed stride at 1008. Compressed 4:4:4 has no stride and gives ~0u,
    // which a caller must not use as a size. The tiled strides are powers of two, and 200 pixels
    // take 512 rather than 256.
    const std::tuple<PictureSize, FrameFormat, MapType, u32> strides[] = {
        {{1920, 1080}, Yuv420, MapType::Linear, 1920},
        {{1000, 64}, Yuv420, MapType::LinearField, 1024},
        {{1000, 64}, Yvyu, MapType::Linear, 2048},
        {{1000, 64}, Yuyv, MapType::Compressed, 1008},
        {{1000, 64}, Yuv444, MapType::Compressed, ~0u},
        {{1920, 1080}, Yuv420, kTiled, 2048},
        {{200, 100}, Yuv420, kTiled, 512},
        {{5000, 64}, Yuv420, kTiled, 8192},
    };
    for (const auto& [size, format, map, stride] : strides) {
        EXPECT_EQ(CalcStride(size, format, map), stride) << size.width << " " << Raw(format) << " " << Raw(map);
    }
    // A tiled plane rounds its 1080 lines up to 1088, while the compressed one below keeps 1080.
    EXPECT_EQ(CalcLumaSize({.mapType = kTiled, .stride = 2048, .height = 1080}), 2048u * 1088);
    EXPECT_EQ(CalcLumaSize({.mapType = MapType::Compressed, .stride = 2048, .height = 1080}), 2048u * 1080);

    // A stride of 1048 and 102 lines; a tiled plane is 2048 wide, or 1024 for half of it.
    const std::tuple<MapType, FrameFormat, u32, u32> chroma[] = {
        {MapType::Linear, Yuv420, 0, 524 * 51},
        {MapType::Linear, Yuv422, 0, 102 * 544},
        {MapType::Linear, Yuv444, 0, 0},
        {MapType::Compressed, Yuv420, 1, 102 * 528},
        {MapType::Compressed, Yuv422, 1, 104 * 608},
        {MapType::Compressed, Luma, 1, 104 * 608},
        {MapType::Compressed, Uyvy, 1, 102 * 528},
        {kTiled, Yuv420, 0, 1024 * 64},
        {kTiled, Yuv422, 0, 2048 * 64},
        {kTiled, Yuv422, 1, 2048 * 64 / 2},
        {kTiled, Yuv444, 0, 2048 * 128},
        {kTiled, Luma, 0, 0},
        {kTiled, Vyuy, 0, 2048 * 128},
    };
    for (const auto& [map, format, interleave, bytes] : chroma) {
        const FrameLayout layout{
            .mapType = map, .format = format, .cbcrInterleave = interleave, .stride = 1048, .height = 102};
        EXPECT_EQ(CalcChromaSize(layout), bytes) << Raw(map) << " " << Raw(format) << " " << interleave;
    }
}

TEST(Geometry, RotationCarriesThePaddingToAnotherEdge) {
    const auto turned = [](u32 angle, u32 mirror) {
        // The bottom and right offsets start at zero. The picture of 1914 by 1080 is padded to
        // 1920 by 1088, which adds 6 on the right and 8 at the bottom, so the window before
        // turning is top 2, bottom 8, left 4, right 6.
        ConformanceWindow window{.top = 2, .left = 4};
        CalcEncCropInfo(CodecMode::H264Encoder, window, RotationCode({true, true, angle, mirror}), {1914, 1080});
        return std::vector<s32>{window.top, window.bottom, window.left, window.right};
    };
    // A quarter turn moves the right edge to the top, the top to the left, the left to the bottom
    // and the bottom to the right. The mirror comes after the turn: 180 degrees gives 8, 2, 6, 4,
    // and the vertical mirror then exchanges the first two.
    EXPECT_THAT(turned(90, 0), ElementsAre(6, 4, 2, 8));
    EXPECT_THAT(turned(180, kMirrorVertical), ElementsAre(2, 8, 6, 4));
    EXPECT_THAT(turned(270, kMirrorHorizontal), ElementsAre(4, 6, 2, 8));
}

// Gives each test an encoder device and a prepared H.265 channel of 1920 by 1080, whose
// configuration passes the open check and serves as the base for changed copies.
class Library : public testing::Test {
protected:
    // The device has to exist before a channel can be prepared on it. A failed assertion here
    // keeps the test body from running, so the bodies may use the channel's handle without
    // checking it.
    void SetUp() override {
        ASSERT_EQ(rig.CreateEncoder(), 0);
        ASSERT_EQ(channel.Prepare(1920, 1080), 0);
    }

    // Declaration order matters: the rig refers to the board and the channel to the rig, so
    // members are destroyed in the reverse order, channel first.
    Board board;
    test::CodecRig rig{board};
    test::EncoderChannel channel{rig, true};
};

TEST_F(Library, LineBuffersFillTheOnChipMemoryInOrder) {
    VpuSecAxiInfo info{};
    // The structure carries the choice of lines in both directions. No flag is set here, and the
    // call still places lines, because AsManyAsFit makes the choice itself.
    ASSERT_TRUE(ConfigSecAXI(kCore, CodecMode::H265Decoder, info, 1920, 1, Placement::AsManyAsFit));
    EXPECT_EQ(info.bufSize, 36'480u);
    EXPECT_EQ(info.loopFilterAddress - info.bufBase, 9'600u + 3'840);
    // At four times the width the same lines would take 145,920 bytes, but the SRAM has 118,784.
    // The bitstream lines are therefore given up and the loop filter's stay.
    ASSERT_TRUE(ConfigSecAXI(kCore, CodecMode::H265Decoder, info, 7680, 1, Placement::AsManyAsFit));
    EXPECT_EQ(std::tie(info.useLfRowEnable, info.useBitEnable), std::make_tuple(1u, 0u));
    // Requested means all or nothing: with the dropped flag set again, the call fails instead of
    // leaving a line out.
    info.useBitEnable = 1;
    EXPECT_FALSE(ConfigSecAXI(kCore, CodecMode::H265Decoder, info, 7680, 1, Placement::Requested));

    // 980 is a multiple of neither 32 nor 64.
    info = {};
    ASSERT_TRUE(ConfigSecAXI(kCore, CodecMode::H264Decoder, info, 980, 1, Placement::AsManyAsFit));
    // 980 rounds up to 992 in steps of 32 and to 1,024 in steps of 64. Both appear in the sums
    // below, so a wrong step for any one line changes the total.
    EXPECT_EQ(info.loopFilterAddress - info.bufBase, 4'928u + 1'984);
    EXPECT_EQ(info.bufSize, 4'928u + 1'984 + 7 * 992 + 4 * 1'024);
    // The encoder's lines are asked for by flag even with AsManyAsFit. Designated initializers
    // must follow the order of declaration, which is why the third comes before the second.
    info = {.useFirstEncoderLine = 1, .useThirdEncoderLine = 1, .useSecondEncoderLine = 1};
    ASSERT_TRUE(ConfigSecAXI(kCore, CodecMode::H264Encoder, info, 980, 1, Placement::AsManyAsFit));
    EXPECT_EQ(info.thirdEncoderLineAddress - info.firstEncoderLineAddress, 992u + 7 * 992);
    EXPECT_EQ(info.bufSize, 4'928u + 1'984 + 4 * 1'024 + 992 + 7 * 992 + 16 * 384);

    // At 7424 the scaler, loop-filter and bitstream lines take 37120, 51968 and 29696 bytes: the whole SRAM.
    info = {.useSclEnable = 1, .useLfRowEnable = 1, .useBitEnable = 1};
    // The sum equals the capacity exactly, so the limit check must accept equality.
    ASSERT_TRUE(ConfigSecAXI(kCore, CodecMode::H264Decoder, info, 7424, 1, Placement::Requested));
    EXPECT_EQ(info.bufSize, 0x1D000u);
}

// The device layer's copies stay inside their buffer, and a side without an allocator has no memory to give.
TEST_F(Library, CodecMemoryIsReachedOnlyWithinItsBuffers) {
    VpuBuffer buffer{.size = 16};
    ASSERT_EQ(codec3_allocate_dma_memory(nullptr, kCore, buffer, "test", CodecType::Encoder, Mapping::Kernel), 0);
    // One byte more than the buffer holds. A copy that fits returns its length, and one that does
    // not is refused with -1 rather than shortened.
    std::array<u8, 17> bytes{};
    EXPECT_EQ(codec3_write_memory(kCore, buffer, std::span(bytes).first(16), 0), 16);
    EXPECT_EQ(codec3_write_memory(kCore, buffer, bytes, 0), -1);
    EXPECT_EQ(codec3_read_memory(kCore, buffer, bytes, 0), -1);
    codec3_free_dma_memory(nullptr, kCore, buffer, CodecType::Encoder);

    VpuBuffer other{.size = 4096};
    EXPECT_EQ(codec3_allocate_dma_memory(nullptr, kCore, other, "test", CodecType::Decoder, Mapping::None), -1);
}

// Coding without loss, with nothing else that rules it out.
void Lossless(VpuEncOpenParam& config) {
    // The callers below apply this first and then break one condition, so the order within their
    // comma expressions matters: a later assignment overrides the ones made here.
    config.losslessEnable = config.intraTransformSkip = 1;
    config.rcEnable = 0;
}

TEST_F(Library, TheOpenCheckNamesWhatIsWrong) {
    using Config = VpuEncOpenParam;
    // Each row holds a change to a valid configuration, the expected result and a text to find in
    // the log. The table stores plain function pointers, so its lambdas cannot capture anything. A
    // row with RETCODE_SUCCESS and a "force off" text is a setting that the check drops instead of
    // refusing the configuration.
    const std::tuple<void (*)(Config&), RetCode, const char*> cases[] = {
        {[](Config& c) { c.picHeight = 127; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.gopPresetIdx = 5, c.decodingRefreshType = 1, c.intraPeriod = 30; }, RETCODE_INVALID_PARAM,
         "Intra period = 28"},
        {[](Config& c) { c.gopPresetIdx = 9; }, RETCODE_INVALID_PARAM, "gop preset"},
        {[](Config& c) { c.cuSizeMode = kCu16x16, c.picHeight = 1082; }, RETCODE_INVALID_PARAM, "|= 0x1 (CU8x8)"},
        {[](Config& c) { c.minQpB = 49; }, RETCODE_INVALID_PARAM, "MinQP > MaxQP"},
        {[](Config& c) { c.customGop[0].pocOffset = 99; }, RETCODE_INVALID_COMMAND, "less then GopSize + 1"},
        {[](Config& c) { c.customGop[0].refPocL0 = -99; }, RETCODE_INVALID_COMMAND, "1st reference picture cannot"},
        {[](Config& c) { c.intraRefreshMode = 1, c.intraRefreshArg = 18; }, RETCODE_SUCCESS, "force off gdr"},
        {[](Config& c) { c.multiSliceRows = 35; }, RETCODE_SUCCESS, "force off muti slice"},
        {[](Config& c) { c.intraRefreshMode = 1, c.intraRefreshArg = 0; }, RETCODE_SUCCESS, "force off gdr"},
        {[](Config& c) { c.customGop[0].temporalId = 7; }, RETCODE_INVALID_PARAM, "exceeds MAX_NUM_TEMPORAL_LAYER"},
        {[](Config& c) { c.bitRate = 30; }, RETCODE_INVALID_PARAM, "EncBitRate <= FrameRate"},
        {[](Config& c) { c.customGop[0].refPocL0 = c.customGop[0].pocOffset; }, RETCODE_INVALID_COMMAND,
         "POC of the 1st reference picture of"},
        {[](Config& c) { c.minQpP = 49; }, RETCODE_INVALID_PARAM, "MinQP > MaxQP"},
        {[](Config& c) { c.minQpI = 49; }, RETCODE_INVALID_PARAM, "MinQP > MaxQP"},
        {[](Config& c) { c.customGop[0].temporalId = -1; }, RETCODE_INVALID_PARAM, "Must be -1-th temporal_id"},
        {[](Config& c) { c.customGop[0].pocOffset = 0; }, RETCODE_INVALID_COMMAND, "1-th picture must be greater"},
        {[](Config& c) { c.customGop[0].pictureType = kPictureI, c.customGop[0].refPocL1 = 1; },
         RETCODE_INVALID_COMMAND, "POC of the 2nd reference picture of"},
        {[](Config& c) {
             c.customGopSize = 2;
             // Picture 1 refers to POC 2, which is this picture on layer 1, but itself stays on
             // the default layer. A picture may not depend on a higher temporal layer.
             c.customGop[0] = {.pictureType = kPictureP, .pocOffset = 2, .temporalId = 1};
             c.customGop[1] = {.pictureType = kPictureB, .pocOffset = 1, .refPocL0 = -1, .refPocL1 = 2};
         },
         RETCODE_INVALID_COMMAND, "the temporal_id of 1-th picture is wrong"},
        {[](Config& c) { c.wavefrontEnable = 1, c.independSliceMode = 1, c.independSliceModeArg = 45; },
         RETCODE_INVALID_PARAM, "multiple of num_ctb_in_width"},
        {[](Config& c) {
             c.wavefrontEnable = c.independSliceMode = c.dependSliceMode = 1;
             // 60 and 30 are both whole rows of the 30-unit grid, so the multiple rule of the row
             // above is satisfied and the combination of slice kinds is what gets refused.
             c.independSliceModeArg = 60, c.dependSliceModeArg = 30;
         },
         RETCODE_INVALID_PARAM, "the option of multi-slice must be '0'"},
        {[](Config& c) { c.dependSliceMode = 1, c.dependSliceModeArg = 30; }, RETCODE_INVALID_PARAM,
         "If independSliceMode is '0'"},
        {[](Config& c) { c.independSliceMode = 1, c.independSliceModeArg = 0x10000; }, RETCODE_INVALID_PARAM,
         "independSliceModeArg <= 0xFFFF"},
        {[](Config& c) {
             c.independSliceMode = c.dependSliceMode = 1;
             c.independSliceModeArg = 0xFFFF, c.dependSliceModeArg = 0x10000;
         },
         RETCODE_INVALID_PARAM, "dependSliceModeArg <= 0xFFFF"},
        {[](Config& c) { c.conformance.right = 3; }, RETCODE_INVALID_PARAM, "conf_win_right : 3"},
        {[](Config& c) { c.cuSizeMode = 0; }, RETCODE_INVALID_PARAM, "must be equal to 1 respectively"},
        {[](Config& c) { Lossless(c), c.noiseReduction.enable[2] = 1; }, RETCODE_INVALID_PARAM, "and NoiseReduction"},
        {[](Config& c) { Lossless(c), c.background.enable = 1; }, RETCODE_INVALID_PARAM, "and BgDetect"},
        {[](Config& c) { Lossless(c), c.roiEnable = 1; }, RETCODE_INVALID_PARAM, "and Roi"},
        {[](Config& c) { Lossless(c), c.intraTransformSkip = 0; }, RETCODE_INVALID_PARAM, "IntraTransSkip must be"},
        {[](Config& c) { c.intraRefreshMode = 2, c.intraRefreshArg = 31; }, RETCODE_SUCCESS, "force off gdr"},
        {[](Config& c) { c.intraRefreshMode = 4, c.intraRefreshArg = 1, c.roiEnable = 1; }, RETCODE_SUCCESS,
         "force off gdr"},
        {[](Config& c) { Lossless(c), c.intraRefreshMode = 4, c.intraRefreshArg = 1; }, RETCODE_SUCCESS,
         "force off gdr"},
        // Each value one past its range.
        {[](Config& c) { c.ringBufferEnable = 1, c.bitstreamBufferSize = 0xFC00; }, RETCODE_INVALID_PARAM,
         "RETURN ERR"},
        {[](Config& c) {
             c.ringBufferEnable = 1, c.bitstreamBufferSize = 0x10000;
             // Rounding up to 16 and adding 8 gives an address that is a multiple of 8 but not of
             // 16, wherever the allocator put the buffer. The size is one that is accepted further
             // down.
             c.bitstreamBuffer = BusAddr(AlignUp(Raw(c.bitstreamBuffer), 16) + 8);
         },
         RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.frameRateInfo = 0; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.bitRate = 700'000'001; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.picWidth = 8'200; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.profile = 4; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.profile = kProfileMain, c.internalBitDepth = 10; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.decodingRefreshType = 3; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.customGopSize = 0; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.bitstreamFormat = Standard::H264, c.costTableEnable = 1; }, RETCODE_INVALID_PARAM,
         "RETURN ERR"},
        {[](Config& c) { c.independSliceMode = 1, c.independSliceModeArg = 60, c.dependSliceMode = 3; },
         RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.optionSet = 3, c.disableDeblk = 2; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.searchOption = 4; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.betaOffsetDiv2 = 7; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.intraQp = 64; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.maxQpB = 64; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.hvsQpEnable = 1, c.hvsMaxDeltaQp = 52; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.initialDelay = 9; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.packedFormat = 1, c.cbcrInterleave = 0, c.nv21 = 1; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.crQpOffset = -13; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.noiseReduction.weights[5] = 32; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        {[](Config& c) { c.spareLimit = 0xFFFF; }, RETCODE_INVALID_PARAM, "RETURN ERR"},
        // Rules at their limits, which hold.
        {[](Config& c) { c.ringBufferEnable = 1, c.bitstreamBufferSize = 0x10000; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.bitRate = 700'000'000; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.picWidth = c.picHeight = 8'192; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.profile = 3; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.optionSet = 3, c.searchOption = 4; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.betaOffsetDiv2 = -6, c.tcOffsetDiv2 = 6; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.intraQp = 63, c.maxQpI = c.maxQpP = c.maxQpB = 63; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.hvsQpEnable = 1, c.hvsMaxDeltaQp = 51, c.initialDelay = 10; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.cbQpOffset = 12, c.crQpOffset = -12, c.noiseReduction.weights[5] = 31; }, RETCODE_SUCCESS,
         ""},

        {[](Config& c) { Lossless(c); }, RETCODE_SUCCESS, ""},
        // A B picture may take its second reference from later in display order.
        {[](Config& c) {
             c.customGopSize = 2;
             c.customGop[0] = {.pictureType = kPictureP, .pocOffset = 2};
             // The reference to POC 2 is allowed because that picture comes earlier in coding
             // order and on a lower layer.
             c.customGop[1] = {.pictureType = kPictureB, .pocOffset = 1, .refPocL1 = 2, .temporalId = 1};
         },
         RETCODE_SUCCESS, ""},
        {[](Config& c) { c.wavefrontEnable = 1, c.independSliceMode = 1, c.independSliceModeArg = 60; },
         RETCODE_SUCCESS, ""},
        {[](Config& c) { c.gopPresetIdx = 5, c.decodingRefreshType = 0, c.intraPeriod = 30; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.gopPresetIdx = 8, c.decodingRefreshType = 1, c.intraPeriod = 32; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.cuSizeMode = kCu8x8; }, RETCODE_SUCCESS, ""},
        {[](Config& c) { c.minQpI = c.maxQpI; }, RETCODE_SUCCESS, ""},
        {[](Config& c) {
             c.independSliceMode = c.dependSliceMode = 1;
             c.independSliceModeArg = c.dependSliceModeArg = 0xFFFF;
         },
         RETCODE_SUCCESS, ""},
    };
    for (const auto& [spoil, result, message] : cases) {
        // The check may rewrite the configuration it is given, so each row works on its own copy
        // and the channel's stays valid.
        Config config = *channel.handle->config;
        spoil(config);
        // Emptying the log first ensures that the message comes from this row, as many rows share
        // the same text.
        board.TakeLog();
        EXPECT_EQ(ProductCheckEncOpenParam(&config), result) << message;
        EXPECT_TRUE(board.Logged(message)) << message;
    }
    // What fits the grid of 30 by 17 coding units (120 by 68 in H.264) is kept, and slices are counted in them.
    const std::tuple<void (*)(Config&), std::array<u32, 4>> settled[] = {
        {[](Config& c) { c.intraRefreshMode = 1, c.intraRefreshArg = 17; }, {17, 0, 0, 0}},
        {[](Config& c) { c.intraRefreshMode = 2, c.intraRefreshArg = 30; }, {30, 0, 0, 0}},
        {[](Config& c) { c.intraRefreshMode = 3, c.intraRefreshArg = 510; }, {510, 0, 0, 0}},
        {[](Config& c) { c.bitstreamFormat = Standard::H264, c.intraRefreshMode = 1, c.intraRefreshArg = 68; },
         {68, 0, 0, 0}},
        {[](Config& c) { c.independSliceMode = 1, c.multiSliceRows = 33; }, {0, 1, 510, 510}},
        {[](Config& c) { c.independSliceMode = 1, c.independSliceModeArg = 60, c.multiSliceRows = 35; }, {0, 0, 0, 0}},
    };
    for (const auto& [change, expected] : settled) {
        Config config = *channel.handle->config;
        change(config);
        EXPECT_EQ(ProductCheckEncOpenParam(&config), RETCODE_SUCCESS);
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into macro arguments.
        EXPECT_EQ((std::array{config.intraRefreshArg, config.independSliceMode, config.independSliceModeArg,
                              config.h264SliceArg}),
                  expected)
            << config.intraRefreshMode << " " << config.multiSliceRows;
    }
}

TEST_F(Library, ALoggedInstanceDumpsItsCommandsAndTheVpu) {
    ASSERT_EQ(channel.StreamOn(), 0);
    VpuCodecInstance* instance = channel.handle->pHandle;
    // Both switches are needed: the filter lets lines of this level through, and ENABLE_LOGGING
    // makes this instance dump its commands.
    ven_log_filters[static_cast<size_t>(LogRow::Dbg)].level = kLogInfo;
    ASSERT_EQ(VPU_EncGiveCommand(instance, ENABLE_LOGGING), RETCODE_SUCCESS);
    u32 word = 0;
    // The next command gets no answer, so the query must run into its timeout, and its start and
    // timeout lines are both logged.
    rig.vpu.HangNthCommand(1);
    EXPECT_EQ(VPU_EncGiveCommand(instance, GET_DEBUG_WORD, &word), RETCODE_QUERY_FAILURE);
    PrintEncVpuStatus(*instance);
    for (const char* line : {"**QUERY start(0)", "**QUERY timeout(0)", "0x0100h: 0x00004000 0x00000061",
                             "MIB 0x00000117 Core0=0x0000003f", "cur_ime_fsm[3:0]      :  0x3"}) {
        EXPECT_TRUE(board.Logged(line)) << line;
    }
}

}  // namespace
}  // namespace vemo::vcodec
