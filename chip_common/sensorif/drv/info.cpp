// Describing a pad and its planes from what their drivers have put into the handles.
#include "sensorif/drv/info.h"

#include <algorithm>

#include "sensorif/drv/early_init.h"
#include "sensorif/drv/operations.h"
#include "vif/routing.h"

namespace vemo::sensorif {
namespace {

constexpr u32 kLastBayerOrder = 3;

const SensorHandle* FirstRegistered(const DrvSensorCtx& pad) {
    if (pad.sensor != nullptr) {
        return pad.sensor;
    }
    const auto* plane = std::ranges::find_if(pad.planes, [](const SensorHandle* one) { return one != nullptr; });
    return plane != pad.planes.end() ? *plane : nullptr;
}

u32 MipiYuvOrder(const SensorHandle& sensor, Printer printer = Printer::kPlain) {
    if (sensor.mipi.yuvOrder > 1) {
        SNR_WARN_THROUGH(printer, "mipi yuv order support default\n");
        return 1;
    }
    return sensor.mipi.yuvOrder;
}

void DescribeBus(const SensorHandle& sensor, SensorPadInfo& info) {
    info.busType = sensor.busType;
    if (sensor.busType == kSensorBusMipi) {
        info.mipi = sensor.mipi;
        info.mipi.yuvOrder = MipiYuvOrder(sensor);
    } else if (sensor.busType == kSensorBusBt656 || sensor.busType == kSensorBusBt1120) {
        info.bt656Param = sensor.bt656Param;
    }
    info.hsyncPolarity = sensor.parallel.hsyncPolarity;
    info.vsyncPolarity = sensor.parallel.vsyncPolarity;
    std::ranges::copy(sensor.parallel.timing, info.parallelTiming);
    info.padFlag = sensor.padFlag;
}

void DescribeSize(const SensorRes& res, SensorPlaneInfo& info) {
    info.width = res.width;
    info.height = res.height;
    info.maxFps = res.maxFps;
    info.minFps = res.minFps;
    info.cropX = res.cropX;
    info.cropY = res.cropY;
}

// A code that the host does not know leaves its field as the caller had it.
void DescribeSamples(const SensorHandle& sensor, SensorPlaneInfo& info, const char* function, Printer printer) {
    if (sensor.bayerOrder <= kLastBayerOrder) {
        info.bayerOrder = sensor.bayerOrder;
    } else {
        SNR_WARN_THROUGH(printer, "[%s] Not Support eBayerID %d\n", function, sensor.bayerOrder);
    }
    if (sensor.rgbIrPattern <= kSensorRgbIrNone) {
        info.rgbIrCode = sensor.rgbIrPattern == 0 ? u32{kSensorRgbIrNone} : sensor.rgbIrPattern - 1;
    } else {
        SNR_WARN_THROUGH(printer, "[%s] Not Support RGBIR_id %d\n", function, sensor.rgbIrPattern);
    }
    if (sensor.precision <= kSensorPrecision14) {
        info.precision = sensor.precision;
    } else {
        SNR_WARN_THROUGH(printer, "[%s] Not Support data_prec %d\n", function, sensor.precision);
    }
}

void DescribeStream(const SensorHandle& sensor, SensorPlaneInfo& info, Printer printer) {
    if (sensor.busType == kSensorBusMipi) {
        info.yuvOrder = MipiYuvOrder(sensor, printer) == 0 ? kSensorYuvOrderUyvy : kSensorYuvOrderYuyv;
        info.isRaw = static_cast<u8>(sensor.mipi.dataKind);
        info.virtualChannels = sensor.virtualChannels;
    } else {
        info.yuvOrder = kSensorYuvOrderUyvy;
        info.isRaw = sensor.busType == kSensorBusParallel && sensor.bayerOrder <= kLastBayerOrder;
        info.virtualChannels = 0;
    }
}

int DescribeExposure(SensorHandle& sensor, SensorPlaneInfo& info, const char* function, Printer printer) {
    info.exposureTiming = sensor.exposureTiming;
    info.shutterUs = 0;
    info.sensorGain = kSensorUnityGain;
    info.ispGain = kSensorUnityGain;
    Call(&sensor, &SensorHandle::getShutter, &info.shutterUs);
    Call(&sensor, &SensorHandle::getGain, &info.sensorGain);
    if (sensor.getShutter == nullptr) {
        SNR_WARN_THROUGH(printer, "[%s] NOT support sensor handle of get shutter!!\n", function);
    }
    if (sensor.getGain == nullptr) {
        SNR_WARN_THROUGH(printer, "[%s] NOT support sensor handle of get gain!!\n", function);
    }
    return sensor.getShutter != nullptr && sensor.getGain != nullptr ? 0 : kMissing;
}

// The messages say DrvSensorGetPlaneInfo, whose work this is. `printer` is Printer::kLimited for a node's reader.
int DescribePlane(u32 pad, u32 plane, SensorPlaneInfo& info, Printer printer) {
    static constexpr char kFunction[] = "DrvSensorGetPlaneInfo";
    const DrvSensorCtx* context = FindPad(pad, kFunction);
    if (context == nullptr) {
        return -1;
    }
    SensorHandle* sensor = context->HandleOf(plane);
    if (sensor == nullptr) {
        SNR_WARN_THROUGH(printer, "[%s] No Sensor handle at plane %d\n", kFunction, plane);
        return kMissing;
    }
    const u32 resolution = sensor->currentResolution;
    if (resolution >= kSensorResCount) {
        SNR_WARN_THROUGH(printer, "[%s] nSNRPadID%d no resolution info!\n", kFunction, pad);
        return -1;
    }
    info.pad = pad;
    CopyName(sensor->model, info.model);
    DescribeSize(sensor->resolutions[resolution], info);
    DescribeSamples(*sensor, info, kFunction, printer);
    DescribeStream(*sensor, info, printer);
    return DescribeExposure(*sensor, info, kFunction, printer);
}

void ShowEarlyInit(u32 pad, PageWriter& page) {
    if (!DrvSensorIsEarlyInitEnabled(pad)) {
        return page.Append("EarlyInit :\t Enable=0\n");
    }
    SensorEarlyInitInfo early;
    DrvSensorGetEarlyInitInfo(pad, &early);
    page.Printf("EarlyInit :\t Enable=%d, ResID=%d W=%d, H=%d, Shutter=%d, Gain=%d, Fps=%d\n", 1, early.resolution,
                early.width, early.height, early.shutterUs, early.gain, early.fps);
}

void ShowPlane(u32 pad, u32 plane, PageWriter& page, Printer printer) {
    SensorPlaneInfo info{};
    if (DescribePlane(pad, plane, info, printer) != 0) {
        return;
    }
    page.Printf("  == Plane %d ==\n", plane);
    page.Printf("  Sensor output:  X=%d, Y=%d, W=%d, H=%d\n", info.cropX, info.cropY, info.width, info.height);
    page.Printf("  Shutter :\t %d us\n", info.shutterUs);
    page.Printf("  Gain    :\t %d\n", info.sensorGain);
    page.Printf("  ShutterDelay:\t %d\n", info.exposureTiming.shutterDelay);
    page.Printf("  GainDelay:\t %d\n", info.exposureTiming.gainDelay);
    page.Printf("  VChnNum:\t %d\n", info.virtualChannels);
}

}  // namespace

// The planes come in the order of the VIF devices that carry them.
void ShowPads(PageWriter& page, Printer printer) {
    for (u32 pad = 0; pad < kSensorPadCount; ++pad) {
        u32 fps = 0;
        DrvSensorGetFPS(pad, &fps);
        page.Printf("== SENSOR PAD %d ==\n", pad);
        ShowEarlyInit(pad, page);
        page.Printf("Fps x1000:\t %d\n", fps);

        const u32 devices = gDrvSensorCtx[pad].planeMode != 0 ? 2 : 1;
        for (u32 index = 0; index < devices; ++index) {
            ShowPlane(pad, SourceOf(vif::DrvVif_GetDevIDBySNRPadID(pad) + index).plane, page, printer);
        }
    }
}

extern "C" {

int DrvSensorGetInfo(u32 pad, SensorPadInfo* info) {
    const DrvSensorCtx* context = FindPad(pad, __func__);
    if (context == nullptr) {
        return -1;
    }
    const SensorHandle* sensor = FirstRegistered(*context);
    if (sensor == nullptr) {
        return SNR_FAIL("[%s]  No sensor handle at nSNRPadID %d\n", __func__, pad);
    }
    DescribeBus(*sensor, *info);
    info->hdrMode = context->planes[0] != nullptr ? context->planes[0]->hdrMode : u32{kSensorHdrOff};
    info->planeCount = static_cast<u32>(std::ranges::find(context->planes, nullptr) - context->planes.begin());
    return 0;
}

int DrvSensorGetPlaneInfo(u32 pad, u32 plane, SensorPlaneInfo* info) {
    return DescribePlane(pad, plane, *info, Printer::kPlain);
}

int DrvSensorShowInfo(char* buffer, u32 size) {
    PageWriter page({buffer, size});
    ShowPads(page, Printer::kPlain);
    return static_cast<int>(page.Length());
}

}  // extern "C"

}  // namespace vemo::sensorif
