// The scaler's start-up and shutdown steps. They make its device and files; the hardware waits for VemoVpeSclInit.
#include "vpe/drv/module.h"

#include "base/nodes.h"
#include "module/steps.h"
#include "vpe/drv/clock.h"
#include "vpe/drv/interface.h"
#include "vpe/drv/sysfs.h"
#include "vpe/hal/debug.h"
#include "vpe/hal/interrupts.h"

extern "C" {
constinit u16 gbHistints = 1;
}

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "DRV_SCL_MODULE";

constexpr CamFileOps kNoOperations{};

constinit u32 gStarts = 0;
constinit Slot<ClassDevice> gDevice;
constinit DeviceNode gNode;
constinit std::array<u32, kInterruptGroups> gIrqNumbers{};

void CreateDevice() {
    ClassDevice& device = gDevice.Emplace("kscl");
    device.ReserveNumber();
    if (ksys_get_sysfs_class() == nullptr) {
        SCL_ERROR("class_create() fail. Please exec [mknod] before operate the device");
        return;
    }
    if (!device.AddCharDevice(kNoOperations)) {
        SCL_ERROR("cdev_add() fail");
    }
    if (!device.Create()) {
        SCL_ERROR("device_create() fail");
        return;
    }
    DrvSclSysfsInit(device.Device());
}

void FindInterrupt(u32 group) {
    constexpr const char* kLogTag = "DRV_SCL_OS";
    gIrqNumbers[group] = gNode.IrqNumber(group);
    if (gIrqNumbers[group] == 0) {
        SCL_ERROR("Can't Get scl Irq number");
        return;
    }
    SCL_BARE_TRACE_IF(gbDbgMessageLv.module != 0, "[%s] Get scl Irq number = 0x%x\n", __func__, gIrqNumbers[group]);
}

}  // namespace

DeviceNode ScalerNode() {
    return gNode;
}

u32 DrvSclOsGetSclIrqID(u32 group) {
    return gIrqNumbers[group];
}

}  // namespace vemo::vpe

using namespace vemo;
using namespace vemo::vpe;

void _DrvSclVpeModuleInit() {
    if (gStarts++ > 0) {
        return;
    }
    CamOsPrintf(VEMO_EMERG VEMO_RED("[%s] [%s @ %d]\n"), SCL_WHERE);
    CreateDevice();
    gNode = DeviceNode::Find("velquarin,vpe");
    if (!gNode) {
        SCL_ERROR("Get device node fail");
    }
    for (u32 group = 0; group < kInterruptGroups; ++group) {
        FindInterrupt(group);
    }
    genScinit = InitState::ModuleStarted;
}

void _DrvSclVpeModuleDeInit() {
    if (gStarts == 0 || --gStarts > 0) {
        return;
    }
    CamOsPrintf(VEMO_EMERG VEMO_RED("[%s] [%s @ %d]\n"), SCL_WHERE);
    gDevice.Reset();
    // In case the upper layer has not.
    DrvSclIfDeInit();
    FreeUserFilters();
    gNode = {};
    ForgetClockPresets();
}
