// The builder and the Set function of each query.
#pragma once

#include "vpe/hal/query.h"

namespace vemo::vpe {

// Two Set functions share this record: one is for its rotation, the other for its mirror and flip.
// As for the other queries, _DrvSclIfQueryExecute calls a Set function only after the verdict
// Done, and hands it the same record.
Verdict _HalSclGetImageCfg(const HalPort& port, HalSclImageCfg& config);
void _HalSclSetRotationCfg(const HalPort& port, const HalSclImageCfg& config);
void _HalSclSetMirrorFlipCfg(const HalPort& port, const HalSclImageCfg& config);

Verdict _HalSclGetDmaCfg(const HalPort& port, HalSclDmaCfg& config);
void _HalSclSetDmaCfg(const HalPort& port, const HalSclDmaCfg& config);

Verdict _HalSclGetSizeCfg(const HalPort& port, HalSclSizeCfg& config);
void _HalSclSetSizeCfg(const HalPort& port, const HalSclSizeCfg& config);

Verdict _HalSclGetInputCfg(const HalPort& port, HalSclInputCfg& config);
void _HalSclSetInputCfg(const HalPort& port, const HalSclInputCfg& config);

Verdict _HalSclGetProcessCfg(const HalPort& port, HalSclProcessCfg& config);
void _HalSclSetProcessCfg(const HalPort& port, const HalSclProcessCfg& config);

Verdict _HalSclGetFlipRegCfg(const HalPort& port, HalSclFlipRegCfg& config);
void _HalSclFlipRegCfg(const HalPort& port, const HalSclFlipRegCfg& config);
// Forgets the format that each port's last frame had.
void ForgetDmaFormats();

// Takes no record, unlike the other builders, so it can only give a verdict.
Verdict _HalSclGetQpHistogramCfg(const HalPort& port);
// The record is not const here: what is written to it reaches the caller, because
// _DrvSclIfQueryExecute passes the address of the caller's own object.
void _HalSclQpHistogramCfg(const HalPort& port, HalSclQpHistogramCfg& config);

Verdict _HalSclGetSwResetCfg(const HalPort& port, HalSclSwResetCfg& config);
void _HalSclSwResetCfg(const HalPort& port, const HalSclSwResetCfg& config);

}  // namespace vemo::vpe
