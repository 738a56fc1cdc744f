#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <platform/neon.h>

#include <functional>
#include <numeric>

#include "tests/vcodec/vcodec_rig.h"
#include "vcodec/drv/enc/channel.h"

namespace vemo::test {
namespace {

using testing::ElementsAre;

// The parameter says whether the channel is H.265.
class Encoder : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_EQ(rig.CreateEncoder(), 0); }

    void StartStream() {
        ASSERT_EQ(channel.Prepare(), 0);
        ASSERT_EQ(channel.StreamOn(), 0);
    }
    Coded Encode() { return channel.Encode(picture).value_or(Coded{}); }
    s32 SetCrop(CodecRect rect) {
        return channel.Set(channel.Id(E_VEMO_KFE_CROP, E_VEMO_KHE_CROP), VencCropParam{.rect = rect});
    }
    s32 SetRoi(VencRoiParam roi) { return channel.Set(channel.Id(E_VEMO_KFE_ROI, E_VEMO_KHE_ROI), roi, 2); }
    s32 SetUserData(const Bytes& data) {
        return channel.Set(channel.Id(E_VEMO_KFE_USER_DATA, E_VEMO_KHE_USER_DATA),
                           VencUserDataParam{{}, data.data(), static_cast<u32>(data.size())});
    }
    u32 Status() {
        u32 status = 99;
        VEMO_KFE_CheckInstanceStatus(channel.handle, &status);
        return status;
    }

    Board board;
    CodecRig rig{board};
    EncoderChannel channel{rig, GetParam()};
    Picture picture = Picture::Pattern(256, 128, 1);
};

INSTANTIATE_TEST_SUITE_P(Standards, Encoder, testing::Bool());

TEST_P(Encoder, EveryFormatArrivesByteExactWithStrideAndCrop) {
    const Picture source = Picture::Pattern(320, 180, 7);
    constexpr CodecRect kCrop{32, 16, 264, 130};
    for (const u32 format :
         {VEMO_VENC_FORMAT_NV12, VEMO_VENC_FORMAT_NV21, VEMO_VENC_FORMAT_YUYV, VEMO_VENC_FORMAT_YVYU}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(channel.Prepare(source.width, source.height, format), 0);
        ASSERT_EQ(channel.StreamOn(), 0);
        EXPECT_EQ(channel.Encode(source).value().picture, source);

        // Setting the size that the channel has keeps the crop.
        ASSERT_EQ(channel.StreamOff() | SetCrop(kCrop) | channel.SetSize(source.width, source.height, format), 0);
        ASSERT_EQ(channel.StreamOn(), 0);
        // The picture may start some lines into the source buffer.
        VencInputFrame frame = channel.Frame(source);
        frame.startLine = 2;
        frame.luma.address -= 2 * frame.luma.stride;
        frame.chroma.address -= frame.luma.stride;
        const Coded coded = channel.Encode(frame).value();
        EXPECT_EQ(coded.picture, source.Crop(kCrop));
        EXPECT_EQ(coded.header.h265, GetParam());

        // A new size takes the crop away.
        const Picture shorter = source.Crop({0, 0, source.width, source.height - 2});
        ASSERT_EQ(channel.StreamOff() | channel.SetSize(shorter.width, shorter.height, format), 0);
        ASSERT_EQ(channel.StreamOn(), 0);
        EXPECT_EQ(channel.Encode(shorter).value().picture, shorter);
        ASSERT_EQ(channel.Destroy(), 0);
    }

    // A stride of 0 is the width.
    ASSERT_EQ(channel.Prepare(source.width, source.height) | channel.StreamOn(), 0);
    sim::Memory::Buffer unpadded = board.Allocate(source.pixels.size());
    std::ranges::copy(source.pixels, unpadded.bytes.begin());
    VencInputFrame frame = channel.Frame(source);
    frame.luma = {.address = Raw(unpadded.bus), .stride = 0};
    frame.chroma = {.address = Raw(unpadded.bus) + source.width * source.height};
    EXPECT_EQ(channel.Encode(frame).value().picture, source);
}

TEST_P(Encoder, IdrPicturesFollowTheGopAndTheCallersRequest) {
    StartStream();
    std::vector<u32> idrs;
    std::vector<u32> types;
    for (u32 index = 0; index < 11; ++index) {
        VencInputFrame frame = channel.Frame(picture);
        frame.forceIdr = index == 6;
        ASSERT_EQ(channel.Start(frame), 0);
        EXPECT_EQ(frame.forceIdr, 0);
        idrs.push_back(channel.Collect().value().header.idr);
        types.push_back(channel.output.info.referenceType);
    }
    EXPECT_THAT(idrs, ElementsAre(1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1));
    EXPECT_THAT(types, ElementsAre(0, 1, 2, 2, 0, 1, 0, 1, 2, 2, 0));
}

// With a GOP of 30, or one that the rate control changes after the reference is set: the long-term marks of each
// picture (bit 0 stored as long-term, bit 1 refers to it) go to the firmware, which the model does not act on.
TEST_P(Encoder, ReferenceStructuresGiveTheirTypes) {
    const std::tuple<VencReferenceParam, u32, u32, std::vector<u32>, std::vector<u32>> cases[] = {
        {{.period = 3, .kind = 0}, 30, 30, {0, 4, 4, 5, 1, 4, 4, 5, 1}, {3, 0, 0, 0, 2, 0, 0, 0, 2}},
        {{.period = 3, .kind = 2}, 30, 30, {0, 4, 4, 5, 1, 4, 4, 5, 2}, {3, 0, 0, 0, 3, 0, 0, 0, 3}},
        {{.period = 1, .kind = 1}, 30, 30, {0, 5, 2, 5, 2}, {0, 0, 0, 0, 0}},
        {{.selector = 1, .period = 3, .kind = 1}, 30, 30, {0, 5, 4, 5, 2}, {0, 0, 0, 0, 0}},
        // Taken at a GOP of 2, the long-term period follows the GOP to 8.
        {{.period = 3, .kind = 0}, 2, 8, {0, 4, 4, 5, 1, 4, 4, 5, 0}, {3, 0, 0, 0, 2, 0, 0, 0, 3}},
        // Of a kind other than 0 it keeps the period it was given, 4.
        {{.period = 3, .kind = 2}, 2, 8, {0, 4, 4, 5, 1, 4, 4, 5, 0}, {3, 0, 0, 0, 3, 0, 0, 0, 3}},
    };
    for (const auto& [reference, firstGop, gop, expected, marks] : cases) {
        ASSERT_EQ(channel.Prepare(), 0);
        ASSERT_EQ(channel.SetRate(VEMO_VENC_RC_H264_CBR, {firstGop, 0, 30, 1, 1'000'000}), 0);
        ASSERT_EQ(channel.Set(channel.Id(E_VEMO_KFE_REFERENCE, E_VEMO_KHE_REFERENCE), reference), 0);
        ASSERT_EQ(channel.SetRate(VEMO_VENC_RC_H264_CBR, {gop, 0, 30, 1, 1'000'000}), 0);
        ASSERT_EQ(channel.StreamOn(), 0);
        const auto longTerm = rig.Watch(0x16C);
        for (const u32 type : expected) {
            EXPECT_EQ(channel.Get<VencNextReferenceParam>(E_VEMO_VENC_NEXT_REFERENCE).referenceType, type);
            Encode();
            EXPECT_EQ(channel.output.info.referenceType, type);
        }
        std::vector<u32> written = longTerm();
        std::ranges::for_each(written, [](u32& word) { word &= 3; });
        EXPECT_EQ(written, marks) << reference.period << " " << u32{reference.kind};
        channel.Destroy();
    }
}

