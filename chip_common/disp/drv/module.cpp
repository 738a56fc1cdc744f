#include "disp/drv/module.h"

#include "base/device_tree.h"
#include "disp/debug.h"
#include "disp/drv/interface.h"
#include "disp/drv/irq.h"
#include "disp/drv/sysfs.h"
#include "disp/drv/timing_table.h"
#include "disp/os.h"
#include "module/steps.h"

namespace vemo::disp {
namespace {

constexpr const char* kName = "kdisp";
constexpr const char* kCompatibles[] = {"velq,disp", nullptr};
constexpr CamFileOps kNoOperations{};

constinit Slot<ClassDevice> _tDispDevice;
constinit DeviceNode gNode;
constinit bool gProbed = false;
constinit PlatformDriver gRegistration;

void CreateDevice() {
    ClassDevice& device = _tDispDevice.Emplace(kName);
    device.ReserveNumber();
    if (gProbed && !device.AddCharDevice(kNoOperations)) {
        CamOsPrintf(VEMO_RED("[DISP] Unable add a character device\n"));
    }
    if (device.Create({}, "k_disp_class")) {
        DrvDispSysfsInit(device.Device());
    }
    if (!gNode) {
        gNode = DeviceNode::Find(kCompatibles[0]);
    }
    if (!gNode) {
        CamOsPrintf(VEMO_RED("[DISP INIT] Get Device mode Fail!!\n"));
    }
}

void _DrvDispGetIrqNum(DeviceNode node, u32 index, u32 line) {
    if (const u32 number = node.IrqNumber(index)) {
        DrvDispIrqSetIsrNum(line, number);
    } else {
        CamOsPrintf(VEMO_RED("[DISPMODULE] Can't Get SCL_IRQ, Idx=%d, DevId=%d\n"), index, line);
    }
}

int DrvDispModuleProbe(CamPlatformDevice* device) {
    gProbed = ksys_get_sysfs_class() != nullptr;
    if (!gProbed) {
        DISP_ERROR("%s %d class_create() fail. Please exec [mknod] before operate the device\n");
    }
    gNode = DeviceNode(device);
    _DrvDispModuleInit();
    return 0;
}

int DrvDispModuleRemove(CamPlatformDevice*) {
    _DrvDispModuleDeInit();
    return 0;
}

int DrvDispModuleSuspend(CamPlatformDevice*) {
    return 0;
}

int DrvDispModuleResume(CamPlatformDevice*) {
    DISP_TRACE(kTraceModule, "%s %d\n");
    return 0;
}

constexpr CamPlatformDriver stDrvDispPlatformDriver{
    kName, kCompatibles, DrvDispModuleProbe, DrvDispModuleRemove, DrvDispModuleSuspend, DrvDispModuleResume,
};

}  // namespace

int DrvDispModuleInit() {
    const int result = gRegistration.Register(stDrvDispPlatformDriver);
    if (result != 0) {
        DISP_ERROR("%s %d CamPlatformDriverRegister failed\n");
    } else {
        DISP_TRACE(kTraceModule, "%s %d CamPlatformDriverRegister success\n");
    }
    return result;
}

void DrvDispModuleExit() {
    DISP_TRACE_TEXT(kTraceModule, "[DISP] %s\n", __func__);
    gRegistration.Unregister();
}

}  // namespace vemo::disp

using namespace vemo::disp;

u32 _DrvDispModuleInit() {
    if (!_tDispDevice) {
        CreateDevice();
    }
    for (u32 index = 0; index < DrvDispIrqGetIrqCount(); ++index) {
        _DrvDispGetIrqNum(gNode, index, index);
    }
    DrvDispOsSetDeviceNode(gNode);
    return DrvDispIfClkOn();
}

u32 _DrvDispModuleDeInit() {
    _tDispDevice.Reset();
    DestroyAllObjects();
    HalDispIfReleaseAtUnload();
    ReleaseTimingTable();
    gNode = {};
    gProbed = false;
    DrvDispOsSetDeviceNode(gNode);
    return DrvDispIfClkOff();
}
