// What the model only stores: factors, filters, matrices, the pattern and the links to the codecs.
#include "tests/vpe/fixture.h"

// A switch of the driver that AFrameIsBracketedByItsMarks sets directly: with 0 the frames run
// without advancing the fences, with 1 they are counted.
extern "C" u16 gbHistints;

namespace vemo::test {
namespace {

using ::testing::ElementsAre;
using Registers = ScalerTest;

// The link register shows which codec links are in force. The two locks beside it tell who holds a
// link: the tests expect 0xBE11 while port 1 has the encoder, 0xBE13 while port 3 has it, and 0
// once it is given back.
constexpr u32 kLinks = 0x121120;
constexpr u32 kVencLock = 0x122380;
constexpr u32 kJpeLock = 0x122180;

// One direction of a port's scaling.
struct Scaling {
    // The size that leaves the DDA, and so the input of the polyphase scaler behind it. It equals
    // the source size when the DDA does not reduce.
    u32 ddaOutput;
    // Output over input of the DDA in units of 1/4096, rounded up: 3840 to 1280 gives 1365.33 and
    // thus 1366. Zero means that the DDA is off, and 4096 that it is on at unity because the other
    // direction uses it.
    u32 ddaFactor;
    // The DDA's output over the final size, with 20 fractional bits: 1920 to 1280 is 1.5 or
    // 0x180000, and 640 to 1920 is a third or 0x55555. Equal sizes give 0, not 1.0.
    u32 factor;

    bool operator==(const Scaling&) const = default;
};

class Factors : public ScalerTest {
protected:
    // Horizontal and vertical; nothing when the size is refused.
    std::optional<std::pair<Scaling, Scaling>> Program(u32 port, u16 inWidth, u16 inHeight, u16 width, u16 height) {
        ScalerInstance instance(FromIsp(inWidth, inHeight, 1 << port));
        if (!instance.Use(port, Nowhere(width, height)) || !instance.Run(queue)) {
            return std::nullopt;
        }
        const u32 bank = 0x121A00 + 0x100 * port;
        const auto along = [&](u32 axis) {
            // Axis 0 is horizontal and axis 1 vertical. The DDA's registers are one 16-bit word
            // per axis, two bytes apart; the factor takes two words, hence the step of four. The
            // masks keep 13 bits, enough for 4096, and 24 bits, of which four are before the
            // point.
            return Scaling{Register(bank + 0xC8 + 2 * axis), Register(bank + 0xC0 + 2 * axis) & 0x1FFF,
                           Pair(bank + 0x0E + 4 * axis) & 0xFFFFFF};
        };
        return std::pair{along(0), along(1)};
    }

