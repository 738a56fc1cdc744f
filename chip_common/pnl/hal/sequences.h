// The register sequences that the query table's rows run. Each may sleep.
#pragma once

#include <optional>

#include "pnl/hal/context.h"

namespace vemo::pnl {

u32 HalPnlGetRevision();
void HalPnlSetAllPadIn();

void _HalPnlIfSetParamConfig(PnlCtxEntry& instance);
void _HalPnlIfSetTimingConfig(PnlCtxEntry& instance, const HalPnlTimingConfig& timing);
void _HalPnlIfSetTestPatConfig(PnlCtxEntry& instance, const HalPnlTestPatConfig& pattern);
void _HalPnlIfSetUnifiedParamConfig(PnlCtxEntry& instance, const HalPnlUnifiedParamConfig& config);

// The clock, from what the instance has stored. A DSI panel's initialisation table is sent at a rate that a fixed
// frame size gives.
enum class FrameSize { Real, Fixed };
void __HalPnlIfSetLpllConfig(PnlCtxEntry& instance, FrameSize frameSize);
void __HalPnlIfSetUnifiedLpllConfig(PnlCtxEntry& instance);
void HalPnlSetLpllSkew(u16 skew);

// Fills in step and span from modulation and deviation. False when the running clock gives none.
bool ComputeSpreadSpectrum(const PnlCtxEntry& instance, HalPnlSscConfig& ssc);
void _HalPnlIfSetSscConfig(PnlCtxEntry& instance);
// Off without the flag.
void SetUnifiedSpreadSpectrum(const HalPnlUnifiedParamConfig& config);

void _HalPnlIfSetMipiDsiParamConfig(PnlCtxEntry& instance, const HalPnlMipiDsiConfig& config);
void __HalPnlIfSetUnifiedMipiDsiParamConfig(PnlCtxEntry& instance, const HalPnlMipiDsiConfig& config);

struct DsiClock {
    bool enabled;
    u32 selection;
};
void HalPnlClkSetMipiTxDsi(DsiClock clock);
DsiClock HalPnlClkGetMipiTxDsi();
u32 HalPnlClkMapMipiTxDsiToIdx(u32 rateHz);
u32 HalPnlClkMapMipiTxDsiToRate(u32 selection);

void HalPnlSetMcuPhase(u8 phase);
void HalPnlSetMcuPolar(u8 polarity);
void HalPnlSetMcuRsPolarity(u8 polarity);
void HalPnlSetMCUPadMux(u32 busConfig, u16 mode);
// Sets the bus up, sends the initialisation table and loads the automatic one.
void StartMcuPanel(const VemoPnlMcuConfig& config, u8 rsPolarity);

}  // namespace vemo::pnl
