#include "ispmid/drv/denoise.h"

#include "base/math.h"
#include "ispmid/drv/handler.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kEngine = 0;
constexpr u32 kHistoryDownscale = 3;
constexpr u8 kShortRequest = 0x20;
constexpr u8 kLongRequest = 0x40;
constexpr u32 kRevisionWithoutLinearFrames = 1;

struct LevelConfig {
    bool on;
    IspDnrDepth depth;
};

constexpr LevelConfig Camera3DNR_GetConfigByLevel(u32 level) {
    const bool on = level != kDnrOff && level <= kHighestDnrLevel;
    return {on, on ? kIspDnrDepth8 : kIspDnrDepthPacked12};
}

// Whether wide tiles spread a row over the DRAM's banks better than narrow ones.
constexpr bool Camera3DNR_BlockWidth(u32 dramId, IspDnrDepth depth, u32 width) {
    constexpr u32 kPackedPixelsPerUnit = 10;
    constexpr u32 kNarrowTileBytes = 128;
    constexpr u32 kWideTileBytes = 256;
    const u32 banks = dramId == 2 || dramId == 3 ? 8 : 4;
    const u32 rowBytes =
        DivRoundUp(width, depth == kIspDnrDepth8 ? kDmaAlignment : kPackedPixelsPerUnit) * kDmaAlignment;
    return IsAligned(DivRoundUp(rowBytes, kNarrowTileBytes), banks) &&
           !IsAligned(DivRoundUp(rowBytes, kWideTileBytes), banks);
}
static_assert(Camera3DNR_BlockWidth(2, kIspDnrDepth8, 1024) && !Camera3DNR_BlockWidth(2, kIspDnrDepth8, 2048) &&
              !Camera3DNR_BlockWidth(2, kIspDnrDepth8, 1920));

// 3DNR stores the frame before it is rotated.
ImageSize FrameSizeOf(const ChData& data) {
    return IspMid_IsPost3DNR(data.mode, data.inOut.hdrType) ? data.CropSize() : data.InputSize();
}

IspDnrConfig ConfigOf(const ChData& data) {
    const ImageSize size = FrameSizeOf(data);
    const IspDnrDepth depth = Camera3DNR_GetConfigByLevel(data.dnrLevel).depth;
    const u32 dramId = DrvIsp_ReadDramId();
    const u8 request = dramId != 0 ? kLongRequest : kShortRequest;
    const bool tiled = data.IsRotated() || gChipInfo.revision == kRevisionWithoutLinearFrames;
    return {
        .width = static_cast<u16>(size.width),
        .height = static_cast<u16>(size.height),
        .bayerOrder = data.inOut.bayerOrder,
        .depthMode = depth,
        .arrangement = tiled ? kIspDnrTiled : kIspDnrLinear,
        .blockWidth = Camera3DNR_BlockWidth(dramId, depth, size.width),
        .historyDownscale = kHistoryDownscale,
        .rdmaRequests = request,
        .rdmaCycles = request,
        .wdmaRequests = request,
        .wdmaCycles = request,
        .ringMode = data.IsRotated() && !data.IsFrameMode(),
    };
}

bool Allocate(DmaBuffer& buffer, const ChData& data, const MemAllocatorCallbacks* allocator, const char* name,
              u32 size) {
    if (!buffer && size != 0) {
        buffer = CameraAllocDmaBuffer(data.id, allocator, name, size, Mapping::Uncached);
        if (buffer && data.open) {
            buffer.Zero();
        }
    }
    return static_cast<bool>(buffer);
}

using FrameAddresses = std::span<BusAddr, 2 * kIspRingFrames>;

// In ring mode the hardware steps through the addresses itself; otherwise the first of each ring swap for each frame.
void LayOutFrames(FrameAddresses addresses, BusAddr first, BusAddr second, bool ringMode) {
    addresses[0] = first;
    if (!ringMode) {
        addresses[kIspSecondRing] = second;
        return;
    }
    for (u32 index = 1; index < addresses.size(); ++index) {
        addresses[index] = index % 2 != 0 ? second : first;
    }
}

void SwapFrames(const ChData& data, FrameAddresses addresses) {
    if (data.IsRotated() && !data.denoise.config.ringMode) {
        std::swap(addresses[0], addresses[kIspSecondRing]);
    }
}

bool HasBuffersFor(const DenoiseState& denoise, ImageSize size) {
    return denoise.history && denoise.reference && denoise.allocatedFor.width >= size.width &&
           denoise.allocatedFor.height >= size.height;
}

IspRotConfig RotationOf(const ChData& data) {
    const IspDnrConfig& config = data.denoise.config;
    IspRotConfig rotation{
        .rotation = data.inOut.rotation,
        .width = config.width,
        .height = config.height,
        .bitDepth = config.depthMode == kIspDnrDepthPacked12,
        .arrangement = config.arrangement,
        .blockWidth = config.blockWidth,
        .dramRowMode = config.dramRowMode,
        .rdmaRequests = static_cast<u16>(DrvIsp_ROT_GetMiuReqNum()),
        .rdmaCycles = kLongRequest,
        .ringMode = config.ringMode,
    };
    std::copy_n(config.referenceAddr, config.ringMode ? kIspRingFrames : 1, rotation.addr);
    return rotation;
}

