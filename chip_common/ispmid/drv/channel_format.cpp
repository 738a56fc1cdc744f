#include "ispmid/drv/channel_format.h"

#include <limits>

#include "ispmid/drv/denoise.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"
#include "vif/input.h"

namespace vemo::ispmid {
namespace {

// By Bayer id. From the fifth on they are the RGB-IR patterns.
constexpr IspBayerOrder kBayerOrders[] = {
    kIspBayerRg, kIspBayerGr, kIspBayerBg, kIspBayerGb, kIspBayerBg, kIspBayerGb,
    kIspBayerBg, kIspBayerGb, kIspBayerGr, kIspBayerRg, kIspBayerGr, kIspBayerRg,
};
constexpr s32 kFirstRgbIrId = 4;

constexpr u32 kLongestSide = std::numeric_limits<u16>::max();
constexpr u32 kMostBytesPerPixel = 4;
constexpr u32 kAfGridSide = 4;

bool IsKnownFormat(const CameraOpenAttr& attr) {
    const bool knownMode = attr.mode <= kIspModeFrameHdr || attr.mode == kIspModeFrameBypass;
    return knownMode && attr.bayerId >= kCameraNone && attr.bayerId < std::ssize(kBayerOrders);
}

// Whether the sizes fit their registers, and the buffers that follow from them a byte count.
bool HasSaneSize(const CameraOpenAttr& attr) {
    const u64 width = std::max<u64>(attr.sensorWidth, u64{attr.cropX} + attr.width);
    const u64 height = std::max<u64>(attr.sensorHeight, u64{attr.cropY} + attr.height);
    return width <= kLongestSide && height <= kLongestSide &&
           width * height * kMostBytesPerPixel <= std::numeric_limits<s32>::max();
}

u32 ControlFlagsOf(const CameraOpenAttr& attr, const ChData& data) {
    Flags flags(data.open ? data.control.Get() : kControlAll);
    if (Flags& pending = gCore.pendingControl[data.id]; pending.Has(kPendingFlagsSet)) {
        pending.Switch(kPendingFlagsSet, false);
        flags = pending;
    }
    if (data.plane.exposureTiming.shutterDelay == 0) {
        flags.Switch(kControlAe, false);
    }
    if (!IspMid_IsSensorBindExist(data.sensorId)) {
        flags.Switch(kControl3A, false);
    }
    return IsYuvFormat(attr.pixelFormat) ? 0 : flags.Get();
}

void SetImage(IspInOutConfig& config, const CameraOpenAttr& attr) {
    const ImageSize output = ImageSize{attr.width, attr.height}.Rotated(attr.rotation);
    config.inputWidth = static_cast<u16>(std::max(attr.sensorWidth, attr.cropX + attr.width));
    config.inputHeight = static_cast<u16>(std::max(attr.sensorHeight, attr.cropY + attr.height));
    config.crop = {.x = attr.cropX, .y = attr.cropY, .height = attr.height, .width = attr.width};
    config.outputWidth = output.width;
    config.outputHeight = output.height;
    config.rotation = attr.rotation;
}

// Every engine measures the whole image.
void SetStatisticsDefaults(ChData& data) {
    IspInOutConfig& config = data.inOut;
    const ImageSize size = data.IsHdr() ? data.CropSize() : data.InputSize();
    const IspRect image{.x = 0, .y = 0, .height = size.height, .width = size.width};
    config.aeParam = {.blocksAcross = kIspAeBlocksAcross, .blocksDown = kIspAeBlocksDown};
    config.awbParam = {.blocksAcross = kIspAwbMaxBlocksAcross, .blocksDown = kIspAwbMaxBlocksDown, .scale = 1};
    config.aeRange = config.aeImage = image;
    config.awbRange = config.awbImage = image;
    data.awb.source = kIspStatsSourceHdrBeforeWb;

    IspAfConfig& af = config.af;
    af.source = data.IsHdr() ? kIspStatsSourceHdrBeforeWb : kIspStatsSourceBeforeWb;
    af.windows.roiMode = kIspAfFreeWindows;
    af.windows.roiCount = 1;
    constexpr u32 kSide = kIspAfWindowScale / kAfGridSide;
    for (u32 index = 0; index < kIspAfWindows; ++index) {
        const u32 x = index % kAfGridSide * kSide;
        const u32 y = index / kAfGridSide * kSide;
        af.windows.window[index] = {x, y, x + kSide - 1, y + kSide - 1};
    }
}

s32 VifInputFormatOf(const ChData& data) {
    const s32 ring = CameraIsp_GetMappingVifCh(data);
    return ring != kCameraNone ? vif::DrvVif_GetWdmaInputFmt(static_cast<u32>(ring)) : kCameraNone;
}

// Bayer data that no sensor is behind, or that was made from YUV, has nothing for the algorithms to control.
void DecideSimpleBayer(ChData& data) {
    const s32 vifFormat = VifInputFormatOf(data);
    const bool simple = !data.inOut.yuvInput && (g_nIspSkipFuncFlag.Has(kForceSimpleBayer) ||
                                                 !IspMid_IsSensorBindExist(data.sensorId) || vifFormat == kVifInputYuv);
    gCore.simpleBayerApplies = simple ? kSimpleBayerApplies : kAlwaysApply;
    if (!simple) {
        CamOsPrintf("\n--- Isp nIspSimpleBayerMode_OFF YUV=%d ---", data.inOut.yuvInput);
        CamOsPrintf("\n=== MappingVifCh=%d, WdmaInputFmt=%d", CameraIsp_GetMappingVifCh(data), vifFormat);
        return;
    }

    CamOsPrintf("\n--- Isp nIspSimpleBayerMode ---");
    data.control.Switch(kControl3A, false);
    data.custom.Switch(kCustom3A, false);
    gCore.customFlags[data.id].Switch(kCustom3A, false);
    data.inOut.simpleBayer = !g_nIspSkipFuncFlag.Has(kForceNormalBayer);
    if (!data.IsSimpleBayer()) {
        CamOsPrintf("\n--- Isp nIspSimpleBayerMode [Force_Normal_Bayer] ---");
        data.control.Switch(kControlAwb, true);
        gCore.customFlags[data.id].Switch(kCustomAwb, true);
    }
}

}  // namespace

s32 CameraIsp_CheckOpenAttrParamValid(CameraOpenAttr& attr) {
    attr.dnrLevel = IsYuvFormat(attr.pixelFormat) ? kDnrOff : std::min(attr.dnrLevel, kHighestDnrLevel);
    const u32 channel = attr.channel;
    const bool hdr = IspMid_IsEnableHdrPipe(attr.mode);
    bool valid = true;

    if (u32 widest = 0; DrvIsp_CheckLineBufferCapability(attr.width, &widest) == 0) {
        ISP_ERROR("[%s] Ch=%d, Crop Width(%d) can't be larger than maximum line buffer width(%d)\n", __func__, channel,
                  attr.width, widest);
        valid = false;
    } else if (channel >= kCameraChannels || !IsKnownFormat(attr) || !HasSaneSize(attr)) {
        ISP_ERROR_HERE();
        valid = false;
    }
    if (DrvIsp_CheckRotationCapability(attr.rotation) == 0) {
        ISP_ERROR("[%s] Ch=%d, Can't support rotation type: %d\n", __func__, channel, attr.rotation);
        valid = false;
    }
    if (DrvIsp_RotEngineIsEnable(attr.rotation) != 0 && attr.dnrLevel == kDnrOff) {
        ISP_ERROR(
            "[%s] Ch=%d, 3DNR level must be larger than 0 while rotation enable. n3DNRLevel = %d, eRotationType = %d\n",
            __func__, channel, attr.dnrLevel, attr.rotation);
        valid = false;
    }
    if (hdr && DrvIsp_CheckHdrCapability() == 0) {
        ISP_ERROR("[%s] Ch=%d, Can't support HDR mode, eMode = %d\n", __func__, channel, attr.mode);
        valid = false;
    }
    if (hdr && attr.hdrType == kCameraHdrEmbedded) {
        ISP_ERROR("[%s] Ch=%d, HDR embedded type must be run non-HDR mode only. eHdrType = %d, eMode = %d\n", __func__,
                  channel, attr.hdrType, attr.mode);
        valid = false;
    }
    return valid ? kOk : kFailed;
}

void CameraIsp_InitChannelFmt(const CameraOpenAttr& attr, ChData& data) {
    data.frameCount = 0;
    data.counters.submissions = 0;
    data.counters.framesDone = 0;
    data.counters.sensorFramesDone = 0;

    data.control.Set(ControlFlagsOf(attr, data));
    data.deviceId = attr.deviceId;
    data.mode = attr.mode;
    data.dnrLevel = attr.dnrLevel;
    data.bayerOrder = attr.bayerId != kCameraNone ? kBayerOrders[attr.bayerId] : kIspBayerRg;
    if (attr.pixelFormat == kCameraBayerCompressed) {
        data.hdrPrecision = kIspPrecision12;
    } else if (attr.pixelFormat >= kCameraBayer8 && attr.pixelFormat <= kCameraBayer16) {
        data.hdrPrecision = PrecisionOf(attr.pixelFormat);
    }

    // 3DNR needs the on-chip memory for itself.
    data.onChipHdrBuffer = attr.openImi != 0 && attr.mode == kIspModeRealTimeHdr && attr.dnrLevel == kDnrOff &&
                           !g_nIspSkipFuncFlag.Has(kSkipOnChipMemory);
    ISP_INFO("ChData IMI: %d\n", data.onChipHdrBuffer);
}

void CameraIsp_InitIspAttribute(const CameraOpenAttr& attr, ChData& data) {
    IspInOutConfig& config = data.inOut;
    Clear(config);
    config.mode = attr.mode;
    config.hdrType = attr.hdrType;
    config.pixelFormat = static_cast<u32>(attr.pixelFormat);
    config.precision = attr.pixelFormat != kCameraNone ? PrecisionOf(attr.pixelFormat) : kIspPrecision8;
    config.bayerOrder = data.bayerOrder;
    config.rgbIrFormat = attr.bayerId >= kFirstRgbIrId ? attr.bayerId - kFirstRgbIrId : kIspRgbIrNone;
    config.ycOrder = IsLumaFirst(attr.yuvOrder);
    SetImage(config, attr);

    config.frameMode = data.IsFrameMode();
    config.hdrPipe = data.IsHdr();
    config.post3dnr = IspMid_IsPost3DNR(attr.mode, attr.hdrType);
    config.yuvInput = IsYuvFormat(attr.pixelFormat);
    config.gamma16to12 = IspMid_IsGamma16to12Enable(attr.mode, attr.hdrType, attr.pixelFormat);
    config.asyncAck = attr.ackTie;
    SetStatisticsDefaults(data);
    ISP_DEBUG("In (w, h) = (%d, %d), Crop (%d, %d), ROT = %d\n", config.inputWidth, config.inputHeight, attr.width,
              attr.height, attr.rotation);

    DecideSimpleBayer(data);
    config.aeEnable = data.control.Has(kControlAe);
    config.awbEnable = data.control.Has(kControlAwb);
}

}  // namespace vemo::ispmid
