// /proc/cmdq.
#include <gmock/gmock.h>

#include "tests/cmdq/cmdq_rig.h"
#include "tests/support/repeated_use.h"
#include "tests/support/user_space.h"

namespace vemo::test {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr u32 kRegister = sim::RegisterAt(0x1500, 0x12);

std::string Read(const std::string& name) {
    return ReadNode("/proc/cmdq/" + name);
}

long Write(const std::string& name, std::string_view text) {
    return WriteNode("/proc/cmdq/" + name, text);
}

std::string LoggedWrite(u32 value) {
    return sim::Format("[CMDQ]\033[35mWrite:    Bank:0x1500; Offset:0x12; Value:0x%04x; Mask:0xff00\033[m\n", value);
}

class CmdqProc : public ::testing::Test {
protected:
    static constexpr u32 kSlots = 16;

    static Board& Loaded(Board& board) {
        board.Load();
        return board;
    }

    // Writes of the values from `first` to `last`, in one kick-off.
    void Send(u16 first, u16 last) {
        for (u16 value = first; value <= last; ++value) {
            queue->WriteRegCmdqMask(queue, kRegister, value, 0x00FF);
        }
        ASSERT_TRUE(queue.Flush());
    }

    // A read's lines go through the rate limit, so each read starts a fresh interval of it.
    std::string LogOfReading(const std::string& name) { return LogOf(OpenNode("/proc/cmdq/" + name)); }

    std::string LogOf(const OpenNode& file) {
        board.Run(5s);
        board.TakeLog();
        EXPECT_EQ(file.Read(), "");
        std::string log = board.TakeLog();
        if (const size_t suppressed = log.find(" callbacks suppressed\n"); suppressed != std::string::npos) {
            log.erase(0, suppressed + std::string_view(" callbacks suppressed\n").size());
        }
        return log;
    }

