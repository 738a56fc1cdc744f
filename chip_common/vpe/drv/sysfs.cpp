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

// The interrupt files, each of which shows and clears the counters of its type.
constexpr const char* InterruptFileName(SclIsrType type) {
    switch (type) {
    case SclIsrType::Isp:
        return "ints";
    case SclIsrType::Rot:
        return "rot_ints";
    case SclIsrType::Dip:
        return "dip_ints";
    case SclIsrType::Rdma:
        return "m2m_ints";
    default:
        return "vif_ints";
    }
}

// The functions of the five files are alike, so each file's limit is named by the file.
template <SclIsrType kType>
struct InterruptFile {
    static void Show(PageWriter& page) {
        DrvSclDebugSetDbgIrqType(kType, Printer(limit));
        WriteInterruptStatistics(page);
    }

    static int Store(std::string_view text) {
        DrvSclDebugSetDbgIrqType(kType, Printer(limit));
        if (Command(text).Number(0, Radix::Hex) == 0) {
            DrvSclIrqResetSclHistInts();
        }
        return 0;
    }

    static constexpr Attribute kAttribute{InterruptFileName(kType), kReadWrite, Show, Store};
    static inline constinit CamOsPrintLimit limit = CAM_OS_PRINT_LIMIT(InterruptFileName(kType));
};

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
    InterruptFile<SclIsrType::Isp>::kAttribute,
    InterruptFile<SclIsrType::Rot>::kAttribute,
    InterruptFile<SclIsrType::Dip>::kAttribute,
    InterruptFile<SclIsrType::Rdma>::kAttribute,
    InterruptFile<SclIsrType::Vif>::kAttribute,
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
