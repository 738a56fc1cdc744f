// The files of "kdisp".
#include "disp/drv/module.h"
#include "disp/drv/text_file.h"
#include "tests/disp/disp_fixture.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;

class Sysfs : public DisplayTest {
protected:
    static std::string Read(const std::string& name) { return ReadNode("/sys/class/velq/kdisp/" + name); }
    // A write must report its whole length, even for a command that the node rejects. What became
    // of the command shows only in the log or on reading back.
    static void Write(const std::string& name, std::string_view text) {
        EXPECT_EQ(WriteNode("/sys/class/velq/kdisp/" + name, text), static_cast<long>(text.size()));
    }
};

TEST_F(Sysfs, DbgmgSwitchesTheTraces) {
    // The level is taken as hexadecimal without a prefix. The spellings below are the node's own
    // and are compared as they stand.
    Write("dbgmg", "fff");
    EXPECT_EQ(Read("dbgmg"), "dbglevle: 00000fff \n");
    StartOutput(MakeCpuDevice(0), VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA);
    RunFrames(1);
    EXPECT_TRUE(board.Logged("Fps:60, Ssc(0 0), Peroid(74 533 15999 59)"));
    EXPECT_TRUE(board.Logged("Bank:116f00\n00: 0x0000 "));
    EXPECT_TRUE(board.Logged("Ioctl:TIMEZONE_CLEAR, IrqType:TIMEZONE_VDE_NEGATIVE"));

    Write("dbgmg", "0 \n");
    EXPECT_TRUE(board.Logged("dbgg [level]"));
    Write("dbgmg", "\n");
    EXPECT_THAT(Read("dbgmg"), testing::StartsWith("dbglevle: 00000000 \nCmdq_0::"));
}

TEST_F(Sysfs, ClkSetsTheTreeOrOneClock) {
    Write("clk", "clktree 0 0\n");
    // The second rate is 300 MHz, and mop1 reads 288 MHz. Asked for 300 MHz by its own name
    // further down, it reads 320 MHz, so the tree and the single clock do not choose alike.
    Write("clk", "clktree 1 432000000 300000000 432000000 216000000\n");
    EXPECT_EQ(Read("clk"),
              "CLK_mop0           : En:1, ClkRate:432000000 \n"
              "CLK_mop1           : En:1, ClkRate:288000000 \n"
              "CLK_disp432        : En:1, ClkRate:432000000 \n"
              "CLK_disp216        : En:1, ClkRate:216000000 \n");

    // The match runs from mop0's rate into mop1's line, so it also shows that mop0 kept its own. A
    // stopped clock still reports a rate.
    Write("clk", "mop1 0 300000000\n");
    EXPECT_THAT(Read("clk"), HasSubstr("ClkRate:432000000 \nCLK_mop1           : En:0, ClkRate:320000000"));
    // The slowest clock that is fast enough, and its place in the clock's select field.
    const struct {
        u32 asked, given, select;
    } kRates[] = {{100'000'000, 192'000'000, 7},
                  {200'000'000, 216'000'000, 6},
                  {400'000'000, 432'000'000, 2},
                  {500'000'000, 480'000'000, 1}};
    // The last row asks for more than it is given: 500 MHz ends at 480 MHz instead of being
    // refused.
    for (const auto& [asked, given, select] : kRates) {
        Write("clk", "mop0 1 " + std::to_string(asked) + "\n");
        EXPECT_THAT(Read("clk"), HasSubstr("CLK_mop0           : En:1, ClkRate:" + std::to_string(given) + " \n"));
        EXPECT_EQ(Bits(0x10388E, 2, 4), select) << asked;
    }
    Write("clk", "mop2 1 1\n");
    EXPECT_TRUE(board.Logged("ClkName (mop2) is not correct"));
    Write("clk", "mop1\n");
    EXPECT_TRUE(board.Logged("disp216, ClkRate\n"));

    Write("clk", "mop1 1 0 0 0 300000000\n");
    EXPECT_THAT(Read("clk"), HasSubstr("CLK_mop1           : En:1, ClkRate:320000000")) << "the last of the rates";
    Write("clk", "clktree 0 0 0 0 0\n");
    EXPECT_FALSE(board.chip.clocks.At("mop0").IsOn());
    EXPECT_FALSE(board.chip.clocks.At("disp216").IsOn());
}

TEST_F(Sysfs, TurndrvMovesTheTrimFromItsDefaultAndTheVgaGainFromThere) {
    // A code has seven bits, with 0x40 as its sign: 0x00 is 0, 0x40 is -1 and 0x45 is -6. Adding
    // 10 gives 4, 72 held at 63, and 11, which read 0x04, 0x3f and 0x0b. Then -60 starts from the
    // defaults again: -66 is held at -64 (0x7f), 62 becomes 2, and 1 becomes -59 (0x7a).
    for (const auto& [address, code] : {std::pair{0x145B38, 0x45}, {0x145B36, 0x3E}, {0x145B34, 0x01}}) {
        board.chip.registers.Poke(address, code);
    }
    Write("turndrv", "vga_drv 10\n");
    EXPECT_EQ(Read("turndrv"), "Vga Drv: 0x04 0x3f 0x0b \n");
    Write("turndrv", "vga_drv -60\n");
    EXPECT_EQ(Read("turndrv"), "Vga Drv: 0x7f 0x02 0x7a \n");
    for (const char* wrong : {"vga 10\n", "vga_drv 10 1\n"}) {
        Write("turndrv", wrong);
    }
    EXPECT_EQ(board.CountInLog("vga_drv [value]"), 2u);
    EXPECT_EQ(Read("turndrv"), "Vga Drv: 0x7f 0x02 0x7a \n");

    VemoDispHandle device = MakeDevice(0);
    // 53 is 3 above 50 and moves the trimmed codes, not the defaults: -64, 2 and -59 become -61, 5
    // and -56. Setting it twice must add the 3 only once.
    const VemoDispVgaParam brighter{{VEMO_DISP_CSC_BYPASS, 50, 50, 50, 50}, 53, 50};
    MustSucceed(VEMO_DISP_DeviceSetVgaParam(device, &brighter));
    MustSucceed(VEMO_DISP_DeviceSetVgaParam(device, &brighter));
    EXPECT_EQ(Read("turndrv"), "Vga Drv: 0x7c 0x05 0x77 \n");
}