    Board board;
    CmdqRig queue{Loaded(board), {.ringBytes = kSlots * 8}};
};

TEST_F(CmdqProc, TheDebugLevelSwitchesTraces) {
    constexpr std::pair<const char*, const char*> kWrittenAndShown[] = {
        {"0x4\n", "00000004"}, {"010", "00000008"}, {"zz\n", "00000008"}, {"7\n", "00000007"}};
    for (const auto& [written, shown] : kWrittenAndShown) {
        EXPECT_EQ(Write("dbglvl", written), std::ssize(std::string_view(written)));
        EXPECT_THAT(Read("dbglvl"), EndsWith(sim::Format("dbglvl = 0x%s\n", shown)));
    }
    EXPECT_EQ(board.CountInLog(": zz\n is not in hex or decimal form.\n"), 1u);
    for (int write = 0; write < 30; ++write) {
        Write("dbglvl", "zz\n");
    }
    EXPECT_EQ(board.CountInLog(": zz\n is not in hex or decimal form.\n"), 10u);

    Send(1, 1);
    EXPECT_TRUE(board.Logged(" cmdq(0) cmd=0x10 -> |L| 00 ff 01 00 12 80 0a 10 |H|\n"));

    EXPECT_EQ(Write("dbglvl", "0              "), 11);
    board.system.userCopies.FailNth(1);
    EXPECT_EQ(Write("dbglvl", "1"), -14);
}

TEST_F(CmdqProc, DumpsFollowTheRingRoundItsEnd) {
    EXPECT_EQ(LogOfReading("dumpcmd"), "[CMDQ]CMDQ(0) no fire yet\n");
    Send(1, 2);
    EXPECT_EQ(LogOfReading("dumpcmd"), LoggedWrite(1) + LoggedWrite(2));
    Send(3, 14);
    Send(15, 18);
    EXPECT_EQ(LogOfReading("dumpcmd"), LoggedWrite(15) + LoggedWrite(16) + LoggedWrite(17) + LoggedWrite(18));
    EXPECT_EQ(LogOfReading("finalcmd"), LoggedWrite(18));

    // The whole ring, from its start, for a reader who may read the kernel log.
    std::string ring = LoggedWrite(17) + LoggedWrite(18);
    for (u32 value = 3; value <= 16; ++value) {
        ring += LoggedWrite(value);
    }
    EXPECT_THAT(LogOfReading("dumpall"), EndsWith(")] \n" + ring));

    // Another reader gets the rate limit's ten, and what became of the rest.
    board.system.unprivilegedReader = true;
    EXPECT_THAT(
        LogOfReading("dumpall"),
        EndsWith(")] \n" + ring.substr(0, 10 * LoggedWrite(1).size()) +
                 "[CMDQ]6 of 16 commands left out by the rate limit; a reader with CAP_SYSLOG sees them all\n"));
    Send(19, 30);
    std::string kick;
    for (u32 value = 19; value <= 28; ++value) {
        kick += LoggedWrite(value);
    }
    EXPECT_EQ(LogOfReading("dumpcmd"),
              kick + "[CMDQ]2 of 12 commands left out by the rate limit; a reader with CAP_SYSLOG sees them all\n");
}

// Any user may read the dumps, and root may write a bad engine number or a clearing again and again.
TEST_F(CmdqProc, AReaderOrWriterCannotFloodTheLog) {
    Send(1, 2);
    board.Run(5s);
    board.TakeLog();
    board.system.unprivilegedReader = true;
    for (int pass = 0; pass < 30; ++pass) {
        for (const char* node : {"finalcmd", "dumpcmd", "dumpall"}) {
            EXPECT_EQ(Read(node), "");
        }
        EXPECT_EQ(Write("dumpall", "9\n"), 2);
        EXPECT_EQ(Write("stat", "0\n"), 2);
    }
    const std::string log = board.TakeLog();
    // The three dump files show the same commands, each through its own limits.
    EXPECT_THAT(MostRepeatedLine(log), testing::AllOf(testing::Ge(kRateLimitBurst), testing::Le(3 * kRateLimitBurst)))
        << log;

    // The count of a line's drops comes just before it is printed again, in the name of its function.
    board.Run(5s);
    EXPECT_EQ(Write("dumpall", "9\n"), 2);
    EXPECT_TRUE(board.Logged("SelectWholeRingDump: 20 callbacks suppressed\n[CMDQ]CMDQ num is ill(9)\n"))
        << board.Log();
}

// Each file's dumps go through limits of their own: a reader's dumpall, cut, leaves the next finalcmd whole.
TEST_F(CmdqProc, OneFilesDumpCutsNoOtherFilesDump) {
    Send(1, 16);
    board.Run(5s);
    board.TakeLog();
    board.system.unprivilegedReader = true;
    EXPECT_EQ(Read("dumpall"), "");
    EXPECT_TRUE(board.Logged("[CMDQ]6 of 16 commands left out by the rate limit;")) << board.Log();
    board.TakeLog();
    EXPECT_EQ(Read("finalcmd"), "");
    const std::string log = board.TakeLog();
    EXPECT_THAT(log, testing::StartsWith("[CMDQ]\033[35mWrite:    Bank:0x1500; Offset:0x12;"));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("left out")));
}

// Any user may read these nodes; only one who may see kernel and bus addresses reads the ring's.
TEST_F(CmdqProc, AnUnprivilegedReaderSeesNoAddress) {
    Send(1, 2);
    const u32 start = Raw(board.chip.Get<CommandBlock>().buffer.bus);
    const std::string startShown = sim::Format("%08x", start);
    EXPECT_THAT(Read("engdump"), HasSubstr(sim::Format("0x%08X - 0x", start)));
    EXPECT_THAT(Read("stat"), HasSubstr(startShown));

    board.system.unprivilegedReader = true;
    const std::string engines = Read("engdump");
    EXPECT_THAT(engines, AllOf(HasSubstr("0x00000000 - 0x00000000 \n"),
                               HasSubstr("s,e,w,r: 0x00000000, 0x00000000, 0x00000000, 0x00000000\n"),
                               HasSubstr("fire_w,total_cnt,current_cnt: 0x00000000,")));
    for (const char* node : {"engdump", "stat"}) {
        EXPECT_THAT(Read(node), Not(HasSubstr(startShown))) << node;
    }
    board.Run(5s);
    board.TakeLog();
    Read("dumpall");
    EXPECT_THAT(board.TakeLog(), HasSubstr("[pVirStartBufwrite=(0x0)] [pVirEndBufwrite=(0x0)]"));
}

