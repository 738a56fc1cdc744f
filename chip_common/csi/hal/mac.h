// The receiver's controller (MAC), and its clocks.
#pragma once

#include "csi/hal/control.h"
#include "csi/receiver.h"

namespace vemo::csi {

// One value each.
extern const Control HalCsiMac_SoftwareReset, HalCsiMac_MacEnable, HalCsiMac_MACFuncMode, HalCsiMac_ECCOff,
    HalCsiMac_RemoveErroneousSOT, HalCsiMac_RemoveErroneousFS, HalCsiMac_DontCareDt, HalCsiMac_YUV422_8bitOutMode,
    HalCsiMac_UD1_8TO16BitOutputMode, HalCsiMac_ReportFrameNum, HalCsiMac_ReportLineNum, HalCsiMac_DebugEnable;

// The selection, and its two flags.
extern const Control HalCsiMac_SOT_EOT_Sel;

// Source, gate and invert: inside the receiver, and in the chip's clock generator.
extern const Control HalCsiMac_CkgMac, HalCsiMac_CkgMacLptx, HalCsiMac_CkgNs;
void HalClkGen_SelectMacLptxFreq(const Receiver& receiver, u32 select, bool gate, bool invert);
void HalClkGen_SelectMacFreq(const Receiver& receiver, u32 select, bool gate, bool invert);
void HalClkGen_SelectNsFreq(const Receiver& receiver, u32 select, bool gate, bool invert);

// The pins and the clock that a two-lane receiver takes. One value each.
extern const Control HalCsiMipi_MipiRx22Sel, HalCsiMipi_SelRxClk;

/// A number above 3 counts as 0.
void HalCsiMac_DataLaneEnable(const Receiver& receiver, u32 lane, bool on);
void HalCsiMac_VirtualChannelEnable(const Receiver& receiver, u32 virtualChannel, bool on);

/// A virtual channel above 3 is ignored.
void HalCsiMac_VirtualChannelHsyncMode(const Receiver& receiver, u32 virtualChannel, u32 mode);
void HalCsiMac_VirtualChannelVsyncMode(const Receiver& receiver, u32 virtualChannel, u32 mode);

void HalCsiMac_DtEnable(const Receiver& receiver, u16 mask0, u16 mask1, u16 mask2);

/// kHdrNone, like any unknown type, changes nothing.
void HalCsiMac_HDRType(const Receiver& receiver, u32 type, u32 enable);

// Interrupts. Clearing a source also unmasks it.
constexpr u32 kErrorCount = 15;
void HalCsiMac_ErrIntMaskSet(const Receiver& receiver, u32 mask);
u32 HalCsiMac_ErrIntMaskGet(const Receiver& receiver);
void HalCsiMac_MaskErrorInt(const Receiver& receiver, u32 bits);
void HalCsiMac_ForceErrorInt(const Receiver& receiver, u32 bits);
void HalCsiMac_ClearErrorInt(const Receiver& receiver, u32 bits);
u32 HalCsiMac_GetErrorIntStatus(const Receiver& receiver);

void HalCsiMac_MaskRptInt(const Receiver& receiver, u32 bits);
void HalCsiMac_ClearRptInt(const Receiver& receiver, u32 bits);
u32 HalCsiMac_GetRptIntStatus(const Receiver& receiver);

/// A four-lane receiver has a second set, for any `which` but 0.
void HalCsiMac_PhyIntMask(const Receiver& receiver, u32 which, u32 mask);
u32 HalCsiMac_PhyIntMaskGet(const Receiver& receiver, u32 which);
void HalCsiMac_PhyIntForce(const Receiver& receiver, u32 which, u32 bits);
void HalCsiMac_PhyIntClear(const Receiver& receiver, u32 which, u32 bits);

/// The state machines' groups: 0-2, and on a four-lane receiver 0-4. Another group is not written, and reads as 0's.
void HalCsiMac_FSMIntMask(const Receiver& receiver, u32 group, u32 mask);
u32 HalCsiMac_FSMIntMaskGet(const Receiver& receiver, u32 group);
void HalCsiMac_FSMIntForce(const Receiver& receiver, u32 group, u32 bits);
void HalCsiMac_FSMIntClear(const Receiver& receiver, u32 group, u32 bits);
u32 HalCsiMac_FSMIntSrcGet(const Receiver& receiver, u32 group);
u32 HalCsiMac_FSMIntRawSrcGet(const Receiver& receiver, u32 group);

}  // namespace vemo::csi
