// The read DMAs, which feed a memory frame into the Bayer pipes.
#include "ispmid/drv/input.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/writers.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kVsyncLine = 4;
constexpr u32 kReportedReplacements = 3;
constexpr u32 kStateCpuTrigger = 0xAA;
constexpr u32 kStateQueuedTrigger = 0x55;

// Counts for all channels together and stops at 3, after which addresses are still replaced but no
// longer printed.
constinit u32 gReplacedAddresses = 0;

// In virtual-channel HDR the fetch follows a store that is still writing the frame, so its vsync
// comes from a line and the automatic trigger is off. Other types have both the other way round.
IspRawFetchConfig FetchConfigOf(const CameraRawFetchCfg& request, IspPrecision precision) {
    const bool followsStore = request.hdrType == kCameraHdrVirtualChannel;
    IspRawFetchConfig config{
        .width = request.width,
        .height = request.height,
        .pitch = request.pitch,
        .lead = request.fetchMode,
        .precision = precision,
        .bayerOrder = std::min<u32>(static_cast<u32>(request.bayerId), kIspBayerGb),
        .ycOrder = IsLumaFirst(request.yuvOrder),
        .pack = true,
        .autoMode = request.compress,
        .frameIndex = request.frameIndex,
        .vsyncLine = kVsyncLine,
        .vsyncFromLine = followsStore,
        .autoTriggerMode = !followsStore,
        .dataType = IsYuvFormat(request.pixelFormat) ? kIspDataYuv : kIspDataBayer,
    };
    DrvIsp_RDMA_GetMiuReqParam(request.width, request.height, &config.requestThreshold, &config.burstNumber);
    return config;
}

s32 SetFetchAddress(u32 pipe, const CameraRawFetchCfg& request) {
    const BusAddr address = InsideMemoryUnit(request.address);
    DrvIsp_RdmaMiuSel(Isp(), pipe, MemoryUnitOf(request.address));
    DrvIsp_RdmaSetFrameIndexMode(Isp(), pipe, request.frameIndex);
    // Without a frame index, one address is updated. With one, the DMA has two base addresses, and
    // both get the same buffer.
    if (request.frameIndex == 0) {
        return DrvIsp_RawFetchPipeUpdateAddr(Isp(), pipe, address);
    }
    DrvIsp_RdmaUpdateBaseAddrEx(Isp(), pipe, address, 0);
    return DrvIsp_RdmaUpdateBaseAddrEx(Isp(), pipe, address, 1);
}

// Queues what has to happen once the frame is through. The queue runs these commands in order,
// after the trigger that CameraRawFetchTriggerLocked has just added.
void QueueEndOfFrame(ChData& data) {
    CmdqInterface* cmdq = gCore.currentCmdq;
    const auto tag = static_cast<u16>(data.id);
    // Marks the frame as under way. Channel 2 writes 0x4002 here and plain 0x0002 below, once the
    // frame has ended.
    DrvIsp_SetRdmaFenceID(Isp(), kChannelTag, tag | kTagFetching);
    if (!data.IsHdr()) {
        AwaitFreshEvent(cmdq, kIspCmdqFetchDone);
    }
    AwaitFreshEvent(cmdq, kIspCmdqFrameEnd);

    // The tag holds 16 bits, so a fence of 0x12345 is stored as 0x2345. Whatever is compared with
    // lastQueuedFence has to be cut down likewise.
    const auto fence = static_cast<u16>(gCore.submissionFence);
    DrvIsp_SetRdmaFenceID(Isp(), kFrameFenceTag, fence);
    data.counters.lastQueuedFence = fence;
    // Must come after the fence. A tag without state bits says that the frame is complete, and an
    // interrupt that saw it earlier would pair this channel with the previous fence.
    DrvIsp_SetRdmaFenceID(Isp(), kChannelTag, tag);

    // Output and input are shut only after the frame end that was awaited above. Earlier, they
    // would cut the frame short.
    DrvIsp_ExtWdmaActDisable(Isp(), kIspExtWdmaYuv, false);
    CameraIsp_MaskIspInput(data.mode, kPipe0, true);
    if (data.IsHdr()) {
        CameraIsp_MaskIspInput(data.mode, kPipe1, true);
    }
}

}  // namespace

