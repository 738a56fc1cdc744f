#include "disp/drv/sysfs.h"

#include <algorithm>

#include "base/node_command.h"
#include "disp/debug.h"
#include "disp/drv/interface.h"
#include "disp/drv/text_file.h"
#include "disp/os.h"

namespace vemo::disp {
namespace {

constexpr u32 kPqReadBackFlag = 0x112233;
constexpr size_t kPqTextBytes = 10240;
constexpr size_t kHelpTextBytes = 512;

constinit u32 u32DispDbgmgLevel = 0;

NodeCommand _DispSysFsParsingCommand(std::string_view text) {
    return ParseNodeCommand(text);
}

// A command never fails the write.
template <void (*run)(const NodeCommand&)>
int Store(std::string_view text) {
    run(_DispSysFsParsingCommand(text));
    return 0;
}

void DispDbgmgStore(const NodeCommand& command) {
    static constexpr const char* kHelp[] = {
        "dbgg [level] \n",          "DRV:       0x00000001 \n", "HAL:       0x00000002 \n", "IO:        0x00000004 \n",
        "CTX:       0x00000008 \n", "COLOR:     0x00000010 \n", "IRQ:       0x00000020 \n", "IRQ:       0x00000040 \n",
        "Inter IRQ: 0x00000080 \n", "CLK:       0x00000100 \n",
    };
    if (command.size() != 1) {
        OneMessage<kHelpTextBytes> help;
        for (const char* line : kHelp) {
            help.Printf(VEMO_GREEN("%s"), line);
        }
        VEMO_PRINT_LIMITED("%s", help.CStr());
        return;
    }
    u32DispDbgmgLevel = WholeNumber(command[0], Radix::Hex);
    VEMO_DISP_DbgLevel(&u32DispDbgmgLevel);
    VEMO_PRINT_LIMITED("DbgLevel:%08x\n", u32DispDbgmgLevel);
}

void DispDbgmgShow(PageWriter& page) {
    page.Printf("dbglevle: %08x \n", u32DispDbgmgLevel);
    ShowDeviceCounters(page);
}

void PrintClockHelp() {
    OneMessage<kHelpTextBytes> help;
    help.Append("----------------- CLK TREE  -----------------\n");
    help.Printf("clktree [En] [Value0 ~ %d]\n", kClockCount - 1);
    help.Append("----------------- DRV Update -----------------\n");
    help.Append("[CLK Type] [En] [Value]\n");
    help.Append("----------------- CLK Type ----------------- \n");
    for (const char* name : kClockNames) {
        help.Printf("%s, %s\n", name, "ClkRate");
    }
    VEMO_PRINT_LIMITED(VEMO_GREEN("%s\n"), help.CStr());
}

// Through the clock framework.
void SwitchClockTree(bool on, const ClockRates& rates) {
    constexpr ClockEnables kNoneRunning{};
    if (on && !DrvDispOsSetClkOn(kNoneRunning, rates)) {
        VEMO_ERROR_LIMITED("Set Clk On Fail\n");
    }
    if (!on && !DrvDispOsSetClkOff()) {
        VEMO_ERROR_LIMITED("Set Clk Off Fail\n");
    }
}

// Through its gate register.
void SetOneClock(std::string_view name, bool on, u32 rate) {
    ClockConfig clocks{};
    if (!DrvDispIfGetClk(clocks)) {
        VEMO_ERROR_LIMITED("Get Clk Fail\n");
        return;
    }
    const auto index = static_cast<size_t>(std::ranges::find(kClockNames, name) - kClockNames.begin());
    if (index == kClockCount) {
        VEMO_ERROR_LIMITED("ClkName (%.*s) is not correct\n", VEMO_TEXT_ARGS(name));
        return;
    }
    clocks.enable[index] = on;
    clocks.rate[index] = rate;
    if (!DrvDispIfSetClk(clocks)) {
        VEMO_ERROR_LIMITED("Set Clk Fail\n");
    }
}

// NAME ENABLE, then one value or a rate for each clock.
void DispClkStore(const NodeCommand& command) {
    constexpr size_t kFirstValue = 2;
    const bool hasAllRates = command.size() == kFirstValue + kClockCount;
    if (!hasAllRates && command.size() != kFirstValue + 1) {
        PrintClockHelp();
        return;
    }
    const bool on = WholeNumber(command[1]) != 0;
    if (command[0] != "clktree") {
        SetOneClock(command[0], on, WholeNumber(command[command.size() - 1]));
        return;
    }
    ClockRates rates{};
    for (size_t index = 0; hasAllRates && index < kClockCount; ++index) {
        rates[index] = WholeNumber(command[kFirstValue + index]);
    }
    SwitchClockTree(on, rates);
}

void DispClkShow(PageWriter& page) {
    ClockConfig clocks{};
    if (!DrvDispIfGetClk(clocks)) {
        VEMO_ERROR_LIMITED("Get Clk Fail\n");
    }
    for (u32 index = 0; index < kClockCount; ++index) {
        page.Printf("CLK_%-15s: En:%d, ClkRate:%d \n", kClockNames[index], clocks.enable[index], clocks.rate[index]);
    }
}

// Terminated, or no buffer at all.
Buffer<char> ReadPqText(u32 flag, Printer printer) {
    Buffer<char> text(kPqTextBytes);
    if (text) {
        VemoDispPqConfig config{flag, 0, text.data()};
        _DrvDispIfExecuteNodeQuery(Query(QueryId::PqGet, config), printer);
    }
    return text;
}

// No PQ flag takes a parsed file, so the query refuses it and says why.
void OfferPqFile(std::string_view path, u32 flag, Printer printer) {
    const Buffer<char> terminatedPath(path.size() + 1);
    if (!terminatedPath) {
        return;
    }
    CopyText(path, terminatedPath.data(), terminatedPath.size());
    const DrvDispOsTxtConfig parsed = DrvDispOsParsingTxt(terminatedPath.data());
    VemoDispPqConfig config{flag, 0, &parsed};
    _DrvDispIfExecuteNodeQuery(Query(QueryId::PqSet, config), printer);
}

void DispPqStore(const NodeCommand& command) {
    VEMO_NODE_PRINTER(printer);
    const u32 flag = WholeNumber(command[1], Radix::Hex);
    if (command.size() == 2 && flag != kPqReadBackFlag) {
        OfferPqFile(command[0], flag, printer);
    } else if (const Buffer<char> text = ReadPqText(kPqReadBackFlag, printer)) {
        VEMO_PRINT_LIMITED(VEMO_GREEN("%s"), text.data());
    }
}

void DispPqShow(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    if (const Buffer<char> text = ReadPqText(0, printer)) {
        page.Append(text.data());
    }
}

void DispTurnDrvStore(const NodeCommand& command) {
    if (command.size() != 2 || command[0] != "vga_drv") {
        VEMO_PRINT_LIMITED(VEMO_GREEN("vga_drv [value] \n"));
        return;
    }
    u16 steps = 0;
    DrvDispOsStrToL(command[1], Radix::Decimal, steps);
    DriveTuning tuning{DriveTuning::kVgaDac, {steps, steps, steps}};
    VEMO_NODE_PRINTER(printer);
    _DrvDispIfExecuteNodeQuery(Query(QueryId::DriveTuningSet, tuning), printer);
}

void DispTurnDrvShow(PageWriter& page) {
    DriveTuning tuning{DriveTuning::kVgaDac, {}};
    VEMO_NODE_PRINTER(printer);
    _DrvDispIfExecuteNodeQuery(Query(QueryId::DriveTuningGet, tuning), printer);
    page.Printf("Vga Drv: 0x%02x 0x%02x 0x%02x \n", tuning.trim[0], tuning.trim[1], tuning.trim[2]);
}

constexpr Attribute kFiles[] = {
    {"dbgmg", kReadWrite, DispDbgmgShow, Store<DispDbgmgStore>},
    {"clk", kReadWrite, DispClkShow, Store<DispClkStore>},
    {"pq", kReadWrite, DispPqShow, Store<DispPqStore>},
    {"turndrv", kReadWrite, DispTurnDrvShow, Store<DispTurnDrvStore>},
};

}  // namespace

void DrvDispSysfsInit(CamDevice* device) {
    AddFiles(device, kFiles);
}

}  // namespace vemo::disp
