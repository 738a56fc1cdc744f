// The ISP scaler's messages, each behind a bit of its log mask.
#pragma once

#include "base/log.h"

namespace vemo::ispscl {

constexpr u32 kLogInfo = 1 << 0;
constexpr u32 kLogWarning = 1 << 1;
constexpr u32 kLogTimeStamps = 1 << 2;
constexpr u32 kLogTrace = 1 << 3;
constexpr u32 kLogTimeRecord = 1 << 6;  // collects the time stamps for IspSclLogPrintTimeRec

u32 IspSclLogGetEn();
/// Returns the new mask.
u32 IspSclLogSetEn(u32 bits, bool on);

void IspSclLogPrintTimeStamp(const char* tag);
void IspSclLogPrintTimeRec();

}  // namespace vemo::ispscl

#define ISPSCL_INFO(...) VEMO_LOG_IF(IspSclLogGetEn() & kLogInfo, __VA_ARGS__)
#define ISPSCL_WARN(...) VEMO_LOG_IF(IspSclLogGetEn() & kLogWarning, __VA_ARGS__)
#define ISPSCL_TRACE(...) VEMO_LOG_IF(IspSclLogGetEn() & kLogTrace, __VA_ARGS__)
// For messages that user space can cause at will.
#define ISPSCL_INFO_LIMITED(...) VEMO_LOG_LIMITED_IF(IspSclLogGetEn() & kLogInfo, __VA_ARGS__)
#define ISPSCL_WARN_LIMITED(...) VEMO_LOG_LIMITED_IF(IspSclLogGetEn() & kLogWarning, __VA_ARGS__)
