// Start-up and shutdown, and the class device with its two nodes.
#include "pnl/drv/module.h"

#include "base/device_tree.h"
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "module/steps.h"
#include "pnl/hal/context.h"
#include "pnl/hal/log.h"
#include "pnl/hal/os.h"

using namespace vemo;
using namespace vemo::pnl;

namespace {

constexpr const char* kName = "kpnl";
constexpr const char* kCompatibles[] = {"velq,pnl", nullptr};
constexpr CamFileOps kNoOperations{};

constinit u32 gu32DbgLevel = 0;
// Counts starts that have not been stopped, so that only the first start and the last stop do any
// work. It is a plain integer, so starts and stops must not overlap.
constinit u32 gUseCount = 0;
constinit Slot<ClassDevice> _tPnlDevice;
constinit DeviceNode gProbedNode;  // only under the platform driver
constinit PlatformDriver gRegistration;

// Empty words are kept, so a doubled or trailing space counts as a separator with an empty word
// beside it.
Words<1> _PnlSysFsParsingString(std::string_view text) {
    return Words<1>(Tokeniser(WithoutNewline(text), " ", Tokeniser::EmptyWords::Kept));
}

void _PnlDbgmgShow(PageWriter& page) {
    page.Printf("------------------- PNL DBGMG ------------------- \n");
    page.Printf("DbgLvl: 0x%08x\n", gu32DbgLevel);
    page.Printf("  NONE:   0x00000000\n");
    page.Printf("   DRV:   0x00000001\n");
    page.Printf("   HAL:   0x00000002\n");
    page.Printf("MODULE:   0x00000004\n");
    page.Printf("  CTX :   0x00000008\n");
}

int StoreDebugLevel(std::string_view text) {
    const Words<1> words = _PnlSysFsParsingString(text);
    // Input that is not one word prints the usage and keeps the level; the answer is 0 in this
    // case too.
    if (words.size() != 1) {
        VEMO_PRINT_LIMITED(VEMO_GREEN("[LEVEL]\n"));
        return 0;
    }
    // The word is read as hexadecimal and its bits add up: "c" is 0x0C, which selects MODULE and
    // CTX.
    gu32DbgLevel = words.Number(0, Radix::Hex);
    // _PnlDbgmgShow prints gu32DbgLevel, while the exported call sets a separate level, so both
    // are set here. A level set through the exported call alone does not show in the node.
    VemoPnlSetDebugLevel(&gu32DbgLevel);
    VEMO_PRINT_LIMITED("dbg level=%x\n", gu32DbgLevel);
    return 0;
}

constexpr Attribute kDebugLevel{"dbgmg", kReadWrite, _PnlDbgmgShow, StoreDebugLevel};

// The panel has no clocks: reading fails, and a write is taken and changes nothing.
constexpr CamAttribute kClocks{
    "clk",
    kReadWrite,
    [](const CamAttribute*, char*) -> long { return -CAM_EPERM; },
    [](const CamAttribute*, const char*, size_t size) { return static_cast<long>(size); },
};

void DrvPnlSysfsInit(CamDevice* device) {
    CamDeviceCreateFile(device, &kDebugLevel);
    CamDeviceCreateFile(device, &kClocks);
}

void CreateDevice() {
    ClassDevice& device = _tPnlDevice.Emplace(kName);
    device.ReserveNumber();
    // Only a probed device gets a character device. If adding it fails, that is logged and the
    // class device is still created.
    if (gProbedNode && !device.AddCharDevice(kNoOperations)) {
        PNL_ERROR("%s %d Unable add a character device\n");
    }
    // The nodes hang on the class device, so they are made only once it exists.
    if (device.Create({}, "k_pnl_class")) {
        DrvPnlSysfsInit(device.Device());
    }
}

int DrvPnlModuleProbe(CamPlatformDevice* device) {
    // Must be set before the start, which reads it to decide on the character device and on the
    // device node.
    gProbedNode = DeviceNode(device);
    _DrvPnlModuleInit();
    return 0;
}

int DrvPnlModuleRemove(CamPlatformDevice*) {
    _DrvPnlModuleDeInit();
    // Cleared only after the stop, in the reverse order of the probe.
    gProbedNode = {};
    return 0;
}

int DrvPnlModuleSuspend(CamPlatformDevice*) {
    return 0;
}

int DrvPnlModuleResume(CamPlatformDevice*) {
    return 0;
}

constexpr CamPlatformDriver stDrvPnlPlatformDriver{
    kName, kCompatibles, DrvPnlModuleProbe, DrvPnlModuleRemove, DrvPnlModuleSuspend, DrvPnlModuleResume,
};

}  // namespace

int vemo::pnl::DrvPnlModuleInit() {
    return gRegistration.Register(stDrvPnlPlatformDriver);
}

void vemo::pnl::DrvPnlModuleExit() {
    gRegistration.Unregister();
}

void _DrvPnlModuleInit() {
    if (gUseCount++ != 0) {
        return;
    }
    CreateDevice();
    // Without a probe the node is looked up by its compatible string. A failure is logged, and the
    // driver stays up without it.
    if (!DrvPnlOsSetDeviceNode(gProbedNode ? gProbedNode : DeviceNode::Find(kCompatibles[0]))) {
        PNL_ERROR("%s %d:: Get Device mode Fail!!\n");
    }
}

void _DrvPnlModuleDeInit() {
    // After two starts the first stop only lowers the count to 1, and the second does the
    // teardown. The test for 0 keeps the count from wrapping; a stop without a start goes on to
    // the teardown.
    if (gUseCount != 0 && --gUseCount != 0) {
        return;
    }
    _tPnlDevice.Reset();
    DrvPnlOsSetDeviceNode({});
    // The contexts are set up by the first create, so there may be none to take down.
    if (PnlCtxIsInitialised()) {
        DrvPnlCtxDeInit();
    }
}
