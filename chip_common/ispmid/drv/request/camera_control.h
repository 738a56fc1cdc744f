// The camera core's operations with the payloads and the answers of the requests; <vemo/camera_requests.h> has both.
// Like the functions that they wrap, they expect the core mutex held.
#pragma once

#include <vemo/camera_requests.h>
#include <vemo/sensor.h>

#include <span>

namespace vemo::ispmid {

s32 KX_CAM_GetIspRoot(u32 channel, std::span<char> path);

// Statistics. They answer kRequestFailed when nothing was copied.
s32 KX_CAM_ISP_GetAeHwAvgStats(u32 channel, CameraAeStatistics& statistics);
s32 KX_CAM_ISP_GetAwbHwAvgStats(u32 channel, CameraAwbStatistics& statistics);
s32 KX_CAM_ISP_GetAwbHwAvgStatsShort(u32 channel, CameraAwbStatistics& statistics);
s32 KX_CAM_ISP_GetHistoHwStats(u32 channel, CameraHistogram& histogram, u32 index);
s32 KX_CAM_ISP_GetRgbIrHistoHwStats(u32 channel, CameraIrHistogram& histogram);
s32 KX_CAM_ISP_GetAfHwStats(u32 channel, CameraAfStatistics& statistics);

// Custom 3A.
s32 KX_CAM_ISP_SetCus3AEnable(u32 channel, const CameraCus3AEnable* enable);
s32 KX_CAM_ISP_GetAeInitStatus(u32 channel, CameraAeInitStatus& status);
s32 KX_CAM_ISP_GetAeStatus(u32 channel, CameraAeStatus& status);
s32 KX_CAM_ISP_SetAeParam(u32 channel, const CameraAeParam& param);
s32 KX_CAM_ISP_GetAwbStatus(u32 channel, CameraAwbStatus& status);
s32 KX_CAM_ISP_SetAwbParam(u32 channel, const CameraAwbParam& param);
s32 KX_CAM_ISP_GetAfStatus(u32 channel, CameraAfStatus& status);
s32 KX_CAM_ISP_SetAfParam(u32 channel, const CameraAfParam& param);
s32 KX_CAM_ISP_GetFrameMetaInfo(u32 channel, CameraFrameMetaRequest& request);
s32 KX_CAM_ISP_ReadSensorData(u32 channel, SensorI2cReq& request);
s32 KX_CAM_ISP_WriteSensorData(u32 channel, const SensorI2cReq& request);

// The windows of exposure and white balance.
s32 KX_CAM_ISP_SetAEWindowBlockNumber(u32 channel, const u32& number);
s32 KX_CAM_ISP_GetAEWindowBlockNumber(u32 channel, u32& number);
s32 KX_CAM_ISP_SetAEWindowBlockRange(u32 channel, const CameraStatisticsCrop& crop);
s32 KX_CAM_ISP_SetAWBWindowBlockRange(u32 channel, const CameraStatisticsCrop& crop);
s32 KX_CAM_ISP_SetHistogramWindow(u32 channel, const CameraHistoWindow& window);
s32 KX_CAM_ISP_GetHistogramWindow(u32 channel, CameraHistoWindow& window);
s32 KX_CAM_ISP_SetAWBSampling(u32 channel, const CameraAwbSampling& sampling);
s32 KX_CAM_ISP_GetAWBSampling(u32 channel, CameraAwbSampling* sampling);

// The focus hardware.
s32 KX_CAM_SetAFWindow(u32 channel, IspAfWindow window, u32 index);
s32 KX_CAM_GetAFWindow(u32 channel, IspAfWindow& window, u32 index);
s32 KX_CAM_SetAFFilter(u32 channel, const CameraAfFilter& filter);
s32 KX_CAM_GetAFFilter(u32 channel, CameraAfFilter& filter);
s32 KX_CAM_SetAFMode(u32 channel, const CameraAfRoiMode& mode);
s32 KX_CAM_GetAFMode(u32 channel, CameraAfRoiMode& mode);
s32 KX_CAM_SetAF_YParam(u32 channel, const IspAfYParam& weights);
s32 KX_CAM_GetAF_YParam(u32 channel, IspAfYParam& weights);
s32 KX_CAM_SetAF_Source(u32 channel, const u32& source);
s32 KX_CAM_GetAF_Source(u32 channel, u32& source);

// Captures.
s32 KX_CAM_GetImageResolution(u32 channel, CameraResolution& resolution);
s32 KX_CAM_EnableISPOutImage(u32 channel, const CameraOutputImage& image);
s32 KX_CAM_GetISPOutImageCount(u32 channel, u32& count);
s32 KX_CAM_CaptureHdrRawImage(u32 channel, const CameraHdrRawImage& image);
s32 KX_CAM_CaptureRawImage(u32 channel, const CameraRawImage& image);

// Operations of older chips. Each says that it is not supported, and answers kRequestFailed.
#define VEMO_LEGACY_CAMERA_CONTROLS(X) \
    X(KX_CAM_SetRotate)                \
    X(KX_CAM_GetRotate)                \
    X(KX_CAM_GetSensorID)              \
    X(KX_CAM_SetMirror)                \
    X(KX_CAM_GetMirror)                \
    X(KX_CAM_WriteI2C)                 \
    X(KX_CAM_ReadI2C)                  \
    X(KX_CAM_ISP_QuerySensorInfo)      \
    X(KX_CAM_ISP_SetAwbWin)            \
    X(KX_CAM_ISP_GetAwbStats)          \
    X(KX_CAM_ISP_AwbStatsEnable)       \
    X(KX_CAM_ISP_SetWhiteBalance)      \
    X(KX_CAM_ISP_GetWhiteBalance)      \
    X(KX_CAM_ISP_SetAeWin)             \
    X(KX_CAM_ISP_GetAeStats)           \
    X(KX_CAM_ISP_AeStatsEnable)        \
    X(KX_CAM_ISP_SetExposure)          \
    X(KX_CAM_ISP_GetExposure)          \
    X(KX_CAM_ISP_GetAEHWStats)

#define VEMO_DECLARE(name) s32 name(u32 channel, void* payload);
VEMO_LEGACY_CAMERA_CONTROLS(VEMO_DECLARE)
#undef VEMO_DECLARE

// This chip keeps no tuning in flash: there is nothing to load, and no buffer.
s32 DrvAlgoLoadFlashApiBin();
void* DrvAlgoGetIqBinBufPtr();

}  // namespace vemo::ispmid
