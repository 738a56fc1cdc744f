// The instances that the upper layer holds. Nothing here locks.
#pragma once

#include <vemo/hdmitx.h>

namespace vemo::hdmitx {

// What an instance was last asked for.
struct HdmitxHalCtx {
    bool bInit;
    bool bAvMute;
    bool bVideo;
    bool bAudio;
    bool bSignal;
    u32 u32AttrFlags;
    u8 u8HpdGpio;
    HdmitxDriveCurrent au8DrvCur;
    VemoHdmitxAttrConfig stAttr;
};

constexpr u32 kNoContextId = ~0u;

}  // namespace vemo::hdmitx

struct HdmitxCtxEntry {
    bool bUsed = false;
    u32 u32CtxId = vemo::hdmitx::kNoContextId;
    vemo::hdmitx::HdmitxHalCtx* pHalCtx = nullptr;
};

namespace vemo::hdmitx {

// Makes the table unless it is there. It stays until the module goes, so a stale handle is still safe to follow.
bool DrvHdmitxCtxInit();
bool DrvHdmitxCtxDeInit();
bool HasContextTable();
bool DrvHdmitxCtxIsAllFree();

// Both answer null when they fail. Two instances may have the same id.
HdmitxCtxEntry* DrvHdmitxCtxAllocate(u32 id);
HdmitxCtxEntry* DrvHdmitxCtxGet(u32 id);
void DrvHdmitxCtxFree(HdmitxCtxEntry& entry);

}  // namespace vemo::hdmitx
