/*
 * Turns the low bytes of the control record's words into debug actions at the start of a run. The
 * print switch, the block and the reset id are copied into the context, then the ISO step is
 * pinned or let go. The trigger and the API reset follow only if applyDebugSwitches is 1. The
 * answer tells Run whether to call IQ_Trigger_Froce.
 */
#include "ispalgo/iq/debug_switches.h"

#include "base/log.h"
#include "ispalgo/iq/triggers.h"

namespace vemo::iq {
namespace {

// Only the low byte counts, so a word of 0x101 still reads as 1.
constexpr u8 SwitchOf(u32 word) {
    return static_cast<u8>(word);
}

bool IQ_Debug_TriggerIQ(IqContext& ctx, u32& block) {
    const IqCtrlRecord& control = *ctx.input->control;
    const u8 on = SwitchOf(control.triggerSwitch);
    const bool pending = ctx.triggers.requestPending;
    if (on == 1) {
        CamOsPrintf("[%s] IQTrigger(%d,%d)!! (mod: %d, ip: %d)\n", __func__, on, pending, IQ_PA_MAX, block);
        block = ctx.debug.block;
        pIQ_IQTrigger(ctx, SwitchOf(control.triggerMode), block);
        return true;
    }
    VEMO_LOG_IF(on == 0, "[%s] IQTriggerOFF(%d,%d)!! (mod: %d, ip: %d)\n", __func__, on, pending, IQ_PA_MAX, block);
    pIQ_IQTrigger(ctx, IQ_PA_MAX, block);
    return false;
}

void IQ_ApiReset(IqContext& ctx, u8 id) {
    ctx.apiStatus.resetId = id;
    CamOsPrintf("[%s] ApiReset !! %d:", __func__, id);
}

void IQ_Debug_ApiReset(IqContext& ctx) {
    const u8 id = SwitchOf(ctx.input->control->apiResetId);
    IQ_ApiReset(ctx, id < IQ_API_COUNT ? id : 0);
}

void IQ_Debug_FixISO(IqContext& ctx) {
    const IqCtrlRecord& control = *ctx.input->control;
    const u8 on = SwitchOf(control.fixIso);
    // iso.forced remembers what was done, so only a change of the switch acts. A new fixedIsoStep
    // is ignored while a step is held, until fixIso has gone through 0.
    if (on == 1 && !ctx.iso.forced) {
        const u32 current = ctx.iso.step;
        const u32 asked = SwitchOf(control.fixedIsoStep);
        // An asked step that is out of range pins the step in use instead.
        const u32 step = asked < kIsoSteps ? asked : current;
        IQ_SetIsoInd(ctx, step);
        CamOsPrintf("[%s] set ind %d-->%d\n", __func__, current, step);
    } else if (on == 0 && ctx.iso.forced) {
        IQ_SetIsoInd(ctx, kIsoSteps);
    }
}

}  // namespace

bool IQ_Debug_Check(IqContext& ctx, u32& block) {
    const IqCtrlRecord& control = *ctx.input->control;
    ctx.debug.print = SwitchOf(control.printEnable) == 1;
    ctx.debug.block = SwitchOf(control.debugBlock);
    ctx.apiStatus.resetId = SwitchOf(control.apiResetId);
    IQ_Debug_FixISO(ctx);
    // Without the debug switches, the pending requests alone decide the answer.
    if (SwitchOf(control.applyDebugSwitches) != 1) {
        return ctx.triggers.requestPending;
    }
    const bool triggered = IQ_Debug_TriggerIQ(ctx, block);
    IQ_Debug_ApiReset(ctx);
    return triggered;
}

void IQ_SetIsoInd(IqContext& ctx, u32 step) {
    ctx.iso.forced = step < kIsoSteps;
    if (ctx.iso.forced) {
        ctx.iso.forcedStep = step;
        CamOsPrintf("[%s] ForceISO enable!! (%d)\n", __func__, step);
    } else {
        CamOsPrintf("[%s] ForceISO disabled!! (%d)\n", __func__, step);
    }
    // Blocks that interpolate watch the gain, which this leaves as it is.
    pIQ_IQTrigger(ctx, IQ_PA_ISO, IQ_BLOCK_SLOTS);
}

}  // namespace vemo::iq
