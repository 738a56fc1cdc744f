// Printers that explain a failure of the firmware in the kernel log.
#pragma once

#include "vcodec/drv/vpu/vpu_api.h"

namespace vemo::vcodec {

// After a refusal or a time-out, asks the firmware for its own reason.
void ChekcAndPrintDebugInfo(VpuCodecInstance& instance, RetCode result);

void PrintDecVpuStatus(const VpuCodecInstance& instance);
void PrintEncVpuStatus(const VpuCodecInstance& instance);
RetCode PrintVpuProductInfo(u32 core, VpuCoreAttr& product);

// This firmware reports its errors through the result registers and the RAM log, so there is no environment to set
// up and nothing further to read after an error.
inline void InitializeDebugEnv(u32 /*productId*/) {}
inline void ReleaseDebugEnv() {}
inline void PrintVpuStatus(u32 /*core*/, u32 /*productId*/) {}
inline void HandleEncoderError(VpuCodecInstance& /*instance*/, u32 /*resultWord*/, const VpuEncOutputInfo& /*result*/) {
}
inline void HandleDecoderError(VpuCodecInstance& /*instance*/, u32 /*frameIndex*/, const VpuDecOutputInfo* /*result*/) {
}
inline void PrintMemoryAccessViolationReason(u32 /*core*/, const void* /*result*/) {}

// Answers -2 when more data may bring the header, and -1 otherwise.
s32 HandleDecInitSequenceError(u32 productId, const VpuDecOpenParam& open, const VpuDecSeqInfo& sequence,
                               RetCode result);

}  // namespace vemo::vcodec
