// What libjpeg makes of the encoder's files, and what it writes itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include <unistd.h>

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

// What djpeg makes of a file, as RGB; empty when it refuses it. The file is the process's own, so that test runs
// side by side on one machine do not overwrite each other's.
Bytes Djpeg(const Bytes& file) {
    const std::string path = testing::TempDir() + "jpe_djpeg_" + std::to_string(getpid()) + ".jpg";
    std::FILE* written = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), written);
    std::fclose(written);
    std::FILE* tool = popen(("djpeg -strict " + path + " 2>/dev/null").c_str(), "r");
    u32 width = 0, height = 0, largest = 0;
    Bytes samples;
    if (std::fscanf(tool, "P6 %u %u %u", &width, &height, &largest) == 3 && std::fgetc(tool) != EOF) {
        samples.resize(3 * width * height);
        samples.resize(std::fread(samples.data(), 1, samples.size(), tool));
    }
    const bool taken = pclose(tool) == 0;
    std::remove(path.c_str());
    return taken ? samples : Bytes{};
}

// In dB, of the worst colour, against the scene as JFIF turns it into RGB.
double RgbPsnr(const Bytes& samples, const Scene& scene, u32 width) {
    double squares[3] = {};
    for (u32 pixel = 0; 3 * pixel < samples.size(); ++pixel) {
        const u32 x = pixel % width, y = pixel / width;
        const double luma = scene.Sample(0, x, y), cb = scene.Sample(1, x, y) - 128.0,
                     cr = scene.Sample(2, x, y) - 128.0;
        const double rgb[] = {luma + 1.402 * cr, luma - 0.344136 * cb - 0.714136 * cr, luma + 1.772 * cb};
        for (u32 colour = 0; colour < 3; ++colour) {
            squares[colour] += std::pow(samples[3 * pixel + colour] - std::clamp(rgb[colour], 0.0, 255.0), 2);
        }
    }
    return 10 * std::log10(255.0 * 255 * static_cast<double>(samples.size() / 3) / std::ranges::max(squares));
}

using JpeReference = JpeTest;

// The engine counts a line's pitch in units of 16 pixels. A stride that it would cut is refused, and every picture
// that is taken comes out as it went in.
TEST_F(JpeReference, EveryStrideTakenDecodesAsItsInputAndTheOthersAreRefused) {
    const struct {
        JpePicture picture;
        u32 result;
    } cases[] = {
        {{.width = 1928, .height = 66, .stride = 1928}, 17},
        {{.width = 1928, .height = 66, .stride = 1936}, 0},
        {{.width = 200, .height = 48, .format = VEMO_VENC_FORMAT_NV21}, 17},
        {{.width = 200, .height = 48, .format = VEMO_VENC_FORMAT_NV21, .stride = 208}, 0},
        {{.width = 200, .height = 48, .stride = 1000}, 17},
        {{.width = 1000, .height = 40, .format = VEMO_VENC_FORMAT_YUYV, .stride = 2000}, 17},
        {{.width = 1000, .height = 40, .format = VEMO_VENC_FORMAT_YUYV, .stride = 2016}, 0},
        // The engine would take 1,008 pixels, one byte short of a line.
        {{.width = 1000, .height = 40, .format = VEMO_VENC_FORMAT_YVYU, .stride = 2017}, 17},
        {{.width = 104, .height = 40, .format = VEMO_VENC_FORMAT_YVYU}, 17},
        {{.width = 112, .height = 40, .format = VEMO_VENC_FORMAT_YVYU}, 0},
    };
    for (const auto& [picture, result] : cases) {
        SCOPED_TRACE(testing::Message() << "format " << picture.format << ", " << picture.width << " wide, stride "
                                        << picture.stride);
        JpeChannel stream(rig, picture);
        stream.SetQuality(90);
        const VencInputFrame frame = stream.Frame(Scene{}.Place(board, picture));
        const u32 fired = stream.Fire(frame);
        EXPECT_EQ(fired, result);
        if (fired == 0) {
            const Bytes samples = Djpeg(stream.Collect());
            ASSERT_EQ(samples.size(), 3u * picture.width * picture.height);
            EXPECT_GT(RgbPsnr(samples, {}, picture.width), 30);
        }
    }
}

