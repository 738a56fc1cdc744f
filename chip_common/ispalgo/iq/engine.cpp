// The engine's life: start-up, the two passes of a frame, and release.
#include <vemo/iq.h>

#include "base/memory.h"
#include "ispalgo/iq/api/dispatch.h"
#include "ispalgo/iq/block_switches.h"
#include "ispalgo/iq/compute.h"
#include "ispalgo/iq/debug_log.h"
#include "ispalgo/iq/debug_switches.h"
#include "ispalgo/iq/operations.h"
#include "ispalgo/iq/patches.h"
#include "ispalgo/iq/triggers.h"

namespace vemo::iq {
namespace {

// The camera core moves from one IQ set to the next, so every call says which.
void Bind(IqContext& ctx, IqInputParam* input, IspShadow* shadow) {
    ctx.input = input;
    ctx.shadow = shadow;
    ctx.frameCount = input->frameCount;
}

// Notes the picture's size, and says whether it changed.
bool IQ_ResolutionCheck(IqContext& ctx) {
    const u16 width = ctx.input->width;
    const u16 height = ctx.input->height;
    const bool changed = width != ctx.width || height != ctx.height;
    ctx.width = width;
    ctx.height = height;
    return changed;
}

// The gain tables go into the context before the ISO step is looked up. The mode that
// IQ_ISOIndexGet returns is dropped, since start-up uses IQ_PA_INIT whatever the step.
void IQ_GetParamFromCfg(IqContext& ctx) {
    ReadItem<IQ_ISO_GAIN_TBL_A>(ctx.store, ctx.iso.dayGains);
    ReadItem<IQ_ISO_GAIN_TBL_B>(ctx.store, ctx.iso.nightGains);
    ReadItem<IQ_ISO_REMAP_TBL>(ctx.store, ctx.iso.remap);
    IQ_ISOIndexGet(ctx);
    IQ_ParamSetSwitch(ctx, IQ_PA_INIT, IQ_BLOCK_SLOTS);
}

void hal_IQ_InitParameters(IqContext& ctx) {
    ResetMotionScales(ctx.nr3d);
    if (ctx.input->pipeMode == IQ_PIPE_YUV) {
        IQ_Yuv2Bayer_Init(ctx);
    }
}

void IQ_InitParameters(IqContext& ctx) {
    // The marks are cleared ahead of everything else. Clearing them further down would wipe the
    // marks of whatever had been written by then.
    Clear(ctx.shadow->dirty);
    Clear(ctx.shadow->mload.changed);
    hal_IQ_InitTriggerMode(ctx);
    // Called for its side effect: with the size noted here, the first run sees a change only if
    // the size differs from the one at start-up.
    IQ_ResolutionCheck(ctx);
    IQ_GetParamFromCfg(ctx);

    hal_IQ_API20_InitParameters(ctx);
    IQ_API20_IPMode_Update(ctx);
    pIQ_IQTrigger(ctx, IQ_PA_MAX, IQ_BLOCK_SLOTS);
    hal_IQ_InitParameters(ctx);
}

// The blocks that follow something other than the steps.
void hal_DoIQ(IqContext& ctx) {
    if (ctx.input->awbMatrixValid == 1) {
        Compute(ctx, ENU_CCM);
    }
    if (ctx.colorToGray) {
        Compute(ctx, ENU_YCUVM10);
    }
    if (ctx.input->pipeMode == IQ_PIPE_HDR) {
        Compute(ctx, ENU_HDR);
    }
    IQ_Patch_NR3D_bAEAccControlMdThGain(ctx);
}

void Run(IqContext& ctx) {
    // Keeps this value, which start-up passes too, unless the debug trigger puts a block of its
    // own here.
    u32 block = IQ_BLOCK_SLOTS;
    const bool requested = IQ_Debug_Check(ctx, block);
    if (requested) {
        IQ_Trigger_Froce(ctx);
    }
    const bool userChanged = IQ_API20_Trigger_CHK(ctx);
    if (userChanged) {
        IQ_Trigger_API(ctx);
    }

    IqTriggerMode stale = IQ_ISOIndexGet(ctx);
    if (IQ_ResolutionCheck(ctx)) {
        // A new size outranks whatever the ISO lookup found.
        stale = IQ_PA_ISO_CCT;
    } else if (stale == IQ_PA_PENDING && !requested && !userChanged) {
        // A pending mode with neither a request nor a user change behind it leaves nothing to do.
        stale = IQ_PA_IDLE;
    }
    IQ_ParamSetSwitch(ctx, stale, block);
    hal_DoIQ(ctx);
    // Read after the blocks have been computed, so that the reported value belongs to this run.
    ctx.shadow->iqInfo.shadingColorTemp = ctx.blocks.alsc.current.IQ_ALSC_CCT_THR;
}

// The black level is shared out around the digital gain, and must change in the same frame as it.
void FollowGains(IqContext& ctx) {
    const FrameGains gains{ctx.input->totalGain, ctx.input->ispGain, ctx.input->shortIspGain};
    // The gains of the last frame are kept in the context, so an unchanged frame costs only this
    // comparison.
    if (gains != ctx.gains) {
        ctx.gains = gains;
        Compute(ctx, ENU_OBC);
        Compute(ctx, ENU_OBC_P1);
    }
}

s32 hal_DoIQPerFrame(IqContext& ctx) {
    FollowGains(ctx);
    Compute(ctx, ENU_WDRLOC);
    IQ_Patch_NR3D_bAEAccControlMdThGain(ctx);

    // The switch to grey goes with the infrared light, so it does not wait for the next IQ run.
    if (ctx.apiStatus.changed[IQ_API_ColorToGray]) {
        hal_IQ_API20_SET_ALL(ctx, IQ_API_ColorToGray);
        if (BuildAndWrite(ctx, ENU_YCUVM10, ctx.iso.step, ctx.triggers.doIPMode[ENU_YCUVM10], __func__) != 0) {
            // The changed flag stays set, so a later call can try again. The gamma update and the
            // debug log are skipped for this frame, and DoIqPerFrame still returns 0.
            return -1;
        }
        ctx.apiStatus.changed[IQ_API_ColorToGray] = false;
    }
    if (IsEnabled(ctx.api.adaptiveGamma) && IsEnabled(ctx.api.rgbGamma)) {
        // The user's curve is put back first and the block computed after it. This repeats on
        // every frame while both settings are enabled.
        hal_IQ_API20_SET_ALL(ctx, IQ_API_RGBGamma);
        Compute(ctx, ENU_GAMA_C2A_ISP);
    }
    IQ_Debug_Log(ctx);
    return 0;
}

bool CanRun(const IqInputParam* input, const IspShadow* shadow) {
    return input != nullptr && input->control != nullptr && shadow != nullptr;
}

u8* ControlWord(const IqInputParam* input, u32 index) {
    if (input == nullptr || input->control == nullptr || index >= IQ_CTRL_WORDS) {
        return nullptr;
    }
    // The index counts words, not bytes: index 3 is at byte 12.
    return reinterpret_cast<u8*>(input->control) + index * sizeof(u32);
}

}  // namespace
}  // namespace vemo::iq

