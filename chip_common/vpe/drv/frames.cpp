// The submission of a frame.
#include "vpe/drv/contexts.h"
#include "vpe/drv/interface.h"
#include "vpe/drv/interrupts.h"
#include "vpe/drv/statistics.h"
#include "vpe/hal/channel.h"
#include "vpe/hal/query.h"
#include "vpe/hal/switches.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "DRV_SCL";

// The fence of each input's last frame, whichever instance that was of.
constinit std::array<u16, kIsrTypes> gFrameCounters{};

// Traces the buffers of the bound ports. Bits 4 to 7 of the level choose the ports, and ports four
// apart share a bit: id 5 gives 4 + 5 % 4 = 5, the same bit as id 1.
void _DrvSclIfProcessDbg(u16 instanceId, const SclHalCtx& ctx, const SclProcessConfig& frame) {
    constexpr u32 kFirstPortBit = 4;
    constexpr u32 kPortBits = 4;
    for (u32 port = 0; port < kPorts; ++port) {
        // The context is indexed by the driver's own port number and the frame by the interface's,
        // so the two must not be mixed.
        const u32 id = _DrvSclIfGetIfPortId(port);
        const SclProcessPortConfig& entry = frame.ports[id];
        SCL_TRACE_IF(HasBit(gbDbgMessageLv.frames, kFirstPortBit + id % kPortBits) && ctx.hw.ports[port].bound,
                     "Inst [%hu] Port [%d] En [%hhd] PhyAddr {0x%llx,0x%llx,0x%llx} Stride:{0x%x,0x%x,0x%x}",
                     instanceId, id, entry.En, entry.PhyAddr[0], entry.PhyAddr[1], entry.PhyAddr[2], entry.Stride[0],
                     entry.Stride[1], entry.Stride[2]);
    }
}

void StoreBuffer(PortSettings& settings, u32 port, const SclProcessPortConfig& entry) {
    using enum HalSclWdmaType;
    const HalSclWdmaType type = settings.wdmaType;
    const bool jpeg = IsJpegHandshake(type);
    const bool inDram = IsOneOf(type, Emi, RingEmi);
    // The qualified name is needed because `using enum` brings in an enumerator called Ring, which
    // hides the type.
    const vpe::Ring ring{entry.FrameIdx, entry.StartLine, entry.BufHeight, std::to_array(entry.StartAddr),
                         std::to_array(entry.EndAddr)};

    // CountFrame goes by this flag, so the buffers must be stored before the frame is counted.
    settings.inFrame = entry.En != 0;
    FrameBuffer& buffer = settings.buffer;
    buffer.address = std::to_array(entry.PhyAddr);
    buffer.stride = std::to_array(entry.Stride);
    // RingEmi is both in DRAM and a ring for the JPEG side, but the video encoder below sees a
    // ring only for the type Ring.
    buffer.jpe = {.port = port, .enable = jpeg, .inDram = inDram, .isRing = type == RingEmi, .ring = ring};
    buffer.jpd = {.port = port, .enable = jpeg, .inDram = inDram, .lines = entry.BufHeight};
    buffer.venc = {.port = port, .isRing = type == Ring, .isDual = type == Dual, .ring = ring};
}

// A real-time input needs its next frame queued while one is running. If the queue has run dry, the frame is late, and
// lost unless the input is still in its blanking.
void CountIfLate(SclIsrType type, u64 nowUs) {
    if (DrvSclIrqGetIsCMDQIdle(type)) {
        // The frame being submitted fills the queue again, so one dry spell is counted once.
        DrvSclIrqSetCMDQIdle(type, false);
        const bool inTime = DrvSclIrqGetIsBlankingRegion(type);
        DrvSclIrqSetSclInts(type, inTime ? Statistic::Late : Statistic::LateAndDropped, nowUs);
    }
}

void AdvanceFence(SclHalCtx& ctx, u64 nowUs) {
    // Instances on the same input draw from one counter: if the first gets 7, the next gets 8. The
    // counter has 16 bits and goes from 65535 back to 0, whereas processCount counts the frames of
    // this context alone.
    const u16 fence = ++gFrameCounters[Raw(ctx.vemo.input)];
    ctx.vemo.frameCount = fence;
    ctx.hw.processFence = fence;
    ++ctx.hw.processCount;
    DrvSclIrqSetSclInts(ctx.hw.isrType, Statistic::FenceAdvanced, nowUs, fence);
}

