// DIVP's messages, and the switches that /proc/divp sets. Each is read where it is used, without a lock.
#pragma once

#include "base/log.h"

namespace vemo::divp {

constexpr u32 kLogMessages = 1 << 0;
constexpr u32 kLogRegisters = 1 << 1;

inline constinit LogMask gDivpDbgLvl;
// Not 0: jobs leave the input on the DIP read path.
inline constinit u8 gDivpForceDipr = 0;
// Not 0: the size that the DDA puts out, in place of the planned one.
inline constinit u32 gDdaOutW = 0;
inline constinit u32 gDdaOutH = 0;
// Not 0: starting the clock also sets its rate.
inline constinit u8 gbClkRateEn = 0;

}  // namespace vemo::divp

#define DIVP_ERROR_AS(function, format, ...) \
    CamOsPrintf("\033[1;31m[%s] " format "\n\033[0m", function __VA_OPT__(, ) __VA_ARGS__)
#define DIVP_ERROR(...) DIVP_ERROR_AS(__func__, __VA_ARGS__)
#define DIVP_MESSAGE(...) VEMO_LOG_IF(vemo::divp::gDivpDbgLvl.Has(vemo::divp::kLogMessages), __VA_ARGS__)
#define DIVP_TRACE(...) VEMO_LOG_IF(vemo::divp::gDivpDbgLvl.Has(vemo::divp::kLogRegisters), __VA_ARGS__)
