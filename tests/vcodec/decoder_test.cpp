#include <gtest/gtest.h>

#include "tests/vcodec/vcodec_rig.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/hal/miu_protect.h"

namespace vemo::test {
namespace {

class Decoder : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(rig.CreateDecoder(), 0); }

    Board board;
    CodecRig rig{board};
    Coded coded = Coded::Of(Picture::Pattern(256, 128, 1));
};

TEST_F(Decoder, TheEncodersStreamComesBackAcrossAWrapASizeChangeAndAVlcRequest) {
    ASSERT_EQ(rig.CreateEncoder(), 0);
    for (u32 variant = 0; variant < 8; ++variant) {
        SCOPED_TRACE(variant);
        const DecoderChannel::Options options{
            .h265 = (variant & 1) != 0, .ring = (variant & 2) != 0, .pool = variant >= 4};
        std::vector<Picture> sources;
        std::vector<Coded> stream;
        for (const u32 width : {256, 328}) {
            EncoderChannel encoder(rig, options.h265);
            ASSERT_EQ(encoder.Prepare(width, 136), 0);
            ASSERT_EQ(encoder.StreamOn(), 0);
            for (u32 index = 0; index < 3; ++index) {
                sources.push_back(Picture::Pattern(width, 136, index));
                stream.push_back(encoder.Encode(sources.back()).value());
            }
        }
        stream[1].header.vlcBytes = 10'000;

        DecoderChannel decoder(rig, options);
        ASSERT_EQ(decoder.Open(stream[0]), 0);
        EXPECT_EQ(decoder.sequence.linearBufferCount, options.pool ? 4u : 0u);
        for (u32 index = 0; index < stream.size(); ++index) {
            ASSERT_EQ(index == 0 ? 0 : decoder.Feed(stream[index].Stream()), 0);
            const auto decodeOption = rig.Watch(0x128);
            EXPECT_EQ(decoder.Decode(), sources[index]) << index;
            // The picture command names the standard, which the model does not look at.
            ASSERT_FALSE(decodeOption().empty());
            EXPECT_EQ(decodeOption().back(), options.h265 ? 0xD0020u : 0xD0000u) << index;
        }
        EXPECT_EQ(rig.allocatedSizes["vde_tmp_0"], 12'288u);
    }
}

TEST_F(Decoder, ARingThatRunsDryGoesOnWithMoreData) {
    DecoderChannel decoder(rig, {.ring = true});
    ASSERT_EQ(decoder.Open(coded), 0);
    ASSERT_TRUE(decoder.Decode());

    const Bytes stream = coded.Stream();
    ASSERT_EQ(decoder.Feed(std::span(stream).first(1000)) | decoder.Start(decoder.Request()), 0);
    EXPECT_EQ(rig.AwaitInterrupt(decoder.handle).value().event, VEMO_CODEC_IRQ_BITSTREAM);
    EXPECT_EQ(decoder.Start(decoder.Request()), VEMO_CODEC_ERR_BUSY);
    ASSERT_EQ(decoder.Feed(std::span(stream).subspan(1000)), 0);
    EXPECT_EQ(decoder.Collect(), coded.picture);
}

TEST_F(Decoder, PointersStayInsideTheBufferAndBehindUnreadData) {
    for (const bool ring : {false, true}) {
        DecoderChannel decoder(rig, {.ring = ring});
        ASSERT_EQ(decoder.Open(coded), 0);
        VdecBsBufferInfo info{.address = Raw(decoder.buffer.bus)};
        ASSERT_EQ(VEMO_VDEC_GetBSBuffer(decoder.handle, &info), 0);
        EXPECT_EQ(info.room, DecoderChannel::kBufferBytes - coded.Stream().size() - ring);

        EXPECT_EQ(VEMO_VDEC_UpdateBSBuffer(decoder.handle, info.room + 1), VEMO_CODEC_ERR_ILLEGAL_PARAM);
        EXPECT_EQ(VEMO_VDEC_SetBSRdPtr(decoder.handle, info.address - 8, 1), VEMO_CODEC_ERR_ILLEGAL_PARAM);
        EXPECT_EQ(VEMO_VDEC_SetBSRdPtr(decoder.handle, info.address + DecoderChannel::kBufferBytes + 8, 1),
                  VEMO_CODEC_ERR_ILLEGAL_PARAM);
        if (ring) {
            // One that the firmware refuses leaves the write pointer where it was.
            rig.vpu.FailNthCommand(1, 0x4);
            EXPECT_EQ(VEMO_VDEC_UpdateBSBuffer(decoder.handle, info.room), VEMO_CODEC_ERR_ILLEGAL_PARAM);
            VdecBsBufferInfo again{.address = info.address};
            ASSERT_EQ(VEMO_VDEC_GetBSBuffer(decoder.handle, &again), 0);
            EXPECT_EQ(std::tie(again.writePointer, again.room), std::tie(info.writePointer, info.room));
            // In a ring the end is the start.
            EXPECT_EQ(VEMO_VDEC_SetBSRdPtr(decoder.handle, info.address + DecoderChannel::kBufferBytes, 1),
                      VEMO_CODEC_ERR_ILLEGAL_PARAM);
        }
        EXPECT_EQ(VEMO_VDEC_UpdateBSBuffer(decoder.handle, info.room), 0);
        EXPECT_EQ(decoder.Decode(), coded.picture);
    }
}

// A picture in one-picture mode is not laid over the bytes at a read pointer that the caller put ahead of it.
TEST_F(Decoder, AnUpdateStopsShortOfAReadPointerAhead) {
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Open(coded), 0);
    VdecBsBufferInfo info{.address = Raw(decoder.buffer.bus)};
    ASSERT_EQ(VEMO_VDEC_GetBSBuffer(decoder.handle, &info), 0);
    ASSERT_EQ(VEMO_VDEC_SetBSRdPtr(decoder.handle, info.writePointer + 0x100, 0), 0);
    EXPECT_EQ(VEMO_VDEC_UpdateBSBuffer(decoder.handle, 0x100), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    EXPECT_EQ(VEMO_VDEC_UpdateBSBuffer(decoder.handle, 0xFF), 0);
}

// A display flag is cleared only for a frame of the linear set that the caller's pool holds (with no delay, four
// frames); without a pool that set is empty and every index is refused.
TEST_F(Decoder, AClearedDisplayFlagNamesAFrameOfThePool) {
    for (const auto& [pool, frames] : {std::pair{false, 0}, std::pair{true, 4}}) {
        SCOPED_TRACE(pool);
        DecoderChannel decoder(rig, {.pool = pool});
        ASSERT_EQ(decoder.Open(coded), 0);
        ASSERT_EQ(decoder.Decode(), coded.picture);
        if (frames > 0) {
            EXPECT_EQ(VEMO_VDEC_ClearDispFlag(decoder.handle, frames - 1), 0);
        }
        for (const s32 index : {-1, frames}) {
            EXPECT_EQ(VEMO_VDEC_ClearDispFlag(decoder.handle, index), VEMO_CODEC_ERR_ILLEGAL_PARAM) << index;
        }
    }
}

void Tiled(VdecPictureParam& request, u32 stride, u32 lumaLines, u32 chromaLines) {
    request.compressedOutput = 1;
    request.luma.stride = request.cb.stride = stride;
    request.luma.size = stride * lumaLines;
    request.cb.size = stride * chromaLines;
}

// The in-place modes end at 2, a scaled width is even, and the scaled size is fixed before the sequence is set up.
TEST_F(Decoder, ChannelSettingsKeepToTheirRanges) {
    DecoderChannel fresh(rig, {});
    DecoderChannel opened(rig, {});
    ASSERT_EQ(fresh.Create(), 0);
    ASSERT_EQ(opened.Open(coded), 0);
    const auto set = [](const DecoderChannel& channel, VdecParamType id, auto block) {
        block = Headed(block);
        return VEMO_VDEC_SetParam(channel.handle, id, &block);
    };
    // Whole pictures are the default input.
    const auto inputMode = [](const DecoderChannel& channel) {
        CodecValueParam mode = Headed(CodecValueParam{});
        VEMO_VDEC_GetParam(channel.handle, E_VEMO_VDEC_INPUT_MODE, &mode);
        return mode.value;
    };
    EXPECT_EQ(inputMode(fresh), u32{VEMO_VDEC_INPUT_PICTURE});
    EXPECT_EQ(set(fresh, E_VEMO_VDEC_INPUT_MODE, CodecValueParam{.value = VEMO_VDEC_INPUT_RING}), 0);
    EXPECT_EQ(inputMode(fresh), u32{VEMO_VDEC_INPUT_RING});
    EXPECT_EQ(set(fresh, E_VEMO_VDEC_INPLACE_MODE, VdecInplaceParam{.mode = 2}), 0);
    EXPECT_EQ(set(fresh, E_VEMO_VDEC_INPLACE_MODE, VdecInplaceParam{.mode = 3}), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    EXPECT_EQ(set(fresh, E_VEMO_VDEC_OUTPUT_SCALE, VdecScaleParam{.enable = 1, .width = 127, .height = 64}),
              VEMO_CODEC_ERR_ILLEGAL_PARAM);
    EXPECT_EQ(set(fresh, E_VEMO_VDEC_OUTPUT_SCALE, VdecScaleParam{.enable = 1, .width = 128, .height = 64}), 0);
    EXPECT_EQ(set(opened, E_VEMO_VDEC_OUTPUT_SCALE, VdecScaleParam{.enable = 1, .width = 128, .height = 64}),
              VEMO_CODEC_ERR_ILLEGAL_PARAM);
}

// The firmware reads the stream from a multiple of 8, and a ring only in whole kilobytes. A stream that is on is not
// put on again.
TEST_F(Decoder, StreamOnTakesABufferThatSuitsTheFirmwareOnce) {
    constexpr u32 kKilobytes = 1024;
    const std::tuple<bool, u32, u32, s32> cases[] = {
        // ring, offset into the buffer, size, result
        {false, 4, 64 * kKilobytes, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {false, 8, 64 * kKilobytes + 512, 0},
        {true, 0, 64 * kKilobytes + 512, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {true, 0, 0, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {true, 8, 64 * kKilobytes, 0},
    };
    for (const auto& [ring, offset, size, result] : cases) {
        DecoderChannel channel(rig, {.ring = ring});
        ASSERT_EQ(channel.Create(), 0);
        const auto param = Headed(
            VdecStreamOnParam{.bitstream = {Raw(channel.buffer.bus) + offset, channel.buffer.data() + offset, size}});
        EXPECT_EQ(VEMO_VDEC_StreamOn(channel.handle, &param), result) << ring << " " << offset << " " << size;
    }
    DecoderChannel on(rig, {});
    ASSERT_EQ(on.Create() | on.StreamOn(), 0);
    EXPECT_EQ(on.StreamOn(), VEMO_CODEC_ERR_ILLEGAL_PARAM);
}

// The firmware writes the whole output into the caller's buffers, so what would not fit them is refused.
TEST_F(Decoder, CropAndScaleShapeTheCallersOutput) {
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Open(coded), 0);
    using Spoil = void (*)(VdecPictureParam&);
    const Spoil refusals[] = {
        [](VdecPictureParam& r) {
            r.crop = {16, 0, 0, 2};
        },
        [](VdecPictureParam& r) {
            r.crop = {0, 0, 16, 0};
        },
        [](VdecPictureParam& r) {
            r.crop = {16, 0, 256, 128};
        },
        [](VdecPictureParam& r) {
            r.crop = {0, 0xFFFFFFFE, 16, 4};
        },
        [](VdecPictureParam& r) {
            r.crop = {8, 0, 16, 2};
        },
        [](VdecPictureParam& r) {
            r.crop = {16, 1, 16, 2};
        },
        [](VdecPictureParam& r) { r.scaledHeight = 130; },
        [](VdecPictureParam& r) { r.scaledHeight = 127; },
        [](VdecPictureParam& r) { r.luma.stride = 264; },
        [](VdecPictureParam& r) { r.luma.stride = 240; },
        [](VdecPictureParam& r) { r.scaledWidth = 192, Tiled(r, 192, 128, 64); },
        [](VdecPictureParam& r) { r.scaledHeight = 120, Tiled(r, 256, 120, 60); },
        [](VdecPictureParam& r) { Tiled(r, 256, 128, 128); },
    };
    for (size_t index = 0; index < std::size(refusals); ++index) {
        VdecPictureParam request = decoder.Request();
        refusals[index](request);
        EXPECT_EQ(decoder.Start(request), VEMO_CODEC_ERR_ILLEGAL_PARAM) << index;
    }
    VdecPictureParam request = decoder.Request();
    Tiled(request, 256, 128, 64);
    ASSERT_EQ(decoder.Start(request), 0);
    ASSERT_TRUE(decoder.Finish());

    request = decoder.Request();
    request.crop = {32, 6, 64, 50};
    ASSERT_EQ(decoder.Feed(coded.Stream()), 0);
    EXPECT_EQ(decoder.Decode(request), coded.picture.Crop(request.crop));
    // A crop may reach the right and bottom edges, and a line may be as long as the picture is wide.
    request.crop = {192, 78, 64, 50};
    ASSERT_EQ(decoder.Feed(coded.Stream()), 0);
    EXPECT_EQ(decoder.Decode(request), coded.picture.Crop(request.crop));
    VdecPictureParam narrow = decoder.Request();
    narrow.luma.stride = narrow.cb.stride = 256;
    ASSERT_EQ(decoder.Feed(coded.Stream()), 0);
    EXPECT_EQ(decoder.Start(narrow), 0);
    ASSERT_TRUE(decoder.Finish());

    request.crop = {};
    request.scaledHeight = 16;
    request.scaledWidth = 30;
    ASSERT_EQ(decoder.Feed(coded.Stream()), 0);
    EXPECT_EQ(decoder.Start(request), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    request.scaledWidth = 32;
    const Picture small = decoder.Decode(request).value();
    EXPECT_EQ(std::tie(small.width, small.height), std::make_tuple(32u, 16u));
    EXPECT_EQ(small.pixels[32 + 1], coded.picture.pixels[8 * 256 + 8]);
}

// From one more than a whole eighth of the picture, rounded down to even (26 x 16 of 204 x 122), to all of it rounded
// up to 8 (208 x 128).
TEST_F(Decoder, AScaledSizeReachesFromAnEighthToTheAlignedPicture) {
    const Coded odd = Coded::Of(Picture::Pattern(204, 122, 3));
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Open(odd), 0);
    const std::tuple<u32, u32, s32> cases[] = {
        {24, 16, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {26, 14, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {210, 128, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {208, 130, VEMO_CODEC_ERR_ILLEGAL_PARAM},
        {26, 16, 0},
        {208, 128, 0},
    };
    for (const auto& [width, height, result] : cases) {
        VdecPictureParam request = decoder.Request();
        request.scaledWidth = width;
        request.scaledHeight = height;
        ASSERT_EQ(decoder.Start(request), result) << width << "x" << height;
        if (result == 0) {
            ASSERT_TRUE(decoder.Finish());
            ASSERT_EQ(decoder.Feed(odd.Stream()), 0);
        }
    }
}

// A picture that is refused holds nothing back: the same call goes through once the cause is gone.
TEST_F(Decoder, ARefusedPictureHoldsNothingBack) {
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Create(), 0);
    EXPECT_EQ(decoder.Start(decoder.Request()), VEMO_CODEC_ERR_CALL_ORDER);
    EXPECT_EQ(VEMO_VDEC_SeqDeinit(decoder.handle), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    EXPECT_EQ(VEMO_VDEC_SeqChange(decoder.handle, &decoder.sequence), VEMO_CODEC_ERR_NOT_PERMITTED);
    EXPECT_EQ(VEMO_VDEC_DecodeFrameDone(decoder.handle, &decoder.done), VEMO_CODEC_ERR_CALL_ORDER);
    ASSERT_EQ(decoder.StreamOn() | decoder.Feed(coded.Stream()) | decoder.ParseHeader(), 0);

    using Spoil = void (*)(VdecPictureParam&);
    const std::pair<Spoil, s32> cases[] = {
        {[](VdecPictureParam& r) { r.sram.eImiMode = 0; }, VEMO_CODEC_ERR_NOT_SUPPORT},
        {[](VdecPictureParam& r) { r.sram.area.size = 0x13000 - 1; }, VEMO_CODEC_ERR_BAD_BUFFER},
    };
    for (const auto& [spoil, result] : cases) {
        VdecPictureParam request = decoder.Request();
        spoil(request);
        EXPECT_EQ(decoder.Start(request), result);
    }
    // Each refused start gives its VLC buffer back, and there are three of them.
    for (u32 round = 0; round < 3; ++round) {
        rig.vpu.FailNthCommand(1, 0x4);
        EXPECT_EQ(decoder.Start(decoder.Request()), VEMO_CODEC_ERR_BUSY);
    }
    VdecPictureParam least = decoder.Request();
    least.sram.area.size = 0x13000;
    EXPECT_EQ(decoder.Decode(least), coded.picture);

    // Only a stream of whole pictures can give one of them again.
    DecoderChannel ring(rig, {.ring = true});
    ASSERT_EQ(ring.Open(coded), 0);
    VdecPictureParam again = ring.Request();
    again.repeat = 1;
    EXPECT_EQ(ring.Start(again), VEMO_CODEC_ERR_ILLEGAL_PARAM);
}

TEST_F(Decoder, AScaledDisplayPoolHoldsScaledPictures) {
    DecoderChannel decoder(rig, {.pool = true});
    auto scale = Headed(VdecScaleParam{{}, 1, 128, 64});
    ASSERT_EQ(decoder.Create(), 0);
    ASSERT_EQ(VEMO_VDEC_SetParam(decoder.handle, E_VEMO_VDEC_OUTPUT_SCALE, &scale) | decoder.StreamOn(), 0);
    ASSERT_EQ(decoder.Feed(coded.Stream()), 0);
    ASSERT_EQ(decoder.ParseHeader(), 0);
    EXPECT_EQ(rig.allocatedSizes["vde_disp_2"], 128u * 64 * 3 / 2);
    const Picture half = decoder.Decode().value();
    EXPECT_EQ(std::tie(half.width, half.height), std::make_tuple(128u, 64u));
    // Only the pool's own pictures have a display flag to clear.
    const s32 pictures = static_cast<s32>(decoder.handle->Info().numFbsForWTL);
    EXPECT_EQ(VEMO_VDEC_ClearDispFlag(decoder.handle, pictures), VEMO_CODEC_ERR_ILLEGAL_PARAM) << pictures;
    EXPECT_EQ(VEMO_VDEC_ClearDispFlag(decoder.handle, pictures - 1), 0);

    // Once the end of the stream has been declared and reached, nothing more is taken.
    ASSERT_EQ(decoder.Feed(coded.Stream()) | VEMO_VDEC_UpdateBSBuffer(decoder.handle, 0), 0);
    EXPECT_EQ(VEMO_VDEC_UpdateBSBuffer(decoder.handle, 16), VEMO_CODEC_ERR_NOT_SUPPORT);
    ASSERT_TRUE(decoder.Decode());
    EXPECT_EQ(decoder.Start(decoder.Request()), VEMO_CODEC_ERR_NOT_SUPPORT);
}

TEST_F(Decoder, AHeaderThatCannotBeServedIsRefusedAndHoldsNothing) {
    const auto spoiled = [&](u32 sim::VpuPictureHeader::*field, u32 value) {
        Coded copy = coded;
        copy.header.*field = value;
        return copy;
    };
    using Header = sim::VpuPictureHeader;
    const std::tuple<Coded, s32, u32> cases[] = {
        {spoiled(&Header::magic, 0), VEMO_CODEC_ERR_ILLEGAL_PARAM, VEMO_VDEC_ERROR_NO_SEQUENCE_HEADER},
        {spoiled(&Header::bitDepth, 10), VEMO_CODEC_ERR_NOT_SUPPORT, VEMO_VDEC_ERROR_OTHER},
        {spoiled(&Header::width, 4104), VEMO_CODEC_ERR_NOT_SUPPORT, VEMO_VDEC_ERROR_OTHER},
        {spoiled(&Header::height, 0), VEMO_CODEC_ERR_ILLEGAL_PARAM, VEMO_VDEC_ERROR_OTHER},
        {spoiled(&Header::minFrameBuffers, 63), VEMO_CODEC_ERR_ILLEGAL_PARAM, VEMO_VDEC_ERROR_OTHER},
        {spoiled(&Header::frameBufferDelay, 0xFFFFFFFD), VEMO_CODEC_ERR_ILLEGAL_PARAM, VEMO_VDEC_ERROR_OTHER},
    };
    DecoderChannel decoder(rig, {.pool = true});
    ASSERT_EQ(decoder.Create(), 0);
    ASSERT_EQ(decoder.StreamOn(), 0);
    const size_t buffers = board.heap.BuffersOut();
    for (const auto& [stream, result, error] : cases) {
        ASSERT_EQ(decoder.Feed(stream.Stream()), 0);
        EXPECT_EQ(decoder.ParseHeader(), result);
        EXPECT_EQ(decoder.sequence.error, error);
        EXPECT_EQ(board.heap.BuffersOut(), buffers);
    }
    EXPECT_EQ(VEMO_VDEC_CompletSeqInit(decoder.handle, &decoder.sequence), VEMO_CODEC_ERR_ILLEGAL_PARAM);

    // Seventeen buffers take three commands.
    ASSERT_EQ(decoder.Feed(spoiled(&Header::minFrameBuffers, 17).Stream()), 0);
    ASSERT_EQ(decoder.ParseHeader(), 0);
    EXPECT_EQ(decoder.Decode(), coded.picture);

    // Each set holds up to 31 buffers: a delay of 27 pictures fills the display pool.
    DecoderChannel most(rig, {});
    EXPECT_EQ(most.Open(spoiled(&Header::minFrameBuffers, 31)), 0);
    DecoderChannel delayed(rig, {.pool = true});
    ASSERT_EQ(delayed.Open(spoiled(&Header::frameBufferDelay, 27)), 0);
    EXPECT_EQ(delayed.sequence.linearBufferCount, 31u);
}

// The frame buffers that a new sequence replaces are freed first; until the new ones are registered, nothing may be
// decoded into the old ones.
TEST_F(Decoder, NoPictureStartsBetweenTheOldFrameBuffersAndTheNew) {
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Open(coded), 0);
    ASSERT_EQ(decoder.Decode(), coded.picture);
    const Coded wider = Coded::Of(Picture::Pattern(320, 128, 2));
    ASSERT_EQ(decoder.Feed(wider.Stream()) | decoder.Start(decoder.Request()), 0);
    ASSERT_EQ(rig.AwaitInterrupt(decoder.handle).value().event, VEMO_CODEC_IRQ_PICTURE_DONE);
    ASSERT_EQ(VEMO_VDEC_DecodeFrameDone(decoder.handle, &decoder.done), 0);
    ASSERT_NE(decoder.done.sequenceChanged, 0u);
    ASSERT_EQ(VEMO_VDEC_SeqChange(decoder.handle, &decoder.sequence), 0);
    vcodec::VpuCodecInstance* instance = decoder.handle->pHandle;
    vcodec::DecFrameBufferInfo before{};
    ASSERT_EQ(VPU_GiveCmdDec(instance, vcodec::DEC_GET_FRAME_BUFFERS, &before), vcodec::RETCODE_SUCCESS);
    vcodec::ScalerInfo scaler{};
    const auto scaledSize = [&] {
        EXPECT_EQ(VPU_GiveCmdDec(instance, vcodec::DEC_GET_SCALER_INFO, &scaler), vcodec::RETCODE_SUCCESS);
        return scaler.size;
    };
    ASSERT_EQ(scaledSize(), (vcodec::PictureSize{320, 128}));

    VdecPictureParam refused = decoder.Request();
    refused.crop = {8, 0, 16, 2};
    ASSERT_EQ(VEMO_VDEC_UpdateSeqChange(decoder.handle, &refused), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    const u32 commands = rig.vpu.commands;
    EXPECT_NE(decoder.Start(decoder.Request()), 0);
    EXPECT_EQ(rig.vpu.commands, commands);

    // The side buffers' descriptors went with their memory; the frame-buffer records stay until the next set.
    vcodec::DecFrameBufferInfo after{};
    ASSERT_EQ(VPU_GiveCmdDec(instance, vcodec::DEC_GET_FRAME_BUFFERS, &after), vcodec::RETCODE_SUCCESS);
    EXPECT_NE(before.motionVectors[0].size, 0u);
    EXPECT_EQ(after.motionVectors[0].size, 0u);
    EXPECT_NE(Raw(before.records[0].bufY), 0u);
    EXPECT_EQ(std::memcmp(&before.records, &after.records, sizeof after.records), 0);
    // An unscaled stream's output keeps the new sequence's size.
    EXPECT_EQ(scaledSize(), (vcodec::PictureSize{320, 128}));
}

// The firmware may only hold as many pictures back as the frame-index limit (6) allows. The skip modes are options of
// the picture command, which the model does not act on. A frame-buffer hint of n asks for n + 1 reference buffers, but
// never for more than the stream's minimum.
TEST_F(Decoder, MoreFrameBuffersThanTheLimitSkipAboveIt) {
    const std::tuple<u32, u32, u32, u32> cases[] = {
        // minimum buffers, hint, skip mode, option
        {7, 0, VEMO_VDEC_SKIP_NONE, 0},
        {8, 0, VEMO_VDEC_SKIP_NONE, 0x14},
        {8, 6, VEMO_VDEC_SKIP_NONE, 0},
        {8, 7, VEMO_VDEC_SKIP_NONE, 0x14},
        {7, 7, VEMO_VDEC_SKIP_NONE, 0},
        {7, 0, VEMO_VDEC_SKIP_NON_INTRA, 0x11},
        {7, 0, VEMO_VDEC_SKIP_NON_REFERENCE, 0x13},
        {7, 0, VEMO_VDEC_SKIP_NON_REFERENCE + 1, 0},
    };
    for (const auto& [buffers, hint, skip, option] : cases) {
        Coded stream = coded;
        stream.header.minFrameBuffers = buffers;
        DecoderChannel decoder(rig, {.frameBufferHint = hint});
        ASSERT_EQ(decoder.Open(stream), 0);
        const auto options = rig.Watch(0x104);
        VdecPictureParam request = decoder.Request();
        request.skipMode = skip;
        ASSERT_EQ(decoder.Start(request), 0);
        ASSERT_FALSE(options().empty());
        EXPECT_EQ(options().back() & 0x1F, option) << buffers << " " << hint << " " << skip;
        EXPECT_EQ(decoder.Collect(), coded.picture);
    }
}

// Every device command needs its block, and some only make sense before or after the device is created.
TEST(DecoderLimits, DeviceCommandsNeedABlockAndTheirTime) {
    Board board;
    CodecRig rig(board);
    for (const u32 command : {E_VEMO_VDEC_ALLOCATOR, E_VEMO_VDEC_MAX_DECODE_RESOLUTION, E_VEMO_VDEC_IRQ_CALLBACK,
                              E_VEMO_VDEC_RECOVER, E_VEMO_VDEC_PRE_RESET, E_VEMO_VDEC_EVENT_CALLBACK}) {
        EXPECT_EQ(VEMO_VDEC_SetDevConfig(nullptr, command, nullptr), VEMO_CODEC_ERR_NULL_PTR) << std::hex << command;
    }
    // The event callback may come before the device; it is kept nowhere then.
    auto event = Headed(CodecEventCallbackParam{});
    EXPECT_EQ(VEMO_VDEC_SetDevConfig(nullptr, E_VEMO_VDEC_EVENT_CALLBACK, &event), 0);

    // The larger of the encoder's 0x1D000 bytes and the decoder's 0x13000.
    auto sram = Headed(CodecValueParam{});
    EXPECT_EQ(VEMO_VDEC_GetDevConfig(nullptr, E_VEMO_VDEC_DEV_MAX_SRAM_SIZE, &sram), VEMO_CODEC_ERR_NOT_READY);
    ASSERT_EQ(rig.CreateDecoder(), 0);
    // With the device there, the missing block is what is refused.
    for (const u32 command :
         {E_VEMO_VDEC_IRQ_CALLBACK, E_VEMO_VDEC_RECOVER, E_VEMO_VDEC_PRE_RESET, E_VEMO_VDEC_EVENT_CALLBACK}) {
        EXPECT_EQ(VEMO_VDEC_SetDevConfig(rig.decoder, command, nullptr), VEMO_CODEC_ERR_NULL_PTR)
            << std::hex << command;
    }
    for (const u32 query : {E_VEMO_VDEC_DEV_MAX_SRAM_SIZE, E_VEMO_VDEC_DYNAMIC_SRAM}) {
        EXPECT_EQ(VEMO_VDEC_GetDevConfig(rig.decoder, query, nullptr), VEMO_CODEC_ERR_NULL_PTR) << std::hex << query;
    }
    EXPECT_EQ(VEMO_VDEC_GetDevConfig(rig.decoder, E_VEMO_VDEC_DEV_MAX_SRAM_SIZE, &sram), 0);
    EXPECT_EQ(sram.value, 0x1D000u);

    // Both sides answer that the on-chip memory is lent per picture, to a block of the right size.
    const auto lent = [](auto query, auto* device, u32 command) {
        auto flag = Headed(CodecFlagParam{});
        auto odd = Headed(CodecFlagParam{}, 2);
        return std::make_tuple(query(device, command, &odd), query(device, command, &flag), flag.enable);
    };
    const auto refusedThenLent = std::make_tuple(VEMO_CODEC_ERR_ILLEGAL_PARAM, 0, u8{1});
    EXPECT_EQ(lent(VEMO_VDEC_GetDevConfig, rig.decoder, E_VEMO_VDEC_DYNAMIC_SRAM), refusedThenLent);
    ASSERT_EQ(rig.CreateEncoder(), 0);
    EXPECT_EQ(lent(VEMO_KFE_GetDevConfig, rig.encoder, E_VEMO_VENC_DYNAMIC_SRAM), refusedThenLent);
    auto limit = Headed(CodecMaxResolutionParam{.width = 288, .height = 128});
    EXPECT_EQ(VEMO_VDEC_SetDevConfig(nullptr, E_VEMO_VDEC_MAX_DECODE_RESOLUTION, &limit), VEMO_CODEC_ERR_NOT_READY);
}

// The module is loaded with up to 32 protected channels of each side; other counts, or none at all, protect none.
TEST(DecoderLimits, TheProtectedHeapIsSizedForTheChannelsOfTheModule) {
    const std::tuple<u16, u16, s32> cases[] = {
        {32, 32, 64 * 0x31000 + 0xEA000}, {33, 1, 0xEA000}, {1, 33, 0xEA000}, {0, 0, 0xEA000}};
    for (const auto& [asked, askedOfDecoder, heapBytes] : cases) {
        Board board;
        VenMiuPChn = asked;
        VdeMiuPChn = askedOfDecoder;
        CodecRig rig(board);
        EXPECT_EQ(rig.CreateDecoder(), 0);
        EXPECT_EQ(rig.heapBytes, heapBytes) << asked << " " << askedOfDecoder;
        EXPECT_EQ(board.Logged("Invalid miu pro channl num"), heapBytes == 0xEA000) << asked << " " << askedOfDecoder;
    }
}

// The protected heap holds the work buffers of as many channels as it was sized for; the next one does without.
TEST(DecoderLimits, TheProtectedHeapServesTheChannelsItWasSizedFor) {
    Board board;
    // The module is loaded with no protected encoder channel and two decoder channels.
    VenMiuPChn = 0;
    VdeMiuPChn = 2;
    CodecRig rig(board);
    ASSERT_EQ(rig.CreateDecoder(), 0);
    EXPECT_EQ(rig.heapBytes, 2 * 0x31000 + 0xEA000);
    std::vector<std::unique_ptr<DecoderChannel>> channels;
    std::vector<bool> kept;
    for (u32 count = 0; count < 3; ++count) {
        auto& channel = *channels.emplace_back(std::make_unique<DecoderChannel>(rig, DecoderChannel::Options{}));
        ASSERT_EQ(channel.Open(Coded::Of(Picture::Pattern(256, 128, 1))), 0);
        kept.push_back(channel.handle->workInProtectedHeap);
    }
    EXPECT_EQ(kept, (std::vector<bool>{true, true, false}));
    // A channel that goes gives its place back.
    channels.front().reset();
    DecoderChannel next(rig, {});
    ASSERT_EQ(next.Open(Coded::Of(Picture::Pattern(256, 128, 1))), 0);
    EXPECT_TRUE(next.handle->workInProtectedHeap);
}

// A caller that goes straight to UpdateSeqChange still has the new size checked before anything is allocated for it.
TEST(DecoderLimits, ANewSequenceTooLargeForTheDeviceIsRefused) {
    Board board;
    CodecRig rig(board);
    CodecMaxResolutionParam limit{{}, 288, 128};
    VEMO_VDEC_SetDevConfig(nullptr, E_VEMO_VDEC_MAX_DECODE_RESOLUTION, &limit);
    ASSERT_EQ(rig.CreateDecoder(), 0);
    DecoderChannel decoder(rig, {});
    const Coded coded = Coded::Of(Picture::Pattern(256, 128, 1));
    ASSERT_EQ(decoder.Open(coded), 0);
    ASSERT_EQ(decoder.Decode(), coded.picture);
    ASSERT_EQ(decoder.Feed(Coded::Of(Picture::Pattern(320, 128, 2)).Stream()) | decoder.Start(decoder.Request()), 0);
    ASSERT_TRUE(rig.AwaitInterrupt(decoder.handle));
    ASSERT_EQ(VEMO_VDEC_DecodeFrameDone(decoder.handle, &decoder.done), 0);
    ASSERT_NE(decoder.done.sequenceChanged, 0u);
    const size_t buffers = board.heap.BuffersOut();
    const VdecPictureParam request = decoder.Request();
    EXPECT_EQ(VEMO_VDEC_UpdateSeqChange(decoder.handle, &request), VEMO_CODEC_ERR_NOT_SUPPORT);
    EXPECT_EQ(board.heap.BuffersOut(), buffers);
}

// Log readers match on these places.
TEST(DecoderMessages, AFailedAllocationNamesItsPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"vde_tmp_1", "InitVlcBuffer:352 fail to allocate frame buffer"},
        {"vde_rec_1_0", "AllocateDecFrameBuffer:883 fail to allocate frame buffer"},
        {"vde_disp_3", "AllocateDecFrameBuffer:943 fail to allocate frame buffer"},
    };
    for (const auto& [name, message] : cases) {
        Board board;
        CodecRig rig(board);
        rig.refusedName = name;
        if (rig.CreateDecoder() == 0) {
            DecoderChannel(rig, {.pool = true}).Open(Coded::Of(Picture::Pattern(256, 128, 1)));
        }
        EXPECT_TRUE(board.Logged(message)) << message;
        EXPECT_TRUE(board.Logged("alloc cma fail _codec3_allocate_KMA_alloc")) << message;
    }
}

TEST_F(Decoder, InPlaceOneTallBufferServesAllReferences) {
    // The in-place mode sets the count, whatever the hint asks for.
    DecoderChannel decoder(rig, {.pool = true, .frameBufferHint = 1});
    auto inplace = Headed(VdecInplaceParam{{}, 1, 52});
    ASSERT_EQ(decoder.Create(), 0);
    ASSERT_EQ(VEMO_VDEC_SetParam(decoder.handle, E_VEMO_VDEC_INPLACE_MODE, &inplace) | decoder.StreamOn(), 0);
    ASSERT_EQ(decoder.Feed(coded.Stream()), 0);
    ASSERT_EQ(decoder.ParseHeader(), 0);
    EXPECT_EQ(rig.allocatedSizes["vde_rec_0_0"], 256u * 192 * 3 / 2);
    EXPECT_FALSE(rig.allocatedSizes.contains("vde_rec_1_0"));
    EXPECT_EQ(decoder.Decode(), coded.picture);

    // Without it, a buffer holds the picture alone.
    DecoderChannel plain(rig, {});
    ASSERT_EQ(plain.Open(coded), 0);
    EXPECT_EQ(rig.allocatedSizes["vde_rec_0_1"], 256u * 128 * 3 / 2);
}

// Each side buffer is rounded up to a page and given one more, so only a wide picture tells the sizes apart.
TEST_F(Decoder, SideBuffersAreSizedForTheStandardAndThePicture) {
    const struct {
        bool h265;
        u32 motionVectors, lumaTable, chromaTable;
    } cases[] = {
        // 68 x 128 macroblocks of 80 bytes, and 1,280 bytes more; the tables of 1,088 lines, 2,048 and 1,024 wide.
        {false, 704'512, 73'728, 40'960},
        // 30 x 17 blocks of 256 bytes, and 64 bytes more.
        {true, 135'168, 73'728, 40'960},
    };
    Coded wide = Coded::Of(Picture::Pattern(256, 128, 1));
    wide.header.width = 1920;
    wide.header.height = 1080;
    for (const auto& each : cases) {
        DecoderChannel decoder(rig, {.h265 = each.h265});
        ASSERT_EQ(decoder.Open(wide), 0) << each.h265;
        EXPECT_EQ(rig.allocatedSizes["vde_mv_0_0"], each.motionVectors) << each.h265;
        EXPECT_EQ(rig.allocatedSizes["vde_fcty_0_0"], each.lumaTable) << each.h265;
        EXPECT_EQ(rig.allocatedSizes["vde_fctc_0_0"], each.chromaTable) << each.h265;
    }
}

// The firmware goes on with a picture that announces a new sequence once it has the new frame buffers, so the picture
// keeps its VLC buffer and only two others can start meanwhile.
TEST_F(Decoder, APictureThatAnnouncesANewSequenceKeepsItsVlcBuffer) {
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Open(coded), 0);
    const Coded wider = Coded::Of(Picture::Pattern(320, 128, 2));
    ASSERT_EQ(decoder.Feed(wider.Stream()) | decoder.Start(decoder.Request()), 0);
    ASSERT_EQ(rig.AwaitInterrupt(decoder.handle).value().event, VEMO_CODEC_IRQ_PICTURE_DONE);
    ASSERT_EQ(VEMO_VDEC_DecodeFrameDone(decoder.handle, &decoder.done), 0);
    ASSERT_NE(decoder.done.sequenceChanged, 0u);
    std::deque<DecoderChannel> others;
    for (u32 index = 0; index < 3; ++index) {
        DecoderChannel& other = others.emplace_back(rig, DecoderChannel::Options{});
        ASSERT_EQ(other.Open(coded), 0);
        EXPECT_EQ(other.Start(other.Request()), index < 2 ? 0 : VEMO_CODEC_ERR_BUSY) << index;
    }
    for (u32 index = 0; index < 2; ++index) {
        EXPECT_EQ(others[index].Collect(), coded.picture);
    }
}

TEST_F(Decoder, ThreePicturesShareThePoolAndAFlushGivesOneBack) {
    std::deque<DecoderChannel> decoders;
    for (u32 index = 0; index < 4; ++index) {
        ASSERT_EQ(decoders.emplace_back(rig, DecoderChannel::Options{}).Open(coded), 0);
    }
    for (u32 index = 0; index < 4; ++index) {
        EXPECT_EQ(decoders[index].Start(decoders[index].Request()), index < 3 ? 0 : VEMO_CODEC_ERR_BUSY);
    }
    VdecBsBufferInfo info{.address = Raw(decoders[0].buffer.bus)};
    VdecBsBufferInfo foreign{.address = info.address + 16};
    EXPECT_EQ(VEMO_VDEC_FlushBSBuffer(decoders[0].handle, &foreign), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    // A flush that the firmware refuses gives nothing back.
    rig.vpu.FailNthCommand(1, 0x4);
    EXPECT_EQ(VEMO_VDEC_FlushBSBuffer(decoders[0].handle, &info), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    EXPECT_EQ(decoders[3].Start(decoders[3].Request()), VEMO_CODEC_ERR_BUSY);
    ASSERT_EQ(VEMO_VDEC_FlushBSBuffer(decoders[0].handle, &info), 0);
    EXPECT_EQ(decoders[3].Decode(), coded.picture);

    rig.interrupts.erase(decoders[0].handle);
    ASSERT_EQ(decoders[0].Feed(coded.Stream()), 0);
    EXPECT_EQ(decoders[0].Decode(), coded.picture);

    // A stream off with a picture still to collect gives its buffer back too, so that two more pictures can run.
    ASSERT_TRUE(rig.AwaitInterrupt(decoders[1].handle));
    vcodec::ven_log_filters[static_cast<size_t>(vcodec::kDecoderLog)].level = vcodec::kLogInfo;
    ASSERT_EQ(VEMO_VDEC_StreamOff(decoders[1].handle), 0);
    EXPECT_TRUE(board.Logged("VEMO_VDEC_StreamOff. THE VLC BUFFER MARKED AS FREE"));
    for (const u32 index : {0, 3}) {
        ASSERT_EQ(decoders[index].Feed(coded.Stream()) | decoders[index].Start(decoders[index].Request()), 0) << index;
    }
    EXPECT_EQ(decoders[0].Collect(), coded.picture);
    EXPECT_EQ(decoders[3].Collect(), coded.picture);
}

TEST_F(Decoder, AVlcRequestThatFailsCanBeAnsweredAgain) {
    coded.header.vlcBytes = 20'000;
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Open(coded), 0);
    EXPECT_EQ(VEMO_VDEC_AddVlcBuffer(decoder.handle), VEMO_CODEC_ERR_ILLEGAL_PARAM);
    ASSERT_EQ(decoder.Start(decoder.Request()), 0);
    ASSERT_EQ(rig.AwaitInterrupt(decoder.handle).value().event, VEMO_CODEC_IRQ_DECODER_VLC_FULL);

    board.system.allocations.FailNth(1);
    EXPECT_EQ(VEMO_VDEC_AddVlcBuffer(decoder.handle), VEMO_CODEC_ERR_BUSY);
    rig.vpu.FailNthCommand(2, 0x4);
    EXPECT_EQ(VEMO_VDEC_AddVlcBuffer(decoder.handle), VEMO_CODEC_ERR_BUSY);
    ASSERT_EQ(VEMO_VDEC_AddVlcBuffer(decoder.handle), 0);
    EXPECT_EQ(decoder.Collect(), coded.picture);
}

// The firmware may write report data where the two words point, so without a report they stay 0.
TEST_F(Decoder, TheReportWordsNameOnlyAReportBuffer) {
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Open(coded), 0);
    vcodec::VpuCodecInstance* instance = decoder.handle->pHandle;
    BusAddr address{0xA2345670};
    u32 size = 0x800;
    u32 on = 1;
    const std::pair<bool, std::vector<u32>> cases[] = {
        {false, {0, 0}},
        {true, {0x800, 0x12345670}},
    };
    for (const auto& [report, words] : cases) {
        if (report) {
            ASSERT_EQ(VPU_GiveCmdDec(instance, vcodec::SET_USER_DATA_ADDRESS, &address) |
                          VPU_GiveCmdDec(instance, vcodec::SET_USER_DATA_SIZE, &size) |
                          VPU_GiveCmdDec(instance, vcodec::ENABLE_REP_DATA, &on),
                      vcodec::RETCODE_SUCCESS);
        }
        const auto sizes = rig.Watch(0x17C);
        const auto addresses = rig.Watch(0x180);
        ASSERT_EQ(decoder.Start(decoder.Request()), 0);
        EXPECT_EQ(sizes(), std::vector<u32>{words[0]});
        EXPECT_EQ(addresses(), std::vector<u32>{words[1]});
        ASSERT_EQ(decoder.Collect(), coded.picture);
        ASSERT_EQ(decoder.Feed(coded.Stream()), 0);
    }
}

// The VPU library's own commands bound the indexes they are given, and replace a side buffer rather than add one.
TEST_F(Decoder, GiveCommandsKeepToTheirFrames) {
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Open(coded), 0);
    vcodec::VpuCodecInstance* instance = decoder.handle->pHandle;
    for (const s32 index : {-1, 31}) {
        vcodec::VpuDecOutputInfo saved{.indexFrameDisplay = index};
        EXPECT_EQ(VPU_GiveCmdDec(instance, vcodec::DEC_GET_SAVED_OUTPUT, &saved), vcodec::RETCODE_INVALID_PARAM);
    }
    u32 index = 62;
    EXPECT_EQ(VPU_GiveCmdDec(instance, vcodec::DEC_ALLOC_LUMA_TABLE, &index), vcodec::RETCODE_INVALID_PARAM);
    index = 40;
    const size_t buffers = board.heap.BuffersOut();
    for (u32 round = 0; round < 2; ++round) {
        EXPECT_EQ(VPU_GiveCmdDec(instance, vcodec::DEC_ALLOC_MOTION_VECTORS, &index), vcodec::RETCODE_SUCCESS);
        EXPECT_EQ(board.heap.BuffersOut(), buffers + 1);
    }
    EXPECT_EQ(VPU_GiveCmdDec(instance, vcodec::DEC_FREE_MOTION_VECTORS, &index), vcodec::RETCODE_SUCCESS);
}

// The firmware's fail reason becomes the library's result: of a picture command, and of the query for its result.
TEST_F(Decoder, EachFailReasonGivesItsResult) {
    using namespace vcodec;
    DecoderChannel decoder(rig, {});
    ASSERT_EQ(decoder.Open(coded), 0);
    rig.vpu.FailNthCommand(1, 0x4);
    ASSERT_EQ(decoder.Start(decoder.Request()), VEMO_CODEC_ERR_BUSY);
    VpuCodecInstance* instance = decoder.handle->pHandle;
    const std::pair<u32, RetCode> starts[] = {
        {0x1, RETCODE_QUEUEING_FAILURE},      {0x40, RETCODE_MEMORY_ACCESS_VIOLATION},
        {0x10000, RETCODE_VLC_BUF_FULL},      {0x20000, RETCODE_VPU_RESPONSE_TIMEOUT},
        {0x200000, RETCODE_FIRMWARE_REFUSED}, {0x800, RETCODE_FAILURE},
    };
    for (const auto& [reason, result] : starts) {
        rig.vpu.FailNthCommand(1, reason);
        EXPECT_EQ(VPU_DecStartOneFrame(instance, decoder.handle->picture), result) << reason;
    }
    ASSERT_EQ(decoder.Start(decoder.Request()), 0);
    ASSERT_EQ(rig.AwaitInterrupt(decoder.handle).value().event, VEMO_CODEC_IRQ_PICTURE_DONE);
    const std::pair<u32, RetCode> results[] = {
        {0x1, RETCODE_QUERY_FAILURE},    {0x800, RETCODE_REPORT_NOT_READY},    {0x40, RETCODE_MEMORY_ACCESS_VIOLATION},
        {0x10000, RETCODE_VLC_BUF_FULL}, {0x200000, RETCODE_FIRMWARE_REFUSED}, {0x4, RETCODE_QUERY_FAILURE},
    };
    for (const auto& [reason, result] : results) {
        rig.vpu.FailNthCommand(1, reason);
        VpuDecOutputInfo output{};
        EXPECT_EQ(VPU_DecGetOutputInfo(instance, &output), result) << reason;
    }
    EXPECT_EQ(VEMO_VDEC_DecodeFrameDone(decoder.handle, &decoder.done), 0);
    EXPECT_GE(decoder.done.displayIndex, 0);
}

TEST_F(Decoder, WarningsAndErrorsComeInTheRecord) {
    DecoderChannel decoder(rig, {.h265 = true});
    ASSERT_EQ(decoder.Open(coded), 0);
    const std::pair<sim::Vpu::Registers, u32> cases[] = {
        {{{0x1D4, 0x470000}}, 3 + 4 + 128},
        {{{0x1DC, 0}, {0x1D8, 0x500F}}, VEMO_VDEC_ERROR_PICTURE},
        {{{0x1DC, 0}, {0x1D8, 0x1234}}, VEMO_VDEC_ERROR_OTHER},
    };
    for (const auto& testCase : cases) {
        rig.vpu.tamper = [&](sim::Vpu::Registers& result) {
            for (const auto& [offset, value] : testCase.first) {
                result[offset] = value;
            }
        };
        ASSERT_EQ(decoder.Feed(coded.Stream()), 0);
        ASSERT_TRUE(decoder.Decode());
        EXPECT_EQ(decoder.done.result, testCase.second);
    }
    rig.vpu.tamper = nullptr;
}

}  // namespace
}  // namespace vemo::test
