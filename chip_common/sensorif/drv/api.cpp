// The upper layer's functions, which speak the VIF's codes instead of the drivers'.
#include <algorithm>

#include "sensorif/drv/early_init.h"
#include "sensorif/drv/operations.h"
#include "vif/routing.h"

namespace vemo::sensorif {
namespace {

// By SensorBusType, SensorHdrMode, SensorPrecision and kSensorYuvOrder.
constexpr VifIntfMode kInterfaceModes[] = {kVifIntfParallel, kVifIntfMipi, kVifIntfBt656, kVifIntfBt656,
                                           kVifIntfBt1120};
// The embedded variants all become one VIF mode, so DescribeBus also passes the sensor's own mode
// on in mipiHdrMode.
constexpr VifHdrMode kHdrModes[] = {kVifHdrOff,      kVifHdrLineOverlap, kVifHdrVirtualChannel,
                                    kVifHdrEmbedded, kVifHdrEmbedded,    kVifHdrEmbedded,
                                    kVifHdrEmbedded, kVifHdrEmbedded,    kVifHdrLineInterleaved};
// Ordered by the sensor's codes and not by depth: 16 bits come before 12 and 14.
constexpr VifPrecision kPrecisions[] = {kVifPrecision8, kVifPrecision10, kVifPrecision16, kVifPrecision12,
                                        kVifPrecision14};
constexpr VifPixelFormat kYuvFormats[] = {kVifPixelYuyv, kVifPixelYvyu, kVifPixelUyvy, kVifPixelVyuy};

// A code past the table's end gives the fallback instead of reading beyond the table.
constexpr u32 Translate(std::span<const u32> table, u32 code, u32 otherwise) {
    return code < table.size() ? table[code] : otherwise;
}

constexpr bool IsPad(u32 pad) {
    return pad < kSensorPadCount;
}

VifRect RectOf(u32 x, u32 y, u32 width, u32 height) {
    return {static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(width), static_cast<u16>(height)};
}

// Anything but isRaw equal to 1 counts as YUV, and an unknown order becomes YUYV. Raw formats are
// computed, not looked up, so the VIF's codes must run in the sensor's order: bayerOrder 2 gives
// kVifPixelBayerFirst + 2.
VifPixelFormat PixelFormatOf(const SensorPlaneInfo& plane) {
    if (plane.isRaw != 1) {
        return Translate(kYuvFormats, plane.yuvOrder, kVifPixelYuyv);
    }
    return plane.rgbIrCode == kSensorRgbIrNone ? kVifPixelBayerFirst + plane.bayerOrder
                                               : kVifPixelRgbIrFirst + plane.rgbIrCode;
}

// Fills the common fields for each bus, but the timing, MIPI or BT.656 part only for the bus it
// belongs to. The other parts keep what the caller's structure held.
void DescribeBus(const SensorPadInfo& pad, VemoSnrInfo& info) {
    info.interfaceMode = Translate(kInterfaceModes, pad.busType, kVifIntfNone);
    info.hdrMode = Translate(kHdrModes, pad.hdrMode, kVemoSnrHdrUnknown);
    info.planeCount = pad.planeCount;
    if (pad.busType == kSensorBusParallel) {
        std::ranges::copy(pad.parallelTiming, info.parallelTiming);
    } else if (pad.busType == kSensorBusMipi && pad.hdrMode <= kSensorHdrEmbedded16) {
        info.mipiHdrMode = pad.hdrMode;
    } else if (pad.busType >= kSensorBusBt601 && pad.busType <= kSensorBusBt1120) {
        info.bt656Param = pad.bt656Param;
    }
}

// Records that the pad feeds its group's first devices, which carry these planes.
int MapDevices(u32 pad, std::initializer_list<u8> planes) {
    u32 device = vif::DrvVif_GetDevIDBySNRPadID(pad);
    u8 group = kVifNone;
    // The group is settled before the first entry is recorded, so a failure here leaves the map
    // unchanged.
    if (vif::DrvVif_Dev2GroupID(device, &group) != 0) {
        return -1;
    }
    for (const u8 plane : planes) {
        // The list's length decides how many consecutive devices are taken: if the pad's first
        // device is 4, two planes go to devices 4 and 5.
        vif::DrvVif_SetDev2SNRPadMap(group, device++, static_cast<u8>(pad), plane);
    }
    return 0;
}

}  // namespace

extern "C" {

int Vemo_SNR_SetPlaneMode(u32 pad, u32 enable) {
    SNR_DEBUG("[%s] eSNRPADId %d, u32Enable %d\n", __func__, pad, enable);
    SensorPadInfo info{};
    // The driver's mode changes before the map does, so if MapDevices then fails, the new mode is
    // already set.
    if (!IsPad(pad) || DrvSensorGetInfo(pad, &info) != 0 || DrvSensorSetPlaneMode(pad, enable != 0) != 0) {
        return -1;
    }
    // The bus decides how many devices the pad takes. MIPI needs a second one only when its planes
    // are separated, BT.656 and BT.1120 take four without a plane number, and BT.601 leaves the
    // map alone.
    switch (info.busType) {
    case kSensorBusParallel:
        return MapDevices(pad, {kVifNone});
    case kSensorBusMipi:
        return enable != 0 ? MapDevices(pad, {kPlaneOfFirstDevice, kPlaneOfSecondDevice}) : MapDevices(pad, {kVifNone});
    case kSensorBusBt601:
        return 0;
    case kSensorBusBt656:
    case kSensorBusBt1120:
        return MapDevices(pad, {kVifNone, kVifNone, kVifNone, kVifNone});
    default:
        SNR_WARN("[%s] Get IfBusType Error\n", __func__);
        return 0;
    }
}

// A pad out of range is turned away with -1 before any driver call, as in the functions that
// follow.
int Vemo_SNR_SensorEnable(u32 pad) {
    return IsPad(pad) ? DrvSensorInit(pad) : -1;
}

int Vemo_SNR_SensorDisable(u32 pad) {
    return IsPad(pad) ? DrvSensorDeInit(pad) : -1;
}

int Vemo_SNR_GetInfo(u32 pad, VemoSnrInfo* info) {
    SensorPadInfo padInfo{};
    SensorRes res{};
    u32 index = 0;
    u32 fps = 0;
    // All driver queries come before the first write to the result, so a failed call leaves the
    // caller's structure untouched.
    if (!IsPad(pad) || DrvSensorGetInfo(pad, &padInfo) != 0 || DrvSensorGetFPS(pad, &fps) != 0 ||
        DrvSensorGetCurRes(pad, &index, &res) != 0) {
        return -1;
    }
    DescribeBus(padInfo, *info);
    info->earlyInit = DrvSensorIsEarlyInitEnabled(pad);
    info->crop = RectOf(res.cropX, res.cropY, res.width, res.height);
    info->height = res.height;
    info->fpsX1000 = ToFpsX1000(fps);
    return 0;
}

int Vemo_SNR_GetPlaneInfo(u32 pad, u32 plane, VemoSnrPlaneInfo* info) {
    SensorPlaneInfo found{};
    if (!IsPad(pad) || DrvSensorGetPlaneInfo(pad, plane, &found) != 0) {
        return -1;
    }
    *info = {
        .crop = RectOf(found.cropX, found.cropY, found.width, found.height),
        .pixelFormat = PixelFormatOf(found),
        .precision = kPrecisions[found.precision],
        .virtualChannels = found.virtualChannels,
        .shutterUs = found.shutterUs,
        .sensorGain = found.sensorGain,
        .ispGain = found.ispGain,
    };
    // Has to follow the assignment above, which replaces the whole structure and does not name the
    // model.
    CopyName(found.model, info->model);
    return 0;
}

int Vemo_SNR_QueryResCount(u32 pad, u32* count) {
    return IsPad(pad) ? DrvSensorQueryResCount(pad, count) : -1;
}

int Vemo_SNR_GetRes(u32 pad, u32 index, VemoSnrRes* res) {
    return IsPad(pad) ? DrvSensorGetRes(pad, index, res) : -1;
}

int Vemo_SNR_GetCurRes(u32 pad, u8* index, VemoSnrRes* res) {
    // The driver reports a 32-bit index and the caller takes 8 bits, so it passes through a local
    // and is narrowed only on success.
    u32 chosen = 0;
    if (!IsPad(pad) || DrvSensorGetCurRes(pad, &chosen, res) != 0) {
        return -1;
    }
    *index = static_cast<u8>(chosen);
    return 0;
}

int Vemo_SNR_SetRes(u32 pad, u32 index) {
    return IsPad(pad) ? DrvSensorSetRes(pad, index) : -1;
}

int Vemo_SNR_GetFPS(u32 pad, u32* fps) {
    return IsPad(pad) ? DrvSensorGetFPS(pad, fps) : -1;
}

int Vemo_SNR_GetFPS_x1000(u32 pad, u32* fps) {
    return Vemo_SNR_GetFPS(pad, fps);
}

int Vemo_SNR_SetFPS(u32 pad, u32 fps) {
    return IsPad(pad) ? DrvSensorSetFPS(pad, fps) : -1;
}

// Refuses rates below kFpsScale. The rest reach the driver unscaled, through the same call that
// Vemo_SNR_SetFPS makes.
int Vemo_SNR_SetFPS_x1000(u32 pad, u32 fpsX1000) {
    return fpsX1000 >= kFpsScale ? Vemo_SNR_SetFPS(pad, fpsX1000) : -1;
}

int Vemo_SNR_GetOrien(u32 pad, u8* mirror, u8* flip) {
    u32 orientation = 0;
    if (!IsPad(pad) || DrvSensorGetOrien(pad, &orientation) != 0) {
        return -1;
    }
    // A value beyond the two known bits leaves both outputs as the caller set them, and the call
    // still returns 0.
    if (orientation <= (kSensorMirror | kSensorFlip)) {
        *mirror = (orientation & kSensorMirror) != 0;
        *flip = (orientation & kSensorFlip) != 0;
    }
    return 0;
}

int Vemo_SNR_SetOrien(u32 pad, u8 mirror, u8 flip) {
    // Any nonzero argument counts as on, so mirror 2 with flip 0 gives kSensorMirror alone.
    const u32 orientation = (mirror != 0 ? kSensorMirror : 0) | (flip != 0 ? kSensorFlip : 0);
    return IsPad(pad) ? DrvSensorSetOrien(pad, orientation) : -1;
}

int Vemo_SNR_CustFunction(u32 pad, u32 command, uintptr_t argument) {
    return IsPad(pad) ? DrvSensorCustFunction(pad, command, argument) : -1;
}

int Vemo_SNR_GetAnadecSrcAttr(u32 pad, u32 plane, VemoSnrAnadecSrcAttr* attr) {
    return IsPad(pad) ? DrvSensorGetAnadecSrcAttr(pad, plane, attr) : -1;
}

int Vemo_SNR_SetAnadecSrcAttr(u32 pad, u32 plane, const VemoSnrAnadecSrcAttr* attr) {
    if (!IsPad(pad)) {
        return -1;
    }
    if (DrvSensorSetAnadecSrcAttr(pad, plane, attr) != 0) {
        return SNR_FAIL("[%s]:%d ERR \n", __func__, __LINE__);
    }
    return 0;
}

int Vemo_SNR_SwitchSensor(u32 pad, u32 id) {
    SNR_DEBUG("[%s]:%d, pad%d, sensor %d \n", __func__, __LINE__, pad, id);
    if (!IsPad(pad)) {
        return SNR_FAIL("[%s]:%d, pad%d > max %d, sensor %d\n", __func__, __LINE__, pad, kSensorPadCount, id);
    }
    // Logged apart from the range check, so that the log tells a bad pad from a switch the driver
    // refused.
    if (DrvSensorSwitchId(pad, id) != 0) {
        return SNR_FAIL("[%s]:%d, pad%d, sensor %d switch fail\n", __func__, __LINE__, pad, id);
    }
    return 0;
}

int Vemo_SNR_GetSwitchSensorId(u32 pad, u32* id) {
    SNR_DEBUG("[%s]:%d, pad%d \n", __func__, __LINE__, pad);
    if (!IsPad(pad)) {
        return SNR_FAIL("[%s]:%d, pad%d > max %d\n", __func__, __LINE__, pad, kSensorPadCount);
    }
    if (DrvSensorGetCurSwitchId(pad, id) != 0) {
        return SNR_FAIL("[%s]:%d, pad%d, get sensor id fail\n", __func__, __LINE__, pad);
    }
    // The id is read only here, once the driver call that fills it has succeeded.
    SNR_DEBUG("[%s]:%d, pad%d, get sensor %d \n", __func__, __LINE__, pad, *id);
    return 0;
}

// Reports what the early start-up set for the pad, in the VIF's codes.
int Vemo_SNR_GetEarlyInitSnrInfo(u32 pad, VemoSnrEarlyInitInfo* info) {
    if (!IsPad(pad)) {
        return -1;
    }
    SensorEarlyInitInfo early;
    DrvSensorGetEarlyInitInfo(pad, &early);
    // Filled in before the codes are checked, so a caller that gets -1 for an unknown code still
    // has this field, while the others stay as they were.
    info->earlyInit = DrvEarlyInitGetStatus() != kNoEarlyInit;
    // Keeps the sum below within the Bayer formats and the precision within its table. Unlike in
    // PixelFormatOf, there is no fallback format.
    if (early.bayerOrder > kVifPixelBayerLast - kVifPixelBayerFirst || early.precision >= std::size(kPrecisions)) {
        return -1;
    }
    info->pixelFormat = kVifPixelBayerFirst + early.bayerOrder;
    info->precision = kPrecisions[early.precision];
    info->width = early.width;
    info->height = early.height;
    info->fps = early.fps;
    info->shutterUs = early.shutterUs;
    info->gain = early.gain;
    return 0;
}

}  // extern "C"

}  // namespace vemo::sensorif
