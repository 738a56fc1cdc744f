// The class device "ldc". The module's start-up holds it, and so does every device.
#include "ldc/drv/module.h"

#include "base/nodes.h"
#include "base/registers.h"
#include "base/sync.h"
#include "ldc/drv/clock.h"
#include "ldc/drv/sysfs.h"
#include "ldc/hal/log.h"
#include "module/steps.h"

extern "C" {
constinit s32 m_u32LdcMaskTblEn = 0;
}

namespace vemo::ldc {
namespace {

constexpr CamFileOps kNoOperations{};

constinit Mutex gLock;
// Raised and lowered under gLock; the class device is made on the way from 0 to 1 and dropped on
// the way back.
constinit u32 gUsers = 0;
constinit Slot<ClassDevice> gClassDevice;

// Runs with gLock held, for the first user only. Failures are logged and not returned, and the
// slot stays filled until the last user leaves, so later users do not try again.
void CreateClassDevice() {
    ClassDevice& device = gClassDevice.Emplace("ldc");
    if (!device.ReserveNumber()) {
        LDC_ERROR("major number alloc fail");
    }
    if (ksys_get_sysfs_class() == nullptr) {
        LDC_ERROR("class_create() fail. Please exec [mknod] before operate the device");
        return;
    }
    if (!device.AddCharDevice(kNoOperations)) {
        LDC_ERROR("Unable to add a character device");
    }
    if (!device.Create()) {
        LDC_ERROR("device_create() fail");
        return;
    }
    DRV_LDC_Init_Sysfs(device.Device());
}

}  // namespace

DeviceNode NodeOf(u32 deviceId) {
    // Device 0 has the bare name, and device 3 is "velq,ldc3". The name takes 8 of the 16 bytes,
    // which leaves seven digits and the terminator.
    char compatible[16] = "velq,ldc";
    if (deviceId != 0) {
        CamOsSnprintf(compatible, sizeof compatible, "velq,ldc%d", deviceId);
    }
    return DeviceNode::Find(compatible);
}

std::optional<u32> DRV_LDC_DevGetResourceBank(u32 deviceId) {
    CamResource resource{};
    if (CamOfAddressToResource(NodeOf(deviceId).Native(), 0, &resource) != 0) {
        return std::nullopt;
    }
    const u32 address = AddressOfPhysical(resource.start);
    // An address off the bus counts as a failure, which makes CreateDevice give up before it sets
    // the bank.
    return IsOnBus(address) ? std::optional(address) : std::nullopt;
}

std::optional<u32> DRV_LDC_DevGetResourceIrq(u32 deviceId) {
    const DeviceNode node = NodeOf(deviceId);
    return node ? std::optional(node.IrqNumber()) : std::nullopt;
}

u32 DRV_LDC_GetMaskTblEn() {
    return static_cast<u32>(m_u32LdcMaskTblEn);
}

}  // namespace vemo::ldc

using namespace vemo;
using namespace vemo::ldc;

int DRV_LDC_Init_KernelModule() {
    const Guard guard(gLock);
    // The user is counted even if the class device could not be made, so each call needs its
    // DRV_LDC_DeInit_KernelModule.
    if (gUsers++ == 0) {
        LDC_NOTICE("");
        CreateClassDevice();
    }
    return 0;
}

void DRV_LDC_DeInit_KernelModule() {
    const Guard guard(gLock);
    // Testing for 0 first keeps an unmatched call from wrapping the count. From 2 the count drops
    // to 1 and nothing else happens; from 1 it drops to 0 and the device goes.
    if (gUsers == 0 || --gUsers > 0) {
        return;
    }
    gClassDevice.Reset();
    // The presets last as long as there is a user, so they survive devices that come and go while
    // the module holds on.
    DRV_LDC_ModulePreSetClkRate(0);
    DRV_LDC_ModulePreSetClkIdx(kNoClockIndex);
}
