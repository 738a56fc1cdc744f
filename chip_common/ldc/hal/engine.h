// LDC's register layer. What takes a CommandBuffer appends to it, or writes by the CPU when it is null.
// Thread context, unless said otherwise.
#pragma once

#include <vemo/ldc.h>

#include "ldc/hal/command_buffer.h"

namespace vemo::ldc {

// The register address of the engine's first register. There is one for the module.
void HAL_LDC_SetBank(u32 address);
bool HasBank();
void HAL_LDC_InitModule();
void HAL_LDC_UnInitModule();

// One word for each of the write DMA's arbitration fields, and for each of its colour conversion's.
using MiuPriority = std::array<u32, 21>;
using ColourConversion = std::array<u32, 15>;

constexpr LdcOutputFormat OutputFormatOf(const LdcWDmaAttr& output) {
    return output.format <= kLdcOutputBgra8888 ? static_cast<LdcOutputFormat>(output.format) : kLdcOutputNv12;
}

// kLdcBadArgument for a missing address. A block's other registers are still written then.
LdcResult HAL_LDC_SetFrameAttr(const LdcFrmAttr& frame, CommandBuffer* buffer);
LdcResult HAL_LDC_SetBlockAttrEx(const LdcBlkAttr& block, u32 maskEnable, CommandBuffer* buffer);
LdcResult HAL_LDC_SetWdmaAttr(const LdcWDmaAttr& output, CommandBuffer* buffer);
void HAL_LDC_SetWdmaMiuPriorityAttr(const MiuPriority& priority, CommandBuffer* buffer);
void HAL_LDC_SetWdmaCscAttr(const ColourConversion& conversion, CommandBuffer* buffer);

void HAL_LDC_TrigDeWrap(CommandBuffer* buffer);
void HAL_LDC_ReTrigDeWrap();

// The single writes round a batch. False when the queue refuses one.
bool QueueFrameStart(CmdqInterface& queue, u32 frameId);
bool QueueBlockStarted(CmdqInterface& queue, u32 instance, u32 fence);
bool QueueBlockFinished(CmdqInterface& queue, u32 fence);

struct BlockFences {
    u16 started;
    // The one after the block that finished last.
    u16 next;
};

// Any context.
LdcResult HAL_LDC_ISR();
void SetCurrentInstance(u32 instance);
u32 HAL_LDC_GetCurExecInstId();
u16 HAL_LDC_GetFrameFence();
BlockFences HAL_LDC_GetBlockFence();

// These need a bank. The width is in bits, and the low half comes first.
std::array<u16, 2> HAL_LDC_DumpSram(u32 select, u32 index, u32 width);
std::array<u16, 4> HAL_LDC_ProbeDebugBus();

}  // namespace vemo::ldc
