/*
 * Reads, masks and clears the scaler's interrupt flags, and answers queries about ports, fences
 * and plane addresses from the registers. What differs between inputs comes from PathOf(), so a
 * function looks up the path and then uses the group, flags or marks it names. Flags travel as one
 * 64-bit word and are cut into 16-bit parts, one for each register. HalSclIrqExecHandle() moves
 * the betweenFrames marks at each frame's start and end, and IsInputBlanking() reads them back, so
 * HalSclIrqInit() has to run before the first interrupt.
 */
#include "vpe/hal/interrupts.h"

#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/hardware.h"
#include "vpe/hal/vantor6/input_paths.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL_IRQ";

constexpr u32 kFlagRegisters = 3;
constexpr u32 kFlagsPerRegister = 16;
constexpr u32 kEncoderStartFlag = 38;
constexpr u32 kFirstMatchLineFlag = 40;

struct EventInfo {
    const char* name;
    // In MessageLevels::interrupts.
    u8 traceBit;
};

// By IrqEvent.
constexpr EventInfo kEvents[] = {
    {"VSYNC", 0x01},    {"SC DONE", 0x02},  {"ISP DONE", 0x04}, {"VENCST", 0x80},
    {"MATCH V0", 0x10}, {"MATCH V1", 0x10}, {"MATCH V2", 0x10}, {"OTHERS", 0x20},
};

// Whether a real-time frame has ended since the last one began.
constinit bool gFrameDonePending = false;

// The cast drops the flags of higher parts. Flag 38 is in part 2, where it becomes bit 6, or 0x40.
constexpr u16 PartOf(u64 flags, u32 part) {
    return static_cast<u16>(flags >> (part * kFlagsPerRegister));
}

// Reads only registers that hold a requested flag, and puts each part back at its place in the
// word. The last mask drops other flags that share a register with a requested one.
u64 ReadFlags(Reg first, u64 flags) {
    u64 value = 0;
    for (u32 part = 0; part < kFlagRegisters; ++part) {
        if (PartOf(flags, part) != 0) {
            value |= u64{kControlBank.Read(first.Next(part))} << (part * kFlagsPerRegister);
        }
    }
    return value & flags;
}

// Any type but VIF is answered with the ISP's marks, including those that read from memory.
const InputMarks& RealTimeMarks(SclIsrType type) {
    return PathOf(type == SclIsrType::Vif ? type : SclIsrType::Isp).marks;
}

constexpr IrqAnswer Answered(u64 value) {
    return {IrqQueryResult::Answered, value};
}

// A port out of range gets its own result, so that it can't be mistaken for a port whose mark is
// clear.
IrqAnswer PortMark(Reg ports, u32 port) {
    return port < kPorts ? Answered(HasBit(kChip.Read(ports), port)) : IrqAnswer{IrqQueryResult::PortNotSupported};
}

IrqAnswer PlaneAddress(SclIsrType type, u32 port, u32 plane) {
    if (port < kOutputPorts || (port == kInputPort && HasReadDma(type))) {
        const Bank bank = port == kInputPort ? ReadDmaBank(type) : WriteDmaBank(port);
        // The register counts units of 16 bytes. Widening before the shift keeps the top bits:
        // 0x10000000 becomes 0x100000000.
        return Answered(u64{bank.Get(dma::Address(plane))} << dma::kAddressShift);
    }
    // The engine's addresses are in bytes already, so they are not shifted. For the rotation type,
    // the input port means the engine's input side.
    if (port == kRotationPort || (port == kInputPort && type == SclIsrType::Rot)) {
        const rotation::Side& side = port == kInputPort ? rotation::kInput : rotation::kOutput;
        return Answered(kRotationBank.Get(side.Address(plane)));
    }
    return {IrqQueryResult::PortNotSupported};
}

