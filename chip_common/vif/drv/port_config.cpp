// Switching a port on and off: the choice by bus, and the BT656 and parallel cases.
#include "vif/drv/configure.h"
#include "vif/drv/port.h"
#include "vif/drv/ring.h"
#include "vif/hal/bridge.h"
#include "vif/hal/input.h"
#include "vif/hal/log.h"

namespace vemo::vif {
namespace {

// The two ports of a pipe share the channel's interrupts.
bool OtherPortEnabled(const Port& port) {
    return DrvVif_GetPipe2PortStatus(port.pipe, 1 - port.index);
}

int SetUpBt656Output(const Port& port, const VifPortAttr& attr) {
    VifChannelInfo input{};
    HalVif_GetInfo(port.channel, &input);
    const ChannelState& channel = vif_drv_ctx.channels[port.channel];
    const FrameSize size{channel.width, channel.height};
    const bool swapYc = HalVif_ITU_TDM_GetYCOutSwap(port.channel) != 0 && !DownSamples(port.pipe);

    if (port.index == 1) {
        if (input.inputFormat != kVifInputYuv) {
            VIF_WARN("[%s] Port 1 only support YUV422 Input\n", __func__);
            return -1;
        }
        return SetUpScaledOutput(port, size, attr, swapYc);
    }
    if (input.inputFormat != kVifInputYuv) {
        VIF_WARN("[%s] BT656 Unsupport RGB sensor format in\n", __func__);
        return 0;
    }
    if (IsBayer(attr.pixelFormat)) {
        return SetUpBayerOutput(port, size, attr, swapYc);
    }
    return IsYuv(attr.pixelFormat) ? SetUpYuvOutput(port, size, attr) : 0;
}

int DrvVif_PortDisable_BT656(const Port& port) {
    StopBridge(port);
    if (port.InFrameMode()) {
        DrvVifIsp_WDMASetFrameIndexMode(port.Ring(), FrameIndexMode::OneAddress);
    }
    SwitchOff(port);
    if (!OtherPortEnabled(port)) {
        StopInterrupts(port.channel);
    }
    return 0;
}

int DrvVif_PortDisable_Parallel(const Port& port) {
    SwitchOff(port);
    StopInterrupts(port.channel);
    return 0;
}

using PortSetUp = int (*)(u32 pipe, u32 port, const VifPortAttr& attr);

PortSetUp SetUpFor(VifIntfMode mode) {
    if (IsBt656Family(mode)) {
        return DrvVif_PortSetConfig_BT656;
    }
    if (mode == kVifIntfParallel) {
        return DrvVif_PortSetConfig_Parallel;
    }
    return mode == kVifIntfMipi ? DrvVif_PortSetConfig_MIPI : nullptr;
}

// The interrupt handler serves every enabled port, and until the set-up has emptied it, the ring may still name
// buffers of an earlier run. So the port counts as enabled only afterwards.
int Enable(const Port& port, const VifPortAttr& attr, PortSetUp setUp) {
    PortState& state = port.State();
    const VifWorkMode earlierMode = state.workMode;
    if (setUp(port.pipe, port.index, attr) != 0) {
        state.workMode = earlierMode;
        if (!state.enabled) {
            state.dmaDone.Release();
        }
        return -1;
    }
    DrvVif_SetWorkMode(port.channel, attr.workMode);
    DrvVif_SetPipe2PortStatus(port.pipe, port.index, true);
    return 0;
}

}  // namespace

int DrvVif_PortSetConfig_BT656(u32 pipe, u32 index, const VifPortAttr& attr) {
    const Port port(pipe, index);
    if (attr.enable == 0) {
        return DrvVif_PortDisable_BT656(port);
    }
    if (TakeWorkMode(port, attr) != 0) {
        return -1;
    }
    resetSHMRingByChnID(port.Ring());
    if (SetUpBt656Output(port, attr) != 0 || (port.InFrameMode() && ListenForDmaDone(port) != 0)) {
        return -1;
    }
    if (!OtherPortEnabled(port)) {
        StartInterrupts(port.channel);
    }
    return 0;
}

int DrvVif_PortSetConfig_Parallel(u32 pipe, u32 index, const VifPortAttr& attr) {
    const Port port(pipe, index);
    if (attr.enable == 0) {
        return DrvVif_PortDisable_Parallel(port);
    }
    if (index != 0) {
        VIF_WARN("[%s] Parallel sensor Unsupport VifPort%d\n", __func__, index);
        return -1;
    }
    if (TakeWorkMode(port, attr) != 0) {
        return -1;
    }
    if (port.InFrameMode()) {
        VifChannelInfo input{};
        HalVif_GetInfo(port.channel, &input);
        resetSHMRingByChnID(port.Ring());
        SetUpDma(port, {input.cropWidth, input.cropHeight}, DmaLayout{input.precisionCode}, attr);
        if (ListenForDmaDone(port) != 0) {
            return -1;
        }
    }
    StartInterrupts(port.channel);
    return 0;
}

int ConfigurePort(u32 pipe, u32 index, const VifPortAttr& attr) {
    if (pipe >= kVifPipeCount) {
        VIF_WARN("VifPipe over range. (max %d)\n", kVifPipeCount);
        return -1;
    }
    if (index >= kVifPortCount) {
        VIF_WARN("VifPort over range. (max %d)\n", kVifPortCount);
        return -1;
    }
    const Port port(pipe, index);
    if (port.channel == kVifNone) {
        VIF_WARN("[%s] Please confirm set vif pipe config first\n", __func__);
        return -1;
    }
    // A disable leaves the device's work mode alone: its other port may still be running in it.
    const PortSetUp setUp = SetUpFor(DrvVif_GetIntfMode(GroupOf(port.channel)));
    if (setUp == nullptr) {
        VIF_DEBUG("Invaild device interface mode\n");
        // Nothing runs on a group without a bus, so only switching off succeeds there, and only for a port that is
        // off: one switched on while its pipe carried another channel cannot be stopped from here.
        if (attr.enable != 0 || DrvVif_GetPipe2PortStatus(pipe, index)) {
            return -1;
        }
    } else if ((attr.enable != 0 ? Enable(port, attr, setUp) : setUp(pipe, index, attr)) != 0) {
        return -1;
    }
    HalVifIspscl_YUV2B_SetRunningMode(pipe, DrvVif_GetWorkMode(port.channel) == kVifFrameMode);
    return 0;
}

}  // namespace vemo::vif
