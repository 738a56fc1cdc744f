// What differs between the scaler's inputs.
//
// The marks lie in spare registers of the scaler's banks. They mean nothing to the hardware, but a command queue can
// write them, so they change in step with its frames.
#pragma once

#include <vemo/cmdq.h>

#include "vpe/hal/types.h"
#include "vpe/hal/vantor6/registers.h"

namespace vemo::vpe {

// Fields of kChip.
struct InputMarks {
    Flag idle;
    Field<> startFence;
    Field<> doneFence;
    // Bit n for port n.
    Reg startedPorts;
    Reg finishedPorts;
    // Set from a frame's end to the next one's start.
    Flag betweenFrames;
};

struct InputPath {
    // Also the input's number in the control bank.
    u32 group;
    u32 queueEvent;
    u16 doneEvent;
    u64 startFlag;
    u64 doneFlag;
    u16 resetBit;
    InputMarks marks;
};

constexpr u64 InterruptFlag(u32 number) {
    return u64{1} << number;
}

// The DIP input and the rotation engine share theirs.
constexpr InputMarks kDipMarks{FlagAt(0x122480, 0),     FieldAt(0x121FB4),       FieldAt(0x121FB6),
                               Reg::AtOffset(0x121EB6), Reg::AtOffset(0x121EB4), FlagAt(0x121CB4, 0)};

// By HalSclInputMode.
inline constexpr InputPath kInputPaths[kIsrTypes] = {
    {
        .group = kIspInput,
        .queueEvent = kCmdqEventWdma0Done,
        .doneEvent = 0x0100,
        .startFlag = InterruptFlag(0),
        .doneFlag = InterruptFlag(9),
        .resetBit = 0x02,
        .marks = {FlagAt(0x121AB0, 0), FieldAt(0x121AB4), FieldAt(0x121AB6), Reg::AtOffset(0x121BB2),
                  Reg::AtOffset(0x121BB0), FlagAt(0x121AB2, 1)},
    },
    {
        .group = kReadDmaInput,
        .queueEvent = kCmdqEventWdma2Done,
        .doneEvent = 0x0400,
        .startFlag = InterruptFlag(2),
        .doneFlag = InterruptFlag(11),
        .resetBit = 0x08,
        .marks = {FlagAt(0x1214C2, 0), FieldAt(0x121FB0), FieldAt(0x121FB2), Reg::AtOffset(0x121BB6),
                  Reg::AtOffset(0x121BB4), FlagAt(0x121CB2, 0)},
    },
    {
        .group = kVifInput,
        .queueEvent = kCmdqEventWdma1Done,
        .doneEvent = 0x0200,
        .startFlag = InterruptFlag(1),
        .doneFlag = InterruptFlag(10),
        .resetBit = 0x04,
        .marks = {FlagAt(0x121DB0, 0), FieldAt(0x121DB4), FieldAt(0x121DB6), Reg::AtOffset(0x121EB2),
                  Reg::AtOffset(0x121EB0), FlagAt(0x121DB2, 1)},
    },
    {
        .group = kDipInput,
        .queueEvent = kCmdqEventWdma3Done,
        .doneEvent = 0x0800,
        .startFlag = InterruptFlag(3),
        .doneFlag = InterruptFlag(12),
        .resetBit = 0x10,
        .marks = kDipMarks,
    },
    {
        .group = kDipInput,
        .queueEvent = kCmdqEventWdma3Done,
        .doneEvent = 0x8000,
        .startFlag = 0,
        .doneFlag = InterruptFlag(47),
        .resetBit = 0,
        .marks = kDipMarks,
    },
};

// An input that the chip does not have borrows the ISP's.
constexpr const InputPath& PathOf(HalSclInputMode input) {
    return kInputPaths[Exists(input) ? Raw(input) : Raw(HalSclInputMode::Isp)];
}

// For the two inputs that have one.
constexpr Bank ReadDmaBank(HalSclInputMode input) {
    return input == HalSclInputMode::Dip ? kDipBank : kRdmaBank;
}

// Set when a rotation is started, and cleared by its interrupt.
constexpr Flag kRotationBusy = FlagAt(0x122580, 0);
// Outlives the driver.
constexpr Flag kHardwareInitialised = FlagAt(0x121CB6, 0);

// The frames that the CPU has submitted.
constexpr Field<> SubmittedFrames(HalSclInputMode input) {
    return FieldAt(input == HalSclInputMode::Vif ? 0x122080 : 0x121CB0);
}

}  // namespace vemo::vpe
