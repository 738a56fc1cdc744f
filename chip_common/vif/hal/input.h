// Selecting and shaping a channel's input. HalVif_GetInfo belongs here too and is declared in <vemo/vif.h>.
#pragma once

#include <vemo/vif.h>

#include "base/page_writer.h"
#include "vif/hal/input_fields.h"

namespace vemo::vif {

enum class InputSource : u32 { Mipi0, Mipi1, Mipi2, Parallel, Bt656Itu, Bt656, Bt1120 };

enum PrecisionCode : u32 { kCode8Bits = 0, kCode10Bits = 1, kCode16Bits = 2, kCode12Bits = 3 };

/// Switches every group's input off.
void HalVif_GlobalInit();

// These belong to the group, and do nothing unless `channel` is its first.
void HalVif_SelectSource(u32 channel, InputSource source);
void HalVif_EnableParallelIF(u32 channel, bool on);
void HalVif_SensorHsyncPolarity(u32 channel, u32 polarity);
void HalVif_SensorVsyncPolarity(u32 channel, u32 polarity);
/// BT656 carries its syncs in the data, so these two ignore the polarity.
void HalVif_SensorHsyncPolarityBt656(u32 channel, u32 polarity);
void HalVif_SensorVsyncPolarityBt656(u32 channel, u32 polarity);
/// The clock's polarity is fixed; returns `polarity`.
u32 HalVif_SensorPclkPolarity(u32 channel, u32 polarity);

/// Time-division multiplexing of several channels on one BT656 or BT1120 bus.
void HalVif_ITU_TDMEnable(u32 group, bool on);
void HalVif_ITU_TDMConfig(u32 group, VifMultiplexMode mode, VifClockEdge edge);

// Each channel has its own of these.
/// Takes the frame decimation from whatever was last read back in the group, so call HalVif_FrameMask just before.
void HalVif_SensorFormatGroup(u32 channel, u32 formatGroup, u32 embeddedSync, u32 precisionCode);
void HalVif_FrameMask(u32 channel, VifFrameRate rate);
void HalVif_Crop(u32 channel, u32 x, u32 y, u32 width, u32 height);
/// Cropping cannot be switched off again.
void HalVif_CropEnable(u32 channel, bool on);
/// The two lines and the pixel at which the channel interrupts.
void HalVif_Vif2IspLineCnt0(u32 channel, u32 line);
void HalVif_Vif2IspLineCnt1(u32 channel, u32 line);
/// Takes a second argument that it does not read.
void HalVif_Vif2IspPixCnt(u32 channel, u32 unused, u32 pixels);

/// Fills in the precision code only.
int HalVif_GetDataPrecInfo(u32 channel, VifChannelInfo* info);

struct MeasuredSize {
    u32 pixels;
    u32 lines;
};

/// The size of the group's input before cropping.
MeasuredSize HalVif_GetVifInfo(u32 channel);

void HalVif_ShowInfo(u32 channel, PageWriter& page);

}  // namespace vemo::vif
