#include "ispmid/drv/request/camera_control.h"

#include "base/math.h"
#include "base/tokeniser.h"
#include "isp/log.h"
#include "ispmid/drv/capture.h"
#include "ispmid/drv/custom_3a.h"
#include "ispmid/drv/frame_meta.h"
#include "ispmid/drv/statistics.h"
#include "ispmid/drv/tuning_file.h"
#include "ispmid/drv/windows.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kLongExposure = 0;
constexpr u32 kShortExposure = 1;

// By CameraAeBlocks.
constexpr ImageSize kAeGrids[] = {{16, 24}, {32, 24}, {64, 48}, {64, 45}, {128, 80}, {128, 90}, {32, 32}};

s32 Outcome(s32 coreResult) {
    return coreResult == kOk ? kRequestDone : kRequestFailed;
}

s32 OutcomeOfCopy(s32 bytes) {
    return bytes > 0 ? kRequestDone : kRequestFailed;
}

s32 CopyAwbStatistics(u32 channel, u32 exposure, CameraAwbStatistics& statistics) {
    return OutcomeOfCopy(CameraGetAwbStats(channel, exposure, sizeof statistics.blocks, statistics.blocks,
                                           &statistics.blocksAcross, &statistics.blocksDown));
}

IspRect RectOf(const CameraStatisticsCrop& crop) {
    return {.x = crop.x, .y = crop.y, .height = crop.height, .width = crop.width};
}

template <typename Image>
bool IsComplete(const Image& image) {
    return image.width != 0 && image.height != 0 && Raw(image.address) != 0;
}

s32 RefuseLegacy(const char* name) {
    ISP_ERROR("[%s] - [ERROR] legacy API not support.\n", name);
    return kRequestFailed;
}

}  // namespace

s32 KX_CAM_GetIspRoot(u32, std::span<char> path) {
    if (path.empty()) {
        return kRequestNoChannel;
    }
    CopyText(_GetIspRootPath(), path.data(), path.size());
    return kRequestDone;
}

s32 KX_CAM_ISP_GetAeHwAvgStats(u32 channel, CameraAeStatistics& statistics) {
    return OutcomeOfCopy(CameraGetAeStats(channel, kLongExposure, sizeof statistics.blocks, statistics.blocks,
                                          &statistics.blocksAcross, &statistics.blocksDown));
}

s32 KX_CAM_ISP_GetAwbHwAvgStats(u32 channel, CameraAwbStatistics& statistics) {
    return CopyAwbStatistics(channel, kLongExposure, statistics);
}

s32 KX_CAM_ISP_GetAwbHwAvgStatsShort(u32 channel, CameraAwbStatistics& statistics) {
    return CopyAwbStatistics(channel, kShortExposure, statistics);
}

s32 KX_CAM_ISP_GetHistoHwStats(u32 channel, CameraHistogram& histogram, u32 index) {
    return OutcomeOfCopy(CameraGetHistoStats(channel, index, sizeof histogram.bins, histogram.bins));
}

s32 KX_CAM_ISP_GetRgbIrHistoHwStats(u32 channel, CameraIrHistogram& histogram) {
    return OutcomeOfCopy(CameraGetRgbIrHistoStats(channel, sizeof histogram.bins, histogram.bins));
}

s32 KX_CAM_ISP_GetAfHwStats(u32 channel, CameraAfStatistics& statistics) {
    for (u32 window = 0; window < kIspAfWindows; ++window) {
        if (CameraGetAfStats(channel, kIspAfRowBytes, statistics.windows[window], window) <= 0) {
            return kRequestFailed;
        }
    }
    return kRequestDone;
}

s32 KX_CAM_ISP_SetCus3AEnable(u32 channel, const CameraCus3AEnable* enable) {
    return Outcome(CameraIsp_EnableCus3A(channel, enable));
}

s32 KX_CAM_ISP_GetAeInitStatus(u32 channel, CameraAeInitStatus& status) {
    return Outcome(CameraGetAeInitStatus(channel, &status));
}

s32 KX_CAM_ISP_GetAeStatus(u32 channel, CameraAeStatus& status) {
    return Outcome(CameraGetAeCurStatus(channel, &status));
}

