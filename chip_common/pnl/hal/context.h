// The two instances, and what each has been told.
#pragma once

#include "base/memory.h"
#include "pnl/hal/records.h"

namespace vemo::pnl {

constexpr s16 kContextCount = 2;

struct PnlVemoCtx {
    bool hasParam;
    bool hasMipiDsi;
    u32 enLinkType;  // as the upper layer gave it
    HalPnlParamConfig stParam;
    HalPnlMipiDsiConfig stMipiDsi;
    HalPnlSscConfig stSsc;
    HalPnlTimingConfig stTiming;
    HalPnlTestPatConfig stTestPat;

    // The chip has none of these, so they stay 0.
    u8 u8Power;
    u8 u8BackLightOn;
    VemoPnlBackLightLevel backLightLevel;
};

struct DsiWordCounts {
    u32 sync;
    u32 backPorch;
    u32 frontPorch;
    u32 blanking;
    u32 pixels;
};

// What was last programmed.
struct PnlHalCtx {
    HalPnlTimingConfig timing;
    u16 u16LoopGain;
    u16 u16LoopDiv;
    u32 u32Rate;
    u32 u32Fps;
    VemoPnlPolarity polarity;
    VemoPnlSwap swap;
    DsiWordCounts wordCounts;
};

}  // namespace vemo::pnl

struct PnlCtxEntry {
    bool bUsed = false;
    s16 s16CtxId = -1;
    vemo::Owned<vemo::pnl::PnlVemoCtx> pVemoCtx;
    vemo::Owned<vemo::pnl::PnlHalCtx> pHalCtx;
    vemo::Owned<vemo::pnl::HalPnlUnifiedParamConfig> pHalUnifiedCtx;
};

namespace vemo::pnl {

// The records are allocated once and kept until DrvPnlCtxDeInit.
bool DrvPnlCtxInit();
bool DrvPnlCtxDeInit();
bool PnlCtxIsInitialised();

// Null when both entries are in use, and when none has the id.
PnlCtxEntry* DrvPnlCtxAllocate(s16 id);
PnlCtxEntry* DrvPnlCtxGet(s16 id);
bool DrvPnlCtxFree(PnlCtxEntry* entry);
bool DrvPnlCtxIsAllFree();

}  // namespace vemo::pnl
