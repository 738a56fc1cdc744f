/*
 * Drives the overlay driver's exported calls against a simulated board and checks registers,
 * return codes, log and proc nodes. Overlays loads the board and starts the covers and both plane
 * types. From then on a call writes its registers at once, until UseQueues gives the driver
 * command queues, where most writes wait until RunQueues flushes them. That order matters
 * throughout: state set up before UseQueues is already in the registers, and a register read
 * before RunQueues still shows the old value unless the driver goes around the queue. Several
 * tests repeat a call to see whether the driver remembers it as done, which it may do only after
 * the write was accepted.
 */
#include <gmock/gmock.h>
#include <vemo/rgn.h>

#include <random>

#include "rgn/hal/gop.h"
#include "rgn/hal/types.h"
#include "tests/cmdq/cmdq_rig.h"

namespace vemo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr u32 kUi = VEMO_RGN_AT_DISP0_UI;

// The overlays, started, and on request a real command queue for each host engine.
struct Overlays {
    // The board has to be loaded before the driver is called. No queue is attached here, so a test
    // that wants direct writes simply leaves UseQueues out.
    Overlays() {
        board.Load();
        VEMO_RGN_CoverInit();
        VEMO_RGN_GopInitByType(VEMO_RGN_GOP_VIDEO);
        VEMO_RGN_GopInitByType(VEMO_RGN_GOP_DISPLAY);
    }

    // The index in the array is also the queue number that the driver is told. Values written
    // before this call are in the registers already, which is how a test gets a known state with
    // empty queues.
    void UseQueues(CmdqRigOptions options = {}) {
        for (u32 id = 0; id < queues.size(); ++id) {
            VEMO_RGN_SetupCmdQ(queues[id].emplace(board, options), id);
        }
    }
    // Dereferences the optional without looking, so UseQueues must have run. The result is the
    // queue's own count of what is waiting, and the tests only compare it with 0.
    u32 Queued(u32 id) { return (*queues[id])->GetCurrentCmdqNumber(*queues[id]); }
    void RunQueues() {
        for (u32 id = 0; id < queues.size(); ++id) {
            // Passes over a queue that was not made and one that has nothing in it, so the helper
            // may be called in a direct run too. A failed flush is recorded as a failure but
            // returns only from this helper, not from the test that called it.
            ASSERT_TRUE(!queues[id] || Queued(id) == 0 || queues[id]->Flush());
        }
    }
    u32 Peek(u32 address) const { return board.chip.registers.Peek(address); }
    // Joins four address ranges into one list of address and value pairs, so that comparing two
    // lists compares where something was written as well as what.
    auto Registers() const {
        auto all = board.chip.registers.Snapshot(0x11A100, 0x11B5FE);
        // The first pair names its type so that the list's type can be deduced; the later braces
        // are converted to it.
        for (const auto& [from, to] : {std::pair(0x121000, 0x1219FE), {0x128100, 0x1299FE}, {0x12F000, 0x12F0FE}}) {
            std::ranges::copy(board.chip.registers.Snapshot(from, to), std::back_inserter(all));
        }
        return all;
    }

    // Must stay ahead of the queues: members are destroyed in reverse order, so the rigs, which
    // are built on the board, go before it does.
    Board board;
    std::array<std::optional<CmdqRig>, 4> queues;
};

// Gives each test freshly started overlays. Overlays is a separate struct so that a test can also
// build several of them in turn, as the random one does.
class Rgn : public testing::Test, public Overlays {};

// Makes one call with random arguments. No draw depends on what the driver answers, so generators
// with the same seed lead to the same sequence of calls however the writes travel.
void MakeRandomCall(std::mt19937& random) {
    const auto below = [&](u32 limit) { return static_cast<u32>(random() % limit); };
    const auto byte = [&] { return static_cast<u8>(random()); };
    const u32 point = below(13);
    // Window 0 comes up in 5 of 9 draws (1/2 + 1/2 * 1/9), so calls often meet on the same window.
    // The largest number, 8, is one past the last of a plane's 8 windows, so refusals are mixed in
    // as well.
    const u32 window = below(2) * below(9);
    const VemoRgnWindow area{below(64), below(64), below(2000), below(2000)};
    // Sides of the area go up to 1999, beyond 1920 and 1080, so some base windows ask for a
    // reduction, which a UI plane refuses.
    const VemoRgnWindow screen{0, 0, 1920, 1080};
    // The lambdas hold references to the locals above and the list is built again for each call;
    // only the one picked at the end runs, and only that one draws further numbers. The last entry
    // restarts a plane type in just one of twenty of its turns.
    const std::function<void()> calls[] = {
        [&] { VEMO_RGN_CoverSetWindow(point, window, area.x, area.y, area.width, area.height); },
        [&] { VEMO_RGN_CoverSetColor(point, window, below(1 << 24)); },
        [&] { (below(2) ? VEMO_RGN_CoverEnable : VEMO_RGN_CoverDisable)(point, window); },
        [&] { (below(2) ? VEMO_RGN_GopGwinEnable : VEMO_RGN_GopGwinDisable)(point, window); },
        [&] { VEMO_RGN_GopSetBaseWindow(point, &area, &screen); },
        [&] { VEMO_RGN_GopGwinSetPixelFormat(point, window, below(9)); },
        [&] { VEMO_RGN_GopGwinSetWindow(point, window, area.width, area.height, below(8192), area.x, area.y); },
        [&] { VEMO_RGN_GopGwinSetBuffer(point, window, BusAddr{below(~0u)}); },
        [&] { VEMO_RGN_GopGwinSetBufferXoffset(point, window, below(64)); },
        [&] { VEMO_RGN_GopSetColorkey(point, area.x & 1, byte(), 2, 3); },
        [&] { VEMO_RGN_GopSetAlphaType(point, window, area.x & 1, byte()); },
        [&] { VEMO_RGN_GopSetArgb1555AlphaVal(point, window, area.x & 1, byte()); },
        [&] { VEMO_RGN_GopSetOutputFormat(point, below(2)); },
        [&] {
            // Draws among the three bindings that the chip has; what an unknown code does is
            // checked in EachBindingReachesItsOwnBankAndQueue.
            VEMO_RGN_SetGopBindOsd(std::array{0xF5Fu, 0xF6Fu, 0xFCFu}[below(3)]);
        },
        [&] { below(20) == 0 && VEMO_RGN_GopInitByType(below(2)); },
    };
    calls[below(std::size(calls))]();
}

