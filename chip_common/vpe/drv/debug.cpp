/*
 * Carries out what is written to the debug files and prints their state. Message levels, function
 * switches and test patterns are each looked up in a table, by name or by digit. The chosen
 * instance lives in gDebugSelection, and the instance dump and the single-instance patterns both
 * go by it. The plain functions at the end do the same work for callers that have no printer of
 * their own.
 */
#include "vpe/drv/debug.h"

#include "vpe/drv/interface.h"
#include "vpe/hal/debug.h"
#include "vpe/hal/switches.h"
#include "vpe/hal/utility.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "DRV_SCL_DBG";

struct MessageSwitch {
    // A pointer to member lets one row serve both SetMessageLevel, which writes the level, and the
    // listing, which reads it.
    u8 MessageLevels::*level;
    std::string_view name;
    const char* listedAs;
    // Null for one that is only listed.
    const char* confirmedAs;
};

constexpr MessageSwitch kMessageSwitches[] = {
    {&MessageLevels::module, "module", "MODULE_CONFIG     (module)   ", "MODULE Level"},
    {&MessageLevels::contexts, "ctx", "CTX_CONFIG        (ctx)      ", "CTX Level"},
    {&MessageLevels::frames, "vpescl", "VPESCL_CONFIG     (vpescl)   ", "VPESCL Level"},
    {&MessageLevels::imageQuality, "vpeiq", "VPEIQ_CONFIG      (vpeiq)    ", nullptr},
    {&MessageLevels::isp, "vpeisp", "VPEISP_CONFIG     (vpeisp)   ", nullptr},
    {&MessageLevels::interrupts, "irq", "DRVSCLIRQ_CONFIG  (irq)      ", "IRQ Level"},
    {&MessageLevels::priority, "prio", "PRIORITY_CONFIG   (prio)     ", "PRIORITY Level"},
    {&MessageLevels::utility, "util", "UTILITY_CONFIG    (util)     ", "UTILITY Level"},
    {&MessageLevels::hal, "halif", "HAL_IF_CONFIG     (halif)    ", "HAL_IF Level"},
};

// The position in the table is the digit that the user types, so reordering the rows changes the
// commands. For example, 4 is a dynamic pattern for the selected instance and 5 is one made by the
// scaler for all instances.
struct PatternCommand {
    Pattern pattern;
    bool forAll;
    const char* description;
};

// By digit.
constexpr PatternCommand kPatternCommands[] = {
    {Pattern::None, true, "ptgen all close"},
    {Pattern::Static, true, "ptgen all static"},
    {Pattern::Dynamic, true, "ptgen all dynamic"},
    {Pattern::Static, false, "ptgen inst static"},
    {Pattern::Dynamic, false, "ptgen inst dynamic"},
    {Pattern::DynamicByScaler, true, "ptgen all dynamic by sclself"},
    {Pattern::DynamicByScaler, false, "ptgen inst dynamic by sclself"},
};

void _DrvSclDebugDumpInquireShowInst(u8 index, SclHalCtx& ctx) {
    CamOsPrintf(VEMO_DEBUG "[%s] Inst [%hhx]\n", __func__, index);
    HalUtilityDumpInquireBuf(ctx);
}

void DrvSclDebugDumpInquireShow() {
    ForEachInstance(gDebugSelection.instance, _DrvSclDebugDumpInquireShowInst);
}

}  // namespace

void DrvSclDebugInit() {
    gDebugSelection = {};
}

void DrvSclDebugSetDbgIrqType(SclIsrType type, Printer printer) {
    SCL_ERROR_THROUGH(printer, "Set Debug Irq Type [%d]", Raw(type));
    gDebugSelection.isrType = type;
}

// The names "reset" and "info" are commands and are handled before the table. For "info" the value
// is an instance number, not a level. A name that is unknown or only listed is ignored without a
// message.
void SetMessageLevel(std::string_view name, u32 value, Printer printer) {
    if (name == "reset") {
        gbDbgMessageLv = {};
        gbDbgLevel = 0;
        VEMO_PRINT(printer, VEMO_DEBUG "Reset All Debug Level\n");
        return;
    }
    if (name == "info") {
        SelectDebugInstance(value, printer);
        DrvSclDebugDumpInquireShow();
        return;
    }

    const auto found = std::ranges::find(kMessageSwitches, name, &MessageSwitch::name);
    if (found == std::end(kMessageSwitches) || found->confirmedAs == nullptr) {
        return;
    }
    // Only the low byte is kept, so 0x102 sets level 0x02; the confirmation shows the stored
    // value.
    const u8 level = static_cast<u8>(value);
    gbDbgMessageLv.*found->level = level;
    // The exported functions test gbDbgLevel for their own traces, so this level has to reach both
    // places.
    if (found->level == &MessageLevels::frames) {
        gbDbgLevel = level;
    }
    VEMO_PRINT(printer, VEMO_DEBUG "%s [0x%x]\n", found->confirmedAs, level);
}

