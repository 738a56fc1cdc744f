// The two requests to auto-white-balance that have no control id: one light value's row of AlgoAwbAttr.weightByLv.
#pragma once

#include <vemo/algo_api.h>

namespace vemo::control {

// They answer ALGO_IF_BAD_INDEX for a light value above 17.
s32 DrvAlgo_IF_AWB_SetCTWeight(AwbContext& awb, u32 lv, const u16 weights[AWB_LIGHT_AREAS]);
s32 DrvAlgo_IF_AWB_GetCTWeight(AwbContext& awb, u32 lv, u16 weights[AWB_LIGHT_AREAS]);

}  // namespace vemo::control
