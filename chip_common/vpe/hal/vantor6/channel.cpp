/*
 * Opens and closes scaler instances, and keeps account of the output ports that real-time inputs
 * hold. HalSclInit clears that account and prepares the hardware and its filter tables.
 * HalSclCreateChannel checks the wanted ports against the account, records every port's binding
 * and then programs the bound ports through the queries. Giving the ports back and switching them
 * off are separate calls, and neither does the other's work. The account is shared by all
 * instances and has no lock here, so its users depend on their callers for that.
 */
#include "vpe/hal/channel.h"

#include "vpe/hal/interrupts.h"
#include "vpe/hal/log.h"
#include "vpe/hal/query.h"
#include "vpe/hal/utility.h"
#include "vpe/hal/vantor6/builders.h"
#include "vpe/hal/vantor6/filters.h"
#include "vpe/hal/vantor6/hardware.h"
#include "vpe/hal/vantor6/input_paths.h"
#include "vpe/hal/vantor6/limits.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL_IF";

constexpr u32 kMailbox = 0x1A29F6;

constexpr u32 kIdleTries = 50;
constexpr u32 kIdlePauseMs = 2;

// The output ports that each input holds. Only a real-time input does: it cannot wait for its turn.
constinit std::array<u32, kIsrTypes> eAlreadyRealTimeBind{};

// Instances of one input can take turns, if they have the same ports.
bool MayBind(const SclVemoCtx& vemo) {
    const u32 held = eAlreadyRealTimeBind[Raw(HalSclInputMode::Isp)] | eAlreadyRealTimeBind[Raw(HalSclInputMode::Vif)];
    const u32 ownHeld = Exists(vemo.input) ? eAlreadyRealTimeBind[Raw(vemo.input)] : 0;
    // Ports that overlap a held one pass only if they equal the input's own hold. With ISP holding
    // 0x03, another ISP instance may have 0x03 but not 0x01, and RDMA may not have 0x02, as its
    // own hold is 0. The low byte leaves out bits 12 and 13, which stand for the input and
    // rotation ports.
    if ((held & vemo.portMask) != 0 && kLowByte.Get(vemo.portMask) != ownHeld) {
        SCL_ERROR("[AlreadyBind WantBind] =  [%x %x]", held, vemo.portMask);
        return false;
    }
    return true;
}

// Maps a port's index to its bit in portMask: 0 to 5 stay as they are, 6 becomes 12 and 7 becomes
// 13.
constexpr u32 MaskBitOf(u32 port) {
    if (port < kOutputPorts) {
        return port;
    }
    return port == kInputPort ? kInputPortBit : kRotationPortBit;
}

constexpr InputMux MuxOf(HalSclInputMode input) {
    // In the order of HalSclInputMode; an input that does not exist falls back to the ISP.
    constexpr InputMux kMuxes[kIsrTypes] = {InputMux::Isp, InputMux::Rdma, InputMux::Vif, InputMux::Dip, InputMux::Rot};
    return Exists(input) ? kMuxes[Raw(input)] : InputMux::Isp;
}

void BindPort(SclHalCtx& ctx, u32 port) {
    const HalSclInputMode input = ctx.vemo.input;
    PortRecord& record = ctx.hw.ports[port];
    // Written for unbound ports as well, so that no binding from an earlier use of the record
    // remains.
    record.bound = HasBit(ctx.vemo.portMask, MaskBitOf(port));
    record.mux = MuxOf(input);
    if (record.bound && IsRealTime(input)) {
        eAlreadyRealTimeBind[Raw(input)] |= 1u << port;
    }
    // The first format must be one that the port can write at this width.
    PortSettings& wanted = ctx.vemo.ports[port];
    if (wanted.size.width > Widest420(port)) {
        wanted.format = HalSclPixelFormat::Yuyv;
    }
    HAL_TRACE(kTraceRecords, "Port [%d] bBind [%d] DamEn [%d] InBind [%d] IpMux [%s] Ctx:0x%p", port, record.bound,
              record.bound, kNoPort, NameOf(record.mux), &ctx);
}

// The records start empty because each query's builder fills them from the instance's settings
// before its Set function runs.
void ProgramFirstSettings(SclHalCtx& ctx, u32 port) {
    _DrvSclIfQueryExecute(ctx, HalSclQueryFunc::Rotation, port, HalSclImageCfg{});
    _DrvSclIfQueryExecute(ctx, HalSclQueryFunc::MirrorFlip, port, HalSclImageCfg{});
    _DrvSclIfQueryExecute(ctx, HalSclQueryFunc::DmaConfig, port, HalSclDmaCfg{});
    _DrvSclIfQueryExecute(ctx, HalSclQueryFunc::SizeConfig, port, HalSclSizeCfg{});
    _DrvSclIfQueryExecute(ctx, HalSclQueryFunc::InputConfig, port, HalSclInputCfg{});
    _DrvSclIfQueryExecute(ctx, HalSclQueryFunc::Process, port, HalSclProcessCfg{});
}

