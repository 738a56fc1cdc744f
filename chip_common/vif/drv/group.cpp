/*
 * Configures, enables and disables a group, the unit that shares a bus, its pads and its FIFO.
 * BT656 and BT1120 go through one common setup of multiplexing, pads and clock, and then select
 * their source. Parallel and MIPI need little more than the FIFO switch, as their devices do the
 * rest. Enabling connects the FIFO-full interrupt to the event callbacks, and disabling releases
 * it and forgets the frame sizes of a BT656 or BT1120 group.
 */
#include "vif/drv/configure.h"
#include "vif/drv/context.h"
#include "vif/drv/events.h"
#include "vif/hal/fifo.h"
#include "vif/hal/input.h"
#include "vif/hal/log.h"
#include "vif/hal/pads.h"
#include "vif/hal/pixel_clock.h"

namespace vemo::vif {
namespace {

// The two clock setups of one multiplex mode, one for each clock edge setting.
struct ItuClocks {
    void (*singleEdge)(u32 group);
    void (*doubleEdge)(u32 group);
};

// By multiplex mode.
constexpr std::array<ItuClocks, 3> kItuClocks = {{
    {HalVif_BT656SE1MX, HalVif_BT656DE1MX},
    {HalVif_BT656SE2MX, HalVif_BT656DE2MX},
    {HalVif_BT656SE4MX, HalVif_BT656DE4MX},
}};

void SetUpItuClock(u32 group, const VifGroupAttr& attr) {
    // Guards the index into kItuClocks. A mode beyond the table gets a warning, and neither the
    // FIFO nor the clock is touched.
    if (attr.multiplexMode >= kItuClocks.size()) {
        VIF_WARN("[%s] BT656 not support eMultiplexMode %d\n", __func__, attr.multiplexMode);
        return;
    }
    // The FIFO's virtual channels are needed only when several channels share the bus.
    if (attr.multiplexMode != kVifMultiplexOne) {
        HalVif_FIFOVCEnable(group, true);
    }
    if (attr.clockEdge == kVifClockSingleEdge) {
        kItuClocks[attr.multiplexMode].singleEdge(group);
    } else if (attr.clockEdge == kVifClockDoubleEdge) {
        kItuClocks[attr.multiplexMode].doubleEdge(group);
    } else {
        VIF_DEBUG("[%s] no clock for edge %d\n", __func__, attr.clockEdge);
    }
}

void SetUpItuBus(u32 group, const VifGroupAttr& attr, PadBus bus, u32 padModeIndex) {
    HalVif_ITU_SetPadEnable(group, true);
    HalVif_ITU_TDMConfig(group, attr.multiplexMode, attr.clockEdge);
    HalVif_ITU_TDMEnable(group, true);

    u32 pad = 0;
    HalVif_GetSNRPadIDByGroupID(group, &pad);
    DrvVif_SetIOPad(pad, bus, HalVifGetVifSnrPadMode(padModeIndex));
    SetUpItuClock(group, attr);
    // Comes last, once the pads and the clock are set up.
    HalVif_IFStatusReset(FirstChannelOf(group), 0);
}

// Covers the whole group, because DrvVif_DevDisable leaves the hardware of these channels alone.
// Zero sizes make UpdateShortestFrame skip them after a restart.
void StopItuChannels(u32 group) {
    for (u32 channel = FirstChannelOf(group); channel < FirstChannelOf(group + 1); ++channel) {
        HalVif_SensorChannelEnable(channel, 0);
        HalVif_SensorSWReset(channel, 0);
        vif_drv_ctx.channels[channel].width = 0;
        vif_drv_ctx.channels[channel].height = 0;
    }
    // The minimum can only fall while the group runs, so it has to go back to the top here.
    // Otherwise a stopped 480-line channel would still set the interrupt line of a later 1080-line
    // one.
    vif_drv_ctx.groups[group].shortestFrame = kTallestBt656Frame;
}

}  // namespace

// Bus-wide settings go to the first channel of the group. Sizes, byte order and line interrupts
// follow for each device in DrvVif_DevSetConfig_BT656.
int DrvVif_GroupSetConfig_BT656(u32 group, const VifGroupAttr& attr) {
    constexpr u32 kVsyncDelayLines = 3;
    constexpr u32 kNoHorizontalCrop = 0xFFFF;
    const u32 channel = FirstChannelOf(group);

    SetUpItuBus(group, attr, kPadBusBt656, kPad0Bt656ModeIndex);
    HalVif_SelectSource(channel, InputSource::Bt656);
    HalVif_BT656InputSelect(channel, 0);
    HalVif_SensorBitSwap(channel, 0);
    HalVif_SensorHsyncPolarityBt656(channel, 1);
    HalVif_SensorVsyncPolarityBt656(channel, 1);
    HalVif_SensorRgbIn(channel, 0);
    HalVif_SensorHsDly(channel, 1);
    HalVif_BT656ChannelDetectEnable(channel, 1);
    HalVif_BT656VSDelay(channel, kVsyncDelayLines);
    HalVif_BT656HorizontalCropSize(channel, kNoHorizontalCrop);
    return 0;
}

int DrvVif_GroupSetConfig_BT1120(u32 group, const VifGroupAttr& attr) {
    SetUpItuBus(group, attr, kPadBusBt1120, kPad0Bt1120ModeIndex);
    HalVif_SelectSource(FirstChannelOf(group), InputSource::Bt1120);
    HalVif_SensorRgbIn(FirstChannelOf(group), 0);
    return 0;
}

int DrvVif_GroupSetConfig_Parallel(u32 group) {
    HalVif_FIFOVCEnable(group, false);
    return 0;
}

int DrvVif_GroupSetConfig_MIPI(u32 group, const VifGroupAttr& attr, const MemAllocatorCallbacks* allocator) {
    if (attr.hdrMode > kVifHdrLineInterleaved) {
        return -1;
    }
    HalVif_FIFOVCEnable(group, true);
    // The allocator is taken over only for group 0, and only in the HDR modes that use two
    // channels.
    if (group == 0 && (IsTwoDeviceHdr(attr.hdrMode) || attr.hdrMode == kVifHdrLineInterleaved)) {
        DrvVif_SetMemAllocator(allocator);
    }
    return 0;
}

int DrvVif_GroupEnable(u32 group) {
    const VifIntfMode mode = DrvVif_GetIntfMode(group);
    if (mode == kVifIntfNone) {
        return -1;
    }
    if (IsBt656Family(mode)) {
        // Releases the reset that Start leaves alone for a BT656 bus.
        HalVif_SensorSWReset(FirstChannelOf(group), 1);
        VIF_INFO("[%s] BT656/1120 Register FIFO FULL %d callback\n", __func__, group);
    } else {
        VIF_INFO("[%s] Register FIFO FULL %d callback\n", __func__, group);
    }
    // The handler stays connected until DrvVif_GroupDisable releases it. The group number is
    // passed along as its argument.
    vif_drv_ctx.groups[group].fifoFull.Take(isrcb::FifoFull(group), DrvVif_DoVifFifoFullEventCb, group);
    return 0;
}

int DrvVif_GroupDisable(u32 group) {
    const VifIntfMode mode = DrvVif_GetIntfMode(group);
    if (IsBt656Family(mode)) {
        StopItuChannels(group);
        VIF_INFO("[%s] BT656/1120 Unregister FIFO FULL %d callback\n", __func__, group);
    } else if (mode != kVifIntfNone) {
        VIF_INFO("[%s] Unregister FIFO FULL %d callback\n", __func__, group);
    }
    // Done even if the group has no interface mode, so a handler that is still connected goes away
    // although the result is then -1.
    vif_drv_ctx.groups[group].fifoFull.Release();
    HalVif_FIFOVCEnable(group, false);
    return mode == kVifIntfNone ? -1 : 0;
}

}  // namespace vemo::vif
