// The single settings of the statistics engines that requests from user space reach.
#include <vemo/isp.h>

#include "isp/hal/focus.h"
#include "isp/hal/not_on_this_chip.h"
#include "isp/hal/statistics.h"

using namespace vemo::isp;

s32 DrvIsp_AWB_StatsEnable(IspDrvHandle* handle, u32 enable) {
    ISP_AWB_StatsEnable(*handle->hal, enable != 0);
    return 0;
}

s32 DrvIsp_AWB_GetStatsEnable(IspDrvHandle* handle, u8* enabled) {
    *enabled = ISP_AWB_GetStatsEnable(*handle->hal);
    return 0;
}

s32 DrvIsp_AWB_SourceSelect(IspDrvHandle* handle, u32 source) {
    return ISP_AWB_SourceSelect(*handle->hal, source);
}

s32 DrvIsp_AWB_GetSourceSelect(IspDrvHandle* handle, u32* source) {
    *source = ISP_AWB_GetSourceSelect(*handle->hal);
    return 0;
}

s32 DrvIsp_SetHistoWins(IspDrvHandle* handle, const IspHistoWindow* window, u32 histogram) {
    return window != nullptr ? ISP_HISTO_SetWins(*handle->hal, *window, histogram) : 0;
}

s32 DrvIsp_GetHistoWins(IspDrvHandle* handle, IspHistoWindow* window, u32 histogram) {
    return window != nullptr ? ISP_HISTO_GetWins(*handle->hal, *window, histogram) : 0;
}

s32 DrvIsp_GetAfWin(IspDrvHandle* handle, IspAfWindow* window, u32 index) {
    return window != nullptr ? ISP_AF_GetWins(*handle->hal, *window, index) : 0;
}

s32 DrvIsp_SetAfROIMode(IspDrvHandle* handle, u16 mode, u16 count) {
    return ISP_AF_SetROIMode(*handle->hal, mode, count);
}

s32 DrvIsp_GetAfROIMode(IspDrvHandle* handle, u16* mode, u16* count) {
    ISP_AF_GetROIMode(*handle->hal, *mode, *count);
    return 0;
}

s32 DrvIsp_SetAfYParam(IspDrvHandle* handle, u8 r, u8 g, u8 b) {
    ISP_AF_SetYParam(*handle->hal, {r, g, b});
    return 0;
}

s32 DrvIsp_GetAfYParam(IspDrvHandle* handle, u8* r, u8* g, u8* b) {
    const IspAfYParam weights = ISP_AF_GetYParam(*handle->hal);
    *r = weights.r;
    *g = weights.g;
    *b = weights.b;
    return 0;
}

s32 DrvIsp_SetAfSource(IspDrvHandle* handle, const u8* source) {
    return ISP_AF_SourceSelect(*handle->hal, *source);
}

s32 DrvIsp_GetAfSource(IspDrvHandle* handle, u8* source) {
    *source = static_cast<u8>(ISP_AF_GetSourceSelect(*handle->hal));
    return 0;
}

s32 DrvIsp_SetAfFilterAttr(IspDrvHandle* handle, const IspAfFilterAttr* attr) {
    return ISP_AF_SetFilterAttr(*handle->hal, attr);
}

s32 DrvIsp_GetAfFilterAttr(IspDrvHandle* handle, IspAfFilterAttr* attr) {
    return ISP_AF_GetFilterAttr(*handle->hal, attr);
}

s32 DrvIsp_SetAfFilterSq(IspDrvHandle* handle, const IspAfFilterSq* square) {
    return ISP_AF_SetFilterSq(*handle->hal, square);
}

s32 DrvIsp_GetAfFilterSq(IspDrvHandle* handle, IspAfFilterSq* square) {
    return ISP_AF_GetFilterSq(*handle->hal, square);
}

s32 DrvIsp_SetAfPreFilter(IspDrvHandle* handle, const IspAfPreFilter* filter) {
    return ISP_AF_SetPreFilter(*handle->hal, filter);
}

s32 DrvIsp_GetAfPreFilter(IspDrvHandle* handle, IspAfPreFilter* filter) {
    return ISP_AF_GetPreFilter(*handle->hal, filter);
}

s32 DrvIsp_SetAfYMap(IspDrvHandle* handle, const IspAfYMap* map) {
    return ISP_AF_SetYMap(*handle->hal, map);
}

s32 DrvIsp_GetAfYMap(IspDrvHandle* handle, IspAfYMap* map) {
    return ISP_AF_GetYMap(handle->hal, map);
}

s32 DrvIsp_SetAfLdg(IspDrvHandle* handle, const IspAfLdg* ldg) {
    return ISP_AF_SetLdg(*handle->hal, ldg);
}

s32 DrvIsp_GetAfLdg(IspDrvHandle* handle, IspAfLdg* ldg) {
    return ISP_AF_GetLdg(handle->hal, ldg);
}
