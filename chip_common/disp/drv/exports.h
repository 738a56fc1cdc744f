// What the exported functions have in common: how they refuse, and how they report. Both print in the caller's name.
#pragma once

#include <vemo/disp.h>

#include "disp/drv/interface.h"
#include "disp/drv/translate.h"

namespace vemo::disp {

inline s32 Fail(const char* text, Caller caller = {}) {
    VEMO_ERROR_AS(caller, "%s %d, %s\n", text);
    return 0;
}

inline s32 Report(bool succeeded, const char* failure, Caller caller = {}) {
    return succeeded ? 1 : Fail(failure, caller);
}

inline s32 ReportCreation(Ctx* created, VemoDispHandle& handle, Caller caller = {}) {
    handle = created;
    return Report(created != nullptr, "CreateInstance Fail", caller);
}

// The count is 0 on failure.
inline s32 ReportHwCount(ObjectType type, u32 layerId, u32* count, Caller caller = {}) {
    if (count == nullptr) {
        return Fail("pu32Count is Null", caller);
    }
    HwCount record{type, layerId, 0};
    const bool answered = _DrvDispIfExecuteQueryWithoutCtx(Query(QueryId::HwCount, record));
    *count = record.count;
    return Report(answered, "Get Hw Count Fail", caller);
}

}  // namespace vemo::disp

// This chip supports none of these three, so they are not exported.
extern "C" {
s32 VEMO_DISP_VideoLayerBufferFire(VemoDispHandle layer);
s32 VEMO_DISP_VideoLayerSetCompress(VemoDispHandle layer, const VemoDispCompressAttr* attr);
s32 VEMO_DISP_VideoLayerSetPriority(VemoDispHandle layer, u32 priority);
}
