// A write is one decimal number, and is always taken whole.
#include "ldc/drv/sysfs.h"

#include "base/file.h"
#include "base/math.h"
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "ldc/drv/clock.h"
#include "ldc/drv/device.h"
#include "ldc/hal/clock.h"

extern "C" {
// The value last written to idle_clk_div, not one read back from the hardware.
constinit s32 m_u32LdcIdleClockDiv = 0;
constinit s32 m_u32LdcWorkClockDiv = 0;
}

namespace vemo::ldc {
namespace {

// Shared by inst_table_info and inst_statistic, so a write to either one chooses for both. Any
// number is taken; one without an instance makes both files read empty.
constinit u32 gSelectedInstance = 0;

// Turns a function that takes a number into a handler for the table of files. The answer is 0
// whatever `take` did, so a refused clock rate shows in the log and not as an error of the write.
template <void (*take)(u32)>
int StoreNumber(std::string_view text) {
    take(Words<1>(text).Number(0));
    return 0;
}

// For files that have nothing to set: the write succeeds and changes nothing.
int Ignore(std::string_view) {
    return 0;
}

void ShowClock(PageWriter& page) {
    page.Printf("Current LDC clock [%d] Hz, Enable [%d]\n", DRV_LDC_DevClkGetRate(), DRV_LDC_DevClkGetEnable());
}

void SetClock(u32 rate) {
    // 0 needs its own branch, because DRV_LDC_DevClkSetByRate takes it as the current rate and
    // would open the gate instead of shutting it. The preset is left alone here.
    if (rate == 0) {
        DRV_LDC_DevCloseClk(ClockPath::Register);
        return;
    }
    DRV_LDC_DevClkSetByRate(rate, ClockPath::Register, Printer::kLimited);
    // Kept as the preset too, so that the next device asks for the same rate.
    DRV_LDC_ModulePreSetClkRate(rate);
}

// The list of dividers goes through `printer`, the limit of the divider's file.
void SetDivider(s32& kept, void (*program)(u32), u32 value, Printer printer) {
    // Without a bank there are no registers to program, and the kept value is left alone too, so
    // that the file does not show a divider that was never passed on.
    if (HasBank()) {
        kept = static_cast<s32>(value);
        HAL_LDC_ShowAllClockDiv(printer);
        program(value);
    }
}

void SetWorkDivider(u32 value) {
    // Declared here and not in SetDivider, so that each divider's file has its own limit.
    VEMO_NODE_PRINTER(printer);
    SetDivider(m_u32LdcWorkClockDiv, HAL_LDC_SetWorkingClockDiv, value, printer);
}

void SetIdleDivider(u32 value) {
    VEMO_NODE_PRINTER(printer);
    SetDivider(m_u32LdcIdleClockDiv, HAL_LDC_SetIdleClockDiv, value, printer);
}

void ShowWorkDivider(PageWriter& page) {
    page.Printf("LDC work clock div [%d]\n", m_u32LdcWorkClockDiv);
}

void ShowIdleDivider(PageWriter& page) {
    page.Printf("LDC idle clock div [%d]\n", m_u32LdcIdleClockDiv);
}

void SelectInstance(u32 index) {
    gSelectedInstance = index;
}

// Fits ShowInstance to the table of files, whose handlers take just the page. The page stays empty
// if there is no device or no instance at the chosen index.
template <void (*show)(const LdcInstance&, PageWriter&)>
void ShowSelected(PageWriter& page) {
    ShowInstance(gSelectedInstance, page, show);
}

// Shows what the setters recorded, not what the registers hold. They record before the hardware
// code answers, so a refused attribute appears as well.
void ShowSettings(const LdcInstance& instance, PageWriter& page) {
    page.Append("Inst Table Info\n");
    page.Append("==============\n");
    page.Printf("InFmt  (0:NV12, 1:I420)                       [%d]\n", instance.inputFormat);
    page.Printf("FbMode (0:2048, 1:1024, 2:512, 3:256, 4:128)  [%d]\n", instance.fbMode);
    page.Printf("MaskEn     [%d]\n", instance.maskEnable);
    page.Printf("OutFmt (0:NV12, 1:I420, 2:422Pack, 3:422Semi, 4:422Planar, 5:ARGB8888, 6:BGRA8888) [%d]\n",
                instance.outputFormat);
    page.Printf("HMirrorEn  [%d]\n", instance.mirror);
    page.Printf("VFlipEn    [%d]\n", instance.flip);
}

void ShowStatistics(const LdcInstance& instance, PageWriter& page) {
    const Statistics& statistics = instance.statistics;
    page.Append("Inst Statistic\n");
    page.Append("==================\n");
    page.Printf("Index         [%d]\n", instance.index);
    page.Printf("State         [%d]\n", Raw(instance.state));
    // Sending does not empty the buffer, so this is the length of the last batch until the next
    // queued frame clears it.
    page.Printf("CmdLen        [%d]\n", static_cast<u32>(instance.commands.Entries().size()));
    page.Printf("CurViewBlkCnt [%d]\n", statistics.viewBlocks);
    page.Printf("TotalBlkCnt   [%d]\n", statistics.totalBlocks);
    // Before the first counted frame this is kNoFrame, which %d prints as -1.
    page.Printf("PreUpFrmInCnt [%d]\n", statistics.previousFrameId);
    page.Printf("FrmInCnt      [%d]\n", statistics.framesIn);
    page.Printf("FrmDoneCnt    [%d]\n", statistics.framesDone);
    // This count and the block errors start again with each complete frame, while the interrupt
    // counts run on. With 20 blocks to a frame, 25 good blocks give FrmDoneCnt 1, BlkDoneCnt 5 and
    // IsrDoneCnt 25.
    page.Printf("BlkDoneCnt    [%d]\n", statistics.blocksDone);
    page.Printf("BlkErrCnt     [%d]\n", statistics.blockErrors);
    page.Printf("IsrDoneCnt    [%d]\n", statistics.interruptsDone);
    page.Printf("IsrErrCnt     [%d]\n", statistics.interruptErrors);
    page.Printf("BlkFence      [%d]\n", statistics.blockFence);
}

void ShowReTriggers(PageWriter& page) {
    page.Append("Re-Trigger Statistic\n");
    page.Append("====================\n");
    for (u32 block = 0; block < m_u32LdcReTrigCnt.size(); ++block) {
        // Blocks that never ran again are left out to keep the page short: all 640 lines, at 16
        // characters or more, would come to over 10,000.
        if (m_u32LdcReTrigCnt[block] != 0) {
            page.Printf("Blk [%d] Cnt [%d]\n", block, m_u32LdcReTrigCnt[block]);
        }
    }
}

void WriteText(File& file, std::string_view text) {
    file.Write({reinterpret_cast<const u8*>(text.data()), text.size()});
}

// The dump goes to a file, as it is many pages long.
void DumpSram(PageWriter&) {
    constexpr u32 kRows = 336;
    constexpr u32 kRowBits = 32;
    // An empty File stands in when there is no bank, so one test covers both that and a file that
    // cannot be opened, and the SRAM is read in neither case. Reading the node starts the dump,
    // and its own page stays empty.
    File file = HasBank() ? File::ForWriting("/mnt/sram_dump") : File();
    if (!file) {
        return;
    }
    // Used for the heading and for each row. With four digits in each field a row is 29 characters
    // including its line end, which leaves room for the terminator.
    char line[32];
    const BlockFences fences = HAL_LDC_GetBlockFence();
    CamOsSnprintf(line, sizeof line, "Dump Block Idx [%d][%d]\r\n", fences.started, fences.next);
    WriteText(file, line);
    WriteText(file, "=========================\r\n");
    WriteText(file, "Selec\tIndex\tData0\tData1\r\n");
    // Each index gives four rows, from select 3 down to 0, so the file gets 336 * 4 = 1344 of
    // them.
    for (u32 index = 0; index < kRows; ++index) {
        for (const u32 select : {3, 2, 1, 0}) {
            const auto [low, high] = HAL_LDC_DumpSram(select, index, kRowBits);
            CamOsSnprintf(line, sizeof line, "[%04d]\t[%04d]\t[%04x]\t[%04x]\r\n", select, index, low, high);
            WriteText(file, line);
        }
    }
}

void ShowDebugBus(PageWriter& page) {
    // Probing goes through the registers, so without a bank the file reads empty.
    if (HasBank()) {
        const std::array<u16, 4> data = HAL_LDC_ProbeDebugBus();
        page.Append("Dump Debug Bus\n");
        page.Printf("Data [%x][%x][%x][%x]\n", data[0], data[1], data[2], data[3]);
    }
}

// Holds plain function pointers, so the setters and the show functions are bound as template
// arguments.
constexpr Attribute kFiles[] = {
    {"clk", kReadWrite, ShowClock, StoreNumber<SetClock>},
    {"work_clk_div", kReadWrite, ShowWorkDivider, StoreNumber<SetWorkDivider>},
    {"idle_clk_div", kReadWrite, ShowIdleDivider, StoreNumber<SetIdleDivider>},
    {"inst_table_info", kReadWrite, ShowSelected<ShowSettings>, StoreNumber<SelectInstance>},
    {"inst_statistic", kReadWrite, ShowSelected<ShowStatistics>, StoreNumber<SelectInstance>},
    {"retrig_statistic", kReadWrite, ShowReTriggers, Ignore},
    {"dump_sram", kReadWrite, DumpSram, Ignore},
    {"dump_dbg_bus", kReadWrite, ShowDebugBus, Ignore},
};

}  // namespace

void DRV_LDC_Init_Sysfs(CamDevice* device) {
    // The table is static, so the names and handlers in it outlive the device that gets the files.
    AddFiles(device, kFiles);
}

}  // namespace vemo::ldc
