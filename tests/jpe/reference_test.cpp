// What libjpeg makes of the encoder's files, and what it writes itself.
#include <cmath>
#include <cstdio>

#include "tests/jpe/scene.h"

// It needs FILE and size_t before it.
#include <jpeglib.h>

namespace vemo::test {
namespace {

struct Decoded {
    u32 width;
    u32 height;
    u32 restartInterval;
    long warnings;
    Bytes samples;  // Y, Cb and Cr for each pixel
};

Decoded Decode(const Bytes& file) {
    jpeg_error_mgr errors;
    jpeg_decompress_struct decoder{.err = jpeg_std_error(&errors)};
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, file.data(), file.size());
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_YCbCr;
    jpeg_start_decompress(&decoder);
    Decoded decoded{decoder.output_width, decoder.output_height, decoder.restart_interval};
    decoded.samples.resize(3 * decoded.width * decoded.height);
    while (decoder.output_scanline < decoded.height) {
        JSAMPROW row = &decoded.samples[3 * decoded.width * decoder.output_scanline];
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    decoded.warnings = errors.num_warnings;
    jpeg_destroy_decompress(&decoder);
    return decoded;
}

// As `cjpeg -baseline -quality`.
Bytes ReferenceFile(int quality) {
    jpeg_error_mgr errors;
    jpeg_compress_struct encoder{.err = jpeg_std_error(&errors)};
    jpeg_create_compress(&encoder);
    Bytes file(4096);
    u8* data = file.data();
    unsigned long size = file.size();
    jpeg_mem_dest(&encoder, &data, &size);
    encoder.image_width = encoder.image_height = 1;
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    u8 pixel[3] = {};
    JSAMPROW row = pixel;
    jpeg_write_scanlines(&encoder, &row, 1);
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    return file;
}

// In dB, of the worst component.
double Psnr(const Decoded& decoded, const Scene& scene, u32 left = 0, u32 top = 0) {
    double squares[3] = {};
    for (u32 index = 0; index < decoded.samples.size(); ++index) {
        const u32 pixel = index / 3;
        const u8 wanted = scene.Sample(index % 3, left + pixel % decoded.width, top + pixel / decoded.width);
        squares[index % 3] += std::pow(decoded.samples[index] - wanted, 2);
    }
    return 10 * std::log10(255.0 * 255 * decoded.width * decoded.height / std::ranges::max(squares));
}

using JpeReference = JpeTest;

TEST_F(JpeReference, EveryFormatDecodesWholeAndCroppedDirectAndQueued) {
    const Bytes comment{'A', 0xFF, 'B'};
    for (u32 format = 0; format < 4; ++format) {
        // Neither size is a whole number of macroblocks.
        for (const CodecRect crop : {CodecRect{0, 0, 328, 70}, CodecRect{256, 16, 56, 50}}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", x " << crop.x);
            JpeChannel stream(rig, {.width = 328, .height = 70, .format = format, .stride = format < 2 ? 4352u : 672u});
            const BusAddr pixels = Scene{}.Place(board, stream.picture);
            ASSERT_EQ(stream.Set(E_VEMO_JPE_CROP, VencCropParam{.rect = crop}), 0u);
            stream.SetQuality(90);
            const Bytes plain = stream.Encode(pixels);

            stream.Set(E_VEMO_JPE_RESTART, JpeRestartParam{.rows = 1}, 2);
            stream.Set(E_VEMO_JPE_USER_DATA, VencUserDataParam{.data = comment.data(), .length = 3});
            const Bytes marked = stream.Encode(pixels, queue);

            ASSERT_FALSE(plain.empty() || marked.empty()) << board.Log();
            for (const Decoded& decoded : {Decode(plain), Decode(marked)}) {
                EXPECT_EQ(std::pair(decoded.width, decoded.height), std::pair(crop.width, crop.height));
                EXPECT_EQ(decoded.warnings, 0);
                EXPECT_GT(Psnr(decoded, {}, crop.x, crop.y), 39);
            }
            EXPECT_EQ(Decode(marked).restartInterval, (crop.width + 15) / 16);
            EXPECT_EQ(Payloads(marked, kCom), (Bytes{'A', 0xFF, 0x00, 'B'}));
            EXPECT_THAT(std::span(marked).last(2), testing::ElementsAre(0xFF, 0xD9));
        }
    }
}

TEST_F(JpeReference, TablesAreThoseOfLibjpegAtEveryQuality) {
    for (u32 quality = 1; quality <= 90; ++quality) {
        channel.SetQuality(quality);
        const Bytes file = channel.Encode(source);
        const Bytes reference = ReferenceFile(static_cast<int>(quality));
        EXPECT_EQ(Payloads(file, kDqt), Payloads(reference, kDqt)) << quality;
        EXPECT_EQ(Payloads(file, kDht), Payloads(reference, kDht)) << quality;
    }
}

TEST_F(JpeReference, AQualityStepLastsOnePictureAndStopsAtTheLimits) {
    const Bytes before = channel.Encode(source);
    for (const auto& [step, quality] : {std::pair<s8, int>{20, 50}, {100, 1}, {-100, 90}}) {
        channel.Set(E_VEMO_VENC_REENCODE, VencReencodeParam{.qpStep = step});
        EXPECT_EQ(Payloads(channel.Encode(source), kDqt), Payloads(ReferenceFile(quality), kDqt));
        EXPECT_EQ(channel.Encode(source), before);
    }
}

TEST_F(JpeReference, OwnTablesReachHeaderAndEngineAlike) {
    JpeRcParam rc = channel.RateControl();
    rc.qFactor = 0;
    for (u32 index = 0; index < 64; ++index) {
        // Far from its own transpose, and with zeros.
        rc.lumaTable[index] = rc.chromaTable[index] = static_cast<u8>(index / 8 * 2);
    }
    channel.Set(E_VEMO_JPE_RC, rc, 2);
    rig.engine.tableWritesToLose = 9;
    EXPECT_GT(Psnr(Decode(channel.Encode(source)), {}), 42);

    VEMO_JPE_SetParam(channel.context, E_VEMO_VENC_STREAM_OFF, nullptr);
    EXPECT_EQ(Payloads(channel.Encode(source), kDqt), Payloads(ReferenceFile(50), kDqt));
}

}  // namespace
}  // namespace vemo::test