// A ring is counted in rows of blocks, 16 lines for 4:2:0 and 8 for 4:2:2, in registers of 11 bits that drop the low
// 8 bits of each address. The picture starts at its start line's row, and goes on at the ring's start after its last.
TEST_F(JpeReference, EveryRingTakenIsReadAsItsRegistersSayAndTheOthersAreRefused) {
    constexpr u32 kNv21 = VEMO_VENC_FORMAT_NV21, kYuyv = VEMO_VENC_FORMAT_YUYV;
    const struct {
        JpePicture picture;
        u16 ringHeight;
        u16 startLine;
        u32 offset = 0;  // of the ring, from 256 bytes
        u32 result = 0;
        u32 chromaOffset = 0;  // of its chroma plane, from 256 bytes
    } cases[] = {
        {{.width = 48, .height = 48, .stride = 48}, 64, 32},
        // The ring's chroma would start 128 bytes past 256.
        {{.width = 48, .height = 48, .stride = 48}, 64, 16, 0, 17},
        // Its start row would be on 256, but its first row not.
        {{.width = 48, .height = 48, .stride = 48}, 64, 16, 0, 17, 128},
        {{.width = 80, .height = 32, .format = kNv21, .stride = 80}, 48, 16, 0, 17},
        {{.width = 64, .height = 48, .format = kNv21, .stride = 96}, 64, 48},
        {{.width = 64, .height = 32, .stride = 64}, 64, 0, 16, 17},
        // Not whole rows of blocks: a warning only, and the engine takes the rows that start in them.
        {{.width = 64, .height = 48, .stride = 64}, 72, 40},
        {{.width = 64, .height = 16, .format = kYuyv}, 16, 8},
        {{.width = 64, .height = 32, .format = kYuyv, .stride = 256}, 40, 20},
        {{.width = 64, .height = 16, .format = kYuyv}, 12, 0, 16, 17},
        // Rows of blocks below one, past the last, or above 2,048.
        {{.width = 64, .height = 16}, 0, 0, 0, 17},
        {{.width = 64, .height = 16}, 8, 0, 0, 17},
        {{.width = 64, .height = 16, .format = kYuyv}, 7, 0, 0, 17},
        {{.width = 64, .height = 32}, 64, 64, 0, 17},
        {{.width = 64, .height = 32, .format = kYuyv}, 64, 1000, 0, 17},
        {{.width = 16, .height = 32, .stride = 32}, 32768, 32752},
        {{.width = 16, .height = 32, .stride = 32}, 32784, 32752, 0, 17},
        {{.width = 16, .height = 32}, 65535, 0, 0, 17},
        {{.width = 16, .height = 16, .format = kYuyv}, 16384, 16376},
        {{.width = 16, .height = 16, .format = kYuyv}, 16392, 0, 0, 17},
        {{.width = 16, .height = 16, .format = kYuyv}, 32768, 0, 0, 17},
    };
    for (const auto& [picture, ringHeight, startLine, offset, result, chromaOffset] : cases) {
        SCOPED_TRACE(testing::Message() << "format " << picture.format << ", stride " << picture.stride << ", ring of "
                                        << ringHeight << " lines from " << startLine << " at +" << offset
                                        << ", chroma +" << chromaOffset);
        const bool packed = picture.IsPacked();
        const u32 rowLines = packed ? 8 : 16;
        const u32 pitch = std::max(packed ? picture.Stride() / 2 : picture.Stride(), picture.width);
        const u32 rows = ringHeight / rowLines, startRow = startLine / rowLines;
        const u32 lumaBytes = (ringHeight * picture.Stride() + 255) / 256 * 256;
        const sim::Memory::Buffer ring = board.Allocate(offset + lumaBytes + (packed ? 0 : lumaBytes / 2));
        const u32 luma = Raw(ring.bus) + offset, chroma = packed ? 0 : luma + lumaBytes + chromaOffset;
        const auto ringLine = [&](u32 line, u32 lines) {
            return ((startRow + line / lines) % rows * lines + line % lines) * picture.Stride();
        };
        if (rows != 0) {
            Scene{}.Draw(picture, ring.bytes.subspan(offset),
                         {[&](u32 line) { return ringLine(line, rowLines); },
                          [&](u32 line) { return lumaBytes + ringLine(line, 8); }});
        }

        JpeChannel stream(rig, picture);
        stream.SetQuality(90);
        VencInputFrame frame = stream.Frame(ring.bus, queue);
        frame.inputMode = VEMO_JPE_INPUT_RING;
        frame.luma.address = luma;
        frame.chroma.address = chroma;
        frame.ringHeight = ringHeight;
        frame.startLine = startLine;
        const u32 started = rig.engine.PicturesStarted();
        ASSERT_EQ(stream.Fire(frame), result);
        if (result != 0) {
            EXPECT_EQ(stream.Status(), u32{VEMO_JPE_STATUS_IDLE});
            EXPECT_EQ(rig.engine.PicturesStarted(), started);
            continue;
        }
        const Bytes samples = Djpeg(stream.Collect());
        ASSERT_EQ(samples.size(), 3u * picture.width * picture.height);
        EXPECT_GT(RgbPsnr(samples, {}, picture.width), 30);

        const u32 ringLuma = luma + startRow * rowLines * pitch * (packed ? 2 : 1);
        const u32 ringChroma = packed ? 0 : chroma + startRow * pitch * 16 / 2;
        const u32 planes[] = {packed ? 0 : luma, chroma, ringLuma, ringChroma};
        std::map<u32, u32> expected{{0x19, rows - 1 - startRow}, {0x1A, rows - 1}};
        for (u32 index = 0; const u32 reg : {0x06, 0x0A, 0x12, 0x14}) {
            expected[reg] = planes[index] >> 8 & 0xFFFF;
            expected[reg + 1] = planes[index++] >> 24;
        }
        for (const auto& [reg, value] : expected) {
            EXPECT_EQ(rig.engine.Peek(reg), value) << "register " << std::hex << reg;
        }
        const std::string warning = sim::Format("u16RingBufStartline:%u, u16RingBufHeight: %u.", startLine, ringHeight);
        EXPECT_EQ(board.Logged(warning), (ringHeight | startLine) % 16 != 0);
    }
}