TEST(RgnQueues, RandomCallsLeaveTheSameRegistersDirectlyQueuedAndForced) {
    // Runs the whole sequence on a board of its own and returns the registers at the end. No
    // options means direct writes. The overlays are gone when the lambda returns, so the three
    // runs never have two boards loaded at a time.
    const auto registersAfterCalls = [](std::optional<CmdqRigOptions> queued) {
        Overlays overlays;
        if (queued) {
            overlays.UseQueues(*queued);
        }
        std::mt19937 random(16);
        for (int call = 0; call < 1500; ++call) {
            MakeRandomCall(random);
            // Flushing after each call keeps the queues short, so that no call is refused for want
            // of room and the runs stay comparable. In the direct run this does nothing.
            overlays.RunQueues();
        }
        // The message has to appear in both queued runs and must be absent from the direct one,
        // which also proves that the queued runs really used their queues.
        EXPECT_EQ(overlays.board.Logged("Cnt overflow"), queued.has_value());
        return overlays.Registers();
    };
    const auto direct = registersAfterCalls(std::nullopt);
    EXPECT_EQ(registersAfterCalls(CmdqRigOptions{}), direct);
    EXPECT_EQ(registersAfterCalls(CmdqRigOptions{.force = true}), direct);
}

TEST_F(Rgn, CoversAndWindowsReachTheirRegisters) {
    // Cover c of port p starts at 0x121440 + p * 0x100 + c * 0x10, so this one is at 0x121860. The
    // ends of a cover are exclusive: x 100 with width 50 ends at 150, y 20 with height 30 at 50.
    // The colour's bytes go in from the top one, 0x2211 and then 0x33.
    VEMO_RGN_CoverSetWindow(VEMO_RGN_COVER_PORT4, 2, 100, 20, 50, 30);
    VEMO_RGN_CoverSetColor(VEMO_RGN_COVER_PORT4, 2, 0x112233);
    VEMO_RGN_CoverEnable(VEMO_RGN_COVER_PORT4, 2);
    EXPECT_THAT(
        board.chip.registers.Snapshot(0x121860, 0x12186C),
        ElementsAre(std::pair(0x121860, 1), std::pair(0x121862, 100), std::pair(0x121864, 150), std::pair(0x121866, 20),
                    std::pair(0x121868, 50), std::pair(0x12186A, 0x2211), std::pair(0x12186C, 0x33)));

    // Each of the first ports has its own covers.
    VEMO_RGN_CoverEnable(VEMO_RGN_COVER_PORT1, 0);
    EXPECT_EQ((std::pair{Peek(0x121440), Peek(0x121540)}), (std::pair{0u, 1u}));

    // The trace is held by reference and grows with later writes, so the size below counts what
    // the one buffer call wrote to this register: three writes, the pulse that
    // APlaneIsSetUpWithItsOwnValues looks at in detail.
    const auto& triggers = board.chip.registers.Trace(0x1289FE, 0x1289FE);
    VEMO_RGN_GopGwinSetBuffer(VEMO_RGN_AT_PORT2, 5, BusAddr{0x23456780});
    EXPECT_EQ(triggers.size(), 3u);
    // The format is given for window 0 and read back in window 5, as the upper digit of 0x41: the
    // windows of a plane share one format.
    VEMO_RGN_GopGwinSetPixelFormat(VEMO_RGN_AT_PORT2, 0, VEMO_RGN_FORMAT_ARGB4444);
    VEMO_RGN_GopGwinSetWindow(VEMO_RGN_AT_PORT2, 5, 100, 50, 208, 10, 20);
    VEMO_RGN_GopGwinSetBufferXoffset(VEMO_RGN_AT_PORT2, 5, 35);
    VEMO_RGN_GopSetAlphaType(VEMO_RGN_AT_PORT2, 5, VEMO_RGN_ALPHA_CONSTANT, 0x80);
    VEMO_RGN_GopGwinEnable(VEMO_RGN_AT_PORT2, 5);
    // Addresses and pitch count in 16 bytes: 0x23456780 becomes 0x2345678, split into 0x5678 and
    // 0x234, and a pitch of 208 becomes 13. Unlike a cover's, the ends are inclusive: 10 + 100 - 1
    // = 109 and 20 + 50 - 1 = 69. 0x2380 holds the x offset 35 (0x23) above the constant alpha
    // 0x80.
    EXPECT_THAT(
        board.chip.registers.Snapshot(0x128920, 0x128932),
        ElementsAre(std::pair(0x128920, 0x41), std::pair(0x128922, 0x5678), std::pair(0x128924, 0x234),
                    std::pair(0x128926, 10), std::pair(0x128928, 109), std::pair(0x12892A, 20), std::pair(0x12892C, 69),
                    std::pair(0x12892E, 13), std::pair(0x128930, 0x2380), std::pair(0x128932, 0xFF)));

    // The block blends until the last window goes.
    VEMO_RGN_GopGwinEnable(VEMO_RGN_AT_PORT2, 1);
    VEMO_RGN_GopGwinDisable(VEMO_RGN_AT_PORT2, 5);
    EXPECT_EQ(Peek(0x1216A0), 1u);
    VEMO_RGN_GopGwinDisable(VEMO_RGN_AT_PORT2, 1);
    EXPECT_EQ(Peek(0x1216A0), 0u);
}

