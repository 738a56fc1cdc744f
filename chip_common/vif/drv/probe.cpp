// Bringing the VIF up and taking it down again.
#include "vif/drv/probe.h"
#include "base/device_tree.h"
#include "base/thread.h"
#include "module/steps.h"
#include "vif/drv/capture.h"
#include "vif/drv/commands.h"
#include "vif/drv/configure.h"
#include "vif/drv/context.h"
#include "vif/drv/events.h"
#include "vif/drv/input_mask.h"
#include "vif/drv/interrupt.h"
#include "vif/drv/nodes.h"
#include "vif/drv/port.h"
#include "vif/drv/ring.h"
#include "vif/hal/pads.h"

namespace vemo::vif {
namespace {

// The null ends the list for the platform driver; RunOnDevice searches by the first entry.
constexpr const char* kCompatibles[] = {"velq,vif", nullptr};
constexpr u32 kInterruptCpu = 1;

// All that can call into the driver: made last and given up first.
struct EntryPoints {
    // A refused interrupt is logged and does not stop the probe. Members are destroyed in reverse
    // order, so the nodes go before the interrupt.
    explicit EntryPoints(DeviceNode node) {
        const u32 line = node.IrqNumber();
        if (irq.Request(line, vif_isr, "vif interrupt", this) != 0) {
            VIF_DEBUG("[VIF] failed to request vif irq #%d\n", line);
        }
        // The hint is a bit mask: CPU 1 gives 1 << 1 = 2.
        irq.SetAffinityHint(1u << kInterruptCpu);
    }

    Irq irq;
    Nodes nodes;
};

constinit Slot<EntryPoints> gEntryPoints;
constinit PlatformDriver gDriver;
constinit bool gPadMapInitialised = false;
constinit u32 g_snr_gpio_puse = 0;

std::optional<u32> ReadProperty(DeviceNode node, const char* name) {
    const std::optional<u32> value = node.U32(name);
    if (!value) {
        VIF_DEBUG("[VIF] no %s\n", name);
    }
    return value;
}

// A property that is absent leaves the pad's setting as it was; only the GPIO value falls back to
// 0.
void ReadBoardSettings(DeviceNode node) {
    for (u32 index = 0; index < kPadModeCount; ++index) {
        if (const std::optional<u32> mode = ReadProperty(node, PadModeProperty(index))) {
            HalVifSetVifSnrPadMode(index, static_cast<u8>(*mode));
        }
    }
    // The longer name, such as "vif_sr0_mclk_37p125", takes 19 characters and the terminator, so
    // 32 leaves room for more digits.
    char name[32];
    for (u32 pad = 0; pad < kVifPadCount; ++pad) {
        CamOsSnprintf(name, sizeof name, "vif_sr%d_mclk_37p125", pad);
        if (const std::optional<u32> supported = ReadProperty(node, name)) {
            HalVifSetMCLKSupport(pad, kOptionalMclkKhz, static_cast<u8>(*supported));
        }
    }
    CamOsSnprintf(name, sizeof name, "vif_sr_gpio_puse_%d", 0);
    g_snr_gpio_puse = ReadProperty(node, name).value_or(0);
    VIF_DEBUG("[VIF] %s:%d\n", name, g_snr_gpio_puse);
}

// Both the platform driver and DrvVif_Init end up here, so a second probe returns 0 and changes
// nothing. Rings, context and callbacks are reset before the entry points exist, because from then
// on an interrupt or user space may use them.
int DrvVif_Init_Common(CamPlatformDevice* device) {
    if (IsProbed()) {
        return 0;
    }
    VIF_INFO("vif driver probe\n");
    ReadBoardSettings(DeviceNode(device));
    // The sensors outlive a remove of the VIF, and so does what is known of their wiring.
    if (!std::exchange(gPadMapInitialised, true)) {
        DrvVif_Dev2SNRPadCtxInit();
    }
    DrvVif_ResetIntStats();
    initialSHMRing();
    DrvVif_SetDefaultIntsMask();
    DrvVif_CtxInit();
    ClearEventCallbacks();
    SetProbed(true);
    InitInputMasks();
    gEntryPoints.Emplace(DeviceNode(device));
    return 0;
}

// A DMA that is still armed would write into a buffer that its owner is about to free.
void StopEveryPort() {
    // Needs the port states, so it has to run before the context is taken down.
    for (u32 ring = 0; ring < kRingCount; ++ring) {
        const Port port(PipeOf(ring), PortIndexOf(ring));
        if (port.State().enabled) {
            SwitchOff(port);
        }
    }
}

// Goes the other way round: the entry points are given up first, so nobody can start a port again
// while the ports are being stopped. The test buffers are released after that, when no port's DMA
// is left armed. Without a probe it returns 0.
int DrvVif_Deinit_Common(CamPlatformDevice* /*device*/) {
    if (!IsProbed()) {
        return 0;
    }
    DrvVif_SetDefaultIntsMask();
    gEntryPoints.Reset();
    SetProbed(false);
    StopEveryPort();
    DrvVif_CtxDeInit();
    ReleaseTestBuffers();
    return 0;
}

// Lets the module run a probe or remove without registering a platform driver. A missing node and
// a node without a device both give -CAM_ENODEV.
int RunOnDevice(int (*step)(CamPlatformDevice* device)) {
    const DeviceNode node = DeviceNode::Find(kCompatibles[0]);
    CamPlatformDevice* device = node ? CamOfFindDeviceByNode(node.Native()) : nullptr;
    return device != nullptr ? step(device) : -CAM_ENODEV;
}

constexpr auto korva_vif_probe = DrvVif_Init_Common;
constexpr auto korva_vif_remove = DrvVif_Deinit_Common;
constexpr CamPlatformDriver kDriver{"korva-vif", kCompatibles, korva_vif_probe, korva_vif_remove};

}  // namespace

int korva_vif_init_driver() {
    return gDriver.Register(kDriver);
}

void korva_vif_exit_driver() {
    gDriver.Unregister();
}

extern "C" int DrvVif_Init() {
    return RunOnDevice(DrvVif_Init_Common);
}

extern "C" int DrvVif_Deinit() {
    return RunOnDevice(DrvVif_Deinit_Common);
}

// Has no way to report a result, and does nothing if the VIF is already down.
extern "C" void VifReleaseAtUnload() {
    DrvVif_Deinit();
}

}  // namespace vemo::vif