IspMotionConfig MotionOf(const ChData& data, bool on) {
    const IspDnrConfig& config = data.denoise.config;
    IspMotionConfig motion{
        .enable = on,
        .rotation = data.inOut.rotation,
        .width = config.width,
        .height = config.height,
        .wdmaRequests = kShortRequest,
        .wdmaCycles = kLongRequest,
        .rdmaRequests = static_cast<u16>(DrvIsp_MotionRdmaGetMiuReqNum()),
        .rdmaCycles = kLongRequest,
        .ringMode = config.ringMode,
    };
    std::ranges::copy(data.denoise.motionAddresses, motion.addr);
    return motion;
}

}  // namespace

s32 Camera3DNR_AllocateBuffer(ChData& data, const MemAllocatorCallbacks* allocator) {
    DenoiseState& denoise = data.denoise;
    IspDnrConfig& config = denoise.config = ConfigOf(data);
    if (!Camera3DNR_GetConfigByLevel(data.dnrLevel).on) {
        return kOk;
    }
    denoise.allocatedFor = FrameSizeOf(data);

    if (!Allocate(denoise.history, data, allocator, "DNR_INFO1", DrvIsp_3DNR_CalHistBufSize(&config))) {
        ISP_ERROR("[%s] Fail to allocate HIST buffer!!!!!\n", __func__);
        return kFailed;
    }
    config.historyAddr = denoise.history.Bus();

    // Rotation reads one frame while 3DNR writes the next. Alone, 3DNR overwrites its reference in place.
    const u32 frameBytes = DrvIsp_3DNR_CalRefBufSize(&config);
    const u32 secondFrame = data.IsRotated() ? frameBytes : 0;
    if (!Allocate(denoise.reference, data, allocator, "DNR_INFO0", secondFrame + frameBytes)) {
        ISP_ERROR("[%s] Fail to allocate REF buffer!!!!!\n", __func__);
        return kFailed;
    }
    LayOutFrames(config.referenceAddr, denoise.reference.Bus(), denoise.reference.Bus() + secondFrame, config.ringMode);
    if (!data.IsRotated()) {
        return kOk;
    }

    const u32 mapBytes = DrvIsp_MotionCalBufSize(config.width, config.height);
    const DmaBuffer& motion = denoise.motion;
    if (!Allocate(denoise.motion, data, allocator, "DNR_INFO2", 2 * mapBytes)) {
        ISP_ERROR("[%s] Fail to allocate MOT buffer!!!!!\n", __func__);
        return kFailed;
    }
    LayOutFrames(denoise.motionAddresses, motion.Bus(), motion.Bus() + mapBytes, config.ringMode);
    ISP_DEBUG("Motion PhyL:0x%x, Virt:0x%x, MIU:0x%x\n", motion.Physical(), AddressBits(motion.data()),
              Raw(motion.Bus()));
    return kOk;
}

void Camera3DNR_ReleaseBuffer(ChData& data) {
    const DenoiseState& denoise = data.denoise;
    CamOsPrintf("\n[%s]WdmaId=%d, SensorId=%d, 3DNR_Lvl=%d", __func__, data.vifWdmaId, data.sensorId, data.dnrLevel);
    VEMO_LOG_IF(denoise.history, "\n[H] Miu=0x%x", Raw(denoise.history.Bus()));
    VEMO_LOG_IF(denoise.reference, "\n[R] Miu=0x%x", Raw(denoise.reference.Bus()));
    VEMO_LOG_IF(denoise.motion, "\n[M] Miu=0x%x", Raw(denoise.motion.Bus()));
    data.denoise = {};
}

void Camera3DNR_Init(ChData& data) {
    DenoiseState& denoise = data.denoise;
    const LevelConfig level = Camera3DNR_GetConfigByLevel(data.dnrLevel);
    const bool wrongDepth = data.dnrLevel != kDnrOff && denoise.config.depthMode != level.depth;
    if (wrongDepth || (data.IsRotated() && denoise.config.arrangement != kIspDnrTiled)) {
        ISP_ERROR_HERE();
        return;
    }
    if (level.on && HasBuffersFor(denoise, FrameSizeOf(data))) {
        DrvIsp_DNREngineInit(Isp(), kEngine, &denoise.config);
    } else if (level.on) {
        ISP_ERROR_HERE();
    }

    const IspRotConfig rotation = RotationOf(data);
    DrvIsp_ROTEngineInit(Isp(), &rotation);
    SwapFrames(data, denoise.config.referenceAddr);

    const IspMotionConfig motion = MotionOf(data, level.on);
    DrvIsp_MotionEngineInit(Isp(), &motion);
    SwapFrames(data, denoise.motionAddresses);

    if (data.IsSimpleBayer()) {
        DrvIsp_NE_EngineInit(Isp(), &rotation, &motion);
    } else {
        DrvIsp_NE_EngineDeInit(Isp());
    }
}

void Camera3DNR_DeInit() {
    DrvIsp_DNREngineDeInit(Isp());
    DrvIsp_DNREngineClockEnable(Isp(), kEngine, false);
    DrvIsp_DNREngineParallelMode(Isp(), true);
    DrvIsp_ROTEngineDeInit(Isp());
    DrvIsp_MotionEngineDeInit(Isp());
    DrvIsp_NE_EngineDeInit(Isp());
}

void Camera3DNR_Enable(u32 level) {
    DrvIsp_DNREngineClockEnable(Isp(), kEngine, true);
    DrvIsp_DNREngineEnable(Isp(), kEngine, Camera3DNR_GetConfigByLevel(level).on);
}

void Camera3DNR_FirstFrameReset(u32 level) {
    DrvIsp_DNREngineSoftwareResetFor1stFrame(Isp(), kEngine, Camera3DNR_GetConfigByLevel(level).on);
}

}  // namespace vemo::ispmid