IrqAnswer LookUp(IrqQuery query, SclIsrType type, u32 port, u32 matchLinePorts) {
    const InputPath& path = PathOf(type);
    switch (query) {
    case IrqQuery::VsyncFlags:
        return Answered(path.startFlag);
    case IrqQuery::DoneFlags:
        return Answered(path.doneFlag);
    case IrqQuery::EncoderStartFlags:
        return Answered(InterruptFlag(kEncoderStartFlag));
    case IrqQuery::MatchLine0Flags:
    case IrqQuery::MatchLine1Flags:
    case IrqQuery::MatchLine2Flags: {
        // Relies on the three queries having consecutive values. MatchLine1Flags gives 1, and so
        // flag 41 if bit 1 of matchLinePorts is set. A clear bit is still an answer, with no
        // flags.
        const u32 matching = Raw(query) - Raw(IrqQuery::MatchLine0Flags);
        return Answered(HasBit(matchLinePorts, matching) ? InterruptFlag(kFirstMatchLineFlag + matching) : 0);
    }
    case IrqQuery::OtherFlags:
        // Carries no value of its own; the result alone tells rotation from the other types.
        return {type == SclIsrType::Rot ? IrqQueryResult::Answered : IrqQueryResult::TypeNotSupported};
    case IrqQuery::PortActive:
        return PortMark(path.marks.startedPorts, port);
    case IrqQuery::PortDone:
        return PortMark(path.marks.finishedPorts, port);
    case IrqQuery::Plane0Address:
    case IrqQuery::Plane1Address:
    case IrqQuery::Plane2Address:
        return PlaneAddress(type, port, Raw(query) - Raw(IrqQuery::Plane0Address));
    case IrqQuery::DoneFence:
        return Answered(kChip.Get(path.marks.doneFence));
    case IrqQuery::StartFence:
        return Answered(kChip.Get(path.marks.startFence));
    }
    return {IrqQueryResult::TypeNotSupported};
}

// A type that is not supported gets only a trace, as every interrupt of most inputs asks for the other flags.
[[gnu::cold, gnu::noinline]] void ReportQuery(IrqQuery query, SclIsrType type, u32 port, IrqQueryResult result,
                                              u64 value) {
    if (result == IrqQueryResult::PortNotSupported) {
        SCL_NOTE("HW Not Support Port [%d]", port);
    } else if (result == IrqQueryResult::TypeNotSupported) {
        HAL_TRACE(kTraceInterruptQueries, "Query Type [%d] not Supported", Raw(query));
    }
    HAL_TRACE(kTraceInterruptQueries, "IsrType [%d] Port [%s] QueryType [%d] Ans [%llx] Ret [%d]", Raw(type),
              NameOfPort(port), Raw(query), value, Raw(result));
}

// A start normally ends the blanking that MarkDone() began. If a second start comes with no end in
// between while the pattern runs, the mark goes back to set, so IsInputBlanking() is true again.
void MarkVsync(SclIsrType type) {
    const Flag betweenFrames = PathOf(type).marks.betweenFrames;
    kChip.Set(betweenFrames, false);
    if (IsRealTime(type)) {
        // The pattern runs on whether or not a frame is taken from it, so no end would come to set the mark.
        if (!gFrameDonePending && gbPtgen) {
            kChip.Set(betweenFrames, true);
        }
        gFrameDonePending = false;
    }
}

void MarkDone(SclIsrType type) {
    // Or-ing keeps a real-time end that is still pending when another kind of input finishes.
    gFrameDonePending |= IsRealTime(type);
    kChip.Set(PathOf(type).marks.betweenFrames, true);
}

}  // namespace

// DIP and rotation give the same group, so their flags have to be told apart by bit: 12 for DIP,
// 47 for rotation.
u32 InterruptGroupOf(SclIsrType type) {
    return PathOf(type).group;
}

u64 HalSclIrqGetFlag(u32 group, u64 flags) {
    return ReadFlags(control::InterruptStatus(group), flags);
}

u64 HalSclIrqGetMask(u32 group, u64 flags) {
    return ReadFlags(control::InterruptMask(group), flags);
}

void HalSclIrqSetMask(u32 group, u64 flags, bool masked) {
    for (u32 part = 0; part < kFlagRegisters; ++part) {
        if (const u16 bits = PartOf(flags, part); bits != 0) {
            // The last argument confines the write to the given flags; their neighbours in the
            // register keep their masks.
            kControlBank.Write(control::InterruptMask(group).Next(part), masked ? bits : 0, bits);
        }
    }
}

void HalSclIrqSetClear(u64 flags, bool on) {
    for (u32 part = 0; part < kFlagRegisters; ++part) {
        if (const u16 bits = PartOf(flags, part); bits != 0) {
            // Switching on touches only the given bits, but switching off zeroes the whole
            // register. Flag 9 with on false therefore drops the clear bits of flags 0 to 15.
            kControlBank.Write(control::kInterruptClear.Next(part), on ? bits : 0, on ? bits : kFullMask);
        }
    }
}

void HalSclIrqCmdqSetMask(u32 group, u16 events, bool masked) {
    event::Group(group).Write(event::kMask, masked ? events : 0, events);
}