// A camera's NV12 picture with the chroma plane behind the luma, as examples/capture lays it out. The engine's
// address registers drop the low 8 bits, so right behind a luma plane of 480 x 270 bytes, 64 bytes past a multiple of
// 256, the chroma plane is refused; from the next multiple of 256 the picture decodes whole.
TEST_F(JpeReference, ACapturedPictureDecodesWhenItsChromaStartsOn256Bytes) {
    const JpePicture picture{.width = 480, .height = 270};
    const u32 lumaBytes = picture.width * picture.height;
    const struct {
        u32 chromaOffset;
        u32 result;
    } cases[] = {{lumaBytes, 17}, {(lumaBytes + 255) / 256 * 256, 0}};
    const sim::Memory::Buffer memory = board.Allocate(picture.Bytes());
    for (const auto& [chromaOffset, result] : cases) {
        SCOPED_TRACE(testing::Message() << "chroma at +" << chromaOffset);
        Scene{}.Draw(picture, memory.bytes,
                     {[&](u32 line) { return line * picture.width; },
                      [&](u32 line) { return chromaOffset + line * picture.width; }});
        JpeChannel stream(rig, picture);
        stream.SetQuality(90);
        VencInputFrame frame = stream.Frame(memory.bus, queue);
        frame.chroma = {.address = Raw(memory.bus) + chromaOffset, .stride = picture.width};
        ASSERT_EQ(stream.Fire(frame), result);
        if (result != 0) {
            EXPECT_TRUE(board.Logged("Need 256 Align"));
            continue;
        }
        const Bytes samples = Djpeg(stream.Collect());
        ASSERT_EQ(samples.size(), 3u * picture.width * picture.height);
        EXPECT_GT(RgbPsnr(samples, {}, picture.width), 30);
    }
}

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
