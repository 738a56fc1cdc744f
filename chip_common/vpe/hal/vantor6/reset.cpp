// Resets, and the release of a command queue that waits in vain. All by the CPU, at once.
#include "vpe/hal/log.h"
#include "vpe/hal/switches.h"
#include "vpe/hal/vantor6/builders.h"
#include "vpe/hal/vantor6/hardware.h"
#include "vpe/hal/vantor6/input_paths.h"

namespace vemo::vpe {
namespace {

// Pulses the scaler's reset bits and drives the force, mask and clear registers of an input's
// event group. A reset asked for by configuration must pass a switch, while the recovery of a
// waiting queue resets the input directly. The order of the register writes matters, since a mask
// or force left behind would affect later events.
constexpr const char* kLogTag = "HAL_SCL";

constexpr u16 kResetAll = 0x01;
constexpr u16 kAllEvents = 0xFFFF;

// A total reset takes precedence over the input's own bit. An input that does not exist has no
// bit, so for it only the final 0 is written.
void _HalSclSetSwReset(HalSclInputMode input, bool total) {
    const u16 ownReset = Exists(input) ? PathOf(input).resetBit : 0;
    if (const u16 resets = total ? kResetAll : ownReset; resets != 0) {
        kControlBank.Set(control::kResets, resets);
    }
    kControlBank.Set(control::kResets, 0);
}

void HalSclHwSwReset(const HalSclSwResetCfg& config) {
    if (gbFunc[Switch::Reset] != 0) {
        _HalSclSetSwReset(config.input, config.total);
    } else {
        SCL_NOTE("Reset Abort, Totally [%hhd] InputMode:[%d]", config.total, Raw(config.input));
    }
}

// An event that is pending will end the wait by itself.
void ResetIfSilent(Bank events, HalSclInputMode input) {
    constexpr const char* kLogTag = "HAL_SCL_UTI";
    const u16 mask = events.Read(event::kMask);
    // With status 0x0030 and mask 0x0010, 0x0020 is still pending and nothing is done; with status
    // 0x0010 the input counts as silent and is reset.
    if ((events.Read(event::kStatus) & ~mask) == 0) {
        // Events stay masked during the reset, and the mask read before it is put back afterwards.
        events.Write(event::kMask, kAllEvents);
        _HalSclSetSwReset(input, false);
        events.Write(event::kMask, mask);
        SCL_ERROR("Inst[%d] Force Going", Raw(input));
    }
}

}  // namespace

void HalSclForceCmdqIrq(SclHalCtx& ctx, Forcing forcing) {
    const Bank events = event::Group(PathOf(ctx.vemo.input).group);
    switch (forcing) {
    case Forcing::On:
        events.Write(event::kForce, kAllEvents);
        break;
    case Forcing::Recover:
        ResetIfSilent(events, ctx.vemo.input);
        events.Write(event::kForce, 0);
        break;
    case Forcing::Off:
        // The force goes first, so that it is no longer set when the events are cleared.
        events.Write(event::kForce, 0);
        events.Write(event::kClear, kAllEvents);
        events.Write(event::kClear, 0);
        break;
    }
}

Verdict _HalSclGetSwResetCfg(const HalPort& port, HalSclSwResetCfg& config) {
    config = {port.ctx.vemo.totalReset, port.Input()};
    HAL_TRACE(kTraceReset, "InputMode [%s] bTotalReset [%d]", PaddedNameOf(config.input), config.total);
    return Verdict::Done;
}

void _HalSclSwResetCfg(const HalPort& port, const HalSclSwResetCfg& config) {
    HAL_TRACE(kTraceReset, "Input:%d Ctx:0x%p @%llu", Raw(config.input), &port.ctx, DrvSclOsGetSystemTimeStamp());
    HalSclHwSwReset(config);
    // Counts requests to reset a single input, including those that the switch turned away.
    if (!config.total) {
        ++port.ctx.hw.resetCount;
    }
}

}  // namespace vemo::vpe