void HalSclIrqCmdqSetClear(u32 group, u16 events, bool on) {
    event::Group(group).Write(event::kClear, on ? events : 0, events);
}

// Until their first start, ISP and VIF count as between frames.
void HalSclIrqInit() {
    kChip.Set(PathOf(SclIsrType::Isp).marks.betweenFrames, true);
    kChip.Set(PathOf(SclIsrType::Vif).marks.betweenFrames, true);
    gbPtgen = false;
}

// Tells whether a frame's start and end are both in the word. Rotation has no start flag, so it
// never qualifies.
bool HalSclIrqIsDvFlag(SclIsrType type, u64 flags) {
    const InputPath& path = PathOf(type);
    return (flags & path.startFlag) != 0 && (flags & path.doneFlag) != 0;
}

// Leaves only the start for the caller to handle: for the ISP, 0x201 becomes 0x001. Just the
// caller's word changes, not the registers.
void HalSclIrqFlagCondition(SclIsrType type, u64& flags) {
    if (HalSclIrqIsDvFlag(type, flags)) {
        flags &= ~PathOf(type).doneFlag;
    }
}

// Inverted, because a set bit in these fields masks the interrupt.
void HalSclIrqOnOffOthers(bool on) {
    kRotationBank.Set(All(rotation::kInterruptMasks, !on));
}

void HalSclIrqClearOthers(u64 flags) {
    if ((flags & PathOf(SclIsrType::Rot).doneFlag) != 0) {
        // The interrupt is cleared before the busy mark falls. The other way round, a rotation
        // started on seeing the mark down could lose its own interrupt.
        kRotationBank.Set(rotation::kClearInterrupts);
        kChip.Set(kRotationBusy, false);
    }
}

void HalSclIrqExecHandle(IrqEvent event, SclIsrType type, u64 timeUs) {
    if (IsRealTime(type) || HasReadDma(type)) {
        if (event == IrqEvent::Vsync) {
            MarkVsync(type);
        } else if (event == IrqEvent::ScalerDone) {
            MarkDone(type);
        }
    }
    // Indexed without a check, so kEvents must keep the order and length of IrqEvent.
    const EventInfo& info = kEvents[Raw(event)];
    SCL_TRACE_IF(gbDbgMessageLv.interrupts & info.traceBit, "IsrType[%d] [%s] Time[%llu]", Raw(type), info.name,
                 timeUs);
}

IrqAnswer HalSclIrqQueryInfo(IrqQuery query, SclIsrType type, u32 port, u32 matchLinePorts) {
    const IrqAnswer answer = LookUp(query, type, port, matchLinePorts);
    // Tested here so that ordinary queries skip the call. An unsupported port is reported even
    // with tracing off.
    if (answer.result == IrqQueryResult::PortNotSupported || (gbDbgMessageLv.hal & kTraceInterruptQueries) != 0) {
        ReportQuery(query, type, port, answer.result, answer.value);
    }
    return answer;
}

u32 StartedPorts(SclIsrType type) {
    return kChip.Read(PathOf(type).marks.startedPorts);
}

// Each finish is handed out once: the bits returned are cleared, and a second call gives 0 until a
// queue marks another port. Marks outside the output ports stay as they are.
u32 TakeFinishedOutputs(SclIsrType type) {
    const Reg mark = PathOf(type).marks.finishedPorts;
    const u16 outputs = kChip.Read(mark) & kOutputPortsMask;
    if (outputs != 0) {
        kChip.Write(mark, 0, outputs);
    }
    return outputs;
}

bool IsInputIdle(SclIsrType type) {
    return kChip.Get(PathOf(type).marks.idle);
}

// DIP and rotation share this mark, so setting it for one sets it for both.
void SetInputIdle(SclIsrType type, bool idle) {
    kChip.Set(PathOf(type).marks.idle, idle);
}

bool IsInputBlanking(SclIsrType type) {
    return kChip.Get(RealTimeMarks(type).betweenFrames);
}

u16 SubmittedFrameCount(SclIsrType type) {
    return kChip.Get(SubmittedFrames(type));
}

// VIF has a count of its own. All other types share one, so a write for one of them changes what
// the rest read.
void SetSubmittedFrameCount(SclIsrType type, u16 count) {
    kChip.Set(SubmittedFrames(type), count);
}

// Types other than VIF read group 0, which is the ISP's.
u16 QueueEventClearBits(SclIsrType type) {
    return event::Group(type == SclIsrType::Vif ? InterruptGroupOf(type) : 0).Read(event::kClear);
}

}  // namespace vemo::vpe
