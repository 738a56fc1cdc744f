// Devices and instances, the clock and the debug files.
#include <platform/file.h>

#include "tests/ldc/fixture.h"

// Creates and destroys devices and instances on a simulated board, and reads and writes the
// driver's debug files to see what they report and which registers they change. The tests on the
// fixture start with a device and its first instance in place; the others load a board themselves,
// because they need failing allocations, clock presets or no device at all. The two presets are
// globals that the driver consults when a device is created, and writing a rate to the clock file
// changes the rate preset too.
extern "C" s32 m_s32PreSetLdcClkIdx;
extern "C" s32 m_u32PreSetLdcClkRate;

namespace vemo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(LdcTest, InstancesTakeTheFreeSlotAndMayOutliveTheDevice) {
    LdcInstance* second = nullptr;
    LdcInstance* third = nullptr;
    ASSERT_EQ(VEMO_LDC_CreateInstance(device, &second), kLdcOk);
    // A device has two slots. Once both are taken a third instance is refused, until destroying
    // the first one frees slot 0.
    EXPECT_EQ(VEMO_LDC_CreateInstance(device, &third), kLdcFailed);
    EXPECT_EQ(VEMO_LDC_DestroyInstance(instance), kLdcOk);
    ASSERT_EQ(VEMO_LDC_CreateInstance(device, &third), kLdcOk);
    EXPECT_THAT(ReadNode(kFiles + "inst_statistic"), HasSubstr("Index         [0]\n"));

    EXPECT_EQ(VEMO_LDC_DestroyDevice(device), kLdcOk);
    EXPECT_EQ(Register(0x00), 0x01F0u);
    EXPECT_THAT((std::array{Register(0x160), Register(0x16C), Register(0x168), Register(0x174)}),
                ElementsAre(0xFFFF, 0xFFFF, 0, 0))
        << "no interrupt outlives the device";
    EXPECT_FALSE(board.chip.clocks.At("clk_ldc").IsOn());
    EXPECT_EQ(ReadNode(kFiles + "inst_table_info"), "");
    // The handles of both remaining instances can still be passed in after their device is gone,
    // but the calls are refused.
    EXPECT_EQ(VEMO_LDC_SetFrmAttr(second, &frame, nullptr), kLdcBadArgument);
    EXPECT_EQ(VEMO_LDC_Trigger(second, nullptr), kLdcBadArgument);
    EXPECT_EQ(VEMO_LDC_DestroyInstance(third), kLdcBadArgument);
}

TEST_F(LdcTest, AnInterruptOfNoInstanceIsAcknowledged) {
    ServeInterrupts();
    // Index 1 is a slot that holds no instance here, and 0xFFFF lies outside the slots.
    for (const u32 index : {1, 0xFFFF}) {
        Submit(instance, nullptr);
        // Replaces the index that the submission left in the register. It has to happen before the
        // board runs, as the interrupt looks the instance up by it.
        board.chip.registers.Poke(0x12F1A6, index);
        board.Run(1ms);
        LdcDevConfigParam parameter{{sizeof parameter, 1}};
        EXPECT_EQ(VEMO_LDC_GetDevConfig(device, kLdcConfigFramesIn, &parameter), kLdcBadArgument);
        WriteNode(kFiles + "inst_table_info", std::to_string(index));
        EXPECT_EQ(ReadNode(kFiles + "inst_table_info"), "");
    }
    // A result for the second round shows that the first interrupt did not stay pending.
    EXPECT_THAT(results, ElementsAre(kLdcNoInstance, kLdcNoInstance));
}