TEST_F(Rgn, EachPortSwitchesItsOwnBlockThroughItsOwnQueue) {
    const std::pair<u32, u32> blocks[] = {{VEMO_RGN_AT_PORT0, 0x1214A0},
                                          {VEMO_RGN_AT_PORT1, 0x1215A0},
                                          {VEMO_RGN_AT_PORT2, 0x1216A0},
                                          {VEMO_RGN_AT_PORT3, 0x1217A0},
                                          {VEMO_RGN_AT_PORT4, 0x1218A0}};
    // Each round looks at all five blocks and switches its own off again, so that the next port
    // starts with none on.
    for (const auto& [point, block] : blocks) {
        SCOPED_TRACE(point);
        ASSERT_EQ(VEMO_RGN_GopGwinEnable(point, 0), 0);
        for (const auto& [other, otherBlock] : blocks) {
            EXPECT_EQ(Peek(otherBlock) & 1, other == point ? 1u : 0u);
        }
        VEMO_RGN_GopGwinDisable(point, 0);
    }

    // The queues come only now, because the loop above reads the registers straight after each
    // call.
    UseQueues();
    VEMO_RGN_CoverEnable(VEMO_RGN_COVER_DIVP, 0);
    EXPECT_EQ((std::pair{Queued(VEMO_RGN_QUEUE_DIVP) != 0, Queued(VEMO_RGN_QUEUE_VPE)}), (std::pair{true, 0u}));
}

TEST(RgnCapabilities, AnswerWhatEveryPlaneCanShow) {
    struct Case {
        u32 kind, value;
        s32 answer;
    };
    // A refusal has two forms: a format that cannot be shown is 0 when asked for as a format, but
    // -1 when its alignment is asked for. A kind past the window count is -1 too.
    for (const Case& c : {Case{VEMO_RGN_CAP_FORMAT, VEMO_RGN_FORMAT_I8, 1},
                          {VEMO_RGN_CAP_FORMAT, VEMO_RGN_FORMAT_RGB565, 0},
                          {VEMO_RGN_CAP_OVERLAP, 0, 1},
                          {VEMO_RGN_CAP_X_OFFSET, 0, 1},
                          {VEMO_RGN_CAP_WIDTH_ALIGNMENT, VEMO_RGN_FORMAT_I8, 1},
                          {VEMO_RGN_CAP_POSITION_ALIGNMENT, VEMO_RGN_FORMAT_RGB565, -1},
                          {VEMO_RGN_CAP_PITCH_ALIGNMENT, 0, 16},
                          {VEMO_RGN_CAP_GWINS, 0, 8},
                          {VEMO_RGN_CAP_GWINS + 1, 0, -1}}) {
        EXPECT_EQ(VEMO_RGN_GetChipCapability(c.kind, c.value), c.answer) << c.kind << ", " << c.value;
    }
}

TEST_F(Rgn, AUiPlaneCountsInBusWordsAndStretches) {
    const VemoRgnWindow source{0, 0, 320, 240};
    const VemoRgnWindow screen{0, 0, 640, 700};
    // The stretch ratios are source over screen in 1/4096 steps, rounded down: 320 / 640 gives
    // 0x800, and 240 / 700 gives 1404.
    ASSERT_EQ(VEMO_RGN_GopSetBaseWindow(kUi, &source, &screen), 0);
    VEMO_RGN_GopGwinSetPixelFormat(kUi, 0, VEMO_RGN_FORMAT_ARGB8888);
    // A bus word is 16 bytes. With 4 bytes a pixel, x 16 starts at word 4 and x 16 + 64 = 80 ends
    // at word 20; the pitch of 256 bytes is 16 words. Lines are counted singly, 5 to 15. On a UI
    // plane the ends are exclusive.
    VEMO_RGN_GopGwinSetWindow(kUi, 0, 64, 10, 256, 16, 5);
    VEMO_RGN_GopSetAlphaType(kUi, 0, VEMO_RGN_ALPHA_PER_PIXEL, 0);
    VEMO_RGN_GopSetColorkey(kUi, true, 1, 2, 3);
    VEMO_RGN_GopSetAlphaZeroOpaque(kUi, false, false, VEMO_RGN_FORMAT_ARGB8888);

    EXPECT_THAT(board.chip.registers.Snapshot(0x11A400, 0x11A514),
                ElementsAre(std::pair(0x11A400, 0x880A), std::pair(0x11A404, 0x80), std::pair(0x11A420, 0x501),
                            std::pair(0x11A432, 64), std::pair(0x11A448, 0x0203), std::pair(0x11A44A, 1),
                            std::pair(0x11A460, 160), std::pair(0x11A462, 240), std::pair(0x11A46A, 0x800),
                            std::pair(0x11A46C, 1404), std::pair(0x11A472, 240), std::pair(0x11A500, 0x4050),
                            std::pair(0x11A508, 4), std::pair(0x11A50A, 20), std::pair(0x11A50C, 5),
                            std::pair(0x11A510, 15), std::pair(0x11A512, 16), std::pair(0x11A514, 0xFF)));

    // Alpha 0 is opaque as asked, but a UI plane counts alpha the other way round unless one alpha bit decides.
    struct Inversion {
        u32 point;
        bool enable, constant;
        u32 format, control, inverted;
    };
    // With a constant alpha the pixel's single alpha bit no longer decides, so the second row gets
    // the UI plane's turned sense, and the request for opaque clears the bit. The video plane
    // takes the request as it stands.
    for (const Inversion& c : {Inversion{kUi, true, false, VEMO_RGN_FORMAT_ARGB1555, 0x11A400, 0x8000},
                               {kUi, true, true, VEMO_RGN_FORMAT_ARGB1555, 0x11A400, 0},
                               {VEMO_RGN_AT_PORT0, true, false, VEMO_RGN_FORMAT_ARGB8888, 0x128100, 0x8000}}) {
        ASSERT_EQ(VEMO_RGN_GopSetAlphaZeroOpaque(c.point, c.enable, c.constant, c.format), 0);
        EXPECT_EQ(Peek(c.control) & 0x8000, c.inverted) << c.point << " " << c.constant;
    }

    // A UI plane can enlarge but not reduce. The call is made twice because a refused window must
    // not be remembered as set, or the second one would be passed over as a repeat and answer 0.
    EXPECT_EQ(VEMO_RGN_GopSetBaseWindow(kUi, &screen, &source), -1);
    EXPECT_EQ(VEMO_RGN_GopSetBaseWindow(kUi, &screen, &source), -1);
    const VemoRgnWindow lower{0, 0, 640, 200};
    // Wider but lower: one reduced direction refuses the whole call, and the ratio of the other
    // direction must not have been written either, so 0x800 is still there.
    EXPECT_EQ(VEMO_RGN_GopSetBaseWindow(kUi, &source, &lower), -1);
    EXPECT_EQ(Peek(0x11A46A), 0x800u);

    // One direction kept and the other enlarged is still no reduction.
    const VemoRgnWindow taller{0, 0, 320, 480};
    ASSERT_EQ(VEMO_RGN_GopSetBaseWindow(kUi, &source, &taller), 0);
    EXPECT_EQ((std::pair{Peek(0x11A46A), Peek(0x11A46C)}), (std::pair{0x1000u, 0x800u}));
}

