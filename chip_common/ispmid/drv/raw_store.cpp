// The write DMAs: the raw stores of the Bayer pipes, and the external output.
#include <algorithm>

#include "ispmid/drv/capture.h"
#include "ispmid/drv/hdr_pipe.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/writers.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kRequestVariantFence = 0;
constexpr u32 kCaptureFence = 3;
constexpr u32 kRevisionWithLongRequests = 2;
constexpr u32 kBetweenFramesTimeoutNs = 1'000'000'000;

using BusRequests = std::array<u8, sizeof(IspExtWdmaConfig::busRequest)>;
constexpr BusRequests kShortRequests{4, 0, 31, 0, 31, 0};
constexpr BusRequests kLongRequests{62, 0, 31, 0, 62, 0};

// Output kinds without a name of their own, after the node that asks for each.
constexpr u32 kPipe0TailKind = 1;
constexpr u32 kBayerTapKind = 4;

struct ExternalNode {
    CameraStoreNode node;
    u32 kind;  // IspExtWdmaKind
};

// Three nodes share the YUV engine, so a store to one of them replaces the setup that another has
// made.
constexpr ExternalNode kExternalNodes[] = {
    {kCameraNodePipe0Tail, kPipe0TailKind}, {kCameraNodeYuvPort, kIspExtWdmaYuv},
    {kCameraNodeBayerTap, kBayerTapKind},   {kCameraNodeIr, kIspExtWdmaIr},
    {kCameraNodeYuvCrop, kIspExtWdmaYuv},   {kCameraNodeYuvSecondTap, kIspExtWdmaYuv},
};

struct RawNode {
    u32 pipe;
    bool pack;
};

// The tail nodes use the same pipes as the plain ones, but store unpacked. For kCameraNodeAnyPipe
// the request itself names the pipe. A node outside this list gives no value, which
// CameraIsp_WdmaConfig turns into a failure.
std::optional<RawNode> RawNodeOf(u32 node, const CameraRawStoreCfg& request) {
    switch (node) {
    case kCameraNodePipe0:
        return RawNode{kPipe0, true};
    case kCameraNodePipe1:
        return RawNode{kPipe1, true};
    case kCameraNodePipe0Tail:
        return RawNode{kPipe0, false};
    case kCameraNodePipe1Tail:
        return RawNode{kPipe1, false};
    case kCameraNodeAnyPipe:
        return RawNode{request.wdmaPipe, true};
    default:
        return std::nullopt;
    }
}

// With two addresses the store runs through the HDR buffer as a ring.
s32 SetStoreAddress(u32 pipe, const CameraRawStoreCfg& request) {
    // The DMA takes the memory unit and the address inside that unit separately, so the bus
    // address is split between the two calls.
    const BusAddr address = InsideMemoryUnit(request.address[0]);
    const bool ring = request.frameIndex != 0;
    DrvIsp_WdmaMiuSel(Isp(), pipe, MemoryUnitOf(request.address[0]));
    DrvIsp_WdmaSetFrameIndexMode(Isp(), pipe, ring);

    s32 result = kOk;
    if (ring) {
        // The ring lies in the HDR buffer, so that buffer's height counts where there is one, even
        // if the request has another.
        const u32 height = gCore.hdrBuffer ? gCore.hdrBuffer->height : request.height;
        DrvIsp_WdmaUpdateBaseAddrEx(Isp(), pipe, address, 0);
        result = DrvIsp_WdmaUpdateBaseAddrEx(Isp(), pipe, address, 1);
        // The size is given as the line count minus one: a ring of 270 lines is passed as 269.
        DrvIsp_DMA_RingBufferSetSize(Isp(), pipe, (request.height != 0 ? HdrRingLines(height) : height) - 1);
    } else {
        result = DrvIsp_RawStorePipeUpdateAddr(Isp(), pipe, address);
    }
    // Written for a linear store as well, which would otherwise wrap around in the ring that an
    // earlier store has left enabled.
    DrvIsp_DMA_RingBufferEnable(Isp(), pipe, ring);
    return result;
}

s32 StoreRaw(u32 node, CameraRawStoreCfg& request) {
    VEMO_LOG_IF(node == kCameraNodeAnyPipe, "[%s] WdmaPipe=%d", "CameraRawStore", request.wdmaPipe);
    ISP_INFO("ISP %d WDMA: W=%u , H=%u, Pitch=%u, Fmt=%d, BufAddr=0x%X\n", node, request.width, request.height,
             request.pitch[0], request.pixelFormat, Raw(request.address[0]));
    ISP_INFO("CmdqBufMode = %d, pCmdqIF = %p\n", gCore.commandBufferMode, static_cast<void*>(gCore.currentCmdq));
    const RouteScope unbuffered(UnbufferedRoute());
    return CameraIsp_WdmaConfig(node, request);
}

