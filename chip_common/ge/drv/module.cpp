// How the engine comes to be in the kernel. The engine itself starts later, at KApi_GFX_Init.
#include "ge/drv/module.h"

#include "base/log.h"
#include "ge/drv/api/interface.h"
#include "ge/drv/clocks.h"
#include "ge/hal/services.h"
#include "module/steps.h"

namespace vemo::ge {
namespace {

constexpr const char* kName = "kge";
// The list ends at the null pointer. Its first entry also lets _DrvGeModuleInit look the node up
// when no probe has supplied one.
constexpr const char* kCompatibles[] = {"velq,ge0", nullptr};
// Only shown: there is no character device behind it.
constexpr u32 kDeviceNumber = CAM_MKDEV(250, 240);

constinit Slot<ClassDevice> gDevice;
constinit DeviceNode gNode;
constinit PlatformDriver gRegistration;

// The probe calls this and then reaches it again through _DrvGeModuleInit, so a device that
// already exists counts as success. A failed attempt empties the slot, which lets the next call
// try afresh.
bool CreateClassDevice() {
    if (gDevice) {
        return true;
    }
    gDevice.Emplace(kName).UseUnreservedNumber(kDeviceNumber);
    if (!gDevice->Create({}, "k_ge_class")) {
        gDevice.Reset();
        return false;
    }
    DrvGeSysfsInit(gDevice->Device());
    return true;
}

// An interrupt number of 0 means that the node has none: a message goes out and no number is
// passed on.
void _DrvGeGetIrqNum(DeviceNode node, u32 index) {
    if (const u32 irq = node.IrqNumber(index); irq != 0) {
        GE_SetIsrNum(irq);
    } else {
        CamOsPrintf("[GEMODULE] Can't Get SCL_IRQ\n");
    }
}

void ReleaseEverything() {
    CloseInterface();
    gDevice.Reset();
    // The node is emptied before it is handed on, so that the empty one replaces the one given at
    // start-up.
    gNode = {};
    DrvGeOsSetDeviceNode(gNode);
}

void _DrvGeRemove() {
    CamOsPrintf("[GEMODULE] %s\n", __func__);
    ReleaseEverything();
}

int DrvGeModuleProbe(CamPlatformDevice* device) {
    CamOsPrintf("[GEMODULE] %s:%d\n", __func__, __LINE__);
    if (!CreateClassDevice()) {
        CamOsPrintf("[GEMODULE]Failed at class_create().Please exec [mknod] before operate the device/n");
    }
    CamOsPrintf("[GEMODULE] %s\n", __func__);
    // This has to come before _DrvGeModuleInit, which searches by the compatible string if the
    // node is still empty.
    gNode = DeviceNode(device);
    _DrvGeModuleInit();
    return 0;
}

int DrvGeModuleRemove(CamPlatformDevice*) {
    CamOsPrintf("[GEMODULE] %s\n", __func__);
    _DrvGeRemove();
    return 0;
}

// It is the upper layer that suspends and resumes the engine, through KApi_GFX_SetPowerState.
int DrvGeModuleSuspend(CamPlatformDevice*) {
    return 0;
}

int DrvGeModuleResume(CamPlatformDevice*) {
    CamOsPrintf("[GEMODULE] %s\n", __func__);
    return 0;
}

constexpr CamPlatformDriver kDriver{
    kName, kCompatibles, DrvGeModuleProbe, DrvGeModuleRemove, DrvGeModuleSuspend, DrvGeModuleResume};

}  // namespace

int DrvGeModuleInit() {
    CamOsPrintf("[GEMODULE] %s:%d\n", __func__, __LINE__);
    const int result = gRegistration.Register(kDriver);
    if (result == 0) {
        CamOsPrintf("[GEMODULE] platform_driver_register success\n");
    } else {
        CamOsPrintf("[GEMODULE] platform_driver_register failed\n");
    }
    return result;
}

// Works with or without a probe before it. The answer is that of handing on the node; a missing
// class device or interrupt does not change it.
extern "C" bool _DrvGeModuleInit() {
    CreateClassDevice();
    if (!gNode) {
        gNode = DeviceNode::Find(kCompatibles[0]);
    }
    if (gNode) {
        _DrvGeGetIrqNum(gNode, 0);
    } else {
        CamOsPrintf("[GEMODULE] Get Device mode Fail!!\n");
    }
    return DrvGeOsSetDeviceNode(gNode);
}

extern "C" void DrvGeModuleExit() {
    CamOsPrintf("[GEMODULE] %s\n", __func__);
    // Unregistering comes first, so that no later probe can set up again what is released next.
    gRegistration.Unregister();
    ReleaseEverything();
}

}  // namespace vemo::ge