// As with /proc/iomem and /proc/kallsyms, whoever opened the file decides, not whoever reads the descriptor.
TEST_F(CmdqProc, TheOpenerDecidesWhetherADescriptorShowsAddresses) {
    Send(1, 2);
    const std::string ring = sim::Format("0x%08X - 0x", Raw(board.chip.Get<CommandBlock>().buffer.bus));
    board.system.unprivilegedReader = true;
    const OpenNode openedWithout("/proc/cmdq/engdump");
    board.system.unprivilegedReader = false;
    const OpenNode openedWith("/proc/cmdq/engdump");

    EXPECT_THAT(openedWithout.Read(), AllOf(Not(HasSubstr(ring)), HasSubstr("0x00000000 - 0x00000000 \n")));
    board.system.unprivilegedReader = true;
    EXPECT_THAT(openedWith.Read(), AllOf(HasSubstr(ring), Not(HasSubstr(ring + "00000000"))));
}

// The same holds for the dumps: a descriptor that a reader without the right opened is cut whoever reads it, and one
// that a reader with it opened is not.
TEST_F(CmdqProc, TheOpenerDecidesWhetherADumpIsCut) {
    Send(1, 12);
    std::string kick;
    for (u32 value = 1; value <= 12; ++value) {
        kick += LoggedWrite(value);
    }
    board.system.unprivilegedReader = true;
    const OpenNode openedWithout("/proc/cmdq/dumpcmd");
    board.system.unprivilegedReader = false;
    const OpenNode openedWith("/proc/cmdq/dumpcmd");

    EXPECT_EQ(LogOf(openedWithout),
              kick.substr(0, 10 * LoggedWrite(1).size()) +
                  "[CMDQ]2 of 12 commands left out by the rate limit; a reader with CAP_SYSLOG sees them all\n");
    board.system.unprivilegedReader = true;
    EXPECT_EQ(LogOf(openedWith), kick);
}

TEST_F(CmdqProc, StatisticsShowTheKicksThatTheRingStillHolds) {
    Send(1, 12);
    Send(13, 17);
    const u32 start = Raw(board.chip.Get<CommandBlock>().buffer.bus);
    EXPECT_THAT(Read("stat"),
                AllOf(HasSubstr("[CMDQ_0]\n  Kick History: (curr-max):(2-10)\n    - buffer depth: 14 cmds\n"),
                      HasSubstr(sim::Format("    [1]: 0x%08x ->      6 cmds @ ", start + 16)),
                      HasSubstr(sim::Format("Command[0x%08x]: 100a, 8012, 0011, ff00 ", start)),
                      HasSubstr("WRITE - Bank 0x1500 Offset 0x12 = 0x000d & ~(0xff00)"), Not(HasSubstr("= 0x000c")),
                      HasSubstr("Buffer has been overwritten"), HasSubstr("NULL:      1\n         WRITE:     17\n")));

    // The engine is read in hex: 0x10 is sixteen, not the engine 0 that a decimal reading would stop at.
    for (const char* noEngine : {"100000000", "0x10"}) {
        Write("stat", noEngine);
        EXPECT_THAT(Read("stat"), HasSubstr("WRITE:     17\n")) << noEngine;
    }
    Write("stat", "0");
    EXPECT_THAT(Read("stat"), AllOf(HasSubstr("(0-10)"), HasSubstr("WRITE:      0\n")));

    // Each kind of command has its counter, and handing the command memory in again clears them all.
    queue->CmdqPollRegBits(queue, kRegister, 1, 1, false);
    queue->CmdqAddWaitEventCmd(queue, kCmdqEventLdcTrig);
    std::string counters;
    for (const auto& [name, count] :
         {std::pair{"NULL", 0}, {"WRITE", 10}, {"WAIT", 1}, {"POLLEQ", 0}, {"POLLNEQ", 1}}) {
        counters += sim::Format("    %10s: %6d\n", name, count);
    }
    EXPECT_THAT(Read("stat"), HasSubstr(counters));
    InitCommandMemory(board.chip.Get<CommandBlock>().buffer);
    EXPECT_THAT(Read("stat"), HasSubstr("   POLLNEQ:      0\n"));

    // The eleventh kick takes the place of the first.
    queue->CmdqAbortBuffer(queue);
    for (int kick = 0; kick < 11; ++kick) {
        Send(1, 1);
    }
    EXPECT_THAT(Read("stat"), HasSubstr("(curr-max):(1-10)\n"));

    // A wait is shown by the word that it holds: the complement of its trigger bits.
    queue->CmdqAddWaitEventCmd(queue, kCmdqEventLdcTrig);
    ASSERT_GT(queue.Kick(), 0);
    board.chip.triggers.Raise(0x4000);
    ASSERT_TRUE(queue.RunUntilIdle());
    EXPECT_THAT(Read("stat"), HasSubstr("WAIT - Trigger Bus 0xbfff"));
}

