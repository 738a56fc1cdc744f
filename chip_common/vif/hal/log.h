// The VIF's messages, each behind a bit of its log mask.
#pragma once

#include "base/log.h"

namespace vemo::vif {

constexpr u32 kLogInfo = 1;
constexpr u32 kLogWarning = 2;
constexpr u32 kLogDebug = 8;

inline constinit LogMask gLogMask{kLogInfo | kLogWarning};

inline u32 VIFLogGetEn() {
    return gLogMask.Get();
}

inline u32 VIFLogSetEn(u32 bits, bool on) {
    return gLogMask.Switch(bits, on);
}

}  // namespace vemo::vif

#define VIF_INFO(...) VEMO_LOG_IF(VIFLogGetEn() & kLogInfo, __VA_ARGS__)
#define VIF_WARN(...) VEMO_LOG_IF(VIFLogGetEn() & kLogWarning, __VA_ARGS__)
#define VIF_DEBUG(...) VEMO_LOG_IF(VIFLogGetEn() & kLogDebug, __VA_ARGS__)

// Goes out with the warnings, but at the kernel's debug level, so that it reaches the log and not the console.
#define VIF_TRACE(...) VIF_WARN(VEMO_DEBUG __VA_ARGS__)
