// The auto-focus statistics engine. Results are 0, or -1 for a value out of range or a null block.
#pragma once

#include <vemo/isp_stats.h>

#include "isp/hal/handle.h"

namespace vemo::isp {

// `loadDefaults` also sets the registers that no record reaches.
void ISP_AF_StatsEnable(IspHalHandle& hal, bool enable, bool loadDefaults);
s32 ISP_AF_SourceSelect(IspHalHandle& hal, u32 source);
u32 ISP_AF_GetSourceSelect(IspHalHandle& hal);

// Windows go in in pixels and come back in pairs of pixels.
s32 ISP_AF_SetWins(IspHalHandle& hal, const IspAfWindow& window, u32 index);
s32 ISP_AF_GetWins(IspHalHandle& hal, IspAfWindow& window, u32 index);
u32 ISP_AF_GetNumWins();
s32 ISP_AF_SetROIMode(IspHalHandle& hal, u32 mode, u32 count);
void ISP_AF_GetROIMode(IspHalHandle& hal, u16& mode, u16& count);

void ISP_AF_SetYParam(IspHalHandle& hal, const IspAfYParam& weights);
IspAfYParam ISP_AF_GetYParam(IspHalHandle& hal);
s32 ISP_AF_SetFilterAttr(IspHalHandle& hal, const IspAfFilterAttr* attr);
s32 ISP_AF_GetFilterAttr(IspHalHandle& hal, IspAfFilterAttr* attr);
s32 ISP_AF_SetFilterSq(IspHalHandle& hal, const IspAfFilterSq* square);
s32 ISP_AF_GetFilterSq(IspHalHandle& hal, IspAfFilterSq* square);
s32 ISP_AF_SetPreFilter(IspHalHandle& hal, const IspAfPreFilter* filter);
s32 ISP_AF_GetPreFilter(IspHalHandle& hal, IspAfPreFilter* filter);
s32 ISP_AF_SetYMap(IspHalHandle& hal, const IspAfYMap* map);
s32 ISP_AF_SetLdg(IspHalHandle& hal, const IspAfLdg* ldg);

// Each programs one block of `config`, after replacing an empty one with the built-in default.
void HalIsp_AF_FilterAttrConfig(IspHalHandle& hal, IspAfConfig& config);
void HalIsp_AF_FilterSqConfig(IspHalHandle& hal, IspAfConfig& config);
void HalIsp_AF_YParamConfig(IspHalHandle& hal, IspAfConfig& config);
void HalIsp_AF_PreFilterConfig(IspHalHandle& hal, IspAfConfig& config);
void HalIsp_AF_YMapConfig(IspHalHandle& hal, IspAfConfig& config);
void HalIsp_AF_LdgConfig(IspHalHandle& hal, IspAfConfig& config);

}  // namespace vemo::isp