TEST_F(Rgn, APlaneIsSetUpWithItsOwnValues) {
    struct Field {
        u32 address, mask, value;
    };
    // Every register starts all ones, so that a bit which is left alone shows.
    const Field fields[] = {
        {0x128100, 0x0020, 0x0020},                              // a video plane has no second key
        {0x12814C, 0xFFFF, 0xFFFF}, {0x128148, 0xFFFF, 0xFFFF},  // a key switched off keeps its colour
        {0x128104, 0x01C0, 0x0180}, {0x1281E0, 0xC000, 0},      {0x11A1E0, 0xC000, 0},
        {0x11A400, 0x0820, 0},  // both keys of a UI plane are off
        {0x11A44C, 0xFFFF, 0xFFFF}, {0x113742, 0xFFFF, 0},      {0x128210, 0x3FFF, 0x00FF},  // no x offset, opaque
        {0x128212, 0x00FF, 0x00FF}, {0x128132, 0x00FF, 32},  // the DMA threshold given at load
    };
    // The fixture has started the planes already. Overwriting its values makes sure that what is
    // read back below comes from the second start.
    for (const Field& field : fields) {
        board.chip.registers.Poke(field.address, 0xFFFF);
    }
    // The start reads this load parameter, so it has to be set first. It is a global that outlives
    // the test, hence the 0 afterwards.
    gGopDmaThd = 32;
    VEMO_RGN_GopInitByType(VEMO_RGN_GOP_VIDEO);
    VEMO_RGN_GopInitByType(VEMO_RGN_GOP_DISPLAY);
    gGopDmaThd = 0;
    for (const Field& field : fields) {
        EXPECT_EQ(Peek(field.address) & field.mask, field.value) << std::hex << field.address;
    }

    // A palette entry goes in with the plane's access open, and closes it again; a change latches at the next frame.
    board.chip.registers.Poke(0x12810A, 0x7000);
    auto& latches = board.chip.registers.Trace(0x1281FE, 0x1281FE);
    // Entry 1 is neither the first nor the last of a palette, so only the entry itself is written
    // here. Bit 0x200 of the latch register opens the access and has to be closed again by the
    // same call.
    VEMO_RGN_GopSetPalette(0, 0x11, 0x22, 0x33, 0x44, 1);
    EXPECT_EQ(Peek(0x12810A) & 0x7000, 0x4000u);
    std::vector<u32> access;
    for (const sim::RegisterWrite& write : latches) {
        access.push_back(write.value & 0x200);
    }
    EXPECT_THAT(access, ElementsAre(0x200, 0));
    // Drops the palette's writes, so that only the colour key's pulse of 0, 0x100, 0 is left to
    // look at.
    latches.clear();
    VEMO_RGN_GopSetColorkey(0, true, 1, 2, 3);
    std::vector<u32> latch;
    for (const sim::RegisterWrite& write : latches) {
        latch.push_back(write.value & 0xF0F);
    }
    EXPECT_THAT(latch, ElementsAre(0, 0x100, 0));
}

TEST_F(Rgn, WindowsTakeTheirFormatCodesAndWholeFields) {
    // Set up opaque, so a clear constant alpha has to be written.
    ASSERT_EQ(VEMO_RGN_GopSetAlphaType(0, 0, VEMO_RGN_ALPHA_CONSTANT, 0), 0);
    EXPECT_EQ(Peek(0x128210) & 0xFF, 0u);
    struct Case {
        u32 format, uiCode, xStart, xEnd;
    };
    // A UI window from x 64 to 192, in bus words of its format.
    for (const Case& c : {Case{VEMO_RGN_FORMAT_ARGB1555, 6, 8, 24},
                          {VEMO_RGN_FORMAT_ARGB4444, 2, 8, 24},
                          {VEMO_RGN_FORMAT_I2, 14, 1, 3},
                          {VEMO_RGN_FORMAT_I4, 13, 2, 6},
                          {VEMO_RGN_FORMAT_I8, 4, 4, 12},
                          {VEMO_RGN_FORMAT_RGB565, 1, 8, 24},
                          {VEMO_RGN_FORMAT_ARGB8888, 5, 16, 48},
                          {VEMO_RGN_FORMAT_UV8Y8, 9, 8, 24}}) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(VEMO_RGN_GopGwinSetPixelFormat(kUi, 0, c.format), 0);
        // In words of 16 bytes: at 2 bytes a pixel, 64 and 192 become 8 and 24; at 4 bytes, 16 and
        // 48; at a quarter of a byte, 1 and 3.
        ASSERT_EQ(VEMO_RGN_GopGwinSetWindow(kUi, 0, 128, 8, 256, 64, 0), 0);
        EXPECT_EQ((std::vector{Peek(0x11A500) >> 4 & 0xF, Peek(0x11A508), Peek(0x11A50A)}),
                  (std::vector{c.uiCode, c.xStart, c.xEnd}));
    }

    // A video plane counts in pixels whatever the format. Both positions are above 2047, so a
    // field cut to eleven bits would show: 3000 would read as 952.
    ASSERT_EQ(VEMO_RGN_GopGwinSetWindow(0, 0, 8, 8, 16, 3000, 2100), 0);
    EXPECT_EQ((std::vector{Peek(0x128206), Peek(0x128208), Peek(0x12820A), Peek(0x12820C)}),
              (std::vector{3000u, 3007u, 2100u, 2107u}));
    ASSERT_EQ(VEMO_RGN_GopSetAlphaType(0, 0, VEMO_RGN_ALPHA_PER_PIXEL, 0), 0);
    EXPECT_EQ(Peek(0x128200) & 0x2, 0x2u);
    // An ARGB1555 pixel takes one alpha or the other by its alpha bit.
    ASSERT_EQ(VEMO_RGN_GopSetArgb1555AlphaVal(0, 0, 1, 0x40) | VEMO_RGN_GopSetArgb1555AlphaVal(0, 0, 0, 0x30), 0);
    EXPECT_EQ((std::vector{Peek(0x128210) & 0xFF, Peek(0x128212) & 0xFF}), (std::vector{0x30u, 0x40u}));
    // Any output format but 0 is YUV.
    for (const auto& [format, yuv] : {std::pair{0u, 0u}, {2u, 0x400u}}) {
        ASSERT_EQ(VEMO_RGN_GopSetOutputFormat(0, format), 0);
        EXPECT_EQ(Peek(0x128100) & 0x400, yuv) << format;
    }
    // The second display's UI plane is the last one.
    ASSERT_EQ(VEMO_RGN_GopGwinSetPixelFormat(VEMO_RGN_AT_DISP1_UI, 0, VEMO_RGN_FORMAT_ARGB8888), 0);
    EXPECT_EQ(Peek(0x11B500) >> 4 & 0xF, 5u);
}