void SelectDebugInstance(u32 instance, Printer printer) {
    SCL_ERROR_THROUGH(printer, "Set Debug Inst [%d]", instance);
    // 255 stands for all instances, while 50 to 254 lie past the table and select none.
    gDebugSelection.instance = static_cast<u8>(instance);
}

void DrvSclDebugGetMsgDbgLevel(PageWriter& page) {
    constexpr std::string_view kTitle = "======================== SCL Debug Message Level ========================\n";
    page.Append(kTitle);
    page.Append("CONFIG            ECHO        STATUS\n");
    for (const MessageSwitch& entry : kMessageSwitches) {
        page.Printf("%s [0x%x]\n", entry.listedAs, gbDbgMessageLv.*entry.level);
    }
    page.Append("DUMP_INQUIRE      (info)      ByInst\n");
    page.Append("ALL Reset         (reset)           \n");
    page.Append(kTitle);
}

void DrvSclDebugFuncEnable(std::string_view name, u8 value) {
    const std::optional<Switch> which = HalSclDebugFuncParser(name);
    if (!which) {
        SCL_NODE_ERROR("No this type");
        return;
    }
    // For these two switches the value itself is the divisor, so 0 cannot mean "off" as it does
    // for the others.
    if (value == 0 && IsOneOf(*which, Switch::DdaHorizontalDivisor, Switch::DdaVerticalDivisor)) {
        SCL_NODE_ERROR("A divisor cannot be 0");
        return;
    }
    // The full value is stored for later readers, while the call below learns only whether it is
    // on: 5 is stored as 5 and passed as true.
    gbFunc[*which] = value;
    HalSclDebugFuncExec(*which, value != 0);
}

void DrvSclDebugFuncShow(PageWriter& page) {
    page.Append("== SCL FUNC SHOW ==\n");
    page.Append("ECHO        EN/DIS\n");
    for (u32 index = 0; index < std::size(kSwitches); ++index) {
        // The row number is used as the Switch value, so kSwitches must keep the order of that
        // enumeration.
        page.Printf("(%13s)    [%hhd]\n", kSwitches[index].name, gbFunc[static_cast<Switch>(index)]);
    }
}

void SetPatternGenerator(const char* command, Printer printer) {
    // Only the first character counts. One below '0' wraps round to a huge number, so the single
    // comparison refuses both ends: '/' gives 4294967295 and '7' gives 7, with digits 0 to 6 in
    // the table.
    const u32 digit = command[0] - '0';
    if (digit >= std::size(kPatternCommands)) {
        return;
    }
    const PatternCommand& chosen = kPatternCommands[digit];
    SCL_ERROR_THROUGH(printer, "%s, cmd [%d]", chosen.description, command[0]);

    // Closing the pattern switches the input back to the ISP.
    const InputMux mux = chosen.pattern != Pattern::None ? InputMux::Pattern : InputMux::Isp;
    // Until an instance has been selected the selection is kAllInstances, so the "inst" commands
    // reach every live instance too. Each one gets a pattern of its own input size.
    ForEachInstance(chosen.forAll ? kAllInstances : gDebugSelection.instance, [&](u8, SclHalCtx& ctx) {
        HalSclHwSetPatGenConfig(ctx, {ctx.vemo.inputSize, mux, chosen.pattern});
    });
}

}  // namespace vemo::vpe

using namespace vemo::vpe;

void DrvSclDebugSetMsgDbgLevel(const char* name, u32 value) {
    SetMessageLevel(name, value, vemo::Printer::kPlain);
}

void DrvSclDebugSetDbgInst(u32 instance) {
    SelectDebugInstance(instance, vemo::Printer::kPlain);
}

void DrvSclDebugSetPatgenEx(const char* command) {
    SetPatternGenerator(command, vemo::Printer::kPlain);
}