TEST_F(LdcTest, ConfigurationChecksItsIdAndHeader) {
    EXPECT_EQ(Config(kLdcConfigCapacity), 230'400u);
    // The first case has a good header and an unknown id; the other two have a good id with a
    // wrong size, then a wrong version.
    const std::tuple<u32, VencParamHeader, s32> cases[] = {{8, {12, 1}, 6}, {0, {16, 1}, 3}, {0, {12, 2}, 3}};
    for (const auto& [id, header, result] : cases) {
        LdcDevConfigParam parameter{header};
        EXPECT_EQ(VEMO_LDC_GetDevConfig(device, id, &parameter), result);
    }
}

TEST(Ldc, CreationFailsCleanly) {
    const auto create = [](Board&) {
        LdcDevice* device = nullptr;
        LdcInstance* instance = nullptr;
        EXPECT_EQ(VEMO_LDC_CreateDevice(1, &device), kLdcFailed);
        // Either creation may be the one that meets the failed allocation, so a missing device and
        // an instance without memory are both accepted outcomes.
        if (VEMO_LDC_CreateDevice(0, &device) == kLdcOk) {
            EXPECT_THAT(VEMO_LDC_CreateInstance(device, &instance), ::testing::AnyOf(kLdcOk, kLdcNoMemory));
        }
    };
    EXPECT_GE(ForEachFailedAllocation(create, [](Board& board) { board.Load(); }), 3u);
}

TEST(Ldc, PresetsChooseTheClock) {
    struct Case {
        s32 rate;
        s32 index;
        // 0 means that the clock stays off. Creating the device succeeds even then.
        u32 running;
        const char* message;
        u32 shown;
    };
    // A rate wins over an index, and an index of -1 means none is set. Valid indices are 0 to 6,
    // so 7 and -2 are refused. A rate that matches no clock leaves it off but is still the rate
    // shown, as the 5 is.
    for (const Case& preset :
         {Case{0, -1, 432'000'000, "Use Default Clk [432000000]", 432'000'000},
          Case{0, 2, 384'000'000, "Use Preset Idx [2]", 384'000'000},
          Case{86'000'000, 2, 86'000'000, "Use Preset Rate [86000000]", 86'000'000},
          Case{5, -1, 0, "Can't find clock index", 5}, Case{0, -2, 0, "Clock idx [-2] over max [7]", 432'000'000},
          Case{0, 7, 0, "Clock idx [7] over max [7]", 432'000'000}}) {
        Board board;
        m_u32PreSetLdcClkRate = preset.rate;
        m_s32PreSetLdcClkIdx = preset.index;
        board.Load();
        LdcDevice* device = nullptr;
        ASSERT_EQ(VEMO_LDC_CreateDevice(0, &device), kLdcOk);
        const sim::BoardClock& clock = board.chip.clocks.At("clk_ldc");
        EXPECT_EQ(clock.IsOn() ? clock.Rate() : 0, preset.running);
        EXPECT_TRUE(board.Logged(preset.message)) << board.Log();
        EXPECT_EQ(ReadNode(kFiles + "clk"), "Current LDC clock [" + std::to_string(preset.shown) + "] Hz, Enable [" +
                                                std::to_string(preset.running != 0) + "]\n");
    }
}

TEST_F(LdcTest, ClockAndDividerFiles) {
    WriteNode(kFiles + "clk", "0\n");
    // Writing 0 sets bit 0, which switches the clock off, while the file goes on showing the last
    // rate.
    EXPECT_EQ(board.chip.registers.Peek(0x1038A6), 1u);
    EXPECT_EQ(ReadNode(kFiles + "clk"), "Current LDC clock [432000000] Hz, Enable [0]\n");
    WriteNode(kFiles + "clk", "384000000");
    // The rate's index sits above the two low bits: 384 MHz is index 2, so the register holds 8,
    // and bit 0 is clear again.
    EXPECT_EQ(board.chip.registers.Peek(0x1038A6), 2u << 2);
    EXPECT_EQ(ReadNode(kFiles + "clk"), "Current LDC clock [384000000] Hz, Enable [1]\n");
    EXPECT_EQ(m_u32PreSetLdcClkRate, 384'000'000);
    for (const auto& [rate, select] : {std::pair(480'000'000u, 0u),
                                       {432'000'000u, 1u},
                                       {320'000'000u, 3u},
                                       {288'000'000u, 4u},
                                       {216'000'000u, 5u},
                                       {86'000'000u, 6u}}) {
        WriteNode(kFiles + "clk", std::to_string(rate));
        EXPECT_EQ(board.chip.registers.Peek(0x1038A6), select << 2) << rate;
    }

    WriteNode(kFiles + "idle_clk_div", "4\n");
    WriteNode(kFiles + "work_clk_div", "19\n");
    // Each divider has four bits here: 4 gives 0x0400, and 19 & 15 = 3 gives 0x0030. The files
    // show the numbers as written, so 19 comes back whole.
    EXPECT_EQ(Register(0x00), 0x0435u);
    EXPECT_EQ(ReadNode(kFiles + "idle_clk_div") + ReadNode(kFiles + "work_clk_div"),
              "LDC idle clock div [4]\nLDC work clock div [19]\n");
}

TEST_F(LdcTest, Dumps) {
    // Each port answers with what selects it.
    sim::RegisterFile& registers = board.chip.registers;
    registers.OnRead(0x12F196, [&](u32, u32) { return Register(0x184); });
    registers.OnRead(0x12F198, [&](u32, u32) { return Register(0x182); });
    // Answers with the selection in bits 12 to 14 and the low byte of the port's address:
    // selection 1 at port 0xA8 reads 0x10A8.
    registers.OnRead(0x12F0A8, 0x12F0AA, [&](u32 at, u32) { return (Register(0x00) & 0x7000) | (at & 0xFF); });

    EXPECT_EQ(ReadNode(kFiles + "dump_dbg_bus"), "Dump Debug Bus\nData [10a8][10aa][20a8][20aa]\n");
    // The dump changes the selection in this register and has to put the old value back.
    EXPECT_EQ(Register(0x00), 0x0FF5u);

    EXPECT_EQ(ReadNode(kFiles + "dump_sram"), "");
    const std::vector<u8>& bytes = board.system.files["/mnt/sram_dump"];
    const std::string dump(bytes.begin(), bytes.end());
    // Four memories of 336 entries give a line each, beside three more lines.
    EXPECT_EQ(std::ranges::count(dump, '\n'), 3 + 4 * 336);
    // Entry 335 is 0x14F, so the data columns repeat the entry and the memory that were selected.
    // Memory 3 comes before memory 2.
    EXPECT_THAT(dump, HasSubstr("[0003]\t[0335]\t[014f]\t[0003]\r\n[0002]"));
}

TEST_F(LdcTest, TheReTriggerListStopsAtThePagesEnd) {
    // 639 is the last block that the list can count; the rerun of 640 leaves no line.
    for (const u32 fence : {639, 640}) {
        board.chip.registers.Poke(0x12F06C, fence);
        VEMO_LDC_ReTrigger(instance);
    }
    EXPECT_THAT(ReadNode(kFiles + "retrig_statistic"), ::testing::EndsWith("=\nBlk [639] Cnt [1]\n")) << "the last";

    for (u32 fence = 0; fence <= 640; ++fence) {
        board.chip.registers.Poke(0x12F06C, fence);
        // Keeps the two fence registers unequal, for fence 0 as well, so that each block looks
        // unfinished.
        board.chip.registers.Poke(0x12F070, fence + 1);
        VEMO_LDC_ReTrigger(instance);
    }
    const std::string text = ReadNode(kFiles + "retrig_statistic");
    EXPECT_THAT(text, HasSubstr("Blk [200] Cnt [1]\n"));
    // 640 lines of 16 to 18 characters would need over 11,000 bytes, so the list has to stop
    // within its page; block 200 still fits, at about 3,500.
    EXPECT_LT(text.size(), 4096u);

    // A new device counts afresh.
    EXPECT_EQ(VEMO_LDC_DestroyInstance(instance), kLdcOk);
    EXPECT_EQ(VEMO_LDC_DestroyDevice(device), kLdcOk);
    ASSERT_EQ(VEMO_LDC_CreateDevice(0, &device), kLdcOk);
    EXPECT_THAT(ReadNode(kFiles + "retrig_statistic"), ::testing::Not(HasSubstr("Blk [")));
}

TEST(Ldc, FilesLeaveTheRegistersAloneWithoutADevice) {
    Board board;
    board.Load();
    const auto& writes = board.chip.registers.Trace();
    // Takes the files from the directory itself, so that a new one is covered without a change
    // here.
    for (const std::string& file : ListNodes(kFiles)) {
        WriteNode(file, "3\n");
        ReadNode(file);
    }
    EXPECT_TRUE(writes.empty());
}

TEST_F(LdcTest, FileSizeCountsFromThePosition) {
    board.PutFile("/table", "0123456789");
    CamFsFile* file = CamFsOpen("/table", CAM_FS_O_RDONLY, 0);
    CamFsSeek(file, 3, CAM_FS_SEEK_SET);
    EXPECT_EQ(DRV_LDC_GetFileSize(file), 7u);
    // Measuring must leave the position where it was: at 3 of 10 bytes, with 7 to go.
    EXPECT_EQ(CamFsSeek(file, 0, CAM_FS_SEEK_CUR), 3);
    CamFsClose(file);
    // A failed open hands back an error number in the form of a pointer, which must count as size
    // 0 and not be followed.
    EXPECT_EQ(DRV_LDC_GetFileSize(reinterpret_cast<void*>(-CAM_ENOENT)), 0u);
}

}  // namespace
}  // namespace vemo::test
