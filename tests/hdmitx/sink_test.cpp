// What the driver learns from an EDID, sound or not, and what it then allows.
#include <cstring>

#include "hdmitx/hal/video_modes.h"
#include "tests/hdmitx/hdmitx_fixture.h"

namespace vemo::test {
namespace {

// The buffer is cut down to the length that the call reports, so the result shows how many bytes
// the driver claims as well as their values. The call's own result is ignored: a refusal shows as
// an empty result, because length starts at 0.
Bytes DataBlockOf(u8 tag, u8 extendedTag = 0, u32 room = 4) {
    Bytes bytes(room);
    u32 length = 0;
    KApi_HDMITx_GetEdidDataBlocks(tag, extendedTag, bytes.data(), room, &length);
    bytes.resize(length);
    return bytes;
}

// Starting from all ones keeps a call that writes nothing from passing for a sink without 3D.
u32 Structures3D(HdmitxDrvTiming timing) {
    u32 structures = ~0u;
    KApi_HDMITx_GetRx3DStructureFromEDID(timing, &structures);
    return structures;
}

TEST_F(HdmiTest, SinkQuestions) {
    Start();
    // Each question gets a fresh record and must succeed. The whole record is returned because
    // each type of question is answered in a field of its own.
    const auto ask = [&](u32 type, HdmitxTiming timing = 0) {
        VemoHdmitxSinkInfoConfig info{type};
        info.stColor.enTiming = timing;
        EXPECT_EQ(VemoHdmitxGetSinkInfo(hdmi, &info), VEMO_HDMITX_OK);
        return info;
    };
    // Byte 126 of an EDID's base block holds the number of extension blocks that follow.
    EXPECT_EQ(ask(VEMO_HDMITX_SINK_EDID_DATA).stEdid.au8EdidData[126], 4);
    EXPECT_TRUE(ask(VEMO_HDMITX_SINK_HDMI_SUPPORT).bHdmiSupport && ask(VEMO_HDMITX_SINK_HPD_STATUS).bHpdStatus);
    // The mask depends on the timing asked about: 8 is a single bit, at 2160p50, while 15 is all
    // four formats, at 2160p60.
    EXPECT_EQ(ask(VEMO_HDMITX_SINK_COLOR_FORMAT, VEMO_HDMITX_3840X2160P50).stColor.u32ColorFmtMask, 8u);
    EXPECT_EQ(ask(VEMO_HDMITX_SINK_COLOR_FORMAT, VEMO_HDMITX_3840X2160P60).stColor.u32ColorFmtMask, 15u);
    // An audio answer fills the room it is given: three bytes of descriptor, then a 0 up to the
    // default room of 4.
    EXPECT_EQ(DataBlockOf(HDMITX_TAG_AUDIO), (Bytes{0x09, 0x7F, 0x07, 0}));
    // The first three bytes are the HDMI Forum's identifier C4-5D-D8, lowest byte first. The
    // answer has seven bytes, so the default room of 4 would not do.
    EXPECT_EQ(DataBlockOf(HDMITX_TAG_FORUM, 0, 32), (Bytes{0xD8, 0x5D, 0xC4, 1, 120, 0x88, 0x03}));
    EXPECT_EQ(DataBlockOf(HDMITX_TAG_EXTENDED, HDMITX_EXT_TAG_COLORIMETRY), Bytes{0xC0});
    EXPECT_EQ(DataBlockOf(HDMITX_TAG_EXTENDED, HDMITX_EXT_TAG_HDR_STATIC), (Bytes{5, 1, 0, 0}));
    EXPECT_EQ(DataBlockOf(4), Bytes{});

    Replug(WithExtension(Hdmi(), kYuv444));
    EXPECT_EQ(ask(VEMO_HDMITX_SINK_COLOR_FORMAT).stColor.u32ColorFmtMask, 3u);
    Replug(WithExtension(Hdmi(), kYuv444, 4));
    EXPECT_EQ(ask(VEMO_HDMITX_SINK_COLOR_FORMAT).stColor.u32ColorFmtMask, 1u);

    // No question has type 7, so the call must fail even with a sink attached.
    VemoHdmitxSinkInfoConfig info{7};
    EXPECT_EQ(VemoHdmitxGetSinkInfo(hdmi, &info), VEMO_HDMITX_FAILED);
    sink.Unplug();
    board.Run(200ms);
    info.enType = VEMO_HDMITX_SINK_EDID_DATA;
    // Without a sink the question fails only after a wait: the caller is held for about 210 ms of
    // board time.
    const Time start = board.Now();
    EXPECT_EQ(VemoHdmitxGetSinkInfo(hdmi, &info), VEMO_HDMITX_FAILED);
    EXPECT_NEAR((board.Now() - start) / 1ms, 210, 10);
}

TEST_F(HdmiTest, BlocksByTagLengthsAndAbsentBlocks) {
    Start();
    Replug(WithExtension(Video({0, 19, 16}) + Hdmi() + Forum({1, 120, 0x88, 0x03}) + Extended(6, {5, 1})));
    // A reserved 0 is kept, and does not end the list.
    EXPECT_EQ(DataBlockOf(HDMITX_TAG_VIDEO, 0, 5), (Bytes{0, 19, 16, 0, 0}));
    // The length starts at 0xEE, so a 0 must have been written by the call. The 7 expected for the
    // vendor tag is the Forum block's three identifier bytes and four of payload; the 3 for the
    // extended tag is the tag byte 6 with 5 and 1.
    const auto lengthOf = [](u8 tag) {
        u8 length = 0xEE;
        EXPECT_TRUE(KApi_HDMITx_GetDataBlockLengthFromEDID(&length, tag));
        return length;
    };
    // The Forum block is the last with tag 3, and tag 8 has no entry.
    EXPECT_EQ((std::vector{lengthOf(HDMITX_TAG_AUDIO), lengthOf(HDMITX_TAG_VIDEO), lengthOf(HDMITX_TAG_VENDOR),
                           lengthOf(HDMITX_TAG_EXTENDED), lengthOf(HDMITX_TAG_FORUM)}),
              (std::vector<u8>{0, 3, 7, 3, 0}));

    // Emptying the log here makes the counts below cover the sweep alone.
    board.TakeLog();
    std::vector<std::pair<u32, u32>> given;
    // Only the extended tag is tried with many second tags, so the sweep makes 9 + 40 = 49 calls.
    for (u8 tag = 0; tag < 10; ++tag) {
        for (u8 extendedTag = 0; extendedTag < (tag == HDMITX_TAG_EXTENDED ? 40 : 1); ++extendedTag) {
            u8 bytes[32];
            u32 length = 0;
            if (KApi_HDMITx_GetEdidDataBlocks(tag, extendedTag, bytes, sizeof bytes, &length)) {
                given.emplace_back(tag, tag == HDMITX_TAG_EXTENDED ? extendedTag : 0);
            }
        }
    }
    EXPECT_EQ(given, (std::vector<std::pair<u32, u32>>{
                         {1, 0}, {2, 0}, {3, 0}, {7, 1}, {7, 5}, {7, 6}, {7, 14}, {7, 15}, {8, 0}}));
    // Nine of the 49 calls are answered, and 7 + 33 lines account for the 40 refused. Of the 33,
    // three come from plain tags and 30 from the 40 extended ones.
    EXPECT_EQ(board.CountInLog("NOT support!!"), 7u);
    EXPECT_EQ(board.CountInLog("Extended Tag 0 NOT support"), 1u);
    EXPECT_EQ(board.CountInLog("Invalid Argument"), 3u + 40 - 10);

    // This sink has no extension, so nothing of the one before may survive. Block 1 still reads
    // successfully, as zeros that must replace the 0xEE, and the audio and HDR answers are zeros
    // of full length, but the vendor answer is empty.
    Replug(BaseBlock(0));
    Bytes block(kBlockBytes, 0xEE);
    EXPECT_TRUE(KApi_HDMITx_GetEDIDData(block.data(), 1));
    EXPECT_EQ(block, Bytes(kBlockBytes, 0));
    EXPECT_EQ(DataBlockOf(HDMITX_TAG_EXTENDED, HDMITX_EXT_TAG_HDR_STATIC), Bytes(4, 0));
    EXPECT_EQ(DataBlockOf(HDMITX_TAG_AUDIO), Bytes(4, 0));
    EXPECT_EQ(DataBlockOf(HDMITX_TAG_VENDOR), Bytes{});
}

TEST_F(HdmiTest, DeepColourAndQuantisationRange) {
    // The driver is only loaded here, so the first two answers cannot rest on a sink and follow
    // from the timing and colour alone.
    board.Load();
    EXPECT_EQ(KApi_HDMITx_CheckEDIDQuantizationRange(HDMITX_640X480P60, HDMITX_COLOR_RGB), u32{HDMITX_RANGE_FULL});
    EXPECT_EQ(KApi_HDMITx_CheckEDIDQuantizationRange(HDMITX_1920X1080P60, HDMITX_COLOR_YUV444),
              u32{HDMITX_RANGE_LIMITED});
    hdmi = BringUpHdmi(board);
    // The first two payload bytes are the sink's physical address and the third holds its deep
    // colour flags. Leaving the third out gives no depth at all, while a third byte of 0 gives 8
    // bits. 0x30 sets the flags for both 10 and 12 bits, and the higher one is reported.
    const struct {
        Bytes sinkEdid;
        HdmitxDepth depth;
    } depths[] = {
        {WithExtension(Hdmi({0x10, 0x00})), HDMITX_DEPTH_NONE},
        {WithExtension(Hdmi({0x10, 0x00, 0x00})), HDMITX_DEPTH_8},
        {WithExtension(Hdmi({0x10, 0x00, 0x30})), HDMITX_DEPTH_12},
        {BaseBlock(0), HDMITX_DEPTH_NONE},
    };
    for (const auto& test : depths) {
        Replug(test.sinkEdid);
        HdmitxDepth depth = 99;
        EXPECT_TRUE(KApi_HDMITx_GetRxDCInfoFromEDID(&depth));
        // The difference of pointers prints the index of the failing row. It works only while the
        // loop variable is a reference into the array, not a copy.
        EXPECT_EQ(depth, test.depth) << &test - depths;
    }

    constexpr u32 kLimited = HDMITX_RANGE_LIMITED, kFull = HDMITX_RANGE_FULL, kSelectable = HDMITX_RANGE_SELECTABLE;
    // Of 640x480p60 (VIC 1), 1024x768p60 (none) and 1920x1080p60, in RGB and in YCbCr.
    const struct {
        Bytes dataBlocks;
        // In the block with extended tag 0, 0x40 makes the RGB answers selectable, at even places,
        // and 0x80 the YCbCr ones, at odd places. The other colour keeps its default for the
        // timing. The third row has no HDMI block, so the answer does not need one.
        std::array<u32, 6> ranges;
    } ranges[] = {
        {Hdmi(), {kFull, kFull, kFull, kFull, kLimited, kLimited}},
        {Hdmi() + Extended(0, {0x40}), {kSelectable, kFull, kSelectable, kFull, kSelectable, kLimited}},
        {Extended(0, {0x80}), {kFull, kSelectable, kFull, kSelectable, kLimited, kSelectable}},
    };
    for (const auto& test : ranges) {
        Replug(WithExtension(Video({16}) + test.dataBlocks));
        std::array<u32, 6> answers{};
        for (size_t at = 0; at < answers.size(); ++at) {
            // Place 3, for example, is timing 3 / 2 = 1, 1024x768p60, and in YCbCr because 3 is
            // odd.
            const HdmitxDrvTiming timing =
                std::array{HDMITX_640X480P60, HDMITX_1024X768P60, HDMITX_1920X1080P60}[at / 2];
            answers[at] =
                KApi_HDMITx_CheckEDIDQuantizationRange(timing, at % 2 ? HDMITX_COLOR_YUV444 : HDMITX_COLOR_RGB);
        }
        EXPECT_EQ(answers, test.ranges) << &test - ranges;
    }
}

TEST_F(HdmiTest, CommandsByNumberOnUnalignedRecords) {
    Start();
    // The record's words, after the command has run.
    const auto run = [](u32 command, std::vector<u32> words, u32 size) {
        // The spare byte in front puts the record at an odd offset, off the alignment of its
        // words. That is why memcpy, and no u32 pointer, carries the words in and out.
        Bytes record(size + 1);
        // The size is rounded up to whole words and the missing ones are zeros: 17 bytes make (17
        // + 3) / 4 = 5 words, of which the last has only its lowest byte in the record.
        words.resize((size + 3) / 4);
        std::memcpy(&record[1], words.data(), size);
        KApi_HDMITx_GeneralCtrl(command, &record[1], size);
        std::memcpy(words.data(), &record[1], size);
        return words;
    };
    using Words = std::vector<u32>;
    EXPECT_EQ(run(14, {}, 12), (Words{0, HDMITX_COLOR_YUV444, 1}));
    // The commands share the driver's state, so their order matters: command 14 answers YCbCr
    // 4:4:4 before this one and RGB after it.
    EXPECT_EQ(run(2, {2, 0, 0, 1}, 17), (Words{2, 0, 0, 1, 1}));
    EXPECT_EQ(run(14, {}, 12), (Words{0, HDMITX_COLOR_RGB, 1}));
    // The answer is the byte at offset 5. With the 1 that was passed at offset 4, the
    // little-endian word reads 0x0101.
    EXPECT_EQ(run(3, {0, 1}, 8), (Words{0, 0x0101}));
    EXPECT_EQ(run(8, {0, 1}, 9), (Words{0, 1, 1}));
    EXPECT_EQ(run(9, {}, 8), (Words{0, 3}));
    // Six words go in and the seventh takes the answer, a mask of the kind that the Legality test
    // expects.
    EXPECT_EQ(run(10, {0, 2, HDMITX_1920X1080P60, 0, 0, HDMITX_DEPTH_16}, 28).back(), 0x88u);
    EXPECT_EQ(run(12, {}, 16), (Words{0, 160, 90, 1}));
    EXPECT_EQ(run(13, {}, 12), (Words{0, 1, 1}));
    EXPECT_EQ(run(15, {}, 12), (Words{0, HDMITX_DEPTH_8, 1}));
    EXPECT_EQ(run(16, {0, HDMITX_1920X1080P60, HDMITX_COLOR_RGB}, 16).back(), HDMITX_RANGE_SELECTABLE);
    EXPECT_EQ(run(16, {0, HDMITX_1920X1080P60, HDMITX_COLOR_YUV444}, 16).back(), HDMITX_RANGE_LIMITED);
    EXPECT_EQ(run(16, {0, HDMITX_640X480P60, HDMITX_COLOR_YUV444}, 16).back(), HDMITX_RANGE_FULL);
}

TEST_F(HdmiTest, ThreeDimensionalFormats) {
    const struct {
        const char* what;
        // These bytes follow the address, the depth flags and the maximum clock. In the first,
        // 0x80 and 0x40 announce two latency bytes each, and 0x20 the video fields. Then come the
        // 3D flags, and a byte with the count of HDMI VICs in its top three bits and the length of
        // the 3D part in the lower five: 0x22 means one VIC and two bytes.
        Bytes videoFields;
        // Bit n stands for 3D structure n. 720p60 has the mandatory 0x41 once 3D is present, and
        // 0x0102 for all makes it 0x143. In the masked row, mask 0x0004 picks the third
        // descriptor, 1080p50, for structure 2, and entry 0x26 adds structure 6 to it: 0x04 | 0x40
        // = 0x44. Entry 0x08 takes a detail byte after it, here 0x10, and gives 1080p60 its 0x100.
        std::array<u32, 3> structures;  // of 1080p60, 720p60 and 1080p50
    } cases[] = {
        {"none", {0x20, 0x00, 0x00}, {0, 0, 0}},
        {"mandatory, after both latencies", {0xE0, 1, 2, 3, 4, 0x80, 0x00}, {0, 0x41, 0}},
        {"the same for all, after an HDMI VIC", {0x20, 0xA0, 0x22, 1, 0x01, 0x02}, {0x102, 0x143, 0x102}},
        {"masked, then single entries", {0x20, 0xC0, 7, 0x00, 0x04, 0x00, 0x04, 0x08, 0x10, 0x26}, {0x100, 0x41, 0x44}},
        {"a length shorter than the mask", {0x20, 0xC0, 1, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01}, {0, 0x41, 0x04}},
        {"a length beyond the block", {0x20, 0x80, 31, 0x01, 0x02}, {0x06, 0x41, 0}},
        {"an entry for a descriptor that is not there", {0x20, 0x80, 2, 0x01, 0x92}, {0x02, 0x41, 0}},
    };
    Start();
    // Entries name a video descriptor by its place in the list, so the order 16, 4, 31 is part of
    // each expected value: place 0 is 1080p60, 1 is 720p60 and 2 is 1080p50.
    for (const auto& test : cases) {
        // The block that follows would pass for more entries.
        Replug(WithExtension(Video({16, 4, 31}) + Hdmi(Bytes{0x10, 0, 0, 0} + test.videoFields) + Audio({3, 4, 5})));
        EXPECT_EQ((std::array{Structures3D(HDMITX_1920X1080P60), Structures3D(HDMITX_1280X720P60),
                              Structures3D(HDMITX_1920X1080P50)}),
                  test.structures)
            << test.what;
        // This timing has no VIC, so no descriptor can name it and no row may give it a structure.
        EXPECT_EQ(Structures3D(HDMITX_1024X768P60), 0u) << test.what;
    }
}

TEST_F(HdmiTest, ADamagedExtensionKeepsWhatCameBeforeTheDamage) {
    const auto withOffset = [](u8 offset) {
        Bytes bytes = WithExtension(Video({4}) + Video({16, 31}));
        // Byte 2 of an extension says where its data blocks end. After the four header bytes the
        // two video blocks take 2 + 3 bytes, so 9 is exact, and 8 cuts into the second block,
        // which is then dropped whole.
        bytes[kBlockBytes + 2] = offset;
        return bytes;
    };
    // This one block serves two rows: one EDID announces two extensions but brings one, the other
    // announces and brings six.
    const Bytes one = Extension(Video({4}));
    const struct {
        const char* what;
        // Five places are read and unused ones are 0. The row with six extensions, each listing
        // VIC 4, therefore shows that four are read. After a colorimetry block of the wrong length
        // the rest of the extension is ignored, so VIC 16 is missing there.
        Bytes sinkEdid, descriptors;
    } cases[] = {
        {"sound", withOffset(9), {4, 16, 31, 0, 0}},
        {"a block across the offset", withOffset(8), {4, 0, 0, 0, 0}},
        {"an offset beyond the block", withOffset(128), {0, 0, 0, 0, 0}},
        {"a bad colorimetry length", WithExtension(Video({4}) + Extended(5, {1}) + Video({16})), {4, 0, 0, 0, 0}},
        {"an identifier cut short", WithExtension(DataBlock(3, {0x03, 0x0C}) + Bytes{0} + Video({4})), {4, 0, 0, 0, 0}},
        {"a missing extension", BaseBlock(2) + one, {4, 0, 0, 0, 0}},
        {"too many extensions", BaseBlock(6) + one + one + one + one + one + one, {4, 4, 4, 4, 0}},
    };
    Start();
    for (const auto& test : cases) {
        Replug(test.sinkEdid);
        EXPECT_EQ(DataBlockOf(HDMITX_TAG_VIDEO, 0, 5), test.descriptors) << test.what;
        // No row holds a whole HDMI identifier. In the one cut short, 03 0C is followed by a 0
        // outside the block, which would complete 00-0C-03 if the parser read past the block's
        // length.
        EXPECT_FALSE(sink.IsHdmi()) << test.what;
    }

    Replug(WithExtension(Video(Bytes(31, 4)) + Video(Bytes(31, 16))));
    // A data block holds at most 31 bytes, so it takes two to overfill the list. It keeps 32
    // descriptors: all of the first block and one of the second.
    EXPECT_EQ(DataBlockOf(HDMITX_TAG_VIDEO, 0, 64), Bytes(31, 4) + Bytes{16});
    // This HDMI block ends after its identifier. The address must then be 0, neither taken from
    // the audio block behind it nor left at 1.
    Replug(WithExtension(Hdmi({}) + Audio({0x12, 0x34})));
    u16 address = 1;
    KApi_HDMITx_GetEDIDPhyAdr(&address);
    EXPECT_EQ(address, 0);
}

// In kHz, by timing: what the legality check holds against the transmitter's and the sink's limits.
TEST(HdmiPixelClock, EachTimingHasItsOwn) {
    // The entries stand in the order of the timing numbers. A timing added without an entry here
    // gets 0 and fails the comparison, unless the driver gives 0 as well.
    constexpr u32 kKhz[HDMITX_TIMING_COUNT] = {
        25175,  27000,  27000,  27000,  27000,  74250,  74250,  74250,  74250,  74250,  74250,  74250,
        148500, 148500, 148500, 148500, 148500, 297000, 297000, 297000, 594000, 594000, 297000, 297000,
        297000, 594000, 594000, 162000, 106500, 108000, 65000,  59400,  74250,  74250,  85800,  83700,
        146300, 148500, 193622, 148500, 74250,  74250,  37125,  297000, 297000, 296700, 74180,  43760,
    };
    for (u32 timing = 0; timing < HDMITX_TIMING_COUNT; ++timing) {
        EXPECT_EQ(hdmitx::Vemo_HDMITx_GetPixelClk_ByTiming(timing, HDMITX_COLOR_RGB, HDMITX_DEPTH_8), kKhz[timing])
            << timing;
    }
    const struct {
        HdmitxColor color;
        HdmitxDepth depth;
        // All from 720p24's 59,400 kHz: 10 bits take 5/4 of it, 74,250, 12 bits 3/2 and 16 bits
        // twice. 4:2:0 halves the clock before the depth counts: 29,700 x 5/4 = 37,125. No depth
        // counts as 8 bits.
        u32 khz;
    } deep[] = {
        {HDMITX_COLOR_YUV444, HDMITX_DEPTH_NONE, 59400}, {HDMITX_COLOR_RGB, HDMITX_DEPTH_10, 74250},
        {HDMITX_COLOR_RGB, HDMITX_DEPTH_12, 89100},      {HDMITX_COLOR_RGB, HDMITX_DEPTH_16, 118800},
        {HDMITX_COLOR_YUV420, HDMITX_DEPTH_8, 29700},    {HDMITX_COLOR_YUV420, HDMITX_DEPTH_10, 37125},
    };
    for (const auto& each : deep) {
        EXPECT_EQ(hdmitx::Vemo_HDMITx_GetPixelClk_ByTiming(HDMITX_1280X720P24, each.color, each.depth), each.khz)
            << &each - deep;
    }
    // 1920x1200p60's 193.622 MHz at 10 bits in 4:2:0 is 121,013.75 kHz, truncated.
    EXPECT_EQ(hdmitx::Vemo_HDMITx_GetPixelClk_ByTiming(HDMITX_1920X1200P60, HDMITX_COLOR_YUV420, HDMITX_DEPTH_10),
              121013u);
    // The count is the first number that is no timing, and its clock is 0.
    EXPECT_EQ(hdmitx::Vemo_HDMITx_GetPixelClk_ByTiming(HDMITX_TIMING_COUNT, HDMITX_COLOR_RGB, HDMITX_DEPTH_8), 0u);
}

TEST_F(HdmiTest, Legality) {
    constexpr u32 kRgb = HDMITX_COLOR_RGB, k422 = HDMITX_COLOR_YUV422, k444 = HDMITX_COLOR_YUV444;
    constexpr u32 k420 = HDMITX_COLOR_YUV420;
    const Bytes tv = Television();
    // The fourth byte is the highest clock in units of 5 MHz: 30 allows 150 MHz. 1080p60 at 148.5
    // MHz fits with 8 bits, but with 10 it needs 185.6 MHz and is refused.
    const Bytes limited = WithExtension(Video({16}) + Hdmi({0x10, 0, 0x10, 30}), kRgbOnly);
    const Bytes uhd = WithExtension(Video({97}) + Hdmi({0x10, 0, 0x70}), kYuv422);
    // The flag for 12 bits stands without the one for 10. Depth 6 is legal and depth 5 is not, so
    // a higher depth does not imply the lower.
    const Bytes twelveBitsOnly = WithExtension(Video({16}) + Hdmi({0x10, 0, 0x20}), kRgbOnly);
    const Bytes narrowSink = WithExtension(Video({2, 6, 17, 21, 16}) + Hdmi({0x10, 0, 0, 28}), kRgbOnly);
    const Bytes narrowFilmSink = WithExtension(Video({32, 60}) + Hdmi({0x10, 0, 0, 28}), kRgbOnly);
    const Bytes sixtyMhzSink = WithExtension(Video({60, 61, 62}) + Hdmi({0x10, 0, 0, 12}), kRgbOnly);
    // The last byte is an HDMI VIC, announced by the 0x20 before it: 4 is 4096x2160p24, and 3 in
    // the next sink is 3840x2160p24. Each allows its own timing only. The maximum clock of 0 does
    // not rule them out.
    const Bytes cinema = WithExtension(Video({16}) + Hdmi({0x10, 0, 0, 0, 0x20, 0, 0x20, 4}), kRgbOnly);
    const Bytes uhd24 = WithExtension(Video({16}) + Hdmi({0x10, 0, 0, 0, 0x20, 0, 0x20, 3}), kRgbOnly);
    // 4:4:4 alone, and 30 bits without saying that they are for 4:4:4 too.
    const Bytes only444 = WithExtension(Video({16}) + Hdmi({0x10, 0, 0x10}), kYuv444);
    const struct {
        Bytes sinkEdid;
        // An expected 0 means legal; otherwise the reasons add up as bits. In these rows 0x04 goes
        // with a colour format the sink lacks, 0x08 with a depth, and 0x10 with a timing or its
        // clock, so 2160p50 in RGB on the television has both 0x04 and 0x10 in its 0x94.
        u32 timing, out, depth, expected;
    } cases[] = {
        {tv, HDMITX_1920X1080P60, kRgb, 4, 0},
        {tv, HDMITX_1920X1080P60, k444, 6, 0},
        {tv, HDMITX_1920X1080P60, kRgb, 7, 0x88},
        {tv, HDMITX_1920X1080P60, k422, 5, 0x08},
        {tv, HDMITX_1920X1080P60, k420, 4, 0xC4},
        {tv, HDMITX_720X480P60, kRgb, 4, 0},
        {tv, HDMITX_3840X2160P30, kRgb, 4, 0},
        {tv, HDMITX_3840X2160P25, kRgb, 4, 0x90},
        {tv, HDMITX_3840X2160P50, k420, 6, 0},
        {tv, HDMITX_3840X2160P50, kRgb, 4, 0x94},
        {tv, HDMITX_3840X2160P60, k420, 7, 0x88},
        {tv, HDMITX_1600X1200P60, kRgb, 4, 0x90},
        {tv, 48, kRgb, 4, 0x10},
        {limited, HDMITX_1920X1080P60, kRgb, 4, 0},
        {limited, HDMITX_1920X1080P60, kRgb, 5, 0x90},
        {limited, HDMITX_1920X1080P60, k422, 0, 0x84},
        {uhd, HDMITX_3840X2160P60, kRgb, 5, 0x30},
        {uhd, HDMITX_3840X2160P60, k444, 4, 0x84},
        {WithExtension(Video({16})), HDMITX_1920X1080P60, kRgb, 4, 0x80},
        {twelveBitsOnly, HDMITX_1920X1080P60, kRgb, 5, 0x88},
        {twelveBitsOnly, HDMITX_1920X1080P60, kRgb, 6, 0},
        // A 4:3 standard-definition descriptor stands for the wide form too; 28 x 5 MHz is below 148.5 MHz.
        {narrowSink, HDMITX_720X480P60, kRgb, 4, 0},
        {narrowSink, HDMITX_720X576P50, kRgb, 4, 0},
        {narrowSink, HDMITX_720X576I50, kRgb, 4, 0},
        {narrowSink, HDMITX_720X480I60, kRgb, 4, 0},
        {narrowSink, HDMITX_1920X1080P60, kRgb, 4, 0x90},
        // VICs 32 and 60 (720p24) are listed; packed in frames, 1080p24 runs at twice its clock: 148.5 MHz.
        {narrowFilmSink, HDMITX_1920X1080P24, kRgb, 4, 0},
        {narrowFilmSink, HDMITX_1920X1080P24_PACKED, kRgb, 4, 0x90},
        {narrowFilmSink, HDMITX_1280X720P24, kRgb, 4, 0},
        // 720p24 runs at 59.4 MHz, within 12 x 5 MHz; its neighbours at 74.25 MHz do not.
        {sixtyMhzSink, HDMITX_1280X720P24, kRgb, 4, 0},
        {sixtyMhzSink, HDMITX_1280X720P25, kRgb, 4, 0x90},
        {sixtyMhzSink, HDMITX_1280X720P30, kRgb, 4, 0x90},
        {cinema, HDMITX_4096X2160P24, kRgb, 4, 0},
        {cinema, HDMITX_3840X2160P24, kRgb, 4, 0x90},
        {uhd24, HDMITX_3840X2160P24, kRgb, 4, 0},
        {only444, HDMITX_1920X1080P60, k422, 0, 0x84},
        {only444, HDMITX_1920X1080P60, k444, 5, 0x88},
        {uhd, HDMITX_3840X2160P60, k420, 5, 0x8C},
        {tv, HDMITX_1920X1080P60, k422, 4, 0x08},
    };
    board.Load();
    // This is asked before any sink has been read, and must give reasons rather than 0.
    EXPECT_EQ(KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_DVI, HDMITX_1920X1080P60, kRgb, kRgb, 4), 0x93u);
    BringUpHdmi(board);
    for (const auto& test : cases) {
        Replug(test.sinkEdid);
        // The input colour stays RGB throughout, so the rows vary only what goes out to the sink.
        EXPECT_EQ(KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_HDMI, test.timing, kRgb, test.out, test.depth),
                  test.expected)
            << &test - cases;
    }
    u8 length = 1;
    EXPECT_TRUE(KApi_HDMITx_GetDataBlockLengthFromEDID(&length, 8));
    EXPECT_EQ(length, 0);
}

}  // namespace
}  // namespace vemo::test
