// Channels, arguments, the clock and /proc/divp.
#include "tests/divp/divp_rig.h"
#include "tests/vpe/fixture.h"

namespace vemo::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

// Each test starts with a freshly loaded board, an initialised device and one open instance, all
// made by the DivpRig base before the body runs. The tests go through the public calls and the
// /proc/divp nodes, then look for the result in the registers, the clock, the log or the node's
// own text. Attributes and switches last from one job to the next, so the order of the steps
// within a test matters.
class DivpDevice : public ::testing::Test, public DivpRig {};

TEST_F(DivpDevice, AFreedChannelIsTakenAgainAndShowsItsJob) {
    // Slot 0 holds the rig's own instance and the loop fills the other 33, so 34 are open when the
    // next create is refused.
    std::array<DivpInstance*, 34> instances{instance};
    for (u32 channel = 1; channel < instances.size(); ++channel) {
        ASSERT_EQ(VEMO_DIVP_CreateInstance(0, 0, 0, 0, 0, 0, &instances[channel]), 0);
    }
    EXPECT_EQ(VEMO_DIVP_CreateInstance(0, 0, 0, 0, 0, 0, &instance), -1);
    // The exchange leaves null in slot 5, so the sweep below passes null there instead of
    // destroying the same instance twice. The new instance is kept outside the array and outlives
    // the sweep.
    VEMO_DIVP_DestroyInstance(std::exchange(instances[5], nullptr));
    ASSERT_EQ(VEMO_DIVP_CreateInstance(0, 0, 0, 0, 0, 0, &instance), 0);
    std::ranges::for_each(instances, VEMO_DIVP_DestroyInstance);

    const Canvas in(kSclFormatYuyv, 128, 32);
    const Canvas out(kSclFormatNv12, 16, 16);
    // An odd crop origin is refused even though the window's width and height are zero; an
    // all-zero window, as in the next call, means no crop.
    EXPECT_FALSE(Convert({in, out, {1, 0, 0, 0}}));
    EXPECT_TRUE(Convert({in, out}));
    // This text is kept and also serves the checks made after the reader's rights have changed and
    // changed back.
    const std::string info = ReadNode("/proc/divp/info");
    EXPECT_THAT(info, HasSubstr("\n       5          1    0          0           \n"));
    EXPECT_THAT(info, HasSubstr("FrameCnt \n       5     N    0     0     0       0        0      0    2        \n-"));
    EXPECT_THAT(info, HasSubstr("\nInput  5     128   32     128    YUYV       "));
    board.system.unprivilegedReader = true;  // who may not see bus addresses
    EXPECT_THAT(ReadNode("/proc/divp/info"),
                HasSubstr("\nInput  5     128   32     128    YUYV       00000000 00000000 "));
    board.system.unprivilegedReader = false;
    // Across, 128 is first cut to 64, four times the output: 4096 * 64 / 128 = 0x800. The second
    // stage takes 64 to 16, a factor of 4 << 20 = 0x400000. Down, the first stage is off and the
    // second takes 32 to 16, 2 << 20 = 0x200000.
    EXPECT_THAT(info, HasSubstr("\nDDA    5     1  00000800 0  00001000 128  32   64   32   \n"
                                "HVSP   5     1  00400000 1  00200000 64   32   16   16   \n"));

    // Bit 15 is set while the last instance is open and falls when it is destroyed; the low bits
    // stay.
    EXPECT_EQ(Register(0x122502), 0x800Eu);
    VEMO_DIVP_DestroyInstance(instance);
    EXPECT_EQ(Register(0x122502), 0x000Eu);
}

TEST_F(DivpDevice, BadArgumentsAreRefused) {
    const DivpJob job(Nowhere(16, 16), Nowhere(16, 16));
    u32 word = 0;
    // One argument is wrong in each call. Event 17 is one that the wait accepts, so there it is
    // the null queue that is refused.
    const s32 results[] = {
        VEMO_DIVP_Init(1),
        VEMO_DIVP_GetChipCapbility(0, nullptr),
        VEMO_DIVP_CreateInstance(0, 0, 0, 0, 0, 0, nullptr),
        VEMO_DIVP_SetAttr(instance, kDivpAttrRotation, nullptr),
        VEMO_DIVP_SetAttr(instance, 6, &word),
        Set(kDivpAttrTnr, 1),
        Set(kDivpAttrDi, 1),
        VEMO_DIVP_WaitCmdQFrameDone(nullptr, 17, 0),
        VEMO_DIVP_GetIrqNum(nullptr),
    };
    EXPECT_THAT(results, ::testing::Each(-1));
    // A refused job is reported as 255, not as the -1 of the other calls.
    EXPECT_EQ(VEMO_DIVP_ProcessDramData(nullptr, &job.input, &job.output, nullptr), 255);
    EXPECT_EQ(VEMO_DIVP_ProcessDramData(instance, &job.input, nullptr, nullptr), 255);
    // Static, because lambdas that become plain function pointers cannot capture a local.
    static u32 commands = 0;
    CmdqInterface untouched{};
    untouched.CmdqAddWaitEventCmd = [](CmdqInterface*, u32) { return ++commands, 0; };
    untouched.WriteRegCmdqMask = [](CmdqInterface*, u32, u16, u16) { return ++commands, 0; };
    EXPECT_EQ(VEMO_DIVP_WaitCmdQFrameDone(&untouched, 16, 0), -1);
    EXPECT_EQ(commands, 0u) << "only the frame-done event is waited for";
    u32 capabilities = 0;
    EXPECT_EQ(VEMO_DIVP_GetChipCapbility(0, &capabilities), 0);
    EXPECT_EQ(capabilities, 7u);

    VEMO_DIVP_DeInit(0);
    // The pointer is valid this time, so the -1 comes from the node that is gone from the device
    // tree.
    board.chip.tree.Remove("velq,dip");
    EXPECT_EQ(VEMO_DIVP_GetIrqNum(&word), -1);
}

