// A device and its channel have the same number.
#include <algorithm>
#include <optional>

#include "vif/drv/configure.h"
#include "vif/drv/context.h"
#include "vif/hal/input.h"
#include "vif/hal/log.h"
#include "vif/hal/pixel_clock.h"

namespace vemo::vif {
namespace {

// The first line-count interrupt programs the next frame's buffer, so it comes this far (per mille of the height)
// before the end of the frame.
constexpr u32 kParallelLead = 100;
// Shared by both channels of an HDR pair, so that their line interrupts fall at the same line of
// the exposure.
constexpr u32 kMipiLead = 300;

constexpr u32 Bt656Lead(u32 height) {
    return height < 480 ? 300 : height < 720 ? 400 : 500;
}

// Multiplies before it divides, so that the integer division drops less than one line. With 1080
// lines, a lead of 300 gives 1080 - 324 = 756, and a lead of 100 gives 972.
constexpr u32 InterruptLine(u32 height, u32 leadPerMille) {
    return height - leadPerMille * height / 1000;
}

// Both values go to HalVif_SensorFormatGroup together. The second channel of an HDR pair also
// hands the code to HalVif_SensorRgbIn.
struct SampleFormat {
    u32 group;
    PrecisionCode code;
};

// By VifPrecision. Only MIPI can take 14 bits, which it widens to 16.
constexpr std::array<SampleFormat, 5> kSampleFormats = {
    {{0, kCode8Bits}, {0, kCode10Bits}, {0, kCode12Bits}, {1, kCode16Bits}, {0, kCode16Bits}}};

// An empty result makes the caller return -1 before it writes a register. The range test comes
// first and guards the table index below, so a new precision needs its own entry in
// kSampleFormats.
std::optional<SampleFormat> SampleFormatOf(VifPrecision precision, VifIntfMode bus) {
    if (precision >= kSampleFormats.size() || (precision == kVifPrecision14 && bus != kVifIntfMipi)) {
        VIF_WARN("Sensor data precision error %d\n", precision);
        return std::nullopt;
    }
    return kSampleFormats[precision];
}

// The pad depends on the group alone, so both channels of a group get the same one. It stays 0 if
// the lookup writes nothing.
u32 PadOf(u32 channel) {
    u32 pad = 0;
    HalVif_GetSNRPadIDByGroupID(GroupOf(channel), &pad);
    return pad;
}

// The height has a second use: UpdateShortestFrame takes 0 to mean that the channel has no size
// yet. StopItuChannels sets it back to 0.
void RememberSize(u32 channel, const VifRect& crop) {
    vif_drv_ctx.channels[channel].width = crop.width;
    vif_drv_ctx.channels[channel].height = crop.height;
}

// The height is passed apart from the rectangle because line interleaving needs twice the crop's
// height.
void CropTo(u32 channel, const VifRect& crop, u32 height) {
    HalVif_Crop(channel, crop.x, crop.y, crop.width, height);
    HalVif_CropEnable(channel, true);
}

// Channels without a size are skipped, or their 0 would become the minimum: heights of 1080, 720,
// 0 and 0 give 720. The stored value only falls here, and disabling the group sets it back to
// kTallestBt656Frame.
u32 UpdateShortestFrame(u32 group) {
    u32& shortest = vif_drv_ctx.groups[group].shortestFrame;
    for (u32 channel = FirstChannelOf(group); channel < FirstChannelOf(group + 1); ++channel) {
        if (const u32 height = vif_drv_ctx.channels[channel].height; height != 0) {
            shortest = std::min(shortest, height);
        }
    }
    return shortest;
}

// The bus carries U Y V Y.
void SetByteOrder(u32 channel, VifPixelFormat format) {
    // YVYU takes both swaps: U Y V Y becomes V Y U Y, then Y V Y U. UYVY takes neither. Both calls
    // are made for each YUV format, so that a swap left from an earlier format is switched off
    // again.
    if (IsYuv(format)) {
        HalVif_ITU_TDM_UVSwap(channel, format == kVifPixelYvyu || format == kVifPixelVyuy);
        HalVif_ITU_TDM_YCOutSwap(channel, format == kVifPixelYuyv || format == kVifPixelYvyu);
    }
}

// Gives the second device the crop and sample format of the first, so that the two exposures match
// in size. The plane comes from DrvVif_FindNextDevID and tells the two apart for the HDR hardware.
void SetUpSecondExposure(u32 second, u8 plane, const VifRect& crop, SampleFormat format) {
    HalVif_FrameMask(second, kVifRateFull);
    HalVif_SensorFormatGroup(second, format.group, 0, format.code);
    HalVif_SensorRgbIn(second, format.code);
    CropTo(second, crop, crop.height);
    HalVif_HDRen(second, 1);
    HalVif_HDRSelect(second, plane);
    HalVif_Vif2IspLineCnt0(second, InterruptLine(crop.height, kMipiLead));
}

// Both channels see the whole frame of twice the height, and each keeps every second line.
void SetUpLineInterleave(u32 first, u32 second, const VifRect& crop, SampleFormat format) {
    const u32 height = 2 * crop.height;
    HalVif_SensorRgbIn(second, format.code);
    HalVif_SensorFormatGroup(second, format.group, 0, format.code);
    CropTo(first, crop, height);
    CropTo(second, crop, height);
    // The second channel reads the same input as the first, so its source and its pixel clock both
    // come from the group's pad number.
    HalVif_SelectSource(second, InputSource{PadOf(second)});
    HalVif_SetPclkSource(second, PadOf(second), false, false);
    HalVif_Vif2IspLineCnt0(second, InterruptLine(crop.height, kMipiLead));

    for (const u32 channel : {first, second}) {
        HalVif_HDRen(channel, 0);
        HalVif_HDRSelect(channel, 0);
        // This is the one setting that differs between the two channels, false for the first and
        // true for the second, so that they keep alternate lines.
        HalVif_LiCh(channel, channel == second);
        HalVif_LiModeEn(channel, 1);
        HalVif_LiSt(channel, crop.y);
        // The end is counted from the top of the full frame, not from the crop: y = 8 with 1080
        // lines per exposure runs from 8 to 2168.
        HalVif_LiEnd(channel, crop.y + height);
    }
}

// Configuring and enabling both ask this, so a mode that needs a partner to be configured also
// needs one to be started.
bool NeedsNextDevice(u32 device) {
    const VifHdrMode hdr = DrvVif_GetHdrMode(GroupOf(device));
    return IsTwoDeviceHdr(hdr) || hdr == kVifHdrLineInterleaved;
}

// The channels of a BT656 bus leave and enter reset together, with their group.
bool HasOwnReset(u32 channel) {
    const VifIntfMode mode = DrvVif_GetIntfMode(GroupOf(channel));
    return mode == kVifIntfParallel || mode == kVifIntfMipi;
}

// A reset value of 1 lets the channel run and 0 holds it in reset. For a BT656 bus only the flag
// changes here, and DrvVif_GroupEnable does the rest.
void Start(u32 channel) {
    vif_drv_ctx.channels[channel].enabled = true;
    if (HasOwnReset(channel)) {
        HalVif_SensorSWReset(channel, 1);
    }
}

// The channel is switched off before it goes into reset. On a BT656 bus the other channels may
// still be running, so the hardware is left to DrvVif_GroupDisable.
void Stop(u32 channel) {
    vif_drv_ctx.channels[channel].enabled = false;
    if (HasOwnReset(channel)) {
        HalVif_SensorChannelEnable(channel, 0);
        HalVif_SensorSWReset(channel, 0);
    }
}

}  // namespace

// The size has to be stored before the shortest frame is worked out, or the new channel would not
// count. The full frame rate is set during the setup, and the caller's frame mask replaces it as
// the last step.
int DrvVif_DevSetConfig_BT656(u32 device, const VifDevAttr& attr) {
    const u32 group = GroupOf(device);
    RememberSize(device, attr.crop);
    HalVif_FrameMask(device, kVifRateFull);

    const u32 height = UpdateShortestFrame(group);
    // A new channel can lower the shortest frame, so the line is set again for the whole group. If
    // a 720-line channel joins a 1080-line one, the line moves from 540 to 360 for both.
    for (u32 channel = FirstChannelOf(group); channel < FirstChannelOf(group + 1); ++channel) {
        HalVif_SensorFormatGroup(channel, 0, 1, kCode16Bits);
        HalVif_Vif2IspLineCnt0(channel, InterruptLine(height, Bt656Lead(height)));
    }
    SetByteOrder(device, attr.pixelFormat);
    HalVif_FrameMask(device, attr.frameMask);
    return 0;
}

int DrvVif_DevSetConfig_Parallel(u32 device, const VifDevAttr& attr) {
    const std::optional<SampleFormat> format = SampleFormatOf(attr.precision, kVifIntfParallel);
    if (!format) {
        return -1;
    }
    HalVif_ParallelPclkSrc(PadOf(device), device);
    HalVif_HDRen(device, 0);
    HalVif_HDRSelect(device, 0);
    HalVif_SensorRgbIn(device, 1);
    HalVif_FrameMask(device, kVifRateFull);
    HalVif_SensorFormatGroup(device, format->group, 0, format->code);
    HalVif_SensorHsyncPolarity(device, 0);
    HalVif_SensorVsyncPolarity(device, 0);
    CropTo(device, attr.crop, attr.crop.height);
    HalVif_SelectSource(device, InputSource::Parallel);
    HalVif_Vif2IspLineCnt0(device, InterruptLine(attr.crop.height, kParallelLead));
    return 0;
}

int DrvVif_DevSetConfig_MIPI(u32 device, const VifDevAttr& attr) {
    const std::optional<SampleFormat> format = SampleFormatOf(attr.precision, kVifIntfMipi);
    u32 second = kVifNone;
    u8 secondPlane = kVifNone;
    // A bad precision or a missing partner ends the call before a size is stored or a register is
    // written here. The partner is looked up only in the modes that use one, and otherwise stays
    // kVifNone.
    if (!format || (NeedsNextDevice(device) && DrvVif_FindNextDevID(device, &second, &secondPlane) != 0)) {
        return -1;
    }
    RememberSize(device, attr.crop);
    HalVif_SetPclkSource(device, PadOf(device), false, false);
    HalVif_FrameMask(device, kVifRateFull);
    HalVif_SensorFormatGroup(device, format->group, 0, format->code);
    HalVif_SensorRgbIn(device, !IsYuv(attr.pixelFormat));
    CropTo(device, attr.crop, attr.crop.height);
    HalVif_SelectSource(device, InputSource::Mipi0);
    HalVif_Vif2IspLineCnt0(device, InterruptLine(attr.crop.height, kMipiLead));

    const VifHdrMode hdr = DrvVif_GetHdrMode(GroupOf(device));
    if (IsTwoDeviceHdr(hdr)) {
        SetUpSecondExposure(second, secondPlane, attr.crop, *format);
    } else if (hdr == kVifHdrLineInterleaved) {
        SetUpLineInterleave(device, second, attr.crop, *format);
    }
    return 0;
}

void DrvVif_LineCnt1(u32 channel, u32 line) {
    HalVif_Vif2IspLineCnt1(channel, line);
    vif_drv_ctx.channels[channel].hasSecondLine = true;
}

// The partner is looked up before anything is started, so a failure never leaves half of an HDR
// pair running.
int DrvVif_DevEnable(u32 device) {
    u32 second = kVifNone;
    if (NeedsNextDevice(device) && DrvVif_FindNextDevID(device, &second) != 0) {
        return -1;
    }
    Start(device);
    if (second != kVifNone) {
        Start(second);
    }
    return 0;
}

// The device itself is stopped first, whatever happens next. A result of -1 means that its partner
// was not found and so was not stopped.
int DrvVif_DevDisable(u32 device) {
    Stop(device);
    if (RunsAsHdrPair(device)) {
        u32 second = kVifNone;
        if (DrvVif_FindNextDevID(device, &second) != 0) {
            return -1;
        }
        Stop(second);
    }
    return 0;
}

}  // namespace vemo::vif
