// The link's configuration. Each operation stores its setting, programs the hardware and resends the packets that
// depend on it. The caller holds the driver semaphore.
#pragma once

#include "hdmitx/drv/state.h"

namespace vemo::hdmitx {

void KDrv_HDMITx_SetTMDSOnOff(HdmitxDrvState& tx, bool on);
void KDrv_HDMITx_SetAVMUTE(HdmitxDrvState& tx, bool on);
void KDrv_HDMITx_SetGCPParameter(const HdmitxDrvState& tx);
void KDrv_HDMITx_AnalogDrvCur(HdmitxDrvState& tx, const HdmitxDriveCurrent& drive);

// A forced mode takes the place of `mode`.
void KDrv_HDMITx_SetHDMITxMode(HdmitxDrvState& tx, HdmitxMode mode);
void KDrv_HDMITx_ForceHDMIOutputMode(HdmitxDrvState& tx, bool force, HdmitxMode mode);
// Makes the forced mode the output mode, with what follows from that.
void TakeForcedMode(HdmitxDrvState& tx);

// These answer false when the colours are refused.
bool KDrv_HDMITx_ColorandRange_Transform(HdmitxDrvState& tx, HdmitxColor in, HdmitxColor out, HdmitxRange inRange,
                                         HdmitxRange outRange);
bool KDrv_HDMITx_SetColorFormat(HdmitxDrvState& tx, HdmitxColor in, HdmitxColor out);
bool KDrv_HDMITx_ForceHDMIOutputColorFormat(HdmitxDrvState& tx, bool force, HdmitxColor color);

void KDrv_HDMITx_SetDeepColorMode(HdmitxDrvState& tx, HdmitxDepth depth);
void KDrv_HDMITx_SetVideoOutputMode(HdmitxDrvState& tx, HdmitxDrvTiming timing);
void KDrv_HDMITx_SetVideoOnOff(HdmitxDrvState& tx, bool on);

void KDrv_HDMITx_SetVideoOutputAsepctRatio(HdmitxDrvState& tx, HdmitxAspect aspect);
void KDrv_HDMITx_SetVideoOutputOverscan_AFD(HdmitxDrvState& tx, bool a0, bool afdValid, HdmitxScan scan, HdmitxAfd afd);
// These two leave the sending to the next operation.
void KDrv_HDMITx_SetAVIInfoColorimetry(HdmitxDrvState& tx, HdmitxColorimetry colorimetry);
void KDrv_HDMITx_SetAVIInfoExtColorimetry(HdmitxDrvState& tx, HdmitxExtColorimetry colorimetry, HdmitxRange yccRange);

void KDrv_HDMITx_SetAudioOnOff(HdmitxDrvState& tx, bool on);
// Also applies the stored channel count and coding.
void KDrv_HDMITx_SetAudioFrequency(HdmitxDrvState& tx, HdmitxAudioFreq frequency);

void KDrv_HDMITx_Set_VS_InfoFrame(HdmitxDrvState& tx, const VendorParameters& parameters);
// Before start-up it only stores. False for an unknown type.
bool KDrv_HDMITx_PKT_User_Define(HdmitxPacket type, bool userDefined, HdmitxSendMode mode, u8 flag);

}  // namespace vemo::hdmitx
