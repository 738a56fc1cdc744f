// What a job writes, and which jobs are refused. None of them is run.
#include "tests/divp/divp_rig.h"
#include "tests/vpe/fixture.h"

namespace vemo::test {
namespace {

using ::testing::ElementsAre;

// A queue that applies each write at once, but never a start, until it has taken `room` of them.
struct Recorder : CmdqInterface {
    // The base is value-initialised, so the queue's other entries stay empty until a test installs
    // them.
    Recorder() : CmdqInterface{} {
        WriteRegCmdqMask = [](CmdqInterface* self, u32 address, u16 value, u16 mask) {
            // The cast holds only because this function is installed by Recorder's own
            // constructor; it must not be copied into another kind of queue.
            Recorder& recorder = *static_cast<Recorder*>(self);
            // The check comes before the write is stored, so with a room of 40 the first forty are
            // applied and the forty-first is neither recorded nor poked.
            if (recorder.addresses.size() == recorder.room) {
                // Only one write is refused. Lifting the limit afterwards means that anything sent
                // after the failure is recorded and can be noticed.
                recorder.room = ~0u;
                return -1;
            }
            recorder.addresses.push_back(address);
            Board::The().chip.registers.Poke(address, value, mask);
            return 0;
        };
    }

    u32 room = ~0u;
    std::vector<u32> addresses;
};

// The output surface is made with its width rounded up to 16 and the record then gets the true
// width back. For 100 the surface is (100 + 15) / 16 * 16 = 112 wide, which keeps the pitch and
// plane addresses aligned while the job still asks for 100.
DivpJob Resize(u16 width, u16 height, u16 toWidth, u16 toHeight) {
    DivpJob job(Nowhere(width, height), Nowhere((toWidth + 15) / 16 * 16, toHeight));
    job.output.picture.width = toWidth;
    return job;
}

class DivpJobs : public ::testing::Test, public DivpRig {
protected:
    // Addresses add up over all the jobs of one test, and nothing clears them in between.
    Recorder queue;
};

TEST_F(DivpJobs, StartUpLoadsBt601AndTheFilters) {
    constexpr double kLimitedRange[] = {112, -93.786, -18.214, 65.481, 128.553, 24.966, -37.797, -74.203, 112};
    // Each term is a signed 13-bit number: shifting it up by 3 brings its sign to bit 15, and the
    // division brings it back down. The expected value is scaled to 1024, so 65.481 / 255 * 1024
    // gives about 263, and a difference of 1 allows for rounding.
    for (u32 term = 0; term < 9; ++term) {
        EXPECT_NEAR(s16(Register(0x1213AA + 2 * term) << 3) / 8, kLimitedRange[term] / 255 * 1024, 1) << term;
    }
    constexpr u32 kToRgb[] = {0x1080, 0x8080, 0x0CC4, 0x0950, 0x3FFC, 0x397E, 0x0950, 0x3CDE, 0x3FFE, 0x0950, 0x1024};
    // The eleven words lie two addresses apart, from 0x121104 to 0x121118.
    for (u32 word = 0; word < std::size(kToRgb); ++word) {
        EXPECT_EQ(Register(0x121104 + 2 * word), kToRgb[word]) << word;
    }
    // Two entries far apart are sampled, so a load that starts at the wrong place or stops early
    // is noticed.
    EXPECT_EQ(model.FilterSram(5)[0], 0x02'83E1'003Du);
    EXPECT_EQ(model.FilterSram(5)[127], 0x07'8700'E210u);
    EXPECT_EQ(Register(0x121904), 1u);
}

TEST_F(DivpJobs, AFullHdJobByItsRegisters) {
    // The interrupt switch and the turn of the picture are set before the job, since its register
    // writes depend on both.
    VEMO_DIVP_EnableFrameDoneIsr(1);
    SetMirrorFlip(true, true);
    ASSERT_EQ(Start(Resize(1920, 1080, 1920, 1080), &queue), 0);
    // Pins the whole job: a write added to or dropped from the sequence changes this count, even
    // if no register below is touched.
    EXPECT_EQ(queue.addresses.size(), 83u);
    const std::pair<u32, u32> expected[] = {
        {0x121006, 0x6000}, {0x1210E0, 0xEFFF}, {0x121058, 0xF7FF}, {0x12263C, 0x0030}, {0x121304, 0x8204},
        {0x121342, 0x3E02}, {0x121344, 0x3E02}, {0x121346, 0x3E3E}, {0x121348, 0x007C}, {0x121F18, 0xFFF0},
        {0x121FA2, 0x0008}, {0x122504, 0x300C}, {0x122542, 0x3030}, {0x122544, 0x1818}, {0x122548, 0x0060},
    };
    for (const auto& [address, value] : expected) {
        EXPECT_EQ(Register(address), value) << std::hex << address;
    }
    constexpr u32 kLuma = 0x0100'0000;
    // The chroma plane follows the luma directly, 1920 * 1080 bytes further on.
    constexpr u32 kChroma = kLuma + 1920 * 1080;
    // Addresses are in units of 16 bytes. The read side gets the last unit of each plane, hence
    // the minus one; chroma has half as many lines, 540.
    EXPECT_EQ(Pair(0x121354), kChroma / 16 - 1);
    EXPECT_EQ(Pair(0x12135C), (kChroma + 1920 * 540) / 16 - 1);
    // With both mirror and flip, writing begins at the last pixel of the last line: 1919 bytes
    // along and 1079 * 1920 = 2'071'680 bytes down. Chroma has 540 lines, so its last begins at
    // 539 * 1920 = 1'034'880.
    EXPECT_EQ(Pair(0x122510), (kLuma + 1919 + 2'071'680) / 16);
    EXPECT_EQ(Pair(0x122520), (kChroma + 1919 + 1'034'880) / 16);
}

TEST_F(DivpJobs, AMirroredLineBeginsAtTheEndOfItsLastSixteenPixels) {
    constexpr u32 kAddress = 0x0100'0000;
    struct Case {
        SclColorFormat format;
        u16 width;
        u32 lumaOffset, chromaOffset;  // 0: one plane
    };
    // A width of 1000 is rounded up to 1008, so the last pixel is number 1007. At one, two and
    // four bytes a pixel this gives offsets of 1007, 2014 and 4028.
    const Case cases[] = {
        {kSclFormatNv12, 1000, 1007, 1007},
        {kSclFormatYuyv, 1000, 2014, 0},
        {kSclFormatBgra, 1000, 4028, 0},
    };
    SetMirrorFlip(true, false);
    for (const Case& row : cases) {
        // The surface is wider than the picture, so the rounded-up line still fits within its
        // pitch.
        const Surface output = Nowhere(1920, 64, row.format);
        DivpJob job(Nowhere(1920, 64), output);
        job.output.picture.width = row.width;
        ASSERT_EQ(Start(job, &queue), 0) << row.format;
        // The division drops the low four bits: offset 1007 becomes unit 62, and 2014 becomes 125.
        EXPECT_EQ(Pair(0x122510), (kAddress + row.lumaOffset) / 16) << row.format << ", " << row.width;
        // Interleaved chroma takes as many bytes a line as luma, so its offset is the same.
        if (row.chromaOffset != 0) {
            EXPECT_EQ(Pair(0x122520), (Raw(output.address[1]) + row.chromaOffset) / 16) << row.width;
        }
    }
}

// What a job opens of the interrupts and which input it selects, from the caller's switch, turn and source.
TEST_F(DivpJobs, EachKindOfJobOpensItsOwnInterrupts) {
    // In the four mask words from 0x1210E0 to 0x121058 a cleared bit opens an interrupt, so a job
    // with the switch off leaves them at 0xFFFF. A turn clears bit 15 of 0x1210E4 and of 0x121058;
    // the other jobs clear bit 12 of 0x1210E0 and bit 11 of 0x121058.
    struct Case {
        bool interrupts, turned;
        u32 source;
        std::array<u32, 6> masks;  // 0x121006 high byte, 0x12263C bits 4-5, 0x1210E0, 0x1210E2, 0x1210E4, 0x121058
        u32 input;                 // 0x12100C bits 10-11 and 15
        bool reading;              // 0x121302 bit 15
    };
    const Case cases[] = {
        {false, false, kDivpSourceDram, {0x0000, 0x30, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0x0C00, true},
        {true, true, kDivpSourceDram, {0x2000, 0x20, 0xFFFF, 0xFFFF, 0x7FFF, 0x7FFF}, 0x8C00, false},
        {true, false, kDivpSourceDram, {0x6000, 0x30, 0xEFFF, 0xFFFF, 0xFFFF, 0xF7FF}, 0x0C00, true},
        {true, false, kDivpSourceIsp, {0x2000, 0x30, 0xEFFF, 0xFFFF, 0xFFFF, 0xF7FF}, 0x0000, false},
        {true, false, kDivpSourceReadDma, {0x2000, 0x30, 0xEFFF, 0xFFFF, 0xFFFF, 0xF7FF}, 0x0800, false},
        {true, false, kDivpSourceVif, {0x2000, 0x30, 0xEFFF, 0xFFFF, 0xFFFF, 0xF7FF}, 0x0400, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(sim::Format("interrupts %d, turned %d, source %u", row.interrupts, row.turned, row.source));
        VEMO_DIVP_EnableFrameDoneIsr(row.interrupts);
        // Attributes stay with the instance, so each row sets both again; otherwise the turned row
        // would carry over into those after it.
        Set(kDivpAttrRotation, row.turned ? kDivpRotate90 : kDivpRotateNone);
        Set(kDivpAttrInputSource, row.source);
        ASSERT_EQ(Start(Resize(64, 64, 64, 64), &queue), 0);
        EXPECT_THAT((std::array{Register(0x121006) & 0xFF00, Register(0x12263C) & 0x30, Register(0x1210E0),
                                Register(0x1210E2), Register(0x1210E4), Register(0x121058)}),
                    ::testing::ElementsAreArray(row.masks));
        EXPECT_EQ(Register(0x12100C) & 0x8C00, row.input);
        // The read DMA is on only for a straight job from memory; a turn leaves it off although
        // its source is memory too.
        EXPECT_EQ((Register(0x121302) & 0x8000) != 0, row.reading);
    }
}

// The layout words of the read and the write DMA for each format that a job may take or give.
TEST_F(DivpJobs, EachFormatHasItsLayoutWords) {
    // The stride is in bytes, so 64 pixels need 128 for a packed YUV format, 256 for 32-bit RGB
    // and 64 for a format with separate chroma.
    struct Case {
        u32 code;
        u16 stride;  // of 64 pixels
        u32 writeLayout, writeColours;
        bool toRgb;
        u32 readLayout, readColours;
        bool fromRgb;
    };
    const Case cases[] = {
        {kDivpFormatYuyv, 128, 0x0384, 0, false, 0x0E80, 0, false},
        {kDivpFormatYvyu, 128, 0x0385, 0, false, 0x0E80, 0, false},
        {kDivpFormatUyvy, 128, 0x0386, 0, false, 0x1E80, 0, false},
        {kDivpFormatVyuy, 128, 0x0387, 0, false, 0x1E80, 0, false},
        {kDivpFormatArgb8888, 256, 0x4304, 0xA100, true, 0x0C00, 0xA100, true},
        {kDivpFormatAbgr8888, 256, 0x4304, 0x8900, true, 0x0C00, 0x8900, true},
        {kDivpFormatYuv420Sp, 64, 0x000C, 0, false, 0x0204, 0, false},
        {kDivpFormatYvu420Sp, 64, 0x000D, 0, false, 0x0204, 0, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        // The format is tried first as the output and then as the input, with the other end left
        // as Resize makes it, so each half shows the words of one DMA alone.
        DivpJob job = Resize(64, 64, 64, 64);
        job.output.format = row.code;
        job.output.picture.stride = row.stride;
        ASSERT_EQ(Start(job, &queue), 0);
        // The masks leave out bits that do not belong to the layout.
        EXPECT_EQ(Register(0x122504) & 0x738F, row.writeLayout);
        EXPECT_EQ(Register(0x122506) & 0xBFFF, row.writeColours);
        EXPECT_EQ((Register(0x121102) & 0x20) != 0, row.toRgb);

        job = Resize(64, 64, 64, 64);
        job.input.format = row.code;
        job.input.picture.stride = row.stride;
        ASSERT_EQ(Start(job, &queue), 0);
        // The order of the two chroma samples does not show here: YUYV and YVYU share 0x0E80 on
        // the read side, but are 0x0384 and 0x0385 on the write side.
        EXPECT_EQ(Register(0x121304) & 0x1F84, row.readLayout);
        EXPECT_EQ(Register(0x121306) & 0xBF00, row.readColours);
        EXPECT_EQ((Register(0x1213A0) & 1) != 0, row.fromRgb);
    }
    // Tiles can only be written, and their pitch must be a multiple of 128. The layout word is the
    // same 0x000C as for kDivpFormatYuv420Sp, so bit 0 of 0x121906 is checked as well.
    DivpJob tiled = Resize(64, 64, 64, 64);
    tiled.output.format = kDivpFormatTile;
    tiled.output.picture.stride = 128;
    ASSERT_EQ(Start(tiled, &queue), 0);
    EXPECT_EQ(Register(0x122504) & 0x738F, 0x000Cu);
    EXPECT_EQ(Register(0x121906) & 1, 1u);
}

// The CPU clears the flags of both ends of a job; a queue clears its own events. Only the CPU's count.
TEST_F(DivpJobs, TheFrameDoneIsAcknowledged) {
    // Held by reference, so that the writes made by the calls below appear in the traces.
    const auto& writes = board.chip.registers.Trace(0x121092, 0x121096);
    const auto& rotation = board.chip.registers.Trace(0x12263C, 0x12263C);
    EXPECT_EQ(VEMO_DIVP_CleanFrameDoneIsr(), 0);
    EXPECT_EQ(VEMO_DIVP_CleanFrameDoneIsr(), 0);
    // Each of the two calls writes three words, so six in all; the first three show their values
    // and order.
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_THAT((std::array{writes[0].value, writes[1].value, writes[2].value}), ElementsAre(0x3000, 0, 0x8000));
    ASSERT_FALSE(rotation.empty());
    EXPECT_EQ(rotation.back().value & 0x0300, 0x0300u);

    // The recorder has no wait entry of its own, so one has to be installed before the wait.
    queue.CmdqAddWaitEventCmd = [](CmdqInterface*, u32) { return 0; };
    EXPECT_EQ(VEMO_DIVP_WaitCmdQFrameDone(&queue, 17, 0), 0);
    EXPECT_EQ(Register(0x12105E), 0x8880u);
    // The count is 2, one for each call by the CPU; the wait through the queue has not added to
    // it.
    EXPECT_THAT(ReadNode("/proc/divp/info"), ::testing::HasSubstr("0          2           \n"));
}

TEST_F(DivpJobs, ScalingPlans) {
    // The first stage's size comes first, then the filter word, whose low byte serves the width
    // and high byte the height. Bit 0x0800 is set in the rows whose first stage gives lines longer
    // than 2048.
    struct Case {
        DivpJob job;
        u32 ddaWidth, ddaHeight, filters;
    };
    // The last four sit on either side of the factor 0x17FDA8, above which the luma filter comes from the SRAM.
    const Case cases[] = {
        {Resize(1920, 1080, 320, 180), 1024, 720, 0x4343},
        {Resize(1920, 1080, 100, 100), 397, 400, 0x4343},
        {Resize(4224, 1080, 1920, 1080), 2048, 1080, 0x0003},
        {Resize(1920, 1080, 1280, 1080), 1920, 1080, 0x0043},
        {Resize(640, 360, 1920, 1080), 640, 360, 0x0303},
        {Resize(3840, 2160, 1920, 1080), 3840, 2160, 0x0B43},
        {Resize(3840, 16, 3840, 16), 3840, 16, 0x0800},
        {Resize(2624, 16, 1750, 16), 2624, 16, 0x0803},
        {Resize(2672, 16, 1782, 16), 2672, 16, 0x0843},
        {Resize(16, 1312, 16, 875), 16, 1312, 0x0300},
        {Resize(16, 2627, 16, 1752), 16, 2627, 0x4300},
        // Four times, across or down, and a line of exactly 4096 are still the polyphase stage's; an output of 2048
        // takes one buffer.
        {Resize(1920, 1080, 480, 270), 1920, 1080, 0x4343},
        {Resize(4096, 1080, 1024, 1080), 4096, 1080, 0x0843},
        {Resize(4096, 1080, 2048, 1080), 4096, 1080, 0x0843},
        {Resize(4224, 1080, 2048, 1080), 2048, 1080, 0x0000},
    };
    // Going from 2624 to 1750 gives (2624 << 20) / 1750 = 0x17FDA8, which is not above the limit,
    // so the width keeps 0x03. From 2672 to 1782 the factor is slightly larger and the width gets
    // 0x43.
    for (const Case& plan : cases) {
        ASSERT_EQ(Start(plan.job, &queue), 0);
        // The height is in the upper half of the pair and the width in the lower.
        EXPECT_EQ(Pair(0x121FC8), plan.ddaHeight << 16 | plan.ddaWidth);
        EXPECT_EQ(Register(0x121F16), plan.filters) << plan.ddaWidth;
    }
    // A size given through the node replaces the planned one: the first job's width goes from 1024
    // to 1280.
    WriteNode("/proc/divp/ddaOutSize", "1280 720\n");
    ASSERT_EQ(Start(cases[0].job, &queue), 0);
    EXPECT_EQ(Pair(0x121FC8), 720u << 16 | 1280);
}

TEST_F(DivpJobs, FactorsFollowTheirFormulaOverASweep) {
    // Checks one axis, 0 across and 1 down, from the size that the first stage was given. The
    // arithmetic is in 64 bits because a size of 4096 shifted up by 20 no longer fits in 32.
    const auto checkAxis = [&](u32 axis, u64 from, u64 to) {
        const u64 between = Register(0x121FC8 + 2 * axis);
        ASSERT_GT(between, 0u);
        // The first stage never enlarges, and leaves at most four times the output for the second.
        EXPECT_LE(between, std::min(from, 4 * to));
        // Rounded up, with bit 15 to turn the stage on: 4224 to 2048 gives 1986, written as
        // 0x87C2. When the size does not change the whole word is zero.
        EXPECT_EQ(Register(0x121FC0 + 2 * axis), between == from ? 0 : 0x8000 | (4096 * between + from - 1) / from);
        // Rounded down, with 20 bits of fraction and bit 24 to turn the stage on: 640 to 1920
        // gives 0x55555, written as 0x01055555.
        EXPECT_EQ(Pair(0x121F0E + 4 * axis), between == to ? 0 : 1 << 24 | (between << 20) / to);
    };
    // All 256 combinations run on one instance, so each job must also overwrite whatever the one
    // before it left in these registers.
    for (const u16 width : {16, 320, 1920, 4224}) {
        for (const u16 height : {2, 34, 1080, 8000}) {
            for (const u16 toWidth : {16, 250, 2050, 4096}) {
                for (const u16 toHeight : {2, 9, 270, 2160}) {
                    SCOPED_TRACE(sim::Format("%ux%u to %ux%u", width, height, toWidth, toHeight));
                    ASSERT_EQ(Start(Resize(width, height, toWidth, toHeight), &queue), 0);
                    checkAxis(0, width, toWidth);
                    checkAxis(1, height, toHeight);
                }
            }
        }
    }
}

TEST_F(DivpJobs, JobsBeyondTheLimitsWriteNothing) {
    // Each row breaks one rule of an otherwise valid 64 by 64 job, and the message shows which
    // check refused it. A new limit needs a row here and, for its last allowed value, one in the
    // test below.
    struct Case {
        const char* message;
        bool turned;
        std::function<void(DivpInputInfo&, DivpOutputInfo&)> spoil;
        u32 source = kDivpSourceDram;
        bool mirrored = false;
    };
    const Case cases[] = {
        {"Input C Addr(0x8) need 16", false, [](auto& in, auto&) { in.picture.planes[1].bus = BusAddr{8}; }},
        {"Output Addr(0x4) need 16", false, [](auto&, auto& out) { out.picture.planes[0].bus = BusAddr{4}; }},
        {"Size is too large. MaxIn=(4224x65535)", false, [](auto& in, auto&) { in.picture.width = 4226; }},
        {"Size is too small. Min=(16x2)", false, [](auto&, auto& out) { out.picture.height = 0; }},
        {"InPitch/OutPitch is out of range", false, [](auto& in, auto&) { in.picture.stride = 0; }},
        {"Crop need 2 aligned", false,
         [](auto& in, auto&) {
             // The x of 1 is odd.
             in.crop = {1, 0, 16, 16};
         }},
        {"Crop is empty or outside", false,
         [](auto& in, auto&) {
             // One zero side makes the window empty, even though the other is 10.
             in.crop = {0, 0, 0, 10};
         }},
        {"Crop is empty or outside", false,
         [](auto& in, auto&) {
             // 50 + 16 = 66 goes past the last of the 64 columns.
             in.crop = {50, 0, 16, 16};
         }},
        {"Crop is empty or outside", false,
         [](auto& in, auto&) {
             // 2 + 64 = 66 goes past the last of the 64 lines.
             in.crop = {0, 2, 64, 64};
         }},
        {"Input format not support.", false, [](auto& in, auto&) { in.format = kDivpFormatTile; }},
        {"Output format not support.", false, [](auto&, auto& out) { out.format = 25; }},
        {"InWidth/OutWidth need (16/2)", false, [](auto& in, auto&) { in.picture.width = 24; }},
        {"OutPitch need 128 aligned. (64)", false, [](auto&, auto& out) { out.format = kDivpFormatTile; }},
        {"V ratio", false, [](auto& in, auto& out) { in.picture.height = 8194, out.picture.height = 2; }},
        {"Size is too small with Rotate", true, [](auto& in, auto&) { in.picture.height = 14; }},
        {"Format not support with Rotate.", true, [](auto& in, auto&) { in.format = kDivpFormatUyvy; }},
        {"need 2/2/16/16 aligned with Rotate", true, [](auto& in, auto&) { in.picture.stride = 72; }},
        {"Cannot support with Crop", true,
         [](auto& in, auto&) {
             // The window is valid in itself; it is refused only because the job is turned.
             in.crop = {0, 0, 32, 32};
         }},
        {"Cannot support with Scaling", true, [](auto&, auto& out) { out.picture.width = 32; }},
        {"Cannot support with Format convert", true, [](auto&, auto& out) { out.format = kDivpFormatYvu420Sp; }},
        {"Error Type (4)", false, [](auto&, auto&) {}, 4},
        {"Input Addr(0x8) need 16", false, [](auto& in, auto&) { in.picture.planes[0].bus = BusAddr{8}; }},
        {"Output C Addr(0x8) need 16", false, [](auto&, auto& out) { out.picture.planes[1].bus = BusAddr{8}; }},
        {"Size is too large with Rotate", true, [](auto& in, auto&) { in.picture.height = 8194; }},
        {"OutPitch is out of range", false, [](auto&, auto& out) { out.picture.stride = 8; }, kDivpSourceIsp},
        {"Crop need 2 aligned", false,
         [](auto& in, auto&) {
             // The height of 15 is odd, so the size is checked as well as the origin.
             in.crop = {0, 2, 16, 15};
         }},
        {"need 2/2/16/16 aligned with Rotate", true, [](auto&, auto& out) { out.picture.stride = 72; }},
        {"InWidth/OutWidth need (16/2)", false, [](auto&, auto& out) { out.picture.width = 63; }},
        {"InPitch need 16 aligned. (72)", false, [](auto& in, auto&) { in.picture.stride = 72; }},
        {"Cannot support with Mirror/Flip", true, [](auto&, auto&) {}, kDivpSourceDram, true},
        {"InputSrc must select", true, [](auto&, auto&) {}, kDivpSourceIsp},
    };
    for (const Case& refusal : cases) {
        // The records are made anew for each row, and the attributes are all set again because the
        // instance keeps them.
        DivpJob job = Resize(64, 64, 64, 64);
        refusal.spoil(job.input, job.output);
        Set(kDivpAttrRotation, refusal.turned ? kDivpRotate90 : kDivpRotateNone);
        Set(kDivpAttrInputSource, refusal.source);
        SetMirrorFlip(refusal.mirrored, false);
        EXPECT_EQ(Start(job, &queue), 255) << refusal.message;
        EXPECT_THAT(board.TakeLog(), ::testing::HasSubstr(refusal.message));
    }
    // The queue served every row, so this one check shows that all the refusals came before the
    // first register write.
    EXPECT_TRUE(queue.addresses.empty());
}

TEST_F(DivpJobs, JobsAtTheLimitsAreTaken) {
    // The counterpart of the refusals above, with values right at the edge. A reduction from 8192
    // lines to 2 is taken, for example, where 8194 to 2 is refused.
    struct Case {
        const char* what;
        bool turned;
        std::function<void(DivpJob&)> shape;
        u32 rotationFormat = 0;  // the engine's code, for a turn
        u32 rotationPitch = 0;   // the input's, in pixels
        u32 source = kDivpSourceDram;
    };
    const Case cases[] = {
        {"a turn of 8192 lines", true,
         [](DivpJob& job) {
             // A quarter turn swaps the sides, so 16 by 8192 comes out as 8192 by 16.
             job = DivpJob(Nowhere(16, 8192), Nowhere(8192, 16));
             job.output.picture.stride = 8192;
         },
         8, 16},
        {"a turn of RGB565", true,
         [](DivpJob& job) {
             job.input.format = job.output.format = kDivpFormatRgb565;
             // 128 bytes at two bytes a pixel are the 64 pixels expected in the pitch register.
             job.input.picture.stride = job.output.picture.stride = 128;
         },
         1, 64},
        {"a turn of RGB565 at its pitch unit of eight pixels", true,
         [](DivpJob& job) {
             job.input.format = job.output.format = kDivpFormatRgb565;
             // 144 bytes are 72 pixels. That is no multiple of 16, which a turn in the default
             // format needs, but RGB565 may use it.
             job.input.picture.stride = job.output.picture.stride = 2 * 72;
         },
         1, 72},
        {"a packed line wider than two planes allow", false,
         [](DivpJob& job) { job = DivpJob(Nowhere(4096, 16), Nowhere(4112, 16, kSclFormatYuyv)); }},
        {"the strongest reduction", false, [](DivpJob& job) { job = Resize(64, 8192, 64, 2); }},
        {"a crop that ends at the input's last column and line", false,
         [](DivpJob& job) {
             // 2 + 62 = 64, so the window ends exactly at the edge.
             job.input.crop = {2, 2, 62, 62};
         }},
        {"a source that is not memory, whose input has no pitch", false,
         [](DivpJob& job) { job.input.picture.stride = 8; }, 0, 0, kDivpSourceIsp},
    };
    for (const Case& row : cases) {
        DivpJob job = Resize(64, 64, 64, 64);
        row.shape(job);
        Set(kDivpAttrRotation, row.turned ? kDivpRotate90 : kDivpRotateNone);
        Set(kDivpAttrInputSource, row.source);
        EXPECT_EQ(Start(job, &queue), 0) << row.what << board.TakeLog();
        // The rotation registers are compared only for turned jobs; the other rows leave their
        // expected values at zero.
        if (row.turned) {
            EXPECT_EQ(Register(0x122602) & 0xF, row.rotationFormat) << row.what;
            EXPECT_EQ(Register(0x122608), row.rotationPitch) << row.what;
        }
    }
}

TEST_F(DivpJobs, NothingFollowsARefusedCommand) {
    // The job needs more than 40 writes, so it is cut off partway and must report 255.
    queue.room = 40;
    EXPECT_EQ(Start(Resize(64, 64, 64, 64), &queue), 255);
    queue.CmdqAddWaitEventCmd = [](CmdqInterface*, u32) { return -1; };
    EXPECT_EQ(VEMO_DIVP_WaitCmdQFrameDone(&queue, 17, 0), -1);
    // The recorder takes writes again after its one refusal, so a count still at 40 shows that
    // neither the broken-off job nor the failed wait sent anything more.
    EXPECT_EQ(queue.addresses.size(), 40u);
}

}  // namespace
}  // namespace vemo::test
