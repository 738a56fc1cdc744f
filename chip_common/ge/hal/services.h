// What serves the engine as a whole: the virtual command queue, tags, the interrupt and the guards on memory access.
#pragma once

#include <optional>

#include "ge/hal/engine.h"

namespace vemo::ge {

// Size code n stands for 4 KiB << n.
constexpr u32 kLargestQueueSizeCode = 7;
constexpr u32 kOversizeQueueCode = 8;
// The queue's address only holds after this many writes.
constexpr u32 kQueueAddressWrites = 5;

struct QueueBuffer {
    u64 address;  // 0 for none
    u32 sizeCode;
};

u32 _GE_ConvertVQSize2VQSizeEnum(u32 bytes);
// Nothing unless the engine can use it.
std::optional<QueueBuffer> QueueBufferOf(const GfxConfig& config);
Status GE_SetVCmdBuffer(GeHalContext& hal, QueueBuffer buffer);

void WriteTag(GeHalContext& hal, u16 tag);
u16 GE_GetNextTAGID(GeHalContext& hal, bool advance);
// It is the engine that waits.
void GE_WaitTAGID(GeHalContext& hal, u16 tag);
bool GE_Tag_Finish(GeHalContext& hal, u16 tag);

enum InterruptAction : u32 {
    kClearInterrupts = 1 << 0,
    kMaskInterrupts = 1 << 1,
    kUnmaskInterrupts = 1 << 2,
    kMaskFurtherInterrupt = 1 << 3,
    kUnmaskFurtherInterrupt = 1 << 4,
};

void GE_IntCtrl(GeHalContext& hal, u32 actions);
void GE_Enable_INT(GeHalContext& hal);
void GE_Disable_INT(GeHalContext& hal);
void GE_Clear_INT(GeHalContext& hal);
void GE_SetIsrNum(u32 irq);
u32 GE_GetIsrNum();

struct WriteProtection {
    u8 area;
    u64 start;
    u64 end;
    u32 mode;
};

Status GE_WriteProtect(GeHalContext& hal, const WriteProtection& protection);
void HAL_GE_SetBurstMiuLen(GeHalContext& hal, bool enable, u32 length);
void GE_SetDisaMIUAccess(GeHalContext& hal, bool disable);
void GE_ClrInvalMIUFlg(GeHalContext& hal, bool set);
void GE_EnableDynaClkGate(GeHalContext& hal, bool enable);

}  // namespace vemo::ge
