// The operations behind the VemoHdmitx functions. Each puts the caller's values into range and runs one query.
#pragma once

#include "hdmitx/drv/query.h"

namespace vemo::hdmitx {

VemoHdmitxResult DrvHdmitxIfCreateInstance(VemoHdmitxHandle& handle, u32 id);
VemoHdmitxResult DrvHdmitxIfGetInstance(VemoHdmitxHandle& handle, u32 id);
VemoHdmitxResult DrvHdmitxIfDestoryInstance(HdmitxCtxEntry& entry);

VemoHdmitxResult DrvHdmitxIfSetAttrBegin(HdmitxCtxEntry& entry);
VemoHdmitxResult DrvHdmitxIfSetAttr(HdmitxCtxEntry& entry, const VemoHdmitxAttrConfig& given);
VemoHdmitxResult DrvHdmitxIfSetAttrEnd(HdmitxCtxEntry& entry);
VemoHdmitxResult DrvHdmitxIfSetMute(HdmitxCtxEntry& entry, VemoHdmitxMuteConfig mute);
VemoHdmitxResult DrvHdmitxIfSetSignal(HdmitxCtxEntry& entry, u8 on);
VemoHdmitxResult DrvHdmitxIfGetSinkInfo(HdmitxCtxEntry& entry, VemoHdmitxSinkInfoConfig& info);
VemoHdmitxResult DrvHdmitxIfSetInfoFrame(HdmitxCtxEntry& entry, const VemoHdmitxInfoFrameConfig& config);
VemoHdmitxResult DrvHdmitxIfSetAnalogDrvCur(HdmitxCtxEntry& entry, HdmitxDriveCurrent drive);
VemoHdmitxResult DrvHdmitxIfSetHpdConfig(HdmitxCtxEntry& entry, u8 gpio);

// These three do not look into the instance, so any entry will do.
VemoHdmitxResult DrvHdmitxIfSetDebugLevel(HdmitxCtxEntry* entry, u32 level);
VemoHdmitxResult DrvHdmitxIfSetClk(HdmitxCtxEntry& entry, ClockState state, u32 count);
VemoHdmitxResult DrvHdmitxIfGetClk(HdmitxCtxEntry& entry, ClockState& state, u32 count);

}  // namespace vemo::hdmitx