TEST_F(Rgn, EachBindingReachesItsOwnBankAndQueue) {
    struct Case {
        u32 binding, point, queue, osdRegister, routing, host;
        const char* clock;
    };
    UseQueues();
    for (const Case& c : {Case{0xF6F, VEMO_RGN_AT_LDC, VEMO_RGN_QUEUE_LDC, 0x12F0E2, 0x4400, 0x4000, "gop_ldc"},
                          Case{0xFCF, VEMO_RGN_AT_PORT5, VEMO_RGN_QUEUE_VPE, 0x1219A0, 0x4402, 0x2000, "gop_scaler"},
                          Case{0xF5F, VEMO_RGN_AT_DIVP, VEMO_RGN_QUEUE_DIVP, 0x1219A0, 0x4402, 0x2000, "gop_scaler"}}) {
        SCOPED_TRACE(c.binding);
        ASSERT_EQ(VEMO_RGN_SetGopBindOsd(c.binding), 0);
        // Read before the queues run: this switch is written at once, while the routing and the
        // host below are read only after RunQueues.
        EXPECT_EQ(Peek(0x121010), c.point == VEMO_RGN_AT_LDC ? 0x1000u : 0u);
        RunQueues();
        EXPECT_EQ(Peek(0x129700), c.routing);
        EXPECT_EQ(Peek(0x129720), c.host);
        // A palette's first entry, and only that, chooses the host again, at once.
        board.chip.registers.Poke(0x129720, 0);
        VEMO_RGN_GopSetPalette(c.point, 0, 0, 0, 0, 1);
        EXPECT_EQ(Peek(0x129720), 0u);
        VEMO_RGN_GopSetPalette(c.point, 0, 0, 0, 0, 0);
        EXPECT_EQ(Peek(0x129720), c.host);
        EXPECT_TRUE(board.chip.clocks.At(c.clock).IsOn());
        // The last entry ends the load that entry 0 began, and with it the hold on the clock.
        VEMO_RGN_GopSetPalette(c.point, 0, 0, 0, 0, 255);
        // Three attach points share one plane. Only the one that is bound may switch its window;
        // the other two are refused, and must leave nothing in any queue, as the next loop sees.
        for (const u32 sharer : {VEMO_RGN_AT_DIVP, VEMO_RGN_AT_LDC, VEMO_RGN_AT_PORT5}) {
            EXPECT_EQ(VEMO_RGN_GopGwinEnable(sharer, 0), sharer == c.point ? 0 : -1);
        }
        for (u32 id = 0; id < queues.size(); ++id) {
            EXPECT_EQ(Queued(id) != 0, id == c.queue);
        }
        EXPECT_EQ(Peek(0x129800) & 1, 0u);
        RunQueues();
        EXPECT_EQ(Peek(0x129800) & 1, 1u);
        EXPECT_EQ(Peek(c.osdRegister), 1u);
        // This write waits in the queue until RunQueues at the start of the next round, which is
        // why the window reads as off there before it is enabled.
        VEMO_RGN_GopGwinDisable(c.point, 0);
    }
    // An unknown code is answered with 255, not with the -1 of the other calls.
    EXPECT_EQ(VEMO_RGN_SetGopBindOsd(0xF5E), 255);

    // A binding that the chip does not have, given at load, gives way to the default.
    VEMO_RGN_GopDeinit();
    geGopOsdFlag = 0xF7F;
    VEMO_RGN_GopInit();
    u32 binding = 0;
    VEMO_RGN_GetGopBindOsd(&binding);
    EXPECT_EQ(binding, 0xF5Fu);
    EXPECT_EQ(Peek(0x121010), 0u);
}

