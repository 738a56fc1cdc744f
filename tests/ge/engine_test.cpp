/*
 * Checks the driver around the drawing itself: start and exit, waits and resets, the command
 * queue, suspend and resume, tags, settings, queries, and the module with its clock file. The
 * GeEngine tests call Start themselves, because what happens before, during and after it is part
 * of what they check. The simulated engine can be hung or given prepared status values to force a
 * wait, and traces keep the order of register writes. Setters record values that a following
 * command carries to the registers, so several tests send an empty fill before they read them with
 * Held.
 */
#include <gtest/gtest.h>

#include "ge/drv/module.h"
#include "tests/ge/ge_rig.h"

namespace vemo::test {
namespace {

constexpr const char* kClockFile = "/sys/class/velq/kge/geclk";

struct GeEngine : testing::Test, GeRig {
    // Reads the registers as they are now, not as a command was launched with them, so it also
    // serves where no command has run.
    Values Held(std::initializer_list<u32> indexes) const {
        Values values;
        for (const u32 index : indexes) {
            values.push_back(engine.Register(index));
        }
        return values;
    }
};

TEST_F(GeEngine, CommandsWorkOnlyBetweenInitAndExit) {
    // The 7 marks a field that GetConfig must leave alone; it is still there after each successful
    // read below.
    GfxConfig config{.reserved = 7};
    EXPECT_EQ(KApi_GFX_SetRotate(1), GFX_NOT_READY);
    EXPECT_EQ(KApi_GFX_GetConfig(0, &config, sizeof config), GFX_FAIL);
    EXPECT_EQ(KApi_GFX_Init(nullptr), GFX_FAIL);
    // The second round shows that an exit brings back the refusals of the time before the first
    // start, and that a new start works from there.
    for (u32 life = 0; life < 2; ++life) {
        EXPECT_EQ(Fill({0, 0, 1, 1}), GFX_NOT_READY);
        EXPECT_EQ(KApi_GE_ClearInterrupt(), GFX_NOT_READY);
        EXPECT_EQ(KApi_GE_Exit(), GFX_NOT_READY);
        ASSERT_EQ(Start({.queueBytes = 4096, .clientFlag = 3}), GFX_SUCCESS);
        EXPECT_EQ(KApi_GFX_GetConfig(0, &config, sizeof config), GFX_SUCCESS);
        EXPECT_EQ((Values{config.reserved, config.queueBytes, config.clientFlag}), (Values{7, 4096, 3}));
        // Register 30 is the one that differs between the rounds: 0xE0 after the first start and
        // 0xC0 after the second.
        EXPECT_EQ(Held({0, 1, 3, 17, 30, 52, 89, 98}),
                  (Values{0x4001, 0x8001, 0x44D, 0xFF00, life == 0 ? 0xE0u : 0xC0u, 0x0909, 0x40, 0x100}));
        EXPECT_EQ(board.chip.registers.Peek(0x6FA), 0x8000u);

        board.TakeLog();
        const Canvas canvas = DrawOn(2, 2);
        EXPECT_EQ(KApi_GFX_BeginDraw(), GFX_SUCCESS);
        // Two begins and one end leave a drawing open when the driver exits, and the exit must
        // succeed all the same.
        EXPECT_EQ(KApi_GFX_BeginDraw(), GFX_SUCCESS);
        EXPECT_EQ(Fill({1, 1, 1, 1}), GFX_SUCCESS);
        EXPECT_EQ(canvas.At(1, 1), 0xFFFFFFFF);
        EXPECT_EQ(KApi_GFX_EndDraw(), GFX_SUCCESS);
        EXPECT_EQ(KApi_GE_Exit(), GFX_SUCCESS);
        EXPECT_EQ(board.Log(), "##### HAL_GE_exit :1\n");
    }
    Start();
    // The drawing left open before the exit is forgotten, so after a new start there is nothing to
    // end.
    EXPECT_EQ(KApi_GFX_EndDraw(), GFX_FAIL);
}

TEST_F(GeEngine, AHungEngineFailsTheCommandAndCatchesUpAfterwards) {
    Start();
    const Canvas canvas = DrawOn(2, 2);
    // The trace is held by reference and goes on filling, so the writes made during the resets
    // below appear in it.
    const auto& switches =
        board.chip.registers.Trace(sim::RegisterAt(sim::Graphics::kBank, 0), sim::RegisterAt(sim::Graphics::kBank, 1));
    // Recorded before the hang, so that the failing fill cannot deliver it. The last line of the
    // test looks for it.
    KApi_GFX_SetDFBBldOP(3, 4);
    engine.hung = true;
    EXPECT_EQ(Fill({0, 0, 1, 1}), GFX_FAIL);
    // Fifteen waits, three dumps and three resets: five waits for each reset before the command is
    // given up.
    EXPECT_EQ(board.CountInLog("[GE] Wait command queue"), 15u);
    EXPECT_EQ(board.CountInLog("Dump GE register"), 3u);
    EXPECT_EQ(engine.resets, 3u);
    EXPECT_EQ(KApi_GE_ClearInterrupt(), GFX_FAIL);
    // A reset switches the pipeline off before the switches, and back on in the same order.
    ASSERT_GE(switches.size(), 4u);
    Values order;
    // Takes the last four writes to the two switch registers. Each becomes its distance from
    // register 0, plus 1 if the value is not zero, so one number tells which register was written
    // and whether it went on or off.
    for (auto write = switches.end() - 4; write != switches.end(); ++write) {
        order.push_back(write->address - sim::RegisterAt(sim::Graphics::kBank, 0) + (write->value != 0));
    }
    const u32 second = sim::RegisterAt(sim::Graphics::kBank, 1) - sim::RegisterAt(sim::Graphics::kBank, 0);
    // Register 0 off, register 1 off, register 0 on, register 1 on.
    EXPECT_EQ(order, (Values{0, second, 1, second + 1}));

    // What the hung engine missed reaches it with the next command, which runs once.
    engine.hung = false;
    engine.commands.clear();
    EXPECT_EQ(Fill({1, 1, 1, 1}), GFX_SUCCESS);
    // Pixel 0, 0 stays empty: the settings of the failed fill are caught up with, but the fill
    // itself is not run again.
    EXPECT_EQ((Values{canvas.At(0, 0), canvas.At(1, 1)}), (Values{0, 0xFFFFFFFF}));
    EXPECT_EQ(engine.commands.size(), 1u);
    // The high byte of register 42 packs both operations with the second one in the upper four
    // bits, so 3 and 4 make 0x43.
    EXPECT_EQ(engine.Register(42) >> 8, 0x43u);
}

TEST_F(GeEngine, WaitsLastUntilTheEngineHasFinished) {
    Start();
    // In a status value the count of free entries starts at bit 11, the idle field at bit 3, and
    // bit 0 says busy. A wait is over when at least eight entries are free, the idle field is full
    // at 16 and the busy bit is clear.
    constexpr u32 kFree = 16 << 11;
    constexpr u32 kIdle = 16 << 3;
    // Idle and still busy; not busy and not yet idle; idle with room for fewer than eight entries.
    for (const u32 status : {kFree | kIdle | 1, kFree | 3 << 3, 7 << 11 | kIdle}) {
        // Twenty equal answers are queued. That none is left afterwards shows that the wait kept
        // reading and did not take one of them for the end.
        engine.statuses.assign(20, status);
        ASSERT_EQ(KApi_GFX_FlushQueue(), GFX_SUCCESS);
        EXPECT_TRUE(engine.statuses.empty()) << std::hex << status;
    }

    // Every wait marks the stream with the next tag.
    EXPECT_EQ(KApi_GFX_SetNextTAGID(), 2u);
    KApi_GFX_SetTAGID(9);
    KApi_GFX_FlushQueue();
    // A tag set by hand does not move the driver's own count, so the flush replaces the 9 with 2.
    // The three flushes above did not move it either, as the next tag was still 2.
    EXPECT_EQ(engine.Register(50), 2u);
    KApi_GE_Exit();

    // A queue of 4096 entries takes eight more only below 4088.
    Start({.queueBytes = 65536, .queueAddressLow = 0x100000});
    // 65536 bytes at 16 for an entry make 4096. With 4088 pending, exactly eight are free, and
    // that must still count as too few.
    engine.pendings.assign(20, 4088);
    ASSERT_EQ(KApi_GFX_FlushQueue(), GFX_SUCCESS);
    EXPECT_TRUE(engine.pendings.empty());
}

TEST_F(GeEngine, AStartThatFailedCanBeRepeated) {
    engine.hung = true;
    EXPECT_EQ(Start(), GFX_FAIL);
    // A start that failed leaves the driver as if it had not been started, not half ready.
    EXPECT_EQ(Fill({0, 0, 1, 1}), GFX_NOT_READY);

    engine.hung = false;
    ASSERT_EQ(Start(), GFX_SUCCESS);
    // The same values as after a first start on a working engine, so the failed attempt leaves no
    // trace in these registers.
    EXPECT_EQ(Held({0, 1, 30}), (Values{0x4001, 0x8001, 0xE0}));
}

TEST_F(GeEngine, TheQueueIsNeverOnWithoutABuffer) {
    // Runs on writes to register 1 for the rest of the test, so it also watches Start, Exit and
    // the refused calls. Bit 1 is the queue's switch, and register 41 holds the high half of the
    // buffer's address. The queue addresses used here therefore need a high half that is not zero.
    board.chip.registers.OnWrite(sim::RegisterAt(sim::Graphics::kBank, 1), [this](const sim::RegisterWrite& write) {
        EXPECT_TRUE(!sim::BitOf(write.value, 1) || engine.Register(41) != 0);
    });
    // A queue size that the engine cannot take does not fail the start. The driver then works
    // without a queue, and the calls below cannot switch one on.
    ASSERT_EQ(Start({.queueBytes = 1 << 20, .queueAddressLow = 0x100000}), GFX_SUCCESS);
    EXPECT_EQ(KApi_GFX_EnableVCmdQueue(true), GFX_FAIL);
    EXPECT_EQ(KApi_GFX_SetVCmdBuffer(0x100000, 0, 8), GFX_FAIL);
    EXPECT_EQ(KApi_GFX_EnableVCmdQueue(true), GFX_FAIL);
    EXPECT_EQ(Held({1, 41}), (Values{0x8001, 0}));
    KApi_GE_Exit();

    ASSERT_EQ(Start({.queueBytes = 65536, .queueAddressLow = 0xC0123400}), GFX_SUCCESS);
    EXPECT_EQ(KApi_GE_SetVCmd_R_Thread(9), GFX_SUCCESS);
    // The address loses its two top bits and is split: 0xC0123400 gives 0x3400 and 0x12. The size
    // of 65536 bytes reads as 3 in register 42. The 9 goes into bits 8 to 11 of register 3 and
    // turns 0x44D into 0x94D.
    EXPECT_EQ(Held({1, 3, 40, 41, 42}), (Values{0x8003, 0x94D, 0x3400, 0x12, 3}));
    EXPECT_EQ(KApi_GFX_SetVCmdBuffer(0x80200000, 0, 7), GFX_SUCCESS);
    EXPECT_EQ(KApi_GFX_EnableVCmdQueue(false), GFX_SUCCESS);
    // Here the top bit stays, as 0x8020, and the size argument 7 is written as 6. Switching the
    // queue off clears bit 1 of register 1 and leaves the buffer's registers as they are.
    EXPECT_EQ(Held({1, 3, 40, 41, 42}), (Values{0x8001, 0x94D, 0, 0x8020, 6}));
    EXPECT_EQ(KApi_GE_SetVCmd_W_Thread(11), GFX_SUCCESS);
    // The 11 goes into bits 4 to 7, so 0x94D becomes 0x9BD and the 9 set before is kept.
    EXPECT_EQ(Held({3}), Values{0x9BD});
    KApi_GE_Exit();

    // Too small to be a queue.
    ASSERT_EQ(Start({.queueBytes = 4096, .queueAddressLow = 0x100000}), GFX_SUCCESS);
    // As with the size that was too large, the start succeeds and bit 1 stays off.
    EXPECT_EQ(Held({1}), Values{0x8001});
}

TEST_F(GeEngine, ResumeBringsBackTheQueueThatThePowerCutLost) {
    Start({.queueBytes = 16384, .queueAddressLow = 0x345000});
    KApi_GFX_SetDC_CSC_FMT(1, 1, 1, 2, 3);
    // Carries the setting just recorded to register 31, so that the values kept below contain it.
    Fill({});
    board.TakeLog();
    const Values before = Held({0, 1, 3, 31, 40, 41, 42});
    EXPECT_EQ(KApi_GFX_SetPowerState(GFX_POWER_SUSPEND), GFX_SUCCESS);
    // The engine is already suspended here, and switching it off once more must succeed too.
    EXPECT_EQ(KApi_GFX_PowerOff(), GFX_SUCCESS);
    EXPECT_TRUE(engine.IsClockGated());
    EXPECT_EQ(engine.Register(0) & 1, 0u);
    // Wipes the registers as a loss of power would. What is there after the resume must then have
    // been written by the driver from its own records.
    for (u32 index = 0; index < 128; ++index) {
        board.chip.registers.Poke(sim::RegisterAt(sim::Graphics::kBank, index), 0);
    }
    board.chip.registers.Poke(0x6FA, 0);
    EXPECT_EQ(KApi_GFX_SetPowerState(GFX_POWER_RESUME), GFX_SUCCESS);
    EXPECT_FALSE(engine.IsClockGated());
    EXPECT_EQ(Held({0, 1, 3, 31, 40, 41, 42}), before);
    EXPECT_EQ(board.chip.registers.Peek(0x6FA), 0x8000u);
    EXPECT_FALSE(board.Logged("fail"));
    EXPECT_EQ(KApi_GFX_SetPowerState(3), GFX_FAIL);
}

TEST_F(GeEngine, TagsFollowTheEngineAcrossTheirWrap) {
    Start();
    u16 tag = 0;
    EXPECT_EQ(KApi_GFX_SetNextTAGID(), 2u);
    EXPECT_EQ(KApi_GFX_GetTAGID(&tag), GFX_SUCCESS);
    EXPECT_EQ(tag, 2);
    // Held by reference from here on, so it shows what the waits below write.
    const auto& writes = board.chip.registers.Trace();
    KApi_GFX_WaitForTAGID(2);
    EXPECT_TRUE(writes.empty());
    KApi_GFX_WaitForTAGID(3);
    // The wait for a tag not yet reached puts that tag into register 37, and register 30 ends at
    // 0xE0.
    EXPECT_EQ(Held({37, 30}), (Values{3, 0xE0}));
    // Every tag comes once before the last; a next tag that stops or skips it fails here, not by hanging.
    u32 steps = 0;
    while (KApi_GFX_GetNextTAGID(true) != 0xFFFF && ++steps < 0x10000) {
    }
    ASSERT_LT(steps, 0x10000u);
    // After 0xFFFF the count goes on with 1 and leaves out 0.
    EXPECT_EQ(KApi_GFX_GetNextTAGID(true), 1u);

    const u32 tagRegister = sim::RegisterAt(sim::Graphics::kBank, 50);
    const auto& tags = board.chip.registers.Trace(tagRegister, tagRegister);
    KApi_GFX_SetTAGID(5);
    // One call writes the tag to its register four times, so the trace is counted for the value 5
    // and not just for its last write.
    EXPECT_EQ(std::ranges::count(tags, 5u, &sim::RegisterWrite::value), 4);
    EXPECT_EQ(KApi_GE_TagIsFinish(6), GFX_SUCCESS);
    // A hung engine does not move on, so the answers below rest on comparing with tag 5, the last
    // one reached.
    engine.hung = true;
    // Tags wrap at 16 bits, so 0xFFF0 counts as behind 5 and therefore finished, while 6 is ahead.
    // 0x8005 is 0x8000 away and counts as finished; 0x8004 is one step nearer from above and
    // counts as still to come.
    EXPECT_EQ((Values{KApi_GE_TagIsFinish(5), KApi_GE_TagIsFinish(0xFFF0), KApi_GE_TagIsFinish(6),
                      KApi_GE_TagIsFinish(0x8005), KApi_GE_TagIsFinish(0x8004)}),
              (Values{1, 1, 0, 1, 0}));
    // Half the tags behind is already ahead.
    engine.hung = false;
    KApi_GFX_SetTAGID(0x8005);
    engine.hung = true;
    // With 0x8005 reached, tag 6 lies 0x7FFF behind and is finished, but 5 lies 0x8000 behind and
    // is not. The exact half thus depends on which number is larger: above, 0x8005 was finished
    // when 5 had been reached.
    EXPECT_EQ((Values{KApi_GE_TagIsFinish(6), KApi_GE_TagIsFinish(5)}), (Values{1, 0}));
}

TEST_F(GeEngine, SettingsReachTheirRegisters) {
    // Static, because the lambdas below must capture nothing to become plain function pointers and
    // still need the addresses of these colours.
    static constexpr GfxColour kStart = 0x11223344;
    static constexpr GfxColour kEnd = 0x55667788;
    struct Case {
        void (*set)();
        std::vector<std::pair<u32, u32>> registers;
    };
    // The cases build on one another, since nothing is reset between them. Register 0 gathers
    // switches, 0x4009 with the source key and 0x4099 with the destination key added, and drops
    // bit 3 when the source key goes off. Moving, adding or removing a case can therefore change
    // the values expected of later ones.
    const Case cases[] = {
        {[] { KApi_GFX_SetSrcColorKey(true, 3, 15, &kStart, &kEnd); },
         {{0, 0x4009}, {28, 4}, {22, 0x3344}, {21, 0x5566}}},
        {[] { KApi_GFX_SetDstColorKey(true, 4, 15, &kStart, &kEnd); },
         {{0, 0x4099}, {28, 14}, {27, 0x1122}, {24, 0x7788}}},
        {[] { KApi_GFX_SetSrcColorKey(false, 9, 15, &kStart, &kEnd); }, {{0, 0x4091}}},
        {[] { KApi_GFX_SetAlpha(true, 12, 3, 0x40); }, {{0, 0x4095}, {17, 0xFF0F}, {18, 0x0300}, {19, 0x40}}},
        {[] { KApi_GFX_SetDFBBldConstColor(0x80112233); }, {{19, 0x80}, {44, 0x1122}, {43, 0x3300}}},
        {[] { KApi_GFX_SetDFBBldOP(2, 5); }, {{42, 0x5200}}},
        {[] { KApi_GFX_SetDFBBldFlags(0x1A5); }, {{43, 0x33A5}}},
        {[] { KApi_GFX_SetAlphaCmp(true, 1); }, {{0, 0x4895}, {28, 0x1E}}},
        {[] { KApi_GFX_SetROP2(true, 6); }, {{0, 0x48B5}, {16, 6}}},
        {[] { KApi_GFX_SetDC_CSC_FMT(1, 7, 0, 9, 2); }, {{31, 0xA5}}},
        {[] { KApi_GFX_SetStrBltSckType(2, &kStart); }, {{89, 0x80}, {92, 0x3344}, {93, 0x1122}}},
        {[] { KApi_GFX_SetAlpha_ARGB1555(0x77); }, {{17, 0x770F}}},
        {[] { KApi_GFX_SetAlphaThr_ARGB1555(0x66); }, {{18, 0x0366}}},
        {[] { KApi_GFX_SetIntensity(15, 15, &kEnd); }, {{83, 0x7788}, {84, 0x5566}}},
        {[] { KApi_GFX_Set_Line_Pattern(true, 0x55, 2); }, {{0, 0x49B5}, {98, 0x195}}},
        {[] { KApi_GFX_Set_Line_Pattern(false, 0x55, 2); }, {{0, 0x48B5}, {98, 0x100}}},
        {[] { KApi_GFX_SetItalic(9, 1, 2, 0x23); }, {{102, 0x0102}, {103, 3}}},
        {[] { KApi_GFX_SetConfig(true, 0x20); }, {{1, 0x8081}, {2, 0x1200}}},
        {[] { KApi_GFX_WriteProtect(1, 0, 0x07FF1000, 0, 0x08002000, 0, 1); },
         {{1, 0x8881}, {12, 0x1000}, {13, 0x87FF}, {14, 0x2000}, {15, 0x0800}}},
        {[] { KApi_GFX_WriteProtect(0, 0, 0x08000000, 0, 0x07000000, 0, 0); }, {{1, 0x8881}}},
        {[] { KApi_GFX_WriteProtect(1, 0, 0, 0, 0, 0, GFX_PROTECT_OFF); }, {{1, 0x8081}, {13, 0x87FF}}},
        {[] { KApi_GE_EnableInterrupt(); }, {{30, 0}}},
        {[] { KApi_GE_DisableInterrupt(); }, {{30, 0xE0}}},
        {[] { KApi_GFX_SetSrcColorKey(true, 3, 15, &kEnd, &kStart); },
         {{0, 0x48BD}, {28, 0x1E}, {22, 0x7788}, {23, 0x5566}, {20, 0x3344}, {21, 0x1122}}},
        {[] { KApi_GFX_SetSrcColorKey(false, 1, 15, &kStart, &kStart); }, {{0, 0x48B5}, {28, 0x1F}, {22, 0x7788}}},
        {[] { KApi_GFX_SetAlpha(false, 5, 3, 0x40); }, {{0, 0x48B1}, {17, 0x770F}}},
        {[] { KApi_GFX_SetAlphaCmp(false, 0); }, {{0, 0x40B1}, {28, 0x1F}}},
        {[] { KApi_GFX_SetROP2(false, 3); }, {{0, 0x4091}, {16, 6}}},
        {[] { KApi_GFX_SetDC_CSC_FMT(0, 0, 0, 1, 2); }, {{31, 0x90}}},
        {[] { KApi_GFX_SetItalic(0, 0, 0, 0x1F); }, {{103, 0x1F}}},
        {[] { KApi_GFX_SetDFBBldOP(9, 1); }, {{42, 0x1900}}},
        // The top bit of an address is not the mode's, and an unknown mode or area changes nothing.
        {[] { KApi_GFX_WriteProtect(1, 0, 0x80001000, 0, 0x80002000, 0, 0); },
         {{1, 0x8881}, {12, 0x1000}, {13, 0}, {14, 0x2000}, {15, 0}}},
        {[] { KApi_GFX_WriteProtect(2, 0, 0x1000, 0, 0x2000, 0, 2); }, {{1, 0x8881}}},
        {[] { KApi_GFX_WriteProtect(3, 0, 0x1000, 0, 0x2000, 0, 0); }, {{1, 0x8881}}},
        {[] { KApi_GFX_SetAlpha(true, 4, 3, 0x40); }, {{17, 0x7708}}},
        {[] { KApi_GFX_SetAlpha(true, 16, 3, 0x40); }, {{17, 0x7700}}},
        {[] { KApi_GFX_SetAlphaCmp(true, 2); }, {{28, 0x0F}}},
        {[] { KApi_GFX_SetStrBltSckType(3, &kEnd); }, {{89, 0}, {92, 0x7788}}},
    };
    Start();
    for (const Case& each : cases) {
        each.set();
        // Even a command that fails applies what was recorded.
        Fill({});
        // Registers that a case does not list are not looked at for that case.
        for (const auto& [index, value] : each.registers) {
            EXPECT_EQ(engine.Register(index), value) << "case " << &each - cases << ", register " << index;
        }
    }
    // Counted over the whole table, so a case with a refused argument added to it changes this
    // number.
    EXPECT_EQ(board.CountInLog("ERROR: 00000004"), 5u);
    // A clear is a pulse.
    const u32 interrupts = sim::RegisterAt(sim::Graphics::kBank, 30);
    const auto& pulse = board.chip.registers.Trace(interrupts, interrupts);
    KApi_GE_ClearInterrupt();
    ASSERT_EQ(pulse.size(), 2u);
    // Bits 10 and 11 go up and come down again, while the bits of 0xE0, which keep the interrupts
    // disabled, stay set in both writes.
    EXPECT_EQ((Values{pulse[0].value, pulse[1].value}), (Values{0xCE0, 0xE0}));
    GfxDebugInfo info;
    ASSERT_EQ(KApi_GFX_GetInfo(&info), GFX_SUCCESS);
    // The debug record must agree with the live registers, here checked on two of them.
    EXPECT_EQ((Values{info.registers[1], info.registers[44]}), Held({1, 44}));
}

// The registers keep bits 0 to 30 of each bound: a range is taken only where they cover all of it, and a refused one
// writes nothing, its guard left off and the bounds of the last range taken in place.
TEST_F(GeEngine, AWriteProtectRangeIsTakenOnlyWhereItsRegistersHoldItWhole) {
    struct Case {
        u64 start;
        u64 end;
        GfxResult answer;
        Values held;  // area 1 on (register 1 bit 11), then registers 12 to 15: start low, start high with the mode,
                      // end low, end high
    };
    constexpr u32 kAreaOneOn = 0x800;
    // A refused range shows the bounds of the last one taken, so the order of the rows matters.
    // For the end 0x80010000 the registers would keep 0x00010000, below the start. For 0x80020000
    // they would keep 0x00020000, above its start, so comparing kept values alone would not refuse
    // it. The last range lies above 32 bits but its start and end lose the same part, and it is
    // taken as 0x10000 to 0x20000, with the mode in the top bit of 0x8001.
    const Case cases[] = {
        {0x07FF1000, 0x08002000, GFX_SUCCESS, {kAreaOneOn, 0x1000, 0x87FF, 0x2000, 0x0800}},
        {0x7FFF0000, 0x80010000, GFX_FAIL, {0, 0x1000, 0x87FF, 0x2000, 0x0800}},
        {0x7FFF0000, 0x7FFFFFFF, GFX_SUCCESS, {kAreaOneOn, 0x0000, 0xFFFF, 0xFFFF, 0x7FFF}},
        {0x00010000, 0x80020000, GFX_FAIL, {0, 0x0000, 0xFFFF, 0xFFFF, 0x7FFF}},
        {0x00010000, 0x1'00020000, GFX_FAIL, {0, 0x0000, 0xFFFF, 0xFFFF, 0x7FFF}},
        {0x1'00010000, 0x1'00020000, GFX_SUCCESS, {kAreaOneOn, 0x0000, 0x8001, 0x0000, 0x0002}},
    };
    const auto low = [](u64 address) { return static_cast<u32>(address); };
    const auto high = [](u64 address) { return static_cast<u32>(address >> 32); };
    Start();
    for (const Case& each : cases) {
        // The guard goes off before each range, so the area's bit can be on afterwards only if
        // this range was taken.
        ASSERT_EQ(KApi_GFX_WriteProtect(1, 0, 0, 0, 0, 0, GFX_PROTECT_OFF), GFX_SUCCESS);
        EXPECT_EQ(KApi_GFX_WriteProtect(1, 0, low(each.start), high(each.start), low(each.end), high(each.end), 1),
                  each.answer)
            << std::hex << each.start << "-" << each.end;
        // The protection is recorded like other settings and reaches the registers with this empty
        // fill.
        Fill({});
        Values held = Held({1, 12, 13, 14, 15});
        // Register 1 holds other switches too, so it is cut down to the bit of area 1 before the
        // comparison.
        held[0] &= kAreaOneOn;
        EXPECT_EQ(held, each.held) << std::hex << each.start << "-" << each.end;
    }

    // Lifting a guard writes no bound, so bounds that the registers could not hold do not stop it; a range whose kept
    // end lies below its start does.
    const struct {
        u64 start;
        u64 end;
        GfxResult answer;
        u32 on;
    } lifts[] = {
        {0x00000000, 0xFFFFFFFF, GFX_SUCCESS, 0},
        {0x00010000, 0x1'00020000, GFX_SUCCESS, 0},
        {0x7FFF0000, 0x80010000, GFX_FAIL, kAreaOneOn},
    };
    for (const auto& lift : lifts) {
        // Each round starts with the guard on, so a refused lift shows as the bit still being set.
        ASSERT_EQ(KApi_GFX_WriteProtect(1, 0, 0x1000, 0, 0x2000, 0, 1), GFX_SUCCESS);
        EXPECT_EQ(KApi_GFX_WriteProtect(1, 0, low(lift.start), high(lift.start), low(lift.end), high(lift.end),
                                        GFX_PROTECT_OFF),
                  lift.answer)
            << std::hex << lift.start << "-" << lift.end;
        Fill({});
        EXPECT_EQ(engine.Register(1) & kAreaOneOn, lift.on) << std::hex << lift.start << "-" << lift.end;
    }
}

TEST_F(GeEngine, QueriesAnswerOrRefuse) {
    Start();
    std::array<u8, 4> limits{};
    // The length must match what the query returns: three bytes are too few for the four limits.
    EXPECT_EQ(KApi_GFX_GetGECaps(GFX_CAP_DOWN_SCALE, limits.data(), 3), GFX_FAIL);
    EXPECT_EQ(KApi_GFX_GetGECaps(GFX_CAP_FORMAT, limits.data(), 4), GFX_FAIL);
    EXPECT_EQ(KApi_GFX_GetGECaps(GFX_CAP_DOWN_SCALE, limits.data(), 4), GFX_SUCCESS);
    // The 32 is the largest reduction, the same limit at which a stretch is refused.
    EXPECT_EQ(limits, (std::array<u8, 4>{1, 32, 1, 1}));
    GfxAlignCaps caps{.format = GFX_FORMAT_ARGB1555_OUTPUT};
    EXPECT_EQ(KApi_GFX_GetAlignCaps(&caps), GFX_SUCCESS);
    EXPECT_EQ(caps.addressAlignment, 2);
    caps.kind = GFX_ALIGN_MULTI_PIXEL;
    EXPECT_EQ(KApi_GFX_GetAlignCaps(&caps), GFX_FAIL);

    u16 coefficient = 0;
    GfxColour colour = 0;
    // The coefficient keeps 1 to 999 per mille, and falls back to a half.
    for (const auto& [given, kept] : {std::pair<u16, u16>{1000, 500}, {999, 999}, {1, 1}, {0, 500}}) {
        EXPECT_EQ(KApi_GFX_SetScallingCoeff(given), GFX_SUCCESS);
        EXPECT_EQ(KApi_GFX_GetScallingCoeff(&coefficient), GFX_SUCCESS);
        EXPECT_EQ(coefficient, kept) << given;
    }
    u16 blending = 0;
    EXPECT_EQ(KApi_GFX_QueryDFBBldCaps(&blending), GFX_SUCCESS);
    EXPECT_EQ(blending, 0x3FF);
    // Each entry reads back as itself, and a refused read leaves the caller's colour alone.
    for (const u32 index : {2u, 3u}) {
        // The index is part of the colour, so neighbouring entries that were mixed up would
        // differ.
        colour = 0x01020300 | index;
        KApi_GFX_SetIntensity(index, 15, &colour);
    }
    EXPECT_EQ(KApi_GFX_GetIntensity(3, &colour), GFX_SUCCESS);
    EXPECT_EQ(colour, 0x01020303u);
    GfxConfig config{};
    // Braces evaluate from left to right, so the calls run in the order written. Index 16 is one
    // past the last intensity, and a GetConfig with the wrong first argument or one byte too few
    // answers 4, not the 0 of the refused reads.
    EXPECT_EQ(
        (Values{KApi_GFX_GetIntensity(16, &colour), KApi_GFX_GetHK(nullptr), KApi_GFX_GetClip(nullptr, nullptr),
                KApi_GFX_SetTLBMode(1), KApi_GFX_SetTLBTag(1), KApi_GFX_SetIntensity(16, 15, &colour),
                KApi_GFX_GetConfig(1, &config, sizeof config), KApi_GFX_GetConfig(0, &config, sizeof config - 1)}),
        (Values{0, 0, 0, 1, 0, 0, 4, 4}));
    EXPECT_EQ(colour, 0x01020303u);

    // The buffers and the clip read back as they were given, each in its own place.
    const GfxBuffer given[] = {{0x1000, 0, 4, 4, 16, GFX_FORMAT_ARGB8888}, {0x2000, 0, 8, 2, 32, GFX_FORMAT_RGB565}};
    KApi_GFX_SetSrcBufferInfo(&given[0], 0);
    KApi_GFX_SetDstBufferInfo(&given[1], 0);
    const GfxPoint corners[] = {{1, 2}, {7, 9}};
    KApi_GFX_SetClip(&corners[0], &corners[1]);
    GfxBuffer buffers[2]{};
    GfxPoint points[2]{};
    ASSERT_EQ(KApi_GFX_GetBufferInfo(&buffers[0], &buffers[1]), GFX_SUCCESS);
    ASSERT_EQ(KApi_GFX_GetClip(&points[0], &points[1]), GFX_SUCCESS);
    EXPECT_EQ((Values{buffers[0].addressLow, buffers[0].pitch, buffers[1].addressLow, buffers[1].format}),
              (Values{0x1000, 16, 0x2000, GFX_FORMAT_RGB565}));
    EXPECT_EQ((Values{points[0].x, points[0].y, points[1].x, points[1].y}), (Values{1, 2, 7, 9}));
}

TEST_F(GeEngine, TheClockFileSetsTheRate) {
    // The test keeps the clock itself, so that it can compare the true parent and rate with what
    // the file says.
    sim::BoardClock& clock = board.chip.clocks.At("clk_ge");
    // The engine starts on its first parent, the memory clock.
    clock.SetParent(clock.Parents().back());
    Start();
    EXPECT_TRUE(clock.IsOn());
    // Start has moved the clock from the last parent, chosen above, to the first.
    EXPECT_EQ(clock.Rate(), clock.Parents().front()->Rate());
    board.TakeLog();
    WriteNode(kClockFile, "0 clk=0\n");
    // A rate of 0 selects the memory clock, which is in use already, and the write is accepted
    // without a message.
    EXPECT_EQ(board.Log(), "");
    EXPECT_TRUE(ReadNode(kClockFile).starts_with("GE Now_clk equal miu clk\n"));
    WriteNode(kClockFile, "0 freq=1\n");
    // An unknown key changes no rate and is answered with the usage text, which names 172800000
    // twice.
    EXPECT_EQ(board.TakeLog(),
              "echo [id] [clk=xxx] >geclk\nclk=\n 0 (->clk_miu)\n 216000000\n 172800000\n 144000000\n 320000000\n"
              " 384000000\n 432000000\n 240000000\n 172800000\n");
    WriteNode(kClockFile, "0 clk=216000000\n");
    EXPECT_EQ(clock.Rate(), 216'000'000u);
    // Once a rate is chosen, the first line gives its number instead of the memory clock, and the
    // list has seven rates without the repeated one.
    EXPECT_EQ(ReadNode(kClockFile),
              "GE Now_clk 216000000\n======================== GE Clk Msg ========================\n  216000000\n"
              "  172800000\n  144000000\n  320000000\n  384000000\n  432000000\n  240000000\n");

    u32 irq = 0;
    KAPI_GE_GetIrqNum(&irq);
    EXPECT_EQ(irq, 188u);
    // A further call of the module's init while the driver is running still answers 0.
    EXPECT_EQ(ge::DrvGeModuleInit(), 0);
    board.Unload();
    EXPECT_TRUE(board.Logged("DrvGeModuleRemove"));
}

// Uses a bare board instead of the fixture, because the node and the class must be taken away
// before the module is loaded.
TEST(GeModule, LoadsWithoutItsNodeOrTheSharedClass) {
    Board board;
    board.chip.tree.Remove("velq,ge0");
    board.system.hasSharedClass = false;
    board.Load();
    // Starts as 1 so that the 0 below is seen to come from the call. Without its device node the
    // module has no interrupt number to give.
    u32 irq = 1;
    KAPI_GE_GetIrqNum(&irq);
    EXPECT_EQ(irq, 0u);
    EXPECT_TRUE(board.Logged("[GEMODULE] Get Device mode Fail!!\n"));
    // Without the shared class the clock file appears under a class of the module's own, and it
    // still accepts a write.
    EXPECT_GT(WriteNode("/sys/class/k_ge_class/kge/geclk", "0 clk=216000000\n"), 0);
}

}  // namespace
}  // namespace vemo::test
