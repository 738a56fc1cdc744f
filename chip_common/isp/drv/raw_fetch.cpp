// The read DMAs that feed raw frames into the pipes, and their rings.
#include <vemo/isp.h>

#include "base/math.h"
#include "isp/drv/dma_ids.h"
#include "isp/hal/engines.h"
#include "isp/hal/not_on_this_chip.h"
#include "isp/hal/pipeline.h"

using namespace vemo;
using namespace vemo::isp;

namespace {

constexpr u32 kRingsPerFrame = 4;

constexpr u32 PipeOf(u32 id) {
    constexpr u32 kLastPipeId = 3;
    return id <= kLastPipeId ? id : kPipe0;
}

void SetInputFormat(IspHalHandle& hal, u32 pipe, const IspRawFetchConfig& config) {
    ISP_SenBayerFmt(hal, pipe, config.bayerOrder);
    ISP_SenDataType(hal, pipe, config.dataType);
    if (config.dataType == kIspDataYuv) {
        ISP_SenYCOrder(hal, pipe, config.ycOrder);
    }
}

void SetStartCondition(IspHalHandle& hal, u32 rdma, const IspRawFetchConfig& config) {
    const bool automatic = static_cast<u8>(config.autoMode) != 0;
    ISP_RDMAAuto(hal, rdma, automatic);
    ISP_WdmaGenVsyncLineToRdma(hal, rdma, static_cast<u16>(config.vsyncLine));
    ISP_RdmaVsyncFromLineOrExt(hal, rdma, static_cast<u16>(config.vsyncFromLine) != 0);
    if (automatic) {
        ISP_RdmaAutoTriggerModeSelect(hal, rdma, static_cast<u16>(config.autoTriggerMode));
    }
}

}  // namespace

s32 DrvIsp_RawFetchPipeConfig(IspDrvHandle* handle, u32 id, const IspRawFetchConfig* config) {
    if (!DrvIsp_IsOpen(handle)) {
        return -1;
    }
    IspHalHandle& hal = *handle->hal;
    const u32 rdma = EngineOf(id);
    const u16 lead = static_cast<u16>(config->lead);

    ISP_RDMAEnable(hal, rdma, false);
    if (ISP_RDMASetPitch(hal, rdma, config->width, config->height, config->precision, config->pitch, lead) != 0) {
        return -1;
    }
    ISP_RAW_Fetch_Mode(hal, rdma, config->pack == 0, true);
    SetInputFormat(hal, PipeOf(id), *config);
    if (config->requestThreshold != 0) {
        ISP_RDMAReqThd(hal, rdma, config->requestThreshold);
    }
    if (config->burstNumber != 0) {
        ISP_RDMAReqBustNum(hal, rdma, config->burstNumber);
    }
    ISP_RMUXSrc(hal, rdma, 1);
    SetStartCondition(hal, rdma, *config);
    ISP_InterfaceClkEnable(hal, PipeOf(id), true);
    ISP_RDMAEnable(hal, rdma, true);
    return 0;
}

s32 DrvIsp_RawFetchPipeDisable(IspDrvHandle* handle, u32 id) {
    IspHalHandle& hal = *handle->hal;
    const u32 rdma = EngineOf(id);
    ISP_RDMAEnable(hal, rdma, false);
    ISP_RAW_Fetch_Mode(hal, rdma, false, false);
    ISP_RMUXSrc(hal, rdma, 0);
    return 0;
}

s32 DrvIsp_RawFetchPitchAddrConfig(IspDrvHandle* handle, u32 id, u32 width, u32 height, u32 precision, BusAddr address,
                                   u32 compress, u32 ring, u32 pitch, u32 lead) {
    // The DMA may be running, so it gets the new pitch and the new buffer or neither.
    precision = PrecisionAfterCompression(precision, compress != 0);
    if (!DrvIsp_IsOpen(handle) || !IsReadPrecision(precision) || !IsDmaAddress(address)) {
        return -1;
    }
    IspHalHandle& hal = *handle->hal;
    const u32 rdma = EngineOf(id);
    ISP_DmaFbdEnable(hal, rdma, precision == kIspPrecisionCompressed);
    ISP_RDMASetPitch(hal, rdma, width, height, precision, pitch, lead);
    ISP_RDMASetFrameIndexMode(hal, rdma, true);
    ISP_RDMABaseAddrEx(hal, rdma, address, 0);
    ISP_RDMABaseAddrEx(hal, rdma, address, 1);
    ISP_DMASetRingBufferSize(hal, rdma, (ring != 0 ? DivRoundUp(height, kRingsPerFrame) : height) - 1);
    return 0;
}

s32 DrvIsp_RawFetchPipeUpdateAddr(IspDrvHandle* handle, u32 id, BusAddr address) {
    return ISP_RDMABaseAddr(*handle->hal, EngineOf(id), address);
}

s32 DrvIsp_RawFetchPipeTrigger(IspDrvHandle* handle, u32 id) {
    ISP_RDMASwTrig(*handle->hal, EngineOf(id));
    return 0;
}

s32 DrvIsp_RdmaMiuSel(IspDrvHandle* handle, u32 id, u32 miu) {
    ISP_RDMAMiuSel(*handle->hal, EngineOf(id), miu);
    return 0;
}

s32 DrvIsp_RdmaSetFrameIndexMode(IspDrvHandle* handle, u32 id, u32 enable) {
    ISP_RDMASetFrameIndexMode(*handle->hal, EngineOf(id), enable != 0);
    return 0;
}

s32 DrvIsp_RdmaUpdateBaseAddrEx(IspDrvHandle* handle, u32 id, BusAddr address, u32 index) {
    return ISP_RDMABaseAddrEx(*handle->hal, EngineOf(id), address, index);
}

s32 DrvIsp_DMA_ResetRdmaTrigger(IspDrvHandle* handle) {
    ISP_RDMAReset(*handle->hal, 0);
    ISP_DNREngineSWReset(*handle->hal, true);
    ISP_DNREngineSWReset(*handle->hal, false);
    return 0;
}

s32 DrvIsp_DMA_RingBufferEnable(IspDrvHandle* handle, u32 id, u32 enable) {
    ISP_DMARingBufferEnable(*handle->hal, RingChannelOf(id), enable != 0);
    return 0;
}

s32 DrvIsp_DMA_RingBufferSetSize(IspDrvHandle* handle, u32 id, u32 lastLine) {
    ISP_DMASetRingBufferSize(*handle->hal, EngineOf(id), lastLine);
    return 0;
}

s32 DrvIsp_DMA_DoubleBuffEnable(IspDrvHandle* handle, u32, u32 enable) {
    ISP_DMA_DBF_Enable(*handle->hal, enable != 0);
    return 0;
}

s32 DrvIsp_DMA_FbdEnable(IspDrvHandle* handle, u32 id, u32 enable) {
    return ISP_DmaFbdEnable(*handle->hal, EngineOf(id), enable != 0);
}

s32 DrvIsp_DMA_FbdFrameWidth(IspDrvHandle* handle, u32 id, u32 width) {
    ISP_DmaFbdFrameWidth(*handle->hal, EngineOf(id), width);
    return 0;
}
