#include "hdmitx/drv/context.h"

#include <algorithm>
#include <array>

#include "base/memory.h"
#include "hdmitx/debug.h"

namespace vemo::hdmitx {
namespace {

constexpr size_t kMostInstances = 2;

constinit std::array<HdmitxCtxEntry, kMostInstances> gstHdmitxCtxTbl;
constinit bool gbHdmitxCtxInit = false;

void EmptyTable() {
    for (HdmitxCtxEntry& entry : gstHdmitxCtxTbl) {
        Delete(entry.pHalCtx);
        entry = {};
    }
}

template <typename Matches>
HdmitxCtxEntry* Find(Matches matches, Caller caller = {}) {
    for (u32 index = 0; index < kMostInstances; ++index) {
        if (matches(gstHdmitxCtxTbl[index])) {
            VEMO_LOG_IF(_gu32HdmitxDbgLevel.Has(HDMITX_DEBUG_CONTEXTS), "%s %d, Ctx Id:%d\n", caller.function,
                        caller.line, index);
            return &gstHdmitxCtxTbl[index];
        }
    }
    return nullptr;
}

}  // namespace

bool DrvHdmitxCtxInit() {
    if (gbHdmitxCtxInit) {
        return true;
    }
    for (HdmitxCtxEntry& entry : gstHdmitxCtxTbl) {
        entry.pHalCtx = New<HdmitxHalCtx>().Leak();
        if (entry.pHalCtx == nullptr) {
            HDMITX_ERROR("[HdmitxCTX] %s %d, Allocate Vemo Ctx Fail\n");
            EmptyTable();
            return false;
        }
    }
    gbHdmitxCtxInit = true;
    return true;
}

bool DrvHdmitxCtxDeInit() {
    if (!gbHdmitxCtxInit) {
        VEMO_ERROR("Hdmitx Ctx not Inited\n");
        return false;
    }
    EmptyTable();
    gbHdmitxCtxInit = false;
    return true;
}

bool HasContextTable() {
    return gbHdmitxCtxInit;
}

bool DrvHdmitxCtxIsAllFree() {
    return std::ranges::none_of(gstHdmitxCtxTbl, &HdmitxCtxEntry::bUsed);
}

HdmitxCtxEntry* DrvHdmitxCtxAllocate(u32 id) {
    HdmitxCtxEntry* entry = Find([](const HdmitxCtxEntry& candidate) { return !candidate.bUsed; });
    if (entry == nullptr) {
        VEMO_ERROR("Alloc Ctx Fail\n");
        return nullptr;
    }
    entry->bUsed = true;
    entry->u32CtxId = id;
    *entry->pHalCtx = {};
    return entry;
}

HdmitxCtxEntry* DrvHdmitxCtxGet(u32 id) {
    HdmitxCtxEntry* entry =
        Find([id](const HdmitxCtxEntry& candidate) { return candidate.bUsed && candidate.u32CtxId == id; });
    if (entry == nullptr) {
        VEMO_ERROR("Get Ctx is NULL\n");
    }
    return entry;
}

void DrvHdmitxCtxFree(HdmitxCtxEntry& entry) {
    entry.bUsed = false;
    entry.u32CtxId = kNoContextId;
    *entry.pHalCtx = {};
}

}  // namespace vemo::hdmitx
