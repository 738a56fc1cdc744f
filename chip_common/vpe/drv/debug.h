// The debug switches, and the instance and the input that the debug files are about.
#pragma once

#include <string_view>

#include "base/log.h"
#include "base/page_writer.h"
#include "vpe/drv/contexts.h"

namespace vemo::vpe {

constexpr u8 kAllInstances = 255;

struct DebugSelection {
    // An index past the table selects nothing.
    u8 instance = kAllInstances;
    SclIsrType isrType = SclIsrType::Isp;
};

inline constinit DebugSelection gDebugSelection;

// Calls `visit(index, context)`, under the configuration lock, for each live instance that `selected` names.
template <typename Visit>
void ForEachInstance(u8 selected, Visit visit) {
    for (u8 index = 0; index < kInstances; ++index) {
        if (selected == kAllInstances || selected == index) {
            const Guard guard(gstSclCtxLockTbl);
            if (SclHalCtx* ctx = DrvSclCtxGetCtx(index).hal) {
                visit(index, *ctx);
            }
        }
    }
}

void DrvSclDebugInit();
// Its confirmation goes through `printer`, the limit of the node that chose the type.
void DrvSclDebugSetDbgIrqType(SclIsrType type, Printer printer);

// The work of DrvSclDebugSetMsgDbgLevel, DrvSclDebugSetDbgInst and DrvSclDebugSetPatgenEx, whose confirmations go
// through `printer`: the limit of the node whose writer asked.
void SetMessageLevel(std::string_view name, u32 value, Printer printer);
void SelectDebugInstance(u32 instance, Printer printer);
void SetPatternGenerator(const char* command, Printer printer);
void DrvSclDebugGetMsgDbgLevel(PageWriter& page);

void DrvSclDebugFuncEnable(std::string_view name, u8 value);
void DrvSclDebugFuncShow(PageWriter& page);

}  // namespace vemo::vpe
