// The driver's entries for what this engine lacks.
#pragma once

#include "ge/drv/driver.h"
#include "ge/hal/unsupported.h"

namespace vemo::ge {

template <auto halFunction>
constexpr auto kPassedOn = [](GeDrvContext& drv, auto... arguments) { return halFunction(drv.hal, arguments...); };

// Drawing goes on without these, so the register layer's refusal is no failure.
template <auto halFunction>
constexpr auto kTriedOnly = [](GeDrvContext& drv, auto... arguments) {
    halFunction(drv.hal, arguments...);
    return Status::Ok;
};

constexpr auto KDrv_GE_EnableTrapezoidAA = kPassedOn<GE_EnableTrapezoidAA>;
constexpr auto KDrv_GE_EnableTrapSubPixCorr = kPassedOn<GE_EnableTrapSubPixCorr>;
constexpr auto KDrv_GE_SetDFBBldSrcColorMask = kTriedOnly<GE_SetDFBBldSrcColorMask>;

constexpr auto KDrv_GE_SetTLBMode = kTriedOnly<GE_SetTLBMode>;
constexpr auto KDrv_GE_GetTLBSRCADDR = kTriedOnly<GE_GetTLBSRCADDR>;
constexpr auto KDrv_GE_GetTLBDSTADDR = kTriedOnly<GE_GetTLBDSTADDR>;
constexpr auto KDrv_GE_SetTLBSrcBaseAddr = kTriedOnly<GE_SetTLBSrcBaseAddr>;
constexpr auto KDrv_GE_SetTLBDstBaseAddr = kTriedOnly<GE_SetTLBDstBaseAddr>;
constexpr auto KDrv_GE_TLBFlushTable = kTriedOnly<GE_FlushTLBTable>;
constexpr auto KDrv_GE_SetTLBTag = kTriedOnly<GE_SetTLBTag>;
constexpr auto KDrv_GE_StopTLBFlush = kTriedOnly<GE_StopFlushTLB>;

constexpr Status KDrv_GE_BitBltByTwoSourceBuffer(GeDrvContext&, const GfxBuffer&, const GfxTwoSourceDraw&, u32) {
    return Status::NotSupported;
}

// The framework's way into suspend and resume. This engine's is KDrv_GE_SetPowerState.
constexpr Status KDrv_GE_STR_SetPowerState(u32) {
    return Status::Ok;
}

}  // namespace vemo::ge