    // Forced, so that a recorded command reaches the registers without a kick or a flush: Program
    // and the tests below read them right after Run or Process.
    CmdqRig queue{board, {.force = true}};
};

TEST_F(Factors, TheDdaTakesStrongReductionsAndLinesThatAreTooLong) {
    EXPECT_EQ(Program(0, 1920, 1080, 1920, 1080)->first, (Scaling{1920, 0, 0}));
    EXPECT_EQ(Program(0, 1920, 1080, 1280, 1080)->first, (Scaling{1920, 0, 0x180000}));
    EXPECT_EQ(Program(0, 640, 480, 1920, 480)->first, (Scaling{640, 0, 0x55555}));
    EXPECT_EQ(Program(0, 3840, 1080, 1280, 1080)->first, (Scaling{1280, 1366, 0}));
    // The height shrinks four times, which brings in the DDA. The width is not scaled, so its DDA
    // runs at unity and shows 4096 where the lines above show 0.
    EXPECT_EQ(Program(0, 1920, 1080, 1920, 270)->first, (Scaling{1920, 4096, 0}));
    // The width stays at 4096, but the line is too long for the buffers while the height is
    // scaled. The DDA cuts it to 3840 and the polyphase scaler enlarges it again, with 3840 / 4096
    // = 0.9375 or 0xF0000. On the next line the vertical DDA takes half of the buffers, so the
    // limit is 1920 and the factor 0x78000.
    EXPECT_EQ(Program(3, 4096, 2160, 4096, 2000)->first, (Scaling{3840, 3840, 0xF0000}));
    EXPECT_EQ(Program(3, 4096, 2160, 4096, 1080)->first, (Scaling{1920, 1920, 0x78000}));
    EXPECT_EQ(Program(5, 2048, 1080, 1024, 1080)->first, (Scaling{2048, 0, 0x200000}));
    ASSERT_TRUE(Program(0, 10000, 64, 640, 64));
    EXPECT_EQ(Register(0x121422), 8192u) << "the input's width is clipped";
    // 424 lines to 32 is a ratio of 13.25, and 4096 * 32 / 424 = 309.1 is rounded up to 310.
    // Revision 1 goes to 31 lines instead, with a factor of 300, and leaves 31 / 32 or 0xF8000 to
    // the polyphase scaler.
    EXPECT_EQ(Program(0, 640, 424, 640, 32)->second, (Scaling{32, 310, 0}));
    board.chip.revision = 1;
    EXPECT_EQ(Program(0, 640, 424, 640, 32)->second, (Scaling{31, 300, 0xF8000})) << "a height that rounds well";
    board.chip.revision = 2;
    // Shows that the bypass is off beforehand, so that the bit seen after the next frame was set
    // by that frame.
    EXPECT_EQ(Register(0x121D10) & 0x8000, 0u);
    EXPECT_EQ(Program(3, 4096, 2160, 4096, 2160)->first, (Scaling{4096, 0, 0}));
    EXPECT_NE(Register(0x121D10) & 0x8000, 0u) << "a line that fits no buffer bypasses the scaler";
    EXPECT_NE(Register(0x121D16) & 0x0800, 0u) << "wide lines";
    EXPECT_EQ(Program(3, 3840, 2160, 3840, 2160)->first, (Scaling{3840, 0, 0}));
    EXPECT_EQ(Register(0x121D10) & 0x8000, 0u) << "two buffers hold the line";
    EXPECT_NE(Register(0x121D16) & 0x0800, 0u);
    EXPECT_EQ(Program(3, 1920, 1080, 1920, 1080)->first, (Scaling{1920, 0, 0}));
    EXPECT_EQ(Register(0x121D16) & 0x0800, 0u) << "one buffer holds the line";
    EXPECT_EQ(Program(1, 3000, 1080, 2000, 1080)->first, (Scaling{3000, 0, 0x180000})) << "port 1 holds the line";
    // Together with the line above, this shows the price of the vertical reduction: port 0 needs
    // the DDA for a 3000 pixel line, 4096 * 2000 / 3000 = 2730.7, rounded up to 2731.
    EXPECT_EQ(Program(0, 3000, 1080, 2000, 270)->first, (Scaling{2000, 2731, 0}))
        << "a vertical DDA leaves half the line buffers";
    Write("func", "ddahthmult 3");
    // Both directions shrink three times. Across, the raised threshold leaves the whole ratio to
    // the polyphase scaler, 0x300000; down, the threshold is unchanged and the DDA still takes all
    // of it.
    EXPECT_EQ(Program(0, 1920, 1080, 640, 360), std::pair(Scaling{1920, 4096, 0x300000}, Scaling{360, 1366, 0}))
        << "each direction has its own threshold";
    Write("func", "ddahthmult 2");
}

TEST_F(Factors, ASharedReductionLeavesThePolyphaseScalerARatioBelowFour) {
    Write("func", "hvspscden 1");
    struct Case {
        u32 port;
        u16 inWidth, inHeight, width, height;
        Scaling across, down;
    };
    // With sharing on, the DDA goes only part of the way. From 1080 to 270 lines it stops at 1056,
    // with a factor of 4005, and 1056 / 270 = 3.91 is left over; from 640 to 32 pixels it stops at
    // 112, which leaves 3.5. A ratio of 3, as from 3840 to 1280, needs no DDA. In the last row the
    // line buffers set the limit: 3840 pixels, then 3840 / 3000 = 1.28.
    const Case cases[] = {
        {0, 1920, 1080, 1920, 270, {1920, 4096, 0}, {1056, 4005, 0x3E93E9}},
        {0, 1920, 1080, 900, 1080, {1800, 3840, 0x200000}, {1080, 0, 0}},
        {0, 640, 480, 32, 480, {112, 717, 0x380000}, {480, 0, 0}},
        {0, 1920, 1080, 240, 1080, {944, 2014, 0x3EEEEE}, {1080, 0, 0}},
        {0, 3840, 1080, 1280, 1080, {3840, 0, 0x300000}, {1080, 0, 0}},
        {3, 4096, 2160, 1000, 2160, {3000, 3000, 0x300000}, {2160, 0, 0}},
        {3, 4096, 2160, 3000, 2160, {3840, 3840, 0x147AE1}, {2160, 0, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(
            sim::Format("port %u, %ux%u to %ux%u", row.port, row.inWidth, row.inHeight, row.width, row.height));
        EXPECT_EQ(Program(row.port, row.inWidth, row.inHeight, row.width, row.height), std::pair(row.across, row.down));
    }
}

TEST_F(Factors, FollowTheirFormulaOverASweep) {
    // Recomputes both factors from the DDA output that the driver chose, so it checks that they
    // agree with each other and leaves the choice itself to the tests above.
    const auto check = [](Scaling scaling, u32 input, u32 output) {
        ASSERT_NE(scaling.ddaOutput, 0u);
        // Where the DDA does not change the size, its factor may be 0 or 4096, depending on the
        // other direction, so it is not compared.
        if (scaling.ddaOutput != input) {
            EXPECT_EQ(scaling.ddaFactor, u32(std::ceil(4096.0 * scaling.ddaOutput / input)) & 0x1FFF);
        }
        // Needs 64 bits: 4096 shifted by 20 is exactly 2^32 and would become 0 in a u32.
        const u64 factor = scaling.ddaOutput == output ? 0 : (u64{scaling.ddaOutput} << 20) / output;
        EXPECT_EQ(scaling.factor, factor & 0xFFFFFF);
    };
    u32 port = 0;
    for (const u32 revision : {1, 2}) {
        board.chip.revision = revision;
        for (const char* setting : {"hvspscden 0", "hvspscden 1"}) {
            Write("func", setting);
            for (const u16 input : {2, 62, 720, 2160, 4096}) {
                for (const u16 output : {2, 16, 350, 1080, 4000}) {
                    SCOPED_TRACE(sim::Format("%u to %u, revision %u, %s", input, output, revision, setting));
                    // The port moves on with each combination, so the sweep of 100 sizes and
                    // settings passes over all six ports without multiplying by them.
                    const auto scaling = Program(++port % kSclOutputPorts, input, input, output, output);
                    ASSERT_TRUE(scaling);
                    check(scaling->first, input, output);
                    check(scaling->second, input, output);
                }
            }
        }
    }
}

TEST_F(Factors, NothingDividesByZero) {
    Write("func", "ddahthdiv 0");
    // 256 has a zero in its low eight bits, so it tests a divisor that is not zero as typed but
    // becomes zero if it is stored in a byte.
    Write("func", "ddavthdiv 256");
    EXPECT_TRUE(Program(0, 640, 480, 64, 48));
    // An input without a size is refused, and Program reports that as nothing, whereas the odd
    // thresholds above still let a frame through.
    EXPECT_FALSE(Program(0, 0, 0, 64, 48));
    EXPECT_TRUE(board.Logged("Size Error In [0] Out [48]"));

    ScalerInstance instance(FromIsp(640, 480));
    // This crop gives an offset and no size. The frame must ignore it and keep the full 640 by
    // 480.
    const SclCropConfig off{.x = 2};
    EXPECT_TRUE(VemoVpeSclPreCropConfig(instance, &off) && instance.Run(queue));
    EXPECT_EQ(Pair(0x122008), 480u << 16 | 640);
}

TEST_F(Factors, ACropIsTakenOnlyInsideItsSource) {
    ScalerInstance instance(FromIsp(640, 480));
    ASSERT_TRUE(instance.Use(0, Nowhere(320, 240)));
    // A crop as wide as its source is still accepted. One of 642 exceeds it and is not taken, yet
    // neither the call nor the frame fails; the port goes on with 640.
    for (const auto& [width, taken] : {std::pair{320, 320}, {640, 640}, {642, 640}}) {
        ASSERT_TRUE(instance.SetCrop(0, 0, 0, width, 480) && instance.Run(queue));
        EXPECT_EQ(Register(0x121428), taken) << width;
    }

    // Without a size of its own a port takes its crop's.
    ScalerInstance other(FromIsp(640, 480, 1 << 1));
    // The port's entry is filled in by hand, because Use would also give the port a size, and the
    // point here is to have none.
    other.frame.ports[1] = {.PhyAddr = {0x0100'0000}, .Stride = {320}, .En = true};
    ASSERT_TRUE(other.SetCrop(1, 0, 0, 320, 240) && other.Run(queue));
    EXPECT_EQ(Pair(0x122108), 240u << 16 | 320);
}

// The flags and fences round a frame, which the interrupt handling reads. An input that the chip lacks keeps to the
// ISP's idle flag and marks nothing else.
TEST_F(Factors, AFrameIsBracketedByItsMarks) {
    struct Case {
        SclInputMode input;
        u32 device;
        u32 idle, betweenFrames, started, finished, startFence, doneFence;  // 0: not written
        u32 readDma;                                                        // for a memory input
    };
    const Case cases[] = {
        {kSclInputIsp, 0, 0x121AB0, 0x121AB2, 0x121BB2, 0x121BB0, 0x121AB4, 0x121AB6},
        {kSclInputVif, 0, 0x121DB0, 0x121DB2, 0x121EB2, 0x121EB0, 0x121DB4, 0x121DB6},
        {kSclInputMemory, 0, 0x1214C2, 0, 0x121BB6, 0x121BB4, 0x121FB0, 0x121FB2, 0x121202},
        {kSclInputMemory, 1, 0x122480, 0, 0x121EB6, 0x121EB4, 0x121FB4, 0x121FB6, 0x121302},
        {kSclInputMap, 0, 0x121AB0, 0, 0, 0, 0, 0},
    };
    // Every mark of every input, to see that an input writes only its own.
    const std::array<u32, 24> marks{0x121AB0, 0x121AB2, 0x121BB2, 0x121BB0, 0x121AB4, 0x121AB6, 0x121DB0, 0x121DB2,
                                    0x121EB2, 0x121EB0, 0x121DB4, 0x121DB6, 0x1214C2, 0x121CB2, 0x121BB6, 0x121BB4,
                                    0x121FB0, 0x121FB2, 0x122480, 0x121CB4, 0x121EB6, 0x121EB4, 0x121FB4, 0x121FB6};
    for (const Case& row : cases) {
        ScalerInstance instance({64, 64, row.input, row.device, 0b11});
        ASSERT_TRUE(instance.Use(0, Nowhere(64, 64)) && instance.Use(1, Nowhere(64, 64)));
        // Port 1 is bound but left out, so the started and finished marks may name port 0 alone.
        instance.frame.ports[1].En = false;
        if (row.readDma != 0) {
            // The buffers are made up, so the frame must not be read.
            board.chip.registers.OnWrite(row.readDma, [&](const auto&) { board.chip.registers.Poke(row.readDma, 0); });
            ASSERT_TRUE(instance.Use(kSclPortInput, Nowhere(64, 64)));
        }
        const std::vector<u32> written = [&] {
            std::vector<u32> wanted;
            for (const u32 mark :
                 {row.idle, row.betweenFrames, row.started, row.finished, row.startFence, row.doneFence}) {
                if (mark != 0) {
                    wanted.push_back(mark);
                }
            }
            return wanted;
        }();
        std::vector<const std::vector<sim::RegisterWrite>*> traces;
        for (const u32 mark : marks) {
            // Taken after the setup, so a trace begins with the frame's own writes. Its position
            // equals that of its mark in the list, which the lookup further down relies on.
            traces.push_back(&board.chip.registers.Trace(mark, mark));
        }
        u32 fence = 0;
        // The counted frame has to run first: it leaves the fence value that the uncounted one
        // must preserve.
        for (const u16 histints : {1, 0}) {
            SCOPED_TRACE(sim::Format("input %u, histints %u", row.input, histints));
            gbHistints = histints;
            ASSERT_TRUE(instance.Process(queue));
            EXPECT_EQ(Register(row.idle) & 1, 0u) << "busy";
            // This input has an idle flag and no other marks, and the zeros in its row are no
            // register addresses, so the checks below are skipped.
            if (row.input == kSclInputMap) {
                ASSERT_TRUE(VemoVpeSclSetWaitDone(instance, queue, 0));
                EXPECT_EQ(Register(row.idle) & 1, 1u);
                continue;
            }
            if (row.betweenFrames != 0) {
                EXPECT_EQ(Register(row.betweenFrames) & 2, 0u) << "in a frame";
            }
            EXPECT_EQ(Register(row.started) & 3, 1u) << "port 0 started";
            if (histints != 0) {
                // Between Process and the end of the frame the start fence is one ahead.
                // VemoVpeSclSetWaitDone then lets the done fence catch up, which is how a reader
                // can tell that a frame is under way.
                EXPECT_EQ(Register(row.startFence), Register(row.doneFence) + 1) << "the start fence leads";
            }
            // Finds the trace through the mark's place in the list, so the finished register of
            // each row must be among the marks; otherwise the index would lie past the end.
            const auto& finished = *traces[std::ranges::find(marks, row.finished) - marks.begin()];
            // The trace goes on growing, so the number of writes up to here is kept, and the end
            // of the frame must add exactly one when counting is on.
            const size_t before = finished.size();
            ASSERT_TRUE(VemoVpeSclSetWaitDone(instance, queue, 0));
            EXPECT_EQ(Register(row.idle) & 1, 1u);
            if (row.betweenFrames != 0) {
                EXPECT_EQ(Register(row.betweenFrames) & 2, 2u);
            }
            EXPECT_EQ(Register(row.doneFence), Register(row.startFence)) << "the fences meet";
            // Finishing a counted frame clears the started bit. An uncounted one leaves it set.
            EXPECT_EQ(Register(row.started) & 1, histints != 0 ? 0u : 1u);
            EXPECT_EQ(finished.size() - before, histints != 0 ? 1u : 0u);
            if (histints != 0 && finished.size() > before) {
                EXPECT_EQ(finished.back().value & 0xFF, 1u) << "port 0 finished";
            }
            if (histints == 0) {
                EXPECT_EQ(Register(row.startFence), fence) << "uncounted frames keep the fence";
            }
            fence = Register(row.startFence);
        }
        // The variable outlives this loop pass, and the frames of the next input and of later
        // tests are meant to be counted.
        gbHistints = 1;
        for (u32 index = 0; index < marks.size(); ++index) {
            // Compares in both directions: a listed mark that was not written fails, and so does a
            // written one that the row does not list.
            EXPECT_EQ(!traces[index]->empty(), std::ranges::count(written, marks[index]) != 0)
                << std::hex << marks[index] << " for input " << row.input;
        }
    }
}

// Every frame says of each bound port whether it writes: one that the frame leaves out is stopped rather than left to
// write on with its last frame's start, and a port that is not bound, which may be another instance's, is left alone.
TEST_F(Factors, EachFrameStartsOrStopsEveryBoundPort) {
    constexpr u32 kBound = 1 << 0 | 1 << 1 | 1 << 3 | 1 << 5;
    const auto has = [](u32 ports, u32 port) { return (ports >> port & 1) != 0; };
    // An engine's writes keep their masks in the trace, where the CPU's are whole words.
    const CmdqRig engine(board);
    ScalerInstance instance(FromIsp(64, 64, kBound));
    // Traces all six ports, the unbound 2 and 4 as well, since silence on those is part of what is
    // checked.
    std::vector<std::vector<sim::RegisterWrite>*> controls;
    for (u32 port = 0; port < kSclOutputPorts; ++port) {
        if (has(kBound, port)) {
            ASSERT_TRUE(instance.Use(port, Nowhere(64, 64)));
        }
        const u32 control = 0x122002 + 0x100 * port;
        controls.push_back(&board.chip.registers.Trace(control, control));
    }
    // The last frame also names port 2, which this instance does not have.
    for (const u32 flagged : {kBound, 1u << 1 | 1u << 5, 0u, kBound, 1u << 2 | 1u << 3}) {
        SCOPED_TRACE(sim::Format("ports 0x%x", flagged));
        for (u32 port = 0; port < kSclOutputPorts; ++port) {
            instance.frame.ports[port].En = has(flagged, port);
            controls[port]->clear();
        }
        ASSERT_TRUE(instance.Process(engine) && engine.Flush());
        for (u32 port = 0; port < kSclOutputPorts; ++port) {
            std::vector<bool> starts;
            for (const sim::RegisterWrite& write : *controls[port]) {
                // A masked write carries meaning only in the bits of its mask. Writes that do not
                // touch the start bit would otherwise look like stops.
                if ((write.mask & 1) != 0) {
                    starts.push_back((write.value & 1) != 0);
                }
            }
            if (has(kBound, port)) {
                // Exactly one write per frame: a stop followed by a start, or the start twice,
                // would fail as well.
                EXPECT_THAT(starts, ElementsAre(has(flagged, port))) << "port " << port;
            } else {
                EXPECT_THAT(starts, ::testing::IsEmpty()) << "port " << port;
            }
        }
    }
}

TEST_F(Factors, AFilterIsLoadedOnlyWhenTheFactorWantsAnother) {
    const sim::Scaler::Sram& sram = scaler.model.FilterSram(2);
    // The first 64 words are the vertical table and the next 64 the horizontal one, with one word
    // per phase.
    EXPECT_THAT((std::array{sram[0], sram[32], sram[64]}), ElementsAre(0x00C0821F08, 0x820371D31C, 0x00C0821F08));

    // With the DDA off, the polyphase scaler sees the full ratio, which is what selects the table.
    Write("func", "ddaen 0");
    Program(2, 1920, 1080, 1080, 360);
    EXPECT_EQ(sram[64], 0x8083B1183Au) << "1.8 across";
    EXPECT_EQ(sram[0], 0x178410AC3Au) << "3 down";
    EXPECT_EQ(scaler.model.FilterSram(0)[0], 0x00C0821F08u);
    // Each word holds four signed taps of 10 bits, which must add up to 256 to keep the
    // brightness. The shift puts a tap at the top of 16 bits, so that shifting back extends its
    // sign. Phase 0 is left out because its word does not divide in this way: word 64 would give
    // 58 + 70 + 59 - 510.
    for (u32 phase = 1; phase < 64; ++phase) {
        s32 gain = 0;
        for (u32 tap = 0; tap < 4; ++tap) {
            gain += static_cast<s16>(sram[64 + phase] >> 10 * tap << 6) >> 6;
        }
        EXPECT_EQ(gain, 256) << phase;
    }

    const auto& writes = board.chip.registers.Trace(0x121C82, 0x121C8A);
    // 1920 to 1000 is 1.92, which takes the same table as the 1.78 before it, and the height is no
    // longer scaled. Nothing is loaded, although Program opens a new instance: the port remembers
    // its table across instances.
    Program(2, 1920, 1080, 1000, 1080);
    EXPECT_TRUE(writes.empty());

    // A port that wants another table but that its frame leaves out waits for a frame that takes it.
    ScalerInstance instance(FromIsp(1920, 1080, 1 << 2));
    ASSERT_TRUE(instance.Use(2, Nowhere(640, 1080)));
    instance.frame.ports[2].En = false;
    // The frame succeeds without loading, and the wish for the new table must survive it: only
    // with the port enabled does the table for 3 to 1 arrive.
    ASSERT_TRUE(instance.Process(queue));
    EXPECT_TRUE(writes.empty());
    instance.frame.ports[2].En = true;
    ASSERT_TRUE(instance.Process(queue));
    EXPECT_EQ(sram[64], 0x178410AC3Au) << "3 across";
}

// The write DMA's layout, colour order and request levels, bit for bit; the model reads only some of them.
TEST_F(Registers, TheWriteDmaIsSetForItsFormatMirrorAndPitch) {
    struct Case {
        SclColorFormat format;
        bool mirror, flip;
        u16 pitch;  // pixels; 0 for the width
        u32 layout, colours, level;
    };
    const Case cases[] = {
        {kSclFormatYuyv, false, false, 0, 0x0384, 0, 126},
        {kSclFormatVyuy, true, false, 0, 0x2787, 0, 126},
        {kSclFormatVyuy, true, false, 656, 0x2387, 0, 126},
        {kSclFormatNv12, true, false, 0, 0x240C, 0, 48},
        {kSclFormatNv12, true, false, 656, 0x200C, 0, 48},
        {kSclFormatNv21, false, true, 0, 0x100D, 0, 48},
        {kSclFormatNv12Alias, false, false, 0, 0x000C, 0, 48},
        {kSclFormatSemiPlanar422, false, false, 0, 0x0024, 0, 48},
        {kSclFormatPlanar422, false, false, 0, 0x0044, 0, 48},
        {kSclFormatPlanar420, false, false, 0, 0x001C, 0, 48},
        {kSclFormatArgb, true, false, 0, 0x6704, 0x9E00, 126},
        {kSclFormatRgba, false, false, 0, 0x4304, 0x8900, 126},
        {kSclFormatBgra, false, false, 0, 0x4304, 0xA100, 126},
    };
    ScalerInstance instance(FromIsp(640, 480, 1 << 1 | 1 << 5));
    const auto& control = board.chip.registers.Trace(0x122102, 0x122102);
    for (const Case& row : cases) {
        SCOPED_TRACE(
            sim::Format("format %u, mirror %d, flip %d, pitch %u", row.format, row.mirror, row.flip, row.pitch));
        const size_t before = control.size();
        Surface surface = Nowhere(640, 480, row.format);
        // Turns the pitch from pixels into bytes by way of the bytes per pixel: for VYUY, 1280 /
        // 640 * 656 = 1312. Dividing first is exact because the strides here are multiples of 640.
        if (row.pitch != 0) {
            surface.stride[0] = surface.stride[0] / 640 * row.pitch;
        }
        ASSERT_TRUE(instance.Use(1, surface) && instance.SetMirrorFlip(1, row.mirror, row.flip) && instance.Process());
        EXPECT_EQ(Register(0x122104), row.layout);
        EXPECT_EQ(Register(0x122106), row.colours);
        // The level is in both bytes of the word: 126 gives 0x7E7E for the packed formats, and 48
        // gives 0x3030 for those with separate planes.
        EXPECT_EQ(Register(0x122142), row.level << 8 | row.level);
        EXPECT_EQ(Register(0x122146), row.level << 8 | row.level);
        EXPECT_EQ(Register(0x122148) & 0xFF, 2 * row.level);
        if (row.level == 126) {
            // Addresses count in units of 16 bytes, so the second channel begins 16 bytes after
            // the first.
            EXPECT_EQ(Pair(0x122120), Pair(0x122110) + 1) << "one plane in two channels";
        }
        const bool planar = row.format == kSclFormatPlanar422 || row.format == kSclFormatPlanar420;
        // Counts the writes of this row that have bit 15 clear. The trace also holds those of
        // earlier rows, hence the start at the size noted before.
        EXPECT_EQ(std::count_if(control.begin() + before, control.end(),
                                [](const auto& write) { return (write.value & 0x8000) == 0; }),
                  planar ? 1 : 0)
            << "a third plane needs the DMA switched on again";
    }

    // The switches keep a request or a threshold tuned by hand.
    Write("func", "dmareq 1");
    ASSERT_TRUE(instance.Use(1, Nowhere(640, 480, kSclFormatNv12)) && instance.Process());
    EXPECT_EQ(Register(0x122142), 0x7E30u);
    Write("func", "dmareq 0");
    Write("func", "dmath 1");
    ASSERT_TRUE(instance.Use(1, Nowhere(640, 480, kSclFormatYuyv)) && instance.Process());
    EXPECT_EQ(Register(0x122142), 0x7E30u);
    Write("func", "dmath 0");

    const SclDmaPortConfig low{.port = 1, .format = kSclFormatNv12, .wdmaType = kSclWdmaLowLatency, .matchLine = 300};
    ASSERT_TRUE(VemoVpeSclDmaPortConfig(instance, &low) && instance.Process());
    EXPECT_EQ(Register(0x122184), 300u);
    ASSERT_TRUE(instance.Use(5, Nowhere(640, 128, kSclFormatTile420)) && instance.Process());
    EXPECT_EQ(Register(0x121906) & 1, 1u);
    EXPECT_EQ(Register(0x122504), 0x000Cu) << "4:2:0";

    // A port starts in NV12 unless its line is too long for it.
    struct Start {
        u16 width;
        u32 stride;  // bytes
        u32 layout;
    };
    // No format is set here, so the layout is the driver's own choice: 0x000C, as for NV12 above,
    // up to 4608 pixels, and 0x0384, as for YUYV, at 4610. The second stride is doubled to suit
    // two bytes per pixel.
    for (const auto [width, stride, layout] : {Start{4608, 4608, 0x000C}, {4610, 2 * 4610, 0x0384}}) {
        ScalerInstance wide(FromIsp(width, 64));
        wide.frame.ports[0] = {.PhyAddr = {0x0100'0000}, .Stride = {stride}, .En = true};
        ASSERT_TRUE(wide.Process()) << width;
        EXPECT_EQ(Register(0x122004), layout) << width;
    }
}

// The read DMA's levels, and the ranges that keep its fetching ahead inside the picture.
TEST_F(Registers, TheReadDmaIsSetForItsFormat) {
    ScalerInstance instance(FromMemory(640, 480, 1 << 2));
    ASSERT_TRUE(instance.Use(2, Nowhere(640, 480)));
    // The addresses are made up, so a write to the start register is undone at once and the model
    // does not fetch from them.
    board.chip.registers.OnWrite(0x121202, [&](const auto&) { board.chip.registers.Poke(0x121202, 0); });
    struct Case {
        SclColorFormat format;
        u32 level;
        bool ranged;
        u32 chromaBytes;
        u32 conversion;  // chroma interpolation of R+0x04, offsets of R+0xA6
    };
    const Case cases[] = {
        {kSclFormatYuyv, 64, true, 640 * 480 * 2, 0x200},
        {kSclFormatNv12, 32, true, 640 * 480 / 2, 0x200},
        {kSclFormatPlanar420, 32, false, 640 * 480 / 2, 0x200},
        {kSclFormatArgb, 64, true, 640 * 480 * 4, 0x011},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.format);
        const Surface surface = Nowhere(640, 480, row.format);
        ASSERT_TRUE(instance.Use(kSclPortInput, surface) && instance.Process());
        EXPECT_EQ(Register(0x121242), row.level << 8 | row.level);
        EXPECT_EQ(Register(0x121246), row.level << 8 | row.level);
        EXPECT_EQ((Register(0x121204) & 0x8000) != 0, row.ranged);
        // A picture in one plane is read through two channels, the second 16 bytes behind the
        // first. With two or three planes, the second range starts at the chroma's own address.
        const u64 chroma = Raw(surface.Planes() == 1 ? surface.address[0] + 16 : surface.address[1]);
        // The end of the range is the last byte's unit of 16, included in the range, hence the
        // subtraction before the shift.
        EXPECT_EQ(Pair(0x12125C), (chroma + row.chromaBytes - 1) >> 4);
        EXPECT_EQ((Register(0x121204) & 0x300) | (Register(0x1212A6) & 0x11), row.conversion);
        EXPECT_EQ(Register(0x1212A0) & 1, row.conversion & 1) << "RGB to YUV";
    }

    const auto& starts = board.chip.registers.Trace(0x121020, 0x121020);
    // The input is still configured, and only the single output port is taken out of the frame.
    // The read DMA must then not be started at all.
    instance.frame.ports[2].En = false;
    instance.Process();
    EXPECT_TRUE(std::ranges::none_of(starts, [](const auto& write) { return (write.value & 1) != 0; }))
        << "no port, no read";
}

// The filter's mode bits, its phase and the table in the SRAM, one factor after another on port 0. Each row starts
// from the table that the row before it left.
TEST_F(Factors, TheFilterFollowsTheFactor) {
    constexpr u64 kReduce = 0x8083B1183A, kReduceStrongly = 0x178410AC3A, kEnlarge = 0x00C0821F08;
    struct Case {
        u16 inWidth, inHeight, width, height;
        SclFilterType filter;
        u32 ranges;                               // of H+0x18
        // Left empty where the row does not state the mode; those registers are then not compared.
        std::optional<std::pair<u32, u32>> mode;  // H+0x16, and the rest of H+0x18 that it goes with
        u32 phase;
        u64 table;
    };
    // The phase is half of the ratio above one, with 20 fractional bits: for 1920 to 1280, (1.5 -
    // 1) / 2 = 0.25 or 0x40000, and for 3 to 1 it is 1.0. Enlargements start at 0. The table
    // column depends on the order of rows: 1.5 to 1 keeps the strong table of the row before it,
    // and 1536 to 1920 still shows the one loaded for 1.78.
    const Case cases[] = {
        {1920, 1080, 640, 1080, kSclFilterAuto, 0x0040, {}, 0x100000, kReduceStrongly},
        {1920, 1080, 1280, 1080, kSclFilterAuto, 0x00C0, {}, 0x40000, kReduceStrongly},
        {1960, 1080, 1200, 1080, kSclFilterAuto, 0x00C0, {}, 0x51111, kReduceStrongly},
        {1920, 1080, 1080, 1080, kSclFilterAuto, 0x0040, {}, 0x638E3, kReduce},
        {1536, 1080, 1920, 1080, kSclFilterAuto, 0x0080, {}, 0, kReduce},
        {960, 1080, 1920, 1080, kSclFilterAuto, 0x0000, {{0x0005, 0x0300}}, 0, kReduce},
        {1280, 1080, 1920, 1080, kSclFilterAuto, 0x0000, {}, 0, kEnlarge},
        {640, 1080, 1920, 1080, kSclFilterPolyphase, 0x0000, {{0x0045, 0x0300}}, 0, kEnlarge},
        {640, 1080, 1920, 1080, kSclFilterLinear, 0x0000, {{0x0005, 0x0300}}, 0, kEnlarge},
        {640, 1080, 1920, 1080, kSclFilterCustom, 0x0000, {{0x0005, 0x0300}}, 0, kEnlarge},  // without its table
        {1920, 1080, 640, 1080, kSclFilterLinear, 0x0040, {}, 0x100000, kEnlarge},
        {1920, 1080, 1080, 1080, kSclFilterPolyphase, 0x0040, {}, 0x638E3, kReduce},
        {1920, 480, 1920, 960, kSclFilterAuto, 0x0000, {{0x0300, 0x0C00}}, 0, kReduce},
        {1920, 480, 1920, 960, kSclFilterPolyphase, 0x0000, {{0x4300, 0x0C00}}, 0, kReduce},
    };
    Write("func", "ddaen 0");
    for (const Case& row : cases) {
        SCOPED_TRACE(
            sim::Format("%ux%u to %ux%u, filter %u", row.inWidth, row.inHeight, row.width, row.height, row.filter));
        ScalerInstance instance(FromIsp(row.inWidth, row.inHeight));
        // The size goes in through the driver's own call because this carries the filter type
        // under test.
        const SclPortSizeConfig size{.port = 0, .filterType = row.filter, .width = row.width, .height = row.height};
        instance.frame.ports[0] = {.PhyAddr = {0x0100'0000}, .Stride = {row.width}, .En = true};
        ASSERT_TRUE(instance.SetFormat(0, kSclFormatNv12) && VemoVpeSclPortSizeConfig(instance, &size) &&
                    instance.Run(queue));
        EXPECT_EQ(Register(0x121A18) & 0xC0C0, row.ranges);
        if (row.mode) {
            EXPECT_EQ(std::pair(Register(0x121A16), Register(0x121A18) & 0x0F00), *row.mode);
        }
        EXPECT_EQ(Pair(0x121A02) & 0xFFFFFF, row.phase);
        EXPECT_EQ(scaler.model.FilterSram(0)[64], row.table);
    }

    // A line too wide for the vertical filter's buffers takes its luma off the SRAM, whatever the last frame chose.
    ScalerInstance instance(FromIsp(4608, 1080));
    instance.frame.ports[0] = {.PhyAddr = {0x0100'0000}, .Stride = {4608}, .En = true};
    // Both frames ask for the same filter on one instance. The first sets bit 0x4000, and the
    // second has to clear it again, since its 4608 pixel line does not fit.
    for (const auto& [crop, size, mode] :
         {std::tuple{std::pair<u16, u16>{1920, 480}, std::pair<u16, u16>{1920, 960}, 0x4300u},
          {{4608, 1080}, {4608, 1000}, 0x0B00u}}) {
        const SclPortSizeConfig config{
            .port = 0, .filterType = kSclFilterPolyphase, .width = size.first, .height = size.second};
        ASSERT_TRUE(instance.SetFormat(0, kSclFormatNv12) && instance.SetCrop(0, 0, 0, crop.first, crop.second) &&
                    VemoVpeSclPortSizeConfig(instance, &config) && instance.Run(queue));
        EXPECT_EQ(Register(0x121A16), mode) << size.first;
    }
}

TEST_F(Registers, UserFiltersArriveWithTheNextInitialisation) {
    // The numbers are hexadecimal bytes, with the lowest byte of a word first, so 1 to 5 become
    // 0x0504030201. The double space counts as an empty number with the value 0, which puts ff
    // into the second byte of the next word: 0xFF00.
    board.PutFile("/v", "1 2 3 4 5  ff\n");
    board.PutFile("/h", "a b c d e");
    // A command with one file is incomplete and must change nothing. The complete one after it is
    // only kept for later, so the SRAM of scaler 3 still equals that of scaler 0.
    Write("hvsp", "hvsp3 up /v");
    Write("hvsp", "hvsp3 up /v /h");
    EXPECT_EQ(scaler.model.FilterSram(3), scaler.model.FilterSram(0));
    // A name that is no scaler's means the first; a table takes 320 words, and no more.
    Write("hvsp", "scaler3 up /v /h");
    // A table is 64 phases of five bytes, 320 in all. The ten surplus words have another value, so
    // that a load that runs on past the end would show in the last phases.
    std::string tooLong;
    for (u32 word = 0; word < 330; ++word) {
        tooLong += word < 320 ? "11 " : "22 ";
    }
    board.PutFile("/long", tooLong);
    Write("hvsp", "hvsp2 up /long /long");
    EXPECT_THAT(Read("func"), ::testing::HasSubstr("(        ddaen)    [0]")) << "the filter does all of the scaling";
    Reinitialise();
    const sim::Scaler::Sram& sram = scaler.model.FilterSram(3);
    EXPECT_THAT((std::array{sram[0], sram[1], sram[64]}), ElementsAre(0x0504030201, 0xFF00, 0x0E0D0C0B0A));
    EXPECT_EQ(scaler.model.FilterSram(0), sram);
    EXPECT_THAT((std::array{scaler.model.FilterSram(2)[63], scaler.model.FilterSram(2)[127]}),
                ElementsAre(0x1111111111, 0x1111111111));

    // A table for enlarging stays whatever the factor, and takes any reduction as near unity.
    {
        ScalerInstance reducing(FromIsp(1920, 1080, 1 << 3));
        ASSERT_TRUE(reducing.Use(3, Nowhere(1080, 1080)) && reducing.Process());
        // A reduction of 1.78 would normally choose the 0x40 range and load its own table. With
        // the user's table, it gets the bits of a ratio near one and the SRAM is left alone.
        EXPECT_EQ(Register(0x121D18) & 0xC0, 0xC0u);
        EXPECT_EQ(sram[64], 0x0E0D0C0B0Au);
    }
    {
        ScalerInstance enlarging(FromIsp(640, 1080, 1 << 3));
        ASSERT_TRUE(enlarging.Use(3, Nowhere(1920, 1080)) && enlarging.Process());
        EXPECT_EQ(Register(0x121D16) & 0xFF, 0x45u) << "from the SRAM";
    }
    // Once used, it gives way to the built-in table of its kind.
    Reinitialise();
    // The model's SRAM outlives the driver's restart, so the reference taken earlier shows the
    // newly loaded tables.
    EXPECT_THAT((std::array{sram[0], sram[64]}), ElementsAre(0x00C0821F08, 0x0142F2BB30));
    // A table for reducing is not the filter of an enlargement.
    Write("hvsp", "hvsp3 down /v /h");
    Reinitialise();
    {
        ScalerInstance enlarging(FromIsp(640, 1080, 1 << 3));
        ASSERT_TRUE(enlarging.Use(3, Nowhere(1920, 1080)) && enlarging.Process());
        EXPECT_EQ(Register(0x121D16) & 0xFF, 0x05u) << "not from the SRAM";
    }
    // One that is never used must not outlive the module.
    Write("hvsp", "hvsp1 down /v /missing");
}

TEST_F(Registers, TheMatricesAreThoseOfTheStandards) {
    const auto expectMatrix = [&](u32 first, u32 bits, double scale, std::array<double, 9> wanted) {
        for (u32 index = 0; index < wanted.size(); ++index) {
            // Registers hold signed terms of 13 or 14 bits. Shifting them to the top of the word
            // and back extends the sign: 0x39AA in 14 bits is -1622, and divided by 2048 that is
            // -0.792.
            const s32 term = static_cast<s32>(Register(first + 2 * index) << (32 - bits)) >> (32 - bits);
            EXPECT_NEAR(term / scale, wanted[index], 0.002) << std::hex << first << " + " << index;
        }
    };
    // Derives both matrices from the weights of red and blue in the luma. For 0.299 and 0.114,
    // green weighs 0.587, Cr spans 1.402 and Cb 1.772. The rows towards RGB take their columns in
    // the order Cr, Y, Cb, and the matrix from RGB is checked on both read DMAs.
    const auto expectStandard = [&](double r, double b, std::optional<double> crInGreen = {}) {
        const double g = 1 - r - b;
        const double cr = 2 * (1 - r);
        const double cb = 2 * (1 - b);
        expectMatrix(0x121108, 14, 2048, {cr, 1, 0, crInGreen.value_or(-cr * r / g), 1, -cb * b / g, 0, 1, cb});
        for (const u32 first : {0x1212AA, 0x1213AA}) {
            expectMatrix(first, 13, 1024, {0.5, -g / cr, -b / cr, r, g, b, -r / cb, -g / cb, 0.5});
        }
    };
    // The presets word for word: the hardware takes them as they are.
    const auto expectWords = [&](std::array<u32, 9> yuvToRgb, std::array<u32, 9> rgbToYuv) {
        for (u32 index = 0; index < 9; ++index) {
            EXPECT_EQ(Register(0x121108 + 2 * index) & 0x3FFF, yuvToRgb[index]) << index;
            EXPECT_EQ(Register(0x1212AA + 2 * index) & 0x1FFF, rgbToYuv[index]) << index;
            EXPECT_EQ(Register(0x1213AA + 2 * index) & 0x1FFF, rgbToYuv[index]) << index;
        }
    };
    expectWords({0x0B37, 0x0800, 0x0000, 0x39AA, 0x0800, 0x3D40, 0x0000, 0x0800, 0x0E2D},
                {0x0200, 0x1E53, 0x1FAD, 0x0132, 0x0259, 0x0075, 0x1F53, 0x1EAD, 0x0200});
    // The one term of the presets that is off its standard, which has -0.714.
    expectStandard(0.299, 0.114, -0.792);

    // Nine words of two bytes make 18, so a file of 17 is too short. It and the incomplete
    // commands after it must leave the 709 choice of the first two commands in force.
    board.PutFile("/short", std::string(17, '\1'));
    for (const char* command : {"wdma 709", "rdma 709", "wdma user /short", "wdma user", "wdma"}) {
        Write("csc", command);
    }
    Reinitialise();
    expectStandard(0.2126, 0.0722);
    expectWords({0x0C98, 0x0800, 0x0000, 0x3C40, 0x0800, 0x3E7F, 0x0000, 0x0800, 0x0ED9},
                {0x0200, 0x1E2F, 0x1FD1, 0x00DA, 0x02DC, 0x004A, 0x1F8A, 0x1E76, 0x0200});

    // A full file whose last two bytes make 0x1234, low byte first. The register read below is the
    // ninth word, 0x121108 + 2 * 8.
    board.PutFile("/whole", std::string(16, '\0') + "\x34\x12");
    Write("csc", "wdma user /whole");
    Reinitialise();
    EXPECT_EQ(Register(0x121118), 0x1234u);
}

TEST_F(Registers, ThePatternHasTheInputsSize) {
    const auto timing = [&](u32 first) {
        return std::array{Register(first + 0x0E), Register(first + 0x0A), Register(first + 0x0C)};
    };
    ScalerInstance instance({1920, 1080, kSclInputPattern, 1, 1});
    ASSERT_TRUE(instance.Process());
    EXPECT_THAT(timing(0x121060), ElementsAre(1404, 165, 1244));
    EXPECT_THAT(timing(0x121070), ElementsAre(2496, 314, 2233));
    // An eighth of each side, with the height in the high byte: 1080 / 8 = 0x87 and 1920 / 8 =
    // 0xF0.
    EXPECT_EQ(Register(0x121034), 0x87F0u);
    EXPECT_EQ(Register(0x121060), 0b111u);

    // The pattern's code: bit 1 in the control, bit 0 twice in 0x121060. Static 0, dynamic 2, and the
    // scaler's own timing adds 1. A command for one instance leaves the others alone.
    Write("proc", "200");
    struct Command {
        const char* command;
        u32 control;
        u32 codeBit0;
    };
    const Command kCommands[] = {{"4", 0x8013, 3}, {"5", 0x8017, 3}, {"1", 0x8013, 0}, {"2", 0x8017, 0},
                                 {"7", 0x8017, 0}, {"9", 0x8017, 0}, {"0", 0, 0},      {"6", 0, 0}};
    for (const auto& [command, control, codeBit0] : kCommands) {
        // Writing the command is not enough; the registers follow with the next frame, hence a
        // Process per command.
        Write("ptgen", command);
        ASSERT_TRUE(instance.Process());
        EXPECT_EQ(std::pair(Register(0x121030), Register(0x121060) & 3), std::pair(control, codeBit0)) << command;
    }

    // Only device 1 is the VIF's pattern; device 0 is the ISP's, and another device neither. The first instance
    // holds port 0.
    for (const u32 device : {0, 2}) {
        ScalerInstance other({64, 64, kSclInputPattern, device, 1 << 1});
        ASSERT_TRUE(other.IsAttached() && other.Process());
        EXPECT_EQ(Register(0x121060) & 0b100, 0u) << device;
    }
    ScalerInstance large({2048, 2040, kSclInputPattern, 0, 1 << 2});
    ASSERT_TRUE(large.IsAttached() && large.Process());
    // The height still fits, 2040 / 8 = 0xFF, but 2048 / 8 = 256 does not, so the width alone
    // falls back to a sixteenth, 0x80.
    EXPECT_EQ(Register(0x121034), 0xFF80u) << "an eighth of each side while that fits a byte, else a sixteenth";
}

TEST_F(Registers, AnEncoderRingIsTakenProgrammedAndGivenBack) {
    ScalerInstance instance(FromIsp(640, 480, 0b0110));
    const Surface ring = Nowhere(640, 480);
    ASSERT_TRUE(instance.Use(1, ring, kSclWdmaVencRing));
    // A reference into the frame itself, so later changes to the entry reach the next Process. The
    // addresses are already set by Use, and the ring is laid out around them.
    SclProcessPortConfig& entry = instance.frame.ports[1];
    entry.FrameIdx = 6;
    // The ring begins 0x1000 bytes before each plane and ends 0x2000 bytes after the luma's
    // address and 0x4000 after the chroma's. In units of 16 bytes, these ends are the 0x200 and
    // 0x400 expected below. The start of -0x100 units is expected one unit lower.
    for (const u32 plane : {0, 1}) {
        entry.StartAddr[plane] = entry.PhyAddr[plane] - 0x1000;
        entry.EndAddr[plane] = entry.PhyAddr[plane] + 0x2000 * (plane + 1);
    }
    ASSERT_TRUE(instance.Process());
    EXPECT_EQ(Register(kVencLock), 0xBE11u);
    EXPECT_EQ(Register(kJpeLock), 0u) << "an encoder ring is no JPEG link";
    EXPECT_EQ(Register(kLinks), 0x29u);
    EXPECT_THAT((std::array{Pair(0x121122), Pair(0x121126), Pair(0x12112A)}), ElementsAre(0x200, -0x101, 0x400));
    EXPECT_EQ(Register(0x12216E), 0x6400u);
    // The frame's index chooses among four address slots by its remainder: 6 gives slot 2, at
    // 0x122110 + 2 * 4. Below, index 5 gives slot 1 and index 7 slot 3.
    EXPECT_EQ(Pair(0x122118), entry.PhyAddr[0] / 16) << "the third address slot";

    // A JPEG link beside it counts its own frames.
    ASSERT_TRUE(instance.Use(2, Nowhere(640, 480), kSclWdmaJpegImi));
    instance.frame.ports[2].FrameIdx = 5;
    entry.FrameIdx = 7;
    ASSERT_TRUE(instance.Process());
    EXPECT_EQ(Pair(0x122214), instance.frame.ports[2].PhyAddr[0] / 16) << "the second address slot";
    EXPECT_EQ(Register(0x12226E) & 0xF000, 0x5000u);
    EXPECT_EQ(Pair(0x12211C), entry.PhyAddr[0] / 16) << "the fourth address slot";
    EXPECT_EQ(Register(0x12216E), 0x7400u);

    // Port 1 still has its ring, and the encoder can be linked to one port at a time. The format
    // call accepts the second link; it is the frame that fails.
    ASSERT_TRUE(instance.Use(2, ring, kSclWdmaVencDual));
    EXPECT_FALSE(instance.Process());
    EXPECT_TRUE(board.Logged("venc bind multi-port"));

    // With both ports back on plain memory, the next frame lets go of the lock and clears the
    // ring, without the instance being closed.
    ASSERT_TRUE(instance.Use(1, ring) && instance.Use(2, ring) && instance.Process());
    EXPECT_THAT((std::array{Register(kVencLock), Register(kLinks), Pair(0x121122)}), ElementsAre(0, 7, 0));

    ASSERT_TRUE(instance.Use(1, ring, kSclWdmaVencDual) && instance.Process());
    EXPECT_THAT((std::array{Register(kVencLock), Register(kLinks)}), ElementsAre(0xBE11, 0x19));
    EXPECT_THAT((std::array{Pair(0x121122), Pair(0x121126), Pair(0x12112A)}), ElementsAre(0x200, -0x101, 0x400))
        << "counted from the frame too";
}

TEST_F(Registers, ClosingTheLastInstanceGivesBackItsPorts) {
    {
        ScalerInstance turning({32, 32, kSclInputRotation});
        ASSERT_TRUE(turning.Use(kSclPortInput, Nowhere(32, 32)) &&
                    turning.Use(kSclPortRotationOutput, Nowhere(32, 32)));
        // The output is left out of the frame, yet the frame must bind it all the same, and the
        // end of this scope then has a binding to undo.
        turning.frame.ports[kSclPortRotationOutput].En = false;
        ASSERT_TRUE(turning.Process());
        EXPECT_EQ(Register(0x12100C) & 0x8000, 0x8000u) << "bound";
        EXPECT_EQ(Register(0x121904) & 1, 0u) << "port 5's clock runs for the rotation";
    }
    EXPECT_EQ(Register(0x12100C) & 0x8000, 0u) << "unbound at its close";
    {
        ScalerInstance instance(FromIsp(640, 480, 1 << 3 | 1 << 5));
        ASSERT_TRUE(instance.Use(3, Nowhere(320, 120), kSclWdmaVencRing) && instance.Use(5, Nowhere(640, 480)) &&
                    instance.Process());
        EXPECT_EQ(Register(kVencLock), 0xBE13u);
        // Port 3 reduces its height four times, so its DDA is on; this is the state that the close
        // has to clear.
        EXPECT_NE(Register(0x121DC0) & 0x8000, 0u);
    }
    EXPECT_EQ(Register(kVencLock), 0u);
    EXPECT_THAT((std::array{Register(0x121DC0) & 0x8000, Register(0x121DC4), Register(0x121DC8)}),
                ElementsAre(0, 0, 0));
    EXPECT_EQ(Register(0x121904) & 1, 0u) << "port 5 is shared, and left open";
}

// The crop fix of the second revision, and the DMAs' second request levels.
TEST_F(Registers, InitialisationFollowsTheRevision) {
    for (const u32 revision : {1, 2}) {
        // Initialisation has to start from a scaler that was shut down, because it would leave one
        // that is already set up untouched, and the new revision would go unnoticed.
        VemoVpeSclDeInit();
        board.chip.revision = revision;
        for (u32 port = 0; port < kSclOutputPorts; ++port) {
            // Cleared by hand, so that the value read back is the work of this initialisation and
            // not left over from an earlier one.
            board.chip.registers.Poke(0x1214C0 + 0x100 * port, 0);
        }
        ASSERT_TRUE(VemoVpeSclInit(nullptr));
        for (u32 port = 0; port < kSclOutputPorts; ++port) {
            EXPECT_EQ(Register(0x1214C0 + 0x100 * port), revision == 2 ? 1u : 0u) << port;
            EXPECT_EQ(Register(0x122044 + 0x100 * port), 0x1818u) << port;
        }
        EXPECT_EQ(Register(0x121244), 0x1010u);
        EXPECT_EQ(Register(0x121344), 0x1010u);
    }
}

TEST_F(Registers, AnInitialisedScalerIsLeftAsItIs) {
    VemoVpeSclDeInit();
    // The register by which the driver recognises a scaler that is already running. With it set,
    // Init has to succeed without writing to the DMA registers of ports 0 to 3.
    board.chip.registers.Poke(0x121CB6, 1);
    const auto& writes = board.chip.registers.Trace(0x122000, 0x1223FF);
    ASSERT_TRUE(VemoVpeSclInit(nullptr));
    EXPECT_TRUE(writes.empty());
}

// A ring in memory is given from the start of the frame, and begins where the line before it would have ended; a
// packed picture has one for both channels.
TEST_F(Registers, AJpegRingInMemoryIsCountedFromTheFrame) {
    ScalerInstance instance(FromIsp(640, 480, 1 << 3));
    struct Case {
        SclColorFormat format;
        u16 pitch;  // bytes
        u32 chromaEnd;
        u32 start;
    };
    const Case cases[] = {
        {kSclFormatNv12, 640, 0x400, -0x101u},
        {kSclFormatYuyv, 1280, 0x200, -0x101u},
        {kSclFormatNv12, 656, 0x400, -0x102u},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(sim::Format("format %u, pitch %u", row.format, row.pitch));
        Surface surface = Nowhere(640, 480, row.format);
        surface.stride[0] = row.pitch;
        // NV12 has a second plane with its own stride, which must follow the changed pitch; YUYV
        // has one plane, and its second stride is left as it was.
        if (surface.Planes() > 1) {
            surface.stride[1] = row.pitch;
        }
        ASSERT_TRUE(instance.Use(3, surface, kSclWdmaJpegRing));
        SclProcessPortConfig& entry = instance.frame.ports[3];
        for (const u32 plane : {0, 1}) {
            entry.StartAddr[plane] = entry.PhyAddr[plane] - 0x1000;
            entry.EndAddr[plane] = entry.PhyAddr[plane] + 0x2000 * (plane + 1);
        }
        ASSERT_TRUE(instance.Process());
        EXPECT_EQ(Register(kLinks) & 0x1F00, 0x0B00u) << "in memory";
        EXPECT_EQ(Register(0x12236E) & 0x0700, 0x0400u) << "handed over by lines";
        // In units of 16 bytes, the luma's end of 0x2000 is 0x200 and the chroma's of 0x4000 is
        // 0x400. The packed picture repeats the luma's end for its second channel. The starts lie
        // 0x1000 bytes before the frame, -0x100, and a unit or two further, depending on the
        // pitch.
        EXPECT_THAT((std::array{Pair(0x122370), Pair(0x122378), Pair(0x122374), Pair(0x12237C)}),
                    ElementsAre(0x200, row.start, row.chromaEnd, row.start));
    }
}

TEST_F(Registers, TheJpegLinksRespectAnotherDriversLock) {
    {
        ScalerInstance instance(FromMemory(640, 480, 1 << 3));
        // The lock already has another owner's value when the frame comes. The frame itself still
        // succeeds; the port merely goes without its link, while the decoder's link, with a lock
        // of its own, is set up.
        board.chip.registers.Poke(kJpeLock, 0xBE1F);
        ASSERT_TRUE(instance.Use(3, Nowhere(640, 480), kSclWdmaJpegImi));
        ASSERT_TRUE(instance.Use(kSclPortInput, Nowhere(640, 480, kSclFormatYuyv), kSclWdmaJpegImi));
        // Without a model of the decoder, the frame must not be read.
        board.chip.registers.OnWrite(0x121202, [&](const auto&) { board.chip.registers.Poke(0x121202, 0); });

        ASSERT_TRUE(instance.Process());
        EXPECT_TRUE(board.Logged("Port [3] jpe set lock fail,already be used"));
        EXPECT_EQ(Register(kLinks), 0x8000u);
        EXPECT_EQ(Pair(0x121270), 640 * 2 - 1u);
        EXPECT_EQ(Register(0x122280), 0xBE11u) << "the decoder's lock, for the read DMA";

        // With the lock free again, the same instance gets its link by running another frame;
        // nothing has to be configured anew.
        board.chip.registers.Poke(kJpeLock, 0);
        ASSERT_TRUE(instance.Process());
        EXPECT_EQ(Register(kLinks), 0x9B00u);
        EXPECT_EQ(Register(kVencLock), 0u) << "a JPEG link is no encoder ring";
        EXPECT_THAT((std::array{Pair(0x122378), Pair(0x12237C)}), ElementsAre(2 * 640 - 1, 640 - 1));
        instance.frame.ports[3].BufHeight = 32;
        ASSERT_TRUE(instance.Process());
        // The luma's end is the same as before: 32 lines of 640 bytes are 1280 units of 16 bytes,
        // which is also what the port takes when no buffer height is given. For packed YUYV below,
        // two bytes per pixel double it to 2560.
        EXPECT_THAT((std::array{Pair(0x122378), Pair(0x12237C)}), ElementsAre(640 * 32 / 16 - 1, 640 - 1));
        instance.frame.ports[3].FrameIdx = 5;
        ASSERT_TRUE(instance.Process());
        EXPECT_EQ(Pair(0x122314), instance.frame.ports[3].PhyAddr[0] / 16) << "the second address slot";
        ASSERT_TRUE(instance.Use(3, Nowhere(640, 480, kSclFormatYuyv), kSclWdmaJpegImi) && instance.Process());
        EXPECT_EQ(Pair(0x122378), 640 * 32 / 8 - 1u);
        ASSERT_TRUE(instance.Use(3, Nowhere(640, 480)) && instance.Process());
        EXPECT_EQ(Register(kLinks) & 0x1F00, 0u);
        EXPECT_THAT((std::array{Pair(0x122378), Pair(0x12237C)}), ElementsAre(0, 0));

        // The decoder's link needs a packed input here: NV12 is accepted as a format, but the
        // frame is refused.
        ASSERT_TRUE(instance.SetFormat(kSclPortInput, kSclFormatNv12, kSclWdmaJpegImi));
        EXPECT_FALSE(instance.Process());
    }
    EXPECT_THAT((std::array{Register(kJpeLock), Register(0x122280), Register(0x10030A)}), ElementsAre(0, 0, 0));
    EXPECT_EQ(Register(0x12126E) & 1, 0u) << "the read DMA's link is off";

    // The decoder's link to the DIP input, with its ring in memory.
    {
        ScalerInstance instance({640, 480, kSclInputMemory, 1, 1 << 3});
        ASSERT_TRUE(instance.Use(3, Nowhere(640, 480)));
        ASSERT_TRUE(instance.Use(kSclPortInput, Nowhere(640, 480, kSclFormatYuyv), kSclWdmaJpegEmi));
        board.chip.registers.OnWrite(0x121302, [&](const auto&) { board.chip.registers.Poke(0x121302, 0); });
        ASSERT_TRUE(instance.Process());
        EXPECT_EQ(Register(kLinks), 0x4000u);
        EXPECT_EQ(Pair(0x121370), 640 * 2 - 1u);
        EXPECT_EQ(Register(0x122280), 0xBE13u);
    }

    {
        ScalerInstance instance(FromIsp(64, 64, 1 << 3));
        ASSERT_TRUE(instance.Use(3, Nowhere(64, 64), kSclWdmaJpegImi) && instance.Process());
        EXPECT_EQ(Register(0x12236E) & 1, 1u);
        // The lock changes hands while this instance still holds its link. On closing, the driver
        // must compare the lock with its own value before it clears it, or it would release
        // somebody else's.
        board.chip.registers.Poke(kJpeLock, 0xBE12);
    }
    EXPECT_EQ(Register(kJpeLock), 0xBE12u) << "another's lock outlives the port";
    EXPECT_EQ(Register(0x12236E) & 1, 0u) << "but not its link";
}

}  // namespace
}  // namespace vemo::test
