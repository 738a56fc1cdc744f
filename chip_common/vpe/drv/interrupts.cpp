#include "vpe/drv/interrupts.h"

#include "vpe/drv/interface.h"
#include "vpe/drv/statistics.h"
#include "vpe/hal/debug.h"
#include "vpe/hal/interrupts.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "DRV_SCL_IRQ";

constexpr u16 kAllQueueEvents = 0xFFFF;

// Bits of MessageLevels::interrupts.
constexpr u8 kTraceFences = 0x82;
constexpr u8 kTraceEverything = 0x80;

struct EventClass {
    IrqQuery flags;
    IrqEvent event;
    Statistic statistic;
    u32 port;
    SclIrqEvent reported;
};

constexpr EventClass kClasses[] = {
    {IrqQuery::VsyncFlags, IrqEvent::Vsync, Statistic::Vsync, 0, kSclEventVsync},
    {IrqQuery::DoneFlags, IrqEvent::ScalerDone, Statistic::Done, 0, kSclEventFrameDone},
    {IrqQuery::EncoderStartFlags, IrqEvent::EncoderStart, Statistic::EncoderStart, 0, kSclEventEncoderStart},
    {IrqQuery::MatchLine0Flags, IrqEvent::MatchLine0, Statistic::LineMatched, 0, kSclEventMatchLine0},
    {IrqQuery::MatchLine1Flags, IrqEvent::MatchLine1, Statistic::LineMatched, 1, kSclEventMatchLine1},
    {IrqQuery::MatchLine2Flags, IrqEvent::MatchLine2, Statistic::LineMatched, 2, kSclEventMatchLine2},
};

constinit std::array<u32, kIsrTypes> _geIrqEnableMode{};
// By group: bit n while type n is enabled.
constinit std::array<u32, kInterruptGroups> _geIrqEnableTop{};

bool HasMode(SclIsrType type, u32 bits) {
    return (_geIrqEnableMode[Raw(type)] & bits) == bits;
}

u64 FlagsOf(const EventClass& events, SclIsrType type) {
    const u32 matchLinePorts = _geIrqEnableMode[Raw(type)] >> kOpenModeMatchLineShift;
    const IrqAnswer answer = HalSclIrqQueryInfo(events.flags, type, 0, matchLinePorts);
    if (!answer) {
        SCL_NOTE("Isr [%d] Query [%d] Ret Wrong [%d]", Raw(type), Raw(events.flags), Raw(answer.result));
    }
    return answer.value;
}

bool HasOtherFlags(SclIsrType type) {
    return static_cast<bool>(HalSclIrqQueryInfo(IrqQuery::OtherFlags, type));
}

u16 FenceOf(IrqQuery fence, SclIsrType type) {
    return static_cast<u16>(HalSclIrqQueryInfo(fence, type).value);
}

void MaskAndClear(u32 group, u64 flags) {
    HalSclIrqSetMask(group, flags, true);
    HalSclIrqSetClear(flags, true);
    HalSclIrqSetClear(flags, false);
}

void SilenceAll() {
    for (u32 group = 0; group < kInterruptGroups; ++group) {
        MaskAndClear(group, kAllFlags);
        HalSclIrqCmdqSetMask(group, kAllQueueEvents, true);
        HalSclIrqCmdqSetClear(group, kAllQueueEvents, true);
        HalSclIrqCmdqSetClear(group, kAllQueueEvents, false);
    }
    _geIrqEnableTop = {};
    _geIrqEnableMode = {};
}

bool DrvSclIrqEnableIrq(SclIsrType type) {
    const u32 group = InterruptGroupOf(type);
    if (HasBit(_geIrqEnableTop[group], Raw(type))) {
        SCL_ERROR("Isr :[%d] Irq Enable fail: already enable this irq type in top%d", Raw(type), group);
        return false;
    }
    _geIrqEnableTop[group] |= 1u << Raw(type);

    for (const EventClass& events : kClasses) {
        const u64 flags = FlagsOf(events, type);
        if (events.event == IrqEvent::ScalerDone || HasMode(type, kSclIrqModeAllEvents)) {
            HalSclIrqSetMask(group, flags, false);
            HalSclIrqSetClear(flags, false);
        } else {
            MaskAndClear(group, flags);
        }
    }
    if (HasOtherFlags(type)) {
        HalSclIrqOnOffOthers(true);
    }
    return true;
}

