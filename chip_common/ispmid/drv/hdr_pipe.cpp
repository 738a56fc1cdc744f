#include "ispmid/drv/hdr_pipe.h"

#include "base/math.h"
#include "ispmid/drv/raw_dma.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kRingsPerFrame = 4;
constexpr u32 kFifosForHdr = 1;
constexpr u32 kFifosApart = 0;

struct RingFormat {
    IspPrecision precision;
    CameraPixelFormat format;
    const char* trace;
};

constexpr RingFormat kRingFormats[] = {
    {kIspPrecision8, kCameraBayer8, "HDR 8-bits\n"},
    {kIspPrecision10, kCameraBayer10, "HDR 10-bits\n"},
    {kIspPrecision12, kCameraBayer12, "HDR 12-bits\n"},
    {kIspPrecision16, kCameraBayer16, "HDR 16-bits\n"},
};

const RingFormat& RingFormatOf(const ChData& data) {
    return *std::ranges::find(kRingFormats, data.hdrPrecision, &RingFormat::precision);
}

// 10 and 12 bits are compressed to a byte a pixel.
constexpr u32 LineBytes(u32 width, IspPrecision precision) {
    return AlignUp(precision == kIspPrecision16 ? 2 * width : width, kDmaAlignment);
}

bool FitsOnChip(const ChData& data) {
    return DrvIsp_IMI_ReservedSize() != 0 && !data.IsRotated() && data.InputSize().width <= DrvIsp_IMI_GetWidthLimit();
}

void UseOnChipMemory(const CameraRawStoreCfg& store) {
    const HdrPipeBuffer& buffer = *gCore.hdrBuffer;
    DrvIsp_DMA_RingBufferSetSize(Isp(), kPipe1, DivRoundUp(buffer.size, std::max(buffer.width, 1u)) - 1);
    VEMO_LOG_IF(store.frameIndex == 0 || store.packing != kIspPrecisionCompressed,
                "\n[IMI Warning] HDR IMI enabled in Non-RingMode & Non-FBC......");
}

s32 StartRing(const ChData& data) {
    const HdrPipeBuffer* buffer = gCore.hdrBuffer.Get();
    const ImageSize input = data.InputSize();
    if (buffer == nullptr || input.width > buffer->width || input.height > buffer->height) {
        ISP_INFO("%s,line:%d error!", "CameraIsp_HdrPipeInit", __LINE__);
        return kFailed;
    }
    ISP_DEBUG("HDR_P1 (w,h) = (%d, %d), Depth = %d\n", input.width, input.height, data.hdrPrecision);
    ISP_DEBUG("%s", RingFormatOf(data).trace);
    DrvIsp_DMA_DoubleBuffEnable(Isp(), kPipe1, false);
    DrvIsp_DMA_WdmaFifoConfig(Isp(), kFifosForHdr);

    CameraRawStoreCfg store = HdrStoreRequest(data, buffer->bus);
    const s32 stored = CameraIsp_WdmaConfig(kCameraNodePipe1, store);
    DrvIsp_IMI_Enable(Isp(), data.onChipHdrBuffer, buffer->bus);
    if (data.onChipHdrBuffer) {
        UseOnChipMemory(store);
    }
    const s32 fetched = CameraIsp_RdmaConfig(kPipe1, HdrFetchRequest(data, buffer->bus));
    return stored == kOk && fetched == kOk ? kOk : kFailed;
}

void StopFetch(u32 pipe) {
    DrvIsp_RawFetchPipeDisable(Isp(), pipe);
    DrvIsp_DMA_FbdEnable(Isp(), pipe, false);
}

void StopRing() {
    DrvIsp_RawStorePipeDisable(Isp(), kPipe1);
    StopFetch(kPipe1);
    DrvIsp_DMA_CompressEnable(Isp(), false);
    DrvIsp_DMA_FbcEnable(Isp(), kPipe1, false);
    DrvIsp_DMA_WdmaFifoConfig(Isp(), kFifosApart);
    DrvIsp_HDREnable(Isp(), false);
    DrvIsp_DMA_RingBufferEnable(Isp(), kPipe1, false);
    DrvIsp_WdmaSetFrameIndexMode(Isp(), kPipe1, false);
    DrvIsp_RdmaSetFrameIndexMode(Isp(), kPipe1, false);
}

}  // namespace