TEST_F(CmdqProc, TheInterruptMaskIsSetOnEveryEngineAndOutlivesADelay) {
    const CmdqRig second(board, {.id = 4});
    Write("irqevt", "5");
    second->CmdDelay(second, 1000);
    ASSERT_TRUE(second.Flush());
    EXPECT_THAT(Read("irqevt"), HasSubstr("[CMDQ_0] IrqMask: edff\n[CMDQ_4] IrqMask: edff\n"));
    // The bits are read in hex: 0xa masks the poll-equal and write time-outs.
    Write("irqevt", "a");
    EXPECT_THAT(Read("irqevt"), HasSubstr("[CMDQ_0] IrqMask: faff\n"));
}

TEST_F(CmdqProc, AnEngineWithoutARingOnlyShowsItsRegisters) {
    VEMO_CMDQ_GetSysCmdqServiceBufferDirectMode(1, 0);
    Write("dumpall", "1");
    Write("dumpall", "8");
    Write("dumpall", "9");
    EXPECT_TRUE(board.Logged("[CMDQ]CMDQ num is ill(8)\n[CMDQ]CMDQ num is ill(9)\n"));
    EXPECT_EQ(LogOfReading("dumpcmd") + LogOfReading("dumpall"), "");
    EXPECT_THAT(Read("stat"), Not(HasSubstr("[CMDQ_1]")));
    EXPECT_THAT(Read("engdump"), AllOf(HasSubstr(" Mode: (4-0-1)DRVID(0-0)\n"), HasSubstr(" Mode: (1-0-1)DRVID(1-1)\n"),
                                       HasSubstr("0xfd2246a0-0xff070000\n"), HasSubstr("tb irq clr = 0xfd224750-")));
}

TEST(CmdqRawDump, RunsFromTheRingOfEngineZeroToTheEndOfTheMemory) {
    Board board;
    board.Load();
    InitCommandMemory(board.Allocate(1024));
    const CmdqRig first(board, {.ringBytes = 512, .id = 1});
    Write("dumpcmd", "100");
    EXPECT_EQ(Read("dumpall"), "");

    const CmdqRig second(board, {.ringBytes = 64, .id = 0});
    second->WriteRegCmdqMask(second, kRegister, 1, 0x00FF);
    // Both nodes take the same decimal 100 for the raw dump.
    for (const char* node : {"dumpcmd", "dumpall"}) {
        Write(node, "0");
        Write(node, "100");
        EXPECT_THAT(Read(node), AllOf(HasSubstr("Command[0]: ff00, 0001, 8012, 100a "), HasSubstr("Command[63]"),
                                      Not(HasSubstr("Command[64]"))))
            << node;
    }
}

}  // namespace
}  // namespace vemo::test
