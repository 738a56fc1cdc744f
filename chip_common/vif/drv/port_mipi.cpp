// The ports of a MIPI input. With HDR a port borrows the next pipe for the channel of the second exposure.
#include <optional>
#include <utility>

#include "vif/drv/configure.h"
#include "vif/drv/port.h"
#include "vif/drv/ring.h"
#include "vif/hal/fifo.h"
#include "vif/hal/log.h"

namespace vemo::vif {
namespace {

// From this width on, one FIFO cannot hold the lines of both exposures.
constexpr u32 kTwoFifoWidth = 2560;

// What a pipe takes: a sub-channel of a FIFO.
constexpr u32 Source(u32 fifo, u32 subChannel) {
    return FirstChannelOf(fifo) + subChannel;
}

// An empty result means that HDR is on but cannot run here, whereas HdrRoute::None means that it
// is off. The work mode must already be recorded, since it decides between the real-time and the
// FIFO routes.
std::optional<HdrRoute> ChooseHdrRoute(const Port& port, u32 width) {
    u32 second = kVifNone;
    if (DrvVif_GetHdrMode(GroupOf(port.channel)) == kVifHdrOff) {
        return HdrRoute::None;
    }
    // The last pipe has no neighbour to borrow. Of the lookup only success matters; `second` is
    // not used further.
    if (DrvVif_FindNextDevID(port.channel, &second) != 0 || port.pipe + 1 == kVifPipeCount) {
        return std::nullopt;
    }
    if (!port.InFrameMode()) {
        return HdrRoute::RealTime;
    }
    // A width of 1920 takes one FIFO; 2560 already takes two, and then only on channel 0.
    if (width < kTwoFifoWidth) {
        return HdrRoute::OneFifo;
    }
    if (port.channel != 0) {
        VIF_WARN("[%s] hdr Frame mode Chn%d, unsupport over 8M resolution\n", __func__, port.channel);
        return std::nullopt;
    }
    return HdrRoute::TwoFifos;
}

void SetPaired(u32 channel, bool paired) {
    vif_drv_ctx.channels[channel].hdrPaired = paired;
    vif_drv_ctx.channels[channel + 1].hdrPaired = paired;
}

// In the hardware the exposures cross over: the port's own pipe gets the second channel, which carries plane 0.
void BorrowNextPipe(const Port& port, HdrRoute route) {
    const u32 first = port.channel;
    const u32 second = first + 1;
    // In real time the FIFOs are crossed as well: the second channel goes through FIFO 0 to pipe
    // 0, and the first through FIFO 1 to pipe 1.
    if (route == HdrRoute::RealTime) {
        HalVif_FIFOMUXSelect(second, 0, false);
        HalVif_FIFOMUXSelect(first, 1, false);
        HalVif_VCMux2PipeSelectMask(Source(1, 0), 1, true);
        HalVif_VCMux2PipeSelectMask(Source(0, 1), 0, true);
    } else if (route == HdrRoute::OneFifo) {
        // For a port on pipe 0 with channel 0, channel 0 goes to pipe 1 and channel 1 to pipe 0.
        HalVif_VCMux2PipeSelectMask(first, port.pipe + 1, true);
        HalVif_VCMux2PipeSelectMask(second, port.pipe, true);
    } else {
        HalVif_FIFOMUXSelect(first, 0, false);
        HalVif_FIFOMUXSelect(second, 1, false);
        HalVif_VCMux2PipeSelectMask(Source(0, 0), port.pipe + 1, true);
        HalVif_VCMux2PipeSelectMask(Source(1, 1), port.pipe, true);
    }
    // The borrowed ring is emptied before its port counts as enabled, because the interrupt
    // handler serves every enabled port and would otherwise find old buffers.
    resetSHMRingByChnID(RingOf(port.pipe + 1, port.index));
    vif_drv_ctx.pipes[port.pipe + 1].channel = second;
    DrvVif_SetPipe2PortStatus(port.pipe + 1, port.index, true);
    SetPaired(first, true);
    // ReturnNextPipe works from these two values and not from the HDR mode or channel in force
    // when it is called.
    port.State().hdrRoute = route;
    port.State().hdrChannel = static_cast<u8>(first);
}

// Taking the route out and leaving None makes a repeated call do nothing, so callers need not know
// whether a pipe was borrowed.
void ReturnNextPipe(const Port& port) {
    const HdrRoute route = std::exchange(port.State().hdrRoute, HdrRoute::None);
    if (route == HdrRoute::None) {
        return;
    }
    const Port partner(port.pipe + 1, port.index);
    const u32 first = port.State().hdrChannel;
    SetPaired(first, false);
    if (route == HdrRoute::RealTime) {
        DrvVifIsp_WDMAReset(port.Ring());
    } else {
        StopBridge(partner);
    }
    SwitchOff(partner);
    StopInterrupts(first + 1);

    // The one-FIFO route never touched the FIFO inputs. After the other two, each FIFO gets its
    // own first channel back.
    if (route != HdrRoute::OneFifo) {
        HalVif_FIFOMUXSelect(FirstChannelOf(0), 0, false);
        HalVif_FIFOMUXSelect(FirstChannelOf(1), 1, false);
    }
    if (route == HdrRoute::TwoFifos) {
        HalVif_VCMux2PipeSelectMask(kIdlePipeSource, port.pipe, false);
    }
    // Comes last, once the partner's port has been switched off.
    ReleasePipe(partner.pipe);
}

int SetUpSecondExposureDma(const Port& port, const VifChannelInfo& input, const VifPortAttr& attr) {
    const Port partner(port.pipe + 1, port.index);
    // TakeWorkMode covered only the port's own pipe. Without this record SwitchOff would not see
    // the partner in frame mode and would leave its DMA set up.
    DrvVif_SetPortWorkMode(partner.pipe, partner.index, kVifFrameMode);
    SetUpDma(partner, {input.cropWidth, input.cropHeight}, DmaLayout{input.precisionCode}, attr);
    return ListenForDmaDone(partner);
}

int SetUpOutput(const Port& port, const VifChannelInfo& input, VifPortAttr attr) {
    const FrameSize size{input.cropWidth, input.cropHeight};
    // `attr` is a copy, so the caller's request is untouched; fields are not combined on this bus.
    attr.combineFields = 0;
    if (port.index == 1) {
        return SetUpScaledOutput(port, size, attr, false);
    }
    // Bayer input needs no conversion and bypasses the bridge. In real time there is then nothing
    // to set up.
    if (input.inputFormat == kVifInputBayer) {
        if (port.InFrameMode()) {
            SetUpDma(port, size, DmaLayout{input.precisionCode}, attr);
        }
        return 0;
    }
    if (IsYuv(attr.pixelFormat)) {
        return SetUpYuvOutput(port, size, attr);
    }
    if (IsBayer(attr.pixelFormat)) {
        return SetUpBayerOutput(port, size, attr, false);
    }
    VIF_TRACE("[ERROR] [%d] %d Get unidentify output format (%d)\n", port.channel, __LINE__, attr.pixelFormat);
    return 0;
}

int SetUpOutputs(const Port& port, const VifChannelInfo& input, const VifPortAttr& attr) {
    if (SetUpOutput(port, input, attr) != 0) {
        return -1;
    }
    if (!port.InFrameMode()) {
        return 0;
    }
    if (ListenForDmaDone(port) != 0) {
        return -1;
    }
    // Relies on BorrowNextPipe having recorded the route. Both exposures use the same size,
    // precision and attributes.
    const bool hasSecondExposure = port.index == 0 && port.State().hdrRoute != HdrRoute::None;
    return hasSecondExposure ? SetUpSecondExposureDma(port, input, attr) : 0;
}

// The port is stopped before the borrowed pipe goes back, while the route to undo is still
// recorded.
int DrvVif_PortDisable_MIPI(const Port& port) {
    VIF_TRACE("[MIPI_Port_Ds] Chn%d, Pipe%d, Port%d, Hdr_Mod%d\n", port.channel, port.pipe, port.index,
              DrvVif_GetHdrMode(GroupOf(port.channel)));
    StopBridge(port);
    SwitchOff(port);
    StopInterrupts(port.channel);
    ReturnNextPipe(port);
    return 0;
}

}  // namespace

// Everything that can refuse the request by itself is checked before a pipe is borrowed. If an
// output fails after that, the pipe is returned here, while Enable() puts back the earlier work
// mode and, for a port that was not running, releases the callback.
int DrvVif_PortSetConfig_MIPI(u32 pipe, u32 index, const VifPortAttr& attr) {
    const Port port(pipe, index);
    if (attr.enable == 0) {
        return DrvVif_PortDisable_MIPI(port);
    }
    VifChannelInfo input{};
    HalVif_GetInfo(port.channel, &input);
    VIF_TRACE("[MIPI_Port_En] Chn%d, Pipe%d, Port%d, Hdr_Mod%d, PixelFmt%d, W%d, H%d \n", port.channel, pipe, index,
              DrvVif_GetHdrMode(GroupOf(port.channel)), attr.pixelFormat, input.cropWidth, input.cropHeight);
    if (TakeWorkMode(port, attr) != 0) {
        return -1;
    }
    if (index == 1 && input.inputFormat != kVifInputYuv) {
        VIF_WARN("[%s %d] Port 1 only support YUV422 Input\n", __func__, __LINE__);
        return -1;
    }
    const std::optional<HdrRoute> route = ChooseHdrRoute(port, input.cropWidth);
    if (!route) {
        return -1;
    }

    resetSHMRingByChnID(port.Ring());
    if (*route == HdrRoute::None) {
        // An earlier enable with HDR may still hold the next pipe.
        ReturnNextPipe(port);
    } else {
        BorrowNextPipe(port, *route);
    }
    if (SetUpOutputs(port, input, attr) != 0) {
        ReturnNextPipe(port);
        return -1;
    }
    // Interrupts start only when the outputs of both exposures are ready.
    StartInterrupts(port.channel);
    if (*route != HdrRoute::None) {
        StartInterrupts(port.channel + 1);
    }
    return 0;
}

}  // namespace vemo::vif