s32 KX_CAM_ISP_SetAeParam(u32 channel, const CameraAeParam& param) {
    return Outcome(CameraSetAeParam(channel, &param));
}

s32 KX_CAM_ISP_GetAwbStatus(u32 channel, CameraAwbStatus& status) {
    return Outcome(CameraGetAwbCurStatus(channel, &status));
}

s32 KX_CAM_ISP_SetAwbParam(u32 channel, const CameraAwbParam& param) {
    return Outcome(CameraSetAwbParam(channel, &param));
}

s32 KX_CAM_ISP_GetAfStatus(u32 channel, CameraAfStatus& status) {
    return Outcome(CameraGetAfCurStatus(channel, &status));
}

s32 KX_CAM_ISP_SetAfParam(u32 channel, const CameraAfParam& param) {
    return Outcome(CameraSetAfParam(channel, &param));
}

s32 KX_CAM_ISP_GetFrameMetaInfo(u32 channel, CameraFrameMetaRequest& request) {
    return Outcome(CameraIsp_GetFrameMetaDataInfo(channel, &request));
}

s32 KX_CAM_ISP_ReadSensorData(u32 channel, SensorI2cReq& request) {
    return Outcome(CameraIsp_SensorI2cRead(channel, &request));
}

s32 KX_CAM_ISP_WriteSensorData(u32 channel, const SensorI2cReq& request) {
    return Outcome(CameraIsp_SensorI2cWrite(channel, &request));
}

s32 KX_CAM_ISP_SetAEWindowBlockNumber(u32 channel, const u32& number) {
    if (number >= std::size(kAeGrids)) {
        ISP_ERROR("%s, ch:%u eBlkNum %d is over range.\n", __func__, channel, number);
        return kRequestRefused;
    }
    return CameraSetAeWinBlock(channel, kAeGrids[number].width, kAeGrids[number].height);
}

s32 KX_CAM_ISP_GetAEWindowBlockNumber(u32, u32&) {
    return kRequestDone;
}

s32 KX_CAM_ISP_SetAEWindowBlockRange(u32 channel, const CameraStatisticsCrop& crop) {
    const IspRect range = RectOf(crop);
    return CameraSetAeWinBlockRange(channel, &range);
}

s32 KX_CAM_ISP_SetAWBWindowBlockRange(u32 channel, const CameraStatisticsCrop& crop) {
    const IspRect range = RectOf(crop);
    return CameraSetAwbWinBlockRange(channel, &range);
}

s32 KX_CAM_ISP_SetHistogramWindow(u32 channel, const CameraHistoWindow& window) {
    CameraSetHistoWins(channel, &window);
    return kRequestDone;
}

s32 KX_CAM_ISP_GetHistogramWindow(u32 channel, CameraHistoWindow& window) {
    CameraGetHistoWins(channel, &window);
    return kRequestDone;
}

s32 KX_CAM_ISP_SetAWBSampling(u32 channel, const CameraAwbSampling& sampling) {
    CameraSetAwbWinBlock(channel, sampling.blocksAcross, sampling.blocksDown, static_cast<u8>(sampling.sampling));
    return kRequestDone;
}

s32 KX_CAM_ISP_GetAWBSampling(u32 channel, CameraAwbSampling* sampling) {
    if (sampling != nullptr) {
        u8 flag = 0;
        CameraGetAwbWinBlock(channel, &sampling->blocksAcross, &sampling->blocksDown, &flag);
        sampling->sampling = flag;
    }
    return kRequestDone;
}

s32 KX_CAM_SetAFWindow(u32 channel, IspAfWindow window, u32 index) {
    if (window.xEnd >= kIspAfWindowScale) {
        ISP_ERROR("af win over range, end_x!!\n");
        window.xEnd = kIspAfWindowScale - 1;
    }
    if (window.yEnd >= kIspAfWindowScale) {
        ISP_ERROR("af win over range, end_y!!\n");
        window.yEnd = kIspAfWindowScale - 1;
    }
    if (window.xEnd <= window.xStart) {
        ISP_ERROR("af win over range, end_x <= start_x!!\n");
        return kRequestBadWindow;
    }
    if (window.yEnd <= window.yStart) {
        ISP_ERROR("af win over range, end_y <= start_y!!\n");
        return kRequestBadWindow;
    }
    if (index >= kIspAfWindows) {
        return kRequestBadWindow;
    }
    CameraSetAFWindow(channel, &window, index);
    return kRequestDone;
}

