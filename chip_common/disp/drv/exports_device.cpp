// The exported functions for devices.
#include "disp/debug.h"
#include "disp/drv/context.h"
#include "disp/drv/exports.h"
#include "disp/drv/timing_table.h"

using namespace vemo;
using namespace vemo::disp;

namespace {

// Gives the caller's record the translated answer of a read-back row.
template <typename Record>
bool ReadBack(Ctx* device, QueryId id, Record (*translate)(const Record&), Record& result) {
    Record answer{};
    if (!QueryDevice(device, id, answer)) {
        return false;
    }
    result = translate(answer);
    return true;
}

bool QueryDevicePair(Ctx* source, Ctx* destination, QueryId id) {
    return IsOfType(*destination, ObjectType::Device) && MakeCurrent(destination) &&
           QueryDevice(source, id, destination);
}

// A bin can be loaded, and a source chosen, before there is a device.
bool DrvDispIfDeviceSetPqConfig(const Ctx* device, const VemoDispPqConfig& config) {
    VemoDispPqConfig record = _DrvDispIfTransPqCfgToHal(config);
    const Query query(QueryId::PqSet, record);
    if (device == nullptr && (record.flag == VEMO_DISP_PQ_LOAD_BIN || record.flag == VEMO_DISP_PQ_SET_SRC_ID)) {
        return _DrvDispIfExecuteQueryWithoutCtx(query);
    }
    return (device == nullptr || IsOfType(*device, ObjectType::Device)) && _DrvDispIfExecuteQuery(device, query);
}

bool DrvDispIfSetDeviceConfig(u32 deviceId, const VemoDispDeviceConfig& config) {
    VemoDispDeviceConfig record = _DrvDispIfTransDeviceConfigToHal(config);
    return _DrvDispIfExecuteQueryWithoutCtx(Query(QueryId::ConfigSet, record), deviceId);
}

bool DrvDispIfGetDeviceConfig(u32 deviceId, VemoDispDeviceConfig& config) {
    VemoDispDeviceConfig record{};
    if (!_DrvDispIfExecuteQueryWithoutCtx(Query(QueryId::ConfigGet, record), deviceId)) {
        DISP_ERROR("%s %d Get Config Fail\n");
        return false;
    }
    config = _DrvDispIfTransDeviceConfigToVemo(record);
    return true;
}

}  // namespace

s32 VEMO_DISP_InitPanelConfig(const VemoDispPanelConfig* panels, u8 count) {
    if (panels == nullptr || count == 0) {
        return Fail("pstPanelConfig or u8Size is Null");
    }
    return Report(DrvDispIfInitPanelConfig({panels, count}), "Init PanelConfig Fail");
}

s32 VEMO_DISP_InitMmapConfig() {
    return 1;
}

s32 VEMO_DISP_DeviceCreateInstance(const void* allocator, u32 deviceId, VemoDispHandle* device) {
    if (allocator == nullptr) {
        return Fail("pstAlloc is Null");
    }
    if (device == nullptr) {
        return Fail("pDevCtx is Null");
    }
    return ReportCreation(DrvDispIfDeviceCreateInstance(deviceId), *device);
}

s32 VEMO_DISP_DeviceDestroyInstance(VemoDispHandle device) {
    if (device == nullptr) {
        return Fail("pDevCtx is Null");
    }
    return Report(DrvDispIfDeviceDestroyInstance(device), "DestroyInstance Fail");
}

