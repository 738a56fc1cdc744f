/*
 * Hands out scaler instances from a fixed table, in which an entry is free exactly when its hal
 * pointer is null. The general buffers double as the sign that the table is in service:
 * DrvSclCtxAllocate refuses while they are missing. Freeing an instance deletes only its context,
 * and the entry with its id stays for the next user.
 */
#include "vpe/drv/contexts.h"

#include "base/memory.h"
#include "vpe/hal/log.h"
#include "vpe/hal/utility.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "DRV_SCL_CTX";

constinit std::array<SclInstCtx, kInstances> gstSclCtxTbl{};
// Owned; null while the table is not in service.
constinit DefaultBuffers* gstGeneralCtx = nullptr;

void Trace(const SclInstCtx& instance, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    const SclHalCtx& hal = *instance.hal;
    SCL_BARE_TRACE_IF(HasBit(gbDbgMessageLv.contexts, 0),
                      "[%s] [%s @ %d] InstId [%hu] DrvCtx [%x] HalCtx [%x] VemoCtx [%x] HalHwCtx [%x]\n", kLogTag,
                      caller, line, instance.id, AddressBits(&instance), AddressBits(&hal), AddressBits(&hal.vemo),
                      AddressBits(&hal.hw));
}

}  // namespace

bool DrvSclCtxInit() {
    gstGeneralCtx = New<DefaultBuffers>().Leak();
    if (gstGeneralCtx == nullptr) {
        SCL_ERROR("Allocate General Ctx Fail");
        return false;
    }
    HalUtilityInit(*gstGeneralCtx);
    for (u16 id = 0; id < kInstances; ++id) {
        // This also sets hal to null without deleting anything, so no instance may be live at this
        // point.
        gstSclCtxTbl[id] = {.id = id};
    }
    return true;
}

void DrvSclCtxDeInit() {
    for (SclInstCtx& instance : gstSclCtxTbl) {
        DrvSclCtxFree(instance);
    }
    // The utility layer was given the general buffers at init, so it is shut down before they are
    // deleted.
    HalUtilityDeInit();
    Delete(std::exchange(gstGeneralCtx, nullptr));
}

SclInstCtx* DrvSclCtxAllocate() {
    const auto instance = std::ranges::find(gstSclCtxTbl, nullptr, &SclInstCtx::hal);
    if (gstGeneralCtx == nullptr || instance == gstSclCtxTbl.end()) {
        SCL_ERROR("Can't find empty inst");
        return nullptr;
    }
    instance->hal = New<SclHalCtx>().Leak();
    if (instance->hal == nullptr) {
        SCL_ERROR("Inst [%d] Allocate Buffer Fail", instance->id);
        return nullptr;
    }
    Trace(*instance);
    return instance;
}

void DrvSclCtxFree(SclInstCtx& instance) {
    if (instance.hal != nullptr) {
        // Trace reads through hal, so it has to run before the context is deleted.
        Trace(instance);
        Delete(std::exchange(instance.hal, nullptr));
    }
}

void DrvSclCtxClean(SclInstCtx& instance) {
    Clear(*instance.hal);
    Trace(instance);
}

SclInstCtx& DrvSclCtxGetCtx(u32 index) {
    return gstSclCtxTbl[index];
}

// A count of 0 means that the instance is the last one. With instances 0 and 1 on one input and 2
// on another, the answer for 0 is count 2 and onSameInput 1. The instance itself must be live,
// because its input is read for the comparison.
Peers DrvSclCtxIsLastHandler(const SclInstCtx& instance) {
    Peers peers{};
    for (const SclInstCtx& other : gstSclCtxTbl) {
        if (other.hal == nullptr || &other == &instance) {
            continue;
        }
        ++peers.count;
        if (other.hal->vemo.input == instance.hal->vemo.input) {
            ++peers.onSameInput;
            peers.portsOnSameInput |= other.hal->BoundOutputs();
        }
    }
    return peers;
}

}  // namespace vemo::vpe