// The size wins over the crop. A crop of 1280x720 in a 1920x1080 store becomes 1920x1080, while
// its X and Y offsets stay. The request is the caller's own, so the caller sees the change.
void MatchCropToSize(CameraRawStoreCfg& request) {
    if (request.cropEnable != 0 && (request.cropWidth != request.width || request.cropHeight != request.height)) {
        ISP_INFO("[DMA420]Crop W/H(%u, %u) should be equal to WDMA W/H(%u, %u))\n", request.cropWidth,
                 request.cropHeight, request.width, request.height);
        request.cropWidth = request.width;
        request.cropHeight = request.height;
    }
}

IspExtWdmaConfig ExternalConfigOf(const ExternalNode& target, const CameraRawStoreCfg& request, bool longRequests) {
    // The IR output has half the width and height: 1920x1080 is programmed as 960x540. Pitches and
    // crop go through unscaled, so the caller has to give them for the smaller picture.
    const u32 subsampling = target.node == kCameraNodeIr ? 2 : 1;
    IspExtWdmaConfig config{
        .width = request.width / subsampling,
        .height = request.height / subsampling,
        .kind = target.kind,
        .plane0Addr = AlignedForDma(request.address[0]),
        .plane1Addr = AlignedForDma(request.address[1]),
        .plane0Pitch = request.pitch[0],
        .plane1Pitch = request.pitch[1],
        .enable = request.enable,
        .format = request.yuvFormat,
        .cropEnable = request.cropEnable,
        .cropX = request.cropX,
        .cropY = request.cropY,
        .cropWidth = request.cropWidth,
        .cropHeight = request.cropHeight,
        .autoMode = static_cast<u8>(request.compress),
        .outputFlag = target.node == kCameraNodeYuvSecondTap,
    };
    std::ranges::copy(longRequests ? kLongRequests : kShortRequests, config.busRequest);
    return config;
}

s32 ProgramExternal(const IspExtWdmaConfig& config) {
    // Only the YUV engine looks at the enable word.
    if (config.enable == 0 && config.kind != kIspExtWdmaYuv) {
        return DrvIsp_ExtWdmaActDisable(Isp(), config.kind, false);
    }
    return DrvIsp_ExtWdmaActConfig(Isp(), config);
}

// A real-time channel's frames keep coming, so the queue switches the output on for exactly one of them.
s32 QueueOneRealTimeFrame(const IspExtWdmaConfig& config) {
    // Waits up to one second for the gap between two frames, so that the output starts at the top
    // of a frame and not in the middle.
    DrvIsp_PollCmdqIrq(Isp(), kIspCmdqBetweenFrames, kBetweenFramesTimeoutNs);
    const s32 result = ProgramExternal(config);
    // The engine must have finished before the disable below, or the frame in memory would be cut
    // off. The event is cleared afterwards, so that the next capture waits for its own.
    CameraIspAddCmdqWaitEventCmd(gCore.currentCmdq, kIspCmdqExtWdmaDone);
    DrvIsp_ClrCmdqIrq(Isp(), kIspCmdqExtWdmaDone);
    DrvIsp_MaskCmdqIrq(Isp(), kIspCmdqFrameEnd, false);
    DrvIsp_ExtWdmaActDisable(Isp(), kIspExtWdmaYuv, false);

    // Numbers the captures, for the debug print only. With 11 queued and 9 reached, two are still
    // on their way through the queue.
    const u16 queued = ++gCore.captureFence;
    DrvIsp_SetDebugFenceID(Isp(), kCaptureFence, queued);
    const u16 reached = DrvIsp_GetDebugFenceID(Isp(), kCaptureFence);
    ISP_DEBUG("[DMA]F1: (%u , %u), diff=%u\n", queued, reached, queued - reached);
    return result;
}