s32 VEMO_DISP_DeviceEnable(VemoDispHandle device, u8 enable) {
    if (device == nullptr) {
        return Fail("pDevCtx is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceEnable, u8{enable != 0}), "DeviceEnable Fail");
}

s32 VEMO_DISP_DeviceSetBackGroundColor(VemoDispHandle device, u32 color) {
    if (device == nullptr) {
        return Fail("pDevCtx is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceBackgroundColor, color), "SetBackGroundColor Fail");
}

s32 VEMO_DISP_DeviceAddOutInterface(VemoDispHandle device, u32 interfaces) {
    if (device == nullptr) {
        return Fail("pDevCtx is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceInterface, interfaces), "AddOutInterface Fail");
}

s32 VEMO_DISP_DeviceSetOutputTiming(VemoDispHandle device, u32, const VemoDispDeviceTimingInfo* timing) {
    if (device == nullptr || timing == nullptr) {
        return Fail("pDevCtx or pstTimingInfo is Null");
    }
    std::optional<OutputTiming> record = _DrvDispIfTransDeviceOutpuTimingInfoToHal(*timing);
    return Report(record && QueryDevice(device, QueryId::DeviceOutputTiming, *record), "SetOutputTiming Fail");
}

s32 VEMO_DISP_DeviceSetColorTempeture(VemoDispHandle device, const VemoDispColorTemp* temperature) {
    if (device == nullptr || temperature == nullptr) {
        return Fail("pDevCtx  or pstColorTempInfo is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceColorTemp, _DrvDispIfTransDeviceColorTempToHal(*temperature)),
                  "Set ColorTemp Fail");
}

s32 VEMO_DISP_DeviceSetCvbsParam(VemoDispHandle device, const VemoDispCvbsParam* param) {
    if (device == nullptr || param == nullptr) {
        return Fail("pDevCtx or pstCvbsInfo is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceCvbsParam, _DrvDispIfTransDeviceCvbsParamToHal(*param)),
                  "Set CvbsParam Fail");
}

s32 VEMO_DISP_DeviceSetHdmiParam(VemoDispHandle device, const VemoDispPictureParam* param) {
    if (device == nullptr || param == nullptr) {
        return Fail("pDevCtx or pstHdmiInfo is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceHdmiParam, _DrvDispIfTransDeviceHdmiParamToHal(*param)),
                  "Set HdmiParam Fail");
}

s32 VEMO_DISP_DeviceGetHdmiParam(VemoDispHandle device, VemoDispPictureParam* param) {
    if (device == nullptr || param == nullptr) {
        return Fail("pDevCtx or pstHdmiInfo is Null");
    }
    return Report(ReadBack(device, QueryId::HdmiParamGet, _DrvDispIfTransDeviceHdmiParamToVemo, *param),
                  "Get HdmiParam Fail");
}

s32 VEMO_DISP_DeviceSetLcdParam(VemoDispHandle device, const VemoDispPictureParam* param) {
    if (device == nullptr || param == nullptr) {
        return Fail("pDevCtx or pstLcdInfo is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceLcdParam, _DrvDispIfTransDeviceLcdParamToHal(*param)),
                  "Set LcdParam Fail");
}

s32 VEMO_DISP_DeviceGetLcdParam(VemoDispHandle device, VemoDispPictureParam* param) {
    if (device == nullptr || param == nullptr) {
        return Fail("pDevCtx or pstLcdInfo is Null");
    }
    return Report(ReadBack(device, QueryId::LcdParamGet, _DrvDispIfTransDeviceLcdParamToVemo, *param),
                  "Get LcdParam Fail");
}

s32 VEMO_DISP_DeviceSetVgaParam(VemoDispHandle device, const VemoDispVgaParam* param) {
    if (device == nullptr || param == nullptr) {
        return Fail("pDevCtx or pstVgaInfo is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceVgaParam, _DrvDispIfTransDeviceVgaParamToHal(*param)),
                  "Set VgaParam Fail");
}

s32 VEMO_DISP_DeviceGetVgaParam(VemoDispHandle device, VemoDispVgaParam* param) {
    if (device == nullptr || param == nullptr) {
        return Fail("pDevCtx or pstVgaInfo is Null");
    }
    return Report(ReadBack(device, QueryId::VgaParamGet, _DrvDispIfTransDeviceVgaParamToVemo, *param),
                  "Get VgaParam Fail");
}

s32 VEMO_DISP_DeviceSetGammaParam(VemoDispHandle device, const VemoDispGammaParam* param) {
    if (device == nullptr || param == nullptr) {
        return Fail("pDevCtx or pstGammaInfo is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceGammaParam, _DrvDispIfTransdeviceGammaParamToHal(*param)),
                  "Set GammaParam Fail");
}

s32 VEMO_DISP_DeviceAttach(VemoDispHandle source, VemoDispHandle destination) {
    if (source == nullptr || destination == nullptr) {
        return Fail("pSrcDevCtx  or pDstDevCtx is Null");
    }
    return Report(QueryDevicePair(source, destination, QueryId::DeviceAttach), "Device Attach Fail ");
}

s32 VEMO_DISP_DeviceDetach(VemoDispHandle source, VemoDispHandle destination) {
    if (source == nullptr || destination == nullptr) {
        return Fail("pSrcDevCtx  or pDstDevCtx is Null");
    }
    return Report(QueryDevicePair(source, destination, QueryId::DeviceDetach), "Get Device Detach Fail ");
}

s32 VEMO_DISP_DeviceSetTimeZoneConfig(VemoDispHandle device, const VemoDispTimeZoneConfig* config) {
    if (device == nullptr || config == nullptr) {
        return Fail("pDevCtx or pstTimeZoneCfg is Null");
    }
    return Report(QueryDevice(device, QueryId::DeviceTimeZoneConfig, VemoDispTimeZoneConfig{*config}),
                  "Set Device TimeZone Fail ");
}

s32 VEMO_DISP_DeviceGetTimeZone(VemoDispHandle device, u32* zone) {
    if (device == nullptr || zone == nullptr) {
        return Fail("pDevCtx or pstTimeZone is Null");
    }
    u32 answer = VEMO_DISP_ZONE_NONE;
    const bool answered = QueryDevice(device, QueryId::DeviceTimeZone, answer);
    *zone = _DrvDispIfTransDeviceTimeZoneToVemo(answer);
    return Report(answered, "Device TimeZone Fail ");
}

s32 VEMO_DISP_DeviceGetDisplayInfo(VemoDispHandle device, VemoDispDisplayInfo* info) {
    if (device == nullptr || info == nullptr) {
        return Fail("pDevCtx or pstDisplayInfo is Null");
    }
    VemoDispDisplayInfo answer{};
    const bool answered = QueryObject(device, ObjectType::Device, QueryId::DeviceDisplayInfo, answer);
    *info = _DrvDispIfTransDeviceDisplayInfoToVemo(answer);
    return Report(answered, "Device DisplayInfo Fail ");
}

s32 VEMO_DISP_DeviceGetInstance(u32 deviceId, VemoDispHandle* device) {
    if (device == nullptr) {
        return Fail("pDevCtx is Null");
    }
    return Report(DrvDispCtxGetCurCtx(ObjectType::Device, deviceId, *device), "Device GetInstance Fail");
}

s32 VEMO_DISP_DeviceSetPqConfig(VemoDispHandle device, const VemoDispPqConfig* config) {
    if (config == nullptr) {
        return Fail("pstPqCfg is Null");
    }
    return Report(DrvDispIfDeviceSetPqConfig(device, *config), "Device SetPqConfig Fail");
}

s32 VEMO_DISP_DeviceGetHwCount(u32* count) {
    return ReportHwCount(ObjectType::Device, 0, count);
}

s32 VEMO_DISP_DeviceSetConfig(u32 deviceId, const VemoDispDeviceConfig* config) {
    if (config == nullptr) {
        return Fail("pstDevCfg is Null");
    }
    return Report(DrvDispIfSetDeviceConfig(deviceId, *config), "Set Config");
}

s32 VEMO_DISP_DeviceGetConfig(u32 deviceId, VemoDispDeviceConfig* config) {
    if (config == nullptr) {
        return Fail("pstDevCfg is Null");
    }
    return Report(DrvDispIfGetDeviceConfig(deviceId, *config), "Get Config");
}
