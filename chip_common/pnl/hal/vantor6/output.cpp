// The LCD output block's sequences: one from the stored parameters, and one from the unified record.
#include "base/caller.h"
#include "pnl/hal/log.h"
#include "pnl/hal/os.h"
#include "pnl/hal/sequences.h"
#include "pnl/hal/vantor6/writers.h"

namespace vemo::pnl {
namespace {

constexpr u32 kMcuOutput = 0;
constexpr u32 kStreamingOutput = 2;
constexpr u32 kMcuMux = 1;

// Data-type codes. A YUV one is its bus's first code plus the sample order.
constexpr u32 kRgb888 = 0;
constexpr u32 kFirstWideYuv = 16;
constexpr u32 kFirstNarrowYuv = 32;
constexpr Bits kYuvOrderOfType{4, 6};

constexpr u32 kVFirstOrder = 1;
constexpr u32 kLumaFirstOrder = 4;

bool IsBt(u32 link) {
    return link == kLinkBt656 || link == kLinkBt601 || link == kLinkBt1120;
}

const char* SourceName(u8 source) {
    static constexpr const char* kNames[] = {"SWAP_0", "SWAP_B", "SWAP_G", "SWAP_R"};
    return NameOf(kNames, source);
}

void SetOutputKind(u32 link, u32 rgbType, u32 yuvOrder) {
    if (link == kLinkMcu) {
        HalPnlSetLcdDisp1Used(true);
        HalPnlSetLcdDisp1Type(kMcuOutput);
        HalPnlSetDsiGateEn(true);
        HalPnlSetLcdMiscDacMux(kMcuMux);
        return;
    }
    if (link != kLinkTtl && link != kLinkSerialRgb && !IsBt(link)) {
        return;
    }
    HalPnlSetLcdDisp1Used(true);
    HalPnlSetLcdDisp1Type(kStreamingOutput);
    HalPnlSetLcdRgbDtype(IsBt(link) ? (link == kLinkBt1120 ? kFirstWideYuv : kFirstNarrowYuv) + yuvOrder : rgbType);
    if (link != kLinkSerialRgb) {
        // Embedded sync codes need the samples clipped, so that none looks like one.
        const bool embedsSync = link == kLinkBt656 || link == kLinkBt1120;
        HalPnlSetLcdBtEncMode(link == kLinkBt1120);
        if (embedsSync) {
            HalPnlSetLcdBtClip(true);
        }
        HalPnlSetLcdBtEncModeEn(embedsSync);
        HalPnlSetLcdBt601En(link == kLinkBt601);
    }
    HalPnlSetLcdRgbEn(true);
}

// `leadIn` is how many pixels come before the active ones.
void SetTimeGenerator(PnlCtxEntry& instance, u32 link, const HalPnlTimingConfig& timing, u32 leadIn,
                      Caller caller = {}) {
    instance.pHalCtx->timing = timing;
    const auto syncStart = [](u16 start, u16 total, u16 sync, u16 back) {
        return (start != 0 ? start : total) - sync - back;
    };
    VEMO_LOG_IF(
        _gu32PnlDbgLevel.Has(kTraceHal),
        "[HALPNL]%s %d:: LinkType:%s, Hsync(%d %d), Vsync(%d %d) SyncStart(%d %d), DeStart(%d, %d) Size(%d %d), "
        "Total(%d %d)\n",
        caller.function, caller.line, LinkName(link), timing.u16HSyncWidth, timing.u16HSyncBackPorch,
        timing.u16VSyncWidth, timing.u16VSyncBackPorch,
        syncStart(timing.u16HStart, timing.u16HTotal, timing.u16HSyncWidth, timing.u16HSyncBackPorch),
        syncStart(timing.u16VStart, timing.u16VTotal, timing.u16VSyncWidth, timing.u16VSyncBackPorch), timing.u16HStart,
        timing.u16VStart, timing.u16Width, timing.u16Height, timing.u16HTotal, timing.u16VTotal);
    // The DSI host makes its own timing.
    if (link == kLinkMipiDsi) {
        return;
    }
    HalPnlSetLcdRgbVActive(timing.u16Height);
    HalPnlSetLcdRgbVSyncWidth(timing.u16VSyncWidth - 1);
    HalPnlSetLcdRgbVBp(timing.u16VSyncWidth + timing.u16VSyncBackPorch);
    HalPnlSetLcdRgbVPorchTotal(timing.u16VTotal - timing.u16Height);
    HalPnlSetLcdRgbHActive(timing.u16Width);
    HalPnlSetLcdRgbHSyncWidth(timing.u16HSyncWidth - 1);
    HalPnlSetLcdRgbHBp(leadIn);
    HalPnlSetLcdRgbHPorchTotal(timing.u16HTotal - timing.u16Width);
    HalPnlSetLcdRgbFramePixelCnt(u32{timing.u16Height} * timing.u16Width);
    HalPnlSetLcdMiscTgenSyncEn(true);
}

void SetPolarity(PnlCtxEntry& instance, const VemoPnlPolarity& polarity) {
    instance.pHalCtx->polarity = polarity;
    HalPnlSetLcdRgbVsyncPol(polarity.u8VsyncInv != 0);
    HalPnlSetLcdRgbHsyncPol(polarity.u8HsyncInv != 0);
    HalPnlSetLcdRgbClkPol(polarity.u8ClkInv != 0);
}

void SetSwap(PnlCtxEntry& instance, const VemoPnlSwap& swap) {
    instance.pHalCtx->swap = swap;
    HalPnlSetRgbSwap(swap);
    HalPnlSetRgbMlSwap(swap.u8MlSwap != 0);
}

void __HalPnlIfSetPadMux(u32 link) {
    if (link == kLinkTtl) {
        HalPnlSetTTLPadMux(1);
    } else {
        HalPnlSetBTPadMux(link, link == kLinkBt1120 ? 2 : 1);
    }
}

void __HalPnlIfSetTimeGenConfig(PnlCtxEntry& instance, const HalPnlTimingConfig& timing) {
    SetTimeGenerator(instance, instance.pVemoCtx->stParam.enLinkType, timing,
                     timing.u16HSyncWidth + timing.u16HSyncBackPorch);
}

void __HalPnlIfSetPrototypeConfig(u32 link) {
    SetOutputKind(link, kRgb888, link == kLinkBt601 ? kLumaFirstOrder : kVFirstOrder);
}

void __HalPnlIfSetPolarityConfig(PnlCtxEntry& instance, const VemoPnlPolarity& polarity, const VemoPnlSwap& swap) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: ClkInv:%d, DeInv:%d, HsyncInv:%d, VsyncInv:%d, (%s %s %s) MlSwap=%d\n",
              polarity.u8ClkInv, polarity.u8DeInv, polarity.u8HsyncInv, polarity.u8VsyncInv, SourceName(swap.enSwapChR),
              SourceName(swap.enSwapChG), SourceName(swap.enSwapChB), swap.u8MlSwap != 0);
    SetPolarity(instance, polarity);
    SetSwap(instance, swap);
}

