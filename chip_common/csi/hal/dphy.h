// The analog and the digital half of the receiver's D-PHY.
#pragma once

#include <array>

#include "csi/hal/control.h"

namespace vemo::csi {

// One value each.
extern const Control HalCsiAna_SoftwareReset, HalCsiAna_DynGatingClkNsEnable, HalCsiAna_ClockDivide4Dot5XEnable,
    HalCsiAna_LPTX_VREG_TSET_EN, HalCsiAna_LPTX_VREG_select, HalCsiAna_PowerDown_LPTX_VREG, HalCsiAna_Sw_LPCD_Enable,
    HalCsiAna_PdHsMode, HalCsiAna_PdWholeDphyAnalog, HalCsiAna_HsrxPreTest, HalCsiAna_LprefTest, HalCsiAna_TrimBit,
    HalCsiAna_SpacedOneHotDecodeErrorClear;

// Two, two, two, three, three, four and five values.
extern const Control HalCsiAna_HSRXClockSkew, HalCsiAna_HSRXSetting, HalCsiAna_DmuxClear, HalCsiAna_HsRxTxAttribute,
    HalCsiAna_LpBistSetting, HalCsiAna_UlpsSetting, HalCsiAna_ClockLaneSetting;

// A lane, a value, and whether that value overrides what the lane's own state machine wants.
extern const LaneControl HalCsiAna_SetLP_TXp, HalCsiAna_SetLP_TXn, HalCsiAna_SetLP_TXEnable, HalCsiAna_SetLP_RXEnable,
    HalCsiAna_SetOutconf, HalCsiAna_SetHsTxData, HalCsiAna_SetHsRxData;

// A lane, and whether its two wires are swapped.
extern const LaneControl HalCsiAna_SetHsTxPolarity;

// A logical lane and four values, of which the third is the analog lane that serves it.
extern const LaneControl HalCsiAna_SetLaneSelect;

/// For each logical lane, the analog lane whose low-power signals it takes.
using LaneTable = std::array<u32, kMostLanes>;
void HalCsiAna_LpAttribute(const Receiver& receiver, const LaneTable& analogLanes);

void HalCsiAna_TestModeEnable(const Receiver& receiver, bool on);

/// How long to wait after a lane enters high speed. A four-lane receiver takes `skip0` for both counts.
void HalCsiAna_SkipHsInHSRXMode(const Receiver& receiver, u8 skip0, u8 skip1);

/// Two-lane receivers only; `which` is 0 or 1.
void HalCsiAna_SkewDelay(const Receiver& receiver, u32 which, u32 delay, bool flag);

void HalCsiDig_SoftwareReset(const Receiver& receiver, bool on);

// Four-lane receivers only. One value each.
extern const Control HalCsiDig_Enable8b9bDecode, HalCsiDig_HsDataParallelToSerialMsb_LsbSwap,
    HalCsiDig_HsRxDelayForRetiming, HalCsiDig_ClearDataLaneSyncSkew, HalCsiDig_EnableSyncPatternWith1BitError,
    HalCsiDig_LpRxDelayForRetiming, HalCsiDig_EnableEscapeMode, HalCsiDig_ClearSkewOverFlag,
    HalCsiDig_SampleSkewIndexOnce, HalCsiDig_EnableReportRuntimeSkewIndex, HalCsiDig_EnableDataChannelDeskew;

}  // namespace vemo::csi