s32 KX_CAM_GetAFWindow(u32 channel, IspAfWindow& window, u32 index) {
    if (index >= kIspAfWindows) {
        return kRequestBadWindow;
    }
    CameraGetAFWindow(channel, &window, index);
    return kRequestDone;
}

s32 KX_CAM_SetAFFilter(u32 channel, const CameraAfFilter& filter) {
    CameraSetAFFilterAttr(channel, &filter.filter);
    return kRequestDone;
}

s32 KX_CAM_GetAFFilter(u32 channel, CameraAfFilter& filter) {
    CameraGetAFFilterAttr(channel, &filter.filter);
    return kRequestDone;
}

s32 KX_CAM_SetAFMode(u32 channel, const CameraAfRoiMode& mode) {
    CameraSetAF_ROI_Mode(channel, &mode);
    return kRequestDone;
}

s32 KX_CAM_GetAFMode(u32 channel, CameraAfRoiMode& mode) {
    CameraGetAF_ROI_Mode(channel, &mode);
    return kRequestDone;
}

s32 KX_CAM_SetAF_YParam(u32 channel, const IspAfYParam& weights) {
    CameraSetAF_YParam(channel, &weights);
    return kRequestDone;
}

s32 KX_CAM_GetAF_YParam(u32 channel, IspAfYParam& weights) {
    CameraGetAF_YParam(channel, &weights);
    return kRequestDone;
}

s32 KX_CAM_SetAF_Source(u32 channel, const u32& source) {
    CameraSetAF_Source(channel, &source);
    return kRequestDone;
}

s32 KX_CAM_GetAF_Source(u32 channel, u32& source) {
    CameraGetAF_Source(channel, &source);
    return kRequestDone;
}

s32 KX_CAM_GetImageResolution(u32 channel, CameraResolution& resolution) {
    return Outcome(CameraISP_ImageGetResolution(channel, resolution.kind, &resolution.width, &resolution.height,
                                                &resolution.format));
}

s32 KX_CAM_EnableISPOutImage(u32 channel, const CameraOutputImage& image) {
    if (!IsComplete(image)) {
        return kRequestNoData;
    }
    CamOsPrintf("\n[KX_CAM_EnableISPOutImage] node = %d", image.node);
    if (image.enable != 0 && (image.node == kCameraNodePipe0 || image.node == kCameraNodePipe0Tail)) {
        return CameraIsp_CaptureRawImage(channel, kPipe0, image.address);
    }
    return CameraISP_ImageStoreEnable(channel, image.enable != 0, image.address, image.width, image.height, image.node);
}

s32 KX_CAM_GetISPOutImageCount(u32 channel, u32& count) {
    return CameraISP_ImageStoreGetCounter(channel, &count);
}

s32 KX_CAM_CaptureHdrRawImage(u32 channel, const CameraHdrRawImage& image) {
    if (!IsComplete(image)) {
        return kRequestNoData;
    }
    if (image.enable == 0) {
        return CameraIsp_CaptureHdrPipeRawImage(channel, false, image.address, image.width, image.height, image.format);
    }
    CamOsPrintf("\n[%s] MIU = 0x%x", __func__, Raw(image.address));
    return CameraIsp_CaptureRawImage(channel, kPipe1, image.address);
}

s32 KX_CAM_CaptureRawImage(u32 channel, const CameraRawImage& image) {
    if (Raw(image.address) == 0) {
        return kRequestNoData;
    }
    return CameraIsp_CaptureRawImage(channel, image.pipe, image.address);
}

#define VEMO_DEFINE(name)              \
    s32 name(u32, void*) {             \
        return RefuseLegacy(__func__); \
    }
VEMO_LEGACY_CAMERA_CONTROLS(VEMO_DEFINE)
#undef VEMO_DEFINE

s32 DrvAlgoLoadFlashApiBin() {
    return kRequestDone;
}

void* DrvAlgoGetIqBinBufPtr() {
    return nullptr;
}

}  // namespace vemo::ispmid