void CountPort(SclHalCtx& ctx, u32 port, u64 nowUs) {
    DrvSclIrqSetSclInts(ctx.hw.isrType, Statistic::PortSubmitted, nowUs, port);
    CountSubmission(ctx.hw.submitted[port], nowUs);
}

// A real-time input moves the fence with every frame, but a memory or rotation input does so only
// when its own port is part of the frame. Output ports are counted without moving the fence.
void CountFrame(SclHalCtx& ctx, u64 nowUs) {
    const HalSclInputMode input = ctx.vemo.input;
    const auto& ports = ctx.vemo.ports;
    if (IsRealTime(input)) {
        DrvSclIrqSetSclInts(ctx.hw.isrType, Statistic::Submitted, nowUs);
        AdvanceFence(ctx, nowUs);
    }
    if (ReadsMemory(input) && ports[kInputPort].inFrame) {
        CountPort(ctx, kInputPort, nowUs);
        AdvanceFence(ctx, nowUs);
    }
    if (input == HalSclInputMode::Rot && ports[kRotationPort].inFrame) {
        CountPort(ctx, kRotationPort, nowUs);
        AdvanceFence(ctx, nowUs);
    }
    for (u32 port = 0; port < kOutputPorts; ++port) {
        if (ports[port].inFrame) {
            CountPort(ctx, port, nowUs);
        }
    }
}

bool ProgramBuffers(SclHalCtx& ctx) {
    for (u32 port = 0; port < kPorts; ++port) {
        const Verdict verdict = _DrvSclIfQueryExecute(ctx, HalSclQueryFunc::Process, port, HalSclProcessCfg{});
        // Other verdicts let the loop go on. When a port fails, the ones before it have already
        // been handled, but Submit then leaves out the flip.
        if (IsOneOf(verdict, Verdict::ConfigError, Verdict::SizeError)) {
            return false;
        }
    }
    return true;
}

bool Flip(SclHalCtx& ctx) {
    const u32 port = _DrvSclIfGetFlipPortId(ctx.vemo);
    // BeginCall cleared commandLost, so this also catches a command lost earlier in the call,
    // while the buffers were being programmed.
    return _DrvSclIfQueryExecute(ctx, HalSclQueryFunc::FlipReg, port, HalSclFlipRegCfg{}) == Verdict::Done &&
           !ctx.commandLost;
}

// Has to run before anything is written for the call, because the context keeps the queue and the
// lost mark of the call before.
void BeginCall(SclHalCtx& ctx, CmdqInterface* cmdq) {
    ctx.vemo.cmdq = cmdq;
    ctx.commandLost = false;
}

bool Submit(SclHalCtx& ctx, u16 instanceId, CmdqInterface* cmdq, const SclProcessConfig& frame) {
    _DrvSclIfProcessDbg(instanceId, ctx, frame);
    BeginCall(ctx, cmdq);
    for (u32 port = 0; port < kPorts; ++port) {
        StoreBuffer(ctx.vemo.ports[port], port, frame.ports[_DrvSclIfGetIfPortId(port)]);
    }

    const u64 nowUs = DrvSclOsGetSystemTimeStamp();
    if (IsRealTime(ctx.vemo.input)) {
        CountIfLate(ctx.hw.isrType, nowUs);
    }
    // The counting comes before the programming, so a frame that fails below has still been
    // counted.
    if (gbHistints != 0) {
        CountFrame(ctx, nowUs);
    }
    return ProgramBuffers(ctx) && Flip(ctx);
}

}  // namespace

bool DrvSclIfProcess(SclInstCtx& instance, CmdqInterface* cmdq, const SclProcessConfig& frame) {
    // The lock is held for the whole submission, which also keeps instances on one input from
    // changing gFrameCounters at the same time.
    return WithContext(instance, Submit, instance.id, cmdq, frame);
}

// Takes no lock itself; VemoVpeSclSetWaitDone calls it through WithContext. The queue is set
// afresh, as it may differ from the one that the frame was submitted with.
bool DrvSclIfSetWaitDone(SclHalCtx& ctx, CmdqInterface* cmdq) {
    BeginCall(ctx, cmdq);
    return HalSclWaitDone(ctx);
}

}  // namespace vemo::vpe
