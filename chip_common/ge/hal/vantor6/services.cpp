/*
 * Looks after the queue buffer, the tags, the interrupts and the memory guards. A caller draws a
 * number from GE_GetNextTAGID and writes it with WriteTag; later GE_Tag_Finish tells whether the
 * engine has passed it, or GE_WaitTAGID makes the engine wait for it. The tag counter lies in the
 * shared context, so all contexts attached to it draw from one sequence. The interrupt number is
 * held once for the whole program.
 */
#include "ge/hal/services.h"

#include <algorithm>
#include <bit>

#include "base/log.h"
#include "ge/hal/memory_units.h"

namespace vemo::ge {
namespace {

constexpr u32 kSmallestQueueBytes = 8192;
// A tag only holds after this many writes.
constexpr u32 kTagWrites = 4;
// Tags run in a circle; a distance of half the circle or more is read as having wrapped round.
constexpr u16 kHalfOfAllTags = 0x8000;
constexpr u32 kLastProtectionMode = 1;

// Empty until GE_SetIsrNum is called, which keeps a real number 0 apart from none at all.
constinit std::optional<u32> gIrq;

}  // namespace

// Rounds down to a power of two: 24 KiB gives 24 / 8 = 3, whose bit width is 2, the code for 16
// KiB. Less than 8 KiB gives 0, 512 KiB gives 7, and 1 MiB or more gives kOversizeQueueCode.
u32 _GE_ConvertVQSize2VQSizeEnum(u32 bytes) {
    return std::min<u32>(std::bit_width(bytes / kSmallestQueueBytes), kOversizeQueueCode);
}

std::optional<QueueBuffer> QueueBufferOf(const GfxConfig& config) {
    const QueueBuffer buffer{JoinAddress(config.queueAddressLow, config.queueAddressHigh),
                             _GE_ConvertVQSize2VQSizeEnum(config.queueBytes)};
    const bool usable = buffer.address != 0 && buffer.sizeCode != 0 && buffer.sizeCode <= kLargestQueueSizeCode;
    return usable ? std::optional(buffer) : std::nullopt;
}

// Sets the address and size only. Switching the queue on is left to the caller, who must do it
// afterwards.
Status GE_SetVCmdBuffer(GeHalContext& hal, QueueBuffer buffer) {
    if (buffer.sizeCode > kLargestQueueSizeCode) {
        return Status::NotSupported;
    }
    const ShadowBank registers = Registers(hal);
    const u32 address = EngineAddress(buffer.address);
    for (u32 write = 0; write < kQueueAddressWrites; ++write) {
        registers.Set(reg::kQueueAddress.High(), address >> 16);
        registers.Set(reg::kQueueAddress.Low(), address);
    }
    // The register counts from code 1; code 0 is written as 0 as well, because subtracting would
    // wrap.
    registers.Set(reg::kQueueSize, buffer.sizeCode == 0 ? 0 : buffer.sizeCode - 1);
    return Status::Ok;
}

void WriteTag(GeHalContext& hal, u16 tag) {
    for (u32 write = 0; write < kTagWrites; ++write) {
        Registers(hal).Write(reg::kTag, tag);
    }
}

u16 GE_GetNextTAGID(GeHalContext& hal, bool advance) {
    u16& tag = hal.shared->nextTag;
    // Skips 0 when the counter wraps, so 65535 is followed by 1.
    if (advance && ++tag == 0) {
        tag = 1;
    }
    return tag;
}

void GE_WaitTAGID(GeHalContext& hal, u16 tag) {
    const ShadowBank registers = Registers(hal);
    if (tag <= registers.Read(reg::kTag)) {
        return;
    }
    GE_IntCtrl(hal, kClearInterrupts | kUnmaskInterrupts);
    for (u32 write = 0; write < kTagWrites; ++write) {
        registers.Write(reg::kTagWaitStart, 0);
        registers.Write(reg::kTagWaitedFor, tag);
    }
    // Leaves both kinds of interrupt masked, even if they were enabled before the call.
    GE_Disable_INT(hal);
}

bool GE_Tag_Finish(GeHalContext& hal, u16 tag) {
    const u16 reached = Hardware(hal).Read(reg::kTag);
    // With 12 reached, tag 10 is 2 behind and has passed. With 65530 reached, tag 5 is 65525 away
    // and still lies ahead, after the wrap. With 5 reached, tag 65530 has passed.
    const bool passed = tag <= reached ? reached - tag < kHalfOfAllTags : tag - reached >= kHalfOfAllTags;
    // An idle engine has no work left, so the tag counts as finished whatever the register shows.
    return passed || !Hardware(hal).Get(reg::kBusy);
}

// The actions are applied in a fixed order, so when masking and unmasking are both asked for,
// unmasking wins.
void GE_IntCtrl(GeHalContext& hal, u32 actions) {
    const ShadowBank registers = Registers(hal);
    u16 value = registers.Read(reg::kInterrupts);
    const auto change = [&](u32 action, Setting setting) {
        if ((actions & action) != 0) {
            value = Merge(value, setting.value, setting.mask);
        }
    };
    // The clear bits are raised by a write of their own; the write at the end lowers them again
    // and carries the new masks.
    if ((actions & kClearInterrupts) != 0) {
        registers.Set(reg::kInterruptClear, reg::kBothInterrupts);
    }
    change(kClearInterrupts, reg::kInterruptClear(0));
    change(kMaskInterrupts, reg::kInterruptMask(reg::kBothInterrupts));
    change(kUnmaskInterrupts, reg::kInterruptMask(0));
    change(kMaskFurtherInterrupt, reg::kFurtherInterruptMask(true));
    change(kUnmaskFurtherInterrupt, reg::kFurtherInterruptMask(false));
    registers.Write(reg::kInterrupts, value);
}

void GE_Enable_INT(GeHalContext& hal) {
    GE_IntCtrl(hal, kClearInterrupts | kUnmaskInterrupts | kUnmaskFurtherInterrupt);
}

void GE_Disable_INT(GeHalContext& hal) {
    GE_IntCtrl(hal, kMaskInterrupts | kMaskFurtherInterrupt);
}

void GE_Clear_INT(GeHalContext& hal) {
    GE_IntCtrl(hal, kClearInterrupts);
}

void GE_SetIsrNum(u32 irq) {
    gIrq = irq;
}

u32 GE_GetIsrNum() {
    // Without a number the call is logged and answers 0, which a caller cannot tell from a real 0.
    VEMO_LOG_IF(!gIrq, "[%s] Get IQR Number wrong, not init!", __func__);
    return gIrq.value_or(0);
}

// Switching an area off leaves its range registers alone, and the range and mode are used only
// when switching on.
Status GE_WriteProtect(GeHalContext& hal, const WriteProtection& protection) {
    const bool on = protection.mode != GFX_PROTECT_OFF;
    if (protection.area >= reg::kProtectedAreas.size() || (on && protection.mode > kLastProtectionMode)) {
        return Status::Failed;
    }
    const ShadowBank registers = Registers(hal);
    const reg::ProtectedArea& area = reg::kProtectedAreas[protection.area];
    // The range goes in before the switch, so that an area newly turned on starts with its new
    // addresses.
    if (on) {
        registers.Set(area.start, reg::kProtectedAddress.Put(static_cast<u32>(protection.start)) |
                                      reg::kProtectionMode.Put(protection.mode));
        registers.Set(area.end, reg::kProtectedAddress.Put(static_cast<u32>(protection.end)));
    }
    registers.Set(area.on, on);
    return Status::Ok;
}

// The length should be at least 1: for 0 the subtraction wraps, and all the wired bits are set.
void HAL_GE_SetBurstMiuLen(GeHalContext& hal, bool enable, u32 length) {
    Registers(hal).Write(reg::kBurst, kHighByte.Put(length - 1), reg::kBurstLengthBits);
    Registers(hal).Set(reg::kBurstLengthOn, enable);
}

void GE_SetDisaMIUAccess(GeHalContext& hal, bool disable) {
    CamOsPrintf("%s\n", __func__);
    Registers(hal).Set(reg::kMemoryAccessOff, disable);
}

void GE_ClrInvalMIUFlg(GeHalContext& hal, bool set) {
    CamOsPrintf("%s\n", __func__);
    Registers(hal).Set(reg::kClearInvalidAccess, set);
}

void GE_EnableDynaClkGate(GeHalContext& hal, bool enable) {
    CamOsPrintf("%s\n", __func__);
    Registers(hal).Set(reg::kDynamicClockGate, enable);
}

}  // namespace vemo::ge
