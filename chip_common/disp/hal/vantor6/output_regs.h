// The timing generators and the paths from the two devices to the outputs.
// A row with two addresses is device 0's, then device 1's; a row with one serves both.
#pragma once

#include "disp/hal/vantor6/writers.h"

namespace vemo::disp {

// The timing generator counts pixels and lines from 0; an end is the last one inside, a total the last one of all.
constexpr Bits kTgenCount{0, 12};
inline constexpr DeviceField HalDispSetTgenHtt{0x115122, 0x116122, kTgenCount};
inline constexpr DeviceField HalDispSetTgenVtt{0x115124, 0x116124, kTgenCount};
inline constexpr DeviceField HalDispSetTgenHsyncSt{0x115126, 0x116126, kTgenCount};
inline constexpr DeviceField HalDispSetTgenHsyncEnd{0x115128, 0x116128, kTgenCount};
inline constexpr DeviceField HalDispSetTgenVsyncSt{0x11512A, 0x11612A, kTgenCount};
inline constexpr DeviceField HalDispSetTgenVsyncEnd{0x11512C, 0x11612C, kTgenCount};
inline constexpr DeviceField HalDispSetTgenHfdeSt{0x11512E, 0x11612E, kTgenCount};
inline constexpr DeviceField HalDispSetTgenHfdeEnd{0x115130, 0x116130, kTgenCount};
inline constexpr DeviceField HalDispSetTgenVfdeSt{0x115132, 0x116132, kTgenCount};
inline constexpr DeviceField HalDispSetTgenVfdeEnd{0x115134, 0x116134, kTgenCount};
inline constexpr DeviceField HalDispSetTgenHdeSt{0x11513A, 0x11613A, kTgenCount};
inline constexpr DeviceField HalDispSetTgenHdeEnd{0x11513C, 0x11613C, kTgenCount};
inline constexpr DeviceField HalDispSetTgenVdeSt{0x11513E, 0x11613E, kTgenCount};
inline constexpr DeviceField HalDispSetTgenVdeEnd{0x115140, 0x116140, kTgenCount};
inline constexpr DeviceField HalDispSetTgenDacHsyncSt{0x115146, kTgenCount};
inline constexpr DeviceField HalDispSetTgenDacHsyncEnd{0x115148, kTgenCount};
inline constexpr DeviceField HalDispSetTgenDacHdeSt{0x11514E, kTgenCount};
inline constexpr DeviceField HalDispSetTgenDacHdeEnd{0x115150, kTgenCount};
inline constexpr DeviceField HalDispSetTgenDacVdeSt{0x115152, kTgenCount};
inline constexpr DeviceField HalDispSetTgenDacVdeEnd{0x115154, kTgenCount};
inline constexpr DeviceFlag HalDispSetTgenExtHsEn{0x115120, 0x116120, Bit(2)};

inline constexpr DeviceReader HalDispGetTgenHtt{HalDispSetTgenHtt};
inline constexpr DeviceReader HalDispGetTgenVtt{HalDispSetTgenVtt};
inline constexpr DeviceReader HalDispGetTgenHsyncSt{HalDispSetTgenHsyncSt};
inline constexpr DeviceReader HalDispGetTgenHsyncEnd{HalDispSetTgenHsyncEnd};
inline constexpr DeviceReader HalDispGetTgenHfdeSt{HalDispSetTgenHfdeSt};
inline constexpr DeviceReader HalDispGetTgenHfdeEnd{HalDispSetTgenHfdeEnd};
inline constexpr DeviceReader HalDispGetTgenHdeSt{HalDispSetTgenHdeSt};
inline constexpr DeviceReader HalDispGetTgenHdeEnd{HalDispSetTgenHdeEnd};

// The device
inline constexpr DeviceFlag HalDispSetFrameColorForce{0x115138, 0x116138, Bit(15)};
inline constexpr DeviceFlag HalDispSetDispWinColorForce{0x115144, 0x116144, Bit(15)};
inline constexpr DeviceField HalDispSetPatGenMd{0x11500E, 0x11600E, Bits{1, 3}};
inline constexpr DeviceFlag HalDispSetKaceSrcSel{0x11500E, 0x11600E, Bit(0)};
inline constexpr DeviceField HalDispSetSwReste{0x115000, 0x116000, kHighByte};
inline constexpr DeviceField HalDispSetHdmi2OdClkRate{0x115040, 0x116040, Bits{0, 3}};
inline constexpr DeviceField HalDispSetCmdqIntMask{0x115082, 0x116082, kWholeRegister};
inline constexpr DeviceFlag HalDispSetMopWinMerge{0x116040, Bit(12)};

// Which device feeds each output: true is device 1.
inline constexpr DeviceFlag HalDispSetDacSrcMux{0x115042, Bit(0)};
inline constexpr DeviceFlag HalDispSetHdmiSrcMux{0x115042, Bit(1)};
inline constexpr DeviceFlag HalDispSetLcdSrcMux{0x115042, Bit(2)};
inline constexpr DeviceFlag HalDispSetDsiSrcMux{0x115042, Bit(3)};
inline constexpr DeviceFlag HalDispSetCvbsSrcMux{0x115042, Bit(4)};

// The panel outputs. An "aff" is the asynchronous FIFO in front of an output.
inline constexpr DeviceFlag HalDispSetLcdAffReset{0x115660, 0x115060, Bit(1)};
inline constexpr DeviceFlag HalDispLcdAffGateEn{0x115664, Bit(0)};
inline constexpr DeviceField HalDispSetLcdFpllDly{0x116120, kHighByte};
inline constexpr DeviceField HalDispSetLcdFpllRefSel{0x116120, Bits{6, 7}};
inline constexpr DeviceFlag HalDispSetClkDsiGateEn{0x11504A, Bit(4)};
inline constexpr DeviceFlag HalDispSetDsiClkGateEn = HalDispSetClkDsiGateEn;
inline constexpr DeviceField HalDispSetDsiAff{0x115048, kWholeRegister};
inline constexpr DeviceFlag HalDispMcuLcdReset{0x115400, Bit(0)};
constexpr Setting kMcuRefresh{At(0x115400), 0x0042, 0x0042};
constexpr u16 kMcuHoldResets = 0x1100;  // the software resets that hold a device between two MCU frames
constexpr Flag kMcuWithoutMarker{At(0x115412), Bit(9)};
constexpr Flag kLcdReset{At(0x115600), Bit(0)};

// The VGA DAC and its frame PLL (FPLL), which locks the DAC's clock to the frames of the timing generator.
inline constexpr DeviceFlag HalDispSetDacAffReset{0x115060, Bits{1, 3}};
inline constexpr DeviceField HalDispSetDacFpllDly{0x115120, kHighByte};
inline constexpr DeviceField HalDispSetDacFpllRefSel{0x115120, Bits{6, 7}};
inline constexpr DeviceFlag HalDispSetDacExtFrmRstEn{0x115120, Bit(4)};
inline constexpr DeviceFlag HalDispSetDacFpllEn{0x11502A, Bit(0)};
inline constexpr DeviceFlag HalDispSetDacFpllRst{0x11502A, Bit(7)};
inline constexpr DeviceField HalDispSetDacFpllStepGain{0x115034, Bits{0, 11}};
inline constexpr DeviceField HalDispSetDacFpllGain{0x115036, kLowByte};
inline constexpr DeviceField HalDispSetDacFpllThd{0x115036, kHighByte};
inline constexpr DeviceFlag HalDispSetDacSynthSetSel{0x145B0A, Bit(4)};
inline constexpr DeviceFlag HaldispSetDacFpllSynthSwRst{0x145B02, Bits{0, 1}};

constexpr Reg kDacFpllStatus = At(0x11502E);
constexpr u16 kFpllLocked = 0x8000;
constexpr u16 kFpllUnlockSeen = 0x4000;  // writing it clears it
constexpr Reg kDacPhaseError = At(0x115030);
constexpr Field<> kVgaSyncPads{At(0x103CEE), Bits{8, 9}};

// A spare register: bit n asks the time-zone interrupt of device n to watch the DAC's lock.
constexpr Reg kLockMonitorSwitch = At(0x11727E);
constexpr u16 LockMonitorBit(u32 deviceId) {
    return deviceId == 1 ? 0x2 : 0x1;
}

// The events that a device offers the command queue. Writing a bit of `clear` acknowledges it.
struct CmdqEventRegs {
    u32 clear;
    u32 mask;
    u32 status;
};
constexpr CmdqEventRegs CmdqEventRegsOf(u32 contextId) {
    return contextId == 0 ? CmdqEventRegs{0x115080, 0x115082, 0x115084} : CmdqEventRegs{0x116080, 0x116082, 0x116084};
}
constexpr u16 kEventFrameDone = 0x0002;
constexpr u16 kEventFrameActive = 0x0008;
constexpr u16 kOnlyFrameDoneUnmasked = 0xFFFD;

// A device's top interrupts: write-back DMA and time zones. Writing a bit of the status clears it; a mask of 1 masks.
constexpr u32 TopIrqStatus(u32 deviceId) {
    return deviceId == 1 ? 0x116004 : 0x115004;
}
constexpr u32 TopIrqMask(u32 deviceId) {
    return deviceId == 1 ? 0x116006 : 0x115006;
}
constexpr u16 kTopIrqDmaDone = 0x0004;

struct YcbcrColor {
    u8 cr;
    u8 y;
    u8 cb;
};

void HalDispSetFrameColor(YcbcrColor color, const Ctx& ctx);
void HalDispSetDispWinColor(YcbcrColor color, const Ctx& ctx);
void HalDispClearDisp0SwReset(const Ctx& ctx);
void HalDispSetCvbsSwRst(bool running, const Ctx& ctx);
void HalDispSetHdmitxSsc(u16 step, u16 span, const Ctx& ctx);

// Records a wait for the end of the frame, and the write that acknowledges it.
void WaitForFrameDone(CmdqContext& cmdq);

void HalDispClearDacFpllUnLock(const Ctx& ctx);
void HalDispSetDacFpllAbsLimit(u32 limit, const Ctx& ctx);
void HalDispSetDacPllPowerDonw(u16 powerDown, const Ctx& ctx);
void HalDispPollDacFpllLock(const Ctx& ctx);
void HalDispSetFrameLockDummy(u16 value, u16 mask, const Ctx& ctx);
void HalDispSetVgaHpdInit(const Ctx& ctx);
void HalDispMcuLcdRefresh(bool on, const Ctx& ctx);

// These go to the bus at once, whatever the access mode.
void HalDispSetDacTrimming(const DacTrim& trim);
DacTrim HalDispGetDacTriming();
u16 HalDispGetPhaeErr();
void HalDispSetDacTestMode();
void HalDispSetVgaHVsyncPad(bool on);
void HalDispMcuLcdCmdqInit(u32 interfaces);
void HalDispKeepMcuReset(bool pulse, const Ctx& ctx);

}  // namespace vemo::disp