u32 HdrRingLines(u32 height) {
    return DivRoundUp(height, kRingsPerFrame);
}

s32 CameraIsp_HdrPipeAllocateBuffer(u32 pipe, const CameraOpenAttr& attr, ChData& data) {
    const bool wholeFrame = g_nIspSkipFuncFlag.Has(kForceFrameBuffer);
    const bool needed = wholeFrame || (attr.mode == kIspModeRealTimeHdr && pipe == kPipe0);
    // A buffer that exists may be in use by a DMA.
    if (!needed || gCore.hdrBuffer) {
        return kOk;
    }

    const ImageSize input = data.InputSize();
    const u32 pitch = LineBytes(input.width, wholeFrame ? kIspPrecision16 : data.hdrPrecision);
    HdrPipeBuffer buffer{.owner = data.id,
                         .width = input.width,
                         .height = input.height,
                         .pitch = pitch,
                         .size = pitch * (wholeFrame ? input.height : HdrRingLines(input.height))};

    data.onChipHdrBuffer = data.onChipHdrBuffer && FitsOnChip(data);
    if (data.onChipHdrBuffer && attr.imiAddress != BusAddr{}) {
        buffer.size = DrvIsp_IMI_ReservedSize();
        buffer.bus = attr.imiAddress;
    } else {
        buffer.memory = CameraAllocDmaBuffer(data.id, attr.allocator, "HDR_BUF", buffer.size, Mapping::Uncached);
        if (!buffer.memory) {
            ISP_ERROR("[%s] Fail to allocate HDR buffer!!!!!\n", __func__);
            return kFailed;
        }
        buffer.bus = buffer.memory.Bus();
        if (wholeFrame) {
            buffer.memory.Zero();
        }
    }
    if (data.onChipHdrBuffer) {
        ISP_INFO("[IMI] BufSize = %u\n", buffer.size);
    }
    ISP_DEBUG("[%s] BufSize = 0x%x, Addr = 0x%x\n", __func__, buffer.size, Raw(buffer.bus));
    gCore.hdrBuffer.Emplace(std::move(buffer));
    return kOk;
}

void CameraIsp_HdrPipeReleaseBuffer(const ChData& data) {
    if (gCore.hdrBuffer && gCore.hdrBuffer->owner == data.id) {
        gCore.hdrBuffer.Reset();
    }
}

s32 CameraIsp_HdrPipeInit(u32 pipe, const ChData& data) {
    if (pipe != kPipe0 || data.IsFrameMode()) {
        return kOk;
    }
    if (data.IsHdr() && StartRing(data) != kOk) {
        return kFailed;
    }
    DrvIsp_RawStorePipeDisable(Isp(), kPipe0);
    DrvIsp_RawFetchPipeDisable(Isp(), kPipe0);
    return kOk;
}

void CameraIsp_HdrPipeDeInit(u32 pipe, const ChData& data) {
    DrvIsp_DMA_DoubleBuffEnable(Isp(), pipe, false);
    if (data.mode == kIspModeRealTimeHdr && pipe == kPipe0) {
        StopRing();
    } else if (data.IsFrameMode()) {
        StopFetch(kPipe0);
        if (data.IsHdr() && pipe == kPipe0) {
            StopFetch(kPipe1);
            DrvIsp_HDREnable(Isp(), false);
        }
    }
}

CameraRawStoreCfg HdrStoreRequest(const ChData& data, BusAddr address) {
    const HdrPipeBuffer& buffer = *gCore.hdrBuffer;
    return {.pitch = {buffer.pitch},
            .width = buffer.width,
            .height = buffer.height,
            .pixelFormat = RingFormatOf(data).format,
            .address = {address},
            .compress = true,
            .frameIndex = true};
}

CameraRawFetchCfg HdrFetchRequest(const ChData& data, BusAddr address) {
    const HdrPipeBuffer& buffer = *gCore.hdrBuffer;
    return {.pitch = buffer.pitch,
            .width = buffer.width,
            .height = buffer.height,
            .pixelFormat = RingFormatOf(data).format,
            .bayerId = static_cast<s32>(data.bayerOrder),
            .address = address,
            .compress = true,
            .frameIndex = true,
            .hdrType = data.inOut.hdrType};
}

}  // namespace vemo::ispmid