// The input is idle for an instant between two queued frames too, so it has to be so twice in a row.
void AwaitIdle(HalSclInputMode input) {
    for (u32 attempt = 0; attempt < kIdleTries; ++attempt) {
        const bool wasIdle = IsInputIdle(input);
        DrvSclOsDelayTask(kIdlePauseMs);
        // Both samples must be idle, with the pause between them. A busy second sample starts a
        // new attempt, which samples afresh.
        if (wasIdle && IsInputIdle(input)) {
            return;
        }
    }
    // Reached after 50 pauses of 2 ms, about 100 ms. It is only reported: the caller goes on as if
    // the input were idle.
    SCL_ERROR("Wait cmdq idle timeout [%d]", kIdleTries);
}

void _HalSclWaitInputSrcIdle(SclHalCtx& ctx) {
    const HalSclInputMode input = ctx.vemo.input;
    SCL_NOTE("%s Fence [0x%hx] Cmdq Idle [0x%hx]", PaddedNameOf(input), SubmittedFrameCount(input), IsInputIdle(input));
    HalSclForceCmdqIrq(ctx, Forcing::On);
    AwaitIdle(input);
    // AwaitIdle returns after a timeout too, so the forcing is taken back in either case.
    HalSclForceCmdqIrq(ctx, Forcing::Off);
}

}  // namespace

void HalSclInit() {
    SCL_TRACE_IF(gbDbgMessageLv.module != 0, "Time [%llu]", DrvSclOsGetSystemTimeStamp());
    eAlreadyRealTimeBind = {};
    ForgetDmaFormats();
    HalSclHwInit();

    // In Cpu mode each way of writing is the CPU's. The mode is Buffered just for this loop, so
    // that writes to the filter tables can wait in lists. NoTable is left out, as it has no table
    // to fill.
    DrvSclOsSetAccessRegMode(AccessMode::Buffered);
    using enum FilterType;
    for (const FilterType type : {Reduce, ReduceStrongly, Enlarge, EnlargeSharply}) {
        HalSclHwSetHvspSRAMTbl(type);
    }
    DrvSclOsSetAccessRegMode(AccessMode::Cpu);
}

void HalSclDeInit() {
    SCL_TRACE_IF(gbDbgMessageLv.module != 0, "Time [%llu]", DrvSclOsGetSystemTimeStamp());
    HalSclHwDeInit();
    eAlreadyRealTimeBind = {};
}

bool HalSclCreateChannel(SclHalCtx& ctx) {
    HAL_TRACE(kTraceProgramming, "@%llu", DrvSclOsGetSystemTimeStamp());
    // Comes before anything is recorded, so a refused instance leaves no hold on a port and its
    // record unchanged.
    if (!MayBind(ctx.vemo)) {
        SCL_ERROR("Create check fail");
        return false;
    }
    // Keeps isrType below kIsrTypes even for an input that does not exist.
    ctx.hw.isrType = Exists(ctx.vemo.input) ? ctx.vemo.input : SclIsrType::Isp;
    for (u32 port = 0; port < kPorts; ++port) {
        BindPort(ctx, port);
    }
    // Every port has its record by now, so the channel opens with the complete set of bindings.
    HalSclHwChanOpen(ctx);
    for (u32 port = 0; port < kPorts; ++port) {
        if (ctx.hw.ports[port].bound) {
            ProgramFirstSettings(ctx, port);
        }
    }
    return true;
}

void HalSclReleasePorts(HalSclInputMode input, u32 ports) {
    if (Exists(input)) {
        // The hold is one mask per input, without a count of instances, so this ends it for all
        // instances of the input that share these ports.
        eAlreadyRealTimeBind[Raw(input)] &= ~ports;
    }
}

void HalSclCloseHw(SclHalCtx& ctx) {
    HAL_TRACE(kTraceProgramming, "@%llu", DrvSclOsGetSystemTimeStamp());
    // Must come first, so that the ports are not switched off under a frame that is still running.
    _HalSclWaitInputSrcIdle(ctx);
    HalSclHwClose(ctx);
}

u32 HalSclMailboxAddress() {
    return kMailbox;
}

}  // namespace vemo::vpe
