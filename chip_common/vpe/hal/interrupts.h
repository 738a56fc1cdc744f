// The scaler's interrupt flags, and the marks that frames leave in spare registers. All by the CPU, in any context.
#pragma once

#include "vpe/hal/types.h"

namespace vemo::vpe {

// Each group has its own line and masks.
constexpr u32 kInterruptGroups = 4;
constexpr u64 kAllFlags = 0xFFFF'FFFF'FFFF;

u32 InterruptGroupOf(SclIsrType type);

// These work on the flags that are named, and read or write only the registers that hold them.
u64 HalSclIrqGetFlag(u32 group, u64 flags);
u64 HalSclIrqGetMask(u32 group, u64 flags);
void HalSclIrqSetMask(u32 group, u64 flags, bool masked);
void HalSclIrqSetClear(u64 flags, bool on);

// The events that command queues wait for.
void HalSclIrqCmdqSetMask(u32 group, u16 events, bool masked);
void HalSclIrqCmdqSetClear(u32 group, u16 events, bool on);

void HalSclIrqInit();

// Whether one frame's end and the next one's start are pending together.
bool HalSclIrqIsDvFlag(SclIsrType type, u64 flags);
// Takes the end out of such a pair.
void HalSclIrqFlagCondition(SclIsrType type, u64& flags);

// The rotation engine has masks and flags of its own, behind the scaler's.
void HalSclIrqOnOffOthers(bool on);
void HalSclIrqClearOthers(u64 flags);

enum class IrqEvent : u32 { Vsync, ScalerDone, IspDone, EncoderStart, MatchLine0, MatchLine1, MatchLine2, Others };

// Keeps the marks that say whether an input is between frames.
void HalSclIrqExecHandle(IrqEvent event, SclIsrType type, u64 timeUs);

enum class IrqQuery : u32 {
    // The flags of a class of events.
    VsyncFlags,
    DoneFlags,
    EncoderStartFlags,
    MatchLine0Flags,
    MatchLine1Flags,
    MatchLine2Flags,
    OtherFlags,
    PortActive = 10,
    PortDone,
    Plane0Address,
    Plane1Address,
    Plane2Address,
    DoneFence,
    StartFence,
};

enum class IrqQueryResult : u32 { Answered = 0, PortNotSupported = 3, TypeNotSupported = 4 };

struct IrqAnswer {
    IrqQueryResult result;
    // 0 unless it was answered.
    u64 value = 0;

    explicit operator bool() const { return result == IrqQueryResult::Answered; }
};

// `matchLinePorts` has bit n when port n is to interrupt at its line.
IrqAnswer HalSclIrqQueryInfo(IrqQuery query, SclIsrType type, u32 port = 0, u32 matchLinePorts = 0);

// PortActive and PortDone for all ports at once, bit n for port n. Taking the finished ones clears their marks.
u32 StartedPorts(SclIsrType type);
u32 TakeFinishedOutputs(SclIsrType type);

// Cleared by a frame's first commands and set by its last.
bool IsInputIdle(SclIsrType type);
void SetInputIdle(SclIsrType type, bool idle);
// These are for the ISP and the VIF; any other type is taken as the ISP.
bool IsInputBlanking(SclIsrType type);
u16 SubmittedFrameCount(SclIsrType type);
void SetSubmittedFrameCount(SclIsrType type, u16 count);
u16 QueueEventClearBits(SclIsrType type);

}  // namespace vemo::vpe