TEST_P(Encoder, RateControlAndProfileReachTheFirmwareBeforeAndDuringTheStream) {
    ASSERT_EQ(channel.Prepare(), 0);
    if (!GetParam()) {
        ASSERT_EQ(channel.Set(E_VEMO_KFE_PROFILE, CodecValueParam{.value = 66}), 0);
    }
    ASSERT_EQ(channel.StreamOn(), 0);
    sim::VpuPictureHeader header = Encode().header;
    EXPECT_EQ(std::tie(header.profile, header.rateControl, header.bitRate, header.frameRate),
              std::make_tuple(GetParam() ? 1u : 0u, 1u, 2'000'000u, 30u));
    if (!GetParam()) {
        // Main codes with CABAC but without the 8 x 8 transform (bit 29 of the coding tools), High with both.
        for (const auto& [idc, profile, transform] : {std::tuple{77u, 1u, false}, {100u, 2u, true}}) {
            ASSERT_EQ(channel.Set(E_VEMO_KFE_PROFILE, CodecValueParam{.value = idc}), 0);
            const auto tools = rig.Watch(0x128);
            EXPECT_EQ(Encode().header.profile, profile) << idc;
            EXPECT_EQ(std::ranges::any_of(tools(), [](u32 word) { return (word >> 29 & 1) != 0; }), transform) << idc;
            EXPECT_EQ(channel.Get<VencEntropyParam>(E_VEMO_KFE_ENTROPY).u32EntropyEncModeI, 1u) << idc;
        }
        // Both kinds of picture take one mode, and Baseline takes no CABAC.
        ASSERT_EQ(channel.Set(E_VEMO_KFE_ENTROPY, VencEntropyParam{{}, 0, 1}), 0);
        EXPECT_EQ(channel.Get<VencEntropyParam>(E_VEMO_KFE_ENTROPY).u32EntropyEncModeI, 1u);
        ASSERT_EQ(channel.Set(E_VEMO_KFE_PROFILE, CodecValueParam{.value = 66}) |
                      channel.Set(E_VEMO_KFE_ENTROPY, VencEntropyParam{{}, 1, 1}),
                  0);
        EXPECT_EQ(channel.Get<VencEntropyParam>(E_VEMO_KFE_ENTROPY).u32EntropyEncModeI, 0u);
    }

    ASSERT_EQ(channel.SetRate(VEMO_VENC_RC_H264_AVBR, {60, 0, 120'000, 1001, 5'000'000, 50, 10}), 0);
    header = Encode().header;
    EXPECT_EQ(std::tie(header.rateControl, header.bitRate, header.frameRate, header.idr),
              std::make_tuple(3u, 5'000'000u, 60'000u | 499u << 16, 1u));
    const auto stored = channel.Get<VencRcParam>(channel.Id(E_VEMO_KFE_RC, E_VEMO_KHE_RC), {}, 2);
    EXPECT_EQ(std::tie(stored.mode, stored.rate.u32MinQp, stored.rate.u32MaxQp),
              std::make_tuple(GetParam() ? 8u : 3u, 12u, 48u));

    // A change that the firmware cannot queue yet goes with the next picture; one that it refuses fails the picture.
    ASSERT_EQ(channel.SetRate(VEMO_VENC_RC_H264_AVBR, {60, 0, 120'000, 1001, 4'000'000, 50, 10}), 0);
    VencInputFrame refused = channel.Frame(picture);
    rig.vpu.FailNthCommand(1, 0x40);
    EXPECT_EQ(channel.Start(refused), VEMO_CODEC_ERR_ENGINE);
    rig.vpu.FailNthCommand(1, 0x1);
    EXPECT_EQ(Encode().header.bitRate, 5'000'000u);
    EXPECT_EQ(Encode().header.bitRate, 4'000'000u);

    // A term of 65535 still fits.
    ASSERT_EQ(channel.SetRate(VEMO_VENC_RC_H264_UBR, {60, 0, 65'535, 1001, 1'000'000, 40, 20}), 0);
    VencInputFrame frame = channel.Frame(picture);
    frame.qp = 45;
    header = channel.Encode(frame).value().header;
    EXPECT_EQ(std::tie(header.qp, header.frameRate), std::make_tuple(40u, 65'535u | 1000u << 16));
    // One of 65536 does not: both terms are halved.
    ASSERT_EQ(channel.SetRate(VEMO_VENC_RC_H264_UBR, {60, 0, 65'536, 2'002, 1'000'000, 40, 20}), 0);
    EXPECT_EQ(Encode().header.frameRate, 32'768u | 1000u << 16);

    ASSERT_EQ(channel.Set(channel.Id(E_VEMO_KFE_RC, E_VEMO_KHE_RC),
                          VencRcParam{.mode = GetParam() ? 10u : 5u, .fixedQp = {9, 25, 1, 8, 48}}, 2),
              0);
    EXPECT_EQ(Encode().header.qp, 8u);
    header = Encode().header;
    EXPECT_EQ(std::tie(header.rateControl, header.qp), std::make_tuple(0u, 48u));
}

// The model does not act on the window over which the bit rate is met (a GOP, but five pictures at least and 25 s at
// most, in 10 ms in bits 20 to 31), nor on the rate in whole pictures (at least 1) or in thousandths.
TEST_P(Encoder, TheRateWindowAndTheFrameRatesReachTheFirmware) {
    const std::tuple<u32, VencRcBitRate, u32, u32, u32> cases[] = {
        {VEMO_VENC_RC_H264_CBR, {60, 0, 30, 1, 1'000'000}, 200, 30, 30'000},
        {VEMO_VENC_RC_H264_CBR, {1, 0, 30, 1, 1'000'000}, 16, 30, 30'000},
        {VEMO_VENC_RC_H264_VBR, {1000, 0, 30, 1, 1'000'000, 40, 20}, 2500, 30, 30'000},
        {VEMO_VENC_RC_H264_CBR, {30, 0, 1, 2, 1'000'000}, 2500, 1, 500},
        {VEMO_VENC_RC_H264_UBR, {60, 0, 25, 1, 1'000'000, 40, 20}, 16, 25, 30'000},
        {VEMO_VENC_RC_H264_FIXED_QP, {30, 25, 1, 20, 27}, 0xFFF, 25, 25'000},  // the mode, -1, fills the bits
    };
    for (const auto& [mode, rate, window, fps, thousandths] : cases) {
        EncoderChannel other(rig, GetParam());
        ASSERT_EQ(other.Prepare(), 0);
        if (mode == VEMO_VENC_RC_H264_FIXED_QP) {
            const VencRcFixedQp fixed{rate.gop, rate.reserved, rate.u32SrcFrmRateNum, rate.u32SrcFrmRateDen,
                                      rate.bitRate};
            ASSERT_EQ(other.Set(other.Id(E_VEMO_KFE_RC, E_VEMO_KHE_RC),
                                VencRcParam{.mode = mode + (GetParam() ? 5 : 0), .fixedQp = fixed}, 2),
                      0);
        } else {
            ASSERT_EQ(other.SetRate(mode, rate), 0);
        }
        const auto control = rig.Watch(0x158);
        const auto whole = rig.Watch(0x1C8);
        const auto fine = rig.Watch(0x178);
        ASSERT_EQ(other.StreamOn(), 0);
        EXPECT_EQ(control().back() >> 20, window) << mode << " " << rate.gop;
        EXPECT_EQ(whole().back(), fps) << mode;
        EXPECT_EQ(fine().back(), thousandths) << mode;
    }
}

// The model does not act on these words of the sequence. Unless resized, the picture is 256 x 128: 16 x 8 macroblocks,
// or 4 x 2 CTUs.
TEST_P(Encoder, CodingSettingsReachTheFirmwareInEachStandardsUnits) {
    const auto slices = [](u32 rows) {
        return [rows](EncoderChannel& c) {
            return c.Set(c.Id(E_VEMO_KFE_MULTI_SLICE, E_VEMO_KHE_MULTI_SLICE), VencMultiSliceParam{{}, 1, rows}, 2);
        };
    };
    const auto deblocking = [](u32 idc) {
        return [idc](EncoderChannel& c) {
            return c.Set(c.Id(E_VEMO_KFE_DEBLOCKING, E_VEMO_KHE_DEBLOCKING), VencDeblockingParam{{}, idc});
        };
    };
    const auto refresh = [](u32 lines) {
        return [lines](EncoderChannel& c) {
            return c.Set(E_VEMO_VENC_INTRA_REFRESH, VencIntraRefreshParam{{}, 1, lines});
        };
    };
    const auto size = [](u32 width, u32 height) { return [=](EncoderChannel& c) { return c.SetSize(width, height); }; };
    // H.264 takes one offset for both.
    const auto chromaQp = [](s32 cb, s32 cr) {
        return [=](EncoderChannel& c) {
            return c.h265 ? c.Set(E_VEMO_KHE_CHROMA_QP, VencH265ChromaQpParam{.s32CbQpOffset = cb, .s32CrQpOffset = cr})
                          : c.Set(E_VEMO_KFE_CHROMA_QP, VencH264ChromaQpParam{.s32ChromaQpIndexOffset = cb});
        };
    };
    // setting, register, mask, H.264, H.265
    const std::tuple<std::function<s32(EncoderChannel&)>, u32, u32, u32, u32> cases[] = {
        // The conformance window crops the picture out of whole macroblocks, or for H.265 out of whole units of 8:
        // bottom << 16 | top, and right << 16 | left.
        {size(1920, 1080), 0x134, 0xFFFFFFFF, 8 << 16, 0},
        {size(1912, 1080), 0x138, 0xFFFFFFFF, 8 << 16, 0},
        {size(1920, 1076), 0x134, 0xFFFFFFFF, 12 << 16, 4 << 16},
        // The slice's mode, and its size in units: a row of 32 lines is half a row of CTUs.
        {slices(2), 0x140, 0xFFFFFFFF, 1 | 32 << 16, 1 | 4 << 16},
        {slices(3), 0x140, 0xFFFFFFFF, 1 | 48 << 16, 1 | 8 << 16},
        // The intra refresh's mode, and its rows of macroblocks or CTUs.
        {refresh(2), 0x14C, 0xFFFFFFFF, 1 | 2 << 16, 1 | 1 << 16},
        {refresh(3), 0x14C, 0xFFFFFFFF, 1 | 3 << 16, 1 | 2 << 16},
        // Filtering across slices (bit 2) and filtering off (bit 5): H.264 keeps its idc, and filters across slices.
        {deblocking(1), 0x128, 0x24, 0x24, 0x20},
        {deblocking(2), 0x128, 0x24, 0x04, 0x00},
        // The chroma QP offsets in five bits each, Cb from bit 14 and Cr from bit 19; -12 to 12 are taken.
        {chromaQp(3, -12), 0x128, 0xFFC000, 3 << 14 | 3 << 19, 3 << 14 | 20 << 19},
        {chromaQp(-12, 12), 0x128, 0xFFC000, 20 << 14 | 20 << 19, 20 << 14 | 12 << 19},
    };
    for (const auto& [set, offset, mask, h264, h265] : cases) {
        EncoderChannel other(rig, GetParam());
        ASSERT_EQ(other.Prepare() | set(other), 0);
        const auto sequence = rig.WatchSequence(offset);
        ASSERT_EQ(other.StreamOn(), 0);
        const std::optional<u32> word = sequence();
        ASSERT_TRUE(word.has_value()) << std::hex << offset;
        EXPECT_EQ(*word & mask, GetParam() ? h265 : h264) << std::hex << offset;
    }
    // The rows are read back as they were given.
    EncoderChannel other(rig, GetParam());
    ASSERT_EQ(other.Prepare() | refresh(4)(other), 0);
    EXPECT_EQ(other.Get<VencIntraRefreshParam>(E_VEMO_VENC_INTRA_REFRESH).lines, 4u);
    ASSERT_EQ(other.Destroy(), 0);

    // Sub-frame synchronisation keeps a count of 1 to 3, with which the firmware instance is created.
    for (const auto& [count, kept] : {std::pair{3u, 3u}, {4u, 0u}}) {
        EncoderChannel synced(rig, GetParam());
        ASSERT_EQ(synced.Prepare() | synced.Set(E_VEMO_VENC_SUB_FRAME_SYNC,
                                                VencSubFrameSyncParam{{}, VEMO_VENC_SUB_FRAME_SYNC_RING, count}),
                  0);
        const auto created = rig.Watch(0x148);
        ASSERT_EQ(synced.StreamOn(), 0);
        ASSERT_FALSE(created().empty());
        EXPECT_EQ(created().front(), kept) << count;
    }
}

TEST_P(Encoder, ValuesOutsideTheirRangesAreRefusedAndChangeNothing) {
    ASSERT_EQ(channel.Prepare(), 0);
    const s32 results[] = {
        channel.SetRate(VEMO_VENC_RC_H264_CBR, {30, 0, 0, 1, 1'000'000}),
        channel.SetRate(VEMO_VENC_RC_H264_CBR, {30, 0, 30, 0, 1'000'000}),
        channel.SetRate(VEMO_VENC_RC_H264_VBR, {30, 0, 90'000, 1, 1'000'000, 48, 12}),
        channel.SetRate(VEMO_VENC_RC_H264_CBR, {65'536, 0, 30, 1, 1'000'000}),
        channel.SetRate(VEMO_VENC_RC_H264_CBR, {30, 0, 30, 1, 0}),
        channel.SetRate(VEMO_VENC_RC_H264_UBR, {30, 0, 0, 1, 1'000'000, 40, 20}),
        channel.Set(channel.Id(E_VEMO_KFE_RC, E_VEMO_KHE_RC),
                    VencRcParam{.mode = GetParam() ? 10u : 5u, .fixedQp = {30, 30, 1, 7, 27}}, 2),
        channel.Set(channel.Id(E_VEMO_KFE_RC, E_VEMO_KHE_RC),
                    VencRcParam{.mode = GetParam() ? 10u : 5u, .fixedQp = {30, 30, 1, 20, 49}}, 2),
        channel.SetSize(4096, 0x100000),
        SetCrop({0xFFFFFFF0, 0, 32, 32}),
        SetCrop({8, 0, 32, 32}),
        channel.Set(channel.Id(E_VEMO_KFE_REFERENCE, E_VEMO_KHE_REFERENCE), VencReferenceParam{.period = 0xFFFFFFFF}),
        channel.Set(channel.Id(E_VEMO_KFE_MULTI_SLICE, E_VEMO_KHE_MULTI_SLICE), VencMultiSliceParam{{}, 1, 2}, 1),
        SetRoi({.rectangle = {0, 1, 0, 0, {0xFFFFFFE0, 0, 64, 32}}}),
        channel.SetSize(252, 128),
        channel.SetSize(256, 127),
        SetCrop({0, 0, 272, 32}),
        SetCrop({32, 0, 240, 32}),
        SetCrop({0, 8, 32, 32}),
        GetParam() ? channel.Set(E_VEMO_KHE_DEBLOCKING, VencDeblockingParam{{}, 3}) : VEMO_CODEC_ERR_ILLEGAL_PARAM,
        channel.Set(channel.Id(E_VEMO_KFE_MULTI_SLICE, E_VEMO_KHE_MULTI_SLICE),
                    VencMultiSliceParam{{}, 1, GetParam() ? 5u : 9u}, 2),
        SetRoi({.rectangle = {0, 1, 0, 32, {0, 0, 32, 32}}}),
        SetRoi({.rectangle = {0, 1, 0, 0, {0, 0, 32, 40}}}),
        SetRoi({.rectangle = {0, 1, 0, 0, {0, 0, GetParam() ? 288u : 272u, 32}}}),
        SetRoi({.rectangle = {16, 1, 0, 0, {0, 0, 32, 32}}}),
        SetRoi({.rectangle = {0, 1, 1, 0, {0, 0, 32, 32}}}),
        SetRoi({.eRoiMode = VEMO_VENC_ROI_BACKGROUND_RATE, .background = {{}, 29, 30}}),
        // The other standard's constant bit rate.
        channel.Set(channel.Id(E_VEMO_KFE_RC, E_VEMO_KHE_RC),
                    VencRcParam{.mode = GetParam() ? 1u : 6u, .rate = {30, 0, 30, 1, 1'000'000}}, 2),
        channel.SetRate(VEMO_VENC_RC_H264_FIXED_QP + 1, {30, 0, 30, 1, 1'000'000}),
    };
    EXPECT_THAT(results, testing::Each(VEMO_CODEC_ERR_ILLEGAL_PARAM));
    EXPECT_EQ(VEMO_KFE_SetParam(channel.handle, E_VEMO_KFE_RC, nullptr), VEMO_CODEC_ERR_NULL_PTR);

    // Nothing has changed.
    ASSERT_EQ(channel.StreamOn(), 0);
    EXPECT_EQ(channel.StreamOn(), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    const Coded coded = Encode();
    EXPECT_EQ(coded.picture, picture);
    EXPECT_EQ(coded.header.bitRate, 2'000'000u);

    // The ends of the ranges are taken: a slice as tall as the picture, the last rectangle with the lowest QP at the
    // corner of the picture, a background as fast as the source, the longest GOP, and a picture as wide and as large as
    // the device's limit.
    EXPECT_EQ(channel.Set(channel.Id(E_VEMO_KFE_MULTI_SLICE, E_VEMO_KHE_MULTI_SLICE),
                          VencMultiSliceParam{{}, 1, GetParam() ? 4u : 8u}, 2),
              0);
    const u32 unit = GetParam() ? 32 : 16;
    EXPECT_EQ(SetRoi({.rectangle = {15, 1, 0, -32, {256 - unit, 128 - unit, unit, unit}}}), 0);
    EXPECT_EQ(SetRoi({.eRoiMode = VEMO_VENC_ROI_BACKGROUND_RATE, .background = {{}, 30, 30}}), 0);
    EXPECT_EQ(channel.SetRate(VEMO_VENC_RC_H264_CBR, {65'535, 0, 30, 1, 1'000'000}), 0);
    EXPECT_EQ(channel.SetRate(VEMO_VENC_RC_H264_UBR, {30, 0, 30, 1, 0, 40, 20}), 0) << "without a bit rate";
    EXPECT_EQ(channel.SetSize(4096, 2176), 0);
}

TEST_P(Encoder, AdvancedRateControlKeepsToItsRanges) {
    ASSERT_EQ(channel.Prepare(), 0);
    const VencParamType id = channel.Id(E_VEMO_KFE_RC_ADVANCED, E_VEMO_KHE_RC_ADVANCED);
    const u32 first = GetParam() ? VEMO_VENC_RC_ADVANCED_H265_CBR : VEMO_VENC_RC_ADVANCED_H264_CBR;
    const auto vbr = [&](bool adaptive, VencRcAdvancedVbr tuning) {
        VencRcAdvancedParam param{.mode = first + (adaptive ? 2 : 1)};
        param.vbr = tuning;
        return channel.Set(id, param);
    };
    const auto stored = [&](u32 offset) { return channel.Get(id, VencRcAdvancedParam{.mode = first + offset}); };

    // QPs go into 12 to 48, sizes up to 0x0FFFFFFF bytes and the I/P proportion up to 256.
    VencRcAdvancedParam cbr{.mode = first};
    cbr.cbr = {50, 10, -2, 40, 11, 300, 0x10000000, 1000};
    ASSERT_EQ(channel.Set(id, cbr), 0);
    const VencRcAdvancedCbr kept = stored(0).cbr;
    EXPECT_EQ(std::tie(kept.u32MaxQp, kept.u32MinQp, kept.s32IPQPDelta, kept.u32MaxIQp, kept.u32MinIQp),
              std::make_tuple(48u, 12u, -2, 40u, 12u));
    EXPECT_EQ(std::tie(kept.u32MaxIPProp, kept.u32MaxISize, kept.u32MaxPSize),
              std::make_tuple(256u, 0x0FFFFFFFu, 1000u));

    // The change position and the still percentage lie in 5 to 100, the motion sensitivity in 0 to 100.
    const std::tuple<bool, s32, u32, u32, s32> cases[] = {
        {false, 4, 5, 0, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {false, 101, 5, 0, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {false, 5, 5, 0, 0},
        {false, 100, 5, 0, 0},
        {true, 50, 4, 0, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {true, 50, 101, 0, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {true, 50, 100, 101, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {true, 50, 5, 100, 0},
    };
    for (const auto& [adaptive, position, still, sensitivity, result] : cases) {
        const VencRcAdvancedVbr tuning{.s32ChangePos = position,
                                       .u32MinIQp = 12,
                                       .u32MaxIQp = 48,
                                       .u32MinStillPercent = still,
                                       .u32MotionSensitivity = sensitivity};
        EXPECT_EQ(vbr(adaptive, tuning), result) << adaptive << " " << position << " " << still << " " << sensitivity;
        if (result == 0) {
            const VencRcAdvancedVbr back = stored(adaptive ? 2 : 1).vbr;
            EXPECT_EQ(back.s32ChangePos, position);
            EXPECT_EQ(std::pair(back.u32MinStillPercent, back.u32MotionSensitivity),
                      adaptive ? std::pair(still, sensitivity) : std::pair(0u, 0u));
        }
    }
    // Another mode puts the change position back to 80, and cannot be read.
    EXPECT_EQ(channel.Set(id, VencRcAdvancedParam{.mode = 7}), 0);
    EXPECT_EQ(stored(1).vbr.s32ChangePos, 80);
    VencRcAdvancedParam unknown = Headed(VencRcAdvancedParam{.mode = 7});
    EXPECT_EQ((GetParam() ? VEMO_KHE_GetParam : VEMO_KFE_GetParam)(channel.handle, id, &unknown),
              VEMO_CODEC_ERR_ILLEGAL_PARAM);

    // Of the motion, the first two shares count, up to the whole picture.
    EXPECT_EQ(channel.Set(E_VEMO_VENC_MOTION_INFO, VencMotionInfoParam{.histogram = {200, 56, 255}}, 2), 0);
    EXPECT_EQ(channel.Set(E_VEMO_VENC_MOTION_INFO, VencMotionInfoParam{.histogram = {200, 57}}, 2),
              VEMO_CODEC_ERR_ILLEGAL_PARAM);
    // A quarter of the picture moving leaves it 75 % still, for the next 15 pictures: the low byte of their rate hints.
    ASSERT_EQ(channel.Set(E_VEMO_VENC_MOTION_INFO, VencMotionInfoParam{.histogram = {40, 24}}, 2), 0);
    ASSERT_EQ(channel.StreamOn(), 0);
    const auto hints = rig.Watch(0x19C);
    std::vector<u32> still;
    for (u32 index = 0; index < 16; ++index) {
        Encode();
    }
    std::ranges::transform(hints(), std::back_inserter(still), [](u32 word) { return word & 0xFF; });
    std::vector<u32> expected(15, 75);
    expected.push_back(0xFF);
    EXPECT_EQ(still, expected);
    ASSERT_EQ(channel.StreamOff(), 0);

    // Without rate control there is none to tune.
    ASSERT_EQ(channel.Set(channel.Id(E_VEMO_KFE_RC, E_VEMO_KHE_RC),
                          VencRcParam{.mode = GetParam() ? 10u : 5u, .fixedQp = {30, 30, 1, 20, 27}}, 2),
              0);
    EXPECT_EQ(channel.Set(id, cbr), VEMO_CODEC_ERR_ILLEGAL_PARAM);
}

// Reads one user-data-unregistered SEI unit of a byte stream as a decoder would, after the NAL unit syntax of both
// standards: a start code, the NAL unit header, and a payload in which no three bytes read as a start code and an 0x03
// after two zeros, which is taken out, comes only before a byte of 3 or less. Answers the data, or nothing for a
// malformed unit.
std::optional<Bytes> ReadUserDataSei(const Bytes& stream, bool h265) {
    constexpr u8 kStartCode[] = {0, 0, 0, 1};
    if (stream.size() < 4 + 2u || !std::equal(std::begin(kStartCode), std::end(kStartCode), stream.begin())) {
        return std::nullopt;
    }
    size_t at = 4;
    if (h265) {
        // forbidden_zero_bit, nal_unit_type (39, a prefix SEI), nuh_layer_id, nuh_temporal_id_plus1
        const u32 header = stream[at] << 8 | stream[at + 1];
        at += 2;
        if (header >> 15 != 0 || (header >> 9 & 0x3F) != 39 || (header >> 3 & 0x3F) != 0 || (header & 7) == 0) {
            return std::nullopt;
        }
    } else {
        // forbidden_zero_bit, nal_ref_idc (0 for an SEI), nal_unit_type (6)
        if (stream[at++] != 6) {
            return std::nullopt;
        }
    }
    Bytes rbsp;
    u32 zeros = 0;
    for (; at < stream.size(); ++at) {
        const u8 byte = stream[at];
        if (zeros == 2 && byte <= 2) {
            return std::nullopt;  // a start code: the unit would end here
        }
        if (zeros == 2 && byte == 3) {
            if (at + 1 < stream.size() && stream[at + 1] > 3) {
                return std::nullopt;  // an emulation prevention byte that prevents nothing
            }
            zeros = 0;
            continue;
        }
        rbsp.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    // sei_message(): payloadType and payloadSize, each a run of 0xFF bytes that adds 255 and a last byte.
    size_t read = 0;
    const auto number = [&]() -> std::optional<u32> {
        u32 value = 0;
        while (read < rbsp.size() && rbsp[read] == 0xFF) {
            value += rbsp[read++];
        }
        return read < rbsp.size() ? std::optional(value + rbsp[read++]) : std::nullopt;
    };
    constexpr u32 kUserDataUnregistered = 5;
    constexpr u32 kUuidBytes = 16;
    constexpr u8 kRbspStopBit = 0x80;  // rbsp_trailing_bits() when the message ends on a byte
    const std::optional<u32> type = number();
    const std::optional<u32> size = number();
    if (type != kUserDataUnregistered || !size || *size < kUuidBytes || rbsp.size() != read + *size + 1 ||
        rbsp.back() != kRbspStopBit ||
        !std::all_of(&rbsp[read], &rbsp[read + kUuidBytes], [](u8 byte) { return byte == 0xAA; })) {
        return std::nullopt;
    }
    return Bytes(rbsp.begin() + read + kUuidBytes, rbsp.end() - 1);
}

TEST_P(Encoder, UserDataGoesOutOnceAsAnSeiUnit) {
    StartStream();
    const Bytes data(239, 0x42);

    // Given while a picture runs, it belongs to the next one.
    VencInputFrame frame = channel.Frame(picture);
    ASSERT_EQ(channel.Start(frame), 0);
    ASSERT_EQ(SetUserData(data), 0);
    EXPECT_EQ(SetUserData(data), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    EXPECT_EQ(channel.Collect().value().userData, Bytes());
    const Bytes unit = Encode().userData;
    EXPECT_EQ(ReadUserDataSei(unit, GetParam()), data);
    EXPECT_EQ(unit.size(), (GetParam() ? 6 : 5) + 3u + 16 + 239 + 1);
    EXPECT_EQ(Encode().userData, Bytes());
}

TEST_P(Encoder, UserDataThatLooksLikeAStartCodeIsEscaped) {
    StartStream();
    const Bytes cases[] = {
        {0, 0, 0, 0, 0}, {0, 0, 1, 7, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 0xFF}, {9, 0, 0}, Bytes(1024, 0),
        Bytes(10, 0x11),
    };
    for (const Bytes& data : cases) {
        SCOPED_TRACE(data.size());
        ASSERT_EQ(SetUserData(data), 0);
        EXPECT_EQ(ReadUserDataSei(Encode().userData, GetParam()), data);
    }
}

// The messages go to the firmware in the channel's common buffer, which a new stream gets afresh.
TEST_P(Encoder, SeiMessagesOutliveARestartOfTheStream) {
    StartStream();
    VencH264SeiParam h264{.payloadType = VEMO_VENC_SEI_PIC_TIMING};
    h264.picTiming.dpb_output_delay = 9;
    VencH265SeiParam h265{.payloadType = VEMO_VENC_SEI_PIC_TIMING};
    h265.picTiming.pic_dpb_output_delay = 9;
    ASSERT_EQ(GetParam() ? channel.Set(E_VEMO_KHE_SEI, h265) : channel.Set(E_VEMO_KFE_SEI, h264), 0);
    ASSERT_EQ(channel.StreamOff() | channel.StreamOn(), 0);

    const vcodec::EncChannel& state = *channel.handle;
    const auto handedOver = [&](const auto& record) {
        const u8* at = state.common.sei.virt_addr + offsetof(std::decay_t<decltype(record)>, picTiming);
        return record.picTiming.present == 1 && std::memcmp(at, &record.picTiming, sizeof record.picTiming) == 0;
    };
    EXPECT_TRUE(GetParam() ? handedOver(state.h265Sei) : handedOver(state.h264Sei));
}

TEST_P(Encoder, VuiTimingFollowsTheFrameRate) {
    ASSERT_EQ(channel.Create() | channel.SetSize(256, 128), 0);
    constexpr VencVuiTiming kAutomatic{.timing_info_present_flag = 1};
    ASSERT_EQ(GetParam() ? channel.Set(E_VEMO_KHE_VUI, VencH265VuiParam{.vui = {.timing = kAutomatic}})
                         : channel.Set(E_VEMO_KFE_VUI, VencH264VuiParam{.vui = {.timing = kAutomatic}}),
              0);
    ASSERT_EQ(channel.SetRate(VEMO_VENC_RC_H264_CBR, {30, 0, 30'000, 1001, 1'000'000}), 0);
    const auto vuiSize = rig.Watch(0x18C);
    ASSERT_EQ(channel.StreamOn(), 0);
    const u32 ticksPerPicture = GetParam() ? 1 : 2;
    EXPECT_EQ(Encode().header.vuiTimeScale, 30'000 * ticksPerPicture);
    // The firmware reads the whole record of its standard.
    EXPECT_THAT(vuiSize(), testing::Contains(GetParam() ? 368u : 272u));
    ASSERT_EQ(channel.SetRate(VEMO_VENC_RC_H264_CBR, {30, 0, 25, 1, 1'000'000}), 0);
    EXPECT_EQ(Encode().header.vuiTimeScale, 25'025 * ticksPerPicture);
}

TEST_P(Encoder, RectanglesAndTheBackgroundRateFillTheMap) {
    StartStream();
    const u32 mapBytes = GetParam() ? 4 * 2 * 4 : 16 * 8;
    const auto map = board.Allocate(mapBytes);
    ASSERT_EQ(
        channel.Set(E_VEMO_VENC_CUSTOMER_MAP, VencCustomerMapParam{.buffer = {Raw(map.bus), map.data(), mapBytes}}), 0);
    ASSERT_EQ(SetRoi({.rectangle = {3, 1, 0, 31, {96, 64, 32, 64}}}), 0);
    EXPECT_EQ(SetRoi({.eRoiMode = VEMO_VENC_ROI_QP_MAP, .qpMap = {1, 0, 0}}), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    ASSERT_EQ(SetRoi({.eRoiMode = VEMO_VENC_ROI_BACKGROUND_RATE, .background = {{}, 30, 15}}), 0);

    Bytes expected(mapBytes, 32);
    const std::vector<u32> inside =
        GetParam() ? std::vector<u32>{21, 23} : std::vector<u32>{70, 71, 86, 87, 102, 103, 118, 119};
    for (const u32 index : inside) {
        expected[index] = 63;
    }
    EXPECT_EQ(Encode().header.mapAverage, 34u);
    EXPECT_EQ(Bytes(map.bytes.begin(), map.bytes.end()), expected);

    std::vector<u32> background;
    for (u32 index = 0; index < 3; ++index) {
        Encode();
        background.push_back(map.bytes[0]);
        EXPECT_EQ(map.bytes[inside[0]] & 0x3F, 63);
    }
    EXPECT_THAT(background, ElementsAre(0x60, 0x20, 0x60));

    // The rectangle now lies outside the picture, and so outside a map that is just large enough.
    const auto small = board.Allocate(mapBytes / 2);
    ASSERT_EQ(SetCrop({0, 0, 256, 64}), 0);
    ASSERT_EQ(channel.Set(E_VEMO_VENC_CUSTOMER_MAP,
                          VencCustomerMapParam{.buffer = {Raw(small.bus), small.data(), mapBytes / 2}}),
              0);
    EXPECT_EQ(Encode().header.mapAverage, 32u);
    ASSERT_EQ(channel.Set(E_VEMO_VENC_CUSTOMER_MAP, VencCustomerMapParam{.buffer = {Raw(map.bus), nullptr, mapBytes}}),
              0);
    EXPECT_EQ(Encode().header.mapAverage, 0u);
}

// No call enables the encoder's report buffer; the on-chip memory of the picture is not one.
TEST_P(Encoder, NoReportBufferIsNamedToThePicture) {
    StartStream();
    const auto sizes = rig.Watch(0x1A0);
    const auto addresses = rig.Watch(0x1A4);
    EXPECT_EQ(Encode().picture, picture);
    EXPECT_EQ(sizes(), std::vector<u32>{0});
    EXPECT_EQ(addresses(), std::vector<u32>{0});
}

TEST_P(Encoder, PiecesFromAFullBufferJoinAndHighAddressesStayUnsigned) {
    StartStream();
    EXPECT_EQ(channel.Encode(channel.Frame(picture, 16'000)).value().picture, picture);
    const VencOutBuffer spare{0x1000, 0, 16};
    EXPECT_EQ(VEMO_KFE_EncodeAddOutBuff(rig.encoder, &spare), VEMO_CODEC_ERR_NOT_PERMITTED);

    // A buffer that is refused, for being empty or by the firmware, leaves the channel waiting for the next one.
    VencInputFrame small = channel.Frame(picture, 16'000);
    ASSERT_EQ(channel.Start(small), 0);
    ASSERT_EQ(rig.AwaitInterrupt(channel.handle).value().event, VEMO_CODEC_IRQ_BITSTREAM);
    EXPECT_EQ(Status(), VEMO_VENC_STATUS_BUSY);
    const VencOutBuffer again{static_cast<u32>(small.outputAddress), 0, small.outputSize};
    const VencOutBuffer empty{static_cast<u32>(small.outputAddress), 0, 0};
    EXPECT_EQ(VEMO_KFE_EncodeAddOutBuff(rig.encoder, &empty), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    rig.vpu.FailNthCommand(1, 0x40);
    EXPECT_EQ(VEMO_KFE_EncodeAddOutBuff(rig.encoder, &again), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    EXPECT_EQ(VEMO_KFE_EncodeAddOutBuff(rig.encoder, &again), VEMO_CODEC_OK);
    ASSERT_TRUE(channel.Collect());

    VencInputFrame frame = channel.Frame(picture);
    frame.outputAddress = Raw(board.chip.memory.AllocateAt(BusAddr{0x90000000}, frame.outputSize).bus);
    EXPECT_EQ(channel.Encode(frame).value().picture, picture);
    EXPECT_EQ(channel.output.address, 0x90000000u);
}

TEST_P(Encoder, ARefusedStartUsesNothingUp) {
    ASSERT_EQ(channel.Prepare(), 0);
    VencInputFrame early = channel.Frame(picture);
    VencOutputFrame output{};
    EXPECT_EQ(channel.Start(early), VEMO_CODEC_ERR_CALL_ORDER);
    EXPECT_EQ(VEMO_KFE_EncodeFrameDone(channel.handle, &output), VEMO_CODEC_ERR_CALL_ORDER);
    ASSERT_EQ(channel.StreamOn(), 0);
    Encode();
    const std::pair<u32, s32> refusals[] = {{0x1, VEMO_CODEC_ERR_BUSY},
                                            {0x40, VEMO_CODEC_ERR_ENGINE},
                                            {0x20000, VEMO_CODEC_ERR_ENGINE},
                                            {0x200000, VEMO_CODEC_ERR_ENGINE}};
    VencInputFrame frame = channel.Frame(picture);
    frame.forceIdr = 1;
    for (const auto& [reason, result] : refusals) {
        rig.vpu.FailNthCommand(1, reason);
        EXPECT_EQ(channel.Start(frame), result);
        EXPECT_EQ(Status(), VEMO_VENC_STATUS_IDLE);
    }
    // The on-chip memory lent to the picture holds the line buffers of a 256-wide picture and the entropy buffer.
    constexpr u32 kLeastSram = 256 * 7 + 384 * 4 + 0x10000;
    const std::pair<CodecSramArea, s32> lent[] = {
        {{{.address = 0x26800, .size = kLeastSram}, 0}, VEMO_CODEC_ERR_NOT_SUPPORT},
        {{{.address = 0x26800, .size = kLeastSram - 1}, VEMO_CODEC_IMI_PER_PICTURE}, VEMO_CODEC_ERR_NO_MEMORY},
    };
    for (const auto& [sram, result] : lent) {
        VencInputFrame spoiled = frame;
        spoiled.sram = sram;
        EXPECT_EQ(channel.Start(spoiled), result);
        EXPECT_EQ(Status(), VEMO_VENC_STATUS_IDLE);
    }
    frame.sram.area.size = kLeastSram;
    // The firmware writes the stream from a multiple of 16, in whole units of 16.
    const std::pair<u64, u32> outputs[] = {{frame.outputAddress + 8, frame.outputSize - 16},
                                           {frame.outputAddress, frame.outputSize - 8},
                                           {frame.outputAddress, 0}};
    for (const auto& [address, size] : outputs) {
        VencInputFrame spoiled = frame;
        spoiled.outputAddress = address;
        spoiled.outputSize = size;
        EXPECT_EQ(channel.Start(spoiled), VEMO_CODEC_ERR_ENGINE) << std::hex << address << " " << size;
        EXPECT_EQ(Status(), VEMO_VENC_STATUS_IDLE);
    }
    ASSERT_EQ(channel.Start(frame), 0);
    EXPECT_EQ(Status(), VEMO_VENC_STATUS_BUSY);

    // A reason that says nothing about the picture leaves its status alone.
    rig.vpu.RaiseInterrupt(0x400, 0);
    EXPECT_EQ(rig.AwaitInterrupt(channel.handle).value().event, VEMO_CODEC_IRQ_NONE);
    EXPECT_EQ(Status(), VEMO_VENC_STATUS_BUSY);
    EXPECT_EQ(channel.Collect().value().header.idr, 1u);
}

// The firmware's verdict on a picture reaches the caller: a picture that it did not code is reported as such, a full
// VLC buffer or a result that is not ready fails the call alone, and a warning of the input ring is flagged.
TEST_P(Encoder, TheVerdictOnAPictureReachesTheCaller) {
    StartStream();
    const std::tuple<sim::Vpu::Registers, s32, u32, const char*> cases[] = {
        {{{0x1DC, 0}, {0x1D8, 0x700}}, VEMO_CODEC_OK, VEMO_VENC_FLAG_NOT_ENCODED, "= 1, 700. VPU_SW Reset"},
        {{{0x1DC, 0}, {0x1D8, 0x100}}, VEMO_CODEC_ERR_ENGINE, 0, "VLC BUFFER FULL!!! ALLOCATE MORE TASK BUFFER(0)!!!"},
        {{{0x1D4, 4}}, VEMO_CODEC_OK, VEMO_VENC_FLAG_RING_OVERFLOW, "input ring overflow. warn info 4!!!"},
        {{{0x1D4, 0x800000}}, VEMO_CODEC_OK, VEMO_VENC_FLAG_RING_OVERFLOW, "input ring overflow. warn info 800000!!!"},
        {{{0x1D4, 5}}, VEMO_CODEC_OK, 0, "vpe may not start but venc start"},
    };
    VencInputFrame frame = channel.Frame(picture);
    for (const auto& [registers, result, flags, message] : cases) {
        const u32 first = registers.begin()->second;
        rig.vpu.tamper = [&](sim::Vpu::Registers& answer) {
            for (const auto& [offset, value] : registers) {
                answer[offset] = value;
            }
        };
        ASSERT_EQ(channel.Start(frame), 0);
        ASSERT_TRUE(rig.AwaitInterrupt(channel.handle));
        VencOutputFrame output{};
        EXPECT_EQ(VEMO_KFE_EncodeFrameDone(channel.handle, &output), result) << first;
        EXPECT_EQ(output.flags, flags) << first;
        EXPECT_TRUE(board.Logged(message)) << message;
        rig.vpu.tamper = nullptr;
        EXPECT_EQ(Encode().picture, picture) << first;
    }
    ASSERT_EQ(channel.Start(frame), 0);
    ASSERT_TRUE(rig.AwaitInterrupt(channel.handle));
    VencOutputFrame output{};
    rig.vpu.FailNthCommand(1, 0x800);
    EXPECT_EQ(VEMO_KFE_EncodeFrameDone(channel.handle, &output), VEMO_CODEC_ERR_ENGINE);
    EXPECT_EQ(VEMO_KFE_EncodeFrameDone(channel.handle, &output), VEMO_CODEC_OK);
}

// Of the reasons that are pending together, the most urgent is handled and acknowledged alone.
TEST_P(Encoder, TheMostUrgentReasonIsHandledFirst) {
    StartStream();
    const std::tuple<u32, u32, u32> cases[] = {
        {0x8100, VEMO_CODEC_IRQ_BITSTREAM, 0x8000},  {0x8800, VEMO_CODEC_IRQ_BITSTREAM, 0x8000},
        {0x1800, VEMO_CODEC_IRQ_ENCODER_VLC, 0x800}, {0x1100, VEMO_CODEC_IRQ_INSTANCE_ERROR, 0x1000},
        {0x0900, VEMO_CODEC_IRQ_ENCODER_VLC, 0x800}, {0x0300, VEMO_CODEC_IRQ_PICTURE_DONE, 0x100},
        {0x0140, VEMO_CODEC_IRQ_NONE, 0x40},
    };
    sim::RegisterFile& registers = board.chip.registers;
    // The firmware takes back what was left, so that only the first reason is seen.
    registers.OnWrite(CodecRig::VpuRegister(0x034), [&](const sim::RegisterWrite&) {
        registers.Poke(CodecRig::VpuRegister(0x04C), 0);
        registers.Poke(CodecRig::VpuRegister(0x044), 0);
    });
    for (const auto& [reasons, event, acknowledged] : cases) {
        for (const u32 list : {0x1E4, 0x1E8, 0x1F0}) {
            registers.Poke(CodecRig::VpuRegister(list), 1);
        }
        registers.Poke(CodecRig::VpuRegister(0x04C), reasons);
        registers.Poke(CodecRig::VpuRegister(0x044), 1);
        const auto cleared = rig.Watch(0x034);
        CodecIrqStatus status{};
        VEMO_KFE_GetEngStatus(rig.encoder, &status);
        EXPECT_EQ(status.event, event) << reasons;
        EXPECT_EQ(status.channel, channel.handle) << reasons;
        EXPECT_EQ(cleared(), std::vector<u32>{acknowledged}) << reasons;
    }
}

TEST_P(Encoder, BuffersAreSizedForThePicture) {
    ASSERT_EQ(channel.Prepare(1920, 1080) | channel.Set(E_VEMO_VENC_INPLACE, CodecFlagParam{}), 0);
    for (const u32 demanded : {6, 0}) {
        rig.vpu.minReconBuffers = demanded;
        EXPECT_EQ(channel.StreamOn(), VEMO_CODEC_ERR_ILLEGAL_PARAM);
        EXPECT_EQ(rig.vpu.Instances(), 0u);
    }
    rig.vpu.minReconBuffers = 2;
    const auto sizes = rig.Watch(0x11C);
    ASSERT_EQ(channel.StreamOn(), 0);
    // The buffers are registered with the size rounded to whole macroblocks, or for H.265 to units of 8.
    EXPECT_THAT(sizes(), testing::Contains(1920u << 16 | (GetParam() ? 1080 : 1088)));
    EXPECT_EQ(rig.allocatedSizes["ven_rec_0_1"], 3'133'440u);
    EXPECT_EQ(rig.allocatedSizes["ven_mv_0"], 135'168u);
    EXPECT_EQ(rig.allocatedSizes["ven_work_ven_task_0"], 0x31000u);
    EXPECT_EQ(rig.heapBytes, 0x3FA000);
}

// On ARM this is the NEON code.
TEST(MapSum, EqualsThePlainSumAtEveryLengthAndAlignment) {
    Board board;
    const Bytes map = Picture::Pattern(256, 128, 3).pixels;
    for (const u32 length : {0, 1, 63, 64, 65, 127, 128, 1000, 34'816}) {
        for (const u32 offset : {0, 1, 7}) {
            const u8* first = map.data() + offset;
            u32 sum = 1;
            kernel_neon_begin();
            VEMO_NEON_VENC_ACCMAP(first, length, &sum);
            kernel_neon_end();
            EXPECT_EQ(sum,
                      std::accumulate(first, first + length, 0u, [](u32 total, u8 qp) { return total + qp % 64; }));
        }
    }
    EXPECT_EQ(VEMO_NEON_VENC_ACCMAP(map.data(), 1, nullptr), VEMO_CODEC_ERR_NULL_PTR);
}

}  // namespace
}  // namespace vemo::test
