// The table of instances, and the one lock that every configuration and frame call holds.
#pragma once

#include <vemo/scaler.h>

#include "base/sync.h"
#include "vpe/hal/context.h"

// A handle stays safe to look at after its instance has gone.
struct SclInstCtx {
    u16 id;
    // Owned; null while the entry is free.
    vemo::vpe::SclHalCtx* hal;
};

namespace vemo::vpe {

constexpr u32 kInstances = 50;

inline constinit Mutex gstSclCtxLockTbl;

// The functions below need that lock, but for the last.

bool DrvSclCtxInit();
// Also frees the instances that are left.
void DrvSclCtxDeInit();

SclInstCtx* DrvSclCtxAllocate();
void DrvSclCtxFree(SclInstCtx& instance);
// Makes a live instance as good as new.
void DrvSclCtxClean(SclInstCtx& instance);
SclInstCtx& DrvSclCtxGetCtx(u32 index);

// The other live instances, as seen from one. One that is not attached counts as an ISP instance without ports.
struct Peers {
    u32 count;
    u32 onSameInput;
    u32 portsOnSameInput;
};

Peers DrvSclCtxIsLastHandler(const SclInstCtx& instance);

// Runs `action(context, arguments...)` under the lock and gives its answer; false when the instance is not live.
template <typename Action, typename... Arguments>
bool WithContext(SclInstCtx& instance, Action action, Arguments&&... arguments) {
    const Guard guard(gstSclCtxLockTbl);
    return instance.hal != nullptr && action(*instance.hal, arguments...);
}

}  // namespace vemo::vpe
