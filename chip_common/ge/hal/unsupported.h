// What other engines of the family have and this one lacks. None of these touches a register.
#pragma once

#include "ge/hal/engine.h"

namespace vemo::ge {

template <typename... Arguments>
constexpr Status Unsupported(GeHalContext&, Arguments...) {
    return Status::NotSupported;
}

// The translation table.
constexpr auto GE_SetTLBMode = Unsupported<u32>;
constexpr auto GE_GetTLBSRCADDR = Unsupported<u64*>;
constexpr auto GE_GetTLBDSTADDR = Unsupported<u64*>;
constexpr auto GE_SetTLBSrcBaseAddr = Unsupported<u64>;
constexpr auto GE_SetTLBDstBaseAddr = Unsupported<u64>;
constexpr auto GE_FlushTLBTable = Unsupported<bool>;
constexpr auto GE_SetTLBTag = Unsupported<u16>;
constexpr auto GE_StopFlushTLB = Unsupported<>;

// Tiled buffers, smooth trapezoid edges and the DFB colour mask.
constexpr auto GE_SetSrcTile = Unsupported<bool>;
constexpr auto GE_SetDstTile = Unsupported<bool>;
constexpr auto GE_EnableTrapezoidAA = Unsupported<bool>;
constexpr auto GE_EnableTrapSubPixCorr = Unsupported<bool>;
constexpr auto GE_SetDFBBldSrcColorMask = Unsupported<GfxColour>;

// Further register banks.
constexpr auto GEWD_ReadReg = Unsupported<u32>;
constexpr auto GEWD_WriteReg = Unsupported<u32, u16>;
constexpr u16 GE2_ReadReg(GeHalContext&, u32) {
    return 0;
}
constexpr bool GE_Map_Share_RegEX(u32) {
    return false;
}

}  // namespace vemo::ge
