// The platform driver of the codec family, and the probe of the VPU's node.
#include <string_view>

#include "base/log.h"
#include "vcodec/drv/debug/proc.h"
#include "vcodec/drv/debug/sysfs.h"
#include "vcodec/drv/platform/interrupts.h"
#include "vcodec/drv/platform/platform_context.h"
#include "vcodec/hal/bridge.h"
#include "vcodec/hal/miu_protect.h"

namespace vemo::vcodec {
namespace {

constexpr u32 kMinors = 33;

constinit Slot<VencPlatformCtx> gPlatform;
constinit PlatformDriver gRegistration;
constinit bool vemo_mode = false;  // the driver is registered

int RefuseFileOperation(const char* operation, const char* gap) {
    VEN_NODE_ERROR(LogRow::Ut,
                   "%s not support please enable MACRO VEMO_VENC_UT_ENABLE in sdk/vemo/chip_common/venc/config.mk%sor "
                   "venc/Makefile",
                   operation, gap);
    return -CAM_EFAULT;
}

int venc_open(CamFile*) {
    return RefuseFileOperation(__func__, "  ");
}

int venc_release(CamFile*) {
    return RefuseFileOperation(__func__, " ");
}

long venc_ioctl(CamFile*, u32, CamUserMemory*) {
    return RefuseFileOperation(__func__, " ");
}

constexpr CamFileOps venc_ops{.open = venc_open, .release = venc_release, .ioctl = venc_ioctl};

int AllocateDevices() {
    if (VEMO_VENC_Alloc_GDev() == nullptr) {
        CamOsPrintf(VEMO_ERR "%s:%d g_vemo_dev is null.\n", __func__, __LINE__);
        return -CAM_ENOMEM;
    }
    if (VEMO_VDEC_Alloc_GDev() == nullptr) {
        CamOsPrintf(VEMO_ERR "%s:%d g_vemo_dec_dev is null.\n", __func__, __LINE__);
        return -CAM_ENOMEM;
    }
    return 0;
}

int CreateDeviceFile(ClassDevice& device) {
    if (!device.ReserveNumber(0, kMinors)) {
        CamOsPrintf(VEMO_ERR "venc device alloc chrdev region failed\n");
    } else if (!device.AddCharDevice(venc_ops)) {
        CamOsPrintf(VEMO_ERR "venc device add chrdev failed\n");
    } else if (!device.Create()) {
        CamOsPrintf(VEMO_ERR "venc device get sysfs class failed\n");
    } else {
        return 0;
    }
    return -CAM_EINVAL;
}

int RequestInterrupt(VencPlatformCtx& platform, DeviceNode node) {
    platform.irqNumber = CamOfIrqGetByName(node.Native(), "khe-irq");
    if (platform.irqNumber == 0) {
        CamOsPrintf(VEMO_ERR "venc device get source irq failed. khe_irq:%d\n", platform.irqNumber);
        return -CAM_EINVAL;
    }
    if (platform.irq.Request(platform.irqNumber, codec_isr, "codec_isr", &platform) != 0) {
        CamOsPrintf(VEMO_ERR "func:%s line:%d request_irq FAIL khe_irq:%d\n", __func__, __LINE__, platform.irqNumber);
        return -CAM_EINVAL;
    }
    return 0;
}

void TakeBanksAndClocks(VencPlatformCtx& platform, DeviceNode node) {
    for (CamResource& bank : platform.banks) {
        if (CamOfAddressToResource(node.Native(), platform.bankCount, &bank) != 0) {
            break;
        }
        ++platform.bankCount;
    }
    for (u32 index = 0; index < platform.clocks.size(); ++index) {
        if (!platform.clocks[index].Acquire(node, index)) {
            break;
        }
    }
}

int SetUpPlatform(DeviceNode node) {
    if (const int allocated = AllocateDevices(); allocated != 0) {
        return allocated;
    }
    VencPlatformCtx& platform = gPlatform.Emplace();
    if (const int created = CreateDeviceFile(platform.device); created != 0) {
        return created;
    }
    if (const int requested = RequestInterrupt(platform, node); requested != 0) {
        return requested;
    }
    TakeBanksAndClocks(platform, node);
    vcodec_init_device(platform);
    for (CodecDevice* device : BothDevices()) {
        device->venc_dev = &platform;
    }
    venc_sys_init();
    codec_attr_parameters_init();
    return 0;
}

void ReleaseDevices() {
    for (CodecDevice* device : BothDevices()) {
        if (device != nullptr) {
            VencProcDeInit(*device);
        }
    }
    VEMO_VENC_Release_GDev();
    VEMO_VDEC_Release_GDev();
}

int venc_probe(CamPlatformDevice* device) {
    const DeviceNode node(device);
    int result = -CAM_ENODEV;
    if (!CamOfDeviceIsAvailable(node.Native())) {
        CamOsPrintf(VEMO_ERR "venc hardware device is unavailable\n");
    } else if (!gPlatform) {
        result = SetUpPlatform(node);
        if (result != 0) {
            gPlatform.Reset();
            ReleaseDevices();
        }
    }
    if (result != 0) {
        CamOsPrintf(VEMO_ERR "venc driver probe failed\n");
        return result;
    }
    CamOsPrintf(VEMO_INFO "%s:%d vcodec prob sucess.\n", __func__, __LINE__);
    return 0;
}

int venc_remove(CamPlatformDevice*) {
    if (gPlatform) {
        venc_sys_deinit();
        gPlatform->irq.Free();
        if (gPlatform->firmwareLoaded) {
            BridgeHoldVpu();
        }
        ReleaseDevices();
        venc_clock_deinit(*gPlatform);
        codec_attr_parameters_deinit();
        gPlatform.Reset();
    }
    CamOsPrintf(VEMO_INFO "%s:%d venc driver is removed.\n", __func__, __LINE__);
    return 0;
}

using DeviceHandler = int (*)(CamPlatformDevice* device);

int Dispatch(CamPlatformDevice* device, DeviceHandler jpeg, DeviceHandler video) {
    const std::string_view name = CamPlatformDeviceName(device);
    if (name.find("jpe") != name.npos) {
        return jpeg != nullptr ? jpeg(device) : -CAM_ENODEV;
    }
    if (name.find("venc") != name.npos) {
        return video(device);
    }
    CamOsPrintf(VEMO_ERR "unknow hardware device\n");
    return -CAM_EINVAL;
}

int codec_probe(CamPlatformDevice* device) {
    return Dispatch(device, jpe_probe, venc_probe);
}

int codec_remove(CamPlatformDevice* device) {
    return Dispatch(device, jpe_remove, venc_remove);
}

constexpr const char* kCompatibles[] = {"velq,fenwyk-jpe", "velq,venc", nullptr};
constexpr CamPlatformDriver venc_drv{"venc", kCompatibles, codec_probe, codec_remove};

}  // namespace

VencPlatformCtx* PlatformContext() {
    return gPlatform.Get();
}

u32 CodecDevGetRegVirt(u32 index) {
    if (!gPlatform || index >= gPlatform->bankCount) {
        return kNoBank;
    }
    return gPlatform->banks[index].start - CAM_BUS_PHYSICAL + CAM_BUS_BASE;
}

}  // namespace vemo::vcodec

using namespace vemo::vcodec;

int drv_venc_init() {
    if (!std::exchange(vemo_mode, true)) {
        gRegistration.Register(venc_drv);
    }
    return 0;
}

void drv_venc_exit() {
    gRegistration.Unregister();
    // Without a probed node, an attempt to create a device has made its object.
    ReleaseDevices();
    vemo_mode = false;
}
