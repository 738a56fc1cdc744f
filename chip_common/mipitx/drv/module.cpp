// Start-up and unload, and the class device with its three nodes.
#include "mipitx/drv/module.h"

#include "base/device_tree.h"
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "mipitx/drv/context.h"
#include "mipitx/hal/log.h"
#include "module/steps.h"

using namespace vemo;
using namespace vemo::mipitx;

namespace {

constexpr const char* kName = "kmipitx";
constexpr const char* kCompatibles[] = {"velq,mipitx", nullptr};
constexpr CamFileOps kNoOperations{};

constinit u32 gu32DbgMgLevel = 0;
constinit u32 gIrqNumber = 0;
constinit DeviceNode gNode;
constinit Slot<ClassDevice> gDevice;
constinit bool gProbed = false;
constinit PlatformDriver gRegistration;

Words<2> DrvMipiTxCsiOsSplitString(std::string_view text) {
    return Words<2>(Tokeniser(WithoutNewline(text), " ", Tokeniser::EmptyWords::Kept));
}

void ShowDebugLevel(PageWriter& page) {
    page.Printf("======================== MIPITX Debug Message Level ========================\n");
    page.Printf("DbgLvl: 0x%08x\n", gu32DbgMgLevel);
    page.Printf("  NONE:   0x00000000\n");
    page.Printf("   DRV:   0x00000001\n");
    page.Printf("   HAL:   0x00000002\n");
    page.Printf("MODULE:   0x00000004\n");
    page.Printf("  VEMO:   0x00000008\n");
    page.Printf("   IRQ:   0x00000010\n");
}

int StoreDebugLevel(std::string_view text) {
    gu32DbgMgLevel = DrvMipiTxCsiOsSplitString(text).Number(0, Radix::Hex);
    VemoMipiTxCsiSetDebugLevel(&gu32DbgMgLevel);
    return 0;
}

void ShowIntervals(PageWriter& page) {
    page.Printf("Interval_1: 0x%x, Interval_2: 0x%x\n", gu16MipiTxCsiTransInterval_1, gu16MipiTxCsiTransInterval_2);
}

int StoreIntervals(std::string_view text) {
    const Words<2> words = DrvMipiTxCsiOsSplitString(text);
    gu16MipiTxCsiTransInterval_1 = static_cast<u16>(words.Number(0, Radix::Hex));
    gu16MipiTxCsiTransInterval_2 = static_cast<u16>(words.Number(1, Radix::Hex));
    return 0;
}

void ShowBuffering(PageWriter& page) {
    page.Printf("BC: %d, Thd: 0x%x\n", gu16MipiTxCsiBcSel, gu8MipiTxCsiBufThd);
}

int StoreBuffering(std::string_view text) {
    const Words<2> words = DrvMipiTxCsiOsSplitString(text);
    gu16MipiTxCsiBcSel = static_cast<u16>(words.Number(0));
    gu8MipiTxCsiBufThd = static_cast<u8>(words.Number(1, Radix::Hex));
    return 0;
}

constexpr Attribute kAttributes[] = {
    {"dbgmg", kReadWrite, ShowDebugLevel, StoreDebugLevel},
    {"interval", kReadWrite, ShowIntervals, StoreIntervals},
    {"thd", kReadWrite, ShowBuffering, StoreBuffering},
};

void CreateDevice() {
    ClassDevice& device = gDevice.Emplace(kName);
    device.ReserveNumber();
    if (gProbed && !device.AddCharDevice(kNoOperations)) {
        MIPITX_WARN("[MIPITX_CSI_MODULE] %s %d, Unable add a character device\n");
    }
    if (!device.Create(kAttributes)) {
        MIPITX_WARN("[MIPITX_CSI_MODULE] %s %d, device_create() fail\n");
    }
    if (!gNode) {
        gNode = DeviceNode::Find(kCompatibles[0]);
    }
    if (!gNode) {
        MIPITX_WARN("[MIPITX_CSI_MODULE] %s %d, Get Device mode Fail!!\n");
    }
}

void DrvMipiTxCsiOsSetIrqID(u32 index) {
    if (const u32 number = gNode.IrqNumber(index)) {
        gIrqNumber = number;
        MIPITX_TRACE(kTraceModule, "[MIPITX_CSI_OS] %s %d, Get Mipitx Irq number = 0x%x\n", number);
    } else {
        MIPITX_WARN("[MIPITX_CSI_OS] %s %d, Can't Get MIPITX_CSI_IRQ, Idx=%d\n", index);
    }
}

void _DrvMipiTxCsiModuleDeInit() {
    gDevice.Reset();
    gNode = {};
    gProbed = false;
}

int DrvMipiTxCsiModuleProbe(CamPlatformDevice* device) {
    MIPITX_TRACE(kTraceModule, "[MIPITX_CSI_MODULE] %s %d\n");
    gProbed = ksys_get_sysfs_class() != nullptr;
    if (!gProbed) {
        MIPITX_WARN("[MIPITX_CSI_MODULE] %s %d, class_create() fail. Please exec [mknod] before operate the device\n");
    }
    gNode = DeviceNode(device);
    _DrvMipiTxCsiModuleInit();
    return 0;
}

int DrvMipiTxCsiModuleRemove(CamPlatformDevice*) {
    MIPITX_TRACE(kTraceModule, "[MIPITX_CSI_MODULE] %s %d\n");
    _DrvMipiTxCsiModuleDeInit();
    return 0;
}

// The transmitter has nothing to save or to restore.
int SuspendOrResume(CamPlatformDevice*) {
    MIPITX_TRACE(kTraceModule, "[MIPITX_CSI_MODULE] %s %d\n");
    return 0;
}

constexpr CamPlatformDriver kDriver{
    kName, kCompatibles, DrvMipiTxCsiModuleProbe, DrvMipiTxCsiModuleRemove, SuspendOrResume, SuspendOrResume,
};

}  // namespace

int vemo::mipitx::DrvMipiTxCsiModuleInit() {
    const int result = gRegistration.Register(kDriver);
    if (result != 0) {
        MIPITX_WARN("[MIPITX_CSI_MODULE] %s %d, CamPlatformDriverRegister failed\n");
    } else {
        MIPITX_TRACE(kTraceModule, "[MIPITX_CSI_MODULE] %s %d, CamPlatformDriverRegister success\n");
    }
    return result;
}

void vemo::mipitx::DrvMipiTxCsiModuleExit() {
    gRegistration.Unregister();
}

u32 vemo::mipitx::DrvMipiTxCsiOsGetIrqID() {
    return gIrqNumber;
}

void _DrvMipiTxCsiModuleInit() {
    if (!gDevice) {
        CreateDevice();
    }
    DrvMipiTxCsiOsSetIrqID(0);
}

void MipiTxReleaseAtUnload() {
    _DrvMipiTxCsiModuleDeInit();
    DrvMipiTxCsiCtxDeInit();
}