IspPrecision PrecisionInMemory(CameraPixelFormat format, bool compress) {
    const IspPrecision precision = PrecisionOf(format);
    // With compression asked for, 12-bit Bayer becomes compressed, while 8-bit and 16-bit formats
    // keep their own precision.
    const bool compressible = precision == kIspPrecision10 || precision == kIspPrecision12;
    return compress && compressible ? kIspPrecisionCompressed : precision;
}

s32 CameraIsp_RdmaConfig(u32 pipe, const CameraRawFetchCfg& request) {
    if (!DrvIsp_IsOpen(Isp()) || pipe > kPipe1) {
        return kFailed;
    }
    // Compression takes effect only together with a frame index; without one the frame is read
    // uncompressed.
    const IspPrecision precision = PrecisionInMemory(request.pixelFormat, request.compress && request.frameIndex);
    const bool compressed = precision == kIspPrecisionCompressed;
    // Written in both cases, so that an uncompressed frame turns off the decoder that an earlier
    // one may have left on.
    DrvIsp_DMA_FbdEnable(Isp(), pipe, compressed);
    if (compressed) {
        DrvIsp_DMA_FbdFrameWidth(Isp(), pipe, request.width);
    }

    // A request with a zero pitch, width or height keeps the present layout and can still change
    // the address below. Likewise, a zero address changes the layout alone.
    if (request.pitch != 0 && request.width != 0 && request.height != 0) {
        const IspRawFetchConfig config = FetchConfigOf(request, precision);
        if (DrvIsp_RawFetchPipeConfig(Isp(), pipe, &config) != 0) {
            return kFailed;
        }
    }
    return request.address != BusAddr{} ? SetFetchAddress(pipe, request) : kOk;
}

s32 CameraRawFetchLocked(u32 channel, u32 pipe, CameraRawFetchCfg request) {
    if (channel >= kCameraChannels) {
        return kFailed;
    }
    if (g_nIspSkipFuncFlag.Has(kFetchFromFrameBuffer) && gCore.hdrBuffer) {
        request.address = gCore.hdrBuffer->bus;
        if (gReplacedAddresses < kReportedReplacements) {
            ++gReplacedAddresses;
            CamOsPrintf("\n[%s] Ch=%d, Force to 0x%x", "CameraRawFetch", channel, Raw(request.address));
        }
    }
    // Holds until the function returns, so that all writes of the configuration take the same
    // route.
    const RouteScope unbuffered(UnbufferedRoute());
    return CameraIsp_RdmaConfig(pipe, request);
}

s32 CameraRawFetchTriggerLocked(u32 channel, u32 pipe) {
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr || pipe > kPipe1) {
        return kFailed;
    }
    const RouteScope unbuffered(UnbufferedRoute());
    // The mask is lifted before the trigger, or the fetched lines would not get into the pipe.
    // QueueEndOfFrame puts it back.
    CameraIsp_MaskIspInput(data->mode, pipe, false);
    // An HDR frame is complete with pipe 1, so its end is queued once and not per pipe. Pipe 1
    // therefore has to be triggered last.
    const bool lastPipe = pipe == (data->IsHdr() ? kPipe1 : kPipe0);

    CmdqInterface* cmdq = gCore.currentCmdq;
    if (!IsDirectQueueMode()) {
        DrvIsp_RawFetchPipeTrigger(Isp(), pipe);
        VEMO_LOG_IF(data->IsFrameMode() && lastPipe, "\n[%s] TrigStateMachine=%d-", "CameraRawFetchTrigger",
                    cmdq != nullptr ? kStateQueuedTrigger : kStateCpuTrigger);
        return kOk;
    }

    // The interrupt may be in the middle of resetting the ISP.
    if (cmdq->CmdqPollRegBits(cmdq, kIspResetMarkAddress, kIspFenceMark, cmdq::kAllBits, true) != 0) {
        return kFailed;
    }
    DrvIsp_RawFetchPipeTrigger(Isp(), pipe);
    if (lastPipe) {
        QueueEndOfFrame(*data);
    }
    return kOk;
}

}  // namespace vemo::ispmid
