// The extra output: the YUV picture through an engine of its own, or a tap of the Bayer pipe through a write DMA.
#include <vemo/isp.h>

#include "isp/drv/external_output.h"
#include "isp/hal/dma.h"
#include "isp/hal/not_on_this_chip.h"
#include "isp/hal/pipeline.h"
#include "isp/hal/statistics.h"

using namespace vemo::isp;

namespace {

constexpr u32 kRequestThreshold = 11;
constexpr u32 kHighPriorityThreshold = 15;
constexpr u32 kBurst = 32;

bool UsesYuvEngine(u32 kind) {
    return kind == kIspExtWdmaYuv && ISP_IsExtWdam420();
}

IspRect CropOf(IspHalHandle& hal, const IspExtWdmaConfig& config) {
    if (config.kind != kIspExtWdmaPipeCrop && config.kind != kIspExtWdmaPipeCropAtOrigin) {
        return {.x = config.x, .y = config.y, .height = config.height, .width = config.width};
    }
    IspRect crop{};
    ISP_GetISPCrop(hal, kPipe0, &crop);
    if (config.kind == kIspExtWdmaPipeCropAtOrigin) {
        crop.x = 0;
        crop.y = 0;
    }
    return crop;
}

s32 StartBayerTap(IspHalHandle& hal, const IspExtWdmaConfig& config) {
    const u32 wdma = ISP_ExtWdmaGetId();
    if (ISP_WDMABaseAddr(hal, wdma, config.plane0Addr) != 0) {
        return -1;
    }
    ISP_WDMASetLineCnt(hal, wdma, config.height - 1);
    ISP_SetWDMACrop(hal, 0, CropOf(hal, config));

    const bool infrared = config.kind == kIspExtWdmaIr;
    ISP_EnableRawDNWDMAClk(hal, config.kind == kIspExtWdmaRawDenoised);
    ISP_WDMASetPitch(hal, wdma, config.width, config.height, infrared ? kIspPrecision8 : kIspPrecision16);
    if (infrared) {
        ISP_RGBIR_SetMonitorEnable(hal);
    }
    ISP_RAW_Store_Mode(hal, wdma, false, true);
    ISP_WMUXSrc(hal, 0, WriteSourceOf(config.kind));

    ISP_WDMASetHighPri(hal, wdma, true);
    ISP_WDMAReqThd(hal, wdma, kRequestThreshold);
    ISP_WDMAReqHighPriThd(hal, wdma, kHighPriorityThreshold);
    ISP_WDMAReqBustNum(hal, wdma, kBurst);
    ISP_WDMAAuto(hal, wdma, config.autoMode != 0);
    ISP_WdmaEnable(hal, wdma, true, false);
    ISP_WDMASwTrig(hal, wdma);
    return 0;
}

}  // namespace

s32 DrvIsp_ExtWdmaActConfig(IspDrvHandle* handle, IspExtWdmaConfig config) {
    if (!UsesYuvEngine(config.kind)) {
        return StartBayerTap(*handle->hal, config);
    }
    HalIsp_ExtWdmaActConfig(*handle->hal, config);
    return 0;
}

s32 DrvIsp_ExtWdmaActDisable(IspDrvHandle* handle, u32 kind, u32 direct) {
    if (UsesYuvEngine(kind)) {
        HalIsp_ExtWdmaEnable(*handle->hal, false, direct != 0);
    } else {
        ISP_WdmaEnable(*handle->hal, ISP_ExtWdmaGetId(), false, direct != 0);
    }
    return 0;
}

u32 DrvIsp_IsExtWdmaActEnable(IspDrvHandle* handle) {
    return HalIsp_IsExtWdamEnable(*handle->hal);
}

u32 DrvIsp_IsExtWdma420() {
    return ISP_IsExtWdam420();
}

u32 DrvIsp_IsExtWdma2() {
    return ISP_IsExtWdam2();
}
