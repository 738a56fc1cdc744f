/*
 * Implements the operations of the engine's function table, which IQ_InitFuncPtr copies into the
 * context. The functions here read or change a field of the context and return 0. Changing the
 * orientation also requests the blocks that depend on it; the trigger and the calibration entries
 * are defined elsewhere.
 */
#include "ispalgo/iq/operations.h"

#include "ispalgo/iq/calibration.h"
#include "ispalgo/iq/triggers.h"

namespace vemo::iq {
namespace {

// The engine is version 0.1.2. A stored set of user structures is checked against the last two numbers.
constexpr u32 kInterfaceMajor = 1;
constexpr u32 kInterfaceMinor = 2;

s32 pIQ_GetIQVersion(IqContext& ctx, u32* tuning, u32* major, u32* minor) {
    *tuning = ctx.version;
    *major = kInterfaceMajor;
    *minor = kInterfaceMinor;
    return 0;
}

s32 pIQ_SetIQVersion(IqContext& ctx, const u32* tuning) {
    ctx.version = *tuning;
    return 0;
}

s32 pIQ_GetIQParaInitStatus(IqContext& ctx, u8* ready) {
    *ready = ctx.ready;
    return 0;
}

s32 pIQ_GetIsoInd(IqContext& ctx, u32* step) {
    *step = ctx.iso.step;
    return 0;
}

s32 pIQ_SetParaMode(IqContext& ctx, const u32* mode) {
    // Whatever is not Night becomes Day, so the context holds one of these two.
    ctx.paraMode = ParaMode{*mode} == ParaMode::Night ? ParaMode::Night : ParaMode::Day;
    return 0;
}

s32 pIQ_GetParaMode(IqContext& ctx, u32* mode) {
    *mode = static_cast<u32>(ctx.paraMode);
    return 0;
}

s32 pIQ_SetFastMode(IqContext& ctx, u8 fast) {
    ctx.fastMode = fast;
    return 0;
}

s32 pIQ_GetFastMode(IqContext& ctx, u8* fast) {
    *fast = ctx.fastMode;
    return 0;
}

s32 pIQ_SetMirrorFlip(IqContext& ctx, u32 orientation) {
    ctx.orientation = Orientation(orientation);
    // What these blocks write depends on the orientation, so they have to be done again.
    for (const IqBlockId block : {ENU_ALSC, ENU_NR3D, ENU_PFC}) {
        RequestBlock(ctx, block);
    }
    return 0;
}

// The entries are matched by position and must follow the order of IqFuncPtr. Some share a
// signature, such as the two getters that fill a u8, so the compiler would not notice if they were
// swapped.
constexpr IqFuncPtr kOperations = {
    pIQ_GetIQVersion,   pIQ_SetIQVersion,    pIQ_GetIQParaInitStatus, pIQ_GetIsoInd,      pIQ_IQTrigger,
    pIQ_SetParaMode,    pIQ_GetParaMode,     pIQ_SetFastMode,         pIQ_GetFastMode,    pIQ_SetMirrorFlip,
    pIQ_Cali_OBC_Apply, pIQ_Cali_ALSC_Apply, pIQ_Cali_LSC_Apply,      pIQ_Cali_SDC_Apply,
};

}  // namespace

void IQ_InitFuncPtr(IqContext& ctx) {
    ctx.ops = kOperations;
}

}  // namespace vemo::iq
