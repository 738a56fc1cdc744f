/*
 * Holds the set-up and tear-down steps that the BT656, parallel and MIPI code string together for
 * a port. A set-up records the work mode first, because the later steps branch on it through
 * InFrameMode(). It then programs the bridge, points the DMA at no buffer and, in frame mode,
 * takes the DMA-done callback. SwitchOff undoes this from what PortState remembers, so whatever a
 * step turns on must leave its trace there.
 */
#include "vif/drv/port.h"

#include "vif/drv/capture.h"
#include "vif/drv/events.h"
#include "vif/drv/ring.h"
#include "vif/hal/bridge.h"
#include "vif/hal/input.h"
#include "vif/hal/interrupts.h"
#include "vif/hal/log.h"

namespace vemo::vif {
namespace {

// The only pipe from which YUV can pass the ISP in real time.
constexpr u32 kYuvRealTimePipe = 2;

// Only the width is halved: 1920x1080 becomes 960x1080 on a pipe that down-samples.
FrameSize AfterDownSampling(u32 pipe, FrameSize size) {
    return {DownSamples(pipe) ? size.width / 2 : size.width, size.height};
}

// The size goes in before the switch, and with `convert` false the unit is configured and then
// left off. If only the switch fails, the new configuration stays in place.
int ProgramBridge(const Port& port, const IspSclDrvCfg& cfg, bool convert) {
    if (HalVifIspscl_YUV2B_Config(port.Ring(), cfg) != 0) {
        VIF_WARN("[%s] YUV2B Config Fail\n", __func__);
        return -1;
    }
    if (HalVifIspscl_YUV2B_Enable(port.Ring(), convert) == 0) {
        return 0;
    }
    if (convert) {
        VIF_WARN("[%s] YUV2B Enable Fail\n", __func__);
    } else {
        VIF_WARN("[%s] YUV2B Disable Fail\n", __func__);
    }
    return -1;
}

}  // namespace

int TakeWorkMode(const Port& port, const VifPortAttr& attr) {
    if (attr.workMode > kVifFrameMode || DrvVif_SetPortWorkMode(port.pipe, port.index, attr.workMode) != 0) {
        VIF_WARN("[%s] pipe %d port %d, unsupport workmode \n", __func__, port.pipe, port.index);
        return -1;
    }
    return 0;
}

// Compression overrides the layout asked for: Bits12 with `compress` set is stored as Compressed.
// The DMA starts without a buffer, so frames are thrown away until an address is given to it.
void SetUpDma(const Port& port, FrameSize size, DmaLayout layout, const VifPortAttr& attr) {
    const bool compress = attr.compress != 0;
    DrvVifIsp_DMA_CompressEnable(compress);
    DrvVifIsp_DMA_FbcEnable(port.Ring(), compress);
    if (compress) {
        DrvVifIsp_DMA_FbcConfig(port.Ring(), size.width);
    }
    DrvVifIsp_WDMAConfig(port.Ring(), size.width, size.height, compress ? DmaLayout::Compressed : layout, kNoBuffer);
    DrvVif_setChnFPSBitMask(port.channel, port.index, attr.frameRate);
}

void StopDma(const Port& port) {
    DrvVifIsp_DMA_FbcEnable(port.Ring(), false);
    DrvVifIsp_DMA_FbcConfig(port.Ring(), 0);
    DrvVifIsp_PreviewRAWStoreModeDisable(port.Ring());
}

// The callback stays taken until SwitchOff, or the caller's failure path, releases `dmaDone`.
int ListenForDmaDone(const Port& port) {
    u32 source = 0;
    HalVif_GetPipePort2ISRCBID(port.pipe, port.index, &source);
    if (!port.State().dmaDone.Take(ISRCB_ID{source}, DrvVifWdmaDoneCb, port.Ring())) {
        VIF_WARN("[%s] ISRCB no callback available!\n", __func__);
        return -1;
    }
    DrvVifIsp_WDMAAuto();
    return 0;
}

// YUV passes the bridge unconverted. Frame mode then stores it through the DMA, while real time
// turns the store off.
int SetUpYuvOutput(const Port& port, FrameSize input, const VifPortAttr& attr) {
    const FrameSize size = AfterDownSampling(port.pipe, input);
    if (ProgramBridge(port, {.nInWidth = size.width, .nInHeight = size.height}, false) != 0) {
        return -1;
    }
    if (port.InFrameMode()) {
        SetUpDma(port, size, kYuv422Layout, attr);
        // Separate field addresses are used only for uncompressed frames; with compression the
        // request is passed over.
        if (attr.combineFields != 0 && attr.compress == 0) {
            DrvVifIsp_WDMASetFrameIndexMode(port.Ring(), FrameIndexMode::AddressPerField);
        }
        return 0;
    }
    DrvVifIsp_PreviewRAWStoreModeDisable(port.Ring());
    if (port.pipe == kYuvRealTimePipe) {
        HalVifIspscl_YUV_RealTimePipe_Settle(size.width, size.height, true);
        // SwitchOff reads this flag to know that the real-time path has to be undone.
        port.State().usesYuvPipe = true;
    }
    return 0;
}

// The caller must have checked IsBayer(): the Bayer id is the distance from kVifPixelBayerFirst,
// so that format gives 0 and the next one 1. A lower format would not give a usable id.
int SetUpBayerOutput(const Port& port, FrameSize input, const VifPortAttr& attr, bool swapYc) {
    const FrameSize size = AfterDownSampling(port.pipe, input);
    const IspSclDrvCfg cfg{
        .nInWidth = size.width,
        .nInHeight = size.height,
        .eBayerId = attr.pixelFormat - kVifPixelBayerFirst,
        .swapYc = swapYc,
    };
    if (ProgramBridge(port, cfg, true) != 0) {
        return -1;
    }
    if (port.InFrameMode()) {
        SetUpDma(port, size, DmaLayout::Bits12, attr);
        if (attr.combineFields != 0 && attr.compress == 0) {
            // Only a warning: the set-up goes on and the fields are not combined.
            VIF_WARN("[%s] Unsupport Field combine mode\n", __func__);
        }
    }
    HalVifIspscl_YUV2B_SetRunningMode(port.pipe, port.InFrameMode());
    return 0;
}

int SetUpScaledOutput(const Port& port, FrameSize input, const VifPortAttr& attr, bool swapYc) {
    const FrameSize size = AfterDownSampling(port.pipe, input);
    // A format that is not Bayer falls back to the last Bayer pattern, which keeps the subtraction
    // below in range.
    const VifPixelFormat format = IsBayer(attr.pixelFormat) ? attr.pixelFormat : u32{kVifPixelBayerLast};
    const IspSclDrvCfg cfg{
        .nInWidth = size.width,
        .nInHeight = size.height,
        .cropX = attr.crop.x,
        .cropY = attr.crop.y,
        .cropWidth = attr.crop.width,
        .cropHeight = attr.crop.height,
        .nOutWidth = attr.outputWidth,
        .nOutHeight = attr.outputHeight,
        .eBayerId = format - kVifPixelBayerFirst,
        .swapYc = swapYc,
    };
    if (ProgramBridge(port, cfg, true) != 0) {
        return -1;
    }
    // The DMA sees the picture after the scaler, hence the output size and not the input size.
    SetUpDma(port, {attr.outputWidth, attr.outputHeight}, DmaLayout::Bits12, attr);
    return 0;
}

// The ISP scaler will not switch a unit whose record is empty, so the record goes last.
void StopBridge(const Port& port) {
    HalVifIspscl_YUV2B_Enable(port.Ring(), false);
    HalVifIspscl_YUV2B_Config(port.Ring(), {});
}

bool DownSamples(u32 pipe) {
    return HalVifIspscl_Yuv2B_H_DN_Status(pipe) > 0;
}

void StartInterrupts(u32 channel) {
    const u32 secondLine = vif_drv_ctx.channels[channel].hasSecondLine ? kIrqLineCount1 : 0;
    // Clearing comes before unmasking, or an event left from an earlier run would fire at once.
    HalVif_ITU_TDM_IrqClr(channel, kIrqAll);
    HalVif_ITU_TDM_IrqUnMask(channel, kIrqFrameStart | kIrqLineCount0 | secondLine);
    HalVif_SensorChannelEnable(channel, 1);
}

// Masks the second line count whether or not the channel used it, so the caller need not know. The
// clear follows the mask and drops what was still pending.
void StopInterrupts(u32 channel) {
    HalVif_ITU_TDM_IrqMask(channel, kIrqFrameStart | kIrqLineCount0 | kIrqLineCount1);
    HalVif_ITU_TDM_IrqClr(channel, kIrqAll);
}

// Feeding stops first, so that no new buffer reaches a DMA that is being shut down. The mode is
// overwritten last: recorded as off any earlier, InFrameMode() would be false and StopDma would be
// skipped.
void SwitchOff(const Port& port) {
    PortState& state = port.State();
    StopFeeding(port.Ring());
    DrvVifIsp_WDMAAutoDisable(port.Ring());
    if (port.InFrameMode()) {
        StopDma(port);
    }
    if (state.usesYuvPipe) {
        HalVifIspscl_YUV_RealTimePipe_Settle(0, 0, false);
        state.usesYuvPipe = false;
    }
    state.dmaDone.Release();
    state.workMode = kVifWorkModeOff;
}

}  // namespace vemo::vif
