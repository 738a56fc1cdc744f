// A write is always taken whole; what is wrong with it goes to the log.
#include "vpe/drv/sysfs.h"

#include "base/nodes.h"
#include "base/tokeniser.h"
#include "vpe/drv/clock.h"
#include "vpe/drv/debug.h"
#include "vpe/drv/reports.h"
#include "vpe/drv/statistics.h"
#include "vpe/drv/user_tables.h"
#include "vpe/hal/clock.h"
#include "vpe/hal/log.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "DRV_SCL_SYSFS";

using Command = Words<4>;

void ShowPatternUsage(PageWriter& page) {
    page.Append(
        "0:close\n1:all static\n2:all dynamic\n3:inst static\n4:inst dynamic\n5:all dynamic by sclself\n"
        "6:inst dynamic by sclself\n");
}

int StorePattern(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    SetPatternGenerator(text.data(), printer);
    return 0;
}

// "proc" and "inst" both choose the instance.
int StoreDumpedInstance(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    SelectDebugInstance(Command(text).Number(0), printer);
    return 0;
}

int StoreInstance(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    SelectDebugInstance(Command(text).Number(0), printer);
    return 0;
}

// Reading or writing an interrupt file first makes its type the one that the counters follow.
void ShowInterrupts(SclIsrType type, PageWriter& page, Printer printer) {
    DrvSclDebugSetDbgIrqType(type, printer);
    WriteInterruptStatistics(page);
}

// 0 clears the counters.
int StoreInterrupts(SclIsrType type, std::string_view text, Printer printer) {
    DrvSclDebugSetDbgIrqType(type, printer);
    if (Command(text).Number(0, Radix::Hex) == 0) {
        DrvSclIrqResetSclHistInts();
    }
    return 0;
}

// Any user may read these files, so each read and each write has a limit of its own.
void ShowIspInterrupts(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    ShowInterrupts(SclIsrType::Isp, page, printer);
}

int StoreIspInterrupts(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    return StoreInterrupts(SclIsrType::Isp, text, printer);
}

void ShowRotationInterrupts(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    ShowInterrupts(SclIsrType::Rot, page, printer);
}

int StoreRotationInterrupts(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    return StoreInterrupts(SclIsrType::Rot, text, printer);
}

void ShowDipInterrupts(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    ShowInterrupts(SclIsrType::Dip, page, printer);
}

int StoreDipInterrupts(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    return StoreInterrupts(SclIsrType::Dip, text, printer);
}

void ShowMemoryToMemoryInterrupts(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    ShowInterrupts(SclIsrType::Rdma, page, printer);
}

int StoreMemoryToMemoryInterrupts(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    return StoreInterrupts(SclIsrType::Rdma, text, printer);
}

void ShowVifInterrupts(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    ShowInterrupts(SclIsrType::Vif, page, printer);
}

int StoreVifInterrupts(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    return StoreInterrupts(SclIsrType::Vif, text, printer);
}

int StoreMessageLevel(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    const Command command(text);
    if (command.size() >= 2 || command[0] == "reset") {
        SetMessageLevel(command[0], command.Number(1, Radix::Hex), printer);
    }
    return 0;
}

void ShowFilterUsage(PageWriter& page) {
    page.Append("echo [hvspId] [up/down] [file_path_v] [file_path_h]\n");
}

int StoreFilters(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    if (const Command command(text); command.size() >= 4) {
        LoadUserFilters(command[0], command[1], {command[2], command[3]}, printer);
    }
    return 0;
}

int StoreSwitch(std::string_view text) {
    if (const Command command(text); command.size() >= 2) {
        DrvSclDebugFuncEnable(command[0], static_cast<u8>(command.Number(1)));
    }
    return 0;
}

void check_clk_show(PageWriter& page) {
    page.Printf("%u\n", DrvSclModuleGetClk());
}

int check_clk_store(std::string_view text) {
    const u32 rate = Command(text).Number(0);
    HalSclHwShowAllFclk1Clock();
    VEMO_PRINT_LIMITED(VEMO_DEBUG "[%s] Set clock [%d]\n", __func__, rate);
    OverrideClock(rate);
    return 0;
}

int StoreColourMatrix(std::string_view text) {
    VEMO_NODE_PRINTER(printer);
    if (const Command command(text); command.size() >= 2) {
        DrvSclDebugSetDmaCsc(command[0], command[1], command[2], printer);
    } else {
        SCL_ERROR_THROUGH(printer, "echo [wdma/rdma] [601/709/user] [user file]");
    }
    return 0;
}

constexpr Attribute kFiles[] = {
    {"ptgen", kReadWrite, ShowPatternUsage, StorePattern},
    {"proc", kReadWrite, WriteInstanceDump, StoreDumpedInstance},
    {"inst", kReadWrite, DrvSclDebugInstStatisticShow, StoreInstance},
    {"ints", kReadWrite, ShowIspInterrupts, StoreIspInterrupts},
    {"rot_ints", kReadWrite, ShowRotationInterrupts, StoreRotationInterrupts},
    {"dip_ints", kReadWrite, ShowDipInterrupts, StoreDipInterrupts},
    {"m2m_ints", kReadWrite, ShowMemoryToMemoryInterrupts, StoreMemoryToMemoryInterrupts},
    {"vif_ints", kReadWrite, ShowVifInterrupts, StoreVifInterrupts},
    {"dbgmg", kReadWrite, DrvSclDebugGetMsgDbgLevel, StoreMessageLevel},
    {"hvsp", kReadWrite, ShowFilterUsage, StoreFilters},
    {"func", kReadWrite, DrvSclDebugFuncShow, StoreSwitch},
    {"clk", kReadWrite, check_clk_show, check_clk_store},
    {"csc", kReadWrite, nullptr, StoreColourMatrix},
};

}  // namespace

void DrvSclSysfsInit(CamDevice* device) {
    DrvSclDebugInit();
    AddFiles(device, kFiles);
}

}  // namespace vemo::vpe