TEST_F(Rgn, RepeatedAndRefusedCallsQueueNothing) {
    const VemoRgnWindow area{0, 0, 64, 64};
    const u16 coefficients[10] = {};
    const VemoRgnCscConfig tooShort{1, 9, coefficients};
    const VemoRgnCscConfig unknownType{7, 10, coefficients};
    const VemoRgnCscConfig lastUnknownType{3, 10, coefficients};
    const VemoRgnColorInverseParam inverse{};
    // Answers 0 only if every call succeeded. It first runs without queues, so the registers hold
    // its values; the second run asks for the same again and must put nothing into the queues.
    const auto setUp = [&] {
        return VEMO_RGN_CoverSetWindow(0, 0, 1, 2, 3, 4) | VEMO_RGN_CoverSetColor(0, 0, 5) |
               VEMO_RGN_CoverEnable(0, 0) | VEMO_RGN_GopSetBaseWindow(0, &area, &area) |
               VEMO_RGN_GopGwinSetPixelFormat(0, 0, 1) | VEMO_RGN_GopGwinSetBuffer(0, 0, BusAddr{0x1000}) |
               VEMO_RGN_GopSetColorkey(0, true, 1, 2, 3) | VEMO_RGN_GopSetAlphaType(0, 0, 0, 9) |
               VEMO_RGN_GopSetArgb1555AlphaVal(0, 0, 1, 9) | VEMO_RGN_GopGwinEnable(0, 0);
    };
    ASSERT_EQ(setUp(), 0);
    UseQueues();
    EXPECT_EQ(setUp(), 0);
    // Many of these lie just past a limit: window 8 of 8, window 1 of a cursor that has only
    // window 0, 9 coefficients instead of 10, queue 4 of 4. The pixel format is refused twice in a
    // row, since a refusal must not be remembered as the plane's format.
    const s32 refusals[] = {
        VEMO_RGN_CoverEnable(7, 0),
        VEMO_RGN_CoverSetColor(0, 4, 1),
        VEMO_RGN_GopGwinEnable(1, 8),
        VEMO_RGN_GopGwinEnable(VEMO_RGN_AT_DISP1_CURSOR, 1),
        VEMO_RGN_GopGwinSetBuffer(0, 9, BusAddr{0x2000}),
        VEMO_RGN_GopGwinSetBuffer(VEMO_RGN_AT_DISP1_CURSOR, 1, BusAddr{0x2000}),
        VEMO_RGN_GopGwinSetPixelFormat(3, 0, VEMO_RGN_FORMAT_ARGB8888),
        VEMO_RGN_GopGwinSetPixelFormat(3, 0, VEMO_RGN_FORMAT_ARGB8888),
        VEMO_RGN_GopSetBaseWindow(0, &area, nullptr),
        VEMO_RGN_GopSetCscConfig(0, &tooShort),
        VEMO_RGN_GopSetCscConfig(0, &unknownType),
        VEMO_RGN_GopSetCscConfig(0, &lastUnknownType),
        VEMO_RGN_GopSetCscConfig(0, nullptr),
        VEMO_RGN_GopSetVideoTimingInfo(0, nullptr),
        VEMO_RGN_GopSetAlphaType(0, 0, VEMO_RGN_ALPHA_PER_PIXEL + 1, 9),
        VEMO_RGN_GopSetArgb1555AlphaVal(0, 0, 2, 9),
        VEMO_RGN_GopSetAlphaZeroOpaque(0, true, false, VEMO_RGN_FORMAT_UV8Y8 + 1),
        VEMO_RGN_GopSetColorInverseParam(0, 8, &inverse),
        VEMO_RGN_GopSetColorInverseEnable(VEMO_RGN_AT_COUNT, true),
        VEMO_RGN_GetGopBindOsd(nullptr),
        VEMO_RGN_SetupCmdQ(*queues[0], 4),
    };
    EXPECT_THAT(refusals, testing::Each(-1));
    // Empties the log of what the refusals printed, so that the silence below can be checked.
    board.TakeLog();
    // The x offset of a window that is not there is passed over in silence.
    EXPECT_EQ(VEMO_RGN_GopGwinSetBufferXoffset(0, 9, 1), 0);
    EXPECT_EQ(VEMO_RGN_GopGwinSetBufferXoffset(VEMO_RGN_AT_DISP1_CURSOR, 1, 1), 0);
    EXPECT_THAT(board.TakeLog(), IsEmpty());
    EXPECT_EQ(Queued(VEMO_RGN_QUEUE_VPE) + Queued(VEMO_RGN_QUEUE_DISP), 0u);

    // Another window's format has replaced this one's in the meantime.
    VEMO_RGN_GopGwinSetPixelFormat(0, 1, VEMO_RGN_FORMAT_I4);
    VEMO_RGN_GopGwinSetPixelFormat(0, 0, VEMO_RGN_FORMAT_ARGB4444);
    RunQueues();
    EXPECT_EQ(Peek(0x128200), 0x41u);
}

TEST_F(Rgn, ACallThatFindsTheQueueFullFailsAndCanBeRepeated) {
    // Switched on directly, so that there is something to switch off once the queue is full.
    VEMO_RGN_GopGwinEnable(1, 0);
    UseQueues({.ringBytes = 1024});
    u32 address = 0;
    // Each address differs from the last, so that no call is passed over as a repeat. The loop
    // ends at the first refusal with the refused address still in the variable; the check inside
    // ends it after 256 calls if the queue never fills.
    while (VEMO_RGN_GopGwinSetBuffer(0, 0, BusAddr{address += 0x100}) == 0) {
        ASSERT_LT(address, 0x10000u);
    }
    // These writes no longer fit beside the ones that were kept.
    EXPECT_EQ(VEMO_RGN_GopGwinSetPixelFormat(0, 0, VEMO_RGN_FORMAT_I4), -1);
    EXPECT_EQ(VEMO_RGN_GopGwinDisable(1, 0), -1);
    RunQueues();
    // Repeats the calls that were refused. Had the driver noted them as done when they failed,
    // they would answer 0 here without writing, and the registers below would keep their old
    // values.
    EXPECT_EQ(VEMO_RGN_GopGwinDisable(1, 0), 0);
    EXPECT_EQ(VEMO_RGN_GopGwinSetBuffer(0, 0, BusAddr{address}), 0);
    EXPECT_EQ(VEMO_RGN_GopGwinSetPixelFormat(0, 0, VEMO_RGN_FORMAT_I4), 0);
    RunQueues();
    EXPECT_EQ(Peek(0x128202), address / 16);
    EXPECT_EQ(Peek(0x128360), 0x10u);
    EXPECT_EQ(Peek(0x128500) | Peek(0x1215A0), 0u) << "the window and its block are off";
}

TEST_F(Rgn, WritesThatAStartLetsGoOfAreMadeAgain) {
    UseQueues({.ringBytes = 1024});
    u32 address = 0;
    while (VEMO_RGN_GopGwinSetBuffer(0, 0, BusAddr{address += 0x100}) == 0) {
        ASSERT_LT(address, 0x10000u);
    }
    VEMO_RGN_CoverInit();
    EXPECT_EQ(VEMO_RGN_GopGwinSetBuffer(0, 0, BusAddr{address}), 0);
    // There is no RunQueues in between: after the start the write goes straight to its register.
    EXPECT_EQ(Peek(0x128202), address / 16);
}

