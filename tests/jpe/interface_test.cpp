// Parameters, refusals, and what goes into a header.
#include "tests/jpe/scene.h"

namespace vemo::test {
namespace {

using JpeInterface = JpeTest;

// Apart from the null, the arguments are valid wherever a call takes more, so the null alone
// explains the 6. The calls stand in an array to be checked together, and braces run them in
// order.
TEST_F(JpeInterface, RefusesNullPointers) {
    JpeContext* context = nullptr;
    u32 status = 0;
    VencInternalBuffers buffers{};
    const u32 results[] = {
        VEMO_JPE_CreateDevice(0, nullptr),
        VEMO_JPE_DestroyDevice(nullptr),
        VEMO_JPE_GetDevConfig(rig.device, E_VEMO_VENC_SIZE_LIMITS, nullptr),
        VEMO_JPE_CreateInstance(nullptr, &context),
        VEMO_JPE_CreateInstance(rig.device, nullptr),
        VEMO_JPE_DestroyInstance(nullptr),
        VEMO_JPE_SetParam(nullptr, E_VEMO_VENC_STREAM_OFF, nullptr),
        VEMO_JPE_SetParam(channel.context, E_VEMO_JPE_RC, nullptr),
        VEMO_JPE_GetParam(channel.context, E_VEMO_JPE_RC, nullptr),
        VEMO_JPE_EncodeOneFrame(channel.context, nullptr),
        VEMO_JPE_BarrierOneFrame(nullptr),
        VEMO_JPE_EncodeFrameDone(channel.context, nullptr),
        VEMO_JPE_QueryBufSize(nullptr, &buffers),
        VEMO_JPE_EncodeAddOutBuff(channel.context, nullptr),
        VEMO_JPE_EncodeCancel(nullptr),
        VEMO_JPE_CheckInstanceStatus(nullptr, &status),
    };
    EXPECT_THAT(results, testing::Each(6u));
    JpeEngineStatus engine{};
    // Neither pointer is null here: the call has a refusal of its own, with another code.
    EXPECT_EQ(VEMO_JPE_GetEngStatus(rig.device, &engine), 9u);
}

TEST_F(JpeInterface, ChecksIdsAndHeaders) {
    // The header has to be filled in anew for each call. The first call clears it in the caller's
    // struct, so using the struct again is refused.
    VencSchedulingInfo scheduling = Sized(VencSchedulingInfo{}, 2);
    EXPECT_EQ(VEMO_JPE_GetDevConfig(nullptr, E_VEMO_VENC_SCHEDULING, &scheduling), 0u);
    EXPECT_EQ(scheduling.picturesPerChannel, 2);
    EXPECT_EQ(VEMO_JPE_GetDevConfig(nullptr, E_VEMO_VENC_SCHEDULING, &scheduling), 3u) << "it clears its own header";
    // The rate control needs the header number 2, as the calls further down pass it; with 1 it is
    // refused.
    EXPECT_EQ(channel.Set(E_VEMO_JPE_RC, channel.RateControl(), 1), 3u);
    EXPECT_EQ(channel.Set(E_VEMO_VENC_INPLACE, CodecFlagParam{}), 0u);
    EXPECT_EQ(channel.Set(E_VEMO_KFE_CROP, VencCropParam{}), 8u);
    // Stream off forgets the queue, which may be gone by the next picture.
    channel.Encode(source, queue);
    VEMO_JPE_SetParam(channel.context, E_VEMO_VENC_STREAM_OFF, nullptr);
    // The count of commands is taken after stream off and must not grow, which shows that the
    // barrier no longer reaches the queue it was last used with.
    const u32 queued = queue->GetCurrentCmdqNumber(queue);
    EXPECT_EQ(VEMO_JPE_BarrierOneFrame(channel.context), 0u);
    EXPECT_EQ(queue->GetCurrentCmdqNumber(queue), queued);
    // The comment's buffer holds 1,024 bytes that are all 0xFF, each followed by a 0.
    const Bytes text(1025, 0xFF);
    // 1025 is one byte over the limit. The call after it has a length but no data.
    EXPECT_EQ(channel.Set(E_VEMO_JPE_USER_DATA, VencUserDataParam{.data = text.data(), .length = 1025}), 3u);
    EXPECT_EQ(channel.Set(E_VEMO_JPE_USER_DATA, VencUserDataParam{.length = 1}), 3u);

    // Q-factors outside 1 to 90 for a constant bit rate, and a threshold off 16 bytes, fall back to the defaults.
    // The ends of the range are kept.
    const std::pair<u32, u32> limits[][2] = {{{91, 0}, {90, 1}}, {{0, 91}, {90, 1}}, {{1, 90}, {1, 90}}};
    for (const auto& [given, kept] : limits) {
        JpeRcParam rc = channel.RateControl();
        rc.mode = VEMO_JPE_RC_CONSTANT_BIT_RATE;
        std::tie(rc.maxQFactor, rc.minQFactor) = given;
        channel.Set(E_VEMO_JPE_RC, rc, 2);
        rc = channel.RateControl();
        EXPECT_EQ(std::pair(rc.maxQFactor, rc.minQFactor), kept) << given.first << " " << given.second;
    }
    // 24 is no multiple of 16 and becomes 0, while 32 is kept.
    for (const auto& [threshold, kept] : {std::pair{24u, 0u}, {32u, 32u}}) {
        channel.Set(E_VEMO_VENC_REENCODE, VencReencodeParam{.limits = {threshold}});
        EXPECT_EQ(channel.Get<VencReencodeParam>(E_VEMO_VENC_REENCODE).limits[0], kept);
    }
}

TEST_F(JpeInterface, KeepsSizesWithinTheEngine) {
    const auto resize = [&](u32 width, u32 height, u32 format = VEMO_VENC_FORMAT_NV12) {
        return channel.Set(E_VEMO_JPE_RESOLUTION, VencResolutionParam{{}, width, height, format});
    };
    const auto crop = [&](CodecRect rect) { return channel.Set(E_VEMO_JPE_CROP, VencCropParam{.rect = rect}); };
    const auto cropWidth = [&] { return channel.Get<VencCropParam>(E_VEMO_JPE_CROP).rect.width; };

    // Braces evaluate from left to right, so the crop is judged against the 640x480 just set. That
    // size also stays in force for the refusals that follow.
    EXPECT_THAT((std::array{resize(8192, 8192), resize(16, 16368), resize(16, 16376, VEMO_VENC_FORMAT_YUYV),
                            resize(640, 480), crop({256, 16, 16, 16})}),
                testing::Each(0u));
    // Several of these would pass if the sums wrapped at 32 bits. 8192 * 0x80000 is 2^32 and would
    // wrap to 0, and 0xFFFFFF00 + 512 would wrap to 256, which lies inside the width. Others go
    // just past the edge: 256 + 392 = 648 against 640, and 16 + 472 = 488 against 480.
    EXPECT_THAT((std::array{resize(644, 480), resize(8, 16), resize(8200, 16), resize(8192, 8194), resize(16, 16370),
                            resize(8192, 0x80000), resize(16, 0xFFFFFFFE), crop({128, 0, 16, 16}), crop({0, 8, 16, 16}),
                            crop({256, 0, 392, 16}), crop({0, 16, 16, 472}), crop({0xFFFFFF00, 0, 512, 16}),
                            crop({0, 0xFFFFFFF0, 16, 32}), crop({0, 0, 16, 8})}),
                testing::Each(3u));

    // The size is the same as before and only the format changes, so the crop survives with its
    // width of 16.
    resize(640, 480, VEMO_VENC_FORMAT_YVYU);
    EXPECT_EQ(cropWidth(), 16u);
    // The call reports the unknown format and keeps the old one, but the new size is taken, and
    // with it the crop goes back to the whole width of 320.
    EXPECT_EQ(resize(320, 240, 7), 3u);
    EXPECT_EQ(cropWidth(), 320u);
    EXPECT_EQ(channel.Get<VencResolutionParam>(E_VEMO_JPE_RESOLUTION).format, u32{VEMO_VENC_FORMAT_YVYU});

    // An interval that does not fit the header's 16 bits, or spans all the macroblock rows, means none.
    const struct {
        u32 width;
        u32 height;
        u16 rows;
        u16 kept;
    } restarts[] = {
        {4096, 16000, 255, 255},
        {4096, 16000, 256, 0},
        {4096, 16000, 1000, 0},
        {640, 480, 29, 29},
        {640, 480, 30, 0},
        // The last macroblock row is a part one.
        {640, 488, 30, 30},
        {640, 488, 31, 0},
    };
    for (const auto& [width, height, rows, kept] : restarts) {
        // The size comes first, since the interval is checked against the size in force when it is
        // set.
        resize(width, height);
        channel.Set(E_VEMO_JPE_RESTART, JpeRestartParam{.rows = rows}, 2);
        EXPECT_EQ(channel.Get<JpeRestartParam>(E_VEMO_JPE_RESTART, 2).rows, kept) << rows;
    }
}

TEST_F(JpeInterface, RefusedFramesLeaveNothingBehind) {
    // This file is the measure for what a refusal leaves behind: after each refused frame, an
    // ordinary encode through the same queue must give it again, byte for byte.
    const Bytes good = channel.Encode(source, queue);
    const u32 header = channel.done.info.headerSize;
    const auto inMode = [](u32 mode, u32 imiMode = 0) {
        // The closure copies its two modes, because it is called after inMode has returned.
        return [=](VencInputFrame& frame) { frame.inputMode = mode, frame.sram.eImiMode = imiMode; };
    };
    const JpePicture& picture = channel.picture;
    const auto resize = [&](u32 format, u32 width) {
        channel.Set(E_VEMO_JPE_RESOLUTION, VencResolutionParam{{}, width, picture.height, format});
    };
    // Packed 4:2:2 on chip, with the sizes of its two planes.
    const auto onChip422 = [&](u32 width, u32 lumaSize, u32 chromaSize) {
        return [=](VencInputFrame& frame) {
            resize(VEMO_VENC_FORMAT_YUYV, width), inMode(VEMO_JPE_INPUT_IMI, 1)(frame);
            frame.luma.size = lumaSize, frame.chroma.size = chromaSize;
        };
    };
    // Each function spoils a good frame in one respect, so the code can be put down to that one
    // thing. Sizes are tested one byte short: at a width of 64, 32 lines of luma are 2048 bytes,
    // so 2047 fails, and 16 lines of chroma are 1024, so 1023 fails. For packed 4:2:2, 72 * 32 =
    // 2304 is just enough, and the misaligned output is then what gets refused.
    const std::pair<std::function<void(VencInputFrame&)>, u32> cases[] = {
        {[](auto& frame) { frame.luma.address = 0; }, 17},
        {[](auto& frame) { frame.luma.address += 16; }, 17},
        {[](auto& frame) { frame.chroma.address += 128; }, 17},
        {[](auto& frame) { frame.luma.stride = 16384; }, 17},
        {[](auto& frame) { frame.inputMode = VEMO_JPE_INPUT_RING, frame.luma.stride = 72; }, 17},
        {[](auto& frame) { frame.inputMode = VEMO_JPE_INPUT_RING, frame.luma.stride = 16384; }, 17},
        {[](auto& frame) { frame.inputMode = VEMO_JPE_INPUT_RING, frame.ringHeight = 0; }, 17},
        {[](auto& frame) { frame.crAddress = 0x80000000; }, 17},
        {[](auto& frame) { frame.outputAddress += 8; }, 17},
        {[](auto& frame) { frame.outputKernelAddress = nullptr; }, 17},
        {[&](auto& frame) { frame.outputSize = header; }, 3},
        {[](auto& frame) { frame.inputMode = VEMO_JPE_INPUT_RING, frame.cmdq = nullptr; }, 3},
        {inMode(VEMO_JPE_INPUT_FRAME_RING), 3},
        {inMode(VEMO_JPE_INPUT_IMI), 8},
        {inMode(VEMO_JPE_INPUT_IMI, 1), 12},
        // 32 lines of luma, and for 4:2:0 16 of chroma.
        {[&](auto& frame) { inMode(VEMO_JPE_INPUT_IMI, 1)(frame), frame.luma.size = 2047, frame.chroma.size = 1024; },
         12},
        {[&](auto& frame) { inMode(VEMO_JPE_INPUT_IMI, 1)(frame), frame.luma.size = 2048, frame.chroma.size = 1023; },
         12},
        // Packed 4:2:2 needs the same 32 bytes for each column of pixels, in its first size alone; with enough, the
        // output buffer is checked next.
        {onChip422(64, 2047, 1024), 12},
        {[&](auto& frame) { onChip422(72, 2304, 0)(frame), frame.outputAddress += 8; }, 17},
        {inMode(VEMO_JPE_INPUT_EMI), 3},
        {[&](auto& frame) { inMode(VEMO_JPE_INPUT_EMI)(frame), frame.luma.address = 0; }, 17},
        {inMode(5), 3},
    };
    for (u32 index = 0; const auto& [spoil, result] : cases) {
        VencInputFrame frame = channel.Frame(source, queue);
        spoil(frame);
        EXPECT_EQ(channel.Fire(frame), result) << "case " << index;
        ++index;
        // The settings have to be back before the encode, or its file could not match.
        resize(picture.format, picture.width);
        EXPECT_EQ(channel.Encode(source, queue), good);
    }
    channel.Set(E_VEMO_JPE_CROP, VencCropParam{.rect = {0, 0, 32, 32}});
    VencInputFrame ring = channel.Frame(source, queue);
    ring.inputMode = VEMO_JPE_INPUT_RING;
    ring.ringHeight = 48;
    EXPECT_EQ(channel.Fire(ring), 3u) << "a ring is not cropped";
    // Both counts are taken when the bit rate is set, and the refusal comes with the next fire.
    // 65536 is the first that does not fit 16 bits.
    for (const u32 pictures : {0u, 65536u}) {
        channel.SetBitRate(1'000'000, pictures);
        EXPECT_EQ(channel.Fire(channel.Frame(source)), 3u);
    }
}

TEST_F(JpeInterface, NeedsAResolutionAndAUsableWorkBuffer) {
    // The new context has no resolution yet, and that is the reason for the refusal, as the frame
    // is one that suits the fixture's channel. It can still be asked for the size of its work
    // buffer.
    JpeContext* fresh = nullptr;
    VEMO_JPE_CreateInstance(rig.device, &fresh);
    VencInputFrame frame = channel.Frame(source);
    EXPECT_EQ(VEMO_JPE_EncodeOneFrame(fresh, &frame), 3u);
    VencInternalBuffers asked = Sized(VencInternalBuffers{});
    VEMO_JPE_QueryBufSize(fresh, &asked);
    EXPECT_EQ(asked.workSize, 4096u);
    VEMO_JPE_DestroyInstance(fresh);

    const sim::Memory::Buffer work = board.chip.memory.AllocateAt(BusAddr{0x80001000}, 4096);
    const auto streamOn = [&](u32 offset, u32 size) {
        // The offset moves the bus address alone, so a work buffer can be tried off its alignment.
        return channel.Set(E_VEMO_VENC_STREAM_ON, VencInternalBuffers{{}, work.data(), Raw(work.bus) + offset, size});
    };
    EXPECT_EQ(streamOn(0, 600), 17u);
    EXPECT_EQ(streamOn(16, 2048), 17u);
    // After a refused stream on, the context has no work buffer to use, so a frame that was good
    // before is refused.
    EXPECT_EQ(channel.Fire(frame), 3u);
    EXPECT_EQ(streamOn(0, 4096), 0u);
    EXPECT_EQ(channel.Fire(frame), 17u) << "the work buffer is on the other memory interface";

    // One block on the work buffer's side of memory takes both the source, at its start, and the
    // output, at 0x8000.
    const sim::Memory::Buffer far = board.chip.memory.AllocateAt(BusAddr{0x80100000}, 0x10000);
    frame = channel.Frame(far.bus, queue);
    frame.outputAddress = Raw(far.bus) + 0x8000;
    frame.outputKernelAddress = far.data() + 0x8000;
    const size_t size = channel.Encode(frame).size();
    // 0xD9 is the second byte of the marker that ends a JPEG. Finding it at the last place of the
    // file shows that the output really went to this block.
    EXPECT_EQ(far.bytes[0x8000 + size - 1], 0xD9);
    // The work buffer is fine for the frame above but not for this one, whose source lies on the
    // other interface.
    EXPECT_EQ(channel.Fire(channel.Frame(source)), 17u);
    // From on-chip memory the work buffer goes with the output.
    VencInputFrame onChip = channel.Frame(source, queue);
    onChip.inputMode = VEMO_JPE_INPUT_IMI;
    onChip.sram.eImiMode = VEMO_CODEC_IMI_PER_PICTURE;
    // The sizes are made far larger than the on-chip check needs, so that it cannot be what
    // decides.
    onChip.luma.size = onChip.chroma.size = 1 << 20;
    onChip.outputAddress = Raw(far.bus) + 0x8000;
    onChip.outputKernelAddress = far.data() + 0x8000;
    EXPECT_FALSE(channel.Encode(onChip).empty());
}

TEST_F(JpeInterface, HeaderModeSendsAHeaderOnlyWhenTheReaderLacksIt) {
    channel.Set(E_VEMO_JPE_HEADER_MODE, CodecFlagParam{.enable = 1});
    // With the table port dead the fire fails, and the header meant for that picture must not
    // count as sent. The next encode therefore still has to carry it.
    rig.engine.tablePortDead = true;
    EXPECT_EQ(channel.Fire(channel.Frame(source)), 3u);
    rig.engine.tablePortDead = false;

    const Bytes first = channel.Encode(source);
    const u32 header = channel.done.info.headerSize;
    EXPECT_GT(header, 600u);
    // The second file is the first without its header, as nothing changed between the two.
    EXPECT_EQ(channel.Encode(source), Bytes(first.data() + header, first.data() + first.size()));
    // Setting the quality brings the header back. The file equals the first in full, so setting
    // the value that was in force already is enough.
    channel.SetQuality(70);
    EXPECT_EQ(channel.Encode(source), first);
}

// The padding ends the header on 16 bytes, with at least one byte, or four for the quality at a constant bit rate.
TEST_F(JpeInterface, ACommentOfAnyLengthGoesIntoTheNextPictureOnly) {
    // The text as written and its padding add up to 9, or to 25 and so on by 16. One 0xFF takes 2
    // bytes and leaves 7; five take 10, which is past 9, and so need 15. Nine plain bytes would
    // leave 0, less than the one byte required, so they get 16. At a constant bit rate, six would
    // leave 3, less than four, and get 19.
    const struct {
        u8 text;
        u32 length;
        bool constantBitRate;
        u32 padding;
    } cases[] = {
        {0xFF, 1, false, 7},    {0xFF, 2, false, 5},  {0xFF, 3, false, 3},  {0xFF, 4, false, 1},
        {0xFF, 5, false, 15},   {0xFF, 6, false, 13}, {0xFF, 7, false, 11}, {0xFF, 8, false, 9},
        {0xFF, 1024, false, 9}, {'a', 9, false, 16},  {'a', 5, true, 4},    {'a', 6, true, 19},
    };
    for (const auto& [byte, length, constantBitRate, padding] : cases) {
        SCOPED_TRACE(testing::Message() << "length " << length << (constantBitRate ? ", constant bit rate" : ""));
        const Bytes text(length, byte);
        // The constant bit rate is not switched off again, so its cases have to stay at the end of
        // the table.
        if (constantBitRate) {
            channel.SetBitRate(1'000'000, 30);
        }
        // The comment is set while a picture is already under way. That one must come out without
        // it, and the next one with it.
        ASSERT_EQ(channel.Fire(channel.Frame(source)), 0u);
        channel.Set(E_VEMO_JPE_USER_DATA, VencUserDataParam{.data = text.data(), .length = length});
        EXPECT_EQ(Payloads(channel.Collect(), kCom).size(), 0u);
        const Bytes file = channel.Encode(source);
        // An 0xFF in the text is followed by a 0 in the file, which doubles the length.
        EXPECT_EQ(Payloads(file, kCom).size(), (byte == 0xFF ? 2 : 1) * length);
        EXPECT_EQ(Payloads(file, kApp15).size(), padding);
        EXPECT_EQ(channel.done.info.headerSize % 16, 0u);
    }
}

TEST_F(JpeInterface, FlushesHeaderAndDumpThroughTheCallback) {
    // The callback cannot capture, so the sizes go into a static list, which is cleared first in
    // case the test runs again.
    static std::vector<u32> sizes;
    sizes.clear();
    VencInputFrame frame = channel.Frame(source);
    frame.flush = [](void*, u32 size) { return sizes.push_back(size), 0; };
    channel.Encode(frame);
    // The flushes have to come in this order. The header size is read after the encode, as it is
    // not known before.
    EXPECT_THAT(sizes, testing::ElementsAre(channel.done.info.headerSize, 256, 256));
}

TEST(JpeLifetime, NothingIsFreedUnderItsUsers) {
    LoadedBoard board;
    JpeRig rig(board);
    JpeChannel channel(rig);
    ASSERT_EQ(channel.Fire(channel.Frame(Scene{}.Place(board, channel.picture))), 0u);
    // A picture is still under way, so the context must stay. The device's handle can be given up,
    // but just once.
    EXPECT_EQ(VEMO_JPE_DestroyInstance(channel.context), 3u);
    EXPECT_EQ(VEMO_JPE_DestroyDevice(rig.device), 0u);
    EXPECT_EQ(VEMO_JPE_DestroyDevice(rig.device), 3u);
    // The device still exists because the context uses it. Creating it again gives back a handle,
    // and the picture fired before can then be collected.
    VEMO_JPE_CreateDevice(0, &rig.device);
    EXPECT_FALSE(channel.Collect().empty());
}

TEST(JpeLifetime, SurvivesEveryFailedAllocation) {
    // In each round another allocation fails, so the device or the context may be left null. The
    // calls go on regardless and depend on null being refused without harm, up to the two that
    // destroy.
    ForEachFailedAllocation([](Board& board) {
        board.Load();
        JpeDevice* device = nullptr;
        JpeContext* context = nullptr;
        VEMO_JPE_CreateDevice(0, &device);
        VEMO_JPE_CreateInstance(device, &context);
        const u8 text = 'a';
        VencUserDataParam comment = Sized(VencUserDataParam{.data = &text, .length = 1});
        const u32 result = VEMO_JPE_SetParam(context, E_VEMO_JPE_USER_DATA, &comment);
        // The test runs both ways: code 3 has to come with the log line, and the line with the
        // code. If the context is already missing, the result is the one for null and nothing of
        // the kind is logged.
        EXPECT_EQ(result == 3, board.Logged("user data memory alloc fail"));
        VEMO_JPE_DestroyInstance(context);
        VEMO_JPE_DestroyDevice(device);
    });
}

}  // namespace
}  // namespace vemo::test
