#include "ispmid/drv/device/test_attributes.h"

#include <vemo/ispscl.h>

#include "ispmid/drv/device/test_report.h"
#include "ispmid/drv/handler.h"

namespace vemo::ispmid {

constinit CameraOpenAttr g_tIspFpgaOpenAttr{};

namespace {

constexpr CameraOpenAttr& gAttr = g_tIspFpgaOpenAttr;

constexpr u32 kLastTestChannel = 3;
constexpr ImageSize kLargestSize{4208, 3048};
constexpr ImageSize kDefaultSize{1920, 1080};
// From this mode on the input is YUV.
constexpr ChannelMode kFirstYuvMode = 4;
constexpr u32 kChromaFirst = 1;
constexpr BusAddr kTestImiAddress{8};

constexpr u32 kLightDenoise = 1;
constexpr u32 kFullDenoise = 2;

constexpr u32 RotationOf(u32 degrees) {
    switch (degrees) {
    case 90:
        return kIspRotate90;
    case 180:
        return kIspRotate180;
    case 270:
        return kIspRotate270;
    case 360:
        return kIspRotateMirror;
    case 720:
        return kIspRotateFlip;
    default:
        return kIspRotateNone;
    }
}

constexpr u32 LengthOr(u32 length, u32 most, u32 fallback) {
    return length != 0 && length <= most ? length : fallback;
}

// A channel that is open already only lends its allocator to the commands that follow.
bool AdoptOpenChannel() {
    const CoreLock lock;
    if (FindOpenChannel(gAttr.channel) == nullptr) {
        return false;
    }
    gAttr.allocator = &gCore.allocator;
    return true;
}

}  // namespace

void SetAllSizes(CameraOpenAttr& attr, u32 width, u32 height) {
    attr.width = attr.outputWidth = attr.sensorWidth = width;
    attr.height = attr.outputHeight = attr.sensorHeight = height;
}

void ResetTestAttributes(u32 channel, u32 width, u32 height, ChannelMode mode) {
    Clear(gAttr);
    gAttr.channel = channel <= kLastTestChannel ? channel : 0;
    SetAllSizes(gAttr, LengthOr(width, kLargestSize.width, kDefaultSize.width),
                LengthOr(height, kLargestSize.height, kDefaultSize.height));
    gAttr.mode = mode <= kIspModeFrameBypass ? mode : ChannelMode{kIspModeRealTime};
    CamOsPrintf("\nInit-> Ch=%d, Width=%d, Height=%d, eMode=%d", gAttr.channel, gAttr.width, gAttr.height, gAttr.mode);

    gAttr.pixelFormat = gAttr.mode >= kFirstYuvMode ? kCameraYuv422 : kCameraBayer16;
    gAttr.hdrType = IspMid_IsEnableHdrPipe(gAttr.mode) ? kCameraHdrLineOverlap : kCameraHdrOff;
    gAttr.yuvOrder = kChromaFirst;
    UseAckTie();
}

void UseOnChipMemory() {
    gAttr.openImi = 1;
    gAttr.imiAddress = kTestImiAddress;
    gAttr.pixelFormat = kCameraBayer12;
}

void UseHdr() {
    gAttr.mode = kIspModeRealTimeHdr;
}

void UseAckTie() {
    gAttr.ackTie = 1;
}

void UseDenoise() {
    gAttr.dnrLevel = kFullDenoise;
}

void UseRotation(u32 degrees) {
    gAttr.dnrLevel = kLightDenoise;
    gAttr.rotation = RotationOf(degrees);
    const bool onItsSide = gAttr.rotation == kIspRotate90 || gAttr.rotation == kIspRotate270;
    gAttr.outputWidth = onItsSide ? gAttr.height : gAttr.width;
    gAttr.outputHeight = onItsSide ? gAttr.width : gAttr.height;
}

void OpenTestChannel() {
    if (!AdoptOpenChannel()) {
        const bool opened = VemoCameraOpen(&gAttr) == kOk;
        Report("Isp CameraOpen() Pipe %s\n", opened ? "PASS" : "FAIL");
    }
}

void SettleConverter(bool downSample, u32 converter) {
    if (gAttr.width == 0 || gAttr.height == 0) {
        return;
    }
    if (converter >= kIspSclUnitCount) {
        converter = 0;
    }
    const u32 unit = converter + gAttr.channel;
    CamOsPrintf("\nH_DN=%d, Uses %s, Pipe=%d", downSample, converter != 0 ? "scl" : "yuv2b", unit);
    if (downSample) {
        DrvIspScl_Yuv2B_H_DN(nullptr, gAttr.channel, 1, 0);
        gAttr.width /= 2;
        gAttr.outputWidth = gAttr.sensorWidth = gAttr.width;
    }

    IspSclDrvCfg config{};
    config.nInWidth = gAttr.width;
    config.nInHeight = gAttr.height;
    config.eBayerId = static_cast<u32>(gAttr.bayerId);
    if (converter >= kIspSclConverterCount) {
        config.cropWidth = config.nOutWidth = gAttr.width;
        config.cropHeight = config.nOutHeight = gAttr.height;
    }
    DrvIspScl_Yuv2B_Settle(nullptr, unit, &config, 1);
}

void SettleYuvPipe() {
    DrvIspScl_YuvPipe_Settle(nullptr, gAttr.width, gAttr.height, 1);
}

}  // namespace vemo::ispmid
