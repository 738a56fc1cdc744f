// The set-up of the layer through which the scaler's register writes go, and its dumps.
#pragma once

#include "vpe/hal/context.h"

namespace vemo::vpe {

// Cpu while the hardware is being initialised; from then on, writes wait in lists for a frame.
enum class AccessMode : u32 { Cpu, Buffered };

AccessMode DrvSclOsGetAccessRegMode();
void DrvSclOsSetAccessRegMode(AccessMode mode);

// The lists that belong to no instance.
struct DefaultBuffers {
    InquireBuffer inquire;
    std::array<SramTableBuffer, kSramTables> sramTables;
    DirectCmdqBuffer direct;
};

// The buffers are borrowed until HalUtilityDeInit.
void HalUtilityInit(DefaultBuffers& buffers);
void HalUtilityDeInit();

void HalUtilityDumpInquireBuf(SclHalCtx& ctx);

}  // namespace vemo::vpe