void __HalPnlIfSetTestPatConfig(const PnlCtxEntry& instance, const HalPnlTestPatConfig& pattern) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: En:%d, (%x %x %x)\n", pattern.bEn, pattern.u16R, pattern.u16G, pattern.u16B);
    HalPnlSetFrameColorEn(pattern.bEn != 0);
    HalPnlSetFrameColor(pattern.u16R, pattern.u16G, pattern.u16B, instance);
}

void __HalPnlIfSetUnifiedPrototypeConfig(const HalPnlUnifiedParamConfig& config) {
    HalPnlSetLcdRgbDswap(config.u8Dswap != 0);
    SetOutputKind(config.enLinkType, config.enRgbDtype, kYuvOrderOfType.Get(config.enRgbDtype));
}

// A BT link has all of its horizontal blanking before the active pixels.
void __HalPnlIfSetUnifiedTimeGenConfig(PnlCtxEntry& instance, u32 link, const VemoPnlUnifiedTiming& given) {
    const HalPnlTimingConfig timing{
        .u16HSyncWidth = given.u16HSyncWidth,
        .u16HSyncBackPorch = given.u16HSyncBackPorch,
        .u16VSyncWidth = given.u16VSyncWidth,
        .u16VSyncBackPorch = given.u16VSyncBackPorch,
        .u16HStart = given.u16HStart,
        .u16VStart = given.u16VStart,
        .u16Width = given.u16Width,
        .u16Height = given.u16Height,
        .u16HTotal = given.u16HTotal,
        .u16VTotal = given.u16VTotal,
    };
    SetTimeGenerator(instance, link, timing,
                     IsBt(link) ? given.u16HTotal - given.u16Width : given.u16HSyncWidth + given.u16HSyncBackPorch);
}

void __HalPnlIfSetUnifiedPolarityConfig(PnlCtxEntry& instance, const VemoPnlPolarity& polarity) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: ClkInv:%d, DeInv:%d, HsyncInv:%d, VsyncInv:%d\n", polarity.u8ClkInv,
              polarity.u8DeInv, polarity.u8HsyncInv, polarity.u8VsyncInv);
    SetPolarity(instance, polarity);
}

