// The transmitter's registers, but for the packets'. Nothing here locks: the callers hold the driver semaphore.
#pragma once

#include <vemo/hdmitx_api.h>

namespace vemo::hdmitx {

// What this chip's transmitter can do.
constexpr u32 kMaxPixelClockKhz = 597'000;
constexpr bool kConvertsRgbToYuv = true;
constexpr bool kSupportsDvi = true;
constexpr HdmitxDepth kLinkDepth = HDMITX_DEPTH_8;

// While set, no register is written.
extern constinit bool g_bDisableRegWrite;

// Where the CPU finds register address 0.
void Vemo_HDMITx_SetIOMapBase(u64 base);

void Vemo_HDMITx_Power_OnOff(bool on);
void Vemo_HDMITx_InitSeq();

struct ClockState {
    u8 bEn;
    u32 u32Rate;  // Hz
};
// The gate is also that of the display's 432 MHz clock.
void Vemo_HDMITx_SetClk(bool on);
ClockState Vemo_HDMITx_GetClk();

// HDMITX_RX_ bits. Any context.
using RxStatus = u32;
constexpr RxStatus kSinkReady = HDMITX_RX_HOT_PLUG | HDMITX_RX_SENSE_CLEAR;
RxStatus Vemo_HDMITx_GetRXStatus();
void Vemo_HDMITx_SetHPDGpioPin(u8 gpio);

void Vemo_HDMITx_SetTMDSOnOff(bool on);
bool Vemo_HDMITx_GetTMDSStatus();
// A word that shows the lanes' state from the analog side, for the log.
u16 ReadTmdsMonitor();
void Vemo_HDMITx_SetAnalogDrvCur(const HdmitxDriveCurrent& drive);

void Vemo_HDMITx_SetHDMImode(bool hdmi, HdmitxDepth depth);
void Vemo_HDMITx_SetVideoOnOff(bool on);
// False unless both colours are RGB or YUV444.
bool Vemo_HDMITx_ColorandRange_Transform(HdmitxColor in, HdmitxColor out);

enum class TimingTable { OfTiming, Common };
void Vemo_HDMITx_DumpAtopTable(HdmitxDrvTiming timing, HdmitxDepth depth, TimingTable table);
// The timing must be valid.
void Vemo_HDMITx_SetVideoOutputMode(HdmitxDrvTiming timing, HdmitxDepth depth, const HdmitxDriveCurrent& drive);

void Vemo_HDMITx_EnablePacketGen(bool on);

}  // namespace vemo::hdmitx
