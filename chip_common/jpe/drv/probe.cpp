// The JPEG encoder's node in the device tree, which the codec family's platform driver hands over.
#include "base/log.h"
#include "base/nodes.h"
#include "jpe/drv/device.h"
#include "jpe/drv/nodes.h"

namespace vemo::jpe {
namespace {

constexpr u32 kMinors = 16;

struct ProbeRecord {
    // The probe is the device's first user.
    Handle<JpeDevice, VEMO_JPE_DestroyDevice> device;
    ClassDevice file{"jpe"};
};

constinit Slot<Owned<ProbeRecord>> gProbed;

int Refuse(const char* operation) {
    VEN_NODE_ERROR(LogRow::Ut,
                   "%s not support please enable MACRO VEMO_VENC_UT_ENABLE in sdk/vemo/chip_common/venc/config.mk or "
                   "venc/Makefile",
                   operation);
    return -CAM_EFAULT;
}

int jpe_open(CamFile*) {
    return Refuse(__func__);
}

int jpe_release(CamFile*) {
    return Refuse(__func__);
}

long jpe_ioctl(CamFile*, u32, CamUserMemory*) {
    return Refuse(__func__);
}

constexpr CamFileOps jpe_ops{.open = jpe_open, .release = jpe_release, .ioctl = jpe_ioctl};

// Where the CPU finds the node's registers.
std::optional<u32> JpeDevGetResourceMem(DeviceNode node) {
    CamResource registers;
    if (CamOfAddressToResource(node.Native(), 0, &registers) != 0) {
        return std::nullopt;
    }
    VEN_DEBUG(LogRow::Jpeg, "res.start: %08x    res.end: %08x", registers.start, registers.start + registers.size - 1);
    return CpuAddress(AddressOfPhysical(registers.start));
}

u32 JpeDevGetResourceIrq() {
    return DeviceNode::Find(kCompatible).IrqNumber();
}

bool CreateDeviceFile(ClassDevice& file) {
    if (!file.ReserveNumber(0, kMinors)) {
        CamOsPrintf(VEMO_ERR "jpe device alloc chrdev region failed\n");
    } else if (!file.AddCharDevice(jpe_ops)) {
        CamOsPrintf(VEMO_ERR "jpe device add chrdev failed\n");
    } else if (!file.Create()) {
        CamOsPrintf(VEMO_ERR "jpe device get sysfs class failed\n");
    } else {
        return true;
    }
    return false;
}

bool AttachRegisters(JpeDevice& device, DeviceNode node) {
    const std::optional<u32> bank = JpeDevGetResourceMem(node);
    if (!bank) {
        CamOsPrintf(VEMO_ERR "jpe_dev get source bank failed\n");
        return false;
    }
    if (device.ios->_SetBank(*bank) != kOk) {
        CamOsPrintf(VEMO_ERR "jpe_dev set source bank failed\n");
        return false;
    }
    return true;
}

int SetUp(DeviceNode node) {
    Owned<ProbeRecord> record = New<ProbeRecord>();
    if (!record) {
        CamOsPrintf(VEMO_ERR "alloc mem for jpe device failed\n");
        return -CAM_ENOMEM;
    }
    JpeDevice* device = nullptr;
    if (JpeDevCreateAtProbe(&device) != VEMO_CODEC_OK) {
        CamOsPrintf(VEMO_ERR "create jpe device failed\n");
        return -CAM_EINVAL;
    }
    record->device.Reset(device);
    if (!CreateDeviceFile(record->file) || !AttachRegisters(*device, node)) {
        return -CAM_EINVAL;
    }
    device->irq = JpeDevGetResourceIrq();
    jpe_sys_init(*device);
    gProbed.Emplace(std::move(record));
    return 0;
}

}  // namespace
}  // namespace vemo::jpe

int vemo::vcodec::jpe_probe(CamPlatformDevice* device) {
    const DeviceNode node(device);
    if (!CamOfDeviceIsAvailable(node.Native())) {
        CamOsPrintf(VEMO_ERR "jpe hardware device is unavailable\n");
        return -CAM_ENODEV;
    }
    // The chip has one engine.
    const int result = jpe::gProbed ? -CAM_EBUSY : jpe::SetUp(node);
    if (result != 0) {
        CamOsPrintf(VEMO_ERR "jpe driver probe failed\n");
        return result;
    }
    CamOsPrintf(VEMO_ERR "jpe driver probed\n");
    return 0;
}

int vemo::vcodec::jpe_remove(CamPlatformDevice*) {
    jpe::jpe_sys_deinit();
    jpe::gProbed.Reset();
    CamOsPrintf(VEMO_INFO "jpe driver removed\n");
    return 0;
}
