// The write DMAs that store raw frames, and their compression.
#include <vemo/isp.h>

#include "isp/drv/dma_ids.h"
#include "isp/hal/not_on_this_chip.h"

using namespace vemo::isp;

namespace {

constexpr u32 kHdrStore = 1;
constexpr u32 kHighPriorityThreshold = 15;
constexpr u32 kIdleRequestThreshold = 16;
constexpr u32 kIdleBurst = 32;
constexpr u32 kCompressingDmas = 4;

struct Packing {
    u32 precision;
    bool atMsb;
};

constexpr Packing ChoosePacking(u32 precision, bool pack) {
    if (!pack) {
        return {precision, false};
    }
    switch (precision) {
    case kIspPrecision8:
        return {kIspPrecision8x4, true};
    case kIspPrecision10:
        return {kIspPrecision10x4, true};
    case kIspPrecision12:
        return {kIspPrecision12x4, true};
    case kIspPrecisionCompressed:
        return {kIspPrecisionCompressed, true};
    default:
        return {kIspPrecision16x4, false};
    }
}

}  // namespace

s32 DrvIsp_RawStorePipeConfig(IspDrvHandle* handle, u32 id, IspRawStoreConfig* config) {
    IspHalHandle& hal = *handle->hal;
    const u32 wdma = EngineOf(id);
    const Packing packing = ChoosePacking(config->precision, config->pack != 0);
    config->precision = packing.precision;
    ISP_4Pixel_Data_Pak_AtMsb_To_Wdma(hal, wdma, packing.atMsb);

    ISP_WdmaEnable(hal, wdma, false, false);
    if (wdma == kHdrStore) {
        ISP_WdmaReset(hal, wdma);
    }
    if (ISP_WDMASetPitch(hal, wdma, config->width, config->height, packing.precision) != 0) {
        return -1;
    }
    ISP_RAW_Store_Mode(hal, wdma, config->pack == 0, true);
    ISP_SenDataPrecision(hal, wdma, packing.precision);

    ISP_WDMASetHighPri(hal, wdma, false);
    ISP_WDMAReqThd(hal, wdma, config->requestThreshold);
    ISP_WDMAReqHighPriThd(hal, wdma, kHighPriorityThreshold);
    ISP_WDMAReqBustNum(hal, wdma, config->burstNumber);
    ISP_WDMAAuto(hal, wdma, config->autoMode != 0);
    ISP_WDMAStatusClear(hal, wdma);
    ISP_WdmaEnable(hal, wdma, true, false);
    return 0;
}

s32 DrvIsp_RawStorePipeDisable(IspDrvHandle* handle, u32 id) {
    IspHalHandle& hal = *handle->hal;
    const u32 wdma = EngineOf(id);
    ISP_WdmaEnable(hal, wdma, false, false);
    ISP_WDMAReqThd(hal, wdma, kIdleRequestThreshold);
    ISP_WDMAReqBustNum(hal, wdma, kIdleBurst);
    ISP_RAW_Store_Mode(hal, wdma, false, false);
    return 0;
}

s32 DrvIsp_RawStorePitchAddrConfig(IspDrvHandle* handle, u32 id, u32 pack, u32 width, u32 height, u32 precision,
                                   BusAddr address, u32 compress, u32 frameIndexMode) {
    // The DMA may be running, so it gets the new pitch and the new buffer or neither.
    const Packing packing = ChoosePacking(PrecisionAfterCompression(precision, compress != 0), pack != 0);
    if (!IsWritePrecision(packing.precision) || !IsDmaAddress(address)) {
        return -1;
    }
    IspHalHandle& hal = *handle->hal;
    const u32 wdma = EngineOf(id);
    ISP_DmaFbcEnable(hal, wdma, packing.precision == kIspPrecisionCompressed);
    ISP_4Pixel_Data_Pak_AtMsb_To_Wdma(hal, wdma, packing.atMsb);
    ISP_WDMASetPitch(hal, wdma, width, height, packing.precision);
    ISP_SenDataPrecision(hal, wdma, packing.precision);

    ISP_WDMASetFrameIndexMode(hal, wdma, frameIndexMode != 0);
    ISP_WDMABaseAddr(hal, wdma, address);
    if (frameIndexMode != 0) {
        ISP_WDMABaseAddrEx(hal, wdma, address, 1);
    } else {
        ISP_DMARingBufferEnable(hal, RingChannelOf(id), false);
    }
    return 0;
}

s32 DrvIsp_RawStorePipeUpdateAddr(IspDrvHandle* handle, u32 id, BusAddr address) {
    return ISP_WDMABaseAddr(*handle->hal, EngineOf(id), address);
}

s32 DrvIsp_RawStorePipeTrigger(IspDrvHandle* handle, u32 id) {
    ISP_WDMASwTrig(*handle->hal, EngineOf(id));
    return 0;
}

s32 DrvIsp_WdmaMiuSel(IspDrvHandle* handle, u32 id, u32 miu) {
    ISP_WDMAMiuSel(*handle->hal, EngineOf(id), miu);
    return 0;
}

s32 DrvIsp_WdmaSetFrameIndexMode(IspDrvHandle* handle, u32 id, u32 enable) {
    ISP_WDMASetFrameIndexMode(*handle->hal, EngineOf(id), enable != 0);
    return 0;
}

s32 DrvIsp_WdmaUpdateBaseAddrEx(IspDrvHandle* handle, u32 id, BusAddr address, u32 index) {
    return ISP_WDMABaseAddrEx(*handle->hal, EngineOf(id), address, index);
}

s32 DrvIsp_DMA_WdmaFifoConfig(IspDrvHandle* handle, u32 mode) {
    ISP_WdmaFifoConfig(*handle->hal, mode);
    return 0;
}

s32 DrvIsp_DMA_FbcInit(IspDrvHandle* handle, u32 precision) {
    if (precision != kIspPrecisionCompressed) {
        ISP_DmaCompressEnable(handle->hal);
        for (u32 wdma = 0; wdma < kCompressingDmas; ++wdma) {
            ISP_DmaFbcEnable(*handle->hal, wdma, false);
        }
    }
    return 0;
}

s32 DrvIsp_DMA_FbcEnable(IspDrvHandle* handle, u32 id, u32 enable) {
    return ISP_DmaFbcEnable(*handle->hal, EngineOf(id), enable != 0);
}

s32 DrvIsp_DMA_FbcVsyncSelection(IspDrvHandle* handle, u32 selection) {
    return ISP_DmaFbcVsyncSelection(*handle->hal, selection);
}

s32 DrvIsp_DMA_CompressEnable(IspDrvHandle* handle, u32) {
    return ISP_DmaCompressEnable(handle->hal);
}
