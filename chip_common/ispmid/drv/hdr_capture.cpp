// Captures what enters pipe 1 of a real-time HDR channel. The pipe's store and fetch are diverted from the ring to the
// tool's buffer and back, each at its own done event, so that the picture keeps running:
//
//     store done: store diverted;  fetch done: fetch diverted;  one frame;  store done: back;  fetch done: back
#include "base/math.h"
#include "ispmid/drv/capture.h"
#include "ispmid/drv/hdr_pipe.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/writers.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kStoreFence = 4;
constexpr u32 kFetchFence = 5;
constexpr u16 kStoreDiverted = 0x55;
constexpr u16 kFetchDiverted = 0xAA;
constexpr u32 kFetchesWhileDiverted = 2;

enum class Target { Ring, Capture };

u32 UncompressedPitch(u32 width, IspPrecision precision) {
    constexpr u32 kBitsByPrecision[] = {8, 10, 16, 12};
    return AlignUp(DivRoundUp(width * kBitsByPrecision[precision], 8), kDmaAlignment);
}

// The commands leave with the own queue's next kick-off, and wait for the DMA to be between frames.
template <typename Program>
void AfterEvent(u32 source, Program program) {
    if (gCore.ownCmdq != nullptr && gCore.hdrBuffer) {
        const RouteScope queue(WriteRoute::Queue, gCore.ownCmdq);
        AwaitFreshEvent(gCore.ownCmdq, source);
        program(*gCore.hdrBuffer);
    }
}

void PointStoreAt(const ChData& data, Target target) {
    AfterEvent(kIspCmdqHdrStoreDone, [&](const HdrPipeBuffer& ring) {
        const bool toRing = target == Target::Ring;
        DrvIsp_RawStorePitchAddrConfig(Isp(), kPipe1, true, ring.width, ring.height, data.hdrPrecision,
                                       toRing ? ring.bus : data.capture.hdrAddress, toRing, toRing);
        if (toRing) {
            DrvIsp_DMA_RingBufferSetSize(Isp(), kPipe1, HdrRingLines(ring.height) - 1);
            DrvIsp_DMA_RingBufferEnable(Isp(), kPipe1, true);
        }
        DrvIsp_SetDebugFenceID(Isp(), kStoreFence, toRing ? 0 : kStoreDiverted);
    });
}

void PointFetchAt(const ChData& data, Target target) {
    AfterEvent(kIspCmdqHdrFetchDone, [&](const HdrPipeBuffer& ring) {
        const bool toRing = target == Target::Ring;
        const u32 pitch = toRing ? ring.pitch : UncompressedPitch(ring.width, data.hdrPrecision);
        DrvIsp_RawFetchPitchAddrConfig(Isp(), kPipe1, ring.width, ring.height, data.hdrPrecision,
                                       toRing ? ring.bus : data.capture.hdrAddress, toRing, toRing, pitch, 0);
        DrvIsp_SetDebugFenceID(Isp(), kFetchFence, toRing ? 0 : kFetchDiverted);
    });
}

void CameraIsp_CaptureHdrRawWdmaDoneProc(void* argument, u32) {
    const CoreLock lock;
    ChData* data = ChannelOfCallback(argument);
    if (data == nullptr) {
        return;
    }
    CaptureState& capture = data->capture;
    if (capture.hdrFetches == 0 && capture.hdrAddress != BusAddr{}) {
        PointStoreAt(*data, Target::Capture);
        capture.counter |= kHdrCaptureDiverted;
        ISP_DEBUG("\n[%s] Pipe1 WDMA 1st", __func__);
    } else if (capture.hdrFetches == kFetchesWhileDiverted) {
        PointStoreAt(*data, Target::Ring);
        capture.counter &= ~kHdrCaptureDiverted;
        ClearSlot(ISP_IRQ_WQ_HDR_RAW_STORE_DONE);
        CamOsPrintf("\n[%s] Pipe1 WDMA DONE", __func__);
    }
}

void CameraIsp_CaptureHdrRawRdmaDoneProc(void* argument, u32) {
    const CoreLock lock;
    ChData* data = ChannelOfCallback(argument);
    if (data == nullptr || data->capture.counter == 0) {
        return;
    }
    CaptureState& capture = data->capture;
    ++capture.hdrFetches;
    if ((capture.counter & kHdrCaptureDiverted) == 0) {
        PointFetchAt(*data, Target::Ring);
        ClearSlot(ISP_IRQ_WQ_HDR_RAW_FETCH_DONE);
        CamOsPrintf("\n[%s] Pipe1 RDMA DONE", __func__);
        ++capture.counter;
        return;
    }
    if (capture.counter == kHdrCaptureDiverted && capture.hdrAddress != BusAddr{}) {
        PointFetchAt(*data, Target::Capture);
        ++capture.counter;
    }
    ISP_DEBUG("\n[%s] Pipe1 RDMA 1st", __func__);
}

}  // namespace

s32 CameraIsp_CaptureHdrPipeRawImage(u32 channel, bool enable, BusAddr address, u32 width, u32 height,
                                     CameraPixelFormat format) {
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr || data->mode != kIspModeRealTimeHdr) {
        ISP_ERROR_HERE();
        return kFailed;
    }
    CaptureState& capture = data->capture;
    if (!enable) {
        ClearSlot(ISP_IRQ_WQ_HDR_RAW_FETCH_DONE);
        ClearSlot(ISP_IRQ_WQ_HDR_RAW_STORE_DONE);
        capture.hdrAddress = {};
        CamOsPrintf("Disable HDR P1 Raw capture[%d][%d]\n", capture.counter, capture.hdrFetches);
        return kOk;
    }

    const ImageSize crop = data->CropSize();
    if (ImageSize{width, height} != crop || static_cast<u32>(format) != data->inOut.pixelFormat) {
        ISP_ERROR_HERE();
        ISP_ERROR("Input (w,h,d)=(%d,%d,%d), Ch (w,h,d)=(%d,%d,%d)\n", width, height, format, crop.width, crop.height,
                  data->inOut.pixelFormat);
        return kFailed;
    }
    capture.hdrAddress = AlignedForDma(address);
    capture.counter = 0;
    capture.hdrFetches = 0;
    WatchSlot(ISP_IRQ_WQ_HDR_RAW_FETCH_DONE, CameraIsp_CaptureHdrRawRdmaDoneProc, *data);
    WatchSlot(ISP_IRQ_WQ_HDR_RAW_STORE_DONE, CameraIsp_CaptureHdrRawWdmaDoneProc, *data);
    ISP_INFO("[%s] width=%d, height=%d, depth=%d, addr=0x%x\n", __func__, width, height, format, Raw(address));
    return kOk;
}

// Diverts both DMAs at once, by the CPU, for one frame.
void CameraIsp_HdrPipeRdmaDoneProc(void* argument, u32) {
    const CoreLock lock;
    ChData* data = ChannelOfCallback(argument);
    if (data == nullptr || !data->IsHdr() || !gCore.hdrBuffer) {
        return;
    }
    const bool first = data->capture.counter++ == 0;
    const BusAddr address = first ? data->capture.hdrAddress : gCore.hdrBuffer->bus;
    if (!first) {
        ClearSlot(ISP_IRQ_WQ_HDR_RAW_FETCH_DONE);
    }
    const RouteScope cpu(WriteRoute::Cpu);
    CameraRawStoreCfg store = HdrStoreRequest(*data, address);
    CameraIsp_WdmaConfig(kCameraNodePipe1, store);
    CameraIsp_RdmaConfig(kPipe1, HdrFetchRequest(*data, address));
}

}  // namespace vemo::ispmid