TEST_F(Rgn, ARecordWithoutItsMaskedWriteIsNotUsed) {
    UseQueues();
    // Changes a copy, so that the rig's own record stays complete. Giving the driver the partial
    // one succeeds, but its writes then go to the registers and not into the queue.
    CmdqInterface partial = *queues[0]->Get();
    partial.WriteRegCmdqMask = nullptr;
    ASSERT_EQ(VEMO_RGN_SetupCmdQ(&partial, 0), 0);
    ASSERT_EQ(VEMO_RGN_GopGwinSetBuffer(0, 0, BusAddr{0x12340}), 0);
    EXPECT_EQ(Peek(0x128202), 0x1234u);
    EXPECT_EQ(Queued(0), 0u);
}

TEST_F(Rgn, APaletteHoldsTheClockOnceUntilItsLastEntryOrTheEnd) {
    const sim::BoardClock& clock = board.chip.clocks.At("gop_scaler");
    UseQueues();
    // Entry 0 takes the clock and entry 255 gives it back. Sending entry 0 twice must count once,
    // or the single last entry would leave the clock on.
    VEMO_RGN_GopSetPalette(0, 0, 0, 0, 0, 0);
    VEMO_RGN_GopSetPalette(0, 0x11, 0x22, 0x33, 0x44, 0);
    EXPECT_TRUE(clock.IsOn());
    EXPECT_EQ(board.chip.registers.PeekPair(0x128106), 0x11223344u);
    VEMO_RGN_GopSetPalette(0, 0, 0, 0, 0, 255);
    EXPECT_FALSE(clock.IsOn());

    VEMO_RGN_GopSetPalette(0, 0, 0, 0, 0, 0);
    VEMO_RGN_GopGwinEnable(0, 0);
    RunQueues();
    // Stops in the middle of a palette and with a window on. The stop has to release the clock
    // itself and to switch off the window and its block without waiting for a flush.
    VEMO_RGN_GopDeinit();
    EXPECT_FALSE(clock.IsOn());
    EXPECT_EQ(Peek(0x128200) | Peek(0x1214A0), 0u);
    // Left for the unload to release.
    VEMO_RGN_GopSetPalette(kUi, 0, 0, 0, 0, 0);
}

TEST_F(Rgn, EachUserIsShutDownByItselfWithoutItsQueue) {
    const auto shown = [&] { return std::array{Peek(0x121440), Peek(0x129800) & 1, Peek(0x11A200) & 1}; };
    VEMO_RGN_SetGopBindOsd(VEMO_RGN_BIND_LDC);
    VEMO_RGN_CoverEnable(VEMO_RGN_COVER_PORT0, 0);
    VEMO_RGN_GopGwinEnable(VEMO_RGN_AT_LDC, 0);
    VEMO_RGN_GopGwinEnable(VEMO_RGN_AT_DISP0_CURSOR, 0);
    // The queues come after everything is shown. Nothing below flushes them, so each shutdown has
    // to reach the registers by itself.
    UseQueues();

    VEMO_RGN_CoverDeinit();
    EXPECT_THAT(shown(), ElementsAre(0, 1, 1));
    VEMO_RGN_GopDeinitByType(VEMO_RGN_GOP_DISPLAY);
    EXPECT_THAT(shown(), ElementsAre(0, 1, 0));
    EXPECT_EQ(VEMO_RGN_GopCheckAvailable(VEMO_RGN_AT_LDC), 0);
    VEMO_RGN_GopDeinitByType(VEMO_RGN_GOP_VIDEO);
    EXPECT_THAT(shown(), ElementsAre(0, 0, 0));
    EXPECT_EQ(Peek(0x12F0E2), 0x42u);
    EXPECT_EQ(VEMO_RGN_GopCheckAvailable(VEMO_RGN_AT_LDC), -1);
}

TEST_F(Rgn, EachPlaneTypeStartsAndStopsOnlyItsOwn) {
    // Starting the second type leaves the first one's blocks on.
    VEMO_RGN_GopGwinEnable(VEMO_RGN_AT_PORT0, 0);
    VEMO_RGN_GopInitByType(VEMO_RGN_GOP_DISPLAY);
    EXPECT_EQ(Peek(0x1214A0), 1u);

    // A half-loaded palette holds its clock until its own type stops.
    const sim::BoardClock& display = board.chip.clocks.At("gop_display");
    // Entry 0 without a last entry leaves the display clock held, and stopping the video planes
    // must not touch it.
    VEMO_RGN_GopSetPalette(VEMO_RGN_AT_DISP0_CURSOR, 0, 0, 0, 0, 0);
    VEMO_RGN_GopDeinitByType(VEMO_RGN_GOP_VIDEO);
    EXPECT_TRUE(display.IsOn());
    VEMO_RGN_GopDeinitByType(VEMO_RGN_GOP_DISPLAY);
    EXPECT_FALSE(display.IsOn());

    // A binding made while no plane is started is kept by the start.
    ASSERT_EQ(VEMO_RGN_SetGopBindOsd(VEMO_RGN_BIND_LDC), 0);
    VEMO_RGN_GopInitByType(VEMO_RGN_GOP_VIDEO);
    u32 binding = 0;
    VEMO_RGN_GetGopBindOsd(&binding);
    EXPECT_EQ(binding, u32{VEMO_RGN_BIND_LDC});
}

