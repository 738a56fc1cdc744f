#include "hdmitx/drv/sysfs.h"

#include "base/node_command.h"
#include "hdmitx/debug.h"
#include "hdmitx/drv/interface.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constexpr const char* kGateName = "disp432";

constinit u32 u32HdmitxDbgmgLevel = 0;
constinit bool bPtGenEn = false;
constinit u8 u8PtGenWidth = 0;

// The nodes work without an instance, and none of their queries looks into one.
constinit HdmitxCtxEntry gNoInstance;

void check_hdmitxdbgmg_store(const NodeCommand& command) {
    u32HdmitxDbgmgLevel = WholeNumber(command[0], Radix::Hex);
    VemoHdmitxSetDebugLevel(&gNoInstance, u32HdmitxDbgmgLevel);
    VEMO_PRINT_LIMITED(VEMO_GREEN("%s %d, DebugLevel=%x\n"), __func__, __LINE__, u32HdmitxDbgmgLevel);
}

void check_hdmitxdbgmg_show(PageWriter& page) {
    page.Printf("dbglevle: %08x \n", u32HdmitxDbgmgLevel);
}

// Only remembered: this chip has a command queue's ring pointer where the pattern generator's register would be.
void check_hdmitxptgen_store(const NodeCommand& command) {
    if (command.size() != 2) {
        VEMO_PRINT_LIMITED(VEMO_GREEN("[En] [Pt Wdith]\n"));
        return;
    }
    bPtGenEn = WholeNumber(command[0]) != 0;
    u8PtGenWidth = static_cast<u8>(WholeNumber(command[1]));
}

void check_hdmitxptgen_show(PageWriter& page) {
    page.Printf("ptgen=%d %d \n", bPtGenEn, u8PtGenWidth);
}

void PrintClockHelp() {
    VEMO_PRINT_LIMITED(VEMO_GREEN("----------------- CLK TREE  -----------------\n"
                                  "clktree [En] [%s 0 ~ %d]\n"
                                  "----------------- DRV Update -----------------\n"
                                  "[CLK Type] [En] [%s]\n"
                                  "----------------- CLK Type ----------------- \n"
                                  "%s, \n"
                                  "\n"),
                       "ClkRate", kClockCount - 1, "ClkRate", kGateName);
}

// Through the clock framework.
void SwitchClockTree(ClockState wanted) {
    const u8 running = !wanted.bEn;
    if (wanted.bEn && !DrvHdmitxOsSetClkOn(&running, &wanted.u32Rate, kClockCount)) {
        VEMO_ERROR_LIMITED("Set Clk On Fail\n");
    }
    if (!wanted.bEn && !DrvHdmitxOsSetClkOff(&running, &wanted.u32Rate, kClockCount)) {
        VEMO_ERROR_LIMITED("Set Clk Off Fail\n");
    }
}

// Through its gate register.
void SwitchGate(std::string_view name, ClockState wanted) {
    ClockState gate{};
    if (DrvHdmitxIfGetClk(gNoInstance, gate, kClockCount) != VEMO_HDMITX_OK) {
        VEMO_ERROR_LIMITED("Get Clk Fail\n");
    } else if (name != kGateName) {
        VEMO_ERROR_LIMITED("ClkName (%.*s) is not correct\n", VEMO_TEXT_ARGS(name));
    } else if (DrvHdmitxIfSetClk(gNoInstance, wanted, kClockCount) != VEMO_HDMITX_OK) {
        VEMO_ERROR_LIMITED("Set Clk Fail\n");
    }
}

// NAME ENABLE RATE
void check_hdmitxclk_store(const NodeCommand& command) {
    if (command.size() != 3) {
        PrintClockHelp();
        return;
    }
    const ClockState wanted{WholeNumber(command[1]) != 0, static_cast<u32>(ParseNumber(command[2]).value_or(kClockHz))};
    if (command[0] == "clktree") {
        SwitchClockTree(wanted);
    } else {
        SwitchGate(command[0], wanted);
    }
}

void check_hdmitxclk_show(PageWriter& page) {
    ClockState gate{};
    if (DrvHdmitxIfGetClk(gNoInstance, gate, kClockCount) != VEMO_HDMITX_OK) {
        VEMO_ERROR_LIMITED("Get CLK Fail\n");
    }
    page.Printf("%-15s: En:%d, ClkRate:%d \n", "CLK_HDMI", gate.bEn, gate.u32Rate);
}

// This chip's table has no functions for the two queries, so the record comes back as it went.
ForceConfig QueryForcedMode(QueryId id, ForceConfig config) {
    HalHdmitxIfInit();
    Query query(id, config);
    if (HalHdmitxIfQuery(&gNoInstance, &query, Printer::kLimited) && IsAccepted(query.result)) {
        query.set(gNoInstance, query.config);
    }
    return config;
}

void check_hdmitxforcecfg_store(const NodeCommand& command) {
    if (command.size() != 2) {
        VEMO_PRINT_LIMITED(VEMO_GREEN("[OutputModeEn] [OutputMode]\n"));
        return;
    }
    const VemoHdmitxOutputMode mode = command[1] == "hdmi" ? VEMO_HDMITX_MODE_HDMI : VEMO_HDMITX_MODE_DVI;
    QueryForcedMode(QueryId::ForceSet, {WholeNumber(command[0]) != 0, mode});
}

void check_hdmitxforcecfg_show(PageWriter& page) {
    const ForceConfig forced = QueryForcedMode(QueryId::ForceGet, {});
    page.Printf("ForceOutputMode(%d, %s) \n", forced.bEn, forced.enMode == VEMO_HDMITX_MODE_HDMI ? "HDMI" : "DVI");
}

template <void (*run)(const NodeCommand&)>
int Store(std::string_view text) {
    if (!text.empty()) {
        run(ParseNodeCommand(text));
    }
    return 0;
}

constexpr Attribute kAttributes[] = {
    {"dbgmg", kReadWrite, check_hdmitxdbgmg_show, Store<check_hdmitxdbgmg_store>},
    {"ptgen", kReadWrite, check_hdmitxptgen_show, Store<check_hdmitxptgen_store>},
    {"clk", kReadWrite, check_hdmitxclk_show, Store<check_hdmitxclk_store>},
    {"forcecfg", kReadWrite, check_hdmitxforcecfg_show, Store<check_hdmitxforcecfg_store>},
};

}  // namespace

void DrvHdmitxSysfsInit(CamDevice* device) {
    AddFiles(device, kAttributes);
}

}  // namespace vemo::hdmitx