// Goes by the open mode, which therefore has to be cleared afterwards.
void DrvSclIrqDisableIrq(SclIsrType type) {
    const u32 group = InterruptGroupOf(type);
    if (!HasBit(_geIrqEnableTop[group], Raw(type))) {
        SCL_NOTE("Isr :[%d] Irq Disable fail:not enable", Raw(type));
        return;
    }
    _geIrqEnableTop[group] &= ~(1u << Raw(type));

    for (const EventClass& events : kClasses) {
        MaskAndClear(group, FlagsOf(events, type));
    }
    if (HasOtherFlags(type)) {
        HalSclIrqOnOffOthers(false);
    }
}

bool DrvSclIrqGetPortActive(SclIsrType type, u32 port) {
    return HalSclIrqQueryInfo(IrqQuery::PortActive, type, port).value != 0;
}

[[gnu::cold]] void TraceProgress(SclIsrType type) {
    const u16 started = FenceOf(IrqQuery::StartFence, type);
    const u16 done = FenceOf(IrqQuery::DoneFence, type);
    const bool detailed = HasMode(type, kSclIrqModeDetailed);
    SCL_TRACE_IF(detailed,
                 "IsrType [%d] CmdqIdle [%hx] CmdqFlag [%hx] SwIdle [%hx] ProcActCnt [%hu] WaitCnt [%hu] "
                 "ProcQueueCnt [%hu]",
                 Raw(type), IsInputIdle(type), QueueEventClearBits(type), IsInputBlanking(type), started, done,
                 SubmittedFrameCount(type));
    SCL_TRACE_IF(!detailed, "IsrType [%d] ProcActCnt [%hu] WaitCnt [%hu] ", Raw(type), started, done);

    for (u32 port = 0; port < kOutputPorts; ++port) {
        SCL_TRACE_IF(gbDbgMessageLv.interrupts & kTraceEverything,
                     "Port [%d] Act [%hhx] YAddr [%llx] CropV [%hu] CropH [%hu] DmaV [%hu]", port,
                     DrvSclIrqGetPortActive(type, port), HalSclIrqQueryInfo(IrqQuery::Plane0Address, type, port).value,
                     HalSclDebugGetCropV(port), HalSclDebugGetCropH(port), HalSclDebugGetDmaV(port));
    }
}

}  // namespace

void DrvSclIrqInit() {
    SilenceAll();
    for (u32 type = 0; type < kIsrTypes; ++type) {
        DrvSclIrqSetCMDQIdle(static_cast<SclIsrType>(type), true);
    }
    DrvSclIrqInitVariable();
}

void DrvSclIrqExit() {
    SilenceAll();
}

SclIsrType IsrTypeOf(const SclIrqConfig& config) {
    if (config.inputMode == kSclInputMemory && config.inputDevice <= 1) {
        return config.inputDevice == 0 ? SclIsrType::Rdma : SclIsrType::Dip;
    }
    if (config.inputMode == kSclInputVif) {
        return SclIsrType::Vif;
    }
    return config.inputMode == kSclInputRotation ? SclIsrType::Rot : SclIsrType::Isp;
}

bool DrvSclIfEnableIrq(const SclIrqConfig& config) {
    const SclIsrType type = IsrTypeOf(config);
    u32& openMode = _geIrqEnableMode[Raw(type)];
    if (config.enable == 0) {
        DrvSclIrqDisableIrq(type);
        openMode = 0;
        return true;
    }
    openMode = (config.ports & kOutputPortsMask) << kOpenModePortShift |
               (config.matchLinePorts & kOutputPortsMask) << kOpenModeMatchLineShift | (config.mode & kOpenModeFlags);
    return DrvSclIrqEnableIrq(type);
}

