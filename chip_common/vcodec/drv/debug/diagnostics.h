// Printers that explain a failure of the firmware in the kernel log.
#pragma once

#include "vcodec/drv/vpu/vpu_api.h"

namespace vemo::vcodec {

// After a refusal or a time-out, asks the firmware for its own reason.
void ChekcAndPrintDebugInfo(VpuCodecInstance& instance, RetCode result);

void PrintDecVpuStatus(const VpuCodecInstance& instance);
void PrintEncVpuStatus(const VpuCodecInstance& instance);
RetCode PrintVpuProductInfo(u32 core, VpuCoreAttr& product);

// Answers -2 when more data may bring the header, and -1 otherwise.
s32 HandleDecInitSequenceError(u32 productId, const VpuDecOpenParam& open, const VpuDecSeqInfo& sequence,
                               RetCode result);

}  // namespace vemo::vcodec