void __HalPnlIfSetUnifiedSwapChnConfig(PnlCtxEntry& instance, const VemoPnlSwap& swap) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: (%s %s %s) MlSwap=%d\n", SourceName(swap.enSwapChR),
              SourceName(swap.enSwapChG), SourceName(swap.enSwapChB), swap.u8MlSwap != 0);
    SetSwap(instance, swap);
}

void SetUnifiedMcuSignals(const VemoPnlUnifiedFlags& flags, const VemoPnlMcuSignals& signals) {
    if (flags.bMcuPhaseFlag) {
        HalPnlSetMcuPhase(signals.u8McuPhase);
    }
    if (flags.bMcuPolarityFlag) {
        HalPnlSetMcuPolar(signals.u8McuPolarity);
    }
    if (flags.bRsPolarityFlag) {
        HalPnlSetMcuRsPolarity(signals.u8RsPolarity);
    }
}

void SetUnifiedDelta(const HalPnlUnifiedParamConfig& config) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: LinkType:%s, RgbDeltaMdFlag:%d RgbDelta:%d, %d\n",
              LinkName(config.enLinkType), config.flags.bRgbDeltaFlag, config.enDeltaOddOrder, config.enDeltaEvenOrder);
    HalPnlSetLcdRgbDeltaMode(config.enDeltaOddOrder, config.enDeltaEvenOrder);
}

void SetUnifiedPads(const HalPnlUnifiedParamConfig& config) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: LinkType:%s, PadMuxFlag:%d PadMux:%d\n", LinkName(config.enLinkType),
              config.flags.bPadMuxFlag, config.u16PadMode);
    switch (config.enLinkType) {
    case kLinkTtl:
        return HalPnlSetTTLPadMux(config.u16PadMode);
    case kLinkSerialRgb:
        return HalPnlSetRGBPadMux(config.enRgbMode, config.u16PadMode);
    case kLinkMcu:
        return HalPnlSetMCUPadMux(config.mcu.enMcuBusCfg, config.u16PadMode);
    default:
        return HalPnlSetBTPadMux(config.enLinkType, config.u16PadMode);
    }
}

}  // namespace

void _HalPnlIfSetParamConfig(PnlCtxEntry& instance) {
    const HalPnlParamConfig& param = instance.pVemoCtx->stParam;
    if (!DrvPnlOsPadMuxActive()) {
        __HalPnlIfSetPadMux(param.enLinkType);
    }
    __HalPnlIfSetTimeGenConfig(instance, instance.pVemoCtx->stTiming);
    __HalPnlIfSetPrototypeConfig(param.enLinkType);
    __HalPnlIfSetPolarityConfig(instance, param.polarity, param.swap);
    __HalPnlIfSetLpllConfig(instance, FrameSize::Real);
    _HalPnlIfSetSscConfig(instance);
    HalPnlSetRgbMode(param.enRgbMode, instance);
}

void _HalPnlIfSetTimingConfig(PnlCtxEntry& instance, const HalPnlTimingConfig& timing) {
    __HalPnlIfSetTimeGenConfig(instance, timing);
}

void _HalPnlIfSetTestPatConfig(PnlCtxEntry& instance, const HalPnlTestPatConfig& pattern) {
    __HalPnlIfSetTestPatConfig(instance, pattern);
}

void _HalPnlIfSetUnifiedParamConfig(PnlCtxEntry& instance, const HalPnlUnifiedParamConfig& config) {
    const VemoPnlUnifiedFlags& flags = config.flags;
    __HalPnlIfSetUnifiedPrototypeConfig(config);
    if (flags.bTimingFlag) {
        __HalPnlIfSetUnifiedTimeGenConfig(instance, config.enLinkType, config.timing);
        __HalPnlIfSetUnifiedLpllConfig(instance);
    }
    if (flags.bPolarityFlag) {
        __HalPnlIfSetUnifiedPolarityConfig(instance, config.polarity);
    }
    if (flags.bSwapChnFlag) {
        __HalPnlIfSetUnifiedSwapChnConfig(instance, config.swap);
    }
    if (flags.bRgbModeFlag) {
        HalPnlSetRgbMode(config.enRgbMode, instance);
    }
    SetUnifiedSpreadSpectrum(config);
    SetUnifiedMcuSignals(flags, config.mcuSignals);
    if (flags.bRgbDeltaFlag) {
        SetUnifiedDelta(config);
    }
    if (flags.bPadMuxFlag) {
        SetUnifiedPads(config);
    }
    if (flags.bMcuConfigFlag) {
        StartMcuPanel(config.mcu, config.mcuSignals.u8RsPolarity);
    }
    if (flags.bMipiDsiFlag) {
        __HalPnlIfSetUnifiedMipiDsiParamConfig(instance, config.dsi);
    }
}

}  // namespace vemo::pnl
