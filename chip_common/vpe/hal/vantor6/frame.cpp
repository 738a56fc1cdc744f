// The two command sequences round a frame: the flip, which commits the instance's registers and starts its ports, and
// the wait for its end.
#include <optional>

#include "vpe/hal/channel.h"
#include "vpe/hal/log.h"
#include "vpe/hal/switches.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/builders.h"
#include "vpe/hal/vantor6/filters.h"
#include "vpe/hal/vantor6/input_paths.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

// Two seconds, which still fits in 32 bits.
constexpr u32 kRotationWaitNs = 2'000'000'000;

// The format of each port's last frame, whichever instance that was of.
constinit std::array<std::optional<HalSclPixelFormat>, kPorts> genDmaFormat{};

// Gives one bit per port, set only if the port is both bound and in the frame: ports 0 and 2 give
// 5.
u32 PortsInFrame(const SclHalCtx& ctx) {
    u32 ports = 0;
    for (u32 port = 0; port < kPorts; ++port) {
        ports |= u32{ctx.hw.ports[port].bound && ctx.vemo.ports[port].inFrame} << port;
    }
    return ports;
}

// A DMA takes on a third plane only when it is switched on.
void RestartPlanarDmas(const SclHalCtx& ctx) {
    // Depends on formatChanged, which _HalSclGetFlipRegCfg must have worked out for this frame.
    // The writes have to stay in order, as off followed by on is what restarts the DMA.
    for (u32 port = 0; port < kOutputPorts; ++port) {
        const PortRecord& record = ctx.hw.ports[port];
        if (record.bound && record.formatChanged && IsPlanar(record.format)) {
            InOrder(WriteDmaBank(port)).Set(dma::kEnable, false);
            InOrder(WriteDmaBank(port)).Set(dma::kEnable, true);
        }
    }
}

// Counterpart of the marks set after the wait: the input stops being idle, and its start fence
// takes the frame's count.
void MarkFrameStart(const SclVemoCtx& vemo) {
    const InputMarks& marks = PathOf(vemo.input).marks;
    InOrder(kChip).Set(marks.idle, false);
    if (Exists(vemo.input)) {
        InOrder(kChip).Set(marks.startFence, vemo.frameCount);
    }
    if (IsRealTime(vemo.input)) {
        InOrder(kChip).Set(marks.betweenFrames, false);
    }
}

void ClearDoneEvent(const InputPath& path) {
    // The event's bit is both value and mask, so no other event of the group is touched.
    InOrder(event::Group(path.group)).Write(event::kClear, path.doneEvent, path.doneEvent);
}

// Unmasks the event, then clears what an earlier frame may have left, or the wait could end at
// once.
void ArmDoneEvent(const InputPath& path) {
    InOrder(event::Group(path.group)).Write(event::kMask, 0, path.doneEvent);
    ClearDoneEvent(path);
}

void MarkPortStarted(HalSclInputMode input, u32 port) {
    if (Exists(input)) {
        InOrder(kChip).Write(PathOf(input).marks.startedPorts, 1u << port, 1u << port);
    }
}

void StartOutputs(const SclHalCtx& ctx, u32 ports) {
    for (u32 port = 0; port < kOutputPorts; ++port) {
        if (ctx.hw.ports[port].bound) {
            // A bound port outside the frame gets false, so that it does not start along with the
            // others.
            InOrder(WriteDmaBank(port)).Set(write_dma::kStart, HasBit(ports, port));
        }
        if (HasBit(ports, port)) {
            HAL_TRACE(kTraceProgramming, "Port:%d Trigger", port);
            MarkPortStarted(ctx.vemo.input, port);
        }
    }
}

void StartReadDma(HalSclInputMode input) {
    InOrder(kControlBank).Set(input == HalSclInputMode::Dip ? control::kDipStart : control::kRdmaStart, true);
    HAL_TRACE(kTraceProgramming, "RDMA Trigger");
}

void StartRotation(SclHalCtx& ctx) {
    MarkPortStarted(HalSclInputMode::Rot, kRotationPort);
    // The rotation may still be busy with another frame, so the queue waits for the flag to fall.
    // If the wait cannot be added, the context counts as having lost a command; if one was lost
    // before, no wait is added.
    if (!ctx.commandLost) {
        const u32 busy = kChip.Address(kRotationBusy.reg);
        ctx.commandLost = !HalUtilityPollWait(ctx.vemo.cmdq, busy, 0, kRotationBusy.Mask(), kRotationWaitNs);
    }
    InOrder(kChip).Set(kRotationBusy, true);
    // The reset is a pulse, on and then off, and has to be over before the start.
    InOrder(kControlBank).Set(All(control::kRotationReset, true));
    InOrder(kControlBank).Set(All(control::kRotationReset, false));
    InOrder(kRotationBank).Set(rotation::kStart, true);
    HAL_TRACE(kTraceProgramming, "Rot Trigger");
}

