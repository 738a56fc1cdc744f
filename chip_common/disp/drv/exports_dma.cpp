// The exported functions for the write-back DMA.
#include "disp/drv/exports.h"

using namespace vemo;
using namespace vemo::disp;

namespace {

bool IsDeviceOrNone(const Ctx* handle) {
    return handle == nullptr || IsOfType(*handle, ObjectType::Device);
}

bool QueryBinding(const Ctx* dma, QueryId id, VemoDispDmaBindConfig devices) {
    return IsDeviceOrNone(devices.source) && IsDeviceOrNone(devices.destination) &&
           QueryObject(dma, ObjectType::Dma, id, devices);
}

template <typename Record>
bool QueryDma(Ctx* dma, QueryId id, Record record) {
    return MakeCurrent(dma) && QueryObject(dma, ObjectType::Dma, id, record);
}

}  // namespace

s32 VEMO_DISP_DmaCreateInstance(const void*, u32 dmaId, VemoDispHandle* dma) {
    if (dma == nullptr) {
        return Fail("pDmaCtx is Null");
    }
    return ReportCreation(DrvDispIfDmaCreateInstance(dmaId), *dma);
}

s32 VEMO_DISP_DmaDestoryInstance(VemoDispHandle dma) {
    if (dma == nullptr) {
        return Fail("pDmaCtx is Null");
    }
    return Report(DrvDispIfDmaDestroyInstance(dma), "DestoryInstance Fail");
}

s32 VEMO_DISP_DmaBind(VemoDispHandle dma, const VemoDispDmaBindConfig* config) {
    if (dma == nullptr || config == nullptr) {
        return Fail("pDmaCtx or pstDmaBindCfg is Null");
    }
    return Report(QueryBinding(dma, QueryId::DmaBind, *config), "Device Bind Dma Fail ");
}

s32 VEMO_DISP_DmaUnBind(VemoDispHandle dma, const VemoDispDmaBindConfig* config) {
    if (dma == nullptr || config == nullptr) {
        return Fail("pDmaCtx or pstDmaBindCfg is Null");
    }
    return Report(QueryBinding(dma, QueryId::DmaUnBind, *config), "Device UnBind Dma Fail ");
}

s32 VEMO_DISP_DmaSetAttr(VemoDispHandle dma, const VemoDispDmaAttr* attr) {
    if (dma == nullptr || attr == nullptr) {
        return Fail("pDmaCtx or pstAttr is Null");
    }
    return Report(QueryDma(dma, QueryId::DmaAttr, _DrvDispIfTransDmaAttrToHal(*attr)), "Device SetDmaAttr Fail ");
}

s32 VEMO_DISP_DmaSetBufferAttr(VemoDispHandle dma, const VemoDispDmaBufferAttr* attr) {
    if (dma == nullptr || attr == nullptr) {
        return Fail("pDmaCtx or pstAttr is Null");
    }
    return Report(QueryDma(dma, QueryId::DmaBufferAttr, _DrvDispIfTransDmaBufferAttrToHal(*attr)),
                  "Device SetDmaBufferAttr Fail ");
}
