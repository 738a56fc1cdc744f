// The exports by which users agree on who takes which engine.
#include <bit>

#include "cmdq/drv/context.h"

namespace vemo::cmdq {
namespace {

constexpr s32 kAnyId = -1;

constinit Mutex gIdMutex;
// A bit for each id that is reserved.
constinit u32 gCmdqFreeIdList = 0;

s32 KdrvCmdqGetFreeId(s32 wanted) {
    const Guard guard(gIdMutex);
    const s32 id = wanted < 0 ? std::countr_one(gCmdqFreeIdList) : wanted;
    if (id >= kCmdqEngineCount || (gCmdqFreeIdList & 1u << id) != 0) {
        return kFailed;
    }
    gCmdqFreeIdList |= 1u << id;
    return id;
}

void KdrvCmdqReleaseId(s32 id) {
    if (id >= 0 && id < kCmdqEngineCount) {
        const Guard guard(gIdMutex);
        gCmdqFreeIdList &= ~(1u << id);
    }
}

}  // namespace

extern "C" {

s32 VEMO_CMDQ_GetFreeId() {
    return KdrvCmdqGetFreeId(kAnyId);
}

s32 VEMO_CMDQ_GetSpecificId(s32 id) {
    return KdrvCmdqGetFreeId(id);
}

void VEMO_CMDQ_ReleaseId(s32 id) {
    KdrvCmdqReleaseId(id);
}

}  // extern "C"

}  // namespace vemo::cmdq
