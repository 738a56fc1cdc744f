// The receivers' messages, each behind a bit of their log mask.
#pragma once

#include "base/log.h"

namespace vemo::csi {

constexpr u32 kLogTrace = 1;
constexpr u32 kLogError = 2;
constexpr u32 kLogDetail = 8;

inline constinit LogMask gLogMask{kLogTrace | kLogError};

inline u32 CSILogGetEn() {
    return gLogMask.Get();
}

inline u32 CSILogSetEn(u32 bits, bool on) {
    return gLogMask.Switch(bits, on);
}

}  // namespace vemo::csi

#define CSI_TRACE(...) VEMO_LOG_IF(CSILogGetEn() & kLogTrace, __VA_ARGS__)
#define CSI_ERROR(...) VEMO_LOG_IF(CSILogGetEn() & kLogError, __VA_ARGS__)
// For an error that user space can cause at will.
#define CSI_ERROR_LIMITED(...) VEMO_LOG_LIMITED_IF(CSILogGetEn() & kLogError, __VA_ARGS__)
#define CSI_DETAIL(...) VEMO_LOG_IF(CSILogGetEn() & kLogDetail, __VA_ARGS__)