// The order matters: restarts and start marks, then the instance's registers, then the filters,
// and the starts last, so that no DMA runs with the settings of an earlier frame.
void HalSclHwRegFlip(SclHalCtx& ctx, u32 ports) {
    const HalSclInputMode input = ctx.vemo.input;
    RestartPlanarDmas(ctx);
    MarkFrameStart(ctx.vemo);
    HalUtilityW2BYTEMSKDirectCmdqWrite(ctx);
    HalUtilityFilpRegFire(ctx);
    for (u32 port = 0; port < kOutputPorts; ++port) {
        if (HasBit(ports, port)) {
            _HalSclHwUpdateHvspTbl({ctx, port});
        }
    }

    // Has to come before any start; clearing the event later could wipe out the end of this very
    // frame.
    ArmDoneEvent(PathOf(input));
    HAL_TRACE(kTraceProgramming, "CMDQ:0x%p InPort:%d FC:%hd ,Ctx:0x%p @%llu", ctx.vemo.cmdq, Raw(input),
              ctx.vemo.frameCount, &ctx, DrvSclOsGetSystemTimeStamp());
    // The outputs start before the read DMA or the rotation, so they are ready when data arrives.
    StartOutputs(ctx, ports);
    // With no output port in the frame there is nobody to take the data, so the read DMA stays
    // off.
    if (HasReadDma(input) && (ports & kOutputPortsMask) != 0) {
        StartReadDma(input);
    } else if (input == HalSclInputMode::Rot && HasBit(ports, kRotationPort)) {
        StartRotation(ctx);
    }
    HalUtilityW2BYTEMSKDirectCmdqWrite(ctx);
}

// What later frames need not send again. A frame that lost a command may never be run, so it does not count.
void RememberFrame(SclHalCtx& ctx, u32 ports) {
    for (u32 port = 0; port < kPorts; ++port) {
        // The format is kept for every bound port, in the frame or not, but only the filters of
        // output ports in the frame are confirmed.
        if (const PortRecord& record = ctx.hw.ports[port]; record.bound) {
            genDmaFormat[port] = record.format;
        }
        if (HasBit(ports & kOutputPortsMask, port)) {
            ConfirmFilters({ctx, port});
        }
    }
}

void _HalSclHwRegFlipSetDoneDummy(SclHalCtx& ctx) {
    const SclVemoCtx& vemo = ctx.vemo;
    const InputPath& path = PathOf(vemo.input);
    if (vemo.input == HalSclInputMode::Rot) {
        InOrder(kControlBank).Set(control::kRotationBound, false);
        InOrder(kRotationBank).Set(rotation::kClearInterrupts);
    }
    InOrder(kChip).Set(path.marks.idle, true);
    if (Exists(vemo.input)) {
        InOrder(kChip).Set(path.marks.doneFence, vemo.frameCount);
    }
    // The event has been waited for by now and is cleared so that it cannot satisfy a later wait.
    ClearDoneEvent(path);
    HalUtilityW2BYTEMSKDirectCmdqWrite(ctx);
    HAL_TRACE(kTraceProgramming, "InPort:%d Ctx:0x%p CMDQ:0x%p FC=%hu", Raw(vemo.input), &ctx, vemo.cmdq,
              vemo.frameCount);
}

void MarkPortsFinished(const SclHalCtx& ctx) {
    const InputMarks& marks = PathOf(ctx.vemo.input).marks;
    const u32 outputs = PortsInFrame(ctx) & kOutputPortsMask;
    // The rotation reports its own single port in place of the outputs.
    const u32 finished = ctx.vemo.input == HalSclInputMode::Rot ? 1u << kRotationPort : outputs;
    InOrder(kChip).Set(Field<>{marks.finishedPorts, kLowByte}, finished);
    InOrder(kChip).Write(marks.startedPorts, 0, static_cast<u16>(outputs));
}

// The marks follow a failed wait too, or the input would never count as idle again.
bool HalSclHwWaitDone(SclHalCtx& ctx) {
    const HalSclInputMode input = ctx.vemo.input;
    const bool waited = HalUtilityAddWaitCmd(ctx);
    _HalSclHwRegFlipSetDoneDummy(ctx);
    // The finished ports are noted only while gbHistints is set.
    if (gbHistints != 0 && Exists(input)) {
        MarkPortsFinished(ctx);
    }
    if (IsRealTime(input)) {
        InOrder(kChip).Set(PathOf(input).marks.betweenFrames, true);
    }
    HalUtilityW2BYTEMSKDirectCmdqWrite(ctx);
    return waited;
}

}  // namespace

Verdict _HalSclGetFlipRegCfg(const HalPort& port, HalSclFlipRegCfg& config) {
    HAL_TRACE(kTraceBuilders, "Port [%d]", port.index);
    config.ports = PortsInFrame(port.ctx);
    // Goes over all ports, not just the one passed in, because the flip covers the whole instance.
    for (u32 index = 0; index < kPorts; ++index) {
        PortRecord& record = port.ctx.hw.ports[index];
        if (record.bound) {
            // A port with no remembered format counts as unchanged. If its last frame was Nv12 and
            // the record now says Planar420, it counts as changed, and the flip restarts its DMA.
            record.formatChanged = genDmaFormat[index].value_or(record.format) != record.format;
        }
    }
    return Verdict::Done;
}

void _HalSclFlipRegCfg(const HalPort& port, const HalSclFlipRegCfg& config) {
    HalSclHwRegFlip(port.ctx, config.ports);
    // After a lost command the old formats and the doubt about the filters remain, so the next
    // frame repeats the restarts and loads.
    if (!port.ctx.commandLost) {
        RememberFrame(port.ctx, config.ports);
    }
}

// Until a port has had another frame, its format then counts as unchanged.
void ForgetDmaFormats() {
    genDmaFormat = {};
}

bool HalSclWaitDone(SclHalCtx& ctx) {
    // The wait stands first so that it and the marks are added even if a command was lost earlier;
    // the other order would skip them.
    return HalSclHwWaitDone(ctx) && !ctx.commandLost;
}

}  // namespace vemo::vpe