TEST_F(DivpDevice, TheClockRateIsSetOnlyOnRequest) {
    const sim::BoardClock& clock = board.chip.clocks.At("clk_dip");
    EXPECT_EQ(clock.Rate(), 320'000'000u);
    WriteNode("/proc/divp/clkRateEn", "1\n");
    EXPECT_THAT(ReadNode("/proc/divp/clkRateEn"), EndsWith("gbClkRateEn = 0x0001\n"));
    // The rig has already called Init once. The second call applies the new rate but must not
    // enable the clock again, hence a count of 1.
    VEMO_DIVP_Init(0);
    EXPECT_EQ(clock.Rate(), 432'000'000u);
    EXPECT_EQ(clock.enableCount, 1);
    VEMO_DIVP_DeInit(0);
    // The extra DeInit must not take the count below zero.
    VEMO_DIVP_DeInit(0);
    EXPECT_EQ(clock.enableCount, 0);
}

TEST_F(DivpDevice, Switches) {
    EXPECT_EQ(WriteNode("/proc/divp/dbglvl", "0x10     \n"), 7);
    EXPECT_EQ(WriteNode("/proc/divp/dbglvl", "abc"), 3);
    EXPECT_TRUE(board.Logged("abc is not in hex or decimal form."));
    // With the write above this makes 31 bad writes, of which 10 are logged. None of them changes
    // the value, which still reads 0x10 below.
    for (int write = 0; write < 30; ++write) {
        WriteNode("/proc/divp/dbglvl", "abc");
    }
    EXPECT_EQ(board.CountInLog("abc is not in hex or decimal form."), 10u);
    EXPECT_THAT(ReadNode("/proc/divp/dbglvl"), EndsWith("dbglvl = 0x0010\n"));
    // One number is not a size, so the setting stays at 0 x 0.
    WriteNode("/proc/divp/ddaOutSize", "640\n");
    EXPECT_THAT(ReadNode("/proc/divp/ddaOutSize"), EndsWith("Current: 0 x 0\n"));

    WriteNode("/proc/divp/forceDipr", "1\n");
    // This source alone would leave the input bits at zero; the switch makes the job select
    // 0x0C00, as for memory.
    Set(kDivpAttrInputSource, kDivpSourceIsp);
    EXPECT_TRUE(Convert({Nowhere(16, 16), Nowhere(16, 16)}));
    EXPECT_EQ(Register(0x12100C), 0x0C00u);
    EXPECT_THAT(ReadNode("/proc/divp/forceDipr"), EndsWith("forceDipr = 0x0001\n"));
    // Cleared by hand, so that a write made when the switch goes off would show.
    board.chip.registers.Poke(0x12100C, 0);
    WriteNode("/proc/divp/forceDipr", "0\n");
    EXPECT_EQ(Register(0x12100C), 0u) << "only a switch that is set forces the path";
    WriteNode("/proc/divp/ddaOutSize", "640 0x1E0\n");
    EXPECT_THAT(ReadNode("/proc/divp/ddaOutSize"), EndsWith("Current: 640 x 480\n"));

    board.system.userCopies.FailNth(1);
    EXPECT_EQ(WriteNode("/proc/divp/forceDipr", "0\n"), -CAM_EFAULT);
}

// A NUL ends the text and the write with it: a writer that heard 0 would offer the same bytes for ever.
TEST_F(DivpDevice, AWriteEndedByANulIsTakenWhole) {
    // The lengths are given because a view built from a bare literal would stop at the first NUL.
    const struct {
        const char* node;
        std::string_view text;
        const char* shown;
    } kCases[] = {
        {"/proc/divp/dbglvl", {"\0", 1}, "dbglvl = 0x0000\n"},
        {"/proc/divp/forceDipr", {"\0x", 2}, "forceDipr = 0x0000\n"},
        {"/proc/divp/clkRateEn", {"1\0junk", 6}, "gbClkRateEn = 0x0001\n"},
        {"/proc/divp/ddaOutSize", {"8 6\0", 4}, "Current: 8 x 6\n"},
    };
    for (const auto& [node, text, shown] : kCases) {
        // For "1\0junk" all 6 bytes are reported as taken, though only the 1 before the NUL is
        // read as the value.
        EXPECT_EQ(WriteNode(node, text), std::ssize(text)) << node;
        EXPECT_THAT(ReadNode(node), EndsWith(shown)) << node;
    }
}

}  // namespace
}  // namespace vemo::test
