// The platform driver, and the module's steps for it.
#include "isp/drv/device.h"

#include <vemo/isp.h>

#include "base/atomic.h"
#include "base/device_tree.h"
#include "base/memory.h"
#include "base/thread.h"
#include "isp/drv/clock.h"
#include "isp/drv/dispatch.h"
#include "isp/drv/work_queue.h"
#include "isp/hal/interrupts.h"
#include "isp/log.h"
#include "module/steps.h"

namespace vemo::isp {

constinit IspDrvHandle* gIspDrvHandle = nullptr;

namespace {

constexpr s32 kProbeClockIndex = 3;
constexpr u32 kHardwareLine = 57;

// The interrupt number, and above it the state of the driver's own handler.
constinit Atomic<u32> g_IspIsrNum;
constexpr u32 kIrqNumberBits = 0x0FFF;
constexpr u32 kIrqRequested = 0x4000;
constexpr u32 kIrqSuspended = 0x8000;

// They go in the reverse order: first the nodes, through which the line could be requested again.
struct Nodes {
    Irq ownInterrupt;
    ClassDevice classDevice{"isp0"};
    MiscDevice misc;
};

constinit Nodes* gNodes = nullptr;
constinit PlatformDriver gDriver;

int isp_ISR(u32, void*) {
    if (!DrvIsp_IsOpen(gIspDrvHandle) || (g_IspIsrNum.Load() & kIrqSuspended) != 0) {
        return CAM_IRQ_NONE;
    }
    DrvIspISR(*gIspDrvHandle);
    return CAM_IRQ_HANDLED;
}

// The ISP works without its nodes, so one that cannot be made does not fail the probe.
void CreateNodes(Nodes& nodes) {
    nodes.misc.Register("isp", kFileOperations);
    if (!nodes.classDevice.ReserveNumber()) {
        ISP_ERROR("isp major number allocation is failed\n");
    }
    ClearAllIrqCounts();
    if (nodes.classDevice.Create(SysfsFiles()) && nodes.misc) {
        CamSysfsCreateLink(nodes.misc.Device(), nodes.classDevice.Device(), "isp0");
    }
}

int isp_probe(CamPlatformDevice* device) {
    Owned<Nodes> nodes = New<Nodes>();
    if (!nodes) {
        ISP_ERROR_HERE();
        return -CAM_ENOENT;
    }
    ISP_INFO("[s32CurClkIdx] = %d\n", kProbeClockIndex);
    IspClkGenInit(device, kProbeClockIndex);

    IspDrvHandle* handle = DrvIsp_Open();
    if (!DrvIsp_IsOpen(handle)) {
        ISP_ERROR_HERE();
        IspClkGenDeinit();
        return -CAM_ENOMEM;
    }
    gIspDrvHandle = handle;

    const u32 irq = DeviceNode(device).IrqNumber();
    g_IspIsrNum.Store(irq);
    ISP_INFO("[ISP] Request IRQ: %d, [%d], %d\n", irq, DrvIsp_GetIrqNum(), kHardwareLine);

    // Last, since whatever they serve must exist.
    gNodes = nodes.Leak();
    CreateNodes(*gNodes);
    return 0;
}

int isp_remove(CamPlatformDevice*) {
    Delete(std::exchange(gNodes, nullptr));
    DrvIsp_Close(std::exchange(gIspDrvHandle, nullptr));
    ISP_INFO("[%s], DrvIsp_Closed\n", __func__);
    IspClkGenDeinit();
    return 0;
}

int isp_suspend(CamPlatformDevice* device) {
    if (device == nullptr) {
        return -CAM_EINVAL;
    }
    if (DrvIsp_IsOpen(gIspDrvHandle)) {
        DrvIsp_DeinitSwIfWdma(gIspDrvHandle);
    }
    Isp_Clock_Suspend();
    return 0;
}

int isp_resume(CamPlatformDevice* device) {
    if (device == nullptr) {
        return -CAM_EINVAL;
    }
    Isp_Clock_Resume();
    if (DrvIsp_IsOpen(gIspDrvHandle)) {
        DrvIsp_InitSwIfWdma(gIspDrvHandle);
    }
    return 0;
}

constexpr const char* kCompatibles[] = {"isp", nullptr};
constexpr CamPlatformDriver kDriver{"isp", kCompatibles, isp_probe, isp_remove, isp_suspend, isp_resume};

}  // namespace

void RequestOwnInterrupt() {
    ISP_INFO("== [ISP] Register ISR ==\n");
    const u32 stored = g_IspIsrNum.Load() & ~kIrqRequested;
    if (gNodes == nullptr || !g_IspIsrNum.CompareExchange(stored, stored | kIrqRequested)) {
        return;
    }
    if (gNodes->ownInterrupt.Request(DrvIsp_GetIrqNum(), isp_ISR, "isp interrupt") != 0) {
        ISP_ERROR("[ISP] isp interrupt failed\n");
        return;
    }
    gNodes->ownInterrupt.SetAffinityHint(CAM_OS_ALL_CPUS);
    ISP_INFO("== Register ISR %d Good ==\n", DrvIsp_GetIrqNum());
}

void ToggleOwnInterrupt() {
    if (g_IspIsrNum.Load() & kIrqSuspended) {
        g_IspIsrNum.ClearBits(kIrqSuspended);
        ISP_INFO("== [ISP] g_IspIsrNum &= ~0x8000 ==\n");
    } else {
        g_IspIsrNum.SetBits(kIrqSuspended);
        ISP_INFO("== [ISP] g_IspIsrNum |= 0x8000 ==\n");
    }
}

}  // namespace vemo::isp

using namespace vemo::isp;

u32 DrvIsp_GetIrqNum() {
    return g_IspIsrNum.Load() & kIrqNumberBits;
}

int Isp_Driver_Init() {
    ISP_INFO("[%s]\n", __func__);
    IspDriverEarlyInit();
    const int result = gDriver.Register(kDriver);
    if (result != 0) {
        ISP_ERROR("[%s] Driver register fail !!!\n", __func__);
    }
    return result;
}

void Isp_Driver_Exit() {
    gDriver.Unregister();
    IspDriverFinalRelease();
    ISP_INFO("[%s]\n", __func__);
}
