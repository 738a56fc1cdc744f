/*
 * Registers a platform driver and, when a device is matched, turns the board's device node into
 * the transmitter's wiring and clock settings. Probe keeps the node in gNode and runs
 * _DrvHdmitxModuleInit, which creates the class device, stores the hot-plug and DDC wiring and
 * passes the node to the clock code. The start-up step also works without a probe, for it then
 * looks the node up by its match string. A filled _tHdmitxDevice marks the driver as started, and
 * _DrvHdmitxModuleDeInit empties it again.
 */
#include "hdmitx/drv/module.h"

#include "hdmitx/debug.h"
#include "hdmitx/drv/context.h"
#include "hdmitx/drv/core.h"
#include "hdmitx/drv/sysfs.h"
#include "hdmitx/os.h"
#include "module/steps.h"

namespace vemo::hdmitx {
namespace {

constexpr const char* kName = "khdmitx";
constexpr const char* HdmitxClassName = "k_hdmitx_class";
constexpr const char* _HdmitxMatchTable[] = {"velq,hdmitx", nullptr};

constinit Slot<ClassDevice> _tHdmitxDevice;
constinit DeviceNode gNode;
constinit PlatformDriver gRegistration;

void CreateDevice(Caller caller = {}) {
    ClassDevice& device = _tHdmitxDevice.Emplace(kName);
    if (!device.ReserveNumber()) {
        CamOsPrintf("\033[1;31m%s %d major number alloc fail\r\n", caller.function, caller.line);
    }
    if (device.Create({}, HdmitxClassName)) {
        DrvHdmitxSysfsInit(device.Device());
    } else {
        VEMO_ERROR_AS(caller, "%s %d device_create() fail\n");
    }
}

void ReadHotPlugWiring(DeviceNode node) {
    // Without the property the stored pin stays as it was and no GPIO is requested.
    if (const std::optional<u32> gpio = node.U32("hpd_gpio")) {
        DrvHdmitxOsSetHpdGpinPin(*gpio);
        DrvHdmitxOsGpioRequestInput(*gpio);
    } else {
        VEMO_ERROR("No hpd_gpio property \n");
    }
    // A missing hpd_irq counts as 0, which leaves the hot-plug interrupt off.
    DrvHdmitxOsSetHpdIrq(node.U32("hpd_irq").value_or(0) != 0);
}

void ReadDdcWiring(DeviceNode node) {
    DrvHdmitxOsSetI2cId(node.U32("i2c_id").value_or(0));
    const std::optional<u32> inSoftware = node.U32("i2c_sw");
    if (!inSoftware) {
        VEMO_ERROR("No sw i2c property \n");
    }
    DrvHdmitxOsSetSwI2cEn(inSoftware.value_or(0) != 0);
    // Asks for the flag stored just above. The two pins matter to software I2C alone, so otherwise
    // their properties are not even looked for.
    if (!BoardWiring().gbSwI2cEn) {
        return;
    }
    const std::optional<u32> sda = node.U32("i2c_sda_gpio");
    if (!sda) {
        VEMO_ERROR("No i2c_sda_gpio property \n");
    }
    DrvHdmitxOsSetSwI2cPin(sda.value_or(0), node.U32("i2c_scl_gpio").value_or(0));
}

int DrvHdmitxModuleProbe(CamPlatformDevice* device) {
    if (ksys_get_sysfs_class() == nullptr) {
        HDMITX_ERROR("%s %d class_create() fail. Please exec [mknod] before operate the device\n");
    }
    // Has to come before the start-up step, which searches for a node itself when gNode is empty.
    gNode = DeviceNode(device);
    _DrvHdmitxModuleInit();
    return 0;
}

int DrvHdmitxModuleRemove(CamPlatformDevice*) {
    _DrvHdmitxModuleDeInit();
    return 0;
}

// The upper layer suspends the transmitter, with KApi_HDMITx_SetPowerState.
int DrvHdmitxModuleSuspend(CamPlatformDevice*) {
    return 0;
}

int DrvHdmitxModuleResume(CamPlatformDevice*) {
    return 0;
}

constexpr CamPlatformDriver stDrvHdmitxPlatformDriver{
    kName,
    _HdmitxMatchTable,
    DrvHdmitxModuleProbe,
    DrvHdmitxModuleRemove,
    DrvHdmitxModuleSuspend,
    DrvHdmitxModuleResume,
};

}  // namespace

int DrvHdmitxModuleInit() {
    const int result = gRegistration.Register(stDrvHdmitxPlatformDriver);
    if (result != 0) {
        HDMITX_ERROR("%s %d CamPlatformDriverRegister failed\n");
    }
    return result;
}

void DrvHdmitxModuleExit() {
    gRegistration.Unregister();
}

}  // namespace vemo::hdmitx

using namespace vemo;
using namespace vemo::hdmitx;

u32 _DrvHdmitxModuleInit() {
    // A second call answers 0 here and leaves the device, wiring and clock as the first one set
    // them.
    if (_tHdmitxDevice) {
        return false;
    }
    CreateDevice();
    if (!gNode) {
        gNode = DeviceNode::Find(_HdmitxMatchTable[0]);
    }
    if (!gNode) {
        HDMITX_ERROR("%s %d Get Device mode Fail!!\n");
    }
    ReadHotPlugWiring(gNode);
    ReadDdcWiring(gNode);
    // The answer tells whether a node was found: 1 with one, 0 without.
    return SetClockNode(gNode);
}

void _DrvHdmitxModuleDeInit() {
    _tHdmitxDevice.Reset();
    KDrv_HDMITx_Release();
    if (HasContextTable()) {
        DrvHdmitxCtxDeInit();
    }
    // The emptied node makes SetClockNode drop the clock, and lets a later start-up search afresh.
    gNode = {};
    SetClockNode(gNode);
}