u32 DrvSclIrqIsrHandler(SclIsrType type, u64 nowUs) {
    std::array<u64, std::size(kClasses)> classFlags;
    u64 known = 0;
    for (u32 index = 0; index < classFlags.size(); ++index) {
        classFlags[index] = FlagsOf(kClasses[index], type);
        known |= classFlags[index];
    }
    const u32 group = InterruptGroupOf(type);
    u64 pending = HalSclIrqGetFlag(group, known);
    const u64 enabled = known & ~HalSclIrqGetMask(group, known);
    const u64 active = pending & enabled;

    // An end that is pending along with the next start is reported now, and counted by the next interrupt.
    u32 reported = 0;
    if (HasMode(type, kSclIrqModeDetailed | kSclIrqModeAllEvents) && HalSclIrqIsDvFlag(type, pending)) {
        HalSclIrqFlagCondition(type, pending);
        reported |= kSclEventFrameDone;
    }

    for (u32 index = 0; index < classFlags.size(); ++index) {
        const EventClass& events = kClasses[index];
        if ((pending & classFlags[index]) == 0) {
            continue;
        }
        DrvSclIrqSetSclInts(type, events.statistic, nowUs, events.port);
        if ((active & classFlags[index]) != 0) {
            reported |= events.reported;
            HalSclIrqExecHandle(events.event, type, nowUs);
        }
    }
    HalSclIrqSetClear(pending, true);
    if (HasOtherFlags(type)) {
        HalSclIrqClearOthers(pending);
    }

    if ((gbDbgMessageLv.interrupts & kTraceFences) != 0) {
        TraceProgress(type);
    }
    SCL_TRACE_IF(gbDbgMessageLv.interrupts & kTraceEverything,
                 "Isr [%x] Top [%llx] Real [%llx] Flag [%llx] EnFlag[%llx] Ret [%d]", Raw(type), known, active, pending,
                 enabled, reported);
    return reported;
}

void DrvSclIfGetActiveBuf(SclActiveBufInfo* entries) {
    for (u32 port = 0; port < kPorts; ++port) {
        SclActiveBufInfo& entry = entries[_DrvSclIfGetIfPortId(port)];
        // No input is named, so the input port has no answer.
        entry.address[0] = HalSclIrqQueryInfo(IrqQuery::Plane0Address, SclIsrType::Isp, port).value;
        entry.address[1] = HalSclIrqQueryInfo(IrqQuery::Plane1Address, SclIsrType::Isp, port).value;
        const std::optional<SclIsrType> type = DrvSclIrqGetIsrType(port);
        entry.active = type && DrvSclIrqGetPortActive(*type, port);
    }
}

u32 DrvSclIrqGetSclIsrOpenMode(SclIsrType type) {
    return _geIrqEnableMode[Raw(type)];
}

std::optional<SclIsrType> DrvSclIrqGetIsrType(u32 port) {
    for (u32 type = 0; type < kIsrTypes; ++type) {
        if (HasBit(_geIrqEnableMode[type], kOpenModePortShift + port)) {
            return static_cast<SclIsrType>(type);
        }
    }
    return std::nullopt;
}

// The queue runs on meanwhile, and passes through idle between two frames; hence the repeated looks.
bool DrvSclIrqGetIsCMDQIdle(SclIsrType type) {
    const u16 submitted = DrvSclIrqGetSclInts(type).submittedFence;
    const bool idle =
        IsInputIdle(type) && IsInputIdle(type) && FenceOf(IrqQuery::StartFence, type) == submitted && IsInputIdle(type);
    SCL_TRACE_IF(idle && (gbDbgMessageLv.interrupts & kTraceEverything) != 0,
                 "CMDQ is idle, in process cnt [%hhx] time [%llu]", submitted, DrvSclOsGetSystemTimeStamp());
    return idle;
}

void DrvSclIrqSetCMDQIdle(SclIsrType type, bool idle) {
    SetInputIdle(type, idle);
}

bool DrvSclIrqGetIsBlankingRegion(SclIsrType type) {
    return !HasMode(type, kSclIrqModeAllEvents) || IsInputBlanking(type);
}

}  // namespace vemo::vpe
