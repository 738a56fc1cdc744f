// The sensor interface's messages, each behind a bit of its log mask.
#pragma once

#include "base/log.h"

namespace vemo::sensorif {

constexpr u32 kLogInfo = 1 << 0;
constexpr u32 kLogWarning = 1 << 1;
constexpr u32 kLogDebug = 1 << 3;

inline constinit LogMask gLogMask{kLogInfo | kLogWarning};

inline u32 SNRIFLogGetEn() {
    return gLogMask.Get();
}

inline u32 SNRIFLogSetEn(u32 bits, bool on) {
    return gLogMask.Switch(bits, on);
}

}  // namespace vemo::sensorif

#define SNR_INFO(...) VEMO_LOG_IF(SNRIFLogGetEn() & kLogInfo, __VA_ARGS__)
#define SNR_WARN(...) VEMO_LOG_IF(SNRIFLogGetEn() & kLogWarning, __VA_ARGS__)
#define SNR_DEBUG(...) VEMO_LOG_IF(SNRIFLogGetEn() & kLogDebug, __VA_ARGS__)

// Warns, and is -1: `return SNR_FAIL(...)`.
#define SNR_FAIL(...) ((SNRIFLogGetEn() & kLogWarning) != 0 ? CamOsPrintf(__VA_ARGS__) : void(), -1)

// The same through a Printer: Printer::kLimited where a node's reader or writer caused the message.
#define SNR_WARN_THROUGH(printer, ...) VEMO_LOG_THROUGH_IF(printer, (SNRIFLogGetEn() & kLogWarning) != 0, __VA_ARGS__)