TEST_F(Rgn, ProcShowsWhatIsEnabledAndTakesCommands) {
    VEMO_RGN_CoverSetWindow(VEMO_RGN_COVER_DIVP, 1, 1, 2, 3, 4);
    VEMO_RGN_CoverEnable(VEMO_RGN_COVER_DIVP, 1);
    VEMO_RGN_GopGwinSetBuffer(VEMO_RGN_AT_DIVP, 7, BusAddr{0xABC0});
    VEMO_RGN_GopGwinEnable(VEMO_RGN_AT_DIVP, 7);
    EXPECT_THAT(ReadNode("/proc/krgn/cover"), testing::ContainsRegex("COVER_DIP.*\n1 +1 +2 +3 +4 "));
    EXPECT_THAT(ReadNode("/proc/krgn/gop"), testing::ContainsRegex("GOP_5.*\nDIP .*\n7 +I8 +0 +0xabc0 .*GOP_6"));
    board.system.unprivilegedReader = true;  // who may not see bus addresses
    EXPECT_THAT(ReadNode("/proc/krgn/gop"), testing::ContainsRegex("GOP_5.*\nDIP .*\n7 +I8 +0 +0x0 .*GOP_6"));
    board.system.unprivilegedReader = false;
    EXPECT_THAT(ReadNode("/proc/krgn/osd"), HasSubstr("DIP    1   1      5       \nLDC    0   0      UNBIND"));

    EXPECT_EQ(WriteNode("/proc/krgn/dbglv", "102\n"), 4);
    EXPECT_THAT(ReadNode("/proc/krgn/dbglv"), HasSubstr("dbglv=2\n"));
    // Ten hexadecimal coefficients make a full command; y2r is type 2 and r2y type 1. A change is
    // printed while a repeat is not: if the last digit were dropped, ab would become a, and the
    // second write would print a change.
    WriteNode("/proc/krgn/gop", "csc 0 y2r 1 2 3 4 5 6 7 8 9 ab\n");
    EXPECT_THAT(board.TakeLog(), HasSubstr("Csc:2, Num:10"));
    // The same coefficients, if the last digit is not mistaken for a newline.
    WriteNode("/proc/krgn/gop", "csc 0 y2r 1 2 3 4 5 6 7 8 9 ab");
    EXPECT_THAT(board.TakeLog(), IsEmpty());
    WriteNode("/proc/krgn/gop", "csc 0 y2r 1\n");
    EXPECT_THAT(board.TakeLog(), HasSubstr("csc [GopId] [Type] [Coef]"));
    // The attach point is a decimal number.
    WriteNode("/proc/krgn/gop", "csc 10 r2y 1 2 3 4 5 6 7 8 9 a\n");
    EXPECT_THAT(board.TakeLog(), HasSubstr("Csc:1, Num:10"));

    // A line is taken whole, however long its words, up to room for 256 words of 31 characters. Words past the 256th
    // are ignored; past that room, a cut word runs nothing. The write is taken whole either way.
    const std::string longCsc = "csc 0 r2y " + std::string(300, '0') + "1 2 3 4 5 6 7 8 9 a\n";
    EXPECT_EQ(WriteNode("/proc/krgn/gop", longCsc), std::ssize(longCsc));
    EXPECT_THAT(board.TakeLog(), HasSubstr("Csc:1, Num:10"));
    // 256 words of up to 31 characters fill the room just short of 8 KiB, and are read whole.
    std::string wholeWords = "csc";
    // 3 characters for the first word and 255 * 32 for the others make 8163, below the 8192 of the
    // room.
    for (int word = 1; word < 256; ++word) {
        wholeWords += ' ' + std::string(31, '7');
    }
    struct Case {
        std::string text;
        bool outOfSize, usage, ran;
    };
    // Blanks separate words even when nothing is between them, so 255 blanks after the first word
    // make 256 words and one more is too many. 3 + 8189 fills the room exactly, so the digits
    // after it are lost. The long row of zeros is cut in the middle of a word, so the command does
    // not run. In the last case the line ends before the zero bytes, so what follows does not
    // count towards the size.
    const Case cases[] = {
        {"csc" + std::string(255, ' '), false, true, false},
        {wholeWords, false, true, false},
        {"csc" + std::string(256, ' '), true, true, false},
        {"csc" + std::string(8189, ' ') + "1 2 3", true, true, false},
        {"csc 0 y2r " + std::string(8200, '0') + "1 2 3 4 5 6 7 8 9 a\n", true, false, false},
        {"csc 0 y2r 1 2 3 4 5 6 7 8 9 a\n" + std::string(9000, '\0') + "x", false, false, true},
    };
    for (const auto& [text, outOfSize, usage, ran] : cases) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(WriteNode("/proc/krgn/gop", text), std::ssize(text));
        const std::string log = board.TakeLog();
        EXPECT_EQ(log.find("Out of Size") != std::string::npos, outOfSize) << log;
        EXPECT_EQ(log.find("csc [GopId] [Type] [Coef]") != std::string::npos, usage) << log;
        EXPECT_EQ(log.find("Csc:2, Num:10") != std::string::npos, ran) << log;
    }
    // Without memory the write fails as a whole, and the empty log shows that the command did not
    // run.
    board.system.allocations.FailNth(1);
    EXPECT_EQ(WriteNode("/proc/krgn/gop", longCsc), -CAM_ENOMEM);
    EXPECT_THAT(board.TakeLog(), IsEmpty());
    for (const char* node : {"/proc/krgn/dbglv", "/proc/krgn/gop"}) {
        EXPECT_EQ(WriteNode(node, std::string(1, '\0')), 1);
        board.system.userCopies.FailNth(1);
        EXPECT_EQ(WriteNode(node, "1\n"), -CAM_EFAULT);
    }
}

TEST_F(Rgn, AWriteFarPastTheRoomOfACommandIsTakenWithoutHoldingIt) {
    // More than the platform gives in one block, so that a copy of the whole write would fail.
    constexpr size_t kHuge = 300 << 20;
    const std::unique_ptr<char[]> blanks(new char[kHuge]);
    // Only the first 64 KiB are filled. That is eight times the room of a command, so the outcome
    // is settled within them.
    std::fill_n(blanks.get(), 1 << 16, ' ');
    EXPECT_EQ(WriteNode("/proc/krgn/gop", std::string_view(blanks.get(), kHuge)), static_cast<long>(kHuge));
    EXPECT_EQ(board.CountInLog("Out of Size"), 1u);
}

TEST_F(Rgn, OutOfSizeIsRateLimited) {
    // 300 blanks make 301 words, more than the 256 allowed, so each write asks for the message
    // once: 10 of the 30 are printed and 20 are held back.
    const std::string tooManyWords(300, ' ');
    for (int write = 0; write < 30; ++write) {
        ASSERT_EQ(WriteNode("/proc/krgn/gop", tooManyWords), 300);
    }
    EXPECT_EQ(board.CountInLog("Out of Size"), 10u);
    board.Run(5s);
    // The count waits for the next message, however long the log stays quiet.
    EXPECT_THAT(board.TakeLog(), testing::Not(testing::HasSubstr("suppressed")));
    WriteNode("/proc/krgn/gop", tooManyWords);
    EXPECT_THAT(board.TakeLog(), testing::ContainsRegex("20 callbacks suppressed\n.*Out of Size"));
}

}  // namespace
}  // namespace vemo::test
