#include "mipitx/drv/context.h"

#include "mipitx/hal/log.h"

namespace vemo::mipitx {
namespace {

// Filled from create to destroy.
constinit Slot<MipiTxCsiCtxEntry> gstMipiTxCsiCtxTbl;

bool DrvMipiTxCsiCtxInit(MipiTxCsiCtxEntry& entry) {
    entry.pVemoCtx = New<MipiTxCsiVemoCtx>();
    if (!entry.pVemoCtx) {
        MIPITX_WARN("[MIPITX_CSI_CTX] %s %d, Allocate Vemo Ctx Fail\n");
        return false;
    }
    entry.pHalCtx = New<MipiTxCsiHalCtx>();
    if (!entry.pHalCtx) {
        MIPITX_WARN("[MIPITX_CSI_CTX] %s %d, Allocate Hal Ctx Fail\n");
        return false;
    }
    return true;
}

}  // namespace

MipiTxCsiCtxEntry* DrvMipiTxCsiCtxAllocate() {
    if (gstMipiTxCsiCtxTbl) {
        MIPITX_WARN("[MIPITX_CSI_CTX] %s %d, CtxConfig is Empty\n");
        return nullptr;
    }
    if (!DrvMipiTxCsiCtxInit(gstMipiTxCsiCtxTbl.Emplace())) {
        DrvMipiTxCsiCtxDeInit();
        return nullptr;
    }
    MIPITX_TRACE(kTraceContext, "[MIPITX_CSI_CTX] %s %d, Ctx Allocated\n");
    return gstMipiTxCsiCtxTbl.Get();
}

MipiTxCsiCtxEntry* LiveInstance(const MipiTxCsiCtxEntry* handle) {
    return handle == gstMipiTxCsiCtxTbl.Get() ? gstMipiTxCsiCtxTbl.Get() : nullptr;
}

bool DrvMipiTxCsiCtxFree(const MipiTxCsiCtxEntry* handle) {
    if (LiveInstance(handle) == nullptr) {
        MIPITX_WARN("[MIPITX_CSI_CTX] %s %d, MipiTxCsi Ctx does not initiate\n");
        return false;
    }
    DrvMipiTxCsiCtxDeInit();
    return true;
}

void DrvMipiTxCsiCtxDeInit() {
    gstMipiTxCsiCtxTbl.Reset();
}

}  // namespace vemo::mipitx
