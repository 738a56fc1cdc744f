// The platform driver, its nodes and its interrupt.
#include <platform/link.h>
#include <vemo/ispscl.h>

#include "base/device_tree.h"
#include "base/nodes.h"
#include "base/thread.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "ispscl/hal/interrupts.h"
#include "ispscl/hal/log.h"
#include "module/steps.h"

namespace vemo::ispscl {
namespace {

struct Nodes {
    ClassDevice classDevice{"ispscl0"};
    Handle<CamLink, CamLinkRemove> link;
    MiscDevice misc;
};

constinit PlatformDriver gDriver;
constinit Slot<Nodes> gNodes;
constinit Slot<Irq> gIrq;
constinit u32 gIrqNumber = 0;
constinit IspSclDrvHandle* gpIspSclDrvHnd = nullptr;

// There are no commands; what is written is only echoed.
long ispscl_fwrite(CamFile*, const CamUserMemory* buffer, size_t size) {
    constexpr size_t kLongestLine = 127;
    constexpr size_t kLongestCommand = 15;
    const UserText<kLongestLine> line(buffer, size);
    if (!line) {
        ISPSCL_WARN_LIMITED("[%s] copy user data failed!!!\n", __func__);
        return -CAM_EFAULT;
    }
    const Words<5> words(line.View());
    ISPSCL_INFO_LIMITED("[%s] CMD:%.*s PARAM:%d,%d,%d %d\n", __func__,
                        static_cast<int>(std::min(words[0].size(), kLongestCommand)), words[0].data(), words.Number(1),
                        words.Number(2), words.Number(3), words.Number(4));
    return static_cast<long>(size);
}

long ispscl_ioctl(CamFile*, u32 command, CamUserMemory*) {
    return IoctlType(command) == 'L' ? 0 : -CAM_ENOTTY;
}

constexpr CamFileOps kFileOps{.read = ReadNothing, .write = ispscl_fwrite, .ioctl = ispscl_ioctl};

void ispscl_func_show(PageWriter& page) {
    page.Append("IspScl Func\n");
}

int ispsc_func_store(std::string_view /*text*/) {
    return 0;
}

constexpr Attribute kAttributes[] = {
    {"ispscl_func", kReadWrite, ispscl_func_show, ispsc_func_store},
    {"ispscl_ints", kReadOnly, HalIspScl_ShowInts},
};

int ispscl_probe(CamPlatformDevice* device) {
    constexpr u32 kUsualIrqNumber = 113;
    ISPSCL_INFO("=== [%s] ===\n", __func__);
    Nodes& nodes = gNodes.Emplace();
    if (!nodes.misc.Register("ispscl", kFileOps)) {
        ISPSCL_WARN("%s, line:%d error!\n", __func__, __LINE__);
        gNodes.Reset();
        return -CAM_ENOENT;
    }
    if (!nodes.classDevice.ReserveNumber()) {
        ISPSCL_WARN("ispscl major number allocation is failed\n");
    }
    if (nodes.classDevice.Create(kAttributes)) {
        nodes.link.Reset(CamPlatformDeviceLink(device, nodes.classDevice.Device(), "ispscl0"));
    } else {
        ISPSCL_WARN("ispscl sysfs_dev create is failed\n");
    }
    gIrqNumber = DeviceNode(device).IrqNumber();
    ISPSCL_INFO("[ISPSCL] Request IRQ: %d, %d\n", gIrqNumber, kUsualIrqNumber);
    return 0;
}

int ispscl_remove(CamPlatformDevice*) {
    gNodes.Reset();
    return 0;
}

int ispscl_suspend(CamPlatformDevice* device) {
    return device != nullptr ? 0 : -CAM_EINVAL;
}

int ispscl_resume(CamPlatformDevice* device) {
    if (device == nullptr) {
        return -CAM_EINVAL;
    }
    DrvIspScl_Init();
    return 0;
}

constexpr const char* kCompatibles[] = {"velq,ispscl", nullptr};
constexpr CamPlatformDriver kDriver{
    .name = "velq-ispscl",
    .compatibles = kCompatibles,
    .probe = ispscl_probe,
    .remove = ispscl_remove,
    .suspend = ispscl_suspend,
    .resume = ispscl_resume,
};

int IspScl_ISR(u32 /*irq*/, void* /*cookie*/) {
    if (gpIspSclDrvHnd == nullptr) {
        return CAM_IRQ_NONE;
    }
    DrvIspScl_Isr_Entry();
    return CAM_IRQ_HANDLED;
}

void IspScl_RegisterIsr(u32 number) {
    Irq& irq = gIrq.Emplace();
    if (const int error = irq.Request(number, IspScl_ISR, "IspScl Interrupt"); error != 0) {
        ISPSCL_WARN("[ISPSCL] IspScl Interrupt failed by %d\n", error);
        return;
    }
    irq.SetAffinityHint(CAM_OS_ALL_CPUS);
    ISPSCL_WARN("[ISPSCL] IspScl Interrupt SUCCESS with IsrNum: %d\n", number);
}

}  // namespace

extern "C" int IspScl_Driver_Init() {
    ISPSCL_INFO("[%s]\n", __func__);
    if (const int error = gDriver.Register(kDriver); error != 0) {
        ISPSCL_WARN("[%s] Driver register fail !!!\n", __func__);
        return error;
    }
    if (gpIspSclDrvHnd == nullptr) {
        gpIspSclDrvHnd = DrvIspScl_Open();
    }
    if (gIrqNumber != 0) {
        IspScl_RegisterIsr(gIrqNumber);
    }
    return 0;
}

extern "C" void IspScl_Driver_Exit() {
    if (gpIspSclDrvHnd != nullptr) {
        gIrq.Reset();
        gIrqNumber = 0;
        DrvIspScl_Close(std::exchange(gpIspSclDrvHnd, nullptr));
    }
    gDriver.Unregister();
    ISPSCL_INFO("[%s]\n", __func__);
}

}  // namespace vemo::ispscl
