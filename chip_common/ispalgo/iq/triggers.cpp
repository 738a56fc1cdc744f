/*
 * Tracks why each block needs recomputing, as cause bits in doIPTrig, and recomputes the blocks
 * that have any. Causes come from scale changes, explicit requests and changed API settings; they
 * collect until IQ_ParamSetSwitch runs a normal pass, which computes the marked blocks and clears
 * their bits. hal_IQ_InitTriggerMode resets this state, so it has to come before the first cause.
 * Requests take an extra stage: pIQ_IQTrigger only notes them, and IQ_Trigger_Froce turns them
 * into causes.
 */
#include "ispalgo/iq/triggers.h"

#include <algorithm>

#include "base/log.h"
#include "ispalgo/iq/api/dispatch.h"
#include "ispalgo/iq/compute.h"
#include "ispalgo/iq/debug_log.h"
#include "ispalgo/iq/tuning_access.h"

namespace vemo::iq {
namespace {

// The blocks that go stale together.
struct BlockList {
    bool followsIso;
    bool followsCct;
    Cause cause;

    // A block that follows both scales belongs to every list; one that follows a single scale
    // needs the matching flag.
    bool Holds(IqBlockId block) const {
        const TriggerClass trigger = kBlockInfo[block].trigger;
        return trigger == TriggerClass::IsoAndCct || (followsIso && trigger == TriggerClass::Iso) ||
               (followsCct && trigger == TriggerClass::Cct);
    }
};

constexpr BlockList isoCctList{true, true, kCauseIsoAndCct};
constexpr BlockList isoList{true, false, kCauseIso};
constexpr BlockList cctList{false, true, kCauseCct};

// Calls visit(block, cause) for each block that a trigger names.
template <class Visit>
void ForEachNamed(u32 mode, u32 single, Visit visit) {
    const auto visitList = [&](const BlockList& list) {
        for (const IqBlockId block : kAllBlocks) {
            if (list.Holds(block)) {
                visit(block, list.cause);
            }
        }
    };
    // Modes not tested here name no block, and neither does a single index out of range.
    if (mode == IQ_PA_ISO_CCT) {
        visitList(isoCctList);
    } else if (mode == IQ_PA_ISO) {
        visitList(isoList);
    } else if (mode == IQ_PA_CCT) {
        visitList(cctList);
    } else if (mode == IQ_PA_SINGLE && single < IQ_BLOCK_SLOTS) {
        visit(kAllBlocks[single], kCauseSingle);
    }
}

void IQ_Trigger_RUNTIME(IqContext& ctx) {
    for (const IqBlockId block : kAllBlocks) {
        u32& causes = ctx.triggers.doIPTrig[block];
        if (causes != 0) {
            Compute(ctx, block);
            VEMO_LOG_IF(ctx.debug.level == kTraceTriggers, "[%s] doIPTrig[%d] = 0x%x \n", __func__, block, causes);
            // Cleared only after the computation and the log line, which prints the bits.
            causes = 0;
        }
    }
}

void hal_IQ_Set_INIT(IqContext& ctx) {
    IQ_SET_INIT(ctx, BlockMode::Parse);
    IQ_SET_ITP(ctx, BlockMode::Parse);
}

// The causes stay: this pass runs before the thresholds are known, so the first real one must compute all again.
void IQ_Trigger_INIT(IqContext& ctx) {
    VEMO_LOG_IF(ctx.debug.print, "[%s]case: Init IPs!!\n", __func__);
    hal_IQ_Set_INIT(ctx);
    for (const IqBlockId block : kAllBlocks) {
        ctx.triggers.doIPTrig[block] |= kCauseStartUp;
        hal_IQ_Set_ALL(ctx, block, ctx.iso.step, BlockMode::Parse);
    }
}

bool ShowsEffects(IqBlockId block) {
    return block == ENU_YEE || block == ENU_ADJUV || block == ENU_YCUVM10 || block == ENU_COLORTRANS;
}

}  // namespace

void hal_IQ_InitTriggerMode(IqContext& ctx) {
    constexpr u32 kNeverComputed = 255;
    ctx.triggers.doIPEn.fill(true);
    ctx.triggers.doIPMode.fill(BlockMode::Parse);
    // No block is due after this until a cause is set again.
    ctx.triggers.doIPTrig.fill(0);
    ctx.triggers.lastFrame.fill(kNeverComputed);
}

s32 pIQ_IQTrigger(IqContext& ctx, u32 mode, u32 block) {
    TriggerState& triggers = ctx.triggers;
    if (mode > IQ_PA_MAX) {
        CamOsPrintf("[%s] mod (%d) > IQ_PA_MAX (%d) \n", __func__, mode, IQ_PA_MAX);
        return 0;
    }
    // IQ_PA_MAX withdraws a request: it clears all marks and names no block. Other modes add to
    // the marks already set.
    triggers.requestPending = mode != IQ_PA_MAX;
    if (!triggers.requestPending) {
        triggers.reqTrig.fill(false);
    }
    VEMO_LOG_IF(mode == IQ_PA_SINGLE && block >= IQ_BLOCK_SLOTS, "[%s] ip_ind (%d) >= ENU_BLKMAX (%d) \n", __func__,
                block, IQ_BLOCK_SLOTS);
    ForEachNamed(mode, block, [&](IqBlockId named, Cause) { triggers.reqTrig[named] = true; });
    return 0;
}

void IQ_Trigger_Froce(IqContext& ctx) {
    for (const IqBlockId block : kAllBlocks) {
        if (ctx.triggers.reqTrig[block]) {
            ctx.triggers.doIPTrig[block] |= kCauseRequest;
        }
    }
    // Drops the marks now that they have become causes, so that each request is served once.
    pIQ_IQTrigger(ctx, IQ_PA_MAX, IQ_BLOCK_SLOTS);
}

void IQ_ParamSetSwitch(IqContext& ctx, IqTriggerMode mode, u32 block) {
    if (ctx.debug.print) {
        const IqCtrlRecord& control = *ctx.input->control;
        CamOsPrintf("\n[%s][fcnt:%d] PPen: %d (%d,%d) / BlkId: %d (%d,%d)-->", __func__, ctx.frameCount,
                    ctx.debug.print, control.printEnable, control.applyDebugSwitches, block, ctx.debug.block,
                    ctx.apiStatus.resetId);
        CamOsPrintf("TriMode:%d\n", mode);
    }
    if (mode == IQ_PA_INIT) {
        IQ_Trigger_INIT(ctx);
    } else if (mode != IQ_PA_IDLE) {
        // The new cause is added to those already waiting. A pending mode names no block, but the
        // pass still computes blocks marked by requests or the API.
        ForEachNamed(mode, block, [&](IqBlockId named, Cause cause) { ctx.triggers.doIPTrig[named] |= cause; });
        IQ_Trigger_RUNTIME(ctx);
    }
}

// Leaves the changed flags set, because IQ_Trigger_API still needs them.
bool IQ_API20_Trigger_CHK(IqContext& ctx) {
    bool any = false;
    for (u32 id = 0; id < IQ_API_COUNT; ++id) {
        if (ctx.apiStatus.changed[id]) {
            hal_IQ_API20_EnGet(ctx, id);
            any = true;
        }
    }
    return any;
}

void IQ_API20_IPMode_Update(IqContext& ctx) {
    const ApiStatus& status = ctx.apiStatus;
    // A changed effect counts only while it is enabled.
    const bool effectChanged = hal_IQ_API20_EnGet(ctx, IQ_API_Effect) != 0 && status.changed[IQ_API_Effect];
    for (const IqBlockId block : kAllBlocks) {
        bool driven = false;
        bool changed = effectChanged && ShowsEffects(block);
        for (const IqApiBlockId id : hal_IQ_API20_IP2API(block)) {
            // The loop does not stop at the first driving API, since a later one may still have
            // changed.
            driven |= hal_IQ_API20_EnGet(ctx, id) != 0 || status.bypassMode[id] != 0;
            changed |= status.changed[id];
        }
        ctx.triggers.doIPMode[block] = driven ? BlockMode::Api : BlockMode::Tuned;
        // Tested apart from the mode: when an API is switched off, its block must be recomputed
        // from the tuning.
        if (changed) {
            ctx.triggers.doIPTrig[block] |= kCauseApi;
        }
    }
}

void IQ_Trigger_API(IqContext& ctx) {
    // Has to run before the changed flags are cleared below, as it derives the blocks' causes from
    // them.
    IQ_API20_IPMode_Update(ctx);
    for (u32 id = 0; id < IQ_API_COUNT; ++id) {
        if (ctx.apiStatus.changed[id]) {
            hal_IQ_API20_SET_ALL(ctx, id);
            VEMO_LOG_IF(ctx.debug.level == kTraceConversions, "[%s] Triggered API ID = %d \n", __func__, id);
        }
    }
    ctx.apiStatus.changed.fill(false);
}

}  // namespace vemo::iq