// A red code of 0 is a default like any other, once green is not 0 as well.
TEST_F(Sysfs, TurndrvKeepsADefaultWhoseRedCodeIsZero) {
    for (const auto& [address, code] : {std::pair{0x145B38, 0x00}, {0x145B36, 0x05}, {0x145B34, 0x41}}) {
        board.chip.registers.Poke(address, code);
    }
    Write("turndrv", "vga_drv 10\n");
    // If 0 were taken for "no default yet", this second write would start from 0x0a and end at
    // 0x14.
    Write("turndrv", "vga_drv 10\n");
    EXPECT_EQ(Read("turndrv"), "Vga Drv: 0x0a 0x0f 0x08 \n");
}

TEST_F(Sysfs, PqParsesItsFileAndLoadsNothing) {
    // The value is the last word before a comment, so contrast gives 6, and a name alone gives an
    // empty value. Blank, indented and comment lines give no entry. Names are cut to 63
    // characters. The last line has 1,024 characters, so its 7 falls off.
    board.PutFile("/pq.txt", "luma = 10 # comment\n# line\n\n indented 1\ncontrast 5  6\nbare\ngain 3 = \n" +
                                 std::string(70, 'n') + "\n" + std::string(1022, 'm') + " 7");
    Write("pq", "/pq.txt 1\n");
    EXPECT_TRUE(board.Logged("Query:PQ_SET, Ret:RET_CFGERR"));
    Write("pq", "/missing 112233\n");
    Write("pq", "/missing 1 more\n");
    EXPECT_FALSE(board.Logged("Open File Fail"))
        << "the read-back marker reads, and so do three words, whatever the path";
    Write("pq", "/missing 1\n");
    EXPECT_TRUE(board.Logged("Open File Fail"));
    EXPECT_EQ(Read("pq"), "");

    const disp::DrvDispOsTxtConfig parsed = disp::DrvDispOsParsingTxt("/pq.txt");
    std::vector<std::string> entries;
    for (const auto& [name, value] : parsed.entries.Span().first(parsed.count)) {
        entries.push_back(std::string(name.data()) + "=" + value.data());
    }
    EXPECT_THAT(entries, testing::ElementsAre("luma=10", "contrast=6", "bare=", "gain=3", std::string(63, 'n') + "=",
                                              std::string(63, 'm') + "="))
        << "a line ends at 1023 characters";
}

TEST_F(Sysfs, APqFileOfLongLinesReportsThemThroughTheRateLimit) {
    std::string text;
    for (int line = 0; line < 30; ++line) {
        // Each single space ends a word, so 300 of them make 301 words, above the limit of 256.
        // All 30 lines are too long in this way, but only 10 reports get into the log.
        text += "luma" + std::string(300, ' ') + "1\n";
    }
    board.PutFile("/pq.txt", text);
    Write("pq", "/pq.txt 1\n");
    EXPECT_EQ(board.CountInLog("Out of Size"), 10u);

    // Up to 256 lines, and up to 256 words and 1,023 characters a line, are read whole. The last line is all three.
    std::string most;
    for (int line = 0; line < 255; ++line) {
        most += "k" + std::to_string(line) + "\n";
    }
    // 255 single spaces cut this line into 256 words, most of them empty. Its last word is the
    // value, so finding the 7 proves that the line was read to its end.
    const std::string longest = "last " + std::string(763, 'x') + std::string(254, ' ') + "7";
    ASSERT_EQ(longest.size(), 1023u);
    board.PutFile("/most.txt", most + longest);
    const disp::DrvDispOsTxtConfig parsed = disp::DrvDispOsParsingTxt("/most.txt");
    ASSERT_EQ(parsed.count, 256u);
    EXPECT_STREQ(parsed.entries[255].value.data(), "7");
}

TEST_F(Sysfs, FollowsThePlatformDriverOfABuiltInDisplay) {
    // Both gates start out closed, so init has to open them and exit has to close them again.
    board.chip.registers.Poke(0x113744, 0x0101);
    ASSERT_EQ(disp::DrvDispModuleInit(), 0);
    EXPECT_TRUE(NodeExists("/sys/class/velq/kdisp/clk"));
    const auto odclkGates = [&] { return Reg(0x113744) & 0x0101; };  // gate 1 stops a clock
    EXPECT_EQ(odclkGates(), 0u);
    disp::DrvDispModuleExit();
    EXPECT_FALSE(NodeExists("/sys/class/velq/kdisp/clk"));
    EXPECT_EQ(odclkGates(), 0x0101u);
}

}  // namespace
}  // namespace vemo::test
