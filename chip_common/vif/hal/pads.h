// The sensor connectors: pin multiplexing and the master clock. A pad that a function does not serve is ignored.
#pragma once

#include <vemo/types.h>

namespace vemo::vif {

enum PadBus : u32 { kPadBusParallel = 0, kPadBusMipi = 1, kPadBusBt656 = 3, kPadBusBt1120 = 4 };

/// The board chooses the pins of each pad and bus through these device-tree properties.
constexpr u32 kPadModeCount = 34;
constexpr u32 kPad0Bt656ModeIndex = 9;
constexpr u32 kPad0Bt1120ModeIndex = 11;
const char* PadModeProperty(u32 index);
void HalVifSetVifSnrPadMode(u32 index, u8 mode);
u8 HalVifGetVifSnrPadMode(u32 index);

/// Applies the board's modes for a bus. -2 when the pad does not have that bus.
int HalVif_SetIOPad(u32 pad, u32 bus, u32 unused);

void HalVifSetParallelPad(u32 pad, u32 mode);
void HalVifSetMIPIPad(u32 pad, u32 mode);
void HalVifSetBT656Pad(u32 pad, u32 mode);
void HalVifSetBT1120Pad(u32 pad, u32 mode);
void HalVifSetVifSnrCtrlMode(u32 pad, u32 mode);
void HalVifSetVifSnrMclkMode(u32 pad, u32 mode);
void HalVifSetVifSnrRstMode(u32 pad, u32 mode);
void HalVifSetVifSnrPdnMode(u32 pad, u32 mode);
void HalVifSetBT656_SPI_MCLK(u32 group);
void HalVifSetAllPadIn(u32 group, bool on);
void HalVif_ITU_SetPadEnable(u32 pad, bool on);

/// Switches the digital input buffers of the pins that the pad's MIPI mode uses.
int HalVifDataIeConfig(u32 pad, bool on);

/// The one rate that a board has to vouch for.
constexpr u32 kOptionalMclkKhz = 37125;
void HalVifSetMCLKSupport(u32 pad, u32 rateKhz, u8 supported);
int HalVifGetMCLKSupport(u32 pad, u32 rateKhz);

/// These return -1 for a rate that the clock generator does not have. Setting such a rate gates the clock.
int HalVif_ConvertMCLK(u32 rateKhz, u32* code);
int HalVif_SetMCLK(u32 pad, bool gated, u32 rateKhz);
int HalVif_QueryMCLK(u32 pad, u32 rateKhz);

/// This chip has no external clock for BT656 decoders; these settings are only reported.
constexpr u32 kLastExternalMclkSetting = 5;
void HalVif_SetMCLK_Ext(u32 pad, u32 setting);

void HalVif_IspClkCtrl(u32 select, bool enable, u32 reportedRate);

/// The register at bank x 0x100 + byte offset.
u16 HalVifReadRegWithBankAddr(u32 address);

}  // namespace vemo::vif
