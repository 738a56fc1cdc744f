// The platform driver: what it takes from the device tree, and the receivers' interrupts.
#include <algorithm>

#include "base/device_tree.h"
#include "base/thread.h"
#include "csi/drv/driver.h"
#include "csi/drv/nodes.h"
#include "csi/hal/log.h"
#include "module/steps.h"

namespace vemo::csi {
namespace {

constexpr u32 kBankBytes = 512;
constexpr u32 kTwoLaneIrqs = 2;  // they come first

struct Device {
    Nodes nodes;
    std::array<Irq, kPadCount> irqs;
};

constinit PlatformDriver gDriver;
constinit Slot<Device> gDevice;

void ReportBank(u32 entry, u32 bank) {
    if (entry < kFirstFourLaneBank) {
        CSI_DETAIL("[CSI] 2lane_group_bank:0x%x\n", bank);
    } else if (entry < kClockGeneratorBank) {
        CSI_DETAIL("[CSI] 4lane_group_bank:0x%x\n", bank);
    } else if (entry == kClockGeneratorBank) {
        CSI_DETAIL("[CSI] ClkGen_bank:0x%x\n", bank);
    } else if (entry == kFirstRoutingBank) {
        CSI_DETAIL("[CSI] MIPI0 bank:0x%x\n", bank);
    } else {
        CSI_DETAIL("[CSI] MIPI1 bank:0x%x\n", bank);
    }
}

// The list ends where the property does, or at the first bank that is not on the bus.
void ReadBanks(DeviceNode node, u32 busPhysical) {
    std::array<u32, kBankCount> banks{};
    std::array<u32, kBankCount> addresses{};
    size_t count = 0;
    for (; count < kBankCount && node.Read("banks", std::span(banks).first(count + 1)); ++count) {
        ReportBank(count, banks[count]);
        addresses[count] = AddressOfPhysical(busPhysical + banks[count] * kBankBytes);
        if (!IsOnBus(addresses[count])) {
            break;
        }
    }
    HalCsi_RegInit(std::span(addresses).first(count));
}

void ReadLaneTable(DeviceNode node, const char* name, std::span<u32> lanes) {
    if (node.Read(name, lanes)) {
        for (const u32 value : lanes) {
            CSI_DETAIL("%s:%d\n", name, value);
        }
    }
}

void ReadLanes(DeviceNode node, u32 pad) {
    char name[32];
    CamOsSnprintf(name, sizeof name, "csi_sr%d_lane_num", pad);
    const std::optional<u32> dataLanes = node.U32(name);
    if (!dataLanes || *dataLanes >= kMostLanes) {
        return;
    }
    CSI_DETAIL("%s:%d\n", name, *dataLanes);
    HalCsiSetLaneNum(pad, static_cast<u8>(*dataLanes));

    CamOsSnprintf(name, sizeof name, "csi_sr%d_lane_select", pad);
    ReadLaneTable(node, name, std::span(g_CSILaneSelect[pad]).first(*dataLanes + 1));
    CamOsSnprintf(name, sizeof name, "csi_sr%d_lane_pn_swap", pad);
    ReadLaneTable(node, name, std::span(g_CSILanePNSwap[pad]).first(*dataLanes + 1));
}

// Which line belongs to which receiver is the board's business, so each line serves them all.
int csi_ISR(u32 /*irq*/, void* /*cookie*/) {
    for (u32 pad = 0; pad < kPadCount; ++pad) {
        Drv_CSIISR(pad);
    }
    return CAM_IRQ_HANDLED;
}

void RequestInterrupts(DeviceNode node, Device& device) {
    for (u32 index = 0; index < device.irqs.size(); ++index) {
        const u32 number = node.IrqNumber(index);
        if (number == 0) {
            return;
        }
        CSI_TRACE("Request CSI IRQ[%d]#%d\n", index, number);
        if (device.irqs[index].Request(number, csi_ISR, "CSI interrupt", &device) == 0) {
            CSI_TRACE("CSI interrupt registered\n");
        } else {
            CSI_ERROR("Failed to request IRQ[%d]#%d\n", index, number);
        }
    }
}

int csi_probe(CamPlatformDevice* platformDevice) {
    const DeviceNode node(platformDevice);
    CSI_TRACE("[CSI] probe\n");
    const u32 busPhysical = node.U32("io_phy_addr").value_or(CAM_BUS_PHYSICAL);
    CSI_DETAIL("[CSI] io_phy_addr:0x%x\n", busPhysical);
    g_MipiMode = node.U32("sr0_mipi_mode").value_or(0);
    CSI_DETAIL("[CSI] read node sr0_mipi_mode:%d\n", g_MipiMode);

    ReadBanks(node, busPhysical);
    for (u32 pad = 0; pad < kPadCount; ++pad) {
        ReadLanes(node, pad);
    }
    RequestInterrupts(node, gDevice.Emplace());
    return 0;
}

int csi_remove(CamPlatformDevice*) {
    for (u32 index = 0; gDevice && index < gDevice->irqs.size(); ++index) {
        const Irq& irq = gDevice->irqs[index];
        if (irq && index < kTwoLaneIrqs) {
            CSI_DETAIL("free 2 lane IRQ#%d\n", irq.Number());
        } else if (irq) {
            CSI_DETAIL("free 4 lane IRQ#%d\n", irq.Number());
        }
    }
    gDevice.Reset();
    HalCsi_RegUninit();
    return 0;
}

// The sensor drivers set the receivers up again when they start, so suspend and resume have nothing to do.
constexpr const char* kCompatibles[] = {"velq,csi", nullptr};
constexpr CamPlatformDriver kDriver{"velq,csi", kCompatibles, csi_probe, csi_remove};

}  // namespace

extern "C" int korva_csi_init() {
    const int error = gDriver.Register(kDriver);
    if (error == 0) {
        CSI_DETAIL(VEMO_INFO "[CSI] register driver success");
    } else {
        CSI_ERROR("[CSI] register driver fail");
    }
    return error;
}

extern "C" void korva_csi_exit() {
    gDriver.Unregister();
    CSI_DETAIL("[CSI] exit\n");
}

}  // namespace vemo::csi