s32 StoreExternal(const ChData& data, const ExternalNode& target, CameraRawStoreCfg& request) {
    const bool yuvPort = target.node == kCameraNodeYuvPort;
    // Only the enabled YUV port reports its progress by line. The slot is set up before the engine
    // is programmed, so that the first hit isn't missed.
    if (yuvPort && request.enable != 0) {
        WatchSlot(ISP_IRQ_WQ_IMAGE_STORE_LINE_HIT, CameraISP_ImageStoreLineCntHitProc, data);
    }
    // Has to precede ExternalConfigOf, which copies the crop into the configuration.
    MatchCropToSize(request);
    const bool longRequests = gChipInfo.revision == kRevisionWithLongRequests;
    const IspExtWdmaConfig config = ExternalConfigOf(target, request, longRequests);

    // Bayer 16 bypasses the command queue: its registers are written by the CPU at once, and
    // neither the one-frame sequence nor the WDMA fence below applies.
    const bool forceCpu = request.pixelFormat == kCameraBayer16;
    ISP_DEBUG("ISP output wdma: Node = %d, W=%u , H=%u, BufAddr=(0x%x, 0x%x)\n", target.node, request.width,
              request.height, Raw(request.address[0]), Raw(request.address[1]));
    ISP_DEBUG("CmdqBufMode = %d, pCmdqIF = %p, ForceRIU = %d\n", gCore.commandBufferMode,
              static_cast<void*>(gCore.currentCmdq), forceCpu);

    const RouteScope route(forceCpu ? WriteRoute::Cpu : UnbufferedRoute());
    DrvIsp_SetDebugFenceID(Isp(), kRequestVariantFence, longRequests);
    // Tests the route that the scope above has just installed, not the one the caller had. Without
    // a queue there is nothing to wait in, so the output is programmed directly.
    if (gCore.route == WriteRoute::Cpu || !gCore.commandBufferMode) {
        return ProgramExternal(config);
    }
    // Other nodes, and a request to switch the YUV port off, need no wait for a frame gap.
    const s32 result = yuvPort && request.enable != 0 ? QueueOneRealTimeFrame(config) : ProgramExternal(config);
    // Follows the commands of the store, so the fence can't show up before they have run. The tag
    // takes the low 16 bits of the counter.
    DrvIsp_SetRdmaFenceID(Isp(), kFrameFenceTag, static_cast<u16>(++gCore.wdmaFence));
    ISP_DEBUG("[%d] nWdmaFenceID =%d\n", data.id, gCore.wdmaFence);
    return result;
}

}  // namespace

s32 CameraIsp_WdmaConfig(u32 node, CameraRawStoreCfg& request) {
    const std::optional<RawNode> target = RawNodeOf(node, request);
    if (!DrvIsp_IsOpen(Isp()) || !target) {
        return kFailed;
    }
    // Stored in the request, so the caller learns how the frame will lie in memory. As in
    // CameraIsp_RdmaConfig, compression needs a frame index; a reader has to use the same
    // combination to get the frame back.
    request.packing = PrecisionInMemory(request.pixelFormat, request.compress && request.frameIndex);
    const bool compressed = request.packing == kIspPrecisionCompressed;
    // Written in both cases, so that the encoder doesn't stay on from an earlier compressed store.
    DrvIsp_DMA_FbcEnable(Isp(), target->pipe, compressed);
    if (compressed) {
        DrvIsp_DMA_CompressEnable(Isp(), true);
    }

    // A zero pitch, width or height skips the layout and leaves the pipe as it was configured
    // before. The address below is handled independently, so a buffer can be exchanged without a
    // new layout.
    if (request.pitch[0] != 0 && request.width != 0 && request.height != 0) {
        IspRawStoreConfig config{.width = request.width,
                                 .height = request.height,
                                 .precision = request.packing,
                                 .pack = target->pack,
                                 .autoMode = static_cast<u8>(request.compress)};
        DrvIsp_WDMA_GetMiuReqParam(node, request.frameIndex, request.compress, &config.requestThreshold,
                                   &config.burstNumber);
        if (DrvIsp_RawStorePipeConfig(Isp(), target->pipe, &config) != 0) {
            return kFailed;
        }
    }
    return request.address[0] != BusAddr{} ? SetStoreAddress(target->pipe, request) : kOk;
}

s32 CameraRawStoreLocked(u32 channel, u32 node, CameraRawStoreCfg& request) {
    const ChData* data = FindOpenChannel(channel);
    if (data == nullptr) {
        return kFailed;
    }
    // Raw nodes go first. The pipe 0 tail isn't among them, although RawNodeOf knows it: from here
    // it goes to the external DMA, and a raw tail store is had only by calling
    // CameraIsp_WdmaConfig directly. The pipe 1 tail is in neither list here and is refused.
    if (node == kCameraNodePipe0 || node == kCameraNodePipe1 || node == kCameraNodeAnyPipe) {
        return StoreRaw(node, request);
    }
    const ExternalNode* target = std::ranges::find(kExternalNodes, node, &ExternalNode::node);
    if (target == std::end(kExternalNodes)) {
        ISP_ERROR("Camera raw store can't support this node.\n");
        return kFailed;
    }
    return StoreExternal(*data, *target, request);
}

bool CameraCheckExtWdma420() {
    return DrvIsp_IsExtWdma420() != 0;
}

}  // namespace vemo::ispmid
