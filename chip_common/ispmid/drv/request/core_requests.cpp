#include "ispmid/drv/request/core_requests.h"

#include "ispmid/drv/request/camera_control.h"
#include "ispmid/drv/windows.h"

namespace vemo::ispmid {
namespace {

// An operation's signature gives its payload's size. One that takes a reference is spared a null payload.
template <auto kOperation, typename Payload>
constexpr CoreRequest Bind(CameraRequestId id, const char* tag, s32 (*)(u32, Payload&)) {
    return {id, tag, sizeof(Payload), [](u32 channel, void* payload) -> s32 {
                return payload != nullptr ? kOperation(channel, *static_cast<Payload*>(payload)) : kRequestNoData;
            }};
}

template <auto kOperation, typename Payload>
constexpr CoreRequest Bind(CameraRequestId id, const char* tag, s32 (*)(u32, Payload*)) {
    return {id, tag, sizeof(Payload),
            [](u32 channel, void* payload) -> s32 { return kOperation(channel, static_cast<Payload*>(payload)); }};
}

template <auto kOperation>
constexpr CoreRequest Row(CameraRequestId id, const char* tag = nullptr) {
    return Bind<kOperation>(id, tag, kOperation);
}

// For an accessor of the core that is called as it is, and would take a null payload for success.
template <typename Payload, auto kAccessor>
s32 Direct(u32 channel, Payload& payload) {
    return kAccessor(channel, &payload);
}

s32 GetIspRoot(u32 channel, CameraIspRoot& root) {
    return KX_CAM_GetIspRoot(channel, root.path);
}

template <u32 kIndex>
s32 GetHistogram(u32 channel, CameraHistogram& histogram) {
    return KX_CAM_ISP_GetHistoHwStats(channel, histogram, kIndex);
}

s32 SetAfWindow(u32 channel, const CameraAfWindow& request) {
    return KX_CAM_SetAFWindow(channel, request.window, request.index);
}

s32 GetAfWindow(u32 channel, CameraAfWindow& request) {
    return KX_CAM_GetAFWindow(channel, request.window, request.index);
}

s32 LeaveCropAlone(u32, CameraStatisticsCrop&) {
    return kRequestDone;
}

// A tag does not always name the direction of its table.
constexpr CoreRequest kSetRequests[] = {
    Row<KX_CAM_ISP_SetAeParam>(kRequestAeParam, "GET CUS_AE_SET_PARAM"),
    Row<KX_CAM_ISP_SetCus3AEnable>(kRequestCustom3A, "GET CUS_3A_ENABLE"),
    Row<KX_CAM_ISP_SetAwbParam>(kRequestAwbParam, "GET CUS_AWB_SET_PARAM"),
    Row<KX_CAM_ISP_SetAEWindowBlockNumber>(kRequestAeBlocks, "SET AE_WINDOW_BLOCK_NUMBER"),
    Row<KX_CAM_ISP_SetAWBSampling>(kRequestAwbSampling, "SET AWB_SAMPLING"),
    Row<SetAfWindow>(kRequestAfWindow, "SET AF_WINDOW"),
    Row<KX_CAM_SetAFFilter>(kRequestAfFilter, "SET AF_FILTER"),
    Row<Direct<IspAfFilterSq, CameraSetAFFilterSq>>(kRequestAfFilterSq, "SET AF_FILTER_SQ"),
    Row<KX_CAM_SetAFMode>(kRequestAfRoiMode, "SET AF_MDOE"),
    Row<KX_CAM_ISP_SetHistogramWindow>(kRequestHistogramWindow, "SET AE_HISTOGRAM_WINDOW"),
    Row<KX_CAM_CaptureHdrRawImage>(kRequestHdrRawImage, "SET HDR RAW IMAGE"),
    Row<KX_CAM_ISP_WriteSensorData>(kRequestSensorRegister, "ID_API_CUS_I2C_ACCESS"),
    Row<KX_CAM_ISP_SetAfParam>(kRequestAfParam, "ID_API_CUS_AF_SET_PARAM"),
    Row<KX_CAM_ISP_SetAEWindowBlockRange>(kRequestAeCrop, "SET AE_CROP_SIZE"),
    Row<KX_CAM_ISP_SetAWBWindowBlockRange>(kRequestAwbCrop, "SET AWB_CROP_SIZE"),
    Row<KX_CAM_SetAF_YParam>(kRequestAfYParam, "SET AF_YPARAM"),
    Row<KX_CAM_SetAF_Source>(kRequestAfSource, "SET AF_SOURCE"),
    Row<Direct<IspAfPreFilter, CameraSetAFPreFilter>>(kRequestAfPreFilter, "SET ISP_AF_PRE_FILTER"),
    Row<Direct<IspAfYMap, CameraSetAFYMap>>(kRequestAfYMap, "SET ISP_AF_YMAP"),
    Row<Direct<IspAfLdg, CameraSetAFLdg>>(kRequestAfLdg, "SET ISP_AF_LDG"),
};

constexpr CoreRequest kGetRequests[] = {
    Row<GetIspRoot>(kRequestIspRoot, "ID_API_COMMON_ISPROOT"),
    Row<KX_CAM_ISP_GetAeHwAvgStats>(kRequestAeStatistics, "GET AE_HW_AVG_STATS"),
    Row<GetHistogram<0>>(kRequestHistogram0, "GET AE_HW_HISTO_0_STATS"),
    Row<GetHistogram<1>>(kRequestHistogram1, "GET AE_HW_HISTO_1_STATS"),
    Row<KX_CAM_ISP_GetAeInitStatus>(kRequestAeInitStatus, "GET ID_API_CUS_AE_GET_INIT_STATUS"),
    Row<KX_CAM_ISP_GetAeStatus>(kRequestAeStatus, "GET CUS_AE_GET_CUR_STATUS"),
    Row<KX_CAM_ISP_GetAwbHwAvgStats>(kRequestAwbStatistics, "GET AWB_HW_AVG_STATS"),
    Row<KX_CAM_ISP_GetAwbStatus>(kRequestAwbStatus, "GET CUS_AWB_GET_CUR_STATUS"),
    Row<KX_CAM_ISP_GetAEWindowBlockNumber>(kRequestAeBlocks, "SET AE_WINDOW_BLOCK_NUMBER"),
    Row<KX_CAM_ISP_GetAWBSampling>(kRequestAwbSampling, "SET AWB_SAMPLING"),
    Row<KX_CAM_ISP_GetAfHwStats>(kRequestAfStatistics, "GET AF_QUERY_FOCUS_INFO"),
    Row<GetAfWindow>(kRequestAfWindow, "GET AF_WINDOW"),
    Row<KX_CAM_GetAFFilter>(kRequestAfFilter, "GET AF_FILTER"),
    Row<Direct<IspAfFilterSq, CameraGetAFFilterSq>>(kRequestAfFilterSq, "SET AF_FILTER_SQ"),
    Row<KX_CAM_GetAFMode>(kRequestAfRoiMode, "SET AF_MDOE"),
    Row<KX_CAM_ISP_GetHistogramWindow>(kRequestHistogramWindow, "SET AE_HISTOGRAM_WINDOW"),
    Row<KX_CAM_GetImageResolution>(kRequestResolution),
    Row<KX_CAM_EnableISPOutImage>(kRequestOutputImage, "GET ISP_OUT"),
    Row<KX_CAM_GetISPOutImageCount>(kRequestCaptureCount),
    Row<KX_CAM_ISP_GetFrameMetaInfo>(kRequestFrameMeta, "ID_API_CUS_FRAME_META_INFO"),
    Row<KX_CAM_ISP_ReadSensorData>(kRequestSensorRegister, "ID_API_CUS_I2C_ACCESS"),
    Row<KX_CAM_ISP_GetAwbHwAvgStatsShort>(kRequestAwbShortStatistics, "GET AWB_HW_AVG_STATS"),
    Row<KX_CAM_CaptureRawImage>(kRequestRawImage, "GET CAPTURE_RAW_IMAGE"),
    Row<KX_CAM_ISP_GetRgbIrHistoHwStats>(kRequestIrHistogram, "GET AE_HW_RGBIR_HISTO_STATS"),
    Row<KX_CAM_ISP_GetAfStatus>(kRequestAfStatus, "ID_API_CUS_AF_GET_CUR_STATIS"),
    Row<LeaveCropAlone>(kRequestAeCrop, "GET AE_CROP_SIZE"),
    Row<LeaveCropAlone>(kRequestAwbCrop, "GET AWB_CROP_SIZE"),
    Row<KX_CAM_GetAF_YParam>(kRequestAfYParam),
    Row<KX_CAM_GetAF_Source>(kRequestAfSource, "SET AF_SOURCE"),
    Row<Direct<IspAfPreFilter, CameraGetAFPreFilter>>(kRequestAfPreFilter, "SET ISP_AF_PRE_FILTER"),
    Row<Direct<IspAfYMap, CameraGetAFYMap>>(kRequestAfYMap, "SET ISP_AF_YMAP"),
    Row<Direct<IspAfLdg, CameraGetAFLdg>>(kRequestAfLdg, "SET ISP_AF_LDG"),
};

}  // namespace

std::span<const CoreRequest> CoreSetRequests() {
    return kSetRequests;
}

std::span<const CoreRequest> CoreGetRequests() {
    return kGetRequests;
}

}  // namespace vemo::ispmid