using namespace vemo::iq;

IqContext* IqInit(CfgDbgBuf* store, IqInputParam* input, IspShadow* shadow, u32) {
    if (store == nullptr || !CanRun(input, shadow)) {
        return nullptr;
    }
    vemo::Owned<IqContext> ctx = vemo::New<IqContext>();
    if (!ctx) {
        return nullptr;
    }
    // Bind replaces the input and the shadow on every call, but not the store, so this pointer has
    // to stay valid for as long as the context uses it.
    ctx->store = store;
    ctx->input = input;
    ctx->shadow = shadow;
    IQ_InitFuncPtr(*ctx);
    IQ_InitParameters(*ctx);
    ctx->ready = true;
    // From here the caller owns the context and gives it back through IqRelease.
    return ctx.Leak();
}

s32 IqRelease(IqContext* ctx) {
    vemo::Delete(ctx);
    return 0;
}

s32 DoIq(IqContext* ctx, IqInputParam* input, IspShadow* shadow) {
    if (ctx != nullptr && CanRun(input, shadow)) {
        Bind(*ctx, input, shadow);
        // Again only the low byte counts. With the switch off the new input and shadow stay bound,
        // but no block is computed.
        if (static_cast<u8>(input->control->runEnable) != 0) {
            Run(*ctx);
        }
    }
    return 0;
}

s32 DoIqPerFrame(IqContext* ctx, IqInputParam* input, IspShadow* shadow) {
    if (ctx != nullptr && CanRun(input, shadow)) {
        Bind(*ctx, input, shadow);
        hal_DoIQPerFrame(*ctx);
    }
    return 0;
}

// A missing record or an index out of range makes this do nothing.
void IQ_Property_Set(IqInputParam* input, u32 index, u32 value) {
    if (u8* word = ControlWord(input, index)) {
        std::memcpy(word, &value, sizeof value);
    }
}

u32 IQ_Property_Get(const IqInputParam* input, u32 index) {
    const u8* word = ControlWord(input, index);
    // The 0 for a missing word looks the same as a stored 0.
    return word != nullptr ? LoadElement(word, sizeof(u32), 0) : 0;
}
